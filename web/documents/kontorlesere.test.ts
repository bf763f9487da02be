import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { lesDokument } from './lesere';
import { settTolker } from './regneark';
import { lesArbeidsbok, xlsTilXlsx } from './regneark-kjerne';

settTolker(async (o) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));
const fil = (n: string) => new Uint8Array(readFileSync('documents/testdata/' + n));

test('the dispatch joins Office bodies with property texts (counted) and other parts (not counted)', async () => {
  for (const [navn, ext, egenskap, annet] of [
    ['spor.docx', 'docx', 'Notat om Tittel Tittelsen', 'Kommentar Kommentarsen'],
    ['notater.pptx', 'pptx', 'Foredrag av Tittel Talersen', 'Bilde av Alt Alternativsen'],
  ] as const) {
    const r = await lesDokument({ ext }, fil(navn));
    const blokk = (t: string) => r.blocks!.find((b) => r.text.slice(b.start, b.end) === t);
    assert.equal(blokk(egenskap)?.utenTelling, undefined, navn);
    assert.equal(blokk(annet)?.utenTelling, true, navn);
  }
  const x = await lesDokument({ ext: 'xlsx' }, fil('ark.xlsx'));
  const b = x.blocks!.find((b) => x.text.slice(b.start, b.end) === 'Kommentator Cellesen')!;
  assert.equal(b.utenTelling, undefined);
  assert.ok(x.blocks!.some((b) => x.text.slice(b.start, b.end) === 'Kari Nordmann' && b.celle));
});
