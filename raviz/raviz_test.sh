#!/usr/bin/env bash
# The vault program against a software TPM started here (never the machine's own).
set -uo pipefail
R="$1"
here="$(cd "$(dirname "$0")" && pwd)"
command -v swtpm >/dev/null || { echo "swtpm is not installed (scripts/install-deps.sh)"; exit 1; }
T=$(mktemp -d /tmp/nivra-raviz-test.XXXXXX)
. "$here/swtpm.sh"
trap 'swtpm_stop; rm -rf "$T"' EXIT
feil=0
sjekk() { # name, condition result
  if [ "$2" = 0 ]; then echo "ok   $1"; else echo "FEIL $1"; feil=1; fi
}
lik() { [ "$1" = "$2" ]; echo $?; }

# No TPM reachable: "nei", exit 0; the verbs refuse.
TSS2_TCTI="swtpm:host=127.0.0.1,port=1" "$R" status > "$T/ut"; rc=$?
sjekk "without a TPM status answers nei" "$(lik "$rc:$(cat "$T/ut")" "0:nei")"
echo x | TSS2_TCTI="swtpm:host=127.0.0.1,port=1" "$R" pakk "$T/k" > "$T/ut" 2> "$T/feil"; rc=$?
sjekk "without a TPM pakk fails with one line" "$(lik "$rc:$(cat "$T/feil"):$(wc -c < "$T/ut")" "1:TPM finnes ikke på denne maskinen.:0")"
"$R" > /dev/null 2> "$T/feil"; rc=$?
sjekk "no verb gives the usage" "$(lik "$rc:$(cat "$T/feil")" "1:bruk: nivra-raviz status | pakk <fil> | pakk-opp <fil>")"

swtpm_start "$T/tpm" || exit 1
"$R" status > "$T/ut"; sjekk "with a TPM status answers ja" "$(lik "$(cat "$T/ut")" "ja")"

printf 'hemmelig' > "$T/inn"
"$R" pakk "$T/k" < "$T/inn" > "$T/w1"; rc=$?
sjekk "the first pakk creates a private key file" "$(lik "$rc:$(stat -c %a "$T/k"):$(wc -c < "$T/w1")" "0:600:$((93 + 8))")"
cp "$T/k" "$T/k.for"
"$R" pakk "$T/k" < "$T/inn" > "$T/w2"
sjekk "a second pakk keeps the key file" "$(cmp -s "$T/k" "$T/k.for"; echo $?)"
sjekk "two wraps of one input differ" "$(cmp -s "$T/w1" "$T/w2"; [ $? = 1 ]; echo $?)"
ok=0; for w in w1 w2; do "$R" pakk-opp "$T/k" < "$T/$w" | cmp -s - "$T/inn" || ok=1; done
sjekk "both unwrap to the input" "$ok"

: | "$R" pakk "$T/k" > "$T/tom"
"$R" pakk-opp "$T/k" < "$T/tom" > "$T/ut" 2> "$T/feil"; rc=$?
sjekk "empty input wraps to 93 bytes, refused as damaged" "$(lik "$(wc -c < "$T/tom"):$rc:$(cat "$T/feil")" "93:1:Det innpakkede er skadet.")"

python3 -c "import sys;d=bytearray(open(sys.argv[1],'rb').read());d[80]^=1;open(sys.argv[2],'wb').write(d)" "$T/w1" "$T/endret"
"$R" pakk-opp "$T/k" < "$T/endret" > "$T/ut" 2> "$T/feil"; rc=$?
sjekk "a changed byte fails with nothing on standard output" "$(lik "$rc:$(wc -c < "$T/ut"):$(cut -c1-5 "$T/feil")" "1:0:TPM: ")"

"$R" pakk-opp "$T/mangler" < "$T/w1" 2> "$T/feil" > /dev/null; rc=$?
sjekk "pakk-opp without the key file" "$(lik "$rc:$(cat "$T/feil")" "1:Nøkkelen i TPM-en finnes ikke her.")"

head -c 300 /dev/urandom > "$T/skadet"; cp "$T/skadet" "$T/skadet.for"
"$R" pakk "$T/skadet" < "$T/inn" > /dev/null 2> "$T/feil"; rc=$?
sjekk "a damaged key file fails and stays as it was" "$(lik "$rc:$(cut -c1-5 "$T/feil"):$(cmp -s "$T/skadet" "$T/skadet.for"; echo $?)" "1:TPM: :0")"

head -c 1048576 /dev/urandom > "$T/stor"
"$R" pakk "$T/k" < "$T/stor" | "$R" pakk-opp "$T/k" | cmp -s - "$T/stor"
sjekk "one MiB round trip" "$?"

# A cleared TPM (its state removed) no longer knows the key.
swtpm_nullstill || exit 1
"$R" pakk-opp "$T/k" < "$T/w1" > "$T/ut" 2> "$T/feil"; rc=$?
sjekk "after the TPM is cleared the old key is refused as foreign" "$(lik "$rc:$(cat "$T/feil")" "1:TPM: Nøkkelfilen hører ikke til denne TPM-en.")"
ok=0; for i in 1 2 3 4 5 6; do "$R" pakk-opp "$T/k" < "$T/w1" > /dev/null 2>&1; done
rm -f "$T/k2"; "$R" pakk "$T/k2" < "$T/inn" | "$R" pakk-opp "$T/k2" | cmp -s - "$T/inn"
sjekk "failures leave no objects behind in the TPM" "$?"
exit $feil
