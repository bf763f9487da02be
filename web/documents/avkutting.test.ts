import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { lesDokument } from './lesere';
import { dekodTekstfil } from './tekstdekoding';
import { bildeAvkuttetNotat, jpegUtenSlutt } from './avkutting';

const fil = (n: string) => new Uint8Array(readFileSync('documents/testdata/' + n));
const utf8 = (t: string) => new TextEncoder().encode(t);
const kutt = (b: Uint8Array, andel = 0.4) => b.subarray(0, Math.floor(b.length * andel));

const TEKST = 'Saksnotat\n\nKari Nordmann ringte om søknaden. Ærlig talt ønsket hun svar før fredag, og hun må få det.\n';
const CSV = 'navn;merknad\n"Kari Nordmann";"ringte om søknaden, ba om svar"\n"Ola Nordmann";"flyttet; ny adresse kommer"\n';
const JSON_TEKST = '{"personer":[{"navn":"Kari Nordmann","merknad":"ringte om søknaden"},{"navn":"Ola Nordmann"}]}\n';

async function notat(ext: string, bytes: Uint8Array): Promise<string | undefined> {
  return (await lesDokument({ ext }, bytes)).notat;
}

test('text-like files cut at 40 % say so in their note; the whole files do not', async () => {
  const hele: [string, Uint8Array][] = [
    ['txt', utf8(TEKST)],
    ['md', utf8(TEKST)],
    ['csv', utf8(CSV)],
    ['json', utf8(JSON_TEKST)],
    ['eml', fil('vedlegg.eml')],
    ['mbox', fil('to.mbox')],
    ['emlx', fil('apple.emlx')],
    ['msg', fil('melding.msg')],
  ];
  for (const [ext, bytes] of hele) {
    assert.doesNotMatch((await notat(ext, bytes)) ?? '', /avkuttet/u, `${ext} whole`);
  }
  // Cut where each format can tell: inside a character, an open string, a quoted field, a
  // MIME part, an Apple Mail message's counted bytes, a compound file's sectors.
  const kuttede: [string, Uint8Array, RegExp][] = [
    ['txt', utf8(TEKST).subarray(0, utf8(TEKST).lastIndexOf(0xb8)), /slutter midt i et tegn/u],
    ['json', kutt(utf8(JSON_TEKST)), /JSON-en slutter før/u],
    ['csv', utf8(CSV).subarray(0, CSV.indexOf('søknaden') + 3), /anførselstegn er ikke lukket/u],
    ['eml', kutt(fil('vedlegg.eml'), 0.6), /MIME-delen med grensen «.+» blir aldri avsluttet/u],
    ['emlx', kutt(fil('apple.emlx')), /meldingen skal være \d+ byte, men filen har bare \d+/u],
    // Cut harder, this message loses its directory and does not read at all (a read error).
    ['msg', kutt(fil('melding.msg'), 0.8), /filen er [\d ]+ byte, men delene den viser til trenger minst [\d ]+/u],
  ];
  for (const [ext, bytes, grunn] of kuttede) {
    const n = (await notat(ext, bytes)) ?? '';
    assert.match(n, /^(?:.*\. )?Filen ser ut til å være avkuttet eller skadet: /u, `${ext} cut: ${n}`);
    assert.match(n, grunn, ext);
  }
});

test('a UTF-8 file cut inside its last character is read as UTF-8 without that character', () => {
  const b = utf8('Kari Nordmann, Tromsø og Bodø');
  const d = dekodTekstfil(b.subarray(0, b.length - 1));
  assert.equal(d.koding, 'utf-8');
  assert.equal(d.tekst, 'Kari Nordmann, Tromsø og Bod');
  assert.equal(d.avkuttet, true);
  // A lone high byte after plain ASCII is a Latin-1 letter, not a cut.
  assert.equal(dekodTekstfil(Uint8Array.of(0x43, 0x61, 0x66, 0xe9)).tekst, 'Café');
});

test('a damaged message keeps the note it had and adds the damage after it', async () => {
  const n = (await notat('emlx', kutt(fil('apple.emlx')))) ?? '';
  assert.match(n, /^Apple Mail-melding \(\.emlx\).*\. Filen ser ut til å være avkuttet/u);
});

test('a picture cut off says how much of it the file holds; a JPEG without its end marker is cut off', () => {
  assert.match(bildeAvkuttetNotat(0.394), /^Bildet ser ut til å være avkuttet: filen har bare de øverste 39 % av det\./u);
  assert.equal(jpegUtenSlutt(Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 1, 2, 0xff, 0xd9)), false);
  assert.equal(jpegUtenSlutt(Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 1, 2, 0xff, 0xd9, 0, 0)), false);
  assert.equal(jpegUtenSlutt(Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 1, 2, 3)), true);
  assert.equal(jpegUtenSlutt(Uint8Array.of(0x89, 0x50, 0x4e, 0x47)), false);
});
