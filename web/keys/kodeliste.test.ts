import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  KODELISTE_FORKLARING,
  KODE_MØNSTER,
  fjernKodelisteTekst,
  kodelisteForklaring,
  kodelisteMønster,
  lesKodeliste,
  normalLapp,
  skrivKodeliste,
  xmlEscape,
} from './kodeliste';

const V1 = 'ABCDEFGHJKMNPQRSTVWXYZ0123';
const V2 = '0123ABCDEFGHJKMNPQRSTVWXYZ';
const F1 = `[PERSON_K123456789-${V1}]`;
const F2 = `[E-POST_M987654321-${V2}]`;
const RADER: [string, string][] = [
  ['[PERSON_K123]', F1],
  ['[E-POST_M987]', F2],
];

test('the three forms of the list are laid out exactly', () => {
  assert.equal(
    skrivKodeliste(RADER, 'tekst'),
    ['Kodeliste fra Nivra', '', KODELISTE_FORKLARING, '', 'I teksten\tFull kode', `[PERSON_K123]\t${F1}`, `[E-POST_M987]\t${F2}`].join('\n'),
  );
  assert.equal(
    skrivKodeliste(RADER.slice(0, 1), 'md', ';', '\r\n'),
    ['## Kodeliste fra Nivra', '', KODELISTE_FORKLARING, '', '| I teksten | Full kode |', '| --- | --- |', `| [PERSON_K123] | ${F1} |`].join('\r\n'),
  );
  assert.equal(
    skrivKodeliste([...RADER, ['[A,B]', '["x"]']], 'csv'),
    ['Kodeliste fra Nivra', KODELISTE_FORKLARING, 'I teksten;Full kode', `[PERSON_K123];${F1}`, `[E-POST_M987];${F2}`, '"[A,B]";"[""x""]"'].join('\n'),
  );
  assert.equal(skrivKodeliste([], 'csv', '\t').split('\n')[2], 'I teksten\tFull kode');
  assert.equal(
    kodelisteForklaring('ABCD-EFGH'),
    `${KODELISTE_FORKLARING} Nøkkel: ABCD-EFGH. Numrene i teksten gjelder bare med denne nøkkelen.`,
  );
  assert.equal(kodelisteForklaring(null), KODELISTE_FORKLARING);
});

test('a written list reads back in every form, also with labels broken over lines', () => {
  for (const form of ['tekst', 'csv', 'md'] as const) {
    assert.deepEqual(lesKodeliste(`Brødtekst\n\n${skrivKodeliste(RADER, form)}\n`), RADER, form);
  }
  const brutt = `Kodeliste fra Nivra\n\nI teksten\tFull kode\n[PERSON_K123]\t[PERSON_K123456789-ABCDEFGHJKMN \n  PQRSTVWXYZ0123]`;
  assert.deepEqual(lesKodeliste(brutt), [RADER[0]]);
  const toListe = `${skrivKodeliste([RADER[1]], 'tekst')}\n\n${skrivKodeliste([RADER[0]], 'tekst')}`;
  assert.deepEqual(lesKodeliste(toListe), [RADER[0]], 'only the last list counts');
  assert.deepEqual(lesKodeliste(`[PERSON_K123]\t${F1}`), [], 'no title, no list');
});

test('removing a list at the end cuts it with the marks and blank lines before it and restores full labels', () => {
  const tekst = `Møte med [PERSON_K123] og PERSON_K123 (e-post [e-post_m987]).\n\n## ${skrivKodeliste(RADER, 'md')}\n`;
  const ut = fjernKodelisteTekst(tekst);
  assert.equal(ut.tekst, `Møte med ${F1} og ${F1} (e-post ${F2}).\n`);
  assert.deepEqual(ut.tvetydige, []);
  assert.deepEqual(ut.ukjente, []);
});

test('an appended block followed by more text is removed and the rest is kept', () => {
  const blokk = `\r\n\r\n${skrivKodeliste(RADER, 'tekst', ';', '\r\n')}`;
  const tekst = `Hei [PERSON_K123].${blokk}\r\n-- \r\nSendt fra e-post`;
  assert.equal(fjernKodelisteTekst(tekst).tekst, `Hei ${F1}.\r\n-- \r\nSendt fra e-post`);
  const html = `<p>Hei [PERSON_K123]</p>\n\n<pre class="nivra-kodeliste">${skrivKodeliste(RADER, 'tekst')}</pre>\n<p>Hilsen</p>`;
  assert.equal(fjernKodelisteTekst(html).tekst, `<p>Hei ${F1}</p>\n<p>Hilsen</p>`);
});

test('ambiguous short labels take the first full label and are reported; unexplained numbered labels too', () => {
  const annen = `[PERSON_K123999999-${V2}]`;
  const tekst = `[PERSON_K123] møtte [Person 1234567] og [Person\u00a07654321b].\n\n${skrivKodeliste(
    [RADER[0], ['[PERSON_K123]', annen], ['[Person 1234567]', F2]],
    'tekst',
  )}`;
  const ut = fjernKodelisteTekst(tekst);
  assert.deepEqual(ut.tvetydige, ['[PERSON_K123]']);
  assert.equal(ut.tekst, `${F1} møtte ${F2} og [Person\u00a07654321b].`);
  assert.deepEqual(ut.ukjente, ['[Person\u00a07654321b]']);
});

test('a text with the title but no valid pairs is returned unchanged', () => {
  const tekst = 'Om Kodeliste fra Nivra\n\n[PERSON_K123] står her.';
  assert.deepEqual(fjernKodelisteTekst(tekst), { tekst, tvetydige: [], ukjente: [] });
});

test('the list pattern finds short labels bracketed or bare, never inside longer words or labels', () => {
  assert.equal(kodelisteMønster([]), null);
  const m = kodelisteMønster(['[PERSON_K12]', '[PERSON_K123]', '[Person 3]'])!;
  const treff = (s: string) => [...s.matchAll(m)].map((x) => x[0]);
  assert.deepEqual(treff('[person_k123] PERSON_K12, [Person\u00a03]'), ['[person_k123]', 'PERSON_K12', '[Person\u00a03]']);
  assert.deepEqual(treff(`xPERSON_K123 PERSON_K1234 _PERSON_K12 ${F1}`), []);
  assert.equal(normalLapp('[Person\u00a03B]'), '[person 3b]');
  assert.equal(normalLapp('Person 3'), '[person 3]');
});

test('readable numbered labels are recognised with 5 to 8 digits and word bounds', () => {
  const treff = (s: string) => [...s.matchAll(KODE_MØNSTER)].map((x) => x[0]);
  assert.deepEqual(treff('[Person 1234567] Telefon 12345ab [Sensitiv 99999] org.nr 12345678'), [
    '[Person 1234567]',
    'Telefon 12345ab',
    '[Sensitiv 99999]',
    'org.nr 12345678',
  ]);
  assert.deepEqual(treff('Person 1234 Person 123456789 xPerson 12345 D-nummer 12345x1'), []);
});

test('xmlEscape replaces the five characters XML reserves', () => {
  assert.equal(xmlEscape(`<a href="x">'&'</a>`), '&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;');
});
