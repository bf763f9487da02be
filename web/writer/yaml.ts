// The YAML front matter of a Markdown copy. Replacement puts tokens in square brackets where
// values stood, and YAML reads a value or key that begins with "[" as a flow collection and
// refuses brackets in anchor names. `rensYaml` mends only what replacement broke: such values
// and keys get a string tag and quotes, flow items holding a token are quoted, and anchor and
// alias names lose their brackets. Every other byte stays as it was. `angreYaml` takes back
// what a reversal can restore, so a reverted file has the source's form again.
//
// The block is walked by hand, line by line: a YAML library would parse and dump it, and a
// dump cannot keep the bytes of everything the replacement did not touch.

export interface Yamlresultat {
  tekst: string;
  /** Values set in quotes with a string tag. */
  sitert: number;
  /** Keys set in quotes (complex keys and flow items before ":" among them). */
  nøkler: number;
  /** Quoted texts that began with a label, a generalisation or an own replacement text. */
  avMerke: number;
  /** The user's own "!!str" tags written in full form. */
  egne: number;
  /** Anchor and alias names that held a token. */
  ankre: number;
  /** Of those, names whose brackets were not a plain pseudonym code. */
  ankreAvMerke: number;
  /** Names that still hold a character outside ASCII letters, digits, "_" and "-". */
  ankreUlest: number;
}

const FULL_TAG = '!<tag:yaml.org,2002:str>';
const KORT_TAG = '!!str';
const GENERALISERINGER: ReadonlySet<string> = new Set(['[BY]', '[ÅR]', '[ALDER]']);
/** A token at the start of a text: a code token (internal or full code) or a generalisation. */
const TOKEN_VED_START = /^(?:\[[A-ZÆØÅ][A-ZÆØÅ.-]*_[0-9A-Z]+(?:-[0-9A-Z]+)?\]|\[BY\]|\[ÅR\]|\[ALDER\])/u;
const KODE_HEL = /^\[[A-ZÆØÅ][A-ZÆØÅ.-]*_[0-9A-Z]+(?:-[0-9A-Z]+)?\]$/u;
/** A bracketed label as it may stand in an anchor or a plain text. */
const LAPP_HER = /\[[A-ZÆØÅ][A-ZÆØÅ0-9_.\-/ ]*\]/uy;
const LAPP_ALLE = /\[[A-ZÆØÅ][A-ZÆØÅ0-9_.\-/ ]*\]/gu;
const KODELIKT = /[A-ZÆØÅ][A-ZÆØÅ._-]*_[0-9A-Z]+(?:-[0-9A-Z]+)?/gu;

const blank = (c: string | undefined): boolean => c === ' ' || c === '\t';
const tomt = (c: string | undefined): boolean => c === undefined || c === ' ' || c === '\t' || c === '\n' || c === '\r';

// ---------------------------------------------------------------------------
// The block and its lines

interface Blokk {
  /** Offsets of the block's content inside the whole text. */
  start: number;
  slutt: number;
}

/** The front matter's content (the lines between its two fences), or null when there is none. */
function frontmatter(tekst: string): Blokk | null {
  const første = /^---[ \t]*\r?\n/u.exec(tekst);
  if (!første) return null;
  const start = første[0].length;
  const lukk = /^(?:---|\.\.\.)[ \t]*(?:\r?\n|$)/gmu;
  lukk.lastIndex = start;
  const m = lukk.exec(tekst);
  if (!m) return null;
  const blokk = { start, slutt: m.index };
  // Only a mapping at the top: a list or a lone scalar is someone else's format.
  for (const l of tekst.slice(blokk.start, blokk.slutt).split('\n')) {
    const t = l.replace(/\r$/u, '').trim();
    if (t === '' || t.startsWith('#')) continue;
    return /^\?(?:\s|$)/u.test(t) || (!/^-(?:\s|$)/u.test(t) && harNøkkel(t)) ? blokk : null;
  }
  return null;
}

/** A line (without its indentation) that holds "key:" before any comment. */
function harNøkkel(t: string): boolean {
  if (t.startsWith('#')) return false;
  const kolon = /:(?:[ \t]|$)/u.exec(t);
  if (!kolon) return false;
  const kommentar = /[ \t]#/u.exec(t);
  return !kommentar || kolon.index < kommentar.index;
}

interface Linje {
  a: number;
  /** End of the content, before the line break. */
  e: number;
  /** Start of the next line. */
  n: number;
}

function linjerAv(s: string): Linje[] {
  const ut: Linje[] = [];
  let a = 0;
  while (a < s.length) {
    const nl = s.indexOf('\n', a);
    const n = nl < 0 ? s.length : nl + 1;
    let e = nl < 0 ? s.length : nl;
    if (e > a && s[e - 1] === '\r') e--;
    ut.push({ a, e, n });
    a = n;
  }
  return ut;
}

const innrykk = (s: string, l: Linje): number => {
  let i = l.a;
  while (i < l.e && s[i] === ' ') i++;
  return i - l.a;
};
const erTomLinje = (s: string, l: Linje): boolean => {
  const t = s.slice(l.a, l.e).trim();
  return t === '' || t.startsWith('#');
};

// ---------------------------------------------------------------------------
// Scanners

interface Egenskap {
  art: 'tag' | 'anker';
  start: number;
  slutt: number;
}

/** Where an anchor or alias name that starts at p ends; bracketed labels count as one piece. */
function navnSlutt(s: string, p: number): number {
  while (p < s.length) {
    if (s[p] === '[') {
      LAPP_HER.lastIndex = p;
      const m = LAPP_HER.exec(s);
      if (m) {
        p += m[0].length;
        continue;
      }
    }
    if (tomt(s[p]) || ',[]{}'.includes(s[p])) break;
    p++;
  }
  return p;
}

/** Tags and anchors from p on, on one line; returns them and the place after the last. */
function egenskaper(s: string, p: number, e: number, flyt: boolean): { liste: Egenskap[]; p: number } {
  const liste: Egenskap[] = [];
  let q = p;
  for (;;) {
    let r = q;
    while (r < e && blank(s[r])) r++;
    if (s[r] === '!') {
      let t = r + 1;
      if (s[t] === '<') {
        const lukk = s.indexOf('>', t);
        t = lukk < 0 || lukk >= e ? e : lukk + 1;
      } else while (t < e && !tomt(s[t]) && !(flyt && ',[]{}'.includes(s[t]))) t++;
      liste.push({ art: 'tag', start: r, slutt: t });
      q = t;
    } else if (s[r] === '&') {
      const t = navnSlutt(s, r + 1);
      liste.push({ art: 'anker', start: r, slutt: t });
      q = t;
    } else return { liste, p: liste.length ? q : p };
  }
}

function dobbelSlutt(s: string, p: number, grense = s.length): number {
  for (let i = p + 1; i < grense; i++) {
    if (s[i] === '\\') i++;
    else if (s[i] === '"') return i + 1;
  }
  return -1;
}

function enkelSlutt(s: string, p: number, grense = s.length): number {
  for (let i = p + 1; i < grense; i++) {
    if (s[i] === "'") {
      if (s[i + 1] === "'") i++;
      else return i + 1;
    }
  }
  return -1;
}

interface Flytledd {
  egenskaper: Egenskap[];
  start: number;
  slutt: number;
  art: 'plain' | 'dq' | 'sq' | 'alias';
  /** Followed by ":": a key of a flow mapping. */
  kolon: boolean;
}

/** A flow collection from its opening bracket: where it ends (-1 when it does not) and its scalar items. */
function flyt(
  s: string,
  p: number,
  grense = s.length,
  egneTekster: readonly string[] = [],
): { slutt: number; ledd: Flytledd[] } {
  const ledd: Flytledd[] = [];
  let dybde = 0;
  let vedStart = true;
  let egne: Egenskap[] = [];
  let i = p;
  const kolonEtter = (q: number): boolean => {
    while (q < s.length && tomt(s[q])) q++;
    return s[q] === ':';
  };
  while (i < grense) {
    const c = s[i];
    if (tomt(c)) {
      i++;
      continue;
    }
    if (c === '#' && (i === 0 || tomt(s[i - 1]))) {
      const nl = s.indexOf('\n', i);
      i = nl < 0 ? s.length : nl;
      continue;
    }
    if (
      (c === '[' || c === '{') &&
      !(
        dybde > 0 &&
        vedStart &&
        (TOKEN_VED_START.test(s.slice(i, i + 200)) || egneTekster.some((e) => s.startsWith(e, i)))
      )
    ) {
      dybde++;
      i++;
      vedStart = true;
      egne = [];
      continue;
    }
    if (c === ']' || c === '}') {
      dybde--;
      i++;
      vedStart = false;
      if (dybde === 0) return { slutt: i, ledd };
      continue;
    }
    if (c === ',') {
      i++;
      vedStart = true;
      egne = [];
      continue;
    }
    if (c === ':' && (tomt(s[i + 1]) || ',[]{}'.includes(s[i + 1] ?? ''))) {
      i++;
      vedStart = true;
      egne = [];
      continue;
    }
    if (vedStart && (c === '!' || c === '&')) {
      const r = egenskaper(s, i, s.length, true);
      egne = [...egne, ...r.liste];
      i = r.p;
      continue;
    }
    if (vedStart && (c === '"' || c === "'")) {
      const e = c === '"' ? dobbelSlutt(s, i) : enkelSlutt(s, i);
      if (e < 0 || e > grense) return { slutt: -1, ledd };
      ledd.push({ egenskaper: egne, start: i, slutt: e, art: c === '"' ? 'dq' : 'sq', kolon: kolonEtter(e) });
      i = e;
      vedStart = false;
      continue;
    }
    if (vedStart && c === '*') {
      const e = navnSlutt(s, i + 1);
      ledd.push({ egenskaper: egne, start: i, slutt: e, art: 'alias', kolon: kolonEtter(e) });
      i = e;
      vedStart = false;
      continue;
    }
    // A plain scalar: up to "," or a closing bracket, ": ", or a comment; labels are one piece.
    const start = i;
    let slutt = i;
    while (i < grense) {
      const d = s[i];
      if (d === '[') {
        LAPP_HER.lastIndex = i;
        const m = LAPP_HER.exec(s);
        if (m) {
          i += m[0].length;
          slutt = i;
          continue;
        }
      }
      if (',[]{}'.includes(d)) break;
      if (d === ':' && (tomt(s[i + 1]) || ',[]{}'.includes(s[i + 1] ?? ''))) break;
      if (d === '#' && tomt(s[i - 1])) break;
      i++;
      if (!tomt(d)) slutt = i;
    }
    if (i === start) i++;
    if (vedStart) ledd.push({ egenskaper: egne, start, slutt, art: 'plain', kolon: kolonEtter(slutt) });
    vedStart = false;
  }
  return { slutt: -1, ledd };
}

// ---------------------------------------------------------------------------
// The walk

type Nodeart = 'plain' | 'dq' | 'sq' | 'flyt' | 'alias' | 'blokk' | 'tom';

interface Node {
  egenskaper: Egenskap[];
  /** Where the node starts, its tags and anchors included. */
  fra: number;
  /** The content: after the tags and anchors, to its end before a comment. */
  start: number;
  slutt: number;
  art: Nodeart;
  ledd?: Flytledd[];
}

interface Oppføring {
  sti: string;
  nøkkel?: Node;
  verdi?: Node;
  /** A complex key ("? "): its node is a key, though it stands where values stand. */
  kompleks: boolean;
}

/** `egne`: own replacement texts, which like tokens make a plain scalar of what begins with "[". */
function gå(s: string, egne: readonly string[] = []): Oppføring[] {
  const linjer = linjerAv(s);
  const vedToken = (q: number): boolean => {
    const t = s.slice(q, q + 200);
    return TOKEN_VED_START.test(t) || egne.some((e) => s.startsWith(e, q));
  };
  const ut: Oppføring[] = [];
  const stabel: { kol: number; nøkkel: string }[] = [];
  const antall = new Map<string, number>();
  const linjeFor = (p: number): number => {
    let lo = 0;
    let hi = linjer.length - 1;
    while (lo < hi) {
      const m = (lo + hi + 1) >> 1;
      if (linjer[m].a <= p) lo = m;
      else hi = m - 1;
    }
    return lo;
  };
  const stiFor = (deler: string[]): string => {
    const k = deler.join('\u0001');
    const n = (antall.get(k) ?? 0) + 1;
    antall.set(k, n);
    return `${k}#${n}`;
  };

  /** The value whose content begins at p (on line li), its parent at column kol; returns the node and the next line to walk. */
  const verdiVed = (
    p: number,
    li: number,
    kol: number,
    forhånd: Egenskap[],
    fra: number,
  ): { node: Node; neste: number } => {
    const L = linjer[li];
    const r = egenskaper(s, p, L.e, false);
    const ege = [...forhånd, ...r.liste];
    let q = r.p;
    while (q < L.e && blank(s[q])) q++;
    const fraNode = forhånd.length ? fra : r.liste.length ? r.liste[0].start : q;
    if (q >= L.e || (s[q] === '#' && (q === L.a || tomt(s[q - 1])))) {
      // Nothing more on this line: the value may go on on the next, more indented line.
      let j = li + 1;
      while (j < linjer.length && erTomLinje(s, linjer[j])) j++;
      if (j < linjer.length && innrykk(s, linjer[j]) > kol) {
        const t = s.slice(linjer[j].a, linjer[j].e).trim();
        if (!/^[-?:](?:\s|$)/u.test(t) && !harNøkkel(t) && !(t.startsWith('!') || t.startsWith('&'))) {
          return verdiVed(linjer[j].a + innrykk(s, linjer[j]), j, kol, ege, fraNode);
        }
        if (t.startsWith('!') || t.startsWith('&')) {
          // Tags on a line of their own before the value.
          const inne = egenskaper(s, linjer[j].a + innrykk(s, linjer[j]), linjer[j].e, false);
          let z = inne.p;
          while (z < linjer[j].e && blank(s[z])) z++;
          if (z < linjer[j].e && !harNøkkel(s.slice(z, linjer[j].e)))
            return verdiVed(z, j, kol, [...ege, ...inne.liste], fraNode);
        }
      }
      return { node: { egenskaper: ege, fra: fraNode, start: q, slutt: q, art: 'tom' }, neste: li + 1 };
    }
    const c = s[q];
    if (c === '|' || c === '>') {
      let j = li + 1;
      while (j < linjer.length && (s.slice(linjer[j].a, linjer[j].e).trim() === '' || innrykk(s, linjer[j]) > kol)) j++;
      return { node: { egenskaper: ege, fra: fraNode, start: q, slutt: linjer[j - 1].e, art: 'blokk' }, neste: j };
    }
    // A quoted scalar or a collection goes on only over lines indented past its parent, so an
    // unterminated one is not searched for to the end of the block.
    const grense = (): number => {
      let j = li + 1;
      while (j < linjer.length && (s.slice(linjer[j].a, linjer[j].e).trim() === '' || innrykk(s, linjer[j]) > kol)) j++;
      return linjer[j - 1].n;
    };
    if (c === '"' || c === "'") {
      const g = grense();
      const e = c === '"' ? dobbelSlutt(s, q, g) : enkelSlutt(s, q, g);
      // An unterminated one is left as it stands.
      const art: Nodeart = e < 0 ? 'blokk' : c === '"' ? 'dq' : 'sq';
      const slutt = e < 0 ? L.e : e;
      return {
        node: { egenskaper: ege, fra: fraNode, start: q, slutt, art },
        neste: linjeFor(Math.max(q, slutt - 1)) + 1,
      };
    }
    if (c === '*') {
      const e = navnSlutt(s, q + 1);
      return { node: { egenskaper: ege, fra: fraNode, start: q, slutt: e, art: 'alias' }, neste: li + 1 };
    }
    if ((c === '[' || c === '{') && !vedToken(q)) {
      const f = flyt(s, q, grense(), egne);
      // An unterminated collection is left alone: its items cannot be told apart.
      const slutt = f.slutt < 0 ? L.e : f.slutt;
      return {
        node: { egenskaper: ege, fra: fraNode, start: q, slutt, art: 'flyt', ledd: f.slutt < 0 ? [] : f.ledd },
        neste: linjeFor(Math.max(q, slutt - 1)) + 1,
      };
    }
    // A plain scalar, perhaps over several lines.
    const linjeslutt = (l: Linje, fra2: number): { slutt: number; kommentar: boolean } => {
      let k = fra2;
      while (k < l.e && !(s[k] === '#' && tomt(s[k - 1]))) k++;
      let e = k;
      while (e > fra2 && blank(s[e - 1])) e--;
      return { slutt: e, kommentar: k < l.e };
    };
    const første = linjeslutt(L, q);
    let slutt = første.slutt;
    let neste = li + 1;
    if (!første.kommentar) {
      let j = li + 1;
      for (; j < linjer.length; j++) {
        const l = linjer[j];
        const t = s.slice(l.a, l.e).trim();
        if (t === '') continue;
        if (t.startsWith('#') || innrykk(s, l) <= kol || harNøkkel(t)) break;
        const ls = linjeslutt(l, l.a + innrykk(s, l));
        slutt = ls.slutt;
        neste = j + 1;
        if (ls.kommentar) break;
      }
    }
    return { node: { egenskaper: ege, fra: fraNode, start: q, slutt, art: 'plain' }, neste };
  };

  let i = 0;
  while (i < linjer.length) {
    const L = linjer[i];
    if (erTomLinje(s, L)) {
      i++;
      continue;
    }
    const ind = innrykk(s, L);
    let p = L.a + ind;
    let kompleks = false;
    let sisteIndikator = -1;
    while (p < L.e && '-?:'.includes(s[p]) && (p + 1 >= L.e || blank(s[p + 1]))) {
      if (s[p] === '?') kompleks = true;
      sisteIndikator = p - L.a;
      p++;
      while (p < L.e && blank(s[p])) p++;
    }
    if (p >= L.e) {
      i++;
      continue;
    }
    const nodeFra = p;
    const props = egenskaper(s, p, L.e, false);
    let q = props.p;
    while (q < L.e && blank(s[q])) q++;
    // Is there a key on this line?
    let nøkkel: Node | undefined;
    let kolon = -1;
    const kolonEtter = (e: number): number => {
      let r = e;
      while (r < L.e && blank(s[r])) r++;
      return s[r] === ':' && (r + 1 >= L.e || blank(s[r + 1])) ? r : -1;
    };
    const c = s[q];
    if (c === '"' || c === "'") {
      const e = c === '"' ? dobbelSlutt(s, q, L.e) : enkelSlutt(s, q, L.e);
      if (e > 0 && e <= L.e && (kolon = kolonEtter(e)) >= 0)
        nøkkel = { egenskaper: props.liste, fra: nodeFra, start: q, slutt: e, art: c === '"' ? 'dq' : 'sq' };
    } else if (c === '*') {
      const e = navnSlutt(s, q + 1);
      if ((kolon = kolonEtter(e)) >= 0)
        nøkkel = { egenskaper: props.liste, fra: nodeFra, start: q, slutt: e, art: 'alias' };
    } else if ((c === '[' || c === '{') && !vedToken(q)) {
      const f = flyt(s, q, L.e, egne);
      if (f.slutt > 0 && f.slutt <= L.e && (kolon = kolonEtter(f.slutt)) >= 0) {
        nøkkel = { egenskaper: props.liste, fra: nodeFra, start: q, slutt: f.slutt, art: 'flyt', ledd: f.ledd };
      }
    } else if (c !== undefined && !'|>#%@`'.includes(c)) {
      const linje = s.slice(q, L.e);
      const k = /:(?:[ \t]|$)/u.exec(linje);
      const kom = /[ \t]#/u.exec(linje);
      if (k && (!kom || k.index < kom.index)) {
        let e = q + k.index;
        while (e > q && blank(s[e - 1])) e--;
        if (e > q) {
          nøkkel = { egenskaper: props.liste, fra: nodeFra, start: q, slutt: e, art: 'plain' };
          kolon = q + k.index;
        }
      }
    }
    if (nøkkel) {
      const kol = nodeFra - L.a;
      while (stabel.length && stabel[stabel.length - 1].kol >= kol) stabel.pop();
      const tekst = s.slice(nøkkel.start, nøkkel.slutt);
      const sti = stiFor([...stabel.map((x) => x.nøkkel), tekst]);
      stabel.push({ kol, nøkkel: tekst });
      const v = verdiVed(kolon + 1, i, kol, [], kolon + 1);
      ut.push({ sti, nøkkel, verdi: v.node, kompleks: false });
      i = v.neste;
      continue;
    }
    const kol = sisteIndikator >= 0 ? sisteIndikator : ind;
    while (stabel.length && stabel[stabel.length - 1].kol > kol) stabel.pop();
    const sti = stiFor([...stabel.map((x) => x.nøkkel), kompleks ? '?' : '-']);
    const v = verdiVed(nodeFra, i, kol, [], nodeFra);
    ut.push({ sti, verdi: v.node, kompleks });
    i = Math.max(v.neste, i + 1);
  }
  return ut;
}

// ---------------------------------------------------------------------------
// Texts of nodes

/** The text of a scalar: quotes taken off and escapes read, lines as they stand. */
function innhold(s: string, n: Pick<Node, 'start' | 'slutt' | 'art'>): string {
  const rå = s.slice(n.start, n.slutt);
  if (n.art === 'dq') return rå.slice(1, -1).replace(/\\(.)/gsu, '$1');
  if (n.art === 'sq') return rå.slice(1, -1).replace(/''/gu, "'");
  return rå;
}

/** A value's shape: its text with anchors mapped and continuation lines joined. */
function form(s: string, n: Node): string {
  return s
    .slice(n.fra, n.slutt)
    .replace(/[ \t]*\r?\n[ \t]*/gu, ' ')
    .replace(
      /([&*])((?:\[[A-ZÆØÅ][A-ZÆØÅ0-9_.\-/ ]*\]|[^\s,[\]{}])+)/gu,
      (_, m: string, navn: string) => m + ankernavn(navn).navn,
    );
}

/** Would the text, its labels put back to words, read as a plain scalar? */
function gyldigRen(tekst: string, iFlyt: boolean): boolean {
  const t = tekst.replace(LAPP_ALLE, 'x');
  if (t === '' || t !== t.trim() || /[\n\r]/u.test(t) || /[\u0000-\u0008\u000b-\u001f\u007f]/u.test(t)) return false;
  if (/:(?:\s|$)/u.test(t) || /\s#/u.test(t)) return false;
  if (/^[-?:,[\]{}#&*!|>'"%@`]/u.test(t)) return false;
  if (iFlyt && /[,[\]{}]/u.test(t)) return false;
  return true;
}

const dobbelt = (t: string): string => `"${t.replace(/[\\"]/gu, '\\$&')}"`;
const enkelt = (t: string): string => `'${t.replace(/'/gu, "''")}'`;

/** An anchor or alias name with its tokens unbracketed, and what the tokens were. */
function ankernavn(navn: string): { navn: string; deler: string[] } {
  const deler: string[] = [];
  const ny = navn.replace(LAPP_ALLE, (lapp) => {
    deler.push(lapp);
    let indre = lapp.slice(1, -1).replace(/ /gu, '_');
    if (indre.startsWith('ORG.NR_')) indre = `ORG-NR_${indre.slice(7)}`;
    else if (indre.startsWith('FØDSELSNUMMER_')) indre = `FOEDSELSNUMMER_${indre.slice(14)}`;
    return indre;
  });
  return { navn: ny, deler };
}

// ---------------------------------------------------------------------------
// rensYaml

interface Endring {
  start: number;
  slutt: number;
  tekst: string;
}

function brukEndringer(s: string, endringer: Endring[]): string {
  // From the last to the first, so that an edit inside one already made is dropped; the
  // pieces are joined once, so many edits in a long block stay linear.
  const ordnet = [...endringer].sort((a, b) => b.start - a.start || b.slutt - a.slutt);
  const deler: string[] = [];
  let grense = s.length;
  for (const e of ordnet) {
    if (e.slutt > grense) continue;
    deler.push(s.slice(e.slutt, grense), e.tekst);
    grense = e.start;
  }
  deler.push(s.slice(0, grense));
  return deler.reverse().join('');
}

interface Lærdom {
  former: Map<string, string>;
  formerIgjen: Map<string, number>;
  nøkler: Set<string>;
  startTokens: Set<string>;
  alleTokens: Set<string>;
  ledd: Set<string>;
}

function lær(kilde: string | undefined): Lærdom {
  const l: Lærdom = {
    former: new Map(),
    formerIgjen: new Map(),
    nøkler: new Set(),
    startTokens: new Set(),
    alleTokens: new Set(),
    ledd: new Set(),
  };
  const fm = kilde === undefined ? null : frontmatter(kilde);
  if (!kilde || !fm) return l;
  const s = kilde.slice(fm.start, fm.slutt);
  for (const m of s.matchAll(new RegExp(TOKEN_VED_START.source.slice(1), 'gu'))) l.alleTokens.add(m[0]);
  const start = (n: Node): void => {
    if (n.art !== 'plain' && n.art !== 'dq' && n.art !== 'sq') return;
    const m = TOKEN_VED_START.exec(innhold(s, n));
    if (m) l.startTokens.add(m[0]);
  };
  for (const o of gå(s)) {
    if (o.nøkkel) {
      l.nøkler.add(s.slice(o.nøkkel.start, o.nøkkel.slutt));
      start(o.nøkkel);
      for (const x of o.nøkkel.ledd ?? []) l.ledd.add(s.slice(x.start, x.slutt));
    }
    if (o.verdi) {
      start(o.verdi);
      if (o.verdi.art !== 'blokk' && o.verdi.art !== 'tom') {
        const f = form(s, o.verdi);
        l.former.set(o.sti, f);
        l.formerIgjen.set(f, (l.formerIgjen.get(f) ?? 0) + 1);
      }
      for (const x of o.verdi.ledd ?? []) l.ledd.add(s.slice(x.start, x.slutt));
    }
  }
  return l;
}

const tomtResultat = (tekst: string): Yamlresultat => ({
  tekst,
  sitert: 0,
  nøkler: 0,
  avMerke: 0,
  egne: 0,
  ankre: 0,
  ankreAvMerke: 0,
  ankreUlest: 0,
});

/**
 * Mends the front matter of a Markdown copy after replacement. `egneErstatninger` are the
 * labels the user's label corrections put in for this file, bracketed; `kilde` is the
 * document's source text, whose front matter tells which forms were there already; `full`
 * is the "full" code form, where the user's own "!!str" tags are written in full so that the
 * reversal can tell them from the ones added here.
 */
export function rensYaml(
  tekst: string,
  egneErstatninger: readonly string[] = [],
  kilde?: string,
  full = false,
): Yamlresultat {
  const fm = frontmatter(tekst);
  const res = tomtResultat(tekst);
  if (!fm) return res;
  const s = tekst.slice(fm.start, fm.slutt);
  const lært = lær(kilde);
  const egne = egneErstatninger.filter((e) => e.length > 0);
  const endringer: Endring[] = [];

  /** Whether a text that now begins as it does must be protected, and whether its start is no plain code. */
  const vern = (t: string): { ja: boolean; avMerke: boolean } => {
    if (egne.some((e) => t.startsWith(e))) return { ja: true, avMerke: true };
    const m = TOKEN_VED_START.exec(t);
    if (!m || lært.startTokens.has(m[0])) return { ja: false, avMerke: false };
    return { ja: true, avMerke: GENERALISERINGER.has(m[0]) || !KODE_HEL.test(m[0]) };
  };
  const harVern = (t: string): { ja: boolean; avMerke: boolean } => {
    if (egne.some((e) => t.includes(e))) return { ja: true, avMerke: true };
    let avMerke = false;
    let ja = false;
    for (const m of t.matchAll(LAPP_ALLE)) {
      if (lært.alleTokens.has(m[0]) || !TOKEN_VED_START.test(m[0])) continue;
      ja = true;
      if (GENERALISERINGER.has(m[0]) || !KODE_HEL.test(m[0])) avMerke = true;
    }
    return { ja, avMerke };
  };
  const strengtag = (e: Egenskap[]): Egenskap | undefined | null => {
    const tags = e.filter((x) => x.art === 'tag');
    if (!tags.length) return undefined;
    const t = tags[tags.length - 1];
    const tt = s.slice(t.start, t.slutt);
    return tt === KORT_TAG || tt === FULL_TAG ? t : null;
  };

  /**
   * Quotes a plain scalar (a value, key or flow item) that needs it; returns the counters
   * to add, or null when nothing was done.
   */
  const siter = (
    n: { egenskaper: Egenskap[]; start: number; slutt: number },
    iFlyt: boolean,
    helTekst: boolean,
  ): { avMerke: boolean; eget: boolean } | null => {
    const tag = strengtag(n.egenskaper);
    if (tag === null) return null;
    const rå = s.slice(n.start, n.slutt);
    const v = helTekst ? harVern(rå) : vern(rå);
    if (!v.ja) return null;
    const flerlinjet = /\n/u.test(rå);
    if (tag && full && s.slice(tag.start, tag.slutt) === KORT_TAG && !flerlinjet && gyldigRen(rå, iFlyt)) {
      endringer.push({ start: tag.start, slutt: tag.slutt, tekst: FULL_TAG });
      endringer.push({ start: n.start, slutt: n.slutt, tekst: enkelt(rå) });
      return { avMerke: v.avMerke, eget: true };
    }
    // Over several lines every line keeps its place: the quotes go round the whole text.
    const sitert = flerlinjet ? `"${rå.replace(/[\\"]/gu, '\\$&')}"` : dobbelt(rå);
    endringer.push({ start: n.start, slutt: n.slutt, tekst: tag ? sitert : `${KORT_TAG} ${sitert}` });
    return { avMerke: v.avMerke, eget: false };
  };

  /** A double-quoted scalar under the user's own "!!str": in full mode the tag is written out. */
  const egenTag = (n: Node | Flytledd): boolean => {
    if (!full || n.art !== 'dq') return false;
    const tag = strengtag(n.egenskaper);
    if (!tag || s.slice(tag.start, tag.slutt) !== KORT_TAG) return false;
    if (!TOKEN_VED_START.test(innhold(s, n))) return false;
    endringer.push({ start: tag.start, slutt: tag.slutt, tekst: FULL_TAG });
    return true;
  };

  const ankre = (e: Egenskap[], alias?: { start: number; slutt: number }): void => {
    const navnene = [
      ...e.filter((x) => x.art === 'anker').map((x) => ({ start: x.start + 1, slutt: x.slutt })),
      ...(alias ? [{ start: alias.start + 1, slutt: alias.slutt }] : []),
    ];
    for (const n of navnene) {
      const gammelt = s.slice(n.start, n.slutt);
      const { navn, deler } = ankernavn(gammelt);
      if (!deler.length) continue;
      endringer.push({ start: n.start, slutt: n.slutt, tekst: navn });
      res.ankre++;
      if (deler.some((d) => egne.includes(d) || GENERALISERINGER.has(d) || !KODE_HEL.test(d))) res.ankreAvMerke++;
      if (/[^A-Za-z0-9_-]/u.test(navn)) res.ankreUlest++;
    }
  };

  const flytledd = (ledd: readonly Flytledd[]): void => {
    for (const x of ledd) {
      ankre(x.egenskaper, x.art === 'alias' ? x : undefined);
      if (x.art === 'dq') {
        if (egenTag(x)) res.egne++;
        continue;
      }
      if (x.art !== 'plain' || lært.ledd.has(s.slice(x.start, x.slutt))) continue;
      const r = siter(x, true, true);
      if (!r) continue;
      if (x.kolon) res.nøkler++;
      else res.sitert++;
      if (r.avMerke) res.avMerke++;
      if (r.eget) res.egne++;
    }
  };

  for (const o of gå(s, egne)) {
    const k = o.nøkkel;
    if (k) {
      ankre(k.egenskaper, k.art === 'alias' ? k : undefined);
      const tekstK = s.slice(k.start, k.slutt);
      if (k.art === 'flyt') flytledd(k.ledd ?? []);
      else if (!lært.nøkler.has(tekstK)) {
        if (k.art === 'plain') {
          const r = siter(k, false, false);
          if (r) {
            res.nøkler++;
            if (r.avMerke) res.avMerke++;
            if (r.eget) res.egne++;
          }
        } else if (egenTag(k)) res.egne++;
      }
    }
    const v = o.verdi;
    if (!v || v.art === 'blokk') continue;
    ankre(v.egenskaper, v.art === 'alias' ? v : undefined);
    if (v.art === 'tom' || v.art === 'alias') continue;
    // What had this form in the source stays as it is.
    const f = form(s, v);
    if (lært.former.has(o.sti)) {
      if (lært.former.get(o.sti) === f) continue;
    } else if ((lært.formerIgjen.get(f) ?? 0) > 0) {
      lært.formerIgjen.set(f, lært.formerIgjen.get(f)! - 1);
      continue;
    }
    if (v.art === 'flyt') {
      flytledd(v.ledd ?? []);
      continue;
    }
    if (v.art === 'dq') {
      if (egenTag(v)) res.egne++;
      continue;
    }
    if (v.art !== 'plain') continue;
    const r = siter(v, false, false);
    if (!r) continue;
    if (o.kompleks) res.nøkler++;
    else res.sitert++;
    if (r.avMerke) res.avMerke++;
    if (r.eget) res.egne++;
  }
  if (!endringer.length) return res;
  res.tekst = tekst.slice(0, fm.start) + brukEndringer(s, endringer) + tekst.slice(fm.slutt);
  return res;
}

// ---------------------------------------------------------------------------
// angreYaml

/**
 * Takes back the quoting and the unbracketing of `rensYaml` where the reversal can restore
 * the value: `erKjentKode` tells whether a bracketed text is a code it can read.
 */
export function angreYaml(tekst: string, erKjentKode: (token: string) => boolean): string {
  const fm = frontmatter(tekst);
  if (!fm) return tekst;
  const s = tekst.slice(fm.start, fm.slutt);
  const endringer: Endring[] = [];
  const kjentStart = (t: string): boolean => {
    const m = TOKEN_VED_START.exec(t);
    return !!m && erKjentKode(m[0]);
  };
  const alleKjente = (t: string): boolean => {
    const deler = [...t.matchAll(LAPP_ALLE)];
    return deler.length > 0 && deler.every((m) => erKjentKode(m[0]));
  };
  const tagAv = (n: { egenskaper: Egenskap[] }): { tag: Egenskap; tekst: string } | null => {
    const tags = n.egenskaper.filter((x) => x.art === 'tag');
    if (tags.length !== 1) return null;
    const t = s.slice(tags[0].start, tags[0].slutt);
    return t === KORT_TAG || t === FULL_TAG ? { tag: tags[0], tekst: t } : null;
  };
  /** The tag and the blanks after it, up to the content. */
  const utenTag = (tag: Egenskap, start: number): Endring => {
    let e = tag.slutt;
    while (e < start && blank(s[e])) e++;
    return { start: tag.start, slutt: e, tekst: '' };
  };

  const skalar = (n: { egenskaper: Egenskap[]; start: number; slutt: number; art: string }, iFlyt: boolean): void => {
    const t = tagAv(n);
    if (!t || (n.art !== 'dq' && n.art !== 'sq')) return;
    const indre = innhold(s, n as Node);
    if (t.tekst === FULL_TAG && n.art === 'sq') {
      const bar = iFlyt ? alleKjente(indre) : kjentStart(indre);
      endringer.push({ start: t.tag.start, slutt: t.tag.slutt, tekst: KORT_TAG });
      if (bar && gyldigRen(indre, iFlyt)) endringer.push({ start: n.start, slutt: n.slutt, tekst: indre });
      return;
    }
    if (t.tekst === FULL_TAG && n.art === 'dq') {
      if (TOKEN_VED_START.test(indre)) endringer.push({ start: t.tag.start, slutt: t.tag.slutt, tekst: KORT_TAG });
      return;
    }
    if (t.tekst === KORT_TAG && n.art === 'dq' && (iFlyt ? alleKjente(indre) : kjentStart(indre))) {
      endringer.push(utenTag(t.tag, n.start));
      endringer.push({ start: n.start, slutt: n.slutt, tekst: indre });
    }
  };

  const ankre = (e: Egenskap[], alias?: { start: number; slutt: number }): void => {
    const navnene = [
      ...e.filter((x) => x.art === 'anker').map((x) => ({ start: x.start + 1, slutt: x.slutt })),
      ...(alias ? [{ start: alias.start + 1, slutt: alias.slutt }] : []),
    ];
    for (const n of navnene) {
      const navn = s.slice(n.start, n.slutt);
      const nytt = navn.replace(KODELIKT, (løp, p: number) => {
        if (navn[p - 1] === '[') return løp;
        for (let i = 0; i < løp.length; i++) {
          if (i > 0 && !'_-.'.includes(løp[i - 1])) continue;
          if (!/[A-ZÆØÅ]/u.test(løp[i])) continue;
          const hale = løp.slice(i);
          const kandidater = [hale];
          if (hale.startsWith('FOEDSELSNUMMER_')) kandidater.unshift(`FØDSELSNUMMER_${hale.slice(15)}`);
          if (hale.startsWith('ORG-NR_')) kandidater.unshift(`ORG.NR_${hale.slice(7)}`);
          for (const k of kandidater) if (erKjentKode(`[${k}]`)) return `${løp.slice(0, i)}[${k}]`;
        }
        return løp;
      });
      if (nytt !== navn) endringer.push({ start: n.start, slutt: n.slutt, tekst: nytt });
    }
  };

  for (const o of gå(s)) {
    for (const n of [o.nøkkel, o.verdi]) {
      if (!n || n.art === 'blokk') continue;
      ankre(n.egenskaper, n.art === 'alias' ? n : undefined);
      if (n.art === 'flyt') {
        for (const x of n.ledd ?? []) {
          ankre(x.egenskaper, x.art === 'alias' ? x : undefined);
          skalar(x, true);
        }
      } else skalar(n, false);
    }
  }
  if (!endringer.length) return tekst;
  return tekst.slice(0, fm.start) + brukEndringer(s, endringer) + tekst.slice(fm.slutt);
}

// ---------------------------------------------------------------------------
// Report notes

/** The report's notes on what the front-matter step changed in one copy ("{name} — toppfeltet: …"). */
export function yamlnotater(navn: string, r: Yamlresultat, full: boolean): string[] {
  const ut: string[] = [];
  const hode = `${navn} — toppfeltet:`;
  if (r.sitert + r.nøkler > 0) {
    const hva = [
      ...(r.sitert > 0 ? [`${r.sitert} ${r.sitert === 1 ? 'verdi' : 'verdier'}`] : []),
      ...(r.nøkler > 0 ? [`${r.nøkler} ${r.nøkler === 1 ? 'nøkkel' : 'nøkler'}`] : []),
    ].join(' og ');
    const den = r.sitert + r.nøkler === 1 ? 'den' : 'dem';
    ut.push(
      `${hode} ${hva} satt i anførselstegn med «!!str» foran, så YAML leser ${den} som tekst.${full && r.avMerke === 0 ? ' «Gjør om» tar anførselstegnene bort igjen.' : ''}`,
    );
  }
  if (r.ankre > 0) {
    let t = r.ankre === 1 ? `${hode} ett ankernavn (& eller *) hadde` : `${hode} ${r.ankre} ankernavn (& og *) hadde`;
    t += ' en kode i seg. Koden står uten hakeparenteser der';
    if (r.ankreUlest === 0) t += ', så YAML kan lese navnet.';
    else {
      const hvem = r.ankre === 1 ? 'Navnet' : r.ankreUlest === r.ankre ? 'Navnene' : `${r.ankreUlest} av navnene`;
      t += `. ${hvem} har likevel et tegn (som «Ø» eller «.») som ikke alle YAML-lesere godtar der.`;
    }
    if (full)
      t +=
        r.ankreAvMerke === 0
          ? ' «Gjør om» setter hakeparentesene tilbake.'
          : ' «Gjør om» setter hakeparentesene tilbake rundt kodene, men ikke rundt merkelappene.';
    ut.push(t);
  }
  if (r.egne > 0) {
    const hvem =
      r.egne === 1
        ? `${hode} din egen «!!str» foran en kode er skrevet`
        : `${hode} ${r.egne} av dine egne «!!str» foran en kode er skrevet`;
    ut.push(
      `${hvem} fullt ut som «${FULL_TAG}». Det betyr det samme, og «Gjør om» setter ${r.egne === 1 ? 'den' : 'dem'} tilbake.`,
    );
  }
  return ut;
}
