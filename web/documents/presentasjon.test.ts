import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import JSZip from 'jszip';
import { extractPptx, talteIPptx } from './presentasjon';
import { lesAndreDeler, topptekstkoder } from './andredeler';
import { lesWord } from './word';
import type { Leseresultat } from './leseresultat';

const fil = (n: string) => new Uint8Array(readFileSync('documents/testdata/' + n));
const skiver = (r: Leseresultat) => (r.blocks ?? []).map((b) => r.text.slice(b.start, b.end));

test('slides and notes of the presentation fixture are read, one row per slide', async () => {
  const r = await extractPptx(fil('notater.pptx'));
  assert.deepEqual(skiver(r), [
    'Lysbilde en om Kari Nordmann',
    'Telefon 98765432',
    'Linje brudd',
    'Lysbilde to om Per Hansen',
    'Notat: ring Notat Notatsen',
  ]);
  assert.equal(r.rader?.length, 1);
  assert.match(r.text, /brudd\n\nLysbilde to om Per Hansen\n\nNotat/);
});

test('presentation properties, comments, authors, alternative texts and link targets are collected', async () => {
  const b = fil('notater.pptx');
  const talte = await talteIPptx(b);
  assert.ok(talte.includes('Foredrag av Tittel Talersen'));
  const andre = skiver(await lesAndreDeler(b));
  for (const t of [
    'Bilde av Alt Alternativsen',
    'Kommentar fra Kom Kommentarsen',
    'Forfatter Kommentarsen',
    'lenke.lenkesen@example.no subject Hei der',
    'Firma Bedriftsen AS',
    'Leder Sjefsen',
  ])
    assert.ok(andre.includes(t), t + ' i ' + JSON.stringify(andre));
  // Statistics of the application part are no personal data.
  assert.ok(!andre.some((t) => t.includes('Microsoft Office')), JSON.stringify(andre));
  // Slide body paragraphs are the presentation reader's, not collected again here.
  assert.ok(!andre.includes('Lysbilde en om Kari Nordmann'));
});

test('the Word comment author is among the other texts', async () => {
  const andre = skiver(await lesAndreDeler(fil('spor.docx')));
  assert.ok(andre.includes('Kommentar Kommentarsen'));
});

test('sheet header and footer codes split into their words', () => {
  assert.deepEqual(topptekstkoder('&LSide &P av &N&RKonfidensielt'), ['Side ', ' av ', 'Konfidensielt']);
  assert.deepEqual(topptekstkoder('&CA&&B'), ['A&B']);
});

test('embedded packages are read to a depth of two', async () => {
  const pakke = async (filer: Record<string, string | Uint8Array>) => {
    const z = new JSZip();
    for (const [k, v] of Object.entries(filer)) z.file(k, v);
    return z.generateAsync({ type: 'uint8array' });
  };
  const doc = (t: string) =>
    `<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>${t}</w:t></w:r></w:p></w:body></w:document>`;
  const nivå3 = await pakke({ 'word/document.xml': doc('Tredje Nivåsen') });
  const nivå2 = await pakke({ 'word/document.xml': doc('Andre Nivåsen'), 'word/embeddings/c.docx': nivå3 });
  const nivå1 = await pakke({ 'word/document.xml': doc('Første Nivåsen'), 'word/embeddings/b.docx': nivå2 });
  const topp = await pakke({ 'word/document.xml': doc('Topp'), 'word/embeddings/a.docx': nivå1 });
  const leser = (b: Uint8Array) => lesWord(b);
  const andre = skiver(await lesAndreDeler(topp, leser));
  assert.ok(andre.includes('Første Nivåsen'));
  assert.ok(andre.includes('Andre Nivåsen'));
  assert.ok(!andre.includes('Tredje Nivåsen'));
});
