// Small helpers the desk shares with the rest of the interface: escaping for the HTML the
// desk writes, count phrases, pauses and frame waits, the time limit, the advice for write
// errors, the file kinds, and the desk's constant tables.
import { medTidsfrist } from '../../scan/bord';

/** Every outside text the desk puts into HTML passes through this, attributes included. */
export function esc(tekst: unknown): string {
  return String(tekst ?? '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

export { antall } from '../../gjennomgang';

export const roligBevegelse: boolean = (() => {
  try {
    return globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches === true;
  } catch {
    return false;
  }
})();

export function pause(ms: number): Promise<void> {
  return new Promise((r) => setTimeout(r, roligBevegelse ? Math.min(ms, 15) : ms));
}

/** The next animation frame, or 100 ms, whichever comes first. */
export function nesteRamme(): Promise<void> {
  return new Promise((r) => {
    let ferdig = false;
    const slutt = () => {
      if (ferdig) return;
      ferdig = true;
      r();
    };
    setTimeout(slutt, 100);
    globalThis.requestAnimationFrame?.(slutt);
  });
}

/** The promise's outcome, or "<label> på <s> sekunder." when `ms` passes first. */
export function tidsfrist<T>(løfte: Promise<T>, ms: number, etikett: string): Promise<T> {
  return medTidsfrist(løfte, ms, () => new Error(`${etikett} på ${ms / 1000} sekunder.`));
}

export const DESK_FRIST_MS = 60000;

const SKRIVERÅD: [number[], RegExp, string][] = [
  [[13, 1], /permission denied|operation not permitted|access is denied/i,
    'Nivra har ikke lov til å skrive kopiene der. Velg en mappe du kan lagre filer i, eller sjekk tilgangen til mappen.'],
  [[28, 112], /no space left|not enough space/i, 'Det er ikke plass til kopiene på disken. Frigjør plass og prøv igjen.'],
  [[30], /read-only file system/i, 'Disken kan bare leses. Kopiene må lagres et annet sted.'],
  [[2, 3], /no such file or directory|cannot find the path/i,
    'Mappen eller filen finnes ikke lenger. Er disken koblet fra eller mappen flyttet?'],
  [[32, 33], /being used by another process/i, 'En av filene er åpen i et annet program. Lukk den og prøv igjen.'],
];

/** Advice for a file-system error, with the original text kept in parentheses. */
export function skrivefeiltekst(tekst: string): string {
  const m = /\([^)]*os error (\d+)[^)]*\)/i.exec(tekst);
  const n = m ? Number(m[1]) : NaN;
  for (const [koder, mønster, råd] of SKRIVERÅD) if (koder.includes(n) || mønster.test(tekst)) return `${råd} (${tekst})`;
  return tekst;
}

export type Filart = 'word' | 'pptx' | 'xlsx' | 'pdf' | 'eml' | 'bilde' | 'tekst';

export function filart(ext: string): Filart {
  const e = ext.toLowerCase();
  if (['docx', 'docm', 'dotx', 'rtf'].includes(e)) return 'word';
  if (['pptx', 'pptm', 'ppsx', 'potx'].includes(e)) return 'pptx';
  if (['xlsx', 'xlsm', 'xltx', 'xls', 'csv'].includes(e)) return 'xlsx';
  if (e === 'pdf') return 'pdf';
  if (['eml', 'emlx', 'msg', 'mbox'].includes(e)) return 'eml';
  if (['png', 'jpg', 'jpeg', 'tif', 'tiff'].includes(e)) return 'bilde';
  return 'tekst';
}

export const MERKE: Record<Filart, { merke: string; navn: string }> = {
  word: { merke: 'W', navn: 'Word-dokument' },
  pptx: { merke: 'P', navn: 'PowerPoint' },
  xlsx: { merke: 'X', navn: 'Excel-arbeidsbok' },
  pdf: { merke: 'PDF', navn: 'PDF' },
  eml: { merke: '@', navn: 'E-post' },
  bilde: { merke: '▣', navn: 'Bilde' },
  tekst: { merke: 'T', navn: 'Tekstfil' },
};

export function artsnavn(ext: string): string {
  return ext.toLowerCase() === 'csv' ? 'CSV-fil' : MERKE[filart(ext)].navn;
}

export const ZOOMTRINN = [0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3];
export const ZOOM_MIN = 0.5;
export const ZOOM_MAKS = 3;

export type Kodeform = 'kort' | 'full' | 'lapp' | 'svart';

export const KODEFORMER: readonly { id: Kodeform; lab: string; desc: string }[] = [
  { id: 'kort', lab: 'Kort kode og kodeliste', desc: 'Lett å lese. Hver kopi får en kodeliste bakerst med de fulle kodene, så den kan føres tilbake med kontorets nøkkel.' },
  { id: 'full', lab: 'Full kode i teksten', desc: 'Ingen liste. Kan føres tilbake, men er tungt å lese.' },
  { id: 'lapp', lab: 'Bare merkelapper', desc: 'Lett å lese, men kan ikke føres tilbake til originalen.' },
  { id: 'svart', lab: 'Svart sladd (PDF)', desc: 'Hver kopi blir en PDF der opplysningene er dekket med svarte felt. Det som sto der, er borte for godt.' },
];

export const TYPEREKKE = [
  'person', 'fnr', 'dnr', 'idnr', 'kjennemerke', 'phone', 'email', 'address', 'postnr', 'kontonr', 'iban', 'orgnr',
  'saksnr', 'health', 'merknad', 'secret', 'date', 'virksomhet', 'yrke', 'relasjon', 'alder', 'annet',
];

export const GRUPPETITLER: Record<string, string> = {
  person: 'Personer', fnr: 'Fødselsnumre', phone: 'Telefon', email: 'E-post', health: 'Sensitiv', merknad: 'Private setninger',
  kontonr: 'Kontonumre', address: 'Adresser', kjennemerke: 'Bilskilt', postnr: 'Postnumre', saksnr: 'Saksnumre',
  date: 'Datoer', annet: 'Annet',
};

export const NYE_TYPER = ['person', 'fnr', 'phone', 'email', 'address', 'kontonr', 'health', 'annet'];

export const INGEN_MERKER = 'Ingenting er merket ennå. Merk det som skal skjules, eller tegn et slør.';

/** A zoom factor held within the desk's limits. */
export function klemtZoom(z: number): number {
  return Math.min(ZOOM_MAKS, Math.max(ZOOM_MIN, z));
}

/** A value for a CSS attribute selector in double quotes. */
export function cssEsc(s: string): string {
  return s.replace(/["\\]/g, '\\$&');
}
