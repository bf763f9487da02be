// Iterating the matches of a pattern. The search runs on a copy (in its fast form, see
// raskmonster.ts), so a pattern shared by several callers keeps no state between them; a
// caller that wants the search to go on from another place sets lastIndex on the pattern it
// passed, and the next step starts there.

import { kopiMedFlagg } from './raskmonster';

const kopier = new WeakMap<RegExp, RegExp>();
const iBruk = new WeakSet<RegExp>();

function kopi(re: RegExp): RegExp {
  let k = kopier.get(re);
  // A search of the same pattern inside another gets a copy of its own.
  if (k && iBruk.has(k)) return kopiMedFlagg(re, k.flags);
  if (!k) {
    k = kopiMedFlagg(re, re.flags.includes('g') ? re.flags : re.flags + 'g');
    kopier.set(re, k);
  }
  return k;
}

export function* treff(mønster: RegExp, tekst: string): Generator<RegExpExecArray> {
  const re = kopi(mønster);
  re.lastIndex = 0;
  mønster.lastIndex = 0;
  iBruk.add(re);
  try {
    let m: RegExpExecArray | null;
    while ((m = re.exec(tekst)) !== null) {
      if (m[0].length === 0) re.lastIndex = m.index + 1;
      const neste = re.lastIndex;
      yield m;
      if (mønster.lastIndex > 0) {
        re.lastIndex = mønster.lastIndex;
        mønster.lastIndex = 0;
      } else re.lastIndex = neste;
    }
  } finally {
    iBruk.delete(re);
  }
}
