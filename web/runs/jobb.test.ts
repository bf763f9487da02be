import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { Kommandofeil, settBro } from '../boot/bro';
import { brukRetningslinjer } from '../organisation/retningslinjer';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';
import { MOTOR } from '../projects/skannebuffer';
import { glemJobb, grupperSvar, kjørJobb, type Jobb } from './jobb';
import { feilsvar, finderValg, Jobbfeil, svarKonvolutt, tilJobbfeil } from './svar';
import { lagJobb, åpneRetningslinjer } from './testjobb';

const grunn = åpneRetningslinjer;

const jobb = (felt: Partial<Jobb>): Jobb => lagJobb(felt);

afterEach(() => {
  settBro(null);
  brukRetningslinjer(null);
  settLokalNøkkelKilde(null);
});

test('konvolutten: format først, verbet, tideler, motor og versjon sist', () => {
  const k = svarKonvolutt({ ok: true, kode: 0, x: 1 }, 'grupper', 1000, 2234);
  assert.deepEqual(Object.keys(k), ['format', 'ok', 'kode', 'x', 'kommando', 'sekunder', 'motor', 'nivra']);
  assert.equal(k.sekunder, 1.2);
  assert.equal(k.motor, MOTOR);
});

test('feil blir koder: opptatt uten prefiks, Jobbfeil med sin kode, resten 1', () => {
  assert.deepEqual(feilsvar(tilJobbfeil(new Kommandofeil('prosjekt_slett', 'OPPTATT: Saker er åpen i Nivra.', 'opptatt'))), { ok: false, kode: 4, feil: 'Saker er åpen i Nivra.' });
  assert.deepEqual(feilsvar(new Jobbfeil('nei', 3)), { ok: false, kode: 3, feil: 'nei' });
  assert.deepEqual(feilsvar(new Error('brudd')), { ok: false, kode: 1, feil: 'brudd' });
});

test('grupper: 14 i tabellens rekkefølge, låste er alltid og standard, uten hint ingen beskrivelse', () => {
  brukRetningslinjer({ ...grunn, alltidSkjult: ['alder'] });
  const s = grupperSvar();
  const g = s.grupper as Record<string, unknown>[];
  assert.equal(g.length, 14);
  assert.deepEqual(g.map((x) => x.id).slice(0, 3), ['navn', 'fnr', 'kontakt']);
  assert.deepEqual(g[2], { id: 'kontakt', navn: 'Telefon og e-post', standard: true });
  assert.deepEqual(g[11], { id: 'alder', navn: 'Alder', standard: true, alltid: true });
  assert.equal(g[9].standard, false);
});

test('finderValg: egne valg, ellers appens, med kort som standard kodeform', () => {
  assert.deepEqual(finderValg({}), { kodeform: 'kort' });
  assert.deepEqual(finderValg({ 'skann-grupper': '["navn","x"]', ansikter: '0', kodeform: 'full' }), {
    grupper: ['navn'], ansikter: false, kodeform: 'full',
  });
  assert.deepEqual(finderValg({ 'finder-modus': 'egne', 'finder-grupper': 'ikke json', 'finder-ansikter': '1' }), { ansikter: true });
});

test('glem av en kilde som aldri er skannet er ingen feil', async () => {
  settLokalNøkkelKilde(async () => 'A'.repeat(43) + '=');
  settBro(async (navn) => {
    if (navn === 'prosjekt_liste') return [];
    throw new Error(`uventet ${navn}`);
  });
  assert.deepEqual(await glemJobb('/hjem/Saker/', 'kommandolinjen', null), {
    ok: true, kode: 0, kilde: '/hjem/Saker/', glemt: false, glemteProsjekter: 0,
  });
});

test('glem av et opptatt prosjekt ender med kode 4 uten prefikset', async () => {
  settLokalNøkkelKilde(async () => 'A'.repeat(43) + '=');
  const { forsegl } = await import('../projects/forsegling');
  const { lokalNøkkel } = await import('../projects/lokalnokkel');
  const meta = await forsegl(await lokalNøkkel(), { versjon: 1, som: 'mappe', kilde: '/hjem/Saker', brukt: '2026-01-01', tittel: 'Saker' });
  let ider: string[] = [];
  settBro(async (navn, args) => {
    if (navn === 'prosjekt_liste') return ider;
    if (navn === 'prosjekt_filer') return ['meta.bok'];
    if (navn === 'prosjekt_les') return meta;
    if (navn === 'prosjekt_slett') throw new Error('OPPTATT: Saker er åpen i Nivra på denne maskinen.');
    throw new Error(`uventet ${navn} ${JSON.stringify(args)}`);
  });
  const { prosjektIdFor } = await import('../projects/prosjektlager');
  ider = [await prosjektIdFor({ som: 'mappe', sti: '/hjem/Saker' })];
  await assert.rejects(glemJobb('/hjem/Saker', 'kommandolinjen', null), (e: unknown) => {
    assert.ok(e instanceof Jobbfeil);
    assert.equal(e.kode, 4);
    assert.equal(e.message, 'Saker er åpen i Nivra på denne maskinen.');
    return true;
  });
});

test('kjørJobb ender med integrasjon_ferdig og kode 5 når retningslinjene ikke kan brukes', async () => {
  const kall: [string, Record<string, unknown>][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (navn === 'retningslinjer_les') return { ...grunn, standardGrupper: ['sko'] };
    return null;
  });
  await kjørJobb(jobb({ kommando: 'grupper' }));
  const ferdig = kall.find(([n]) => n === 'integrasjon_ferdig')!;
  assert.equal(ferdig[1].kode, 5);
  const svar = JSON.parse(ferdig[1].svar as string);
  assert.equal(svar.format, 1);
  assert.match(svar.feil, /^Virksomhetens retningslinjer for Nivra kan ikke brukes: «standardGrupper» har ukjente grupper: sko\./);
  assert.equal(svar.kommando, 'grupper');
});

test('ventPåNøkkelring gir opp med kode 1 når nøkkelringen ikke svarer', async () => {
  const { glemPseudonymnøkkel } = await import('../projects/nokkelbro');
  const { ventPåNøkkelring, FIKK_IKKE_NØKKELEN } = await import('./svar');
  glemPseudonymnøkkel();
  settBro(() => new Promise(() => {}));
  await assert.rejects(ventPåNøkkelring(30), (e: unknown) => {
    assert.ok(e instanceof Jobbfeil);
    assert.equal(e.kode, 1);
    assert.equal(e.message, FIKK_IKKE_NØKKELEN);
    return true;
  });
  glemPseudonymnøkkel();
});

test('et svar baksiden ikke tar imot blir et feilsvar, så kjøringen ender likevel', async () => {
  const ferdig: Record<string, unknown>[] = [];
  settBro(async (navn, args) => {
    if (navn === 'integrasjon_ferdig') {
      ferdig.push(args);
      if (ferdig.length === 1) throw new Error('invalid args');
    }
    return null;
  });
  await kjørJobb(jobb({ kommando: 'grupper' }));
  assert.equal(ferdig.length, 2);
  assert.equal(ferdig[1].kode, 1);
  assert.match(JSON.parse(ferdig[1].svar as string).feil, /^Svaret kunne ikke leveres: invalid args/);
});
