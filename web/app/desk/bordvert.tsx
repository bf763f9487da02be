// The desk host: turns a chosen folder or set of documents into a running review desk. It
// creates one desk in an element that fills the window, feeds it the folder reader's files as
// they come, links it to the folder's project through the project session,
// and tears all of it down when the folder is closed. Beside it lie the scan-choice functions
// the root and the scan-options dialog use.
import { useEffect, useRef } from 'react';
import { harBakside } from '../../boot/bro';
import { kommandoklient as kk } from '../kommandoklient';
import { lagret } from '../../boot/lagret';
import { erVarm, lesFilbytes, lesForBord, tømFilbuffer } from '../../scan/bord';
import type { LestDokument, ListedFile } from '../../documents';
import { alleTyper, gruppetabell, HENDELSE_ENDRET, type Funn } from '../../detect';
import {
  endreSkjulesAlltid, fjernSkjulesAlltid, leggTilSkjulesAlltid, lesSkjulesAlltid, settKilderSkjulesAlltid,
} from '../../projects/skjulesalltid';
import { låsteGrupper, låsteTyper, medLåste, prosjekterTillatt, retningslinjer, sattAv, standardGrupper } from '../../organisation';
import { gjengivere } from './gjengivere';
import { lagreEndringslogg } from './endringslogg';
import type { Utvalg } from '../rotlogikk';
import { Arbeidsbord, BORDTEKST, type Bildeekstra } from './arbeidsbord';
import { Kopidialog, type Kopiverter } from './kopier';
import { lagKopierFra, prøvKopierFra, type Skannevalg } from '../../gjennomgang';
import { skriververden } from '../../runs/skriververden';
import { kopispor, loggLagretFra } from './kopispor';
import type { Mappebuffer, Mappelesing } from '../../scan';
import type { Bordfil, Lagrestatus, Policylås } from './typer';
import { lagreNummerbok, åpneNummerbok, type ÅpenNummerbok } from '../../keys';
import { nummerbokkall } from '../../projects';

// ---- scan choices ---------------------------------------------------------------------------

/** The groups the user chooses from: the group table without "jobb" and "alder". */
export const tilbudteGrupper = () => gruppetabell.filter((g) => g.id !== 'jobb' && g.id !== 'alder');

function jsonListe(tekst: string | null): string[] | null {
  if (tekst === null) return null;
  try {
    const v = JSON.parse(tekst);
    return Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : null;
  } catch {
    return null;
  }
}

export function lagredeSkannevalg(): Skannevalg {
  const tilbudt = tilbudteGrupper();
  const ider = new Set<string>(tilbudt.map((g) => g.id));
  let grupper: string[] = standardGrupper();
  const lagrede = jsonListe(lagret.les('skann-grupper'));
  if (lagrede) {
    grupper = lagrede.filter((g) => ider.has(g));
    const kjent = jsonListe(lagret.les('skann-grupper-kjent'));
    if (kjent) {
      for (const g of tilbudt) if (g.standard && !lagrede.includes(g.id) && !kjent.includes(g.id)) grupper.push(g.id);
    } else if (!grupper.includes('skilt')) grupper.push('skilt');
  }
  return { skann: lagret.les('skann') !== '0', grupper, ansikter: lagret.les('ansikter') !== '0' };
}

/** The stored choice, widened by the policy. */
export function startSkannevalg(): Skannevalg {
  const s = lagredeSkannevalg();
  const p = retningslinjer();
  return {
    skann: s.skann || (p !== null && p.utenSkanning === false),
    grupper: medLåste(s.grupper),
    ansikter: s.ansikter || p?.ansikterAlltid === true,
  };
}
export const lesSkannevalg = startSkannevalg;

export function lagreSkannevalg(s: Skannevalg): void {
  lagret.skriv('skann', s.skann ? '1' : '0');
  lagret.skriv('skann-grupper', JSON.stringify(s.grupper));
  lagret.skriv('skann-grupper-kjent', JSON.stringify(tilbudteGrupper().map((g) => g.id)));
  lagret.skriv('ansikter', s.ansikter ? '1' : '0');
}

const liste = (navn: string[]) => (navn.length <= 1 ? navn.join('') : navn.slice(0, -1).join(', ') + ' og ' + navn[navn.length - 1]);

export function gruppesammendrag(rader: { navn: string; på: boolean }[]): string {
  const på = rader.filter((r) => r.på).map((r) => r.navn.toLowerCase());
  const av = rader.filter((r) => !r.på).map((r) => r.navn.toLowerCase());
  if (på.length === 0) return 'Ingenting valgt ennå';
  if (av.length === 0) return `Alt Nivra kjenner (${rader.length} typer)`;
  if (på.length >= av.length) return 'Alt unntatt ' + liste(av);
  return 'Bare ' + liste(på);
}

export function avslåtteTyper(grupper: readonly string[]): string[] {
  const på = new Set([...grupper, ...låsteGrupper()]);
  const beholdt = new Set(gruppetabell.filter((g) => på.has(g.id)).flatMap((g) => g.typer as readonly string[]));
  return [...alleTyper()].filter((t) => gruppetabell.some((g) => (g.typer as readonly string[]).includes(t)) && !beholdt.has(t));
}

export function utenProsjektTekst(u: Pick<Utvalg, 'utvalg'>): string {
  if (u.utvalg)
    return 'Bare noen av dokumentene i mappen er valgt, så Nivra husker ikke dette. Åpne hele mappen, eller ett dokument, for å kunne fortsette senere.';
  if (prosjekterTillatt()) return 'Nivra fikk ikke til å lagre denne mappen.';
  return `${sattAv()}: Nivra husker ikke mappene.`;
}

export function retningslinjeLås(): Policylås | null {
  const p = retningslinjer();
  if (!p) return null;
  return { grupper: låsteGrupper(), typer: låsteTyper(), kodeform: p.kodeform, ansikter: p.ansikterAlltid, tekst: sattAv() };
}

// ---- the host ---------------------------------------------------------------------------------

/** The project session as the host uses it; it arrives with its own module when that is built. */
interface Økt {
  ref?: unknown;
  buffer?: Mappebuffer;
  opptatt?: string | null;
  navn?: string | null;
  følg?(bord: Arbeidsbord): void;
  påStatus?(f: (s: Lagrestatus) => void): void;
  endret?(): void;
  lagreNå?(): Promise<unknown>;
  døp?(navn: string | null): Promise<unknown>;
  ferdig?(lesing: unknown, bord: Arbeidsbord): Promise<unknown>;
  lukk?(): void;
  kopimappe?(svart: boolean): Promise<string | null>;
  brukteKopimappe?(mappe: string, svart: boolean, navn: Record<string, string>): Promise<unknown>;
}
type Øktfabrikk = (u: Utvalg, skann: boolean, valg: () => Skannevalg) => Promise<Økt | null> | Økt | null;

async function finnØktfabrikk(): Promise<Øktfabrikk | null> {
  try {
    const m = (await import('../prosjektokt')) as Record<string, unknown>;
    return typeof m.Prosjektøkt === 'function' ? (m.Prosjektøkt as Øktfabrikk) : null;
  } catch {
    return null;
  }
}

let førsteBordÅpnet = false;

export interface Bordvertprops {
  valgt: Utvalg;
  skann: boolean;
  av: string[];
  ansikter: boolean;
  live: boolean;
  grupperEndret?: (grupper: string[]) => void;
  ansikterEndret?: (på: boolean) => void;
  tilbake?: () => void;
  hjem?: () => void;
  egneMerkinger?: () => void;
  tilValg?: (bestemt: boolean, ulagret: boolean) => void;
  påProsjekt?: (p: Økt | null) => void;
  ulagret?: { current: (() => boolean) | null };
  /** Tests hand in a project session; in the program it comes from its own module. */
  øktfabrikk?: Øktfabrikk | null;
}

const stille = <T,>(p: Promise<T>) => p.catch(() => undefined);

/** Starts one desk with its read; answers its tear-down. */
export function startBord(rot: HTMLElement, p: Bordvertprops): { bord: Arbeidsbord; lukk: () => void; ferdig: Promise<void> } {
  const u = p.valgt;
  let lukket = false;
  let sistUlagret = false;
  let økt: Økt | null = null;
  let ansikterNå = p.ansikter;
  let startet = false;
  const bufferKø: [Bordfil, Funn[], boolean][] = [];
  let venteT: ReturnType<typeof setTimeout> | 0 = 0;
  let lesing: Mappelesing | null = null;
  const avbryt = new AbortController();
  const harBro = harBakside;

  const meldUlagret = () => {
    const nå = !lukket && p.ulagret?.current?.() === true;
    if (nå === sistUlagret) return;
    sistUlagret = nå;
    void stille(kk.avslutningUlagret(nå));
  };

  // The number book of the key in use, loaded beside the desk; until it is there (or when it
  // cannot be had) the labels take running numbers.
  let nummerbok: ÅpenNummerbok | null = null;
  const nummerbokLast = harBro() ? åpneNummerbok(nummerbokkall) : null;
  // The copy dialog's hooks, given to the desk's options and to the dialog alike.
  const kopiverter: Kopiverter = {
    prøvKopier: (a) => prøvKopierFra(skriververden, retningslinjer, lesing, a, økt),
    lagKopier: (a) => lagKopierFra(skriververden, retningslinjer, lesing, a, økt, kopispor(økt)),
    åpneKopier: (sti) => void stille(kk.openFolder(sti)),
  };
  const bord = new Arbeidsbord({
    ...kopiverter,
    nummerbok: {
      get bok() {
        return nummerbok?.bok ?? null;
      },
      lagre: () => {
        const å = nummerbok;
        if (!å) return;
        // Merged into the file read again under the books' lock; when the file gave one of
        // its numbers to someone else, the desk numbers again from the file's book.
        lagreNummerbok(nummerbokkall, å).then(
          (skrev) => !skrev && !lukket && bord.nummerbokByttet(),
          (e: unknown) => console.warn('nummerbok:', e),
        );
      },
    },
    rot,
    tittel: u.tittel,
    filer: u.filer.map((f, i) => ({ id: `doc-${i}`, navn: f.relative || f.name, ext: f.ext.toLowerCase() })),
    gjengivere,
    skann: p.skann,
    av: p.av,
    ansikter: p.ansikter,
    live: p.live,
    låst: retningslinjeLås(),
    kilde: u.sti,
    hentBytes: (fil) => {
      if (lukket) return Promise.reject(new Error(BORDTEKST.mappeLukket));
      const i = Number(fil.id.slice(4));
      const listet = u.filer[i];
      if (!listet) return Promise.reject(new Error(BORDTEKST.mappeLukket));
      return lesFilbytes(listet);
    },
    endret: () => {
      økt?.endret?.();
      meldUlagret();
    },
    ansikterEndret: (på) => {
      ansikterNå = på;
      p.ansikterEndret?.(på);
      økt?.endret?.();
    },
    grupperEndret: p.grupperEndret,
    tilbake: p.tilbake,
    hjem: p.hjem,
    egneMerkinger: p.egneMerkinger,
    tilValg: p.tilValg,
    egneOmfang: (verdi, kilder) => settKilderSkjulesAlltid(verdi, kilder ?? []),
    leggTilEgne: (verdi, type, fra) => leggTilSkjulesAlltid(verdi, type, fra),
    endreEgne: (verdi, ny) => (ny ? endreSkjulesAlltid(verdi, ny) : fjernSkjulesAlltid(verdi)),
    lagreLogg: (l) => lagreEndringslogg(l.forslag, l.filtype, l.data).then((sti) => (sti && loggLagretFra(u, økt, l), sti)),
  });
  const kopidialog = new Kopidialog(bord, kopiverter);
  bord.kopier = kopidialog;
  if (p.ulagret) p.ulagret.current = () => bord.ulagretUnderLesing();
  nummerbokLast?.then(
    (å) => {
      if (lukket) return;
      nummerbok = å;
      bord.nummerbokByttet();
    },
    (e: unknown) => console.warn('nummerbok:', e),
  );

  const egne = () => void lesSkjulesAlltid().then((l) => !lukket && bord.brukEgne(l)).catch(() => undefined);
  egne();
  addEventListener(HENDELSE_ENDRET, egne);

  if (p.skann) {
    bord.åpner();
    if (!erVarm()) bord.gjørKlar(true);
  } else {
    if (!førsteBordÅpnet) bord.venterPåFørste(true);
    else venteT = setTimeout(() => !lukket && bord.venterPåFørste(true), 250);
    førsteBordÅpnet = true;
  }

  const valgNå = (): Skannevalg => {
    const av = new Set(bord.lager.av);
    return { skann: p.skann, grupper: gruppetabell.filter((g) => g.typer.every((t) => !av.has(t))).map((g) => g.id), ansikter: ansikterNå };
  };

  const tilBord = (d: LestDokument): Bordfil => ({ ...d, name: d.name, ext: d.ext.toLowerCase() });

  const ferdig = (async () => {
    try {
      const fabrikk = p.øktfabrikk !== undefined ? p.øktfabrikk : await finnØktfabrikk();
      økt = fabrikk ? ((await Promise.resolve(fabrikk(u, p.skann, valgNå)).catch(() => null)) ?? null) : null;
      if (lukket) {
        økt?.lukk?.();
        return;
      }
      økt?.følg?.(bord);
      kopidialog.brukProsjekt((økt?.ref as { kilde?: string } | undefined)?.kilde);
      p.påProsjekt?.(økt);
      if (harBro()) void stille(kk.menyProsjekt(!!økt && !økt.opptatt));
      if (økt) {
        bord.koblProsjekt({
          navn: økt.navn ?? undefined,
          skrivbar: !økt.opptatt,
          lagreNå: () => økt?.lagreNå?.(),
          døp: (n) => økt?.døp?.(n),
        });
        økt.påStatus?.((s) => {
          if (!lukket) bord.lagring(s);
          meldUlagret();
        });
      } else bord.koblProsjekt(null, { s: 'av', tekst: utenProsjektTekst(u) });

      if (harBro()) void stille(kk.lesingPagar(true));
      try {
        lesing = (await lesForBord(
          { sti: u.sti, filer: u.filer as ListedFile[], som: u.som },
          p.skann,
          {
            filStart: (id) => {
              if (lukket || !p.skann) return;
              if (!startet) {
                startet = true;
                bord.skanningStart();
                for (const [f, funn, b] of bufferKø.splice(0)) bord.filLest(f, funn, b);
              }
              bord.filLeses(id);
            },
            filForhånd: (d) => !lukket && bord.filForhånd(tilBord(d)),
            gjørKlar: (på) => !lukket && bord.gjørKlar(på),
            filFerdig: (_i, d, funn, ekstra, fraBuffer) => {
              if (lukket) return;
              if (venteT) clearTimeout(venteT);
              venteT = 0;
              const x = ekstra as Bildeekstra;
              if (x && (x.sider || x.bilde || x.medier)) bord.bilderFor(d.id, x);
              const f = tilBord(d);
              if (p.skann) {
                if (fraBuffer && !startet) bufferKø.push([f, funn, true]);
                else bord.filLest(f, funn, fraBuffer);
              } else bord.filKlar(f);
            },
          },
          økt?.buffer,
          avbryt.signal,
        ));
      } finally {
        if (harBro()) void stille(kk.lesingPagar(false));
      }
      if (lukket || !lesing) return;
      const les = lesing;
      if (venteT) clearTimeout(venteT);
      if (p.skann) bord.gjørKlar(false);
      else bord.venterPåFørste(false);
      les.rader.forEach((r, i) => {
        if (r.steg === 'feilet') bord.filUleselig(`doc-${i}`, r.feil || 'filen kan ikke leses');
      });
      if (p.skann) {
        for (const [f, funn, b] of bufferKø.splice(0)) bord.filLest(f, funn, b);
        await bord.skanningFerdig(les.filer.map(tilBord), les.funn, !startet);
      }
      if (lukket) return;
      if (økt?.ferdig) await økt.ferdig(lesing, bord);
      else bord.startHistorikk([], { mappe: u.sti });
      if (økt?.opptatt && !lukket) bord.melding(`${økt.opptatt} Det du gjør her, lagres ikke.`);
    } catch (e) {
      if (venteT) clearTimeout(venteT);
      if (!lukket) {
        bord.venterPåFørste(false);
        bord.skanningFeilet(e instanceof Error ? e.message : String(e));
      }
    }
  })();

  const lukk = () => {
    if (venteT) clearTimeout(venteT);
    removeEventListener(HENDELSE_ENDRET, egne);
    lukket = true;
    avbryt.abort();
    økt?.lukk?.();
    p.påProsjekt?.(null);
    if (p.ulagret) p.ulagret.current = null;
    meldUlagret();
    if (harBro()) void stille(kk.menyProsjekt(false));
    bord.lukk();
    tømFilbuffer();
  };
  return { bord, lukk, ferdig };
}

export function Bordvert(p: Bordvertprops) {
  const rot = useRef<HTMLDivElement>(null);
  const props = useRef(p);
  props.current = p;
  useEffect(() => {
    if (!rot.current) return;
    const { lukk } = startBord(rot.current, {
      ...props.current,
      grupperEndret: (g) => props.current.grupperEndret?.(g),
      ansikterEndret: (a) => props.current.ansikterEndret?.(a),
      tilbake: () => props.current.tilbake?.(),
      hjem: () => props.current.hjem?.(),
      egneMerkinger: () => props.current.egneMerkinger?.(),
      tilValg: (b, u) => props.current.tilValg?.(b, u),
      påProsjekt: (x) => props.current.påProsjekt?.(x),
    });
    return lukk;
  }, [p.valgt, p.skann]);
  return <div className="bordvert" ref={rot} />;
}

export default Bordvert;
