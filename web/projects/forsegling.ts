// The seal of every store the interface keeps on disk: a three-line text
// "NIVRA-RAVIZ-1" / vector / AES-256-GCM output, under keys derived from the local key.
// The derived keys are made non-extractable, so the page's scripts cannot read them.

import { fraBase64, tilBase64 } from './base64';

export const MAGI = 'NIVRA-RAVIZ-1';

export interface BokNøkler {
  readonly segl: CryptoKey;
  readonly avtrykk: CryptoKey;
}

const tekstKoder = new TextEncoder();

function subtle(): SubtleCrypto {
  const s = globalThis.crypto?.subtle;
  if (!s) throw new Error('Nettmotoren mangler kryptografi, så Nivra kan ikke forsegle data her.');
  return s;
}

/** Derives the sealing and fingerprint keys from the local key (standard Base64 of 32 bytes). */
export async function bokNøkler(lokalNøkkelB64: string): Promise<BokNøkler> {
  const rå = fraBase64(lokalNøkkelB64);
  if (!rå || rå.length !== 32) throw new Error('Den lokale nøkkelen har feil form.');
  const s = subtle();
  const grunn = await s.importKey('raw', rå, 'HKDF', false, ['deriveKey']);
  rå.fill(0);
  const hkdf = (info: string) => ({ name: 'HKDF', hash: 'SHA-256', salt: new Uint8Array(0), info: tekstKoder.encode(info) });
  const segl = await s.deriveKey(hkdf('nivra:bok:aes'), grunn, { name: 'AES-GCM', length: 256 }, false, [
    'encrypt',
    'decrypt',
  ]);
  const avtrykk = await s.deriveKey(hkdf('nivra:bok:avtrykk'), grunn, { name: 'HMAC', hash: 'SHA-256', length: 512 }, false, [
    'sign',
  ]);
  return { segl, avtrykk };
}

export async function forsegl(nøkler: BokNøkler, verdi: unknown): Promise<string> {
  const iv = globalThis.crypto.getRandomValues(new Uint8Array(12));
  const klar = tekstKoder.encode(JSON.stringify(verdi));
  const ut = new Uint8Array(await subtle().encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, nøkler.segl, klar as BufferSource));
  return `${MAGI}\n${tilBase64(iv)}\n${tilBase64(ut)}\n`;
}

/** The sealed value, or null for anything that is not a whole seal of these keys. */
export async function åpneForseglet<T = unknown>(nøkler: BokNøkler, tekst: unknown): Promise<T | null> {
  try {
    if (typeof tekst !== 'string' || !tekst.startsWith(MAGI + '\n')) return null;
    const deler = tekst.split('\n');
    if (!deler[1] || !deler[2]) return null;
    const iv = fraBase64(deler[1]);
    const data = fraBase64(deler[2]);
    if (!iv || !data || iv.length === 0) return null;
    const klar = await subtle().decrypt({ name: 'AES-GCM', iv, tagLength: 128 }, nøkler.segl, data);
    return JSON.parse(new TextDecoder('utf-8').decode(klar)) as T;
  } catch {
    return null;
  }
}

/** HMAC-SHA256 of the text, first 16 bytes, standard Base64 (24 characters ending "=="). */
export async function bokAvtrykk(nøkler: BokNøkler, tekst: string): Promise<string> {
  const mac = new Uint8Array(await subtle().sign('HMAC', nøkler.avtrykk, tekstKoder.encode(tekst) as BufferSource));
  return tilBase64(mac.subarray(0, 16));
}
