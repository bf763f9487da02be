// The Office copy: every part of a Word document, workbook or presentation is visited once.
// Text parts get their values replaced (kontorxml); what can carry personal data without
// being text the reader shows (thumbnails, macros, embedded objects, picture metadata,
// printer settings, mail-merge sources, part names) is removed, blanked or stripped. A part
// that cannot be read is emptied or blanked with a note, never passed on unread. Nested
// packages are cleaned the same way down to a fixed depth; the unpacking is bounded by the
// readers' limits, so a zip bomb ends in a reason for that file.
import JSZip from 'jszip';
import { PAKKEGRENSE, Pakke, Pakkefeil, normaliserNavnerom, tallformater } from '../documents';
import {
  bytt,
  dekod,
  escAttr,
  escTekst,
  gyldigArknavn,
  renskXml,
  reparerCeller,
  type Delebruk,
  type Kontorfinner,
} from './kontorxml';
import { beskyttPivottall, etterPivot, rensPivotbuffere } from './kontorpivot';
import { byttInnebygdeDelte, rensPåTversAvCeller } from './kontorceller';
import { målFor } from './kontorrelasjon';
import { byttMedMønstre, type Mønsterliste } from './monstre';
import { erSærligOrd } from '../detect';
import { holderVerdi } from './kontornyttelast';
export { binærstrenger } from './kontornyttelast';
import { deflate, gzip, inflate, ungzip } from 'pako';
import { skrivTiff } from '../documents';
import { likeBytes, rensBilde, samle, tomCfb, tomEmf, tomPng, tomWmf } from './bilderens';

/** A nested package at this depth or deeper is emptied, not opened. */
export const MAKS_NØSTING = 3;

export interface Kontorvalg {
  dybde?: number;
  /** The run's pattern list: links, names of named elements and file names in attributes. */
  mønstre?: Mønsterliste;
  /** Unpacked bytes so far, shared with the packages nested inside. */
  budsjett?: { brukt: number };
  /** What a person field of the document properties becomes (the value's code); emptied without it. */
  personfelt?: (etikett: string, verdi: string) => string;
  /** Told the part the finder is about to search (the label corrections count places per part). */
  vedDel?: (navn: string) => void;
  /** Receives the full codes a sheet's new name could hold only as their stem and code. */
  arkkoder?: string[];
}

export const KONTORTEKST = {
  miniatyr: 'forhåndsvisningsbildet (docProps/thumbnail) fjernet',
  makroer: 'makroer fjernet fra kopien',
  signatur: 'den digitale signaturen er fjernet: den gjelder ikke for en endret kopi, og den navngir den som signerte',
  skriver: 'skriverinnstillinger inneholdt en opplysning og er fjernet',
  flettefelt: 'utfyllingsoppsettet (mail merge, datakilde) fjernet fra innstillingene',
  mal: 'stien til malen (Template) i dokumentegenskapene er kortet til filnavnet',
  forDypt: 'innbakt fil for dypt nøstet, tømt',
  innbakt: 'innbakt Office-fil renset',
  objekt: 'innbakt objekt erstattet med et tomt',
  omdøpt: 'delen hadde en opplysning i det opprinnelige navnet og er døpt om',
  lydVideo: 'lyd/video hadde en opplysning i metadataene og er tømt',
  ukjentTømt: (art: string) => `ukjent del (${art}) hadde en opplysning og er tømt`,
  ukjentUrørt: (art: string) => `ukjent del (${art}) er ikke tolket; søkt som strenger uten treff`,
  bildeformat: (ext: string) => `bilde i et format Nivra ikke kan lese (${ext}) er erstattet med et tomt bilde`,
  uleselig: (art: string) => `pakket del (${art}) lot seg ikke lese og er tømt`,
  importert: 'importert innhold (altChunk) er tatt ut av kopien',
  uleseligXml: 'XML-delen lot seg ikke lese og er tømt',
  arknavn: (n: number) => `${n} arknavn byttet`,
  utenStiler: 'xl/styles.xml mangler; tallformatene (datoer, ledende nuller) er ukjente',
  løse: (n: number) => `${n} tekstelement(er) utenfor avsnitt er ikke byttet avsnittsvis`,
  vektor: (n: number) => `${n} EMF/WMF-bilde(r) erstattet med tomt bilde (kan inneholde tekst Nivra ikke kan lese)`,
  metadata: (n: number) => `metadata (EXIF/XMP/IPTC, kommentarer, tagger) fjernet fra ${n} bilde(r)`,
  ukjenteBilder: (n: number) => `${n} bilde(r) i formater Nivra ikke kan lese erstattet med tomt bilde`,
  tømte: (n: number) => `${n} innbakt(e) objekt(er) tømt`,
  pakket: (art: string) => `pakket del (${art}) pakket ut, renset og pakket igjen`,
  pakketBilde: (art: string) => `pakket bilde (${art}) lot seg ikke lese og er erstattet med et tomt bilde`,
  tiff: 'TIFF-bildet lot seg ikke skrive om og er erstattet med et tomt bilde',
  zipEtter: 'zip med byte foran: renset, og bytene foran er tatt bort',
} as const;

const starter = (d: Uint8Array, ...s: number[]): boolean => s.every((x, i) => d[i] === x);
const ascii = (d: Uint8Array, fra: number, n: number): string => String.fromCharCode(...d.subarray(fra, fra + n));

/** What a part holds, judged by its first bytes. */
export function delart(d: Uint8Array): string | null {
  if (d.length < 4) return null;
  if (starter(d, 0xff, 0xd8, 0xff)) return 'jpeg';
  if (starter(d, 0x89, 0x50, 0x4e, 0x47)) return 'png';
  if (ascii(d, 0, 4) === 'GIF8') return 'gif';
  if (ascii(d, 0, 4) === 'RIFF' && ascii(d, 8, 4) === 'WEBP') return 'webp';
  if (starter(d, 0x49, 0x49, 0x2a, 0) || starter(d, 0x4d, 0x4d, 0, 0x2a)) return 'tiff';
  if (d.length >= 44 && starter(d, 1, 0, 0, 0) && ascii(d, 40, 4) === ' EMF') return 'emf';
  if (starter(d, 0xd7, 0xcd, 0xc6, 0x9a) || ((d[0] === 1 || d[0] === 2) && d[1] === 0 && d[2] === 9 && d[3] === 0))
    return 'wmf';
  if (starter(d, 0x1f, 0x8b, 0x08)) return 'gzip';
  if (erZlib(d)) return 'zlib';
  if (starter(d, 0x50, 0x4b)) return 'zip';
  if (starter(d, 0xd0, 0xcf, 0x11, 0xe0)) return 'cfb';
  if (ascii(d, 0, 4) === '%PDF') return 'pdf';
  if (d.length >= 14 && ascii(d, 0, 2) === 'BM') return 'bmp';
  const start = new TextDecoder('latin1').decode(d.subarray(0, 64)).replace(/^\uFEFF|^ï»¿|\u0000/gu, '');
  if (/^\s*</u.test(start)) return 'xml';
  return null;
}

/** A part whose bytes cannot be read as text in the encoding they claim. */
export class Uleselig extends Error {}

/** UTF-16 without a byte-order mark, judged by where the zero bytes of the first 4096 stand. */
function utf16Gjettet(d: Uint8Array): 'utf-16le' | 'utf-16be' | null {
  const n = Math.min(d.length, 4096) & ~1;
  if (n < 2) return null;
  let oddeNull = 0;
  let jevneNull = 0;
  for (let i = 0; i < n; i += 2) {
    if (d[i] === 0) jevneNull++;
    if (d[i + 1] === 0) oddeNull++;
  }
  const par = n / 2;
  if (oddeNull > 0.6 * par && jevneNull < 0.1 * par) return 'utf-16le';
  if (jevneNull > 0.6 * par && oddeNull < 0.1 * par) return 'utf-16be';
  return null;
}

/** The decoder an XML declaration names; UTF-8 for none, or a name no decoder knows. */
function erklærtKoding(d: Uint8Array): string {
  // A UTF-16 declaration is known by its bytes ("<?" with zeros between), whichever name it gives.
  if (starter(d, 0x3c, 0, 0x3f, 0)) return 'utf-16le';
  if (starter(d, 0, 0x3c, 0, 0x3f)) return 'utf-16be';
  const start = String.fromCharCode(...d.subarray(0, 256));
  const navn = /^[^<]{0,8}<\?xml\b[^>]*?\sencoding\s*=\s*["']([^"']+)["']/u.exec(start)?.[1]?.trim().toLowerCase();
  // A declaration read byte by byte is no UTF-16, whatever it says (.NET writes "utf-16" into UTF-8).
  if (!navn || /^(?:utf-?8|utf-?16|ucs-?2|unicode)/u.test(navn)) return 'utf-8';
  try {
    return new TextDecoder(navn).encoding;
  } catch {
    return 'utf-8';
  }
}

/**
 * XML bytes as text: byte-order marks, UTF-16 without one and the encoding the declaration names
 * honoured; the declaration then says UTF-8, as the part is written back. `streng` refuses bytes
 * that are not what the encoding claims (`Uleselig`), where a lenient reading would put U+FFFD in
 * their place and write that into the copy.
 */
export function xmlTekst(d: Uint8Array, streng = false): string {
  let koding: string;
  let fra = 0;
  if (starter(d, 0xef, 0xbb, 0xbf)) [koding, fra] = ['utf-8', 3];
  else if (starter(d, 0xff, 0xfe)) [koding, fra] = ['utf-16le', 2];
  else if (starter(d, 0xfe, 0xff)) [koding, fra] = ['utf-16be', 2];
  else koding = utf16Gjettet(d) ?? erklærtKoding(d);
  let t: string;
  try {
    t = new TextDecoder(koding, { fatal: streng, ignoreBOM: true }).decode(d.subarray(fra));
  } catch {
    throw new Uleselig(`delen er ikke gyldig ${koding.toUpperCase()}`);
  }
  t = t.replace(/^\uFEFF/u, '');
  const vinkel = t.indexOf('<');
  if (vinkel > 0 && vinkel <= 8) t = t.slice(vinkel);
  return t.replace(/^(<\?xml[^>]*encoding\s*=\s*)(["'])[^"']*\2/u, '$1$2UTF-8$2');
}

/** A plain-text part as read: its text, and the encoding to write it back in. */
export interface Klartekst {
  tekst: string;
  koding: 'utf-8' | 'utf-8-bom' | 'utf-16le' | 'utf-16be' | 'iso-8859-1';
}

/** Control characters other than tab, line feed and carriage return. */
const STYRETEGN = /[^\P{Cc}\t\n\r]/u;

const latin1 = (d: Uint8Array): string => {
  let t = '';
  for (let i = 0; i < d.length; i += 8192) t += String.fromCharCode(...d.subarray(i, i + 8192));
  return t;
};

/**
 * A plain-text part (txt, csv, json and the like) as text: a byte-order mark decides; without
 * one, UTF-8 without control characters, else ISO-8859-1 when nearly all of it is printable;
 * null for bytes that are no text.
 */
export function klartekst(d: Uint8Array): Klartekst | null {
  const les = (koding: string, fra: number): string | null => {
    try {
      return new TextDecoder(koding, { fatal: true, ignoreBOM: true }).decode(d.subarray(fra));
    } catch {
      return null;
    }
  };
  const med = (koding: Klartekst['koding'], tekst: string | null): Klartekst | null =>
    tekst === null ? null : { tekst, koding };
  if (starter(d, 0xef, 0xbb, 0xbf)) return med('utf-8-bom', les('utf-8', 3));
  if (starter(d, 0xff, 0xfe)) return med('utf-16le', les('utf-16le', 2));
  if (starter(d, 0xfe, 0xff)) return med('utf-16be', les('utf-16be', 2));
  const u = les('utf-8', 0);
  if (u !== null && !STYRETEGN.test(u)) return { tekst: u, koding: 'utf-8' };
  const t = latin1(d);
  const trykkbare = t.replace(new RegExp(STYRETEGN.source, 'gu'), '').length;
  return trykkbare >= 0.9 * t.length ? { tekst: t, koding: 'iso-8859-1' } : null;
}

/** A text written back as its part was: the same encoding and byte-order mark. */
export function klartekstBytes(k: Klartekst, tekst: string): Uint8Array {
  if (k.koding === 'utf-8') return utf8.encode(tekst);
  if (k.koding === 'utf-8-bom') return samle([Uint8Array.of(0xef, 0xbb, 0xbf), utf8.encode(tekst)]);
  if (k.koding === 'iso-8859-1') {
    // A token outside Latin-1 cannot be written so: the text goes as UTF-8, with the mark that says so.
    if (/[^\u0000-\u00ff]/u.test(tekst)) return klartekstBytes({ ...k, koding: 'utf-8-bom' }, tekst);
    return Uint8Array.from(tekst, (c) => c.charCodeAt(0));
  }
  const b = new Uint8Array(2 + tekst.length * 2);
  const v = new DataView(b.buffer);
  const le = k.koding === 'utf-16le';
  v.setUint16(0, 0xfeff, le);
  for (let i = 0; i < tekst.length; i++) v.setUint16(2 + i * 2, tekst.charCodeAt(i), le);
  return b;
}
const utf8 = new TextEncoder();
const XML_ENDELSER = /\.(?:xml|rels|vml|svg)$/iu;
const MEDIA = /(?:^|\/)media\//iu;
const LYD_VIDEO = /\.(?:mp4|m4a|m4v|mp3|wav|wma|wmv|avi|mov|aac|ogg|oga|ogv|webm|3gp|mkv|flac)$/iu;
const OBJEKT = /\.(?:bin|ole|dat|xls|doc|ppt|msg|rtf|odt|ods|odp)$/iu;
const SKRIFT = /\.(?:odttf|fntdata|ttf|otf|woff2?|eot)$/iu;
const TEKSTFIL = /\.(?:txt|csv|json|md|log|ini)$/iu;
const MAKRO = /\/(?:vbaproject\.bin|vbadata\.xml|vbaprojectsignature\.bin)$/iu;
const IMPORTERT = /^word\/(?:.*\/)?(?:afchunk|altchunk|chunk)[^/]*\.(?:mht|mhtml|html?|xhtml|xml|rtf|docx)$/iu;

export type Pakketype = 'docx' | 'xlsx' | 'pptx' | 'ukjent';
export function pakketype(navn: readonly string[]): Pakketype {
  if (navn.some((n) => n.startsWith('word/'))) return 'docx';
  if (navn.some((n) => n.startsWith('xl/'))) return 'xlsx';
  if (navn.some((n) => n.startsWith('ppt/'))) return 'pptx';
  return 'ukjent';
}

/** The parts of an open package, read within the package's limits, and written back as DEFLATE. */
export class Kontordeler {
  readonly deler = new Map<string, Uint8Array>();
  /** `budsjett` counts the unpacked bytes of a package and every package inside it together. */
  static async les(bytes: Uint8Array, budsjett: { brukt: number } = { brukt: 0 }): Promise<Kontordeler> {
    const pakke = await Pakke.åpne(bytes);
    const k = new Kontordeler();
    for (const n of [...pakke.navn].sort()) {
      const d = await pakke.bytes(n);
      budsjett.brukt += d.length;
      if (budsjett.brukt > PAKKEGRENSE)
        throw new Pakkefeil(`pakken med innbakte filer pakker seg ut til mer enn ${PAKKEGRENSE / 1048576} MiB`);
      k.deler.set(n, d);
    }
    return k;
  }
  /** Another set of the same parts, to be changed without touching these (the bytes are shared, never changed in place). */
  kopi(): Kontordeler {
    const k = new Kontordeler();
    for (const [n, d] of this.deler) k.deler.set(n, d);
    return k;
  }
  /** The parts in name order, as reading the packed package back gives them. */
  sortert(): Kontordeler {
    const k = new Kontordeler();
    for (const n of [...this.deler.keys()].sort()) k.deler.set(n, this.deler.get(n)!);
    return k;
  }
  tekst(n: string): string | undefined {
    const d = this.deler.get(n);
    return d && xmlTekst(d);
  }
  settTekst(n: string, t: string): void {
    this.deler.set(n, utf8.encode(t));
  }
  /** Finds a part by name without regard to case. */
  finn(n: string): string | undefined {
    const l = n.toLowerCase();
    return [...this.deler.keys()].find((k) => k.toLowerCase() === l);
  }
  /** Takes a part out with its content-type entry and every relationship that points to it. */
  fjern(n: string): string[] {
    this.deler.delete(n);
    const ider: string[] = [];
    const typer = this.tekst('[Content_Types].xml');
    if (typer !== undefined) {
      const ny = typer.replace(new RegExp(`<Override\\b[^>]*PartName\\s*=\\s*["']/${esc(n)}["'][^>]*/>`, 'giu'), '');
      if (ny !== typer) this.settTekst('[Content_Types].xml', ny);
    }
    for (const r of [...this.deler.keys()].filter((k) => k.endsWith('.rels'))) {
      const xml = this.tekst(r)!;
      const ny = xml.replace(/<Relationship\b[^>]*\/>/gu, (rel) => {
        if (/TargetMode\s*=\s*["']External/iu.test(rel)) return rel;
        const mål = /Target\s*=\s*["']([^"']*)["']/u.exec(rel)?.[1];
        if (mål === undefined || målFor(r, dekod(mål)).toLowerCase() !== n.toLowerCase()) return rel;
        const id = /\bId\s*=\s*["']([^"']*)["']/u.exec(rel)?.[1];
        if (id) ider.push(`${r}\u0000${id}`);
        return '';
      });
      if (ny !== xml) this.settTekst(r, ny);
    }
    return ider;
  }
  async bytes(): Promise<Uint8Array> {
    const zip = new JSZip();
    // No folder entries: an Office package has none of its own, and they only carry dates.
    for (const [n, d] of this.deler) zip.file(n, d, { compression: 'DEFLATE', createFolders: false });
    return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', comment: '' });
  }
}

const esc = (s: string): string => s.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&');

/**
 * Sheet names that hold a value get the replacement as a valid sheet name, and every formula,
 * chart series and defined name that refers to the sheet follows, so no reference breaks.
 */
function byttArknavn(p: Kontordeler, finn: Kontorfinner, mønstre?: Mønsterliste, kutt?: string[]): number {
  const bok = p.tekst('xl/workbook.xml');
  if (bok === undefined) return 0;
  const brukt = new Set([...bok.matchAll(/<sheet\b[^>]*\bname="([^"]*)"/gu)].map((m) => dekod(m[1]).toLowerCase()));
  const nye = new Map<string, string>();
  const nyBok = bok.replace(/(<sheet\b[^>]*\bname=")([^"]*)(")/gu, (hel, a: string, rå: string, b: string) => {
    const gammel = dekod(rå);
    // A sheet named "Diagnose" or "Barnevern" is a heading, not a health detail of someone.
    const utenOverskrift: Kontorfinner = (t, v) => finn(t, v).filter((s) => !erSærligOrd(t.slice(s.start, s.end)));
    const funnet = bytt(gammel, utenOverskrift);
    const byttet = mønstre?.length ? byttMedMønstre(funnet, mønstre, false, true) : funnet;
    if (byttet === gammel) return hel;
    let ny = gyldigArknavn(byttet, kutt);
    for (let n = 2; brukt.has(ny.toLowerCase()); n++) ny = `${gyldigArknavn(byttet).slice(0, 28)} ${n}`;
    brukt.add(ny.toLowerCase());
    nye.set(gammel, ny);
    return `${a}${escAttr(ny)}${b}`;
  });
  if (!nye.size) return 0;
  p.settTekst('xl/workbook.xml', nyBok);
  følgArknavn(p, nye);
  return nye.size;
}

/**
 * Every reference to a renamed sheet, in every part of the workbook, follows its new name:
 * formulas (quoted, and unquoted where the old name was a plain identifier), pivot sources and
 * an external link's sheet list. The sheet elements themselves the caller renamed.
 */
export function følgArknavn(p: Kontordeler, nye: ReadonlyMap<string, string>): void {
  const sitert = (navn: string) => `'${escTekst(navn).replace(/'/gu, "''")}'!`;
  for (const n of [...p.deler.keys()].filter((x) => x.startsWith('xl/') && /\.xml$/iu.test(x))) {
    let xml = p.tekst(n)!;
    const før = xml;
    for (const [gammel, ny] of nye) {
      const g = escTekst(gammel);
      xml = xml
        .split(sitert(gammel))
        .join(sitert(ny))
        .split(sitert(gammel).replace(/''/gu, '&apos;&apos;'))
        .join(sitert(ny));
      if (/^[\p{L}_][\p{L}\p{N}_.]*$/u.test(gammel))
        xml = xml.replace(new RegExp(`(?<![\\p{L}\\p{N}_.'])${esc(g)}!`, 'gu'), sitert(ny));
      // A pivot source (sheet="…") and an external link's sheet list (sheetName val="…") name the sheet too.
      xml = xml
        .replace(
          new RegExp(`(\\ssheet\\s*=\\s*")${esc(escAttr(gammel))}"`, 'gu'),
          (_h, a: string) => `${a}${escAttr(ny)}"`,
        )
        .replace(
          new RegExp(`(<(?:[\\w.-]+:)?sheetName\\b[^>]*?\\sval\\s*=\\s*")${esc(escAttr(gammel))}"`, 'gu'),
          (_h, a: string) => `${a}${escAttr(ny)}"`,
        );
    }
    if (xml !== før) p.settTekst(n, xml);
  }
}

/** Person fields of the document properties: who wrote, changed, manages or owns it. */
const PERSONFELT = /<((?:[\w.-]+:)?)(creator|lastModifiedBy|Manager|Company)(\s[^>]*)?(?<!\/)>([\s\S]*?)<\/\1\2>/gu;
/** Text fields of the document properties, searched as text. */
const TEKSTFELT = /<((?:[\w.-]+:)?)(title|subject|description|keywords|category)(\s[^>]*)?(?<!\/)>([\s\S]*?)<\/\1\2>/gu;
const ETIKETT: Record<string, string> = {
  creator: 'dc:creator',
  lastModifiedBy: 'cp:lastModifiedBy',
  Manager: 'Manager',
  Company: 'Company',
};

/**
 * A properties part cleaned: a person field holds a person whatever the finder makes of it, so
 * it becomes what `personfelt` gives for its value, or empty without it; the text fields get the
 * finder's replacements.
 */
export function rensMetadata(
  xml: string,
  finn: Kontorfinner,
  personfelt?: (etikett: string, verdi: string) => string,
): string {
  return xml
    .replace(PERSONFELT, (hel, pre: string, navn: string, attr: string | undefined, innhold: string) => {
      if (innhold === '') return hel;
      const verdi = dekod(innhold);
      const ny = personfelt && verdi.trim() ? personfelt(ETIKETT[navn], verdi) : '';
      return `<${pre}${navn}${attr ?? ''}>${escTekst(ny)}</${pre}${navn}>`;
    })
    .replace(TEKSTFELT, (hel, pre: string, navn: string, attr: string | undefined, innhold: string) => {
      // A field with markup inside is no plain text; the general scrub reads it.
      if (innhold === '' || innhold.includes('<')) return hel;
      const verdi = dekod(innhold);
      const ny = bytt(verdi, finn);
      return ny === verdi ? hel : `<${pre}${navn}${attr ?? ''}>${escTekst(ny)}</${pre}${navn}>`;
    });
}

/**
 * Cleans a whole Office package: the text of every XML part and everything else that can carry
 * personal data. Notes ("{part}: {text}") are appended to `notater`.
 */
export async function rensKontor(
  bytes: Uint8Array,
  finn: Kontorfinner,
  notater: string[],
  valg: Kontorvalg = {},
): Promise<Uint8Array> {
  const budsjett = valg.budsjett ?? { brukt: 0 };
  const p = await Kontordeler.les(bytes, budsjett);
  return (await rensKontordeler(p, finn, notater, { ...valg, budsjett })).bytes();
}

/**
 * The same scrub over the parts of a package already unpacked (they are changed in place and
 * handed back), for a writer that goes on with the parts instead of packing and unpacking them.
 * `valg.budsjett` holds what unpacking these parts counted already.
 */
export async function rensKontordeler(
  p: Kontordeler,
  finn: Kontorfinner,
  notater: string[],
  valg: Kontorvalg = {},
): Promise<Kontordeler> {
  const dybde = valg.dybde ?? 0;
  const budsjett = valg.budsjett ?? { brukt: 0 };
  const type = pakketype([...p.deler.keys()]);
  const merk = (del: string, t: string) => notater.push(`${del}: ${t}`);
  const tall = { vektor: 0, metadata: 0, ukjenteBilder: 0, tømte: 0 };

  // Part names that hold a value move to a neutral name; their relationships follow.
  let omdøpt = 0;
  for (const n of [...p.deler.keys()]) {
    if (
      n === '[Content_Types].xml' ||
      n.startsWith('_rels/') ||
      n.startsWith('docProps/') ||
      /\.(?:xml|rels)$/iu.test(n)
    )
      continue;
    const mappe = n.slice(0, n.lastIndexOf('/') + 1);
    const base = n.slice(mappe.length);
    if (
      bytt(base, finn) === base &&
      bytt(base.replace(/[._-]+/gu, ' '), finn) === base.replace(/[._-]+/gu, ' ') &&
      (!valg.mønstre?.length || byttMedMønstre(base, valg.mønstre, true) === base)
    )
      continue;
    const punkt = base.lastIndexOf('.');
    const ny = `${mappe}renset${++omdøpt}${punkt > 0 ? base.slice(punkt) : ''}`;
    p.deler.set(ny, p.deler.get(n)!);
    p.deler.delete(n);
    for (const r of [...p.deler.keys()].filter((k) => k.endsWith('.rels') || k === '[Content_Types].xml')) {
      const xml = p.tekst(r)!;
      const nyXml = xml.replace(
        /((?:Target|PartName)\s*=\s*["'])([^"']*)(["'])/gu,
        (hel, a: string, mål: string, b: string) => {
          const ekte = dekod(mål);
          const treff =
            r === '[Content_Types].xml' ? ekte === `/${n}` : !/External/u.test(hel) && målFor(r, ekte) === n;
          return treff ? `${a}${escTekst(ekte.slice(0, ekte.length - base.length) + ny.slice(mappe.length))}${b}` : hel;
        },
      );
      if (nyXml !== xml) p.settTekst(r, nyXml);
    }
    merk(ny, KONTORTEKST.omdøpt);
  }

  const typer = p.tekst('[Content_Types].xml') ?? '';
  const innholdstype = (n: string): string => {
    const o = new RegExp(`<Override\\b[^>]*PartName\\s*=\\s*["']/${esc(n)}["'][^>]*>`, 'iu').exec(typer)?.[0];
    const t = o && /ContentType\s*=\s*["']([^"']*)["']/u.exec(o)?.[1];
    if (t) return t;
    const ext = n.slice(n.lastIndexOf('.') + 1).toLowerCase();
    const d = new RegExp(`<Default\\b[^>]*Extension\\s*=\\s*["']${esc(ext)}["'][^>]*>`, 'iu').exec(typer)?.[0];
    return (d && /ContentType\s*=\s*["']([^"']*)["']/u.exec(d)?.[1]) ?? '';
  };

  let formater: string[] = [];
  let arkkart = new Map<string, number>();
  let delteStrenger: string[] = [];
  let dato1904 = false;
  const delebruk: Delebruk = { brukt: new Map(), innebygd: new Map() };
  if (type === 'xlsx') {
    for (const n of [...p.deler.keys()]) {
      if (!n.startsWith('xl/') || !/\.xml$/iu.test(n)) continue;
      const t = p.tekst(n)!;
      const ny = normaliserNavnerom(t);
      if (ny !== t) p.settTekst(n, ny);
    }
    valg.vedDel?.('xl/workbook.xml');
    const omdøpte = byttArknavn(p, finn, valg.mønstre, dybde === 0 ? valg.arkkoder : undefined);
    if (omdøpte) merk('xl/workbook.xml', KONTORTEKST.arknavn(omdøpte));
    formater = tallformater(p.tekst('xl/styles.xml') ?? '');
    dato1904 = /<workbookPr\b[^>]*date1904\s*=\s*["'](?:1|true)["']/u.test(p.tekst('xl/workbook.xml') ?? '');
    rensPivotbuffere(p, finn, dato1904);
    arkkart = arkrekkefølge(p);
    delteStrenger = delteTekster(p.tekst('xl/sharedStrings.xml') ?? '');
  }

  // Imported content is also what a relationship of the aFChunk type points to, whatever its name.
  const importerte = new Set<string>();
  for (const r of [...p.deler.keys()].filter((k) => k.endsWith('.rels'))) {
    for (const m of (p.tekst(r) ?? '').matchAll(/<(?:[\w.-]+:)?Relationship\b[^>]*>/gu)) {
      const type = /\sType\s*=\s*["']([^"']*)["']/u.exec(m[0])?.[1] ?? '';
      const mål = /\sTarget\s*=\s*["']([^"']*)["']/u.exec(m[0])?.[1];
      if (mål === undefined || !/\/aFChunk$/iu.test(type) || /TargetMode\s*=\s*["']External/iu.test(m[0])) continue;
      importerte.add(målFor(r, dekod(mål)).toLowerCase());
    }
  }

  const fjernede: string[] = [];
  const fjern = (n: string): void => {
    fjernede.push(...p.fjern(n));
  };

  // In name order: a part renamed above is visited where its new name sorts, as in the package.
  for (const n of [...p.deler.keys()].sort()) {
    const d = p.deler.get(n);
    if (d === undefined) continue;
    valg.vedDel?.(n);
    const l = n.toLowerCase();
    const art = delart(d);
    const ct = innholdstype(n);
    if (l.startsWith('docprops/thumbnail.')) {
      fjern(n);
      notater.push(KONTORTEKST.miniatyr);
      continue;
    }
    if (l.startsWith('_xmlsignatures/')) {
      // A signature over the source no longer holds for the copy, and its certificate names
      // the signer; emptied, it would leave a package Office and LibreOffice refuse.
      p.fjern(n);
      if (!l.includes('/_rels/')) merk(n, KONTORTEKST.signatur);
      continue;
    }
    if (MAKRO.test(`/${l}`)) {
      fjern(n);
      merk(n, KONTORTEKST.makroer);
      continue;
    }
    if (/(?:^|\/)printersettings\/[^/]+\.bin$/u.test(l)) {
      if (holderVerdi(d, finn)) {
        fjern(n);
        merk(n, KONTORTEKST.skriver);
      }
      continue;
    }
    if (
      (IMPORTERT.test(n) ||
        importerte.has(l) ||
        /^(?:text\/html|application\/xhtml\+xml|message\/rfc822|application\/rtf|text\/rtf)$/u.test(ct)) &&
      art !== 'zip'
    ) {
      p.deler.set(n, utf8.encode(importertPlassholder(l, ct)));
      merk(n, KONTORTEKST.importert);
      continue;
    }
    const erXml = XML_ENDELSER.test(n) || (/xml$/u.test(ct) && ct !== 'application/xhtml+xml') || art === 'xml';
    if (erXml && art !== 'zip') {
      let xml: string;
      try {
        xml = xmlTekst(d, true);
      } catch {
        // Read leniently, what could not be read would stand in the copy as U+FFFD, and a value
        // in it would never have been searched.
        p.deler.set(n, new Uint8Array(0));
        merk(n, KONTORTEKST.uleseligXml);
        continue;
      }
      const før = xml;
      if (n === 'word/settings.xml') {
        const uten = xml.replace(/<w:(mailMerge|odso)\b[^>]*\/>|<w:(mailMerge|odso)\b[\s\S]*?<\/w:\2>/gu, '');
        if (uten !== xml) merk(n, KONTORTEKST.flettefelt);
        xml = uten;
      }
      if (l.startsWith('docprops/')) {
        xml = rensMetadata(xml, finn, valg.personfelt);
        if (n === 'docProps/app.xml') {
          const kort = xml.replace(
            /(<Template>)([^<]*)(<\/Template>)/u,
            (_h, a: string, sti: string, b: string) => a + sti.split(/[/\\]/u).pop() + b,
          );
          if (kort !== xml) merk(n, KONTORTEKST.mal);
          xml = kort;
        }
      }
      const ark =
        type === 'xlsx' && /^xl\/(?:worksheets|externalLinks|macrosheets|dialogsheets)\/[^/]+\.xml$/iu.test(n);
      // Without the styles, a number is searched as General shows it: a date or a leading zero is unknown.
      if (ark && /^xl\/worksheets\//iu.test(n) && !p.deler.has('xl/styles.xml') && /<c\b[^>]*\ss\s*=/u.test(xml))
        merk(n, KONTORTEKST.utenStiler);
      const delte = n === 'xl/sharedStrings.xml';
      // A phonetic reading spells the string again in another script, where no finder sees a name.
      if (delte)
        xml = xml.replace(
          /<rPh\b[^>]*?(?:\/>|>[\s\S]*?<\/rPh>)|<phoneticPr\b[^>]*?(?:\/>|>[\s\S]*?<\/phoneticPr>)/gu,
          '',
        );
      const pivot = type === 'xlsx' && /^xl\/pivotcache\//u.test(l) ? beskyttPivottall(n, xml) : null;
      if (pivot) xml = pivot.xml;
      const r = renskXml(xml, finn, {
        ...(ark ? { celler: { formater, dato1904, ark: arkkart.get(l), delte: delteStrenger, bruk: delebruk } } : {}),
        ...(type === 'xlsx' && !ark && !delte ? { celle: '?' } : {}),
        strukturert: /^(?:word|xl|ppt|docprops)\//u.test(l),
        regneark: type === 'xlsx' && l.startsWith('xl/'),
        diagram: /(?:^|\/)charts\/[^/]+\.xml$/u.test(l),
        eksterne: type === 'xlsx' && /^xl\/externallinks\/[^/]+\.xml$/u.test(l),
        ...(valg.mønstre ? { mønstre: valg.mønstre } : {}),
        merknad: (t) => merk(n, t),
      });
      xml = pivot ? pivot.tilbake(r.xml) : r.xml;
      if (pivot) xml = etterPivot(n, xml);
      if (ark) xml = reparerCeller(xml, /^xl\/externallinks\//u.test(l) ? 'cell' : 'c');
      if (r.løse > 0 && /^(?:word|ppt)\//u.test(n)) merk(n, KONTORTEKST.løse(r.løse));
      if (xml !== før || !likeBytes(utf8.encode(xml), d)) p.settTekst(n, xml);
      continue;
    }
    if (art === 'zip' && starter(d, 0x50, 0x4b, 3, 4)) {
      if (dybde + 1 >= MAKS_NØSTING) {
        p.deler.set(n, new Uint8Array(0));
        merk(n, KONTORTEKST.forDypt);
        tall.tømte++;
        continue;
      }
      try {
        const indre: string[] = [];
        p.deler.set(
          n,
          await rensKontor(d, finn, indre, { ...valg, dybde: dybde + 1, budsjett, vedDel: () => undefined }),
        );
        notater.push(...indre.map((x) => `${n} › ${x}`));
        merk(n, KONTORTEKST.innbakt);
      } catch {
        p.deler.set(n, new Uint8Array(0));
        merk(n, KONTORTEKST.uleselig('zip'));
        tall.tømte++;
      }
      continue;
    }
    if (/\.(?:emf|emz|wmf|wmz)$/iu.test(l) || art === 'emf' || art === 'wmf') {
      // A blank of the picture's own family, so the part keeps the type its relationships name.
      const wmf = /\.wm[fz]$/iu.test(l) || art === 'wmf';
      const tom = wmf ? tomWmf() : tomEmf();
      p.deler.set(n, /\.(?:emz|wmz)$/iu.test(l) ? gzip(tom) : tom);
      tall.vektor++;
      continue;
    }
    if (art === 'gzip' || art === 'zlib') {
      const ut = await pakketDel(d, art, finn, tall, async (indre) => {
        if (dybde + 1 >= MAKS_NØSTING) return null;
        const notaterInne: string[] = [];
        const ren = await rensKontor(indre, finn, notaterInne, {
          ...valg,
          dybde: dybde + 1,
          budsjett,
          vedDel: () => undefined,
        });
        notater.push(...notaterInne.map((x) => `${n} › ${x}`));
        return ren;
      });
      if (ut === null) {
        if (/\/media\//iu.test(l)) {
          p.deler.set(n, tomPng());
          merk(n, KONTORTEKST.pakketBilde(art));
          tall.ukjenteBilder++;
        } else {
          p.deler.set(n, new Uint8Array(0));
          merk(n, KONTORTEKST.uleselig(art));
          tall.tømte++;
        }
      } else if (!likeBytes(ut, d)) {
        p.deler.set(n, ut);
        merk(n, KONTORTEKST.pakket(art));
      }
      continue;
    }
    if (art === 'tiff') {
      const ren = skrivTiff(d);
      if (ren === null) {
        p.deler.set(n, tomPng());
        merk(n, KONTORTEKST.tiff);
        tall.ukjenteBilder++;
      } else if (!likeBytes(ren, d)) {
        p.deler.set(n, ren);
        tall.metadata++;
      }
      continue;
    }
    if (art === 'png' || art === 'jpeg' || art === 'gif' || art === 'webp' || art === 'bmp') {
      const ren = rensBilde(art, d);
      if (ren === null) {
        p.deler.set(n, tomPng());
        tall.ukjenteBilder++;
      } else if (!likeBytes(ren, d)) {
        p.deler.set(n, ren);
        tall.metadata++;
      }
      continue;
    }
    if (LYD_VIDEO.test(l)) {
      if (holderVerdi(d, finn)) {
        p.deler.set(n, new Uint8Array(0));
        merk(n, KONTORTEKST.lydVideo);
      }
      continue;
    }
    if (OBJEKT.test(l) || l.includes('/embeddings/') || art === 'cfb') {
      p.deler.set(n, tomCfb());
      merk(n, KONTORTEKST.objekt);
      tall.tømte++;
      continue;
    }
    if (SKRIFT.test(l)) continue;
    const zipFra = dybde + 1 < MAKS_NØSTING ? zipEtterBytes(d) : -1;
    if (zipFra > 0) {
      try {
        const indre: string[] = [];
        p.deler.set(
          n,
          await rensKontor(d.subarray(zipFra), finn, indre, {
            ...valg,
            dybde: dybde + 1,
            budsjett,
            vedDel: () => undefined,
          }),
        );
        notater.push(...indre.map((x) => `${n} › ${x}`));
        merk(n, KONTORTEKST.zipEtter);
        continue;
      } catch {
        /* not a package after all: judged as any other part below */
      }
    }
    if (MEDIA.test(l)) {
      // GIF, WebP, BMP, TIFF and the rest: Nivra does not rewrite them, so they become blank.
      p.deler.set(n, tomPng());
      merk(n, KONTORTEKST.bildeformat(l.includes('.') ? l.slice(l.lastIndexOf('.') + 1) : 'uten endelse'));
      tall.ukjenteBilder++;
      continue;
    }
    const tekst = TEKSTFIL.test(l) && art === null ? klartekst(d) : null;
    if (tekst) {
      const ny = bytt(tekst.tekst, finn);
      if (ny !== tekst.tekst) p.deler.set(n, klartekstBytes(tekst, ny));
      continue;
    }
    // A text file that is no text is judged by its strings, as any unknown part.
    const artnavn = art === 'pdf' ? 'PDF' : l.includes('.') ? l.slice(l.lastIndexOf('.') + 1) : 'uten endelse';
    if (holderVerdi(d, finn)) {
      p.deler.set(n, new Uint8Array(0));
      merk(n, KONTORTEKST.ukjentTømt(artnavn));
      tall.tømte++;
    } else merk(n, KONTORTEKST.ukjentUrørt(artnavn));
  }

  valg.vedDel?.('');
  if (type === 'xlsx') {
    byttInnebygdeDelte(p, delebruk);
    rensPåTversAvCeller(p, finn, notater);
  }

  // References to removed macro relationships go from the parts that held them.
  for (const f of fjernede) {
    const [rels, id] = f.split('\u0000');
    const eier = rels.replace(/_rels\/([^/]*)\.rels$/u, '$1');
    const xml = p.tekst(eier);
    if (xml === undefined) continue;
    const ny = xml.replace(new RegExp(`\\s(?:r:)?(?:id|embed|link|pict)\\s*=\\s*["']${esc(id)}["']`, 'gu'), '');
    if (ny !== xml) p.settTekst(eier, ny);
  }
  if (tall.vektor) notater.push(KONTORTEKST.vektor(tall.vektor));
  if (tall.metadata) notater.push(KONTORTEKST.metadata(tall.metadata));
  if (tall.ukjenteBilder) notater.push(KONTORTEKST.ukjenteBilder(tall.ukjenteBilder));
  if (tall.tømte) notater.push(KONTORTEKST.tømte(tall.tømte));
  return p;
}

const IMPORTERT_TEKST = '[Nivra: importert innhold er tatt ut av kopien.]';

/**
 * What imported content becomes: a stand-in of the form its part was read in (a web archive,
 * RTF, a Word body, HTML), so the document still opens and shows where the content was.
 */
function importertPlassholder(l: string, ct: string): string {
  const html = `<html><body><p>${IMPORTERT_TEKST}</p></body></html>`;
  if (/\.mht$/u.test(l) || /\.mhtml/u.test(l) || ct === 'message/rfc822')
    return `MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n${html}`;
  if (/\.rtf$/u.test(l) || /^(?:application|text)\/rtf$/u.test(ct))
    return `{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}}\\f0 ${IMPORTERT_TEKST}\\par}`;
  if (XML_ENDELSER.test(l) || (/xml$/u.test(ct) && ct !== 'application/xhtml+xml'))
    return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>${IMPORTERT_TEKST}</w:t></w:r></w:p></w:body></w:document>`;
  return html;
}

/** Where a ZIP starts after some leading bytes (1 to 65536 of them), or -1. */
function zipEtterBytes(d: Uint8Array): number {
  const grense = Math.min(d.length - 4, 65536);
  for (let i = 1; i <= grense; i++)
    if (d[i] === 0x50 && d[i + 1] === 0x4b && d[i + 2] === 3 && d[i + 3] === 4) return i;
  return -1;
}

function erZlib(d: Uint8Array): boolean {
  return d.length > 2 && d[0] === 0x78 && [0x01, 0x5e, 0x9c, 0xda].includes(d[1]) && ((d[0] << 8) | d[1]) % 31 === 0;
}

/**
 * A gzip or zlib part unpacked, its content scrubbed as a part of its own kind and packed again
 * the same way; null when it cannot be read or holds a kind that cannot be cleaned here. A
 * package inside is cleaned as a nested one by `innbakt`, which answers null when it lies too deep.
 */
async function pakketDel(
  d: Uint8Array,
  art: 'gzip' | 'zlib',
  finn: Kontorfinner,
  tall: { vektor: number; metadata: number },
  innbakt: (pakke: Uint8Array) => Promise<Uint8Array | null>,
): Promise<Uint8Array | null> {
  let inn: Uint8Array;
  try {
    inn = art === 'gzip' ? ungzip(d) : inflate(d);
  } catch {
    return null;
  }
  const indre = delart(inn);
  let ut: Uint8Array | null;
  if (indre === 'xml') {
    let xml: string;
    try {
      xml = xmlTekst(inn, true);
    } catch {
      return null;
    }
    const ny = renskXml(xml, finn, { strukturert: false, celle: '?' }).xml;
    ut = ny === xml ? inn : utf8.encode(ny);
  } else if (indre === 'emf' || indre === 'wmf') {
    tall.vektor++;
    ut = indre === 'wmf' ? tomWmf() : tomEmf();
  } else if (indre === 'cfb') ut = tomCfb();
  else if (indre === 'zip') {
    if (!starter(inn, 0x50, 0x4b, 3, 4)) return null;
    try {
      ut = await innbakt(inn);
    } catch {
      return null;
    }
  } else if (indre === 'tiff') ut = skrivTiff(inn);
  else if (indre !== null) ut = rensBilde(indre, inn);
  else {
    const t = klartekst(inn);
    if (t === null) return null;
    const ny = bytt(t.tekst, finn, { celle: '?' });
    ut = ny === t.tekst ? inn : klartekstBytes(t, ny);
  }
  if (ut === null) return null;
  if (ut === inn) return d;
  if (indre !== null && !['xml', 'emf', 'wmf', 'cfb', 'zip'].includes(indre)) tall.metadata++;
  return art === 'gzip' ? gzip(ut) : deflate(ut);
}

/** Sheet part path (lower case) to the sheet's index in workbook order. */
function arkrekkefølge(p: Kontordeler): Map<string, number> {
  const bok = p.tekst('xl/workbook.xml') ?? '';
  const rels = p.tekst('xl/_rels/workbook.xml.rels') ?? '';
  const mål = new Map<string, string>();
  for (const m of rels.matchAll(/<Relationship\b[^>]*>/gu)) {
    const id = /\sId\s*=\s*["']([^"']*)["']/u.exec(m[0])?.[1];
    const t = /\sTarget\s*=\s*["']([^"']*)["']/u.exec(m[0])?.[1];
    if (id && t) mål.set(id, målFor('xl/_rels/workbook.xml.rels', dekod(t)).toLowerCase());
  }
  const ut = new Map<string, number>();
  [...bok.matchAll(/<(?:[\w.-]+:)?sheet\b[^>]*>/gu)].forEach((m, i) => {
    const id = /\s[\w.-]+:id\s*=\s*["']([^"']*)["']/u.exec(m[0])?.[1];
    const sti = id && mål.get(id);
    if (sti) ut.set(sti, i);
  });
  return ut;
}

/** The texts of the shared strings, phonetic runs left out, by index. */
function delteTekster(xml: string): string[] {
  return [...xml.matchAll(/<si\b[^>]*?(?:\/>|>([\s\S]*?)<\/si>)/gu)].map((m) =>
    dekod(
      (m[1] ?? '')
        .replace(/<rPh\b[\s\S]*?<\/rPh>/gu, '')
        .replace(/<t(?:\s[^>]*)?>([\s\S]*?)<\/t>|<[^>]*>/gu, (_x, t: string | undefined) => t ?? ''),
    ),
  );
}
