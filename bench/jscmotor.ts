// The detection engine and the single-text cleaning in the web view's own JavaScript engine
// (JavaScriptCore, through bench/jsc.c), without a window: detection and the cleaning of one
// generated Norwegian text, with the process's peak memory. Run by `bash bench/jsc.sh [MB]`.
// With a step name as the host's second argument (`web/.test-build/jsc-vert
// web/.test-build/jscmotor.js MB steg`) it prints the time, the peak and the resident memory
// after every step of detection and of the cleaning instead, steps in growing order:
// "steg" all of them, "normalform" / "trigram" a window of the occurrence search alone (a
// fresh process, so its peak is its own), "forste" what the engine's first texts cost (a word
// and two letters, before the rest), "rens" the cleaning alone three times after one
// detection (for the sampling profiler), "side" the cleaning alone in an engine that never
// detected (findings made in Node, `NIVRA_JSC_FUNN=1 bash bench/jsc.sh MB`), "kjede" what the chain's worker of a long text does
// (the block sources' findings made first, as the pool makes them, then the chain with them,
// its passes as steps).
import { finnFunn, finnPrivateSetninger, leggPåEgneMerkinger, normaliserMedPosisjoner, tildelPseudonymer, type Funn } from "../web/detect";
import { blokktekster, medForhåndsfunn, settPassvakt } from "../web/detect/pipeline";
import { REGLER, regelfunn } from "../web/detect/regler";
import { finnBlokkfunn, forhåndFra } from "../web/detect/arbeider";
import { pakk, pakkBlokksvar, pakkUtBlokksvar } from "../web/detect/funnpakke";
import { lagErstatningsliste } from "../web/writer/erstatningsliste";
import { BIT, KANT, finnForekomster, finnForekomsterIBiter, Trigramtabell } from "../web/writer/forekomster";
import { rensTekst, tomTekstrensbok } from "../web/writer/tekstrens";
import { nummerbokkoder } from "../web/keys/kilder";
import { lagNummerbok } from "../web/keys/nummerbok";
import { lagAvsnitt } from "./korpus.mjs";

declare const skriv: (s: string) => void;
declare const naa: () => number;
declare const topp: () => number;
declare const minne: () => number;
declare const MB: number;
// The running text of lopetekst.mjs, put before the bundle by jsc.sh (NIVRA_TEKST=brev: none).
declare const LOPETEKST: string | undefined;
declare const STEG: string;
// The findings of the text made in Node (`NIVRA_JSC_FUNN=1 bash bench/jsc.sh MB`), for `side`.
declare const FUNN: Funn[] | undefined;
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
if (STEG === "forste") {
  // What an engine's first texts cost, as a run's warm-up and its first letter pay it: a word,
  // a letter, another letter, each with the chain's passes that took 2 ms or more.
  const brev = (i: number): string =>
    `Brev ${i}\n\nKari Nordmann ringte ${i}. mars om saken og ba om svar på telefon 41${String(i).padStart(6, "0")}.\nMed hilsen\nSaksbehandleren\n`;
  let sist = 0;
  let passer: string[] = [];
  settPassvakt((navn) => {
    const n = naa();
    if (n - sist >= 2) passer.push(`${navn} ${Math.round(n - sist)}`);
    sist = n;
  });
  for (const [navn, tekst] of [["ordet", "Hei."], ["brevet", brev(3)], ["brevet etter", brev(4)]]) {
    passer = [];
    const t0 = naa();
    sist = t0;
    finnFunn(tekst, navn);
    skriv(`første tekster: ${navn} ${Math.round(naa() - t0)} ms (${passer.join(", ")})`);
  }
  settPassvakt(null);
}
let t = naa();
rensTekst("Kari Nordmann bor i Oslo, fødselsnummer 150385 23462.", tomTekstrensbok());
skriv(`motoren lastet og varm: ${Math.round(naa() - t)} ms, toppminne ${mb(topp())} (${mb(lastet)} lastet, før første tekst)`);
const tekst = typeof LOPETEKST === "string" ? LOPETEKST : lagAvsnitt(MB, 30).join("\n\n");

let forrige = naa();
let forrigeTopp = topp();
const steg = (navn: string): void => {
  const n = naa();
  const p = topp();
  skriv(`  ${navn.padEnd(26)} ${String(Math.round(n - forrige)).padStart(7)} ms  topp ${mb(p).padStart(7)} (+${Math.round(p - forrigeTopp)})  nå ${mb(minne())}`);
  forrige = n;
  forrigeTopp = p;
};

/** The steps of the cleaning with the text's findings, each a step, then the cleaning whole. */
function rensSteg(funn: Funn[]): void {
  // The private sentences, which the page reads after the worker's findings when remarks are chosen.
  const medSetninger = finnPrivateSetninger(funn, tekst, "utklipp").funn;
  steg(`private setninger (${medSetninger.length - funn.length})`);
  const valgt = funn.filter((f) => f.accepted !== false);
  const egne = leggPåEgneMerkinger(valgt, [], tekst, "utklipp");
  const tokens = tildelPseudonymer(egne, "nivra", new Map());
  steg("pseudonymer");
  const liste = lagErstatningsliste(egne.map((f) => ({ ...f, fileId: "utklipp" })));
  steg(`erstatningsliste (${liste.length})`);
  for (const e of liste) if (!tokens.has(e.entityKey)) tokens.set(e.entityKey, "[PERSON_1]");
  let spenn: unknown[] | null = finnForekomster(tekst, liste, tokens);
  steg(`finnForekomster (${spenn.length})`);
  spenn = null;
  const r = rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn });
  steg(`rensTekst (${r.steder.length} steder)`);
  // As the program cleans: the labels numbered from a number book under a key.
  const bok = lagNummerbok(null, nummerbokkoder("benk", new Uint8Array(64).fill(7)).kode);
  const rn = rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn }, (type, nøkler, forsøk) => bok.tildel(type, nøkler, forsøk));
  steg(`rensTekst med nummerbok (${rn.steder.length} steder)`);
}

if (STEG === "normalform" || STEG === "trigram") {
  const vindu = tekst.slice(0, Math.min(tekst.length, BIT));
  steg(`tekst, vindu ${vindu.length} tegn`);
  const norm = normaliserMedPosisjoner(vindu);
  steg("normalform");
  if (STEG === "normalform") {
    // Warm: the next windows of the text (the last long texts keep their result, so a window
    // is never asked twice), in both forms.
    for (let runde = 0; runde < 6; runde++) {
      const a = ((runde >> 1) + 1) * BIT;
      normaliserMedPosisjoner(tekst.slice(a, a + BIT), runde % 2 === 1);
      steg(runde % 2 === 1 ? "tett normalform, varm" : "normalform, varm");
    }
  }
  if (STEG === "trigram") {
    const tabell = new Trigramtabell(norm.flat);
    steg("trigramtabell");
    const tett = normaliserMedPosisjoner(vindu, true);
    steg("tett normalform");
    const tettTabell = new Trigramtabell(tett.flat);
    steg("tett trigramtabell");
    skriv(`${tabell.has("abc")} ${tettTabell.has("abc")}`);
  }
} else if (STEG === "vinduer") {
  // The occurrence search over the same findings in windows of several sizes, alternating.
  const funn = finnFunn(tekst, "utklipp");
  const tokens = tildelPseudonymer(funn, "nivra", new Map());
  const liste = lagErstatningsliste(funn);
  for (const e of liste) if (!tokens.has(e.entityKey)) tokens.set(e.entityKey, "[PERSON_1]");
  const svar = new Map<number, string>();
  for (let runde = 0; runde < 2; runde++) {
    for (const bit of [1 << 20, 1 << 19, 1 << 18]) {
      const t0 = naa();
      const s = finnForekomsterIBiter(tekst, liste, tokens, undefined, {}, bit, KANT);
      skriv(`  vindu ${bit}: ${Math.round(naa() - t0)} ms, ${s.length} steder`);
      const k = JSON.stringify(s);
      if (svar.size && ![...svar.values()].includes(k)) skriv("  ULIKE STEDER");
      svar.set(bit, k);
    }
  }
} else if (STEG === "rens") {
  // The single-text cleaning alone, three times over the same findings, for the profiler.
  const funn = finnFunn(tekst, "utklipp");
  skriv(`finnFunn: ${funn.length} funn, toppminne ${mb(topp())}`);
  for (let runde = 0; runde < 3; runde++) {
    const t0 = naa();
    const r = rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn });
    skriv(`  rensTekst: ${Math.round(naa() - t0)} ms, ${r.steder.length} steder, toppminne ${mb(topp())}, nå ${mb(minne())}`);
  }
} else if (STEG === "kjede") {
  const d = { tekst, fileId: "utklipp" };
  const tekster = blokktekster(d);
  // The pool's shares of a million characters each, packed as their workers answer.
  const andeler: string[][] = [[]];
  let her = 0;
  for (const b of tekster) {
    if (her >= 1_000_000) {
      andeler.push([]);
      her = 0;
    }
    andeler[andeler.length - 1].push(b);
    her += b.length;
  }
  const pakker = andeler.map((a) => pakkBlokksvar(finnBlokkfunn(a)));
  skriv(`${tekst.length} tegn, ${tekster.length} blokktekster i ${andeler.length} andeler, toppminne ${mb(topp())}, nå ${mb(minne())}`);
  steg("andelene funnet og pakket");
  const forhånd = forhåndFra(blokktekster(d), pakkUtBlokksvar(pakker));
  steg("kjedens forhåndsfunn");
  settPassvakt(steg);
  const funn = medForhåndsfunn(forhånd, () => finnFunn(tekst, "utklipp"));
  settPassvakt(null);
  steg(`finnFunn (${funn.length} funn)`);
  const p = pakk(funn);
  steg(`pakket (${p.slutt.length} tekster)`);
} else if (STEG === "regler") {
  // The rule detector's rules one by one over the text's lines (its blocks without a layout),
  // slowest first: what a block source costs, rule by rule.
  const tid = new Map<string, number>();
  const regler = REGLER.map((r) => ({
    navn: r.navn,
    kjør: (k: Parameters<typeof r.kjør>[0]) => {
      const t0 = naa();
      r.kjør(k);
      tid.set(r.navn, (tid.get(r.navn) ?? 0) + naa() - t0);
    },
  }));
  const t0 = naa();
  for (const linje of tekst.split("\n")) if (linje.trim() !== "") regelfunn(linje, regler);
  skriv(`regelfunn over ${tekst.length} tegn: ${Math.round(naa() - t0)} ms`);
  for (const [navn, ms] of [...tid].sort((a, b) => b[1] - a[1]).slice(0, 15)) skriv(`  ${navn.padEnd(30)} ${Math.round(ms)} ms`);
} else if (STEG === "side") {
  // The cleaning in an engine that never detected, with findings made in Node, as the page
  // cleans what its worker found: the page's part of `tekst rens`, step by step.
  if (typeof FUNN === "undefined") throw new Error("side: bygg med NIVRA_JSC_FUNN=1 bash bench/jsc.sh MB");
  skriv(`${tekst.length} tegn, ${FUNN.length} funn, toppminne ${mb(topp())}, nå ${mb(minne())}`);
  steg("tekst og funn lest");
  rensSteg(FUNN);
} else if (STEG === "steg") {
  skriv(`${tekst.length} tegn, toppminne ${mb(topp())}, nå ${mb(minne())}`);
  steg("tekst laget");
  settPassvakt(steg);
  let funn: Funn[] | null = finnFunn(tekst, "utklipp");
  settPassvakt(null);
  steg(`finnFunn (${funn.length} funn)`);
  rensSteg(funn);
  funn = null;
} else if (STEG !== "forste") {
  // The floor: one pass of the names and identity-number shapes over the same text.
  t = naa();
  const gulvtreff = [...tekst.matchAll(/\p{Lu}\p{Ll}+ \p{Lu}\p{Ll}+|\d{6} ?\d{5}/gu)].length;
  const gulv = naa() - t;
  t = naa();
  const funn = finnFunn(tekst, "utklipp");
  const tf = naa() - t;
  // A digest of every finding's fields (FNV-1a, two seeds): the same before and after a change.
  const js = JSON.stringify(funn);
  let h1 = 0x811c9dc5;
  let h2 = 0x01000193;
  for (let i = 0; i < js.length; i++) {
    h1 = Math.imul(h1 ^ js.charCodeAt(i), 0x01000193) >>> 0;
    h2 = Math.imul(h2 ^ js.charCodeAt(i), 0x811c9dc5) >>> 0;
  }
  const digest = h1.toString(16).padStart(8, "0") + h2.toString(16).padStart(8, "0");
  skriv(
    `finnFunn, ${tekst.length} tegn: ${Math.round(tekst.length / (tf / 1000))} tegn/s (${(tf / 1000).toFixed(1)} s), ${funn.length} funn (digest ${digest}), toppminne ${mb(topp())}; ` +
      `ett regex-pass ${Math.round(gulv)} ms (${gulvtreff} treff, gulvet), ${Math.round(tf / gulv)} × gulvet`,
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
}
