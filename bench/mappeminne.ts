// The live heap after every step of `rens` of a folder holding one generated text file, in
// Node with an in-memory back end and a full collection before each reading (so garbage not
// yet collected does not count), and the digest of the copy. Compare the web process's
// resident size over the same run (`NIVRA_STEGTID=1 bash bench/stortekst.sh 1 MB`). Run with
// `NODE_OPTIONS=--expose-gc node bench/kjor.mjs mappeminne [MB]` (default 5). The text is running
// text without repeated paragraphs (lopetekst.mjs); NIVRA_TEKST=brev takes the letter-like
// sentences of korpus.mjs, which the figures before the running text were measured on.
import { createHash } from "node:crypto";
import { brukRetningslinjer } from "../web/organisation/retningslinjer";
import { VILKÅR_NØKKEL, VILKÅR_VERSJON } from "../web/organisation/vilkar";
import { rensKilde } from "../web/runs/rens";
import { settStegvakt } from "../web/runs/stegtid";
import { lagJobb, rensbakside, åpneRetningslinjer } from "../web/runs/testjobb";
import { lagAvsnitt } from "./korpus.mjs";
import { lagLøpetekst } from "./lopetekst.mjs";

const gc = (globalThis as { gc?: () => void }).gc;
const mb = Number(process.argv[2] ?? 5);
const lager = new Map<string, string>([
  [
    VILKÅR_NØKKEL,
    JSON.stringify({ versjon: VILKÅR_VERSJON, dato: "2026-12-01T00:00:00Z" }),
  ],
]);
(globalThis as { localStorage?: unknown }).localStorage = {
  getItem: (k: string) => lager.get(k) ?? null,
  setItem: (k: string, v: string) => void lager.set(k, v),
  removeItem: (k: string) => void lager.delete(k),
};
const heap = (): string => {
  gc?.();
  return `levende ${(process.memoryUsage().heapUsed / 1048576).toFixed(0).padStart(5)} MB`;
};

async function kjør(): Promise<void> {
  brukRetningslinjer(åpneRetningslinjer);
  const tekst = process.env.NIVRA_TEKST === "brev" ? lagAvsnitt(mb, 30).join("\n\n") : lagLøpetekst(mb);
  const b = await rensbakside({ "/hjem/Stor/stor.txt": tekst });
  b.ekstra.integrasjon_stegtid = (a: Record<string, unknown>) =>
    a.linje === undefined ? true : null;
  settStegvakt((steg, ms) =>
    console.log(
      `  ${steg.slice(0, 60).padEnd(60)} ${String(Math.round(ms)).padStart(7)} ms  ${heap()}`,
    ),
  );
  console.log(
    `${tekst.length} tegn${!gc ? " (uten --expose-gc: søppel telles med)" : ""}; før kjøringen ${heap()}`,
  );
  const t0 = performance.now();
  const svar = await rensKilde(
    lagJobb({
      kommando: "rens",
      kilde: "/hjem/Stor",
      godtaVilkar: true,
      utenProsjekt: true,
      kodeform: "lapp",
    }),
    "kommandolinjen",
  );
  settStegvakt(null);
  const kopi = b.disk.get("/hjem/Stor-klar/stor.txt");
  const sum = kopi
    ? createHash("sha256").update(kopi).digest("hex").slice(0, 12)
    : "ingen-kopi";
  console.log(
    `kode ${svar.kode}, ${Math.round(performance.now() - t0)} ms; kopien ${sum}`,
  );
}
await kjør();
