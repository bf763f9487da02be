// What both interfaces show of the backups: sizes, dates, which backups are old and
// whether a backup fits on the disk.

/** A backup as the back end lists it (its source name and path revealed). */
export interface Sikkerhetskopi {
  id: string;
  navn: string;
  kilde: string;
  laget: number;
  filer: number;
  bytes: number;
  kryptert: boolean;
}

/** The space a backup needs and the bytes free beside the backups (null when unknown). */
export interface Plass {
  bytes: number;
  ledig: number | null;
}

export const KOPI_DAGER = 30;
export const DAG_MS = 86_400_000;
/** Free space that must be left once a backup is made (500 MiB). */
export const PLASS_MARGIN = 524_288_000;

const ENHETER = ['kB', 'MB', 'GB', 'TB'];

/** "1023 B", "1 kB", "1,5 kB", "10 kB", "4,8 MB". */
export function størrelse(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let v = bytes / 1024;
  let i = 0;
  while (v >= 1024 && i < ENHETER.length - 1) {
    v /= 1024;
    i++;
  }
  const tall = new Intl.NumberFormat('nb-NO', { maximumFractionDigits: v < 10 ? 1 : 0 }).format(v);
  return `${tall} ${ENHETER[i]}`;
}

/** The backups made more than KOPI_DAGER days before now. */
export function gamleKopier<T extends { laget?: number }>(kopier: readonly T[], nå = Date.now()): T[] {
  return kopier.filter((k) => typeof k.laget === 'number' && nå - k.laget > KOPI_DAGER * DAG_MS);
}

/** Room for the backup with the margin left over; no answer counts as room. */
export function harPlass(p: Plass | null | undefined): boolean {
  if (!p || p.ledig === null || p.ledig === undefined) return true;
  return p.ledig - p.bytes > PLASS_MARGIN;
}

/** "15. desember 2026 kl. 13:05" as the web engine's bokmål gives it. */
export function kopitid(ms: number): string {
  return new Date(ms).toLocaleString('nb-NO', { day: 'numeric', month: 'long', year: 'numeric', hour: '2-digit', minute: '2-digit' });
}
