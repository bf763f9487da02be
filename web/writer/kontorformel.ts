// Formulas inside Office XML parts (cell formulas, defined names, validation rules, chart
// series, form-control links). A formula is searched whole, its string literals and its code:
// a national identity number can be typed into the code as a number. What the formula computes
// with must stay: a span over a cell reference, a function, a name or a quote is dropped, and
// a number in the code that becomes a token is written as a string literal, so the formula
// still parses.
import { byttITekstdeler, type Delspenn } from '../detect';
import { byttFormel, formelbiter } from '../documents';
import { erStrukturverdi } from './kontorattributter';

const FORMELELEMENTER = new Set(
  'f formula formula1 formula2 definedName sqref calculatedColumnFormula totalsRowFormula FmlaLink FmlaRange'.split(
    ' ',
  ),
);
const FORMELPREFIKS = new Set(['c', 'cx', 'c14', 'c15', 'c16', 'xm', 'x', 'x14', 'x15']);

/**
 * Whether an element's text is a formula: in a workbook's parts, or under the prefix of a
 * chart or a spreadsheet namespace elsewhere (a chart in a Word document, a VML form control).
 */
export function erFormelelement(navn: string, regneark: boolean): boolean {
  const k = navn.indexOf(':');
  if (!FORMELELEMENTER.has(navn.slice(k + 1))) return false;
  return regneark || (k > 0 && FORMELPREFIKS.has(navn.slice(0, k)));
}

/** A validation's formula1 or formula2 that is a plain number (a bound, a length) is no text. */
export const erTallgrense = (navn: string, tekst: string): boolean =>
  /^formula[12]$/u.test(navn.slice(navn.indexOf(':') + 1)) && erStrukturverdi(tekst);

// A cell reference in a formula's code: a cell or a range of cells, rows or columns, with or
// without "$"; not part of a longer name, a function call or a number.
const CELLEREFERANSE =
  /(?<![\p{L}\p{N}_.$])(?:\$?[A-Za-z]{1,3}\$?\d{1,7}(?::\$?[A-Za-z]{1,3}\$?\d{1,7})?|\$?\d{1,7}:\$?\d{1,7}|\$?[A-Za-z]{1,3}:\$?[A-Za-z]{1,3})(?![\p{L}\p{N}_(])/gu;
const TALLAKTIG = /^[\d\s.,]+$/u;
const somArknavn = (token: string): string =>
  token.replace(/\[([^\]]*)\]/gu, (_m, i: string) => i.replace(/[^\p{L}\p{N}_.]/gu, '_'));

/**
 * A formula with what the finder finds in it replaced. The literals are searched joined first
 * (a name over two literals), then the whole formula as written: a span inside a literal is
 * replaced there, one in the code only when it is a number standing alone, which with `sitat`
 * becomes a string literal (an attribute's formula keeps the token as it is).
 */
export function byttHelFormel(formel: string, finn: (tekst: string) => readonly Delspenn[], sitat = true): string {
  // Most formulas hold only references and functions: nothing in them can be replaced.
  if (!/["']/u.test(formel) && !/\d/u.test(formel.replace(/[\p{L}_$][\p{L}\p{N}_.$]*/gu, ''))) return formel;
  const medLiteraler = byttFormel(formel, finn);
  // Where each piece stands in the formula as written (a literal without its quotes), and the
  // cell references of the code.
  const deler: { fra: number; til: number; literal: boolean; sitert?: boolean }[] = [];
  const vernet: { fra: number; til: number }[] = [];
  let p = 0;
  for (const b of formelbiter(medLiteraler)) {
    if (b.literal) {
      const n = b.tekst.replace(/"/gu, '""').length;
      deler.push({ fra: p + 1, til: p + 1 + n, literal: true });
      p += n + 2;
      continue;
    }
    // A quoted sheet name or path ('Kari Nordmann'!A1) is a part of its own in the code.
    for (const m of b.tekst.matchAll(/'(?:[^']|'')*'/gu))
      deler.push({ fra: p + m.index + 1, til: p + m.index + m[0].length - 1, literal: false, sitert: true });
    deler.push({ fra: p, til: p + b.tekst.length, literal: false });
    const utenSitert = b.tekst.replace(/'(?:[^']|'')*'/gu, (m) => ' '.repeat(m.length));
    for (const m of utenSitert.matchAll(CELLEREFERANSE))
      vernet.push({ fra: p + m.index, til: p + m.index + m[0].length });
    p += b.tekst.length;
  }
  const ut: Delspenn[] = [];
  for (const s of finn(medLiteraler)) {
    // A span over a quote would unbalance the literals, one over a reference change what is computed.
    const del = deler.find((d) => s.start >= d.fra && s.end <= d.til);
    if (!del || vernet.some((v) => s.start < v.til && v.fra < s.end)) continue;
    if (del.literal) {
      ut.push({ ...s, token: s.token.replace(/"/gu, '""') });
      continue;
    }
    // In a sheet's name a label takes the form the sheet itself got ("Person_1"), which the
    // reversal knows.
    if (del.sitert) {
      ut.push({ ...s, token: somArknavn(s.token).replace(/'/gu, "''") });
      continue;
    }
    // In the code only a number is text of the formula's own: a word there is a function, a
    // defined name, a table column or a sheet ("EVEN(B7)", "Tabell1[Navn]"), and a token in its
    // place would leave a formula Excel refuses.
    const før = medLiteraler[s.start - 1] ?? '';
    const etter = medLiteraler[s.end] ?? '';
    if (
      !TALLAKTIG.test(medLiteraler.slice(s.start, s.end)) ||
      /[\p{L}\p{N}_.$\\]/u.test(før) ||
      /[\p{L}\p{N}_(!]/u.test(etter)
    )
      continue;
    ut.push({ ...s, token: sitat ? `"${s.token.replace(/"/gu, '""')}"` : s.token });
  }
  if (!ut.length) return medLiteraler;
  return byttITekstdeler([medLiteraler], ut)[0];
}
