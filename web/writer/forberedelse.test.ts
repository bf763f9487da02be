import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Mappelesing } from '../scan/mappe';
import { erBildeanalyse } from '../documents/bildetekst';
import { medSløring, utenAnsikter, utenValgteAnsikter } from './forberedelse';
import { skrivKopier, SKRIVETEKST } from './kopiskriver';
import { testbakside } from './testbakside';
import { skriververden } from '../runs/skriververden';

function lesing(): Mappelesing {
  return {
    kilde: '/h/M', som: 'mappe', typer: new Set(), mottaker: '', funn: [], rader: [], stier: [], medieFeil: {}, lesefeil: {},
    bildeleserFeil: new Set(), ocrSprak: new Set(), ruteminne: {}, rorTreff: null, leser: { lest: 0, privat: 0, medModell: 0 },
    setningsmodell: false, varsler: [], tiffsider: {},
    filer: [
      { id: 'doc-0', path: '/h/M/bilde.png', name: 'bilde.png', ext: 'png', size: 1, relative: 'bilde.png', text: '' },
      { id: 'doc-1', path: '/h/M/skann.pdf', name: 'skann.pdf', ext: 'pdf', size: 1, relative: 'skann.pdf', text: '' },
      { id: 'doc-2', path: '/h/M/brev.docx', name: 'brev.docx', ext: 'docx', size: 1, relative: 'brev.docx', text: 'Hei' },
    ],
    bildeanalyser: { '/h/M/bilde.png': { tekst: '', ansikter: ['a', 'b', 'c'], stottet: true } },
    skannede: { '/h/M/skann.pdf': [{ ansikter: ['p1'] }, { ansikter: ['p2a', 'p2b'] }] },
    medieanalyser: { '/h/M/brev.docx::word/media/a:b.png': { ansikter: ['m0', 'm1'] } },
  } as unknown as Mappelesing;
}

test('faces left visible are taken out by page, image and embedded part, never in the caller\'s reading', () => {
  const l = lesing();
  const ut = utenValgteAnsikter(l, [
    { fileId: 'doc-0', side: 1, nr: 1 },
    { fileId: 'doc-1', side: 2, nr: 0 },
    { fileId: 'doc-2', side: 1, medie: 'word/media/a:b.png', nr: 1 },
  ]);
  assert.deepEqual((ut.bildeanalyser['/h/M/bilde.png'] as { ansikter: string[] }).ansikter, ['a', 'c']);
  assert.deepEqual((ut.skannede['/h/M/skann.pdf'][1] as { ansikter: string[] }).ansikter, ['p2b']);
  assert.deepEqual((ut.medieanalyser['/h/M/brev.docx::word/media/a:b.png'] as { ansikter: string[] }).ansikter, ['m0']);
  assert.deepEqual((l.bildeanalyser['/h/M/bilde.png'] as { ansikter: string[] }).ansikter, ['a', 'b', 'c']);
  const ingen = utenAnsikter(l);
  assert.deepEqual((ingen.skannede['/h/M/skann.pdf'][0] as { ansikter: string[] }).ansikter, []);
  assert.deepEqual((l.skannede['/h/M/skann.pdf'][0] as { ansikter: string[] }).ansikter, ['p1']);
});

test('drawn areas become boxes from the lower left; missing PDF pages are filled', () => {
  const ut = medSløring(lesing(), [
    { fileId: 'doc-0', stil: 'blokk', form: 'firkant', x: 0.1, y: 0.2, b: 0.3, h: 0.4 },
    { fileId: 'doc-1', side: 4, stil: 'slør', form: 'ellipse', punkter: [1, 2], x: 0, y: 0, b: 1, h: 0.5 },
  ]);
  const b = (ut.bildeanalyser['/h/M/bilde.png'] as { blokk: unknown[] }).blokk;
  assert.equal(b.length, 1);
  const boks = b[0] as { x: number; y: number; bredde: number; hoyde: number; form?: string };
  assert.equal(boks.form, undefined);
  assert.ok(Math.abs(boks.y - 0.4) < 1e-9 && boks.bredde === 0.3 && boks.hoyde === 0.4);
  const sider = ut.skannede['/h/M/skann.pdf'] as Array<{ slør?: unknown[] }>;
  assert.equal(sider.length, 4);
  assert.deepEqual(sider[3].slør, [{ x: 0, y: 0.5, bredde: 1, hoyde: 0.5, form: 'ellipse', punkter: [1, 2] }]);
  // The pages made for the areas are analyses the writers take, as a read page would be.
  assert.ok(sider.every((s, i) => i < 2 || erBildeanalyse(s)));
  const tekstpdf = medSløring({ ...lesing(), skannede: {} }, [{ fileId: 'doc-1', side: 1, stil: 'blokk', x: 0.1, y: 0.1, b: 0.2, h: 0.2 }]);
  assert.ok(erBildeanalyse((tekstpdf.skannede as Record<string, unknown[]>)['/h/M/skann.pdf'][0]));
});

test('a run with no group and no finding still goes on when one image has a face', async () => {
  await testbakside();
  const l = lesing();
  const res = await skrivKopier(skriververden, l, { funn: [], kodeform: 'lapp', filer: ['doc-0'] });
  assert.deepEqual(res.nektet.map((n) => n.grunn), [SKRIVETEKST.ikkeEnnå]);
  await assert.rejects(skrivKopier(skriververden, l, { funn: [], kodeform: 'lapp', filer: ['doc-0'], pikselerAnsikter: false }));
});
