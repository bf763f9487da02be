// Style elements that a library writes into its output would not apply under the page's
// content-security policy (styles need the page's nonce). Their rules move into constructed
// style sheets of the document instead, which the policy does not govern, and the elements
// go, so no document's CSS is ever parsed as markup.

/** Moves every style element under `rot` into constructed sheets; the answer removes them again. */
export function stilerSomArk(rot: Element, dok: Document): () => void {
  const vindu = dok.defaultView as (Window & typeof globalThis) | null;
  const ark: CSSStyleSheet[] = [];
  for (const el of [...rot.querySelectorAll('style')]) {
    const tekst = el.textContent ?? '';
    el.remove();
    if (!vindu || !('CSSStyleSheet' in vindu) || !('adoptedStyleSheets' in dok)) continue;
    try {
      const s = new vindu.CSSStyleSheet();
      // @import would fetch; documents never load anything.
      s.replaceSync(tekst.replace(/@import[^;]*;/gi, ''));
      ark.push(s);
    } catch {
      // A sheet the engine refuses is left out; the document still shows.
    }
  }
  if (ark.length) dok.adoptedStyleSheets = [...dok.adoptedStyleSheets, ...ark];
  return () => {
    if (ark.length) dok.adoptedStyleSheets = dok.adoptedStyleSheets.filter((s) => !ark.includes(s));
  };
}
