// The desk's Word view of a long document (bench/wordside.sh): the folder @MAPPE@ holds a
// short "a.txt", which the desk shows first, and the long "lang.docx". The time runs from the
// click on the Word file's row until every page section of it is laid out on the desk and
// until its marks are drawn. The folder is scanned first (probe-mappe.js).
const rad = await vent(() => [...document.querySelectorAll('.file')].find((f) => f.querySelector('.fn').textContent === 'lang.docx'));
if (!rad) return { feil: 'fant ikke lang.docx i fillisten' };
const sider = () => [...document.querySelectorAll('#scroller .vis-word-omslag > section')];
const t0 = performance.now();
rad.click();
const lagt = await vent(() => document.querySelector('#dn')?.textContent === 'lang.docx' && sider().length >= @SIDER@ && sider().every((s) => s.getBoundingClientRect().height > 0), 120000);
const tSider = performance.now() - t0;
await vent(() => document.querySelectorAll('#scroller .m').length > 0, 60000);
const tMerker = performance.now() - t0;
return { sider: sider().length, lagt: !!lagt, msSider: Math.round(tSider), msMerker: Math.round(tMerker) };
