// The parts of a rendered document on the desk: going to a place on a sheet not shown brings
// that sheet into view, a header repeated on later pages shows the marks of its original, and a
// telephone number written with its country code is marked whole in a sheet's cell.
import { side, vent } from '../app/testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { lesDokument } from '../documents/lesere';
import { settTolker, type Oppdrag } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx as xlsKjerne } from '../documents/regneark-kjerne';
import { fil, funn, lagBord } from '../app/desk/testbord';
import type { Bordfil } from '../app/desk/typer';
import { gjengivere } from './index';
import type { Gjengiver } from './typer';

void side;
settTolker(async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsKjerne(o.bytes)));
afterEach(() => document.body.replaceChildren());

const DEKL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const SS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
const RT = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

/** Two sheets of inline strings, one cell per row in column A. */
async function arbeidsbok(ark: string[][]): Promise<Uint8Array> {
  const z = new JSZip();
  const ov = ark.map((_, i) => `<Override PartName="/xl/worksheets/sheet${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`).join('');
  z.file('[Content_Types].xml', `${DEKL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>${ov}</Types>`);
  z.file('_rels/.rels', `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${RT}/officeDocument" Target="xl/workbook.xml"/></Relationships>`);
  z.file('xl/workbook.xml', `${DEKL}<workbook ${SS}><sheets>${ark.map((_, i) => `<sheet name="Ark${i + 1}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('')}</sheets></workbook>`);
  z.file('xl/_rels/workbook.xml.rels', `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${ark.map((_, i) => `<Relationship Id="rId${i + 1}" Type="${RT}/worksheet" Target="worksheets/sheet${i + 1}.xml"/>`).join('')}</Relationships>`);
  ark.forEach((rader, i) =>
    z.file(`xl/worksheets/sheet${i + 1}.xml`, `${DEKL}<worksheet ${SS}><sheetData>${rader.map((t, r) => `<row r="${r + 1}"><c r="A${r + 1}" t="inlineStr"><is><t>${t}</t></is></c></row>`).join('')}</sheetData></worksheet>`),
  );
  return z.generateAsync({ type: 'uint8array' });
}

async function bordMedArk(ark: string[][]) {
  const bytes = await arbeidsbok(ark);
  const lest = await lesDokument({ ext: 'xlsx' }, bytes);
  const x: Bordfil = { ...fil(0, 'klienter.xlsx', lest.text), ...lest, id: 'doc-0', name: 'klienter.xlsx', ext: 'xlsx' };
  return { x, ...lagBord([x], { hentBytes: async () => bytes }) };
}

test('going to a place on another sheet shows that sheet and its tab', async () => {
  const { x, b } = await bordMedArk([['Kari Nordmann'], ['Notat', 'Ola Hansen ringte']]);
  const fx = [funn(x, 'Kari Nordmann', 'person'), funn(x, 'Ola Hansen', 'person')];
  b.skanningStart();
  b.filLest(x, fx, false);
  await b.skanningFerdig([x], fx, false);
  await vent(20);
  const deler = b.DOC('doc-0')!.visning.deler;
  assert.equal(deler.length, 2);
  assert.equal(deler[1].el.hidden, true);
  const ola = b.ut.perFil['doc-0'].find((s) => s.tekst === 'Ola Hansen')!;
  await b.gåTilSted(ola, false);
  assert.equal(deler[1].el.hidden, false, 'the second sheet is shown');
  assert.equal(deler[0].el.hidden, true);
  assert.deepEqual(b.$$('#scroller .xl-fane.xl-aktiv').map((f) => f.textContent), ['Ark2']);
  assert.ok(deler[1].el.querySelector('.m.fokus'), 'the place is the focused mark');
  // And back to the first.
  await b.gåTilSted(b.ut.perFil['doc-0'].find((s) => s.tekst === 'Kari Nordmann')!, false);
  assert.equal(deler[0].el.hidden, false);
  assert.equal(deler[1].el.hidden, true);
  b.lukk();
});

test('a telephone number with its country code is marked whole in a cell, the plus too', async () => {
  const tilfeller = ['+47 412 34 567', 'Ring +47 412 34 567 i dag', 'Tlf:+47 412 34 567'];
  const { x, b } = await bordMedArk([tilfeller]);
  const fx = tilfeller.map((_, i) => funn(x, '+47 412 34 567', 'phone', i));
  b.skanningStart();
  b.filLest(x, fx, false);
  await b.skanningFerdig([x], fx, false);
  await vent(20);
  const celler = b.$$('#scroller .doc td').filter((td) => td.textContent!.includes('412'));
  assert.equal(celler.length, 3);
  for (const td of celler) {
    const merket = [...td.querySelectorAll('.m')].map((m) => m.textContent).join('');
    assert.equal(merket, '+47 412 34 567', td.textContent!);
  }
  b.lukk();
});

test('a header repeated on a later page shows the marks of the first, without being a target', async () => {
  // A renderer that draws two pages, the second with a copy of the first one's header.
  const tekst = 'Saksbehandler Kari Nordmann\nBrødtekst om saken.';
  const toSider: Gjengiver = {
    kan: () => true,
    async gjengi(_b, _f, dok) {
      const rot = dok.createElement('div');
      rot.innerHTML =
        '<section><header data-del="topptekst">Saksbehandler Kari Nordmann</header><article><p>Brødtekst om saken.</p></article></section>' +
        '<section><header data-del="topptekst" class="nt vis-word-kopi">Saksbehandler Kari Nordmann</header><article><p></p></article></section>';
      return { art: 'word', rot, deler: [] };
    },
  };
  const w = fil(0, 'brev.docx', tekst);
  const { b } = lagBord([w], { gjengivere: [toSider, ...gjengivere] });
  const fw = [funn(w, 'Kari Nordmann', 'person')];
  b.skanningStart();
  b.filLest(w, fw, false);
  await b.skanningFerdig([w], fw, false);
  await vent(20);
  const [først, kopi] = b.$$('#scroller header');
  assert.equal([...først.querySelectorAll('.m')].map((m) => m.textContent).join(''), 'Kari Nordmann');
  assert.equal([...kopi.querySelectorAll('.m')].map((m) => m.textContent).join(''), 'Kari Nordmann');
  assert.equal(kopi.getAttribute('aria-hidden'), 'true');
  assert.equal(kopi.querySelectorAll('[data-i], [data-d], [aria-description]').length, 0);
  // A decision on the original shows on the copy at the next paint.
  const kari = b.ut.perFil['doc-0'][0];
  assert.ok(!kopi.querySelector('.m.fokus'));
  await b.gåTilSted(kari, false);
  assert.ok(kopi.querySelector('.m.fokus'), 'the copy follows the original');
  b.lukk();
});
