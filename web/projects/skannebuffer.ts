// The scan buffer: the reader's result per file content and scan setting, sealed in
// the project folder, so that a rescan reads only what changed.

import { kall } from '../boot/bro';
import { forsegl, åpneForseglet } from './forsegling';
import { lokalNøkkel } from './lokalnokkel';
import { bokId } from './prosjektlager';
import type { Listefil } from './typer';

/**
 * The detection engine's identity; part of every buffer key. It is a digest of the engine's
 * rules and word resources (web/detect/motor.test.ts checks it), so a changed engine never
 * reuses the stored results of an older one.
 */
export const MOTOR = '83343098f484adfe';
export const LÆRTE_NAVN_NØKKEL = 'nivra.laerte-navn';

export function heks(bytes: Uint8Array): string {
  let ut = '';
  for (const b of bytes) ut += b.toString(16).padStart(2, '0');
  return ut;
}

export async function sha256Heks(data: Uint8Array | string): Promise<string> {
  const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
  return heks(new Uint8Array(await globalThis.crypto.subtle.digest('SHA-256', bytes as BufferSource)));
}

export interface Buffermiljø {
  /** Whether the native sentence model is available. */
  setning?: boolean;
  /** The stored learned-names text, or null. */
  lærteNavn?: string | null;
}

function lagretLærteNavn(): string | null {
  try {
    return globalThis.localStorage?.getItem(LÆRTE_NAVN_NØKKEL) ?? null;
  } catch {
    return null;
  }
}

/** Any change of engine, sentence model, learned names or chosen types gives new names. */
export async function bufferNøkkel(typer: Iterable<string>, miljø: Buffermiljø = {}): Promise<string> {
  const setning = miljø.setning ?? (await kall('setning_status').catch(() => false)) === true;
  const lærte = miljø.lærteNavn !== undefined ? miljø.lærteNavn : lagretLærteNavn();
  const lærtDel = lærte ? (await sha256Heks(lærte)).slice(0, 16) : '-';
  return `v1|${MOTOR}|setning:${setning ? '1' : '0'}|lærte:${lærtDel}|typer:${[...typer].sort().join(',')}`;
}

export interface Skannebuffer<T = unknown> {
  statistikk: { treff: number; lest: number };
  avtrykk: Record<string, string>;
  brukte: Set<string>;
  hent(fil: Listefil, bytes: Uint8Array): Promise<T | null>;
  lagre(fil: Listefil, bytes: Uint8Array, verdi: T): Promise<void>;
}

/** With `skrivbar` false (the project is held elsewhere) nothing is stored. */
export function skannebufferFor<T = unknown>(prosjektId: string, nøkkel: string, skrivbar = true): Skannebuffer<T> {
  const hasher = new WeakMap<Uint8Array, Promise<string>>();
  const hashAv = (bytes: Uint8Array) => {
    let h = hasher.get(bytes);
    if (!h) {
      h = sha256Heks(bytes);
      hasher.set(bytes, h);
    }
    return h;
  };
  const buffer: Skannebuffer<T> = {
    statistikk: { treff: 0, lest: 0 },
    avtrykk: {},
    brukte: new Set(),
    async hent(fil, bytes) {
      const navn = await oppføring(fil, bytes);
      const tekst = await kall('prosjekt_les', { id: prosjektId, navn }).catch(() => null);
      const verdi = tekst === null ? null : await åpneForseglet<T>(await lokalNøkkel(), tekst);
      if (verdi === null) buffer.statistikk.lest++;
      else buffer.statistikk.treff++;
      return verdi;
    },
    async lagre(fil, bytes, verdi) {
      const navn = await oppføring(fil, bytes);
      if (!skrivbar) return;
      await kall('prosjekt_skriv', { id: prosjektId, navn, tekst: await forsegl(await lokalNøkkel(), verdi) });
    },
  };
  async function oppføring(fil: Listefil, bytes: Uint8Array): Promise<string> {
    const hash = await hashAv(bytes);
    buffer.avtrykk[fil.relative] = hash;
    const navn = `s-${await bokId(`skann|${nøkkel}|${fil.ext.toLowerCase()}|${hash}`)}.bok`;
    buffer.brukte.add(navn);
    return navn;
  }
  return buffer;
}
