// A small check of names in running text, Bokmål and Nynorsk, written for it: every name
// goes, no ordinary word goes. It measures; it is not what the rules were written from.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rensTekst, tomTekstrensbok } from './tekstrens';

const SETNINGER: Array<[string, string[]]> = [
  ['Kari Nordmann flytta til Bergen i fjor.', ['Kari Nordmann']],
  ['Eg snakka med Per Olav Haugen i går.', ['Per Olav Haugen']],
  ['Ho heiter Ingrid Solberg og bur i Førde.', ['Ingrid Solberg']],
  ['Jonas Gahr Støre møtte Erna Solberg på Stortinget.', ['Jonas Gahr Støre', 'Erna Solberg']],
  ['Dei store partia vil ha anna politikk, seier Anna Berg.', ['Anna Berg']],
  ['Ring Lars Hansen før klokka ti.', ['Lars Hansen']],
  ['Odd Einar Dørum var justisminister.', ['Odd Einar Dørum']],
  ['Bilen vart lagt ut på Finn.', []],
  ['Nguyen Van Thanh har søkt om opphald.', ['Nguyen Van Thanh']],
  ['Saksbehandler Siri Aas har ansvaret.', ['Siri Aas']],
  ['Regjeringa vil bruke meir pengar på kreft og blodprøver.', []],
  ['Møtet handla om store og små saker i kommunen.', []],
];

test('names in running text go, and no ordinary word goes with them', () => {
  for (const [t, navn] of SETNINGER) {
    const ut = rensTekst(t, tomTekstrensbok()).tekst;
    for (const n of navn) for (const del of n.split(' ')) assert.ok(!new RegExp(`(?<!\\p{L})${del}(?!\\p{L})`, 'u').test(ut), `${t} → ${ut}`);
    const ord = t.split(/[\s.,]+/u).filter((o) => o && !navn.some((n) => n.split(' ').includes(o)));
    for (const o of ord) assert.ok(ut.includes(o), `${t} → ${ut}: «${o}»`);
  }
});
