// Code labels: "[" stem "_" code "]", the full form with "-" and the reversible value,
// and the short form of the "kort" code form, whose length depends on the whole set.
import { TOKENTABELL, stammeFor } from '../detect/lett';

export function kodeetikett(type: string, kode: string, verdi?: string | null): string {
  const stamme = stammeFor(type);
  return verdi ? `[${stamme}_${kode}-${verdi}]` : `[${stamme}_${kode}]`;
}

/** The label without its value, and without a spelling suffix. */
export function kortKode(etikett: string): string {
  let m = /^\[(.*_[0-9A-Za-z]+)-[0-9A-Za-z]+\]$/su.exec(etikett);
  if (m) return `[${m[1]}]`;
  m = /^(\[[^\]]* \d+)[a-z]{1,2}\]$/u.exec(etikett);
  if (m) return `${m[1]}]`;
  m = /^(\[[A-ZÆØÅ][A-ZÆØÅ.-]*_\d+)[A-Z]{1,2}\]$/u.exec(etikett);
  if (m) return `${m[1]}]`;
  return etikett;
}

const KODEETIKETT = /^\[(.+)_([0-9A-Za-z]+)(?:-[0-9A-Za-z]+)?\]$/su;

/**
 * The short-label length of a set: the smallest t from 4 that keeps every code longer
 * than 4 characters distinct when cut to t (32 if none does), and the shortening.
 */
export function koderIEtiketter(etiketter: Iterable<string>): { lengde: number; kort: (etikett: string) => string } {
  const koder = new Set<string>();
  for (const e of etiketter) {
    const m = KODEETIKETT.exec(e);
    if (m && m[2].length > 4) koder.add(m[2]);
  }
  let t = 4;
  const slåsSammen = (n: number) => new Set([...koder].map((k) => k.slice(0, n))).size < koder.size;
  while (t < 32 && slåsSammen(t)) t++;
  const lengde = t;
  return {
    lengde,
    kort(etikett) {
      const uten = kortKode(etikett);
      const m = /^\[(.+)_([0-9A-Za-z]+)\]$/su.exec(uten);
      if (m && m[2].length > lengde) return `[${m[1]}_${m[2].slice(0, lengde)}]`;
      return uten;
    },
  };
}

export interface Kodeetikettfunn {
  start: number;
  end: number;
  tekst: string;
  type: string;
  kode: string;
  verdi?: string;
}

const STAMMETEGN = 'A-Za-zÆØÅæøå';
const KODE = '[A-Za-z][A-Za-z0-9]{9,15}';
const VERDI = '[A-Za-z0-9]{26,}';
// Stems are bounded so that long runs of hyphens or dots cannot make the search quadratic.
const MED_KLAMMER = `\\[([${STAMMETEGN}][${STAMMETEGN}.-]{0,79})_(${KODE})(?:-(${VERDI}))?\\]`;
const UTEN_KLAMMER = `(?<![\\p{L}\\p{N}_])([${STAMMETEGN}][${STAMMETEGN}._-]{0,79})_(${KODE})(?:[-_](${VERDI}))?(?![\\p{L}\\p{N}_])`;
const ETIKETTSØK = new RegExp(`${MED_KLAMMER}|${UTEN_KLAMMER}`, 'gu');

const TYPE_AV_STAMME = new Map(Object.entries(TOKENTABELL).map(([id, r]) => [r.stamme, id]));

function normalKode(kode: string): string | null {
  const k = kode.toUpperCase().replace(/O/g, '0').replace(/[IL]/g, '1');
  return /^[0-9A-Z]+$/.test(k) ? k : null;
}

/** Every code label in a text, bracketed or with its brackets lost (in a file name, say). */
export function finnKodeetiketter(tekst: string): Kodeetikettfunn[] {
  const ut: Kodeetikettfunn[] = [];
  for (const m of tekst.matchAll(ETIKETTSØK)) {
    const klammer = m[1] !== undefined;
    const stamme = klammer ? m[1] : m[4];
    const rå = klammer ? m[2] : m[5];
    const verdi = klammer ? m[3] : m[6];
    const kode = normalKode(rå);
    if (!kode) continue;
    // A stem joined to a word before it by "_" names the category in its tail only.
    const deler = stamme.split('_');
    let type: string | undefined;
    let hode = 0;
    let hale = '';
    for (let i = 0; i < deler.length; i++) {
      hale = deler.slice(i).join('_');
      type = TYPE_AV_STAMME.get(hale.toUpperCase().replace(/_/g, '-'));
      if (type) break;
      hode += deler[i].length + 1;
    }
    if (!type) continue;
    if (verdi === undefined && hale !== hale.toUpperCase()) continue;
    const start = m.index + (klammer ? 0 : hode);
    const end = m.index + m[0].length;
    const funn: Kodeetikettfunn = { start, end, tekst: tekst.slice(start, end), type, kode };
    if (verdi !== undefined) funn.verdi = verdi;
    ut.push(funn);
  }
  return ut;
}
