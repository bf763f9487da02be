// «nivra rens» and «nivra skann» of one source: policy, terms and key; the project locked;
// the whole source read as the window reads it; the user's review applied; groups, code form
// and faces chosen; copies written and verified; the JSON report; deliveries and the audit line.
import { kall } from '../boot/bro';
import type { LestDokument, ListedFile } from '../documents';
import { lesMappe, type Filrad, type Mappelesing, type Mappebuffer } from '../scan';
import { alleTyper, gruppetabell } from '../detect';
import { låsteTyper, medLåste, prosjekterTillatt, retningslinjer, standardGrupper, skrivRevisjon } from '../organisation';
import { byggRegister, flettTilstand, harGjennomgang, nyGjennomgang, skrivevalgFra, type Prosjekttilstand } from '../gjennomgang';
import { nummererMedBok } from '../keys';
import { nummerbokkall, STANDARD_PID, nyPid, prosjektIdFor, prosjektlager, bokId, type Levert, type Prosjektref, type Prosjektrad, type Som, bufferNøkkel, skannebufferFor } from '../projects';
import { hjemmelStandard } from '../writer';
import { skrivKopier, type Skriveresultat as Skriverens } from '../writer';
import { STIDOKUMENT } from '../detect';
import type { Merking } from '../writer';
import { byggRapportJson, rapportJsonNavn, rapportJsonTekst, skjultPerFil, type Skriveresultat } from './kjorerapport';

export { byggRapportJson, type Kjøring, type Skriveresultat } from './kjorerapport';
import { skriververden } from './skriververden';
import { stegurForKjøring, type Stegur } from './stegtid';
import { mensBaksidenSvarer } from './varmstart';
import {
  finderValg, Jobbfeil, KODE, meldFremdrift, rensHendelse, sjekkVilkår, skannHendelse, tilJobbfeil,
  ventPåNøkkelring, type Finderval, type Jobb, type Rapportsum, type Svar,
} from './svar';

export const RENSTEKST = {
  ingenDokumenter: 'Fant ingen dokumenter vi kan lese.',
  ukjentFiltype: 'Nivra kan ikke lese denne filtypen.',
  ingenGrupper: 'Ingen grupper er valgt: da er det ingenting å bytte ut.',
  ingentingEndret: 'Ingenting er endret siden forrige levering.',
  ikkeHusketLevert: (feil: string) =>
    `Kopiene er levert, men Nivra fikk ikke skrevet i prosjektet at de er det (${feil}). Neste kjøring med --bare-endrede lager dem derfor på nytt.`,
  utmappeOpptatt: (navn: string, ut: string) =>
    `En annen kjøring av Nivra lager kopiene av en kilde som også heter «${navn}» i ${ut} akkurat nå. Prøv igjen når den er ferdig.`,
  motorenStoppet: 'Nivra stoppet mens denne filen ble lest (nettmotoren brukte for mye minne eller krasjet). Filen er ikke lest, og resten av mappen ble renset uten den.',
} as const;

export interface Telling {
  totalt: number;
  lest: number;
  fraBuffer: number;
  hoppetOver: number;
  feilet: number;
}

function tittelAv(sti: string): string {
  const deler = sti.split('/').filter((d) => d !== '');
  return deler[deler.length - 1] ?? sti;
}

const likNavn = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

async function finnKilde(sti: string): Promise<{ som: Som; mappe: string; filer: ListedFile[] }> {
  try {
    const filer = await kall('list_documents', { root: sti });
    if (filer.length === 0) throw new Jobbfeil(RENSTEKST.ingenDokumenter);
    return { som: 'mappe', mappe: sti, filer };
  } catch (e) {
    if (e instanceof Jobbfeil) throw e;
  }
  const forelder = sti.replace(/\/[^/]*\/?$/u, '') || '/';
  const alle = await kall('list_documents', { root: forelder }).catch(() => [] as ListedFile[]);
  const fil = alle.find((f) => f.path === sti);
  if (!fil) throw new Jobbfeil(RENSTEKST.ukjentFiltype);
  return { som: 'dokument', mappe: forelder, filer: [{ ...fil, relative: fil.name }] };
}

function politiskFeil(regel: string): Jobbfeil {
  const navn = retningslinjer()?.virksomhet ?? 'Virksomhetens retningslinjer';
  return new Jobbfeil(`${navn}: ${regel}`, KODE.retningslinjer);
}

function sjekkPolicy(jobb: Jobb): void {
  const r = retningslinjer();
  if (!prosjekterTillatt() && jobb.kommando === 'skann')
    throw politiskFeil('Nivra skal ikke huske mappene, så det er ingenting å skanne på forhånd til.');
  if (!prosjekterTillatt() && jobb.bareEndrede)
    throw politiskFeil('Nivra skal ikke huske mappene, så den vet ikke hva som er levert før (--bare-endrede).');
  if (r?.ansikterAlltid && jobb.ansikter === false) throw politiskFeil('ansikter pikseleres alltid (--uten-ansikter er ikke tillatt).');
  if (r?.kodeform && jobb.kodeform && r.kodeform !== jobb.kodeform)
    throw politiskFeil(`kopiene skrives med kodeformen «${r.kodeform}», ikke «${jobb.kodeform}».`);
}

export function sjekkGrupper(grupper: readonly string[]): void {
  const kjent = new Set(gruppetabell.map((g) => g.id as string));
  const ukjente = grupper.filter((g) => !kjent.has(g));
  if (ukjente.length > 0) throw new Jobbfeil(`Ukjent gruppe: ${ukjente.join(', ')}. Se «nivra grupper».`, KODE.bruk);
  if (grupper.length === 0 && (retningslinjer()?.alltidSkjult ?? []).length === 0) throw new Jobbfeil(RENSTEKST.ingenGrupper, KODE.bruk);
}

export function typerAv(grupper: readonly string[]): Set<string> {
  const valgt = new Set(grupper);
  return new Set(gruppetabell.filter((g) => valgt.has(g.id)).flatMap((g) => g.typer));
}

export function typerUtenom(grupper: readonly string[]): string[] {
  const dekket = typerAv(grupper);
  return [...alleTyper()].filter((t) => !dekket.has(t));
}

export function nyeEllerEndrede(levert: Pick<Levert, 'filer'>, avtrykk: Record<string, string>): Set<string> {
  return new Set(Object.entries(avtrykk).filter(([rel, a]) => levert.filer[rel] !== a).map(([rel]) => rel));
}

export async function registrerLevert(ref: Prosjektref, stier: string[], avtrykk: Record<string, string>): Promise<void> {
  const levert = await prosjektlager.levert(ref);
  for (const s of stier) if (avtrykk[s]) levert.filer[s] = avtrykk[s];
  levert.sist = new Date().toISOString();
  await prosjektlager.skrivLevert(ref, levert);
}

function velgProsjekt(alle: Prosjektrad[], navn: string | null): { ref: Prosjektref; ny: boolean; rad?: Prosjektrad } {
  const kilde = alle[0]?.ref.kilde ?? '';
  if (navn !== null) {
    const treff = alle.find((p) => likNavn(p.navn ?? p.tittel ?? '', navn));
    if (treff) return { ref: treff.ref, ny: false, rad: treff };
    return { ref: { kilde, pid: alle.length === 0 ? STANDARD_PID : nyPid() }, ny: true };
  }
  if (alle[0]) return { ref: alle[0].ref, ny: false, rad: alle[0] };
  return { ref: { kilde, pid: STANDARD_PID }, ny: true };
}

/** The `rens` answer without the report's name, the review flag and the project. */
export function svarFra(
  jobb: Jobb, kilde: string, lesing: Pick<Mappelesing, 'filer' | 'rader'>, skrevet: Skriveresultat, telling: Telling,
  grupper: string[], kodeform: string,
): Svar {
  const relativ = new Map(lesing.filer.map((f) => [f.id, f.relative]));
  const kildeAv = (fileId?: string) => (fileId !== undefined ? relativ.get(fileId) ?? null : null);
  const stårIgjen = skrevet.medMangler.map((m) => ({ kilde: kildeAv(m.fileId), kopi: m.navn, grunn: m.grunn }));
  const ikkeLevert = [
    ...skrevet.nektet.map((m) => ({ kilde: kildeAv(m.fileId), kopi: m.navn, grunn: m.grunn })),
    ...lesing.rader.filter((r) => r.steg === 'feilet').map((r) => ({ kilde: r.relative, kopi: null, grunn: r.feil ?? r.grunn ?? '' })),
  ];
  const svar: Svar = {
    ok: true,
    kode: ikkeLevert.length > 0 || stårIgjen.length > 0 ? KODE.holdtTilbake : KODE.ok,
    kilde,
  };
  if (jobb.prove) svar.prove = true;
  svar.kopimappe = jobb.prove ? null : skrevet.mappe;
  svar.rapport = jobb.prove || skrevet.rapportHoldt ? null : skrevet.rapportNavn ?? null;
  svar.filer = telling;
  svar.grupper = grupper;
  svar.kodeform = kodeform;
  svar.skrevet = skrevet.skrevet.map((s) => ({ kilde: kildeAv(s.fileId), kopi: s.navn }));
  if (stårIgjen.length > 0) svar.stårIgjen = stårIgjen;
  svar.ikkeLevert = ikkeLevert;
  svar.merknader = [...skrevet.ikkeLest, ...(skrevet.uferdigeFør ?? []), ...(skrevet.feil ? [skrevet.feil] : [])];
  return svar;
}

/**
 * What the copies are written from: the writer's choices and, per file, the places replaced per
 * type. The register's places are the desk's and go with the register when this returns, so a
 * long text's places (a record for every occurrence) are not held while its copy is written.
 */
function skrivegrunnlag(
  register: ReturnType<typeof byggRegister>, t: Omit<Parameters<typeof skrivevalgFra>[0], 'ut'>,
): { valg: ReturnType<typeof skrivevalgFra>; skjult: Record<string, Record<string, number>> } {
  return { valg: skrivevalgFra({ ...t, ut: register }), skjult: skjultPerFil(register) };
}

function telling(rader: Filrad[]): Telling {
  return {
    totalt: rader.length,
    lest: rader.filter((r) => r.steg === 'ferdig' && !r.fraBuffer).length,
    fraBuffer: rader.filter((r) => r.fraBuffer).length,
    hoppetOver: rader.filter((r) => r.steg === 'hoppet').length,
    feilet: rader.filter((r) => r.steg === 'feilet').length,
  };
}

/** The counts once the copies are written: a file read with nothing to say (a picture without
 * text) that was copied all the same was read, not skipped. */
function tallEtterSkriving(rader: Filrad[], filer: Pick<LestDokument, 'id' | 'relative'>[], skrevet: Pick<Skriveresultat, 'skrevet'>): Telling {
  const t = telling(rader);
  const rel = new Map(filer.map((f) => [f.id, f.relative]));
  const kopiert = new Set(skrevet.skrevet.map((s) => rel.get(s.fileId)));
  for (const r of rader) {
    if (r.steg !== 'hoppet' || !kopiert.has(r.relative)) continue;
    t.hoppetOver--;
    if (!r.fraBuffer) t.lest++;
  }
  return t;
}

async function lesMedFremdrift(
  utvalg: { sti: string; som: Som; filer: ListedFile[] }, buffer: Mappebuffer | undefined, ur: Stegur | null,
): Promise<Mappelesing> {
  const n = utvalg.filer.length;
  await meldFremdrift(`leser ${n} ${n === 1 ? 'fil' : 'filer'}${buffer ? ' (med skannebuffer)' : ''}`);
  let sist = Date.now();
  let ferdige = 0;
  const linjer: Promise<void>[] = [];
  // The files this run's page was reading when it died: the page was loaded again and the
  // run starts over, so each such file is listed and not read a second time.
  const stoppet = await kall('integrasjon_stoppet').catch(() => [] as string[]);
  const hoppOver = new Map(stoppet.map((f) => [f, RENSTEKST.motorenStoppet]));
  for (const f of stoppet) await meldFremdrift(`nettmotoren stoppet under ${f}; går videre uten den`);
  const lesing = await lesMappe(utvalg, { typer: alleTyper(), buffer, hoppOver }, {
    ...(ur ? { tid: ur.legg } : {}),
    filLeses(i) {
      void kall('integrasjon_leser', { fil: utvalg.filer[i]?.relative ?? null }).catch(() => undefined);
    },
    fil(_i, antall, rad) {
      if (rad.steg !== 'ferdig' && rad.steg !== 'hoppet' && rad.steg !== 'feilet') return;
      ferdige++;
      const nå = Date.now();
      if (ferdige === antall || nå - sist > 2000 || antall <= 20) {
        sist = nå;
        linjer.push(meldFremdrift(`lest ${ferdige} av ${antall}${rad.fraBuffer ? ' (fra buffer)' : ''}`));
      }
    },
  });
  await Promise.all(linjer);
  await kall('integrasjon_leser', { fil: null }).catch(() => undefined);
  return lesing;
}

export async function rensKilde(jobb: Jobb, via: string): Promise<Svar> {
  const ur = await stegurForKjøring();
  try {
    return await rensKildeMed(jobb, via, ur);
  } finally {
    await ur?.skrivUt();
  }
}

async function rensKildeMed(jobb: Jobb, via: string, ur: Stegur | null): Promise<Svar> {
  sjekkPolicy(jobb);
  const tFør = performance.now();
  await sjekkVilkår(jobb);
  // The engine is warmed while the keyring answers (for `skann`, while the folder is listed):
  // the requests are sent first and awaited in the same order, so a keyring that fails is
  // still reported before anything of the folder is read.
  if (jobb.kommando === 'rens') await mensBaksidenSvarer(ventPåNøkkelring(), ur?.legg);
  const sti = jobb.kilde ?? '';
  const kilde = await mensBaksidenSvarer(finnKilde(sti), ur?.legg);
  ur?.legg('kjøring: vilkår, nøkkelring og mappens liste', performance.now() - tFør);
  const kildeSti = kilde.som === 'mappe' ? kilde.mappe : sti;
  const medProsjekt = !jobb.utenProsjekt && prosjekterTillatt();
  // A run that writes holds the source also without a project: two runs beside one source
  // would write at once, and the second take the first one's folder for a leftover.
  const låsUtenProsjekt = !medProsjekt && jobb.kommando === 'rens' && !jobb.prove;
  // The keyed id names the project and the lock, and the source in the audit trail.
  const kildeId =
    medProsjekt || låsUtenProsjekt || retningslinjer()?.revisjonslogg ? await prosjektIdFor({ som: kilde.som, sti: kildeSti }) : 'ukjent';
  const prosjektId = medProsjekt ? kildeId : null;
  const låsId = medProsjekt || låsUtenProsjekt ? kildeId : null;
  const hvem = via === 'vaktmappen' ? 'vaktmappen' : 'kommandolinjen';
  if (låsId !== null) {
    const nei = await kall('prosjekt_laas', { id: låsId, hvem });
    if (nei) throw new Jobbfeil(nei.replace(/^OPPTATT: /u, ''), KODE.opptatt);
  }
  // Two sources of one name write one copy folder in a shared --ut: the second run waits its
  // turn as a second run over one source does, and never takes the first one's unfinished
  // folder for a leftover.
  let utLås: string | null = null;
  try {
    if (jobb.ut && jobb.kommando === 'rens' && !jobb.prove) {
      const id = await utmappelås(jobb.ut, tittelAv(kildeSti));
      const nei = await kall('prosjekt_laas', { id, hvem });
      if (nei) throw new Jobbfeil(RENSTEKST.utmappeOpptatt(tittelAv(kildeSti), jobb.ut), KODE.opptatt);
      utLås = id;
    }
  } catch (e) {
    if (låsId !== null)
      await (medProsjekt ? kall('prosjekt_slipp', { id: låsId }) : kall('integrasjon_slipp_uten_prosjekt', { id: låsId })).catch(() => undefined);
    throw tilJobbfeil(e);
  }
  try {
    const alle = prosjektId !== null ? await prosjektlager.iKilden(prosjektId).catch(() => [] as Prosjektrad[]) : [];
    const valgt = prosjektId !== null ? velgProsjekt(alle.length ? alle : [], jobb.navn) : null;
    if (valgt) valgt.ref.kilde = prosjektId!;
    return await rensKjøring(jobb, via, { ...kilde, sti: kildeSti, tittel: tittelAv(kildeSti) }, kildeId, valgt, ur);
  } catch (e) {
    throw tilJobbfeil(e);
  } finally {
    if (utLås !== null) await kall('integrasjon_slipp_uten_prosjekt', { id: utLås }).catch(() => undefined);
    if (låsId !== null)
      await (medProsjekt ? kall('prosjekt_slipp', { id: låsId }) : kall('integrasjon_slipp_uten_prosjekt', { id: låsId })).catch(() => undefined);
  }
}

/** The lock of a copy folder's name in an output folder: one id for every source of that name. */
export function utmappelås(ut: string, tittel: string): Promise<string> {
  return bokId(`utmappe|${ut.replace(/\/+$/u, '')}|${tittel.normalize('NFC')}`);
}

async function rensKjøring(
  jobb: Jobb, via: string, kilde: { som: Som; sti: string; filer: ListedFile[]; tittel: string }, kildeId: string,
  valgt: { ref: Prosjektref; ny: boolean; rad?: Prosjektrad } | null, ur: Stegur | null,
): Promise<Svar> {
  const buffer = valgt ? skannebufferFor<never>(valgt.ref.kilde, await bufferNøkkel(alleTyper())) : undefined;
  const tLes = performance.now();
  const lesing = await lesMedFremdrift({ sti: kilde.sti, som: kilde.som, filer: kilde.filer }, buffer, ur);
  ur?.legg('kjøring: lesingen i alt', performance.now() - tLes);
  const tMellom = performance.now();
  const tall = telling(lesing.rader);
  const prosjektnavn = valgt ? valgt.rad?.navn ?? jobb.navn?.trim() ?? valgt.rad?.tittel ?? kilde.tittel : null;
  if (valgt) {
    await prosjektlager
      .oppdaterMeta(valgt.ref, { som: kilde.som, sti: kilde.sti }, {
        tittel: kilde.tittel,
        filer: tall.totalt,
        ...(valgt.ny && jobb.navn ? { navn: jobb.navn.trim() } : {}),
      })
      .catch((e) => console.warn('prosjekt:', e));
    if (buffer) await prosjektlager.rydd(valgt.ref.kilde, buffer.brukte).catch(() => undefined);
  }
  if (jobb.kommando === 'skann') {
    skrivRevisjon(skannHendelse({ via, kilde: kildeId, filer: tall.totalt, lest: tall.lest, fraBuffer: tall.fraBuffer, feilet: tall.feilet }));
    return { ok: true, kode: KODE.ok, kilde: jobb.kilde, filer: tall, prosjekt: prosjektnavn };
  }

  const tilstand = valgt ? await prosjektlager.tilstand<Prosjekttilstand>(valgt.ref).catch(() => null) : null;
  const gjennomgått = harGjennomgang(tilstand);
  let finder: Finderval = {};
  if (jobb.finder) {
    const kart = await kall('innstillinger_les').then((t) => JSON.parse(t) as Record<string, unknown>).catch(() => ({}));
    finder = finderValg(kart);
  }
  const r = retningslinjer();
  const kjente = new Set(gruppetabell.map((g) => g.id as string));
  const grupperValgt =
    jobb.grupper ??
    (gjennomgått && Array.isArray(tilstand?.valg?.grupper) ? (tilstand!.valg!.grupper as string[]).filter((g) => kjente.has(g)) : undefined) ??
    finder.grupper ??
    standardGrupper();
  sjekkGrupper(grupperValgt);
  const grupper = medLåste(grupperValgt);
  const ansikter = r?.ansikterAlltid
    ? true
    : jobb.ansikter ?? (gjennomgått && typeof tilstand?.valg?.ansikter === 'boolean' ? tilstand.valg.ansikter : undefined) ?? finder.ansikter ?? true;
  const kodeform = r?.kodeform ?? jobb.kodeform ?? finder.kodeform ?? 'lapp';

  let gjennomgang = nyGjennomgang(lesing.funn, typerUtenom(grupper));
  if (tilstand && buffer) gjennomgang = flettTilstand(tilstand, lesing.filer, buffer.avtrykk, gjennomgang).lager;

  let filer: string[] | undefined;
  if (jobb.bareEndrede && valgt && buffer) {
    const endret = nyeEllerEndrede(await prosjektlager.levert(valgt.ref), buffer.avtrykk);
    filer = lesing.filer.filter((f) => endret.has(f.relative)).map((f) => f.id);
    if (filer.length === 0)
      return {
        ok: true, kode: KODE.ok, kilde: jobb.kilde, kopimappe: null, rapport: null, rapportJson: null, filer: tall, grupper, kodeform,
        gjennomgått, prosjekt: prosjektnavn, skrevet: [], ikkeLevert: [], merknader: [], merknad: RENSTEKST.ingentingEndret,
      };
    await meldFremdrift(`${filer.length} av ${lesing.filer.length} filer er nye eller endret`);
  }

  const hjemmeltekst = kodeform === 'svart' ? jobb.hjemmel?.trim() : undefined;
  const hjemmel = hjemmeltekst ? (hjemmeltekst === 'standard' ? hjemmelStandard : { standard: hjemmeltekst }) : null;
  // The labels' numbers come from the number book of the key in use, so a person keeps the
  // label of earlier folders and of the window; what is new is saved under the book's lock.
  const lager = gjennomgang;
  const { valg, skjult } = skrivegrunnlag(await nummererMedBok(nummerbokkall, (bok) => byggRegister(lager, lesing.filer, bok, låsteTyper())), {
    // The review's veils and the faces it left visible, merged into this reading by file:
    // the merge keeps them only for files whose bytes are those the review saw.
    slør: gjennomgang.slør ?? [],
    ansiktUt: gjennomgang.ansiktUt ?? [],
    // The code form was checked against the known forms where the job and the policy were read.
    kodeform: kodeform as Merking,
    ansikter,
    ansikterAlltid: r?.ansikterAlltid === true,
    filer,
    hjemmel,
  });
  ur?.legg('kjøring: fra lesingen til skrivingen (gjennomgang og register)', performance.now() - tMellom);
  await meldFremdrift(jobb.prove ? 'prøver kopiene' : 'lager kopiene');
  valg.prøve = jobb.prove;
  // File and folder names carry personal data too. The review register covers what the
  // documents say; the findings in the names themselves come from the reading, so the copies'
  // names and the folder's name are cleaned of them as well.
  const valgteTyper = typerAv(grupper);
  const iNavnene = lesing.funn.filter((f) => f.fileId === STIDOKUMENT && f.accepted && valgteTyper.has(f.type));
  if (iNavnene.length) valg.funn = [...valg.funn, ...iNavnene];
  const lest = { ...lesing, typer: typerAv(grupper) } as Mappelesing;
  const rapportFor = (s: Skriveresultat) => byggRapportJson({ kodeform, grupper, ansikter, filer: tall.totalt, skrevet: Object.assign(s, { skjult }), lesing }, new Date());
  let rapportJson: string | null = null;
  let rapport: Record<string, unknown> | null = null;
  const tSkriv = performance.now();
  const skrevet = (await skrivKopier(skriververden, lest, valg, {
    ...(ur ? { tid: ur.legg } : {}),
    // The writer counts from 0 as it starts each copy; the line counts copies as people do.
    // A quiet run prints no progress, so it does not send a line for every copy either.
    ...(jobb.stille ? {} : { fil: (i: number, n: number) => void meldFremdrift(`kontrollerer kopi ${i + 1} av ${n}`) }),
    // The JSON report goes into the folder with the copies, before the folder is finished.
    førSkriving: (s) => {
      rapport = rapportFor(s);
      if (jobb.vedSiden || s.skrevet.length === 0) return [];
      const navn = rapportJsonNavn(s.rapportNavn);
      rapportJson = navn;
      return [{ sti: navn, tekst: rapportJsonTekst(rapport) }];
    },
  })) as Skriverens & Skriveresultat;
  ur?.legg('kjøring: skrivingen i alt', performance.now() - tSkriv);
  const tEtter = performance.now();
  skrevet.skjult = skjult;
  rapport ??= rapportFor(skrevet);
  let ikkeHusket: string | null = null;
  if (!jobb.prove && valgt && skrevet.skrevet.length > 0 && buffer) {
    const rel = new Map(lesing.filer.map((f: LestDokument) => [f.id, f.relative]));
    // The copies are delivered by now: a delivery record that cannot be written (a full data
    // folder) is told beside them, not in place of them.
    try {
      await registrerLevert(valgt.ref, skrevet.skrevet.map((s) => rel.get(s.fileId)).filter((s): s is string => !!s), buffer.avtrykk);
    } catch (e) {
      ikkeHusket = RENSTEKST.ikkeHusketLevert(e instanceof Error ? e.message : String(e));
      await meldFremdrift(ikkeHusket);
    }
    await prosjektlager.oppdaterMeta(valgt.ref, { som: kilde.som, sti: kilde.sti }, { levert: new Date().toISOString() }).catch(() => undefined);
  }
  skrivRevisjon(
    rensHendelse({
      prøve: jobb.prove, via, kilde: kildeId, sum: (rapport as Record<string, unknown>).sum as Rapportsum, kodeform, grupper, ansikter,
      bareEndrede: jobb.bareEndrede, gjennomgått,
    }),
  );
  const svar = svarFra(jobb, jobb.kilde ?? '', lesing, skrevet, tallEtterSkriving(lesing.rader, lesing.filer, skrevet), grupper, kodeform);
  if (ikkeHusket) (svar.merknader as string[]).push(ikkeHusket);
  ur?.legg('kjøring: etter skrivingen (levert, revisjon, svar)', performance.now() - tEtter);
  svar.rapportJson = rapportJson;
  svar.gjennomgått = gjennomgått;
  svar.prosjekt = prosjektnavn;
  if (jobb.vedSiden && !jobb.prove) {
    const første = skrevet.skrevet[0];
    svar.kopi = første && skrevet.mappe
      ? await kall('legg_ved_siden', { kopi: `${skrevet.mappe}/${første.navn}`, original: jobb.kilde })
      : null;
    svar.vedSiden = true;
    svar.kopimappe = null;
    svar.rapport = null;
    svar.rapportJson = null;
  }
  return svar;
}
