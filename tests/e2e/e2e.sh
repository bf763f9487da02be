#!/usr/bin/env bash
# End-to-end tests of the real program in a window under X (xvfb-run when no display is
# given), each in a private home with private XDG folders and umask 022.
# Usage: e2e.sh <case> <nivra> <nivra-e2e>
set -uo pipefail
tilfelle="$1" nivra="$2" testprog="$3"
skript="$(cd "$(dirname "$0")" && pwd)/skript"

hjem="$(mktemp -d "${TMPDIR:-/tmp}/nivra-e2e.XXXXXX")"
trap 'rm -rf "$hjem"' EXIT
mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run"
chmod 700 "$hjem/run"
export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" \
       XDG_CACHE_HOME="$hjem/cache" XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1
umask 022
data="$XDG_DATA_HOME/no.nivra.app"

x() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi
}
feil() { echo "FEIL: $*" >&2; exit 1; }
# Runs a page script in the test program; its answer is the JSON after "TESTSVAR ".
kjor() {
  cat "$skript/felles.js" "$skript/$1.js" > "$hjem/$1.js"
  x timeout 40 "$testprog" --test-skript "$hjem/$1.js" > "$hjem/ut" 2> "$hjem/feil"
  local rc=$?
  cat "$hjem/feil" >&2
  [ "$rc" -eq 0 ] || { cat "$hjem/ut"; feil "$1: programmet endte med $rc"; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }

case "$tilfelle" in
  start)
    # The real program, no arguments: it stays up with its window until it is ended.
    x bash -c '"$0" & p=$!; sleep 4; kill -0 $p || exit 3; kill $p; wait $p; exit 0' "$nivra" 2> "$hjem/feil"
    rc=$?
    cat "$hjem/feil" >&2
    [ "$rc" -eq 0 ] || feil "programmet stoppet av seg selv ($rc)"
    ! grep -q "Klarte ikke" "$hjem/feil" || feil "oppstartsfeil"
    [ -d "$data/webkit" ] || feil "ingen nettlagring i datamappen"
    # The page-driving test hook lives only in the test program, never in `nivra`.
    ! grep -q -a -e "--test-skript" -e "TESTSVAR" "$nivra" || feil "nivra inneholder testkroken"
    grep -q -a "TESTSVAR" "$testprog" || feil "testprogrammet mangler testkroken"
    ;;
  vindu)
    # A first start without a saved place: 0.9 of the work area, within 1100–1600 × 720–1040,
    # centred. Its own 1280 × 1024 display, so the numbers do not depend on the caller's.
    cat "$skript/felles.js" "$skript/vindu.js" > "$hjem/vindu.js"
    DISPLAY= xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" timeout 40 "$testprog" --test-skript "$hjem/vindu.js" \
      > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    har "$svar" '"plass":[1152,921,64,52]'
    ;;
  uten-skjerm)
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$nivra" 2> "$hjem/feil"
    rc=$?
    cat "$hjem/feil" >&2
    [ "$rc" -eq 101 ] || feil "ventet 101, fikk $rc"
    grep -q "^Klarte ikke å starte Nivra" "$hjem/feil" || feil "ingen startfeiltekst"
    ;;
  side)
    svar="$(kjor side)"
    echo "$svar"
    har "$svar" '"href":"app://main/index.html"'
    har "$svar" '"tittel":"Nivra"'
    har "$svar" '"montert":true'
    har "$svar" '"innebygd":"stanset"'
    har "$svar" '"bruddSkript":true'
    har "$svar" '"stilMedNonce":"0px"'
    har "$svar" '"bilde":"lastet"'
    har "$svar" '"hentet":"stanset"'
    har "$svar" '"les":{"ok":"{}"}'
    har "$svar" '"ukjent":{"feil":"Command finnes_ikke not found"}'
    har "$svar" '"storL":{"feil":"Command Innstillinger_les not found"}'
    har "$svar" '"manglerArg":{"feil":"invalid args `json` for command `innstillinger_skriv`: command innstillinger_skriv missing required key json"}'
    har "$svar" '"sendt":{"ok":"main"}'
    har "$svar" '"navn":"prøve"'
    har "$svar" '"a":[1,"ø"]'
    ;;
  navigasjon)
    svar="$(kjor navigasjon)"
    echo "$svar"
    har "$svar" '"href":"app://main/index.html"'
    har "$svar" '"rotFinnes":true'
    grep -qxF "Nivra: stanset navigasjon til https://example.invalid/ut?x=1" "$hjem/feil" || feil "ingen linje for navigasjonen"
    grep -qxF "Nivra: stanset navigasjon til http://example.invalid/lenke" "$hjem/feil" || feil "ingen linje for lenken"
    ;;
  omstart)
    svar="$(kjor skriv)"
    har "$svar" '{"ok":null}'
    svar="$(kjor les)"
    echo "$svar"
    har "$svar" '"les":{"ok":"{\"diskret\":\"1\",\"tema\":\"mørk\"}"}'
    har "$svar" '"diskret":true'
    har "$svar" '"lokal":"ja"'
    [ "$(cat "$data/innstillinger.json")" = '{"diskret":"1","tema":"mørk"}' ] || feil "filen holder ikke kartet"
    # Everything made in the data folder is private to the user, whatever the umask.
    apne="$(find "$data" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) -printf '%m %p\n')"
    [ -z "$apne" ] || feil "ikke private: $apne"
    ;;
  lagring)
    mal="$hjem/ikke-valgt.txt"
    cat "$skript/felles.js" > "$hjem/lagring.js"
    sed "s#@MAL@#$mal#" "$skript/lagring.js" >> "$hjem/lagring.js"
    x timeout 40 "$testprog" --test-skript "$hjem/lagring.js" > "$hjem/ut" 2> "$hjem/feil"
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    har "$svar" '"feil":"Nivra lagrer bare der du selv har valgt i lagringsvinduet. Velg stedet på nytt."'
    [ ! -e "$mal" ] || feil "filen ble skrevet"
    ;;
  motor|koder)
    # Web modules run in the window's own JavaScript engine: bundled into the page script.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    if [ "$tilfelle" = motor ]; then inn=detect/sidesjekk.ts; kall_='return sjekk.kjørDeteksjonssjekk();'
    else
      inn=keys/kryssjekk.ts
      kall_='await montert();
const tekst = "Ola Nordmann (ola@eksempel.no) bor i Storgata 1.";
const funn = [
  { type: "person", text: "Ola Nordmann", start: 0, end: 12, entityKey: "person:ola nordmann" },
  { type: "email", text: "ola@eksempel.no", start: 14, end: 29, entityKey: "email:ola@eksempel.no" },
  { type: "address", text: "Storgata 1", start: 37, end: 47, entityKey: "address:storgata 1" },
];
const r = await sjekk.kodeRundtur(funn, tekst);
return { lik: r.tilbake === tekst, kodet: r.kodet !== tekst, ordMedKode: /PERSON_/.test(r.kodet) };'
    fi
    "$web/node_modules/.bin/esbuild" "$web/$inn" --bundle --format=iife --global-name=sjekk \
      --target=safari16 --log-level=warning --outfile="$hjem/modul.js" || feil "kunne ikke bunte $inn"
    { cat "$skript/felles.js" "$hjem/modul.js"; printf '%s\n' "$kall_"; } > "$hjem/$tilfelle.js"
    x timeout 60 "$testprog" --test-skript "$hjem/$tilfelle.js" > "$hjem/ut" 2> "$hjem/feil"
    cat "$hjem/feil" >&2
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    if [ "$tilfelle" = motor ]; then har "$svar" '"ok":true'
    else har "$svar" '"lik":true'; har "$svar" '"kodet":true'; har "$svar" '"ordMedKode":true'; fi
    ;;
  skjermbilder)
    # The first screens, light and dark, at the window's default size (1296 x 787, the first
    # place on a 1440 x 875 display) and its minimum (900 x 600), each from a fresh home and on
    # a display of its own, all four at once; the pictures stay in build/artefakter for a
    # person to look at.
    command -v import >/dev/null || feil "import (imagemagick) mangler"
    art="${NIVRA_ARTEFAKTER:-$(cd "$(dirname "$testprog")/../.." && pwd)/artefakter}"
    mkdir -p "$art"
    # Runs a command on a display of the given size, on a free number the server picks itself.
    med_skjerm() {
      local str="$1" fd n="" xp rc
      shift
      fd="$(mktemp "$hjem/x.XXXXXX")"
      Xvfb -displayfd 3 -screen 0 "${str}x24" -nolisten tcp 3> "$fd" 2> /dev/null &
      xp=$!
      for _ in $(seq 200); do n="$(cat "$fd")"; [ -n "$n" ] && break; sleep 0.05; done
      [ -n "$n" ] || { kill "$xp"; return 1; }
      DISPLAY=":$n" "$@"
      rc=$?
      kill "$xp"
      wait "$xp" 2> /dev/null
      return $rc
    }
    varianter="standard:1440x875:lys standard:1440x875:mork minste:900x600:lys minste:900x600:mork"
    for v in $varianter; do
      IFS=: read -r str skjerm tema <<< "$v"
      d="$hjem/$str-$tema"
      mkdir -p "$d/data"
      cat "$skript/felles.js" "$skript/skjermbilder.js" > "$d/s.js"
      mork=(); [ "$tema" = mork ] && mork=(GTK_THEME=Adwaita:dark)
      med_skjerm "$skjerm" env XDG_DATA_HOME="$d/data" "${mork[@]}" \
        bash "$skript/skjermbilder.sh" "$testprog" "$d/s.js" "$d/data/no.nivra.app/innstillinger.json" "$art" "$str-$tema" \
        > "$d/ut" 2> "$d/feil" < /dev/null &
    done
    wait
    for v in $varianter; do
      IFS=: read -r str skjerm tema <<< "$v"
      d="$hjem/$str-$tema"
      svar="$(sed -n 's/^TESTSVAR //p' "$d/ut")"
      [ -n "$svar" ] || { tail -20 "$d/feil" >&2; cat "$d/ut" >&2; }
      echo "$str-$tema: $svar"
      har "$svar" '"tatt":["vilkar","start","prosjekter","innstillinger"]'
      for s in vilkar start prosjekter innstillinger; do har "$svar" "\"$s\":[]"; done
      [ "$tema" = mork ] && har "$svar" '"mørk":true' || har "$svar" '"mørk":false'
      [ "$str" = minste ] && har "$svar" '"størrelse":[900,600]' || har "$svar" '"størrelse":[1296,787]'
      har "$svar" '"vilkårLagret":"{\"versjon\":\"2026-11-09.2\"'
    done
    # The acceptance is kept in the web storage every later start reads.
    cat "$skript/felles.js" "$skript/vilkar-husket.js" > "$hjem/husket.js"
    med_skjerm 1440x875 env XDG_DATA_HOME="$hjem/standard-lys/data" \
      timeout 90 "$testprog" --test-skript "$hjem/husket.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    har "$svar" '"start":true'
    har "$svar" '"vilkår":false'
    ;;
  *) feil "ukjent tilfelle $tilfelle" ;;
esac
echo "ok: $tilfelle"
