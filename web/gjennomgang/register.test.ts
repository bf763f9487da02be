import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  byggRegister as byggMed,
  type Erstatning,
  fjernOpplysning,
  type Forekomst,
  gjettType,
  lappnavn,
  leggTilHåndfunn,
  nyGjennomgang,
  type Registermotor,
  settAv,
  settSted,
  settSteder,
} from './register';
import type { Funn, KategoriId } from '../detect';
import type { Dokument } from './typer';

const nøkkel = (type: string, tekst: string) => `${type}:${tekst.toLowerCase()}`;

// A stand-in for the detection engine: every written value is its own entity unless a
// test joins keys under one token; occurrences are whole-word matches, longest first.
function tjenester(felles: Record<string, string> = {}, tvetydige: Record<string, string> = {}): Registermotor {
  return {
    entitetsnøkkel: nøkkel,
    lagErstatningsliste(funn) {
      const sett = new Map<string, Erstatning>();
      for (const f of funn) sett.set(f.text, { text: f.text, entityKey: f.entityKey, type: f.type });
      for (const [text, k] of Object.entries(tvetydige)) sett.set(text, { text, entityKey: k, type: 'person', reserve: 'person:annen' });
      return [...sett.values()];
    },
    tildelPseudonymer(funn) {
      const ut: Record<string, string> = {};
      let i = 0;
      for (const f of funn) ut[f.entityKey] ??= `[T${++i}]`;
      for (const k of Object.values(tvetydige)) ut[k] ??= `[T${++i}]`;
      for (const [k, til] of Object.entries(felles)) ut[k] = ut[til];
      return ut;
    },
    forekomster(d, liste, tokens) {
      const alle: (Forekomst & { text: string })[] = [];
      for (const e of [...liste].sort((a, b) => b.text.length - a.text.length)) {
        for (let i = d.text.indexOf(e.text); i >= 0; i = d.text.indexOf(e.text, i + 1)) {
          const før = d.text[i - 1] ?? ' ';
          const etter = d.text[i + e.text.length] ?? ' ';
          if (/[\p{L}\p{N}]/u.test(før + etter)) continue;
          if (alle.some((o) => o.start < i + e.text.length && i < o.end)) continue;
          alle.push({ token: tokens[e.entityKey], start: i, end: i + e.text.length, text: e.text });
        }
      }
      alle.sort((a, b) => a.start - b.start);
      return alle.map((o, i) => {
        const før = alle.findIndex((p, j) => j < i && p.text === o.text);
        return før >= 0 ? { ...o, samme: før } : o;
      });
    },
    kanVæreFornavn: (o) => ['Kari', 'Ola', 'Per'].includes(o),
    erVanligOrd: (o) => ['per', 'dag'].includes(o),
    kategori: (type) =>
      ({
        person: { label: 'Person / navn', token: 'PERSON' },
        fnr: { label: 'Fødselsnummer', token: 'FNR' },
        date: { label: 'Dato', token: 'DATO' },
        health: { label: 'Helse / diagnose', token: 'HELSE' },
      })[type],
  };
}

function funn(id: string, fileId: string, d: Dokument, type: KategoriId, text: string, ekstra: Partial<Funn> = {}): Funn {
  const start = d.text.indexOf(text);
  return { id, fileId, type, text, start, end: start + text.length, confidence: 0.9, source: 'regel', accepted: true, entityKey: nøkkel(type, text), ...ekstra };
}

// The register built with the stand-in engine.
const med =
  (motor: Registermotor): typeof byggMed =>
  (g, d, bok, skjult) =>
    byggMed(g, d, bok, skjult, motor);

test('an always-cleaned type cannot be removed, switched off or kept', () => {
  const byggRegister = med(tjenester());
  const d = { id: 'f1', text: 'Hun har diabetes og diabetes.' };
  let g = nyGjennomgang([funn('1', 'f1', d, 'health', 'diabetes')]);
  g = { ...g, fjernet: ['health:diabetes'], av: ['health'] };
  g = settSted(g, 'f1:8:16', 'behold');
  const r = byggRegister(g, [d], null, new Set(['health']));
  assert.deepEqual(r.steder.map((s) => [s.nøkkel, s.st, s.samme ?? false]), [['f1:8:16', 'bytt', false], ['f1:20:28', 'bytt', true]]);
  assert.equal(r.tokens['health:diabetes'], '[HELSE_1]');
});

test('a birth date stays while either identity-number type is on', () => {
  const byggRegister = med(tjenester());
  const d = { id: 'f1', text: 'Født 01.02.1990 i Bergen.' };
  const g = nyGjennomgang([funn('1', 'f1', d, 'date', '01.02.1990', { fødselsdato: true })]);
  assert.equal(byggRegister(settAv(g, ['fnr'], false), [d]).steder.length, 1);
  assert.equal(byggRegister(settAv(g, ['fnr', 'dnr'], false), [d]).steder.length, 1, 'its own type is still on');
  assert.equal(byggRegister(settAv(g, ['fnr', 'dnr', 'date'], false), [d]).steder.length, 0);
  assert.deepEqual(settAv(settAv(g, ['fnr', 'fnr'], false), ['fnr'], true).av, []);
});

test('a first name shared by two persons is a hard case naming the first', () => {
  const byggRegister = med(tjenester({ 'person:kari': 'person:kari nordmann' }));
  const d = { id: 'f1', text: 'Kari Nordmann møtte Kari Hansen. Senere sa Kari at hun var enig.' };
  const g = nyGjennomgang([
    funn('1', 'f1', d, 'person', 'Kari Nordmann'),
    funn('2', 'f1', d, 'person', 'Kari Hansen'),
    { ...funn('3', 'f1', d, 'person', 'Kari'), start: 43, end: 47 },
  ]);
  const r = byggRegister(g, [d]);
  const alene = r.steder.find((s) => s.tekst === 'Kari')!;
  assert.equal(alene.ent, 'person:kari nordmann');
  assert.equal(alene.st, 'sjekk');
  assert.equal(alene.tvil, 'Flere personer heter Kari. Er dette Kari Nordmann?');
  assert.equal(alene.vanskelig, true);
  assert.deepEqual(r.steder.filter((s) => s.tekst !== 'Kari').map((s) => s.st), ['bytt', 'bytt']);
  assert.equal(r.tokens['person:kari'], r.tokens['person:kari nordmann']);
  // The user's decision wins, and the place counts as decided.
  const avgjort = byggRegister(settSted(g, alene.nøkkel, 'bytt'), [d]).steder.find((s) => s.tekst === 'Kari')!;
  assert.deepEqual([avgjort.st, avgjort.tvil, avgjort.avgjort], ['bytt', null, true]);
});

test('a hand-made person also covers the initial and the first name where they occur', () => {
  const byggRegister = med(tjenester({ 'person:kari nordmann': 'person:kari nordmann' }));
  const a = { id: 'f1', text: 'Møte med Kari Nordmann.' };
  const b = { id: 'f2', text: 'Referat: K. Nordmann var til stede. Etterpå ringte Kari.' };
  const g = leggTilHåndfunn(nyGjennomgang(), { fil: 'f1', start: 9, end: 22, tekst: 'Kari Nordmann', type: 'person' });
  assert.equal(g.neste, 2);
  const r = byggRegister(g, [a, b]);
  assert.deepEqual(
    r.funn.map((f) => [f.id, f.fileId, f.text]),
    // Each variant is placed once, at its first whole-word occurrence in document order.
    [['hånd-1', 'f1', 'Kari Nordmann'], ['hånd-1:K. Nordmann', 'f2', 'K. Nordmann'], ['hånd-1:Kari', 'f1', 'Kari']],
  );
  assert.deepEqual(r.perFil.f2.map((s) => [s.tekst, s.ent]), [['K. Nordmann', 'person:kari nordmann'], ['Kari', 'person:kari nordmann']]);
  assert.equal(r.opplysninger['person:kari nordmann'].kilde, 'hånd');
});

test('without a number book replaced entities are numbered in order, kept ones not at all', () => {
  const byggRegister = med(tjenester());
  const d = { id: 'f1', text: 'Ola Hansen skrev til Per Olsen og Nivra AS.' };
  const g = nyGjennomgang([
    funn('1', 'f1', d, 'person', 'Ola Hansen', { accepted: false }),
    funn('2', 'f1', d, 'person', 'Per Olsen'),
  ]);
  const r = byggRegister(g, [d]);
  const ola = r.opplysninger['person:ola hansen'];
  const per = r.opplysninger['person:per olsen'];
  assert.equal(r.steder[0].st, 'behold', 'a finding the scan did not accept is kept by default');
  assert.equal(per.token, '[PERSON_1]');
  assert.equal(ola.nr, null);
  assert.equal(lappnavn(ola), 'Person –');
  assert.equal(lappnavn(per), 'Person 1');
});

test('with a number book an entity keeps its number across runs and collisions are resolved', () => {
  const byggRegister = med(tjenester());
  const d = { id: 'f1', text: 'Ola Hansen og Per Olsen.' };
  const g = nyGjennomgang([funn('1', 'f1', d, 'person', 'Ola Hansen'), funn('2', 'f1', d, 'person', 'Per Olsen')]);
  const bok = { fast: (_t: string, _k: string[], forsøk = 0) => 4_000_000 + forsøk };
  const r1 = byggRegister(g, [d], bok);
  const r2 = byggRegister(g, [d], bok);
  assert.equal(r1.tokens['person:ola hansen'], '[PERSON_4000000]', 'sorted first by its longest key');
  assert.equal(r1.tokens['person:per olsen'], '[PERSON_4000001]');
  assert.deepEqual(r2.tokens, r1.tokens);
});

test('removing an entity drops its decisions, marks and hand findings', () => {
  const byggRegister = med(tjenester());
  const d = { id: 'f1', text: 'Ola Hansen her.' };
  let g = leggTilHåndfunn(nyGjennomgang(), { fil: 'f1', start: 0, end: 10, tekst: 'Ola Hansen', type: 'person' }, 'gjennom');
  assert.deepEqual(g.nye, { 'person:ola hansen': 'gjennom' });
  const r = byggRegister(g, [d]);
  assert.equal(r.steder[0].tvil, 'Ny. Skal det skjules her?');
  assert.equal(r.steder[0].vanskelig, false, 'going through one by one is not a hard case');
  g = settSted(g, 'f1:0:10', 'behold');
  const fjernet = fjernOpplysning(g, r.opplysninger['person:ola hansen'], r);
  assert.deepEqual([fjernet.funn, fjernet.steder, fjernet.nye, fjernet.fjernet], [[], {}, {}, ['person:ola hansen']]);
  assert.deepEqual(settSteder(g, r.steder, 'bytt', r).nye, {}, 'deciding with the register clears the marks');
  // A new hand finding of a removed value brings it back.
  assert.deepEqual(leggTilHåndfunn(fjernet, { fil: 'f1', start: 0, end: 10, tekst: 'Ola Hansen', type: 'person' }).fjernet, []);
});

test('a marked text gets a guessed type', () => {
  const tilfeller: [string, string][] = [
    ['kari@nav.no', 'email'],
    ['1234.56.78901', 'kontonr'],
    ['1234 56 78901', 'kontonr'],
    ['01019012345', 'fnr'],
    ['12345678', 'phone'],
    ['47 12 34 56 78', 'phone'],
    ['923609016', 'orgnr'],
    ['12', 'annet'],
    ['Kari Nordmann', 'person'],
    ['Storgata 5', 'address'],
    ['Kirkeveien 12B, 0368 Oslo', 'address'],
    ['Ola Storgata', 'person'],
    ['K. Nordmann', 'person'],
    ['Kari, Ola', 'annet'],
    ['en vanlig setning', 'annet'],
  ];
  for (const [tekst, type] of tilfeller) assert.equal(gjettType(tekst), type, tekst);
});
