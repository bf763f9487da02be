// The older interface's copies: one write over the documents in which a copy the verifier
// rejects is never written, the label corrections of «Rett» applied, then the texts the
// review and done screens show.
import { INGEN_GRUPPER, ingentingÅBytte, type Funn } from '../detect';
import type { Mappelesing } from '../scan';
import type { Lappstand } from './lappstand';
import {
  lappeforekomster,
  oversettLapper,
  skrivKopier,
  type Lappforekomst,
  type Lapprettelse,
  type Skriveresultat,
} from '../writer';
import { skriververden } from '../runs/skriververden';

export type Merking = 'merkelapper' | 'pseudonymer';

export interface Eldrevalg {
  funn: readonly Funn[];
  merking: Merking;
  rettelser: readonly Lapprettelse[];
  ansikter: boolean;
  /** The labels of the findings, so the copies carry the labels «Rett» speaks of. */
  stand?: Lappstand;
}

export interface Eldreskriving {
  resultat: Skriveresultat;
  /** The labels of the text copies as written, under the corrections. */
  forekomster: Lappforekomst[];
  /** The copy text of each written text file, by file id, for the redacted view. */
  kopitekst: Record<string, string>;
  /** The same texts before any correction, so the labels can be listed under new corrections. */
  råtekst: Record<string, string>;
  relativ: Record<string, string>;
  /** The value each label (normalised) replaced, for the model's label list. */
  verdier?: ReadonlyMap<string, string>;
}

export const SKRIVESTATUS = 'Lager rensede kopier ved siden av originalene…';

/** The labels of the copies as they will stand under these corrections (label form only). */
export function forekomsterUnder(
  s: Pick<Eldreskriving, 'råtekst' | 'relativ' | 'verdier'>,
  rettelser: readonly Lapprettelse[],
): Lappforekomst[] {
  return Object.entries(s.råtekst).flatMap(([id, t]) => {
    const rel = s.relativ[id] ?? id;
    // A correction swaps one label for another in place, so the places keep their order.
    const før = lappeforekomster(t, id, rel);
    return lappeforekomster(oversettLapper(t, rettelser, id), id, rel).map((f, i) => ({
      ...f,
      text: s.verdier?.get(før[i]?.merke ?? '') ?? f.text,
    }));
  });
}

/** Writes the copies of a scan beside the source, "<folder>-klar", with the report. */
export async function skrivEldre(
  lesing: Mappelesing,
  valg: Eldrevalg,
  notat?: (t: string) => void,
): Promise<Eldreskriving> {
  if (ingentingÅBytte(lesing.typer, valg.funn)) throw new Error(INGEN_GRUPPER);
  notat?.(SKRIVESTATUS);
  const skrivevalg = {
    funn: valg.funn,
    kodeform: valg.merking === 'pseudonymer' ? ('full' as const) : ('lapp' as const),
    rettelser: valg.rettelser,
    nektRester: true,
    pikselerAnsikter: valg.ansikter,
    ...(valg.stand ? { tokens: valg.stand.tokens } : {}),
  };
  // The dry run without corrections gives the copies' texts whose labels «Rett» refers to;
  // nothing is written by it.
  const prøve = await skrivKopier(skriververden, lesing, { ...skrivevalg, rettelser: [], prøve: true });
  const råtekst: Record<string, string> = {};
  const relativ: Record<string, string> = {};
  const tekster = new Map((prøve.plan?.filer ?? []).flatMap((f) => ('tekst' in f ? [[f.sti, f.tekst] as const] : [])));
  for (const s of prøve.skrevet) {
    const t = tekster.get(s.navn);
    if (t === undefined) continue;
    råtekst[s.fileId] = t;
    relativ[s.fileId] = lesing.filer.find((f) => f.id === s.fileId)?.relative ?? s.navn;
  }
  const kopitekst = Object.fromEntries(
    Object.entries(råtekst).map(([id, t]) => [id, oversettLapper(t, valg.rettelser, id)]),
  );
  const verdier = valg.stand?.verdier;
  const forekomster =
    skrivevalg.kodeform === 'lapp' ? forekomsterUnder({ råtekst, relativ, verdier }, valg.rettelser) : [];
  const resultat = await skrivKopier(skriververden, lesing, skrivevalg, { notat });
  return { resultat, forekomster, kopitekst, råtekst, relativ, ...(verdier ? { verdier } : {}) };
}

const flertall = (n: number, en: string, flere: string): string => `${n} ${n === 1 ? en : flere}`;

/** The paragraphs of the done screen, in order. */
export function ferdigtekster(r: Skriveresultat): { tekst: string; liste?: string[] }[] {
  const ut: { tekst: string; liste?: string[] }[] = [];
  const n = r.skrevne.length;
  const holdt = r.rapportHoldt;
  const rapport = `«${r.rapportNavn}»`;
  ut.push({
    tekst: `${n === 0 ? 'Ingen kopi ble skrevet.' : `${flertall(n, 'fil', 'filer')}.`} ${r.kildeLinje ?? 'Originalene er urørt.'}`,
  });
  if (r.urørt) ut.push({ tekst: `Kopien er ikke renset. ${r.urørt}${holdt ? '' : ` Detaljene står i ${rapport}.`}` });
  if (holdt) {
    const liste = r.advarslerHoldt ?? [];
    ut.push({
      tekst: `Rapporten er holdt tilbake. En linje i den inneholdt fortsatt en opplysning som skulle vært borte, så ${rapport} har bare tallene.${liste.length ? ' Se over disse kopiene selv:' : ''}`,
      ...(liste.length ? { liste } : {}),
    });
  }
  const kort = (l: string[]): string[] => (holdt || l.length <= 6 ? l : [...l.slice(0, 6), `… og ${l.length - 6} til`]);
  if (r.ikkeRene.length) {
    ut.push({
      tekst: `${flertall(r.ikkeRene.length, 'fil ble', 'filer ble')} ikke skrevet. Nivra leste kopien før den ble lagret og fant at noe sto igjen. Da lagres den ikke.${holdt ? ' Rapporten er holdt tilbake, så alle står her.' : ` Detaljene står i ${rapport}.`}`,
      liste: kort(r.ikkeRene),
    });
  }
  const rene = new Set(r.ikkeRene.map((l) => l.split(' — ')[0]));
  const mangler = r.nektet.filter((x) => !rene.has(x.navn)).map((x) => `${x.navn} — ${x.grunn}`);
  if (mangler.length) {
    ut.push({
      tekst: `${flertall(mangler.length, 'fil ligger', 'filer ligger')} ikke i kopimappen. De kunne ikke leses eller skrives, eller er av en type Nivra ikke leser.${holdt ? ' Rapporten er holdt tilbake, så alle står her med grunnen.' : ` Grunnen står i ${rapport}.`}`,
      liste: kort(mangler),
    });
  }
  if (n > 0 && !r.urørt) ut.push({ tekst: 'Behold originalene. De rensede kopiene mangler opplysninger med vilje.' });
  if (r.pseudo) ut.push({ tekst: `Pseudonymer med nøkkel ${r.pseudo.id}. Kodene kan gjøres om i Nivra.` });
  return ut;
}
