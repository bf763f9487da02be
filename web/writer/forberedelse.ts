// The reading as the copies see it: faces the user left visible taken out of the image
// analyses (or every face, when faces are not to be pixelated), and the areas the user drew
// added as covers or veils. The caller's reading is never changed: the desk keeps showing it.
import type { Mappelesing } from '../documents';
import type { Ansiktsvalg, Sløringsvalg } from './kopiskriver';

export interface Boks {
  x: number;
  y: number;
  bredde: number;
  hoyde: number;
  form?: string;
  punkter?: unknown;
}

interface Analyse {
  ansikter?: unknown[];
  slør?: Boks[];
  blokk?: Boks[];
  stottet?: boolean;
  [felt: string]: unknown;
}

type Analyser = Pick<Mappelesing, 'bildeanalyser' | 'skannede' | 'tiffsider' | 'medieanalyser' | 'filer'>;

const kopi = (a: unknown): Analyse => ({ ...((a as Analyse | null) ?? {}) });

function kopierAnalyser<T extends Analyser>(l: T): T {
  return {
    ...l,
    bildeanalyser: Object.fromEntries(Object.entries(l.bildeanalyser ?? {}).map(([k, v]) => [k, kopi(v)])),
    skannede: Object.fromEntries(Object.entries(l.skannede ?? {}).map(([k, v]) => [k, (v ?? []).map(kopi)])),
    tiffsider: Object.fromEntries(Object.entries(l.tiffsider ?? {}).map(([k, v]) => [k, (v ?? []).map(kopi)])),
    medieanalyser: Object.fromEntries(Object.entries(l.medieanalyser ?? {}).map(([k, v]) => [k, kopi(v)])),
  };
}

/** Every face list emptied: the user chose not to pixelate faces. */
export function utenAnsikter<T extends Analyser>(lesing: T): T {
  const l = kopierAnalyser(lesing);
  const tøm = (a: unknown) => {
    const x = a as Analyse;
    if (x.ansikter) x.ansikter = [];
  };
  Object.values(l.bildeanalyser).forEach(tøm);
  Object.values(l.medieanalyser).forEach(tøm);
  for (const sider of [...Object.values(l.skannede), ...Object.values(l.tiffsider)]) sider.forEach(tøm);
  return l;
}

/**
 * The faces the user left visible taken out: face `nr` (its index in the analysis, as the
 * desk numbers the faces it draws) of page `side`, or of the embedded image `medie`.
 */
export function utenValgteAnsikter<T extends Analyser>(lesing: T, ut: readonly Ansiktsvalg[]): T {
  if (ut.length === 0) return lesing;
  const l = kopierAnalyser(lesing);
  const stier = new Map(l.filer.map((f) => [f.id, f.path]));
  const fjern = new Map<Analyse, Set<number>>();
  for (const a of ut) {
    const sti = stier.get(a.fileId);
    if (sti === undefined) continue;
    const analyse = (a.medie !== undefined
      ? l.medieanalyser[`${sti}::${a.medie}`]
      : l.skannede[sti]?.[a.side - 1] ?? l.bildeanalyser[sti]) as Analyse | undefined;
    if (!analyse?.ansikter) continue;
    if (!fjern.has(analyse)) fjern.set(analyse, new Set());
    fjern.get(analyse)!.add(a.nr);
  }
  for (const [analyse, nr] of fjern) analyse.ansikter = analyse.ansikter!.filter((_, i) => !nr.has(i));
  return l;
}

/** The user's areas as boxes measured from the lower left, added to covers ("blokk") or veils. */
export function medSløring<T extends Analyser>(lesing: T, sløring: readonly Sløringsvalg[]): T {
  if (sløring.length === 0) return lesing;
  const l = kopierAnalyser(lesing);
  const stier = new Map(l.filer.map((f) => [f.id, f.path]));
  // A page or picture the reading did not analyse gets an empty analysis of the same shape as a
  // real one (recognised lines as a list): the PDF and picture writers take only those, and a
  // drawn area on a page of text would otherwise not reach the copy.
  const tom = (): Analyse => ({ tekst: [], ansikter: [], stottet: true });
  for (const s of sløring) {
    const sti = stier.get(s.fileId);
    if (sti === undefined) continue;
    const boks: Boks = { x: s.x, y: 1 - s.y - s.h, bredde: s.b, hoyde: s.h };
    if (s.form && s.form !== 'firkant') boks.form = s.form;
    if (s.punkter !== undefined) boks.punkter = s.punkter;
    const felt = s.stil === 'blokk' ? 'blokk' : 'slør';
    const legg = (a: Analyse) => {
      a[felt] = [...(a[felt] ?? []), boks];
    };
    if (s.medie !== undefined) {
      const k = `${sti}::${s.medie}`;
      l.medieanalyser[k] ??= tom();
      legg(l.medieanalyser[k] as Analyse);
    } else if (sti.toLowerCase().endsWith('.pdf')) {
      const sider = (l.skannede[sti] ??= []) as Analyse[];
      const side = Math.max(1, s.side ?? 1);
      while (sider.length < side) sider.push(tom());
      legg(sider[side - 1]);
    } else {
      l.bildeanalyser[sti] ??= tom();
      legg(l.bildeanalyser[sti] as Analyse);
      const sider = l.tiffsider[sti] as Analyse[] | undefined;
      const side = sider?.[(s.side ?? 1) - 1];
      if (side) legg(side);
    }
  }
  return l;
}
