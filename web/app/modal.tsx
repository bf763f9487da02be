// Dialog layers: the modal frame and the helpers that let Escape close only the top layer.
// Questions of the question queue sit on their own layer (`.spør-lag`) and always come first.
import React, { useEffect, useId, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';

function rot(): ParentNode {
  return document.querySelector('.app-vindu') ?? document.body;
}

function modalLag(): Element[] {
  return [...document.querySelectorAll('.slor')].filter((l) => !l.classList.contains('under-side'));
}

export function erØverst(lag: Element | null): boolean {
  if (!lag) return false;
  const spør = document.querySelector('.spør-lag');
  if (spør) return lag === spør;
  if (lag.classList.contains('under-side')) return false;
  const alle = modalLag().filter((l) => l.parentNode === rot() || !document.querySelector('.app-vindu'));
  return alle.length === 0 || alle[alle.length - 1] === lag;
}

export function modalÅpen(): boolean {
  return modalLag().length > 0;
}

export function escLukker(e: KeyboardEvent, lag: Element | null): boolean {
  if (e.key !== 'Escape' || e.defaultPrevented || !erØverst(lag)) return false;
  e.preventDefault();
  return true;
}

/** A layer below the title strip, aligned with it; a full-window layer without one. */
export function underToppStil(): CSSProperties | undefined {
  const chrome = document.querySelector('.chrome');
  if (!chrome) return undefined;
  const r = chrome.getBoundingClientRect();
  if (r.bottom <= 0) return undefined;
  const win = chrome.closest('.win');
  const bunn = win ? Math.max(0, Math.round(window.innerHeight - win.getBoundingClientRect().bottom)) : 0;
  return {
    top: Math.round(r.bottom),
    left: Math.round(r.left),
    right: Math.max(0, Math.round(window.innerWidth - r.right)),
    bottom: bunn,
    borderRadius: '0 0 12px 12px',
  };
}

/** The below-the-strip placement, measured once the layer is in the page and on resize. */
export function useUnderTopp(aktiv = true): CSSProperties | undefined {
  const [stil, settStil] = useState<CSSProperties | undefined>(undefined);
  useLayoutEffect(() => {
    if (!aktiv) return;
    const mål = () => settStil(underToppStil());
    mål();
    window.addEventListener('resize', mål);
    return () => window.removeEventListener('resize', mål);
  }, [aktiv]);
  return stil;
}

/** Closes the layer on Escape while it is on top. */
export function useEscLukker(lag: React.RefObject<Element>, lukk: () => void): void {
  const siste = useRef(lukk);
  siste.current = lukk;
  useEffect(() => {
    const f = (e: KeyboardEvent) => {
      if (escLukker(e, lag.current)) siste.current();
    };
    document.addEventListener('keydown', f);
    return () => document.removeEventListener('keydown', f);
  }, [lag]);
}

export interface ModalrammeEgenskaper {
  tittel: string;
  onLukk: () => void;
  children?: ReactNode;
  underTopp?: boolean;
  egneKnapper?: boolean;
  klasse?: string;
}

export function Modalramme({ tittel, onLukk, children, underTopp, egneKnapper, klasse }: ModalrammeEgenskaper) {
  const lag = useRef<HTMLDivElement>(null);
  const id = useId();
  useEscLukker(lag, onLukk);
  const stil = useUnderTopp(!!underTopp);
  return (
    <div className="slor" ref={lag} style={stil} onClick={onLukk}>
      <div
        className={'modal' + (klasse ? ' ' + klasse : '')}
        role="dialog"
        aria-modal="true"
        aria-labelledby={id}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="modal-h">
          <h2 id={id}>{tittel}</h2>
        </div>
        <div className="modal-b">{children}</div>
        {!egneKnapper && (
          <div className="modal-f">
            <button type="button" className="btn stor" autoFocus onClick={onLukk}>
              Lukk
            </button>
          </div>
        )}
      </div>
    </div>
  );
}

/** A button that takes the focus when it appears (as a confirmation's default choice). */
export function Fokusknapp(props: React.ButtonHTMLAttributes<HTMLButtonElement>) {
  const ref = useRef<HTMLButtonElement>(null);
  useEffect(() => ref.current?.focus(), []);
  return <button type="button" {...props} ref={ref} />;
}
