// The presentation's side strip: the text in the file that no slide shows, in a fixed order
// (notes, text in layouts and masters, modern comments, document properties, chart data,
// legacy comments, and any other text the reader found), each section only when it has text.
// Labels are decoration; the texts are the reader's, so findings in them are marked too.
import { pptxDelRekkefølge } from '../documents';
import { tekstposisjoner, type Bitart } from './posisjoner';
import type { Pakkeleser, Lysbildekilde } from './pptx.gjengiver';
import type { Visfil } from './typer';

const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';
const P = 'http://schemas.openxmlformats.org/presentationml/2006/main';

export const STRIPETEKST = {
  notater: 'Notater',
  oppsett: 'Tekst i oppsett og maler',
  kommentarer: 'Kommentarer',
  egenskaper: 'Dokumentegenskaper',
  diagramdata: 'Diagramdata',
  annen: 'Annen tekst i filen',
  annenForklaring:
    'Navn på figurer og lysbilder, alt-tekst, lenker og annet som står i filen uten å vises på lysbildene.',
};

const EGENSKAPER: [string, string, string][] = [
  ['docProps/core.xml', 'title', 'Tittel'],
  ['docProps/core.xml', 'subject', 'Emne'],
  ['docProps/core.xml', 'creator', 'Forfatter'],
  ['docProps/core.xml', 'keywords', 'Stikkord'],
  ['docProps/core.xml', 'description', 'Beskrivelse'],
  ['docProps/core.xml', 'lastModifiedBy', 'Sist endret av'],
  ['docProps/core.xml', 'category', 'Kategori'],
  ['docProps/core.xml', 'contentStatus', 'Status'],
  ['docProps/app.xml', 'Company', 'Firma'],
  ['docProps/app.xml', 'Manager', 'Leder'],
];

interface Stripeinndata {
  dok: Document;
  les: Pakkeleser;
  kilder: Lysbildekilde[];
  rot: HTMLElement;
  fil: Visfil;
  diagramdata: Diagramdata[];
  presSti: string;
}

/** A chart's cached data: per series its name and its points as [category, value] (the category may be empty). */
export interface Diagramdata {
  tittel: string;
  serier: { navn: string; verdier: [string, string][] }[];
}

/** The paragraphs of a part's shapes, as plain lines. */
function avsnitt(d: Document, utelat: (sp: Element) => boolean = () => false): string[] {
  const ut: string[] = [];
  for (const sp of [...d.getElementsByTagNameNS(P, 'sp')]) {
    if (utelat(sp)) continue;
    for (const p of [...sp.getElementsByTagNameNS(A, 'p')]) {
      const t = [...p.getElementsByTagNameNS(A, 't')].map((x) => x.textContent ?? '').join('');
      if (t.trim()) ut.push(t);
    }
  }
  return ut;
}

const phType = (sp: Element) => sp.getElementsByTagNameNS(P, 'ph')[0]?.getAttribute('type') ?? null;

export async function lagStripe(inn: Stripeinndata): Promise<HTMLElement | null> {
  const { dok, les, kilder, fil } = inn;
  const stripe = dok.createElement('div');
  stripe.className = 'pptx-stripe';
  const el = <K extends keyof HTMLElementTagNameMap>(navn: K, klasse?: string, tekst?: string) => {
    const e = dok.createElement(navn);
    if (klasse) e.className = klasse;
    if (tekst !== undefined) e.textContent = tekst;
    return e;
  };
  const seksjon = (tittel: string, lukket = false): HTMLElement => {
    const s = lukket ? el('details', 'pptx-stripedel') : el('section', 'pptx-stripedel');
    // No data-del: the strip follows the reader's order (notes, layouts and masters, the other
    // parts, properties), so the position map's cursor gives each repeated text (a layout's
    // prompt in every layout, a title that is also a part title) its own occurrence, instead
    // of every copy landing on the last one and the others staying out of reach of marks.
    // Which part of the file the section shows, for those that print the strip.
    s.dataset.innhold = Object.entries(STRIPETEKST).find(([, t]) => t === tittel)?.[0] ?? '';
    s.appendChild(lukket ? el('summary', 'nt', tittel) : el('h4', 'nt', tittel));
    return s;
  };
  const gruppe = (mål: HTMLElement, navn: string, linjer: string[]) => {
    const g = el('div', 'pptx-notat');
    g.appendChild(el('b', 'nt', navn));
    for (const l of linjer) g.appendChild(el('p', undefined, l));
    mål.appendChild(g);
  };

  // Notes of each slide, without the slide picture's placeholder.
  const notater = seksjon(STRIPETEKST.notater);
  for (const [i, k] of kilder.entries()) {
    const sti = await les.relAv(k.sti, 'notesSlide');
    const d = await les.del(sti);
    // The slide number's placeholder only repeats the number the group's name already gives.
    const linjer = d ? avsnitt(d, (sp) => phType(sp) === 'sldImg' || phType(sp) === 'sldNum') : [];
    if (linjer.length) gruppe(notater, `Lysbilde ${i + 1}`, linjer);
  }
  if (notater.childElementCount > 1) stripe.appendChild(notater);

  // Text in layouts, masters and the notes master, named by their name or file.
  const maler = seksjon(STRIPETEKST.oppsett, true);
  const sett = new Set<string>();
  const deler: string[] = [];
  const legg = (s: string | undefined) => {
    if (s && !sett.has(s)) {
      sett.add(s);
      deler.push(s);
    }
  };
  for (const k of kilder) [k.layout.sti, k.master.sti].forEach(legg);
  for (const m of deler.filter((s) => /slideMaster/.test(s)))
    for (const r of (await les.rel(m)).values()) if (/slideLayout$/.test(r.type)) legg(r.mål);
  legg(await les.relAv(inn.presSti, 'notesMaster'));
  // In the reader's order: layouts, masters, notes masters, each by its number.
  for (const sti of pptxDelRekkefølge(deler)) {
    const d = await les.del(sti);
    if (!d) continue;
    const linjer = avsnitt(d);
    const navn = d.getElementsByTagNameNS(P, 'cSld')[0]?.getAttribute('name') || sti.slice(sti.lastIndexOf('/') + 1);
    if (linjer.length) gruppe(maler, navn, linjer);
  }
  if (maler.childElementCount > 1) stripe.appendChild(maler);

  const allePakkedeler = (mønster: RegExp) => inn.les.pakke.navn.filter((n) => mønster.test(n)).sort();
  // Modern comments: their threads with the authors of the authors part.
  const forfattere = new Map<string, string>();
  const fd = await les.del('ppt/authors.xml');
  for (const a of fd ? [...fd.getElementsByTagName('*')].filter((e) => e.localName === 'author') : [])
    forfattere.set(a.getAttribute('id') ?? '', a.getAttribute('name') ?? '');
  const moderne = seksjon(STRIPETEKST.kommentarer);
  for (const sti of allePakkedeler(/^ppt\/comments\/modernComment[^/]*\.xml$/i)) {
    const d = await les.del(sti);
    for (const cm of d
      ? [...d.getElementsByTagName('*')].filter((e) => e.localName === 'cm' || e.localName === 'reply')
      : []) {
      const linjer = [...cm.children]
        .filter((c) => c.localName === 'txBody')
        .flatMap((t) =>
          [...t.getElementsByTagNameNS(A, 'p')].map((p) =>
            [...p.getElementsByTagNameNS(A, 't')].map((x) => x.textContent ?? '').join(''),
          ),
        );
      if (linjer.some((l) => l.trim()))
        gruppe(
          moderne,
          forfattere.get(cm.getAttribute('authorId') ?? '') || STRIPETEKST.kommentarer,
          linjer.filter((l) => l.trim()),
        );
    }
  }
  if (moderne.childElementCount > 1) stripe.appendChild(moderne);

  // Document properties; a value repeated under another label is decoration.
  const egenskaper = seksjon(STRIPETEKST.egenskaper);
  const sett2 = new Set<string>();
  for (const [sti, navn, etikett] of EGENSKAPER) {
    const d = await les.del(sti);
    const v = d ? [...d.documentElement.children].find((c) => c.localName === navn)?.textContent?.trim() : '';
    if (!v) continue;
    const rad = el('p', 'pptx-egenskap');
    rad.appendChild(el('span', 'nt', `${etikett}: `));
    rad.appendChild(el('span', sett2.has(v) ? 'nt' : undefined, v));
    sett2.add(v);
    egenskaper.appendChild(rad);
  }
  if (egenskaper.childElementCount > 1) stripe.appendChild(egenskaper);

  const diagram = seksjon(STRIPETEKST.diagramdata);
  for (const d of inn.diagramdata) {
    const g = el('div', 'pptx-notat');
    g.appendChild(el('b', 'nt', d.tittel || STRIPETEKST.diagramdata));
    for (const serie of d.serier) {
      if (serie.navn.trim()) g.appendChild(el('p', undefined, serie.navn));
      // Category and value are texts of their own in the file: the colon between them is ours.
      for (const [kat, verdi] of serie.verdier) {
        if (!kat.trim() && !verdi.trim()) continue;
        const p = el('p');
        if (kat) p.append(dok.createTextNode(kat), el('span', 'nt', ': '));
        p.append(dok.createTextNode(verdi));
        g.appendChild(p);
      }
    }
    if (g.childElementCount > 1 || d.tittel) diagram.appendChild(g);
  }
  if (diagram.childElementCount > 1) stripe.appendChild(diagram);

  // Legacy comments with the comment authors part.
  const gamle = new Map<string, string>();
  const gd = await les.del('ppt/commentAuthors.xml');
  for (const a of gd ? [...gd.getElementsByTagNameNS(P, 'cmAuthor')] : [])
    gamle.set(a.getAttribute('id') ?? '', a.getAttribute('name') ?? '');
  const eldre = seksjon(STRIPETEKST.kommentarer);
  for (const sti of allePakkedeler(/^ppt\/comments\/comment[^/]*\.xml$/i)) {
    const d = await les.del(sti);
    for (const cm of d ? [...d.getElementsByTagNameNS(P, 'cm')] : []) {
      const t = cm.getElementsByTagNameNS(P, 'text')[0]?.textContent ?? '';
      if (t.trim()) gruppe(eldre, gamle.get(cm.getAttribute('authorId') ?? '') || STRIPETEKST.kommentarer, [t]);
    }
  }
  if (eldre.childElementCount > 1) stripe.appendChild(eldre);

  // Whatever else the reader found: the blocks (or lines) the view's text leaves unmapped.
  const annen = annenTekst(inn.rot, stripe, fil);
  if (annen.length) {
    const s = seksjon(STRIPETEKST.annen, true);
    s.appendChild(el('p', 'nt pptx-forklaring-tekst', STRIPETEKST.annenForklaring));
    const p = el('p', 'pptx-annen');
    annen.forEach((t, i) => {
      if (i) p.appendChild(el('span', 'nt', ' · '));
      p.appendChild(dok.createTextNode(t));
    });
    s.appendChild(p);
    stripe.appendChild(s);
  }
  return stripe.childElementCount ? stripe : null;
}

/** The read text's blocks that the view does not show: at least two unmapped non-space characters, or all of a short one. */
export function annenTekst(rot: HTMLElement, stripe: HTMLElement, fil: Visfil): string[] {
  const noder: string[] = [];
  const arter: Bitart[] = [];
  // The kinds the desk's word layer gives the same nodes, so that what is listed here is
  // exactly what the desk could not mark.
  for (const omr of [rot, stripe]) {
    const gå = omr.ownerDocument.createTreeWalker(omr, 4);
    for (let n = gå.nextNode(); n; n = gå.nextNode()) {
      const t = n as Text;
      const e = t.parentElement;
      if (t.data && !e?.closest('.nt, style, script, defs')) {
        noder.push(t.data);
        arter.push(e?.closest('.word-bildetekst, .pdf-ocr') ? 'bilde' : !!e?.closest('[data-del]'));
      }
    }
  }
  const tekst = fil.text ?? '';
  const dekket = new Uint8Array(tekst.length);
  const kart = tekstposisjoner(noder, tekst, arter, fil.maskinlestFra);
  for (const k of kart.kart) for (const o of k) if (o >= 0) dekket[o] = 1;
  const blokker = (fil.blocks as { start: number; end: number }[] | undefined) ?? linjer(tekst);
  const ut: string[] = [];
  const sett = new Set<string>();
  for (const b of blokker) {
    let ikkeTom = 0,
      ute = 0;
    for (let o = b.start; o < b.end && o < tekst.length; o++) {
      if (/\s/.test(tekst[o])) continue;
      ikkeTom++;
      if (!dekket[o]) ute++;
    }
    const t = tekst.slice(b.start, b.end).trim();
    if (!t || sett.has(t)) continue;
    if (ute >= 2 || (ikkeTom > 0 && ute === ikkeTom)) {
      sett.add(t);
      ut.push(t);
    }
  }
  return ut;
}

function linjer(t: string): { start: number; end: number }[] {
  const ut: { start: number; end: number }[] = [];
  let s = 0;
  for (let i = 0; i <= t.length; i++) {
    if (i < t.length && t[i] !== '\n') continue;
    ut.push({ start: s, end: i });
    s = i + 1;
  }
  return ut;
}
