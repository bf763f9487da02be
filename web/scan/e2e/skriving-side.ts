// Runs in the real program's page during the end-to-end test of writing: writes copies into
// an export folder through the write link of the page scheme and, for the same bytes, through
// write_file_b64, and tries what the back end must refuse through both roads.
import { kall } from '../../boot/bro';
import { tilBase64 } from '../../documents';
import { skrivFil, skrivTekstfil } from '../filtilgang';

const tekstAv = (e: unknown): string => (e instanceof Error ? e.message : String(e));
const feilAv = async (f: () => Promise<unknown>): Promise<string> => {
  try {
    await f();
    return 'skrevet';
  } catch (e) {
    return tekstAv(e);
  }
};
const post = async (lenke: string, kropp: Uint8Array): Promise<[number, unknown]> => {
  const svar = await fetch(lenke, { method: 'POST', body: kropp as Uint8Array<ArrayBuffer> });
  return [svar.status, JSON.parse(await svar.text())];
};

export async function kjor(kilde: string, utenfor: string, mb: number): Promise<unknown> {
  const { sti: mappe } = await kall('lag_uferdig_eksportmappe', { root: kilde, suffix: 'klar', navn: 'Kilde' });
  // Every byte value, then a larger body of a pattern the test can make again.
  const alle = Uint8Array.from({ length: 256 }, (_, i) => i);
  const stor = new Uint8Array(mb << 20);
  let x = 12345;
  for (let i = 0; i < stor.length; i++) stor[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;
  await skrivFil(`${mappe}/alle.bin`, alle);
  await kall('write_file_b64', { path: `${mappe}/alle-b64.bin`, data: tilBase64(alle) });
  const t0 = performance.now();
  await skrivFil(`${mappe}/stor.bin`, stor);
  const lenkeMs = performance.now() - t0;
  const t1 = performance.now();
  await kall('write_file_b64', { path: `${mappe}/stor-b64.bin`, data: tilBase64(stor) });
  const b64Ms = performance.now() - t1;
  await skrivTekstfil(`${mappe}/under/tekst.txt`, 'Bjørn på Ås 😀\n');
  // Nivra's own copy is replaced by a second write; what the user changed is not.
  await skrivFil(`${mappe}/alle.bin`, alle.slice(0, 128));

  // One use: the second post finds no link; a GET leaves the link for its post.
  const lenke = await kall('fil_skrivelenke', { path: `${mappe}/en.txt`, size: 2 });
  const hent = (await fetch(lenke)).status;
  const første = await post(lenke, new TextEncoder().encode('en'));
  const andre = await post(lenke, new TextEncoder().encode('en'));
  // A body of another length than announced writes nothing.
  const kort = await post(await kall('fil_skrivelenke', { path: `${mappe}/kort.txt`, size: 10 }), new Uint8Array(5));

  // A work folder never replaces what is in it.
  const arbeid = await kall('lag_arbeidsmappe');
  await skrivFil(`${arbeid}/a.bin`, alle);
  const refusals: Record<string, [string, string]> = {};
  for (const [navn, sti] of [
    ['utenfor', utenfor],
    ['merket', `${mappe}/.nivra`],
    ['finnes', `${arbeid}/a.bin`],
  ] as const) {
    refusals[navn] = [
      await feilAv(() => skrivFil(sti, alle)),
      await feilAv(() => kall('write_file_b64', { path: sti, data: tilBase64(alle) })),
    ];
  }
  // The mark lists the copies once the folder is finished, so the folder gets its name last.
  const ferdig = await kall('fullfor_eksportmappe', { sti: mappe });
  return {
    mappe,
    ferdig,
    skjema: location.protocol,
    hent,
    første,
    andre,
    kort,
    refusals,
    ms: { lenke: Math.round(lenkeMs), b64: Math.round(b64Ms) },
  };
}
