// Replacing found values inside one XML part of an Office package. The part is split into
// tags and text nodes once; the text of each paragraph-like container (a Word paragraph, a
// DrawingML paragraph, a shared or inline string, a comment) is searched as one text so a
// value split over runs is found whole, and each run keeps its own share. Everything else
// that can hold text (loose text nodes, formulas, attribute values) is searched on its own.
// Structure is never rewritten: only text that changed is written back.
import { byttITekstdeler, type Delspenn } from '../detect';
import {
  eksterneTallkandidater,
  forfatterrekkefølge,
  isoDatoKandidater,
  lesesett,
  ordforrådFor,
  tallkandidater,
} from '../documents';
import { attributtslag, erStrukturverdi, kortBrukerId } from './kontorattributter';
import { byttHelFormel, erFormelelement, erTallgrense } from './kontorformel';
import { rensBase64, rensDataUrier, rensFormatkoder, rensTopptekster } from './kontornyttelast';
import { byttMedMønstre, type Mønsterliste } from './monstre';
import { dekod, escAttr, escTekst, type Kontorfinner, type Kontorspenn } from './xmlfelles';

export { dekod, escAttr, escTekst, type Kontorfinner, type Kontorspenn };

const TOKEN = /<!--[\s\S]*?-->|<!\[CDATA\[[\s\S]*?\]\]>|<\?[\s\S]*?\?>|<![^>]*>|<[^>]*>|[^<]+/gu;

/** Applies the finder's spans to a text; the text itself when nothing is found. */
export function bytt(tekst: string, finn: Kontorfinner, valg?: { celle?: string; sti?: boolean }): string {
  if (!tekst.trim()) return tekst;
  const spenn = finn(tekst, valg);
  if (!spenn.length) return tekst;
  return byttITekstdeler([tekst], spenn)[0];
}

interface Tagg {
  navn: string; // with prefix
  lokal: string;
  slutt: boolean;
  tom: boolean;
}

function tagg(t: string): Tagg | null {
  const m = /^<(\/?)([\w.:-]+)/u.exec(t);
  if (!m) return null;
  const navn = m[2];
  return { navn, lokal: navn.slice(navn.indexOf(':') + 1), slutt: m[1] === '/', tom: t.endsWith('/>') };
}

/** Paragraph-like containers and the elements whose text they join, by kind of part. */
const BEHOLDERE = new Set(['p', 'si', 'is', 'text', 'comment']);
const TEKSTDELER = new Set(['t', 'delText']);
/** Elements that stand for a character in the joined text but are never rewritten. */
const FASTE: Record<string, string> = { tab: '\t', br: '\n', cr: '\n', noBreakHyphen: '-', ptab: '\t' };
/** Elements of a paragraph that stand for one character, a space, whatever they hold. */
const BILDEDELER = new Set(['drawing', 'pict', 'object']);
/** Tracked-change wrappers: what lies inside is a reading of its own. */
const INNSATT = new Set(['ins', 'moveTo']);
const SLETTET = new Set(['del', 'moveFrom']);
/**
 * Elements whose text is a position, a size or a count the package needs as written: left as
 * they are while they hold such a value (an identity number written there is still searched).
 */
const POSISJON_TEGNING = new Set(['row', 'col', 'rowOff', 'colOff', 'x', 'y']);
const POSISJON = new Set([
  'wp:posOffset',
  'wp14:pctWidth',
  'wp14:pctHeight',
  'wp14:pctPosHOffset',
  'wp14:pctPosVOffset',
  'a:tableStyleId',
  'x14:id',
]);
const POSISJON_LOKAL = new Set(['Row', 'Column', 'Anchor']);
const STATISTIKK = new Set(
  'Pages Words Characters CharactersWithSpaces Lines Paragraphs TotalTime Slides Notes HiddenSlides MMClips DocSecurity AppVersion'.split(
    ' ',
  ),
);
function erPosisjon(navn: string, utvidet: boolean): boolean {
  const k = navn.indexOf(':');
  const lokal = navn.slice(k + 1);
  const pre = k > 0 ? navn.slice(0, k) : '';
  if ((pre === 'xdr' || pre === 'cdr') && POSISJON_TEGNING.has(lokal)) return true;
  return POSISJON.has(navn) || POSISJON_LOKAL.has(lokal) || (utvidet && STATISTIKK.has(lokal));
}
/** A sheet's header and footer strings: scrubbed between their codes before the text nodes. */
const TOPPTEKST = new Set(['oddHeader', 'evenHeader', 'firstHeader', 'oddFooter', 'evenFooter', 'firstFooter']);
/** Run content that stands for a mark in the text (a note or comment reference, a field character, a symbol). */
const MERKER = new Set([
  'footnoteReference',
  'endnoteReference',
  'commentReference',
  'annotationRef',
  'fldChar',
  'sym',
]);
/** Allowed by the package as a name: letters, digits, "_", "." and "\"; no brackets or spaces. */
export function gyldigNavn(navn: string): string {
  let n = navn.replace(/\[([^\]]*)\]/gu, (_m, i: string) => i.replace(/[^\p{L}\p{N}_.]/gu, '_'));
  n = n.replace(/[^\p{L}\p{N}_.\\]/gu, '_');
  return /^[\p{L}_\\]/u.test(n) ? n : `_${n}`;
}

/** A full code: stem, code and, after "-" or "_", the sealed value (with or without its brackets). */
const FULL_KODE = /\[?([A-ZÆØÅ][A-ZÆØÅ._-]*_[A-Za-z][A-Za-z0-9]{9,15})[-_][A-Za-z0-9]{26,}\]?/gu;

/**
 * Sheet names may not hold [ ] : * ? / \ and are at most 31 characters. A label in the name
 * takes the form a name of a named element gives it ("[Person 1]" as "Person_1"), which the
 * reversal knows; a full code that would not fit keeps its stem and code only, which name the
 * same value as the full code does elsewhere in the copy. No "_" is put in front of a name
 * beginning with a digit: a sheet may be named so, and the reversal could not tell an added
 * "_" from one the name had.
 */
export function gyldigArknavn(navn: string, kutt?: string[]): string {
  const form = (x: string): string =>
    x
      .replace(/\[([^\]]*)\]/gu, (_m, i: string) => i.replace(/[^\p{L}\p{N}_.]/gu, '_'))
      .replace(/[[\]:*?/\\]/gu, '')
      .trim();
  let n = form(navn);
  if (n.length > 31)
    n = form(
      navn.replace(FULL_KODE, (m, del: string) => {
        kutt?.push(m);
        return m.startsWith('[') ? `[${del}]` : del;
      }),
    );
  return n.slice(0, 31).trim() || 'Ark';
}

function byttAttributter(t: string, finn: Kontorfinner, elem: Tagg, sted: Attributtvalg): string {
  return t.replace(
    /(\s)([\w.:-]+)(\s*=\s*)(?:"([^"]*)"|'([^']*)')/gu,
    (hel, mellom: string, navn: string, lik: string, dobbel: string | undefined, enkel: string | undefined) => {
      // A value may hold the other quote character ("Kari's hus"): it is searched too.
      const ekte = dekod(dobbel ?? enkel ?? '');
      const slag = attributtslag({
        element: elem.navn,
        navn,
        verdi: ekte,
        ...sted,
        eksternt: /\sTargetMode\s*=\s*["']External["']/u.test(t),
      });
      if (slag === 'struktur') return hel;
      const lokal = navn.slice(navn.indexOf(':') + 1);
      // A workbook's sheet names were cleaned before its parts, with every reference to them.
      if (lokal === 'name' && elem.lokal === 'sheet') return hel;
      const navngitt =
        (lokal === 'name' || lokal === 'displayName' || lokal === 'codeName') &&
        /^(?:definedName|table|sheetPr|pivotTableDefinition)$/u.test(elem.lokal);
      // The pattern list also catches what the finder does not look for in a link, a name or a
      // file name: the spellings of a value written into a path or joined into one word.
      const mønstre = sted.mønstre;
      const medMønstre = (x: string, g = false): string => (mønstre?.length ? byttMedMønstre(x, mønstre, false, g) : x);
      let ny: string;
      if (slag === 'lenke') {
        let ren = ekte;
        try {
          ren = decodeURIComponent(ekte);
        } catch {
          /* a malformed escape is searched as it stands */
        }
        ny = medMønstre(bytt(ren, finn, { sti: true }));
        if (ny === ren) return hel;
      } else if (slag === 'formel') {
        ny = byttHelFormel(ekte, (x) => finn(x, { celle: '?' }), false);
        if (ny === ekte) return hel;
      } else if (slag === 'bruker') {
        // The part after the second "::" names the person; what stays is still searched.
        ny = bytt(kortBrukerId(ekte), finn);
        if (ny === ekte) return hel;
      } else {
        ny = bytt(ekte, finn);
        if (navngitt) ny = medMønstre(ny, true);
        else if (FILNAVN.test(ny.trim())) ny = medMønstre(ny);
        if (ny === ekte) return hel;
        if (navngitt) ny = gyldigNavn(ny);
      }
      return `${mellom}${navn}${lik}"${escAttr(ny)}"`;
    },
  );
}

/** A value that reads as a file name: no blanks, a point and an extension of 2 to 5 word characters. */
const FILNAVN = /^\S+\.\w{2,5}$/u;

/** Where the attributes stand: a part of the package itself, a workbook's part. */
export interface Attributtvalg {
  strukturert: boolean;
  /** The run's pattern list, for links, names of named elements and file names. */
  mønstre?: Mønsterliste;
  regneark?: boolean;
  innebygdStil?: boolean;
}

interface Bit {
  i: number; // token index of the text node (or of the fixed element)
  tekst: string;
  fast: boolean;
  klasse: 'felles' | 'inn' | 'borte';
  åpning: number; // token index of the text element's opening tag, -1 for fixed
  /** The tracked changes around the piece, outermost first, with their authors. */
  endr?: readonly { slag: 'inn' | 'borte'; hvem: string }[];
  /** Token index of the innermost tracked change around the piece. */
  endrId?: number;
  /** A non-breaking hyphen element, read as "-". */
  bindestrek?: boolean;
  /** Text directly inside a drawing's text element (no text element of its own around it). */
  direkte?: boolean;
}

const delStarter = (deler: readonly string[]): number[] => {
  const ut: number[] = [];
  let n = 0;
  for (const d of deler) {
    ut.push(n);
    n += d.length;
  }
  return ut;
};

/**
 * A span that has a label per spelling and covers a non-breaking hyphen gets the label of its
 * text as the reader spells it, with U+2011 where the hyphen element stands.
 */
function medBindestreker(spenn: readonly Kontorspenn[], deler: readonly string[], bits: readonly Bit[]): Kontorspenn[] {
  if (!bits.some((b) => b.bindestrek)) return [...spenn];
  const starter = delStarter(deler);
  return spenn.map((s) => {
    if (!s.delmerke) return s;
    let før = '';
    let etter = '';
    bits.forEach((b, i) => {
      const a = Math.max(s.start, starter[i]);
      const e = Math.min(s.end, starter[i] + deler[i].length);
      if (e <= a) return;
      const del = deler[i].slice(a - starter[i], e - starter[i]);
      før += del;
      etter += b.bindestrek ? del.replace(/-/gu, '\u2011') : del;
    });
    return etter === før ? s : { ...s, token: s.delmerke(etter) };
  });
}

/**
 * A value that runs across a tracked change keeps its token in the first run that is in every
 * reading (else the first inserted one), so accepting or rejecting the change keeps the token;
 * the part of the value before that run is removed without a token. A value with a label per
 * spelling is cut where the change begins and ends instead: each stretch of one kind of change
 * gets the label of its own text, so every reading of the copy reverts to its own words.
 */
function tilFellesDel(
  spenn: readonly Kontorspenn[],
  deler: readonly string[],
  bits: readonly Bit[],
  med: (b: Bit) => boolean,
): Kontorspenn[] {
  const starter = delStarter(deler);
  const hel = deler.join('');
  return spenn.flatMap((s) => {
    const inne = bits
      .map((b, i) => ({ b, i }))
      .filter(({ b, i }) => !b.fast && deler[i] !== '' && starter[i] < s.end && starter[i] + deler[i].length > s.start);
    if (inne.length < 2) return [s];
    if (s.delmerke) return delTilGrupper(s, deler, bits, med, starter, hel);
    const mål = inne.find(({ b }) => b.klasse === 'felles') ?? inne.find(({ b }) => b.klasse === 'inn');
    if (!mål || starter[mål.i] <= s.start) return [s];
    return [
      { start: s.start, end: starter[mål.i], token: '' },
      { start: starter[mål.i], end: s.end, token: s.token },
    ];
  });
}

/** The stretches of one span that lie in one kind of change, with nothing left out between. */
function delTilGrupper(
  s: Kontorspenn,
  deler: readonly string[],
  bits: readonly Bit[],
  med: (b: Bit) => boolean,
  starter: readonly number[],
  hel: string,
): Kontorspenn[] {
  const grupper: number[][] = [];
  let nøkkel: string | null = null;
  for (let i = 0; i < bits.length; i++) {
    const fra = starter[i];
    const til = fra + deler[i].length;
    if (til <= s.start && !(deler[i] === '' && fra > s.start)) continue;
    if (fra >= s.end) break;
    if (!med(bits[i])) {
      nøkkel = null;
      continue;
    }
    const k = `${bits[i].klasse}|${bits[i].endrId ?? ''}`;
    if (k !== nøkkel) grupper.push([]);
    nøkkel = k;
    grupper[grupper.length - 1].push(i);
  }
  const ut: Kontorspenn[] = [];
  for (const g of grupper) {
    const første = g.find((i) => !bits[i].fast);
    if (første === undefined) continue;
    const siste = g[g.length - 1];
    let a = Math.max(s.start, starter[første]);
    let e = Math.min(s.end, starter[siste] + deler[siste].length);
    while (a < e && /\s/u.test(hel[a])) a++;
    while (e > a && /\s/u.test(hel[e - 1])) e--;
    if (e <= a) continue;
    ut.push({ start: a, end: e, token: a === s.start && e === s.end ? s.token : s.delmerke!(hel.slice(a, e)) });
  }
  return ut.length ? ut : [s];
}

/**
 * Per shared string of a workbook: how many cells point to it, and how many of them got a
 * replacement of their own as an inline string (with the last such text).
 */
export interface Delebruk {
  brukt: Map<number, number>;
  innebygd: Map<number, { antall: number; tekst: string }>;
}

export interface Xmlvalg {
  /** Searches spreadsheet cell values (numbers shown through their format) and formulas. */
  celler?: {
    formater: readonly string[];
    dato1904: boolean;
    ark?: number;
    delte?: readonly string[];
    /** The workbook's count of shared-string uses and inlined uses, kept across its sheets. */
    bruk?: Delebruk;
  };
  /** The finder for single cells gets a column key; other parts use "?". */
  celle?: string;
  /** A part of the package itself (word/, xl/, ppt/, docProps/): its layout attributes are structure. Default true. */
  strukturert?: boolean;
  /** A part of a workbook: the font names of its cell styles are structure. */
  regneark?: boolean;
  /** An external link's cached cells: numbers tested in every form they may be shown in. */
  eksterne?: boolean;
  /** A chart: the points of its number caches that became text go. */
  diagram?: boolean;
  /** The run's pattern list, applied to links, names of named elements and file names in attributes. */
  mønstre?: Mønsterliste;
  /** Told what the scrub took out or emptied (a payload, field data). */
  merknad?: (tekst: string) => void;
}

/** Number of text elements with visible text outside every container (they were searched alone). */
export interface Xmlresultat {
  xml: string;
  løse: number;
}

/**
 * Scrubs one XML part, wherever it comes from (a part of the package, a packed part, XML inside
 * a data URI): first what the part carries beside its text (number format codes, data URIs,
 * Base64 payloads, header and footer strings), then its text and attributes.
 */
export function renskXml(kilde: string, finn: Kontorfinner, valg: Xmlvalg = {}): Xmlresultat {
  const merk = valg.merknad ?? (() => undefined);
  let xml = rensFormatkoder(kilde, finn);
  xml = rensDataUrier(
    xml,
    finn,
    (x) =>
      renskXml(x, finn, { strukturert: false, merknad: merk, ...(valg.mønstre ? { mønstre: valg.mønstre } : {}) }).xml,
    merk,
  );
  xml = rensBase64(xml, finn, merk);
  xml = rensTopptekster(xml, finn);
  return renskTekst(xml, finn, valg);
}

/**
 * The text and attributes of a part: comments and processing instructions other than the
 * declaration go, container text is replaced run-aware (also across tracked changes, in the
 * visible, the rejected and the full reading), then loose text nodes, formulas and attribute values.
 */
function renskTekst(kilde: string, finn: Kontorfinner, valg: Xmlvalg): Xmlresultat {
  // Cells are judged on what they show before anything else touches the part.
  const vist = valg.celler
    ? renskCelleverdier(kilde, finn, 'c', valg.celler.formater, valg.celler.dato1904, valg.celler.ark)
    : valg.eksterne
      ? renskCelleverdier(kilde, finn, 'cell')
      : kilde;
  const inn =
    valg.celler?.ark !== undefined || valg.celler?.bruk
      ? cellerMedSted(vist, finn, valg.celler.ark, valg.celler.delte ?? [], valg.celler.bruk)
      : vist;
  const vern = valg.celler ? beskyttDelteIndekser(inn) : null;
  const toks = (vern ? vern.xml : inn).match(TOKEN) ?? [];
  const ut = [...toks];
  const beholdere: { bits: Bit[]; tagg: Tagg }[] = [];
  const brukt = new Set<number>();
  let løse = 0;
  const åpne: { tagg: Tagg; i: number }[] = [];
  const sporing: ('inn' | 'borte')[] = [];
  const sporhvem: string[] = [];
  const sporid: number[] = [];
  let ord: ReturnType<typeof ordforrådFor> | undefined;
  const strukturert = valg.strukturert ?? true;
  let innebygdStil = false;

  /**
   * One more reading per reading set of the paragraph's author order: each reviewer's changes
   * rejected in turn, the others accepted, so a value that only some stage of the text shows
   * is replaced in that stage too.
   */
  const forfatterlesninger = (fra: number, til: number): ((b: Bit) => boolean)[] => {
    if (fra < 0 || til < fra) return [];
    if (ord === undefined) ord = ordforrådFor(inn, 'word/document.xml');
    if (!ord) return [];
    const rf = forfatterrekkefølge(toks.slice(fra, til + 1).join(''), ord);
    if (!rf || rf.kanter.size === 0) return [];
    return lesesett(rf).map((sett) => {
      const avvist = new Set([...sett].map((id) => id.split('\u0001')[0]));
      return (b: Bit) => !(b.endr ?? []).some((e) => (e.slag === 'inn' ? avvist.has(e.hvem) : !avvist.has(e.hvem)));
    });
  };

  const erstattBeholder = (alle: Bit[], fra = -1, til = -1): void => {
    // A drawing's text element with text elements inside is read by them; its direct text only
    // when it has none (then also with its pieces spaced, as it is shown).
    const medDeler = alle.some((b) => !b.fast && !b.direkte);
    const bits = medDeler ? alle.filter((b) => !b.direkte) : alle;
    if (medDeler) for (const b of alle) if (b.direkte) brukt.delete(b.i);
    if (!bits.some((b) => !b.fast && b.tekst.trim())) return;
    if (!medDeler) {
      erstattDirekte(bits);
      return;
    }
    const harSpor = bits.some((b) => b.klasse !== 'felles');
    const lesninger: ((b: Bit) => boolean)[] = harSpor
      ? [
          (b) => b.klasse !== 'borte',
          ...(bits.some((b) => b.klasse === 'inn') ? [(b: Bit) => b.klasse !== 'inn'] : []),
          () => true,
          ...forfatterlesninger(fra, til),
        ]
      : [() => true];
    for (const med of lesninger) {
      const deler = bits.map((b) => (med(b) ? b.tekst : ''));
      const funnet = finn(deler.join(''), valg.celle ? { celle: valg.celle } : undefined);
      if (!funnet.length) continue;
      const stavet = medBindestreker(funnet, deler, bits);
      const spenn = harSpor ? tilFellesDel(stavet, deler, bits, med) : stavet;
      const nye = byttITekstdeler(deler, spenn);
      bits.forEach((b, k) => {
        if (!med(b) || b.fast) return;
        b.tekst = nye[k];
      });
    }
    for (const b of bits) {
      if (b.fast) continue;
      const før = dekod(toks[b.i] ?? '');
      if (b.åpning === b.i) {
        // A self-closing text element that got text is written out in full.
        if (!b.tekst) continue;
        const t = tagg(toks[b.i])!;
        ut[b.i] = `<${t.navn} xml:space="preserve">${escAttr(b.tekst)}</${t.navn}>`;
        continue;
      }
      if (b.tekst === før) continue;
      ut[b.i] = escAttr(b.tekst);
      const å = ut[b.åpning];
      if (!/xml:space=/u.test(å) && !/^<m:/u.test(å))
        ut[b.åpning] = å.replace(/^<([\w.:-]+)/u, '<$1 xml:space="preserve"');
    }
  };

  const erstattDirekte = (alle: Bit[]): void => {
    // The texts between the tags, as they stand: a break element inside adds nothing.
    const bits = alle.filter((b) => b.direkte);
    const deler = bits.map((b) => b.tekst);
    let nye = byttITekstdeler(deler, finn(deler.join(''), valg.celle ? { celle: valg.celle } : undefined));
    // The same pieces once more, the non-empty ones joined by single spaces.
    const med = nye.flatMap((t, k) => (k > 0 && t && nye.slice(0, k).some(Boolean) ? [' ', t] : [t]));
    const fast = nye.flatMap((t, k) => (k > 0 && t && nye.slice(0, k).some(Boolean) ? [true, false] : [false]));
    const spenn = finn(med.join(''), valg.celle ? { celle: valg.celle } : undefined);
    if (spenn.length) nye = byttITekstdeler(med, spenn).filter((_t, k) => !fast[k]);
    bits.forEach((b, k) => {
      if (nye[k] === b.tekst) return;
      b.tekst = nye[k];
      ut[b.i] = escAttr(b.tekst);
    });
  };

  for (let i = 0; i < toks.length; i++) {
    const tok = toks[i];
    if (tok.startsWith('<!--') || (tok.startsWith('<?') && !/^<\?xml[\s?]/u.test(tok))) {
      ut[i] = '';
      continue;
    }
    if (tok.startsWith('<![CDATA[')) {
      const indre = tok.slice(9, -3);
      const ny = bytt(indre, finn);
      if (ny !== indre) ut[i] = ny.includes(']]>') ? escAttr(ny) : `<![CDATA[${ny}]]>`;
      brukt.add(i);
      continue;
    }
    if (tok[0] !== '<') {
      const inne = beholdere[beholdere.length - 1];
      if (inne?.tagg.lokal === 'text' && åpne[åpne.length - 1]?.tagg === inne.tagg && tok.trim() && !brukt.has(i)) {
        inne.bits.push({ i, tekst: dekod(tok), fast: false, klasse: 'felles', åpning: -1, direkte: true });
        brukt.add(i);
      }
      continue;
    }
    const t = tagg(tok);
    if (!t) continue;
    if (!t.slutt && t.lokal === 'style') innebygdStil = !/\scustomStyle\s*=\s*["'](?:1|true|on)["']/u.test(tok);
    if (!t.slutt && tok.includes('='))
      ut[i] = byttAttributter(ut[i], finn, t, {
        strukturert,
        regneark: valg.regneark,
        ...(valg.mønstre ? { mønstre: valg.mønstre } : {}),
        innebygdStil: innebygdStil && t.lokal === 'name' && åpne.some((a) => a.tagg.lokal === 'style'),
      });
    if (t.slutt) {
      // Close up to the matching opening (tolerating sloppy nesting).
      let k = åpne.length - 1;
      while (k >= 0 && åpne[k].tagg.navn !== t.navn) k--;
      if (k < 0) continue;
      const lukket = åpne.splice(k);
      for (const l of lukket.reverse()) {
        if (INNSATT.has(l.tagg.lokal) || SLETTET.has(l.tagg.lokal)) {
          sporing.pop();
          sporhvem.pop();
          sporid.pop();
        }
        if (BEHOLDERE.has(l.tagg.lokal) && beholdere.length && beholdere[beholdere.length - 1].tagg === l.tagg) {
          erstattBeholder(beholdere.pop()!.bits, l.i, i);
        }
      }
      continue;
    }
    const klasse = (): Bit['klasse'] =>
      t.lokal === 'delText' || sporing.includes('borte') ? 'borte' : sporing.includes('inn') ? 'inn' : 'felles';
    const endr = sporing.length ? sporing.map((slag, k) => ({ slag, hvem: sporhvem[k] })) : undefined;
    const endrId = sporid.length ? sporid[sporid.length - 1] : undefined;
    const inne = beholdere.length ? beholdere[beholdere.length - 1] : null;
    if (inne && FASTE[t.lokal] !== undefined && t.tom) {
      inne.bits.push({
        i,
        tekst: t.lokal === 'br' && t.navn.startsWith('a:') ? ' ' : FASTE[t.lokal],
        fast: true,
        klasse: klasse(),
        åpning: -1,
        endr,
        endrId,
        ...(t.lokal === 'noBreakHyphen' ? { bindestrek: true } : {}),
      });
      continue;
    }
    // A note or comment reference, a field character or a symbol in a run reads as a space, as
    // the reader reads it: "Kari" before a footnote and "Nordmann" after it are two words.
    if (inne && MERKER.has(t.lokal) && åpne[åpne.length - 1]?.tagg.lokal === 'r')
      inne.bits.push({ i, tekst: ' ', fast: true, klasse: klasse(), åpning: -1, endr, endrId });
    // A picture or an object in a paragraph reads as a space, as the reader reads it; a text box
    // inside it is a paragraph of its own, searched by itself.
    if (inne && BILDEDELER.has(t.lokal))
      inne.bits.push({ i, tekst: ' ', fast: true, klasse: klasse(), åpning: -1, endr, endrId });
    if (inne && TEKSTDELER.has(t.lokal)) {
      if (t.tom) {
        inne.bits.push({ i, tekst: '', fast: false, klasse: klasse(), åpning: i, endr, endrId });
        continue;
      }
      const neste = toks[i + 1];
      if (neste !== undefined && neste[0] !== '<') {
        inne.bits.push({ i: i + 1, tekst: dekod(neste), fast: false, klasse: klasse(), åpning: i, endr, endrId });
        brukt.add(i + 1);
      } else if (neste !== undefined && tagg(neste)?.slutt) {
        // An empty text element: a place a replacement can go, written with content if it gets any.
        inne.bits.push({ i: i + 1, tekst: '', fast: false, klasse: klasse(), åpning: i, endr, endrId });
        toks.splice(i + 1, 0, '');
        ut.splice(i + 1, 0, '');
        brukt.add(i + 1);
      }
    }
    if (t.tom) continue;
    åpne.push({ tagg: t, i });
    if (INNSATT.has(t.lokal) || SLETTET.has(t.lokal)) {
      sporing.push(INNSATT.has(t.lokal) ? 'inn' : 'borte');
      sporhvem.push(dekod(/\s(?:[\w.-]+:)?author\s*=\s*(?:"([^"]*)"|'([^']*)')/u.exec(tok)?.slice(1).join('') ?? ''));
      sporid.push(i);
    }
    if (BEHOLDERE.has(t.lokal)) beholdere.push({ bits: [], tagg: t });
  }
  // Containers left open by a damaged part still get their text replaced.
  while (beholdere.length) erstattBeholder(beholdere.pop()!.bits);

  // Loose text: every non-blank text node no container took, searched alone.
  const utvidet = /<(?:[\w.-]+:)?Properties\b[^>]*extended-properties/u.test(inn);
  const stakk: string[] = [];
  for (let i = 0; i < toks.length; i++) {
    const tok = toks[i];
    if (tok === '' || tok.startsWith('<!') || tok.startsWith('<?')) continue;
    if (tok[0] === '<') {
      const t = tagg(tok);
      if (!t) continue;
      if (t.slutt) {
        const k = stakk.lastIndexOf(t.navn);
        // splice, not a shorter length: JavaScriptCore copies the array for that, once per end tag.
        if (k >= 0) stakk.splice(k);
      } else if (!t.tom) stakk.push(t.navn);
      continue;
    }
    if (brukt.has(i) || !tok.trim()) continue;
    const eier = stakk[stakk.length - 1] ?? '';
    const lokal = eier.slice(eier.indexOf(':') + 1);
    // A header or footer string was scrubbed between its codes.
    if (TOPPTEKST.has(lokal)) continue;
    const ekte = dekod(tok);
    if (strukturert && erFormelelement(eier, valg.regneark ?? false)) {
      if (erTallgrense(eier, ekte)) continue;
      const ny = byttHelFormel(ekte, (x) => finn(x, { celle: '?' }));
      if (ny !== ekte) ut[i] = escAttr(ny);
      continue;
    }
    if (strukturert && erPosisjon(eier, utvidet) && erStrukturverdi(ekte)) continue;
    // A cell's value was judged with its column by the cell steps (a text cell's is the number of
    // its shared string); a chart's cached values are copies of its cells: searched, and a point
    // that became text goes below.
    if (lokal === 'v' && (valg.celler || valg.eksterne) && !valg.diagram) continue;
    const ny = bytt(ekte, finn, valg.celle ? { celle: valg.celle } : undefined);
    if (ny !== ekte) {
      ut[i] = escAttr(ny);
      if (TEKSTDELER.has(lokal)) løse++;
    }
  }
  let xml = vern ? vern.tilbake(ut.join('')) : ut.join('');
  if (valg.diagram) xml = rensDiagrambuffer(xml);
  if (/<(?:[\w.-]+:)?tc[\s>]/u.test(xml)) xml = overCelleavsnitt(xml, finn);
  return { xml, løse };
}

/** Stands in for a text cell's shared-string index while the general scrub runs. */
const INDEKS = '<nivra-indeks/>';

/**
 * A text cell's value is the number of its shared string, not something the sheet shows: it
 * must never be taken for a value and rewritten, so it is out of the part while the general
 * scrub runs and put back after, in the same order.
 */
export function beskyttDelteIndekser(xml: string): { xml: string; tilbake: (xml: string) => string } {
  const indekser: string[] = [];
  const ut = xml.replace(
    /(<((?:[\w.-]+:)?)c(?=[\s>])[^>]*\st\s*=\s*["']s["'][^>]*(?<!\/)>(?:(?!<\/?\2c[\s>/])[\s\S])*?<\2v(?:\s[^>]*)?>)([^<]*)(<\/\2v>)/gu,
    (_h, a: string, _p: string, v: string, b: string) => {
      indekser.push(v);
      return `${a}${INDEKS}${b}`;
    },
  );
  return {
    xml: ut,
    tilbake: (renset) => {
      let i = 0;
      return renset.replace(/<nivra-indeks\/>/gu, (h) => (i < indekser.length ? indekser[i++] : h));
    },
  };
}

/**
 * One cell of a sheet (element "c") or of an external link's cache ("cell"), self-closing or
 * not: the prefix, the attributes and the content (undefined for a self-closing cell).
 */
export const celleMønster = (element: 'c' | 'cell'): RegExp =>
  new RegExp(
    `<((?:[\\w.-]+:)?)${element}(?=[\\s>/])((?:[^>"'/]|"[^"]*"|'[^']*'|/(?!>))*)(?:/>|>([\\s\\S]*?)</\\1${element}>)`,
    'gu',
  );

/**
 * Cells whose number, date or text shows a value (a fødselsnummer typed as a number, a date of
 * birth) become text cells holding the replacement. Only a cell that is exactly an optional formula and a value is judged so; the
 * first of its shown forms in which the finder replaces something decides.
 */
export function renskCelleverdier(
  xml: string,
  finn: Kontorfinner,
  element: 'c' | 'cell' = 'c',
  formater: readonly string[] = [],
  dato1904 = false,
  ark?: number,
): string {
  return xml.replace(celleMønster(element), (hel, pre: string, attr: string, indre: string | undefined) => {
    if (indre === undefined) return hel;
    const type = /\st\s*=\s*["']([^"']*)["']/u.exec(attr)?.[1] ?? 'n';
    if (type !== 'n' && type !== 'd' && type !== 'str') return hel;
    const v = new RegExp(
      `^\\s*(?:<${pre}f(?:\\s[^>]*)?/>|<${pre}f(?:\\s[^>]*)?>[^<]*</${pre}f>)?\\s*<${pre}v(?:\\s[^>]*)?>([^<]*)</${pre}v>\\s*$`,
      'u',
    ).exec(indre);
    if (!v || !v[1].trim()) return hel;
    const verdi = dekod(v[1]);
    const s = /\ss\s*=\s*["'](\d+)["']/u.exec(attr);
    const kandidater =
      type === 'str'
        ? [verdi]
        : type === 'd'
          ? isoDatoKandidater(verdi)
          : element === 'cell'
            ? eksterneTallkandidater(verdi)
            : tallkandidater(verdi, formater[s ? Number(s[1]) : 0], dato1904);
    const sted = element === 'c' && ark !== undefined ? cellested(ark, attr) : '?';
    for (const k of kandidater) {
      const ny = bytt(k, finn, { celle: sted });
      if (ny === k) continue;
      const uten = attr.replace(/\st\s*=\s*["'][^"']*["']/u, '');
      // A text formula keeps its formula (its literals are scrubbed with the other formulas),
      // so the reverted copy computes again; a number or date shown as a value loses its own.
      const f =
        type === 'str'
          ? new RegExp(`^\\s*(<${pre}f[\\s>/][\\s\\S]*?(?:/>|</${pre}f>))`, 'u').exec(indre)?.[1]
          : undefined;
      if (element === 'cell' || f)
        return `<${pre}${element}${uten} t="str">${f ?? ''}<${pre}v>${escTekst(ny)}</${pre}v></${pre}${element}>`;
      return `<${pre}c${uten} t="inlineStr"><${pre}is><${pre}t xml:space="preserve">${escTekst(ny)}</${pre}t></${pre}is></${pre}c>`;
    }
    return hel;
  });
}

/**
 * A chart's number caches may only hold numbers: a point whose value the scrub made a token
 * would break the chart, and the chart is drawn again from its cells when the file is opened.
 */
export function rensDiagrambuffer(xml: string): string {
  return xml.replace(
    /(<([\w.-]+:)?(numCache|numLit|numDim)\b[^>]*>)([\s\S]*?)(<\/\2\3>)/gu,
    (_h, å: string, pre: string | undefined, _n: string, indre: string, slutt: string) => {
      const p = pre ?? '';
      const renset = indre.replace(
        new RegExp(`<${p}pt\\b[^>]*>\\s*<${p}v>([^<]*)</${p}v>\\s*</${p}pt>`, 'gu'),
        (pt, v: string) => (!v.trim() || /^\s*[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?\s*$/u.test(v) ? pt : ''),
      );
      return å + renset + slutt;
    },
  );
}

const GYLDIG: Record<string, (v: string) => boolean> = {
  n: (v) => Number.isFinite(Number(v)),
  b: (v) => /^(?:0|1|true|false)$/u.test(v),
  e: (v) => v.startsWith('#'),
  d: (v) => /^\d{4}-\d{2}-\d{2}|^T?\d{2}:\d{2}/u.test(v),
};

/**
 * A cell whose value is no longer valid for its type (a number that became a token) would make
 * Excel repair the file: it becomes a text cell that keeps its formula and its other children,
 * or an inline string without a formula.
 */
export function reparerCeller(xml: string, element: 'c' | 'cell' = 'c'): string {
  return xml.replace(celleMønster(element), (hel, pre: string, attr: string, indre: string | undefined) => {
    if (indre === undefined) return hel;
    const type = /\st="([^"]*)"/u.exec(attr)?.[1] ?? 'n';
    if (type === 's' || type === 'str' || type === 'inlineStr') return hel;
    const v = new RegExp(`<${pre}v(?:\\s[^>]*)?>([^<]*)</${pre}v>`, 'u').exec(indre);
    const verdi = v ? dekod(v[1]).trim() : '';
    if (!verdi || (GYLDIG[type] ?? (() => true))(verdi)) return hel;
    const uten = attr.replace(/\st="[^"]*"/u, '');
    const harFormel = new RegExp(`<${pre}f[\\s>/]`, 'u').test(indre);
    if (harFormel || element === 'cell') return `<${pre}${element}${uten} t="str">${indre}</${pre}${element}>`;
    const rest = indre.replace(v![0], '');
    return `<${pre}c${uten} t="inlineStr"><${pre}is><${pre}t xml:space="preserve">${escTekst(verdi)}</${pre}t></${pre}is>${rest}</${pre}c>`;
  });
}

/** The finder's place of a cell: "{sheet index}:{column index}", or "?" without a reference. */
function cellested(ark: number, attr: string): string {
  const ref = /\sr="\$?([A-Z]{1,3})\$?\d+"/u.exec(attr)?.[1];
  if (!ref) return '?';
  let kol = 0;
  for (const c of ref) kol = kol * 26 + (c.charCodeAt(0) - 64);
  return `${ark}:${kol - 1}`;
}

const likeSpenn = (a: readonly Delspenn[], b: readonly Delspenn[]): boolean =>
  a.length === b.length && a.every((s, i) => s.start === b[i].start && s.end === b[i].end && s.token === b[i].token);

/**
 * Text cells whose column decides (a number that is a value only in its own column): a short
 * text with a digit that gets other spans with its place than without becomes an inline string
 * holding the cell's own replacement; a shared string is inlined for that cell alone.
 */
function cellerMedSted(
  xml: string,
  finn: Kontorfinner,
  ark: number | undefined,
  delte: readonly string[],
  bruk?: Delebruk,
): string {
  return xml.replace(celleMønster('c'), (hel, pre: string, attr: string, indre: string | undefined) => {
    if (pre || indre === undefined) return hel;
    const type = /\st="([^"]*)"/u.exec(attr)?.[1];
    const indeks = type === 's' ? Number(/<v(?:\s[^>]*)?>\s*(\d+)\s*<\/v>/u.exec(indre)?.[1] ?? -1) : -1;
    if (indeks >= 0) bruk?.brukt.set(indeks, (bruk.brukt.get(indeks) ?? 0) + 1);
    if ((type !== 's' && type !== 'inlineStr') || /<f[\s>/]/u.test(indre) || ark === undefined) return hel;
    let tekst: string | undefined;
    if (type === 's') tekst = delte[indeks];
    else {
      const is = /<is>([\s\S]*?)<\/is>/u.exec(indre)?.[1] ?? '';
      tekst = dekod(
        is
          .replace(/<rPh\b[\s\S]*?<\/rPh>/gu, '')
          .replace(/<t(?:\s[^>]*)?>([\s\S]*?)<\/t>|<[^>]*>/gu, (_m, t: string | undefined) => t ?? ''),
      );
    }
    if (tekst === undefined || tekst.length > 60 || !/\d/u.test(tekst)) return hel;
    const sted = cellested(ark, attr);
    if (sted === '?') return hel;
    const medSted = finn(tekst, { celle: sted });
    if (!medSted.length || likeSpenn(medSted, finn(tekst))) return hel;
    const ny = byttITekstdeler([tekst], medSted)[0];
    if (indeks >= 0 && bruk) {
      const før = bruk.innebygd.get(indeks);
      bruk.innebygd.set(indeks, { antall: (før?.antall ?? 0) + 1, tekst: ny });
    }
    const uten = attr.replace(/\st="[^"]*"/u, '');
    const rest = indre.replace(/<v(?:\s[^>]*)?>[^<]*<\/v>/u, '').replace(/<is>[\s\S]*?<\/is>/u, '');
    return `<c${uten} t="inlineStr"><is><t xml:space="preserve">${escTekst(ny)}</t></is>${rest}</c>`;
  });
}

/**
 * A table cell is read once more as one text, its paragraphs joined by line breaks: a value
 * that runs from one paragraph of the cell into the next (a name over two lines) is found
 * whole, its token put in the first paragraph and the rest taken out of the others. Only
 * spans that cross a paragraph end are applied; each paragraph was searched alone before.
 */
function overCelleavsnitt(xml: string, finn: Kontorfinner): string {
  return xml.replace(
    /(<((?:[\w.-]+:)?)tc\b[^>]*>)((?:(?!<(?:[\w.-]+:)?tc\b)[\s\S])*?)(<\/\2tc>)/gu,
    (hel, å: string, pre: string, kropp: string, slutt: string) => {
      const biter: { fra: number; til: number; tekst: string; fast: boolean }[] = [];
      const re = new RegExp(`(<${pre}t(?:\\s[^>]*)?>)([^<]*)(</${pre}t>)|</${pre}p>`, 'gu');
      for (const m of kropp.matchAll(re)) {
        if (m[1] === undefined) biter.push({ fra: m.index, til: m.index, tekst: '\n', fast: true });
        else {
          const fra = m.index + m[1].length;
          biter.push({ fra, til: fra + m[2].length, tekst: dekod(m[2]), fast: false });
        }
      }
      if (biter.filter((b) => b.fast).length < 2) return hel;
      const deler = biter.map((b) => b.tekst);
      const starter: number[] = [];
      let n = 0;
      for (const d of deler) {
        starter.push(n);
        n += d.length;
      }
      const brudd = biter.flatMap((b, i) => (b.fast ? [starter[i]] : []));
      const spenn = finn(deler.join('')).filter((s) => brudd.some((p) => s.start <= p && p < s.end - 1));
      if (!spenn.length) return hel;
      const nye = byttITekstdeler(deler, spenn);
      let ut = '';
      let p = 0;
      biter.forEach((b, i) => {
        if (b.fast || nye[i] === b.tekst) return;
        ut += kropp.slice(p, b.fra) + escAttr(nye[i]);
        p = b.til;
      });
      ut += kropp.slice(p);
      // A text element that changed keeps its spaces.
      ut = ut.replace(new RegExp(`<${pre}t>`, 'gu'), `<${pre}t xml:space="preserve">`);
      return å + ut + slutt;
    },
  );
}
