#!/usr/bin/env node
// Characters per second of finnFunn over a generated Norwegian corpus, on one core.
//   node bench/detect.mjs [megabytes]   (default 1.5)
import { buntWeb, lagAvsnitt } from './felles.mjs';

const { finnFunn } = await buntWeb([['{ finnFunn }', 'detect/pipeline.ts']]);
const tekst = lagAvsnitt(Number(process.argv[2] ?? 1.5), 4).join('\n\n');

finnFunn(tekst.slice(0, 20000), 'oppvarming');
const t0 = performance.now();
const funn = finnFunn(tekst, 'bench');
const s = (performance.now() - t0) / 1000;
console.log(`korpus: ${tekst.length} tegn (${(tekst.length / 1048576).toFixed(2)} MB), ${funn.length} funn`);
console.log(`finnFunn: ${Math.round(tekst.length / s).toLocaleString('nb-NO')} tegn per sekund (${s.toFixed(2)} s)`);
