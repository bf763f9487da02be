import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import type { Vaktpost } from '../boot/kommandoer';
import { glemPseudonymnøkkel } from '../projects/nokkelbro';
import { brukRetningslinjer } from '../organisation/retningslinjer';
import { forsegl, åpneForseglet } from '../projects/forsegling';
import { lokalNøkkel, settLokalNøkkelKilde } from '../projects/lokalnokkel';
import type { Jobb, Svar } from './svar';
import { Jobbfeil } from './svar';
import { lagJobb, åpneRetningslinjer } from './testjobb';
import { IKKE_PROSJEKTER, vaktløkke, type Vaktverden } from './vakt';

const lager = new Map<string, string>();
(globalThis as { localStorage?: unknown }).localStorage = {
  getItem: (k: string) => lager.get(k) ?? null,
  setItem: (k: string, v: string) => void lager.set(k, v),
  removeItem: (k: string) => void lager.delete(k),
};

const jobb = (felt: Partial<Jobb>): Jobb =>
  lagJobb({ kommando: 'vakt', kilde: '/inn/', ut: '/ut', godtaVilkar: true, ro: 10, intervall: 5, ...felt });

const post = (navn: string, avtrykk: string, alderMs = 60_000, mappe = false): Vaktpost => ({
  navn,
  sti: `/inn/${navn}`,
  mappe,
  avtrykk,
  alderMs,
});

function oppsett() {
  brukRetningslinjer(åpneRetningslinjer);
  settLokalNøkkelKilde(async () => Buffer.alloc(32, 3).toString('base64'));
  glemPseudonymnøkkel();
  settBro(async (navn) => {
    if (navn === 'kodenokkel_id') return 'nokkel';
    if (navn === 'integrasjon_logg') return null;
    throw new Error(`uventet ${navn}`);
  });
}

/** A world whose inbox is the list each pass gives; the loop is stopped after the last pass. */
function verden(pass: Vaktpost[][], svar: (j: Jobb) => Svar, bok: string | null = null) {
  const linjer: Record<string, unknown>[] = [];
  const renset: Jobb[] = [];
  const skrevet: string[] = [];
  const venter: number[] = [];
  let n = 0;
  const v: Vaktverden = {
    liste: async () => pass[Math.min(n, pass.length - 1)],
    rens: async (j) => (renset.push(j), svar(j)),
    linje: async (s) => void linjer.push(JSON.parse(s) as Record<string, unknown>),
    vent: async (ms) => {
      venter.push(ms);
      if (++n >= pass.length) throw new Error('stopp');
    },
    lesBok: async () => bok,
    skrivBok: async (_id, t) => void skrevet.push(t),
    lås: async () => null,
    nå: () => 1000,
  };
  const tilstand = async () =>
    åpneForseglet<{ behandlet: Record<string, string> }>(await lokalNøkkel(), skrevet.at(-1));
  return { v, linjer, renset, skrevet, venter, tilstand };
}

afterEach(() => {
  settBro(null);
  brukRetningslinjer(null);
  settLokalNøkkelKilde(null);
  lager.clear();
});

test('--en-gang: ferdige poster renses, én feiler, en for fersk venter, levert fra før hoppes over', async () => {
  oppsett();
  const gammel = await forsegl(await lokalNøkkel(), {
    versjon: 1,
    behandlet: { '/inn/levert.txt': '1:3:5', '/inn/borte.txt': '1:1:1' },
  });
  const w = verden(
    [
      [
        post('a.txt', '1:5:9'),
        post('b', '2:9:9', 60_000, true),
        post('fersk.txt', '1:1:1', 2_000),
        post('levert.txt', '1:3:5'),
      ],
    ],
    (j) => (j.kilde === '/inn/b' ? { ok: false, kode: 1, feil: 'Kunne ikke lese b.' } : { ok: true, kode: 2 }),
    gammel,
  );
  const svar = await vaktløkke(jobb({ enGang: true }), w.v);
  assert.deepEqual(svar, { ok: true, kode: 1, kilde: '/inn/', renset: 1, feilet: 1, ventende: 1 });
  assert.deepEqual(
    w.renset.map((j) => [j.kommando, j.kilde, j.bareEndrede]),
    [
      ['rens', '/inn/a.txt', false],
      ['rens', '/inn/b', false],
    ],
  );
  assert.deepEqual(
    w.linjer.map((l) => [l.kommando, l.ok, l.kode]),
    [
      ['vakt', true, 2],
      ['vakt', false, 1],
    ],
  );
  assert.deepEqual(Object.keys(w.linjer[0]).at(0), 'format');
  // Written after each entry; a path that left the inbox is gone from the state.
  assert.equal(w.skrevet.length, 2);
  assert.deepEqual((await w.tilstand())?.behandlet, {
    '/inn/levert.txt': '1:3:5',
    '/inn/a.txt': '1:5:9',
    '/inn/b': '2:9:9',
  });
});

test('uten --en-gang: en post som vokser venter, renses én gang når den står stille, og på nytt bare når den endres', async () => {
  oppsett();
  const w = verden(
    [
      [post('stor.pdf', '1:100:1', 20_000)],
      [post('stor.pdf', '1:200:2', 20_000)], // grew since the last pass: not yet
      [post('stor.pdf', '1:200:2', 25_000)],
      [post('stor.pdf', '1:200:2', 30_000)], // delivered: left alone
      [post('stor.pdf', '1:300:3', 30_000)],
      [post('stor.pdf', '1:300:3', 35_000)], // changed and at rest: only what is new
    ],
    () => ({ ok: true, kode: 0 }),
  );
  await assert.rejects(vaktløkke(jobb({}), w.v), /stopp/);
  assert.deepEqual(
    w.renset.map((j) => [j.kilde, j.bareEndrede]),
    [
      ['/inn/stor.pdf', false],
      ['/inn/stor.pdf', true],
    ],
  );
  assert.deepEqual(w.venter, [5000, 5000, 5000, 5000, 5000, 5000]);
});

test('en opptatt post skrives som linje, men huskes ikke og prøves igjen', async () => {
  oppsett();
  let forsøk = 0;
  const w = verden([[post('a.txt', '1:1:1')], [post('a.txt', '1:1:1')], [post('a.txt', '1:1:1')]], () =>
    ++forsøk === 1 ? { ok: false, kode: 4, feil: 'Saker er åpen i Nivra.' } : { ok: true, kode: 0 },
  );
  await assert.rejects(vaktløkke(jobb({}), w.v), /stopp/);
  assert.equal(forsøk, 2);
  assert.deepEqual(
    w.linjer.map((l) => l.kode),
    [4, 0],
  );
  assert.equal(w.skrevet.length, 1);
});

test('retningslinjer uten prosjekter gir kode 5, en annen vakt på samme innboks kode 4', async () => {
  oppsett();
  brukRetningslinjer({ ...åpneRetningslinjer, prosjekter: false });
  const w = verden([[post('a.txt', '1:1:1')]], () => ({ ok: true, kode: 0 }));
  await assert.rejects(
    vaktløkke(jobb({ enGang: true }), w.v),
    (e: unknown) => e instanceof Jobbfeil && e.kode === 5 && e.message === IKKE_PROSJEKTER,
  );
  brukRetningslinjer(åpneRetningslinjer);
  w.v.lås = async () => 'OPPTATT: Vaktmappen arbeider med denne kilden.';
  await assert.rejects(
    vaktløkke(jobb({ enGang: true }), w.v),
    (e: unknown) => e instanceof Jobbfeil && e.kode === 4 && e.message === 'Vaktmappen arbeider med denne kilden.',
  );
  assert.equal(w.renset.length, 0);
});
