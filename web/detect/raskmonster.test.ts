import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  Løsmønster,
  RasktMønster,
  kanVæreTom,
  kjenteLøsmønstre,
  kjenteMønstre,
  kjenteVilkårsmønstre,
  lagRaskt,
  lagRasktForm,
  raskt,
  utskrevet,
} from './raskmonster';
import { finnFunn } from './pipeline';
import { alleTreff as alle, steg } from './testtreff';

function likt(kilde: string, flagg: string, tekst: string): void {
  const hva = `/${kilde}/${flagg} på ${JSON.stringify(tekst)}`;
  for (const f of ['g', 'y', '', 'gy']) {
    const fl = flagg + f;
    const o = new RegExp(kilde, fl);
    const r = new RasktMønster(kilde, fl);
    assert.equal(r.source, o.source);
    assert.equal(r.flags, o.flags);
    // The caller may set lastIndex anywhere, past the end and inside a surrogate pair too.
    for (let fra = 0; fra <= tekst.length + 1; fra++)
      assert.deepEqual(steg(r, tekst, fra), steg(o, tekst, fra), `${hva} ${fl} fra ${fra}`);
    if (f === 'g') {
      assert.deepEqual(alle(r, tekst), alle(o, tekst), hva);
      assert.equal(tekst.replace(r, '<$&>'), tekst.replace(o, '<$&>'), hva);
      assert.deepEqual(
        [...tekst.matchAll(r)].map((m) => [m.index, ...m]),
        [...tekst.matchAll(o)].map((m) => [m.index, ...m]),
        hva,
      );
    }
    if (f === '') {
      assert.deepEqual(tekst.split(r), tekst.split(o), hva);
      assert.equal(r.test(tekst), o.test(tekst), hva);
      assert.equal(tekst.search(r), tekst.search(o), hva);
      assert.equal(
        tekst.replace(r, (...a) => JSON.stringify(a)),
        tekst.replace(o, (...a) => JSON.stringify(a)),
        hva,
      );
    }
  }
}

const mønstre: Array<[kilde: string, flagg: string[]]> = [
  ['(?<![\\p{L}\\p{N}])(?:ku|kul|kulde)(?![\\p{L}\\p{N}])', ['u', 'iu', '', 'i']],
  ['(?<![\\p{L}])(?<ord>syk)(dom)?', ['u', 'iu']],
  ['(?<!\\d)\\d{2}[./-]\\d{2}', ['', 'u']],
  ['(?<![\\d.\\/])x*', ['', 'u', 'iu']],
  ['(?<![A-Z0-9<])[A-Z]{2}', ['', 'i', 'u']],
  ['(?<![\\p{L}\\p{N}./@-])[\\w.]+@\\w+', ['u', 'iu']],
  ['(?<![\\]x])y', ['', 'u']],
  ['(?<![])a', ['', 'u']],
  ['(?<![\\p{L}])(\\p{L})\\1', ['u', 'iu']],
  ['(?<!\\d)(?<=\\p{L})\\p{L}', ['u']],
  ['(?<![\\p{L}])(?:𝐀|é)b', ['u', 'iu']],
  ['(?<![a-z])(?:a(?:b|c)|[|])', ['', 'i']],
  ['(?<![\\p{L}\\p{N}])(?:[\\p{L}]{2,8}sykdom|kreft)(?![\\p{L}\\p{N}])', ['u', 'iu']],
  ['(?<!\\d)(?:)', ['', 'u']],
  ['(?<![\\p{L}])\\s', ['u', 'su']],
  // Counted groups, written out in the fast form: fixed, at least twice, lazy, nested.
  ['(?<![\\p{L}\\p{N}])(?:[0-9od][ .\\-]{0,2}){4}[0-9](?!\\d)', ['', 'i', 'iu']],
  ['(?<!\\d)(?:1|12|a){2,3}(?:b|2)', ['', 'u']],
  ['(?<!\\d)(?:1|12|a){2,}?(?:b|2)', ['', 'u']],
  ['(?<![\\p{L}])(?:(?:k|ku){2}l?){2}', ['u', 'iu']],
  ['(?<![\\p{L}])(?:(k)|u){2}', ['u']],
];

const tekster = [
  '',
  'ku kul kulde',
  'kulde',
  'Ku-KUL/kuldé',
  'x ku 𝐀ku 😀ku ku',
  '\ud835ku \udc00ku ku\ud835',
  '12.03 1x12.03 a12-03 12/03',
  'xx ax xxx .xx',
  'AB cd <EF 0GH IJ',
  'kari.n@eks ola@x',
  'y xy ]y zy',
  'a ba ca',
  'aa bb 𝐀𝐀 😀aa ab',
  'ab xac a| |',
  'hjertesykdom kreft ekreft lungesykdom syk sykdom',
  '𝐀b éb xéb 😀𝐀b',
  'a\nb c\rd',
  // Characters whose case folding reaches beyond their own upper and lower case.
  'KULDE \u212aU \u017fyk S\u0345ku \u0345ku \u212b\u1e9e ÅSS µ\u03bc\u039c Ÿÿ',
  'SYKDOM Hjerte\u017fykdom \u212areft KREFT Kreft',
  '1o 2 d.3-4 x1212b 1a1b 12122 a12 kukul kkkul ukkkku 0d-0 o1.2 -3',
  // A first character the consumed class could take: a match at 0, or one just after it.
  ' ku kul',
  '-kulde',
  '😀ku 𝐀',
  '.12.03',
  ']y y',
  '<AB',
  '\nku',
];

test('the fast form gives every exec, lastIndex and string method result the original gives', () => {
  for (const [kilde, flaggliste] of mønstre)
    for (const flagg of flaggliste) for (const t of tekster) likt(kilde, flagg, t);
});

test('a counted group is written out only where no capture or escape can change its meaning', () => {
  const tilfeller: Array<[string, string]> = [
    ['(?:a|bc){3}d', '(?:a|bc)(?:a|bc)(?:a|bc)d'],
    ['(?:a|bc){3}?d', '(?:a|bc)(?:a|bc)(?:a|bc)d'],
    ['(?:a|bc){2,5}?d', '(?:a|bc)(?:a|bc){1,4}?d'],
    ['(?:a|bc){3,}d', '(?:a|bc)(?:a|bc)(?:a|bc)+d'],
    ['(?:(?:a|b){2}c){2}', '(?:(?:a|b)(?:a|b)c)(?:(?:a|b)(?:a|b)c)'],
    ['(?<n>(?:a|b){2})', '(?<n>(?:a|b)(?:a|b))'],
    ['(?:x(?<=y)){2}', '(?:x(?<=y))(?:x(?<=y))'],
    // Left: a capture inside (its number and its last value), a count that needs no copy,
    // escaped and bracketed parentheses, quantified atoms that are no group.
    ['(?:(a)|b){3}', '(?:(a)|b){3}'],
    ['(?:a(?<m>b)){2}', '(?:a(?<m>b)){2}'],
    ['(?:ab){1,3}', '(?:ab){1,3}'],
    ['(?:ab){0,3}', '(?:ab){0,3}'],
    ['\\(?:a\\){2}', '\\(?:a\\){2}'],
    ['[(?:a)]{2}', '[(?:a)]{2}'],
    ['\\p{L}{2}\\d{11}', '\\p{L}{2}\\d{11}'],
    ['(?=ab){2}', '(?=ab){2}'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(utskrevet(inn), ut, inn);
  // A count that would make a page of copies stays a count.
  const lang = `(?:${'a|'.repeat(300)}b){40}`;
  assert.equal(utskrevet(lang), lang);
});

test('patterns the fast form cannot keep equal are returned as they are', () => {
  for (const re of [
    /(?<!\d)a|b/g, // the alternation leaves the look-behind
    /(?<![a-z])^a/gm, // line anchors
    /(?<![a-z])a/dg, // match indices
    /(?<![^a])b/g, // a negated class
    /(?<!ab)c/g, // more than one character
    /(?<=[a-z])c/g,
    /a(?<![a-z])/g,
  ])
    assert.equal(raskt(re), re, String(re));
  const r = raskt(/(?<![\p{L}])ku/giu);
  assert.ok(r instanceof RasktMønster);
  assert.equal(String(r), '/(?<![\\p{L}])ku/giu');
  // split's and matchAll's copies are made through the species and are fast again.
  assert.deepEqual('a ku b'.split(r), ['a ', ' b']);
});

test('a pattern that can match nothing is told from one that always consumes a character', () => {
  const tilfeller: Array<[string, boolean]> = [
    ['x*', true],
    ['ab', false],
    ['(?:a|)', true],
    ['(?:a|b?)c?', true],
    ['(?:a|b?)c', false],
    ['(?=a)', true],
    ['(?<!a)(?=b)\\b', true],
    ['(?=a)a', false],
    ['a{0,2}', true],
    ['a{2,}', false],
    ['a+?', false],
    ['\\(?', true],
    ['[)]*', true],
    ['[)|]', false],
    ['\\\\(a?)', false],
    ['(?<n>a?)\\k<n>', true],
    ['(a)\\1', false],
    ['\\p{L}{2,30}sykdom', false],
    ['𝐀?', true],
    ['[\\]]?', true],
  ];
  for (const [kilde, tom] of tilfeller) assert.equal(kanVæreTom(kilde), tom, kilde);
  // Only such patterns in unicode mode stay as they are; without u every position is a start.
  assert.ok(!(raskt(/(?<![a-z])x*/gu) instanceof RasktMønster));
  assert.ok(raskt(/(?<![a-z])x*/g) instanceof RasktMønster);
});

// A seeded generator: from `frø`, a whole number below n at each call.
function seedet(frø: number): (n: number) => number {
  return (n) => (frø = (frø * 1103515245 + 12345) >>> 0) % n;
}

// A seeded generator of Norwegian text with what the rules look for, glued with the
// characters that sit before and after a match: letters, digits, signs, pairs, lone halves.
const tilf = seedet(36);
const biter = [
  'Kari Nordmann',
  'Ola',
  'fnr. 150385 23462',
  '15.03.1985',
  '15/3-85',
  '1. mars 2024',
  'født 1985',
  'Storgata 12B',
  '0150 Oslo',
  'postboks 44',
  '42 år',
  '7-åring',
  'mor',
  'sønnen',
  'bror til',
  'ektefellen',
  'diabetes type 2',
  'hjerneslag',
  'sykemeldt',
  'lungesykdom',
  'depresjon',
  'HIV-positiv',
  'gravid',
  'medlem av Delta',
  'Fagforbundet',
  'muslim',
  'straffedømt',
  'tlf. 22 33 44 55',
  '+47 912 34 567',
  'kari@eksempel.no',
  'Org.nr. 923 112 251',
  'konto 8601 11 17947',
  'pass AB1234567',
  'P<NORNORDMANN<<KARI',
  'saksnr. 21/1234',
  'IBAN NO93 8601 1117 947',
  'passord: hemmelig1',
  'https://eks.no/a?b=1',
  'NAV',
  'rådhuset',
];
const lim = [
  ' ',
  ' ',
  ' ',
  ', ',
  '. ',
  '\n',
  '-',
  '/',
  '(',
  ')',
  ':',
  '𝐀',
  '😀',
  '\ud835',
  '\udc00',
  'é',
  'x',
  '7',
  '\u00a0',
  '',
  '\u212a',
  '\u017f',
  '\u0345',
  'KREFT',
];

function lagTekst(n: number): string {
  let s = '';
  for (let i = 0; i < n; i++) s += lim[tilf(lim.length)] + biter[tilf(biter.length)];
  return s;
}

test('every look-behind-led pattern of the engine finds the same in generated text', () => {
  const tekster = Array.from({ length: 8 }, () => lagTekst(40));
  // The engine's own run makes its patterns fast (and lists them here).
  const før = new Set(kjenteMønstre().map(([k, f]) => f + '/' + k));
  for (const t of tekster) finnFunn(t, 'utklipp');
  const kjente = kjenteMønstre().filter(([k, f]) => !før.has(f + '/' + k));
  assert.ok(kjente.length > 50, `${kjente.length} patterns`);
  for (const [kilde, flagg] of kjente) {
    const bare = flagg.replace(/[gy]/g, '');
    const o = new RegExp(kilde, bare + 'g');
    const r = new RasktMønster(kilde, o.flags);
    const y = new RegExp(kilde, bare + 'y');
    const ry = new RasktMønster(kilde, y.flags);
    for (const t of tekster) {
      assert.deepEqual(alle(r, t), alle(o, t), `/${kilde}/${flagg}`);
      // Sticky where the original matches, and anywhere.
      for (const m of alle(o, t))
        if (m !== null) {
          const p = (m as number[])[0];
          assert.deepEqual(steg(ry, t, p), steg(y, t, p), `/${kilde}/${flagg}y ved ${p}`);
        }
      for (let k = 0; k < 20; k++) {
        const fra = tilf(t.length + 2);
        assert.deepEqual(
          steg(r, t, fra),
          steg(o, t, fra),
          `/${kilde}/${flagg} fra ${fra} i ${JSON.stringify(t.slice(fra - 3, fra + 3))}`,
        );
        assert.deepEqual(steg(ry, t, fra), steg(y, t, fra), `/${kilde}/${flagg}y fra ${fra}`);
      }
    }
  }
});

// Pieces around the parts the conditional patterns leave out: the literals their conditions
// look for, near misses of them, and what stands before and after an address or a greeting.
const vilkårsbiter = [
  'Storgt',
  'Storgt.',
  'stengt',
  'Stengt',
  'sten',
  'gt',
  'gt.',
  'Gamle ',
  'Kirkeveien',
  ' 5',
  ' 12B',
  ', 0150 Oslo',
  'Hei',
  'hei',
  'HEI',
  'hallo',
  'Kjære',
  'takk',
  'ta\u212a\u212a',
  'Kari',
  'Ola',
  'med vennlig hilsen',
  'Mvh',
  '(Delta)',
  '(Parat)',
  '(Lederne)',
  'Delta',
  ' er same',
  ' er samisktalende',
  'er sam',
  'Det',
  'Hun',
  'A:',
  'A :',
  'Vurdering:',
  'Vurdering :',
  ' F32',
  ' K29.1',
  'ICD-10:',
  'ICPC-2: ',
  'Diagnosekode: ',
  'diagnosekode:',
  'desinfeksjon',
  'DESINFEKSJON',
  'des',
  'infeksjon',
  'urinveisinfeksjonen',
  'de\u017finfe\u212asjon',
  ' ',
  '  ',
  ',',
  '!',
  '\n',
  '\t',
  '-',
  'x',
  '7',
  '\u00a0',
  '𝐀',
  'é',
  // Whole near-matches, so that each part's condition decides.
  'Karistengt 5',
  'Storgt. 5, 0150 Oslo',
  'Hei Kari,',
  'HEI Ola!',
  'ta\u212a\u212a Kari\n',
  'Kjære Ola\n',
  'Kari er same',
  'Det er same',
  'Hun er samisktalende',
  'Lars (Delta)',
  'Kari har desinfeksjonsmiddel og urinveisinfeksjon',
  'Kari (Parat)',
  '\nA: F32',
  '\n A : K29 Diabetes',
  '\nVurdering: F32 Depresjon',
  'ICD-10: F20',
  'ICPC-2: P76',
  'diagnosekode: T90',
];

test('the conditional patterns find what their whole source finds, with and without what their conditions look for', () => {
  const mønstre = kjenteVilkårsmønstre();
  assert.deepEqual(
    mønstre.map(
      (v) =>
        v.source.includes('(?<!sten)gt') ||
        v.source.includes('hallo|kjære') ||
        v.source.includes('(?:Delta|Parat|Lederne)\\)') ||
        v.source.includes('(?<!des)infeksjon'),
    ),
    [true, true, true, true],
  );
  // Each piece alone and between blanks, then pieces strung together at random.
  const tekster = vilkårsbiter.flatMap((b) => [b, ` ${b} `, `${b}. ${b}`]);
  for (let n = 0; n < 400; n++) {
    let s = '';
    for (let i = 0, k = 3 + tilf(12); i < k; i++) s += vilkårsbiter[tilf(vilkårsbiter.length)];
    tekster.push(s);
  }
  for (const v of mønstre) {
    assert.ok(v.global);
    const o = new RegExp(v.source, v.flags);
    const bare = v.flags.replace(/[gy]/g, '');
    const vy = v.medFlagg(bare + 'y');
    const oy = new RegExp(v.source, bare + 'y');
    for (const t of tekster) {
      assert.deepEqual(alle(v, t), alle(o, t), `/${v.source}/ i ${JSON.stringify(t)}`);
      for (let fra = 0; fra <= t.length; fra++)
        assert.deepEqual(steg(vy, t, fra), steg(oy, t, fra), `${JSON.stringify(t)} fra ${fra}`);
    }
  }
  // A text without the literals is searched by a form without look-behinds beyond the leading one.
  for (const v of mønstre)
    assert.ok(!/.\(\?<[=!]/su.test(v.formFor('Storgt 5, 0150 Oslo. Mvh\nKari').source), v.source);
  assert.ok(
    mønstre
      .find((v) => v.source.includes('(?<!sten)gt'))!
      .formFor('stengt Storgt 5')
      .source.includes('(?<!sten)'),
  );
});

// The reading by one sticky pattern per token, which the character scanner replaced: the two
// must agree on every pattern the engine makes and on every edge of the grammar.
function kanVæreTomEnkelt(kilde: string): boolean {
  let i = 0;
  const les = (re: RegExp): RegExpExecArray | null => {
    re.lastIndex = i;
    const m = re.exec(kilde);
    if (m !== null) i += m[0].length;
    return m;
  };
  const kvantor = (tom: boolean): boolean => {
    const k = les(/[*?+]|\{(\d+)(?:,\d*)?\}/y);
    if (k === null) return tom;
    les(/\?/y);
    return tom || (k[0] !== '+' && (k[1] === undefined || Number(k[1]) === 0));
  };
  const alternativer = (): boolean => {
    let tom = følge();
    while (les(/\|/y) !== null) if (følge()) tom = true;
    return tom;
  };
  const følge = (): boolean => {
    let tom = true;
    while (i < kilde.length && kilde[i] !== '|' && kilde[i] !== ')') if (!kvantor(ledd())) tom = false;
    return tom;
  };
  const ledd = (): boolean => {
    if (les(/[$^]|\\[bB]|\\k<[^>]*>|\\[1-9]\d*/y) !== null) return true;
    const atom = les(/\[(?:[^\]\\]|\\.)*\]|\\(?:[pPu]\{[^}]*\}|u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|c[a-zA-Z]|.)|./suy);
    if (atom === null) return true;
    if (atom[0] !== '(') return false;
    const hode = les(/\?(?:[:=!]|<[=!]|<[^>]*>|[a-z-]+:)|/y)![0];
    const innhold = alternativer();
    i++;
    return /^\?(?:[=!]|<[=!])/.test(hode) || innhold;
  };
  const tom = alternativer();
  return tom || i < kilde.length;
}

test('the character scanner tells empty-capable patterns as the token reading did', () => {
  finnFunn('Kari Nordmann, fnr. 150385 23462, bor i Storgata 12B, 0150 Oslo, og er sykemeldt.', 'f');
  // The tests above ran the engine over generated text, so this lists what it made there too.
  // What the scanner is asked: the rest of each pattern the engine made fast, and the whole.
  const mønstre = kjenteMønstre().flatMap(([kilde]) => [
    kilde,
    kilde.replace(/^\(\?<!(?:\\d|\[(?:[^\]\\]|\\.)*\])\)/u, ''),
  ]);
  assert.ok(mønstre.length > 100, 'the engine made its patterns');
  const kanter = [
    '',
    '\\',
    'a\\',
    '[',
    '[a',
    '[a\\',
    '[a\\]',
    '[a\\]b]',
    '\\p{L',
    '\\u{1F600}?',
    '\\u{12',
    '\\u00e6*',
    '\\u00g',
    '\\x4',
    '\\x41?',
    '\\c',
    '\\cA*',
    '\\k<a',
    '\\k<a>',
    '\\k',
    '\\1',
    '\\12?',
    '\\0?',
    'a{',
    'a{,2}',
    'a{00}',
    'a{3,}?',
    'a{2,3',
    '(?',
    '(?<a',
    '(?<a>b)',
    '(?<=a)',
    '(?<!a)b',
    '(?i:a)',
    '(?-i:a?)',
    '(?x',
    '(a',
    'a)b',
    '\ud835\udc00',
    '\ud835',
    'a|',
    '|',
    '(|a)b',
    '\\b*',
    '$?',
    '\n?',
    '[\ud835\udc00]+',
    '\\\ud835\udc00',
    '[\\\ud835\udc00]',
  ];
  const neste = seedet(11);
  const alfabet = [
    'a',
    '(',
    ')',
    '[',
    ']',
    '\\',
    '|',
    '?',
    '*',
    '+',
    '{',
    '}',
    '1',
    '0',
    ',',
    ':',
    '=',
    '!',
    '<',
    '>',
    'k',
    'p',
    'u',
    'x',
    'c',
    'b',
    '^',
    '$',
    '-',
    '\ud835',
    '\udc00',
  ];
  const tilfeldige = Array.from({ length: 5000 }, () =>
    Array.from({ length: neste(12) }, () => alfabet[neste(alfabet.length)]).join(''),
  );
  for (const kilde of [...mønstre, ...kanter, ...tilfeldige])
    assert.equal(kanVæreTom(kilde), kanVæreTomEnkelt(kilde), JSON.stringify(kilde));
});

// Words around the terms that begin with a run of any letters: compounds of their literals in
// every case, a long s and a Kelvin sign the case folding takes, letters outside the Basic
// Multilingual Plane before them, runs longer than the terms allow, digits, and other terms of
// the vocabularies beside them.
const løsbiter = [
  'hjertesykdom',
  'Lungesykdommen',
  'HJERTESYKDOM',
  'sykdom',
  'xsykdom',
  'hjerteſykdom',
  '𝐀𝐀sykdom',
  '𝐀sykdom',
  'a'.repeat(29) + 'sykdom',
  'a'.repeat(31) + 'sykdom',
  '𝐀'.repeat(25) + 'sykdom',
  '2sykdom',
  'kneartrose',
  'artrose',
  'lungebetennelsen',
  'Blindtarmbetennelse',
  'pollenallergi',
  'høydeskrekkfobi',
  'urinveisinfeksjonen',
  'infeksjon',
  'sjukdom',
  'hjartesjukdommen',
  'akillesruptur',
  'diabetes',
  'astma',
  'hodepine',
  'hjerneslag',
  'sykemeldt',
  'Kari',
  '\u212aneartrose',
  // A run of letters behind a look-ahead that refuses some words before the literal.
  'lærevansker',
  'betalingsvansker',
  'Startvansker',
  'rekrutteringsvansker',
  'språkvansker',
];
const løslim = [' ', ' ', ', ', '. ', '\n', '-', '/', '(', '𝐀', '\ud835', '7', 'é', ''];

function løsTekster(n: number): string[] {
  const ut = løsbiter.flatMap((b) => [b, ` ${b} `, `${b}. ${b}`]);
  for (let i = 0; i < n; i++) {
    let s = '';
    for (let k = 0, j = 2 + tilf(10); k < j; k++) s += løsbiter[tilf(løsbiter.length)] + løslim[tilf(løslim.length)];
    ut.push(s);
  }
  return ut;
}

function somHeleKilden(l: RegExp, tekster: readonly string[]): void {
  const o = new RegExp(l.source, l.flags);
  for (const t of tekster) {
    assert.deepEqual(alle(l, t), alle(o, t), `/${l.source.slice(0, 80)}…/ i ${JSON.stringify(t)}`);
    for (let fra = 0; fra <= t.length + 1; fra++)
      assert.deepEqual(steg(l, t, fra), steg(o, t, fra), `${JSON.stringify(t)} fra ${fra}`);
  }
}

test('the vocabularies searched without their letter-led terms find what their whole source finds, from every place', () => {
  finnFunn('Pasienten har hjertesykdom og kneartrose, og lungebetennelsen er borte.', 'oppvarming');
  const mønstre = kjenteLøsmønstre();
  // The health terms (with and without the check of "desinfeksjon") and the special categories.
  assert.ok(mønstre.length >= 2, `${mønstre.length} patterns`);
  const tekster = løsTekster(150);
  for (const l of mønstre) {
    somHeleKilden(l.global ? l : l.medFlagg(l.flags + 'g'), tekster);
    const hel = new RegExp(l.source, l.flags.replace('g', ''));
    const enkel = l.medFlagg(l.flags.replace('g', ''));
    for (const t of tekster.slice(0, 60)) {
      assert.equal(enkel.test(t), hel.test(t), JSON.stringify(t));
      assert.equal(t.search(enkel), t.search(hel), JSON.stringify(t));
      assert.deepEqual(steg(enkel, t, 3), steg(hel, t, 3), JSON.stringify(t));
    }
  }
});

test('a letter-led term that comes first where the rest of the vocabulary matches decides the match, as in the whole source', () => {
  // A thousand characters of terms that never match, so the pattern is long enough to be split.
  const fyll = Array.from({ length: 250 }, (_, i) => `qzx${i}`).join('|');
  const kilder = [
    `(?<![\\p{L}\\p{N}])(?:${fyll}|\\p{L}{2,30}sykdom|hjertesykdom og \\p{L}+|diabetes)(?![\\p{L}\\p{N}])`,
    `(?<![\\p{L}\\p{N}])(?:hjertesykdom og \\p{L}+|${fyll}|\\p{L}{2,30}sykdom|diabetes)(?![\\p{L}\\p{N}])`,
    `(?:diabetes|\\p{L}{0,20}infeksjon\\p{L}*|${fyll}|urinveisinfeksjon hos \\p{L}+)`,
  ];
  const tekster = [
    'hjertesykdom og diabetes',
    'Han har hjertesykdom og astma.',
    'urinveisinfeksjon hos barnet',
    'diabetes hjertesykdom',
    ...løsTekster(80),
  ];
  // Both the form searched without the letter-led terms and the fast form the engine takes (the
  // case-insensitive vocabularies led by a word start are tried at their terms' beginnings).
  for (const lag of [lagRasktForm, lagRaskt])
    for (const kilde of kilder)
      for (const flagg of ['giu', 'gu', 'iu']) {
        const l = lag(kilde, flagg);
        if (lag === lagRasktForm) assert.ok(l instanceof Løsmønster, `/${kilde.slice(0, 40)}…/${flagg}`);
        somHeleKilden(flagg.includes('g') ? l : lag(kilde, flagg + 'g'), tekster);
        const t = 'Han har hjertesykdom og astma, og hjertesykdom og diabetes.';
        const o = new RegExp(kilde, flagg);
        assert.equal(t.replace(l, '<$&>'), t.replace(o, '<$&>'));
        assert.deepEqual(t.split(l), t.split(o));
        assert.equal(l.test(t), o.test(t));
      }
});
