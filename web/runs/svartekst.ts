// A run's answer with a long text (`tekst rens` of a large file) is delivered in two parts:
// the text posted as UTF-8 to a one-time link of the page scheme (`integrasjon_svarlenke`),
// and the answer's JSON with a mark in its place, which the back end fills in with the text
// escaped as JSON.stringify would (integration/kjoring.h). The page then never holds the
// text as a JSON string, nor that string again escaped inside the command's message: for 50
// million characters those were two more copies of the text, each larger than it.
import { kall } from '../boot/bro';
import { velformet } from '../documents';
import { bytevei, type Bytevei } from '../scan/filtilgang';

/** What stands in the answer's JSON where the text goes: a NUL, the name, a NUL. */
export const SVARMERKE = '\u0000nivra-svartekst\u0000';

/** Below this length the text goes in the answer as it always did. */
export const SVARTEKSTGRENSE = 1 << 16;

/**
 * The answer's JSON text as `integrasjon_ferdig` takes it: with a long, well-formed `tekst`
 * posted apart and the mark in its place, or whole (the same text JSON.stringify gives)
 * when the text is short, there is no link road, or posting fails.
 */
export async function svarUtenTekst(svar: Record<string, unknown>, vei: Bytevei = bytevei()): Promise<string> {
  const tekst = svar.tekst;
  if (typeof tekst !== 'string' || tekst.length < SVARTEKSTGRENSE || !vei.harSkjema() || !vei.send || !velformet(tekst)) {
    // A text with a lone surrogate has no UTF-8 form that JSON.stringify's escape would match;
    // an engine that cannot tell sends every text whole.
    return JSON.stringify(svar);
  }
  try {
    const bytes = new TextEncoder().encode(tekst);
    const lenke = await kall('integrasjon_svarlenke', { lengde: bytes.byteLength });
    const kvittering = JSON.parse(await (await vei.send(lenke, bytes)).text()) as { ok?: unknown };
    if (kvittering.ok !== true) return JSON.stringify(svar);
  } catch {
    return JSON.stringify(svar);
  }
  // The same keys in the same order, the text's place held by the mark.
  return JSON.stringify({ ...svar, tekst: SVARMERKE });
}
