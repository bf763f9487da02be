// The Office branch of the copy writer, without input or output: the source package and
// the run's replacement list become the copy's bytes, with its notes, the values kept in
// place and the code list rows. The writer verifies and writes what this gives back.
import { tokenSpenn, type Tokenkart, type Tokenspenn } from '../detect';
import {
  finnKodeetiketter,
  KODELISTE_KOLONNER,
  KODELISTE_TITTEL,
  kodelisteForklaring,
  type Kodelisterad,
} from '../keys';
import type { Kodetildeling } from '../keys/koder';
import type { Erstatningsliste } from './erstatningsliste';
import { finnForekomster, type Søkevalg } from './forekomster';
import { PPTX_TEXT_PARTS, pptxDelRekkefølge, wordDelrekkefølge } from '../documents';
import { Kontordeler, pakketype, rensKontordeler, type Kontorvalg } from './kontorpakke';
import { ARKKODER, gjenopprettBeholdte, leggTilKodeliste, settEgenskap, settNokkelEgenskap } from './kontorinnhold';
import { dekod, type Kontorfinner } from './kontorxml';
import { medBytteteller, type Mønsterliste } from './monstre';
import { BEHOLD, beholdSomRettelser, beholdtMarkør, lappOversetter, type Lapprettelse } from './lapper';

export interface Kontoroppdrag {
  fileId: string;
  kilde: Uint8Array;
  liste: Erstatningsliste;
  /** The run's labels by entity key (the tokens the kept choices name). */
  tokens: Tokenkart;
  /** What the copy shows for each entity: labels, short labels or full codes. */
  kart: Tokenkart;
  kodeform: 'kort' | 'full' | 'lapp' | 'svart';
  resolver: Kodetildeling | null;
  nøkkelId: string | null;
  /** Single occurrences the user kept: the nr-th place (from 1) of the label in this file. */
  behold: readonly { token: string; nr: number }[];
  /** The user's label corrections (renames only in label copies), after the kept occurrences. */
  rettelser?: readonly Lapprettelse[];
  brutt?: Set<string>;
  /** Pictures of the package carry sealed cut-outs: the copy names its key even without a code. */
  utsnitt?: boolean;
  /** The run's pattern list (with the same tokens as `kart`), for links, names and file names in attributes. */
  mønstre?: Mønsterliste;
  /** The time of one step (a run's step clock). */
  tid?(steg: string, ms: number): void;
  /**
   * What the reader read in the package's pictures (the machine-read part of the file's text):
   * searched after the parts, so a value shown only in a picture has its code-list row and the
   * values kept there are known.
   */
  maskinlest?: string;
  /** The key is named whenever the run's resolver holds a code (a converted old workbook). */
  nøkkelVedKoder?: boolean;
}

export interface Kontorkopi {
  bytes: Uint8Array;
  notater: string[];
  beholdte: string[];
  /** Values kept where the pictures show them: not restored, but allowed to stay. */
  beholdteIBilder: string[];
  /** Values replaced in the copy. */
  byttet: number;
  rader: Kodelisterad[];
}

const PRØVE = /^\uE000(.*)\uE001$/su;
/** The place of the pictures' text, after every part, as the reader puts it after the document's own. */
const BILDETEKST = '\u0000bildene';

/**
 * One Office copy: text replaced in every part, the package scrubbed, the kept values put back,
 * the code list placed inside the document and the key named in its properties.
 */
export async function lagKontorkopi(o: Kontoroppdrag): Promise<Kontorkopi> {
  // The source is unpacked once: every pass below scrubs its own set of the same parts, and the
  // scrubbed parts go on to the code list and the key without being packed and unpacked between.
  const lest = { brukt: 0 };
  const kilde = await Kontordeler.les(o.kilde, lest);
  const rens = (finn: Kontorfinner, notater: string[], valg: Omit<Kontorvalg, 'budsjett'>): Promise<Kontordeler> =>
    rensKontordeler(kilde.kopi(), finn, notater, {
      ...(o.mønstre ? { mønstre: o.mønstre } : {}),
      ...valg,
      budsjett: { brukt: lest.brukt },
    });
  const delnavn = [...kilde.deler.keys()];
  const type = pakketype(delnavn);
  // A stand-in map that names the entity of every place, so each place can be judged (kept or
  // replaced) before it gets the text the copy shows.
  const prøve: Tokenkart = new Map();
  for (const k of o.liste.flatMap((e) => [e.entityKey, e.reserve]))
    if (k !== undefined && o.kart.has(k)) prøve.set(k, `\uE000${k}\uE001`);
  const kortform = o.kodeform === 'kort' && o.resolver;

  const rettelser = [...beholdSomRettelser(o.behold.map((b) => ({ ...b, fileId: o.fileId }))), ...(o.rettelser ?? [])];
  const plass = delplass(type, delnavn);
  // A correction of the n-th place needs the places in the order the reader counts them, which
  // need not be the order of the package's parts: a first pass over the package only lists them.
  const ordnet =
    lappOversetter(rettelser, o.fileId) &&
    rettelser.some((r) => r.nr > 0 && (r.fileId === undefined || r.fileId === o.fileId))
      ? await iLeserekkefølge(o, prøve, plass, rettelser, rens)
      : null;

  // A package repeats its texts (attribute values, style names, the same run in every reading of
  // a part, the second pass): each text is searched once per option set. The search is a function
  // of the text alone within one file; what it adds to the broken set is added again by the same
  // text, so the places are kept, not the work.
  const søkt = new Map<string, Tokenspenn[]>();
  const forekomster = (tekst: string, valg?: Søkevalg): Tokenspenn[] => {
    const nøkkel = `${JSON.stringify(valg ?? {})}\u0000${tekst}`;
    let steder = søkt.get(nøkkel);
    if (!steder)
      søkt.set(nøkkel, (steder = finnForekomster(tekst, o.liste, prøve, o.fileId, { ...valg, brutt: o.brutt })));
    return steder;
  };
  const pass = async () => {
    const beholdte: string[] = [];
    // Each place's label goes through the corrections: in the reader's order when a first pass
    // gave it, else in the order the parts are searched; places the reader does not count
    // (part names, relationships) are translated without being counted.
    const oversett = lappOversetter(rettelser, o.fileId);
    let del = '';
    const sett = new Map<string, number>();
    const rett = (egen: string, sted: string): string => {
      const nøkkel = stedsnøkkel(del, egen, sted, sett);
      const fra = ordnet?.get(nøkkel);
      if (fra !== undefined) return fra;
      return oversett ? oversett(egen, plass(del) !== null) : egen;
    };
    const rader = new Map<string, string>();
    let byttet = 0;
    /** A short label's row in the code list: the full code of the spelling it stands for. */
    const leggRad = (nøkkel: string, token: string, sted: string): void => {
      const full = o.resolver!.tokens.get(nøkkel);
      if (full !== undefined && !rader.has(token)) rader.set(token, o.resolver!.tokens.forekomst(full, sted));
    };
    const finn = (tekst: string, valg?: Søkevalg): Tokenspenn[] => {
      const steder = forekomster(tekst, valg);
      const ut: Tokenspenn[] = [];
      for (const s of steder) {
        const nøkkel = PRØVE.exec(s.token)?.[1];
        if (nøkkel === undefined) continue;
        const sted = tekst.slice(s.start, s.end);
        const egen = o.tokens.get(nøkkel);
        const rettet = egen !== undefined ? rett(egen, sted) : egen;
        if (rettet === BEHOLD) {
          ut.push({ start: s.start, end: s.end, token: beholdtMarkør(beholdte.length) });
          beholdte.push(sted);
          continue;
        }
        if (rettet !== egen && o.kodeform === 'lapp') {
          // A label the user named: the name stands for the whole place.
          byttet++;
          ut.push({ start: s.start, end: s.end, token: rettet! });
          continue;
        }
        const token = o.kart.get(nøkkel)!;
        const spenn = tokenSpenn(o.kart, token, sted, s.start);
        byttet++;
        if (kortform) for (const x of spenn) leggRad(nøkkel, x.token, tekst.slice(x.start, x.end));
        // A part of the value cut off by a tracked change gets the label of its own spelling,
        // and that label its row in the code list.
        ut.push(
          ...spenn.map(({ start, end, token: t, delmerke }) =>
            delmerke
              ? {
                  start,
                  end,
                  token: t,
                  delmerke: (del: string) => {
                    const d = delmerke(del);
                    if (kortform) leggRad(nøkkel, d, del);
                    return d;
                  },
                }
              : { start, end, token: t },
          ),
        );
      }
      return ut;
    };
    const notater: string[] = [];
    const personfelt =
      o.resolver && (o.kodeform === 'kort' || o.kodeform === 'full')
        ? (etikett: string, verdi: string) =>
            o.resolver!.kodeForVerdi(etikett === 'Company' ? 'virksomhet' : 'person', verdi)
        : undefined;
    // What the pattern list replaces (links, names of named elements, file names, sheet and part
    // names) is a replaced value like any other: counted, and in "kort" given its row, so the
    // reversal finds the code it wrote.
    const mønstre = o.mønstre?.length
      ? medBytteteller(o.mønstre, (token, sted, nøkkel) => {
          byttet++;
          if (kortform && nøkkel !== undefined) leggRad(nøkkel, token, sted);
        })
      : undefined;
    const arkkoder: string[] = [];
    const renset = await rens(finn, notater, {
      arkkoder,
      ...(mønstre ? { mønstre } : {}),
      ...(personfelt ? { personfelt } : {}),
      vedDel: (n) => void (del = n),
    });
    // The pictures' text is searched as recognised text: its labels are used (and get their
    // rows), and what is kept there stays in the pictures, not in the parts.
    const iDelene = { byttet, beholdt: beholdte.length };
    if (o.maskinlest) {
      del = BILDETEKST;
      finn(o.maskinlest, { ocr: true });
    }
    const beholdteIBilder = beholdte.splice(iDelene.beholdt);
    const iBilder = byttet - iDelene.byttet;
    return {
      renset,
      notater,
      beholdte,
      beholdteIBilder,
      byttet: iDelene.byttet,
      iBilder,
      rader: [...rader] as Kodelisterad[],
      arkkoder,
    };
  };
  const r = o.resolver ? await o.resolver.kjør(pass) : await pass();

  const p = r.renset.sortert();
  gjenopprettBeholdte(p, r.beholdte);
  if (r.rader.length)
    leggTilKodeliste(p, type, {
      tittel: KODELISTE_TITTEL,
      innledning: kodelisteForklaring(o.nøkkelId),
      kolonner: KODELISTE_KOLONNER,
      rader: r.rader,
    });
  const brukt = o.nøkkelVedKoder ? (o.resolver?.koder.size ?? 0) > 0 : r.byttet > 0 || r.iBilder > 0 || !!o.utsnitt;
  if (o.nøkkelId && o.kodeform !== 'svart' && o.resolver && brukt) {
    settNokkelEgenskap(p, o.nøkkelId);
    if (r.arkkoder.length) beholdArkkoder(p, r.arkkoder);
  }
  const tPakk = performance.now();
  const bytes = await p.bytes();
  o.tid?.('pakket', performance.now() - tPakk);
  return {
    bytes,
    notater: r.notater,
    beholdte: r.beholdte,
    beholdteIBilder: r.beholdteIBilder,
    byttet: r.byttet,
    rader: r.rader,
  };
}

/** A place of a part: its label and text, and how often the same stood before it in that part. */
function stedsnøkkel(del: string, egen: string, sted: string, sett: Map<string, number>): string {
  const grunn = `${del}\u0000${egen}\u0000${sted}`;
  const n = sett.get(grunn) ?? 0;
  sett.set(grunn, n + 1);
  return `${grunn}\u0000${n}`;
}

/**
 * Where the reader counts a part's places: its rank among the parts it numbers (text parts in
 * reading order, then the document properties), or null for a part whose places it does not
 * number. A workbook keeps the order its parts are searched in.
 */
function delplass(type: string, navn: readonly string[]): (del: string) => number | null {
  const egenskap = (d: string): boolean => /^docprops\/[^/]+\.xml$/iu.test(d);
  if (type === 'docx' || type === 'pptx') {
    const tekst =
      type === 'docx' ? wordDelrekkefølge([...navn]) : pptxDelRekkefølge(navn.filter((n) => PPTX_TEXT_PARTS.test(n)));
    const rang = new Map(tekst.map((n, i) => [n, i]));
    const andre =
      type === 'pptx' ? new Map(pptxDelRekkefølge([...navn]).map((n, i) => [n, i])) : new Map<string, number>();
    return (d) => {
      if (d === BILDETEKST) return Number.MAX_SAFE_INTEGER;
      const r = rang.get(d);
      if (r !== undefined) return r;
      if (egenskap(d)) return tekst.length;
      const a = /^ppt\/.*\.xml$/iu.test(d) ? andre.get(d) : undefined;
      return a !== undefined ? tekst.length + 1 + a : null;
    };
  }
  return (d) => (d === '' ? null : d === BILDETEKST ? 2 : egenskap(d) ? 1 : 0);
}

/** The corrected label of every place of the package, counted in the reader's order of its parts. */
async function iLeserekkefølge(
  o: Kontoroppdrag,
  prøve: Tokenkart,
  plass: (del: string) => number | null,
  rettelser: readonly Lapprettelse[],
  rens: (finn: Kontorfinner, notater: string[], valg: Omit<Kontorvalg, 'budsjett'>) => Promise<Kontordeler>,
): Promise<Map<string, string>> {
  const steder: { nøkkel: string; egen: string; rang: number | null; i: number }[] = [];
  let del = '';
  const sett = new Map<string, number>();
  const finn = (tekst: string, valg?: Søkevalg): Tokenspenn[] => {
    const ut: Tokenspenn[] = [];
    for (const s of finnForekomster(tekst, o.liste, prøve, o.fileId, { ...valg, brutt: new Set(o.brutt) })) {
      const nøkkel = PRØVE.exec(s.token)?.[1];
      const egen = nøkkel === undefined ? undefined : o.tokens.get(nøkkel);
      if (egen === undefined) continue;
      const sted = tekst.slice(s.start, s.end);
      steder.push({ nøkkel: stedsnøkkel(del, egen, sted, sett), egen, rang: plass(del), i: steder.length });
      // A label stands in the place, as in the real pass, so no reading finds it twice.
      ut.push({ start: s.start, end: s.end, token: egen });
    }
    return ut;
  };
  await rens(finn, [], { vedDel: (n) => void (del = n) });
  if (o.maskinlest) {
    del = BILDETEKST;
    finn(o.maskinlest, { ocr: true });
  }
  const oversett = lappOversetter(rettelser, o.fileId)!;
  const ut = new Map<string, string>();
  const talte = steder.filter((s) => s.rang !== null).sort((a, b) => a.rang! - b.rang! || a.i - b.i);
  for (const s of talte) ut.set(s.nøkkel, oversett(s.egen));
  for (const s of steder) if (s.rang === null) ut.set(s.nøkkel, oversett(s.egen, false));
  return ut;
}

/**
 * A full code is longer than a sheet's name may be, and stands there as its stem and code only.
 * The reversal opens it through the same code written in full elsewhere in the copy; the codes
 * the copy holds nowhere else go into a property of the copy's own, which the reversal reads
 * and takes out.
 */
function beholdArkkoder(p: Kontordeler, kutt: readonly string[]): void {
  const fulle = new Set<string>();
  for (const n of p.deler.keys()) {
    if (!/\.(?:xml|rels|vml)$/iu.test(n)) continue;
    for (const e of finnKodeetiketter(dekod(p.tekst(n)!))) if (e.verdi !== undefined) fulle.add(e.tekst);
  }
  const mangler = [
    ...new Set(kutt.flatMap((k) => finnKodeetiketter(k).filter((e) => e.verdi !== undefined && !fulle.has(e.tekst)))),
  ].map((e) => e.tekst);
  if (mangler.length) settEgenskap(p, ARKKODER, [...new Set(mangler)].sort().join(' '));
}
