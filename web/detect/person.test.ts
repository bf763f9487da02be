import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { RåttFunn } from './kategorier';
import { entitetsnøkkel, løsOverlapp } from './overlapp';
import { finnRoller, personkontekst } from './person';
import { regelfunn } from './regler';

const personer = (funn: RåttFunn[]): Array<[string, number]> =>
  løsOverlapp(funn).filter((f) => f.type === 'person').map((f) => [f.text, f.start]);

test('person rules of the detector', () => {
  const tilfeller: Array<[string, Array<[string, number]>]> = [
    ['I går kom Ola Nordmann hjem.', [['Ola Nordmann', 10]]],
    ['Møte med Kari Nordmann Rådgiver i morgen', [['Kari Nordmann', 9]]],
    ['Han bor i Karl Johans gate 5.', []],
    ['Hansen AS har levert', []],
    ['Ola Hansen AS har levert', [['Ola Hansen', 0]]],
    ['Anne-Lise kommer i morgen', [['Anne-Lise', 0]]],
    ['Johansen, Kari', [['Johansen, Kari', 0]]],
    ['KARI JOHANSEN', [['KARI JOHANSEN', 0]]],
    ['Kari', [['Kari', 0]]],
    ['Med vennlig hilsen\nPer', [['Per', 19]]],
    // Closings and greetings in any case, which the quick check before their search lets through.
    ['MVH\nPer', [['Per', 4]]],
    ['Beste hilsen,\nPer', [['Per', 14]]],
    ['takk Per,\n', [['Per', 5]]],
    ['HALLO Per,', [['Per', 6]]],
    ['Navn: Ingrid Johansen', [['Ingrid Johansen', 6]]],
    ['K.N. var der, O.K.', [['K.N.', 0]]],
    ['kari.hansen på tur', [['kari.hansen', 0]]],
    ['Kari\nHansen', [['Kari\nHansen', 0]]],
    ['Huset Bilen Vinduet', []],
    ['Sankt Olav kirke', []],
    ['Nguyen Van Minh kom', [['Nguyen Van Minh', 0]]],
  ];
  for (const [tekst, ønsket] of tilfeller) assert.deepEqual(personer(regelfunn(tekst)), ønsket, tekst);
  const [alene] = løsOverlapp(regelfunn('Kari'));
  assert.equal(alene.alene, true, 'a single-word document that is a first name stands alone');
});

test('person-context rules: greetings, family words, brackets', () => {
  const tilfeller: Array<[string, Array<[string, number]>]> = [
    ['Hei Kari!', [['Kari', 4]]],
    ['Hei alle!', []],
    ['Hei Kari og Ola Hansen,', [['Kari', 4], ['Ola Hansen', 12]]],
    ['Vi snakket med moren Kari Hansen i går.', [['Kari Hansen', 21]]],
    ['Hansen-familien kommer', [['Hansen', 0]]],
    ['Kari (datter) ringte', [['Kari', 0]]],
    ['faren (Ola) ringte', [['Ola', 7]]],
  ];
  for (const [tekst, ønsket] of tilfeller) assert.deepEqual(personer(personkontekst(tekst)), ønsket, tekst);
});

test('the same name in both orders and with a genitive shares one key', () => {
  assert.equal(entitetsnøkkel('person', 'Nordmann, Kari'), entitetsnøkkel('person', 'Kari Nordmann'));
  assert.equal(entitetsnøkkel('person', 'Kari Nordmanns'), entitetsnøkkel('person', 'Kari Nordmann'));
});

test('roles, relations, districts, offices and ages for the shorter entry', () => {
  const funn = finnRoller('Seniorrådgiver i NAV Grünerløkka, 42 år, bydel Frogner. Samboeren ringte.');
  assert.deepEqual(funn.map((f) => [f.type, f.text]), [
    ['yrke', 'Seniorrådgiver'], ['relasjon', 'Samboeren'], ['address', 'bydel Frogner'], ['virksomhet', 'NAV Grünerløkka'], ['alder', '42 år'],
  ]);
  assert.deepEqual(finnRoller('Saksbehandler:').length, 0, 'a label is no role');
  assert.ok(finnRoller('Hun bor i Bergen', 'lite').some((f) => f.text === 'Bergen'));
  assert.ok(!finnRoller('Bergen kommune har', 'lite').length || !finnRoller('NAV Bergen', 'lite').some((f) => f.type === 'address' && f.text === 'Bergen'));
});

test('lower-case words are not taken for capitalised names', () => {
  assert.deepEqual(personer(personkontekst('faren (ola) ringte')), []);
  assert.deepEqual(personer(regelfunn('Med vennlig hilsen\nper')), []);
  assert.deepEqual(personer(regelfunn('Han gikk langs kari johans gate')), []);
});
