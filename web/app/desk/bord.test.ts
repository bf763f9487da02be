import { side, vent } from '../testside';
import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { lagret } from '../../boot/lagret';
import { gjengivere, tekstposisjoner } from '../../viewer';
import { epostvisning } from '../../viewer/eml.gjengiver';
import { Arbeidsbord, uleseligSetning } from './arbeidsbord';
import { antall, esc, skrivefeiltekst, tidsfrist } from './hjelpere';
import { Tekstlag, tokens } from './tekstlag';
import { fil, funn, kode, lagBord } from './testbord';

void side;

beforeEach(() => localStorage.clear());
afterEach(() => document.body.replaceChildren());

const fot = (b: Arbeidsbord) => b.$('#pfoot .sum')!.textContent;

test('escaping covers markup and both quotes, and a hostile document reaches the page only as text', async () => {
  assert.equal(esc(`<a href="x" onclick='y'>&</a>`), '&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;&lt;/a&gt;');
  const ond = '<img src=x onerror="alert(1)"> <a href="javascript:alert(2)">lenke</a> <style>body{display:none}</style> Kari Nordmann';
  const f = fil(0, '"><b>navn</b>.txt', ond);
  const { b } = lagBord([f]);
  b.skanningStart();
  b.filLest(f, [funn(f, 'Kari Nordmann', 'person')], false);
  await b.skanningFerdig([f], [funn(f, 'Kari Nordmann', 'person')], true);
  await vent(5);
  const rot = b.$root;
  assert.equal(rot.querySelectorAll('img, a, style, script, [onerror], [onclick]').length, 0);
  assert.ok(b.$('#scroller')!.textContent!.includes('<img src=x onerror="alert(1)">'));
  assert.ok(b.$('#files')!.textContent!.includes('"><b>navn</b>.txt'));
  // The register's value and the file's name are text, also inside attributes.
  b.ui.åpneGrupper.add('person');
  b.tegnRegister();
  assert.equal(b.$('.er-t')!.getAttribute('title'), 'Kari Nordmann');
  assert.equal(b.$('.file')!.getAttribute('title'), '"><b>navn</b>.txt (1)');
});

test('the position map and the word layer: words, separators, repeated and reordered text', () => {
  assert.deepEqual(tokens('kari.nordmann@eksempel.no, A, B').map((t) => [t.t, t.w]), [
    ['kari.nordmann@eksempel.no', true], [', ', false], ['A', true], [', ', false], ['B', true],
  ]);
  const tekst = 'Per og Per\nRing 912\u00a034 567';
  const k = tekstposisjoner(['Per og ', 'Per', 'Ring 912 34 567'], tekst);
  assert.deepEqual([...k.kart[0]], [0, 1, 2, 3, 4, 5, 6]);
  assert.deepEqual([...k.kart[1]], [7, 8, 9]);
  assert.equal(k.kart[2][8], 19);
  assert.equal(k.dekning, 1);
  // A piece the view shows in another order than the text stands in still finds its own words.
  const rot = document.createElement('div');
  rot.innerHTML = '<p>ab cd</p><p class="nt">Lagt til</p><p>ef</p>';
  const lag = new Tekstlag({ id: 'doc-0', text: 'ab cd\nef' }, { art: 'tekst', rot, deler: [] }, document);
  assert.deepEqual(lag.ord.map((o) => [o.t, o.s, o.e]), [['ab', 0, 2], [' ', 2, 3], ['cd', 3, 5], ['ef', 6, 8]]);
  assert.deepEqual(lag.område(3, 8), [2, 3]);
  assert.deepEqual(lag.plass(0, 2), [0, 5]);
  assert.equal(lag.el.querySelectorAll('span.w').length, 3);
  // A word whose letters land apart in the text cannot be marked.
  const rot2 = document.createElement('div');
  rot2.innerHTML = '<p>abcd</p>';
  const lag2 = new Tekstlag({ id: 'doc-1', text: 'ab xx cd' }, { art: 'tekst', rot: rot2, deler: [] }, document);
  assert.deepEqual(lag2.ord.map((o) => [o.s, o.e]), [[-1, -1]]);
});

test('an e-mail shows its fields and body, and the other fields go to the strip', () => {
  const v = epostvisning(document, 'From: Kari <kari@x.no>\nTo: Ola\nSubject: Møte\nX-Mailer: Z\n\nHei Ola\n> sitert\n');
  assert.equal(v.rot.querySelector('.ml-subj')!.textContent, 'Møte');
  assert.deepEqual([...v.rot.querySelectorAll('dt')].map((d) => d.textContent), ['Fra', 'Til']);
  assert.ok(v.rot.querySelector('.ml-sitat'));
  assert.match(v.stripe!.textContent!, /X-Mailer: Z/);
});

test('the register counts, a place decided in its popover, a click that hides a value, and decisions kept across files', async () => {
  const a = fil(0, 'brev.txt', 'Hei Kari Nordmann.\nKari Nordmann ringte fra 912 34 567.\n');
  const c = fil(1, 'notat.md', 'Møte med Kari Nordmann om Per Hansen.\n');
  const { b } = lagBord([a, c]);
  b.skanningStart();
  b.filLeses('doc-0');
  assert.match(b.$('#scanov')!.textContent!, /Leser brev\.txt 1\u00a0av\u00a02/);
  const fa = [funn(a, 'Kari Nordmann', 'person'), funn(a, 'Kari Nordmann', 'person', 1), funn(a, '912 34 567', 'phone')];
  const fc = [funn(c, 'Kari Nordmann', 'person'), funn(c, 'Per Hansen', 'person')];
  b.filLest(a, fa, false);
  b.filLest(c, fc, false);
  await b.skanningFerdig([a, c], [...fa, ...fc], false);
  await vent(10);
  assert.equal(fot(b), '5 skjules0 får stå');
  assert.match(b.$('#toastRoot')!.textContent!, /Skanningen fant 5\u00a0steder i 2\u00a0filer\./);
  assert.match(b.$('#pbody')!.textContent!, /I mappen 3\u00a0opplysninger/);
  assert.match(b.$('#pbody')!.textContent!, /Personer2 · 4\u00a0steder/);
  assert.match(b.$('.file.on .fm')!.textContent!, /3\u00a0steder/);
  const marks = b.$$('.doc .m.first');
  assert.equal(marks.length, 3);
  assert.equal(marks[0].getAttribute('aria-description'), 'skjules som [Person 1]');

  // Right button on a mark: its place popover; "La stå her" lets this place stand.
  const ned = (el: Element, button: number, type = 'mousedown') =>
    el.dispatchEvent(new MouseEvent(type, { bubbles: true, button, buttons: button === 2 ? 2 : 1 }));
  ned(marks[0], 2);
  ned(marks[0], 2, 'mouseup');
  const behold = b.$('[data-act="o-behold"]');
  assert.ok(behold, 'place popover');
  behold!.click();
  assert.equal(fot(b), '4 skjules1 får stå');
  assert.ok(b.$$('.doc .m')[0].classList.contains('behold'));

  // A left click on a word without a mark hides it everywhere, as a hand finding.
  const hei = b.$$('.doc .w').find((w) => w.textContent === 'ringte')!;
  ned(hei, 0);
  ned(hei, 0, 'mouseup');
  assert.equal(fot(b), '5 skjules1 får stå');
  assert.ok(b.lager.funn.some((f) => f.source === 'hånd' && f.text === 'ringte'));
  await vent(1);

  // Another file and back: the decisions are the review state's, not the view's.
  (b.$('[data-file="doc-1"]') as HTMLElement).click();
  await vent(10);
  assert.equal(b.ui.doc, 'doc-1');
  (b.$('[data-file="doc-0"]') as HTMLElement).click();
  await vent(10);
  assert.ok(b.$$('.doc .m')[0].classList.contains('behold'));
  assert.equal(fot(b), '5 skjules1 får stå');

  // Switching the group of persons off takes their places out of the register; undo brings them back.
  b.ui.valgÅpne = true;
  b.tegnRegister();
  (b.$('[data-cat="navn"]') as HTMLElement).click();
  assert.equal(fot(b), '2 skjules0 får stå');
  b.angre();
  assert.equal(fot(b), '5 skjules1 får stå');
  b.lukk();
});

test('unreadable files: the row says so, the viewer gives the reason, the closing toast counts them', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann');
  const { b } = lagBord([a, { ...fil(1, 'b.docx', ''), text: '' }]);
  b.skanningStart();
  b.filLest(a, [funn(a, 'Kari Nordmann', 'person')], false);
  b.filUleselig('doc-1', 'filen er skadet');
  await b.skanningFerdig([a], [funn(a, 'Kari Nordmann', 'person')], false);
  assert.match(b.$('[data-file="doc-1"] .fm')!.textContent!, /kan ikke leses/);
  assert.match(b.$('#toastRoot')!.textContent!, /Skanningen fant 1\u00a0sted i 1\u00a0fil\. 1\u00a0fil kunne ikke leses\./);
  (b.$('[data-file="doc-1"]') as HTMLElement).click();
  await vent(5);
  assert.equal(b.$('.docfeil')!.textContent, 'Nivra kan ikke lese denne filen: filen er skadet. Den blir ikke med i kopiene.');
  assert.equal(uleseligSetning([{ navn: 'a', grunn: 'R' }, { navn: 'b', grunn: 'R' }, { navn: 'c', grunn: 'R' }]), '3 filer blir ikke med (R): a, b, c.');
  const seks = ['a', 'b', 'c', 'd', 'e', 'f'].map((n, i) => ({ navn: n, grunn: 'G' + i }));
  assert.match(uleseligSetning(seks), /^6 filer blir ikke med, Nivra kunne ikke lese dem: a \(G0\), b \(G1\), c \(G2\), d \(G3\) og 2 til\.$/);
  b.lukk();
});

test('zoom is clamped and stored, and the small helpers', async () => {
  lagret.skriv('zoom', '7');
  const { b } = lagBord([fil(0, 'a.txt', 'x')]);
  assert.equal(b.zoom, 3);
  assert.equal(lagret.les('zoom'), '3');
  b.zoomTrinn(1);
  assert.equal(b.zoom, 3);
  b.settZoom(0.52);
  b.zoomTrinn(-1);
  assert.equal(b.zoom, 0.5);
  b.lukk();
  assert.equal(antall(1, 'fil', 'filer'), '1\u00a0fil');
  assert.equal(
    skrivefeiltekst('Kunne ikke skrive /x: Permission denied (os error 13)'),
    'Nivra har ikke lov til å skrive kopiene der. Velg en mappe du kan lagre filer i, eller sjekk tilgangen til mappen. (Kunne ikke skrive /x: Permission denied (os error 13))',
  );
  await assert.rejects(tidsfrist(new Promise(() => undefined), 5, 'Filen ble ikke lest'), /Filen ble ikke lest på 0.005 sekunder\./);
});

test('without a scan files are only shown, and drawn veils come back over their page', async () => {
  const { b } = lagBord([fil(0, 'a.txt', 'Kari Nordmann skrev.')]);
  b.o.skann = false;
  b.filKlar(fil(0, 'a.txt', 'Kari Nordmann skrev.'));
  await vent(10);
  assert.equal(b.$$('#scroller .m').length, 0);
  assert.equal(fot(b), '0 skjules0 får stå');
  b.ui.valgÅpne = true;
  b.tegnRegister();
  assert.match(b.$('#pbody')!.textContent!, /Skanning er slått av\. Bare det du merker selv, skjules\./);
  // A veil on a page element of the shown document.
  const lag = b.DOC('doc-0')!;
  const side = document.createElement('div');
  side.className = 'pdf-side';
  side.dataset.side = '1';
  lag.el.appendChild(side);
  b.sett({ ...b.lager, slør: [{ id: 'slør-1', fil: 'doc-0', side: 1, form: 'frihånd', punkter: [[0, 0], [1, 0], [0.5, 1]], x: 0.1, y: 0.2, b: 0.3, h: 0.4 }] });
  b.mal();
  assert.equal(side.querySelector('polygon')!.getAttribute('points'), '0.0,0.0 1000.0,0.0 500.0,1000.0');
  assert.equal((side.querySelector('[data-slor-id]') as HTMLElement).style.width, '30%');
  (side.querySelector('[data-act="slor-stil"]') as HTMLElement).click();
  assert.equal(b.lager.slør![0].stil, 'blokk');
  b.lukk();
});

test('live playback sweeps a document of 10 words in steps of 2 and reveals its places behind the head', async () => {
  const f = fil(0, 'a.txt', 'en to tre fire Kari fem seks sju åtte ni');
  const rot = document.createElement('div');
  document.body.appendChild(rot);
  const b = new Arbeidsbord({
    rot, tittel: 'S', filer: [{ id: f.id, navn: f.name, ext: f.ext }], gjengivere, skann: true, live: true,
    hentBytes: async () => kode.encode(f.text),
  });
  const hoder: number[] = [];
  const synlig: boolean[] = [];
  const mal = b.mal.bind(b);
  b.mal = () => {
    if (b.ui.head) {
      hoder.push(b.ui.head.pos);
      synlig.push(b.synlig({ fil: f.id, start: f.text.indexOf('Kari') }));
    }
    mal();
  };
  b.skanningStart();
  b.filLest(f, [funn(f, 'Kari', 'person')], false);
  await b.skanningFerdig([f], [funn(f, 'Kari', 'person')], true);
  // Ten words and nine separators: W = 19, S = 2, the head runs while m < W + 4S = 27.
  assert.deepEqual(hoder, [0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26]);
  assert.equal(synlig[0], false);
  assert.equal(synlig[synlig.length - 1], true);
  b.lukk();
});

test('a document whose renderer fails shows its row and its reason, and the rest of the desk goes on', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann');
  const c = fil(1, 'b.txt', 'Per Hansen');
  const rot = document.createElement('div');
  document.body.appendChild(rot);
  const b = new Arbeidsbord({
    rot, tittel: 'S', filer: [a, c].map((f) => ({ id: f.id, navn: f.name, ext: f.ext })), skann: true,
    gjengivere: [{ kan: () => true, gjengi: async (_b, f) => {
      if (f.id === 'doc-0') throw new Error('Visningen brøt sammen.');
      return gjengivere.find((g) => g.kan('txt'))!.gjengi(_b, f, document);
    } }],
    hentBytes: async () => new Uint8Array(),
  });
  b.skanningStart();
  b.filLest(a, [funn(a, 'Kari Nordmann', 'person')], false);
  b.filLest(c, [funn(c, 'Per Hansen', 'person')], false);
  await b.skanningFerdig([a, c], [funn(a, 'Kari Nordmann', 'person'), funn(c, 'Per Hansen', 'person')], true);
  await vent(5);
  assert.equal(b.$('.docfeil')!.textContent, 'Visningen brøt sammen.');
  const rad = b.$('[data-file="doc-0"] .fm')!;
  assert.equal(rad.textContent, 'kan ikke vises');
  assert.equal(rad.getAttribute('title'), 'Visningen brøt sammen.');
  (b.$('[data-file="doc-1"]') as HTMLElement).click();
  await vent(5);
  assert.equal(b.$$('#scroller .m').length, 3);
  assert.equal(fot(b), '2 skjules0 får stå');
  b.lukk();
});

test('the number book numbers the register: one person keeps her label in another folder and after a restart, saved 800 ms after a change', async () => {
  const { lagNummerbok } = await import('../../keys/nummerbok');
  const kodefn = (type: string, tekst: string) => `${type}|${tekst}`;
  let lagret: unknown = null;
  const lagringer: number[] = [];
  const mappe = async (filer: ReturnType<typeof fil>[], funnene: ReturnType<typeof funn>[], bok: ReturnType<typeof lagNummerbok>) => {
    const { b } = lagBord(filer, {
      nummerbok: {
        bok,
        lagre: () => {
          lagringer.push(performance.now());
          lagret = bok.data();
        },
      },
    });
    b.skanningStart();
    for (const f of filer) b.filLest(f, funnene.filter((x) => x.fileId === f.id), false);
    await b.skanningFerdig(filer, funnene, false);
    await vent(10);
    const lapper = new Map(Object.values(b.ut.opplysninger).map((e) => [e.verdi, e.token]));
    return { b, lapper };
  };
  const a = fil(0, 'brev.txt', 'Hei Kari Nordmann.\n');
  const første = await mappe([a], [funn(a, 'Kari Nordmann', 'person')], lagNummerbok(null, kodefn));
  const kari = første.lapper.get('Kari Nordmann')!;
  assert.match(kari, /^\[PERSON_\d{7}\]$/u);
  assert.equal(første.b.$$('.doc .m.first')[0]?.getAttribute('aria-description'), `skjules som [Person ${kari.slice(8, -1)}]`);
  assert.equal(lagringer.length, 0, 'not at once');
  await vent(900);
  assert.equal(lagringer.length, 1);
  første.b.lukk();

  // Another folder, with a book opened from what was saved: Kari keeps her label, Ola gets a new one.
  const c = fil(0, 'notat.md', 'Ola Hansen møtte Kari Nordmann.\n');
  const andre = await mappe([c], [funn(c, 'Ola Hansen', 'person'), funn(c, 'Kari Nordmann', 'person')], lagNummerbok(lagret, kodefn));
  assert.equal(andre.lapper.get('Kari Nordmann'), kari);
  assert.match(andre.lapper.get('Ola Hansen')!, /^\[PERSON_\d{7}\]$/u);
  assert.notEqual(andre.lapper.get('Ola Hansen'), kari);
  // A desk closed before the wait is over saves at once.
  andre.b.lukk();
  assert.equal(lagringer.length, 2);
  assert.equal(Object.keys((lagret as { typer: { person: object } }).typer.person).length, 2);
});
