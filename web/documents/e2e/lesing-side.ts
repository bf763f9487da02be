// Runs in the real program's page during the end-to-end test of reading: lists a folder
// through the back end, reads every listed file with read_file_b64 and turns it into
// text with the read dispatch, and tries a path the back end must refuse, through the
// command and through a file link of the page scheme.
import { kall } from '../../boot/bro';
import { lesDokument } from '../lesere';
import { lesFil, listDokumenter, listUkjente } from '../../scan/filtilgang';

export async function kjor(rot: string): Promise<unknown> {
  const filer = await listDokumenter(rot);
  const lest: Record<string, unknown> = {};
  for (const f of filer) {
    const r = await lesDokument(f, await lesFil(f.path));
    lest[f.relative] = {
      text: r.text,
      rader: (r.rader ?? []).map((rad) => rad.map((b) => r.text.slice(b.start, b.end))),
      notat: r.notat ?? null,
      utf8Merke: r.utf8Merke ?? false,
    };
  }
  let fifo: string;
  try {
    await kall('read_file_b64', { path: `${rot}/../ror` });
    fifo = 'lest';
  } catch (e) {
    fifo = (e as Error).message;
  }
  // The page's own road for bytes: a one-time link fetched from the scheme.
  const lenke = await kall('fil_lenke', { path: filer[0].path });
  const første = await fetch(lenke);
  const bytes = new Uint8Array(await første.arrayBuffer());
  const andre = await fetch(lenke);
  const somB64 = await kall('read_file_b64', { path: filer[0].path });
  let fifoLenke: string;
  try {
    await lesFil(`${rot}/../ror`);
    fifoLenke = 'lest';
  } catch (e) {
    fifoLenke = (e as Error).message;
  }
  const lenker = {
    skjema: location.protocol,
    lenke: lenke.replace(/[0-9a-f]{32}$/u, '…'),
    første: [
      første.status,
      første.headers.get('content-type'),
      bytes.length === atob(somB64).length && bytes.every((b, i) => b === atob(somB64).charCodeAt(i)),
    ],
    andre: andre.status,
    fifoLenke,
  };
  return { filer: filer.map((f) => f.relative), ukjente: await listUkjente(rot), lest, fifo, lenker };
}
