import './testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { Navngiving, ProsjektRad, Prosjektside, Startprosjekter, type Prosjektkilder } from './prosjekter';
import type { Prosjektvisning, Tekstrad } from './prosjektvisning';
import { vent } from './testside';
// Loaded after the page exists: react-dom and Testing Library look for a DOM when they load.
const { act, cleanup, fireEvent, render, screen } = await import('@testing-library/react');

afterEach(cleanup);

const iso = (d: number) => new Date(2026, 10, d, 12).toISOString();
function p(id: string, felt: Partial<Prosjektvisning> = {}): Prosjektvisning {
  const [kilde, pid] = id.split(':');
  return { id, ref: { kilde, pid }, kilde: `/home/ola/${kilde}`, som: 'mappe', tittel: kilde, filer: 2, brukt: iso(1), ...felt };
}

/** A project store in memory that records what the page asked of it. */
function falskeKilder(prosjekter: Prosjektvisning[], tekster: Tekstrad[] = []) {
  const logg: string[] = [];
  const k: Prosjektkilder & { prosjekter: Prosjektvisning[]; tekster: Tekstrad[] } = {
    prosjekter,
    tekster,
    async alleProsjekter() {
      logg.push('liste');
      return [...k.prosjekter];
    },
    async lagredeTekster() {
      return [...k.tekster];
    },
    async slettTekst(id) {
      logg.push('slett ' + id);
      k.tekster = k.tekster.filter((t) => t.id !== id);
    },
    async visIFilbehandler(sti) {
      logg.push('vis ' + sti);
      throw new Error('ingen filbehandler');
    },
  };
  return { k, logg };
}

const radnavn = () => [...document.querySelectorAll('.ps-rad b')].map((b) => b.textContent);

test('prosjektsiden lister, søker, sorterer, åpner, viser og glemmer mot lageret', async () => {
  const { k, logg } = falskeKilder(
    [p('sak:0', { navn: 'Presse', brukt: iso(5) }), p('arkiv:0', { brukt: iso(9) }), p('åpen:0', { brukt: iso(2) })],
    [{ id: 't1', navn: 'Brev til NAV', inn: 'Hei på deg', endret: iso(7) }],
  );
  const åpnet: string[] = [];
  const glemt: string[] = [];
  render(
    <Prosjektside
      kilder={k}
      åpent={{ kilde: 'åpen', pid: '0' }}
      onÅpne={(r) => åpnet.push(r.id)}
      onGlem={async (r) => {
        glemt.push(r.id);
        k.prosjekter = k.prosjekter.filter((x) => x.id !== r.id);
      }}
      onÅpneTekst={(t) => åpnet.push(t.id)}
      onLukk={() => åpnet.push('lukk')}
    />,
  );
  await act(() => vent());
  assert.deepEqual(radnavn(), ['arkiv', 'Brev til NAV', 'Presse', 'åpen']);
  assert.equal(document.activeElement, screen.getByLabelText('Søk i prosjektene'));
  assert.match(screen.getByText('Brev til NAV').nextSibling!.textContent!, /^Tekst · 3 ord · endret 7\. nov\.? 2026$/);

  fireEvent.click(screen.getByRole('radio', { name: 'Navn' }));
  assert.deepEqual(radnavn(), ['arkiv', 'Brev til NAV', 'Presse', 'åpen']);
  fireEvent.change(screen.getByLabelText('Søk i prosjektene'), { target: { value: ' SAK ' } });
  assert.deepEqual(radnavn(), ['Presse'], 'treff på stien');
  fireEvent.change(screen.getByLabelText('Søk i prosjektene'), { target: { value: 'zzz' } });
  assert.equal(document.querySelector('.ps-flate')!.textContent, 'Ingen prosjekter passer «zzz».');
  fireEvent.change(screen.getByLabelText('Søk i prosjektene'), { target: { value: '' } });

  fireEvent.click(screen.getByTitle('/home/ola/arkiv'));
  fireEvent.click(screen.getByText('Brev til NAV'));
  assert.deepEqual(åpnet, ['arkiv:0', 't1']);

  fireEvent.click(screen.getAllByText('Vis i filbehandleren')[0]);
  await act(() => vent());
  assert.ok(logg.includes('vis /home/ola/arkiv'), 'en feil fra filbehandleren svelges');

  // The open project offers no forget button.
  assert.equal(screen.queryByLabelText('Glem åpen'), null);
  assert.ok(screen.getAllByText('Åpent nå').length === 1);

  fireEvent.click(screen.getByLabelText('Glem Presse'));
  assert.equal(screen.getByRole('group', { name: 'Glem Presse' }).querySelector('b')!.textContent, 'Glem «Presse»?');
  fireEvent.click(screen.getByText('Avbryt'));
  assert.deepEqual(radnavn(), ['arkiv', 'Brev til NAV', 'Presse', 'åpen']);
  fireEvent.click(screen.getByLabelText('Glem Presse'));
  assert.equal(document.activeElement?.textContent, 'Glem', document.activeElement?.outerHTML);
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Glem' })));
  await act(() => vent());
  assert.deepEqual(glemt, ['sak:0']);
  assert.deepEqual(radnavn(), ['arkiv', 'Brev til NAV', 'åpen']);

  fireEvent.click(screen.getByLabelText('Glem Brev til NAV'));
  assert.match(screen.getByRole('group').textContent!, /Teksten slettes fra Nivra\./);
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Glem' })));
  await act(() => vent());
  assert.ok(logg.includes('slett t1'));
  assert.deepEqual(radnavn(), ['arkiv', 'åpen']);
  assert.equal(logg.filter((l) => l === 'liste').length, 3, 'lastes ved åpning og etter hver glemming');
});

test('prosjektsiden: en lasting som feiler gir tom liste; Esc lukker, men ikke fra et søkefelt med tekst', async () => {
  const { k } = falskeKilder([]);
  k.alleProsjekter = async () => {
    throw new Error('Prosjektene kunne ikke leses.');
  };
  let lukket = 0;
  render(<Prosjektside kilder={k} onÅpne={() => {}} onGlem={() => {}} onÅpneTekst={() => {}} onLukk={() => lukket++} />);
  await act(() => vent());
  assert.equal(document.querySelector('.ps-flate')!.textContent, 'Ingen prosjekter ennå.');
  const søk = screen.getByLabelText('Søk i prosjektene');
  fireEvent.change(søk, { target: { value: 'noe' } });
  fireEvent.keyDown(søk, { key: 'Escape' });
  assert.equal(lukket, 0);
  fireEvent.change(søk, { target: { value: '' } });
  fireEvent.keyDown(søk, { key: 'Escape' });
  assert.equal(lukket, 1);
});

test('startlisten viser så mange rader som innstillingen sier, med skillestier for like navn', () => {
  const rader = [
    p('a:0', { kilde: '/home/ola/Documents/Sak', tittel: 'Sak' }),
    p('b:0', { kilde: '/home/ola/Desktop/Sak', tittel: 'Sak' }),
    p('c:0'), p('d:0'), p('e:0'), p('f:0'),
  ];
  const tilfeller: [string | null, number][] = [['0', 0], ['7', 3], [null, 3], ['5', 5], ['8', 6]];
  for (const [antall, n] of tilfeller) {
    const { container, unmount } = render(
      <Startprosjekter rader={rader} antall={antall} opptatt={false} onÅpne={() => {}} onGlem={() => {}} onAlle={() => {}} />,
    );
    assert.equal(container.querySelectorAll('.nylig').length, n, String(antall));
    if (n > 0) {
      assert.deepEqual(
        [...container.querySelectorAll('.nylig-sti')].map((s) => s.textContent),
        [' · Dokumenter', ' · Skrivebord'],
      );
    }
    unmount();
  }
});

test('en rad er stengt mens noe pågår, og glemming må bekreftes', () => {
  const glemt: string[] = [];
  render(<ProsjektRad p={p('a:0', { navn: 'Innsyn' })} opptatt onÅpne={() => assert.fail('åpnet')} onGlem={(r) => glemt.push(r.id)} />);
  const åpne = screen.getByTitle('/home/ola/a') as HTMLButtonElement;
  assert.equal(åpne.disabled, true);
  fireEvent.click(screen.getByLabelText('Glem Innsyn'));
  assert.equal(glemt.length, 0);
  assert.match(screen.getByRole('group', { name: 'Glem Innsyn' }).textContent!, /Dokumentene og kopiene røres ikke\./);
  fireEvent.click(screen.getByRole('button', { name: 'Glem' }));
  assert.deepEqual(glemt, ['a:0']);
});

test('navngivingen nekter et blankt navn og gir videre et trimmet navn med enkle mellomrom', () => {
  const laget: string[] = [];
  let avbrutt = 0;
  render(
    <Navngiving tittel="Nytt prosjekt for «Sak»" forklaring="…" forslag="Sak (3)" onAvbryt={() => avbrutt++} onOpprett={(n) => laget.push(n)} />,
  );
  const felt = screen.getByLabelText('Navn') as HTMLInputElement;
  assert.equal(document.activeElement, felt);
  assert.equal(felt.maxLength, 80);
  const opprett = screen.getByRole('button', { name: 'Opprett' }) as HTMLButtonElement;
  fireEvent.change(felt, { target: { value: '   \t ' } });
  assert.equal(opprett.disabled, true);
  fireEvent.submit(felt.form!);
  assert.deepEqual(laget, []);
  fireEvent.change(felt, { target: { value: '  Innsyn   parten \n ' } });
  assert.equal(opprett.disabled, false);
  fireEvent.submit(felt.form!);
  assert.deepEqual(laget, ['Innsyn parten']);
  fireEvent.keyDown(document, { key: 'Escape' });
  assert.equal(avbrutt, 1);
});
