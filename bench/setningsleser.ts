// The sentence reader over a long text: `kandidatsetninger` and `finnPrivateSetninger` after one
// detection of the running text (lopetekst.mjs) read as a text file, with a digest of the
// reader's findings (the same digest before and after a change shows it kept them). The folder
// road runs the reader on every file after detection, on the page's thread.
//   node bench/kjor.mjs setningsleser [MB]   (default 1)
import { createHash } from "node:crypto";
import { finnFunn, finnPrivateSetninger, kandidatsetninger, radKontekst } from "../web/detect";
import { lesDokument } from "../web/documents";
import { lagLøpetekst } from "./lopetekst.mjs";

const mb = Number(process.argv[2] ?? 1);
const r = await lesDokument({ ext: "txt" }, new TextEncoder().encode(lagLøpetekst(mb)));
const funn = finnFunn(r.text, "d", r.blocks, r.rader);
const ktx = radKontekst("txt", r.rader);
let t = performance.now();
const k = kandidatsetninger(r.text, funn, ktx, false);
const tk = performance.now() - t;
t = performance.now();
const s = finnPrivateSetninger(funn, r.text, "d", ktx);
const ts = performance.now() - t;
const digest = createHash("sha256")
  .update(JSON.stringify(s.funn.map((f) => [f.type, f.start, f.end, f.entityKey, f.text])))
  .digest("hex")
  .slice(0, 16);
console.log(
  `${mb} MB: ${r.text.length} tegn, ${funn.length} funn (${funn.filter((f) => f.type === "person").length} personer); ` +
    `kandidatene ${k.length} på ${Math.round(tk)} ms, leseren ${Math.round(ts)} ms (lest ${s.lest}, private ${s.privat}); digest ${digest}`,
);
