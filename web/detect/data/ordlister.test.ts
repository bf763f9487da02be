import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';

// The test runner works from web/; the sources lie beside the checkout when they are there.
const skript = join(process.cwd(), 'detect', 'data', 'bygg-ordlister.mjs');
const kilde = process.env.NIVRA_KILDEDATA ?? resolve(process.cwd(), '..', '..', 'shared', 'data');

test('the committed name lists and 2048-word list are exactly what the sources give', { skip: !existsSync(kilde) && 'no source data beside the checkout' }, () => {
  const r = spawnSync(process.execPath, [skript, '--sjekk'], { encoding: 'utf8', env: { ...process.env, NIVRA_KILDEDATA: kilde } });
  assert.equal(r.status, 0, r.stderr);
});

test('the committed English common words are exactly what Debian\'s word lists give', { skip: !existsSync('/usr/share/dict/british-english-large') && 'the word lists are not installed' }, () => {
  const r = spawnSync(process.execPath, [join(process.cwd(), 'detect', 'data', 'lag-engelsk.mjs'), '--sjekk'], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
});
