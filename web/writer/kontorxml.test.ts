import { test } from 'node:test';
import assert from 'node:assert/strict';
import { renskXml, type Kontorfinner, type Xmlvalg } from './kontorxml';
import { byttHelFormel } from './kontorformel';
import { verdifinner } from './testkontor';

const VERDIER: Record<string, string> = {
  'Kari Nordmann': '[Person 1]',
  '15038512363': '[Fødselsnummer 1]',
  KN15: '[Kode 1]',
  'Ola Nordmann': '[Person 2]',
  EVEN: '[Person 3]',
};
const finn: Kontorfinner = verdifinner(VERDIER);
/** Finds every "7": whatever holds one is searched, whatever is left alone keeps it. */
const sju: Kontorfinner = (tekst) =>
  [...tekst.matchAll(/7/gu)].map((m) => ({ start: m.index, end: m.index + 1, token: '[X]' }));
const b64 = (s: string | Uint8Array): string => Buffer.from(s).toString('base64');
const fra64 = (s: string): string => Buffer.from(s, 'base64').toString('utf8');
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

test('formulas are searched whole: references stay, a number in the code becomes a quoted string', () => {
  const tilfeller: [inn: string, ut: string][] = [
    ['IF(A1=15038512363,"ja","nei")', 'IF(A1="[Fødselsnummer 1]","ja","nei")'],
    // A word in the code is a function, a name, a column or a sheet: a token there breaks the formula.
    ['EVEN(B7)+Tabell1[Kari Nordmann]', 'EVEN(B7)+Tabell1[Kari Nordmann]'],
    ['9999-15038512363', '9999-"[Fødselsnummer 1]"'],
    // A quoted sheet name or path gets the label in a sheet name's form.
    [String.raw`'C:\Saker\Kari Nordmann\[liste.xlsx]Ark1'!$B$2`, String.raw`'C:\Saker\Person_1\[liste.xlsx]Ark1'!$B$2`],
    ['KN15+LEN("KN15")', 'KN15+LEN("[Kode 1]")'],
    ['CONCATENATE(A1,"Kari "&"Nordmann")', 'CONCATENATE(A1,"[Person 1]"&"")'],
    ['SUM(A1:B2)', 'SUM(A1:B2)'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttHelFormel(inn, finn), ut, inn);
  // An attribute's formula keeps the token as it is.
  assert.equal(byttHelFormel('$A$1+15038512363', finn, false), '$A$1+[Fødselsnummer 1]');
});

test('XML parts: quotes in attributes, formulas, run marks, positions, header strings and drawing texts', () => {
  const tilfeller: [hva: string, inn: string, ut: string, valg?: Xmlvalg, f?: Kontorfinner][] = [
    [
      'an attribute value holding the other quote character is scrubbed',
      `<wp:docPr id="1" descr="Kari Nordmann's hus" title='Kari Nordmann "K"'/>`,
      `<wp:docPr id="1" descr="[Person 1]'s hus" title="[Person 1] &quot;K&quot;"/>`,
    ],
    [
      'a changed text node is written with its quotes escaped',
      `<w:p ${W}><w:r><w:t>"Kari Nordmann"</w:t></w:r></w:p>`,
      `<w:p ${W}><w:r><w:t xml:space="preserve">&quot;[Person 1]&quot;</w:t></w:r></w:p>`,
    ],
    [
      'a cell formula with the number in its code',
      `<c r="A2"><f>A1&amp;15038512363</f><v>0</v></c>`,
      `<c r="A2"><f>A1&amp;&quot;[Fødselsnummer 1]&quot;</f><v>0</v></c>`,
      { regneark: true },
    ],
    [
      "a chart's series formula in a Word document, and a validation range",
      `<c:f>'Kari Nordmann'!$A$1</c:f><xm:sqref>KN15</xm:sqref>`,
      `<c:f>'Person_1'!$A$1</c:f><xm:sqref>KN15</xm:sqref>`,
    ],
    [
      'a footnote reference between the two names reads as a space',
      `<w:p ${W}><w:r><w:t>Kari</w:t></w:r><w:r><w:footnoteReference w:id="2"/></w:r><w:r><w:t>Nordmann</w:t></w:r></w:p>`,
      `<w:p ${W}><w:r><w:t xml:space="preserve">[Person 1]</w:t></w:r><w:r><w:footnoteReference w:id="2"/></w:r><w:r><w:t xml:space="preserve"></w:t></w:r></w:p>`,
    ],
    [
      "a symbol font in a DrawingML run's properties is no space",
      `<a:p><a:r><a:rPr><a:sym typeface="Wingdings"/></a:rPr><a:t>Kari Nord</a:t></a:r><a:r><a:t>mann</a:t></a:r></a:p>`,
      `<a:p><a:r><a:rPr><a:sym typeface="Wingdings"/></a:rPr><a:t xml:space="preserve">[Person 1]</a:t></a:r><a:r><a:t xml:space="preserve"></a:t></a:r></a:p>`,
    ],
    [
      'positions stay in a part of the package; other numbers are searched',
      `<xdr:col>7</xdr:col><x:Row>7</x:Row><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C37}</a:tableStyleId><col>7</col><align>7</align>`,
      `<xdr:col>7</xdr:col><x:Row>7</x:Row><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C37}</a:tableStyleId><col>[X]</col><align>[X]</align>`,
      undefined,
      sju,
    ],
    [
      'outside a part of the package a position is searched',
      `<xdr:col>7</xdr:col>`,
      `<xdr:col>[X]</xdr:col>`,
      { strukturert: false },
      sju,
    ],
    [
      "a chart's header string in any part: the codes stay and are not searched again ('&O' is a code)",
      `<c:headerFooter><c:oddHeader>&amp;L&amp;"Arial"Kari Nordmann&amp;R&amp;Ola Nordmann</c:oddHeader></c:headerFooter>`,
      `<c:headerFooter><c:oddHeader>&amp;L&amp;"Arial"[Person 1]&amp;R&amp;O[Person 2]</c:oddHeader></c:headerFooter>`,
    ],
    [
      "a drawing's text element without text elements: its pieces are read spaced too",
      `<dgm:text>Kari<dgm:br/>Nordmann</dgm:text>`,
      `<dgm:text>[Person 1]<dgm:br/></dgm:text>`,
    ],
  ];
  for (const [hva, inn, ut, valg, f] of tilfeller) assert.equal(renskXml(inn, f ?? finn, valg).xml, ut, hva);
});

test('one entry: format codes, data URIs and field data are scrubbed wherever the part comes from', () => {
  const svg = b64('<svg xmlns="http://www.w3.org/2000/svg"><text>Kari Nordmann</text></svg>');
  const utf16 = b64(Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('Til Kari Nordmann', 'utf16le')]));
  const latin1 = b64(Buffer.from('Søknad fra Kari Nordmann', 'latin1'));
  const binær = b64(Uint8Array.from([0, 1, 2, 3, 0xd0, 0xcf, 0x11, 0xe0, 0, 0, 0, 0, 7, 8, 9, 10, 11, 12]));
  const xml =
    `<r><numFmt numFmtId="164" formatCode="&quot;Kari Nordmann &quot;0"/>` +
    `<img src="data:image/svg+xml;base64,${svg}"/><a href="data:text/plain;base64,${utf16}"/>` +
    `<b href="data:text/plain;charset=iso-8859-1;base64,${latin1}"/>` +
    `<w:fldChar><w:fldData>${binær}</w:fldData></w:fldChar><w:fldChar><w:fldData>${b64('FORMTEXT skjema')}</w:fldData></w:fldChar></r>`;
  const notater: string[] = [];
  const ut = renskXml(xml, finn, { strukturert: false, merknad: (t) => notater.push(t) }).xml;
  assert.match(ut, /formatCode="&quot;\[Person 1\] &quot;0"/u);
  const bilde = /data:image\/svg\+xml;base64,([^"]+)/u.exec(ut)?.[1];
  assert.ok(bilde, ut);
  assert.match(fra64(bilde), /<text>\[Person 1\]<\/text>/u);
  assert.equal(fra64(/data:text\/plain;base64,([^"]+)/u.exec(ut)![1]), 'Til [Person 1]');
  assert.equal(fra64(/iso-8859-1;base64,([^"]+)/u.exec(ut)![1]), 'Søknad fra [Person 1]');
  assert.equal(
    (ut.match(/fldData/gu) ?? []).length,
    2,
    'the unreadable field data goes, the readable one without a value stays',
  );
  assert.ok(notater.includes('feltdata (w:fldData) som ikke lot seg lese er tatt ut'), notater.join('\n'));
  assert.ok(notater.includes('innbakt image/svg+xml (data-URI) renset'), notater.join('\n'));
});
