// «Rett»: a Norwegian sentence about the labels of the copies ("Tredje Person 2 er By")
// becomes label corrections. The sentence is read directly first; what the program cannot
// read for certain goes to the local model, whose actions are checked against the sentence.
import { fjernLesningsdubletter, modellsvarTilFunn, type Funn } from '../detect';
import {
  flettModelltreff,
  ledetekstBeskjed,
  ledetekstMerkelapper,
  lesSvarliste,
  merkelappliste,
  utenNummerLinjer,
  type Filtreff,
} from '../models';
import { oversettRettelser, type Lappstand } from './lappstand';
import { erKanoniskOrd, lappOrd, normaliserLapp, ORDENSTALL, type Lapprettelse, type Lappforekomst } from '../writer';

export interface Beskjedtolkning {
  nummererte: string[];
  løse: string[];
  nr: number | null;
  filHint: string | null;
  /** The distinct file names the message names, lower case. */
  filer: string[];
  nekter: boolean;
  heleMappen: boolean;
}

export interface Handling {
  merke: string;
  nr: number;
  til: string;
  filHint?: string | null;
  heleMappen?: boolean;
}

/** A correction as the older interface keeps it (labels in brackets). */
export type Rettelse = Lapprettelse;

export interface Rettdokument {
  id: string;
  relative: string;
  ext: string;
}

/** Whether any label place of the open documents has this normalised label. */
export type Finnes = (merke: string) => boolean;

const B = '(?<![\\p{L}\\p{N}_])';
const E = '(?![\\p{L}\\p{N}_])';
const re = (kilde: string, flagg = 'giu'): RegExp => new RegExp(kilde, flagg);
const ORD = Object.keys(ORDENSTALL).join('|');
const ORDENSTALL_RE = re(`${B}(${ORD})${E}`);
const FILENDELSER =
  'pdf|docx|docm|dotx|dotm|xlsx|xlsm|xltx|xltm|xls|pptx|pptm|ppsx|ppsm|potx|potm|ppt|txt|md|csv|json|rtf|eml|emlx|msg|mbox|png|jpg|jpeg|tif|tiff';
const FILNAVN_RE = re(`${B}[\\p{L}\\p{N}_.-]*\\.(?:${FILENDELSER})${E}`);
const STED_RE = re(`${B}(?:side|sida|s\\.|avsnitt|linje|punkt|tabell|kapittel)\\s*\\d+${E}`);
const IKKE_ORD_RE = re(`${B}(?:ikke|ikkje)(?:\\s+(?:ein|eit|en|et|ei|noe|noen))?\\s+[\\p{L}\\p{N}_.-]+`);
const HELE_RE = re(`${B}(?:alle\\s+(?:filene|dokumentene)|hele\\s+mappen)${E}`);
const NEKTET_HELE_RE = re(`${B}(?:ikke|ikkje)\\s+(?:i\\s+)?(?:alle\\s+(?:filene|dokumentene)|hele\\s+mappen)${E}`);
const ANDRE_RE = re(
  `${B}(?:(?:alle\\s+)?(?:de|dei)\\s+andre(?:\\s+(?:to|tre|fire|fem|\\d+))?|alle\\s+andre|resten)${E}`,
);
const NR_RE = re(`(?<![\\p{L}.-])(?:nr\\.?|nummer)\\s*(\\d+)${E}`);
const GANG_RE = re(`${B}(\\d+)\\.\\s*(?:bruk|gang|forekomst)${E}`);
const NUMMERERT_RE = re(`${B}(\\p{L}+(?:[.-]\\p{L}+)*)[\\s_-]*(\\d+)${E}(?!\\.\\s*(?:bruk|gang|forekomst))`);
// Small words before a number ("er 2. gang", "til 3") are no labels.
const IKKE_LAPPORD = new Set([
  'nr',
  'nummer',
  'er',
  'var',
  'blir',
  'skal',
  'være',
  'til',
  'med',
  'mot',
  'som',
  'og',
  'samt',
  'den',
  'det',
  'alle',
  'side',
  'sida',
]);
const HAKE_RE = /\[(\p{L}[^\]]*)\]/gu;
const LØSE_ORD = [
  'by',
  'sted',
  'bynavn',
  'kommune',
  'alder',
  'år',
  'adresse',
  'person',
  'navn',
  'yrke',
  'stilling',
  'rolle',
  'relasjon',
  'helse',
  'diagnose',
  'dato',
  'telefon',
  'tlf',
  'mobil',
  'e-post',
  'epost',
  'saksnummer',
  'saksnr',
  'kontonummer',
  'kontonr',
  'iban',
  'org.nr',
  'orgnr',
  'postnummer',
  'postnr',
  'fødselsnummer',
  'fnr',
  'd-nummer',
  'firma',
  'firmanavn',
  'bedrift',
  'virksomhet',
  'arbeidsgiver',
  'arbeidsplass',
  'hemmelighet',
  'passord',
];
const escRe = (s: string): string => s.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&');
const LØS_RE = re(`${B}(${LØSE_ORD.map(escRe).join('|')})(?![\\p{L}\\p{N}_])(?![\\s_.-]*\\d)`);
const BYTTEORD_RE = re(
  `${B}(?:(?:bytt|bytte|bytter|byttes)\\s+om|byttet\\s+om|ombyttet|forbyttet|forvekslet|forveksla|(?:bytt|bytte|bytter|byttet)\\s+plass|omvendt|vice\\s+versa)${E}`,
);
const NEKTET_OMVENDT_RE = re(`${B}(?:ikke|ikkje)\\s+(?:omvendt|vice\\s+versa)${E}`);
const BYTTEVERB_RE = re(`${B}(?:bytt|bytte|bytter|byttes)${E}`);
const TILDELING_RE = re(`${B}(?:er|var|blir|skal|være|egentlig|samme|med|til|mot|som)${E}|=|→|->`);
const UNNTAK_RE = re(
  `${B}(?:unntatt|untatt|unntak|unntaket|bortsett\\s+fra|bortsett\\s+frå|utenom|utanom|unnateke|foruten)${E}|${B}(?:ikke|ikkje)(?:\\s+(?:den|det))?\\s+(?=(?:${ORD})${E}|nr\\.?\\s*\\d|nummer\\s*\\d)|${B}men${E}(?!\\s+(?:bare|kun)${E})`,
);
const SKILLE_RE = re(`[,;\\n]|${B}(?:og|samt)${E}|\\.(?=\\s+\\p{Lu})`);

const har = (r: RegExp, t: string): boolean => new RegExp(r.source, r.flags.replace('g', '')).test(t);
const unike = <T>(l: readonly T[]): T[] => [...new Set(l)];

function erstatt(t: string, r: RegExp): string {
  return t.replace(new RegExp(r.source, r.flags), ' ');
}

/** The number references of a text, in order. */
function nummerreferanser(t: string): { verdi: number; start: number }[] {
  const ut: { verdi: number; start: number }[] = [];
  for (const m of t.matchAll(ORDENSTALL_RE)) ut.push({ verdi: ORDENSTALL[m[1].toLowerCase()], start: m.index });
  for (const m of t.matchAll(NR_RE)) ut.push({ verdi: Number(m[1]), start: m.index });
  for (const m of t.matchAll(GANG_RE)) ut.push({ verdi: Number(m[1]), start: m.index });
  return ut.sort((a, b) => a.start - b.start);
}

/** Numbered labels of a text with their places ("Person 2", "PERSON_2"); "nr 3" is none. */
function nummererteI(t: string): { merke: string; ord: string; start: number; end: number }[] {
  const ut: { merke: string; ord: string; start: number; end: number }[] = [];
  for (const m of t.matchAll(NUMMERERT_RE)) {
    const ord = m[1].toLowerCase();
    if (IKKE_LAPPORD.has(ord)) continue;
    ut.push({ merke: normaliserLapp(`${m[1]} ${m[2]}`), ord: m[1], start: m.index, end: m.index + m[0].length });
  }
  return ut;
}

const løsMerke = (ord: string): string => (ord.toLowerCase() === 'år' ? 'ALDER' : normaliserLapp(ord));

/** The file names a message names: open documents' paths or last components, and names with a known ending. */
function filnavnI(t: string, stier: readonly string[]): { navn: string; start: number; end: number }[] {
  const kandidater = unike(stier.flatMap((s) => [s, s.split('/').pop() ?? s]).filter(Boolean)).sort(
    (a, b) => b.length - a.length,
  );
  const funnet: { navn: string; start: number; end: number }[] = [];
  const fri = (a: number, b: number) => !funnet.some((f) => a < f.end && b > f.start);
  const lav = t.toLowerCase();
  for (const k of kandidater) {
    for (const m of lav.matchAll(re(`${B}${escRe(k.normalize('NFC').toLowerCase())}${E}`))) {
      if (fri(m.index, m.index + m[0].length)) funnet.push({ navn: m[0], start: m.index, end: m.index + m[0].length });
    }
  }
  for (const m of lav.matchAll(FILNAVN_RE)) {
    if (fri(m.index, m.index + m[0].length)) funnet.push({ navn: m[0], start: m.index, end: m.index + m[0].length });
  }
  return funnet.sort((a, b) => a.start - b.start);
}

function utenFilnavn(t: string, stier: readonly string[]): { tekst: string; filer: string[] } {
  const f = filnavnI(t, stier);
  let ut = t;
  for (const x of [...f].reverse()) ut = ut.slice(0, x.start) + ' ' + ut.slice(x.end);
  return { tekst: ut, filer: f.map((x) => x.navn) };
}

export function tolkBeskjed(melding: string, stier: readonly string[] = []): Beskjedtolkning {
  const rå = melding.trim().normalize('NFC');
  const nekter = har(re(`${B}(?:ikke|ikkje)${E}`), rå);
  const { tekst: utenFiler, filer } = utenFilnavn(rå, stier);
  const filHint = filer[0] ?? (har(re(`${B}pdf(?:en|-en)?${E}`), rå) ? 'pdf' : null);
  let t = erstatt(utenFiler, STED_RE);
  t = erstatt(t, IKKE_ORD_RE);
  const heleMappen = har(HELE_RE, t) && !har(NEKTET_HELE_RE, rå);
  const arbeid = erstatt(erstatt(t, HELE_RE), ANDRE_RE);

  const nummererte: string[] = [];
  const løse: string[] = [];
  const sett = new Set<string>();
  const legg = (liste: string[], m: string) => {
    if (!m || sett.has(m)) return;
    sett.add(m);
    liste.push(m);
  };
  for (const m of arbeid.matchAll(HAKE_RE)) {
    const merke = normaliserLapp(m[1]);
    legg(/\d/u.test(m[1]) ? nummererte : løse, merke);
  }
  const tall = nummererteI(arbeid);
  for (const n of tall) legg(nummererte, n.merke);
  for (const m of arbeid.matchAll(LØS_RE)) legg(løse, løsMerke(m[1]));

  let nr: number | null = null;
  if (tall.length) {
    const etter = arbeid.slice(tall[0].end);
    const m = re(`^[\\]\\s]*(?:(?:nr\\.?|nummer)\\s*(\\d+)|(\\d+)\\.\\s*(?:bruk|gang|forekomst))${E}`, 'iu').exec(
      etter,
    );
    if (m) nr = Number(m[1] ?? m[2]);
  }
  if (nr === null) {
    const o = re(`${B}(${ORD})${E}`, 'iu').exec(arbeid);
    if (o) nr = ORDENSTALL[o[1].toLowerCase()];
  }
  if (nr === null) {
    const m = re(NR_RE.source, 'iu').exec(arbeid);
    if (m) nr = Number(m[1]);
  }
  if (nr === null) {
    const m = re(GANG_RE.source, 'iu').exec(arbeid);
    if (m) nr = Number(m[1]);
  }
  if (har(re(`${B}alle${E}`), arbeid)) nr = 0;
  return { nummererte, løse, nr, filHint, filer: unike(filer), nekter, heleMappen };
}

function førsteHandling(p: Beskjedtolkning): Handling | null {
  if (!p.nummererte.length) return null;
  const merke = p.nummererte[0];
  const til = p.nummererte[1] ?? p.løse[p.løse.length - 1];
  if (!til || til === merke) return null;
  return { merke, til, nr: p.nr ?? 0, filHint: p.filHint, heleMappen: p.heleMappen };
}

/** The clauses of a text, split at commas, semicolons, line breaks, "og", "samt" and full stops before a capital. */
function setningsledd(t: string): string[] {
  return t
    .split(new RegExp(SKILLE_RE.source, 'iu'))
    .map((x) => x.trim())
    .filter(Boolean);
}

const utenAndre = (t: string): string => erstatt(t, ANDRE_RE);

type Omfang = 'kilde' | 'unntak' | 'uklart';

/** Whether the number of an action belongs to its source label, to an exception ("all but"), or is unclear. */
function omfang(h: Handling, melding: string, stier: readonly string[]): Omfang {
  const t = utenAndre(utenFilnavn(melding.normalize('NFC'), stier).tekst);
  const første = nummererteI(t)[0];
  const fra = første ? t.slice(første.start) : t;
  const u = new RegExp(UNNTAK_RE.source, 'iu').exec(fra);
  const refEtter = u ? nummerreferanser(fra.slice(u.index + u[0].length)) : [];
  if (u && refEtter.length) {
    // The exception reaches to its number; the rest is what the source is.
    const slutt = u.index + u[0].length + refEtter[0].start + 1;
    const etterRef = fra.slice(slutt).replace(/^[\p{L}\p{N}.]*/u, '');
    const kilde = fra.slice(0, u.index) + ' ' + etterRef;
    const kp = tolkBeskjed(kilde, stier);
    if (!kp.løse.includes(h.til) && !kp.nummererte.slice(1).includes(h.til)) return 'uklart';
    const kildeRefer = nummerreferanser(fra.slice(0, u.index));
    const førsteIKilde = nummererteI(kilde)[0];
    const rettEtter =
      førsteIKilde &&
      re(`^[\\]\\s]*(?:(?:nr\\.?|nummer)\\s*\\d+|\\d+\\.\\s*(?:bruk|gang|forekomst))`, 'iu').test(
        kilde.slice(førsteIKilde.end),
      );
    const ordensordIKilde = har(ORDENSTALL_RE, fra.slice(0, u.index));
    if (ordensordIKilde || rettEtter) return 'kilde';
    if (!har(ORDENSTALL_RE, t) && kildeRefer.length) return 'kilde';
    if (kildeRefer.length) return 'uklart';
    return 'unntak';
  }
  const ulike = new Set(nummerreferanser(t).map((r) => r.verdi));
  if (ulike.size > 1) {
    for (const ledd of setningsledd(t)) {
      if (nummererteI(ledd).some((n) => n.merke === h.merke)) continue;
      if (nummerreferanser(ledd).length) return 'uklart';
    }
  }
  return 'kilde';
}

const gyldigMål = (til: string, finnes: Finnes): boolean =>
  !/_\d+$/u.test(til) || erKanoniskOrd(lappOrd(til)) || finnes(til);

/** The corrections the program reads from the message itself, or null when it cannot be sure. */
export function lesBeskjed(melding: string, finnes: Finnes, stier: readonly string[] = []): Handling[] | null {
  const t = melding.trim().normalize('NFC');
  if (!t) return null;
  const p = tolkBeskjed(t, stier);
  if (!p.nummererte.length || p.filer.length > 1) return null;

  // A swap of two labels.
  const utenOmvendt = erstatt(t, NEKTET_OMVENDT_RE);
  const bytteord = har(BYTTEORD_RE, utenOmvendt);
  const bytteverb = har(BYTTEVERB_RE, t) && har(re(`${B}og${E}|&`), t) && !har(TILDELING_RE, t);
  if (p.nummererte.length === 2 && p.løse.length === 0 && (bytteord || bytteverb)) {
    if (p.filer.length || !bareToLapper(t)) return null;
    const [a, b] = p.nummererte;
    return [
      { merke: a, til: b, nr: 0, filHint: p.filHint, heleMappen: p.heleMappen },
      { merke: b, til: a, nr: 0, filHint: p.filHint, heleMappen: p.heleMappen },
    ];
  }

  const h = førsteHandling(p);
  if (!h) return null;
  if (!gyldigMål(h.til, finnes)) return null;
  if (p.løse.length > 1) {
    const etterLøs = [...t.matchAll(LØS_RE)][0];
    if (etterLøs && nummerreferanser(t.slice(etterLøs.index + etterLøs[0].length)).length) return null;
  }
  if (omfang(h, t, stier) !== 'kilde') return null;

  // Several clauses with labels: the message must map to exactly this one action.
  const ledd = setningsledd(utenFilnavn(t, stier).tekst).filter((l) => nummererteI(l).length);
  if (ledd.length >= 2) {
    const kart = leddkart(ledd, stier);
    if (!kart || kart.length !== 1 || kart[0].merke !== h.merke || kart[0].til !== h.til || kart[0].nr !== h.nr)
      return null;
  }
  return [h];
}

/** The message is just two labels joined by "og" or "&", with nothing in the rest that could change that. */
function bareToLapper(t: string): boolean {
  const l = nummererteI(t);
  if (l.length !== 2) return false;
  if (!/^[\s\]\[]*(?:og|&)[\s\]\[]*$/iu.test(t.slice(l[0].end, l[1].start))) return false;
  const rest = t.slice(0, l[0].start) + ' ' + t.slice(l[1].end);
  return (
    !/\d/u.test(rest) && !har(SKILLE_RE, rest) && !har(re(`${B}(?:ikke|ikkje)${E}`), rest) && !har(ORDENSTALL_RE, rest)
  );
}

function leddkart(ledd: readonly string[], stier: readonly string[]): Handling[] | null {
  let holdt: { merke: string; nr: number }[] = [];
  const ut: Handling[] = [];
  const legg = (h: Handling): boolean => {
    if (ut.some((x) => x.merke === h.merke && x.til === h.til && x.nr === h.nr)) return true;
    if (ut.some((x) => x.merke === h.merke && (x.nr === h.nr || x.nr === 0 || h.nr === 0))) return false;
    ut.push(h);
    return true;
  };
  for (const l of ledd) {
    const p = tolkBeskjed(l, stier);
    const tildeling = har(TILDELING_RE, l);
    if (!tildeling && !p.løse.length) {
      holdt.push(...p.nummererte.map((m) => ({ merke: m, nr: p.nr ?? 0 })));
    } else if (har(re(`${B}samme${E}`), l) && p.nummererte.length === 1 && holdt.length) {
      for (const x of holdt) if (!legg({ merke: x.merke, nr: x.nr, til: p.nummererte[0] })) return null;
      holdt = [];
    } else {
      const h = førsteHandling(p);
      if (!h) return null;
      for (const x of holdt) if (!legg({ merke: x.merke, nr: x.nr, til: h.til })) return null;
      holdt = [];
      if (!legg({ merke: h.merke, nr: h.nr, til: h.til })) return null;
    }
  }
  if (holdt.length || !ut.length) return null;
  return ut;
}

export const ALLE_UNNTATT_ETT = 'alle unntatt ett';
export const UKLART = 'uklart';

/** "alle unntatt ett" when the message asks for every place but one, the unclear marker, or null. */
export function avvisningsgrunn(melding: string, finnes: Finnes, stier: readonly string[] = []): string | null {
  const p = tolkBeskjed(melding, stier);
  const h = førsteHandling(p);
  if (!h || p.filer.length > 1 || !gyldigMål(h.til, finnes)) return null;
  const o = omfang(h, melding, stier);
  return o === 'unntak' ? ALLE_UNNTATT_ETT : o === 'uklart' ? UKLART : null;
}

/** The one label the message says is not to be replaced ("Person 2 er ikke By"), or null. */
export function nektetMerkelapp(melding: string): string | null {
  const t = melding.normalize('NFC');
  const uten = erstatt(t, NEKTET_OMVENDT_RE);
  const antall = unike(nummererteI(t).map((n) => n.merke)).length;
  if ((har(BYTTEORD_RE, uten) || har(BYTTEVERB_RE, uten)) && antall > 1) return null;
  if (har(re(`${B}(?:ikke|ikkje)\\s*\\[?\\s*\\p{L}+(?:[.-]\\p{L}+)*[\\s_-]*\\d+${E}`), t)) return null;
  const treff: string[][] = [];
  for (const l of setningsledd(t)) {
    if (!har(re(`${B}(?:ikke|ikkje)${E}`), l)) continue;
    treff.push(
      unike(
        nummererteI(l)
          .filter((n) => erKanoniskOrd(n.ord))
          .map((n) => n.merke),
      ),
    );
  }
  return treff.length === 1 && treff[0].length === 1 ? treff[0][0] : null;
}

/** A model action as it will be used, or null when it does not fit the message and the files. */
export function sjekkHandling(
  h: Handling,
  melding: string,
  finnes: Finnes,
  stier: readonly string[] = [],
): Handling | null {
  const p = tolkBeskjed(melding, stier);
  const merke = normaliserLapp(h.merke);
  const til = normaliserLapp(h.til);
  if (!finnes(merke) || p.filer.length > 1) return null;
  if (p.nummererte.length && !p.nummererte.includes(merke)) return null;
  if (!p.nummererte.includes(til) && !p.løse.includes(til)) return null;
  const refs = new Set(nummerreferanser(utenAndre(utenFilnavn(melding, stier).tekst)).map((r) => r.verdi));
  let nr: number;
  if (refs.size > 1 && p.nummererte.filter((n) => n !== til).length <= 1) {
    if (!refs.has(h.nr)) return null;
    nr = h.nr;
  } else nr = p.nr ?? 0;
  return { merke, til, nr, filHint: p.filHint, heleMappen: p.heleMappen };
}

/** An error text when the model's approved actions do not carry out what the message asks, else null. */
export function sjekkSvar(
  alle: readonly Handling[],
  godkjent: readonly Handling[],
  melding: string,
  finnes: Finnes,
  stier: readonly string[] = [],
): string | null {
  const p = tolkBeskjed(melding, stier);
  const t = melding.normalize('NFC');
  const par = p.nummererte.filter((m) => erKanoniskOrd(lappOrd(m)) || finnes(m));
  const godkjentFor = (a: string, b: string) => godkjent.some((h) => h.merke === a && h.til === b);
  if (par.length === 2 && p.nummererte.length === 2 && !p.nekter) {
    const [a, b] = par;
    const uten = erstatt(t, NEKTET_OMVENDT_RE);
    const bytte =
      har(BYTTEORD_RE, uten) || (har(BYTTEVERB_RE, t) && bareToLapper(t)) || (godkjentFor(a, b) && godkjentFor(b, a));
    if (bytte && godkjentFor(a, b) !== godkjentFor(b, a)) return 'byttet må gå begge veier';
  }
  if (godkjent.length) {
    const u = new RegExp(UNNTAK_RE.source, 'iu').exec(t);
    if (u && !/^men$/iu.test(u[0]) && nummerreferanser(t.slice(u.index + u[0].length)).length)
      return '«Rett» kan ikke bytte alle unntatt ett nummer';
    const ledd = setningsledd(utenFilnavn(t, stier).tekst).filter((l) => nummererteI(l).length);
    const kart = ledd.length >= 2 ? leddkart(ledd, stier) : null;
    if (
      kart &&
      unike(kart.map((k) => k.merke)).length > 1 &&
      kart.some((k) => !alle.some((h) => normaliserLapp(h.merke) === k.merke))
    )
      return 'modellen svarte ikke på alle byttene i beskjeden';
  }
  const mine = godkjent.filter((h) => p.nummererte.includes(h.merke));
  const merker = unike(
    alle.filter((h) => p.nummererte.includes(normaliserLapp(h.merke))).map((h) => normaliserLapp(h.merke)),
  );
  if (merker.length < 2) return null;
  if (merker.some((m) => !mine.some((h) => h.merke === m)))
    return 'ikke alle byttene stemmer med filene eller beskjeden';
  for (const h of mine)
    if (mine.some((x) => x.merke === h.merke && x.til !== h.til)) return 'to av byttene gjelder samme merkelapp';
  const refs = nummerreferanser(t);
  if (refs.length && (refs.length !== merker.length || refs.some((r) => r.verdi !== p.nr)))
    return 'beskjeden sier ikke hvilket nummer som hører til hvilken merkelapp';
  return null;
}

const nfcLav = (s: string): string => s.normalize('NFC').toLowerCase();

/** The correction of an action: the open document, a document the message names, or every file. */
export function tilRettelse(h: Handling, dokumenter: readonly Rettdokument[], åpen: string | null): Rettelse {
  const r: Rettelse = { token: `[${normaliserLapp(h.merke)}]`, til: `[${normaliserLapp(h.til)}]`, nr: h.nr };
  let fileId: string | undefined = åpen ?? undefined;
  const hint = h.filHint ? nfcLav(h.filHint) : null;
  if (h.heleMappen) fileId = undefined;
  else if (hint && hint.includes('.')) {
    const lik = dokumenter.find((d) => nfcLav(d.relative) === hint || nfcLav(d.relative).endsWith('/' + hint));
    const slutt = lik ?? dokumenter.find((d) => nfcLav(d.relative).endsWith(hint));
    if (slutt) fileId = slutt.id;
  } else if (hint) {
    const med = dokumenter.filter((d) => nfcLav(d.relative).endsWith('.' + hint));
    if (med.length && !med.some((d) => d.id === åpen)) fileId = med[0].id;
  }
  if (fileId !== undefined) r.fileId = fileId;
  return r;
}

/** "hele mappen", or the relative paths of the documents the corrections target. */
export function omfangstekst(rettelser: readonly Rettelse[], dokumenter: readonly Rettdokument[]): string {
  if (rettelser.some((r) => r.fileId === undefined)) return 'hele mappen';
  return unike(
    rettelser.map((r) => dokumenter.find((d) => d.id === r.fileId)?.relative).filter((x): x is string => !!x),
  ).join(' og ');
}

const REGNEARK = new Set(['xlsx', 'xlsm', 'xltx', 'xltm', 'xls']);

export function regnearkNekt(r: Rettelse, dokumenter: readonly Rettdokument[]): string | null {
  if (r.nr === 0) return null;
  const mål = r.fileId === undefined ? dokumenter : dokumenter.filter((d) => d.id === r.fileId);
  if (!mål.some((d) => REGNEARK.has(d.ext.toLowerCase()))) return null;
  return `«Rett» kan ikke bytte bare én forekomst i et regneark: Excel lagrer en tekst som står i flere celler, bare én gang, og kopien bytter den i alle cellene. Skriv det uten nummer («${r.token} er ${r.til}»), så byttes alle.`;
}

/** The one-line summary of actions: who read them, and each as "3. [PERSON_2] → [BY]". */
export function handlingstekst(h: Handling | readonly Handling[], kilde: 'regel' | 'modell'): string {
  const liste = Array.isArray(h) ? (h as readonly Handling[]) : [h as Handling];
  const deler = liste.map(
    (x) => `${x.nr === 0 ? 'alle' : `${x.nr}.`} [${normaliserLapp(x.merke)}] → [${normaliserLapp(x.til)}]`,
  );
  return `${kilde === 'regel' ? 'Lest av programmet' : 'Modellen'}: ${deler.join(', ')}`;
}

/** What «Rett» needs of the local model's server; null in a build without the model services. */
export interface Modellport {
  /** Starts the server with its own model (no larger model). */
  start(): Promise<void>;
  /** The model's raw answer to a prompt; "handling" asks for label actions. */
  spør(ledetekst: string, form: 'handling' | null): Promise<string>;
  /** Stops the server; errors are the port's. */
  stopp(): Promise<void>;
}

/** A document as the instruction finder reads it. */
export interface Rettlesning extends Rettdokument {
  text: string;
  sporet?: Parameters<typeof fjernLesningsdubletter>[1][number]['sporet'];
}

export interface Rettsituasjon {
  dokumenter: readonly Rettdokument[];
  åpen: string | null;
  forekomster: readonly Lappforekomst[];
  rettelser: readonly Rettelse[];
  /** The findings and the read documents, for the model's search for more to remove. */
  funn?: readonly Funn[];
  lest?: readonly Rettlesning[];
  /** The labels of a finding list (label or pseudonym mode), to carry the corrections over. */
  stand?: (funn: readonly Funn[]) => Lappstand;
}

export interface Rettsvar {
  /** The corrections after the message (the earlier ones and the new). */
  rettelser: Rettelse[];
  svar: string;
  /** The finding list when the model found more to remove. */
  funn?: Funn[];
}

export const RETTTEKST = {
  unntatt:
    '«Rett» kan ikke bytte alle unntatt ett nummer, så ingenting er gjort. Skriv hvert nummer som skal byttes, for eksempel «Første Person 1 er By».',
  behold: (lapp: string | null) =>
    `«Rett» bytter én merkelapp mot en annen («Person 2 er By»). Skal ${lapp ?? 'en merkelapp'} ikke byttes ut, åpne «Treff» og sett funnet til «Beholdes».`,
  ingenModell: 'den lokale modellen finnes ikke i denne versjonen av Nivra',
  ingenting: 'Ingen merkelapp å bytte, og ingen nye treff.',
  bareÅpen: 'Leste bare den åpne filen — skriv «i alle filene» for hele mappen.',
} as const;

const nesteRunde = (r: readonly Rettelse[]): number => Math.max(0, ...r.map((x) => x.runde ?? 0)) + 1;

function finnesI(forekomster: readonly Lappforekomst[], r: Rettelse): boolean {
  const merke = normaliserLapp(r.token);
  return forekomster.some(
    (f) => f.merke === merke && (r.fileId === undefined || f.fileId === r.fileId) && (r.nr === 0 || f.nr === r.nr),
  );
}

function bareUtellede(forekomster: readonly Lappforekomst[], r: Rettelse): boolean {
  const merke = normaliserLapp(r.token);
  const mine = forekomster.filter((f) => f.merke === merke && (r.fileId === undefined || f.fileId === r.fileId));
  return mine.length > 0 && mine.every((f) => f.utenTelling);
}

/** The label list the model is given: every numbered place of the open file, else the folder's list. */
export function lappliste(s: Pick<Rettsituasjon, 'dokumenter' | 'åpen' | 'forekomster'>): string {
  const mine = s.forekomster.filter((f) => f.fileId === s.åpen);
  const fil = s.dokumenter.find((d) => d.id === s.åpen)?.relative;
  if (!mine.length || !fil) return merkelappliste(s.forekomster, s.åpen);
  const tellede = mine.filter((f) => !f.utenTelling);
  return [
    `Fil: ${fil}`,
    ...tellede.map((f) => `  ${f.token} nr ${f.nr} = «${f.text.replace(/\s+/gu, ' ')}»`),
    ...utenNummerLinjer(mine, tellede),
  ].join('\n');
}

const FINNER_ALLE = /alle filene|alle dokumentene|hele mappen/iu;

export const RETTSTATUS = {
  snakker: 'Snakker med den lokale modellen…',
  leser: (relative: string, k: number, n: number) => `Leser ${relative} (${k} av ${n})…`,
} as const;

/**
 * The «Rett» button: the message read directly, else the model's actions checked against it,
 * and when the model names no label either, the model's search for more to remove. The
 * server runs only while the model is asked, and is stopped on every way out.
 */
export async function rett(
  melding: string,
  s: Rettsituasjon,
  modell: Modellport | null,
  notat: (t: string) => void = () => undefined,
): Promise<Rettsvar> {
  const t = melding.trim();
  const uendret = { rettelser: [...s.rettelser], svar: '' };
  if (!t || !s.dokumenter.length) return uendret;
  const stier = s.dokumenter.map((d) => d.relative);
  const finnes: Finnes = (m) => s.forekomster.some((f) => f.merke === m);

  const direkte = lesBeskjed(t, finnes, stier);
  if (direkte) {
    const runde = direkte.length > 1 ? nesteRunde(s.rettelser) : undefined;
    const nye = direkte.map((h) => ({ ...tilRettelse(h, s.dokumenter, s.åpen), ...(runde ? { runde } : {}) }));
    const oppsummering = handlingstekst(direkte, 'regel');
    for (const r of nye) {
      const nekt = regnearkNekt(r, s.dokumenter);
      if (nekt) return { ...uendret, svar: `${oppsummering} — ${nekt}` };
    }
    const mangler = nye.find((r) => !finnesI(s.forekomster, r));
    if (!mangler) {
      return {
        rettelser: [...s.rettelser, ...nye],
        svar: `${oppsummering} i ${omfangstekst(nye, s.dokumenter)} — trykk «Oppdater kopiene».`,
      };
    }
    const sted = mangler.fileId !== undefined ? 'i denne filen' : 'i noen av filene';
    const hale = nye.length > 1 ? ', så ingen av byttene er gjort' : '';
    if (mangler.nr !== 0 && bareUtellede(s.forekomster, mangler)) {
      return {
        ...uendret,
        svar: `${oppsummering} — men ${mangler.token} står bare i forfatter, alt-tekst, lenke eller et innebygd dokument ${sted}, og der byttes alle under ett${hale}. Skriv det uten nummer («${mangler.token} er ${mangler.til}»).`,
      };
    }
    const hva =
      nye.length > 1 ? `${mangler.nr !== 0 ? `nr ${mangler.nr} av ` : ''}${mangler.token}` : 'den merkelappen';
    return {
      ...uendret,
      svar: `${oppsummering} — men ${hva} står ikke ${sted}${hale}. Nummeret står i lista til høyre.`,
    };
  }
  const grunn = avvisningsgrunn(t, finnes, stier);
  if (grunn === ALLE_UNNTATT_ETT) return { ...uendret, svar: RETTTEKST.unntatt };
  if (tolkBeskjed(t, stier).nekter && !grunn && tolkBeskjed(t, stier).nummererte.length) {
    const lapp = nektetMerkelapp(t);
    return { ...uendret, svar: RETTTEKST.behold(lapp ? `[${lapp}]` : null) };
  }

  notat(RETTSTATUS.snakker);
  try {
    return await modellensLesning(t, s, modell, finnes, stier, notat);
  } finally {
    await modell?.stopp().catch(() => undefined);
  }
}

async function modellensLesning(
  t: string,
  s: Rettsituasjon,
  modell: Modellport | null,
  finnes: Finnes,
  stier: readonly string[],
  notat: (t: string) => void,
): Promise<Rettsvar> {
  const uendret = { rettelser: [...s.rettelser], svar: '' };
  // The model's reading, each action checked against the message and the files.
  const tekster: string[] = [];
  const tatt: Rettelse[] = [];
  let nektet = false;
  try {
    if (!modell) throw new Error(RETTTEKST.ingenModell);
    await modell.start();
    const alle: Handling[] = lesSvarliste(await modell.spør(ledetekstMerkelapper(t, lappliste(s)), 'handling'));
    const sjekket = alle.map((h) => {
      const k = sjekkHandling(h, t, finnes, stier);
      const r = k ? tilRettelse(k, s.dokumenter, s.åpen) : null;
      return { h, k, r, godkjent: !!(k && r && finnesI(s.forekomster, r)) };
    });
    const feil = sjekkSvar(
      alle,
      sjekket.filter((x) => x.godkjent).map((x) => x.k!),
      t,
      finnes,
      stier,
    );
    if (feil)
      return { ...uendret, svar: `${handlingstekst(alle, 'modell')} — men ${feil}, så ingen av byttene er gjort.` };
    for (const x of sjekket) {
      const nekt = x.godkjent ? regnearkNekt(x.r!, s.dokumenter) : null;
      if (x.godkjent && nekt) {
        tekster.push(`${handlingstekst(x.k!, 'modell')} — ${nekt}`);
        nektet = true;
      } else if (x.godkjent) {
        tekster.push(handlingstekst(x.k!, 'modell'));
        tatt.push(x.r!);
      } else {
        tekster.push(
          `${handlingstekst(x.h, 'modell')} — stemmer ikke med filene eller beskjeden, så det ble ikke gjort.`,
        );
        nektet = true;
      }
    }
  } catch (e) {
    tekster.push(`Modellen svarte ikke: ${e instanceof Error ? e.message : String(e)}`);
  }
  if (tatt.length) {
    const runde = nesteRunde(s.rettelser);
    const nye = tatt.map((r) => ({ ...r, runde }));
    return {
      rettelser: [...s.rettelser, ...nye],
      svar: `${tekster.join(' ')} Gjelder ${omfangstekst(nye, s.dokumenter)}. Trykk «Oppdater kopiene».`,
    };
  }
  if (nektet) return { ...uendret, svar: tekster.join(' ') };
  return instruksjonsfinner(t, s, modell, tekster, notat);
}

/** No label to change: the model is asked what in the text the message wants removed. */
async function instruksjonsfinner(
  t: string,
  s: Rettsituasjon,
  modell: Modellport | null,
  tekster: string[],
  notat: (t: string) => void,
): Promise<Rettsvar> {
  const lest = s.lest ?? [];
  const bareÅpen = s.åpen !== null && !FINNER_ALLE.test(t);
  const valgte = bareÅpen ? lest.filter((d) => d.id === s.åpen) : lest;
  const treff: Filtreff[] = [];
  if (modell) {
    const aktuelle = valgte.filter((d) => d.text.length >= 8);
    for (let i = 0; i < aktuelle.length; i++) {
      const d = aktuelle[i];
      notat(RETTSTATUS.leser(d.relative, i + 1, aktuelle.length));
      try {
        const svar = await modell.spør(ledetekstBeskjed(d.text, t), null);
        treff.push({
          fileId: d.id,
          treff: modellsvarTilFunn(d.text, d.id, svar, undefined, { rent: true, verden: 'nasjonal' }),
        });
      } catch (e) {
        // One document the model cannot answer for does not stop the others.
        console.error(`«Rett»: modellen svarte ikke for ${d.relative}:`, e);
      }
    }
  }
  const før = s.funn ?? [];
  const flettet = treff.some((x) => x.treff.length) ? flettModelltreff(før, lest, treff) : { funn: [...før], nye: 0 };
  let rettelser = [...s.rettelser];
  if (flettet.nye > 0 && rettelser.length && s.stand)
    rettelser = oversettRettelser(rettelser, s.dokumenter, s.stand(før), s.stand(flettet.funn));
  const svar = [
    ...tekster,
    flettet.nye > 0 ? `Fant ${flettet.nye} nye treff i teksten.` : RETTTEKST.ingenting,
    ...(bareÅpen ? [RETTTEKST.bareÅpen] : []),
  ].join(' ');
  return { rettelser, svar, ...(flettet.nye > 0 ? { funn: flettet.funn } : {}) };
}
