import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dekodEnheter, dekodEscape, dekodEscapes, dekodetAdresse, enheterEtter, enheterFør, finnAlle, normalform,
  normalformCacheStørrelse, NORMALFORM_CACHE_GRENSE, normaliserIVindu, normaliserMedPosisjoner, ocrFolding, ocrForm,
  tekstFør, erMaskinlest, normalTekst, personnøkkel,
} from './normalform';
import { normaliserGammel } from './testnormalform';

const flat = (t: string, tett = false): string => normaliserMedPosisjoner(t, tett).flat;

test('normal forms of names and numbers', () => {
  const tilfeller: Array<[string, boolean, string]> = [
    ['Ola  Hansen', false, 'ola hansen'],
    ['OLA HANSEN', false, 'ola hansen'],
    ['Ola Hansen', true, 'olahansen'],
    ['12 34 56', false, '123456'],
    ['12.34.56', false, '123456'],
    ['Bjørn', false, 'bjorn'],
    ['&oslash;', false, 'o'],
    ['&amp;oslash;', false, 'o'],
    ['a+b', false, 'a b'],
    ['O\u200bla', false, 'ola'],
    ['12 - 34', false, '1234'],
    ['12 -  - 34', false, '12 - - 34'],
    ['   Ola', false, 'ola'],
    ['Ola-Hansen', false, 'ola-hansen'],
    ['Ola-Hansen', true, 'olahansen'],
    ['Kjær', false, 'kjaer'],
    ['Ã¸', false, 'o'],
    ['Jose\u0301', false, 'jose'],
    ['\\u00f8l', false, 'ol'],
  ];
  for (const [inn, tett, ut] of tilfeller) assert.equal(flat(inn, tett), ut, JSON.stringify(inn));
});

test('maps lead back to the source characters', () => {
  const n = normaliserMedPosisjoner('&amp;oslash;');
  assert.deepEqual([n.kart[0], n.kartSlutt[0]], [0, 12], 'both passes point back to the whole entity');
  const m = normaliserMedPosisjoner('   Ola');
  assert.equal(m.kart[0], 3);
  assert.equal(m.kart[m.flat.length], 6);
  const z = normaliserMedPosisjoner('O\u200bla');
  assert.deepEqual(Array.from(z.kart.slice(0, 3)), [0, 2, 3], 'the invisible character is skipped');
  const tekst = 'Ring Ola&nbsp;H&aring;nsen i dag';
  const n2 = normaliserMedPosisjoner(tekst);
  const [[s, e]] = finnAlle(n2, 'ola hansen');
  assert.equal(tekst.slice(s, e), 'Ola&nbsp;H&aring;nsen');
});

test('escape decoding edge cases', () => {
  assert.equal(dekodEscape('Ã¸', 0)?.tegn, 'ø');
  assert.equal(dekodEscape('Ãz', 0), undefined, 'a follower outside 80..BF is no mojibake');
  assert.equal(dekodEscape('â€™', 0)?.tegn, '’');
  assert.equal(dekodEscape('&bogus;', 0), undefined);
  assert.equal(dekodEscape('&#0;', 0), undefined);
  assert.equal(dekodEscape('&#x1F600;', 0)?.tegn, '😀');
  assert.equal(dekodEscape('\\ud83d\\ude00', 0)?.lengde, 12);
  assert.equal(dekodEscape('\u000c', 0)?.tegn, '\n');
  assert.equal(dekodEscape('\ufb01', 0)?.tegn, 'fi');
  const samlet = (t: string, a = false): string => dekodEnheter(t, { adresse: a }).map((e) => e.c).join('');
  assert.equal(samlet('%C3%B8'), 'ø');
  assert.equal(samlet('%FF'), 'ÿ', 'not UTF-8: taken byte by byte');
  assert.equal(samlet('%25C3%25B8'), 'ø', 'doubly encoded');
  assert.equal(samlet('100%'), '100%');
  assert.equal(dekodetAdresse('a+b%20c'), 'a+b\u2000c');
  assert.equal(samlet('a+b'), 'a b');
  assert.equal(dekodEscapes('plain text'), undefined);
  assert.equal(dekodEscapes('&amp;amp;')?.flat, '&');
  // Characters that may begin an escape and decode nothing, before and after one that does:
  // every character keeps its own place in the source.
  assert.equal(dekodEscapes('Hansen & Co fâr svar'), undefined);
  const kilde = 'Hansen & Co fâr &amp; Søn â';
  const d = dekodEscapes(kilde)!;
  assert.equal(d.flat, 'Hansen & Co fâr & Søn â');
  const e = kilde.indexOf('&amp;');
  for (let i = 0; i < d.flat.length; i++) {
    const [fra, til] = i < e ? [i, i + 1] : i === e ? [e, e + 5] : [i + 4, i + 5];
    assert.deepEqual([d.kart[i], d.kartSlutt[i]], [fra, til], `tegn ${i}`);
  }
});

test('recognition folding', () => {
  const f = (t: string): string => ocrFolding(normaliserMedPosisjoner(t)).flat;
  assert.equal(f('Marit'), 'marit');
  assert.equal(f('Bjarne'), 'bjame');
  assert.equal(f('H0lm'), 'holm');
  assert.equal(f('2013'), '2013', 'digits between digits stay');
  assert.equal(f('O1a'), 'ola');
  assert.equal(ocrForm('Kari Hansen'), ocrForm('Kari Hansen'.replace('n', 'n')));
  assert.equal(personnøkkel({ type: 'person', entityKey: 'person:bjarne vik' }), 'person:bjame vik');
  assert.equal(personnøkkel({ type: 'email', entityKey: 'email:a@b.no' }), 'email:a@b.no');
});

test('windows before and after a place decode only what they need', () => {
  const tekst = 'x'.repeat(200) + 'Ola&nbsp;H&aring;nsen' + 'y'.repeat(200);
  const start = 200;
  const etter = enheterEtter(tekst, start, 10).map((e) => e.c).join('');
  assert.equal(etter, 'Ola\u00a0Hånsen');
  const før = enheterFør(tekst, start + 21, 6);
  assert.equal(før.map((e) => e.c).join(''), 'Hånsen');
  assert.equal(før[0].pos, start + 9);
  assert.equal(tekstFør('abc', 3, 10), 'abc');
});

test('the image and recognised-text tests', () => {
  assert.ok(erMaskinlest({ ext: 'PNG' }));
  assert.ok(!erMaskinlest({ ext: 'docx' }));
  assert.ok(!erMaskinlest({ ext: 'pdf' }, 10));
  assert.ok(erMaskinlest({ ext: 'pdf', maskinlestFra: 5 }, 10));
  assert.ok(!erMaskinlest({ ext: 'pdf', maskinlestFra: 50 }, 10));
});

test('the normal-form cache stays bounded over a long run', () => {
  for (let i = 0; i < NORMALFORM_CACHE_GRENSE * 2 + 7; i++) normalform('navn ' + i);
  assert.ok(normalformCacheStørrelse() <= NORMALFORM_CACHE_GRENSE);
  assert.equal(normalform('Ola  HANSEN'), 'ola hansen');
});

test('the normal form and its maps are those of the first, per-character form', () => {
  // Characters that meet every rule: digits and their separators, blanks, letters that are
  // transliterated or change length, escapes of every kind, astral and lone surrogates.
  const tegn = [
    ...'0123456789', ' ', ' ', '  ', '.', '-', '_', '/', '\t', '\n', '\r', '\u00a0', '\u202f', '\u2009', '\u2011', '\u2013', '\u2003',
    ...'aZkæøåÆØÅéÜþðİß', 'Σ', '&amp;', '&oslash;', '&#248;', '&nbsp;', '%C3%B8', '%20', '%25C3%25B8', '+', '\\u00f8', 'Ã¸', 'â€™', '&amp;oslash;', 'oslash;', 'amp;', '#248;', '%2526', 'C3%B8',
    'e\u0301', '\u0301', '\u00ad', '\u200b', '\ufeff', '\ufb01', '\uff21', '\u212b', '\u0007', '\u000c', '😀', '𝐀', '\ud800', '\udc00', '%', '&',
  ];
  let x = 7;
  const tilfeldig = (n: number): number => ((x = (x * 1103515245 + 12345) >>> 0) % n);
  const tekster = [
    '', ' ', 'Ola  Hansen', '12 34 56', '12 -  - 34', '1 2', '1  2', '1    2', 'a - b', 'Ola-Hansen', 'a. b', '150385 23462', '9', ' 9 ',
    '𝐀 𝐀', 'a😀b', '\ud800 1', 'İstanbul', 'ÆØÅ æøå', '1&nbsp;&nbsp;2', '12%2034', 'x'.repeat(600) + ' Kari  Nordmann',
  ];
  for (let i = 0; i < 400; i++) tekster.push(Array.from({ length: 1 + tilfeldig(40) }, () => tegn[tilfeldig(tegn.length)]).join(''));
  // Long texts take the list-based decoding and the unshared buffers.
  for (let i = 0; i < 4; i++) tekster.push(Array.from({ length: 3000 + tilfeldig(40000) }, () => tegn[tilfeldig(tegn.length)]).join(''));
  tekster.push('Kari Nordmann, tlf. +47 912 34 567. '.repeat(3000));
  for (const t of tekster) {
    for (const tett of [false, true]) {
      const ny = normaliserMedPosisjoner(t, tett);
      const gammel = normaliserGammel(t, tett);
      const hva = `${JSON.stringify(t)} ${tett ? 'tett' : 'løs'}`;
      assert.equal(ny.flat, gammel.flat, hva);
      assert.deepEqual(Array.from(ny.kart), gammel.kart, hva);
      assert.deepEqual(Array.from(ny.kartSlutt), gammel.kartSlutt, hva);
    }
  }
});

test('long texts one after another, and windows in lent places, keep the forms of the first, per-character form', () => {
  // Long texts write their units into the lists the last one left, and a window's forms into
  // its place's lists: a longer text after a shorter one, a shorter after a longer, one that
  // grows in its form (æ to "ae"), one with escapes and a short one must each read as alone,
  // and a window's forms must hold while short texts are normalised. Texts whose every unit
  // is its own character keep no ranges: one with a lone "â" that decodes nothing, one with
  // "+" read as a blank, one whose only escape comes at its end, and one with an astral
  // character written into the lists such a text left.
  const lag = (n: number, del: string): string => del.repeat(Math.ceil(n / del.length)).slice(0, n);
  const tekster = [
    // First, while the places are empty: a window below the length of the short texts' buffers.
    lag(3_000, 'Åse Ås, 0150 Oslo. '),
    lag(90_000, 'Kari Nordmann, tlf. +47 912 34 567. '),
    lag(70_000, 'Ærlige Æsa Øvre-Ås bor på Åsen, 0150  Oslo. '),
    lag(120_000, 'Per  Hansen 150385 23462\n'),
    lag(66_000, 'Bjørn &oslash; %C3%B8 Dæhli, kto. 1234.56.78903\t'),
    lag(80_000, 'Ola Olsen. '),
    lag(79_000, 'Ola 😀 Olsen. '),
    lag(75_000, 'Dagen før â-festen, Ola  Olsen. '),
    lag(70_000, 'Ola+Olsen 12 34. '),
    lag(72_000, 'Kari Nordmann. ') + 'R&amp;D e\u0301 %C3%B8',
    lag(72_000, 'Kari Nordmann. '),
  ];
  const lik = (n: { flat: string; kart: Int32Array; kartSlutt: Int32Array }, t: string, tett: boolean, hva: string): void => {
    const gammel = normaliserGammel(t, tett);
    assert.equal(n.flat, gammel.flat, hva);
    assert.deepEqual(Array.from(n.kart), gammel.kart, hva);
    assert.deepEqual(Array.from(n.kartSlutt), gammel.kartSlutt, hva);
  };
  for (const [i, t] of tekster.entries()) {
    for (const tett of [false, true]) lik(normaliserMedPosisjoner(t, tett), t, tett, `tekst ${i} ${tett ? 'tett' : 'løs'}`);
    // Both places of one window are read together, as the occurrence search reads them.
    const løs = normaliserIVindu(t, false, 0);
    const tett = normaliserIVindu(t, true, 1);
    // The search normalises its needles between (the short texts' shared buffers).
    normalform('Kari  Nordmann');
    normaliserMedPosisjoner('Per Hansen 150385 23462', true);
    lik(løs, t, false, `vindu ${i} løs`);
    lik(tett, t, true, `vindu ${i} tett`);
  }
});

test('the normal form written without maps is the text of the one written with them, long or short', () => {
  const biter = ['Kari Nordmann ', 'fnr. 150385 23462 ', 'Ærlig talt, Øystein! ', '𝐀b ', 'R&amp;D ', 'e\u0301 ', '12 34 56 ', '\u00ad', 'ﬁn ', '\n\n'];
  let frø = 5;
  const neste = (n: number): number => (frø = (frø * 1103515245 + 12345) >>> 0) % n;
  const lag = (n: number, utenEscapes: boolean): string => {
    let t = '';
    while (t.length < n) {
      const b = biter[neste(biter.length)];
      if (!utenEscapes || !/[&\u00ad\u0301ﬁ]/u.test(b)) t += b;
    }
    return t;
  };
  // Over two million characters the text is written a piece at a time, cut between two letters
  // a–z; where no such cut is near, the rest is written whole.
  const lang = lag(2_200_000, true);
  const utenSnitt = lag(1_040_000, true) + '12 34 5 '.repeat(25_000) + lag(1_100_000, true);
  for (const t of [lag(300, false), lag(70_000, true), lag(70_000, false), lang, utenSnitt])
    for (const tett of [false, true]) assert.equal(normalTekst(t, tett), normaliserMedPosisjoner(t, tett).flat, `${t.length} ${tett}`);
});
