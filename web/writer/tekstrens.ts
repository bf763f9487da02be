// Cleaning of single texts: personal data becomes readable labels ("[Person 1]"), and a book
// remembers which label stands for which value, so an answer that comes back with the labels
// can be turned back. The book is sealed with the interface's local key in its store folder.
import { finnFunn, finnFunnITråd } from '../detect';
import { gruppetabell, iValgteTyper, standardTyper, type Funn } from '../detect';
import { høyesteNummer, lesbarToken, medBokstavsuffiks, tildelPseudonymer, type Tokenkart, type Tokenspenn } from '../detect';
import { leggPåEgneMerkinger, type Egenmerking } from '../detect';
import { finnPrivateSetninger, finnPrivateSetningerMedModell, harOrdleser, type Setningsscorer } from '../detect';
import { KODE_MØNSTER, KODELISTE_TITTEL, kodelisteForklaring, kodelisteMønster, lesKodeliste, normalLapp, skrivKodeliste, type Kodelisterad, type Nøkkelobjekt } from '../keys';
import { kodeoppslag, tildelKoder, type Kodefunn } from '../keys/koder';
import { lagErstatningsliste, type Erstatningsliste } from './erstatningsliste';
import { finnForekomster } from './forekomster';
import type { Lagre } from './verden';

export interface Tekstrensbok {
  versjon: 1;
  /** Entity key to internal token. */
  nøkler: Record<string, string>;
  /** Readable label as written (with any spelling suffix) to the value it replaced. */
  lapper: Record<string, string>;
}

export const TEKSTRENS_FIL = 'tekstrens.bok';
export const TEKSTRENS_INNSTILLING = 'tekstrens-grupper';
const FIL_ID = 'utklipp';

export function tomTekstrensbok(): Tekstrensbok {
  return { versjon: 1, nøkler: {}, lapper: {} };
}

export interface Tekststed {
  start: number;
  end: number;
  /** The readable label, without a spelling suffix. */
  lapp: string;
}

/** A place in the original text: what replaces it, or that it was left standing. */
export interface Originalsted extends Tekststed {
  /** The label as written, with any spelling suffix. */
  merke: string;
  står: boolean;
}

/** One label of the result, as the tool lists it. */
export interface Opplysning {
  lapp: string;
  type: string;
  /** The longest original text behind the label. */
  verdi: string;
  antall: number;
  nøkler: string[];
  står: boolean;
  /** Found by the user's own markings. */
  egen: boolean;
}

export interface Rensesvar {
  tekst: string;
  steder: Tekststed[];
  iOriginalen: Originalsted[];
  opplysninger: Opplysning[];
  perType: Record<string, number>;
  bok: Tekstrensbok;
}

/** Findings read ahead for a text (the tool reads them while the user types). */
export interface Forhåndsfunn {
  tekst: string;
  funn: Funn[];
}

/** The fixed number of a label: category, entity keys and the attempt (0, 1, …). */
export type Nummerfunksjon = (type: string, nøkler: readonly string[], forsøk: number) => number;

/**
 * Reads one text thoroughly for cleaning: the rule engine's findings with the text's pseudo
 * file id, and the private sentences scored with the sentence model through `scorer` (the
 * word reader alone when there is none or it fails).
 */
export async function finnIUtklipp(tekst: string, scorer?: Setningsscorer): Promise<Forhåndsfunn> {
  const funn = finnFunn(tekst, FIL_ID);
  if (!harOrdleser() || !scorer) return { tekst, funn: medSetninger(funn, tekst) };
  return { tekst, funn: (await finnPrivateSetningerMedModell(funn, tekst, FIL_ID, undefined, scorer)).funn };
}

/**
 * The findings `rensTekst` would read for a text with these types, detected in the worker
 * pool (a long text over every worker), to be handed to it as findings read ahead.
 * `detektert` is told when the pool has answered, before the private sentences are read.
 */
export async function lesForRens(tekst: string, typer: ReadonlySet<string> = standardTyper(), detektert?: () => void): Promise<Forhåndsfunn> {
  const funn = await finnFunnITråd(tekst, FIL_ID);
  detektert?.();
  return { tekst, funn: typer.has('merknad') ? medSetninger(funn, tekst) : funn };
}

// Private sentences, read by the word reader when it has its weights (without them the pass
// is off here as in a folder).
function medSetninger(funn: Funn[], tekst: string): Funn[] {
  return harOrdleser() ? finnPrivateSetninger(funn, tekst, FIL_ID).funn : funn;
}

const TOKENDELER = /^\[(.+)_(\d+)([A-Z]{0,2})\]$/u;
const MAKS_FORSØK = 1000;

function medFasteNumre(tokens: Tokenkart, typeAv: ReadonlyMap<string, string>, bok: Tekstrensbok, nummer: Nummerfunksjon): void {
  const perToken = new Map<string, string[]>();
  for (const [k, t] of tokens) perToken.set(t, [...(perToken.get(t) ?? []), k]);
  const brukt = new Map<string, string>();
  for (const [k, t] of Object.entries(bok.nøkler)) brukt.set(t, k);
  for (const [token, nøkler] of perToken) {
    const m = TOKENDELER.exec(token);
    if (!m) continue;
    const type = typeAv.get(nøkler[0]) ?? 'annet';
    let ny = token;
    for (let forsøk = 0; forsøk < MAKS_FORSØK; forsøk++) {
      ny = `[${m[1]}_${nummer(type, nøkler, forsøk)}]`;
      const eier = brukt.get(ny);
      if (eier === undefined || nøkler.includes(eier)) break;
    }
    for (const k of nøkler) tokens.set(k, ny);
    brukt.set(ny, nøkler[0]);
  }
}

/**
 * A place that runs over a line break ("Aksel⏎Lund Svindal") is written as one label a line,
 * so the cleaned text keeps its lines; each part is its own original for the book.
 */
function perLinje(spenn: Tokenspenn[], tekst: string): Tokenspenn[] {
  if (!spenn.some((s) => /[\r\n]/u.test(tekst.slice(s.start, s.end)))) return spenn;
  const ut: Tokenspenn[] = [];
  for (const s of spenn) {
    const t = tekst.slice(s.start, s.end);
    if (!/[\r\n]/u.test(t)) {
      ut.push(s);
      continue;
    }
    for (const m of t.matchAll(/[^\r\n]+/gu)) {
      const a = m[0].length - m[0].trimStart().length;
      const b = m[0].trimEnd().length;
      if (b > a) ut.push({ ...s, start: s.start + m.index + a, end: s.start + m.index + b });
    }
  }
  return ut;
}

/**
 * Cleans one text with the chosen types. Entity keys in `står` are left standing; own
 * markings are hidden as well; findings read ahead for the same text are used as they are.
 * The book keeps every label it gives out.
 */
export function rensTekst(
  tekst: string,
  bok: Tekstrensbok,
  typer: ReadonlySet<string> = standardTyper(),
  står: ReadonlySet<string> = new Set(),
  egne: readonly Egenmerking[] = [],
  forhånd?: Forhåndsfunn | null,
  nummer?: Nummerfunksjon,
): Rensesvar {
  const tom: Rensesvar = { tekst, steder: [], iOriginalen: [], opplysninger: [], perType: {}, bok };
  if (tekst.trim() === '') return tom;
  const lest =
    forhånd && forhånd.tekst === tekst
      ? forhånd.funn
      : typer.has('merknad')
        ? medSetninger(finnFunn(tekst, FIL_ID), tekst)
        : finnFunn(tekst, FIL_ID);
  const valgt = lest.filter((f) => f.accepted !== false && iValgteTyper(f, typer));
  const funn = leggPåEgneMerkinger(valgt, egne, tekst, FIL_ID);
  if (funn.length === 0) return tom;

  // Entities the book knows keep their token; new ones are numbered after the book's highest.
  const tokens: Tokenkart = new Map();
  const nye = nummer ? funn : funn.filter((f) => bok.nøkler[f.entityKey] === undefined);
  const maks = høyesteNummer(Object.values(bok.nøkler));
  const tildelt = tildelPseudonymer(nye, 'nivra', maks);
  for (const f of funn) {
    const t = (nummer ? undefined : bok.nøkler[f.entityKey]) ?? tildelt.get(f.entityKey);
    if (t !== undefined) tokens.set(f.entityKey, t);
  }
  const typeAv = new Map(funn.map((f) => [f.entityKey, f.type as string]));
  const egneNøkler = new Set(funn.filter((f) => f.source === 'liste').map((f) => f.entityKey));

  // Findings of this text already carry its pseudo file id; only others are copied to it.
  const liste = lagErstatningsliste(funn.map((f) => (f.fileId === FIL_ID ? f : { ...f, fileId: FIL_ID })));
  // Surname families reach the text through the list; each gets a person token of its own.
  const personnummer = (t: string) => Number(/^\[PERSON_(\d+)\]$/u.exec(t)?.[1] ?? 0);
  // A loop, not a spread into Math.max: a long text can hold more tokens than a call takes arguments.
  let personer = maks.get('PERSON') ?? 0;
  for (const t of tokens.values()) personer = Math.max(personer, personnummer(t));
  for (const e of liste) {
    if (tokens.has(e.entityKey)) continue;
    const kjent = nummer ? undefined : bok.nøkler[e.entityKey];
    tokens.set(e.entityKey, kjent ?? `[PERSON_${++personer}]`);
    typeAv.set(e.entityKey, 'person');
  }
  if (nummer) medFasteNumre(tokens, typeAv, bok, nummer);

  const sortert = (l: Tokenspenn[]) => l.sort((a, b) => a.start - b.start || b.end - a.end);
  // The list's own marks (names kept, files that are general) go with each half of it.
  const del = (står_: boolean): Erstatningsliste => {
    const { generelleFiler, beholdteNavn, beholdt, byttesLikevel } = liste;
    return Object.assign(
      liste.filter((e) => står.has(e.entityKey) === står_),
      { generelleFiler, beholdteNavn, beholdt, byttesLikevel },
    );
  };
  const skjult = perLinje(sortert(finnForekomster(tekst, står.size ? del(false) : liste, tokens, FIL_ID)), tekst);
  const stående = står.size ? perLinje(sortert(finnForekomster(tekst, del(true), tokens, FIL_ID)), tekst) : [];

  const ny: Tekstrensbok = { versjon: 1, nøkler: { ...bok.nøkler }, lapper: { ...bok.lapper } };
  for (const [k, t] of tokens) ny.nøkler[k] = t;
  const nøklerAv = new Map<string, string[]>();
  for (const [k, t] of tokens) nøklerAv.set(t, [...(nøklerAv.get(t) ?? []), k]);

  // The cleaned text is joined once from its pieces: adding them one by one would build a
  // chain of joined strings as long as the places, which a long text holds by the hundred thousand.
  const deler: string[] = [];
  let lengde = 0;
  let forrige = 0;
  const steder: Tekststed[] = [];
  const iOriginalen: Originalsted[] = [];
  const perToken = new Map<string, string>();
  for (const s of skjult) {
    if (s.start < forrige) continue;
    const original = tekst.slice(s.start, s.end);
    const lapp = lesbarToken(s.token);
    let skrevet = lapp;
    for (let i = 1; ny.lapper[skrevet] !== undefined && ny.lapper[skrevet] !== original; i++) skrevet = medBokstavsuffiks(lapp, i);
    ny.lapper[skrevet] = original;
    deler.push(tekst.slice(forrige, s.start));
    lengde += s.start - forrige;
    steder.push({ start: lengde, end: lengde + skrevet.length, lapp });
    iOriginalen.push({ start: s.start, end: s.end, lapp, merke: skrevet, står: false });
    deler.push(skrevet);
    lengde += skrevet.length;
    forrige = s.end;
    perToken.set(s.token, typeAv.get(nøklerAv.get(s.token)?.[0] ?? '') ?? 'annet');
  }
  deler.push(tekst.slice(forrige));
  const ut = deler.join('');
  deler.length = 0;
  for (const s of stående) {
    if (iOriginalen.some((o) => o.start < s.end && s.start < o.end)) continue;
    const lapp = lesbarToken(s.token);
    iOriginalen.push({ start: s.start, end: s.end, lapp, merke: lapp, står: true });
  }
  iOriginalen.sort((a, b) => a.start - b.start);
  if (iOriginalen.length === 0) return tom;

  const tokenAv = new Map<string, string>();
  for (const s of [...skjult, ...stående]) tokenAv.set(lesbarToken(s.token), s.token);
  const perLapp = new Map<string, Opplysning>();
  for (const o of iOriginalen) {
    const verdi = tekst.slice(o.start, o.end);
    const fra = perLapp.get(o.lapp);
    if (fra) {
      fra.antall++;
      if (verdi.length > fra.verdi.length) fra.verdi = verdi;
      continue;
    }
    const nøkler = nøklerAv.get(tokenAv.get(o.lapp) ?? '') ?? [];
    perLapp.set(o.lapp, {
      lapp: o.lapp,
      type: typeAv.get(nøkler[0] ?? '') ?? 'annet',
      verdi,
      antall: 1,
      nøkler,
      står: o.står,
      egen: nøkler.some((k) => egneNøkler.has(k)),
    });
  }
  const perType: Record<string, number> = {};
  for (const type of perToken.values()) perType[type] = (perType[type] ?? 0) + 1;
  return { tekst: ut, steder, iOriginalen, opplysninger: [...perLapp.values()], perType, bok: steder.length ? ny : bok };
}

/** One label found in an answer; `til` is the value it was turned back into. */
export interface Svarsted {
  start: number;
  end: number;
  lapp: string;
  til?: string;
}

export interface Tilbakesvar {
  tekst: string;
  steder: { start: number; end: number }[];
  ukjente: string[];
  iSvaret: Svarsted[];
}

const LESBAR_FORM = /^\[\p{L}[\p{L}\d .\-/]*? \d+[a-z]{0,2}\]$/iu;
const INTERN_FORM = /^\[[A-ZÆØÅ][A-ZÆØÅ.\-]*_\d+[A-Z]{0,2}\]$/u;

/** Puts back the values of the book's labels; labels it does not know are listed and left. */
export function tilbakeførTekst(tekst: string, bok: Tekstrensbok, ekstra: Record<string, string> = {}): Tilbakesvar {
  const kart = new Map<string, string>();
  for (const [l, v] of Object.entries(bok.lapper)) kart.set(l.toLowerCase(), v);
  for (const [l, v] of Object.entries(ekstra)) kart.set(l.toLowerCase(), v);
  for (const t of Object.values(bok.nøkler)) {
    const v = bok.lapper[lesbarToken(t)];
    if (v !== undefined && !kart.has(t.toLowerCase())) kart.set(t.toLowerCase(), v);
  }
  const kandidater: Svarsted[] = [];
  const ledig = (a: number, b: number) => !kandidater.some((k) => k.start < b && a < k.end);
  // Labels that end in a number, bracketed or bare, first; then every bracketed run.
  const korte = [...kart.keys()].filter((l) => /\d+[a-z]{0,2}\]?$/u.test(l));
  const mønster = kodelisteMønster(korte);
  if (mønster) {
    for (const m of tekst.matchAll(new RegExp(mønster.source, mønster.flags.includes('g') ? mønster.flags : mønster.flags + 'g'))) {
      const verdi = kart.get(normalLapp(m[0]).toLowerCase()) ?? kart.get(m[0].toLowerCase());
      if (verdi !== undefined && ledig(m.index, m.index + m[0].length)) kandidater.push({ start: m.index, end: m.index + m[0].length, lapp: m[0], til: verdi });
    }
  }
  for (const m of tekst.matchAll(/\[[^[\]\n\r]{1,40}\]/gu)) {
    const verdi = kart.get(m[0].toLowerCase());
    const kjent = verdi !== undefined;
    if (!kjent && !LESBAR_FORM.test(m[0]) && !INTERN_FORM.test(m[0])) continue;
    if (ledig(m.index, m.index + m[0].length)) kandidater.push({ start: m.index, end: m.index + m[0].length, lapp: m[0], ...(kjent ? { til: verdi } : {}) });
  }
  for (const m of tekst.matchAll(new RegExp(KODE_MØNSTER.source, 'gu'))) {
    if (m[0].startsWith('[') || !ledig(m.index, m.index + m[0].length)) continue;
    kandidater.push({ start: m.index, end: m.index + m[0].length, lapp: m[0] });
  }
  kandidater.sort((a, b) => a.start - b.start);
  let ut = '';
  let forrige = 0;
  const steder: Tilbakesvar['steder'] = [];
  const ukjente: string[] = [];
  for (const k of kandidater) {
    if (k.til === undefined) {
      ukjente.push(k.lapp);
      continue;
    }
    ut += tekst.slice(forrige, k.start);
    steder.push({ start: ut.length, end: ut.length + k.til.length });
    ut += k.til;
    forrige = k.end;
  }
  ut += tekst.slice(forrige);
  return { tekst: ut, steder, ukjente, iSvaret: kandidater };
}

/**
 * The code list's rows of a cleaned text: each label written in it, once, with the full code
 * of the spelling it replaced, so that anyone with the key can turn the text back.
 */
export async function tekstMedKoder(tekst: string, r: Rensesvar, nøkkel: Nøkkelobjekt): Promise<Kodelisterad[]> {
  const sett = new Set<string>();
  const funn: (Kodefunn & { merke: string })[] = [];
  for (const o of r.iOriginalen) {
    if (o.står || sett.has(o.merke)) continue;
    const post = r.opplysninger.find((p) => p.lapp === o.lapp);
    if (!post) continue;
    sett.add(o.merke);
    funn.push({
      merke: o.merke,
      type: post.type,
      text: tekst.slice(o.start, o.end),
      entityKey: post.nøkler[0] ?? `${post.type}:${o.lapp}`,
      start: o.start,
      end: o.end,
      accepted: true,
    });
  }
  if (funn.length === 0) return [];
  const tildeling = await tildelKoder(funn, nøkkel, 'nivra');
  return tildeling.kjør(() =>
    funn.flatMap((f): Kodelisterad[] => {
      const full = tildeling.tokens.get(f.entityKey);
      return full === undefined ? [] : [[f.merke, tildeling.tokens.forekomst(full, f.text)]];
    }),
  );
}

/** The cleaned text with its code list after an empty line; unchanged without rows. */
export function medKodeliste(tekst: string, rader: readonly Kodelisterad[], nøkkelId?: string | null): string {
  if (rader.length === 0) return tekst;
  return `${tekst.trimEnd()}\n\n${skrivKodeliste(rader, 'tekst', ';', '\n', kodelisteForklaring(nøkkelId))}\n`;
}

export interface KodelisteISvar {
  /** The text before the code list. */
  kropp: string;
  /** Label to the value its full code opens to. */
  kart: Record<string, string>;
  /** Codes none of the keys could open. */
  ukjente: number;
}

/** The code list at the end of a text, opened with the keys; null when the text has none. */
export async function lesKodelisteFraTekst(tekst: string, nøkler: readonly Nøkkelobjekt[]): Promise<KodelisteISvar | null> {
  const fra = tekst.lastIndexOf(KODELISTE_TITTEL);
  const par = lesKodeliste(tekst);
  if (fra < 0 || par.length === 0) return null;
  let kutt = fra;
  while (kutt > 0 && /[#\s]/u.test(tekst[kutt - 1])) kutt--;
  const oppslag = kodeoppslag(nøkler);
  await oppslag.forbered(par.map(([, full]) => full));
  const kart: Record<string, string> = {};
  let ukjente = 0;
  for (const [kort, full] of par) {
    const r = oppslag.gjørOm(full);
    if (r.byttet === 1 && r.tekst !== full) kart[kort] = r.tekst;
    else ukjente++;
  }
  return { kropp: tekst.slice(0, kutt), kart, ukjente };
}

async function boksti(verden: Pick<Lagre, 'rormappe'>): Promise<string> {
  const mappe = await verden.rormappe();
  return `${mappe.replace(/\/+$/, '')}/${TEKSTRENS_FIL}`;
}

function erBok(v: unknown): v is Tekstrensbok {
  if (!v || typeof v !== 'object') return false;
  const b = v as Record<string, unknown>;
  const objekt = (x: unknown) => !!x && typeof x === 'object' && !Array.isArray(x);
  return b.versjon === 1 && objekt(b.nøkler) && objekt(b.lapper);
}

/** The book; one that is missing or will not open reads as empty. */
export async function lesTekstrensbok(verden: Pick<Lagre, 'rormappe' | 'lesForseglet'>): Promise<Tekstrensbok> {
  try {
    const v = await verden.lesForseglet(await boksti(verden));
    return erBok(v) ? v : tomTekstrensbok();
  } catch {
    return tomTekstrensbok();
  }
}

export async function skrivTekstrensbok(verden: Pick<Lagre, 'rormappe' | 'skrivForseglet'>, bok: Tekstrensbok): Promise<void> {
  await verden.skrivForseglet(await boksti(verden), bok);
}

/** The types of the groups chosen for the text tool; the standard types when none are set. */
export function tekstrensGrupper(verden: Pick<Lagre, 'innstillinger'>): Set<string> {
  const v = verden.innstillinger.les(TEKSTRENS_INNSTILLING);
  if (typeof v !== 'string') return standardTyper();
  const valgt = new Set(v.split(',').map((s) => s.trim()).filter(Boolean));
  return new Set(gruppetabell.filter((g) => valgt.has(g.id)).flatMap((g) => g.typer));
}

/** Stores the groups all of whose types are chosen. */
export function lagreTekstrensGrupper(verden: Pick<Lagre, 'innstillinger'>, typer: ReadonlySet<string>): void {
  verden.innstillinger.skriv(TEKSTRENS_INNSTILLING, gruppetabell.filter((g) => g.typer.every((t) => typer.has(t))).map((g) => g.id).join(','));
}

/** The own markings that apply to single texts: those not limited to some folders. */
export async function egneForTekst(verden: Pick<Lagre, 'skjulesAlltid'>): Promise<Egenmerking[]> {
  return (await verden.skjulesAlltid()).filter((e) => !e.kilder || e.kilder.length === 0);
}
