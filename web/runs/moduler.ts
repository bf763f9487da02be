// The copy writer and the reversal live in the writer folder; the runner finds them when this
// build carries them, and tests put their own in place.
export interface Tilbakeføring {
  sti: string;
  filer: number;
  koder: number;
  områder: number;
  ikke: unknown[] | number;
  ukjente: unknown[];
}
export type Tilbakefører = (sti: string, som: 'mappe' | 'dokument') => Promise<Tilbakeføring>;
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type Kopiskriver = (lesing: any, valg: Record<string, unknown>, h: { fil?: (i: number, n: number) => void }) => Promise<any>;

type Modul = Record<string, unknown> & { fraværende?: true };

let tilbakefører: Tilbakefører | null = null;
let skriver: Kopiskriver | null = null;

export function settTilbakefører(f: Tilbakefører | null): void {
  tilbakefører = f;
}
export function settKopiskriver(f: Kopiskriver | null): void {
  skriver = f;
}

export async function hentTilbakefører(): Promise<Tilbakefører | null> {
  if (tilbakefører) return tilbakefører;
  const m = (await import('valgfri:writer/tilbakeforing')) as Modul;
  return m.fraværende || typeof m.tilbakefør !== 'function' ? null : (m.tilbakefør as Tilbakefører);
}

export async function hentKopiskriver(): Promise<Kopiskriver | null> {
  if (skriver) return skriver;
  const m = (await import('valgfri:writer/kopiskriver')) as Modul;
  return m.fraværende || typeof m.skrivKopier !== 'function' ? null : (m.skrivKopier as Kopiskriver);
}
