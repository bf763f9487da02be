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

# One generated Norwegian text of MB megabytes into FILE (30 paragraphs of letter-like text a page);
# with a third word "ren", of the sentences without personal data alone.
lag_tekst() {  # MB FILE [ren]
  node --input-type=module -e "
    import { lagAvsnitt } from '$NIVRA_BENK_ROT/bench/korpus.mjs';
    import { writeFileSync } from 'node:fs';
    writeFileSync('$2', lagAvsnitt($1, 30, '${3:-}' === 'ren').join('\n\n'));"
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
