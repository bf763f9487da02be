// The verifier's readings of an Office XML part: the attribute values a person wrote, read
// by the same rules the scrub keeps structure by, so a script code or an enumeration that
// reads like a first name is not called a remnant, and a code standing where the schema
// fixes the value is reported as damage.
import { attributtslag, TOKENFORM } from './kontorattributter';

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
      });
      if (slag !== 'struktur') {
        if (verdi.length >= 2) tekst.push(verdi);
      } else if (TOKENFORM.test(verdi.trim()) && !/^(?:xmlns|Target)/u.test(a[1])) skadet.push(`${a[1]}="${verdi}"`);
    }
  }
  return { tekst, skadet };
}

export const SKADETEKST = {
  strukturattributt: (hva: string) =>
    `strukturverdien ${hva} er byttet ut med en kode; delen er skadet, og kopien åpner kanskje ikke`,
};
