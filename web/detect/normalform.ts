// Text normalisation with maps back to the source: documents carry the same name or
// number as HTML entities, escapes, percent-encoding, mojibake, decomposed accents and
// invisible characters. Every comparison is made in normal form and mapped back.

export interface Enhet {
  c: string;
  pos: number;
  slutt: number;
}

/** A normal form and, per UTF-16 unit of it and one past its end, the source range. */
export interface Normalisert {
  flat: string;
  kart: Int32Array;
  kartSlutt: Int32Array;
}

export interface Dekodevalg {
  adresse?: boolean;
  usynlig?: boolean;
}

const RENT = /^[\t\n\r\x20-\x24\x27-\x2a\x2c-\x5b\x5d-\x7e]*$/;
export const erRenTekst = (t: string): boolean => RENT.test(t);

const NAVNGITTE: Readonly<Record<string, string>> = {
  amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0', shy: '\u00ad', ensp: '\u2002',
  emsp: '\u2003', thinsp: '\u2009', zwnj: '\u200c', zwj: '\u200d', aring: 'å', Aring: 'Å', aelig: 'æ',
  AElig: 'Æ', oslash: 'ø', Oslash: 'Ø', auml: 'ä', Auml: 'Ä', ouml: 'ö', Ouml: 'Ö', uuml: 'ü', Uuml: 'Ü',
  eacute: 'é', Eacute: 'É', egrave: 'è', Egrave: 'È', ecirc: 'ê', euml: 'ë', aacute: 'á', Aacute: 'Á',
  agrave: 'à', acirc: 'â', atilde: 'ã', oacute: 'ó', Oacute: 'Ó', ograve: 'ò', ocirc: 'ô', otilde: 'õ',
  iacute: 'í', Iacute: 'Í', uacute: 'ú', Uacute: 'Ú', ntilde: 'ñ', Ntilde: 'Ñ', ccedil: 'ç', Ccedil: 'Ç',
  szlig: 'ß', yacute: 'ý', Yacute: 'Ý', eth: 'ð', ETH: 'Ð', thorn: 'þ', THORN: 'Þ', scaron: 'š',
  Scaron: 'Š', zcaron: 'ž', Zcaron: 'Ž', ndash: '–', mdash: '—', hellip: '…', laquo: '«', raquo: '»',
  lsaquo: '‹', rsaquo: '›', lsquo: '‘', rsquo: '’', ldquo: '“', rdquo: '”', sbquo: '‚', bdquo: '„',
  euro: '€', copy: '©', deg: '°', middot: '·',
};

// Windows-1252 bytes 0x80..0x9F by the character they show as.
const CP1252: ReadonlyMap<string, number> = new Map(
  [...'€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008dŽ\u008f\u0090‘’“”•–—˜™š›œ\u009džŸ'].map((c, i) => [c, 0x80 + i]),
);

const erKombinerende = (c: string | undefined): boolean => {
  if (c === undefined) return false;
  const k = c.charCodeAt(0);
  return k >= 0x300 && k <= 0x36f;
};
const erUsynlig = (c: string): boolean => {
  const k = c.charCodeAt(0);
  return k === 0xad || (k >= 0x200b && k <= 0x200d) || k === 0x2060 || k === 0xfeff;
};
const erHex = (c: string | undefined): boolean => c !== undefined && /^[0-9A-Fa-f]$/.test(c);

function byteAv(c: string): number {
  const k = c.charCodeAt(0);
  if (k >= 0xa0 && k <= 0xff) return k;
  if (k >= 0x80 && k <= 0x9f) return k;
  return CP1252.get(c) ?? -1;
}

// Made on first use: the decoder is a facility of the web view, not of the language.
let strengUtf8: TextDecoder | undefined;

function dekodUtf8(bytes: number[]): string | undefined {
  try {
    strengUtf8 ??= new TextDecoder('utf-8', { fatal: true });
    return strengUtf8.decode(new Uint8Array(bytes));
  } catch {
    return undefined;
  }
}

/** One escape at the offset, or nothing. */
export function dekodEscape(tekst: string, n: number): { tegn: string; lengde: number } | undefined {
  const c = tekst[n];
  if (c === undefined) return undefined;
  const k = c.charCodeAt(0);
  if (c === '\\') {
    const neste = tekst[n + 1];
    if (neste === ',' || neste === ';') return { tegn: neste, lengde: 2 };
    if (neste === 'u') {
      const hex = tekst.slice(n + 2, n + 6);
      if (hex.length === 4 && /^[0-9A-Fa-f]{4}$/.test(hex)) {
        const enhet = parseInt(hex, 16);
        if (enhet >= 0xd800 && enhet <= 0xdbff && tekst.slice(n + 6, n + 8) === '\\u') {
          const lav = tekst.slice(n + 8, n + 12);
          if (/^[0-9A-Fa-f]{4}$/.test(lav)) {
            const l = parseInt(lav, 16);
            if (l >= 0xdc00 && l <= 0xdfff) return { tegn: String.fromCharCode(enhet, l), lengde: 12 };
          }
        }
        return { tegn: String.fromCharCode(enhet), lengde: 6 };
      }
    }
    return undefined;
  }
  if (c === '&') {
    const vindu = tekst.slice(n, n + 12);
    let m = /^&#([0-9]{1,7});/.exec(vindu);
    if (m) {
      const kp = Number(m[1]);
      return kp >= 1 && kp <= 0x10ffff ? { tegn: String.fromCodePoint(kp), lengde: m[0].length } : undefined;
    }
    m = /^&#[xX]([0-9A-Fa-f]{1,6});/.exec(vindu);
    if (m) {
      const kp = parseInt(m[1], 16);
      return kp >= 1 && kp <= 0x10ffff ? { tegn: String.fromCodePoint(kp), lengde: m[0].length } : undefined;
    }
    m = /^&([A-Za-z]{2,8});/.exec(vindu);
    if (m && Object.prototype.hasOwnProperty.call(NAVNGITTE, m[1])) return { tegn: NAVNGITTE[m[1]], lengde: m[0].length };
    return undefined;
  }
  if (k < 32 && c !== '\t' && c !== '\n' && c !== '\r') {
    return { tegn: k === 0x0c || k === 0x0b ? '\n' : '', lengde: 1 };
  }
  if (erKombinerende(tekst[n + 1]) && !erKombinerende(c)) {
    let j = n + 1;
    while (erKombinerende(tekst[j])) j++;
    const samlet = tekst.slice(n, j).normalize('NFC').replace(/[\u0300-\u036f]/g, '');
    return { tegn: samlet, lengde: j - n };
  }
  if (k === 0x212b || (k >= 0xfb00 && k <= 0xfb06) || (k >= 0xff01 && k <= 0xff5e)) {
    return { tegn: c.normalize('NFKC'), lengde: 1 };
  }
  if (c === 'Â' || c === 'Ã' || (c === 'â' && tekst[n + 1] === '€')) {
    const lengde = c === 'â' ? 3 : 2;
    const bytes = [c === 'Â' ? 0xc2 : c === 'Ã' ? 0xc3 : 0xe2];
    for (let i = 1; i < lengde; i++) {
      const t = tekst[n + i];
      if (t === undefined) return undefined;
      const b = byteAv(t);
      if (b < 0x80 || b > 0xbf) return undefined;
      bytes.push(b);
    }
    const s = dekodUtf8(bytes);
    return s === undefined ? undefined : { tegn: s, lengde };
  }
  return undefined;
}

function kanVæreEscape(c: string): boolean {
  const k = c.charCodeAt(0);
  return c === '\\' || c === '&' || k < 32 || k === 0x212b || (k >= 0xfb00 && k <= 0xfb06) ||
    (k >= 0xff01 && k <= 0xff5e) || c === 'Â' || c === 'Ã' || c === 'â';
}

/** A run of percent escapes at n ("%", any number of "25", two hex digits), or nothing. */
function prosentløp(tekst: string, n: number): { bytes: number[]; slutt: number } | undefined {
  const bytes: number[] = [];
  let i = n;
  while (tekst[i] === '%') {
    let j = i + 1;
    // "%25" followed by two more hex digits is a doubly escaped byte; a bare "%25" is "%".
    while (tekst.startsWith('25', j) && erHex(tekst[j + 2]) && erHex(tekst[j + 3])) j += 2;
    if (!erHex(tekst[j]) || !erHex(tekst[j + 1])) break;
    bytes.push(parseInt(tekst.slice(j, j + 2), 16));
    i = j + 2;
  }
  return bytes.length ? { bytes, slutt: i } : undefined;
}

function dekodProsentbytes(bytes: number[]): string {
  const s = dekodUtf8(bytes);
  if (s !== undefined) return s;
  return bytes.map((b) => String.fromCharCode(b)).join('');
}

// The encoded-space marker must survive later passes.
const nfkc = (t: string): string => (t === '\u2000' ? t : t.normalize('NFKC'));

function enPass(tekst: string, valg: Dekodevalg): Enhet[] {
  const ut: Enhet[] = [];
  const adresse = !!valg.adresse;
  const usynlig = !!valg.usynlig;
  const legg = (c: string, pos: number, slutt: number): void => {
    for (const t of c) {
      if (erUsynlig(t)) {
        if (usynlig) ut.push({ c: '\u00ad', pos, slutt });
        continue;
      }
      if (erKombinerende(t)) continue;
      ut.push({ c: adresse ? nfkc(t) : t, pos, slutt });
    }
  };
  let i = 0;
  while (i < tekst.length) {
    const c = tekst[i];
    const k = c.charCodeAt(0);
    const vanlig = (k >= 0x20 && k <= 0x7e && c !== '%' && c !== '&' && c !== '+' && c !== '\\') || c === '\t' || c === '\n' || c === '\r';
    if (vanlig && !erKombinerende(tekst[i + 1])) {
      ut.push({ c, pos: i, slutt: i + 1 });
      i++;
      continue;
    }
    if (erUsynlig(c)) {
      if (usynlig) ut.push({ c: '\u00ad', pos: i, slutt: i + 1 });
      i++;
      continue;
    }
    if (erKombinerende(c)) {
      i++;
      continue;
    }
    if (kanVæreEscape(c) || erKombinerende(tekst[i + 1])) {
      const e = dekodEscape(tekst, i);
      if (e) {
        legg(e.tegn, i, i + e.lengde);
        i += e.lengde;
        continue;
      }
    }
    if (c === '%') {
      const løp = prosentløp(tekst, i);
      if (løp) {
        for (const t of dekodProsentbytes(løp.bytes)) {
          if (t === '+' || t === ' ') ut.push({ c: adresse ? '\u2000' : ' ', pos: i, slutt: løp.slutt });
          else legg(t, i, løp.slutt);
        }
        i = løp.slutt;
        continue;
      }
    }
    if (c === '+') {
      ut.push({ c: adresse ? '+' : ' ', pos: i, slutt: i + 1 });
      i++;
      continue;
    }
    // A lone surrogate pair stays one unit.
    const kp = tekst.codePointAt(i)!;
    const tegn = String.fromCodePoint(kp);
    ut.push({ c: adresse ? nfkc(tegn) : tegn, pos: i, slutt: i + tegn.length });
    i += tegn.length;
  }
  return ut;
}

const HAR_MER = /[\\&%+\u0000-\u0008\u000b\u000c\u000e-\u001f\u0300-\u036f\u00ad\u200b-\u200d\u2060\ufeffÂÃâ\ufb00-\ufb06\uff01-\uff5e\u212b]/;

function sammensett(forrige: Enhet[], ny: Enhet[]): Enhet[] {
  // Positions in `ny` refer to the joined text of `forrige`; carry them back to the source.
  const start: number[] = [];
  const slutt: number[] = [];
  for (const e of forrige) {
    for (let j = 0; j < e.c.length; j++) {
      start.push(e.pos);
      slutt.push(e.slutt);
    }
  }
  const lengde = start.length;
  const kilde = forrige.length ? forrige[forrige.length - 1].slutt : 0;
  return ny.map((e) => ({
    c: e.c,
    pos: e.pos < lengde ? start[e.pos] : kilde,
    slutt: e.slutt - 1 < lengde && e.slutt > 0 ? slutt[e.slutt - 1] : kilde,
  }));
}

/** The full decoding, up to six passes, ranges in the source text. */
export function dekodEnheter(tekst: string, valg: Dekodevalg = {}): Enhet[] {
  let enheter = enPass(tekst, valg);
  let samlet = enheter.map((e) => e.c).join('');
  for (let pass = 1; pass < 6 && HAR_MER.test(samlet); pass++) {
    const ny = enPass(samlet, valg);
    const nySamlet = ny.map((e) => e.c).join('');
    if (nySamlet === samlet) break;
    enheter = sammensett(enheter, ny);
    samlet = nySamlet;
  }
  return enheter;
}

/** Only the escapes, as a normalised text; nothing when the text holds none. */
const MULIG_ESCAPE = /[\\&\u0000-\u0008\u000b\u000c\u000e-\u001f\u0300-\u036f\u212b\ufb00-\ufb06\uff01-\uff5eÂÃâ]/;

export function dekodEscapes(tekst: string): Normalisert | undefined {
  // Most documents hold no escape at all; they are not walked character by character.
  if (!MULIG_ESCAPE.test(tekst)) return undefined;
  const pass = (t: string): Enhet[] | undefined => {
    // A text can hold a character that may begin an escape ("&", "â") and decode nothing: find
    // the first real escape before making a unit for every character.
    let i = 0;
    let første: ReturnType<typeof dekodEscape> | undefined;
    for (; i < t.length; i++) {
      første = kanVæreEscape(t[i]) || erKombinerende(t[i + 1]) ? dekodEscape(t, i) : undefined;
      if (første) break;
    }
    if (!første) return undefined;
    const ut: Enhet[] = [];
    for (let j = 0; j < i; j++) ut.push({ c: t[j], pos: j, slutt: j + 1 });
    let endret = false;
    while (i < t.length) {
      const e = kanVæreEscape(t[i]) || erKombinerende(t[i + 1]) ? dekodEscape(t, i) : undefined;
      if (e) {
        endret = true;
        for (const c of e.tegn) ut.push({ c, pos: i, slutt: i + e.lengde });
        i += e.lengde;
      } else {
        ut.push({ c: t[i], pos: i, slutt: i + 1 });
        i++;
      }
    }
    return endret ? ut : undefined;
  };
  let enheter = pass(tekst);
  if (!enheter) return undefined;
  let samlet = enheter.map((e) => e.c).join('');
  for (let n = 1; n < 6; n++) {
    const ny = pass(samlet);
    if (!ny) break;
    enheter = sammensett(enheter, ny);
    samlet = ny.map((e) => e.c).join('');
  }
  return tilNormalisert(enheter, tekst.length);
}

function tilNormalisert(enheter: Enhet[], kildelengde: number): Normalisert {
  const ut = new Normalskriver(enheter.length + 16);
  for (const e of enheter) for (let j = 0; j < e.c.length; j++) ut.skriv(e.c.charCodeAt(j), e.pos, e.slutt);
  return ut.avslutt(kildelengde);
}

// Asked for many characters: the answers are kept per character (a bounded table, since texts
// can hold any number of distinct characters).
function tegnsvar<T>(lag: (c: string) => T): (c: string) => T {
  const kjent = new Map<string, T>();
  return (c) => {
    let v = kjent.get(c);
    if (v === undefined) {
      v = lag(c);
      if (kjent.size < 8192) kjent.set(c, v);
    }
    return v;
  };
}
const bokstav = tegnsvar((c) => /\p{L}/u.test(c));
const erBokstav = (c: string | undefined): boolean => c !== undefined && bokstav(c);

const OMSKRIV: Readonly<Record<string, string>> = {
  ø: 'o', å: 'a', æ: 'ae', é: 'e', è: 'e', ê: 'e', ë: 'e', ä: 'a', á: 'a', à: 'a', â: 'a', ö: 'o', ó: 'o',
  ò: 'o', ô: 'o', ü: 'u', ú: 'u', ù: 'u', ñ: 'n', ç: 'c', í: 'i', ì: 'i', ý: 'y', š: 's', ž: 'z', ð: 'd', þ: 'th',
};

const omskriv = tegnsvar((c: string): string => {
  const l = c.toLowerCase();
  return OMSKRIV[l] ?? l;
});

// The writer searches one text several times (replacement list, occurrences, patterns, the
// verifier's read-back): the last four long texts keep their result (bounded, the maps cost
// about sixteen bytes a character). Callers only read it.
const SISTE_NORMALISERTE = 4;
const sisteNormaliserte: { tekst: string; tett: boolean; svar: Normalisert }[] = [];

export function normaliserMedPosisjoner(tekst: string, tett = false): Normalisert {
  if (tekst.length < 512 || tekst.length > 1_000_000) return normaliser(tekst, tett);
  const kjent = sisteNormaliserte.find((s) => s.tett === tett && s.tekst === tekst);
  if (kjent) return kjent.svar;
  const svar = normaliser(tekst, tett);
  sisteNormaliserte.unshift({ tekst, tett, svar });
  sisteNormaliserte.length = Math.min(sisteNormaliserte.length, SISTE_NORMALISERTE);
  return svar;
}

// Character classes asked for every unit of every text the writer searches, kept per UTF-16
// unit in a table filled on first use (bit 1: known, 2: letter, 4: blank); astral characters
// are rare and asked directly.
const KLASSE_KJENT = 1;
const KLASSE_BOKSTAV = 2;
const KLASSE_BLANK = 4;
const klasser = new Uint8Array(0x10000);
function klasse(k: number): number {
  if (k > 0xffff) {
    const c = String.fromCodePoint(k);
    // A two-unit string holds no blank: the pattern without the u flag sees two halves.
    return KLASSE_KJENT | (bokstav(c) ? KLASSE_BOKSTAV : 0);
  }
  let v = klasser[k];
  if (v === 0) {
    const c = String.fromCharCode(k);
    v = KLASSE_KJENT | (/\p{L}/u.test(c) ? KLASSE_BOKSTAV : 0) | (/\s/.test(c) ? KLASSE_BLANK : 0);
    klasser[k] = v;
  }
  return v;
}
const kBokstav = (k: number): boolean => k >= 0 && (klasse(k) & KLASSE_BOKSTAV) !== 0;
const kBlank = (k: number): boolean => k >= 0 && (klasse(k) & KLASSE_BLANK) !== 0;
const kSiffer = (k: number): boolean => k >= 48 && k <= 57;
const kSkille = (k: number): boolean =>
  k === 0x20 || k === 0x2e || k === 0x2d || k === 0x5f || k === 0x2f || k === 0xa0 || k === 0x202f || k === 0x2009 || k === 0x2011 || k === 0x2013 || k === 0x09;
const kTettSkille = (k: number): boolean => k === 0x2e || k === 0x5f || k === 0x2d || k === 0x20 || k === 0xa0;

/** The units of a text before the normal form's rules: code point and source range of each. */
interface Enhetsrekke {
  kp: Int32Array;
  pos: Int32Array;
  slutt: Int32Array;
  antall: number;
  /**
   * Unit i is the text's character i: its range is [i, i + 1), and `pos` and `slutt` are not
   * written (a long text's ranges would cost eight bytes a character to say only that).
   */
  enkel?: boolean;
}

// The occurrence search writes both forms of each window of a long text: the last long text's
// units are kept (its lists are fresh, never the short texts' shared buffers), so the second
// form does not decode the window again. Callers only read them. Nothing but this holds the
// units once a form is written, so the next long text of about the same length writes its
// units into the same lists: a long text's windows would otherwise leave twelve bytes a
// character for the collector at every window, which JavaScriptCore lets pile up for tens of
// megabytes before it takes them.
// Only a text of up to two million characters is kept (twelve bytes a character): the whole of
// a copy's text of ten million searched once (the replacement patterns' form of it) would
// otherwise hold 120 MB of units for the rest of the run.
let sisteRekke: { tekst: string; rekke: Enhetsrekke } | null = null;
const SISTE_REKKE_MAKS = 1 << 21;

function enhetsrekke(tekst: string): Enhetsrekke {
  if (tekst.length < KORT) return enhetsrekkeAv(tekst);
  if (sisteRekke && sisteRekke.tekst === tekst) return sisteRekke.rekke;
  if (tekst.length > SISTE_REKKE_MAKS) return enhetsrekkeAv(tekst);
  const gammel = sisteRekke?.rekke;
  const plass = gammel && gammel.kp.length >= tekst.length && gammel.kp.length <= 2 * tekst.length ? gammel : undefined;
  sisteRekke = null;
  const rekke = enhetsrekkeAv(tekst, plass);
  sisteRekke = { tekst, rekke };
  return rekke;
}

/** Whether a text has nothing to decode: every character is its own unit. */
const utenEscapes = (tekst: string): boolean => erRenTekst(tekst) || !HAR_MER.test(tekst);

/** The code points of a text with nothing to decode, and each one's source range when asked; their number. */
function lesKodepunkter(tekst: string, kp: Int32Array, pos: Int32Array | null, slutt: Int32Array | null): number {
  let n = 0;
  for (let i = 0; i < tekst.length; ) {
    let k = tekst.charCodeAt(i);
    let l = 1;
    if (k >= 0xd800 && k <= 0xdbff && i + 1 < tekst.length) {
      const lav = tekst.charCodeAt(i + 1);
      if (lav >= 0xdc00 && lav <= 0xdfff) {
        k = (k - 0xd800) * 0x400 + (lav - 0xdc00) + 0x10000;
        l = 2;
      }
    }
    kp[n] = k;
    if (pos !== null && slutt !== null) {
      pos[n] = i;
      slutt[n] = i + l;
    }
    n++;
    i += l;
  }
  return n;
}

/**
 * The units of a text written without maps: a long text with nothing to decode needs its code
 * points only, a third of its units' lists (the source ranges are never read).
 */
function enheterUtenKart(tekst: string, plass?: Int32Array): Enhetsrekke {
  if (tekst.length < KORT || sisteRekke?.tekst === tekst || !utenEscapes(tekst)) return enhetsrekke(tekst);
  const kp = plass && plass.length >= tekst.length ? plass : new Int32Array(tekst.length);
  return { kp, pos: kp, slutt: kp, antall: lesKodepunkter(tekst, kp, null, null) };
}

/** The units of a text; those of a long text without escapes go into `plass`'s lists when given. */
function enhetsrekkeAv(tekst: string, plass?: Enhetsrekke): Enhetsrekke {
  if (utenEscapes(tekst)) {
    // Nothing to decode: every character is its own unit.
    const kort = tekst.length < KORT;
    const kp = kort ? kladd.kp : plass?.kp ?? new Int32Array(tekst.length);
    if (!kort) {
      // Without a pair of surrogates every unit is one character, at its own index.
      const antall = lesKodepunkter(tekst, kp, null, null);
      if (antall === tekst.length) return { kp, pos: kp, slutt: kp, antall, enkel: true };
    }
    const egne = plass && !plass.enkel ? plass : undefined;
    const pos = kort ? kladd.pos : egne?.pos ?? new Int32Array(tekst.length);
    const slutt = kort ? kladd.slutt : egne?.slutt ?? new Int32Array(tekst.length);
    return { kp, pos, slutt, antall: lesKodepunkter(tekst, kp, pos, slutt) };
  }
  if (tekst.length >= 4096) return dekodRekke(tekst);
  // A short text is decoded with the unit records, which cost less than fresh lists here.
  const enheter = dekodEnheter(tekst);
  let antall = 0;
  for (const e of enheter) for (const _ of e.c) antall++;
  const kort = antall < KORT;
  const kp = kort ? kladd.kp : new Int32Array(antall);
  const pos = kort ? kladd.pos : new Int32Array(antall);
  const slutt = kort ? kladd.slutt : new Int32Array(antall);
  let n = 0;
  for (const e of enheter) {
    for (const c of e.c) {
      kp[n] = c.codePointAt(0)!;
      pos[n] = e.pos;
      slutt[n] = e.slutt;
      n++;
    }
  }
  return { kp, pos, slutt, antall };
}

/**
 * A growing list of units: code point and source range. While every unit is the source's
 * character at its own index the ranges are not written (`pos` null): a long text with nothing
 * that decodes would otherwise hold eight bytes a character to say only that.
 */
class Rekke {
  kp: Int32Array;
  pos: Int32Array | null = null;
  slutt: Int32Array | null = null;
  antall = 0;
  /** UTF-16 units of the joined text. */
  enheter = 0;
  constructor(plass: number) {
    this.kp = new Int32Array(plass);
  }
  legg(kp: number, pos: number, slutt: number): void {
    if (this.antall === this.kp.length) {
      const plass = Math.ceil(this.kp.length * 1.5) + 16;
      const vokst = (a: Int32Array): Int32Array => {
        const ny = new Int32Array(plass);
        ny.set(a);
        return ny;
      };
      this.kp = vokst(this.kp);
      if (this.pos && this.slutt) {
        this.pos = vokst(this.pos);
        this.slutt = vokst(this.slutt);
      }
    }
    this.kp[this.antall] = kp;
    if (this.pos || pos !== this.antall || slutt !== this.antall + 1) {
      const steder = this.steder();
      steder.pos[this.antall] = pos;
      steder.slutt[this.antall] = slutt;
    }
    this.antall++;
    this.enheter += kp > 0xffff ? 2 : 1;
  }
  /** The ranges, written out (each unit its own index) the first time they are asked. */
  steder(): { pos: Int32Array; slutt: Int32Array } {
    if (!this.pos || !this.slutt) {
      this.pos = new Int32Array(this.kp.length);
      this.slutt = new Int32Array(this.kp.length);
      for (let n = 0; n < this.antall; n++) {
        this.pos[n] = n;
        this.slutt[n] = n + 1;
      }
    }
    return { pos: this.pos, slutt: this.slutt };
  }
  /** Every code point of a decoded piece, without invisible and combining characters. */
  leggTegn(c: string, pos: number, slutt: number): void {
    for (const t of c) {
      if (erUsynlig(t) || erKombinerende(t)) continue;
      this.legg(t.codePointAt(0)!, pos, slutt);
    }
  }
  tekst(): string {
    const enheter = new Uint16Array(this.enheter);
    let n = 0;
    for (let i = 0; i < this.antall; i++) {
      const k = this.kp[i];
      if (k > 0xffff) {
        enheter[n++] = 0xd800 + ((k - 0x10000) >> 10);
        enheter[n++] = 0xdc00 + ((k - 0x10000) & 0x3ff);
      } else enheter[n++] = k;
    }
    return tekstAvEnheter(enheter, n);
  }
}

const kKombinerende = (k: number): boolean => k >= 0x300 && k <= 0x36f;

/** One pass of the full decoding without options, as `enPass` makes it, into a list of units. */
function enPassRekke(tekst: string): Rekke {
  const ut = new Rekke(tekst.length + 16);
  const n = tekst.length;
  let i = 0;
  while (i < n) {
    const k = tekst.charCodeAt(i);
    const nesteKombinerende = i + 1 < n && kKombinerende(tekst.charCodeAt(i + 1));
    const vanlig = (k >= 0x20 && k <= 0x7e && k !== 0x25 && k !== 0x26 && k !== 0x2b && k !== 0x5c) || k === 0x09 || k === 0x0a || k === 0x0d;
    if (vanlig && !nesteKombinerende) {
      ut.legg(k, i, i + 1);
      i++;
      continue;
    }
    const c = tekst[i];
    if (erUsynlig(c) || kKombinerende(k)) {
      i++;
      continue;
    }
    if (kanVæreEscape(c) || nesteKombinerende) {
      const e = dekodEscape(tekst, i);
      if (e) {
        ut.leggTegn(e.tegn, i, i + e.lengde);
        i += e.lengde;
        continue;
      }
    }
    if (k === 0x25) {
      const løp = prosentløp(tekst, i);
      if (løp) {
        for (const t of dekodProsentbytes(løp.bytes)) {
          if (t === '+' || t === ' ') ut.legg(0x20, i, løp.slutt);
          else ut.leggTegn(t, i, løp.slutt);
        }
        i = løp.slutt;
        continue;
      }
    }
    if (k === 0x2b) {
      ut.legg(0x20, i, i + 1);
      i++;
      continue;
    }
    // A lone surrogate pair stays one unit.
    const kp = tekst.codePointAt(i)!;
    ut.legg(kp, i, i + (kp > 0xffff ? 2 : 1));
    i += kp > 0xffff ? 2 : 1;
  }
  return ut;
}

/** Positions of `ny`, which refer to the joined text of `forrige`, carried back to the source. */
function sammensettRekke(forrige: Rekke, ny: Rekke): Rekke {
  const fs = forrige.steder();
  const ns = ny.steder();
  const lengde = forrige.enheter;
  const start = new Int32Array(lengde);
  const slutt = new Int32Array(lengde);
  for (let r = 0, u = 0; r < forrige.antall; r++) {
    start[u] = fs.pos[r];
    slutt[u] = fs.slutt[r];
    u++;
    if (forrige.kp[r] > 0xffff) {
      start[u] = fs.pos[r];
      slutt[u] = fs.slutt[r];
      u++;
    }
  }
  const kilde = forrige.antall ? fs.slutt[forrige.antall - 1] : 0;
  for (let r = 0; r < ny.antall; r++) {
    const p = ns.pos[r];
    const s = ns.slutt[r];
    ns.pos[r] = p < lengde ? start[p] : kilde;
    ns.slutt[r] = s - 1 < lengde && s > 0 ? slutt[s - 1] : kilde;
  }
  return ny;
}

/** The full decoding without options (what `dekodEnheter` gives), as a list of units. */
function dekodRekke(tekst: string): Enhetsrekke {
  let rekke = enPassRekke(tekst);
  let samlet = rekke.tekst();
  // A pass that changed nothing would give its own units again: a long text with a lone "â"
  // or "&" would otherwise write a second set of lists (twelve bytes a character) only to
  // find them equal.
  if (samlet === tekst) return somEnhetsrekke(rekke);
  for (let pass = 1; pass < 6 && HAR_MER.test(samlet); pass++) {
    const ny = enPassRekke(samlet);
    const nySamlet = ny.tekst();
    if (nySamlet === samlet) break;
    rekke = sammensettRekke(rekke, ny);
    samlet = nySamlet;
  }
  return somEnhetsrekke(rekke);
}

function somEnhetsrekke(r: Rekke): Enhetsrekke {
  const { kp, pos, slutt, antall } = r;
  return pos && slutt ? { kp, pos, slutt, antall } : { kp, pos: kp, slutt: kp, antall, enkel: true };
}

// Lower case and transliteration of one code point, ASCII from a table.
const ASCII_OMSKREVET = Array.from({ length: 128 }, (_, k) => String.fromCharCode(k >= 65 && k <= 90 ? k + 32 : k));
const omskrevetKp = new Map<number, string>();
function omskrivKp(k: number): string {
  if (k < 128) return ASCII_OMSKREVET[k];
  let v = omskrevetKp.get(k);
  if (v === undefined) {
    v = omskriv(String.fromCodePoint(k));
    if (omskrevetKp.size < 8192) omskrevetKp.set(k, v);
  }
  return v;
}

// The normal form's one unit for a code point of the first plane when it has exactly one
// (lower case and transliteration), 0 while not yet asked, -1 when it has none or several:
// the writer asks for every letter of a long text, and a typed table answers without a map.
const enEnhet = new Int32Array(0x10000);
function enEnhetFor(k: number): number {
  let v = enEnhet[k];
  if (v === 0) {
    const s = omskrivKp(k);
    v = s.length === 1 ? s.charCodeAt(0) : -1;
    // The unit 0 itself (NUL) has no table entry: it is written through the string road.
    if (v === 0) v = -1;
    enEnhet[k] = v;
  }
  return v;
}

// Short texts (names, values, the many small strings detection compares) are normalised
// in buffers kept between calls: a fresh typed array costs more than such a text's whole pass.
const KORT = 1 << 16;
const kladd = { enheter: new Uint16Array(KORT), kart: new Int32Array(KORT), kartSlutt: new Int32Array(KORT), kp: new Int32Array(KORT), pos: new Int32Array(KORT), slutt: new Int32Array(KORT) };

/** Lists a writer may write a long text into instead of fresh ones (grown where too short). */
interface Skriveplass {
  enheter: Uint16Array;
  kart: Int32Array;
  kartSlutt: Int32Array;
}

const UTEN_KART = new Int32Array(0);

/** A growing text of UTF-16 units with the source range of each unit. */
class Normalskriver {
  enheter: Uint16Array;
  kart: Int32Array;
  kartSlutt: Int32Array;
  lengde = 0;
  private readonly kort: boolean;
  /**
   * With `lånt` (null: none yet) the lists are never the short texts' shared buffers. Without
   * `medKart` only the text is written, and `avslutt` may not be asked.
   */
  constructor(
    plass: number,
    lånt?: Skriveplass | null,
    private readonly medKart = true,
  ) {
    this.kort = plass < KORT && lånt === undefined;
    const egne = lånt && lånt.enheter.length >= plass ? lånt : undefined;
    this.enheter = this.kort ? kladd.enheter : egne?.enheter ?? new Uint16Array(plass);
    this.kart = !medKart ? UTEN_KART : this.kort ? kladd.kart : egne?.kart ?? new Int32Array(plass);
    this.kartSlutt = !medKart ? UTEN_KART : this.kort ? kladd.kartSlutt : egne?.kartSlutt ?? new Int32Array(plass);
  }
  private vokse(): void {
    const plass = Math.ceil(this.enheter.length * 1.5) + 16;
    const e = new Uint16Array(plass);
    e.set(this.enheter);
    this.enheter = e;
    if (!this.medKart) return;
    const k = new Int32Array(plass);
    k.set(this.kart);
    const ks = new Int32Array(plass);
    ks.set(this.kartSlutt);
    this.kart = k;
    this.kartSlutt = ks;
  }
  skriv(enhet: number, pos: number, slutt: number): void {
    if (this.lengde >= this.enheter.length - 1) this.vokse();
    this.enheter[this.lengde] = enhet;
    if (this.medKart) {
      this.kart[this.lengde] = pos;
      this.kartSlutt[this.lengde] = slutt;
    }
    this.lengde++;
  }
  /** The text and its maps, each map one entry longer than the text (its end). */
  avslutt(kildelengde: number): Normalisert {
    const n = this.lengde;
    this.kart[n] = kildelengde;
    this.kartSlutt[n] = kildelengde;
    const lånt = this.enheter === kladd.enheter;
    return {
      flat: tekstAvEnheter(this.enheter, n),
      kart: lånt ? this.kart.slice(0, n + 1) : tilpass(this.kart, n + 1),
      kartSlutt: lånt ? this.kartSlutt.slice(0, n + 1) : tilpass(this.kartSlutt, n + 1),
    };
  }
  /** The text alone. */
  tekst(): string {
    return tekstAvEnheter(this.enheter, this.lengde);
  }
}

// A map that fills most of its buffer keeps it; one that fills little is copied to its size.
const tilpass = (a: Int32Array, n: number): Int32Array => (a.length - n > (n >> 3) + 64 ? a.slice(0, n) : a.subarray(0, n));

function tekstAvEnheter(enheter: Uint16Array, n: number): string {
  const deler: string[] = [];
  for (let i = 0; i < n; i += 8192) deler.push(String.fromCharCode.apply(null, enheter.subarray(i, Math.min(n, i + 8192)) as unknown as number[]));
  return deler.join('');
}

const TEKSTBIT = 1 << 20;
const BITSLINGRING = 1 << 16;
const erAz = (k: number): boolean => k >= 0x61 && k <= 0x7a;

/**
 * The normal form of a text without its maps (`normaliserMedPosisjoner(tekst, tett).flat`):
 * for a long text searched before it is known that anything in it matches, where the maps
 * would cost eight bytes a character for nothing.
 */
export function normalTekst(tekst: string, tett = false): string {
  const kjent = sisteNormaliserte.find((s) => s.tett === tett && s.tekst === tekst);
  if (kjent) return kjent.svar.flat;
  if (tekst.length < 2 * TEKSTBIT || !utenEscapes(tekst)) return normalskriv(tekst, tett, undefined, false).tekst();
  // A long text with nothing to decode is written a piece at a time into the same two lists,
  // each piece cut between two letters a–z. No rule of the normal form looks past a letter
  // (the blank and digit rules look at the units on either side of a blank, a separator or
  // a run of them), so the pieces' forms joined are the whole text's form.
  const kp = new Int32Array(TEKSTBIT + BITSLINGRING);
  const plass: Skriveplass = { enheter: new Uint16Array(2 * (TEKSTBIT + BITSLINGRING)), kart: UTEN_KART, kartSlutt: UTEN_KART };
  const deler: string[] = [];
  for (let a = 0; a < tekst.length; ) {
    const b = bitslutt(tekst, a + TEKSTBIT);
    deler.push(normalskriv(tekst.slice(a, b), tett, plass, false, kp).tekst());
    a = b;
  }
  return deler.join('');
}

/** Where a piece from about `fra` ends: between two letters a–z, else at the text's end. */
function bitslutt(tekst: string, fra: number): number {
  if (fra >= tekst.length) return tekst.length;
  const grense = Math.min(tekst.length, fra + BITSLINGRING);
  for (let p = Math.max(1, fra); p < grense; p++) if (erAz(tekst.charCodeAt(p)) && erAz(tekst.charCodeAt(p - 1))) return p;
  return tekst.length;
}

function normaliser(tekst: string, tett: boolean): Normalisert {
  return normalskriv(tekst, tett).avslutt(tekst.length);
}

// Two places a caller can lend for one window of a long text at a time (the plain form and the
// tight one): a window's forms are dead once it is searched, and writing the next window's
// into the same lists leaves the collector nothing of them.
const vindusplasser: (Skriveplass | undefined)[] = [undefined, undefined];

/**
 * As `normaliserMedPosisjoner`, but the maps are written into the lists of place `plass` (0 or
 * 1) and hold only until the next call with that place; nothing is kept in the cache. For a
 * caller that searches a long text one window after another and keeps nothing of a window.
 */
export function normaliserIVindu(tekst: string, tett: boolean, plass: 0 | 1): Normalisert {
  const ut = normalskriv(tekst, tett, vindusplasser[plass] ?? null);
  const n = ut.lengde;
  ut.kart[n] = tekst.length;
  ut.kartSlutt[n] = tekst.length;
  vindusplasser[plass] = { enheter: ut.enheter, kart: ut.kart, kartSlutt: ut.kartSlutt };
  return { flat: tekstAvEnheter(ut.enheter, n), kart: ut.kart.subarray(0, n + 1), kartSlutt: ut.kartSlutt.subarray(0, n + 1) };
}

function normalskriv(tekst: string, tett: boolean, lånt?: Skriveplass | null, medKart = true, kpPlass?: Int32Array): Normalskriver {
  const { kp, pos, slutt, antall, enkel } = medKart ? enhetsrekke(tekst) : enheterUtenKart(tekst, kpPlass);
  const ut = new Normalskriver(antall + 16, lånt, medKart);
  // The last UTF-16 unit written, or -1 before the first.
  let sist = -1;
  const skriv = (s: string, fra: number, til: number): void => {
    for (let k = 0; k < s.length; k++) ut.skriv(s.charCodeAt(k), fra, til);
    if (s.length) sist = s.charCodeAt(s.length - 1);
  };
  const skilleEllerBlank = (k: number): boolean => kSkille(k) || kBlank(k);
  for (let i = 0; i < antall; i++) {
    const c = kp[i];
    if (kSiffer(sist) && skilleEllerBlank(c)) {
      let j = i;
      while (j < antall && skilleEllerBlank(kp[j])) j++;
      const løp = j - i;
      if ((løp === 2 || løp === 3) && j < antall && kSiffer(kp[j])) {
        i = j - 1;
        continue;
      }
    }
    const neste = i + 1 < antall ? kp[i + 1] : -1;
    const fra = enkel ? i : pos[i];
    const til = enkel ? i + 1 : slutt[i];
    if (kBlank(c)) {
      if (sist === -1 || sist === 0x20) continue;
      if (kSiffer(sist) && kSiffer(neste)) continue;
      if (tett && kBokstav(sist) && kBokstav(neste)) continue;
      ut.skriv(0x20, fra, til);
      sist = 0x20;
      continue;
    }
    if (kSkille(c)) {
      if (kSiffer(sist) && kSiffer(neste)) continue;
      if (tett && kTettSkille(c) && kBokstav(sist) && kBokstav(neste)) continue;
    }
    if (c < 128 && (c < 65 || c > 90)) {
      ut.skriv(c, fra, til);
      sist = c;
    } else if (c >= 65 && c <= 90) {
      ut.skriv(c + 32, fra, til);
      sist = c + 32;
    } else {
      const e = c <= 0xffff ? enEnhetFor(c) : -1;
      if (e > 0) {
        ut.skriv(e, fra, til);
        sist = e;
      } else skriv(omskrivKp(c), fra, til);
    }
  }
  return ut;
}

// The normal-form cache is bounded: the application and the watch-folder service run for
// days and see millions of distinct texts. When it is full the older half goes.
const normalCache = new Map<string, string>();
export const NORMALFORM_CACHE_GRENSE = 20_000;

function husk(nøkkel: string, lag: () => string): string {
  const kjent = normalCache.get(nøkkel);
  if (kjent !== undefined) return kjent;
  const verdi = lag();
  if (normalCache.size >= NORMALFORM_CACHE_GRENSE) {
    let fjern = normalCache.size >> 1;
    for (const k of normalCache.keys()) {
      if (fjern-- <= 0) break;
      normalCache.delete(k);
    }
  }
  normalCache.set(nøkkel, verdi);
  return verdi;
}

export function normalformCacheStørrelse(): number {
  return normalCache.size;
}

export function normalform(tekst: string, tett = false): string {
  return husk((tett ? 't' : 'l') + tekst, () => normalskriv(tekst, tett).tekst().trim());
}

export function ocrFolding(n: Normalisert): Normalisert {
  const { flat, kart, kartSlutt } = n;
  const ut = new Normalskriver(flat.length + 16);
  for (let i = 0; i < flat.length; i++) {
    const par = flat.slice(i, i + 2);
    const erstatt = par === 'rn' ? 'm' : par === 'cl' ? 'd' : par === 'vv' ? 'w' : undefined;
    if (erstatt) {
      ut.skriv(erstatt.charCodeAt(0), kart[i], kartSlutt[i + 1]);
      i++;
      continue;
    }
    let c = flat[i];
    if ((c === '0' || c === '1' || c === '|' || c === '5') && erBokstav(flat[i - 1]) && erBokstav(flat[i + 1])) {
      c = c === '0' ? 'o' : c === '5' ? 's' : 'l';
    }
    ut.skriv(c.charCodeAt(0), kart[i], kartSlutt[i]);
  }
  const svar = ut.avslutt(0);
  svar.kart[svar.flat.length] = kart[flat.length];
  svar.kartSlutt[svar.flat.length] = kartSlutt[flat.length];
  return svar;
}

export function ocrForm(tekst: string): string {
  return husk('o' + tekst, () => ocrFolding(normaliserMedPosisjoner(tekst)).flat.trim());
}

export function finnAlle(n: Normalisert, nål: string): Array<[number, number]> {
  const ut: Array<[number, number]> = [];
  if (!nål) return ut;
  let i = n.flat.indexOf(nål);
  while (i >= 0) {
    ut.push([n.kart[i], n.kartSlutt[i + nål.length - 1]]);
    i = n.flat.indexOf(nål, i + 1);
  }
  return ut;
}

export function personnøkkel(funn: { type: string; entityKey: string }): string {
  if (funn.type !== 'person') return funn.entityKey;
  return 'person:' + ocrForm(funn.entityKey.slice('person:'.length));
}

const BILDETYPER = new Set(['pdf', 'png', 'jpg', 'jpeg', 'jpe', 'gif', 'bmp', 'tif', 'tiff', 'webp', 'heic', 'heif']);
export const erBildeType = (ext: string): boolean => BILDETYPER.has(ext.toLowerCase());

export function erMaskinlest(fil: { ext?: string; name?: string; maskinlestFra?: number }, offset = 0): boolean {
  const ext = (fil.ext ?? fil.name?.split('.').pop() ?? '').toLowerCase().replace(/^\./, '');
  if (ext !== 'pdf') return erBildeType(ext);
  return fil.maskinlestFra !== undefined && offset >= fil.maskinlestFra;
}

// ---- Windows of decoded text ---------------------------------------------------------------

const vinduCache = new Map<string, { tekst: string; offset: number; antall: number; før: boolean; enheter: Enhet[] }>();

function valgnøkkel(v: Dekodevalg): string {
  return (v.adresse ? 'a' : '') + (v.usynlig ? 'u' : '');
}

export function enheterFør(tekst: string, offset: number, antall: number, valg: Dekodevalg = {}): Enhet[] {
  const nøkkel = valgnøkkel(valg);
  const c = vinduCache.get(nøkkel);
  if (antall <= 80 && c && c.før && c.tekst === tekst && c.offset === offset && c.antall === antall) return c.enheter;
  const rå = tekst.slice(Math.max(0, offset - antall - 64), offset);
  let svar: Enhet[];
  if (erRenTekst(rå)) {
    const fra = Math.max(0, offset - antall);
    svar = Array.from(tekst.slice(fra, offset), (ch, i) => ({ c: ch, pos: fra + i, slutt: fra + i + 1 }));
  } else {
    let start = Math.max(0, offset - antall - 12);
    let enheter: Enhet[];
    for (;;) {
      const bit = tekst.slice(start, offset);
      enheter = dekodEnheter(bit, valg).map((e) => ({ c: e.c, pos: e.pos + start, slutt: e.slutt + start }));
      const L = offset - start;
      const U = enheter.length;
      if (U > antall || start === 0 || L > 8 * antall) break;
      start = Math.max(0, offset - Math.max(2 * L, Math.ceil((L * (antall + 2) * 5) / (4 * Math.max(1, U))) + 12));
    }
    svar = enheter.slice(Math.max(0, enheter.length - antall));
  }
  if (antall <= 80) vinduCache.set(nøkkel, { tekst, offset, antall, før: true, enheter: svar });
  return svar;
}

export function enheterEtter(tekst: string, offset: number, antall: number, valg: Dekodevalg = {}): Enhet[] {
  const nøkkel = valgnøkkel(valg) + '>';
  const c = vinduCache.get(nøkkel);
  if (antall <= 80 && c && !c.før && c.tekst === tekst && c.offset === offset && c.antall === antall) return c.enheter;
  const rå = tekst.slice(offset, offset + antall + 64);
  let svar: Enhet[];
  if (erRenTekst(rå)) {
    svar = Array.from(tekst.slice(offset, offset + antall), (ch, i) => ({ c: ch, pos: offset + i, slutt: offset + i + 1 }));
  } else {
    let slutt = Math.min(tekst.length, offset + antall + 12);
    let enheter: Enhet[];
    for (;;) {
      enheter = dekodEnheter(tekst.slice(offset, slutt), valg).map((e) => ({ c: e.c, pos: e.pos + offset, slutt: e.slutt + offset }));
      const L = slutt - offset;
      const U = enheter.length;
      if (U > antall || slutt >= tekst.length || L > Math.max(8 * antall, 64)) break;
      slutt = Math.min(tekst.length, offset + Math.max(2 * L, Math.ceil((L * (antall + 2)) / Math.max(1, U)) + 12));
    }
    svar = enheter.slice(0, antall);
  }
  if (antall <= 80) vinduCache.set(nøkkel, { tekst, offset, antall, før: false, enheter: svar });
  return svar;
}

const samle = (e: Enhet[]): string => e.map((x) => x.c).join('');

export function tekstFør(tekst: string, offset: number, antall: number, valg: Dekodevalg = {}): string {
  const s = samle(enheterFør(tekst, offset, antall, valg));
  return valg.adresse ? s : s.normalize('NFKC');
}

export function tekstEtter(tekst: string, offset: number, antall: number): string {
  return samle(enheterEtter(tekst, offset, antall)).normalize('NFKC');
}

export function dekodet(tekst: string): string {
  return (erRenTekst(tekst) ? tekst : samle(dekodEnheter(tekst))).normalize('NFKC');
}

export function dekodetAdresse(tekst: string, usynlig = false): string {
  return samle(dekodEnheter(tekst, { adresse: true, usynlig }));
}
