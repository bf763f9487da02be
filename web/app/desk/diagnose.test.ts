import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import { lagret } from '../../boot/lagret';
import { kontrollvakt } from '../../gjennomgang';
import { vent } from '../testside';
import { DIAG_MAKS, diagLogg, lesDiagLogg } from './diagnose';
import { Kopidialog } from './kopier';
import { fil, funn, lagBord } from './testbord';

afterEach(() => {
  document.body.replaceChildren();
  for (const k of ['diag', 'diag-logg', 'diag-ut']) lagret.skriv(k, '');
});

test('the log is written only with diagnostics on, stamps the UTC time first and keeps the last 60', () => {
  diagLogg({ fil: 'a.txt' });
  assert.ok(!lagret.les('diag-logg'));
  lagret.skriv('diag', '1');
  lagret.skriv('diag-logg', 'ikke json');
  diagLogg({ fil: 'a.txt', les: 3 }, new Date('2026-12-15T18:04:05.120Z'));
  assert.deepEqual(lesDiagLogg(), [{ t: '18:04:05', fil: 'a.txt', les: 3 }]);
  assert.deepEqual(Object.keys(lesDiagLogg()[0]), ['t', 'fil', 'les']);
  for (let i = 0; i < 70; i++) diagLogg({ i });
  const logg = lesDiagLogg();
  assert.equal(logg.length, DIAG_MAKS);
  assert.equal(logg.at(-1)!.i, 69);
  assert.equal(logg[0].i, 10);
});

test('with diagnostics on, a shown document writes its layout report and a scan ends with a round over every file', async () => {
  lagret.skriv('diag', '1');
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte.\n');
  const c = fil(1, 'b.txt', 'Per Hansen svarte.\n');
  const { b } = lagBord([a, c]);
  b.skanningStart();
  b.filLest(a, [funn(a, 'Kari Nordmann', 'person')], false);
  b.filLest(c, [funn(c, 'Per Hansen', 'person')], false);
  await b.skanningFerdig([a, c], [funn(a, 'Kari Nordmann', 'person'), funn(c, 'Per Hansen', 'person')], true);
  for (let i = 0; i < 100 && !lesDiagLogg().some((p) => p.topp !== undefined); i++) await vent(20);
  await vent(50);
  const logg = lesDiagLogg();
  const hendelser = logg.filter((p) => p.hendelse).map((p) => p.hendelse);
  assert.deepEqual(hendelser, ['skanning ferdig', 'runde ferdig']);
  const åpnet = logg.filter((p) => p.åpnet);
  assert.deepEqual(
    åpnet.map((p) => [p.åpnet, p.vises, p.feil, p.steder]),
    [
      ['a.txt', true, null, 1],
      ['b.txt', true, null, 1],
    ],
  );
  assert.ok(
    logg.some((p) => p.fil === 'a.txt' && typeof p.gjengi === 'number'),
    'the rendering time is logged',
  );
  assert.ok(Array.isArray(logg.at(-1)!.regler));
  const ut = JSON.parse(lagret.les('diag-ut')!);
  assert.equal(ut.fil, 'a.txt', 'the round ends on the file shown before it');
  assert.deepEqual([...b.åpnet], ['doc-0'], 'the round opens no file for the user');
  assert.deepEqual(Object.keys(ut.skrifter), ['Calibri', 'Nivra Sans', 'Carlito']);
  assert.equal(ut.ord.tag, 'span');
  b.lukk();
});

test('with diagnostics off the desk writes nothing to the settings', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte.\n');
  const { b } = lagBord([a]);
  b.skanningStart();
  await b.skanningFerdig([a], [funn(a, 'Kari Nordmann', 'person')], true);
  await vent(50);
  assert.ok(!lagret.les('diag-logg'));
  assert.ok(!lagret.les('diag-ut'));
  b.lukk();
});

test('with "diag-skriv" the round also writes the copies, timed, and keeps no value of what was found', async () => {
  lagret.skriv('diag', '1');
  lagret.skriv('diag-skriv', '1');
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte.\n');
  const { b } = lagBord([a]);
  let laget = 0;
  b.kopier = new Kopidialog(b, {
    prøvKopier: async () => [
      {
        fileId: 'doc-0',
        navn: 'a.txt',
        grunn: 'Noe står igjen',
        funn: [{ verdi: 'Kari Nordmann', type: 'person', sted: '1' }],
      },
    ],
    lagKopier: async () => {
      kontrollvakt.rest?.('doc-0', '[Person 1]: "ringte Kari Nordmann i går"');
      laget++;
      return { mappe: '/h/Saker-klar', antall: 1 };
    },
  });
  b.skanningStart();
  await b.skanningFerdig([a], [funn(a, 'Kari Nordmann', 'person')], true);
  for (let i = 0; i < 100 && lagret.les('diag-rester') === null; i++) await vent(20);
  assert.equal(laget, 1);
  assert.deepEqual(JSON.parse(lagret.les('diag-prove')!).hindre, [{ navn: 'a.txt', grunn: 'Noe står igjen' }]);
  assert.match(lagret.les('diag-lag-ms')!, /^\d+$/);
  assert.deepEqual(JSON.parse(lagret.les('diag-rester')!), ['a.txt [Person 1]']);
  for (const k of ['diag-prove', 'diag-rester', 'diag-logg']) assert.ok(!lagret.les(k)!.includes('Kari'), k);
  assert.equal(kontrollvakt.rest, null, 'the collector is taken off again');
  for (const k of ['diag-skriv', 'diag-prove', 'diag-lag-ms', 'diag-rester']) lagret.skriv(k, '');
  b.lukk();
});
