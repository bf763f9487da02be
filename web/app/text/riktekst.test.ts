import '../testside';
import assert from 'node:assert/strict';
import { test } from 'node:test';
import JSZip from 'jszip';
import { avsnittFraHtml, htmlTilDocx, medLapper, områdeFor, rensHtml, tekstkart, tekstTilHtml } from './riktekst';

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
