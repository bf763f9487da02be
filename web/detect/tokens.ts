// Token assignment: every accepted finding's entity gets one token for the whole run,
// numbered per stem, shown to the user in a readable form (the formats: tokentabell.ts).
import { erEtternavn, erFornavn } from './navn';
import { entitetsnøkkel as detekteringensNøkkel } from './overlapp';
import { etterStart } from './spenn';
import { stammeFor, tokenSpenn, type Tokenkart, type Tokenspenn } from './tokentabell';

export * from './tokentabell';

// ---------------------------------------------------------------------------
// Assignment

/** What token assignment reads of a finding. */
export interface Tokenfunn {
  type: string;
  text: string;
  start: number;
  end: number;
  entityKey: string;
  accepted?: boolean;
  helhet?: string;
}

export type Tokenmodus = 'nivra' | 'rent';

const GATEORD = ['veien', 'vegen', 'gata', 'gate', 'gaten', 'plass', 'plassen', 'alleen', 'alléen', 'allé', 'vn', 'gt'];

export function generiskToken(funn: Pick<Tokenfunn, 'type' | 'text'>): string | undefined {
  if (funn.type === 'alder') return '[ALDER]';
  if (funn.type === 'date') {
    if (/^(?:19|20)\d\d$/.test(funn.text.trim()) || funn.text.toLowerCase().includes('født')) return '[ÅR]';
    return undefined;
  }
  if (funn.type === 'address') {
    const liten = funn.text.toLowerCase();
    if (!(/\d/.test(funn.text) && GATEORD.some((o) => liten.includes(o)))) return '[BY]';
  }
  return undefined;
}

const GENERASJON = new Set(['jr', 'junior', 'sr', 'senior', 'd.y', 'd.e']);
const BEHOLD = new Set(['æ', 'ø', 'å', 'Æ', 'Ø', 'Å']);

function fold(ord: string): string {
  let ut = '';
  for (const t of ord) ut += BEHOLD.has(t) ? t : t.normalize('NFD').replace(/\p{M}+/gu, '');
  return ut.replace(/ł/g, 'l').replace(/Ł/g, 'L').replace(/ß/g, 'ss').replace(/đ/g, 'd').replace(/Đ/g, 'D').replace(/ı/g, 'i');
}

const hel = (f: Tokenfunn) => f.helhet ?? f.text;

/**
 * A test that is true the first time it sees a person finding's name, whole name and key:
 * the passes below only gather sets from those, so a long document's thousands of mentions
 * of one person need to be read once.
 */
function førsteGang(): (f: Tokenfunn) => boolean {
  const sett = new Set<string>();
  return (f) => {
    const k = `${f.entityKey}\u0000${f.helhet === undefined ? '\u0001' : f.helhet}\u0000${f.text}`;
    if (sett.has(k)) return false;
    sett.add(k);
    return true;
  };
}

/** Keys that name one person ("Ola K. Hansen", "Ola Hansen", "HANSEN OLA") mapped to the fullest. */
export function slåSammenPersonnøkler(funn: readonly Tokenfunn[]): Map<string, string> {
  const sett = new Set<string>();
  const nøkler: { nøkkel: string; ord: string[]; store: boolean }[] = [];
  for (const f of funn) {
    if (f.type !== 'person' || !f.entityKey.startsWith('person:') || sett.has(f.entityKey)) continue;
    sett.add(f.entityKey);
    const ord = f.entityKey
      .slice('person:'.length)
      .split(' ')
      .filter((o) => o !== '')
      .map((o) => fold(o).toLowerCase().replace(/\.$/, ''));
    if (ord.length < 2 || ord.length > 5) continue;
    const siste = ord[ord.length - 1];
    if ((siste.match(/\p{L}/gu) ?? []).length < 2 || GENERASJON.has(siste)) continue;
    const t = hel(f);
    const store = ord.length === 2 && !t.includes(',') && !/\p{Ll}/u.test(t);
    nøkler.push({ nøkkel: f.entityKey, ord, store });
  }
  const ut = new Map<string, string>();
  if (nøkler.length < 2) return ut;
  const par = (ord: string[]) => `${ord[0]} ${ord[ord.length - 1]}`;
  const P = new Set(nøkler.filter((n) => !n.store).map((n) => par(n.ord)));
  for (const n of nøkler) {
    if (n.store && !P.has(par(n.ord)) && P.has(par([...n.ord].reverse()))) n.ord = [...n.ord].reverse();
  }
  const grupper = new Map<string, typeof nøkler>();
  for (const n of nøkler) {
    const p = par(n.ord);
    grupper.set(p, [...(grupper.get(p) ?? []), n]);
  }
  const midt = (ord: string[]) => ord.slice(1, -1);
  const passer = (ord: string, mot: string) => (ord.length === 1 ? mot.startsWith(ord) : ord === mot);
  const iRekkefølge = (del: string[], hele: string[]) => {
    let j = 0;
    for (const o of del) {
      while (j < hele.length && !passer(o, hele[j])) j++;
      if (j === hele.length) return false;
      j++;
    }
    return true;
  };
  for (const gruppe of grupper.values()) {
    if (gruppe.length < 2) continue;
    let fullest = gruppe[0];
    for (const n of gruppe) {
      const a = midt(n.ord);
      const b = midt(fullest.ord);
      if (a.length > b.length || (a.length === b.length && a.join('').length > b.join('').length)) fullest = n;
    }
    if (!gruppe.every((n) => iRekkefølge(midt(n.ord), midt(fullest.ord)))) continue;
    for (const n of gruppe) if (n !== fullest) ut.set(n.nøkkel, fullest.nøkkel);
  }
  return ut;
}

/** The name tests and entity key assignment uses; the detection engine's own unless a test says otherwise. */
export interface Tokenvalg {
  erFornavn?: (ord: string) => boolean;
  erEtternavn?: (ord: string) => boolean;
  entitetsnøkkel?: (type: string, tekst: string) => string;
}

/** Surnames (and first names) shared by several people: lower-case word to a person key of its own. */
export function etternavnFamilier(funn: readonly Tokenfunn[], valg: Tokenvalg = {}): Map<string, string> {
  const nøkkel = valg.entitetsnøkkel ?? detekteringensNøkkel;
  const A = slåSammenPersonnøkler(funn);
  const fornavn = new Map<string, Set<string>>();
  const etternavn = new Map<string, { navn: Set<string>; nøkler: Set<string> }>();
  const ny = førsteGang();
  for (const f of funn) {
    if (f.type !== 'person' || !ny(f)) continue;
    let t = hel(f).trim();
    let merke = '';
    const g = /,?\s*(jr|junior|sr|senior|d\.y|d\.e)\.?$/iu.exec(t);
    if (g) {
      merke = g[1].toLowerCase().replace(/[\s,.]/g, '');
      t = t.slice(0, g.index).trim();
    }
    let fornavnet: string;
    let etter: string;
    const komma = /^(\S+)\s*,\s*(\S+)/u.exec(t);
    if (komma) {
      etter = komma[1];
      fornavnet = komma[2];
    } else {
      const ord = t.split(/\s+/u).filter((o) => o !== '');
      if (ord.length < 2) continue;
      fornavnet = ord[0];
      etter = ord[ord.length - 1];
    }
    const samlet = A.get(f.entityKey) ?? f.entityKey;
    if (/^\p{Lu}\p{Ll}+$/u.test(fornavnet) && /^\p{Lu}\p{Ll}/u.test(etter)) {
      const k = fornavnet.toLowerCase();
      fornavn.set(k, (fornavn.get(k) ?? new Set()).add(samlet));
    }
    if (/^\p{Lu}\p{Ll}{2,}$/u.test(etter)) {
      const k = etter.toLowerCase();
      const rad = etternavn.get(k) ?? { navn: new Set<string>(), nøkler: new Set<string>() };
      rad.navn.add(fornavnet.toLowerCase() + (merke ? ` ${merke}` : ''));
      rad.nøkler.add(samlet);
      etternavn.set(k, rad);
    }
  }
  const ut = new Map<string, string>();
  for (const [navn, rad] of etternavn) {
    const hele = [...rad.navn].filter((n) => !/^\p{L}\.?$/u.test(n));
    const teller = [...rad.navn].filter((n) => {
      const initial = /^(\p{L})\.?$/u.exec(n);
      return !initial || !hele.some((h) => h.startsWith(initial[1]));
    });
    if (teller.length >= 2 && rad.nøkler.size >= 2) ut.set(navn, nøkkel('person', navn));
  }
  for (const [navn, nøkler] of fornavn) {
    if (nøkler.size >= 2 && !ut.has(navn)) ut.set(navn, nøkkel('person', navn));
  }
  return ut;
}

/** Entity key to token for the findings of a run; numbering continues after `maks`. */
export function tildelPseudonymer(
  funn: readonly Tokenfunn[],
  modus: Tokenmodus = 'nivra',
  maks?: ReadonlyMap<string, number> | null,
  valg: Tokenvalg = {},
): Tokenkart {
  const teller = new Map(maks ?? []);
  const ut: Tokenkart = new Map();
  const A = slåSammenPersonnøkler(funn);
  const samlet = (k: string) => A.get(k) ?? k;
  const ordAv = (f: Tokenfunn) => hel(f).split(/\s+/u).filter((o) => o !== '');
  const slutterMedInitial = (ord: string[]) => /^\p{Lu}\.$/u.test(ord[ord.length - 1] ?? '');
  const nyPerson = førsteGang();
  const personer = funn.filter((f) => f.type === 'person' && nyPerson(f));
  const fornavnet = valg.erFornavn ?? erFornavn;
  const etternavnet = valg.erEtternavn ?? erEtternavn;

  const førsteOrd = new Map<string, Set<string>>();
  const prefiks = new Map<string, Set<string>>();
  const legg = (m: Map<string, Set<string>>, k: string, v: string) => m.set(k, (m.get(k) ?? new Set()).add(v));
  for (const f of personer) {
    const ord = ordAv(f);
    if (ord.length >= 2 && !slutterMedInitial(ord)) legg(førsteOrd, ord[0].toLowerCase(), samlet(f.entityKey));
    const små = ord.map((o) => o.toLowerCase());
    for (let n = 2; n <= Math.min(3, ord.length - 1); n++) legg(prefiks, små.slice(0, n).join(' '), samlet(f.entityKey));
  }

  const kortform = new Map<string, string>();
  const eneste = (s: Set<string> | undefined) => (s && s.size === 1 ? [...s][0] : undefined);
  for (const f of personer) {
    if (kortform.has(f.entityKey)) continue;
    const ord = ordAv(f);
    const egen = samlet(f.entityKey);
    const fornavnsrekke =
      !f.helhet && (ord.length === 2 || ord.length === 3) && ord.slice(1).every((o) => fornavnet(o) && !etternavnet(o));
    if (fornavnsrekke) {
      const full = eneste(prefiks.get(ord.map((o) => o.toLowerCase()).join(' ')));
      if (full !== undefined && full !== egen) kortform.set(f.entityKey, full);
      continue;
    }
    if (ord.length >= 2 && !slutterMedInitial(ord)) continue;
    const full = eneste(førsteOrd.get((ord[0] ?? '').toLowerCase()));
    if (full !== undefined && full !== f.entityKey) kortform.set(f.entityKey, full);
  }

  const neste = (stamme: string) => {
    const n = (teller.get(stamme) ?? 0) + 1;
    teller.set(stamme, n);
    return `[${stamme}_${n}]`;
  };
  for (const f of etterStart(funn as Tokenfunn[])) {
    const k = samlet(f.entityKey);
    if (ut.has(k) || kortform.has(k) || kortform.has(f.entityKey)) continue;
    const generisk = modus === 'rent' ? generiskToken(f) : undefined;
    ut.set(k, generisk ?? neste(stammeFor(f.type)));
  }
  for (const [alias, mål] of A) {
    const t = ut.get(mål);
    if (t !== undefined) ut.set(alias, t);
  }
  for (const [kort, full] of kortform) {
    const t = ut.get(full);
    if (t !== undefined) ut.set(kort, t);
  }
  const godtatt = funn.filter((f) => f.accepted !== false);
  for (const familie of etternavnFamilier(godtatt, valg).values()) {
    if (!ut.has(familie)) ut.set(familie, neste('PERSON'));
  }
  return ut;
}

/** The text with the accepted findings' tokens in place, never two over one place. */
export function settInnPseudonymer(tekst: string, funn: readonly Tokenfunn[], tokens: Tokenkart): string {
  const spenn: Tokenspenn[] = [];
  for (const f of funn) {
    if (f.accepted === false) continue;
    const token = tokens.get(f.entityKey);
    if (token === undefined) continue;
    spenn.push(...tokenSpenn(tokens, token, tekst.slice(f.start, f.end), f.start));
  }
  spenn.sort((a, b) => a.start - b.start || b.end - b.start - (a.end - a.start));
  const beholdt: Tokenspenn[] = [];
  for (const s of spenn) if (beholdt.length === 0 || s.start >= beholdt[beholdt.length - 1].end) beholdt.push(s);
  let ut = tekst;
  for (let i = beholdt.length - 1; i >= 0; i--) ut = ut.slice(0, beholdt[i].start) + beholdt[i].token + ut.slice(beholdt[i].end);
  return ut;
}
