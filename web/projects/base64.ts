// Standard Base64 with padding, and the forgiving decoding of the WHATWG HTML standard
// (ASCII whitespace dropped, padding optional, anything else refused).

const ALFABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const VERDI = new Int16Array(128).fill(-1);
for (let i = 0; i < ALFABET.length; i++) VERDI[ALFABET.charCodeAt(i)] = i;

export function tilBase64(bytes: Uint8Array): string {
  let ut = '';
  let i = 0;
  for (; i + 2 < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    ut += ALFABET[n >> 18] + ALFABET[(n >> 12) & 63] + ALFABET[(n >> 6) & 63] + ALFABET[n & 63];
  }
  const rest = bytes.length - i;
  if (rest === 1) {
    const n = bytes[i] << 16;
    ut += ALFABET[n >> 18] + ALFABET[(n >> 12) & 63] + '==';
  } else if (rest === 2) {
    const n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    ut += ALFABET[n >> 18] + ALFABET[(n >> 12) & 63] + ALFABET[(n >> 6) & 63] + '=';
  }
  return ut;
}

/** null when the text is not Base64 by the forgiving rules. */
export function fraBase64(tekst: string): Uint8Array<ArrayBuffer> | null {
  let s = tekst.replace(/[\t\n\f\r ]/g, '');
  if (s.length % 4 === 0) {
    if (s.endsWith('==')) s = s.slice(0, -2);
    else if (s.endsWith('=')) s = s.slice(0, -1);
  }
  if (s.length % 4 === 1) return null;
  const ut = new Uint8Array(Math.floor((s.length * 3) / 4));
  let buffer = 0;
  let biter = 0;
  let j = 0;
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    const v = c < 128 ? VERDI[c] : -1;
    if (v < 0) return null;
    buffer = (buffer << 6) | v;
    biter += 6;
    if (biter >= 8) {
      biter -= 8;
      ut[j++] = (buffer >> biter) & 0xff;
    }
  }
  return ut.subarray(0, j);
}

/** "+" as "-", "/" as "_", no padding. */
export function urlsikker(b64: string): string {
  return b64.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
