// The copy writer: one finished folder reading and the user's decisions become cleaned
// copies in an export folder beside the source. It writes nothing itself: every byte goes
// through the back end's guarded write commands, after the verifier has read the copy
// back. A copy in which something remains is still written, and listed.
import { ferdigSti, lagUferdigMappe, medEkteMappenavn, skrivPlan, SKRIVEPLASSTEKST, type UferdigMappe } from './skriveplass';
import { ingenGruppeValgt, INGEN_GRUPPER, kategoritabell, erKategori, metodelinjer, type Funn } from '../detect';
import {
  forekomstKart, høyesteNummer, lesbarToken, medBokstavsuffiks, merkelappMønster, TOKENTABELL, stavemåteregister, tildelPseudonymer,
  type Stavemåteregister, type Tokenkart, type Tokenspenn,
} from '../detect';
import { leggKodelisteIEpost, linjeskiftFor, linjeskiftMed, rensVedleggsnavn } from '../documents';
import { fraBase64, SAMTIDIGE_BILDEANALYSER, somUtf8, tilBase64 } from '../documents';
import { grenFor, type Grenutfall } from './grener';
import { kontorgren, type Kontorport } from './grener/kontor';
import { xlsgren } from './grener/xls';
import { kodelisteFor } from './grener/csv';
import { MEDIETEKST, sladdMedier } from './kontormedier';
import { lappEksempel } from './lappeksempel';
import { bildeordre, overBindestrek, samleSpenn, utsnittområder, type Bildeordre, type Bildespenn } from './bildegren';
import { tiffSideantall, tiffSider } from '../documents';
import { bilderSomPdf, lagPdfkopi, pdfdeler, sidetekst, skjemalinjer, type Pdfport } from './pdfgren';
import { lagSvartPdf, svartHjemler, svartLapper, SVARTTEKST, utEndelse, type Svartskriver } from './svartgren';
import { lesPdf } from '../documents';
import { lesPdfInnhold, pdfEgenskaper } from '../documents';
import { erBildeanalyse, ocrTilTekst, sidestarter, type Bildeanalyse } from '../documents';
import { avkodJsonEscapesMedKart, siterMerkelapper } from '../documents';
import type { LestDokument } from '../documents';
import type { Mappelesing } from '../documents';
import { tildelKoder, type Kodetildeling } from '../keys/koder';
import { forseglUtsnitt, leggInnUtsnitt, utenUtsnitt, type Utsnittbit, type Nøkkelobjekt, KODELISTE_KOLONNER, KODELISTE_TITTEL, kodelisteForklaring, skrivKodeliste, type Kodelisterad, koderIEtiketter, kortKode } from '../keys';
import { lagErstatningsliste, STIDOKUMENT, type Erstatningsliste } from './erstatningsliste';
import { byttUt, byttUtMedBase64, finnForekomster, kanDeles, KANT, leggTilSpenn, type Søkevalg } from './forekomster';
import { finnHjemmel, HJEMMELFIL, hjemmelFor, hjemmelfilTekst, type Hjemmelvalg } from './hjemler';
import {
  byttMedMønstre, foreldermappe, hjemmeStier, kildelinje, lagMønstre, medBeholdt, rensFilnavn, rensSti, type Mønsterliste,
} from './monstre';
import { kopinavn, omdøpte, type Navneplan } from './navneplan';
import { etterkontrollLinje, lagRapport, tellFunn, type Merking, type Rapportgrunnlag, type Rapportlister } from './rapport';
import { beholdteDirekte, identifikatorer, ikkeVurdert, medUlesteKopier, restrisiko, somIkkeVurdert, TOM_HISTORIKK, type Mottakerhistorikk, type Restrisiko } from './restrisiko';
import { medSløring, utenAnsikter, utenValgteAnsikter } from './forberedelse';
import { rensYaml, yamlnotater } from './yaml';
import { BEHOLD, beholdSomRettelser, beholdteSpenn, byttLapper, finnerFor as lappfinnerFor, harBehold, lappOversetter, merkSidelag, oversettLapper, rettelsesmål, type Lapprettelse, type Sidemerking } from './lapper';
import { Forutlesing } from './forutlesing';
import { rensJpeg, rensPng } from './bilderens';
import { egneMerker, MalteFelt, uklarLesning, utenMalteFelt, type EgneMerker } from './bildekontroll';
import { funnoppsummering, gjenværende, kontrollerKopi, kontrolltekst, ocrsvar, type Finner, type Kontrollkroker, type Kontrollresultat, type Ocrsvar } from './verifikator';
import type { Mottakerbok, Skriververden } from './verden';

export type Kodeform = Merking;

export interface Beholdt {
  fileId: string;
  token: string;
  nr: number;
}

/** An area the user drew on a page or picture, in the picture's own units. */
export interface Tegnetområde {
  side?: number;
  medie?: string;
  stil?: string;
  form?: string;
  punkter?: unknown;
  x: number;
  y: number;
  b: number;
  h: number;
}

export interface Sløringsvalg extends Tegnetområde {
  fileId: string;
}

export interface Ansiktsvalg {
  fileId: string;
  side: number;
  nr: number;
  medie?: string;
}

export interface Skrivevalg {
  funn: readonly Funn[];
  tokens?: Readonly<Record<string, string>> | ReadonlyMap<string, string>;
  behold?: readonly Beholdt[];
  stårOveralt?: readonly string[];
  sløring?: readonly Sløringsvalg[];
  ansiktUt?: readonly Ansiktsvalg[];
  kodeform: Kodeform;
  hjemmel?: Hjemmelvalg | null;
  pikselerAnsikter?: boolean;
  filer?: readonly string[];
  mappe?: string;
  prøve?: boolean;
  /** Label corrections: in label form, labels of the text copies get the names the user gave them. */
  rettelser?: readonly Lapprettelse[];
  /** A copy the verifier finds a remnant in is not written at all, but listed as not written. */
  nektRester?: boolean;
}

export interface Skrivekroker {
  notat?(tekst: string): void;
  fil?(indeks: number, antall: number): void;
  /** Files of the caller that go into the new folder with the copies, before it is finished. */
  førSkriving?(resultat: Skriveresultat): Planfil[] | Promise<Planfil[]>;
  /** The print road of black copies of text and Office files; the world's when absent. */
  svartPdf?: Svartskriver;
  /** The time of one step of the writing (a run's step clock); never given a file's name or contents. */
  tid?(steg: string, ms: number): void;
}

export type Planfil = { sti: string; bytes: Uint8Array } | { sti: string; tekst: string };

export interface Plan {
  kilde: string;
  mappenavn: string;
  endelse: string;
  kopimappe: string;
  rapport: string;
  filer: Planfil[];
}

export interface Restverdi {
  verdi: string;
  type: string;
  sted: 'i et bilde' | 'i PDF-ens tekst' | 'i dokumentegenskapene' | 'i en kommentar' | 'i teksten';
}

export interface Skriveresultat {
  mappe: string;
  skrevet: { fileId: string; navn: string }[];
  skrevne: string[];
  skrevneStier: string[];
  ikkeSkrevneStier: string[];
  nektet: { navn: string; grunn: string; fileId: string }[];
  /** Copies the verifier refused, not written ("{copy} — ikke skrevet: …"); only with `nektRester`. */
  ikkeRene: string[];
  medMangler: { navn: string; grunn: string; fileId: string; funn?: Restverdi[] }[];
  plan?: Plan;
  /** Folders of the same name that earlier runs left unfinished (what the note says of each). */
  uferdigeFør?: string[];
  ikkeRent: string[];
  ikkeLest: string[];
  rapport: string;
  rapportNavn: string;
  rapportHoldt: boolean;
  advarslerHoldt?: string[];
  urørt: string | null;
  kildeLinje: string | null;
  rådIRapport: boolean;
  rådIListene: boolean;
  bildeleserAntall: number;
  pseudo: { id: string; koder: number; tekster: number } | null;
  notater: string[];
  /** The residual risk the report states, so callers can show it beside the remnants. */
  restrisiko: Restrisiko;
}

/** Texts of the writer that the user sees. */
export const SKRIVETEKST = {
  lager: 'Lager rensede kopier ved siden av originalene…',
  regner: 'Regner ut pseudonymene…',
  skriver: (sti: string) => `Skriver ${sti}`,
  kontrollerer: (sti: string) => `Kontrollerer ${sti}`,
  rapporten: 'Skriver rapporten',
  ikkeEnnå: 'kopier av denne filtypen lages ikke ennå i denne versjonen av Nivra, så ingen kopi er skrevet',
  ugyldigJson: 'JSON-en ble ugyldig da kodene ble satt inn',
  ugyldigJsonLinje: 'JSON-en ble ugyldig da kodene ble satt inn, og er ikke skrevet',
  ikkeLest: 'sidene er ikke lest',
  tiffIkkeDelt: (navn: string, n: number) =>
    `${navn} — flersidet TIFF som ikke lot seg dele: bare side 1 av ${n} er lest og skrevet; ${n === 2 ? 'side 2' : `side 2–${n}`} ligger ikke i kopien`,
  tiffSideFeilet: (navn: string, k: number, antall: number, feil: string) =>
    `${navn} — side ${k}${k < antall ? `–${antall}` : ''} kunne ikke skrives og ligger ikke i kopien: ${feil}`,
  ugyldigNavn: 'navnet kan ikke brukes i kopimappen, så ingen kopi er skrevet',
  ikkePikselert: ', ikke pikselert etter valg',
  idDokument:
    ' — ID-dokument (pass, førerkort eller ID-kort): se over at alle feltene er dekket. Signaturen og strekkoden på et førerkort dekkes uten merkelapp. Et passnummer står også perforert gjennom sidene, og de hullene leser ikke maskinen',
} as const;

/** The faces the reading found in a picture file (every page of a TIFF), before any choice took them out. */
function ansikterI(lesing: Mappelesing, sti: string): number {
  const antall = (a: unknown) => (erBildeanalyse(a) ? a.ansikter.length : 0);
  const sider = (lesing.tiffsider?.[sti] ?? []) as unknown[];
  return sider.length > 1 ? sider.reduce<number>((n, a) => n + antall(a), 0) : antall(lesing.bildeanalyser?.[sti]);
}

/** A copy's path inside the export folder: only plain components, never one that climbs out. */
const gyldigSti = (sti: string): boolean => sti.split('/').every((d) => d !== '' && d !== '.' && d !== '..' && !d.includes('\\') && !d.includes('\u0000'));


const STAMME_FOR_LAPP = new Map(Object.values(TOKENTABELL).map((r) => [r.lapp, r.stamme]));
const LESBAR_NUMMER = new RegExp(`\\[(${[...STAMME_FOR_LAPP.keys()].map((l) => l.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&')).join('|')}) (\\d+)[a-z]{0,2}\\]`, 'gu');
const EPOST = new Set(['eml', 'emlx', 'mbox', 'msg']);
/** Pixels per point of the page pictures in a PDF copy: 200 dots per inch. */
const PDFSKALA = 200 / 72;
/**
 * PDF copies made ahead of the one being verified: up to this many files, and no more while
 * those ahead hold this many pages (each page a painted picture, and its recognition started).
 * A few pages take seconds to recognise where most take tens of milliseconds; deep enough,
 * such a page is read while the copies after it are made and verified, not alone.
 */
const PDF_FORUT = { filer: 12, sider: 24 } as const;
/** Texts up to this length are searched once a file (the verifier's strings of binary data are shorter). */
const KORT_SØK = 512;
const BEHOLDT_MERKE = (n: number): string => `[NIVRA-BEHOLDT_${n}]`;
const BEHOLDT_IGJEN = /\[NIVRA-BEHOLDT_(\d+)\]/gu;
const MARKDOWN = new Set(['md', 'markdown']);
/** An internal token ("[PERSON_3]"), with a spelling suffix of up to two capitals. */
const INTERNT_TOKEN = /\[[A-ZÆØÅ][A-ZÆØÅ.-]*_\d+[A-Z]{0,2}\]/gu;

const etikett = (type: string): string => (erKategori(type) ? kategoritabell[type].label : type);
const sisteDel = (sti: string): string => sti.replace(/[/\\]+$/u, '').split(/[/\\]/u).pop() ?? '';
const utenEndelse = (navn: string): string => {
  const p = navn.lastIndexOf('.');
  return p > 0 ? navn.slice(0, p) : navn;
};
const unike = <T>(l: readonly T[]): T[] => [...new Set(l)];

function erJson(tekst: string): boolean {
  try {
    JSON.parse(tekst.replace(/^\ufeff/u, ''));
    return true;
  } catch {
    return false;
  }
}

function harAnsiktEllerOmråde(lesing: Mappelesing, valgte: readonly LestDokument[]): boolean {
  const har = (a: unknown): boolean => {
    const o = a as { ansikter?: unknown[]; slør?: unknown[]; blokk?: unknown[] } | null;
    return !!o && ((o.ansikter?.length ?? 0) > 0 || (o.slør?.length ?? 0) > 0 || (o.blokk?.length ?? 0) > 0);
  };
  return valgte.some(
    (f) =>
      har(lesing.bildeanalyser?.[f.path]) ||
      (lesing.skannede?.[f.path] ?? []).some(har) ||
      (lesing.tiffsider?.[f.path] ?? []).some(har) ||
      Object.entries(lesing.medieanalyser ?? {}).some(([k, a]) => k.startsWith(`${f.path}::`) && har(a)),
  );
}

/** Diagnostics of the desk: while `rest` is set, every place the verifier's finder reports is passed to it. */
export const kontrollvakt: { rest: ((fileId: string, tekst: string) => void) | null } = { rest: null };

class Rulleliste {
  readonly lister: Required<Rapportlister> = {
    igjen: [], ikkeRene: [], uleste: [], ikkeLest: [], ikkeSkrevet: [], delvis: [], rutefelt: [], omdøpt: [], hoppetOver: [], bilder: [],
    ikkeSett: [], innebygdeBilder: [], dypvask: [], rensedeNavn: [], merknader: [], bilderIkkeLest: [], tattUt: [],
  };
  /** Lengths of the lists a branch may add to, so a failed branch can take its notes back. */
  merke(): Record<string, number> {
    return Object.fromEntries(Object.entries(this.lister).map(([k, v]) => [k, v.length]));
  }
  rullTilbake(m: Record<string, number>, unntatt: readonly (keyof Rapportlister)[] = []): void {
    for (const [k, n] of Object.entries(m)) {
      if (unntatt.includes(k as keyof Rapportlister)) continue;
      this.lister[k as keyof Rapportlister].length = n;
    }
  }
}

/** What the branch of one file ends with. */
/** The verifier found a remnant in a copy that is not to be written with one. */
class Restfeil extends Error {}


/**
 * Writes the cleaned copies of one reading. Throws only when there is nothing to do, and
 * for failures outside the per-file loop (key, export folder, report).
 */
export async function skrivKopier(verden: Skriververden, inn: Mappelesing, valg: Skrivevalg, kroker: Skrivekroker = {}): Promise<Skriveresultat> {
  const holdt: { uferdig: UferdigMappe | null } = { uferdig: null };
  try {
    return await skrivKopierInn(verden, inn, valg, kroker, holdt);
  } catch (e) {
    // Whatever stopped the run, the unfinished folder and its copies do not stay.
    if (holdt.uferdig) await verden.forkast(holdt.uferdig.sti).catch(() => undefined);
    throw e;
  }
}

async function skrivKopierInn(verden: Skriververden, inn: Mappelesing, valg: Skrivevalg, kroker: Skrivekroker, holdt: { uferdig: UferdigMappe | null }): Promise<Skriveresultat> {
  const lesing = medSløring(
    valg.pikselerAnsikter === false ? utenAnsikter(inn) : utenValgteAnsikter(inn, valg.ansiktUt ?? []),
    valg.sløring ?? [],
  );
  const notat = (t: string): void => kroker.notat?.(t);
  const tid = kroker.tid;
  const nå = (): number => performance.now();
  const tStart = nå();
  const prøve = valg.prøve === true;
  const typer = lesing.typer;
  const funn = valg.funn;
  const valgteIder = valg.filer ? new Set(valg.filer) : null;
  const valgte = lesing.filer.filter((f) => !valgteIder || valgteIder.has(f.id));

  if (ingenGruppeValgt(typer) && !funn.some((f) => f.accepted) && !harAnsiktEllerOmråde(lesing, valgte)) throw new Error(INGEN_GRUPPER);

  notat(SKRIVETEKST.lager);
  const størrelser = new Map(valgte.map((f) => [f.path, f.size]));

  // Labels: every entity gets one, numbered after the highest number already in the texts.
  const tokens: Tokenkart = new Map(valg.tokens instanceof Map ? valg.tokens : Object.entries(valg.tokens ?? {}));
  const utenToken = funn.filter((f) => !tokens.has(f.entityKey));
  if (utenToken.length) {
    const tekster = [...lesing.filer.map((f) => f.text), ...tokens.values()];
    const maks = høyesteNummer(tekster);
    // A label already standing in readable form ("[Person 3]") counts for its stem too, so a
    // new value never gets the number of an old one.
    for (const t of tekster) {
      for (const m of t.matchAll(LESBAR_NUMMER)) {
        const stamme = STAMME_FOR_LAPP.get(m[1]);
        if (stamme !== undefined) maks.set(stamme, Math.max(maks.get(stamme) ?? 0, Number(m[2])));
      }
    }
    for (const [k, t] of tildelPseudonymer(utenToken, 'nivra', maks)) if (!tokens.has(k)) tokens.set(k, t);
  }
  const lesbare: Tokenkart = new Map([...tokens].map(([k, t]) => [k, lesbarToken(t)]));

  const kodeform = valg.kodeform;
  // The kept single occurrences of the review come first, as keep corrections of their own
  // round, then the user's corrections. Only label copies carry labels a user can rename;
  // keeping an original is meant in every form.
  const egneRettelser = (valg.rettelser ?? []).filter((r) => kodeform === 'lapp' || r.behold);
  const rettelser: Lapprettelse[] = [...beholdSomRettelser(valg.behold ?? []), ...egneRettelser];
  const omdøper = kodeform === 'lapp' && rettelser.some((r) => !r.behold);
  const stårOveralt = new Set(valg.stårOveralt ?? []);
  const godtatte = funn.filter((f) => f.accepted && !stårOveralt.has(f.entityKey));
  // Each file's own findings, gathered once: a folder holds thousands of files and findings.
  const godtatteI = new Map<string, typeof godtatte>();
  for (const f of godtatte) {
    const l = godtatteI.get(f.fileId);
    if (l) l.push(f);
    else godtatteI.set(f.fileId, [f]);
  }
  const godtatteFor = (id: string): typeof godtatte => godtatteI.get(id) ?? [];
  // The files an identity document was found in, gathered once for the same reason.
  const medIdDokument = new Set<string>();
  for (const f of lesing.funn) if (f.idDokument) medIdDokument.add(f.fileId);

  let resolver: Kodetildeling | null = null;
  let nøkkelId: string | null = null;
  // Pseudonymised copies of pictures and PDFs keep what they cover, sealed with this key.
  let utsnittnøkkel: Pick<Nøkkelobjekt, 'lukk'> | null = null;
  if (kodeform === 'kort' || kodeform === 'full') {
    notat(SKRIVETEKST.regner);
    const nøkkel = await verden.nøkkelIBruk();
    nøkkelId = nøkkel.id;
    utsnittnøkkel = nøkkel;
    resolver = await tildelKoder(godtatte, nøkkel, 'nivra');
  }
  const register: Stavemåteregister = stavemåteregister();
  // "kort": readable labels, each spelling of a value with its own letter ("[Person 1b]"),
  // so the code list can give every spelling its own full code.
  const kortkart = (): Tokenkart => {
    const indre = forekomstKart(tokens, register);
    const k: Tokenkart = new Map(tokens);
    k.forekomst = (token, stavemåte) => lesbarToken(indre.forekomst!(token, stavemåte));
    return k;
  };
  const tekstkart: Tokenkart = kodeform === 'full' && resolver ? resolver.tokens : kodeform === 'kort' ? kortkart() : lesbare;

  // One replacement list and one pattern list for the whole run.
  const liste: Erstatningsliste = lagErstatningsliste(funn, lesing.filer);
  for (let i = liste.length - 1; i >= 0; i--) {
    if (!stårOveralt.has(liste[i].entityKey)) continue;
    if (liste[i].type === 'person') (liste.beholdteNavn ??= new Set()).add(liste[i].text);
    liste.splice(i, 1);
  }
  if (resolver) await resolver.forbered(liste.map((e) => ({ entityKey: e.entityKey, tekst: e.text })));
  const mønstre: Mønsterliste = lagMønstre(godtatte, tekstkart);
  const likeMønstre: Mønsterliste = lagMønstre(godtatte, lesbare);

  // The verifier's finder names the entity of every remnant: its tokens are the entity keys.
  const kontrollkart: Tokenkart = new Map();
  const verdiAv = new Map<string, { verdi: string; type: string }>();
  for (const f of godtatte) if (!verdiAv.has(f.entityKey)) verdiAv.set(f.entityKey, { verdi: f.text, type: f.type });
  for (const e of liste) {
    for (const k of [e.entityKey, e.reserve]) {
      if (k === undefined) continue;
      kontrollkart.set(k, k);
      if (!verdiAv.has(k)) verdiAv.set(k, { verdi: e.text, type: e.type });
    }
  }
  // A copy read back repeats many short texts (the strings of binary data above all); within one
  // file the search is a function of the text and its options, so each is searched once.
  const finnerFor = (fileId: string): Finner => {
    const søkt = new Map<string, Tokenspenn[]>();
    return (tekst, v?: Søkevalg) => {
      // A search that collects broken places into a set has an effect beyond its answer: never kept.
      const nøkkel = tekst.length <= KORT_SØK && !v?.brutt ? `${v ? JSON.stringify(v) : ''}\u0000${tekst}` : undefined;
      let spenn = nøkkel === undefined ? undefined : søkt.get(nøkkel);
      if (!spenn) {
        spenn = finnForekomster(tekst, liste, kontrollkart, fileId, v ?? {});
        if (nøkkel !== undefined) søkt.set(nøkkel, spenn);
      }
      const rest = kontrollvakt.rest;
      if (rest) for (const s of spenn) rest(fileId, `${s.token}: ${JSON.stringify(tekst.slice(Math.max(0, s.start - 50), s.end + 50))}`);
      return spenn;
    };
  };

  // Folder name and folder.
  const enkelt = lesing.som === 'dokument' && lesing.filer.length === 1;
  const rot = enkelt ? lesing.filer[0].path : lesing.kilde;
  const rånavn = enkelt ? utenEndelse(lesing.filer[0].name) || lesing.filer[0].name || 'dokument' : sisteDel(lesing.kilde) || 'mappe';
  const navneresultat = rensFilnavn(rånavn, mønstre, (r) => finnForekomster(r, liste, kontrollkart, STIDOKUMENT, { sti: true }).length > 0);
  const endelse = kodeform === 'svart' ? 'sladdet' : 'klar';
  // A new folder is written whole at the end, from the plan; until then its name says it is not done.
  const uferdig = !valg.mappe && !prøve ? await lagUferdigMappe(verden, rot, endelse, navneresultat.navn) : null;
  holdt.uferdig = uferdig;
  const mappe = valg.mappe ?? (uferdig ? ferdigSti(uferdig) : `${foreldermappe(rot)}/${navneresultat.navn}-${endelse}`);
  const kopimappe = sisteDel(mappe);

  // Output names, made before anything is written.
  const relRen = new Map(lesing.filer.map((f) => [f.id, rensSti(f.relative, mønstre)]));
  // Names for every file of the reading, so the files left out keep the names they would have had.
  const navneplan: Navneplan = kopinavn(
    lesing.filer.map((f) => ({ id: f.id, relRen: relRen.get(f.id)!, ext: f.ext, lik: rensSti(f.relative, likeMønstre), sider: lesing.tiffsider?.[f.path]?.length })),
  );
  // A black copy is a PDF; the cleaned copy it is printed from keeps the name it would have had.
  const utNavn = new Map<string, string>();
  if (kodeform === 'svart')
    for (const [id, n] of navneplan.navn) {
      utNavn.set(id, n.hoved);
      n.hoved = n.hoved.replace(/(\.[^./]*)?$/u, '.pdf');
    }

  const ut = new Rulleliste();
  const L = ut.lister;
  const uferdigeFør = (uferdig?.uferdige ?? []).map(SKRIVEPLASSTEKST.uferdigFør);
  L.merknader.push(...uferdigeFør);
  const res: Skriveresultat = {
    mappe, skrevet: [], skrevne: [], ikkeRene: [], skrevneStier: [], ikkeSkrevneStier: [], nektet: [], medMangler: [], ikkeRent: [], ikkeLest: [],
    rapport: '', rapportNavn: navneplan.rapport, rapportHoldt: false, urørt: null, kildeLinje: null, rådIRapport: false,
    rådIListene: false, bildeleserAntall: 0, pseudo: null, notater: [], restrisiko: ikkeVurdert(),
  };
  // A dry run writes nothing, not even into a copy folder kept from the last export: its
  // files stay in the plan until the user makes the copies.
  const plan: Plan | undefined = !valg.mappe || prøve
    ? { kilde: rot, mappenavn: navneresultat.navn, endelse, kopimappe, rapport: navneplan.rapport, filer: [] }
    : undefined;
  const brutt = new Set<string>();
  let rørtNoe = false;
  let enkeltBeholdt = 0;
  /** PDF copies with parts the verifier could not read: what stands there is not assessed. */

  const skriv = async (sti: string, tekst: string): Promise<void> => {
    if (plan) plan.filer.push({ sti, tekst });
    else await verden.skrivTekst(`${mappe}/${sti}`, tekst);
    res.skrevneStier.push(sti);
  };

  const skrivBytes = async (sti: string, bytes: Uint8Array): Promise<void> => {
    if (plan) plan.filer.push({ sti, bytes });
    else await verden.skrivBytes(`${mappe}/${sti}`, bytes);
    res.skrevneStier.push(sti);
  };
  // Made outside the branch that calls it, so the text it holds is not held by that branch's scope.
  const somTekst = (sti: string, tekst: string) => () => skriv(sti, tekst);

  // Copies with parts the check could not read: the residual risk does not count what is there.
  const ulesteKopier = new Set<string>();
  const kontroller = async (
    fil: LestDokument, navn: string, bytes: Uint8Array, tillatt: Map<string, number>, kroker: Kontrollkroker = {},
    kjente: ReadonlySet<string> = new Set(),
  ): Promise<Kontrollresultat> => {
    notat(SKRIVETEKST.kontrollerer(fil.relative));
    const tKontroll = nå();
    const vinduskant = () => (kanDeles(liste, fil.id) ? KANT : undefined);
    const r = await kontrollerKopi(bytes, navn, finnerFor(fil.id), { ...kroker, vinduskant, ...(tillatt.size ? { tillatt } : {}) }, kjente);
    tid?.(`skriving: kontrollen av kopien (${grenFor(fil)})`, nå() - tKontroll);
    const renNavn = relRen.get(fil.id)!;
    if (r.ulest.length) ulesteKopier.add(fil.id);
    const ulest = new Set(r.ulest);
    for (const m of r.merknader) (ulest.has(m) ? L.uleste : L.merknader).push(`${renNavn}: ${m}`);
    if (r.rester.length) {
      const etiketter = unike(r.rester.map((x) => etikett(verdiAv.get(x.token)?.type ?? x.token)));
      const steder = unike(r.rester.map((x) => x.sted));
      L.igjen.push(`${renNavn} — ${etiketter.join(', ')} står igjen (${steder.slice(0, 4).join('; ')})`);
      const verdier: Restverdi[] = [];
      const sett = new Set<string>();
      for (const x of r.rester) {
        const v = verdiAv.get(x.token);
        if (!v || sett.has(x.token)) continue;
        sett.add(x.token);
        verdier.push({ verdi: v.verdi, type: etikett(v.type), sted: 'i teksten' });
      }
      res.medMangler.push({ navn: renNavn, grunn: `${etiketter.join(', ')} står igjen`, fileId: fil.id, funn: verdier });
      if (valg.nektRester) throw new Restfeil(`ikke skrevet: ${etiketter.join(', ')} står igjen (${steder.slice(0, 4).join('; ')})`);
    } else if (r.ulest.length) {
      L.igjen.push(`${renNavn} — deler kontrollen ikke kunne lese (${r.ulest.slice(0, 3).join('; ')})`);
      res.medMangler.push({ navn: renNavn, grunn: 'deler kontrollen ikke kunne lese', fileId: fil.id });
      if (valg.nektRester) throw new Restfeil(`ikke skrevet: deler som ikke lot seg lese (${r.ulest.slice(0, 3).join('; ')})`);
    }
    return r;
  };

  // Black copies: every label of the run is covered, and with a legal basis each box names it.
  const svartskriver: Svartskriver = kroker.svartPdf ?? verden.svartPdf;
  let svartjobb: { lapper: string[]; hjemler: Record<string, string> | null } | null = null;
  const svartOppsett = () =>
    (svartjobb ??= (() => {
      const lapper = svartLapper([tokens, lesbare, tekstkart]);
      return { lapper, hjemler: valg.hjemmel ? svartHjemler(lapper, svartTekst) : null };
    })());
  /**
   * Verifies a text or Office copy and writes it. A black copy is verified as the cleaned file it
   * is, printed to PDF with its labels covered, and the PDF is verified again and written instead.
   */
  const lever = async (
    fil: LestDokument, hoved: string, bytes: Uint8Array, tillatt: Map<string, number>, skrivSelv: () => Promise<void>, kk: Kontrollkroker = {},
    kjente?: ReadonlySet<string>,
  ): Promise<void> => {
    if (kodeform !== 'svart') {
      await kontroller(fil, hoved, bytes, tillatt, kk, kjente);
      await skrivSelv();
      return;
    }
    const kildenavn = utNavn.get(fil.id) ?? hoved;
    const første = await kontroller(fil, kildenavn, bytes, tillatt, kk, kjente);
    notat(SVARTTEKST.lagerPdf(fil.relative));
    const { lapper, hjemler } = svartOppsett();
    const pdf = await lagSvartPdf(svartskriver, { bytes, ext: utEndelse(kildenavn), navn: sisteDel(hoved), lapper, hjemler });
    // What the cleaned copy still held is listed once; the PDF is read back when it held nothing.
    if (!første.rester.length && !første.ulest.length) await kontroller(fil, hoved, pdf, new Map(), pdfkontroll);
    await skrivBytes(hoved, pdf);
  };

  /** The text branch: plain text, Markdown, CSV, JSON, RTF, e-mail and the other texts the readers decode. */
  const tekstgren = async (fil: LestDokument): Promise<Grenutfall> => {
    const hoved = navneplan.navn.get(fil.id)!.hoved;
    const ext = fil.ext.toLowerCase();
    const json = ext === 'json';
    const epost = EPOST.has(ext);
    // Markdown is cleaned with the internal tokens, which the front-matter step knows, and
    // shows them readable after it; "full" has its codes, which it knows too.
    const md = MARKDOWN.has(ext) && kodeform !== 'full' ? markdownkart() : null;
    const kart: Tokenkart = json && kodeform === 'kort' && resolver ? resolver.tokens : md ? md.kart : tekstkart;
    // A JSON file is patched in its source as written, so the escapes outside the findings
    // keep their bytes; the findings' places are mapped there from the decoded text.
    const kildeform = json && fil.kildetekst !== undefined ? avkodJsonEscapesMedKart(fil.kildetekst) : undefined;
    const iKilde = kildeform && kildeform.tekst === fil.text ? kildeform.kart : undefined;
    const kilde = iKilde ? fil.kildetekst! : fil.text;
    const sted = (p: number): number => (iKilde ? iKilde[p] : p);

    // Kept places (the review's single occurrences and the user's keep corrections) stay as they were.
    const beholdte: string[] = [];
    const beholdtLapper: string[] = [];
    const beholdSpenn: Tokenspenn[] = [];
    if (harBehold(rettelser, fil.id)) {
      const dok = iKilde || !fil.blocks ? { id: fil.id, ext: fil.ext, text: kilde } : { ...fil, text: kilde };
      for (const s of beholdteSpenn(dok, liste, tokens, rettelser)) {
        if (beholdSpenn.some((x) => s.start < x.end && x.start < s.end)) continue;
        beholdSpenn.push({ start: s.start, end: s.end, token: BEHOLDT_MERKE(beholdte.length) });
        beholdte.push(kilde.slice(s.start, s.end));
        beholdtLapper.push(s.lapp);
      }
    }

    const erstatt = (): { tekst: string; rader: Kodelisterad[] } => {
      const spenn: Tokenspenn[] = [...beholdSpenn];
      for (const f of godtatteFor(fil.id)) {
        const token = kart.get(f.entityKey);
        if (token === undefined || f.start < 0 || f.end > fil.text.length) continue;
        leggTilSpenn(spenn, kart, token, kilde, sted(f.start), sted(f.end));
      }
      spenn.sort((a, b) => a.start - b.start || (a.token.startsWith('[NIVRA-BEHOLDT_') ? -1 : 0) || b.end - a.end);
      const valgt: Tokenspenn[] = [];
      for (const s of spenn) if (!valgt.length || s.start >= valgt[valgt.length - 1].end) valgt.push(s);
      let t = byttUt(kilde, valgt);
      t = byttUtMedBase64(t, liste, kart, fil.id, { brutt });
      if (epost) t = rensVedleggsnavn(t, (navn) => byttMedMønstre(navn, mønstre, true));
      t = byttMedMønstre(t, medBeholdt(md ? md.mønstre : mønstre, beholdte));
      // The user's label corrections, before the kept originals come back, so no original is taken for a label.
      if (omdøper) t = oversettLapper(t, rettelser, fil.id, (n) => beholdtLapper[n]);
      t = t.replace(BEHOLDT_IGJEN, (m, n: string) => beholdte[Number(n)] ?? m);
      if (MARKDOWN.has(ext)) {
        // The front matter must read the labels the user named as text: they are this copy's own replacements.
        const egne = omdøper ? rettelsesmål(rettelser, fil.id) : [];
        const y = rensYaml(t, egne, kilde, kodeform === 'full');
        t = y.tekst;
        // The resolver may run this pass again; the notes are of the last one.
        yamlnotat.length = 0;
        yamlnotat.push(...yamlnotater(relRen.get(fil.id)!, y, kodeform === 'full'));
        if (md) t = t.replace(INTERNT_TOKEN, (m) => (md.tokens.has(m.replace(/(\d)[A-Z]{1,2}\]$/u, '$1]')) ? lesbarToken(m) : m));
      }
      const rader: Kodelisterad[] = [];
      // Each label in the finished text, with the spelling it stands for, gets its full code.
      if (kodeform === 'kort' && resolver && !json) for (const r of kortRader(t)) rader.push(r);
      return { tekst: t, rader };
    };
    const yamlnotat: string[] = [];
    const tRens = nå();
    const { tekst: renset, rader } = resolver ? await resolver.kjør(erstatt) : erstatt();
    tid?.('skriving: tekstkopien renset', nå() - tRens);
    L.merknader.push(...yamlnotat);

    let ferdig = renset;
    if (json) ferdig = siterMerkelapper(renset);
    else if (rader.length) {
      const liste = kodelisteFor(ext, renset, rader, nøkkelId);
      // In a message the list goes into its text parts, where the reader sees it; a message
      // without such a part gets it after the text, as a plain text does.
      ferdig = (epost ? leggKodelisteIEpost(renset, liste) : undefined) ?? `${renset.trimEnd()}\n\n${liste}\n`;
    }
    // A message keeps its own line ends.
    if (epost) ferdig = linjeskiftMed(ferdig, fil.linjeskift ?? linjeskiftFor(kilde));
    if (json && erJson(kilde) && !erJson(ferdig)) return { skrevet: false, grunn: SKRIVETEKST.ugyldigJson, linje: SKRIVETEKST.ugyldigJsonLinje };
    const medMerke = (fil.utf8Merke ? '\ufeff' : '') + ferdig;

    const tillatt = new Map<string, number>();
    for (const v of beholdte) for (const s of finnerFor(fil.id)(v)) tillatt.set(s.token, (tillatt.get(s.token) ?? 0) + 1);
    const rørt = renset !== kilde;
    const bytes = somUtf8(medMerke);
    // A folder written whole at the end gets the very bytes the check read, so the copy's text
    // need not be kept and encoded again to be posted; the check reads the bytes back against
    // the text instead of decoding them into another.
    await lever(fil, hoved, bytes, tillatt, uferdig ? () => skrivBytes(hoved, bytes) : somTekst(hoved, medMerke), { somTekst: medMerke });
    return { skrevet: true, rørt, beholdt: beholdte.length };
  };
  /** The pictures inside an Office file that show a value, a face or an area: painted anew by the back end. */
  const kontorbilder = async (
    fil: LestDokument, hoved: string, kilde: Uint8Array,
  ): Promise<{ bytes: Uint8Array; malt: number; konvolutter: { bilde: Uint8Array; konvolutt: Uint8Array }[] }> => {
    const svart = kodeform === 'svart';
    const m = await sladdMedier(kilde, {
      analyse: (navn) => {
        const a = lesing.medieanalyser?.[`${fil.path}::${navn}`];
        return erBildeanalyse(a) ? a : undefined;
      },
      spenn: (tekst) => finnForekomster(tekst, liste, tekstkart, fil.id, { ocr: true }).map((x) => ({ start: x.start, end: x.end, token: x.token })),
      mal: async (bytes, ordre) => {
        const svar = await verden.sladdBilde(tilBase64(bytes), ordre);
        const malt = fraBase64(svar.data);
        malteFelt.legg(malt, ordre.fyll);
        if (!svar.utsnitt) return malt;
        const utsnitt = svar.utsnitt.map((u) => ({ x: u.x, y: u.y, bredde: u.bredde, høyde: u.hoyde, bilde: fraBase64(u.data) }));
        return { bytes: malt, utsnitt, bredde: svar.bredde, høyde: svar.hoyde };
      },
      utsnitt: utsnittnøkkel,
      ansikterIgjen: async (bytes) => {
        const a = await verden.analyserBilde(tilBase64(bytes));
        return erBildeanalyse(a) ? a.ansikter.length : null;
      },
      ...(svart ? { merke: svartTekst, svart, utenVerdi } : { merke: bildemerke }),
    });
    for (const f of m.feil) L.innebygdeBilder.push(MEDIETEKST.feil(hoved, f.navn, f.feil));
    if (m.felt) L.rutefelt.push(`${relRen.get(fil.id)!} — ${m.felt} felt`);
    if (m.sladdet) L.innebygdeBilder.push(MEDIETEKST.sladdet(hoved, m.sladdet, m.ansikter));
    if (m.settIgjen) L.innebygdeBilder.push(MEDIETEKST.settIgjen(hoved, m.settIgjen));
    if (m.ikkeTegnet) L.innebygdeBilder.push(MEDIETEKST.ikkeTegnet(hoved, m.ikkeTegnet));
    return { bytes: m.bytes, malt: m.sladdet, konvolutter: m.konvolutter };
  };
  /** Word, Excel and PowerPoint (old workbooks converted first): the branch gets the run through its port. */
  const kontorport: Kontorport = {
    hoved: (fil) => navneplan.navn.get(fil.id)!.hoved,
    lesB64: (sti) => verden.lesB64(sti),
    oppdrag: (fil) => ({
      fileId: fil.id, liste, tokens, kart: tekstkart, mønstre, kodeform, resolver, nøkkelId, rettelser: egneRettelser, brutt,
      behold: (valg.behold ?? []).filter((b) => b.fileId === fil.id),
    }),
    bilder: (fil, hoved, kilde) => kontorbilder(fil, hoved, kilde),
    tillatt: (fil, beholdte) => {
      const tillatt = new Map<string, number>();
      for (const v of beholdte) for (const s of finnerFor(fil.id)(v)) tillatt.set(s.token, (tillatt.get(s.token) ?? 0) + 1);
      return tillatt;
    },
    kontrollkroker: (fil) => {
      // Pictures the folder reader could read are read back in the copy as well.
      const medOcr = Object.keys(lesing.medieanalyser ?? {}).some((n) => n.startsWith(`${fil.path}::`));
      return {
        ...(medOcr ? { ocr: lesBildeI('kontor'), forut: (b: Uint8Array) => forut.start(b) } : {}),
        ...(tid ? { tid: kontrolltid('kontor') } : {}),
      };
    },
    lever: (fil, hoved, bytes, tillatt, skrivSelv, kk, kjente) => lever(fil, hoved, bytes, tillatt, skrivSelv, kk, kjente),
    skrivBytes: (sti, bytes) => skrivBytes(sti, bytes),
    lister: L,
    ...(tid ? { tid } : {}),
  };
  // Markdown's token map (internal tokens; in "kort" each spelling with its letter) and its patterns, made once.
  let mdKart: { kart: Tokenkart; mønstre: Mønsterliste; tokens: Set<string> } | null = null;
  const markdownkart = (): { kart: Tokenkart; mønstre: Mønsterliste; tokens: Set<string> } => {
    if (mdKart) return mdKart;
    const kart = kodeform === 'kort' ? forekomstKart(tokens, register) : tokens;
    mdKart = { kart, mønstre: lagMønstre(godtatte, kart), tokens: new Set(tokens.values()) };
    return mdKart;
  };
  /** The spans of a recognised text to cover: every occurrence of a replaced value, and the accepted findings. */
  const bildespenn = (fil: LestDokument, tekst: string, fra = 0): Bildespenn[] => {
    const spenn: Bildespenn[] = finnForekomster(tekst, liste, tekstkart, fil.id).map((x) => ({ start: x.start, end: x.end, token: x.token }));
    for (const f of godtatteFor(fil.id)) {
      if (f.start < fra || f.end > fra + tekst.length) continue;
      const token = tekstkart.get(f.entityKey);
      if (token !== undefined) spenn.push({ start: f.start - fra, end: f.end - fra, token });
    }
    return samleSpenn(spenn);
  };
  /** The copy read back by recognition: what the machine reads in it is searched like any text. */
  // A PDF copy's page pictures are recognised from the moment they are painted, beside the
  // rest of the copy and the files before it; the verifier then takes the answer for the same bytes.
  // The verifier reads a picture's text, never its faces: the back end is spared the face search.
  // The boxes every painted picture got, by its bytes, for the verifier's judgement of what recognition read there.
  const malteFelt = new MalteFelt((b) => [utenUtsnitt(b), rensJpeg(rensPng(b))]);
  const forut = new Forutlesing((b: Uint8Array) => verden.analyserBilde(tilBase64(b), { ansikter: false }), SAMTIDIGE_BILDEANALYSER);
  // The labels the copies print: recognition's doubt about them is not doubt about the source.
  let egne: EgneMerker | undefined;
  const lesBildeI = (gren: string) => async (b: Uint8Array): Promise<Ocrsvar | null> => {
    const t0 = nå();
    const før = forut.tatt;
    const a = await forut.les(b);
    tid?.(`skriving: kontrollen, bilder lest av maskinen (${gren}${forut.tatt > før ? ', startet før' : ''})`, nå() - t0);
    egne ??= egneMerker([...tekstkart.values()]);
    if (!erBildeanalyse(a)) return null;
    const svar = ocrsvar(a, egne);
    // Whether the picture was read is judged without what recognition made of the boxes this
    // run filled: a box without a label holds nothing to read.
    const felt = malteFelt.finn(b);
    if (!felt) return svar;
    const { uklart: _før, ...lest } = svar;
    const uklart = uklarLesning(utenMalteFelt(a, felt), egne);
    return uklart ? { ...lest, uklart } : lest;
  };
  /** The verifier's own steps, on the step clock under the branch they belong to. */
  const kontrolltid = (gren: string) => (steg: string, ms: number) => tid?.(`skriving: kontrollen (${gren}), ${steg}`, ms);
  // Black boxes say which provision they rest on; the token's category picks it.
  const typeAvToken = new Map<string, string>();
  for (const f of godtatte) {
    const t = tekstkart.get(f.entityKey);
    if (t !== undefined && !typeAvToken.has(t)) typeAvToken.set(t, f.type);
  }
  const svartTekst = (token: string): string => (valg.hjemmel ? finnHjemmel(hjemmelFor(valg.hjemmel, typeAvToken.get(token))) : '');
  // A box that covers no value (a signature, the user's cover, a comb field) rests on the standard provision.
  const utenVerdi = valg.hjemmel ? finnHjemmel(hjemmelFor(valg.hjemmel)) : '';
  // The marks in the boxes of pictures and page pictures: a short code in its short form; a
  // full code cut to the shortest length at which the run's codes stay apart, since the whole
  // code does not fit a box (the text layer keeps it whole).
  const bildekort =
    kodeform === 'full' && resolver
      ? koderIEtiketter(godtatte.map((f) => resolver.tokens.get(f.entityKey)).filter((t): t is string => !!t))
      : null;
  // A label-only copy prints nothing in its pictures: a box needs no label to cover, and the
  // labels of a picture could not be turned back.
  const bildemerke = (token: string): string =>
    kodeform === 'lapp' ? '' : bildekort ? bildekort.kort(token) : kodeform === 'kort' ? kortKode(token) : token;
  /** A PDF copy read back: its text layer and attached text as text, its page pictures by recognition. */
  const pdfkontroll: Kontrollkroker = {
    ocr: lesBildeI('pdf'),
    ...(tid ? { tid: kontrolltid('pdf') } : {}),
    pdf: async (d) => {
      const t0 = nå();
      const deler = await pdfdeler(d);
      tid?.('skriving: kontrollen, pdf-ens deler', nå() - t0);
      if (!deler) return null;
      const t1 = nå();
      const r = await lesPdf(d);
      tid?.('skriving: kontrollen, pdf-ens tekstlag lest', nå() - t1);
      return { tekster: [r.warning ? '' : r.text, ...deler.vedlegg], bilder: deler.bilder };
    },
  };
  /** PNG, JPEG and TIFF pictures (page by page): painted anew by the back end, never edited in place. */
  const bildegren = async (fil: LestDokument, analyse: Bildeanalyse, svart: boolean): Promise<Grenutfall> => {
    const navn = navneplan.navn.get(fil.id)!;
    const hoved = navn.hoved;
    if (!analyse.bredde || !analyse.hoyde) return { skrevet: false, grunn: SKRIVETEKST.ikkeLest };
    const rå = await verden.lesB64(fil.path);
    const råbytes = fraBase64(rå);
    const renNavn = relRen.get(fil.id)!;
    // A TIFF of several pages read page by page is painted page by page; one that would not
    // split was read as its first page only, and the report says what the copy lacks.
    const tiffanalyser = ((lesing.tiffsider?.[fil.path] ?? []) as unknown[]).filter(erBildeanalyse);
    const delt = tiffanalyser.length > 1 ? tiffSider(råbytes) : null;
    const sider: { data: string; analyse: Bildeanalyse }[] =
      delt && delt.length === tiffanalyser.length
        ? delt.map((d, i) => ({ data: tilBase64(d), analyse: tiffanalyser[i] }))
        : [{ data: rå, analyse }];
    const antallSider = tiffSideantall(råbytes);
    if (sider.length === 1 && antallSider > 1) L.delvis.push(SKRIVETEKST.tiffIkkeDelt(renNavn, antallSider));
    const starter = sider.length > 1 ? sidestarter(sider.map((s) => s.analyse)) : [0];
    const jpeg = svart || /\.jpe?g$/iu.test(hoved);
    const ferdige: Uint8Array[] = [];
    // The cleaned recognised text of every page, for the code list beside the picture.
    const rensetTekst: string[] = [];
    let felt = 0;
    let ansikter = 0;
    let sett = 0;
    let rørt = false;
    for (const [i, side] of sider.entries()) {
      const a = side.analyse;
      if (!a.bredde || !a.hoyde) throw new Error(SKRIVETEKST.ikkeLest);
      const tekst = sider.length > 1 ? ocrTilTekst(a).text : fil.text;
      const spenn = tekst && starter[i] >= 0 ? samleSpenn(overBindestrek(tekst, bildespenn(fil, tekst, starter[i]))) : [];
      rensetTekst.push(byttUt(tekst, spenn));
      const ordre = bildeordre(a, spenn, {
        format: jpeg ? 'jpeg' : 'png',
        bredde: a.bredde,
        hoyde: a.hoyde,
        merke: svart ? svartTekst : bildemerke,
        ...(svart ? { utenVerdi } : {}),
      });
      if (svart) for (const f of ordre.fyll) f.svart = true;
      const mal = async (o: Bildeordre) => {
        const b = fraBase64((await verden.sladdBilde(side.data, o)).data);
        malteFelt.legg(b, o.fyll);
        return b;
      };
      // The first painting also keeps what it covers; a repainting covers the same places.
      const områder = utsnittnøkkel ? utsnittområder(ordre, a.bredde, a.hoyde) : [];
      const første = await verden.sladdBilde(
        side.data,
        områder.length
          ? { ...ordre, utsnitt: områder.map((o) => ({ x: o.x, y: o.y, bredde: o.bredde, hoyde: o.høyde })), utsnittformat: ordre.format }
          : ordre,
      );
      let bytes = fraBase64(første.data);
      malteFelt.legg(bytes, ordre.fyll);
      // A face the machine still sees after pixelation is painted again with coarser cells.
      let igjen = 0;
      if (ordre.pikseler.length && a.ansikter.length) {
        for (const ruter of [3, 2, 0]) {
          const etter = await verden.analyserBilde(tilBase64(bytes)).catch(() => null);
          igjen = etter && erBildeanalyse(etter) ? etter.ansikter.length : 0;
          if (igjen === 0 || ruter === 0) break;
          bytes = await mal({ ...ordre, pikseler: ordre.pikseler.map((p) => ({ ...p, ruter: Math.min(p.ruter, ruter) })) });
        }
      }
      felt += ordre.fyll.length;
      ansikter += a.ansikter.length;
      sett += igjen;
      rørt ||= ordre.fyll.length > 0 || ordre.pikseler.length > 0;
      if (utsnittnøkkel && første.utsnitt?.length) {
        const biter: Utsnittbit[] = første.utsnitt.map((u) => ({ x: u.x, y: u.y, bredde: u.bredde, høyde: u.hoyde, bilde: fraBase64(u.data) }));
        const konvolutt = await forseglUtsnitt(utsnittnøkkel, { art: 'bilde', bredde: første.bredde, høyde: første.hoyde, lag: [biter] });
        bytes = leggInnUtsnitt(bytes, konvolutt).bytes;
      }
      ferdige.push(bytes);
    }
    const tvungne = sider.reduce((n, s) => n + (s.analyse.tvang?.length ?? 0), 0);
    if (tvungne) L.rutefelt.push(`${renNavn} — ${tvungne} felt`);
    const flere = sider.length > 1 ? `${sider.length} sider, ` : '';
    // Faces the user chose to leave are counted from the reading before the choice took them out.
    const avslått = valg.pikselerAnsikter === false ? ansikterI(inn, fil.path) : 0;
    const idDokument = medIdDokument.has(fil.id);
    L.bilder.push(
      `${renNavn} — ${flere}${felt} felt, ${ansikter + avslått} ansikt(er)${avslått ? SKRIVETEKST.ikkePikselert : ''}` +
        `${sett ? ` — ADVARSEL: ${sett} ansikt(er) lar seg fortsatt kjenne igjen` : ''}${idDokument ? SKRIVETEKST.idDokument : ''}`,
    );
    if (svart) {
      const pdf = await bilderSomPdf(ferdige, sisteDel(hoved));
      await kontroller(fil, hoved, pdf, new Map(), pdfkontroll);
      await skrivBytes(hoved, pdf);
      return { skrevet: true, rørt, beholdt: 0 };
    }
    await kontroller(fil, hoved, ferdige[0], new Map(), { ocr: lesBildeI('bilde') });
    await skrivBytes(hoved, ferdige[0]);
    // A "kort" picture shows short labels: the code list beside it says which full code each stands for.
    const rader = kodeform === 'kort' && resolver ? kortRader(rensetTekst.join('\n')) : [];
    if (rader.length) {
      const sti = `${hoved.replace(/\.[^./]*$/u, '')}-kodeliste.txt`;
      const liste = `${skrivKodeliste(rader, 'tekst', ';', '\n', kodelisteForklaring(nøkkelId))}\n`;
      await kontroller(fil, sti, new TextEncoder().encode(liste), new Map());
      await skriv(sti, liste);
    }
    // A later page that fails leaves the pages before it written; the report names what is missing.
    for (let k = 1; k < ferdige.length; k++) {
      const sti = navn.flereSider?.[k - 1] ?? `${hoved.replace(/\.png$/iu, '')} side ${k + 1}.png`;
      try {
        await kontroller(fil, sti, ferdige[k], new Map(), { ocr: lesBildeI('bilde') });
        await skrivBytes(sti, ferdige[k]);
      } catch (e) {
        L.delvis.push(SKRIVETEKST.tiffSideFeilet(renNavn, k + 1, ferdige.length, e instanceof Error ? e.message : String(e)));
        break;
      }
    }
    return { skrevet: true, rørt, beholdt: 0 };
  };
  /** The code-list rows of a "kort" text: each short label in it, with the spelling it stands for, and its full code. */
  const kortRader = (t: string): Kodelisterad[] => {
    if (!resolver) return [];
    const funnet: Array<[number, Kodelisterad]> = [];
    const sett = new Set<string>();
    for (const m of t.matchAll(new RegExp(merkelappMønster, 'gu'))) {
      const kort = m[0];
      if (sett.has(kort)) continue;
      sett.add(kort);
      const lapp = kort.replace(/([0-9])[a-z]{1,2}\]$/u, '$1]');
      const stavemåter = register.kart.get(lapp);
      const ek = lesbarTilNøkkel.get(lapp);
      const full = ek !== undefined ? resolver.tokens.get(ek) : undefined;
      if (!stavemåter || full === undefined) continue;
      const i = stavemåter.findIndex((_, j) => medBokstavsuffiks(lapp, j) === kort);
      if (i >= 0) funnet.push([m.index, [kort, resolver.tokens.forekomst(full, stavemåter[i])]]);
    }
    return funnet.sort((a, b) => a[0] - b[0]).map(([, r]) => r);
  };
  /** A PDF's copy made, not yet verified: the copy and the originals its pages keep, or why there is none. */
  type Pdfutkast = { k: Awaited<ReturnType<typeof lagPdfkopi>>; pdfBeholdt: string[]; varsler: string[] } | { grunn: string };
  const lagPdf = async (fil: LestDokument, svart: boolean): Promise<Pdfutkast> => {
    const analyser = (lesing.skannede?.[fil.path] ?? []) as unknown[];
    if (!fil.text.trim() && !analyser.some(erBildeanalyse)) return { grunn: fil.warning ?? SKRIVETEKST.ikkeLest };
    const port: Pdfport = {
      antallSider: async () => {
        const n = await verden.pdfSider(fil.path);
        siderForut.set(fil.id, n);
        return n;
      },
      side: async (i) => {
        const t0 = nå();
        // The back end keeps the picture for its painter: it never travels to the page and back.
        const s = await verden.pdfSide(fil.path, i, PDFSKALA, { behold: true });
        tid?.('skriving: pdf-kopien, siden tegnet', nå() - t0);
        return s;
      },
      sladd: async (bilde, ordre) => {
        const t0 = nå();
        const svar = await verden.sladdBilde(bilde, ordre);
        tid?.('skriving: pdf-kopien, siden malt', nå() - t0);
        const bytes = fraBase64(svar.data);
        malteFelt.legg(bytes, ordre.fyll);
        // The copy carries these bytes as its page picture, and the verifier reads that picture.
        forut.start(bytes);
        if (!svar.utsnitt) return bytes;
        const utsnitt = svar.utsnitt.map((u) => ({ x: u.x, y: u.y, bredde: u.bredde, høyde: u.hoyde, bilde: fraBase64(u.data) }));
        return { bytes, utsnitt, bredde: svar.bredde, høyde: svar.hoyde };
      },
    };
    // The labels of the pages go through the file's corrections in the order the document
    // reads its places; a place the user keeps is not covered, and the verifier allows
    // exactly those originals. In code copies the kept places are found by their labels.
    const funnetPå = (kart: Tokenkart) => (tekst: string, ocr?: boolean): Bildespenn[] =>
      finnForekomster(tekst, liste, kart, fil.id, ocr ? { ocr: true } : {}).map((x) => ({ start: x.start, end: x.end, token: x.token }));
    const pdfBeholdt: string[] = [];
    const lappeform = kodeform === 'lapp';
    const rettet = byttLapper(funnetPå(tekstkart), rettelser, fil.id, lappeform ? undefined : funnetPå(tokens), () => BEHOLD);
    let merket: { tekster: { lag: string; ocr?: string }[]; sider: Sidemerking<Bildespenn>[] } | null = null;
    if (lappOversetter(rettelser, fil.id) && (lappeform || harBehold(rettelser, fil.id))) {
      // The pages' texts first, at a scale that draws next to nothing: the characters are in points.
      const tekster: { lag: string; ocr?: string }[] = [];
      const n = await port.antallSider();
      for (let i = 0; i < n; i++) {
        const lag = sidetekst((await verden.pdfSide(fil.path, i, 0.05)).tegn).tekst;
        const a = analyser[i];
        tekster.push(erBildeanalyse(a) ? { lag: lag.trim() ? lag : '', ocr: ocrTilTekst(a).text } : { lag });
      }
      const sider = merkSidelag(
        fil,
        tekster,
        { side: funnetPå(lappeform ? tekstkart : tokens), dokument: lappfinnerFor(fil, liste, lappeform ? tekstkart : tokens) },
        lappeform ? rettelser : rettelser.filter((r) => r.behold),
      );
      merket = { tekster, sider };
    }
    const sidespenn = (tekst: string, side: number, ocr: boolean, igjen = false): Bildespenn[] => {
      const m = merket?.sider[side];
      const t = merket?.tekster[side];
      if (!m || !t || (ocr ? t.ocr !== tekst : t.lag !== tekst)) {
        return rettet(tekst, ocr).filter((x) => {
          if (x.token !== BEHOLD) return true;
          if (!igjen) pdfBeholdt.push(tekst.slice(x.start, x.end));
          return false;
        });
      }
      const beholdt = m.beholdt.filter((b) => b.ocr === ocr);
      for (const b of beholdt) pdfBeholdt.push(tekst.slice(b.start, b.end));
      if (lappeform) return ocr ? m.ocr : m.lag;
      // Codes: every place but the kept ones.
      return funnetPå(tekstkart)(tekst, ocr).filter((x) => !beholdt.some((b) => x.start < b.end && b.start < x.end));
    };
    // A pseudonymised copy keeps the source's pages, text layer and properties, sealed in itself.
    const kildebytes = fraBase64(await verden.lesB64(fil.path));
    const utsnitt = utsnittnøkkel ? { nøkkel: utsnittnøkkel, nøkkelId, egenskaper: { ...(await pdfEgenskaper(kildebytes)) } } : undefined;
    // Form values stand in the page pictures but not in the pages' text: their fields are covered by their own lines.
    const skjema = await skjemalinjer(kildebytes);
    // What the copy's pages cannot carry over: attachments, scripts, XFA forms, fields that lose their values.
    const varsler = await lesPdfInnhold(kildebytes);
    const tPdf = nå();
    const k = await lagPdfkopi(port, {
      ...(utsnitt ? { utsnitt } : {}),
      ...(skjema.some((l) => l.length) ? { skjema } : {}),
      spenn: sidespenn,
      analyse: (i) => {
        const a = analyser[i];
        return erBildeanalyse(a) ? a : undefined;
      },
      merke: bildemerke,
      svart,
      svartTekst,
      utenVerdi,
      kildenavn: byttMedMønstre(fil.name, mønstre, true),
      art: kodeform === 'full' ? 'pseudonymer' : 'merkelapper',
      // A "kort" copy carries its code list on pages of its own, as other copies carry it in their text.
      ...(kodeform === 'kort' && resolver
        ? {
            kodeliste: (t: string) => {
              const rader = kortRader(t);
              return rader.length
                ? { tittel: KODELISTE_TITTEL, forklaring: kodelisteForklaring(nøkkelId), kolonner: KODELISTE_KOLONNER, rader }
                : null;
            },
          }
        : {}),
    });
    tid?.('skriving: pdf-kopien laget', nå() - tPdf);
    return { k, pdfBeholdt, varsler };
  };
  // A PDF's copy depends on nothing the files before it change, so the next ones are made
  // while this one is verified: their pages are drawn, painted and recognised meanwhile. Not
  // where a label is given per spelling as it is met: there the order of the files counts.
  const framover = !tekstkart.forekomst && !tokens.forekomst;
  const pdfForut = new Map<string, Promise<Pdfutkast>>();
  /** The pages of the copies under way, once their files say. */
  const siderForut = new Map<string, number>();
  const lagPdfForut = (fra: number): void => {
    if (!framover) return;
    let ventende = 0;
    // A copy under way counts a page until its file says how many it has.
    let sider = 0;
    for (const id of pdfForut.keys()) sider += siderForut.get(id) ?? 1;
    for (let j = fra; j < valgte.length && ventende < PDF_FORUT.filer; j++) {
      const f = valgte[j];
      if (grenFor(f) !== 'pdf' || !gyldigSti(navneplan.navn.get(f.id)!.hoved)) continue;
      ventende++;
      if (pdfForut.has(f.id)) continue;
      if (sider >= PDF_FORUT.sider) break;
      sider++;
      const p = lagPdf(f, kodeform === 'svart');
      // Its failure is the file's own, met when its turn comes.
      p.catch(() => undefined);
      pdfForut.set(f.id, p);
    }
  };
  /** PDFs: page pictures drawn by the back end, painted over, with the cleaned text as an invisible layer. */
  const pdfgren = async (fil: LestDokument, svart: boolean): Promise<Grenutfall> => {
    const navn = navneplan.navn.get(fil.id)!;
    const forutLaget = pdfForut.get(fil.id);
    pdfForut.delete(fil.id);
    siderForut.delete(fil.id);
    const utkast = await (forutLaget ?? lagPdf(fil, svart));
    if ('grunn' in utkast) return { skrevet: false, grunn: utkast.grunn };
    const { k, pdfBeholdt, varsler } = utkast;
    for (const v of varsler) L.delvis.push(`${navn.hoved} — ${v}`);
    const tillatt = new Map<string, number>();
    for (const v of pdfBeholdt) for (const x of finnerFor(fil.id)(v)) tillatt.set(x.token, (tillatt.get(x.token) ?? 0) + 1);
    await kontroller(fil, navn.hoved, k.bytes, tillatt, pdfkontroll);
    await skrivBytes(navn.hoved, k.bytes);
    if (!svart && navn.side) {
      try {
        const liste = k.koderader?.length ? `\n\n${skrivKodeliste(k.koderader, 'tekst', ';', '\n', kodelisteForklaring(nøkkelId))}` : '';
        await skriv(navn.side, `${k.tekst.trimEnd()}${liste}\n`);
      } catch (e) {
        L.merknader.push(`${navn.hoved} — teksten ved siden av («-renset.txt») kunne ikke skrives: ${e instanceof Error ? e.message : String(e)}`);
      }
    }
    return { skrevet: true, rørt: k.byttet > 0 || k.ansikter > 0, beholdt: pdfBeholdt.length };
  };
  const lesbarTilNøkkel = new Map<string, string>();
  for (const [k, t] of lesbare) if (!lesbarTilNøkkel.has(t)) lesbarTilNøkkel.set(t, k);

  // The files, one after another.
  tid?.('skriving: før filene', nå() - tStart);
  for (const [k, linje] of Object.entries(lesing.lesefeil ?? {})) L.ikkeLest.push(`${k} — ${linje}`);
  for (let i = 0; i < valgte.length; i++) {
    const fil = valgte[i];
    const tFil = nå();
    const renNavn = relRen.get(fil.id)!;
    kroker.fil?.(i, valgte.length);
    lagPdfForut(i + 1);
    notat(SKRIVETEKST.skriver(fil.relative));
    const merke = ut.merke();
    const antallMangler = res.medMangler.length;
    try {
      if (fil.notat) {
        // The note's values are replaced; the names it quotes are names, cleaned as names are.
        const linje = `${renNavn} — ${byttUtMedBase64(fil.notat, liste, tekstkart, fil.id).replace(/«([^«»]*)»/gu, (_m, n: string) => `«${byttMedMønstre(n, mønstre, true)}»`)}`;
        L.merknader.push(linje);
        if (fil.notat.includes('tatt ut')) L.tattUt.push(linje);
      }
      const gren = grenFor(fil);
      const analyse = gren === 'bilde' ? lesing.bildeanalyser?.[fil.path] : undefined;
      let utfall: Grenutfall;
      if (!gyldigSti(navneplan.navn.get(fil.id)!.hoved)) utfall = { skrevet: false, grunn: SKRIVETEKST.ugyldigNavn };
      // A picture that was analysed has a copy even without text: its faces are pixelated.
      else if (gren === 'bilde' && erBildeanalyse(analyse)) utfall = await bildegren(fil, analyse, kodeform === 'svart');
      else if (gren === 'pdf') utfall = await pdfgren(fil, kodeform === 'svart');
      // An Office package is rewritten from its bytes whatever its text said; other files with
      // only a warning have nothing to write.
      else if (gren === 'kontor') utfall = await kontorgren(kontorport, fil);
      else if (gren === 'xls') utfall = await xlsgren(kontorport, fil);
      else if (fil.warning && !fil.text) utfall = { skrevet: false, grunn: fil.warning };
      else if (gren !== 'tekst') utfall = { skrevet: false, grunn: SKRIVETEKST.ikkeEnnå };
      else utfall = await tekstgren(fil);
      if (!utfall.skrevet) {
        ut.rullTilbake(merke);
        res.medMangler.length = antallMangler;
        const grunn = rensLinje(utfall.grunn);
        L.hoppetOver.push(`${renNavn} — ${utfall.linje ? rensLinje(utfall.linje) : grunn}`);
        res.nektet.push({ navn: renNavn, grunn, fileId: fil.id });
        continue;
      }
      res.skrevet.push({ fileId: fil.id, navn: navneplan.navn.get(fil.id)!.hoved });
      res.skrevne.push(fil.id);
      if (utfall.rørt) rørtNoe = true;
      enkeltBeholdt += utfall.beholdt;
      if (renNavn !== fil.relative) L.rensedeNavn.push(renNavn);
      tid?.(`skriving: hele filen (${grenFor(fil)})`, nå() - tFil);
    } catch (e) {
      if (e instanceof Restfeil) {
        // Refused by the verifier: nothing of the copy is written, and its notes go back.
        ut.rullTilbake(merke);
        res.medMangler.length = antallMangler;
        const linje = `${renNavn} — ${e.message}`;
        L.ikkeRene.push(linje);
        res.ikkeRene.push(linje);
        res.nektet.push({ navn: renNavn, grunn: e.message, fileId: fil.id });
        continue;
      }
      // Only the notes go back: the remnant lines of a verified copy whose write failed stay listed.
      ut.rullTilbake(merke, ['igjen']);
      const tekst = rensLinje(e instanceof Error ? e.message : String(e));
      console.error(`Nivra: kopien av ${renNavn} ble ikke skrevet:`, tekst);
      L.ikkeSkrevet.push(`${renNavn} — ${tekst}`);
      res.nektet.push({ navn: renNavn, grunn: tekst, fileId: fil.id });
    }
  }
  const skrevneSett = new Set(res.skrevne);
  for (const f of lesing.filer) {
    if (skrevneSett.has(f.id)) continue;
    const n = navneplan.navn.get(f.id)!;
    for (const sti of [n.hoved, ...(n.side ? [n.side] : []), ...(n.flereSider ?? [])]) if (!res.skrevneStier.includes(sti)) res.ikkeSkrevneStier.push(sti);
  }

  // The report.
  const tRapport = nå();
  notat(SKRIVETEKST.rapporten);
  function rensLinje(t: string): string {
    const skjult = hjemmeStier(t, [mappe, lesing.kilde, foreldermappe(lesing.kilde)].filter(Boolean));
    return byttMedMønstre(byttUtMedBase64(skjult, liste, tekstkart), mønstre);
  }
  if (!enkelt) {
    const ukjente = await verden.listUkjente(lesing.kilde).catch(() => [] as string[]);
    for (const u of ukjente ?? []) L.ikkeSett.push(rensSti(u, mønstre));
  }
  let etter: { antall: number; endret: number; borte: number } | undefined;
  try {
    const liste2 = await verden.listDokumenter(lesing.kilde);
    const nå = new Map(liste2.map((f) => [f.path, f.size]));
    etter = { antall: størrelser.size, endret: 0, borte: 0 };
    for (const [sti, s] of størrelser) {
      if (!nå.has(sti)) etter.borte++;
      else if (nå.get(sti) !== s) etter.endret++;
    }
  } catch {
    etter = undefined;
  }
  const etterkontroll = etterkontrollLinje(etter);
  res.kildeLinje = etterkontroll.startsWith('Originalmappen er uendret') ? null : etterkontroll;

  const talte = gjenværende(funn, res.skrevne, lesing.stier ?? []);
  const telling = tellFunn(talte, liste.byttesLikevel, brutt);
  const skrevet = res.skrevne.length;
  const mangler = L.ikkeLest.length + L.hoppetOver.length + L.ikkeSkrevet.length + L.ikkeSett.length + L.ikkeRene.length;
  const navnMedVerdi = navneresultat.grunn === 'verdi' || L.rensedeNavn.length > 0;
  if (skrevet > 0 && !talte.some((f) => f.accepted && skrevneSett.has(f.fileId)) && !navnMedVerdi && !rørtNoe) {
    const beholdt = talte.filter((f) => !(f.accepted && f.type === 'person')).length;
    res.urørt = funnoppsummering(beholdt, [], L.ikkeSett.length);
  }
  // A named recipient: what was handed to them before weighs in, and this run is added after.
  const mottaker = (lesing.mottaker ?? '').trim();
  let mottakerbok: { bok: Mottakerbok; kart: Map<string, string> } | null = null;
  let historikk: Mottakerhistorikk = TOM_HISTORIKK;
  const mottakerlinjer: string[] = [];
  const logg = verden.mottakerlogg;
  if (mottaker && logg.harLogg(mottaker)) {
    try {
      const bok = await logg.les(mottaker).catch(() => logg.ny(mottaker));
      const pf = talte;
      const kart = await logg.avtrykk(pf);
      mottakerbok = { bok, kart };
      historikk = logg.historikk(bok, kart);
      const kjent = logg.tidligere(pf, bok, kart);
      mottakerlinjer.push(`Rør: ${mottaker}`);
      mottakerlinjer.push(
        kjent.kjente > 0
          ? `${kjent.kjente} identitet(er) var kjent fra tidligere utleveringer til «${mottaker}»${kjent.gangerMaks > 1 ? ` (én i ${kjent.gangerMaks} runder)` : ''}. Quasi i ${kjent.filer} fil(er) ble tatt hardere.`
          : `Første utlevering til «${mottaker}». Neste runde med samme navn tar mer om de samme personene kommer igjen.`,
      );
    } catch (e) {
      console.error('Nivra: mottakerloggen kunne ikke leses:', e);
    }
  }
  let risiko: Restrisiko = ikkeVurdert();
  try {
    risiko = beholdteDirekte(restrisiko(identifikatorer(talte), historikk), talte, typer);
  } catch (e) {
    console.error('Nivra: restrisikoen kunne ikke vurderes:', e);
  }
  risiko = medUlesteKopier(risiko, [...ulesteKopier].filter((id) => skrevneSett.has(id)).length);
  if (skrevet === 0) risiko = somIkkeVurdert(risiko);
  res.restrisiko = risiko;
  if (resolver && nøkkelId) res.pseudo = { id: nøkkelId, koder: resolver.koder.size, tekster: resolver.tekster };
  L.omdøpt.push(...omdøpte(navneplan, skrevneSett));
  if (navneresultat.renset) L.rensedeNavn.unshift(`${kopimappe} (kopimappen selv)`);
  const bildenumre = [...(typer.has('fnr') || typer.has('dnr') ? ['fødselsnummer'] : []), ...(typer.has('kontonr') ? ['kontonummer'] : [])];
  const forelder = foreldermappe(lesing.kilde);
  const grunnlag: Rapportgrunnlag = {
    kildelinje: kildelinje(navneresultat),
    mappe: kopimappe,
    mappekjøring: !enkelt,
    skrevet,
    mangler,
    byttet: telling.byttet,
    metodelinjer: metodelinjer(typer),
    urørt: res.urørt ?? undefined,
    merking: kodeform,
    lappEksempel: kodeform === 'lapp' ? lappEksempel(godtatte, lesbare) : undefined,
    nøkkel: res.pseudo ? { id: res.pseudo.id, personer: res.pseudo.koder, skrivemåter: res.pseudo.tekster } : undefined,
    hjemmel: kodeform === 'svart' && !!valg.hjemmel,
    enkeltBeholdt,
    godtatteTyper: telling.godtatteTyper,
    risiko,
    perType: telling.perType,
    beholdtPerType: telling.beholdtPerType,
    byttetLikevelPerType: telling.byttetLikevelPerType,
    kontrolltekst: kontrolltekst({ skrevet, harVerdier: godtatte.length > 0, bildenumre, harBeholdt: telling.beholdtPerType.length > 0 }),
    lister: L,
    etterkontroll,
    mottakerlinjer,
    ...(inn.ocrSprak?.size ? { ocrSprak: [...inn.ocrSprak] } : {}),
    ...(bildekort ? { bildekodelengde: bildekort.lengde } : {}),
  };
  const rapportrens = (finnerNoe: (t: string) => boolean) => ({
    rens: rensLinje,
    finnerNoe,
    forelder: forelder.length > 3 ? forelder : lesing.kilde,
  });
  const finnerIRapport = (t: string) => finnForekomster(t, liste, kontrollkart, 'rapport', { linjekant: true }).length > 0;
  let rapport = lagRapport(grunnlag, rapportrens(finnerIRapport));
  // The full report is read back like a copy; what the verifier still finds holds it back.
  if (!rapport.holdt) {
    const kontroll = await kontrollerKopi(new TextEncoder().encode(rapport.tekst), navneplan.rapport, finnerFor('rapport'));
    if (kontroll.rester.length) rapport = lagRapport(grunnlag, rapportrens(() => true));
  }
  await skriv(navneplan.rapport, rapport.tekst);
  if (kodeform === 'svart' && valg.hjemmel && skrevet > 0) {
    const perType = new Map<string, number>();
    for (const f of talte) if (f.accepted && f.fileId !== STIDOKUMENT) perType.set(f.type, (perType.get(f.type) ?? 0) + 1);
    await skriv(HJEMMELFIL, hjemmelfilTekst(valg.hjemmel, perType));
  }

  if (mottakerbok && !prøve) {
    try {
      await logg.skriv(logg.oppdater(mottakerbok.bok, talte, mottakerbok.kart));
    } catch (e) {
      console.error('Nivra: mottakerloggen kunne ikke skrives:', e);
    }
  }

  res.rapport = rapport.tekst;
  res.rapportHoldt = rapport.holdt;
  if (rapport.holdt) res.advarslerHoldt = unike([...L.delvis, ...L.uleste, ...L.tattUt]).map(rensLinje);
  res.ikkeRent = [...L.igjen];
  res.ikkeLest = [...L.ikkeLest, ...L.hoppetOver, ...L.ikkeSkrevet, ...L.ikkeSett].map(rensLinje);
  res.notater = unike([...L.merknader, ...L.delvis, ...L.innebygdeBilder]).map(rensLinje);
  res.bildeleserAntall = lesing.bildeleserFeil?.size ?? 0;
  if (uferdigeFør.length) res.uferdigeFør = uferdigeFør;
  tid?.('skriving: rapporten og etterkontrollen', nå() - tRapport);
  if (uferdig && plan) {
    for (const f of (await kroker.førSkriving?.(res)) ?? []) {
      plan.filer.push(f);
      res.skrevneStier.push(f.sti);
    }
    const tPlan = nå();
    res.mappe = await skrivPlan(verden, plan, undefined, uferdig);
    tid?.(`skriving: kopimappen skrevet (${plan.filer.length} filer)`, nå() - tPlan);
    holdt.uferdig = null;
    res.rapport = medEkteMappenavn(res.rapport, plan, sisteDel(res.mappe));
  } else if (plan) res.plan = plan;
  return res;
}
