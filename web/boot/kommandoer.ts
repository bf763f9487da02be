// Every command the page sends to the back end, with its arguments and its answer: the one
// typed door. `kall` in ./bro accepts only these names, checks the arguments against them and
// gives the answer its type, so a misspelt name or a missing key fails the type check, and a
// test holds the names against the back end's own command table.
//
// A new command is one line below: `navn: k<Arguments, Answer>()`. While its handler is not
// in the back end yet, its name also goes in `IKKE_BYGGET`; the test fails once the handler
// lands, and the name leaves the list.
//
// Answers are what the back end sends (parsed JSON); a command that answers nothing answers
// null. Types owned by another folder are imported as types only: they are erased from the
// bundle and add no run-time dependency.
import type { ListedFile } from '../documents';
import type { Bildeanalyse } from '../documents';
import type { Bildeordre } from '../writer';
import type { Retningslinjer } from '../organisation';
import type { Plass, Sikkerhetskopi } from '../projects';
import type { Jobb } from '../runs';
import type { UferdigMappe } from '../writer';
import type { EngineState, RentModell, VorleRatreff, VorleStatus } from '../models';

/** One command's argument and answer types; the object itself is empty. */
export interface Kommando<A, S> {
  readonly _args?: A;
  readonly _svar?: S;
}

type Ingen = Record<string, never>;
const k = <A extends object = Ingen, S = null>(): Kommando<A, S> => ({});

export interface Sidemål {
  bredde: number;
  hoyde: number;
}
export interface PdfInfo {
  sider: Sidemål[];
}
/** One character of a drawn page: box and origin in points from the page's top left. */
export interface PdfTegn {
  t: string;
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  gx: number;
  gy: number;
  str: number;
  vinkel: number;
  laget: boolean;
}
export interface PdfSide extends Sidemål {
  px_bredde: number;
  px_hoyde: number;
  /** A data URL of the PNG; with `behold`, the reference ("nivra-side:…") of the picture the back end keeps. */
  bilde: string;
  tegn: PdfTegn[];
}
/** A picture for the picture commands: its bytes in Base64, or a page picture the back end keeps. */
export type Bildekilde = { data: string } | { side: string };
/** Whether a page's `bilde` is the reference of a picture the back end keeps (never Base64, never a data URL). */
export const erSidereferanse = (bilde: string): boolean => bilde.startsWith('nivra-side:');
export interface Filfilter {
  name: string;
  extensions: string[];
}
export interface Åpnevalg {
  title: string;
  directory?: boolean;
  multiple?: boolean;
  filters?: Filfilter[];
}
export interface Lagrevalg {
  title: string;
  defaultPath: string;
  filters: Filfilter[];
}
/** One entry of a watch folder's inbox. */
export interface Vaktpost {
  navn: string;
  sti: string;
  mappe: boolean;
  /** "{files}:{bytes}:{newest}" */
  avtrykk: string;
  /** Milliseconds since the newest change; 0 while the entry is not finished. */
  alderMs: number;
}

export interface Finderstatus {
  stottet: boolean;
  lagtInn: boolean;
  avAvRetningslinjer: boolean;
}
export interface Nummerboknøkkel {
  id: string;
  nokkel: string;
}
export interface Kodespørsmål {
  type: string;
  entityKey: string;
  lengde: number | null;
}
export interface Krypterspørsmål {
  token: string;
  kode: string;
  tekst: string;
}
export interface Dekrypterspørsmål {
  token: string;
  kode: string;
  chiffer: string;
}
/** What a key file's header tells before it is unlocked. */
export interface Nøkkelfilhode {
  nokkelId: string;
  laget: string;
}
/** A key taken in from a key file: which key, whether it was the one in use, where the old one went. */
export interface Nøkkelimport {
  nokkelId: string;
  samme: boolean;
  flyttet: string | null;
  rolle: 'eier' | 'ansvarlig' | 'medlem';
}
/** A key package waiting to be taken into use: from a link or file, or IT's. */
export interface Ventende {
  virksomhet: string;
  fra: 'lenke' | 'it';
  samarbeid: boolean;
}
/** The organisation side of the key in use, as every organisation command answers it. */
export interface Nøkkelstatus {
  rolle: 'eier' | 'ansvarlig' | 'medlem';
  virksomhet: string | null;
  eksport: boolean;
  venter: boolean;
  pakke: Ventende | null;
  samarbeid: { id: string; virksomhet: string }[];
}
/** Whose key a package or an enrolment answer holds, read before it is taken into use. */
export interface Pakkehode {
  virksomhet: string;
  nokkelId: string;
}
export interface Laget {
  pakke: string;
  kode: string;
}
export interface Utsendt {
  tekst: string;
  kontrollkode: string;
}
export interface Forespørselen {
  navn: string;
  maskin: string;
  kontrollkode: string;
}
/** One backup as the back end lists it. */
export type Kopirad = Sikkerhetskopi;

export const KOMMANDOER = {
  // The shell: dialogs, window, settings, sealed stores, items opened from outside
  'plugin:dialog|open': k<{ options: Åpnevalg }, string | string[] | null>(),
  'plugin:dialog|save': k<{ options: Lagrevalg }, string | null>(),
  'plugin:dialog|ask': k<
    { message: string; title: string; kind: string; okLabel: string; cancelLabel: string },
    boolean
  >(),
  innstillinger_les: k<Ingen, string>(),
  innstillinger_skriv: k<{ json: string }>(),
  dra_flater: k<{ dra: number[][]; ikke: number[][] }>(),
  dra_omraade: k<{ paa: boolean }>(),
  klar_til_avslutning: k(),
  avslutning_spor: k<{ venter: boolean }>(),
  avslutning_avbrutt: k(),
  avslutning_ulagret: k<{ ulagret: boolean }>(),
  meny_tilstand: k<{ mappeApen: boolean }>(),
  meny_prosjekt: k<{ aktiv: boolean }>(),
  lesing_pagar: k<{ paa: boolean }>(),
  meny_utvalg: k<{ antall: number }>(),
  meny_nylige: k<{ rader: [string, string][] }>(),
  ror_mappe: k<Ingen, string>(),
  ror_nokkel: k<Ingen, string>(),
  list_ror: k<Ingen, string[]>(),
  egne_ventende: k<Ingen, string | null>(),
  apne_ventende: k<Ingen, string[]>(),

  // Files
  list_documents: k<{ root: string }, ListedFile[]>(),
  list_ukjente: k<{ root: string }, string[]>(),
  read_file_b64: k<{ path: string }, string>(),
  /** A one-time link under the page scheme through which fetch() gets the same file's bytes. */
  fil_lenke: k<{ path: string }, string>(),
  fil_skrivelenke: k<{ path: string; size: number; del?: number }, string>(),
  write_file_b64: k<{ path: string; data: string }>(),
  write_text_file: k<{ path: string; text: string }>(),
  lagre_tekstfil: k<{ sti: string; b64: string }>(),
  lag_eksportmappe: k<{ root: string; suffix: string | null; navn: string | null }, string>(),
  // A copy folder is made under a name that says it is unfinished and renamed when whole.
  lag_uferdig_eksportmappe: k<{ root: string; suffix: string; navn: string }, UferdigMappe>(),
  kopimappe_uferdig: k<{ sti: string }, boolean>(),
  fullfor_eksportmappe: k<{ sti: string }, string>(),
  forkast_eksportmappe: k<{ sti: string }>(),
  // A copy folder of an earlier export is written into again only when it still belongs here.
  gjenbruk_eksportmappe: k<{ sti: string; kilde: string; prosjekt: string }, string>(),
  merk_kopimappe: k<{ sti: string; prosjekt: string }>(),
  lag_arbeidsmappe: k<Ingen, string>(),
  slipp_arbeidsmappe: k<{ sti: string }>(),
  // A null original is refused by the back end with its own text.
  legg_ved_siden: k<{ kopi: string; original: string | null; merke?: string; stamme?: string }, string>(),
  logg_lagre: k<{ forslag: string; filtype: string; data: string }, string | null>(),
  open_export_dir: k<{ path: string }>(),
  vis_i_finder: k<{ sti: string }>(),
  velg_mappe_eller_dokumenter: k<{ tittel: string; knapp?: string }, string[]>(),
  // PDF pages drawn by the back end, and the print window that turns page rectangles into PDF
  pdf_info: k<{ path: string }, PdfInfo>(),
  pdf_side: k<
    { path: string; side: number; skala: number; merknader?: boolean; behold?: boolean; tegn?: boolean },
    PdfSide
  >(),
  utskrift_apne: k<Ingen, boolean>(),
  utskrift_pdf: k<{ sider: number[][] }, string[]>(),
  utskrift_send: k<{ hendelse: string; data: unknown; til?: string }>(),
  finder_status: k<Ingen, Finderstatus>(),
  // One picture's text lines with word boxes, its faces and plates.
  analyser_bilde: k<Bildekilde & { ansikter?: boolean }, Bildeanalyse>(),
  // A picture's cleaned copy: boxes painted, faces pixelated, encoded anew without metadata.
  sladd_bilde: k<
    Bildekilde & { ordre: Bildeordre },
    {
      data: string;
      bredde: number;
      hoyde: number;
      utsnitt?: { x: number; y: number; bredde: number; hoyde: number; data: string }[];
    }
  >(),
  lim_utsnitt: k<
    {
      data: string;
      biter: { x: number; y: number; bredde: number; hoyde: number; data: string }[];
      format: 'png' | 'jpeg';
      kvalitet?: number;
    },
    { data: string; bredde: number; hoyde: number }
  >(),

  // Backups
  sikkerhetskopi_plass: k<{ root: string; filer: string[] }, Plass>(),
  sikkerhetskopi_lag: k<{ root: string; filer: string[] }, Sikkerhetskopi>(),
  sikkerhetskopi_liste: k<Ingen, Sikkerhetskopi[]>(),
  // Deleting answers the list that is left.
  sikkerhetskopi_slett: k<{ id: string }, Sikkerhetskopi[]>(),
  // Restoring answers the new folder the files were put in.
  sikkerhetskopi_gjenopprett: k<{ id: string }, string>(),

  // Keys
  nokkelring_ma_sporre: k<Ingen, boolean>(),
  nokkel_status: k<Ingen, Nøkkelstatus>(),
  kodenokkel_id: k<Ingen, string>(),
  kodenokkel_tidligere_id: k<Ingen, string[]>(),
  kodenokkel_alle_id: k<Ingen, string[]>(),
  kodenokkel_koder: k<{ sporsmal: Kodespørsmål[] }, string[]>(),
  kodenokkel_krypter: k<{ sporsmal: Krypterspørsmål[] }, string[]>(),
  kodenokkel_dekrypter: k<{ sporsmal: Dekrypterspørsmål[] }, (string | null)[]>(),
  kodenokkel_lukk: k<{ data: string[] }, string[]>(),
  kodenokkel_apne: k<{ data: string[] }, (string | null)[]>(),
  kodenokkel_nummerbok: k<Ingen, Nummerboknøkkel>(),
  nummerbok_les: k<Ingen, string>(),
  nummerbok_skriv: k<{ json: string }>(),
  nummerbok_laas: k<{ vent?: number }, number>(),
  nummerbok_slipp: k<{ laas: number }>(),
  samarbeid_fjern: k<{ id: string }>(),
  pseudonym_finnes: k<Ingen, boolean>(),
  pseudonym_eksporter: k<
    {
      passfrase: string;
      nokkelId: string;
      laget: string;
      sti: string;
      ansvarligPassfrase: string | null;
    },
    string
  >(),
  pseudonym_ord: k<{ ansvarligPassfrase: string | null }, string>(),
  pseudonym_nokkelfil_hode: k<{ sti: string }, Nøkkelfilhode>(),
  pseudonym_importer_fil: k<{ sti: string; passfrase: string }, Nøkkelimport>(),
  pseudonym_installer: k<{ nokkel: string }, string | null>(),

  // Organisation keys and policy
  retningslinjer_les: k<Ingen, Retningslinjer | null>(),
  virksomhet_opprett: k<{ navn: string; passfrase: string }, Nøkkelstatus>(),
  innmelding_foresporsel: k<{ navn: string }, Utsendt>(),
  innmelding_les: k<{ tekst: string }, Forespørselen>(),
  innmelding_godkjenn: k<{ tekst: string; passfrase: string }, string>(),
  innmelding_les_svar: k<{ tekst: string }, Pakkehode>(),
  innmelding_ta_i_bruk: k<{ tekst: string; nokkelId: string }, Nøkkelstatus>(),
  nokkelpakke_lag: k<{ passfrase: string }, Laget>(),
  nokkelpakke_les: k<{ tekst: string }, Pakkehode>(),
  nokkelpakke_ventende: k<Ingen, Ventende | null>(),
  nokkelpakke_ta_i_bruk: k<{ kode: string; pakke: string | null; som: 'medlem' | 'samarbeid' | null }, Nøkkelstatus>(),
  nokkelpakke_lagre_fil: k<{ sti: string; pakke: string }>(),

  // Projects
  prosjekt_liste: k<Ingen, string[]>(),
  prosjekt_filer: k<{ id: string }, string[]>(),
  prosjekt_les: k<{ id: string; navn: string }, string | null>(),
  prosjekt_skriv: k<{ id: string; navn: string; tekst: string }>(),
  prosjekt_slett: k<{ id: string }>(),
  prosjekt_slett_fil: k<{ id: string; navn: string }>(),
  prosjekt_rydd: k<{ id: string; behold: string[] }, number>(),
  prosjekt_sist_skrevet: k<{ id: string }, number | null>(),
  prosjekt_laas: k<{ id: string; hvem: string }, string | null>(),
  prosjekt_slipp: k<{ id: string }>(),
  bruker_info: k<Ingen, unknown>(),
  revisjon_skriv: k<{ hendelse: Record<string, unknown> }>(),

  // Command-line runs
  integrasjon_jobb: k<Ingen, Jobb | null>(),
  integrasjon_logg: k<{ linje: string }>(),
  integrasjon_ferdig: k<{ kode: number; svar: string }>(),
  integrasjon_svarlenke: k<{ lengde: number }, string>(),
  // The file a run is reading now (null when it is done), and the files the run stopped at.
  integrasjon_leser: k<{ fil: string | null }>(),
  integrasjon_stoppet: k<Ingen, string[]>(),
  // A watch folder's lines before its end, its wait between passes and its inbox.
  integrasjon_linje: k<{ svar: string }>(),
  integrasjon_vent: k<{ ms: number }>(),
  integrasjon_kilde_finnes: k<Ingen, boolean>(),
  // Releases a run's lock on a source it keeps no project of, and the empty folder the lock made.
  integrasjon_slipp_uten_prosjekt: k<{ id: string }>(),
  // Whether the run's step times are wanted (NIVRA_STEGTID), and a line of them on standard error.
  integrasjon_stegtid: k<{ linje?: string }, boolean>(),
  vakt_liste: k<Ingen, Vaktpost[]>(),

  // Sentence model, language model and entity recognition
  setning_status: k<Ingen, boolean>(),
  setning_poeng: k<{ setninger: string[] }, number[]>(),
  engine_status: k<Ingen, EngineState>(),
  engine_start: k<{ modelPath: string | null }, null>(),
  engine_stop: k(),
  engine_generate: k<{ prompt: string; rent: boolean; form: string | null }, string>(),
  finn_rent_modell: k<Ingen, RentModell>(),
  vorle_status: k<Ingen, VorleStatus>(),
  vorle_start: k<Ingen, VorleStatus>(),
  vorle_stop: k(),
  vorle_finn: k<{ text: string }, VorleRatreff[]>(),
} as const satisfies Record<string, Kommando<object, unknown>>;

export type Kommandoer = typeof KOMMANDOER;
export type Kommandonavn = keyof Kommandoer;
export type Argumenter<N extends Kommandonavn> = Kommandoer[N] extends Kommando<infer A, unknown> ? A : never;
export type Svar<N extends Kommandonavn> = Kommandoer[N] extends Kommando<object, infer S> ? S : never;

/**
 * Commands the page already sends whose handlers are not in the back end yet; until they are,
 * each answers "Command … not found" and the page falls back where it can.
 */
export const IKKE_BYGGET: readonly Kommandonavn[] = [];
