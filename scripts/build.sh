#!/usr/bin/env bash
# Builds the web bundle and the programs into build/ (the program is build/app/shell/nivra).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if [ -f web/scripts/build.mjs ]; then
  (cd web && node scripts/build.mjs)
fi
# llama-server for the model tests, built once per version into ~/.cache/nivra. A server that
# does not build fails the build, so CI never skips those tests unnoticed.
llama_server="$(bash tools/llama-server/bygg.sh "${NIVRA_LLAMA_JOBB:-$(nproc)}")"
cmake -S . -B build ${llama_server:+-DNIVRA_LLAMA_SERVER_MAPPE="$llama_server"} -G Ninja -DCMAKE_BUILD_TYPE="${NIVRA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build --parallel "$(nproc)"
