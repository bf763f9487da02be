import { vent } from '../testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import {
  HIST_MAKS,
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
} from './historikk';
import { historikkHtml } from './histvirke';
import { fil, funn, lagBord } from './testbord';
import { nyGjennomgang, byggRegister, typenavn } from '../../gjennomgang';

afterEach(() => document.body.replaceChildren());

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

test('decisions within the pause make one entry; an entry can be taken out, undone and gone back to', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte Ola Hansen og Per Berg.\n');
  const { b } = lagBord([a]);
  b.skanningStart();
  await b.skanningFerdig(
    [a],
    [funn(a, 'Kari Nordmann', 'person'), funn(a, 'Ola Hansen', 'person'), funn(a, 'Per Berg', 'person')],
    true,
  );
  await vent(10);
  b.startHistorikk([], { bruker: { navn: 'Kari', bruker: 'kari', maskin: 'pc' } });
  assert.equal(b.$('#histKnapp')!.hidden, false);
  const [kari, ola, per] = b.ordered(b.ut.steder);
  b.setOcc(kari, 'behold');
  b.setOcc(ola, 'behold');
  b.setOcc(per, 'behold');
  assert.equal(b.historikk().length, 3, 'each undo step begins an entry of its own');
  b.setOcc(kari, 'bytt');
  await vent(800);
  const h = b.historikk();
  assert.equal(h.length, 4);
  assert.equal(h[0].tekst, 'La stå «Kari Nordmann»');
  assert.deepEqual(h[0].av, { navn: 'Kari', bruker: 'kari', maskin: 'pc' });

  b.endringer.veksle(true);
  assert.equal(b.$('#hist .hist-rad .hist-tekst')!.textContent, 'Skjul «Kari Nordmann»');
  (b.$(`[data-act="hist-ut"][data-hist="${h[0].id}"]`) as HTMLElement).click();
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, 'Ingenting å ta ut: alt den endret, er endret senere.');
  (b.$(`[data-act="hist-ut"][data-hist="${h[1].id}"]`) as HTMLElement).click();
  assert.equal(b.occById(ola.nøkkel)!.st, 'bytt');
  assert.equal(b.historikk().at(-1)!.art, 'tatt ut');

  b.setOcc(ola, 'behold');
  b.angre();
  assert.equal(b.occById(ola.nøkkel)!.st, 'bytt');
  assert.equal(b.historikk().at(-1)!.tekst, 'Angret: La stå «Ola Hansen»');
  b.gjørOm();
  assert.equal(b.historikk().at(-1)!.tekst, 'Gjorde om: La stå «Ola Hansen»');

  (b.$(`[data-act="hist-hit"][data-hist="start"]`) as HTMLElement).click();
  assert.ok(b.ordered(b.ut.steder).every((s) => s.st === 'bytt'));
  assert.equal(b.historikk().at(-1)!.tekst, 'Tilbake til slik det var før endringene');
  b.lukk();
});

test('the panel lists the newest entry first, says "Nå" on it and offers going back on the rest', () => {
  const p = (id: string, tid: string, tekst: string, art?: string): Endringspost => ({
    id,
    tid,
    tekst,
    ops: [{ k: 'a|x', e: '1' }],
    ...(art ? { art } : {}),
    sammendrag: { handlinger: [], typer: [], antall: 1, filer: [] },
  });
  const nå = new Date(2026, 11, 15, 15, 0);
  const html = historikkHtml(
    [
      p('1', new Date(2026, 11, 14, 9, 0).toISOString(), '<b>'),
      p('2', new Date(2026, 11, 15, 14, 5).toISOString(), 'Skjul «X»', 'angret'),
    ],
    false,
    true,
    nå,
  );
  const el = document.createElement('div');
  el.innerHTML = html;
  assert.deepEqual(
    [...el.querySelectorAll('.hist-dag')].map((d) => d.textContent),
    ['I dag', 'I går'],
  );
  assert.equal(el.querySelector('.hist-tekst')!.textContent, 'Skjul «X» Ctrl+Z');
  assert.ok(el.querySelectorAll('.hist-rad')[0].querySelector('.hist-nå'));
  assert.equal(el.querySelectorAll('.hist-rad')[1].querySelector('.hist-tekst')!.textContent, '<b>');
  assert.equal(el.querySelectorAll('[data-act="hist-hit"]').length, 2);
  assert.match(historikkHtml([], false, true, nå), /Ingen endringer ennå/);
  assert.ok(HIST_MAKS === 500);
});
