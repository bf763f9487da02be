// The string literals of a spreadsheet formula: ="Kari "&"Nordmann" holds a name that the
// cell's value may not show.

import { byttITekstdeler, type Delspenn } from '../detect';

interface Formelbit {
  literal: boolean;
  tekst: string;
}

export function formelbiter(formel: string): Formelbit[] {
  const ut: Formelbit[] = [];
  let i = 0;
  let kode = '';
  while (i < formel.length) {
    if (formel[i] === '"') {
      if (kode) ut.push({ literal: false, tekst: kode });
      kode = '';
      let s = '';
      i++;
      while (i < formel.length) {
        if (formel[i] === '"') {
          if (formel[i + 1] === '"') {
            s += '"';
            i += 2;
            continue;
          }
          i++;
          break;
        }
        s += formel[i++];
      }
      ut.push({ literal: true, tekst: s });
    } else kode += formel[i++];
  }
  if (kode) ut.push({ literal: false, tekst: kode });
  return ut;
}

export function formelliteraler(formel: string): string {
  const biter = formelbiter(formel);
  if (!biter.some((b) => b.literal)) return '';
  return biter
    .map((b) => (b.literal ? b.tekst : /^[\s&]*$/.test(b.tekst) ? '' : ' '))
    .join('')
    .replace(/\s+/g, ' ')
    .trim();
}

/** Sheet names a formula refers to, quoted or bare, without a leading [n] workbook index. */
export function arkreferanser(formel: string): string[] {
  const blank = formelbiter(formel)
    .map((b) => (b.literal ? '"' + ' '.repeat(b.tekst.length) + '"' : b.tekst))
    .join('');
  const ut = new Set<string>();
  for (const m of blank.matchAll(/'((?:[^']|'')+)'!|(?<![\p{L}\p{N}_.\]#])(?:\[\d+\])?([\p{L}_][\p{L}\p{N}_.]*)!/gu)) {
    let navn = m[1] !== undefined ? m[1].replace(/''/g, "'") : m[2];
    navn = navn.replace(/^\[\d+\]/, '');
    if (navn.length > 1) ut.add(navn);
  }
  return [...ut];
}

/** What each piece adds to the joined literal text; code pieces that only join add nothing. */
const bidrag = (b: Formelbit) => (b.literal ? b.tekst : /^[\s&]*$/.test(b.tekst) ? '' : ' ');

/**
 * Replaces what `finn` finds in a formula's string literals. `finn` sees the literals joined as
 * `formelliteraler` joins them (before white space is collapsed), so a name split over several
 * literals is found whole; each literal gets its share back and code stays as written.
 */
export function byttFormel(formel: string, finn: (tekst: string) => readonly Delspenn[]): string {
  const biter = formelbiter(formel);
  if (!biter.some((b) => b.literal)) return formel;
  const deler = biter.map(bidrag);
  const spenn = finn(deler.join(''));
  if (spenn.length === 0) return formel;
  // A token must land in a literal: a span that begins in code begins at the next literal.
  const starter: number[] = [];
  let n = 0;
  for (const d of deler) {
    starter.push(n);
    n += d.length;
  }
  const flyttet = spenn.map((s) => {
    let start = s.start;
    for (let i = 0; i < biter.length; i++) {
      const a = starter[i];
      const b = a + deler[i].length;
      if (start >= a && start < b && !biter[i].literal) start = b;
    }
    return { ...s, start };
  });
  const nye = byttITekstdeler(deler, flyttet);
  return biter.map((b, i) => (b.literal ? '"' + nye[i].replace(/"/g, '""') + '"' : b.tekst)).join('');
}
