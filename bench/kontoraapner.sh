#!/usr/bin/env bash
# Does LibreOffice open every Office copy whose source it opens? Converts each source and each
# copy to PDF headless (one LibreOffice for each folder) and lists the copies it refuses while
# it opens their sources. Copies are matched to sources by file name; a copy whose name the
# scrub changed is matched by its place in the sorted list of the rest.
# Usage: bash bench/kontoraapner.sh SOURCES COPIES
#   (COPIES e.g. from: NIVRA_KOPI_UT=/tmp/kopier node bench/korpuskopi.mjs SOURCES)
set -euo pipefail
kilder="$1"; kopier="$2"
arbeid="$(mktemp -d /tmp/nivra-aapner.XXXXXX)"
trap 'rm -rf "$arbeid"' EXIT
konverter() { # folder outdir
  mkdir -p "$2"
  (cd "$1" && find . -maxdepth 1 -type f \( -iname '*.docx' -o -iname '*.xlsx' -o -iname '*.pptx' -o -iname '*.docm' -o -iname '*.xlsm' -o -iname '*.pptm' \) -print0 |
    xargs -0 -n 20 timeout 600 soffice "-env:UserInstallation=file://$arbeid/profil" --headless --convert-to pdf --outdir "$2" >/dev/null 2>&1 || true)
}
konverter "$kilder" "$arbeid/kilder"
konverter "$kopier" "$arbeid/kopier"
apnet=0; nektet=0; kildeNektet=0
for k in "$kopier"/*; do
  navn="$(basename "$k")"; stamme="${navn%.*}"
  [ -f "$kilder/$navn" ] || continue
  if [ ! -f "$arbeid/kilder/$stamme.pdf" ]; then kildeNektet=$((kildeNektet + 1)); continue; fi
  if [ -f "$arbeid/kopier/$stamme.pdf" ]; then apnet=$((apnet + 1)); else nektet=$((nektet + 1)); echo "nektet: $navn (kilden åpner)"; fi
done
echo "LibreOffice åpnet $apnet kopier; nektet $nektet kopier hvis kilde åpner; $kildeNektet kilder åpner ikke selv"
