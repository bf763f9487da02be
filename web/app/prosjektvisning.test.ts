import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dagTekst, filtrer, kildenavn, ordtelling, sideelementer, startantall, undertekst,
  type Prosjektvisning, type Tekstrad,
} from './prosjektvisning';

const idag = new Date(2026, 10, 20, 15, 0);
const lokal = (d: number, t = 12) => new Date(2026, 10, d, t).toISOString();

function prosjekt(felt: Partial<Prosjektvisning>): Prosjektvisning {
  return { id: 'k:0', ref: { kilde: 'k', pid: '0' }, kilde: '/home/ola/Sak', som: 'mappe', tittel: 'Sak', brukt: lokal(1), ...felt };
}

test('dagTekst teller kalenderdager, ikke timer', () => {
  const tilfeller: [string, string][] = [
    [new Date(2026, 10, 20, 0, 1).toISOString(), 'i dag'],
    [new Date(2026, 10, 21, 9).toISOString(), 'i dag'],
    [new Date(2026, 10, 19, 23, 59).toISOString(), 'i går'],
    [new Date(2026, 10, 18, 23, 59).toISOString(), '18. nov'],
    [new Date(2026, 0, 3).toISOString(), '3. jan'],
  ];
  for (const [m, ut] of tilfeller) assert.equal(dagTekst(m, idag), ut, m);
});

test('undertekst: fremdrift, antall filer og når det sist skjedde', () => {
  const tilfeller: [Partial<Prosjektvisning>, string][] = [
    [{ filer: 5, fremdrift: { filer: 5, ferdig: 3 }, åpnet: lokal(19) }, '3 av 5 gjennomgått · åpnet i går'],
    [{ filer: 5, fremdrift: { filer: 5, ferdig: 5 }, åpnet: lokal(19) }, '5 filer · alle gjennomgått · åpnet i går'],
    [{ filer: 1, fremdrift: { filer: 1, ferdig: 0 } }, '1 fil · skannet på forhånd 1. nov'],
    [{ filer: 2, åpnet: lokal(18, 9), levert: lokal(20, 10) }, '2 filer · levert i dag'],
    [{ filer: 2, åpnet: lokal(20, 11), levert: lokal(20, 10) }, '2 filer · åpnet i dag'],
    [{ som: 'dokument', filer: 1, fremdrift: { filer: 1, ferdig: 1 }, åpnet: lokal(20) }, 'gjennomgått · åpnet i dag'],
    [{ som: 'dokument', filer: 1 }, 'skannet på forhånd 1. nov'],
    [{ navn: 'Innsyn', filer: 3, åpnet: lokal(20) }, 'Sak · 3 filer · åpnet i dag'],
    [{ navn: 'Sak', filer: 3, åpnet: lokal(20) }, '3 filer · åpnet i dag'],
  ];
  for (const [felt, ut] of tilfeller) assert.equal(undertekst(prosjekt(felt), idag), ut, JSON.stringify(felt));
});

test('kildenavn skiller bare like navn, med den korteste halen som skiller', () => {
  const rader = [
    { navn: 'Sak', kilde: '/home/ola/Documents/Sak' },
    { navn: 'Sak', kilde: '/home/ola/Desktop/Sak' },
    { navn: 'Sak', kilde: '/home/kari/Desktop/Sak' },
    { navn: 'Annet', kilde: '/home/ola/Annet' },
  ];
  const tilfeller: [string, string, string][] = [
    ['Sak', '/home/ola/Documents/Sak', 'Dokumenter'],
    ['Sak', '/home/ola/Desktop/Sak', 'ola/Skrivebord'],
    ['Sak', '/home/kari/Desktop/Sak', 'kari/Skrivebord'],
    ['Annet', '/home/ola/Annet', ''],
  ];
  for (const [navn, kilde, ut] of tilfeller) assert.equal(kildenavn(navn, kilde, rader), ut, kilde);
  // A tail that never differs shows every parent folder, or "/" at the top.
  assert.equal(kildenavn('X', '/a/X', [{ navn: 'X', kilde: '/b/a/X' }]), 'a');
  assert.equal(kildenavn('X', '/X', [{ navn: 'X', kilde: '/a/X' }]), '/');
});

test('startantall godtar bare 0, 3, 5 og 8', () => {
  for (const [inn, ut] of [['0', 0], ['3', 3], ['5', 5], ['8', 8], ['7', 3], [null, 3], ['', 3], ['08', 3]] as const) {
    assert.equal(startantall(inn), ut, String(inn));
  }
});

test('prosjektsiden: nyeste først, søk i navn, tittel, sti og de første 2000 tegnene av en tekst', () => {
  const a = prosjekt({ id: 'a:0', navn: 'Presse', tittel: 'Ansettelse', kilde: '/home/ola/HR/Ansettelse', brukt: lokal(10) });
  const b = prosjekt({ id: 'b:0', tittel: 'Åsen skole', kilde: '/srv/skole', brukt: lokal(12) });
  const t: Tekstrad = { id: 't1', navn: 'Brev', inn: 'x '.repeat(1000) + 'hemmelig', endret: lokal(11) };
  const alle = sideelementer([a, b], [t]);
  const ider = (l: ReturnType<typeof filtrer>) => l.map((e) => (e.slag === 'prosjekt' ? e.p.id : e.t.id));
  assert.deepEqual(ider(alle), ['b:0', 't1', 'a:0']);
  const tilfeller: [string, 'brukt' | 'navn', string[]][] = [
    ['', 'brukt', ['b:0', 't1', 'a:0']],
    ['', 'navn', ['t1', 'a:0', 'b:0']],
    ['  PRESSE ', 'brukt', ['a:0']],
    ['ansettelse', 'brukt', ['a:0']],
    ['/srv', 'brukt', ['b:0']],
    ['brev', 'brukt', ['t1']],
    ['x x', 'brukt', ['t1']],
    ['hemmelig', 'brukt', []],
  ];
  for (const [q, s, ut] of tilfeller) assert.deepEqual(ider(filtrer(alle, q, s)), ut, `${q}/${s}`);
});

test('ordtelling teller ord skilt av blanktegn', () => {
  for (const [inn, ut] of [['', 0], ['   ', 0], ['en', 1], [' to  ord\n', 2], ['a\tb\nc', 3]] as const) {
    assert.equal(ordtelling(inn), ut);
  }
});
