// Pictures inside an Office copy: each picture the folder reader analysed, and in which a
// replaced value, a face, a comb field or a user's area was seen, is painted anew by the back
// end and put back in place of the original. A picture in a format that is painted back as PNG
// moves to a ".png" name, its relationships and content types following. Pictures kept as
// they are lose their metadata in the package scrub that runs after. A pseudonymised copy
// keeps what each painting covers, sealed with the key, for the reversal to paste back.
import JSZip from 'jszip';
import { mediefiler, type Medie } from '../documents';
import type { Bildeanalyse } from '../documents';
import { ocrTilTekst } from '../documents';
import { bildeordre, samleSpenn, utsnittområder, type Bildeordre, type Bildespenn } from './bildegren';
import { forseglUtsnitt, type Utsnittbit, type Nøkkelobjekt } from '../keys';

/** The name, or when a part has it already (in any case), the stem with the first free number. */
function ledigNavn(zip: JSZip, navn: string): string {
  const tatt = new Set(Object.keys(zip.files).map((n) => n.toLowerCase()));
  if (!tatt.has(navn.toLowerCase())) return navn;
  const [, stamme, ext] = /^(.*?)(\.[^./]*)?$/u.exec(navn)!;
  for (let n = 1; ; n++) if (!tatt.has(`${stamme}${n}${ext ?? ''}`.toLowerCase())) return `${stamme}${n}${ext ?? ''}`;
}

/**
 * Rewrites the package's pictures: `endre` gives new bytes for a picture or nothing. A picture
 * with a new name is moved there; every relationship whose target ends in the old file name
 * follows, and the content types learn png when they do not know it.
 */
export async function skrivMedier(
  bytes: Uint8Array,
  endre: (m: Medie) => Promise<Uint8Array | null | undefined>,
): Promise<Uint8Array> {
  const medier = await mediefiler(bytes);
  // Opened for writing only once a picture changes: most packages have none to paint.
  let zip: JSZip | null = null;
  let endret = false;
  let nyPng = false;
  for (const m of medier) {
    const ny = await endre(m);
    if (!ny) continue;
    endret = true;
    zip ??= await JSZip.loadAsync(bytes, { checkCRC32: false });
    if (m.nyttNavn && m.nyttNavn !== m.navn) {
      const mål = ledigNavn(zip, m.nyttNavn);
      zip.remove(m.navn);
      zip.file(mål, ny);
      nyPng = true;
      const gammel = m.navn.split('/').pop()!;
      const nytt = mål.split('/').pop()!;
      for (const r of Object.keys(zip.files).filter((n) => n.toLowerCase().endsWith('.rels'))) {
        const xml = await zip.files[r].async('string');
        const x = xml.replace(/(\bTarget\s*=\s*["'])([^"']*)(["'])/gu, (hel, a: string, mål: string, b: string) =>
          mål === gammel || mål.endsWith(`/${gammel}`)
            ? `${a}${mål.slice(0, mål.length - gammel.length)}${nytt}${b}`
            : hel,
        );
        if (x !== xml) zip.file(r, x);
      }
    } else zip.file(m.navn, ny);
  }
  if (!endret || !zip) return bytes;
  if (nyPng && zip.files['[Content_Types].xml']) {
    const typer = await zip.files['[Content_Types].xml'].async('string');
    if (!/<Default\b[^>]*Extension\s*=\s*["']png["']/iu.test(typer) && typer.includes('</Types>')) {
      const i = typer.lastIndexOf('</Types>');
      zip.file(
        '[Content_Types].xml',
        `${typer.slice(0, i)}<Default Extension="png" ContentType="image/png"/>${typer.slice(i)}`,
      );
    }
  }
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', comment: '' });
}

/** What the picture pass of an Office copy is given: the reading's analyses and the back end's painter. */
export interface Medieoppdrag {
  /** The analysis of a media part from the folder reading, by its name. */
  analyse(navn: string): Bildeanalyse | undefined;
  /** The spans to cover in a picture's recognised text. */
  spenn(tekst: string): Bildespenn[];
  /**
   * The back end paints a picture; with the order's `utsnitt` areas it also gives the pixels
   * it kept of them, and the size of the picture it decoded.
   */
  mal(
    bytes: Uint8Array,
    ordre: Bildeordre,
  ): Promise<Uint8Array | { bytes: Uint8Array; utsnitt: Utsnittbit[]; bredde: number; høyde: number }>;
  /** The key that seals the cut-outs of a pseudonymised copy; none for labels and black copies. */
  utsnitt?: Pick<Nøkkelobjekt, 'lukk'> | null;
  /** Faces the machine still sees in a painted picture; null when it cannot tell. */
  ansikterIgjen(bytes: Uint8Array): Promise<number | null>;
  /** The box text of black redaction, when boxes print one. */
  merke?: (token: string) => string;
  /** What boxes that cover no value of their own print (black copies with a legal basis: the standard one's short text). */
  utenVerdi?: string;
  svart?: boolean;
}

export interface Medieutfall {
  bytes: Uint8Array;
  /** Pictures painted anew, faces pixelated in them, faces still seen after. */
  sladdet: number;
  ansikter: number;
  settIgjen: number;
  /** Comb fields covered (boxes the analysis gave for them). */
  felt: number;
  /** Pictures that could not be painted: without a format Nivra paints, or without an analysis. */
  ikkeTegnet: number;
  feil: { navn: string; feil: string }[];
  /** Each painted picture's sealed cut-outs, beside the bytes the picture was written with. */
  konvolutter: { bilde: Uint8Array; konvolutt: Uint8Array }[];
}

// A comb field the machine could not read is covered all the same, so it alone makes a picture to paint.
const harNoe = (a: Bildeanalyse, spenn: readonly Bildespenn[]): boolean =>
  spenn.length > 0 ||
  (a.ansikter?.length ?? 0) > 0 ||
  (a.tvang?.length ?? 0) > 0 ||
  ((a as { slør?: unknown[] }).slør?.length ?? 0) > 0 ||
  ((a as { blokk?: unknown[] }).blokk?.length ?? 0) > 0;

/**
 * Paints every analysed picture of the package that shows something to cover, checking faces
 * again with coarser cells (3, then 2) while the machine still sees one.
 */
export async function sladdMedier(bytes: Uint8Array, o: Medieoppdrag): Promise<Medieutfall> {
  const ut: Medieutfall = {
    bytes,
    sladdet: 0,
    ansikter: 0,
    settIgjen: 0,
    felt: 0,
    ikkeTegnet: 0,
    feil: [],
    konvolutter: [],
  };
  const bare = async (b: Uint8Array, ordre: Bildeordre) => {
    const r = await o.mal(b, ordre);
    return r instanceof Uint8Array ? r : r.bytes;
  };
  ut.bytes = await skrivMedier(bytes, async (m) => {
    const a = o.analyse(m.navn);
    if (!m.format || !a || !a.bredde || !a.hoyde) {
      // Vector pictures and unknown formats are blanked or replaced by the scrub.
      ut.ikkeTegnet++;
      return null;
    }
    const spenn = samleSpenn(o.spenn(ocrTilTekst(a).text));
    if (!harNoe(a, spenn)) return null;
    try {
      const ordre = bildeordre(a, spenn, {
        format: m.format === 'image/jpeg' ? 'jpeg' : 'png',
        bredde: a.bredde,
        hoyde: a.hoyde,
        ...(o.merke ? { merke: o.merke } : {}),
        ...(o.utenVerdi ? { utenVerdi: o.utenVerdi } : {}),
      });
      if (o.svart) for (const f of ordre.fyll) f.svart = true;
      // The first painting also keeps what it covers; a repainting covers the same places.
      const områder = o.utsnitt && !o.svart ? utsnittområder(ordre, a.bredde, a.hoyde) : [];
      const første = await o.mal(
        m.bytes,
        områder.length
          ? {
              ...ordre,
              utsnitt: områder.map((u) => ({ x: u.x, y: u.y, bredde: u.bredde, hoyde: u.høyde })),
              utsnittformat: ordre.format,
            }
          : ordre,
      );
      let malt = første instanceof Uint8Array ? første : første.bytes;
      let igjen = 0;
      if (ordre.pikseler.length && a.ansikter.length) {
        for (const ruter of [3, 2, 0]) {
          igjen = (await o.ansikterIgjen(malt).catch(() => null)) ?? 0;
          if (igjen === 0 || ruter === 0) break;
          malt = await bare(m.bytes, {
            ...ordre,
            pikseler: ordre.pikseler.map((p) => ({ ...p, ruter: Math.min(p.ruter, ruter) })),
          });
        }
      }
      ut.sladdet++;
      ut.ansikter += a.ansikter.length;
      ut.settIgjen += igjen;
      ut.felt += a.tvang?.length ?? 0;
      if (o.utsnitt && !(første instanceof Uint8Array) && første.utsnitt.length) {
        const konvolutt = await forseglUtsnitt(o.utsnitt, {
          art: 'bilde',
          bredde: første.bredde,
          høyde: første.høyde,
          lag: [første.utsnitt],
        });
        ut.konvolutter.push({ bilde: malt, konvolutt });
      }
      return malt;
    } catch (e) {
      ut.feil.push({ navn: m.navn, feil: e instanceof Error ? e.message : String(e) });
      return null;
    }
  });
  return ut;
}

export const MEDIETEKST = {
  sladdet: (navn: string, n: number, f: number) =>
    `${navn} — ${n} bilde(r) sladdet i dokumentet${f ? `, ${f} ansikt(er) pikselert` : ''}`,
  settIgjen: (navn: string, n: number) =>
    `${navn} — ADVARSEL: maskinen ser fortsatt ${n} ansikt(er) i bildet etter sladding`,
  ikkeTegnet: (navn: string, n: number) =>
    `${navn} — ${n} bilde(r) ble ikke tegnet om (vektorbilder blankes, ukjente formater byttes ut; se dypvasken)`,
  feil: (navn: string, del: string, feil: string) => `${navn} — bildet ${del} kunne ikke tegnes om: ${feil}`,
  utenUtsnitt: (navn: string, n: number) =>
    `${navn} — ${n} sladdet(e) bilde(r) fikk ikke utsnittene med og kan ikke gjøres om`,
} as const;
