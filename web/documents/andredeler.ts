// Every other text of an Office package: charts, comment authors, document properties,
// alternative texts, link targets, sheet header codes, SVG texts, number-format literals and
// embedded Office objects. Personal data hides in all of them.
import type { Leseresultat } from './leseresultat';
import { erZip, Pakke, pakkeFor } from './pakke';
import { tekstlisteTilResultat } from './sammenslaing';
import { PPTX_TEXT_PARTS } from './presentasjon';
import { dekodEntiteter, escapeCdata, fjernKommentarer, samleMellomrom } from './xmltekst';

/** How deep embedded packages are followed. */
export const MAKS_DYBDE = 2;

export type NøstetLeser = (bytes: Uint8Array, delnavn: string) => Promise<Leseresultat>;

const HOVEDDELER = /^word\/(document|header[^/]*|footer[^/]*|comments|footnotes|endnotes)\.xml$/i;
const erHoveddel = (n: string) => HOVEDDELER.test(n) || PPTX_TEXT_PARTS.test(n);

const HOPP_SEGMENT = /^(styles|fontTable|numbering|webSettings|calcChain|presProps|viewProps|tableStyles|stylesWithEffects|endnotes\.xml\.rels)/i;

function hoppes(navn: string): boolean {
  if (navn === '[Content_Types].xml') return true;
  if (/(^|\/)_rels\/\.rels$/i.test(navn)) return true;
  const seg = navn.split('/');
  if (seg.slice(0, -1).some((s) => /^(theme|printerSettings)$/i.test(s))) return true;
  return seg.some((s) => HOPP_SEGMENT.test(s));
}

const TEKSTATTRIBUTTER = new Set(
  'author initials descr description title tooltip instr displayname userid username comment prompt error prompttitle errortitle display location refreshedby command connection udl query alias subject keywords category contentstatus anchor customlist'.split(
    ' ',
  ),
);
const ELEMENTER = new Set(
  'docPr cNvPr bookmarkStart docVar tag sheet definedName table tableColumn pivotTableDefinition pivotCacheDefinition dataField pivotField pageField item section custShow tblCaption tblDescription alias listItem docPart docPartPr name description category style cm cmAuthor author person presenceInfo chgData t dgm:title dgm:desc hyperlink dataValidation cfRule filter customFilter sortCondition sheetPr cacheField s n d e b m cSld snd sndTgt wavAudioFile oleObj control contentPart fileSharing userInfo header connection queryTable sheetName slicer property'.split(
    ' ',
  ),
);
const ELEMENTATTRIBUTTER = new Set(['name', 'val', 'displaytext', 'v', 'n']);

const STATISTIKK =
  'Application AppVersion Template DocSecurity ScaleCrop LinksUpToDate SharedDoc HyperlinksChanged TotalTime Pages Words Characters CharactersWithSpaces Lines Paragraphs Slides Notes HiddenSlides MMClips PresentationFormat';

function rens(s: string): string {
  return samleMellomrom(dekodEntiteter(s));
}

const ATTR = /([\w.:-]+)\s*=\s*(["'])([\s\S]*?)\2/g;

function uriDekod(s: string): string {
  try {
    return decodeURIComponent(s);
  } catch {
    return s;
  }
}

export function attributtekster(xml: string): string[] {
  const ut: string[] = [];
  const tagger = [...xml.matchAll(/<([\w.:-]+)(\s[^>]*?)\/?>/g)];
  for (const t of tagger) {
    for (const a of t[2].matchAll(ATTR)) {
      if (a[3].length < 2) continue;
      const lok = a[1].slice(a[1].indexOf(':') + 1);
      if (lok === 'Target') {
        const v = uriDekod(dekodEntiteter(a[3]))
          .replace(/^mailto:/i, '')
          .replace(/[?&=/]+/g, ' ');
        const r = samleMellomrom(v);
        if (r.length > 1) ut.push(r);
      } else if (TEKSTATTRIBUTTER.has(lok.toLowerCase()) || /caption$/i.test(lok)) {
        const r = rens(a[3]);
        if (r.length > 1) ut.push(r);
      }
    }
  }
  for (const t of tagger) {
    const el = t[1];
    const lok = el.slice(el.indexOf(':') + 1);
    if (!ELEMENTER.has(lok) && !ELEMENTER.has(el)) continue;
    for (const a of t[2].matchAll(ATTR)) {
      const lokA = a[1].slice(a[1].indexOf(':') + 1).toLowerCase();
      if (!ELEMENTATTRIBUTTER.has(lokA) || a[3].length < 2) continue;
      const r = rens(a[3]);
      if (r.length > 1) ut.push(r);
    }
  }
  return ut;
}

const lokalTagg = (lok: string) => `(?:[\\w.-]+:)?${lok}`;

function elementer(xml: string, lok: string): string[] {
  const re = new RegExp(`<(${lokalTagg(lok)})(?=[\\s>/])(?:[^>]*\\/>|[^>]*>([\\s\\S]*?)<\\/\\1\\s*>)`, 'g');
  return [...xml.matchAll(re)].map((m) => m[2] ?? '');
}

export function delteStrenger(xml: string, tagg = 'si'): string[] {
  const ut: string[] = [];
  for (const inn of elementer(xml, tagg)) {
    const uten = inn
      .replace(new RegExp(`<(${lokalTagg('rPh')})(?=[\\s>/])(?:[^>]*\\/>|[^>]*>[\\s\\S]*?<\\/\\1\\s*>)`, 'g'), '')
      .replace(new RegExp(`<${lokalTagg('phoneticPr')}[^>]*>`, 'g'), '');
    const t = rens(elementer(escapeCdata(uten), 't').join(''));
    if (t) ut.push(t);
  }
  return ut;
}

export function avsnittOgLøsTekst(xml: string): string[] {
  const ut: string[] = [];
  const kilde = escapeCdata(xml);
  const re = /<((?:a|w):p)(?=[\s>/])(?:[^>]*\/>|[^>]*>([\s\S]*?)<\/\1>)/g;
  for (const m of kilde.matchAll(re)) {
    const t = rens((m[2] ?? '').replace(/<(?:[\w.-]+:)?(?:br|tab|cr|ptab)(?=[\s>/])[^>]*>/g, ' ').replace(/<[^>]*>/g, ''));
    if (t) ut.push(t);
  }
  const rest = kilde.replace(re, ' ');
  for (const m of rest.matchAll(/>([^<]+)</g)) {
    const t = rens(m[1]);
    if (t.length > 1) ut.push(t);
  }
  return ut;
}

export function kommentartekster(xml: string): string[] {
  const ut = elementer(xml, 'author')
    .map((x) => rens(x.replace(/<[^>]*>/g, '')))
    .filter(Boolean);
  ut.push(...delteStrenger(xml, 'text'));
  const rest = xml.replace(
    new RegExp(`<(${lokalTagg('(?:author|text)')})(?=[\\s>/])(?:[^>]*\\/>|[^>]*>[\\s\\S]*?<\\/\\1\\s*>)`, 'g'),
    ' ',
  );
  ut.push(...avsnittOgLøsTekst(rest));
  return ut;
}

/** Splits a sheet header or footer at its codes; literal "&&" is one ampersand. */
export function topptekstkoder(tekst: string): string[] {
  const vern = tekst.replace(/&&/g, '\u0000');
  const biter = vern.split(/&[LCRABDEFGHINOPSTUXYZ]|&K[0-9A-Fa-f]{6}|&"[^"]*"|&\d+/);
  return biter.map((b) => b.replace(/\u0000/g, '&')).filter((b) => b.length > 1);
}

const SPREADSHEETML = [
  'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
  'http://purl.oclc.org/ooxml/spreadsheetml/main',
];

/** Removes SpreadsheetML prefixes when that cannot change what the part means. */
export function normaliserNavnerom(xml: string): string {
  const bundet = [...xml.matchAll(/\sxmlns:([\w.-]+)\s*=\s*(["'])(.*?)\2/g)];
  const prefikser = new Map<string, string[]>();
  for (const b of bundet) prefikser.set(b[1], [...(prefikser.get(b[1]) ?? []), b[3]]);
  const ss = [...prefikser].filter(([, u]) => u.some((x) => SPREADSHEETML.includes(x)));
  if (!ss.length) return xml;
  if (ss.some(([, u]) => u.some((x) => !SPREADSHEETML.includes(x)))) return xml;
  for (const m of xml.matchAll(/\sxmlns\s*=\s*(["'])(.*?)\1/g)) if (!SPREADSHEETML.includes(m[2])) return xml;
  const navn = ss.map(([p]) => p);
  for (const p of navn) if (new RegExp(`\\s${p}:[\\w.-]+\\s*=`).test(xml.replace(/\sxmlns:[\w.-]+\s*=\s*(["']).*?\1/g, ''))) return xml;
  const uri = ss[0][1].find((x) => SPREADSHEETML.includes(x))!;
  let ut = xml;
  for (const p of navn) {
    ut = ut.replace(new RegExp(`\\sxmlns:${p}\\s*=\\s*(["']).*?\\1`, 'g'), '');
    ut = ut.replace(new RegExp(`<(/?)${p}:`, 'g'), '<$1');
  }
  return ut.replace(/<([A-Za-z_][\w.-]*)(?=[\s>/])((?:(?!>)[\s\S])*?)(\/?)>/, (hel, n: string, attr: string, s: string) =>
    /\sxmlns\s*=/.test(attr) ? hel : `<${n}${attr} xmlns="${uri}"${s}>`,
  );
}

/** Literal texts of a styles part's number-format codes. */
export function formatkoder(stylesXml: string): string[] {
  const ut: string[] = [];
  for (const m of stylesXml.matchAll(/<(?:[\w.-]+:)?numFmt\s[^>]*?formatCode\s*=\s*(["'])([\s\S]*?)\1/g)) {
    const t = samleMellomrom(formatkodeLiteraler(dekodEntiteter(m[2])).join(' '));
    if (t.length > 1) ut.push(t);
  }
  return ut;
}

export function formatkodeLiteraler(kode: string): string[] {
  const ut: string[] = [];
  const re = /"([^"]*)"?|((?:\\.)+)|\[\$([^\]-]+)(?:-[^\]]*)?\]|[_*]./gs;
  for (const m of kode.matchAll(re)) {
    if (m[1] !== undefined) ut.push(m[1]);
    else if (m[2] !== undefined) ut.push(m[2].replace(/\\(.)/gs, '$1'));
    else if (m[3] !== undefined) ut.push(m[3]);
  }
  return ut;
}

function svgTekster(xml: string): string[] {
  const ut: string[] = [];
  for (const m of xml.matchAll(/<((?:[\w.-]+:)?(?:text|tspan|title|desc))(?=[\s>])[^>]*>([\s\S]*?)<\/\1>/g)) {
    const t = rens(m[2].replace(/<[^>]*>/g, ' '));
    if (t) ut.push(t);
  }
  return ut;
}

const blokktekster = (r: Leseresultat): string[] =>
  r.blocks && r.blocks.length ? r.blocks.map((x) => r.text.slice(x.start, x.end)) : [r.text];

export async function lesAndreDeler(bytes: Uint8Array, leser?: NøstetLeser, dybde = 0): Promise<Leseresultat> {
  const pakke = await pakkeFor(bytes);
  return tekstlisteTilResultat(await samleAndre(pakke, leser, dybde));
}

async function samleAndre(pakke: Pakke, leser: NøstetLeser | undefined, dybde: number): Promise<string[]> {
  const ut: string[] = [];
  for (const navn of [...pakke.navn].sort()) {
    const l = navn.toLowerCase();
    if (l === 'xl/styles.xml') {
      ut.push(...formatkoder(await pakke.tekst(navn)));
      continue;
    }
    if (/\/embeddings\//i.test('/' + navn) && leser && dybde < MAKS_DYBDE) {
      try {
        const inn = await pakke.bytes(navn);
        if (erZip(inn)) {
          for (const t of blokktekster(await leser(inn, navn))) if (t.trim()) ut.push(t.trim());
          const indre = await Pakke.åpne(inn);
          ut.push(...(await samleAndre(indre, leser, dybde + 1)));
        }
      } catch {
        // A damaged embedded object does not stop the document.
      }
      continue;
    }
    if (hoppes(navn)) continue;
    if (/\.(xml|rels|vml)$/i.test(navn)) {
      let xml = fjernKommentarer(await pakke.tekst(navn));
      if (l.startsWith('xl/')) xml = normaliserNavnerom(xml);
      if (/^xl\/worksheets\/[^/]+\.xml$/i.test(navn)) {
        xml = xml.replace(/<(sheetData)(?=[\s>/])(?:[^>]*\/>|[^>]*>[\s\S]*?<\/\1>)/g, ' ');
        xml = xml.replace(
          /<((?:odd|even|first)(?:Header|Footer))(?=[\s>/])(?:[^>]*\/>|[^>]*>([\s\S]*?)<\/\1>)/g,
          (_h, _n, inn: string | undefined) => {
            ut.push(...topptekstkoder(dekodEntiteter(inn ?? '')));
            return ' ';
          },
        );
      }
      if (l === 'xl/sharedstrings.xml') {
        ut.push(...delteStrenger(xml), ...attributtekster(xml));
        continue;
      }
      if (/^xl\/comments\d+\.xml$/.test(l)) {
        ut.push(...kommentartekster(xml), ...attributtekster(xml));
        continue;
      }
      if (!erHoveddel(navn)) {
        const kilde =
          l === 'docprops/app.xml'
            ? xml.replace(new RegExp(`<((?:[\\w.-]+:)?(?:${STATISTIKK.split(' ').join('|')}))(?=[\\s>/])(?:[^>]*\\/>|[^>]*>[\\s\\S]*?<\\/\\1>)`, 'g'), ' ')
            : xml;
        ut.push(...avsnittOgLøsTekst(kilde));
      }
      ut.push(...attributtekster(xml));
      continue;
    }
    if (/\.svg$/i.test(navn)) ut.push(...svgTekster(await pakke.tekst(navn)));
  }
  return ut;
}
