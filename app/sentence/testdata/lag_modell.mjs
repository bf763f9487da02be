// Writes a tiny sentence model into a folder: an ONNX encoder with the real model's input
// and output (token ids [1, T] in, one 384-wide vector per token out), its tokenizer file and
// the scorer's weights. The protocol-buffer bytes are written here by hand, so the tests need
// no ONNX tooling; every number comes from a fixed seed, so the same bytes come out each time.
//
//   node lag_modell.mjs FOLDER [god|feil-form|ukjent-op|avkortet|ingen-sep|operatorer|for-stor]
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [mappe, variant = 'god'] = process.argv.slice(2);
if (!mappe) {
  console.error('bruk: lag_modell.mjs MAPPE [variant]');
  process.exit(64);
}

// ---- protocol buffers ---------------------------------------------------------------------
const varint = (n) => {
  const ut = [];
  let v = BigInt.asUintN(64, BigInt(n));
  do {
    let b = Number(v & 0x7fn);
    v >>= 7n;
    if (v) b |= 0x80;
    ut.push(b);
  } while (v);
  return ut;
};
const tag = (felt, wire) => varint((felt << 3) | wire);
const lengde = (felt, bytes) => [...tag(felt, 2), ...varint(bytes.length), ...bytes];
const tekst = (felt, s) => lengde(felt, [...Buffer.from(s, 'utf8')]);
const heltall = (felt, n) => [...tag(felt, 0), ...varint(n)];
const flyt = (felt, f) => {
  const b = Buffer.alloc(4);
  b.writeFloatLE(f);
  return [...tag(felt, 5), ...b];
};

const FLOAT = 1, INT64 = 7;
function tensor(navn, dims, type, data) {
  const b = Buffer.alloc(data.length * (type === FLOAT ? 4 : 8));
  data.forEach((v, i) => (type === FLOAT ? b.writeFloatLE(v, i * 4) : b.writeBigInt64LE(BigInt(v), i * 8)));
  return [...dims.flatMap((d) => heltall(1, d)), ...heltall(2, type), ...(navn ? tekst(8, navn) : []), ...lengde(9, [...b])];
}
const attrInt = (navn, i) => lengde(5, [...tekst(1, navn), ...heltall(3, i), ...heltall(20, 2)]);
const attrFlyt = (navn, f) => lengde(5, [...tekst(1, navn), ...flyt(2, f), ...heltall(20, 1)]);
const attrInts = (navn, ints) => lengde(5, [...tekst(1, navn), ...lengde(8, ints.flatMap((i) => varint(i))), ...heltall(20, 7)]);
const node = (op, inn, ut, attrs = []) => lengde(1, [...inn.flatMap((i) => tekst(1, i)), ...ut.flatMap((u) => tekst(2, u)), ...tekst(4, op), ...attrs.flat()]);
function verdiinfo(felt, navn, type, dims) {
  const dim = dims.map((d) => lengde(1, typeof d === 'string' ? tekst(2, d) : heltall(1, d)));
  const form = lengde(2, dim.flat());
  return lengde(felt, [...tekst(1, navn), ...lengde(2, lengde(1, [...heltall(1, type), ...form]))]);
}

// ---- numbers ------------------------------------------------------------------------------
let frø = 20260419;
const tilfeldig = () => {
  frø = (Math.imul(frø, 1664525) + 1013904223) >>> 0;
  return frø / 2 ** 32 - 0.5;
};
const tall = (n, skala) => Array.from({ length: n }, () => tilfeldig() * skala);

// ---- tokenizer: byte-level pieces over a small vocabulary ---------------------------------
const bytekart = [];
{
  let neste = 256;
  for (let b = 0; b < 256; b++) {
    const synlig = (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174 && b <= 255);
    bytekart.push(String.fromCodePoint(synlig ? b : neste++));
  }
}
const kartlegg = (s) => [...Buffer.from(s, 'utf8')].map((b) => bytekart[b]).join('');
const vokab = { '[PAD]': 0, '[UNK]': 1, '[CLS]': 2, '[SEP]': 3 };
const legg = (bit) => {
  if (!(bit in vokab)) vokab[bit] = Object.keys(vokab).length;
};
// Single characters (not q, x, z, so some words cannot be read to the end), æ, ø and å as
// their bytes, and a few whole words with their leading space.
for (const c of 'abcdefghijklmnoprstuvwyABCDEFGHIJKLMNOPRSTUVWY0123456789.,:;!?\'"-()') legg(kartlegg(c));
for (const c of 'æøåÆØÅ') for (const b of [...kartlegg(c)]) legg(b);
legg(kartlegg(' '));
for (const w of [' han', ' har', ' hun', ' med', ' siden', ' slitt', ' alkohol', ' skilsmissen', ' it', "'s", ' er', ' og', ' mor', 'en', 'er', 'sk', 'ing']) legg(kartlegg(w));
if (variant === 'ingen-sep') delete vokab['[SEP]'];
// One member of another kind, which the reader skips.
const ordbok = { version: '1.0', model: { type: 'BPE', vocab: { ...vokab, 'brøk': 1.5 } } };
const V = Math.max(...Object.values(vokab)) + 1;

// ---- the encoder --------------------------------------------------------------------------
const D = 8, H = 2, F = 16, UT = variant === 'feil-form' ? 16 : 384, POS = 300;
const init = [];
const vekt = (navn, dims, skala = 0.5) => init.push(tensor(navn, dims, FLOAT, tall(dims.reduce((a, b) => a * b, 1), skala)));
const konst = (navn, dims, type, data) => init.push(tensor(navn, dims, type, data));
vekt('E', [V, D], 2);
vekt('P', [POS, D], 0.5);
vekt('R', [POS, D], 0.5);
vekt('ln1_g', [D], 1);
vekt('ln1_b', [D], 0.2);
for (const n of ['Wq', 'Wk', 'Wv', 'Wo']) vekt(n, [D, D], 0.8);
for (const n of ['bq', 'bk', 'bv', 'bo']) vekt(n, [D], 0.2);
vekt('ln2_g', [D], 1);
vekt('ln2_b', [D], 0.2);
vekt('W1', [D, F], 0.8);
vekt('b1', [F], 0.2);
vekt('W2', [F, D], 0.8);
vekt('b2', [D], 0.2);
vekt('Wut', [D, UT], 0.8);
vekt('but', [UT], 0.2);
konst('null', [], INT64, [0]);
konst('en', [], INT64, [1]);
konst('null1', [1], INT64, [0]);
konst('en1', [1], INT64, [1]);
konst('hoder', [2], INT64, [H, D / H]);
konst('flat', [3], INT64, [0, 0, -1]);
konst('pad', [], INT64, [0]);
konst('rot_d', [], FLOAT, [Math.sqrt(D / H)]);
konst('stor_neg', [], FLOAT, [-10000]);
konst('nullf', [], FLOAT, [0]);
konst('halv', [], FLOAT, [0.5]);
konst('enf', [], FLOAT, [1]);
konst('rot2', [], FLOAT, [Math.SQRT2]);
konst('to', [], FLOAT, [2]);
konst('eps', [], FLOAT, [1e-5]);
konst('hundre', [], FLOAT, [100]);
vekt('posvekt', [D], 1);

const noder = [
  node('Gather', ['E', 'input_ids'], ['emb']),
  node('Shape', ['input_ids'], ['form']),
  node('Gather', ['form', 'en'], ['T'], [attrInt('axis', 0)]),
  node('Range', ['null', 'T', 'en'], ['pos']),
  node('Gather', ['P', 'pos'], ['pe']),
  node('Unsqueeze', ['T', 'null1'], ['T1']),
  node('Slice', ['R', 'null1', 'T1', 'null1'], ['re']),
  node('Cast', ['pos'], ['posf'], [attrInt('to', FLOAT)]),
  node('Div', ['posf', 'hundre'], ['posd']),
  node('Unsqueeze', ['posd', 'en1'], ['posk']),
  node('Mul', ['posk', 'posvekt'], ['posm']),
  node('Add', ['emb', 'pe'], ['x0']),
  node('Add', ['x0', 're'], ['x1']),
  node('Add', ['x1', 'posm'], ['x2']),
  node('LayerNormalization', ['x2', 'ln1_g', 'ln1_b'], ['h'], [attrInt('axis', -1), attrFlyt('epsilon', 1e-5)]),
  ...['q', 'k', 'v'].flatMap((n) => [node('MatMul', ['h', 'W' + n], [n + 'm']), node('Add', [n + 'm', 'b' + n], [n])]),
  node('Concat', ['en1', 'T1', 'hoder'], ['hodeform'], [attrInt('axis', 0)]),
  node('Reshape', ['q', 'hodeform'], ['qr']),
  node('Reshape', ['k', 'hodeform'], ['kr']),
  node('Reshape', ['v', 'hodeform'], ['vr']),
  node('Transpose', ['qr'], ['qh'], [attrInts('perm', [0, 2, 1, 3])]),
  node('Transpose', ['kr'], ['kh'], [attrInts('perm', [0, 2, 3, 1])]),
  node('Transpose', ['vr'], ['vh'], [attrInts('perm', [0, 2, 1, 3])]),
  node('MatMul', ['qh', 'kh'], ['sc0']),
  node('Div', ['sc0', 'rot_d'], ['sc1']),
  node('Equal', ['input_ids', 'pad'], ['maske']),
  node('Where', ['maske', 'stor_neg', 'nullf'], ['skjevhet']),
  node('Unsqueeze', ['skjevhet', 'en1'], ['skjevhet3']),
  node('Unsqueeze', ['skjevhet3', 'en1'], ['skjevhet4']),
  node('Add', ['sc1', 'skjevhet4'], ['sc2']),
  node('Softmax', ['sc2'], ['pr'], [attrInt('axis', -1)]),
  node('MatMul', ['pr', 'vh'], ['ctx']),
  node('Transpose', ['ctx'], ['ctxt'], [attrInts('perm', [0, 2, 1, 3])]),
  node('Reshape', ['ctxt', 'flat'], ['ctxr']),
  node('MatMul', ['ctxr', 'Wo'], ['attm']),
  node('Add', ['attm', 'bo'], ['att']),
  node('Add', ['h', 'att'], ['r1']),
  node('ReduceMean', ['r1'], ['mu'], [attrInts('axes', [-1]), attrInt('keepdims', 1)]),
  node('Sub', ['r1', 'mu'], ['d']),
  node('Pow', ['d', 'to'], ['d2']),
  node('ReduceMean', ['d2'], ['var'], [attrInts('axes', [-1]), attrInt('keepdims', 1)]),
  node('Add', ['var', 'eps'], ['vare']),
  node('Sqrt', ['vare'], ['sd']),
  node('Div', ['d', 'sd'], ['n2']),
  node('Mul', ['n2', 'ln2_g'], ['n2g']),
  node('Add', ['n2g', 'ln2_b'], ['h2']),
  node('MatMul', ['h2', 'W1'], ['f1m']),
  node('Add', ['f1m', 'b1'], ['f1']),
  node('Div', ['f1', 'rot2'], ['f1d']),
  node('Erf', ['f1d'], ['f1e']),
  node('Add', ['f1e', 'enf'], ['f1e1']),
  node('Mul', ['f1', 'halv'], ['f1h']),
  node('Mul', ['f1h', 'f1e1'], ['g']),
  node('MatMul', ['g', 'W2'], ['f2m']),
  node('Add', ['f2m', 'b2'], ['f2']),
  node('Add', ['h2', 'f2'], ['r2']),
  node('MatMul', ['r2', 'Wut'], ['utm']),
  node('Add', ['utm', 'but'], ['utb']),
  node(variant === 'ukjent-op' ? 'Uvanlig' : 'Tanh', ['utb'], ['last_hidden_state']),
];

// A second graph for the operators the encoder above does not use, held against ONNX
// Runtime in the same way (its output is [T, 22], so it is no sentence model).
if (variant === 'operatorer') {
  noder.length = 0;
  vekt('Wg', [16, D], 0.8);
  vekt('Cg', [16], 0.3);
  konst('delt', [2], INT64, [4, 12]);
  konst('akse1', [1], INT64, [1]);
  konst('minus1', [1], INT64, [-1]);
  konst('langt', [1], INT64, [-1000000]);
  konst('minus2', [1], INT64, [-2]);
  konst('form18', [2], INT64, [1, 8]);
  konst('lav', [], FLOAT, [-0.3]);
  konst('hoy', [], FLOAT, [0.4]);
  konst('terskel', [], FLOAT, [0.3]);
  konst('halvannen', [], FLOAT, [1.5]);
  const verdi = lengde(5, [...tekst(1, 'value'), ...lengde(5, tensor('', [1], FLOAT, [0.25])), ...heltall(20, 4)]);
  noder.push(
    node('Gather', ['E', 'input_ids'], ['x']),
    node('Flatten', ['x'], ['x2'], [attrInt('axis', 2)]),
    node('Gemm', ['x2', 'Wg', 'Cg'], ['g'], [attrInt('transB', 1), attrFlyt('alpha', 0.7), attrFlyt('beta', 0.5)]),
    node('Relu', ['g'], ['r']),
    node('Sigmoid', ['g'], ['sg']),
    node('Clip', ['g', 'lav', 'hoy'], ['c']),
    node('Split', ['g', 'delt'], ['a', 'b'], [attrInt('axis', 1)]),
    node('Min', ['r', 'sg', 'c'], ['mn']),
    node('Max', ['r', 'c'], ['mx']),
    node('Slice', ['mx', 'minus1', 'langt', 'akse1', 'minus2'], ['sl']),
    node('ReduceSum', ['a', 'akse1'], ['rs'], [attrInt('keepdims', 1)]),
    node('Expand', ['rs', 'form18'], ['ex']),
    node('Softmax', ['b'], ['sm'], [attrInt('axis', 0)]),
    node('Shape', ['sl'], ['slform']),
    node('ConstantOfShape', ['slform'], ['cos'], [verdi]),
    node('Unsqueeze', ['sl', 'null1'], ['slu']),
    node('Squeeze', ['slu', 'null1'], ['sq']),
    node('Transpose', ['sq'], ['sqt']),
    node('Transpose', ['sqt'], ['sqtt']),
    node('Mul', ['sqtt', 'ex'], ['m1']),
    node('Add', ['m1', 'cos'], ['s1']),
    node('Greater', ['s1', 'terskel'], ['over']),
    node('Neg', ['s1'], ['neg']),
    node('Where', ['over', 's1', 'neg'], ['w']),
    node('Abs', ['w'], ['abs']),
    node('Add', ['abs', 'enf'], ['abs1']),
    node('Pow', ['abs1', 'halvannen'], ['pw']),
    node('Log', ['pw'], ['lg']),
    node('Sub', ['lg', 'sq'], ['s2']),
    node('ReduceMax', ['sm'], ['mxr'], [attrInts('axes', [1]), attrInt('keepdims', 1)]),
    node('ReduceMin', ['sm'], ['mnr'], [attrInts('axes', [1]), attrInt('keepdims', 1)]),
    node('Concat', ['s2', 'mxr', 'mnr', 'sm'], ['last_hidden_state'], [attrInt('axis', 1)]),
  );
}

// A graph that asks for a value of 10^12 numbers, which must be refused, not allocated.
if (variant === 'for-stor') {
  konst('stor', [3], INT64, [100000, 100000, 100]);
  noder.splice(noder.length - 1, 1, node('ConstantOfShape', ['stor'], ['enorm']), node('Add', ['utb', 'enorm'], ['last_hidden_state']));
}

const graf = [
  ...noder.flat(),
  ...tekst(2, 'setningskoder'),
  ...init.flatMap((t) => lengde(5, t)),
  ...verdiinfo(11, 'input_ids', INT64, [1, 'T']),
  ...verdiinfo(12, 'last_hidden_state', FLOAT, variant === 'operatorer' ? ['T', 22] : [1, 'T', UT]),
];
const modell = [...heltall(1, 8), ...tekst(2, 'nivra-test'), ...lengde(7, graf), ...lengde(8, [...tekst(1, ''), ...heltall(2, 17)])];
let bytes = Buffer.from(modell);
if (variant === 'avkortet') bytes = bytes.subarray(0, Math.floor(bytes.length * 0.6));

// ---- the scorer's weights -----------------------------------------------------------------
const vekter = Buffer.alloc(384 * 8);
for (let i = 0; i < 384; i++) vekter.writeDoubleLE(i === 0 ? 0.5 : tilfeldig() * 0.28, i * 8);

mkdirSync(mappe, { recursive: true });
writeFileSync(join(mappe, 'norbert3-small.onnx'), bytes);
writeFileSync(join(mappe, 'tokenizer.json'), JSON.stringify(ordbok));
writeFileSync(join(mappe, 'poengvekter.bin'), vekter);
