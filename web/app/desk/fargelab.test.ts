import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import { lagret } from '../../boot/lagret';
import { vent } from '../testside';
import {
  FARGELAB_STANDARD,
  Fargelab,
  fargelabCss,
  fargelabVedStart,
  lesFargelab,
  rgbaMedDekning,
  type Fargelabutseende,
} from './fargelab';

afterEach(() => {
  document.body.replaceChildren();
  lagret.skriv('fargelab', '');
});

const u = (x: Partial<Fargelabutseende>): Fargelabutseende => ({ ...FARGELAB_STANDARD, ...x });

test('the CSS of a look: coverage as alpha, the three kinds, and light text where it belongs', () => {
  assert.equal(rgbaMedDekning('#f4f6f8', 20), 'rgba(244, 246, 248, 0.20)');
  assert.equal(rgbaMedDekning('#0056d6', 100), 'rgba(0, 86, 214, 1.00)');
  assert.equal(
    fargelabCss(FARGELAB_STANDARD),
    'html:not(.lesbar) .chrome { background: linear-gradient(90deg, rgba(244, 246, 248, 1.00), rgba(230, 237, 243, 1.00)); }\n',
  );
  assert.match(
    fargelabCss(u({ type: 'radiell', tre: true })),
    /^html:not\(\.lesbar\) \.chrome \{ background: radial-gradient\(circle at 30% 0%, rgba\([^)]*\), rgba\([^)]*\), rgba\(223, 232, 241, 1\.00\)\); \}\n$/,
  );
  assert.equal(
    fargelabCss(u({ type: 'ensfarget', tre: true, docket: true })),
    'html:not(.lesbar) .chrome, html:not(.lesbar) .docket { background: rgba(244, 246, 248, 1.00); }\n',
  );
  const lys = fargelabCss(u({ tekst: 'lys' })).split('\n')[1];
  assert.equal(lys, 'html:not(.lesbar) .chrome .brand .mark { color: rgba(255, 255, 255, 0.94); }');
  const lysDocket = fargelabCss(u({ tekst: 'lys', docket: true })).split('\n')[1];
  assert.equal(lysDocket.split('html:not(.lesbar) ').length - 1, 7);
  assert.ok(lysDocket.includes('html:not(.lesbar) .main.uten-h .kant-h {'));
});

test('a saved look is read over the defaults; anything but an object is none; the built-in gradient is dropped at start', () => {
  for (const t of ['', 'ikke json', '[1]', '"tekst"', 'null']) {
    lagret.skriv('fargelab', t);
    assert.equal(lesFargelab(), null, t);
  }
  lagret.skriv('fargelab', '{"type":"radiell","dekning":40}');
  assert.deepEqual(lesFargelab(), u({ type: 'radiell', dekning: 40 }));
  fargelabVedStart();
  assert.equal(lagret.les('fargelab'), '{"type":"radiell","dekning":40}');
  lagret.skriv(
    'fargelab',
    JSON.stringify(u({ a: '#0056d6', b: '#caf0fe', c: '#9be0fc', tre: true, vinkel: 90, dekning: 100 })),
  );
  fargelabVedStart();
  assert.equal(lagret.les('fargelab'), '');
});

test('the panel opens and closes with one call, shows and saves each change, and goes back to the standard', async () => {
  Fargelab();
  const panel = document.querySelector('body > .fargelab')!;
  assert.ok(panel);
  const felt = (n: string) => panel.querySelector<HTMLInputElement>(`[data-fl="${n}"]`)!;
  const vis = (n: string) => panel.querySelector(`[data-fl-vis="${n}"]`)!.textContent;
  assert.equal(felt('a').value, '#f4f6f8');
  assert.equal(vis('vinkel'), '90°');
  felt('dekning').value = '20';
  felt('dekning').dispatchEvent(new Event('input', { bubbles: true }));
  assert.equal(vis('dekning'), '20 %');
  assert.ok(vis('css')!.includes('rgba(244, 246, 248, 0.20)'));
  assert.equal(JSON.parse(lagret.les('fargelab')!).dekning, 20);
  felt('docket').checked = true;
  felt('docket').dispatchEvent(new Event('change', { bubbles: true }));
  assert.ok(vis('css')!.startsWith('html:not(.lesbar) .chrome, html:not(.lesbar) .docket {'));

  Fargelab();
  assert.equal(document.querySelector('.fargelab'), null);
  Fargelab();
  const igjen = document.querySelector('body > .fargelab')!;
  assert.equal(igjen.querySelector<HTMLInputElement>('[data-fl="dekning"]')!.value, '20', 'the saved look comes back');
  (igjen.querySelector('[data-fl="nullstill"]') as HTMLElement).click();
  await vent(1);
  assert.equal(lagret.les('fargelab'), '');
  assert.equal(igjen.querySelector<HTMLInputElement>('[data-fl="dekning"]')!.value, '100');
  assert.equal(igjen.querySelector('[data-fl-vis="css"]')!.textContent, fargelabCss(FARGELAB_STANDARD));
  (igjen.querySelector('[data-fl="lukk"]') as HTMLElement).click();
  assert.equal(document.querySelector('.fargelab'), null);
});
