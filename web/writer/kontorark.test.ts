import { test } from 'node:test';
import assert from 'node:assert/strict';
import { renskXml, rensDiagrambuffer, type Kontorfinner } from './kontorxml';

const FNR = '15038512363';
const finn: Kontorfinner = (tekst) => {
  const i = tekst.indexOf(FNR);
  return i < 0 ? [] : [{ start: i, end: i + FNR.length, token: '[Fødselsnummer 1]' }];
};
const S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';

test('a number cell that shows a value becomes a text cell without the formula that would compute it again', () => {
  const ark = `<worksheet ${S}><sheetData><row r="2"><c r="B2"><f>A2*0+15038512363</f><v>${FNR}</v></c></row></sheetData></worksheet>`;
  const ut = renskXml(ark, finn, { celler: { formater: [], dato1904: false } }).xml;
  assert.match(ut, /<c r="B2" t="inlineStr"><is><t xml:space="preserve">\[Fødselsnummer 1\]<\/t><\/is><\/c>/u);
  assert.ok(!ut.includes('<f>'), ut);
});

test('a chart cache keeps its numbers and drops the points that became text', () => {
  const diagram =
    '<c:chartSpace><c:val><c:numRef><c:f>Ark1!$B$2:$B$3</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val="2"/>' +
    '<c:pt idx="0"><c:v>12.5</c:v></c:pt><c:pt idx="1"><c:v>[Fødselsnummer 1]</c:v></c:pt></c:numCache></c:numRef></c:val></c:chartSpace>';
  const ut = rensDiagrambuffer(diagram);
  assert.match(ut, /<c:pt idx="0"><c:v>12\.5<\/c:v><\/c:pt>/u);
  assert.ok(!ut.includes('Fødselsnummer'), ut);
  // Through the scrub: the number planted in the cache is found, made a token, and its point goes.
  const renset = renskXml(diagram.replace('12.5', FNR).replace('[Fødselsnummer 1]', '7'), finn, { diagram: true }).xml;
  assert.ok(!renset.includes(FNR) && !renset.includes('Fødselsnummer'), renset);
  assert.match(renset, /<c:pt idx="1"><c:v>7<\/c:v><\/c:pt>/u);
});
