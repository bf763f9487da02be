import assert from 'node:assert/strict';
import { test } from 'node:test';

import { falskBakside } from './falsk-bakside';
import { lager } from './prosjektlager';
import { bufferNøkkel, MOTOR, skannebufferFor } from './skannebuffer';

const ID = 'Prosjekt_id_aaaaaaaaaa';
const bytes = (s: string) => new TextEncoder().encode(s);

test('the buffer key names engine, sentence model, learned names and sorted types', async () => {
  assert.equal(
    await bufferNøkkel(['fnr', 'person', 'email'], { setning: true, lærteNavn: null }),
    `v1|${MOTOR}|setning:1|lærte:-|typer:email,fnr,person`,
  );
  const med = await bufferNøkkel([], { setning: false, lærteNavn: '["Kari"]' });
  assert.match(med, new RegExp(`^v1\\|${MOTOR}\\|setning:0\\|lærte:[0-9a-f]{16}\\|typer:$`));
});

test('unchanged content is found again, shared by name and split by extension', async () => {
  const b = falskBakside();
  const nøkkel = await bufferNøkkel(['person'], { setning: false, lærteNavn: null });
  const første = skannebufferFor(ID, nøkkel);
  const innhold = bytes('Kari Nordmann');
  await første.lagre({ ext: 'txt', relative: 'a.txt' }, innhold, { funn: [1] });
  await første.lagre({ ext: 'TXT', relative: 'kopi/b.txt' }, bytes('Kari Nordmann'), { funn: [1] });
  await første.lagre({ ext: 'md', relative: 'c.md' }, innhold, { funn: [2] });
  const navn = [...b.mapper.get(ID)!.keys()];
  assert.equal(navn.length, 2, 'one entry per content and extension');
  for (const n of navn) {
    assert.match(n, /^s-[A-Za-z0-9_-]{22}\.bok$/);
    assert.ok(b.mapper.get(ID)!.get(n)!.tekst.startsWith('NIVRA-RAVIZ-1\n'));
  }
  assert.equal(første.avtrykk['a.txt'], første.avtrykk['c.md']);
  assert.match(første.avtrykk['a.txt'], /^[0-9a-f]{64}$/);

  const andre = skannebufferFor(ID, nøkkel);
  assert.deepEqual(await andre.hent({ ext: 'txt', relative: 'ny/plass.txt' }, innhold), { funn: [1] });
  assert.equal(await andre.hent({ ext: 'txt', relative: 'endret.txt' }, bytes('Kari Nordman')), null);
  assert.deepEqual(andre.statistikk, { treff: 1, lest: 1 });
});

test('new types find nothing, and tidying after the scan drops the old entries', async () => {
  const b = falskBakside();
  const gammel = skannebufferFor(ID, await bufferNøkkel(['person'], { setning: false, lærteNavn: null }));
  await gammel.lagre({ ext: 'txt', relative: 'a.txt' }, bytes('x'), { v: 1 });
  await lager.skriv(ID, 'meta.bok', 'meta');
  const ny = skannebufferFor(ID, await bufferNøkkel(['person', 'fnr'], { setning: false, lærteNavn: null }));
  assert.equal(await ny.hent({ ext: 'txt', relative: 'a.txt' }, bytes('x')), null);
  await ny.lagre({ ext: 'txt', relative: 'a.txt' }, bytes('x'), { v: 2 });
  assert.equal(await lager.rydd(ID, ny.brukte), 1);
  assert.equal(b.mapper.get(ID)!.size, 2, 'the new entry and meta.bok remain');
});

test('a buffer without the lock stores nothing', async () => {
  const b = falskBakside();
  const låst = skannebufferFor(ID, 'v1|x', false);
  await låst.lagre({ ext: 'txt', relative: 'a.txt' }, bytes('x'), { v: 1 });
  assert.equal(b.mapper.has(ID), false);
  assert.equal(låst.brukte.size, 1);
});
