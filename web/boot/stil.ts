// Under the page's content-security policy the web view does not apply `style` attributes
// written in markup (the style nonce disables 'unsafe-inline'); the boot applies them itself
// through each element's style object.

export interface Deklarasjon {
  navn: string;
  verdi: string;
  prioritet: '' | 'important';
}

/** Splits the text of a style attribute into its declarations. */
export function stilDeklarasjoner(tekst: string): Deklarasjon[] {
  const biter: string[] = [];
  let start = 0;
  let dybde = 0;
  let sitat: string | null = null;
  for (let i = 0; i < tekst.length; i++) {
    const c = tekst[i];
    if (sitat) {
      if (c === '\\') i++;
      else if (c === sitat) sitat = null;
    } else if (c === '"' || c === "'") sitat = c;
    else if (c === '(') dybde++;
    else if (c === ')') dybde = Math.max(0, dybde - 1);
    else if (c === ';' && dybde === 0) {
      biter.push(tekst.slice(start, i));
      start = i + 1;
    }
  }
  biter.push(tekst.slice(start));
  const ut: Deklarasjon[] = [];
  for (const bit of biter) {
    const kolon = bit.indexOf(':');
    if (kolon < 0) continue;
    const navn = bit.slice(0, kolon).trim();
    let verdi = bit.slice(kolon + 1).trim();
    let prioritet: Deklarasjon['prioritet'] = '';
    const m = /\s*!\s*important\s*$/i.exec(verdi);
    if (m) {
      verdi = verdi.slice(0, m.index).trim();
      prioritet = 'important';
    }
    if (!navn || !verdi) continue;
    ut.push({ navn, verdi, prioritet });
  }
  return ut;
}

/**
 * Moves every `style` attribute into the element's style object, once at start and then on
 * every mutation. The record per element keeps the applier's own change from looping.
 */
export function installerStilbruker(dok: Document): MutationObserver {
  const sett = new WeakMap<Element, string>();
  const bruk = (el: Element) => {
    const attr = el.getAttribute('style');
    if (attr === null || sett.get(el) === attr) return;
    const stil = (el as HTMLElement).style;
    if (!stil) return;
    el.removeAttribute('style');
    for (const d of stilDeklarasjoner(attr)) stil.setProperty(d.navn, d.verdi, d.prioritet);
    sett.set(el, el.getAttribute('style') ?? '');
  };
  const under = (rot: Node) => {
    if (rot.nodeType !== 1) return;
    const el = rot as Element;
    if (el.hasAttribute('style')) bruk(el);
    el.querySelectorAll('[style]').forEach(bruk);
  };
  under(dok.documentElement);
  const obs = new MutationObserver((endringer) => {
    for (const e of endringer) {
      if (e.type === 'attributes') bruk(e.target as Element);
      else e.addedNodes.forEach(under);
    }
  });
  obs.observe(dok.documentElement, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'] });
  return obs;
}
