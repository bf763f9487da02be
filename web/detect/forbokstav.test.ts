import { test } from 'node:test';
import assert from 'node:assert/strict';
import { forbokstaver } from './forbokstav';
import { ANDRE, HELSE } from './data/saerligeord';
import { LIVSSITUASJON } from './helse';
import { alleTreff as alle } from './testtreff';

const FØR = '(?<![\\p{L}\\p{N}])';
const ETTER = '(?![\\p{L}\\p{N}])';
const alternasjon = (liste: readonly string[]): string => liste.map((p) => `(?:${p})`).join('|');

let frø = 11;
const tilf = (n: number): number => (frø = (frø * 1103515245 + 12345) % 2147483648) % n;

function likt(kilde: string, flagg: string, tekster: readonly string[]): void {
  const ny = forbokstaver(kilde, flagg);
  const o = new RegExp(kilde, flagg);
  const f = new RegExp(ny, flagg);
  for (const t of tekster)
    assert.deepEqual(alle(f, t), alle(o, t), `/${kilde.slice(0, 80)}/${flagg} i ${JSON.stringify(t.slice(0, 200))}`);
}

test('an alternation written by first letters finds what it found, term order and backtracking kept', () => {
  const tilfeller: Array<[string, string, string[]]> = [
    // A shorter term before a longer one of the same start, and the other way round, before a tail.
    ['(?:(?:a)|(?:ab)|(?:abc)|(?:b))(?![a-z])', 'g', ['a ab abc b abd x', 'abcd ab']],
    ['(?:(?:abc)|(?:ab)|(?:a))c', 'gi', ['abcc abc ac ABC Ac']],
    // A term that does not begin with a plain letter stays between the others.
    ['(?:(?:ab)|(?:[ax]y)|(?:ay)|(?:a?z)|(?:\\p{L}{0,2}ab)|(?:ac))', 'gu', ['ay xy z az ab cab ac ddab']],
    // Escaped and plain signs, blanks, optional and repeated first letters, empty terms.
    [
      '(?:(?:\\.no)|(?:\\.com)|(?:-x)|(?: y)|(?:s?yk)|(?:s+x)|(?:s{2}z)|(?:)|(?:sy))',
      'gu',
      ['.no .com -x  y yk syk ssx ssz sy'],
    ],
    // Case: the group's letter matches every case the term's letter matched, folding included.
    [
      '(?<![\\p{L}])(?:(?:Syk)|(?:sår)|(?:kreft)|(?:Kreft)|(?:års))(?![\\p{L}])',
      'giu',
      ['SYK syk ſyk Sår SÅR \u212Areft kreft Kreft ÅRS \u212Brs'],
    ],
    ['(?<![\\p{L}])(?:(?:Syk)|(?:syk)|(?:NAV)|(?:Nav))', 'gu', ['Syk syk SYK NAV Nav nav']],
    // A group that leads its term is spread over its alternatives, optional or not; one whose
    // alternatives may match nothing stays a group when optional.
    [
      '(?:(?:(?:a|ab)c)|(?:(?:x|xy)?yz)|(?:(?:k|)?m)|(?:(?:p|pq)??q)|(?:(?:r|rs)+t)|(?:(?:bryst|lunge)?kreft(?:en)?))',
      'gi',
      ['ac abc abcc xyz xxyz yz xyyz km m kkm pq q pqq rt rst rrst kreft brystkreften Lungekreft lunge'],
    ],
    // Nested groups of several terms are read as their terms.
    ['(?:(?:ab|ac(?:d|e))|(?:(?:af)|ag)|(?:a(?:h|i)))', 'g', ['ab acd ace af ag ah ai aj']],
  ];
  for (const [kilde, flagg, tekster] of tilfeller) {
    assert.notEqual(forbokstaver(kilde, flagg), kilde, kilde);
    likt(kilde, flagg, tekster);
  }
  // Captures would be renumbered: such a pattern is left as it is.
  assert.equal(forbokstaver('(?:(a)|(?:ab))', 'g'), '(?:(a)|(?:ab))');
  assert.equal(forbokstaver('(?:ab|ac)\\1', 'g'), '(?:ab|ac)\\1');
});

// Texts of the vocabulary's own words: each term with its pattern syntax stripped, as written,
// capitalised and in capitals, and words that begin like them.
function ordtekster(liste: readonly string[]): string[] {
  const ord = liste.map((p) =>
    p
      .replace(/\\p\{L\}(?:\{\d+,\d+\}|[*+?])?/g, '')
      .replace(/\(\?(?:<?[=!]|:)/g, '')
      .replace(/\[\^?([^\]])[^\]]*\]/g, '$1')
      .replace(/\{\d+(?:,\d*)?\}/g, '')
      .replace(/\|[^)]*\)/g, '')
      .replace(/[()?*+\\]/g, ''),
  );
  const lim = [' ', ', ', '. ', '\n', '-', '', 'x', 'e ', '\u00a0', ': ', '2 '];
  const tekster: string[] = [];
  for (let n = 0; n < 6; n++) {
    let s = '';
    for (const o of ord) {
      const r = tilf(4);
      const w =
        r === 0
          ? o
          : r === 1
            ? o[0]?.toUpperCase() + o.slice(1)
            : r === 2
              ? o.toUpperCase()
              : o.slice(0, Math.max(1, o.length - 2));
      s += lim[tilf(lim.length)] + w;
    }
    tekster.push(s);
  }
  return tekster;
}

test('the health and special-category vocabularies find what they found, written by first letters', () => {
  const lister = [
    [...HELSE, ...ANDRE],
    [...HELSE, ...LIVSSITUASJON],
  ];
  for (const liste of lister) {
    const kilde = `${FØR}(?:${alternasjon(liste)})${ETTER}`;
    const tekster = ordtekster(liste);
    const treff = alle(new RegExp(kilde, 'giu'), tekster.join('\n')).length;
    assert.ok(treff > 500, `${treff} matches`);
    likt(kilde, 'giu', tekster);
    likt(kilde, 'gu', tekster.slice(0, 2));
  }
});
