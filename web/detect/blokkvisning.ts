// Block views of the passes: a block's lines, and pairs of neighbouring blocks with the
// readings of a tracked-change paragraph kept apart.
import type { Blokk } from './pipeline';

/** Each block split at line breaks; lines blank after trimming are dropped. */
export function blokklinjer(tekst: string, blokker: readonly Blokk[]): Array<{ start: number; end: number }> {
  const ut: Array<{ start: number; end: number }> = [];
  for (const b of blokker) {
    let start = b.start;
    for (;;) {
      const brudd = tekst.indexOf('\n', start);
      const e = brudd < 0 || brudd >= b.end ? b.end : brudd;
      if (tekst.slice(start, e).trim() !== '') ut.push({ start, end: e });
      if (e >= b.end) break;
      start = e + 1;
    }
  }
  return ut;
}

/** Every line of a text, blank ones too, with its start and end and without a carriage return. */
export function tekstlinjer(tekst: string): Array<{ start: number; end: number; tekst: string }> {
  const ut: Array<{ start: number; end: number; tekst: string }> = [];
  let start = 0;
  for (const l of tekst.split('\n')) {
    const t = l.replace(/\r$/u, '');
    ut.push({ start, end: start + t.length, tekst: t });
    start += l.length + 1;
  }
  return ut;
}

/**
 * Pairs of consecutive blocks with the readings of a tracked-change paragraph kept apart:
 * a deleted reading is never paired with the inserted reading of the same paragraph.
 */
export function naboPar<B extends Blokk>(blokker: readonly B[]): Array<[B, B]> {
  const løp: B[][][] = [];
  let forrige: number | undefined | null = null;
  for (const b of blokker) {
    const avsnitt = b.sporet?.avsnitt;
    if (løp.length === 0 || avsnitt !== forrige) {
      løp.push([]);
    }
    forrige = avsnitt;
    const run = løp[løp.length - 1];
    const lesning = b.sporet?.lesning ?? 0;
    let gruppe = run.find((g) => (g[0].sporet?.lesning ?? 0) === lesning);
    if (!gruppe) run.push((gruppe = []));
    gruppe.push(b);
  }
  const par: Array<[B, B]> = [];
  for (let i = 0; i < løp.length; i++) {
    for (const g of løp[i]) for (let j = 1; j < g.length; j++) par.push([g[j - 1], g[j]]);
    if (i + 1 < løp.length) {
      for (const a of løp[i]) for (const b of løp[i + 1]) par.push([a[a.length - 1], b[0]]);
    }
  }
  return par;
}
