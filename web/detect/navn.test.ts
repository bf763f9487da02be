import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  erEtternavn, erFornavn, erNavnOgOrd, erStedsnavn, erVanligFornavnOrd, erVanligOrd, erØstasiatiskNavn,
  lastLærteNavn, lærteNavn, vanligOrdCacheStørrelse, VANLIG_ORD_CACHE_GRENSE, erYrkesord, erIkkeNavnOrd,
} from './navn';

test('first names are known in their plain, ASCII and accented spellings', () => {
  const tilfeller: Array<[string, boolean]> = [
    ['Bjørn', true], ['Bjorn', true], ['Bjoern', true], ['BJØRN', true], ['bjørn', true],
    ['Kåre', true], ['Kare', true], ['Kaare', true],
    ['Sørën', true], // a listed name with a diaeresis is found through its plain spelling
    ['Andrè', true],
    ['Anne-Lise', true], ['Kari-Anne', true], ['Ola-Torget', false],
    ['Torget', false], ['Hansen', false],
  ];
  for (const [ord, svar] of tilfeller) assert.equal(erFornavn(ord), svar, ord);
});

test('surnames: the last word counts, and one known part makes a hyphenated surname', () => {
  const tilfeller: Array<[string, boolean]> = [
    ['Hansen', true], ['Ola Hansen', true], ['Johansen', true], ['Bakke-Hansen', true],
    ['Xyzzyq-Hansen', true], ['Xyzzyq-Plonk', false], ['Hansen Torget', false], ['Ingrid', false],
  ];
  for (const [ord, svar] of tilfeller) assert.equal(erEtternavn(ord), svar, ord);
});

test('Hansen is never an ordinary word; torget and bakken are', () => {
  const tilfeller: Array<[string, boolean]> = [
    ['Hansen', false], ['hansen', false], ['Ingrid', false], ['torget', true], ['Torget', true],
    ['huset', true], ['skolesekretærer', true], ['barnehageansatte', true], ['xq', false],
    ['hus-og-hage', false], ['bil-hus', true],
  ];
  for (const [ord, svar] of tilfeller) assert.equal(erVanligOrd(ord), svar, ord);
});

test('Finn is a first name and a name-word; East-Asian names and places', () => {
  assert.ok(erFornavn('Finn') && erVanligFornavnOrd('Finn'));
  assert.ok(erNavnOgOrd('Finn'));
  assert.ok(!erVanligFornavnOrd('Ingrid'));
  assert.ok(erØstasiatiskNavn('Nguyen'));
  assert.ok(erØstasiatiskNavn('Do', 'Thi'));
  assert.ok(!erØstasiatiskNavn('Do', 'Hansen'));
  assert.ok(erØstasiatiskNavn('Đỗ'));
  assert.ok(erStedsnavn('Tromsø') && erStedsnavn('lillestrøm'));
  assert.ok(!erStedsnavn('Hansen'));
});

test('occupation and non-name words', () => {
  for (const o of ['rådgiver', 'seniorrådgiveren', 'Saksbehandler', 'lederen']) assert.ok(erYrkesord(o), o);
  assert.ok(!erYrkesord('Hansen'));
  for (const o of ['alle', 'Oslo', 'Nordland', 'somali', 'avdelingen']) assert.ok(erIkkeNavnOrd(o), o);
  assert.ok(!erIkkeNavnOrd('Kari'));
});

test('a learned surname is known until a load that no longer holds it', () => {
  assert.ok(!erEtternavn('Qwyxbakk'));
  lastLærteNavn({ les: () => ({ fornavn: ['zyxa', 'x', 1 as unknown as string], etternavn: ['qwyxbakk', 'Ab<c'] }) });
  assert.ok(erEtternavn('Qwyxbakk'));
  assert.ok(erFornavn('Zyxa'));
  assert.ok(!erVanligOrd('Qwyxbakk'));
  assert.deepEqual(lærteNavn(), { fornavn: ['Zyxa'], etternavn: ['Qwyxbakk'] });
  lastLærteNavn({ les: () => null });
  assert.ok(!erEtternavn('Qwyxbakk'));
  lastLærteNavn({ les: () => { throw new Error('ødelagt lager'); } });
  assert.deepEqual(lærteNavn(), { fornavn: [], etternavn: [] });
});

test('a miss in a full ordinary-word cache empties it before storing its own answer', () => {
  for (let i = 0; vanligOrdCacheStørrelse() <= VANLIG_ORD_CACHE_GRENSE; i++) erVanligOrd('ord' + i.toString(36));
  assert.equal(vanligOrdCacheStørrelse(), VANLIG_ORD_CACHE_GRENSE + 1);
  erVanligOrd('torget');
  assert.equal(vanligOrdCacheStørrelse(), 1);
});

test('every listed one-part name with æ, ø or å is known in both ASCII spellings, first names and surnames alike', async () => {
  const L = await import('./data/navnelister.generert');
  const kort = (o: string): string => o.replace(/æ/g, 'ae').replace(/Æ/g, 'Ae').replace(/ø/g, 'o').replace(/Ø/g, 'O').replace(/å/g, 'a').replace(/Å/g, 'A');
  const lang = (o: string): string => o.replace(/æ/g, 'ae').replace(/Æ/g, 'Ae').replace(/ø/g, 'oe').replace(/Ø/g, 'Oe').replace(/å/g, 'aa').replace(/Å/g, 'Aa');
  const del = (s: string): string[] => s.split(/\s+/).filter(Boolean);
  let prøvd = 0;
  for (const [lister, test] of [[[L.hovedFornavn, L.vanligeFornavn], erFornavn], [[L.hovedEtternavn, L.vanligeEtternavn], erEtternavn]] as const) {
    for (const navn of lister.flatMap(del)) {
      if (!/[æøåÆØÅ]/.test(navn) || navn.includes('-')) continue;
      assert.ok(test(kort(navn)) && test(lang(navn)), navn);
      prøvd++;
    }
  }
  assert.ok(prøvd > 300, `${prøvd}`);
  // The lists are read with a plain split on single spaces.
  for (const [navn, s] of Object.entries(L)) assert.deepEqual(s.split(' '), del(s), navn);
});
