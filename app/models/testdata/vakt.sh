# What the model cases share, sourced by them: whether a process is gone, and the watchdog
# check after a Nivra program is killed outright while its server runs.
# Usage: . vakt.sh; sjekk_vakt RUNTIME_FOLDER   (feil must be defined)

# Gone: no process, or one that has ended and waits for its parent.
borte() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2> /dev/null; }

# Waits for the program's socket in the folder, finds the server whose command line names
# it, kills the program with SIGKILL and asks that the server is gone within 6 s (its
# watchdog polls every 2 s, then sends TERM, waits 1 s and sends KILL).
sjekk_vakt() {
  local p="" s="" q
  for _ in $(seq 600); do
    p="$(ls "$1" 2> /dev/null | sed -n 's/^nivra-\([0-9]*\)\.sock$/\1/p' | head -1)"
    [ -n "$p" ] && break
    sleep 0.1
  done
  [ -n "$p" ] || feil "programmet startet ingen server"
  for _ in $(seq 100); do
    for q in $(ls /proc | grep -E '^[0-9]+$'); do
      grep -qa "nivra-$p.sock" "/proc/$q/cmdline" 2> /dev/null && s="$q" && break
    done
    [ -n "$s" ] && break
    sleep 0.1
  done
  [ -n "$s" ] || feil "fant ikke serveren til program $p"
  kill -9 "$p"
  for _ in $(seq 60); do borte "$s" && break; sleep 0.1; done
  borte "$s" || { kill -9 "$s" 2> /dev/null; feil "serveren lever 6 s etter at programmet fikk kill -9"; }
}
