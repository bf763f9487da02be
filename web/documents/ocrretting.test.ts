import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ocrTilRader, rettFødselsnummerfelt, rettSifferforveksling } from './ocrretting';
import type { TekstBoks } from './bildetekst';

const linje = (tekst: string, x: number, y: number, bredde: number, hoyde = 0.02): TekstBoks => ({
  tekst,
  boks: { x, y, bredde, hoyde },
  tillit: 0.9,
});

test('a number read with an accented letter after it loses the letter, or gets the check digit it lacks', () => {
  const tilfeller: [string, string][] = [
    ['Ring +47 912 34 567É i dag', 'Ring +47 912 34 567 i dag'],
    ['Tlf 91234567Ø', 'Tlf 91234567'],
    // Ten digits of 15076500565 and a letter: the eleventh digit that makes it valid.
    ['Fnr 1507650056Ö', 'Fnr 15076500565'],
    ['Tlf +47 912 34 56é', 'Tlf +47 912 34 560'],
    // Plain letters, or no number shape: as read.
    ['Rom 12AB', 'Rom 12AB'],
    ['Kode 1234É', 'Kode 1234É'],
  ];
  for (const [inn, ut] of tilfeller) {
    const a = {
      tekst: [
        { ...linje(inn, 0.1, 0.5, 0.5), ord: [{ start: 0, end: inn.length, boks: linje(inn, 0.1, 0.5, 0.5).boks }] },
      ],
    };
    const r = rettSifferforveksling(a);
    assert.equal(r.tekst[0].tekst, ut, inn);
    assert.equal(r.tekst[0].ord![0].end, ut.length, inn);
    if (inn === ut) assert.equal(r, a, 'unchanged is the same object');
  }
});

test('an identity number split into two pieces side by side becomes one line of 11 digits', () => {
  const a = {
    tekst: [
      linje('Fødselsnummer', 0.05, 0.5, 0.2),
      linje('150765', 0.3, 0.5, 0.12),
      linje('00565', 0.43, 0.501, 0.1),
      linje('Side 2', 0.05, 0.1, 0.1),
    ],
  };
  const r = rettFødselsnummerfelt(a);
  assert.deepEqual(
    r.tekst.map((l) => l.tekst),
    ['Fødselsnummer', '15076500565', 'Side 2'],
  );
  const [, fnr] = r.tekst;
  assert.equal(fnr.kilde, 'sifre');
  assert.ok(Math.abs(fnr.boks.x - 0.3) < 1e-9 && Math.abs(fnr.boks.x + fnr.boks.bredde - 0.53) < 1e-9);
  assert.deepEqual(
    fnr.ord!.map((o) => [o.start, o.end]),
    [
      [0, 6],
      [6, 11],
    ],
  );
  // Pieces whose digits do not make a valid number, or far apart, stay as read.
  for (const andre of [
    [linje('150765', 0.3, 0.5, 0.12), linje('00566', 0.43, 0.5, 0.1)],
    [linje('150765', 0.1, 0.5, 0.12), linje('00565', 0.8, 0.5, 0.1)],
  ]) {
    const b = { tekst: andre };
    assert.equal(rettFødselsnummerfelt(b), b);
  }
});

test('rows: lines below each other and a column read across', () => {
  const a = {
    tekst: [
      linje('Navn', 0.1, 0.8, 0.1),
      linje('Kari Nordmann', 0.1, 0.77, 0.2),
      linje('Brødtekst langt nede', 0.5, 0.3, 0.3),
    ],
  };
  assert.deepEqual(ocrTilRader(a, 10), [
    [
      { start: 10, end: 14 },
      { start: 15, end: 28 },
    ],
  ]);
});
