#!/usr/bin/env bash
# Builds the web bundle and the programs into build/ (the program is build/app/shell/nivra).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if [ -f web/scripts/build.mjs ]; then
  (cd web && node scripts/build.mjs)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${NIVRA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build --parallel "$(nproc)"
