// Runs in the real program's page for bench/skrivevei.sh: writes one copy of `mb` MB into an
// export folder by one road, and answers the milliseconds the write took in the page.
import { kall } from '../web/boot/bro';
import { tilBase64 } from '../web/projects/base64';
import { skrivFil, skrivTekstfil } from '../web/scan/filtilgang';

export async function kjor(kilde: string, vei: string, mb: number): Promise<unknown> {
  const { sti: mappe } = await kall('lag_uferdig_eksportmappe', { root: kilde, suffix: 'klar', navn: 'Kilde' });
  // A Norwegian text with letters outside ASCII, as a cleaned copy holds.
  const avsnitt = 'Søknaden fra «PERSON_1» på Ås er behandlet, og svaret sendes til alle deltakerne i møtet. ';
  const tekst = avsnitt.repeat(Math.ceil((mb << 20) / avsnitt.length)).slice(0, mb << 20);
  const bytes = vei.startsWith('bytes') ? new TextEncoder().encode(tekst) : null;
  const t0 = performance.now();
  if (vei === 'tekst-lenke') await skrivTekstfil(`${mappe}/kopi.txt`, tekst);
  else if (vei === 'tekst-kommando') await kall('write_text_file', { path: `${mappe}/kopi.txt`, text: tekst });
  else if (vei === 'bytes-lenke') await skrivFil(`${mappe}/kopi.txt`, bytes!);
  else await kall('write_file_b64', { path: `${mappe}/kopi.txt`, data: tilBase64(bytes!) });
  return { ms: Math.round(performance.now() - t0), mappe };
}
