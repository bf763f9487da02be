// Which recognised lines of a page picture are missing from the PDF's own text layer.
// Recognition misreads letters, so a line counts as present when it nearly matches the
// layer, or when every value found in it is a value the layer already has.
import { personnøkkel } from '../detect';
import type { Funn } from '../detect';

const normal = (s: string) => s.toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');
const erSiffer = (c: string) => c >= '0' && c <= '9';
// A digit read wrong changes a number, so it never counts as a small slip.
const ledd = (c: string) => (erSiffer(c) ? 1000 : 1);
const bytt = (a: string, b: string) => (a === b ? 0 : erSiffer(a) && erSiffer(b) ? 1000 : 1);

/** The cheapest alignment of all of `l` against any part of `w`. */
function kostnad(l: string, w: string): number {
  let forrige = new Array<number>(w.length + 1).fill(0);
  for (let i = 1; i <= l.length; i++) {
    const nå = new Array<number>(w.length + 1);
    nå[0] = forrige[0] + ledd(l[i - 1]);
    for (let j = 1; j <= w.length; j++) {
      nå[j] = Math.min(forrige[j - 1] + bytt(l[i - 1], w[j - 1]), forrige[j] + ledd(l[i - 1]), nå[j - 1] + ledd(w[j - 1]));
    }
    forrige = nå;
  }
  return Math.min(...forrige);
}

export function nestenInni(l: string, tekst: string): boolean {
  const n = l.length;
  const t = Math.floor(n / 10);
  if (t === 0 || n < 8) return false;
  const s = Math.max(6, Math.floor(n / 4));
  for (let pos = 0; pos <= 3 * s && pos + 6 <= n; pos += s) {
    const frø = l.slice(pos, pos + 6);
    let fra = 0;
    for (let k = 0; k < 20; k++) {
      const i = tekst.indexOf(frø, fra);
      if (i < 0) break;
      fra = i + 1;
      const vindu = tekst.slice(Math.max(0, i - pos - t), Math.max(0, i - pos + n + t));
      if (kostnad(l, vindu) <= t) return true;
    }
  }
  return false;
}

export interface Ocrblokk {
  start: number;
  end: number;
}

export function linjerSomMangler(
  lest: string, ocr: { text: string; blocks?: Ocrblokk[] }, finn: (tekst: string) => Funn[],
  nøkkel: (f: Funn) => string = personnøkkel,
): { linjer: string[]; skrivemåter: Map<string, string[]> } {
  const lagNormal = normal(lest);
  const linjer: string[] = [];
  const skrivemåter = new Map<string, string[]>();
  let lagFunn: Funn[] | null = null;
  const blokker = ocr.blocks ?? [{ start: 0, end: ocr.text.length }];
  for (const b of blokker) {
    const linje = ocr.text.slice(b.start, b.end).trim();
    const nf = normal(linje);
    if (nf.length < 3 || lagNormal.includes(nf)) continue;
    if (nestenInni(nf, lagNormal)) {
      lagFunn ??= finn(lest);
      const kjente = new Set([...lagFunn.map(nøkkel), ...lagFunn.map((f) => f.entityKey)]);
      const egne = finn(linje);
      if (egne.every((f) => kjente.has(nøkkel(f)) || kjente.has(f.entityKey))) {
        for (const f of egne) {
          if (f.type !== 'person' || lagFunn.some((g) => g.entityKey === f.entityKey)) continue;
          for (const g of lagFunn) {
            if (nøkkel(g) !== nøkkel(f)) continue;
            const liste = skrivemåter.get(g.entityKey) ?? [];
            const form = f.helhet ?? f.text;
            if (!liste.includes(form)) liste.push(form);
            skrivemåter.set(g.entityKey, liste);
          }
        }
        continue;
      }
    }
    linjer.push(linje);
  }
  return { linjer, skrivemåter };
}
