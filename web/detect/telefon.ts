// Telephone numbers: international numbers with a country code, the Norwegian eight-digit
// numbers (the largest source of false alarms: dates, amounts, page, reference, account and
// identity numbers look alike) and the North-American and Swedish forms. Every pattern has
// bounded repetitions, so a long run of digits or blanks cannot make it backtrack.
import { leggTil } from './kategorier';
import type { Regelkontekst } from './regler';
import { treff } from './monster';
import { bareSifre, erDagMåned, sjekkFødselsnummer } from './validering';
import { erEtternavn } from './navn';

/** Telephone candidates of the Norwegian rule are dropped where other numbers stand. */
function telefonSperret(k: Regelkontekst, start: number, end: number, tekst: string): boolean {
  if (k.sperret.some(([a, b]) => a < end && start < b)) return true;
  if (k.betalingsreferanse(start) && !/\s/.test(tekst) && !/^(?:\+|00)/.test(tekst)) return true;
  if (/^\*\d{4}$/.test(tekst) && /^[ ]{1,3}\d{1,2}[./]\d{1,2}/.test(k.tekst.slice(end, end + 10))) return true;
  return false;
}

const R = 'regel' as const;

function legg(k: Regelkontekst, start: number, end: number, confidence: number): void {
  leggTil(k.funn, { type: 'phone', text: k.tekst.slice(start, end), start, end, confidence, source: R });
}

const linjestart = (tekst: string, pos: number): number => tekst.lastIndexOf('\n', pos - 1) + 1;
const linjeslutt = (tekst: string, pos: number): number => {
  const b = tekst.indexOf('\n', pos);
  return b < 0 ? tekst.length : b;
};

// ---- Context tests ---------------------------------------------------------------------------

const TELEFONMERKE = /(?<![\p{L}\p{N}])(?:tlf|tel|telefon|telefonnummer|telefonnr|mobil|mobilnummer|mobilnr|mobile|mob|phone|m(?=:)|ring(?: (?:meg|oss|deg))?)\.?:?(?: på)?[ .:#\d-]{0,6}$/iu;
const MERKET_LINJE = /(?<![\p{L}\p{N}])(?:tlf|tel|telefon|telefonnummer|telefonnr|mobil|mobilnummer|mobilnr|mobile|mob|phone)[^\n;|\t\d:]{0,24}:[ \t]*$/iu;
const VKORT = /^(?:item\d+\.)?TEL(?:;[^:\n]{0,80})?:(?:tel:)?[ ]*$/i;

/** A telephone label stands right before the number (in the 24 characters before it). */
export function harTelefonmerke(tekst: string, start: number): boolean {
  const før = tekst.slice(Math.max(linjestart(tekst, start), start - 24), start);
  return TELEFONMERKE.test(før) || MERKET_LINJE.test(tekst.slice(Math.max(linjestart(tekst, start), start - 48), start));
}

/** The line up to the number is a business-card telephone property. */
export function erVisittkortlinje(tekst: string, start: number): boolean {
  const a = linjestart(tekst, start);
  return start - a <= 100 && VKORT.test(tekst.slice(a, start));
}

const REFERANSEMERKE = new RegExp(
  '(?<![\\p{L}\\p{N}])(?:faktura|ordre|bestilling|prosjekt|kunde|sak|kid|kontrakt|avtale|referanse|(?<!p)ref|po|innkjøpsordre|vare|artikkel|serie|dokument|journal|bilag|konto)' +
    '(?:nr|snr|nummer|snummer|id|-id)?\\.?[ ]{0,3}[:.#]?[ ]{0,3}$',
  'iu',
);
const BELØPSORD = /(?<![\p{L}\p{N}])(?:kr|nok|beløp|sum|totalt|omsetning|årsomsetning|lønn|pris)\.?[ ]{0,3}:?[ ]{0,3}$/iu;
const REFNR_MERKE = /(?<![\p{L}\p{N}])(?:ansatt|personal|kunde|klient|medlem|pasient|bruker|elev|student|deltaker|beboer|leietaker|abonnent|forsikring|polise|adgangskort|kort|låne|lån|avtale|kontrakt|søker|arbeidstaker|mottaker|ressurs|målepunkt|måler|anlegg|kandidat|andel|skade|anmeldelse|journal|oppdrag)s?[- ]?(?:nr|nummer|id)\.?[ ]{0,3}[:.]?[ ]{0,3}$/iu;
const KID_MANGLER = /(?:uten|ingen|mangler|glemte|spørsmål om)[ ]KID|konto\/KID|KID[ ]og[ ]konto/i;

/** The number is a reference, an invoice or order number, or an amount. */
export function erReferanseKontekst(tekst: string, start: number, end: number): boolean {
  if (erVisittkortlinje(tekst, start)) return false;
  const nummer = tekst.slice(start, end);
  const før = tekst.slice(Math.max(0, start - 32), start);
  const m = REFERANSEMERKE.exec(før);
  if (m) {
    const kid = /kid/i.test(m[0]);
    if (!kid) return true;
    if (!/\s/.test(nummer) && !/^(?:\+|00)/.test(nummer) && !KID_MANGLER.test(før)) return true;
  }
  if (BELØPSORD.test(før)) return true;
  if (/^\d+$/.test(nummer) && REFNR_MERKE.test(før) && !/^[ ]{0,2}[,;/][ ]{0,2}\d/.test(tekst.slice(end, end + 6))) return true;
  const etter = tekst.slice(end, end + 8);
  if (/^[ ]{0,3}(?:kr|nok|,-|%(?![0-9A-Fa-f]{2})|mill)/i.test(etter)) return true;
  if (/^(?:19|20)\d{2}-\d{4}$/.test(nummer)) return true;
  return false;
}

function erDatotekst(t: string): boolean {
  const s = t.trim();
  let m = /^(\d{1,2})([./-])(\d{1,2})\2(\d{2,4})$/.exec(s);
  if (m && erDagMåned(+m[1], +m[3])) return true;
  m = /^(\d{4})([./-])(\d{1,2})\2(\d{1,2})$/.exec(s);
  return !!m && erDagMåned(+m[4], +m[3]);
}

const FILENDELSE = 'pdf|doc|docx|docm|dot|dotx|xls|xlsx|xlsm|xltx|ppt|pptx|ppsx|txt|csv|md|rtf|odt|ods|odp|msg|eml|emlx|mbox|jpg|jpeg|png|gif|tif|tiff|heic|bmp|webp|zip|htm|html|xml|json|pages|numbers|mp4|m4v|mov|avi|3gp|m4a|mp3|wav|aac|amr|ogg|opus';
const MEDIEPREFIKS = /(?:IMG|VID|PXL|DSC|Screenshot|Skjermbilde|Scan|Skann|Opptak|Lydopptak)[_ -]?$/i;
const FØDSELSMERKE = /(?:født|fødd|fødselsdato|fodselsdato|f\.dato|dob|date of birth|birth ?date)\W{0,3}$/i;

/** Eight digits that are a date written yyyymmdd where the text says so. */
export function erÅrMånedDag(tekst: string, start: number, end: number): boolean {
  const nummer = tekst.slice(start, end);
  const s = bareSifre(nummer);
  if (s.length !== 8 || !/^(?:19|20)/.test(s) || !erDagMåned(+s.slice(6, 8), +s.slice(4, 6))) return false;
  if (harTelefonmerke(tekst, start) || erVisittkortlinje(tekst, start)) return false;
  if (/^\d{4}([ ._])\d{2}\1\d{2}$/.test(nummer)) return true;
  const før = tekst.slice(Math.max(0, start - 48), start);
  const etter = tekst.slice(end, end + 60);
  if (FØDSELSMERKE.test(før) && /^(?:T\d{2}|[^\p{L}]|$)/u.test(etter)) return true;
  if (!/^\d{8}$/.test(nummer)) return false;
  const tegnFør = tekst[start - 1] ?? '';
  if (tegnFør === '_' || tegnFør === '\\' || etter[0] === '_' || etter[0] === '\\') return true;
  if (new RegExp(`^\\.(?:${FILENDELSE})(?![\\p{L}\\p{N}])`, 'iu').test(etter)) return true;
  if (MEDIEPREFIKS.test(tekst.slice(Math.max(0, start - 12), start))) return true;
  if (/^[/-]/.test(etter) || /[/-]$/.test(tegnFør)) {
    const token = /\S*$/.exec(tekst.slice(0, start))![0] + nummer + /^\S*/.exec(etter)![0];
    if ((token.match(/\//g) ?? []).length >= 2 || new RegExp(`\\.(?:${FILENDELSE})$`, 'i').test(token)) return true;
  }
  if (new RegExp(`^ \\d{4,6}(?: [^\\s]{1,30}){0,3}\\.(?:${FILENDELSE})(?![\\p{L}\\p{N}])`, 'iu').test(etter)) return true;
  if (new RegExp(`^ - (?:[^\\s]{1,30} ){0,4}[^\\s]{0,30}\\.(?:${FILENDELSE})(?![\\p{L}\\p{N}])`, 'iu').test(etter)) return true;
  return false;
}

function erPeriode(tekst: string, start: number, nummer: string): boolean {
  const m = /^((?:19|20)\d{2})([ .-]{1,3})((?:19|20)\d{2})$/.exec(nummer);
  if (!m) return false;
  const a = +m[1];
  const b = +m[3];
  if (!(b > a && b - a <= 30)) return false;
  if (harTelefonmerke(tekst, start) || erVisittkortlinje(tekst, start)) return false;
  if (m[2].includes('-')) return true;
  const før = tekst.slice(Math.max(0, start - 40), start);
  const ordFør = /(\p{Lu}\p{Ll}+)[ ]+$/u.exec(før);
  if (ordFør && !erEtternavn(ordFør[1])) return true;
  const etter = tekst.slice(start + nummer.length, start + nummer.length + 40);
  return !ordFør && new RegExp(`^(?:\\.(?:${FILENDELSE})|[ _-]?[\\p{L}\\p{N}_-]{0,30}\\.(?:${FILENDELSE}))`, 'iu').test(etter);
}

/** The lengths of the digit groups after the country prefix, joined with "-". */
function format(nummer: string): { format: string; sep: string | null } {
  const uten = nummer.replace(/^\(?(?:\+|00)?47\)?[ .\u00a0-]{0,3}(?=\d{2})/, (p) => (bareSifre(nummer).length > 8 ? '' : p));
  const grupper = uten.split(/[ .\u00a0-]+/).filter(Boolean);
  const sepper = uten.match(/[ .\u00a0-]+/g) ?? [];
  const sep: string | null = sepper.length === 0 ? '' : sepper.every((s) => s === sepper[0]) ? sepper[0]! : null;
  return { format: grupper.map((g) => g.length).join('-'), sep };
}

const STRENGE = new Set(['8', '3-2-3', '2-2-2-2', '4-4']);
const I_LØP = new Set(['2-3-3', '3-3-2']);

/** Whether a candidate is a Norwegian telephone number where it stands. */
export function erNorskTelefon(tekst: string, start: number, end: number): boolean {
  const nummer = tekst.slice(start, end);
  let s = bareSifre(nummer);
  if (s.startsWith('0047')) s = s.slice(2);
  const åtte = s.length === 10 && s.startsWith('47') ? s.slice(2) : s;
  if (åtte.length !== 8 || !/^[2-9]/.test(åtte)) return false;
  if (erDatotekst(nummer)) return false;
  const f = format(nummer);
  if (f.sep === null || !(STRENGE.has(f.format) || I_LØP.has(f.format))) return false;
  if (erReferanseKontekst(tekst, start, end)) return false;
  if (f.format === '4-4') {
    const a = linjestart(tekst, start);
    if (tekst.slice(a, start).trim() === '' && /^ \d{1,3}[ \t]*$/.test(tekst.slice(end, linjeslutt(tekst, end)))) return false;
  }
  if (/^\d{1,3}(?:[ .]\d{3}){2,}$/.test(nummer)) return false;
  if (erPeriode(tekst, start, nummer)) return false;
  if (erÅrMånedDag(tekst, start, end)) return false;
  return true;
}

// ---- Rule A: international numbers -----------------------------------------------------------

const LANDKODER = new Set(
  '1 7 20 27 30 31 32 33 34 36 39 40 41 43 44 45 46 47 48 49 51 52 53 54 55 56 57 58 60 61 62 63 64 65 66 81 82 84 86 90 91 92 93 94 95 98'.split(' '),
);
const TRESIFRET: Array<[number, number]> = [
  [211, 218], [220, 258], [260, 269], [290, 299], [350, 359], [370, 389], [420, 423], [500, 509], [590, 599], [670, 692],
  [850, 856], [870, 888], [960, 999],
];

function erLandkode(cc: string): boolean {
  if (LANDKODER.has(cc)) return true;
  const n = +cc;
  return cc.length === 3 && TRESIFRET.some(([a, b]) => n >= a && n <= b);
}

const UTLAND = /(?<![\p{L}\p{N}_+])(?:\((\+|00)([1-9]\d{0,2})\)|\+([1-9]\d{0,2})|00([1-9]\d{0,2})(?=[ .\u00a0-]))(?:[ \u00a0]?\(0\))?((?:[ \u00a0.-]?\d){7,13})(?!\d)/gu;

/** Numbers with a country code other than Norway's. */
export function utenlandskeTelefonnumre(k: Regelkontekst): void {
  for (const m of treff(UTLAND, k.tekst)) {
    const cc = m[2] ?? m[3] ?? m[4];
    if (cc.startsWith('47')) continue;
    if (m[2] !== undefined && !erLandkode(cc)) continue;
    legg(k, m.index, m.index + m[0].length, 0.88);
  }
}

const HEKSTEGN = /[0-9A-Fa-f]/u;
const UUID = /^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$/u;

/**
 * The span is part of a hexadecimal run (a digest, an identifier of the form 8-4-4-4-12): its
 * digits are no number of a person, whatever number they spell.
 */
export function iHeksløp(tekst: string, start: number, end: number): boolean {
  let a = start;
  while (a > 0 && (HEKSTEGN.test(tekst[a - 1]) || (tekst[a - 1] === '-' && HEKSTEGN.test(tekst[a - 2] ?? '')))) a--;
  let b = end;
  while (b < tekst.length && (HEKSTEGN.test(tekst[b]) || (tekst[b] === '-' && HEKSTEGN.test(tekst[b + 1] ?? '')))) b++;
  if (a === start && b === end) return false;
  if (/[\p{L}\p{N}]/u.test(tekst[a - 1] ?? '') || /[\p{L}\p{N}]/u.test(tekst[b] ?? '')) return false;
  const løp = tekst.slice(a, b);
  if (UUID.test(løp)) return true;
  return !løp.includes('-') && løp.length >= 12 && /[A-Fa-f]/u.test(løp) && /\d/u.test(løp);
}

// ---- Rule B: Norwegian numbers ----------------------------------------------------------------

// The prefix, then eight digits in one of the written forms, or "47" and eight digits.
const NORSK = /(?<![\p{L}\p{N}_+])(?:(?:\(?(?:\+|00)47\)?|47(?=[ .\u00a0-]?[2-9]))[ .\u00a0-]{0,3})?\d(?:[ .\u00a0-]{1,2}\d|\d){7}(?![\p{N}]|[ .\u00a0-]\d|[.,]\d)/gu;

/** Norwegian eight-digit numbers. */
export function norskeTelefonnumre(k: Regelkontekst): void {
  const t = k.tekst;
  if (!/\d/.test(t)) return;
  for (const m of treff(NORSK, t)) {
    let start = m.index;
    const end = m.index + m[0].length;
    // Two equal groups written with the number's own separator before it: part of a longer run.
    const før = t.slice(Math.max(0, start - 8), start);
    if (/\d[ .\u00a0-]{1,2}$/.test(før) && !/(?:kl|klokka|klokken|rom|rommet|kontor|internnr|intern|bord|etasje|uke)\.? ?(?:nr\.? ?)?\d{1,3}[ ]$/i.test(t.slice(Math.max(0, start - 24), start))) continue;
    if (!erNorskTelefon(t, start, end) || telefonSperret(k, start, end, t.slice(start, end))) continue;
    if (iHeksløp(t, start, end)) continue;
    start = medPrefiks(t, start, k);
    legg(k, start, end, 0.86);
  }
}

function medPrefiks(t: string, start: number, k: Regelkontekst): number {
  const m = /(?:^|[ (\p{L}])((?:\+|00)47[ .\u00a0-]{1,3})$/u.exec(t.slice(Math.max(0, start - 8), start));
  if (!m) return start;
  const p = start - m[1].length;
  if (k.funn.some((f) => f.type === 'phone' && f.end > p && f.start < start)) return start;
  return p;
}

// ---- Rules C to F: North-American and Swedish forms -------------------------------------------

const NORDAMERIKA = /(?<![\d)+])(?:\+1[ .-]?(?:\(\d{3}\)|\d{3})[ .-]?\d{3}[ .-]?\d{4}|1-\d{3}-\d{3}-\d{4}|\(\d{3}\)[ ]?\d{3}-\d{4})(?!\d)/g;
const MED_LINJE = /(?<![\d])[2-9]\d{2}([-. ])\d{3}\1\d{4}[ ]?(?:ext\.?|x)[ ]?\d/gi;
const TELEFONKONTEKST = /(?<![\p{L}])(?:tlf|tel|tfn|telefon|telefonnummer|telefonnr|mobil|mobilnummer|mobilnr|mobiltelefon|mob|phone|cell|cellphone|mobile|office|work|home|ring|ringe|ringer|call|call me|call us|fax|faks)\.?[^\n\d]{0,60}$/iu;
const UNDER_KONTEKST = /(?<![\d+%])(?:[2-9]\d{2}([-. ])\d{3}\1\d{4}|0\d{1,3}-\d{2,3}(?:[ -]\d{2,3}){1,3}|07[02369]\d(?:[ ]?\d){6}|\(\d{3}\)[ ]?\d{3}[- ]?\d{4}|\d{10})(?!\d)/g;
const SVENSK_MOBIL = /(?<![\d])07[02369]-\d(?:[ ]?\d){6}(?!\d)/g;

/** North-American and Swedish forms. */
export function andreTelefonformater(k: Regelkontekst): void {
  const t = k.tekst;
  if (!/\d{3}/.test(t)) return;
  for (const m of treff(NORDAMERIKA, t)) legg(k, m.index, m.index + m[0].length, 0.88);
  for (const m of treff(MED_LINJE, t)) legg(k, m.index, m.index + m[0].length, 0.86);
  for (const m of treff(UNDER_KONTEKST, t)) {
    const n = bareSifre(m[0]).length;
    if (n < 8 || n > 11) continue;
    const før = t.slice(Math.max(0, m.index - 80), m.index);
    if (!TELEFONKONTEKST.test(før.slice(før.lastIndexOf('\n') + 1))) continue;
    if (erReferanseKontekst(t, m.index, m.index + m[0].length)) continue;
    // Eight-digit Norwegian numbers belong to their own rule.
    if (n === 10 && /^\d{10}$/.test(m[0]) && sjekkFødselsnummer(m[0] + '0').ok) continue;
    legg(k, m.index, m.index + m[0].length, 0.86);
  }
  for (const m of treff(SVENSK_MOBIL, t)) {
    const end = m.index + m[0].length;
    if (k.funn.some((f) => f.type === 'phone' && f.start === m.index && f.end === end)) continue;
    if (!erReferanseKontekst(t, m.index, end)) legg(k, m.index, end, 0.88);
  }
}
