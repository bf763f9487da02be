import '../testside';
import assert from 'node:assert/strict';
import { test } from 'node:test';
import JSZip from 'jszip';
import {
  avsnittFraHtml,
  hexFarge,
  htmlTilDocx,
  htmlTilRtf,
  limKanter,
  medLapper,
  områdeFor,
  punktstørrelse,
  rensHtml,
  rensLimtHtml,
  tekstkart,
  tekstposisjon,
  tekstTilHtml,
} from './riktekst';

const el = (html: string) => {
  const d = document.createElement('div');
  d.innerHTML = html;
  return d;
};

test('the plain text of the HTML is what the detection reads, and its offsets find the words again', () => {
  const rot = el(
    '<h2>Til <b>Kari</b> Nordmann</h2><div>Ring<br>912 34 567</div><ul><li>a</li><li>b</li></ul><div><br></div><div>slutt</div>',
  );
  const k = tekstkart(rot);
  assert.equal(k.tekst, 'Til Kari Nordmann\nRing\n912 34 567\na\nb\n\nslutt\n');
  for (const ord of ['Kari Nordmann', '912 34 567', 'slutt']) {
    const i = k.tekst.indexOf(ord);
    assert.equal(områdeFor(k, i, i + ord.length)!.toString(), ord, ord);
  }
  assert.equal(områdeFor(tekstkart(el('')), 0, 0), null);
  assert.equal(tekstTilHtml('a & <b>\n\nc'), '<div>a &amp; &lt;b&gt;</div><div><br></div><div>c</div>');
  assert.equal(tekstkart(el(tekstTilHtml('a\n\nc'))).tekst, 'a\n\nc\n');
});

test('HTML that comes in keeps the editor tags and styles only: no script, picture, link or handler', () => {
  const tilfeller: [string, string][] = [
    ['<b onclick="x()">Kari</b>', '<b>Kari</b>'],
    ['<a href="https://ond.example/">lenke</a>', '<span>lenke</span>'],
    ['<img src="https://ond.example/x.png" onerror="alert(1)">Ola<script>alert(1)</script><style>p{}</style>', 'Ola'],
    [
      '<span style="color: red; background-image: url(https://ond.example/)">rød</span>',
      '<span style="color: red;">rød</span>',
    ],
    ['<table><tr><td>Per</td></tr></table>', '<div><span><div><span>Per</span></div></span></div>'],
    ['<hr class="sideskift" id="x"><hr class="annet">', '<hr class="sideskift"><hr>'],
    ['<font face="Arial">f</font><!-- kommentar -->', '<span>f</span>'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(rensHtml(inn), ut, inn);
});

test('labels replace the hidden stretches inside the HTML, and the Word package keeps the formatting', async () => {
  const html =
    '<h2>Notat</h2><div>Hei <b>Kari Nordmann</b>, ring 912 34 567.</div><ul><li>første</li></ul><hr class="sideskift"><div>Slutt</div>';
  const tekst = tekstkart(el(html)).tekst;
  const steder = ['Kari Nordmann', '912 34 567'].map((v, i) => ({
    start: tekst.indexOf(v),
    end: tekst.indexOf(v) + v.length,
    lapp: ['[Person 1]', '[Telefon 1]'][i],
  }));
  const med = medLapper(html, steder, '');
  assert.equal(
    tekstkart(el(med)).tekst,
    tekst.replace('Kari Nordmann', '[Person 1]').replace('912 34 567', '[Telefon 1]'),
  );
  assert.match(med, /<b><span>\[Person 1\]<\/span><\/b>/);

  const avsnitt = avsnittFraHtml(med);
  assert.deepEqual(
    avsnitt.map((a) => [
      a.nivå ?? null,
      a.punkt ?? null,
      !!a.skift,
      a.biter.map((b) => `${b.fet ? '*' : ''}${b.tekst}`).join(''),
    ]),
    [
      [2, null, false, 'Notat'],
      [null, null, false, 'Hei *[Person 1], ring [Telefon 1].'],
      [null, '•', false, 'første'],
      [null, null, true, ''],
      [null, null, false, 'Slutt'],
    ],
  );
  const doc = await (await JSZip.loadAsync(await htmlTilDocx(med))).file('word/document.xml')!.async('string');
  assert.doesNotMatch(doc, /Kari|912 34/);
  assert.match(doc, /<w:r><w:rPr><w:b\/><\/w:rPr><w:t xml:space="preserve">\[Person 1\]<\/w:t><\/w:r>/);
  assert.match(doc, /<w:br w:type="page"\/>/);
  assert.match(doc, /<w:keepNext\/>/);
});

test('pasted HTML keeps what a browser shows: cells split by tabs, pre lines as breaks, blanks collapsed', () => {
  const tilfeller: [string, string, string][] = [
    // [pasted HTML, the plain text it gives, a part of the cleaned HTML]
    ['<table><tr><td><p>Kari</p></td><td>Nordmann</td></tr></table>', 'Kari\tNordmann\n', '<div><span>Kari\t</span>'],
    [
      '<table>\n<tr>\n<td>\n<div><p>Ola</p></div>\n</td>\n<td><p>Hansen</p></td>\n</tr>\n</table>',
      'Ola\tHansen\n',
      'Ola\t',
    ],
    ['<div style="white-space: pre">a\nb\n\nc</div>', 'a\nb\n\nc\n', 'a<br>b<br><br>c'],
    ['<pre>x\ny</pre>', 'x\ny\n', 'x<br>y'],
    ['<p>  to \n  ord  </p><p> neste</p>', 'to ord\nneste\n', '<p>to ord</p><p>neste</p>'],
    ['<b>fet</b> <i>kursiv</i>', 'fet kursiv', '<b>fet</b> <i>kursiv</i>'],
    [
      '<p style="color: red; text-align: center; position: fixed" onclick="x()"><a href="https://ond.example/">lenke</a><img src="x.png"><script>alert(1)</script></p>',
      'lenke\n',
      '<p style="color: red; text-align: center;"><span>lenke</span></p>',
    ],
    ['<section><h4>Tittel</h4><br class="x"></section>', 'Tittel\n\n', '<div><div>Tittel</div><br></div>'],
  ];
  for (const [inn, tekst, del] of tilfeller) {
    const ut = rensLimtHtml(inn);
    assert.equal(tekstkart(el(ut)).tekst, tekst, inn);
    assert.ok(ut.includes(del), `${inn} → ${ut}`);
    assert.doesNotMatch(ut, /href|src=|onclick|script|position/u, inn);
  }
});

test('the edges of a paste: a blank after typed text is kept as one blank between the words', () => {
  assert.deepEqual(limKanter(rensLimtHtml('<span> Nordmann</span>'), ' Nordmann'), {
    før: true,
    html: '<span>Nordmann</span>',
    etter: false,
  });
  // The plain text begins with a blank the HTML does not show: it is typed before.
  assert.equal(limKanter('<span>ord</span>', ' ord ').før, true);
  assert.equal(limKanter('<span>ord</span>', ' ord ').etter, true);
  // A paste that begins with a block starts a line of its own: no blank.
  assert.equal(limKanter('<div>ord</div>', ' ord').før, false);
  // A paste that cleans to a lone blank leaves nothing but the blank to type.
  assert.deepEqual(limKanter('<b> </b>', ' '), { før: true, html: '', etter: false });
});

test('a DOM position maps back to its offset in the plain text', () => {
  const rot = el('<div>Hei <b>Kari</b></div><div>Ola</div>');
  const k = tekstkart(rot);
  const b = rot.querySelector('b')!;
  assert.equal(tekstposisjon(k, b.firstChild!, 2), 6);
  assert.equal(tekstposisjon(k, rot, 1), k.tekst.indexOf('Ola'));
  assert.equal(tekstposisjon(k, b, 1), 8);
  assert.equal(tekstposisjon(k, document.createTextNode('x'), 0), null);
});

test('sizes and colours are read as Word and RTF need them', () => {
  const størrelser: [string, number | null][] = [
    ['12pt', 12],
    ['16px', 12],
    ['x-large', 18],
    ['-webkit-xxx-large', 36],
    ['2em', null],
    ['stor', null],
  ];
  for (const [css, pt] of størrelser) assert.equal(punktstørrelse(css), pt, css);
  const farger: [string, string | null][] = [
    ['rgb(255, 0, 16)', 'FF0010'],
    ['rgba(1, 2, 3, 0)', null],
    ['rgba(1, 2, 3, 0.5)', '010203'],
    ['#a1b', 'AA11BB'],
    ['#A0B1C2', 'A0B1C2'],
    ['red', null],
  ];
  for (const [css, hex] of farger) assert.equal(hexFarge(css), hex, css);
});

test('fonts, sizes, colours, alignment, spacing and indents reach the Word package and the RTF file', async () => {
  const html =
    '<h2>Tittel</h2>' +
    '<div style="text-align: center; line-height: 1.5"><span style="font-family: Georgia, serif; font-size: 14pt; color: rgb(200, 0, 0); background-color: #ff0">rød</span> vanlig</div>' +
    '<ol><li>en</li><li>to</li></ol>' +
    '<blockquote>sitat</blockquote>' +
    '<blockquote style="margin-left: 40px">inn</blockquote>' +
    '<div>\u{1F600}</div>';
  const a = avsnittFraHtml(html);
  assert.deepEqual(a[1].biter[0], {
    tekst: 'rød',
    pt: 14,
    skrift: 'Georgia',
    farge: 'C80000',
    bakgrunn: 'FFFF00',
  });
  assert.deepEqual([a[1].just, a[1].linje], ['center', 1.5]);
  assert.deepEqual(
    a.slice(2, 6).map((x) => [x.punkt ?? null, x.innrykk ?? 0, !!x.sitat]),
    [
      ['1', 0, false],
      ['2', 0, false],
      [null, 36, true],
      [null, 30, false],
    ],
  );

  const zip = await JSZip.loadAsync(await htmlTilDocx(html));
  const doc = await zip.file('word/document.xml')!.async('string');
  assert.match(
    doc,
    /<w:keepNext\/><w:spacing w:before="240" w:after="120"\/><\/w:pPr><w:r><w:rPr><w:b\/><w:sz w:val="40"\/>/u,
  );
  assert.match(doc, /<w:spacing w:line="360" w:lineRule="auto"\/><w:jc w:val="center"\/>/u);
  assert.match(
    doc,
    /<w:rFonts w:ascii="Georgia" w:hAnsi="Georgia" w:cs="Georgia"\/><w:color w:val="C80000"\/><w:sz w:val="28"\/><w:shd w:val="clear" w:color="auto" w:fill="FFFF00"\/>/u,
  );
  assert.match(
    doc,
    /<w:ind w:left="720" w:hanging="360"\/><\/w:pPr><w:r><w:t xml:space="preserve">1\.<\/w:t><w:tab\/>/u,
  );
  assert.match(doc, /<w:ind w:left="600"\/>/u);
  assert.match(doc, /<w:footerReference w:type="default" r:id="rIdFot"\/>/u);
  assert.match(await zip.file('word/footer1.xml')!.async('string'), / PAGE /u);
  assert.match(
    await zip.file('word/_rels/document.xml.rels')!.async('string'),
    /Id="rIdFot"[^>]*Target="footer1.xml"/u,
  );

  const rtf = htmlTilRtf(html);
  assert.match(
    rtf,
    /^\{\\rtf1\\ansi\\ansicpg1252\\deff0\{\\fonttbl\{\\f0 Calibri;\}\{\\f1 Georgia;\}\}\{\\colortbl;\\red200\\green0\\blue0;\\red255\\green255\\blue0;\}/u,
  );
  assert.ok(rtf.includes('{\\pard\\li0\\sb240\\sa120\\keepn\\ql {\\f0\\fs40\\b Tittel}\\par}'), rtf);
  assert.ok(rtf.includes('\\sl360\\slmult1\\qc {\\f1\\fs28\\cf1\\highlight2 r\\u248?d}'), rtf);
  assert.ok(rtf.includes('{\\pard\\li720\\fi-360\\ql 1.\\tab {\\f0\\fs22 en}\\par}'), rtf);
  assert.ok(rtf.includes('\\u-10179?\\u-8704?'), 'a character beyond the basic plane is two negative escapes');
  assert.match(rtf, /\{\\footer\\pard\\qc\\f0\\fs20 \\chpgn\\par\}/u);
});
