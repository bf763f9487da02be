// A long case-insensitive alternation of phrases, searched from the word starts of a text
// instead of by one pass of the whole pattern. A pattern of some hundred phrases with the i and
// u flags cost JavaScriptCore 1.6 s over a million characters, as it tried every phrase at
// every place no letter stood before; here each place is tried only with the phrases whose
// first character can match the character standing there, kept in the pattern's order. At one
// place the pattern tries its phrases in order and a phrase that cannot match the first
// character fails at once, so the shorter list gives the same match at that place, and places
// are taken left to right after the previous match as a global search takes them: the matches
// are the same.

const ORDTEGN = /[\p{L}\p{N}]/u;

/** Whether a phrase holds an alternative of its own outside any group or class. */
function harToppalternativ(p: string): boolean {
  let dybde = 0;
  let iKlasse = false;
  for (let i = 0; i < p.length; i++) {
    const c = p[i];
    if (c === '\\') i++;
    else if (iKlasse) iKlasse = c !== ']';
    else if (c === '[') iKlasse = true;
    else if (c === '(') dybde++;
    else if (c === ')') dybde--;
    else if (c === '|' && dybde === 0) return true;
  }
  return false;
}

/** The first element of a phrase when it must consume one character; undefined when unsure. */
function førsteLedd(p: string): string | undefined {
  if (harToppalternativ(p)) return undefined;
  let ledd: string;
  if (p[0] === '[') {
    let i = 1;
    if (p[i] === '^') return undefined;
    if (p[i] === ']') i++;
    for (; i < p.length && p[i] !== ']'; i++) if (p[i] === '\\' || p[i] === '[') return undefined;
    if (i >= p.length) return undefined;
    ledd = p.slice(0, i + 1);
  } else if (/^[\p{L}\p{N} ]/u.test(p)) ledd = String.fromCodePoint(p.codePointAt(0)!);
  else return undefined;
  const etter = p.slice(ledd.length);
  // Optional or repeated from none: the phrase may start with what comes after.
  if (/^(?:[?*]|\{0)/u.test(etter)) return undefined;
  return ledd;
}

export interface Ordstartsøk {
  /** The matches [start, end) left to right, each after the previous one, as a global search gives them. */
  treff(tekst: string): Generator<[number, number]>;
}

/**
 * `(?<![\p{L}\p{N}])(?:p1|p2|…)` + `etter`, with `flagg` (i and u expected), searched from the
 * word starts; undefined when a phrase refers back to a group (the shorter lists would number
 * their groups differently).
 */
export function lagOrdstartsøk(fraser: readonly string[], etter: string, flagg: string): Ordstartsøk | undefined {
  if (fraser.some((p) => /\\(?:[1-9]|k<)/u.test(p))) return undefined;
  const ledd = fraser.map(førsteLedd);
  const leddtest = new Map<string, RegExp>();
  for (const l of ledd) if (l !== undefined && !leddtest.has(l)) leddtest.set(l, new RegExp(`^(?:${l})`, flagg.replace(/[gy]/gu, '')));
  // Per character code: the pattern of the phrases that can start there (null: none).
  const forTegn = new Map<number, RegExp | null>();
  const etterMønster = new Map<string, RegExp>();
  const sticky = `${flagg.replace(/[gy]/gu, '')}y`;
  const mønsterFor = (kp: number): RegExp | null => {
    let m = forTegn.get(kp);
    if (m !== undefined) return m;
    const c = String.fromCodePoint(kp);
    const valgt: number[] = [];
    ledd.forEach((l, i) => {
      if (l === undefined || leddtest.get(l)!.test(c)) valgt.push(i);
    });
    if (valgt.length === 0) m = null;
    else {
      const nøkkel = valgt.join(',');
      m = etterMønster.get(nøkkel) ?? null;
      if (m === null) {
        m = new RegExp(`(?:${valgt.map((i) => `(?:${fraser[i]})`).join('|')})${etter}`, sticky);
        etterMønster.set(nøkkel, m);
      }
    }
    forTegn.set(kp, m);
    return m;
  };
  const ordtegn = new Map<number, boolean>();
  const erOrdtegn = (kp: number): boolean => {
    let v = ordtegn.get(kp);
    if (v === undefined) ordtegn.set(kp, (v = ORDTEGN.test(String.fromCodePoint(kp))));
    return v;
  };
  return {
    *treff(tekst: string): Generator<[number, number]> {
      const n = tekst.length;
      let fri = 0;
      let forrige = false;
      for (let i = 0; i < n; ) {
        const kp = tekst.codePointAt(i)!;
        const bredde = kp > 0xffff ? 2 : 1;
        if (!forrige && i >= fri) {
          const m = mønsterFor(kp);
          if (m !== null) {
            m.lastIndex = i;
            const r = m.exec(tekst);
            if (r !== null) {
              const slutt = i + r[0].length;
              yield [i, slutt];
              // An empty match moves on one unit, as a global search does.
              fri = slutt > i ? slutt : i + 1;
            }
          }
        }
        forrige = erOrdtegn(kp);
        i += bredde;
      }
    },
  };
}
