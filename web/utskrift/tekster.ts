// The texts the print window and its client show.
export const UTSKRIFTTEKST = {
  startetIkke: 'Utskriftsvinduet startet ikke',
  ikkeFerdig: 'PDF-en ble ikke ferdig',
  kanIkke: (ext: string) => `Nivra kan ikke gjøre .${ext} om til PDF.`,
  ikkeDekket: (lapp: string) => `Merkelappen ${lapp} lot seg ikke dekke i PDF-en.`,
  ingenSider: 'Dokumentet ga ingen sider.',
  emne: 'Renset kopi med svart sladd.',
};

/** "{prefix} på {n} sekunder." */
export const tidsavbrudd = (prefiks: string, ms: number) => `${prefiks} på ${Math.round(ms / 1000)} sekunder.`;
