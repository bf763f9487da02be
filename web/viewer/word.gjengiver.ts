// The Word renderer: the document page by page with its fonts, tables, headers and footers,
// footnotes, tracked changes and comments, drawn by docx-preview from a package prepared so it
// shows what a reviewer must see (text boxes, check boxes, content controls, inherited headers,
// A4 pages). Fonts are mapped to faces the program carries with matching line heights; repeated
// headers and footers and the numbers the library adds are marked as decoration, so the text
// position map ties only the document's own text to the reading. Comments move into the side
// strip; hidden text shows, underlined; pictures carry their faces and recognised text.
// Nothing the document holds can run or fetch: the library's style elements become constructed
// sheets, and links, frames, scripts and outside pictures go.
import { renderAsync } from 'docx-preview';
import { Pakke } from '../documents';
import { ansiktslag, lagMål, ocrlag, type Visningsekstra } from './pdf.gjengiver';
import { stilerSomArk } from './stilark';
import type { Gjengiver, Visning } from './typer';
import { BOKS_HØYRE, BOKS_VENSTRE, IKKE_TEKST, forberedWordpakke } from './word-pakke';

/** The page sections of a rendered Word document. */
export const WORD_SIDER = ".vis-word-omslag > section, [class$='-wrapper'] > section";

// The application's own faces are declared under their real names (assets/dokumentskrifter.css):
// each stand-in is named right after the name it stands in for, so that a page never falls to
// the system's default face, whose other widths would move every word and mark.
const SANS = '"Nivra Sans", "Liberation Sans", sans-serif';
const SERIF = '"Nivra Serif", "Liberation Serif", serif';
const SANS_NAVN = ['arial', 'helvetica', 'helvetica neue', 'arial nova', 'liberation sans', 'segoe ui', 'verdana', 'tahoma'];
const SERIF_NAVN = ['times new roman', 'times', 'liberation serif', 'georgia', 'garamond', 'book antiqua', 'palatino linotype'];
const MONO_NAVN = ['courier new', 'courier', 'consolas', 'menlo', 'lucida console'];

/** The font families a document font is shown with. */
export function skriftFor(navn: string, art: 'sans' | 'serif' = 'sans'): string {
  const rent = navn.replace(/["'\\]/g, '').trim();
  const n = rent.toLowerCase();
  const q = `"${rent}"`;
  if (['calibri', 'calibri light', 'carlito'].includes(n)) return `"Calibri", "Carlito", ${SANS}`;
  if (['cambria', 'cambria math', 'caladea'].includes(n)) return `"Cambria", "Caladea", ${SERIF}`;
  if (n.startsWith('aptos')) return `${q}, "Calibri", "Carlito", ${SANS}`;
  if (SANS_NAVN.includes(n)) return `${q}, ${SANS}`;
  if (SERIF_NAVN.includes(n)) return `${q}, ${SERIF}`;
  if (MONO_NAVN.includes(n)) return `${q}, ui-monospace, monospace`;
  return art === 'serif' ? `${q}, ${SERIF}` : `${q}, "Calibri", "Carlito", ${SANS}`;
}

const LINJEHØYDE: Record<string, number> = {
  calibri: 1.2207, 'calibri light': 1.2207, carlito: 1.2207, aptos: 1.2, 'aptos display': 1.2, cambria: 1.1724, caladea: 1.1724,
  'times new roman': 1.149, times: 1.149, 'liberation serif': 1.149, arial: 1.149, helvetica: 1.149, 'liberation sans': 1.149,
  'arial nova': 1.149, verdana: 1.215, tahoma: 1.207, georgia: 1.136, 'segoe ui': 1.33, 'courier new': 1.133, consolas: 1.17,
  garamond: 1.12, 'book antiqua': 1.17, 'palatino linotype': 1.17, 'century gothic': 1.226, 'trebuchet ms': 1.162,
  'franklin gothic book': 1.134,
};

export const linjehøydeFor = (navn: string) => LINJEHØYDE[navn.replace(/["'\\]/g, '').trim().toLowerCase()] ?? 1.17;

/** The library's style text with fonts mapped, outside references and imports gone. */
export function tilpassStiler(css: string): string {
  return css
    .replace(/@import[^;]*;/gi, '')
    .replace(/url\(\s*(['"]?)(?!data:)[^)]*\1\s*\)/gi, 'none')
    .replace(/(--docx-[\w-]*font[\w-]*\s*:\s*)([^;}]+)/gi, (_, navn: string, liste: string) => `${navn}${skriftFor(liste.split(',')[0].trim())}`)
    .replace(/font-family\s*:\s*([^;}]+)/gi, (hel: string, liste: string) => {
      const første = liste.split(',')[0].trim();
      if (/^var\(/.test(første)) return hel;
      return `font-family: ${skriftFor(første)}; --nivra-lh: ${linjehøydeFor(første)}`;
    })
    // Unitless line heights follow the face's own, a "100% + x" one never shrinks below it.
    .replace(/line-height\s*:\s*([\d.]+)\s*(;|}|$)/gi, (_, n: string, slutt: string) => `line-height: calc(${n} * var(--nivra-lh, 1.17))${slutt}`)
    .replace(/line-height\s*:\s*calc\(\s*100%\s*\+\s*([\d.]+)pt\s*\)/gi, (_, x: string) => `line-height: max(calc(var(--nivra-lh, 1.17) * 1em), ${x}pt)`)
    // Hidden text is shown, marked as hidden.
    .replace(/display\s*:\s*none\s*(!important)?/gi, 'text-decoration: underline dotted var(--nivra-skjult, #888)');
}

/** Characters of a symbol font (U+F020 to U+F0FF) as the Unicode glyphs they show. */
const SYMBOLER: Record<number, string> = {
  0xb7: '•', 0xa7: '▪', 0xd8: '➢', 0x76: '❖', 0xfc: '✔', 0xfb: '✘', 0xfe: '☒', 0xfd: '☒', 0xa8: '☐', 0x6f: '☐', 0x71: '❑',
  0x6e: '■', 0x6c: '●', 0xe0: '→', 0xe8: '➔', 0x2d: '–', 0x3e: '›', 0xd7: '⋅', 0xf0: '⇒', 0x77: '◆', 0x75: '◆', 0x9f: '•',
  0xa1: '○', 0x4a: '☺', 0x28: '☎', 0x2a: '✉',
};
export function symbolglyf(tekst: string): string {
  return tekst.replace(/[\uf020-\uf0ff]/g, (c) => SYMBOLER[c.charCodeAt(0) - 0xf000] ?? '•');
}
const SYMBOLSKRIFT = /symbol|wingdings|webdings/i;

type Elementbeskrivelse = { tagName: string; className?: string; style?: Record<string, string> | string; children?: unknown[]; [k: string]: unknown };
type Fabrikk = (e: Elementbeskrivelse) => Node;

/**
 * The library's element factory, wrapped: hidden runs and paragraphs become visible and
 * marked, symbol-font text shows its glyphs as decoration, and comment marks are decoration.
 */
function lagFabrikk(kl: string, dok: Document): Fabrikk {
  const h: Fabrikk = (e) => {
    if (typeof e === 'string') return dok.createTextNode(e);
    // The library hands on nodes it has already made.
    if (typeof (e as unknown as Node).nodeType === 'number') return e as unknown as Node;
    const { tagName, className, style, children, ...props } = e;
    if (tagName === '#fragment') {
      const f = dok.createDocumentFragment();
      for (const c of children ?? []) if (c !== null && c !== undefined) f.appendChild(typeof c === 'string' ? dok.createTextNode(c) : h(c as Elementbeskrivelse));
      return f;
    }
    if (tagName === '#comment') return dok.createComment(String((children ?? [''])[0] ?? ''));
    const ns = (props as { ns?: string }).ns;
    delete (props as { ns?: string }).ns;
    const el = (ns ? dok.createElementNS(ns, tagName) : dok.createElement(tagName)) as HTMLElement;
    const klasser = className ? [String(className)] : [];
    let skjult = false;
    let symbol = false;
    if (style) {
      if (typeof style === 'string') el.setAttribute('style', style);
      else {
        const st = { ...style } as Record<string, string>;
        if (st.display === 'none' && (tagName === 'span' || tagName === 'p')) {
          delete st.display;
          skjult = true;
        }
        if (st.fontFamily && SYMBOLSKRIFT.test(st.fontFamily)) {
          delete st.fontFamily;
          symbol = true;
        }
        Object.assign(el.style, st);
      }
    }
    for (const [k, v] of Object.entries(props)) if (v !== undefined) (el as unknown as Record<string, unknown>)[k] = v;
    for (const c of children ?? []) {
      if (c === null || c === undefined) continue;
      if (typeof c === 'string') el.appendChild(dok.createTextNode(symbol || /[\uf020-\uf0ff]/.test(c) ? symbolglyf(c) : c));
      else el.appendChild(h(c as Elementbeskrivelse));
    }
    if (skjult) klasser.push('vis-word-skjult');
    if (symbol || (tagName === 'span' && /^[\uf020-\uf0ff]+$/.test((children ?? []).filter((c) => typeof c === 'string').join('')))) klasser.push('nt', 'vis-word-symbol');
    if (className && new RegExp(`^${kl}-comment-(ref|author|date)$`).test(String(className))) klasser.push('nt');
    if (klasser.length) el.setAttribute('class', klasser.join(' '));
    return el;
  };
  return h;
}

let teller = 0;

function rydd(rot: HTMLElement, kl: string): void {
  for (const el of rot.querySelectorAll(`.${stilklasse(kl, IKKE_TEKST)}, .${kl}-tab-stop`)) el.classList.add('nt');
  for (const el of rot.querySelectorAll('script, iframe, frame, object, embed, link, meta, base')) el.remove();
  for (const a of rot.querySelectorAll('a')) {
    a.removeAttribute('href');
    a.removeAttribute('target');
  }
  for (const el of rot.querySelectorAll('[id]')) el.removeAttribute('id');
  for (const img of rot.querySelectorAll('img')) {
    const src = img.getAttribute('src') ?? '';
    if (!src.startsWith('data:') && !src.startsWith('blob:')) img.remove();
  }
  for (const el of rot.querySelectorAll('*')) {
    for (const attr of [...el.attributes]) if (/^on/i.test(attr.name)) el.removeAttribute(attr.name);
  }
}

/** Marks what the library added and what repeats on every page, so it is never mapped. */
function merkPynt(rot: HTMLElement, kl: string): void {
  for (const el of rot.querySelectorAll(`sup, .${kl}-footnote-ref, .${kl}-endnote-ref`)) {
    if (el.closest('footer, header') || !/^\s*\d+\s*$/.test(el.textContent ?? '')) continue;
    if (el.closest(`.${kl}-footnotes, .${kl}-endnotes, ol`) || el.parentElement?.tagName === 'SPAN') el.classList.add('nt', 'vis-word-notetall');
  }
  const sett = new Set<string>();
  for (const el of rot.querySelectorAll<HTMLElement>('section > header, section > footer')) {
    el.dataset.del = el.tagName === 'HEADER' ? 'topptekst' : 'bunntekst';
    const t = `${el.tagName}|${(el.textContent ?? '').trim()}`;
    if (sett.has(t)) el.classList.add('nt', 'vis-word-kopi');
    sett.add(t);
  }
  for (const el of rot.querySelectorAll<HTMLElement>(`.${kl}-footnotes, .${kl}-endnotes`)) el.dataset.del = 'fotnoter';
}

const DATO = new Intl.DateTimeFormat('nb-NO', { day: 'numeric', month: 'short', year: 'numeric', hour: '2-digit', minute: '2-digit' });

/** Each comment of the text, numbered from 1, moved into the side strip; the text keeps its number. */
function kommentarer(kropp: HTMLElement, kl: string, dok: Document): HTMLElement | null {
  const bobler = [...kropp.querySelectorAll<HTMLElement>(`.${kl}-comment-popover`)];
  if (!bobler.length) return null;
  const stripe = dok.createElement('div');
  stripe.className = 'vis-word-stripe';
  const del = dok.createElement('section');
  del.className = 'vis-word-kommentarer';
  del.dataset.del = 'stripe';
  const tittel = dok.createElement('h4');
  tittel.className = 'nt';
  tittel.textContent = 'Kommentarer';
  del.appendChild(tittel);
  bobler.forEach((b, i) => {
    const n = i + 1;
    const ref = b.previousElementSibling;
    // The library leaves the comment's raw date in the note before its mark.
    let dato = '';
    for (let k: Node | null = ref?.previousSibling ?? null; k; k = k.previousSibling) {
      if (k.nodeType === 8) {
        dato = /\son (\S+)$/.exec((k as Comment).data)?.[1] ?? '';
        break;
      }
      if (k.nodeType === 1) break;
    }
    if (ref?.classList.contains(`${kl}-comment-ref`)) {
      ref.textContent = String(n);
      ref.classList.add('nt', 'vis-word-kommentartall');
    }
    const forfatter = b.querySelector(`.${kl}-comment-author`)?.textContent ?? '';
    const tid = dato && !Number.isNaN(Date.parse(dato)) ? DATO.format(new Date(dato)) : '';
    for (const x of b.querySelectorAll(`.${kl}-comment-author, .${kl}-comment-date`)) x.remove();
    const boble = dok.createElement('div');
    boble.className = 'vis-word-kommentar';
    const topp = dok.createElement('b');
    topp.className = 'nt';
    topp.textContent = [String(n), forfatter, tid].filter(Boolean).join(' · ');
    boble.appendChild(topp);
    while (b.firstChild) boble.appendChild(b.firstChild);
    del.appendChild(boble);
    b.remove();
  });
  stripe.appendChild(del);
  return stripe;
}

/** Notes numbered on through the document when the references and the notes agree in number. */
function nummererNoter(kropp: HTMLElement): void {
  const sider = [...kropp.querySelectorAll<HTMLElement>(WORD_SIDER)];
  const refs = sider.map((s) => [...s.querySelectorAll<HTMLElement>('article sup.vis-word-notetall, article sup')].filter((x) => /^\s*\d+\s*$/.test(x.textContent ?? '') && !x.closest('ol')));
  const lister = sider.map((s) => [...s.children].filter((c) => c.tagName === 'OL') as HTMLOListElement[]);
  const antallRefs = refs.reduce((n, r) => n + r.length, 0);
  const antallNoter = lister.reduce((n, l) => n + l.reduce((m, o) => m + o.children.length, 0), 0);
  if (!antallRefs || antallRefs !== antallNoter) return;
  let nr = 1;
  sider.forEach((_, i) => {
    const start = nr;
    for (const r of refs[i]) r.textContent = String(nr++);
    let k = start;
    for (const ol of lister[i]) {
      ol.start = k;
      k += ol.children.length;
    }
  });
}

/** Pictures that the reading analysed get their faces and recognised lines laid over them. */
async function bildelag(kropp: HTMLElement, bytes: Uint8Array, dok: Document, ekstra: Visningsekstra | undefined): Promise<void> {
  const medier = ekstra?.medier ?? {};
  const navn = Object.keys(medier).filter((n) => medier[n]);
  if (!navn.length) return;
  const pakke = await Pakke.åpne(bytes).catch(() => null);
  if (!pakke) return;
  const perBase64 = new Map<string, string>();
  for (const n of navn) {
    const sti = pakke.har(n) ? n : pakke.navn.find((x) => x.endsWith('/' + n.replace(/^.*\//, '')));
    if (!sti) continue;
    const b = await pakke.bytes(sti);
    let bin = '';
    for (let i = 0; i < b.length; i += 8192) bin += String.fromCharCode(...b.subarray(i, i + 8192));
    perBase64.set(btoa(bin), n);
  }
  const mål = lagMål(dok);
  for (const img of [...kropp.querySelectorAll('img')]) {
    const src = img.getAttribute('src') ?? '';
    const i = src.indexOf('base64,');
    const del = i >= 0 ? perBase64.get(src.slice(i + 7)) : undefined;
    if (!del) continue;
    const analyse = medier[del];
    const omslag = dok.createElement('span');
    omslag.className = 'word-ansiktsomslag';
    omslag.dataset.slorMedie = del;
    // The picture's place moves to the wrapper, so the layers sit where the picture does.
    for (const p of ['position', 'left', 'top', 'right', 'bottom', 'float', 'margin', 'transform']) {
      const v = img.style.getPropertyValue(p);
      if (v) {
        omslag.style.setProperty(p, v);
        img.style.removeProperty(p);
      }
    }
    img.replaceWith(omslag);
    omslag.appendChild(img);
    const flate = dok.createElement('span');
    flate.className = 'word-ansiktsflate nt';
    if (analyse?.ansikter?.length) flate.appendChild(ansiktslag(dok, analyse.ansikter));
    omslag.appendChild(flate);
    const b = parseFloat(img.style.width);
    const h = parseFloat(img.style.height);
    const pt = /pt$/.test(img.style.width) ? 1 : 0.75;
    if (analyse && b > 0 && h > 0) {
      const lag = ocrlag(dok, analyse, { bredde: b * pt, høyde: h * pt }, mål);
      if (lag) {
        lag.classList.add('word-bildetekst');
        lag.dataset.del = 'bilde';
        lag.style.setProperty('--pdf-e', '1pt');
        omslag.appendChild(lag);
      }
    }
  }
}

/** The class the preview library gives a style: its name in lower case (selectors are case-sensitive). */
const stilklasse = (kl: string, stil: string): string => `${kl}_${stil.toLowerCase()}`;

/**
 * Pages the document itself does not break (it was never laid out by Word): each page whose
 * content runs below its content area is split before the first block that crosses it, a table
 * between rows, and the rest goes on a new page with the header and footer copied.
 */
function paginer(kropp: HTMLElement): HTMLElement[] {
  const nye: HTMLElement[] = [];
  const sider = [...kropp.querySelectorAll<HTMLElement>(WORD_SIDER)];
  for (const side of sider) {
    let cur = side;
    for (let runde = 0; runde < 2000; runde++) {
      const st = getComputedStyle(cur);
      const boks = cur.getBoundingClientRect();
      const fot = [...cur.children].find((c) => c.tagName === 'FOOTER') as HTMLElement | undefined;
      const noter = [...cur.children].filter((c) => c.tagName === 'OL') as HTMLElement[];
      const bunn = boks.top + cur.offsetHeight - parseFloat(st.paddingBottom || '0') - (fot?.offsetHeight ?? 0) - noter.reduce((n, o) => n + o.offsetHeight, 0);
      const innhold = [...cur.children].find((c) => c.tagName === 'ARTICLE') as HTMLElement | undefined;
      if (!innhold) break;
      const blokker = [...innhold.children] as HTMLElement[];
      const over = blokker.findIndex((b) => b.getBoundingClientRect().bottom > bunn + 0.5);
      if (over <= 0 && !(over === 0 && blokker[0].tagName === 'TABLE')) break;
      const ny = cur.cloneNode(false) as HTMLElement;
      for (const c of [...cur.children]) {
        if (c.tagName === 'HEADER' || c.tagName === 'FOOTER') {
          const kopi = c.cloneNode(true) as HTMLElement;
          kopi.classList.add('nt', 'vis-word-kopi');
          ny.appendChild(kopi);
        } else if (c === innhold) {
          const nyttInnhold = innhold.cloneNode(false) as HTMLElement;
          const b = blokker[over];
          let fra = over;
          if (b.tagName === 'TABLE') {
            // A table splits between rows, unless a row above spans rows.
            const rader = [...b.querySelectorAll<HTMLElement>(':scope > tbody > tr, :scope > tr')];
            const r = rader.findIndex((x) => x.getBoundingClientRect().bottom > bunn + 0.5);
            const spenn = rader.slice(0, Math.max(0, r)).some((x) => [...x.children].some((td) => (td as HTMLTableCellElement).rowSpan > 1));
            if (r > 0 && !spenn) {
              const del = b.cloneNode(false) as HTMLElement;
              const kropp2 = b.querySelector(':scope > tbody');
              const mål = kropp2 ? (del.appendChild(kropp2.cloneNode(false)) as HTMLElement) : del;
              for (const x of rader.slice(r)) mål.appendChild(x);
              nyttInnhold.appendChild(del);
              fra = over + 1;
            } else if (over === 0) break;
          }
          for (const x of blokker.slice(fra)) nyttInnhold.appendChild(x);
          ny.appendChild(nyttInnhold);
        }
      }
      // The notes stay on the page of their references.
      cur.after(ny);
      nye.push(ny);
      cur = ny;
    }
  }
  return nye;
}

const wordGjengiver: Gjengiver = {
  kan: (ext) => ['docx', 'docm', 'dotx', 'dotm'].includes(ext),
  async gjengi(bytes, _fil, dok, ekstra): Promise<Visning> {
    const kl = `kd${++teller}`;
    const vindu = dok.defaultView as (Window & typeof globalThis) | null;
    const parser = vindu ? new vindu.DOMParser() : new DOMParser();
    const serialiser = vindu ? new vindu.XMLSerializer() : new XMLSerializer();
    const { bytes: forberedt, sideskift } = await forberedWordpakke(bytes, parser, serialiser);
    const rot = dok.createElement('section');
    rot.className = 'vis-word';
    const stiler = dok.createElement('div');
    stiler.className = 'vis-word-stiler';
    const kropp = dok.createElement('div');
    kropp.className = 'vis-word-kropp';
    rot.append(stiler, kropp);
    await renderAsync(forberedt, kropp, stiler, {
      className: kl,
      inWrapper: true,
      breakPages: true,
      ignoreLastRenderedPageBreak: false,
      renderHeaders: true,
      renderFooters: true,
      renderFootnotes: true,
      renderEndnotes: true,
      renderChanges: true,
      renderComments: true,
      renderAltChunks: false,
      ignoreWidth: false,
      ignoreHeight: false,
      // Embedded fonts would be loaded from blob addresses, which the page does not allow.
      ignoreFonts: true,
      useBase64URL: true,
      experimental: false,
      h: lagFabrikk(kl, dok),
    } as Parameters<typeof renderAsync>[3]);
    const egne = dok.createElement('style');
    egne.textContent =
      `.${stilklasse(kl, BOKS_HØYRE)} { float: right; margin: 0 0 6pt 9pt; }\n` +
      `.${stilklasse(kl, BOKS_VENSTRE)} { float: left; margin: 0 9pt 6pt 0; }\n` +
      `::highlight(${kl}-comments) { background-color: rgba(244, 196, 48, .35); }`;
    stiler.appendChild(egne);
    for (const s of stiler.querySelectorAll('style')) s.textContent = tilpassStiler(s.textContent ?? '');
    for (const s of kropp.querySelectorAll('style')) stiler.appendChild(s);
    const fjernStiler = stilerSomArk(stiler, dok);
    const stripe = kommentarer(kropp, kl, dok);
    rydd(kropp, kl);
    const omslag = kropp.querySelector<HTMLElement>(`.${kl}-wrapper`);
    omslag?.classList.add('vis-word-omslag');
    // The pages keep their own sizes in points and the view's zoom scales them whole (a
    // transform, so that every box measured is where it is drawn); the body takes the scaled
    // size from the pages' own, measured again whenever they change.
    let måler: ResizeObserver | null = null;
    if (omslag && vindu?.ResizeObserver) {
      måler = new vindu.ResizeObserver(() => {
        kropp.style.setProperty('--word-b', `${omslag.offsetWidth}px`);
        kropp.style.setProperty('--word-h', `${omslag.offsetHeight}px`);
      });
      måler.observe(omslag);
    }
    merkPynt(kropp, kl);
    nummererNoter(kropp);
    await bildelag(kropp, bytes, dok, ekstra as Visningsekstra | undefined);
    const sider = [...kropp.querySelectorAll<HTMLElement>(WORD_SIDER)];
    const deler: Visning['deler'] = sider.length > 1 ? sider.map((el, i) => ({ id: `side-${i + 1}`, navn: `Side ${i + 1}`, el })) : [];
    // Pages that run past their content area go on new pages; a second pass finds nothing to move.
    const flyt = () => {
      const nye = paginer(kropp);
      if (!nye.length) return;
      const alle = [...kropp.querySelectorAll<HTMLElement>(WORD_SIDER)];
      deler.splice(0, deler.length, ...alle.map((el, i) => ({ id: `side-${i + 1}`, navn: `Side ${i + 1}`, el })));
      merkPynt(kropp, kl);
    };
    if (!sideskift && vindu) {
      // Without Word's own breaks the pages are measured once the view stands in the page with its fonts.
      let forsøk = 0;
      const prøv = () => {
        if (!rot.isConnected) {
          if (++forsøk < 600) vindu.setTimeout(prøv, 100);
          return;
        }
        void (dok.fonts?.ready ?? Promise.resolve()).then(() => {
          if (rot.isConnected) flyt();
        });
      };
      vindu.setTimeout(prøv, 0);
    }
    return {
      art: 'word',
      rot,
      deler,
      flyt,
      ...(stripe ? { stripe } : {}),
      lukk: () => {
        måler?.disconnect();
        fjernStiler();
      },
    };
  },
};
export default wordGjengiver;
