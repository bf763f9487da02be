// Several words chosen with Ctrl held, committed together: hidden everywhere, walked through,
// or left for later, as one undo step.

import type { Arbeidsbord, Kandidat } from './arbeidsbord';
import type { Sted } from '../../projects/gjennomgang';
import { antall, esc } from './hjelpere';
import { runDetour, viewerBar } from './tur';

/** Adds the words a..b of a file as a candidate, or takes out the chosen one they overlap. */
export function toggleMulti(b: Arbeidsbord, fil: string, a: number, siste: number): void {
  const i = b.ui.multi.findIndex((k) => k.doc === fil && k.a <= siste && a <= k.b);
  if (i >= 0) b.ui.multi.splice(i, 1);
  else {
    const k = b.makeSel(fil, a, siste, a === siste);
    if (k) b.ui.multi.push(k);
  }
  b.paint();
}

export function clearMulti(b: Arbeidsbord): void {
  if (b.ui.multi.length === 0) return;
  b.ui.multi = [];
  b.ui.multiType = null;
  b.paint();
}

/** The bar of chosen words at the foot of the viewer, and their words marked as chosen. */
export function renderMulti(b: Arbeidsbord): void {
  for (const el of b.$$('.doc .valgt')) el.classList.remove('valgt');
  const vis = b.ui.multi.length > 0 && !b.ui.det && !b.ui.copy;
  let bar = b.$('#multi');
  if (!vis) {
    bar?.remove();
    return;
  }
  const lag = b.DOC(b.ui.doc);
  for (const k of b.ui.multi)
    if (lag && k.doc === lag.fil.id) for (let i = k.a; i <= k.b; i++) lag.span(i)?.classList.add('valgt');
  bar = viewerBar(b, 'multi', 'Valgte ord');
  const verdier = b.ui.multi.map((k) => `«${esc(k.canon)}»`).join(', ');
  b.skriv(
    bar,
    `<b>${b.ui.multi.length} valgt</b> · <span class="multi-v">${verdier}</span><span class="sp"></span>` +
      '<button type="button" class="btn" data-act="m-alle">Skjul alle <kbd>↵</kbd></button>' +
      '<button type="button" class="btn ghost" data-act="m-gjennom">Gå gjennom <kbd>G</kbd></button>' +
      '<button type="button" class="btn ghost" data-act="m-senere">Senere <kbd>S</kbd></button>' +
      '<button type="button" class="btn ghost" data-act="m-avbryt">Avbryt <kbd>Esc</kbd></button>',
  );
}

const opplysninger = (n: number) => antall(n, 'opplysning', 'opplysninger');

/** Commits every chosen candidate: one undo step, a toast that says what was marked already. */
export function commitMulti(b: Arbeidsbord, hvordan: 'alle' | 'senere' | 'gjennom'): void {
  const felles = b.ui.multiType;
  const valgt: Kandidat[] = b.ui.multi.map((k) => (felles ? { ...k, type: felles } : k));
  b.ui.multiType = null;
  if (valgt.length === 0) return;
  b.ui.multi = [];
  b.pushUndo();
  const lagt = valgt.map((k) => b.addRule(k, hvordan)).filter((x) => x !== null);
  const allerede = valgt.length - lagt.length;
  b.closePop();
  if (lagt.length === 0) {
    b.ui.undo.pop();
    b.paint();
    b.toast(allerede === 1 ? 'Det valgte er allerede merket.' : 'Alt det valgte er allerede merket.');
    return;
  }
  const steder: Sted[] = b.ordered(lagt.flatMap((x) => b.stederFor(x.e.id)));
  const hale = allerede > 0 ? ` ${allerede} var allerede merket.` : '';
  const k = lagt.length;
  if (hvordan === 'alle') {
    steder.filter((s) => s.st === 'bytt').forEach((s, n) => b.ui.sweep.set(s.nøkkel, n * 30));
    b.paint();
    const uavklart = steder.filter((s) => s.st === 'sjekk').length + lagt.reduce((n, x) => n + x.re, 0);
    const skjules = steder.filter((s) => s.st !== 'sjekk').length;
    b.toast(
      `${opplysninger(k)} skjules på ${antall(skjules, 'sted', 'steder')} i mappen.${uavklart > 0 ? ` ${uavklart} uavklart.` : ''}${hale}`,
      true,
    );
  } else if (hvordan === 'senere') {
    b.paint();
    b.toast(`${opplysninger(k)} ligger under «Uavklart».${hale}`, true);
  } else {
    b.paint();
    void runDetour(
      b,
      steder.filter((s) => b.synlig(s)),
      k === 1 ? '1 valgt opplysning' : `${k} valgte opplysninger`,
      null,
      true,
    );
  }
}
