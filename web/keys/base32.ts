// Crockford base32 as codes and reversible values use it: no padding, upper case
// out; lower case, I, L (as 1) and O (as 0) accepted back, nothing else.

export const KODEALFABET = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
/** The 22 letters of the code alphabet: a code never begins with a digit. */
export const FORBOKSTAVER = 'ABCDEFGHJKMNPQRSTVWXYZ';

export function tilBase32(data: Uint8Array): string {
  let ut = '';
  let bits = 0;
  let antall = 0;
  for (const b of data) {
    bits = ((bits << 8) | b) & 0xfff;
    antall += 8;
    while (antall >= 5) {
      antall -= 5;
      ut += KODEALFABET[(bits >> antall) & 31];
    }
  }
  if (antall > 0) ut += KODEALFABET[(bits << (5 - antall)) & 31];
  return ut;
}

function verdiAv(tegn: string): number {
  // toUpperCase maps a few non-ASCII letters onto ASCII ones (ı to I); refuse those first.
  if (tegn.length !== 1 || tegn.charCodeAt(0) > 0x7f) return -1;
  const t = tegn.toUpperCase();
  if (t === 'I' || t === 'L') return 1;
  if (t === 'O') return 0;
  return KODEALFABET.indexOf(t);
}

/** The bytes, or null when the text is not a valid encoding. */
export function fraBase32(tekst: string): Uint8Array | null {
  const ut: number[] = [];
  let bits = 0;
  let antall = 0;
  for (const tegn of tekst) {
    const v = verdiAv(tegn);
    if (v < 0) return null;
    bits = ((bits << 5) | v) & 0x1fff;
    antall += 5;
    if (antall >= 8) {
      antall -= 8;
      ut.push((bits >> antall) & 0xff);
    }
  }
  if (antall > 4 || (bits & ((1 << antall) - 1)) !== 0) return null;
  return Uint8Array.from(ut);
}

/**
 * The code of length L of a 32-byte digest: one of the 22 letters from the first
 * byte, then 5-bit groups of the remaining bytes, most significant first. A shorter
 * code of the same digest is always a prefix of a longer one.
 */
export function kodeAv(digest: Uint8Array, lengde: number): string {
  let ut = FORBOKSTAVER[digest[0] % 22];
  let bits = 0;
  let antall = 0;
  for (let i = 1; i < digest.length && ut.length < lengde; i++) {
    bits = ((bits << 8) | digest[i]) & 0xfff;
    antall += 8;
    while (antall >= 5 && ut.length < lengde) {
      antall -= 5;
      ut += KODEALFABET[(bits >> antall) & 31];
    }
  }
  return ut;
}
