import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dekodTekstfil, erUtf16, blandetDekoding, kodingsnotat, tekstrader, csvSkilletegn, fraBase64, tilBase64, somLatin1, somUtf8, erUtf8Av,
} from './tekstdekoding';

const utf8 = (s: string) => new TextEncoder().encode(s);
const bytes = (...deler: (string | number[])[]) =>
  Uint8Array.from(deler.flatMap((d) => (typeof d === 'string' ? [...utf8(d)] : d)));
function utf16(s: string, be = false, bom = false): Uint8Array {
  const ut: number[] = bom ? (be ? [0xfe, 0xff] : [0xff, 0xfe]) : [];
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    ut.push(...(be ? [c >> 8, c & 0xff] : [c & 0xff, c >> 8]));
  }
  return Uint8Array.from(ut);
}

test('the same Norwegian text decodes alike from every encoding the files come in', () => {
  const tekst = 'Bjørn Ærlig bor på Øvre Ålgård';
  const tilfeller: [string, Uint8Array, string, boolean?][] = [
    ['utf-8', utf8(tekst), 'utf-8'],
    ['utf-8 med merke', bytes([0xef, 0xbb, 0xbf], tekst), 'utf-8', true],
    ['utf-16le med merke', utf16(tekst, false, true), 'utf-16'],
    ['utf-16be med merke', utf16(tekst, true, true), 'utf-16'],
    ['utf-16le uten merke', utf16(tekst), 'utf-16'],
    ['utf-16be uten merke', utf16(tekst, true), 'utf-16'],
    // Bjørn Ærlig bor på Øvre Ålgård in code page 865 and in windows-1252
    ['ibm865', bytes('Bj', [155], 'rn ', [146], 'rlig bor p', [134], ' ', [157], 'vre ', [143], 'lg', [134], 'rd'), 'ibm865'],
    ['windows-1252', bytes('Bj', [0xf8], 'rn ', [0xc6], 'rlig bor p', [0xe5], ' ', [0xd8], 'vre ', [0xc5], 'lg', [0xe5], 'rd'), 'windows-1252'],
  ];
  for (const [navn, b, koding, bom] of tilfeller) {
    const d = dekodTekstfil(b);
    assert.equal(d.tekst, tekst, navn);
    assert.equal(d.koding, koding, navn);
    assert.equal(d.bom, bom, navn);
  }
});

test('code page vote: Bøker in IBM 865 and in windows-1252', () => {
  assert.deepEqual(dekodTekstfil(bytes('B', [155], 'ker')), { tekst: 'Bøker', koding: 'ibm865' });
  assert.deepEqual(dekodTekstfil(bytes('B', [248], 'ker')), { tekst: 'Bøker', koding: 'windows-1252' });
});

test('UTF-8 with stray windows-1252 bytes', () => {
  // one windows-1252 é among valid ø
  assert.deepEqual(dekodTekstfil(bytes('Bjørn, Søren og Kåre, caf', [0xe9])), {
    tekst: 'Bjørn, Søren og Kåre, café', koding: 'blandet', avvik: 1,
  });
  // With a mark every well-formed sequence counts, even unusual ones (U+0100 here).
  const d = dekodTekstfil(bytes([0xef, 0xbb, 0xbf], 'Āx', [0xe9]));
  assert.deepEqual(d, { tekst: 'Āxé', koding: 'blandet', avvik: 1, bom: true });
  // Only malformed sequences: mode "flest" finds no valid one, and the vote decides.
  assert.equal(blandetDekoding(bytes('ab', [0xc3], 'c'), 'flest'), null);
  assert.equal(dekodTekstfil(bytes('ab', [0xc3], 'c')).koding, 'windows-1252');
  // windows-1252's unassigned bytes become the C1 controls of the same number.
  assert.equal(dekodTekstfil(bytes('a', [0x81], ' ', [0x9d], '.')).tekst, 'a\u0081 \u009d.');
});

test('UTF-16 without a mark needs most odd bytes zero and few even ones', () => {
  assert.equal(erUtf16(utf16('Hei på deg')), true);
  assert.equal(erUtf16(Uint8Array.from([0xff, 0xfe])), true);
  assert.equal(erUtf16(Uint8Array.from([0x41, 0x00, 0x42])), false);
  // Half the odd bytes zero is not enough.
  assert.equal(erUtf16(Uint8Array.from([0x41, 0x00, 0x42, 0x43, 0x44, 0x00, 0x45, 0x46])), false);
});

test('encoding notes', () => {
  assert.equal(kodingsnotat('utf-8', undefined, true), undefined);
  assert.equal(kodingsnotat('utf-16', undefined, false), undefined);
  assert.equal(
    kodingsnotat('ibm865', undefined, false),
    'lest som DOS-tegnsett (IBM 865); kopien er lagret som UTF-8. Et eldre system som skal lese kopien, må få den konvertert tilbake.',
  );
  assert.equal(
    kodingsnotat('blandet', 2, true),
    'UTF-8 med 2 tegn i windows-1252 inni; de er lest som det, og kopien er lagret som UTF-8 med merke (BOM), så Excel leser æ, ø og å riktig.',
  );
});

const tekster = (tekst: string, erCsv: boolean) => tekstrader(tekst, erCsv).map((r) => r.map((b) => tekst.slice(b.start, b.end)));

test('plain-text rows: runs of two or more lines, CR of CRLF left out', () => {
  const t = 'en\r\nto\r\ntre\r\n\r\nfire\n  \nfem\nseks';
  assert.deepEqual(tekster(t, false), [['en', 'to', 'tre'], ['fem', 'seks']]);
  assert.ok(tekstrader(t, false).every((r) => r.avsnitt === true));
  // Old Mac line ends are not line breaks here: the whole text is one line.
  assert.deepEqual(tekster('en\rto\r', false), []);
});

test('CSV rows: separator vote, quoted separators, blank and single cells', () => {
  assert.deepEqual(tekster('a;"b;c";d\r\nbare en\n;x;\n', true), [['a', 'b;c', 'd']]);
  assert.deepEqual(tekster('navn\tby\nOla\t"Oslo, sentrum"\n', true), [['navn', 'by'], ['Ola', 'Oslo, sentrum']]);
  assert.deepEqual(tekster('a,b\n"flere\nlinjer",c', true), [['a', 'b'], ['flere\nlinjer', 'c']]);
  // Quotes inside a cell stay: positions refer to the file's own text.
  assert.deepEqual(tekster('"si ""hei""";x', true), [['si ""hei""', 'x']]);
  assert.equal(csvSkilletegn('a,b;c\tb'), ';');
  assert.equal(csvSkilletegn('ingen'), ',');
  assert.ok(tekstrader('a;b\n', true).every((r) => r.avsnitt === undefined));
});

test('Base64 and Latin-1 over more than one slice', () => {
  const stor = Uint8Array.from({ length: 100_000 }, (_, i) => (i * 7) & 0xff);
  assert.deepEqual(fraBase64(tilBase64(stor)), stor);
  assert.equal(tilBase64(utf8('Bjørn')), Buffer.from('Bjørn').toString('base64'));
  assert.equal(somLatin1(stor).length, stor.length);
  assert.equal(somLatin1(Uint8Array.from([0xf8])), 'ø');
});

test('a long text is encoded to the same UTF-8 as TextEncoder gives, pairs and lone halves at every edge', () => {
  // Each piece is repeated past the length from which the text is measured first; the last
  // character of the piece and the first of the next meet at every offset mod its length.
  const stykker = ['ascii ', 'blåbær ', '€ – ', '😀', '\ud83d', '\ude00', 'x\ud83d', '\ud83dy', 'ÆØÅ😀\ude00\ud83d'];
  const lengde = (1 << 20) + 7;
  for (const a of stykker) {
    for (const b of stykker) {
      let t = '';
      while (t.length < lengde) t += a + b;
      for (const tekst of [t, t.slice(1), `${t}\ud83d`]) {
        const ventet = new TextEncoder().encode(tekst);
        const fått = somUtf8(tekst);
        assert.equal(fått.length, ventet.length, JSON.stringify([a, b]));
        assert.ok(Buffer.from(fått).equals(Buffer.from(ventet)), JSON.stringify([a, b]));
      }
    }
  }
  assert.deepEqual([...somUtf8('kort ø')], [...new TextEncoder().encode('kort ø')]);
});

test('bytes are a text\'s UTF-8 exactly when TextEncoder gives them and the text has no lone half', () => {
  // The compared pieces are 65,536 units long: a pair across their edge is never cut.
  const kant = 'a'.repeat((1 << 16) - 1);
  const tekster = ['', 'ascii', 'blåbær', '€ – “”', '😀', `${kant}😀 etter`, `${kant}€`, '\ufeffmed merke', 'x\ud83d', '\ude00y'];
  for (const t of tekster) {
    const u = utf8(t);
    const ventet = !/\p{Cs}/u.test(t);
    assert.equal(erUtf8Av(u, t), ventet, JSON.stringify(t.slice(-12)));
    if (!u.length) continue;
    const endret = Uint8Array.from(u);
    endret[endret.length - 1] ^= 1;
    assert.equal(erUtf8Av(endret, t), false, 'en byte endret');
    assert.equal(erUtf8Av(u.subarray(0, u.length - 1), t), false, 'en byte for lite');
    assert.equal(erUtf8Av(bytes(t, [0x20]), t), false, 'en byte for mye');
  }
  assert.equal(erUtf8Av(utf8('Kari'), 'Kåri'), false);
});
