// Whether the folder reader's cost per document stays the same as the folder grows: lesMappe
// over generated folders of letters of a few paragraphs, each with its own people, with the
// share of its last pass over the whole folder, and the peak memory. The back end is the
// in-memory stand-in. Run with `node bench/kjor.mjs mappelesing [counts, comma-separated]`.
import { standardTyper } from "../web/detect/kategorier";
import { lesMappe } from "../web/scan/mappe";
import { brev } from "./brevmappe.mjs";
import { settMinnebakside } from "./minnebakside";

const enc = (s: string): Uint8Array => new TextEncoder().encode(s);

let topp = 0;
const måler = setInterval(
  () => (topp = Math.max(topp, process.memoryUsage().rss)),
  5,
);
let filer = new Map<string, Uint8Array>();
settMinnebakside(() => filer);
console.log("mål: kostnaden per dokument den samme i alle mappestørrelser");
const antall = (process.argv[2] ?? "100,1000,3000").split(",").map(Number);
for (const n of [antall[0], ...antall]) {
  filer = new Map();
  for (let i = 0; i < n; i++)
    filer.set(`saker/dokument-${i}.txt`, enc(brev(i)));
  topp = process.memoryUsage().rss;
  let sisteStart = 0;
  const t0 = performance.now();
  const res = await lesMappe(
    { sti: "/b", som: "mappe" },
    { typer: standardTyper() },
    {
      fase: (t) => {
        if (t === "Ser over hele mappen") sisteStart = performance.now();
      },
    },
  );
  const ms = performance.now() - t0;
  const siste = performance.now() - sisteStart;
  console.log(
    `${String(n).padStart(5)} dokumenter, ${res.funn.length} funn: ${(ms / n).toFixed(2)} ms/dok, siste runde over hele mappen ${(siste / n).toFixed(2)} ms/dok; toppminne ${(topp / 1048576).toFixed(0)} MB`,
  );
}
clearInterval(måler);
