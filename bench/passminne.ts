// The live heap after every pass of detection and every step of the cleaning of one generated
// text, in Node with a full collection before each reading (so garbage not yet collected does
// not count), and each step's time. Run with `NODE_OPTIONS=--expose-gc node bench/kjor.mjs passminne [MB]`.
import { finnFunn, leggPåEgneMerkinger, tildelPseudonymer, type Funn } from "../web/detect";
import { settPassvakt } from "../web/detect/pipeline";
import { lagErstatningsliste } from "../web/writer/erstatningsliste";
import { finnForekomster } from "../web/writer/forekomster";
import { rensTekst, tomTekstrensbok } from "../web/writer/tekstrens";
import { createHash } from "node:crypto";
import { lagAvsnitt } from "./korpus.mjs";

const gc = (globalThis as { gc?: () => void }).gc;
const mb = Number(process.argv[2] ?? 5);
rensTekst("Kari Nordmann bor i Oslo, fødselsnummer 150385 23462.", tomTekstrensbok());
const tekst = lagAvsnitt(mb, 30).join("\n\n");
let forrige = performance.now();
let forrigeHeap = 0;
const heap = (): number => {
  gc?.();
  return process.memoryUsage().heapUsed / 1048576;
};
const steg = (navn: string): void => {
  const t = performance.now() - forrige;
  const h = heap();
  console.log(`  ${navn.padEnd(26)} ${String(Math.round(t)).padStart(7)} ms  levende ${h.toFixed(0).padStart(5)} MB (${h - forrigeHeap >= 0 ? "+" : ""}${(h - forrigeHeap).toFixed(0)})`);
  forrigeHeap = h;
  forrige = performance.now();
};
console.log(`${tekst.length} tegn${gc ? "" : " (uten --expose-gc: søppel telles med)"}`);
steg("tekst laget");
settPassvakt(steg);
const funn: Funn[] = finnFunn(tekst, "utklipp");
settPassvakt(null);
steg(`finnFunn (${funn.length} funn)`);
// The findings without their ids (a counter), so two builds can be compared.
const funnspor = createHash("sha256");
for (const f of funn) funnspor.update(JSON.stringify({ ...f, id: undefined }) + "\n");
const egne = leggPåEgneMerkinger(funn.filter((f) => f.accepted !== false), [], tekst, "utklipp");
const tokens = tildelPseudonymer(egne, "nivra", new Map());
steg("pseudonymer");
const liste = lagErstatningsliste(egne);
steg(`erstatningsliste (${liste.length})`);
for (const e of liste) if (!tokens.has(e.entityKey)) tokens.set(e.entityKey, "[PERSON_1]");
const spenn = finnForekomster(tekst, liste, tokens);
steg(`finnForekomster (${spenn.length})`);
spenn.length = 0;
const r = rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn });
steg(`rensTekst (${r.steder.length} steder)`);
console.log(`funnene ${funnspor.digest("hex").slice(0, 12)}, kopien ${createHash("sha256").update(r.tekst).digest("hex").slice(0, 12)}`);
