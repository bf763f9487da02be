// The verifier's readings of an Office XML part: the attribute values a person wrote, read
// by the same rules the scrub keeps structure by, so a script code or an enumeration that
// reads like a first name is not called a remnant, and a code standing where the schema
// fixes the value is reported as damage.
import {
  eksterneTallkandidater,
  formatkoder,
  isoDatoKandidater,
  tallformatMedNummer,
  tallformater,
  tallkandidater,
  topptekstkoder,
} from '../documents';
import { attributtslag, erStrukturverdi, TOKENFORM } from './kontorattributter';
import { fraB64 } from './kontornyttelast';

const TAGG = /<([\w.:-]+)(\s[^<>]*?)\/?>/gu;
const ATTR = /\s([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/gu;

function dekod(t: string): string {
  if (!t.includes('&')) return t;
  return t.replace(/&(#[xX][0-9a-fA-F]+|#\d+|lt|gt|quot|apos|amp);/gu, (m, e: string) => {
    if (e[0] !== '#') return ({ lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' } as Record<string, string>)[e];
    const k = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : Number(e.slice(1));
    return k > 0 && k <= 0x10ffff && !(k >= 0xd800 && k <= 0xdfff) ? String.fromCodePoint(k) : m;
  });
}

export interface Attributtlesning {
  /** Values that hold text: searched as any text. */
  tekst: string[];
  /** Structural attributes holding a code: "{name}=\"{value}\"". */
  skadet: string[];
}

/** A part of the package itself, whose layout attributes are structure. */
export const erPakkedel = (navn: string): boolean => /^(?:word|xl|ppt|docprops)\//iu.test(navn);

/** The attribute values of an XML part as the scrub sees them; `navn` is the part's path. */
export function lesAttributter(xml: string, navn: string): Attributtlesning {
  const strukturert = erPakkedel(navn);
  const regneark = /^xl\//iu.test(navn);
  const tekst: string[] = [];
  const skadet: string[] = [];
  let innebygdStil = false;
  for (const t of xml.matchAll(TAGG)) {
    const element = t[1];
    const lokal = element.slice(element.indexOf(':') + 1);
    const attr = t[2];
    if (lokal === 'style') innebygdStil = !/\scustomStyle\s*=\s*["'](?:1|true|on)["']/u.test(attr);
    for (const a of attr.matchAll(ATTR)) {
      const verdi = dekod(a[2] ?? a[3] ?? '');
      const slag = attributtslag({
        element,
        navn: a[1],
        verdi,
        strukturert,
        regneark,
        innebygdStil: innebygdStil && lokal === 'name',
        eksternt: /\sTargetMode\s*=\s*["']External["']/u.test(attr),
      });
      if (slag !== 'struktur') {
        // A bare number of under 8 digits (a priority, a size) is no value alone, and joined
        // one per line with its neighbours it would read as one long number.
        if (verdi.length >= 2 && !/^\s*[+-]?\d{1,7}(?:[.,]\d+)?\s*$/u.test(verdi)) tekst.push(verdi);
      } else if (TOKENFORM.test(verdi.trim()) && !/^(?:xmlns|Target)/u.test(a[1])) skadet.push(`${a[1]}="${verdi}"`);
    }
  }
  return { tekst, skadet };
}

export const SKADETEKST = {
  strukturattributt: (hva: string) =>
    `strukturverdien ${hva} er byttet ut med en kode; delen er skadet, og kopien åpner kanskje ikke`,
  ikkeVelformet: (hvorfor: string) => `delen er ikke gyldig XML (${hvorfor}); kopien åpner kanskje ikke`,
};

// ---- The readings of an Office part a person can see ----------------------------------------

/** One more text of a part to search, with the reading's name and the finder's options. */
export interface Lesning {
  tekst: string;
  /** The reading's suffix of the place, " (slik den leses)". */
  hvordan: string;
  valg?: { celle?: string; linjekant?: boolean };
  /** Spans across a line break with no letter and under 8 digits are two cells, not one value. */
  celleskille?: boolean;
}

const elementMed = (navn: string): RegExp =>
  new RegExp(`<([\\w.-]+:)?(?:${navn})(?=[\\s>/])[^>]*?(?:/>|>[\\s\\S]*?</\\1?(?:${navn})\\s*>)`, 'gu');
const SLETTET = elementMed('del|moveFrom|delText|delInstrText');
const INNSATT = elementMed('ins|moveTo');
const HAR_SLETTET = /<(?:[\w.-]+:)?(?:del|moveFrom)(?=[\s>/])/u;
const HAR_INNSATT = /<(?:[\w.-]+:)?(?:ins|moveTo)(?=[\s>/])/u;
const TOPPTEKST =
  /<((?:[\w.-]+:)?)(oddHeader|evenHeader|firstHeader|oddFooter|evenFooter|firstFooter)\b[^>]*>([\s\S]*?)<\/\1\2>/gu;

/**
 * The readings of one XML part beside the flattened one: as it reads with the tracked changes
 * accepted ("slik den leses"), as it was before them ("slik den var"), as each author's
 * reading set wrote it ("slik den ble skrevet"), the literal texts of its number formats, and
 * a workbook's header and footer texts without their codes.
 */
export function kontorlesninger(
  xml: string,
  navn: string,
  flat: (xml: string) => string,
  skrevet: (xml: string) => string[],
): Lesning[] {
  const ut: Lesning[] = [];
  if (HAR_SLETTET.test(xml)) ut.push({ tekst: flat(xml.replace(SLETTET, '')), hvordan: ' (slik den leses)' });
  if (HAR_INNSATT.test(xml)) ut.push({ tekst: flat(xml.replace(INNSATT, '')), hvordan: ' (slik den var)' });
  if (/^word\//iu.test(navn) && (HAR_SLETTET.test(xml) || HAR_INNSATT.test(xml))) {
    let lest: string[] = [];
    try {
      lest = skrevet(xml);
    } catch {
      lest = [];
    }
    for (const l of lest) ut.push({ tekst: flat(l), hvordan: ' (slik den ble skrevet)' });
  }
  // Base64 the general reading leaves for being short: field data, element texts, data URIs.
  const kodet: string[] = [];
  for (const m of xml.matchAll(/<(?:[\w.-]+:)?fldData\b[^>]*>([^<]*)</gu)) kodet.push(m[1]);
  for (const m of xml.matchAll(/>\s*([A-Za-z0-9+/]{20,}={0,2})\s*</gu)) kodet.push(m[1]);
  for (const m of xml.matchAll(/data:[\w.+-]+\/[\w.+-]+(?:;[^;,"'<>\s]*)*;base64,([A-Za-z0-9+/=]+)/giu))
    kodet.push(m[1]);
  for (const k of kodet) {
    const d = fraB64(k);
    if (d && d.length >= 4) ut.push({ tekst: strenger(d), hvordan: ' (base64)', valg: { linjekant: true } });
  }
  if (/<(?:[\w.-]+:)?numFmt\b[^>]*formatCode/u.test(xml)) {
    const koder = formatkoder(xml);
    if (koder.length) ut.push({ tekst: koder.join('\n'), hvordan: ' (tallformat)', valg: { linjekant: true } });
  }
  if (/^xl\//iu.test(navn))
    for (const m of xml.matchAll(TOPPTEKST))
      for (const bit of topptekstkoder(dekod(m[3])))
        ut.push({ tekst: bit, hvordan: ' (topp- og bunntekst)', valg: { celle: '?' } });
  return ut;
}

/** Decoded bytes as text where they are UTF-8, else their printable Latin-1 runs, one a line. */
function strenger(d: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(d);
  } catch {
    return new TextDecoder('latin1').decode(d).replace(/[^\u0020-\u007e\u00a0-\u00ff]+/gu, '\n');
  }
}

// ---- A workbook's numbers as they are shown -------------------------------------------------

const ARK = /^xl\/(?:worksheets|macrosheets|dialogsheets)\/[^/]+\.xml$/iu;
const EKSTERN = /^xl\/externalLinks\/[^/]+\.xml$/iu;
const EKSTERN_CELLE = /<((?:[\w.-]+:)?)cell(?=[\s>/])([^>]*?)(?:\/>|>([\s\S]*?)<\/\1cell>)/gu;
/** The built-in formats Excel shows the same in every language; the others read as below. */
const STANDARDFORMAT = /^(?:[1-4]|9|1\d|2[0-2]|3[7-9]|40|4[5-9])$/u;
const standardkode = tallformatMedNummer('');
/**
 * The verifier's format of a format id: the workbook's own, a standard one, a date for the
 * ids whose code depends on the language (27-36, 50-58; the spreadsheet library's table holds
 * a Chinese time format at 56), else General.
 */
const kontrollformat = (stiler: string): ((id: number) => string) =>
  tallformatMedNummer(stiler, (id) => (STANDARDFORMAT.test(String(id)) ? standardkode(id) : undefined));
const PIVOTDEF = /^xl\/pivotCache\/pivotCacheDefinition[^/]*\.xml$/iu;
const CELLE = /<((?:[\w.-]+:)?)c(?=[\s>/])([^>]*?)(?:\/>|>([\s\S]*?)<\/\1c>)/gu;
const attr = (tagg: string, navn: string): string | undefined =>
  new RegExp(`\\s${navn}\\s*=\\s*(["'])([\\s\\S]*?)\\1`, 'u').exec(tagg)?.[2];
const tekstAv = (xml: string): string =>
  dekod(
    xml
      .replace(/<((?:[\w.-]+:)?)rPh\b[\s\S]*?<\/\1rPh>/gu, '')
      .replace(
        /<(?:[\w.-]+:)?t(?:\s[^>]*)?>([\s\S]*?)<\/(?:[\w.-]+:)?t>|<[^>]*>/gu,
        (_m, t: string | undefined) => t ?? '',
      ),
  );

/** Whether a cell's value is valid for its type; an invalid one makes Excel repair the file. */
export function gyldigCelleverdi(type: string, verdi: string): boolean {
  const v = verdi.trim();
  if (!v) return true;
  switch (type) {
    case 'n':
      return v !== '' && Number.isFinite(Number(v));
    case 'b':
      return /^(?:0|1|true|false)$/u.test(v);
    case 'e':
      return v.startsWith('#');
    case 'd':
      return /^\d{4}-\d{2}-\d{2}|^T?\d{2}:\d{2}/u.test(v);
    case 's':
      return /^\d+$/u.test(v);
    default:
      return true;
  }
}

export interface Arbeidsbokkontroll {
  /** Texts to search, each with the part it belongs to. */
  lesninger: (Lesning & { del: string })[];
  /** Sheets whose number cells hold text: how many. */
  ugyldige: { del: string; antall: number }[];
}

/**
 * What a workbook shows beside what its parts hold: each number and date as it is shown under
 * its format, the cells of a sheet one after another, and the shown texts of the pivot
 * caches' numbers and dates; and the cells whose value is not valid for their type.
 */
export function arbeidsbokkontroll(deler: ReadonlyMap<string, string>): Arbeidsbokkontroll {
  const ut: Arbeidsbokkontroll = { lesninger: [], ugyldige: [] };
  const stiler = deler.get('xl/styles.xml') ?? '';
  const formatFor = kontrollformat(stiler);
  const formater = tallformater(stiler, formatFor);
  const dato1904 = /<(?:[\w.-]+:)?workbookPr\b[^>]*date1904\s*=\s*["'](?:1|true)["']/u.test(
    deler.get('xl/workbook.xml') ?? '',
  );
  const delte = [
    ...(deler.get('xl/sharedStrings.xml') ?? '').matchAll(/<((?:[\w.-]+:)?)si\b[^>]*?(?:\/>|>([\s\S]*?)<\/\1si>)/gu),
  ].map((m) => tekstAv(m[2] ?? ''));
  const vist = (verdi: string, kode: string | undefined, dato: boolean): string[] =>
    (dato ? isoDatoKandidater(verdi) : tallkandidater(verdi, kode, dato1904)).filter((x) => x !== verdi && x.trim());
  for (const [del, xml] of deler) {
    const ekstern = EKSTERN.test(del);
    if (ARK.test(del) || ekstern) {
      let ugyldige = 0;
      const tekster: string[] = [];
      let tekstceller = 0;
      const sett = new Set<string>();
      const viste: string[] = [];
      for (const c of xml.matchAll(ekstern ? EKSTERN_CELLE : CELLE)) {
        const type = attr(c[2], 't') ?? 'n';
        const indre = c[3] ?? '';
        const v = dekod(/<(?:[\w.-]+:)?v(?:\s[^>]*)?>([\s\S]*?)<\/(?:[\w.-]+:)?v>/u.exec(indre)?.[1] ?? '');
        if (!gyldigCelleverdi(type, v)) ugyldige++;
        if (type === 's' || type === 'inlineStr' || type === 'str') tekstceller++;
        // A linked workbook's cells hold their strings themselves: it has no shared strings here.
        if (type === 's' && !ekstern) tekster.push(delte[Number(v.trim())] ?? '');
        else if (type === 'inlineStr')
          tekster.push(tekstAv(/<((?:[\w.-]+:)?)is\b[^>]*>([\s\S]*?)<\/\1is>/u.exec(indre)?.[2] ?? ''));
        else if (type === 'str' || type === 's') tekster.push(v);
        else if ((type === 'n' || type === 'd') && v.trim()) {
          const kode = ekstern ? undefined : formater[Number(attr(c[2], 's') ?? 0)];
          const nøkkel = `${type}\u0000${v}\u0000${kode ?? ''}`;
          if (!sett.has(nøkkel)) {
            sett.add(nøkkel);
            // A linked cell has no format here: it may show as any number or date.
            if (ekstern && type === 'n') viste.push(...eksterneTallkandidater(v).filter((x) => x !== v && x.trim()));
            else viste.push(...vist(v, kode, type === 'd'));
          }
          tekster.push(v);
        }
      }
      if (ugyldige) ut.ugyldige.push({ del, antall: ugyldige });
      if (viste.length)
        ut.lesninger.push({
          del,
          tekst: viste.join('\n'),
          hvordan: ' (vist som tall eller dato)',
          valg: { celle: '?', linjekant: true },
        });
      if (tekstceller)
        ut.lesninger.push({ del, tekst: tekster.join('\n'), hvordan: ' (cellene etter hverandre)', celleskille: true });
    }
    if (PIVOTDEF.test(del)) {
      const felt = [...xml.matchAll(/<((?:[\w.-]+:)?)cacheField\b([^>]*?)(?:\/>|>([\s\S]*?)<\/\1cacheField>)/gu)].map(
        (m) => ({
          kode: formatFor(Number(attr(m[2], 'numFmtId') ?? 0)),
          indre: m[3] ?? '',
        }),
      );
      const viste: string[] = [];
      const lesItem = (item: string, kode: string): void => {
        const art = /^<(?:[\w.-]+:)?([nd])\b/u.exec(item)?.[1];
        const v = attr(item, 'v');
        if (art && v !== undefined) viste.push(...vist(dekod(v), kode, art === 'd'));
      };
      for (const f of felt) {
        for (const m of f.indre.matchAll(/<(?:[\w.-]+:)?(?:n|d)\b[^>]*>/gu)) lesItem(m[0], f.kode);
        for (const m of f.indre.matchAll(/<(?:[\w.-]+:)?(?:sharedItems|rangePr)\b[^>]*>/gu))
          for (const a of [
            'minDate',
            'maxDate',
            'startDate',
            'endDate',
            'minValue',
            'maxValue',
            'startNum',
            'endNum',
          ]) {
            const v = attr(m[0], a);
            if (v !== undefined) viste.push(...vist(dekod(v), f.kode, /Date$/u.test(a)));
          }
      }
      const poster = deler.get(del.replace(/pivotCacheDefinition/iu, 'pivotCacheRecords'));
      if (poster)
        for (const r of poster.matchAll(/<((?:[\w.-]+:)?)r\b[^>]*>([\s\S]*?)<\/\1r>/gu)) {
          const items = [...r[2].matchAll(/<(?:[\w.-]+:)?[a-z]\b[^>]*\/?>/gu)];
          items.forEach((m, k) => lesItem(m[0], felt[k]?.kode ?? 'General'));
        }
      if (viste.length)
        ut.lesninger.push({
          del,
          tekst: viste.join('\n'),
          hvordan: ' (vist som dato eller tall)',
          valg: { celle: '?', linjekant: true },
        });
    }
  }
  return ut;
}

/** Spans that join two cells are no value: across a line break, without a letter, under 8 digits. */
export function utenCelleskjøt<S extends { start: number; end: number }>(tekst: string, spenn: readonly S[]): S[] {
  return spenn.filter((s) => {
    const t = tekst.slice(s.start, s.end);
    return !t.includes('\n') || /\p{L}/u.test(t) || (t.match(/\d/gu)?.length ?? 0) >= 8;
  });
}

export const ARBEIDSBOKTEKST = {
  ugyldige: (n: number) => `${n} tallcelle(r) med tekst i verdien; Excel må reparere filen`,
};

// ---- Structure taken out before a part is read --------------------------------------------

const FORMELELEMENT =
  /<((?:[\w.-]+:)?)(f|formula|formula1|formula2|definedName|sqref|calculatedColumnFormula|totalsRowFormula|FmlaLink|FmlaRange)(\s[^>]*)?>([^<]*)<\/\1\2>/gu;
const FORMELPREFIKS = /^(?:c|cx|c14|c15|c16|xm|x|x14|x15):$/u;
const POSISJON =
  /<((?:[\w.-]+:)?)(row|col|rowOff|colOff|x|y|Row|Column|Anchor|posOffset|pctWidth|pctHeight|pctPosHOffset|pctPosVOffset|tableStyleId|id|Pages|Words|Characters|CharactersWithSpaces|Lines|Paragraphs|TotalTime|Slides|Notes|HiddenSlides|MMClips|DocSecurity|AppVersion)>([^<]*)<\/\1\2>/gu;
const POSISJONSPREFIKS: Record<string, RegExp> = {
  row: /^(?:xdr|cdr):$/u,
  col: /^(?:xdr|cdr):$/u,
  rowOff: /^(?:xdr|cdr):$/u,
  colOff: /^(?:xdr|cdr):$/u,
  x: /^(?:xdr|cdr):$/u,
  y: /^(?:xdr|cdr):$/u,
  Row: /^x:$/u,
  Column: /^x:$/u,
  Anchor: /^x:$/u,
  posOffset: /^wp:$/u,
  pctWidth: /^wp14:$/u,
  pctHeight: /^wp14:$/u,
  pctPosHOffset: /^wp14:$/u,
  pctPosVOffset: /^wp14:$/u,
  tableStyleId: /^a:$/u,
  id: /^x14:$/u,
};
/** A cell, a range of cells, rows or columns, with or without "$" and a sheet in front. */
const CELLEREF =
  /(?:(?:'(?:[^']|'')*'|[\p{L}_][\p{L}\p{N}_.]*)!)?(?<![\p{L}\p{N}_.])(?:\$?[A-Z]{1,3}\$?\d{1,7}(?::\$?[A-Z]{1,3}\$?\d{1,7})?|\$?\d{1,7}:\$?\d{1,7}|\$?[A-Z]{1,3}:\$?[A-Z]{1,3})(?![\p{L}\p{N}_(])/gu;

/** A formula without its cell references; string literals stay as they are. */
const utenCellereferanser = (formel: string): string =>
  formel
    .split(/("(?:[^"]|"")*")/u)
    .map((bit, i) => (i % 2 ? bit : bit.replace(CELLEREF, ' ')))
    .join('');

/**
 * A part of the package as the verifier reads its text: the values that only keep the package
 * valid (positions and offsets of drawings, counts of the document statistics, cell references
 * of formulas, the shared-string index of a text cell) are taken out first, so that neighbours
 * joined in the flattened reading never read as a number a person has. The items of the shared
 * strings are kept apart by U+FFFC and a line break.
 */
export function utenStrukturverdier(xml: string, navn: string): string {
  if (!erPakkedel(navn)) return xml;
  const regneark = /^xl\//iu.test(navn);
  const app = /^docprops\/app\.xml$/iu.test(navn);
  let ut = xml.replace(FORMELELEMENT, (hel, pre: string, lokal: string, attrs: string | undefined, tekst: string) => {
    if (!regneark && !FORMELPREFIKS.test(pre)) return hel;
    const ekte = dekod(tekst);
    const ny = (lokal === 'formula1' || lokal === 'formula2') && erStrukturverdi(ekte) ? '' : utenCellereferanser(ekte);
    return `<${pre}${lokal}${attrs ?? ''}>${ny.replace(/&/gu, '&amp;').replace(/</gu, '&lt;')}</${pre}${lokal}>`;
  });
  ut = ut.replace(POSISJON, (hel, pre: string, lokal: string, tekst: string) => {
    const prefiks = POSISJONSPREFIKS[lokal];
    if (prefiks ? !prefiks.test(pre) : !app) return hel;
    return erStrukturverdi(dekod(tekst)) ? `<${pre}${lokal}></${pre}${lokal}>` : hel;
  });
  if (regneark && ARK.test(navn))
    ut = ut.replace(CELLE, (hel, pre: string, attrs: string, indre: string | undefined) =>
      indre !== undefined && attr(attrs, 't') === 's'
        ? `<${pre}c${attrs}>${indre.replace(new RegExp(`(<${pre}v\\b[^>]*>)[^<]*(</${pre}v>)`, 'u'), '$1$2')}</${pre}c>`
        : hel,
    );
  if (/^xl\/sharedStrings\.xml$/iu.test(navn)) ut = ut.replace(/<\/((?:[\w.-]+:)?)si>/gu, '</$1si>\uFFFC\n');
  if (regneark)
    ut = ut.replace(TOPPTEKST, (hel, _pre: string, _lokal: string, indre: string) =>
      hel.replace(
        `>${indre}<`,
        () => `>${utenSkriftkoder(dekod(indre)).replace(/&/gu, '&amp;').replace(/</gu, '&lt;')}<`,
      ),
    );
  return ut;
}

/**
 * A header or footer string without its font codes ("&" and a quoted font name): the name of a
 * font is no one's, and read with the text beside it, it could join a value that is not there.
 * "&&" is an ampersand of the text and stays.
 */
export function utenSkriftkoder(t: string): string {
  let ut = '';
  for (let i = 0; i < t.length; i++) {
    if (t[i] === '&' && t[i + 1] === '&') {
      ut += '&&';
      i++;
    } else if (t[i] === '&' && t[i + 1] === '"') {
      const slutt = t.indexOf('"', i + 2);
      // An unclosed code is read as it stands: the verifier drops nothing it cannot place.
      if (slutt < 0) return ut + t.slice(i);
      i = slutt;
    } else ut += t[i];
  }
  return ut;
}

/** Worksheet, macro sheet and dialog sheet parts, whose cells the finder must not join. */
export const erArkdel = (navn: string): boolean => ARK.test(navn);
