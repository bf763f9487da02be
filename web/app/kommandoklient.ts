// The one object through which the screens reach the back end: every command they use,
// the shell's file dialogs and its question box. Commands that may open the key store
// wait at one gate first, so the interface can explain a keyring prompt before the system
// shows it, and a slow key-store command is announced with a window event.
import { harBakside, kall as broKall, lyttHendelse, type Argumentdel, type Argumenter, type Kommandonavn, type Svar } from '../boot/bro';

export const NØKKELRING_HENDELSE = 'nivra-nøkkelring';
export const TREG_ETTER_MS = 700;

const GATEDE_FORLEDD = ['ror_nokkel', 'kodenokkel_', 'nummerbok_', 'nokkelpakke_', 'virksomhet_', 'innmelding_'];
const GATEDE = new Set([
  'pseudonym_finnes', 'pseudonym_ord', 'pseudonym_eksporter', 'pseudonym_installer', 'pseudonym_importer_fil',
  'nokkel_status',
]);

export function erGatet(navn: string): boolean {
  return GATEDE.has(navn) || GATEDE_FORLEDD.some((f) => navn.startsWith(f));
}

// The gate's state lives as long as the page.
let spørsmål: (() => Promise<unknown>) | null = null;
let port: Promise<void> | null = null;
let spurte = false;
let tregeNå = 0;

/** Installed by the interface root; null removes it. Job runs never install one. */
export function settNøkkelringSpørsmål(f: (() => Promise<unknown>) | null): void {
  spørsmål = f;
  // A new asker (a new root) starts with a fresh question to the back end.
  port = null;
  spurte = false;
}

function meld(treg: boolean) {
  globalThis.dispatchEvent?.(new CustomEvent(NØKKELRING_HENDELSE, { detail: treg }));
}

function gjennomPorten(): Promise<void> {
  const spør = spørsmål;
  if (!spør || !harBakside()) return Promise.resolve();
  if (!port) {
    port = broKall('nokkelring_ma_sporre')
      .catch(() => false)
      .then(async (må) => {
        if (må === true) {
          spurte = true;
          await spør();
        }
      });
  }
  return port;
}

async function gatet<N extends Kommandonavn>(navn: N, argdel: Argumentdel<N>): Promise<Svar<N>> {
  await gjennomPorten();
  let treg = false;
  const tid = setTimeout(() => {
    treg = true;
    if (++tregeNå === 1) meld(true);
  }, TREG_ETTER_MS);
  try {
    return await broKall(navn, ...argdel);
  } finally {
    clearTimeout(tid);
    if (treg && --tregeNå === 0) meld(false);
    if (spurte) {
      // After a prompt the next key-store command asks the back end again.
      spurte = false;
      port = null;
    }
  }
}

/** Sends one command; key-store commands pass the gate first. Errors come back unchanged. */
export function kall<N extends Kommandonavn>(navn: N, ...argdel: Argumentdel<N>): Promise<Svar<N>> {
  return erGatet(navn) ? gatet(navn, argdel) : broKall(navn, ...argdel);
}

// Standard Base64 of bytes, built in slices so a large file does not overflow the call stack.
export function bytesTilBase64(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode(...bytes.subarray(i, i + 32768));
  return btoa(s);
}

interface Filter {
  name: string;
  extensions: string[];
}

const DOKUMENTFILTER: Filter = {
  name: 'Dokumenter',
  extensions: [
    'docx', 'xlsx', 'xls', 'xlsm', 'csv', 'pptx', 'docm', 'dotx', 'dotm', 'xltx', 'xltm', 'pptm', 'ppsx', 'ppsm',
    'potx', 'potm', 'pdf', 'eml', 'txt', 'md', 'json', 'png', 'jpg', 'jpeg', 'tif', 'tiff',
  ],
};
const NØKKELFILTER: Filter = { name: 'Nøkkelfil fra Nivra', extensions: ['nivranokkel'] };
const FILTERNAVN: Record<string, string> = { txt: 'Tekst', docx: 'Word-dokument', doc: 'Word 97–2004-dokument' };

type Åpnevalg = { title: string; directory?: boolean; multiple?: boolean; filters?: Filter[] };

// The shell's open dialog: one path, several, or none when cancelled.
async function åpneDialog(valg: Åpnevalg): Promise<string[] | null> {
  const svar = await broKall('plugin:dialog|open', { options: valg });
  if (svar === null || svar === undefined) return null;
  const stier = Array.isArray(svar) ? svar : [svar];
  return stier.length ? stier : null;
}

async function énSti(valg: Åpnevalg): Promise<string | null> {
  return (await åpneDialog(valg))?.[0] ?? null;
}

function lagreDialog(title: string, defaultPath: string, filters: Filter[]): Promise<string | null> {
  return broKall('plugin:dialog|save', { options: { title, defaultPath, filters } });
}

async function lagreTekstfil(sti: string | null, bytes: Uint8Array): Promise<string | null> {
  if (!sti) return null;
  await broKall('lagre_tekstfil', { sti, b64: bytesTilBase64(bytes) });
  return sti;
}

const tomTilNull = (v: string | null | undefined) => (v ? v : null);

export const kommandoklient = {
  kall,

  // Dialogs
  pickFolder: (title = 'Velg mappe å rense') => énSti({ title, directory: true }),
  pickFiles: (multiple = true, title = 'Velg dokumenter') => åpneDialog({ title, multiple, filters: [DOKUMENTFILTER] }),
  pickFile: async () => (await kommandoklient.pickFiles(false, 'Velg dokument'))?.[0] ?? null,
  async velgMappeEllerDokumenter(tittel: string, knapp?: string): Promise<string[]> {
    try {
      return await broKall('velg_mappe_eller_dokumenter', { tittel, knapp });
    } catch {
      const sti = await kommandoklient.pickFolder(tittel);
      return sti ? [sti] : [];
    }
  },
  velgNokkelfil: () => énSti({ title: 'Velg nøkkelfil', filters: [NØKKELFILTER] }),
  lagreNokkelfilSom: (navn: string) => lagreDialog('Lagre nøkkelfil', navn, [NØKKELFILTER]),
  velgEgneFil: () => énSti({ title: 'Importer egne merkinger', filters: [{ name: 'Egne merkinger', extensions: ['nivraord', 'csv', 'txt'] }] }),
  velgTekstfil: () => énSti({ title: 'Åpne tekst', filters: [{ name: 'Tekst', extensions: ['txt', 'md', 'rtf', 'docx', 'odt', 'pdf'] }] }),
  async spør(melding: string, ja: string, nei = 'Avbryt'): Promise<boolean> {
    try {
      const svar = await broKall('plugin:dialog|ask', {
        message: melding,
        title: 'Nivra',
        kind: 'warning',
        okLabel: ja,
        cancelLabel: nei,
      });
      return svar === true;
    } catch {
      const bekreft = (globalThis as { confirm?: (m: string) => boolean }).confirm;
      if (typeof bekreft !== 'function') return true;
      try {
        return bekreft(melding);
      } catch {
        return true;
      }
    }
  },

  // Dialog plus command
  async lagreTekstfilSom(navn: string, ending: string, bytes: Uint8Array): Promise<string | null> {
    const sti = await lagreDialog('Eksporter', `${navn}.${ending}`, [{ name: FILTERNAVN[ending] ?? ending, extensions: [ending] }]);
    return lagreTekstfil(sti, bytes);
  },
  async eksporterEgne(tekst: string): Promise<string | null> {
    const sti = await lagreDialog('Eksporter egne merkinger', 'Egne merkinger.nivraord', [
      { name: 'Egne merkinger fra Nivra', extensions: ['nivraord'] },
    ]);
    return lagreTekstfil(sti, new TextEncoder().encode(tekst));
  },
  async nokkelpakkeLagreFil(pakke: string): Promise<boolean> {
    const sti = await lagreDialog('Lagre fil til IT', 'nokkel.nivrapakke', [{ name: 'Nøkkelpakke for Nivra', extensions: ['nivrapakke'] }]);
    if (!sti) return false;
    await kall('nokkelpakke_lagre_fil', { sti, pakke });
    return true;
  },

  // Reading and writing files
  listDocuments: (root: string) => kall('list_documents', { root }),
  listUkjente: (root: string) => kall('list_ukjente', { root }),
  readFileB64: (path: string) => kall('read_file_b64', { path }),
  writeFileB64: (path: string, data: string) => kall('write_file_b64', { path, data }),
  writeTextFile: (path: string, text: string) => kall('write_text_file', { path, text }),
  lagEksportmappe: (root: string, suffix: string | null = null, navn: string | null = null) =>
    kall('lag_eksportmappe', { root, suffix, navn }),
  openFolder: (path: string) => kall('open_export_dir', { path }),
  // The review desk: the reading flag that keeps a run awake, the project menu items, and
  // whether decisions would be lost on quitting
  lesingPagar: (paa: boolean) => kall('lesing_pagar', { paa }),
  menyProsjekt: (aktiv: boolean) => kall('meny_prosjekt', { aktiv }),
  avslutningUlagret: (ulagret: boolean) => kall('avslutning_ulagret', { ulagret }),
  analyserBilde: (data: string) => kall('analyser_bilde', { data }),

  // Backups
  sikkerhetskopiPlass: (root: string, filer: string[]) => kall('sikkerhetskopi_plass', { root, filer }),
  sikkerhetskopiLag: (root: string, filer: string[]) => kall('sikkerhetskopi_lag', { root, filer }),
  sikkerhetskopiListe: () => kall('sikkerhetskopi_liste'),
  sikkerhetskopiSlett: (id: string) => kall('sikkerhetskopi_slett', { id }),
  sikkerhetskopiGjenopprett: (id: string) => kall('sikkerhetskopi_gjenopprett', { id }),

  // Language model and entity recognition
  engineStatus: () => kall('engine_status'),
  engineStart: (modelPath: string | null = null) => kall('engine_start', { modelPath }),
  engineStop: () => kall('engine_stop'),
  engineGenerate: (prompt: string, rent = false, form: string | null = null) => kall('engine_generate', { prompt, rent, form }),
  finnRentModell: () => kall('finn_rent_modell'),
  vorleStatus: () => kall('vorle_status'),
  vorleStart: () => kall('vorle_start'),
  vorleStop: () => kall('vorle_stop'),
  vorleFinn: (text: string) => kall('vorle_finn', { text }),
  setningStatus: () => kall('setning_status'),
  setningPoeng: (setninger: string[]) => kall('setning_poeng', { setninger }),

  // The interface's sealed stores
  rorMappe: () => kall('ror_mappe'),
  rorNokkel: () => kall('ror_nokkel'),
  listRor: () => kall('list_ror'),

  // What was opened from outside before the page was ready
  egneVentende: () => kall('egne_ventende'),
  apneVentende: () => kall('apne_ventende'),

  // Pseudonym keys
  kodenokkelId: () => kall('kodenokkel_id'),
  kodenokkelTidligereId: () => kall('kodenokkel_tidligere_id'),
  kodenokkelAlleId: () => kall('kodenokkel_alle_id'),
  kodenokkelKoder: (sporsmal: Argumenter<'kodenokkel_koder'>['sporsmal']) => kall('kodenokkel_koder', { sporsmal }),
  kodenokkelKrypter: (sporsmal: Argumenter<'kodenokkel_krypter'>['sporsmal']) => kall('kodenokkel_krypter', { sporsmal }),
  kodenokkelDekrypter: (sporsmal: Argumenter<'kodenokkel_dekrypter'>['sporsmal']) => kall('kodenokkel_dekrypter', { sporsmal }),
  // Base64 texts in, one answer per text out.
  kodenokkelLukk: (data: string[]) => kall('kodenokkel_lukk', { data }),
  kodenokkelApne: (data: string[]) => kall('kodenokkel_apne', { data }),
  kodenokkelNummerbok: () => kall('kodenokkel_nummerbok'),
  nummerbokLes: () => kall('nummerbok_les'),
  nummerbokSkriv: (json: string) => kall('nummerbok_skriv', { json }),
  pseudonymFinnes: () => kall('pseudonym_finnes'),
  pseudonymEksporter: (passfrase: string, nokkelId: string, laget: string, sti: string, ansvarligPassfrase?: string | null) =>
    kall('pseudonym_eksporter', { passfrase, nokkelId, laget, sti, ansvarligPassfrase: tomTilNull(ansvarligPassfrase) }),
  pseudonymOrd: (ansvarligPassfrase?: string | null) =>
    kall('pseudonym_ord', { ansvarligPassfrase: tomTilNull(ansvarligPassfrase) }),
  pseudonymNokkelfilHode: (sti: string) => kall('pseudonym_nokkelfil_hode', { sti }),
  pseudonymImporterFil: (sti: string, passfrase: string) => kall('pseudonym_importer_fil', { sti, passfrase }),
  pseudonymInstaller: (nokkel: string) => kall('pseudonym_installer', { nokkel }),
  nokkelStatus: () => kall('nokkel_status'),
  samarbeidFjern: (id: string) => kall('samarbeid_fjern', { id }),

  // Organisation keys
  virksomhetOpprett: (navn: string, passfrase: string) => kall('virksomhet_opprett', { navn, passfrase }),
  innmeldingForesporsel: (navn: string) => kall('innmelding_foresporsel', { navn }),
  innmeldingLes: (tekst: string) => kall('innmelding_les', { tekst }),
  innmeldingGodkjenn: (tekst: string, passfrase: string) => kall('innmelding_godkjenn', { tekst, passfrase }),
  innmeldingLesSvar: (tekst: string) => kall('innmelding_les_svar', { tekst }),
  innmeldingTaIBruk: (tekst: string, nokkelId: string) => kall('innmelding_ta_i_bruk', { tekst, nokkelId }),
  nokkelpakkeLag: (passfrase: string) => kall('nokkelpakke_lag', { passfrase }),
  nokkelpakkeLes: (tekst: string) => kall('nokkelpakke_les', { tekst }),
  nokkelpakkeVentende: () => kall('nokkelpakke_ventende'),
  nokkelpakkeTaIBruk: (kode: string, pakke: string | null = null, som: 'medlem' | 'samarbeid' | null = null) =>
    kall('nokkelpakke_ta_i_bruk', { kode, pakke, som }),

  /** Follows the language-model server's state; resolves to the way to stop following. */
  onEngine: (f: (tilstand: unknown) => void): Promise<() => void> => Promise.resolve(lyttHendelse('engine', f)),
};

export type Kommandoklient = typeof kommandoklient;
