// The folder reader: a whole selection, one file at a time, into the scan the review desk
// shows and the copy writer works from. A file that fails becomes a row that says why;
// only an empty selection or an abort ends the scan.
import { kall } from '../boot/bro';
import { iValgteTyper, type Funn, type Typesett } from '../detect';
import { leggPåEgneMerkinger, EGNE_TEKST as EGNE, type Egenmerking } from '../detect';
import { fjernLesningsdubletter, stifunn } from '../detect';
import { finnFunnIPool, samtidigeTekster } from '../detect';
import { lastSkjulesAlltid } from '../projects/skjulesalltid';
import { finnFunnRent } from '../detect';
import { erMaskinlest } from '../detect';
import { lastLærteNavn } from '../detect';
import { LÆRTE_NAVN_NØKKEL, lokalNøkkel, avtrykkPerEntitet, lesMottakerlogg, mappeslug, merkTidligere, tidligereUtlevert, type Mottakerbok } from '../projects';
import { flettFunn } from '../detect';
import { finnPrivateSetningerMedModell, finnPrivateSetninger, finnStifunn, flettStifunn, harOrdleser, merkEgenVirksomhet, radKontekst } from '../detect';
import { BILDETYPER, erBildeanalyse } from '../documents';
import { listDokumenter, listUkjente, lesFil, utenGrunn } from './filtilgang';
import { bildemerknad, lesefeiltekst } from '../documents';
import { lesDokument } from '../documents';
import { lestDokument, type LestDokument, type ListedFile, type Leseresultat } from '../documents';
import { klippTilJsonStreng } from '../documents';
import { BILDE_UTEN_TEKSTGJENKJENNING, SKANNET_PDF_UTEN_TEKST, SKANNET_UTEN_TEKSTGJENKJENNING } from '../documents';
import type { Bildeforsøk, Filrad, Filsteg, Mappelesing } from '../documents';
import { lesKontormedier } from './medieleser';
import { filtypeFor } from '../documents';
import { BILDELESERTEKST, lesBildefil, lesSkannIPdf, lesSkannetPdf, utenBildeanalyse, type Bildelesing } from './bildeleser';

export const MAPPETEKST = {
  ingenDokumenter: 'Fant ingen dokumenter vi kan lese.',
  avbrutt: 'Skanningen ble avbrutt.',
  faseLeser: 'Leser filene',
  faseHele: 'Ser over hele mappen',
} as const;

/**
 * The largest file the reader takes on. A text file of 50 MB is cleaned in about two minutes
 * with the page at some 1.8 GB, and its copies are held in memory a few times over, so a much
 * larger file would run for long and swell the page past what a desktop has; it is listed
 * with the reason at once instead, and the rest of the folder goes on.
 */
export const STØRSTE_FIL = { tekst: 64 * 1024 * 1024, annet: 128 * 1024 * 1024 } as const;
/** From this size a file is read and detected with no other file under way beside it. */
const STOR_FIL = 1024 * 1024;
/** How many of the next files, and how many of their bytes, are asked for ahead of their turn. */
const FORUT = 8;
const FORUT_BYTE = 8 * 1024 * 1024;
const PAKKER_OG_PDF = /^(?:do[ct][xm]|xl[st][xm]|xls|p(?:pt|ps|ot)[xm]|pdf|png|jpe?g|tiff?|msg)$/u;

export const LESEGRENSETEKST = {
  forStor: (mb: number, grense: number) =>
    `Filen er for stor til å renses her (${mb} MB; grensen er ${grense} MB). Den er ikke lest; del den opp, eller rens den for seg.`,
  ugyldigNavn: 'Navnet på filen er ikke gyldig UTF-8, så Nivra kan ikke åpne den. Gi filen et nytt navn, og prøv igjen.',
} as const;

/** The reason a file is not read at all, before a byte of it is read; null when it may be read. */
export function avvistFør(fil: Pick<ListedFile, 'ext' | 'size' | 'path'>): string | null {
  // The listing replaces bytes that are not UTF-8; such a path names no file that can be opened.
  if (fil.path.includes('\uFFFD')) return LESEGRENSETEKST.ugyldigNavn;
  const grense = PAKKER_OG_PDF.test(fil.ext) ? STØRSTE_FIL.annet : STØRSTE_FIL.tekst;
  if (fil.size > grense) return LESEGRENSETEKST.forStor(Math.ceil(fil.size / 1048576), grense / 1048576);
  return null;
}

// The reading's types are the readers' (the copy writer takes a reading without the scan).
export type { Filrad, Filsteg, Mappelesing };

export interface Utvalg {
  sti: string;
  som: 'mappe' | 'dokument';
  filer?: ListedFile[];
}

/** What a scan buffer gives back for an unchanged file. */
export interface Bufferoppføring {
  fil: Omit<LestDokument, 'id' | 'path' | 'name' | 'ext' | 'relative'>;
  funn: Funn[];
  rad: { steg: Filsteg; grunn?: string; merknad?: string };
  /** The picture's analysis, or a scanned PDF's page analyses: the copies are painted from them. */
  bilder?: unknown[];
  /** The analyses of the pictures inside an Office file, by media name. */
  medier?: Record<string, unknown>;
}

export interface Mappebuffer {
  hent(fil: ListedFile, bytes: Uint8Array): Promise<unknown>;
  lagre(fil: ListedFile, bytes: Uint8Array, verdi: Bufferoppføring): Promise<void>;
}

export interface Leseval {
  typer: Typesett;
  buffer?: Mappebuffer;
  mottaker?: string;
  /** The project source the always-hide entries are limited to. */
  prosjektkilde?: string;
  /** Files not to read, by relative path, with the reason each is listed with. */
  hoppOver?: ReadonlyMap<string, string>;
}

export interface Lesehendelser {
  fase?(tekst: string): void;
  fil?(indeks: number, antall: number, rad: Filrad): void;
  filLeses?(indeks: number): void;
  filFerdig?(indeks: number, dokument: LestDokument, funn: Funn[], ekstra: Record<string, unknown>, fraBuffer: boolean): void;
  /** Something the user must know about the whole scan (for example a list that would not open). */
  varsel?(tekst: string): void;
  /** The time of one step of the reading (a run's step clock); never given a file's name or contents. */
  tid?(steg: string, ms: number): void;
}

/** A sentence reader in place of the standard one (it may add remark findings); nothing sets one now. */
export type Setningsleser = (dok: LestDokument, funn: Funn[], medModell: boolean) => Promise<{ funn: Funn[]; lest: number; privat: number }>;
let setningsleser: Setningsleser | null = null;
export function settSetningsleser(f: Setningsleser | null): void {
  setningsleser = f;
}

/** The engine's sentence reader, scored with the back end's sentence model when it has one. */
export const standardSetningsleser: Setningsleser = async (dok, funn, medModell) => {
  const ktx = radKontekst(dok.ext, dok.rader);
  if (!medModell) return finnPrivateSetninger(funn, dok.text, dok.id, ktx);
  return finnPrivateSetningerMedModell(funn, dok.text, dok.id, ktx, (setninger) => kall('setning_poeng', { setninger }));
};

const MEDIEMERKNAD = 'bildene i filen er ikke lest';

function avbruddsfeil(signal?: AbortSignal): Error {
  const r = signal?.reason;
  if (r instanceof Error) return r;
  if (typeof r === 'string' && r) return new Error(r);
  const e = new Error(MAPPETEKST.avbrutt);
  e.name = 'AbortError';
  return e;
}

function sjekkAvbrudd(signal?: AbortSignal): void {
  if (signal?.aborted) throw avbruddsfeil(signal);
}

function erBufferoppføring(v: unknown): v is Bufferoppføring {
  const o = v as Bufferoppføring | null;
  return !!o && typeof o === 'object' && !!o.fil && typeof o.fil.text === 'string' && Array.isArray(o.funn) && !!o.rad;
}

/** The branches for pictures that this machine cannot read: the file is skipped, never guessed at. */
function utenBildeleser(fil: ListedFile, r: Leseresultat): Leseresultat {
  if (BILDETYPER.has(fil.ext)) return { text: '', warning: BILDE_UTEN_TEKSTGJENKJENNING };
  if (fil.ext === 'pdf' && r.warning && r.text.trim().length < 200) return { text: '', warning: SKANNET_UTEN_TEKSTGJENKJENNING };
  return r;
}

/** What reading the pictures of one file adds to the folder's reading. */
type Bildedel = Pick<Mappelesing, 'bildeanalyser' | 'skannede' | 'tiffsider' | 'medieanalyser' | 'medieFeil' | 'bildeleserFeil'>;

const tomBildedel = (): Bildedel => ({ bildeanalyser: {}, skannede: {}, tiffsider: {}, medieanalyser: {}, medieFeil: {}, bildeleserFeil: new Set() });

/** A file's picture readings into the folder's, in the order they were made. */
function leggTilBildedel(res: Mappelesing, d: Bildedel): void {
  Object.assign(res.bildeanalyser, d.bildeanalyser);
  Object.assign(res.skannede, d.skannede);
  Object.assign(res.tiffsider, d.tiffsider);
  Object.assign(res.medieanalyser, d.medieanalyser);
  Object.assign(res.medieFeil, d.medieFeil);
  for (const f of d.bildeleserFeil) res.bildeleserFeil.add(f);
}

/** A picture file or a scanned PDF read by recognition; other files as their reader gave them. */
async function medBilder(
  fil: ListedFile, bytes: Uint8Array, r: Leseresultat, tilstand: Bildeforsøk, res: Bildedel,
): Promise<{ r: Leseresultat; feilet: boolean; skrivemåter?: Map<string, string[]> }> {
  const bilde = BILDETYPER.has(fil.ext);
  const skannet = fil.ext === 'pdf' && !!r.warning && r.text.trim().length < 200;
  if (fil.ext === 'pdf' && !skannet && !r.warning && fil.path) {
    // A text layer with pictures on its pages: what only the pictures show is read too.
    const s = await lesSkannIPdf(bytes, tilstand, fil.path, r, (t) => finnFunnRent(t, fil.path));
    if (!s) return { r, feilet: false };
    if (s.analyser.some(Boolean)) res.skannede[fil.path] = s.analyser;
    if (s.gaOpp) res.bildeleserFeil.add(fil.relative);
    if (s.feil) res.medieFeil[fil.relative] = s.feil;
    return { r: s.resultat, feilet: !!s.feil, ...(s.skrivemåter ? { skrivemåter: s.skrivemåter } : {}) };
  }
  if (!bilde && !skannet) return { r, feilet: false };
  let b: Bildelesing | null;
  try {
    b = bilde ? await lesBildefil(bytes, tilstand) : await lesSkannetPdf(bytes, tilstand, fil.path);
  } catch (e) {
    // A back end without the image analysis: the file is skipped, as on a machine without it.
    if (utenBildeanalyse(e)) return { r: utenBildeleser(fil, r), feilet: false };
    throw e;
  }
  if (!b) return { r: utenBildeleser(fil, r), feilet: false };
  // The page service found no page where the text reader read one: the file is damaged in a way
  // drawing cannot follow, not empty, and its few characters are not all it holds.
  if (!bilde && b.resultat.warning === BILDELESERTEKST.ingenSider && r.text.trim() && r.text.trim() !== SKANNET_PDF_UTEN_TEKST)
    b = { ...b, resultat: { text: '', warning: BILDELESERTEKST.sideIkkeLest(BILDELESERTEKST.sideneUtegnet) } };
  // Keyed by the file's path, as the copy writer and the desk's face choices look them up.
  if (bilde && b.analyser[0]) res.bildeanalyser[fil.path] = b.analyser[0];
  if (bilde && b.analyser.length > 1) res.tiffsider[fil.path] = b.analyser;
  if (!bilde && b.analyser.length) res.skannede[fil.path] = b.analyser;
  if (b.gaOpp) res.bildeleserFeil.add(fil.relative);
  // A picture that could not be analysed is listed as unread, never as clean.
  return { r: b.resultat, feilet: b.analyser.length === 0 && !!b.resultat.warning && b.resultat.warning !== BILDELESERTEKST.ingenSider };
}

/** The faces recognition found in a file's pictures (every page). */
function ansikterIBildedel(d: Bildedel, sti: string): number {
  const sider = d.tiffsider[sti] ?? (d.bildeanalyser[sti] ? [d.bildeanalyser[sti]] : (d.skannede[sti] ?? []));
  return (sider as unknown[]).reduce<number>((n, a) => n + (erBildeanalyse(a) ? a.ansikter.length : 0), 0);
}

/** A name recognition wrote otherwise in a picture than the text layer: its findings carry both forms. */
function medSkrivemåter(funn: Funn[], former: Map<string, string[]>): Funn[] {
  return funn.map((f) => {
    const andre = former.get(f.entityKey);
    return andre?.length ? { ...f, skrivemåter: [...new Set([...(f.skrivemåter ?? []), ...andre])] } : f;
  });
}

function godta(funn: Funn[], typer: Typesett): Funn[] {
  return funn.map((f) => ({ ...f, accepted: f.source === 'liste' || (iValgteTyper(f, typer) && !f.egenVirksomhet) }));
}

async function tidligere(bok: Mottakerbok, dok: LestDokument, funn: Funn[]): Promise<Funn[]> {
  const pf = funn;
  const kart = await avtrykkPerEntitet(await lokalNøkkel(), pf);
  const motor = {
    finnFunnRent,
    flettFunn,
  };
  return (await merkTidligere([dok], pf, bok, kart, motor));
}

export async function lesMappe(utvalg: Utvalg, valg: Leseval, h: Lesehendelser = {}, signal?: AbortSignal): Promise<Mappelesing> {
  // The names the user taught earlier count in this scan as in the scan-buffer key.
  lastLærteNavn({
    les: () => {
      const t = globalThis.localStorage?.getItem(LÆRTE_NAVN_NØKKEL);
      return t ? JSON.parse(t) : null;
    },
  });
  const tid = h.tid;
  const nå = (): number => performance.now();
  const tStart = nå();
  h.fase?.(MAPPETEKST.faseLeser);
  const res: Mappelesing = {
    kilde: utvalg.sti, som: utvalg.som, typer: valg.typer, mottaker: valg.mottaker ?? '', filer: [], funn: [], rader: [],
    stier: [], bildeanalyser: {}, skannede: {}, tiffsider: {}, medieanalyser: {}, medieFeil: {}, lesefeil: {},
    bildeleserFeil: new Set(), ocrSprak: new Set(), ruteminne: {}, rorTreff: null,
    leser: { lest: 0, privat: 0, medModell: 0 }, setningsmodell: false, varsler: [],
  };
  const sisteDel = utvalg.sti.replace(/[/\\]+$/, '').split(/[/\\]/).pop() ?? '';
  if (sisteDel) res.kildenavn = sisteDel + '/';
  let bok: Mottakerbok | null = null;
  if (valg.mottaker && mappeslug(valg.mottaker)) bok = await lesMottakerlogg(valg.mottaker).catch(() => null);
  res.setningsmodell = (await kall('setning_status').catch(() => false)) === true;

  // A list that will not open is said out loud: a scan without it would miss what the
  // user asked to hide always.
  let egne: Egenmerking[] = [];
  try {
    const l = await lastSkjulesAlltid();
    if (l.låstOpp) egne = l.liste;
    else res.varsler.push(EGNE.ikkeLåstOppSkanning);
  } catch {
    res.varsler.push(EGNE.ikkeLåstOppSkanning);
  }
  for (const v of res.varsler) h.varsel?.(v);

  const filer = utvalg.filer ?? (await listDokumenter(utvalg.sti));
  if (filer.length === 0) throw new Error(MAPPETEKST.ingenDokumenter);
  res.rader = filer.map((f) => ({ relative: f.relative, steg: 'venter', treff: 0, ms: 0 }));
  tid?.('lesing: før filene', nå() - tStart);
  const settRad = (i: number, rad: Filrad) => {
    res.rader[i] = rad;
    h.fil?.(i, filer.length, rad);
  };
  const perDokument = new Map<string, Funn[]>();
  // The image reader's failures in a row, counted afresh for every scan.
  const bildeforsøk: Bildeforsøk = { feilPåRad: 0 };

  /** What the desk draws over a file's pictures and pages: the analyses the reading made of them. */
  const bildeekstra = (fil: ListedFile, medier: Record<string, unknown> | undefined): Record<string, unknown> => {
    const x: Record<string, unknown> = {};
    const bilde = res.bildeanalyser[fil.path];
    const sider = res.tiffsider[fil.path] ?? res.skannede[fil.path];
    if (bilde) x.bilde = bilde;
    if (sider?.length) x.sider = sider;
    if (medier && Object.keys(medier).length) x.medier = medier;
    return x;
  };

  /** A file the scan buffer knew, taken as it was, in the folder's order. */
  const fraBufferet = (i: number, fil: ListedFile, t: Bufferoppføring, t0: number): void => {
    if (t.bilder?.length) {
      if (BILDETYPER.has(fil.ext)) res.bildeanalyser[fil.path] = t.bilder[0];
      else res.skannede[fil.path] = t.bilder;
      if (BILDETYPER.has(fil.ext) && t.bilder.length > 1) res.tiffsider[fil.path] = t.bilder;
    }
    for (const [navn, a] of Object.entries(t.medier ?? {})) res.medieanalyser[`${fil.path}::${navn}`] = a;
    const dok: LestDokument = {
      ...t.fil,
      id: `doc-${i}`,
      path: fil.path,
      name: fil.name,
      ext: fil.ext,
      relative: fil.relative,
    } as LestDokument;
    const funn = t.funn.map((f, n) => ({ ...f, id: `b${i}-${n}`, fileId: dok.id }));
    res.filer.push(dok);
    perDokument.set(dok.id, funn);
    settRad(i, { relative: fil.relative, ...t.rad, treff: funn.length, ms: Date.now() - t0, fraBuffer: true });
    h.filFerdig?.(
      i,
      dok,
      godta(leggPåEgneMerkinger(funn, egne, dok.text, dok.id, 'liste', valg.prosjektkilde), valg.typer),
      bildeekstra(fil, t.medier),
      true,
    );
  };

  /** A read file's steps after detection, in the folder's order. */
  const etterDeteksjon = async (
    i: number,
    fil: ListedFile,
    bytes: Uint8Array,
    dok: LestDokument,
    detektert: Funn[],
    bildeFeilet: boolean,
    medier: Record<string, unknown>,
    t0: number,
  ): Promise<void> => {
    const tEtter = nå();
    let funn = detektert;
    // Without the word reader's weights the sentence pass stays off (the report says so).
    const leser = setningsleser ?? (harOrdleser() ? standardSetningsleser : null);
    if (leser && valg.typer.has('merknad') && dok.text.trim()) {
      const s = await leser(dok, funn, res.setningsmodell);
      funn = s.funn;
      res.leser.lest += s.lest;
      res.leser.privat += s.privat;
      if (res.setningsmodell) res.leser.medModell += s.lest;
    }
    // Persons given to this recipient before are looked for harder in the file they appear in.
    if (bok) funn = (await tidligere(bok, dok, godta(funn, valg.typer))) as Funn[];
    if (fil.ext === 'json') funn = klippTilJsonStreng(funn, dok.text);
    res.filer.push(dok);
    perDokument.set(dok.id, funn);
    const hoppet = !!dok.warning && dok.text === '';
    const rad: Filrad = hoppet
      ? {
          relative: fil.relative,
          steg: 'hoppet',
          grunn: bildemerknad(fil.ext, dok.warning, res.bildeleserFeil.has(fil.relative)),
          treff: funn.length,
          ms: Date.now() - t0,
        }
      : {
          relative: fil.relative,
          steg: 'ferdig',
          treff: funn.length,
          ms: Date.now() - t0,
          ...(res.medieFeil[fil.relative] && filtypeFor(fil.ext) ? { merknad: MEDIEMERKNAD } : {}),
        };
    settRad(i, rad);
    // A picture that failed is read again next time instead of being remembered as empty.
    if (valg.buffer && !bildeFeilet) {
      const { id: _i, path: _p, name: _n, ext: _e, relative: _r, ...rest } = dok;
      const bilder =
        res.tiffsider[fil.path] ??
        (res.bildeanalyser[fil.path] ? [res.bildeanalyser[fil.path]] : res.skannede[fil.path]);
      const oppføring: Bufferoppføring = {
        fil: rest,
        funn,
        rad: { steg: rad.steg, ...(rad.grunn ? { grunn: rad.grunn } : {}) },
        ...(bilder?.length ? { bilder } : {}),
        ...(Object.keys(medier).length ? { medier } : {}),
      };
      await valg.buffer.lagre(fil, bytes, oppføring).catch((e) => console.error('skannebuffer:', e));
    }
    h.filFerdig?.(
      i,
      dok,
      godta(leggPåEgneMerkinger(funn, egne, dok.text, dok.id, 'liste', valg.prosjektkilde), valg.typer),
      bildeekstra(fil, medier),
      false,
    );
    tid?.('lesing: etter deteksjonen', nå() - tEtter);
  };

  // A file is read on this thread and detected in the worker pool; the steps after detection
  // run in the folder's order. While one file is detected the next ones are read, up to the
  // pool's share, so the workers always have a text waiting. A large file goes alone: when a
  // page dies on it, the file it was reading is the one to blame.
  const etter: Array<() => Promise<void>> = [];
  const gjørFerdig = async (ned: number) => {
    const t = nå();
    while (etter.length > ned) await etter.shift()!();
    tid?.('lesing: venter på deteksjonen og stegene etter', nå() - t);
  };
  const feilRad = (i: number, fil: ListedFile, bytes: Uint8Array | null, t0: number, e: unknown) => {
    if (signal?.aborted && e === signal.reason) throw e;
    const feil = lesefeiltekst(bytes, fil.ext, e);
    res.lesefeil[fil.relative] = feil;
    settRad(i, { relative: fil.relative, steg: 'feilet', treff: 0, ms: Date.now() - t0, feil });
  };

  // The bytes of the next small files are asked for while this one is read and detected: the
  // back end reads them off the page's thread, and the page no longer waits a round trip
  // for every file. Large files are read only when their turn comes.
  const iForveien = new Map<number, Promise<Uint8Array>>();
  let nesteForut = 0;
  const lesForut = (fra: number): void => {
    nesteForut = Math.max(nesteForut, fra);
    let bytesForut = 0;
    for (const p of iForveien.keys()) bytesForut += filer[p].size;
    while (nesteForut < filer.length && nesteForut < fra + FORUT && bytesForut < FORUT_BYTE) {
      const j = nesteForut++;
      const f = filer[j];
      if (f.size >= STOR_FIL || valg.hoppOver?.has(f.relative) || avvistFør(f)) continue;
      const p = lesFil(f.path);
      // Its failure is the file's own, met when its turn comes.
      p.catch(() => undefined);
      iForveien.set(j, p);
      bytesForut += f.size;
    }
  };

  for (let i = 0; i < filer.length; i++) {
    sjekkAvbrudd(signal);
    const fil = filer[i];
    const t0 = Date.now();
    const forut = iForveien.get(i);
    iForveien.delete(i);
    lesForut(i + 1);
    const alene = fil.size >= STOR_FIL;
    if (alene) await gjørFerdig(0);
    settRad(i, { ...res.rader[i], steg: 'leser' });
    let bytes: Uint8Array | null = null;
    const avvist = valg.hoppOver?.get(fil.relative) ?? avvistFør(fil);
    if (avvist) {
      res.lesefeil[fil.relative] = avvist;
      settRad(i, { relative: fil.relative, steg: 'feilet', treff: 0, ms: 0, feil: avvist });
      continue;
    }
    try {
      const tLes = nå();
      bytes = await (forut ?? lesFil(fil.path));
      tid?.('lesing: filens bytes fra baksiden', nå() - tLes);
      const lest = bytes;
      let treff: unknown = null;
      if (valg.buffer) treff = await valg.buffer.hent(fil, bytes).catch(() => null);
      // An entry of a picture or a scan kept without its analyses cannot give a copy: read it again.
      const utenAnalyser = (t: Bufferoppføring) =>
        !t.bilder?.length && (BILDETYPER.has(fil.ext) || (fil.ext === 'pdf' && t.fil.maskinlestFra === 0));
      if (erBufferoppføring(treff) && !utenAnalyser(treff)) {
        const t = treff;
        etter.push(async () => {
          try {
            fraBufferet(i, fil, t, t0);
          } catch (e) {
            feilRad(i, fil, lest, t0, e);
          }
        });
      } else {
        h.filLeses?.(i);
        const tLeser = nå();
        const lestTekst = await lesDokument({ ext: fil.ext }, bytes);
        tid?.(`lesing: leseren (${fil.ext})`, nå() - tLeser);
        // The pictures of a file are recognised while the next files are read: the back end
        // recognises on threads of its own. What they add to the folder's reading joins it in
        // the folder's order, after the files before it, as if read one after another.
        const bildedel = tomBildedel();
        const lestOgSendt = (async () => {
          const tBilder = nå();
          const lestBilder = await medBilder(fil, bytes, lestTekst, bildeforsøk, bildedel);
          tid?.(`lesing: bildene (${fil.ext})`, nå() - tBilder);
          let { r } = lestBilder;
          let bildeFeilet = lestBilder.feilet;
          // The pictures inside an Office file are read too: a scan pasted into a letter is text.
          const medier: Record<string, unknown> = {};
          if (filtypeFor(fil.ext)) {
            const tMedier = nå();
            const m = await lesKontormedier(bytes, r, bildeforsøk);
            tid?.('lesing: bildene i kontorfilen', nå() - tMedier);
            r = m.resultat;
            for (const [navn, a] of Object.entries(m.analyser)) bildedel.medieanalyser[`${fil.path}::${navn}`] = medier[navn] = a;
            if (m.gaOpp) bildedel.bildeleserFeil.add(fil.relative);
            if (m.feil) {
              bildedel.medieFeil[fil.relative] = m.feil;
              bildeFeilet = true;
            }
          }
          const dok = lestDokument(fil, i, bytes.length, r);
          settRad(i, { ...res.rader[i], steg: 'regler' });
          // The faces recognition saw tell the identity-document pass that a photo is on the page.
          const ansikter = ansikterIBildedel(bildedel, fil.path);
          const valgDet = { maskinlest: erMaskinlest(dok), foto: fil.ext === 'jpg' || fil.ext === 'jpeg', ...(ansikter ? { ansikter } : {}) };
          const tSendt = nå();
          const former = lestBilder.skrivemåter;
          const funnet = finnFunnIPool(dok.text, dok.id, dok.blocks, dok.rader, valgDet).then((f) => (former ? medSkrivemåter(f, former) : f));
          if (tid) void funnet.then(() => tid('lesing: deteksjonen, fra sendt til svar', nå() - tSendt), () => undefined);
          // Its failure is the file's own, met in its turn.
          funnet.catch(() => undefined);
          return { dok, funnet, bildeFeilet, medier };
        })();
        lestOgSendt.catch(() => undefined);
        etter.push(async () => {
          try {
            // What the pictures added joins once they are done, whether the file then fails or not.
            const { dok, funnet, bildeFeilet, medier } = await lestOgSendt.finally(() => leggTilBildedel(res, bildedel));
            await etterDeteksjon(i, fil, lest, dok, await funnet, bildeFeilet, medier, t0);
          } catch (e) {
            feilRad(i, fil, lest, t0, e);
          }
        });
      }
    } catch (e) {
      feilRad(i, fil, bytes, t0, e);
    }
    await gjørFerdig(alene ? 0 : samtidigeTekster() - 1);
  }
  await gjørFerdig(0);
  const tHele = nå();

  sjekkAvbrudd(signal);
  h.fase?.(MAPPETEKST.faseHele);
  let alle: Funn[] = [];
  let tSteg = nå();
  const delsteg = (navn: string): void => {
    const t = nå();
    tid?.(`lesing: hele mappen, ${navn}`, t - tSteg);
    tSteg = t;
  };
  // One push a finding: a long file's findings are more than a call's arguments may be.
  for (const dok of res.filer)
    for (const f of leggPåEgneMerkinger(perDokument.get(dok.id) ?? [], egne, dok.text, dok.id, 'liste', valg.prosjektkilde)) alle.push(f);
  delsteg('egne merkinger');
  alle = fjernLesningsdubletter(alle, res.filer);
  delsteg('lesningsdubletter');
  res.stier = [...(res.kildenavn ? [res.kildenavn] : []), ...filer.map((f) => f.relative)];
  if (utvalg.som !== 'dokument') {
    const ukjente = await listUkjente(utvalg.sti).catch(() => [] as string[]);
    for (const u of ukjente) res.stier.push(utenGrunn(u));
  }
  delsteg('ukjente filer');
  // Across the run: birth dates and case-number schemes found in one file mark the others,
  // and office contact data is judged on every mention before anything is ticked.
  const medStier = [...alle, ...stifunn(res.stier)];
  delsteg('funn i stiene');
  const samlet = flettStifunn(medStier, finnStifunn(res.filer, medStier, res.stier));
  delsteg('funn på tvers av filene');
  res.funn = godta(merkEgenVirksomhet(samlet, new Map(res.filer.map((d) => [d.id, d.text]))), valg.typer);
  delsteg('egen virksomhet');
  if (bok) {
    const pf = res.funn;
    res.rorTreff = tidligereUtlevert(pf, bok, await avtrykkPerEntitet(await lokalNøkkel(), pf));
  }
  // The languages recognition read the pictures in, for the report's recognition lines.
  for (const a of [
    ...Object.values(res.bildeanalyser),
    ...Object.values(res.medieanalyser),
    ...[...Object.values(res.skannede), ...Object.values(res.tiffsider)].flat(),
  ] as { sprak?: unknown }[])
    if (a && typeof a.sprak === 'string' && a.sprak) res.ocrSprak.add(a.sprak);
  tid?.('lesing: hele mappen etter filene', nå() - tHele);
  return res;
}
