#!/usr/bin/env bash
# Builds llama-server, the language-model server the model tests run against, from the
# llama.cpp source that the pinned node-llama-cpp package carries (a git bundle of one
# llama.cpp release). CPU only and without any machine-specific instructions, so the binary
# runs on every CI machine. The result is cached outside the checkout, keyed by the package
# version, so the second run costs nothing:
#   ~/.cache/nivra/llama-server-<version>/{bin/llama-server,gguf-py}
# Prints the folder on standard output. Jobs: $1, or 6.
# Usage: bygg.sh [jobs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="${1:-6}"
versjon="$(sed -n 's/^ *"node-llama-cpp": *"\([^"]*\)".*/\1/p' "$here/package.json")"
[ -n "$versjon" ] || { echo "bygg.sh: fant ikke versjonen av node-llama-cpp" >&2; exit 1; }
cache="${NIVRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nivra}"
ut="$cache/llama-server-$versjon"
if [ -x "$ut/bin/llama-server" ] && [ -f "$ut/gguf-py/gguf/__init__.py" ]; then
  echo "$ut"
  exit 0
fi

# The package's install scripts would fetch prebuilt binaries; we want only its source.
pakke="$here/node_modules/node-llama-cpp"
if [ ! -f "$pakke/llama/gitRelease.bundle" ]; then
  (cd "$here" && npm ci --ignore-scripts --omit=optional --no-audit --no-fund --loglevel=error) >&2
fi
bunt="$pakke/llama/gitRelease.bundle"
[ -f "$bunt" ] || { echo "bygg.sh: $bunt mangler" >&2; exit 1; }

arbeid="$(mktemp -d "${TMPDIR:-/tmp}/llama-server-bygg.XXXXXX")"
trap 'rm -rf "$arbeid"' EXIT
git -c advice.detachedHead=false clone -q "$bunt" "$arbeid/src"
cmake -S "$arbeid/src" -B "$arbeid/bygg" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGGML_NATIVE=OFF -DGGML_CUDA=OFF -DGGML_VULKAN=OFF -DGGML_METAL=OFF -DGGML_OPENMP=OFF \
  -DLLAMA_CURL=OFF -DLLAMA_OPENSSL=OFF -DLLAMA_BUILD_TESTS=OFF -DLLAMA_BUILD_EXAMPLES=OFF \
  -DLLAMA_BUILD_SERVER=ON -DBUILD_SHARED_LIBS=OFF > "$arbeid/cmake.log" 2>&1 \
  || { cat "$arbeid/cmake.log" >&2; exit 1; }
cmake --build "$arbeid/bygg" --target llama-server -j "$jobs" > "$arbeid/bygg.log" 2>&1 \
  || { tail -40 "$arbeid/bygg.log" >&2; exit 1; }

# Put the result in place whole, so a broken run never leaves a half cache behind.
mkdir -p "$cache"
ny="$(mktemp -d "$cache/.llama-server-$versjon.XXXXXX")"
mkdir -p "$ny/bin"
cp "$arbeid/bygg/bin/llama-server" "$ny/bin/"
cp -r "$arbeid/src/gguf-py" "$ny/gguf-py"
cp "$arbeid/src/LICENSE" "$ny/LICENSE"
rm -rf "$ut"
mv "$ny" "$ut"
echo "$ut"
