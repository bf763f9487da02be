import { vent } from './testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { lagSpørkø, Spørvert, VAKTTID_MS } from './sporsmal';
const { act, cleanup, fireEvent, render } = await import('@testing-library/react');

afterEach(() => {
  cleanup();
  document.body.replaceChildren();
});

// A queue whose native fallback records what it was asked and answers from a list.
function kø(svar: boolean[] = []) {
  const native: string[] = [];
  const k = lagSpørkø(async (t) => {
    native.push(t);
    return svar.shift() ?? false;
  });
  return { k, native };
}

const knapp = (navn: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === navn)!;
const tast = (key: string, valg: KeyboardEventInit = {}, mål: EventTarget = document.activeElement ?? document.body) => {
  const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...valg });
  act(() => void mål.dispatchEvent(e));
  return e;
};

function vis(k: ReturnType<typeof lagSpørkø>) {
  return render(
    <div className="app-vindu">
      <main id="under">
        <button type="button">Under</button>
      </main>
      <Spørvert kø={k} />
    </div>,
  );
}

test('uten vert går spørsmålet til systemets spørsmålsboks', async () => {
  const { k, native } = kø([true]);
  assert.equal(await k.spør('Glemme prosjektet?', 'Glem'), true);
  assert.deepEqual(native, ['Glemme prosjektet?']);
});

test('to spørsmål samtidig vises ett om gangen og får hvert sitt svar', async () => {
  const { k, native } = kø();
  vis(k);
  let a: Promise<boolean>, b: Promise<boolean>;
  act(() => {
    a = k.spør('Første?', 'Ja');
    b = k.spør('Andre?', 'Ja', 'Nei');
  });
  assert.equal(document.querySelector('#spør-tekst')?.textContent, 'Første?');
  assert.equal(document.querySelectorAll('.spør-lag').length, 1);
  act(() => fireEvent.click(knapp('Avbryt')));
  assert.equal(await a!, false);
  assert.equal(document.querySelector('#spør-tekst')?.textContent, 'Andre?');
  // A late answer for the first question does nothing to the second.
  act(() => k.svar(1, true));
  assert.equal(k.åpent(), true);
  await act(async () => {
    await vent(VAKTTID_MS + 20);
  });
  act(() => fireEvent.click(knapp('Ja')));
  assert.equal(await b!, true);
  assert.equal(document.querySelector('.spør-lag'), null);
  assert.deepEqual(native, []);
});

test('nei har fokus: Enter svarer nei, Tab og Enter svarer ja; resten av siden er inert imens', async () => {
  const { k } = kø();
  vis(k);
  let p: Promise<boolean>;
  act(() => void (p = k.spør('Forkaste?', 'Forkast')));
  assert.equal(document.activeElement, knapp('Avbryt'));
  assert.ok(document.querySelector('#under')!.hasAttribute('inert'));
  tast('Enter');
  assert.equal(await p!, false);
  assert.ok(!document.querySelector('#under')!.hasAttribute('inert'));

  act(() => void (p = k.spør('Forkaste?', 'Forkast')));
  tast('Tab');
  assert.equal(document.activeElement, knapp('Forkast'));
  tast('Enter');
  assert.equal(await p!, true);
});

test('Enter som holdes inne etter svaret når ikke skjermen under før tasten slippes', async () => {
  const { k } = kø();
  vis(k);
  const sett: string[] = [];
  document.addEventListener('keydown', (e) => sett.push(e.key + (e.repeat ? '*' : '')));
  let p: Promise<boolean>;
  act(() => void (p = k.spør('Forkaste?', 'Forkast')));
  tast('Enter');
  await p!;
  tast('Enter', { repeat: true }, document.body);
  tast('Enter', { repeat: true }, document.body);
  assert.deepEqual(sett, []);
  act(() => void document.body.dispatchEvent(new KeyboardEvent('keyup', { key: 'Enter', bubbles: true })));
  tast('Enter', {}, document.body);
  assert.deepEqual(sett, ['Enter']);
});

test('Escape svarer nei, men ikke når en annen allerede har tatt tasten', async () => {
  const { k } = kø();
  vis(k);
  let p: Promise<boolean>;
  act(() => void (p = k.spør('Forkaste?', 'Forkast')));
  const tatt = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
  tatt.preventDefault();
  act(() => void document.activeElement!.dispatchEvent(tatt));
  assert.equal(k.åpent(), true);
  tast('Escape');
  assert.equal(await p!, false);
});

test('et klikk på ja for tidlig, eller som del av et dobbeltklikk, svarer ikke', async () => {
  const { k } = kø();
  vis(k);
  let p: Promise<boolean>;
  act(() => void (p = k.spør('Glemme?', 'Glem')));
  act(() => fireEvent.click(knapp('Glem')));
  assert.equal(k.åpent(), true);
  assert.equal(document.querySelector('.spør-topp')!.hasAttribute('data-dra-vindu'), false);
  await act(async () => {
    await vent(VAKTTID_MS + 20);
  });
  assert.equal(document.querySelector('.spør-topp')!.hasAttribute('data-dra-vindu'), true);
  act(() => fireEvent.click(knapp('Glem'), { detail: 2 }));
  assert.equal(k.åpent(), true);
  act(() => fireEvent.click(knapp('Glem'), { detail: 1 }));
  assert.equal(await p!, true);
});

test('når verten går med to spørsmål ventende, stilles begge i systemets boks etter hverandre', async () => {
  const { k, native } = kø([true, false]);
  const r = vis(k);
  let a: Promise<boolean>, b: Promise<boolean>;
  act(() => {
    a = k.spør('En?', 'Ja');
    b = k.spør('To?', 'Ja');
  });
  r.unmount();
  assert.deepEqual([await a!, await b!], [true, false]);
  assert.deepEqual(native, ['En?', 'To?']);
  assert.equal(k.åpent(), false);
});
