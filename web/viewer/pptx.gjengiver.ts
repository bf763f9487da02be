// The presentation renderer: every slide drawn from its DrawingML, so that findings are marked
// on the slides where they stand. Shapes keep their place and size (from the slide, or from
// the layout's or master's placeholder they inherit), text its paragraphs, size, weight and
// colour, tables their cells, pictures their image. Lengths are shares of the slide width,
// so a slide scales with its frame. Speaker notes go to the side strip. The XML is parsed as
// data (DOMParser on XML never runs anything); pictures become object URLs.
import { Pakke } from '../documents';
import type { Gjengiver, Visning } from './typer';

const P = 'http://schemas.openxmlformats.org/presentationml/2006/main';
const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

export const PPTXTEKST = {
  fantIkke: 'Fant ikke presentasjonen i filen.',
  skjult: 'Skjult lysbilde',
  bildeUtenVisning: 'Bilde som ikke kan vises',
  notater: 'Notater',
};

const BILDETYPER: Record<string, string> = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', webp: 'image/webp' };

type Rel = { mål: string; type: string; ekstern: boolean };

function katalog(sti: string): string {
  return sti.slice(0, sti.lastIndexOf('/') + 1);
}

/** Resolves a relative part path ("../media/a.png") against the folder of its part. */
export function løsSti(fra: string, mål: string): string {
  if (mål.startsWith('/')) return mål.slice(1);
  const deler = (katalog(fra) + mål).split('/');
  const ut: string[] = [];
  for (const d of deler) {
    if (d === '..') ut.pop();
    else if (d && d !== '.') ut.push(d);
  }
  return ut.join('/');
}

class Pakkeleser {
  private xml = new Map<string, Promise<Document | null>>();
  constructor(
    readonly pakke: Pakke,
    readonly parser: DOMParser,
  ) {}
  del(sti: string): Promise<Document | null> {
    let p = this.xml.get(sti);
    if (!p) {
      p = (async () => {
        if (!this.pakke.har(sti)) return null;
        const d = this.parser.parseFromString(await this.pakke.tekst(sti), 'application/xml');
        return d.getElementsByTagName('parsererror').length ? null : d;
      })();
      this.xml.set(sti, p);
    }
    return p;
  }
  async rel(sti: string): Promise<Map<string, Rel>> {
    const relsti = katalog(sti) + '_rels/' + sti.slice(sti.lastIndexOf('/') + 1) + '.rels';
    const d = await this.del(relsti);
    const ut = new Map<string, Rel>();
    for (const r of d ? [...d.getElementsByTagName('Relationship')] : []) {
      const ekstern = r.getAttribute('TargetMode') === 'External';
      const mål = r.getAttribute('Target') ?? '';
      ut.set(r.getAttribute('Id') ?? '', { mål: ekstern ? mål : løsSti(sti, mål), type: r.getAttribute('Type') ?? '', ekstern });
    }
    return ut;
  }
}

const barn = (el: Element | null | undefined, ns: string, navn: string) =>
  el ? [...el.children].filter((c) => c.namespaceURI === ns && c.localName === navn) : [];
const første = (el: Element | null | undefined, ns: string, navn: string) => (el ? (el.getElementsByTagNameNS(ns, navn)[0] ?? null) : null);

interface Boks {
  x: number;
  y: number;
  b: number;
  h: number;
}

function xfrm(sp: Element): Boks | null {
  const x = første(sp, A, 'xfrm');
  const off = første(x, A, 'off');
  const ext = første(x, A, 'ext');
  if (!off || !ext) return null;
  return { x: Number(off.getAttribute('x')), y: Number(off.getAttribute('y')), b: Number(ext.getAttribute('cx')), h: Number(ext.getAttribute('cy')) };
}

function plassholder(sp: Element): { type: string; idx: string } | null {
  const ph = første(sp, P, 'ph');
  if (!ph) return null;
  return { type: ph.getAttribute('type') ?? 'body', idx: ph.getAttribute('idx') ?? '' };
}

/** The shape in a layout or master that a placeholder inherits from: same index, else same type. */
function arvetFra(ph: { type: string; idx: string }, kjede: (Document | null)[]): Element | null {
  for (const d of kjede) {
    if (!d) continue;
    const alle = [...d.getElementsByTagNameNS(P, 'sp')];
    const treff =
      alle.find((s) => ph.idx && plassholder(s)?.idx === ph.idx) ??
      alle.find((s) => {
        const t = plassholder(s)?.type;
        return t === ph.type || (ph.type === 'ctrTitle' && t === 'title') || (ph.type === 'subTitle' && t === 'body');
      });
    if (treff) return treff;
  }
  return null;
}

function farge(el: Element | null): string | null {
  const srgb = første(el, A, 'srgbClr');
  return srgb ? `#${srgb.getAttribute('val')}` : null;
}

class Lysbildetegner {
  urler: string[] = [];
  constructor(
    readonly dok: Document,
    readonly les: Pakkeleser,
    readonly bredde: number,
  ) {}

  lengde(emu: number): string {
    return `${((emu / this.bredde) * 100).toFixed(3)}cqw`;
  }

  plasser(el: HTMLElement, b: Boks): void {
    el.style.left = this.lengde(b.x);
    el.style.top = this.lengde(b.y);
    el.style.width = this.lengde(b.b);
    el.style.height = this.lengde(b.h);
  }

  tekst(txBody: Element, standardStr: number, tittel: boolean): HTMLElement {
    const boks = this.dok.createElement('div');
    boks.className = 'pptx-tekst';
    const anker = første(txBody, A, 'bodyPr')?.getAttribute('anchor');
    if (anker) boks.dataset.anker = anker;
    const skala = Number(første(txBody, A, 'normAutofit')?.getAttribute('fontScale') ?? 100000) / 100000;
    for (const p of barn(txBody, A, 'p')) {
      const avsnitt = this.dok.createElement('p');
      const pPr = første(p, A, 'pPr');
      const algn = pPr?.getAttribute('algn');
      if (algn === 'ctr') avsnitt.style.textAlign = 'center';
      else if (algn === 'r') avsnitt.style.textAlign = 'right';
      const nivå = Number(pPr?.getAttribute('lvl') ?? 0);
      if (nivå) avsnitt.style.paddingLeft = `${nivå * 1.5}em`;
      let størst = 0;
      for (const r of [...p.children]) {
        if (r.namespaceURI !== A) continue;
        if (r.localName === 'br') {
          avsnitt.appendChild(this.dok.createElement('br'));
          continue;
        }
        if (r.localName !== 'r' && r.localName !== 'fld') continue;
        const rPr = første(r, A, 'rPr');
        const span = this.dok.createElement('span');
        span.textContent = første(r, A, 't')?.textContent ?? '';
        const sz = Number(rPr?.getAttribute('sz') ?? 0) || standardStr;
        størst = Math.max(størst, sz);
        span.style.fontSize = this.lengde(((sz / 100) * skala * 12700));
        if (rPr?.getAttribute('b') === '1' || (tittel && rPr?.getAttribute('b') !== '0')) span.style.fontWeight = '600';
        if (rPr?.getAttribute('i') === '1') span.style.fontStyle = 'italic';
        const f = farge(første(rPr, A, 'solidFill'));
        if (f) span.style.color = f;
        avsnitt.appendChild(span);
      }
      if (!avsnitt.childNodes.length) avsnitt.appendChild(this.dok.createElement('br'));
      avsnitt.style.fontSize = this.lengde(((størst || standardStr) / 100) * skala * 12700);
      boks.appendChild(avsnitt);
    }
    return boks;
  }

  async bilde(pic: Element, rels: Map<string, Rel>): Promise<HTMLElement> {
    const id = første(pic, A, 'blip')?.getAttributeNS(R, 'embed') ?? '';
    const rel = rels.get(id);
    const ext = rel?.mål.split('.').pop()?.toLowerCase() ?? '';
    if (rel && !rel.ekstern && BILDETYPER[ext] && this.les.pakke.har(rel.mål)) {
      const img = this.dok.createElement('img');
      img.alt = '';
      const url = URL.createObjectURL(new Blob([(await this.les.pakke.bytes(rel.mål)) as BlobPart], { type: BILDETYPER[ext] }));
      this.urler.push(url);
      img.src = url;
      img.dataset.slorMedie = rel.mål;
      return img;
    }
    const d = this.dok.createElement('div');
    d.className = 'pptx-uten-bilde nt';
    d.textContent = PPTXTEKST.bildeUtenVisning;
    return d;
  }

  tabell(tbl: Element): HTMLElement {
    const t = this.dok.createElement('table');
    t.className = 'pptx-tabell';
    for (const tr of barn(tbl, A, 'tr')) {
      const rad = t.insertRow();
      for (const tc of barn(tr, A, 'tc')) {
        if (tc.getAttribute('hMerge') === '1' || tc.getAttribute('vMerge') === '1') continue;
        const celle = rad.insertCell();
        const span = Number(tc.getAttribute('gridSpan') ?? 1);
        if (span > 1) celle.colSpan = span;
        const tx = første(tc, A, 'txBody');
        if (tx) celle.appendChild(this.tekst(tx, 1400, false));
      }
    }
    return t;
  }

  async former(tre: Element, rels: Map<string, Rel>, kjede: (Document | null)[], mål: HTMLElement, pynt: boolean): Promise<void> {
    for (const el of [...tre.children]) {
      if (el.namespaceURI !== P) continue;
      const ph = el.localName === 'sp' ? plassholder(el) : null;
      if (pynt && ph) continue;
      let boks = xfrm(el);
      const arv = ph ? arvetFra(ph, kjede) : null;
      if (!boks && arv) boks = xfrm(arv);
      if (el.localName === 'grpSp') {
        await this.former(el, rels, kjede, mål, pynt);
        continue;
      }
      if (!boks) continue;
      const form = this.dok.createElement('div');
      form.className = 'pptx-form' + (pynt ? ' nt' : '');
      this.plasser(form, boks);
      if (el.localName === 'sp') {
        const fyll = farge(første(første(el, P, 'spPr'), A, 'solidFill'));
        if (fyll) form.style.background = fyll;
        const tx = første(el, P, 'txBody');
        const tittel = !!ph && (ph.type === 'title' || ph.type === 'ctrTitle');
        if (tx) form.appendChild(this.tekst(tx, tittel ? 4400 : ph ? 2800 : 1800, tittel));
      } else if (el.localName === 'pic') {
        form.appendChild(await this.bilde(el, rels));
      } else if (el.localName === 'graphicFrame') {
        const tbl = første(el, A, 'tbl');
        if (tbl) form.appendChild(this.tabell(tbl));
      } else continue;
      mål.appendChild(form);
    }
  }
}

const pptxGjengiver: Gjengiver = {
  kan: (ext) => ['pptx', 'pptm', 'ppsx', 'ppsm', 'potx', 'potm'].includes(ext),
  async gjengi(bytes, _fil, dok): Promise<Visning> {
    const vindu = dok.defaultView as (Window & typeof globalThis) | null;
    const parser = vindu ? new vindu.DOMParser() : new DOMParser();
    const les = new Pakkeleser(await Pakke.åpne(bytes), parser);
    const rot = dok.createElement('section');
    rot.className = 'pptx';
    const pres = await les.del('ppt/presentation.xml');
    if (!pres) {
      const p = dok.createElement('p');
      p.className = 'nt';
      p.textContent = PPTXTEKST.fantIkke;
      rot.appendChild(p);
      return { art: 'pptx', rot, deler: [] };
    }
    const sz = første(pres.documentElement, P, 'sldSz');
    const bredde = Number(sz?.getAttribute('cx') ?? 9144000);
    const høyde = Number(sz?.getAttribute('cy') ?? 6858000);
    const presRels = await les.rel('ppt/presentation.xml');
    const tegner = new Lysbildetegner(dok, les, bredde);
    const deler: Visning['deler'] = [];
    const stripe = dok.createElement('div');
    stripe.className = 'pptx-stripe';
    const ids = [...pres.getElementsByTagNameNS(P, 'sldId')];
    for (let i = 0; i < ids.length; i++) {
      const rel = presRels.get(ids[i].getAttributeNS(R, 'id') ?? '');
      if (!rel) continue;
      const sld = await les.del(rel.mål);
      if (!sld) continue;
      const rels = await les.rel(rel.mål);
      const layoutSti = [...rels.values()].find((r) => r.type.endsWith('/slideLayout'))?.mål;
      const layout = layoutSti ? await les.del(layoutSti) : null;
      const masterSti = layoutSti ? [...(await les.rel(layoutSti)).values()].find((r) => r.type.endsWith('/slideMaster'))?.mål : undefined;
      const master = masterSti ? await les.del(masterSti) : null;
      const skjult = sld.documentElement.getAttribute('show') === '0';
      const ramme = dok.createElement('div');
      ramme.className = 'pptx-ramme' + (skjult ? ' pptx-skjult' : '');
      ramme.dataset.lysbilde = String(i + 1);
      const hode = dok.createElement('div');
      hode.className = 'pptx-hode nt';
      hode.textContent = `Lysbilde ${i + 1}` + (skjult ? ` · ${PPTXTEKST.skjult}` : '');
      const lysbilde = dok.createElement('div');
      lysbilde.className = 'pptx-lysbilde';
      lysbilde.style.aspectRatio = `${bredde} / ${høyde}`;
      const bak = farge(første(første(sld.documentElement, P, 'bg'), A, 'solidFill'));
      if (bak) lysbilde.style.background = bak;
      const kjede = [layout, master];
      if (sld.documentElement.getAttribute('showMasterSp') !== '0') {
        for (const [d, sti] of [
          [master, masterSti],
          [layout, layoutSti],
        ] as const) {
          const tre = d ? første(d.documentElement, P, 'spTree') : null;
          if (tre && sti) await tegner.former(tre, await les.rel(sti), [], lysbilde, true);
        }
      }
      const egne = dok.createElement('div');
      egne.className = 'pptx-lag-egne';
      const tre = første(sld.documentElement, P, 'spTree');
      if (tre) await tegner.former(tre, rels, kjede, egne, false);
      lysbilde.appendChild(egne);
      ramme.append(hode, lysbilde);
      rot.appendChild(ramme);
      deler.push({ id: `lysbilde-${i + 1}`, navn: `Lysbilde ${i + 1}`, el: ramme, ...(skjult ? { skjult: true } : {}) });
      const notatSti = [...rels.values()].find((r) => r.type.endsWith('/notesSlide'))?.mål;
      const notat = notatSti ? await les.del(notatSti) : null;
      if (notat) {
        const avsnitt = [...notat.getElementsByTagNameNS(P, 'sp')]
          .filter((s) => plassholder(s)?.type !== 'sldImg' && plassholder(s)?.type !== 'sldNum')
          .flatMap((s) => [...s.getElementsByTagNameNS(A, 'p')].map((p) => [...p.getElementsByTagNameNS(A, 't')].map((t) => t.textContent ?? '').join('')))
          .filter((t) => t.trim());
        if (avsnitt.length) {
          if (!stripe.childNodes.length) {
            const h = dok.createElement('h4');
            h.className = 'nt';
            h.textContent = PPTXTEKST.notater;
            stripe.appendChild(h);
          }
          const n = dok.createElement('div');
          n.className = 'pptx-notat';
          const t = dok.createElement('b');
          t.className = 'nt';
          t.textContent = `Lysbilde ${i + 1}`;
          n.appendChild(t);
          for (const a of avsnitt) {
            const p = dok.createElement('p');
            p.textContent = a;
            n.appendChild(p);
          }
          stripe.appendChild(n);
        }
      }
    }
    return {
      art: 'pptx',
      rot,
      deler,
      enOmGangen: false,
      ...(stripe.childNodes.length ? { stripe } : {}),
      lukk: () => tegner.urler.forEach((u) => URL.revokeObjectURL(u)),
    };
  },
};
export default pptxGjengiver;
