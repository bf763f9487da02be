#!/usr/bin/env bash
# Where a folder run's memory goes, step by step (not a test): `nivra rens` of a folder holding
# one generated text file of MB megabytes (10 by default), with JavaScriptCore's own log of its
# collections on (JSC_logGC=1) and every line of the run's standard error stamped as it comes.
# For every step of the run's timeline it prints the web process's highest resident size, and
# for the page's heap and the detection workers' heaps the largest size a collection began at
# and the most it kept (MB): the heap the collections began at is what the run's data and its
# garbage asked of the engine; the rest of the resident size is the engine, its libraries and
# what its allocator has not handed back yet.
# Then the same run of a text as long without personal data (the generator's sentences that
# hold none), the reference: the difference of the two peaks, over the places the first run
# replaced, is what a finding costs the run, beside what the length alone costs.
# Usage: bash bench/haugsteg.sh [MB]   (after a build in build/)
# NIVRA_PROGRAM=path measures another build; NIVRA_HAUGLOGG=path keeps the stamped log there.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
mb="${1:-10}"
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra}"
[ -x "$nivra" ] || { echo "bygg først: cmake --build build" >&2; exit 1; }

export NIVRA_BENK_ROT="$here"
source "$here/bench/privathjem.sh"
source "$here/bench/felles.sh"
# One folder run of a text of the given kind ("" or "ren"): its step table, and "peak places" in
# $HOME/topp.
haug() {  # [ren]
  rm -rf Stor Stor-klar* && mkdir Stor
  lag_tekst "$mb" Stor/stor.txt "${1:-}"

  : > rss.txt
  (
    while :; do
      while read -r w _; do
        awk -v t=$(($(date +%s%N) / 1000000)) '/^VmRSS/{print t, int($2 / 1024)}' "/proc/$w/status" 2>/dev/null >> rss.txt
      done < <(nettprosesser)
      sleep 0.1
    done
  ) &
  maaler=$!
  JSC_logGC=1 NIVRA_STEGTID=1 "$nivra" rens Stor --uten-prosjekt --godta-vilkar --kodeform lapp --ut "$HOME" --stille \
    > svar.json 2> >(perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf "%d %s", time * 1000, $_' > feil.txt)
  kode=$?
  sleep 1
  kill "$maaler" 2>/dev/null
  wait "$maaler" 2>/dev/null
  echo "${1:+uten personopplysninger: }kode $kode; last $(cut -d' ' -f1 /proc/loadavg)"
  [ -n "${NIVRA_HAUGLOGG:-}" ] && [ -z "${1:-}" ] && cp feil.txt "$NIVRA_HAUGLOGG"

  node - "$HOME/feil.txt" "$HOME/rss.txt" "$HOME/Stor-klar/rapport.json" "$HOME/topp" <<'EOF'
const fs = require('node:fs');
const [feil, rss, rapport, toppfil] = process.argv.slice(2);
const hendelser = [];
for (const l of fs.readFileSync(feil, 'utf8').split('\n')) {
  let m = /^\d+ Nivra stegtid: tidslinje: (.*): [0-9.]+ m?s \(veggur (\d+)\)$/.exec(l);
  if (m) { hendelser.push({ t: +m[2], merke: m[1] }); continue; }
  m = /^(\d+) \[GC<(0x[0-9a-f]+)>: .*?START [A-Z]+ (\d+)kb/.exec(l);
  if (m) hendelser.push({ t: +m[1], haug: m[2], start: +m[3] / 1024 });
  m = /^(\d+) \[GC<(0x[0-9a-f]+)>: .*=> (\d+)kb, p=/.exec(l);
  if (m) hendelser.push({ t: +m[1], haug: m[2], etter: +m[3] / 1024 });
}
for (const l of fs.readFileSync(rss, 'utf8').split('\n').filter(Boolean)) {
  const [t, r] = l.split(' ').map(Number);
  hendelser.push({ t, rss: r });
}
hendelser.sort((a, b) => a.t - b.t);
// The page's heap is the one that collects most while the copies are written, which only the
// page does (in a small run a detection worker may collect more often over the whole run);
// every other is a worker's.
const skriving = hendelser.find((h) => h.merke === 'kjøring: lesingen i alt (ferdig)')?.t ?? 0;
const antall = new Map();
for (const h of hendelser) if (h.start !== undefined && h.t >= skriving) antall.set(h.haug, (antall.get(h.haug) ?? 0) + 1);
const side = [...antall].sort((a, b) => b[1] - a[1])[0]?.[0];
let s = { rss: 0, sideStart: 0, sideEtter: 0, arbStart: 0, arbEtter: 0 };
const f = (x) => String(Math.round(x)).padStart(5);
console.log(`${'steget (til merket)'.padEnd(66)}   rss   side: start/beholdt   arbeidere: start/beholdt`);
for (const h of hendelser) {
  if (h.merke !== undefined) {
    if (s.rss || s.sideStart || s.arbStart) {
      console.log(`${h.merke.slice(0, 66).padEnd(66)} ${f(s.rss)}   ${f(s.sideStart)} / ${f(s.sideEtter)}          ${f(s.arbStart)} / ${f(s.arbEtter)}`);
    }
    s = { rss: 0, sideStart: 0, sideEtter: 0, arbStart: 0, arbEtter: 0 };
  } else if (h.rss !== undefined) s.rss = Math.max(s.rss, h.rss);
  else {
    const hvem = h.haug === side ? 'side' : 'arb';
    if (h.start !== undefined) s[`${hvem}Start`] = Math.max(s[`${hvem}Start`], h.start);
    else s[`${hvem}Etter`] = Math.max(s[`${hvem}Etter`], h.etter);
  }
}
// The run's peak and the places its copy replaced, for the comparison after both runs.
const topp = hendelser.reduce((m, h) => (h.rss !== undefined && h.rss > m ? h.rss : m), 0);
let steder = 0;
try { steder = JSON.parse(fs.readFileSync(rapport, 'utf8')).sum?.steder ?? 0; } catch { /* no copy written */ }
fs.writeFileSync(toppfil, `${topp} ${steder}\n`);
EOF
}

haug
read -r topp steder < "$HOME/topp"
haug ren
read -r ren _ < "$HOME/topp"
awk -v t="$topp" -v r="$ren" -v n="$steder" 'BEGIN {
  printf "toppen %d MB med %d steder byttet ut, %d MB uten personopplysninger: %d byte et sted\n", t, n, r, (n > 0 ? (t - r) * 1048576 / n : 0) }'
