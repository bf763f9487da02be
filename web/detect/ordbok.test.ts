import { test } from 'node:test';
import assert from 'node:assert/strict';
import { brukOrdbokdata, dekodGrunnformer, iOrdbok, ordliste2048 } from './ordbok';
import { GRUNNFORMER, KLASSER, REGLER } from './data/ordbok.generert';

const levert = { regler: REGLER, klasser: KLASSER, grunnformer: GRUNNFORMER };

test('the packed format: front coding, classes and two-character class codes', () => {
  const m = dekodGrunnformer('0abandonereA\n3ndreB0bilC0hus~AB');
  assert.deepEqual([...m], [['abandonere', 0], ['abandre', 1], ['bil', 2], ['hus', 54 + 1]]);
});

test('a class allows exactly its endings, and a short word matches through the empty ending', () => {
  brukOrdbokdata({ regler: '> >ene >en >er >a >r >ne >et >e >n e>a >t', klasser: '0.1.2.3,0.a', grunnformer: '0bilA0jenteB0oC' });
  try {
    const tilfeller: Array<[string, boolean]> = [
      ['bil', true], ['bilene', true], ['bilen', true], ['biler', true], ['bilet', false], ['bila', false],
      ['jente', true], ['jenta', true], ['jenten', false], ['o', false],
    ];
    for (const [ord, svar] of tilfeller) assert.equal(iOrdbok(ord), svar, ord);
  } finally {
    brukOrdbokdata(levert);
  }
});

test('the shipped lexicon knows everyday forms and not names', () => {
  brukOrdbokdata(levert);
  for (const ord of ['torget', 'bakken', 'huset', 'husene', 'jenta', 'gutten', 'skrev', 'fine', 'kommunen', 'avdelingen']) {
    assert.ok(iOrdbok(ord), ord);
  }
  for (const ord of ['hansen', 'ingrid', 'xqzv']) assert.ok(!iOrdbok(ord), ord);
});

test('the 2048-word list keeps every invariant of the key-phrase alphabet', () => {
  const l = ordliste2048;
  assert.equal(l.length, 2048);
  assert.equal(l[0], 'abbor');
  assert.equal(l[2047], 'ytring');
  assert.equal(new Set(l).size, 2048);
  assert.equal(new Set(l.map((o) => o.slice(0, 4))).size, 2048, 'first four letters unique');
  for (let i = 0; i < l.length; i++) {
    assert.match(l[i], /^[a-pr-wyz]{4,8}$/, l[i]);
    if (i > 0) assert.ok(l[i - 1] < l[i], `${l[i - 1]} < ${l[i]}`);
  }
});
