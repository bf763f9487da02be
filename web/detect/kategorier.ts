// The shared vocabulary of detection: the 22 finding categories, the 14 groups the user
// and the policy choose from, the finding record and its identifiers.

export type KategoriId =
  | 'fnr' | 'dnr' | 'idnr' | 'kjennemerke' | 'kontonr' | 'iban' | 'email' | 'phone'
  | 'orgnr' | 'person' | 'address' | 'postnr' | 'saksnr' | 'health' | 'merknad' | 'date'
  | 'secret' | 'yrke' | 'relasjon' | 'alder' | 'virksomhet' | 'annet';

export type Tone = 'seal' | 'ink' | 'gilt';

export interface Kategori {
  readonly label: string;
  readonly token: string;
  readonly rank: number;
  readonly tone: Tone;
}

// Insertion order is the order every list of categories is shown in.
export const kategoritabell: Readonly<Record<KategoriId, Kategori>> = Object.freeze({
  fnr: { label: 'Fødselsnummer', token: 'FØDSELSNUMMER', rank: 100, tone: 'seal' },
  dnr: { label: 'D-nummer', token: 'D-NUMMER', rank: 99, tone: 'seal' },
  idnr: { label: 'ID-nummer', token: 'ID-NUMMER', rank: 98, tone: 'seal' },
  kjennemerke: { label: 'Kjennemerke', token: 'KJENNEMERKE', rank: 92, tone: 'seal' },
  kontonr: { label: 'Kontonummer', token: 'KONTONR', rank: 90, tone: 'seal' },
  iban: { label: 'IBAN', token: 'IBAN', rank: 89, tone: 'seal' },
  email: { label: 'E-post', token: 'E-POST', rank: 80, tone: 'ink' },
  phone: { label: 'Telefon', token: 'TELEFON', rank: 78, tone: 'ink' },
  orgnr: { label: 'Org.nr', token: 'ORG.NR', rank: 75, tone: 'ink' },
  person: { label: 'Person', token: 'PERSON', rank: 70, tone: 'gilt' },
  address: { label: 'Adresse', token: 'ADRESSE', rank: 65, tone: 'gilt' },
  postnr: { label: 'Postnummer', token: 'POSTNR', rank: 60, tone: 'ink' },
  saksnr: { label: 'Saksnummer', token: 'SAKSNR', rank: 55, tone: 'ink' },
  health: { label: 'Sensitiv / art. 9', token: 'HELSE', rank: 85, tone: 'seal' },
  merknad: { label: 'Merknad', token: 'MERKNAD', rank: 84, tone: 'seal' },
  date: { label: 'Dato', token: 'DATO', rank: 40, tone: 'ink' },
  secret: { label: 'Hemmelighet', token: 'HEMMELIGHET', rank: 95, tone: 'seal' },
  yrke: { label: 'Yrke / rolle', token: 'YRKE', rank: 62, tone: 'gilt' },
  relasjon: { label: 'Relasjon', token: 'RELASJON', rank: 68, tone: 'gilt' },
  alder: { label: 'Alder', token: 'ALDER', rank: 42, tone: 'ink' },
  virksomhet: { label: 'Virksomhet', token: 'VIRKSOMHET', rank: 58, tone: 'gilt' },
  annet: { label: 'Annet', token: 'ANNET', rank: 50, tone: 'ink' },
});

export const kategoriIder = Object.freeze(Object.keys(kategoritabell) as KategoriId[]);

export function erKategori(id: string): id is KategoriId {
  return Object.prototype.hasOwnProperty.call(kategoritabell, id);
}

/** Rank of a category; an unknown id ranks below every real one. */
export function rangAv(id: string): number {
  return erKategori(id) ? kategoritabell[id].rank : -1;
}

export type GruppeId =
  | 'navn' | 'fnr' | 'kontakt' | 'helse' | 'setninger' | 'skilt' | 'penger' | 'hemmelig'
  | 'sted' | 'dato' | 'jobb' | 'alder' | 'org' | 'sak';

export interface Gruppe {
  readonly id: GruppeId;
  readonly label: string;
  readonly hint: string;
  readonly typer: readonly KategoriId[];
  readonly standard: boolean;
}

function gruppe(id: GruppeId, label: string, hint: string, typer: KategoriId[], standard: boolean): Gruppe {
  return Object.freeze({ id, label, hint, typer: Object.freeze(typer), standard });
}

export const gruppetabell: readonly Gruppe[] = Object.freeze([
  gruppe('navn', 'Navn', 'Personnavn', ['person'], true),
  gruppe('fnr', 'Fødselsnummer', 'F-nr, D-nr, pass og andre ID-numre', ['fnr', 'dnr', 'idnr'], true),
  gruppe('kontakt', 'Telefon og e-post', '', ['phone', 'email'], true),
  gruppe('helse', 'Sensitiv', 'Helse, fagforening, tro og straff', ['health'], true),
  gruppe('setninger', 'Private setninger', 'Hele setninger og merknader om en person', ['merknad'], true),
  gruppe('skilt', 'Bilskilt', 'Kjennemerker, også på bilder', ['kjennemerke'], true),
  gruppe('penger', 'Konto', 'Kontonummer og IBAN', ['kontonr', 'iban'], true),
  gruppe('hemmelig', 'Hemmeligheter', 'Passord og nøkler', ['secret'], true),
  gruppe('sted', 'Adresse og sted', 'Gate, postnr, by', ['address', 'postnr'], true),
  gruppe('dato', 'Datoer', '', ['date'], false),
  gruppe('jobb', 'Yrke og relasjon', 'Stilling, verge, leder', ['yrke', 'relasjon'], false),
  gruppe('alder', 'Alder', '', ['alder'], false),
  gruppe('org', 'Arbeidsplass', 'Virksomhet og org.nr', ['virksomhet', 'orgnr'], false),
  gruppe('sak', 'Saksnummer', 'Saks- og sporingsnummer', ['saksnr'], false),
]);

/** Optional flags of a finding: present only when true or non-empty, never false. */
export interface Funnflagg {
  helhet?: string;
  alene?: true;
  medPerson?: true;
  iRad?: true;
  // The text of the value's cell line before and after it (the value filling its cell: ["", ""]).
  celle?: readonly [før: string, etter: string] | { rad: number; kolonne: number } | string;
  andreCeller?: unknown[];
  idDokument?: true;
  bakMerkelapp?: true;
  fødselsdato?: true;
  personreferanse?: true;
  fastNøkkel?: true;
  skrivemåter?: string[];
  overTreff?: true;
  egenVirksomhet?: true;
}

export type Kilde = 'regel' | 'modell' | 'vorle' | 'hånd' | 'liste';

/** A finding inside the rule passes, before it gets its id, document and entity key. */
export interface RåttFunn extends Funnflagg {
  type: KategoriId;
  text: string;
  start: number;
  end: number;
  confidence: number;
  source: Kilde;
}

export interface Funn extends Funnflagg {
  id: string;
  fileId: string;
  type: KategoriId;
  text: string;
  start: number;
  end: number;
  confidence: number;
  source: Kilde;
  accepted: boolean;
  entityKey: string;
}

/** Adds a raw finding; an empty or reversed span is dropped without a word. */
export function leggTil(liste: RåttFunn[], funn: RåttFunn): void {
  if (!(funn.end > funn.start)) return;
  liste.push(funn);
}

/** The short form: category, text and start; the end follows from the text. */
export function leggTilKort(
  liste: RåttFunn[], type: KategoriId, text: string, start: number, confidence: number,
  flagg: Funnflagg = {},
): void {
  leggTil(liste, { type, text, start, end: start + text.length, confidence, source: 'regel', ...flagg });
}

// Ids: one counter per thread; the worker's prefix keeps its ids apart from the page's.
let teller = 0;
let prefiks = '';

export function nyFunnId(): string {
  teller += 1;
  return 'f' + prefiks + teller.toString(36);
}

export function settIdPrefiks(p: string): void {
  prefiks = p;
}

export type Typesett = ReadonlySet<string>;

export function iValgteTyper(funn: Pick<Funn, 'type' | 'fødselsdato' | 'personreferanse'>, typer: Typesett): boolean {
  if (typer.has(funn.type)) return true;
  if (funn.fødselsdato && (typer.has('fnr') || typer.has('dnr'))) return true;
  if (funn.personreferanse && typer.has('idnr')) return true;
  return false;
}

export function standardTyper(): Set<KategoriId> {
  return new Set(gruppetabell.filter((g) => g.standard).flatMap((g) => g.typer));
}

export function alleTyper(): Set<KategoriId> {
  return new Set(gruppetabell.flatMap((g) => g.typer));
}

export function gruppeValgt(g: Gruppe, typer: Typesett): boolean {
  return g.typer.every((t) => typer.has(t));
}

export const INGEN_GRUPPER = 'Ingen grupper er valgt, så ingenting ville blitt byttet ut. Slå på det som skal vekk.';

export function ingenGruppeValgt(typer: Typesett): boolean {
  return !gruppetabell.some((g) => g.typer.some((t) => typer.has(t)));
}

export function ingentingÅBytte(typer: Typesett, funn: readonly Pick<Funn, 'accepted'>[]): boolean {
  return ingenGruppeValgt(typer) && !funn.some((f) => f.accepted);
}

/** The "Metode" lines of the report. */
export function metodelinjer(
  typer: Typesett, navngitteTyper: readonly string[] = [], enkeltTyper: readonly string[] = [],
): string[] {
  const ikkeValgt = gruppetabell.filter((g) => !gruppeValgt(g, typer));
  const usøkt = ikkeSøktLinje(typer);
  if (ikkeValgt.length === 0) return usøkt ? ['Metode: Full rens.', usøkt] : ['Metode: Full rens.'];
  let medEnkelttreff = false;
  const deler = ikkeValgt.map((g) => {
    let s = g.label;
    if (g.typer.some((t) => enkeltTyper.includes(t) && !typer.has(t))) {
      s += ' (enkelttreff satt til «Byttes»)';
      medEnkelttreff = true;
    }
    if (g.typer.some((t) => navngitteTyper.includes(t))) s += ' (også i mappe- og filnavn)';
    return s;
  });
  return [
    'Metode: Egendefinert. Ikke renset for: ' + deler.join(', ') + '.',
    'Det som hører til disse gruppene, er satt til «Beholdes» og er ikke kontrollert' +
      (medEnkelttreff ? ', utenom enkelttreffene som er satt til «Byttes».' : '.'),
    ...(usøkt ? [usøkt] : []),
  ];
}

/** How directly a category identifies a person: the classes of the reports and the recipient log. */
export type Identifikatorklasse = 'direkte' | 'kvasi' | 'særlig';
const KLASSER: Record<Identifikatorklasse, string[]> = {
  direkte: ['fnr', 'dnr', 'idnr', 'kjennemerke', 'email', 'phone', 'kontonr', 'iban', 'person', 'saksnr', 'secret'],
  kvasi: ['address', 'postnr', 'alder', 'date', 'yrke', 'relasjon', 'orgnr', 'virksomhet', 'annet'],
  særlig: ['health', 'merknad'],
};
export const KLASSENAVN: Record<Identifikatorklasse, string> = {
  direkte: 'Direkte identifikatorer',
  kvasi: 'Indirekte — farlige i kombinasjon',
  særlig: 'Særlige kategorier (art. 9)',
};

export function identifikatorklasse(type: string): Identifikatorklasse | null {
  for (const [k, typer] of Object.entries(KLASSER)) if (typer.includes(type)) return k as Identifikatorklasse;
  return null;
}

/**
 * Categories that this build of the engine may not search for: private sentences are scored
 * by the sentence reader only when it has its word weights, and occupations and relations by
 * role passes the engine does not run yet. A report must not let a chosen group of them pass
 * for cleaned.
 */
export const IKKE_SØKTE_TYPER: readonly KategoriId[] = Object.freeze(['merknad']);

// The passes of those categories that are on in this run say so here (the sentence reader
// only when it has its weights).
const søkte = new Set<KategoriId>();
export function meldSøkt(type: KategoriId, på: boolean): void {
  if (på) søkte.add(type);
  else søkte.delete(type);
}

/** The chosen categories that nothing searched for, in table order. */
export function ikkeSøkteTyper(typer: Typesett): KategoriId[] {
  return kategoriIder.filter((t) => IKKE_SØKTE_TYPER.includes(t) && !søkte.has(t) && typer.has(t));
}

/** The report line that names them, or undefined when every chosen category was searched. */
export function ikkeSøktLinje(typer: Typesett): string | undefined {
  const t = ikkeSøkteTyper(typer);
  if (t.length === 0) return undefined;
  const navn = t.map((id) => kategoritabell[id].label);
  const liste = navn.length === 1 ? navn[0] : navn.slice(0, -1).join(', ') + ' og ' + navn[navn.length - 1];
  return `Ikke søkt etter i denne versjonen: ${liste}. Slike opplysninger kan stå igjen i kopiene.`;
}
