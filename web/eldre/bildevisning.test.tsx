import { vent } from '../app/testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { testbakside } from '../writer/testbakside';
import { Bildevisning, TEGNER } from './bildevisning';
const { act, cleanup, render } = await import('@testing-library/react');

afterEach(() => {
  cleanup();
  settBro(null);
});

test('a picture is drawn with the boxes of its replaced findings, faces pixelated only when asked', async () => {
  const ordrer: { fyll: { merke: string }[]; pikseler: unknown[] }[] = [];
  await testbakside({ '/h/M/skann.png': new Uint8Array([137, 80, 78, 71]) }, undefined, {
    sladd_bilde: (a) => {
      ordrer.push(a.ordre as never);
      return { data: 'U0xBREQ=', bredde: 200, hoyde: 100 };
    },
  });
  const analyse = {
    tekst: [{ tekst: 'Kari Nordmann', boks: { x: 0.1, y: 0.1, bredde: 0.5, hoyde: 0.2 }, tillit: 0.9 }],
    ansikter: [{ x: 0.6, y: 0.5, bredde: 0.2, hoyde: 0.3 }],
    stottet: true,
    sprak: 'nor',
    bredde: 200,
    hoyde: 100,
  };
  const funn = [{ id: 'f', fileId: 'doc-0', type: 'person', text: 'Kari Nordmann', start: 0, end: 13, accepted: true }];
  const vis = (sladdet: boolean, ansikter: boolean) => (
    <Bildevisning
      fil={{ path: '/h/M/skann.png', ext: 'png', relative: 'skann.png' }}
      analyse={analyse}
      funn={funn as never}
      merke={() => '[Person 1]'}
      sladdet={sladdet}
      ansikter={ansikter}
    />
  );
  const { rerender } = render(vis(true, false));
  assert.equal(document.body.textContent, TEGNER);
  const bilde = async () => {
    for (let i = 0; i < 100 && !document.querySelector('img'); i++) await act(async () => void (await vent(10)));
    return document.querySelector('img')?.getAttribute('src');
  };
  assert.equal(await bilde(), 'data:image/png;base64,U0xBREQ=');
  assert.ok(
    ordrer[0].fyll.some((f) => f.merke.includes('Person 1')),
    JSON.stringify(ordrer[0]),
  );
  assert.deepEqual(ordrer[0].pikseler, []);
  rerender(vis(true, true));
  await act(async () => void (await vent(50)));
  await bilde();
  assert.equal(ordrer.at(-1)!.pikseler.length, 1);
  // The original is the file as it is, drawn by nobody.
  rerender(vis(false, true));
  await act(async () => void (await vent(50)));
  assert.equal(await bilde(), `data:image/png;base64,${Buffer.from([137, 80, 78, 71]).toString('base64')}`);
  assert.equal(ordrer.length, 2);
});
