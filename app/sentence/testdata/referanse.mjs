// Records ONNX Runtime's output for the test model (lag_modell.mjs) on a few id sequences,
// so that the tests hold the interpreter's output against it without the runtime itself.
// Run by hand when the test models change:
//   node lag_modell.mjs /tmp/m && node referanse.mjs /tmp/m/norbert3-small.onnx PATH/TO/onnxruntime-node > referanse.json
//   node lag_modell.mjs /tmp/o operatorer && node referanse.mjs /tmp/o/norbert3-small.onnx … > referanse-operatorer.json
import { createRequire } from 'node:module';

const [modell, ortsti] = process.argv.slice(2);
const ort = createRequire(import.meta.url)(ortsti);
const økt = await ort.InferenceSession.create(modell);
const tilfeller = [
  [2, 3],
  [2, 5, 0, 9, 3],
  [2, 40, 41, 42, 43, 1, 7, 8, 9, 10, 11, 3],
];
const ut = [];
for (const ider of tilfeller) {
  const inn = new ort.Tensor('int64', BigInt64Array.from(ider.map(BigInt)), [1, ider.length]);
  const svar = await økt.run({ [økt.inputNames[0]]: inn });
  const t = svar[økt.outputNames[0]];
  ut.push({ ider, form: t.dims, verdier: Array.from(t.data, (v) => Number(v.toPrecision(8))) });
}
console.log(JSON.stringify({ kjører: `onnxruntime-node ${ort.env.versions?.node ?? ''}`.trim(), tilfeller: ut }));
