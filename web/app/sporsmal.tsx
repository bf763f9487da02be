// Every yes/no question of the interface goes through one queue. While the root shows its
// host, questions appear one at a time as an in-app dialog that owns the keyboard, with the
// safe answer focused and a guard against answering by accident; without a host they go to
// the shell's question box.
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import { kommandoklient } from './kommandoklient';
import { escLukker } from './modal';

export const VAKTTID_MS = 500;

export interface Spørsmål {
  id: number;
  tekst: string;
  ja: string;
  nei: string;
}

type Venter = Spørsmål & { svar: (v: boolean) => void };
type Spør = (tekst: string, ja: string, nei: string) => Promise<boolean>;

export interface Spørkø {
  spør(tekst: string, ja: string, nei?: string): Promise<boolean>;
  fremst(): Spørsmål | null;
  svar(id: number, svar: boolean): void;
  abonner(f: () => void): () => void;
  settVert(til: boolean): void;
  åpent(): boolean;
}

export function lagSpørkø(reserve: Spør): Spørkø {
  let neste = 1;
  let kø: Venter[] = [];
  let vert = false;
  const lyttere = new Set<() => void>();
  const varsle = () => {
    for (const f of [...lyttere]) f();
  };
  return {
    spør(tekst, ja, nei = 'Avbryt') {
      if (!vert) return reserve(tekst, ja, nei);
      return new Promise<boolean>((svar) => {
        kø.push({ id: neste++, tekst, ja, nei, svar });
        if (kø.length === 1) varsle();
      });
    },
    fremst: () => {
      const f = kø[0];
      return f ? { id: f.id, tekst: f.tekst, ja: f.ja, nei: f.nei } : null;
    },
    svar(id, svar) {
      const f = kø[0];
      if (!f || f.id !== id) return;
      kø.shift();
      f.svar(svar);
      varsle();
    },
    abonner(f) {
      lyttere.add(f);
      return () => lyttere.delete(f);
    },
    settVert(til) {
      vert = til;
      if (til || kø.length === 0) return;
      // The host went away with questions waiting: ask them natively, one after the other.
      const igjen = kø;
      kø = [];
      varsle();
      void (async () => {
        for (const q of igjen) q.svar(await reserve(q.tekst, q.ja, q.nei).catch(() => false));
      })();
    },
    åpent: () => kø.length > 0,
  };
}

export const Spørkø: Spørkø = lagSpørkø((t, j, n) => kommandoklient.spør(t, j, n));

export const spørBruker = (tekst: string, ja: string, nei = 'Avbryt') => Spørkø.spør(tekst, ja, nei);

export const spørsmålÅpent = () => Spørkø.åpent();

// The keys while a question is shown, and the key that answered the last one.
interface Aktiv {
  lag: HTMLElement;
  ja: HTMLButtonElement;
  nei: HTMLButtonElement;
  svar: (v: boolean) => void;
}
let aktiv: Aktiv | null = null;
let svartast: string | null = null;

function spørTaster(e: KeyboardEvent): void {
  if (e.type === 'keyup' && e.key === svartast) svartast = null;
  if (e.type === 'keydown' && !e.repeat) svartast = null;
  if (!aktiv) {
    // The key that answered is still held: its repeats do not act on the screen below.
    if (e.type === 'keydown' && svartast !== null && e.key === svartast) {
      e.stopPropagation();
      e.preventDefault();
    }
    return;
  }
  const a = aktiv;
  e.stopPropagation();
  if (e.type !== 'keydown' || !['Escape', 'Enter', ' ', 'Tab'].includes(e.key)) return;
  if (e.repeat) {
    e.preventDefault();
    return;
  }
  if (e.key === 'Escape') {
    if (escLukker(e, a.lag)) {
      svartast = 'Escape';
      a.svar(false);
    }
    return;
  }
  if (e.metaKey || e.ctrlKey || e.altKey) return;
  e.preventDefault();
  const fokus = a.lag.ownerDocument.activeElement;
  if (e.key === 'Tab') {
    (fokus === a.nei ? a.ja : a.nei).focus();
    return;
  }
  svartast = e.key;
  a.svar(fokus === a.ja);
}

if (typeof window !== 'undefined' && typeof window.addEventListener === 'function') {
  for (const t of ['keydown', 'keyup', 'keypress']) window.addEventListener(t, spørTaster as EventListener, true);
}

export function Spørdialog({ spørsmål, kø = Spørkø }: { spørsmål: Spørsmål; kø?: Spørkø }) {
  const lag = useRef<HTMLDivElement>(null);
  const ja = useRef<HTMLButtonElement>(null);
  const nei = useRef<HTMLButtonElement>(null);
  const vist = useRef(0);
  const [dra, settDra] = useState(false);

  // Everything beside the question is inert while it is shown, and the focus comes back after.
  useLayoutEffect(() => {
    const l = lag.current!;
    const før = l.ownerDocument.activeElement as HTMLElement | null;
    const gjort: Element[] = [];
    for (const s of l.parentElement ? [...l.parentElement.children] : []) {
      if (s !== l && !s.hasAttribute('inert')) {
        s.setAttribute('inert', '');
        gjort.push(s);
      }
    }
    const trekk = (e: FocusEvent) => {
      if (e.target instanceof Node && !l.contains(e.target)) nei.current?.focus();
    };
    l.ownerDocument.addEventListener('focusin', trekk);
    const t = setTimeout(() => settDra(true), VAKTTID_MS);
    return () => {
      clearTimeout(t);
      l.ownerDocument.removeEventListener('focusin', trekk);
      for (const s of gjort) s.removeAttribute('inert');
      if (før && før.isConnected) før.focus();
    };
  }, []);

  useLayoutEffect(() => {
    nei.current?.focus();
    vist.current = Date.now();
    const meg: Aktiv = { lag: lag.current!, ja: ja.current!, nei: nei.current!, svar: (v) => kø.svar(spørsmål.id, v) };
    aktiv = meg;
    return () => {
      if (aktiv === meg) aktiv = null;
    };
  }, [spørsmål.id, kø]);

  return (
    <div className="slor spør-lag" ref={lag}>
      <div className="spør-topp" aria-hidden="true" {...(dra ? { 'data-dra-vindu': '' } : {})} />
      <div className="modal spør" role="alertdialog" aria-modal="true" aria-label="Nivra" aria-describedby="spør-tekst">
        <div className="modal-b">
          <p id="spør-tekst">{spørsmål.tekst}</p>
        </div>
        <div className="modal-f">
          <button
            type="button"
            className="btn ghost"
            ref={ja}
            onClick={(e) => {
              if (e.detail > 1 || Date.now() - vist.current < VAKTTID_MS) return;
              kø.svar(spørsmål.id, true);
            }}
          >
            {spørsmål.ja}
          </button>
          <button type="button" className="btn" ref={nei} onClick={() => kø.svar(spørsmål.id, false)}>
            {spørsmål.nei}
          </button>
        </div>
      </div>
    </div>
  );
}

export function Spørvert({ kø = Spørkø }: { kø?: Spørkø }) {
  const fremst = useSyncExternalStore(kø.abonner, lagFremst(kø));
  useEffect(() => {
    kø.settVert(true);
    return () => kø.settVert(false);
  }, [kø]);
  return fremst ? <Spørdialog key={fremst.id} spørsmål={fremst} kø={kø} /> : null;
}

// useSyncExternalStore wants the same object while nothing changed.
const øyeblikk = new WeakMap<Spørkø, () => Spørsmål | null>();
function lagFremst(kø: Spørkø): () => Spørsmål | null {
  let f = øyeblikk.get(kø);
  if (!f) {
    let siste: Spørsmål | null = null;
    f = () => {
      const n = kø.fremst();
      if (n?.id !== siste?.id) siste = n;
      return siste;
    };
    øyeblikk.set(kø, f);
  }
  return f;
}
