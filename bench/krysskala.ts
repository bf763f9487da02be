// Whether a letter's cost in a folder scan stays the same as the folder grows, with the pass
// across the files in it: lesMappe (in-memory back end) over generated folders of letters that
// each carry a person, an address and a telephone number, and every second one a national
// number with valid check digits, whose birth date other letters write as a date. Names come
// from the Statistics Norway lists in ../shared/data/names. Prints the cost per letter of the
// whole scan and of the pass across the files, and their ratio to the smallest folder; the aim
// is at most 1.3 from 100 to 5,000 letters.
//   node bench/kjor.mjs krysskala [counts, comma-separated]   (default 100,1000,5000)
import { standardTyper } from "../web/detect/kategorier";
import { lesMappe } from "../web/scan/mappe";
import { kryssbrev } from "./kryssbrev.mjs";
import { settMinnebakside } from "./minnebakside";

const enc = (s: string): Uint8Array => new TextEncoder().encode(s);
let filer = new Map<string, Uint8Array>();
settMinnebakside(() => filer);
console.log("mål: kostnaden per brev i 5000 brev høyst 1,3 × den i 100 brev");
const antall = (process.argv[2] ?? "100,1000,5000").split(",").map(Number);
let første: [number, number] | undefined;
// The first size twice: the first round warms the engine up.
for (const [k, n] of [antall[0], ...antall].entries()) {
  filer = new Map();
  for (let i = 0; i < n; i++) filer.set(`saker/brev-${i}.txt`, enc(kryssbrev(i)));
  let kryss = 0;
  const t0 = performance.now();
  const res = await lesMappe(
    { sti: "/b", som: "mappe" },
    { typer: standardTyper() },
    { tid: (steg, ms) => void (steg === "lesing: hele mappen, funn på tvers av filene" && (kryss += ms)) },
  );
  const ms = (performance.now() - t0) / n;
  if (k === 0) continue;
  første ??= [ms, kryss / n];
  const fødsel = res.funn.filter((f) => f.type === "date" && f.fødselsdato).length;
  console.log(
    `${String(n).padStart(5)} brev, ${res.funn.length} funn (${fødsel} fødselsdatoer): ${ms.toFixed(2)} ms/brev (${(ms / første[0]).toFixed(2)} ×), ` +
      `funn på tvers av filene ${(kryss / n).toFixed(3)} ms/brev`,
  );
}
