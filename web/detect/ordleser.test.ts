// The shipped weights of the word reader: remade byte for byte by the training script, and
// read over ordinary letters and over private remarks as a folder run reads them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { finnFunn } from './pipeline';
import { ikkeSøktLinje } from './kategorier';
import { finnPrivateSetninger, harOrdleser, kandidatsetninger, radKontekst } from './setninger';

const data = join(process.cwd(), 'detect', 'data', 'merknader');

test('the training script remakes the shipped weights byte for byte, with the held-out figures it must reach', () => {
  const r = spawnSync(process.execPath, [join('scripts', 'ordleser.mjs'), '--sjekk'], {
    cwd: process.cwd(),
    encoding: 'utf8',
  });
  assert.equal(r.status, 0, r.stdout + r.stderr);
  const alle = /^(\d+) setninger:/m.exec(r.stdout);
  assert.ok(alle && Number(alle[1]) >= 3000, r.stdout);
  const holdt = /Holdt ute \(1\/5\)\s+(\d+) setninger\s+presisjon\s+([\d.]+) %\s+treffsikkerhet\s+([\d.]+) %/.exec(
    r.stdout,
  );
  assert.ok(holdt, r.stdout);
  assert.ok(Number(holdt[1]) >= Number(alle[1]) / 6, 'about a fifth is held out');
  assert.ok(Number(holdt[2]) >= 90, `precision ${holdt[2]} %`);
  assert.ok(Number(holdt[3]) >= 80, `recall ${holdt[3]} %`);
});

test('the reader has its weights from the start, and remarks count as searched', () => {
  assert.equal(harOrdleser(), true);
  assert.equal(ikkeSøktLinje(new Set(['merknad'])), undefined);
});

test('ordinary administrative letters give at most one remark in a hundred sentences', (t) => {
  const mappe = join(data, 'kontroll');
  let setninger = 0;
  const merknader: string[] = [];
  for (const navn of readdirSync(mappe).sort()) {
    const tekst = readFileSync(join(mappe, navn), 'utf8');
    const funn = finnFunn(tekst, navn);
    const alle = kandidatsetninger(
      tekst,
      [...funn, { ...funn[0], type: 'person', start: 0, end: 0 }],
      radKontekst('txt'),
      true,
    );
    setninger += alle.length;
    const r = finnPrivateSetninger(funn, tekst, navn, radKontekst('txt'));
    for (const f of r.funn) if (f.type === 'merknad') merknader.push(`${navn}: ${f.text}`);
  }
  assert.ok(setninger >= 100, `${setninger} sentences`);
  t.diagnostic(`${merknader.length} remarks in ${setninger} sentences`);
  assert.ok(merknader.length <= setninger / 100, merknader.join('\n'));
});

test('private remarks in a case note become remark findings over the other findings', () => {
  const tekst = [
    'Notat etter samtale med Kari Nordmann 4. mars',
    '',
    'Kari Nordmann møtte til avtalt samtale på kontoret. Hun har slitt med angst og depresjon siden skilsmissen i fjor, og hun har vært sykmeldt siden januar.',
    'Hun forteller at eksmannen har truet henne, og at hun har fått besøksforbud mot ham.',
    'Vi avtalte et nytt møte 18. mars klokken 10.',
  ].join('\n');
  const funn = finnFunn(tekst, 'notat');
  const r = finnPrivateSetninger(funn, tekst, 'notat', radKontekst('txt'));
  const merknader = r.funn.filter((f) => f.type === 'merknad').map((f) => f.text);
  assert.ok(
    merknader.some((t) => t.includes('depresjon')),
    merknader.join('\n'),
  );
  assert.ok(
    merknader.some((t) => t.includes('besøksforbud')),
    merknader.join('\n'),
  );
  assert.ok(!merknader.some((t) => t.includes('nytt møte')), merknader.join('\n'));
});

test('the thorough read of a single text scores its sentences with the model when one is given', async () => {
  const { finnIUtklipp } = await import('../writer/tekstrens');
  const tekst = 'Samtale med Kari Nordmann 4. mars\n\nHun kom til møtet på kontoret klokken ni i dag.';
  const merknader = (r: { funn: { type: string }[] }) => r.funn.filter((f) => f.type === 'merknad').length;
  assert.equal(merknader(await finnIUtklipp(tekst)), 0);
  const sendt: string[][] = [];
  const med = await finnIUtklipp(tekst, async (s) => (sendt.push(s), s.map((x) => (x.startsWith('hun') ? 50 : -50))));
  assert.equal(sendt.length, 1);
  assert.deepEqual(
    med.funn.filter((f) => f.type === 'merknad').map((f) => f.text),
    ['Hun kom til møtet på kontoret klokken ni i dag.'],
  );
});
