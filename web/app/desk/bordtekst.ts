// The desk's own messages while it opens, reads and shows files.

export const BORDTEKST = {
  åpner: 'Åpner …',
  leserMappen: 'Leser mappen …',
  jobbMens: 'Jobb mens den leser',
  ikkeVist: (ext: string) => `Nivra kan ikke vise .${ext} ennå.`,
  ikkeLest: 'Filen ble ikke lest',
  ikkeFerdig: 'Visningen ble ikke ferdig',
  kanIkkeVises: 'Filen kan ikke vises.',
  leses: 'Filen leses …',
  uleselig: (grunn: string) => `Nivra kan ikke lese denne filen: ${grunn}. Den blir ikke med i kopiene.`,
  ikkeIDokumentet: 'Dette stedet står ikke i selve dokumentet (for eksempel i egenskapene eller et bilde).',
  ordUtenTekst: 'Dette ordet står ikke i teksten Nivra leser fra filen, og kan ikke skjules her.',
  klargjør: 'Gjør klar leseren …',
  førsteGang: 'Første gang tar det litt tid.',
  mappeLukket: 'Mappen er lukket.',
} as const;
