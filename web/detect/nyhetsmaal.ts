// Counting person names in annotated news text: recall in name words, and the capitalised
// words that are not names (sentence starts, places, institutions, titles) taken for one.
import { readFileSync } from 'node:fs';
import { finnFunn } from './pipeline';
import type { Notat } from './testnotater';

export interface Navnemål {
  /** Lower-case words outside the names that a person finding covers. */
  småTatt: string[];
  navn: number;
  funnet: number;
  store: number;
  tatt: number;
  savnet: string[];
  tatte: string[];
}

export function målNavn(notater: readonly Notat[]): Navnemål {
  const m: Navnemål = { småTatt: [], navn: 0, funnet: 0, store: 0, tatt: 0, savnet: [], tatte: [] };
  for (const n of notater) {
    const p = finnFunn(n.tekst, n.navn).filter((f) => f.type === 'person');
    const dekket = (a: number, b: number): boolean => p.some((f) => f.start < b && a < f.end);
    for (const o of n.tekst.matchAll(/[\p{L}\p{N}]+/gu)) {
      const [a, b] = [o.index, o.index + o[0].length];
      if (n.merket.some((x) => x.start < b && a < x.end)) {
        m.navn++;
        if (dekket(a, b)) m.funnet++;
        else m.savnet.push(`${n.navn}: ${o[0]}`);
      } else if (/^\p{Ll}/u.test(o[0])) {
        if (dekket(a, b)) m.småTatt.push(`${n.navn}: ${o[0]}`);
      } else if (/^\p{Lu}/u.test(o[0])) {
        m.store++;
        if (dekket(a, b)) {
          m.tatt++;
          m.tatte.push(`${n.navn}: ${o[0]}`);
        }
      }
    }
  }
  return m;
}

/** One document a line: "[navn:…]" marks a person's name, as in the annotated notes. */
export function lesSetninger(fil: string, prefiks: string): Notat[] {
  return readFileSync(fil, 'utf8')
    .split('\n')
    .filter((l) => l.trim())
    .map((linje, i) => {
      const merket: Notat['merket'] = [];
      let tekst = '';
      let pos = 0;
      for (const m of linje.matchAll(/\[navn:([^\]]+)\]/gu)) {
        tekst += linje.slice(pos, m.index);
        merket.push({ gruppe: 'navn', start: tekst.length, end: tekst.length + m[1].length });
        tekst += m[1];
        pos = m.index + m[0].length;
      }
      return { navn: `${prefiks}-${i + 1}.txt`, tekst: tekst + linje.slice(pos), merket };
    });
}
