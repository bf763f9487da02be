import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installerStilbruker, stilDeklarasjoner } from './stil';
import { lagSide, vent } from './testdom';

test('stilDeklarasjoner deler bare ved semikolon utenfor sitater og parenteser', () => {
  const tilfeller: [string, [string, string, string][]][] = [
    ['color: red; margin:0', [['color', 'red', ''], ['margin', '0', '']]],
    ["background: url('a;b.png') no-repeat", [['background', "url('a;b.png') no-repeat", '']]],
    ['background: url(data:image/png;base64,AA==)', [['background', 'url(data:image/png;base64,AA==)', '']]],
    ['content: "a\\";b"; x: y', [['content', '"a\\";b"', ''], ['x', 'y', '']]],
    ['width: calc(100% - 2px) ! IMPORTANT', [['width', 'calc(100% - 2px)', 'important']]],
    ['top:1px!important;left:2px', [['top', '1px', 'important'], ['left', '2px', '']]],
    ['uten-kolon; : tom; navn: ; a:b', [['a', 'b', '']]],
    ['a: b)); c: d', [['a', 'b))', ''], ['c', 'd', '']]],
    ['', []],
  ];
  for (const [inn, ut] of tilfeller) {
    assert.deepEqual(
      stilDeklarasjoner(inn).map((d) => [d.navn, d.verdi, d.prioritet]),
      ut,
      inn,
    );
  }
});

test('stilbrukeren flytter style-attributter inn i stilobjektet, også senere, uten å gå i ring', async () => {
  const dom = lagSide('<!doctype html><body><div id="a" style="color: red"></div></body>');
  const d = dom.window.document;
  const obs = installerStilbruker(d);
  const a = d.getElementById('a') as HTMLElement;
  assert.equal(a.style.color, 'red');
  const b = d.createElement('span');
  b.innerHTML = '<i style="margin-top: 3px !important"></i>';
  d.body.appendChild(b);
  await vent();
  const i = b.querySelector('i') as HTMLElement;
  assert.equal(i.style.marginTop, '3px');
  assert.equal(i.style.getPropertyPriority('margin-top'), 'important');
  let endringer = 0;
  new dom.window.MutationObserver((l: MutationRecord[]) => (endringer += l.length)).observe(d.body, { subtree: true, attributes: true });
  a.setAttribute('style', 'color: blue');
  await vent(10);
  assert.equal(a.style.color, 'blue');
  assert.ok(endringer < 5, `for mange endringer: ${endringer}`);
  obs.disconnect();
});
