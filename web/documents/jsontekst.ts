// JSON files are read and cleaned as text, with their escapes as they stand; detection reads
// a name written with \u00f8 through its own decoded view. The helpers here decode escapes
// where a plain view is wanted, find the strings and keep inserted codes quoted.

const erHex4 = (s: string) => /^[0-9a-fA-F]{4}$/.test(s);

/** Decodes \uXXXX escapes to characters, leaving the ones that must stay escapes. */
export function avkodJsonEscapes(tekst: string): string {
  return avkod(tekst, false).tekst;
}

/**
 * The decoded text with, for every position of it (and its end), the position in the source:
 * a decoded character stands where its escape began.
 */
export function avkodJsonEscapesMedKart(tekst: string): { tekst: string; kart: number[] } {
  const r = avkod(tekst, true);
  return { tekst: r.tekst, kart: r.kart! };
}

function avkod(tekst: string, medKart: boolean): { tekst: string; kart?: number[] } {
  const kart: number[] | undefined = medKart ? [] : undefined;
  const kopier = (a: number, b: number): void => {
    if (kart) for (let p = a; p < b; p++) kart.push(p);
  };
  const ut: string[] = [];
  let fra = 0;
  let i = 0;
  while (i < tekst.length) {
    if (tekst[i] !== '\\') {
      i++;
      continue;
    }
    let k = i;
    while (k < tekst.length && tekst[k] === '\\') k++;
    // An even run is escaped backslashes only; with an odd run the last one starts an escape.
    const esc = k - 1;
    if ((k - i) % 2 === 0 || tekst[k] !== 'u' || !erHex4(tekst.slice(k + 1, k + 5))) {
      i = k;
      continue;
    }
    let kode = parseInt(tekst.slice(k + 1, k + 5), 16);
    let slutt = k + 5;
    if (kode >= 0xd800 && kode <= 0xdbff && tekst.startsWith('\\u', slutt) && erHex4(tekst.slice(slutt + 2, slutt + 6))) {
      const lav = parseInt(tekst.slice(slutt + 2, slutt + 6), 16);
      if (lav >= 0xdc00 && lav <= 0xdfff) {
        kode = 0x10000 + ((kode - 0xd800) << 10) + (lav - 0xdc00);
        slutt += 6;
      }
    }
    // Control and ASCII escapes (\u0022 among them) keep the JSON valid only as written.
    const behold = kode < 0xa0 || (kode >= 0xd800 && kode <= 0xdfff) || kode === 0x2028 || kode === 0x2029;
    if (!behold) {
      const tegn = String.fromCodePoint(kode);
      ut.push(tekst.slice(fra, esc), tegn);
      kopier(fra, esc);
      if (kart) for (let n = 0; n < tegn.length; n++) kart.push(esc);
      fra = slutt;
    }
    i = slutt;
  }
  ut.push(tekst.slice(fra));
  kopier(fra, tekst.length);
  kart?.push(tekst.length);
  return { tekst: ut.join(''), kart };
}

export interface Spenn {
  start: number;
  end: number;
}

/** The spans of string contents, keys and values alike; an unterminated string runs to the end. */
export function jsonStrenger(tekst: string): Spenn[] {
  const spenn: Spenn[] = [];
  let i = 0;
  while (i < tekst.length) {
    if (tekst[i] !== '"') {
      i++;
      continue;
    }
    const start = i + 1;
    let j = start;
    while (j < tekst.length && tekst[j] !== '"') j += tekst[j] === '\\' ? 2 : 1;
    const end = Math.min(j, tekst.length);
    spenn.push({ start, end });
    i = end + 1;
  }
  return spenn;
}

/**
 * Cuts each finding to the string it overlaps most, so that a replacement never
 * swallows a quote or a comma and the copy stays valid JSON.
 */
export function klippTilJsonStreng<T extends { start: number; end: number; text: string }>(funn: T[], tekst: string): T[] {
  const strenger = jsonStrenger(tekst);
  const ut: T[] = [];
  for (const f of funn) {
    let best: Spenn | null = null;
    let mest = 0;
    for (const s of strenger) {
      const o = Math.min(f.end, s.end) - Math.max(f.start, s.start);
      if (o > mest) {
        mest = o;
        best = s;
      }
    }
    if (!best || (f.start >= best.start && f.end <= best.end)) {
      ut.push(f);
      continue;
    }
    let s = Math.max(f.start, best.start);
    let e = Math.min(f.end, best.end);
    while (s < e && /\s/.test(tekst[s])) s++;
    while (e > s && /\s/.test(tekst[e - 1])) e--;
    if (s < e) ut.push({ ...f, start: s, end: e, text: tekst.slice(s, e) });
  }
  return ut;
}

const MERKELAPP = /\[\p{Lu}[^\[\]"{}\n,:]*\]/gu;

/** Quotes the bracketed labels that replaced bare values (numbers), so the copy parses. */
export function siterMerkelapper(tekst: string): string {
  const strenger = jsonStrenger(tekst);
  const iStreng = (p: number) => strenger.some((s) => p >= s.start && p < s.end);
  return tekst.replace(MERKELAPP, (m, p: number) => (iStreng(p) ? m : JSON.stringify(m)));
}
