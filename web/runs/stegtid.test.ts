import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { merk } from '../boot/side';
import { skrivTidslinje } from './stegtid';

test('tidslinjen sendes i rekkefølge med veggur, og bare når programmet ba om stegtider', async () => {
  const linjer: string[] = [];
  let spurt = 0;
  settBro(async (navn, args) => {
    if (navn !== 'integrasjon_stegtid') throw new Error(`Command ${navn} not found`);
    if (args.linje === undefined) return ++spurt === 1;
    linjer.push(String(args.linje));
    return true;
  });
  try {
    const før = Date.now();
    merk('kjøring: første');
    await new Promise((r) => setTimeout(r, 5));
    merk('kjøring: andre');
    await skrivTidslinje();
    const egne = linjer.filter((l) => l.includes('kjøring: '));
    assert.equal(egne.length, 2, linjer.join('\n'));
    const tider = egne.map((l) => {
      const m = /^Nivra stegtid: tidslinje: kjøring: (første|andre): ([\d.]+) ms \(veggur (\d+)\)$/u.exec(l);
      assert.ok(m, l);
      return { navn: m[1], side: Number(m[2]), veggur: Number(m[3]) };
    });
    assert.deepEqual(
      tider.map((t) => t.navn),
      ['første', 'andre'],
    );
    assert.ok(tider[1].side >= tider[0].side + 4, JSON.stringify(tider));
    assert.ok(Math.abs(tider[0].veggur - før) < 1000, JSON.stringify(tider));
    // The question is asked once a page: a second timeline needs no new answer and sends all again.
    linjer.length = 0;
    await skrivTidslinje();
    assert.equal(spurt, 1);
    assert.equal(linjer.filter((l) => l.includes('kjøring: ')).length, 2);
  } finally {
    settBro(null);
  }
});
