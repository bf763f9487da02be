import { test } from 'node:test';
import assert from 'node:assert/strict';
import { skrivFiler } from './skriveplass';

test('writes side by side name the first file in order that failed, and none is under way when the failure is told', async () => {
  const filer = Array.from({ length: 12 }, (_, i) => ({ sti: `kopi-${i}.txt`, tekst: String(i) }));
  // The later failure ends first: the one named must still be the earlier file's.
  const feiler = new Map([
    ['kopi-7.txt', 1],
    ['kopi-5.txt', 6],
  ]);
  for (const samtidig of [1, 4]) {
    let underveis = 0;
    let flest = 0;
    const ferdige: string[] = [];
    const verden = {
      skrivBytes: async () => undefined,
      skrivTekst: async (sti: string) => {
        flest = Math.max(flest, ++underveis);
        const navn = sti.split('/').pop()!;
        await new Promise((r) => setTimeout(r, feiler.get(navn) ?? 3));
        underveis--;
        ferdige.push(navn);
        if (feiler.has(navn)) throw new Error('No space left on device (os error 28)');
      },
    };
    await assert.rejects(skrivFiler(verden, '/h/Saker-klar (ikke ferdig)', filer, samtidig), {
      message:
        'Kopien «kopi-5.txt» kunne ikke skrives: No space left on device (os error 28). Det ble ikke laget noen kopimappe.',
    });
    assert.equal(underveis, 0, `nothing under way after the failure (${samtidig} at once)`);
    assert.equal(flest, samtidig);
    assert.ok(!ferdige.includes('kopi-11.txt'), 'no file far past the failure is written');
  }
});
