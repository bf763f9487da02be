import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kopinavn, lærteNavnLager, nummerert, omdøpte, utdatanavn, LÆRTE_NAVN_NØKKEL } from './navneplan';

test('output names by source type', () => {
  const tilfeller: Array<[string, string, ReturnType<typeof utdatanavn>]> = [
    ['a/Regnskap.XLS', 'xls', { hoved: 'a/Regnskap.xlsx' }],
    ['brev.rtf', 'rtf', { hoved: 'brev.txt' }],
    ['post.msg', 'msg', { hoved: 'post.eml' }],
    ['post.emlx', 'emlx', { hoved: 'post.eml' }],
    ['skann.tiff', 'tiff', { hoved: 'skann.png' }],
    ['vedtak.PDF', 'pdf', { hoved: 'vedtak.PDF', side: 'vedtak-renset.txt' }],
    ['notat.md', 'md', { hoved: 'notat.md' }],
  ];
  for (const [sti, ext, venter] of tilfeller) assert.deepEqual(utdatanavn(sti, ext), venter, sti);
});

test('numbering goes before the extension of the last component only', () => {
  assert.equal(nummerert('a.b/fil', 2), 'a.b/fil (2)');
  assert.equal(nummerert('a/fil.txt', 3), 'a/fil (3).txt');
  assert.equal(nummerert('a/fil.txt', 1), 'a/fil.txt');
});

test('a converted xls gives way to the xlsx of the same stem, and says so', () => {
  const plan = kopinavn([
    { id: 'a', relRen: 'Budsjett.xls', ext: 'xls' },
    { id: 'b', relRen: 'Budsjett.xlsx', ext: 'xlsx' },
  ]);
  assert.equal(plan.navn.get('b')!.hoved, 'Budsjett.xlsx');
  assert.equal(plan.navn.get('a')!.hoved, 'Budsjett (2).xlsx');
  assert.deepEqual(plan.omdøpt, ['Budsjett.xls — skrevet som Budsjett (2).xlsx: en annen kopi hadde alt navnet Budsjett.xlsx']);
  // Had the xlsx not been written, the line says the name was set aside instead.
  assert.deepEqual(omdøpte(plan, new Set(['a'])), [
    'Budsjett.xls — skrevet som Budsjett (2).xlsx: navnet Budsjett.xlsx er satt av til kopien av en annen fil i mappen',
  ]);
  assert.deepEqual(omdøpte(plan, new Set(['b'])), []);
});

test('names differing only in case or Unicode form collide', () => {
  const plan = kopinavn([
    { id: 'a', relRen: '[PERSON_1].docx', ext: 'docx' },
    { id: 'b', relRen: '[person_1].DOCX', ext: 'docx' },
    { id: 'c', relRen: 'Sk\u00e5l.txt', ext: 'txt' },
    { id: 'd', relRen: 'Ska\u030al.txt', ext: 'txt' },
  ]);
  assert.equal(plan.navn.get('a')!.hoved, '[PERSON_1].docx');
  assert.equal(plan.navn.get('b')!.hoved, '[person_1] (2).DOCX');
  assert.equal(plan.navn.get('d')!.hoved, 'Ska\u030al (2).txt');
});

test('the comparison path reserves its name too', () => {
  const plan = kopinavn([
    { id: 'a', relRen: '[PERSON_1].txt', lik: '[PERSON].txt', ext: 'txt' },
    { id: 'b', relRen: '[PERSON_2].txt', lik: '[PERSON].txt', ext: 'txt' },
  ]);
  assert.equal(plan.navn.get('b')!.hoved, '[PERSON_2] (2).txt');
});

test('pages of a multi-page picture and the text beside a PDF', () => {
  const plan = kopinavn([
    { id: 't', relRen: 'skann.tif', ext: 'tif', sider: 4 },
    { id: 'p', relRen: 'vedtak.pdf', ext: 'pdf' },
    { id: 'x', relRen: 'vedtak-renset.txt', ext: 'txt' },
  ]);
  assert.deepEqual(plan.navn.get('t'), { hoved: 'skann.png', flereSider: ['skann side 2.png', 'skann side 3.png', 'skann side 4.png'] });
  assert.deepEqual(plan.navn.get('p'), { hoved: 'vedtak.pdf', side: 'vedtak-renset (2).txt' });
});

test('a folder with its own rapport.txt gets the report under the spare name', () => {
  const plan = kopinavn([{ id: 'r', relRen: 'Rapport.txt', ext: 'txt' }]);
  assert.equal(plan.rapport, 'rapport fra Nivra.txt');
  assert.deepEqual(plan.omdøpt, ['Rapporten er skrevet som rapport fra Nivra.txt, siden mappen har en egen rapport.txt']);
  assert.deepEqual(omdøpte(plan, new Set()), plan.omdøpt);
  assert.equal(kopinavn([{ id: 'a', relRen: 'a.txt', ext: 'txt' }]).rapport, 'rapport.txt');
});

test('the learned-names store reads only text entries and clears an empty list', () => {
  const data = new Map<string, string>();
  const lager = {
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, v),
    removeItem: (k: string) => void data.delete(k),
  };
  const s = lærteNavnLager(lager);
  assert.equal(s.les(), undefined);
  data.set(LÆRTE_NAVN_NØKKEL, '{ikke json');
  assert.equal(s.les(), undefined);
  data.set(LÆRTE_NAVN_NØKKEL, JSON.stringify({ fornavn: ['Åse', 3, null], etternavn: 'x' }));
  assert.deepEqual(s.les(), { fornavn: ['Åse'], etternavn: [] });
  s.skriv!({ fornavn: ['Ola'], etternavn: [] });
  assert.equal(data.get(LÆRTE_NAVN_NØKKEL), '{"fornavn":["Ola"],"etternavn":[]}');
  s.skriv!({ fornavn: [], etternavn: [] });
  assert.equal(data.has(LÆRTE_NAVN_NØKKEL), false);
});
