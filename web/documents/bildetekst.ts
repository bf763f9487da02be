// What the image analysis gives back, and the text detection reads from it. Boxes are
// normalised to the picture (0..1) with their origin at the bottom left; word offsets count
// UTF-16 code units of their line, as every offset on this side does.
import type { Tekstblokk } from './leseresultat';

export interface Boks {
  x: number;
  y: number;
  bredde: number;
  hoyde: number;
}

export interface Ordboks {
  start: number;
  end: number;
  boks: Boks;
}

export interface TekstBoks {
  tekst: string;
  boks: Boks;
  tillit: number;
  ord?: Ordboks[];
  vinkel?: number;
  /** "rutefelt": read from a comb field's boxes, one word per box. */
  kilde?: string;
}

export interface Bildeanalyse {
  tekst: TekstBoks[];
  ansikter: Boks[];
  stottet: boolean;
  sprak: string | null;
  /** Pixels of the picture as it was analysed (orientation applied); older back ends leave them out. */
  bredde?: number;
  hoyde?: number;
  /** Filled comb fields that could not be read: covered in any copy all the same. */
  tvang?: Boks[];
  /** Those of them with six or more filled boxes, with what recognition made of them. */
  ulesteFelt?: { ramme: Boks; lest: string }[];
  /** The share of the height that holds the picture, when the file was cut off (a JPEG decodes the rest as stripes). */
  vist?: number;
}

export function erBildeanalyse(v: unknown): v is Bildeanalyse {
  const a = v as Bildeanalyse | null;
  return (
    !!a &&
    typeof a === 'object' &&
    Array.isArray(a.tekst) &&
    Array.isArray(a.ansikter) &&
    typeof a.stottet === 'boolean'
  );
}

/** The recognised lines as text: the non-blank lines, trimmed, one block each. */
export function ocrTilTekst(analyse: Pick<Bildeanalyse, 'tekst'>): { text: string; blocks: Tekstblokk[] } {
  let text = '';
  const blocks: Tekstblokk[] = [];
  for (const l of analyse.tekst) {
    const t = l.tekst.trim();
    if (!t) continue;
    if (text) text += '\n';
    blocks.push({ start: text.length, end: text.length + t.length });
    text += t;
  }
  return { text, blocks };
}

/** Pictures of several pages: their texts joined with blank lines, blocks shifted to match. */
export function siderTilTekst(sider: readonly Pick<Bildeanalyse, 'tekst'>[]): { text: string; blocks: Tekstblokk[] } {
  let text = '';
  const blocks: Tekstblokk[] = [];
  for (const s of sider) {
    const side = ocrTilTekst(s);
    if (!side.text) continue;
    if (text) text += '\n\n';
    const fra = text.length;
    for (const b of side.blocks) blocks.push({ start: b.start + fra, end: b.end + fra });
    text += side.text;
  }
  return { text, blocks };
}

/** Where each page's text begins in the joined text of `siderTilTekst`; -1 for a page without text. */
export function sidestarter(sider: readonly Pick<Bildeanalyse, 'tekst'>[]): number[] {
  let lengde = 0;
  return sider.map((s) => {
    const t = ocrTilTekst(s).text;
    if (!t) return -1;
    if (lengde) lengde += 2;
    const fra = lengde;
    lengde += t.length;
    return fra;
  });
}

/** The image reader kept failing; its message is the last failure's. */
export class Bildeleserfeil extends Error {
  constructor(melding: string) {
    super(melding);
    this.name = 'Bildeleserfeil';
  }
}

export interface Bildeforsøk {
  feilPåRad: number;
}

const melding = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * Runs one analysis with a retry after a pause. A picture that cannot be opened fails at
 * once: trying again would only say the same. After `n` failures in a row in one scan the
 * reader is not retried any more.
 */
export async function medBildeforsøk<T>(
  kall: () => Promise<T>,
  tilstand: Bildeforsøk,
  pause: () => Promise<void>,
  n = 3,
): Promise<T> {
  try {
    const svar = await kall();
    tilstand.feilPåRad = 0;
    return svar;
  } catch (e) {
    const m = melding(e);
    if (m.startsWith('Bildet lar seg ikke åpne') || /0x88982F[0-9A-Fa-f]{2}/.test(m)) throw e;
    if (tilstand.feilPåRad + 1 < n) {
      await pause();
      try {
        const svar = await kall();
        tilstand.feilPåRad = 0;
        return svar;
      } catch (e2) {
        tilstand.feilPåRad++;
        throw new Bildeleserfeil(melding(e2));
      }
    }
    tilstand.feilPåRad++;
    throw new Bildeleserfeil(m);
  }
}
