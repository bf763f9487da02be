import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kall, settBro } from '../boot/bro';
import { fastNummer, lagNummerbok, lagreNummerbokPåNytt, representant, åpneNummerbok } from './nummerbok';
import { tilBase64 } from './nokkelobjekt';
import { nummerbokNøkkel } from '../projects/nokkelbro';

// A code function that shows what it was given.
const kode = (type: string, tekst: string) => `${type}|${tekst}`;
const port = {
  nøkkel: nummerbokNøkkel,
  les: () => kall('nummerbok_les'),
  skriv: (json: string) => kall('nummerbok_skriv', { json }),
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
    throw new Error(navn);
  });
  const åpen = await åpneNummerbok(port);
  assert.equal(åpen.bok.nummer('person', 'person', ['Ola']), 1);
  fil = JSON.stringify({ versjon: 1, bøker: { 'TREDJE-1:nummerbok': {} } });
  await lagreNummerbokPåNytt(port, åpen);
  const ut = JSON.parse(skrevet[0]);
  assert.deepEqual(Object.keys(ut.bøker).sort(), ['K7Q2-AB3C:nummerbok', 'TREDJE-1:nummerbok']);
  assert.equal(Object.values(ut.bøker['K7Q2-AB3C:nummerbok'].typer.person)[0], 1);
  settBro(null);
});
