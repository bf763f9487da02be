// Labels in label-form copies and the user's corrections of them: a label such as
// "[Person 2]" can be given another name ("[BY]", or a word of the user's choosing) at every
// place or at its n-th place in a file. The copy writer translates the labels of a finished
// text with `oversettLapper`; the older interface lists the labels of its copies with
// `lappeforekomster`, so a correction's number means the same place in both.
import { hakeparentesLapp, normaliserLapp, tokenMønster } from '../detect';

export { erKanoniskOrd, hakeparentesLapp, KANONISKE_LAPPER, lappOrd, normaliserLapp, ORDENSTALL } from '../detect';

/** A span carrying this token keeps the original text. */
export const BEHOLD = '[NIVRA-BEHOLD]';

/** A correction of a label in the copies. */
export interface Lapprettelse {
  /** The label as written in the copy ("[PERSON_2]" or "[Person 2]"). */
  token: string;
  /** The new label. */
  til: string;
  /** Keep the original text instead. */
  behold?: boolean;
  /** Only this file; every file without it. */
  fileId?: string;
  /** 0: every place; n: the n-th place of the label in the file. */
  nr: number;
  /** Consecutive corrections with the same round apply together. */
  runde?: number;
}

export interface Lappforekomst {
  fileId: string;
  relative: string;
  token: string;
  merke: string;
  nr: number;
  text: string;
  start: number;
  end: number;
  utenTelling?: boolean;
}

/**
 * The label translator of one file: null when no correction applies to it. A token goes
 * through the rounds in order, each counting the places of the label it has on entering.
 */
export function lappOversetter(
  rettelser: readonly Lapprettelse[],
  fileId: string,
): ((token: string, tell?: boolean) => string) | null {
  const mine = rettelser.filter((r) => r.fileId === undefined || r.fileId === fileId);
  if (!mine.length) return null;
  const runder: { rettelser: { merke: string; r: Lapprettelse }[]; tall: Map<string, number> }[] = [];
  for (const r of mine) {
    const siste = runder[runder.length - 1];
    const forrige = siste?.rettelser[siste.rettelser.length - 1]?.r;
    const ny =
      !siste ||
      forrige === undefined ||
      forrige.runde === undefined ||
      r.runde === undefined ||
      forrige.runde !== r.runde;
    const runde = ny ? { rettelser: [], tall: new Map<string, number>() } : siste;
    if (ny) runder.push(runde);
    runde.rettelser.push({ merke: normaliserLapp(r.token), r });
  }
  return (token, tell = true) => {
    let t = token;
    for (const runde of runder) {
      if (t === BEHOLD) return t;
      const merke = normaliserLapp(t);
      let n = 0;
      if (tell) {
        n = (runde.tall.get(merke) ?? 0) + 1;
        runde.tall.set(merke, n);
      }
      const treff = runde.rettelser.find((x) => x.merke === merke && (x.r.nr === 0 || (tell && x.r.nr === n)));
      if (treff) t = treff.r.behold ? BEHOLD : hakeparentesLapp(treff.r.til);
    }
    return t;
  };
}

// Labels in a copy's text: codes and bracketed upper-case words, and the readable labels
// ("[Person 2]"). The writer's own kept-value markers are no labels.
const erMarkør = (t: string): boolean => t.startsWith('[NIVRA-');

/** Every label of a text with its place, in text order. */
function lapperI(tekst: string): { token: string; start: number; end: number }[] {
  const ut: { token: string; start: number; end: number }[] = [];
  for (const m of tekst.matchAll(new RegExp(tokenMønster.source, 'gu'))) {
    if (erMarkør(m[0])) continue;
    ut.push({ token: m[0], start: m.index, end: m.index + m[0].length });
  }
  return ut;
}

/** The text with every label translated, except where the translation would keep the original. */
export function oversettLapper(tekst: string, rettelser: readonly Lapprettelse[], fileId: string): string {
  const o = lappOversetter(rettelser, fileId);
  if (!o) return tekst;
  let ut = '';
  let pos = 0;
  for (const l of lapperI(tekst)) {
    const ny = o(l.token);
    if (ny === BEHOLD || ny === l.token) continue;
    ut += tekst.slice(pos, l.start) + ny;
    pos = l.end;
  }
  return ut + tekst.slice(pos);
}

/** The labels of a copy's text, numbered per label within the file. */
export function lappeforekomster(tekst: string, fileId: string, relative: string): Lappforekomst[] {
  const tall = new Map<string, number>();
  return lapperI(tekst).map((l) => {
    const merke = normaliserLapp(l.token);
    const nr = (tall.get(merke) ?? 0) + 1;
    tall.set(merke, nr);
    return { fileId, relative, token: l.token, merke, nr, text: l.token, start: l.start, end: l.end };
  });
}

/** Whether some place has the correction's label (in its file, with its number when it has one). */
export function harLapp(
  forekomster: readonly Lappforekomst[],
  r: Pick<Lapprettelse, 'token' | 'fileId' | 'nr'>,
): boolean {
  const merke = normaliserLapp(r.token);
  return forekomster.some(
    (f) => f.merke === merke && (r.fileId === undefined || f.fileId === r.fileId) && (r.nr === 0 || f.nr === r.nr),
  );
}

/** True when every place of the correction's label is one that is replaced without being counted. */
export function lappForekomster(
  forekomster: readonly Lappforekomst[],
  r: Pick<Lapprettelse, 'token' | 'fileId'>,
): boolean {
  const merke = normaliserLapp(r.token);
  const mine = forekomster.filter((f) => f.merke === merke && (r.fileId === undefined || f.fileId === r.fileId));
  return mine.length > 0 && mine.every((f) => f.utenTelling === true);
}

export const utenBehold = (rettelser: readonly Lapprettelse[]): Lapprettelse[] => rettelser.filter((r) => !r.behold);
export const harBehold = (rettelser: readonly Lapprettelse[], fileId: string): boolean =>
  rettelser.some((r) => r.behold && (r.fileId === undefined || r.fileId === fileId));

/** The new labels the corrections of a file write, in bracket form: the copy's own replacement texts. */
export function rettelsesmål(rettelser: readonly Lapprettelse[], fileId: string): string[] {
  return [
    ...new Set(
      rettelser
        .filter((r) => !r.behold && (r.fileId === undefined || r.fileId === fileId))
        .map((r) => hakeparentesLapp(r.til)),
    ),
  ];
}
