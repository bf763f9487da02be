import assert from 'node:assert/strict';
import { test } from 'node:test';

import { flettTilstand, harGjennomgang, levertTreff, omdøpteFiler, type Skannevalg, tilstandFraGjennomgang } from './flett';
import type { Funn, Kilde } from '../detect';
import type { Gjennomgangstilstand } from './typer';

const VALG: Skannevalg = { skann: true, grupper: ['navn'], ansikter: true };

function funn(id: string, fileId: string, text: string, start: number, source: Kilde = 'regel'): Funn {
  return { id, fileId, type: 'person', text, start, end: start + text.length, confidence: 0.9, source, accepted: true, entityKey: `person:${text.toLowerCase()}` };
}

function ny(funnliste: Funn[] = [], neste = 1): Gjennomgangstilstand {
  return { funn: funnliste, fjernet: [], nye: {}, steder: {}, av: [], neste };
}

// The first scan: a.docx holds "Kari" twice, b.txt holds "Ola"; the user decided places,
// made a hand finding in b.txt, blurred something and left a face visible.
function førsteSkann() {
  const filer = [
    { id: 'f1', relative: 'a.docx', text: 'Kari og Kari' },
    { id: 'f2', relative: 'mappe/b.txt', text: 'Hei Ola Hansen' },
  ];
  const hasher = { 'a.docx': 'aa', 'mappe/b.txt': 'bb' };
  const g: Gjennomgangstilstand = {
    ...ny([funn('1', 'f1', 'Kari', 0), funn('hånd-1', 'f2', 'Ola Hansen', 4, 'hånd')], 2),
    fjernet: ['person:per'],
    nye: { 'person:ola hansen': 'senere' },
    steder: { 'f1:0:4': { st: 'behold' }, 'f2:4:14': { st: 'bytt' }, 'ukjent:0:1': { st: 'bytt' }, 'f1:x': { st: 'bytt' } },
    slør: [{ id: 's1', fil: 'f1', x: 1, y: 2, b: 3, h: 4 }],
    ansiktUt: ['f1:ansikt:0'],
  };
  const t = tilstandFraGjennomgang(g, filer, hasher, { sett: ['f1:side:1', 'f2:0'], åpnet: ['f1'], doc: 'f2' }, VALG);
  return { filer, hasher, t };
}

test('the desk state becomes a record keyed by relative paths', () => {
  const { t } = førsteSkann();
  assert.deepEqual(t.filer, { 'a.docx': 'aa', 'mappe/b.txt': 'bb' });
  assert.deepEqual(t.sett, [['a.docx', 'side:1'], ['mappe/b.txt', '0']]);
  assert.deepEqual(t.åpnet, ['a.docx']);
  assert.equal(t.doc, 'mappe/b.txt');
  assert.deepEqual(t.steder, [['a.docx', 0, 4, 'behold'], ['mappe/b.txt', 4, 14, 'bytt']]);
  assert.equal(t.hånd.length, 1);
  assert.equal(t.hånd[0].fil, 'mappe/b.txt');
  assert.equal('fileId' in t.hånd[0], false);
  assert.deepEqual(t.slør, [{ id: 's1', fil: 'a.docx', x: 1, y: 2, b: 3, h: 4 }]);
  assert.deepEqual(t.ansiktUt, [['a.docx', 'ansikt:0']]);
  assert.equal(harGjennomgang(t), true);
  assert.equal(harGjennomgang(null), false);
  assert.equal(harGjennomgang({ ...t, åpnet: [], steder: [], hånd: [], fjernet: [], slør: [] }), false);
});

test('a renamed file with unchanged bytes keeps its decisions in the next scan', () => {
  const { t } = førsteSkann();
  // a.docx is now c.docx (same bytes); b.txt is unchanged; d.txt is new.
  const filer = [
    { id: 'g1', relative: 'c.docx', text: 'Kari og Kari' },
    { id: 'g2', relative: 'mappe/b.txt', text: 'Hei Ola Hansen' },
    { id: 'g3', relative: 'd.txt', text: 'ny' },
  ];
  const hasher = { 'c.docx': 'aa', 'mappe/b.txt': 'bb', 'd.txt': 'dd' };
  const fersk = { ...ny([funn('1', 'g1', 'Kari', 0)], 2), steder: { 'g1:8:12': { st: 'sjekk' as const } } };
  const { lager, status, nytt } = flettTilstand(t, filer, hasher, fersk);
  assert.deepEqual(lager.steder, { 'g1:0:4': { st: 'behold' }, 'g2:4:14': { st: 'bytt' }, 'g1:8:12': { st: 'sjekk' } });
  assert.deepEqual(nytt, { g3: 'ny' });
  assert.deepEqual(status, { sett: ['g1:side:1', 'g2:0'], åpnet: ['g1'], doc: 'g2' });
  assert.deepEqual(lager.slør, [{ id: 's1', fil: 'g1', x: 1, y: 2, b: 3, h: 4 }]);
  assert.deepEqual(lager.ansiktUt, ['g1:ansikt:0']);
  assert.deepEqual(lager.fjernet, ['person:per']);
  assert.deepEqual(lager.nye, { 'person:ola hansen': 'senere' });
  // The hand finding comes back on its file, after the fresh ones.
  assert.deepEqual(lager.funn.map((f) => [f.id, f.fileId, f.start]), [['1', 'g1', 0], ['hånd-1', 'g2', 4]]);
  assert.equal(lager.neste, 2);
});

test('two identical copies that both change name keep nothing', () => {
  const husket = { 'a.txt': 'hh', 'b.txt': 'hh' };
  const filer = [{ relative: 'c.txt' }, { relative: 'd.txt' }];
  assert.deepEqual(omdøpteFiler(husket, filer, { 'c.txt': 'hh', 'd.txt': 'hh' }), {});
  // The extension is part of the match: same bytes as .md is no rename of a .txt.
  assert.deepEqual(omdøpteFiler({ 'a.TXT': 'hh' }, [{ relative: 'x.txt' }], { 'x.txt': 'hh' }), { 'a.TXT': 'x.txt' });
  assert.deepEqual(omdøpteFiler({ 'a.txt': 'hh' }, [{ relative: 'x.md' }], { 'x.md': 'hh' }), {});
});

test('a changed file loses its places but keeps a hand finding whose text is still there', () => {
  const { t } = førsteSkann();
  const filer = [
    { id: 'g1', relative: 'a.docx', text: 'Kari og Kari' },
    { id: 'g2', relative: 'mappe/b.txt', text: 'Nytt avsnitt. Ola Hansen igjen' },
  ];
  const fersk = ny([funn('hånd-1', 'g1', 'Kari', 0, 'regel')], 1);
  const { lager, nytt, status } = flettTilstand(t, filer, { 'a.docx': 'aa', 'mappe/b.txt': 'b2' }, fersk);
  assert.deepEqual(lager.steder, { 'g1:0:4': { st: 'behold' } });
  assert.deepEqual(nytt, { g2: 'endret' });
  const hånd = lager.funn.find((f) => f.source === 'hånd')!;
  assert.deepEqual([hånd.fileId, hånd.start, hånd.end], ['g2', 14, 24]);
  assert.equal(hånd.id, 'hånd-2', 'an id the fresh scan already uses is renumbered');
  assert.equal(lager.neste, 3);
  assert.equal(status.doc, 'g2', 'the document on the desk follows its path even when changed');
  assert.deepEqual(status.sett, ['g1:side:1']);

  const borte = flettTilstand(t, [filer[0], { id: 'g2', relative: 'mappe/b.txt', text: 'ingen navn' }], { 'a.docx': 'aa', 'mappe/b.txt': 'b3' }, ny());
  assert.equal(borte.lager.funn.length, 0, 'dropped when the text is gone');
});

test('a record that remembers no file marks nothing as new', () => {
  const { t } = førsteSkann();
  const tom = { ...t, filer: {} };
  const { nytt } = flettTilstand(tom, [{ id: 'x', relative: 'x.txt', text: '' }], { 'x.txt': 'xx' }, ny());
  assert.deepEqual(nytt, {});
});

test('delivered paths match across Unicode normal forms', () => {
  const nfd = 'Ma\u030arten.docx';
  const nfc = 'M\u00e5rten.docx';
  assert.deepEqual(levertTreff({ filer: { [nfd]: 'a', 'borte.txt': 'b' } }, [nfc, 'annen.txt']), { treff: 1, av: 2 });
  assert.deepEqual(levertTreff(null, ['a']), { treff: 0, av: 0 });
});
