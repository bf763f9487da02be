// What an XML part carries beside its text: the literals of number format codes (a format can
// show a name or an identity number around the number), header and footer strings with their
// codes, data URIs holding a whole document or picture, field data and other Base64 payloads.
// Each is opened, scrubbed where it can be and emptied where it cannot be read.
import { byttITekstdeler } from '../detect';
import { dekod, escAttr, escTekst, type Kontorfinner } from './xmlfelles';
import { TOM_PNG_B64 } from './bilderens';

/** A piece of a number format code: literal text, or code (shown as a space when joined). */
interface Formatbit {
  kode: boolean;
  rå: string;
  tekst: string;
  slag?: 'anført' | 'tegn' | 'valuta';
  språk?: string;
}

function formatbiter(kode: string): Formatbit[] {
  const ut: Formatbit[] = [];
  const re = /"([^"]*)"?|((?:\\.)+)|\[\$([^\]-]+)(?:-([0-9A-Fa-f]+))?\]|[_*][\s\S]|[\s\S]/gu;
  for (const m of kode.matchAll(re)) {
    if (m[1] !== undefined) ut.push({ kode: false, rå: m[0], tekst: m[1], slag: 'anført' });
    else if (m[2] !== undefined)
      ut.push({ kode: false, rå: m[0], tekst: m[2].replace(/\\([\s\S])/gu, '$1'), slag: 'tegn' });
    else if (m[3] !== undefined)
      ut.push({ kode: false, rå: m[0], tekst: m[3], slag: 'valuta', ...(m[4] ? { språk: m[4] } : {}) });
    else ut.push({ kode: true, rå: m[0], tekst: ' ' });
  }
  return ut;
}

/** A number format code whose literal texts are searched as they are shown, and rewritten where they changed. */
export function erstattIFormatkode(kode: string, finn: Kontorfinner): string {
  const biter = formatbiter(kode);
  if (!biter.some((b) => !b.kode)) return kode;
  const deler = biter.map((b) => b.tekst);
  const spenn = finn(deler.join(''), { celle: '?' });
  if (!spenn.length) return kode;
  const nye = byttITekstdeler(deler, spenn);
  return biter
    .map((b, i) => {
      if (b.kode || nye[i] === b.tekst) return b.rå;
      const suffiks = b.slag === 'valuta' && b.språk ? `[$-${b.språk}]` : '';
      return nye[i] ? `"${nye[i].replace(/"/gu, "'")}"${suffiks}` : suffiks;
    })
    .join('');
}

/** The formatCode of every numFmt element with its literals scrubbed. */
export function rensFormatkoder(xml: string, finn: Kontorfinner): string {
  if (!/formatCode/u.test(xml)) return xml;
  return xml.replace(
    /(<(?:[\w.-]+:)?numFmt\b[^>]*?\sformatCode\s*=\s*)(["'])([\s\S]*?)\2/gu,
    (hel, før: string, _q: string, rå: string) => {
      const kode = dekod(rå);
      const ny = erstattIFormatkode(kode, finn);
      return ny === kode ? hel : `${før}"${escAttr(ny)}"`;
    },
  );
}

const TOPPKODE = /&[LCRABDEFGHINOPSTUXYZ]|&K[0-9A-Fa-f]{6}|&"[^"]*"|&\d+/gu;

/**
 * A sheet's header or footer string: the literal pieces between its codes are searched one by
 * one; a piece that follows a one-letter code is searched with that letter too, so a name that
 * begins with the letter ("&Ola" read as the code "&O" and "la") is still found. Codes stay.
 */
export function rensTopptekst(tekst: string, finn: Kontorfinner): string {
  const vern = tekst.replace(/&&/gu, '\u0000');
  const biter: { kode: boolean; t: string }[] = [];
  let p = 0;
  for (const m of vern.matchAll(TOPPKODE)) {
    if (m.index > p) biter.push({ kode: false, t: vern.slice(p, m.index) });
    biter.push({ kode: true, t: m[0] });
    p = m.index + m[0].length;
  }
  if (p < vern.length) biter.push({ kode: false, t: vern.slice(p) });
  let endret = false;
  for (let i = 0; i < biter.length; i++) {
    const b = biter[i];
    if (b.kode || !b.t.trim()) continue;
    const ekte = b.t.replace(/\u0000/gu, '&');
    const spenn = [...finn(ekte, { celle: '?' })];
    const forrige = biter[i - 1];
    if (forrige?.kode && /^&[A-Z]$/u.test(forrige.t)) {
      // The letter of the code may be the first letter of a name.
      for (const s of finn(forrige.t[1] + ekte, { celle: '?' })) {
        if (s.start !== 0 || s.end <= 1) continue;
        const ny = { start: 0, end: s.end - 1, token: s.token };
        if (!spenn.some((x) => x.start < ny.end && ny.start < x.end)) spenn.push(ny);
      }
    }
    if (!spenn.length) continue;
    spenn.sort((a, c) => a.start - c.start);
    b.t = byttITekstdeler([ekte], spenn)[0].replace(/&/gu, '&&');
    endret = true;
  }
  return endret ? biter.map((b) => b.t.replace(/\u0000/gu, '&&')).join('') : tekst;
}

/** Header and footer strings of a sheet part, each scrubbed by its pieces. */
export function rensTopptekster(xml: string, finn: Kontorfinner): string {
  return xml.replace(
    /(<((?:[\w.-]+:)?)(?:oddHeader|evenHeader|firstHeader|oddFooter|evenFooter|firstFooter)\b[^>/]*>)([^<]*)(<\/\2(?:oddHeader|evenHeader|firstHeader|oddFooter|evenFooter|firstFooter)>)/gu,
    (hel, å: string, _p: string, innhold: string, slutt: string) => {
      const ekte = dekod(innhold);
      const ny = rensTopptekst(ekte, finn);
      return ny === ekte ? hel : `${å}${escTekst(ny)}${slutt}`;
    },
  );
}

/** Base64 decoded (blanks allowed), or null when it is not Base64. */
export function fraB64(s: string): Uint8Array | null {
  const ren = s.replace(/\s+/gu, '');
  if (!/^[A-Za-z0-9+/]*={0,2}$/u.test(ren) || ren.length % 4 === 1) return null;
  try {
    return Uint8Array.from(atob(ren), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}
function tilB64(d: Uint8Array): string {
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
  return btoa(s);
}

const STYR = /[\u0000-\u0008\u000b\u000c\u000e-\u001f]/u;
const begynner = (d: Uint8Array, ...b: number[]): boolean => b.every((x, i) => d[i] === x);

/** UTF-16 by its byte-order mark, or by the zero bytes of its first 4096 bytes; null otherwise. */
function utf16Av(d: Uint8Array): 'utf-16le' | 'utf-16be' | null {
  if (begynner(d, 0xff, 0xfe)) return 'utf-16le';
  if (begynner(d, 0xfe, 0xff)) return 'utf-16be';
  const n = Math.min(d.length, 4096);
  if (n < 4) return null;
  let likeNull = 0;
  let uliNull = 0;
  for (let i = 0; i < n; i++) {
    if (d[i] !== 0) continue;
    if (i % 2) uliNull++;
    else likeNull++;
  }
  const halv = n / 2;
  if (uliNull > 0.6 * halv && likeNull < 0.1 * halv) return 'utf-16le';
  if (likeNull > 0.6 * halv && uliNull < 0.1 * halv) return 'utf-16be';
  return null;
}

const dekodSom = (d: Uint8Array, koding: string): string | null => {
  try {
    return new TextDecoder(koding).decode(d);
  } catch {
    return null;
  }
};

/**
 * XML or HTML carried as bytes, read as a part of the package is: UTF-16 by its mark or its
 * zero bytes, else UTF-8 unless the declaration names another encoding; the declaration then
 * says UTF-8, since the text is written back so.
 */
export function somXmlTekst(d: Uint8Array): string | null {
  const bred = utf16Av(d);
  let t: string | null;
  if (bred) t = dekodSom(d, bred);
  else {
    const erklært = /^(?:\uFEFF|\xEF\xBB\xBF)?\s*<\?xml[^>]*?encoding\s*=\s*["']([\w.:-]+)["']/iu.exec(
      new TextDecoder('latin1').decode(d.subarray(0, 200)),
    )?.[1];
    const koding = erklært && !/^utf-?8$/iu.test(erklært) ? erklært.toLowerCase() : 'utf-8';
    t = dekodSom(d, /^utf-?16$/u.test(koding) ? 'utf-16le' : koding) ?? dekodSom(d, 'utf-8');
  }
  if (t === null) return null;
  t = t.replace(/^\uFEFF/u, '');
  const lt = t.indexOf('<');
  if (lt > 0 && lt <= 8) t = t.slice(lt);
  return t.replace(/^(<\?xml[^>]*encoding\s*=\s*)(["'])[^"']*\2/u, '$1$2UTF-8$2');
}

/**
 * Plain text of bytes: UTF-16 by its mark or its zero bytes; else strict UTF-8 without control
 * characters, else Latin-1 when nine in ten of its characters are printable; null otherwise.
 */
export function somTekst(d: Uint8Array): string | null {
  const bred = utf16Av(d);
  if (bred) {
    const t = dekodSom(d, bred)?.replace(/^\uFEFF/u, '');
    return t === undefined || t === null || STYR.test(t) ? null : t;
  }
  try {
    const t = new TextDecoder('utf-8', { fatal: true }).decode(d).replace(/^\uFEFF/u, '');
    return STYR.test(t) ? null : t;
  } catch {
    const t = new TextDecoder('latin1').decode(d);
    const lesbare = t.match(/[\t\n\r\u0020-\u007e\u00a0-\u00ff]/gu)?.length ?? 0;
    return t.length > 0 && lesbare >= 0.9 * t.length ? t : null;
  }
}

/** The readable strings of a binary part, in Latin-1 and both UTF-16 orders. */
export function binærstrenger(d: Uint8Array): string[] {
  const latin = new TextDecoder('latin1').decode(d).replace(/[^\u0020-\u007e\u00a0-\u00ff]+/gu, '\n');
  const jevn = d.subarray(0, d.length - (d.length % 2));
  const ut = [latin];
  for (const orden of ['utf-16le', 'utf-16be']) {
    ut.push(new TextDecoder(orden).decode(jevn).replace(/[^\p{L}\p{N}\p{P}\p{Zs}]+/gu, '\n'));
  }
  return ut;
}

/** Whether the strings of binary data hold a value the finder knows. */
export const holderVerdi = (d: Uint8Array, finn: Kontorfinner): boolean =>
  binærstrenger(d).some((t) => t.split('\n').some((l) => l.trim().length >= 2 && finn(l, { celle: '?' }).length > 0));

export const NYTTELASTTEKST = {
  dataUriRenset: (type: string) => `innbakt ${type} (data-URI) renset`,
  dataUriUlest: (type: string) => `innbakt ${type} (data-URI) lot seg ikke lese og er tømt`,
  dataUriBilde: (type: string) =>
    `innbakt bilde (data-URI, ${type}) erstattet med et tomt bilde: kan inneholde tekst Nivra ikke kan lese her`,
  dataUriTømt: (type: string, lest: boolean) =>
    `innbakt ${type} (data-URI) ${lest ? 'hadde en opplysning og' : 'lot seg ikke lese og'} er tømt`,
  feltdataVerdi: 'feltdata (w:fldData) med en opplysning er tatt ut',
  feltdataUlest: 'feltdata (w:fldData) som ikke lot seg lese er tatt ut',
  base64: 'base64-kodet innhold med en opplysning er tømt',
} as const;

/**
 * Data URIs anywhere in the part: XML and HTML inside are scrubbed as XML (by `renskXml`,
 * handed in), text by the finder; pictures become a blank PNG; anything else is emptied when it
 * holds a value or cannot be decoded.
 */
export function rensDataUrier(
  xml: string,
  finn: Kontorfinner,
  renskXml: (xml: string) => string,
  merk: (t: string) => void,
): string {
  if (!/data:/iu.test(xml)) return xml;
  return xml.replace(
    /data:([\w.+-]+\/[\w.+-]+)((?:;[\w.+-]+=[^;,"'<>\s]*)*);base64,([A-Za-z0-9+/=\s]*)/giu,
    (hel, type: string, param: string, data: string) => {
      const t = type.toLowerCase();
      const somXml = /(?:xml|html)$/u.test(t);
      // A picture written as XML (image/svg+xml) is scrubbed as XML: its text is searchable.
      if (t.startsWith('image/') && !somXml) {
        merk(NYTTELASTTEKST.dataUriBilde(t));
        return `data:image/png;base64,${TOM_PNG_B64}`;
      }
      const bytes = fraB64(data);
      const tekstlig = somXml || t.startsWith('text/') || t === 'application/json' || t === 'application/javascript';
      if (tekstlig) {
        const tekst = bytes && (somXml ? somXmlTekst(bytes) : somTekst(bytes));
        if (tekst === null || tekst === undefined || !bytes) {
          merk(NYTTELASTTEKST.dataUriUlest(t));
          return `data:${type}${param};base64,`;
        }
        const ny = somXml ? renskXml(tekst) : byttTekst(tekst, finn);
        if (ny === tekst) return hel;
        merk(NYTTELASTTEKST.dataUriRenset(t));
        return `data:${type}${param};base64,${tilB64(new TextEncoder().encode(ny))}`;
      }
      const lest = bytes !== null;
      const somTekstlig = lest ? somTekst(bytes) : null;
      if (!lest || holderVerdi(bytes, finn) || (somTekstlig !== null && finn(somTekstlig, { celle: '?' }).length > 0)) {
        merk(NYTTELASTTEKST.dataUriTømt(t, lest));
        return `data:${type}${param};base64,`;
      }
      return hel;
    },
  );
}

function byttTekst(tekst: string, finn: Kontorfinner): string {
  const spenn = finn(tekst, { celle: '?' });
  return spenn.length ? byttITekstdeler([tekst], spenn)[0] : tekst;
}

const BASE64_TEKST = /^[A-Za-z0-9+/](?:\s*[A-Za-z0-9+/]){19,}\s*(?:=\s*){0,2}$/u;

/**
 * Field data (w:fldData) that does not read as text, or whose text holds a value, is taken out:
 * binary field data cannot be searched, and Word builds it again. Any other element
 * text of 24 characters or more that is Base64 and decodes to bytes holding a value is emptied.
 */
export function rensBase64(xml: string, finn: Kontorfinner, merk: (t: string) => void): string {
  if (!/[A-Za-z0-9+/]{20}/u.test(xml)) return xml;
  let ut = xml.replace(
    /<((?:[\w.-]+:)?)fldData\b[^>]*?(?:\/>|>([\s\S]*?)<\/\1fldData>)/gu,
    (hel, _p: string, innhold: string | undefined) => {
      const d = fraB64(dekod(innhold ?? ''));
      const tekst = d && somTekst(d);
      if (!d || tekst === null) {
        merk(NYTTELASTTEKST.feltdataUlest);
        return '';
      }
      if (tekst.trim() && finn(tekst, { celle: '?' }).length > 0) {
        merk(NYTTELASTTEKST.feltdataVerdi);
        return '';
      }
      return hel;
    },
  );
  ut = ut.replace(/>([^<]{24,})</gu, (hel, tekst: string) => {
    if (!BASE64_TEKST.test(tekst.trim())) return hel;
    const d = fraB64(tekst);
    if (!d || d.length < 8 || !holderVerdi(d, finn)) return hel;
    merk(NYTTELASTTEKST.base64);
    return '><';
  });
  return ut;
}
