// How far the verifier may trust what recognition read in a copy's picture. Recognition that
// doubts a line of what looks like writing (a name, a number) has not read it: the value may
// stand in the picture all the same. Such a picture is not checked, and the copy is listed
// with it as a part the check could not read, never passed as clean.
import type { Bildeanalyse, TekstBoks } from '../documents';

/** Below this confidence a line is doubted, from this one it is read (the analysis's own scale, 0 to 1). */
export const TVILSOM = 0.5;
export const SIKKER = 0.6;
/**
 * Doubted lines with nothing read for sure beside them: recognition could not read the picture.
 * A photo gives a few stray bits of its texture (three for a face); grain or a page recognition
 * cannot make out gives dozens.
 */
const ULESELIG_FRA = 10;

// What a doubted line must hold to count as writing rather than the stray letters grain and
// texture give: a run of four digits (part of a number), or a capitalised word of four
// letters or more (a name, the start of a sentence).
const SKRIFTLIK = /\d{4,}|(?<!\p{L})\p{Lu}\p{Ll}{3,}/u;

/** The doubted lines of a picture's analysis that look like writing. */
export function tvilsommeLinjer(a: Pick<Bildeanalyse, 'tekst'>): TekstBoks[] {
  return a.tekst.filter((l) => l.kilde !== 'rutefelt' && l.tillit < TVILSOM && SKRIFTLIK.test(l.tekst));
}

export const BILDEKONTROLL = {
  tvilsomt: (n: number) =>
    `bildet ble ikke lest sikkert: maskinen tvilte på ${n} ${n === 1 ? 'linje' : 'linjer'} som ser ut som skrift, så navn eller numre kan stå der uten at kontrollen så dem`,
  uleselig: (n: number) =>
    `bildet ble ikke lest sikkert: maskinen fant ${n} linjer den ikke kunne lese og ingen den kunne, så det som står der, er ikke kontrollert`,
} as const;

/**
 * The reason a copy's picture does not count as read, or null when recognition was sure of
 * what it read: a doubted line that looks like writing, or only doubted lines (ten or more)
 * and none read for sure. A photo's few stray letters beside nothing else pass.
 */
export function uklarLesning(a: Pick<Bildeanalyse, 'tekst'>): string | null {
  const n = tvilsommeLinjer(a).length;
  if (n > 0) return BILDEKONTROLL.tvilsomt(n);
  const linjer = a.tekst.filter((l) => l.kilde !== 'rutefelt' && l.tekst.trim());
  const tvil = linjer.filter((l) => l.tillit < TVILSOM).length;
  return tvil >= ULESELIG_FRA && !linjer.some((l) => l.tillit >= SIKKER) ? BILDEKONTROLL.uleselig(tvil) : null;
}
