import { test } from 'node:test';
import assert from 'node:assert/strict';
import { begynnelserAv } from './ordstart';
import { ordstartform } from './raskmonster';
import { forbokstaver } from './forbokstav';
import { ANDRE, HELSE } from './data/saerligeord';
import { alleTreff as alle, steg } from './testtreff';

const FØR = '(?<![\\p{L}\\p{N}])';
const ETTER = '(?![\\p{L}\\p{N}])';
const ordforråd = (termer: readonly string[]): string => `${FØR}(?:${termer.map((t) => `(?:${t})`).join('|')})${ETTER}`;

/** Every way of searching gives what the plain pattern of the same source gives, from every place. */
function somMønsteret(kilde: string, flagg: string, tekster: readonly string[]): void {
  for (const f of ['g', '', 'y']) {
    const r = ordstartform(kilde, flagg + f);
    const p = new RegExp(kilde, flagg + f);
    for (const t of tekster) {
      const hva = `${JSON.stringify(t)} /${f}`;
      for (let fra = 0; fra <= t.length + 1; fra++)
        assert.deepEqual(steg(r, t, fra), steg(p, t, fra), `${hva} fra ${fra}`);
      if (f === 'g') {
        assert.deepEqual(alle(r, t), alle(p, t), hva);
        assert.equal(t.replace(r, '<$&>'), t.replace(p, '<$&>'), hva);
        assert.deepEqual(
          [...t.matchAll(r)].map((m) => [m.index, m[0]]),
          [...t.matchAll(p)].map((m) => [m.index, m[0]]),
          hva,
        );
      }
      if (f === '') {
        assert.equal(r.test(t), p.test(t), hva);
        assert.equal(t.search(r), t.search(p), hva);
        assert.deepEqual(t.split(r), t.split(p), hva);
      }
    }
  }
}

// Terms of the vocabularies, their neighbours and the places a word start is read at.
const biter = [
  'sykemeldt',
  'SYKEMELDT',
  'ſykemeldt',
  'Sykepenger',
  'diabetes type 2',
  'hjertesykdom',
  'Kneartrose',
  'lungebetennelsen',
  'lærevansker',
  'betalingsvansker',
  'muslim',
  'Muslimske',
  '(katolikk)',
  'er katolikk',
  'hun flyttet til Norge fra Syria',
  'Han kom fra Somalia',
  'fagforening',
  'fagforeningsmedlem',
  'ÅNGSTRØM',
  '\u212Bre',
  'straffedømt',
  'İslam',
  'diagnose: astma',
];
const lim = [' ', ', ', '. ', '\n', '2', '²', '𝐀', 'x', '-', '\u00a0', '\ud835', ''];

function tekster(n: number): string[] {
  let frø = 7;
  const tilf = (m: number): number => {
    frø = (frø * 1103515245 + 12345) % 2147483648;
    return frø % m;
  };
  const ut = biter.flatMap((b) => [b, ` ${b}.`, `𝐀${b}`, `2${b}`]);
  for (let i = 0; i < n; i++) {
    let s = '';
    for (let k = 0, j = 2 + tilf(6); k < j; k++) s += biter[tilf(biter.length)] + lim[tilf(lim.length)];
    ut.push(s);
  }
  return ut;
}

test('the special-category vocabulary tried at its word starts finds what the whole pattern finds, from every place', () => {
  // As the terms stand, and written by their first letters as the engine searches them.
  const kilde = ordforråd([...HELSE, ...ANDRE]);
  somMønsteret(kilde, 'iu', tekster(40));
  somMønsteret(forbokstaver(kilde, 'giu'), 'iu', tekster(40));
});

test('where terms of both kinds can match at one place, the order of the terms decides as in the whole pattern', () => {
  // A run of any letters, a look-ahead and a class lead the terms that have no beginning to look up.
  const termer = [
    ['\\p{L}{2,30}sykdom', 'hjertesykdom og \\p{L}+', 'diabetes', '[a-z]+itt'],
    ['hjertesykdom og \\p{L}+', '\\p{L}{2,30}sykdom', '(?!mat)\\p{L}{2,9}allergi', 'diabetes'],
    ['(?:han|hun)[ ]kom', 'hun[ ]\\p{L}+', 's?ukker', 'i[ ]dag'],
    // A place whose beginning fails, right before one that matches.
    ['-dia(?:x)', 'diabetes'],
    // A term that is an alternation of its own, and groups before and inside a term's beginning.
    ['sukker|astma', '(?:hjerte|lunge)sykdom', 'k(?:ne|ols)(?:artrose|e)?'],
  ];
  const t = [
    'hjertesykdom og diabetes',
    'Han har hjertesykdom og astma, og matallergi og nøtteallergi.',
    'hun kom i dag, Hun KOM I DAG',
    'bronkitt og sukker, ukker og diabetes2',
    '-diabetes, --diabetes',
    'astma, lungesykdom og kneartrose; kols, kne og ke',
    ...tekster(20),
  ];
  for (const ledd of termer) {
    somMønsteret(ordforråd(ledd), 'iu', t);
    somMønsteret(forbokstaver(ordforråd(ledd), 'giu'), 'iu', t);
  }
});

test('a term begins with its plain characters, folded, through its groups, up to what may vary', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['(?:syk(?:e)?meld\\p{L}*)', ['syk']],
    ['(?:han|hun)[ ]kom', ['han ', 'hun ']],
    ['k(?:ne|ols)(?:artrose|e)?', ['kne', 'kols']],
    ['(?:MS)', ['ms']],
    ['ſ\u212Aå', ['skå']],
    ['\\(katolikk\\)', ['(kat']],
    ['(?:(?:ab|c)|d)e', ['abe', 'ce', 'de']],
    ['\\p{L}{2,30}sykdom', ['']],
    ['s?ukker', ['']],
    ['(?:a|b)?c', ['']],
    ['(?!mat)allergi', ['']],
    ['a[bc]d', ['a']],
  ];
  for (const [term, venter] of tilfeller) assert.deepEqual(begynnelserAv(term), venter, term);
});
