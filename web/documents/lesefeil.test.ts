import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lesefeiltekst, bildemerknad } from './lesefeil';
import { LESEFEIL } from './tekster';
import { filtypeFor } from './filtyper';
import { Pakkefeil } from './pakke';
import { Lesegrunn } from './lesegrunn';

const a = (s: string) => new TextEncoder().encode(s);
const CFB = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const utf16 = (s: string) => [...s].flatMap((c) => [c.charCodeAt(0), 0]);

test('read-error texts from the bytes, the extension and the caught error', () => {
  const tilfeller: [Uint8Array | null, string, string, string][] = [
    [null, 'pdf', 'Kunne ikke lese /a.pdf: Permission denied (os error 13)', LESEFEIL.ingenTilgang],
    [null, 'pdf', 'Kunne ikke lese /a.pdf: No such file or directory (os error 2)', LESEFEIL.finnesIkke],
    [null, 'docx', 'Kunne ikke lese /a: Device or resource busy (os error 16)', LESEFEIL.opptatt],
    [null, 'txt', 'Kunne ikke lese /a: Ikke en vanlig fil: «a»', LESEFEIL.kunneIkkeApnes('Kunne ikke lese /a: Ikke en vanlig fil: «a»')],
    [new Uint8Array(), 'docx', 'x', LESEFEIL.tom],
    [Uint8Array.from([...CFB, ...utf16('..EncryptedPackage..')]), 'docx', 'x', LESEFEIL.passord],
    [Uint8Array.from([...CFB, 0, 0]), 'docx', 'Corrupted zip', LESEFEIL.gammeltOffice],
    [Uint8Array.from([...CFB, 0, 0]), 'xls', 'bad', LESEFEIL.kunneIkkeLeses('bad')],
    [a('PK\x03\x04...'), 'xlsx', 'File is encrypted', LESEFEIL.passord],
    [a('{\\rtf1 hei}'), 'docx', 'x', LESEFEIL.rtf],
    [a('PK\x03\x04...'), 'pptx', 'Corrupted zip', LESEFEIL.skadetZip],
    [a('hei'), 'dotm', 'x', LESEFEIL.ikkeOffice],
    [a('%PDF-1.7\n...\n%%EOF\n '), 'pdf', 'Invalid XRef', LESEFEIL.pdfFeil('Invalid XRef')],
    [a('%PDF-1.7\n... avkuttet'), 'pdf', 'x', LESEFEIL.skadetPdf],
    [a('<html>'), 'pdf', 'x', LESEFEIL.ikkePdf],
    [a('x'), 'msg', 'bad header', LESEFEIL.kunneIkkeLeses('bad header')],
  ];
  for (const [bytes, ext, n, tekst] of tilfeller) assert.equal(lesefeiltekst(bytes, ext, new Error(n)), tekst, `${ext}: ${n}`);
});

test('a package that opened and then stopped the reader keeps its own reason', () => {
  const zip = a('PK\x03\x04...');
  const stor = new Pakkefeil('delen «word/document.xml» pakker seg ut til mer enn 128 MiB');
  assert.equal(lesefeiltekst(zip, 'docx', stor), 'kunne ikke leses (delen «word/document.xml» pakker seg ut til mer enn 128 MiB)');
  const treg = new Lesegrunn('regnearket tok for lang tid å lese (over 60 sekunder)');
  assert.equal(lesefeiltekst(zip, 'xlsx', treg), 'kunne ikke leses (regnearket tok for lang tid å lese (over 60 sekunder))');
  // A password is still a password, and a zip that would not open is still a damaged zip.
  assert.equal(lesefeiltekst(zip, 'xlsx', new Lesegrunn('File is password-protected')), LESEFEIL.passord);
  assert.equal(lesefeiltekst(zip, 'xlsx', new Error('End of data reached (data length = 9, asked index = 30). Corrupted zip ?')), LESEFEIL.skadetZip);
});

test('skip reasons for images and scanned files', () => {
  assert.equal(bildemerknad('png', undefined, true), 'Bilde · ikke lest, bildeleseren svarte ikke');
  assert.equal(bildemerknad('pdf', undefined, true), 'Skannet PDF · ikke lest, bildeleseren svarte ikke');
  assert.equal(bildemerknad('jpg', 'fant 1 ansikt', false), 'Bilde · 1 ansikt pikseleres');
  assert.equal(bildemerknad('jpg', '3 ansikter', false), 'Bilde · 3 ansikter pikseleres');
  assert.equal(bildemerknad('tif', 'siden kunne ikke leses', false), 'Bilde · kunne ikke leses');
  assert.equal(bildemerknad('png', '', false), 'Bilde · ingen tekst eller ansikter');
  assert.equal(bildemerknad('pdf', 'ingen sider', false), 'PDF · ingen sider');
  assert.equal(bildemerknad('docx', 'kunne ikke leses', false), 'Ingen tekst å lese');
});

test('Office families by extension', () => {
  const ventet: Record<string, string | undefined> = {
    docx: 'docx', docm: 'docx', dotx: 'docx', dotm: 'docx', xlsx: 'xlsx', xlsm: 'xlsx', xltx: 'xlsx', xltm: 'xlsx',
    pptx: 'pptx', pptm: 'pptx', ppsx: 'pptx', ppsm: 'pptx', potx: 'pptx', potm: 'pptx',
    doc: undefined, xls: undefined, ppt: undefined, pdf: undefined, xlsb: undefined,
  };
  for (const [ext, type] of Object.entries(ventet)) assert.equal(filtypeFor(ext), type, ext);
});
