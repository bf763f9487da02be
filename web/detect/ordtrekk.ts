// The word reader's features: what a sentence is reduced to before its weights are summed.
// Kept apart from the reader itself so that the script that trains the weights
// (scripts/ordleser.mjs) computes them with this very code.

export const ANTALL_VEKTER = 262144;
const LENGSTE = 400;

/** The sentence as the scorers see it. */
export function setningsform(s: string): string {
  return s
    .normalize('NFC')
    .replace(/\u00a0/g, ' ')
    .replace(/\u00ad/g, '')
    .toLowerCase()
    .slice(0, LENGSTE);
}

/** FNV-1a over the UTF-8 bytes of the feature, modulo 2^18. */
export function trekkhash(s: string): number {
  let h = 2166136261;
  for (const c of s) {
    let k = c.codePointAt(0)!;
    const byte = (b: number) => {
      h ^= b;
      h = Math.imul(h, 16777619) >>> 0;
    };
    if (k < 0x80) byte(k);
    else if (k < 0x800) {
      byte(0xc0 | (k >> 6));
      byte(0x80 | (k & 0x3f));
    } else if (k < 0x10000) {
      if (k >= 0xd800 && k <= 0xdfff) k = 0xfffd;
      byte(0xe0 | (k >> 12));
      byte(0x80 | ((k >> 6) & 0x3f));
      byte(0x80 | (k & 0x3f));
    } else {
      byte(0xf0 | (k >> 18));
      byte(0x80 | ((k >> 12) & 0x3f));
      byte(0x80 | ((k >> 6) & 0x3f));
      byte(0x80 | (k & 0x3f));
    }
  }
  return (h >>> 0) % ANTALL_VEKTER;
}

/** The distinct feature indexes of a sentence already in normal form. */
export function trekk(form: string): Set<number> {
  const ord = form.match(/\p{L}+|\p{Nd}+/gu) ?? [];
  const ut = new Set<number>();
  for (const t of ord) {
    if (/^\p{Nd}/u.test(t)) {
      ut.add(trekkhash('#'.repeat(Math.min([...t].length, 6))));
      continue;
    }
    ut.add(trekkhash('o:' + t));
    const tegn = [...t];
    if (tegn.length >= 4) {
      const pakket = ['<', ...tegn, '>'];
      for (const n of [4, 5, 6])
        for (let i = 0; i + n <= pakket.length; i++) ut.add(trekkhash('c:' + pakket.slice(i, i + n).join('')));
    }
  }
  for (let i = 0; i + 1 < ord.length; i++) ut.add(trekkhash('b:' + ord[i] + ' ' + ord[i + 1]));
  ut.add(trekkhash('len:' + Math.min(Math.floor(ord.length / 4), 6)));
  return ut;
}

/** Byte q of the weight resource read as a signed value gives this weight. */
export function vektAvByte(q: number): number {
  return (Math.sign(q) * q * q * 0.510509) / 16129;
}
