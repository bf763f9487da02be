import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inflate } from 'pako';
import { rensBilde, rensJpeg, rensPng, TOM_PNG_B64, tomCfb, tomPng } from './bilderens';
import { rensDataUrier } from './kontornyttelast';

const tekst = (s: string): number[] => [...new TextEncoder().encode(s)];
const latin = (d: Uint8Array): string => new TextDecoder('latin1').decode(d);
const NAVN = 'Kari Nordmann';
const GPS = 'GPS 59.9139N 10.7522E';

// A progressive 16 x 12 JPEG of ten scans, as an encoder writes it without metadata:
// `convert -size 16x12 plasma:fractal -seed 7 -interlace JPEG -quality 70 -strip` (ImageMagick 6.9).
const FOTO = Uint8Array.from(
  Buffer.from(
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAoHBwgHBgoICAgLCgoLDhgQDg0NDh0VFhEYIx8lJCIfIiEmKzcvJik0KSEiMEExNDk7Pj4+JS5ESUM8SDc9Pjv/2wBDAQoLCw4NDhwQEBw7KCIoOzs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozv/wgARCAAMABADASIAAhEBAxEB/8QAFgABAQEAAAAAAAAAAAAAAAAABAID/8QAFQEBAQAAAAAAAAAAAAAAAAAAAgP/2gAMAwEAAhADEAAAAQQDWq//xAAbEAABBAMAAAAAAAAAAAAAAAABAAIDBBESIv/aAAgBAQABBQI2DIM7Cfk13Fy//8QAFxEAAwEAAAAAAAAAAAAAAAAAAAECEf/aAAgBAwEBPwGIWn//xAAXEQADAQAAAAAAAAAAAAAAAAAAAhEy/9oACAECAQE/AU1D/8QAGBAAAgMAAAAAAAAAAAAAAAAAACEBEFH/2gAIAQEABj8CnaQz/8QAGhAAAwEAAwAAAAAAAAAAAAAAAAERMSFBYf/aAAgBAQABPyFKVx0ZGnZwbdTRg/B//9oADAMBAAIAAwAAABA3/8QAGREBAAIDAAAAAAAAAAAAAAAAAQARITFh/9oACAEDAQE/EEoMVp7P/8QAFxEAAwEAAAAAAAAAAAAAAAAAAAExYf/aAAgBAgEBPxB3SzD/xAAaEAEBAAMBAQAAAAAAAAAAAAABEQAhMXHB/9oACAEBAAE/EGWANTEPuSyTiHjhIwGtN9xDQzTXuf/Z',
    'base64',
  ),
);
const seg = (m: number, data: number[]): number[] => [
  0xff,
  m,
  (data.length + 2) >> 8,
  (data.length + 2) & 255,
  ...data,
];
// The first marker after the first scan's header: where a second scan's tables begin.
const etterFørsteSkann = (d: Uint8Array): number => {
  let i = 2;
  while (!(d[i] === 0xff && d[i + 1] === 0xda)) i += 2 + ((d[i + 2] << 8) | d[i + 3]);
  for (i += 4; !(d[i] === 0xff && d[i + 1] !== 0 && d[i + 1] !== 0xff && (d[i + 1] & 0xf8) !== 0xd0); i++);
  return i;
};
const JFIF = [...FOTO.subarray(0, 20)];
const KROPP = [...FOTO.subarray(20)];
const MIDT = etterFørsteSkann(FOTO) - 20;
const EXIF = seg(0xe1, [...tekst('Exif\0\0'), ...tekst(`${NAVN} ${GPS}`)]);

test('JPEG: what a camera or editor wrote beside the picture goes, the tables, frames and every scan stay', () => {
  const camera = Uint8Array.from([
    ...JFIF,
    ...EXIF,
    ...seg(0xe1, tekst(`http://ns.adobe.com/xap/1.0/\0<dc:creator>${NAVN}</dc:creator>`)),
    ...seg(0xe2, tekst(`ICC_PROFILE\0\x01\x01desc ${NAVN}`)),
    ...seg(0xed, tekst(`Photoshop 3.0\0${NAVN}`)),
    ...seg(0xfe, tekst(NAVN)),
    ...KROPP.slice(0, MIDT),
    // Between two scans of the progressive picture.
    ...seg(0xe1, [...tekst('Exif\0\0'), ...tekst(GPS)]),
    ...KROPP.slice(MIDT),
    // A second picture after the end marker, with a block of its own.
    ...[0xff, 0xd8],
    ...EXIF,
    ...[0xff, 0xd9],
  ]);
  const ren = rensJpeg(camera);
  assert.deepEqual([...ren], [...FOTO]);
  assert.ok(!latin(ren).includes('Kari') && !latin(ren).includes('GPS'));
  assert.equal(rensJpeg(FOTO), FOTO, 'a picture without metadata is the very same bytes');
  assert.equal(rensBilde('jpeg', FOTO), FOTO);
});

test('JPEG segments and markers, case by case', () => {
  const SOI = [0xff, 0xd8];
  const EOI = [0xff, 0xd9];
  const SOF = seg(0xc0, [8, 0, 1, 0, 1, 1, 1, 0x11, 0]);
  const SOS = seg(0xda, [1, 1, 0, 0, 0x3f, 0]);
  const thumb = [0, 0, 0, 1, 0, 1, 0, 1, 2, 1, 2, 3];
  const jfif = (x: number, y: number, rest: number[] = []) =>
    seg(0xe0, [...tekst('JFIF\0'), 1, 2, 0, 0, 1, 0, 1, x, y, ...rest]);
  const adobe = seg(0xee, [...tekst('Adobe'), 0, 100, 0, 0, 0, 0, 1]);
  const tilfeller: [string, number[], number[]][] = [
    [
      'a JFIF thumbnail is cut: 16 bytes, 0 x 0',
      [...SOI, ...jfif(2, 1, [...thumb.slice(0, 6)]), ...SOF, ...EOI],
      [...SOI, ...jfif(0, 0), ...SOF, ...EOI],
    ],
    [
      'JFXX and other APP0 segments go',
      [...SOI, ...seg(0xe0, [...tekst('JFXX\0'), 0x10, ...thumb]), ...seg(0xe0, tekst('AVI1')), ...SOF, ...EOI],
      [...SOI, ...SOF, ...EOI],
    ],
    [
      'APP14 stays only as Adobe',
      [...SOI, ...adobe, ...seg(0xee, tekst(NAVN)), ...SOF, ...EOI],
      [...SOI, ...adobe, ...SOF, ...EOI],
    ],
    ['fill bytes before a marker are skipped', [...SOI, 0xff, 0xff, ...SOF, 0xff, ...EOI], [...SOI, ...SOF, ...EOI]],
    [
      'restart markers, stuffed zeros and fill bytes inside a scan stay; the next marker ends it',
      [...SOI, ...SOS, 1, 0xff, 0, 2, 0xff, 0xd3, 3, 0xff, 0xff, 0xd9],
      [...SOI, ...SOS, 1, 0xff, 0, 2, 0xff, 0xd3, 3, 0xff, ...EOI],
    ],
    [
      'a standalone marker between segments is kept as two bytes',
      [...SOI, 0xff, 0xd0, 0xff, 0x01, ...SOF, ...EOI],
      [...SOI, 0xff, 0xd0, 0xff, 0x01, ...SOF, ...EOI],
    ],
    [
      'a scan without an end marker is kept whole and gets one',
      [...SOI, ...SOF, ...SOS, 1, 2, 3, 0xff, 0, 4],
      [...SOI, ...SOF, ...SOS, 1, 2, 3, 0xff, 0, 4, ...EOI],
    ],
    [
      'a length below 2 ends the walk',
      [...SOI, ...SOF, 0xff, 0xdb, 0, 1, ...tekst(NAVN), ...EOI],
      [...SOI, ...SOF, ...EOI],
    ],
    [
      'a segment running past the end is taken as far as it goes',
      [...SOI, 0xff, 0xc4, 0x10, 0, 1, 2],
      [...SOI, 0xff, 0xc4, 0x10, 0, 1, 2, ...EOI],
    ],
    ['a byte that is no marker ends the walk', [...SOI, ...SOF, 0x41, ...EXIF, ...EOI], [...SOI, ...SOF, ...EOI]],
    ['everything after the end marker goes', [...SOI, ...SOF, ...EOI, ...tekst(NAVN)], [...SOI, ...SOF, ...EOI]],
  ];
  for (const [hva, inn, ut] of tilfeller) assert.deepEqual([...rensJpeg(Uint8Array.from(inn))], ut, hva);
  const annet = Uint8Array.from(tekst(`GIF89a ${NAVN}`));
  assert.equal(rensJpeg(annet), annet, 'another kind comes back unchanged');
  assert.equal(rensPng(FOTO), FOTO);
});

const crcTabell = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc = (d: number[]): number => {
  let c = 0xffffffff;
  for (const b of d) c = crcTabell[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
const be = (n: number): number[] => [n >>> 24, (n >> 16) & 255, (n >> 8) & 255, n & 255];
const chunk = (type: string, data: number[]): number[] => [
  ...be(data.length),
  ...tekst(type),
  ...data,
  ...be(crc([...tekst(type), ...data])),
];
const SIG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

test('PNG: text, time, EXIF, ICC and private chunks go; what draws the picture, its colours and its animation stays', () => {
  const IHDR = chunk('IHDR', [...be(1), ...be(1), 8, 3, 0, 0, 0]);
  const PLTE = chunk('PLTE', [0, 0, 0]);
  const hIST = chunk('hIST', [0, 1]);
  const acTL = chunk('acTL', [...be(1), ...be(0)]);
  const IDAT = chunk('IDAT', [0x78, 0x9c, 0x63, 0x60, 0, 0, 0, 2, 0, 1]);
  const IEND = chunk('IEND', []);
  const rent = [...SIG, ...IHDR, ...PLTE, ...hIST, ...acTL, ...IDAT, ...IEND];
  const tilfeller: [string, number[], number[]][] = [
    [
      'text, international text, EXIF, time, ICC and a private chunk go',
      [
        ...SIG,
        ...IHDR,
        ...chunk('tEXt', tekst(`Author\0${NAVN}`)),
        ...chunk('iTXt', tekst(`Comment\0\0\0\0\0${NAVN}`)),
        ...chunk('eXIf', tekst(GPS)),
        ...PLTE,
        ...hIST,
        ...chunk('tIME', [7, 234, 1, 2, 3, 4, 5]),
        ...chunk('iCCP', tekst(`${NAVN}\0\0x`)),
        ...acTL,
        ...chunk('prVt', tekst(NAVN)),
        ...IDAT,
        ...IEND,
      ],
      rent,
    ],
    ['what follows the end chunk goes', [...rent, ...tekst(NAVN)], rent],
    [
      'a PNG cut off inside a chunk ends there and gets an end chunk',
      [...SIG, ...IHDR, ...PLTE, ...hIST, ...acTL, ...IDAT, ...IDAT.slice(0, 14)],
      rent,
    ],
    ['a PNG without its end chunk gets one', [...SIG, ...IHDR, ...PLTE, ...hIST, ...acTL, ...IDAT], rent],
  ];
  for (const [hva, inn, ut] of tilfeller) assert.deepEqual([...rensPng(Uint8Array.from(inn))], ut, hva);
  const ren = Uint8Array.from(rent);
  assert.equal(rensPng(ren), ren, 'a PNG without metadata is the very same bytes');
  assert.equal(rensBilde('png', ren), ren);
  assert.equal(rensJpeg(ren), ren, 'another kind comes back unchanged');
  assert.equal(rensBilde('tiff', ren), null, 'no stripper of this kind');
});

test('the blanks: a PNG of one transparent pixel in 68 bytes and an empty compound file, fresh each time', () => {
  const png = tomPng();
  assert.equal(png.length, 68);
  assert.deepEqual([...png.subarray(0, 8)], SIG);
  // Every chunk's checksum holds, and the one pixel is RGBA 0, 0, 0, 0 behind filter 0.
  const typer: string[] = [];
  for (let i = 8; i < png.length;) {
    const n = Buffer.from(png).readUInt32BE(i);
    const del = [...png.subarray(i + 4, i + 8 + n)];
    assert.equal(Buffer.from(png).readUInt32BE(i + 8 + n), crc(del));
    typer.push(latin(png.subarray(i + 4, i + 8)));
    if (typer[typer.length - 1] === 'IDAT')
      assert.deepEqual([...inflate(png.subarray(i + 8, i + 8 + n))], [0, 0, 0, 0, 0]);
    i += 12 + n;
  }
  assert.deepEqual(typer, ['IHDR', 'IDAT', 'IEND']);
  assert.deepEqual([...png.subarray(16, 26)], [0, 0, 0, 1, 0, 0, 0, 1, 8, 6]);
  assert.equal(rensPng(png), png, 'the blank needs no cleaning');
  // A picture in a data URI becomes the same blank.
  const uri = rensDataUrier(
    '<a src="data:image/jpeg;base64,/9j/4AAQ"/>',
    () => [],
    (x) => x,
    () => undefined,
  );
  assert.equal(uri, `<a src="data:image/png;base64,${TOM_PNG_B64}"/>`);
  png.fill(0);
  assert.equal(tomPng()[1], 0x50, 'a blank changed by one caller is not the next caller’s');
  const cfb = tomCfb();
  assert.equal(cfb.length, 1536);
  assert.deepEqual([...cfb.subarray(0, 8)], [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]);
  assert.equal(new TextDecoder('utf-16le').decode(cfb.subarray(1024, 1044)), 'Root Entry');
  assert.notEqual(tomCfb(), tomCfb());
});
