// Every real Office and e-mail file of the shared corpus either reads or fails with a read-error
// text, within a time bound. Skipped when the corpus is not beside the repository.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { lesDokument } from './lesere';
import { lesefeiltekst } from './lesefeil';
import { settTolker } from './regneark';
import { nodeTolker } from './testdata/arbeidertraad';

const KORPUS = ['../../shared/corpus', '../shared/corpus'].find((k) => existsSync(k));
const MAPPER = ['docx', 'xlsx', 'pptx', 'eml', 'emlx', 'msg'];
const GRENSE_MS = 20_000;

async function lesAlle(filer: { navn: string; ext: string; bytes: Uint8Array }[]) {
  let lest = 0;
  const utfall: string[] = [];
  for (const { navn, ext, bytes } of filer) {
    const t0 = Date.now();
    try {
      const r = await lesDokument({ ext }, bytes);
      assert.equal(typeof r.text, 'string');
      for (const b of r.blocks ?? []) assert.ok(b.start >= 0 && b.end >= b.start && b.end <= r.text.length, navn);
      lest++;
    } catch (e) {
      const tekst = lesefeiltekst(bytes, ext, e);
      assert.ok(tekst.length > 0, navn);
      utfall.push(`${navn}: ${tekst} [${e instanceof Error ? e.message : e}] (${Date.now() - t0} ms)`);
    }
    assert.ok(Date.now() - t0 < GRENSE_MS + 5000, `${navn} tok ${Date.now() - t0} ms`);
  }
  return { lest, utfall };
}

const filerI = (mappe: string) =>
  readdirSync(mappe)
    .filter((n) => !n.endsWith('.md'))
    .map((navn) => ({ navn, ext: navn.slice(navn.lastIndexOf('.') + 1).toLowerCase(), bytes: new Uint8Array(readFileSync(join(mappe, navn))) }));

test('the curated real files read or give their read error', { timeout: 120_000 }, async () => {
  settTolker(await nodeTolker(GRENSE_MS));
  const { lest, utfall } = await lesAlle(filerI('documents/testdata/ekte'));
  settTolker(null);
  assert.equal(lest, 4, utfall.join('\n'));
  assert.equal(utfall.length, 3);
});

test('every corpus file reads or gives its read error, without a crash or a hang', { skip: !KORPUS, timeout: 600_000 }, async () => {
  settTolker(await nodeTolker(GRENSE_MS));
  const filer = MAPPER.filter((m) => existsSync(join(KORPUS!, m))).flatMap((m) =>
    filerI(join(KORPUS!, m)).map((f) => ({ ...f, navn: `${m}/${f.navn}` })),
  );
  const { lest, utfall } = await lesAlle(filer);
  settTolker(null);
  console.log(`korpus: ${lest} lest, ${utfall.length} med lesefeil\n  ` + utfall.join('\n  '));
  assert.ok(lest > utfall.length * 4, `${lest} lest, ${utfall.length} feilet`);
});
