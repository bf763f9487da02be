import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { DOKUMENTTOKENS, MØRKE_EKSTRA, SKRIFTER, tokenCss, TOKENS, verdi } from './tokens';

// The tests run from web/.
const les = (navn: string) => readFileSync(`app/styles/${navn}`, 'utf8');

test('det genererte arket er skrevet fra tokentabellen (kjør node app/styles/bygg-tokens.mjs)', () => {
  assert.equal(les('tokens.generert.css'), tokenCss());
});

test('verdien som gjelder: lesbar vinner der den finnes, ellers den vanlige, i lyst og mørkt', () => {
  const tilfeller: [string, 'lys' | 'mørk', boolean, string | undefined][] = [
    ['--ink-2', 'lys', false, '#48525c'],
    ['--ink-2', 'lys', true, '#2b3239'],
    ['--ink-2', 'mørk', true, '#ccd4dc'],
    ['--accent', 'mørk', true, '#6eaee6'],
    ['--is', 'lys', true, '#0072b2'],
    ['--is', 'mørk', true, '#56b4e9'],
    ['--keep-wash', 'lys', true, 'rgba(0, 158, 115, .2)'],
    ['--slipp-bg', 'mørk', false, 'rgba(14, 22, 34, .86)'],
    ['--slipp-bg', 'lys', false, undefined],
    ['--radius', 'mørk', true, '10px'],
  ];
  for (const [n, tema, lesbar, ut] of tilfeller) assert.equal(verdi(n, tema, lesbar), ut, `${n} ${tema} ${lesbar}`);
  // Every token with a readable light value has a readable dark one: otherwise the light
  // readable value, being more specific, would win in dark mode.
  for (const k of TOKENS) assert.equal(!!k.lesbarLys, !!k.lesbarMørk, k.navn);
});

test('dokumentsider beholder det lyse i mørk modus: flate, blekk og beslutningsfarger settes tilbake', () => {
  const navn = new Set(DOKUMENTTOKENS.map((k) => k.navn));
  for (const n of ['--surface', '--ink', '--ink-3', '--line', '--accent', '--wash', '--sjekk-wash', '--keep', '--amber', '--tok-bg', '--tip-bg', '--tone-rgb', '--edge-rgb']) {
    assert.ok(navn.has(n), n);
  }
  for (const n of ['--bg', '--scrim', '--shadow']) assert.ok(!navn.has(n), n);
  const css = tokenCss();
  const mørk = css.slice(css.indexOf('@media (prefers-color-scheme: dark)'));
  assert.match(mørk, /\.pdf-side,[\s\S]*\.rt-ark \{\n\s+color-scheme: light;\n\s+--surface: #ffffff;/);
  assert.match(mørk, /:root\.lesbar \.rt-ark \{\n\s+--ink-2: #2b3239;/);
});

test('arkene bruker bare egenskaper som er definert', () => {
  const definert = new Set<string>([
    ...TOKENS.map((k) => k.navn), ...Object.keys(MØRKE_EKSTRA), ...Object.keys(SKRIFTER),
    '--topp', '--vinterblå', '--d', '--zoom', '--kol-v', '--kol-h', '--pdf-b', '--pdf-zoom',
  ]);
  for (const fil of ['grunn.css', 'komponenter.css', 'skjermer.css', 'bord.css']) {
    for (const [, n] of les(fil).matchAll(/var\((--[^,)\s]+)/gu)) assert.ok(definert.has(n), `${fil}: ${n}`);
  }
});

test('skriftarket har hver vekt av de publiserte skriftene i to delsett, med swap', () => {
  const css = readFileSync('assets/skrifter.css', 'utf8');
  const flater = [...css.matchAll(/@font-face \{([^}]*)\}/g)].map((m) => m[1]);
  const nøkler = flater.map((f) => {
    assert.match(f, /font-display: swap;/);
    return `${/font-family: '([^']+)'/.exec(f)![1]} ${/font-weight: (\d+)/.exec(f)![1]} ${/font-style: (\w+)/.exec(f)![1]}`;
  });
  const telling = new Map<string, number>();
  for (const n of nøkler) telling.set(n, (telling.get(n) ?? 0) + 1);
  for (const n of [
    'Schibsted Grotesk 400 normal', 'Schibsted Grotesk 500 normal', 'Schibsted Grotesk 600 normal', 'Schibsted Grotesk 700 normal',
    'Schibsted Grotesk 400 italic', 'Literata 400 normal', 'Literata 600 normal', 'Literata 400 italic',
    'IBM Plex Mono 400 normal', 'IBM Plex Mono 500 normal',
  ]) {
    assert.equal(telling.get(n), 2, n);
  }
});

test('dokumentskriftene finnes i alle fire snitt: Carlito, Caladea, Liberation Sans og Serif', () => {
  const css = readFileSync('assets/dokumentskrifter.css', 'utf8');
  for (const familie of ['Carlito', 'Caladea', 'Liberation Sans', 'Liberation Serif']) {
    const snitt = [...css.matchAll(/@font-face \{([^}]*)\}/g)]
      .map((m) => m[1])
      .filter((f) => f.includes(`font-family: '${familie}';`))
      .map((f) => `${/font-weight: (\d+)/.exec(f)![1]} ${/font-style: (\w+)/.exec(f)![1]}`);
    for (const s of ['400 normal', '700 normal', '400 italic', '700 italic']) assert.ok(snitt.includes(s), `${familie} ${s}`);
  }
});
