// The colour lab: a small floating panel for trying out the background of the desk's top bar
// (and of the document line under it) as a colour or a gradient, with the CSS text to copy.
// Its rules are scoped to `html:not(.lesbar)`, and the boot always sets `lesbar`, so in this
// interface the sheet changes nothing on screen; what it yields is the CSS text.

import { lagret } from '../../boot/lagret';

export interface Fargelabutseende {
  type: 'ensfarget' | 'lineær' | 'radiell';
  vinkel: number;
  a: string;
  b: string;
  c: string;
  tre: boolean;
  dekning: number;
  tekst: 'mørk' | 'lys';
  docket: boolean;
}

export const FARGELAB_STANDARD: Readonly<Fargelabutseende> = Object.freeze({
  type: 'lineær',
  vinkel: 90,
  a: '#f4f6f8',
  b: '#e6edf3',
  c: '#dfe8f1',
  tre: false,
  dekning: 100,
  tekst: 'mørk',
  docket: false,
});

/** The style sheet's own title-bar gradient: a saved look equal to it is dropped at start. */
const INNEBYGD: Readonly<Fargelabutseende> = Object.freeze({
  ...FARGELAB_STANDARD,
  a: '#0056d6',
  b: '#caf0fe',
  c: '#9be0fc',
  tre: true,
});

const INNSTILLING = 'fargelab';
const P = 'html:not(.lesbar) ';

export function rgbaMedDekning(hex: string, dekning: number): string {
  const n = parseInt(hex.replace(/^#/, '').slice(0, 6), 16) || 0;
  return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${(dekning / 100).toFixed(2)})`;
}

export function fargelabCss(u: Fargelabutseende): string {
  const farger = [u.a, u.b, ...(u.tre ? [u.c] : [])].map((f) => rgbaMedDekning(f, u.dekning));
  const bakgrunn =
    u.type === 'ensfarget'
      ? farger[0]
      : u.type === 'radiell'
        ? `radial-gradient(circle at 30% 0%, ${farger.join(', ')})`
        : `linear-gradient(${u.vinkel}deg, ${farger.join(', ')})`;
  const flate = u.docket ? `${P}.chrome, ${P}.docket` : `${P}.chrome`;
  let css = `${flate} { background: ${bakgrunn}; }\n`;
  if (u.tekst === 'lys') {
    const tekst = [
      '.chrome .brand .mark',
      ...(u.docket
        ? [
            '.docket .dn',
            '.docket .dk',
            '.docket .hint',
            '.docket .legend span',
            '.main.uten-v .kant-v',
            '.main.uten-h .kant-h',
          ]
        : []),
    ]
      .map((s) => P + s)
      .join(', ');
    css += `${tekst} { color: rgba(255, 255, 255, 0.94); }\n`;
  }
  return css;
}

let ark: CSSStyleSheet | null = null;

export function brukFargelab(u: Fargelabutseende | null): void {
  const dok = globalThis.document;
  const vindu = dok?.defaultView as (Window & typeof globalThis) | null | undefined;
  if (!ark) {
    if (!vindu || !('CSSStyleSheet' in vindu) || !('adoptedStyleSheets' in dok)) return;
    ark = new vindu.CSSStyleSheet();
    dok.adoptedStyleSheets = [...dok.adoptedStyleSheets, ark];
  }
  ark.replaceSync(u ? fargelabCss(u) : '');
}

/** The saved look over the defaults field by field; null for none or anything that is not an object. */
export function lesFargelab(): Fargelabutseende | null {
  const tekst = lagret.les(INNSTILLING);
  if (!tekst) return null;
  try {
    const v: unknown = JSON.parse(tekst);
    if (!v || typeof v !== 'object' || Array.isArray(v)) return null;
    return { ...FARGELAB_STANDARD, ...(v as Partial<Fargelabutseende>) };
  } catch {
    return null;
  }
}

const likt = (x: Fargelabutseende, y: Fargelabutseende) =>
  (Object.keys(FARGELAB_STANDARD) as (keyof Fargelabutseende)[]).every((k) => x[k] === y[k]);

export function fargelabVedStart(): void {
  const u = lesFargelab();
  if (!u) return;
  if (likt(u, INNEBYGD)) {
    lagret.skriv(INNSTILLING, '');
    return;
  }
  brukFargelab(u);
}

function panelHtml(): string {
  const farge = (f: string) => `<input type="color" data-fl="${f}">`;
  return (
    '<div class="fl-hode"><b>Fargelab · topplinjen</b><button type="button" data-fl="lukk" aria-label="Lukk">×</button></div>' +
    '<label class="fl-rad">Type <select data-fl="type"><option value="ensfarget">Ensfarget</option><option value="lineær">Lineær overgang</option><option value="radiell">Radiell overgang</option></select></label>' +
    `<div class="fl-rad fl-farger">Farge 1 ${farge('a')} Farge 2 ${farge('b')} <input type="checkbox" data-fl="tre"> Farge 3 ${farge('c')}</div>` +
    '<label class="fl-rad">Vinkel <input type="range" min="0" max="360" step="5" data-fl="vinkel"><span data-fl-vis="vinkel"></span></label>' +
    '<label class="fl-rad">Dekning <input type="range" min="20" max="100" step="1" data-fl="dekning"><span data-fl-vis="dekning"></span></label>' +
    '<label class="fl-rad">Tekst <select data-fl="tekst"><option value="mørk">Mørk</option><option value="lys">Lys</option></select></label>' +
    '<label class="fl-rad fl-sjekk"><input type="checkbox" data-fl="docket"> Også dokumentlinjen under</label>' +
    '<pre class="fl-css" data-fl-vis="css"></pre>' +
    '<div class="fl-knapper"><button type="button" class="btn ghost" data-fl="nullstill">Tilbake til standard</button><button type="button" class="btn" data-fl="kopier">Kopier CSS</button></div>'
  );
}

/** Opens the panel, or closes it when it is open (the look stays). */
export function Fargelab(): void {
  const dok = globalThis.document;
  const åpen = dok.querySelector('body > .fargelab');
  if (åpen) {
    åpen.remove();
    return;
  }
  const panel = dok.createElement('div');
  panel.className = 'fargelab';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', 'Fargelab · topplinjen');
  panel.innerHTML = panelHtml();
  dok.body.appendChild(panel);
  let u: Fargelabutseende = lesFargelab() ?? { ...FARGELAB_STANDARD };

  const felt = (navn: string) => panel.querySelector<HTMLInputElement | HTMLSelectElement>(`[data-fl="${navn}"]`);
  const fyll = () => {
    for (const k of Object.keys(FARGELAB_STANDARD) as (keyof Fargelabutseende)[]) {
      const el = felt(k);
      if (!el) continue;
      if (el instanceof HTMLInputElement && el.type === 'checkbox') el.checked = !!u[k];
      else el.value = String(u[k]);
    }
  };
  const visTekst = () => {
    const vis = (navn: string, t: string) => {
      const el = panel.querySelector(`[data-fl-vis="${navn}"]`);
      if (el) el.textContent = t;
    };
    vis('vinkel', `${u.vinkel}°`);
    vis('dekning', `${u.dekning} %`);
    vis('css', fargelabCss(u));
  };
  const vis = () => {
    visTekst();
    brukFargelab(u);
    lagret.skriv(INNSTILLING, JSON.stringify(u));
  };
  const endret = (e: Event) => {
    const el = e.target as HTMLInputElement | HTMLSelectElement;
    const k = el.dataset?.fl as keyof Fargelabutseende | undefined;
    if (!k || !(k in FARGELAB_STANDARD)) return;
    if (k === 'vinkel' || k === 'dekning') u = { ...u, [k]: Number(el.value) };
    else if (k === 'tre' || k === 'docket') u = { ...u, [k]: (el as HTMLInputElement).checked };
    else u = { ...u, [k]: el.value } as Fargelabutseende;
    vis();
  };
  panel.addEventListener('input', endret);
  panel.addEventListener('change', endret);
  panel.addEventListener('click', (e) => {
    const knapp = (e.target as Element).closest<HTMLButtonElement>('button[data-fl]');
    if (!knapp) return;
    const hva = knapp.dataset.fl;
    if (hva === 'lukk') panel.remove();
    else if (hva === 'nullstill') {
      u = { ...FARGELAB_STANDARD };
      fyll();
      visTekst();
      lagret.skriv(INNSTILLING, '');
      brukFargelab(null);
    } else if (hva === 'kopier') {
      const tekst = fargelabCss(u);
      void Promise.resolve()
        .then(() => globalThis.navigator.clipboard.writeText(tekst))
        .then(
          () => (knapp.textContent = 'Kopiert'),
          () => undefined,
        );
    }
  });
  fyll();
  vis();
}
