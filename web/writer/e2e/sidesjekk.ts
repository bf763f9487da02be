// A self-check of the copy road in the window's own engine against the real back end: a
// folder is read, cleaned in "kort" twice, once more with a remnant the verifier must list,
// dry-run once, cleaned in "lapp", and the first copy folder and the "lapp" one reverted. The answer carries only names, counts and flags, never a value; the
// caller checks the files on disk.
import { standardTyper } from '../../detect';
import type { Funn } from '../../detect';
import { lesMappe, type Mappelesing } from '../../scan';
import { skriververden } from '../../runs/skriververden';
import { skrivKopier } from '../kopiskriver';
import { tilbakefør } from '../tilbakeforing';

/** The review would hold a telephone number the rules do not find yet; it is added as by hand. */
function medTelefon(lesing: Mappelesing, telefon: string): Funn[] {
  const funn = [...lesing.funn];
  for (const d of lesing.filer) {
    const p = d.text.indexOf(telefon);
    if (p < 0 || funn.some((f) => f.fileId === d.id && f.type === 'phone' && f.start <= p && f.end >= p + telefon.length)) continue;
    funn.push({
      id: `hånd-${d.id}`, fileId: d.id, type: 'phone', text: telefon, start: p, end: p + telefon.length, confidence: 1, source: 'hånd',
      accepted: true, entityKey: `phone:${telefon.replace(/\D/gu, '')}`,
    });
  }
  return funn;
}

export async function kjørKopisjekk(kilde: string, telefon: string): Promise<Record<string, unknown>> {
  const lesing = await lesMappe({ sti: kilde, som: 'mappe' }, { typer: standardTyper() });
  const funn = medTelefon(lesing, telefon);
  const kort = () => skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  const første = await kort();
  const andre = await kort();

  // A copy the replacement cannot fully reach: the address also stands quoted-printable.
  const epost = funn.find((f) => f.type === 'email')?.text ?? '';
  const skjult = epost.replace('@', '=40').replace(/^(.)/u, (c) => `=${c.charCodeAt(0).toString(16).toUpperCase()}`);
  const medRest: Mappelesing = { ...lesing, filer: lesing.filer.map((f, i) => (i === 0 ? { ...f, text: `${f.text}Kopi: ${skjult}\n` } : f)) };
  const rest = await skrivKopier(skriververden, medRest, { funn, kodeform: 'kort' });

  const prøve = await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort', prøve: true });
  const lapp = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  const tilbake = await tilbakefør(skriververden, første.mappe, 'mappe');
  let lappTilbake = '';
  try {
    await tilbakefør(skriververden, lapp.mappe, 'mappe');
  } catch (e) {
    lappTilbake = e instanceof Error ? e.message : String(e);
  }
  return {
    filer: lesing.filer.map((f) => f.relative),
    typer: [...new Set(funn.filter((f) => f.accepted).map((f) => f.type))].sort(),
    første: { mappe: første.mappe, skrevet: første.skrevneStier, rapport: første.rapportNavn, nektet: første.nektet.length, mangler: første.medMangler.length },
    andre: { mappe: andre.mappe, skrevet: andre.skrevneStier.length },
    rest: {
      mappe: rest.mappe,
      mangler: rest.medMangler.map((m) => ({ navn: m.navn, grunn: m.grunn, typer: (m.funn ?? []).map((f) => f.type) })),
      ikkeRent: rest.ikkeRent,
      restrisiko: rest.restrisiko.nivaa,
      advarsel: rest.rapport.includes('ADVARSEL: i noen kopier står noe igjen'),
    },
    prøve: { mappe: prøve.mappe, planlagt: prøve.plan?.filer.map((f) => f.sti) ?? [] },
    lapp: lapp.mappe,
    tilbake: { sti: tilbake.sti, filer: tilbake.filer, koder: tilbake.koder, ukjente: tilbake.ukjente },
    lappTilbake,
  };
}
