// The single-text cleaning alone in Node, over findings made once and kept in a file, so a
// profile of it holds no detection: `node bench/kjor.mjs renstid [MB] [runs]` (the findings of
// `NIVRA_JSC_FUNN=1 bash bench/jsc.sh MB`, web/.test-build/funn.js, are made when missing), then
// `node --cpu-prof --cpu-prof-dir=DIR web/.test-build/bench-renstid.mjs MB runs`. Prints each
// run's time and a digest of the cleaned text and its places.
import { createHash } from "node:crypto";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { finnFunn, finnPrivateSetninger, type Funn } from "../web/detect";
import { lagNummerbok } from "../web/keys/nummerbok";
import { nummerbokkoder } from "../web/keys/kilder";
import { rensTekst, tomTekstrensbok } from "../web/writer/tekstrens";
import { lagLøpetekst } from "./lopetekst.mjs";

const mb = Number(process.argv[2] ?? 1);
const runder = Number(process.argv[3] ?? 3);
const tekst = lagLøpetekst(mb) as string;
const fil = `.test-build/renstid-${mb}.json`;
if (!existsSync(fil)) writeFileSync(fil, JSON.stringify(finnFunn(tekst, "utklipp")));
const funn = JSON.parse(readFileSync(fil, "utf8")) as Funn[];
// As `tekst rens` cleans with the standard groups: the private sentences read on the page too.
const medSetninger = finnPrivateSetninger(funn, tekst, "utklipp").funn;
for (let i = 0; i < runder; i++) {
  const bok = lagNummerbok(null, nummerbokkoder("benk", new Uint8Array(64).fill(7)).kode);
  const t0 = performance.now();
  const r = rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn: medSetninger }, (type, nøkler, forsøk) => bok.tildel(type, nøkler, forsøk));
  const ms = performance.now() - t0;
  const sum = createHash("sha256").update(r.tekst).update(JSON.stringify([r.steder, r.iOriginalen, r.opplysninger, r.perType, r.bok])).digest("hex").slice(0, 16);
  console.log(`rensTekst ${tekst.length} tegn, ${medSetninger.length} funn: ${Math.round(ms)} ms, ${r.steder.length} steder, digest ${sum}`);
}
for (let i = 0; i < 2; i++) {
  const t0 = performance.now();
  const s = finnPrivateSetninger(funn, tekst, "utklipp");
  const ms = Math.round(performance.now() - t0);
  const sum = createHash("sha256").update(JSON.stringify(s.funn.map(({ id: _, ...f }) => f))).update(JSON.stringify([s.lest, s.privat, s.alle])).digest("hex").slice(0, 16);
  console.log(`finnPrivateSetninger: ${ms} ms, ${s.funn.length - funn.length} setninger av ${s.lest}, digest ${sum}`);
}
