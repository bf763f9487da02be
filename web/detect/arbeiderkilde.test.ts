// The detection worker as the build writes it: in ASCII alone, with the same findings as the
// bundle esbuild gives, and escapes that keep every kind of literal's meaning.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runInNewContext } from 'node:vm';
import { somAscii } from '../scripts/asciikilde.mjs';
import { byggLesetråd, kjørLesetråd } from './testlesetraad';

test('somAscii keeps what each regular expression matches, with and without u', () => {
  const prøver = ['’', '«x»', '\\’', '😀', '\ud83d', 'a😀b', 'x–y', 'æøå', '\\\\–'];
  const kilder = [
    '/[’«»]/u',
    '/[’«»]/g',
    '/\\’/', // an identity escape of a character outside ASCII
    '/\\\\’/', // an escaped backslash, then the character
    '/\\\\\\’/',
    '/😀/u',
    '/😀/',
    '/[😀]/u',
    '/[^\\p{L}–]+/u',
    '/(?<![\\p{L}’])x/u',
    '/[å-ø]/i',
  ];
  for (const k of kilder) {
    const a = somAscii(k);
    assert.match(a, /^[\x00-\x7f]*$/, k);
    const før = runInNewContext(k) as RegExp;
    const etter = runInNewContext(a) as RegExp;
    assert.equal(etter.flags, før.flags, k);
    for (const p of prøver) {
      const [x, y] = [etter.exec(p), før.exec(p)];
      assert.deepEqual([x && [...x], x?.index], [y && [...y], y?.index], `${k} på ${JSON.stringify(p)}`);
    }
  }
  // Text outside ASCII elsewhere (a comment, a name esbuild did not escape) reads the same.
  assert.equal(runInNewContext(somAscii('/* – */ const bløt = "ø"; bløt + "–"')), 'ø–');
});

test('the worker built in ASCII finds exactly what the bundle finds', async () => {
  const kilde = await byggLesetråd();
  const ascii = somAscii(kilde);
  assert.ok(/[^\x00-\x7f]/.test(kilde), 'the bundle has characters outside ASCII to escape');
  assert.match(ascii, /^[\x00-\x7f]*$/);
  const tekst = [
    'Kari Nordmann (f. 15.03.1985) – fødselsnummer 150385 23462 – bor i Storgata 5, 0155 Oslo.',
    '«Ola Hansen» har diabetes type 2 og går til psykolog; han er medlem av Fagforbundet.',
    'Ring Per’s kontor på +47 912 34 567 • e-post per.berg@eksempel.no … kontonummer 8601 11 17947.',
    'Navn: Sigrid Bakken\nFødselsdato: 01.02.1990\nTelefon: 98765432\n',
    'Bjørn Haugen, født 3. mai 1961, ble innlagt på sykehus etter et hjerteinfarkt. Bjørn ringte i går.',
  ].join('\n\n');
  const funn = (k: string) => kjørLesetråd(k, tekst) as Promise<{ funn: unknown[] }>;
  const [før, etter] = await Promise.all([funn(kilde), funn(ascii)]);
  assert.ok(før.funn.length >= 8, `findings: ${før.funn.length}`);
  assert.deepEqual(etter, før);
});
