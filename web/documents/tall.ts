// Numbers and dates as Excel shows them: a national identity number stored as a number loses
// its leading zero, a birth date is stored as a day count. These helpers give every text under
// which such a cell may appear, so detection and replacement can meet it.
import { XLSX } from './sheetjs';
import { dekodEntiteter } from './xmltekst';

const SSF = XLSX.SSF as {
  format(kode: string, v: number, o?: { date1904?: boolean }): string;
  parse_date_code(v: number, o?: { date1904?: boolean }): { y: number; m: number; d: number } | null;
  get_table(): Record<number, string>;
  load_table(t: Record<number, string>): void;
  _table: Record<number, string>;
};

// A workbook's own formats must not leak into the next one.
const INNEBYGD: Record<number, string> = { ...SSF.get_table() };

export function gjenopprettFormattabell(): void {
  const t = SSF._table;
  for (const k of Object.keys(t)) if (!(k in INNEBYGD)) delete t[Number(k)];
  SSF.load_table(INNEBYGD);
}

/** Excel itself refuses longer codes; a longer one is hostile and is read as General. */
export const MAKS_FORMATKODE = 255;

export const MÅNEDER = [
  'januar',
  'februar',
  'mars',
  'april',
  'mai',
  'juni',
  'juli',
  'august',
  'september',
  'oktober',
  'november',
  'desember',
];

export interface Dato {
  d: number;
  m: number;
  y: number;
}

const to = (n: number) => String(n).padStart(2, '0');

export function datovarianter({ d, m, y }: Dato): string[] {
  return [
    `${to(d)}.${to(m)}.${y}`,
    `${d}.${m}.${y}`,
    `${to(d)}.${to(m)}.${to(y % 100)}`,
    `${y}-${to(m)}-${to(d)}`,
    `${to(d)}/${to(m)}/${y}`,
    `${d}. ${MÅNEDER[m - 1]} ${y}`,
  ];
}

function rensFørsteSeksjon(kode: string): string {
  return kode
    .split(';')[0]
    .replace(/\[[^\]]*\]/g, '')
    .replace(/"[^"]*"?/g, '')
    .replace(/\\(.)/g, '$1')
    .replace(/[_*]./g, '');
}

export function erDatoformat(kode: string | undefined): boolean {
  if (!kode) return false;
  const s = rensFørsteSeksjon(kode);
  return /[dy]/i.test(s) && !/[0#?]/.test(s) && !/general/i.test(s);
}

export function datoTekst(kode: string, dato: Dato): string | undefined {
  const s = rensFørsteSeksjon(kode);
  if (/\p{L}/u.test(s.replace(/[dmy]/gi, ''))) return undefined;
  const ut = s
    .replace(/d+/gi, (r) => (r.length === 1 ? String(dato.d) : r.length === 2 ? to(dato.d) : ''))
    .replace(/m+/gi, (r) =>
      r.length === 1 ? String(dato.m) : r.length === 2 ? to(dato.m) : r.length === 3 ? MÅNEDER[dato.m - 1].slice(0, 3) : MÅNEDER[dato.m - 1],
    )
    .replace(/y+/gi, (r) => (r.length <= 2 ? to(dato.y % 100) : String(dato.y)))
    .replace(/\s+/g, ' ')
    .trim();
  return ut || undefined;
}

function formater(kode: string, n: number, dato1904: boolean): string {
  try {
    return SSF.format(kode.length > MAKS_FORMATKODE ? 'General' : kode, n, { date1904: dato1904 });
  } catch {
    return '';
  }
}

export function serieTilDato(n: number, dato1904 = false): Dato | null {
  const p = SSF.parse_date_code(n, { date1904: dato1904 });
  return p ? { d: p.d, m: p.m, y: p.y } : null;
}

export function tallkandidater(tekst: string, formatkode?: string, dato1904 = false): string[] {
  const t = tekst.trim();
  const n = Number(t);
  if (t === '' || !Number.isFinite(n)) return t ? [tekst] : [];
  const ut: string[] = [];
  if (erDatoformat(formatkode) && n >= 1 && n <= 2958465) {
    const dato = serieTilDato(n, dato1904);
    if (dato) {
      const v = datovarianter(dato);
      ut.push(v[0]);
      const egen = datoTekst(formatkode!, dato);
      if (egen) ut.push(egen);
      ut.push(...v);
    }
  } else ut.push(formater(formatkode || 'General', n, dato1904));
  ut.push(String(n), tekst);
  if (n > 0 && Number.isInteger(n) && String(n).length === 10) ut.push('0' + String(n));
  return [...new Set(ut.filter((x) => x !== ''))];
}

export function eksterneTallkandidater(tekst: string): string[] {
  const ut = tallkandidater(tekst);
  ut.push(...tallkandidater(tekst, 'dd.mm.yyyy', false), ...tallkandidater(tekst, 'dd.mm.yyyy', true));
  return [...new Set(ut)];
}

export function isoDatoKandidater(tekst: string): string[] {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(tekst.trim());
  if (!m) return [tekst];
  return [...new Set([tekst, ...datovarianter({ y: Number(m[1]), m: Number(m[2]), d: Number(m[3]) })])];
}

// ---- Number formats of a workbook's styles part ------------------------------------------

const NUMFMT = /<(?:[\w.-]+:)?numFmt(?=[\s/>])[^>]*>/g;
const attributt = (tagg: string, navn: string): string | undefined => {
  const m = new RegExp(`\\s${navn}\\s*=\\s*(["'])([\\s\\S]*?)\\1`).exec(tagg);
  return m ? m[2] : undefined;
};

/**
 * Format id to format code for one styles part: the workbook's own codes first, then the
 * built-in table; the locale-dependent date ids that the table leaves out read as dates.
 */
export function tallformatMedNummer(
  stylesXml: string,
  innebygde: (id: number) => string | undefined = (id) => INNEBYGD[id],
): (id: number) => string {
  const egne = new Map<number, string>();
  for (const m of stylesXml.matchAll(NUMFMT)) {
    const id = attributt(m[0], 'numFmtId');
    const kode = attributt(m[0], 'formatCode');
    if (id !== undefined && kode !== undefined && /^\d+$/.test(id.trim())) egne.set(Number(id), dekodEntiteter(kode));
  }
  return (id) => {
    const egen = egne.get(id);
    if (egen !== undefined) return egen;
    const innebygd = innebygde(id);
    if (typeof innebygd === 'string') return innebygd;
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return 'dd.mm.yyyy';
    return 'General';
  };
}

/** The format code of every cell style (the xf elements of cellXfs), by style index. */
export function tallformater(stylesXml: string, kode = tallformatMedNummer(stylesXml)): string[] {
  const m = /<((?:[\w.-]+:)?)cellXfs(?=[\s>])[^>]*>([\s\S]*?)<\/\1cellXfs\s*>/.exec(stylesXml);
  if (!m) return [];
  const ut: string[] = [];
  for (const xf of m[2].matchAll(/<(?:[\w.-]+:)?xf(?=[\s/>])[^>]*>/g)) {
    const id = attributt(xf[0], 'numFmtId');
    ut.push(kode(id !== undefined && /^\s*\d+\s*$/.test(id) ? Number(id) : 0));
  }
  return ut;
}

/** The format code of one cell element (its s attribute; style 0 when it has none). */
export function formatkodeFor(cellXml: string, formater: readonly string[]): string | undefined {
  const tagg = /^\s*<[^>]*>/.exec(cellXml)?.[0] ?? cellXml;
  const s = attributt(tagg, 's');
  const i = s === undefined ? 0 : /^\s*\d+\s*$/.test(s) ? Number(s) : -1;
  return i >= 0 ? formater[i] : undefined;
}
