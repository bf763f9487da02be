// «nivra tilbake»: reverts a copy folder or one copy Nivra made, with the keys on this machine.
import { kall } from '../boot/bro';
import { prosjektIdFor } from '../projects/prosjektlager';
import { skrivRevisjon } from '../projects/revisjon';
import { hentTilbakefører } from './moduler';
import { Jobbfeil, KODE, sjekkVilkår, tilbakeHendelse, ventPåNøkkelring, type Jobb, type Svar } from './svar';

export const KAN_IKKE_TILBAKEFØRE = 'Denne utgaven av Nivra kan ikke tilbakeføre kopier ennå.';

const antall = (v: unknown): number => (Array.isArray(v) ? v.length : typeof v === 'number' ? v : 0);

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
  const tilbakefør = await hentTilbakefører();
  if (!tilbakefør) throw new Jobbfeil(KAN_IKKE_TILBAKEFØRE);
  let r;
  try {
    r = await tilbakefør(sti, som);
  } catch (e) {
    // The reversal's own refusals (a black-redacted folder, a copy with no codes) say why.
    throw new Jobbfeil(e instanceof Error ? e.message : String(e), KODE.feil);
  }
  const id = await prosjektIdFor({ som, sti }).catch(() => 'ukjent');
  skrivRevisjon(tilbakeHendelse({ via, kilde: id, skrevet: r.filer, steder: r.koder, områder: r.områder }));
  const svar: Svar = { ok: true, kode: KODE.ok, kilde: sti };
  if (som === 'mappe') svar.kopimappe = r.sti;
  else {
    svar.kopi = r.sti;
    svar.vedSiden = true;
  }
  svar.tilbakeført = {
    filer: r.filer,
    koder: r.koder,
    områder: r.områder,
    ikke: antall(r.ikke),
    ukjenteKoder: Array.isArray(r.ukjente) ? r.ukjente : [],
  };
  return svar;
}
