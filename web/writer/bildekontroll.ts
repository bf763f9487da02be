// How far the verifier may trust what recognition read in a copy's picture. Recognition that
// doubts a line of what looks like writing (a name, a number) has not read it: the value may
// stand in the picture all the same. Such a picture is not checked, and the copy is listed
// with it as a part the check could not read, never passed as clean.
import type { Bildeanalyse, Bildeboks as Boks, TekstBoks } from '../documents';
import { erEtternavn, erFornavn, iOrdbok } from '../detect';
import { heks } from '../keys';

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

/**
 * The labels this run printed into pictures ("[Adresse 4928237]"), in the pieces recognition
 * reads of them: their words and their numbers. A copy's own label in small type is often read
 * with doubt ("49282371"); that doubt is about what the writer painted, not about the source.
 */
export interface EgneMerker {
  ord: ReadonlySet<string>;
  tall: readonly string[];
}

export function egneMerker(tokens: Iterable<string>): EgneMerker {
  const ord = new Set<string>();
  const tall = new Set<string>();
  for (const t of tokens) {
    // "[Adresse 4928237]" as labels read, "[ADRESSE_4928237]" as the short codes stand.
    const m = /^\[(\p{L}[\p{L} ]*?)[ _](\d{6,})\p{Ll}?\]$/u.exec(t);
    if (!m) continue;
    for (const o of m[1].split(' ')) ord.add(o.toLowerCase());
    tall.add(m[2]);
  }
  return { ord, tall: [...tall] };
}

// A run of six digits or more that holds one of the labels' numbers, or lies inside one, is
// that label read with a digit too many or too few; shorter runs stay doubts.
function utenEgneMerker(tekst: string, egne: EgneMerker): string {
  return tekst
    .replace(/\d{6,}/gu, (d) => (egne.tall.some((n) => d.includes(n) || n.includes(d)) ? ' ' : d))
    .replace(/\p{L}+/gu, (o) => (egne.ord.has(o.toLowerCase()) ? ' ' : o));
}

// An ordinary word read in a doubted line ("Kommunen" opening a sentence) is no sign of a name
// left unread; a name, or what is no word, still is.
function utenVanligeOrd(tekst: string): string {
  return tekst.replace(/\p{L}+/gu, (o) =>
    /^\p{Lu}?\p{Ll}+$/u.test(o) && iOrdbok(o.toLowerCase()) && !erFornavn(o) && !erEtternavn(o) ? ' ' : o,
  );
}

/** The doubted lines of a picture's analysis that look like writing (the copy's own labels left out). */
export function tvilsommeLinjer(a: Pick<Bildeanalyse, 'tekst'>, egne?: EgneMerker): TekstBoks[] {
  return a.tekst.filter(
    (l) =>
      l.kilde !== 'rutefelt' &&
      l.tillit < TVILSOM &&
      SKRIFTLIK.test(utenVanligeOrd(egne ? utenEgneMerker(l.tekst, egne) : l.tekst)),
  );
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
export function uklarLesning(a: Pick<Bildeanalyse, 'tekst'>, egne?: EgneMerker): string | null {
  const n = tvilsommeLinjer(a, egne).length;
  if (n > 0) return BILDEKONTROLL.tvilsomt(n);
  const linjer = a.tekst.filter((l) => l.kilde !== 'rutefelt' && l.tekst.trim());
  const tvil = linjer.filter((l) => l.tillit < TVILSOM).length;
  return tvil >= ULESELIG_FRA && !linjer.some((l) => l.tillit >= SIKKER) ? BILDEKONTROLL.uleselig(tvil) : null;
}

/**
 * The boxes the writer filled in each picture it painted, by the picture's bytes (and the forms
 * the same picture takes on its way into the copy: without metadata, without its cut-outs).
 */
export class MalteFelt {
  private readonly kart = new Map<string, readonly Boks[]>();
  constructor(private readonly former: (bytes: Uint8Array) => readonly Uint8Array[] = () => []) {}
  legg(bytes: Uint8Array, bokser: readonly Boks[]): void {
    if (!bokser.length) return;
    for (const b of [bytes, ...this.former(bytes)]) this.kart.set(heks(b), bokser);
  }
  finn(bytes: Uint8Array): readonly Boks[] | undefined {
    if (!this.kart.size) return undefined;
    for (const b of [bytes, ...this.former(bytes)]) {
      const k = this.kart.get(heks(b));
      if (k) return k;
    }
    return undefined;
  }
}

/** The share of a box that the filled boxes cover (overlaps between them counted once at most by the cap). */
function dekket(b: Boks, felt: readonly Boks[]): number {
  const flate = b.bredde * b.hoyde;
  if (flate <= 0) return 0;
  let sum = 0;
  for (const f of felt) {
    const br = Math.min(b.x + b.bredde, f.x + f.bredde) - Math.max(b.x, f.x);
    const h = Math.min(b.y + b.hoyde, f.y + f.hoyde) - Math.max(b.y, f.y);
    if (br > 0 && h > 0) sum += br * h;
  }
  return Math.min(1, sum / flate);
}

/**
 * The analysis of a painted picture as far as recognition read the picture itself: a doubted
 * line or word that lies in a box the writer filled is recognition guessing at a plain dark
 * box, which holds nothing (a label-free box reads as nothing, not as a doubt). What it read
 * for sure stays, and the text searched for remnants is never this one.
 */
export function utenMalteFelt(a: Pick<Bildeanalyse, 'tekst'>, felt: readonly Boks[]): Pick<Bildeanalyse, 'tekst'> {
  const inne = (b: Boks): boolean => dekket(b, felt) >= 0.5;
  const tekst = a.tekst.flatMap((l): TekstBoks[] => {
    if (l.kilde === 'rutefelt' || l.tillit >= TVILSOM) return [l];
    if (inne(l.boks)) return [];
    if (!l.ord?.length) return [l];
    const igjen = l.ord.filter((o) => !inne(o.boks));
    if (igjen.length === l.ord.length) return [l];
    const rest = igjen.map((o) => l.tekst.slice(o.start, o.end)).join(' ');
    const { ord: _ord, ...linje } = l;
    return rest.trim() ? [{ ...linje, tekst: rest }] : [];
  });
  return { tekst };
}
