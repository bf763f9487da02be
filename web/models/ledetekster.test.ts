import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  ledetekstBeskjed,
  ledetekstFunn,
  ledetekstMerkelapper,
  ledetekstRent,
  verdenstekster,
  type Verden,
} from './index';

// The model was tuned on these words: every byte counts, and no line feed follows the last line.
describe('ledetekster', () => {
  it('writes the finder prompt word for word', () => {
    assert.equal(
      ledetekstFunn('Kari bor her.'),
      `Du finner personopplysninger i norsk tekst.

Regler:
- «text» skal stå ordrett i teksten, og være så kort som mulig — bare selve opplysningen.
- Ta med fornavn som står alene, ikke bare fulle navn.
- Ikke ta med overskrifter, feltnavn eller firmanavn.

Eksempel. For teksten:
"Navn: Tormod Lysvik
Tormod bor i Storgata 5 og er sykmeldt."
er svaret:
{"funn":[{"type":"person","text":"Tormod Lysvik"},{"type":"person","text":"Tormod"},{"type":"address","text":"Storgata 5"},{"type":"health","text":"sykmeldt"}]}

Nå denne teksten:
Kari bor her.`,
    );
  });

  it('writes the Rent prompt with the world of the folder', () => {
    assert.equal(
      ledetekstRent('T', 'by'),
      `Du finner det som peker på en person i norsk tekst, også det reglene ikke ser.

Verdenen rundt denne mappen er én by. Bydeler, arbeidsplasser, relasjoner og steder utenfor gatelista identifiserer. Selve bynavnet er ikke nok.

Regler:
- «text» skal stå ordrett i teksten, og være så kort som mulig — bare selve opplysningen.
- Ta med fornavn som står alene, kallenavn og initialer, ikke bare fulle navn.
- Ta med relasjoner (verge, datteren, ektefelle, nærmeste leder).
- Ta med stilling og arbeidsplass.
- Ta med helse og kropp også uten diagnoseord.
- Ta med steder som ikke er gatenavn: bydel, kommune, hus, embete.
- Ta med alder og årstall som peker på en person.
- Ikke ta med overskrifter, feltnavn eller firmanavn alene.
- Finn aldri på tekst som ikke står der.

Eksempel. For teksten:
"Navn: Tormod Lysvik
Tormod bor i Storgata 5 og er sykmeldt. Verge er Kari. Han er seniorrådgiver i bydel Nordre Aker."
er svaret:
{"funn":[{"type":"person","text":"Tormod Lysvik"},{"type":"person","text":"Tormod"},{"type":"address","text":"Storgata 5"},{"type":"health","text":"sykmeldt"},{"type":"relasjon","text":"Verge"},{"type":"person","text":"Kari"},{"type":"yrke","text":"seniorrådgiver"},{"type":"address","text":"bydel Nordre Aker"}]}

Nå denne teksten:
T`,
    );
    const verdener: Array<[Verden, string]> = [
      [
        'nasjonal',
        'Verdenen rundt denne mappen er nasjonal eller en stor butikk. Vanlige bynavn som Oslo eller Bergen er ikke identifiserende alene. Jakt på det som er sjeldent: yrke sammen med sted, relasjoner, unike hendelser, små steder.',
      ],
      [
        'lite',
        'Verdenen rundt denne mappen er et lite sted eller en intern liste. Vær streng. Stedsnavn, yrke, relasjon, alder og unike hendelser peker på én person.',
      ],
    ];
    for (const [verden, tekst] of verdener) {
      assert.equal(verdenstekster(verden), tekst);
      assert.equal(ledetekstRent('T', verden).split('\n')[2], tekst);
    }
  });

  it('writes the message prompt and the label-fix prompt word for word', () => {
    assert.equal(
      ledetekstBeskjed('Orgnr 986411202', 'Ta org.nr'),
      `Du peker på delstrenger i norsk tekst som brukeren vil ha vekk.

Brukerens beskjed:
Ta org.nr

Regler:
- «text» skal stå ordrett i teksten, så kort som mulig.
- Finn aldri på tekst som ikke står der.
- Ikke ta med overskrifter eller feltnavn.
- En ISO-dato som 2026-03-12 er dato, ikke telefon.

Eksempel. For teksten:
"sist_endret: 2026-03-12
Orgnr 986411202"
og beskjeden «2026-03-12 er en dato. Ta også org.nr som ble hoppet over.»
er svaret:
{"funn":[{"type":"date","text":"2026-03-12"},{"type":"orgnr","text":"986411202"}]}

Nå denne teksten:
Orgnr 986411202`,
    );
    assert.equal(
      ledetekstMerkelapper('andre Person 1 er By', 'Fil: a.txt\n  [PERSON_1] nr 1 = «Kari»'),
      `Du retter merkelapper i rensede norske dokumenter.

Merkelappene, i den rekkefølgen de står, med nummer per merke i filen:

Fil: a.txt
  [PERSON_1] nr 1 = «Kari»

«nr» er nummeret for DEN merkelappen i DENNE filen: første [PERSON_2] har nr 1, den tredje har nr 3.
«merke» skrives uten klammer: PERSON_2. «til» likeså: BY.

Regler:
- Bytt bare det brukeren ber om.
- Finn aldri på merkelapper som ikke står i lista.
- Én handling per bytte.

Eksempel. Lista har tre [PERSON_2], og beskjeden er «tredje Person 2 er egentlig By».
Svaret:
{"handlinger":[{"merke":"PERSON_2","nr":3,"til":"BY"}]}

Nå denne beskjeden:
andre Person 1 er By`,
    );
  });
});
