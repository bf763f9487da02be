// The scan buffer keys every stored result with the engine's identity, so a result of an
// older engine is never reused. The identity is a digest of the engine's rules and word
// resources; this test fails when they changed and the identity was not moved with them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { MOTOR } from '../projects/skannebuffer';

const mappe = join(process.cwd(), 'detect');

function kilder(dir: string, ut: string[] = []): string[] {
  for (const navn of readdirSync(dir)) {
    const sti = join(dir, navn);
    if (statSync(sti).isDirectory()) {
      if (navn !== 'regresjon') kilder(sti, ut);
    } else if (/\.(?:ts|mjs)$/.test(navn) && !/\.test\.ts$/.test(navn) && !/^(?:test|falsk-)/.test(navn) && navn !== 'ordbok.generert.ts') {
      // Tests and their helpers are not the engine: changing them must not make every scan stale.
      ut.push(sti);
    }
  }
  return ut;
}

/** The digest of the engine's sources (the lexicon is derived from its generator, which counts). */
export function motoridentitet(): string {
  const h = createHash('sha256');
  for (const sti of kilder(mappe).sort()) {
    h.update(relative(mappe, sti).replace(/\\/g, '/') + '\0');
    h.update(readFileSync(sti, 'utf8').replace(/\r\n/g, '\n') + '\0');
  }
  return h.digest('hex').slice(0, 16);
}

test('the engine identity of the scan buffer follows the rules and word resources', () => {
  const nå = motoridentitet();
  assert.equal(MOTOR, nå, `the detection engine changed: set MOTOR in web/projects/skannebuffer.ts to '${nå}'`);
});
