import { vent } from '../testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { finnTreff, iTagg, utenMarkup } from '../../gjennomgang';
import { søkHtml } from './sok';
import { fil, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

test('in mail and web pages, hits inside tags are skipped and snippets lose their markup', () => {
  const e = fil(0, 'brev.eml', '<span class="x">Hei span &amp; s&oslash;k</span>');
  const treff = finnTreff('span', [e]);
  assert.equal(treff.length, 1);
  assert.ok(iTagg(e.text, 1) && !iTagg(e.text, treff[0].start));
  const { liste } = søkHtml({ q: 'span', treff, i: -1 }, [e]);
  assert.match(liste!, /Hei <mark>span<\/mark> &amp; søk/);
  assert.equal(utenMarkup('ss">a<b>c</b>d<e'), ' a c d ');
});

test('the list caps at 2000 hits, lists 60, and tells hits inside longer words apart', () => {
  const mange = fil(0, 'a.txt', 'ab '.repeat(2500));
  const treff = finnTreff('ab', [mange]);
  assert.equal(treff.length, 2000);
  const { tall, liste } = søkHtml({ q: 'ab', treff, i: -1 }, [mange]);
  assert.equal(tall, '2000');
  assert.match(liste!, /… og 1940 til\. Bruk ↵ for å gå videre\./);
  assert.equal((liste!.match(/class="sok-rad/g) ?? []).length, 60);

  const p = fil(1, 'p.txt', 'Per og Perle');
  const h = søkHtml({ q: 'Per', treff: finnTreff('Per', [p]), i: 0 }, [p]);
  assert.equal(h.tall, '1 av 2');
  assert.match(h.liste!, />Skjul 1</);
  assert.match(h.liste!, /1\u00a0treff står inne i et lengre ord/);
  assert.match(søkHtml({ q: 'xy', treff: [], i: -1 }, [p]).liste!, /Ingen treff for «xy»/);
});

test('a search in the desk lists a name in every file, steps round with Enter, and hides it everywhere', async () => {
  const a = fil(0, 'a.txt', 'Brev fra Kari Nordmann.\n');
  const c = fil(1, 'b.txt', 'Svar til Kari Nordmann, og Kari igjen.\n');
  const { b } = lagBord([a, c]);
  b.skanningStart();
  await b.skanningFerdig([a, c], [], true);
  await vent(10);
  const felt = b.$('#sokFelt') as HTMLInputElement;
  felt.value = 'kari';
  felt.dispatchEvent(new Event('input', { bubbles: true }));
  const enter = (shift = false) =>
    felt.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', shiftKey: shift, bubbles: true }));
  enter();
  await vent(10);
  assert.equal(b.$('#sokTall')!.textContent, '1 av 3');
  assert.deepEqual(
    b.$$('#sokListe .sok-filnavn').map((e) => e.textContent),
    ['a.txt', 'b.txt'],
  );
  enter(true);
  await vent(10);
  assert.equal(b.$('#sokTall')!.textContent, '3 av 3');
  assert.equal(b.ui.doc, c.id);
  assert.ok(b.$$('.doc .treff.na-treff').length > 0);
  enter();
  await vent(10);
  assert.equal(b.$('#sokTall')!.textContent, '1 av 3', 'from the last hit Enter goes to the first');
  (b.$('[data-act="sok-skjul"]') as HTMLElement).click();
  await vent(5);
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, '«Kari» skjules på 3\u00a0steder i mappen.');
  assert.equal(felt.value, '');
  b.lukk();
});
