// The package scrub's reading of parts (encodings of XML and plain text, packed parts holding
// a package, imported content), the properties, the written package's entries, and the code
// list placed and taken out whatever the producer's prefixes, quotes and attributes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { gzip, ungzip } from 'pako';
import { klartekst, klartekstBytes, Kontordeler, rensKontor, rensMetadata, xmlTekst } from './kontorpakke';
import { fjernKodeliste, leggTilKodeliste } from './kontorinnhold';
import { lagPresentasjon, lagWord, verdifinner } from './testkontor';

const VERDIER: Record<string, string> = { 'Kari Nordmann': '[Person 1]', 'Åse Ødegård': '[Person 2]' };
const finn = verdifinner(VERDIER);
const latin1 = (t: string) => Uint8Array.from(t, (c) => c.charCodeAt(0));
const utf16 = (t: string, le: boolean, merke = false) => {
  const b = new Uint8Array((t.length + (merke ? 1 : 0)) * 2);
  const v = new DataView(b.buffer);
  [...(merke ? '\uFEFF' : ''), ...t].forEach((c, i) => v.setUint16(i * 2, c.charCodeAt(0), le));
  return b;
};
const egen = (t: string) => `<egen>${t}</egen>`;

test('an XML part is read in the encoding its bytes and declaration give, and written back as UTF-8', async () => {
  const tilfeller: Array<[hva: string, bytes: Uint8Array, tekst: string]> = [
    [
      'Latin-1 named in the declaration',
      latin1(`<?xml version="1.0" encoding="ISO-8859-1"?>${egen('Åse Ødegård, blåbær')}`),
      `<?xml version="1.0" encoding="UTF-8"?>${egen('Åse Ødegård, blåbær')}`,
    ],
    ['UTF-16 LE without a mark', utf16(egen('Åse Ødegård'), true), egen('Åse Ødegård')],
    ['UTF-16 BE without a mark', utf16(egen('Åse'), false), egen('Åse')],
    ['UTF-16 LE with its mark', utf16(egen('Åse'), true, true), egen('Åse')],
    [
      'UTF-8 that declares UTF-16, as .NET writes it',
      new TextEncoder().encode(`<?xml version="1.0" encoding="utf-16"?>${egen('Åse')}`),
      `<?xml version="1.0" encoding="UTF-8"?>${egen('Åse')}`,
    ],
    ['a few bytes before the first "<"', new TextEncoder().encode(`\r\n  ${egen('Åse')}`), egen('Åse')],
  ];
  for (const [hva, bytes, tekst] of tilfeller) assert.equal(xmlTekst(bytes, true), tekst, hva);
  assert.throws(() => xmlTekst(Uint8Array.of(0x3c, 0x61, 0x3e, 0xc5, 0x3c, 0x2f, 0x61, 0x3e), true));

  const notater: string[] = [];
  const kopi = await rensKontor(
    await lagWord({
      ekstra: {
        'customXml/item1.xml': tilfeller[0][1],
        'customXml/item2.xml': tilfeller[1][1],
        'customXml/item3.xml': latin1(egen('Åse Ødegård')),
      },
    }),
    finn,
    notater,
  );
  const z = await JSZip.loadAsync(kopi);
  const les = async (n: string) =>
    new TextDecoder('utf-8', { fatal: true }).decode(await z.file(n)!.async('uint8array'));
  assert.equal(await les('customXml/item1.xml'), `<?xml version="1.0" encoding="UTF-8"?>${egen('[Person 2], blåbær')}`);
  assert.equal(await les('customXml/item2.xml'), egen('[Person 2]'));
  // Undeclared Latin-1 is no UTF-8: the part cannot be read as it claims, and is emptied with a note.
  const k = await Kontordeler.les(kopi);
  assert.equal(k.deler.get('customXml/item3.xml')!.length, 0);
  assert.ok(notater.includes('customXml/item3.xml: XML-delen lot seg ikke lese og er tømt'), notater.join('\n'));
});

test('a plain-text part keeps its encoding; bytes that are no text are judged by their strings', async () => {
  const tilfeller: Array<[hva: string, bytes: Uint8Array, koding: string | null]> = [
    ['UTF-8', new TextEncoder().encode('Åse Ødegård\n'), 'utf-8'],
    ['UTF-8 with a mark', Uint8Array.of(0xef, 0xbb, 0xbf, ...new TextEncoder().encode('Åse Ødegård')), 'utf-8-bom'],
    ['UTF-16 LE with a mark', utf16('Åse Ødegård', true, true), 'utf-16le'],
    ['UTF-16 BE with a mark', utf16('Åse Ødegård', false, true), 'utf-16be'],
    ['ISO-8859-1', latin1('Åse Ødegård;blåbær\r\n'), 'iso-8859-1'],
    ['binary', Uint8Array.from({ length: 64 }, (_x, i) => i * 7), null],
  ];
  for (const [hva, bytes, koding] of tilfeller) {
    const t = klartekst(bytes);
    assert.equal(t?.koding ?? null, koding, hva);
    if (t) {
      assert.match(t.tekst, /^Åse Ødegård/u, hva);
      assert.deepEqual(klartekstBytes(t, t.tekst), bytes, `${hva}: written back as read`);
    }
  }
  const notater: string[] = [];
  const ut = await Kontordeler.les(
    await rensKontor(
      await lagWord({
        ekstra: {
          'word/data.csv': latin1('navn;by\r\nÅse Ødegård;Bø\r\n'),
          'word/rå.txt': latin1('\u0001\u0002Åse Ødegård\u0003'.repeat(4)),
        },
      }),
      finn,
      notater,
    ),
  );
  assert.deepEqual(ut.deler.get('word/data.csv'), latin1('navn;by\r\n[Person 2];Bø\r\n'));
  assert.equal(ut.deler.get('word/rå.txt')!.length, 0);
  assert.ok(notater.includes('word/rå.txt: ukjent del (txt) hadde en opplysning og er tømt'), notater.join('\n'));
});

test('a packed part holding a package is cleaned as a nested package, and emptied only when too deep', async () => {
  const indre = await lagWord();
  const notater: string[] = [];
  const ut = await Kontordeler.les(
    await rensKontor(await lagWord({ ekstra: { 'word/pakket.bin.gz': gzip(indre) } }), finn, notater),
  );
  const pakket = ungzip(ut.deler.get('word/pakket.bin.gz')!);
  const tekst = [...(await Kontordeler.les(pakket)).deler.values()].map((d) => new TextDecoder().decode(d)).join('');
  assert.ok(tekst.length > 0 && !tekst.includes('Kari Nordmann'));
  assert.ok(
    notater.includes('word/pakket.bin.gz: pakket del (gzip) pakket ut, renset og pakket igjen'),
    notater.join('\n'),
  );
  assert.ok(
    notater.some((n) => n.startsWith('word/pakket.bin.gz › ')),
    notater.join('\n'),
  );

  const dypt: string[] = [];
  const dyp = await Kontordeler.les(
    await rensKontor(await lagWord({ ekstra: { 'word/pakket.bin.gz': gzip(indre) } }), finn, dypt, { dybde: 2 }),
  );
  assert.equal(dyp.deler.get('word/pakket.bin.gz')!.length, 0);
  assert.ok(dypt.includes('word/pakket.bin.gz: pakket del (gzip) lot seg ikke lese og er tømt'), dypt.join('\n'));
});

test('imported content, also when only its relationship says so, becomes a stand-in of its own form', async () => {
  const aFChunk = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/aFChunk';
  const notater: string[] = [];
  const kilde = await lagWord({
    ekstra: {
      'word/innhold.htm': '<html><body>Kari Nordmann</body></html>',
      'word/afchunk1.mht': 'MIME-Version: 1.0\r\n\r\nKari Nordmann',
      'word/altChunk2.rtf': '{\\rtf1 Kari Nordmann}',
      'word/chunk3.xml': '<doc>Kari Nordmann</doc>',
      'word/_rels/document.xml.rels': `<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${aFChunk}" Target="innhold.htm"/></Relationships>`,
    },
  });
  const ut = await Kontordeler.les(await rensKontor(kilde, finn, notater));
  const t = (n: string) => new TextDecoder().decode(ut.deler.get(n));
  const sagt = '[Nivra: importert innhold er tatt ut av kopien.]';
  assert.equal(t('word/innhold.htm'), `<html><body><p>${sagt}</p></body></html>`);
  assert.match(t('word/afchunk1.mht'), /^MIME-Version: 1\.0\r\nContent-Type: text\/html; charset=utf-8\r\n\r\n<html>/u);
  assert.match(t('word/altChunk2.rtf'), /^\{\\rtf1\b[\s\S]*\[Nivra: importert innhold er tatt ut av kopien\.\]/u);
  assert.match(t('word/chunk3.xml'), /<w:document\b[\s\S]*<w:body>[\s\S]*\[Nivra: importert/u);
  for (const n of ['innhold.htm', 'afchunk1.mht', 'altChunk2.rtf', 'chunk3.xml'])
    assert.ok(notater.includes(`word/${n}: importert innhold (altChunk) er tatt ut av kopien`), n);
});

test('the written package has no folder entries, and the parts are visited in name order after renaming', async () => {
  const deler: string[] = [];
  const ut = await rensKontor(
    await lagWord({
      ekstra: { 'word/media/Kari Nordmann.png': new Uint8Array(8), 'word/media/a.bin': new Uint8Array(8) },
    }),
    finn,
    [],
    { vedDel: (n) => void (n && deler.push(n)) },
  );
  const z = await JSZip.loadAsync(ut);
  assert.deepEqual(
    Object.values(z.files).filter((f) => f.dir),
    [],
  );
  const løkken = deler.slice(deler.indexOf('[Content_Types].xml'));
  assert.deepEqual(løkken, [...løkken].sort());
  assert.ok(løkken.includes('word/media/renset1.png'));
});

test('document properties: a person field becomes what the person-field function gives, or empty; text fields are searched', () => {
  const kjerne =
    '<cp:coreProperties xmlns:cp="c" xmlns:dc="d"><dc:title>Brev til Kari Nordmann &amp; Co</dc:title>' +
    '<dc:creator>Kari Nordmann</dc:creator><cp:lastModifiedBy>Ola</cp:lastModifiedBy><cp:keywords/>' +
    '<dc:description></dc:description></cp:coreProperties>';
  assert.equal(
    rensMetadata(kjerne, finn),
    '<cp:coreProperties xmlns:cp="c" xmlns:dc="d"><dc:title>Brev til [Person 1] &amp; Co</dc:title>' +
      '<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy><cp:keywords/>' +
      '<dc:description></dc:description></cp:coreProperties>',
  );
  const felt: string[] = [];
  const ut = rensMetadata(
    kjerne + '<Properties><Company>A &lt;B&gt;</Company></Properties>',
    finn,
    (etikett, verdi) => {
      felt.push(`${etikett}=${verdi}`);
      return `<${etikett}>`;
    },
  );
  assert.deepEqual(felt, ['dc:creator=Kari Nordmann', 'cp:lastModifiedBy=Ola', 'Company=A <B>']);
  assert.match(ut, /<dc:creator>&lt;dc:creator&gt;<\/dc:creator>/u);
  assert.match(ut, /<Company>&lt;Company&gt;<\/Company>/u);
});

test('the code list: headings given, prefixes and quotes of the producer, and taken out of Word whatever its paragraphs look like', async () => {
  const liste = {
    tittel: 'Kodeliste fra Nivra',
    innledning: 'Forklaring.',
    kolonner: ['Kort', 'Lang'] as const,
    rader: [['[Person 1]', '[PERSON_ABC-DEF]']] as const,
  };
  // A presentation whose root does not declare the relationships namespace.
  const pres = await Kontordeler.les(await lagPresentasjon());
  pres.settTekst(
    'ppt/presentation.xml',
    pres
      .tekst('ppt/presentation.xml')!
      .replace(/\sxmlns:r="[^"]*"/u, '')
      .replace(
        /<p:sldIdLst>/u,
        '<p:sldIdLst xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">',
      ),
  );
  leggTilKodeliste(pres, 'pptx', liste);
  assert.match(
    pres.tekst('ppt/presentation.xml')!,
    /^[\s\S]*<p:presentation xmlns:nivrar="[^"]*relationships"[\s\S]*<p:sldId id="\d+" nivrar:id="rIdNivra1"\/>/u,
  );
  assert.match(pres.tekst('ppt/slides/slide2.xml')!, /Kort\tLang/u);

  // A workbook with prefixed elements and single quotes that already has a "Kodeliste".
  const bok = new Kontordeler();
  bok.settTekst('[Content_Types].xml', '<Types></Types>');
  bok.settTekst(
    'xl/workbook.xml',
    `<x:workbook xmlns:x="s" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets><x:sheet name='kodeliste' sheetId='4' r:id='rId1'/></x:sheets></x:workbook>`,
  );
  leggTilKodeliste(bok, 'xlsx', liste);
  assert.match(
    bok.tekst('xl/workbook.xml')!,
    /<x:sheet name="Kodeliste 2" sheetId="5" r:id="rIdNivra1"\/><\/x:sheets>/u,
  );
  assert.match(fjernKodeliste(bok, 'xlsx')!, /Kort\s+Lang\s+\[Person 1\]/u);
  assert.ok(!bok.tekst('xl/workbook.xml')!.includes('Kodeliste 2') && !bok.deler.has('xl/worksheets/sheet1.xml'));

  // Word: the main part by its content type, whatever the order of the attributes.
  const ord = await Kontordeler.les(await lagWord());
  const dok = ord.tekst('word/document.xml')!;
  ord.deler.delete('word/document.xml');
  ord.settTekst('word/hoved.xml', dok);
  ord.settTekst(
    '[Content_Types].xml',
    ord
      .tekst('[Content_Types].xml')!
      .replace(
        /<Override PartName="\/word\/document\.xml" ContentType="([^"]*)"\/>/u,
        '<Override ContentType="$1" PartName="/word/hoved.xml"/>',
      ),
  );
  leggTilKodeliste(ord, 'docx', liste);
  assert.match(ord.tekst('word/hoved.xml')!, /Kodeliste fra Nivra[\s\S]*Kort[\s\S]*Lang/u);

  // Word resaved: paragraphs with attributes, another prefix, an empty paragraph written open.
  const w = 'xmlns:ns0="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
  const før = `<ns0:p ns0:rsidR="1"><ns0:r><ns0:t>Hilsen Kari</ns0:t></ns0:r></ns0:p>`;
  const kopi =
    `<ns0:document ${w}><ns0:body>${før}` +
    `<ns0:p ns0:rsidR="2"><ns0:r><ns0:br ns0:type="page"/></ns0:r></ns0:p>` +
    `<ns0:p ns0:rsidR="3"><ns0:r><ns0:t>Kodeliste fra Nivra</ns0:t></ns0:r></ns0:p><ns0:p><ns0:r><ns0:t>Forklaring.</ns0:t></ns0:r></ns0:p>` +
    `<ns0:tbl><ns0:tr><ns0:tc><ns0:p><ns0:r><ns0:t>[Person 1]</ns0:t></ns0:r></ns0:p></ns0:tc><ns0:tc><ns0:p><ns0:r><ns0:t>[PERSON_ABC-DEF]</ns0:t></ns0:r></ns0:p></ns0:tc></ns0:tr></ns0:tbl>` +
    `<ns0:p ns0:rsidR="4"></ns0:p><ns0:sectPr/></ns0:body></ns0:document>`;
  const p = new Kontordeler();
  p.settTekst('word/document.xml', kopi);
  assert.match(fjernKodeliste(p, 'docx')!, /\[Person 1\][\s\S]*\[PERSON_ABC-DEF\]/u);
  assert.equal(
    p.tekst('word/document.xml'),
    `<ns0:document ${w}><ns0:body>${før}<ns0:sectPr/></ns0:body></ns0:document>`,
  );
});
