import { vent } from '../testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { FLYTT_MS } from './tur';
import { fil, funn, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

/** Waits until the walk waits for an answer (or has ended). */
async function påSvar(b: { ui: { det: { resolve: unknown } | null } }) {
  for (let i = 0; i < 200 && b.ui.det && !b.ui.det.resolve; i++) await vent(10);
}

const tast = (key: string) =>
  document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));

async function bord(utenOla = false) {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte Ola Hansen.\n');
  const c = fil(1, 'b.txt', 'Per Berg svarte Kari Nordmann.\n');
  const { b } = lagBord([a, c]);
  b.skanningStart();
  const alle = [
    funn(a, 'Kari Nordmann', 'person'),
    funn(a, 'Ola Hansen', 'person'),
    funn(c, 'Per Berg', 'person'),
    funn(c, 'Kari Nordmann', 'person'),
  ];
  await b.skanningFerdig([a, c], utenOla ? alle.filter((f) => f.text !== 'Ola Hansen') : alle, true);
  await vent(10);
  return { a, c, b };
}

test('the walk over the unresolved asks at each place across files, counts answers once, and returns where it began', async () => {
  const { a, b } = await bord();
  b.sett({ ...b.lager, steder: Object.fromEntries(b.ut.steder.map((s) => [s.nøkkel, { st: 'sjekk' as const }])) });
  b.mal();
  const undo = b.ui.angre.undo.length;
  tast('g');
  await vent(5);
  assert.ok(b.ui.det);
  assert.equal(b.ui.angre.undo.length, undo + 1, 'the whole walk is one undo step');
  assert.match(b.$('#det .det-nr')!.textContent!, /^1\u00a0av\u00a04$/);
  assert.ok((b.$('#det [data-act="d-forrige"]') as HTMLButtonElement).disabled);
  tast('ArrowLeft');
  await vent(5);
  assert.equal(b.ui.det!.i, 0, 'no step back from the first place');
  tast('b');
  await vent(250);
  await påSvar(b);
  tast('ArrowLeft');
  await vent(20);
  await påSvar(b);
  tast('Enter');
  await vent(250);
  await påSvar(b);
  assert.equal(b.ui.det!.stats.bytt, 1);
  assert.equal(b.ui.det!.stats.behold, 0, 'the place counts once, as hidden');
  // The next place is in the other file: the walk says so before it opens it.
  tast('ArrowRight');
  await vent(20);
  assert.match(b.$('#det .det-spm')!.textContent!, /^Videre til b\.txt …/);
  tast('Escape');
  await vent(FLYTT_MS + 100);
  assert.equal(b.ui.det, null);
  assert.equal(b.ui.doc, a.id, 'the other file is not opened; the user is back where the walk began');
  assert.equal(b.$('#det'), null);
  assert.equal(
    b.$('#toastRoot .toast-t')!.textContent,
    '«Uavklart»: 1 skjules, 3 ikke avgjort. Du er tilbake der du var.',
  );
  tast('z');
  b.lukk();
});

test('a walk over a new value hides its clear places without showing them, and refuses undo while it runs', async () => {
  const { b } = await bord(true);
  const ola = b.$$('.doc .w').find((w) => w.textContent === 'Ola')!;
  ola.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
  assert.match(b.$('#popRoot .pop-tall')!.textContent!, /^1\u00a0sted i 1\u00a0fil/);
  (b.$('#popRoot [data-act="c-gjennom"]') as HTMLElement).click();
  await vent(20);
  assert.equal(b.ui.det, null, 'nothing left to show');
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, '«Ola Hansen»: 1 skjules.');
  const e = Object.values(b.ut.opplysninger).find((x) => x.verdi === 'Ola Hansen')!;
  assert.ok(
    e.nøkler.every((k) => !(k in b.lager.nye)),
    'no longer marked new',
  );

  const kari = Object.values(b.ut.opplysninger).find((x) => x.verdi === 'Kari Nordmann')!;
  b.gåGjennomOpplysning!(kari);
  await vent(20);
  assert.ok(b.ui.det);
  b.angre();
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, 'Avslutt gjennomgangen først (Esc).');
  await påSvar(b);
  (b.$('#det [data-act="d-stopp"]') as HTMLElement).click();
  await vent(50);
  assert.equal(b.ui.det, null);
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, '«Kari Nordmann»: ingen endringer. Du er tilbake der du var.');
  b.lukk();
});

test('the walk zooms in on small print of a PDF page, back out for the next file, and back to the zoom of before at the end', async () => {
  const { b } = await bord(true);
  await b.visDok('doc-0');
  b.DOC('doc-0')!.el.classList.add('pdf-side');
  // A test page lays nothing out: the words of the page are 8 px high at zoom 1, the others 14.
  const proto = HTMLElement.prototype;
  const før = proto.getBoundingClientRect;
  proto.getBoundingClientRect = function (this: HTMLElement) {
    const h = this.classList.contains('w') ? (this.closest('.pdf-side') ? 8 : 14) * b.zoom : 0;
    return {
      left: 10,
      top: 40,
      width: 50,
      height: h,
      right: 60,
      bottom: 40 + h,
      x: 10,
      y: 40,
      toJSON: () => ({}),
    } as DOMRect;
  };
  try {
    const kari = Object.values(b.ut.opplysninger).find((x) => x.verdi === 'Kari Nordmann')!;
    b.gåGjennomOpplysning!(kari);
    await påSvar(b);
    assert.equal(b.ui.doc, 'doc-0');
    assert.equal(b.zoom, 2, '8 px at zoom 1 is read at 16 px');
    assert.equal(b.ui.det!.zoomFør, 1);
    tast('ArrowRight');
    await vent(FLYTT_MS + 100);
    await påSvar(b);
    assert.equal(b.ui.doc, 'doc-1');
    assert.equal(b.zoom, 1, 'the next file is shown at the zoom of before');
    assert.equal(b.ui.det!.zoomFør, null);
    tast('ArrowLeft');
    await vent(FLYTT_MS + 100);
    await påSvar(b);
    assert.equal(b.zoom, 2);
    tast('Escape');
    await vent(50);
    assert.equal(b.ui.det, null);
    assert.equal(b.zoom, 1, 'the walk ends at the zoom it began with');
  } finally {
    proto.getBoundingClientRect = før;
  }
  b.lukk();
});
