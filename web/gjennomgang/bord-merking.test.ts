import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fulltNavn, ordGrenser, vokseMerking } from './bord-merking';
import type { Opplysning } from './register';

/** The span of the n-th occurrence of a part of a text. */
function ved(tekst: string, del: string, n = 0): [number, number] {
  let i = -1;
  for (let k = 0; k <= n; k++) i = tekst.indexOf(del, i + 1);
  return [i, i + del.length];
}

test('word bounds take joiners only between word characters', () => {
  const t = 'Skriv til kari.nordmann@x.no. Eller -ring.';
  assert.deepEqual(ordGrenser(t, t.indexOf('nordmann')), ved(t, 'kari.nordmann@x.no'));
  assert.deepEqual(ordGrenser(t, t.indexOf('ring')), ved(t, 'ring'));
  assert.equal(ordGrenser(t, t.indexOf(' ')), null);
  assert.deepEqual(ordGrenser("O'Brien", 3), [0, 7]);
});

test('a selection grows over digit groups and one neighbouring capitalised name', () => {
  const tilfeller: [string, string, string, number?][] = [
    ['Ring 912 34 567 nå', '34', '912 34 567'],
    ['Nr. 12345.678 her', '12345.678', '12345.678'],
    ['Tlf 912\u00a034\u00a0567.', '912', '912\u00a034\u00a0567'],
    ['Møte med Kari Nordmann i dag', 'Kari', 'Kari Nordmann'],
    ['Møte med Kari Nordmann i dag', 'Nordmann', 'Kari Nordmann'],
    ['Det gikk fint. Hansen kom også', 'Hansen', 'Hansen'],
    ['Møte med kari nordmann', 'kari', 'kari'],
    // The following word takes precedence over the preceding one.
    ['Fra Ola Per Hansen', 'Per', 'Per Hansen'],
  ];
  for (const [tekst, valgt, venter] of tilfeller) {
    const [s, e] = ved(tekst, valgt, valgt === 'Kari' || valgt === 'Nordmann' ? 0 : 0);
    const [a, b] = vokseMerking(tekst, s, e);
    assert.equal(tekst.slice(a, b), venter, `${tekst} / ${valgt}`);
  }
});

test('the full name of a single name: the register first, then the most frequent neighbour', () => {
  const ent = (verdi: string, type = 'person'): Opplysning =>
    ({ id: verdi, type, verdi, nøkler: [], kilde: 'skann', kontor: false, nr: null, token: '' }) as unknown as Opplysning;
  const reg = { opplysninger: { a: ent('Kari Nordmann'), b: ent('Oslo', 'place') } };
  assert.equal(fulltNavn('Nordmanns', reg, ['Nordmanns bil.', 'Nordmann kom.']), 'Kari Nordmann');
  assert.equal(fulltNavn('Kari', reg, []), 'Kari Nordmann');
  const tom = { opplysninger: {} };
  const tekster = ['Per Hansen kom. Per Olsen gikk. Per Hansen igjen.', 'Møte. Om Per var det lite.'];
  assert.equal(fulltNavn('Per', tom, tekster), 'Per Hansen');
  // A capitalised ordinary word that opens a sentence is no first name.
  assert.equal(fulltNavn('Hansen', tom, ['Men Hansen kom.'], (o) => o === 'men'), 'Hansen');
  assert.equal(fulltNavn('Hansen', tom, ['Så kom Per Hansen.']), 'Per Hansen');
  assert.equal(fulltNavn('Ukjent', tom, ['ingenting her']), 'Ukjent');
});
