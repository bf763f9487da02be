// Code assignment for the copy writers and code resolution for reversal. Both talk to
// the key only through a key object, in batches: the writers work synchronously over
// document structures, so values they ask for that are not ready yet are collected
// during a pass and made in one call before the pass runs again.
import { stammeFor, tildelPseudonymer, type Tokenkart, type Tokenmodus, type Tokenvalg } from '../detect';
import { entitetsnøkkel as detekteringensNøkkel } from '../detect';
import { finnKodeetiketter, kodeetikett, type Kodeetikettfunn } from './etiketter';
import type { Nøkkelobjekt } from './nokkelobjekt';

export const FEIL_INGEN_LEDIG_KODE = 'Fant ingen ledig pseudonymkode.';

/** What code assignment reads of a finding. */
export interface Kodefunn {
  type: string;
  entityKey: string;
  start: number;
  end: number;
  text: string;
  helhet?: string;
  accepted?: boolean;
}

export interface Kodetildeling {
  /** Entity key to the label to write; `forekomst` gives the label for one place. */
  tokens: Tokenkart & { forekomst: (etikett: string, tekst: string) => string };
  kodeForVerdi(type: string, tekst: string): string;
  forbered(liste: readonly { entityKey: string; tekst: string }[]): Promise<void>;
  kjør<T>(pass: () => T | Promise<T>): Promise<T>;
  readonly koder: Set<string>;
  readonly tekster: number;
  readonly utenTekst: number;
}

const NUMMERTOKEN = /^\[.*_\d+\]$/su;
const MAKS_PASS = 4;

/** Thin spaces beside other white space do not change a value. */
function rensTynne(tekst: string): string {
  return tekst.replace(/\u2009+(?=[^\S\u2009])|(?<=[^\S\u2009])\u2009+/gu, '');
}

/** A text and each of its lines or cells, as a copy may split them. */
function verditekster(tekst: string): string[] {
  const ren = rensTynne(tekst);
  const ut = new Set<string>([ren]);
  for (const del of ren.split(/[\t\n]/u)) {
    const t = del.trim();
    if (t !== '') ut.add(t);
  }
  return [...ut];
}

export async function tildelKoder(
  funn: readonly Kodefunn[],
  nøkkel: Nøkkelobjekt,
  modus: Tokenmodus = 'nivra',
  valg: Tokenvalg = {},
): Promise<Kodetildeling> {
  const tokens0 = tildelPseudonymer(funn, modus, null, valg);
  const eier = new Map<string, string>();
  const etikettFor = new Map<string, string>();
  const info = new Map<string, { kode: string; type: string }>();
  const verdier = new Map<string, string>();
  const ventendeVerdier = new Map<string, { type: string; kode: string; tekst: string }>();
  const ventendeEnheter = new Map<string, { type: string; entityKey: string; tekst: string }>();
  const gitt = new Set<string>();
  const koder = new Set<string>();
  let tekster = 0;
  let utenTekst = 0;
  let iPass = false;

  const entitetsnøkkel = valg.entitetsnøkkel ?? detekteringensNøkkel;

  async function giKoder(kø: readonly { type: string; entityKey: string }[]): Promise<void> {
    const sett = new Set<string>();
    const liste = kø.filter((e) => !etikettFor.has(e.entityKey) && !sett.has(e.entityKey) && sett.add(e.entityKey));
    if (liste.length === 0) return;
    const første = await nøkkel.koder(liste.map((e) => ({ type: e.type, entityKey: e.entityKey, lengde: 10 })));
    for (let i = 0; i < liste.length; i++) {
      const e = liste[i];
      let kode = første[i];
      for (let lengde = 12; eier.has(kode) && eier.get(kode) !== e.entityKey; lengde += 2) {
        if (lengde > 16) throw new Error(FEIL_INGEN_LEDIG_KODE);
        [kode] = await nøkkel.koder([{ type: e.type, entityKey: e.entityKey, lengde }]);
      }
      eier.set(kode, e.entityKey);
      const etikett = kodeetikett(e.type, kode);
      etikettFor.set(e.entityKey, etikett);
      info.set(etikett, { kode, type: e.type });
    }
  }

  function leggTilVerdi(etikett: string, tekst: string): void {
    const i = info.get(etikett);
    if (!i) return;
    const k = `${etikett}\0${tekst}`;
    if (!verdier.has(k) && !ventendeVerdier.has(k)) ventendeVerdier.set(k, { type: i.type, kode: i.kode, tekst });
  }

  async function krypterVentende(): Promise<void> {
    const liste = [...ventendeVerdier];
    ventendeVerdier.clear();
    if (liste.length === 0) return;
    const svar = await nøkkel.krypter(liste.map(([, v]) => v));
    liste.forEach(([k], i) => verdier.set(k, svar[i]));
  }

  // Entities in text order: labels that are not numbered tokens stay; entities that share a
  // token share the first one's code; the rest get codes of their own.
  const ordnet = [...funn].sort((a, b) => a.start - b.start || a.entityKey.localeCompare(b.entityKey));
  const sett = new Set<string>();
  const førsteMedToken = new Map<string, string>();
  const deler: [string, string][] = [];
  const kø: { type: string; entityKey: string }[] = [];
  for (const f of ordnet) {
    if (sett.has(f.entityKey)) continue;
    sett.add(f.entityKey);
    const token = tokens0.get(f.entityKey);
    if (token !== undefined && !NUMMERTOKEN.test(token)) {
      etikettFor.set(f.entityKey, token);
      continue;
    }
    const tidligere = token !== undefined ? førsteMedToken.get(token) : undefined;
    if (tidligere !== undefined) {
      deler.push([f.entityKey, tidligere]);
      continue;
    }
    if (token !== undefined) førsteMedToken.set(token, f.entityKey);
    kø.push({ type: f.type, entityKey: f.entityKey });
  }
  await giKoder(kø);
  for (const [enhet, første] of deler) {
    const e = etikettFor.get(første);
    if (e !== undefined) etikettFor.set(enhet, e);
  }
  for (const f of funn) {
    const etikett = etikettFor.get(f.entityKey);
    if (etikett === undefined) continue;
    for (const t of [f.text, ...(f.helhet ? [f.helhet] : [])]) for (const v of verditekster(t)) leggTilVerdi(etikett, v);
  }
  await krypterVentende();

  const forekomst = (etikett: string, tekst: string): string => {
    const i = info.get(etikett);
    if (!i) return etikett;
    const ren = rensTynne(tekst);
    const k = `${etikett}\0${ren}`;
    const verdi = verdier.get(k);
    if (verdi !== undefined) {
      if (!gitt.has(k)) {
        gitt.add(k);
        koder.add(i.kode);
        tekster++;
      }
      return `${etikett.slice(0, -1)}-${verdi}]`;
    }
    if (iPass) leggTilVerdi(etikett, ren);
    else utenTekst++;
    return etikett;
  };

  const tokens = etikettFor as Tokenkart & { forekomst: typeof forekomst };
  tokens.forekomst = forekomst;

  return {
    tokens,
    kodeForVerdi(type, tekst) {
      const nøkkelen = entitetsnøkkel(type, tekst);
      const etikett = etikettFor.get(nøkkelen);
      if (etikett !== undefined) return forekomst(etikett, tekst);
      if (iPass) {
        if (!ventendeEnheter.has(nøkkelen)) ventendeEnheter.set(nøkkelen, { type, entityKey: nøkkelen, tekst });
      } else utenTekst++;
      return `[${stammeFor(type)}]`;
    },
    async forbered(liste) {
      for (const { entityKey, tekst } of liste) {
        const etikett = etikettFor.get(entityKey);
        if (etikett !== undefined) leggTilVerdi(etikett, rensTynne(tekst));
      }
      await krypterVentende();
    },
    async kjør(pass) {
      for (let runde = 1; ; runde++) {
        iPass = true;
        let resultat: Awaited<ReturnType<typeof pass>>;
        try {
          resultat = await pass();
        } finally {
          iPass = false;
        }
        if (ventendeVerdier.size === 0 && ventendeEnheter.size === 0) return resultat;
        if (runde === MAKS_PASS) {
          utenTekst += ventendeVerdier.size + ventendeEnheter.size;
          ventendeVerdier.clear();
          ventendeEnheter.clear();
          return resultat;
        }
        const enheter = [...ventendeEnheter.values()];
        ventendeEnheter.clear();
        await giKoder(enheter);
        for (const e of enheter) {
          const etikett = etikettFor.get(e.entityKey);
          if (etikett !== undefined) leggTilVerdi(etikett, rensTynne(e.tekst));
        }
        await krypterVentende();
      }
    },
    get koder() {
      return koder;
    },
    get tekster() {
      return tekster;
    },
    get utenTekst() {
      return utenTekst;
    },
  };
}

// ---------------------------------------------------------------------------
// Resolution

export interface Oppslagsspenn {
  start: number;
  end: number;
  token: string;
}

export interface Kodeoppslag {
  forbered(tekster: Iterable<string>): Promise<void>;
  husk(etikett: Kodeetikettfunn): void;
  fyll(): Promise<void>;
  finn(tekst: string): { spans: Oppslagsspenn[]; ukjente: string[]; utenTekst: string[] };
  gjørOm(tekst: string, omform?: (tekst: string) => string): { tekst: string; byttet: number; ukjente: string[]; utenTekst: string[] };
  kjør<T>(pass: () => T | Promise<T>): Promise<T>;
}

export function kodeoppslag(nøkler: readonly Nøkkelobjekt[]): Kodeoppslag {
  const kjent = new Map<string, string | null>();
  const mangler = new Map<string, { type: string; kode: string; chiffer: string }>();
  const nøkkelAv = (e: Kodeetikettfunn) => `${e.type}\0${e.kode}\0${e.verdi}`;

  const husk = (e: Kodeetikettfunn) => {
    if (e.verdi === undefined) return;
    const k = nøkkelAv(e);
    if (!kjent.has(k) && !mangler.has(k)) mangler.set(k, { type: e.type, kode: e.kode, chiffer: e.verdi });
  };

  async function fyll(): Promise<void> {
    let igjen = [...mangler];
    mangler.clear();
    for (const n of nøkler) {
      if (igjen.length === 0) break;
      const svar = await n.dekrypter(igjen.map(([, s]) => s));
      const videre: typeof igjen = [];
      igjen.forEach((par, i) => {
        const tekst = svar[i];
        if (typeof tekst === 'string') kjent.set(par[0], tekst);
        else videre.push(par);
      });
      igjen = videre;
    }
    for (const [k] of igjen) kjent.set(k, null);
  }

  function finn(tekst: string) {
    const spans: Oppslagsspenn[] = [];
    const ukjente = new Set<string>();
    const uten = new Set<string>();
    for (const e of finnKodeetiketter(tekst)) {
      if (e.verdi === undefined) {
        uten.add(e.tekst);
        continue;
      }
      const k = nøkkelAv(e);
      if (!kjent.has(k)) {
        husk(e);
        ukjente.add(e.tekst);
        continue;
      }
      const åpnet = kjent.get(k);
      if (åpnet === null || åpnet === undefined) ukjente.add(e.tekst);
      else spans.push({ start: e.start, end: e.end, token: åpnet });
    }
    return { spans, ukjente: [...ukjente].sort(), utenTekst: [...uten].sort() };
  }

  return {
    async forbered(tekster) {
      for (const t of tekster) for (const e of finnKodeetiketter(t)) husk(e);
      await fyll();
    },
    husk,
    fyll,
    finn,
    gjørOm(tekst, omform = (t) => t) {
      const r = finn(tekst);
      let ut = tekst;
      for (let i = r.spans.length - 1; i >= 0; i--) {
        const s = r.spans[i];
        ut = ut.slice(0, s.start) + omform(s.token) + ut.slice(s.end);
      }
      return { tekst: ut, byttet: r.spans.length, ukjente: r.ukjente, utenTekst: r.utenTekst };
    },
    async kjør(pass) {
      for (let runde = 1; ; runde++) {
        const resultat = await pass();
        if (mangler.size === 0 || runde === MAKS_PASS) return resultat;
        await fyll();
      }
    },
  };
}
