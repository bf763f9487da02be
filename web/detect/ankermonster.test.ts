import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Ankermønster, ankret, kjenteAnkermønstre } from './ankermonster';
import { finnFunn } from './pipeline';
import { alleTreff as alle, steg } from './testtreff';

// Matches of the anchored patterns, near misses, and what stands around them.
const biter = [
  '34 år gammel',
  'tjueåtte år gamle',
  'seksti\u00a0år\u00a0gammalt',
  '7-åring',
  'sekstenåringen',
  '12 åringer',
  'er 42 år',
  'pasienten på sekstiåtte år',
  'kvinnen på 9 år siden',
  'ble 40 år',
  '50 års alder',
  'hundre års alder',
  'fylte 50 i fjor',
  'fyller førti neste år',
  'fyl 3 på mandag',
  'alder: 7',
  'alderen 88',
  'Alder=120',
  'født i år 1950',
  'født 1987',
  'tirsdag., den trettiførste desember 2021',
  'lørdag 3. mars',
  '1. sept',
  'tjueførste mai i fjor',
  'the 1st of May, 2020',
  '22nd of oct',
  'March 3rd, 2021',
  'dec 24, 1999',
  'januar 2020',
  'mai i fjor',
  'JUNI i år',
  'den første i tredje',
  'den 3. i 5.',
  'første påskedag 2019',
  'st. hansaften i år',
  'julaften i fjor',
  'Andre juledag 2020',
  'morsdag 2024',
  'valentinsdagen i forfjor',
  '12.03.2021',
  '1. 2. 21',
  '3/4-2020',
  '2021-03-04',
  '31-12-99',
  '4.5.6',
  '1.2.3.4',
  'født 17.05',
  'fødselsdag  3/4',
  'd. 12.12',
  'bursdag 31.4',
  'den 1/1',
  'jobber som lærer',
  'Jobbet\u00a0 som  daglig leder',
  'begynner som sykepleier',
  'vikarierer som rektor',
  'moren til Kari',
  'Faren hans Per',
  'søster  til  Ola',
  'mor \u00a0til Kari',
  'broren min  Ola',
  'kusine til hans Per',
  'gift med',
  'Skilt fra',
  'hennes mor',
  'min kjæreste',
  'ektefellen',
  'nærmeste pårørende',
  'NAV Lillehammer',
  'Nav Oslo og Viken',
  'Statsforvalteren i Vestland',
  'Legekontoret Sentrum',
  'Politiet i Agder',
  'Barneverntjenesten Nord',
  'hjemmetjenesten Nord',
  'Sykehjemmet på Berg',
  'Hjemmesykepleien i Bø Vest',
  'Nordre sykehjem',
  'Lunde-Vik\u00a0helsestasjon',
  'Nordsykehjem helsestasjon',
  'Storsykehjemmet Sykehjem',
  'omsorgssenter',
  'Nordmann, Ola',
  'Berg-Hansen, Kari Anne',
  'Øvrebø, Åse',
  'Kari\nNordmann',
  'Aksel \t\r\nLund Svindal',
  'Per  \nHansen-Berg',
  ', Ola',
  '\nKari',
  'Kari Nordmann',
  'Oslo',
  'år',
  'ÅR',
  'når',
  'året',
  'gamle',
  'den',
  'of',
  'fylke',
  'alderdom',
  'mars',
];
const lim = '| |, |. |\n|-|/|.||x|7|é|\u00a0|\u212a|\u212b|😀|\ud835'.split('|');
let frø = 7;
const tilf = (n: number): number => (frø = (frø * 1103515245 + 12345) % 2147483648) % n;
const tekster = [
  ...biter.flatMap((b) => [b, ` ${b} `, `${b}.${b}`, `x${b}`]),
  ...Array.from({ length: 300 }, () => {
    let s = '';
    for (let i = 0, k = 2 + tilf(10); i < k; i++) s += biter[tilf(biter.length)] + lim[tilf(lim.length)];
    return s;
  }),
];

test('every anchored pattern of the engine finds what its whole source finds, from every place', () => {
  finnFunn('Hun er 34 år gammel og fylte 50 i fjor, 3. mars 2021.', 'oppvarming');
  const mønstre = kjenteAnkermønstre();
  assert.ok(mønstre.length >= 15, `${mønstre.length} patterns`);
  let treff = 0;
  for (const a of mønstre) {
    assert.ok(a.global);
    const o = new RegExp(a.source, a.flags);
    let egne = 0;
    for (const t of tekster) {
      const m = alle(a, t);
      assert.deepEqual(m, alle(o, t), `/${a.source}/ i ${JSON.stringify(t)}`);
      treff += m.length - 1;
      egne += m.length - 1;
      for (let fra = 0; fra <= t.length + 1; fra += 1 + tilf(3))
        assert.deepEqual(steg(a, t, fra), steg(o, t, fra), `${JSON.stringify(t)} fra ${fra}`);
    }
    // Each pattern meets texts that hold its matches, not only misses.
    assert.ok(egne > 0, `/${a.source}/ fant ingenting`);
  }
  // The pieces hold matches of the patterns, not only misses.
  assert.ok(treff > 500, `${treff} matches`);
});

test('an anchored pattern behaves as its plain pattern in the string methods, with every flag', () => {
  const kilde = '(?<![\\p{L}\\p{N}])(\\d{1,2})[ ]?år(?![\\p{L}])';
  const t = '3 år, 12år og 7 år. Når 40 år? 100 år';
  for (const flagg of ['giu', 'iu', 'iuy', 'giuy']) {
    const a = ankret(new RegExp(kilde, flagg), /år/iu, 3);
    const o = new RegExp(kilde, flagg);
    assert.equal(a.source, o.source);
    assert.equal(a.flags, o.flags);
    for (let fra = 0; fra <= t.length + 1; fra++)
      assert.deepEqual(steg(a, t, fra), steg(o, t, fra), `${flagg} fra ${fra}`);
    assert.equal(t.replace(a, '<$1>'), t.replace(o, '<$1>'));
    assert.equal(a.test(t), o.test(t));
    assert.equal(t.search(a), t.search(o));
    assert.deepEqual(t.split(a), t.split(o));
    if (flagg.includes('g'))
      assert.deepEqual(
        [...t.matchAll(a)].map((m) => [m.index, ...m]),
        [...t.matchAll(o)].map((m) => [m.index, ...m]),
      );
    assert.ok(a.medFlagg('iu') instanceof Ankermønster);
  }
  // The anchor must read letters as the pattern does.
  assert.throws(() => ankret(/år/giu, /år/u, 0));
  assert.throws(() => ankret(/år/giu, /år/giu, 0));
});
