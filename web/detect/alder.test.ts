import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const av = (type: string, tekst: string): string[] => finnFunn(tekst, 't').filter((f) => f.type === type).map((f) => f.text);

test('ages in their written forms', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Pasienten er 34 år gammel', ['34 år gammel']],
    ['Hun er en 12-åring med astma', ['12-åring']],
    ['Hun fyller 40 år i mai', ['40 år']],
    ['Alder: 7', ['7']],
    ['Han er født i 1985', ['1985']],
    ['Kari Hansen (34) kom alene', ['34']],
    ['Jeg bor med sønnen min Emil (7 år) og datteren Ida (12 år).', ['7 år', '12 år']],
    ['Gutten på tolv år var med', ['tolv år']],
    ['Han er tjuefem år gammel', ['tjuefem år gammel']],
    ['I en alder av 80 år flyttet hun', ['80 år']],
    // The year ending a sentence, and the Nynorsk forms.
    ['Han ble født i 1985.', ['1985']],
    ['Ho er fødd i 1985. Ho er 40 år gammal.', ['1985', '40 år gammal']],
    ['Han vart 40 år i fjor.', ['40 år']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(av('alder', tekst), ventet, tekst);
  for (const tekst of ['Det var 5 år siden', 'Avtalen varer 3 år til', 'Rapporten fra 2019 viser 12 % vekst', 'Side 34 av 80', 'Kari Hansen (130 år) er en figur', 'Kari Hansen (5 år siden) ringte']) {
    assert.deepEqual(av('alder', tekst), [], tekst);
  }
});

test('dates written with words and numbers', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Møtet er 12. mars 2024', ['12. mars 2024']],
    ['Hun kom den tredje mai', ['tredje mai']],
    ['Innlagt 15.03.1985 og 2024-03-15', ['15.03.1985', '2024-03-15']],
    ['Kontroll den 3/5', ['3/5']],
    ['Det skjedde julaften i fjor', ['julaften i fjor']],
    ['Signed Monday, May 3rd, 2020', ['May 3rd, 2020']],
    ['Han flyttet i januar 2021', ['januar 2021']],
    ['Sist sett 3.4.21', ['3.4.21']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(av('date', tekst), ventet, tekst);
  for (const tekst of ['Versjon 1.2.3', 'Beløp 12.500,00', 'Tlf 22.33.44.55', 'Kapittel 3/4 av boken', 'Score 45/60']) {
    assert.deepEqual(av('date', tekst), [], tekst);
  }
});
