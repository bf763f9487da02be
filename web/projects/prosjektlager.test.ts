import assert from 'node:assert/strict';
import { test } from 'node:test';

import { falskBakside } from './falsk-bakside';
import { forsegl } from './forsegling';
import { lokalNøkkel, settLokalNøkkelKilde } from './lokalnokkel';
import { alleProsjekter, bokfilnavn, lager, nyPid, prosjektIdFor, ryddGamleProsjekter } from './prosjektlager';

const KILDE = { som: 'mappe' as const, sti: '/home/kari/Saker/Barnevern 2025' };
const DAG = 86_400_000;

test('project ids are keyed 22-character fingerprints of kind and path', async () => {
  falskBakside();
  const id = await prosjektIdFor(KILDE);
  assert.match(id, /^[A-Za-z0-9_-]{22}$/);
  assert.equal(await prosjektIdFor({ ...KILDE, sti: KILDE.sti + '/' }), id);
  assert.equal(await prosjektIdFor({ ...KILDE, sti: KILDE.sti + '//' }), id);
  assert.notEqual(await prosjektIdFor({ som: 'dokument', sti: KILDE.sti }), id);
  settLokalNøkkelKilde(async () => Buffer.alloc(32, 9).toString('base64'));
  assert.notEqual(await prosjektIdFor(KILDE), id, 'another machine, another id');
  assert.equal(await prosjektIdFor({ som: 'mappe', sti: '/' }), await prosjektIdFor({ som: 'mappe', sti: '/' }));
  assert.match(nyPid(), /^[A-Za-z0-9_-]{12}$/);
  assert.equal(bokfilnavn('meta', '0'), 'meta.bok');
  assert.equal(bokfilnavn('tilstand', 'abc_DEF-1234'), 'tilstand-abc_DEF-1234.bok');
});

test('records are sealed on disk and no plain name of the source shows', async () => {
  const b = falskBakside();
  const id = await prosjektIdFor(KILDE);
  const ref = { kilde: id, pid: '0' };
  const meta = await lager.oppdaterMeta(ref, { ...KILDE, sti: KILDE.sti + '/' }, { tittel: 'Barnevern 2025', filer: 3 });
  await lager.skrivTilstand(ref, { versjon: 1, doc: 'Ola Nordmann.docx' });
  assert.equal(meta.kilde, KILDE.sti);
  assert.deepEqual(Object.keys(meta).slice(0, 6), ['versjon', 'laget', 'som', 'kilde', 'brukt', 'tittel']);
  for (const [, fil] of b.mapper.get(id)!) {
    assert.ok(fil.tekst.startsWith('NIVRA-RAVIZ-1\n'));
    assert.doesNotMatch(fil.tekst, /Barnevern|Ola|kari/);
  }
  assert.equal((await lager.meta(ref))?.tittel, 'Barnevern 2025');
  assert.deepEqual(await lager.tilstand(ref), { versjon: 1, doc: 'Ola Nordmann.docx' });
  assert.deepEqual(await lager.levert(ref), { versjon: 1, filer: {} }, 'absent delivery reads empty');
  assert.equal(await lager.historikk(ref), null);

  // A later update keeps laget, moves brukt and removes a field given without a value.
  const senere = await lager.oppdaterMeta(ref, KILDE, { tittel: undefined, navn: 'Runde 2' });
  assert.equal(senere.laget, meta.laget);
  assert.equal('tittel' in senere, false);
  assert.equal(senere.navn, 'Runde 2');
});

test('a source lists its projects newest first and skips unreadable ones', async () => {
  const b = falskBakside();
  const id = await prosjektIdFor(KILDE);
  await lager.oppdaterMeta({ kilde: id, pid: '0' }, KILDE, { brukt: '2025-01-01T00:00:00.000Z' });
  await lager.oppdaterMeta({ kilde: id, pid: 'pidpidpidpid' }, KILDE, { brukt: '2025-03-01T00:00:00.000Z' });
  // One sealed with another local key, one whose meta is missing.
  const fremmed = await forsegl(await (async () => {
    settLokalNøkkelKilde(async () => Buffer.alloc(32, 1).toString('base64'));
    const n = await lokalNøkkel();
    settLokalNøkkelKilde(async () => Buffer.alloc(32, 7).toString('base64'));
    return n;
  })(), { versjon: 1, brukt: '2026-01-01T00:00:00.000Z' });
  b.mapper.get(id)!.set('meta-fremmedfremm.bok', { tekst: fremmed, tid: 0 });
  b.mapper.get(id)!.set('tilstand-utenmetautenm.bok', { tekst: 'x', tid: 0 });
  const rader = await lager.iKilden(id);
  assert.deepEqual(rader.map((r) => r.id), [`${id}:pidpidpidpid`, `${id}:0`]);
  assert.deepEqual(rader[0].ref, { kilde: id, pid: 'pidpidpidpid' });
  assert.deepEqual((await alleProsjekter()).map((r) => r.ref.pid), ['pidpidpidpid', '0']);
});

test('forgetting one of two projects deletes its records; the last takes the folder', async () => {
  const b = falskBakside();
  const id = await prosjektIdFor(KILDE);
  const en = { kilde: id, pid: '0' };
  const to = { kilde: id, pid: 'andreandrean' };
  for (const ref of [en, to]) {
    await lager.oppdaterMeta(ref, KILDE, {});
    await lager.skrivTilstand(ref, { versjon: 1 });
    await lager.skrivLevert(ref, { versjon: 1, filer: { 'a.txt': 'ab' } });
  }
  b.mapper.get(id)!.set('s-bufferbufferbufferbuff.bok', { tekst: 'x', tid: 0 });
  await lager.glem(to);
  assert.deepEqual([...b.mapper.get(id)!.keys()].sort(), ['levert.bok', 'meta.bok', 's-bufferbufferbufferbuff.bok', 'tilstand.bok']);
  await lager.glem(en);
  assert.equal(b.mapper.has(id), false, 'scan buffer included');
});

test('retention forgets old projects and buffer-only folders but never a watch folder', async () => {
  const b = falskBakside();
  const nå = Date.parse('2026-06-01T00:00:00.000Z');
  const gammel = await prosjektIdFor({ som: 'mappe', sti: '/gammel' });
  const ny = await prosjektIdFor({ som: 'mappe', sti: '/ny' });
  await lager.oppdaterMeta({ kilde: gammel, pid: '0' }, { som: 'mappe', sti: '/gammel' }, { brukt: new Date(nå - 31 * DAG).toISOString() });
  await lager.oppdaterMeta({ kilde: ny, pid: '0' }, { som: 'mappe', sti: '/ny' }, { brukt: new Date(nå - 29 * DAG).toISOString() });
  const fil = (tid: number) => ({ tekst: 'x', tid });
  b.mapper.set('bufferGammel_aaaaaaaaaa', new Map([['s-aaaaaaaaaaaaaaaaaaaaaa.bok', fil(nå - 40 * DAG)]]));
  b.mapper.set('bufferNy_aaaaaaaaaaaaaa', new Map([['s-bbbbbbbbbbbbbbbbbbbbbb.bok', fil(nå - 1 * DAG)]]));
  b.mapper.set('vakt_aaaaaaaaaaaaaaaaaa', new Map([['vakt.bok', fil(nå - 400 * DAG)]]));

  const glemt = await ryddGamleProsjekter(30, nå);
  assert.deepEqual(glemt, [{ kilde: gammel, pid: '0' }]);
  assert.deepEqual([...b.mapper.keys()].sort(), [ny, 'bufferNy_aaaaaaaaaaaaaa', 'vakt_aaaaaaaaaaaaaaaaaa'].sort());

  const alle = await ryddGamleProsjekter(0, nå);
  assert.deepEqual(alle, [{ kilde: ny, pid: '0' }]);
  assert.deepEqual([...b.mapper.keys()], ['vakt_aaaaaaaaaaaaaaaaaa']);
});

test('moving onto an id that already has a project gives it a new pid and overwrites nothing', async () => {
  const b = falskBakside();
  const fra = { som: 'mappe' as const, sti: '/gammel/sted' };
  const til = { som: 'mappe' as const, sti: '/nytt/sted' };
  const gammelId = await prosjektIdFor(fra);
  const nyId = await prosjektIdFor(til);
  await lager.oppdaterMeta({ kilde: gammelId, pid: '0' }, fra, { tittel: 'flyttes', brukt: '2025-05-05T00:00:00.000Z' });
  await lager.skrivTilstand({ kilde: gammelId, pid: '0' }, { versjon: 1, merke: 'gammel' });
  b.mapper.get(gammelId)!.set('s-cccccccccccccccccccccc.bok', { tekst: 'buffer', tid: 0 });
  await lager.oppdaterMeta({ kilde: nyId, pid: '0' }, til, { tittel: 'finnes' });
  await lager.skrivTilstand({ kilde: nyId, pid: '0' }, { versjon: 1, merke: 'ny' });

  const svar = await lager.flytt(gammelId, til);
  assert.equal(svar.kilde, nyId);
  const nyPidVerdi = svar.pider['0'];
  assert.match(nyPidVerdi, /^[A-Za-z0-9_-]{12}$/);
  assert.deepEqual(await lager.tilstand({ kilde: nyId, pid: '0' }), { versjon: 1, merke: 'ny' });
  assert.deepEqual(await lager.tilstand({ kilde: nyId, pid: nyPidVerdi }), { versjon: 1, merke: 'gammel' });
  const flyttet = await lager.meta({ kilde: nyId, pid: nyPidVerdi });
  assert.equal(flyttet?.kilde, '/nytt/sted');
  assert.equal(flyttet?.brukt, '2025-05-05T00:00:00.000Z', 'brukt keeps its old value');
  assert.equal(b.mapper.get(nyId)!.get('s-cccccccccccccccccccccc.bok')?.tekst, 'buffer');
  assert.equal(b.mapper.has(gammelId), false);
  assert.deepEqual(await lager.flytt(nyId, til), { kilde: nyId, pider: {} });
});

test('saving as a new project copies the review but not deliveries or drafts', async () => {
  falskBakside();
  const id = await prosjektIdFor(KILDE);
  const fra = { kilde: id, pid: '0' };
  const til = { kilde: id, pid: nyPid() };
  await lager.oppdaterMeta(fra, KILDE, { tittel: 'Saker', filer: 4, åpnet: 'x', levert: 'y', kopimappe: '/k' });
  await lager.skrivTilstand(fra, { versjon: 1, steder: [['a.txt', 0, 3, 'bytt']] });
  await lager.skrivLevert(fra, { versjon: 1, filer: { 'a.txt': 'ff' } });
  const meta = await lager.kopier(fra, til, KILDE, 'Kopi');
  assert.equal(meta.navn, 'Kopi');
  assert.equal(meta.tittel, 'Saker');
  assert.equal(meta.filer, 4);
  assert.equal('åpnet' in meta || 'levert' in meta || 'kopimappe' in meta, false);
  assert.deepEqual(await lager.tilstand(til), { versjon: 1, steder: [['a.txt', 0, 3, 'bytt']] });
  assert.deepEqual(await lager.levert(til), { versjon: 1, filer: {} });
});

test('a busy project passes its refusal through unchanged', async () => {
  const b = falskBakside();
  b.ekstra = {};
  const id = await prosjektIdFor(KILDE);
  const opptatt = 'OPPTATT: Mappen er åpen i Nivra akkurat nå (prosess 812). Prøv igjen når den er ferdig.';
  const { settBro } = await import('../boot/bro');
  settBro(async (navn) => {
    if (navn === 'prosjekt_skriv') throw new Error(opptatt);
    return null;
  });
  await assert.rejects(lager.skrivTilstand({ kilde: id, pid: '0' }, {}), { message: opptatt });
});
