// Word documents (docx, docm, dotx, dotm): one block per paragraph piece, rows for table rows
// and tab-separated paragraphs, and every reading of a paragraph with tracked changes. Deleted
// text is still in the file and may name a person, so it is read as well as the visible text.
import type { Leseresultat, Tekstblokk } from './leseresultat';
import { pakkeFor } from './pakke';
import { Tekstbygger } from './tekstbygger';
import { dekodEntiteter, escapeCdata, escRegex, fjernKommentarer, prefikserFor, sorterEtterKlasse } from './xmltekst';

export const W_NAVNEROM = [
  'http://schemas.openxmlformats.org/wordprocessingml/2006/main',
  'http://purl.oclc.org/ooxml/wordprocessingml/main',
];
export const M_NAVNEROM = [
  'http://schemas.openxmlformats.org/officeDocument/2006/math',
  'http://purl.oclc.org/ooxml/officeDocument/math',
];

/** At most this many later readings per paragraph. */
export const MAKS_LESESETT = 12;

const KJENTE_DELER = /^word\/(document|header[^/]*|footer[^/]*|comments|footnotes|endnotes)\.xml$/i;

function delklasse(navn: string): number {
  const n = navn.toLowerCase();
  if (n === 'word/document.xml') return 0;
  if (/^word\/header[^/]*\.xml$/.test(n)) return 1;
  if (/^word\/footer[^/]*\.xml$/.test(n)) return 2;
  if (n === 'word/footnotes.xml') return 3;
  if (n === 'word/endnotes.xml') return 4;
  if (n === 'word/comments.xml') return 5;
  if (n.startsWith('word/')) return 6;
  return 7;
}

/** The XML parts of a Word package that carry text, in reading order. */
export function wordDelrekkefølge(navn: string[]): string[] {
  const valgt = navn.filter((n) => {
    const l = n.toLowerCase();
    return (
      l.endsWith('.xml') &&
      !l.startsWith('docprops/') &&
      !l.startsWith('customxml/') &&
      !/(^|\/)_rels\//.test(l) &&
      l !== '[content_types].xml'
    );
  });
  return sorterEtterKlasse(valgt, delklasse);
}

/** Element names of one part, built for the prefixes it binds. */
export interface Ordforråd {
  w: string[];
  m: string[];
}

const ordforrådCache = new Map<string, RegExp>();

function navnRe(prefikser: string[], lokale: string[]): RegExp {
  const nøkkel = prefikser.join(',') + '|' + lokale.join(',');
  let re = ordforrådCache.get(nøkkel);
  if (!re) {
    const p = prefikser.map((x) => (x ? escRegex(x) + ':' : '')).join('|');
    re = new RegExp(`^(?:${p})(?:${lokale.join('|')})$`);
    ordforrådCache.set(nøkkel, re);
  }
  return re;
}

export function ordforrådFor(xml: string, delnavn: string): Ordforråd | null {
  let w = prefikserFor(xml, W_NAVNEROM);
  if (w.length === 0) {
    if (!KJENTE_DELER.test(delnavn)) return null;
    w = ['w'];
  }
  let m = prefikserFor(xml, M_NAVNEROM);
  if (m.length === 0) m = ['m'];
  return { w, m };
}

/** The element vocabulary of one part: what each element name means to the text. */
export interface Tegnregler {
  tekst: RegExp;
  mtekst: RegExp;
  tab: RegExp;
  brudd: RegExp;
  tynn: RegExp;
  rom: RegExp;
  bindestrek: RegExp;
  avsnitt: RegExp;
  rad: RegExp;
}

const reglerCache = new Map<string, Tegnregler>();

export function tegnregler(o: Ordforråd): Tegnregler {
  const nøkkel = o.w.join(',') + '|' + o.m.join(',');
  let r = reglerCache.get(nøkkel);
  if (!r) {
    r = {
      tekst: navnRe(o.w, ['t', 'delText', 'instrText', 'delInstrText']),
      mtekst: navnRe(o.m, ['t']),
      tab: navnRe(o.w, ['tab', 'ptab']),
      brudd: navnRe(o.w, ['br', 'cr']),
      tynn: navnRe(o.w, ['sym', 'footnoteReference', 'endnoteReference', 'commentReference', 'fldChar']),
      rom: navnRe(o.w, ['drawing', 'pict', 'object']),
      bindestrek: navnRe(o.w, ['noBreakHyphen']),
      avsnitt: navnRe(o.w, ['p']),
      rad: navnRe(o.w, ['tr']),
    };
    reglerCache.set(nøkkel, r);
  }
  return r;
}

const lokalt = (navn: string) => navn.slice(navn.indexOf(':') + 1);
const taggnavn = (tagg: string) => (/^<\/?\s*([^\s/>]+)/.exec(tagg) ?? ['', ''])[1];

/** Deleted content, whatever the prefix: del and moveFrom elements, delText and delInstrText with content. */
export const slettetMønster = () =>
  /<((?:[\w.-]+:)?)(del|moveFrom|delText|delInstrText)(?=[\s>])[^>]*(?<!\/)>[\s\S]*?<\/\1\2\s*>/g;
/** Inserted content: ins and moveTo elements with content. */
export const innsattMønster = () => /<((?:[\w.-]+:)?)(ins|moveTo)(?=[\s>])[^>]*(?<!\/)>[\s\S]*?<\/\1\2\s*>/g;

/**
 * Change elements nested deeper than this are read as part of the ones around them. Real
 * documents nest two or three levels; a hostile one could nest thousands to stall the reader.
 */
export const MAKS_NØSTING = 32;

const erSlettElement = (lok: string) => lok === 'del' || lok === 'moveFrom';
const erSettInnElement = (lok: string) => lok === 'ins' || lok === 'moveTo';

// The pieces of raw part XML: CDATA sections and comments are single pieces, so a "<" inside
// them never reads as a tag.
const BITER = /<!\[CDATA\[[\s\S]*?\]\]>|<!--[\s\S]*?-->|<[^>]*>|[^<]+/g;

const FORFATTER = /\s((?:[\w.-]+:)?)author\s*=\s*(["'])([\s\S]*?)\2/;
const forfatterAv = (tagg: string) => {
  const m = FORFATTER.exec(tagg);
  return m ? dekodEntiteter(m[3]) : '';
};
const escAttr = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

// Stands in for a nested paragraph (a text box) inside its parent; read as one space.
const BOKS = '<nivra-boks/>';

type Endring = { slag: 'ins' | 'del'; hvem: string };

interface Merke {
  slag: 'tekst' | 'tegn';
  tekst: string;
  endringer: Endring[];
}

/**
 * Walks a paragraph's XML once and records each piece of text with the changes around it, so
 * every reading is a filter over the same pieces. `hvem` is the author attribute as written,
 * which after the author order holds the split identities.
 */
function merker(xml: string, o: Ordforråd): { biter: Merke[]; harEndring: boolean } {
  const r = tegnregler(o);
  const biter: Merke[] = [];
  const stabel: (Endring & { navn: string })[] = [];
  let harEndring = false;
  let iTekst = 0;
  const forDype = new Map<string, number>();
  const kilde = escapeCdata(xml);
  const tegn = (t: string) => biter.push({ slag: 'tegn', tekst: t, endringer: stabel.slice() });
  for (const m of kilde.matchAll(/<[^>]*>|[^<]+/g)) {
    const bit = m[0];
    if (bit[0] !== '<') {
      if (iTekst > 0) biter.push({ slag: 'tekst', tekst: dekodEntiteter(bit), endringer: stabel.slice() });
      continue;
    }
    if (bit === BOKS) {
      tegn(' ');
      continue;
    }
    if (bit.startsWith('<!') || bit.startsWith('<?')) continue;
    const lukk = bit[1] === '/';
    const selv = bit.endsWith('/>');
    const navn = taggnavn(bit);
    const lok = lokalt(navn);
    if (erSlettElement(lok) || erSettInnElement(lok)) {
      if (selv) continue;
      if (lukk) {
        const dype = forDype.get(navn) ?? 0;
        if (dype > 0) {
          forDype.set(navn, dype - 1);
          continue;
        }
        for (let i = stabel.length - 1; i >= 0; i--)
          if (stabel[i].navn === navn) {
            stabel.splice(i, 1);
            break;
          }
        continue;
      }
      harEndring = true;
      if (stabel.length >= MAKS_NØSTING) forDype.set(navn, (forDype.get(navn) ?? 0) + 1);
      else stabel.push({ slag: erSlettElement(lok) ? 'del' : 'ins', hvem: forfatterAv(bit), navn });
      continue;
    }
    if (r.tekst.test(navn) || r.mtekst.test(navn)) {
      if (selv) continue;
      if (lukk) {
        iTekst = Math.max(0, iTekst - 1);
        if (lok === 'delText' || lok === 'delInstrText') {
          const i = stabel.map((s) => s.navn).lastIndexOf('#slettet');
          if (i >= 0) stabel.splice(i, 1);
        }
      } else {
        iTekst++;
        // Deleted text outside a deletion element is still deleted in the visible reading.
        if (lok === 'delText' || lok === 'delInstrText') {
          harEndring = true;
          const ytre = [...stabel].reverse().find((s) => s.slag === 'del');
          stabel.push({ slag: 'del', hvem: ytre ? ytre.hvem : '', navn: '#slettet' });
        }
      }
      continue;
    }
    if (lukk) {
      if (r.avsnitt.test(navn)) tegn('\n');
      continue;
    }
    if (r.tab.test(navn)) tegn('\t');
    else if (r.brudd.test(navn)) tegn('\n');
    else if (r.tynn.test(navn)) tegn('\u2009');
    else if (r.rom.test(navn)) tegn(' ');
    else if (r.bindestrek.test(navn)) tegn('-');
  }
  return { biter, harEndring };
}

type Avgjørelse = (e: Endring) => boolean; // true: the change's own content survives

function lesMed(biter: Merke[], overlever: Avgjørelse): string {
  let s = '';
  for (const b of biter) if (b.endringer.every(overlever)) s += b.tekst;
  return s;
}

const synlig: Avgjørelse = (e) => e.slag === 'ins';
const avvist: Avgjørelse = (e) => e.slag === 'del';
const alt: Avgjørelse = () => true;
/** A reading set rejected: its identities' insertions go, their deletions stay; all else is accepted. */
const medAvvist = (sett: ReadonlySet<string>): Avgjørelse => (e) => (e.slag === 'ins' ? !sett.has(e.hvem) : sett.has(e.hvem));

/** Paragraph XML to its visible text. */
export function avsnittstekst(xml: string, o: Ordforråd): string {
  return lesMed(merker(xml, o).biter, synlig);
}

// ---- Author order and reading sets -------------------------------------------------------

interface Endringselement {
  slag: 'ins' | 'del';
  start: number;
  /** End of the opening tag. */
  åpning: number;
  end: number;
  hvem: string;
  generasjon?: number;
  forfedre: number[];
}

/** Who changed what after whom, in one paragraph or table row. */
export interface Forfatterrekkefølge {
  /** Identity to the identities that come after it. */
  kanter: Map<string, Set<string>>;
  /** The edges in the order they were found (reachability is limited in that order). */
  kantliste: [string, string][];
  /** Author to the identities of its change elements. */
  forfattere: Map<string, Set<string>>;
  /** Every identity, in order of first appearance. */
  identiteter: string[];
  /** The XML with the author attribute of every element that got a generation set to its identity. */
  xml: string;
}

/** At most this many identities get their reachability computed. */
export const MAKS_NÅBARHET = 24;

const identitet = (e: Endringselement) =>
  e.generasjon ? e.hvem + '\u0001' + e.generasjon : e.hvem;

function endringselementer(xml: string): Endringselement[] {
  const ut: Endringselement[] = [];
  const åpne: { navn: string; i: number }[] = [];
  const forDype = new Map<string, number>();
  for (const m of xml.matchAll(BITER)) {
    const bit = m[0];
    if (bit[0] !== '<' || bit.startsWith('<!') || bit.startsWith('<?')) continue;
    const navn = taggnavn(bit);
    const lok = lokalt(navn);
    if (!erSlettElement(lok) && !erSettInnElement(lok)) continue;
    if (bit[1] === '/') {
      const dype = forDype.get(navn) ?? 0;
      if (dype > 0) {
        forDype.set(navn, dype - 1);
        continue;
      }
      for (let k = åpne.length - 1; k >= 0; k--)
        if (åpne[k].navn === navn) {
          ut[åpne[k].i].end = m.index + bit.length;
          åpne.splice(k, 1);
          break;
        }
      continue;
    }
    if (bit.endsWith('/>')) continue;
    if (åpne.length >= MAKS_NØSTING) {
      forDype.set(navn, (forDype.get(navn) ?? 0) + 1);
      continue;
    }
    ut.push({
      slag: erSlettElement(lok) ? 'del' : 'ins',
      start: m.index,
      åpning: m.index + bit.length,
      end: xml.length,
      hvem: forfatterAv(bit),
      forfedre: åpne.map((x) => x.i),
    });
    åpne.push({ navn, i: ut.length - 1 });
  }
  return ut;
}

const bareTaggerOgRom = (s: string) => s.replace(/<[^>]*>/g, '').trim() === '';

/** The first element (sorted by start) that starts at or after a position. */
function førsteFra(el: readonly Endringselement[], pos: number): Endringselement | undefined {
  let lav = 0;
  let høy = el.length;
  while (lav < høy) {
    const m = (lav + høy) >> 1;
    if (el[m].start < pos) lav = m + 1;
    else høy = m;
  }
  return el[lav];
}

/** Whether what lies between two insertions breaks their adjacency. */
function bryter(mellom: string, r: Tegnregler): boolean {
  for (const m of mellom.matchAll(BITER)) {
    const bit = m[0];
    if (bit[0] !== '<') {
      if (bit.trim() !== '') return true;
      continue;
    }
    if (bit.startsWith('<!') || bit.startsWith('<?')) continue;
    const navn = taggnavn(bit);
    const lok = lokalt(navn);
    if (bit[1] === '/') {
      if (r.avsnitt.test(navn)) return true;
      continue;
    }
    if (erSlettElement(lok) || erSettInnElement(lok)) return true;
    if (r.tekst.test(navn) || r.mtekst.test(navn) || r.tab.test(navn) || r.brudd.test(navn) || r.tynn.test(navn) || r.rom.test(navn) || r.bindestrek.test(navn))
      return true;
  }
  return false;
}

function harSti(kanter: Map<string, Set<string>>, fra: string, til: string): boolean {
  if (fra === til) return true;
  const sett = new Set<string>([fra]);
  const kø = [fra];
  while (kø.length) {
    const x = kø.pop()!;
    for (const y of kanter.get(x) ?? []) {
      if (y === til) return true;
      if (!sett.has(y)) {
        sett.add(y);
        kø.push(y);
      }
    }
  }
  return false;
}

/**
 * The author order of a paragraph or row: which identity's changes came after which. An
 * insertion nested in a deletion (or the reverse) was made first; a reviewer who deleted their
 * own earlier insertion splits into generations. Nothing when there is no insertion.
 */
export function forfatterrekkefølge(xml: string, o: Ordforråd): Forfatterrekkefølge | null {
  const el = endringselementer(xml);
  const innsettinger = el.filter((e) => e.slag === 'ins');
  if (innsettinger.length === 0) return null;
  const r = tegnregler(o);

  // 1. Nested pairs, earlier (the insertion) and later (the deletion).
  const par: { før: Endringselement; etter: Endringselement; ytre: Endringselement; indre: Endringselement }[] = [];
  for (const indre of el)
    for (const fi of indre.forfedre) {
      const ytre = el[fi];
      if (ytre.slag === indre.slag) continue;
      par.push(ytre.slag === 'ins' ? { før: ytre, etter: indre, ytre, indre } : { før: indre, etter: ytre, ytre, indre });
    }
  par.sort((a, b) => a.ytre.start - b.ytre.start || a.indre.start - b.indre.start);

  // 2. Generations.
  for (const p of par) {
    const ny = Math.max(p.etter.generasjon ?? 0, (p.før.generasjon ?? 0) + 1);
    p.etter.generasjon = ny;
    const neste = førsteFra(innsettinger, p.ytre.end);
    if (neste && neste.hvem === p.etter.hvem && bareTaggerOgRom(xml.slice(p.ytre.end, neste.start)))
      neste.generasjon = Math.max(neste.generasjon ?? 0, ny);
  }

  // 3. Edges.
  const kanter = new Map<string, Set<string>>();
  const kantliste: [string, string][] = [];
  const kant = (fra: string, til: string) => {
    if (fra === til) return;
    let s = kanter.get(fra);
    if (!s) kanter.set(fra, (s = new Set()));
    if (s.has(til)) return;
    s.add(til);
    kantliste.push([fra, til]);
  };
  for (const p of par) kant(identitet(p.før), identitet(p.etter));
  let liste: Endringselement[] = [];
  let forrige: Endringselement | null = null;
  for (const v of innsettinger) {
    if (forrige && v.start > forrige.end && bryter(xml.slice(forrige.end, v.start), r)) liste = [];
    const iv = identitet(v);
    const k = liste.findIndex((e) => identitet(e) === iv);
    if (k >= 0) for (const e of liste.slice(0, k)) if (e.hvem !== v.hvem) kant(iv, identitet(e));
    const j = liste.findIndex((e) => e.hvem === v.hvem && identitet(e) !== iv);
    if (j >= 0 && !v.generasjon) {
      const fra = identitet(liste[j]);
      for (const e of liste.slice(0, j)) if (!harSti(kanter, identitet(e), fra)) kant(fra, identitet(e));
    }
    liste = [v, ...liste.filter((e) => identitet(e) !== iv)];
    forrige = v;
  }

  // 4. Authors and their identities; the split authors written into the XML.
  const forfattere = new Map<string, Set<string>>();
  const identiteter: string[] = [];
  for (const e of el) {
    const id = identitet(e);
    if (!identiteter.includes(id)) identiteter.push(id);
    let s = forfattere.get(e.hvem);
    if (!s) forfattere.set(e.hvem, (s = new Set()));
    s.add(id);
  }
  // Built from pieces in one pass: a part may hold thousands of split elements.
  let ny = xml;
  if (el.some((e) => e.generasjon)) {
    const biter: string[] = [];
    let i = 0;
    for (const e of el) {
      if (!e.generasjon) continue;
      const tagg = xml.slice(e.start, e.åpning);
      const attr = `author="${escAttr(identitet(e))}"`;
      const m = FORFATTER.exec(tagg);
      const nyTagg = m
        ? tagg.slice(0, m.index) + ' ' + m[1] + attr + tagg.slice(m.index + m[0].length)
        : tagg.replace(/^(<\s*([\w.-]+:)?[^\s/>]+)/, (_h, a: string, p: string | undefined) => `${a} ${p ?? ''}${attr}`);
      biter.push(xml.slice(i, e.start), nyTagg);
      i = e.åpning;
    }
    biter.push(xml.slice(i));
    ny = biter.join('');
  }
  return { kanter, kantliste, forfattere, identiteter, xml: ny };
}

/**
 * The sets of identities whose changes are rejected in each later reading: at most
 * `MAKS_LESESETT`, none empty, no two alike, in a fixed order from the likeliest stage of the
 * text to the less likely ones.
 */
export function lesesett(rf: Forfatterrekkefølge): Set<string>[] {
  const alle = rf.identiteter;
  const N = alle.length;
  const harInn = new Set<string>();
  for (const [, til] of rf.kantliste) harInn.add(til);
  const senere = alle.filter((a) => harInn.has(a));

  // Reachability for the first identities met in the edges; an identity without edges reaches nothing.
  const beregnet = new Set<string>();
  for (const [fra, til] of rf.kantliste)
    for (const x of [fra, til]) if (beregnet.size < MAKS_NÅBARHET && !beregnet.has(x)) beregnet.add(x);
  const nåCache = new Map<string, Set<string>>();
  const nå = (id: string): Set<string> | undefined => {
    if (!rf.kanter.has(id)) return beregnet.has(id) || !harInn.has(id) ? new Set() : undefined;
    if (!beregnet.has(id)) return undefined;
    let s = nåCache.get(id);
    if (!s) {
      s = new Set<string>();
      const kø = [...(rf.kanter.get(id) ?? [])];
      while (kø.length) {
        const x = kø.pop()!;
        if (s.has(x)) continue;
        s.add(x);
        kø.push(...(rf.kanter.get(x) ?? []));
      }
      nåCache.set(id, s);
    }
    return s;
  };

  const ut: Set<string>[] = [];
  const nøkler = new Set<string>();
  const legg = (s: Set<string>) => {
    if (ut.length >= MAKS_LESESETT || s.size === 0) return;
    const nøkkel = [...s].sort().join('\u0000');
    if (nøkler.has(nøkkel)) return;
    nøkler.add(nøkkel);
    ut.push(s);
  };
  const forfattersett = [...rf.forfattere.values()].filter((s) => s.size > 1 && s.size < N && [...s].some((x) => harInn.has(x)));
  const alleBeregnet = (s: Set<string>) => [...s].every((x) => nå(x) !== undefined);

  legg(new Set(senere)); // 1
  for (const s of forfattersett) legg(new Set(s)); // 2
  for (const id of senere) if (nå(id)?.has(id)) legg(new Set([id])); // 3
  for (const id of alle) // 4
    if (rf.kanter.has(id)) {
      const n = nå(id);
      if (n) legg(new Set([...n].filter((x) => x !== id)));
    }
  for (const id of senere) legg(new Set([id])); // 5
  for (const s of forfattersett) // 6
    if (alleBeregnet(s) && [...s].every((x) => !nå(x)!.has(x))) {
      const u = new Set(s);
      for (const x of s) for (const y of nå(x)!) u.add(y);
      if (u.size > s.size && u.size < N) legg(u);
    }
  for (const id of senere) { // 7
    const n = nå(id);
    if (n) legg(new Set([...n, id]));
  }
  for (const s of forfattersett) // 8
    if (alleBeregnet(s)) {
      const u = new Set<string>();
      for (const x of s) for (const y of nå(x)!) if (!s.has(y)) u.add(y);
      legg(u);
    }
  return ut;
}

// ---- Readings of one paragraph -----------------------------------------------------------

export interface Avsnittslesning {
  tekst: string;
  original?: string;
  alle: string;
  nøstet: boolean;
  senere: string[];
  /** Each reading with every visible character replaced by a private-use mark of the readings it survives in. */
  kilder?: { tekst: string; original?: string; alle: string; senere: string[] };
}

/** More distinct survival patterns than this and a paragraph has no marked source. */
export const MAKS_MERKESETT = 256;

function merketKilde(biter: Merke[], lesninger: Avgjørelse[]): ((p: Avgjørelse) => string) | null {
  const nummer = new Map<string, number>();
  const merke: string[] = [];
  for (const b of biter) {
    const nøkkel = lesninger.map((p) => (b.endringer.every(p) ? '1' : '0')).join('');
    if (!nummer.has(nøkkel)) nummer.set(nøkkel, nummer.size);
    merke.push(String.fromCharCode(0xe000 + nummer.get(nøkkel)!));
  }
  if (nummer.size > MAKS_MERKESETT) return null;
  return (p) => {
    let s = '';
    biter.forEach((b, i) => {
      if (b.endringer.every(p)) s += b.slag === 'tekst' ? b.tekst.replace(/\S/g, merke[i]) : b.tekst;
    });
    return s;
  };
}

/**
 * Every reading of one paragraph's XML. `radsett` are the reading sets of the table row the
 * paragraph lies in (all cells of a row share them); the XML then comes from the row's
 * rewritten XML, so its identities are the row's.
 */
export function lesninger(xml: string, o: Ordforråd, radsett?: readonly Set<string>[]): Avsnittslesning {
  const rf = forfatterrekkefølge(xml, o);
  const nøstet = !!rf && rf.kanter.size > 0;
  const egen = radsett ? xml : (rf?.xml ?? xml);
  const { biter, harEndring } = merker(egen, o);
  const tekst = lesMed(biter, synlig);
  if (!harEndring) return { tekst, alle: tekst, nøstet: false, senere: [] };
  const sett = (radsett ?? (rf && nøstet ? lesesett(rf) : [])).map(medAvvist);
  const senere = sett.map((p) => lesMed(biter, p));
  const l: Avsnittslesning = { tekst, original: lesMed(biter, avvist), alle: lesMed(biter, alt), nøstet, senere };
  const merket = merketKilde(biter, [synlig, avvist, ...sett]);
  if (merket) l.kilder = { tekst: merket(synlig), original: merket(avvist), alle: merket(alt), senere: sett.map(merket) };
  return l;
}

// ---- Paragraphs and rows -----------------------------------------------------------------

interface Spenn {
  start: number;
  end: number;
}

export interface Avsnittspost extends Spenn {
  indre: Spenn[];
}

/** Every paragraph of a part, nested ones included, in the order of their opening tags. */
export function finnAvsnitt(xml: string, o: Ordforråd): Avsnittspost[] {
  const p = o.w.map((x) => (x ? escRegex(x) + ':' : '')).join('|');
  const re = new RegExp(`<(/?)(?:${p})p(?=[\\s/>])[^>]*>`, 'g');
  const ut: Avsnittspost[] = [];
  const stabel: Avsnittspost[] = [];
  let m: RegExpExecArray | null;
  while ((m = re.exec(xml))) {
    if (m[1]) {
      const a = stabel.pop();
      if (a) {
        a.end = m.index + m[0].length;
        const ytre = stabel[stabel.length - 1];
        if (ytre) ytre.indre.push({ start: a.start, end: a.end });
      }
    } else if (m[0].endsWith('/>')) {
      ut.push({ start: m.index, end: m.index + m[0].length, indre: [] });
    } else {
      const a = { start: m.index, end: xml.length, indre: [] };
      ut.push(a);
      stabel.push(a);
    }
  }
  // Unclosed paragraphs run to the end of the part; their nested ones are still cut out.
  while (stabel.length) {
    const a = stabel.pop()!;
    const ytre = stabel[stabel.length - 1];
    if (ytre) ytre.indre.push({ start: a.start, end: a.end });
  }
  return ut;
}

export interface Radpost extends Spenn {
  innerst: boolean;
}

export function finnRader(xml: string, o: Ordforråd): Radpost[] {
  const p = o.w.map((x) => (x ? escRegex(x) + ':' : '')).join('|');
  const re = new RegExp(`<(/?)(?:${p})tr(?=[\\s/>])[^>]*>`, 'g');
  const ut: Radpost[] = [];
  const stabel: Radpost[] = [];
  let m: RegExpExecArray | null;
  while ((m = re.exec(xml))) {
    if (m[1]) {
      const r = stabel.pop();
      if (r) r.end = m.index + m[0].length;
      const ytre = stabel[stabel.length - 1];
      if (ytre) ytre.innerst = false;
    } else if (!m[0].endsWith('/>')) {
      const ytre = stabel[stabel.length - 1];
      if (ytre) ytre.innerst = false;
      const r = { start: m.index, end: xml.length, innerst: true };
      ut.push(r);
      stabel.push(r);
    }
  }
  return ut;
}

/** The innermost row that contains a position, or null. */
export function radFor(rader: readonly Radpost[], pos: number): Radpost | null {
  let rad: Radpost | null = null;
  for (const r of rader) if (r.start <= pos && pos < r.end && (!rad || r.start >= rad.start)) rad = r;
  return rad;
}

/**
 * The innermost row of each of the given positions (in rising order), in one sweep: the rows of
 * a long table are not searched again for every paragraph.
 */
export function raderFor(rader: readonly Radpost[], posisjoner: readonly number[]): (Radpost | null)[] {
  const ut: (Radpost | null)[] = [];
  const stabel: Radpost[] = [];
  let ri = 0;
  for (const pos of posisjoner) {
    while (ri < rader.length && rader[ri].start <= pos) {
      while (stabel.length && stabel[stabel.length - 1].end <= rader[ri].start) stabel.pop();
      stabel.push(rader[ri++]);
    }
    while (stabel.length && stabel[stabel.length - 1].end <= pos) stabel.pop();
    ut.push(stabel[stabel.length - 1] ?? null);
  }
  return ut;
}

function egenXml(xml: string, a: Avsnittspost, fra = 0, stand = (_i: number) => BOKS): string {
  let s = '';
  let i = a.start;
  a.indre.forEach((inn, k) => {
    s += xml.slice(i - fra, inn.start - fra) + stand(k);
    i = inn.end;
  });
  return s + xml.slice(i - fra, a.end - fra);
}

// ---- The read result ----------------------------------------------------------------------

/** What the reader keeps of one paragraph until its links are written. */
interface Avsnittsspor {
  nr: number;
  l: Avsnittslesning;
  vis: Tekstblokk[];
  avv?: Tekstblokk[];
  alleBlokker?: Tekstblokk[];
  andre: Tekstblokk[];
  /** Appended blocks by reading text, so an equal reading is never appended twice. */
  lagt: Map<string, Tekstblokk[]>;
}

interface Radsamling {
  rad: Radpost;
  celler: Avsnittsspor[];
}

interface Radinfo {
  sett?: Set<string>[];
  /** The row's paragraphs in the row's rewritten XML, in order. */
  xml?: string;
  avsnitt?: Avsnittspost[];
  brukt: number;
}

/** Reads a Word package into its text with positions. Fails when the bytes are no zip. */
export async function lesWord(bytes: Uint8Array): Promise<Leseresultat> {
  const pakke = await pakkeFor(bytes);
  const b = new Tekstbygger();
  const spor: Avsnittsspor[] = [];
  const kildeAv = new Map<Tekstblokk, string>();
  const lesningAv = new Map<Tekstblokk, number>();
  let avsnittnr = 0;

  const leggLesning = (tekst: string, kilde?: string): Tekstblokk[] => {
    const ut: Tekstblokk[] = [];
    const biter = tekst.replace(/\r?\n/g, ' ').split('\t');
    const kbiter = kilde !== undefined && kilde.length === tekst.length ? kilde.replace(/\r?\n/g, ' ').split('\t') : null;
    biter.forEach((bit, i) => {
      const t = bit.trim();
      if (!t) return;
      const blokk = b.blokk(t);
      const k = kbiter?.[i];
      if (k !== undefined && k.length === bit.length) {
        const foran = bit.length - bit.trimStart().length;
        kildeAv.set(blokk, k.slice(foran, foran + t.length));
      }
      ut.push(blokk);
    });
    return ut;
  };
  const lenk = (a: Avsnittsspor, blokker: Tekstblokk[], lesning: number, tekst: string) => {
    for (const x of blokker) lesningAv.set(x, lesning);
    a.andre.push(...blokker);
    a.lagt.set(tekst, blokker);
    return blokker;
  };

  for (const navn of wordDelrekkefølge(pakke.navn)) {
    const råXml = fjernKommentarer(await pakke.tekst(navn));
    const o = ordforrådFor(råXml, navn);
    if (o) {
      const rader = finnRader(råXml, o);
      const avsnitt = finnAvsnitt(råXml, o);
      const delHarOrdning = (forfatterrekkefølge(råXml, o)?.kanter.size ?? 0) > 0;
      const radinfo = new Map<Radpost, Radinfo>();
      const infoFor = (r: Radpost): Radinfo => {
        let info = radinfo.get(r);
        if (info) return info;
        info = { brukt: 0 };
        if (delHarOrdning && r.innerst) {
          const radXml = råXml.slice(r.start, r.end);
          const rf = forfatterrekkefølge(radXml, o);
          const sett = rf && rf.kanter.size ? lesesett(rf) : [];
          if (rf && sett.length) {
            info.sett = sett;
            info.xml = rf.xml;
            info.avsnitt = finnAvsnitt(rf.xml, o);
          }
        }
        radinfo.set(r, info);
        return info;
      };

      const åpne: Radsamling[] = [];
      const lukkRad = ({ celler }: Radsamling) => {
        b.rad(celler.flatMap((c) => c.vis));
        if (celler.some((c) => c.avv)) b.rad(celler.flatMap((c) => c.avv ?? c.vis));
        if (celler.some((c) => c.l.nøstet)) {
          b.rad(
            celler.flatMap((c) => {
              if (c.alleBlokker) return c.alleBlokker;
              const funnet = c.lagt.get(c.l.alle);
              if (funnet) return funnet;
              c.alleBlokker = lenk(c, leggLesning(c.l.alle, c.l.kilder?.alle), 2, c.l.alle);
              return c.alleBlokker;
            }),
          );
        }
        const flest = Math.max(0, ...celler.map((c) => c.l.senere.length));
        for (let k = 0; k < flest; k++) {
          if (!celler.some((c) => (c.l.senere[k] ?? c.l.tekst) !== c.l.tekst)) continue;
          b.rad(
            celler.flatMap((c) => {
              const t = c.l.senere[k] ?? c.l.tekst;
              return c.lagt.get(t) ?? lenk(c, leggLesning(t, c.l.kilder?.senere[k]), 3 + k, t);
            }),
          );
        }
      };
      const lukkFør = (pos: number) => {
        for (;;) {
          const i = åpne.findIndex((s) => s.rad.end <= pos);
          if (i < 0) return;
          // Rows close in the order they end (an inner row before the row around it).
          let første = i;
          for (let j = 0; j < åpne.length; j++) if (åpne[j].rad.end <= pos && åpne[j].rad.end < åpne[første].rad.end) første = j;
          lukkRad(åpne.splice(første, 1)[0]);
        }
      };

      const radAv = raderFor(
        rader,
        avsnitt.map((a) => a.start),
      );
      avsnitt.forEach((a, ai) => {
        lukkFør(a.start);
        const rad = radAv[ai];
        let l: Avsnittslesning;
        const info = rad ? infoFor(rad) : undefined;
        if (info?.sett && info.avsnitt && info.xml !== undefined) {
          const egen = info.avsnitt[info.brukt++];
          l = egen ? lesninger(egenXml(info.xml, egen), o, info.sett) : lesninger(egenXml(råXml, a), o);
        } else l = lesninger(egenXml(råXml, a), o);

        const spr: Avsnittsspor = { nr: avsnittnr++, l, vis: [], andre: [], lagt: new Map() };
        spr.vis = leggLesning(l.tekst, l.kilder?.tekst);
        spr.lagt.set(l.tekst, spr.vis);
        if (l.original !== undefined && !spr.lagt.has(l.original)) spr.avv = lenk(spr, leggLesning(l.original, l.kilder?.original), 1, l.original);
        else if (l.original !== undefined) spr.lagt.set(l.original, spr.vis);
        if (l.nøstet && !spr.lagt.has(l.alle)) spr.alleBlokker = lenk(spr, leggLesning(l.alle, l.kilder?.alle), 2, l.alle);
        l.senere.forEach((t, k) => {
          if (!spr.lagt.has(t)) lenk(spr, leggLesning(t, l.kilder?.senere[k]), 3 + k, t);
        });
        spor.push(spr);
        if (rad) {
          let s = åpne.find((x) => x.rad === rad);
          if (!s) åpne.push((s = { rad, celler: [] }));
          s.celler.push(spr);
        } else b.rad(spr.vis);
      });
      lukkFør(Infinity);
    }
    if (b.tekst.length > 0) b.legg('\n');
  }

  // Links, in paragraph order; a marked source is only of use when every block of the paragraph has one.
  const sporet: { andre: Tekstblokk[]; synlig: Tekstblokk[] }[] = [];
  for (const s of spor) {
    if (s.andre.length === 0) continue;
    const alle = [...s.vis, ...s.andre];
    const medKilde = alle.every((x) => kildeAv.has(x));
    for (const x of alle) {
      const lesning = s.vis.includes(x) ? 0 : (lesningAv.get(x) ?? 0);
      const kilde = medKilde ? kildeAv.get(x) : undefined;
      x.sporet = kilde !== undefined ? { avsnitt: s.nr, lesning, kilde } : { avsnitt: s.nr, lesning };
    }
    sporet.push({ andre: s.andre, synlig: s.vis });
  }
  const r = b.resultat();
  if (sporet.length) r.sporet = sporet;
  return r;
}

// ---- Whole-part readings for the verifier -------------------------------------------------

/** Put between two units whose texts must not run together in a reading. */
export const LESNINGSSKILLE = '\n\uffff\n';

const boksmerke = (i: number) => `<!--nivra-boks-${i}-->`;

/**
 * The part XML with the reading set's changes rejected and every other change accepted:
 * content that does not survive is left out, tags and text that do survive stay as written.
 */
function løsXml(xml: string, sett: ReadonlySet<string>, o: Ordforråd): string {
  const r = tegnregler(o);
  let ut = '';
  const stabel: { navn: string; overlever: boolean; endring: boolean }[] = [];
  const forDype = new Map<string, number>();
  let borte = 0;
  for (const m of xml.matchAll(BITER)) {
    const bit = m[0];
    if (bit[0] === '<' && !bit.startsWith('<!') && !bit.startsWith('<?')) {
      const navn = taggnavn(bit);
      const lok = lokalt(navn);
      const endring = erSlettElement(lok) || erSettInnElement(lok);
      const sletteTekst = (lok === 'delText' || lok === 'delInstrText') && r.tekst.test(navn);
      if ((endring || sletteTekst) && !bit.endsWith('/>')) {
        const dype = forDype.get(navn) ?? 0;
        if (bit[1] === '/' && dype > 0) forDype.set(navn, dype - 1);
        else if (bit[1] !== '/' && endring && stabel.filter((x) => x.endring).length >= MAKS_NØSTING) forDype.set(navn, dype + 1);
        else if (bit[1] === '/') {
          const i = stabel.map((s) => s.navn).lastIndexOf(navn);
          if (i >= 0) {
            const [s] = stabel.splice(i, 1);
            if (!s.overlever) {
              borte--;
              continue;
            }
          }
        } else {
          let overlever: boolean;
          if (endring) overlever = erSlettElement(lok) ? sett.has(forfatterAv(bit)) : !sett.has(forfatterAv(bit));
          else overlever = stabel.some((s) => s.navn !== '' && erSlettElement(lokalt(s.navn))) || sett.has('');
          stabel.push({ navn, overlever, endring });
          if (!overlever) {
            borte++;
            continue;
          }
        }
      }
    }
    if (borte === 0) ut += bit;
  }
  return ut;
}

interface Enhet extends Spenn {
  indre: Spenn[];
  /** Position after its last visible text, in the part XML. */
  sisteTekst: number;
}

/** Where the last visible (not deleted) text of a range ends, nested ranges left out. */
function sisteSynligeTekst(xml: string, fra: number, til: number, hopp: readonly Spenn[], r: Tegnregler): number {
  let siste = fra;
  let slettet = 0;
  let iTekst = 0;
  const re = new RegExp(BITER.source, 'g');
  re.lastIndex = fra;
  let m: RegExpExecArray | null;
  while ((m = re.exec(xml)) && m.index < til) {
    const h = hopp.find((x) => x.start <= m!.index && m!.index < x.end);
    if (h) {
      re.lastIndex = h.end;
      continue;
    }
    const bit = m[0];
    if (bit[0] !== '<') {
      if (iTekst > 0 && slettet === 0 && bit.trim() !== '') siste = m.index + bit.length;
      continue;
    }
    if (bit.startsWith('<!') || bit.startsWith('<?') || bit.endsWith('/>')) continue;
    const navn = taggnavn(bit);
    const lok = lokalt(navn);
    const lukk = bit[1] === '/';
    if (erSlettElement(lok) || lok === 'delText' || lok === 'delInstrText') slettet += lukk ? -1 : 1;
    if (r.tekst.test(navn) || r.mtekst.test(navn)) iTekst += lukk ? -1 : 1;
    slettet = Math.max(0, slettet);
    iTekst = Math.max(0, iTekst);
  }
  return siste;
}

/** Whether a stretch of part XML holds text that is not deleted. */
const synligTekstI = (xml: string, r: Tegnregler) => sisteSynligeTekst(xml, 0, xml.length, [], r) > 0;

/** Authors with an insertion in the XML that the set does not reject. */
function godtatteInnsettere(xml: string, sett: ReadonlySet<string>): Set<string> {
  const ut = new Set<string>();
  for (const e of endringselementer(xml)) if (e.slag === 'ins' && !sett.has(e.hvem)) ut.add(e.hvem.split('\u0001')[0]);
  return ut;
}

/** Deleted content of the given authors blanked to spaces, so it cannot join the texts around it. */
function blankSlettet(xml: string, forfattere: ReadonlySet<string>): string {
  if (forfattere.size === 0) return xml;
  let ut = xml;
  for (const e of endringselementer(xml)) {
    if (e.slag !== 'del' || !forfattere.has(e.hvem)) continue;
    const lukk = ut.lastIndexOf('</', e.end - 1);
    const slutt = lukk > e.åpning ? lukk : e.end;
    ut = ut.slice(0, e.åpning) + ' '.repeat(slutt - e.åpning) + ut.slice(slutt);
  }
  return ut;
}

/**
 * Whole-part readings of a part with tracked changes, for the verifier: reading k joins, unit by
 * unit (innermost table rows, and paragraphs outside rows), each unit's XML with its k-th
 * reading set rejected. Nothing for a part without an author order.
 */
export function sporedeLesninger(xml: string, o?: Ordforråd): string[] {
  const ord = o ?? ordforrådFor(xml, 'word/document.xml');
  if (!ord) return [];
  if ((forfatterrekkefølge(xml, ord)?.kanter.size ?? 0) === 0) return [];
  const r = tegnregler(ord);
  const rader = finnRader(xml, ord);
  const enheter: Enhet[] = [];
  for (const rad of rader) if (rad.innerst) enheter.push({ start: rad.start, end: rad.end, indre: [], sisteTekst: rad.start });
  const avsnitt = finnAvsnitt(xml, ord);
  const radAv = raderFor(
    rader,
    avsnitt.map((a) => a.start),
  );
  avsnitt.forEach((a, i) => {
    if (!radAv[i]) enheter.push({ start: a.start, end: a.end, indre: [], sisteTekst: a.start });
  });
  enheter.sort((a, b) => a.start - b.start || b.end - a.end);
  // Units inside a unit are cut out of it and read on their own.
  for (let i = 0; i < enheter.length; i++) {
    const u = enheter[i];
    for (let j = i + 1; j < enheter.length && enheter[j].start < u.end; j++) {
      const v = enheter[j];
      const siste = u.indre[u.indre.length - 1];
      if (v.end <= u.end && !(siste && siste.start <= v.start && v.end <= siste.end)) u.indre.push({ start: v.start, end: v.end });
    }
    u.sisteTekst = sisteSynligeTekst(xml, u.start, u.end, u.indre, r);
  }
  const lesninger = enheter.map((u) => {
    const egen = egenXml(xml, { start: u.start, end: u.end, indre: u.indre }, 0, boksmerke);
    const rf = forfatterrekkefølge(egen, ord);
    const sett = rf && rf.kanter.size ? lesesett(rf) : [];
    return { xml: rf?.xml ?? egen, sett };
  });
  const antall = Math.max(0, ...lesninger.map((l) => l.sett.length));
  const tom = new Set<string>();
  const utenMerker = (s: string) => s.replace(/<!--nivra-boks-\d+-->/g, '');
  const ut: string[] = [];
  for (let k = 0; k < antall; k++) {
    let s = xml.slice(0, enheter[0]?.start ?? 0);
    let slutt = enheter[0]?.start ?? 0;
    let siste = slutt;
    enheter.forEach((u, i) => {
      const sett = lesninger[i].sett[k] ?? tom;
      const lest = utenMerker(løsXml(lesninger[i].xml, sett, ord));
      if (i > 0) {
        const mellom = u.start >= slutt ? xml.slice(slutt, u.start) : '';
        if (u.start < slutt || siste > u.start || synligTekstI(mellom, r)) s += LESNINGSSKILLE;
        else {
          const forrige = lesninger[i - 1];
          const godtatt = new Set([
            ...godtatteInnsettere(forrige.xml, forrige.sett[k] ?? tom),
            ...godtatteInnsettere(lesninger[i].xml, sett),
          ]);
          s += blankSlettet(mellom, godtatt);
        }
      }
      s += lest;
      slutt = Math.max(slutt, u.end);
      siste = Math.max(siste, u.sisteTekst);
    });
    ut.push(s + xml.slice(slutt));
  }
  return ut;
}

const EGENSKAPER = /<((?:[\w.-]+:)?)(title|subject|description|keywords|category)(?:\s[^>]*)?>([\s\S]*?)<\/\1\2\s*>/g;

/** Title, subject, description, keywords and category of every docProps part. */
export async function dokumentegenskaper(bytes: Uint8Array): Promise<string[]> {
  const pakke = await pakkeFor(bytes);
  const deler = sorterEtterKlasse(
    pakke.navn.filter((n) => /^docprops\/[^/]+\.xml$/i.test(n)),
    () => 0,
  );
  const ut: string[] = [];
  for (const d of deler) {
    const xml = fjernKommentarer(await pakke.tekst(d));
    for (const m of xml.matchAll(EGENSKAPER)) {
      const t = dekodEntiteter(escapeCdata(m[3]).replace(/<[^>]*>/g, ''));
      if (t.trim()) ut.push(t);
    }
  }
  return ut;
}
