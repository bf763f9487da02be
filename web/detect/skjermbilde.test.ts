import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const funn = (tekst: string, valg: { maskinlest?: boolean; foto?: boolean }): string[] =>
  finnFunn(tekst, 't', undefined, undefined, valg)
    .filter((f) => f.type === 'person' || f.type === 'saksnr')
    .map((f) => `${f.type}:${f.text}`);

test('recognised text of a phone screenshot gives the chat partner and a short name after a greeting', () => {
  const skjerm = ['09:41', '87 %', 'Tuva Kjelsrud', 'tor. 12. mai', 'hei, det er Tuva', '09:12', 'snakkes. Mvh Ask', '09:15'].join('\n');
  const p = funn(skjerm, { maskinlest: true });
  for (const n of ['person:Tuva Kjelsrud', 'person:Ask']) assert.ok(p.includes(n), `${n}: ${p.join(', ')}`);
  // The weekday written out is a date line as well.
  assert.ok(funn(skjerm.replace('tor. 12. mai', 'torsdag 12. mai'), { maskinlest: true }).includes('person:Tuva Kjelsrud'));
  // The same text typed is no screenshot.
  assert.ok(!funn(skjerm, {}).includes('person:Ask'));
});

test('a photographed list of names with arrows, and a case number ending a recognised line', () => {
  const liste = ['Liste', 'Vetle -> kjøkken', 'Tuva Ask -> vask', 'Ida -> Lager', 'Brage -> bord', 'Bord -> lager', 'Oppvask -> Sigrid'].join('\n');
  const p = funn(liste, { maskinlest: true, foto: true });
  for (const n of ['person:Vetle', 'person:Tuva Ask', 'person:Ida', 'person:Brage', 'person:Sigrid']) assert.ok(p.includes(n), `${n}: ${p.join(', ')}`);
  // What a name is given stays: an ordinary word, capitalised or not.
  for (const n of ['person:Bord', 'person:Lager', 'person:Oppvask']) assert.ok(!p.includes(n), `${n}: ${p.join(', ')}`);
  assert.ok(!funn(liste, { maskinlest: true }).includes('person:Ida'), 'only a photograph');
  assert.deepEqual(funn('Gjelder saken: K-2023-9\n', { maskinlest: true }), ['saksnr:K-2023-9']);
});
