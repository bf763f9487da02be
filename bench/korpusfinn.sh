# Sourced first by the benchmarks that run the real program over the shared corpus (blandet.sh,
# korpushele.sh): sets $here (the repository), $nivra (the program, NIVRA_PROGRAM for another
# build) and $korpus (NIVRA_KORPUS for another corpus), and stops when either is missing.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra}"
korpus="${NIVRA_KORPUS:-$here/../shared/corpus}"
[ -x "$nivra" ] || { echo "bygg først: bash scripts/build.sh" >&2; exit 1; }
[ -d "$korpus" ] || { echo "fant ikke korpuset: $korpus" >&2; exit 1; }
