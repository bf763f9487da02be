// Trains the word reader's weights from the labelled sentences in detect/data/merknader and
// writes them as the resource the reader takes (detect/data/ordleservekter.generert.ts).
//
//   node scripts/ordleser.mjs           train, print the held-out figures, write the resource
//   node scripts/ordleser.mjs --sjekk   train and compare with the resource in the tree
//                                       (exit 1 when they differ)
//
// The features come from detect/ordtrekk.ts, the module the reader itself uses, so training
// and reading cannot drift apart. The model is a logistic regression with an L2 penalty whose
// decision lies where the reader's does: a sentence is private when the sum of its weights is
// above the reader's threshold, so that threshold is the model's fixed offset. The weights are
// kept inside what a signed byte can carry and then quantised to it. Every step runs in a
// fixed order with no randomness, so the same sentences give the same bytes.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const web = fileURLToPath(new URL('..', import.meta.url));
const datamappe = join(web, 'detect', 'data', 'merknader');
const ressurs = join(web, 'detect', 'data', 'ordleservekter.generert.ts');

const TERSKEL = 1.6; // the reader's threshold without the sentence model
const STØRST = 0.510509; // the largest weight a byte carries (q = 127)
const L2 = 2e-4;
const RUNDER = 600;
const STEG = 0.05;
const NEGATIV_VEKT = 1.5; // a false remark costs more than a missed one

/** The feature code of the reader, bundled for Node. */
async function trekkmodul() {
  const mappe = mkdtempSync(join(tmpdir(), 'ordleser-'));
  try {
    const fil = join(mappe, 'ordtrekk.mjs');
    await build({
      entryPoints: [join(web, 'detect', 'ordtrekk.ts')],
      bundle: true,
      format: 'esm',
      platform: 'node',
      outfile: fil,
      logLevel: 'warning',
    });
    return await import(pathToFileURL(fil).href);
  } finally {
    rmSync(mappe, { recursive: true, force: true });
  }
}

/** The labelled sentences: files "privat-*.nb.txt", "vanlig-*.nn.txt" (and "*.en.txt") and so on, in name order. */
export function lesSetninger(mappe = datamappe) {
  const ut = [];
  const sett = new Map();
  for (const navn of readdirSync(mappe).sort()) {
    const m = /^(privat|vanlig)-[\p{L}\d-]+\.(nb|nn|en)\.txt$/u.exec(navn);
    if (!m) continue;
    const privat = m[1] === 'privat' ? 1 : 0;
    const linjer = readFileSync(join(mappe, navn), 'utf8').split('\n');
    linjer.forEach((l, i) => {
      const tekst = l.trim();
      if (!tekst || tekst.startsWith('#')) return;
      const før = sett.get(tekst);
      if (før) {
        if (før.privat !== privat) throw new Error(`${navn}:${i + 1}: setningen står med begge merker: ${tekst}`);
        return;
      }
      const s = { tekst, privat, språk: m[2], fil: navn };
      sett.set(tekst, s);
      ut.push(s);
    });
  }
  return ut;
}

/** A fixed fifth of the sentences, chosen by a hash of the text (not by its place in a file). */
function holdesUte(tekst) {
  return createHash('sha256').update(tekst).digest()[0] % 5 === 0;
}

function sigmoid(z) {
  return z >= 0 ? 1 / (1 + Math.exp(-z)) : Math.exp(z) / (1 + Math.exp(z));
}

/** Full-batch gradient descent with Adam's step sizes, projected onto the byte's range. */
function tren(eksempler, n) {
  const w = new Float64Array(n);
  const m1 = new Float64Array(n);
  const m2 = new Float64Array(n);
  const g = new Float64Array(n);
  const brukt = new Uint8Array(n);
  for (const e of eksempler) for (const i of e.trekk) brukt[i] = 1;
  const aktive = [];
  for (let i = 0; i < n; i++) if (brukt[i]) aktive.push(i);
  const totalvekt = eksempler.reduce((s, e) => s + (e.privat ? 1 : NEGATIV_VEKT), 0);
  const b1 = 0.9;
  const b2 = 0.999;
  for (let t = 1; t <= RUNDER; t++) {
    for (const i of aktive) g[i] = L2 * w[i];
    for (const e of eksempler) {
      let z = -TERSKEL;
      for (const i of e.trekk) z += w[i];
      const d = ((sigmoid(z) - e.privat) * (e.privat ? 1 : NEGATIV_VEKT)) / totalvekt;
      for (const i of e.trekk) g[i] += d;
    }
    const k1 = 1 - b1 ** t;
    const k2 = 1 - b2 ** t;
    for (const i of aktive) {
      m1[i] = b1 * m1[i] + (1 - b1) * g[i];
      m2[i] = b2 * m2[i] + (1 - b2) * g[i] * g[i];
      const v = w[i] - (STEG * (m1[i] / k1)) / (Math.sqrt(m2[i] / k2) + 1e-8);
      w[i] = v > STØRST ? STØRST : v < -STØRST ? -STØRST : v;
    }
  }
  return w;
}

/** Weight to signed byte: the byte whose square law comes nearest. */
function kvantiser(w, vektAvByte) {
  const b = new Uint8Array(w.length);
  for (let i = 0; i < w.length; i++) {
    const a = Math.abs(w[i]);
    if (a === 0) continue;
    let q = Math.min(127, Math.round(Math.sqrt((a * 16129) / STØRST)));
    // Of the two neighbours, the one nearer to the weight itself.
    if (q < 127 && Math.abs(vektAvByte(q + 1) - a) < Math.abs(vektAvByte(q) - a)) q++;
    if (q > 0 && Math.abs(vektAvByte(q - 1) - a) < Math.abs(vektAvByte(q) - a)) q--;
    b[i] = w[i] < 0 ? (256 - q) & 0xff : q;
  }
  return b;
}

function tall(eksempler, poeng) {
  let tp = 0;
  let fp = 0;
  let fn = 0;
  for (const e of eksempler) {
    const p = poeng(e) > TERSKEL;
    if (p && e.privat) tp++;
    else if (p) fp++;
    else if (e.privat) fn++;
  }
  return { presisjon: tp + fp ? tp / (tp + fp) : NaN, treffsikkerhet: tp + fn ? tp / (tp + fn) : NaN, tp, fp, fn };
}

export async function lagVekter({ stille = false } = {}) {
  const { ANTALL_VEKTER, setningsform, trekk, vektAvByte } = await trekkmodul();
  const setninger = lesSetninger().map((s) => ({
    ...s,
    trekk: [...trekk(setningsform(s.tekst))].sort((a, b) => a - b),
  }));
  const trening = setninger.filter((s) => !holdesUte(s.tekst));
  const prøve = setninger.filter((s) => holdesUte(s.tekst));
  const w = tren(trening, ANTALL_VEKTER);
  const bytes = kvantiser(w, vektAvByte);
  const vekt = (i) => vektAvByte(bytes[i] > 127 ? bytes[i] - 256 : bytes[i]);
  const poeng = (e) => e.trekk.reduce((s, i) => s + vekt(i), 0);
  const skriv = (navn, ee) => {
    const r = tall(ee, poeng);
    const pst = (x) => (Number.isNaN(x) ? '–' : (100 * x).toFixed(1)).padStart(5);
    console.log(
      `${navn.padEnd(22)} ${String(ee.length).padStart(5)} setninger  presisjon ${pst(r.presisjon)} %  treffsikkerhet ${pst(r.treffsikkerhet)} %  (${r.tp} riktige, ${r.fp} falske, ${r.fn} bommet)`,
    );
    return r;
  };
  let holdt;
  if (!stille) {
    const privat = setninger.filter((s) => s.privat).length;
    const nn = setninger.filter((s) => s.språk === 'nn').length;
    console.log(
      `${setninger.length} setninger: ${privat} private, ${setninger.length - privat} vanlige; ${nn} på nynorsk.`,
    );
    skriv('Trening (4/5)', trening);
    holdt = skriv('Holdt ute (1/5)', prøve);
    for (const [navn, språk] of [
      ['  bokmål', 'nb'],
      ['  nynorsk', 'nn'],
      ['  engelsk (vanlige)', 'en'],
    ])
      skriv(
        navn,
        prøve.filter((s) => s.språk === språk),
      );
    let ikkeNull = 0;
    for (const b of bytes) if (b) ikkeNull++;
    console.log(`${ikkeNull} vekter er ikke null.`);
  } else holdt = tall(prøve, poeng);
  return { base64: Buffer.from(bytes).toString('base64'), holdt };
}

export function ressurstekst(base64) {
  const digest = createHash('sha256').update(base64).digest('hex');
  return (
    "// The word reader's weights: 262,144 signed bytes in Base64, trained by scripts/ordleser.mjs from\n" +
    '// the sentences in detect/data/merknader (CC0). Written by that script; do not edit.\n' +
    `// sha256 of the text: ${digest}\n` +
    `export const ORDLESERVEKTER =\n  '${base64}';\n`
  );
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const sjekk = process.argv.includes('--sjekk');
  const { base64 } = await lagVekter({ stille: false });
  const tekst = ressurstekst(base64);
  if (sjekk) {
    let nå = '';
    try {
      nå = readFileSync(ressurs, 'utf8');
    } catch {
      // missing counts as different
    }
    if (nå !== tekst) {
      console.error('ordleservekter.generert.ts er ikke det treningen gir; kjør node scripts/ordleser.mjs');
      process.exit(1);
    }
    console.log('Vektene i treet er de treningen gir.');
  } else {
    const tmp = ressurs + '.tmp';
    writeFileSync(tmp, tekst);
    renameSync(tmp, ressurs);
    console.log(`Skrev ${ressurs}.`);
  }
}
