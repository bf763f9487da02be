// Presentations (pptx family): slides, notes, layouts and masters become paragraph blocks,
// one row per part.
import type { Leseresultat } from './leseresultat';
import { pakkeFor } from './pakke';
import { Tekstbygger } from './tekstbygger';
import { dokumentegenskaper } from './word';
import { dekodEntiteter, fjernKommentarer, samleMellomrom, sorterEtterKlasse } from './xmltekst';

export const PPTX_TEXT_PARTS = /^ppt\/(slides|notesSlides|slideLayouts|slideMasters|notesMasters)\/[^/]+\.xml$/i;

const KLASSER = ['ppt/slides/', 'ppt/notesslides/', 'ppt/slidelayouts/', 'ppt/slidemasters/', 'ppt/notesmasters/'];

function klasse(navn: string): number {
  const l = navn.toLowerCase();
  const i = KLASSER.findIndex((k) => l.startsWith(k) && !l.slice(k.length).includes('/'));
  if (i >= 0) return i;
  return l.startsWith('ppt/') ? 5 : 6;
}

export function pptxDelRekkefølge(navn: string[]): string[] {
  return sorterEtterKlasse(navn, klasse);
}

const AVSNITT = /<a:p(?=[\s>/])(?:[^>]*\/>|[^>]*>([\s\S]*?)<\/a:p>)/g;
const BIT = /<(a|m):t(?=[\s>/])(?:[^>]*\/>|[^>]*>([\s\S]*?)<\/\1:t>)|<a:br(?=[\s>/])[^>]*>/g;

/** The pieces of one a:p element: its a:t and m:t texts, with a:br read as one space. */
function avsnittsbiter(inn: string): string[] {
  const ut: string[] = [];
  for (const m of inn.matchAll(BIT)) {
    if (!m[1]) ut.push(' ');
    else {
      const t = m[2] ?? '';
      const c = /^<!\[CDATA\[([\s\S]*?)\]\]>$/.exec(t);
      ut.push(c ? c[1] : dekodEntiteter(t));
    }
  }
  return ut;
}

export async function extractPptx(bytes: Uint8Array): Promise<Leseresultat> {
  const pakke = await pakkeFor(bytes);
  const b = new Tekstbygger();
  for (const navn of pptxDelRekkefølge(pakke.navn.filter((n) => PPTX_TEXT_PARTS.test(n)))) {
    const xml = fjernKommentarer(await pakke.tekst(navn));
    const del = [];
    for (const m of xml.matchAll(AVSNITT)) {
      const t = samleMellomrom(avsnittsbiter(m[1] ?? '').join(''));
      if (t) del.push(b.blokk(t));
    }
    b.rad(del);
    if (b.tekst.length > 0) b.legg('\n');
  }
  return b.resultat();
}

/** Property texts and the paragraph texts of ppt/ parts outside slides, notes and masters. */
export async function talteIPptx(bytes: Uint8Array): Promise<string[]> {
  const pakke = await pakkeFor(bytes);
  const ut = await dokumentegenskaper(bytes);
  for (const navn of pptxDelRekkefølge(pakke.navn)) {
    if (!/^ppt\/.*\.xml$/i.test(navn) || PPTX_TEXT_PARTS.test(navn)) continue;
    const xml = fjernKommentarer(await pakke.tekst(navn));
    for (const m of xml.matchAll(AVSNITT)) {
      const biter = avsnittsbiter(m[1] ?? '');
      if (biter.length) ut.push(biter.join(''));
    }
  }
  return ut;
}
