import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kall, settBro } from '../boot/bro';
import { fastNummer, lagNummerbok, lagreNummerbok, nummererMedBok, representant, åpneNummerbok } from './nummerbok';
import { tilBase64 } from './nokkelobjekt';
import { nummerbokNøkkel } from '../projects/nokkelbro';

// A code function that shows what it was given.
const kode = (type: string, tekst: string) => `${type}|${tekst}`;
const port = {
  nøkkel: nummerbokNøkkel,
  les: () => kall('nummerbok_les'),
  skriv: (json: string) => kall('nummerbok_skriv', { json }),
  lås: () => kall('nummerbok_laas', {}),
  slipp: (laas: number) => kall('nummerbok_slipp', { laas }),
};

test('two spellings get one number and both are remembered; new entities take the next number', () => {
  const bok = lagNummerbok(null, kode);
  assert.equal(bok.finnes('person', 'person', ['Ola']), undefined);
  assert.equal(bok.nummer('person', 'person', ['Ola Nordmann', 'O. Nordmann']), 1);
  assert.equal(bok.endret(), true);
  const lagret = bok.data();
  assert.equal(bok.endret(), false);
  assert.deepEqual(lagret, { versjon: 1, typer: { person: { 'person|Ola Nordmann': 1, 'person|O. Nordmann': 1 } } });
  const igjen = lagNummerbok(lagret, kode);
  assert.equal(igjen.nummer('person', 'person', ['O. Nordmann']), 1);
  assert.equal(igjen.endret(), false);
  const hull = lagNummerbok({ versjon: 1, typer: { person: { a: 7, b: 2 } } }, kode);
  assert.equal(hull.nummer('person', 'person', ['Kari']), 8);
});

test('entries that are not positive integers are dropped on loading', () => {
  const bok = lagNummerbok({ versjon: 1, typer: { t: { a: 0, b: -3, c: 2.5, d: '4', e: 3 } } }, (_t, s) => s);
  assert.deepEqual(bok.data().typer, { t: { e: 3 } });
});

test('the fixed number is seven digits, independent of order, and a retry gives another', () => {
  const a = fastNummer(kode, 'person', ['Ola', 'Ola Nordmann', 'Kari Nordmann']);
  assert.equal(a, fastNummer(kode, 'person', ['Kari Nordmann', 'Ola Nordmann', 'Ola']));
  assert.equal(representant(['Ola Nordmann', 'Kari Nordmann', 'Ola']), 'Kari Nordmann');
  assert.equal(representant([]), '');
  assert.ok(a >= 1_000_000 && a <= 9_999_999);
  assert.notEqual(fastNummer(kode, 'person', ['Ola'], 1), fastNummer(kode, 'person', ['Ola']));
  let n = 0;
  for (const c of 'person|Ola') n = (n * 37 + c.charCodeAt(0)) % 9_000_000;
  assert.equal(fastNummer(kode, 'person', ['Ola']), 1_000_000 + n);
  assert.equal(lagNummerbok(null, kode).fast('person', ['Ola']), fastNummer(kode, 'person', ['Ola']));
});

test('a run keeps books written meanwhile by another window', async () => {
  const skrevet: string[] = [];
  let fil = JSON.stringify({ versjon: 1, bøker: { 'ANNEN-ID1:nummerbok': { versjon: 1, typer: {} } } });
  settBro(async (navn, args) => {
    if (navn === 'kodenokkel_nummerbok') return { id: 'K7Q2-AB3C', nokkel: tilBase64(new Uint8Array(64)) };
    if (navn === 'nummerbok_les') return fil;
    if (navn === 'nummerbok_skriv') return void skrevet.push((args as { json: string }).json);
    if (navn === 'nummerbok_laas') return 1;
    if (navn === 'nummerbok_slipp') return null;
    throw new Error(navn);
  });
  const åpen = await åpneNummerbok(port);
  assert.equal(åpen.bok.nummer('person', 'person', ['Ola']), 1);
  fil = JSON.stringify({ versjon: 1, bøker: { 'TREDJE-1:nummerbok': {} } });
  assert.equal(await lagreNummerbok(port, åpen), true);
  const ut = JSON.parse(skrevet[0]);
  assert.deepEqual(Object.keys(ut.bøker).sort(), ['K7Q2-AB3C:nummerbok', 'TREDJE-1:nummerbok']);
  assert.equal(Object.values(ut.bøker['K7Q2-AB3C:nummerbok'].typer.person)[0], 1);
  settBro(null);
});

test('an entity keeps the number the book holds; a new one takes a fixed number no other entity holds', () => {
  const bok = lagNummerbok(null, kode);
  const ola = bok.tildel('person', ['person:ola', 'person:ola nordmann']);
  assert.equal(ola, fastNummer(kode, 'person', ['person:ola nordmann']));
  assert.equal(bok.endret(), true);
  const lagret = bok.data();
  assert.deepEqual(Object.keys(lagret.typer.person), ['person|person:ola nordmann']);
  // The number stays the book's, also when the fixed number would now give another.
  const fast = { versjon: 1, typer: { person: { 'person|person:kari': 4_242_424 } } };
  const igjen = lagNummerbok(fast, kode);
  assert.equal(igjen.tildel('person', ['person:kari']), 4_242_424);
  assert.equal(igjen.endret(), false);
  // A number held by another entity is skipped, and so is one the caller refuses.
  const opptatt = lagNummerbok(
    { versjon: 1, typer: { person: { annen: fastNummer(kode, 'person', ['person:per']) } } },
    kode,
  );
  const per = opptatt.tildel('person', ['person:per']);
  assert.equal(per, fastNummer(kode, 'person', ['person:per'], 1));
  const nekt = lagNummerbok(null, kode).tildel(
    'person',
    ['person:per'],
    0,
    (n) => n !== fastNummer(kode, 'person', ['person:per']),
  );
  assert.equal(nekt, per);
});

test('a save merges into the file read again, and numbers again when the file gave a number to someone else', () => {
  const a = lagNummerbok(null, kode);
  const n = a.tildel('person', ['person:ola']);
  // Another run meanwhile gave Kari a number: both stand after the merge.
  assert.equal(a.flett({ versjon: 1, typer: { person: { 'person|person:kari': 5 } } }), true);
  assert.deepEqual(a.data().typer, { person: { 'person|person:kari': 5, 'person|person:ola': n } });
  // Another run gave Ola's number to someone else: nothing is merged.
  const b = lagNummerbok(null, kode);
  const m = b.tildel('person', ['person:ola']);
  assert.equal(b.flett({ versjon: 1, typer: { person: { 'person|person:per': m } } }), false);
  assert.equal(b.endret(), true);
});

test('numbering with the book saves under the lock and numbers again after a clash', async () => {
  const hendelser: string[] = [];
  const nøkkel = { id: 'K7Q2-AB3C', kode };
  const ola = fastNummer(kode, 'person', ['person:ola']);
  let fil = '{}';
  let lest = 0;
  const p = {
    nøkkel: async () => nøkkel,
    les: async () => {
      // The second read (under the lock) finds Ola's number given to Per by another run.
      if (++lest === 2)
        fil = JSON.stringify({
          versjon: 1,
          bøker: { 'K7Q2-AB3C:nummerbok': { versjon: 1, typer: { person: { 'person|person:per': ola } } } },
        });
      hendelser.push('les');
      return fil;
    },
    skriv: async (json: string) => {
      hendelser.push('skriv');
      fil = json;
      return null;
    },
    lås: async () => (hendelser.push('lås'), 7),
    slipp: async (l: number) => hendelser.push(`slipp ${l}`),
  };
  const numre: number[] = [];
  const svar = await nummererMedBok(p, (bok) => {
    const nr = bok!.tildel('person', ['person:ola']);
    numre.push(nr);
    return nr;
  });
  assert.deepEqual(numre, [ola, fastNummer(kode, 'person', ['person:ola'], 1)]);
  assert.equal(svar, numre[1]);
  assert.deepEqual(hendelser, ['les', 'lås', 'les', 'slipp 7', 'lås', 'les', 'skriv', 'slipp 7']);
  const bok = JSON.parse(fil).bøker['K7Q2-AB3C:nummerbok'].typer.person;
  assert.deepEqual(bok, { 'person|person:per': ola, 'person|person:ola': numre[1] });
  // Without a key the numbering goes on without a book and says so.
  const logg: unknown[] = [];
  assert.equal(
    await nummererMedBok(
      { ...p, nøkkel: async () => Promise.reject(new Error('ingen nøkkel')) },
      (b) => b,
      (...x) => logg.push(x[0]),
    ),
    null,
  );
  assert.deepEqual(logg, ['nummerbok:']);
});
