// Labels in cleaned copies as the label-fix prompt lists them and its answers name them:
// the normal form of a label, the list of a folder's label occurrences, the model's actions
// read out of its answer, and the one line that tells the user what will change.
import { normaliserLapp } from '../detect';

export { normaliserLapp } from '../detect';

/** One occurrence of a label in a cleaned file. */
export interface Lappforekomst {
  fileId: string;
  relative: string;
  /** The label as written, with brackets: "[PERSON_2]". */
  token: string;
  /** Its running number among the file's occurrences of the same label. */
  nr: number;
  /** The value the label replaced. */
  text: string;
  /** Occurrences that cannot be addressed by number. */
  utenTelling?: boolean;
}

/** Replace occurrence `nr` (0: all) of label `merke` in a file by `til`; labels without brackets. */
export interface Merkehandling {
  merke: string;
  nr: number;
  til: string;
}

const samlet = (tekst: string): string => tekst.replace(/\s+/g, ' ');

/** Lines for labels of a file that occur only where they cannot be numbered. */
export function utenNummerLinjer(alle: readonly Lappforekomst[], tellede: readonly Lappforekomst[]): string[] {
  const talt = new Set(tellede.map((f) => normaliserLapp(f.token)));
  const sett = new Set<string>();
  const ut: string[] = [];
  for (const f of alle) {
    if (!f.utenTelling) continue;
    const lapp = normaliserLapp(f.token);
    if (talt.has(lapp) || sett.has(lapp)) continue;
    sett.add(lapp);
    ut.push(`  ${f.token} uten nr, rettes bare med «alle» = «${samlet(f.text)}»`);
  }
  return ut;
}

/** The label list of the label-fix prompt: per file, its numbered labels and the values they hide. */
export function merkelappliste(forekomster: readonly Lappforekomst[], fileId?: string | null, grense = 40): string {
  const valgte = fileId ? forekomster.filter((f) => f.fileId === fileId) : forekomster;
  if (valgte.length === 0) return '(ingen merkelapper)';
  const filer = new Map<string, Lappforekomst[]>();
  for (const f of valgte) {
    const liste = filer.get(f.relative);
    if (liste) liste.push(f);
    else filer.set(f.relative, [f]);
  }
  const linjer: string[] = [];
  for (const [relative, alle] of filer) {
    linjer.push(`Fil: ${relative}`);
    const tellede = alle.filter((f) => !f.utenTelling);
    for (const f of tellede.slice(0, grense)) linjer.push(`  ${f.token} nr ${f.nr} = «${samlet(f.text)}»`);
    if (tellede.length > grense) linjer.push(`  … og ${tellede.length - grense} til`);
    linjer.push(...utenNummerLinjer(alle, tellede));
  }
  return linjer.join('\n');
}

/**
 * The JSON objects of a model answer: from its first "[" (or its start), every object whose
 * braces close back to the top, strings and their escapes respected; what does not parse is
 * passed over.
 */
export function lesObjekter(svar: string): unknown[] {
  const fra = Math.max(0, svar.indexOf('['));
  const ut: unknown[] = [];
  let dybde = 0;
  let start = -1;
  let iStreng = false;
  for (let i = fra; i < svar.length; i++) {
    const c = svar[i];
    if (iStreng) {
      if (c === '\\') i++;
      else if (c === '"') iStreng = false;
    } else if (c === '"') iStreng = true;
    else if (c === '{') {
      if (dybde === 0) start = i;
      dybde++;
    } else if (c === '}' && dybde > 0) {
      dybde--;
      if (dybde === 0) {
        try {
          ut.push(JSON.parse(svar.slice(start, i + 1)));
        } catch {
          // A broken object is skipped; the others still count.
        }
      }
    }
  }
  return ut;
}

function somTall(v: unknown): number | null {
  if (typeof v === 'number') return Number.isFinite(v) ? v : null;
  if (v === null || v === false || v === '') return 0;
  if (v === true) return 1;
  if (typeof v === 'string') {
    const n = Number(v.trim());
    return v.trim() !== '' && Number.isFinite(n) ? n : null;
  }
  return null;
}

/** The label-fix actions of a model answer, whatever key holds their array. */
export function lesSvarliste(svar: string): Merkehandling[] {
  const ut: Merkehandling[] = [];
  for (const o of lesObjekter(svar)) {
    if (typeof o !== 'object' || o === null || Array.isArray(o)) continue;
    const { merke, nr, til } = o as Record<string, unknown>;
    if (typeof merke !== 'string' || typeof til !== 'string' || !merke.trim() || !til.trim()) continue;
    if (!('nr' in o)) continue;
    const n = somTall(nr);
    if (n === null) continue;
    const fra = normaliserLapp(merke);
    const mot = normaliserLapp(til);
    if (!fra || !mot || fra === mot) continue;
    ut.push({ merke: fra, nr: Math.max(0, Math.floor(n)), til: mot });
  }
  return ut;
}

/** "Lest av programmet: 3. [PERSON_2] → [BY]": what will change, and who read it so. */
export function handlingstekst(handlinger: Merkehandling | readonly Merkehandling[], kilde: string): string {
  const liste = Array.isArray(handlinger) ? handlinger : [handlinger as Merkehandling];
  const hvem = kilde === 'regel' ? 'Lest av programmet' : 'Modellen';
  const deler = liste.map((h) => `${h.nr === 0 ? 'alle' : `${h.nr}.`} [${h.merke}] → [${h.til}]`);
  return `${hvem}: ${deler.join(', ')}`;
}
