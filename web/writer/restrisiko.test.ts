import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  beholdteDirekte, identifikatorer, ikkeVurdert, restrisiko, risikotekst, somIkkeVurdert, NIVÅTEKST, type Risikofunn,
} from './restrisiko';

const f = (fileId: string, type: string, entityKey: string, accepted = true): Risikofunn => ({ fileId, type, entityKey, accepted });
const ola = (fil = 'd1'): Risikofunn[] => [
  f(fil, 'person', 'person:ola hansen'),
  f(fil, 'address', 'address:storgata 1'),
  f(fil, 'date', 'date:1.2.1980'),
  f(fil, 'yrke', 'yrke:sykepleier'),
];

test('levels for the common cases', () => {
  const tilfeller: Array<[string, Risikofunn[], string, string[]]> = [
    ['name alone', [f('d1', 'person', 'person:ola')], 'lav', []],
    ['three indirect types', ola(), 'middels', ['1 person: 3 indirekte opplysninger står på samme person i samme dokument; 2 av opplysningene er generalisert, ikke fjernet — de sier fortsatt noe']],
    ['with a health finding', [...ola(), f('d1', 'health', 'health:diabetes')], 'høy', [
      '1 person: 3 indirekte opplysninger står på samme person i samme dokument; særlig kategori (1) står sammen med 3 indirekte opplysninger; 2 av opplysningene er generalisert, ikke fjernet — de sier fortsatt noe',
    ]],
    // A kept health finding still stands in the copy.
    ['health kept, one indirect', [f('d1', 'person', 'person:ola'), f('d1', 'health', 'health:x', false), f('d1', 'yrke', 'yrke:y', false)], 'høy', [
      '1 person: særlig kategori (1) står sammen med 1 indirekte opplysninger',
    ]],
  ];
  for (const [navn, funn, nivå, linjer] of tilfeller) {
    const r = restrisiko(identifikatorer(funn));
    assert.equal(r.nivaa, nivå, navn);
    assert.deepEqual(r.linjer, linjer, navn);
  }
});

test('generalised types count only when accepted', () => {
  const [id] = identifikatorer([f('d1', 'person', 'p'), f('d1', 'date', 'x', false), f('d1', 'alder', 'y'), f('d2', 'address', 'z')]);
  assert.deepEqual([...id.generalisert], ['alder']);
  assert.deepEqual([...id.kvasi].sort(), ['alder', 'date']);
});

test('two persons with the same reasons share one line', () => {
  const r = restrisiko(identifikatorer([...ola('d1'), ...ola('d2').map((x) => (x.type === 'person' ? { ...x, entityKey: 'person:kari' } : x))]));
  assert.deepEqual(r.linjer, ['2 personer: 3 indirekte opplysninger står på samme person i samme dokument; 2 av opplysningene er generalisert, ikke fjernet — de sier fortsatt noe']);
});

test('an e-mail found only beside its owner is weighed with the owner', () => {
  const funn = [...ola('d1'), f('d1', 'email', 'email:ola@x.no')];
  assert.equal(restrisiko(identifikatorer(funn)).poster.length, 1);
  // Found in a file of its own, it stands on its own.
  assert.equal(restrisiko(identifikatorer([...funn, f('d9', 'email', 'email:ola@x.no')])).poster.length, 2);
});

test('earlier disclosures to the same recipient', () => {
  const funn = [f('d1', 'person', 'p'), f('d1', 'date', 'x')];
  const r = restrisiko(identifikatorer(funn), { tidligereKvasi: { p: ['address', 'yrke'] }, ganger: { p: 2 } }, (k) => `avtrykk ${k}`);
  assert.equal(r.nivaa, 'middels');
  assert.deepEqual(r.linjer, [
    'avtrykk p: sammen med tidligere utlevering er 3 indirekte opplysninger ute om samme person; 1 ny(e) type(r) om en person som har gått ut 2 gang(er) før',
  ]);
  assert.equal(r.poster[0].nyeKvasi, 1);
});

test('kept direct identifiers', () => {
  const lav = restrisiko(identifikatorer([f('d1', 'person', 'p')]));
  const fnrAv = [f('d1', 'person', 'p'), f('d1', 'fnr', 'fnr:1', false), f('d2', 'fnr', 'fnr:2', false)];
  const r = beholdteDirekte(lav, fnrAv, new Set(['person']));
  assert.equal(r.nivaa, 'høy');
  assert.deepEqual(r.beholdt, ['2 verdier (Fødselsnummer) satt til «Beholdes» fordi gruppen var slått av, ikke kontrollert']);
  assert.equal(risikotekst(r), 'Høy. Opplysninger som peker på en person uten hjelp fra noe annet, er satt til «Beholdes» fordi gruppen var slått av, og er ikke kontrollert.');
  assert.match(risikotekst(beholdteDirekte(ikkeVurdert(), fnrAv, new Set())), /og er ikke kontrollert\. Kombinasjonene er ikke vurdert: regnestykket feilet\.$/);

  const enkelt = beholdteDirekte(lav, [f('d1', 'phone', 't', false), f('d1', 'email', 'e', false)], new Set(['phone', 'email']));
  assert.equal(enkelt.nivaa, 'middels');
  assert.deepEqual(enkelt.beholdt, ['2 verdier (Telefon, E-post) satt til «Beholdes» enkeltvis, ikke kontrollert']);
  assert.equal(risikotekst(enkelt), 'Middels. Noen treff i grupper som skulle vekk, er satt til «Beholdes» enkeltvis. Se over at de ikke er personopplysninger.');
  // A health value kept one by one is no direct identifier: it counts where it stands beside
  // indirect data of the same person (above), not as a kept value of its own.
  const helse = [f('d1', 'person', 'p'), f('d1', 'health', 'health:diabetes', false)];
  assert.equal(beholdteDirekte(restrisiko(identifikatorer(helse)), helse, new Set(['person', 'health'])).nivaa, 'lav');
  // Case numbers and the organisation's own values are not counted as kept.
  assert.equal(beholdteDirekte(lav, [f('d1', 'saksnr', 's', false), { ...f('d1', 'email', 'e', false), egenVirksomhet: true }], new Set()), lav);
});

test('texts of records not assessed', () => {
  assert.equal(risikotekst(ikkeVurdert()), 'Ikke vurdert: regnestykket feilet. Se over kopiene selv.');
  assert.equal(risikotekst(somIkkeVurdert(restrisiko(identifikatorer(ola())))), 'Ikke vurdert: ingen kopi ble skrevet.');
  assert.equal(risikotekst(restrisiko([])), NIVÅTEKST.lav);
});
