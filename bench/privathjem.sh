# Sourced first by the benchmarks that run the real program (haugsteg.sh, kjoring.sh,
# korpusrens.sh, skrivevei.sh, stortekst.sh): runs the calling script again in a private home with a D-Bus
# session of its own (under Xvfb where there is no display), so a benchmark never touches the
# user's keyring, settings or copies; the home is removed when the run ends. Only the inner run
# returns from here, in the home with its keyring unlocked; variables the inner run needs are
# exported before this file is sourced.
if [ -z "${NIVRA_BENK_INDRE:-}" ]; then
  hjem="$(mktemp -d)"
  trap 'rm -rf "$hjem"' EXIT
  mkdir -p "$hjem/data" "$hjem/cache" "$hjem/config" "$hjem/run"
  chmod 700 "$hjem/run"
  export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CACHE_HOME="$hjem/cache" XDG_CONFIG_HOME="$hjem/config" \
         XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1 NIVRA_BENK_INDRE=1
  if [ -n "${DISPLAY:-}" ]; then dbus-run-session -- bash "$0" "$@"
  else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- bash "$0" "$@"; fi 2> >(grep -v "fd limit" >&2)
  exit $?
fi
# The inner run: the private home's own keyring, unlocked for the program's pseudonym key.
eval "$(printf 'nivra-benk' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
cd "$HOME"
