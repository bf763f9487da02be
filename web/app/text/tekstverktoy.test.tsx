import '../testside';
import { vent } from '../testside';
import { test, afterEach, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { glemSkjulesAlltid } from '../../projects/skjulesalltid';
import { filbakside, ROR, type Filbakside } from '../testfiler';
import { rtfTegn, tekstTilDocx, tekstTilRtf } from './eksport';
import { glemTekstlager, lagredeTekster, lagreTekst, IKKE_LÅST_OPP } from './tekstlager';
import { beholdTekst, eksportnavn, Tekstverktøy } from './tekstverktoy';
import { RikTekstfelt } from './rikfelt';
const { act, cleanup, fireEvent, render, screen } = await import('@testing-library/react');

let b: Filbakside;
beforeEach(() => {
  glemSkjulesAlltid();
  glemTekstlager();
  b = filbakside();
});
afterEach(cleanup);
const ferdig = async () => {
  for (let i = 0; i < 5; i++) await act(() => vent(5));
};

test('filnavn, behold-mengden og RTF-tegn', () => {
  assert.equal(eksportnavn('Svar: sak 2/2026', 'rens'), 'Svar- sak 2-2026 (renset)');
  assert.equal(eksportnavn('', 'tilbake'), 'Ny tekst (med navnene)');
  assert.equal(beholdTekst(['b', 'a', 'b']), 'a\nb');
  assert.equal(rtfTegn('{ø}\\😀\t'), '\\{\\u248?\\}\\\\\\u-10179?\\u-8704?\\tab ');
  assert.match(tekstTilRtf('a\r\nb'), /\{\\rtf1\\ansi\\ansicpg1252\\deff0.*\\f0\\fs22\na\\par\nb\n\}$/su);
});

test('Word-pakken: ett avsnitt per linje, faner som w:tab, og kontrolltegn fjernet', async () => {
  const zip = await JSZip.loadAsync(await tekstTilDocx('Hei\tdu\n\u0007<Kari>'));
  const doc = await zip.file('word/document.xml')!.async('string');
  assert.match(
    doc,
    /<w:p><w:r><w:t xml:space="preserve">Hei<\/w:t><w:tab\/><w:t xml:space="preserve">du<\/w:t><\/w:r><\/w:p>/,
  );
  assert.match(doc, /<w:t xml:space="preserve">&lt;Kari&gt;<\/w:t>/);
  assert.match(doc, /<w:pgSz w:w="11906" w:h="16838"\/>/);
  assert.ok(zip.file('[Content_Types].xml') && zip.file('_rels/.rels'));
});

test('tekstlageret: to lagringer samtidig gir begge, samme id beholder laget; en fremmed fil røres ikke', async () => {
  const [a] = await Promise.all([
    lagreTekst({ id: 't-1', navn: 'A', inn: 'Kari Nordmann', svar: '', behold: [] }),
    lagreTekst({ id: 't-2', navn: 'B', inn: 'Ola', svar: '', behold: [] }),
  ]);
  await vent(5);
  const a2 = await lagreTekst({ id: 't-1', navn: 'A', inn: 'Kari', svar: '', behold: [] });
  assert.equal(a2.laget, a.laget);
  assert.deepEqual((await lagredeTekster()).map((t) => t.id).sort(), ['t-1', 't-2']);
  const fil = b.filer.get(`${ROR}/tekster.nivra`)!;
  assert.doesNotMatch(fil, /Kari/, 'tekstene ligger forseglet');

  glemTekstlager();
  b.filer.set(`${ROR}/tekster.nivra`, 'NIVRA-RAVIZ-1\nikke-åpnes');
  assert.deepEqual(await lagredeTekster(), []);
  await assert.rejects(lagreTekst({ id: 't-3', navn: 'C', inn: 'x', svar: '', behold: [] }), {
    message: IKKE_LÅST_OPP,
  });
  assert.equal(b.filer.get(`${ROR}/tekster.nivra`), 'NIVRA-RAVIZ-1\nikke-åpnes');
});

test('verktøyet: «La stå» lar alle forekomster stå, og et svar med en ukjent merkelapp lister den', async () => {
  render(<Tekstverktøy onLukk={() => undefined} onListe={() => undefined} />);
  await ferdig();
  // A new text starts with formatting on; without it the plain field takes the text.
  assert.ok(document.querySelector('.rt-felt-rik'));
  fireEvent.click(screen.getByTitle('Formatering er på. Klikk for å ta den bort.'));
  await ferdig();
  assert.equal(screen.getByRole('status').textContent, 'Formateringen er tatt bort. Teksten står.');
  const felt = document.querySelector('.rt-felt') as HTMLTextAreaElement;
  fireEvent.change(felt, { target: { value: 'Kari Nordmann ringte. Kari Nordmann kommer. Ola Hansen også.' } });
  await ferdig();
  assert.equal(document.querySelectorAll('.rt-bak mark.rt-m').length, 3);
  const kari = [...document.querySelectorAll('.rt-rad')].find((r) => r.textContent!.includes('Kari'))!;
  assert.match(kari.textContent!, /×2/);
  fireEvent.click(kari.querySelector('input')!);
  await ferdig();
  assert.equal(document.querySelectorAll('.rt-bak mark.rt-m.står').length, 2, 'begge forekomstene står');
  assert.match(document.querySelector('.rt-panel h2')!.textContent!, /1 av 2/);

  fireEvent.click(screen.getByRole('tab', { name: /Tilbakefør tekst/ }));
  await ferdig();
  // The book is written once the text has been cleaned again under the books' lock.
  for (let i = 0; i < 200 && !b.filer.get(`${ROR}/tekstrens.bok`); i++) await act(() => vent(25));
  assert.ok(b.filer.get(`${ROR}/tekstrens.bok`), 'boken lagres når svaret velges');
  const svarfelt = document.querySelector('.rt-felt') as HTMLTextAreaElement;
  fireEvent.change(svarfelt, { target: { value: 'Takk, [Person 2]. Hilsen [Person 77].' } });
  await ferdig();
  assert.deepEqual(
    [...document.querySelectorAll('.rt-rad')].map((r) => r.textContent),
    ['[Person 2]→Ola Hansen', '[Person 77]→ukjent'],
  );
  assert.ok(screen.getByText('Ukjente merkelapper er laget et annet sted eller glemt. De står som de er.'));
});

test('the editor with formatting: what comes in is cleaned, a paste keeps only the editor tags and styles, and the text is told with it', async () => {
  const endret: [string, string][] = [];
  render(
    <RikTekstfelt
      html={
        '<h2 onclick="x()">Notat</h2><div>Til <b>Kari</b></div><img src="https://ond.example/x.png"><script>alert(1)</script>'
      }
      onEndre={(h, t) => endret.push([h, t])}
      merker={[]}
      plassholder="Skriv her"
    />,
  );
  await ferdig();
  const felt = document.querySelector('.rt-felt-rik') as HTMLElement;
  assert.equal(felt.innerHTML, '<h2>Notat</h2><div>Til <b>Kari</b></div>');
  assert.deepEqual(endret.at(-1), ['<h2>Notat</h2><div>Til <b>Kari</b></div>', 'Notat\nTil Kari\n']);
  assert.equal(felt.getAttribute('role'), 'textbox');
  assert.ok(document.querySelector('.rt-format[role="toolbar"][aria-label="Formatering"]'));

  // The caret after "Kari"; the clipboard holds a page with markup, a picture and a link.
  const kari = felt.querySelector('b')!.firstChild!;
  const r = document.createRange();
  r.setStart(kari, 4);
  r.collapse(true);
  document.getSelection()!.removeAllRanges();
  document.getSelection()!.addRange(r);
  const data = new Map([
    [
      'text/html',
      '<span> og </span><b style="color:red" onmouseover="x()">Ola</b> <img src="https://ond.example/y.png"><a href="https://ond.example/">lenke</a><script>alert(1)</script>',
    ],
    ['text/plain', ' og Ola lenke'],
  ]);
  fireEvent.paste(felt, { clipboardData: { getData: (t: string) => data.get(t) ?? '' } });
  await ferdig();
  // The editor's own tags and styles stay; the picture, the link, the handler and the script go.
  assert.doesNotMatch(felt.innerHTML, /<img|<a |href|onmouseover|script|ond\.example/);
  assert.match(felt.innerHTML, /<b style="color: red;">Ola<\/b>/);
  assert.equal(endret.at(-1)![1], 'Notat\nTil Kari og Ola lenke\n');
});

test('verktøyet: et klikk på et merke viser hva det blir, et høyreklikk utenfor tilbyr en egen merking', async () => {
  localStorage.removeItem('nivra.tekst-kodeliste');
  render(<Tekstverktøy onLukk={() => undefined} onListe={() => undefined} />);
  await ferdig();
  // The tool may open with the last test's state (it closed without «Tilbake»): tab 1, the plain field.
  fireEvent.click(screen.getByRole('tab', { name: /Rens tekst/ }));
  await ferdig();
  const av = screen.queryByTitle('Formatering er på. Klikk for å ta den bort.');
  if (av) fireEvent.click(av);
  await ferdig();
  const felt = document.querySelector('.rt-felt') as HTMLTextAreaElement;
  const tekst = 'Ola Hansen ringte i dag, x og Ola Hansen igjen.';
  fireEvent.change(felt, { target: { value: tekst } });
  await ferdig();
  const klikkVed = (i: number, høyre = false) => {
    felt.setSelectionRange(i, i);
    if (høyre) fireEvent.contextMenu(felt, { clientX: 300, clientY: 200 });
    else fireEvent.click(felt, { clientX: 300, clientY: 200 });
  };

  klikkVed(3);
  await ferdig();
  const pop = document.querySelector('.rt-pop[role="menu"]')!;
  assert.equal(pop.getAttribute('aria-label'), 'Ola Hansen');
  assert.match(pop.textContent!, /^PersonOla HansenBlir \[Person \d+\], alle 2 steder\.La stå$/);
  fireEvent.click(screen.getByRole('menuitem', { name: 'La stå' }));
  await ferdig();
  assert.equal(document.querySelector('.rt-pop'), null);
  assert.equal(document.querySelectorAll('.rt-bak mark.rt-m.står').length, 2);
  // Standing, the same click offers to hide it again.
  klikkVed(3, true);
  await ferdig();
  assert.match(document.querySelector('.rt-pop')!.textContent!, /Står i teksten\./);
  assert.ok(screen.getByRole('menuitem', { name: 'Skjul' }));
  fireEvent.click(document.querySelector('main')!);
  await ferdig();

  // One letter is not a marking; a word outside the marks is, with the types to choose from.
  klikkVed(tekst.indexOf('x'), true);
  await ferdig();
  assert.equal(document.querySelector('.rt-pop'), null);
  klikkVed(tekst.indexOf('ringte') + 2, true);
  await ferdig();
  const ny = document.querySelector('.rt-pop')!;
  assert.equal(ny.getAttribute('aria-label'), 'Skjul ringte');
  assert.equal(document.querySelector('.rt-bak mark.rt-valgt')?.textContent, 'ringte');
  assert.equal(ny.querySelectorAll('button').length, 8);
  assert.equal(ny.querySelector('button')!.className, 'btn');

  // The code list: on unless turned off, and the choice is kept.
  const kodeliste = document.querySelector('.rt-kodeliste')!;
  assert.match(kodeliste.className, / on$/);
  fireEvent.click(kodeliste);
  await ferdig();
  assert.equal(localStorage.getItem('nivra.tekst-kodeliste'), 'av');
  assert.equal(
    document.querySelector('.rt-melding')!.textContent,
    'Uten kodeliste: teksten kan bare føres tilbake på denne maskinen.',
  );
});

test('verktøyet: zoomen holder seg mellom 50 og 300 %, og en gruppe slås av og lagres', async () => {
  localStorage.setItem('nivra.rt-zoom', '5');
  render(<Tekstverktøy onLukk={() => undefined} onListe={() => undefined} />);
  await ferdig();
  const prosent = () => document.querySelector('.rt-zoom')!.textContent;
  assert.match(prosent()!, /100 %/, 'en lagret zoom utenfor grensene åpner på 100 %');
  for (let i = 0; i < 30; i++) fireEvent.keyDown(window, { key: '+', ctrlKey: true });
  await ferdig();
  assert.match(prosent()!, /300 %/);
  assert.equal(localStorage.getItem('nivra.rt-zoom'), '3');
  for (let i = 0; i < 30; i++) fireEvent.keyDown(window, { key: '-', ctrlKey: true });
  await ferdig();
  assert.match(prosent()!, /50 %/);
  fireEvent.keyDown(window, { key: '0', ctrlKey: true });
  await ferdig();
  assert.match(prosent()!, /100 %/);

  const telefon = screen.getByRole('checkbox', { name: 'Telefon og e-post' }) as HTMLInputElement;
  assert.equal(telefon.checked, true);
  fireEvent.click(telefon);
  await ferdig();
  assert.equal(telefon.checked, false);
  assert.match(document.querySelector('.rt-grupper summary')!.textContent!, /av 14/);
  const { lagret } = await import('../../boot/lagret');
  assert.doesNotMatch(String(lagret.les('tekstrens-grupper')), /kontakt/);
  assert.match(String(lagret.les('tekstrens-grupper')), /navn/);
});

test('verktøyet: «Lagre som …» lagrer teksten under navnet som er skrevet', async () => {
  render(<Tekstverktøy onLukk={() => undefined} onListe={() => undefined} />);
  await ferdig();
  fireEvent.click(screen.getByRole('tab', { name: /Rens tekst/ }));
  await ferdig();
  const rik = document.querySelector('.rt-felt-rik');
  if (!rik) fireEvent.change(document.querySelector('.rt-felt')!, { target: { value: 'Et notat om Kari Nordmann.' } });
  await ferdig();
  fireEvent.click(document.querySelector('.rt-fil-knapp')!);
  await ferdig();
  const lagreSom =
    screen.queryByRole('menuitem', { name: 'Lagre som …' }) ?? screen.getByRole('menuitem', { name: 'Gi nytt navn …' });
  fireEvent.click(lagreSom);
  await ferdig();
  fireEvent.change(screen.getByRole('textbox', { name: 'navn' }), { target: { value: '  Brev til Kari  ' } });
  fireEvent.submit(document.querySelector('.rt-fil-navngi')!);
  await ferdig();
  assert.equal(document.querySelector('.rt-melding')!.textContent, 'Lagret i Nivra som «Brev til Kari».');
  assert.ok((await lagredeTekster()).some((t) => t.navn === 'Brev til Kari'));
  assert.equal(document.querySelector('.rt-fil-knapp')!.textContent!.replace(/ ▾$/, ''), 'Brev til Kari');
});

test('grundig lesing: med setningsmodellen leses teksten 1,5 s etter siste endring, og en ny endring gir rask sjekk igjen', async () => {
  const sendt: string[][] = [];
  b.ekstra.setning_status = () => true;
  b.ekstra.setning_poeng = (a) => {
    sendt.push(a.setninger as string[]);
    return (a.setninger as string[]).map(() => -5);
  };
  render(<Tekstverktøy onLukk={() => undefined} onListe={() => undefined} />);
  await ferdig();
  // The tool may open with the memory of an earlier test: formatting off either way.
  const rik = screen.queryByTitle('Formatering er på. Klikk for å ta den bort.');
  if (rik) fireEvent.click(rik);
  await ferdig();
  const felt = document.querySelector('.rt-felt') as HTMLTextAreaElement;
  const merke = () => document.querySelector('.rt-lest-status')!;
  fireEvent.change(felt, { target: { value: 'Kari Nordmann ringte i dag. Hun kommer på møtet i morgen.' } });
  await ferdig();
  assert.equal(merke().className, 'rt-lest-status rask');
  assert.match(merke().getAttribute('title')!, /leser den når du stopper opp/);
  assert.ok(screen.getByText('Les grundig'));
  assert.equal(sendt.length, 0, 'not before the pause');
  await act(() => vent(1600));
  await ferdig();
  assert.equal(merke().className, 'rt-lest-status grundig');
  assert.equal(merke().textContent!.trim(), 'Lest grundig');
  assert.ok(sendt.length >= 1 && sendt.flat().some((s) => s.includes('hun kommer')), JSON.stringify(sendt));
  fireEvent.change(felt, { target: { value: 'Kari Nordmann ringte i dag. Hun kommer på møtet i morgen tidlig.' } });
  await ferdig();
  assert.equal(merke().textContent!.trim(), 'Rask sjekk');
});

test('verktøyet: en endring bare i formateringen er ulagret, og «Tilbake» spør før den forkastes', async () => {
  const { Spørvert } = await import('../sporsmal');
  const lagret = await lagreTekst({
    id: 't-fmt',
    navn: 'Brev',
    inn: 'Hei Kari\n',
    svar: '',
    behold: [],
    html: '<div>Hei <i>Kari</i></div>',
  });
  let lukket = 0;
  const vis = () =>
    render(
      <>
        <Tekstverktøy start={lagret} onLukk={() => lukket++} onListe={() => undefined} />
        <Spørvert />
      </>,
    );
  // Opened and left untouched: nothing to ask.
  vis();
  await ferdig();
  assert.equal(document.querySelector('.rt-ulagret'), null);
  fireEvent.click(document.querySelector('.rt-tilbake')!);
  await ferdig();
  assert.equal(lukket, 1);
  cleanup();

  vis();
  await ferdig();
  const felt = document.querySelector('.rt-felt-rik') as HTMLElement;
  felt.innerHTML = '<div><b>Hei</b> <i>Kari</i></div>';
  fireEvent.input(felt);
  await ferdig();
  assert.ok(document.querySelector('.rt-ulagret'), 'the file button shows the unsaved dot');
  fireEvent.click(document.querySelector('.rt-tilbake')!);
  await ferdig();
  assert.ok(screen.getByText('Teksten er ikke lagret i Nivra. Vil du forkaste den?'));
  fireEvent.click(screen.getByRole('button', { name: 'Avbryt' }));
  await ferdig();
  assert.equal(lukket, 1);
  assert.ok(document.querySelector('.rt-felt-rik'));
});
