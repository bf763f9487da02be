// The copy writer lives in the writer folder; the runner finds it when this build carries it,
// and tests put their own in place.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type Kopiskriver = (lesing: any, valg: Record<string, unknown>, h: { fil?: (i: number, n: number) => void }) => Promise<any>;

type Modul = Record<string, unknown> & { fraværende?: true };

let skriver: Kopiskriver | null = null;

export function settKopiskriver(f: Kopiskriver | null): void {
  skriver = f;
}

export async function hentKopiskriver(): Promise<Kopiskriver | null> {
  if (skriver) return skriver;
  const m = (await import('valgfri:writer/kopiskriver')) as Modul;
  return m.fraværende || typeof m.skrivKopier !== 'function' ? null : (m.skrivKopier as Kopiskriver);
}
