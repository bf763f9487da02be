// The record that the terms of use were accepted. It lives in the web view's local storage,
// which the window and the hidden window of command-line runs share, so one acceptance covers
// both; a new version voids every earlier one. The terms' text is the interface's (app/vilkar).

export const VILKÅR_VERSJON = '2026-11-09.2';
export const VILKÅR_NØKKEL = 'nivra.vilkår';

function lager(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The date the current terms were accepted, or null when they are not. */
export function godtatteVilkår(): string | null {
  try {
    const tekst = lager()?.getItem(VILKÅR_NØKKEL);
    if (!tekst) return null;
    const post = JSON.parse(tekst) as unknown;
    if (!post || typeof post !== 'object') return null;
    const { versjon, dato } = post as { versjon?: unknown; dato?: unknown };
    if (versjon !== VILKÅR_VERSJON || typeof dato !== 'string' || dato === '') return null;
    return dato;
  } catch {
    return null;
  }
}

/** Records acceptance of the current terms; a refused write still answers the date. */
export function godtaVilkår(nå: Date = new Date()): string {
  const dato = nå.toISOString();
  try {
    lager()?.setItem(VILKÅR_NØKKEL, JSON.stringify({ versjon: VILKÅR_VERSJON, dato }));
  } catch {
    // The caller treats the terms as accepted for the rest of the page.
  }
  return dato;
}
