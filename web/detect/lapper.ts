// The label words of label-form copies: the twenty canonical words, their synonyms and the
// ordinal words users write corrections with. The copy writer, the older interface and the
// model prompts all name labels through this one normaliser, so a label the user types and
// a label standing in a copy compare equal wherever they are read.

export const KANONISKE_LAPPER = [
  'FØDSELSNUMMER',
  'D-NUMMER',
  'ID-NUMMER',
  'KONTONR',
  'IBAN',
  'E-POST',
  'TELEFON',
  'ORG.NR',
  'PERSON',
  'ADRESSE',
  'POSTNR',
  'SAKSNR',
  'HELSE',
  'DATO',
  'HEMMELIGHET',
  'YRKE',
  'RELASJON',
  'ALDER',
  'VIRKSOMHET',
  'BY',
] as const;

const SYNONYMER: Readonly<Record<string, string>> = {
  STED: 'BY',
  BYNAVN: 'BY',
  BYEN: 'BY',
  KOMMUNE: 'BY',
  NAVN: 'PERSON',
  PERSONNAVN: 'PERSON',
  EPOSTADRESSE: 'E-POST',
  MAIL: 'E-POST',
  EMAIL: 'E-POST',
  TELEFONNUMMER: 'TELEFON',
  TLF: 'TELEFON',
  MOBIL: 'TELEFON',
  MOBILNUMMER: 'TELEFON',
  FØDSELSNR: 'FØDSELSNUMMER',
  FNR: 'FØDSELSNUMMER',
  PERSONNUMMER: 'FØDSELSNUMMER',
  DNR: 'D-NUMMER',
  IDNR: 'ID-NUMMER',
  PASS: 'ID-NUMMER',
  PASSNUMMER: 'ID-NUMMER',
  KONTO: 'KONTONR',
  KONTONUMMER: 'KONTONR',
  BANKKONTO: 'KONTONR',
  ORGANISASJONSNUMMER: 'ORG.NR',
  ORGANISASJONSNR: 'ORG.NR',
  POSTNUMMER: 'POSTNR',
  SAKSNUMMER: 'SAKSNR',
  SAK: 'SAKSNR',
  REFERANSE: 'SAKSNR',
  DIAGNOSE: 'HELSE',
  HELSEOPPLYSNING: 'HELSE',
  SYKDOM: 'HELSE',
  PASSORD: 'HEMMELIGHET',
  HEMMELIG: 'HEMMELIGHET',
  STILLING: 'YRKE',
  ROLLE: 'YRKE',
  TITTEL: 'YRKE',
  FIRMA: 'VIRKSOMHET',
  FIRMANAVN: 'VIRKSOMHET',
  BEDRIFT: 'VIRKSOMHET',
  SELSKAP: 'VIRKSOMHET',
  ARBEIDSGIVER: 'VIRKSOMHET',
  ARBEIDSPLASS: 'VIRKSOMHET',
};

/** Ordinal words and their numbers, as users write them in both written standards. */
export const ORDENSTALL: Readonly<Record<string, number>> = {
  første: 1,
  forste: 1,
  fyrste: 1,
  andre: 2,
  annen: 2,
  tredje: 3,
  fjerde: 4,
  femte: 5,
  sjette: 6,
  sjuende: 7,
  syvende: 7,
  sjuande: 7,
  åttende: 8,
  attende: 8,
  åttande: 8,
  attande: 8,
  niende: 9,
  niande: 9,
  tiende: 10,
  tiande: 10,
};

const kompakt = (ord: string): string => ord.toUpperCase().replace(/[^A-ZÆØÅ0-9]/gu, '');
const KANONISK_AV = new Map<string, string>([
  ...KANONISKE_LAPPER.map((k) => [kompakt(k), k] as [string, string]),
  ...Object.entries(SYNONYMER),
]);

/** The word of a label (without its number) is one of the twenty canonical words or a synonym of one. */
export function erKanoniskOrd(ord: string): boolean {
  return KANONISK_AV.has(kompakt(ord));
}

/** "[Person 2]", "person_2" and "navn 2" all become "PERSON_2"; "bynavn 3" becomes "BY_3", "fnr" "FØDSELSNUMMER". */
export function normaliserLapp(lapp: string): string {
  let t = lapp.trim();
  if (t.startsWith('[')) t = t.slice(1);
  if (t.endsWith(']')) t = t.slice(0, -1);
  t = t.trim();
  const m = /^(.*?)(?:[\s_.-]+|(?<=\p{L}))(\d+)$/u.exec(t);
  const delt = m !== null && m[1] !== '';
  const ord = delt ? m[1] : t;
  const nr = delt ? m[2] : null;
  const kjent = KANONISK_AV.get(kompakt(ord));
  const navn = kjent ?? ord.toUpperCase().replace(/[\s-]+/gu, '_');
  return nr === null ? navn : `${navn}_${nr}`;
}

export const hakeparentesLapp = (lapp: string): string => `[${normaliserLapp(lapp)}]`;

/** The word of a normalised label without its number: "PERSON_2" gives "PERSON". */
export const lappOrd = (merke: string): string => merke.replace(/_\d+$/u, '');
