// Several words chosen with Ctrl held, committed together: hidden everywhere, walked through,
// or left for later, as one undo step.

import type { Flervalgpanel } from './flate';
import { typenavn, type Sted } from '../../gjennomgang';
import {
  flervalgTekst,
  flervalgTittel,
  iFlervalg as iValget,
  taTilbakeSiste,
  tilCommit,
  tomtFlervalg,
  velgFellesType,
  vekslValg,
  type Kandidat,
} from '../../gjennomgang';
import { esc, NYE_TYPER } from './hjelpere';
import { visningslinje } from './tur';

/** Adds the words a..b of a file as a candidate, or takes out the chosen one they overlap. */
export function vekslFlervalg(b: Flervalgpanel, fil: string, a: number, siste: number): void {
  b.ui.flervalg = vekslValg(b.ui.flervalg, fil, a, siste, () => b.lagKandidat(fil, a, siste, a === siste));
  b.send({ art: 'mal' });
  if (b.ui.pop?.kind === 'multi') {
    if (b.ui.flervalg.valgt.length === 0) b.send({ art: 'lukk pop' });
    else tegnFlervalgPop(b);
  }
}

export function tømFlervalg(b: Flervalgpanel): void {
  if (b.ui.flervalg.valgt.length === 0) return;
  b.ui.flervalg = tomtFlervalg();
  if (b.ui.pop?.kind === 'multi') b.send({ art: 'lukk pop' });
  b.send({ art: 'mal' });
}

/** Whether word i of a file lies in one of the chosen candidates. */
export function iFlervalg(b: Flervalgpanel, fil: string, i: number): boolean {
  return iValget(b.ui.flervalg, fil, i);
}

/** The popover over the chosen words: their values, one type for all of them, and the three commits. */
export function åpneFlervalgPop(b: Flervalgpanel): void {
  if (b.ui.flervalg.valgt.length === 0) return;
  b.ui.pop = { kind: 'multi' };
  tegnFlervalgPop(b);
}

export function tegnFlervalgPop(b: Flervalgpanel): void {
  const rot = b.$('#popRoot');
  if (b.ui.pop?.kind !== 'multi' || !rot) return;
  const { valgt, type } = b.ui.flervalg;
  rot.innerHTML = multiPopHtml(valgt, type);
  const siste = valgt[valgt.length - 1];
  b.plasserPop(siste ? b.DOC(siste.doc)?.span(siste.a) : null);
}

/** A chip of the multi popover: "auto" lets each candidate keep its own type. */
export function velgFlervalgType(b: Flervalgpanel, type: string | undefined): void {
  b.ui.flervalg = velgFellesType(b.ui.flervalg, type);
  tegnFlervalgPop(b);
}

export function multiPopHtml(valgt: readonly Kandidat[], felles: string | null): string {
  const n = valgt.length;
  const verdier = valgt
    .map((k) => `«${esc(k.canon)}»${felles ? '' : ` <small>${esc(typenavn(k.type))}</small>`}`)
    .join(', ');
  const chip = (type: string, navn: string, på: boolean) =>
    `<button type="button" class="chip${på ? ' on' : ''}" data-type="${esc(type)}">${esc(navn)}</button>`;
  const chips = [chip('auto', 'Automatisk', !felles), ...NYE_TYPER.map((t) => chip(t, typenavn(t), t === felles))].join(
    '',
  );
  return (
    `<div class="pop multi-pop" role="dialog" aria-label="${n} valgte" data-stop="">` +
    `<div class="pop-h"><b class="pop-v">${n} valgt</b></div><p class="multi-v">${verdier}</p>` +
    `<div class="chips">${chips}</div><div class="pop-knapper">` +
    '<button type="button" class="btn" data-act="m-alle">Skjul alle <kbd>↵</kbd></button>' +
    '<button type="button" class="btn ghost" data-act="m-gjennom">Gå gjennom <kbd>G</kbd></button>' +
    '<button type="button" class="btn ghost" data-act="m-senere">Senere <kbd>S</kbd></button></div></div>'
  );
}

/** The bar of chosen words at the foot of the viewer, and their words marked as chosen. */
export function tegnFlervalg(b: Flervalgpanel): void {
  for (const el of b.$$('.doc .valgt')) el.classList.remove('valgt');
  const { valgt } = b.ui.flervalg;
  const vis = valgt.length > 0 && !b.ui.det && !b.ui.copy;
  let bar = b.$('#multi');
  if (!vis) {
    bar?.remove();
    return;
  }
  const lag = b.DOC(b.ui.doc);
  for (const k of valgt)
    if (lag && k.doc === lag.fil.id) for (let i = k.a; i <= k.b; i++) lag.span(i)?.classList.add('valgt');
  bar = visningslinje(b, 'multi', 'Valgte ord');
  const verdier = valgt.map((k) => `«${esc(k.canon)}»`).join(', ');
  b.skriv(
    bar,
    `<b>${valgt.length} valgt</b> · <span class="multi-v">${verdier}</span><span class="sp"></span>` +
      '<button type="button" class="btn" data-act="m-alle">Skjul alle <kbd>↵</kbd></button>' +
      '<button type="button" class="btn ghost" data-act="m-gjennom">Gå gjennom <kbd>G</kbd></button>' +
      '<button type="button" class="btn ghost" data-act="m-senere">Senere <kbd>S</kbd></button>' +
      '<button type="button" class="btn ghost" data-act="m-avbryt">Avbryt <kbd>Esc</kbd></button>',
  );
}

/** Commits every chosen candidate: one undo step, a toast that says what was marked already. */
export function bekreftFlervalg(b: Flervalgpanel, hvordan: 'alle' | 'senere' | 'gjennom'): void {
  const valgt = tilCommit(b.ui.flervalg);
  b.ui.flervalg = { ...b.ui.flervalg, type: null };
  if (valgt.length === 0) return;
  b.ui.flervalg = tomtFlervalg();
  b.send({ art: 'angrepunkt' });
  const lagt = valgt.map((k) => b.leggTilRegel(k, hvordan)).filter((x) => x !== null);
  const allerede = valgt.length - lagt.length;
  b.send({ art: 'lukk pop' });
  if (lagt.length === 0) {
    b.ui.angre = taTilbakeSiste(b.ui.angre);
    b.send({ art: 'mal' });
    b.send({ art: 'toast', tekst: flervalgTekst('alle', lagt, allerede, []) });
    return;
  }
  const steder: Sted[] = b.iLesrekke(lagt.flatMap((x) => b.stederFor(x.e.id)));
  if (hvordan === 'alle') {
    steder.filter((s) => s.st === 'bytt').forEach((s, n) => b.ui.sweep.set(s.nøkkel, n * 30));
    b.send({ art: 'mal' });
    b.send({ art: 'toast', tekst: flervalgTekst('alle', lagt, allerede, steder), angre: true });
  } else if (hvordan === 'senere') {
    b.send({ art: 'mal' });
    b.send({ art: 'toast', tekst: flervalgTekst('senere', lagt, allerede, steder), angre: true });
  } else {
    b.send({ art: 'mal' });
    b.send({
      art: 'gå gjennom',
      steder: steder.filter((s) => b.synlig(s)),
      tittel: flervalgTittel(lagt.length),
      ent: null,
      tatt: true,
    });
  }
}
