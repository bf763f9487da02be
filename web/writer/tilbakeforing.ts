// Turning pseudonymised copies back into the documents they were made from. Every code in
// a copy carries its value encrypted; the back end opens it with whichever key of this
// machine made it, and a code nothing opens stays exactly as it stood: nothing is guessed.
// A single copy is restored beside itself, a copy folder into a new folder "…-tilbake"
// with a report. Text, Office, PDF and picture copies are restored; PDFs and pictures get
// their covered areas back from the encrypted cut-outs inside them.
import { lappITekst } from './lappeksempel';
import { erUferdig, ferdigSti, iUferdigMappe, lagUferdigMappe, UFERDIG_NAVN } from './skriveplass';
import { filtypeFor } from '../documents';
import { utenGrunn, type ListedFile } from '../documents';
import { dekodTekstfil, fraBase64, tilBase64 } from '../documents';
import { kodeoppslag, type Kodeoppslag } from '../keys/koder';
import { fjernKodelisteTekst, type Nøkkelobjekt, åpneUtsnitt, type Bildekodek, type Utsnittlimer } from '../keys';
import { angreYaml } from './yaml';
import { labelerIgjen, taptForKopi, taptFraRapport, taptIEpost } from './tilbaketap';
import { kontorkopiensNøkkel, tilbakeførKontor } from './kontortilbake';
import { lesefeiltekst } from '../documents';
import { gjenopprettPdf } from './pdfgren';
import { pdfKatalogNøkkel } from '../documents';
import type { Filer, Mapper, Nøkler, Tegning } from './verden';
import {
  FORKLARING,
  GRUNN_FILTYPE,
  HJEMMELFIL_NAVN,
  RAPPORT,
  TILBAKE_FREMDRIFT,
  TILBAKE_RAPPORT,
  fillinje,
  grunnIngenBildebehandling,
  grunnIngenUtsnitt,
  grunnUtsnittfeil,
  linjeMappenavn,
  linjeSammeNavn,
  linjeTapt,
  linjeUkjentFiltype,
  notatLapperIgjen,
  notatTapt,
  tapttekst,
  linjeUnøyaktigNavn,
  notatBilderGjortOm,
  notatBilderIkkeGjortOm,
  notatIkkeIListen,
  notatTvetydige,
  oppsummering,
  tilbakeføringsfeiltekst,
  type Tilbakeføringsfeilart,
} from './tilbaketekster';

// The kinds whose copies are plain text, where a label can be read straight from the bytes.
const TEKSTKOPI = new Set(['txt', 'md', 'markdown', 'csv', 'eml', 'json']);

/** A text copy's text, for showing one of its own labels; nothing for other kinds. */
function tekstAv(ext: string, bytes: Uint8Array | undefined): string[] {
  if (!bytes || !TEKSTKOPI.has(ext.toLowerCase())) return [];
  return [new TextDecoder('utf-8', { fatal: false }).decode(bytes.subarray(0, 1 << 20))];
}

/** A refusal of the whole reversal; its message is fixed by its kind and the copy's own label. */
export class Tilbakeføringsfeil extends Error {
  readonly art: Tilbakeføringsfeilart;
  readonly nøkler: readonly string[];
  readonly mappe: boolean;
  constructor(art: Tilbakeføringsfeilart, nøkler: readonly string[] = [], mappe = false, lapp?: string) {
    super(tilbakeføringsfeiltekst(art, nøkler, mappe, lapp));
    this.name = 'Tilbakeføringsfeil';
    this.art = art;
    this.nøkler = nøkler;
    this.mappe = mappe;
  }
}

/** One file turned back, or the reason it was not. */
export interface Filtilbakeføring {
  skrevet: boolean;
  grunn?: string;
  bytes?: Uint8Array;
  byttet: number;
  områder: number;
  /** Labels whose value did not open, sorted. */
  ukjente: string[];
  /** Labels found without their encrypted part, sorted. */
  utenTekst: string[];
  notater: string[];
  /** Labels still standing in the restored file that no code or code list explains, sorted. */
  igjen: string[];
  /** What the copy no longer held, so it could not come back ("{part}: {what}"). */
  tapt: string[];
}

export interface Tilbakeføringsresultat {
  som: 'dokument' | 'mappe';
  sti: string;
  filer: number;
  koder: number;
  områder: number;
  ikke: string[];
  /** Distinct labels that did not open plus distinct labels without their encrypted part. */
  ukjente: number;
  /** Those labels themselves, sorted, for the command line's answer. */
  ukjenteKoder: string[];
  /** "{file} — {what}" for everything the copies no longer held, so it did not come back. */
  tapt?: string[];
}

export type Tilbakefremdrift = (tekst: string) => void;

/** Picture work for PDF and image copies: pasting their cut-outs back. */
export type Lerretskodek = Bildekodek | Utsnittlimer;

/**
 * The back end pastes: it decoded and painted the pictures when the copies were made, so the
 * same decoder reads them back and the pieces fit to the pixel. The whole picture never
 * crosses the bridge as pixels.
 */
export const baksidelimer = (verden: Pick<Tegning, 'limUtsnitt'>): Utsnittlimer => ({
  lim: async (bilde, biter, type, kvalitet) => {
    const svar = await verden.limUtsnitt({
      data: tilBase64(bilde),
      biter: biter.map((b) => ({ x: b.x, y: b.y, bredde: b.bredde, hoyde: b.høyde, data: tilBase64(b.bilde) })),
      format: type === 'image/png' ? 'png' : 'jpeg',
      kvalitet: Math.round(kvalitet * 100),
    });
    return { bytes: fraBase64(svar.data), bredde: svar.bredde, høyde: svar.hoyde };
  },
});

/** What a reversal needs of the world: the files, the folders, the back end's paste and the keys. */
type Tilbakeverden = Filer & Mapper & Pick<Tegning, 'limUtsnitt'> & Pick<Nøkler, 'pseudonymnøkler' | 'nøkkelIder'>;

const TEKSTTYPER: ReadonlySet<string> = new Set(['txt', 'md', 'csv', 'eml', 'json']);
const UTSNITTYPER: ReadonlySet<string> = new Set(['pdf', 'png', 'jpg', 'jpeg']);
const BILDEKODELISTE_FOR: ReadonlySet<string> = new Set(['png', 'jpg', 'jpeg']);
const BOM = Uint8Array.of(0xef, 0xbb, 0xbf);
const utf8 = new TextEncoder();

const feiltekst = (e: unknown): string => (e instanceof Error ? e.message : String(e));
const sortert = (s: Iterable<string>): string[] => [...new Set(s)].sort();

function ikkeSkrevet(grunn: string): Filtilbakeføring {
  return { skrevet: false, grunn, byttet: 0, områder: 0, ukjente: [], utenTekst: [], notater: [], igjen: [], tapt: [] };
}

/** Labels left that are not already counted as codes that did not open. */
const bareIgjen = (igjen: readonly string[], kjente: Iterable<string>): string[] => {
  const k = new Set(kjente);
  return igjen.filter((l) => !k.has(l));
};

/** One copy's bytes with its codes turned back, by the copy's extension. */
export async function tilbakeførFil(
  ext: string,
  bytes: Uint8Array,
  nøkler: readonly Nøkkelobjekt[],
  kodek: Lerretskodek | null = null,
): Promise<Filtilbakeføring> {
  const art = ext.toLowerCase();
  if (TEKSTTYPER.has(art)) return tilbakeførTekstfil(bytes, nøkler, art === 'md', art === 'eml');
  if (UTSNITTYPER.has(art)) return tilbakeførUtsnitt(art, bytes, nøkler, kodek);
  if (filtypeFor(art)) return tilbakeførKontorfil(art, bytes, nøkler, kodek);
  return ikkeSkrevet(GRUNN_FILTYPE);
}

/**
 * A PDF or picture copy put back from the cut-outs it carries. Without them, with a key that
 * did not seal them, or after the copy was changed, nothing is written: a copy passed on as
 * restored would still be covered.
 */
async function tilbakeførUtsnitt(
  art: string,
  bytes: Uint8Array,
  nøkler: readonly Nøkkelobjekt[],
  kodek: Lerretskodek | null,
): Promise<Filtilbakeføring> {
  const subjekt = art === 'pdf' ? 'PDF-en' : 'bildet';
  if (!kodek) return ikkeSkrevet(grunnIngenBildebehandling(subjekt));
  let r: { bytes: Uint8Array; områder: number } | null;
  try {
    r = art === 'pdf' ? await gjenopprettPdf(bytes, nøkler, kodek) : await åpneUtsnitt(bytes, nøkler, kodek);
  } catch (e) {
    return ikkeSkrevet(grunnUtsnittfeil(subjekt, feiltekst(e)));
  }
  if (!r) return ikkeSkrevet(grunnIngenUtsnitt(subjekt));
  return {
    skrevet: true,
    bytes: r.bytes,
    byttet: 0,
    områder: r.områder,
    ukjente: [],
    utenTekst: [],
    notater: [],
    igjen: [],
    tapt: [],
  };
}

// The copy writer also cleans text held in Base64 runs (data fields, inline parts); the same
// runs are opened here, so that codes inside them come back too and are counted.
const BASE64_LØP = /(?<![A-Za-z0-9+/=])[A-Za-z0-9+/]{16,}={0,2}(?![A-Za-z0-9+/=])/gu;
const strengUtf8 = new TextDecoder('utf-8', { fatal: true });

function base64Tekst(løp: string): string | null {
  if (løp.length % 4 !== 0 || /^[0-9a-fA-F]+$/u.test(løp)) return null;
  let bytes: Uint8Array;
  try {
    bytes = fraBase64(løp);
  } catch {
    return null;
  }
  if (bytes.some((b) => b <= 0x08 || (b >= 0x0e && b <= 0x1f))) return null;
  try {
    return strengUtf8.decode(bytes);
  } catch {
    return null;
  }
}

async function tilbakeførTekstfil(
  bytes: Uint8Array,
  nøkler: readonly Nøkkelobjekt[],
  markdown = false,
  epost = false,
): Promise<Filtilbakeføring> {
  const lest = dekodTekstfil(bytes);
  const uten = fjernKodelisteTekst(lest.tekst);
  const oppslag = kodeoppslag(nøkler);
  const indre = [...uten.tekst.matchAll(BASE64_LØP)]
    .map((m) => base64Tekst(m[0]))
    .filter((t): t is string => t !== null);
  await oppslag.forbered([lest.tekst, uten.tekst, ...indre]);
  let tekst = uten.tekst;
  if (markdown) {
    // The front matter gets back the forms of the source before the values go in: the quotes
    // the copy writer added go where the code opens, and anchor names get their brackets.
    // A text counts as a code when the resolution finds one span covering all of it.
    const kandidater = new Set<string>();
    angreYaml(tekst, (t) => (kandidater.add(t), false));
    if (kandidater.size) await oppslag.forbered(kandidater);
    tekst = angreYaml(tekst, (t) => {
      const f = oppslag.finn(t);
      return f.spans.length === 1 && f.spans[0].start === 0 && f.spans[0].end === t.length;
    });
  }
  const notater: string[] = [];
  if (uten.tvetydige.length > 0) notater.push(notatTvetydige(uten.tvetydige));
  if (uten.ukjente.length > 0) notater.push(notatIkkeIListen(uten.ukjente));

  let iLøp = 0;
  const ukjente = new Set<string>();
  const utenTekst = new Set<string>();
  // Runs first: a restored value beside a run must not be read as part of it.
  const medLøp = tekst.replace(BASE64_LØP, (løp) => {
    const tekst = base64Tekst(løp);
    if (tekst === null) return løp;
    const g = oppslag.gjørOm(tekst);
    for (const e of g.ukjente) ukjente.add(e);
    for (const e of g.utenTekst) utenTekst.add(e);
    if (g.byttet === 0) return løp;
    iLøp += g.byttet;
    return tilBase64(utf8.encode(g.tekst));
  });
  const r = oppslag.gjørOm(medLøp);
  for (const e of r.ukjente) ukjente.add(e);
  for (const e of r.utenTekst) utenTekst.add(e);
  const byttet = r.byttet + iLøp;
  const igjen = bareIgjen(labelerIgjen(r.tekst), [...ukjente, ...utenTekst]);
  const tapt = epost ? taptIEpost(r.tekst) : [];
  const ellers = { ukjente: sortert(ukjente), utenTekst: sortert(utenTekst), notater, igjen, tapt };
  // A file with nothing to turn back keeps its own bytes, whatever encoding they are in.
  if (byttet === 0 && r.tekst === lest.tekst) return { skrevet: true, bytes, byttet, områder: 0, ...ellers };
  const kropp = utf8.encode(r.tekst);
  let ut = kropp;
  if (lest.bom) {
    ut = new Uint8Array(BOM.length + kropp.length);
    ut.set(BOM);
    ut.set(kropp, BOM.length);
  }
  return { skrevet: true, bytes: ut, byttet, områder: 0, ...ellers };
}

async function tilbakeførKontorfil(
  ext: string,
  bytes: Uint8Array,
  nøkler: readonly Nøkkelobjekt[],
  kodek: Lerretskodek | null,
): Promise<Filtilbakeføring> {
  let r: Awaited<ReturnType<typeof tilbakeførKontor>>;
  try {
    r = await tilbakeførKontor(bytes, kodeoppslag(nøkler), { nøkler, kodek });
  } catch (e) {
    return ikkeSkrevet(lesefeiltekst(bytes, ext, e));
  }
  const notater: string[] = [];
  if (r.tvetydige.length > 0) notater.push(notatTvetydige(r.tvetydige));
  if (r.ikkeIListen.length > 0) notater.push(notatIkkeIListen(r.ikkeIListen));
  if (r.bilder > 0) notater.push(notatBilderGjortOm(r.bilder));
  const ikke = r.bildefeil.length + r.utenKodek;
  if (ikke > 0) notater.push(notatBilderIkkeGjortOm(ikke, r.utenKodek > 0), ...r.bildefeil);
  return {
    skrevet: true,
    bytes: r.bytes,
    byttet: r.byttet,
    områder: r.områder,
    ukjente: sortert(r.ukjente),
    utenTekst: sortert(r.utenTekst),
    notater,
    igjen: bareIgjen(r.igjen, [...r.ukjente, ...r.utenTekst]),
    tapt: r.tapt,
  };
}

/**
 * The key id a copy names inside itself: Office copies in their properties; text copies
 * carry none, and PDF catalog entries are read once that kind is restored.
 */
async function kopiensNøkkel(ext: string, bytes: Uint8Array): Promise<string | null> {
  if (ext.toLowerCase() === 'pdf') return pdfKatalogNøkkel(bytes);
  return filtypeFor(ext.toLowerCase()) ? kontorkopiensNøkkel(bytes) : null;
}

// A value holding any of these would change what the name means to the file system.
const UTRYGT_I_NAVN = /[/\\:*?"<>|\u0000-\u001f\u007f-\u009f]/u;

/** A path whose components have their codes turned back where that gives a safe name. */
export function navnTilbake(navn: string, oppslag: Kodeoppslag): { navn: string; unøyaktig: boolean } {
  let unøyaktig = false;
  const deler = navn.split('/').map((del) => {
    const funn = oppslag.finn(del);
    if (funn.ukjente.length > 0 || funn.utenTekst.length > 0) unøyaktig = true;
    let ut = del;
    for (let i = funn.spans.length - 1; i >= 0; i--) {
      const s = funn.spans[i];
      if (UTRYGT_I_NAVN.test(s.token)) {
        unøyaktig = true;
        continue;
      }
      ut = ut.slice(0, s.start) + s.token + ut.slice(s.end);
    }
    if (ut === '' || ut === '.' || ut === '..') {
      unøyaktig = true;
      return del;
    }
    return ut;
  });
  return { navn: deler.join('/'), unøyaktig };
}

function sisteDel(sti: string): string {
  const uten = sti.replace(/\/+$/u, '');
  return uten.slice(uten.lastIndexOf('/') + 1);
}

function endelseAv(navn: string): string {
  const p = navn.lastIndexOf('.');
  return p < 0 ? '' : navn.slice(p + 1).toLowerCase();
}

function utenEndelse(navn: string): string {
  const p = navn.lastIndexOf('.');
  return p < 0 ? navn : navn.slice(0, p);
}

/** The ids the back end can open values with; null when it cannot say. */
async function maskinensNøkler(verden: Pick<Nøkler, 'nøkkelIder'>): Promise<string[] | null> {
  try {
    const ider = await verden.nøkkelIder();
    return Array.isArray(ider) ? ider.filter((x): x is string => typeof x === 'string') : null;
  } catch {
    return null;
  }
}

/** Key ids among `ider` this machine lacks; none when the machine's keys cannot be listed. */
function mangler(ider: Iterable<string>, maskinen: string[] | null): string[] {
  if (maskinen === null) return [];
  const har = new Set(maskinen);
  return sortert([...ider].filter((id) => !har.has(id)));
}

/**
 * Restores a copy ("dokument", beside itself) or a copy folder ("mappe", into a new folder
 * with the suffix "tilbake"). Throws `Tilbakeføringsfeil` when there is nothing to restore,
 * and the back end's text when listing, folder creation or the report write fails.
 */
export async function tilbakefør(
  verden: Tilbakeverden,
  sti: string,
  som: string,
  fremdrift: Tilbakefremdrift = () => {},
): Promise<Tilbakeføringsresultat> {
  return som === 'mappe' ? tilbakeførMappe(verden, sti, fremdrift) : tilbakeførDokument(verden, sti, fremdrift);
}

async function tilbakeførDokument(
  verden: Tilbakeverden,
  sti: string,
  fremdrift: Tilbakefremdrift,
): Promise<Tilbakeføringsresultat> {
  fremdrift(TILBAKE_FREMDRIFT.dokument);
  const nøkler = await verden.pseudonymnøkler();
  const navn = sisteDel(sti);
  const ext = endelseAv(navn);
  const bytes = await verden.les(sti);
  const r = await tilbakeførFil(ext, bytes, nøkler, baksidelimer(verden));
  if (!r.skrevet || !r.bytes) throw new Error(r.grunn ?? GRUNN_FILTYPE);
  if (r.byttet === 0 && r.områder === 0) {
    if (r.ukjente.length > 0) {
      const id = await kopiensNøkkel(ext, bytes);
      throw new Tilbakeføringsfeil('nøkkel', mangler(id ? [id] : [], await maskinensNøkler(verden)), false);
    }
    throw new Tilbakeføringsfeil('dokument', [], false, lappITekst(tekstAv(ext, r.bytes)));
  }

  const navneoppslag = kodeoppslag(nøkler);
  const stamme0 = utenEndelse(navn);
  await navneoppslag.forbered([stamme0]);
  const gjenopprettet = navnTilbake(stamme0, navneoppslag).navn;
  // A copy placed beside its source carries " (Nivra)"; the restored file says "(tilbakeført)" instead.
  const stamme = gjenopprettet.replace(/ \(Nivra(?: \d+)?\)$/u, '') || gjenopprettet;

  const arbeid = await verden.lagArbeidsmappe();
  let plassert: string;
  try {
    const kopi = `${arbeid}/${navn}`;
    await verden.skrivBytes(kopi, r.bytes);
    plassert = await verden.leggVedSiden(kopi, sti, 'tilbakeført', stamme);
  } finally {
    await verden.slippArbeidsmappe(arbeid).catch(() => {});
  }
  const ukjenteKoder = sortert([...r.ukjente, ...r.utenTekst, ...r.igjen]);
  return {
    som: 'dokument',
    sti: plassert,
    filer: 1,
    koder: r.byttet,
    områder: r.områder,
    ikke: [],
    ukjente: ukjenteKoder.length,
    ukjenteKoder,
    tapt: r.tapt.map((t) => linjeTapt(navn, t)),
  };
}

interface Beholdt {
  fil: ListedFile;
  rel: string;
  unøyaktig: boolean;
  r: Filtilbakeføring;
}

/** Names are unique within one run, compared in lower case; a clash numbers the name before its extension. */
const KOPIRAPPORT = /^rapport(?: fra Nivra(?: \(\d+\))?)?\.(?:txt|json)$/u;
function erKopirapport(rel: string, bytes: Uint8Array): boolean {
  if (!KOPIRAPPORT.test(rel)) return false;
  const start = new TextDecoder().decode(bytes.subarray(0, 200)).replace(/^\uFEFF/u, '');
  return start.startsWith('Nivra — eksportrapport') || /^\{\s*"format"\s*:\s*"nivra-rapport"/u.test(start);
}

function lagUnik(brukt: Set<string>) {
  return (rel: string): string => {
    const skille = rel.lastIndexOf('/');
    const mappe = rel.slice(0, skille + 1);
    const navn = rel.slice(skille + 1);
    const p = navn.lastIndexOf('.');
    const [stamme, ext] = p > 0 ? [navn.slice(0, p), navn.slice(p)] : [navn, ''];
    let kandidat = rel;
    for (let n = 2; brukt.has(kandidat.toLowerCase()); n++) kandidat = `${mappe}${stamme} ${n}${ext}`;
    brukt.add(kandidat.toLowerCase());
    return kandidat;
  };
}

async function tilbakeførMappe(
  verden: Tilbakeverden,
  valgt: string,
  fremdrift: Tilbakefremdrift,
): Promise<Tilbakeføringsresultat> {
  fremdrift(TILBAKE_FREMDRIFT.mappe);
  // "/a/Saker-klar/" names the folder itself; its parent is where the restored folder goes.
  const sti = valgt.replace(/(?<=.)\/+$/u, '');
  // Part of a folder is not the folder: what is missing would come back as missing in silence.
  if (UFERDIG_NAVN.test(sisteDel(sti)) || (await erUferdig(verden, sti)))
    throw new Tilbakeføringsfeil('uferdig', [], true);
  const nøkler = await verden.pseudonymnøkler();
  const filer = await verden.listDokumenter(sti);
  const mappenavn = sisteDel(sti) || 'mappe';
  const navneoppslag = kodeoppslag(nøkler);
  await navneoppslag.forbered([mappenavn, ...filer.map((f) => f.relative)]);

  const ikke: string[] = [];
  for (const linje of await verden.listUkjente(sti)) {
    if (!linje.startsWith('rapport.json')) ikke.push(linjeUkjentFiltype(utenGrunn(linje)));
  }

  // The code list beside a picture copy is not needed once the picture is restored.
  const bildelister = new Set(
    filer
      .filter((f) => BILDEKODELISTE_FOR.has(f.ext))
      .map((f) => `${utenEndelse(f.relative)}-kodeliste.txt`.toLowerCase()),
  );
  const aktuelle = filer.filter((f) => !bildelister.has(f.relative.toLowerCase()));
  const bildelisterHoppet = filer.length - aktuelle.length;

  // What the copy writer's report says it took out of each copy, for what the copies cannot show.
  let fraRapport = new Map<string, string[]>();
  for (const f of aktuelle.filter((x) => KOPIRAPPORT.test(x.relative) && x.ext === 'txt')) {
    try {
      const bytes = await verden.les(f.path);
      // A user's own «rapport.txt» in the folder is no copy report.
      if (!erKopirapport(f.relative, bytes)) continue;
      const kart = taptFraRapport(new TextDecoder().decode(bytes));
      if (kart.size) fraRapport = kart;
    } catch {
      // An unreadable report is reverted (or listed) like any other file below.
    }
  }

  const beholdt: Beholdt[] = [];
  const sett = new Set<string>();
  const kandidater = new Set<string>();
  let noenUåpnet = false;
  for (let i = 0; i < aktuelle.length; i++) {
    const f = aktuelle[i];
    fremdrift(`${i + 1} av ${aktuelle.length}`);
    try {
      const bytes = await verden.les(f.path);
      // The copy folder's own reports tell of the copies, not of the originals: they stay behind.
      if (erKopirapport(f.relative, bytes)) continue;
      const r = await tilbakeførFil(f.ext, bytes, nøkler, baksidelimer(verden));
      if (!r.skrevet || !r.bytes) {
        ikke.push(`${f.relative} — ${r.grunn ?? GRUNN_FILTYPE}`);
        continue;
      }
      if (r.ukjente.length > 0) noenUåpnet = true;
      const id = await kopiensNøkkel(f.ext, bytes);
      if (id) {
        sett.add(id);
        if (r.ukjente.length > 0) kandidater.add(id);
      }
      const navn = navnTilbake(f.relative, navneoppslag);
      beholdt.push({ fil: f, rel: navn.navn, unøyaktig: navn.unøyaktig, r });
    } catch (e) {
      ikke.push(`${f.relative} — ${feiltekst(e)}`);
    }
  }

  if (beholdt.every((b) => b.r.byttet === 0 && b.r.områder === 0)) {
    const svart = /-sladdet(?: \d+)?$/u.test(mappenavn) || filer.some((f) => f.relative === HJEMMELFIL_NAVN);
    if (svart) throw new Tilbakeføringsfeil('svart', [], true);
    if (noenUåpnet) throw new Tilbakeføringsfeil('nøkkel', mangler(kandidater, await maskinensNøkler(verden)), true);
    throw new Tilbakeføringsfeil('mappe', [], true, lappITekst(beholdt.flatMap((b) => tekstAv(b.fil.ext, b.r.bytes))));
  }

  fremdrift(TILBAKE_FREMDRIFT.skriver);
  const grunnavn = navnTilbake(mappenavn.replace(/-klar(?: \d+)?$/u, ''), navneoppslag);
  // Written whole into a folder named as unfinished, which gets its name only at the end.
  const uferdig = await lagUferdigMappe(verden, sti, 'tilbake', grunnavn.navn);
  const planlagt = ferdigSti(uferdig);
  const navnelinjer: string[] = [];
  const unik = lagUnik(new Set());
  const ukjente = new Set<string>();
  const utenTekst = new Set<string>();
  const igjen = new Set<string>();
  const tapt: string[] = [];
  let skrevne = 0;
  let koder = 0;
  let områder = 0;
  const ut = await iUferdigMappe(verden, uferdig, async (mappe) => {
    if (grunnavn.unøyaktig) navnelinjer.push(linjeMappenavn(grunnavn.navn));

    const fillinjer: string[] = [];
    for (const b of beholdt) {
      const navn = unik(b.rel);
      if (b.unøyaktig) navnelinjer.push(linjeUnøyaktigNavn(navn));
      if (navn !== b.rel) navnelinjer.push(linjeSammeNavn(b.rel, navn));
      try {
        await verden.skrivBytes(`${mappe}/${navn}`, b.r.bytes!);
      } catch (e) {
        ikke.push(`${navn} — ${feiltekst(e)}`);
        continue;
      }
      skrevne++;
      koder += b.r.byttet;
      områder += b.r.områder;
      for (const e of b.r.ukjente) ukjente.add(e);
      for (const e of b.r.utenTekst) utenTekst.add(e);
      for (const e of b.r.igjen) igjen.add(e);
      const borte = taptForKopi(fraRapport, b.fil.relative, b.r.tapt);
      tapt.push(...borte.map((t) => linjeTapt(navn, t)));
      const notater = [
        ...b.r.notater,
        ...(b.r.igjen.length ? [notatLapperIgjen(b.r.igjen)] : []),
        ...(borte.length ? [notatTapt(borte.length)] : []),
      ];
      fillinjer.push(fillinje(navn, b.r.byttet, b.r.områder, notater));
    }

    const maskinen = await maskinensNøkler(verden);
    const prøvd = maskinen?.length ?? nøkler.length;
    const manglerIder = mangler(kandidater, maskinen);
    const linjer: string[] = [RAPPORT.tittel, RAPPORT.bygg, RAPPORT.kopien(sti), RAPPORT.skrevet(planlagt)];
    if (sett.size > 0) linjer.push(RAPPORT.lagetMed(sortert(sett)));
    linjer.push(RAPPORT.iBruk(nøkler[0]?.id ?? '', prøvd));
    linjer.push(RAPPORT.filer(skrevne, ikke.length), RAPPORT.koder(koder), RAPPORT.områder(områder));
    if (bildelisterHoppet > 0) linjer.push(RAPPORT.bildelister(bildelisterHoppet));
    linjer.push('', RAPPORT.igjen, '', ...FORKLARING, '', ...fillinjer, '');
    const del = (overskrift: string, innhold: readonly string[]) => {
      if (innhold.length > 0) linjer.push(overskrift, ...innhold, '');
    };
    del(RAPPORT.ikke, ikke);
    if (manglerIder.length > 0) linjer.push(RAPPORT.manglerNøkler(manglerIder), '');
    del(RAPPORT.ukjente, sortert(ukjente));
    del(RAPPORT.utenTekst, sortert(utenTekst));
    del(RAPPORT.lapperIgjen, sortert([...igjen].filter((l) => !ukjente.has(l) && !utenTekst.has(l))));
    del(RAPPORT.tapt, tapt);
    del(RAPPORT.navn, navnelinjer);
    await verden.skrivTekst(`${mappe}/${unik(TILBAKE_RAPPORT)}`, linjer.join('\n'));
  });

  const ukjenteKoder = sortert([...ukjente, ...utenTekst, ...igjen]);
  return {
    som: 'mappe',
    sti: ut,
    filer: skrevne,
    koder,
    områder,
    ikke,
    ukjente: ukjenteKoder.length,
    ukjenteKoder,
    tapt,
  };
}

/** The line shown under a restored item. */
export function tilbakeførtTekst(r: Tilbakeføringsresultat): string {
  return oppsummering(r.som, r.filer, r.koder, r.områder, r.ikke.length, r.ukjente) + tapttekst(r.som, r.tapt ?? []);
}
