import './testside';
import { test, afterEach, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { lagret, settOppInnstillinger } from '../boot/lagret';
import { finderValg, gruppeliste, Innstillingsvindu, sisteSammendrag, UTEN_REGLER, type Finderstatus, type Innstillingsregler } from './innstillinger';
import { vent } from './testside';
const { act, cleanup, fireEvent, render, screen } = await import('@testing-library/react');

let skrevet: Record<string, string>[] = [];
beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = '';
  skrevet = [];
  settOppInnstillinger({}, async (json) => void skrevet.push(JSON.parse(json)));
});
afterEach(cleanup);

const sett = (kart: Record<string, string>) => settOppInnstillinger(kart, async (json) => void skrevet.push(JSON.parse(json)));
const regler = (r: Partial<Innstillingsregler>): Innstillingsregler => ({ ...UTEN_REGLER, ...r });
const status = (s: Partial<Finderstatus>) => async () => ({ stottet: true, lagtInn: false, avAvRetningslinjer: false, ...s });

async function åpne(r: Innstillingsregler = UTEN_REGLER, s?: () => Promise<Finderstatus>, del = 'Filbehandler og tjenester') {
  const lukket: string[] = [];
  render(<Innstillingsvindu onLukk={() => lukket.push('lukk')} onKopier={() => lukket.push('kopier')} regler={r} finderStatus={s} />);
  await act(() => vent());
  if (del) fireEvent.click(screen.getByRole('button', { name: del }));
  return lukket;
}

test('finderValg leser egne innstillinger i modus egne, ellers siste skanning, og forkaster ukjente verdier', () => {
  const tilfeller: [Record<string, string>, ReturnType<typeof finderValg>][] = [
    [{}, { grupper: null, ansikter: null, kodeform: 'kort' }],
    [{ 'skann-grupper': '["navn","tull",3,"sak"]', ansikter: '0', kodeform: 'svart' }, { grupper: ['navn', 'sak'], ansikter: false, kodeform: 'svart' }],
    [{ 'skann-grupper': '{"navn":1}', ansikter: 'ja', kodeform: 'rar' }, { grupper: null, ansikter: null, kodeform: 'kort' }],
    [{ 'finder-modus': 'egne', 'finder-grupper': '["fnr"]', 'finder-ansikter': '1', 'finder-kodeform': 'lapp', kodeform: 'svart' }, { grupper: ['fnr'], ansikter: true, kodeform: 'lapp' }],
    [{ 'finder-modus': 'egne', kodeform: 'svart' }, { grupper: null, ansikter: null, kodeform: null }],
  ];
  for (const [kart, ut] of tilfeller) assert.deepEqual(finderValg((k) => kart[k] ?? null), ut, JSON.stringify(kart));
});

test('sammendraget: én eller to grupper med «og», flere som «og N til», ansikter og kodeform', () => {
  assert.equal(gruppeliste([]), 'Ingen grupper');
  assert.equal(gruppeliste(['Navn']), 'Navn');
  assert.equal(gruppeliste(['Navn', 'Konto']), 'Navn og Konto');
  assert.equal(gruppeliste(['Navn', 'Konto', 'Datoer']), 'Navn, Konto og 1 til');
  assert.equal(
    sisteSammendrag({ grupper: ['dato', 'navn', 'penger', 'alder'], ansikter: null, kodeform: null }, UTEN_REGLER),
    'Navn, Konto og 1 til · ansikter pikseleres · kort kode og kodeliste',
  );
  assert.equal(
    sisteSammendrag({ grupper: [], ansikter: false, kodeform: 'svart' }, regler({ låsteGrupper: new Set(['helse']) })),
    'Sensitiv · ansikter står · svart sladd (pdf)',
  );
  assert.equal(sisteSammendrag({ grupper: null, ansikter: true, kodeform: 'full' }, UTEN_REGLER), 'Navn, Fødselsnummer og 7 til · ansikter pikseleres · full kode i teksten');
});

test('visning: antall prosjekter skrives og meldes, diskretmodus setter klassen og lagres', async () => {
  sett({ startprosjekter: '7' });
  let meldt = 0;
  const f = () => meldt++;
  addEventListener('nivra-startprosjekter', f);
  try {
    await åpne(UTEN_REGLER, undefined, '');
    assert.equal(screen.getByRole('button', { name: 'Visning' }).getAttribute('aria-current'), 'page');
    assert.equal(screen.getByRole('radio', { name: '3' }).getAttribute('aria-checked'), 'true', 'ugyldig verdi vises som 3');
    fireEvent.click(screen.getByRole('radio', { name: 'Ingen' }));
    assert.equal(lagret.les('startprosjekter'), '0');
    assert.equal(meldt, 1);
    fireEvent.click(screen.getByText('Diskretmodus'));
    assert.ok(document.documentElement.classList.contains('diskret'));
    assert.equal(skrevet.at(-1)!.diskret, '1');
    fireEvent.click(screen.getByText('Diskretmodus'));
    assert.ok(!document.documentElement.classList.contains('diskret'));
    assert.equal(skrevet.at(-1)!.diskret, '0');
    fireEvent.click(screen.getByText('Se skanningen live'));
    assert.equal(lagret.les('live'), '1');
    assert.equal(lagret.les('live-sett'), '1');
  } finally {
    removeEventListener('nivra-startprosjekter', f);
  }
});

test('egne innstillinger første gang skriver alle tre valgene, så filbehandlerkjøringer ikke følger appen lenger', async () => {
  sett({ 'skann-grupper': '["navn","fnr"]', ansikter: '0', kodeform: 'full' });
  await åpne();
  assert.match(document.querySelector('.innst-sammendrag')!.textContent!, /^Navn og Fødselsnummer · ansikter står · full kode i teksten$/);
  fireEvent.click(screen.getByRole('radio', { name: 'Egne innstillinger' }));
  const sist = skrevet.at(-1)!;
  assert.equal(sist['finder-modus'], 'egne');
  assert.deepEqual(JSON.parse(sist['finder-grupper']), ['navn', 'fnr']);
  assert.equal(sist['finder-ansikter'], '0');
  assert.equal(sist['finder-kodeform'], 'full');
  fireEvent.click(screen.getByText('Konto'));
  assert.deepEqual(JSON.parse(lagret.les('finder-grupper')!), ['navn', 'fnr', 'penger']);
  fireEvent.click(screen.getByText('Ansikter'));
  assert.equal(lagret.les('finder-ansikter'), '1');
  fireEvent.click(screen.getByRole('radio', { name: 'Bare merkelapper' }));
  assert.equal(lagret.les('finder-kodeform'), 'lapp');
  assert.equal(document.querySelector('.innst-kodeform')!.textContent, 'Lett å lese, men kan ikke føres tilbake til originalen.');
});

test('det retningslinjene låser, vises som på og kan ikke endres', async () => {
  sett({ 'finder-modus': 'egne', 'finder-grupper': '["navn"]', 'finder-ansikter': '0', 'finder-kodeform': 'kort' });
  const r = regler({ låsteGrupper: new Set(['helse']), ansikterAlltid: true, kodeform: 'svart', sattAv: 'Satt av Nav' });
  await åpne(r, status({ lagtInn: true }));
  const helse = screen.getByText('Sensitiv').closest('button')!;
  assert.equal(helse.getAttribute('aria-pressed'), 'true');
  assert.equal(helse.title, 'Satt av Nav');
  const før = skrevet.length;
  fireEvent.click(helse);
  fireEvent.click(screen.getByText('Ansikter'));
  fireEvent.click(screen.getByRole('radio', { name: 'Kort kode og kodeliste' }));
  assert.equal(skrevet.length, før, 'ingenting skrives');
  assert.equal(helse.getAttribute('aria-pressed'), 'true');
  assert.equal(screen.getByText('Ansikter').closest('button')!.getAttribute('aria-pressed'), 'true');
  const svart = screen.getByRole('radio', { name: 'Svart sladd (PDF)' }) as HTMLButtonElement;
  assert.equal(svart.getAttribute('aria-checked'), 'true');
  for (const navn of ['Kort kode og kodeliste', 'Full kode i teksten', 'Bare merkelapper']) {
    const b = screen.getByRole('radio', { name: navn }) as HTMLButtonElement;
    assert.equal(b.disabled, true, navn);
    assert.equal(b.title, 'Satt av Nav');
  }
  assert.equal(document.querySelector('.innst-status.ok')!.textContent, 'Ligger i filbehandleren. Ser du den ikke: høyreklikk › Skript i Filer (Nautilus).');
});

test('statuslinjen følger tjenestens status, og uten status vises den ikke', async () => {
  const tilfeller: [(() => Promise<Finderstatus>) | undefined, string | null][] = [
    [undefined, null],
    [async () => { throw new Error('Ukjent kommando'); }, null],
    [status({ stottet: false }), 'Finnes foreløpig bare med filbehandleren Filer (Nautilus).'],
    [status({}), 'Legges i filbehandleren neste gang Nivra starter.'],
  ];
  for (const [s, tekst] of tilfeller) {
    await åpne(UTEN_REGLER, s);
    assert.equal(document.querySelector('.innst-status')?.textContent ?? null, tekst);
    assert.ok(screen.getByText('Hva Rens med Nivra skjuler'));
    cleanup();
  }
});

test('med filbehandlerkjøringer slått av i retningslinjene er valgblokken borte og statusen begynner med hvem', async () => {
  await åpne(regler({ sattAv: 'Satt av Nav' }), status({ avAvRetningslinjer: true }));
  assert.equal(screen.queryByText('Hva Rens med Nivra skjuler'), null);
  assert.match(document.querySelector('.innst-status.av')!.textContent!, /^Satt av Nav: Nivra kan ikke kjøres utenfor appen/);
});

test('Ferdig har fokus og lukker; Esc lukker; et klikk på laget lukker', async () => {
  const lukket = await åpne(UTEN_REGLER, undefined, 'Sikkerhetskopi');
  fireEvent.click(screen.getByText('Vis sikkerhetskopiene …'));
  assert.equal(document.activeElement!.textContent, 'Ferdig');
  fireEvent.click(screen.getByText('Sikkerhetskopi før skanningen'));
  assert.equal(lagret.les('sikkerhetskopi'), '0');
  fireEvent.keyDown(document, { key: 'Escape' });
  fireEvent.click(document.querySelector('.slor')!);
  fireEvent.click(screen.getByText('Ferdig'));
  assert.deepEqual(lukket, ['kopier', 'lukk', 'lukk', 'lukk']);
});
