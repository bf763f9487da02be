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

/** A file's bytes; fails with the back end's text ("Kunne ikke lese …: … (os error n)"). */
export async function lesFil(sti: string): Promise<Uint8Array> {
  return fraBase64(await kall('read_file_b64', { path: sti }));
}
