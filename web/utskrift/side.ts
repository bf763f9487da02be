// The print page: what runs in the print window. It takes one job at a time, lays the
// document out with the desk's renderers, covers every label with a black box, cuts the
// layout into page rectangles, has the back end print each rectangle to PDF, and joins the
// pieces into one PDF with pdf-lib. After each job the page is empty again.
import { PDFDocument } from 'pdf-lib';
import { kall, lyttHendelse } from '../boot/bro';
import { utskriftsgjengivere, stilerSomArk, WORD_SIDER, type Visfil, type Visning } from '../viewer';
import { fraBase64, base64, type Utskriftsjobb } from './klient';
import { blokker, csvRader, kutt, liggendeCsv, svartUt, tomSide, type Siderekt } from './svarting';
import { UTSKRIFTTEKST } from './tekster';
import { filtypeFor, lesDokument } from '../documents';

export { svartUt, tomSide, csvRader, liggendeCsv } from './svarting';
export { WORD_SIDER } from '../viewer';

const PT_PER_PX = 0.75;
const TEKSTBREDDE = 794;
const LIGGENDE_BREDDE = 1123;
const MARG = 56;
const BILDETYPER = new Set(['png', 'jpg', 'jpeg', 'gif', 'tif', 'tiff', 'bmp', 'heic', 'webp']);

const UTSKRIFTSSTIL = `
.vis-tekst, .vis-eml { padding: 0 !important; }
.vis-ark { box-shadow: none !important; max-width: none !important; margin: 0 !important; padding: 0 64px !important; }
.ml { box-shadow: none !important; max-width: none !important; margin: 0 0 24px 0 !important; border-radius: 0 !important; }
.pptx { gap: 24px !important; padding: 0 !important; }
.pptx-hode { display: none !important; }
.pptx-lysbilde { box-shadow: none !important; }
*, *::before, *::after { font-variant-ligatures: none !important; font-feature-settings: "liga" 0, "clig" 0, "dlig" 0, "hlig" 0 !important; }
.vis-csv td { word-break: keep-all !important; }
.vis-csv.vis-csv-trang td { word-break: break-all !important; }
.utskrift-stripe summary { list-style: none !important; }
.utskrift-stripe summary::-webkit-details-marker { display: none !important; }
`;

function dokRekt(el: Element): { x: number; y: number; b: number; h: number } {
  const r = el.getBoundingClientRect();
  return { x: r.left + scrollX, y: r.top + scrollY, b: r.width, h: r.height };
}

/**
 * The text of a presentation that no slide shows (notes, chart data, shapes without a place,
 * other text in the file) printed after the slides, so a black copy keeps all the text the
 * copy holds. Document properties stay out, as a black copy carries no metadata, and so do
 * the layouts' prompt texts, which are the template's, not the document's.
 */
function stripetekst(v: Visning, beholder: HTMLElement, dok: Document): HTMLElement | null {
  if (v.art !== 'pptx' || !v.stripe) return null;
  const s = v.stripe;
  for (const d of s.querySelectorAll<HTMLElement>('[data-innhold="egenskaper"], [data-innhold="oppsett"]')) d.remove();
  for (const d of s.querySelectorAll('details')) d.open = true;
  if (!s.textContent?.trim()) return null;
  const omslag = dok.createElement('div');
  omslag.className = 'utskrift-stripe';
  omslag.style.padding = `0 ${MARG}px`;
  omslag.style.fontSize = '15px';
  omslag.style.marginTop = '24px';
  omslag.appendChild(s);
  beholder.appendChild(omslag);
  return omslag;
}

function siderekter(v: Visning, beholder: HTMLElement, liggende: boolean): Siderekt[] {
  if (v.art === 'word') {
    const seksjoner = [...beholder.querySelectorAll(WORD_SIDER)].filter((s) => !tomSide(s)).map(dokRekt);
    const høyest = Math.max(0, ...seksjoner.map((s) => s.h));
    const ut = seksjoner.filter((s) => s.b > 0 && s.h > 0.2 * høyest);
    if (ut.length) return ut;
  }
  if (v.art === 'pptx' && v.deler.length) {
    const ut: Siderekt[] = v.deler
      .map((d) => dokRekt(d.el.querySelector('.pptx-lysbilde') ?? d.el))
      .filter((r) => r.b > 0 && r.h > 0);
    const stripe = beholder.querySelector<HTMLElement>(':scope > .utskrift-stripe');
    if (stripe) {
      const r = dokRekt(stripe);
      const P = r.b * Math.SQRT2 - 2 * MARG;
      for (const [a, b] of kutt(r.y, r.y + r.h, P, blokker(stripe, P)))
        ut.push({ x: r.x, y: a, b: r.b, h: b - a, marg: MARG, liggende: false });
    }
    return ut;
  }
  if (v.art === 'xlsx' && v.deler.length) {
    const ut: Siderekt[] = [];
    for (const d of v.deler) {
      const r = dokRekt(d.el);
      const P = r.b > 900 ? Math.max(600, r.b / Math.SQRT2) : r.b * Math.SQRT2;
      for (const [a, b] of kutt(r.y, r.y + r.h, P, blokker(d.el, P))) ut.push({ x: r.x, y: a, b: r.b, h: b - a });
    }
    return ut;
  }
  const r = dokRekt(beholder);
  const P = (liggende ? r.b / Math.SQRT2 : r.b * Math.SQRT2) - 2 * MARG;
  return kutt(r.y, r.y + r.h, P, blokker(beholder, P)).map(([a, b]) => ({ x: r.x, y: a, b: r.b, h: b - a, marg: MARG, liggende }));
}

async function sammenføy(pdfer: string[], rekter: Siderekt[], tittel: string): Promise<Uint8Array> {
  const ut = await PDFDocument.create();
  for (let i = 0; i < pdfer.length; i++) {
    const kilde = await PDFDocument.load(fraBase64(pdfer[i]));
    const innebygd = await ut.embedPdf(kilde, kilde.getPageIndices());
    const r = rekter[i];
    // The content is the rectangle's CSS pixels at 0.75 points each. What the platform's
    // print gives may already be in points (GTK prints the rectangle on paper of that size),
    // so the scale comes from the rectangle, not from a fixed factor on the page it gave.
    const skala = r.b > 0 && innebygd[0]?.width ? (r.b * PT_PER_PX) / innebygd[0].width : PT_PER_PX;
    for (const side of innebygd) {
      const b = side.width * skala;
      const h = side.height * skala;
      if (r.marg !== undefined) {
        const sh = r.liggende ? b / Math.SQRT2 : b * Math.SQRT2;
        const s = ut.addPage([b, sh]);
        s.drawPage(side, { x: 0, y: sh - r.marg * PT_PER_PX - h, width: b, height: h });
      } else {
        const s = ut.addPage([b, h]);
        s.drawPage(side, { x: 0, y: 0, width: b, height: h });
      }
    }
  }
  ut.setTitle(tittel);
  ut.setProducer('Nivra');
  ut.setCreator('Nivra');
  ut.setAuthor('');
  ut.setSubject(UTSKRIFTTEKST.emne);
  return ut.save();
}

function velgGjengiver(ext: string) {
  const g = utskriftsgjengivere.find((r) => r.kan(ext));
  if (g) return { g, ext };
  if (ext === 'pdf' || BILDETYPER.has(ext)) throw new Error(UTSKRIFTTEKST.kanIkke(ext));
  return { g: utskriftsgjengivere.find((r) => r.kan('txt'))!, ext: 'txt' };
}

/** Makes the PDF of one job; every resource the job took is released before the answer. */
export async function lagPdf(jobb: Utskriftsjobb, dok: Document = document): Promise<Uint8Array> {
  const bytes = fraBase64(jobb.b64);
  const valgt = velgGjengiver(jobb.ext);
  const tekst = new TextDecoder().decode(bytes).replace(/^\uFEFF/, '').replace(/\r\n?/g, '\n');
  const fil: Visfil = { id: jobb.navn, name: jobb.navn, relative: jobb.navn, ext: valgt.ext, path: '', size: bytes.length, text: tekst };
  if (valgt.ext === 'csv') fil.rader = csvRader(tekst);
  // The spreadsheet renderer draws its grid from the reading's cells, which the bytes alone do
  // not give; the presentation's strip holds the reading's text that no slide shows.
  const familie = filtypeFor(valgt.ext);
  if (familie === 'xlsx' || familie === 'pptx') {
    const r = await lesDokument({ ext: valgt.ext }, bytes);
    fil.text = r.text;
    fil.blocks = r.blocks;
    if (r.rader) fil.rader = r.rader;
  }
  const v = await valgt.g.gjengi(bytes, fil, dok);
  const fjern: (() => void)[] = [];
  try {
    const beholder = dok.createElement('div');
    beholder.className = 'utskrift-beholder';
    beholder.style.background = '#fff';
    const liggende = valgt.ext === 'csv' && liggendeCsv(fil.rader ?? []);
    if (v.art === 'tekst' || v.art === 'eml') beholder.style.width = `${liggende ? LIGGENDE_BREDDE : TEKSTBREDDE}px`;
    else if (v.art === 'pptx') beholder.style.width = '1120px';
    else beholder.style.width = 'max-content';
    if (liggende) beholder.dataset.liggende = '1';
    beholder.appendChild(v.rot);
    stripetekst(v, beholder, dok);
    dok.body.appendChild(beholder);
    fjern.push(stilerSomArk(beholder, dok));
    if ('adoptedStyleSheets' in dok) {
      const ark = new CSSStyleSheet();
      ark.replaceSync(UTSKRIFTSSTIL);
      dok.adoptedStyleSheets = [...dok.adoptedStyleSheets, ark];
      fjern.push(() => (dok.adoptedStyleSheets = dok.adoptedStyleSheets.filter((s) => s !== ark)));
    }
    for (const d of v.deler) d.el.hidden = false;
    await dok.fonts?.ready;
    await Promise.all([...beholder.querySelectorAll('img')].map((i) => i.decode().catch(() => undefined)));
    void beholder.offsetHeight;
    const csv = beholder.querySelector<HTMLElement>('.vis-csv');
    if (csv && csv.getBoundingClientRect().right > beholder.getBoundingClientRect().right + 0.5) {
      csv.classList.add('vis-csv-trang');
      void beholder.offsetHeight;
    }
    svartUt(beholder, jobb.lapper, jobb.hjemler);
    // The pages are measured right after this, so a Word document is flowed into its pages now,
    // with its boxes in place, not whenever the renderer's own pass comes round.
    if (v.art === 'word') v.flyt?.();
    const synlig = beholder.textContent ?? '';
    const igjen = jobb.lapper.find((l) => l && synlig.includes(l));
    if (igjen) throw new Error(UTSKRIFTTEKST.ikkeDekket(igjen));
    const punkt = jobb.navn.lastIndexOf('.');
    const tittel = punkt > 0 ? jobb.navn.slice(0, punkt) : jobb.navn;
    dok.title = tittel;
    const rekter = siderekter(v, beholder, liggende);
    if (!rekter.length) throw new Error(UTSKRIFTTEKST.ingenSider);
    const pdfer = await kall('utskrift_pdf', { sider: rekter.map((r) => [r.x, r.y, r.b, r.h]) });
    return await sammenføy(pdfer, rekter, tittel);
  } finally {
    v.lukk?.();
    for (const f of fjern.reverse()) f();
  }
}

/** Turns this window into the print page. */
export function start(): void {
  document.title = 'Nivra';
  document.documentElement.style.background = '#fff';
  document.body.style.margin = '0';
  document.body.replaceChildren();
  let kø: Promise<void> = Promise.resolve();
  lyttHendelse('utskrift-jobb', (data) => {
    const jobb = data as Utskriftsjobb;
    kø = kø.then(async () => {
      let svar: { id: string; b64?: string; feil?: string };
      try {
        svar = { id: jobb.id, b64: base64(await lagPdf(jobb)) };
      } catch (e) {
        svar = { id: jobb.id, feil: e instanceof Error ? e.message : String(e) };
      }
      document.body.replaceChildren();
      await kall('utskrift_send', { hendelse: 'utskrift-svar', data: svar }).catch(() => undefined);
    });
  });
  void kall('utskrift_send', { hendelse: 'utskrift-klar', data: null });
}
