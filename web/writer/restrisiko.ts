// Residual risk of a run: how far the indirect data left in the copies (addresses, dates,
// professions, relations, generalised values) could still point to a person, alone, beside
// special-category data, or together with what the same recipient was given before.
import { erKategori, identifikatorklasse, kategoritabell } from '../detect';

export type Nivå = 'lav' | 'middels' | 'høy';

export interface Risikofunn {
  fileId: string;
  type: string;
  entityKey: string;
  accepted: boolean;
  egenVirksomhet?: true;
}

export interface Identifikator {
  entityKey: string;
  filer: Set<string>;
  typer: Set<string>;
  kvasi: Set<string>;
  særlig: Set<string>;
  generalisert: Set<string>;
  navn: boolean;
}

export interface Mottakerhistorikk {
  tidligereKvasi: Readonly<Record<string, readonly string[]>>;
  ganger: Readonly<Record<string, number>>;
}

export const TOM_HISTORIKK: Mottakerhistorikk = Object.freeze({ tidligereKvasi: {}, ganger: {} });

export interface Risikopost {
  entityKey: string;
  nivaa: Nivå;
  grunner: string[];
  kvasiAntall: number;
  særlig: boolean;
  tidligere: number;
  nyeKvasi: number;
}

export interface Restrisiko {
  nivaa: Nivå;
  poster: Risikopost[];
  linjer: string[];
  beholdt?: string[];
  ikkeVurdert?: boolean;
  tekst?: string;
}

export const NIVÅTEKST: Readonly<Record<Nivå, string>> = Object.freeze({
  lav: 'Lav. Ingen person har nok indirekte opplysninger igjen til å kunne pekes ut.',
  middels: 'Middels. Noen personer har flere indirekte opplysninger ute samtidig. Se listen, og vurder om mottakeren trenger alle.',
  høy: 'Høy. Særlige kategorier står sammen med indirekte opplysninger om samme person. Da kan en egenskap knyttes til noen selv om navnet er borte.',
});
export const IKKE_VURDERT_FEIL = 'Ikke vurdert: regnestykket feilet. Se over kopiene selv.';
export const IKKE_VURDERT_INGEN_KOPI = 'Ikke vurdert: ingen kopi ble skrevet.';

const GENERALISERT = new Set(['address', 'postnr', 'alder', 'date']);
const TERSKEL = 3;
const RANG: Record<Nivå, number> = { lav: 0, middels: 1, høy: 2 };
const høyest = (a: Nivå, b: Nivå): Nivå => (RANG[b] > RANG[a] ? b : a);

/** One record per person or direct value, with what else stands in the files it was found in. */
export function identifikatorer(funn: readonly Risikofunn[]): Identifikator[] {
  const alle = new Map<string, Set<string>>();
  const godtatt = new Map<string, Set<string>>();
  const leggTil = (m: Map<string, Set<string>>, fil: string, type: string): void => {
    const s = m.get(fil) ?? new Set<string>();
    s.add(type);
    m.set(fil, s);
  };
  for (const f of funn) {
    leggTil(alle, f.fileId, f.type);
    if (f.accepted) leggTil(godtatt, f.fileId, f.type);
  }
  const poster = new Map<string, Identifikator & { godtatt: Set<string> }>();
  for (const f of funn) {
    if (!f.accepted || identifikatorklasse(f.type) !== 'direkte' || f.type === 'secret' || f.type === 'saksnr') continue;
    let p = poster.get(f.entityKey);
    if (!p) {
      p = { entityKey: f.entityKey, filer: new Set(), typer: new Set(), kvasi: new Set(), særlig: new Set(), generalisert: new Set(), navn: f.type === 'person', godtatt: new Set() };
      poster.set(f.entityKey, p);
    }
    p.filer.add(f.fileId);
    for (const t of alle.get(f.fileId) ?? []) p.typer.add(t);
    for (const t of godtatt.get(f.fileId) ?? []) p.godtatt.add(t);
  }
  return [...poster.values()].map(({ godtatt: g, ...p }) => {
    for (const t of p.typer) {
      const k = identifikatorklasse(t);
      if (k === 'kvasi') p.kvasi.add(t);
      else if (k === 'særlig') p.særlig.add(t);
      if (GENERALISERT.has(t) && g.has(t)) p.generalisert.add(t);
    }
    return p;
  });
}

/** The run's level, with the reasons per person; persons are named only by `avtrykk`. */
export function restrisiko(
  ider: readonly Identifikator[],
  historikk: Mottakerhistorikk = TOM_HISTORIKK,
  avtrykk: (entityKey: string) => string = () => '1 person',
): Restrisiko {
  const personerIFil = new Map<string, Identifikator[]>();
  for (const id of ider) {
    if (!id.navn) continue;
    for (const f of id.filer) personerIFil.set(f, [...(personerIFil.get(f) ?? []), id]);
  }
  const poster: Array<Risikopost & { alle: number }> = [];
  for (const id of ider) {
    const l = historikk.ganger[id.entityKey] ?? 0;
    if (!id.navn && l === 0) {
      // A value found only beside its owner's name is weighed with that person.
      const første = id.filer.values().next().value as string | undefined;
      const eiere = første === undefined ? [] : personerIFil.get(første) ?? [];
      if (eiere.some((p) => [...id.filer].every((f) => p.filer.has(f)))) continue;
    }
    const o = new Set(historikk.tidligereKvasi[id.entityKey] ?? []);
    const e = new Set([...o, ...id.kvasi]);
    const nye = [...id.kvasi].filter((t) => !o.has(t)).length;
    let nivaa: Nivå = 'lav';
    const grunner: string[] = [];
    if (id.kvasi.size >= TERSKEL) {
      nivaa = høyest(nivaa, 'middels');
      grunner.push(`${id.kvasi.size} indirekte opplysninger står på samme person i samme dokument`);
    }
    if (e.size >= TERSKEL && e.size > id.kvasi.size) {
      nivaa = høyest(nivaa, 'middels');
      grunner.push(`sammen med tidligere utlevering er ${e.size} indirekte opplysninger ute om samme person`);
    }
    if (id.særlig.size > 0 && id.kvasi.size > 0) {
      nivaa = 'høy';
      grunner.push(`særlig kategori (${id.særlig.size}) står sammen med ${id.kvasi.size} indirekte opplysninger`);
    }
    if (l > 0 && nye > 0) {
      nivaa = høyest(nivaa, 'middels');
      grunner.push(`${nye} ny(e) type(r) om en person som har gått ut ${l} gang(er) før`);
    }
    if (id.generalisert.size >= 2 && id.kvasi.size >= TERSKEL) {
      grunner.push(`${id.generalisert.size} av opplysningene er generalisert, ikke fjernet — de sier fortsatt noe`);
    }
    poster.push({ entityKey: id.entityKey, nivaa, grunner, kvasiAntall: id.kvasi.size, særlig: id.særlig.size > 0, tidligere: l, nyeKvasi: nye, alle: e.size });
  }
  poster.sort((a, b) => RANG[b.nivaa] - RANG[a.nivaa] || b.alle - a.alle);
  const grupper = new Map<string, string[]>();
  for (const p of poster) {
    if (p.nivaa === 'lav' || p.grunner.length === 0) continue;
    const g = p.grunner.join('; ');
    grupper.set(g, [...(grupper.get(g) ?? []), p.entityKey]);
  }
  const linjer = [...grupper].map(([g, n]) => (n.length === 1 ? `${avtrykk(n[0])}: ${g}` : `${n.length} personer: ${g}`));
  return {
    nivaa: poster.reduce<Nivå>((a, p) => høyest(a, p.nivaa), 'lav'),
    poster: poster.map(({ alle: _alle, ...p }) => p),
    linjer,
  };
}

const etikett = (type: string): string => (erKategori(type) ? kategoritabell[type].label : type);

/** Accounts for direct identifiers the user chose to keep, which nothing has checked. */
export function beholdteDirekte(risiko: Restrisiko, funn: readonly Risikofunn[], valgteTyper: ReadonlySet<string>): Restrisiko {
  const beholdte = funn.filter((f) => !f.accepted && !f.egenVirksomhet && identifikatorklasse(f.type) === 'direkte' && f.type !== 'saksnr');
  if (beholdte.length === 0) return risiko;
  const avslått = beholdte.filter((f) => !valgteTyper.has(f.type));
  const enkeltvis = beholdte.filter((f) => valgteTyper.has(f.type));
  const linje = (sett: Risikofunn[], hvordan: string): string => {
    const n = new Set(sett.map((f) => f.entityKey)).size;
    const etiketter = [...new Set(sett.map((f) => etikett(f.type)))].join(', ');
    return `${n} ${n === 1 ? 'verdi' : 'verdier'} (${etiketter}) satt til «Beholdes» ${hvordan}, ikke kontrollert`;
  };
  const beholdt = [...(risiko.beholdt ?? [])];
  if (avslått.length) beholdt.push(linje(avslått, 'fordi gruppen var slått av'));
  if (enkeltvis.length) beholdt.push(linje(enkeltvis, 'enkeltvis'));
  const avslåttTekst =
    'Høy. Opplysninger som peker på en person uten hjelp fra noe annet, er satt til «Beholdes» fordi gruppen var slått av, og er ikke kontrollert.';
  if (avslått.length) {
    return {
      ...risiko,
      nivaa: 'høy',
      beholdt,
      tekst: risiko.ikkeVurdert ? `${avslåttTekst} Kombinasjonene er ikke vurdert: regnestykket feilet.` : avslåttTekst,
    };
  }
  if (risiko.ikkeVurdert || risiko.nivaa !== 'lav') return { ...risiko, beholdt };
  return {
    ...risiko,
    nivaa: 'middels',
    beholdt,
    tekst: 'Middels. Noen treff i grupper som skulle vekk, er satt til «Beholdes» enkeltvis. Se over at de ikke er personopplysninger.',
  };
}

/** The record of a run that wrote no copy. */
export function somIkkeVurdert(risiko: Restrisiko): Restrisiko {
  return { ...risiko, poster: [], linjer: [], beholdt: [], ikkeVurdert: true, tekst: IKKE_VURDERT_INGEN_KOPI };
}

export const ikkeFulltVurdert = (n: number): string =>
  `Ikke fullt vurdert: ${n === 1 ? '1 kopi har deler' : `${n} kopier har deler`} kontrollen ikke kunne lese (se listen under), og det som står der, er ikke regnet med. Se over dem selv før kopiene deles.`;

/**
 * The assessment counts what the check read. Where it could not read a part (a picture
 * recognition doubted, a part that did not open), what stands there is unknown: the level is
 * at least "middels" and the text says what was left out.
 */
export function medUlesteKopier(risiko: Restrisiko, kopier: number): Restrisiko {
  if (kopier <= 0 || risiko.ikkeVurdert) return risiko;
  const før = risiko.nivaa === 'lav' ? '' : ` ${risiko.tekst ?? NIVÅTEKST[risiko.nivaa]}`;
  return { ...risiko, nivaa: høyest(risiko.nivaa, 'middels'), tekst: `${ikkeFulltVurdert(kopier)}${før}` };
}

/** The record the writer starts from; it stays when the assessment throws. */
export function ikkeVurdert(): Restrisiko {
  return { nivaa: 'lav', poster: [], linjer: [], ikkeVurdert: true };
}

export function risikotekst(risiko: Restrisiko): string {
  if (risiko.tekst) return risiko.tekst;
  if (risiko.ikkeVurdert) return IKKE_VURDERT_FEIL;
  return NIVÅTEKST[risiko.nivaa];
}
