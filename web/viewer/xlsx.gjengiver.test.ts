// The spreadsheet renderer on a small workbook written by hand: formats in Norwegian form and
// aligned with the reader's text, merged cells with what they hide in the strip, a frozen
// pane, a hidden row, a comment, a gap over empty rows, and the tabs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { lagSide } from '../boot/testdom';
import { lesDokument } from '../documents/lesere';
import { settTolker, type Oppdrag } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx as xlsKjerne } from '../documents/regneark-kjerne';
import xlsx, { XLSXTEKST } from './xlsx.gjengiver';
import { tekstposisjoner } from './posisjoner';

// Node has no web worker: the reader runs in-process here.
settTolker(async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsKjerne(o.bytes)));
const side = lagSide();
const dok = side.window.document;
const N = '\u00a0';
const DEKL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const SS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
const RT = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

async function bok(): Promise<Uint8Array> {
  const z = new JSZip();
  z.file('[Content_Types].xml', `${DEKL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/></Types>`);
  z.file('_rels/.rels', `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${RT}/officeDocument" Target="xl/workbook.xml"/></Relationships>`);
  z.file('xl/workbook.xml', `${DEKL}<workbook ${SS}><sheets><sheet name="Klienter" sheetId="1" r:id="rId1"/><sheet name="Gammelt" sheetId="2" state="hidden" r:id="rId2"/></sheets><definedNames><definedName name="Liste">Klienter!$A$1:$D$3</definedName></definedNames></workbook>`);
  z.file('xl/_rels/workbook.xml.rels', `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${RT}/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="${RT}/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type="${RT}/styles" Target="styles.xml"/><Relationship Id="rId4" Type="${RT}/sharedStrings" Target="sharedStrings.xml"/></Relationships>`);
  z.file('xl/styles.xml', `${DEKL}<styleSheet ${SS}><numFmts count="1"><numFmt numFmtId="164" formatCode="00000000000"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><color rgb="FFFF0000"/><name val="Calibri"/></font></fonts><fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor theme="4" tint="0.4"/></patternFill></fill></fills><borders count="2"><border/><border><bottom style="medium"><color rgb="FF000000"/></bottom></border></borders><cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" applyNumberFormat="1"/><xf numFmtId="4" fontId="0" fillId="0" borderId="0" applyNumberFormat="1"/><xf numFmtId="0" fontId="1" fillId="2" borderId="1" applyFont="1"><alignment horizontal="center"/></xf><xf numFmtId="164" fontId="0" fillId="0" borderId="0" applyNumberFormat="1"/></cellXfs></styleSheet>`);
  z.file('xl/sharedStrings.xml', `${DEKL}<sst ${SS}><si><t>Navn</t></si><si><t>Født</t></si><si><t>Beløp</t></si><si><t>Kari Nordmann</t></si><si><t>Ola Hansen</t></si><si><t>Fnr</t></si><si><t>skjult under</t></si></sst>`);
  const c = (r: string, v: string, s = 0, t = '') => `<c r="${r}"${s ? ` s="${s}"` : ''}${t ? ` t="${t}"` : ''}><v>${v}</v></c>`;
  z.file('xl/worksheets/sheet1.xml', `${DEKL}<worksheet ${SS}><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" state="frozen"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="20" customWidth="1"/></cols><sheetData>` +
    `<row r="1">${c('A1', '0', 3, 's')}${c('B1', '1', 3, 's')}${c('C1', '2', 3, 's')}${c('D1', '5', 3, 's')}</row>` +
    `<row r="2">${c('A2', '3', 0, 's')}${c('B2', '31122', 1)}${c('C2', '1234567.891', 2)}${c('D2', '1507651001', 4)}</row>` +
    `<row r="3" hidden="1">${c('A3', '4', 0, 's')}${c('B3', '60', 1)}${c('C3', '-0.5', 2)}</row>` +
    `<row r="4">${c('A4', '4', 0, 's')}${c('B4', '6', 0, 's')}</row>` +
    `<row r="300">${c('A300', '42')}</row>` +
    `</sheetData><mergeCells count="1"><mergeCell ref="A4:B4"/></mergeCells><headerFooter><oddHeader>&amp;LSaksbehandler Per Hansen&amp;RSide &amp;P</oddHeader></headerFooter></worksheet>`);
  z.file('xl/worksheets/_rels/sheet1.xml.rels', `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${RT}/comments" Target="../comments1.xml"/></Relationships>`);
  z.file('xl/comments1.xml', `${DEKL}<comments ${SS}><authors><author>Saksbehandler</author></authors><commentList><comment ref="A2" authorId="0"><text><t>Ring Kari først</t></text></comment></commentList></comments>`);
  z.file('xl/worksheets/sheet2.xml', `${DEKL}<worksheet ${SS}><sheetData><row r="1">${c('A1', '7')}</row></sheetData></worksheet>`);
  return z.generateAsync({ type: 'uint8array' });
}

test('a workbook shows as formatted, with its merged cells, frozen pane, hidden row, gap and strip', async () => {
  const bytes = await bok();
  const fil = { ext: 'xlsx', ...(await lesDokument({ ext: 'xlsx' }, bytes)) };
  const v = await xlsx.gjengi(bytes, fil, dok);
  const ark = v.deler[0].el;
  const celle = (ref: string) => {
    const m = /^([A-Z])(\d+)$/.exec(ref)!;
    const tr = [...ark.querySelectorAll('tbody tr')].find((r) => r.querySelector('th')?.textContent === m[2])!;
    const kol = m[1].charCodeAt(0) - 65;
    return [...tr.children].slice(1)[kol] as HTMLElement;
  };
  const vist = (el: Element) => el.textContent;
  const ekte = (el: Element) => [...el.childNodes].filter((n) => !(n as Element).classList?.contains('nt')).map((n) => n.textContent).join('');
  assert.equal(vist(celle('B2')), '16.03.1985');
  assert.equal(vist(celle('C2')), `1${N}234${N}567,89`);
  assert.equal(vist(celle('D2')), '01507651001');
  assert.equal(vist(celle('B3')), '29.02.1900');
  assert.equal(vist(celle('C3')), '-0,50');
  // The grouping spaces are decoration: the real text is the reader's digits.
  assert.doesNotMatch(ekte(celle('C2')), new RegExp(N));
  assert.ok(celle('C2').classList.contains('xl-h'));
  // The header row: centred, bold red on a tinted fill with a medium bottom border, frozen.
  const a1 = celle('A1');
  assert.ok(a1.classList.contains('xl-m'));
  assert.match(a1.style.borderBottom, /2px solid/);
  assert.ok(a1.parentElement!.classList.contains('xl-frosset'));
  const stil = v.rot.querySelector('style')!.textContent!;
  assert.match(stil, /font-weight:bold;color:#ff0000;background:#[0-9a-f]{6}/);
  // The hidden row is shown and marked; the merge spans two columns and hides B4's value.
  const rad3 = celle('A3').parentElement!;
  assert.ok(rad3.classList.contains('xl-skjult'));
  assert.equal(rad3.querySelector('th')!.title, XLSXTEKST.skjultRad);
  assert.equal((celle('A4') as HTMLTableCellElement).colSpan, 2);
  const gap = ark.querySelector('tr.xl-gap td') as HTMLElement;
  assert.equal(gap.title, XLSXTEKST.tommeRader(5, 299));
  // Tabs: the hidden sheet says so and is a hidden part.
  assert.deepEqual([...v.rot.querySelectorAll('.xl-fane')].map((f) => f.textContent), ['Klienter', 'Gammelt (skjult)']);
  assert.equal(v.deler[1].skjult, true);
  assert.match(v.deler[1].el.textContent ?? '', /Skjult ark: vises ikke i Excel/);
  // The strip: the comment, what the merge hides, sheet names, the defined name and the header.
  const stripe = v.stripe!.textContent!;
  for (const t of ['Kommentarer og notater', 'Klienter!A2 · Saksbehandler', 'Ring Kari først', 'Skjult under sammenslåtte celler', 'Klienter!B4: skjult under', 'Arknavn', 'Gammelt (skjult)', 'Liste: Klienter!$A$1:$D$3', 'Klienter: Topptekst: Saksbehandler Per Hansen']) {
    assert.ok(stripe.includes(t), `stripen mangler «${t}»: ${stripe}`);
  }
  // Every cell text of the grid maps onto the reader's text.
  const noder: string[] = [];
  const gå = dok.createTreeWalker(ark, 4);
  for (let n = gå.nextNode(); n; n = gå.nextNode()) if (!(n.parentElement as Element).closest('.nt, style')) noder.push((n as Text).data);
  const kart = tekstposisjoner(noder, fil.text);
  assert.equal(kart.dekning, 1, noder.join('|'));
  v.lukk?.();
});
