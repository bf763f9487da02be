import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import type { Funn } from './kategorier';
import { ikkeSøktLinje, standardTyper } from './kategorier';
import {
  ANTALL_VEKTER,
  MAKS_KANDIDATER,
  finnPrivateSetninger,
  finnPrivateSetningerMedModell,
  harOrdleser,
  kandidatsetninger,
  ordleserPoeng,
  radKontekst,
  setningsform,
  settOrdleservekter,
  trekk,
  trekkhash,
} from './setninger';

// Test weights: every feature of a few private words weighs 0.51 (byte 127), all else 0. A
// sentence with one such word scores far above 1.6; an ordinary sentence scores 0.
const PRIVATE = ['alkohol', 'skilsmissen', 'drukket', 'alkoholisme', 'depresjon'];
function testvekter(ekstra: Record<number, number> = {}): string {
  const b = new Uint8Array(ANTALL_VEKTER);
  for (const o of PRIVATE) for (const i of trekk(o)) b[i] = 127;
  for (const [i, v] of Object.entries(ekstra)) b[Number(i)] = v & 0xff;
  // Leave the length feature of short sentences at zero.
  b[trekkhash('len:0')] = 0;
  b[trekkhash('len:1')] = 0;
  b[trekkhash('len:2')] = 0;
  let s = '';
  for (const x of b) s += String.fromCharCode(x);
  return btoa(s);
}

beforeEach(() => settOrdleservekter(testvekter()));
afterEach(() => settOrdleservekter(null));

let nr = 0;
function personer(tekst: string, navn: readonly string[]): Funn[] {
  const ut: Funn[] = [];
  for (const n of navn) {
    let i = tekst.indexOf(n);
    while (i >= 0) {
      ut.push({
        id: `p${++nr}`,
        fileId: 'd',
        type: 'person',
        text: n,
        start: i,
        end: i + n.length,
        confidence: 0.9,
        source: 'regel',
        accepted: true,
        entityKey: `person:${n}`,
      });
      i = tekst.indexOf(n, i + n.length);
    }
  }
  return ut;
}
const merknader = (funn: readonly Funn[]) => funn.filter((f) => f.type === 'merknad').map((f) => f.text);

test('the case table: private remarks near a person are found; formulas, headings and sentences without a person are not', () => {
  const tilfeller: {
    navn: string;
    tekst: string;
    personer: string[];
    ktx?: ReturnType<typeof radKontekst>;
    ventet: string[];
  }[] = [
    {
      navn: 'a remark with the person named',
      tekst: 'Kari Nordmann har slitt med alkohol siden skilsmissen.',
      personer: ['Kari Nordmann'],
      ventet: ['Kari Nordmann har slitt med alkohol siden skilsmissen.'],
    },
    {
      navn: 'no person finding in the document',
      tekst: 'Kari Nordmann har slitt med alkohol siden skilsmissen.',
      personer: [],
      ventet: [],
    },
    {
      navn: 'a pronoun near a person elsewhere',
      tekst: 'Saken gjelder Ola Hansen.\nHan har drukket hver dag i lang tid.',
      personer: ['Ola Hansen'],
      ventet: ['Han har drukket hver dag i lang tid.'],
    },
    {
      navn: 'a private word without a person or person word',
      tekst: 'Per Olsen var til stede.\nKommunen drøftet alkohol i budsjettet for neste år.',
      personer: ['Per Olsen'],
      ventet: [],
    },
    {
      navn: 'a court formula',
      tekst: 'Kari Nordmann dømmes til å betale erstatning for skader etter alkohol.',
      personer: ['Kari Nordmann'],
      ventet: [],
    },
    {
      navn: 'a formula in solidum',
      tekst: 'Kari Nordmann og Ola Hansen tilpliktes in solidum til å betale alkohol-avgiften.',
      personer: ['Kari Nordmann', 'Ola Hansen'],
      ventet: [],
    },
    { navn: 'a heading', tekst: 'Alkohol\nKari Nordmann kom på møtet.', personer: ['Kari Nordmann'], ventet: [] },
    {
      navn: 'under 20 characters',
      tekst: 'Hun har alkohol.\nKari Nordmann kom.',
      personer: ['Kari Nordmann'],
      ventet: [],
    },
    {
      navn: 'fewer than three words',
      tekst: 'Kari Nordmann.\nHun alkoholavhengighetsproblem',
      personer: ['Kari Nordmann'],
      ventet: [],
    },
    {
      navn: 'a remark after the name and a colon',
      tekst: 'Kari Nordmann: har drukket i natt\nOla Hansen: sov godt',
      personer: ['Kari Nordmann', 'Ola Hansen'],
      ventet: ['har drukket i natt'],
    },
    {
      navn: 'a room number before the name',
      tekst: 'Rom 12 Kari Nordmann: urolig etter alkohol',
      personer: ['Kari Nordmann'],
      ventet: ['urolig etter alkohol'],
    },
    {
      navn: 'an abbreviation does not end the sentence',
      tekst: 'Hun kom kl. 10 og hadde drukket mye, sier Kari Nordmann.',
      personer: ['Kari Nordmann'],
      ventet: ['Hun kom kl. 10 og hadde drukket mye, sier Kari Nordmann.'],
    },
    {
      navn: 'nor does one written with points inside, after a word of points and letters',
      tekst: 'Kari Nordmann, jf. sak 2024/3.1.a. Hun har drukket bl.a. Akevitt i natt.',
      personer: ['Kari Nordmann'],
      ventet: ['Hun har drukket bl.a. Akevitt i natt.'],
    },
    {
      navn: 'a dotted abbreviation before a capital does not end the sentence',
      tekst: 'Kari Nordmann tar (f.eks. Antabus) og har drukket mye. Hun Ringte til legen i går om det.',
      personer: ['Kari Nordmann'],
      ventet: ['Kari Nordmann tar (f.eks. Antabus) og har drukket mye.'],
    },
    {
      navn: 'a sentence in a personal paragraph of a text file',
      tekst:
        'Om Kari Nordmann.\nDiagnosen er depresjon etter mange år.\n\nDiagnosen er depresjon etter mange år i kommunen.',
      personer: ['Kari Nordmann'],
      ktx: radKontekst('txt'),
      ventet: ['Diagnosen er depresjon etter mange år.'],
    },
    {
      navn: 'the same sentence outside paragraph mode',
      tekst: 'Om Kari Nordmann.\nDiagnosen er depresjon etter mange år.',
      personer: ['Kari Nordmann'],
      ktx: radKontekst('docx'),
      ventet: [],
    },
    {
      navn: 'a label before the sentence is left out',
      tekst: 'Notat: Kari Nordmann har drukket i helgen.',
      personer: ['Kari Nordmann'],
      ventet: ['Kari Nordmann har drukket i helgen.'],
    },
    {
      navn: 'a wrapped line after a full stop goes on in lower case',
      tekst: 'Kari Nordmann kom hjem sent i går kveld.\nog hadde drukket mye.',
      personer: ['Kari Nordmann'],
      ventet: ['Kari Nordmann kom hjem sent i går kveld.', 'og hadde drukket mye.'],
    },
    {
      navn: 'a question mark closes the line',
      tekst: 'Har Kari Nordmann fått hjelp nå?\nog hadde drukket mye',
      personer: ['Kari Nordmann'],
      ventet: [],
    },
    {
      navn: 'a delimited row is no sentence',
      tekst: 'Kari Nordmann;har drukket;i helgen og lenge',
      personer: ['Kari Nordmann'],
      ventet: [],
    },
  ];
  for (const t of tilfeller) {
    const r = finnPrivateSetninger(personer(t.tekst, t.personer), t.tekst, 'd', t.ktx);
    assert.deepEqual(merknader(r.funn), t.ventet, t.navn);
  }
});

test('the findings of a passing sentence: id, flags and keys; a sentence over two lines keeps both parts under one key', () => {
  const tekst = 'Kari Nordmann har i lang tid slitt med\nalkohol etter at skilsmissen var over.';
  const r = finnPrivateSetninger(personer(tekst, ['Kari Nordmann']), tekst, 'd');
  const m = r.funn.filter((f) => f.type === 'merknad');
  assert.deepEqual(
    m.map((f) => f.text),
    ['Kari Nordmann har i lang tid slitt med', 'alkohol etter at skilsmissen var over.'],
  );
  for (const f of m) {
    assert.match(f.id, /^leser-\d+$/);
    assert.equal(f.confidence, 0.55);
    assert.equal(f.source, 'modell');
    assert.equal(f.overTreff, true);
    assert.equal(f.accepted, true);
    assert.equal(f.fastNøkkel, true);
  }
  assert.equal(m[0].entityKey, m[1].entityKey);
  assert.ok(
    r.funn.some((f) => f.type === 'person'),
    'the person finding stays under the remark',
  );
  assert.deepEqual({ lest: r.lest, privat: r.privat, alle: r.alle }, { lest: 1, privat: 1, alle: false });
});

test('with one passing sentence nothing else is read; with two, every sentence of the document is scored', () => {
  const en =
    'Kari Nordmann har drukket i mange år.\nDiagnosen var alkoholisme i mange år.\nMøtet ble holdt i kommunestyret.';
  const r1 = finnPrivateSetninger(personer(en, ['Kari Nordmann']), en, 'd');
  assert.deepEqual(merknader(r1.funn), ['Kari Nordmann har drukket i mange år.']);
  assert.equal(r1.alle, false);
  const to =
    'Kari Nordmann har drukket i mange år.\nHun har slitt etter skilsmissen lenge.\nDiagnosen var alkoholisme i mange år.\nMøtet ble holdt i kommunestyret.';
  const r2 = finnPrivateSetninger(personer(to, ['Kari Nordmann']), to, 'd');
  assert.equal(r2.alle, true);
  assert.equal(r2.lest, 4);
  assert.deepEqual(merknader(r2.funn), [
    'Kari Nordmann har drukket i mange år.',
    'Hun har slitt etter skilsmissen lenge.',
    'Diagnosen var alkoholisme i mange år.',
  ]);
});

test('each round reads at most MAKS_KANDIDATER candidates, the first round only those near a person', () => {
  const sett = [
    'Kari Nordmann har drukket i mange år.',
    'Diagnosen var alkoholisme i mange år.',
    'Møtet ble holdt i kommunestyret.',
  ];
  const tekst = Array.from({ length: MAKS_KANDIDATER + 1000 }, () => sett.join('\n')).join('\n');
  const funn = personer(tekst, ['Kari Nordmann']);
  const første = kandidatsetninger(tekst, funn, undefined, false);
  assert.equal(første.length, MAKS_KANDIDATER);
  assert.ok(første.every((k) => k.tekst === sett[0]));
  const alle = kandidatsetninger(tekst, funn, undefined, true);
  assert.deepEqual(
    alle.map((k) => k.tekst),
    Array.from({ length: MAKS_KANDIDATER }, (_, i) => sett[i % 3]),
  );
  const r = finnPrivateSetninger(funn, tekst, 'd');
  assert.equal(r.alle, true);
  assert.equal(r.lest, MAKS_KANDIDATER);
  assert.equal(r.privat, alle.filter((k) => k.tekst !== sett[2]).length);
});

test('table cells of rows about a person are candidates', () => {
  const tekst = 'Navn\tMerknad\nKari Nordmann\thar drukket mye i helgen\nOla Hansen\tkom til avtalt tid i dag';
  const celle = (a: string) => ({ start: tekst.indexOf(a), end: tekst.indexOf(a) + a.length });
  const rader = [
    [celle('Navn'), celle('Merknad')],
    [celle('Kari Nordmann'), celle('har drukket mye i helgen')],
    [celle('Ola Hansen'), celle('kom til avtalt tid i dag')],
  ];
  const k = kandidatsetninger(tekst, personer(tekst, ['Kari Nordmann', 'Ola Hansen']), rader);
  assert.deepEqual(
    k.map((x) => x.tekst),
    ['har drukket mye i helgen', 'kom til avtalt tid i dag'],
  );
  const r = finnPrivateSetninger(
    personer(tekst, ['Kari Nordmann', 'Ola Hansen']),
    tekst,
    'd',
    radKontekst('xlsx', rader),
  );
  assert.deepEqual(merknader(r.funn), ['har drukket mye i helgen']);
});

test('the word reader: features counted once, the hash and the weight scale', () => {
  assert.equal(trekkhash('a'), 0xe40c292c % ANTALL_VEKTER);
  assert.equal(trekkhash(''), 2166136261 % ANTALL_VEKTER);
  assert.equal(setningsform('Å\u00a0be\u00adgynne'), 'å begynne');
  assert.equal(setningsform('x'.repeat(500)).length, 400);
  // Repeated words count once (only the word features carry weight here).
  assert.equal(ordleserPoeng('alkohol alkohol alkohol'), ordleserPoeng('alkohol'));
  assert.ok(ordleserPoeng('alkohol') > 1.6);
  assert.equal(ordleserPoeng('Møtet ble holdt'), 0);
  // The features, in the order they are met, are the hashes of their texts: each word, its
  // 4-, 5- and 6-grams between "<" and ">", each pair of words, the word count (in code points
  // of UTF-8, so the letters of other planes and the Norwegian ones hash as the trainer's do).
  const ventet = [
    'o:å',
    'o:𝐀bcd',
    ...[4, 5, 6].flatMap((n) =>
      [...'<𝐀bcd>'].flatMap((_, i, t) => (i + n <= t.length ? ['c:' + t.slice(i, i + n).join('')] : [])),
    ),
    'b:å 𝐀bcd',
    'len:0',
  ];
  assert.deepEqual([...trekk('å 𝐀bcd')], [...new Set(ventet.map(trekkhash))]);
  assert.equal(trekkhash('\ud800'), trekkhash('\ufffd'));
  // A digit run adds one "#" feature of at most six marks.
  assert.deepEqual(trekk('1234567'), new Set([trekkhash('######'), trekkhash('len:0')]));
  // Byte q weighs sign(q)·q²·0.510509/16129.
  const i = trekkhash('o:kake');
  for (const [byte, vekt] of [
    [127, 0.510509],
    [129, -0.510509],
    [1, 0.510509 / 16129],
    [0, 0],
  ] as const) {
    settOrdleservekter(testvekter({ [i]: byte }));
    assert.ok(Math.abs(ordleserPoeng('kake') - vekt) < 1e-6, `byte ${byte}`);
  }
});

test('without weights the pass is off and the report names remarks as not searched; a wrong weight text is refused', () => {
  assert.equal(harOrdleser(), true);
  assert.equal(ikkeSøktLinje(new Set(['merknad'])), undefined);
  settOrdleservekter(null);
  assert.equal(harOrdleser(), false);
  assert.match(ikkeSøktLinje(standardTyper()) ?? '', /Merknad/);
  assert.throws(() => settOrdleservekter(btoa('kort')), /Ordleserens vekter har 4 byte; de skal ha 262144\./);
  assert.equal(harOrdleser(), false);
});

test('with the model: each normal form is sent once, combined scores decide, and a scorer that miscounts leaves the word reader alone', async () => {
  const tekst =
    'Kari Nordmann har vært mye borte fra jobben.\nHun har drukket i mange år.\nHun kom for sent til møtet i dag.';
  const funn = personer(tekst, ['Kari Nordmann']);
  const sendt: string[][] = [];
  // The model finds the first sentence private; the word reader alone would not.
  const r = await finnPrivateSetningerMedModell(funn, tekst, 'd', undefined, async (s) => {
    sendt.push(s);
    return s.map((x) => (x.includes('borte') || x.includes('drukket') ? 3 : -3));
  });
  assert.deepEqual(merknader(r.funn), ['Kari Nordmann har vært mye borte fra jobben.', 'Hun har drukket i mange år.']);
  assert.equal(r.medModell, 3);
  const alleSendt = sendt.flat();
  assert.equal(new Set(alleSendt).size, alleSendt.length, 'no sentence is sent twice');
  assert.ok(alleSendt.every((s) => s === setningsform(s)));

  const feil: unknown[] = [];
  const før = console.error;
  console.error = (...a: unknown[]) => void feil.push(a);
  try {
    const kort = await finnPrivateSetningerMedModell(funn, tekst, 'd', undefined, async (s) => s.slice(1).map(() => 3));
    assert.deepEqual(merknader(kort.funn), ['Hun har drukket i mange år.']);
    assert.equal(kort.medModell, 0);
  } finally {
    console.error = før;
  }
  assert.equal(feil.length, 1);
  const [tekstdel, e] = feil[0] as [string, Error];
  assert.equal(tekstdel, 'Setningsmodellen svarte ikke; ordleseren leser alene:');
  assert.equal(e.message, 'setningsmodellen ga 2 poeng for 3 setninger');
});

test('the text cleaning reads private sentences when remarks are chosen and the reader has weights', async () => {
  const { rensTekst, tomTekstrensbok } = await import('../writer/tekstrens');
  const tekst = 'Kari Nordmann har slitt med alkohol siden skilsmissen.';
  const typer = new Set(['person', 'merknad']);
  const med = rensTekst(tekst, tomTekstrensbok(), typer);
  assert.ok(med.perType.merknad, JSON.stringify(med.perType));
  assert.ok(!med.tekst.includes('alkohol'), med.tekst);
  assert.equal(rensTekst(tekst, tomTekstrensbok(), new Set(['person'])).perType.merknad, undefined);
  settOrdleservekter(null);
  assert.equal(rensTekst(tekst, tomTekstrensbok(), typer).perType.merknad, undefined);
});
