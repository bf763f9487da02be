// The rule detector: the ordered rule families that find identifiers, numbers and names in
// one block of text. Rules never decide overlaps; every rule adds to one list and overlap
// resolution keeps the winners. Patterns are bounded so no input can make them run away.
import { leggTil, type Funnflagg, type KategoriId, type RåttFunn } from './kategorier';
import { prosentvisning, tilKilde, type Visning } from './prosentvisning';
import { bindestreksnavn, personregler } from './person';
import {
  bareSifre, danskCpr, erFhNummer, erFinskHetu, erGs1Kontroll, erIsbn13, erKontonr, erNorskIban, erOrgnr,
  erSvenskPersonnummer, finnIbaner, mrzKontroll, rettEttTegn, sjekkFødselsnummer, erDagMåned,
} from './validering';
import { normalFnr, settGateadressetest } from './overlapp';
import { treff } from './monster';
import { raskt } from './raskmonster';
import { adresser, bosted, gateadresseVedStart } from './adresse';
import { særligeKategorier } from './saerlige';
import { hemmeligheter, kodeUnntak, svakKode } from './hemmelig';
import { andreTelefonformater, norskeTelefonnumre, utenlandskeTelefonnumre } from './telefon';

export interface Regelkontekst {
  readonly tekst: string;
  /** The percent-decoded view (the block itself when it holds no "%"). */
  visning(): Visning;
  readonly funn: RåttFunn[];
  /** Spans of police case numbers and ISBNs, which telephone candidates must not overlap. */
  readonly sperret: Array<[number, number]>;
  /** Whether the text before a number on its line is a payment-reference (KID) label. */
  betalingsreferanse(start: number): boolean;
}

export type Regelfunksjon = (k: Regelkontekst) => void;

export interface Regel {
  readonly navn: string;
  readonly kjør: Regelfunksjon;
}

/** Places in the order where the rule families of later parts of the engine slot in. */
export type Regelplass =
  | 'telefonUtland' | 'telefonNorsk' | 'adresser' | 'hemmeligheter' | 'telefonAndre' | 'helse' | 'bosted';

const tillegg: Partial<Record<Regelplass, Regelfunksjon>> = {
  telefonUtland: utenlandskeTelefonnumre,
  telefonNorsk: norskeTelefonnumre,
  adresser,
  hemmeligheter,
  telefonAndre: andreTelefonformater,
  helse: særligeKategorier,
  bosted,
};

/** Installs (or with undefined removes) the rule family of a place in the order. */
export function settRegel(plass: Regelplass, f: Regelfunksjon | undefined): void {
  if (f) tillegg[plass] = f;
  else delete tillegg[plass];
}

const plass = (p: Regelplass): Regelfunksjon => (k) => tillegg[p]?.(k);

// ---- Helpers -------------------------------------------------------------------------------

const R = 'regel' as const;
export const IKKE_FØR = '(?<![\\p{L}\\p{N}])';
export const IKKE_ETTER = '(?![\\p{L}\\p{N}])';

export function legg(k: Regelkontekst, type: KategoriId, start: number, end: number, confidence: number, flagg: Funnflagg = {}): void {
  leggTil(k.funn, { type, text: k.tekst.slice(start, end), start, end, confidence, source: R, ...flagg });
}

/** Adds a finding made on the decoded view: decoded text, source offsets. */
export function leggFraVisning(k: Regelkontekst, type: KategoriId, a: number, b: number, confidence: number, flagg: Funnflagg = {}): void {
  const v = k.visning();
  const [start, end] = tilKilde(v, a, b);
  leggTil(k.funn, { type, text: v.tekst.slice(a, b), start, end, confidence, source: R, ...flagg });
}

export { treff };

/** Start of the group in the match (the group must be a literal part of the match). */
function gruppestart(m: RegExpExecArray, gruppe: number): number {
  const ind = (m as RegExpExecArray & { indices?: Array<[number, number] | undefined> }).indices;
  if (ind && ind[gruppe]) return ind[gruppe]![0];
  return m.index + m[0].lastIndexOf(m[gruppe]);
}

const linjeFør = (tekst: string, pos: number): string => tekst.slice(tekst.lastIndexOf('\n', pos - 1) + 1, pos);
const linjeRundt = (tekst: string, pos: number): string => {
  const a = tekst.lastIndexOf('\n', pos - 1) + 1;
  const b = tekst.indexOf('\n', pos);
  return tekst.slice(a, b < 0 ? tekst.length : b);
};

// ---- Rule families -------------------------------------------------------------------------

const PUNKT = '(?:\\.|[ ]?[(\\[{][ ]?(?:dot|punktum|prikk)[ ]?[)\\]}][ ]?|[ ](?:dot|punktum|prikk)[ ])';
const KRØLL = '(?:[ ]?[(\\[{][ ]?(?:at|krøllalfa|alfakrøll)[ ]?[)\\]}][ ]?|[ ](?:krøllalfa|alfakrøll)[ ]|[ ]at[ ])';
const TLD = '(?:no|com|se|dk|fi|net|org|io|eu|nu|info|biz|co|uk|de)';
const SKJULT_EPOST = new RegExp(
  `(?<![\\p{L}\\p{N}._-])([\\p{L}\\p{N}_%+-]{1,64}(?:${PUNKT}[\\p{L}\\p{N}_%+-]{1,64}){0,5})(${KRØLL})((?:[\\p{L}\\p{N}-]{1,63}${PUNKT}){1,5}${TLD})${IKKE_ETTER}`,
  'giu',
);

// Every match ends its domain with a dot, or a dot written out, before the top-level domain: a
// text without one is not searched (the pattern tries its local part at every word start).
const SKJULT_EPOST_MULIG = new RegExp(`\\.${TLD}|dot|punktum|prikk`, 'iu');

function skjulteEposter(k: Regelkontekst): void {
  if (!SKJULT_EPOST_MULIG.test(k.tekst)) return;
  for (const m of treff(SKJULT_EPOST, k.tekst)) {
    if (m[0].includes('@')) continue;
    if (/^[ ]at[ ]$/i.test(m[2]) && !/[.\d_]|punktum|dot/i.test(m[1])) continue;
    legg(k, 'email', m.index, m.index + m[0].length, 0.9);
  }
}

const EPOST = /(?<![\p{L}\p{N}._%+-])[\p{L}\p{N}._%+-]{1,64}@[\p{L}\p{N}.-]{1,253}\.\p{L}{2,24}(?![\p{L}\p{N}])/gu;
const FILENDELSER = new Set(
  'png jpg jpeg gif svg webp avif ico bmp tif tiff pdf zip gz tar css js mjs ts tsx json html htm xml yml yaml md txt csv mp3 mp4 mov wav woff woff2'.split(' '),
);

function eposter(k: Regelkontekst): void {
  if (!k.tekst.includes('@')) return;
  for (const m of treff(EPOST, k.tekst)) {
    const siste = m[0].slice(m[0].lastIndexOf('.') + 1).toLowerCase();
    if (FILENDELSER.has(siste)) continue;
    legg(k, 'email', m.index, m.index + m[0].length, 0.98);
  }
}

const NORSK_IBAN = /(?<![\p{L}\p{N}])N[O0]\d{2}(?: ?\d{4}){2} ?\d{3}(?![\p{L}\p{N}])/giu;

function norskeIbaner(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(NORSK_IBAN, v.tekst)) {
    const verdi = m[0].replace(/^n0/i, 'NO');
    if (erNorskIban(verdi)) leggFraVisning(k, 'iban', m.index, m.index + m[0].length, 0.97);
  }
}

function alleIbaner(k: Regelkontekst): void {
  for (const [start, tekst] of finnIbaner(k.visning().tekst)) leggFraVisning(k, 'iban', start, start + tekst.length, 0.97);
}

function fnrType(s: string): KategoriId | undefined {
  const r = sjekkFødselsnummer(s);
  if (!r.ok) return undefined;
  return r.dnummer ? 'dnr' : 'fnr';
}

const FNR_ENKEL = /(?<!\d)(?:\d{6}[ ._\-\u00a0]?\d{5}|\d{3}[ .]\d{3}[ .]\d{5}|\d{6}[ .\u00a0]\d{3}[ .\u00a0]\d{2})(?!\d)/g;

function fødselsnumre(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(FNR_ENKEL, v.tekst)) {
    const t = fnrType(m[0]);
    if (t) leggFraVisning(k, t, m.index, m.index + m[0].length, 0.99);
  }
}

const FNR_SPREDT = /(?<!\d)(?<!\d[./-])(\d{2})[ ./-]?(\d{2})[ ./-]?(?:19|20)?(\d{2})(?: {0,2}[-–—/_.:] {0,2}| {1,2})?(\d{5})(?![.,]?\d)/g;
const KONTOGRUPPERING = /^\d{4}([ .])\d{2}\1\d{5}$/;

// The two look-behinds keep both engines in their interpreter at every digit; every match ends
// in five digits together, which a text without them lacks.
const FEM_SIFRE = /\d{5}/;

function spredteFødselsnumre(k: Regelkontekst): void {
  const v = k.visning();
  if (!FEM_SIFRE.test(v.tekst)) return;
  for (const m of treff(FNR_SPREDT, v.tekst)) {
    const sifre = m[1] + m[2] + m[3] + m[4];
    const t = fnrType(sifre);
    if (!t) continue;
    const type: KategoriId = KONTOGRUPPERING.test(m[0]) ? 'kontonr' : t;
    leggFraVisning(k, type, m.index, m.index + m[0].length, 0.97);
  }
}

const FNR_MERKELAPP = /(?<![\p{L}\p{N}])(?:fødselsnummer|fodselsnummer|fødselsnr|f\. ?nr|fnr|personnummer|personnr)\.?[ ]{0,3}(?::|\.|er)[ ]{0,3}((?:[0-9odqilsbzgt][ .\-–/\u00a0]{0,3}){10}[0-9odqilsbzgt])(?!\d)/giu;

function merkedeFødselsnumre(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(FNR_MERKELAPP, v.tekst)) {
    const verdi = m[1];
    const bokstaver = verdi.replace(/[^A-Za-z]/g, '');
    if (bokstaver.length > 1) continue;
    const start = gruppestart(m, 1);
    const slutt = start + verdi.length;
    if (bokstaver.length === 1) {
      if (!/[OoDQIlSsBZzGgT]/.test(bokstaver)) continue;
      if (/[\p{L}\p{N}]/u.test(v.tekst[slutt] ?? '')) continue;
      const rettet = rettEttTegn(verdi);
      const type: KategoriId = rettet && sjekkFødselsnummer(rettet).dnummer ? 'dnr' : 'fnr';
      leggFraVisning(k, type, start, slutt, rettet ? 0.99 : 0.85);
      continue;
    }
    const r = sjekkFødselsnummer(verdi);
    leggFraVisning(k, r.dnummer ? 'dnr' : 'fnr', start, slutt, r.ok ? 0.99 : 0.85);
  }
}

const SPREDTE_SIFRE = /(?<!\d[ \u00a0]?)\d(?:[ \u00a0]\d){10}(?![ \u00a0]\d)/g;

// Interpreted too (its look-behind is of two characters); every match holds a digit, a blank and a digit.
const SIFFER_BLANK_SIFFER = /\d[ \u00a0]\d/;

function sifreEnOgEn(k: Regelkontekst): void {
  const v = k.visning();
  if (!SIFFER_BLANK_SIFFER.test(v.tekst)) return;
  for (const m of treff(SPREDTE_SIFRE, v.tekst)) {
    const s = bareSifre(m[0]);
    const t = fnrType(s);
    if (t) leggFraVisning(k, t, m.index, m.index + m[0].length, 0.95);
    else if (erKontonr(s)) leggFraVisning(k, 'kontonr', m.index, m.index + m[0].length, 0.95);
  }
}

const ID_KONTEKST = /(?:cpr|personnr|personnummer|p-nr|pnr|samordningsnr|samordningsnummer|født|fødd|född|personal id|personal code|id-nr|idnr|id-nummer)/iu;

function harIdKontekst(tekst: string, start: number): boolean {
  const før = tekst.slice(Math.max(0, start - 48), start);
  const linje = før.slice(før.lastIndexOf('\n') + 1);
  let m: RegExpExecArray | null;
  const re = new RegExp(ID_KONTEKST.source, 'giu');
  while ((m = re.exec(linje)) !== null) {
    const avstand = linje.length - (m.index + m[0].length);
    if (avstand <= 40) return true;
  }
  return false;
}

const SVENSK = /(?<![\d-])(?:19|20)?\d{6}[-+]\d{4}(?![\d-])/g;

function svenskePersonnumre(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(SVENSK, v.tekst)) {
    if (!erSvenskPersonnummer(m[0])) continue;
    if (bareSifre(m[0]).length === 10 && !harIdKontekst(v.tekst, m.index)) continue;
    leggFraVisning(k, 'idnr', m.index, m.index + m[0].length, 0.95);
  }
}

const FINSK = /(?<![\p{L}\p{N}-])\d{6}[-+A-FU-Ya-fu-y]\d{3}[0-9A-Ya-y](?![\p{L}\p{N}])/gu;

function finskeHetu(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(FINSK, v.tekst)) if (erFinskHetu(m[0])) leggFraVisning(k, 'idnr', m.index, m.index + m[0].length, 0.97);
}

const DANSK = /(?<![\d-])\d{6}-\d{4}(?![\d-])/g;

function danskeNumre(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(DANSK, v.tekst)) {
    if (danskCpr(m[0]).dato && harIdKontekst(v.tekst, m.index)) leggFraVisning(k, 'idnr', m.index, m.index + m[0].length, 0.9);
  }
}

const UTENLANDSK_MERKELAPP = new RegExp(
  IKKE_FØR +
    '(pesel|nie|nif|dni|hetu|henkilötunnus|isikukood|asmens kodas|personas kods|national insurance(?: (?:no\\.?|number))?|nino|ssn|social security(?: (?:no\\.?|number))?|id-nummer|id-nr|passnummer|passnr|passets nummer|passport(?: (?:no\\.?|number))?)' +
    '[ ]{0,3}[:.#]?[ ]{0,3}(?:(?:er|is|no\\.|nr\\.)[ ]{1,3})?' +
    '([A-Z]{0,3}[ -]?\\d(?:[0-9A-Z]|[ -](?=\\d)){3,20})',
  'giu',
);

function utenlandskeNumre(k: Regelkontekst): void {
  for (const m of treff(UTENLANDSK_MERKELAPP, k.tekst)) {
    let verdi = m[2];
    // The case-insensitive flag lets lower case in; the value itself must be capitals.
    const hale = /[ -]+$/.exec(verdi);
    if (hale) verdi = verdi.slice(0, -hale[0].length);
    if (/\p{Ll}/u.test(verdi)) continue;
    const sifre = bareSifre(verdi).length;
    const pass = m[1].toLowerCase().startsWith('pass');
    if (sifre < 5 && !(pass && verdi.replace(/[ -]/g, '').length >= 7)) continue;
    const start = gruppestart(m, 2);
    legg(k, 'idnr', start, start + verdi.length, 0.9);
  }
}

const DOKUMENT_MERKELAPP = new RegExp(
  '(?<![\\p{L}\\p{N}])\\*?(' +
    '(?:passnummer|passnr|passport|pass(?:et|ets)?(?:[ ]?(?:nr|no|nummer|#)\\.?)?)' +
    '|(?:oppholdskort|identitetskort|id-kort|id kort)(?:[ ]?(?:nr|nummer|number)\\.?)?' +
    '|reisedokument|reisebevis|utlendingspass|førerkort|forerkort|driving licen[cs]e' +
    '|dokumentnummer|dokumentnr|legitimasjon(?:snummer)?|document (?:no|number)|id card|visum' +
    ')(?![ ]på)((?:[ ][\\p{L}.]{1,20}){0,3}|[ ]?\\([^)\\n]{1,30}\\))[ ]{0,3}(?:er|:)[ ]{0,3}\\(?([A-Za-z0-9]{7,11})(?![\\p{L}\\p{N}])',
  'giu',
);

function dokumentnumre(k: Regelkontekst): void {
  for (const m of treff(DOKUMENT_MERKELAPP, k.tekst)) {
    const verdi = m[3];
    if (/\p{Ll}/u.test(verdi)) continue;
    const kapitler = (verdi.match(/[A-Z]/g) ?? []).length;
    const sifre = (verdi.match(/\d/g) ?? []).length;
    const form1 = /^[A-Z]{1,3}\d{6,9}$/.test(verdi);
    const form2 = verdi.length >= 8 && verdi.length <= 9 && sifre >= 1 && kapitler >= 1;
    const form3 = /^\d{7,11}$/.test(verdi);
    if (!(form1 || form2 || form3)) continue;
    if (/^(19|20)\d{2}(0[1-9]|1[0-2])(0[1-9]|[12]\d|3[01])$/.test(verdi)) continue;
    const etikett = m[1].toLowerCase();
    const bar = /^pass(et|ets)?$/.test(etikett);
    const streng = bar || /^(legitimasjon|visum|dokument|document)/.test(etikett);
    if (streng) {
      const ok = form1 || (verdi.length === 9 && sifre >= 2 && kapitler >= 2) || (bar && /^\d{8,9}$/.test(verdi));
      if (!ok) continue;
    }
    const start = gruppestart(m, 3);
    const slutt = start + verdi.length;
    if (kapitler === 0 && /^[ .-]\d/.test(k.tekst.slice(slutt, slutt + 2))) continue;
    legg(k, 'idnr', start, slutt, 0.95);
  }
}

const DUF = /(?<![\p{L}\p{N}])\(?(?:DUF|UDI)\)?(?:-?(?:nummer|nr)\.?)?(?:[ ]?\/[ ]?D-nummer)?(?:[ ](?:i|til|hos|for)[ ][\p{L}]{1,20})?(?:[ ]er)?[ ]{0,3}[:.]?[ ]{0,3}((?:19|20)\d{2}[ \u00a0.-]?\d{6}[ \u00a0.-]?\d{2})(?!\d)/gu;

function dufNumre(k: Regelkontekst): void {
  for (const m of treff(DUF, k.tekst)) {
    const start = gruppestart(m, 1);
    legg(k, 'idnr', start, start + m[1].length, 0.95);
  }
}

// Machine-readable lines of passports and identity cards.
const MRZ_PASS2 = /(?<![A-Z0-9<])([A-Z0-9<]{9})([0-9])([A-Z<]{3})([0-9]{6})([0-9])([MFX<])([0-9]{6})([0-9])([A-Z0-9<]{14})([0-9<])([0-9])(?![A-Z0-9<])/g;
const MRZ_ID1 = /(?<![A-Z0-9<])([AIC][A-Z0-9<])([A-Z<]{3})([A-Z0-9<]{9})([0-9])([A-Z0-9<]{15})(?![A-Z0-9<])/g;
const MRZ_ID2 = /(?<![A-Z0-9<])([0-9]{6})([0-9])([MFX<])([0-9]{6})([0-9])([A-Z<]{3})([A-Z0-9<]{11})([0-9])(?![A-Z0-9<])/g;

function mrzLinjer(k: Regelkontekst): void {
  const t = k.tekst;
  if (!t.includes('<')) return;
  for (const m of treff(MRZ_PASS2, t)) {
    const holder = [mrzKontroll(m[1]) === +m[2], mrzKontroll(m[4]) === +m[5], mrzKontroll(m[7]) === +m[8]].filter(Boolean).length;
    if (holder >= 2) legg(k, 'idnr', m.index, m.index + m[0].length, 0.95);
  }
  for (const m of treff(MRZ_ID1, t)) if (mrzKontroll(m[3]) === +m[4]) legg(k, 'idnr', m.index, m.index + m[0].length, 0.95);
  for (const m of treff(MRZ_ID2, t)) {
    if (mrzKontroll(m[1]) === +m[2] && mrzKontroll(m[4]) === +m[5]) legg(k, 'idnr', m.index, m.index + m[0].length, 0.95);
  }
  // Recognised text: look-alikes of "<" and stray blanks.
  const løp = /[A-Z0-9<«‹€][A-Z0-9<«‹€ ]{27,91}/g;
  for (const m of treff(løp, t)) {
    const rå = m[0].replace(/ +$/, '');
    const rent = rå.replace(/[«‹€]/g, '<').replace(/ /g, '');
    if (rent.length < 28 || rå === m[0].trim() && !/[«‹€ ]/.test(rå)) continue;
    let ok = false;
    for (const x of treff(new RegExp(MRZ_PASS2.source.replace(/\(\?<!\[A-Z0-9<\]\)|\(\?!\[A-Z0-9<\]\)/g, ''), 'g'), rent)) {
      const holder = [mrzKontroll(x[1]) === +x[2], mrzKontroll(x[4]) === +x[5], mrzKontroll(x[7]) === +x[8]].filter(Boolean).length;
      if (holder >= 2) ok = true;
    }
    for (const x of treff(new RegExp(MRZ_ID2.source.replace(/\(\?<!\[A-Z0-9<\]\)|\(\?!\[A-Z0-9<\]\)/g, ''), 'g'), rent)) {
      if (mrzKontroll(x[1]) === +x[2] && mrzKontroll(x[4]) === +x[5]) ok = true;
    }
    if (!ok && rent.includes('<<<')) {
      for (const x of treff(new RegExp(MRZ_ID1.source.replace(/\(\?<!\[A-Z0-9<\]\)|\(\?!\[A-Z0-9<\]\)/g, ''), 'g'), rent)) {
        if (mrzKontroll(x[3]) === +x[4]) ok = true;
      }
    }
    if (!ok) continue;
    if (!rå.includes(' ')) {
      legg(k, 'idnr', m.index, m.index + rå.length, 0.995);
      continue;
    }
    for (const d of treff(/\S+/g, rå)) {
      if (d[0].length >= 5 && /\d/.test(d[0])) legg(k, 'idnr', m.index + d.index, m.index + d.index + d[0].length, 0.995);
    }
  }
}

const HPR = /(?<![\p{L}\p{N}])HPR(?:-?(?:nummer|nr))?\.?[ ]{0,3}[:.]?[ ]{0,3}(\d{7,9})(?!\d)/giu;
const FH = /(?<![\p{L}\p{N}])(?:FH-nummer|FH-nr|felles hjelpenummer|hjelpenummer)\.?[ ]{0,3}[:.]?[ ]{0,3}([89]\d{10})(?!\d)/giu;
const NAV_IDENT = /(?<![\p{L}\p{N}])(?:NAV-ident|ident)[ ]{0,3}[:.][ ]{0,3}([A-Z]\d{6})(?![\p{L}\p{N}])/gu;

function helsepersonellOgIdent(k: Regelkontekst): void {
  for (const m of treff(HPR, k.tekst)) {
    const s = gruppestart(m, 1);
    legg(k, 'idnr', s, s + m[1].length, 0.95);
  }
  for (const m of treff(FH, k.tekst)) {
    if (!erFhNummer(m[1])) continue;
    const s = gruppestart(m, 1);
    legg(k, 'idnr', s, s + m[1].length, 0.97);
  }
  const ident = new RegExp(NAV_IDENT.source, 'giu');
  for (const m of treff(ident, k.tekst)) {
    if (!/^[A-Z]\d{6}$/.test(m[1])) continue;
    const s = gruppestart(m, 1);
    legg(k, 'idnr', s, s + m[1].length, 0.9);
  }
}

const SKILTBOKSTAVER = '[A-HJ-NPR-Z]';
const SKILT = new RegExp(`${IKKE_FØR}(${SKILTBOKSTAVER}{2})[ \\u00a0]?\\d{5}${IKKE_ETTER}`, 'gu');
const IKKE_SKILT = new Set(['KR', 'NR', 'NO', 'EU', 'PB', 'AS', 'DE', 'FR', 'IT', 'ES', 'FI', 'SE', 'PL']);
const HENGERSKILT = new RegExp(
  `${IKKE_FØR}(?:[Hh]enger|[Tt]ilhenger|[Hh]engeren|[Hh]engere|[Mm]otorsykkel(?:en)?)(?:[ ]{0,3}[:(,][ ]{0,3}|[ ]{1,3})(?:med[ ]{1,3})?(?:reg\\.(?:nr\\.)?[ ]{0,3})?(${SKILTBOKSTAVER}{2})[ \\u00a0]?(\\d{4})${IKKE_ETTER}`,
  'gu',
);
const MERKET_SKILT = new RegExp(
  `${IKKE_FØR}(?:kjennemerke|reg\\.? ?nr|reg-nr|registreringsnummer|registreringsnr|skiltnummer|skiltnr|bilnr)\\.?[ ]{0,3}[:.][ ]{0,3}([A-Za-z]{2}[ ]?\\d{4,5}|(?=[A-Za-z0-9 ]{0,8}[A-Za-z])[A-Za-z0-9]{2,7})${IKKE_ETTER}`,
  'giu',
);

function kjennemerker(k: Regelkontekst): void {
  for (const m of treff(SKILT, k.tekst)) {
    if (IKKE_SKILT.has(m[1])) continue;
    legg(k, 'kjennemerke', m.index, m.index + m[0].length, 0.85);
  }
  for (const m of treff(HENGERSKILT, k.tekst)) {
    if (IKKE_SKILT.has(m[1]) || m[1] === 'NS') continue;
    const s = gruppestart(m, 1);
    const slutt = m.index + m[0].length;
    legg(k, 'kjennemerke', s, slutt, 0.88);
  }
  for (const m of treff(MERKET_SKILT, k.tekst)) {
    const v = m[1];
    if (!/^[A-Z0-9 ]+$/.test(v) || !/\d/.test(v)) continue;
    const s = gruppestart(m, 1);
    legg(k, 'kjennemerke', s, s + v.length, 0.92);
  }
}

const SENDING = new RegExp(`${IKKE_FØR}(?:[A-Z]{2}\\d{9}NO|7\\d{16}|3\\d{17})${IKKE_ETTER}`, 'gu');

function sendingsnumre(k: Regelkontekst): void {
  for (const m of treff(SENDING, k.tekst)) legg(k, 'saksnr', m.index, m.index + m[0].length, 0.85);
}

const BRUKERMAPPE = /(?:[A-Za-z]:|[/\\])(?:Users|home)[/\\]([\p{L}\p{N}][\p{L}\p{N}._-]{2,31})(?=[/\\ ]|$)/gu;
const FELLESMAPPER = new Set(['public', 'default', 'defaultuser', 'all users', 'administrator', 'administrador', 'administrateur', 'shared', 'guest', 'user']);

function brukermapper(k: Regelkontekst): void {
  for (const m of treff(BRUKERMAPPE, k.tekst)) {
    const navn = m[1];
    if (/^\d+$/.test(navn) || FELLESMAPPER.has(navn.toLowerCase())) continue;
    const s = gruppestart(m, 1);
    legg(k, 'person', s, s + navn.length, 0.8);
  }
}

const MÅNEDER = 'januar|februar|mars|april|mai|juni|juli|august|september|oktober|november|desember';

/** The ways the birth date inside a national number is written as a date; none when it is no date. */
export function fødselsdatomønster(nummer: string): RegExp | undefined {
  const s = normalFnr(nummer);
  if (s.length !== 11) return undefined;
  let dag = +s.slice(0, 2);
  let mnd = +s.slice(2, 4);
  if (dag > 40) dag -= 40;
  if (mnd > 80) mnd -= 80;
  if (mnd > 40) mnd -= 40;
  if (!erDagMåned(dag, mnd)) return undefined;
  const yy = s.slice(4, 6);
  const d = `0?${dag}`;
  const mm = `0?${mnd}`;
  const år = `(?:19|20)?${yy}`;
  const månedsnavn = MÅNEDER.split('|')[mnd - 1];
  return new RegExp(
    `(?<!\\d)(?:${d}[./-]${mm}[./-]${år}|(?:19|20)${yy}-${String(mnd).padStart(2, '0')}-${String(dag).padStart(2, '0')}|${d}\\.?[ ]{1,3}${månedsnavn}[ ]{1,3}${år})(?!\\d)`,
    'giu',
  );
}

function fødselsdatoerAvNumre(k: Regelkontekst): void {
  const numre = k.funn.filter((f) => f.type === 'fnr' || f.type === 'dnr');
  for (const f of numre) {
    const mønster = fødselsdatomønster(f.text);
    if (!mønster) continue;
    for (const m of treff(mønster, k.tekst)) {
      const start = m.index;
      const end = start + m[0].length;
      for (const g of k.funn) if (g.type === 'date' && g.start < end && start < g.end) g.fødselsdato = true;
      legg(k, 'date', start, end, 0.95, { fødselsdato: true });
    }
  }
}

const ORGNR = /(?<![\p{L}\p{N}])(?:(org\.? ?nr\.?|organisasjonsnr\.?|organisasjonsnummer|foretaksregisteret)[ ]{0,3}[:.]?[ ]{0,3})?([89]\d{2}[ .]?\d{3}[ .]?\d{3})(?![\p{L}\p{N}])/giu;
const ENK = raskt(/(?<![\p{L}])(?:ENK|enkeltpersonforetak(?:et)?|enkeltmannsforetak(?:et)?)(?![\p{L}])/iu);
const IKKE_ENK = raskt(/(?<![\p{L}])(?:AS|ASA|SA|ANS|DA|kommune|fylkeskommune|etat)(?![\p{L}])/u);

function organisasjonsnumre(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(ORGNR, v.tekst)) {
    if (!erOrgnr(m[2])) continue;
    const linje = linjeRundt(v.tekst, m.index);
    const type: KategoriId = ENK.test(linje) && !IKKE_ENK.test(linje) ? 'idnr' : 'orgnr';
    const s = m.index + m[0].length - m[2].length;
    leggFraVisning(k, type, s, s + m[2].length, m[1] ? 0.96 : 0.93);
  }
}

const KID_MERKELAPP = /(?:\(?KID\)?(?:-nr\.?|[ ]nummer|[ ]ref\.?)?|kundeidentifikasjon|betalingsreferanse[ ]\(KID\)|referanse[ ]\(KID\))(?:[ ]?\([^)]{0,30}\))?(?:[ ](?:er|is))?[ ]{0,3}[:.]?[ ]{0,3}$/i;
const KID_MANGLER = /(?:uten|ingen|mangler|glemte|spørsmål om)[ ]KID|konto\/KID|KID[ ]og[ ]konto/i;

function betalingsreferanse(tekst: string, start: number): boolean {
  const linje = linjeFør(tekst, start);
  if (linje.trim() === '') {
    const forrigeSlutt = start - linje.length - 1;
    if (forrigeSlutt < 0) return false;
    const forrige = linjeFør(tekst, forrigeSlutt);
    return KID_MERKELAPP.test(forrige.trim()) && !KID_MANGLER.test(forrige);
  }
  const bit = linje.slice(-48);
  return KID_MERKELAPP.test(bit) && !KID_MANGLER.test(bit);
}

const KONTO = /(?<![\p{L}\p{N}])\d{4}[ .]?\d{2}[ .]?\d{5}(?![\p{L}\p{N}])/gu;
const MERKET_KONTO = /(?<![\p{L}\p{N}])(?:konto|kontonummer|kontonr|bankkonto|bankkontonummer|bankkontonr)\.?(?:[ ](?:for|til)[ ][\p{L}]{1,30})?[ ]{0,3}(?::|\.|er)[ ]{0,3}(\d{4}[ .\u00a0]?\d{2}[ .\u00a0]?\d{5})(?![ .\u00a0]?\d)/giu;

function kontonumre(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(KONTO, v.tekst)) {
    if (!erKontonr(m[0])) continue;
    if (k.betalingsreferanse(m.index) && !/^\d{4}\.\d{2}\.\d{5}$/.test(m[0])) continue;
    leggFraVisning(k, 'kontonr', m.index, m.index + m[0].length, 0.94);
  }
  for (const m of treff(MERKET_KONTO, k.tekst)) {
    const s = gruppestart(m, 1);
    legg(k, 'kontonr', s, s + m[1].length, erKontonr(m[1]) ? 0.94 : 0.85);
  }
}

const POLITISAK = /(?<![\p{L}\p{N}])\d{2}-\d{5,6}[A-ZÆØÅ]{3}-[A-ZÆØÅ]{2,6}(?:\/\d{1,2})?(?![\p{L}\p{N}])/gu;
const ISBN = /(?<!\d)97[89](?:[ -]?\d){10}(?!\d)/g;

function politisakerOgIsbn(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(POLITISAK, v.tekst)) {
    leggFraVisning(k, 'saksnr', m.index, m.index + m[0].length, 0.9);
    k.sperret.push(tilKilde(v, m.index, m.index + m[0].length));
  }
  for (const m of treff(ISBN, k.tekst)) {
    if (!erIsbn13(bareSifre(m[0]))) continue;
    const grupper = m[0].split(/[ -]/).length;
    const merket = /isbn/i.test(k.tekst.slice(Math.max(0, m.index - 24), m.index));
    if (m[0][3] === '-' || grupper >= 4 || merket) k.sperret.push([m.index, m.index + m[0].length]);
  }
}

// Weak values: only where a label precedes them do later passes treat them as values.
export function erSvakVerdi(v: string): boolean {
  const t = v.trim();
  return /^\d{1,4}\p{L}?$/u.test(t) || /^\p{L}{1,4}-(?:19|20)\d{2}$/u.test(t) ||
    /^(?:19|20)\d{2}[-./ ]\d{1,2}$/.test(t) || /^\d{1,2}[-/.]\d{1,2}$/.test(t) || /\p{Ll}{3}/u.test(t);
}

export function erDatoVerdi(v: string): boolean {
  const t = v.trim();
  if (/^\d{1,2}([./-])\d{1,2}\1\d{2,4}$/.test(t) || /^\d{2,4}([./-])\d{1,2}\1\d{1,2}$/.test(t)) return true;
  const m = /^(\d{1,2})[./-](\d{1,2})[./-]?((?:19|20)\d{2})$/.exec(t);
  return !!m && erDagMåned(+m[1], +m[2]);
}

const MERKET_SAK = /(?<![\p{L}\p{N}])(?:saksnummer|saksnr|sak|journalnr|nav-sak|sf-sak)(\.?[ ]{0,3}[:.=]?[ ]{0,3})((?:[A-ZÆØÅ]{1,4}-)?(?=[A-Z0-9/-]{0,30}\d)[A-Z0-9][A-Z0-9/-]{2,30})(?![\p{L}\p{N}])/giu;
const SAK_UTEN_MERKELAPP = /(?<![\p{L}\p{N}/])(\d{2,4}\/\d{4,6}(?:-\d{1,4})?)(?![\p{L}\p{N}/])/gu;

function saksnumre(k: Regelkontekst): void {
  for (const m of treff(MERKET_SAK, k.tekst)) {
    const verdi = m[2];
    if (/\p{Ll}/u.test(verdi)) continue;
    const s = gruppestart(m, 2);
    const alene = /[ :.=]$/.test(m[1]) || m[1] === '';
    const start = alene ? s : m.index;
    const flagg: Funnflagg = alene && erSvakVerdi(verdi) ? { bakMerkelapp: true } : {};
    legg(k, 'saksnr', start, s + verdi.length, 0.8, flagg);
  }
  for (const m of treff(SAK_UTEN_MERKELAPP, k.tekst)) {
    // The month and year of a longer date: 12.03/2024 or 5-03/2021.
    const før = k.tekst.slice(Math.max(0, m.index - 3), m.index);
    if (/\d[./-]$/.test(før) && /^\d{1,2}\/(?:19|20)\d{2}$/.test(m[1])) continue;
    legg(k, 'saksnr', m.index, m.index + m[1].length, 0.8);
  }
}

const REFERANSE = /(?<![\p{L}\p{N}])(?:vår ref|var ref|deres ref|saksref)(?:eranse|\.)?[ ]{0,3}[:.]?[ ]{0,3}((?:(?:19|20)\d{2}|\d{2})\/\d{1,7}(?:-\d{1,4})?|\d{3,7}\/(?:\d{4}|\d{2}))(?![\p{L}\p{N}])(?![/.-]\d)/giu;

function referanser(k: Regelkontekst): void {
  for (const m of treff(REFERANSE, k.tekst)) {
    const s = gruppestart(m, 1);
    legg(k, 'saksnr', s, s + m[1].length, 0.8, erSvakVerdi(m[1]) ? { bakMerkelapp: true } : {});
  }
}

// Key-box codes: the sentence exclusions belong to the secrets rules; they slot in here.
let nøkkelboksUnntak: (setning: string) => boolean = kodeUnntak;
export function settNøkkelboksUnntak(f: (setning: string) => boolean): void {
  nøkkelboksUnntak = f;
}

const NØKKELBOKS = /(?<![\p{L}\p{N}])(?:kode(?:n)?[ ]til[ ])?(?:nøkkelboks|Nøkkelboks|NØKKELBOKS)(?:en|[ ]kode|[ ]koden)?(?:[ ](?:til|hos|for|på)[ ](\p{Lu}\p{Ll}{1,30}))?[ ]{0,3}(?::|=|[ ]er|[ ]har koden|[ ]koden)[ ]{0,3}(\d{3,8})(?!\d)/gu;

function nøkkelbokser(k: Regelkontekst): void {
  for (const m of treff(NØKKELBOKS, k.tekst)) {
    const setning = linjeRundt(k.tekst, m.index);
    if (nøkkelboksUnntak(setning)) continue;
    const s = gruppestart(m, 2);
    legg(k, 'secret', s, s + m[2].length, 0.9, svakKode(m[2]) ? { bakMerkelapp: true } : {});
    if (m[1]) {
      const n = gruppestart(m, 1);
      legg(k, 'person', n, n + m[1].length, 0.8);
    }
  }
}

const PERSONMERKER = 'ansatt|personal|kunde|klient|medlem|pasient|bruker|elev|student|deltaker|beboer|leietaker|abonnent|forsikring|polise|adgangskort|kort|låne|lån|avtale|kontrakt|søker|arbeidstaker|mottaker|ressurs|målepunkt|måler|anlegg|kandidat|andel';
const ANDRE_MERKER = 'skade|anmeldelse|journal|oppdrag';
const PERSON_LABEL = new Set('ansatt personal kunde klient medlem pasient bruker elev student deltaker beboer leietaker abonnent forsikring polise adgangskort kort låne lån avtale kontrakt søker arbeidstaker mottaker ressurs målepunkt måler anlegg kandidat andel'.split(' '));
const REFNR = new RegExp(
  `(?<![\\p{L}\\p{N}])(?:((?:${PERSONMERKER}|${ANDRE_MERKER})s?)[- ]?(?:nr|nummer|id)\\.?|(polise|nøkkelboks(?:kode)?|nøkkelkode|kodelås|portkode|dørkode|alarmkode|pinkode|pin-kode))[ ]{0,3}[:.]?[ ]{0,3}((?:[a-zæøå]{1,4}[- ]?)?[A-ZÆØÅ]{0,4}[- ]?\\d[A-Z0-9/-]{2,30})(?![\\p{L}\\p{N}])`,
  'giu',
);

function referansenumre(k: Regelkontekst): void {
  for (const m of treff(REFNR, k.tekst)) {
    let verdi = m[3];
    let s = gruppestart(m, 3);
    const prefiks = /^[a-zæøå]{1,4}[- ]?(?=[A-ZÆØÅ0-9])/.exec(verdi);
    if (prefiks) {
      verdi = verdi.slice(prefiks[0].length);
      s += prefiks[0].length;
    }
    if (/\p{Ll}/u.test(verdi) || !/\d/.test(verdi) || erDatoVerdi(verdi)) continue;
    const merke = (m[1] ?? m[2] ?? '').toLowerCase().replace(/s$/, '');
    const flagg: Funnflagg = {};
    if (PERSON_LABEL.has(merke) || merke === 'polise') flagg.personreferanse = true;
    if (erSvakVerdi(verdi)) flagg.bakMerkelapp = true;
    legg(k, 'saksnr', s, s + verdi.length, 0.8, flagg);
  }
}

const JOURNAL = /(?<![\p{L}\p{N}])(?:Journal(?:en)?|JOURNAL(?:EN)?|Oppdrag(?:et)?|OPPDRAG(?:ET)?)[ ]{0,3}[:.]?[ ]{0,3}([A-Z]{1,3}-\d{4,7}|\d{2,4}[-/]\d{3,6})(?![\p{L}\p{N}])(?![-/]\d)/gu;

function journalnumre(k: Regelkontekst): void {
  for (const m of treff(JOURNAL, k.tekst)) {
    if (erDatoVerdi(m[1])) continue;
    const s = gruppestart(m, 1);
    legg(k, 'saksnr', s, s + m[1].length, 0.8);
  }
}

const MÅLEPUNKT = /(?<!\d)(?:7070575\d{11}|7(?:[ \u00a0]?\d){17})(?!\d)/g;

function målepunkter(k: Regelkontekst): void {
  for (const m of treff(MÅLEPUNKT, k.tekst)) {
    const s = bareSifre(m[0]);
    if (s.startsWith('7070575') && erGs1Kontroll(s)) legg(k, 'saksnr', m.index, m.index + m[0].length, 0.8);
  }
}

const URL_MED_PASSORD = /[A-Za-z][A-Za-z0-9+.-]{0,20}:\/\/[^\s:@/]{1,64}:[^\s@/]{1,128}@[^\s]{1,512}/g;

function adresserMedPassord(k: Regelkontekst): void {
  for (const m of treff(URL_MED_PASSORD, k.tekst)) legg(k, 'secret', m.index, m.index + m[0].length, 0.97);
}

const FØDT_MERKELAPP = new RegExp(
  '(?<![\\p{L}\\p{N}])(?:født|fødd|fødselsdato|fodselsdato|fødselsdag|f\\. ?dato|fdato|f\\.|dob|date of birth|birth ?date|bday(?:;[^:\\n]{0,40})?)' +
    '(?:[ ]?\\([^)\\n]{0,30}\\))?[ ]{0,3}[:.]?[ ]{0,3}(?:den[ ]{1,3})?' +
    `(\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}|\\d{1,2}\\.?[ ]{1,3}(?:${MÅNEDER})[ ]{1,3}\\d{4}|(?:19|20)\\d{2}-\\d{2}-\\d{2}|(?:19|20)\\d{2}[ ._]{1,3}\\d{1,2}[ ._]{1,3}\\d{1,2}|(?:19|20)\\d{6}|\\d{6}(?![ ]?\\d))` +
    '(?:T\\d{2}:\\d{2}(?::\\d{2})?(?:Z|[+-]\\d{2}:?\\d{2})?)?',
  'giu',
);

function erEkteDato6(s: string): boolean {
  const d = +s.slice(0, 2);
  const m = +s.slice(2, 4);
  const y = +s.slice(4, 6);
  if (m < 1 || m > 12 || d < 1) return false;
  const skudd = (år: number): boolean => (år % 4 === 0 && år % 100 !== 0) || år % 400 === 0;
  const dager = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][m - 1];
  // 29 February counts when either century makes it a leap year.
  const maks = m === 2 && (skudd(2000 + y) || skudd(1900 + y)) ? 29 : dager;
  return d <= maks;
}

function merkedeFødselsdatoer(k: Regelkontekst): void {
  const v = k.visning();
  for (const m of treff(FØDT_MERKELAPP, v.tekst)) {
    const verdi = m[1];
    if (/^\d{6}$/.test(verdi) && !erEkteDato6(verdi)) continue;
    const s = gruppestart(m, 1);
    leggFraVisning(k, 'date', s, s + verdi.length, 0.72, { fødselsdato: true });
  }
}

// Overlap resolution trims an overlapped address to the street address it starts with.
settGateadressetest(gateadresseVedStart);

// ---- The order -----------------------------------------------------------------------------

export const REGLER: readonly Regel[] = Object.freeze([
  { navn: 'skjulte e-postadresser', kjør: skjulteEposter },
  { navn: 'e-postadresser', kjør: eposter },
  { navn: 'norske IBAN', kjør: norskeIbaner },
  { navn: 'IBAN', kjør: alleIbaner },
  { navn: 'fødselsnumre', kjør: fødselsnumre },
  { navn: 'spredte fødselsnumre', kjør: spredteFødselsnumre },
  { navn: 'merkede fødselsnumre', kjør: merkedeFødselsnumre },
  { navn: 'sifre en og en', kjør: sifreEnOgEn },
  { navn: 'svenske personnumre', kjør: svenskePersonnumre },
  { navn: 'finske personnumre', kjør: finskeHetu },
  { navn: 'danske personnumre', kjør: danskeNumre },
  { navn: 'utenlandske numre', kjør: utenlandskeNumre },
  { navn: 'dokumentnumre', kjør: dokumentnumre },
  { navn: 'DUF-numre', kjør: dufNumre },
  { navn: 'maskinlesbare linjer', kjør: mrzLinjer },
  { navn: 'helsepersonell og ident', kjør: helsepersonellOgIdent },
  { navn: 'kjennemerker', kjør: kjennemerker },
  { navn: 'sendingsnumre', kjør: sendingsnumre },
  { navn: 'brukermapper', kjør: brukermapper },
  { navn: 'utenlandske telefonnumre', kjør: plass('telefonUtland') },
  { navn: 'fødselsdatoer i numre', kjør: fødselsdatoerAvNumre },
  { navn: 'organisasjonsnumre', kjør: organisasjonsnumre },
  { navn: 'kontonumre', kjør: kontonumre },
  { navn: 'politisaker og ISBN', kjør: politisakerOgIsbn },
  { navn: 'norske telefonnumre', kjør: plass('telefonNorsk') },
  { navn: 'adresser og postnumre', kjør: plass('adresser') },
  { navn: 'saksnumre', kjør: saksnumre },
  { navn: 'referanser', kjør: referanser },
  { navn: 'nøkkelbokser', kjør: nøkkelbokser },
  { navn: 'referansenumre', kjør: referansenumre },
  { navn: 'journalnumre', kjør: journalnumre },
  { navn: 'målepunkter', kjør: målepunkter },
  { navn: 'hemmeligheter og brukernavn', kjør: plass('hemmeligheter') },
  { navn: 'andre telefonformater', kjør: plass('telefonAndre') },
  { navn: 'bindestreksnavn', kjør: (k) => bindestreksnavn(k.tekst, k.funn) },
  { navn: 'adresser med passord', kjør: adresserMedPassord },
  { navn: 'merkede fødselsdatoer', kjør: merkedeFødselsdatoer },
  { navn: 'særlige kategorier', kjør: plass('helse') },
  { navn: 'personnavn', kjør: (k) => personregler(k.tekst, k.funn, () => tillegg.bosted?.(k)) },
]);

export function lagKontekst(tekst: string, funn: RåttFunn[] = []): Regelkontekst {
  let v: Visning | undefined;
  return {
    tekst,
    funn,
    sperret: [],
    visning: () => (v ??= prosentvisning(tekst)),
    betalingsreferanse: (start) => betalingsreferanse(tekst, start),
  };
}

/** Raw findings of one block, offsets relative to the block. */
export function regelfunn(tekst: string, regler: readonly Regel[] = REGLER): RåttFunn[] {
  const k = lagKontekst(tekst);
  for (const r of regler) r.kjør(k);
  return k.funn;
}
