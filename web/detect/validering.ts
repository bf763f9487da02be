// Check digits and date tests of the identifiers the rules find. Pure functions of a
// string; none of them throws, so a rule can use the answer as a gate or a confidence.

export function bareSifre(tekst: string): string {
  return tekst.replace(/[^0-9]/g, '');
}

export function erDagMåned(dag: number, måned: number): boolean {
  return måned >= 1 && måned <= 12 && dag >= 1 && dag <= 31;
}

/** The mod-11 check digit over as many leading digits as there are weights; -1 when none exists. */
export function mod11Kontroll(sifre: string, vekter: readonly number[]): number {
  let sum = 0;
  for (let i = 0; i < vekter.length; i++) sum += (sifre.charCodeAt(i) - 48) * vekter[i];
  const rest = sum % 11;
  if (rest === 0) return 0;
  const k = 11 - rest;
  return k === 10 ? -1 : k;
}

const FNR_K1 = [3, 7, 6, 1, 8, 9, 4, 5, 2];
const FNR_K2 = [5, 4, 3, 2, 7, 6, 5, 4, 3, 2];

export interface Fødselsnummersjekk {
  ok: boolean;
  dnummer: boolean;
  hnummer: boolean;
}

// Numbers issued from 2032 on may have a first check digit chosen so that the old rule
// would reject them: the first check digit may then differ from the mod-11 digit by a
// multiple of 11's complement (k1 + 0..3). Both forms are accepted, the second check digit
// must hold in either case, so these numbers are not missed when they start to appear.
function førsteKontrollHolder(s: string): boolean {
  const faktisk = s.charCodeAt(9) - 48;
  let sum = 0;
  for (let i = 0; i < 9; i++) sum += (s.charCodeAt(i) - 48) * FNR_K1[i];
  sum += faktisk;
  // Today's rule: the weighted sum including the check digit is divisible by 11. The new
  // rule allows the remainders 0, 1, 2 and 3.
  const rest = sum % 11;
  return rest === 0 || rest === 1 || rest === 2 || rest === 3;
}

function andreKontrollHolder(s: string): boolean {
  const k2 = mod11Kontroll(s, FNR_K2);
  return k2 >= 0 && k2 === s.charCodeAt(10) - 48;
}

/** Whether the first check digit holds by today's rule alone (used to flag the new form). */
export function gammelFørsteKontroll(sifre: string): boolean {
  const k1 = mod11Kontroll(sifre, FNR_K1);
  return k1 >= 0 && k1 === sifre.charCodeAt(9) - 48;
}

function kontrollsifreHolder(s: string): boolean {
  return førsteKontrollHolder(s) && andreKontrollHolder(s);
}

export function sjekkFødselsnummer(tekst: string): Fødselsnummersjekk {
  const s = bareSifre(tekst);
  if (s.length !== 11) return { ok: false, dnummer: false, hnummer: false };
  let dag = Number(s.slice(0, 2));
  let måned = Number(s.slice(2, 4));
  const dnummer = dag > 40;
  if (dnummer) dag -= 40;
  if (måned > 80) måned -= 80;
  const hnummer = måned > 40;
  if (hnummer) måned -= 40;
  if (!erDagMåned(dag, måned)) return { ok: false, dnummer, hnummer };
  return { ok: kontrollsifreHolder(s), dnummer, hnummer };
}

const LIKNER_SIFFER = /^[0-9OoDQIlSsBZzGgT]$/;

/** Repairs one misread letter of an 11-digit national number; the check digits alone decide. */
export function rettEttTegn(tekst: string): string | undefined {
  const s = tekst.replace(/[ \u00a0.\-_–/]/g, '');
  if (s.length !== 11) return undefined;
  let plass = -1;
  for (let i = 0; i < 11; i++) {
    const c = s[i];
    if (!LIKNER_SIFFER.test(c)) return undefined;
    if (c < '0' || c > '9') {
      if (plass >= 0) return undefined;
      plass = i;
    }
  }
  if (plass < 0) return undefined;
  let funnet: string | undefined;
  for (let d = 0; d <= 9; d++) {
    const kandidat = s.slice(0, plass) + d + s.slice(plass + 1);
    if (sjekkFødselsnummer(kandidat).ok) {
      if (funnet !== undefined) return undefined;
      funnet = kandidat;
    }
  }
  return funnet;
}

export function erFhNummer(tekst: string): boolean {
  const s = bareSifre(tekst);
  return s.length === 11 && (s[0] === '8' || s[0] === '9') && gammelFørsteKontroll(s) && andreKontrollHolder(s);
}

export function erOrgnr(tekst: string): boolean {
  const s = bareSifre(tekst);
  if (s.length !== 9 || (s[0] !== '8' && s[0] !== '9')) return false;
  const k = mod11Kontroll(s, [3, 2, 7, 6, 5, 4, 3, 2]);
  return k >= 0 && k === s.charCodeAt(8) - 48;
}

export function erKontonr(tekst: string): boolean {
  const s = bareSifre(tekst);
  if (s.length !== 11) return false;
  if (sjekkFødselsnummer(s).ok) return false;
  const k = mod11Kontroll(s, [5, 4, 3, 2, 7, 6, 5, 4, 3, 2]);
  return k >= 0 && k === s.charCodeAt(10) - 48;
}

/** Remainder modulo 97 of an IBAN moved round, letters as numbers, digit by digit. */
function ibanRest(iban: string): number {
  const flyttet = iban.slice(4) + iban.slice(0, 4);
  let rest = 0;
  for (const c of flyttet) {
    const k = c.charCodeAt(0);
    if (k >= 48 && k <= 57) rest = (rest * 10 + (k - 48)) % 97;
    else if (k >= 65 && k <= 90) rest = (rest * 100 + (k - 55)) % 97;
    else return -1;
  }
  return rest;
}

export function erNorskIban(tekst: string): boolean {
  const s = tekst.replace(/\s/g, '').toUpperCase();
  if (!/^NO[0-9]{13}$/.test(s)) return false;
  return ibanRest(s) === 1;
}

export const IBAN_LENGDER: Readonly<Record<string, number>> = Object.freeze({
  AD: 24, AE: 23, AL: 28, AT: 20, AZ: 28, BA: 20, BE: 16, BG: 22, BH: 22, BR: 29, BY: 28,
  CH: 21, CR: 22, CY: 28, CZ: 24, DE: 22, DK: 18, DO: 28, EE: 20, EG: 29, ES: 24, FI: 18,
  FO: 18, FR: 27, GB: 22, GE: 22, GI: 23, GL: 18, GR: 27, GT: 28, HR: 21, HU: 28, IE: 22,
  IL: 23, IQ: 23, IS: 26, IT: 27, JO: 30, KW: 30, KZ: 20, LB: 28, LC: 32, LI: 21, LT: 20,
  LU: 20, LV: 21, MC: 27, MD: 24, ME: 22, MK: 19, MR: 27, MT: 31, MU: 30, NL: 18, PK: 24,
  PL: 28, PS: 29, PT: 25, QA: 29, RO: 24, RS: 22, SA: 24, SC: 31, SE: 24, SI: 19, SK: 24,
  SM: 27, ST: 25, SV: 28, TL: 23, TN: 24, TR: 26, UA: 29, VA: 22, VG: 24, XK: 20, NO: 15,
});

const erAlnum = (c: string | undefined): boolean => c !== undefined && /[A-Za-z0-9]/.test(c);
const erSkilletegn = (c: string | undefined): boolean =>
  c === ' ' || c === '\u00a0' || c === '.' || c === '\t' || c === '-';
const erBokstavEllerSiffer = (c: string | undefined): boolean => c !== undefined && /[\p{L}\p{N}]/u.test(c);

/** IBANs of any country in a text, as (start offset, matched text). */
export function finnIbaner(tekst: string): Array<[number, string]> {
  const ut: Array<[number, string]> = [];
  const kandidat = /([A-Z]{2}|[a-z]{2})[ \u00a0]?[0-9]{2}(?:[ \u00a0.\t-]{0,2})[A-Za-z0-9]/g;
  let m: RegExpExecArray | null;
  while ((m = kandidat.exec(tekst)) !== null) {
    const start = m.index;
    kandidat.lastIndex = start + 1;
    if (start > 0 && erBokstavEllerSiffer(tekst[start - 1])) continue;
    const land = m[1].toUpperCase();
    const lengde = IBAN_LENGDER[land];
    if (lengde === undefined) continue;
    let samlet = '';
    let i = start;
    let gruppert = false;
    let gruppe = 0;
    let forLangGruppe = false;
    while (i < tekst.length && samlet.length < lengde) {
      const c = tekst[i];
      if (erAlnum(c)) {
        samlet += c.toUpperCase();
        gruppe += 1;
        i += 1;
        continue;
      }
      if (erSkilletegn(c)) {
        let j = i;
        while (j < tekst.length && j - i < 2 && erSkilletegn(tekst[j])) j++;
        if (samlet.length >= 2 && erAlnum(tekst[j]) && !erSkilletegn(tekst[j])) {
          // The blank between the country code and the check digits is not a group break.
          if (samlet.length > 2) {
            gruppert = true;
            if (gruppe > 4) forLangGruppe = true;
            gruppe = 0;
          }
          i = j;
          continue;
        }
      }
      break;
    }
    if (gruppe > 4 && gruppert) forLangGruppe = true;
    if (samlet.length !== lengde) continue;
    if (erBokstavEllerSiffer(tekst[i])) continue;
    if (ibanRest(samlet) !== 1) continue;
    if (gruppert && forLangGruppe) continue;
    const sifre = bareSifre(samlet.slice(4)).length;
    if (2 * sifre < lengde - 4) continue;
    ut.push([start, tekst.slice(start, i)]);
    kandidat.lastIndex = i;
  }
  return ut;
}

export function erSvenskPersonnummer(tekst: string): boolean {
  let s = bareSifre(tekst);
  if (s.length === 12) s = s.slice(2);
  if (s.length !== 10) return false;
  let dag = Number(s.slice(4, 6));
  if (dag > 60) dag -= 60;
  const måned = Number(s.slice(2, 4));
  if (!erDagMåned(dag, måned)) return false;
  let sum = 0;
  for (let i = 0; i < 10; i++) {
    let d = s.charCodeAt(i) - 48;
    if (i % 2 === 0) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum % 10 === 0;
}

const HETU_ALFABET = '0123456789ABCDEFHJKLMNPRSTUVWXY';

export function erFinskHetu(tekst: string): boolean {
  const m = /^(\d{2})(\d{2})(\d{2})([-+A-Fa-fU-Yu-y])(\d{3})([0-9A-Ya-y])$/.exec(tekst.trim());
  if (!m) return false;
  if (!erDagMåned(Number(m[1]), Number(m[2]))) return false;
  const tall = Number(m[1] + m[2] + m[3] + m[5]);
  return HETU_ALFABET[tall % 31] === m[6].toUpperCase();
}

export function danskCpr(tekst: string): { dato: boolean; mod11: boolean } {
  const s = bareSifre(tekst);
  if (s.length !== 10) return { dato: false, mod11: false };
  const dato = erDagMåned(Number(s.slice(0, 2)), Number(s.slice(2, 4)));
  const vekter = [4, 3, 2, 7, 6, 5, 4, 3, 2, 1];
  let sum = 0;
  for (let i = 0; i < 10; i++) sum += (s.charCodeAt(i) - 48) * vekter[i];
  return { dato, mod11: dato && sum % 11 === 0 };
}

export function mrzKontroll(tegn: string): number {
  const vekter = [7, 3, 1];
  let sum = 0;
  for (let i = 0; i < tegn.length; i++) {
    const c = tegn[i];
    let v = 0;
    if (c >= '0' && c <= '9') v = c.charCodeAt(0) - 48;
    else if (c >= 'A' && c <= 'Z') v = c.charCodeAt(0) - 55;
    sum += v * vekter[i % 3];
  }
  return sum % 10;
}

export function erGs1Kontroll(sifre: string): boolean {
  if (!/^[0-9]{2,}$/.test(sifre)) return false;
  const n = sifre.length;
  let sum = 0;
  for (let i = n - 2, v = 3; i >= 0; i--, v = v === 3 ? 1 : 3) sum += (sifre.charCodeAt(i) - 48) * v;
  return (10 - (sum % 10)) % 10 === sifre.charCodeAt(n - 1) - 48;
}

export function erIsbn13(sifre: string): boolean {
  if (!/^97[89][0-9]{10}$/.test(sifre)) return false;
  let sum = 0;
  for (let i = 0; i < 12; i++) sum += (sifre.charCodeAt(i) - 48) * (i % 2 === 0 ? 1 : 3);
  return (10 - (sum % 10)) % 10 === sifre.charCodeAt(12) - 48;
}
