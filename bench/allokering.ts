// Where detection and the single-text cleaning allocate, garbage included: V8's sampling heap
// profiler over one generated running text (lopetekst.mjs), kept samples of objects the
// collector took as well, summed by function and by pass. What a pass allocates per character
// is what lifts JavaScriptCore's peak in the web view, even when little of it stays alive.
// Run with `node bench/kjor.mjs allokering [MB] [--topp N]`.
import { Session } from "node:inspector/promises";
import { finnFunn } from "../web/detect";
import { settPassvakt } from "../web/detect/pipeline";
import { rensTekst, tomTekstrensbok } from "../web/writer/tekstrens";
import { lagLøpetekst } from "./lopetekst.mjs";

interface Node {
  callFrame: { functionName: string; url: string; lineNumber: number };
  selfSize: number;
  id: number;
  children: Node[];
}
interface Sample {
  size: number;
  nodeId: number;
  ordinal: number;
}

const mb = Number(process.argv[2] ?? 1);
const toppIdx = process.argv.indexOf("--topp");
const antall = toppIdx > 0 ? Number(process.argv[toppIdx + 1]) : 25;
rensTekst("Kari Nordmann bor i Oslo, fødselsnummer 150385 23462.", tomTekstrensbok());
const tekst = lagLøpetekst(mb) as string;

const økt = new Session();
økt.connect();
// Every 4 KB allocated is sampled; the samples of collected objects are kept too.
await økt.post("HeapProfiler.startSampling", {
  samplingInterval: 4096,
  includeObjectsCollectedByMajorGC: true,
  includeObjectsCollectedByMinorGC: true,
});
// The passes' borders as sample ordinals: a sample's ordinal grows with allocation order.
const grenser: { navn: string; tid: number }[] = [];
let t0 = performance.now();
const merk = async (navn: string): Promise<void> => {
  grenser.push({ navn, tid: performance.now() - t0 });
};
const passer: string[] = [];
settPassvakt((navn) => passer.push(navn));
const funn = finnFunn(tekst, "utklipp");
settPassvakt(null);
await merk("finnFunn");
rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn });
await merk("rensTekst");
const { profile } = (await økt.post("HeapProfiler.stopSampling")) as { profile: { head: Node; samples: Sample[] } };

const perFunksjon = new Map<string, number>();
const sti = new Map<number, string>();
// A built-in (exec, split, slice) counts for the function of ours that called it; with
// --sti N a function is named with the N functions of ours that called it.
const stiIdx = process.argv.indexOf("--sti");
const dybde = stiIdx > 0 ? Number(process.argv[stiIdx + 1]) : 0;
const gå = (n: Node, kallere: string[]): void => {
  const f = n.callFrame;
  const egen = f.url !== "";
  const eget = `${f.functionName || "(anonym)"} ${f.url.replace(/.*\//, "")}:${f.lineNumber + 1}`;
  const navn = egen ? eget : `${kallere[kallere.length - 1] ?? "(rot)"} → ${f.functionName || "?"}`;
  const over = kallere.slice(egen ? -dybde || kallere.length : -dybde - 1 || kallere.length, egen ? undefined : -1);
  sti.set(n.id, dybde > 0 && over.length ? `${navn}  ⟵ ${over.reverse().join(" ⟵ ")}` : navn);
  for (const c of n.children) gå(c, egen ? [...kallere, eget] : kallere);
};
gå(profile.head, []);
let sum = 0;
for (const s of profile.samples) {
  const navn = sti.get(s.nodeId) ?? "?";
  perFunksjon.set(navn, (perFunksjon.get(navn) ?? 0) + s.size);
  sum += s.size;
}
const M = 1048576;
console.log(`${tekst.length} tegn, ${funn.length} funn: ${(sum / M).toFixed(0)} MB allokert i alt (${(sum / tekst.length).toFixed(0)} byte et tegn)`);
// --under NAME,NAME…: what was allocated below each of those functions (a pass's share).
const underIdx = process.argv.indexOf("--under");
if (underIdx > 0) {
  const navnene = process.argv[underIdx + 1].split(",");
  const under = new Map<string, number>();
  const forelder = new Map<number, Node>();
  const merkFor = (n: Node): void => {
    for (const c of n.children) {
      forelder.set(c.id, n);
      merkFor(c);
    }
  };
  merkFor(profile.head);
  const noder = new Map<number, Node>();
  const samle = (n: Node): void => {
    noder.set(n.id, n);
    n.children.forEach(samle);
  };
  samle(profile.head);
  for (const s of profile.samples) {
    const sett = new Set<string>();
    for (let n = noder.get(s.nodeId); n; n = forelder.get(n.id)) if (navnene.includes(n.callFrame.functionName)) sett.add(n.callFrame.functionName);
    for (const navn of sett) under.set(navn, (under.get(navn) ?? 0) + s.size);
  }
  for (const navn of navnene) console.log(`  under ${navn}: ${((under.get(navn) ?? 0) / 1048576).toFixed(1)} MB`);
}
for (const [navn, n] of [...perFunksjon].sort((a, b) => b[1] - a[1]).slice(0, antall))
  console.log(`  ${(n / M).toFixed(1).padStart(7)} MB  ${(n / tekst.length).toFixed(1).padStart(6)} B/tegn  ${navn}`);
økt.disconnect();
