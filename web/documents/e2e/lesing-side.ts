// Runs in the real program's page during the end-to-end test of reading: lists a folder
// through the back end, reads every listed file with read_file_b64 and turns it into
// text with the read dispatch, and tries a path the back end must refuse.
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
  return { filer: filer.map((f) => f.relative), ukjente: await listUkjente(rot), lest, fifo };
}
