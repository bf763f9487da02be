import { vent } from '../testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { HIST_MAKS, type Endringspost } from '../../gjennomgang';
import { historikkHtml } from './histvirke';
import { fil, funn, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

test('decisions within the pause make one entry; an entry can be taken out, undone and gone back to', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte Ola Hansen og Per Berg.\n');
  const { b } = lagBord([a]);
  b.skanningStart();
  await b.skanningFerdig(
    [a],
    [funn(a, 'Kari Nordmann', 'person'), funn(a, 'Ola Hansen', 'person'), funn(a, 'Per Berg', 'person')],
    true,
  );
  await vent(10);
  b.startHistorikk([], { bruker: { navn: 'Kari', bruker: 'kari', maskin: 'pc' } });
  assert.equal(b.$('#histKnapp')!.hidden, false);
  const [kari, ola, per] = b.iLesrekke(b.ut.steder);
  b.settStedStatus(kari, 'behold');
  b.settStedStatus(ola, 'behold');
  b.settStedStatus(per, 'behold');
  assert.equal(b.historikk().length, 3, 'each undo step begins an entry of its own');
  b.settStedStatus(kari, 'bytt');
  await vent(800);
  const h = b.historikk();
  assert.equal(h.length, 4);
  assert.equal(h[0].tekst, 'La stå «Kari Nordmann»');
  assert.deepEqual(h[0].av, { navn: 'Kari', bruker: 'kari', maskin: 'pc' });

  b.endringer.veksle(true);
  assert.equal(b.$('#hist .hist-rad .hist-tekst')!.textContent, 'Skjul «Kari Nordmann»');
  (b.$(`[data-act="hist-ut"][data-hist="${h[0].id}"]`) as HTMLElement).click();
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, 'Ingenting å ta ut: alt den endret, er endret senere.');
  (b.$(`[data-act="hist-ut"][data-hist="${h[1].id}"]`) as HTMLElement).click();
  assert.equal(b.stedMedNøkkel(ola.nøkkel)!.st, 'bytt');
  assert.equal(b.historikk().at(-1)!.art, 'tatt ut');

  b.settStedStatus(ola, 'behold');
  b.angre();
  assert.equal(b.stedMedNøkkel(ola.nøkkel)!.st, 'bytt');
  assert.equal(b.historikk().at(-1)!.tekst, 'Angret: La stå «Ola Hansen»');
  b.gjørOm();
  assert.equal(b.historikk().at(-1)!.tekst, 'Gjorde om: La stå «Ola Hansen»');

  (b.$(`[data-act="hist-hit"][data-hist="start"]`) as HTMLElement).click();
  assert.ok(b.iLesrekke(b.ut.steder).every((s) => s.st === 'bytt'));
  assert.equal(b.historikk().at(-1)!.tekst, 'Tilbake til slik det var før endringene');
  b.lukk();
});

test('the panel lists the newest entry first, says "Nå" on it and offers going back on the rest', () => {
  const p = (id: string, tid: string, tekst: string, art?: string): Endringspost => ({
    id,
    tid,
    tekst,
    ops: [{ k: 'a|x', e: '1' }],
    ...(art ? { art } : {}),
    sammendrag: { handlinger: [], typer: [], antall: 1, filer: [] },
  });
  const nå = new Date(2026, 11, 15, 15, 0);
  const html = historikkHtml(
    [
      p('1', new Date(2026, 11, 14, 9, 0).toISOString(), '<b>'),
      p('2', new Date(2026, 11, 15, 14, 5).toISOString(), 'Skjul «X»', 'angret'),
    ],
    false,
    true,
    nå,
  );
  const el = document.createElement('div');
  el.innerHTML = html;
  assert.deepEqual(
    [...el.querySelectorAll('.hist-dag')].map((d) => d.textContent),
    ['I dag', 'I går'],
  );
  assert.equal(el.querySelector('.hist-tekst')!.textContent, 'Skjul «X» Ctrl+Z');
  assert.ok(el.querySelectorAll('.hist-rad')[0].querySelector('.hist-nå'));
  assert.equal(el.querySelectorAll('.hist-rad')[1].querySelector('.hist-tekst')!.textContent, '<b>');
  assert.equal(el.querySelectorAll('[data-act="hist-hit"]').length, 2);
  assert.match(historikkHtml([], false, true, nå), /Ingen endringer ennå/);
  assert.ok(HIST_MAKS === 500);
});
