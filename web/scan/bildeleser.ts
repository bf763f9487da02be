// Text recognition for the folder reader: pictures and scanned PDF pages go to the back
// end's image analysis, a few at a time, each within its time limit.
import { kall } from '../boot/bro';
import { erSidereferanse } from '../boot/kommandoer';
import type { Funn } from '../detect';
import {
  bildeAvkuttetNotat,
  Bildeleserfeil,
  jpegUtenSlutt,
  JPEG_UTEN_SLUTT,
  erBildeanalyse,
  iKø,
  SAMTIDIGE_BILDEANALYSER,
  kanTegneSider,
  linjerSomMangler,
  medBildeforsøk,
  ocrTilRader,
  pdfSiderSomBilder,
  rettTallIAnalyse,
  siderMedBilder,
  sidestarter,
  siderTilTekst,
  tiffSideantall,
  tiffSider,
  tilBase64,
  type Bildeanalyse,
  type Bildeforsøk,
  type Leseresultat,
} from '../documents';
import type { Rad } from '../documents';

export const BILDELESERTEKST = {
  svarteIkke: 'Bildeleseren svarte ikke på 90 sekunder.',
  ikkeTegnet: 'Sidene ble ikke tegnet på 120 sekunder.',
  ugyldigSvar: 'Bildeleseren ga et svar Nivra ikke forstår.',
  ingenTekst: 'Ingen tekst funnet i bildet.',
  ansikter: (n: number) => ` ${n} ansikt(er) blir sladdet.`,
  ikkeLest: (m: string) => `Bildet kunne ikke leses: ${m}`,
  ingenSider: 'PDF-en har ingen sider. Det er ingenting å lese.',
  ingenSideTekst: (n: number) =>
    `Maskinen fant ingen tekst i de ${n} skannede sidene. De kan være for utydelige. Ikke behandlet.`,
  sideIkkeLest: (m: string) => `Den skannede siden kunne ikke leses: ${m}`,
  sideneUtegnet:
    'sidene lot seg ikke tegne som bilder, enda teksten i PDF-en kunne leses (filen er trolig skadet). Ikke behandlet.',
  ingenTegneflate: 'De skannede sidene kunne ikke leses her: sidene kan ikke tegnes som bilder uten vindu.',
  sideneIkkeLest: (m: string) => `sidene er ikke lest som bilde (${m})`,
} as const;

export const BILDEFRIST = { analyse: 90_000, sider: 120_000, pause: 2_000 } as const;

function innen<T>(arbeid: Promise<T>, ms: number, tekst: string): Promise<T> {
  let t: ReturnType<typeof setTimeout> | undefined;
  const frist = new Promise<never>((_, avvis) => {
    t = setTimeout(() => avvis(new Error(tekst)), ms);
  });
  return Promise.race([arbeid, frist]).finally(() => clearTimeout(t));
}

const melding = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * Recognised pages as a read result: their texts joined with blank lines, and the table rows
 * of every page shifted to where its text begins, so a scanned table is read by its columns
 * as a typed one is. Rows are absent when no page has any.
 */
export function siderSomTekst(sider: readonly Bildeanalyse[]): Pick<Leseresultat, 'text' | 'blocks' | 'rader'> {
  const t = siderTilTekst(sider);
  const starter = sidestarter(sider);
  const rader: Rad[] = sider.flatMap((s, i) => (starter[i] < 0 ? [] : ocrTilRader(s, starter[i])));
  return { text: t.text, blocks: t.blocks, ...(rader.length ? { rader } : {}) };
}

/** The back end answers that it has no image analysis at all (an older build). */
export function utenBildeanalyse(e: unknown): boolean {
  return /^Command analyser_bilde not found/.test(melding(e));
}

// The folder reader recognises a file's pictures while it reads the next files, a few at once.
// A request's time limit runs from when it is sent.
const analysekø = iKø(SAMTIDIGE_BILDEANALYSER);

/**
 * One picture's analysis, through the retry rule of the scan's failure counter: the picture's
 * bytes, their Base64, or a page picture the back end keeps (`sidebilde`).
 */
export async function analyserBilde(
  bytes: Uint8Array | string | { side: string },
  tilstand: Bildeforsøk,
): Promise<Bildeanalyse> {
  const kilde =
    typeof bytes === 'string' ? { data: bytes } : bytes instanceof Uint8Array ? { data: tilBase64(bytes) } : bytes;
  const ett = async () => {
    const svar = await analysekø(() =>
      innen(kall('analyser_bilde', kilde), BILDEFRIST.analyse, BILDELESERTEKST.svarteIkke),
    );
    if (!erBildeanalyse(svar)) throw new Error(BILDELESERTEKST.ugyldigSvar);
    // Numbers read with a letter after them, and identity numbers read in pieces, are
    // repaired here, so detection and the copy's boxes see the same text.
    return rettTallIAnalyse(svar);
  };
  const pause = () => new Promise<void>((ok) => setTimeout(ok, BILDEFRIST.pause));
  try {
    return await medBildeforsøk(ett, tilstand, pause);
  } catch (e) {
    if (e instanceof Bildeleserfeil && utenBildeanalyse(e)) throw new Error(e.message);
    throw e;
  }
}

export interface Bildelesing {
  resultat: Leseresultat;
  analyser: Bildeanalyse[];
  /** The image reader gave up on this file. */
  gaOpp: boolean;
}

/**
 * An image file: its recognised text, or the reason it holds none. A TIFF of several pages is
 * split and read page by page (the decoder would see only the first); one that will not split
 * is read whole, and the copy writer says that only its first page is in the copy.
 */
export async function lesBildefil(bytes: Uint8Array, tilstand: Bildeforsøk): Promise<Bildelesing> {
  try {
    const sider = tiffSideantall(bytes) > 1 ? tiffSider(bytes) : null;
    const analyser: Bildeanalyse[] = [];
    for (const s of sider ?? [bytes]) analyser.push(await analyserBilde(s, tilstand));
    const t = siderSomTekst(analyser);
    const vist = analyser.find((a) => typeof a.vist === 'number' && a.vist < 1)?.vist;
    // A JPEG cut off shows it in its rows (repeated to the bottom) or at least in its missing end marker.
    const skade =
      vist !== undefined ? { notat: bildeAvkuttetNotat(vist) } : jpegUtenSlutt(bytes) ? { notat: JPEG_UTEN_SLUTT } : {};
    if (t.text.trim()) return { resultat: { ...t, maskinlestFra: 0, ...skade }, analyser, gaOpp: false };
    const n = analyser.reduce((sum, a) => sum + a.ansikter.length, 0);
    const ansikter = n ? BILDELESERTEKST.ansikter(n) : '';
    return { resultat: { text: '', warning: BILDELESERTEKST.ingenTekst + ansikter, ...skade }, analyser, gaOpp: false };
  } catch (e) {
    if (utenBildeanalyse(e)) throw e;
    return {
      resultat: { text: '', warning: BILDELESERTEKST.ikkeLest(melding(e)) },
      analyser: [],
      gaOpp: e instanceof Bildeleserfeil,
    };
  }
}

/** Pixels per point of a scanned page drawn for recognition: 150 dots per inch. */
export const SKANNESKALA = 150 / 72;

/** The back end answers that it has no page service (an older build, or a test's back end). */
const utenSidetjeneste = (e: unknown): boolean => /^Command pdf_(info|side) not found/.test(melding(e));

/** A data URL's Base64 part; the page service answers its pictures as data URLs. */
export const utenDataprefiks = (url: string): string => url.replace(/^data:[^,]*,/u, '');

/**
 * A page drawn to be recognised: the back end keeps the picture and answers its reference, so
 * the picture never travels to the page and back (a back end that sends it, as tests' do, is
 * read the old way).
 */
async function sidebilde(sti: string, side: number): Promise<string | { side: string }> {
  const s = await innen(
    kall('pdf_side', { path: sti, side, skala: SKANNESKALA, behold: true, tegn: false }),
    BILDEFRIST.sider,
    BILDELESERTEKST.ikkeTegnet,
  );
  return erSidereferanse(s.bilde) ? { side: s.bilde } : utenDataprefiks(s.bilde);
}

/**
 * The pages drawn by the back end's page service, each analysed as soon as it is drawn, so
 * only one page picture is held at a time. Null when this back end has no page service.
 */
async function analyserSiderFraBakside(sti: string, tilstand: Bildeforsøk): Promise<Bildeanalyse[] | null> {
  let antall: number;
  try {
    antall = (await innen(kall('pdf_info', { path: sti }), BILDEFRIST.sider, BILDELESERTEKST.ikkeTegnet)).sider.length;
  } catch (e) {
    if (utenSidetjeneste(e)) return null;
    throw e;
  }
  const analyser: Bildeanalyse[] = [];
  for (let i = 0; i < antall; i++) analyser.push(await analyserBilde(await sidebilde(sti, i), tilstand));
  return analyser;
}

/**
 * A PDF whose text layer holds (almost) nothing: its pages are pictured and recognised. The
 * back end's page service draws them when the file has a path; the command-line engine has
 * no canvas that pdf.js could draw on, so a canvas is only the way outside the program.
 */
export async function lesSkannetPdf(
  bytes: Uint8Array,
  tilstand: Bildeforsøk,
  sti?: string,
): Promise<Bildelesing | null> {
  try {
    let analyser = sti ? await analyserSiderFraBakside(sti, tilstand) : null;
    if (!analyser) {
      if (!kanTegneSider())
        return { resultat: { text: '', warning: BILDELESERTEKST.ingenTegneflate }, analyser: [], gaOpp: false };
      const sider = await innen(pdfSiderSomBilder(bytes, 150), BILDEFRIST.sider, BILDELESERTEKST.ikkeTegnet);
      analyser = [];
      for (const s of sider) analyser.push(await analyserBilde(s, tilstand));
    }
    const sider = analyser;
    if (sider.length === 0)
      return { resultat: { text: '', warning: BILDELESERTEKST.ingenSider }, analyser: [], gaOpp: false };
    const t = siderSomTekst(analyser);
    if (t.text.trim()) return { resultat: { ...t, maskinlestFra: 0 }, analyser, gaOpp: false };
    return { resultat: { text: '', warning: BILDELESERTEKST.ingenSideTekst(sider.length) }, analyser, gaOpp: false };
  } catch (e) {
    if (utenBildeanalyse(e)) throw e;
    return {
      resultat: { text: '', warning: BILDELESERTEKST.sideIkkeLest(melding(e)) },
      analyser: [],
      gaOpp: e instanceof Bildeleserfeil,
    };
  }
}

export interface Skannlesing {
  resultat: Leseresultat;
  /** Per page its analysis, or null for a page without a picture. */
  analyser: (Bildeanalyse | null)[];
  gaOpp: boolean;
  /**
   * The other ways recognition wrote a name the text layer holds (entity key to its written
   * forms), so a copy covers the picture's spelling of it too.
   */
  skrivemåter?: Map<string, string[]>;
  /** Why the pictures were not read, for the file's row; the text layer stands. */
  feil?: string;
}

/**
 * A PDF with a text layer whose pages also draw pictures (a pasted scan, a signed page): the
 * pages with a picture are recognised, and each recognised line the text layer lacks is added
 * after it, so a value that stands only in the picture is found and covered too. Null when
 * no page has a picture or the file cannot be pictured here.
 */
export async function lesSkannIPdf(
  bytes: Uint8Array,
  tilstand: Bildeforsøk,
  sti: string,
  lest: Leseresultat,
  finn: (tekst: string) => Funn[],
): Promise<Skannlesing | null> {
  const bilder = await siderMedBilder(bytes);
  if (!bilder?.some(Boolean)) return null;
  const analyser: (Bildeanalyse | null)[] = bilder.map(() => null);
  try {
    for (let i = 0; i < bilder.length; i++) {
      if (!bilder[i]) continue;
      analyser[i] = await analyserBilde(await sidebilde(sti, i), tilstand);
    }
  } catch (e) {
    if (utenBildeanalyse(e) || utenSidetjeneste(e)) return null;
    return {
      resultat: lest,
      analyser: [],
      gaOpp: e instanceof Bildeleserfeil,
      feil: BILDELESERTEKST.sideneIkkeLest(melding(e)),
    };
  }
  const lest2 = analyser.filter((a): a is Bildeanalyse => !!a);
  const { linjer, skrivemåter } = linjerSomMangler(lest.text, siderTilTekst(lest2), finn);
  const former = skrivemåter.size ? { skrivemåter } : {};
  if (!linjer.length) return { resultat: lest, analyser, gaOpp: false, ...former };
  let text = lest.text;
  const blocks = [...(lest.blocks ?? [])];
  let fra: number | undefined;
  for (const l of linjer) {
    text += text ? '\n\n' : '';
    fra ??= text.length;
    blocks.push({ start: text.length, end: text.length + l.length });
    text += l;
  }
  return {
    resultat: { ...lest, text, blocks, maskinlestFra: lest.maskinlestFra ?? fra },
    analyser,
    gaOpp: false,
    ...former,
  };
}
