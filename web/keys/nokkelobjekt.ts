// Key objects: one shape whatever stands behind it, the back end (which keeps the
// root key) or the twin computed here from a root key typed in as words.
import { fraBase32, kodeAv, tilBase32 } from './base32';
import { hmacSha256, sivDekrypter, sivKrypter } from './krypto';
import { stammeFor } from '../detect/lett';

export const FEIL_NØKKELLENGDE = 'Pseudonymnøkkelen har feil lengde.';

export interface Kodesporsmal {
  type: string;
  entityKey: string;
  lengde?: number | null;
}
export interface Krypteringssporsmal {
  type: string;
  kode: string;
  tekst: string;
}
export interface Dekrypteringssporsmal {
  type: string;
  kode: string;
  chiffer: string;
}

/** `type` is always the category id; the object turns it into the stem where the key needs it. */
export interface Nøkkelobjekt {
  id: string;
  koder(sporsmal: Kodesporsmal[]): Promise<string[]>;
  krypter(sporsmal: Krypteringssporsmal[]): Promise<string[]>;
  dekrypter(sporsmal: Dekrypteringssporsmal[]): Promise<(string | null)[]>;
  lukk(data: Uint8Array[]): Promise<Uint8Array[]>;
  åpne(data: Uint8Array[]): Promise<(Uint8Array | null)[]>;
}

const utf8 = new TextEncoder();
const strengUtf8 = new TextDecoder('utf-8', { fatal: true });

export const UTSNITT_MAGI = utf8.encode('NIVRA-UTSNITT-1\n');
const KODE_MERKE = utf8.encode('nivra-pseudonym-1');
const VERDI_MERKE = utf8.encode('nivra-pseudonym-2');

function skjøt(deler: Uint8Array[]): Uint8Array {
  const ut = new Uint8Array(deler.reduce((n, d) => n + d.length, 0));
  let i = 0;
  for (const d of deler) {
    ut.set(d, i);
    i += d.length;
  }
  return ut;
}

/** The HMAC message of an entity code: zero bytes are the only separators. */
export function kodemelding(type: string, entityKey: string): Uint8Array {
  const null1 = new Uint8Array(1);
  return skjøt([KODE_MERKE, null1, utf8.encode(type), null1, utf8.encode(entityKey)]);
}

/** The three associated-data strings of a reversible value. */
export function verditillegg(token: string, kode: string): Uint8Array[] {
  return [VERDI_MERKE, utf8.encode(token), utf8.encode(kode)];
}

/** Decodes standard Base64; null for anything that is not canonical. */
/** The value of each Base64 character, -1 for every other code unit below 128. */
const BASE64_VERDI = (() => {
  const v = new Int8Array(128).fill(-1);
  const alfabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  for (let i = 0; i < alfabet.length; i++) v[alfabet.charCodeAt(i)] = i;
  return v;
})();

/**
 * Standard Base64 in its one canonical form (padding, no unused bits set), decoded; null for
 * anything else. Checked in one pass by hand: the cut-outs of a long PDF come back as tens of
 * megabytes of Base64, and JavaScriptCore's regular expressions give up (answer "no match")
 * on a text of 16 million characters.
 */
export function fraBase64(tekst: string): Uint8Array<ArrayBuffer> | null {
  const n = tekst.length;
  if (n % 4 !== 0) return null;
  const fyll = n && tekst.charCodeAt(n - 1) === 61 ? (tekst.charCodeAt(n - 2) === 61 ? 2 : 1) : 0;
  for (let i = 0; i < n - fyll; i++) {
    const c = tekst.charCodeAt(i);
    if (c >= 128 || BASE64_VERDI[c] < 0) return null;
  }
  // The bits after the last whole byte are zero in the canonical form.
  if (fyll && (BASE64_VERDI[tekst.charCodeAt(n - fyll - 1)] & (fyll === 2 ? 0xf : 0x3)) !== 0) return null;
  const bin = atob(tekst);
  const ut = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) ut[i] = bin.charCodeAt(i);
  return ut;
}

export function tilBase64(data: Uint8Array): string {
  let bin = '';
  for (let i = 0; i < data.length; i += 0x8000) bin += String.fromCharCode(...data.subarray(i, i + 0x8000));
  return btoa(bin);
}

const HKDF_INFO = {
  kode: 'nivra:pseudonym:kode',
  id: 'nivra:pseudonym:id',
  siv: 'nivra:pseudonym:siv',
  utsnitt: 'nivra:pseudonym:utsnitt',
} as const;

function hkdf(info: string): HkdfParams {
  return { name: 'HKDF', hash: 'SHA-256', salt: new Uint8Array(0), info: utf8.encode(info) };
}

/** The twin: the key object computed here from the Base64 root key. */
export interface Tvillingnøkkel extends Nøkkelobjekt {
  kode: Uint8Array;
  siv: Uint8Array;
  utsnitt: CryptoKey;
}

export async function lagNøkkelobjekt(rotBase64: string): Promise<Tvillingnøkkel> {
  const rot = fraBase64(rotBase64);
  if (!rot || rot.length !== 32) {
    rot?.fill(0);
    throw new Error(FEIL_NØKKELLENGDE);
  }
  const subtle = globalThis.crypto.subtle;
  const materiale = await subtle.importKey('raw', rot, 'HKDF', false, ['deriveBits', 'deriveKey']);
  rot.fill(0);
  const [kodeBits, idNøkkel, sivBits, utsnitt] = await Promise.all([
    subtle.deriveBits(hkdf(HKDF_INFO.kode), materiale, 512),
    subtle.deriveKey(hkdf(HKDF_INFO.id), materiale, { name: 'HMAC', hash: 'SHA-256', length: 512 }, false, ['sign']),
    subtle.deriveBits(hkdf(HKDF_INFO.siv), materiale, 512),
    subtle.deriveKey(hkdf(HKDF_INFO.utsnitt), materiale, { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']),
  ]);
  const idKode = kodeAv(new Uint8Array(await subtle.sign('HMAC', idNøkkel, utf8.encode('id'))), 8);
  const kode = new Uint8Array(kodeBits);
  const siv = new Uint8Array(sivBits);

  return {
    id: `${idKode.slice(0, 4)}-${idKode.slice(4)}`,
    kode,
    siv,
    utsnitt,
    async koder(sporsmal) {
      return sporsmal.map((s) => kodeAv(hmacSha256(kode, kodemelding(s.type, s.entityKey)), s.lengde ?? 10));
    },
    async krypter(sporsmal) {
      return sporsmal.map((s) =>
        tilBase32(sivKrypter(siv, verditillegg(stammeFor(s.type), s.kode), utf8.encode(s.tekst))),
      );
    },
    async dekrypter(sporsmal) {
      return sporsmal.map((s) => {
        const data = fraBase32(s.chiffer);
        if (!data) return null;
        const klar = sivDekrypter(siv, verditillegg(stammeFor(s.type), s.kode), data);
        if (!klar) return null;
        try {
          return strengUtf8.decode(klar);
        } catch {
          return null;
        } finally {
          klar.fill(0);
        }
      });
    },
    async lukk(data) {
      const ut: Uint8Array[] = [];
      for (const d of data) {
        const nonce = globalThis.crypto.getRandomValues(new Uint8Array(12));
        const klar = Uint8Array.from(d);
        let chiffer: ArrayBuffer;
        try {
          chiffer = await subtle.encrypt({ name: 'AES-GCM', iv: nonce, additionalData: UTSNITT_MAGI }, utsnitt, klar);
        } catch {
          throw new Error('Krypteringen av utsnittene feilet.');
        } finally {
          klar.fill(0);
        }
        ut.push(skjøt([UTSNITT_MAGI, nonce, new Uint8Array(chiffer)]));
      }
      return ut;
    },
    async åpne(data) {
      const ut: (Uint8Array | null)[] = [];
      for (const d of data) ut.push(await åpneKonvolutt(utsnitt, d));
      return ut;
    },
  };
}

async function åpneKonvolutt(nøkkel: CryptoKey, d: Uint8Array): Promise<Uint8Array | null> {
  if (d.length <= 28) return null;
  for (let i = 0; i < 16; i++) if (d[i] !== UTSNITT_MAGI[i]) return null;
  try {
    const klar = await globalThis.crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: d.slice(16, 28), additionalData: UTSNITT_MAGI },
      nøkkel,
      d.slice(28),
    );
    return new Uint8Array(klar);
  } catch {
    return null;
  }
}
