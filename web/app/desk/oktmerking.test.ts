import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import type { Egenmerking } from '../../detect';
import type { Historikk } from '../../projects/prosjektlager';
import { vent } from '../testside';
import { HIST_VENT_MS, type Endringspost } from '../../gjennomgang';
import { egneliste, fil, funn, lagBord } from './testbord';
import { historikkFor } from '../prosjektokt';

afterEach(() => document.body.replaceChildren());

const post = (id: string, k: string) => ({
  id,
  tid: '2026-01-01T00:00:00.000Z',
  tekst: id,
  ops: [{ k, e: 'bytt' }],
  sammendrag: { handlinger: [], typer: [], antall: 1, filer: [] },
});

test('a reopened history follows a renamed file and drops the steps on a changed one', () => {
  const lagret: Historikk = {
    versjon: 1,
    filer: { 'brev.txt': 'h-brev', 'notat.md': 'h-notat', 'liste.csv': 'h-liste' },
    endringer: [
      post('på brev', 's|brev.txt|0|4'),
      post('på notat', 'h|notat.md|hånd-1'),
      post('på liste', 's|liste.csv|3|9'),
      { ødelagt: true },
    ],
  };
  // brev.txt was renamed with its bytes kept, notat.md was edited, liste.csv stayed.
  const filer = [
    { id: 'doc-0', relative: 'brev til Kari.txt' },
    { id: 'doc-1', relative: 'notat.md' },
    { id: 'doc-2', relative: 'liste.csv' },
  ];
  const avtrykk = { 'brev til Kari.txt': 'h-brev', 'notat.md': 'h-notat-ny', 'liste.csv': 'h-liste' };
  const poster = historikkFor(lagret, filer, avtrykk);
  assert.deepEqual(
    poster.map((p) => [p.id, p.ops.map((o) => o.k)]),
    [
      ['på brev', ['s|brev til Kari.txt|0|4']],
      ['på liste', ['s|liste.csv|3|9']],
    ],
  );
});

test('an entry of own markings alone names no file and is kept as it is', () => {
  const lagret: Historikk = { versjon: 1, filer: { 'a.txt': 'x' }, endringer: [post('egne', 'e|saken')] };
  const poster = historikkFor(lagret, [{ id: 'doc-0', relative: 'a.txt' }], { 'a.txt': 'y' });
  assert.deepEqual(
    poster.map((p) => p.ops),
    [[{ k: 'e|saken', e: 'bytt' }]],
  );
});

test('a click and the always-hide entry it adds are one history entry, and one undo takes back both', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte om saken i dag.\n');
  let liste: Egenmerking[] = [];
  // The list is written a moment after the click, later than the pause that closes an entry.
  const senere = (ny: Egenmerking[]) =>
    new Promise<Egenmerking[]>((ok) =>
      setTimeout(() => {
        liste = ny;
        b.brukEgne(liste);
        ok(liste);
      }, HIST_VENT_MS + 100),
    );
  const { b } = lagBord([a], {
    leggTilEgne: (verdi, type, fra) =>
      senere([...liste.filter((e) => e.verdi !== verdi), { verdi, type, fra, lagt: '2026-01-01' }]),
    endreEgne: (verdi, ny) => senere([...liste.filter((e) => e.verdi !== verdi), ...(ny ? [ny] : [])]),
  });
  b.skanningStart();
  await b.skanningFerdig([a], [funn(a, 'Kari Nordmann', 'person')], true);
  await vent(10);
  b.startHistorikk([], {});
  const saken = b.$$('.doc .w').find((w) => w.textContent === 'saken')!;
  const ned = (type: string) => saken.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1 }));
  ned('mousedown');
  ned('mouseup');
  await vent(HIST_VENT_MS + 300);
  assert.deepEqual(
    liste.map((e) => e.verdi),
    ['saken'],
  );
  const arter = (p: Endringspost) => [...new Set(p.ops.map((o) => o.k[0]))].sort();
  assert.deepEqual(b.historikk().map(arter), [['e', 'h']]);

  b.angre();
  await vent(HIST_VENT_MS + 300);
  assert.deepEqual(liste, []);
  const h = b.historikk();
  assert.deepEqual(h.map(arter), [
    ['e', 'h'],
    ['e', 'h'],
  ]);
  assert.equal(h[1].art, 'angret');
  assert.ok(!b.lager.funn.some((f) => f.source === 'hånd'));
  b.lukk();
});

test('taking out a click in the history takes out its always-hide entry too, and undoing that puts both back', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte om saken i dag.\n');
  const { l, valg } = egneliste([{ verdi: 'Per Berg', type: 'person', fra: 'liste', lagt: '2025-05-05' }], 20);
  const { b } = lagBord([a], valg);
  l.bord = b;
  b.brukEgne(l.liste);
  b.skanningStart();
  await b.skanningFerdig([a], [funn(a, 'Kari Nordmann', 'person')], true);
  await vent(10);
  b.startHistorikk([], {});
  const saken = b.$$('.doc .w').find((w) => w.textContent === 'saken')!;
  const ned = (type: string) => saken.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1 }));
  ned('mousedown');
  ned('mouseup');
  await vent(HIST_VENT_MS + 100);
  assert.deepEqual(l.liste.map((e) => e.verdi).sort(), ['Per Berg', 'saken']);
  const [klikk] = b.historikk();

  b.endringer.veksle(true);
  (b.$(`[data-act="hist-ut"][data-hist="${klikk.id}"]`) as HTMLElement).click();
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, `Tok ut «${klikk.tekst}».`, 'no part counts as changed later');
  await vent(60);
  assert.deepEqual(
    l.liste.map((e) => e.verdi),
    ['Per Berg'],
    'the entry the click added is gone, the older one stays',
  );
  assert.ok(!b.lager.funn.some((f) => f.text === 'saken'), 'no mark of the value is left, by hand or through the list');
  const ut = b.historikk().at(-1)!;
  assert.equal(ut.art, 'tatt ut');
  assert.deepEqual([...new Set(ut.ops.map((o) => o.k[0]))].sort(), ['e', 'h'], 'one entry for the whole step');

  b.angre();
  await vent(60);
  assert.deepEqual(l.liste.map((e) => e.verdi).sort(), ['Per Berg', 'saken']);
  assert.ok(b.lager.funn.some((f) => f.source === 'hånd' && f.text === 'saken'));
  b.lukk();
});
