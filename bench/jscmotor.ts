// The detection engine and the single-text cleaning in the web view's own JavaScript engine
// (JavaScriptCore, through bench/jsc.c), without a window: detection and the cleaning of one
// generated Norwegian text, with the process's peak memory. Run by `bash bench/jsc.sh [MB]`.
import { finnFunn } from "../web/detect";
import { rensTekst, tomTekstrensbok } from "../web/writer/tekstrens";
import { lagAvsnitt } from "./korpus.mjs";

declare const skriv: (s: string) => void;
declare const naa: () => number;
declare const topp: () => number;
declare const MB: number;
declare const __skrivRegex: (() => void) | undefined;
declare const __regextid: Map<string, unknown> | undefined;

const g = globalThis as unknown as { console: unknown };
g.console = {
  log: (...a: unknown[]) => skriv(a.join(" ")),
  error: (...a: unknown[]) => skriv(a.join(" ")),
  warn: () => {},
};
const mb = (x: number): string => `${Math.round(x)} MB`;
// The modules have run by now: the lexicon and the name tables are built on the first text.
const lastet = topp();
let t = naa();
rensTekst("Kari Nordmann bor i Oslo, fødselsnummer 150385 23462.", tomTekstrensbok());
skriv(`motoren lastet og varm: ${Math.round(naa() - t)} ms, toppminne ${mb(topp())} (${mb(lastet)} lastet, før første tekst)`);
const tekst = lagAvsnitt(MB, 30).join("\n\n");
t = naa();
const funn = finnFunn(tekst, "utklipp");
const tf = naa() - t;
skriv(
  `finnFunn, ${tekst.length} tegn: ${Math.round(tekst.length / (tf / 1000))} tegn/s (${(tf / 1000).toFixed(1)} s), ${funn.length} funn, toppminne ${mb(topp())}`,
);
if (typeof __skrivRegex === "function") {
  __skrivRegex();
  __regextid?.clear();
}
t = naa();
const r = rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn });
const tr = naa() - t;
skriv(
  `rensTekst etter funnene: ${Math.round(tekst.length / (tr / 1000))} tegn/s (${(tr / 1000).toFixed(1)} s), ${r.steder.length} steder, toppminne ${mb(topp())}`,
);
if (typeof __skrivRegex === "function") __skrivRegex();
