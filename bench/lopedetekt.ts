// Detection (`finnFunn`, one thread) over running text without repeated paragraphs
// (lopetekst.mjs), beside its floor: one regular-expression pass over the same text. Prints
// characters per second, the ratio to the floor, the peak memory of the process, and a digest
// of every finding's fields, so that a change of the engine's cost shows it kept its results.
// With --korpus FOLDER it also reads every file of the folder (`lesDokument`) and digests the
// findings of each text with its blocks and rows, as the folder reader hands them over: the
// sameness check over real documents, and apart the private sentences the folder road reads after it.
//   node bench/kjor.mjs lopedetekt [MB …] [--korpus FOLDER] [--funn FILE]
// Profile: node --cpu-prof --cpu-prof-dir=DIR web/.test-build/bench-lopedetekt.mjs 1 (after one run).
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { finnFunn, finnPrivateSetninger, radKontekst } from '../web/detect';
import { settPassvakt } from '../web/detect/pipeline';
import { lesDokument } from '../web/documents/lesere';
import { settTolker } from '../web/documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../web/documents/regneark-kjerne';
import { lagLøpetekst } from './lopetekst.mjs';

const arg = process.argv.slice(2);
const valg = (navn: string): string | undefined => {
  const i = arg.indexOf(navn);
  return i >= 0 ? arg.splice(i, 2)[1] : undefined;
};
const korpus = valg('--korpus');
// --monstre N: the N patterns that took longest, by source (every exec timed: the string methods
// then take the slow road through exec, so the total is above a plain run's).
const mønstre = arg.includes('--monstre') ? Number(arg.splice(arg.indexOf('--monstre'), 2)[1]) : 0;
const mønstertid = new Map<string, [ms: number, kall: number, lengde: number]>();
if (mønstre) {
  const exec = RegExp.prototype.exec;
  Object.defineProperty(RegExp.prototype, 'exec', {
    value: function (this: RegExp, s: string) {
      const t = performance.now();
      const r = exec.call(this, s);
      const k = `/${this.source.slice(0, 110)}/${this.flags}`;
      const v = mønstertid.get(k) ?? [0, 0, 0];
      v[0] += performance.now() - t;
      v[1]++;
      v[2] = Math.max(v[2], s.length);
      mønstertid.set(k, v);
      return r;
    },
    writable: true,
    configurable: true,
  });
}
// --passer: the time of every pass of the chain over the running text, slowest first.
const passer = arg.includes('--passer') ? (arg.splice(arg.indexOf('--passer'), 1), new Map<string, number>()) : null;
const funnfil = valg('--funn');
const størrelser = arg.map(Number).filter((n) => n > 0);
const digest = (t: string): string => createHash('sha256').update(t).digest('hex').slice(0, 16);
const alleFunn: string[] = [];
const somTekst = (funn: readonly object[]): string => JSON.stringify(funn);

finnFunn(lagLøpetekst(0.05, 7), 'oppvarming');
mønstertid.clear();
for (const mb of størrelser.length ? størrelser : [1]) {
  const tekst = lagLøpetekst(mb);
  const t0 = performance.now();
  const n = [...tekst.matchAll(/\p{Lu}\p{Ll}+ \p{Lu}\p{Ll}+|\d{6} ?\d{5}/gu)].length;
  const gulv = performance.now() - t0;
  let sist = performance.now();
  if (passer) {
    passer.clear();
    settPassvakt((navn) => {
      const n = performance.now();
      passer.set(navn, (passer.get(navn) ?? 0) + n - sist);
      sist = n;
    });
  }
  const t1 = performance.now();
  sist = t1;
  const funn = finnFunn(tekst, 'lopetekst');
  const ms = performance.now() - t1;
  settPassvakt(null);
  const s = somTekst(funn);
  alleFunn.push(s);
  console.log(
    `finnFunn ${mb} MB løpetekst: ${tekst.length} tegn, ${Math.round(ms)} ms, ${Math.round((tekst.length / ms) * 1000).toLocaleString('nb-NO')} tegn/s, ` +
      `${funn.length} funn (digest ${digest(s)}); ett regex-pass ${Math.round(gulv)} ms (${n} treff, gulvet), ${(ms / gulv).toFixed(0)} × gulvet; ` +
      `toppminne ${Math.round(process.resourceUsage().maxRSS / 1024)} MB`,
  );
  if (mønstre) {
    console.log(
      [...mønstertid]
        .sort((a, b) => b[1][0] - a[1][0])
        .slice(0, mønstre)
        .map(([k, [t, n, l]]) => `  ${String(Math.round(t)).padStart(6)} ms ${String(n).padStart(8)} kall, lengst ${l}: ${k}`)
        .join('\n'),
    );
    mønstertid.clear();
  }
  if (passer)
    console.log(
      [...passer]
        .sort((a, b) => b[1] - a[1])
        .map(([navn, t]) => `  ${navn.padEnd(26)} ${String(Math.round(t)).padStart(6)} ms`)
        .join('\n'),
    );
}

if (korpus) {
  const alle = (d: string): string[] =>
    readdirSync(d)
      .sort()
      .flatMap((n) => (statSync(join(d, n)).isDirectory() ? alle(join(d, n)) : [join(d, n)]));
  settTolker(async (o) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));
  const sammen = createHash('sha256');
  // The private sentences the folder road reads after detection (the word reader), apart.
  const setningsum = createHash('sha256');
  let setninger = 0;
  let setningsms = 0;
  let filer = 0;
  let antall = 0;
  let ms = 0;
  for (const sti of alle(korpus)) {
    const ext = sti.slice(sti.lastIndexOf('.') + 1).toLowerCase();
    let dok;
    try {
      dok = await lesDokument({ ext }, new Uint8Array(readFileSync(sti)));
    } catch {
      continue;
    }
    const t0 = performance.now();
    const funn = finnFunn(dok.text, sti.slice(korpus.length), dok.blocks, dok.rader);
    ms += performance.now() - t0;
    const s = somTekst(funn);
    sammen.update(s);
    if (funnfil) alleFunn.push(`${sti}\n${s}`);
    const t1 = performance.now();
    const lest = finnPrivateSetninger(funn, dok.text, sti.slice(korpus.length), radKontekst(ext, dok.rader));
    setningsms += performance.now() - t1;
    const merknader = lest.funn.filter((f) => f.type === 'merknad');
    setningsum.update(somTekst([merknader, lest.lest, lest.privat, lest.alle]));
    setninger += merknader.length;
    filer++;
    antall += funn.length;
  }
  console.log(`korpus ${korpus}: ${filer} filer, ${antall} funn, deteksjon ${Math.round(ms)} ms, digest ${sammen.digest('hex').slice(0, 16)}; ` +
      `private setninger ${setninger}, ${Math.round(setningsms)} ms, digest ${setningsum.digest('hex').slice(0, 16)}`);
}
if (funnfil) writeFileSync(funnfil, alleFunn.join('\n'));
