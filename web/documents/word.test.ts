import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import JSZip from 'jszip';
import {
  avsnittstekst, dokumentegenskaper, forfatterrekkefølge, innsattMønster, lesesett, lesninger, lesWord, LESNINGSSKILLE, MAKS_LESESETT,
  slettetMønster, sporedeLesninger, type Avsnittslesning, finnAvsnitt, finnRader, radFor, raderFor,
} from './word';
import type { Leseresultat } from './leseresultat';

const fil = (n: string) => new Uint8Array(readFileSync('documents/testdata/' + n));
const skiver = (r: Leseresultat) => (r.blocks ?? []).map((b) => r.text.slice(b.start, b.end));

async function docx(body: string, ekstra: Record<string, string> = {}, prefiks = 'w'): Promise<Uint8Array> {
  const z = new JSZip();
  z.file(
    'word/document.xml',
    `<${prefiks}:document xmlns:${prefiks}="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><${prefiks}:body>${body}</${prefiks}:body></${prefiks}:document>`,
  );
  for (const [k, v] of Object.entries(ekstra)) z.file(k, v);
  return z.generateAsync({ type: 'uint8array' });
}

test('every planted place of the Word fixture is read, and each block slices back to it', async () => {
  const b = fil('spor.docx');
  const r = await lesWord(b);
  const s = skiver(r);
  for (const navn of [
    'Brødtekst om Ola Nordmann, født 01.02.1980.',
    'Slettet Slettesen',
    'Innsatt Innsettesen',
    'Celle Cellesen',
    'Topptekst for Hode Hodesen',
    'Bunntekst for Fot Fotesen',
    'Fotnote om Note Notesen',
    'Kommentar om Merknad Merknadsen',
    'Mellom Mellomsen',
  ])
    assert.ok(s.some((x) => x.includes(navn)), navn);
  // Body, then headers, footers, footnotes and comments, each part after a blank line.
  const i = (t: string) => r.text.indexOf(t);
  assert.ok(i('Ola Nordmann') < i('Hode Hodesen'));
  assert.ok(i('Hode Hodesen') < i('Fot Fotesen') && i('Fot Fotesen') < i('Note Notesen') && i('Note Notesen') < i('Merknad'));
  assert.match(r.text, /Møte med Mellom Mellomsen\n\nTopptekst/);
  assert.deepEqual(await dokumentegenskaper(b), ['Notat om Tittel Tittelsen', 'Saken til Emne Emnesen']);
});

test('a replaced name gives the visible and the rejected reading, linked as one paragraph', async () => {
  const r = await lesWord(fil('spor.docx'));
  const s = skiver(r);
  assert.ok(s.includes('Saksbehandler: Innsatt Innsettesen'));
  assert.ok(s.includes('Saksbehandler: Slettet Slettesen'));
  assert.equal(r.sporet?.length, 2);
  const ledd = r.sporet![0];
  assert.deepEqual(ledd.synlig.map((b) => r.text.slice(b.start, b.end)), ['Saksbehandler: Innsatt Innsettesen']);
  assert.deepEqual(ledd.andre.map((b) => r.text.slice(b.start, b.end)), ['Saksbehandler: Slettet Slettesen']);
  assert.equal(ledd.synlig[0].sporet?.avsnitt, ledd.andre[0].sporet?.avsnitt);
  assert.deepEqual([ledd.synlig[0].sporet?.lesning, ledd.andre[0].sporet?.lesning], [0, 1]);
  // The marked sources: as long as their blocks, unchanged text marked alike in both readings.
  const [ks, ka] = [ledd.synlig[0].sporet!.kilde!, ledd.andre[0].sporet!.kilde!];
  assert.equal(ks.length, 'Saksbehandler: Innsatt Innsettesen'.length);
  assert.equal(ka.length, 'Saksbehandler: Slettet Slettesen'.length);
  assert.equal(ks.slice(0, 13), ka.slice(0, 13));
  assert.notEqual(ks[15], ka[15]);
  assert.match(ks, /^[\ue000-\ue0ff ]+$/);
  // Rows hold the very block records of `blocks`.
  for (const rad of r.rader ?? []) for (const b of rad) assert.ok(r.blocks!.includes(b));
  // A name that stood only between two changes is read as a later reading of its paragraph.
  const senere = r.sporet![1];
  assert.deepEqual(senere.synlig.map((b) => r.text.slice(b.start, b.end)), ['Møte med Slutt Sluttsen']);
  assert.deepEqual(
    senere.andre.map((b) => [r.text.slice(b.start, b.end), b.sporet?.lesning]),
    [['Møte med', 1], ['Møte med Mellom MellomsenSlutt Sluttsen', 2], ['Møte med Mellom Mellomsen', 3]],
  );
});

test('tab-separated paragraphs and table rows become rows', async () => {
  const r = await lesWord(fil('spor.docx'));
  const rader = (r.rader ?? []).map((rad) => rad.map((b) => r.text.slice(b.start, b.end)));
  assert.deepEqual(rader, [
    ['Fornavn', 'Etternavn', 'Telefon'],
    ['Celle Cellesen', '12345678'],
  ]);
});

test('a table row with one changed cell gives the visible and the rejected row', async () => {
  const celle = (x: string) => `<w:tc><w:p>${x}</w:p></w:tc>`;
  const b = await docx(
    `<w:tbl><w:tr>${celle('<w:r><w:t>Fast Fastesen</w:t></w:r>')}${celle(
      '<w:del w:author="A"><w:r><w:delText>Gammel</w:delText></w:r></w:del><w:ins w:author="B"><w:r><w:t>Ny</w:t></w:r></w:ins>',
    )}</w:tr></w:tbl>`,
  );
  const r = await lesWord(b);
  const rader = (r.rader ?? []).map((rad) => rad.map((x) => r.text.slice(x.start, x.end)));
  assert.deepEqual(rader, [
    ['Fast Fastesen', 'Ny'],
    ['Fast Fastesen', 'Gammel'],
  ]);
});

test('nested changes of two authors add the all-text and a later reading', async () => {
  // B inserted "Per Hansen"; A then deleted "Hansen" inside B's insertion.
  const b = await docx(
    '<w:p><w:ins w:author="B"><w:r><w:t>Per </w:t></w:r><w:del w:author="A"><w:r><w:delText>Hansen</w:delText></w:r></w:del></w:ins><w:r><w:t> kom</w:t></w:r></w:p>',
  );
  const r = await lesWord(b);
  const s = skiver(r);
  assert.deepEqual(s, ['Per  kom', 'kom', 'Per Hansen kom']);
  assert.deepEqual(r.blocks!.map((x) => x.sporet?.lesning), [0, 1, 2]);
});

test('a part that binds the main namespace to another prefix, and text-box paragraphs', async () => {
  const b = await docx(
    '<x:p><x:r><x:t>Ytre &amp; Ytresen</x:t></x:r><x:r><x:drawing><x:txbxContent><x:p><x:r><x:t>Boks Boksen</x:t></x:r></x:p></x:txbxContent></x:drawing></x:r></x:p>',
    {},
    'x',
  );
  const r = await lesWord(b);
  assert.deepEqual(skiver(r), ['Ytre & Ytresen', 'Boks Boksen']);
});

test('a package that inflates past the part limit fails with a Norwegian text', async () => {
  const z = new JSZip();
  z.file('word/document.xml', '<w:document/>');
  z.file('word/stor.xml', new Uint8Array(130 * 1024 * 1024));
  const b = await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
  assert.ok(b.length < 1024 * 1024);
  await assert.rejects(lesWord(b), /pakker seg ut til mer enn 128 MiB/);
});

test('bytes that are no zip package make the read fail', async () => {
  await assert.rejects(lesWord(new TextEncoder().encode('ikke en pakke')));
});

const W = { w: ['w'], m: ['m'] };
const ins = (hvem: string, t: string) => `<w:ins w:id="1" w:author="${hvem}"><w:r><w:t xml:space="preserve">${t}</w:t></w:r></w:ins>`;
const del = (hvem: string, t: string) => `<w:del w:id="2" w:author="${hvem}"><w:r><w:delText xml:space="preserve">${t}</w:delText></w:r></w:del>`;
const fast = (t: string) => `<w:r><w:t xml:space="preserve">${t}</w:t></w:r>`;
// A typed "Ola"; B deleted it and typed "Kari" right after.
const ERSTATTET = `<w:p><w:ins w:id="1" w:author="A">${del('B', 'Ola')}</w:ins>${ins('B', 'Kari')}${fast(' kom')}</w:p>`;

test('the author order splits a reviewer into generations and orders interleaved insertions', () => {
  const tilfeller: [string, [string, string][], string[][], Partial<Avsnittslesning>][] = [
    // B's deletion inside A's insertion came later; so did B's insertion right after it.
    [ERSTATTET, [['A', 'B\u00011']], [['B\u00011']], { tekst: 'Kari kom\n', original: ' kom\n', alle: 'OlaKari kom\n', nøstet: true, senere: ['Ola kom\n'] }],
    // A, then B, then A again next to it: A's text came before B's.
    [`<w:p>${ins('A', 'Kari ')}${ins('B', 'Ola ')}${ins('A', 'Nordmann')}</w:p>`, [['A', 'B']], [['B']], { tekst: 'Kari Ola Nordmann\n', senere: ['Kari Nordmann\n'] }],
    // Visible text between two insertions breaks their adjacency: no order, no later reading.
    [`<w:p>${ins('A', 'Kari')}${fast(' og ')}${ins('B', 'Ola')}${fast(' ')}${ins('A', 'Per')}</w:p>`, [], [], { tekst: 'Kari og Ola Per\n', nøstet: false, senere: [] }],
  ];
  for (const [xml, kanter, sett, ventet] of tilfeller) {
    const rf = forfatterrekkefølge(xml, W);
    assert.deepEqual(rf?.kantliste ?? [], kanter, xml);
    assert.deepEqual(rf && rf.kanter.size ? lesesett(rf).map((s) => [...s]) : [], sett, xml);
    const l = lesninger(xml, W);
    for (const [k, v] of Object.entries(ventet)) assert.deepEqual(l[k as keyof Avsnittslesning], v, `${k}: ${xml}`);
  }
  // The split identity is written into the XML, so later steps see it.
  assert.match(forfatterrekkefølge(ERSTATTET, W)!.xml, /<w:del w:id="2" w:author="B\u00011">/);
  assert.equal(forfatterrekkefølge(`<w:p>${del('A', 'x')}</w:p>`, W), null);
});

test('reading sets stay at twelve, none empty and no two alike', () => {
  const forfattere = 'ABCDEFGHIJKLMNOP'.split('');
  const xml = '<w:p>' + [...forfattere, ...forfattere].map((a, i) => ins(a, `ord${i} `)).join('') + '</w:p>';
  const sett = lesesett(forfatterrekkefølge(xml, W)!);
  assert.equal(sett.length, MAKS_LESESETT);
  assert.ok(sett.every((s) => s.size > 0));
  assert.equal(new Set(sett.map((s) => [...s].sort().join())).size, sett.length);
  assert.ok(lesninger(xml, W).senere.length <= MAKS_LESESETT);
});

test('an earlier stage of a replaced name is read and linked to its paragraph', async () => {
  const r = await lesWord(await docx(ERSTATTET));
  assert.deepEqual(skiver(r), ['Kari kom', 'kom', 'OlaKari kom', 'Ola kom']);
  assert.deepEqual(r.blocks!.map((b) => b.sporet?.lesning), [0, 1, 2, 3]);
  assert.equal(r.sporet?.length, 1);
  assert.equal(r.sporet![0].andre.length, 3);
  // Every block carries a marked source of its own length.
  for (const b of r.blocks!) assert.equal(b.sporet?.kilde?.length, b.end - b.start);
});

test('a table row shares its reading sets: the all-text and later rows take every cell', async () => {
  const celle = (x: string) => `<w:tc>${x}</w:tc>`;
  const b = await docx(`<w:tbl><w:tr>${celle(`<w:p>${fast('Fast Fastesen')}</w:p>`)}${celle(ERSTATTET)}</w:tr></w:tbl>`);
  const r = await lesWord(b);
  const rader = (r.rader ?? []).map((rad) => rad.map((x) => r.text.slice(x.start, x.end)));
  assert.deepEqual(rader, [
    ['Fast Fastesen', 'Kari kom'],
    ['Fast Fastesen', 'kom'],
    ['Fast Fastesen', 'OlaKari kom'],
    ['Fast Fastesen', 'Ola kom'],
  ]);
  // The unchanged cell lends its visible block to every row; it is appended once.
  assert.equal(skiver(r).filter((s) => s === 'Fast Fastesen').length, 1);
});

test('whole-part readings for the verifier reject each reading set over the whole part', () => {
  // Flattened as the verifier does: a paragraph end is a line break.
  const tekst = (xml: string) => xml.replace(/<\/w:p>/g, '\n').replace(/<[^>]*>/g, '');
  const xml = `<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p>${fast('Til')}</w:p>${ERSTATTET}</w:body></w:document>`;
  const lesninger = sporedeLesninger(xml);
  assert.equal(lesninger.length, 1);
  assert.equal(tekst(lesninger[0]), 'Til\nOla kom\n');
  assert.ok(lesninger[0].startsWith('<w:document'));
  // A part without an order has none.
  assert.deepEqual(sporedeLesninger(`<w:body><w:p>${ins('A', 'x')}</w:p></w:body>`), []);
  // A text box inside a paragraph is read on its own, set apart from the text around it.
  const boks = `<w:body><w:p>${fast('Før ')}<w:r><w:drawing><w:txbxContent><w:p>${fast('Boks')}</w:p></w:txbxContent></w:drawing></w:r>${fast('etter')}</w:p>${ERSTATTET}</w:body>`;
  const [medBoks] = sporedeLesninger(boks, W);
  assert.equal(tekst(medBoks), `Før etter\n${LESNINGSSKILLE}Boks\nOla kom\n`);
});

test('the shared patterns find deleted and inserted content under any prefix', () => {
  const xml = `<x:p>${del('A', 'Ola').replace(/w:/g, 'x:')}<x:ins x:author="B"/>${ins('B', 'Kari').replace(/w:/g, 'x:')}</x:p>`;
  assert.deepEqual([...xml.matchAll(slettetMønster())].map((m) => m[2]), ['del']);
  assert.deepEqual([...xml.matchAll(innsattMønster())].map((m) => m[2]), ['ins']);
  assert.equal(avsnittstekst(xml, { w: ['x'], m: ['m'] }), 'Kari\n');
});

test('changes nested thousands deep read as part of the outer ones', async () => {
  let inn = fast('Kari Dypesen');
  for (let i = 0; i < 5000; i++) inn = i % 2 ? `<w:ins w:author="A${i % 5}">${inn}</w:ins>` : `<w:del w:author="B${i % 7}">${inn}</w:del>`;
  const r = await lesWord(await docx(`<w:p>${inn}</w:p>`));
  assert.ok(skiver(r).includes('Kari Dypesen'));
  assert.ok((r.sporet?.[0]?.andre.length ?? 0) <= MAKS_LESESETT + 2);
  assert.ok(sporedeLesninger(`<w:body><w:p>${inn}</w:p></w:body>`, W).length <= MAKS_LESESETT);
});

test('the innermost row of every paragraph, found in one sweep, is the row a search finds', () => {
  const celle = (x: string) => `<w:tc>${x}</w:tc>`;
  const p = (t: string) => `<w:p>${fast(t)}</w:p>`;
  const indre = `<w:tbl><w:tr>${celle(p('c'))}${celle(p('d'))}</w:tr><w:tr>${celle(p('e'))}</w:tr></w:tbl>`;
  const xml = `<w:body>${p('a')}<w:tbl><w:tr>${celle(p('b') + indre + p('f'))}</w:tr></w:tbl>${p('g')}<w:tbl><w:tr>${celle(p('h'))}</w:tr></w:tbl></w:body>`;
  const rader = finnRader(xml, W);
  const starter = finnAvsnitt(xml, W).map((a) => a.start);
  assert.deepEqual(raderFor(rader, starter), starter.map((s) => radFor(rader, s)));
  assert.deepEqual(raderFor(rader, starter).map((r) => (r ? rader.indexOf(r) : -1)), [-1, 0, 1, 1, 2, 0, -1, 3]);
});
