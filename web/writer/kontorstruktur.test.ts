import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settTolker, type Oppdrag } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../documents/regneark-kjerne';
import { skrivKopier, type Kodeform } from './kopiskriver';
import { testbakside } from './testbakside';
import { lesing, åpnesAvLibreOffice } from './testkontorlesing';
import { deltekster, KONTORVERDIER, lagOpenpyxlBok, lagWordMedStrukturnavn, STRUKTURNAVN } from './testkontor';
import { skriververden } from '../runs/skriververden';
import { attributtslag, erStrukturverdi } from './kontorattributter';
import { renskXml } from './kontorxml';
import { kontrollerKopi } from './verifikator';
import JSZip from 'jszip';

settTolker(async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));

test('values the schema fixes stay: attribute rules and structural values', () => {
  const tilfeller: [element: string, navn: string, verdi: string, slag: string][] = [
    ['w:headerReference', 'w:type', 'even', 'struktur'],
    ['a:font', 'script', 'Hans', 'struktur'],
    ['a:font', 'typeface', 'Hans Berg Sans', 'struktur'],
    ['w:pStyle', 'w:val', 'Even', 'struktur'],
    ['w:basedOn', 'w:val', 'Hans', 'struktur'],
    ['w:style', 'w:styleId', 'Hans', 'struktur'],
    ['Relationship', 'Type', 'http://x/header', 'struktur'],
    ['w:fldChar', 'w:fldCharType', 'begin', 'struktur'],
    ['w:alias', 'w:val', 'Hans Berg', 'tekst'],
    ['w:comment', 'w:author', 'Even Lund', 'tekst'],
    ['wp:docPr', 'descr', 'Bilde av Hans Berg', 'tekst'],
    ['a:off', 'x', '123456', 'struktur'],
    ['xdr:pic', 'x', '150385 12363', 'tekst'],
    ['person', 'userId', 'S::hans.berg@eksempel.no::0f1e', 'bruker'],
    ['Relationship', 'Target', 'footer2.xml', 'struktur'],
  ];
  for (const [element, navn, verdi, slag] of tilfeller)
    assert.equal(attributtslag({ element, navn, verdi, strukturert: true }), slag, `${element} ${navn}="${verdi}"`);
  // An external relationship is a link, searched as a path.
  assert.equal(
    attributtslag({
      element: 'Relationship',
      navn: 'Target',
      verdi: 'file:///C:/Users/hans/brev.docx',
      strukturert: false,
      eksternt: true,
    }),
    'lenke',
  );
  assert.equal(erStrukturverdi('A1:B2 $C$3', true), true);
  assert.equal(erStrukturverdi('150385 12363'), false);
  assert.equal(erStrukturverdi('{3F2504E0-4F89-11D3-9A0C-0305E82C3301}'), true);
});

test("a letter naming Even and Hans keeps its even-page header and the theme's script, and LibreOffice opens the copy", async () => {
  const filer = { 'notat.docx': await lagWordMedStrukturnavn() };
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Saker/${n}`, d])));
  const { lesing: l, funn } = await lesing('/h/Saker', filer, STRUKTURNAVN);
  const former: Kodeform[] = ['lapp', 'kort'];
  for (const [i, kodeform] of former.entries()) {
    const res = await skrivKopier(skriververden, l, { funn, kodeform });
    assert.deepEqual(res.medMangler, [], `${kodeform}: ${JSON.stringify(res.ikkeRent)}`);
    const kopi = b.filer.get(`/h/Saker-klar${i ? ` ${i + 1}` : ''}/notat.docx`)!;
    const deler = await deltekster(kopi);
    assert.match(deler.get('word/document.xml')!, /<w:headerReference w:type="even" r:id="rId3"\/>/u, kodeform);
    assert.match(deler.get('word/theme/theme1.xml')!, /<a:font script="Hans" typeface="宋体"\/>/u, kodeform);
    for (const [del, t] of deler) for (const v of STRUKTURNAVN) assert.ok(!t.includes(v), `${kodeform}: ${v} i ${del}`);
    const åpnes = åpnesAvLibreOffice('notat.docx', kopi);
    if (åpnes !== null) assert.ok(åpnes, `${kodeform}: LibreOffice åpner ikke kopien`);
  }
});

test('the verifier calls a code in a structural attribute damage, and a kept schema value no remnant', async () => {
  const z = await JSZip.loadAsync(await lagWordMedStrukturnavn());
  const dok = (await z.file('word/document.xml')!.async('string')).replace(/Even Lund|Hans Berg/gu, '[Person 1]');
  const tema = await z.file('word/theme/theme1.xml')!.async('string');
  z.file('word/document.xml', dok);
  z.file('word/header1.xml', '<w:hdr xmlns:w="w"><w:p><w:r><w:t>Til [Person 1]</w:t></w:r></w:p></w:hdr>');
  z.file('word/header2.xml', '<w:hdr xmlns:w="w"><w:p><w:r><w:t>Fra [Person 2]</w:t></w:r></w:p></w:hdr>');
  const finn = (t: string) =>
    [...t.matchAll(/\b(?:Even|Hans)\b/gu)].map((m) => ({
      start: m.index!,
      end: m.index! + m[0].length,
      token: '[Person 1]',
    }));
  const ren = await kontrollerKopi(await z.generateAsync({ type: 'uint8array' }), 'notat.docx', finn);
  assert.deepEqual(ren.rester, []);
  assert.deepEqual(ren.ulest, []);
  z.file('word/theme/theme1.xml', tema.replace('script="Hans"', 'script="[Person 1]"'));
  const skadet = await kontrollerKopi(await z.generateAsync({ type: 'uint8array' }), 'notat.docx', finn);
  assert.ok(
    skadet.ulest.some((u) => u.includes('theme1.xml') && u.includes('script="[Person 1]"')),
    JSON.stringify(skadet),
  );
});

test('a workbook written by openpyxl gets its code-list sheet with a declared relationships prefix', async () => {
  const filer = { 'kontakter.xlsx': await lagOpenpyxlBok() };
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Saker/${n}`, d])));
  const { lesing: l, funn } = await lesing('/h/Saker', filer, [KONTORVERDIER.navn]);
  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'kort' });
  assert.deepEqual(res.medMangler, [], JSON.stringify(res.ikkeRent));
  const kopi = b.filer.get('/h/Saker-klar/kontakter.xlsx')!;
  const bok = (await deltekster(kopi)).get('xl/workbook.xml')!;
  const rot = /<workbook\b[^>]*>/u.exec(bok)![0];
  for (const m of bok.matchAll(/<sheet\b([^>]*)\/>/gu)) {
    const pre = /\s([\w.-]+):id=/u.exec(m[1])![1];
    assert.ok(
      rot.includes(`xmlns:${pre}=`) || m[1].includes(`xmlns:${pre}=`),
      `${m[0]} bruker et prefiks uten erklæring`,
    );
  }
  assert.match(bok, /name="Kodeliste"/u);
  const åpnes = åpnesAvLibreOffice('kontakter.xlsx', kopi);
  if (åpnes !== null) assert.ok(åpnes, 'LibreOffice åpner ikke kopien');
});

test('a relationship keeps its part as target even when a found name reads in it; an external target is cleaned as a path', () => {
  const finn = (t: string) =>
    [...t.matchAll(/footer|Hans Berg/giu)].map((m) => ({
      start: m.index,
      end: m.index + m[0].length,
      token: '[Person 1]',
    }));
  const rels =
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
    '<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer2.xml"/>' +
    '<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="file:///C:/Saker/Hans%20Berg/brev.docx" TargetMode="External"/></Relationships>';
  const ut = renskXml(rels, finn).xml;
  assert.match(ut, /Target="footer2\.xml"/u);
  assert.match(ut, /Target="file:\/\/\/C:\/Saker\/\[Person 1\]\/brev\.docx"/u);
});
