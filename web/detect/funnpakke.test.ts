import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnBlokkfunn } from './arbeider';
import { pakk, pakkBlokksvar, pakketSvar, pakkUt, pakkUtBlokksvar, pakkUtLister, pakkLister, overførbare } from './funnpakke';
import { finnFunn } from './pipeline';

// What the pack must give back is what a structured clone gives: every key in its order, and
// each value as it was (a JSON comparison would miss key order, undefined, -0 and shared texts).
function likeKlone(fikk: unknown[], ventet: unknown[]): void {
  assert.equal(fikk.length, ventet.length);
  for (let i = 0; i < ventet.length; i++) {
    const [a, b] = [fikk[i] as Record<string, unknown>, structuredClone(ventet[i]) as Record<string, unknown>];
    assert.deepEqual(Object.keys(a), Object.keys(b), `keys of ${i}`);
    for (const k of Object.keys(b)) {
      if (typeof b[k] === 'number') assert.ok(Object.is(a[k], b[k]), `${i}.${k}: ${String(a[k])} against ${String(b[k])}`);
      else assert.deepEqual(a[k], b[k], `${i}.${k}`);
    }
  }
}

test('a pack gives back every record exactly, whatever its values', () => {
  const poster = [
    { a: 1, b: 'x', c: true },
    { c: false, b: 'x', a: -1 }, // the same keys in another order
    { tall: [0.5, -0, NaN, Infinity, -Infinity, 2 ** 31, -(2 ** 31), 2 ** 31 - 1, 1e-300, Number.MAX_SAFE_INTEGER] },
    { tom: '', u: undefined, n: null, æøå: 'blåbær – «sitat» 😀' },
    { celle: { rad: 2, kolonne: 3 }, skrivemåter: ['Kari', 'KARI'], andre: [{ x: 1 }, 'y'] },
    {},
    { b: 'x', delt: 'blåbær – «sitat» 😀' }, // texts met before come from the table once
  ];
  likeKlone(pakkUt(pakk(poster)), poster);
  assert.deepEqual(pakkUt(pakk([])), []);
  // Lists keep their lengths, empty ones too, and their order.
  const lister = [[poster[0]], [], poster.slice(2, 5), []];
  const ut = pakkUtLister(pakkLister(lister));
  assert.deepEqual(ut.map((l) => l.length), [1, 0, 3, 0]);
  likeKlone(ut.flat(), lister.flat());
});

test('a pack of a real text\'s findings travels as transferable buffers and comes back equal', () => {
  const tekst = [
    'Kari Nordmann (f. 12.03.1985) bor i Storgata 5, 0155 Oslo, tlf. 912 34 567, kari@eksempel.no.',
    'Navn;Fødselsnummer;Telefon\nOla Hansen;15038523462;99887766\nPer Olsen;01017012345;41234567',
    'Med hilsen\nKari Nordmann\nSaksbehandler',
  ].join('\n\n');
  const funn = finnFunn(tekst, 'doc-1');
  assert.ok(funn.length > 8, `${funn.length}`);
  const p = pakk(funn);
  // A transfer detaches the buffers; what arrives is the same.
  const flyttet = structuredClone(p, { transfer: overførbare(p) });
  assert.equal(p.merker.byteLength, 0);
  likeKlone(pakkUt(flyttet), funn);
  // The worker's answers: findings, block findings, and an error left as it is.
  const svar = pakketSvar({ nr: 7, funn });
  assert.ok('funnpakke' in svar.svar && svar.overfør.length > 0);
  likeKlone(pakkUt((svar.svar as { funnpakke: typeof p }).funnpakke), funn);
  assert.deepEqual(pakketSvar({ nr: 8, feil: 'x' }), { svar: { nr: 8, feil: 'x' }, overfør: [] });
});

test('block findings of several shares come back as one answer in the shares\' order', () => {
  const blokker = ['Kari Nordmann ringte 912 34 567.', 'Ola Hansen, Storgata 5, 0155 Oslo', 'Ingenting her.', 'Per Olsen'];
  const hel = finnBlokkfunn(blokker);
  const andeler = [finnBlokkfunn(blokker.slice(0, 1)), finnBlokkfunn(blokker.slice(1, 3)), finnBlokkfunn(blokker.slice(3))];
  const samlet = pakkUtBlokksvar(andeler.map(pakkBlokksvar));
  assert.deepEqual(Object.keys(samlet), Object.keys(hel));
  for (const k of Object.keys(hel) as (keyof typeof hel)[]) {
    assert.deepEqual(samlet[k].map((l) => l.length), hel[k].map((l) => l.length), k);
    likeKlone(samlet[k].flat(), hel[k].flat());
  }
  assert.ok(hel.regelfunn.flat().length > 3);
});
