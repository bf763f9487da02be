import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import type { Kontorfinner } from './kontorxml';
import { rensKontor } from './kontorpakke';
import { erstattIFormatkode, rensTopptekst } from './kontornyttelast';
import { lagArbeidsbok, lagWord, verdifinner } from './testkontor';

const VERDIER: Record<string, string> = {
  'Kari Nordmann': '[Person 1]',
  Ola: '[Person 2]',
  '15038512363': '[Fødselsnummer 1]',
};
const finn: Kontorfinner = verdifinner(VERDIER);
const b64 = (s: string): string => Buffer.from(s, 'utf8').toString('base64');
const fra64 = (s: string): string => Buffer.from(s, 'base64').toString('utf8');

test('format codes and header strings: the literals are searched as shown, the codes stay', () => {
  const tilfeller: [inn: string, ut: string][] = [
    ['"Kari Nordmann "0', '"[Person 1] "0'],
    ['\\K\\a\\r\\i\\ \\N\\o\\r\\d\\m\\a\\n\\n 0.00', '"[Person 1]" 0.00'],
    ['[$Kari Nordmann-414] #,##0', '"[Person 1]"[$-414] #,##0'],
    ['0.00 "kr"', '0.00 "kr"'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(erstattIFormatkode(inn, finn), ut, inn);
  assert.equal(rensTopptekst('&L&"Arial,Fet"Kari Nordmann&R&P av &N', finn), '&L&"Arial,Fet"[Person 1]&R&P av &N');
  // "&Ola" is the code "&O" and "la": the name is still found with the code's letter, and the code stays.
  assert.equal(rensTopptekst('&C&Ola', finn), '&C&O[Person 2]');
});

test('an Office package: data URIs, field data, Base64 texts, aliases, user ids, format codes and headers are scrubbed', async () => {
  const html = b64('<html><body><p>Skrevet av Kari Nordmann</p></body></html>');
  const kilde = await lagWord({
    ekstra: {
      'customXml/item9.xml': `<?xml version="1.0"?><data><bilde src="data:image/jpeg;base64,${b64('Kari Nordmann i EXIF og mer')}"/><side>data:text/html;base64,${html}</side><blob>${b64('Eier: Kari Nordmann, fnr 15038512363')}</blob></data>`,
      'word/people.xml': `<?xml version="1.0"?><w15:people xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml"><w15:person w15:author="Saksbehandler"><w15:presenceInfo w15:providerId="AD" w15:userId="S::kari@eksempel.no::1f2e3d4c-0000-1111-2222-333344445555"/></w15:person></w15:people>`,
      'word/glossary/document.xml': `<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:sdt><w:sdtPr><w:alias w:val="Kari Nordmann"/><w:tag w:val="saksbehandler"/></w:sdtPr><w:sdtContent><w:p><w:r><w:fldChar w:fldCharType="begin"><w:fldData xml:space="preserve">${b64('MERGEFIELD Kari Nordmann')}</w:fldData></w:fldChar></w:r></w:p></w:sdtContent></w:sdt></w:body></w:document>`,
    },
  });
  const notater: string[] = [];
  const z = await JSZip.loadAsync(await rensKontor(kilde, finn, notater));
  const tekst = (n: string) => z.file(n)!.async('string');
  const data = await tekst('customXml/item9.xml');
  assert.match(data, /src="data:image\/png;base64,/u);
  const side = /data:text\/html;base64,([A-Za-z0-9+/=]+)/u.exec(data)![1];
  assert.match(fra64(side), /Skrevet av \[Person 1\]/u);
  assert.match(data, /<blob><\/blob>/u);
  assert.match(await tekst('word/people.xml'), /w15:userId="S::kari@eksempel\.no::"/u);
  const ord = await tekst('word/glossary/document.xml');
  assert.match(ord, /<w:alias w:val="\[Person 1\]"\/>/u);
  assert.match(ord, /w:fldCharType="begin"/u);
  assert.ok(!ord.includes('fldData'), ord);
  for (const n of [
    'feltdata (w:fldData) med en opplysning er tatt ut',
    'base64-kodet innhold med en opplysning er tømt',
    'innbakt text/html (data-URI) renset',
  ])
    assert.ok(
      notater.some((x) => x.endsWith(n)),
      `${n}: ${notater.join('\n')}`,
    );

  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const stiler = (await bok.file('xl/styles.xml')!.async('string')).replace(
    '<fonts',
    '<numFmts count="1"><numFmt numFmtId="164" formatCode="&quot;Kari Nordmann &quot;0"/></numFmts><fonts',
  );
  bok.file('xl/styles.xml', stiler);
  const ark = (await bok.file('xl/worksheets/sheet2.xml')!.async('string')).replace(
    '</worksheet>',
    '<headerFooter><oddHeader>&amp;L&amp;"Arial"Kari Nordmann&amp;R&amp;P</oddHeader></headerFooter></worksheet>',
  );
  bok.file('xl/worksheets/sheet2.xml', ark);
  const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), finn, []));
  assert.match(await kopi.file('xl/styles.xml')!.async('string'), /formatCode="&quot;\[Person 1\] &quot;0"/u);
  assert.match(
    await kopi.file('xl/worksheets/sheet2.xml')!.async('string'),
    /<oddHeader>&amp;L&amp;"Arial"\[Person 1\]&amp;R&amp;P<\/oddHeader>/u,
  );
});
