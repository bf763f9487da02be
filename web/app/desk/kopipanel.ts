// The copy dialog's view of the desk: the desk's state read through as it is now, and the
// dialog's own names for what it asks of the desk.
import type { Bordvert, Kopipanel } from './flate';

export function kopipanel(b: Bordvert): Kopipanel {
  return {
    get lager() {
      return b.lager;
    },
    get ut() {
      return b.ut;
    },
    get ui() {
      return b.ui;
    },
    get ansikterPå() {
      return b.ansikterPå;
    },
    get filer() {
      return b.filer;
    },
    get info() {
      return b.info;
    },
    get modus() {
      return b.modus;
    },
    // The dialog chooses the code form of the copies on the desk itself.
    set modus(m) {
      b.modus = m;
    },
    get o() {
      return b.o;
    },
    get uleselig() {
      return b.uleselig;
    },
    get utvalg() {
      return b.utvalg;
    },
    get tur() {
      return b.tur;
    },
    get åpnes() {
      return b.åpnes;
    },
    send: (h) => b.send(h),
    $: (sel) => b.$(sel),
    $$: (sel, el) => b.$$(sel, el),
    skriv: (el, html) => b.skriv(el, html),
    ent: (id) => b.ent(id),
    label: (e) => b.label(e),
    på: (mål, type, f, opt) => b.på(mål, type, f, opt),
    sett: (ny) => b.sett(ny),
    toast: (tekst, angre, ent) => b.toast(tekst, angre, ent),
    uleseligLinje: (ider) => b.uleseligLinje(ider),
    paint: () => b.mal(),
    closePop: () => b.lukkPop(),
    pushUndo: () => b.angrepunkt(),
    unseen: (id) => b.ulest(id),
  };
}
