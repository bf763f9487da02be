#!/usr/bin/env bash
# Command-line runs of the real program end to end: the hidden engine window under X, each
# case in a private home with private XDG folders and a keyring of its own.
#   kjoring_e2e.sh <case> <nivra> <nivra with the test policy folder> <test policy folder>
set -uo pipefail
tilfelle="$1"
abs() { case "$1" in /*) printf %s "$1" ;; *) printf %s "$PWD/$1" ;; esac; }
skriptmappe="$(cd "$(dirname "$0")" && pwd)"
nivra="$(abs "$2")" regelprog="$(abs "$3")" regelmappe="$(abs "$4")"
kildetre="$(cd "$(dirname "$0")/../.." && pwd)"

# A D-Bus session and an unlocked keyring of its own, unless this is already the inner run.
if [ -z "${NIVRA_KJORING_INDRE:-}" ]; then
  hjem="$(mktemp -d "${TMPDIR:-/tmp}/nivra-kjoring.XXXXXX")"
  trap 'rm -rf "$hjem"' EXIT
  mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run"
  chmod 700 "$hjem/run"
  export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" \
         XDG_CACHE_HOME="$hjem/cache" XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1 NIVRA_KJORING_INDRE=1
  unset NIVRA_VIS_VINDU
  x() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi; }
  x dbus-run-session -- bash "$0" "$tilfelle" "$nivra" "$regelprog" "$regelmappe" 2> >(grep -v "Failed to set fd limit" >&2)
  exit $?
fi
eval "$(printf 'nivra-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true

cd "$HOME" || exit 1
umask 022
feil() { echo "FEIL: $*" >&2; exit 1; }
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }
harIkke() { ! grep -qF -- "$2" <<< "$1" || feil "ventet ikke $2 i: $1"; }

# kjor <program> <args...>: stdout in $ut, stderr in $feilut, exit code in $rc.
kjor() {
  local prog="$1"; shift
  timeout "${KJOR_FRIST:-150}" "$prog" "$@" > "$HOME/ut" 2> "$HOME/feilut" < "${INN:-/dev/null}"
  rc=$?
  ut="$(cat "$HOME/ut")" feilut="$(cat "$HOME/feilut")"
}
kode() { [ "$rc" -eq "$1" ] || { echo "$ut"; echo "$feilut" >&2; feil "ventet kode $1, fikk $rc"; }; }
# Exactly one answer line on stdout, `format` first and the envelope's four keys last.
ett_svar() {
  [ "$(wc -l < "$HOME/ut")" -eq 1 ] || feil "ventet én svarlinje: $ut"
  node -e '
    const s = JSON.parse(process.argv[1]); const k = Object.keys(s);
    if (k[0] !== "format" || s.format !== 1) throw new Error("format først: " + k);
    if (k.slice(-4).join() !== "kommando,sekunder,motor,nivra") throw new Error("konvolutten sist: " + k);
    if (!/^[0-9a-f]{16}$/.test(s.motor) || s.nivra !== "0.1.0") throw new Error("motor og nivra");' "$ut" || feil "svaret: $ut"
}

# lag_notater MAPPE N: N small notes about two persons, enough that a run is still under way
# while a second run or a signal meets it.
lag_notater() {
  mkdir -p "$1"
  for i in $(seq 1 "$2"); do printf 'Notat %d\n\nKari Nordmann og Ola Hansen møttes %d. mars.\n' "$i" "$i" > "$1/notat-$i.txt"; done
}

lag_saker() {
  mkdir -p Saker
  printf 'Brev til Kari Nordmann\n\nKari Nordmann ringte i går om saken.\n' > Saker/brev.txt
  printf 'Møtereferat\n\nIngen personopplysninger her, bare en dagsorden.\n' > Saker/referat.txt
}

case "$tilfelle" in
  grupper)
    kjor "$nivra" grupper
    kode 0; ett_svar
    har "$ut" '"ok":true,"kode":0,"grupper":[{"id":"navn","navn":"Navn","beskrivelse":"Personnavn","standard":true}'
    har "$ut" '{"id":"kontakt","navn":"Telefon og e-post","standard":true}'
    har "$ut" '"kommando":"grupper"'
    node -e 'const s = JSON.parse(process.argv[1]); const ider = s.grupper.map((g) => g.id).join();
      if (ider !== "navn,fnr,kontakt,helse,setninger,skilt,penger,hemmelig,sted,dato,jobb,alder,org,sak") throw new Error(ider);
      if (s.grupper.some((g) => "alltid" in g)) throw new Error("alltid uten policy");' "$ut" || feil "gruppene: $ut"
    [ -z "$feilut" ] || feil "stderr skulle være tom: $feilut"
    # An answer that cannot reach its result file was not delivered: not exit 0.
    printf 'fil' > ikke-mappe
    kjor "$nivra" grupper --resultat ikke-mappe/svar.json
    kode 1; ett_svar
    har "$feilut" "Nivra: kunne ikke skrive ikke-mappe/svar.json: "
    ;;
  vilkar)
    lag_saker
    kjor "$nivra" rens Saker --kodeform kort
    kode 3; ett_svar
    har "$ut" '"ok":false,"kode":3,"feil":"Vilkårene for Nivra (versjon '
    har "$ut" 'kjør med --godta-vilkar for å godta dem herfra."'
    [ ! -e Saker-klar ] || feil "kopimappe uten godkjente vilkår"
    # --stille: no progress, the answer still comes.
    kjor "$nivra" tekst rens --stille
    kode 3; ett_svar
    [ -z "$feilut" ] || feil "--stille skrev på stderr: $feilut"
    # A result file receives the answer too.
    kjor "$nivra" rens Saker --resultat svar.json
    kode 3
    [ "$(cat svar.json)" = "$ut" ] || feil "resultatfilen: $(cat svar.json)"
    # Not UTF-8 on stdin: a usage error with an answer line.
    printf 'Kari \xff' > latin.txt
    INN=latin.txt kjor "$nivra" tekst rens
    kode 64
    [ "$ut" = '{"feil":"Teksten på stdin er ikke UTF-8.","format":1,"nivra":"0.1.0","kode":64,"kommando":"tekst","ok":false}' ] || feil "svaret: $ut"
    [ "$feilut" = "Nivra: Teksten på stdin er ikke UTF-8." ] || feil "stderr: $feilut"
    ;;
  retningslinjer)
    mkdir -p "$regelmappe"
    rydd() { rm -f "$regelmappe/retningslinjer.json"; }
    trap rydd EXIT
    fil="$regelmappe/retningslinjer.json"
    printf '{"versjon": 1, "virksomhet": "Etaten", "kommandolinje": false}' > "$fil"
    kjor "$regelprog" grupper
    kode 5
    [ "$ut" = '{"feil":"Etaten tillater ikke at Nivra kjøres fra kommandolinjen på denne maskinen.","format":1,"nivra":"0.1.0","kode":5,"kommando":"grupper","ok":false}' ] || feil "svaret: $ut"
    [ "$feilut" = "Nivra: Etaten tillater ikke at Nivra kjøres fra kommandolinjen på denne maskinen." ] || feil "stderr: $feilut"
    printf '{"versjon": 1, "kommandolinje": false}' > "$fil"
    kjor "$regelprog" grupper
    kode 5
    [ "$feilut" = "Nivra: Virksomhetens retningslinjer tillater ikke at Nivra kjøres fra kommandolinjen på denne maskinen." ] || feil "stderr: $feilut"
    printf '{"versjon": 2}' > "$fil"
    kjor "$regelprog" grupper
    kode 5
    har "$ut" '"kode":5,"kommando":"grupper","ok":false}'
    [ "$feilut" = "Nivra: Virksomhetens retningslinjer for Nivra ($fil) kan ikke brukes: «versjon» er 2, men denne Nivra kjenner bare versjon 1." ] || feil "stderr: $feilut"
    # Unknown groups are caught by the engine, with exit code 5 and the engine's text.
    printf '{"versjon": 1, "alltidSkjult": ["navn", "sko"]}' > "$fil"
    kjor "$regelprog" grupper
    kode 5; ett_svar
    har "$ut" '"feil":"Virksomhetens retningslinjer for Nivra kan ikke brukes: «alltidSkjult» har ukjente grupper: sko. Gruppene er: navn, fnr, kontakt, helse, setninger, skilt, penger, hemmelig, sted, dato, jobb, alder, org, sak."'
    # A usable policy: locked groups are always on; the policy's code form refuses another.
    printf '{"versjon": 1, "virksomhet": "Etaten", "alltidSkjult": ["helse"], "standardGrupper": ["navn"], "kodeform": "lapp"}' > "$fil"
    kjor "$regelprog" grupper
    kode 0; ett_svar
    har "$ut" '{"id":"navn","navn":"Navn","beskrivelse":"Personnavn","standard":true}'
    har "$ut" '{"id":"fnr","navn":"Fødselsnummer","beskrivelse":"F-nr, D-nr, pass og andre ID-numre","standard":false}'
    har "$ut" '{"id":"helse","navn":"Sensitiv","beskrivelse":"Helse, fagforening, tro og straff","standard":true,"alltid":true}'
    lag_saker
    kjor "$regelprog" rens Saker --kodeform kort --godta-vilkar
    kode 5; ett_svar
    har "$ut" '"feil":"Etaten: kopiene skrives med kodeformen «lapp», ikke «kort»."'
    # The real program never reads the test folder.
    kjor "$nivra" grupper
    kode 0
    ;;
  tekst)
    printf 'Kari Nordmann ringte.' > inn.txt
    INN=inn.txt kjor "$nivra" tekst rens --ren --godta-vilkar
    kode 0
    renset="$ut"
    harIkke "$renset" "Kari"
    harIkke "$renset" "Nordmann"
    har "$renset" "ringte."
    [ "$(wc -c < "$HOME/ut")" -eq "$(printf '%s' "$renset" | wc -c)" ] || feil "linjeskift lagt til"
    printf '%s' "$renset" > renset.txt
    INN=renset.txt kjor "$nivra" tekst tilbake --ren
    kode 0
    [ "$ut" = "Kari Nordmann ringte." ] || feil "tilbakeført: $ut"
    # JSON answers name what was done.
    INN=inn.txt kjor "$nivra" tekst rens
    kode 0; ett_svar
    har "$ut" '"byttet":1,"typer":{"person":1}'
    ;;
  funn)
    # The planted table of every detection family, cleaned as a user would: recall per family
    # must be 1.00, and none of the look-alikes (amounts, dates, page and case numbers, a
    # firm's address, discount codes) may be touched.
    tabell="$(dirname "$0")/funn-tabell.tsv"
    [ -f "$tabell" ] || feil "mangler $tabell"
    node -e '
      const fs = require("fs"); const løp = []; let familie = "";
      for (const l of fs.readFileSync(process.argv[1], "utf8").split("\n")) {
        if (l.startsWith("@ ")) løp.push({ grupper: l.slice(2).trim(), linjer: [] });
        else if (l.startsWith("# ")) familie = l.slice(2).trim();
        else if (/^(fjern|behold)\t/.test(l)) { const [art, tekst, ...verdier] = l.split("\t"); løp.at(-1).linjer.push({ familie, art, tekst, verdier }); }
      }
      løp.forEach((x, i) => fs.writeFileSync(`løp-${i}.txt`, x.linjer.map((c) => c.tekst).join("\n\n")));
      fs.writeFileSync("løp.json", JSON.stringify(løp));' "$tabell" || feil "tabellen"
    antall="$(node -e 'console.log(require("./løp.json").length)')"
    for i in $(seq 0 $((antall - 1))); do
      grupper="$(node -e 'console.log(require("./løp.json")[process.argv[1]].grupper)' "$i")"
      if [ "$grupper" = standard ]; then
        INN="løp-$i.txt" kjor "$nivra" tekst rens --ren --godta-vilkar
        kode 0
        printf '%s' "$ut" > "renset-$i.txt"
      else
        # A text cleaning always uses the standard groups: other groups are chosen for a
        # folder run, and its copy is what is read.
        mkdir -p "Løp-$i" && cp "løp-$i.txt" "Løp-$i/tekst.txt"
        kjor "$nivra" rens "Løp-$i" --godta-vilkar --uten-prosjekt --grupper "$grupper"
        kode 0
        cp "Løp-$i-klar/tekst.txt" "renset-$i.txt" || feil "ingen kopi for gruppene $grupper"
      fi
    done
    node -e '
      const fs = require("fs"); const løp = require("./løp.json"); const telling = {}; const feil = [];
      løp.forEach((x, i) => {
        // The labels («[Alder 5234567]») go first: their numbers come from the key of this home and can hold a planted value.
        const renset = fs.readFileSync(`renset-${i}.txt`, "utf8").replace(/\[\p{L}[\p{L} .\/-]*? \d{7}[a-z]{0,2}\]/gu, "[]");
        for (const c of x.linjer) {
          const t = (telling[c.familie] ??= { ok: 0, alle: 0 });
          t.alle++;
          const igjen = c.verdier.filter((v) => renset.includes(v));
          const ok = c.art === "fjern" ? igjen.length === 0 : igjen.length === c.verdier.length;
          if (ok) t.ok++; else feil.push(`${c.art}: ${c.tekst} (${c.art === "fjern" ? "igjen: " + igjen.join(", ") : "borte"})`);
        }
      });
      for (const [f, t] of Object.entries(telling)) console.log(`${f}: ${t.ok} av ${t.alle} (${(t.ok / t.alle).toFixed(2)})`);
      if (feil.length) { console.error(feil.join("\n")); process.exit(1); }' || feil "plantede tilfeller"
    ;;
  motorstopp)
    # A page that dies each time it cleans a text (killed here, as the kernel kills a process
    # out of memory) is loaded once more; then the run ends with an error answer instead of
    # loading it for ever.
    yes 'Kari Nordmann ringte 41234567 om saken og ba om svar før fredag.' | head -c 2000000 > inn.txt
    "$nivra" tekst rens --godta-vilkar < inn.txt > "$HOME/ut" 2> "$HOME/feilut" &
    pid=$!
    slutt=$(( $(date +%s) + 150 )) drept=0
    # A web process is killed once the job is under way in it: its page holds the text by then.
    while kill -0 "$pid" 2>/dev/null; do
      [ "$(date +%s)" -lt "$slutt" ] || { kill -9 "$pid"; feil "kjøringen sluttet ikke av seg selv ($drept ganger stoppet)"; }
      for w in $(pgrep -P "$pid" -f WebKitWebProcess); do
        r=$(awk '/VmRSS/{print $2}' "/proc/$w/status" 2>/dev/null)
        if [ -n "$r" ] && [ "$r" -gt 260000 ]; then kill -9 "$w" && drept=$((drept + 1)); fi
      done
      sleep 0.2
    done
    wait "$pid"; rc=$?
    ut="$(cat "$HOME/ut")" feilut="$(cat "$HOME/feilut")"
    kode 1
    [ "$drept" -eq 2 ] || feil "siden ble stoppet $drept ganger, ventet 2"
    har "$ut" '"feil":"Motoren i vinduet stoppet to ganger mens jobben kjørte, og jobben ble avbrutt."'
    har "$ut" '"kommando":"tekst"'
    har "$feilut" "Nivra: Motoren i vinduet stoppet to ganger mens jobben kjørte, og jobben ble avbrutt."
    ;;
  glem)
    lag_saker
    kjor "$nivra" glem Saker
    kode 0; ett_svar
    har "$ut" '"ok":true,"kode":0,"kilde":"'"$HOME"'/Saker","glemt":false,"glemteProsjekter":0'
    # A scan leaves a project behind; forgetting it removes it.
    kjor "$nivra" skann Saker --godta-vilkar
    kode 0; ett_svar
    har "$ut" '"filer":{"totalt":2,"lest":2,"fraBuffer":0,"hoppetOver":0,"feilet":0}'
    har "$feilut" "Nivra: leser 2 filer (med skannebuffer)"
    har "$feilut" "Nivra: lest 2 av 2"
    [ -n "$(ls "$XDG_DATA_HOME/no.nivra.app/prosjekter")" ] || feil "ingen prosjektmappe etter skann"
    kjor "$nivra" glem Saker/
    kode 0; ett_svar
    har "$ut" '"glemt":true,"glemteProsjekter":1'
    [ -z "$(ls "$XDG_DATA_HOME/no.nivra.app/prosjekter")" ] || feil "prosjektet står igjen"
    # A path that names nothing and that nothing is remembered of was mistyped: not done.
    kjor "$nivra" glem /finnes/ikke
    kode 64; ett_svar
    har "$ut" '"feil":"kilden finnes ikke, og Nivra husker ingenting om den: /finnes/ikke"'
    ;;
  opptatt)
    # A scan of a large folder holds its project: a second run on the same source is refused.
    # --frist ends a run that takes too long, and its lock does not stay behind.
    prosjekter="$XDG_DATA_HOME/no.nivra.app/prosjekter"
    laas() { find "$prosjekter" -name .laas 2>/dev/null; }
    for m in Stor:1000 Stor2:10000; do
      mkdir -p "${m%:*}"
      for i in $(seq 1 "${m#*:}"); do printf 'Notat %d\n\nKari Nordmann og Ola Hansen møttes %d. mars.\n' "$i" "$i" > "${m%:*}/notat-$i.txt"; done
    done
    kjor "$nivra" tekst rens --godta-vilkar
    kode 0
    ( timeout 150 "$nivra" skann Stor > forste.ut 2> forste.feil ) &
    forste=$!
    for _ in $(seq 1 300); do [ -n "$(laas)" ] && break; sleep 0.1; done
    [ -n "$(laas)" ] || feil "den første skanningen tok aldri låsen"
    kjor "$nivra" skann Stor
    kode 4; ett_svar
    har "$ut" '"ok":false,"kode":4,"feil":"'
    harIkke "$ut" 'OPPTATT: '
    wait "$forste" || feil "den første skanningen feilet: $(cat forste.feil)"
    [ -z "$(laas)" ] || feil "låsen står igjen etter skanningen"
    # The limit leaves room for a slow engine start on a loaded machine; the lock is looked
    # for as long as the run lives.
    ( timeout 150 "$nivra" skann Stor2 --frist 20 > frist.ut 2> frist.feil; echo $? > frist.kode ) &
    frist=$!
    while kill -0 "$frist" 2>/dev/null; do [ -n "$(laas)" ] && break; sleep 0.1; done
    sett=$([ -n "$(laas)" ] && echo ja)
    wait
    [ "$(cat frist.kode)" = 1 ] || feil "fristen: kode $(cat frist.kode): $(cat frist.ut)"
    [ "$(tail -n 1 frist.feil)" = "Nivra: Fristen på 20 sekunder gikk ut." ] || feil "stderr: $(cat frist.feil)"
    [ "$(cat frist.ut)" = '{"feil":"Fristen på 20 sekunder gikk ut.","format":1,"nivra":"0.1.0","kode":1,"kommando":"skann","ok":false}' ] || feil "svaret: $(cat frist.ut)"
    [ "$sett" = ja ] || feil "skanningen med frist tok aldri låsen"
    [ -z "$(laas)" ] || feil "låsen står igjen etter fristen"
    ;;
  vakt)
    # An inbox cleaned once through, then watched: each entry is cleaned once, a file that
    # is still being written waits until it is whole, and a second watcher is turned away.
    mkdir -p Inn Ut Inn/Mappe
    printf 'Brev til Kari Nordmann.\n' > Inn/brev.txt
    printf 'Ola Hansen ringte.\n' > Inn/Mappe/notat.txt
    printf 'Halvveis.\n' > Inn/kommer.txt.part
    touch -d '-2 hours' Inn/brev.txt Inn/Mappe/notat.txt Inn/Mappe
    printf 'Kari Nordmann igjen.\n' > Inn/fersk.txt
    kjor "$nivra" vakt Inn --ut Ut --en-gang --godta-vilkar --kodeform kort --ro 3600
    kode 0
    [ "$(wc -l < "$HOME/ut")" -eq 3 ] || feil "ventet to linjer og svaret: $ut"
    har "$feilut" "Nivra: går gjennom innboksen"
    siste="$(tail -n 1 "$HOME/ut")"
    har "$siste" '{"format":1,"ok":true,"kode":0,"kilde":"'"$HOME"'/Inn","renset":2,"feilet":0,"ventende":1,"kommando":"vakt"'
    har "$(sed -n 1p "$HOME/ut")" '"kilde":"'"$HOME"'/Inn/Mappe"'
    har "$(sed -n 2p "$HOME/ut")" '"kilde":"'"$HOME"'/Inn/brev.txt"'
    harIkke "$ut" 'kommer.txt'
    # Each entry is a source of its own, with its copy folder in the outbox.
    [ -f Ut/brev-klar/brev.txt ] && [ -f Ut/Mappe-klar/notat.txt ] || feil "kopiene: $(find Ut -type f)"
    harIkke "$(cat Ut/brev-klar/brev.txt Ut/Mappe-klar/notat.txt)" "Kari Nordmann"
    harIkke "$(cat Ut/brev-klar/brev.txt Ut/Mappe-klar/notat.txt)" "Ola Hansen"
    # Once more: what was delivered is remembered, the fresh file still waits.
    kjor "$nivra" vakt Inn --ut Ut --en-gang --ro 3600
    kode 0
    [ "$(wc -l < "$HOME/ut")" -eq 1 ] || feil "ventet bare svaret: $ut"
    har "$ut" '"renset":0,"feilet":0,"ventende":1'
    # Watching: a file still growing is left until it has stopped; each entry once.
    ( "$nivra" vakt Inn --ut Ut --ro 5 --intervall 1 --frist 150 > vakt.ut 2> vakt.feil ) &
    vakter=$!
    for _ in $(seq 1 600); do grep -q "følger med på innboksen" vakt.feil 2>/dev/null && break; sleep 0.1; done
    har "$(cat vakt.feil)" "Nivra: følger med på innboksen (Ctrl-C for å stoppe)"
    kjor "$nivra" vakt Inn --ut Ut --en-gang
    kode 4; ett_svar
    har "$ut" '"ok":false,"kode":4,"feil":"'
    harIkke "$ut" 'OPPTATT: '
    printf 'Start hos Kari Nordmann.\n' > Inn/vokser.txt
    for i in $(seq 1 16); do sleep 0.4; printf 'Linje %d.\n' "$i" >> Inn/vokser.txt; done
    printf 'SLUTT\n' >> Inn/vokser.txt
    printf 'Sent brev til Ola Hansen.\n' > Inn/sent.txt
    for _ in $(seq 1 600); do
      [ "$(grep -c '"kilde":"'"$HOME"'/Inn/vokser.txt"' vakt.ut)" -ge 1 ] && [ "$(grep -c '/Inn/sent.txt"' vakt.ut)" -ge 1 ] && break
      kill -0 "$vakter" 2>/dev/null || break
      sleep 0.2
    done
    sleep 3
    kill "$vakter" 2>/dev/null; wait "$vakter" 2>/dev/null
    for n in vokser.txt sent.txt fersk.txt; do
      [ "$(grep -c '"kilde":"'"$HOME"'/Inn/'"$n"'"' vakt.ut)" -eq 1 ] || feil "$n skulle renses én gang: $(cat vakt.ut) $(cat vakt.feil)"
    done
    harIkke "$(cat vakt.ut)" '/Inn/brev.txt"'
    vokser="$(grep -rl 'SLUTT' Ut)" || feil "kopien av vokser.txt er ikke hel: $(find Ut -type f)"
    [ "$(wc -l <<< "$vokser")" -eq 1 ] || feil "vokser.txt ble kopiert mer enn én gang: $vokser"
    har "$(cat "$vokser")" "Linje 16."
    harIkke "$(cat "$vokser")" "Kari Nordmann"
    ;;
  finder)
    # The file-manager scripts and text launchers appear at a window start, call this
    # program, write the copies beside what was chosen and tell it in notices.
    skript="$XDG_DATA_HOME/nautilus/scripts"
    startere="$XDG_DATA_HOME/applications"
    /usr/bin/python3 "$skriptmappe/varselstubb.py" "$HOME/varsler.jsonl" "$HOME/stubb.klar" &
    stubb=$!
    for _ in $(seq 1 100); do [ -f "$HOME/stubb.klar" ] && break; sleep 0.1; done
    [ -f "$HOME/stubb.klar" ] || feil "varselstubben startet ikke"
    mkdir -p "$regelmappe"
    rydd() { rm -f "$regelmappe/retningslinjer.json"; kill "$stubb" 2>/dev/null; }
    trap rydd EXIT
    rm -f "$regelmappe/retningslinjer.json"
    vindu() {  # vindu <program> <test>: a window start, ended once the test holds
      "$1" > vindu.ut 2>&1 &
      local pid=$! ok=
      for _ in $(seq 1 600); do if eval "$2"; then ok=1; break; fi; sleep 0.1; done
      kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      [ -n "$ok" ] || feil "etter vindusstart: $2 ($(cat vindu.ut))"
    }
    alle='[ -x "$skript/Rens med Nivra" ] && [ -x "$skript/Tilbakefør med Nivra" ] && [ -f "$startere/no.nivra.app.rens-tekst.desktop" ] && [ -f "$startere/no.nivra.app.tilbakefor-tekst.desktop" ]'
    vindu "$nivra" "$alle"
    [ "$(stat -c %a "$skript/Rens med Nivra")" = 700 ] || feil "skriptet er ikke 0700"
    har "$(cat "$skript/Rens med Nivra")" "NIVRA='$nivra'"
    har "$(cat "$startere/no.nivra.app.rens-tekst.desktop")" "Name=Rens tekst med Nivra"
    hjelper="$XDG_DATA_HOME/no.nivra.app/tjenester/rens-tekst"
    har "$(cat "$startere/no.nivra.app.rens-tekst.desktop")" "Exec=\"$hjelper\""
    [ -x "$hjelper" ] || feil "ingen hjelper for tekstrens"
    sh -n "$hjelper" || feil "hjelperen er ikke gyldig sh"
    # The terms are accepted once, as a user does in the window.
    kjor "$nivra" tekst rens --godta-vilkar
    kode 0
    # The launchers' scripts against a clipboard tool that keeps the clipboard in a file:
    # cleaned and reverted whole, trailing blank lines kept.
    mkdir -p falsk
    printf '#!/bin/sh\ncase "$*" in *-out*) cat "$HOME/utklipp" ;; *-in*) cat > "$HOME/utklipp" ;; esac\n' > falsk/xclip
    chmod +x falsk/xclip
    for h in rens-tekst tilbakefor-tekst; do
      sed "s|/usr/bin/xclip|$HOME/falsk/xclip|g" "$XDG_DATA_HOME/no.nivra.app/tjenester/$h" > "$h.sh"
    done
    printf 'Kari Nordmann ringte.\n\n' > utklipp
    cp utklipp utklipp.for
    WAYLAND_DISPLAY= timeout 150 sh rens-tekst.sh || feil "tekstrensen feilet"
    harIkke "$(cat utklipp)" "Kari"
    har "$(cat utklipp)" "ringte."
    [ "$(tail -c 2 utklipp | od -An -c | tr -d ' ')" = '\n\n' ] || feil "linjeskiftene på slutten ble borte"
    WAYLAND_DISPLAY= timeout 150 sh tilbakefor-tekst.sh || feil "tilbakeføringen av teksten feilet"
    cmp utklipp utklipp.for || feil "teksten kom ikke tilbake: $(cat utklipp)"
    mkdir -p Valgt
    # Names that look like options are sources: "--ut" (a type Nivra cannot read, so its
    # notice names it) and "--godta-vilkar.txt".
    printf 'Brev til Kari Nordmann om saken.\n' > 'Valgt/--ut'
    printf 'Brev til Kari Nordmann om saken.\n' > 'Valgt/--godta-vilkar.txt'
    printf 'Ola Hansen ringte.\n' > Valgt/notat.txt
    ( cd Valgt && timeout 250 "$skript/Rens med Nivra" --ut --godta-vilkar.txt notat.txt ) || feil "skriptet feilet"
    nye="$(ls Valgt | grep -vxF -e '--ut' -e '--godta-vilkar.txt' -e notat.txt)"
    [ "$(wc -l <<< "$nye")" -eq 2 ] || feil "ventet to kopier ved siden av: $(ls Valgt)"
    innhold="$(while IFS= read -r n; do cat -- "Valgt/$n"; done <<< "$nye")"
    har "$innhold" "ringte."
    harIkke "$innhold" "Kari Nordmann"
    harIkke "$innhold" "Ola Hansen"
    [ -z "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'nivra-finder-*')" ] || feil "den midlertidige mappen står igjen"
    varsler="$(cat "$HOME/varsler.jsonl")"
    har "$varsler" '{"app": "Nivra", "tittel": "Renser «--ut» …", "tekst": "Kopiene legges ved siden av. Du får beskjed når de er klare."}'
    har "$varsler" '{"app": "Nivra", "tittel": "«--ut» ble ikke renset", "tekst": "Nivra kan ikke lese denne filtypen."}'
    har "$varsler" '"tittel": "Renser «--godta-vilkar.txt» …"'
    har "$varsler" '"tittel": "«--godta-vilkar.txt» er renset", "tekst": "«--godta-vilkar (Nivra).txt» ligger ved siden av."'
    har "$varsler" '"tittel": "«notat.txt» er renset", "tekst": "«notat (Nivra).txt» ligger ved siden av."'
    har "$varsler" '{"vis": ["file://'"$HOME"'/Valgt/notat%20(Nivra).txt"]}'
    # A folder gets a copy folder beside it; a copy is reverted beside itself.
    mkdir -p Valgt/Mappe
    printf 'Kari Nordmann skrev.\n' > Valgt/Mappe/a.txt
    ( cd Valgt && timeout 200 "$skript/Rens med Nivra" Mappe ) || feil "skriptet feilet på mappen"
    [ -f Valgt/Mappe-klar/a.txt ] || feil "ingen kopimappe ved siden av: $(ls Valgt)"
    ( cd Valgt && timeout 200 "$skript/Tilbakefør med Nivra" 'notat (Nivra).txt' ) || feil "tilbakeføringen feilet"
    varsler="$(cat "$HOME/varsler.jsonl")"
    har "$varsler" '{"app": "Nivra", "tittel": "«Mappe» er renset", "tekst": "1 kopi i «Mappe-klar»."}'
    har "$varsler" '{"vis": ["file://'"$HOME"'/Valgt/Mappe-klar"]}'
    har "$varsler" '{"app": "Nivra", "tittel": "Tilbakefører «notat (Nivra).txt» …", "tekst": "Det tilbakeførte legges ved siden av kopien. Du får beskjed når det er klart."}'
    har "$varsler" '"tittel": "«notat (Nivra).txt» er tilbakeført"'
    # The policy forbids the command line: the next window start takes them away.
    printf '{"versjon": 1, "virksomhet": "Etaten", "kommandolinje": false}' > "$regelmappe/retningslinjer.json"
    vindu "$regelprog" '! [ -e "$skript/Rens med Nivra" ] && ! [ -e "$skript/Tilbakefør med Nivra" ] && ! [ -e "$startere/no.nivra.app.rens-tekst.desktop" ]'
    [ ! -e "$startere/no.nivra.app.tilbakefor-tekst.desktop" ] || feil "en starter står igjen"
    ;;
  bilder)
    # Pictures and a scanned PDF are read by recognition, never skipped as unreadable, and
    # their copies are painted over: neither the text layer, a recognition pass nor the
    # metadata of any copy shows a planted value.
    bash "$skriptmappe/../../tests/bilder/lag_bilder.sh" "$HOME/Bilder" >/dev/null
    rm -f Bilder/skilt.png Bilder/brev-skraa.png
    artefakter="$(cd "$(dirname "$nivra")/../.." && pwd)/artefakter"
    mkdir -p "$artefakter"
    kjor "$nivra" rens Bilder --godta-vilkar --kodeform lapp --resultat svar.json
    echo "$ut" > "${NIVRA_BILDER_SVAR:-/dev/null}"; echo "$feilut" >> "${NIVRA_BILDER_SVAR:-/dev/null}"
    harIkke "$feilut" "tekstgjenkjenning er ikke installert"
    harIkke "$ut" "tekstgjenkjenning"
    antall=$(ls Bilder | wc -l)
    har "$ut" '"lest":'"$antall"
    harIkke "$ut" '"kopi":null'
    [ -f Bilder-klar/skannet.pdf ] || feil "ingen kopi av den skannede PDF-en: $(ls Bilder-klar)"
    [ -f Bilder-klar/brev.png ] && [ -f Bilder-klar/brev-foto.jpg ] || feil "bildekopiene mangler: $(ls Bilder-klar)"
    lag="$(pdftotext Bilder-klar/skannet.pdf - 2>/dev/null)"
    har "$lag" "Fødselsnummer"
    for kopi in Bilder-klar/brev.png Bilder-klar/brev-foto.jpg; do
      lest="$(tesseract "$kopi" - -l nor 2>/dev/null)"
      har "$lest" "barnehageplass"
      harIkke "$lest" "15076510013"; harIkke "$lest" "Nordmann"; harIkke "$lest" "Storgata"
    done
    # The two-page TIFF: each page painted and written, the values of page 2 gone from page 2.
    [ -f Bilder-klar/flersidet.png ] && [ -f "Bilder-klar/flersidet side 2.png" ] || feil "TIFF-sidene mangler: $(ls Bilder-klar)"
    lest="$(tesseract "Bilder-klar/flersidet side 2.png" - -l nor 2>/dev/null)"
    har "$lest" "barnehageplass"
    harIkke "$lest" "15076510013"; harIkke "$lest" "Nordmann"
    har "$(cat Bilder-klar/rapport.txt)" "flersidet.tif — 2 sider, "
    pdfimages -j Bilder-klar/skannet.pdf sidebilde >/dev/null 2>&1 || feil "sidebildet lot seg ikke hente ut"
    lest="$(tesseract sidebilde-000.jpg - -l nor 2>/dev/null)"
    har "$lest" "barnehageplass"
    harIkke "$lest" "15076510013"; harIkke "$lest" "Nordmann"
    for v in 15076510013 Nordmann Storgata; do harIkke "$lag" "$v"; done
    # The form's eleven-box comb field is read from its boxes and covered in the copy; a field
    # of marks nothing reads is covered whole and named in the report.
    cp Bilder-klar/skjema.png "$artefakter/bilder-rutefelt-kopi.png"
    cp Bilder-klar/skjema-uleselig.png "$artefakter/bilder-rutefelt-uleselig-kopi.png"
    rapport="$(cat Bilder-klar/rapport.txt)"
    har "$rapport" "skjema.png — 1 felt, 0 ansikt(er)"
    har "$rapport" "sladdet for sikkerhets skyld:"
    grep -qE "^[ •-]*skjema-uleselig\.png — 1 felt$" Bilder-klar/rapport.txt || feil "det uleste rutefeltet er ikke nevnt: $rapport"
    for kopi in skjema skjema-uleselig skjema-stiplet skjema-delt; do
      lest="$(tesseract "Bilder-klar/$kopi.png" - -l nor 2>/dev/null | tr -d ' ')"
      har "$lest" "Fødselsnummer"
      harIkke "$lest" "15076510013"
    done
    # A number in dashed boxes, and one printed in two parts, is read and covered as well;
    # names in capitals and dates in boxes are found. None of the copies' painted fields is
    # taken for a field left showing when the copies are read back.
    cp Bilder-klar/skjema-delt.png "$artefakter/bilder-rutefelt-delt-kopi.png"
    cp Bilder-klar/skjema-navn.png "$artefakter/bilder-rutefelt-navn-kopi.png"
    har "$rapport" "skjema-stiplet.png — "
    har "$rapport" "skjema-delt.png — "
    # The first names' boxes are painted over: dark where the original is nearly white.
    lys="$(convert Bilder-klar/skjema-navn.png -crop 540x80+60+220 -format '%[fx:mean]' info:)"
    awk -v l="$lys" 'BEGIN { exit !(l < 0.4) }' || feil "fornavnene i rutene er ikke dekket ($lys)"
    harIkke "$rapport" "Rutefelt med elleve sifre"
    ! grep -qE "^[ •-]*skjema-rutenett\.png — [0-9]+ felt$" Bilder-klar/rapport.txt || feil "rutenettet er sladdet som et felt: $rapport"
    # The photo's author and position do not come along.
    harIkke "$(strings Bilder-klar/brev-foto.jpg)" "Kari Nordmann"
    harIkke "$(identify -verbose Bilder-klar/brev-foto.jpg 2>/dev/null)" "GPS"
    if [ -f Bilder/ansikt.jpg ]; then
      [ -f Bilder-klar/ansikt.jpg ] || feil "ingen kopi av fotoet med ansiktet"
      cmp -s Bilder/ansikt.jpg Bilder-klar/ansikt.jpg && feil "fotoet er kopiert urørt"
    fi
    # Black redaction: PDF copies only, with the legal-basis file, and no text layer.
    kjor "$nivra" rens Bilder --godta-vilkar --kodeform svart --hjemmel standard
    [ -f "Bilder-sladdet/Hjemler for sladdingen.txt" ] || feil "ingen hjemmelfil: $(ls Bilder-sladdet)"
    har "$(cat "Bilder-sladdet/Hjemler for sladdingen.txt")" "offl. § 26 femte ledd"
    [ "$(pdfinfo Bilder-sladdet/flersidet.pdf 2>/dev/null | sed -n 's/^Pages: *//p')" = 2 ] || feil "den svarte TIFF-kopien har ikke to sider"
    for f in brev skannet brev-foto flersidet; do
      [ -f "Bilder-sladdet/$f.pdf" ] || feil "ingen svart kopi av $f: $(ls Bilder-sladdet)"
      [ -z "$(pdftotext "Bilder-sladdet/$f.pdf" - 2>/dev/null | tr -d '[:space:]')" ] || feil "$f.pdf har et tekstlag"
    done
    pdfimages -j Bilder-sladdet/brev.pdf svart >/dev/null 2>&1
    lest="$(tesseract svart-000.jpg - -l nor 2>/dev/null)"
    harIkke "$lest" "15076510013"; harIkke "$lest" "Nordmann"
    ;;
  utenbildemodul)
    # A program whose picture and PDF module is missing still starts and cleans the texts;
    # each picture is left out of the copies with the reason, and the run says it is not whole.
    mkdir -p Program/bin Blandet
    cp "$nivra" Program/bin/nivra
    lag_saker; cp Saker/brev.txt Blandet/
    bash "$skriptmappe/../../tests/bilder/lag_bilder.sh" "$HOME/Bilder" >/dev/null
    cp Bilder/brev.png Blandet/
    kjor Program/bin/nivra grupper
    kode 0; ett_svar
    kjor Program/bin/nivra rens Blandet --godta-vilkar --uten-prosjekt --kodeform lapp
    kode 2; ett_svar
    har "$ut" '"skrevet":[{"kilde":"brev.txt","kopi":"brev.txt"}]'
    har "$ut" '"kilde":"brev.png","kopi":"brev.png","grunn":"Bildet kunne ikke leses: Bilde- og PDF-behandlingen kunne ikke lastes: fant ikke libnivra-syn.so."'
    harIkke "$(cat Blandet-klar/brev.txt)" "Nordmann"
    [ ! -e Blandet-klar/brev.png ] || feil "bildet ble kopiert uten å være lest"
    ;;
  pdfsett)
    # PDFs from LibreOffice, from a scanner (JPEG and TIFF pages at 150 and 300 dpi) and by hand
    # (a form field, a free-text note, the properties and XMP, a JBIG2 picture and an Identity-H
    # font without ToUnicode): black and pseudonymised copies of each, read back by pdftotext and
    # by Tesseract, hold none of the planted values.
    mapfile -t verdier < <(node "$kildetre/tests/e2e/pdfsett.mjs" Pdf "$kildetre/web")
    [ "${#verdier[@]}" -ge 4 ] || feil "pdfsettet ble ikke laget"
    for form in svart kort; do
      rm -rf Pdf-klar Pdf-sladdet
      KJOR_FRIST=300 kjor "$nivra" rens Pdf --godta-vilkar --uten-prosjekt --kodeform "$form"
      # Every copy written and found clean by the verifier's own reading, then checked below
      # as a reader of the copy sees it.
      [ "$rc" -eq 0 ] || { echo "$ut"; feil "$form: kode $rc"; }
      mappe=Pdf-klar; [ "$form" = svart ] && mappe=Pdf-sladdet
      for f in lo skann skjema uleselig; do
        kopi="$mappe/$f.pdf"
        [ -f "$kopi" ] || feil "$form: ingen kopi av $f.pdf: $(ls "$mappe")"
        tekst="$(pdftotext "$kopi" - 2>/dev/null)"
        rm -rf sider && mkdir sider && pdftoppm -r 150 -gray "$kopi" sider/s
        lest="$(for s in sider/*.pgm; do tesseract "$s" - -l nor 2>/dev/null; done)"
        for v in "${verdier[@]}"; do
          harIkke "$tekst" "$v"
          harIkke "$lest" "$v"
        done
        if [ "$form" = svart ]; then python3 "$kildetre/tests/e2e/pdfverdier.py" "$kopi" "${verdier[@]}" || feil "$form: $f.pdf"; fi
      done
    done
    ;;
  bildertilbake)
    # Pseudonymised copies keep what they cover, sealed with the key: the reversal gives the
    # source's pixels back exactly, and the scanned PDF its pages and text layer.
    bash "$skriptmappe/../../tests/bilder/lag_bilder.sh" "$HOME/Bilder" >/dev/null
    artefakter="$(cd "$(dirname "$nivra")/../.." && pwd)/artefakter"
    mkdir -p "$artefakter"
    mkdir -p Pseudo
    cp Bilder/brev.png Bilder/skjema.png Bilder/skannet.pdf Pseudo/
    # A Word document with the scanned letter and a photo drawn in it: its pictures keep their cut-outs too.
    foto=Bilder/ansikt.jpg; [ -f "$foto" ] || foto=Bilder/brev-foto.jpg
    python3 "$kildetre/tests/e2e/bildedocx.py" Pseudo/bilder.docx Bilder/brev.png "$foto" || feil "bildedocx"
    KJOR_FRIST=300 kjor "$nivra" rens Pseudo --godta-vilkar --kodeform kort
    kode 0
    mkdir -p Kopimedier && (cd Kopimedier && unzip -q ../Pseudo-klar/bilder.docx 'word/media/*') || feil "fant ingen bilder i Word-kopien"
    [ "$(compare -metric AE Bilder/brev.png Kopimedier/word/media/image1.png null: 2>&1)" != 0 ] || feil "brevet i Word-kopien er urørt"
    harIkke "$(tesseract Kopimedier/word/media/image1.png - -l nor 2>/dev/null)" "15076510013"
    grep -qa "nvUt" Kopimedier/word/media/image1.png || feil "brevet i Word-kopien bærer ingen utsnitt"
    cp Kopimedier/word/media/image1.png "$artefakter/bilder-pseudonym-docx-kopi.png"
    # The package stays a document an office suite opens.
    if command -v soffice >/dev/null; then
      mkdir -p Kontroll
      timeout 120 soffice --headless -env:UserInstallation=file://$HOME/lo --convert-to pdf --outdir Kontroll Pseudo-klar/bilder.docx >/dev/null 2>&1
      [ -s Kontroll/bilder.pdf ] || feil "LibreOffice kunne ikke åpne Word-kopien med utsnitt"
    fi
    cp Pseudo-klar/brev.png "$artefakter/bilder-pseudonym-kopi.png"
    [ "$(compare -metric AE Pseudo/brev.png Pseudo-klar/brev.png null: 2>&1)" != 0 ] || feil "kopien er lik originalen"
    harIkke "$(tesseract Pseudo-klar/brev.png - -l nor 2>/dev/null)" "15076510013"
    harIkke "$(pdftotext Pseudo-klar/skannet.pdf - 2>/dev/null)" "15076510013"
    # The short labels the picture shows have their full codes beside it, and only there.
    [ -f Pseudo-klar/brev-kodeliste.txt ] || feil "ingen kodeliste ved bildet: $(ls Pseudo-klar)"
    har "$(cat Pseudo-klar/brev-kodeliste.txt)" "Kodeliste fra Nivra"
    harIkke "$(cat Pseudo-klar/brev-kodeliste.txt)" "15076510013"
    # Without this machine's key the copy stays covered, and says why.
    mkdir -p annen/data annen/config
    XDG_DATA_HOME="$HOME/annen/data" XDG_CONFIG_HOME="$HOME/annen/config" kjor "$nivra" tilbake --godta-vilkar Pseudo-klar/brev.png
    [ "$rc" -ne 0 ] || feil "tilbakeført uten nøkkelen: $ut"
    har "$ut" "bildet kan ikke gjøres om: utsnittene i bildet er laget med en nøkkel Nivra ikke har, eller endret"
    [ -z "$(ls Pseudo-klar | grep -F tilbakeført)" ] || feil "noe ble lagt tilbake uten nøkkelen: $(ls Pseudo-klar)"
    KJOR_FRIST=300 kjor "$nivra" tilbake Pseudo-klar
    kode 0
    for f in brev.png skjema.png; do
      [ "$(compare -metric AE "Pseudo/$f" "Pseudo-tilbake/$f" null: 2>&1)" = 0 ] || feil "$f er ikke lik originalen piksel for piksel"
    done
    mkdir -p Tilbakemedier && (cd Tilbakemedier && unzip -q ../Pseudo-tilbake/bilder.docx 'word/media/*') || feil "fant ingen bilder i det tilbakeførte Word-dokumentet"
    [ "$(compare -metric AE Bilder/brev.png Tilbakemedier/word/media/image1.png null: 2>&1)" = 0 ] || feil "brevet i Word-dokumentet er ikke lik originalen piksel for piksel"
    grep -qa "nvUt" Tilbakemedier/word/media/image1.png && feil "utsnittene står igjen i det tilbakeførte brevet"
    har "$(cat "Pseudo-tilbake/Nivra — tilbakeført.txt")" "bilde(r) i dokumentet gjort om"
    cp Pseudo-tilbake/brev.png "$artefakter/bilder-pseudonym-tilbake.png"
    har "$(cat "Pseudo-tilbake/Nivra — tilbakeført.txt")" "sladdede områder lagt tilbake"
    [ ! -e Pseudo-tilbake/brev-kodeliste.txt ] || feil "kodelisten ble med i den tilbakeførte mappen"
    lag="$(pdftotext Pseudo-tilbake/skannet.pdf - 2>/dev/null)"
    har "$lag" "15076510013"; har "$lag" "Nordmann"
    ;;
  rens)
    lag_saker
    mkdir -p Saker/under
    printf 'Kari Nordmann skrev igjen.\n' > Saker/under/svar.md
    sha256sum Saker/brev.txt Saker/referat.txt Saker/under/svar.md > kilder.sha
    kjor "$nivra" rens Saker --godta-vilkar --kodeform kort
    kode 0; ett_svar
    har "$feilut" "Nivra: vilkårene (versjon "
    har "$feilut" "Nivra: leser 3 filer (med skannebuffer)"
    har "$feilut" "Nivra: lest 3 av 3"
    har "$feilut" "Nivra: lager kopiene"
    har "$ut" '"ok":true,"kode":0,"kilde":"'"$HOME"'/Saker","kopimappe":"'"$HOME"'/Saker-klar"'
    har "$ut" '"kodeform":"kort"'
    har "$ut" '"prosjekt":"Saker"'
    [ -d Saker-klar ] || feil "ingen kopimappe"
    harIkke "$(cat Saker-klar/*.txt Saker-klar/under/*.md 2>/dev/null)" "Kari Nordmann"
    rapport="$(node -e 'console.log(JSON.parse(process.argv[1]).rapportJson ?? "")' "$ut")"
    [ -n "$rapport" ] && [ -f "Saker-klar/$rapport" ] || feil "ingen JSON-rapport: $rapport"
    har "$(head -c 200 "Saker-klar/$rapport")" '"format": "nivra-rapport"'
    sha256sum -c --quiet kilder.sha || feil "kildene er endret"
    # The second run reads from the scan buffer and makes a new folder beside the first.
    kjor "$nivra" rens Saker --kodeform kort
    kode 0; ett_svar
    har "$feilut" "(fra buffer)"
    har "$ut" '"fraBuffer":3'
    har "$ut" '"kopimappe":"'"$HOME"'/Saker-klar 2"'
    [ -d "Saker-klar 2" ] || feil "ingen «Saker-klar 2»"
    # A copy folder inside the source is refused however the path is written.
    kjor "$nivra" rens Saker --ut Saker/./under/..
    kode 64
    har "$feilut" "--ut kan ikke ligge inne i kilden"
    # Reverting the copy folder gives the sources back byte for byte.
    kjor "$nivra" tilbake Saker-klar
    kode 0; ett_svar
    har "$ut" '"kopimappe":"'"$HOME"'/Saker-tilbake"'
    cmp Saker/brev.txt Saker-tilbake/brev.txt || feil "brev.txt er ikke lik"
    cmp Saker/under/svar.md Saker-tilbake/under/svar.md || feil "svar.md er ikke lik"
    # A file that cannot be read is not delivered: exit 2.
    mkdir -p Blandet
    cp Saker/brev.txt Blandet/
    printf 'PK\003\004ikke en zip' > Blandet/skadet.docx
    kjor "$nivra" rens Blandet --kodeform kort
    kode 2; ett_svar
    har "$ut" '"ikkeLevert":[{"kilde":"skadet.docx","kopi":null'
    # An RTF letter is read, cleaned and checked; its copy is the plain text under a .txt name.
    mkdir -p Rtf
    printf '%s' '{\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}}\f0 Til Kari Nordmann\par Bj\'"'"'f8rnveien 12\par\par Kari Nordmann ringte i g\'"'"'e5r.}' > Rtf/brev.rtf
    kjor "$nivra" rens Rtf --kodeform kort
    kode 0; ett_svar
    [ -f Rtf-klar/brev.txt ] && [ ! -e Rtf-klar/brev.rtf ] || feil "RTF-kopien er ikke brev.txt: $(ls Rtf-klar)"
    harIkke "$(cat Rtf-klar/brev.txt)" "Kari Nordmann"
    har "$(cat Rtf-klar/brev.txt)" "ringte i går."
    har "$(cat Rtf-klar/rapport.txt)" "RTF: teksten er lest ut"
    kjor "$nivra" tilbake Rtf-klar
    kode 0; ett_svar
    har "$(cat Rtf-tilbake/brev.txt)" "Til Kari Nordmann"
    ;;
  kontor)
    # Word, Excel and PowerPoint copies in each code form: no planted value in any part, the
    # code list inside the document for "kort", and "kort" and "full" revert to the same text.
    kontor() { node "$kildetre/tests/e2e/kontorfiler.mjs" "$@" "$kildetre/web" || feil "kontorfiler $*"; }
    kontor lag Kontor
    sha256sum Kontor/* > kilder.sha
    for form in kort full lapp; do
      kjor "$nivra" rens Kontor --godta-vilkar --uten-prosjekt --kodeform "$form"
      kode 0; ett_svar
      mappe="$(node -e 'console.log(JSON.parse(process.argv[1]).kopimappe)' "$ut")"
      node -e 'const s = JSON.parse(process.argv[1]); if (s.skrevet.length !== 3 || s.ikkeLevert.length) throw new Error(JSON.stringify(s));' "$ut" || feil "svaret: $ut"
      if [ "$form" = kort ]; then kontor sjekk "$mappe" kodeliste; else kontor sjekk "$mappe"; fi
      if [ "$form" != lapp ]; then
        kjor "$nivra" tilbake "$mappe"
        kode 0; ett_svar
        tilbake="$(node -e 'console.log(JSON.parse(process.argv[1]).kopimappe)' "$ut")"
        for f in brev.docx oversikt.xlsx møte.pptx; do node "$kildetre/tests/e2e/kontorfiler.mjs" lik "Kontor/$f" "$tilbake/$f" "$kildetre/web" || feil "$form: $f"; done
        for f in brev.docx oversikt.xlsx møte.pptx; do har "$(cat "$tilbake/Nivra — tilbakeført.txt")" "$f — "; done
      fi
    done
    sha256sum -c --quiet kilder.sha || feil "kildene er endret"
    ;;
  svart)
    # Black redaction on the command line: a letter, a Word document with values in every part
    # and a Word document with a scanned letter and a photo drawn in it each become a PDF through
    # the hidden print window. No value stands in a PDF's text, in its metadata or in any of its
    # objects; the labels are covered too; the pictures inside are painted before printing.
    # The same folder cleaned with labels: the pictures in the Word copy hold neither the
    # name nor a face, read back by recognition and by a second run over the extracted pictures.
    # Each run recognises two pictures and prints through a second web view: room for a loaded machine.
    KJOR_FRIST=400
    bash "$skriptmappe/../../tests/bilder/lag_bilder.sh" "$HOME/Bilder" >/dev/null
    [ -f Bilder/ansikt.jpg ] || feil "fant ikke et bilde med et ansikt (python3-skimage)"
    node "$kildetre/tests/e2e/kontorfiler.mjs" lag Kontor "$kildetre/web" || feil "kontorfiler lag"
    mkdir -p Svart
    printf 'Brev til Kari Nordmann\n\nFødselsnummer: 15038512363\nVi viser til søknaden om barnehageplass.\n\nMed hilsen\nbarnehagekontoret\n' > Svart/brev.txt
    cp Kontor/brev.docx Svart/notat.docx
    python3 "$kildetre/tests/e2e/bildedocx.py" Svart/bilder.docx Bilder/brev.png Bilder/ansikt.jpg || feil "bildedocx"
    sha256sum Svart/* > kilder.sha
    artefakter="$(cd "$(dirname "$nivra")/../.." && pwd)/artefakter"
    verdier=("Kari Nordmann" Nordmann 15038512363 15076510013 "kari.nordmann@eksempel.no" "912 34 567" 91234567 Storgata)
    kjor "$nivra" rens Svart --godta-vilkar --uten-prosjekt --kodeform svart --hjemmel standard
    kode 0; ett_svar
    [ "$(ls Svart-sladdet | grep -c '\.pdf$')" = 3 ] || feil "ventet tre PDF-er: $(ls Svart-sladdet)"
    ls Svart-sladdet | grep -qvE '\.pdf$|^Hjemler for sladdingen\.txt$|^rapport' && feil "annet enn PDF-er i mappen: $(ls Svart-sladdet)"
    har "$(cat "Svart-sladdet/Hjemler for sladdingen.txt")" "offl. § 26 femte ledd"
    mkdir -p "$artefakter"
    for f in brev notat bilder; do
      pdf="Svart-sladdet/$f.pdf"
      tekst="$(pdftotext -layout "$pdf" - 2>/dev/null)"
      for v in "${verdier[@]}" "[Person" "Person 1" "[Fødselsnummer" "Fødselsnummer 1"; do harIkke "$tekst" "$v"; done
      python3 "$kildetre/tests/e2e/pdfverdier.py" "$pdf" "${verdier[@]}" || feil "$f.pdf holder en verdi"
      info="$(pdfinfo "$pdf")"
      har "$info" "Subject:         Renset kopi med svart sladd."
      har "$info" "Producer:        Nivra"
      ! grep -qE '^Author: +[^ ]' <<< "$info" || feil "$f.pdf har en forfatter: $info"
      pdftoppm -png -r 50 -f 1 -l 1 "$pdf" "$artefakter/svart-$f" || feil "$f.pdf lot seg ikke tegne"
    done
    har "$(pdftotext Svart-sladdet/brev.pdf -)" "barnehageplass"
    # Each box names its legal basis.
    har "$(pdftotext Svart-sladdet/brev.pdf -)" "offl. § 26 (5)"
    har "$(pdftotext Svart-sladdet/bilder.pdf -)" "Vedlagt er brevet"
    pdfimages -png Svart-sladdet/bilder.pdf svartbilde >/dev/null 2>&1 || feil "bildene i bilder.pdf lot seg ikke hente ut"
    for b in svartbilde-*.png; do
      lest="$(tesseract "$b" - -l nor 2>/dev/null)"
      for v in Nordmann 15076510013 Storgata; do harIkke "$lest" "$v"; done
    done
    har "$(cat Svart-sladdet/rapport*.txt)" "bilder.pdf — 2 bilde(r) sladdet i dokumentet, 1 ansikt(er) pikselert"
    # A workbook, each sheet laid out and printed the same way; a presentation slide by slide,
    # then the text no slide shows (its notes, a shape without a place).
    mkdir -p Ark && cp Kontor/oversikt.xlsx Kontor/møte.pptx Ark/
    kjor "$nivra" rens Ark --godta-vilkar --uten-prosjekt --kodeform svart
    kode 0; ett_svar
    tekst="$(pdftotext Ark-sladdet/møte.pdf - 2>/dev/null)"
    for t in Fødselsnummer "Møte med" "Kontakt:" "før møtet"; do har "$tekst" "$t"; done
    for f in oversikt møte; do
      [ -f "Ark-sladdet/$f.pdf" ] || feil "ingen svart kopi av $f: $(ls Ark-sladdet)"
      tekst="$(pdftotext -layout "Ark-sladdet/$f.pdf" - 2>/dev/null)"
      [ -n "$(tr -d '[:space:]' <<< "$tekst")" ] || feil "$f.pdf har ingen tekst"
      for v in "${verdier[@]}" "[Person" "Person 1" "[Fødselsnummer" "Fødselsnummer 1"; do harIkke "$tekst" "$v"; done
      python3 "$kildetre/tests/e2e/pdfverdier.py" "Ark-sladdet/$f.pdf" "${verdier[@]}" || feil "$f.pdf holder en verdi"
      pdftoppm -png -r 50 -f 1 -l 1 "Ark-sladdet/$f.pdf" "$artefakter/svart-$f" || feil "$f.pdf lot seg ikke tegne"
    done

    kjor "$nivra" rens Svart --godta-vilkar --uten-prosjekt --kodeform lapp
    kode 0; ett_svar
    rapport="$(cat Svart-klar/rapport*.txt)"
    har "$rapport" "bilder.docx — 2 bilde(r) sladdet i dokumentet, 1 ansikt(er) pikselert"
    harIkke "$rapport" "ADVARSEL"
    mkdir -p Medier
    (cd Medier && unzip -q ../Svart-klar/bilder.docx 'word/media/*') || feil "fant ingen bilder i kopien"
    lest="$(tesseract Medier/word/media/image1.png - -l nor 2>/dev/null)"
    har "$lest" "barnehageplass"
    for v in Nordmann 15076510013 Storgata; do harIkke "$lest" "$v"; done
    cmp -s Bilder/ansikt.jpg Medier/word/media/image2.jpeg && feil "fotoet i dokumentet er urørt"
    harIkke "$(strings Medier/word/media/image2.jpeg)" "Exif"
    cp Medier/word/media/image1.png "$artefakter/svart-medie-brev.png"
    cp Medier/word/media/image2.jpeg "$artefakter/svart-medie-foto.jpeg"
    # A second run over the pictures alone: the machine finds no face and no name in them.
    mkdir -p Igjen && cp Medier/word/media/* Igjen/
    kjor "$nivra" rens Igjen --godta-vilkar --uten-prosjekt --kodeform lapp
    rapport="$(cat Igjen-klar/rapport*.txt)"
    har "$rapport" "image2.jpeg — 0 felt, 0 ansikt(er)"
    sha256sum -c --quiet kilder.sha || feil "kildene er endret"
    ;;
  kontorkorpus)
    # The Office files of the shared corpus: the run ends by itself, and every file has a copy or a reason.
    # Not in the ctest list: on a shared machine the whole corpus takes longer than a test may;
    # run it by hand with `bash app/integration/kjoring_e2e.sh kontorkorpus build/app/shell/nivra x x`.
    korpus="$kildetre/../shared/corpus"
    [ -d "$korpus/docx" ] || { echo "korpuset ligger ikke ved siden av kildetreet; hoppet over"; exit 0; }
    mkdir -p Korpus
    for m in docx xlsx pptx; do mkdir -p "Korpus/$m"; cp "$korpus/$m"/* "Korpus/$m/"; done
    start=$(date +%s)
    timeout 900 "$nivra" rens Korpus --godta-vilkar --uten-prosjekt --kodeform kort --frist 840 > "$HOME/ut" 2> "$HOME/feilut"
    rc=$?; ut="$(cat "$HOME/ut")"
    [ "$rc" -eq 0 ] || [ "$rc" -eq 2 ] || { cat "$HOME/feilut" >&2; feil "ventet kode 0 eller 2, fikk $rc"; }
    ett_svar
    echo "korpus: $(( $(date +%s) - start )) s"
    antall=$(find Korpus -type f | wc -l)
    node -e '
      const s = JSON.parse(process.argv[1]); const n = Number(process.argv[2]);
      const ikke = s.ikkeLevert.filter((e) => !e.grunn || !e.grunn.trim());
      if (ikke.length) throw new Error("uten grunn: " + JSON.stringify(ikke));
      if (s.skrevet.length + s.ikkeLevert.length < n) throw new Error(`${s.skrevet.length} + ${s.ikkeLevert.length} av ${n}`);
      console.log(`korpus: ${s.skrevet.length} kopier, ${s.ikkeLevert.length} med grunn`);' "$ut" "$antall" || feil "svaret: $ut"
    ;;
  struktur)
    # Personal data that sits in a document's structure, cleaned from the command line: a
    # form, name columns of a CSV, a meeting list, a signature, an e-mail's header block, a
    # letterhead beside a private address, and a case number that recurs across the folder.
    mkdir -p Struktur
    printf 'Søknadsskjema\n\nFornavn: Kari\nEtternavn: Nordmann\nFødselsdato:\n12.03.1985\n' > Struktur/skjema.txt
    printf 'Navn;Fødselsnummer;Telefon\nKari Nordmann;15058512181;41234567\nHansen, Ola;01010112345;92345678\n' > Struktur/deltakere.csv
    printf 'Etternavn;Fornavn;Klasse\nNordmann;Kari;3B\nBerg;Per;3B\n' > Struktur/elever.csv
    printf 'Referat\n\nTil stede: Trine Solberg, Ola Hansen og Per\nReferent: Lise Haugen\n\nMed vennlig hilsen\nIngrid Bakke\n' > Struktur/referat.txt
    printf 'Takk for sist.\n\nFra: Haugland, Siri <siri.haugland@gmail.com>\nSendt: 3. mars 2024 10:12\nTil: Knut Lie <knut@eksempel.no>\nEmne: Møtet\n\nBeste hilsen\nSiri\n' > Struktur/epost.txt
    printf 'Fjellheim Regnskap AS\nPostboks 123 Sentrum\n0102 Oslo\nSentralbord: 22 33 44 55\n\nKari Nordmann\nStorgata 5\n0155 Oslo\n' > Struktur/brev.txt
    printf 'Saksnummer: AB-2024-12345\n\nSaken gjelder tilsyn.\n' > Struktur/vedtak.txt
    printf 'Vi viser til AB-2024-12345 og AB-2023-4711.\n' > Struktur/svar.txt
    kjor "$nivra" rens Struktur --godta-vilkar --uten-prosjekt --kodeform kort --grupper navn,fnr,kontakt,sted,sak
    kode 0; ett_svar
    mappe="$(node -e 'console.log(JSON.parse(process.argv[1]).kopimappe)' "$ut")"
    [ -d "$mappe" ] || feil "ingen kopimappe: $ut"
    alt="$(cat "$mappe"/*.txt "$mappe"/*.csv)"
    for verdi in Kari Nordmann 12.03.1985 15058512181 Hansen Berg Trine Lise Haugen Ingrid Bakke Haugland Siri \
                 Knut Storgata AB-2024-12345 AB-2023-4711; do
      harIkke "$alt" "$verdi"
    done
    # The firm's own address and switchboard stay; the lines of every file stay as many.
    har "$(cat "$mappe/brev.txt")" "Fjellheim Regnskap AS"
    har "$(cat "$mappe/brev.txt")" "0102 Oslo"
    har "$(cat "$mappe/brev.txt")" "22 33 44 55"
    har "$(cat "$mappe/elever.csv")" "3B"
    # The code list follows the text; above it every file keeps its lines.
    for f in skjema.txt deltakere.csv elever.csv referat.txt epost.txt brev.txt vedtak.txt svar.txt; do
      linjer="$(sed '/^Kodeliste fra Nivra$/,$d' "$mappe/$f" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' | wc -l)"
      [ "$(wc -l < "Struktur/$f")" -eq "$linjer" ] || feil "$f har fått andre linjer: $(cat "$mappe/$f")"
    done
    ;;
  vanskelig)
    # A folder with what real folders hold: every file is copied or listed with a true
    # reason, the run ends by itself, and no name in it keeps a person's value.
    mkdir -p Vanskelig/"Ola Nordmann"
    printf 'Brev til Kari Nordmann.\n' > Vanskelig/"Kari Nordmann 15058512181.txt"
    printf 'Ola Nordmann ringte.\n' > Vanskelig/"Ola Nordmann"/notat.txt
    printf 'Referat uten navn.\n' > Vanskelig/referat.txt
    printf 'Latin-1 i navnet.\n' > "$(printf 'Vanskelig/bl\345b\346r.txt')"
    mkfifo Vanskelig/ror.txt
    # A sub-folder nested deeper than a path may be long: it cannot be listed, not even by root.
    ( cd Vanskelig && for _ in $(seq 1 24); do d=$(printf 'd%.0s' $(seq 1 200)); mkdir "$d" && cd "$d" || exit 1; done )
    # A text file too large to clean in minutes, made here.
    yes 'Møtereferat uten personopplysninger, linje for linje.' | head -c 70000000 > Vanskelig/stor.txt
    sha256sum Vanskelig/"Kari Nordmann 15058512181.txt" Vanskelig/referat.txt Vanskelig/"Ola Nordmann"/notat.txt > kilder.sha
    start=$(date +%s)
    kjor "$nivra" rens Vanskelig --godta-vilkar --uten-prosjekt --frist 240
    kode 2; ett_svar
    [ $(( $(date +%s) - start )) -lt 240 ] || feil "kjøringen sluttet ikke av seg selv"
    node -e '
      const s = JSON.parse(process.argv[1]);
      const ikke = new Map(s.ikkeLevert.map((e) => [e.kilde, e.grunn]));
      const grunn = (k, m) => { if (!(ikke.get(k) ?? "").includes(m)) throw new Error(k + ": " + JSON.stringify(ikke.get(k))); };
      grunn("stor.txt", "Filen er for stor til å renses her (67 MB; grensen er 64 MB)");
      grunn("bl�b�r.txt", "Navnet på filen er ikke gyldig UTF-8");
      const merknader = s.merknader.join("\n");
      for (const m of ["ror.txt (ikke en vanlig fil)", "kan ikke leses: File name too long (os error 36))"])
        if (!merknader.includes(m)) throw new Error("mangler i merknadene: " + m + "\n" + merknader);
      if (s.skrevet.length !== 3) throw new Error("skrevet: " + JSON.stringify(s.skrevet));' "$ut" || feil "svaret: $ut"
    mappe="$(node -e 'console.log(JSON.parse(process.argv[1]).kopimappe)' "$ut")"
    navn="$(cd "$mappe" && find . -mindepth 1; cat .nivra "$(node -e 'console.log(JSON.parse(process.argv[1]).rapportJson)' "$ut")")"
    for verdi in Kari Nordmann Ola 15058512181; do harIkke "$navn" "$verdi"; done
    sha256sum -c --quiet kilder.sha || feil "kildene er endret"
    ( cd Vanskelig && rm -rf d* )
    ;;
  kopimappe)
    # A copy folder is whole or says it is not: stopped at any moment, a run leaves no
    # folder that claims to be done, and the next run and the reversal know the rest.
    mkdir -p Mange
    for i in $(seq 1 400); do printf 'Notat %d\n\nKari Nordmann og Ola Hansen møttes %d. mars.\n' "$i" "$i" > "Mange/notat-$i.txt"; done
    kjor "$nivra" tekst rens --godta-vilkar
    kode 0
    # Whole: every folder without the unfinished name has its report and a mark that says done.
    hel() {
      for m in Mange-klar*; do
        [ -e "$m" ] || continue
        case "$m" in *"(ikke ferdig"*) continue ;; esac
        [ -f "$m/rapport.txt" ] && [ -f "$m/.nivra" ] || feil "$m ser ferdig ut uten rapport og merke"
        ! grep -q '"uferdig"' "$m/.nivra" || feil "$m heter ferdig, men merket sier uferdig"
        [ "$(ls "$m" | grep -c '^notat-')" -eq 400 ] || feil "$m mangler kopier"
      done
    }
    for pause in 0 0.5 1.5 3; do
      ( exec timeout 150 "$nivra" rens Mange --uten-prosjekt --stille > drept.ut 2> drept.feil ) &
      pid=$!
      for _ in $(seq 1 1500); do ls -d Mange-klar* >/dev/null 2>&1 && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      sleep "$pause"
      pkill -9 -P "$pid" 2>/dev/null; kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      hel
    done
    ls -d Mange-klar*"(ikke ferdig"* >/dev/null 2>&1 || feil "ingen kjøring ble stoppet mens kopiene ble skrevet: $(ls)"
    uferdig="$(ls -d Mange-klar*"(ikke ferdig"* | head -n 1)"
    kjor "$nivra" tilbake "$uferdig"
    kode 1; ett_svar
    har "$ut" '"feil":"Denne kopimappen ble ikke ferdig da den ble laget'
    ! ls -d Mange-tilbake* >/dev/null 2>&1 || feil "en uferdig mappe ble tilbakeført"
    # The next run finishes its own folder and names the unfinished ones.
    kjor "$nivra" rens Mange --uten-prosjekt
    kode 0; ett_svar
    har "$ut" "«$uferdig» ble ikke ferdig i en tidligere kjøring og er ikke en hel kopimappe. Den kan slettes."
    hel
    # A full disk: the copy that could not be written is named, and no folder is left.
    mkdir -p liten
    if mount -t tmpfs -o size=160k,mode=0755 nivra-liten liten 2>/dev/null; then
      trap 'umount "$HOME/liten" 2>/dev/null' EXIT
      kjor "$nivra" rens Mange --uten-prosjekt --ut liten
      umount liten
      kode 1; ett_svar
      har "$ut" '"feil":"Kopien «'
      har "$ut" 'kunne ikke skrives: '
      har "$ut" 'Det ble ikke laget noen kopimappe.'
      [ -z "$(ls -A liten)" ] || feil "noe ble liggende igjen på den fulle disken: $(ls -A liten)"
    else
      echo "hoppet over: full disk (tmpfs kan ikke monteres her)"
    fi
    ;;
  skrivevei)
    # The copies reach the disk byte for byte as before the page posted them through the
    # write link of its scheme (the digests are those of the Base64 road), the reversal gives
    # the sources back, and a copy the disk refuses reaches the user in the same words.
    mkdir -p Skriv/under
    printf 'Brev til Kari Nordmann\n\nKari Nordmann (15058512181) ringte fra 912 34 567 i går.\n' > Skriv/brev.txt
    printf 'navn;by\r\nBj\xf8rn Hansen;\xc5s\r\nOla Nordmann;Oslo\r\n' > Skriv/liste.csv
    printf '{"navn": "Kari Nordmann", "tlf": "912 34 567", "merknad": "ringer \\u00e5 dag"}\n' > Skriv/data.json
    printf '# Notat\n\nOla Nordmann skrev til kari.nordmann@example.com.\n' > Skriv/under/notat.md
    node "$kildetre/tests/e2e/kontorfiler.mjs" lag Skriv "$kildetre/web" || feil "kontorfiler"
    sha256sum Skriv/*.* Skriv/under/* > kilder.sha
    kjor "$nivra" rens Skriv --godta-vilkar --uten-prosjekt --kodeform lapp
    kode 0; ett_svar
    # The Office packages carry the time they were written, so only the texts have fixed digests;
    # the labels' numbers come from this home's own key, so they are written as "#" first.
    for f in brev.txt liste.csv data.json under/notat.md; do
      mkdir -p "uten-numre/$(dirname "$f")"
      sed -E 's/\[([^]_[]+) [0-9]{7}\]/[\1 #]/g' "Skriv-klar/$f" > "uten-numre/$f"
    done
    (cd uten-numre && sha256sum brev.txt liste.csv data.json under/notat.md) > kopier.sha
    cat > ventet.sha <<'SHA'
54f94fca1656d54730d760e64ae52de7f5198c3e911d4f435fa74352ec3fd52c  brev.txt
bf69c8fbf65fc9c4f6762a68e62993dc0adb5494c5e263a987fc59db67b116d2  liste.csv
f35625c2a96aad6dae16a2a74510dcf1a663284faa4503694dde6ddcd110ca08  data.json
5a0cd221715644341aee6d8665284ec1a98e3a404b34884dd0b34fb4e4bc922e  under/notat.md
SHA
    diff ventet.sha kopier.sha || feil "kopiene er ikke de samme som før"
    kjor "$nivra" rens Skriv --kodeform kort --uten-prosjekt
    kode 0; ett_svar
    kjor "$nivra" tilbake "Skriv-klar 2"
    kode 0; ett_svar
    # The CSV was read as windows-1252 and comes back as UTF-8; the rest byte for byte, the
    # Office documents with the same text.
    for f in brev.txt data.json under/notat.md; do cmp "Skriv/$f" "Skriv-tilbake/$f" || feil "$f er ikke lik etter tilbakeføringen"; done
    for f in brev.docx oversikt.xlsx møte.pptx; do node "$kildetre/tests/e2e/kontorfiler.mjs" lik "Skriv/$f" "Skriv-tilbake/$f" "$kildetre/web" || feil "$f etter tilbakeføringen"; done
    sha256sum -c --quiet kilder.sha || feil "kildene er endret"
    # A disk with room for the folder and not for the copies.
    mkdir -p liten
    if mount -t tmpfs -o size=12k,mode=0755 nivra-liten liten 2>/dev/null; then
      trap 'umount "$HOME/liten" 2>/dev/null' EXIT
      kjor "$nivra" rens Skriv --uten-prosjekt --kodeform lapp --ut liten
      umount liten
      kode 1; ett_svar
      # Four copies are written at once, so which of them meets the full disk first varies;
      # the first in order among those that failed is named, in the same words.
      navn=$(grep -oP '"feil":"Kopien «\K[^»]+(?=» kunne ikke skrives)' <<< "$ut") || feil "ingen kopi er nevnt i: $ut"
      har "$ut" "\"feil\":\"Kopien «$navn» kunne ikke skrives: Kunne ikke skrive $navn: No space left on device (os error 28). Det ble ikke laget noen kopimappe.\""
      [ -e "Skriv/$navn" ] || feil "$navn er ingen fil i mappen"
      [ -z "$(ls -A liten)" ] || feil "noe ble liggende igjen på den fulle disken: $(ls -A liten)"
    else
      echo "hoppet over: full disk (tmpfs kan ikke monteres her)"
    fi
    ;;
  resultat)
    # The answer file never goes over a source file or a copy, in a real or a dry run.
    lag_saker
    sha256sum Saker/* > kilder.sha
    kjor "$nivra" tekst rens --godta-vilkar
    kode 0
    for valg in "" --prove; do
      kjor "$nivra" rens Saker $valg --uten-prosjekt --resultat Saker/brev.txt
      kode 64
      [ -z "$ut" ] || feil "svar på stdout ved en bruksfeil: $ut"
      har "$feilut" "Nivra: --resultat kan ikke ligge inne i kilden: svaret ville endret originalene."
    done
    kjor "$nivra" rens Saker/referat.txt --resultat Saker/./referat.txt
    kode 64
    har "$feilut" "Nivra: --resultat kan ikke være kilden selv: svaret ville skrevet over originalen."
    printf '{"kommando":"rens","kilde":"Saker","resultat":"Saker/referat.txt","prove":true}' > jobb.json
    kjor "$nivra" jobb jobb.json
    kode 64
    har "$feilut" "Nivra: --resultat kan ikke ligge inne i kilden"
    sha256sum -c --quiet kilder.sha || feil "kildene er endret"
    [ "$(ls Saker)" = "$(printf 'brev.txt\nreferat.txt')" ] || feil "noe er skrevet i kilden: $(ls Saker)"
    ! ls -d Saker-klar* > /dev/null 2>&1 || feil "en kopimappe ble laget"
    # The copy folder is made by the run itself, after the job was checked: its copy stays.
    kjor "$nivra" rens Saker --uten-prosjekt --resultat Saker-klar/brev.txt
    kode 1; ett_svar
    har "$ut" '"kopimappe":"'"$HOME"'/Saker-klar"'
    har "$feilut" "Nivra: kunne ikke skrive $HOME/Saker-klar/brev.txt: --resultat kan ikke ligge i en kopimappe Nivra har laget ($HOME/Saker-klar): svaret ville skrevet over kopiene."
    harIkke "$(cat Saker-klar/brev.txt)" '"format":1'
    har "$(cat Saker-klar/brev.txt)" "Brev til"
    har "$(cat Saker-klar/rapport.txt)" "Originalmappen er uendret"
    sha256sum -c --quiet kilder.sha || feil "kildene er endret"
    # Beside the source the answer is written as before.
    kjor "$nivra" rens Saker --uten-prosjekt --prove --resultat svar.json
    kode 0; ett_svar
    [ "$(cat svar.json)" = "$ut" ] || feil "resultatfilen: $(cat svar.json)"
    ;;
  samtidig)
    # Two runs over one folder without a project: the second is turned away while the first
    # writes, and never calls the first one's unfinished folder a leftover.
    prosjekter="$XDG_DATA_HOME/no.nivra.app/prosjekter"
    lag_notater Stor 3000
    kjor "$nivra" tekst rens --godta-vilkar
    kode 0
    ( timeout 150 "$nivra" rens Stor --uten-prosjekt > forste.ut 2> forste.feil; echo $? > forste.kode ) &
    forste=$!
    for _ in $(seq 1 600); do ls -d Stor-klar* > /dev/null 2>&1 && break; sleep 0.1; done
    ls -d Stor-klar* > /dev/null 2>&1 || feil "den første kjøringen laget aldri kopimappen: $(cat forste.feil)"
    kjor "$nivra" rens Stor --uten-prosjekt
    wait "$forste"
    [ "$(cat forste.kode)" = 0 ] || feil "den første kjøringen: kode $(cat forste.kode): $(cat forste.ut)"
    kode 4; ett_svar
    har "$ut" '"ok":false,"kode":4,"feil":"Nivra arbeider med denne kilden fra kommandolinjen akkurat nå (prosess '
    harIkke "$ut" "kan slettes"
    [ "$(ls -d Stor-klar*)" = "Stor-klar" ] || feil "kopimappene: $(ls -d Stor-klar*)"
    [ "$(ls Stor-klar | grep -c '^notat-')" -eq 3000 ] || feil "Stor-klar mangler kopier"
    # A run that remembers nothing leaves nothing in the projects folder.
    [ -z "$(ls -A "$prosjekter" 2>/dev/null)" ] || feil "noe står igjen i prosjektene: $(ls -A "$prosjekter")"
    # Two sources of one name into one --ut write one copy folder: the second waits its
    # turn (code 4) as a second run over one source does.
    mkdir -p Andre/Stor Ut
    printf 'Brev til Kari Nordmann.\n' > Andre/Stor/brev.txt
    ( timeout 150 "$nivra" rens Stor --uten-prosjekt --ut Ut > forste.ut 2> forste.feil; echo $? > forste.kode ) &
    forste=$!
    for _ in $(seq 1 600); do ls -d Ut/Stor-klar* > /dev/null 2>&1 && break; sleep 0.1; done
    ls -d Ut/Stor-klar* > /dev/null 2>&1 || feil "den første kjøringen laget aldri kopimappen i Ut: $(cat forste.feil)"
    kjor "$nivra" rens Andre/Stor --uten-prosjekt --ut Ut
    kode 4; ett_svar
    har "$ut" '"ok":false,"kode":4,"feil":"En annen kjøring av Nivra lager kopiene av en kilde som også heter «Stor» i '"$HOME"'/Ut akkurat nå.'
    wait "$forste"
    [ "$(cat forste.kode)" = 0 ] || feil "den første kjøringen til Ut: kode $(cat forste.kode): $(cat forste.ut)"
    [ "$(ls Ut)" = "Stor-klar" ] || feil "Ut: $(ls Ut)"
    [ "$(ls Ut/Stor-klar | grep -c '^notat-')" -eq 3000 ] || feil "Ut/Stor-klar mangler kopier"
    # Once the first is done, the second is let in and gets a folder of its own.
    kjor "$nivra" rens Andre/Stor --uten-prosjekt --ut Ut
    kode 0
    [ -f "Ut/Stor-klar 2/brev.txt" ] || feil "Ut etter den andre: $(ls Ut)"
    [ -z "$(ls -A "$prosjekter" 2>/dev/null)" ] || feil "noe står igjen i prosjektene: $(ls -A "$prosjekter")"
    ;;
  avbrutt)
    # A run without a project that is stopped (a kill, Ctrl-C, its time limit) leaves no
    # lock and no lock folder in the projects folder.
    prosjekter="$XDG_DATA_HOME/no.nivra.app/prosjekter"
    lag_notater Stor 3000
    kjor "$nivra" tekst rens --godta-vilkar
    kode 0
    for sig in TERM INT; do
      ( exec timeout 150 "$nivra" rens Stor --uten-prosjekt > avbrutt.ut 2> avbrutt.feil ) &
      pid=$!
      for _ in $(seq 1 600); do [ -n "$(find "$prosjekter" -name .laas 2>/dev/null)" ] && break; sleep 0.1; done
      [ -n "$(find "$prosjekter" -name .laas 2>/dev/null)" ] || feil "kjøringen tok aldri låsen ($sig): $(cat avbrutt.feil)"
      # timeout passes the signal on to the program.
      kill -"$sig" "$pid"
      wait "$pid"
      [ -z "$(ls -A "$prosjekter" 2>/dev/null)" ] || feil "SIG$sig: noe står igjen i prosjektene: $(ls -A "$prosjekter"/*)"
      rm -rf Stor-klar*
    done
    kjor "$nivra" rens Stor --uten-prosjekt --frist 8
    kode 1
    har "$ut" '"feil":"Fristen på 8 sekunder gikk ut."'
    [ -z "$(ls -A "$prosjekter" 2>/dev/null)" ] || feil "fristen: noe står igjen i prosjektene: $(ls -A "$prosjekter"/*)"
    ;;
  levert)
    # The copies are delivered, but the delivery record cannot be written: the answer says
    # what was delivered. A picture without text that was copied is not counted as skipped.
    lag_saker
    convert -size 200x100 xc:white Saker/blank.png || feil "convert"
    kjor "$nivra" skann Saker --godta-vilkar
    kode 0
    prosjekt="$(ls -d "$XDG_DATA_HOME/no.nivra.app/prosjekter"/*)"
    mkdir -p "$prosjekt/levert.bok/opptatt"
    kjor "$nivra" rens Saker --kodeform kort
    kode 0; ett_svar
    har "$ut" '"kopimappe":"'"$HOME"'/Saker-klar"'
    har "$ut" '"filer":{"totalt":3,"lest":0,"fraBuffer":3,"hoppetOver":0,"feilet":0}'
    har "$ut" 'Kopiene er levert, men Nivra fikk ikke skrevet i prosjektet at de er det (Kunne ikke skrive levert.bok'
    [ -f Saker-klar/blank.png ] && [ -f Saker-klar/brev.txt ] || feil "kopiene: $(ls Saker-klar)"
    rm -rf "$prosjekt/levert.bok"
    kjor "$nivra" rens Saker --uten-prosjekt --kodeform kort
    kode 0; ett_svar
    har "$ut" '"filer":{"totalt":3,"lest":3,"fraBuffer":0,"hoppetOver":0,"feilet":0}'
    # The report names the build with its year, not a fixed date.
    grep -qE '^Bygg: [0-9]{2}\.[0-9]{2}\.20[0-9]{2}, [0-9]{2}:[0-9]{2}$' "Saker-klar 2/rapport.txt" || feil "byggelinjen: $(sed -n 2p "Saker-klar 2/rapport.txt")"
    # The copy folder's reports tell of the copies, and do not come back with the originals.
    kjor "$nivra" tilbake "Saker-klar 2"
    kode 0; ett_svar
    for f in rapport.txt rapport.json; do [ ! -e "Saker-tilbake/$f" ] || feil "$f ble tilbakeført"; done
    grep -qE '^Bygg: [0-9]{2}\.[0-9]{2}\.20[0-9]{2}, ' "Saker-tilbake/Nivra — tilbakeført.txt" || feil "byggelinjen i tilbakeføringen"
    cmp Saker/brev.txt Saker-tilbake/brev.txt || feil "brev.txt er ikke lik"
    ;;
  *)
    feil "ukjent tilfelle $tilfelle"
    ;;
esac
echo "ok   $tilfelle"
