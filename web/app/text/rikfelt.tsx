// The text tool's editor with formatting: an editable sheet run by the web view's own editing
// commands, with a formatting bar. Its plain text (`tekstkart`) is what the detection reads,
// and the marks are drawn over it with the browser's custom highlights, so the HTML the user
// writes is never touched by them. A paste keeps the editor's own tags and styles only (no
// script, picture, link or handler of another page reaches the document or its exports); a
// drop gives plain text. The sheet shows A4 page guides.
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
} from 'react';
import {
  hexFarge,
  limKanter,
  løsTekstØverst,
  områdeFor,
  rensHtml,
  rensLimtHtml,
  SIDESKIFT,
  tekstkart,
  tekstposisjon,
} from './riktekst';

export interface Rikmerke {
  start: number;
  end: number;
  lapp: string;
  klasse: string;
}

export interface RikTekstfeltEgenskaper {
  html: string;
  onEndre: (html: string, tekst: string) => void;
  merker: readonly Rikmerke[];
  hl?: string | null;
  plassholder: string;
  onMerke?: (m: Rikmerke, x: number, y: number) => void;
  onMeny?: (område: { start: number; end: number }, m: Rikmerke | null, x: number, y: number) => void;
}

export const RIKTEKST = {
  utenMerker:
    'Denne utgaven av nettleseren kan ikke vise markeringene mens du skriver med formatering. «Renset» viser resultatet.',
} as const;

/** "Standard" is the desktop's own sans-serif; the others are families Word knows by name. */
export const STANDARD_SKRIFT = 'system-ui, sans-serif';
export const SKRIFTER = [
  'Standard',
  'Arial',
  'Helvetica',
  'Verdana',
  'Trebuchet MS',
  'Georgia',
  'Times New Roman',
  'Palatino',
  'Courier New',
  'DejaVu Sans',
  'DejaVu Serif',
  'DejaVu Sans Mono',
  'Liberation Sans',
  'Liberation Serif',
  'Liberation Mono',
  'URW Bookman',
  'URW Gothic',
] as const;
export const STØRRELSER = [8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 48, 60, 72] as const;
const STILER: [string, string][] = [
  ['div', 'Vanlig tekst'],
  ['h2', 'Overskrift'],
  ['h3', 'Mellomtittel'],
  ['blockquote', 'Sitat'],
];
export const SIDEHØYDE = 1123;

export interface Formatstatus {
  skrift: string;
  pt: number;
  stil: string;
  fet: boolean;
  kursiv: boolean;
  understrek: boolean;
  gjennom: boolean;
  just: 'left' | 'center' | 'right' | 'justify';
  farge: string;
}
export const STANDARDFORMAT: Formatstatus = {
  skrift: 'Standard',
  pt: 12,
  stil: 'div',
  fet: false,
  kursiv: false,
  understrek: false,
  gjennom: false,
  just: 'left',
  farge: '#1f2933',
};

const SETT = ['rt-funn', 'rt-staar', 'rt-hl', 'rt-valgt'] as const;

interface Markeringer {
  set(navn: string, h: unknown): void;
  delete(navn: string): void;
}
function highlights(): { reg: Markeringer; lag: (r: Range[]) => unknown } | null {
  const g = globalThis as { CSS?: { highlights?: Markeringer }; Highlight?: new (...r: Range[]) => unknown };
  if (!g.CSS?.highlights || typeof g.Highlight !== 'function') return null;
  const H = g.Highlight;
  return { reg: g.CSS.highlights, lag: (r) => new H(...r) };
}

/** Runs an editing command with styles as CSS, so the HTML holds style properties, not FONT. */
export function formater(kommando: string, verdi?: string): boolean {
  try {
    document.execCommand('styleWithCSS', false, 'true');
    return document.execCommand(kommando, false, verdi);
  } catch {
    return false;
  }
}

const tilstandFor = (k: string) => {
  try {
    return document.queryCommandState(k);
  } catch {
    return false;
  }
};

/** A size in points on the selection: the largest size keyword marks what to resize. */
export function settStørrelse(felt: HTMLElement, pt: number): void {
  formater('fontSize', '7');
  for (const f of [...felt.querySelectorAll('font[size="7"]')]) {
    const span = felt.ownerDocument.createElement('span');
    span.setAttribute('style', f.getAttribute('style') ?? '');
    span.append(...f.childNodes);
    f.replaceWith(span);
    span.style.fontSize = `${pt}pt`;
  }
  for (const e of [...felt.querySelectorAll<HTMLElement>('[style]')]) {
    if ((e.getAttribute('style') ?? '').includes('xxx-large')) e.style.fontSize = `${pt}pt`;
  }
}

const AVSNITT = 'div, p, h1, h2, h3, li, blockquote';

/** The innermost blocks the selection touches; a caret in loose text gets a block first. */
export function valgteAvsnitt(felt: HTMLElement): HTMLElement[] {
  const s = felt.ownerDocument.getSelection();
  if (!s || s.rangeCount === 0 || !felt.contains(s.anchorNode)) return [];
  if (løsTekstØverst(felt)) formater('formatBlock', 'div');
  const r = s.getRangeAt(0);
  const blokker = [...felt.querySelectorAll<HTMLElement>(AVSNITT)].filter((b) => r.intersectsNode(b));
  const indre = blokker.filter((b) => !blokker.some((c) => c !== b && b.contains(c)));
  if (indre.length > 0) return indre;
  const a = s.anchorNode;
  const el = (a?.nodeType === 3 ? a.parentElement : (a as Element | null))?.closest<HTMLElement>(AVSNITT);
  return el && felt.contains(el) && el !== felt ? [el] : [];
}

/** The formatting where the caret stands, as the bar shows it. */
export function formatHer(felt: HTMLElement): Formatstatus {
  const s = felt.ownerDocument.getSelection();
  const a = s?.anchorNode ?? null;
  if (!a || !felt.contains(a)) return STANDARDFORMAT;
  const el = a.nodeType === 3 ? a.parentElement : (a as HTMLElement);
  if (!el) return STANDARDFORMAT;
  const cs = getComputedStyle(el);
  const første = (cs.fontFamily.split(',')[0] ?? '').trim().replace(/^["']|["']$/gu, '');
  const skrift = (SKRIFTER as readonly string[]).includes(første) && første !== 'Standard' ? første : 'Standard';
  const px = parseFloat(cs.fontSize);
  const blokk = el.closest(AVSNITT);
  const stil = blokk && felt.contains(blokk) ? blokk.tagName.toLowerCase() : 'div';
  const ta = cs.textAlign;
  const farge = hexFarge(cs.color);
  return {
    skrift,
    pt: Number.isFinite(px) ? Math.round(px * 0.75 * 2) / 2 : STANDARDFORMAT.pt,
    stil: stil === 'h2' || stil === 'h3' || stil === 'blockquote' ? stil : 'div',
    fet: tilstandFor('bold'),
    kursiv: tilstandFor('italic'),
    understrek: tilstandFor('underline'),
    gjennom: tilstandFor('strikeThrough'),
    just: ta === 'center' || ta === 'right' || ta === 'justify' ? ta : 'left',
    farge: farge ? `#${farge.toLowerCase()}` : STANDARDFORMAT.farge,
  };
}

/** The word around an offset: letters, digits and the characters of an address. */
export function ordRundt(tekst: string, pos: number): { start: number; end: number } {
  const del = /[\p{L}\p{N}@._-]/u;
  let a = pos;
  let b = pos;
  while (a > 0 && del.test(tekst[a - 1])) a--;
  while (b < tekst.length && del.test(tekst[b])) b++;
  return { start: a, end: b };
}

/** The first mark that meets a range; an empty range counts as one character wide. */
export function merkeI<T extends { start: number; end: number }>(
  merker: readonly T[],
  start: number,
  end: number,
): T | null {
  const slutt = Math.max(end, start + 1);
  return merker.find((m) => m.start < slutt && start < m.end) ?? null;
}

/** Four bars, drawn as the alignment they stand for. */
function Justering({ hvordan }: { hvordan: 'left' | 'center' | 'right' | 'justify' }) {
  const bredder = hvordan === 'justify' ? [14, 14, 14, 14] : [14, 9, 14, 9];
  return (
    <svg width="14" height="12" viewBox="0 0 14 12" aria-hidden="true">
      {bredder.map((b, i) => {
        const x = hvordan === 'center' ? (14 - b) / 2 : hvordan === 'right' ? 14 - b : 0;
        return <rect key={i} x={x} y={i * 3} width={b} height={1.6} rx={0.8} fill="currentColor" />;
      })}
    </svg>
  );
}

export function RikTekstfelt({ html, onEndre, merker, hl, plassholder, onMerke, onMeny }: RikTekstfeltEgenskaper) {
  const felt = useRef<HTMLDivElement>(null);
  const sist = useRef<string | null>(null);
  const skriver = useRef(false);
  const lagretValg = useRef<Range | null>(null);
  const [format, settFormat] = useState<Formatstatus>(STANDARDFORMAT);
  const [størrelse, settStørrelseTekst] = useState(String(STANDARDFORMAT.pt));
  const størrelseFokus = useRef(false);
  const [ark, settArk] = useState<HTMLElement | null>(null);
  const [sider, settSider] = useState(1);
  const kanMerke = highlights() !== null;

  const meld = () => {
    const el = felt.current;
    if (!el) return;
    sist.current = el.innerHTML;
    onEndre(el.innerHTML, tekstkart(el).tekst);
  };

  useEffect(() => felt.current?.focus(), []);

  // An outside change (a saved text opened, formatting turned on) is taken in, cleaned, and told back.
  useLayoutEffect(() => {
    const el = felt.current;
    if (!el || html === sist.current) return;
    el.innerHTML = rensHtml(html);
    meld();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a new outside text is taken in
  }, [html]);

  // The marks: rebuilt after every render over the text as it stands.
  useEffect(() => {
    const h = highlights();
    const el = felt.current;
    if (!h || !el) return;
    const k = tekstkart(el);
    const grupper: Record<(typeof SETT)[number], Range[]> = {
      'rt-funn': [],
      'rt-staar': [],
      'rt-hl': [],
      'rt-valgt': [],
    };
    for (const m of merker) {
      const r = områdeFor(k, m.start, m.end);
      if (!r) continue;
      const navn = m.klasse.includes('rt-valgt')
        ? 'rt-valgt'
        : hl && m.lapp === hl
          ? 'rt-hl'
          : m.klasse.includes('står')
            ? 'rt-staar'
            : 'rt-funn';
      grupper[navn].push(r);
    }
    for (const navn of SETT) h.reg.set(navn, h.lag(grupper[navn]));
  });
  useEffect(
    () => () => {
      const h = highlights();
      for (const navn of SETT) h?.reg.delete(navn);
    },
    [],
  );

  // Page guides: the sheet grows by whole A4 pages and shows where each one ends.
  useLayoutEffect(() => {
    const el = felt.current;
    const a = el?.closest<HTMLElement>('.rt-ark') ?? null;
    if (!el || !a) return;
    settArk(a);
    a.classList.add('rt-sider');
    const mål = () => {
      let topp = 0;
      for (let n: HTMLElement | null = el; n && n !== a; n = n.offsetParent as HTMLElement | null) topp += n.offsetTop;
      const n = Math.max(1, Math.ceil((topp + el.scrollHeight + 96) / SIDEHØYDE));
      a.style.minHeight = `${n * SIDEHØYDE}px`;
      settSider(n);
    };
    mål();
    const obs = typeof ResizeObserver === 'function' ? new ResizeObserver(mål) : null;
    obs?.observe(el);
    return () => {
      obs?.disconnect();
      a.classList.remove('rt-sider');
      a.style.minHeight = '';
    };
  }, []);

  const oppdater = () => {
    const el = felt.current;
    if (!el) return;
    const f = formatHer(el);
    settFormat(f);
    if (!størrelseFokus.current) settStørrelseTekst(String(f.pt).replace('.', ','));
  };
  useEffect(() => {
    // The last selection in the sheet is kept, so that a field or a list of the bar that takes
    // the focus can act on it.
    const f = () => {
      const s = document.getSelection();
      if (!s || s.rangeCount === 0 || !felt.current?.contains(s.anchorNode)) return;
      lagretValg.current = s.getRangeAt(0).cloneRange();
      oppdater();
    };
    document.addEventListener('selectionchange', f);
    return () => document.removeEventListener('selectionchange', f);
  }, []);

  const kjør = (kommando: string, verdi?: string) => {
    gjenopprettValg();
    formater(kommando, verdi);
    meld();
    oppdater();
  };
  // A control that takes the focus (a select, a field) gives the sheet's selection back first.
  const huskValg = () => {
    const s = document.getSelection();
    if (s && s.rangeCount > 0 && felt.current?.contains(s.anchorNode))
      lagretValg.current = s.getRangeAt(0).cloneRange();
  };
  const gjenopprettValg = () => {
    const el = felt.current;
    if (!el) return;
    const s = document.getSelection();
    const iArket = !!s && s.rangeCount > 0 && el.contains(s.anchorNode);
    el.focus();
    const r = lagretValg.current;
    if (iArket || !r || !el.contains(r.startContainer)) return;
    s?.removeAllRanges();
    s?.addRange(r);
  };
  const medValg = (gjør: () => void) => {
    gjenopprettValg();
    gjør();
    meld();
    oppdater();
  };

  const brukStørrelse = (tekst: string) => {
    const n = Number(tekst.trim().replace(',', '.'));
    if (!tekst.trim() || !Number.isFinite(n) || n < 4 || n > 400) {
      settStørrelseTekst(String(format.pt).replace('.', ','));
      return;
    }
    medValg(() => felt.current && settStørrelse(felt.current, n));
    settStørrelseTekst(String(n).replace('.', ','));
  };
  const størrelseTast = (e: ReactKeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      brukStørrelse(e.currentTarget.value);
    } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
      e.preventDefault();
      const nå = format.pt;
      const neste =
        e.key === 'ArrowUp'
          ? (STØRRELSER.find((s) => s > nå) ?? 72)
          : ([...STØRRELSER].reverse().find((s) => s < nå) ?? 8);
      brukStørrelse(String(neste));
    }
  };

  // A press on a button keeps the sheet's selection, so the command acts on it.
  const behold = (e: ReactMouseEvent) => e.preventDefault();
  const knapp = (innhold: ReactNode, tittel: string, gjør: () => void, aktiv?: boolean, klasse = '') => (
    <button
      type="button"
      className={`rt-fk${klasse}${aktiv ? ' on' : ''}`}
      title={tittel}
      aria-label={tittel}
      aria-pressed={aktiv === undefined ? undefined : aktiv}
      onMouseDown={behold}
      onClick={gjør}
    >
      {innhold}
    </button>
  );
  const skille = <span className="rt-format-skille" aria-hidden="true" />;
  const linje = (
    <div className="rt-format" role="toolbar" aria-label="Formatering">
      {knapp('↶', 'Angre (Ctrl+Z)', () => kjør('undo'))}
      {knapp('↷', 'Gjør om (Ctrl+Shift+Z)', () => kjør('redo'))}
      {skille}
      <select
        className="rt-stil"
        aria-label="Stil"
        value={format.stil}
        onMouseDown={huskValg}
        onChange={(e) => {
          const v = e.currentTarget.value;
          medValg(() => formater('formatBlock', v));
        }}
      >
        {STILER.map(([v, t]) => (
          <option key={v} value={v}>
            {t}
          </option>
        ))}
      </select>
      <select
        className="rt-skrift"
        aria-label="Skrift"
        value={format.skrift}
        onMouseDown={huskValg}
        onChange={(e) => {
          const v = e.currentTarget.value;
          medValg(() => formater('fontName', v === 'Standard' ? STANDARD_SKRIFT : v));
        }}
      >
        {SKRIFTER.map((s) => (
          <option key={s} value={s} style={{ fontFamily: s === 'Standard' ? STANDARD_SKRIFT : s }}>
            {s}
          </option>
        ))}
      </select>
      <input
        className="rt-størrelse"
        aria-label="Størrelse i punkt"
        inputMode="decimal"
        list="rt-størrelser"
        value={størrelse}
        onMouseDown={huskValg}
        onFocus={() => (størrelseFokus.current = true)}
        onBlur={(e) => {
          størrelseFokus.current = false;
          if (e.currentTarget.value !== String(format.pt).replace('.', ',')) brukStørrelse(e.currentTarget.value);
        }}
        onChange={(e) => {
          const v = e.currentTarget.value;
          settStørrelseTekst(v);
          // A size picked from the list applies at once; typing only edits the field.
          const type = (e.nativeEvent as InputEvent).inputType;
          if ((!type || type === 'insertReplacementText') && STØRRELSER.some((s) => String(s) === v.trim()))
            brukStørrelse(v);
        }}
        onKeyDown={størrelseTast}
      />
      <datalist id="rt-størrelser">
        {STØRRELSER.map((s) => (
          <option key={s} value={s} />
        ))}
      </datalist>
      {skille}
      {knapp('F', 'Fet (Ctrl+B)', () => kjør('bold'), format.fet, ' rt-fet')}
      {knapp('K', 'Kursiv (Ctrl+I)', () => kjør('italic'), format.kursiv, ' rt-kursiv')}
      {knapp('U', 'Understreket (Ctrl+U)', () => kjør('underline'), format.understrek, ' rt-under')}
      {knapp('S', 'Gjennomstreket', () => kjør('strikeThrough'), format.gjennom, ' rt-gjennom')}
      {knapp(
        <>
          x<sup>2</sup>
        </>,
        'Hevet',
        () => kjør('superscript'),
      )}
      {knapp(
        <>
          x<sub>2</sub>
        </>,
        'Senket',
        () => kjør('subscript'),
      )}
      <label className="rt-farge" title="Tekstfarge" onMouseDown={huskValg}>
        <span style={{ textDecorationColor: format.farge }}>A</span>
        <input
          type="color"
          aria-label="Tekstfarge"
          value={format.farge}
          onChange={(e) => {
            const v = e.currentTarget.value;
            medValg(() => formater('foreColor', v));
          }}
        />
      </label>
      <label className="rt-farge rt-merkepenn" title="Markeringsfarge" onMouseDown={huskValg}>
        <span aria-hidden="true">▮</span>
        <input
          type="color"
          aria-label="Markeringsfarge"
          defaultValue="#fff59d"
          onChange={(e) => {
            const v = e.currentTarget.value;
            medValg(() => formater('hiliteColor', v) || formater('backColor', v));
          }}
        />
      </label>
      {skille}
      {knapp(<Justering hvordan="left" />, 'Venstrejuster', () => kjør('justifyLeft'), format.just === 'left')}
      {knapp(<Justering hvordan="center" />, 'Midtstill', () => kjør('justifyCenter'), format.just === 'center')}
      {knapp(<Justering hvordan="right" />, 'Høyrejuster', () => kjør('justifyRight'), format.just === 'right')}
      {knapp(<Justering hvordan="justify" />, 'Blokkjuster', () => kjør('justifyFull'), format.just === 'justify')}
      <select
        className="rt-linjeavstand"
        aria-label="Linjeavstand"
        title="Linjeavstand"
        value=""
        onMouseDown={huskValg}
        onChange={(e) => {
          const v = e.currentTarget.value;
          medValg(() => {
            for (const b of felt.current ? valgteAvsnitt(felt.current) : []) b.style.lineHeight = v;
          });
        }}
      >
        <option value="" disabled>
          ↕ Linjeavstand
        </option>
        {[
          ['1', '1'],
          ['1.15', '1,15'],
          ['1.5', '1,5'],
          ['2', '2'],
        ].map(([v, t]) => (
          <option key={v} value={v}>
            {t}
          </option>
        ))}
      </select>
      {knapp('⇤', 'Mindre innrykk', () => kjør('outdent'))}
      {knapp('⇥', 'Mer innrykk', () => kjør('indent'))}
      {skille}
      {knapp('•', 'Punktliste', () => kjør('insertUnorderedList'))}
      {knapp('1.', 'Nummerert liste', () => kjør('insertOrderedList'))}
      {knapp('―', 'Skillelinje', () => kjør('insertHorizontalRule'))}
      {knapp('⤓', 'Sideskift', () => kjør('insertHTML', `<hr class="${SIDESKIFT}"><div><br></div>`))}
      {knapp('⌫', 'Fjern formatering', () => kjør('removeFormat'))}
    </div>
  );

  const skrivTekst = (tekst: string) => {
    // Typed in as if by the keyboard, so the editor's own undo knows it.
    if (!formater('insertText', tekst)) {
      const s = document.getSelection();
      if (s && s.rangeCount > 0) {
        const r = s.getRangeAt(0);
        r.deleteContents();
        r.insertNode(document.createTextNode(tekst));
        r.collapse(false);
      }
    }
  };
  const limInn = (html: string, ren: string) => {
    if (html) {
      const k = limKanter(rensLimtHtml(html), ren);
      if (k.før) skrivTekst(' ');
      // Put in place by hand: the web view's own insertHTML parses in the page, whose style
      // policy keeps style attributes from applying, and so drops the styled elements as
      // empty; inserted here, the boot gives each style attribute to its element.
      const s = k.html ? document.getSelection() : null;
      if (s && s.rangeCount > 0 && felt.current?.contains(s.anchorNode)) {
        const mal = document.createElement('template');
        mal.innerHTML = k.html;
        const r = s.getRangeAt(0);
        r.deleteContents();
        const siste = mal.content.lastChild;
        r.insertNode(mal.content);
        if (siste) r.setStartAfter(siste);
        r.collapse(true);
        s.removeAllRanges();
        s.addRange(r);
      }
      if (k.etter) skrivTekst(' ');
    } else if (ren) skrivTekst(ren);
    meld();
  };

  /** The offset in the plain text of a DOM position inside the sheet. */
  const posisjon = (node: Node | null, offset: number) => {
    const el = felt.current;
    return el && node && el.contains(node) ? tekstposisjon(tekstkart(el), node, offset) : null;
  };

  const klikk = (e: ReactMouseEvent) => {
    if (!onMerke) return;
    const s = document.getSelection();
    if (!s || !s.isCollapsed) return;
    const p = posisjon(s.anchorNode, s.anchorOffset);
    if (p === null) return;
    const m = merker.find((x) => x.start < p && p < x.end);
    if (!m) return;
    e.stopPropagation();
    onMerke(m, e.clientX, e.clientY);
  };

  const høyreklikk = (e: ReactMouseEvent) => {
    const el = felt.current;
    if (!onMeny || !el) return;
    const s = document.getSelection();
    let område: { start: number; end: number } | null = null;
    if (s && !s.isCollapsed && s.rangeCount > 0 && el.contains(s.anchorNode)) {
      const r = s.getRangeAt(0);
      const a = posisjon(r.startContainer, r.startOffset);
      const b = posisjon(r.endContainer, r.endOffset);
      if (a !== null && b !== null) område = { start: a, end: b };
    }
    if (!område) {
      const d = document as Document & { caretRangeFromPoint?: (x: number, y: number) => Range | null };
      const r = d.caretRangeFromPoint?.(e.clientX, e.clientY) ?? null;
      const p = r ? posisjon(r.startContainer, r.startOffset) : null;
      if (p === null) return;
      område = ordRundt(tekstkart(el).tekst, p);
    }
    e.preventDefault();
    e.stopPropagation();
    onMeny(område, merkeI(merker, område.start, område.end), e.clientX, e.clientY);
  };

  // Positioned against the sheet (the editor's own box is not positioned).
  const oversikt = ark && (
    <div className="rt-sideoversikt" aria-hidden="true">
      {Array.from({ length: sider }, (_, i) => (
        <div key={i}>
          <span className="rt-sidefot" style={{ top: `${SIDEHØYDE * (i + 1) - 52}px` }}>
            {i + 1}
          </span>
          {i + 1 < sider && <span className="rt-sidebrudd" style={{ top: `${SIDEHØYDE * (i + 1)}px` }} />}
        </div>
      ))}
    </div>
  );

  return (
    <div className="rt-rik">
      {linje}
      <div
        ref={felt}
        className="rt-felt-rik"
        contentEditable
        suppressContentEditableWarning
        spellCheck={false}
        role="textbox"
        aria-multiline="true"
        aria-label="Teksten"
        data-plassholder={plassholder}
        onInput={(e) => {
          if (!skriver.current && !(e.nativeEvent as InputEvent).isComposing && løsTekstØverst(e.currentTarget))
            formater('formatBlock', 'div');
          meld();
        }}
        onCompositionStart={() => (skriver.current = true)}
        onCompositionEnd={(e) => {
          skriver.current = false;
          if (løsTekstØverst(e.currentTarget)) formater('formatBlock', 'div');
          meld();
        }}
        onPaste={(e) => {
          e.preventDefault();
          limInn(e.clipboardData.getData('text/html'), e.clipboardData.getData('text/plain'));
        }}
        onDrop={(e) => {
          e.preventDefault();
          const t = e.dataTransfer.getData('text/plain');
          if (t) limInn('', t);
        }}
        onClick={klikk}
        onContextMenu={høyreklikk}
        onKeyDown={(e) => {
          if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
          const k = e.key.toLowerCase();
          const kommando = k === 'b' ? 'bold' : k === 'i' ? 'italic' : k === 'u' ? 'underline' : null;
          if (!kommando) return;
          e.preventDefault();
          kjør(kommando);
        }}
      />
      {!kanMerke && <p className="rt-rik-merk">{RIKTEKST.utenMerker}</p>}
      {oversikt}
    </div>
  );
}
