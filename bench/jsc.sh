#!/usr/bin/env bash
# The engine in JavaScriptCore, the web view's own JavaScript engine, without a window
# (bench/jscmotor.ts through the small host bench/jsc.c): detection and the single-text
# cleaning of one generated text of MB megabytes (0.2 by default), with the peak memory.
# NIVRA_REGEXTID=1 also times every regular expression by its source (the slowest 25).
# Compare `node bench/kjor.mjs tekstrens MB`: the same code in Node.
# Usage: bash bench/jsc.sh [MB]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
ut="$here/web/.test-build"
mkdir -p "$ut"
gcc -O2 -o "$ut/jsc-vert" "$here/bench/jsc.c" $(pkg-config --cflags --libs javascriptcoregtk-4.1)
forspill="$here/bench/jsc-forspill.js"
[ -n "${NIVRA_REGEXTID:-}" ] && forspill="$forspill $here/bench/jsc-regextid.js"
(cd "$here/web" && node -e "
  const fs = require('fs');
  const banner = process.argv.slice(1).map((f) => fs.readFileSync(f, 'utf8')).join('\n');
  require('esbuild').buildSync({ entryPoints: ['../bench/jscmotor.ts'], bundle: true, format: 'iife',
    platform: 'browser', outfile: '$ut/jscmotor.js', logLevel: 'error', banner: { js: banner } });" $forspill)
"$ut/jsc-vert" "$ut/jscmotor.js" "${1:-0.2}"
echo "last $(cut -d' ' -f1 /proc/loadavg)"
