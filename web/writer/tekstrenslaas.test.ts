import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Nummerbokkall } from '../keys/nummerbok';
import { rensOgHusk } from './tekstrenslaas';
import { rensTekst, tilbakeførTekst, lesTekstrensbok } from './tekstrens';

// One home: the sealed label book as a stored value, the number-book file and its lock. The
// back end's calls answer after a turn of the event loop, as real commands do, so cleanings
// started together interleave wherever they wait.
function hjem(medLås = true) {
  const lagret = new Map<string, unknown>();
  const tur = () => new Promise((r) => setTimeout(r, Math.random() * 3));
  const verden = {
    rormappe: async () => '/ror',
    lesForseglet: async (sti: string) => (await tur(), structuredClone(lagret.get(sti))),
    skrivForseglet: async (sti: string, v: unknown) => void (await tur(), lagret.set(sti, structuredClone(v))),
  };
  let fil = '{}';
  let holdt: Promise<void> = Promise.resolve();
  const slipp = new Map<number, () => void>();
  let nr = 0;
  const kall: Nummerbokkall = {
    nøkkel: async () => ({ id: 'K7Q2-AB3C', kode: (type, tekst) => `${type}|${tekst}` }),
    les: async () => (await tur(), fil),
    skriv: async (json) => (await tur(), (fil = json), null),
    lås: async () => {
      const mitt = ++nr;
      if (!medLås) return mitt;
      const før = holdt;
      holdt = new Promise((r) => slipp.set(mitt, r));
      await før;
      return mitt;
    },
    slipp: async (l) => void slipp.get(l)?.(),
  };
  return { verden, kall, fil: () => fil };
}

const FORNAVN = ['Anne', 'Berit', 'Eva', 'Ingrid', 'Kari', 'Liv', 'Marit', 'Nina', 'Randi', 'Silje'];
const ETTERNAVN = ['Berg', 'Dahl', 'Hansen', 'Johansen', 'Larsen', 'Lie', 'Moen', 'Olsen', 'Pedersen', 'Solberg'];
const tekster = Array.from(
  { length: 20 },
  (_, i) => `Møte med ${FORNAVN[i % 10]} ${ETTERNAVN[(i * 3 + 1) % 10]} i morgen.`,
);

test('tjue rensinger på en gang gir aldri én merkelapp til to personer, og hver tekst kommer tilbake som den var', async () => {
  const h = hjem();
  const svar = await Promise.all(
    tekster.map((t) =>
      rensOgHusk(h.verden, h.kall, (bok, nummer) => rensTekst(t, bok, undefined, undefined, undefined, null, nummer)),
    ),
  );
  const hvem = new Map<string, string>();
  svar.forEach((r, i) => {
    const lapp = /\[Person \d{7}\]/u.exec(r.tekst)?.[0];
    assert.ok(lapp, r.tekst);
    const navn = tekster[i].slice(9, tekster[i].indexOf(' i morgen'));
    assert.ok(!hvem.has(lapp) || hvem.get(lapp) === navn, `${lapp}: ${hvem.get(lapp)} og ${navn}`);
    hvem.set(lapp, navn);
  });
  const bok = await lesTekstrensbok(h.verden);
  svar.forEach((r, i) => assert.equal(tilbakeførTekst(r.tekst, bok).tekst, tekster[i]));
  // Every person is in the number book, under the key in use.
  const typer = JSON.parse(h.fil()).bøker['K7Q2-AB3C:nummerbok'].typer;
  assert.equal(Object.keys(typer.person).length, new Set(tekster).size);
});

test('uten låsen mister boka merkelapper den ene rensingen ga: slik gikk det før', async () => {
  const h = hjem(false);
  const svar = await Promise.all(
    tekster.map((t) =>
      rensOgHusk(h.verden, h.kall, (bok, nummer) => rensTekst(t, bok, undefined, undefined, undefined, null, nummer)),
    ),
  );
  const bok = await lesTekstrensbok(h.verden);
  assert.ok(svar.some((r, i) => tilbakeførTekst(r.tekst, bok).tekst !== tekster[i]));
});
