import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { csvRader, kutt, liggendeCsv, svartUt, tomSide } from './svarting';

const side = (html: string) => {
  const dok = new JSDOM(`<!doctype html><body>${html}</body>`).window.document;
  return dok.body;
};
const celler = (t: string) => csvRader(t).map((r) => r.map((c) => t.slice(c.start, c.end)));

test('CSV rows: semicolons win a tie with commas, quotes hold separators, an empty line is no row', () => {
  assert.deepEqual(celler('a;b,c\n1;2,3\n'), [
    ['a', 'b,c'],
    ['1', '2,3'],
  ]);
  assert.deepEqual(celler('a,b,c;d\r\n"x,y",2'), [
    ['a', 'b', 'c;d'],
    ['"x,y"', '2'],
  ]);
  assert.deepEqual(celler('a;b\n\nc;d'), [
    ['a', 'b'],
    ['c', 'd'],
  ]);
  assert.equal(liggendeCsv(csvRader('1;2;3;4;5;6\n')), false);
  assert.equal(liggendeCsv(csvRader('1;2;3;4;5;6;7\n')), true);
});

test('labels are covered whole: a label inside a longer one goes with it, one split over styled runs is one box', () => {
  const el = side(
    '<p>[Person 12] og [Person 1]</p><p>Til <b>[Fødsels</b><i>nummer 1]</i>.</p><style>.x{content:"[Person 1]"}</style>',
  );
  const n = svartUt(el, ['Person 1', '[Person 1]', '[Person 12]', '[Fødselsnummer 1]', '', '[Person 1]']);
  assert.equal(n, 3);
  const tekst = [...el.querySelectorAll('p')].map((p) => p.textContent).join('|');
  assert.equal(tekst, ' og |Til .');
  assert.equal(el.querySelectorAll('[aria-label="sladdet"]').length, 3);
  // Style text is no document text.
  assert.match(el.querySelector('style')!.textContent!, /\[Person 1\]/u);
  assert.equal(svartUt(el, []), 0);
});

test('with legal bases each box shows the basis of its label, white on the dark box', () => {
  const el = side('<p>Søker [Person 1], helse [Helse 1].</p>');
  svartUt(el, ['[Person 1]', '[Helse 1]'], { '[Helse 1]': 'offl. § 13' });
  const [p, h] = [...el.querySelectorAll<HTMLElement>('[aria-label="sladdet"]')];
  assert.equal(p.textContent, '');
  assert.equal(h.textContent, 'offl. § 13');
  assert.equal(h.style.color, 'rgb(255, 255, 255)');
  assert.equal(h.style.fontWeight, '600');
});

test('a Word page with only empty paragraphs is empty; one with a picture, a box or only a header is not', () => {
  const seksjon = (html: string) => side(`<section>${html}</section>`).querySelector('section')!;
  assert.equal(tomSide(seksjon('<header>Topp</header><article><p> \u200b\u00a0</p></article>')), true);
  assert.equal(tomSide(seksjon('<article><p><img src="x.png"></p></article>')), false);
  assert.equal(tomSide(seksjon('<article><span aria-label="sladdet"></span></article>')), false);
  assert.equal(tomSide(seksjon('<header>Topp</header><footer>Side 1</footer>')), false);
});

test('pages: 1.02 page heights stay one page; a row across the cut moves on unless it starts in the top 30 %', () => {
  assert.deepEqual(kutt(0, 1020, 1000, []), [[0, 1020]]);
  assert.deepEqual(kutt(0, 1021, 1000, []), [
    [0, 1000],
    [1000, 1021],
  ]);
  // A row from 950 to 1050 moves to the next page; one from 200 to 1100 (taller than 70 % of a page) is cut.
  assert.deepEqual(kutt(0, 1500, 1000, [[950, 1050]]), [
    [0, 950],
    [950, 1500],
  ]);
  assert.deepEqual(kutt(0, 1500, 1000, [[250, 1100]]), [
    [0, 1000],
    [1000, 1500],
  ]);
});
