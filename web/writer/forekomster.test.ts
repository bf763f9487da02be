import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Tokenkart } from '../detect/tokens';
import { lagErstatningsliste, type Listefunn } from './erstatningsliste';
import { finnFunn, tildelPseudonymer } from '../detect';
import {
  byttUt, byttUtMedBase64, erBeløp, Trigramtabell, erMånedOgÅrIDato, finnForekomster, finnForekomsterIBiter, iStiEllerNettadresse, stårAlene, tallmønster,
} from './forekomster';

const funn = (type: Listefunn['type'], text: string, entityKey: string, ekstra: Partial<Listefunn> = {}): Listefunn => ({
  type, text, entityKey, accepted: true, fileId: 'd1', ...ekstra,
});

const run = [
  funn('person', 'Ola Hansen', 'person:ola hansen'),
  funn('person', 'Tor Berg', 'person:tor berg'),
  funn('person', 'Kari Berit Lund', 'person:kari berit lund'),
  funn('fnr', '010180 12345', 'fnr:01018012345'),
  funn('phone', '+47 912 34 567', 'phone:91234567'),
  funn('email', 'ola.hansen@eksempel.no', 'email:ola.hansen@eksempel.no'),
];
const tokens: Tokenkart = new Map([
  ['person:ola hansen', '[PERSON_1]'],
  ['person:tor berg', '[PERSON_2]'],
  ['person:kari berit lund', '[PERSON_3]'],
  ['fnr:01018012345', '[FØDSELSNUMMER_1]'],
  ['phone:91234567', '[TELEFON_1]'],
  ['email:ola.hansen@eksempel.no', '[E-POST_1]'],
]);
const liste = lagErstatningsliste(run);
const rens = (t: string, l = liste, k = tokens): string => byttUt(t, finnForekomster(t, l, k, 'd2'));

test('a value found once is replaced everywhere, in every spelling', () => {
  const tilfeller: Array<[string, string]> = [
    ['OLA HANSEN kom.', '[PERSON_1] kom.'],
    ['Ola\u00a0Hansen', '[PERSON_1]'],
    ['Hansens bil', '[PERSON_1] bil'],
    ["Hansen's bil", '[PERSON_1] bil'],
    ['Hansen H. kom', '[PERSON_1] kom'],
    ['Hansenveien 3', 'Hansenveien 3'],
    ['fnr 01018012345, 1018012345 og 010180 12345', 'fnr [FØDSELSNUMMER_1], [FØDSELSNUMMER_1] og [FØDSELSNUMMER_1]'],
    ['ring 912 34 567 eller 0047 91234567', 'ring [TELEFON_1] eller 0047 [TELEFON_1]'],
    ['KBL skrev', '[PERSON_3] skrev'],
    ['Tors dag', '[PERSON_2] dag'],
    ['Tors morgen', 'Tors morgen'],
    ['Tor kommer i dag', '[PERSON_2] kommer i dag'],
    ['Line manager', 'Line manager'],
    ['111010180123456', '111010180123456'], // inside a longer number
  ];
  for (const [inn, ut] of tilfeller) assert.equal(rens(inn), ut, inn);
});

test('tokens already in the text are never replaced again', () => {
  const l = lagErstatningsliste([funn('person', 'PERSON', 'person:x')]);
  assert.equal(rens('[PERSON_2] og PERSON', l, new Map([['person:x', '[PERSON_9]']])), '[PERSON_2] og [PERSON_9]');
});

test('offsets are UTF-16 units past emoji and combining marks', () => {
  for (const foran of ['😀 ', '👩‍👩‍👧 ', 'Ole\u0301 ', 'e\u0301e\u0301 ']) {
    const tekst = `${foran}Ola Hansen, ${foran}Hansen.`;
    const spenn = finnForekomster(tekst, liste, tokens, 'd2');
    assert.deepEqual(spenn.map((s) => tekst.slice(s.start, s.end)), ['Ola Hansen', 'Hansen'], foran);
    assert.equal(byttUt(tekst, spenn), `${foran}[PERSON_1], ${foran}[PERSON_1].`);
  }
});

test('the longest entry takes a place first; overlapping places go to one span', () => {
  const tekst = 'Ola Hansen og Ola Hansen Hansen';
  const spenn = finnForekomster(tekst, liste, tokens, 'd2');
  assert.deepEqual(spenn.map((s) => [s.start, s.end]), [[0, 10], [14, 24], [25, 31]]);
});

test('entries that must stand alone, or sit behind a label', () => {
  const l = lagErstatningsliste([
    funn('saksnr', '2024/118', 'saksnr:2024/118', { bakMerkelapp: true }),
    funn('annet', 'Blå', 'annet:blå', { alene: true }),
  ]);
  const k: Tokenkart = new Map([['saksnr:2024/118', '[SAKSNR_1]'], ['annet:blå', '[ANNET_1]']]);
  assert.equal(rens('Vår ref: 2024/118. Se også 2024/118.', l, k), 'Vår ref: [SAKSNR_1]. Se også 2024/118.');
  assert.equal(rens('farge;Blå;x\nBlå bil', l, k), 'farge;[ANNET_1];x\nBlå bil');
});

test('a four-digit case number split by a dash or followed by kr stays', () => {
  const l = lagErstatningsliste([funn('saksnr', '4711', 'saksnr:4711')]);
  const k: Tokenkart = new Map([['saksnr:4711', '[SAKSNR_1]']]);
  assert.equal(rens('sak 4711, 47-11, 4711 kr, 4711,-', l, k), 'sak [SAKSNR_1], 47-11, 4711 kr, 4711,-');
});

test('Base64 runs holding a value are decoded, cleaned and encoded again', () => {
  const b64 = (s: string) => Buffer.from(s, 'utf8').toString('base64');
  const inn = `data ${b64('til: ola.hansen@eksempel.no')} og 0123456789abcdef0123`;
  const ut = byttUtMedBase64(inn, liste, tokens, 'd2');
  assert.equal(ut, `data ${b64('til: [E-POST_1]')} og 0123456789abcdef0123`);
  const hex = 'a1b2c3d4e5f60718a1b2c3d4e5f60718';
  assert.equal(byttUtMedBase64(hex, liste, tokens, 'd2'), hex);
});

test('byttUt takes spans in any order', () => {
  assert.equal(byttUt('abcdef', [{ start: 4, end: 6, token: 'Y' }, { start: 0, end: 2, token: 'X' }]), 'XcdY');
});

test('context tests', () => {
  const alene: Array<[string, string, boolean]> = [
    ['a;Ola;b', 'Ola', true],
    ['hei 1. Ola', 'Ola', false],
    ['x\n1. Ola\n', 'Ola', true],
    ['hei Ola', 'Ola', false],
    ['{"lastName": "Ola"}', 'Ola', true],
    ['{"a": "x", "b": "Ola", "c": 1}', 'Ola', true],
    ['sa: "Ola kom"', 'Ola', false],
  ];
  for (const [t, v, svar] of alene) {
    const i = t.indexOf(v);
    assert.equal(stårAlene(t, i, i + v.length), svar, t);
  }
  const beløp: Array<[string, boolean]> = [['4711 kr', true], ['4711,50 NOK', true], ['kr. 4711', true], ['4711 kroner', true], ['4711 Kroner', true], ['4711 kRoner', false], ['4711 krukker', false]];
  for (const [t, svar] of beløp) {
    const i = t.indexOf('4711');
    assert.equal(erBeløp(t, i, i + 4), svar, t);
  }
  assert.equal(tallmønster('2024 – 118/ab'), '|-|/|');
});

test('a case number that is the tail of a full date stays', () => {
  const l = lagErstatningsliste([funn('saksnr', '03/2024', 'saksnr:03/2024')]);
  const k: Tokenkart = new Map([['saksnr:03/2024', '[SAKSNR_1]']]);
  assert.equal(rens('Sak 03/2024 ble åpnet 12.03/2024.', l, k), 'Sak [SAKSNR_1] ble åpnet 12.03/2024.');
  const datoer: Array<[string, string, boolean]> = [
    ['12.03/2024', '03/2024', true],
    ['12-03-2024', '03-2024', true],
    ['12032024', '032024', true],
    ['sak 03/2024', '03/2024', false],
    ['a/12/03/2024', '03/2024', false],
  ];
  for (const [t, v, svar] of datoer) {
    const i = t.lastIndexOf(v);
    assert.equal(erMånedOgÅrIDato(t, i, i + v.length), svar, t);
  }
});

test('paths and web addresses', () => {
  const steder: Array<[string, string, boolean]> = [
    ['se https://x.no/sak/2024-118', '2024-118', true],
    ['fil C:\\Saker\\2024-118.pdf', '2024-118', true],
    ['mappe%2F2024-118', '2024-118', true],
    ['sak 2024-118 i dag', '2024-118', false],
  ];
  for (const [t, v, svar] of steder) {
    const i = t.indexOf(v);
    assert.equal(iStiEllerNettadresse(t, i, i + v.length), svar, t);
  }
});

test('the candidate index and the trigram table give the same spans as a plain search', () => {
  const fornavn = ['Ola', 'Kari', 'Per', 'Åse', 'Nils', 'Ingrid', 'Jon', 'Sigrid', 'Lars', 'Marte'];
  const etternavn = ['Hansen', 'Johansen', 'Olsen', 'Larsen', 'Ødegård', 'Berg', 'Haugen', 'Dahl', 'Lie', 'Bakken'];
  const alle: Listefunn[] = [];
  const k: Tokenkart = new Map();
  for (let i = 0; i < 100; i++) {
    const navn = `${fornavn[i % 10]} ${etternavn[Math.floor(i / 10)]}`;
    alle.push(funn('person', navn, `p${i}`), funn('saksnr', `2024/${100 + i}`, `s${i}`), funn('email', `bruker.${i}@eksempel.no`, `e${i}`));
    k.set(`p${i}`, `[PERSON_${i}]`).set(`s${i}`, `[SAKSNR_${i}]`).set(`e${i}`, `[E-POST_${i}]`);
    // National numbers are found by their digits or in a run with look-alike letters.
    if (i % 10 === 0) {
      alle.push(funn('fnr', String(10101012345 + i * 1000), `f${i}`));
      k.set(`f${i}`, `[FØDSELSNUMMER_${i}]`);
    }
  }
  const l = lagErstatningsliste(alle);
  assert.ok(l.length >= 300);
  let lang = '';
  for (let i = 0; lang.length < 10_000; i++) lang += `Møte ${i}: ${alle[(i * 7) % alle.length].text} skrev til ${alle[(i * 13) % alle.length].text}, sak 2024/${100 + (i % 120)}.\n`;
  const fnr = `Fnr ${String(10101012345 + 20000)}, misforstått: ${String(10101012345 + 30000).replace(/^(\d{5})0/, '$1O')}.\n`;
  // Names written tight ("Ola_Hansen") are found only through the tight form and its table.
  const tett = lang.replace(/([a-zæøå]) ([A-ZÆØÅ])/gu, '$1_$2');
  for (const tekst of [lang, lang.slice(0, 3000), 'Ingen treff her i det hele tatt.', fnr, lang.slice(0, 2000) + fnr, tett]) {
    const medIndeks = finnForekomster(tekst, l, k, 'd1');
    assert.deepEqual(medIndeks, finnForekomster(tekst, l, k, 'd1', { utenIndeks: true }));
    if (tekst === tett) assert.ok(medIndeks.filter((s) => s.token.startsWith('[PERSON')).length > 100, 'the tight names');
    if (tekst.startsWith('Fnr')) assert.equal(medIndeks.filter((s) => s.token.startsWith('[FØDSELSNUMMER')).length, 2, 'both national numbers, the misread one too');
    if (tekst === lang) assert.ok(medIndeks.length > 100);
  }
});

test('the trigram table holds every position of every trigram in order, and knows which trigrams stand', () => {
  let frø = 7;
  const tilfeldig = (n: number): number => ((frø = (Math.imul(frø, 1103515245) + 12345) >>> 0) >>> 8) % n;
  const alfabet = ['a', 'b', 'ø', 'å', ' ', '1', '2', 'é', '😀'];
  let lang = '';
  while (lang.length < 20_000) lang += alfabet[tilfeldig(alfabet.length)];
  // Many distinct trigrams over few groups: groups hold other trigrams' positions too.
  let mange = '';
  for (let i = 0; mange.length < 30_000; i++) mange += String.fromCharCode(0x4e00 + ((i * 7919) % 5000));
  for (const flat of ['', 'ab', 'abc', 'aaaa', lang, mange]) {
    const tabell = new Trigramtabell(flat);
    const ventet = new Map<string, number[]>();
    for (let i = 0; i + 3 <= flat.length; i++) ventet.set(flat.slice(i, i + 3), [...(ventet.get(flat.slice(i, i + 3)) ?? []), i]);
    for (const [k, steder] of ventet) {
      const kandidater = [...tabell.kandidater(k)];
      assert.deepEqual(kandidater, [...kandidater].sort((a, b) => a - b));
      assert.deepEqual(kandidater.filter((p) => flat.startsWith(k, p)), steder, k);
      assert.ok(tabell.has(k));
    }
    for (const k of ['zzz', 'øøz', '\u4e00\u4e00\u4e00', 'ab']) assert.equal(tabell.has(k), ventet.has(k), k);
  }
});

test('values misread by text recognition: national numbers by their digits, names by look-alike letters', () => {
  const tilfeller: Array<[string, boolean, string]> = [
    ['Fnr: 01O180 12345.', false, 'Fnr: [FØDSELSNUMMER_1].'],
    ['Fnr: 0101B0I2345.', false, 'Fnr: [FØDSELSNUMMER_1].'],
    ['Fnr: 0101B0I234S.', false, 'Fnr: 0101B0I234S.'], // three letters is no misreading
    ['Fnr: 01O18012346.', false, 'Fnr: 01O18012346.'], // a digit that disagrees
    ['Fnr: 0|018012345.', true, 'Fnr: [FØDSELSNUMMER_1].'],
    ['Fnr: 0|018012345.', false, 'Fnr: 0|018012345.'],
    // "d" read as "cl": the whole name is found only in recognised text.
    ['Hilsen Kari Berit Luncl', true, 'Hilsen [PERSON_3]'],
    ['Hilsen Kari Berit Luncl', false, 'Hilsen [PERSON_3] [PERSON_3] Luncl'],
  ];
  for (const [inn, ocr, ut] of tilfeller) assert.equal(byttUt(inn, finnForekomster(inn, liste, tokens, 'd2', { ocr })), ut, inn);
});

test('a case number from a labelled table column is replaced in that column only', () => {
  const csv = 'navn;saksnr;beløp\nOla;4711;100\nKari;4711;4711\n';
  const docs = [{ id: 'd1', text: csv }];
  const s = csv.indexOf('4711');
  const l = lagErstatningsliste([funn('saksnr', '4711', 'saksnr:4711', { iRad: true, bakMerkelapp: true, start: s, end: s + 4 })], docs);
  const e = l.find((x) => x.text === '4711')!;
  assert.deepEqual(e.kolonner, { d1: ['csv:saksnr'] });
  assert.deepEqual(e.filer, ['d1']);
  const k: Tokenkart = new Map([['saksnr:4711', '[SAKSNR_1]']]);
  assert.equal(byttUt(csv, finnForekomster(csv, l, k, 'd1')), 'navn;saksnr;beløp\nOla;[SAKSNR_1];100\nKari;[SAKSNR_1];4711\n');
  // In another document the number needs its label.
  const brev = 'Beløp 4711 er betalt. Saksnr: 4711.';
  assert.equal(byttUt(brev, finnForekomster(brev, l, k, 'd2')), 'Beløp 4711 er betalt. Saksnr: [SAKSNR_1].');
});

test('a surname in a street name stays', () => {
  assert.equal(rens('Hansen bor i Hansens gate 4.'), '[PERSON_1] bor i Hansens gate 4.');
});

test('a value that needs a person nearby: the sentence, or the cell it was found in', () => {
  const l = lagErstatningsliste([
    funn('person', 'Ola Hansen', 'person:ola hansen'),
    funn('yrke', 'sykepleier', 'yrke:sykepleier', { medPerson: true, iRad: true, celle: ['stilling:', 'ved avd. 3'] }),
  ]);
  const k: Tokenkart = new Map([['person:ola hansen', '[PERSON_1]'], ['yrke:sykepleier', '[YRKE_1]']]);
  const tilfeller: Array<[string, string]> = [
    ['Ola Hansen er sykepleier.', '[PERSON_1] er [YRKE_1].'],
    ['Hun er sykepleier.', 'Hun er sykepleier.'],
    ['a\tStilling:  sykepleier ved avd. 3\tb', 'a\tStilling:  [YRKE_1] ved avd. 3\tb'],
    ['a\tStilling: sykepleier ved avd. 4\tb', 'a\tStilling: sykepleier ved avd. 4\tb'],
    ['x;sykepleier;y', 'x;[YRKE_1];y'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttUt(inn, finnForekomster(inn, l, k, 'd1')), ut, inn);
});

test('health words: a ship, a union and a heading are not a diagnosis', () => {
  const l = lagErstatningsliste([funn('health', 'MS', 'health:ms'), funn('health', 'diabetes', 'health:diabetes')]);
  const k: Tokenkart = new Map([['health:ms', '[HELSE_1]'], ['health:diabetes', '[HELSE_2]']]);
  const tilfeller: Array<[string, string]> = [
    ['Hun har MS og diabetes.', 'Hun har [HELSE_1] og [HELSE_2].'],
    ['Om bord på MS Trollfjord.', 'Om bord på MS Trollfjord.'],
    ['Hun har ms.', 'Hun har ms.'],
    ['## Diabetes\nHan har diabetes.', '## Diabetes\nHan har [HELSE_2].'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttUt(inn, finnForekomster(inn, l, k, 'd1')), ut, inn);
});

test('a short name that is also a word, before a small number', () => {
  const l = [{ text: 'Mai', entityKey: 'person:mai', type: 'person', stor: true }];
  const k: Tokenkart = new Map([['person:mai', '[PERSON_1]']]);
  const tilfeller: Array<[string, string]> = [
    ['Hun så Mai 12.5 på kaia', 'Hun så [PERSON_1] 12.5 på kaia'],
    ['Frist Mai 12 i år', 'Frist Mai 12 i år'],
    ['Mai 3 år gammel', '[PERSON_1] 3 år gammel'],
    ['Mai-dagene', 'Mai-dagene'],
    ['mai kom', 'mai kom'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttUt(inn, finnForekomster(inn, l, k, 'd1')), ut, inn);
});

test('a long text searched in windows gives the spans of the whole text, places across a cut included', () => {
  let x = 7;
  const tilf = (n: number) => ((x = (x * 1103515245 + 12345) >>> 0) % n);
  const navn = ['Kari Nordmann', 'Ola Hansen', 'Tor Berg', 'Anne-Lise Dahl', 'Bjørn Ødegård', 'Line Olsen'];
  const biter = [
    () => `${navn[tilf(6)]} møtte til samtale om saken i dag.`,
    () => `Fødselsnummer: 150385 23462. Kontonummer 8601 11 17947.`,
    () => `Send svar til ${navn[tilf(6)].split(' ')[0].toLowerCase()}.berg@eksempel.no innen fredag.`,
    () => `Saksnr:\n21/${1000 + tilf(9000)}`,
    () => `Vår ref: 2021/${tilf(9999)}-2, mottatt 12.03.2021.`,
    () => `Bilen med kjennemerke EL ${10000 + tilf(89999)} ble sett ved torget.`,
    () => `Fnr 150385\n23462 står delt over en linje.`,
    () => `Fila ligger i C:\\Saker\\${navn[tilf(6)]}.docx og /home/kari/${navn[tilf(6)].replace(' ', '_')}.pdf`,
    () => `Hei ${navn[tilf(6)].split(' ')[0]}, takk for sist! Tors dag passer.`,
    () => `Med vennlig hilsen\n${navn[tilf(6)]}\nRådgiver`,
    () => `Line manager ${'og mer tekst '.repeat(tilf(4))}uten personer.`,
  ];
  const lag = (lengde: number, skille: () => string): string => {
    let t = '';
    while (t.length < lengde) t += biter[tilf(biter.length)]() + skille();
    return t;
  };
  const tekster = [
    lag(30_000, () => (tilf(3) === 0 ? '\n\n' : tilf(2) ? ' ' : '\n')),
    // No line breaks at all: every window edge falls inside the one line.
    lag(12_000, () => ' '),
    lag(8_000, () => '\n'),
  ];
  const bit = 700;
  for (const tekst of tekster) {
    const funnet = finnFunn(tekst, 'd1').map((f) => ({ ...f, fileId: 'd1' }));
    const l = lagErstatningsliste(funnet);
    const k = tildelPseudonymer(funnet, 'nivra');
    for (const e of l) if (!k.has(e.entityKey)) k.set(e.entityKey, '[PERSON_99]');
    for (const valg of [{}, { ocr: true }, { linjekant: true }]) {
      const hel = finnForekomster(tekst, l, k, undefined, valg);
      const iBiter = finnForekomsterIBiter(tekst, l, k, undefined, valg, bit, 1200);
      assert.deepEqual(iBiter, hel, JSON.stringify(valg));
      assert.ok(hel.length > tekst.length / 200, 'the fixture holds many places');
    }
    const over = finnForekomster(tekst, l, k).filter((s) => Math.floor(s.start / bit) !== Math.floor((s.end - 1) / bit));
    assert.ok(over.length > 0, 'some place lies across a cut');
  }
});

test('a lower-case ordinary word is no spelling of a name, a hex run no number; a "+" belongs to its number', () => {
  const l = lagErstatningsliste([
    funn('person', 'Jonas Gahr Støre', 'person:jonas gahr støre'),
    funn('person', 'Anna', 'person:anna'),
    funn('person', 'Odd Nilsen', 'person:odd nilsen'),
    funn('person', 'Footer', 'person:footer'),
    funn('phone', '+47 412 34 567', 'phone:41234567'),
  ]);
  const k: Tokenkart = new Map([
    ['person:jonas gahr støre', '[P1]'], ['person:anna', '[P2]'], ['person:odd nilsen', '[P3]'], ['person:footer', '[P4]'], ['phone:41234567', '[T1]'],
  ]);
  const tilfeller: Array<[string, string]> = [
    ['ei store sak om Støre', 'ei store sak om [P1]'],
    ['og anna folk, sa Anna', 'og anna folk, sa [P2]'],
    ['an odd number; Odd kom', 'an odd number; [P3] kom'],
    ['word/footer1.xml', 'word/footer1.xml'],
    ['jonas gahr støre.pdf', '[P1].pdf'],
    ['cv_nilsen.docx', 'cv_[P3].docx'],
    ['41234567-9abc-4ef0-8234-56789abcdef0 og 41234567abcdef0123', '41234567-9abc-4ef0-8234-56789abcdef0 og 41234567abcdef0123'],
    ['Ring +47 412 34 567 eller 41234567.', 'Ring [T1] eller [T1].'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(rens(inn, l, k), ut, inn);
});
