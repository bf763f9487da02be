import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lesDokument, harLeser } from './lesere';
import { blokkerAv, type Leseresultat } from './leseresultat';
import { ADVARSEL } from './tekster';

const utf8 = (s: string) => new TextEncoder().encode(s);
const medBom = (s: string) => Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8(s)]);
const cp1252 = (s: string) => Uint8Array.from([...s].map((c) => (c === 'ø' ? 0xf8 : c === 'å' ? 0xe5 : c.charCodeAt(0))));

/** Every block and row of a result must slice the text it claims and stay in order. */
function sjekkPosisjoner(r: Leseresultat): void {
  let forrige = 0;
  for (const b of blokkerAv(r)) {
    assert.ok(b.start >= forrige && b.end >= b.start && b.end <= r.text.length, `blokk ${b.start}-${b.end}`);
    forrige = b.end;
  }
  for (const rad of r.rader ?? []) {
    assert.ok(rad.length >= 2);
    for (const b of rad) assert.ok(b.start >= 0 && b.end <= r.text.length && b.start < b.end);
  }
}

const rader = (r: Leseresultat) => (r.rader ?? []).map((rad) => rad.map((b) => r.text.slice(b.start, b.end)));

test('plain files by extension: text, rows, byte-order mark and encoding note', async () => {
  const tilfeller: { ext: string; bytes: Uint8Array; tekst: string; rader?: string[][]; merke?: boolean; notat?: RegExp }[] = [
    { ext: 'txt', bytes: utf8('Kari\r\nNordmann\r\n\r\nslutt'), tekst: 'Kari\r\nNordmann\r\n\r\nslutt', rader: [['Kari', 'Nordmann']] },
    { ext: 'md', bytes: medBom('# Tittel\nlinje'), tekst: '# Tittel\nlinje', rader: [['# Tittel', 'linje']], merke: true },
    { ext: 'txt', bytes: cp1252('Bjørn på tur'), tekst: 'Bjørn på tur', notat: /^lest som windows-1252; kopien er lagret som UTF-8\.$/ },
    { ext: 'csv', bytes: cp1252('navn;by\nBjørn;Ås\n'), tekst: 'navn;by\nBjørn;Ås\n', rader: [['navn', 'by'], ['Bjørn', 'Ås']], merke: true, notat: /med merke \(BOM\), så Excel/ },
    { ext: 'csv', bytes: utf8('navn;by\nBjørn;Ås\n'), tekst: 'navn;by\nBjørn;Ås\n', rader: [['navn', 'by'], ['Bjørn', 'Ås']] },
  ];
  for (const t of tilfeller) {
    const r = await lesDokument({ ext: t.ext }, t.bytes);
    assert.equal(r.text, t.tekst);
    assert.equal(r.blocks, undefined);
    assert.deepEqual(rader(r), t.rader ?? []);
    assert.equal(r.utf8Merke, t.merke, t.ext);
    if (t.notat) assert.match(r.notat ?? '', t.notat);
    else assert.equal(r.notat, undefined);
    sjekkPosisjoner(r);
  }
});

test('json decodes unicode escapes, keeps the source as written beside it and the mark, without rows', async () => {
  const r = await lesDokument({ ext: 'json' }, medBom('{"navn": "Bj\\u00f8rn \\"x\\u0022"}'));
  assert.deepEqual(r, { text: '{"navn": "Bjørn \\"x\\u0022"}', kildetekst: '{"navn": "Bj\\u00f8rn \\"x\\u0022"}', utf8Merke: true });
});

test('skipped kinds answer their warning with an empty text', async () => {
  for (const [ext, warning] of [['ppt', ADVARSEL.ppt], ['png', ADVARSEL.bilde], ['tiff', ADVARSEL.bilde]]) {
    assert.deepEqual(await lesDokument({ ext }, utf8('x')), { text: '', warning });
  }
});

test('an extension without a reader of its own is read as plain text', async () => {
  assert.deepEqual(await lesDokument({ ext: 'log' }, utf8('Ola\nNordmann')), { text: 'Ola\nNordmann' });
  assert.deepEqual(await lesDokument({ ext: '' }, cp1252('ø')), { text: 'ø' });
  assert.ok(harLeser('log'));
});

test('rtf is read as its text, with line rows and the note that the copy is plain text', async () => {
  const rtf = String.raw`{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Times New Roman;}}{\*\generator Skriver;}` +
    String.raw`\f0\fs24 Til Bj\'f8rn \u197?sheim\par Storgata 5\par\par Med hilsen\line Kari}`;
  const r = await lesDokument({ ext: 'rtf' }, Uint8Array.from([...rtf].map((c) => c.charCodeAt(0))));
  assert.equal(r.text, 'Til Bjørn Åsheim\nStorgata 5\n\nMed hilsen\nKari');
  assert.equal(r.blocks, undefined);
  assert.deepEqual(rader(r), [['Til Bjørn Åsheim', 'Storgata 5'], ['Med hilsen', 'Kari']]);
  assert.match(r.notat ?? '', /^RTF: teksten er lest ut; kopien lagres som \.txt/);
  assert.ok(harLeser('rtf'));
});
