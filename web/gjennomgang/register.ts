// The review state: the user's decisions about one scan's findings, changed only
// through pure operations, and the register built from it that the desk shows and the
// copy writer works from. Occurrence finding and token assignment are the copy writer's
// and the name lexicon the detection engine's: the register asks them directly, the same
// functions for the desk and for a command-line run.

import { entitetsnøkkel, erFornavn, gateadresseVedStart, iOrdbok, kategoritabell, tildelPseudonymer, type Funn, type KategoriId } from '../detect';
import { finnForekomster, lagErstatningsliste } from '../writer';
import type { Dokument, Gjennomgangstilstand, Nymerke, Stedstatus } from './typer';

export const STIFIL = '__stier__';

export interface Erstatning {
  text: string;
  entityKey: string;
  type: string;
  beholdt?: boolean;
  byttesLikevel?: boolean;
  /** The fallback entity of a name part that could belong to several persons. */
  reserve?: string;
}

export interface Forekomst {
  token: string;
  start: number;
  end: number;
  /** Index of an earlier occurrence in the same document that this one repeats. */
  samme?: number;
  utenTelling?: boolean;
}

/** What the register asks of the engine and the writer; a test may hand in a stand-in. */
export interface Registermotor {
  entitetsnøkkel(type: string, tekst: string): string;
  lagErstatningsliste(funn: Funn[], dokumenter: Dokument[]): Erstatning[];
  /** Entity key -> its default token; keys of one person share one. */
  tildelPseudonymer(funn: Funn[]): Record<string, string>;
  /** The occurrences of the list in one document, in text order, without relabelling. */
  forekomster(dokument: Dokument, liste: Erstatning[], tokens: Record<string, string>): Forekomst[];
  kanVæreFornavn(ord: string): boolean;
  erVanligOrd(ord: string): boolean;
  kategori(type: string): { label: string; token: string } | undefined;
}

// The register asks for every document's places with the same token record: its map is made
// once, not once a document, since the record holds every value of the folder.
const kart = new WeakMap<Readonly<Record<string, string>>, Map<string, string>>();
function somKart(tokens: Readonly<Record<string, string>>): Map<string, string> {
  let k = kart.get(tokens);
  if (!k) kart.set(tokens, (k = new Map(Object.entries(tokens))));
  return k;
}

function kategori(type: string): { label: string; token: string } | undefined {
  const k = (kategoritabell as Record<string, { label: string; token: string }>)[type];
  return k ? { label: k.label, token: k.token } : undefined;
}

/** The engine's and the writer's own functions: what the desk and a run build with. */
export const registermotor: Registermotor = {
  entitetsnøkkel,
  lagErstatningsliste: (funn, dokumenter) => lagErstatningsliste(funn, dokumenter),
  tildelPseudonymer: (funn) => Object.fromEntries(tildelPseudonymer(funn)),
  forekomster: (dokument, liste, tokens) => finnForekomster(dokument.text, liste, somKart(tokens), dokument.id),
  kanVæreFornavn: erFornavn,
  erVanligOrd: iOrdbok,
  kategori,
};

export interface Nummerbok {
  fast(type: string, nøkler: string[], forsøk?: number): number;
  /** The number the book holds for the entity, or a new one it records (web/keys/nummerbok.ts). */
  tildel?(type: string, nøkler: readonly string[], forsøk?: number, ledig?: (n: number) => boolean): number;
}

export function nyGjennomgang(funn: Funn[] = [], av: string[] = []): Gjennomgangstilstand {
  return { funn, fjernet: [], nye: {}, steder: {}, av: [...av], neste: 1 };
}

// --- the register -----------------------------------------------------------------------

export type Opplysningskilde = 'liste' | 'skann' | 'hånd';

export interface Opplysning {
  id: string;
  type: string;
  verdi: string;
  nøkler: string[];
  kilde: Opplysningskilde;
  kontor: boolean;
  nr: number | null;
  token: string;
}

export interface Sted {
  nøkkel: string;
  fil: string;
  start: number;
  end: number;
  tekst: string;
  ent: string;
  st: Stedstatus;
  tvil: string | null;
  vanskelig: boolean;
  avgjort: boolean;
  utenTelling?: true;
  samme?: true;
}

export interface Register {
  opplysninger: Record<string, Opplysning>;
  steder: Sted[];
  perFil: Record<string, Sted[]>;
  tokens: Record<string, string>;
  funn: Funn[];
}

export function stedsnøkkel(fil: string, start: number, end: number): string {
  return `${fil}:${start}:${end}`;
}

function erAv(f: Funn, av: Set<string>): boolean {
  if (f.fødselsdato && (!av.has('fnr') || !av.has('dnr'))) return false;
  if (f.personreferanse && !av.has('idnr')) return false;
  return av.has(f.type);
}

const BOKSTAV_ELLER_SIFFER = /[\p{L}\p{N}]/u;

function helOrd(tekst: string, ord: string): number {
  let fra = 0;
  for (;;) {
    const i = tekst.indexOf(ord, fra);
    if (i < 0) return -1;
    const før = i > 0 ? tekst[i - 1] : '';
    const etter = tekst[i + ord.length] ?? '';
    if (!BOKSTAV_ELLER_SIFFER.test(før) && !BOKSTAV_ELLER_SIFFER.test(etter)) return i;
    fra = i + 1;
  }
}

// A hand-made "Kari Nordmann" also covers "K. Nordmann", "K.Nordmann", "K. Nordmanns",
// "Kari" and "Karis" where they occur.
function navnevarianter(funn: Funn[], dokumenter: Dokument[]): Funn[] {
  const ut: Funn[] = [];
  const kjent = new Map<string, Set<string>>();
  for (const f of funn) kjent.set(f.entityKey, (kjent.get(f.entityKey) ?? new Set()).add(f.text));
  for (const f of funn) {
    if (f.source !== 'hånd' || f.type !== 'person') continue;
    const ord = f.text.trim().split(/\s+/);
    if (ord.length < 2) continue;
    const F = ord[0];
    const L = ord[ord.length - 1];
    const forbokstav = [...F][0];
    for (const v of [`${forbokstav}. ${L}`, `${forbokstav}.${L}`, `${forbokstav}. ${L}s`, F, `${F}s`]) {
      const texts = kjent.get(f.entityKey)!;
      if (texts.has(v)) continue;
      for (const d of dokumenter) {
        const i = helOrd(d.text, v);
        if (i < 0) continue;
        ut.push({ ...f, id: `${f.id}:${v}`, fileId: d.id, text: v, start: i, end: i + v.length, accepted: true });
        texts.add(v);
        break;
      }
    }
  }
  return ut;
}

function ord(tekst: string): string[] {
  return tekst.trim().split(/\s+/).filter(Boolean);
}

/** Whether a word at this position opens a sentence: only blanks, or a sentence mark, lie before it. */
export function setningsstart(tekst: string, start: number): boolean {
  const før = tekst.slice(Math.max(0, start - 40), start).replace(/[ \t\u00a0]+$/, '');
  return før === '' || /[.!?:\n•–-]$/.test(før);
}

/**
 * The register of a review state. `alltidSkjult` holds the types the machine-wide policy
 * always cleans: their findings cannot be removed, switched off or kept.
 */
export function byggRegister(
  tilstand: Gjennomgangstilstand,
  dokumenter: Dokument[],
  nummerbok?: Nummerbok | null,
  alltidSkjult: ReadonlySet<string> = new Set(),
  t: Registermotor = registermotor,
): Register {
  const fjernet = new Set(tilstand.fjernet);
  const av = new Set(tilstand.av);

  // 1-2. Kept findings, treated as accepted, and the name variants of hand-made persons.
  const beholdt = tilstand.funn.filter(
    (f) => f.fileId !== STIFIL && (alltidSkjult.has(f.type) || (!fjernet.has(f.entityKey) && !erAv(f, av))),
  );
  const ikkeGodtatt = new Set(beholdt.filter((f) => !f.accepted).map((f) => f.entityKey));
  // A finding already accepted is taken as it is: a long text has hundreds of thousands, and a
  // copy of each only to say what it already says doubled them while the register was built.
  const arbeid: Funn[] = beholdt.map((f) => (f.accepted === true ? f : { ...f, accepted: true }));
  for (const f of navnevarianter(arbeid, dokumenter)) arbeid.push(f);

  // 3. Replacement list and default tokens; keys sharing a token are one entity.
  const liste = t.lagErstatningsliste(arbeid, dokumenter);
  const standard = t.tildelPseudonymer(arbeid);
  const tvetydig = new Map<string, string>();
  for (const e of liste) if (e.reserve !== undefined && !tvetydig.has(e.entityKey)) tvetydig.set(e.entityKey, e.text);
  const perToken = new Map<string, string[]>();
  // Appended in place: a value found in every file of a large folder has that many findings.
  for (const [nøkkel, token] of Object.entries(standard)) {
    const l = perToken.get(token);
    if (l) l.push(nøkkel);
    else perToken.set(token, [nøkkel]);
  }
  const funnPerNøkkel = new Map<string, Funn[]>();
  for (const f of arbeid) {
    const l = funnPerNøkkel.get(f.entityKey);
    if (l) l.push(f);
    else funnPerNøkkel.set(f.entityKey, [f]);
  }

  // 4. Entities, one per token.
  const opplysninger: Record<string, Opplysning> = {};
  const entFor = new Map<string, Opplysning>(); // token -> entity
  const usikker = new Set<string>();
  const erTvetydig = new Set<string>();
  const entFunn = new Map<string, Funn[]>();
  for (const [token, nøkler] of perToken) {
    const egne = nøkler.flatMap((k) => funnPerNøkkel.get(k) ?? []);
    let e: Opplysning;
    if (egne.length === 0) {
      const k = nøkler.find((n) => tvetydig.has(n));
      if (k === undefined) continue;
      e = { id: k, type: 'person', verdi: tvetydig.get(k)!.trim(), nøkler, kilde: 'skann', kontor: false, nr: null, token };
      erTvetydig.add(k);
    } else {
      let rep = egne[0];
      for (const f of egne) if ((f.helhet ?? f.text).length > (rep.helhet ?? rep.text).length) rep = f;
      const kilde: Opplysningskilde = egne.some((f) => f.source === 'liste')
        ? 'liste'
        : egne.some((f) => f.source !== 'hånd')
          ? 'skann'
          : 'hånd';
      e = {
        id: rep.entityKey,
        type: rep.type,
        verdi: (rep.helhet ?? rep.text).trim(),
        nøkler,
        kilde,
        kontor: egne.some((f) => f.egenVirksomhet === true),
        nr: null,
        token,
      };
      if (nøkler.some((k) => tvetydig.has(k))) erTvetydig.add(e.id);
      if (egne.every((f) => f.source !== 'hånd' && f.confidence < 0.6)) usikker.add(e.id);
    }
    opplysninger[e.id] = e;
    entFor.set(token, e);
    entFunn.set(e.id, egne);
  }

  // 5. How many persons share each first and last word.
  const fornavn = new Map<string, number>();
  const etternavn = new Map<string, number>();
  for (const e of Object.values(opplysninger)) {
    const o = ord(e.verdi);
    if (e.type !== 'person' || o.length < 2) continue;
    fornavn.set(o[0], (fornavn.get(o[0]) ?? 0) + 1);
    etternavn.set(o[o.length - 1], (etternavn.get(o[o.length - 1]) ?? 0) + 1);
  }

  const typenavnFor = (type: string) => (t.kategori(type)?.label ?? type).split(' / ')[0];
  const tvilFor = (e: Opplysning, tekst: string, d: Dokument, start: number, w: Nymerke | undefined): string | null => {
    if (w === 'senere') return 'Lagt til senere. Se over før det skjules.';
    if (w === 'gjennom') return 'Ny. Skal det skjules her?';
    if (e.kilde === 'liste') return null;
    if (erTvetydig.has(e.id)) return `Flere personer heter ${e.verdi}. Hvem av dem er dette?`;
    const o = ord(tekst);
    if (e.type === 'person' && o.length === 1) {
      let W = o[0];
      if (W.length > 2 && W.endsWith('s')) W = W.slice(0, -1);
      const v = ord(e.verdi);
      const første = v[0];
      const siste = v[v.length - 1];
      if (W === første && (fornavn.get(første) ?? 0) > 1) return `Flere personer heter ${første}. Er dette ${e.verdi}?`;
      if (W === siste && (etternavn.get(siste) ?? 0) > 1) return `Flere personer heter ${siste}. Er dette ${e.verdi}?`;
      if (setningsstart(d.text, start) && (t.kanVæreFornavn(W) || t.erVanligOrd(W.toLowerCase())))
        return `Står først i en setning. Er det navnet, eller ordet «${W.toLowerCase()}»?`;
      return null;
    }
    return usikker.has(e.id) ? `Nivra er usikker på om dette er ${typenavnFor(e.type).toLowerCase()}.` : null;
  };

  // 6. Places.
  const steder: Sted[] = [];
  const perFil: Record<string, Sted[]> = {};
  for (const d of dokumenter) {
    const her: Sted[] = [];
    const forekomster = t.forekomster(d, liste, standard);
    const stedFor: (Sted | null)[] = [];
    for (const f of forekomster) {
      const e = entFor.get(f.token);
      if (!e) {
        stedFor.push(null);
        continue;
      }
      const nøkkel = stedsnøkkel(d.id, f.start, f.end);
      const tekst = d.text.slice(f.start, f.end);
      const w = e.nøkler.map((k) => tilstand.nye[k]).find((v) => v !== undefined);
      const tidligere = f.samme !== undefined ? stedFor[f.samme] : null;
      const avgjort = tilstand.steder[nøkkel] !== undefined;
      let sted: Sted;
      if (tidligere) {
        sted = { nøkkel, fil: d.id, start: f.start, end: f.end, tekst, ent: e.id, st: tidligere.st, tvil: tidligere.tvil, vanskelig: tidligere.vanskelig, avgjort, samme: true };
      } else {
        const tvil = tvilFor(e, tekst, d, f.start, w);
        const behold = e.kontor || e.nøkler.some((k) => ikkeGodtatt.has(k));
        let st: Stedstatus = tilstand.steder[nøkkel]?.st ?? (behold ? 'behold' : tvil ? 'sjekk' : 'bytt');
        if (st === 'behold' && alltidSkjult.has(e.type)) st = 'bytt';
        sted = {
          nøkkel,
          fil: d.id,
          start: f.start,
          end: f.end,
          tekst,
          ent: e.id,
          st,
          tvil: st === 'sjekk' ? (tvil ?? 'Ikke avgjort ennå.') : null,
          vanskelig: st === 'sjekk' && tvil !== null && w !== 'gjennom',
          avgjort,
        };
      }
      if (f.utenTelling) sted.utenTelling = true;
      stedFor.push(sted);
      her.push(sted);
      steder.push(sted);
    }
    perFil[d.id] = her;
  }

  // 7. Numbers.
  const medSted = new Set(steder.map((s) => s.ent));
  const tokenord = (e: Opplysning) => t.kategori(e.type)?.token ?? e.type.toUpperCase();
  if (nummerbok) {
    // A long text has places by the hundred thousand and entities by the ten thousand: each
    // entity asks a set of those with a place to change, and its sort key is made once.
    const medBytte = new Set<string>();
    for (const s of steder) if (s.st !== 'behold') medBytte.add(s.ent);
    const sorteringsnøkler = new Map<Opplysning, string>();
    const sorteringsnøkkel = (e: Opplysning): string => {
      let k = sorteringsnøkler.get(e);
      if (k === undefined) {
        k = [...e.nøkler].sort((a, b) => b.length - a.length || (a < b ? -1 : a > b ? 1 : 0))[0] ?? e.id;
        sorteringsnøkler.set(e, k);
      }
      return k;
    };
    const aktuelle = Object.values(opplysninger)
      .filter((e) => medBytte.has(e.id) || (erTvetydig.has(e.id) && !medSted.has(e.id)))
      .sort((a, b) => {
        const x = sorteringsnøkkel(a);
        const y = sorteringsnøkkel(b);
        return x < y ? -1 : x > y ? 1 : 0;
      });
    const tatt = new Set<string>();
    for (const e of aktuelle) {
      let nr: number;
      if (nummerbok.tildel) {
        // The book's own number when it has one, so a collision solved once stays solved in
        // every later folder; a new entity's number is recorded for the next.
        nr = nummerbok.tildel(e.type, e.nøkler, 0, (n) => !tatt.has(`${tokenord(e)}_${n}`));
      } else {
        let forsøk = 0;
        nr = nummerbok.fast(e.type, e.nøkler, forsøk);
        while (tatt.has(`${tokenord(e)}_${nr}`)) nr = nummerbok.fast(e.type, e.nøkler, ++forsøk);
      }
      tatt.add(`${tokenord(e)}_${nr}`);
      e.nr = nr;
    }
  } else {
    const neste = new Map<string, number>();
    for (const s of steder) {
      const e = opplysninger[s.ent];
      if (s.st === 'behold' || e.nr !== null) continue;
      const n = (neste.get(tokenord(e)) ?? 0) + 1;
      neste.set(tokenord(e), n);
      e.nr = n;
    }
  }

  // 8. Tokens.
  for (const e of Object.values(opplysninger)) if (e.nr !== null) e.token = `[${tokenord(e)}_${e.nr}]`;
  // An entity without a number keeps its default token, which was counted before the kept
  // places were left out of the count: a replaced entity can now hold the same one, and one
  // token is one entity to the writer, so the replaced value would stand with the kept one.
  // Such an entity takes the first free token of its word instead; it is never shown.
  const nummerert = new Set<string>();
  const brukt = new Set<string>();
  for (const e of Object.values(opplysninger)) {
    if (e.nr !== null) nummerert.add(e.token);
    brukt.add(e.token);
  }
  for (const e of Object.values(opplysninger)) {
    if (e.nr !== null || !nummerert.has(e.token)) continue;
    let n = 1;
    while (brukt.has(`[${tokenord(e)}_${n}]`)) n++;
    e.token = `[${tokenord(e)}_${n}]`;
    brukt.add(e.token);
  }

  // 9. An entity without places reads as the one whose places cover its findings most.
  for (const e of Object.values(opplysninger)) {
    if (medSted.has(e.id)) continue;
    const treff = new Map<string, number>();
    for (const f of entFunn.get(e.id) ?? [])
      for (const s of perFil[f.fileId] ?? [])
        if (s.ent !== e.id && s.start < f.end && f.start < s.end) treff.set(s.ent, (treff.get(s.ent) ?? 0) + 1);
    let best: string | null = null;
    for (const [ent, n] of treff) if (best === null || n > treff.get(best)!) best = ent;
    if (best !== null) e.token = opplysninger[best].token;
  }

  const tokens: Record<string, string> = {};
  for (const e of Object.values(opplysninger)) for (const k of e.nøkler) tokens[k] = e.token;
  return { opplysninger, steder, perFil, tokens, funn: arbeid };
}

// --- small helpers of the desk --------------------------------------------------------------

export function typenavn(type: string): string {
  return (kategori(type)?.label ?? type).split(' / ')[0];
}

export function lappnavn(e: Pick<Opplysning, 'type' | 'nr'>): string {
  return `${typenavn(e.type)} ${e.nr ?? '–'}`;
}

export function gjettType(merket: string): KategoriId {
  const s = merket.trim();
  if (/^[^\s@]+@[^\s@]+$/.test(s) && s.slice(s.indexOf('@') + 1).includes('.')) return 'email';
  if (/^[\d\s.+-]+$/.test(s) && /\d/.test(s)) {
    const sifre = s.replace(/\D/g, '');
    if (sifre.length === 11 && /^\d{4}[. \u00a0]\d{2}[. \u00a0]\d{5}$/.test(s)) return 'kontonr';
    if (sifre.length === 11) return 'fnr';
    if (sifre.length === 8 || (sifre.length === 10 && sifre.startsWith('47'))) return 'phone';
    if (sifre.length === 9) return 'orgnr';
    return 'annet';
  }
  // A street and house number is an address, not a capitalised name: hiding "Storgata 5"
  // by a click must give the copy an address label.
  if (gateadresseVedStart(s)) return 'address';
  const utenInitialer = s.replace(/\p{Lu}\./gu, '');
  if (/^\p{Lu}/u.test(s) && ord(s).length <= 4 && !/[.,;:!?]/.test(utenInitialer)) return 'person';
  return 'annet';
}

export function opplysningFor(register: Register, type: string, tekst: string): Opplysning | undefined {
  const k = entitetsnøkkel(type, tekst);
  return Object.values(register.opplysninger).find((e) => e.nøkler.includes(k));
}

export interface Håndmerke {
  fil: string;
  start: number;
  end: number;
  tekst: string;
  type: KategoriId;
}

export function leggTilHåndfunn(g: Gjennomgangstilstand, merke: Håndmerke, nyttMerke?: Nymerke): Gjennomgangstilstand {
  const entityKey = entitetsnøkkel(merke.type, merke.tekst);
  const funn: Funn = {
    id: `hånd-${g.neste}`,
    fileId: merke.fil,
    type: merke.type,
    text: merke.tekst,
    start: merke.start,
    end: merke.end,
    confidence: 1,
    source: 'hånd',
    accepted: true,
    entityKey,
  };
  return {
    ...g,
    funn: [...g.funn, funn],
    fjernet: g.fjernet.filter((k) => k !== entityKey),
    nye: nyttMerke ? { ...g.nye, [entityKey]: nyttMerke } : g.nye,
    neste: g.neste + 1,
  };
}

export function settSted(g: Gjennomgangstilstand, nøkkel: string, st: Stedstatus): Gjennomgangstilstand {
  return { ...g, steder: { ...g.steder, [nøkkel]: { st } } };
}

export function settSteder(g: Gjennomgangstilstand, steder: Pick<Sted, 'nøkkel' | 'ent'>[], st: Stedstatus, register?: Register): Gjennomgangstilstand {
  const ny = { ...g.steder };
  for (const s of steder) ny[s.nøkkel] = { st };
  let nye = g.nye;
  if (register) {
    nye = { ...g.nye };
    for (const s of steder) for (const k of register.opplysninger[s.ent]?.nøkler ?? []) delete nye[k];
  }
  return { ...g, steder: ny, nye };
}

export function glemNye(g: Gjennomgangstilstand, e: Pick<Opplysning, 'nøkler'>): Gjennomgangstilstand {
  const nye = { ...g.nye };
  for (const k of e.nøkler) delete nye[k];
  return { ...g, nye };
}

export function fjernOpplysning(g: Gjennomgangstilstand, e: Opplysning, register: Register): Gjennomgangstilstand {
  const steder = { ...g.steder };
  for (const s of register.steder) if (s.ent === e.id) delete steder[s.nøkkel];
  const nøkler = new Set(e.nøkler);
  return {
    ...glemNye(g, e),
    steder,
    funn: g.funn.filter((f) => !(f.source === 'hånd' && nøkler.has(f.entityKey))),
    fjernet: [...g.fjernet, ...e.nøkler.filter((k) => !g.fjernet.includes(k))],
  };
}

export function settAv(g: Gjennomgangstilstand, typer: string[], på: boolean): Gjennomgangstilstand {
  const av = på ? g.av.filter((t) => !typer.includes(t)) : [...g.av, ...typer.filter((t) => !g.av.includes(t))];
  return { ...g, av: [...new Set(av)] };
}
