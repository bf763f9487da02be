// The normal form as it was first written, one record per character: the reference the
// faster form in normalform.ts is held to, result for result.
import { dekodEnheter, erRenTekst } from './normalform';

export interface Gammel {
  flat: string;
  kart: number[];
  kartSlutt: number[];
}

const HAR_MER =
  /[\\&%+\u0000-\u0008\u000b\u000c\u000e-\u001f\u0300-\u036f\u00ad\u200b-\u200d\u2060\ufeffÂÃâ\ufb00-\ufb06\uff01-\uff5e\u212b]/;

const SKILLE = new Set([' ', '.', '-', '_', '/', '\u00a0', '\u202f', '\u2009', '\u2011', '\u2013', '\t']);
const TETT_SKILLE = new Set(['.', '_', '-', ' ', '\u00a0']);
const erSiffer = (c: string | undefined): boolean => c !== undefined && c >= '0' && c <= '9';
// Asked for every character of every text the writer searches: the answers are kept per
// character (a bounded table, since texts can hold any number of distinct characters).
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
const blank = tegnsvar((c) => /\s/.test(c));
const erBokstav = (c: string | undefined): boolean => c !== undefined && bokstav(c);
const erBlank = (c: string | undefined): boolean => c !== undefined && blank(c);

const OMSKRIV: Readonly<Record<string, string>> = {
  ø: 'o',
  å: 'a',
  æ: 'ae',
  é: 'e',
  è: 'e',
  ê: 'e',
  ë: 'e',
  ä: 'a',
  á: 'a',
  à: 'a',
  â: 'a',
  ö: 'o',
  ó: 'o',
  ò: 'o',
  ô: 'o',
  ü: 'u',
  ú: 'u',
  ù: 'u',
  ñ: 'n',
  ç: 'c',
  í: 'i',
  ì: 'i',
  ý: 'y',
  š: 's',
  ž: 'z',
  ð: 'd',
  þ: 'th',
};

const omskriv = tegnsvar((c: string): string => {
  const l = c.toLowerCase();
  return OMSKRIV[l] ?? l;
});

export function normaliserGammel(tekst: string, tett: boolean): Gammel {
  // One element per character, each with its unit's source range.
  const tegn: string[] = [];
  const pos: number[] = [];
  const slutt: number[] = [];
  if (erRenTekst(tekst) || !HAR_MER.test(tekst)) {
    // Nothing to decode: every character is its own unit. Built straight from the text,
    // since the unit records of the full decoding cost more than the rest of this pass.
    for (let i = 0; i < tekst.length;) {
      const k = tekst.codePointAt(i)!;
      const n = k > 0xffff ? 2 : 1;
      tegn.push(n === 1 ? tekst[i] : tekst.slice(i, i + 2));
      pos.push(i);
      slutt.push(i + n);
      i += n;
    }
  } else {
    for (const e of dekodEnheter(tekst)) {
      for (const c of e.c) {
        tegn.push(c);
        pos.push(e.pos);
        slutt.push(e.slutt);
      }
    }
  }
  // The output is gathered in parts and its last unit kept aside: reading the end of a
  // string built by appending makes the engine copy the whole string every time.
  const deler: string[] = [];
  let siste: string | undefined;
  const kart: number[] = [];
  const kartSlutt: number[] = [];
  const skriv = (s: string, i: number): void => {
    if (!s) return;
    deler.push(s);
    siste = s[s.length - 1];
    // One map entry per UTF-16 unit, so flat offsets index the maps even past an emoji.
    for (let k = 0; k < s.length; k++) {
      kart.push(pos[i]);
      kartSlutt.push(slutt[i]);
    }
  };
  const sist = (): string | undefined => siste;
  const erSkilleEllerBlank = (c: string | undefined): boolean => c !== undefined && (SKILLE.has(c) || erBlank(c));
  for (let i = 0; i < tegn.length; i++) {
    const c = tegn[i];
    if (erSkilleEllerBlank(c) && erSiffer(sist())) {
      let j = i;
      while (j < tegn.length && erSkilleEllerBlank(tegn[j])) j++;
      const løp = j - i;
      if ((løp === 2 || løp === 3) && erSiffer(tegn[j])) {
        i = j - 1;
        continue;
      }
    }
    const neste = tegn[i + 1];
    if (erBlank(c)) {
      const s = sist();
      if (s === undefined || s === ' ') continue;
      if (erSiffer(s) && erSiffer(neste)) continue;
      if (tett && erBokstav(s) && erBokstav(neste)) continue;
      if (tett && TETT_SKILLE.has(c) && erBokstav(s) && erBokstav(neste)) continue;
      skriv(' ', i);
      continue;
    }
    if (SKILLE.has(c)) {
      const s = sist();
      if (erSiffer(s) && erSiffer(neste)) continue;
      if (tett && TETT_SKILLE.has(c) && erBokstav(s) && erBokstav(neste)) continue;
    }
    skriv(omskriv(c), i);
  }
  kart.push(tekst.length);
  kartSlutt.push(tekst.length);
  return { flat: deler.join(''), kart, kartSlutt };
}
