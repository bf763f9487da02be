// Secrets, codes and user names: access tokens and keys, passwords behind a label or a change
// verb, user-and-password pairs, door, alarm, key-box and PIN codes, user names and handles,
// and vehicle identification numbers. Much of it is about what only looks like a secret:
// discount and confirmation codes, examples, factory defaults, lengths of passwords.
import { leggTil, type Funnflagg, type KategoriId } from './kategorier';
import type { Regelkontekst } from './regler';
import { treff } from './monster';

const R = 'regel' as const;

function legg(k: Regelkontekst, type: KategoriId, start: number, end: number, confidence: number, flagg: Funnflagg = {}): void {
  // Several rules may read the same labelled value; it is one secret.
  if (k.funn.some((f) => f.type === type && f.start === start && f.end === end)) return;
  leggTil(k.funn, { type, text: k.tekst.slice(start, end), start, end, confidence, source: R, ...flagg });
}

// ---- Word lists and tests --------------------------------------------------------------------

const OFFENTLIG_KODE = /(?<![\p{L}])(?:rabatt\p{L}*|kr|nettbutikk\p{L}*|kassa|kassen|påmelding\p{L}*|kupong\p{L}*|tilbud\p{L}*|kampanje\p{L}*|promo\p{L}*|voucher|coupon|discount|gavekort\p{L}*|feilkode\p{L}*|hs-kode\p{L}*|tollkode\p{L}*|postkode\p{L}*|zip|postal|kahoot|installatør\p{L}*|engangskode\p{L}*|sms-kode\p{L}*|bekreftelseskode\p{L}*|verifiseringskode\p{L}*)(?![\p{L}])|%/iu;
const EKSEMPELORD = /(?<![\p{L}])(?:eksempel\p{L}*|f\.eks|for example|e\.g\.|typisk|svake? passord|dårlige? passord|mest brukte|vanligste|knekkes|weak password|most common)/iu;
const STANDARDORD = /(?<![\p{L}])(?:standard\p{L}*|fabrikk\p{L}*|forhåndsinnstilt\p{L}*|ved levering|første gang|tilbakestill\p{L}*|default|factory|reset)(?![\p{L}])/iu;
const DØRORD = new RegExp(
  '(?<![\\p{L}])(?:(?:inngangs|ytter|hoved|bak|front|kjeller|garasje|terrasse|balkong|hage|gårds|sykkel|søppel|loft)?(?:dør(?:a|en|er|ene)?|port(?:en|er|ene)?)' +
    '|nøkkelboks\\p{L}*|nøkkelskap\\p{L}*|(?:sykkel|kjeller|loft)?bod(?:en|a)?|(?:innbrudds)?alarm\\p{L}*|garasje\\p{L}*|inngang\\p{L}*|oppgang\\p{L}*' +
    '|hytt(?:e|a|en)|anneks\\p{L}*|naust\\p{L}*|leilighet\\p{L}*|huset|kjeller\\p{L}*|loft\\p{L}*|(?:vaske|sykkel|søppel)rom\\p{L}*|heis\\p{L}*|skap\\p{L}*|safe\\p{L}*' +
    '|(?:kode)?lås\\p{L}*|bom(?:men)?|postkasse\\p{L}*|wi-?fi|(?:bank|visa|kreditt|debet|betalings|sim)-?kort\\p{L}*|kortet|telefonen|mobilen|ipad|skjermlås\\p{L}*' +
    '|doors?|gates?|key box|lock box|garages?|entrance|apartment|cabin)(?![\\p{L}])',
  'iu',
);

export const erOffentligKode = (s: string): boolean => OFFENTLIG_KODE.test(s);
export const harEksempelord = (s: string): boolean => EKSEMPELORD.test(s);
export const harStandardord = (s: string): boolean => STANDARDORD.test(s);
export const harDørord = (s: string): boolean => DØRORD.test(s);

/** The sentence exclusions that every code shares: public codes, examples, factory defaults. */
export function kodeUnntak(setning: string): boolean {
  return erOffentligKode(setning) || harEksempelord(setning) || harStandardord(setning);
}

/** Codes that give little away on their own (only a label makes them values). */
export function svakKode(kode: string): boolean {
  const s = kode.replace(/#$/, '');
  if (s.length < 4 || /^(?:19|20)\d{2}$/.test(s) || /^(\d)\1*$/.test(s) || /00$/.test(s)) return true;
  return /^\d+$/.test(s) && ('01234567890'.includes(s) || '09876543210'.includes(s));
}

/** A plain word: at most 14 letters, capital only first. */
export function kortOrd(verdi: string): boolean {
  const s = verdi.replace(/^["'«»“”(\[]+/, '').replace(/["'«»“”)\].,;:!?]+$/, '');
  return s.length > 0 && s.length <= 14 && /^\p{L}\p{Ll}*$/u.test(s);
}

function linjeAv(tekst: string, pos: number): [number, number] {
  const a = tekst.lastIndexOf('\n', pos - 1) + 1;
  const b = tekst.indexOf('\n', pos);
  return [a, b < 0 ? tekst.length : b];
}

/** The sentence around a match, within its line. */
export function setningRundt(tekst: string, start: number, end: number): string {
  const [a, b] = linjeAv(tekst, start);
  const linje = tekst.slice(a, b);
  let s = 0;
  const før = linje.slice(0, start - a);
  for (const m of før.matchAll(/[.!?][ ]+(?=\p{Lu})/gu)) s = m.index! + m[0].length;
  const etter = linje.slice(end - a);
  const slutt = /[.!?](?=[ ]+\p{Lu}|[ ]*$)/u.exec(etter);
  return linje.slice(s, slutt ? end - a + slutt.index + 1 : linje.length);
}

const KOPULA = /(?:^|[ ])(?:er|is|blir|ble|var|was)[ ]*:?[ ]*$/i;

/** Whether a value behind a password label is a password where it stands. */
export function erPassordVerdi(verdi: string, separator: string, etter: string, setning: string): boolean {
  if (verdi.length < 4) return false;
  if (/^\d+$/.test(verdi)) {
    if (!(/[:=]/.test(separator) || KOPULA.test(separator))) return false;
    if (verdi.length > 12) return false;
  } else if (!/\p{L}/u.test(verdi)) return false;
  if (/^\d+-\d+$/.test(verdi) || /%$/.test(verdi) || /^\d+\+$/.test(verdi) || /^\d+\p{L}{1,3}$/u.test(verdi) || /^[^-]*-\p{Ll}+$/u.test(verdi) && /\d/.test(verdi)) return false;
  if (/^[ ]*(?:tegn|siffer|characters|chars|dager|days)(?![\p{L}])/iu.test(etter)) return false;
  if (harEksempelord(setning)) return false;
  if (/^[ ]+$/.test(separator) && !/^(?:$|\n|[ ]*(?:[/,;)(|]|og(?![\p{L}])|eller(?![\p{L}])|and(?![\p{L}])|[.!?](?:[ ]|$)))/u.test(etter)) return false;
  return true;
}

// Leading quotes and trailing punctuation go; a final "!" or "?" stays, since passwords so
// often end with one and a copy must not keep part of the secret.
function rensVerdi(v: string): string {
  return v.replace(/^["'«“]+/, '').replace(/[.,;:"'»”]+$/, '');
}

const GENERISKE = new Set('admin administrator bruker gjest guest test root user demo fornavn.etternavn navn.etternavn firstname.lastname'.split(' '));

// ---- 1. Access tokens -------------------------------------------------------------------------

// The fixed prefixes of the well-known services: payment keys (live and test), cloud access
// keys, code-hosting tokens, chat bot and app tokens, and a maps API key.
const TJENESTETOKEN = /(?<![\p{L}\p{N}_-])(?:sk_live_|sk_test_|rk_live_|rk_test_|pk_live_|pk_test_|AKIA|ASIA|ghp_|gho_|ghu_|ghs_|ghr_|github_pat_|glpat-|xoxb-|xoxa-|xoxp-|xoxr-|AIza)[A-Za-z0-9+/=_-]{12,400}(?![\p{L}\p{N}_-])/giu;
const JWT = /(?<![A-Za-z0-9_-])eyJ[A-Za-z0-9_-]{8,2000}\.[A-Za-z0-9_-]{4,2000}\.[A-Za-z0-9_-]{4,2000}/g;
const NØKKELMERKE = /(?<![\p{L}\p{N}])(passord|api[ _-]?nøkkel|api[ _-]?key|(?:access|secret|client|private)[ _-]?key|client[ _-]?secret|secret|token|auth[ _-]?token|tilgangsnøkkel|tilgangstoken)([ ]{0,3}[:=][ ]{0,3})([^\s]{6,400})/giu;
const BEARER = /(?<![\p{L}\p{N}])bearer[ ]{1,3}([A-Za-z0-9._~+/-]{16,2000}=*)/giu;

// Cheap tests on the text say whether a family could find anything, before its long pattern runs.
const HAR_TJENESTEPREFIKS = /sk_|rk_|pk_|AKIA|ASIA|gh[pousr]_|github_pat_|glpat-|xox[abpr]-|AIza/i;
const HAR_NØKKELMERKE = /passord|api|key|secret|token|tilgang/i;

function tilgangstokener(k: Regelkontekst): void {
  const t = k.tekst;
  if (HAR_TJENESTEPREFIKS.test(t)) for (const m of treff(TJENESTETOKEN, t)) legg(k, 'secret', m.index, m.index + m[0].length, 0.95);
  if (t.includes('eyJ')) for (const m of treff(JWT, t)) legg(k, 'secret', m.index, m.index + m[0].length, 0.95);
  if (/bearer/i.test(t)) {
    for (const m of treff(BEARER, t)) {
      const s = m.index + m[0].length - m[1].length;
      legg(k, 'secret', s, s + m[1].length, 0.95);
    }
  }
  if (!HAR_NØKKELMERKE.test(t)) return;
  for (const m of treff(NØKKELMERKE, t)) {
    if (iParmerke(t, m.index)) continue;
    const verdi = rensVerdi(m[3]);
    if (verdi.length < 6) continue;
    const s = m.index + m[1].length + m[2].length + m[3].indexOf(verdi);
    legg(k, 'secret', s, s + verdi.length, 0.95, kortOrd(verdi) ? { bakMerkelapp: true } : {});
  }
}

// ---- 2 and 3. Passwords -------------------------------------------------------------------------

const PASSORDORD =
  '(?:passord(?:et)?|kodeord(?:et)?|nettverksnøkkel(?:en)?|wpa-nøkkel(?:en)?|wi-?fi-kode(?:n)?|lösenord(?:et)?|losenord|adgangskode(?:n)?|passwort|kennwort' +
  '|kode(?:n)?(?=[ ](?:til|for|på)[ ](?:wifi|wi-fi|nettet|ruteren|nettverket))' +
  '|(?:(?:the|my|your|our)[ ])?(?:(?:wifi|wi-fi|router|network|guest|new)[ ])?(?:password|passcode|pwd|pw))';
const PASSORD = new RegExp(
  '(?<![\\p{L}\\p{N}])((?:(?:nye|nytt|ny|midlertidige?)[ ])?((?:wi-fi-|e-post-|\\p{L}{2,24}-?)?)' + PASSORDORD + ')' +
    '((?:[ ](?:mitt|ditt|hans|hennes|hennar|vårt|deres|dykkar|vår|sitt))?(?:[ ](?:til|for|på|to)(?:[ ]the)?(?:[ ][\\p{L}\\p{N}.-]{1,30}){1,3}|[ ][\\p{L}\\p{N}.-]{1,30}(?=[ ]?[:=]))?(?:[ ]?\\([^)\\n]{0,40}\\))?)' +
    '([ ]{0,3}[:=][ ]{0,3}|[ ]{1,3}(?:er|is|blir|ble|var|vart|vert|was)(?:[ ](?:nå|no|fortsatt|framleis|fremdeles|også|òg|now|still))?(?:[ ](?:endret|endra|byttet|bytta|satt|changed)[ ](?:til|to))?[ ]{0,3}:?[ ]{1,3}|[ ]{1,3}(?:endret|byttet|satt)[ ]til[ ]{1,3}|[ ]-[ ]|[ ]{1,3})' +
    '([^\\s,;()\\[\\]]{4,40})',
  'giu',
);
const BYTTET = /(?<![\p{L}\p{N}])(?:endret|endre|byttet|bytte|satt|sette|oppdatert|oppdatere|changed|change|set)(?:[ ][\p{L}]{1,20})?[ ](?:passord(?:et)?|password)[ ](?:til|to)([ ]{1,3})([^\s,;()[\]]{4,40})/giu;
const PASSORDTEGN = /[\d!#$%&*+?@]/;
// "brukernavn/passord:" names a pair; its first value is the user, not the password.
const PARMERKE_FØR = /(?:\/|(?<![\p{L}])(?:og|and)|&|\+)[ ]{0,2}$/u;
const iParmerke = (t: string, start: number): boolean => PARMERKE_FØR.test(t.slice(Math.max(0, start - 6), start));

const HAR_PASSORDORD = /passord|kodeord|nettverksnøkkel|wpa|wi-?fi|lösenord|losenord|adgangskode|passwort|kennwort|password|passcode|pwd|pw|kode/i;

function passord(k: Regelkontekst): void {
  const t = k.tekst;
  if (!HAR_PASSORDORD.test(t)) return;
  for (const m of treff(PASSORD, t)) {
    if (iParmerke(t, m.index)) continue;
    const prefiks = (m[2] ?? '').toLowerCase();
    if (/^(?:standard|fabrikk|default|eksempel)/.test(prefiks)) continue;
    const rå = m[5];
    const verdi = rensVerdi(rå);
    if (!PASSORDTEGN.test(verdi)) continue;
    const s = m.index + m[0].length - rå.length + rå.indexOf(verdi);
    const e = s + verdi.length;
    if (!erPassordVerdi(verdi, m[4], t.slice(e, e + 16), setningRundt(t, m.index, e))) continue;
    if (harStandardord(setningRundt(t, m.index, e))) continue;
    legg(k, 'secret', s, e, 0.9, kortOrd(verdi) || /^\d+$/.test(verdi) ? { bakMerkelapp: true } : {});
  }
  for (const m of treff(BYTTET, t)) {
    const verdi = rensVerdi(m[2]);
    const s = m.index + m[0].length - m[2].length + m[2].indexOf(verdi);
    const e = s + verdi.length;
    if (!erPassordVerdi(verdi, ':', t.slice(e, e + 16), setningRundt(t, m.index, e))) continue;
    legg(k, 'secret', s, e, 0.9, kortOrd(verdi) || /^\d+$/.test(verdi) ? { bakMerkelapp: true } : {});
  }
}

// ---- 4 and 5. User and password ----------------------------------------------------------------

const BRUKER_OG_PASS = /(?<![\p{L}\p{N}])(?:user|username|login|brukernavn|bruker)[ ]{0,3}[:=][^\n]{0,60}?(?<![\p{L}])pass(?:word|ord)?[ ]{0,3}[:=][ ]{0,3}([^\s,;]{4,40})/giu;
const PAR = /(?<![\p{L}\p{N}])(?:brukernavn|brukarnamn|bruker|brukar|user|username|login)[ ]{0,2}(?:\/|og|and|&|\+)[ ]{0,2}(?:passord|password|pw|pwd|pass)[ ]{0,3}[:=][ ]{0,3}([^\s/,;|]{2,40})[ ]{0,3}(?:\/|,|;|\||og|and)[ ]{0,3}([^\s]{3,40})/giu;

function brukerOgPassord(k: Regelkontekst): void {
  const t = k.tekst;
  if (!/pass|pw/i.test(t)) return;
  for (const m of treff(BRUKER_OG_PASS, t)) {
    const verdi = rensVerdi(m[1]);
    const s = m.index + m[0].length - m[1].length;
    const e = s + verdi.length;
    if (!erPassordVerdi(verdi, ':', t.slice(e, e + 16), setningRundt(t, m.index, e))) continue;
    legg(k, 'secret', s, e, 0.9, /^\d+$/.test(verdi) ? { bakMerkelapp: true } : {});
  }
  for (const m of treff(PAR, t)) {
    const bruker = m[1];
    const us = m.index + m[0].indexOf(bruker, m[0].search(/[:=]/));
    if (!GENERISKE.has(bruker.toLowerCase()) && /\p{L}/u.test(bruker)) legg(k, 'idnr', us, us + bruker.length, 0.9);
    const pw = m[2].replace(/[.,;:!?]+$/, '');
    if (pw.length >= 3) {
      const ps = m.index + m[0].length - m[2].length;
      legg(k, 'secret', ps, ps + pw.length, 0.9, kortOrd(pw) || /^\d+$/.test(pw) ? { bakMerkelapp: true } : {});
    }
  }
}

// ---- 6. Codes -----------------------------------------------------------------------------------

const KODEMERKE =
  '(?:(?:port|dør|ytterdør|inngangsdør|alarm|garasje|inngangs|adgangs|tilgangs|nøkkel|nøkkelboks|nøkkelskap|bod|sykkelbod|kodelås|lås|låse|safe|hytte|ipad|telefon|mobil|wifi|wi-fi|skjermlås)-?kode(?:n)?' +
  '|(?:pin|puk)(?:-?kode(?:n)?|[ ]code)?|nøkkelboks(?:en)?|kodelås(?:en)?|skjermlås(?:en)?|kode(?:n)?|code|(?:door|gate|entry|access|alarm|garage)[ ]code|(?:lock|key)[ ]box(?:[ ]code)?)';
const KODE1 = new RegExp(
  `(?<![\\p{L}\\p{N}])(${KODEMERKE})` +
    '(?:[ ](?:mitt|min|ditt|din|hans|hennes|vårt|vår|deres))?(?:(?:[ ](?:til|for|på|to|i)(?:[ ]the)?)(?:[ ][\\p{L}\\p{N}.-]{1,30}){1,4}|[ ][\\p{L}\\p{N}.-]{1,30}(?=[ ]?[:=]))?(?:[ ]?\\([^)\\n]{0,40}\\))?' +
    '(?:[ ](?:fra|ved|etter)(?:[ ][\\p{L}]{1,30}){1,3})?' +
    '(?:[ ]{1,3}(?:er|blir|ble|var|is|was)(?:[ ](?:fortsatt|nå|fremdeles|også|now|still))?[ ]{0,3}:?[ ]{1,3}|[ ]{0,3}[:=][ ]{0,3}|[ ]-[ ]{0,3}|[ ])' +
    '(\\d{3,8}#?)(?!\\d|[ .,]\\d)',
  'giu',
);
const KODENOMEN = '(?:\\p{L}{0,20}-?koden|pin-koden|koden|(?:door|gate|entry|alarm|garage)[ ]code|code)';
const KODE2 = new RegExp(`(?<![\\p{L}\\p{N}])(\\d{3,8})[ ](?:er|var|blir|is)(?:[ ](?:den|også|the))?(?:[ ](?:nye|new))?[ ](${KODENOMEN})(?![\\p{L}])`, 'giu');
const KODE3 = /(?<![\p{L}\p{N}])(?:(\d{3,8})#|(?:tast|taste|taster)(?:[ ]inn)?(?:[ ]koden)?[ ](\d{3,8})(?!\d))/giu;
const KODELISTE = /(?<![\p{L}])(?:kodene|koder|codes)[ ]{0,2}:([^\n]{3,200})/giu;

export interface Kodevalg {
  /** A bare "kode" label counts without a door or lock word on the line. */
  generiskOk?: boolean;
}

/** The code finder: codes behind labels, before a code noun, after a key press, in a code list. */
export function finnKoder(k: Regelkontekst, valg: Kodevalg = {}): void {
  const t = k.tekst;
  if (!/\d{3}/.test(t) || !/kode|code|pin|puk|nøkkel|lås|box|#|tast/i.test(t)) return;
  const leggKode = (s: number, kode: string, generisk: boolean): void => {
    const e = s + kode.length;
    const setning = setningRundt(t, s, e);
    if (kodeUnntak(setning)) return;
    const [a, b] = linjeAv(t, s);
    if (generisk && !valg.generiskOk && !harDørord(t.slice(a, b))) return;
    legg(k, 'secret', s, e, 0.9, svakKode(kode) ? { bakMerkelapp: true } : {});
  };
  for (const m of treff(KODE1, t)) {
    const s = m.index + m[0].length - m[2].length;
    leggKode(s, m[2], /^(?:kode|koden|code)$/i.test(m[1]));
  }
  for (const m of treff(KODE2, t)) leggKode(m.index, m[1], /^(?:koden|code)$/i.test(m[2]));
  for (const m of treff(KODE3, t)) {
    const [a, b] = linjeAv(t, m.index);
    if (!harDørord(t.slice(a, b))) continue;
    const kode = m[1] ?? m[2];
    const s = m[1] ? m.index : m.index + m[0].length - kode.length;
    leggKode(s, kode, false);
  }
  for (const m of treff(KODELISTE, t)) {
    const start = m.index + m[0].length - m[1].length;
    for (const x of treff(new RegExp(`(${DØRORD.source.slice(0, -'(?![\\p{L}])'.length)})[ ]{0,2}:?[ ]{0,2}(\\d{3,8})(?!\\d)`, 'giu'), m[1])) {
      const kode = x[x.length - 1];
      leggKode(start + x.index + x[0].length - kode.length, kode, false);
    }
  }
}

// ---- 7. User names and handles ---------------------------------------------------------------

const BRUKERNAVN = new RegExp(
  '(?<![\\p{L}\\p{N}])(?:brukernavn(?:et)?|brukarnamn(?:et)?|bruker-?id|brukar-id|bruker|brukar|username|user[ ]name|user[ ]id|user|login|innlogging|pålogging|påloggingsnavn|skype|snapchat|snap|instagram|insta|tiktok|discord|telegram|twitter)' +
    '(?:[ ](?:mitt|min|ditt|din|hans|hennes|vårt|vår|deres))?(?:[ ](?:i|til|for|på|hos)[ ][\\p{L}\\p{N}.-]{1,30}|[ ][\\p{L}\\p{N}.-]{1,30}(?=[ ]?[:=]))?(?:[ ]?\\([^)\\n]{0,40}\\))?' +
    '(?:[ ]{0,3}[:=][ ]{0,3}|[ ]{1,3}(?:er|is)[ ]{0,3}:?[ ]{1,3}|[ ]-[ ]|[ ]{1,3})@?([\\p{L}\\p{N}][\\p{L}\\p{N}._-]{2,40})',
  'giu',
);

const HAR_BRUKERMERKE = /bruk|user|login|logg|pålogg|skype|snap|insta|tiktok|discord|telegram|twitter/i;

function brukernavn(k: Regelkontekst): void {
  const t = k.tekst;
  if (!HAR_BRUKERMERKE.test(t)) return;
  for (const m of treff(BRUKERNAVN, t)) {
    const verdi = m[1].replace(/[._-]+$/, '');
    const s = m.index + m[0].length - m[1].length;
    const e = s + verdi.length;
    if (verdi.length < 3 || !/\p{L}/u.test(verdi) || !/[\d._]/.test(verdi)) continue;
    if (GENERISKE.has(verdi.toLowerCase())) continue;
    if (t[s + m[1].length] === '@') continue;
    const etter = /^[ ]+(\p{Ll}+)/u.exec(t.slice(s + m[1].length, s + m[1].length + 30));
    if (etter && !/^(?:og|eller|and|or|passord|password|pw|pwd|pass)$/.test(etter[1])) continue;
    legg(k, 'idnr', s, e, 0.9);
  }
}

// ---- 8. Vehicle identification numbers ----------------------------------------------------------

const VIN = /(?<![\p{L}\p{N}])(?:understellsnummer(?:et)?|understellsnr|chassis[ -]?(?:nummer|nr|no)|chassisnummer|chassisnr|vehicle identification number|kjøretøy-id|vin(?:[ ]?(?:nummer|nr|no|number))?)\.?(?:[ ](?:til|på|for)[ ][\p{L}\p{N}-]{1,30})?(?:[ ]?\((?:vin|understellsnummer|chassisnummer)\))?(?:[ ]{1,3}(?:er|is)[ ]{0,3}:?|[ ]{0,3}[:.]?)[ ]{0,3}([A-HJ-NPR-Z0-9](?:[ -]?[A-HJ-NPR-Z0-9]){0,47})/giu;

function understellsnumre(k: Regelkontekst): void {
  if (!/vin|understell|chassis|vehicle|kjøretøy/i.test(k.tekst)) return;
  for (const m of treff(VIN, k.tekst)) {
    const rå = m[1];
    const s = m.index + m[0].length - rå.length;
    // The number as written: the first 17 letters and digits with their separators.
    let n = 0;
    let i = 0;
    while (i < rå.length && n < 17) {
      if (/[A-Z0-9]/.test(rå[i])) n++;
      i++;
    }
    if (n < 17) continue;
    const verdi = rå.slice(0, i);
    if (/[a-z]/.test(verdi)) continue;
    if (/[A-Za-z0-9]/.test(k.tekst[s + i] ?? '')) continue;
    const rent = verdi.replace(/[ -]/g, '');
    if ((rent.match(/\d/g) ?? []).length < 2 || (rent.match(/[A-Z]/g) ?? []).length < 2) continue;
    if (/[ -]/.test(verdi) && verdi.split(/[ -]/).some((g) => g.length < 2)) continue;
    legg(k, 'idnr', s, s + verdi.length, 0.95);
  }
}

/** The secrets family of the rule detector, in its order. */
export function hemmeligheter(k: Regelkontekst): void {
  tilgangstokener(k);
  passord(k);
  brukerOgPassord(k);
  finnKoder(k);
  brukernavn(k);
  understellsnumre(k);
}
