import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  beskriv,
  bildeAvTilstand,
  bildeforskjell,
  brytLinjer,
  csvFelt,
  filAvNøkkel,
  kanoniskJson,
  loggSomCsv,
  loggSomPdf,
  omdøpIHistorikk,
  taUtEndring,
  tilstandAvBilde,
  utenEndredeFiler,
  winAnsi,
  type Endringspost,
  type Loggkontekst,
} from './bord-historikk';
import { fil, funn } from './testfunn';
import { nyGjennomgang, byggRegister, typenavn } from './register';

test('a picture keeps paths for ids, and comes back to the same review state', () => {
  const a = fil(0, 'a|b.txt', 'Kari Nordmann ringte.');
  const g = {
    ...nyGjennomgang([funn(a, 'Kari Nordmann', 'person')], ['health']),
    steder: { [`${a.id}:0:13`]: { st: 'behold' as const }, 'ukjent:1:2': { st: 'bytt' as const } },
    slør: [{ id: 'v1', fil: a.id, x: 1, y: 2, b: 3, h: 4 }],
    ansiktUt: [`${a.id}:f:1`],
  };
  const stier = new Map([[a.id, 'sak/a|b.txt']]);
  const bilde = bildeAvTilstand(g, stier);
  assert.deepEqual([...bilde.keys()], ['s|sak/a|b.txt|0|13', 'a|health', 'l|sak/a|b.txt|v1', 'u|sak/a|b.txt|f:1']);
  assert.deepEqual(['s|x|y|1|2', 'h|x|y|id', 'a|t'].map(filAvNøkkel), ['x|y', 'x|y', null]);
  const tilbake = tilstandAvBilde(bilde, nyGjennomgang(g.funn), new Map([['sak/a|b.txt', a.id]]));
  assert.deepEqual(tilbake.steder, { [`${a.id}:0:13`]: { st: 'behold' } });
  assert.deepEqual([tilbake.av, tilbake.slør, tilbake.ansiktUt], [g.av, g.slør, g.ansiktUt]);
  assert.equal(kanoniskJson({ b: 1, a: [{ d: 2, c: undefined }] }), '{"a":[{"d":2}],"b":1}');
});

test('taking out one entry skips what was changed later, and a stored history follows renamed and changed files', () => {
  const ops = [
    { k: 's|a.txt|0|4', f: 'sjekk', e: 'bytt' },
    { k: 's|a.txt|5|9', e: 'bytt' },
    { k: 's|b.txt|0|4', f: 'sjekk', e: 'bytt' },
  ];
  const nå = new Map([
    ['s|a.txt|0|4', 'bytt'],
    ['s|a.txt|5|9', 'bytt'],
    ['s|b.txt|0|4', 'behold'],
  ]);
  const { bilde, konflikter } = taUtEndring(nå, { ops });
  assert.equal(konflikter, 1);
  assert.deepEqual(
    [...bilde],
    [
      ['s|a.txt|0|4', 'sjekk'],
      ['s|b.txt|0|4', 'behold'],
    ],
  );
  assert.deepEqual(bildeforskjell(nå, bilde), [
    { k: 's|a.txt|0|4', f: 'bytt', e: 'sjekk' },
    { k: 's|a.txt|5|9', f: 'bytt' },
  ]);

  const post = (o: typeof ops): Endringspost => ({
    id: 'x',
    tid: '',
    tekst: '',
    ops: o,
    sammendrag: { handlinger: [], typer: [], antall: 0, filer: [] },
  });
  const lagret = { versjon: 1 as const, filer: { 'a.txt': 'A', 'b.txt': 'B' }, endringer: [post(ops), post([ops[2]])] };
  const omdøpt = omdøpIHistorikk(lagret, new Map([['a.txt', 'ny.txt']]));
  assert.deepEqual(Object.keys(omdøpt.filer), ['ny.txt', 'b.txt']);
  assert.equal(omdøpt.endringer[0].ops[0].k, 's|ny.txt|0|4');
  const igjen = utenEndredeFiler(
    omdøpt,
    new Map([
      ['ny.txt', 'A'],
      ['b.txt', 'endret'],
    ]),
  );
  assert.equal(igjen.length, 1, 'an entry that only touched the changed file goes');
  assert.deepEqual(
    igjen[0].ops.map((o) => o.k),
    ['s|ny.txt|0|4', 's|ny.txt|5|9'],
  );
});

test('descriptions group places by verb and value', () => {
  const a = fil(0, 'a.txt', 'X X X X X X Y Y Z');
  const f = [0, 1, 2, 3, 4, 5].map((n) => funn(a, 'X', 'annet', n));
  const ut = byggRegister(
    nyGjennomgang([...f, funn(a, 'Y', 'annet'), funn(a, 'Y', 'annet', 1), funn(a, 'Z', 'annet')]),
    [a],
  );
  const g = { ut, idAv: () => a.id, navnAv: () => 'a.txt' };
  const s = (st: string, ...fn: typeof f) => fn.map((x) => ({ k: `s|a.txt|${x.start}|${x.end}`, e: st }));
  assert.equal(beskriv(s('bytt', ...f), g), 'Skjul «X» (6 steder)');
  const ni = [...f, funn(a, 'Y', 'annet'), funn(a, 'Y', 'annet', 1), funn(a, 'Z', 'annet')];
  assert.equal(beskriv(s('bytt', ...ni), g), 'Skjul «X» og 2 andre (9 steder)');
  assert.equal(
    beskriv([...s('behold', f[0]), { k: 'a|health', e: '1' }, { k: 'l|a.txt|v', e: '{}' }], g),
    `La stå «X» · Slo av ${typenavn('health').toLowerCase()} · og 1 til`,
  );
  assert.equal(beskriv(s('behold', f[0]), g, true), 'Tilbake til forslaget for «X»');
});

test('the CSV starts with a byte-order mark, ends lines with CR LF, and never lets a field run as a formula', () => {
  assert.deepEqual(['=SUM(A1)', 'a;b', ' x', 'sa "ja"', null, '-1'].map(csvFelt), [
    "'=SUM(A1)",
    '"a;b"',
    '" x"',
    '"sa ""ja"""',
    '',
    "'-1",
  ]);
  const k: Loggkontekst = {
    prosjekt: 'Sak;1',
    nivra: '0.1.0',
    eksportert: new Date(2026, 11, 15, 14, 5),
    av: { navn: 'Kari', bruker: 'kari', maskin: 'pc' },
  };
  const csv = loggSomCsv([], true, k);
  assert.ok(csv.startsWith('\uFEFF# Endringslogg fra Nivra (sensitiv'));
  assert.ok(csv.endsWith('\r\n') && !/[^\r]\n/.test(csv));
  assert.match(csv, /\r\n"# Prosjekt: Sak;1"\r\n/);
  assert.match(loggSomCsv([], false, k), /Prosjekt \(nøklet avtrykk, som i revisjonsloggen\): ukjent/);
});

test('PDF text keeps to Windows-1252 and long words are cut to the column', async () => {
  assert.equal(winAnsi('Ærø – “ok” ✓\n'), 'Ærø – “ok” ??');
  const font = { widthOfTextAtSize: (t: string) => t.length * 5 };
  assert.deepEqual(brytLinjer('aaaaaaaaaa bb', font, 8, 20), ['aaaa', 'aaaa', 'aa', 'bb']);
  assert.deepEqual(brytLinjer('', font, 8, 20), ['']);
  const k: Loggkontekst = {
    prosjekt: 'Sak',
    nivra: '0.1.0',
    eksportert: new Date(),
    av: { navn: 'ukjent', bruker: '', maskin: '' },
  };
  const pdf = await loggSomPdf([], false, k);
  assert.equal(new TextDecoder().decode(pdf.slice(0, 5)), '%PDF-');
});
