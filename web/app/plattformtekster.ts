// The few user-visible texts that name a service of the operating system. On this desktop the
// key-store wrapping key lives in the Secret Service keyring and files are shown by the file
// manager, so these texts say so in the interface's own voice; every other text is shared.

export const plattformtekster = {
  /** The button on a project row that reveals the source. */
  visIFilbehandler: 'Vis i filbehandleren',
  /** Where the user deletes what a copy folder still holds ("Slett den i …"). */
  filbehandleren: 'filbehandleren',
  /** The settings section of file-manager runs. */
  tjenesterSeksjon: 'Filbehandler og tjenester',

  diskretForklaring:
    'Det som er merket, står sladdet i dokumentene og listene. Hold musen over for å se det. Ctrl+Shift+D slår det av og på.',

  rensIFilbehandler:
    'Høyreklikk på et dokument eller en mappe i filbehandleren › Skript. Dokumentet får en renset kopi ved siden av seg, en mappe får en kopimappe.',
  rensTekst:
    'Marker tekst i et hvilket som helst program og kopier den, og start «Rens tekst med Nivra» fra programmenyen: den renser teksten på utklippstavlen. Med «Tilbakefør tekst med Nivra» får teksten navnene tilbake. Krever wl-clipboard, xclip eller xsel.',
  tjenesteAv: (sattAv: string) =>
    `${sattAv}: Nivra kan ikke kjøres utenfor appen, så «Rens med Nivra» er ikke i filbehandleren.`,
  tjenesteLagtInn: 'Ligger i filbehandleren. Ser du den ikke: høyreklikk › Skript i Filer (Nautilus).',
  tjenesteNeste: 'Legges i filbehandleren neste gang Nivra starter.',
  tjenesteIkkeStøttet: 'Finnes foreløpig bare med filbehandleren Filer (Nautilus).',

  nøkkelringFørTittel: 'Nøkkelringen kommer til å spørre om lov',
  nøkkelringSpørTittel: 'Svar i vinduet fra nøkkelringen',
  nøkkelringLeddFør:
    'Nivra har en hemmelig nøkkel som låser opp det Nivra lagrer på denne maskinen: prosjektene, kodene og tekstene du fører tilbake. Nøkkelen ligger trygt i ',
  nøkkelringOrd: 'nøkkelringen',
  nøkkelringLeddEtter: ', systemets eget lager for passord.',
  nøkkelringFørsteGang:
    'Er nøkkelringen låst, ber systemet om passordet ditt før Nivra får hente nøkkelen. Det er systemet som spør, ikke Nivra.',
  nøkkelringSteg1: 'Skriv passordet du logger på maskinen med.',
  nøkkelringSteg2Før: 'Trykk ',
  nøkkelringSteg2Knapp: '«Lås opp»',
  nøkkelringSteg2Etter: ', så er nøkkelringen åpen til du logger ut.',
  nøkkelringMerknad: 'Passordet går til systemet. Nivra ser det aldri, og ingenting sendes noe sted.',
  nøkkelringVenter: 'Venter på svaret ditt i vinduet fra nøkkelringen …',
} as const;
