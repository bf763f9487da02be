// The single-text cleaning (`nivra tekst rens` and the text tool) over one large generated
// Norwegian text, beside detection alone and one regular-expression pass over the same text
// (the floor), with the peak memory of the process. Run with
// `node bench/kjor.mjs tekstrens [MB ...]` from the repository root (default 1 and 5).
import { finnFunn } from "../web/detect";
import { rensTekst, tomTekstrensbok } from "../web/writer/tekstrens";
import { lagAvsnitt } from "./korpus.mjs";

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

rensTekst(
  "Kari Nordmann bor i Oslo, fødselsnummer 150385 23462.",
  tomTekstrensbok(),
);
for (const størrelse of størrelser.length ? størrelser : [1, 5]) {
  const tekst = lagAvsnitt(størrelse, 30).join("\n\n");
  const n = tekst.length;
  const før = process.memoryUsage().rss;
  topp = før;
  const [, tRegex] = tid(
    () =>
      [...tekst.matchAll(/\p{Lu}\p{Ll}+ \p{Lu}\p{Ll}+|\d{6} ?\d{5}/gu)].length,
  );
  const [, tFunn] = tid(() => finnFunn(tekst, "bench").length);
  const toppFunn = topp;
  topp = process.memoryUsage().rss;
  const [svar, tRens] = tid(() => rensTekst(tekst, tomTekstrensbok()));
  const rate = (s: number): string =>
    `${Math.round(n / s).toLocaleString("nb")} tegn/s (${s.toFixed(2)} s)`;
  console.log(
    `tekst: ${n.toLocaleString("nb")} tegn, ${svar.steder.length} steder byttet`,
  );
  console.log(
    `  rensTekst:            ${rate(tRens)}  mål: minst 500 000 tegn/s`,
  );
  console.log(`  finnFunn alene:       ${rate(tFunn)}`);
  console.log(`  ett regex-pass:       ${rate(tRegex)}  (gulvet)`);
  console.log(
    `  toppminne: ${mb(topp)} under rensing, ${mb(toppFunn)} under funn, ${mb(før)} før; mål: høyst ${mb(200 * 1048576 + 20 * n)} (200 MB + 20 byte/tegn)`,
  );
}
clearInterval(måler);
