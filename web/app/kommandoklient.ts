// The one object through which the screens reach the back end: every command they use,
// the shell's file dialogs and its question box. Commands that may open the key store
// wait at one gate first, so the interface can explain a keyring prompt before the system
// shows it, and a slow key-store command is announced with a window event.
import { harBakside, kall as broKall, lyttHendelse } from '../boot/bro';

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
    port = broKall<boolean>('nokkelring_ma_sporre')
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

async function gatet<T>(navn: string, args: Record<string, unknown>): Promise<T> {
  await gjennomPorten();
  let treg = false;
  const tid = setTimeout(() => {
    treg = true;
    if (++tregeNå === 1) meld(true);
  }, TREG_ETTER_MS);
  try {
    return await broKall<T>(navn, args);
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
export function kall<T = unknown>(navn: string, args: Record<string, unknown> = {}): Promise<T> {
  return erGatet(navn) ? gatet<T>(navn, args) : broKall<T>(navn, args);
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
  const svar = await broKall<string | string[] | null>('plugin:dialog|open', { options: valg });
  if (svar === null || svar === undefined) return null;
  const stier = Array.isArray(svar) ? svar : [svar];
  return stier.length ? stier : null;
}

async function énSti(valg: Åpnevalg): Promise<string | null> {
  return (await åpneDialog(valg))?.[0] ?? null;
}

function lagreDialog(title: string, defaultPath: string, filters: Filter[]): Promise<string | null> {
  return broKall<string | null>('plugin:dialog|save', { options: { title, defaultPath, filters } });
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
      return await broKall<string[]>('velg_mappe_eller_dokumenter', { tittel, knapp });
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
      const svar = await broKall<boolean>('plugin:dialog|ask', {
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
  listDocuments: <T = unknown>(root: string) => kall<T>('list_documents', { root }),
  listUkjente: (root: string) => kall<string[]>('list_ukjente', { root }),
  readFileB64: (path: string) => kall<string>('read_file_b64', { path }),
  writeFileB64: (path: string, data: string) => kall('write_file_b64', { path, data }),
  writeTextFile: (path: string, text: string) => kall('write_text_file', { path, text }),
  lagEksportmappe: (root: string, suffix: string | null = null, navn: string | null = null) =>
    kall<string>('lag_eksportmappe', { root, suffix, navn }),
  openFolder: (path: string) => kall('open_export_dir', { path }),

  // The review desk: the reading flag that keeps a run awake, the project menu items, and
  // whether decisions would be lost on quitting
  lesingPagar: (paa: boolean) => kall('lesing_pagar', { paa }),
  menyProsjekt: (aktiv: boolean) => kall('meny_prosjekt', { aktiv }),
  avslutningUlagret: (ulagret: boolean) => kall('avslutning_ulagret', { ulagret }),
  analyserBilde: <T = unknown>(data: string) => kall<T>('analyser_bilde', { data }),

  // Backups
  sikkerhetskopiPlass: <T = unknown>(root: string, filer: string[]) => kall<T>('sikkerhetskopi_plass', { root, filer }),
  sikkerhetskopiLag: <T = unknown>(root: string, filer: string[]) => kall<T>('sikkerhetskopi_lag', { root, filer }),
  sikkerhetskopiListe: <T = unknown>() => kall<T>('sikkerhetskopi_liste'),
  sikkerhetskopiSlett: (id: string) => kall('sikkerhetskopi_slett', { id }),
  sikkerhetskopiGjenopprett: <T = unknown>(id: string) => kall<T>('sikkerhetskopi_gjenopprett', { id }),

  // Language model and entity recognition
  engineStatus: <T = unknown>() => kall<T>('engine_status'),
  engineStart: <T = unknown>(modelPath: string | null = null) => kall<T>('engine_start', { modelPath }),
  engineStop: () => kall('engine_stop'),
  engineGenerate: (prompt: string, rent = false, form: string | null = null) => kall<string>('engine_generate', { prompt, rent, form }),
  finnRentModell: <T = unknown>() => kall<T>('finn_rent_modell'),
  vorleStatus: <T = unknown>() => kall<T>('vorle_status'),
  vorleStart: <T = unknown>() => kall<T>('vorle_start'),
  vorleStop: () => kall('vorle_stop'),
  vorleFinn: <T = unknown>(text: string) => kall<T>('vorle_finn', { text }),
  setningStatus: <T = unknown>() => kall<T>('setning_status'),
  setningPoeng: (setninger: string[]) => kall<number[]>('setning_poeng', { setninger }),

  // The interface's sealed stores
  rorMappe: () => kall<string>('ror_mappe'),
  rorNokkel: () => kall<string>('ror_nokkel'),
  listRor: () => kall<string[]>('list_ror'),

  // What was opened from outside before the page was ready
  egneVentende: () => kall<string | null>('egne_ventende'),
  apneVentende: () => kall<string[]>('apne_ventende'),

  // Pseudonym keys
  kodenokkelId: () => kall<string>('kodenokkel_id'),
  kodenokkelTidligereId: <T = unknown>() => kall<T>('kodenokkel_tidligere_id'),
  kodenokkelAlleId: <T = unknown>() => kall<T>('kodenokkel_alle_id'),
  kodenokkelKoder: <T = unknown>(sporsmal: unknown) => kall<T>('kodenokkel_koder', { sporsmal }),
  kodenokkelKrypter: <T = unknown>(sporsmal: unknown) => kall<T>('kodenokkel_krypter', { sporsmal }),
  kodenokkelDekrypter: <T = unknown>(sporsmal: unknown) => kall<T>('kodenokkel_dekrypter', { sporsmal }),
  kodenokkelLukk: (data: string) => kall<string>('kodenokkel_lukk', { data }),
  kodenokkelApne: (data: string) => kall<string>('kodenokkel_apne', { data }),
  kodenokkelNummerbok: <T = unknown>() => kall<T>('kodenokkel_nummerbok'),
  nummerbokLes: <T = unknown>() => kall<T>('nummerbok_les'),
  nummerbokSkriv: (json: string) => kall('nummerbok_skriv', { json }),
  pseudonymFinnes: () => kall<boolean>('pseudonym_finnes'),
  pseudonymEksporter: (passfrase: string, nokkelId: string, laget: string, sti: string, ansvarligPassfrase?: string | null) =>
    kall('pseudonym_eksporter', { passfrase, nokkelId, laget, sti, ansvarligPassfrase: tomTilNull(ansvarligPassfrase) }),
  pseudonymOrd: <T = unknown>(ansvarligPassfrase?: string | null) =>
    kall<T>('pseudonym_ord', { ansvarligPassfrase: tomTilNull(ansvarligPassfrase) }),
  pseudonymNokkelfilHode: <T = unknown>(sti: string) => kall<T>('pseudonym_nokkelfil_hode', { sti }),
  pseudonymImporterFil: <T = unknown>(sti: string, passfrase: string) => kall<T>('pseudonym_importer_fil', { sti, passfrase }),
  pseudonymInstaller: <T = unknown>(nokkel: string) => kall<T>('pseudonym_installer', { nokkel }),
  nokkelStatus: <T = unknown>() => kall<T>('nokkel_status'),
  samarbeidFjern: (id: string) => kall('samarbeid_fjern', { id }),

  // Organisation keys
  virksomhetOpprett: <T = unknown>(navn: string, passfrase: string) => kall<T>('virksomhet_opprett', { navn, passfrase }),
  innmeldingForesporsel: <T = unknown>(navn: string) => kall<T>('innmelding_foresporsel', { navn }),
  innmeldingLes: <T = unknown>(tekst: string) => kall<T>('innmelding_les', { tekst }),
  innmeldingGodkjenn: <T = unknown>(tekst: string, passfrase: string) => kall<T>('innmelding_godkjenn', { tekst, passfrase }),
  innmeldingTaIBruk: <T = unknown>(tekst: string) => kall<T>('innmelding_ta_i_bruk', { tekst }),
  nokkelpakkeLag: <T = unknown>(passfrase: string) => kall<T>('nokkelpakke_lag', { passfrase }),
  nokkelpakkeLes: <T = unknown>(tekst: string) => kall<T>('nokkelpakke_les', { tekst }),
  nokkelpakkeVentende: <T = unknown>() => kall<T>('nokkelpakke_ventende'),
  nokkelpakkeTaIBruk: <T = unknown>(kode: string, pakke: string | null = null, som: string | null = null) =>
    kall<T>('nokkelpakke_ta_i_bruk', { kode, pakke, som }),

  /** Follows the language-model server's state; resolves to the way to stop following. */
  onEngine: (f: (tilstand: unknown) => void): Promise<() => void> => Promise.resolve(lyttHendelse('engine', f)),
};

export type Kommandoklient = typeof kommandoklient;
