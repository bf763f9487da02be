import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { VILKÅR_NØKKEL, VILKÅR_VERSJON } from '../organisation/vilkar';
import { brukRetningslinjer } from '../organisation/retningslinjer';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';
import { prosjektIdFor, prosjektlager, STANDARD_PID } from '../projects/prosjektlager';
import { createHash } from 'node:crypto';
import { byggRapportJson, nyeEllerEndrede, rensKilde, RENSTEKST, utmappelås } from './rens';
import type { Jobb } from './svar';
import { lagJobb, rensbakside, åpneRetningslinjer } from './testjobb';

const grunn = åpneRetningslinjer;

const jobb = (felt: Partial<Jobb>): Jobb => lagJobb({ kommando: 'rens', kilde: '/hjem/Saker', godtaVilkar: true, ...felt });

// Terms in a local storage of its own, so runs pass the terms gate.
const lager = new Map<string, string>();
(globalThis as { localStorage?: unknown }).localStorage = {
  getItem: (k: string) => lager.get(k) ?? null,
  setItem: (k: string, v: string) => void lager.set(k, v),
  removeItem: (k: string) => void lager.delete(k),
};

afterEach(() => {
  settBro(null);
  settLokalNøkkelKilde(null);
  brukRetningslinjer(null);
  lager.clear();
});

const SAKER = {
  '/hjem/Saker/brev.txt': 'Brev til Kari Nordmann\n\nKari Nordmann ringte i går om saken.\n',
  '/hjem/Saker/referat.txt': 'Møtereferat\n\nIngen personopplysninger her.\n',
};

test('rens lager kopimappe og rapport, og neste kjøring leser fra skannebufferen', async () => {
  const b = await rensbakside(SAKER);
  const svar = await rensKilde(jobb({ kodeform: 'lapp' }), 'kommandolinjen');
  assert.equal(svar.kode, 0, JSON.stringify(svar));
  assert.deepEqual(Object.keys(svar), [
    'ok', 'kode', 'kilde', 'kopimappe', 'rapport', 'filer', 'grupper', 'kodeform', 'skrevet', 'ikkeLevert', 'merknader',
    'rapportJson', 'gjennomgått', 'prosjekt',
  ]);
  assert.equal(svar.kopimappe, '/hjem/Saker-klar');
  assert.deepEqual(svar.filer, { totalt: 2, lest: 2, fraBuffer: 0, hoppetOver: 0, feilet: 0 });
  assert.equal(svar.prosjekt, 'Saker');
  const kopi = b.tekst('/hjem/Saker-klar/brev.txt');
  assert.ok(kopi && !kopi.includes('Kari Nordmann'), kopi);
  const rapport = JSON.parse(b.tekst(`/hjem/Saker-klar/${svar.rapportJson}`));
  assert.equal(rapport.format, 'nivra-rapport');
  assert.equal(rapport.sum.filer, 2);
  assert.ok(rapport.sum.steder >= 2, JSON.stringify(rapport.sum));
  assert.equal(b.tekst('/hjem/Saker/brev.txt'), SAKER['/hjem/Saker/brev.txt']);
  assert.ok(b.logg.includes('Nivra: leser 2 filer (med skannebuffer)'), b.logg.join('\n'));
  assert.ok(b.logg.includes('Nivra: lest 2 av 2'));
  assert.equal(b.låser.size, 0, 'the lock is released');

  const andre = await rensKilde(jobb({ kodeform: 'lapp' }), 'kommandolinjen');
  assert.equal(andre.kopimappe, '/hjem/Saker-klar 2');
  assert.deepEqual(andre.filer, { totalt: 2, lest: 0, fraBuffer: 2, hoppetOver: 0, feilet: 0 });
  assert.ok(b.logg.some((l) => l.endsWith('(fra buffer)')));
});

test('et kontornummer som står, tar ikke plassen til en persons nummer: mobilnummeret byttes i kopien', async () => {
  // The office's switchboard stands as it is and gets no number; the person's mobile after it
  // is the first number replaced. Both once held the same token, and the mobile stood too.
  const b = await rensbakside({
    '/hjem/Saker/vedtak.txt':
      'Bergen kommune\nPostboks 7700, 5020 Bergen\nSentralbord: 55 56 55 56\n\nTil Kari Nordmann\n\nDu kan nå henne på mobil 41234567.\n',
  });
  const svar = await rensKilde(jobb({ kodeform: 'lapp' }), 'kommandolinjen');
  assert.equal(svar.kode, 0, JSON.stringify(svar));
  const kopi = b.tekst('/hjem/Saker-klar/vedtak.txt');
  assert.ok(kopi.includes('Sentralbord: 55 56 55 56'), kopi);
  assert.ok(!kopi.includes('41234567'), kopi);
  assert.match(kopi, /mobil \[Telefon \d{7}\]\./u);
});

test('samme person får samme merkelapp i to mapper etter hverandre, en ny person et nytt nummer, og boka står etter omstart', async () => {
  const b = await rensbakside({
    '/hjem/A/brev.txt': 'Brev til Kari Nordmann.\n\nKari Nordmann ringte i går.\n',
    '/hjem/B/notat.txt': 'Ola Hansen og Kari Nordmann møtte opp.\n',
  });
  const lapper = (t: string) => [...t.matchAll(/\[Person (\d+)\]/gu)].map((m) => m[1]);
  const svarA = await rensKilde(jobb({ kilde: '/hjem/A', kodeform: 'lapp' }), 'kommandolinjen');
  assert.equal(svarA.kode, 0);
  const a = lapper(b.tekst('/hjem/A-klar/brev.txt'));
  assert.equal(a.length, 2);
  assert.match(a[0], /^\d{7}$/u);
  // The report's method line shows a label the copy holds.
  assert.ok(b.tekst(`/hjem/A-klar/${svarA.rapport}`).includes(`Merking: merkelapper med faste numre («[Person ${a[0]}]»). De kan ikke gjøres om.`));
  const bok = JSON.parse(b.nummerbok.fil);
  assert.equal(Object.keys(bok.bøker).length, 1, b.nummerbok.fil);
  assert.equal(b.nummerbok.låst, false, 'the lock is let go');
  // A new page (a restart) has only the file.
  settBro(null);
  const b2 = await rensbakside({ '/hjem/B/notat.txt': 'Ola Hansen og Kari Nordmann møtte opp.\n' });
  b2.nummerbok.fil = b.nummerbok.fil;
  assert.equal((await rensKilde(jobb({ kilde: '/hjem/B', kodeform: 'lapp' }), 'kommandolinjen')).kode, 0);
  const kopi = b2.tekst('/hjem/B-klar/notat.txt');
  const [ola, kari] = lapper(kopi);
  assert.equal(kari, a[0], kopi);
  assert.notEqual(ola, kari);
  assert.match(ola, /^\d{7}$/u);
});

test('et ansikt gjennomgangen lot være synlig, pikseleres ikke i kopien kjøringen lager, og feltet den dekket, dekkes', async () => {
  const brev = 'Brev til Kari Nordmann.\n';
  const b = await rensbakside({ '/hjem/Bilder/brev.txt': brev });
  const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);
  b.disk.set('/hjem/Bilder/foto.png', png);
  const MALT = Buffer.from('MALT').toString('base64');
  const pikselert: number[] = [];
  // One face in the photo; the copy as read back holds none.
  b.ekstra.analyser_bilde = (a) => ({
    tekst: [], ansikter: a.data === MALT ? [] : [{ x: 0.6, y: 0.2, bredde: 0.2, hoyde: 0.25 }], stottet: true, sprak: null, bredde: 100, hoyde: 100,
  });
  const ordrer: unknown[] = [];
  b.ekstra.sladd_bilde = (a) => {
    ordrer.push((a as { ordre: unknown }).ordre);
    pikselert.push((a as { ordre: { pikseler: unknown[] } }).ordre.pikseler.length);
    return { data: MALT, bredde: 100, hoyde: 100 };
  };
  const kjør = () => rensKilde(jobb({ kilde: '/hjem/Bilder', kodeform: 'lapp' }), 'kommandolinjen');
  const første = await kjør();
  assert.equal(første.kode, 0, JSON.stringify(første));
  assert.deepEqual(pikselert, [1], 'without a review the face is pixelated');
  // The review on the desk left the photo's first face visible and saved it in the project.
  const sha = (d: Uint8Array) => createHash('sha256').update(d).digest('hex');
  const kilde = await prosjektIdFor({ som: 'mappe', sti: '/hjem/Bilder' });
  await prosjektlager.skrivTilstand({ kilde, pid: STANDARD_PID }, {
    versjon: 1, valg: { skann: true, grupper: ['navn'], ansikter: true },
    filer: { 'brev.txt': sha(new TextEncoder().encode(brev)), 'foto.png': sha(png) },
    sett: [], åpnet: ['foto.png'], fjernet: [], nye: {}, av: [], neste: 1, steder: [], hånd: [],
    slør: [{ id: 'slør-1', fil: 'foto.png', side: 1, stil: 'blokk', x: 0.1, y: 0.1, b: 0.3, h: 0.2 }],
    ansiktUt: [['foto.png', '1:0']],
  });
  pikselert.length = 0;
  ordrer.length = 0;
  const svar = await kjør();

  assert.equal(svar.kode, 0, JSON.stringify(svar));
  assert.equal(svar.gjennomgått, true);
  assert.ok(b.disk.has('/hjem/Bilder-klar 2/foto.png'), [...b.disk.keys()].join());
  assert.ok(pikselert.every((n) => n === 0), JSON.stringify(pikselert));
  // The block the review drew over the photo is painted in the copy.
  assert.deepEqual(
    (ordrer as { fyll: { x: number; y: number; bredde: number; hoyde: number }[] }[]).flatMap((o) => o.fyll).map(({ x, y, bredde, hoyde }) => [x, y, bredde, hoyde]),
    [[0.1, 0.7, 0.3, 0.2]],
  );
});

test('--bare-endrede: uendret gir ingenting-svaret, en endret fil kopieres alene', async () => {
  const b = await rensbakside(SAKER);
  assert.equal((await rensKilde(jobb({}), 'kommandolinjen')).kode, 0);
  const uendret = await rensKilde(jobb({ bareEndrede: true }), 'kommandolinjen');
  assert.equal(uendret.merknad, 'Ingenting er endret siden forrige levering.');
  assert.equal(uendret.kopimappe, null);
  assert.ok(!b.mapper.has('/hjem/Saker-klar 2'));
  b.disk.set('/hjem/Saker/referat.txt', new TextEncoder().encode('Møtereferat\n\nOla Hansen kom også.\n'));
  const endret = await rensKilde(jobb({ bareEndrede: true }), 'kommandolinjen');
  assert.deepEqual(endret.skrevet, [{ kilde: 'referat.txt', kopi: 'referat.txt' }]);
  assert.equal((endret.filer as { totalt: number }).totalt, 2, 'every file is still read');
  assert.ok(b.logg.includes('Nivra: 1 av 2 filer er nye eller endret'));
});

test('--bare-endrede: en ny fil med en ny person gir ikke en kjent person et annet nummer i neste levering', async () => {
  const b = await rensbakside({ '/hjem/Saker/brev.txt': 'Brev til Kari Nordmann.\n' });
  const lapp = (sti: string) => /\[Person \d+\]/u.exec(b.tekst(sti))?.[0];
  assert.equal((await rensKilde(jobb({ kodeform: 'lapp' }), 'kommandolinjen')).kode, 0);
  const kari = lapp('/hjem/Saker-klar/brev.txt');
  // A new file listed first, naming someone else; the letter changed and names Kari again.
  b.disk.delete('/hjem/Saker/brev.txt');
  b.disk.set('/hjem/Saker/a-notat.txt', new TextEncoder().encode('Ola Hansen ringte.\n'));
  b.disk.set('/hjem/Saker/brev.txt', new TextEncoder().encode('Brev til Kari Nordmann.\nKari Nordmann svarte.\n'));
  const neste = await rensKilde(jobb({ kodeform: 'lapp', bareEndrede: true }), 'kommandolinjen');
  assert.equal(neste.kode, 0);
  assert.equal(lapp(`${neste.kopimappe}/brev.txt`), kari);
  assert.notEqual(lapp(`${neste.kopimappe}/a-notat.txt`), kari);
});

test('ett dokument fra filbehandleren: kopien ved siden av, ingen kopimappe i svaret', async () => {
  const b = await rensbakside(SAKER);
  let flyttet: Record<string, unknown> | null = null;
  b.ekstra.legg_ved_siden = (a) => {
    flyttet = a;
    return '/hjem/Saker/brev (Nivra).txt';
  };
  const svar = await rensKilde(jobb({ kilde: '/hjem/Saker/brev.txt', finder: true, vedSiden: true, ut: '/tmp/nivra-finder-1' }), 'kommandolinjen');
  assert.equal(svar.kopi, '/hjem/Saker/brev (Nivra).txt');
  assert.equal(svar.vedSiden, true);
  assert.equal(svar.kopimappe, null);
  assert.equal(svar.rapportJson, null);
  assert.deepEqual(svar.filer, { totalt: 1, lest: 1, fraBuffer: 0, hoppetOver: 0, feilet: 0 });
  assert.equal((flyttet as Record<string, unknown> | null)?.original, '/hjem/Saker/brev.txt');
});

test('skann fyller skannebufferen og svarer bare med tellingen', async () => {
  await rensbakside(SAKER);
  const svar = await rensKilde(jobb({ kommando: 'skann' }), 'kommandolinjen');
  assert.deepEqual(svar, {
    ok: true, kode: 0, kilde: '/hjem/Saker', filer: { totalt: 2, lest: 2, fraBuffer: 0, hoppetOver: 0, feilet: 0 }, prosjekt: 'Saker',
  });
  const etter = await rensKilde(jobb({ kommando: 'skann' }), 'kommandolinjen');
  assert.equal((etter.filer as { fraBuffer: number }).fraBuffer, 2);
});

test('med revisjonslogg får kjøringen én revisjonslinje med summene fra rapporten', async () => {
  const b = await rensbakside(SAKER);
  const hendelser: Record<string, unknown>[] = [];
  b.ekstra.revisjon_skriv = (a) => {
    hendelser.push(a.hendelse as Record<string, unknown>);
    return null;
  };
  brukRetningslinjer({ ...grunn, revisjonslogg: true });
  await rensKilde(jobb({ kodeform: 'lapp', bareEndrede: true }), 'kommandolinjen');
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(hendelser.length, 1);
  const h = hendelser[0];
  assert.deepEqual(Object.keys(h), [
    'hendelse', 'via', 'kilde', 'motor', 'filer', 'skrevet', 'ikkeLevert', 'steder', 'skjult', 'kodeform', 'grupper', 'ansikter',
    'bareEndrede', 'gjennomgått',
  ]);
  assert.equal(h.hendelse, 'rens');
  assert.equal(h.via, 'kommandolinjen');
  assert.equal(h.filer, 2);
  assert.equal(h.skrevet, 2);
  assert.match(String(h.kilde), /^[A-Za-z0-9_-]{22}$/u, 'the keyed id, never the path');
});

test('prøvekjøring skriver ingenting', async () => {
  const b = await rensbakside(SAKER);
  const svar = await rensKilde(jobb({ prove: true }), 'kommandolinjen');
  assert.equal(svar.prove, true);
  assert.equal(svar.kopimappe, null);
  assert.equal(svar.rapport, null);
  assert.equal(svar.rapportJson, null);
  assert.ok(![...b.disk.keys()].some((k) => k.startsWith('/hjem/Saker-klar/')));
});

test('portene: vilkår 3, låst 4, ukjent gruppe 64, retningslinjer 5', async () => {
  const b = await rensbakside(SAKER);
  await assert.rejects(rensKilde(jobb({ godtaVilkar: false }), 'kommandolinjen'), { kode: 3 });
  lager.set(VILKÅR_NØKKEL, JSON.stringify({ versjon: VILKÅR_VERSJON, dato: '2026-12-01T00:00:00Z' }));
  await assert.rejects(rensKilde(jobb({ grupper: ['navn', 'sko'] }), 'kommandolinjen'), {
    kode: 64, message: 'Ukjent gruppe: sko. Se «nivra grupper».',
  });
  await assert.rejects(rensKilde(jobb({ grupper: [] }), 'kommandolinjen'), { kode: 64 });
  brukRetningslinjer({ ...grunn, kodeform: 'lapp', virksomhet: 'Etaten' });
  await assert.rejects(rensKilde(jobb({ kodeform: 'kort' }), 'kommandolinjen'), {
    kode: 5, message: 'Etaten: kopiene skrives med kodeformen «lapp», ikke «kort».',
  });
  brukRetningslinjer({ ...grunn, ansikterAlltid: true });
  await assert.rejects(rensKilde(jobb({ ansikter: false }), 'kommandolinjen'), {
    kode: 5, message: 'Virksomhetens retningslinjer: ansikter pikseleres alltid (--uten-ansikter er ikke tillatt).',
  });
  brukRetningslinjer({ ...grunn, prosjekter: false });
  await assert.rejects(rensKilde(jobb({ kommando: 'skann' }), 'kommandolinjen'), {
    kode: 5, message: 'Virksomhetens retningslinjer: Nivra skal ikke huske mappene, så det er ingenting å skanne på forhånd til.',
  });
  brukRetningslinjer(null);
  const { prosjektIdFor } = await import('../projects/prosjektlager');
  b.låser.add(await prosjektIdFor({ som: 'mappe', sti: '/hjem/Saker' }));
  await assert.rejects(rensKilde(jobb({}), 'kommandolinjen'), { kode: 4, message: 'Saker er i bruk av en annen jobb.' });
});

test('to kilder med samme navn til én --ut venter på hverandre: den andre får kode 4 og holder ingen lås', async () => {
  const b = await rensbakside(SAKER);
  const ut = await utmappelås('/ut', 'Saker');
  assert.equal(ut, await utmappelås('/ut/', 'Saker'), 'one lock whatever the spelling of the folder');
  assert.notEqual(ut, await utmappelås('/ut', 'Saker 2'));
  assert.notEqual(ut, await utmappelås('/annen', 'Saker'));
  // Another run (of /andre/Saker, say) writes Saker's copies into /ut.
  b.låser.add(ut);
  for (const felt of [{ utenProsjekt: true }, {}]) {
    await assert.rejects(rensKilde(jobb({ ut: '/ut', ...felt }), 'kommandolinjen'), { kode: 4, message: RENSTEKST.utmappeOpptatt('Saker', '/ut') });
    assert.deepEqual([...b.låser], [ut], 'the source lock is released again');
  }
  // A dry run writes nothing and waits for nobody.
  const prøve = await rensKilde(jobb({ ut: '/ut', prove: true }), 'kommandolinjen');
  assert.equal(prøve.kode, 0, JSON.stringify(prøve));
  b.låser.delete(ut);
  const svar = await rensKilde(jobb({ ut: '/ut', utenProsjekt: true }), 'kommandolinjen');
  assert.equal(svar.kode, 0, JSON.stringify(svar));
  assert.equal(b.låser.size, 0, 'both locks are released');
});

test('en nøkkelring som svarer med feil stopper kjøringen før mappen listes', async () => {
  const b = await rensbakside(SAKER);
  const spurt: string[] = [];
  const list = b.ekstra.list_documents;
  b.ekstra.list_documents = (a) => (spurt.push('list_documents'), list(a));
  b.ekstra.kodenokkel_id = () => {
    spurt.push('kodenokkel_id');
    throw new Error('Nøkkelringen er låst.');
  };
  await assert.rejects(rensKilde(jobb({}), 'kommandolinjen'), { message: /Nøkkelringen er låst\./u });
  assert.deepEqual(spurt, ['kodenokkel_id']);
  assert.equal(b.låser.size, 0);
});

test('fremdriftslinjene går i rekkefølge uten at kjøringen venter på at baksiden har skrevet dem', { timeout: 20_000 }, async () => {
  const b = await rensbakside(SAKER);
  // A back end that never confirms a line.
  b.ekstra.integrasjon_logg = (a) => (b.logg.push(String(a.linje)), new Promise(() => undefined));
  const svar = await rensKilde(jobb({ kodeform: 'lapp' }), 'kommandolinjen');
  assert.equal(svar.kode, 0, JSON.stringify(svar));
  assert.deepEqual(
    b.logg.filter((l) => !l.includes('vilkårene')),
    ['Nivra: leser 2 filer (med skannebuffer)', 'Nivra: lest 1 av 2', 'Nivra: lest 2 av 2', 'Nivra: lager kopiene',
      'Nivra: kontrollerer kopi 1 av 2', 'Nivra: kontrollerer kopi 2 av 2'],
  );
});

test('nyeEllerEndrede tar med nye filer og endrede avtrykk', () => {
  assert.deepEqual([...nyeEllerEndrede({ filer: { 'a.txt': '1', 'b.txt': '2' } }, { 'a.txt': '1', 'b.txt': '3', 'c.txt': '4' })], ['b.txt', 'c.txt']);
});

test('rapporten holder navnene tilbake når skriveren gjør det', () => {
  const r = byggRapportJson(
    {
      kodeform: 'kort', grupper: ['navn'], ansikter: true, filer: 2,
      skrevet: {
        mappe: '/m', skrevet: [{ navn: 'a.txt', fileId: 'doc-0' }], nektet: [{ navn: 'b.docx', grunn: 'nei', fileId: 'doc-1' }],
        medMangler: [], ikkeLest: ['c.bin'], rapportHoldt: true, skjult: { 'doc-0': { person: 2 } },
      },
      lesing: { filer: [], rader: [] },
    },
    new Date('2026-12-15T08:00:00.123Z'),
  );
  assert.deepEqual(Object.keys(r), ['format', 'versjon', 'nivra', 'motor', 'laget', 'kodeform', 'grupper', 'ansikter', 'filer', 'ikkeLevert', 'ikkeLest', 'sum']);
  assert.deepEqual(r.filer, [{ kopi: null, skjult: { person: 2 } }]);
  assert.deepEqual(r.ikkeLevert, [{ kopi: null, grunn: null }]);
  assert.deepEqual(r.ikkeLest, []);
  assert.deepEqual(r.sum, { filer: 2, skrevet: 1, ikkeLevert: 1, steder: 2, skjult: { person: 2 } });
  assert.equal(r.laget, '2026-12-15T08:00:00.123Z');
});

test('navn på filer og mapper renses som innholdet: kopiene, rapportene og merket viser ingen verdi', async () => {
  const b = await rensbakside({ '/hjem/Saker/Kari Nordmann 15058512181.txt': 'Brev til Kari Nordmann.\n', '/hjem/Saker/Ola Nordmann/notat.txt': 'Hei.\n' });
  const svar = await rensKilde(jobb({ kodeform: 'lapp', utenProsjekt: true }), 'kommandolinjen');
  const skrevet = svar.skrevet as { kilde: string; kopi: string }[];
  assert.deepEqual(skrevet.map((s) => s.kilde), ['Kari Nordmann 15058512181.txt', 'Ola Nordmann/notat.txt']);
  // The person read in a document has the number book's number; the one only in a folder name another.
  const [, kari] = /^\[Person (\d{7})\] \[Fødselsnummer 1\]\.txt$/u.exec(skrevet[0].kopi) ?? [];
  const [, ola] = /^\[Person (\d+)\]\/notat\.txt$/u.exec(skrevet[1].kopi) ?? [];
  assert.ok(kari && ola && kari !== ola, JSON.stringify(skrevet));
  const kopier = [...b.disk.keys()].filter((k) => k.startsWith('/hjem/Saker-klar/'));
  assert.ok(kopier.length >= 4, kopier.join());
  const alt = kopier.join('\n') + kopier.map((k) => b.tekst(k)).join('\n');
  for (const verdi of ['Kari', 'Nordmann', 'Ola', '15058512181']) assert.ok(!alt.includes(verdi), verdi);
});
