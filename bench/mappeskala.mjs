#!/usr/bin/env node
// Whether a document's cost in a folder run stays the same as the folder grows: the copy
// writer (cleaning, writing and verifying every copy, in-memory back end) over generated
// folders of 100, 400 and 1,600 letters of a few paragraphs, each with its own people, so the
// replacement list grows with the folder as it does in real case folders. Prints the cost per
// document beside detection per document and the readers alone, and the peak memory.
//   node bench/mappeskala.mjs [counts, comma-separated]   (default 100,400,1600)
import { build } from "../web/node_modules/esbuild/lib/main.js";
import { createHash } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { brev } from "./brevmappe.mjs";

const web = fileURLToPath(new URL("../web/", import.meta.url));
const ut = join(web, ".test-build");
mkdirSync(ut, { recursive: true });
const inngang = join(ut, "bench-mappeskala-inn.ts");
writeFileSync(
  inngang,
  [
    ["{ lesDokument }", "documents/lesere.ts"],
    ["{ finnFunn }", "detect/pipeline.ts"],
    ["{ standardTyper }", "detect/kategorier.ts"],
    ["{ skrivKopier }", "writer/kopiskriver.ts"],
    ["{ skriververden }", "runs/skriververden.ts"],
    ["{ testbakside }", "writer/testbakside.ts"],
  ]
    .map(
      ([navn, sti]) => `export ${navn} from ${JSON.stringify(join(web, sti))};`,
    )
    .join("\n"),
);
const bunt = join(ut, "bench-mappeskala.mjs");
await build({
  entryPoints: [inngang],
  bundle: true,
  platform: "node",
  format: "esm",
  target: "node20",
  packages: "external",
  outfile: bunt,
  logLevel: "warning",
  loader: { ".txt": "text" },
});
const push = Array.prototype.push;
const m = await import(bunt);
Array.prototype.push = push;

let topp = 0;
const måler = setInterval(
  () => (topp = Math.max(topp, process.memoryUsage().rss)),
  5,
);
const tid = async (f) => {
  const t0 = performance.now();
  const r = await f();
  return [r, performance.now() - t0];
};
const enc = new TextEncoder();
const antall = (process.argv[2] ?? "100,400,1600").split(",").map(Number);
await m.lesDokument({ ext: "txt" }, enc.encode("oppvarming"));
console.log(
  "mål: kostnaden per dokument uavhengig av mappens størrelse; kontrollen høyst like dyr som rensingen",
);
for (const n of antall) {
  const kilde = "/bench/Saker";
  const filer = {};
  for (let i = 0; i < n; i++) filer[`${kilde}/dokument-${i}.txt`] = brev(i, { medKontakt: true });
  const listet = Object.keys(filer).map((path) => {
    const name = path.split("/").pop();
    return {
      path,
      name,
      ext: "txt",
      size: filer[path].length,
      relative: path.slice(kilde.length + 1),
    };
  });
  topp = process.memoryUsage().rss;
  const [lest, tLes] = await tid(() =>
    Promise.all(listet.map((f) => m.lesDokument(f, enc.encode(filer[f.path])))),
  );
  const dokumenter = listet.map((f, i) => ({
    ...f,
    id: `doc-${i}`,
    ...lest[i],
  }));
  const [funn, tFunn] = await tid(() =>
    dokumenter.flatMap((d) => m.finnFunn(d.text, d.id, d.blocks)),
  );
  for (const f of funn) f.accepted = true;
  const lesing = {
    kilde,
    som: "mappe",
    typer: m.standardTyper(),
    mottaker: "",
    filer: dokumenter,
    funn,
    rader: [],
    stier: [],
    bildeanalyser: {},
    skannede: {},
    tiffsider: {},
    medieanalyser: {},
    medieFeil: {},
    lesefeil: {},
    bildeleserFeil: new Set(),
    ocrSprak: new Set(),
    ruteminne: {},
    rorTreff: null,
    leser: { lest: 0, privat: 0, medModell: 0 },
    setningsmodell: false,
    varsler: [],
  };
  const bakside = await m.testbakside(filer);
  const [res, tSkriv] = await tid(() =>
    m.skrivKopier(m.skriververden, lesing, { funn, kodeform: "kort" }),
  );
  // The digest of every copy, so that a change of the writer's cost can be shown to keep its results.
  const sum = createHash("sha256");
  for (const [k, v] of [...bakside.filer]
    .filter(([k]) => k.startsWith(res.mappe + "/"))
    .sort(([a], [b]) => (a < b ? -1 : 1)))
    sum
      .update(k + "\0")
      .update(v)
      .update("\0");
  const per = (ms) => `${(ms / n).toFixed(2)} ms/dok`;
  console.log(
    `${String(n).padStart(5)} dokumenter, ${funn.length} funn: lesere ${per(tLes)}, finnFunn ${per(tFunn)}, ` +
      `renset, skrevet og kontrollert ${per(tSkriv)} (${res.skrevne.length} kopier${res.medMangler.length ? `, ${res.medMangler.length} med noe igjen` : ""}); toppminne ${(topp / 1048576).toFixed(0)} MB, kopiene ${sum.digest("hex").slice(0, 12)}`,
  );
}
clearInterval(måler);
