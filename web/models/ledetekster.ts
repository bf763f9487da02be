// The questions put to the local language model: find personal data in a text, find what a
// user's message asks to remove, and turn a correction message into label replacements. The
// model answers in Norwegian JSON, so the wording of each prompt is fixed to the letter.

/** The world around a folder: how much a place name or a job says about a person. */
export type Verden = 'nasjonal' | 'by' | 'lite';

const VERDENER: Record<Verden, string> = {
  nasjonal:
    'Verdenen rundt denne mappen er nasjonal eller en stor butikk. Vanlige bynavn som Oslo eller Bergen er ikke identifiserende alene. Jakt på det som er sjeldent: yrke sammen med sted, relasjoner, unike hendelser, små steder.',
  by: 'Verdenen rundt denne mappen er én by. Bydeler, arbeidsplasser, relasjoner og steder utenfor gatelista identifiserer. Selve bynavnet er ikke nok.',
  lite: 'Verdenen rundt denne mappen er et lite sted eller en intern liste. Vær streng. Stedsnavn, yrke, relasjon, alder og unike hendelser peker på én person.',
};

export function verdenstekster(verden: Verden): string {
  return VERDENER[verden];
}

const linjer = (...l: string[]): string => l.join('\n');

export function ledetekstFunn(tekst: string): string {
  return linjer(
    'Du finner personopplysninger i norsk tekst.',
    '',
    'Regler:',
    '- «text» skal stå ordrett i teksten, og være så kort som mulig — bare selve opplysningen.',
    '- Ta med fornavn som står alene, ikke bare fulle navn.',
    '- Ikke ta med overskrifter, feltnavn eller firmanavn.',
    '',
    'Eksempel. For teksten:',
    '"Navn: Tormod Lysvik',
    'Tormod bor i Storgata 5 og er sykmeldt."',
    'er svaret:',
    '{"funn":[{"type":"person","text":"Tormod Lysvik"},{"type":"person","text":"Tormod"},{"type":"address","text":"Storgata 5"},{"type":"health","text":"sykmeldt"}]}',
    '',
    'Nå denne teksten:',
    tekst,
  );
}

export function ledetekstRent(tekst: string, verden: Verden): string {
  return linjer(
    'Du finner det som peker på en person i norsk tekst, også det reglene ikke ser.',
    '',
    verdenstekster(verden),
    '',
    'Regler:',
    '- «text» skal stå ordrett i teksten, og være så kort som mulig — bare selve opplysningen.',
    '- Ta med fornavn som står alene, kallenavn og initialer, ikke bare fulle navn.',
    '- Ta med relasjoner (verge, datteren, ektefelle, nærmeste leder).',
    '- Ta med stilling og arbeidsplass.',
    '- Ta med helse og kropp også uten diagnoseord.',
    '- Ta med steder som ikke er gatenavn: bydel, kommune, hus, embete.',
    '- Ta med alder og årstall som peker på en person.',
    '- Ikke ta med overskrifter, feltnavn eller firmanavn alene.',
    '- Finn aldri på tekst som ikke står der.',
    '',
    'Eksempel. For teksten:',
    '"Navn: Tormod Lysvik',
    'Tormod bor i Storgata 5 og er sykmeldt. Verge er Kari. Han er seniorrådgiver i bydel Nordre Aker."',
    'er svaret:',
    '{"funn":[{"type":"person","text":"Tormod Lysvik"},{"type":"person","text":"Tormod"},{"type":"address","text":"Storgata 5"},{"type":"health","text":"sykmeldt"},{"type":"relasjon","text":"Verge"},{"type":"person","text":"Kari"},{"type":"yrke","text":"seniorrådgiver"},{"type":"address","text":"bydel Nordre Aker"}]}',
    '',
    'Nå denne teksten:',
    tekst,
  );
}

export function ledetekstBeskjed(tekst: string, beskjed: string): string {
  return linjer(
    'Du peker på delstrenger i norsk tekst som brukeren vil ha vekk.',
    '',
    'Brukerens beskjed:',
    beskjed,
    '',
    'Regler:',
    '- «text» skal stå ordrett i teksten, så kort som mulig.',
    '- Finn aldri på tekst som ikke står der.',
    '- Ikke ta med overskrifter eller feltnavn.',
    '- En ISO-dato som 2026-03-12 er dato, ikke telefon.',
    '',
    'Eksempel. For teksten:',
    '"sist_endret: 2026-03-12',
    'Orgnr 986411202"',
    'og beskjeden «2026-03-12 er en dato. Ta også org.nr som ble hoppet over.»',
    'er svaret:',
    '{"funn":[{"type":"date","text":"2026-03-12"},{"type":"orgnr","text":"986411202"}]}',
    '',
    'Nå denne teksten:',
    tekst,
  );
}

export function ledetekstMerkelapper(beskjed: string, liste: string): string {
  return linjer(
    'Du retter merkelapper i rensede norske dokumenter.',
    '',
    'Merkelappene, i den rekkefølgen de står, med nummer per merke i filen:',
    '',
    liste,
    '',
    '«nr» er nummeret for DEN merkelappen i DENNE filen: første [PERSON_2] har nr 1, den tredje har nr 3.',
    '«merke» skrives uten klammer: PERSON_2. «til» likeså: BY.',
    '',
    'Regler:',
    '- Bytt bare det brukeren ber om.',
    '- Finn aldri på merkelapper som ikke står i lista.',
    '- Én handling per bytte.',
    '',
    'Eksempel. Lista har tre [PERSON_2], og beskjeden er «tredje Person 2 er egentlig By».',
    'Svaret:',
    '{"handlinger":[{"merke":"PERSON_2","nr":3,"til":"BY"}]}',
    '',
    'Nå denne beskjeden:',
    beskjed,
  );
}
