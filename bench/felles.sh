# Sourced by the benchmarks that run the real program (haugsteg.sh, kjoring.sh, korpusrens.sh,
# stortekst.sh).
# Needs $nivra (the program) and the run's private $HOME.

# Milliseconds and exit code of one command, its output dropped.
tid() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; local rc=$?; t1=$(date +%s%N); echo "$(((t1 - t0) / 1000000)) $rc"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The web processes of this run's programs, one "pid parent" a line: only those whose parent
# runs in this run's private home, as another run of the same build may be under way beside it.
nettprosesser() {
  local w pp
  for w in $(pgrep -f WebKitWebProcess); do
    pp=$(ps -o ppid= -p "$w" | tr -d ' ')
    [ -n "$pp" ] && tr '\0' '\n' 2>/dev/null < "/proc/$pp/environ" | grep -qx "HOME=$HOME" && echo "$w $pp"
  done
}

# One generated Norwegian text of MB megabytes into FILE: running text without repeated
# paragraphs (lopetekst.mjs); with a third word "ren", of the letter-like sentences without
# personal data alone; with "brev", of the letter-like sentences of korpus.mjs (30 a paragraph,
# drawn from a dozen, which the benchmarks measured before the running text).
lag_tekst() {  # MB FILE [ren|brev]
  case "${3:-}" in
    ren|brev) node --input-type=module -e "
      import { lagAvsnitt } from '$NIVRA_BENK_ROT/bench/korpus.mjs';
      import { writeFileSync } from 'node:fs';
      writeFileSync('$2', lagAvsnitt($1, 30, '${3:-}' === 'ren').join('\n\n'));" ;;
    *) node "$NIVRA_BENK_ROT/bench/lopetekst.mjs" "$1" "$2" ;;
  esac
}

# The peak resident size (VmHWM) of every process of the tree under PID, sampled every 0.2 s
# while it runs, into $HOME/tretopp, one "name pid kB" a line, once PID has ended. Each process
# keeps its own high-water mark, so the last sample of a process is its peak; a process that
# ends between two samples keeps the peak of its last sample.
tre_start() {  # PID
  : > "$HOME/tretopp"
  (
    declare -A topp navn
    barn() { local p; for p in $(pgrep -P "$1"); do echo "$p"; barn "$p"; done; }
    while kill -0 "$1" 2>/dev/null; do
      for p in "$1" $(barn "$1"); do
        r=$(awk '/VmHWM/{print $2}' "/proc/$p/status" 2>/dev/null)
        [ -n "$r" ] || continue
        topp[$p]=$r; navn[$p]=$(awk '/^Name/{print $2}' "/proc/$p/status" 2>/dev/null)
      done
      sleep 0.2
    done
    for p in "${!topp[@]}"; do echo "${navn[$p]} $p ${topp[$p]}"; done | sort > "$HOME/tretopp"
  ) &
  tremaaler=$!
}
# After the process has ended: "name MB, …" of every process of the tree, largest first, into
# $tre (not in a command substitution, whose subshell cannot wait for the sampler).
tre_stopp() {
  wait "$tremaaler" 2>/dev/null
  tre=$(sort -k3 -rn "$HOME/tretopp" | awk '{ printf "%s%s %d MB", (NR > 1 ? ", " : ""), $1, $3 / 1024 }')
}

# The peak of the web process whose parent is this run's program, in kB, into $HOME/webtopp:
# the web process is not among the processes /usr/bin/time waits for, so its peak is read from
# its own status while it runs.
maal_start() {
  echo 0 > "$HOME/webtopp"
  (
    t=0
    while :; do
      while read -r w pp; do
        case "$(tr '\0' ' ' < "/proc/$pp/cmdline" 2>/dev/null)" in
          *"$nivra $1"*) r=$(awk '/VmHWM/{print $2}' "/proc/$w/status" 2>/dev/null)
            if [ -n "$r" ] && [ "$r" -gt "$t" ]; then t=$r; echo "$t" > "$HOME/webtopp"; fi ;;
        esac
      done < <(nettprosesser)
      sleep 0.5
    done
  ) &
  maaler=$!
}
maal_stopp() { kill "$maaler" 2>/dev/null; wait "$maaler" 2>/dev/null; cat "$HOME/webtopp"; }

# NIVRA_KART=1 (korpusrens.sh): the program's own memory at its highest resident size. /proc/PID/smaps_rollup
# is sampled every 0.2 s; at each new high the whole /proc/PID/smaps is kept, so what is left in
# $HOME/kart-topp once PID has ended is the map of the peak. kart_summer prints it in groups:
# the libraries (file-backed), the heap, the anonymous mappings by size (thread arenas are 64 MB
# reservations, picture buffers are mapped apart) and the stacks.
kart_start() {  # PID (the program, or /usr/bin/time running it)
  : > "$HOME/kart-topp"
  (
    hoy=0 p=
    while kill -0 "$1" 2>/dev/null; do
      [ -n "$p" ] || p=$( [ "$(cat "/proc/$1/comm" 2>/dev/null)" = nivra ] && echo "$1" || pgrep -P "$1" -x nivra | head -1)
      r=$( [ -n "$p" ] && awk '/^Rss:/{print $2}' "/proc/$p/smaps_rollup" 2>/dev/null)
      if [ -n "$r" ] && [ "$r" -gt "$hoy" ]; then
        cp "/proc/$p/smaps" "$HOME/kart-ny" 2>/dev/null && mv "$HOME/kart-ny" "$HOME/kart-topp" && hoy=$r &&
          echo "$(date +%s%3N)" > "$HOME/kart-tid"
      fi
      sleep 0.2
    done
  ) &
  kartmaaler=$!
}
kart_stopp() { wait "$kartmaaler" 2>/dev/null; }
kart_summer() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { navn = $6; next }
    /^Size:/ {
      storr = $2
      if (navn == "") gruppe = (storr >= 60000 && storr <= 65536 ? "anonym: trådarenaer (64 MB-reservasjoner)" : storr >= 2048 ? "anonym: store blokker (>= 2 MB)" : "anonym: små")
      else if (navn ~ /^\[heap\]/) gruppe = "heap (hovedarenaen)"
      else if (navn ~ /^\[stack/) gruppe = "stabler"
      else if (navn ~ /^\[/) gruppe = navn
      else if (navn ~ /libLLVM|swrast|dri|libgallium|libglapi|libGL|libEGL|libgbm/) gruppe = "bibliotek: Mesa/LLVM"
      else if (navn ~ /webkit|javascriptcore/) gruppe = "bibliotek: WebKit/JSC"
      else if (navn ~ /opencv|tesseract|lept|gdal|poppler|libnivra-syn/) gruppe = "bibliotek: bildeanalysen"
      else if (navn ~ /\.so/) gruppe = "bibliotek: andre"
      else if (navn ~ /\/nivra$/) gruppe = "programmet"
      else gruppe = "filer: andre"
      next
    }
    /^Rss:/ { rss[gruppe] += $2; total += $2 }
    END {
      for (g in rss) if (rss[g] >= 1024) printf "    %-46s %6d MB\n", g, rss[g] / 1024 | "sort"
      close("sort")
      printf "    %-46s %6d MB\n", "i alt", total / 1024
    }' "$HOME/kart-topp"
  echo "    (veggur ved toppen $(cat "$HOME/kart-tid" 2>/dev/null))"
  # NIVRA_KART_UT=FILE keeps the map of the peak for a closer look.
  [ -n "${NIVRA_KART_UT:-}" ] && cp "$HOME/kart-topp" "$NIVRA_KART_UT"
}
