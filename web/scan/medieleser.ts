// The pictures inside Office files, for the folder reader: each picture in a format Nivra can
// paint is analysed (text, faces) one at a time, and the text it shows is added after the
// document's own text, so detection finds the values a scanned page or a photo inside a
// letter carries. The analyses go with the reading, for the desk and for the copy.
import {
  mediefiler,
  ocrTilTekst,
  Bildeleserfeil,
  type Bildeanalyse,
  type Bildeforsøk,
  type Leseresultat,
} from '../documents';
import { analyserBilde, utenBildeanalyse } from './bildeleser';

export const MEDIETEKST = {
  ikkeLest: (m: string) => `bildene i filen er ikke lest (${m})`,
} as const;

export interface Medielesing {
  resultat: Leseresultat;
  /** Media name to analysis, for the pictures that were analysed. */
  analyser: Record<string, Bildeanalyse>;
  feil?: string;
  gaOpp: boolean;
}

/**
 * Reads the pictures of an Office package. A back end without image analysis stops the pictures
 * and leaves the reading as it was; a picture that fails is named, the others are still read.
 */
export async function lesKontormedier(bytes: Uint8Array, r: Leseresultat, tilstand: Bildeforsøk): Promise<Medielesing> {
  const analyser: Record<string, Bildeanalyse> = {};
  let medier;
  try {
    medier = (await mediefiler(bytes)).filter((m) => m.format);
  } catch {
    // A package the readers could not open has its own reason already.
    return { resultat: r, analyser, gaOpp: false };
  }
  let text = r.text;
  const blocks = [...(r.blocks ?? (r.text ? [{ start: 0, end: r.text.length }] : []))];
  let maskinlestFra = r.maskinlestFra;
  const feil: string[] = [];
  let gaOpp = false;
  for (const m of medier) {
    let a: Bildeanalyse;
    try {
      a = await analyserBilde(m.bytes, tilstand);
    } catch (e) {
      if (utenBildeanalyse(e)) break;
      console.error(`Nivra: bildet ${m.navn} ble ikke lest:`, e);
      feil.push(`${m.navn}: ${e instanceof Error ? e.message : String(e)}`);
      if (e instanceof Bildeleserfeil) {
        gaOpp = true;
        break;
      }
      continue;
    }
    // A machine that cannot recognise text says so once; the other pictures would say the same.
    if (!a.stottet) break;
    analyser[m.navn] = a;
    const o = ocrTilTekst(a);
    if (!o.text.trim()) continue;
    const fra = text.length + (text ? 2 : 0);
    text = text ? `${text}\n\n${o.text}` : o.text;
    for (const b of o.blocks) blocks.push({ start: b.start + fra, end: b.end + fra });
    maskinlestFra ??= fra;
  }
  const resultat: Leseresultat =
    text === r.text ? r : { ...r, text, blocks, ...(maskinlestFra !== undefined ? { maskinlestFra } : {}) };
  return { resultat, analyser, gaOpp, ...(feil.length ? { feil: MEDIETEKST.ikkeLest(feil.join('; ')) } : {}) };
}
