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
  return byte(
    byte(byte(byte(h, 0xf0 | (k >> 18)), 0x80 | ((k >> 12) & 0x3f)), 0x80 | ((k >> 6) & 0x3f)),
    0x80 | (k & 0x3f),
  );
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

// Reused from word to word: the word's code points between the marks, and the hash states
// after each place's first four and five of them.
let tegn = new Int32Array(64);
let etter4 = new Uint32Array(64);
let etter5 = new Uint32Array(64);

// Which features the sentence has met: marked with the sentence's round, so nothing is cleared.
// Made on the first sentence: an engine that never reads one does not hold it.
let møtt: Int32Array | null = null;
let runde = 0;

const erSifferord = (t: string): boolean => {
  const c = t.charCodeAt(0);
  return c >= 0x30 && c <= 0x39 ? true : /^\p{Nd}/u.test(t);
};

/**
 * Hands each distinct feature index of a sentence already in normal form to `hver`, in the
 * order they are first met: each word, its character 4-, 5- and 6-grams between the marks "<"
 * and ">", each pair of neighbouring words, the word count. Each is the hash of its feature's
 * text ("o:ord", "c:<ord", "b:ord ord", "len:n").
 */
function hvertTrekk(form: string, hver: (i: number) => void): void {
  const sett = (møtt ??= new Int32Array(ANTALL_VEKTER));
  if (++runde === 0x7fffffff) {
    sett.fill(0);
    runde = 1;
  }
  const ny = (i: number): void => {
    if (sett[i] === runde) return;
    sett[i] = runde;
    hver(i);
  };
  const ord = form.match(/\p{L}+|\p{Nd}+/gu) ?? [];
  for (const t of ord) {
    if (t.length + 2 > tegn.length) {
      tegn = new Int32Array(2 * (t.length + 2));
      etter4 = new Uint32Array(tegn.length);
      etter5 = new Uint32Array(tegn.length);
    }
    let n = 0;
    tegn[n++] = 0x3c;
    for (let i = 0; i < t.length; i++) {
      const k = t.codePointAt(i)!;
      if (k > 0xffff) i++;
      tegn[n++] = k;
    }
    tegn[n++] = 0x3e;
    const lengde = n - 2;
    if (erSifferord(t)) {
      ny(trekkhash('#'.repeat(Math.min(lengde, 6))));
      continue;
    }
    ny(tilIndeks(medTekst(ORD_START, t)));
    if (lengde < 4) continue;
    // Each place's 4-, 5- and 6-gram in one run of its characters; met by length, then place.
    const plasser = n - 3;
    for (let i = 0; i < plasser; i++) {
      let h = TEGN_START;
      for (let j = i; j < i + 4; j++) h = medTegn(h, tegn[j]);
      etter4[i] = h;
      if (i + 5 <= n) etter5[i] = medTegn(h, tegn[i + 4]);
    }
    for (let i = 0; i < plasser; i++) ny(tilIndeks(etter4[i]));
    for (let i = 0; i + 5 <= n; i++) ny(tilIndeks(etter5[i]));
    for (let i = 0; i + 6 <= n; i++) ny(tilIndeks(medTegn(etter5[i], tegn[i + 5])));
  }
  for (let i = 0; i + 1 < ord.length; i++)
    ny(tilIndeks(medTekst(medTegn(medTekst(PAR_START, ord[i]), MELLOMROM), ord[i + 1])));
  ny(trekkhash('len:' + Math.min(Math.floor(ord.length / 4), 6)));
}

/** The distinct feature indexes of a sentence already in normal form, in the order they are first met. */
export function trekk(form: string): Set<number> {
  const ut = new Set<number>();
  hvertTrekk(form, (i) => ut.add(i));
  return ut;
}

/** The sum of the weights of a sentence's distinct features, added in the order they are first met. */
export function trekksum(form: string, vekter: Float32Array): number {
  let sum = 0;
  hvertTrekk(form, (i) => {
    sum += vekter[i];
  });
  return sum;
}

/** Byte q of the weight resource read as a signed value gives this weight. */
export function vektAvByte(q: number): number {
  return (Math.sign(q) * q * q * 0.510509) / 16129;
}
