// The single-text cleaning (`nivra tekst rens` and the text tool) over one large generated
// Norwegian text, beside detection alone and one regular-expression pass over the same text
// (the floor), with the peak memory of the process. Run with
// `node bench/kjor.mjs tekstrens [MB ...]` from the repository root (default 1 and 5).
import { createHash } from "node:crypto";
import { availableParallelism } from "node:os";
import { finnFunn, finnFunnITråd } from "../web/detect";
import { settTrådfabrikk } from "../web/detect/trad";
import {
  lesForRens,
  rensTekst,
  tomTekstrensbok,
} from "../web/writer/tekstrens";
import { lagAvsnitt } from "./korpus.mjs";
import { lagLøpetekst } from "./lopetekst.mjs";
import { brukNodetråder } from "./nodetrader";

// The worker pool's size as the page would choose it (NIVRA_ARBEIDERE to set it).
const arbeidere = Number(
  process.env.NIVRA_ARBEIDERE ??
    Math.max(1, Math.min(4, availableParallelism() - 1)),
);
brukNodetråder(arbeidere);
const digest = (t: string): string =>
  createHash("sha256").update(t).digest("hex").slice(0, 12);

const størrelser = process.argv
  .slice(2)
  .map(Number)
  .filter((n) => n > 0);
const mb = (b: number): string => `${(b / 1048576).toFixed(0)} MB`;
let topp = 0;
const måler = setInterval(
  () => (topp = Math.max(topp, process.memoryUsage().rss)),
  5,
);
const tid = <T>(f: () => T): [T, number] => {
  const t0 = performance.now();
  const r = f();
  return [r, (performance.now() - t0) / 1000];
};
const tidAsync = async <T>(f: () => Promise<T>): Promise<[T, number]> => {
  const t0 = performance.now();
  const r = await f();
  return [r, (performance.now() - t0) / 1000];
};

rensTekst(
  "Kari Nordmann bor i Oslo, fødselsnummer 150385 23462.",
  tomTekstrensbok(),
);
// Every worker of the pool started and its engine loaded, as in a page that has run before.
await finnFunnITråd(lagAvsnitt(0.5, 30).join("\n\n"), "oppvarming");
for (const størrelse of størrelser.length ? størrelser : [1, 5]) {
  // Running text without repeated paragraphs; NIVRA_TEKST=brev the letter-like sentences.
  const tekst = process.env.NIVRA_TEKST === "brev" ? lagAvsnitt(størrelse, 30).join("\n\n") : lagLøpetekst(størrelse);
  const n = tekst.length;
  const før = process.memoryUsage().rss;
  topp = før;
  const [, tRegex] = tid(
    () =>
      [...tekst.matchAll(/\p{Lu}\p{Ll}+ \p{Lu}\p{Ll}+|\d{6} ?\d{5}/gu)].length,
  );
  const [, tFunn] = tid(() => finnFunn(tekst, "bench").length);
  const [, tFunnPool] = await tidAsync(
    async () => (await finnFunnITråd(tekst, "bench")).length,
  );
  const toppFunn = topp;
  topp = process.memoryUsage().rss;
  const [svar, tRens] = tid(() => rensTekst(tekst, tomTekstrensbok()));
  const toppEn = topp;
  topp = process.memoryUsage().rss;
  // The same cleaning with detection over the worker pool, as `nivra tekst rens` runs it.
  const [iPool, tPool] = await tidAsync(async () =>
    rensTekst(
      tekst,
      tomTekstrensbok(),
      undefined,
      undefined,
      undefined,
      await lesForRens(tekst),
    ),
  );
  const rate = (s: number): string =>
    `${Math.round(n / s).toLocaleString("nb")} tegn/s (${s.toFixed(2)} s)`;
  console.log(
    `tekst: ${n.toLocaleString("nb")} tegn, ${svar.steder.length} steder byttet`,
  );
  console.log(
    `  rensTekst, ${arbeidere} arbeidere: ${rate(tPool)}  mål: minst 500 000 tegn/s; kopien ${iPool.tekst === svar.tekst ? "lik" : "ULIK"} (${digest(iPool.tekst)})`,
  );
  console.log(`  rensTekst, én tråd:   ${rate(tRens)}`);
  console.log(`  finnFunn alene:       ${rate(tFunn)}`);
  console.log(`  funn i arbeiderne:    ${rate(tFunnPool)}`);
  console.log(`  ett regex-pass:       ${rate(tRegex)}  (gulvet)`);
  console.log(
    `  toppminne: ${mb(topp)} under rensing med arbeidere, ${mb(toppEn)} på én tråd, ${mb(toppFunn)} under funn, ${mb(før)} før; mål: høyst ${mb(200 * 1048576 + 20 * n)} (200 MB + 20 byte/tegn)`,
  );
}
clearInterval(måler);
settTrådfabrikk(null);
