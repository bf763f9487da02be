// Internet messages (eml, the message of an emlx, each message of an mbox). Reading is a
// reduction: headers and MIME structure stay, every text part is decoded to plain text, trace
// headers go, and whatever cannot be cleaned inside the message is replaced by a marker that
// says so. The reduced text is what the cleaned .eml copy is written from.

import { HTML4_ENTITETER } from './htmlentiteter.generert';

export interface Epostreduksjon {
  tekst: string;
  fjernet: string[];
}

/** Parts and embedded messages are decoded this deep. */
export const MAKS_NIVÅ = 8;

const V = 'Nivra renser ikke vedlegg inne i en e-post. Rens vedlegget som egen fil.';
const kB = (n: number) => Math.max(1, Math.round(n / 1024));
export const MERKE = {
  vedlegg: (navn: string, type: string, n: number) =>
    `[Nivra: vedlegget «${navn}» (${type || 'ukjent type'}, ${kB(n)} kB) er tatt ut av kopien. ${V}]`,
  tnef: (navn: string, n: number) =>
    `[Nivra: vedlegget «${navn}» (Outlook TNEF/winmail.dat, ${kB(n)} kB) er tatt ut av kopien. Det kan inneholde brødteksten, vedlegg og møteinnkallingen i e-posten — åpne e-posten i Outlook og rens vedleggene som egne filer.]`,
  base64: (type: string) => `[Nivra: en del som ikke lot seg dekode (${type || 'ukjent type'}) er tatt ut av kopien.]`,
  uuDel: '[Nivra: en uuencodet del som ikke lot seg dekode er tatt ut av kopien.]',
  koding: (k: string) =>
    `[Nivra: en del med ukjent koding («${k}») er tatt ut av kopien. Den kunne ikke leses, og slipper ikke gjennom.]`,
  tegnsett: (navn: string, type: string, cs: string) =>
    `[Nivra: delen «${navn}» (${type || 'ukjent type'}, tegnsett ${cs || 'ikke oppgitt'}) lot seg ikke lese som tekst og er tatt ut av kopien. ${V}]`,
  rtf: (navn: string) => `[Nivra: RTF-dokumentet «${navn}» er gjort om til ren tekst i kopien.]`,
  pgp: (type: string) =>
    `[Nivra: en PGP-blokk (${type}) er tatt ut av kopien. Nøkler og signaturer kan bære navn og adresse i kodet form.]`,
  yenc: `[Nivra: en yEnc-kodet fil er tatt ut av kopien. ${V}]`,
  binhex: `[Nivra: en BinHex-kodet fil er tatt ut av kopien. ${V}]`,
  uuFil: (navn: string, n: number) => `[Nivra: den uuencodede filen «${navn}» (${kB(n)} kB) er tatt ut av kopien. ${V}]`,
  uuTekst: (navn: string) => `[Nivra: den uuencodede filen «${navn}» er pakket ut som tekst:]`,
};
const UTEN_NAVN = '(uten navn)';

const DROPPES =
  /^(received|received-spf|thread-index|x-thread-index|authentication-results|arc-[\w-]*|dkim-signature|domainkey-signature|x-originating-ip|x-forwarded-for|x-sender-ip|x-originating-[\w-]*|x-source[\w-]*|x-received|x-ms-[\w-]*|x-microsoft-[\w-]*|x-google-[\w-]*|x-mailer|x-mimeole|x-forefront-[\w-]*|x-exchange-[\w-]*|x-proofpoint-[\w-]*|x-spam-[\w-]*|x-barracuda-[\w-]*|x-ironport-[\w-]*|x-sg-[\w-]*|x-gm-[\w-]*|user-agent|x-env-sender|x-ovh-[\w-]*|autocrypt|autocrypt-gossip|autocrypt-setup-message|openpgp|x-pgp-key|x-pgp-public-key)$/i;

const INGEN_TEGNSETT = new Set(
  'us-ascii usascii ascii ansi_x3.4-1968 iso-646.irv:1991 csascii utf-8 utf8 unicode-1-1-utf-8 unknown-8bit x-unknown unknown default none charset x-user-defined'.split(' '),
);
const UTF7 = new Set('utf-7 utf7 unicode-1-1-utf-7 x-utf-7 x-utf7 csutf7'.split(' '));
const ENKELTBYTE = /^(iso-?8859|latin|windows-?12|cp12|cp8|ibm8|macintosh|x-mac|koi8|l[1-9]$)/;
const SOM_1252 = new Set(['iso-8859-1', 'latin1', 'latin-1', 'l1', 'cp1252', 'windows-1252', 'iso8859-1']);

// windows-1252 bytes 128-159.
const W1252 = '€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008dŽ\u008f\u0090‘’“”•–—˜™š›œ\u009džŸ';
const FRA_1252 = new Map<number, number>([...W1252].map((c, i) => [c.charCodeAt(0), 128 + i]));

/** The text as bytes: one byte per character, windows-1252 specials mapped back; null when it does not fit. */
export function somBytes(s: string): Uint8Array | null {
  const ut = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c < 256) ut[i] = c;
    else {
      const b = FRA_1252.get(c);
      if (b === undefined) return null;
      ut[i] = b;
    }
  }
  return ut;
}

const latin1 = (b: Uint8Array) => {
  let s = '';
  for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode(...b.subarray(i, i + 8192));
  return s;
};

function strengUtf8(b: Uint8Array): string | null {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(b);
  } catch {
    return null;
  }
}
const dekoder = (navn: string, b: Uint8Array): string | null => {
  try {
    return new TextDecoder(navn).decode(b);
  } catch {
    return null;
  }
};

export function dekodUtf7(s: string): string {
  return s.replace(/\+([A-Za-z0-9+/]*)-?/g, (hel, b64: string) => {
    if (b64 === '') return hel === '+-' ? '+' : hel;
    const bytes = [...atobTrygg(b64)].map((c) => c.charCodeAt(0));
    let ut = '';
    for (let i = 0; i + 1 < bytes.length; i += 2) ut += String.fromCharCode((bytes[i] << 8) | bytes[i + 1]);
    return ut;
  });
}

function atobTrygg(s: string): string {
  const ren = s.replace(/[^A-Za-z0-9+/]/g, '');
  const pad = ren + '='.repeat((4 - (ren.length % 4)) % 4);
  try {
    return atob(pad.length % 4 === 0 ? pad : ren.slice(0, ren.length - (ren.length % 4)));
  } catch {
    return '';
  }
}

const harUtf16Mønster = (b: Uint8Array): 'le' | 'be' | null => {
  if (b.length >= 2 && b[0] === 0xff && b[1] === 0xfe) return 'le';
  if (b.length >= 2 && b[0] === 0xfe && b[1] === 0xff) return 'be';
  const n = Math.min(b.length, 4096);
  let jevn = 0;
  let odde = 0;
  for (let i = 0; i < n; i++) {
    if (b[i] !== 0) continue;
    if (i % 2) odde++;
    else jevn++;
  }
  if (n >= 4 && odde > n / 4 && jevn === 0) return 'le';
  if (n >= 4 && jevn > n / 4 && odde === 0) return 'be';
  return null;
};

// A 7-bit charset whose escape sequences switch to double-byte sets (Japanese mail): its bytes
// are ASCII only until the first escape, so read as ASCII they leave the escapes in the text.
const erIso2022 = (cs: string, b: Uint8Array) => /^(?:cs)?iso-?2022-?jp$/.test(cs) && b.includes(0x1b);

/** A byte run as text in its declared charset, or null when it does not read as text. */
export function tekstAvDel(bytes: Uint8Array, charset = ''): string | null {
  if (bytes.length === 0) return '';
  let cs = charset.trim().toLowerCase().replace(/^["']|["']$/g, '');
  if (/utf-?(16|32)/.test(cs) && !bytes.includes(0)) cs = '';
  let t: string | null;
  const u16 = harUtf16Mønster(bytes) ?? (/utf-?16/.test(cs) ? (cs.endsWith('be') ? 'be' : 'le') : null);
  if (u16) t = dekoder('utf-16' + u16, bytes.subarray(0, bytes.length - (bytes.length % 2)));
  else if (/utf-?32/.test(cs)) t = null;
  else if (UTF7.has(cs)) t = dekodUtf7(latin1(bytes));
  else if (!bytes.some((b) => b > 127)) t = (erIso2022(cs, bytes) ? dekoder(cs, bytes) : null) ?? latin1(bytes);
  else if (cs === '' || INGEN_TEGNSETT.has(cs)) t = strengUtf8(bytes) ?? dekoder('windows-1252', bytes);
  else {
    const navn = SOM_1252.has(cs) ? 'windows-1252' : cs;
    const kjent = dekoder(navn, new Uint8Array(0)) !== null;
    if (kjent) t = (ENKELTBYTE.test(cs) ? strengUtf8(bytes) : null) ?? dekoder(navn, bytes);
    else t = strengUtf8(bytes);
  }
  if (t === null) return null;
  if (t.charCodeAt(0) === 0xfeff) t = t.slice(1);
  if (/[\u0000-\u0008\u000e-\u0019]/.test(t)) return null;
  return t;
}

export function dekodQuotedPrintable(s: string): Uint8Array {
  const ren = s.replace(/=\r?\n/g, '');
  const ut: number[] = [];
  for (let i = 0; i < ren.length; i++) {
    const c = ren[i];
    if (c === '=' && /^[0-9A-Fa-f]{2}$/.test(ren.slice(i + 1, i + 3))) {
      ut.push(parseInt(ren.slice(i + 1, i + 3), 16));
      i += 2;
    } else {
      const k = ren.charCodeAt(i);
      ut.push(k < 256 ? k : (FRA_1252.get(k) ?? 63));
    }
  }
  return new Uint8Array(ut);
}

/** Base64 body bytes; line by line when the whole does not decode; null when nothing does. */
export function dekodBase64Del(s: string): Uint8Array | null {
  const hel = s.replace(/[^A-Za-z0-9+/=]/g, '').replace(/=+$/, '');
  const prøv = (x: string): Uint8Array | null => {
    if (x.length % 4 === 1) return null;
    try {
      const b = atob(x + '='.repeat((4 - (x.length % 4)) % 4));
      return Uint8Array.from(b, (c) => c.charCodeAt(0));
    } catch {
      return null;
    }
  };
  if (!/=/.test(hel)) {
    const r = prøv(hel);
    if (r) return r;
  }
  const linjer = s.split(/\r?\n/).map((l) => l.trim()).filter(Boolean);
  if (!linjer.length) return null;
  const biter: Uint8Array[] = [];
  for (const l of linjer) {
    const r = prøv(l.replace(/=+$/, ''));
    if (!r) return null;
    biter.push(r);
  }
  const ut = new Uint8Array(biter.reduce((n, b) => n + b.length, 0));
  let i = 0;
  for (const b of biter) {
    ut.set(b, i);
    i += b.length;
  }
  return ut;
}

export function dekodUuencode(s: string): Uint8Array {
  const ut: number[] = [];
  for (const linje of s.split(/\r?\n/)) {
    if (!linje || /^begin\s/.test(linje) || /^end\s*$/.test(linje)) continue;
    const n = (linje.charCodeAt(0) - 32) & 63;
    const v = [...linje.slice(1)].map((c) => (c.charCodeAt(0) - 32) & 63);
    const rad: number[] = [];
    for (let i = 0; i < v.length; i += 4) {
      const [a, b, c, d] = [v[i] ?? 0, v[i + 1] ?? 0, v[i + 2] ?? 0, v[i + 3] ?? 0];
      rad.push(((a << 2) | (b >> 4)) & 255, ((b << 4) | (c >> 2)) & 255, ((c << 6) | d) & 255);
    }
    ut.push(...rad.slice(0, n));
  }
  return new Uint8Array(ut);
}

const BEHOLD = new Set(['lt', 'gt', 'quot', 'apos', 'amp']);

/** Decodes character references except the five that keep the HTML what it is. */
export function dekodHtmlEntiteter(s: string): string {
  const ut = s.replace(/&(#[xX][0-9a-fA-F]+|#\d+|[A-Za-z][A-Za-z0-9]*)(;?)/g, (hel, e: string, semi: string) => {
    let kode: number | undefined;
    if (e[0] === '#') kode = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
    else {
      if (BEHOLD.has(e)) return hel;
      kode = Object.hasOwn(HTML4_ENTITETER, e) ? HTML4_ENTITETER[e] : undefined;
      if (kode === undefined || (!semi && kode >= 256)) return hel;
    }
    if (!Number.isFinite(kode) || kode === 0 || kode > 0x10ffff || (kode >= 0xd800 && kode <= 0xdfff)) return hel;
    if (kode >= 128 && kode <= 159) return W1252[kode - 128];
    if (kode === 60 || kode === 62 || kode === 34 || kode === 39 || kode === 38) return hel;
    return String.fromCodePoint(kode);
  });
  return ut.replace(/\u00a0/g, ' ').replace(/[\u00ad\u200b\u200c\u200d\u2060\ufeff]/g, '');
}

interface Hode {
  navn: string;
  verdi: string;
}

function dekodOrd(s: string): string {
  return s
    .replace(/(=\?[^?\s]+\?[BbQq]\?[^?\s]*\?=)\s+(?==\?[^?\s]+\?[BbQq]\?[^?\s]*\?=)/g, '$1')
    .replace(/=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=/g, (hel, cs: string, k: string, data: string) => {
      const b =
        k.toUpperCase() === 'B'
          ? dekodBase64Del(data)
          : dekodQuotedPrintable(data.replace(/_/g, ' '));
      if (!b) return hel;
      const t = tekstAvDel(b, cs.replace(/\*.*$/, '')) ?? new TextDecoder('utf-8').decode(b);
      return t;
    });
}

function hodeverdi(v: string): string {
  if (/[\u0080-\uffff]/.test(v)) {
    const b = somBytes(v);
    if (b) v = strengUtf8(b) ?? dekoder('windows-1252', b) ?? v;
  }
  return dekodOrd(v);
}

/** Joins RFC 2231 parameters (name*0*=, name*1= ...) into one ; name="value". */
function rfc2231(v: string): string {
  if (!/\*\s*=|\*\d+\*?\s*=/.test(v)) return v;
  const deler = new Map<string, { i: number; t: string; kodet: boolean }[]>();
  const rest = v.replace(/;\s*([\w-]+)\*(\d+)?(\*)?\s*=\s*("[^"]*"|[^;]*)/g, (_h, n: string, i: string, st: string, val: string) => {
    const l = n.toLowerCase();
    if (!deler.has(l)) deler.set(l, []);
    deler.get(l)!.push({ i: Number(i ?? 0), t: val.replace(/^"|"$/g, ''), kodet: !!st || i === undefined });
    return '';
  });
  let ut = rest.replace(/\s+$/, '');
  for (const [n, biter] of deler) {
    biter.sort((a, b) => a.i - b.i);
    let cs = '';
    let bytes: number[] = [];
    biter.forEach((b, k) => {
      let t = b.t;
      if (k === 0 && b.kodet) {
        const m = /^([^']*)'[^']*'([\s\S]*)$/.exec(t);
        if (m) {
          cs = m[1];
          t = m[2];
        }
      }
      if (b.kodet) t = t.replace(/%([0-9A-Fa-f]{2})/g, (_x, h: string) => String.fromCharCode(parseInt(h, 16)));
      bytes = bytes.concat([...t].map((c) => c.charCodeAt(0) & 255));
    });
    const tekst = (tekstAvDel(new Uint8Array(bytes), cs) ?? new TextDecoder().decode(new Uint8Array(bytes))).replace(/"/g, "'");
    ut = ut.replace(new RegExp(`;\\s*${n}\\s*=\\s*("[^"]*"|[^;]*)`, 'i'), '');
    ut += `; ${n}="${tekst}"`;
  }
  return ut;
}

function delOpp(s: string): { hoder: Hode[]; kropp: string } {
  const m = /\r?\n\r?\n/.exec(s);
  const hode = m ? s.slice(0, m.index) : s;
  const kropp = m ? s.slice(m.index + m[0].length) : '';
  const hoder: Hode[] = [];
  for (const linje of hode.replace(/\r?\n[ \t]+/g, ' ').split(/\r?\n/)) {
    const i = linje.indexOf(':');
    if (i > 0) hoder.push({ navn: linje.slice(0, i).trim(), verdi: linje.slice(i + 1).trim() });
  }
  return { hoder, kropp };
}

function parameter(v: string, navn: string): string {
  const m = new RegExp(`;\\s*${navn}\\s*=\\s*("([^"]*)"|[^;\\s]*)`, 'i').exec(v);
  if (!m) return '';
  return m[2] !== undefined ? m[2] : m[1];
}

const finn = (h: Hode[], n: string) => h.find((x) => x.navn.toLowerCase() === n);
function sett(h: Hode[], navn: string, verdi: string): void {
  const x = finn(h, navn.toLowerCase());
  if (x) x.verdi = verdi;
  else h.push({ navn, verdi });
}

const skrivHoder = (h: Hode[]) => h.map((x) => `${x.navn}: ${x.verdi}`).join('\n');

function erTekstlik(type: string, navn: string): boolean {
  if (!type) return !navn;
  if (type.startsWith('text/')) return true;
  if (
    /^(message\/(rfc822|delivery-status|global|disposition-notification|feedback-report)|application\/(ics|calendar|vcard|json|xml|csv|x-vcard|rtf|x-rtf|richtext|x-www-form-urlencoded))$/.test(type)
  )
    return true;
  return type === 'application/octet-stream' && /\.(txt|csv|md|vcf|ics|htm|html|xml|json|eml|mbox|log|rtf|tsv|asc)$/i.test(navn);
}

function liknerMelding(s: string): boolean {
  const start = s.slice(0, 16384);
  if (/^From [^\n]*\r?\n[\w-]+:/.test(start)) return true;
  const m = /\r?\n\r?\n/.exec(start);
  if (!m) return false;
  const linjer = start.slice(0, m.index).replace(/\r?\n[ \t]+/g, ' ').split(/\r?\n/);
  if (linjer.length < 2 || !linjer.every((l) => /^[\x21-\x39\x3b-\x7e]+:/.test(l))) return false;
  return linjer.some((l) => /^(from|return-path|received|mime-version|content-type|message-id|date|to|subject):/i.test(l));
}

class Reduksjon {
  fjernet: string[] = [];
  constructor(private unicode: boolean) {}

  taUt(hoder: Hode[], navn: string, merke: string): string {
    this.fjernet.push(navn);
    sett(hoder, 'Content-Type', 'text/plain; charset=utf-8');
    sett(hoder, 'Content-Transfer-Encoding', '8bit');
    return skrivHoder(hoder) + '\n\n' + merke + '\n';
  }

  del(s: string, L: number): string {
    const { hoder: alle, kropp } = delOpp(s);
    const hoder = alle
      .filter((h) => !DROPPES.test(h.navn))
      .map((h) => {
        let verdi = hodeverdi(h.verdi);
        if (/^content-(type|disposition)$/i.test(h.navn)) verdi = rfc2231(verdi);
        return { navn: h.navn, verdi };
      });
    const ct = finn(hoder, 'content-type')?.verdi ?? '';
    const cd = finn(hoder, 'content-disposition');
    const type = ct.split(';')[0].replace(/\([^)]*\)/g, '').trim().toLowerCase();
    const grense = parameter(ct, 'boundary');
    const charset = parameter(ct, 'charset');
    let navn = (cd && parameter(cd.verdi, 'filename')) || parameter(ct, 'name');
    const koding = (finn(hoder, 'content-transfer-encoding')?.verdi ?? '').trim().toLowerCase();

    if (type.startsWith('multipart/') && grense && L < MAKS_NIVÅ) return this.flerdelt(hoder, kropp, grense, L);

    let bytes: Uint8Array | null;
    if (koding === 'base64') {
      bytes = dekodBase64Del(kropp);
      if (!bytes) return this.taUt(hoder, navn || type || 'del', MERKE.base64(type));
    } else if (koding === 'quoted-printable') bytes = dekodQuotedPrintable(kropp);
    else if (/^(x-)?uu(encode|e)$/.test(koding)) {
      const m = /^begin\s+\d+\s+(.*)$/m.exec(kropp);
      if (!m) return this.taUt(hoder, navn || 'del', MERKE.uuDel);
      if (!navn) navn = m[1].trim();
      bytes = dekodUuencode(kropp.slice(m.index));
    } else if (['', '7bit', '8bit', 'binary'].includes(koding)) {
      // In a Unicode message, or when the text does not fit in bytes, it is already text.
      const b = this.unicode ? null : somBytes(kropp);
      bytes = b ?? new TextEncoder().encode(kropp);
    } else return this.taUt(hoder, navn || 'del', MERKE.koding(koding));
    const rå = latin1(bytes.subarray(0, 16384));

    const innebygd =
      /^message\/(rfc822|global|news)$/.test(type) ||
      /\.(eml|mbox|mbx|msg\.txt)$/i.test(navn) ||
      ((!type || type === 'text/plain' || type === 'application/octet-stream') && liknerMelding(rå));
    if (innebygd && L < MAKS_NIVÅ) {
      sett(hoder, 'Content-Transfer-Encoding', '8bit');
      const indre = latin1(bytes);
      let ut: string;
      if (/^From /.test(indre)) {
        ut = delMbox(indre)
          .map((p) => (p.fra ? p.fra + '\n' + this.del(p.rest, L + 1) : p.rest))
          .join('') + '\n';
      } else ut = this.del(indre, L + 1);
      return skrivHoder(hoder) + '\n\n' + ut;
    }

    if (!erTekstlik(type, navn)) {
      const n = navn || UTEN_NAVN;
      if (cd) cd.verdi = `attachment; filename="${(navn || UTEN_NAVN).replace(/"/g, "'")}.fjernet.txt"`;
      const tnef = /^application\/(vnd\.)?ms-tnef$/.test(type) || /^winmail\.dat$/i.test(navn) || (bytes[0] === 0x78 && bytes[1] === 0x9f && bytes[2] === 0x3e && bytes[3] === 0x22);
      return this.taUt(hoder, n, tnef ? MERKE.tnef(n, bytes.length) : MERKE.vedlegg(n, type, bytes.length));
    }

    const råKoding = ['', '7bit', '8bit', 'binary'].includes(koding);
    const tegnsett = råKoding && (this.unicode || somBytes(kropp) === null) ? 'utf-8' : charset;
    let tekst = tekstAvDel(bytes, tegnsett);
    if (tekst === null) return this.taUt(hoder, navn || UTEN_NAVN, MERKE.tegnsett(navn || UTEN_NAVN, type, charset));
    tekst = dekodOrd(tekst).replace(/\r\n?/g, '\n');
    if (finn(hoder, 'content-type')) {
      const v = finn(hoder, 'content-type')!;
      v.verdi = /;\s*charset\s*=/i.test(v.verdi)
        ? v.verdi.replace(/;\s*charset\s*=\s*("[^"]*"|[^;\s]*)/i, '; charset=utf-8').replace(/(;\s*charset=utf-8[\s\S]*?);\s*charset\s*=\s*("[^"]*"|[^;\s]*)/gi, '$1')
        : v.verdi + '; charset=utf-8';
    }
    if (/^(text\/(rtf|richtext)|application\/(rtf|x-rtf|richtext|x-richtext))$/.test(type) || /\.rtf$/i.test(navn) || /^\s*\{\\rtf/.test(tekst)) {
      const n = navn || UTEN_NAVN;
      sett(hoder, 'Content-Type', 'text/plain; charset=utf-8');
      if (cd) cd.verdi = `attachment; filename="${n.replace(/"/g, "'")}.txt"`;
      tekst = MERKE.rtf(n) + '\n\n' + rtfTilTekst(tekst);
    } else if (/^(text\/(calendar|vcard|x-vcard)|application\/(ics|calendar|vcard|x-vcard))$/.test(type) || /\.(ics|vcf)$/i.test(navn)) {
      tekst = this.kalender(tekst);
    } else if (type === 'text/html' || /\.html?$/i.test(navn)) {
      tekst = dekodHtmlEntiteter(tekst.replace(/\s(href|src|action)\s*=\s*"([^"]*)"/gi, (_h, a: string, v: string) => {
        let d = v;
        try {
          d = decodeURIComponent(v);
        } catch {
          /* stays as written */
        }
        return ` ${a}="${d.replace(/"/g, "'")}"`;
      }));
    }
    tekst = this.blokker(tekst, L);
    if (koding && koding !== '7bit' && koding !== '8bit') sett(hoder, 'Content-Transfer-Encoding', '8bit');
    return skrivHoder(hoder) + '\n\n' + tekst;
  }

  /** Calendar and card data: quoted-printable fields decoded, binary fields taken out. */
  kalender(t: string): string {
    const linjer = t.replace(/\r?\n[ \t]/g, '').split('\n');
    const ut: string[] = [];
    for (let i = 0; i < linjer.length; i++) {
      let l = linjer[i];
      const kolon = l.indexOf(':');
      if (kolon < 0) {
        ut.push(l);
        continue;
      }
      const hode = l.slice(0, kolon);
      const param = hode.split(';');
      const koding = param.find((p) => /^ENCODING=/i.test(p))?.slice(9).toUpperCase();
      if (koding === 'QUOTED-PRINTABLE') {
        while (l.endsWith('=') && i + 1 < linjer.length) l = l.slice(0, -1) + linjer[++i];
        const cs = param.find((p) => /^CHARSET=/i.test(p))?.slice(8) ?? '';
        const verdi = tekstAvDel(dekodQuotedPrintable(l.slice(kolon + 1)), cs);
        const nytt = param.filter((p) => !/^ENCODING=/i.test(p)).join(';');
        ut.push(nytt + ':' + (verdi ?? '[Nivra: feltet lot seg ikke lese som tekst og er tatt ut av kopien.]'));
      } else if (koding === 'B' || koding === 'BASE64') {
        let verdi = l.slice(kolon + 1);
        while (i + 1 < linjer.length && /^[A-Za-z0-9+/=]{16,}$/.test(linjer[i + 1].trim())) verdi += linjer[++i].trim();
        const b = dekodBase64Del(verdi);
        const tekst = b ? tekstAvDel(b) : null;
        const nytt = param.filter((p) => !/^ENCODING=/i.test(p)).join(';');
        if (tekst !== null && b) ut.push(nytt + ':' + tekst);
        else {
          const navn = param[0];
          this.fjernet.push(navn + ' (felt i kalender/visittkort)');
          ut.push(`${nytt}:[Nivra: feltet ${navn} (${kB(b ? b.length : verdi.length)} kB binært) er tatt ut av kopien. ${V}]`);
        }
      } else ut.push(l);
    }
    return ut.join('\n');
  }

  blokker(t: string, L: number): string {
    t = t.replace(/^-----BEGIN PGP SIGNED MESSAGE-----\n(?:Hash:[^\n]*\n)*\n?/gm, '');
    t = t.replace(/^-----BEGIN PGP ([A-Z ,/0-9]+?)-----\n[\s\S]*?\n-----END PGP \1-----$/gm, (_h, b: string) => {
      this.fjernet.push('PGP ' + b.toLowerCase());
      return MERKE.pgp(b.toLowerCase());
    });
    t = t.replace(/^begin [0-7]{3,4} ([^\n]+)\n[\s\S]*?\nend$/gm, (hel, navn: string) => {
      const n = dekodUuencode(hel);
      const fil = navn.trim();
      // A text file sent uuencoded is unpacked, so what it says is cleaned with the message.
      const innhold = L < MAKS_NIVÅ ? tekstAvDel(n) : null;
      if (innhold !== null) {
        const t2 = /\.rtf$/i.test(fil) || /^\s*\{\\rtf/.test(innhold) ? rtfTilTekst(innhold) : innhold.replace(/\r\n?/g, '\n');
        return MERKE.uuTekst(fil) + '\n' + this.blokker(t2, L + 1);
      }
      this.fjernet.push(fil);
      return MERKE.uuFil(fil, n.length);
    });
    t = t.replace(/^=ybegin [^\n]*\n[\s\S]*?\n=yend[^\n]*$/gm, () => {
      this.fjernet.push('yEnc-blokk');
      return MERKE.yenc;
    });
    t = t.replace(/^\(This file must be converted with BinHex[^\n]*\n[\s\S]*?:[^:]*:/gm, () => {
      this.fjernet.push('BinHex-blokk');
      return MERKE.binhex;
    });
    return t;
  }

  flerdelt(hoder: Hode[], kropp: string, grense: string, L: number): string {
    const skille = '--' + grense;
    const biter = kropp.split(skille);
    const innledning = biter.shift()!.replace(/\s+$/, '');
    const deler: string[] = [];
    let epilog = '';
    for (let i = 0; i < biter.length; i++) {
      const b = biter[i];
      if (b.startsWith('--')) {
        epilog = biter.slice(i).join(skille).slice(2).replace(/\s+$/, '');
        break;
      }
      deler.push(this.del(b.replace(/^[ \t]*\r?\n/, '').replace(/\r?\n$/, ''), L + 1));
    }
    let ut = skrivHoder(hoder) + '\n\n';
    if (innledning) ut += innledning + '\n\n';
    for (const d of deler) ut += skille + '\n' + d + '\n';
    ut += skille + '--\n';
    if (epilog) ut += epilog + '\n';
    return ut;
  }
}

function delMbox(s: string): { fra?: string; rest: string }[] {
  const ut: { fra?: string; rest: string }[] = [];
  for (const bit of s.split(/(?=^From )/m)) {
    if (!bit.trim()) continue;
    const m = /^(From [^\n]*?)\r?\n/.exec(bit);
    if (!m) ut.push({ rest: bit });
    else ut.push({ fra: m[1], rest: bit.slice(m[0].length) });
  }
  return ut;
}

/** Reduces one message given as one character per byte, or as decoded UTF-16 text. */
export function lesEpost(tekst: string): Epostreduksjon {
  let unicode = /[^\u0000-\u00ff]/.test(tekst) && somBytes(tekst) === null;
  if (tekst.includes('\u0000')) {
    const b = somBytes(tekst);
    if (b && harUtf16Mønster(b)) {
      tekst = tekstAvDel(b, 'utf-16') ?? tekst;
      unicode = true;
    }
  }
  // An mbox-style envelope line ("From sender date") is not a header: read as one, its time
  // would be split at the first colon. It stays as it was, before the reduced message.
  const konvolutt = /^From [^\r\n]*\r?\n/.exec(tekst)?.[0] ?? '';
  const r = new Reduksjon(unicode);
  const ut = r.del(tekst.slice(konvolutt.length), 0);
  return { tekst: konvolutt + ut, fjernet: r.fjernet };
}

export const linjeskiftFor = (t: string): 'crlf' | 'lf' => (t.includes('\r\n') ? 'crlf' : 'lf');
export const linjeskiftMed = (t: string, stil: 'crlf' | 'lf' = 'crlf') =>
  t.replace(/\r?\n/g, stil === 'crlf' ? '\r\n' : '\n');

/**
 * Cleans the names of removed attachments too: every filename= and name= parameter, and the
 * name inside the markers that name a part in «».
 */
export function rensVedleggsnavn(tekst: string, bytt: (navn: string) => string): string {
  const ny = (v: string) => '"' + bytt(v).replace(/"/g, "'") + '"';
  return tekst
    .replace(/(\b(?:file)?name\*?\s*=\s*)("([^"]*)"|[^;\s]+)/gi, (_h, a: string, _r: string, q: string | undefined) => a + ny(q ?? _r))
    .replace(/(\[Nivra: [^\]«]*«)([^»]*)(»(?: \([^)]*\) (?:er|lot)| er tatt ut| er pakket ut| er gjort om))/g, (_h, a: string, n: string, b: string) => a + bytt(n) + b);
}

/** Splits an mbox into its messages, keeping each "From " line. */
export function mboxDeler(tekst: string): { fra?: string; rest: string }[] {
  return delMbox(tekst);
}

const KODESIDER: Record<number, string> = {
  874: 'windows-874', 932: 'shift_jis', 936: 'gbk', 949: 'euc-kr', 950: 'big5', 10000: 'macintosh', 20866: 'koi8-r', 21866: 'koi8-u', 65001: 'utf-8',
};
const rtfKodeside = (n: number): string =>
  KODESIDER[n] ?? (n >= 1250 && n <= 1258 ? `windows-${n}` : n >= 28591 && n <= 28606 ? `iso-8859-${n - 28590}` : 'windows-1252');

const HOPP_RTF = new Set(
  'fonttbl colortbl stylesheet info pict object objdata objclass listtable listoverridetable rsidtbl generator themedata colorschememapping datastore latentstyles xmlnstbl revtbl pgptbl mmathPr blipuid'.split(' '),
);
const RTF_TEGN: Record<string, string> = {
  par: '\n', line: '\n', sect: '\n', page: '\n', row: '\n', tab: '\t', cell: '\t', nestcell: '\t',
  emdash: '—', endash: '–', lquote: '‘', rquote: '’', ldblquote: '“', rdblquote: '”', bullet: '•', emspace: ' ', enspace: ' ', qmspace: ' ',
};

export function rtfTilTekst(rtf: string): string {
  let ut = '';
  let kodeside = 'windows-1252';
  let bytes: number[] = [];
  const stabel: { hopp: boolean; uc: number }[] = [];
  let hopp = false;
  let uc = 1;
  let hoppTegn = 0;
  const tøm = () => {
    if (bytes.length) {
      ut += dekoder(kodeside, new Uint8Array(bytes)) ?? '';
      bytes = [];
    }
  };
  const skriv = (s: string) => {
    if (hopp) return;
    tøm();
    ut += s;
  };
  let i = 0;
  while (i < rtf.length) {
    const c = rtf[i];
    if (c === '{') {
      stabel.push({ hopp, uc });
      i++;
      if (rtf.startsWith('\\*', i)) hopp = true;
      continue;
    }
    if (c === '}') {
      const s = stabel.pop();
      if (s) ({ hopp, uc } = s);
      i++;
      continue;
    }
    if (c === '\\') {
      const m = /^\\([a-zA-Z]+)(-?\d+)? ?/.exec(rtf.slice(i, i + 40));
      if (m) {
        i += m[0].length;
        const ord = m[1];
        const n = m[2] !== undefined ? Number(m[2]) : undefined;
        if (HOPP_RTF.has(ord)) hopp = true;
        else if (ord === 'ansicpg' && n !== undefined) kodeside = rtfKodeside(n);
        else if (ord === 'mac') kodeside = 'macintosh';
        else if (ord === 'uc' && n !== undefined) uc = n;
        else if (ord === 'bin' && n !== undefined) i += n;
        else if (ord === 'u' && n !== undefined) {
          const k = n < 0 ? n + 65536 : n;
          if (!(k >= 0xd800 && k <= 0xdfff)) skriv(String.fromCharCode(k));
          hoppTegn = uc;
          while (hoppTegn > 0 && i < rtf.length) {
            if (rtf.startsWith("\\'", i)) i += 4;
            else if (rtf[i] === '\\' || rtf[i] === '{' || rtf[i] === '}') break;
            else i++;
            hoppTegn--;
          }
        } else if (RTF_TEGN[ord] !== undefined) skriv(RTF_TEGN[ord]);
        continue;
      }
      const neste = rtf[i + 1];
      if (neste === "'") {
        const h = parseInt(rtf.slice(i + 2, i + 4), 16);
        if (!hopp && Number.isFinite(h)) bytes.push(h);
        i += 4;
        continue;
      }
      if (neste === '~') skriv(' ');
      else if (neste === '_') skriv('-');
      else if (neste === '-') {
        /* optional hyphen */
      } else if (neste === '\n' || neste === '\r') skriv('\n');
      else if (neste !== undefined) skriv(neste);
      i += 2;
      continue;
    }
    if (c === '\n' || c === '\r') {
      i++;
      continue;
    }
    skriv(c);
    i++;
  }
  tøm();
  return ut.replace(/\n{3,}/g, '\n\n').trim();
}

// ---- The code list inside a cleaned message ---------------------------------------------

const escHtml = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/**
 * Puts the code list into the body of a reduced message: after every text/plain part and
 * inside every text/html part (before its last closing body tag) that is not an attachment and
 * lies inside a multipart. Nothing when the message has no such part; the caller then appends
 * the list as for a plain text. Line breaks follow the message's own style.
 */
export function leggKodelisteIEpost(melding: string, liste: string): string | undefined {
  const nl = linjeskiftFor(melding) === 'crlf' ? '\r\n' : '\n';
  const listeMedNl = liste.replace(/\r?\n/g, nl);
  let lagt = false;

  const del = (s: string, L: number, iFlerdelt: boolean): string => {
    const m = /\r?\n\r?\n/.exec(s);
    if (!m) return s;
    const hodetekst = s.slice(0, m.index);
    const kropp = s.slice(m.index + m[0].length);
    const { hoder } = delOpp(hodetekst + '\n\n');
    const ct = finn(hoder, 'content-type')?.verdi ?? '';
    const type = ct.split(';')[0].replace(/\([^)]*\)/g, '').trim().toLowerCase() || 'text/plain';
    const grense = parameter(ct, 'boundary');
    const cd = (finn(hoder, 'content-disposition')?.verdi ?? '').trim().toLowerCase();
    const hode = s.slice(0, m.index + m[0].length);
    if (type.startsWith('multipart/') && grense && L < MAKS_NIVÅ) return hode + flerdelt(kropp, grense, L);
    if (!iFlerdelt || cd.startsWith('attachment')) return s;
    // A part that is only the marker of something taken out stood for an attachment, not a body.
    if (/^\[Nivra: [^\n]*\]$/.test(kropp.trim())) return s;
    if (type === 'text/plain') {
      lagt = true;
      return hode + kropp.replace(/\s+$/, '') + nl + nl + listeMedNl;
    }
    if (type === 'text/html') {
      lagt = true;
      const blokk = nl + nl + '<pre class="nivra-kodeliste">' + escHtml(listeMedNl) + '</pre>';
      const i = kropp.search(/<\/body\s*>(?![\s\S]*<\/body\s*>)/i);
      return i >= 0 ? hode + kropp.slice(0, i) + blokk + nl + kropp.slice(i) : hode + kropp.replace(/\s+$/, '') + blokk;
    }
    return s;
  };

  // Splits at the delimiter lines only, so everything around the parts stays as it was.
  const flerdelt = (kropp: string, grense: string, L: number): string => {
    const g = grense.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const skille = new RegExp(`(?:^|\\r?\\n)--${g}(--)?[ \\t]*(?=\\r?\\n|$)`, 'g');
    const treff = [...kropp.matchAll(skille)];
    if (treff.length === 0) return kropp;
    let ut = kropp.slice(0, treff[0].index);
    for (let i = 0; i < treff.length; i++) {
      const t = treff[i];
      const etter = t.index! + t[0].length;
      ut += t[0];
      const slutt = t[1] || i + 1 === treff.length ? kropp.length : treff[i + 1].index!;
      const innhold = kropp.slice(etter, slutt);
      if (t[1]) return ut + innhold;
      const brudd = /^\r?\n/.exec(innhold)?.[0] ?? '';
      ut += brudd + del(innhold.slice(brudd.length), L + 1, true);
    }
    return ut;
  };

  const ut = del(melding, 0, false);
  return lagt ? ut : undefined;
}
