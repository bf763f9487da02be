import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnTreff, nyttSøk, søketsVerdi, søkSteg, tilTreffNr } from './bord-sok';
import { fil } from './testfunn';

test('the query is literal, trimmed, at least two characters, and white space matches any run', () => {
  const f = [fil(0, 'a.txt', 'ab a+b (c) A\nB ab')];
  const tilfeller: [string, string[]][] = [
    ['a', []],
    ['  ab  ', ['ab', 'ab']],
    ['a+b (c)', ['a+b (c)']],
    ['A  B', ['A\nB']],
    ['.*', []],
  ];
  for (const [q, vent] of tilfeller)
    assert.deepEqual(
      finnTreff(q, f).map((t) => f[0].text.slice(t.start, t.end)),
      vent,
      q,
    );
});

test('hits follow the file list, Enter and the arrows step round either way, and the chosen hit is what is hidden', () => {
  const a = fil(0, 'a.txt', 'Ola  Hansen og Ola Hansen');
  const c = fil(1, 'c.txt', 'Ola Hansen');
  const rekke = (id: string) => (id === 'doc-1' ? 0 : 1);
  let s = nyttSøk('ola hansen', [a, c], rekke);
  assert.deepEqual(
    s.treff.map((t) => t.fil),
    ['doc-1', 'doc-0', 'doc-0'],
  );
  assert.equal(s.i, -1);
  assert.equal(søkSteg(s, 1), 0);
  assert.equal(tilTreffNr(s, søkSteg(s, -1)).i, 1, 'back from none goes round from the end');
  s = tilTreffNr(s, 1);
  assert.equal(tilTreffNr(s, søkSteg(tilTreffNr(s, 2), 1)).i, 0, 'on past the last is the first');
  const filer = new Map([a, c].map((f) => [f.id, f]));
  assert.deepEqual(søketsVerdi(s, (id) => filer.get(id))?.canon, 'Ola Hansen', 'white space in the hit is one space');
  assert.equal(
    søketsVerdi(nyttSøk('xy', [a], rekke), (id) => filer.get(id)),
    null,
  );
});
