import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  BEHOLD,
  beholdtMarkører,
  byttLapper,
  hakeparentesLapp,
  merkSidelag,
  harLapp,
  lappeforekomster,
  lappOversetter,
  normaliserLapp,
  oversettLapper,
  rettelsesmål,
  type Lapprettelse,
} from './lapper';

test('labels are normalised through the synonyms, numbers kept after "_"', () => {
  for (const [inn, ut] of [
    ['[Person 2]', 'PERSON_2'],
    ['PERSON_2', 'PERSON_2'],
    ['navn 3', 'PERSON_3'],
    ['bynavn 4', 'BY_4'],
    ['fnr', 'FØDSELSNUMMER'],
    ['[E-post 1]', 'E-POST_1'],
    ['epost', 'E-POST'],
    ['Org.nr 2', 'ORG.NR_2'],
    ['person2', 'PERSON_2'],
    ['  [klient]  ', 'KLIENT'],
    ['god venn', 'GOD_VENN'],
    ['Sensitiv 5', 'SENSITIV_5'],
  ]) {
    assert.equal(normaliserLapp(inn), ut, inn);
  }
  assert.equal(hakeparentesLapp('bynavn 1'), '[BY_1]');
});

const TEKST = 'A [Person 2] møtte [Person 1]. [Person 2] ringte. Så kom [Person 2] igjen.';

test('a correction renames every place of a label, or only its n-th place in the file', () => {
  const tilfeller: Array<[string, Lapprettelse[], string]> = [
    [
      'alle',
      [{ token: '[PERSON_2]', til: 'Klient', nr: 0 }],
      'A [KLIENT] møtte [Person 1]. [KLIENT] ringte. Så kom [KLIENT] igjen.',
    ],
    [
      'andre',
      [{ token: '[PERSON_2]', til: 'Klient', nr: 2 }],
      'A [Person 2] møtte [Person 1]. [KLIENT] ringte. Så kom [Person 2] igjen.',
    ],
    ['annen fil', [{ token: '[PERSON_2]', til: 'By', nr: 0, fileId: 'doc-9' }], TEKST],
    ['synonym', [{ token: 'navn 1', til: 'bynavn 7', nr: 0, fileId: 'doc-0' }], TEKST.replace('[Person 1]', '[BY_7]')],
    [
      'bytte i én runde',
      [
        { token: '[PERSON_1]', til: '[PERSON_2]', nr: 0, runde: 1 },
        { token: '[PERSON_2]', til: '[PERSON_1]', nr: 0, runde: 1 },
      ],
      'A [PERSON_1] møtte [PERSON_2]. [PERSON_1] ringte. Så kom [PERSON_1] igjen.',
    ],
    [
      'to runder: det nye navnet rettes igjen',
      [
        { token: '[PERSON_2]', til: 'Klient', nr: 0, runde: 1 },
        { token: '[KLIENT]', til: 'Pasient', nr: 3, runde: 2 },
      ],
      'A [KLIENT] møtte [Person 1]. [KLIENT] ringte. Så kom [PASIENT] igjen.',
    ],
    ['beholdes: står som den sto', [{ token: '[PERSON_2]', til: '', behold: true, nr: 1 }], TEKST],
  ];
  for (const [navn, rettelser, ventet] of tilfeller)
    assert.equal(oversettLapper(TEKST, rettelser, 'doc-0'), ventet, navn);
});

test('the translator keeps the keep marker through later rounds and counts only when asked', () => {
  const o = lappOversetter(
    [
      { token: '[PERSON_1]', til: '', behold: true, nr: 1, runde: 1 },
      { token: '[PERSON_1]', til: 'By', nr: 0, runde: 2 },
    ],
    'doc-0',
  )!;
  assert.equal(o('[Person 1]'), BEHOLD);
  assert.equal(o('[Person 1]'), '[BY]');
  assert.equal(o('[Person 1]', false), '[BY]');
  assert.equal(lappOversetter([{ token: '[PERSON_1]', til: 'By', nr: 0, fileId: 'doc-1' }], 'doc-0'), null);
});

test('the places of the labels in a copy are numbered per label, and the corrections find them', () => {
  const f = lappeforekomster(TEKST + ' [NIVRA-BEHOLDT_0] [BY]', 'doc-0', 'a.txt');
  assert.deepEqual(
    f.map((x) => `${x.merke}#${x.nr}`),
    ['PERSON_2#1', 'PERSON_1#1', 'PERSON_2#2', 'PERSON_2#3', 'BY#1'],
  );
  assert.equal(harLapp(f, { token: '[PERSON_2]', nr: 3, fileId: 'doc-0' }), true);
  assert.equal(harLapp(f, { token: '[PERSON_2]', nr: 4, fileId: 'doc-0' }), false);
  assert.equal(harLapp(f, { token: '[PERSON_2]', nr: 0, fileId: 'doc-1' }), false);
  assert.deepEqual(
    rettelsesmål(
      [
        { token: '[PERSON_2]', til: 'klient', nr: 0 },
        { token: '[PERSON_1]', til: 'Klient', nr: 2, fileId: 'doc-0' },
        { token: '[PERSON_3]', til: 'By', nr: 0, fileId: 'doc-1' },
      ],
      'doc-0',
    ),
    ['[KLIENT]'],
  );
});

// A finder over "Kari" and "Oslo": labels, or codes where the copy shows codes.
const finner =
  (kode: boolean) =>
  (tekst: string): { start: number; end: number; token: string }[] =>
    [...tekst.matchAll(/Kari|Oslo/gu)].map((m) => ({
      start: m.index,
      end: m.index + m[0].length,
      token: m[0] === 'Kari' ? (kode ? '[P-K7Q]' : '[Person 1]') : kode ? '[B-X2R]' : '[By 1]',
    }));
const lappene = (tekst: string, spenn: { start: number; end: number; token: string }[]): string =>
  spenn.map((s) => `${tekst.slice(s.start, s.end)}=${s.token}`).join(' ');

test('finders wrapped with the corrections count places across calls, and keep what must stay', () => {
  const tekster = ['Kari i Oslo', 'Kari og Kari'];
  const tilfeller: Array<[string, Lapprettelse[], boolean, boolean, string[]]> = [
    [
      'annen fil: finneren som den er',
      [{ token: '[Person 1]', til: 'x', nr: 0, fileId: 'doc-1' }],
      false,
      false,
      ['Kari=[Person 1] Oslo=[By 1]', 'Kari=[Person 1] Kari=[Person 1]'],
    ],
    [
      'ord utenfor tabellen, alle steder',
      [{ token: '[Person 1]', til: 'klient', nr: 0 }],
      false,
      false,
      ['Kari=[KLIENT] Oslo=[By 1]', 'Kari=[KLIENT] Kari=[KLIENT]'],
    ],
    [
      'andre sted, talt over kallene',
      [{ token: '[Person 1]', til: 'klient', nr: 2 }],
      false,
      false,
      ['Kari=[Person 1] Oslo=[By 1]', 'Kari=[KLIENT] Kari=[Person 1]'],
    ],
    [
      'bynavn med nummer, fnr uten',
      [
        { token: '[By 1]', til: 'bynavn 3', nr: 0 },
        { token: '[Person 1]', til: 'fnr', nr: 3 },
      ],
      false,
      false,
      ['Kari=[Person 1] Oslo=[BY_3]', 'Kari=[Person 1] Kari=[FØDSELSNUMMER]'],
    ],
    [
      'første beholdes: faller ut',
      [{ token: '[Person 1]', til: '', nr: 1, behold: true }],
      false,
      false,
      ['Oslo=[By 1]', 'Kari=[Person 1] Kari=[Person 1]'],
    ],
    [
      'første beholdes, med merke',
      [{ token: '[Person 1]', til: '', nr: 1, behold: true }],
      false,
      true,
      ['Kari=<Kari> Oslo=[By 1]', 'Kari=[Person 1] Kari=[Person 1]'],
    ],
    [
      'koder: beholdt etter merkelappen',
      [{ token: '[Person 1]', til: '', nr: 3, behold: true }],
      true,
      true,
      ['Kari=[P-K7Q] Oslo=[B-X2R]', 'Kari=[P-K7Q] Kari=<Kari>'],
    ],
    [
      'to runder: det nye navnet rettes under sitt nye navn',
      [
        { token: '[Person 1]', til: 'klient', nr: 0, runde: 1 },
        { token: '[KLIENT]', til: 'søker', nr: 2, runde: 2 },
      ],
      false,
      false,
      ['Kari=[KLIENT] Oslo=[By 1]', 'Kari=[SØKER] Kari=[KLIENT]'],
    ],
  ];
  for (const [navn, rettelser, kode, merke, ventet] of tilfeller) {
    const f = byttLapper(
      finner(kode),
      rettelser,
      'doc-0',
      kode ? finner(false) : undefined,
      merke ? (o) => `<${o}>` : undefined,
    );
    assert.deepEqual(
      tekster.map((t) => lappene(t, f(t))),
      ventet,
      navn,
    );
  }
});

test('kept places stand as markers while the text is replaced, other spans move with them, and the originals come back counted', () => {
  const tekst = 'Kari Nordmann bor i Oslo, Kari ringer.';
  const m = beholdtMarkører(tekst, [
    { start: 26, end: 30 },
    { start: 0, end: 13 },
    { start: 5, end: 13 },
  ]);
  assert.equal(m.tekst, '[NIVRA-BEHOLDT_0] bor i Oslo, [NIVRA-BEHOLDT_1] ringer.');
  assert.deepEqual(m.originaler, ['Kari Nordmann', 'Kari']);
  const oslo = tekst.indexOf('Oslo');
  assert.deepEqual(
    m.flytt([
      { start: oslo, end: oslo + 4, token: '[By 1]' },
      { start: 5, end: 13, token: 'x' },
    ]),
    [{ start: m.tekst.indexOf('Oslo'), end: m.tekst.indexOf('Oslo') + 4, token: '[By 1]' }],
  );
  assert.equal(m.pos(tekst.length), m.tekst.length);
  assert.equal(m.pos(2), 0, 'inside a kept place: its marker');
  const ferdig = m.tilbake(
    '[NIVRA-BEHOLDT_0] bor i [By 1], [NIVRA-BEHOLDT_1] ringer. [NIVRA-BEHOLDT_1] [NIVRA-BEHOLDT_7]',
  );
  assert.equal(ferdig, 'Kari Nordmann bor i [By 1], Kari ringer. Kari [NIVRA-BEHOLDT_7]');
  assert.deepEqual(
    [...m.satt],
    [
      ['Kari Nordmann', 1],
      ['Kari', 2],
    ],
  );
});

test('a kept place counts as the label it was when the labels of a finished text are renamed', () => {
  const tekst = '[NIVRA-BEHOLDT_0] og [Person 1] og [Person 1].';
  const rettelser: Lapprettelse[] = [
    { token: '[Person 1]', til: '', nr: 1, behold: true, runde: 1 },
    { token: '[Person 1]', til: 'klient', nr: 2, runde: 1 },
  ];
  assert.equal(
    oversettLapper(tekst, rettelser, 'doc-0', () => '[PERSON_1]'),
    '[NIVRA-BEHOLDT_0] og [KLIENT] og [Person 1].',
  );
  // Without knowing the marker, the second place would be the third.
  assert.equal(oversettLapper(tekst, rettelser, 'doc-0'), '[NIVRA-BEHOLDT_0] og [Person 1] og [KLIENT].');
});

test("page layers take the labels of the document's places, counted in the order the document reads them", () => {
  // The reader put what recognition saw in a page picture after the text layer of every page;
  // the copy paints page 1 (layer, then picture) before page 2.
  const lag = ['Kari skrev.', 'Kari svarte.'];
  const bilde = 'Kari skrev.\nKari på bildet';
  const text = `${lag.join('\n\n')}\nKari på bildet`;
  const dokument = { id: 'doc-0', ext: 'pdf', text, maskinlestFra: text.indexOf('Kari på') };
  const f = finner(false);
  const merk = (rettelser: Lapprettelse[]) =>
    merkSidelag(
      dokument,
      [{ lag: lag[0], ocr: bilde }, { lag: lag[1] }],
      { side: f, dokument: (_b, t = text) => f(t) },
      rettelser,
    ).map((s, i) => [
      lappene(lag[i], s.lag),
      lappene(bilde, s.ocr),
      s.beholdt.map((b) => `${b.ocr ? 'bilde' : 'lag'}:${b.start}`).join(' '),
    ]);
  // The second place is page 2's layer; the picture's first line is the layer's own line again.
  assert.deepEqual(merk([{ token: '[Person 1]', til: 'klient', nr: 2 }]), [
    ['Kari=[Person 1]', 'Kari=[Person 1] Kari=[Person 1]', ''],
    ['Kari=[KLIENT]', '', ''],
  ]);
  assert.deepEqual(merk([{ token: '[Person 1]', til: '', nr: 3, behold: true }]), [
    ['Kari=[Person 1]', 'Kari=[Person 1]', `bilde:${bilde.indexOf('Kari på')}`],
    ['Kari=[Person 1]', '', ''],
  ]);
});
