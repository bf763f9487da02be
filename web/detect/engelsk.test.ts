import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import { lagFunn } from './overlapp';
import { erFalskPerson } from './etterpass';
import { engelskRundt, erEngelskOrd, erLitenEngelskForm, erSetningsstart } from './engelsk';
import { lagErstatningsliste, type Listefunn } from '../writer/erstatningsliste';
import { byttUt, finnForekomster } from '../writer/forekomster';

const personer = (t: string): string[] => finnFunn(t, 'd1').filter((f) => f.type === 'person').map((f) => f.text);

const FAKTURA =
  'Invoice Date\nJun 3, 2013\n\nINVOICE\n\nOrange Demo Inc.\n23 Main Street\n\nInvoice Number\nINV-0046\n\nDescription\nProject management and implementation with your team. The total is due in thirty days.';

test('English words in English text are no persons; names in either language still are', () => {
  const tilfeller: Array<[string, string[]]> = [
    // A sentence that opens with a listed surname; labels of forms and settings.
    ['With this release we add support for tables. The parser reads every row.', []],
    ['The document has the following settings.\nOdd Page Footer\nEven Page Footer\nShared With\nThe end of the list is here.', []],
    ['Name\tValue\nMax Value\t10\nMin Value\t1\nComments As\tshown', []],
    // English names stay names, in a sentence and on a line of their own.
    ['Dear Sir,\nJohn Doe and Mary Smith met Frank Cornelis. John said hello. The meeting was with the team.', ['John Doe', 'Mary Smith', 'Frank Cornelis', 'John']],
    ['Kind regards,\nJohn Doe\nThe team of the project', ['John Doe']],
    // Norwegian text: With is a surname, after a first name and alone.
    ['Navn: Kari With\nKari With kom i går, og With sa at det var greit.', ['Kari With', 'Kari With', 'With']],
    ['Møtet ble ledet av Kari With. With sa at det var greit, og vi gikk hjem etter møtet.', ['Kari With', 'With']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(personer(tekst), ventet, tekst);
});

test('labels of English words among other labels are no persons: a header row, a list of them; names among them stay', () => {
  const tilfeller: Array<[string, string[]]> = [
    // A sheet's header row, its cells joined by ", ".
    ['# Sheet1\nName, Max Value, Amount Due\nJohn Doe, 3, 4\nMary Smith, 5, 6', ['John Doe', 'Mary Smith']],
    // The labels of a schema, one a line.
    [
      'Sort State for Auto Filter\nCell or Range Reference\nFilter Criteria\nDynamic filter type\nMax Value\nNull\nScale Header & Footer With Document\nDisplay Cell Errors As\nCollapsed Levels Are Subtotals',
      [],
    ],
    ['Customer\nJohn Doe\nAmount Due\n273.13', ['John Doe']],
    // A row of first names that are common words too ("peter out") is a row of names.
    ['# sheet1\nPeter, Peter\nTom, Tom\nAlice, Alice', ['Peter', 'Peter', 'Tom', 'Alice', 'Alice']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(personer(tekst), ventet, tekst);
});

test('a form label of English words found as a person is removed in English text, kept in Norwegian', () => {
  const a = FAKTURA.indexOf('Invoice Number');
  const f = lagFunn({ type: 'person', text: 'Invoice Number', start: a, end: a + 14, confidence: 0.7, source: 'regel' }, 'd1');
  assert.equal(erFalskPerson(f, FAKTURA), true);
  const norsk = 'Brev til Kari With om saken.\nKari With\nHun har bedt om svar, og det er sendt.';
  const b = norsk.indexOf('Kari With\n');
  const g = lagFunn({ type: 'person', text: 'Kari With', start: b, end: b + 9, confidence: 0.7, source: 'regel' }, 'd1');
  assert.equal(erFalskPerson(g, norsk), false);
  // A line read alone (a page's line, a cell): the label is none, and a single word that no
  // name list knows; a listed name is left.
  const alene = (t: string): boolean => erFalskPerson(lagFunn({ type: 'person', text: t, start: 0, end: t.length, confidence: 0.7, source: 'regel' }, 'd1'), t);
  assert.deepEqual(['Invoice Number', 'Shared With', 'Invoice', 'Due', 'With', 'Berg', 'Kari With', 'Mary Smith'].map(alene), [true, true, true, true, false, false, false, false]);
});

test('the language around a place and the word list', () => {
  assert.equal(engelskRundt(FAKTURA, 0, 5), true);
  assert.equal(engelskRundt('Kari With kom i går, og With sa at det var greit.', 10, 14), false);
  for (const o of ['with', 'With', 'footer', 'Styles', "invoice's"]) assert.equal(erEngelskOrd(o), true, o);
  for (const o of ['kari', 'hansen', 'dahl', 'x']) assert.equal(erEngelskOrd(o), false, o);
  assert.deepEqual(['with', 'comments as', 'styles', 'even', 'kari', 'kari with', 'john'].map(erLitenEngelskForm), [true, true, true, true, false, false, false]);
  // A sentence starts after its end, a blank line, a field or a line that ends without a small
  // letter, a digit or a comma; hard-wrapped prose goes on past its line breaks.
  const starter: Array<[string, boolean]> = [
    ['With', true], ['networks. With', true], ['a list:\n- With', true], ['one\n\nWith', true], ['Name\tWith', true],
    ['INVOICE\nWith', true], ['2. With', true], ['version of\nWith', false], ['the page, 3\nWith', false], ['sign with', false],
  ];
  for (const [t, ventet] of starter) assert.equal(erSetningsstart(t, t.length - 4), ventet, t);
});

const entry = (text: string, fileId = 'd1'): Listefunn => ({ type: 'person', text, entityKey: `person:${text.toLowerCase()}`, accepted: true, fileId });

test('what one file teaches the others carries no English word as a person', () => {
  // Found in other files of the folder: a surname alone, labels taken for names, a full name.
  const liste = lagErstatningsliste([entry('With'), entry('Footer'), entry('Styles'), entry('Kari With'), entry('Ola Hansen')]);
  const tokens = new Map([
    ['person:with', '[P1]'],
    ['person:footer', '[P2]'],
    ['person:styles', '[P3]'],
    ['person:kari with', '[P4]'],
    ['person:ola hansen', '[P5]'],
  ]);
  const rens = (t: string, dok = 'd2'): string => byttUt(t, finnForekomster(t, liste, tokens, dok));
  const tilfeller: Array<[string, string, string?]> = [
    // An English file: "with" in lower case, "With" and "Footer" opening sentences.
    [
      'Please sign with your name. With this form the footer shows the page.\nFooter\nThe styles of the list are kept. Ola Hansen signed it.',
      'Please sign with your name. With this form the footer shows the page.\nFooter\nThe styles of the list are kept. [P5] signed it.',
    ],
    // The names of the folder's files.
    ['styles.xlsx\nwith.docx\nola hansen.docx', 'styles.xlsx\nwith.docx\n[P5].docx', '__stier__'],
    // A Norwegian file keeps its names: With after a first name and alone.
    ['Kari With kom i går. With sa at det var greit, og vi gikk hjem.', '[P4] kom i går. [P1] sa at det var greit, og vi gikk hjem.'],
  ];
  for (const [inn, ut, dok] of tilfeller) assert.equal(rens(inn, dok), ut, inn);
});
