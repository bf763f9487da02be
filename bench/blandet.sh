#!/usr/bin/env bash
# Mixed-folder benchmark (not a test): `nivra rens --prove` (or the real run) of the whole corpus as one folder
# beside one run per file type (docx, pdf, pptx, xlsx, e-mail …), over a private copy of
# shared/corpus. Prints, for the whole folder and for the types one by one, how many copies
# the check held back («står igjen», the answer's "stårIgjen") and the wall time, and the
# ratio of the mixed run's time to the sum of the per-type runs (aim: at most 1.3). What one
# folder's findings teach the others is the only difference between the two: a mixed count
# far above the sum of the per-type counts means the folder-wide pass carries words it should
# not.
# Usage: bash bench/blandet.sh   (after a build in build/)
# NIVRA_PROGRAM=path measures another build; NIVRA_KORPUS=folder another corpus;
# NIVRA_BLANDET_SKRIV=1 makes the real runs (the copies written into a private folder) in
# place of dry runs; NIVRA_BLANDET_VIS=1 lists the held-back copies of the mixed run and their reasons;
# NIVRA_BLANDET_BARE=blandet (or "typer") runs one half only.
source "$(dirname "$0")/korpusfinn.sh"
export NIVRA_KORPUS="$korpus" NIVRA_PROGRAM="$nivra"
source "$here/bench/privathjem.sh"

rm -rf Korpus && mkdir Korpus
for d in "$korpus"/*/; do cp -r "$d" Korpus/; done
echo "mappe: $(find Korpus -type f | wc -l) filer i $(ls Korpus | wc -l) typer, $(du -sb Korpus | cut -f1) byte"

# One dry run of a folder: "count ms exit-code"; the answer is kept in $HOME/svar-<name>.json.
kjor() {  # FOLDER NAME
  local t0 t1 rc
  t0=$(date +%s%N)
  local prove=(--prove)
  [ -n "${NIVRA_BLANDET_SKRIV:-}" ] && prove=()
  "$nivra" rens "$1" --uten-prosjekt --godta-vilkar "${prove[@]}" --stille --ut "$HOME/ut" > "$HOME/svar-$2.json" 2>"$HOME/feil-$2.txt"
  rc=$?
  t1=$(date +%s%N)
  local n
  n=$(node -e '
    const l = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").pop() || "{}";
    let s; try { s = JSON.parse(l); } catch { s = {}; }
    console.log(Array.isArray(s["stårIgjen"]) ? s["stårIgjen"].length : (s.ok === false ? "feil" : 0));' "$HOME/svar-$2.json")
  echo "$n $(((t1 - t0) / 1000000)) $rc"
}
mkdir -p ut
"$nivra" grupper >/dev/null 2>&1  # warm-up: libraries and fonts in the page cache

bare="${NIVRA_BLANDET_BARE:-}"
if [ "$bare" != "typer" ]; then
  read -r bn bms brc < <(kjor Korpus blandet)
  echo "hele mappen i én kjøring: ${bn} står igjen, ${bms} ms (kode ${brc})"
  if [ -n "${NIVRA_BLANDET_VIS:-}" ]; then
    node -e '
      const l = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").pop();
      for (const m of JSON.parse(l)["stårIgjen"] ?? []) console.log(`  ${m.kopi}: ${m.grunn}`);' "$HOME/svar-blandet.json"
  fi
fi
if [ "$bare" != "blandet" ]; then
  sum=0; summs=0; deler=()
  for d in Korpus/*/; do
    art=$(basename "$d")
    read -r n ms rc < <(kjor "$d" "$art")
    deler+=("$art $n")
    [[ "$n" =~ ^[0-9]+$ ]] && sum=$((sum + n))
    summs=$((summs + ms))
  done
  echo "type for type: ${sum} står igjen (${deler[*]}), ${summs} ms i alt"
  [ "$bare" != "typer" ] && awk -v b="$bms" -v t="$summs" 'BEGIN { printf "  tid, hele mappen mot typene hver for seg: %.2f (mål: høyst 1.3)\n", b / t }'
fi
