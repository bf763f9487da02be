import './testside';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { erGatet, kommandoklient as k, NØKKELRING_HENDELSE, settNøkkelringSpørsmål } from './kommandoklient';

const vent = (ms: number) => new Promise((r) => setTimeout(r, ms));

// A back end that records calls and answers each command by name, optionally late.
function bakside(svar: Record<string, unknown | ((args: Record<string, unknown>) => unknown)> = {}, forsinkelse: Record<string, number> = {}) {
  const kall: [string, Record<string, unknown>][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (forsinkelse[navn]) await vent(forsinkelse[navn]);
    const s = svar[navn];
    if (s instanceof Error) throw s;
    return typeof s === 'function' ? (s as (a: Record<string, unknown>) => unknown)(args) : (s ?? null);
  });
  return kall;
}

function nøkkelringhendelser(): { liste: boolean[]; stopp: () => void } {
  const liste: boolean[] = [];
  const f = (e: Event) => liste.push((e as CustomEvent).detail);
  addEventListener(NØKKELRING_HENDELSE, f);
  return { liste, stopp: () => removeEventListener(NØKKELRING_HENDELSE, f) };
}

test('nøkkelkommandoene kjennes på navnets begynnelse', () => {
  for (const n of ['ror_nokkel', 'kodenokkel_koder', 'nummerbok_les', 'nokkelpakke_ta_i_bruk', 'virksomhet_opprett', 'innmelding_les', 'pseudonym_ord', 'nokkel_status'])
    assert.ok(erGatet(n), n);
  for (const n of ['ror_mappe', 'list_ror', 'pseudonym_nokkelfil_hode', 'samarbeid_fjern', 'list_documents']) assert.ok(!erGatet(n), n);
});

test('uten spørsmål installert spør porten aldri baksiden', async () => {
  settNøkkelringSpørsmål(null);
  const kall = bakside({ ror_nokkel: 'nøkkel' });
  assert.equal(await k.rorNokkel(), 'nøkkel');
  assert.deepEqual(kall.map((c) => c[0]), ['ror_nokkel']);
});

test('et nei fra baksiden gjenbrukes; et ja spør igjen ved neste nøkkelkommando', async () => {
  let spurt = 0;
  let må = false;
  const kall = bakside({ nokkelring_ma_sporre: () => må, kodenokkel_id: 'id', nummerbok_les: {} });
  const spørsmål = () => kall.filter((c) => c[0] === 'nokkelring_ma_sporre').length;
  settNøkkelringSpørsmål(async () => void spurt++);
  await k.kodenokkelId();
  await k.kodenokkelId();
  assert.equal(spørsmål(), 1);
  assert.equal(spurt, 0);

  må = true;
  settNøkkelringSpørsmål(async () => void spurt++);
  // Two commands arriving together share one question and one explanation.
  await Promise.all([k.nummerbokLes(), k.nummerbokLes()]);
  assert.equal(spørsmål(), 2);
  assert.equal(spurt, 1);
  // After a prompt, the next key-store command asks again.
  await k.kodenokkelId();
  assert.equal(spørsmål(), 3);
  assert.equal(spurt, 2);
  // Commands outside the key store never wait.
  await k.listRor();
  assert.equal(spørsmål(), 3);
  settNøkkelringSpørsmål(null);
});

test('en mislykket nokkelring_ma_sporre holder ikke kommandoen tilbake', async () => {
  let spurt = 0;
  settNøkkelringSpørsmål(async () => void spurt++);
  bakside({ nokkelring_ma_sporre: new Error('Command nokkelring_ma_sporre not found'), pseudonym_finnes: true });
  assert.equal(await k.pseudonymFinnes(), true);
  assert.equal(spurt, 0);
  settNøkkelringSpørsmål(null);
});

test('en rask nøkkelkommando melder ingenting; to trege som overlapper gir én sann og én usann', async () => {
  settNøkkelringSpørsmål(null);
  const h = nøkkelringhendelser();
  bakside({ kodenokkel_id: 'a', nummerbok_les: {} }, { nummerbok_les: 900 });
  await k.kodenokkelId();
  await vent(750);
  assert.deepEqual(h.liste, []);
  // Started together, so they overlap however slowly a busy machine runs the timers.
  const a = k.nummerbokLes();
  const b = k.nummerbokLes();
  await Promise.all([a, b]);
  h.stopp();
  assert.deepEqual(h.liste, [true, false]);
});

test('porten endrer verken svaret eller feilteksten', async () => {
  settNøkkelringSpørsmål(null);
  bakside({ nummerbok_les: new Error('OPPTATT: prosjektet er i bruk') });
  await assert.rejects(k.nummerbokLes(), (e: Error) => e.message === 'OPPTATT: prosjektet er i bruk');
});

test('tomme og utelatte argumenter sendes som null', async () => {
  const kall = bakside();
  await k.pseudonymOrd('');
  await k.lagEksportmappe('/a');
  await k.engineStart();
  await k.nokkelpakkeTaIBruk('kode');
  assert.deepEqual(kall, [
    ['pseudonym_ord', { ansvarligPassfrase: null }],
    ['lag_eksportmappe', { root: '/a', suffix: null, navn: null }],
    ['engine_start', { modelPath: null }],
    ['nokkelpakke_ta_i_bruk', { kode: 'kode', pakke: null, som: null }],
  ]);
});

test('en avbrutt lagringsdialog sender ingen kommando; en valgt sti får bytene som Base64', async () => {
  let valgt: string | null = null;
  const kall = bakside({ 'plugin:dialog|save': () => valgt });
  assert.equal(await k.lagreTekstfilSom('Brev', 'docx', new Uint8Array([1, 2])), null);
  assert.equal(await k.eksporterEgne('a'), null);
  assert.equal(await k.nokkelpakkeLagreFil('p'), false);
  assert.deepEqual(kall.map((c) => c[0]), ['plugin:dialog|save', 'plugin:dialog|save', 'plugin:dialog|save']);
  assert.deepEqual(kall[0][1], {
    options: { title: 'Eksporter', defaultPath: 'Brev.docx', filters: [{ name: 'Word-dokument', extensions: ['docx'] }] },
  });

  kall.length = 0;
  valgt = '/h/Egne merkinger.nivraord';
  assert.equal(await k.eksporterEgne('Æ'), valgt);
  assert.deepEqual(kall[1], ['lagre_tekstfil', { sti: valgt, b64: 'w4Y=' }]);
  // Bytes beyond one slice are encoded whole.
  const stor = new Uint8Array(70000).map((_, i) => i & 255);
  await k.lagreTekstfilSom('x', 'txt', stor);
  assert.equal(Buffer.from(kall[3][1].b64 as string, 'base64').equals(Buffer.from(stor)), true);
});

test('egen velger faller tilbake til mappedialogen når den mangler', async () => {
  const kall = bakside({ velg_mappe_eller_dokumenter: new Error('Command velg_mappe_eller_dokumenter not found'), 'plugin:dialog|open': '/h/Sak' });
  assert.deepEqual(await k.velgMappeEllerDokumenter('Velg en mappe eller dokumenter å rense', 'Rens'), ['/h/Sak']);
  assert.deepEqual(kall[1], ['plugin:dialog|open', { options: { title: 'Velg en mappe eller dokumenter å rense', directory: true } }]);
  bakside({ velg_mappe_eller_dokumenter: new Error('x'), 'plugin:dialog|open': null });
  assert.deepEqual(await k.velgMappeEllerDokumenter('t'), []);
});

test('spør bruker systemets spørsmålsboks, så sidens bekreftelse, så ja', async () => {
  bakside({ 'plugin:dialog|ask': false });
  assert.equal(await k.spør('Glemme?', 'Glem'), false);
  bakside({ 'plugin:dialog|ask': new Error('Command plugin:dialog|ask not found') });
  const g = globalThis as { confirm?: unknown };
  g.confirm = () => false;
  assert.equal(await k.spør('Glemme?', 'Glem'), false);
  delete g.confirm;
  assert.equal(await k.spør('Glemme?', 'Glem'), true);
  settBro(null);
});
