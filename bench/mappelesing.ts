// Whether the folder reader's cost per document stays the same as the folder grows: lesMappe
// over generated folders of letters of a few paragraphs, each with its own people, with the
// share of its last pass over the whole folder, and the peak memory. The back end is the
// in-memory stand-in. Run with `node bench/kjor.mjs mappelesing [counts, comma-separated]`.
import { standardTyper } from "../web/detect/kategorier";
import { lesMappe } from "../web/scan/mappe";
import { settMinnebakside } from "./minnebakside";

const fornavn = [
  "Kari",
  "Ola",
  "Ingrid",
  "Per",
  "Anne",
  "Lars",
  "Nora",
  "Jonas",
  "Sara",
  "Emil",
  "Sigrid",
  "Bjørn",
  "Marit",
  "Knut",
  "Hilde",
  "Terje",
  "Randi",
  "Geir",
  "Tone",
  "Arne",
];
const etternavn = [
  "Nordmann",
  "Hansen",
  "Johansen",
  "Olsen",
  "Larsen",
  "Berg",
  "Haugen",
  "Bakken",
  "Dahl",
  "Lie",
  "Moen",
  "Strand",
  "Solberg",
  "Eide",
  "Lunde",
  "Holm",
  "Aas",
  "Vik",
  "Nilsen",
  "Kristiansen",
];
const enc = (s: string): Uint8Array => new TextEncoder().encode(s);
function brev(i: number): string {
  const f = fornavn[i % 20];
  const e = etternavn[Math.floor(i / 20) % 20];
  return [
    `Brev ${i}`,
    `${f} ${e} ringte ${(i % 28) + 1}. mars om saken og ba om svar på telefon 41${String(i).padStart(6, "0")}. ` +
      `Hun skrev også til ${f.toLowerCase()}.${e.toLowerCase()}${i}@eksempel.no og viste til saksnummer 2024/${1000 + i}.`,
    `Kommunen har behandlet søknaden og vil gi et svar etter at alle opplysninger er kommet inn.`,
    `Med hilsen\nSaksbehandleren`,
  ].join("\n\n");
}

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
