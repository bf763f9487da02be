#!/usr/bin/env bash
# Whole-corpus benchmark (not a test): every file of shared/corpus as one folder, through
# `nivra rens` twice in a private home: a dry run (`--prove`) and a cleaning run (copies
# written). For each it prints the wall time, the exit code, the answer's counts (files read,
# skipped, failed; copies written, held back «står igjen», not delivered) and the peak
# resident memory of every process of the program's tree (the program, its web process, the
# page drawers), sampled from /proc. The answers, the progress on standard error, the reports
# and the copies are kept in a folder of their own (printed at the end), so what the runs held
# back or refused can be judged file by file afterwards.
# Usage: bash bench/korpushele.sh   (after a build in build/)
# NIVRA_PROGRAM=path measures another build; NIVRA_KORPUS=folder another corpus;
# NIVRA_KORPUS_BEHOLD=folder keeps the results there (default: a new folder under /tmp);
# NIVRA_KORPUS_BARE=prove (or "rens") runs one of the two only.
source "$(dirname "$0")/korpusfinn.sh"
if [ -z "${NIVRA_BENK_INDRE:-}" ]; then
  NIVRA_KORPUS_BEHOLD="${NIVRA_KORPUS_BEHOLD:-$(mktemp -d /tmp/korpushele.XXXXXX)}"
  mkdir -p "$NIVRA_KORPUS_BEHOLD"
fi
export NIVRA_KORPUS="$korpus" NIVRA_PROGRAM="$nivra" NIVRA_KORPUS_BEHOLD
source "$here/bench/privathjem.sh"
source "$here/bench/felles.sh"
behold="$NIVRA_KORPUS_BEHOLD"

rm -rf Korpus && mkdir Korpus
for d in "$korpus"/*/; do cp -r "$d" Korpus/; done
rm -f Korpus/README.md
echo "mappe: $(find Korpus -type f | wc -l) filer, $(du -sb Korpus | cut -f1) byte"
"$nivra" grupper >/dev/null 2>&1  # warm-up: libraries and fonts in the page cache

# Prints the answer's counts from its last line.
tall() {
  node -e '
    const l = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").pop() || "{}";
    let s; try { s = JSON.parse(l); } catch { console.log("  svaret er ikke JSON"); process.exit(); }
    const f = s.filer ?? {};
    const n = (k) => (Array.isArray(s[k]) ? s[k].length : 0);
    console.log(`  filer ${f.totalt} (lest ${f.lest}, hoppet over ${f.hoppetOver}, feilet ${f.feilet}); ` +
      `skrevet ${n("skrevet")}, står igjen ${n("stårIgjen")}, ikke levert ${n("ikkeLevert")}, merknader ${n("merknader")}` +
      (s.feil ? `; feil: ${s.feil}` : ""));' "$1"
}

kjor() {  # NAME [options…]
  local navn="$1"; shift
  mkdir -p "$HOME/ut-$navn"
  local t0 t1 rc
  t0=$(date +%s%N)
  "$nivra" rens Korpus --uten-prosjekt --godta-vilkar --ut "$HOME/ut-$navn" "$@" \
    > "$behold/svar-$navn.json" 2> "$behold/feil-$navn.txt" &
  local pid=$!
  tre_start "$pid"; wait "$pid"; rc=$?; tre_stopp
  t1=$(date +%s%N)
  cp "$HOME/tretopp" "$behold/minne-$navn.txt"
  echo "$navn: $(((t1 - t0) / 1000000)) ms, kode $rc"
  tall "$behold/svar-$navn.json"
  echo "  toppminne hver prosess i treet: $tre"
  [ -n "$(ls -A "$HOME/ut-$navn")" ] && cp -r "$HOME/ut-$navn" "$behold/"
}
bare="${NIVRA_KORPUS_BARE:-}"
[ "$bare" != "rens" ] && kjor prove --prove
[ "$bare" != "prove" ] && kjor rens
echo "svar, fremdrift, rapporter og kopier: $behold"
