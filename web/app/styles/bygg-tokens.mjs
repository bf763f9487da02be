// Writes tokens.generert.css from tokens.ts. Run after changing the token table:
//   node app/styles/bygg-tokens.mjs        (from web/)
import { build } from 'esbuild';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const her = fileURLToPath(new URL('.', import.meta.url));
const r = await build({ entryPoints: [her + 'tokens.ts'], bundle: true, format: 'esm', platform: 'node', write: false });
const modul = await import('data:text/javascript;base64,' + Buffer.from(r.outputFiles[0].text).toString('base64'));
writeFileSync(her + 'tokens.generert.css', modul.tokenCss());
console.log('tokens.generert.css skrevet');
