// Labels in label-form copies and the user's corrections of them: a label such as
// "[Person 2]" can be given another name ("[BY]", or a word of the user's choosing) at every
// place or at its n-th place in a file. The copy writer translates the labels of a finished
// text with `oversettLapper`; the older interface lists the labels of its copies with
// `lappeforekomster`, so a correction's number means the same place in both.
import { hakeparentesLapp, normaliserLapp, tokenMønster, type Tokenkart, type Tokenspenn } from '../detect';
import type { LestDokument, Tekstblokk } from '../documents';
import type { Erstatningsliste } from './erstatningsliste';
import { finnForekomster, type Søkevalg } from './forekomster';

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
function lapperI(tekst: string): { token: string; start: number; end: number; beholdt?: boolean }[] {
  const ut: { token: string; start: number; end: number; beholdt?: boolean }[] = [];
  for (const m of tekst.matchAll(new RegExp(tokenMønster.source, 'gu'))) {
    if (erMarkør(m[0])) continue;
    ut.push({ token: m[0], start: m.index, end: m.index + m[0].length });
  }
  return ut;
}

/**
 * The text with every label translated, except where the translation would keep the original.
 * `beholdtLapp` names the label a kept-value marker of the text stands for: the place is
 * counted as the label it was, so the n-th place means the same with or without the markers.
 */
export function oversettLapper(
  tekst: string,
  rettelser: readonly Lapprettelse[],
  fileId: string,
  beholdtLapp?: (n: number) => string | undefined,
): string {
  const o = lappOversetter(rettelser, fileId);
  if (!o) return tekst;
  let ut = '';
  let pos = 0;
  const steder = lapperI(tekst);
  if (beholdtLapp)
    for (const m of tekst.matchAll(BEHOLDT_ALLE)) {
      const token = beholdtLapp(Number(m[1]));
      if (token !== undefined) steder.push({ token, start: m.index, end: m.index + m[0].length, beholdt: true });
    }
  steder.sort((a, b) => a.start - b.start);
  for (const l of steder) {
    const ny = o(l.token);
    if (l.beholdt) continue;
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

export { plassholdertegn, type Plassholdere } from './plassholdere';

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

// Kept originals while the Office writers and the package scrub run: each stands in the
// text as a marker no finder takes for a value and no scrub takes for a name, and is put
// back when the copy is done.
const BEHOLDT_ALLE = /\[NIVRA-BEHOLDT_(\d+)\]/gu;

/** The marker of the n-th kept original (from 0). */
export const beholdtMarkør = (n: number): string => `[NIVRA-BEHOLDT_${n}]`;
export const erBeholdtMarkør = (tekst: string): boolean => /^\[NIVRA-BEHOLDT_\d+\]$/u.test(tekst);
export const erBeholdToken = (s: { token: string }): boolean => s.token === BEHOLD;

/** The kept single occurrences of the review as keep corrections, applied before every round of the user's. */
export function beholdSomRettelser(behold: readonly { fileId: string; token: string; nr: number }[]): Lapprettelse[] {
  return behold.map((b) => ({
    fileId: b.fileId,
    token: hakeparentesLapp(b.token),
    nr: b.nr,
    til: b.token,
    runde: -1,
    behold: true,
  }));
}

type Spennfinner<V, S extends { start: number; end: number; token: string }> = (tekst: string, valg?: V) => S[];

/**
 * A finder whose spans carry the corrected labels of one file, counted in the order they are
 * found. A span that must keep its original is dropped, or given `beholdtToken(original)`.
 * With a keep finder (the labels, where the main finder gives codes), the keep finder's spans
 * that the corrections keep protect their ranges; the main finder's spans there give way.
 */
export function byttLapper<V, S extends { start: number; end: number; token: string }>(
  finner: Spennfinner<V, S>,
  rettelser: readonly Lapprettelse[],
  fileId: string,
  beholdFinner?: Spennfinner<V, { start: number; end: number; token: string }>,
  beholdtToken?: (original: string) => string,
): Spennfinner<V, S> {
  const o = lappOversetter(rettelser, fileId);
  if (!o) return finner;
  if (!beholdFinner || !harBehold(rettelser, fileId)) {
    return (tekst, valg) => {
      const ut: S[] = [];
      for (const s of finner(tekst, valg)) {
        const ny = o(s.token);
        if (ny !== BEHOLD) ut.push(ny === s.token ? s : { ...s, token: ny });
        else if (beholdtToken) ut.push({ ...s, token: beholdtToken(tekst.slice(s.start, s.end)) });
      }
      return ut;
    };
  }
  const uten = lappOversetter(utenBehold(rettelser), fileId);
  return (tekst, valg) => {
    const vernet = beholdFinner(tekst, valg).filter((s) => o(s.token) === BEHOLD);
    const ut: S[] = [];
    for (const s of finner(tekst, valg)) {
      if (vernet.some((v) => s.start < v.end && v.start < s.end)) continue;
      const ny = uten ? uten(s.token) : s.token;
      ut.push(ny === s.token ? s : { ...s, token: ny });
    }
    if (beholdtToken)
      for (const v of vernet)
        ut.push({ start: v.start, end: v.end, token: beholdtToken(tekst.slice(v.start, v.end)) } as S);
    return ut.sort((a, b) => a.start - b.start);
  };
}

/** A cell's column key for the occurrence finder: only value cells short enough to be one value with a digit. */
export function celleFor(blokk: Tekstblokk, tekst: string): { celle: string } | undefined {
  const c = blokk.celle;
  if (!c || c.formel || !/\d/u.test(tekst) || tekst.length > 60) return undefined;
  return { celle: `${c.ark}:${c.kol}` };
}

export type Blokkfinner = (blokk: Tekstblokk, tekst?: string) => Tokenspenn[];

type Merkbart = Pick<LestDokument, 'id' | 'text' | 'ext'> & Partial<Pick<LestDokument, 'blocks' | 'maskinlestFra'>>;

const BILDEARTER = new Set(['pdf', 'png', 'jpg', 'jpeg', 'tif', 'tiff']);
const maskinlest = (d: Merkbart, start: number): boolean =>
  BILDEARTER.has(d.ext.toLowerCase()) && d.maskinlestFra !== undefined && start >= d.maskinlestFra;

/** The occurrence finder of one document, block by block: OCR tolerance where the text was recognised, cell keys in cells. */
export function finnerFor(dokument: Merkbart, register: Erstatningsliste, tokens: Tokenkart): Blokkfinner {
  return (blokk, tekst = dokument.text.slice(blokk.start, blokk.end)) => {
    const valg: Søkevalg = { ...celleFor(blokk, tekst) };
    if (maskinlest(dokument, blokk.start)) valg.ocr = true;
    return finnForekomster(tekst, register, tokens, dokument.id, valg);
  };
}

export interface Dokumentspenn {
  start: number;
  end: number;
  token: string;
  /** The index of an earlier span whose token this one repeats (another reading of the same words). */
  samme?: number;
  utenTelling?: boolean;
}

type Oversetter = (token: string, tell?: boolean) => string;

/** The blocks as labels are counted over them: recognised lines that belong together are one block. */
function merkeblokker(d: Merkbart): Tekstblokk[] {
  const blokker = d.blocks?.length ? d.blocks : [{ start: 0, end: d.text.length }];
  const ut: Tekstblokk[] = [];
  const bilde = BILDEARTER.has(d.ext.toLowerCase());
  for (const b of blokker) {
    const forrige = ut[ut.length - 1];
    const slå =
      forrige !== undefined &&
      (bilde || (d.maskinlestFra !== undefined && b.start >= d.maskinlestFra)) &&
      d.text.slice(forrige.end, b.start) === '\n' &&
      !forrige.sporet &&
      !b.sporet &&
      !forrige.utenTelling &&
      !b.utenTelling &&
      !forrige.celle &&
      !b.celle;
    if (slå) ut[ut.length - 1] = { ...forrige, end: b.end };
    else ut.push(b);
  }
  return ut;
}

/** Characters of a reading named by their source mark and its occurrence, so the same character is known in every reading. */
function tegnnavn(kilde: string, sett: Map<string, number>): string[] {
  return [...kilde].flatMap((c) => {
    const n = sett.get(c) ?? 0;
    sett.set(c, n + 1);
    // A character outside the Basic Multilingual Plane takes two units; both get its name.
    return c.length === 2 ? [`${c}#${n}`, `${c}#${n}`] : [`${c}#${n}`];
  });
}

/**
 * Every labelled place of a document, the readings of one tracked-change paragraph sharing
 * their labels: a later reading's place that an earlier reading already labelled refers back
 * to it (`samme`) and carries its token, so a label is counted once however many readings show it.
 */
export function merkDokument(dokument: Merkbart, finner: Blokkfinner, oversett?: Oversetter | null): Dokumentspenn[] {
  const ut: Dokumentspenn[] = [];
  const tekst = dokument.text;
  // The paragraph group of tracked readings: per reading-0 text and token, its spans; per character name, its span.
  let gruppe: {
    avsnitt: number;
    forrige: number;
    tidligere: Map<string, number[]>;
    /** Per reading, how often each source mark has come so far: a reading may span several blocks. */
    sett: Map<number, Map<string, number>>;
    tegn: Map<string, number>;
  } | null = null;
  const legg = (s: Dokumentspenn): number => {
    ut.push(s);
    return ut.length - 1;
  };
  const ny = (token: string, uten: boolean): string => (oversett ? oversett(token, !uten) : token);
  for (const b of merkeblokker(dokument)) {
    const uten = b.utenTelling === true;
    const sp = b.sporet;
    if (!sp) {
      gruppe = null;
      for (const s of finner(b)) {
        const x: Dokumentspenn = { start: b.start + s.start, end: b.start + s.end, token: ny(s.token, uten) };
        if (uten) x.utenTelling = true;
        legg(x);
      }
      continue;
    }
    if (!gruppe || gruppe.avsnitt !== sp.avsnitt || (sp.lesning === 0 && gruppe.forrige > 0)) {
      gruppe = { avsnitt: sp.avsnitt, forrige: sp.lesning, tidligere: new Map(), sett: new Map(), tegn: new Map() };
    }
    gruppe.forrige = sp.lesning;
    const g = gruppe;
    const btekst = tekst.slice(b.start, b.end);
    let sett = g.sett.get(sp.lesning);
    if (!sett) g.sett.set(sp.lesning, (sett = new Map()));
    const navn = sp.kilde !== undefined && sp.kilde.length === btekst.length ? tegnnavn(sp.kilde, sett) : null;
    if (!navn) {
      // Without a character map: the n-th same token and text of a later reading is the n-th of the first that had it.
      const dennes = new Map<string, number>();
      for (const s of finner(b)) {
        const nøkkel = `${s.token}\u0000${btekst.slice(s.start, s.end)}`;
        const n = dennes.get(nøkkel) ?? 0;
        dennes.set(nøkkel, n + 1);
        const før = g.tidligere.get(nøkkel);
        if (før && n < før.length) {
          legg({ start: b.start + s.start, end: b.start + s.end, token: ut[før[n]].token, samme: før[n] });
          continue;
        }
        const i = legg({
          start: b.start + s.start,
          end: b.start + s.end,
          token: ny(s.token, uten),
          ...(uten ? { utenTelling: true } : {}),
        });
        g.tidligere.set(nøkkel, [...(før ?? []), i]);
      }
      continue;
    }
    // With a character map: stretches an earlier reading labelled are that label here too; the
    // rest of the reading is searched with those stretches standing as their labels.
    const dekket = navn.map((n) => (/^\s/u.test(n) ? undefined : g.tegn.get(n)));
    // White space between two characters of one earlier span belongs to that span.
    for (let k = 0; k < dekket.length; k++) {
      if (dekket[k] !== undefined || !/^\s/u.test(navn[k])) continue;
      let e = k;
      while (e < dekket.length && /^\s/u.test(navn[e])) e++;
      if (k > 0 && dekket[k - 1] !== undefined && dekket[k - 1] === dekket[e])
        for (let j = k; j < e; j++) dekket[j] = dekket[k - 1];
      k = e - 1;
    }
    let bygd = '';
    const tilbake: number[] = [];
    for (let k = 0; k < btekst.length;) {
      const i = dekket[k];
      if (i === undefined) {
        tilbake.push(k);
        bygd += btekst[k++];
        continue;
      }
      let e = k;
      while (e < btekst.length && dekket[e] === i) e++;
      legg({ start: b.start + k, end: b.start + e, token: ut[i].token, samme: i });
      for (let j = 0; j < ut[i].token.length; j++) tilbake.push(-1);
      bygd += ut[i].token;
      k = e;
    }
    tilbake.push(btekst.length);
    for (const s of finner(b, bygd)) {
      const a = tilbake[s.start];
      const z = tilbake[s.end - 1];
      if (a < 0 || z === undefined || z < 0) continue;
      const i = legg({
        start: b.start + a,
        end: b.start + z + 1,
        token: ny(s.token, uten),
        ...(uten ? { utenTelling: true } : {}),
      });
      for (let k = a; k <= z; k++) if (!/^\s/u.test(navn[k])) g.tegn.set(navn[k], i);
    }
  }
  // In text order; a reference back follows its span to its new place.
  const ordnet = ut.map((s, i) => ({ s, i })).sort((a, b) => a.s.start - b.s.start || a.s.end - b.s.end || a.i - b.i);
  const plass = new Map(ordnet.map((x, k) => [x.i, k]));
  return ordnet.map(({ s }) => (s.samme === undefined ? s : { ...s, samme: plass.get(s.samme)! }));
}

/**
 * The labelled places of every document, numbered per label within the file as the
 * corrections count them; a place that repeats an earlier reading's label is not listed.
 */
export function merkDokumenter(
  dokumenter: readonly (Merkbart & Pick<LestDokument, 'relative'>)[],
  register: Erstatningsliste,
  tokens: Tokenkart,
  rettelser: readonly Lapprettelse[] = [],
  medUtellede = false,
): Lappforekomst[] {
  const ut: Lappforekomst[] = [];
  for (const d of dokumenter) {
    const tall = new Map<string, number>();
    const spenn = merkDokument(d, finnerFor(d, register, tokens), lappOversetter(rettelser, d.id));
    for (const s of spenn) {
      if (s.samme !== undefined || s.token === BEHOLD) continue;
      const merke = normaliserLapp(s.token);
      const text = d.text.slice(s.start, s.end);
      const f = { fileId: d.id, relative: d.relative, token: s.token, merke, text, start: s.start, end: s.end };
      if (s.utenTelling) {
        if (medUtellede) ut.push({ ...f, nr: 0, utenTelling: true });
        continue;
      }
      const nr = (tall.get(merke) ?? 0) + 1;
      tall.set(merke, nr);
      ut.push({ ...f, nr });
    }
  }
  return ut;
}

/**
 * The places of a file that its corrections keep as they were, each with the label it had
 * (`lapp`), so a later pass can count it as that label.
 */
export function beholdteSpenn(
  dokument: Merkbart,
  register: Erstatningsliste,
  tokens: Tokenkart,
  rettelser: readonly Lapprettelse[],
): { start: number; end: number; token: string; lapp: string }[] {
  if (!harBehold(rettelser, dokument.id)) return [];
  const o = lappOversetter(rettelser, dokument.id)!;
  const spenn = merkDokument(dokument, finnerFor(dokument, register, tokens));
  // Translated in the order the places were found, which is the order of their blocks.
  const orden = spenn.map((s, i) => ({ s, i })).sort((a, b) => a.s.start - b.s.start);
  const ny = new Map<number, string>();
  for (const { s, i } of orden) {
    const t = s.samme !== undefined ? ny.get(s.samme) : undefined;
    ny.set(i, t ?? o(s.token, !s.utenTelling));
  }
  return spenn.flatMap((s, i) =>
    ny.get(i) === BEHOLD ? [{ start: s.start, end: s.end, token: BEHOLD, lapp: s.token }] : [],
  );
}

export interface Beholdtmarkering {
  /** The text with each kept place standing as "[NIVRA-BEHOLDT_{n}]". */
  tekst: string;
  /** The originals in marker order. */
  originaler: string[];
  /** Other spans moved to the marked text; those overlapping a kept place are dropped. */
  flytt<S extends { start: number; end: number }>(spenn: readonly S[]): S[];
  /** An offset of the source text in the marked text. */
  pos(offset: number): number;
  /** The originals put back into a finished text, counted in `satt` per original. */
  tilbake(tekst: string): string;
  satt: Map<string, number>;
}

/** Kept places as markers while a text is replaced, and put back after. */
export function beholdtMarkører(tekst: string, spenn: readonly { start: number; end: number }[]): Beholdtmarkering {
  const ordnet: { start: number; end: number }[] = [];
  for (const s of [...spenn].sort((a, b) => a.start - b.start || b.end - a.end)) {
    const f = ordnet[ordnet.length - 1];
    if (f && s.start < f.end) continue;
    if (s.end > s.start) ordnet.push({ start: s.start, end: s.end });
  }
  const originaler: string[] = [];
  // Per kept place: its start in the source, its start in the marked text, and the length change.
  const kart: { fra: number; til: number; kildeslutt: number; slutt: number }[] = [];
  let ut = '';
  let pos = 0;
  for (const s of ordnet) {
    ut += tekst.slice(pos, s.start);
    const m = beholdtMarkør(originaler.length);
    originaler.push(tekst.slice(s.start, s.end));
    kart.push({ fra: s.start, til: ut.length, kildeslutt: s.end, slutt: ut.length + m.length });
    ut += m;
    pos = s.end;
  }
  ut += tekst.slice(pos);
  const posAv = (offset: number): number => {
    let skift = 0;
    for (const k of kart) {
      if (offset < k.fra) break;
      if (offset < k.kildeslutt) return k.til;
      skift = k.slutt - k.kildeslutt;
    }
    return offset + skift;
  };
  const satt = new Map<string, number>();
  return {
    tekst: ut,
    originaler,
    pos: posAv,
    flytt: (andre) =>
      andre
        .filter((s) => !ordnet.some((k) => s.start < k.end && k.start < s.end))
        .map((s) => ({ ...s, start: posAv(s.start), end: posAv(s.end) })),
    tilbake: (t) =>
      t.replace(BEHOLDT_ALLE, (m, n: string) => {
        const v = originaler[Number(n)];
        if (v === undefined) return m;
        satt.set(v, (satt.get(v) ?? 0) + 1);
        return v;
      }),
    satt,
  };
}

/** One page of a PDF copy as its layers are marked: the text layer's text and the recognised text. */
export interface Sidetekster {
  lag: string;
  ocr?: string;
}

export interface Sidemerking<S> {
  lag: S[];
  ocr: S[];
  /** The places kept as they were, in the text layer or the recognised text. */
  beholdt: { start: number; end: number; ocr: boolean }[];
}

const likTekst = (t: string): string => t.toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');
/** The line a place stands on, in letters and digits only. */
const linjeAv = (tekst: string, start: number, end: number): string =>
  likTekst(tekst.slice(tekst.lastIndexOf('\n', start - 1) + 1, (tekst.indexOf('\n', end) + 1 || tekst.length + 1) - 1));

/**
 * The spans of a PDF copy's page layers with the labels of the document's own places: the
 * corrections count the places in the order the document reads them (its text layer first,
 * then what recognition added), whatever order the pages are painted in. A page's place takes
 * the label of the document's next unused place with the same label, the same line and then
 * the same text preferred; the recognised text of a page looks among the recognised places of
 * the document, and a line it shares with the page's text layer takes that line's label. A place the document does not
 * have is translated on its own. Kept places are left out of the spans and listed apart.
 */
export function merkSidelag<S extends { start: number; end: number; token: string }>(
  dokument: Merkbart,
  sider: readonly Sidetekster[],
  finnere: { side: (tekst: string, ocr: boolean) => S[]; dokument: Blokkfinner },
  rettelser: readonly Lapprettelse[],
): Sidemerking<S>[] {
  const o = lappOversetter(rettelser, dokument.id);
  const egen = lappOversetter(rettelser, dokument.id);
  const fra = dokument.maskinlestFra;
  const steder = merkDokument(dokument, finnere.dokument).map((s) => ({
    rå: s.token,
    token: o ? o(s.token, !s.utenTelling) : s.token,
    tekst: likTekst(dokument.text.slice(s.start, s.end)),
    linje: linjeAv(dokument.text, s.start, s.end),
    ocr: fra !== undefined && s.start >= fra,
    brukt: false,
  }));
  const velg = (token: string, linje: string, tekst: string, ocr: boolean): (typeof steder)[number] | undefined => {
    const like = steder.filter((s) => !s.brukt && s.rå === token && (fra === 0 || s.ocr === ocr));
    return like.find((s) => s.linje === linje) ?? like.find((s) => s.tekst === tekst) ?? like[0];
  };
  return sider.map((side) => {
    const ut: Sidemerking<S> = { lag: [], ocr: [], beholdt: [] };
    // The labels the page's text layer gave, by token and line, for recognised lines that repeat it.
    const lagt = new Map<string, string>();
    const legg = (s: S, tekst: string, ocr: boolean): void => {
      const linje = linjeAv(tekst, s.start, s.end);
      const nøkkel = `${s.token}\u0000${linje}`;
      let token = ocr ? lagt.get(nøkkel) : undefined;
      if (token === undefined) {
        const sted = velg(s.token, linje, likTekst(tekst.slice(s.start, s.end)), ocr);
        if (sted) sted.brukt = true;
        token = sted ? sted.token : egen ? egen(s.token) : s.token;
      }
      if (!ocr) lagt.set(nøkkel, token);
      if (token === BEHOLD) ut.beholdt.push({ start: s.start, end: s.end, ocr });
      else (ocr ? ut.ocr : ut.lag).push(token === s.token ? s : { ...s, token });
    };
    for (const s of finnere.side(side.lag, false)) legg(s, side.lag, false);
    if (side.ocr !== undefined) for (const s of finnere.side(side.ocr, true)) legg(s, side.ocr, true);
    return ut;
  });
}
