import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const vis = (t: string): string[] =>
  finnFunn(t, 'f')
    .filter((f) => f.type === 'person' || f.type === 'date' || f.type === 'idnr')
    .map((f) => `${f.type}:${f.text}${f.fødselsdato ? '*' : ''}${f.type === 'person' ? ` ${f.entityKey}${f.alene ? ' alene' : ''}` : ''}`);

test('the numbered fields of a driving licence give the person with one whole name, the birth date and the licence number', () => {
  const kort = 'NORGE\nFØRERKORT\n1. HANSEN\n2. KARI MARIE\n3. 15.03.1985 Oslo\n4a. 01.02.2015\n4b. 01.02.2030\n4c. Statens vegvesen\n5. 12345678 90\n9. B\n';
  assert.deepEqual(vis(kort), [
    'person:HANSEN person:kari marie hansen', 'person:KARI MARIE person:kari marie hansen', 'date:15.03.1985*',
    'date:01.02.2015', 'date:01.02.2030', 'idnr:12345678 90',
  ]);
  // The number alone on its line takes the next line as its value.
  const løs = '1.\nJohansen\n2.\nOla\n3.\n02.04.1990\n4a.\n2018\n';
  assert.ok(vis(løs).includes('person:Johansen person:ola johansen') && vis(løs).includes('person:Ola person:ola johansen'), vis(løs).join(' | '));
});

test('numbered lines that are no licence give no names joined across the fields', () => {
  for (const [t, nøkkel] of [
    ['1. Innledning\n2. Bakgrunn\n3. Drøfting\n', 'person:bakgrunn innledning'],
    ['1. Kari Hansen\n2. Ola Nordmann\n3. Per Olsen\n', 'person:ola nordmann kari hansen'],
    ['1. Møte med Hansen\n2. Kari\n3. 01.02.2020\n', 'person:kari møte med hansen'],
    // One known name and nothing else of a licence around it.
    ['1. HANSEN\n2. ANDVORD\n', 'person:andvord hansen'],
  ]) assert.ok(!vis(t).some((x) => x.endsWith(` ${nøkkel}`) || x.endsWith(' alene')), `${t}: ${vis(t).join(' | ')}`);
});
