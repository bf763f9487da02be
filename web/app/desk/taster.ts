// The desk's keys: one table of which key does what in which situation, tried in order, and the
// key dialog that lists them. Ctrl stands where a Mac keyboard has Command, and is shown so.

import { esc } from './hjelpere';

/** The glyph of the modifier key on this platform. */
export const MOD = 'Ctrl';

export interface Tastekontekst {
  /** The key went to a text field. */
  felt: boolean;
  /** A screen-level dialog or side layer of the window is open above the desk. */
  lagOver: boolean;
  modal: boolean;
  /** A scan runs and the user has not taken over yet. */
  leser: boolean;
  tur: boolean;
  /** The first place of the walk is shown (no step back from there). */
  turFørst: boolean;
  pop: null | 'new' | 'occ' | 'valg' | string;
  /** The value of the new-marking popover is marked already. */
  nyMerket: boolean;
  fokus: boolean;
  dok: boolean;
  tegnSlør: boolean;
  histÅpen: boolean;
  histPå: boolean;
  kopi: boolean;
  /** Words are chosen with Ctrl held, waiting to be committed together. */
  multi?: boolean;
}

export type Tastehandling =
  | 'lagre' | 'hist-lukk' | 'hist' | 'diskret' | 'modal-lukk' | 'zoom-inn' | 'zoom-ut' | 'zoom-0'
  | 'overta' | 'fargelab' | 'kanter' | 'søk' | 'angre' | 'gjør om' | 'kopi'
  | 'tur-bytt' | 'tur-behold' | 'tur-neste' | 'tur-forrige' | 'tur-stopp'
  | 'ny-gjennom' | 'ny-alle' | 'ny-senere' | 'ny-smal' | 'ny-bred' | 'pop-lukk'
  | 'sted-bytt' | 'sted-behold' | 'sted-gjennom' | 'slør-av' | 'esc' | 'taster'
  | `fil:${number}` | 'multi-alle' | 'multi-gjennom' | 'multi-senere' | 'multi-tom' | 'neste' | 'forrige' | 'rull-ned' | 'rull-opp' | 'fokus-bytt' | 'fokus-behold' | 'gjennom';

export interface Tastesvar {
  /** null: the key is the browser's, or ignored by the desk. */
  handling: Tastehandling | null;
  /** Suppress the key's default action. */
  hindre: boolean;
  /** Take over from the running scan before acting. */
  overta?: boolean;
}

interface Tast {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  repeat?: boolean;
}

const MODTASTER = new Set(['Shift', 'Meta', 'Control', 'Alt']);

/** What a key does on the desk now; the first rule that applies wins. */
export function tolkTast(e: Tast, k: Tastekontekst): Tastesvar {
  const mod = e.ctrlKey || e.metaKey;
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  const ja = (handling: Tastehandling, hindre = true): Tastesvar => ({ handling, hindre });
  const nei: Tastesvar = { handling: null, hindre: false };
  const fysisk = (bokstav: string) => e.code === `Key${bokstav.toUpperCase()}` || key === bokstav;

  if (mod && key === 's' && !e.shiftKey && !e.altKey) return ja('lagre');
  if (k.felt || k.lagOver) return nei;
  if (k.histÅpen && key === 'Escape') return ja('hist-lukk');
  if (mod && e.shiftKey && !e.altKey && fysisk('d')) return ja('diskret');
  if (k.histPå && mod && e.altKey && fysisk('z')) return ja('hist');
  if (k.modal) return key === 'Escape' ? ja('modal-lukk', false) : nei;
  if (mod && (key === '+' || key === '=' || e.code === 'NumpadAdd')) return ja('zoom-inn');
  if (mod && (key === '-' || e.code === 'NumpadSubtract')) return ja('zoom-ut');
  if (mod && (key === '0' || e.code === 'Numpad0')) return ja('zoom-0');
  let overta = false;
  if (k.leser) {
    if (key === 'Escape') return ja('overta');
    if (!MODTASTER.has(e.key) && !mod) overta = true;
  }
  const svar = videre(e, key, mod, k);
  return overta ? { ...(svar ?? nei), overta: true } : svar ?? nei;
}

function videre(e: Tast, key: string, mod: boolean, k: Tastekontekst): Tastesvar | null {
  const ja = (handling: Tastehandling, hindre = true): Tastesvar => ({ handling, hindre });
  const ignorert: Tastesvar = { handling: null, hindre: false };
  if (mod && e.shiftKey && key === 'k') return ja('fargelab');
  if (mod && key === '\\') return ja('kanter');
  if (mod && key === 'f') return ja('søk');
  if (mod && key === 'z') return ja(e.shiftKey ? 'gjør om' : 'angre');
  if (key === ' ' && !mod) return e.repeat || k.kopi ? { handling: null, hindre: true } : ja('kopi');
  if (k.tur) {
    if (key === 'Enter') return ja('tur-bytt');
    if (key === 'Backspace' || key === 'Delete' || key === 'b') return ja('tur-behold');
    if (key === 'ArrowRight') return ja('tur-neste');
    if (key === 'ArrowLeft') return k.turFørst ? { handling: null, hindre: true } : ja('tur-forrige');
    if (key === 'Escape') return ja('tur-stopp');
    return ignorert;
  }
  if (k.pop === 'new') {
    if (key === 'Enter') return ja('ny-gjennom');
    if (key === 'a' && !mod && !k.nyMerket) return ja('ny-alle');
    if (key === 's' && !mod && !k.nyMerket) return ja('ny-senere');
    if (key === 'Escape') return ja('pop-lukk', false);
    if (e.shiftKey && key === 'ArrowLeft') return ja('ny-smal');
    if (e.shiftKey && key === 'ArrowRight') return ja('ny-bred');
    return ignorert;
  }
  if (k.pop === 'occ') {
    if (key === 'Escape') return ja('pop-lukk', false);
    if (key === 'Enter') return ja('sted-bytt');
    if (key === 'Backspace' || key === 'b') return ja('sted-behold');
    if (key === 'g') return ja('sted-gjennom');
  }
  if (k.pop === 'valg' && key === 'Escape') return ja('pop-lukk', false);
  if (k.tegnSlør && key === 'Escape') return ja('slør-av', false);
  if (k.multi && (!k.pop || k.pop === 'multi')) {
    if (key === 'Enter') return ja('multi-alle');
    if (!mod && key === 'g') return ja('multi-gjennom');
    if (!mod && key === 's') return ja('multi-senere');
    if (key === 'Escape') return ja('multi-tom', false);
  }
  if (key === 'Escape') return ja('esc', false);
  if (key === '?') return ja('taster');
  if (!mod && /^[1-9]$/.test(key)) return ja(`fil:${Number(key)}`, false);
  if (!mod && key === 'j') return ja('neste');
  if (!mod && key === 'k') return ja('forrige');
  if (k.fokus && key === 'ArrowDown') return ja('neste');
  if (k.fokus && key === 'ArrowUp') return ja('forrige');
  if (k.dok && !mod && !e.altKey && key === 'ArrowDown') return ja('rull-ned');
  if (k.dok && !mod && !e.altKey && key === 'ArrowUp') return ja('rull-opp');
  if (k.fokus && key === 'Enter') return ja('fokus-bytt');
  if (k.fokus && !mod && (key === 'Backspace' || key === 'Delete' || key === 'b')) return ja('fokus-behold');
  if (!mod && key === 'g') return ja('gjennom');
  return null;
}

/** Whether a key event's target is a text field (checkboxes, buttons and sliders are not). */
export function iFelt(mål: EventTarget | null): boolean {
  const el = mål as Element | null;
  if (!el || typeof el.closest !== 'function') return false;
  const inn = el.closest('input');
  if (inn) return !['checkbox', 'radio', 'button', 'range', 'submit', 'reset'].includes((inn as HTMLInputElement).type);
  return !!el.closest('textarea,select,[contenteditable=""],[contenteditable="true"]');
}

// The key dialog's rows; keys stand between ⟦ and ⟧ and become kbd elements.
const RADER: [string, string][] = [
  ['Klikk', 'Skjul ordet i hele mappen. Angre med Ctrl+Z'],
  ['Høyreklikk', 'Valg: gå gjennom, skjul alle, senere, type'],
  ['⟦⌘⟧-klikk', 'Velg flere ord. Så ⟦↵⟧ for å skjule alle'],
  ['⟦⌘⟧ ⟦\\⟧', 'Skjul filene og registeret for å lese i fred, og vis dem igjen. Knappene i kanten av dokumentlinjen gjør én side om gangen'],
  ['Dra', 'Skjul en hel setning'],
  ['Dra med høyre knapp', 'Velg flere ord, og velg type og hva som skal skje'],
  ['Høyreklikk på Ctrl-valgte ord', 'Én type for alle de valgte, så skjul, gå gjennom eller senere'],
  ['Klikk på et merke', 'Velg det. Høyreklikk for valg'],
  ['⟦J⟧ ⟦↓⟧', 'Neste merke, også i neste fil'],
  ['⟦K⟧ ⟦↑⟧', 'Forrige merke'],
  ['⟦↵⟧', 'Skjul det valgte stedet'],
  ['⟦B⟧ ⟦⌫⟧', 'La det valgte stedet stå'],
  ['⟦G⟧', 'Gå gjennom den valgte opplysningen, ellers det som er uavklart'],
  ['⟦←⟧ ⟦→⟧', 'I gjennomgangen: forrige og neste sted'],
  ['Klikk på et ansikt', 'La det stå i kopien, eller slør det igjen'],
  ['Slør', 'Dra over et bilde eller en side for å sløre et område. × tar det bort'],
  ['⟦Mellomrom⟧', 'Hold for å se kopien'],
  ['⟦⇧⟧ ⟦←⟧ ⟦→⟧', 'Endre utvalget i valgvinduet'],
  ['⟦1⟧–⟦9⟧', 'Bytt fil'],
  ['⟦⌘⟧-klikk i fillisten', 'Velg flere filer å eksportere. ⟦⇧⟧-klikk velger alle mellom'],
  ['⟦⌘⟧ ⟦E⟧', 'Eksporter: alle filene, de valgte, eller bare den som er åpen. ⟦⇧⟧ ⟦⌘⟧ ⟦E⟧ eksporterer filen som er åpen'],
  ['⟦⌘⟧ ⟦+⟧ ⟦⌘⟧ ⟦−⟧', 'Større og mindre. ⟦⌘⟧ ⟦0⟧ gir vanlig størrelse. Knip på styreflaten, eller ⌘ og hjulet, forstørrer der du peker'],
  ['Dra', 'Dra i bildet, margen eller den grå flaten for å flytte dokumentet, også sidelengs. ⟦⇧⟧ og hjulet ruller sidelengs'],
  ['⟦⌘⟧ ⟦F⟧', 'Søk i alle filene. ⟦↵⟧ neste treff, ⟦⇧⟧ ⟦↵⟧ forrige, ⟦Esc⟧ lukker'],
  ['⟦⌘⟧ ⟦Z⟧', 'Angre, også en hel gjennomgang'],
  ['⟦⇧⟧ ⟦⌘⟧ ⟦Z⟧', 'Gjør om'],
];

/** A row text with its keys as kbd elements and the modifier glyph of this platform. */
function tastetekst(t: string): string {
  return t
    .split(/(⟦[^⟧]*⟧)/)
    .map((del) => {
      const m = /^⟦([^⟧]*)⟧$/.exec(del);
      const tekst = esc((m ? m[1] : del).replaceAll('⌘', MOD));
      return m ? `<kbd>${tekst}</kbd>` : tekst;
    })
    .join('');
}

/** The rows of the key dialog as plain text, for checks and for reading aloud. */
export function tasterader(): [string, string][] {
  return RADER.map(([a, b]) => [a.replace(/[⟦⟧]/g, '').replaceAll('⌘', MOD), b.replace(/[⟦⟧]/g, '').replaceAll('⌘', MOD)]);
}

export function tastedialogHtml(): string {
  const rader = RADER.map(([a, b]) => `<dt>${tastetekst(a)}</dt><dd>${tastetekst(b)}</dd>`).join('');
  return `<div class="slor" data-act="close"><div class="modal tastedialog" role="dialog" aria-modal="true" aria-label="Hurtigtaster" data-stop>
<div class="modal-h"><h2>Mus og taster</h2><p>Alt kan gjøres med musen. Tastene er for den som går gjennom mye.</p></div>
<div class="modal-b"><dl class="keys">${rader}</dl></div>
<div class="modal-f"><button type="button" class="btn stor" data-act="close">Lukk</button></div></div></div>`;
}
