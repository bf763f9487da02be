// The web side's project client against the real back end: the command table of the
// project store, lock and audit trail in a process of its own, on a private data folder.
// Skipped when the host program has not been built.

import assert from 'node:assert/strict';
import { type ChildProcessWithoutNullStreams, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { after, test } from 'node:test';

import { type Bro, kall, settBro } from '../boot/bro';
import { flettTilstand, tilstandFraGjennomgang } from '../gjennomgang';
import { settLokalNøkkelKilde } from './lokalnokkel';
import { lager, prosjektIdFor } from './prosjektlager';
import { bufferNøkkel, skannebufferFor } from './skannebuffer';
import type { Gjennomgangstilstand } from '../gjennomgang';
import type { Funn, Kilde } from '../detect';

const VERT = process.env.NIVRA_PROSJEKTVERT ?? resolve('../build/app/projects/nivra-prosjektvert');
const hjem = mkdtempSync(join(tmpdir(), 'nivra-e2e-prosjekt-'));
const barna: ChildProcessWithoutNullStreams[] = [];
after(() => {
  // A failed assertion must not leave a host running and the test runner waiting.
  for (const b of barna) if (b.exitCode === null) b.kill('SIGKILL');
  rmSync(hjem, { recursive: true, force: true });
});

interface Vert {
  bro: Bro;
  barn: ChildProcessWithoutNullStreams;
  slutt(): Promise<number | null>;
}

function startVert(policy?: string): Vert {
  const barn = spawn(VERT, policy ? [policy] : [], { env: { ...process.env, XDG_DATA_HOME: join(hjem, 'data') } });
  barna.push(barn);
  const venter: ((l: string) => void)[] = [];
  createInterface({ input: barn.stdout }).on('line', (l) => venter.shift()?.(l));
  const bro: Bro = (navn, args) =>
    new Promise((ok, feil) => {
      venter.push((l) => {
        const svar = JSON.parse(l) as { ok?: unknown; feil?: string };
        if (svar.feil !== undefined) feil(new Error(svar.feil));
        else ok(svar.ok ?? null);
      });
      barn.stdin.write(JSON.stringify({ cmd: navn, args }) + '\n');
    });
  return {
    bro,
    barn,
    slutt: () =>
      new Promise((ok) => {
        barn.on('exit', (kode) => ok(kode));
        barn.stdin.end();
      }),
  };
}

const KILDE = { som: 'mappe' as const, sti: '/home/kari/Barnevernssaker/' };
const data = () => join(hjem, 'data', 'no.nivra.app');

function person(id: string, fileId: string, text: string, start: number, source: Kilde = 'regel'): Funn {
  return { id, fileId, type: 'person', text, start, end: start + text.length, confidence: 0.9, source, accepted: true, entityKey: `person:${text.toLowerCase()}` };
}

test('a project round trip through the real back end', { skip: !existsSync(VERT) && 'prosjektverten er ikke bygget' }, async () => {
  settLokalNøkkelKilde(async () => Buffer.alloc(32, 42).toString('base64'));
  const policy = join(hjem, 'retningslinjer.json');
  writeFileSync(policy, JSON.stringify({ versjon: 1, revisjonslogg: true }));
  const vindu = startVert(policy);
  settBro(vindu.bro);

  const id = await prosjektIdFor(KILDE);
  assert.equal(await kall('prosjekt_laas', { id, hvem: 'appen' }), null);

  // First scan: two files, both stored in the scan buffer; the user keeps one place.
  const a = new TextEncoder().encode('Kari Nordmann ringte.');
  const b = new TextEncoder().encode('Referat fra møtet.');
  const nøkkel = await bufferNøkkel(['person'], { setning: false, lærteNavn: null });
  const buffer = skannebufferFor(id, nøkkel);
  await buffer.lagre({ ext: 'txt', relative: 'Kari Nordmann.txt' }, a, { funn: ['Kari Nordmann'] });
  await buffer.lagre({ ext: 'txt', relative: 'referat.txt' }, b, { funn: [] });
  const filer = [{ id: 'f1', relative: 'Kari Nordmann.txt' }, { id: 'f2', relative: 'referat.txt' }];
  const g: Gjennomgangstilstand = {
    funn: [person('1', 'f1', 'Kari Nordmann', 0)], fjernet: [], nye: {}, steder: { 'f1:0:13': { st: 'behold' } }, av: [], neste: 1,
  };
  const tilstand = tilstandFraGjennomgang(g, filer, buffer.avtrykk, { sett: [], åpnet: ['f1'], doc: 'f1' }, { skann: true, grupper: ['navn'], ansikter: false });
  await lager.oppdaterMeta({ kilde: id, pid: '0' }, KILDE, { tittel: 'Barnevernssaker', filer: 2 });
  await lager.skrivTilstand({ kilde: id, pid: '0' }, tilstand);

  // On disk: one folder under the 22-character id, sealed files only, no plain name.
  const rot = join(data(), 'prosjekter');
  assert.deepEqual(readdirSync(rot).filter((n) => !n.startsWith('.')), [id]);
  const navn = readdirSync(join(rot, id)).sort();
  assert.deepEqual(navn.filter((n) => !/^s-[A-Za-z0-9_-]{22}\.bok$/.test(n)), ['.laas', 'meta.bok', 'tilstand.bok']);
  for (const n of navn.filter((n) => n.endsWith('.bok'))) {
    const tekst = readFileSync(join(rot, id, n), 'utf8');
    assert.match(tekst, /^NIVRA-RAVIZ-1\n[A-Za-z0-9+/]{16}\n[A-Za-z0-9+/]+=*\n$/, n);
    // Words of seven letters or more: four letters in any case turn up in about one sealed
    // file of a thousand by chance (the Base64 held "GKAri").
    assert.doesNotMatch(tekst, /Nordmann|Barnevern|referat/i, n);
  }

  // Another process (a command-line run) is refused while the window holds the project.
  const annen = startVert();
  const opptatt = await annen.bro('prosjekt_laas', { id, hvem: 'kommandolinjen' });
  assert.match(String(opptatt), new RegExp(`^Mappen er åpen i Nivra akkurat nå \\(prosess ${vindu.barn.pid}\\)\\. Prøv igjen når den er ferdig\\.$`));
  await assert.rejects(annen.bro('prosjekt_skriv', { id, navn: 'meta.bok', tekst: 'x' }), /^Error: OPPTATT: Mappen er åpen i Nivra/);
  await annen.slutt();

  // Second scan: the file was renamed; its bytes come from the buffer and its decision stays.
  const nyBuffer = skannebufferFor(id, nøkkel);
  assert.deepEqual(await nyBuffer.hent({ ext: 'txt', relative: 'sak-1.txt' }, a), { funn: ['Kari Nordmann'] });
  assert.deepEqual(await nyBuffer.hent({ ext: 'txt', relative: 'referat.txt' }, b), { funn: [] });
  assert.deepEqual(nyBuffer.statistikk, { treff: 2, lest: 0 });
  const lagret = await lager.tilstand<typeof tilstand>({ kilde: id, pid: '0' });
  const nå = [{ id: 'g1', relative: 'sak-1.txt', text: 'Kari Nordmann ringte.' }, { id: 'g2', relative: 'referat.txt', text: '' }];
  const fersk: Gjennomgangstilstand = { funn: [person('1', 'g1', 'Kari Nordmann', 0)], fjernet: [], nye: {}, steder: {}, av: [], neste: 1 };
  const flettet = flettTilstand(lagret!, nå, nyBuffer.avtrykk, fersk);
  assert.deepEqual(flettet.lager.steder, { 'g1:0:13': { st: 'behold' } });
  assert.deepEqual(flettet.nytt, {});
  assert.equal(await lager.rydd(id, nyBuffer.brukte), 0);

  // The audit line names the project by its id and nothing else of the source.
  assert.equal(await kall('revisjon_skriv', { hendelse: { hendelse: 'skann', via: 'appen', kilde: id, motor: 'd9a0a13aacc15116', filer: 2, lest: 0, fraBuffer: 2, feilet: 0 } }), true);
  const revisjon = join(data(), 'revisjon');
  const [månedsfil] = readdirSync(revisjon).filter((n) => n.endsWith('.jsonl'));
  const linje = JSON.parse(readFileSync(join(revisjon, månedsfil), 'utf8').trim());
  assert.equal(linje.kilde, id);
  assert.equal(linje.hendelse, 'skann');
  assert.deepEqual(Object.keys(linje), [...Object.keys(linje)].sort());

  // A normal end releases the lock without being asked, and leaves no temporary file.
  assert.equal(await vindu.slutt(), 0);
  assert.deepEqual(readdirSync(join(rot, id)).filter((n) => n.startsWith('.')), []);
});
