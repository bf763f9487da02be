// Checks the built pages: every script file's SHA-256 is among the policy's script hashes,
// and the start page has no inline script and carries the style nonce placeholder.
// Usage: node skripthasher.mjs <build folder of the pages>
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';

const ut = process.argv[2];
const hasher = new Set(readFileSync(join(ut, 'skripthasher.txt'), 'utf8').split('\n').filter(Boolean));
const feil = [];
const alle = (m) => readdirSync(m).flatMap((n) => (statSync(join(m, n)).isDirectory() ? alle(join(m, n)) : [join(m, n)]));
const skript = alle(join(ut, 'side')).filter((f) => /\.m?js$/.test(f));
for (const f of skript) {
  const h = `'sha256-${createHash('sha256').update(readFileSync(f)).digest('base64')}'`;
  if (!hasher.has(h)) feil.push(`mangler hash for ${f}`);
}
const side = readFileSync(join(ut, 'side/index.html'), 'utf8');
if (/<script(?![^>]*\bsrc=)[^>]*>/i.test(side)) feil.push('startsiden har et innebygd skript');
if (!side.includes('<style nonce="%NIVRA_STIL_NONCE%">')) feil.push('stilelementet mangler nonce-plassholderen');
if (skript.length === 0) feil.push('ingen skript bygget');
if (feil.length) {
  console.error(feil.join('\n'));
  process.exit(1);
}
console.log(`ok: ${skript.length} skript, alle med hash`);
