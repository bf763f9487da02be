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
# The real program is one process per user and session bus: runs of it that shared the
# tests' bus would hand their work to each other, so each gets a bus of its own.
xegen() { x dbus-run-session -- "$@"; }
# The same with an unlocked keyring of its own on that bus, for what keeps keys in it.
xring() {
  xegen bash -c 'eval "$(printf nivra-test | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
    eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)"; exec "$@"' _ "$@"
}
# Builds a test script from felles.js and one of ours, with @KEY@ replaced by values.
lag() {
  local navn="$1" ut="$2"; shift 2
  cat "$skript/felles.js" "$skript/$navn.js" > "$ut"
  while [ $# -gt 1 ]; do sed -i "s#@$1@#$2#g" "$ut"; shift 2; done
}
artefakter="$(cd "$(dirname "$nivra")/../.." && pwd)/artefakter"
feil() { echo "FEIL: $*" >&2; exit 1; }
# Runs a page script in the test program; its answer is the JSON after "TESTSVAR ".
kjor() {
  local navn="$1"; shift
  cat "$skript/felles.js" "$skript/$navn.js" > "$hjem/$navn.js"
  x timeout 90 "$testprog" --test-skript "$hjem/$navn.js" "$@" > "$hjem/ut" 2> "$hjem/feil"
  local rc=$?
  cat "$hjem/feil" >&2
  [ "$rc" -eq 0 ] || { cat "$hjem/ut"; feil "$navn: programmet endte med $rc"; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }
# A desk case: its folder made by a script beside this one (sources' checksums kept in
# kilder.sha), backups off, the page script run with MAPPE and BILDE; the answer is in $svar,
# the pictures' folder in $art.
bordtilfelle() {
  local navn="$1" lager="$2"
  web="$(cd "$(dirname "$0")/../../web" && pwd)"
  art="${NIVRA_ARTEFAKTER:-$artefakter}"
  mkdir -p "$art" "$data"
  node "$(dirname "$0")/$lager" "$hjem/Saker" "$web" || feil "kunne ikke lage mappen"
  (cd "$hjem/Saker" && sha256sum -- * > "$hjem/kilder.sha")
  printf '{"sikkerhetskopi":"0"}' > "$data/innstillinger.json"
  lag "$navn" "$hjem/s.js" MAPPE "$hjem/Saker" BILDE "$art/$navn"
  xring timeout 280 "$testprog" --test-skript "$hjem/s.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
  svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
  [ -n "$svar" ] || { tail -30 "$hjem/feil" >&2; tail -30 "$hjem/ut" >&2; feil "ikke noe svar fra siden"; }
  echo "$svar"
}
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
# Reads the answer of one screenshot variant "<size>:<display>:<theme>" run in $hjem/<size>-<theme>.
variant_svar() {
  IFS=: read -r str skjerm tema <<< "$1"
  d="$hjem/$str-$tema"
  svar="$(sed -n 's/^TESTSVAR //p' "$d/ut")"
  [ -n "$svar" ] || { tail -20 "$d/feil" >&2; cat "$d/ut" >&2; }
  echo "$str-$tema: $svar"
}

case "$tilfelle" in
  start)
    # The real program, no arguments: it stays up with its window until it is ended.
    # A busy machine can take longer than those 4 s to give the page its storage; it is waited for.
    xegen bash -c '"$0" & p=$!; sleep 4; for _ in $(seq 100); do [ -d "$1/webkit" ] && break; sleep 0.2; done
      kill -0 $p || exit 3; kill $p; wait $p; exit 0' "$nivra" "$data" 2> "$hjem/feil"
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
    [ "$rc" -eq 1 ] || feil "ventet 1, fikk $rc"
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
    har "$svar" '"arbeider":"funn"'
    har "$svar" '"ordbok":"200 3 latin1"'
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
    # Everything made in the data folder is private to the user, whatever the umask; the
    # clipboard launchers' scripts are the user's own programs (0700).
    apne="$(find "$data" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 ! \( -perm 700 -path '*/tjenester/*' \) \) -printf '%m %p\n')"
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
      inn=keys/e2e/kryssjekk.ts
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
      variant_svar "$v"
      har "$svar" '"tatt":["vilkar","start","prosjekter","innstillinger","tjenester"]'
      for s in vilkar start prosjekter innstillinger tjenester; do har "$svar" "\"$s\":[]"; done
      har "$svar" '"tjenester":"Ligger i filbehandleren.'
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
  bord)
    # A folder dropped on the start screen opens on the review desk, light and dark, at the
    # window's default size and its minimum, each from a fresh home on a display of its own.
    # Backups are off in these homes: the scan starts at once.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art"
    node "$(dirname "$0")/lag-bordmappe.mjs" "$hjem/Saker" "$web" || feil "kunne ikke lage mappen"
    (cd "$hjem/Saker" && sha256sum -- * > "$hjem/kilder.sha")
    varianter="standard:1440x875:lys standard:1440x875:mork minste:900x600:lys minste:900x600:mork"
    for v in $varianter; do
      IFS=: read -r str skjerm tema <<< "$v"
      d="$hjem/$str-$tema"
      mkdir -p "$d/data/no.nivra.app"
      printf '{"sikkerhetskopi":"0"}' > "$d/data/no.nivra.app/innstillinger.json"
      lag bord "$d/s.js" MAPPE "$hjem/Saker" BILDE "$art/$str-$tema"
      mork=(); [ "$tema" = mork ] && mork=(GTK_THEME=Adwaita:dark)
      med_skjerm "$skjerm" env XDG_DATA_HOME="$d/data" "${mork[@]}" timeout 400 "$testprog" --test-skript "$d/s.js" \
        > "$d/ut" 2> "$d/feil" < /dev/null &
    done
    wait
    for v in $varianter; do
      variant_svar "$v"
      har "$svar" '"bord":true'
      har "$svar" 'Leser brev.txt 1 av 7'
      har "$svar" '"toast":"Skanningen fant '
      har "$svar" ' i 6 filer.'
      har "$svar" ' 1 fil kunne ikke leses.'
      har "$svar" '"skadet.docx: kan ikke leses"'
      har "$svar" '"vist":"brev.txt"'
      ! grep -qF '"merker":0,' <<< "$svar" || feil "ingen merker i det første dokumentet"
      har "$svar" '"Personer'
      har "$svar" '"Fødselsnumre1 · 1 sted"'
      # The hostile file: no element made of its text, its markup shown, the page's title untouched.
      for k in '"elementer":0' '"tekst":true' '"tittel":"Nivra"'; do har "$svar" "$k"; done
      har "$svar" '"skadet":"Nivra kan ikke lese denne filen: '
      for k in '"merknad":null' '"sider":1' '"passer":true'; do har "$svar" "$k"; done
      har "$svar" '"emne":"Saken"'
      har "$svar" '"popover":"Her: skjules · funnet av skanningen'
      har "$svar" '"beholdt":true'
      har "$svar" '"klikket":true'
      har "$svar" '"fokus":true'
      har "$svar" "\"bilder\":[\"bord\",\"bord-word\",\"bord-epost\",\"bord-sted\",\"bord-besluttet\",\"bord-kopi\"]"
      har "$svar" '"bord":[]'
      har "$svar" '"besluttet":[]'
      har "$svar" '"kopi":[]'
      har "$svar" '"kopinavn":true'
      har "$svar" '"wordKopiPasser":true'
      har "$svar" '"søketall":"1 av '
      har "$svar" '"søketallEnLinje":true'
      [ "$tema" = mork ] && har "$svar" '"mørk":true' || har "$svar" '"mørk":false'
      [ "$str" = minste ] && har "$svar" '"størrelse":[900,600]' || har "$svar" '"størrelse":[1296,787]'
      # The counts in the register foot follow each decision and come back after another file.
      node -e '
        const s = JSON.parse(process.argv[1]);
        const tall = (t) => (t.match(/\d+/g) || []).map(Number);
        const lik = (a, b) => a.join() === b.join();
        const [f, b, k] = [tall(s.fot), tall(s.etterBehold), tall(s.etterKlikk)];
        const ok = lik(b, [f[0] - 1, f[1] + 1]) && k[0] > b[0] && k[1] === b[1]
          && tall(s.utenNavn)[0] < k[0] && lik(tall(s.medNavn), k) && lik(tall(s.tilbake.fot), k) && s.tilbake.beholdt;
        process.exit(ok ? 0 : 1);' "$svar" || feil "tellingene i registerets fot stemmer ikke"
      for b in bord bord-word bord-epost bord-sted bord-besluttet bord-kopi; do [ -s "$art/$str-$tema-$b.png" ] || feil "mangler bildet $str-$tema-$b.png"; done
    done
    (cd "$hjem/Saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kildene er endret"
    ;;
  merking)
    # Marking by hand on the desk of a scanned folder, with undo, search, the review walk,
    # the change history and the keys; one window at the default size.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art"
    node "$(dirname "$0")/lag-bordmappe.mjs" "$hjem/Saker" "$web" || feil "kunne ikke lage mappen"
    (cd "$hjem/Saker" && sha256sum -- * > "$hjem/kilder.sha")
    d="$hjem/standard-lys"
    mkdir -p "$d/data/no.nivra.app"
    printf '{"sikkerhetskopi":"0"}' > "$d/data/no.nivra.app/innstillinger.json"
    lag merking "$d/s.js" MAPPE "$hjem/Saker" BILDE "$art/standard-lys"
    med_skjerm 1440x875 env XDG_DATA_HOME="$d/data" timeout 300 "$testprog" --test-skript "$d/s.js" \
      > "$d/ut" 2> "$d/feil" < /dev/null
    variant_svar standard:1440x875:lys
    har "$svar" '"klikk":"«saken» skjules på '
    har "$svar" ' steder i mappen."'
    har "$svar" '"angreKnapp":"Angre Ctrl+Z"'
    har "$svar" '"skjult":true'
    har "$svar" '"førsteDialog":true'
    har "$svar" '"angret":"Angret."'
    har "$svar" '"skjultEtterAngre":false'
    har "$svar" '"søkFokus":"sokFelt"'
    har "$svar" '"søkFiler":["liste.csv","melding.eml","notat.md"]'
    har "$svar" '"senere":"«viser» ligger under «Uavklart»."'
    har "$svar" '"tur":["1 av '
    har "$svar" '"turSlutt":"«Uavklart»: '
    har "$svar" ' skjules. Du er tilbake der du var."'
    har "$svar" '"tattUt":"Tok ut «'
    har "$svar" '"historikkLukket":true'
    har "$svar" '"neste":true'
    har "$svar" '"møteSkjult":true'
    har "$svar" '"møteTattUt":"Tok ut «'
    har "$svar" '"møteSkjultEtter":false'
    har "$svar" '"forbiHint":"Neste: '
    node -e 'const s = JSON.parse(process.argv[1]); const [a, b] = s.forbiVenteliste;
      process.exit(s.forbiNed === b && s.forbiOpp === a ? 0 : 1);' "$svar" || feil "hjulet forbi enden bytter ikke fil"
    har "$svar" '"Ctrl Z"'
    har "$svar" '"tasterLukket":true'
    har "$svar" '"flervalgPop":"2 valgte"'
    har "$svar" '"flervalgTom":true'
    har "$svar" '"bareLenke":"La bare denne personen stå | Til innsyn i egne opplysninger: denne personen står, alle andre skjules"'
    har "$svar" '"bareToast":"«Kari Nordmann» står, og '
    har "$svar" ' skjules. Fødselsnummer, telefon og liknende står som før: se over dem selv."'
    har "$svar" '"bareKari":"behold"'
    har "$svar" '"bareAndre":"bytt"'
    node -e 'const s = JSON.parse(process.argv[1]); process.exit(s.bareAngret === s.bareFør ? 0 : 1);' "$svar" || feil "angre etter «La bare denne personen stå» setter ikke de andre tilbake"
    har "$svar" '"navnFokus":true'
    har "$svar" '"navn":"Tilsyn 2026"'
    har "$svar" '"fargelab":"Fargelab · topplinjen"'
    har "$svar" '"fargelabLukket":true'
    har "$svar" '"merking":[]'
    for b in klikk sok ny tur historikk tattut taster forbi flervalg barehenne barehenne-etter fargelab; do [ -s "$art/standard-lys-merking-$b.png" ] || feil "mangler bildet merking-$b.png"; done
    (cd "$hjem/Saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kildene er endret"
    ;;
  visning)
    # Four documents of the shared corpus and a Word file with a table and tracked changes,
    # each opened on the desk: every mark is held against the word it covers in the rendered
    # layer (the page service's character boxes on a PDF page; the run, cell, shape and page
    # elsewhere). Pictures "standard-lys-visning-*.png". Skipped without the corpus.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    korpus="${NIVRA_KORPUS:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/corpus}"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art"
    node "$(dirname "$0")/lag-visningsmappe.mjs" "$hjem/Visning" "$web" "$korpus"
    rc=$?
    [ "$rc" -eq 77 ] && { echo "korpuset mangler: hopper over"; exit 77; }
    [ "$rc" -eq 0 ] || feil "kunne ikke lage mappen"
    # A photographed letter, the same letter as a scanned PDF page and a photo with a face:
    # their marks stand on the recognised text layer.
    bash "$(dirname "$0")/../bilder/lag_bilder.sh" "$hjem/bilder" >/dev/null || feil "kunne ikke lage bildene"
    cp "$hjem/bilder/brev-foto.jpg" "$hjem/bilder/skannet.pdf" "$hjem/Visning/"
    # A letter LibreOffice sets in proportional faces (kerned runs): its marks must lie on their words.
    cp "$(dirname "$0")/brev-lo.html" "$hjem/brev-lo.html"
    (cd "$hjem" && timeout 120 soffice --headless --convert-to pdf:writer_web_pdf_Export brev-lo.html > /dev/null 2>&1) \
      && cp "$hjem/brev-lo.pdf" "$hjem/Visning/" || feil "LibreOffice laget ikke brev-lo.pdf"
    [ -f "$hjem/bilder/ansikt.jpg" ] && cp "$hjem/bilder/ansikt.jpg" "$hjem/Visning/"
    d="$hjem/standard-lys"
    mkdir -p "$d/data/no.nivra.app"
    printf '{"sikkerhetskopi":"0"}' > "$d/data/no.nivra.app/innstillinger.json"
    lag visning "$d/s.js" MAPPE "$hjem/Visning" BILDE "$art/standard-lys"
    med_skjerm 1440x875 env XDG_DATA_HOME="$d/data" timeout 240 "$testprog" --test-skript "$d/s.js" \
      > "$d/ut" 2> "$d/feil" < /dev/null
    variant_svar standard:1440x875:lys
    printf '%s' "$svar" > "$hjem/svar.json"
    python3 - "$hjem/svar.json" <<'PY' || feil "merkene dekker ikke ordene sine"
import json, sys
svar = json.load(open(sys.argv[1]))
d = svar["dokumenter"]
feil = []
arter = {"klienter.xls": "xlsx", "brev-foto.jpg": "bilde", "skannet.pdf": "pdf", "issue6931_reduced.pdf": "pdf", "brev-lo.pdf": "pdf", "endringer.docx": "word", "bug57031.docx": "word", "saksnotat.docx": "word", "51626.xlsx": "xlsx", "stress013.pptx": "pptx"}
for navn, art in arter.items():
    x = d.get(navn, {})
    if not x.get("vist") or x.get("art") != art: feil.append(f"{navn}: ikke vist som {art}")
    # Marks on every document, each on the word it covers.
    if not x.get("merker"): feil.append(f"{navn}: ingen merker")
    for a in x.get("avvik", []): feil.append(f"{navn}: {a}")
# The recognised layers: every mark of the photo and the scan on a recognised line, clickable.
for navn in ("brev-foto.jpg", "skannet.pdf"):
    x = d.get(navn, {})
    if not x.get("ocrLinjer"): feil.append(f"{navn}: ikke noe gjenkjent tekstlag")
    if not x.get("klikk"): feil.append(f"{navn}: et klikk på merket åpnet ikke stedet")
if "ansikt.jpg" in d and not d["ansikt.jpg"].get("ansikter"): feil.append("ansikt.jpg: ingen ansiktsboks")
# On a PDF page a mark's edges stand where the drawn word's do: on average less than a
# quarter of a character off, on either side.
for navn in ("issue6931_reduced.pdf", "brev-lo.pdf"):
    kanter = d.get(navn, {}).get("pdfKanter") or []
    if not kanter: feil.append(f"{navn}: ingen kanter målt"); continue
    for side, i in (("venstre", 0), ("høyre", 1)):
        snitt = sum(k[i] for k in kanter) / len(kanter)
        if abs(snitt) > 0.25: feil.append(f"{navn}: merkenes {side} kant står {snitt:+.2f} tegn fra ordet")
    # The copy view: the copy's boxes cover every hidden word, each label stands in a box, and
    # no word of the layer moves.
    k = d.get(navn, {}).get("kopi") or {}
    if not k.get("bokser"): feil.append(f"{navn}: kopien viser ingen bokser")
    for u in k.get("utenfor", []): feil.append(f"{navn}: kopien dekker ikke {u}")
    if k.get("flyttet"): feil.append(f"{navn}: {k['flyttet']} ord flyttet seg i kopien")
    if abs(k.get("sideFlyttet", 0)) > 1: feil.append(f"{navn}: siden flyttet seg {k['sideFlyttet']} px i kopien")
    for t in k.get("tok", []):
        if navn == "brev-lo.pdf" and t not in k.get("lapper", []): feil.append(f"{navn}: merkelappen {t} står ikke i kopien")
# The tracked insertion, the deletion and the table of our Word file are marked too.
for k in ("innsatt", "slettet", "tabellmerker"):
    if not d.get("endringer.docx", {}).get(k): feil.append(f"endringer.docx: ingen merker i {k}")
# The case note: its comment in the strip with its mark, the check box, the header on both sections.
s = d.get("saksnotat.docx", {})
if not s.get("kommentarmerker"): feil.append("saksnotat.docx: ingen merker i kommentaren")
if not s.get("avkrysset"): feil.append("saksnotat.docx: avkrysningsboksen vises ikke")
if s.get("topptekster", 0) < 2: feil.append(f"saksnotat.docx: topptekst på {s.get('topptekster', 0)} av 2 seksjoner")
if "bildefeil" in svar: feil.append("skjermbilde: " + svar["bildefeil"])
print("\n".join(feil) or "alle merker på sine ord")
sys.exit(1 if feil else 0)
PY
    ;;
  adressekopier)
    # A case file of 30 pages with 150 addresses (LibreOffice), scanned on the desk and copied
    # from the dialog in its default form and in black: the copies are there, and neither
    # their text (pdftotext) nor, for the black one, what recognition reads off its first
    # page holds a name, a street address or a postcode with its place.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art" "$hjem/Saker" "$data"
    node --input-type=module -e '
      import { pathToFileURL } from "node:url";
      const [kilde, ut, liste] = process.argv.slice(1);
      const { lagAdressepdf, mottaker } = await import(pathToFileURL(kilde + "/bench/adressepdf.mjs").href);
      const n = lagAdressepdf(ut, 30);
      const v = new Set();
      for (let i = 0; i < n; i++) { const m = mottaker(i); v.add(m.navn).add(m.gate).add(`${m.post} ${m.sted}`); }
      (await import("node:fs")).writeFileSync(liste, [...v].join("\n") + "\n");
      console.log(`${n} mottakere`);' "$web/.." "$hjem/Saker/saksmappe.pdf" "$hjem/verdier.txt" || feil "kunne ikke lage PDF-en"
    [ "$(pdfinfo "$hjem/Saker/saksmappe.pdf" | sed -n 's/^Pages: *//p')" = 30 ] || feil "PDF-en har ikke 30 sider"
    (cd "$hjem/Saker" && sha256sum -- * > "$hjem/kilder.sha")
    printf '{"sikkerhetskopi":"0"}' > "$data/innstillinger.json"
    lag adressekopier "$hjem/s.js" MAPPE "$hjem/Saker" BILDE "$art/adressekopier"
    xring timeout 900 "$testprog" --test-skript "$hjem/s.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    [ -n "$svar" ] || { tail -30 "$hjem/feil" >&2; tail -30 "$hjem/ut" >&2; feil "ikke noe svar fra siden"; }
    echo "$svar"
    har "$svar" '"skannet":true'
    har "$svar" '"modus":"svart"'
    for b in skannet kopiene-standard kopiene-svart; do [ -s "$art/adressekopier-$b.png" ] || feil "mangler bildet adressekopier-$b.png"; done
    (cd "$hjem/Saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kilden er endret"
    # The default form's folder ends in "-klar", the black one's in "-sladdet".
    for k in "$hjem/Saker-klar" "$hjem/Saker-sladdet"; do
      [ -d "$k" ] || feil "ingen kopimappe $k: $(ls -A "$hjem")"
      pdf="$(ls "$k"/saksmappe*.pdf 2> /dev/null | head -1)"
      [ -n "$pdf" ] || feil "mangler PDF-kopien i $k: $(ls -A "$k")"
      cp "$pdf" "$art/adressekopier-$(basename "$k").pdf"
      [ "$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')" -ge 30 ] || feil "$pdf har færre enn 30 sider"
      pdftotext "$pdf" - | tr -s ' \n\t' '   ' > "$hjem/tekst.txt" || feil "pdftotext leser ikke $pdf"
      while IFS= read -r v; do
        ! grep -qwF -- "$v" "$hjem/tekst.txt" || feil "$(basename "$k")/$(basename "$pdf") holder «$v»"
      done < "$hjem/verdier.txt"
    done
    # The black copy has no text layer: its first page is read by recognition instead.
    pdftoppm -r 200 -f 1 -l 1 -png "$hjem/Saker-sladdet/saksmappe.pdf" "$hjem/svart" || feil "den svarte kopien lar seg ikke tegne"
    tesseract "$(ls "$hjem"/svart*.png | head -1)" - -l nor 2> /dev/null | tr -s ' \n\t' '   ' > "$hjem/ocr.txt"
    [ -s "$hjem/ocr.txt" ] || feil "gjenkjenningen leste ingenting på den svarte kopiens første side"
    while IFS= read -r v; do
      ! grep -qwF -- "$v" "$hjem/ocr.txt" || feil "den svarte kopiens første side viser «$v»"
    done < "$hjem/verdier.txt"
    ;;
  slor)
    # Veils drawn, moved and resized with the mouse over a PDF page and a picture, listed in
    # the register, and black in the black copies: the pixels under each veil are read back.
    bordtilfelle slor lag-slormappe.mjs
    har "$svar" '"knapp":"Slør · Esc"'
    har "$svar" '"former":["firkant*","oval","frihånd"]'
    har "$svar" '"tegnetToast":"Området pikseleres i kopien."'
    har "$svar" '"bildeForm":true'
    har "$svar" '"stil":"Dekket"'
    har "$svar" '"sløretTittel":"Sløret 2 områder i 2 filer"'
    har "$svar" '"sløret":["vedtak.pdfside 1 · dekket","skilt.pngbildet · dekket"]'
    har "$svar" '"formerSkjult":true'
    har "$svar" '"modus":"svart"'
    har "$svar" '"bord":[]'
    har "$svar" '"smal":[]'
    # Moved by a tenth of the page to the right, then made larger by its handle.
    python3 -c 'import json, sys
s = json.loads(sys.argv[1]); t, f, g = s["pdfTegnet"], s["pdfFlyttet"], s["pdfStørre"]
ok = abs(f[0] - t[0] - 10) < 1 and f[1:] == t[1:] and g[:2] == f[:2] and g[2] > f[2] + 3 and g[3] > f[3] + 2
sys.exit(0 if ok else 1)' "$svar" || feil "sløret ble ikke flyttet og gjort større som dratt"
    k="$hjem/Saker-sladdet"
    [ -d "$k" ] || feil "ingen kopimappe ved siden av kilden: $(ls -A "$hjem")"
    for b in tegnet tegnet-smal kopiene; do [ -s "$art/slor-$b.png" ] || feil "mangler bildet slor-$b.png"; done
    (cd "$hjem/Saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kildene er endret"
    # The copies as pixels: the PDF's first page, and the picture (a PDF too when the copy is one).
    pdfkopi="$(ls "$k"/vedtak*.pdf 2> /dev/null | head -1)"
    bildekopi="$(ls "$k"/skilt* 2> /dev/null | head -1)"
    [ -n "$pdfkopi" ] && [ -n "$bildekopi" ] || feil "mangler kopiene: $(ls -A "$k")"
    tilppm() {
      case "$1" in
        *.pdf) pdftoppm -r 60 -f 1 -l 1 "$1" "$2" && mv "$2"-*1.ppm "$2.ppm" ;;
        *) convert "$1" -flatten "ppm:$2.ppm" ;;
      esac
    }
    tilppm "$pdfkopi" "$hjem/pdf" || feil "PDF-kopien lar seg ikke tegne: $pdfkopi"
    tilppm "$bildekopi" "$hjem/bilde" || feil "bildekopien lar seg ikke lese: $bildekopi"
    cp "$pdfkopi" "$art/slor-pdfkopi.pdf"; convert "$hjem/pdf.ppm" "$art/slor-pdfkopi.png"; convert "$hjem/bilde.ppm" "$art/slor-bildekopi.png"
    python3 - "$svar" "$hjem/pdf.ppm" "$hjem/bilde.ppm" <<'PY' || feil "det sløredte området er ikke svart i kopien"
import json, sys
svar = json.loads(sys.argv[1])
def les(sti):
    d = open(sti, 'rb').read()
    felt, i = [], 0
    while len(felt) < 4:
        while d[i:i + 1].isspace(): i += 1
        if d[i:i + 1] == b'#':
            while d[i:i + 1] != b'\n': i += 1
            continue
        j = i
        while not d[j:j + 1].isspace(): j += 1
        felt.append(d[i:j]); i = j
    b, h = int(felt[1]), int(felt[2])
    return b, h, d[i + 1:]
def lys(bilde, fx, fy):
    b, h, px = bilde
    x, y = min(b - 1, int(fx * b)), min(h - 1, int(fy * h))
    return sum(px[(y * b + x) * 3:(y * b + x) * 3 + 3]) / 3
feil = []
for navn, sti, kasse in (('PDF', sys.argv[2], svar['pdfStørre']), ('bildet', sys.argv[3], svar['bildeTegnet'])):
    bilde = les(sti)
    x, y, bb, hh = (v / 100 for v in kasse)
    # Inside the veil (its middle, and near its corners for the rectangle), and outside it.
    inne = [(x + bb / 2, y + hh / 2)] + ([(x + bb * .1, y + hh * .1), (x + bb * .9, y + hh * .9)] if navn == 'PDF' else [])
    for p in inne:
        if lys(bilde, *p) > 40: feil.append(f'{navn}: lys {lys(bilde, *p):.0f} inne i sløret ved {p}')
    ute = (0.95, 0.95)
    if lys(bilde, *ute) < 150: feil.append(f'{navn}: mørkt utenfor sløret ved {ute}')
print('\n'.join(feil) or 'svart under begge slørene', file=sys.stderr)
sys.exit(1 if feil else 0)
PY
    ;;
  bordkopier)
    # Copies made from the desk: the dialog, the trial run, the done card, the copies beside
    # the source holding none of the hidden values, the sources untouched.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art" "$hjem/Tom" "$data"
    node "$(dirname "$0")/lag-bordmappe.mjs" "$hjem/Saker" "$web" || feil "kunne ikke lage mappen"
    printf 'Referat fra styremøtet.\nVi ble enige om budsjettet.\n' > "$hjem/Tom/referat.txt"
    (cd "$hjem/Saker" && sha256sum -- * > "$hjem/kilder.sha")
    printf '{"sikkerhetskopi":"0"}' > "$data/innstillinger.json"
    # A folder on a disk mounted read-only, where a mount can be made (root); else skipped.
    laast=""
    mkdir -p "$hjem/Disk"
    if mount -t tmpfs -o size=1m nivra-laast "$hjem/Disk" 2>/dev/null; then
      trap 'umount "$hjem/Disk" 2>/dev/null; rm -rf "$hjem"' EXIT
      mkdir "$hjem/Disk/Vern" && printf 'Brev til Kari Nordmann om saken.\n' > "$hjem/Disk/Vern/brev.txt"
      mount -o remount,ro "$hjem/Disk" && laast="$hjem/Disk/Vern"
    fi
    lag bordkopier "$hjem/s.js" MAPPE "$hjem/Saker" TOM "$hjem/Tom" LAAST "$laast" BILDE "$art/bordkopier"
    xring timeout 280 "$testprog" --test-skript "$hjem/s.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    [ -n "$svar" ] || { tail -30 "$hjem/feil" >&2; tail -30 "$hjem/ut" >&2; feil "ikke noe svar fra siden"; }
    echo "$svar"
    har "$svar" '"tittel":"Før kopiene lages"'
    # The label forms show one of the folder's own labels, numbered from the number book.
    grep -qE '"kort: \[Person [0-9]{7}\] \+ liste"' <<< "$svar" || feil "kort-formen: $svar"
    har "$svar" '"full: [PERSON_VBTF60YD0E-Q7MZ2KXA4RWN]"'
    grep -qE '"lapp: \[Person [0-9]{7}\]"' <<< "$svar" || feil "lapp-formen: $svar"
    har "$svar" '"svartProve":true'
    har "$svar" '"fotknapp":"Lag 6 kopier"'
    har "$svar" 'kopier er laget. Originalene ligger urørt. Les gjennom før du deler dem.'
    har "$svar" "\"ferdigMappe\":\"$(basename "$hjem")/Saker-klar/\""
    har "$svar" "\"åpneKopier\":\"$hjem/Saker-klar\""
    har "$svar" '"lukket":true'
    har "$svar" '"tomKnapp":"Lag 1 kopi"'
    har "$svar" '"tomAv":true'
    har "$svar" '"dialog":[]'
    k="$hjem/Saker-klar"
    [ -d "$k" ] || feil "ingen kopimappe ved siden av kilden"
    [ -f "$k/.nivra" ] || feil "kopimappen mangler merket"
    [ -f "$k/rapport.txt" ] || feil "kopimappen mangler rapporten: $(ls -A "$k")"
    for f in brev.txt notat.md liste.csv melding.eml; do [ -f "$k/$f" ] || feil "mangler kopien $f: $(ls -A "$k")"; done
    # The Word file gets a real copy too; its text lives zipped, so it is read out to be checked.
    [ -f "$k/vedtak.docx" ] || feil "mangler kopien vedtak.docx: $(ls -A "$k")"
    python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print("".join(z.read(n).decode() for n in z.namelist() if n.startswith("word/") and n.endswith(".xml")))' \
      "$k/vedtak.docx" > "$hjem/vedtak.xml" || feil "Word-kopien lar seg ikke pakke ut"
    for v in 15038512363 'Kari Nordmann' 'Per Hansen'; do
      ! grep -qF -- "$v" "$hjem/vedtak.xml" || feil "Word-kopien holder «$v»"
    done
    for v in 15038512363 'Kari Nordmann' 'Per Hansen' '912 34 567' kari.nordmann@eksempel.no; do
      ! grep -rqF -- "$v" "$k" || feil "kopiene holder «$v»: $(grep -rlF -- "$v" "$k")"
    done
    (cd "$hjem/Saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kildene er endret"
    for b in for-kopiene kopiene-laget ingenting-merket; do [ -s "$art/bordkopier-$b.png" ] || feil "mangler bildet bordkopier-$b.png"; done
    [ ! -e "$hjem/Tom-klar" ] || feil "kopier laget av en mappe uten noe å skjule"
    har "$svar" '"tomTekst":"Ingenting er merket ennå. Det du klikker på i dokumentet, havner her, med antall steder i mappen."'
    if [ -n "$laast" ]; then
      har "$svar" '"laast":"Nivra får ikke lage kopimappen ved siden av mappen: der er det ikke lov å skrive.'
      [ "$(ls -A "$hjem/Disk")" = "Vern" ] || feil "noe ble skrevet på disken som bare kan leses: $(ls -A "$hjem/Disk")"
      [ -s "$art/bordkopier-bare-lesbar.png" ] || feil "mangler bildet bordkopier-bare-lesbar.png"
    else
      echo "Kan ikke lage en disk som bare kan leses her; den delen hoppes over." >&2
    fi
    ;;
  kopispor)
    # The trail of the window's copies under a policy asking for the JSON report and the audit
    # trail, over three starts in one session (one keyring, so the projects open again):
    # 1. copies of Saker and Fylt, the report read on the done card, the change log saved;
    #    a command-line run of a copy of Saker between the starts, for its trail;
    # 2. Saker opened again and its copies dialog opened and closed: the copy folder unchanged;
    # 3. one source of Saker gone: the done card names its copy left in the folder; Fylt's
    #    copy blocked: the done card offers nothing as made; black copies of Innsyn with a
    #    legal basis; another folder opens with the plain form again.
    prog="${4:?the test program with a policy folder}" regler="${5:?its policy folder}"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art" "$data" "$regler"
    printf '{"versjon": 1, "revisjonslogg": true, "rapportJson": true}\n' > "$regler/retningslinjer.json"
    trap 'rm -f "$regler/retningslinjer.json"; rm -rf "$hjem"' EXIT
    mkdir -p "$hjem/Saker" "$hjem/Fylt" "$hjem/Innsyn" "$hjem/Annet" "$hjem/Logger"
    printf 'Hei Kari Nordmann,\n\nFødselsnummer: 15038512363\nRing 912 34 567.\n' > "$hjem/Saker/brev.txt"
    printf '# Møtenotat\n\nKari Nordmann og Per Hansen møtte i dag.\n' > "$hjem/Saker/notat.md"
    printf 'Svar til Kari Nordmann om saken.\n' > "$hjem/Saker/svar.txt"
    cp -r "$hjem/Saker" "$hjem/Kommando"
    printf 'Brev til Ola Nordmann, telefon 934 56 789.\n' > "$hjem/Fylt/brev.txt"
    printf 'Vedtak om innsyn for Kari Nordmann, født 15038512363.\n' > "$hjem/Innsyn/vedtak.txt"
    printf 'Referat: Per Hansen var til stede.\n' > "$hjem/Annet/referat.txt"
    printf '{"sikkerhetskopi":"0"}' > "$data/innstillinger.json"
    for n in forste andre tredje; do
      lag "kopispor-$n" "$hjem/$n.js" MAPPE "$hjem/Saker" FYLT "$hjem/Fylt" INNSYN "$hjem/Innsyn" ANNET "$hjem/Annet" LOGGER "$hjem/Logger" BILDE "$art/kopispor"
    done
    xring timeout 560 bash -c '
      h="$2"; p="$1"
      kjoer() { timeout 200 "$p" --test-skript "$h/$1.js" > "$h/$1.ut" 2> "$h/$1.feil" < /dev/null; }
      # Contents, and the times they were written: a write of the same bytes is a write too.
      sjekksum() { (cd "$h/Saker-klar" && find . -type f -print0 | sort -z | xargs -0 sha256sum && find . -printf "%p %T@\n" | sort); }
      kjoer forste
      cp "$h/Saker-klar/rapport.json" "$h/rapport-forste.json" 2>/dev/null
      (cd "$h" && timeout 120 "$p" rens Kommando --godta-vilkar --kodeform kort > "$h/cli.ut" 2> "$h/cli.feil")
      sjekksum > "$h/for.sha"
      kjoer andre
      sjekksum > "$h/etter.sha"
      rm "$h/Saker/notat.md"
      rm "$h/Fylt-klar/brev.txt" && mkdir "$h/Fylt-klar/brev.txt"
      kjoer tredje
      exit 0' _ "$prog" "$hjem"
    [ -s "$hjem/for.sha" ] || feil "ingen kopimappe etter første start"
    diff "$hjem/for.sha" "$hjem/etter.sha" >&2 || feil "kopimappen ble endret før brukeren laget kopiene"
    for n in forste andre tredje; do
      s="$(sed -n 's/^TESTSVAR //p' "$hjem/$n.ut")"
      [ -n "$s" ] || { tail -30 "$hjem/$n.feil" >&2; tail -30 "$hjem/$n.ut" >&2; feil "ikke noe svar fra siden ($n)"; }
      echo "$n: $s"
      printf -v "svar_$n" '%s' "$s"
    done
    k="$hjem/Saker-klar"
    # 1. The JSON report beside the copies, as the command line writes it beside its own.
    [ -f "$hjem/rapport-forste.json" ] || feil "ingen rapport.json i kopimappen"
    har "$(head -c 300 "$hjem/rapport-forste.json")" '"format": "nivra-rapport"'
    [ -f "$hjem/Kommando-klar/rapport.json" ] || feil "kommandolinjen skrev ingen rapport.json: $(cat "$hjem/cli.feil")"
    node -e 'const [a, b] = process.argv.slice(1).map((f) => JSON.parse(require("fs").readFileSync(f, "utf8")));
      const form = (r) => JSON.stringify([Object.keys(r), Object.keys(r.sum), r.sum.filer, r.filer.length]);
      if (form(a) !== form(b)) { console.error(form(a) + "\n" + form(b)); process.exit(1); }' "$hjem/rapport-forste.json" "$hjem/Kommando-klar/rapport.json" \
      || feil "vinduets rapport.json er ikke som kommandolinjens"
    har "$svar_forste" '"rapport":"'
    har "$svar_forste" '"tilbakeTilKortet":true'
    har "$svar_forste" '"logg":"Lagret Endringslogg (delbar) '
    ls "$hjem/Logger"/Endringslogg*.csv > /dev/null 2>&1 || feil "endringsloggen ble ikke lagret: $(ls -A "$hjem/Logger")"
    har "$svar_forste" '"rapport":[]'
    # The audit trail: "rens" lines from the window as from the command line, and the saved log.
    spor="$(cat "$data"/revisjon/*.jsonl 2>/dev/null)"
    [ -n "$spor" ] || feil "ingen revisjonslogg i $data/revisjon"
    echo "$spor"
    node -e 'const linjer = require("fs").readFileSync(0, "utf8").trim().split("\n").map((l) => JSON.parse(l));
      const rens = linjer.filter((l) => l.hendelse === "rens");
      const app = rens.filter((l) => l.via === "appen"), cli = rens.filter((l) => l.via === "kommandolinjen");
      const feil = [];
      if (app.length < 4) feil.push("ventet minst fire rens-linjer fra vinduet, fikk " + app.length);
      if (cli.length !== 1) feil.push("ventet én rens-linje fra kommandolinjen, fikk " + cli.length);
      const nøkler = (l) => Object.keys(l).filter((k) => !["tid", "gjennomgått"].includes(k)).sort().join(",");
      if (app[0] && cli[0] && nøkler(app[0]) !== nøkler(cli[0])) feil.push("nøklene er ulike: " + nøkler(app[0]) + " / " + nøkler(cli[0]));
      if (app[0] && (app[0].kilde === "ukjent" || app[0].skrevet !== 3 || app[0].kodeform !== "kort")) feil.push("første rens-linje: " + JSON.stringify(app[0]));
      const logg = linjer.filter((l) => l.hendelse === "logg");
      if (logg.length !== 1 || logg[0].via !== "appen" || logg[0].filtype !== "csv" || logg[0].art !== "delbar" || !(logg[0].endringer > 0)) feil.push("logg-linjen: " + JSON.stringify(logg));
      if (logg[0] && app[0] && logg[0].kilde !== app[0].kilde) feil.push("loggen og kopiene har ulik kilde");
      if (feil.length) { console.error(feil.join("\n")); process.exit(1); }' <<< "$spor" || feil "revisjonsloggen"
    # 2. Opening the copies dialog of the reopened project changed nothing in the copy folder.
    har "$svar_andre" '"lukket":true'
    har "$svar_andre" '"dialogSynlig":true'
    # 3. The copy of the source that is gone is named on the done card.
    har "$svar_tredje" '"igjen":"Nivra.2 kopier er lagt i kopimappen fra sist.'
    har "$svar_tredje" '1 eldre fil ligger fortsatt i kopimappen og er ikke fra denne eksporten: notat.md. Slett den i filbehandleren om den ikke skal med.'
    [ -f "$k/notat.md" ] || feil "den gamle kopien er borte"
    # A run that wrote nothing offers nothing as made.
    har "$svar_tredje" '"feiletTittel":"Ingen kopi ble skrevet"'
    har "$svar_tredje" '"feiletÅpne":false'
    har "$svar_tredje" '"feiletKnapper":["Tilbake til mappen"]'
    # Black copies with the legal basis chosen in the box carry the file of the legal bases.
    har "$svar_tredje" '"hjemmelAv":true'
    har "$svar_tredje" '"hjemmelFelt":"offl. § 13 jf. fvl. § 13 første ledd nr. 1"'
    s="$hjem/Innsyn-sladdet"
    har "$svar_tredje" "\"svartMappe\":\"$s\""
    [ -f "$s/Hjemler for sladdingen.txt" ] || feil "de svarte kopiene mangler «Hjemler for sladdingen.txt»: $(ls -A "$s")"
    har "$(cat "$s/Hjemler for sladdingen.txt")" "offl. § 13 jf. fvl. § 13 første ledd nr. 1"
    [ -f "$s/vedtak.pdf" ] || feil "ingen svart kopi: $(ls -A "$s")"
    har "$(pdftotext "$s/vedtak.pdf" - 2>/dev/null)" "offl. § 13"
    # The form of the last folder does not come with the next one.
    har "$svar_tredje" '"annetForm":"kort"'
    har "$svar_tredje" '"hjemmel":[]'
    for b in laget rapport logg apnet-igjen rester feilet hjemmel svart-laget annet; do
      [ -s "$art/kopispor-$b.png" ] || feil "mangler bildet kopispor-$b.png"
    done
    ;;
  bordokt)
    # The folder's project: a decision saved, the lock refusing a command-line run of the
    # same folder, the folder listed and opened again with the decision, the lock let go.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art" "$data"
    node "$(dirname "$0")/lag-bordmappe.mjs" "$hjem/Saker" "$web" || feil "kunne ikke lage mappen"
    (cd "$hjem/Saker" && sha256sum -- * > "$hjem/kilder.sha")
    printf '{"sikkerhetskopi":"0"}' > "$data/innstillinger.json"
    lag bordokt "$hjem/s.js" MAPPE "$hjem/Saker" SIGNAL "$hjem/cli" BILDE "$art/bordokt"
    xring timeout 200 bash -c '
      "$1" --test-skript "$2" > "$3/ut" 2> "$3/feil" < /dev/null & p=$!
      for i in $(seq 1 1500); do grep -q "^TESTLOGG klar" "$3/ut" && break; sleep 0.1; done
      (cd "$3" && timeout 100 "$4" rens Saker --godta-vilkar > "$3/cli.ut" 2> "$3/cli.feil"; echo "kode=$?" > "$3/cli.kode")
      cat "$3/cli.kode" "$3/cli.ut" > "$3/cli.tmp" && mv "$3/cli.tmp" "$3/cli"
      wait $p' _ "$testprog" "$hjem/s.js" "$hjem" "$(readlink -f "$nivra")"
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    [ -n "$svar" ] || { tail -30 "$hjem/feil" >&2; tail -30 "$hjem/ut" >&2; feil "ikke noe svar fra siden"; }
    echo "$svar"
    har "$svar" '"før":"true"'
    har "$svar" '"etter":"false"'
    har "$svar" '"lagret":"Auto-lagret. Auto-lagret kl. '
    har "$svar" '"kommandolinjen":"kode=4\n{'
    har "$svar" '\"kode\":4,\"feil\":\"Mappen er åpen i Nivra akkurat nå (prosess '
    har "$svar" '"nylige":"Saker'
    har "$svar" '"toast":"Fortsetter der du slapp."'
    har "$svar" '"igjen":"false"'
    [ ! -e "$hjem/Saker-klar" ] || feil "kommandolinjen laget kopier av en mappe som var i bruk"
    [ -d "$data/prosjekter" ] || feil "ingen prosjekter er lagret"
    [ -z "$(find "$data/prosjekter" -name .laas)" ] || feil "låsen står igjen etter at programmet er avsluttet"
    (cd "$hjem/Saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kildene er endret"
    for b in lagret start igjen; do [ -s "$art/bordokt-$b.png" ] || feil "mangler bildet bordokt-$b.png"; done
    ;;
  apning)
    # A folder on the command line waits in the store for the page.
    mkdir -p "$hjem/mappe" "$hjem/mappe2"
    : > "$hjem/Rapport.PDF"
    svar="$(kjor apning-forste "$hjem/mappe")" || exit 1
    echo "$svar"
    har "$svar" "\"ventende\":[\"$hjem/mappe\"]"
    har "$svar" '"igjen":[]'
    # A second start hands its paths to the running Nivra and ends at once; the running one
    # tells its page and keeps the batch for it.
    lag apning-andre "$hjem/andre.js"
    xegen bash -c '
      "$1" --unik --test-skript "$2" > "$3/ut" 2> "$3/feil" & p=$!
      for i in $(seq 1 600); do grep -q "^TESTLOGG klar" "$3/ut" && break; sleep 0.1; done
      (cd "$3" && timeout 60 "$4" mappe2 "$3/Rapport.PDF" "$3/ukjent.odt"); echo "andre=$?" > "$3/andre"
      wait $p' _ "$testprog" "$hjem/andre.js" "$hjem" "$(readlink -f "$nivra")"
    cat "$hjem/feil" >&2
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    grep -qx "andre=0" "$hjem/andre" || feil "den andre starten endte ikke med 0: $(cat "$hjem/andre")"
    har "$svar" "\"hendelser\":[[\"$hjem/mappe2\",\"$hjem/Rapport.PDF\"]]"
    har "$svar" "\"ventende\":[\"$hjem/mappe2\",\"$hjem/Rapport.PDF\"]"
    ;;
  slipp)
    # A folder dragged from the file manager onto the start screen and dropped there.
    mkdir -p "$hjem/Saker i år"
    printf 'Brev til Ola Nordmann\n' > "$hjem/Saker i år/brev.txt"
    lag slipp "$hjem/slipp.js" MAPPE "$hjem/Saker i år"
    x timeout 90 "$testprog" --test-skript "$hjem/slipp.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    rc=$?
    cat "$hjem/feil" >&2
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    [ "$rc" -eq 0 ] || { cat "$hjem/ut"; feil "slipp: programmet endte med $rc"; }
    har "$svar" '"start":true'
    har "$svar" '"lenke":0'
    har "$svar" '"flate":"Slipp mappen eller dokumentet herNivra lager kopier ved siden av. Originalene blir ikke rørt."'
    har "$svar" "\"hendelser\":[[\"inn\",\"$hjem/Saker i år\"],[\"slipp\",\"$hjem/Saker i år\"]]"
    har "$svar" '"skjult":true'
    har "$svar" "\"listet\":[\"$hjem/Saker i år\"]"
    har "$svar" '"avvist":false'
    har "$svar" '"href":"app://main/index.html"'
    ! grep -q "stanset navigasjon" "$hjem/feil" || feil "slipp: siden prøvde å gå til den slupne fila"
    ;;
  avslutning)
    # modus:how:expected — the run ends with status 0 through the handshake (or lives on).
    for c in lagret:lukk lagret:snarvei spor:lukk bli:lukk; do
      modus="${c%%:*}" hvordan="${c##*:}"
      lag avslutning "$hjem/avslutning.js" MODUS "$modus" HVORDAN "$hvordan"
      x timeout 90 "$testprog" --test-skript "$hjem/avslutning.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
      rc=$?
      # From the page's request to close until the process had ended.
      slutt=$(date +%s%3N)
      lukket=$(sed -n 's/^TESTLOGG lukker //p' "$hjem/ut")
      ms=$(( slutt - ${lukket:-0} ))
      cat "$hjem/feil" >&2
      echo "$c: rc=$rc ${ms} ms"; cat "$hjem/ut"
      [ "$rc" -eq 0 ] || feil "$c: endte med $rc"
      grep -qx "TESTLOGG avslutter 1" "$hjem/ut" || feil "$c: siden fikk ikke «avslutter»"
      case "$modus" in
        lagret)
          ! grep -q "^TESTSVAR" "$hjem/ut" || feil "$c: vinduet ble ikke lukket"
          # Well inside the 60 s a page with unsaved work would be given; the page answered at once.
          [ "$ms" -lt 10000 ] || feil "$c: for sent ($ms ms)"
          [ -s "$data/vindu.json" ] || feil "$c: vindu.json ble ikke skrevet" ;;
        spor)
          grep -qx "TESTLOGG svarte" "$hjem/ut" || feil "$c: avsluttet mens siden spurte"
          ! grep -q "^TESTSVAR" "$hjem/ut" || feil "$c: vinduet ble ikke lukket" ;;
        bli)
          svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
          har "$svar" '"levde":true'
          har "$svar" '"antall":2' ;;
      esac
    done
    ;;
  plass)
    mkdir -p "$hjem/Valgt mappe"
    lag plass-forste "$hjem/plass.js" MAPPE "$hjem/Valgt mappe"
    x timeout 90 "$testprog" --test-skript "$hjem/plass.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    rc=$?
    cat "$hjem/feil" >&2; cat "$hjem/ut"
    [ "$rc" -eq 0 ] || feil "første start endte med $rc"
    [ "$(cat "$data/vindu.json")" = '{"x":100,"y":80,"b":1000,"h":700,"maks":false}' ] ||
      feil "vindu.json: $(cat "$data/vindu.json")"
    [ "$(stat -c %a "$data/vindu.json")" = 600 ] || feil "vindu.json er ikke privat"
    # On X11 the next start restores the place as well as the size.
    svar="$(kjor plass-andre)" || exit 1
    echo "$svar"
    har "$svar" '"maks":false'
    har "$svar" '"side":[1000,700,100,80]'
    # The file dialogs open in the folder the last run used, kept in the settings.
    har "$svar" "\"sist\":\"$hjem/Valgt mappe\""
    grep -qF "\"sist-mappe\":\"$hjem/Valgt mappe\"" "$data/innstillinger.json" || feil "mappen står ikke i innstillingene"
    # A saved place too low to use gives the default place.
    printf '{"x":100,"y":80,"b":1000,"h":79}' > "$data/vindu.json"
    svar="$(kjor plass-andre)" || exit 1
    har "$svar" '"side":[1152,921,64,52]'
    ;;
  meny)
    mkdir -p "$artefakter"
    lag meny "$hjem/meny.js" BILDE "$artefakter/start"
    DISPLAY= xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" timeout 90 "$testprog" \
      --test-skript "$hjem/meny.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    cat "$hjem/feil" >&2
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    # The start as a person would see it: the whole screen, and the page as WebKit drew it.
    har "$svar" '"bilde":{"ok":null}'
    har "$svar" '"sidebilde":{"ok":null}'
    [ -s "$artefakter/start.png" ] && [ -s "$artefakter/start-side.png" ] || feil "ingen skjermbilder"
    # The own entries in menu order, on (1) or off (0), through the page's states.
    tilstand() {  # nylige-and-rows  folder-items  project-items
      local l="$2" p="$3"
      echo "innstillinger=1 avslutt=1 apne-mappe=1 apne-dokument=1 apne-prosjekt=1 $1 lagre=$l lagre-som=$p nytt-prosjekt=$p eksporter=$l eksporter-fil=$l rens-tekst=1 skjules-alltid=1 tilbake=1 lukk-mappe=$l"
    }
    har "$svar" "\"start\":\"$(tilstand nylige=0 0 0)\""
    har "$svar" "\"apen\":\"$(tilstand nylige=0 1 0)\""
    rader="nylige=1"; for i in 0 1 2 3 4 5 6 7 8 9; do rader="$rader nylig:p$i=1"; done
    har "$svar" "\"fylt\":\"$(tilstand "$rader" 1 1)\""
    har "$svar" "\"lukket\":\"$(tilstand nylige=0 0 0)\""
    # The first Ctrl+S came while "Lagre" was off and went nowhere.
    har "$svar" '"valg":["apne-mappe","lagre","eksporter-fil","nylig:p3"]'
    har "$svar" '"flertall":"Eksporter de 25 valgte filene …"'
    har "$svar" '"tilbake":"Eksporter denne filen …"'
    # In the strip: drag; on its button: the page's; double click: zoom; left of the band
    # and below the strip: the page's.
    har "$svar" '"trykk":"dra slipp zoom slipp slipp"'
    for t in "Nivra/Innstillinger …:<Primary>comma" "Nivra/Avslutt Nivra:<Primary>q" "Arkiv/Åpne mappe …:<Primary>o" \
             "Arkiv/Åpne dokument …:<Primary><Shift>o" "Arkiv/Åpne prosjekt …:<Primary><Shift>p" "Arkiv/Lagre:<Primary>s" \
             "Arkiv/Lagre som nytt prosjekt …:<Primary><Shift>s" "Arkiv/Eksporter …:<Primary>e" \
             "Arkiv/Eksporter denne filen …:<Primary><Shift>e" "Arkiv/Tekstverktøy …:<Primary><Shift>r" \
             "Arkiv/Lukk mappen:<Primary><Shift>w" "Arkiv/Lukk vinduet:<Primary>w"; do
      har "$svar" "$t"
    done
    ;;
  kopier)
    # The copy road for text files in the window's engine: the folder "Saker" read, cleaned in
    # "kort" twice, once with a remnant, dry-run, cleaned in "lapp", and reverted; the files
    # are checked here on disk.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    saker="$hjem/Saker"
    mkdir -p "$saker"
    # 15038512363 passes both check digits of a fødselsnummer.
    printf 'Hei Kari Nordmann,\n\nVi viser til saken. Fødselsnummer: 15038512363\nRing 912 34 567 eller skriv til kari.nordmann@eksempel.no.\n\nHilsen\nsaksbehandler\n' > "$saker/brev.txt"
    # No personal data; its name makes the report "rapport fra Nivra.txt".
    printf 'Møtet er flyttet til torsdag.\n' > "$saker/rapport.txt"
    (cd "$saker" && sha256sum -- * > "$hjem/kilder.sha")
    "$web/node_modules/.bin/esbuild" "$web/writer/e2e/sidesjekk.ts" --bundle --format=iife --global-name=sjekk \
      --target=safari16 --log-level=warning --loader:.txt=text --outfile="$hjem/modul.js" || feil "kunne ikke bunte sidesjekken"
    { cat "$skript/felles.js" "$hjem/modul.js"
      printf 'await montert();\nreturn await sjekk.kjørKopisjekk("%s", "912 34 567");\n' "$saker"; } > "$hjem/kopier.js"
    x timeout 90 "$testprog" --test-skript "$hjem/kopier.js" > "$hjem/ut" 2> "$hjem/feil"
    cat "$hjem/feil" >&2
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    har "$svar" '"typer":["email","fnr","person","phone"]'
    # The answer's keys may come back in any order; each part is checked on its own.
    har "$svar" "\"mappe\":\"$hjem/Saker-klar\""
    har "$svar" '"skrevet":["brev.txt","rapport.txt","rapport fra Nivra.txt"]'
    har "$svar" '"rapport":"rapport fra Nivra.txt"'
    har "$svar" '"mangler":0'
    har "$svar" '"nektet":0'
    har "$svar" "\"mappe\":\"$hjem/Saker-klar 2\""
    har "$svar" "\"mappe\":\"$hjem/Saker-klar 3\""
    har "$svar" '"grunn":"E-post står igjen"'
    har "$svar" '"typer":["E-post"]'
    har "$svar" '"ikkeRent":["brev.txt — E-post står igjen (brev.txt (quoted-printable))"]'
    har "$svar" '"restrisiko":"lav"'
    har "$svar" '"advarsel":true'
    har "$svar" '"planlagt":["brev.txt","rapport.txt","rapport fra Nivra.txt"]'
    kopi="$hjem/Saker-klar"
    for v in 'Kari Nordmann' 15038512363 '912 34 567' 'kari.nordmann@eksempel.no'; do
      ! grep -qF -- "$v" "$kopi/brev.txt" || feil "$v står i kopien"
      ! grep -qF -- "$v" "$kopi/rapport fra Nivra.txt" || feil "$v står i rapporten"
    done
    grep -qxF 'Kodeliste fra Nivra' "$kopi/brev.txt" || feil "ingen kodeliste"
    grep -qP '^\[Person 1\]\t\[PERSON_[0-9A-Z]{10}-[0-9A-Z]{26,}\]$' "$kopi/brev.txt" || feil "kodelisten mangler personen"
    [ "$(tail -c 1 "$kopi/brev.txt" | od -An -c | tr -d ' ')" = '\n' ] || feil "kopien slutter ikke med ett linjeskift"
    cmp -s "$saker/rapport.txt" "$kopi/rapport.txt" || feil "filen uten personopplysninger er endret"
    grep -q '^Nivra — eksportrapport$' "$kopi/rapport fra Nivra.txt" || feil "ingen rapport"
    # The copy mark lists the SHA-256 of every file written, in every copy folder.
    for d in "$hjem/Saker-klar" "$hjem/Saker-klar 2" "$hjem/Saker-klar 3"; do
      for f in "$d"/*; do
        h="$(sha256sum -- "$f" | cut -c1-64)"
        grep -qF "\"$(basename "$f")\": \"$h\"" "$d/.nivra" || feil "merket i $d mangler $(basename "$f")"
      done
    done
    # The dry run made no folder: the "lapp" run after it got the next free name.
    har "$svar" "\"lapp\":\"$hjem/Saker-klar 4\""
    [ ! -e "$hjem/Saker-klar 5" ] || feil "prøvekjøringen skrev en mappe"
    # Reverting the first copy folder gives the sources back byte for byte; "lapp" cannot be reverted.
    har "$svar" "\"sti\":\"$hjem/Saker-tilbake\""
    har "$svar" '"ukjente":0'
    cmp -s "$saker/brev.txt" "$hjem/Saker-tilbake/brev.txt" || feil "brev.txt er ikke som originalen etter tilbakeføringen"
    cmp -s "$saker/rapport.txt" "$hjem/Saker-tilbake/rapport.txt" || feil "rapport.txt er ikke som originalen etter tilbakeføringen"
    [ -f "$hjem/Saker-tilbake/Nivra — tilbakeført.txt" ] || feil "ingen rapport fra tilbakeføringen"
    # The refusal shows a label the folder's copies really hold.
    lapp="$(grep -ohE '\[Person [0-9]+\]' "$hjem/Saker-klar 4/brev.txt" | head -1)"
    [ -n "$lapp" ] || feil "lappkopien har ingen merkelapp"
    har "$svar" "\"lappTilbake\":\"Fant ingen koder Nivra kan tilbakeføre i mappen. Velg kopimappen Nivra laget (den som slutter på «-klar»), ikke originalen. En kopi med bare merkelapper («$lapp») eller svart sladd har ikke det som sto der i seg, og kan ikke tilbakeføres.\""
    (cd "$saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kildene er endret"
    [ "$(ls -A "$saker" | wc -l)" -eq 2 ] || feil "noe er skrevet i kildemappen"
    ;;
  utskrift)
    # The print road in the real window: a short letter and a Word document with a table go
    # through the print client to the hidden print window, each label covered by a black box.
    # The letter is one page rectangle and comes back as a one-page PDF; pdftotext reads each
    # PDF back with its text but without a label. The print window's work folder is gone after.
    web="$(cd "$(dirname "$0")/../../web" && pwd)"
    export TMPDIR="$hjem/tmp"
    mkdir -p "$TMPDIR"
    printf 'Til [Person 1]\n\nVi viser til søknaden om barnehageplass.\nSaken gjelder [Fødselsnummer 1].\n\nMed hilsen\nbarnehagekontoret\n' > "$hjem/brev.txt"
    python3 - "$hjem/notat.docx" <<'PY'
import sys, zipfile
w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def p(t): return f'<w:p><w:r><w:t xml:space="preserve">{t}</w:t></w:r></w:p>'
def c(t): return f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p(t)}</w:tc>'
tabell = ('<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
          f'<w:tr>{c("Deltaker")}{c("Rolle")}</w:tr><w:tr>{c("[Person 2]")}{c("Referent")}</w:tr></w:tbl>')
dok = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {w}><w:body>'
       f'{p("Referat fra styremøtet")}{p("Møtet ble ledet av [Person 2].")}{tabell}{p("Neste møte er i mars.")}'
       '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr></w:body></w:document>')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    z.writestr('word/document.xml', dok)
PY
    "$web/node_modules/.bin/esbuild" "$web/utskrift/utskriftsjekk.ts" --bundle --format=iife --global-name=sjekk \
      --target=safari16 --log-level=warning --outfile="$hjem/modul.js" || feil "kunne ikke bunte utskriftssjekken"
    { cat "$skript/felles.js" "$hjem/modul.js"
      printf 'await montert();\nreturn await sjekk.kjørUtskriftsjekk([\n'
      printf '  { navn: "brev.txt", ext: "txt", b64: "%s", lapper: ["[Person 1]", "[Fødselsnummer 1]"] },\n' "$(base64 -w0 "$hjem/brev.txt")"
      printf '  { navn: "notat.docx", ext: "docx", b64: "%s", lapper: ["[Person 2]"] },\n' "$(base64 -w0 "$hjem/notat.docx")"
      printf ']);\n'; } > "$hjem/utskrift.js"
    x timeout 240 "$testprog" --test-skript "$hjem/utskrift.js" > "$hjem/ut" 2> "$hjem/feil"
    cat "$hjem/feil" >&2
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    [ -n "$svar" ] || { cat "$hjem/ut"; feil "ingen svar fra siden"; }
    printf '%s' "$svar" > "$hjem/svar.json"
    python3 - "$hjem" <<'PY' || feil "utskriften ga ingen PDF"
import base64, json, sys
ut = json.load(open(f"{sys.argv[1]}/svar.json"))
for d in ut:
    if 'b64' not in d:
        sys.exit(f"{d['navn']}: {d.get('feil')}")
    open(f"{sys.argv[1]}/{d['navn']}.pdf", 'wb').write(base64.b64decode(d['b64']))
    print(f"{d['navn']}: {d['ms']} ms")
PY
    mkdir -p "$artefakter" && cp "$hjem/brev.txt.pdf" "$hjem/notat.docx.pdf" "$artefakter/"
    # Each is one A4 page (595 × 842 points): the letter's rectangle and the Word page.
    for f in brev.txt notat.docx; do
      sider="$(pdfinfo "$hjem/$f.pdf" | awk '/^Pages:/ {print $2}')"
      [ "$sider" = 1 ] || feil "$f ga $sider sider, ikke én"
      pdfinfo "$hjem/$f.pdf" | awk '/^Page size:/ { exit !($3 > 594 && $3 < 597 && $5 > 840 && $5 < 843) }' ||
        feil "$f: ikke A4 ($(pdfinfo "$hjem/$f.pdf" | grep '^Page size:'))"
    done
    brev="$(pdftotext -layout "$hjem/brev.txt.pdf" -)"
    notat="$(pdftotext -layout "$hjem/notat.docx.pdf" -)"
    har "$brev" "barnehageplass"
    har "$brev" "barnehagekontoret"
    har "$notat" "Referat fra styremøtet"
    har "$notat" "Referent"
    for l in '[Person 1]' '[Fødselsnummer 1]' 'Person 1' 'Fødselsnummer'; do
      ! grep -qF -- "$l" <<< "$brev" || feil "«$l» står i brevets PDF"
    done
    ! grep -qF 'Person 2' <<< "$notat" || feil "«Person 2» står i notatets PDF"
    [ -z "$(ls -A "$TMPDIR")" ] || feil "utskriftsvinduet etterlot: $(ls -A "$TMPDIR")"
    ;;
  forste)
    # The first start as a person sees it, on a display of its own at the window's default
    # size: the whole display 0.5 s, 1 s and 2 s after the program started (the brand on a
    # dark cover, or the intro, in each), then the menu from F10, each submenu, About and the
    # terms step, pictured by the page script. The pictures stay in build/artefakter.
    command -v import >/dev/null || feil "import (imagemagick) mangler"
    command -v xwininfo >/dev/null || feil "xwininfo (x11-utils) mangler"
    art="${NIVRA_ARTEFAKTER:-$artefakter}"
    mkdir -p "$art"
    lag forste "$hjem/forste.js" BILDE "$art/forste"
    # The times count from the moment the window is on the display (xwininfo), which a busy
    # machine may delay by seconds after the start; that delay is printed.
    med_skjerm 1440x875 bash -c '
      t0=$(date +%s%N)
      timeout 120 "$1" --test-skript "$2" > "$3/ut" 2> "$3/feil" < /dev/null &
      p=$!
      # At most 30 s by the clock, however slow each look is on a busy machine.
      while [ $(( ($(date +%s%N) - t0) / 1000000000 )) -lt 30 ]; do
        xwininfo -name Nivra 2>/dev/null | grep -q "IsViewable" && break
        sleep 0.01
      done
      t1=$(date +%s%N)
      echo "vinduet kom etter $(( (t1 - t0) / 1000000 )) ms" > "$3/tider"
      xwininfo -name Nivra | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} /Width/ {b=\$2} /Height/ {h=\$2} END {print b \"x\" h \"+\" x \"+\" y}" > "$3/ramme"
      for s in 500 1000 2000; do
        while [ $(( ($(date +%s%N) - t1) / 1000000 )) -lt $s ]; do sleep 0.01; done
        import -window root -crop "$(cat "$3/ramme")" +repage "$4/forste-${s}ms.png"
      done
      wait $p' _ "$testprog" "$hjem/forste.js" "$hjem" "$art"
    cat "$hjem/feil" >&2
    cat "$hjem/tider"
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    [ -n "$svar" ] || { cat "$hjem/ut"; feil "ingen svar fra siden"; }
    # Each early picture of the window shows the cover, the intro or the interface, never
    # the bare grey of an empty window (GTK's own background).
    for s in 500 1000 2000; do
      f="$art/forste-${s}ms.png"
      [ -s "$f" ] || feil "ingen bilde etter $s ms"
      graa="$(convert "$f" -fuzz 3% -fill black -opaque '#f6f5f4' -fill white +opaque black -format '%[fx:1-mean]' info:)"
      mork="$(convert "$f" -fuzz 6% -fill black -opaque '#0d1824' -fill white +opaque black -format '%[fx:1-mean]' info:)"
      echo "etter $s ms: grått $graa, nattblått $mork"
      awk -v g="$graa" 'BEGIN { exit !(g < 0.3) }' || feil "etter $s ms: et tomt grått vindu ($f)"
    done
    # (The page's objects may come back with their keys in any order: each part on its own.)
    for k in '"intro":true' '"vent":true' '"bilde":true' '"dekket":"\"Nivra\""'; do har "$svar" "$k"; done
    har "$svar" '"deksel":false'
    har "$svar" '"dialoger":[null,null]'
    har "$svar" '"vilkårTrykk":"slipp"'
    har "$svar" '"f10":[false,true]'
    har "$svar" '"titler":["Nivra","Arkiv","Rediger","Vis","Vindu","Hjelp"]'
    har "$svar" '"tomme":[]'
    for t in "Arkiv/Lukk vinduet" "Rediger/Angre" "Rediger/Merk alt" "Vis/Fullskjerm" "Vindu/Minimer" "Vindu/Maksimer" \
             "Vindu/Lukk vinduet" "Hjelp/Om Nivra" "Arkiv/Åpne mappe …"; do
      har "$svar" "\"$t\""
    done
    for e in File Edit View Window Help About Close Minimize Zoom "Full Screen" Undo Redo Paste "Select All"; do
      ! grep -qF "/$e" <<< "$(sed 's/.*"etiketter":\[\([^]]*\)\].*/\1/' <<< "$svar")" || feil "engelsk i menyen: $e"
    done
    har "$svar" '"bilder":["Nivra","Arkiv","Rediger","Vis","Vindu","Hjelp"]'
    for k in '"ikon":true' '"knapper":["_Lukk"]' '"tittel":"Om Nivra"' '"versjon":"Versjon 0.1.0"' \
             '"av":true' '"blek":true' '"hint":"Rull gjennom hele teksten for å fortsette."' '"layout":[]'; do
      har "$svar" "$k"
    done
    for b in meny-nivra meny-arkiv meny-rediger meny-vis meny-vindu meny-hjelp om vilkar; do
      [ -s "$art/forste-$b.png" ] || feil "mangler forste-$b.png"
    done
    # (The test hook opens the menu without a key or click, which GTK remarks on.)
    ! grep -v "no trigger event for menu popup" "$hjem/feil" | grep -q "Gtk-WARNING\|Gtk-CRITICAL" || feil "GTK skrev advarsler"
    ;;
  eldre)
    # The older interface, chosen by its setting: a folder through preparation, scan, review
    # and «Rett» to "<folder>-klar", whose copies must hold none of the planted values.
    mappe="$hjem/Saker 2026"
    mkdir -p "$mappe/vedlegg"
    printf 'Hei Kari Nordmann,\n\nKari Nordmann ringte om saken. Ola Hansen var med.\nFødselsnummer: 15038512363\nKari Nordmann skriver til kari.nordmann@eksempel.no.\n' > "$mappe/brev.txt"
    printf 'Møtet med Ola Hansen er flyttet.\n' > "$mappe/vedlegg/referat.txt"
    printf -- '---\ntittel: Notat om Kari Nordmann\n---\n\nKari Nordmann og Ola Hansen.\n' > "$mappe/notat.md"
    cp -a "$mappe" "$hjem/som-da"
    mkdir -p "$artefakter"
    flagg="$(kjor eldre-flagg)" || exit 1
    har "$flagg" '"satt":"1"'
    lag eldre "$hjem/eldre.js" MAPPE "$mappe" BILDE "$artefakter/eldre"
    x timeout 150 "$testprog" --test-skript "$hjem/eldre.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    rc=$?
    cat "$hjem/feil" >&2
    [ "$rc" -eq 0 ] || { cat "$hjem/ut"; feil "eldre: programmet endte med $rc"; }
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    har "$svar" '"rot":true'
    har "$svar" '"vilkår":"Før du begynner"'
    har "$svar" '"start":true'
    har "$svar" '"sjekk":"Har du en kopi av mappen?"'
    har "$svar" '"knapp":"Rens 3 filer"'
    har "$svar" '"filer":["brev.txt"]'
    har "$svar" '"skann":true'
    har "$svar" '«Rett» kan ikke bytte alle unntatt ett nummer, så ingenting er gjort.'
    har "$svar" 'Skal [PERSON_1] ikke byttes ut, åpne «Treff» og sett funnet til «Beholdes».'
    har "$svar" 'Lest av programmet: alle [PERSON_1] → [PERSON_2], alle [PERSON_2] → [PERSON_1] i brev.txt — trykk «Oppdater kopiene».'
    har "$svar" 'Lest av programmet: 3. [PERSON_1] → [BY] i brev.txt — trykk «Oppdater kopiene».'
    har "$svar" '"rettelser":"3 rettelser — oppdater kopiene"'
    har "$svar" '"ferdig":["3 filer. Originalene er urørt."'
    har "$svar" 'Behold originalene. De rensede kopiene mangler opplysninger med vilje.'
    # The first write and the one after «Rett»: both folders beside the source, and the
    # originals as they were.
    for k in "$mappe-klar" "$mappe-klar 2"; do
      [ -f "$k/brev.txt" ] && [ -f "$k/vedlegg/referat.txt" ] && [ -f "$k/notat.md" ] || feil "kopiene mangler i $k: $(ls -R "$k" 2>&1)"
      ls "$k" | grep -q '^rapport' || feil "ingen rapport i $k"
      for v in 'Kari' 'Nordmann' 'Ola Hansen' '15038512363' 'kari.nordmann'; do
        ! grep -rqF -- "$v" "$k" || feil "«$v» står igjen i $k: $(grep -rlF -- "$v" "$k")"
      done
    done
    diff -r "$mappe" "$hjem/som-da" > /dev/null || feil "originalene ble endret"
    # In the second copy the third place of the first person is a place, then the persons changed places.
    echo "--- brev.txt etter «Rett»:"; cat "$mappe-klar 2/brev.txt"
    grep -qF '[BY]' "$mappe-klar 2/brev.txt" || feil "rettelsen til [BY] mangler"
    grep -qF 'Hei [PERSON_2],' "$mappe-klar 2/brev.txt" || feil "byttet mellom personene mangler"
    for b in vilkar start kopisjekk forbered gjennomgang rett ferdig; do
      [ -s "$artefakter/eldre-$b.png" ] || feil "mangler eldre-$b.png"
    done
    ;;
  eldre-modell)
    # «Rett» of the older interface against the stand-in model server, placed where an
    # installed program looks for llama-server; its answers are chosen by the prompt.
    [ -x "${NIVRA_MOTORPROVE:-}" ] || feil "NIVRA_MOTORPROVE peker ikke på nivra-motorprove"
    mappe="$hjem/Saker"
    mkdir -p "$mappe" "$hjem/prefiks/bin" "$hjem/prefiks/share/nivra/engine/models"
    printf 'Hei Kari Nordmann,\n\nKari Nordmann ringte om saken. Ola Hansen var med.\nHun kalles Lille Tuppen.\n' > "$mappe/brev.txt"
    printf 'Møtet med Ola Hansen er flyttet.\n' > "$mappe/referat.txt"
    cp "$testprog" "$hjem/prefiks/bin/nivra-e2e"
    cp "$NIVRA_MOTORPROVE" "$hjem/prefiks/share/nivra/engine/llama-server"
    modell="$hjem/prefiks/share/nivra/engine/models/liten.gguf"
    cat > "$modell" <<'JSON'
{"svar": "{\"handlinger\":[]}", "svarFor": [
  {"har": ["Du retter merkelapper", "bytter plass"], "svar": "{\"handlinger\":[{\"merke\":\"PERSON_1\",\"nr\":0,\"til\":\"PERSON_2\"}]}"},
  {"har": ["Du retter merkelapper", "forbyttet"], "svar": "Svaret: {\"handlinger\":[{\"merke\":\"PERSON_1\",\"nr\":0,\"til\":\"PERSON_2\"},{\"merke\":\"PERSON_2\",\"nr\":0,\"til\":\"PERSON_1\"},{\"merke\":\"PERSON_3\",\"nr\":0,\"til\":\"BY\"}]}"},
  {"har": ["Du peker på delstrenger", "Lille Tuppen"], "svar": "{\"funn\":[{\"type\":\"person\",\"text\":\"Lille Tuppen\"}]}"}
]}
JSON
    mkdir -p "$artefakter"
    flagg="$(kjor eldre-flagg)" || exit 1
    har "$flagg" '"satt":"1"'
    lag eldre-modell "$hjem/eldre-modell.js" MAPPE "$mappe" BILDE "$artefakter/eldre-modell"
    x dbus-run-session -- timeout 150 "$hjem/prefiks/bin/nivra-e2e" --test-skript "$hjem/eldre-modell.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    rc=$?
    cat "$hjem/feil" >&2
    [ "$rc" -eq 0 ] || { cat "$hjem/ut"; feil "eldre-modell: programmet endte med $rc"; }
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    har "$svar" '"rot":true'
    # A scan never starts the server.
    har "$svar" '"innhold":["brev.txt…Ola Hansen var med. Hun kalles Lille Tuppen."]'
    har "$svar" '"skannMotor":[]'
    har "$svar" 'Modellen: alle [PERSON_1] → [PERSON_2] — men byttet må gå begge veier, så ingen av byttene er gjort.'
    har "$svar" 'Modellen: alle [PERSON_1] → [PERSON_2] Modellen: alle [PERSON_2] → [PERSON_1] Modellen: alle [PERSON_3] → [BY] — stemmer ikke med filene eller beskjeden, så det ble ikke gjort. Gjelder brev.txt. Trykk «Oppdater kopiene».'
    har "$svar" 'Fant 1 nye treff i teksten. Leste bare den åpne filen — skriv «i alle filene» for hele mappen.'
    har "$svar" '"rettelser":"2 rettelser — oppdater kopiene"'
    har "$svar" '"etter":"av"'
    grep -qF 'Du peker på delstrenger' "$modell.sporsmal" || feil "modellen fikk ikke spørsmålet om mer å fjerne: $(cat "$modell.sporsmal")"
    k="$mappe-klar 2"
    echo "--- brev.txt etter «Rett»:"; cat "$k/brev.txt"
    for v in 'Kari' 'Nordmann' 'Ola Hansen' 'Tuppen'; do
      ! grep -rqF -- "$v" "$k" || feil "«$v» står igjen i $k"
    done
    grep -qF 'Hei [PERSON_2],' "$k/brev.txt" || feil "byttet mellom personene mangler"
    # The server was stopped after each «Rett»; none is left once the program is gone.
    ! pgrep -f "$hjem/prefiks/share/nivra/engine/llama-server" > /dev/null || feil "serveren lever etter programmet"
    for b in innhold rett; do
      [ -s "$artefakter/eldre-modell-$b.png" ] || feil "mangler eldre-modell-$b.png"
    done
    ;;
  eldre-modell-ekte)
    # «Rett» against the real llama-server with the tiny model of the model tests, whose
    # answers are whole but empty of meaning: every step of the server's side runs, and
    # what the model answers is checked and refused or found empty, never applied blindly.
    srv="${NIVRA_LLAMA_SERVER_MAPPE:-}"
    [ -x "$srv/bin/llama-server" ] || { echo "HOPPER OVER: ingen llama-server i «$srv»"; exit 77; }
    mappe="$hjem/Saker" motor="$hjem/prefiks/share/nivra/engine"
    mkdir -p "$mappe" "$hjem/prefiks/bin" "$motor/models" "$artefakter"
    printf 'Hei Kari Nordmann,\n\nKari Nordmann ringte om saken. Ola Hansen var med.\nHun kalles Lille Tuppen.\n' > "$mappe/brev.txt"
    printf 'Møtet med Ola Hansen er flyttet.\n' > "$mappe/referat.txt"
    cp "$testprog" "$hjem/prefiks/bin/nivra-e2e"
    # Two threads, as in e2e_modeller_ekte: the server ignores the CPU affinity.
    printf '#!/bin/sh\nexec "%s" "$@" --threads 2\n' "$srv/bin/llama-server" > "$motor/llama-server"
    chmod 755 "$motor/llama-server"
    py=python3; "$py" -c 'import numpy' 2> /dev/null || py=/usr/bin/python3
    "$py" "$(dirname "$0")/../../app/models/testdata/lag_gguf.py" "$srv/gguf-py" "$motor/models/liten.gguf" || feil "modellen ble ikke skrevet"
    flagg="$(kjor eldre-flagg)" || exit 1
    har "$flagg" '"satt":"1"'
    lag eldre-modell "$hjem/eldre-modell.js" MAPPE "$mappe" BILDE "$artefakter/eldre-modell-ekte"
    x dbus-run-session -- timeout 150 "$hjem/prefiks/bin/nivra-e2e" --test-skript "$hjem/eldre-modell.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
    rc=$?
    [ "$rc" -eq 0 ] || { cat "$hjem/feil" "$hjem/ut"; feil "eldre-modell-ekte: programmet endte med $rc"; }
    svar="$(sed -n 's/^TESTSVAR //p' "$hjem/ut")"
    echo "$svar"
    har "$svar" '"skannMotor":[]'
    har "$svar" '"motor":["starter","starter","klar","starter","starter","klar","starter","starter","klar"]'
    har "$svar" '"etter":"av"'
    # The model's empty actions and findings are dropped: nothing is swapped or added.
    [ "$(grep -oF 'Ingen merkelapp å bytte, og ingen nye treff.' <<< "$svar" | wc -l)" = 3 ] || feil "«Rett» svarte ikke som ventet: $svar"
    k="$mappe-klar 2"
    for v in 'Kari' 'Nordmann' 'Ola Hansen'; do
      ! grep -rqF -- "$v" "$k" || feil "«$v» står igjen i $k"
    done
    # The script in the engine folder execs the server: its command line names the socket.
    ! pgrep -f "$hjem/run/no.nivra.app/nivra-" > /dev/null || feil "serveren lever etter programmet"
    [ -s "$artefakter/eldre-modell-ekte-rett.png" ] || feil "mangler eldre-modell-ekte-rett.png"
    ;;
  eksport)
    # The File menu's export entries and the desk's discreet-mode key in the window: the copies
    # dialog opens on the right files, discreet mode blurs the values and is stored.
    bordtilfelle eksport lag-bordmappe.mjs
    # The page's objects lose their key order on the way out: nested answers are read as JSON.
    python3 -c 'import json, sys
s = json.loads(sys.argv[1])
assert s["ctrlE"] == {"omfang": "alle", "knapp": "Lag 6 kopier"}, s["ctrlE"]
assert s["ctrlShiftE"] == {"omfang": "denne", "sum": "4 opplysninger på 4 steder. Kryss bort det som skal stå. Gjelder bare denne filen."}, s["ctrlShiftE"]
assert s["utvalgKnapp"] == {"omfang": "valgte", "sum": "5 opplysninger på 5 steder. Kryss bort det som skal stå. Gjelder bare de valgte filene."}, s["utvalgKnapp"]
' "$svar" || feil "eksportdialogen: $svar"
    har "$svar" '"meny":"alle"'
    har "$svar" '"lukket":null'
    har "$svar" '"ctrlEValgt":"valgte"'
    har "$svar" '"ctrlShiftEValgt":"valgte"'
    har "$svar" '"menyetikett":"Eksporter de 2 valgte filene …"'
    har "$svar" '"toast":"Diskretmodus: det som er merket, er sladdet. Hold musen over for å se det."'
    har "$svar" '"toastÅpen":true'
    har "$svar" '"toast":"Diskretmodus er av."'
    har "$svar" '"lagret":"0"'
    python3 -c 'import json, sys
s = json.loads(sys.argv[1])
d, f, a = s["diskret"], s["førDiskret"], s["avDiskret"]
assert d["klasse"] and not f["klasse"] and not a["klasse"], (f, d, a)
assert "blur" in (d["historie"] or "") and "blur" in (d["register"] or ""), d
assert "blur" not in (d["toastFilter"] or ""), d
assert "blur" not in (f["historie"] or "none") and "blur" not in (a["historie"] or "none"), (f, a)
assert d["merke"] == "rgba(0, 0, 0, 0)", d
' "$svar" || feil "diskretmodus: $svar"
    (cd "$hjem/Saker" && sha256sum -c --quiet "$hjem/kilder.sha") || feil "kildene ble endret"
    for b in ctrl-e ctrl-shift-e valgte diskret; do [ -s "$art/eksport-$b.png" ] || feil "mangler bildet eksport-$b.png"; done
    ;;
  *) feil "ukjent tilfelle $tilfelle" ;;
esac
echo "ok: $tilfelle"
