#!/usr/bin/env bash
# Write-road benchmark (not a test): one copy of MB megabytes written into an export folder by
# the real program's page, each road in a process of its own: a text through the write link of
# the page scheme (what the port does now) and through write_text_file (the command, as JSON),
# bytes through the link and as Base64 through write_file_b64. Prints the time the write took
# in the page, the web process's peak beside the peak of the same page writing nothing, the load
# average, and the copy's digest (the same for every road).
# Usage: bash bench/skrivevei.sh [MB] [runs]   (after a build in build/: needs nivra-e2e)
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
mb="${1:-50}" n="${2:-1}"
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra-e2e}"
[ -x "$nivra" ] || { echo "bygg først: cmake --build build --target nivra-e2e" >&2; exit 1; }

source "$here/bench/privathjem.sh"
source "$here/bench/felles.sh"
last() { cut -d' ' -f1 /proc/loadavg; }
mkdir -p Kilde && printf 'brev' > Kilde/brev.txt

side() {  # road file
  node - "$here/web" "$here/bench/skrivevei-side.ts" "$2" "$HOME/Kilde" "$1" "$mb" <<'NODE' || exit 1
const [web, inn, ut, kilde, vei, mb] = process.argv.slice(2);
const { createRequire } = require('node:module');
const { build } = createRequire(web + '/package.json')('esbuild');
build({ entryPoints: [inn], bundle: true, format: 'iife', globalName: 'nivraSkrivevei', write: false, minify: true,
        target: ['safari16'], logLevel: 'error' })
  .then((r) => require('node:fs').writeFileSync(ut, r.outputFiles[0].text +
    `\nreturn await nivraSkrivevei.kjor(${JSON.stringify(kilde)}, ${JSON.stringify(vei)}, ${Number(mb)});\n`));
NODE
}

echo "skrivevei: én kopi på $mb MB, hver vei i sin egen prosess; last $(last)"
printf 'return 1;\n' > tom.js
maal_start "--test-skript"
timeout 120 "$nivra" --test-skript tom.js > /dev/null 2>&1
grunn=$(maal_stopp)
echo "  siden alene (skriver ingenting): toppminne nettprosessen $((grunn / 1024)) MB"
for vei in tekst-lenke tekst-kommando bytes-lenke bytes-b64; do
  side "$vei" "$vei.js"
  for r in $(seq "$n"); do
    maal_start "--test-skript"
    t0=$(date +%s%N)
    timeout 600 "$nivra" --test-skript "$vei.js" > ut.txt 2> feil.txt
    kode=$?
    t1=$(date +%s%N)
    topp=$(maal_stopp)
    svar="$(sed -n 's/^TESTSVAR //p' ut.txt)"
    ms=$(node -e 'try { console.log(JSON.parse(process.argv[1]).ms) } catch { console.log("-") }' "$svar")
    mappe=$(node -e 'try { console.log(JSON.parse(process.argv[1]).mappe) } catch { console.log("") }' "$svar")
    sum=$([ -f "$mappe/kopi.txt" ] && sha256sum "$mappe/kopi.txt" | cut -c1-12 || echo "ingen-kopi")
    echo "  $vei: skrivingen ${ms} ms i siden (hele prosessen $(((t1 - t0) / 1000000)) ms, kode $kode); toppminne nettprosessen $((topp / 1024)) MB ($(((topp - grunn) / 1024)) MB over siden alene); kopien $sum; last $(last)"
    [ "$kode" -eq 0 ] || head -c 300 feil.txt
    rm -rf "$HOME"/Kilde-klar*
  done
done
