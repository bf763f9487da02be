// The file commands of the back end as the readers and the writer use them: listings, a
// file's bytes, and a copy's bytes written back.
import { Kommandofeil, feiltekst, kall } from '../boot/bro';
import type { ListedFile } from '../documents';
import { fraBase64, somUtf8, tilBase64 } from '../documents';

export function listDokumenter(root: string): Promise<ListedFile[]> {
  return kall('list_documents', { root });
}

export function listUkjente(root: string): Promise<string[]> {
  return kall('list_ukjente', { root });
}

// The unreadable-file lines' path part belongs with the listing, which the writer also reads.
export { utenGrunn } from '../documents';

/** What the byte road needs of the page: its own scheme's fetch. */
export interface Bytevei {
  /** Whether the page runs under the program's own scheme, which serves the links. */
  harSkjema(): boolean;
  hent(url: string): Promise<{ ok: boolean; arrayBuffer(): Promise<ArrayBuffer>; text(): Promise<string> }>;
  /** Posts a copy's bytes to a write link; a page without it writes through the commands. */
  send?(url: string, kropp: Uint8Array): Promise<{ text(): Promise<string> }>;
}

const sidensVei: Bytevei = {
  harSkjema: () =>
    (globalThis as { location?: { protocol?: string } }).location?.protocol === 'app:' && typeof fetch === 'function',
  hent: (url) => fetch(url, { cache: 'no-store' }),
  send: (url, kropp) =>
    // The bytes are the page's own (never shared memory), as fetch takes them.
    fetch(url, {
      method: 'POST',
      body: kropp as Uint8Array<ArrayBuffer>,
      cache: 'no-store',
      headers: { 'Content-Type': 'application/octet-stream' },
    }),
};
let vei: Bytevei = sidensVei;

/** Tests put their own page in place; null gives the page's own back. */
export function settBytevei(ny: Bytevei | null): void {
  vei = ny ?? sidensVei;
}

/** The byte road in use, for others that post to a link of the page scheme. */
export function bytevei(): Bytevei {
  return vei;
}

/**
 * A file's bytes; fails with the back end's text ("Kunne ikke lese …: … (os error n)").
 * Under the program's scheme the bytes come as one ArrayBuffer through a one-time link, read
 * by the back end off its main thread; a Base64 text in a command answer would be parsed,
 * decoded and copied on the way, each copy larger than the file. Elsewhere (tests, a page
 * outside the program) the bytes come as Base64.
 */
export async function lesFil(sti: string): Promise<Uint8Array> {
  if (!vei.harSkjema()) return fraBase64(await kall('read_file_b64', { path: sti }));
  const svar = await vei.hent(await kall('fil_lenke', { path: sti }));
  if (!svar.ok) throw new Error(await svar.text());
  return new Uint8Array(await svar.arrayBuffer());
}

/** The largest piece of a copy posted at once. */
export const SKRIVEBIT = 4 << 20;

export const SKRIVEVEITEKST = {
  ikkeFram: (sti: string, grunn: string) =>
    `Kopien ${sti} kom ikke fram til Nivra (${grunn}), og ingenting er skrevet.`,
} as const;

/**
 * Writes a copy's bytes through the back end's write guard; fails with the guard's text, as
 * `write_file_b64` does. Under the program's scheme the bytes are posted whole to a one-time
 * link (`fil_skrivelenke`, made only for a path the guard would write, which looks again when
 * the bytes arrive): no Base64 text a third larger than the file, built here, sent as JSON and
 * decoded again. Elsewhere (tests, a page outside the program) they go as Base64.
 */
export async function skrivFil(sti: string, bytes: Uint8Array): Promise<void> {
  const send = vei.harSkjema() ? vei.send : undefined;
  if (!send) {
    await kall('write_file_b64', { path: sti, data: tilBase64(bytes) });
    return;
  }
  // A post's body is copied by the web view, and once more on its way out: a long copy goes
  // in pieces, one after the other, which the back end joins and writes when the last comes.
  const lenke = await kall('fil_skrivelenke', { path: sti, size: bytes.byteLength, del: SKRIVEBIT });
  const ikkeFram = (grunn: string) => new Kommandofeil('fil_skrivelenke', SKRIVEVEITEKST.ikkeFram(sti, grunn), 'feil');
  for (let fra = 0; ; fra += SKRIVEBIT) {
    const til = Math.min(bytes.byteLength, fra + SKRIVEBIT);
    let svar: { ok?: unknown; feil?: unknown; mottatt?: unknown };
    try {
      svar = JSON.parse(await (await send(lenke, bytes.subarray(fra, til))).text()) as typeof svar;
    } catch (e) {
      throw ikkeFram(feiltekst(e));
    }
    if (typeof svar.feil === 'string') throw new Kommandofeil('fil_skrivelenke', svar.feil, 'feil');
    if (til < bytes.byteLength && svar.mottatt === til) continue;
    if (til < bytes.byteLength || svar.ok !== true) throw ikkeFram(JSON.stringify(svar));
    return;
  }
}

/** A text written as UTF-8 through the same road (`write_text_file` outside the program). */
export async function skrivTekstfil(sti: string, tekst: string): Promise<void> {
  if (!vei.harSkjema() || !vei.send) {
    await kall('write_text_file', { path: sti, text: tekst });
    return;
  }
  await skrivFil(sti, somUtf8(tekst));
}
