#!/usr/bin/env bash
# The engine in JavaScriptCore, the web view's own JavaScript engine, without a window
# (bench/jscmotor.ts through the small host bench/jsc.c): detection and the single-text
# cleaning of one generated text of MB megabytes (0.2 by default; running text without repeated
# paragraphs, lopetekst.mjs, or with NIVRA_TEKST=brev the letter-like sentences), with the peak memory.
# NIVRA_REGEXTID=1 also times every regular expression by its source (the slowest 25), and
# names those of them that JavaScriptCore runs in its interpreter instead of compiling them.
# Compare `node bench/kjor.mjs tekstrens MB`: the same code in Node.
# Usage: bash bench/jsc.sh [MB]; then `web/.test-build/jsc-vert web/.test-build/jscmotor.js MB MODE`.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
ut="$here/web/.test-build"
mkdir -p "$ut"
gcc -O2 -o "$ut/jsc-vert" "$here/bench/jsc.c" $(pkg-config --cflags --libs javascriptcoregtk-4.1)
forspill="$here/bench/jsc-forspill.js"
# Running text without repeated paragraphs (lopetekst.mjs) unless NIVRA_TEKST=brev, put before
# the bundle as a string (the host has no file reading).
if [ "${NIVRA_TEKST:-}" != brev ]; then
  node -e "
    import('$here/bench/lopetekst.mjs').then(({ lagLøpetekst }) =>
      require('fs').writeFileSync('$ut/lopetekst.js', 'var LOPETEKST = ' + JSON.stringify(lagLøpetekst(Number('${1:-0.2}'))) + ';\\n'));"
  forspill="$forspill $ut/lopetekst.js"
fi
[ -n "${NIVRA_REGEXTID:-}" ] && forspill="$forspill $here/bench/jsc-regextid.js"
# NIVRA_JSC_FUNN=1: the text's findings made in Node, for the `side` mode (the cleaning in an
# engine that never detected, as on the page).
if [ -n "${NIVRA_JSC_FUNN:-}" ]; then
  node "$here/bench/kjor.mjs" jscfunn "${1:-0.2}" "$ut/funn.js"
  forspill="$forspill $ut/funn.js"
fi
(cd "$here/web" && node -e "
  const fs = require('fs');
  const banner = process.argv.slice(1).map((f) => fs.readFileSync(f, 'utf8')).join('\n');
  require('esbuild').buildSync({ entryPoints: ['../bench/jscmotor.ts'], bundle: true, format: 'iife',
    platform: 'browser', outfile: '$ut/jscmotor.js', logLevel: 'error', banner: { js: banner } });" $forspill)
if [ -z "${NIVRA_REGEXTID:-}" ]; then
  "$ut/jsc-vert" "$ut/jscmotor.js" "${1:-0.2}"
else
  # Which of the slowest patterns JavaScriptCore compiles: each is compiled alone with its
  # disassembly dump on, which names every pattern it compiled; the others run in its
  # interpreter (a look-behind anywhere, a counted group of alternatives or variable length).
  "$ut/jsc-vert" "$ut/jscmotor.js" "${1:-0.2}" 2> "$ut/regextid.txt" || true
  grep -v '^RXHEL ' "$ut/regextid.txt" >&2
  grep '^RXHEL ' "$ut/regextid.txt" | sed 's/^RXHEL //' | node -e "
    const l = require('fs').readFileSync(0, 'utf8').trim().split('\\n').filter(Boolean).map(JSON.parse);
    let s = '';
    for (const [kilde, flagg, ms] of l)
      s += 'skriv(' + JSON.stringify('MØNSTER ' + ms + ' ms /' + kilde.slice(0, 100) + '/' + flagg) + '); new RegExp(' +
        JSON.stringify(kilde) + ', ' + JSON.stringify(flagg) + ').exec(\"a\");\\n';
    require('fs').writeFileSync('$ut/regexjit.js', s + 'skriv(\"MØNSTER slutt\");\\n');"
  echo "tolket (i JavaScriptCores tolk) av de tregeste mønstrene:"
  JSC_dumpRegExpDisassembly=1 "$ut/jsc-vert" "$ut/regexjit.js" 1 2>&1 |
    awk '/^Generated JIT code for/ { ok = 1; next } /^MØNSTER / { if (forrige != "" && !ok) print "  " substr(forrige, 9); forrige = $0; ok = 0 }'
fi
echo "last $(cut -d' ' -f1 /proc/loadavg)"
