import { readFileSync } from 'node:fs';
import { buntWeb } from './felles.mjs';
const m = await buntWeb([
  ['{ lesDokument }', 'documents/lesere.ts'],
  ['{ settTolker }', 'documents/regneark.ts'],
  ['{ lesArbeidsbok, xlsTilXlsx }', 'documents/regneark-kjerne.ts'],
  ['{ finnFunn }', 'detect/pipeline.ts'],
  ['{ skrivKopier, kontrollvakt }', 'writer/kopiskriver.ts'],
  ['{ skriververden }', 'runs/skriververden.ts'],
  ['{ testbakside }', 'writer/testbakside.ts'],
  ['{ mappelesingAv }', 'writer/testlesing.ts'],
], { iWeb: true });
m.settTolker(async (o) => (o.slag === 'les' ? m.lesArbeidsbok(o.bytes) : m.xlsTilXlsx(o.bytes)));
const kilde = '/k/K'; const filer = {}; const docs = [];
for (const [i, sti] of process.argv.slice(2).entries()) {
  const bytes = new Uint8Array(readFileSync(sti)); const name = sti.split('/').pop(); const ext = name.split('.').pop();
  const f = { path: `${kilde}/${name}`, name, ext, size: bytes.length, relative: name };
  filer[f.path] = bytes;
  let l; try { l = await m.lesDokument(f, bytes); } catch (e) { l = { text: "" }; }
  docs.push({ ...f, id: `doc-${i}`, ...l });
}
const funn = docs.flatMap((d) => m.finnFunn(d.text, d.id, d.blocks));
console.log(funn.filter((x) => x.type === 'person').map((x) => `${x.fileId}:${x.text}`).join(' | '));
const lesing = m.mappelesingAv(kilde, docs, funn);
const b = await m.testbakside(filer);
m.kontrollvakt.rest = (f, t) => console.log('REST', f, t);
const res = await m.skrivKopier(m.skriververden, lesing, { funn, kodeform: 'lapp' });
console.log(JSON.stringify(res.medMangler).slice(0, 1500));
