#!/usr/bin/env bash
# The desk's view of two large Office files (not a test): under Xvfb, the time from the click on
# a generated 100-page Word document and on a 2,000-row workbook in the desk's file list until
# the desk shows each and has drawn its marks (probe-kontorvisning.js), beside LibreOffice
# turning the same file into PDF (soffice --headless --convert-to pdf, timed as a whole process,
# after one warm-up so its profile exists). Fixtures: bench/lag-kontorvisning.py.
# Prints the runs and their medians.
# Usage: bash bench/kontorvisning.sh [N] [PAGES] [ROWS]   (after a build in build/; BENK_DIAG=1
# also prints the desk's own split of each opening)
set -euo pipefail
n="${1:-3}" sider="${2:-100}" rader="${3:-2000}"
source "$(dirname "$0")/vindu.sh"
mappe="$arbeid/Kontor"
mkdir -p "$mappe"
printf 'Kort notat uten mer.\n' > "$mappe/a.txt"
python3 "$here/bench/lag-kontorvisning.py" "$mappe" "$sider" "$rader"
felt() { sed -n "s/.*\"$1\":{[^}]*\"$2\":\([0-9]*\).*/\1/p" <<< "$3"; }
wv=(); wm=(); xv=(); xm=()
for i in $(seq "$n"); do
  svar="$(kjor_probe "$i" "$here/bench/probe-kontorvisning.js" MAPPE "$mappe")"
  [ -n "$(felt word msMerker "$svar")" ] && [ -n "$(felt xlsx msMerker "$svar")" ] || { echo "ingen tid: $svar" >&2; exit 1; }
  wv+=("$(felt word msVist "$svar")"); wm+=("$(felt word msMerker "$svar")")
  xv+=("$(felt xlsx msVist "$svar")"); xm+=("$(felt xlsx msMerker "$svar")")
  merker="Word $(felt word merker "$svar"), regneark $(felt xlsx merker "$svar")"
  if [ "${BENK_DIAG:-}" = 1 ]; then sed -n 's/.*"diag":\[\(.*\)\].*/  diagnose: \1/p' <<< "$svar"; fi
done
# LibreOffice: one warm-up conversion creates its profile; then N timed runs per file.
lo="$arbeid/lo"
soffice -env:UserInstallation="file://$lo" --headless --convert-to pdf --outdir "$arbeid/pdf" "$mappe/a.txt" >/dev/null 2>&1 || true
konverter() {
  local t0 t1
  t0="$(date +%s%N)"
  soffice -env:UserInstallation="file://$lo" --headless --convert-to pdf --outdir "$arbeid/pdf" "$1" >/dev/null 2>&1 || return 1
  t1="$(date +%s%N)"
  echo $(((t1 - t0) / 1000000))
}
lw=(); lx=()
if command -v soffice >/dev/null; then
  for i in $(seq "$n"); do
    lw+=("$(konverter "$mappe/lang.docx" || echo -)"); lx+=("$(konverter "$mappe/stor.xlsx" || echo -)")
  done
fi
vis() { printf '%-46s %s ms (median %s)\n' "$1" "$2" "$(tr ' ' '\n' <<< "$2" | median)"; }
vis "skrivebordet, $sider Word-sider vist:" "${wv[*]}"
vis "skrivebordet, $sider Word-sider merket:" "${wm[*]}"
vis "skrivebordet, $rader rader regneark vist:" "${xv[*]}"
vis "skrivebordet, $rader rader regneark merket:" "${xm[*]}"
echo "merker tegnet da klokken stoppet (siste kjøring): $merker"
if [ ${#lw[@]} -gt 0 ]; then
  vis "LibreOffice, Word til PDF:" "${lw[*]}"
  vis "LibreOffice, regneark til PDF:" "${lx[*]}"
else
  echo "(LibreOffice mangler: ingen konvertering å sammenligne med)"
fi
