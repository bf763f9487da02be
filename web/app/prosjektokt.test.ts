import assert from 'node:assert/strict';
import { test } from 'node:test';

import { falskBakside, type FalskBakside } from '../projects/falsk-bakside';
import type { Prosjekttilstand } from '../gjennomgang';
import { lager, type Historikk } from '../projects/prosjektlager';
import type { Gjennomgangstilstand } from '../gjennomgang';
import type { Funn } from '../detect';
import type { Lagrestatus } from './desk/typer';
import {
  fortsetterTekst,
  lagreAlleØkter,
  lagretGjennomgang,
  Prosjektøkt,
  prosjekterIKilden,
  slåSammenHistorikk,
  slåSammenTilstand,
  type Fulgt,
  type Økt,
} from './prosjektokt';
import type { Utvalg } from './rotlogikk';

const vent = (ms: number) => new Promise((r) => setTimeout(r, ms));
// Waits until the condition holds; a busy machine runs the session's timers late, never early.
async function til(holder: () => boolean, ms = 10_000): Promise<void> {
  for (const slutt = Date.now() + ms; !holder() && Date.now() < slutt; ) await vent(20);
}
const VALG = () => ({ skann: true, grupper: ['navn'], ansikter: true });
const fil = (path: string) => ({
  path,
  name: path.split('/').pop()!,
  relative: path.split('/').pop()!,
  ext: 'txt',
  size: 10,
});
const UTVALG: Utvalg = {
  sti: '/h/Saker',
  tittel: 'Saker',
  som: 'mappe',
  filer: [fil('/h/Saker/a.txt'), fil('/h/Saker/b.txt')] as never,
};
const FILER = [
  { id: 'doc-0', relative: 'a.txt' },
  { id: 'doc-1', relative: 'b.txt' },
];

function person(fileId: string, text: string, start: number): Funn {
  return {
    id: `${fileId}-${start}`,
    fileId,
    type: 'person',
    text,
    start,
    end: start + text.length,
    confidence: 0.9,
    source: 'regel',
    accepted: true,
    entityKey: `person:${text.toLowerCase()}`,
  };
}

/** A desk as the session sees it: a review state and whether the user decided anything. */
function falskBord(
  steder: Gjennomgangstilstand['steder'] = {},
): Fulgt & { bestemt: boolean; gjenopprettet: unknown[]; varsel?: string } {
  const b = {
    bestemt: false,
    gjenopprettet: [] as unknown[],
    varsel: undefined as string | undefined,
    lager: {
      funn: [person('doc-0', 'Kari Nordmann', 0), person('doc-1', 'Per Hansen', 4)],
      fjernet: [],
      nye: {},
      steder,
      av: [],
      neste: 1,
    } as Gjennomgangstilstand,
    harBestemt: () => b.bestemt,
    lesteFiler: () => FILER,
    lesestatus: () => ({ sett: [], åpnet: ['doc-0'], doc: 'doc-0' }),
    fremdrift: () => ({ ferdig: 1, filer: 2 }),
    gjenopprett(g: { lager: Gjennomgangstilstand }, varsel?: string) {
      b.gjenopprettet.push(g);
      b.varsel = varsel;
      b.lager = g.lager;
    },
    startHistorikk: () => undefined,
  };
  return b;
}

async function åpne(b: FalskBakside, laas: string | null = null, u = UTVALG): Promise<Økt> {
  b.ekstra.prosjekt_laas = () => laas;
  b.ekstra.prosjekt_slipp = () => null;
  const økt = await Prosjektøkt(u, true, VALG);
  assert.ok(økt);
  økt.buffer.avtrykk['a.txt'] = 'fa';
  økt.buffer.avtrykk['b.txt'] = 'fb';
  return økt;
}
const skrevne = (b: FalskBakside) =>
  b.kall
    .filter((k) => k.navn === 'prosjekt_skriv' || k.navn === 'prosjekt_slett_fil')
    .map((k) => `${k.navn}:${k.args.navn}`);

test('a selection of some documents has no project, and a busy source writes nothing', async () => {
  const b = falskBakside();
  assert.equal(await Prosjektøkt({ ...UTVALG, utvalg: true }, true, VALG), null);
  assert.equal(b.kall.length, 0, 'nothing is asked of the back end');

  const økt = await åpne(
    b,
    'OPPTATT: Nivra arbeider med denne kilden fra kommandolinjen akkurat nå (prosess 42). Prøv igjen når den er ferdig.',
  );
  const status: Lagrestatus[] = [];
  økt.påStatus((s) => status.push(s));
  const bord = falskBord({ 'doc-0:0:13': { st: 'behold' } });
  bord.bestemt = true;
  økt.følg(bord);
  økt.endret();
  await økt.lagreNå();
  await økt.ferdig({ filer: FILER }, bord);
  await økt.buffer.lagre({ ext: 'txt', relative: 'a.txt' } as never, new Uint8Array([1]), {});
  await vent(450);
  økt.lukk();
  await lagreAlleØkter();
  assert.equal(
    økt.opptatt,
    'Nivra arbeider med denne kilden fra kommandolinjen akkurat nå (prosess 42). Prøv igjen når den er ferdig.',
  );
  assert.deepEqual(status, [{ s: 'av', tekst: `${økt.opptatt} Det du gjør her, lagres ikke.` }]);
  assert.deepEqual(skrevne(b), []);
  assert.ok(!b.kall.some((k) => k.navn === 'prosjekt_slipp'), 'a lock not ours is not released');
});

test('decisions during the read become one draft; the saved review replaces it and comes back on reopening', async () => {
  const b = falskBakside();
  const økt = await åpne(b);
  const status: Lagrestatus[] = [];
  økt.påStatus((s) => status.push(s));
  const bord = falskBord();
  økt.følg(bord);

  // Opening the desk and reading alone writes nothing.
  økt.endret();
  await vent(450);
  assert.deepEqual(skrevne(b), []);

  // Three changes 100 ms apart: one draft, 400 ms after the last.
  bord.bestemt = true;
  bord.lager = { ...bord.lager, steder: { 'doc-0:0:13': { st: 'behold' } } };
  for (let i = 0; i < 3; i++) {
    økt.endret();
    await vent(100);
  }
  assert.deepEqual(skrevne(b), []);
  await til(() => skrevne(b).length >= 2);
  assert.deepEqual(skrevne(b), ['prosjekt_skriv:utkast.bok', 'prosjekt_skriv:meta.bok']);
  assert.equal(status.at(-1)?.s, 'lagret');
  assert.ok(!status.some((s) => s.s === 'lagrer'), 'a quick write never shows "lagrer"');

  b.kall.length = 0;
  await økt.ferdig({ filer: FILER }, bord);
  assert.deepEqual(skrevne(b), [
    'prosjekt_skriv:meta.bok',
    'prosjekt_skriv:tilstand.bok',
    'prosjekt_slett_fil:utkast.bok',
    'prosjekt_skriv:meta.bok',
  ]);
  b.kall.length = 0;
  økt.lukk();
  // The next session's lock waits for the last write and the release of this one.
  const neste = åpne(b);
  const igjen = await neste;
  const rekke = b.kall.map((k) => k.navn).filter((n) => n === 'prosjekt_slipp' || n === 'prosjekt_laas');
  assert.deepEqual(rekke, ['prosjekt_slipp', 'prosjekt_laas']);

  const fersk = falskBord();
  igjen.følg(fersk);
  await igjen.ferdig({ filer: FILER }, fersk);
  assert.deepEqual(fersk.lager.steder, { 'doc-0:0:13': { st: 'behold' } });
  assert.equal(fersk.varsel, 'Fortsetter der du slapp.');
  igjen.lukk();
  assert.deepEqual((await lagretGjennomgang(UTVALG))?.skannevalg, VALG());
  const rader = await prosjekterIKilden({ som: 'mappe', sti: '/h/Saker' });
  assert.deepEqual(
    rader.map((r) => [r.tittel, r.filer, r.fremdrift?.ferdig]),
    [['Saker', 2, 1]],
  );
});

test('a failed save says so and keeps the draft written before', async () => {
  const b = falskBakside();
  const økt = await åpne(b);
  const status: Lagrestatus[] = [];
  økt.påStatus((s) => status.push(s));
  const bord = falskBord({ 'doc-0:0:13': { st: 'behold' } });
  bord.bestemt = true;
  økt.følg(bord);
  await økt.lagreNå();
  const før = b.mapper.get(økt.id)!.get('utkast.bok')!.tekst;
  assert.deepEqual(status.at(-1), { s: 'lagret', tid: (status.at(-1) as { tid: number }).tid, selv: true });

  // The disk refuses the next write: the status says why, the old draft is still there.
  const mappe = b.mapper.get(økt.id)!;
  const settOrg = mappe.set.bind(mappe);
  mappe.set = () => {
    throw new Error('Disken er full.');
  };
  bord.lager = { ...bord.lager, steder: { 'doc-0:0:13': { st: 'bytt' } } };
  await økt.lagreNå();
  mappe.set = settOrg;
  assert.deepEqual(status.at(-1), { s: 'feil', tekst: 'Disken er full.' });
  assert.equal(mappe.get('utkast.bok')!.tekst, før);
  økt.lukk();
  await lagreAlleØkter();
});

test('the copy folder is reused only when the back end vouches for it, and its names are remembered', async () => {
  const b = falskBakside();
  const økt = await åpne(b);
  b.ekstra.merk_kopimappe = () => null;
  b.ekstra.gjenbruk_eksportmappe = (a) => {
    if (a.sti === '/h/Borte-klar') throw new Error('Kopimappen finnes ikke.');
    return a.sti;
  };
  const bord = falskBord();
  økt.følg(bord);
  await økt.ferdig({ filer: FILER }, bord);
  assert.equal(await økt.kopimappe(), null);
  assert.deepEqual(await økt.brukteKopimappe('/h/Saker-klar', false, { 'a.txt': 'a.txt' }), {});
  assert.deepEqual(await økt.brukteKopimappe('/h/Saker-klar', false, { 'b.txt': 'b.txt' }), { 'a.txt': 'a.txt' });
  const meta = await lager.meta(økt.ref);
  assert.equal(meta?.kopimappe, '/h/Saker-klar');
  assert.deepEqual(meta?.kopinavn, { 'a.txt': 'a.txt', 'b.txt': 'b.txt' });
  assert.equal(b.kall.find((k) => k.navn === 'merk_kopimappe')?.args.prosjekt, `${økt.id}:0`);
  økt.lukk();

  // A new session asks the back end; a folder the user deleted gives a new one.
  const neste = await åpne(b);
  assert.equal(await neste.kopimappe(), '/h/Saker-klar');
  assert.equal(await neste.kopimappe(true), null);
  await lager.oppdaterMeta(neste.ref, { som: 'mappe', sti: '/h/Saker' }, { kopimappeSvart: '/h/Borte-klar' });
  neste.lukk();
  const tredje = await åpne(b);
  assert.equal(await tredje.kopimappe(true), null);
  tredje.lukk();
  await lagreAlleØkter();
});

const T = (over: Partial<Prosjekttilstand>): Prosjekttilstand => ({
  versjon: 1,
  valg: VALG(),
  filer: {},
  sett: [],
  åpnet: [],
  fjernet: [],
  nye: {},
  av: [],
  neste: 1,
  steder: [],
  hånd: [],
  slør: [],
  ansiktUt: [],
  ...over,
});

test('merging an older review under a newer one keeps what still fits the files', () => {
  const hånd = (id: string, fil: string, start: number) =>
    ({
      id,
      fil,
      type: 'person',
      text: 'X',
      start,
      end: start + 1,
      confidence: 1,
      source: 'hånd',
      accepted: true,
      entityKey: 'person:x',
    }) as never;
  const a = T({
    filer: { 'a.txt': 'fa', 'b.txt': 'fb', 'c.txt': 'fc' },
    steder: [
      ['a.txt', 0, 4, 'behold'],
      ['b.txt', 1, 2, 'bytt'],
      ['c.txt', 5, 6, 'behold'],
    ],
    åpnet: ['a.txt', 'b.txt'],
    hånd: [hånd('hånd-1', 'a.txt', 9), hånd('hånd-2', 'c.txt', 0)],
    fjernet: ['e1'],
    neste: 3,
    doc: 'a.txt',
  });
  const b = T({
    filer: { 'b.txt': 'fb2', 'c.txt': 'fc' },
    steder: [['c.txt', 5, 6, 'bytt']],
    hånd: [hånd('hånd-1', 'c.txt', 3)],
    fjernet: ['e2'],
    neste: 2,
  });
  const m = slåSammenTilstand(a, b);
  assert.deepEqual(m.filer, { 'a.txt': 'fa', 'b.txt': 'fb2', 'c.txt': 'fc' });
  // b.txt changed: its old decisions go; c.txt's place is B's.
  assert.deepEqual(m.steder, [
    ['c.txt', 5, 6, 'bytt'],
    ['a.txt', 0, 4, 'behold'],
  ]);
  assert.deepEqual(m.åpnet, ['a.txt']);
  assert.deepEqual(
    m.hånd.map((h) => [h.id, h.fil]),
    [
      ['hånd-1', 'c.txt'],
      ['hånd-3', 'a.txt'],
      ['hånd-2', 'c.txt'],
    ],
  );
  assert.equal(m.neste, 4);
  assert.deepEqual(m.fjernet, ['e1', 'e2']);
  assert.equal(m.doc, 'a.txt');

  const h = (n: number, fra: number): Historikk => ({
    versjon: 1,
    filer: { [`f${fra}`]: 'x' },
    endringer: Array.from({ length: n }, (_, i) => fra + i),
  });
  const hh = slåSammenHistorikk(h(480, 0), h(40, 1000));
  assert.equal(hh.endringer.length, 500);
  assert.deepEqual([hh.endringer[0], hh.endringer.at(-1)], [20, 1039]);
  assert.deepEqual(Object.keys(hh.filer), ['f0', 'f1000']);
  assert.deepEqual([0, 1, 7].map(fortsetterTekst), [
    'Fortsetter der du slapp.',
    'Fortsetter der du slapp. Én fil er ny eller endret siden sist.',
    'Fortsetter der du slapp. 7 filer er nye eller endret siden sist.',
  ]);
});
