// The file commands of the back end as the readers use them: listings and a file's bytes.
import { kall } from '../boot/bro';
import type { ListedFile } from '../documents';
import { fraBase64 } from '../documents';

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
}

const sidensVei: Bytevei = {
  harSkjema: () =>
    (globalThis as { location?: { protocol?: string } }).location?.protocol === 'app:' && typeof fetch === 'function',
  hent: (url) => fetch(url, { cache: 'no-store' }),
};
let vei: Bytevei = sidensVei;

/** Tests put their own page in place; null gives the page's own back. */
export function settBytevei(ny: Bytevei | null): void {
  vei = ny ?? sidensVei;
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
