#!/usr/bin/env bash
# An organisation's key across machines, through the real programs: each machine is a
# private home with its own D-Bus session and keyring. The last part shows the screens in
# the window and pictures them.
#   A creates the organisation and a key package; B takes the package into use with its
#   code; C gets the IT department's package at start-up; D is enrolled by request and
#   answer. The same text cleaned on A, B and C gives the same codes, and B reverts A's
#   copy byte for byte.
#   virksomhet_e2e.sh <nivra> <nivra-e2e> <nivra with the test policy folder> <test policy folder>
set -uo pipefail
abs() { case "$1" in /*) printf %s "$1" ;; *) printf %s "$PWD/$1" ;; esac; }
nivra="$(abs "$1")" testprog="$(abs "$2")" regelprog="$(abs "$3")" regelmappe="$(abs "$4")"
skript="$(cd "$(dirname "$0")/../../tests/e2e/skript" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

rot="$(mktemp -d "${TMPDIR:-/tmp}/nivra-virksomhet.XXXXXX")"
rydd() {
  rm -rf "$rot"
  rm -f "$regelmappe/retningslinjer.json" "$regelmappe/nokkel.nivrapakke"
}
trap rydd EXIT
umask 022
feil() { echo "FEIL: $*" >&2; exit 1; }
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }
harIkke() { ! grep -qF -- "$2" <<< "$1" || feil "ventet ikke $2 i: $1"; }

# i <home> <program> <args...>: runs in that home's session; stdout in $ut, stderr in $feilut.
i() {
  local h="$rot/$1"; shift
  mkdir -p "$h/data" "$h/config" "$h/cache" "$h/run"
  chmod 700 "$h/run"
  (
    cd "$h" || exit 1
    export HOME="$h" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" XDG_CACHE_HOME="$h/cache" \
           XDG_RUNTIME_DIR="$h/run" NO_AT_BRIDGE=1
    unset NIVRA_VIS_VINDU
    timeout 150 dbus-run-session -- bash -c '
      eval "$(printf nivra-test | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
      eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
      exec "$@"' _ "$@" > "$h/ut" 2> "$h/feilut" < /dev/null
  )
  rc=$?
  ut="$(cat "$rot/${h##*/}/ut")" feilut="$(grep -v "Failed to set fd limit" "$rot/${h##*/}/feilut")"
}
kode() { [ "$rc" -eq "$1" ] || { echo "$ut"; echo "$feilut" >&2; feil "ventet kode $1, fikk $rc"; }; }
# skript <home> <name> [prelude]: a test script in the page of that home's window.
art="${NIVRA_ARTEFAKTER:-$(cd "$(dirname "$nivra")/../.." && pwd)/artefakter}"
mkdir -p "$art"
skript() {
  local hjem="$1" navn="$2" forspill="${3:-}"
  shift 3 2>/dev/null || shift $#
  { echo "$forspill"; cat "$skript/felles.js" "$here/testskript/$navn.js"; } | sed -e "s#@BILDE@#$art/virksomhet#g" > "$rot/$navn.js"
  i "$hjem" "$testprog" --test-skript "$rot/$navn.js" "$@"
  kode 0
  svar="$(sed -n 's/^TESTSVAR //p' <<< "$ut")"
  [ -n "$svar" ] || { echo "$ut"; echo "$feilut" >&2; feil "$navn svarte ikke"; }
  echo "$navn: $svar"
}
# felt <json> <path>: a text as it is, anything else as JSON with its keys sorted.
felt() {
  node -e '
    const sorter = (v) => Array.isArray(v) ? v.map(sorter) : v && typeof v === "object"
      ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, sorter(v[k])])) : v;
    let v = JSON.parse(process.argv[1]);
    for (const k of process.argv[2].split(".")) v = v?.[k];
    console.log(typeof v === "string" ? v : JSON.stringify(sorter(v)));' "$1" "$2"
}
# er <path> <value>: that part of the last answer.
er() { local v; v="$(felt "$svar" "$1")"; [ "$v" = "$2" ] || feil "$1 er $v, ventet $2"; }
saker() {
  mkdir -p "$rot/$1/Saker"
  printf 'Brev til Kari Nordmann\n\nKari Nordmann ringte i går om saken. Ola Hansen var med.\n' > "$rot/$1/Saker/brev.txt"
}
rens() {
  saker "$1"
  i "$1" "${2:-$nivra}" rens Saker --godta-vilkar --kodeform kort
  kode 0
  harIkke "$(cat "$rot/$1/Saker-klar/brev.txt")" "Kari Nordmann"
}

# A: the organisation and a package; the custodian passphrase guards the package.
skript A lag "window.__hjem = '$rot/A';"
id_a="$(felt "$svar" id.ok)"
[ "${#id_a}" -eq 9 ] || feil "ingen nøkkel-ID på A"
er opprettet.ok '{"eksport":true,"pakke":null,"rolle":"ansvarlig","samarbeid":[],"venter":false,"virksomhet":"Øst kommune"}'
er feilPass.feil 'Feil passordfrase.'
pakke="$(felt "$svar" laget.ok.pakke)" pkode="$(felt "$svar" laget.ok.kode)"
[[ "$pakke" == NIVRA-NØKKELPAKKE-1.* ]] || feil "ingen pakke: $pakke"
[[ "$pkode" =~ ^[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}$ ]] || feil "koden: $pkode"
[ -n "$(felt "$svar" ikkeValgt.feil)" ] || feil "en sti dialogen ikke valgte ble skrevet"
er lagret.ok null
er igjen.feil 'Filen finnes allerede. Velg et annet navn — Nivra skriver ikke over filer.'
er store.feil 'Fila må slutte på .nivrapakke.'
er relativ.feil 'Fila må slutte på .nivrapakke.'
[ "$(cat "$rot/A/nokkel.nivrapakke")" = "$pakke" ] && [ "$(tail -c 1 "$rot/A/nokkel.nivrapakke" | od -An -c | tr -d ' ')" = '\n' ] ||
  feil "fila til IT er ikke pakken og ett linjeskift"
# Neither the passphrase nor the code is logged or stored in the clear.
harIkke "$feilut" "lang nok frase"
harIkke "$feilut" "$pkode"
grep -rqaF -e "$pkode" -e "${pkode//-/}" -e "lang nok frase" "$rot/A/data" "$rot/A/config" "$rot/A/cache" &&
  feil "koden eller passordfrasen står på disk hos A"

# B: a personal key first, then the package by link, a wrong code, and the right one.
lenke="nivra://aktiver?nokkel=$(node -e 'console.log(encodeURIComponent(process.argv[1]))' "$pakke")"
skript B ta "window.__lenke = $(node -e 'console.log(JSON.stringify(process.argv[1]))' "$lenke"); window.__kode = '$pkode';"
er hode.ok "{\"nokkelId\":\"$id_a\",\"virksomhet\":\"Øst kommune\"}"
er feilKode.feil 'Koden stemmer ikke.'
er urort.ok "$(felt "$svar" for.ok)"
er tatt.ok '{"eksport":false,"pakke":null,"rolle":"medlem","samarbeid":[],"venter":false,"virksomhet":"Øst kommune"}'
er etter.ok "$id_a"
er ut.feil 'Bare den nøkkelansvarlige kan dele nøkkelen.'

# The same text cleaned on A and on B: the same codes; B reverts A's copy.
rens A
rens B
cmp "$rot/A/Saker-klar/brev.txt" "$rot/B/Saker-klar/brev.txt" || {
  diff "$rot/A/Saker-klar/brev.txt" "$rot/B/Saker-klar/brev.txt"; feil "A og B gir ulike koder"; }
cp -r "$rot/A/Saker-klar" "$rot/B/Fra-A-klar"
i B "$nivra" tilbake Fra-A-klar
kode 0
cmp "$rot/A/Saker/brev.txt" "$rot/B/Fra-A-tilbake/brev.txt" || feil "B gjorde ikke A-kopien om byte for byte"

# C: IT's package beside the policy, with its code there, is taken into use at the first
# start and never again.
mkdir -p "$regelmappe"
printf '{"versjon": 1, "nokkelkode": "%s"}' "$(tr 'A-Z' 'a-z' <<< "$pkode")" > "$regelmappe/retningslinjer.json"
printf 'Nøkkelen til Øst kommune:\n%s\nHilsen IT\n' "$pakke" > "$regelmappe/nokkel.nivrapakke"
rens C "$regelprog"
[ "$(grep -c "nøkkelpakken fra IT" <<< "$feilut")" -eq 1 ] || feil "ventet én linje om IT-pakken: $feilut"
har "$feilut" "nøkkelpakken fra IT er tatt i bruk"
cmp "$rot/A/Saker-klar/brev.txt" "$rot/C/Saker-klar/brev.txt" || feil "C gir andre koder enn A"
i C "$regelprog" grupper
kode 0
harIkke "$feilut" "nøkkelpakken fra IT"
# A wrong code in the policy is reported at every start and changes nothing.
printf '{"versjon": 1, "nokkelkode": "0000-0000-0000"}' > "$regelmappe/retningslinjer.json"
rens E "$regelprog"
har "$feilut" "nøkkelpakken fra IT ble ikke tatt i bruk: Koden stemmer ikke."
cmp -s "$rot/A/Saker-klar/brev.txt" "$rot/E/Saker-klar/brev.txt" && feil "E fikk virksomhetens koder uten koden"
rm -f "$regelmappe/retningslinjer.json" "$regelmappe/nokkel.nivrapakke"

# D: enrolment. D asks, A answers with the passphrase, D sees the key id and installs the
# answer only with A's id; a changed answer is refused.
skript D be
foresporsel="$(felt "$svar" utsendt.ok.tekst)" kontroll="$(felt "$svar" utsendt.ok.kontrollkode)"
[[ "$kontroll" =~ ^[0-9]{3}\ [0-9]{3}$ ]] || feil "kontrollkoden: $kontroll"
skript A godkjenn "window.__foresporsel = '$foresporsel';"
er lest.ok.kontrollkode "$kontroll"
er feilPass.feil 'Feil passordfrase.'
innmelding="$(felt "$svar" svar.ok)"
[[ "$innmelding" == NIVRA-INNMELDING-* ]] || feil "ingen innmelding: $innmelding"
skript D inn "window.__svar = '$innmelding'; window.__id = '$id_a';"
er tuklet.feil 'Innmeldingen kan ikke åpnes her.'
er vist.ok "{\"nokkelId\":\"$id_a\",\"virksomhet\":\"Øst kommune\"}"
har "$(felt "$svar" feilId.feil)" "Innmeldingen har nøkkel $id_a, ikke den du bekreftet."
er tatt.ok '{"eksport":false,"pakke":null,"rolle":"medlem","samarbeid":[],"venter":false,"virksomhet":"Øst kommune"}'
er etter.ok "$id_a"

# The screens in the window, pictured in build/artefakter (virksomhet-*.png).
skript A vis-ansvarlig "window.__foresporsel = '$foresporsel';"
er rolle 'Øst kommune'
har "$(felt "$svar" lest)" "Kari Nordmann · "
er bilder '["ansvarlig","innmelding","del"]'
[[ "$(felt "$svar" kode)" =~ ^[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}$ ]] || feil "ingen kode i skjermen: $svar"
skript G be
foresporsel_g="$(felt "$svar" utsendt.ok.tekst)"
skript A godkjenn "window.__foresporsel = '$foresporsel_g';"
innmelding_g="$(felt "$svar" svar.ok)"
skript G vis-svar "window.__svar = '$innmelding_g';"
er id "$id_a"
er avslattFor true
er melding 'Du er med i Øst kommune.'
skript F vis-tilbud "window.__kode = '$pkode';" "$lenke"
er tittel 'Nøkkelen til Øst kommune'
er utenValg true
er lukket true
er id.ok "$id_a"
echo "virksomhetens nøkkel på seks maskiner: ok"
