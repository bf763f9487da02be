import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lesAnsiktsId, prøvGjennomgang, skrevetMerknad, skrivGjennomgang, skrivevalgFra, type Gjennomgangsvalg } from './provekjoring';
import type { Opplysning, Sted } from './register';
import type { Stedstatus } from './typer';
import { testbakside } from '../writer/testbakside';
import { BREV, lesingAv, NØYTRAL } from '../writer/testlesing';
import { skriververden } from '../runs/skriververden';

function tilstand(funn: Gjennomgangsvalg['ut']['funn'], kodeform: Gjennomgangsvalg['kodeform'] = 'kort'): Gjennomgangsvalg {
  return { ut: { funn, tokens: {}, perFil: {}, steder: [], opplysninger: {} }, kodeform };
}

// A place and an entity of the register, with only the fields the converter reads set.
const sted = (ent: string, st: Stedstatus, samme?: true): Sted => ({
  nøkkel: '', fil: '', start: 0, end: 0, tekst: '', ent, st, tvil: null, vanskelig: false, avgjort: false, ...(samme ? { samme } : {}),
});
const opplysning = (id: string, token: string, nøkler: string[]): Opplysning => ({
  id, type: 'person', verdi: '', nøkler, kilde: 'skann', kontor: false, nr: null, token,
});

test('the converter counts kept places per token, skips repeats and keeps values left everywhere', () => {
  const ut: Gjennomgangsvalg['ut'] = {
    funn: [],
    tokens: { 'person:kari': '[PERSON_1]' },
    opplysninger: { e1: opplysning('e1', '[PERSON_1]', ['person:kari']), e2: opplysning('e2', '[E-POST_1]', ['email:k', 'email:k2']) },
    perFil: {
      'doc-0': [sted('e1', 'bytt'), sted('e1', 'bytt', true), sted('e2', 'behold'), sted('e1', 'behold')],
    },
    steder: [sted('e1', 'bytt'), sted('e1', 'behold'), sted('e2', 'behold')],
  };
  const v = skrivevalgFra({ ut, kodeform: 'kort', ansiktUt: ['doc-1:2:3', 'doc-2:m:word/media/a:b.png:1'], filer: ['doc-0'] });
  assert.deepEqual(v.behold, [
    { fileId: 'doc-0', token: '[E-POST_1]', nr: 1 },
    { fileId: 'doc-0', token: '[PERSON_1]', nr: 2 },
  ]);
  assert.deepEqual(v.stårOveralt, ['email:k', 'email:k2']);
  assert.deepEqual(v.ansiktUt, [
    { fileId: 'doc-1', side: 2, nr: 3 },
    { fileId: 'doc-2', side: 1, medie: 'word/media/a:b.png', nr: 1 },
  ]);
  assert.deepEqual(v.filer, ['doc-0']);
  assert.equal(v.pikselerAnsikter, true);
  assert.equal(v.hjemmel, undefined);
  assert.equal(lesAnsiktsId('uten-kolon'), null);
  const alltid = skrivevalgFra({ ut, kodeform: 'kort', ansikter: false, ansiktUt: ['doc-1:2:3'], ansikterAlltid: true });
  assert.deepEqual(alltid.ansiktUt, []);
  assert.equal(alltid.pikselerAnsikter, true);
});

test('a write after an untouched dry run writes the planned files; a changed code form runs the writer again', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'brev.txt', text: BREV }, { relative: 'rapport.txt', text: NØYTRAL }]);
  const t = tilstand(funn);
  assert.deepEqual(await prøvGjennomgang(skriververden, lesing, t), []);
  assert.equal(b.filer.size, 0);
  const planlagt = b.kall.length;
  const skrevet = await skrivGjennomgang(skriververden, lesing, t);
  assert.equal(skrevet.mappe, '/h/Saker-klar');
  assert.equal(skrevet.antall, 2);
  assert.equal(skrevet.merknad, '');
  // Only the folder and the planned writes: no code was made again.
  assert.deepEqual(b.kall.slice(planlagt).map((k) => k.navn), ['lag_uferdig_eksportmappe', 'write_text_file', 'write_text_file', 'write_text_file', 'fullfor_eksportmappe']);
  const første = b.tekst('/h/Saker-klar/brev.txt');
  // The same review written afresh gives the same bytes (codes are deterministic per key).
  await skrivGjennomgang(skriververden, lesing, t);
  assert.equal(b.tekst('/h/Saker-klar 2/brev.txt'), første);

  await prøvGjennomgang(skriververden, lesing, t);
  const før = b.kall.length;
  await skrivGjennomgang(skriververden, lesing, { ...t, kodeform: 'lapp' });
  assert.ok(b.kall.slice(før).some((k) => k.navn === 'list_documents'), 'the writer ran again');
  assert.match(b.tekst('/h/Saker-klar 3/brev.txt')!, /^Hei \[Person 1\],/u);
});

test('a dry run for a folder whose copy folder exists: the written report names the folder made', async () => {
  const b = await testbakside({ '/h/Saker-klar/gammel.txt': 'fra før' });
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'brev.txt', text: BREV }]);
  const t = tilstand(funn, 'lapp');
  await prøvGjennomgang(skriververden, lesing, t);
  const r = await skrivGjennomgang(skriververden, lesing, t);
  assert.equal(r.mappe, '/h/Saker-klar 2');
  const rapport = b.tekst('/h/Saker-klar 2/rapport.txt')!;
  assert.match(rapport, /Skrevet: Saker-klar 2 \(ved siden av kilden\)/u);
  assert.equal(r.resultat.rapport, rapport);
});

test('texts after writing: one entry, several, and more than six', () => {
  const nektet = (n: number) => Array.from({ length: n }, (_, i) => ({ navn: `f${i}.docx`, grunn: 'kopier av denne filtypen lages ikke ennå', fileId: `doc-${i}` }));
  assert.equal(skrevetMerknad({ medMangler: [], nektet: nektet(1), rapportHoldt: false }), 'Denne kopien ble ikke laget: f0.docx: kopier av denne filtypen lages ikke ennå.');
  const sju = skrevetMerknad({ medMangler: [], nektet: nektet(7), rapportHoldt: false }).split('\n');
  assert.equal(sju.length, 8);
  assert.equal(sju[0], 'Disse kopiene ble ikke laget:');
  assert.equal(sju[7], '… og 1 til. Alle står i rapporten i kopimappen.');
  assert.equal(skrevetMerknad({ medMangler: [], nektet: nektet(7), rapportHoldt: true }).split('\n')[7], '… og 1 til.');
  const mangler = [{ navn: 'brev.txt', grunn: 'E-post står igjen', fileId: 'doc-0', funn: [{ verdi: 'k@e.no', type: 'E-post', sted: 'i teksten' as const }] }];
  assert.equal(
    skrevetMerknad({ medMangler: mangler, nektet: nektet(1), rapportHoldt: false }),
    'Laget, men noe står igjen: brev.txt: «k@e.no» (e-post) i teksten.\nDenne kopien ble ikke laget: f0.docx: kopier av denne filtypen lages ikke ennå.',
  );
});

test('a dry run into the copy folder of the last export writes nothing there; the copies it planned go in when made', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'brev.txt', text: BREV }, { relative: 'notat.txt', text: NØYTRAL }]);
  b.mapper.add('/h/Saker-klar');
  const t = { ...tilstand(funn), mappe: '/h/Saker-klar' };
  const før = b.kall.length;
  await prøvGjennomgang(skriververden, lesing, t);
  assert.deepEqual(b.kall.slice(før).filter((k) => /write|lag_|fullfor|flytt/u.test(k.navn)).map((k) => k.navn), []);
  assert.equal(b.filer.size, 0);
  const skrevet = await skrivGjennomgang(skriververden, lesing, t);
  assert.equal(skrevet.mappe, '/h/Saker-klar');
  assert.ok(b.tekst('/h/Saker-klar/brev.txt'));
  assert.ok(b.tekst('/h/Saker-klar/rapport.txt')?.includes('Saker-klar'));
});
