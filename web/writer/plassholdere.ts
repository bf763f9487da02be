// Number placeholders: every number in a report is swapped for a code of private-use
// characters before the report is cleaned, so cleaning never touches a count or a date.

export interface Plassholdere {
  tall(n: number | string): string;
  tallI(tekst: string): string;
  settInn(tekst: string): string;
}

const BASE = 26;
const kode = (i: number): string => {
  let s = '';
  do {
    s = String.fromCharCode(0xe000 + (i % BASE)) + s;
    i = Math.floor(i / BASE);
  } while (i > 0);
  return `⟦${s}⟧`;
};

export function plassholdertegn(): Plassholdere {
  const koder = new Map<string, string>();
  const tilbake = new Map<string, string>();
  const tall = (n: number | string): string => {
    const t = String(n);
    let k = koder.get(t);
    if (!k) {
      k = kode(koder.size);
      koder.set(t, k);
      tilbake.set(k, t);
    }
    return k;
  };
  return {
    tall,
    tallI: (tekst) => tekst.replace(/\d+/gu, (d) => tall(d)),
    settInn: (tekst) => tekst.replace(/⟦[\ue000-\ue019]+⟧/gu, (k) => tilbake.get(k) ?? k),
  };
}
