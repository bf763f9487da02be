// The walls between the web side's folders, checked on every test run (HACKING.md draws
// them). A module may import from another folder only where `LAG` allows it, only through
// that folder's door (its index.ts; the bridge's modules for boot), and no modules may
// import each other round in a circle. Tests and test helpers are outside the walls.
//
// What does not keep the rules yet stands in the explicit lists below; they only shrink.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';

const web = process.cwd();

/** The folders each folder may import from (its own always). */
const LAG: Record<string, readonly string[]> = {
  // The bridge and the page's start; its command map names answer types of every folder
  // (type imports, erased from the bundle: see TYPER_FRITT).
  boot: [],
  // The engine: plain TypeScript that gets its world as arguments.
  detect: [],
  // The review's rules: plain functions over the review state.
  gjennomgang: ['detect', 'projects'],
  documents: ['detect'],
  keys: ['detect'],
  // The writer too, copies and reports included: its callers hand it the world as a port.
  writer: ['detect', 'documents', 'keys'],
  // The viewer shows documents, like the readers it sits beside.
  viewer: ['detect', 'documents', 'keys'],
  // Stores and policy: the back end through the bridge, the engine's types and functions.
  projects: ['boot', 'detect', 'documents', 'keys'],
  organisation: ['boot', 'detect'],
  // The scan reads a folder through the bridge and keeps the projects' scan buffer.
  scan: ['boot', 'detect', 'documents', 'keys', 'projects'],
  vindu: ['boot'],
  // The local model services' prompts and answer readers: plain TypeScript over the engine.
  models: ['detect'],
  // The print window and its client: the viewer's renderers printed through the bridge.
  utskrift: ['boot', 'detect', 'documents', 'viewer'],
  // Command-line runs put it all together without a window.
  runs: ['boot', 'detect', 'documents', 'keys', 'writer', 'projects', 'organisation', 'scan', 'utskrift'],
  // The interface (the desk in app/desk included) may use every folder.
  app: [
    'boot',
    'detect',
    'gjennomgang',
    'documents',
    'keys',
    'writer',
    'viewer',
    'projects',
    'organisation',
    'scan',
    'runs',
    'vindu',
    'utskrift',
    'models',
  ],
  // The older interface: a whole interface of its own beside the current one, whose dialogs it
  // borrows; it writes copies with the writer's world as the runs put it together.
  eldre: [
    'boot',
    'detect',
    'documents',
    'keys',
    'writer',
    'viewer',
    'projects',
    'organisation',
    'scan',
    'runs',
    'vindu',
    'app',
    'models',
  ],
};

/** Folders whose type-only imports may go anywhere. */
const TYPER_FRITT = new Set(['boot']);

/** The doors of a folder; a folder without an index.ts has none to go past. */
const DØRER: Record<string, readonly string[]> = {
  // The bridge, its command map, the stored settings and the page-level helpers.
  boot: ['boot/bro.ts', 'boot/kommandoer.ts', 'boot/lagret.ts', 'boot/side.ts'],
  // The folder reader; the desk's wrapper with its file cache apart, so runs do not load it;
  // the file commands apart, so the writer's world does not load the folder reader.
  scan: ['scan/index.ts', 'scan/bord.ts', 'scan/filtilgang.ts'],
  // The engine; its tables of categories, groups and tokens apart, so that the start screen
  // and the stores that only name them do not load the lexicon.
  detect: ['detect/index.ts', 'detect/lett.ts'],
};

/** Imports across the walls that are still there, each with the reason it waits. */
const UNNTAK: ReadonlyArray<readonly [fil: string, mappe: string, hvorfor: string]> = [];

/** Modules that still import past another folder's door; new modules use the door. */
const FORBI_DØREN = new Set<string>([]);

const HOPP = new Set(['node_modules', 'dist', '.test-build', 'scripts']);
const erTest = (fil: string) =>
  /\.test\.tsx?$/.test(fil) ||
  /(^|\/)(test[^/]*|falsk-[^/]*)\.tsx?$/.test(fil) ||
  fil.includes('/e2e/') ||
  fil.includes('/regresjon/');

interface Import {
  fra: string;
  til: string;
  bareType: boolean;
}

function moduler(): string[] {
  const ut: string[] = [];
  const finn = (mappe: string) => {
    for (const navn of readdirSync(mappe)) {
      if (HOPP.has(navn)) continue;
      const sti = join(mappe, navn);
      if (statSync(sti).isDirectory()) finn(sti);
      else if (/\.tsx?$/.test(navn) && !navn.endsWith('.d.ts')) ut.push(relative(web, sti));
    }
  };
  finn(web);
  return ut;
}

function løs(fra: string, spes: string): string | null {
  const grunn = relative(web, resolve(web, dirname(fra), spes));
  for (const k of [
    grunn,
    `${grunn}.ts`,
    `${grunn}.tsx`,
    `${grunn}/index.ts`,
    `${grunn}/index.tsx`,
    grunn.replace(/\.js$/, '.ts'),
  ])
    if (/\.tsx?$/.test(k) && existsSync(join(web, k))) return k;
  return null;
}

const IMPORT =
  /(?:^|\n)[ \t]*(?:import|export)[ \t]+(type[ \t]+)?(?:[^'";]*?[ \t\n}*])?from[ \t]*['"]([^'"]+)['"]|\bimport\(\s*['"]([^'"]+)['"]\s*\)|(?:^|\n)[ \t]*import[ \t]+['"]([^'"]+)['"]/g;

function importer(fil: string): Import[] {
  // Comments are blanked first, so an example in a comment is no import.
  const tekst = readFileSync(join(web, fil), 'utf8')
    .replace(/\/\*[\s\S]*?\*\//g, '')
    .replace(/(^|[^:'"])\/\/[^\n]*/g, '$1');
  const ut: Import[] = [];
  for (const m of tekst.matchAll(IMPORT)) {
    const spes = m[2] ?? m[3] ?? m[4];
    if (!spes.startsWith('.')) continue;
    const til = løs(fil, spes);
    if (til) ut.push({ fra: fil, til, bareType: m[1] !== undefined });
  }
  return ut;
}

const mappeAv = (fil: string) => (fil.includes('/') ? fil.split('/')[0] : '');

const alle = moduler();
const kanter = alle.flatMap(importer);

test('no module imports from a folder its layer may not use', () => {
  const brudd: string[] = [];
  for (const i of kanter) {
    if (erTest(i.fra)) continue;
    const fra = mappeAv(i.fra);
    const til = mappeAv(i.til);
    if (!fra || fra === til) continue;
    if (i.bareType && TYPER_FRITT.has(fra)) continue;
    const lov = LAG[fra];
    if (!lov) {
      brudd.push(`${i.fra}: the folder ${fra} has no place in the layers`);
      continue;
    }
    if (lov.includes(til)) continue;
    if (UNNTAK.some(([f, m]) => f === i.fra && m === til)) continue;
    brudd.push(`${i.fra} -> ${i.til}`);
  }
  assert.deepEqual(brudd, []);
});

test("imports between folders go through the folder's door", () => {
  const brudd: string[] = [];
  for (const i of kanter) {
    if (erTest(i.fra) || FORBI_DØREN.has(i.fra)) continue;
    const fra = mappeAv(i.fra);
    const til = mappeAv(i.til);
    if (!til || fra === til) continue;
    const dører = DØRER[til] ?? (existsSync(join(web, til, 'index.ts')) ? [`${til}/index.ts`] : null);
    if (dører && !dører.includes(i.til)) brudd.push(`${i.fra} -> ${i.til} (door: ${dører.join(', ')})`);
  }
  assert.deepEqual(brudd, []);
});

test('the lists of exceptions name only modules that still need them', () => {
  for (const [fil, mappe] of UNNTAK)
    assert.ok(
      kanter.some((i) => i.fra === fil && mappeAv(i.til) === mappe),
      `not needed any more: ${fil} -> ${mappe}`,
    );
  for (const fil of FORBI_DØREN) {
    const forbi = kanter.some((i) => {
      const til = mappeAv(i.til);
      if (i.fra !== fil || !til || til === mappeAv(fil)) return false;
      const dører = DØRER[til] ?? (existsSync(join(web, til, 'index.ts')) ? [`${til}/index.ts`] : null);
      return !!dører && !dører.includes(i.til);
    });
    assert.ok(forbi, `uses the doors now, take it off the list: ${fil}`);
  }
});

test('no modules import each other in a circle', () => {
  // Type imports are erased from the bundle and cannot change the order modules load in.
  const ut = new Map<string, string[]>();
  for (const i of kanter) if (!i.bareType) (ut.get(i.fra) ?? ut.set(i.fra, []).get(i.fra)!).push(i.til);
  const sirkler: string[] = [];
  const tilstand = new Map<string, 'på vei' | 'ferdig'>();
  const sti: string[] = [];
  const besøk = (m: string) => {
    tilstand.set(m, 'på vei');
    sti.push(m);
    for (const n of ut.get(m) ?? []) {
      if (tilstand.get(n) === 'på vei') sirkler.push([...sti.slice(sti.indexOf(n)), n].join(' -> '));
      else if (!tilstand.has(n)) besøk(n);
    }
    sti.pop();
    tilstand.set(m, 'ferdig');
  };
  for (const m of alle) if (!tilstand.has(m)) besøk(m);
  assert.deepEqual(sirkler, []);
});
