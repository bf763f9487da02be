// The memory of the copy writer's last replacement step alone on a long running text: the
// process's highest resident size before and after `byttMedMønstre` over a generated text
// (lopetekst.mjs) with patterns for the first persons named in it, its time and a digest of
// the result, so two builds can be compared. `--bare-normalform` measures the normal form with
// its position maps alone.
//   node bench/kjor.mjs monsterminne [MB] [--bare-normalform]
import { createHash } from "node:crypto";
import { normaliserMedPosisjoner } from "../web/detect/normalform";
import {
  byttMedMønstre,
  lagMønstre,
  type Mønsterfunn,
} from "../web/writer/monstre";
import { lagLøpetekst } from "./lopetekst.mjs";

const mb = Number(process.argv[2] ?? 10);
const bare = process.argv.includes("--bare-normalform");
const MB = (kb: number): string => `${(kb / 1024).toFixed(0)} MB`;

const tekst: string = lagLøpetekst(mb);
const navn = [
  ...new Set(
    [
      ...tekst.slice(0, 2_000_000).matchAll(/\p{Lu}\p{Ll}+ \p{Lu}\p{Ll}+/gu),
    ].map((m) => m[0]),
  ),
].slice(0, 200);
const funn: Mønsterfunn[] = navn.map((n) => ({
  text: n,
  type: "person",
  entityKey: `person:${n.toLowerCase()}`,
}));
const mønstre = lagMønstre(
  funn,
  new Map(funn.map((f, i) => [f.entityKey, `[PERSON_${i + 1}]`])),
);
const før = process.resourceUsage().maxRSS;
const t0 = performance.now();
const ut = bare
  ? String(normaliserMedPosisjoner(tekst).flat.length)
  : byttMedMønstre(tekst, mønstre);
const ms = performance.now() - t0;
const etter = process.resourceUsage().maxRSS;
console.log(
  `${tekst.length} tegn, ${navn.length} personer; høyeste før ${MB(før)}, etter ${MB(etter)} (+${MB(etter - før)}); ${ms.toFixed(0)} ms; ${createHash("sha256").update(ut).digest("hex").slice(0, 12)}`,
);
