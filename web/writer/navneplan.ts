// Names of the copies in an export folder: the output type of each source, numbering of
// names that collide (in letter case or Unicode form alone, too), the report's own name,
// and the learned names the user taught the engine, kept in the web view's local storage.
import { lastLærteNavn, type Navnelager } from '../detect';

export interface Kildefil {
  id: string;
  /** Cleaned relative path. */
  relRen: string;
  /** Source extension. */
  ext: string;
  /** Path cleaned with tokens that do not depend on the occurrence; defaults to relRen. */
  lik?: string;
  /** Page count of a multi-page picture. */
  sider?: number;
}

export interface Utdatanavn {
  hoved: string;
  side?: string;
  flereSider?: string[];
}

export interface Navneplan {
  navn: Map<string, Utdatanavn>;
  rapport: string;
  omdøpt: string[];
  omdøptFil: Map<string, string>;
  omdøptAlene: Map<string, { av: string; linje: string }>;
}

const nøkkel = (sti: string): string => sti.normalize('NFC').toLowerCase();

function byttEndelse(sti: string, ny: string): string {
  const skråstrek = sti.lastIndexOf('/');
  const punkt = sti.lastIndexOf('.');
  return punkt > skråstrek ? sti.slice(0, punkt) + ny : sti + ny;
}

const NY_ENDELSE: Readonly<Record<string, string>> = {
  xls: '.xlsx',
  rtf: '.txt',
  msg: '.eml',
  emlx: '.eml',
  tif: '.png',
  tiff: '.png',
};

/** The name a copy is written under, and the text file beside a PDF copy. */
export function utdatanavn(sti: string, ext: string): Utdatanavn {
  const e = ext.replace(/^\./, '').toLowerCase();
  const ny = NY_ENDELSE[e];
  if (ny) return { hoved: byttEndelse(sti, ny) };
  if (e === 'pdf') return { hoved: sti, side: sti.replace(/\.pdf$/i, '-renset.txt') };
  return { hoved: sti };
}

/** The path with " (n)" before the extension of its last component; nothing for n below 2. */
export function nummerert(sti: string, n: number): string {
  if (n < 2) return sti;
  const skråstrek = sti.lastIndexOf('/');
  const punkt = sti.lastIndexOf('.');
  return punkt > skråstrek ? `${sti.slice(0, punkt)} (${n})${sti.slice(punkt)}` : `${sti} (${n})`;
}

/** The whole plan of names for one run, made before anything is written. */
export function kopinavn(
  filer: readonly Kildefil[],
  rapportnavn = 'rapport.txt',
  reservenavn = 'rapport fra Nivra.txt',
): Navneplan {
  const brukt = new Map<string, string | null>();
  const ledig = (hoved: string, lik: string, eier: string | null): { navn: string; n: number } => {
    for (let n = 1; ; n++) {
      const a = nummerert(hoved, n);
      const b = nummerert(lik, n);
      if (brukt.has(nøkkel(a)) || brukt.has(nøkkel(b))) continue;
      brukt.set(nøkkel(a), eier);
      if (!brukt.has(nøkkel(b))) brukt.set(nøkkel(b), eier);
      return { navn: a, n };
    }
  };

  const plan: Navneplan = {
    navn: new Map(),
    rapport: rapportnavn,
    omdøpt: [],
    omdøptFil: new Map(),
    omdøptAlene: new Map(),
  };
  const ut = filer.map((f) => ({
    f,
    hoved: utdatanavn(f.relRen, f.ext),
    lik: utdatanavn(f.lik ?? f.relRen, f.ext),
  }));
  // Files that keep their own name come first, so a converted file never takes it from them.
  const rekke = [...ut.filter((u) => u.hoved.hoved === u.f.relRen), ...ut.filter((u) => u.hoved.hoved !== u.f.relRen)];
  for (const u of rekke) {
    const { navn, n } = ledig(u.hoved.hoved, u.lik.hoved, u.f.id);
    plan.navn.set(u.f.id, { hoved: navn });
    if (n < 2) continue;
    const linje = `${u.f.relRen} — skrevet som ${navn}: en annen kopi hadde alt navnet ${u.hoved.hoved}`;
    plan.omdøpt.push(linje);
    plan.omdøptFil.set(u.f.id, linje);
    const av = brukt.get(nøkkel(u.hoved.hoved)) ?? brukt.get(nøkkel(u.lik.hoved));
    if (av)
      plan.omdøptAlene.set(u.f.id, {
        av,
        linje: `${u.f.relRen} — skrevet som ${navn}: navnet ${u.hoved.hoved} er satt av til kopien av en annen fil i mappen`,
      });
  }
  for (const u of ut) {
    const navn = plan.navn.get(u.f.id)!;
    if (u.hoved.side !== undefined) {
      navn.side = ledig(u.hoved.side, u.lik.side ?? u.hoved.side, u.f.id).navn;
    }
    if ((u.f.sider ?? 0) > 1 && /\.png$/i.test(navn.hoved)) {
      const stamme = navn.hoved.slice(0, -4);
      const likStamme = u.lik.hoved.replace(/\.png$/i, '');
      navn.flereSider = [];
      for (let p = 2; p <= u.f.sider!; p++) {
        navn.flereSider.push(ledig(`${stamme} side ${p}.png`, `${likStamme} side ${p}.png`, u.f.id).navn);
      }
    }
  }
  if (brukt.has(nøkkel(rapportnavn))) {
    plan.rapport = ledig(reservenavn, reservenavn, null).navn;
    plan.omdøpt.push(`Rapporten er skrevet som ${plan.rapport}, siden mappen har en egen ${rapportnavn}`);
  }
  return plan;
}

/** The renaming lines for the files that were in fact written. */
export function omdøpte(plan: Navneplan, skrevne: ReadonlySet<string>): string[] {
  const linjer: string[] = [];
  const filAv = new Map<string, string>();
  for (const [id, linje] of plan.omdøptFil) filAv.set(linje, id);
  for (const linje of plan.omdøpt) {
    const id = filAv.get(linje);
    if (id === undefined) {
      linjer.push(linje);
      continue;
    }
    if (!skrevne.has(id)) continue;
    const alene = plan.omdøptAlene.get(id);
    linjer.push(alene && !skrevne.has(alene.av) ? alene.linje : linje);
  }
  return linjer;
}

export const LÆRTE_NAVN_NØKKEL = 'nivra.laerte-navn';

interface Lokallager {
  getItem(k: string): string | null;
  setItem(k: string, v: string): void;
  removeItem(k: string): void;
}

/** The learned-names store over a local storage; a broken or missing entry reads as nothing. */
export function lærteNavnLager(lager: Lokallager): Navnelager {
  return {
    les() {
      try {
        const rå = lager.getItem(LÆRTE_NAVN_NØKKEL);
        if (!rå) return undefined;
        const d = JSON.parse(rå) as { fornavn?: unknown; etternavn?: unknown };
        const tekster = (l: unknown): string[] => (Array.isArray(l) ? l.filter((x): x is string => typeof x === 'string') : []);
        return { fornavn: tekster(d?.fornavn), etternavn: tekster(d?.etternavn) };
      } catch {
        return undefined;
      }
    },
    skriv(navn) {
      try {
        if (!navn.fornavn.length && !navn.etternavn.length) lager.removeItem(LÆRTE_NAVN_NØKKEL);
        else lager.setItem(LÆRTE_NAVN_NØKKEL, JSON.stringify({ fornavn: navn.fornavn, etternavn: navn.etternavn }));
      } catch {
        // A full or locked storage only costs the learned names, never the run.
      }
    },
  };
}

/** Hands the page's learned names to the detection engine. */
export function lastLærteNavnFraLager(lager: Lokallager | undefined = (globalThis as { localStorage?: Lokallager }).localStorage): void {
  if (lager) lastLærteNavn(lærteNavnLager(lager));
}
