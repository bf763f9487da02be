import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { renskXml, type Kontorfinner } from './kontorxml';
import { ikkeVelformet } from './velformet';
import { delart, Kontordeler, rensKontor } from './kontorpakke';
import { tomCfb, tomPng } from './bilderens';
import {
  fjernKodeliste,
  fjernNokkelEgenskap,
  leggTilKodeliste,
  lesNokkelEgenskap,
  settNokkelEgenskap,
} from './kontorinnhold';
import { deltekster, lagArbeidsbok, lagPresentasjon, lagWord, verdifinner } from './testkontor';

// A finder over fixed values, as the copy writer's finder behaves for these texts.
const VERDIER: Record<string, string> = {
  'Kari Nordmann': '[Person 1]',
  '15038512363': '[Fødselsnummer 1]',
  'kari.nordmann@eksempel.no': '[E-post 1]',
};
const finn: Kontorfinner = verdifinner(VERDIER);
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

test('XML parts: values split over runs, tracked changes, nested paragraphs, formulas, numbers and attributes', () => {
  const tilfeller: Array<[hva: string, inn: string, ut: string, valg?: Parameters<typeof renskXml>[2]]> = [
    [
      'a name over three runs and a proofing mark lands in the first run',
      `<w:p ${W}><w:r><w:t>K</w:t></w:r><w:proofErr w:type="spellStart"/><w:r><w:t>ari Nord</w:t></w:r><w:r><w:t>mann sa</w:t></w:r></w:p>`,
      `<w:p ${W}><w:r><w:t xml:space="preserve">[Person 1]</w:t></w:r><w:proofErr w:type="spellStart"/><w:r><w:t xml:space="preserve"></w:t></w:r><w:r><w:t xml:space="preserve"> sa</w:t></w:r></w:p>`,
    ],
    [
      'a deleted name is replaced inside its deletion',
      `<w:p><w:del w:author="A"><w:r><w:delText>Kari Nordmann</w:delText></w:r></w:del><w:r><w:t>ny tekst</w:t></w:r></w:p>`,
      `<w:p><w:del w:author="A"><w:r><w:delText xml:space="preserve">[Person 1]</w:delText></w:r></w:del><w:r><w:t>ny tekst</w:t></w:r></w:p>`,
    ],
    [
      'a name whose first half was inserted keeps its token in the plain run',
      `<w:p><w:ins w:author="A"><w:r><w:t>Kari </w:t></w:r></w:ins><w:r><w:t>Nordmann kom</w:t></w:r></w:p>`,
      `<w:p><w:ins w:author="A"><w:r><w:t xml:space="preserve"></w:t></w:r></w:ins><w:r><w:t xml:space="preserve">[Person 1] kom</w:t></w:r></w:p>`,
    ],
    [
      'a text box paragraph is cleaned by itself, the outer paragraph keeps its text',
      `<w:p><w:r><w:t>Kari </w:t></w:r><w:r><w:txbxContent><w:p><w:r><w:t>Kari Nordmann</w:t></w:r></w:p></w:txbxContent></w:r><w:r><w:t>Nordmann</w:t></w:r></w:p>`,
      `<w:p><w:r><w:t xml:space="preserve">[Person 1]</w:t></w:r><w:r><w:txbxContent><w:p><w:r><w:t xml:space="preserve">[Person 1]</w:t></w:r></w:p></w:txbxContent></w:r><w:r><w:t xml:space="preserve"></w:t></w:r></w:p>`,
    ],
    [
      'a header with another prefix and an XML comment',
      `<ns0:hdr><!-- Kari Nordmann --><ns0:p><ns0:r><ns0:t>Kari Nordmann</ns0:t></ns0:r></ns0:p></ns0:hdr>`,
      `<ns0:hdr><ns0:p><ns0:r><ns0:t xml:space="preserve">[Person 1]</ns0:t></ns0:r></ns0:p></ns0:hdr>`,
    ],
    [
      'a formula keeps its reference and gets the token in its literal',
      `<c r="B1" t="str"><f>CONCATENATE(A1,"Kari Nordmann")</f><v>xKari Nordmann</v></c>`,
      `<c r="B1" t="str"><f>CONCATENATE(A1,&quot;[Person 1]&quot;)</f><v>x[Person 1]</v></c>`,
      { celler: { formater: [], dato1904: false } },
    ],
    [
      'a fødselsnummer typed as a number becomes a text cell',
      `<c r="B2" s="0"><v>15038512363</v></c>`,
      `<c r="B2" s="0" t="inlineStr"><is><t xml:space="preserve">[Fødselsnummer 1]</t></is></c>`,
      { celler: { formater: ['General'], dato1904: false } },
    ],
    [
      'alternative text is replaced, ids and relationships stay',
      `<wp:docPr id="1" name="Bilde 1" descr="Foto av Kari Nordmann" r:embed="rId5"/>`,
      `<wp:docPr id="1" name="Bilde 1" descr="Foto av [Person 1]" r:embed="rId5"/>`,
    ],
    [
      'a sheet name is left to the sheet step, which renames it with every reference to it',
      `<sheet name="Kari Nordmann" sheetId="1" r:id="rId1"/>`,
      `<sheet name="Kari Nordmann" sheetId="1" r:id="rId1"/>`,
    ],
    [
      'a percent-encoded link target is read as a path',
      `<Relationship Id="rId9" Target="file:///C:/Saker/Kari%20Nordmann/brev.docx" TargetMode="External"/>`,
      `<Relationship Id="rId9" Target="file:///C:/Saker/[Person 1]/brev.docx" TargetMode="External"/>`,
    ],
    [
      'DrawingML runs and a CDATA section',
      `<a:p><a:r><a:t>Kari</a:t></a:r><a:r><a:t> Nordmann</a:t></a:r></a:p><x><![CDATA[<Kari Nordmann>]]></x>`,
      `<a:p><a:r><a:t xml:space="preserve">[Person 1]</a:t></a:r><a:r><a:t xml:space="preserve"></a:t></a:r></a:p><x><![CDATA[<[Person 1]>]]></x>`,
    ],
  ];
  for (const [hva, inn, ut, valg] of tilfeller) assert.equal(renskXml(inn, finn, valg).xml, ut, hva);
});

async function pakkeMed(deler: Record<string, Uint8Array | string>): Promise<Uint8Array> {
  return lagWord({ ekstra: deler });
}

const JPEG_MED_EXIF = Uint8Array.from([
  0xff,
  0xd8,
  0xff,
  0xe1,
  0x00,
  0x12,
  ...new TextEncoder().encode('Exif\0\0Kari Nordm'),
  0xff,
  0xda,
  0x00,
  0x02,
  1,
  2,
  0xff,
  0xd9,
]);

test('the package scrub: macros, thumbnails, names of parts, embedded objects and packages, picture metadata, unknown parts', async () => {
  const dypest = await rensbar(4);
  const kilde = await pakkeMed({
    'word/vbaProject.bin': new Uint8Array([0xd0, 0xcf, 0x11, 0xe0, 1, 2, 3, 4]),
    'docProps/thumbnail.jpeg': JPEG_MED_EXIF,
    'word/media/Kari_Nordmann.png': tomPng(),
    'word/media/image2.jpeg': JPEG_MED_EXIF,
    'word/embeddings/oleObject1.bin': new TextEncoder().encode('Kari Nordmann'),
    'word/embeddings/Ark1.xlsx': await lagArbeidsbok(),
    'word/embeddings/dyp.docx': dypest,
    'word/ukjent.dat2': new Uint8Array([1, 2, 3, 4, 5, 6]),
    'word/_rels/media.rels':
      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="image" Target="media/Kari_Nordmann.png"/></Relationships>',
  });
  const notater: string[] = [];
  const ut = await rensKontor(kilde, finn, notater);
  const deler = await deltekster(ut);
  for (const [d, t] of deler)
    for (const v of ['Kari Nordmann', 'Kari_Nordmann', 'Kari Nordm']) assert.ok(!t.includes(v), `${v} i ${d}`);
  assert.ok(!deler.has('word/vbaProject.bin') && !deler.has('docProps/thumbnail.jpeg'), 'macros and thumbnail');
  assert.ok(!deler.get('word/_rels/document.xml.rels')!.includes('vbaProject'), 'macro relationship');
  assert.ok(!deler.get('[Content_Types].xml')!.includes('PartName="/word/vbaProject.bin"'));
  assert.match(deler.get('word/_rels/media.rels')!, /Target="media\/renset1\.png"/u);
  assert.ok(deler.has('word/media/renset1.png'), 'renamed picture');
  const p = await Kontordeler.les(ut);
  assert.deepEqual(p.deler.get('word/embeddings/oleObject1.bin'), tomCfb());
  assert.equal(delart(p.deler.get('word/embeddings/oleObject1.bin')!), 'cfb');
  assert.equal(p.deler.get('word/embeddings/dyp.docx')!.length > 0, true);
  assert.ok(p.deler.get('word/media/image2.jpeg')!.length < JPEG_MED_EXIF.length, 'EXIF stripped');
  for (const n of [
    'word/vbaProject.bin: makroer fjernet fra kopien',
    'forhåndsvisningsbildet (docProps/thumbnail) fjernet',
    'word/media/renset1.png: delen hadde en opplysning i det opprinnelige navnet og er døpt om',
    'word/embeddings/Ark1.xlsx: innbakt Office-fil renset',
    'word/embeddings/oleObject1.bin: innbakt objekt erstattet med et tomt',
    'word/ukjent.dat2: ukjent del (dat2) er ikke tolket; søkt som strenger uten treff',
    'word/settings.xml: utfyllingsoppsettet (mail merge, datakilde) fjernet fra innstillingene',
    'metadata (EXIF/XMP/IPTC, kommentarer, tagger) fjernet fra 1 bilde(r)',
    'word/embeddings/dyp.docx › word/embeddings/dyp.docx › word/embeddings/dyp.docx: innbakt fil for dypt nøstet, tømt',
  ]) {
    assert.ok(notater.includes(n), `${n}\n${notater.join('\n')}`);
  }
  // The package nested too deep is emptied, not opened.
  assert.ok(notater.filter((x) => x.endsWith('innbakt fil for dypt nøstet, tømt')).length === 1);
});

/** A Word document holding a Word document, `n` levels deep. */
async function rensbar(n: number): Promise<Uint8Array> {
  let d = await lagWord();
  for (let i = 1; i < n; i++) d = await pakkeMed({ 'word/embeddings/dyp.docx': d });
  return d;
}

test('a package with more entries than any Office document, or one that does not unzip, fails with a plain reason', async () => {
  const z = new JSZip();
  for (let i = 0; i <= 20000; i++) z.file(`x/${i}`, '');
  const mange = await z.generateAsync({ type: 'uint8array' });
  await assert.rejects(rensKontor(mange, finn, []), { message: 'pakken har over 20000 deler' });
  await assert.rejects(rensKontor(Uint8Array.of(0x50, 0x4b, 3, 4, 0, 0), finn, []));
});

test('code list and key property: placed by kind, taken out again, the property never written malformed', async () => {
  const liste = {
    tittel: 'Kodeliste fra Nivra',
    innledning: 'Forklaring.',
    kolonner: ['I teksten', 'Full kode'] as const,
    rader: [['[Person 1]', '[PERSON_ABC-DEF]']] as const,
  };
  for (const [type, lag, del] of [
    ['docx', lagWord, /^word\/document\.xml$/u],
    ['xlsx', lagArbeidsbok, /^xl\/worksheets\/sheet3\.xml$/u],
    ['pptx', lagPresentasjon, /^ppt\/slides\/slide2\.xml$/u],
  ] as const) {
    const p = await Kontordeler.les(await lag());
    leggTilKodeliste(p, type, liste);
    const med = [...p.deler.keys()].filter((n) => del.test(n) && p.tekst(n)!.includes('Kodeliste fra Nivra'));
    assert.equal(med.length, 1, type);
    if (type === 'docx')
      assert.ok(
        p.tekst('word/document.xml')!.indexOf('Kodeliste fra Nivra') <
          p.tekst('word/document.xml')!.lastIndexOf('<w:sectPr'),
        'before the last section properties',
      );
    if (type === 'xlsx')
      assert.match(p.tekst('xl/workbook.xml')!, /<sheet name="Kodeliste" sheetId="3" r:id="rIdNivra1"\/>/u);
    if (type === 'pptx') assert.match(p.tekst('ppt/presentation.xml')!, /<p:sldId id="257" r:id="rIdNivra1"\/>/u);
    const tekst = fjernKodeliste(p, type)!;
    assert.match(tekst, /\[Person 1\][\s\S]*\[PERSON_ABC-DEF\]/u);
    assert.ok(![...p.deler.values()].some((d) => new TextDecoder().decode(d).includes('Kodeliste fra Nivra')), type);
  }
  // Section properties with a tracked change of their own: the list goes before them, not into the change.
  const endret = await Kontordeler.les(await lagWord());
  const dok = endret.tekst('word/document.xml')!;
  const sisteSect = dok.lastIndexOf('</w:sectPr>');
  endret.settTekst(
    'word/document.xml',
    dok.slice(0, sisteSect) +
      '<w:sectPrChange w:id="9" w:author="A"><w:sectPr/></w:sectPrChange>' +
      dok.slice(sisteSect),
  );
  leggTilKodeliste(endret, 'docx', liste);
  const medListe = endret.tekst('word/document.xml')!;
  assert.equal(ikkeVelformet(medListe), null);
  assert.ok(medListe.indexOf('Kodeliste fra Nivra') < medListe.indexOf('<w:sectPrChange'), 'before the body section');
  assert.match(medListe, /<\/w:tbl><w:p\/><w:sectPr\b/u);

  const p = await Kontordeler.les(await lagWord());
  settNokkelEgenskap(p, 'abcd-efgh');
  assert.equal(p.deler.has('docProps/custom.xml'), false, 'a key id in lower case is not written');
  settNokkelEgenskap(p, 'AB12-CD34');
  settNokkelEgenskap(p, 'AB12-CD34');
  assert.equal(p.tekst('docProps/custom.xml')!.match(/NivraNokkel/gu)!.length, 1);
  assert.equal(lesNokkelEgenskap(p), 'AB12-CD34');
  fjernNokkelEgenskap(p);
  assert.ok(!p.deler.has('docProps/custom.xml'));
  assert.ok(
    !p.tekst('[Content_Types].xml')!.includes('custom.xml') && !p.tekst('_rels/.rels')!.includes('custom-properties'),
  );
});

test('a sheet named with a value is renamed, and the formulas that refer to it follow', async () => {
  const kilde = await Kontordeler.les(await lagArbeidsbok());
  kilde.settTekst('xl/workbook.xml', kilde.tekst('xl/workbook.xml')!.replace('name="Notater"', 'name="Kari Nordmann"'));
  kilde.settTekst(
    'xl/worksheets/sheet1.xml',
    kilde
      .tekst('xl/worksheets/sheet1.xml')!
      .replace('<row r="4">', `<row r="5"><c r="A5"><f>'Kari Nordmann'!A1</f><v>1</v></c></row><row r="4">`),
  );
  const notater: string[] = [];
  const p = await Kontordeler.les(await rensKontor(await kilde.bytes(), finn, notater));
  assert.match(p.tekst('xl/workbook.xml')!, /<sheet name="Person_1" sheetId="2"/u);
  assert.ok(p.tekst('xl/worksheets/sheet1.xml')!.includes(`<f>'Person_1'!A1</f>`));
  assert.ok(notater.includes('xl/workbook.xml: 1 arknavn byttet'));
});

test('a value with a label per spelling is cut where a tracked change ends, and a non-breaking hyphen is spelt as the reader reads it', () => {
  // The finder of the short code form: a label for the whole value, and one for each part
  // (like the real finder, it never finds a value inside a label).
  const stavet: Kontorfinner = (t) =>
    [...t.matchAll(/(?<!\[P )(?:Kari Nordmann|Nordmann|Anne.Lise)/gu)].map((m) => ({
      start: m.index,
      end: m.index + m[0].length,
      token: `[P ${m[0]}]`,
      delmerke: (del: string) => `[P ${del}]`,
    }));
  const endret = renskXml(
    `<w:p ${W}><w:ins w:id="1" w:author="A"><w:r><w:t xml:space="preserve">Kari </w:t></w:r></w:ins><w:r><w:t>Nordmann kom</w:t></w:r></w:p>`,
    stavet,
  ).xml;
  // Accepted, the paragraph reads both labels; rejected, only the one of the name it still shows.
  assert.match(
    endret,
    /<w:ins w:id="1" w:author="A"><w:r><w:t xml:space="preserve">\[P Kari\] <\/w:t><\/w:r><\/w:ins>/u,
  );
  assert.match(endret, /<w:r><w:t xml:space="preserve">\[P Nordmann\] kom<\/w:t><\/w:r>/u);
  const bindestrek = renskXml(
    `<w:p ${W}><w:r><w:t>Anne</w:t><w:noBreakHyphen/><w:t>Lise kom</w:t></w:r></w:p>`,
    stavet,
  ).xml;
  assert.match(bindestrek, /<w:t xml:space="preserve">\[P Anne\u2011Lise\]<\/w:t><w:noBreakHyphen\/>/u);
  assert.ok(!/Lise kom/u.test(bindestrek.replace('[P Anne\u2011Lise]', '')), bindestrek);
});
