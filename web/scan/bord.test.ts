import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';
import { glemSkjulesAlltid } from '../projects/skjulesalltid';
import { erVarm, lesFilbytes, lesForBord, medTidsfrist, tømFilbuffer } from './bord';
import type { LestDokument } from '../documents/leseresultat';

afterEach(() => settBro(null));

describe('the desk wrapper', () => {
  it('passes findings on only when asked, shows the first file early and warms up', async () => {
    glemSkjulesAlltid();
    settLokalNøkkelKilde(async () => Buffer.alloc(32, 3).toString('base64'));
    const filer = new Map([['a.txt', 'Ring Per Olsen.'], ['b.txt', 'Hei.']]);
    const kall: string[] = [];
    settBro(async (navn, a) => {
      kall.push(navn);
      if (navn === 'list_documents') return [...filer.keys()].map((n) => ({ path: '/m/' + n, name: n, ext: 'txt', size: 1, relative: n }));
      if (navn === 'read_file_b64') return Buffer.from(filer.get(String(a.path).slice(3))!).toString('base64');
      if (navn === 'setning_status') return true;
      if (navn === 'setning_poeng') return [];
      if (navn === 'ror_mappe') return '/ror';
      if (navn === 'list_ukjente') return [];
      throw new Error('No such file or directory (os error 2)');
    });
    const ferdig: number[] = [];
    const start: string[] = [];
    let forhånd: LestDokument | null = null;
    const klar: boolean[] = [];
    await lesForBord({ sti: '/m', som: 'mappe' }, true, {
      filFerdig: (_i, _d, funn) => ferdig.push(funn.length),
      filStart: (id) => start.push(id),
      filForhånd: (d) => (forhånd = d),
      gjørKlar: (v) => klar.push(v),
    });
    assert.deepEqual(start, ['doc-0', 'doc-1']);
    assert.ok(ferdig[0] > 0);
    await new Promise((r) => setTimeout(r, 10));
    assert.equal(forhånd!.text, 'Ring Per Olsen.');
    assert.ok(kall.includes('setning_poeng'));
    assert.deepEqual(klar, [true, false]);
    assert.equal(erVarm(), true);
    const uten: number[] = [];
    await lesForBord({ sti: '/m', som: 'mappe' }, false, { filFerdig: (_i, _d, funn) => uten.push(funn.length) });
    assert.deepEqual(uten, [0, 0]);
  });

  it('caches file bytes until emptied', async () => {
    let lest = 0;
    settBro(async () => {
      lest += 1;
      return Buffer.from('x').toString('base64');
    });
    tømFilbuffer();
    await lesFilbytes({ path: '/a' });
    await lesFilbytes({ path: '/a' });
    assert.equal(lest, 1);
    tømFilbuffer();
    await lesFilbytes({ path: '/a' });
    assert.equal(lest, 2);
  });

  it('times out a promise with the given error', async () => {
    await assert.rejects(medTidsfrist(new Promise(() => {}), 5, () => new Error('Bildeleseren svarte ikke på 90 sekunder.')), {
      message: 'Bildeleseren svarte ikke på 90 sekunder.',
    });
    assert.equal(await medTidsfrist(Promise.resolve(7), 1000, () => new Error('for sent')), 7);
  });
});
