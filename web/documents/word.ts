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

const KJENTE_DELER = /^word\/(document|header\d*|footer\d*|comments|footnotes|endnotes)\.xml$/i;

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

interface Tegnregler {
  tekst: RegExp;
  mtekst: RegExp;
  tab: RegExp;
  brudd: RegExp;
  tynn: RegExp;
  rom: RegExp;
  bindestrek: RegExp;
  avsnitt: RegExp;
}

function regler(o: Ordforråd): Tegnregler {
  return {
    tekst: navnRe(o.w, ['t', 'delText', 'instrText', 'delInstrText']),
    mtekst: navnRe(o.m, ['t']),
    tab: navnRe(o.w, ['tab', 'ptab']),
    brudd: navnRe(o.w, ['br', 'cr']),
    tynn: navnRe(o.w, ['sym', 'footnoteReference', 'endnoteReference', 'commentReference', 'fldChar']),
    rom: navnRe(o.w, ['drawing', 'pict', 'object']),
    bindestrek: navnRe(o.w, ['noBreakHyphen']),
    avsnitt: navnRe(o.w, ['p']),
  };
}

const lokalt = (navn: string) => navn.slice(navn.indexOf(':') + 1);

type Endring = { slag: 'ins' | 'del'; hvem: string };

// Stands in for a nested paragraph (a text box) inside its parent; read as one space.
const BOKS = '<nivra-boks/>';

interface Merke {
  slag: 'tekst' | 'tegn';
  tekst: string;
  endringer: Endring[];
}

/**
 * Walks a paragraph's XML once and records each piece of text with the changes around it,
 * so every reading is a filter over the same pieces.
 */
function merker(xml: string, o: Ordforråd): { biter: Merke[]; par: [Endring, Endring][]; forfattere: string[] } {
  const r = regler(o);
  const biter: Merke[] = [];
  const stabel: (Endring & { navn: string })[] = [];
  const par: [Endring, Endring][] = [];
  const forfattere: string[] = [];
  let iTekst = 0;
  const re = /<[^>]*>|[^<]+/g;
  const kilde = escapeCdata(xml);
  let m: RegExpExecArray | null;
  const tegn = (t: string) => biter.push({ slag: 'tegn', tekst: t, endringer: stabel.slice() });
  while ((m = re.exec(kilde))) {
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
    const navn = (/^<\/?\s*([^\s/>]+)/.exec(bit) ?? ['', ''])[1];
    const lok = lokalt(navn);
    if (lok === 'del' || lok === 'moveFrom' || lok === 'ins' || lok === 'moveTo') {
      if (selv) continue;
      if (lukk) {
        for (let i = stabel.length - 1; i >= 0; i--)
          if (stabel[i].navn === navn) {
            stabel.splice(i, 1);
            break;
          }
        continue;
      }
      const a = /\s(?:[\w.-]+:)?author\s*=\s*(["'])(.*?)\1/.exec(bit);
      const e = { slag: (lok === 'del' || lok === 'moveFrom' ? 'del' : 'ins') as 'ins' | 'del', hvem: a ? a[2] : '', navn };
      const ytre = stabel[stabel.length - 1];
      if (ytre && ytre.slag !== e.slag) par.push(ytre.slag === 'ins' ? [ytre, e] : [e, ytre]);
      if (!forfattere.includes(e.hvem)) forfattere.push(e.hvem);
      stabel.push(e);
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
  return { biter, par, forfattere };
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
const medAvvist = (sett: Set<string>): Avgjørelse => (e) => (e.slag === 'ins' ? !sett.has(e.hvem) : sett.has(e.hvem));

/** Paragraph XML to its visible text. */
export function avsnittstekst(xml: string, o: Ordforråd): string {
  return lesMed(merker(xml, o).biter, synlig);
}

/** Which authors' changes came after another's: an insertion nested in a deletion, or the reverse. */
export function forfatterrekkefølge(par: [Endring, Endring][]): Map<string, Set<string>> {
  const kanter = new Map<string, Set<string>>();
  for (const [før, etter] of par) {
    if (før.hvem === etter.hvem) continue;
    if (!kanter.has(før.hvem)) kanter.set(før.hvem, new Set());
    kanter.get(før.hvem)!.add(etter.hvem);
  }
  return kanter;
}

function nåbare(kanter: Map<string, Set<string>>, fra: string): Set<string> {
  const sett = new Set<string>();
  const kø = [...(kanter.get(fra) ?? [])];
  while (kø.length) {
    const x = kø.shift()!;
    if (sett.has(x)) continue;
    sett.add(x);
    for (const y of kanter.get(x) ?? []) kø.push(y);
  }
  return sett;
}

/** The sets of authors whose changes are rejected in each later reading. */
export function lesesett(kanter: Map<string, Set<string>>, alle: string[]): Set<string>[] {
  const senere = alle.filter((a) => [...kanter.values()].some((s) => s.has(a)));
  const ut: Set<string>[] = [];
  const legg = (s: Set<string>) => {
    if (ut.length >= MAKS_LESESETT || s.size === 0) return;
    const nøkkel = [...s].sort().join('\u0000');
    if (ut.some((x) => [...x].sort().join('\u0000') === nøkkel)) return;
    ut.push(s);
  };
  legg(new Set(senere));
  for (const a of senere) legg(new Set([a]));
  for (const a of senere) legg(new Set([...nåbare(kanter, a), a]));
  return ut;
}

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

/** Every reading of one paragraph's XML. */
export function lesninger(xml: string, o: Ordforråd): Avsnittslesning {
  const { biter, par, forfattere } = merker(xml, o);
  const tekst = lesMed(biter, synlig);
  const harEndring = biter.some((b) => b.endringer.length > 0) || forfattere.length > 0;
  if (!harEndring) return { tekst, alle: tekst, nøstet: false, senere: [] };
  const kanter = forfatterrekkefølge(par);
  const sett = kanter.size ? lesesett(kanter, forfattere).map(medAvvist) : [];
  const senere = sett.map((p) => lesMed(biter, p));
  const l: Avsnittslesning = { tekst, original: lesMed(biter, avvist), alle: lesMed(biter, alt), nøstet: kanter.size > 0, senere };
  const merket = merketKilde(biter, [synlig, avvist, ...sett]);
  if (merket) l.kilder = { tekst: merket(synlig), original: merket(avvist), alle: merket(alt), senere: sett.map(merket) };
  return l;
}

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
      const r = { start: m.index, end: xml.length, innerst: true };
      ut.push(r);
      stabel.push(r);
    }
  }
  return ut;
}

function egenXml(xml: string, a: Avsnittspost): string {
  let s = '';
  let i = a.start;
  for (const inn of a.indre) {
    s += xml.slice(i, inn.start) + BOKS;
    i = inn.end;
  }
  return s + xml.slice(i, a.end);
}

interface Celle {
  synlig: Tekstblokk[];
  avvist?: Tekstblokk[];
}

/** Reads a Word package into its text with positions. Fails when the bytes are no zip. */
export async function lesWord(bytes: Uint8Array): Promise<Leseresultat> {
  const pakke = await pakkeFor(bytes);
  const b = new Tekstbygger();
  const sporet: { andre: Tekstblokk[]; synlig: Tekstblokk[] }[] = [];
  let avsnittnr = 0;

  const kildeAv = new Map<Tekstblokk, string>();
  const avsnittAv: Tekstblokk[][] = [];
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

  for (const navn of wordDelrekkefølge(pakke.navn)) {
    const råXml = fjernKommentarer(await pakke.tekst(navn));
    const o = ordforrådFor(råXml, navn);
    if (o) {
      const rader = finnRader(råXml, o);
      let radNå: Radpost | null = null;
      let celler: Celle[] = [];
      const tømRad = () => {
        if (radNå) {
          b.rad(celler.flatMap((c) => c.synlig));
          if (celler.some((c) => c.avvist)) b.rad(celler.flatMap((c) => c.avvist ?? c.synlig));
        }
        radNå = null;
        celler = [];
      };
      for (const a of finnAvsnitt(råXml, o)) {
        let rad: Radpost | null = null;
        for (const r of rader) if (r.start <= a.start && a.start < r.end && (!rad || r.start >= rad.start)) rad = r;
        if (rad !== radNå) {
          tømRad();
          radNå = rad;
        }
        const l = lesninger(egenXml(råXml, a), o);
        const nr = avsnittnr++;
        const vis = leggLesning(l.tekst, l.kilder?.tekst);
        const andre: Tekstblokk[] = [];
        const merk = (bl: Tekstblokk[], lesning: number) => {
          for (const x of bl) {
            const kilde = kildeAv.get(x);
            x.sporet = kilde !== undefined ? { avsnitt: nr, lesning, kilde } : { avsnitt: nr, lesning };
          }
        };
        let avv: Tekstblokk[] | undefined;
        const vist = new Set<string>([l.tekst]);
        if (l.original !== undefined && l.original !== l.tekst) {
          avv = leggLesning(l.original, l.kilder?.original);
          merk(avv, 1);
          andre.push(...avv);
          vist.add(l.original);
        }
        if (l.nøstet && !vist.has(l.alle)) {
          const x = leggLesning(l.alle, l.kilder?.alle);
          merk(x, 2);
          andre.push(...x);
          vist.add(l.alle);
        }
        l.senere.forEach((t, k) => {
          if (vist.has(t)) return;
          vist.add(t);
          const x = leggLesning(t, l.kilder?.senere[k]);
          merk(x, 3 + k);
          andre.push(...x);
        });
        if (andre.length) {
          merk(vis, 0);
          sporet.push({ andre, synlig: vis });
          avsnittAv.push([...vis, ...andre]);
        }
        if (rad) celler.push({ synlig: vis, avvist: avv });
        else b.rad(vis);
      }
      tømRad();
    }
    if (b.tekst.length > 0) b.legg('\n');
  }
  // A marked source is only of use when every block of the paragraph has one.
  for (const blokker of avsnittAv)
    if (blokker.some((x) => x.sporet?.kilde === undefined)) for (const x of blokker) if (x.sporet) delete x.sporet.kilde;
  const r = b.resultat();
  if (sporet.length) r.sporet = sporet;
  return r;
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
