import { side, vent } from './testside';
import { test, afterEach, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { leverHendelse, settBro, UKJENT_KOMMANDO } from '../boot/bro';
import type { ListedFile } from '../documents/leseresultat';
import { enkleSkannetjenester, reglerFra, Rot, type Rottjenester, type Øktjenester } from './AppRot';
import { menyvirkning, ROTTEKST, utvalgFraStier, type Menytilstand, type Utvalg } from './rotlogikk';
import { Spørkø } from './sporsmal';
import { godtaVilkår, VILKÅR_NØKKEL } from './vilkar';
const { act, cleanup, fireEvent, render } = await import('@testing-library/react');

const fil = (path: string): ListedFile => {
  const name = path.split('/').pop()!;
  return { path, name, ext: name.split('.').pop()!, size: 1, relative: name };
};

// A back end that lists folders from a table and records every other command.
function bakside(mapper: Record<string, string[]>, svar: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  const kall: [string, Record<string, unknown>][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (svar[navn]) return svar[navn](args);
    if (navn === 'list_documents') {
      const m = mapper[args.root as string];
      if (!m) throw new Error(`Kunne ikke lese ${args.root}: Not a directory (os error 20)`);
      return m.map(fil);
    }
    if (
      navn === 'prosjekt_liste' ||
      navn === 'apne_ventende' ||
      navn === 'sikkerhetskopi_liste' ||
      navn === 'list_ukjente'
    )
      return [];
    return null;
  });
  return kall;
}

interface Bordprops {
  valgt: Utvalg;
  skann: boolean;
  av: string[];
  ulagret: { current: (() => boolean) | null };
}

function tjenester(over: Partial<Øktjenester> = {}) {
  const bord: Bordprops[] = [];
  const dialog: Utvalg[] = [];
  const t: Rottjenester = {
    regler: reglerFra(null),
    skann: enkleSkannetjenester,
    økt: {
      prosjektKildeFor: (u) => (u.utvalg ? null : { som: u.som, sti: u.sti }),
      prosjekterIKilden: async () => [],
      lagretGjennomgang: async () => null,
      glemProsjekt: async () => undefined,
      lagreAlleØkter: async () => undefined,
      ...over,
    },
    Bordvert: (p) => {
      bord.push(p as unknown as Bordprops);
      return <div className="desk bord">{(p as unknown as Bordprops).valgt.tittel}</div>;
    },
    Skannevalgdialog: (p) => {
      const u = p.utvalg as Utvalg;
      dialog.push(u);
      return (
        <div className="slor skannevalg">
          <button
            type="button"
            onClick={() =>
              (p.onStart as (s: unknown, n: boolean) => void)({ skann: true, grupper: ['navn'], ansikter: true }, false)
            }
          >
            Start skanning
          </button>
        </div>
      );
    },
  };
  return { t, bord, dialog };
}

beforeEach(() => {
  localStorage.clear();
  godtaVilkår();
});
afterEach(() => {
  cleanup();
  settBro(null);
  document.body.replaceChildren();
});

const tekst = () => document.body.textContent ?? '';
const knapp = (navn: string) => [...document.querySelectorAll('button')].find((b) => b.textContent?.includes(navn))!;
async function stille() {
  await act(async () => {
    await vent(5);
  });
}

test('stier blir utvalg: mappe, dokumenter fra samme mappe, og feiltekstene', async () => {
  const list = async (m: string) => {
    const t: Record<string, string[]> = { '/h/Sak': ['/h/Sak/a.docx', '/h/Sak/b.pdf', '/h/Sak/c.txt'], '/h/Tom': [] };
    if (!(m in t)) throw new Error('ikke en mappe');
    return t[m].map(fil);
  };
  assert.deepEqual(await utvalgFraStier(['/h/Sak'], list, false), {
    utvalg: { sti: '/h/Sak', tittel: 'Sak', filer: await list('/h/Sak'), som: 'mappe' },
  });
  assert.deepEqual(await utvalgFraStier(['/h/Tom'], list, false), { feil: ROTTEKST.ingenDokumenter });
  assert.deepEqual(await utvalgFraStier(['/h/Sak/x.exe'], list, false), { feil: ROTTEKST.kanIkkeLeseÉn });
  assert.deepEqual(await utvalgFraStier(['/h/Sak/x.exe', '/h/Sak/y.bin'], list, false), {
    feil: ROTTEKST.kanIkkeLeseFlere,
  });

  const to = await utvalgFraStier(['/h/Sak/a.docx', '/h/Annet/z.docx', '/h/Sak/b.pdf'], list, false);
  assert.ok('utvalg' in to);
  assert.equal(to.merknad, ROTTEKST.sammeMappe);
  assert.deepEqual(
    [to.utvalg.som, to.utvalg.utvalg, to.utvalg.tittel, to.utvalg.filer.length],
    ['mappe', true, 'Sak', 2],
  );
  // Over an open desk the note is not shown.
  const over = await utvalgFraStier(['/h/Sak/a.docx', '/h/Annet/z.docx'], list, true);
  assert.ok('utvalg' in over && over.merknad === undefined);
  assert.deepEqual(over.utvalg, { sti: '/h/Sak', tittel: 'a.docx', filer: [fil('/h/Sak/a.docx')], som: 'dokument' });
});

test('menyen: ingenting før vilkårene er godtatt eller mens et spørsmål er åpent, og åpning ikke mens noe åpnes', () => {
  const t: Menytilstand = { godtatt: true, spørsmål: false, opptatt: false, deskÅpen: false, økt: false };
  const tabell: [string, Partial<Menytilstand>, string | null][] = [
    ['lagre', {}, 'hendelse'],
    ['eksporter-fil', {}, 'hendelse'],
    ['apne-mappe', {}, 'apne-mappe'],
    ['apne-mappe', { opptatt: true }, null],
    ['apne-dokument', { opptatt: true }, null],
    ['nylig:abc', {}, 'nylig'],
    ['nylig:abc', { opptatt: true }, null],
    ['nytt-prosjekt', {}, null],
    ['nytt-prosjekt', { deskÅpen: true }, 'nytt-prosjekt'],
    ['lagre-som', { deskÅpen: true }, null],
    ['lagre-som', { deskÅpen: true, økt: true }, 'lagre-som'],
    ['innstillinger', { godtatt: false }, null],
    ['innstillinger', { spørsmål: true }, null],
    ['innstillinger', {}, 'side'],
    ['ukjent', {}, null],
  ];
  for (const [id, endring, slag] of tabell)
    assert.equal(menyvirkning(id, { ...t, ...endring })?.slag ?? null, slag, `${id} ${JSON.stringify(endring)}`);
  assert.deepEqual(menyvirkning('eksporter', t), { slag: 'hendelse', navn: 'nivra-eksporter', detalj: 'alle' });
});

test('en mappe uten lagret gjennomgang går gjennom skannevalget; med ett prosjekt brukes det, med to vises valget', async () => {
  const rad = (pid: string) => ({
    id: 'k:' + pid,
    ref: { kilde: 'k', pid },
    kilde: '/h/Sak',
    som: 'mappe',
    tittel: 'Sak',
    brukt: new Date().toISOString(),
    versjon: 1,
    laget: '',
  });
  let rader = [rad('p1')];
  const { t, bord, dialog } = tjenester({ prosjekterIKilden: async () => rader as never });
  bakside({ '/h/Sak': ['/h/Sak/a.docx'] });
  render(<Rot t={t} />);
  await stille();
  act(() => leverHendelse('meny', JSON.stringify('apne-prosjekt')));
  act(() => leverHendelse('meny', JSON.stringify('innstillinger')));
  // Opening through the Finder-style path event.
  settBro(null);
  const kall = bakside({ '/h/Sak': ['/h/Sak/a.docx'] }, { apne_ventende: () => ['/h/Sak'] });
  act(() => leverHendelse('apne-stier', null));
  await stille();
  assert.equal(dialog.length > 0, true);
  assert.deepEqual(dialog.at(-1)!.prosjekt, { pid: 'p1' });
  act(() => fireEvent.click(knapp('Start skanning')));
  await stille();
  assert.equal(bord.at(-1)!.valgt.tittel, 'Sak');
  // The backup setting is on by default: the backup was made before the desk opened.
  assert.ok(kall.some((c) => c[0] === 'sikkerhetskopi_lag'));
  assert.ok(kall.some((c) => c[0] === 'meny_tilstand' && c[1].mappeApen === true));

  // Closing and opening again with two projects shows the choice.
  act(() => leverHendelse('meny', JSON.stringify('lukk-mappe')));
  await stille();
  rader = [rad('p1'), rad('p2')];
  act(() => leverHendelse('apne-stier', null));
  await stille();
  assert.match(tekst(), /«Sak» har 2 prosjekter/);
});

test('en delmengde av en mappe leter aldri etter prosjekt, og en mislykket sikkerhetskopi starter ingen skanning', async () => {
  let lett = 0;
  const { t, bord, dialog } = tjenester({
    prosjekterIKilden: async () => {
      lett++;
      return [];
    },
  });
  t.økt.prosjektKildeFor = (u) => (u.utvalg ? null : { som: u.som, sti: u.sti });
  bakside(
    { '/h/Sak': ['/h/Sak/a.docx', '/h/Sak/b.docx', '/h/Sak/c.docx'] },
    {
      apne_ventende: () => ['/h/Sak/a.docx', '/h/Sak/b.docx'],
      sikkerhetskopi_lag: () => {
        throw new Error('Kunne ikke kopiere a.docx: No space left on device (os error 28)');
      },
    },
  );
  render(<Rot t={t} />);
  await stille();
  assert.equal(lett, 0);
  assert.equal(dialog.at(-1)!.utvalg, true);
  act(() => fireEvent.click(knapp('Start skanning')));
  await stille();
  assert.equal(bord.length, 0);
  assert.match(tekst(), /Sikkerhetskopien ble ikke laget, så skanningen er ikke startet: Kunne ikke kopiere a\.docx/);
});

test('en lagret gjennomgang åpner pulten direkte med de lagrede gruppene som fortsatt finnes', async () => {
  const { t, bord, dialog } = tjenester({
    lagretGjennomgang: async () => ({
      skannevalg: { skann: true, grupper: ['navn', 'borte', 'fnr'], ansikter: false },
    }),
  });
  bakside({ '/h/Sak': ['/h/Sak/a.docx'] }, { apne_ventende: () => ['/h/Sak'] });
  render(<Rot t={t} />);
  await stille();
  assert.equal(dialog.length, 0);
  const av = new Set(bord.at(-1)!.av);
  assert.ok(!av.has('person') && !av.has('fnr') && av.has('email'));
});

test('avslutning: med ulagret spør systemets boks og «Bli» avbryter; uten ulagret er siden klar innen 1,5 s', async () => {
  const { t, bord } = tjenester();
  const svar = false;
  const kall = bakside(
    { '/h/Sak': ['/h/Sak/a.docx'] },
    {
      apne_ventende: () => ['/h/Sak'],
      'plugin:dialog|ask': () => svar,
    },
  );
  t.økt.lagretGjennomgang = async () => ({});
  render(<Rot t={t} />);
  await stille();
  bord.at(-1)!.ulagret.current = () => true;
  act(() => leverHendelse('avslutter', null));
  await stille();
  assert.deepEqual(
    kall
      .filter((c) => c[0].startsWith('avslutning') || c[0] === 'klar_til_avslutning' || c[0] === 'plugin:dialog|ask')
      .map((c) => c[0]),
    ['avslutning_spor', 'plugin:dialog|ask', 'avslutning_avbrutt', 'klar_til_avslutning'],
  );
  // Nothing unsaved: no question, and the page is ready at once.
  kall.length = 0;
  bord.at(-1)!.ulagret.current = () => false;
  const før = Date.now();
  act(() => leverHendelse('avslutter', null));
  await stille();
  assert.deepEqual(
    kall.map((c) => c[0]).filter((n) => n !== 'prosjekt_liste'),
    ['klar_til_avslutning'],
  );
  assert.ok(Date.now() - før < 1500);
});

test('menyen virker ikke før vilkårene er godtatt; vilkårssteget slipper først gjennom etter lest og krysset', async () => {
  localStorage.removeItem(VILKÅR_NØKKEL);
  const { t } = tjenester();
  const kall = bakside({});
  render(<Rot t={t} />);
  await stille();
  act(() => leverHendelse('meny', JSON.stringify('innstillinger')));
  assert.equal(document.querySelector('.innstillinger'), null);
  assert.equal(document.querySelector('[aria-label="Før du begynner"]') !== null, true);
  // jsdom lays nothing out, so the terms count as read at once.
  const godta = knapp('Godta og fortsett');
  assert.equal(godta.disabled, true);
  act(() => fireEvent.click(document.querySelector('.vk-kryss input')!));
  assert.equal(godta.disabled, false);
  act(() => fireEvent.click(godta));
  await stille();
  assert.ok(localStorage.getItem(VILKÅR_NØKKEL)?.includes('2026-11-09.2'));
  assert.ok(document.querySelector('.start-kort'));
  assert.ok(kall.some((c) => c[0] === 'prosjekt_liste'));
});

test('et spørsmål som står åpent stenger menyen; en feil fra startskjermen dukker ikke opp over pulten senere', async () => {
  const { t, bord } = tjenester();
  bakside({ '/h': [], '/h/Sak': ['/h/Sak/a.docx'] }, { apne_ventende: () => ['/h/Ingen.exe'] });
  render(<Rot t={t} />);
  await stille();
  assert.match(tekst(), /Nivra kan ikke lese denne filtypen\./);
  let svar: Promise<boolean>;
  act(() => void (svar = Spørkø.spør('Glemme?', 'Glem')));
  act(() => leverHendelse('meny', JSON.stringify('innstillinger')));
  assert.equal(document.querySelector('.innstillinger'), null);
  act(() => fireEvent.click(knapp('Avbryt')));
  assert.equal(await svar!, false);

  settBro(null);
  bakside({ '/h/Sak': ['/h/Sak/a.docx'] }, { apne_ventende: () => ['/h/Sak'] });
  t.økt.lagretGjennomgang = async () => ({});
  act(() => leverHendelse('apne-stier', null));
  await stille();
  assert.equal(bord.length > 0, true);
  assert.doesNotMatch(tekst(), /Det gikk ikke/);
  void side;
});

test('vaktposten: to forespørsler om å lukke mappen deler ett spørsmål; «Bli» beholder pulten, «Gå ut likevel» lukker', async () => {
  const { t, bord } = tjenester({ lagretGjennomgang: async () => ({}) });
  bakside({ '/h/Sak': ['/h/Sak/a.docx'] }, { apne_ventende: () => ['/h/Sak'] });
  render(<Rot t={t} />);
  await stille();
  bord.at(-1)!.ulagret.current = () => true;
  act(() => leverHendelse('meny', JSON.stringify('lukk-mappe')));
  act(() => leverHendelse('meny', JSON.stringify('apne-mappe')));
  await stille();
  // The question is open, so the second menu item did nothing, and only one question shows.
  assert.equal(document.querySelectorAll('.spør-lag').length, 1);
  assert.match(document.querySelector('#spør-tekst')!.textContent!, /^Nivra har ikke lest alle filene ennå\./);
  act(() => fireEvent.click(knapp('Bli')));
  await stille();
  assert.ok(document.querySelector('.bord'));
  act(() => leverHendelse('meny', JSON.stringify('lukk-mappe')));
  await stille();
  await act(async () => {
    await vent(520);
  });
  act(() => fireEvent.click(knapp('Gå ut likevel')));
  await stille();
  assert.equal(document.querySelector('.bord'), null);
  assert.ok(document.querySelector('.start-kort'));
});

test('retningslinjene gir innstillingene det de låser, og uten retningslinjer er ingenting låst', () => {
  const uten = reglerFra(null)();
  assert.equal(uten.prosjekterTillatt, true);
  assert.equal(uten.innstillinger.låsteGrupper.size, 0);
  const r = reglerFra(() => ({
    prosjekter: false,
    glemEtterDager: 7,
    alltidSkjult: ['helse'],
    ansikterAlltid: true,
    kodeform: 'lapp',
    virksomhet: 'Nav',
    standardGrupper: ['navn'],
  }))();
  assert.deepEqual(
    [
      r.prosjekterTillatt,
      r.glemEtterDager,
      [...r.innstillinger.låsteGrupper],
      r.innstillinger.ansikterAlltid,
      r.innstillinger.kodeform,
      r.innstillinger.sattAv,
    ],
    [false, 7, ['helse'], true, 'lapp', 'Satt av Nav'],
  );
  // The locked groups are always among the preselected ones.
  assert.deepEqual([...r.innstillinger.standardGrupper], ['navn', 'helse']);
  assert.equal(reglerFra(() => ({ virksomhet: '' }))().innstillinger.sattAv, 'Satt av virksomheten');
});

test('slippflaten: inn viser, ut skjuler, slipp åpner stiene; ikke mens et spørsmål er åpent eller en side vises', async () => {
  const { t, dialog } = tjenester();
  bakside({ '/h/Sak': ['/h/Sak/a.docx', '/h/Sak/b.pdf'] });
  render(<Rot t={t} />);
  await stille();
  const flate = () => document.querySelector('.slipp-flate');
  const slipp = (type: string, stier: string[] = []) =>
    act(() => leverHendelse('slipp', JSON.stringify({ type, stier })));

  slipp('inn', ['/h/Sak']);
  assert.match(
    flate()?.textContent ?? '',
    /Slipp mappen eller dokumentet her.*Nivra lager kopier ved siden av\. Originalene blir ikke rørt\./,
  );
  slipp('ut');
  assert.equal(flate(), null);

  // A drop while a question waits only hides the area.
  slipp('over', ['/h/Sak']);
  let svar: Promise<boolean>;
  act(() => void (svar = Spørkø.spør('Glemme?', 'Glem')));
  slipp('slipp', ['/h/Sak']);
  await stille();
  assert.equal(flate(), null);
  assert.equal(dialog.length, 0);
  act(() => fireEvent.click(knapp('Avbryt')));
  assert.equal(await svar!, false);

  // Over the projects page nothing follows the drag.
  act(() => leverHendelse('meny', JSON.stringify('apne-prosjekt')));
  await stille();
  slipp('inn', ['/h/Sak']);
  assert.equal(flate(), null);
  slipp('slipp', ['/h/Sak']);
  await stille();
  assert.equal(dialog.length, 0);

  // Two documents of one folder, dropped: a selection of those two.
  cleanup();
  render(<Rot t={t} />);
  await stille();
  slipp('inn', ['/h/Sak/a.docx', '/h/Sak/b.pdf']);
  slipp('slipp', ['/h/Sak/a.docx', '/h/Sak/b.pdf']);
  await stille();
  assert.equal(flate(), null);
  assert.deepEqual(
    dialog.at(-1)!.filer.map((f) => f.path),
    ['/h/Sak/a.docx', '/h/Sak/b.pdf'],
  );
  // With the scan-options dialog waiting, the start content is gone and drops are not followed.
  slipp('inn', ['/h/Sak']);
  assert.equal(flate(), null);
});

test('a part missing from the program is named in Norwegian, never by the command table, and the line goes with the next action', async () => {
  const { t } = tjenester();
  const mangler = (navn: string) => () => {
    throw new Error(`Command ${navn} not found`);
  };
  bakside(
    {},
    {
      velg_mappe_eller_dokumenter: mangler('velg_mappe_eller_dokumenter'),
      'plugin:dialog|open': mangler('plugin:dialog|open'),
    },
  );
  render(<Rot t={t} />);
  await stille();
  act(() => fireEvent.click(knapp('Rens')));
  await stille();
  const linje = document.querySelector('.start-feil');
  assert.equal(linje?.textContent, UKJENT_KOMMANDO);
  assert.doesNotMatch(tekst(), /not found/);
  act(() => fireEvent.keyDown(document.body, { key: 'Shift' }));
  assert.ok(document.querySelector('.start-feil'), 'a lone modifier is no action');
  act(() => fireEvent.pointerDown(document.body));
  assert.equal(document.querySelector('.start-feil'), null);
});

test('the desk comes after the start screen: a path opened before it waits for it and uses its project session', async () => {
  const rad = { id: 'k:p9', ref: { kilde: 'k', pid: 'p9' }, kilde: '/h/Sak', som: 'mappe', tittel: 'Sak', brukt: '', versjon: 1, laget: '' };
  const full = tjenester({ prosjekterIKilden: async () => [rad] as never });
  let spurtFør = 0;
  let klar = () => {};
  const deskKlar = new Promise<void>((r) => (klar = r));
  const først: Rottjenester = {
    regler: full.t.regler,
    skann: enkleSkannetjenester,
    økt: { ...full.t.økt, prosjekterIKilden: async () => (spurtFør++, []) },
    Skannevalgdialog: full.t.Skannevalgdialog,
    deskKlar: () => deskKlar,
  };
  bakside({ '/h/Sak': ['/h/Sak/a.docx'] }, { apne_ventende: () => ['/h/Sak'] });
  const { rerender } = render(<Rot t={først} />);
  await stille();
  assert.ok(knapp('Rens'), 'the start screen is drawn without the desk');
  act(() => leverHendelse('apne-stier', null));
  await stille();
  assert.equal(full.dialog.length, 0, 'nothing opens before the desk is there');
  rerender(<Rot t={{ ...full.t, deskKlar: () => deskKlar }} />);
  await act(async () => klar());
  await stille();
  assert.equal(spurtFør, 0);
  assert.deepEqual(full.dialog.at(-1)?.prosjekt, { pid: 'p9' });
});
