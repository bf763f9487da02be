// Synchronous primitives beside the web view's WebCrypto, which has HKDF, HMAC and
// AES-GCM but neither CMAC nor AES-SIV. The audited @noble libraries do the work;
// this module fixes our interface: the accepted key lengths, our own error texts,
// and a failed authentication that answers null instead of throwing.
import { aessiv, cmac, ecb } from '@noble/ciphers/aes.js';
import { hmac } from '@noble/hashes/hmac.js';
import { sha256 as nobleSha256 } from '@noble/hashes/sha2.js';

export const FEIL_AES_NØKKEL = 'AES-nøkkelen må være 16 eller 32 byte.';
export const FEIL_SIV_NØKKEL = 'AES-SIV-nøkkelen må være 32 eller 64 byte.';

export function sha256(data: Uint8Array): Uint8Array {
  return nobleSha256(data);
}

/** The 64 lower-case hexadecimal digits of the SHA-256 of the bytes. */
export function heks(data: Uint8Array): string {
  let ut = '';
  for (const b of sha256(data)) ut += b.toString(16).padStart(2, '0');
  return ut;
}

/** HMAC-SHA256; keys longer than one block are hashed first, shorter ones zero-padded. */
export function hmacSha256(nøkkel: Uint8Array, melding: Uint8Array): Uint8Array {
  return hmac(nobleSha256, nøkkel, melding);
}

function sjekkAesNøkkel(nøkkel: Uint8Array): void {
  if (nøkkel.length !== 16 && nøkkel.length !== 32) throw new Error(FEIL_AES_NØKKEL);
}

export interface AesNøkkel {
  /** Encrypts one 16-byte block (the forward direction only). */
  krypterBlokk(blokk: Uint8Array): Uint8Array;
}

/** Expands an AES-128 or AES-256 key. */
export function aesNøkkel(nøkkel: Uint8Array): AesNøkkel {
  sjekkAesNøkkel(nøkkel);
  const k = Uint8Array.from(nøkkel);
  return {
    krypterBlokk(blokk) {
      if (blokk.length !== 16) throw new Error('En AES-blokk er 16 byte.');
      return ecb(k, { disablePadding: true }).encrypt(blokk);
    },
  };
}

/** AES-CMAC over any byte string, the empty one included. */
export function aesCmac(nøkkel: Uint8Array, melding: Uint8Array): Uint8Array {
  sjekkAesNøkkel(nøkkel);
  return cmac(melding, nøkkel);
}

function sjekkSivNøkkel(nøkkel: Uint8Array): void {
  if (nøkkel.length !== 32 && nøkkel.length !== 64) throw new Error(FEIL_SIV_NØKKEL);
}

/** AES-SIV: the synthetic IV (16 bytes) followed by the ciphertext. */
export function sivKrypter(nøkkel: Uint8Array, tillegg: Uint8Array[], klartekst: Uint8Array): Uint8Array {
  sjekkSivNøkkel(nøkkel);
  return aessiv(nøkkel, ...tillegg).encrypt(klartekst);
}

/** The plaintext, or null when the input is too short or does not authenticate. */
export function sivDekrypter(nøkkel: Uint8Array, tillegg: Uint8Array[], data: Uint8Array): Uint8Array | null {
  sjekkSivNøkkel(nøkkel);
  if (data.length < 16) return null;
  try {
    return aessiv(nøkkel, ...tillegg).decrypt(data);
  } catch {
    return null;
  }
}
