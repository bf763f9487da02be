// The walls between the web side's folders, checked on every test run (HACKING.md draws
// them). A module may import from another folder only where `LAG` allows it, only through
// that folder's door (its index.ts, or the modules `DØRER` names), and every folder another
// imports from has one. No modules may import each other round in a circle, and within a
// folder not even through type imports. A `valgfri:` import is an import like any other.
// Module state set from another folder goes through a setter, and each such call stands on
// `SETTERE`. Tests and test helpers are outside the walls.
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
  documents: ['detect'],
  keys: ['detect'],
  // The writer too, copies and reports included: its callers hand it the world as a port.
  writer: ['detect', 'documents', 'keys'],
  // The review of a scan: its state, register, merge and copy call, plain TypeScript.
  gjennomgang: ['detect', 'documents', 'keys', 'writer'],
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
  runs: [
    'boot',
    'detect',
    'gjennomgang',
    'documents',
    'keys',
    'writer',
    'gjennomgang',
    'projects',
    'organisation',
    'scan',
    'utskrift',
  ],
  // The review desk: an imperative view over the review. What it needs of the writer, the
  // projects and the runs comes through the review's door or the host's port (`Bordvalg`).
  'app/desk': ['boot', 'detect', 'gjennomgang', 'scan', 'viewer'],
  // The page's start script fetches the parts of the interface lazily.
  start: ['boot', 'app', 'eldre', 'organisation', 'runs', 'utskrift'],
  // The interface may use every folder; its host of the desk (see `ROM`) stands here too.
  app: [
    'app/desk',
    'boot',
    'detect',
    'documents',
    'keys',
    'writer',
    'gjennomgang',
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

/**
 * Modules that stand in another row than their folder's: the desk's host, which puts the desk's
 * port together from the app's services, saves its change log and keeps the copies' trail, and
 * the page's start script.
 */
const ROM: Record<string, string> = {
  'app/desk/bordvert.tsx': 'app',
  'app/desk/endringslogg.ts': 'app',
  'app/desk/kopispor.ts': 'app',
  'boot/index.ts': 'start',
};

/** The row a module stands in: app/desk is a room of its own inside app. */
const romAv = (fil: string) =>
  ROM[fil] ?? (fil.startsWith('app/desk/') ? 'app/desk' : fil.includes('/') ? fil.split('/')[0] : '');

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
  // The stores; the always-hidden list apart, since it carries the engine's own-marking rules
  // and the start screen reaches the stores.
  projects: ['projects/index.ts', 'projects/skjulesalltid.ts'],
  // The keys; the code assignment apart, since it carries the engine.
  keys: ['keys/index.ts', 'keys/koder.ts'],
  // The job and its events; the writer's world, the job runner, the light job check and the
  // run's reports apart, each loaded only where it is needed.
  runs: ['runs/index.ts', 'runs/skriververden.ts', 'runs/jobb.ts', 'runs/jobbsjekk.ts', 'runs/kjorerapport.ts'],
  // The interface's root, which the start fetches, and the dialogs the older interface borrows.
  app: ['app/AppRot.tsx', 'app/kommandoklient.ts', 'app/kopiliste.tsx', 'app/nokkelpanel.tsx', 'app/vilkar.tsx'],
  // The older interface, which the start fetches when it is chosen.
  eldre: ['eldre/App.tsx'],
  // The print client; the print window's own page, which the start fetches, apart.
  utskrift: ['utskrift/index.ts', 'utskrift/side.ts'],
};

/** Imports across the walls that are still there, each with the reason it waits. */
const UNNTAK: ReadonlyArray<readonly [fil: string, mappe: string, hvorfor: string]> = [];

/** Modules that still import past another folder's door; new modules use the door. */
const FORBI_DØREN = new Set<string>([]);

/**
 * Type imports that still close a circle inside a folder ("from -> to"): the panels' shapes
 * pick from the host's interface, which names the search and history panels it holds, and a
 * few engine and writer modules share their records the same way. Each goes when its types move to a module of their own.
 */
const TYPESIRKLER = new Set<string>([
  'app/desk/flate.ts -> app/desk/vertsflate.ts',
  'detect/adresse.ts -> detect/regler.ts',
  'detect/blokkvisning.ts -> detect/pipeline.ts',
  'detect/data/ordbokdata.ts -> detect/ordbok.ts',
  'detect/epostnavn.ts -> detect/pipeline.ts',
  'detect/forerkortfelt.ts -> detect/pipeline.ts',
  'detect/funnpakke.ts -> detect/arbeider.ts',
  'detect/hemmelig.ts -> detect/regler.ts',
  'detect/kolonner.ts -> detect/pipeline.ts',
  'detect/naboer.ts -> detect/pipeline.ts',
  'detect/navnepass.ts -> detect/pipeline.ts',
  'detect/saerlige.ts -> detect/regler.ts',
  'detect/struktur.ts -> detect/pipeline.ts',
  'detect/tabeller.ts -> detect/pipeline.ts',
  'detect/telefon.ts -> detect/regler.ts',
  'documents/kontorlesere.ts -> documents/lesere.ts',
  'viewer/pptx-stripe.ts -> viewer/pptx.gjengiver.ts',
  'writer/forberedelse.ts -> writer/kopiskriver.ts',
  'writer/forekomster.ts -> writer/erstatningsliste.ts',
  'writer/kontorceller.ts -> writer/kontorpakke.ts',
  'writer/kontorpivot.ts -> writer/kontorpakke.ts',
  'writer/kopiskriver.ts -> writer/verden.ts',
  'writer/skriveplass.ts -> writer/kopiskriver.ts',
  'writer/skriveplass.ts -> writer/verden.ts',
  'writer/verden.ts -> writer/skriveplass.ts',
]);

/** Setters of module state called from another folder: [caller, setter, its module]. */
const SETTERE: ReadonlyArray<readonly [fil: string, setter: string, modul: string]> = [
  // The root hands the projects the back end's local key before any store opens.
  ['app/AppRot.tsx', 'settLokalNøkkelKilde', 'projects/lokalnokkel.ts'],
];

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
    // A `valgfri:` path is the module's path below web/.
    const valgfri = spes.startsWith('valgfri:');
    if (!spes.startsWith('.') && !valgfri) continue;
    const til = valgfri ? løs('valgfri', `./${spes.slice('valgfri:'.length)}`) : løs(fil, spes);
    if (til) ut.push({ fra: fil, til, bareType: m[1] !== undefined });
  }
  return ut;
}

const mappeAv = (fil: string) => (fil.includes('/') ? fil.split('/')[0] : '');
const dørerAv = (mappe: string): readonly string[] | null =>
  DØRER[mappe] ?? (existsSync(join(web, mappe, 'index.ts')) ? [`${mappe}/index.ts`] : null);

const alle = moduler();
const kanter = alle.flatMap(importer);

test('no module imports from a folder its layer may not use', () => {
  const brudd: string[] = [];
  for (const i of kanter) {
    if (erTest(i.fra)) continue;
    const fra = romAv(i.fra);
    const til = romAv(i.til);
    if (!fra || fra === til) continue;
    // The desk's room lies inside app: the app may use its parts, the desk never the app's.
    if (fra === 'app/desk' && til === 'app') {
      brudd.push(`${i.fra} -> ${i.til}`);
      continue;
    }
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
    const dører = dørerAv(til);
    if (!dører) brudd.push(`${i.fra} -> ${i.til} (${til} has no door)`);
    else if (!dører.includes(i.til)) brudd.push(`${i.fra} -> ${i.til} (door: ${dører.join(', ')})`);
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
      const dører = dørerAv(til);
      return !!dører && !dører.includes(i.til);
    });
    assert.ok(forbi, `uses the doors now, take it off the list: ${fil}`);
  }
  for (const s of TYPESIRKLER)
    assert.ok(typesirkler().includes(s), `no such type import any more, take it off the list: ${s}`);
  for (const [fil, setter] of SETTERE)
    assert.ok(
      setterkall().some(([f, n]) => f === fil && n === setter),
      `calls the setter no more, take it off the list: ${fil} ${setter}`,
    );
});

function sirklerI(valgte: readonly Import[]): string[] {
  const ut = new Map<string, string[]>();
  for (const i of valgte) (ut.get(i.fra) ?? ut.set(i.fra, []).get(i.fra)!).push(i.til);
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
  return sirkler;
}

/** The imports inside one folder, type imports included. */
const innenfor = kanter.filter((i) => !erTest(i.fra) && mappeAv(i.fra) === mappeAv(i.til));
const typesirkler = () =>
  [...TYPESIRKLER].filter((k) => innenfor.some((i) => i.bareType && `${i.fra} -> ${i.til}` === k));

test('no modules import each other in a circle', () => {
  // Type imports are erased from the bundle and cannot change the order modules load in.
  assert.deepEqual(sirklerI(kanter.filter((i) => !i.bareType)), []);
});

test('no modules of one folder name each other in a circle, not even by their types', () => {
  // A circle of types is one module in two files: neither can be read, moved or tested alone.
  assert.deepEqual(sirklerI(innenfor.filter((i) => !(i.bareType && TYPESIRKLER.has(`${i.fra} -> ${i.til}`)))), []);
});

/** Setters: exported functions named sett… or installer… that assign a variable of their module. */
function settere(): Map<string, string> {
  const ut = new Map<string, string>();
  for (const fil of alle) {
    if (erTest(fil)) continue;
    const tekst = readFileSync(join(web, fil), 'utf8');
    const variabler = [...tekst.matchAll(/^let[ \t]+([\p{L}\w$]+)/gmu)].map((m) => m[1]);
    if (variabler.length === 0) continue;
    for (const m of tekst.matchAll(
      /^export[ \t]+function[ \t]+((?:sett|installer)[\p{Lu}][\p{L}\w$]*)[^\n]*\n([\s\S]*?)^\}/gmu,
    )) {
      const kropp = m[2];
      if (variabler.some((v) => new RegExp(`(^|[^.\\p{L}\\w$])${v}[ \\t]*(=[^=]|\\+\\+|--|[+-]=)`, 'mu').test(kropp)))
        ut.set(m[1], fil);
    }
  }
  return ut;
}

/** [caller, setter, module] for every setter imported from another folder. */
function setterkall(): [string, string, string][] {
  const s = settere();
  const ut: [string, string, string][] = [];
  for (const fil of alle) {
    if (erTest(fil)) continue;
    const tekst = readFileSync(join(web, fil), 'utf8');
    for (const m of tekst.matchAll(/import[ \t]+(?:type[ \t]+)?\{([^}]*)\}[ \t]*from[ \t]*['"]([^'"]+)['"]/g)) {
      if (!m[2].startsWith('.')) continue;
      const til = løs(fil, m[2]);
      if (!til || mappeAv(til) === mappeAv(fil)) continue;
      for (const del of m[1].split(',')) {
        const navn = del.trim().split(/\s+as\s+/)[0];
        const modul = s.get(navn);
        if (modul && mappeAv(modul) === mappeAv(til)) ut.push([fil, navn, modul]);
      }
    }
  }
  return ut;
}

test('module state set from another folder: only the listed setters, and none in the review', () => {
  const kall = setterkall();
  assert.deepEqual(
    kall.filter(([f, n]) => !SETTERE.some(([g, m]) => g === f && m === n)).map((k) => k.join(' ')),
    [],
  );
  // The review is plain functions over its state: nothing in it is set from outside at run time.
  assert.deepEqual(
    [...settere()].filter(([, fil]) => mappeAv(fil) === 'gjennomgang').map(([n, fil]) => `${fil}: ${n}`),
    [],
  );
});
