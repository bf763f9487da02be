import './testside';
import { test, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import {
  EgneFørste, flyttSpørsmål, navngivingTekster, nyttProsjektForslag, Nøkkelringvakt, Nøkkelringvarsel, Påminnelse,
  Startkort, Startramme, Vilkårsmodal,
} from './start';
import { godtaVilkår } from './vilkar';
const { cleanup, fireEvent, render, screen } = await import('@testing-library/react');

afterEach(cleanup);

test('nøkkelringvakten: spør først, slipper kommandoene på «OK, fortsett» og lukker seg etter 1,5 s', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const vist: (string | null)[] = [];
    const v = new Nøkkelringvakt((t) => vist.push(t));
    let sluppet = 0;
    void v.spør().then(() => sluppet++);
    void v.spør().then(() => sluppet++);
    await Promise.resolve();
    assert.equal(v.tilstand, 'før');
    assert.equal(sluppet, 0, 'ingen kommando går før brukeren har svart');
    v.fortsett();
    await Promise.resolve();
    assert.equal(sluppet, 2);
    assert.equal(v.tilstand, 'spør');
    v.hendelse(true); // a slow keyring command started 700 ms after the answer
    mock.timers.tick(700);
    v.hendelse(false);
    assert.equal(v.tilstand, null, 'lukkes når den siste trege kommandoen er ferdig');

    void v.spør();
    v.fortsett();
    v.hendelse(true);
    mock.timers.tick(1500);
    assert.equal(v.tilstand, 'spør', 'står mens en treg kommando går');
    v.hendelse(false);
    assert.equal(v.tilstand, null);

    void v.spør();
    v.fortsett();
    mock.timers.tick(1499);
    assert.equal(v.tilstand, 'spør');
    mock.timers.tick(1);
    assert.equal(v.tilstand, null);

    v.hendelse(true);
    assert.equal(v.tilstand, 'spør', 'en treg kommando uten varsel først viser «spør»');
    void v.spør();
    v.hendelse(true);
    assert.equal(v.tilstand, 'før', '«før» blir stående til brukeren svarer');
    assert.deepEqual(vist.slice(0, 3), ['før', 'før', 'spør']);
    v.stopp();
  } finally {
    mock.timers.reset();
  }
});

test('nøkkelringvarselet har knappen i «før» og ventelinjen i «spør», med ord for nøkkelringen på Linux', () => {
  let fortsatt = 0;
  const { rerender } = render(<Nøkkelringvarsel tilstand="før" onFortsett={() => fortsatt++} />);
  const dialog = screen.getByRole('dialog', { name: 'Nøkkelringen kommer til å spørre om lov' });
  assert.ok(!/macOS|Mac/.test(dialog.textContent!), 'nevner ikke macOS');
  assert.equal(document.activeElement!.textContent, 'OK, fortsett');
  fireEvent.click(screen.getByText('OK, fortsett'));
  assert.equal(fortsatt, 1);
  rerender(<Nøkkelringvarsel tilstand="spør" onFortsett={() => fortsatt++} />);
  assert.equal(screen.queryByText('OK, fortsett'), null);
  assert.ok(screen.getByRole('dialog', { name: 'Svar i vinduet fra nøkkelringen' }));
});

test('startkortene stenges mens noe pågår, og tilbakeføringen viser fremdriften', () => {
  const trykket: string[] = [];
  const f = (n: string) => () => trykket.push(n);
  const { rerender } = render(<Startkort opptatt={false} tilbakeføring={null} onRens={f('rens')} onTilbakefør={f('tb')} onTekst={f('tekst')} />);
  for (const n of ['Rens', 'Tilbakefør', 'Tekstverktøy']) fireEvent.click(screen.getByText(n));
  assert.deepEqual(trykket, ['rens', 'tb', 'tekst']);
  rerender(<Startkort opptatt={false} tilbakeføring="2 av 5" onRens={f('rens')} onTilbakefør={f('tb')} onTekst={f('tekst')} />);
  const tb = screen.getByText('Tilbakefører · 2 av 5').closest('button') as HTMLButtonElement;
  assert.equal(tb.disabled, true);
  rerender(<Startkort opptatt tilbakeføring={null} onRens={f('rens')} onTilbakefør={f('tb')} onTekst={f('tekst')} />);
  assert.ok([...document.querySelectorAll('.start-kort')].every((b) => (b as HTMLButtonElement).disabled));
});

test('startrammen viser «Sikkerhetskopier» bare når det finnes kopier, og fullsider uten knapper', () => {
  const { rerender, container } = render(<Startramme onHjem={() => {}} onNøkkel={() => {}} onVilkår={() => {}} />);
  assert.deepEqual([...container.querySelectorAll('.chrome-r .linkbtn')].map((b) => b.textContent), ['Nøkkel', 'Vilkår']);
  rerender(<Startramme onHjem={() => {}} onNøkkel={() => {}} onKopier={() => {}} onVilkår={() => {}} />);
  assert.deepEqual([...container.querySelectorAll('.chrome-r .linkbtn')].map((b) => b.textContent), ['Nøkkel', 'Sikkerhetskopier', 'Vilkår']);
  rerender(<Startramme onHjem={() => {}} side="Prosjekter" />);
  assert.equal(container.querySelector('.chrome-r'), null);
  assert.equal(container.querySelector('.brand .av')!.textContent, 'Prosjekter');
  assert.ok(container.querySelector('header.chrome.start-chrome[data-dra-vindu]'));
});

test('påminnelsen teller entall og flertall, og vises ikke uten gamle kopier', () => {
  const tilfeller: [number, string | null][] = [
    [0, null],
    [1, '1 sikkerhetskopi er eldre enn 30 dager'],
    [3, '3 sikkerhetskopier er eldre enn 30 dager'],
  ];
  for (const [n, fet] of tilfeller) {
    const { container, unmount } = render(<Påminnelse antall={n} størrelse="1,2 MB" onSeOver={() => {}} onSenere={() => {}} />);
    assert.equal(container.querySelector('.start-påminnelse b')?.textContent ?? null, fet);
    if (fet) assert.match(container.textContent!, /\(1,2 MB\)\. De inneholder originalene med personopplysninger\./);
    unmount();
  }
});

test('vilkårsmodalen viser godtatt-datoen bare når vilkårene er godtatt', () => {
  localStorage.clear();
  const { unmount } = render(<Vilkårsmodal onLukk={() => {}} />);
  assert.ok(screen.getByRole('dialog', { name: 'Vilkår og forbehold' }).querySelector('.vilkår-rulle .vilkår-tekst'));
  assert.equal(document.querySelector('.vilkår-godtatt'), null);
  unmount();
  godtaVilkår(new Date(2026, 10, 12, 12));
  render(<Vilkårsmodal onLukk={() => {}} />);
  assert.equal(document.querySelector('.vilkår-godtatt')!.textContent, 'Godtatt 12. november 2026');
});

test('første egne merking: teksten med og uten verdi, «Vis listen» lukker og åpner listen', () => {
  const skjedd: string[] = [];
  render(<EgneFørste verdi="Ola" onVisListen={() => skjedd.push('liste')} onLukk={() => skjedd.push('lukk')} />);
  assert.match(document.querySelector('.modal-b p')!.textContent!, /^«Ola» skjules nå i alle tekster og mapper Nivra leser/);
  assert.equal(document.activeElement!.textContent, 'Den er grei');
  fireEvent.click(screen.getByText('Vis listen'));
  assert.deepEqual(skjedd, ['lukk', 'liste']);
  cleanup();
  render(<EgneFørste verdi="" onVisListen={() => {}} onLukk={() => {}} />);
  assert.match(document.querySelector('.modal-b p')!.textContent!, /^Det du merker selv, skjules nå/);
});

test('nytt prosjekt: forslag med nummer, tekster for nytt og kopi', () => {
  assert.equal(nyttProsjektForslag('Sak', 0), 'Sak');
  assert.equal(nyttProsjektForslag('Sak', 2), 'Sak (3)');
  assert.equal(navngivingTekster('nytt', 'Sak').tittel, 'Nytt prosjekt for «Sak»');
  assert.equal(navngivingTekster('kopi', 'Sak').tittel, 'Lagre som nytt prosjekt');
});

test('flytting spør bare når færre enn halvparten av filene er der', () => {
  const tilfeller: ['mappe' | 'dokument', number, number, string | null][] = [
    ['mappe', 2, 4, null],
    ['mappe', 3, 4, null],
    ['mappe', 1, 4, 'Bare 1 av 4 filer fra prosjektet ligger i denne mappen. Er det en annen mappe, blir det som var bestemt sted for sted, borte. Bruke mappen likevel?'],
    ['mappe', 0, 3, 'Ingen av filene fra prosjektet ligger i denne mappen. Er det en annen mappe, blir det som var bestemt sted for sted, borte. Bruke mappen likevel?'],
    ['dokument', 0, 1, 'Dokumentet heter noe annet enn det prosjektet ble laget for. Er det et annet dokument, blir det som var bestemt sted for sted, borte. Bruke dokumentet likevel?'],
    ['dokument', 1, 1, null],
  ];
  for (const [som, treff, av, tekst] of tilfeller) assert.equal(flyttSpørsmål(som, treff, av)?.tekst ?? null, tekst, `${som} ${treff}/${av}`);
  assert.equal(flyttSpørsmål('mappe', 0, 2)!.ja, 'Bruk mappen');
});
