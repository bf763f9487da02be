import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnHjemmel, hjemmelFor, hjemmelfilTekst, hjemmelStandard } from './hjemler';

test('short texts for the boxes', () => {
  const tilfeller: Array<[string, string]> = [
    ['OFFL. § 13 JF. FVL. § 13 FØRSTE LEDD NR. 1', 'offl. § 13'],
    ['  offl.   § 26 femte   ledd ', 'offl. § 26 (5)'],
    ['GDPR art. 15 nr. 4', 'GDPR art. 15 (4)'],
    ['helseregisterloven § 1 jf. § 5-3', 'helseregisterloven § 1'], // 22 characters before " jf."
    ['arkivloven § 9 bokstav c Jf forskrift', 'arkivloven § 9 boksta…'], // "Jf" without the dot
    ['forvaltningsloven kapittel fire', 'forvaltningsloven kap…'], // 30 characters, no "jf"
    ['a § 1 jfr. b', 'a § 1 jfr. b'], // "jfr." is not "jf."
  ];
  for (const [inn, ut] of tilfeller) assert.equal(finnHjemmel(inn), ut, inn);
});

test('a blank own provision falls back to the default', () => {
  const valg = { standard: ' offl. § 13 ', perType: { person: '   ', fnr: 'offl. § 26 femte ledd' } };
  assert.equal(hjemmelFor(valg, 'person'), 'offl. § 13');
  assert.equal(hjemmelFor(valg, 'fnr'), 'offl. § 26 femte ledd');
  assert.equal(hjemmelFor(valg), 'offl. § 13');
});

test('the legal-basis file groups by provision, largest first', () => {
  const tekst = hjemmelfilTekst(
    hjemmelStandard,
    new Map([['person', 4], ['fnr', 1], ['phone', 2], ['email', 0], ['dnr', 1]]),
    new Date(2026, 11, 15, 12),
  );
  assert.equal(
    tekst,
    [
      'Hjemler for sladdingen',
      'Laget av Nivra 15. desember 2026. Hvert svarte felt i kopiene er merket med hjemmelen det bygger på.',
      '',
      'offl. § 13 jf. fvl. § 13 første ledd nr. 1',
      '  På feltene: «offl. § 13»',
      '  Gjelder: person, telefon',
      '  Sladdet: 6 steder',
      '',
      'offl. § 26 femte ledd',
      '  På feltene: «offl. § 26 (5)»',
      '  Gjelder: fødselsnummer, D-nummer',
      '  Sladdet: 2 steder',
      '',
    ].join('\n').trimEnd() + '\n',
  );
  assert.equal(
    hjemmelfilTekst(hjemmelStandard, new Map([['fnr', 1]]), new Date(2026, 0, 3)).split('\n').slice(1, 7).join('\n'),
    'Laget av Nivra 3. januar 2026. Hvert svarte felt i kopiene er merket med hjemmelen det bygger på.\n\noffl. § 26 femte ledd\n  På feltene: «offl. § 26 (5)»\n  Gjelder: fødselsnummer\n  Sladdet: 1 sted',
  );
  assert.match(hjemmelfilTekst(hjemmelStandard, new Map()), /\n\nIngenting er sladdet\.\n$/);
});
