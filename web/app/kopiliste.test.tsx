import { vent } from './testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import {
  DAG_MS,
  gamleKopier,
  harPlass,
  Kopiliste,
  KopiSjekk,
  kopioppsummering,
  størrelse,
  type Sikkerhetskopi,
} from './kopiliste';
const { act, cleanup, fireEvent, render } = await import('@testing-library/react');

afterEach(() => {
  cleanup();
  settBro(null);
});

const NÅ = Date.UTC(2026, 11, 15, 12, 0);
const kopi = (id: string, navn: string, kilde: string, dagerSiden: number, over: Partial<Sikkerhetskopi> = {}): Sikkerhetskopi => ({
  id,
  navn,
  kilde,
  laget: Date.now() - dagerSiden * DAG_MS,
  filer: 3,
  bytes: 1536,
  kryptert: true,
  ...over,
});

const tekst = () => document.body.textContent ?? '';
const knapper = (navn: string) => [...document.querySelectorAll<HTMLButtonElement>('button')].filter((b) => b.textContent === navn);
const stille = () => act(async () => void (await vent(5)));

test('størrelse, gamle kopier og plass følger grensene', () => {
  const størrelser: [number, string][] = [
    [0, '0 B'], [1023, '1023 B'], [1024, '1 kB'], [1536, '1,5 kB'], [10_240, '10 kB'], [5_000_000, '4,8 MB'],
    [1024 ** 4 * 1024, `${(1024).toLocaleString('nb-NO')} TB`],
  ];
  for (const [b, t] of størrelser) assert.equal(størrelse(b), t, String(b));
  const akkurat = { laget: NÅ - 30 * DAG_MS };
  const over = { laget: NÅ - 30 * DAG_MS - 1 };
  assert.deepEqual(gamleKopier([akkurat, over], NÅ), [over]);
  assert.equal(harPlass(null), true);
  assert.equal(harPlass({ bytes: 100_000_000, ledig: null }), true);
  assert.equal(harPlass({ bytes: 100_000_000, ledig: 600_000_000 }), false);
  assert.equal(harPlass({ bytes: 0, ledig: 524_288_001 }), true);
  assert.equal(kopioppsummering([]), 'Ingen ennå');
  assert.equal(kopioppsummering([{ bytes: 1024 }]), '1 kopi · 1 kB');
});

test('listen viser antall, sted for like navn, gamle kopier i varselfarge, og en tom liste bare teksten', async () => {
  settBro(async () => null);
  render(<Kopiliste kopier={[]} onEndret={() => undefined} onLukk={() => undefined} />);
  assert.match(tekst(), /Ingen ennå/);
  assert.match(tekst(), /Kopiene er kryptert og kan bare åpnes i Nivra på denne maskinen\./);
  assert.equal(document.querySelector('.kopi-rader'), null);
  assert.equal(document.activeElement?.textContent, 'Lukk');
  cleanup();

  const liste = [
    kopi('3', 'Saker', '/home/kari/Nedlastinger/Saker', 31, { filer: 1 }),
    kopi('2', 'Saker', '/home/kari/Documents/Saker', 2),
    kopi('1', 'Brev', '/home/kari/Brev', 0),
  ];
  render(<Kopiliste kopier={liste} onEndret={() => undefined} onLukk={() => undefined} />);
  assert.match(tekst(), /3 kopier · 4,5 kB/);
  const rader = [...document.querySelectorAll('.kopi-rad')];
  assert.deepEqual(
    rader.map((r) => r.querySelector('b')!.textContent),
    ['Saker · Nedlastinger', 'Saker · Dokumenter', 'Brev'],
  );
  assert.match(rader[0].querySelector('small')!.textContent!, /· 1 fil · 1,5 kB · eldre enn 30 dager$/);
  assert.equal(rader[0].querySelector('small')!.className, 'kopi-gammel');
  assert.match(rader[1].querySelector('small')!.textContent!, /· 3 filer · 1,5 kB$/);
});

test('gjenopprett viser stien og åpner mappen; slett trenger to trykk, og bare den siste raden er væpnet', async () => {
  const kall: [string, Record<string, unknown>][] = [];
  let svarGjenopprett: (s: string) => void = () => undefined;
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (navn === 'sikkerhetskopi_gjenopprett') return new Promise((r) => (svarGjenopprett = r));
    if (navn === 'sikkerhetskopi_slett') {
      if (args.id === '1') throw new Error('Permission denied (os error 13)');
      return [];
    }
    if (navn === 'open_export_dir') throw new Error('ingen filbehandler');
    return null;
  });
  const endret: unknown[] = [];
  const liste = [kopi('2', 'Saker', '/h/Saker', 1), kopi('1', 'Brev', '/h/Brev', 1)];
  render(<Kopiliste kopier={liste} onEndret={(l) => endret.push(l)} onLukk={() => undefined} />);

  act(() => fireEvent.click(knapper('Gjenopprett')[0]));
  assert.equal(knapper('Kopierer…').length, 1);
  assert.ok([...document.querySelectorAll<HTMLButtonElement>('.kopi-rad button')].every((b) => b.disabled), 'one operation at a time');
  await act(async () => svarGjenopprett('/h/Saker (gjenopprettet)'));
  await stille();
  assert.match(tekst(), /Gjenopprettet til \/h\/Saker \(gjenopprettet\)/);
  assert.ok(kall.some(([n, a]) => n === 'open_export_dir' && a.path === '/h/Saker (gjenopprettet)'));
  assert.equal(tekst().includes('ingen filbehandler'), false, 'a failure to open the folder is not shown');

  act(() => fireEvent.click(knapper('Slett')[0]));
  act(() => fireEvent.click(knapper('Slett')[0]));
  assert.equal(knapper('Slett for godt').length, 1);
  assert.equal(document.querySelectorAll('.kopi-rad')[1].querySelector('.fare')?.textContent, 'Slett for godt');
  await act(async () => fireEvent.click(knapper('Slett for godt')[0]));
  await stille();
  assert.match(tekst(), /Permission denied \(os error 13\)/);
  assert.equal(knapper('Slett for godt').length, 1, 'a failed delete keeps the arm');
  assert.equal(endret.length, 0);

  act(() => fireEvent.click(knapper('Slett')[0]));
  await act(async () => fireEvent.click(knapper('Slett for godt')[0]));
  await stille();
  assert.deepEqual(endret, [[]]);
  assert.ok(kall.some(([n, a]) => n === 'sikkerhetskopi_slett' && a.id === '2'));
});

test('spørsmålet før en skanning: godkjenn krever egen kopi, og uten plass lages ingen sikkerhetskopi', () => {
  const svar: boolean[] = [];
  render(<KopiSjekk navn="Saker" som="mappe" plass={{ bytes: 100_000_000, ledig: 600_000_000 }} onAvbryt={() => undefined} onGodkjenn={(b) => svar.push(b)} />);
  assert.match(tekst(), /Har du en kopi av mappen\?/);
  assert.match(tekst(), /Ikke nok plass på disken: kopien trenger 95 MB, og det er 572 MB ledig\./);
  const godkjenn = knapper('Godkjenn')[0];
  assert.equal(godkjenn.disabled, true);
  const [egen, lag] = [...document.querySelectorAll<HTMLInputElement>('input[type=checkbox]')];
  assert.equal(lag.disabled, true);
  act(() => fireEvent.click(egen));
  act(() => fireEvent.click(godkjenn));
  assert.deepEqual(svar, [false]);
  cleanup();

  render(<KopiSjekk navn="brev.docx" som="dokument" plass={null} onAvbryt={() => undefined} onGodkjenn={(b) => svar.push(b)} />);
  assert.match(tekst(), /Har du en kopi av dokumentet\?.*Lag også en sikkerhetskopi inne i Nivra(?! \()/);
  act(() => fireEvent.click(document.querySelector('input[type=checkbox]')!));
  act(() => fireEvent.click(knapper('Godkjenn')[0]));
  assert.deepEqual(svar, [false, true]);
});
