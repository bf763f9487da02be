// Builds the preview page into a temporary folder (or --ut DIR) and, with --bilder DIR,
// takes screenshots of each screen with headless Chromium, light and dark, at the window's
// default size (1296 × 787) and its minimum size (900 × 600).
//   node app/forhandsvisning/bygg.mjs --bilder /tmp/bilder      (from web/)
import { build } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../..', import.meta.url));
const arg = (n) => (process.argv.indexOf(n) >= 0 ? process.argv[process.argv.indexOf(n) + 1] : null);
const ut = resolve(arg('--ut') ?? join(tmpdir(), 'nivra-forhandsvisning'));
rmSync(ut, { recursive: true, force: true });
mkdirSync(ut, { recursive: true });
await build({
  absWorkingDir: web,
  entryPoints: { visning: 'app/forhandsvisning/visning.tsx', stil: 'app/styles/index.css' },
  outdir: ut,
  bundle: true,
  format: 'esm',
  jsx: 'automatic',
  loader: { '.woff2': 'file', '.ttf': 'file' },
  external: ['/vinter.jpg'],
  define: { 'process.env.NODE_ENV': '"production"' },
  logLevel: 'warning',
});
writeFileSync(
  join(ut, 'index.html'),
  '<!doctype html><html lang="nb"><head><meta charset="utf-8"><link rel="stylesheet" href="stil.css"></head>' +
    '<body><div id="root"></div><script type="module" src="visning.js"></script></body></html>',
);
console.log('forhåndsvisning i ' + ut);

const bilder = arg('--bilder');
if (bilder) {
  mkdirSync(bilder, { recursive: true });
  const skjermer = ['start', 'vilkar', 'prosjekter', 'innstillinger', 'innstillinger-finder', 'navngi', 'nokkelring'];
  const størrelser = [['standard', 1296, 787], ['minste', 900, 600]];
  for (const s of skjermer) {
    for (const [navn, b, h] of størrelser) {
      for (const tema of ['lys', 'mork']) {
        const fil = join(bilder, `${s}-${navn}-${tema}.png`);
        execFileSync('chromium', [
          '--headless', '--no-sandbox', '--disable-gpu', '--hide-scrollbars', '--allow-file-access-from-files',
          ...(tema === 'mork' ? ['--force-dark-mode', '--blink-settings=preferredColorScheme=0'] : ['--blink-settings=preferredColorScheme=1']),
          `--window-size=${b},${h}`, '--virtual-time-budget=3000', `--screenshot=${fil}`,
          `file://${join(ut, 'index.html')}#${s}`,
        ], { stdio: 'ignore' });
      }
    }
  }
  console.log('skjermbilder i ' + bilder);
}
