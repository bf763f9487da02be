import './testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { falskBakside } from '../projects/falsk-bakside';
import { lager, prosjektIdFor } from '../projects/prosjektlager';
import { Prosjektside } from './prosjekter';
import { prosjektkilder } from './prosjektkilder';
import { vent } from './testside';
const { act, cleanup, fireEvent, render, screen } = await import('@testing-library/react');

afterEach(cleanup);

test('prosjektsiden mot det ekte prosjektlageret: lister forseglede prosjekter, viser i filbehandleren og glemmer', async () => {
  const b = falskBakside();
  const vist: unknown[] = [];
  b.ekstra.vis_i_finder = (args) => void vist.push(args);
  const kilder = [
    { som: 'mappe' as const, sti: '/home/kari/Saker/Barnevern' },
    { som: 'dokument' as const, sti: '/home/kari/Klage.docx' },
  ];
  for (const [i, k] of kilder.entries()) {
    const ref = { kilde: await prosjektIdFor(k), pid: '0' };
    await lager.oppdaterMeta(ref, k, { tittel: k.sti.split('/').pop(), filer: 2 - i, brukt: new Date(2026, 10, 10 + i).toISOString() });
  }
  render(<Prosjektside kilder={prosjektkilder()} onÅpne={() => {}} onGlem={(p) => lager.glem(p.ref)} onÅpneTekst={() => {}} onLukk={() => {}} />);
  await act(() => vent(20));
  assert.deepEqual([...document.querySelectorAll('.ps-rad b')].map((x) => x.textContent), ['Klage.docx', 'Barnevern']);

  fireEvent.click(screen.getAllByText('Vis i filbehandleren')[1]);
  await act(() => vent());
  assert.deepEqual(vist, [{ sti: '/home/kari/Saker/Barnevern' }]);

  fireEvent.click(screen.getByLabelText('Glem Klage.docx'));
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Glem' })));
  await act(() => vent(20));
  assert.deepEqual([...document.querySelectorAll('.ps-rad b')].map((x) => x.textContent), ['Barnevern']);
  assert.equal((await lager.iKilden(await prosjektIdFor(kilder[1]))).length, 0, 'borte fra lageret');
});
