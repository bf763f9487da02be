// The PDF and picture renderers' layers over recognised pages: a scanned page's lines become a
// text layer where their boxes stand, its faces boxes over it, and the desk's position map ties
// the layer's words to the document text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument } from 'pdf-lib';
import { lagSide } from '../boot/testdom';
import { ansiktslag, biterFraBilde, lagPdfGjengiver } from './pdf.gjengiver';
import { tekstposisjoner } from './posisjoner';

const side = lagSide();
const dok = side.window.document;

const linje = (tekst: string, x: number, y: number, bredde: number, hoyde: number) => ({ tekst, tillit: 0.9, boks: { x, y, bredde, hoyde } });

test('recognised lines become pieces where their boxes stand, top-down, one line each', () => {
  const biter = biterFraBilde({ tekst: [linje(' Kari Nordmann ', 0.1, 0.8, 0.5, 0.05), linje('   ', 0, 0.5, 1, 0.05), linje('Storgata 5', 0.1, 0.7, 0.3, 0.05)] }, { bredde: 600, høyde: 800 });
  assert.deepEqual(
    biter.map((b) => [b.str, Math.round(b.x), Math.round(b.y), Math.round(b.w), Math.round(b.size), b.etter]),
    [['Kari Nordmann', 60, 120, 300, 40, '\n'], ['Storgata 5', 60, 200, 180, 40, '']],
  );
});

test('faces are placed from the lower-left boxes, whatever the height is spelled', () => {
  const lag = ansiktslag(dok, [{ x: 0.25, y: 0.5, bredde: 0.2, hoyde: 0.25 }, { x: 0, y: 0, b: 0.1, h: 0.1 }]);
  assert.equal(lag.className, 'pdf-ansikter nt');
  const [a, b] = [...lag.querySelectorAll<HTMLElement>('.ansikt')];
  assert.equal(a.style.top, '25%');
  assert.equal(a.style.height, '25%');
  assert.equal(b.style.top, '90%');
  assert.equal(b.dataset.i, '1');
});

test('a scanned page without text gets its recognised lines as a marked layer and its faces; an empty one is marked so', async () => {
  const pdf = await PDFDocument.create();
  pdf.addPage([600, 800]);
  pdf.addPage([600, 800]);
  const bytes = await pdf.save();
  const tekst = 'Kari Nordmann\nStorgata 5';
  const analyse = { tekst: [linje('Kari Nordmann', 0.1, 0.8, 0.5, 0.05), linje('Storgata 5', 0.1, 0.7, 0.3, 0.05)], ansikter: [{ x: 0.6, y: 0.6, bredde: 0.2, hoyde: 0.2 }], stottet: true, sprak: 'nor' };
  const v = await lagPdfGjengiver().gjengi(bytes, { ext: 'pdf', text: tekst, maskinlestFra: 0 }, dok, { sider: [analyse, null] });
  try {
    const [s1, s2] = v.deler.map((d) => d.el);
    const lag = s1.querySelector('.pdf-tekst.pdf-ocr');
    assert.ok(lag, 'ingen gjenkjent tekstlag');
    assert.deepEqual([...lag.querySelectorAll('span')].map((s) => s.textContent), ['Kari Nordmann', 'Storgata 5']);
    assert.equal(s1.querySelectorAll('.pdf-ansikter .ansikt').length, 1);
    assert.ok(!s1.classList.contains('pdf-uten-tekst'));
    assert.ok(s2.classList.contains('pdf-uten-tekst'));
    // The layer's pieces map onto the document text as recognised text does.
    const kart = tekstposisjoner(['Kari Nordmann', 'Storgata 5'], tekst, ['bilde', 'bilde'], 0);
    assert.equal(kart.dekning, 1);
    assert.equal(kart.kart[1][0], tekst.indexOf('Storgata'));
  } finally {
    v.lukk?.();
  }
});
