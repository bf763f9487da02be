// The desk's view of a long Word document and a large workbook (bench/kontorvisning.sh): the
// folder @MAPPE@ holds a short "a.txt", which the desk shows first, "lang.docx" and
// "stor.xlsx". For each in turn the time runs from the click on its row in the file list until
// the desk shows it and its marks are drawn. The folder is scanned first (probe-mappe.js).
const ut = {};
for (const [navn, art] of [['lang.docx', 'word'], ['stor.xlsx', 'xlsx']]) {
  const rad = await vent(() => [...document.querySelectorAll('.file')].find((f) => f.querySelector('.fn').textContent === navn));
  if (!rad) return { feil: `fant ikke ${navn} i fillisten` };
  const dok = () => document.querySelector(`#scroller .doc[data-kind='${art}']`);
  const t0 = performance.now();
  rad.click();
  const vist = await vent(() => document.querySelector('#dn')?.textContent === navn && dok(), 120000);
  const tVist = performance.now() - t0;
  const merket = await vent(() => dok()?.querySelectorAll('.m').length > 0, 120000);
  const tMerker = performance.now() - t0;
  ut[art] = { vist: !!vist, merket: !!merket, msVist: Math.round(tVist), msMerker: Math.round(tMerker), merker: dok()?.querySelectorAll('.m').length ?? 0 };
}
// With diagnostics on, the desk's own split of each opening (fetch, render, words).
try {
  const logg = JSON.parse(localStorage.getItem('nivra.editor.diag-logg') ?? '[]');
  ut.diag = logg.filter((p) => p.fil === 'lang.docx' || p.fil === 'stor.xlsx').map((p) => `${p.fil}: les ${p.les} gjengi ${p.gjengi} ord ${p.ord}`);
} catch {
  ut.diag = [];
}
return ut;
