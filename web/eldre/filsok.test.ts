import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normaliser, søkFiler } from './filsok';

const STIER = ['saker/Søknad Kari Nordmann.docx', 'Referat fra møtet.txt', 'vedlegg/Arbeidskontrakt.pdf', 'notat.md'];

test('the file search matches word starts, inner parts and small misspellings', () => {
  assert.equal(normaliser('Søknad – Ærlig Straße.docx'), 'soknad arlig strase docx');
  const tilfeller: Array<[string, number[]]> = [
    ['', [0, 1, 2, 3]],
    ['søk', [0]],
    ['kari nordmann', [0]],
    ['kontrakt', [2]],
    ['mote', [1]],
    // One edit in a short word, two in a word of eight characters or more.
    ['notta', [3]],
    ['Arbeidskontrakt'.replace('ei', 'ie').replace('kt', 'tk'), [2]],
    ['referat kari', []],
  ];
  for (const [q, ventet] of tilfeller) assert.deepEqual(søkFiler(q, STIER), ventet, q);
});

test('a word the path lacks is looked for in the text, with a snippet cut at words', async () => {
  const { lagInnhold, søkTreff } = await import('./filsok');
  const lang = `${'innledning '.repeat(6)}Saken gjelder Kari Nordmann på Tøyen, som ba om innsyn i journalen sin fra legevakten i fjor høst${' og mer'.repeat(20)}`;
  const innhold = [lagInnhold(lang), undefined, lagInnhold('Ingen navn her.'), lagInnhold('Kort om Nordmann.')];
  const t = søkTreff('kari nordmann', STIER, innhold);
  // The path that holds both words ranks above the text that holds them.
  assert.deepEqual(
    t.map((x) => x.i),
    [0],
  );
  const i = søkTreff('toyen', STIER, innhold);
  assert.deepEqual(
    i.map((x) => x.i),
    [0],
  );
  assert.equal(
    i[0].utdrag,
    '…Saken gjelder Kari Nordmann på Tøyen, som ba om innsyn i journalen sin fra legevakten i fjor…',
  );
  // A misspelt word is found in the text too; a word in neither drops the file.
  assert.deepEqual(
    søkTreff('nordman', STIER, innhold).map((x) => [x.i, x.utdrag ?? null]),
    [
      [0, null],
      [3, 'Kort om Nordmann.'],
    ],
  );
  assert.deepEqual(søkTreff('referat innsyn', STIER, innhold), []);
  assert.equal(lagInnhold('x'.repeat(500_000)).tekst.length, 400_000);
});
