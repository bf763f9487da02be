// Small text tools for raw Office XML: the readers match patterns over the part text so that
// offsets and entity handling stay exactly as the rewriting expects.

const NAVNGITTE: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** Decodes character references and the five XML entities; anything else stays as written. */
export function dekodEntiteter(s: string): string {
  if (s.indexOf('&') < 0) return s;
  return s.replace(/&(#[xX][0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos);/g, (hel, e: string) => {
    if (e[0] !== '#') return NAVNGITTE[e];
    const kode = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
    if (!Number.isFinite(kode) || kode > 0x10ffff || (kode >= 0xd800 && kode <= 0xdfff)) return hel;
    return String.fromCodePoint(kode);
  });
}

/** Escapes CDATA contents so that a later entity decoding gives them back literally. */
export function escapeCdata(xml: string): string {
  if (xml.indexOf('<![CDATA[') < 0) return xml;
  return xml.replace(/<!\[CDATA\[([\s\S]*?)\]\]>/g, (_h, inn: string) =>
    inn.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'),
  );
}

/** Removes comments and processing instructions, keeping the XML declaration. */
export function fjernKommentarer(xml: string): string {
  return xml.replace(/<!--[\s\S]*?-->/g, '').replace(/<\?(?!xml[\s?])[\s\S]*?\?>/g, '');
}

export const samleMellomrom = (s: string) => s.replace(/\s+/g, ' ').trim();

function deler(s: string): (string | number)[] {
  return (s.toLowerCase().match(/\d+|\D+/g) ?? []).map((d) => (/^\d/.test(d) ? Number(d) : d));
}

/** Natural order: digit runs compare as numbers, so slide2 comes before slide10. */
export function naturligSammenlign(a: string, b: string): number {
  const x = deler(a);
  const y = deler(b);
  for (let i = 0; i < Math.min(x.length, y.length); i++) {
    const p = x[i];
    const q = y[i];
    if (p === q) continue;
    if (typeof p === 'number' && typeof q === 'number') return p - q;
    return String(p) < String(q) ? -1 : 1;
  }
  if (x.length !== y.length) return x.length - y.length;
  return a < b ? -1 : a > b ? 1 : 0;
}

export function sorterEtterKlasse(navn: string[], klasse: (n: string) => number): string[] {
  return [...navn].sort((a, b) => klasse(a) - klasse(b) || naturligSammenlign(a, b));
}

export const escRegex = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The prefixes (the empty one for a default namespace) bound to any of the given namespaces. */
export function prefikserFor(xml: string, navnerom: string[]): string[] {
  const ut = new Set<string>();
  const re = /\sxmlns(?::([\w.-]+))?\s*=\s*(["'])(.*?)\2/g;
  let m: RegExpExecArray | null;
  while ((m = re.exec(xml))) if (navnerom.includes(m[3])) ut.add(m[1] ?? '');
  return [...ut];
}
