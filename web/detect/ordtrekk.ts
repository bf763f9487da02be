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

const FNV_START = 2166136261;

/** The FNV-1a state `h` after the UTF-8 bytes of code point `k` (a lone surrogate counts as U+FFFD). */
const byte = (h: number, b: number): number => Math.imul(h ^ b, 16777619) >>> 0;

function medTegn(h: number, k: number): number {
  if (k < 0x80) return byte(h, k);
  if (k < 0x800) return byte(byte(h, 0xc0 | (k >> 6)), 0x80 | (k & 0x3f));
  if (k < 0x10000) {
    if (k >= 0xd800 && k <= 0xdfff) k = 0xfffd;
    return byte(byte(byte(h, 0xe0 | (k >> 12)), 0x80 | ((k >> 6) & 0x3f)), 0x80 | (k & 0x3f));
  }
  return byte(byte(byte(byte(h, 0xf0 | (k >> 18)), 0x80 | ((k >> 12) & 0x3f)), 0x80 | ((k >> 6) & 0x3f)), 0x80 | (k & 0x3f));
}

/** The FNV-1a state `h` after the code points of `s`. */
function medTekst(h: number, s: string): number {
  for (let i = 0; i < s.length; i++) {
    const k = s.codePointAt(i)!;
    if (k > 0xffff) i++;
    h = medTegn(h, k);
  }
  return h;
}

const tilIndeks = (h: number): number => (h >>> 0) % ANTALL_VEKTER;

/** FNV-1a over the UTF-8 bytes of the feature, modulo 2^18. */
export function trekkhash(s: string): number {
  return tilIndeks(medTekst(FNV_START, s));
}

// The prefixes' states, so that a feature is hashed from its text without being written out.
const ORD_START = medTekst(FNV_START, 'o:');
const TEGN_START = medTekst(FNV_START, 'c:');
const PAR_START = medTekst(FNV_START, 'b:');
const MELLOMROM = 0x20;

/** A word's own features: its digit mark, or the word and its character n-grams, in order. */
function ordetsTrekk(t: string): number[] {
  const tegn: number[] = [0x3c];
  for (let i = 0; i < t.length; i++) {
    const k = t.codePointAt(i)!;
    if (k > 0xffff) i++;
    tegn.push(k);
  }
  tegn.push(0x3e);
  const lengde = tegn.length - 2;
  if (/^\p{Nd}/u.test(t)) return [trekkhash('#'.repeat(Math.min(lengde, 6)))];
  const ut = [tilIndeks(medTekst(ORD_START, t))];
  if (lengde < 4) return ut;
  // Each place's 4-, 5- and 6-gram in one run of its characters; added by length, then place.
  const antall = tegn.length - 3;
  const fire: number[] = [];
  const fem: number[] = [];
  const seks: number[] = [];
  for (let i = 0; i < antall; i++) {
    let h = TEGN_START;
    for (let j = i; j < i + 4; j++) h = medTegn(h, tegn[j]);
    fire.push(tilIndeks(h));
    if (i + 5 > tegn.length) continue;
    h = medTegn(h, tegn[i + 4]);
    fem.push(tilIndeks(h));
    if (i + 6 > tegn.length) continue;
    seks.push(tilIndeks(medTegn(h, tegn[i + 5])));
  }
  return ut.concat(fire, fem, seks);
}

/**
 * The distinct feature indexes of a sentence already in normal form, in the order they are
 * first met (the weights are summed in that order): each word, its character 4-, 5- and
 * 6-grams between the marks "<" and ">", each pair of neighbouring words, the word count.
 * Each is the hash of its feature's text ("o:ord", "c:<ord", "b:ord ord", "len:n").
 */
export function trekk(form: string): Set<number> {
  const ord = form.match(/\p{L}+|\p{Nd}+/gu) ?? [];
  const ut = new Set<number>();
  for (const t of ord) for (const i of ordetsTrekk(t)) ut.add(i);
  for (let i = 0; i + 1 < ord.length; i++) ut.add(tilIndeks(medTekst(medTegn(medTekst(PAR_START, ord[i]), MELLOMROM), ord[i + 1])));
  ut.add(trekkhash('len:' + Math.min(Math.floor(ord.length / 4), 6)));
  return ut;
}

/** Byte q of the weight resource read as a signed value gives this weight. */
export function vektAvByte(q: number): number {
  return (Math.sign(q) * q * q * 0.510509) / 16129;
}
