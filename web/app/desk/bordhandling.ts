// The desk's buttons: every `data-act` of its panels and popovers, dispatched to what it does.
import { gruppetabell } from '../../detect';
import { settAv } from '../../gjennomgang';
import { nesteRamme, cssEsc } from './hjelpere';
import { valgPopHtml } from './paneler';
import { døp } from './navn';
import { tømFlervalg, bekreftFlervalg } from './flervalg';
import { lukkDialog } from './tastevirke';
import { svarTur, gåGjennom } from './tur';
import { velgForm, type Slørfelt } from './slorvirke';
import type { Bordhandling, Knappepanel } from './flate';

export function bordgrupper(_bord: Knappepanel) {
  return gruppetabell.filter((g) => g.id !== 'jobb' && g.id !== 'alder');
}

export function byttGruppe(bord: Knappepanel, id: string): void {
  const g = bordgrupper(bord).find((x) => x.id === id);
  if (!g || bord.låstValg('gruppe', id)) return;
  const av = new Set(bord.lager.av);
  const noenPå = g.typer.some((t) => !av.has(t));
  bord.angrepunkt();
  bord.sett(settAv(bord.lager, [...g.typer], !noenPå));
  const nå = new Set(bord.lager.av);
  bord.o.grupperEndret?.(
    bordgrupper(bord)
      .filter((x) => x.typer.some((t) => !nå.has(t)))
      .map((x) => x.id),
  );
  bord.mal();
  if (bord.ui.pop?.kind === 'valg') bord.$('#popRoot')!.innerHTML = valgPopHtml(bord);
}

export function handling(bord: Knappepanel, act: string, el: HTMLElement): void {
  if (bord.kopier?.handling(act, el)) return;
  switch (act) {
    case 'undo':
      bord.angre();
      return;
    case 'toast-lukk':
      if (bord.ui.toastT) clearTimeout(bord.ui.toastT);
      bord.ui.toastT = 0;
      bord.$('#toastRoot')?.replaceChildren();
      return;
    case 'toast-menu': {
      bord.$('#toastRoot')?.replaceChildren();
      const e = bord.ui.lastEnt ? bord.ent(bord.ui.lastEnt) : undefined;
      const første = e ? bord.iLesrekke(bord.stederFor(e.id).filter((s) => bord.synlig(s)))[0] : undefined;
      if (første) void bord.gåTilSted(første).then(() => bord.åpneStedPop(første));
      return;
    }
    case 'close':
      lukkDialog(bord);
      return;
    case 'skipscan':
      bord.overta();
      return;
    case 'hjem':
      bord.o.hjem?.();
      return;
    case 'døp':
      døp(bord);
      return;
    case 'egne':
      bord.o.egneMerkinger?.();
      return;
    case 'egne-omfang': {
      const verdi = (el.dataset.verdi ?? '').toLowerCase();
      const oppf = bord.egneListe.find((x) => x.verdi.toLowerCase() === verdi);
      if (!oppf || !bord.o.kilde || !bord.o.egneOmfang) return;
      const her = !!oppf.kilder?.length;
      bord.egneEndring(bord.o.egneOmfang(oppf.verdi, her ? undefined : [bord.o.kilde]));
      bord.toast(her ? `«${oppf.verdi}» gjelder nå overalt.` : `«${oppf.verdi}» gjelder nå bare i denne mappen.`);
      return;
    }
    case 'slor-stil':
    case 'slor-fjern': {
      const id = el.dataset.id;
      const slør = (bord.lager.slør ?? []) as Slørfelt[];
      const v = slør.find((x) => x.id === id);
      if (!v) return;
      bord.angrepunkt();
      if (act === 'slor-fjern') {
        bord.sett({ ...bord.lager, slør: slør.filter((x) => x.id !== id) });
        bord.mal();
        bord.toast('Sløringen er tatt bort.', true);
        return;
      }
      const blokk = v.stil !== 'blokk';
      bord.sett({
        ...bord.lager,
        slør: slør.map((x) => (x.id === id ? { ...x, stil: blokk ? 'blokk' : 'piksel' } : x)),
      });
      bord.mal();
      bord.toast(blokk ? 'Området dekkes helt i kopien.' : 'Området pikseleres i kopien.', true);
      return;
    }
    case 'slor-form':
      velgForm(bord, el.dataset.form);
      return;
    case 'slor-ga': {
      const v = (bord.lager.slør ?? []).find((x) => x.id === el.dataset.id);
      if (!v) return;
      void bord
        .visDok(v.fil, bord.ui.doc === v.fil)
        .then(() =>
          nesteRamme().then(() => bord.$(`[data-slor-id="${cssEsc(v.id)}"]`)?.scrollIntoView?.({ block: 'center' })),
        );
      return;
    }
    case 'egne-bytt':
      bord.ui.egneÅpne = !bord.ui.egneÅpne;
      bord.tegnRegister();
      return;
    case 'kant-v':
      bord.settKanter({ ...bord.uten, v: !bord.uten.v });
      return;
    case 'kant-h':
      bord.settKanter({ ...bord.uten, h: !bord.uten.h });
      return;
    case 'valg-bytt':
      bord.ui.valgÅpne = !bord.ui.valgÅpne;
      bord.tegnRegister();
      return;
    case 'valg':
      if (bord.ui.pop?.kind === 'valg') bord.lukkPop();
      else bord.åpneValg(el);
      return;
    case 'utvalg-tom':
      bord.utvalg.clear();
      bord.settUtvalg();
      return;
    case 'ansikter-bytt':
      if (bord.låstValg('ansikter', true)) return;
      bord.ansikterPå = !bord.ansikterPå;
      bord.versjon++;
      bord.o.ansikterEndret?.(bord.ansikterPå);
      bord.mal();
      // The open dialog tries the copies again as it is drawn; a closed one after its wait.
      bord.kopier?.tegnIgjen();
      bord.kopier?.prøvSnart();
      bord.toast(
        bord.ansikterPå
          ? 'Ansiktene pikseleres i kopien.'
          : 'Ansiktene står i kopien. Det du har tegnet, pikseleres likevel.',
      );
      return;
    case 'zoom-inn':
      bord.zoomTrinn(1);
      return;
    case 'zoom-ut':
      bord.zoomTrinn(-1);
      return;
    case 'zoom-0':
      bord.settZoom(1);
      return;
    case 'allcheck':
      bord.alleUavklart?.();
      return;
    case 'c-alle':
      bord.bekreftKandidat('alle');
      return;
    case 'c-senere':
      bord.bekreftKandidat('senere');
      return;
    case 'c-existing':
    case 'c-gjennom':
      bord.bekreftKandidat('gjennom');
      return;
    case 'historikk':
      bord.endringer.veksle();
      return;
    case 'hist-lukk':
      bord.endringer.veksle(false);
      return;
    case 'hist-eksport':
      bord.endringer.eksport = !bord.endringer.eksport;
      bord.endringer.vis();
      return;
    case 'logg':
      void bord.endringer.eksporter(
        el.dataset.art === 'sensitiv' ? 'sensitiv' : 'delbar',
        el.dataset.type === 'pdf' ? 'pdf' : 'csv',
      );
      return;
    case 'hist-ut':
      bord.endringer.taUt(el.dataset.hist ?? '');
      return;
    case 'hist-hit':
      bord.endringer.tilbake(el.dataset.hist ?? '');
      return;
    case 'hist-vis':
      bord.endringer.visPost(el.dataset.hist ?? '');
      return;
    case 'm-alle':
    case 'm-gjennom':
    case 'm-senere':
      bekreftFlervalg(bord, act.slice(2) as 'alle' | 'gjennom' | 'senere');
      return;
    case 'm-avbryt':
      tømFlervalg(bord);
      return;
    case 'd-bytt':
    case 'd-behold':
    case 'd-neste':
    case 'd-forrige':
    case 'd-stopp':
      svarTur(bord, act.slice(2) as 'bytt' | 'behold' | 'neste' | 'forrige' | 'stopp');
      return;
    case 'o-bytt':
    case 'o-behold':
    case 'o-gjennom':
    case 'o-beholdalle':
    case 'o-fjern':
    case 'o-barehenne':
    case 'o-glemalltid':
      bord.stedHandling(act);
      return;
    default:
      return;
  }
}

/** What a panel asks the desk to do. */
export function send(bord: Knappepanel, h: Bordhandling): void {
  switch (h.art) {
    case 'mal':
      bord.mal();
      return;
    case 'toast':
      bord.toast(h.tekst, h.angre, h.ent);
      return;
    case 'lukk pop':
      bord.lukkPop();
      return;
    case 'angrepunkt':
      bord.angrepunkt();
      return;
    case 'sett':
      bord.sett(h.lager);
      return;
    case 'gå gjennom':
      void gåGjennom(bord, h.steder, h.tittel, h.ent, h.tatt);
      return;
  }
}
