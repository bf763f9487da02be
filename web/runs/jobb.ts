// The job runner of the hidden engine window: fetches the command-line job, loads the
// policy, runs the verb with the desktop application's own code, wraps the answer and ends
// the process through the back end. Nothing is shown on any screen.
import { kall } from '../boot/bro';
import { merk } from '../boot/side';
import { gruppetabell } from '../detect';
import { forutlesOrdbok } from '../detect/lett';
import { lastRetningslinjer, låsteGrupper, medLåste, standardGrupper, skrivRevisjon } from '../organisation';
import { prosjektIdFor, prosjektlager, type Som, nummerbokkall } from '../projects';
import { egneForTekst, lesForRens, lesTekstrensbok, rensOgHusk, rensTekst, tekstrensGrupper, tilbakeførTekst } from '../writer';
import { installerBildeklokke } from './bildeklokke';
import { skrivTidslinje } from './stegtid';
import { svarUtenTekst } from './svartekst';
import { varmOppTallene } from './varmstart';
import { skriververden } from './skriververden';
import { rensKilde, sjekkGrupper, svarFra, typerAv } from './rens';
import { tilbakeJobb } from './tilbake';
import { vaktløkke } from './vakt';
import {
  feilsvar, finderValg, glemHendelse, Jobbfeil, KODE, sjekkVilkår, svarKonvolutt, tilJobbfeil, type Jobb, type Svar,
} from './svar';

export { KODE, finderValg, svarFra };
export { hentJobb } from './jobbsjekk';
export type { Jobb };

/** The verbs whose run detects on this page (the folder's texts, the names of its files). */
const DETEKTERER = new Set(['rens', 'skann', 'vakt']);

/** Runs the job and ends the process; in the application it never returns. */
export async function kjørJobb(jobb: Jobb): Promise<void> {
  merk('kjøring: jobbens skript lastet');
  // The policy is asked for first: behind the lexicon its answer waits for 1.5 MB on the same road.
  const linjer = lastRetningslinjer();
  linjer.catch(() => undefined); // awaited below; no unhandled rejection meanwhile
  // The lexicon comes from the back end while the policy, the terms and the keyring are read,
  // not on the road of the first text (runs/varmstart.ts). Not while the script loads: the back
  // end serves the script's parts and the lexicon by the same road. Meanwhile the engine makes
  // the patterns that need no lexicon.
  if (DETEKTERER.has(jobb.kommando)) {
    void forutlesOrdbok();
    varmOppTallene();
  }
  installerBildeklokke();
  const start = Date.now();
  let svar: Svar;
  try {
    await linjer;
    merk('kjøring: retningslinjene lest');
    try {
      svar = jobb.kommando === 'vakt' ? await vaktløkke(jobb) : await utførJobb(jobb, 'kommandolinjen');
    } catch (e) {
      svar = feilsvar(tilJobbfeil(e));
    }
  } catch (e) {
    const m = e instanceof Error ? e.message : String(e);
    svar = feilsvar(new Jobbfeil(`Virksomhetens retningslinjer for Nivra kan ikke brukes: ${m}`, KODE.retningslinjer));
  }
  const kode = typeof svar.kode === 'number' ? svar.kode : 0;
  // The job's own text (`tekst`) is done with; the answer may be as long, and is built next.
  jobb.tekst = null;
  merk('kjøring: svaret sendes');
  await skrivTidslinje();
  try {
    await kall('integrasjon_ferdig', { kode, svar: await svarUtenTekst(svarKonvolutt(svar, jobb.kommando, start)) });
  } catch (e) {
    // An answer the back end would not take must not leave the run waiting for ever.
    const feil = feilsvar(new Error(`Svaret kunne ikke leveres: ${e instanceof Error ? e.message : String(e)}`));
    await kall('integrasjon_ferdig', { kode: KODE.feil, svar: JSON.stringify(svarKonvolutt(feil, jobb.kommando, start)) });
  }
}

export async function utførJobb(jobb: Jobb, via: string): Promise<Svar> {
  switch (jobb.kommando) {
    case 'grupper':
      return grupperSvar();
    case 'glem':
      return glemJobb(jobb.kilde ?? '', via, jobb.navn);
    case 'tekst':
      return tekstJobb(jobb);
    case 'tilbake':
      return tilbakeJobb(jobb, via);
    default:
      return rensKilde(jobb, via);
  }
}

export function grupperSvar(): Svar {
  const standard = new Set(standardGrupper());
  const låst = låsteGrupper();
  const grupper = gruppetabell.map((g) => {
    const rad: Record<string, unknown> = { id: g.id, navn: g.label };
    if (g.hint !== '') rad.beskrivelse = g.hint;
    rad.standard = standard.has(g.id);
    if (låst.has(g.id)) rad.alltid = true;
    return rad;
  });
  return { ok: true, kode: KODE.ok, grupper };
}

const likNavn = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export async function glemJobb(kilde: string, via: string, navn: string | null): Promise<Svar> {
  const sti = kilde.length > 1 ? kilde.replace(/[/\\]+$/u, '') || kilde.slice(0, 1) : kilde;
  const liste = new Set(await kall('prosjekt_liste'));
  const ider: string[] = [];
  for (const som of ['mappe', 'dokument'] as Som[]) {
    const id = await prosjektIdFor({ som, sti });
    if (liste.has(id) && !ider.includes(id)) ider.push(id);
  }
  let glemt = 0;
  try {
    for (const id of ider) {
      const alle = await prosjektlager.iKilden(id);
      const treff = navn === null ? alle : alle.filter((p) => likNavn(p.navn ?? p.tittel ?? '', navn));
      if (treff.length === 0) continue;
      if (navn !== null) for (const p of treff) await prosjektlager.glem(p.ref);
      else await prosjektlager.glemKilde(id);
      glemt += treff.length;
      skrivRevisjon(glemHendelse({ via, kilde: id, grunn: 'bruker' }));
    }
  } catch (e) {
    throw tilJobbfeil(e);
  }
  // A source with nothing remembered is no error, but a path that names nothing either was
  // mistyped: answered as done, the user would take what they meant to forget for forgotten.
  if (glemt === 0 && !(await kall('integrasjon_kilde_finnes').catch(() => true)))
    throw new Jobbfeil(`kilden finnes ikke, og Nivra husker ingenting om den: ${kilde}`, KODE.bruk);
  return { ok: true, kode: KODE.ok, kilde, glemt: glemt > 0, glemteProsjekter: glemt };
}

export async function tekstJobb(jobb: Jobb): Promise<Svar> {
  await sjekkVilkår(jobb);
  const tekst = jobb.tekst ?? '';
  if (jobb.retning === 'tilbake') {
    const r = tilbakeførTekst(tekst, await lesTekstrensbok(skriververden));
    return { ok: true, kode: KODE.ok, tekst: r.tekst, byttet: r.steder.length, ukjente: r.ukjente.length };
  }
  // The same cleaning as the text tool's: its groups and the own markings that apply everywhere.
  // Detection first, in the worker pool, outside the book lock; the cleaning takes its findings
  // as read ahead, and numbers its labels from the number book while the lock is held.
  // `--grupper` chooses the groups for this text alone; the policy's locked groups stay on.
  if (jobb.grupper) sjekkGrupper(jobb.grupper);
  const typer = jobb.grupper ? typerAv(medLåste(jobb.grupper)) : tekstrensGrupper(skriververden);
  merk('tekst: vilkårene lest');
  const [lest, egne] = await Promise.all([lesForRens(tekst, typer, () => merk('tekst: funnene fra lesetrådene')), egneForTekst(skriververden)]);
  merk('tekst: funnene lest');
  const r = await rensOgHusk(skriververden, nummerbokkall, (bok, nummer) => {
    merk('tekst: bøkene åpnet');
    const svar = rensTekst(tekst, bok, typer, new Set(), egne, lest, nummer);
    merk('tekst: renset');
    return svar;
  });
  merk('tekst: renset og bøkene skrevet');
  return { ok: true, kode: KODE.ok, tekst: r.tekst, byttet: r.steder.length, typer: r.perType };
}
