import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from './bro';
import { oppstart, visOppstartsfeil, type Tjenester } from './oppstart';
import { lagSide } from './testdom';

const Rot = () => null;
const Gammel = () => null;

function oppsett(svar: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const kalt: string[] = [];
  settBro(async (navn, args) => {
    kalt.push(navn);
    const f = svar[navn];
    if (!f) throw new Error(`Command ${navn} not found`);
    return f(args);
  });
  const hendelser: string[] = [];
  const montert: unknown[] = [];
  const t: Tjenester = {
    utskrift: async () => ({ start: () => void hendelser.push('utskrift') }),
    hentJobb: async () => (hendelser.push('hentJobb'), null),
    kjørJobb: async () => void hendelser.push('kjørJobb'),
    lastRetningslinjer: async () => void hendelser.push('retningslinjer'),
    rot: async () => Rot,
    monter: (r) => void montert.push(r),
  };
  return { kalt, hendelser, montert, t };
}

test('oppstart: vanlig vei laster regler og innstillinger og monterer grensesnittet', async () => {
  const dom = lagSide();
  const { kalt, hendelser, montert, t } = oppsett({ innstillinger_les: () => '{"diskret":"1","zoom":2}' });
  assert.equal(await oppstart(dom.window as unknown as Window, dom.window.document, t), 'grensesnitt');
  assert.deepEqual(hendelser, ['hentJobb', 'retningslinjer']);
  assert.deepEqual(montert, [Rot]);
  assert.ok(dom.window.document.documentElement.classList.contains('diskret'));
  assert.deepEqual(kalt, ['innstillinger_les'], 'diskret modus fra filen lagres ikke på nytt');
});

test('oppstart: utskriftsvinduet starter bare utskriftssiden', async () => {
  const dom = lagSide('<!doctype html><body><div id="intro"><img id="intro-bilde"></div><div id="root"></div></body>');
  (dom.window as unknown as { __NIVRA_UTSKRIFT__: boolean }).__NIVRA_UTSKRIFT__ = true;
  const { kalt, hendelser, montert, t } = oppsett();
  assert.equal(await oppstart(dom.window as unknown as Window, dom.window.document, t), 'utskrift');
  assert.deepEqual(hendelser, ['utskrift']);
  assert.deepEqual(kalt, []);
  assert.deepEqual(montert, []);
  assert.equal(dom.window.document.getElementById('intro'), null);
});

test('oppstart: en ventende jobb kjøres uten skjerm, innstillinger og regler', async () => {
  const dom = lagSide();
  const { kalt, hendelser, montert, t } = oppsett();
  t.hentJobb = async () => ({ kommando: 'rens' });
  assert.equal(await oppstart(dom.window as unknown as Window, dom.window.document, t), 'jobb');
  assert.deepEqual(hendelser, ['kjørJobb']);
  assert.deepEqual(kalt, []);
  assert.deepEqual(montert, []);
});

test('oppstart: en jobb hvis kjører ikke lar seg laste, ender med et feilsvar i stedet for å vente for alltid', async () => {
  const dom = lagSide();
  const ferdig: Record<string, unknown>[] = [];
  const { t } = oppsett({ integrasjon_ferdig: (a) => void ferdig.push(a) });
  t.hentJobb = async () => ({ kommando: 'rens' });
  t.kjørJobb = async () => {
    throw new TypeError('Importing a module script failed.');
  };
  assert.equal(await oppstart(dom.window as unknown as Window, dom.window.document, t), 'jobb');
  assert.equal(ferdig.length, 1);
  assert.equal(ferdig[0].kode, 1);
  assert.equal(
    ferdig[0].svar,
    '{"feil":"Motoren i vinduet kunne ikke kjøre jobben: Importing a module script failed.","format":1,"nivra":"0.1.0","kode":1,"kommando":"rens","ok":false}',
  );
});

test('oppstart: regler som ikke kan brukes stopper på feilpanelet', async () => {
  const dom = lagSide();
  const { kalt, montert, t } = oppsett({ innstillinger_les: () => '{}' });
  t.lastRetningslinjer = async () => {
    throw new Error('Ukjent gruppe «x» i retningslinjene.');
  };
  assert.equal(await oppstart(dom.window as unknown as Window, dom.window.document, t), 'retningslinjefeil');
  const tekst = dom.window.document.getElementById('root')!.textContent!;
  assert.match(tekst, /^Nivra kan ikke starte/);
  assert.match(tekst, /Ukjent gruppe «x» i retningslinjene\./);
  assert.match(tekst, /Kontakt dem, så retter de den\./);
  assert.deepEqual(montert, []);
  assert.deepEqual(kalt, []);
});

test('oppstart: fraværende tjenester og feil i innstillingene stopper ikke oppstarten', async () => {
  const dom = lagSide();
  const { montert } = oppsett();
  const logg: unknown[] = [];
  const gammel = console.error;
  console.error = (...a: unknown[]) => logg.push(a[0]);
  try {
    const t: Tjenester = { rot: async () => Rot, monter: (r) => void montert.push(r) };
    assert.equal(await oppstart(dom.window as unknown as Window, dom.window.document, t), 'grensesnitt');
  } finally {
    console.error = gammel;
  }
  assert.deepEqual(montert, [Rot]);
  assert.deepEqual(logg, ['innstillinger:']);
});

test('oppstart: det gamle grensesnittet bare med flagget "1" og når det finnes', async () => {
  for (const [flagg, harGammel, ventet] of [
    ['1', true, Gammel],
    ['1', false, Rot],
    ['0', true, Rot],
  ] as const) {
    const dom = lagSide();
    dom.window.localStorage.setItem('nivra.gammelApp', flagg);
    const { montert, t } = oppsett({ innstillinger_les: () => '{}' });
    if (harGammel) t.gammelRot = async () => Gammel;
    await oppstart(dom.window as unknown as Window, dom.window.document, t);
    assert.deepEqual(montert, [ventet], `${flagg} ${harGammel}`);
  }
});

test('oppstartsfeilen vises bare så lenge ingenting er montert', () => {
  const dom = lagSide();
  const d = dom.window.document;
  visOppstartsfeil(d, new Error('brudd'));
  assert.match(d.getElementById('root')!.textContent!, /^Nivra startet ikke\.\n\nError: brudd/);
  const rot = d.getElementById('root')!;
  rot.innerHTML = '<main>grensesnitt</main>';
  visOppstartsfeil(d, new Error('senere'));
  assert.equal(rot.innerHTML, '<main>grensesnitt</main>');
  settBro(null);
});
