import { vent } from './testside';
import { test, afterEach, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { leverHendelse, settBro } from '../boot/bro';
import type { ListedFile } from '../documents/leseresultat';
import { brukRetningslinjer, type Retningslinjer } from '../organisation/retningslinjer';
import type { Skannevalg } from '../gjennomgang';
import { enkleSkannetjenester, reglerFra, Rot, type Rottjenester } from './AppRot';
import type { Utvalg } from './rotlogikk';
import { gruppesammendrag, Skannevalgdialog, SKANNETEKST, ulestLinje, ulesteTyper, type Skannevalgegenskaper } from './skannevalg';
import { godtaVilkår } from './vilkar';
const { act, cleanup, fireEvent, render } = await import('@testing-library/react');

const fil = (relative: string): ListedFile => {
  const name = relative.split('/').pop()!;
  return { path: '/h/Sak/' + relative, name, ext: name.split('.').pop()!, size: 1, relative };
};
const SAK: Utvalg = { sti: '/h/Sak', tittel: 'Sak', filer: [fil('a.docx'), fil('b.PDF')], som: 'mappe' };
const ULEST = ['x.heic (filtypen leses ikke)', 'y.bin (filtypen leses ikke)', 'z.exe (filtypen leses ikke)', 'w.zip (filtypen leses ikke)', 'v.pdf (passordbeskyttet)'];

function bakside(svar: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  const kall: [string, Record<string, unknown>][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (svar[navn]) return svar[navn](args);
    if (navn === 'list_ukjente') return ULEST;
    if (navn === 'list_documents') return SAK.filer;
    if (navn === 'prosjekt_liste' || navn === 'apne_ventende' || navn === 'sikkerhetskopi_liste') return [];
    return null;
  });
  return kall;
}

beforeEach(() => {
  localStorage.clear();
  godtaVilkår();
});
afterEach(() => {
  cleanup();
  settBro(null);
  brukRetningslinjer(null);
});

const tekst = () => document.body.textContent ?? '';
const knapp = (navn: string) => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim().startsWith(navn));
const hoved = () => document.querySelector<HTMLButtonElement>('.modal-f .btn.stor:not(.ghost)')!;
const prikker = () => document.querySelectorAll('.vk-prikker i').length;
const stille = () => act(async () => void (await vent(5)));
const enter = () => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true })));

async function vis(over: Partial<Skannevalgegenskaper> = {}) {
  const startet: [Skannevalg, boolean][] = [];
  const lukket: number[] = [];
  render(
    <Skannevalgdialog
      utvalg={SAK}
      valg={{ skann: true, grupper: ['navn', 'fnr'], ansikter: true }}
      onStart={(s: Skannevalg, n: boolean) => void startet.push([s, n])}
      onLukk={() => lukket.push(1)}
      {...over}
    />,
  );
  await stille();
  return { startet, lukket };
}

test('hjelperne: linjen om uleste filer, filene som kopieres likevel, og sammendraget av gruppene', () => {
  assert.equal(ulestLinje([]), null);
  assert.equal(ulestLinje(['a.bin (filtypen leses ikke)']), '1 fil leses ikke: a.bin (filtypen leses ikke)');
  assert.equal(ulestLinje(['a', 'b', 'c', 'd', 'e']), '5 filer leses ikke: a, b, c og 2 til');
  assert.deepEqual(ulesteTyper(ULEST), ['x.heic', 'y.bin', 'z.exe', 'w.zip']);
  const g = (på: boolean[]) => gruppesammendrag(på.map((p, i) => ({ navn: ['Navn', 'Helse', 'Datoer', 'Ansikter'][i], på: p })));
  assert.equal(g([false, false, false, false]), 'Ingenting valgt ennå');
  assert.equal(g([true, true, true, true]), 'Alt Nivra kjenner (4 typer)');
  assert.equal(g([true, false, true, true]), 'Alt unntatt helse');
  assert.equal(g([true, false, false, true]), 'Alt unntatt helse og datoer');
  assert.equal(g([true, false, false, false]), 'Bare navn');
});

test('første gang: tre steg med skanning, to uten; Enter går ett steg; siste knapp skanner og husker at første gang er gjort', async () => {
  const kall = bakside();
  const { startet } = await vis();
  assert.ok(kall.some(([n, a]) => n === 'list_ukjente' && a.root === '/h/Sak'));
  assert.match(tekst(), /2 filer · docx, pdf/);
  assert.match(tekst(), /5 filer leses ikke: x\.heic \(filtypen leses ikke\), y\.bin \(filtypen leses ikke\), z\.exe \(filtypen leses ikke\) og 2 til/);
  assert.match(tekst(), new RegExp(SKANNETEKST.hva));
  assert.equal(prikker(), 3);

  act(() => fireEvent.click(knapp(SKANNETEKST.utenSkanning)!));
  assert.equal(prikker(), 2, 'without a scan there is no live step');
  act(() => fireEvent.click(knapp(SKANNETEKST.medSkanning)!));
  assert.equal(prikker(), 3);

  enter();
  assert.equal(startet.length, 0, 'Enter on step 0 goes on, it does not start');
  assert.match(tekst(), /Sikkerhetskopi før skanningen/);
  assert.match(tekst(), /Ta sikkerhetskopi.*Ikke ta/);
  act(() => fireEvent.click(knapp('Ikke ta')!));
  assert.equal(localStorage.getItem('nivra.editor.sikkerhetskopi'), '0');
  act(() => fireEvent.click(knapp('Ta sikkerhetskopi')!));
  assert.equal(hoved().textContent, 'Neste ↵');
  act(() => fireEvent.click(hoved()));
  assert.match(tekst(), /Se skanningen mens den skjer\?/);
  assert.ok(knapp(SKANNETEKST.tilbake));
  assert.equal(hoved().textContent, 'Skann ↵');
  await act(async () => fireEvent.click(hoved()));
  assert.deepEqual(startet, [[{ skann: true, grupper: ['navn', 'fnr'], ansikter: true }, false]]);
  assert.equal(localStorage.getItem('nivra.editor.forste-skann'), '1');
});

test('med alle grupper av er skanningen sperret, folden åpen og bunnteksten ber om et valg; uten skanning heter knappen Åpne', async () => {
  localStorage.setItem('nivra.editor.forste-skann', '1');
  bakside();
  const { startet } = await vis({ valg: { skann: true, grupper: ['navn'], ansikter: false } });
  assert.equal(prikker(), 0, 'after the first start one step');
  assert.ok(knapp('Se skanningen live') && knapp('Sikkerhetskopi før skanningen'));
  assert.equal(document.querySelector('.forvalg-fold')!.classList.contains('åpen'), false);
  assert.equal(document.querySelector('.forvalg-oppsummert')!.textContent, 'Bare navn');
  act(() => fireEvent.click(knapp('Navn')!));
  assert.equal(hoved().disabled, true);
  assert.equal(document.querySelector('.modal-f .sp')!.textContent, SKANNETEKST.velgNoe);
  assert.equal(document.querySelector('.forvalg-fold')!.classList.contains('åpen'), true);
  enter();
  assert.equal(startet.length, 0);
  act(() => fireEvent.click(knapp(SKANNETEKST.utenSkanning)!));
  assert.equal(hoved().disabled, false);
  assert.equal(hoved().textContent, 'Åpne ↵');
  assert.equal(document.querySelector('.modal-f .sp')!.textContent, '');
  assert.ok(knapp('Sikkerhetskopi før du begynner'));
  await act(async () => fireEvent.click(hoved()));
  assert.deepEqual(startet[0][0], { skann: false, grupper: [], ansikter: false });
});

test('retningslinjene låser skanning, grupper og ansikter med navnet på virksomheten', async () => {
  localStorage.setItem('nivra.editor.forste-skann', '1');
  bakside();
  brukRetningslinjer({ virksomhet: 'Bergen kommune', alltidSkjult: ['helse'], utenSkanning: false, ansikterAlltid: true } as Retningslinjer);
  const { startet } = await vis({ valg: { skann: false, grupper: ['navn'], ansikter: false } });
  const uten = knapp('Satt av Bergen kommune')!;
  assert.equal(uten.disabled, true);
  assert.match(uten.textContent!, /Ikke tillatt\. Satt av Bergen kommune\./);
  const helse = [...document.querySelectorAll<HTMLButtonElement>('button.cat')].find((b) => b.classList.contains('låst') && b.textContent?.includes('Sensitiv'))!;
  assert.equal(helse.disabled, true);
  assert.equal(helse.getAttribute('aria-pressed'), 'true');
  await act(async () => fireEvent.click(hoved()));
  assert.deepEqual(startet[0][0], { skann: true, grupper: ['navn', 'helse'], ansikter: true });
});

test('lagrede avgjørelser: teksten sier de tas med, «Start på nytt» snur den og svaret ber om å glemme', async () => {
  localStorage.setItem('nivra.editor.forste-skann', '1');
  bakside();
  const { startet } = await vis({ lagretGjennomgang: async () => ({ skannevalg: {} }) });
  assert.match(tekst(), /Det du bestemte sist i mappen, tas med\./);
  act(() => fireEvent.click(knapp('Start på nytt')!));
  assert.match(tekst(), /Starter på nytt: det du bestemte sist i mappen, glemmes\./);
  await act(async () => fireEvent.click(hoved()));
  assert.equal(startet[0][1], true);
});

test('mens sikkerhetskopien lages står knappen stille med sin egen tekst; Escape avbryter', async () => {
  localStorage.setItem('nivra.editor.forste-skann', '1');
  bakside();
  let ferdig: () => void = () => undefined;
  const { lukket } = await vis({ onStart: () => new Promise<void>((r) => (ferdig = r)) });
  await act(async () => fireEvent.click(hoved()));
  assert.equal(hoved().textContent, 'Lager sikkerhetskopi … ↵');
  assert.equal(hoved().disabled, true);
  await act(async () => ferdig());
  assert.equal(hoved().textContent, 'Skann ↵');
  act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
  assert.equal(lukket.length, 1);
});

test('i roten: første start tar sikkerhetskopi av mappen med de uleste filtypene, og neste åpning bruker valget som ble tatt', async () => {
  const bord: Record<string, unknown>[] = [];
  const t: Rottjenester = {
    regler: reglerFra(null),
    skann: enkleSkannetjenester,
    økt: {
      prosjektKildeFor: () => null,
      prosjekterIKilden: async () => [],
      lagretGjennomgang: async () => null,
      glemProsjekt: async () => undefined,
      lagreAlleØkter: async () => undefined,
    },
    Bordvert: (p) => {
      bord.push(p);
      return <div className="desk">pult</div>;
    },
    Skannevalgdialog: Skannevalgdialog as never,
  };
  const kall = bakside({ apne_ventende: () => ['/h/Sak'], sikkerhetskopi_lag: () => ({ id: '1' }) });
  render(<Rot t={t} />);
  await stille();
  act(() => leverHendelse('apne-stier', null));
  await stille();
  act(() => fireEvent.click(document.querySelector('.forvalg-sammen')!));
  act(() => fireEvent.click(knapp('Datoer')!));
  for (let i = 0; i < 2; i++) act(() => fireEvent.click(hoved()));
  await act(async () => fireEvent.click(hoved()));
  await stille();
  const lag = kall.find(([n]) => n === 'sikkerhetskopi_lag');
  assert.deepEqual(lag?.[1], { root: '/h/Sak', filer: ['a.docx', 'b.PDF', 'x.heic', 'y.bin', 'z.exe', 'w.zip'] });
  assert.ok(bord.length > 0, 'the desk opened after the backup');
  assert.equal((bord.at(-1)!.av as string[]).includes('date'), false);

  act(() => leverHendelse('meny', JSON.stringify('lukk-mappe')));
  await stille();
  act(() => leverHendelse('apne-stier', null));
  await stille();
  assert.equal(prikker(), 0, 'the first-run steps are not shown again');
  const dato = [...document.querySelectorAll<HTMLButtonElement>('button.cat')].find((b) => b.textContent?.startsWith('Datoer'))!;
  assert.equal(dato.getAttribute('aria-pressed'), 'true', 'the choice made last time');
});
