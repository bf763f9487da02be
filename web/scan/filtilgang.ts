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

/** The path part of an unreadable-file line, without its reason in brackets. */
export function utenGrunn(linje: string): string {
  return linje.replace(/ \([^()]*\)$/, '');
}

/** A file's bytes; fails with the back end's text ("Kunne ikke lese …: … (os error n)"). */
export async function lesFil(sti: string): Promise<Uint8Array> {
  return fraBase64(await kall('read_file_b64', { path: sti }));
}
