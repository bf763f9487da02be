// «nivra tilbake»: reverts a copy folder or one copy Nivra made, with the keys on this machine.
import { kall } from '../boot/bro';
import { prosjektIdFor } from '../projects';
import { skrivRevisjon } from '../organisation';
import { tilbakefør, Tilbakeføringsfeil } from '../writer';
import { skriververden } from './skriververden';
import { Jobbfeil, KODE, meldFremdrift, sjekkVilkår, tilbakeHendelse, ventPåNøkkelring, type Jobb, type Svar } from './svar';

export async function tilbakeJobb(jobb: Jobb, via: string): Promise<Svar> {
  await sjekkVilkår(jobb);
  const sti = jobb.kilde ?? '';
  let som: 'mappe' | 'dokument' = 'dokument';
  try {
    await kall('list_documents', { root: sti });
    som = 'mappe';
  } catch {
    som = 'dokument';
  }
  await ventPåNøkkelring();
  let r;
  try {
    r = await tilbakefør(skriververden, sti, som, (tekst) => void meldFremdrift(tekst));
  } catch (e) {
    // The reversal's own refusals (a black-redacted folder, a copy with no codes) say why.
    if (e instanceof Tilbakeføringsfeil) throw new Jobbfeil(e.message, KODE.feil);
    throw e;
  }
  const id = await prosjektIdFor({ som, sti }).catch(() => 'ukjent');
  skrivRevisjon(tilbakeHendelse({ via, kilde: id, skrevet: r.filer, steder: r.koder, områder: r.områder }));
  const svar: Svar = { ok: true, kode: KODE.ok, kilde: sti };
  if (som === 'mappe') svar.kopimappe = r.sti;
  else {
    svar.kopi = r.sti;
    svar.vedSiden = true;
  }
  svar.tilbakeført = { filer: r.filer, koder: r.koder, områder: r.områder, ikke: r.ikke.length, ukjenteKoder: r.ukjenteKoder, ikkeTilbake: r.tapt ?? [] };
  return svar;
}
