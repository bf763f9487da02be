// Sentences per second through the word reader (normal form, features, weights), and the
// sentence reader over a generated document with its candidates, beside the native model
// path (build/app/sentence/setning_bench). The weights here are random: the speed of the
// hash-and-sum does not depend on their values. Not a test: node bench/kjor.mjs setninger [n].
import { ANTALL_VEKTER, finnPrivateSetninger, ordleserPoeng, settOrdleservekter } from '../web/detect/setninger';
import type { Funn } from '../web/detect/kategorier';

const n = Number(process.argv[2] ?? 100000);
let frø = 7;
let s = '';
for (let i = 0; i < ANTALL_VEKTER; i++) {
  frø = (Math.imul(frø, 1664525) + 1013904223) >>> 0;
  s += String.fromCharCode(frø >>> 24);
}
settOrdleservekter(btoa(s));
ordleserPoeng('oppvarming');

const maler = [
  'Han har slitt med alkohol siden skilsmissen i ',
  'Møtet i styret starter klokken ni, sak nummer ',
  'Hun fortalte at hun hadde vært sykmeldt i lang tid etter ulykken i ',
  'Kort setning ',
];
const setninger = Array.from({ length: n }, (_, i) => maler[i % 4] + i + '.');
let t0 = performance.now();
let sum = 0;
for (const x of setninger) sum += ordleserPoeng(x);
let sek = (performance.now() - t0) / 1000;
console.log(`ordleseren: ${n} setninger på ${sek.toFixed(3)} s = ${Math.round(n / sek)} per sekund (${sum > 0 ? '+' : '-'})`);

// One document of n/10 lines, every tenth with a person.
const linjer = setninger.slice(0, Math.max(10, Math.floor(n / 10))).map((x, i) => (i % 10 === 0 ? 'Kari Nordmann sa: ' : '') + x);
const tekst = linjer.join('\n');
const funn: Funn[] = [];
for (let i = tekst.indexOf('Kari Nordmann'); i >= 0; i = tekst.indexOf('Kari Nordmann', i + 1))
  funn.push({ id: 'p' + i, fileId: 'd', type: 'person', text: 'Kari Nordmann', start: i, end: i + 13, confidence: 0.9, source: 'regel', accepted: true, entityKey: 'person:kari nordmann' });
t0 = performance.now();
const r = finnPrivateSetninger(funn, tekst, 'd');
sek = (performance.now() - t0) / 1000;
console.log(`setningsleseren: ${linjer.length} linjer, ${r.lest} kandidater på ${sek.toFixed(3)} s = ${Math.round(r.lest / sek)} kandidater per sekund`);
