// The findings of the running text of `bench/jsc.sh` (lopetekst.mjs, MB megabytes) made in
// Node and written as a script for the JavaScriptCore host, so its `side` mode can clean the
// text with them in an engine that never detected: as the page cleans what its worker found.
// Run by `NIVRA_JSC_FUNN=1 bash bench/jsc.sh MB`.
import { writeFileSync } from "node:fs";
import { finnFunn } from "../web/detect";
import { lagLøpetekst } from "./lopetekst.mjs";

const [mb, ut] = [Number(process.argv[2] ?? 1), process.argv[3]];
const funn = finnFunn(lagLøpetekst(mb) as string, "utklipp");
writeFileSync(ut, `var FUNN = ${JSON.stringify(funn)};\n`);
console.log(`${funn.length} funn skrevet til ${ut}`);
