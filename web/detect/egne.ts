// The user's own markings: words and phrases that must always be hidden. The list
// operations and the application to a text are pure; the sealed store below them keeps
// the list in the interface's store folder and serialises every change.
import { erKategori, kategoritabell, kategoriIder, type Funn, type KategoriId } from './kategorier';
import { entitetsnøkkel } from './overlapp';

export type Egenopprinnelse = 'dokument' | 'tekst' | 'liste' | 'import';

export interface Egenmerking {
  verdi: string;
  type: string;
  /** Year, month and day of the ISO date it was added. */
  lagt: string;
  fra: Egenopprinnelse | string;
  /** When present and not empty, the entry applies only to these project sources. */
  kilder?: string[];
}

export const EGNE_TYPER: readonly KategoriId[] = ['annet', 'person', 'address', 'phone', 'email', 'date', 'health', 'virksomhet'];

export const LISTEFIL = 'skjules-alltid.liste';
export const HENDELSE_ENDRET = 'nivra-skjules-alltid';
export const HENDELSE_FØRSTE = 'nivra-egne-første';
export const INTRO_FLAGG = 'nivra.egne-intro';

export const TEKST = {
  ikkeLåstOpp: 'Listen «Skjules alltid» kunne ikke låses opp, og er ikke endret.',
  ikkeLagret: (grunn: string) => `Listen «Skjules alltid» ble ikke lagret: ${grunn}. Endringen gjelder til programmet lukkes.`,
  ikkeLåstOppSkanning:
    'Listen «Skjules alltid» kunne ikke låses opp, så ordene på den er ikke lett etter i denne skanningen.',
  feilFormat: 'Filen er ikke en liste over egne merkinger fra Nivra.',
} as const;

// ---- List operations --------------------------------------------------------------------

const KANT = '\\s"\'“”„‟«»‹›‘’‚‛()\\[\\]{}.,;:!?–—\\-';
const KANTER = new RegExp(`^[${KANT}]+|[${KANT}]+$`, 'gu');

export function rensVerdi(tekst: string): string {
  return tekst.replace(KANTER, '').replace(/\s+/gu, ' ');
}

const lik = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();
const dato = (d: Date) => d.toISOString().slice(0, 10);

export function gjelderKilde(e: Pick<Egenmerking, 'kilder'>, kilde?: string): boolean {
  return !e.kilder || e.kilder.length === 0 || (kilde !== undefined && e.kilder.includes(kilde));
}

export function leggTilEgen(liste: readonly Egenmerking[], verdi: string, type: string, fra: string, nå = new Date()): Egenmerking[] {
  const v = rensVerdi(verdi);
  if (!v) return [...liste];
  const gammel = liste.find((e) => lik(e.verdi, v));
  const ny: Egenmerking = { verdi: v, type, lagt: dato(nå), fra };
  if (gammel?.kilder) ny.kilder = gammel.kilder;
  return [...liste.filter((e) => !lik(e.verdi, v)), ny];
}

export function settKilder(liste: readonly Egenmerking[], verdi: string, kilder: readonly string[]): Egenmerking[] {
  const v = rensVerdi(verdi);
  const unike = [...new Set(kilder)];
  return liste.map((e) => {
    if (!lik(e.verdi, v)) return e;
    const { kilder: _, ...uten } = e;
    return unike.length > 0 ? { ...uten, kilder: unike } : uten;
  });
}

export function erstattEgen(liste: readonly Egenmerking[], verdi: string, ny: Egenmerking): Egenmerking[] {
  const ut = fjernEgen(liste, verdi);
  const v = rensVerdi(ny.verdi);
  if (v) ut.push({ ...ny, verdi: v });
  return ut;
}

export function fjernEgen(liste: readonly Egenmerking[], verdi: string): Egenmerking[] {
  const v = rensVerdi(verdi);
  return liste.filter((e) => !lik(e.verdi, v));
}

export function egneMerkingerTilFil(liste: readonly Egenmerking[], nå = new Date()): string {
  const fil = {
    format: 'nivra-egne-merkinger',
    versjon: 1,
    laget: nå.toISOString(),
    merkinger: liste.map((e) => ({ verdi: e.verdi, type: e.type })),
  };
  return JSON.stringify(fil, null, 2) + '\n';
}

function typeAv(tekst: string): string {
  const t = tekst.trim().toLowerCase();
  if (!t) return 'annet';
  if (erKategori(t)) return t;
  for (const id of kategoriIder) {
    const k = kategoritabell[id];
    const label = k.label.toLowerCase();
    if (t === label || t === label.split(' / ')[0] || t === k.token.toLowerCase()) return id;
  }
  return 'annet';
}

const KOLONNENAVN = new Set(['verdi', 'ord', 'uttrykk', 'navn', 'value', 'word']);

function utenHermetegn(s: string): string {
  const t = s.trim();
  return t.length >= 2 && t.startsWith('"') && t.endsWith('"') ? t.slice(1, -1) : t;
}

export function egneMerkingerFraFil(tekst: string): Array<{ verdi: string; type: string }> {
  const t = tekst.replace(/^\uFEFF/, '').trim();
  const ut: Array<{ verdi: string; type: string }> = [];
  if (t.startsWith('{')) {
    const fil = JSON.parse(t) as { format?: unknown; merkinger?: unknown };
    if (fil?.format !== 'nivra-egne-merkinger' || !Array.isArray(fil.merkinger)) throw new Error(TEKST.feilFormat);
    for (const m of fil.merkinger as Array<{ verdi?: unknown; type?: unknown }>) {
      if (typeof m?.verdi !== 'string') continue;
      const verdi = rensVerdi(m.verdi);
      if (verdi) ut.push({ verdi, type: typeAv(typeof m.type === 'string' ? m.type : '') });
    }
    return ut;
  }
  for (const linje of t.split(/\r?\n/)) {
    if (!linje.trim()) continue;
    let deler: string[];
    if (linje.includes('\t')) deler = linje.split('\t');
    else if (linje.includes(';')) deler = linje.split(';');
    else if (linje.includes(',')) {
      const i = linje.lastIndexOf(',');
      deler = [linje.slice(0, i), linje.slice(i + 1)];
    } else deler = [linje];
    deler = deler.map(utenHermetegn);
    const verdi = rensVerdi(deler[0]);
    if (!verdi) continue;
    if (ut.length === 0 && KOLONNENAVN.has(verdi.toLowerCase())) continue;
    ut.push({ verdi, type: deler.length > 1 ? typeAv(deler[deler.length - 1]) : 'annet' });
  }
  return ut;
}

export function sammenlign(
  liste: readonly Egenmerking[], importert: ReadonlyArray<{ verdi: string; type: string }>,
): { nye: Array<{ verdi: string; type: string }>; finnes: number; annenType: number } {
  const sett = new Set<string>();
  const nye: Array<{ verdi: string; type: string }> = [];
  let finnes = 0;
  let annenType = 0;
  for (const m of importert) {
    const k = m.verdi.toLowerCase();
    if (sett.has(k)) continue;
    sett.add(k);
    const der = liste.find((e) => lik(e.verdi, m.verdi));
    if (der) {
      finnes += 1;
      if (der.type !== m.type) annenType += 1;
    } else nye.push(m);
  }
  return { nye, finnes, annenType };
}

export function importer(
  liste: readonly Egenmerking[], importert: ReadonlyArray<{ verdi: string; type: string }>, modus: string, nå = new Date(),
): Egenmerking[] {
  const lagt = dato(nå);
  const ut: Egenmerking[] = modus === 'erstatt' ? [] : [...liste];
  for (const m of importert) {
    const verdi = rensVerdi(m.verdi);
    if (!verdi || ut.some((e) => lik(e.verdi, verdi))) continue;
    ut.push({ verdi, type: m.type, lagt, fra: 'import' });
  }
  return ut;
}

// ---- Application to a text --------------------------------------------------------------

const escape = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** Every place of the entries in the text, as findings that replace what they overlap. */
export function leggPåEgneMerkinger(
  funn: readonly Funn[], liste: readonly Egenmerking[], tekst: string, dokumentId: string,
  kilde: Funn['source'] = 'liste', prosjektkilde?: string,
): Funn[] {
  const gjelder = liste.filter((e) => gjelderKilde(e, prosjektkilde));
  if (gjelder.length === 0 || !tekst) return [...funn];
  const tatt: Array<[number, number]> = [];
  const nye: Funn[] = [];
  for (const e of gjelder) {
    const verdi = rensVerdi(e.verdi);
    if (!verdi) continue;
    const type: KategoriId = erKategori(e.type) ? e.type : 'annet';
    const mønster = verdi.split(' ').map(escape).join('\\s+');
    const re = new RegExp(`(?<![\\p{L}\\p{N}])${mønster}(?![\\p{L}\\p{N}])`, 'giu');
    for (const m of tekst.matchAll(re)) {
      const start = m.index!;
      const end = start + m[0].length;
      if (tatt.some(([a, b]) => a < end && start < b)) continue;
      tatt.push([start, end]);
      nye.push({
        id: `${kilde}-${dokumentId}-${start}`, fileId: dokumentId, type, text: m[0], start, end,
        confidence: 1, source: kilde, accepted: true, entityKey: entitetsnøkkel(type, verdi),
      });
    }
  }
  const ut = funn.filter((f) => !nye.some((n) => n.start < f.end && f.start < n.end));
  return [...ut, ...nye].sort((a, b) => a.start - b.start);
}
