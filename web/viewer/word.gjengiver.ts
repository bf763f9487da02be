// The Word renderer: the document page by page with its fonts, tables, headers and footers,
// footnotes and tracked changes, drawn by docx-preview. Fonts are mapped to faces the program
// carries with matching line heights; repeated headers and footers and the numbers the
// library adds are marked as decoration, so the text position map ties only the document's
// own text to the reading. Nothing the document holds can run or fetch: the library's style
// elements become constructed sheets, and links, frames, scripts and outside pictures go.
import { renderAsync } from 'docx-preview';
import { stilerSomArk } from './stilark';
import type { Gjengiver, Visning } from './typer';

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
    .replace(/font-family\s*:\s*([^;}]+)/gi, (_, liste: string) => {
      const første = liste.split(',')[0].trim();
      return `font-family: ${skriftFor(første)}; --nivra-lh: ${linjehøydeFor(første)}`;
    });
}

let teller = 0;

function rydd(rot: HTMLElement): void {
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

const wordGjengiver: Gjengiver = {
  kan: (ext) => ['docx', 'docm', 'dotx', 'dotm'].includes(ext),
  async gjengi(bytes, _fil, dok): Promise<Visning> {
    const kl = `kd${++teller}`;
    const rot = dok.createElement('section');
    rot.className = 'vis-word';
    const stiler = dok.createElement('div');
    stiler.className = 'vis-word-stiler';
    const kropp = dok.createElement('div');
    kropp.className = 'vis-word-kropp';
    rot.append(stiler, kropp);
    await renderAsync(bytes, kropp, stiler, {
      className: kl,
      inWrapper: true,
      breakPages: true,
      ignoreLastRenderedPageBreak: false,
      renderHeaders: true,
      renderFooters: true,
      renderFootnotes: true,
      renderEndnotes: true,
      renderChanges: true,
      renderComments: false,
      renderAltChunks: false,
      ignoreWidth: false,
      ignoreHeight: false,
      // Embedded fonts would be loaded from blob addresses, which the page does not allow.
      ignoreFonts: true,
      useBase64URL: true,
      experimental: false,
    });
    for (const s of stiler.querySelectorAll('style')) s.textContent = tilpassStiler(s.textContent ?? '');
    for (const s of kropp.querySelectorAll('style')) stiler.appendChild(s);
    const fjernStiler = stilerSomArk(stiler, dok);
    rydd(kropp);
    kropp.querySelector(`.${kl}-wrapper`)?.classList.add('vis-word-omslag');
    merkPynt(kropp, kl);
    const sider = [...kropp.querySelectorAll<HTMLElement>(WORD_SIDER)];
    return {
      art: 'word',
      rot,
      deler: sider.length > 1 ? sider.map((el, i) => ({ id: `side-${i + 1}`, navn: `Side ${i + 1}`, el })) : [],
      lukk: fjernStiler,
    };
  },
};
export default wordGjengiver;
