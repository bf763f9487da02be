import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { gzipSync } from 'node:zlib';
import { binærstrenger, erRenKopi, funnoppsummering, kanHaBase64Blokk, KONTROLLBIT, kontrollerKopi, kontrolltekst, lestIBiter, ocrsvar, type Finner } from './verifikator';
import type { Bildeanalyse } from '../documents';
import { tokenMønster } from '../detect';

// A finder for two values, as the writer builds it from the run's replacement list.
const VERDIER: Array<[string, string]> = [
  ['kari.nordmann@eksempel.no', 'email:kari'],
  ['15038512363', 'fnr:1'],
  ['Kari Nordmann', 'person:kari'],
  ['Bjørn Åsen', 'person:bjorn'],
];
const finn: Finner = (tekst) => {
  const ut: { start: number; end: number; token: string }[] = [];
  for (const [v, token] of VERDIER) for (let i = tekst.indexOf(v); i >= 0; i = tekst.indexOf(v, i + 1)) ut.push({ start: i, end: i + v.length, token });
  return ut;
};
const enc = (t: string): Uint8Array => new TextEncoder().encode(t);

test('values hidden in other encodings of a text are found, each at its reading', async () => {
  const tilfeller: Array<[string, Uint8Array, string]> = [
    ['rett fram', enc('Til Kari Nordmann.'), 'kopi.txt'],
    ['ved en kode', enc('[Person 1]\tKari Nordmann\n[Person 2]\t[PERSON_ABCDEFGHJK]'), 'kopi.txt'],
    ['tabulator', enc('Til Kari\tNordmann'), 'kopi.txt (sammenhengende)'],
    ['quoted-printable', enc('Til: kari.nordmann=40eksempel.no =3D'), 'kopi.txt (quoted-printable)'],
    ['base64', enc(`data: ${Buffer.from(`Fnr 15038512363 ${'x'.repeat(60)}`).toString('base64')}`), 'kopi.txt (base64)'],
    // VML's picture data in Word: Base64 broken into lines by character references.
    [
      'base64 med linjeskift som tegnreferanser',
      enc(`<v:shape o:gfxdata="${Buffer.from(`Fnr 15038512363 ${'x'.repeat(80)}`).toString('base64').replace(/.{20}/gu, '$&&#xA;')}"/>`),
      'kopi.txt (base64)',
    ],
    ['utf-7', enc('Til +AEs-ari Nordmann i dag'), 'kopi.txt (utf-7)'],
    ['mojibake', enc('Hilsen BjÃ¸rn Ã\u2026sen'), 'kopi.txt (mojibake)'],
    ['uten NUL', enc('K\u0000a\u0000r\u0000i\u0000 Nordmann'), 'kopi.txt (uten NUL)'],
    ['utf-16', Uint8Array.from([0xff, 0xfe, ...Buffer.from('Til Kari Nordmann', 'utf16le')]), 'kopi.txt'],
    ['gzip', gzipSync(Buffer.from('Til Kari Nordmann')), 'kopi.txt (utpakket)'],
  ];
  for (const [navn, bytes, sted] of tilfeller) {
    const r = await kontrollerKopi(bytes, 'kopi.txt', finn);
    assert.ok(!erRenKopi(r), navn);
    assert.ok(r.rester.some((x) => x.sted === sted), `${navn}: ${JSON.stringify(r.rester)}`);
  }
  const ren = await kontrollerKopi(enc('Til [Person 1], [E-post 1].\n'), 'kopi.txt', finn);
  assert.deepEqual(ren, { rester: [], merknader: [], ulest: [] });
});

test('a part that cannot be read is never taken for clean', async () => {
  const ødelagtZip = Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 1, 2, 3, 4, 5, 6, 7, 8]);
  const r1 = await kontrollerKopi(ødelagtZip, 'kopi.txt', finn);
  assert.deepEqual(r1.ulest, ['kopi.txt: ser ut som zip, men lot seg ikke åpne']);
  assert.ok(!erRenKopi(r1));
  const r2 = await kontrollerKopi(enc('%PDF-1.7 Kari'), 'kopi.pdf', finn);
  assert.ok(r2.ulest.length === 1 && !erRenKopi(r2));
  const r3 = await kontrollerKopi(gzipSync(Buffer.from('x')).subarray(0, 20), 'kopi.txt', finn);
  assert.deepEqual(r3.ulest, ['kopi.txt: gzip-pakket del som ikke lot seg pakke ut']);
  // A finder that throws half-way stops the reading: that is unread, not clean.
  const r4 = await kontrollerKopi(enc('Kari Nordmann'), 'kopi.txt', () => {
    throw new Error('brudd');
  });
  assert.deepEqual(r4.ulest, ['kopi.txt: kontrollen ble ikke ferdig (brudd)']);
  // Nesting stops below depth 3.
  let d: Uint8Array = enc('Kari Nordmann');
  for (let i = 0; i < 5; i++) d = gzipSync(d);
  const r5 = await kontrollerKopi(d, 'kopi.txt', finn);
  assert.ok(r5.ulest.some((l) => l.endsWith('for dypt nøstet, ikke åpnet')));
});

test('zip entries, their names and comments are read part by part', async () => {
  const zip = new JSZip();
  zip.file('word/document.xml', '<w:t>Kari </w:t><w:t>Nordmann</w:t>');
  zip.file('Kari Nordmann.txt', 'ingenting');
  const bytes = await zip.generateAsync({ type: 'uint8array', comment: 'fra kari.nordmann@eksempel.no' });
  const r = await kontrollerKopi(bytes, 'kopi.docx', finn);
  const steder = r.rester.map((x) => `${x.token} @ ${x.sted}`);
  assert.ok(steder.includes('email:kari @ kopi.docx (zip-kommentar)'), steder.join('\n'));
  assert.ok(steder.includes('person:kari @ kopi.docx (filnavn i zip)'), steder.join('\n'));
  assert.ok(steder.includes('person:kari @ kopi.docx › word/document.xml (sammenhengende)'), steder.join('\n'));
});

test('a kept value passes only as often as the user allowed it in one reading', async () => {
  const tillatt = new Map([['person:kari', 1]]);
  const én = await kontrollerKopi(enc('Kari Nordmann skrev.'), 'kopi.txt', finn, { tillatt });
  assert.ok(erRenKopi(én));
  const to = await kontrollerKopi(enc('Kari Nordmann skrev til Kari Nordmann.'), 'kopi.txt', finn, { tillatt });
  assert.deepEqual(to.rester, [{ token: 'person:kari', sted: 'kopi.txt' }]);
});

test('short first names that are everyday words are noise in a read-back', async () => {
  const ord: Finner = (t) => (t.includes('Liv') ? [{ start: t.indexOf('Liv'), end: t.indexOf('Liv') + 3, token: 'person:liv' }] : []);
  assert.ok(erRenKopi(await kontrollerKopi(enc('Et godt Liv.'), 'kopi.txt', ord)));
});

test('report texts of the verifier', () => {
  assert.equal(funnoppsummering(0), 'Ingenting ble byttet ut: ingenting ble funnet. Kopien har de samme opplysningene som originalen. Se over den selv.');
  assert.equal(
    funnoppsummering(3, ['dypvasken', 'ansiktene i bildene'], 1),
    'Ingenting ble byttet ut: alle 3 funn er satt til «Beholdes». Kopien har de samme opplysningene som originalen, bortsett fra dypvasken, ansiktene i bildene og navnene i listene over filer som ikke er med.',
  );
  assert.equal(
    kontrolltekst({ skrevet: 2, harVerdier: true, bildenumre: ['fødselsnummer', 'kontonummer'], harBeholdt: true }),
    'Kontrollert: hver kopi ble lest i sin helhet før den ble skrevet (alle deler, metadata og bilder). Ingen av verdiene som skulle byttes ut, sto igjen, og maskinen leste ingen andre fødselsnummer eller kontonummer i bildene. Det som er satt til «Beholdes», er ikke kontrollert.',
  );
});

// A picture copy is read through the analysis the writer asks for: a comb field that still
// shows filled boxes nothing could read is a remnant, unless what was read of it is a value
// the user kept; a field the writer painted over is no field in the copy.
test('comb fields still showing in a picture copy are remnants, covered or kept ones are not', async () => {
  const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...new Array(40).fill(0)]);
  const ramme = { x: 0.04, y: 0.4, bredde: 0.6, hoyde: 0.2 };
  const annen = { x: 0.04, y: 0.1, bredde: 0.6, hoyde: 0.2 };
  const analyse = (over: Partial<Bildeanalyse>): Bildeanalyse => ({
    tekst: [{ tekst: 'Fødselsnummer (11 siffer)', boks: { x: 0.04, y: 0.7, bredde: 0.4, hoyde: 0.08 }, tillit: 0.9 }],
    ansikter: [],
    stottet: true,
    sprak: null,
    ...over,
  });
  const tilfeller: Array<[string, Bildeanalyse, string[], boolean]> = [
    ['dekket', analyse({}), [], true],
    ['synlig, ulest', analyse({ tvang: [ramme], ulesteFelt: [{ ramme, lest: 'x x x x' }] }), [], false],
    ['synlig, beholdt', analyse({ tvang: [ramme], ulesteFelt: [{ ramme, lest: '1507651OO13' }] }), ['15076510013'], true],
    // A kept value in one field does not clear another that was read as nothing.
    ['to felt, bare det første beholdt', analyse({ tvang: [annen, ramme], ulesteFelt: [{ ramme, lest: '15076510013' }] }), ['15076510013'], false],
  ];
  for (const [navn, a, beholdt, ren] of tilfeller) {
    const r = await kontrollerKopi(png, 'skjema.png', finn, { ocr: () => ocrsvar(a), beholdte: new Set(beholdt) });
    assert.equal(r.rester.some((x) => x.token === 'Rutefelt med elleve sifre (ikke sladdet)'), !ren, navn);
    assert.equal(ocrsvar(a).tekst, 'Fødselsnummer (11 siffer)', navn);
  }
});

// Pictures built by hand: only the structure the reading of their blocks looks at.
const bitar = (...deler: Array<Uint8Array | string | number[]>): Uint8Array =>
  Uint8Array.from(deler.flatMap((d) => (typeof d === 'string' ? [...Buffer.from(d, 'latin1')] : [...d])));
const pngDel = (type: string, data: Uint8Array | string = ''): Uint8Array => {
  const b = typeof data === 'string' ? Buffer.from(data, 'latin1') : data;
  return bitar([(b.length >>> 24) & 255, (b.length >>> 16) & 255, (b.length >>> 8) & 255, b.length & 255], type, b, [0, 0, 0, 0]);
};
const PNGSIG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const png = (...deler: Uint8Array[]): Uint8Array => bitar(PNGSIG, pngDel('IHDR', '\0\0\0\u0001\0\0\0\u0001\b\u0002\0\0\0'), ...deler);
const jpegSeg = (marker: number, data: string): Uint8Array => bitar([0xff, marker, ((data.length + 2) >> 8) & 255, (data.length + 2) & 255], data);
const jpeg = (før: Uint8Array[], piksler: string, etter = ''): Uint8Array =>
  bitar([0xff, 0xd8], jpegSeg(0xe0, 'JFIF\0\u0001\u0001\0\0\u0001\0\u0001\0\0'), ...før, jpegSeg(0xda, '\u0001\u0001\0\0?\0'), piksler, [0xff, 0xd9], etter);
const gif = (kommentar: string, piksler: string): Uint8Array =>
  bitar('GIF89a', [1, 0, 1, 0, 0, 0, 0], [0x21, 0xfe, kommentar.length], kommentar, [0], [0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0], [2, piksler.length], piksler, [0, 0x3b]);

test('a picture is read back as its recognised text and the blocks that carry text, not its coded pixels', async () => {
  const navn = 'Kari Nordmann';
  const epost = 'kari.nordmann@eksempel.no';
  // [case, file name, bytes, the token expected at "(metadata)", or null for a clean read-back]
  const tilfeller: Array<[string, string, Uint8Array, string | null]> = [
    ['PNG-tekstdel', 'bilde.png', png(pngDel('tEXt', `Comment\0${navn}`), pngDel('IDAT', 'xxxxxxxx'), pngDel('IEND')), 'person:kari'],
    ['PNG etter IEND', 'bilde.png', bitar(png(pngDel('IDAT', 'xxxxxxxx'), pngDel('IEND')), epost), 'email:kari'],
    ['PNG med navnet bare i pikslene', 'bilde.png', png(pngDel('IDAT', `..${navn}..`), pngDel('IEND')), null],
    ['PNG som ikke lar seg dele opp, lest hel', 'bilde.png', bitar(png(pngDel('IDAT', `..${navn}..`)).subarray(0, 60)), 'person:kari'],
    ['JPEG-kommentar', 'bilde.jpg', jpeg([jpegSeg(0xfe, navn)], 'ABCDEFGH'), 'person:kari'],
    ['EXIF i JPEG', 'bilde.jpg', jpeg([jpegSeg(0xe1, `Exif\0\0Artist ${navn}`)], 'ABCDEFGH'), 'person:kari'],
    ['JPEG etter sluttmerket', 'bilde.jpg', jpeg([], 'ABCDEFGH', epost), 'email:kari'],
    ['JPEG med navnet bare i pikslene', 'bilde.jpg', jpeg([], `..${navn}..`), null],
    ['GIF-kommentar', 'bilde.gif', gif(navn, 'xxxx'), 'person:kari'],
    ['GIF med navnet bare i pikslene', 'bilde.gif', gif('laget i et program', `..${navn}..`), null],
  ];
  for (const [tilfelle, fil, bytes, token] of tilfeller) {
    const r = await kontrollerKopi(bytes, fil, finn, { ocr: () => 'Til [Person 1].' });
    assert.deepEqual(r.rester, token ? [{ token, sted: `${fil} (metadata)` }] : [], tilfelle);
  }
  // The recognised text is still searched as before.
  const lest = await kontrollerKopi(png(pngDel('IDAT', 'xxxxxxxx'), pngDel('IEND')), 'bilde.png', finn, { ocr: () => `Til ${navn}.` });
  assert.deepEqual(lest.rester, [{ token: 'person:kari', sted: 'bilde.png' }]);
});

test('the one-pass look for a Base64 block says yes exactly where the block pattern matches', () => {
  const blokk = /[A-Za-z0-9+/](?:[\t\n\r ]*[A-Za-z0-9+/]){63,}(?:[\t\n\r ]*=){0,2}/u;
  const b64 = Buffer.from('Kari Nordmann, fødselsnummer 01017012345, telefon 41234567.').toString('base64');
  const tilfeller = [
    'Brev 12\n\nKari Nordmann ringte 13. mars om saken og ba om svar på telefon 41000012.\nMed hilsen\n',
    `Vedlegg:\n${b64}\n`,
    `Delt på linjer: ${b64.slice(0, 30)}\r\n${b64.slice(30)}`,
    'a '.repeat(64),
    'a '.repeat(63),
    'x'.repeat(63) + '.' + 'x'.repeat(63),
    'x'.repeat(40) + '\t\t' + 'y'.repeat(24),
    'x'.repeat(40) + 'ø' + 'y'.repeat(40),
    '',
  ];
  for (const t of tilfeller) assert.equal(kanHaBase64Blokk(t), blokk.test(t), JSON.stringify(t.slice(0, 40)));
});

test('a PDF copy’s page pictures are recognised side by side and judged in page order, a failed one unread', async () => {
  const sider = ['Til Kari Nordmann', 'FEIL', 'Ingenting her', 'Fnr 15038512363'].map(enc);
  let iGang = 0;
  let flest = 0;
  const r = await kontrollerKopi(enc('%PDF-1.7 kopi'), 'kopi.pdf', finn, {
    pdf: async () => ({ tekster: ['[Person 1]'], bilder: sider }),
    ocr: async (b) => {
      const t = new TextDecoder().decode(b);
      flest = Math.max(flest, ++iGang);
      // The later pages answer first.
      await new Promise((ok) => setTimeout(ok, 40 - 10 * sider.findIndex((s) => s === b)));
      iGang--;
      if (t === 'FEIL') throw new Error('bildeleseren svarte ikke');
      return t;
    },
  });
  assert.ok(flest > 1 && flest <= 3, `in flight at once: ${flest}`);
  assert.deepEqual(
    r.rester.map((x) => `${x.token} ${x.sted}`),
    // Plain text as a picture: its bytes are searched as its metadata too.
    ['person:kari kopi.pdf (sidebilde 1)', 'person:kari kopi.pdf (sidebilde 1) (metadata)', 'fnr:1 kopi.pdf (sidebilde 4)', 'fnr:1 kopi.pdf (sidebilde 4) (metadata)'],
  );
  assert.deepEqual(r.ulest, ['kopi.pdf (sidebilde 2): bildet kunne ikke leses av maskinen']);
});

test('the pictures of a package are unpacked ahead and offered for recognition, and judged as without it', async () => {
  const z = new JSZip();
  z.file('word/document.xml', '<w:t>Til [Person 1]</w:t>');
  for (const [n, t] of [
    ['word/media/a.png', 'Kari Nordmann'],
    ['word/media/b.png', 'ingenting'],
    ['word/media/c.jpg', 'Fnr 15038512363'],
    ['word/media/d.png', 'ingenting'],
    ['word/media/e.png', 'Bjørn Åsen'],
  ])
    z.file(n, enc(t));
  const kopi = await z.generateAsync({ type: 'uint8array' });
  const ocr = (b: Uint8Array) => new TextDecoder().decode(b);
  const uten = await kontrollerKopi(kopi, 'kopi.docx', finn, { ocr });
  const tilbudt: string[] = [];
  let lest = 0;
  const med = await kontrollerKopi(kopi, 'kopi.docx', finn, {
    ocr: (b) => {
      lest++;
      return ocr(b);
    },
    forut: (b) => tilbudt.push(`${ocr(b)} (${lest} lest)`),
  });
  assert.deepEqual(med, uten);
  assert.equal(uten.rester.length, 6, JSON.stringify(uten.rester));
  // Three ahead at first, then one more as each is read.
  assert.deepEqual(tilbudt.slice(0, 3), ['Kari Nordmann (0 lest)', 'ingenting (0 lest)', 'Fnr 15038512363 (0 lest)']);
  assert.equal(tilbudt.length, 5);
});

// The plain reading of binary data, one character at a time: the faster scan must give exactly
// these strings, since the verifier searches each of them.
function binærstrengerEnkelt(d: Uint8Array): string[] {
  const ut: string[] = [];
  const bitene = (tekst: string): void => {
    for (const del of tekst.split(/[^\u0020-\u007e\u00a0-\u00ff]+/u)) {
      if (del.length < 4) continue;
      let gode = 0;
      for (const c of del) if (/[A-Za-z0-9 .,:;@_\-/()+'"]/u.test(c)) gode++;
      if (gode / del.length >= 0.75) ut.push(del);
    }
  };
  const bred = (bredde: 2 | 4, le: boolean): string => {
    let t = '';
    for (let i = 0; i + bredde <= d.length; i += bredde) {
      const b = [...d.subarray(i, i + bredde)];
      if (le) b.reverse();
      const k = b.reduce((s, x) => s * 256 + x, 0);
      t += k <= 0x10ffff && !(k >= 0xd800 && k <= 0xdfff) ? String.fromCodePoint(k) : '\n';
    }
    return t.replace(/[^\p{L}\p{N}\p{P}\p{Z}\n]+/gu, '\n');
  };
  bitene([...d].map((b) => String.fromCharCode(b)).join(''));
  const u8 = new TextDecoder('utf-8').decode(d);
  if (/[\ufffd]|[^\x00-\x7f]/u.test(u8)) bitene(u8);
  const brede = [bred(2, true), bred(2, false)];
  if (d.length >= 16) brede.push(bred(4, true), bred(4, false));
  for (const t of brede) if (t.replace(/\s+/gu, '').length > 8) ut.push(t);
  return ut;
}

test('the strings of binary data are the plain one-character-at-a-time reading, at every edge', () => {
  const u32 = (le: boolean, ...k: number[]): Uint8Array => {
    const d = new DataView(new ArrayBuffer(4 * k.length));
    k.forEach((x, i) => d.setUint32(4 * i, x, le));
    return new Uint8Array(d.buffer);
  };
  const u16 = (le: boolean, t: string): Uint8Array => {
    const d = new DataView(new ArrayBuffer(2 * t.length));
    for (let i = 0; i < t.length; i++) d.setUint16(2 * i, t.charCodeAt(i), le);
    return new Uint8Array(d.buffer);
  };
  const ledd = (...deler: Uint8Array[]): Uint8Array => new Uint8Array(deler.flatMap((x) => [...x]));
  let frø = 7;
  const støy = new Uint8Array(20000).map(() => ((frø = (frø * 1103515245 + 12345) >>> 0) >>> 16) & 255);
  const tilfeller: Array<[string, Uint8Array]> = [
    ['tomt', new Uint8Array()],
    ['Latin-1 with C1 bytes and runs at both ends', ledd(enc('Kari Nordmann'), new Uint8Array([0x80, 0x9f, 0x00, 0xe6, 0xf8]), enc('Fnr 15038512363'))],
    ['UTF-8 beside binary bytes', ledd(new Uint8Array([1, 2, 0xff]), enc('Bjørn Åsen bor på Ås'), new Uint8Array([0xc3]))],
    ['UTF-16 with a byte-order mark first, both orders', ledd(new Uint8Array([0xff, 0xfe]), u16(true, 'Kari Nordmann 15038512363'))],
    ['UTF-16 big-endian with a mark', ledd(new Uint8Array([0xfe, 0xff]), u16(false, 'Kari Nordmann 15038512363'))],
    ['UTF-16 with lone and paired surrogates', u16(true, 'Kari \ud800 Nordmann \udfff x \ud83d\ude00 15038512363')],
    ['UTF-32 astral, surrogate, past-Unicode and mark code points', u32(true, 0xfeff, 0x4b, 0x61, 0x1f600, 0xd800, 0x10ffff, 0x110000, 0x72, 0x69, 0xffffffff, 0x10000, 0x41, 0x42, 0x43)],
    ['UTF-32 big-endian', u32(false, 0x4b, 0x61, 0x72, 0x69, 0x20, 0x4e, 0x6f, 0x72, 0x64, 0x1d11e, 0xdfff, 0x6d, 0x61)],
    ['an odd length', ledd(u16(true, 'Kari Nordmann'), new Uint8Array([0x41]))],
    ['noise', støy],
    ['noise shifted by a byte', støy.subarray(1, 9999)],
  ];
  for (const [navn, d] of tilfeller) assert.deepEqual(binærstrenger(d), binærstrengerEnkelt(d), navn);
});

test('a copy is read with its label-only lines blanked and its changed lines flattened, line by line as split would', async () => {
  // What the two readings are: every line of the copy, as split at "\n".
  const TOKEN = new RegExp(tokenMønster.source, 'gu');
  const blanket = (t: string): string =>
    t.includes('[') ? t.split('\n').map((l) => (l.includes('[') && l.replace(TOKEN, '').trim() === '' && l.trim() !== '' ? '#' : l)).join('\n') : t;
  const flatet = (t: string): string[] =>
    t.split('\n').flatMap((l) => {
      const f = l.replace(/&amp;/gu, '&').replace(/[ \t\u00a0]+/gu, ' ');
      return f !== l ? [f] : [];
    });
  const kopier = [
    '[Person 1]\nTil [Person 1] i dag.\n[Person 1] [E-post 2]\r\n   \n[x]',
    'Ingen lapper her.\nTo  mellomrom\tog tab\n\nR&amp;D\u00a0as',
    '[Person 1]',
    'a\n[Person 2]\n',
    'slutt uten linjeskift [Person 1]  og  mer',
    // Blanks of every kind between and around the labels, and labels that touch or nest.
    '\t[Person 1]\u00a0[Person 2]\ufeff\n\u2028[Person 1]\u3000\n[Person 1][Person 2]\n[[Person 1]]\n[Person 1] x',
    '[Person 1]\r\n\u000b[E-post 2] \r\n[ikke en lapp]\n[Person 1]-[Person 2]\n [Fødselsnummer 1] ',
  ];
  for (const kopi of kopier) {
    const søkt: string[] = [];
    await kontrollerKopi(enc(kopi), 'kopi.txt', (t) => (søkt.push(t), []));
    assert.equal(søkt[0], blanket(kopi), kopi);
    const f = flatet(blanket(kopi));
    assert.equal(søkt[1], f.length ? f.join('\n') : undefined, kopi);
  }
});

test('a copy read back against its text is searched as its bytes decode, and the bytes win where they differ', async () => {
  const stor = `${'Til Kari Nordmann, hilsen Bjørn Åsen. '.repeat(27_000)}€`;
  // A letter of three bytes across the first piece's end.
  const skjøt = `${'a'.repeat((1 << 20) - 1)}€ Kari Nordmann`;
  const tilfeller: Array<[string, Uint8Array, string]> = [
    ['like', enc('Til Kari Nordmann.\n[Person 1]\n'), 'Til Kari Nordmann.\n[Person 1]\n'],
    ['lang', enc(stor), stor],
    ['over en skjøt', enc(skjøt), skjøt],
    ['byte order mark', Uint8Array.from([0xef, 0xbb, 0xbf, ...enc('Til Kari Nordmann')]), '\ufeffTil Kari Nordmann'],
    ['teksten uten verdien', enc('Til Kari Nordmann.'), 'Til [Person 1].'],
    ['en byte for mye', enc('Til [Person 1].K'), 'Til [Person 1].'],
    ['teksten lenger enn bytene', enc('Til [Person 1].'), 'Til [Person 1]. Kari Nordmann'],
    ['Latin-1', Uint8Array.from([...enc('Til Kari Nordmann '), 0xe6]), 'Til Kari Nordmann æ'],
    ['tom', new Uint8Array(0), ''],
  ];
  for (const [navn, bytes, somTekst] of tilfeller) {
    const søkt: string[] = [];
    const uten: string[] = [];
    const med = await kontrollerKopi(bytes, 'kopi.txt', (t, v) => (søkt.push(t), finn(t, v)), { somTekst });
    const ventet = await kontrollerKopi(bytes, 'kopi.txt', (t, v) => (uten.push(t), finn(t, v)));
    assert.deepEqual(med, ventet, navn);
    assert.deepEqual(søkt, uten, navn);
  }
});

test('a long copy read a window at a time gives the spans of its whole reading, each once', async () => {
  // Numbered lines of prose, labels alone, labels with a tab, blanks and one very long line.
  const linjer = (n: number): string[] =>
    Array.from({ length: n }, (_, i) =>
      [`L${i} Kari Nordmann`, '[Person 1] [E-post 2]', '', `L${i}\tx [Person 1]`, '   ', `L${i} ${'y'.repeat(90)} Kari Nordmann`, '[Person 2]'][i % 7],
    );
  // The token names the line a value stands on, so a span lost or found twice shows.
  const finnLinje: Finner = (t) => {
    const ut: { start: number; end: number; token: string }[] = [];
    for (const m of t.matchAll(/L(\d+) (?:y+ )?Kari Nordmann/gu)) ut.push({ start: m.index, end: m.index + m[0].length, token: `L${m[1]}` });
    return ut;
  };
  const TOKEN = new RegExp(tokenMønster.source, 'gu');
  const blanket = (t: string): string =>
    t.split('\n').map((l) => (l.includes('[') && l.trim() && !l.replace(TOKEN, '').trim() ? '#' : l)).join('\n');
  for (const [n, bit, kant] of [[40, 37, 20], [40, 1, 1], [41, 200, 150], [3, 5, 500], [40, 10_000, 20]]) {
    for (const tekst of [linjer(n).join('\n'), `${linjer(n).join('\n')}\n`, `\n${linjer(n).join('\n')}`]) {
      const søkt: string[] = [];
      const spor: Finner = (t, v) => (søkt.push(t), finnLinje(t, v));
      const deler = lestIBiter(tekst, spor, {}, kant, bit).map((s) => s.token);
      const lest = blanket(tekst);
      assert.deepEqual(deler, finnLinje(lest).map((s) => s.token), JSON.stringify([n, bit, kant]));
      // Every window is a stretch of the whole reading.
      for (const v of søkt) assert.ok(lest.includes(v), JSON.stringify(v));
    }
  }
  // Through the check: a value kept once but standing in two windows is still a remnant.
  const lang = `Kari Nordmann\n${'[Person 1]\nDet var en gang.\n'.repeat(Math.ceil((2 * KONTROLLBIT) / 25))}Kari Nordmann\n`;
  const kroker = { tillatt: new Map([['person:kari', 1]]) };
  const vindu = await kontrollerKopi(enc(lang), 'kopi.txt', finn, { ...kroker, vinduskant: () => 4096 });
  assert.deepEqual(vindu, await kontrollerKopi(enc(lang), 'kopi.txt', finn, kroker));
  assert.ok(!erRenKopi(vindu));
});
