# Sourced by tests: starts a software TPM of the test's own on a free local port, with its
# state in a private folder, and points the TSS at it (TSS2_TCTI). Never the machine's TPM.
#   swtpm_start DIR   — starts it (state in DIR), sets SWTPM_PID and TSS2_TCTI
#   swtpm_stop        — stops it
#   swtpm_nullstill   — stops it, removes its state and starts a fresh one (a cleared TPM)
swtpm_start() {
  SWTPM_DIR="$1"
  mkdir -p "$SWTPM_DIR"
  local i
  for i in 1 2 3 4 5 6 7 8; do
    SWTPM_PORT=$((20000 + RANDOM % 30000))
    swtpm socket --tpm2 --tpmstate dir="$SWTPM_DIR" \
      --server type=tcp,port=$SWTPM_PORT,bindaddr=127.0.0.1 \
      --ctrl type=tcp,port=$((SWTPM_PORT + 1)),bindaddr=127.0.0.1 \
      --flags not-need-init,startup-clear --daemon --pid file="$SWTPM_DIR/../swtpm.pid" 2>/dev/null || continue
    SWTPM_PID=$(cat "$SWTPM_DIR/../swtpm.pid")
    export TSS2_TCTI="swtpm:host=127.0.0.1,port=$SWTPM_PORT"
    return 0
  done
  echo "swtpm did not start" >&2
  return 1
}
swtpm_stop() {
  [ -n "${SWTPM_PID:-}" ] || return 0
  kill "$SWTPM_PID" 2>/dev/null
  local i
  for i in $(seq 50); do kill -0 "$SWTPM_PID" 2>/dev/null || break; sleep 0.05; done
  SWTPM_PID=
}
swtpm_nullstill() {
  swtpm_stop
  rm -rf "$SWTPM_DIR"
  swtpm_start "$SWTPM_DIR"
}
