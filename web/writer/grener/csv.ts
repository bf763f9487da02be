// Where a text copy's code list goes: after the text, a blank line between, in the text's
// own form (a Markdown table, CSV rows, or plain lines).
import { kodelisteForklaring, skrivKodeliste, type Kodelisterad } from '../../keys';

/** The separator of a CSV text: ";" when its first line holds at least as many ";" as ",". */
export function csvSkille(tekst: string): ',' | ';' {
  const første = tekst.slice(0, tekst.search(/\r?\n|$/u));
  return (første.match(/,/gu)?.length ?? 0) > (første.match(/;/gu)?.length ?? 0) ? ',' : ';';
}

/** The code list in the form of the text's kind, for the end of the text. */
export function kodelisteFor(
  ext: string,
  renset: string,
  rader: readonly Kodelisterad[],
  nøkkelId: string | null,
): string {
  const form = ext === 'md' ? 'md' : ext === 'csv' ? 'csv' : 'tekst';
  const skille = form === 'csv' ? csvSkille(renset) : ';';
  return skrivKodeliste(rader, form, skille, '\n', kodelisteForklaring(nøkkelId));
}
