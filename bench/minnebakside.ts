// The in-memory back end of the Node benchmarks: files by their path below "/b", the folder
// listing, and the few other commands a scan asks; a command it does not know fails as the
// real back end's table would.
import { settBro } from '../web/boot/bro';
import { settLokalNøkkelKilde } from '../web/projects/lokalnokkel';
import type { ListedFile } from '../web/documents/leseresultat';

export function listet(filer: Map<string, Uint8Array>): ListedFile[] {
  return [...filer.entries()].map(([rel, b]) => ({ path: '/b/' + rel, name: rel.split('/').pop()!, ext: rel.split('.').pop()!, size: b.length, relative: rel }));
}

/** `filer` answers the files of the moment; `svar` holds answers of further commands. */
export function settMinnebakside(filer: () => Map<string, Uint8Array>, svar: Record<string, unknown> = {}): void {
  settLokalNøkkelKilde(async () => Buffer.alloc(32, 1).toString('base64'));
  settBro(async (navn, a) => {
    if (navn === 'read_file_b64') {
      const b = filer().get(String(a.path).slice(3));
      if (!b) throw new Error('No such file or directory (os error 2)');
      return Buffer.from(b).toString('base64');
    }
    if (navn === 'list_documents') return listet(filer());
    if (navn === 'list_ukjente') return [];
    if (navn === 'setning_status') return false;
    if (navn === 'ror_mappe') return '/ror';
    if (navn in svar) return svar[navn];
    throw new Error(`Command ${navn} not found`);
  });
}
