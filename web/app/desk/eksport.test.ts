// The File menu's export entries, their keys, the selection bar's "Eksporter" and the discreet
// mode key, pressed on a real desk and judged by what the user sees: the copies dialog and its
// scope, the root's class, the toast, and what the style sheet does to the values.
import { vent } from '../testside';
import { test, afterEach, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { diskret, settDiskret } from '../../boot/lagret';
import { eksportmodusFor, type Eksportkilde, type Eksportstand } from '../../gjennomgang';
import { menyvirkning } from '../rotlogikk';
import { Kopidialog } from './kopier';
import { fil, funn, lestBord } from './testbord';
import { DISKRET_AV, DISKRET_PÅ } from './tastevirke';

beforeEach(() => localStorage.clear());
afterEach(() => {
  settDiskret(false, false);
  document.body.replaceChildren();
  document.head.replaceChildren();
});

async function bord() {
  const filer = [
    fil(0, 'brev.txt', 'Hei Kari Nordmann, ring 912 34 567.'),
    fil(1, 'notat.txt', 'Kari Nordmann kom.'),
    fil(2, 'vedtak.txt', 'Vedtak for Ola Hansen.'),
  ];
  const { b } = await lestBord(filer, [
    funn(filer[0], 'Kari Nordmann', 'person'),
    funn(filer[0], '912 34 567', 'phone'),
    funn(filer[1], 'Kari Nordmann', 'person'),
    funn(filer[2], 'Ola Hansen', 'person'),
  ]);
  await vent(10);
  b.kopier = new Kopidialog(b, {});
  return b;
}

/** A menu entry chosen as the root carries it out: its effect on the window. */
function velgMeny(id: string): void {
  const v = menyvirkning(id, { godtatt: true, spørsmål: false, opptatt: false, deskÅpen: true, økt: true });
  assert.ok(v && v.slag === 'hendelse', id);
  dispatchEvent('detalj' in v ? new CustomEvent(v.navn, { detail: v.detalj }) : new CustomEvent(v.navn));
}

const tast = (key: string, code: string, shift = false) =>
  document.dispatchEvent(
    new KeyboardEvent('keydown', { key, code, ctrlKey: true, shiftKey: shift, bubbles: true, cancelable: true }),
  );

/** The scope the open dialog shows pressed, or null when it is closed. */
const omfang = () =>
  document.querySelector('#modalRoot .modal-final')
    ? ((document.querySelector('.modal-final .eks-valg.on') as HTMLElement | null)?.dataset.eksport ?? '?')
    : null;
const lukk = () => (document.querySelector('.modal-f [data-act="k-tilbake"]') as HTMLElement).click();

test('the File menu and its keys open the copies dialog on all files, the open one, or the chosen ones', async () => {
  const b = await bord();
  velgMeny('eksporter');
  assert.equal(omfang(), 'alle');
  assert.match(b.$('#lagKnapp')!.textContent!, /3\u00a0kopier/);
  lukk();
  velgMeny('eksporter-fil');
  assert.equal(omfang(), 'denne');
  assert.match(b.$('.fj-sum')!.textContent!, /Gjelder bare denne filen\.$/);
  lukk();
  assert.equal(omfang(), null);

  // Two files chosen with Ctrl-click: the selection bar's "Eksporter", and both menu entries,
  // export the chosen ones (the menu's label then says so).
  b.$<HTMLElement>('[data-file="doc-2"]')!.dispatchEvent(new MouseEvent('click', { ctrlKey: true, bubbles: true }));
  assert.equal(b.utvalg.size, 2);
  b.$<HTMLElement>('.utvalg-bar [data-act="eksporter-valgte"]')!.click();
  assert.equal(omfang(), 'valgte');
  assert.match(b.$('.fj-sum')!.textContent!, /Gjelder bare de valgte filene\.$/);
  lukk();
  for (const id of ['eksporter', 'eksporter-fil']) {
    velgMeny(id);
    assert.equal(omfang(), 'valgte', id);
    lukk();
  }
  b.lukk();
});

test('the menu does not open the dialog while the folder is read, while it opens, or during a review walk', async () => {
  const b = await bord();
  b.ui.scanning = true;
  velgMeny('eksporter');
  b.$<HTMLElement>('[data-file="doc-2"]')!.dispatchEvent(new MouseEvent('click', { ctrlKey: true, bubbles: true }));
  b.$<HTMLElement>('.utvalg-bar [data-act="eksporter-valgte"]')?.click();
  assert.equal(omfang(), null, 'not while scanning');
  b.ui.scanning = false;
  b.åpnes = true;
  velgMeny('eksporter');
  assert.equal(omfang(), null, 'not while the folder opens');
  b.åpnes = false;
  b.gåGjennomOpplysning!(Object.values(b.ut.opplysninger).find((x) => x.verdi === 'Kari Nordmann')!);
  await vent(20);
  assert.ok(b.tur?.(), 'a review walk runs');
  velgMeny('eksporter-fil');
  b.$<HTMLElement>('.utvalg-bar [data-act="eksporter-valgte"]')?.click();
  b.$<HTMLElement>('#pfoot [data-act="final"]')?.click();
  assert.equal(omfang(), null, 'not during the walk');
  b.lukk();
});

test('the scope rule: chosen files win over the menu, and nothing opens where it must not', () => {
  const s: Eksportstand = { valgte: 0, tur: false, leser: false, åpnes: false };
  const rader: [Eksportkilde, Partial<Eksportstand>, string | null][] = [
    [{ fra: 'meny', detalj: 'alle' }, {}, 'alle'],
    [{ fra: 'meny', detalj: 'denne' }, {}, 'denne'],
    [{ fra: 'meny', detalj: 'denne' }, { valgte: 2 }, 'valgte'],
    [{ fra: 'meny', detalj: 'alle' }, { leser: true }, null],
    [{ fra: 'meny', detalj: 'alle' }, { åpnes: true }, null],
    [{ fra: 'meny', detalj: 'alle' }, { tur: true }, null],
    [{ fra: 'utvalg' }, { valgte: 1 }, 'valgte'],
    [{ fra: 'utvalg' }, { valgte: 1, leser: true }, null],
    [{ fra: 'utvalg' }, { valgte: 1, tur: true }, null],
    [{ fra: 'lag' }, {}, 'alle'],
    [{ fra: 'lag' }, { valgte: 3 }, 'valgte'],
    [{ fra: 'lag' }, { tur: true }, null],
  ];
  for (const [k, e, m] of rader) assert.equal(eksportmodusFor(k, { ...s, ...e }), m, JSON.stringify([k, e]));
});

test('Ctrl+Shift+D switches discreet mode on the desk: the class, the stored setting, the toast, the values hidden', async () => {
  // The window's own style sheets, so the test sees what the page does to the values.
  for (const f of ['komponenter.css', 'bord.css']) {
    const stil = document.createElement('style');
    stil.textContent = readFileSync(join(process.cwd(), 'app/styles', f), 'utf8');
    document.head.appendChild(stil);
  }
  const b = await bord();
  b.startHistorikk([], { bruker: { navn: 'Kari', bruker: 'kari', maskin: 'pc' } });
  b.settStedStatus(b.iLesrekke(b.ut.steder)[0], 'behold');
  await vent(800);
  b.endringer.veksle(true);
  const historie = b.$('#hist .hist-rad .hist-tekst')!;
  assert.match(historie.textContent!, /Kari Nordmann/);
  const uklar = (el: Element) => getComputedStyle(el).filter.includes('blur');
  assert.equal(uklar(historie), false);

  tast('D', 'KeyD', true);
  assert.ok(document.documentElement.classList.contains('diskret'));
  assert.equal(diskret(), true, 'stored');
  const toast = b.$('#toastRoot .toast')!;
  assert.equal(toast.querySelector('.toast-t')!.textContent, DISKRET_PÅ);
  assert.ok(toast.classList.contains('åpen'));
  assert.equal(uklar(toast), false, 'the toast that says so stays readable');
  b.ui.åpneGrupper.add('person');
  b.tegnRegister();
  const verdier = ['#hist .hist-rad .hist-tekst', '.er .er-t'].map((s) => b.$(s)!);
  assert.deepEqual(verdier.map(uklar), [true, true], 'the history and the register hide the values');
  b.toast('Skjult «Kari Nordmann» i 2 filer.');
  assert.equal(uklar(b.$('#toastRoot .toast')!), true, 'other toasts are blurred');

  tast('D', 'KeyD', true);
  assert.ok(!document.documentElement.classList.contains('diskret'));
  assert.equal(diskret(), false);
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, DISKRET_AV);
  assert.equal(uklar(b.$('#hist .hist-rad .hist-tekst')!), false);
  b.lukk();
});
