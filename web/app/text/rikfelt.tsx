// The text tool's editor with formatting: an editable sheet run by the web view's own editing
// commands, with a formatting bar. Its plain text (`tekstkart`) is what the detection reads,
// and the marks are drawn over it with the browser's custom highlights, so the HTML the user
// writes is never touched by them. The formatting bar stands at the top of the sheet. A paste or a drop gives plain text only: no markup,
// style, picture or link of another page ever reaches the document or its exports.
import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import { BLOKKER, områdeFor, rensHtml, SIDESKIFT, tekstkart } from './riktekst';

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
}

export const RIKTEKST = {
  utenMerker:
    'Denne utgaven av nettleseren kan ikke vise markeringene mens du skriver med formatering. «Renset» viser resultatet.',
} as const;

const STILER: [string, string][] = [
  ['div', 'Vanlig tekst'],
  ['h2', 'Overskrift'],
  ['h3', 'Mellomtittel'],
  ['blockquote', 'Sitat'],
];

const SETT = ['rt-funn', 'rt-staar', 'rt-hl'] as const;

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

/** Loose text at the top of the sheet goes into a block of its own, so the sheet is always blocks. */
function somBlokker(felt: HTMLElement): void {
  const løs = [...felt.childNodes].some(
    (n) =>
      (n.nodeType === 3 && (n as Text).data !== '') ||
      (n.nodeType === 1 && !BLOKKER.has((n as Element).tagName) && (n as Element).tagName !== 'BR'),
  );
  if (løs && felt.contains(document.getSelection()?.anchorNode ?? null)) formater('formatBlock', 'div');
}

export function RikTekstfelt({ html, onEndre, merker, hl, plassholder }: RikTekstfeltEgenskaper) {
  const felt = useRef<HTMLDivElement>(null);
  const sist = useRef<string | null>(null);
  const skriver = useRef(false);
  const [på, settPå] = useState<Record<string, boolean>>({});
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
    const grupper: Record<(typeof SETT)[number], Range[]> = { 'rt-funn': [], 'rt-staar': [], 'rt-hl': [] };
    for (const m of merker) {
      const r = områdeFor(k, m.start, m.end);
      if (!r) continue;
      const navn = hl && m.lapp === hl ? 'rt-hl' : m.klasse.includes('står') ? 'rt-staar' : 'rt-funn';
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

  const tilstand = () => {
    const ny: Record<string, boolean> = {};
    for (const k of ['bold', 'italic', 'underline', 'strikeThrough']) {
      try {
        ny[k] = document.queryCommandState(k);
      } catch {
        ny[k] = false;
      }
    }
    settPå(ny);
  };
  useEffect(() => {
    const f = () => {
      if (felt.current?.contains(document.getSelection()?.anchorNode ?? null)) tilstand();
    };
    document.addEventListener('selectionchange', f);
    return () => document.removeEventListener('selectionchange', f);
  }, []);

  const kjør = (kommando: string, verdi?: string) => {
    felt.current?.focus();
    formater(kommando, verdi);
    meld();
    tilstand();
  };
  // A press on a button keeps the sheet's selection, so the command acts on it.
  const behold = (e: ReactMouseEvent) => e.preventDefault();
  const knapp = (tekst: string, tittel: string, gjør: () => void, aktiv?: boolean, klasse = '') => (
    <button
      type="button"
      className={`rt-fk${klasse}${aktiv ? ' on' : ''}`}
      title={tittel}
      aria-label={tittel}
      aria-pressed={aktiv === undefined ? undefined : aktiv}
      onMouseDown={behold}
      onClick={gjør}
    >
      {tekst}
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
        defaultValue="div"
        onChange={(e) => {
          kjør('formatBlock', e.currentTarget.value);
          e.currentTarget.value = 'div';
        }}
      >
        {STILER.map(([v, t]) => (
          <option key={v} value={v}>
            {t}
          </option>
        ))}
      </select>
      {skille}
      {knapp('F', 'Fet (Ctrl+B)', () => kjør('bold'), !!på.bold, ' rt-fet')}
      {knapp('K', 'Kursiv (Ctrl+I)', () => kjør('italic'), !!på.italic, ' rt-kursiv')}
      {knapp('U', 'Understreket (Ctrl+U)', () => kjør('underline'), !!på.underline, ' rt-under')}
      {knapp('S', 'Gjennomstreket', () => kjør('strikeThrough'), !!på.strikeThrough, ' rt-gjennom')}
      {skille}
      {knapp('•', 'Punktliste', () => kjør('insertUnorderedList'))}
      {knapp('1.', 'Nummerert liste', () => kjør('insertOrderedList'))}
      {knapp('―', 'Skillelinje', () => kjør('insertHorizontalRule'))}
      {knapp('⤓', 'Sideskift', () => kjør('insertHTML', `<hr class="${SIDESKIFT}"><div><br></div>`))}
      {knapp('⌫', 'Fjern formatering', () => kjør('removeFormat'))}
    </div>
  );

  const limInn = (tekst: string) => {
    // Plain text only, typed in as if by the keyboard, so the editor's own undo knows it.
    if (!formater('insertText', tekst)) {
      const s = document.getSelection();
      if (s && s.rangeCount > 0) {
        const r = s.getRangeAt(0);
        r.deleteContents();
        r.insertNode(document.createTextNode(tekst));
        r.collapse(false);
      }
    }
    meld();
  };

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
          if (!skriver.current && !(e.nativeEvent as InputEvent).isComposing) somBlokker(e.currentTarget);
          meld();
        }}
        onCompositionStart={() => (skriver.current = true)}
        onCompositionEnd={(e) => {
          skriver.current = false;
          somBlokker(e.currentTarget);
          meld();
        }}
        onPaste={(e) => {
          e.preventDefault();
          limInn(e.clipboardData.getData('text/plain'));
        }}
        onDrop={(e) => {
          e.preventDefault();
          const t = e.dataTransfer.getData('text/plain');
          if (t) limInn(t);
        }}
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
    </div>
  );
}
