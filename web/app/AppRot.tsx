// The root of the interface: what the window shows (the start screen, the desk of an open
// folder, the full pages and the dialogs that belong to no single screen), how a chosen
// folder, document, dropped or opened path or remembered project becomes a selection, and
// the only receiver of the back end's events "meny", "avslutter", "apne-stier", "egne-fil"
// and "nokkelpakke-tilbud".
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type ComponentType } from 'react';
import { harBakside, lyttHendelse } from '../boot/bro';
import type { Ventende } from '../boot/kommandoer';
import { lagret } from '../boot/lagret';
import type { ListedFile } from '../documents';
import { gruppetabell } from '../detect/lett';
import type { Skannevalg } from '../gjennomgang';
import { settLokalNøkkelKilde, alleProsjekter, GLEM_ETTER_DAGER, nyPid, prosjektIdFor, prosjektlager, ryddGamleProsjekter, STANDARD_PID, type Prosjektkilde, type Prosjektrad, type Prosjektref } from '../projects';
import { skrivRevisjon } from '../organisation';
import { LIVE_HENDELSE, liveValgt, sikkerhetskopiValgt } from './brytere';
import { Innstillingsvindu, STARTPROSJEKTER_HENDELSE, UTEN_REGLER, type Innstillingsregler } from './innstillinger';
import { kommandoklient as kk, NØKKELRING_HENDELSE, settNøkkelringSpørsmål } from './kommandoklient';
import { Modalramme } from './modal';
import { Navngiving, Prosjektside, Prosjektvalg, Savnet, Startprosjekter } from './prosjekter';
import { prosjektkilder } from './prosjektkilder';
import type { Prosjektvisning } from './prosjektvisning';
import {
  feilmelding,
  gamleKopier,
  glemHendelse,
  låsVedEndring,
  mappeAv,
  menyvirkning,
  ROTTEKST,
  sisteLedd,
  størrelse,
  utvalgFraStier,
  type Kopirad,
  type Utvalg,
} from './rotlogikk';
import { Spørkø, spørBruker, spørsmålÅpent, Spørvert } from './sporsmal';
import { Tilbakeføring, TilbakeføringResultat } from './tilbakeforing';
import type { LagretTekst } from './text/tekstlager';
import {
  EgneFørste,
  flyttSpørsmål,
  navngivingTekster,
  Nøkkelringvakt,
  Nøkkelringvarsel,
  nyttProsjektForslag,
  Påminnelse,
  Startkort,
  Startramme,
  Vilkårsmodal,
  ÅPENT_FINN,
  ÅPENT_GLEM,
  type Nøkkelringtilstand,
} from './start';
import { godtaVilkår, godtatteVilkår } from './vilkar';
import { Vilkårssteg } from './vilkarssteg';

// The text tool, the own-markings page and the saved texts bring the detection engine and the
// document readers (megabytes of script): they load when first opened, so the start screen
// is drawn without them.
const Tekstverktøy = lazy(() => import('./text/tekstverktoy').then((m) => ({ default: m.Tekstverktøy })));
const EgneMerkingerSide = lazy(() => import('./egnemerkinger').then((m) => ({ default: m.EgneMerkingerSide })));
const lagredeTekster = () => import('./text/tekstlager').then((m) => m.lagredeTekster());

export type { Utvalg } from './rotlogikk';

/** The project session's services the root uses (the desk's project link). */
export interface Øktjenester {
  prosjektKildeFor(u: Utvalg): Prosjektkilde | null;
  prosjekterIKilden(k: Prosjektkilde): Promise<Prosjektrad[]>;
  /** The saved review of the selection's project when it holds a decision, with its scan choice. */
  lagretGjennomgang(u: Utvalg): Promise<{ skannevalg?: Partial<Skannevalg> } | null>;
  glemProsjekt(u: Utvalg): Promise<unknown>;
  lagreAlleØkter(): Promise<unknown>;
}

export interface Skannetjenester {
  les(): Skannevalg;
  lagre(s: Skannevalg): void;
  avslåtteTyper(grupper: readonly string[]): string[];
}

/** What the policy decides for the root and the settings screen. */
export interface Regler {
  prosjekterTillatt: boolean;
  glemEtterDager: number | null;
  innstillinger: Innstillingsregler;
}

export interface Rottjenester {
  økt: Øktjenester;
  skann: Skannetjenester;
  regler: () => Regler;
  /** Screens of other parts, fetched after the first screen; each is drawn once it has loaded. */
  Bordvert?: ComponentType<Record<string, unknown>>;
  Skannevalgdialog?: ComponentType<Record<string, unknown>>;
  Velkomst?: ComponentType<Record<string, unknown>>;
  /** The onboarding's record of which key intros were shown, and what there is to introduce. */
  nøkkelintro?: {
    vist(type: 'privat'): boolean;
    merk(type: 'privat'): void;
    for(type: 'privat'): Promise<string | null>;
  };
  Nøkkelpanel?: ComponentType<Record<string, unknown>>;
  Kopiliste?: ComponentType<Record<string, unknown>>;
  /** The offer of a key package that came by link or file. */
  Nøkkelpakketilbud?: ComponentType<{ ventende: Ventende; onLukk: () => void }>;
  /**
   * Settles once the desk's and the project session's parts are in place (they arrive after
   * the start screen); opening a selection waits for it.
   */
  deskKlar?: () => Promise<void>;
}

const prosjekterTillattAv = (t: Rottjenester) => t.regler().prosjekterTillatt;

/** Without the project session: the project store alone, and no saved review to open on. */
export function enkleØkttjenester(tillatt: () => boolean): Øktjenester {
  return {
    prosjektKildeFor: (u) =>
      u.utvalg || u.filer.length === 0 || !tillatt()
        ? null
        : { som: u.som, sti: u.som === 'dokument' ? u.filer[0].path : u.sti },
    prosjekterIKilden: async (k) => prosjektlager.iKilden(await prosjektIdFor(k)),
    lagretGjennomgang: async () => null,
    glemProsjekt: async (u) => {
      const k = enkleØkttjenester(tillatt).prosjektKildeFor(u);
      if (k) await prosjektlager.glem({ kilde: await prosjektIdFor(k), pid: u.prosjekt?.pid ?? STANDARD_PID });
    },
    lagreAlleØkter: async () => undefined,
  };
}

export const STANDARD_SKANNEVALG = (): Skannevalg => ({
  skann: true,
  grupper: gruppetabell.filter((g) => g.standard).map((g) => g.id),
  ansikter: true,
});

export const enkleSkannetjenester: Skannetjenester = {
  les: STANDARD_SKANNEVALG,
  lagre: () => undefined,
  avslåtteTyper: (grupper) => {
    const på = new Set(grupper);
    return gruppetabell.filter((g) => !på.has(g.id)).flatMap((g) => [...g.typer]);
  },
};

type Overlag = null | 'innstillinger' | 'renstekst' | 'prosjektside' | 'alltid' | 'vilkår' | 'nøkkel' | 'kopier';
type Navngivingsønske = { modus: 'nytt' | 'kopi'; utvalg: Utvalg; fra?: Prosjektref; forslag: string };

// The drop area's two lines over the start screen while files are dragged over the window.
const SLIPPTEKST = {
  tittel: 'Slipp mappen eller dokumentet her',
  under: 'Nivra lager kopier ved siden av. Originalene blir ikke rørt.',
} as const;

// What the shell sends while files from outside are dragged over the window.
type Slipphendelse = { type?: unknown; stier?: unknown };

const radKilde = (r: { kilde: string; som: string }) => (r.som === 'dokument' ? mappeAv(r.kilde) : r.kilde);

export function Rot({ t }: { t: Rottjenester }) {
  const [godtatt, settGodtatt] = useState<string | null>(() => godtatteVilkår());
  const [valgt, settValgt] = useState<Utvalg | null>(null);
  const [deskNøkkel, settDeskNøkkel] = useState(0);
  const [venter, settVenter] = useState<{ utvalg: Utvalg; advarsel: boolean } | null>(null);
  const [skannevalg, settSkannevalg] = useState<Skannevalg>(() => t.skann.les());
  const [prosjektvalg, settProsjektvalg] = useState<Skannevalg | null>(null);
  const [live, settLive] = useState(liveValgt);
  const [opptatt, settOpptatt] = useState(false);
  const [feil, settFeil] = useState<string | null>(null);
  const [nylige, settNylige] = useState<Prosjektrad[]>([]);
  const [kopier, settKopier] = useState<Kopirad[]>([]);
  const [utsatt, settUtsatt] = useState(false);
  const [overlag, settOverlag] = useState<Overlag>(null);
  const [underSide, settUnderSide] = useState(false);
  const [valg, settValg] = useState<{ utvalg: Utvalg; rader: Prosjektrad[] } | null>(null);
  const [navngiving, settNavngiving] = useState<Navngivingsønske | null>(null);
  const [savnet, settSavnet] = useState<Prosjektvisning | null>(null);
  const [økt, settØkt] = useState<{ kilde: string; pid: string } | null>(null);
  const [nøkkelring, settNøkkelring] = useState<Nøkkelringtilstand | null>(null);
  const [intro, settIntro] = useState<string | null>(null);
  const [nøkkelpanel, settNøkkelpanel] = useState<{ start: string | null } | null>(null);
  const [pakketilbud, settPakketilbud] = useState<Ventende | null>(null);
  const [egneFørste, settEgneFørste] = useState<string | null>(null);
  const [slippVises, settSlippVises] = useState(false);
  const [startantall, settStartantall] = useState(() => lagret.les('startprosjekter'));
  const tilbake = Tilbakeføring();
  // The own-markings page: the file to import, and whether it was opened from the text tool.
  const [egneImport, settEgneImport] = useState<{ sti: string } | null>(null);
  const [egneFraTekst, settEgneFraTekst] = useState(false);
  const [direkte, settDirekte] = useState(false);
  const åpneEgne = (fraTekst: boolean, sti?: string) => {
    settEgneFraTekst(fraTekst);
    settDirekte(fraTekst);
    if (sti) settEgneImport({ sti });
    settOverlag('alltid');
  };
  // The text tool: made afresh for each saved text it opens, or "ny".
  const [tekstStart, settTekstStart] = useState<{ tekst: LagretTekst | null; n: number }>({ tekst: null, n: 0 });
  const åpneTekst = (tekst: LagretTekst | null = null) => {
    settTekstStart((t) => ({ tekst, n: t.n + 1 }));
    settDirekte(false);
    settOverlag('renstekst');
  };
  const åpneTekstRef = useRef(åpneTekst);
  åpneTekstRef.current = åpneTekst;
  const åpneEgneRef = useRef(åpneEgne);
  åpneEgneRef.current = åpneEgne;
  const tilbakeVelg = useRef(tilbake.velg);
  tilbakeVelg.current = tilbake.velg;
  const ulagret = useRef<(() => boolean) | null>(null);
  const forlateSpørsmål = useRef<Promise<boolean> | null>(null);
  const opptattRef = useRef(false);
  const tilstand = useRef({ godtatt, valgt, opptatt, økt, nylige });
  tilstand.current = { godtatt, valgt, opptatt, økt, nylige };
  const tj = useRef(t);
  tj.current = t;
  // The stored scan choice is read by the desk's part, which arrives after the first screen.
  const skannLes = useRef(t.skann.les);
  useEffect(() => {
    if (skannLes.current === t.skann.les) return;
    skannLes.current = t.skann.les;
    settSkannevalg(t.skann.les());
  }, [t.skann]);

  // --- leave guard ---------------------------------------------------------------------------
  const kanForlate = useCallback((modus: 'i-appen' | 'avslutter' = 'i-appen'): Promise<boolean> => {
    if (forlateSpørsmål.current) return forlateSpørsmål.current;
    if (!ulagret.current?.()) return Promise.resolve(true);
    const spør = modus === 'avslutter' ? kk.spør : spørBruker;
    const p = spør(ROTTEKST.forlate, ROTTEKST.gåUt, ROTTEKST.bli).finally(() => {
      forlateSpørsmål.current = null;
    });
    forlateSpørsmål.current = p;
    return p;
  }, []);

  const lukkDesk = () => {
    settValgt(null);
    settVenter(null);
    settProsjektvalg(null);
    ulagret.current = null;
  };

  const tilStart = async () => {
    if (!(await kanForlate())) return;
    settOverlag(null);
    lukkDesk();
  };

  // --- opening -------------------------------------------------------------------------------
  const åpneDesk = (u: Utvalg) => {
    settValgt(u);
    settDeskNøkkel((n) => n + 1);
    if (lagret.les('live-sett') !== '1' && lagret.les('live') === null) lagret.skriv('live-sett', '1');
  };

  const åpneUtvalg = async (u: Utvalg, besvart = false): Promise<void> => {
    if (!besvart && !(await kanForlate())) return;
    await tj.current.deskKlar?.();
    const økttj = tj.current.økt;
    let utvalg = u;
    if (!utvalg.prosjekt) {
      const kilde = økttj.prosjektKildeFor(utvalg);
      if (kilde) {
        const rader = await økttj.prosjekterIKilden(kilde).catch(() => [] as Prosjektrad[]);
        if (rader.length > 1) {
          settValg({ utvalg, rader });
          return;
        }
        utvalg = {
          ...utvalg,
          prosjekt: { pid: rader[0]?.ref.pid ?? STANDARD_PID, ...(rader[0]?.navn ? { navn: rader[0].navn } : {}) },
        };
      }
    }
    settValg(null);
    const lagretRev = await økttj.lagretGjennomgang(utvalg).catch(() => null);
    if (lagretRev) {
      const s = lagretRev.skannevalg ?? {};
      const kjente = new Set<string>(gruppetabell.map((g) => g.id));
      settProsjektvalg({
        skann: s.skann ?? true,
        grupper: (s.grupper ?? skannevalg.grupper).filter((g) => kjente.has(g)),
        ansikter: s.ansikter ?? skannevalg.ansikter,
      });
      settVenter(null);
      åpneDesk(utvalg);
      return;
    }
    settProsjektvalg(null);
    settValgt(null);
    settUnderSide(false);
    if (tj.current.Skannevalgdialog) settVenter({ utvalg, advarsel: false });
    // Without the scan-options dialog the scan starts on the stored choice.
    else await startSkann(utvalg, skannevalg, false);
  };

  const medOpptatt = async (f: () => Promise<void>) => {
    if (opptattRef.current) return;
    opptattRef.current = true;
    settOpptatt(true);
    settFeil(null);
    try {
      await f();
    } catch (e) {
      settFeil(feilmelding(e));
    } finally {
      opptattRef.current = false;
      settOpptatt(false);
    }
  };

  const åpneStier = (stier: readonly string[]) => {
    if (stier.length === 0 || opptattRef.current) return;
    void medOpptatt(async () => {
      const r = await utvalgFraStier(stier, (m) => kk.listDocuments(m), tilstand.current.valgt !== null);
      if ('feil' in r) {
        settFeil(r.feil);
        return;
      }
      if (r.merknad) settFeil(r.merknad);
      await åpneUtvalg(r.utvalg);
    });
  };

  const velgOgRens = async () => {
    if (opptattRef.current) return;
    try {
      åpneStier(await kk.velgMappeEllerDokumenter(ROTTEKST.velgTittel, ROTTEKST.velgKnapp));
    } catch (e) {
      settFeil(feilmelding(e));
    }
  };

  const åpneMappe = () =>
    void medOpptatt(async () => {
      const sti = await kk.pickFolder();
      if (!sti) return;
      const r = await utvalgFraStier([sti], (m) => kk.listDocuments(m), false);
      if ('feil' in r) settFeil(r.feil === ROTTEKST.kanIkkeLeseÉn ? ROTTEKST.ingenDokumenter : r.feil);
      else await åpneUtvalg(r.utvalg);
    });

  const åpneDokument = () =>
    void medOpptatt(async () => {
      const sti = await kk.pickFile();
      if (!sti) return;
      const mappe = mappeAv(sti);
      const fil = (await kk.listDocuments(mappe)).find((f) => f.path === sti);
      if (!fil) settFeil(ROTTEKST.kanIkkeLeseÉn);
      else await åpneUtvalg({ sti: mappe, tittel: fil.name, filer: [fil], som: 'dokument' });
    });

  const åpneRad = (r: Prosjektvisning) =>
    void medOpptatt(async () => {
      const mappe = radKilde(r);
      let filer = await kk.listDocuments(mappe).catch(() => [] as ListedFile[]);
      if (r.som === 'dokument') filer = filer.filter((f) => f.path === r.kilde);
      if (filer.length === 0) {
        settSavnet(r);
        return;
      }
      settOverlag(null);
      settSavnet(null);
      await åpneUtvalg({ sti: mappe, tittel: r.tittel ?? '', filer, som: r.som, prosjekt: { pid: r.ref.pid } });
    });

  // --- scanning --------------------------------------------------------------------------------
  const startSkann = async (u: Utvalg, s: Skannevalg, påNytt: boolean) => {
    if (sikkerhetskopiValgt()) {
      try {
        let filer = u.filer.map((f) => f.relative);
        if (!u.utvalg) {
          const ukjente = await kk.listUkjente(u.sti).catch(() => [] as string[]);
          filer = filer.concat(
            ukjente
              .filter((l) => l.endsWith(' (filtypen leses ikke)'))
              .map((l) => l.slice(0, -' (filtypen leses ikke)'.length)),
          );
        }
        await kk.sikkerhetskopiLag(u.sti, filer);
        void lastKopier();
      } catch (e) {
        settVenter(null);
        settFeil(ROTTEKST.kopiFeilet + feilmelding(e));
        return;
      }
    }
    if (påNytt) await tj.current.økt.glemProsjekt(u).catch(() => undefined);
    tj.current.skann.lagre(s);
    settSkannevalg(s);
    settProsjektvalg(null);
    åpneDesk(u);
    settVenter(null);
  };

  // --- projects --------------------------------------------------------------------------------
  const lastNylige = useCallback(async () => {
    settNylige(await alleProsjekter().catch(() => [] as Prosjektrad[]));
  }, []);

  const lastKopier = useCallback(async () => {
    const l = await kk.sikkerhetskopiListe().catch(() => null);
    if (Array.isArray(l)) settKopier(l);
  }, []);

  const erÅpen = (ref: Prosjektref) => økt !== null && økt.kilde === ref.kilde && økt.pid === ref.pid;

  const glemRad = async (r: Prosjektvisning) => {
    if (erÅpen(r.ref)) {
      settFeil(ÅPENT_GLEM);
      if (savnet && savnet.id === r.id) settSavnet(null);
      return;
    }
    try {
      await prosjektlager.glem(r.ref);
      skrivRevisjon(glemHendelse('appen', r.ref.kilde, 'bruker'));
      settNylige((l) => l.filter((x) => x.id !== r.id));
      settValg((v) => (v ? { ...v, rader: v.rader.filter((x) => x.id !== r.id) } : v));
      if (savnet && savnet.id === r.id) settSavnet(null);
    } catch (e) {
      settFeil(feilmelding(e));
      settOverlag(null);
    }
  };

  const nyttProsjekt = async (u: Utvalg) => {
    const kilde = t.økt.prosjektKildeFor(u);
    const antall = kilde ? (await t.økt.prosjekterIKilden(kilde).catch(() => [])).length : 0;
    settNavngiving({ modus: 'nytt', utvalg: u, forslag: nyttProsjektForslag(u.tittel, antall) });
  };

  const lagreSom = async (u: Utvalg) => {
    if (!økt) return;
    const meta = await prosjektlager.meta(økt).catch(() => null);
    settNavngiving({ modus: 'kopi', utvalg: u, fra: økt, forslag: (meta?.navn || u.tittel) + ' (kopi)' });
  };

  const opprettProsjekt = async (ønske: Navngivingsønske, navn: string) => {
    const fraValg = valg !== null;
    settNavngiving(null);
    settValg(null);
    if (!fraValg && !(await kanForlate())) return;
    try {
      const pid = nyPid();
      if (ønske.modus === 'kopi' && ønske.fra) {
        await tj.current.økt.lagreAlleØkter();
        const kilde = t.økt.prosjektKildeFor(ønske.utvalg);
        if (kilde) await prosjektlager.kopier(ønske.fra, { kilde: ønske.fra.kilde, pid }, kilde, navn);
      }
      await åpneUtvalg({ ...ønske.utvalg, prosjekt: { pid, navn } }, true);
    } catch (e) {
      settFeil(feilmelding(e));
    }
  };

  const finnFlyttet = async (r: Prosjektvisning) => {
    if (erÅpen(r.ref)) {
      settFeil(ÅPENT_FINN);
      return;
    }
    try {
      const sti = r.som === 'dokument' ? await kk.pickFile() : await kk.pickFolder();
      if (!sti) return;
      const filer = await kk.listDocuments(r.som === 'dokument' ? mappeAv(sti) : sti).catch(() => [] as ListedFile[]);
      const levert = await prosjektlager.levert(r.ref).catch(() => null);
      const stier = r.som === 'dokument' ? [sti.split(/[/\\]/).pop() ?? sti] : filer.map((f) => f.relative);
      const kjent = Object.keys(levert?.filer ?? {});
      const treff = kjent.filter((k) => stier.includes(k)).length;
      const spm = flyttSpørsmål(r.som, treff, kjent.length);
      if (spm && !(await spørBruker(spm.tekst, spm.ja))) return;
      const flyttet = await prosjektlager.flytt(r.ref.kilde, { som: r.som, sti });
      await lastNylige();
      settSavnet(null);
      const pid = flyttet.pider[r.ref.pid] ?? r.ref.pid;
      åpneRad({ ...r, kilde: sti, ref: { kilde: flyttet.kilde, pid } });
    } catch (e) {
      settFeil(feilmelding(e));
    }
  };

  // --- the keyring notice ----------------------------------------------------------------------
  const vakt = useRef<Nøkkelringvakt | null>(null);
  if (!vakt.current) vakt.current = new Nøkkelringvakt(settNøkkelring);

  // --- events and start-up tasks -----------------------------------------------------------------
  const håndterMeny = useRef<(id: string) => void>(() => undefined);
  håndterMeny.current = (id: string) => {
    const s = tilstand.current;
    const v = menyvirkning(id, {
      godtatt: s.godtatt !== null,
      spørsmål: spørsmålÅpent(),
      opptatt: opptattRef.current,
      deskÅpen: s.valgt !== null,
      økt: s.økt !== null,
    });
    if (!v) return;
    switch (v.slag) {
      case 'hendelse':
        dispatchEvent('detalj' in v ? new CustomEvent(v.navn, { detail: v.detalj }) : new CustomEvent(v.navn));
        return;
      case 'side':
        settUnderSide(venter !== null);
        if (v.side === 'renstekst') {
          åpneTekstRef.current();
          return;
        }
        if (v.side === 'alltid') {
          åpneEgneRef.current(false);
          return;
        }
        settOverlag(v.side);
        return;
      case 'tilbakefør':
        settOverlag(null);
        void tilbakeVelg.current();
        return;
      case 'lukk-mappe':
        void kanForlate().then((ja) => ja && lukkDesk());
        return;
      case 'nytt-prosjekt':
        if (s.valgt) void nyttProsjekt(s.valgt);
        return;
      case 'lagre-som':
        if (s.valgt) void lagreSom(s.valgt);
        return;
      case 'apne-mappe':
        åpneMappe();
        return;
      case 'apne-dokument':
        åpneDokument();
        return;
      case 'nylig': {
        const r = s.nylige.find((x) => x.id === v.id);
        if (r) åpneRad(r);
      }
    }
  };

  const avslutt = useRef<() => Promise<void>>(async () => undefined);
  avslutt.current = async () => {
    try {
      if (
        ulagret.current?.() &&
        (await kk.kall('avslutning_spor', { venter: true }).then(
          () => true,
          () => false,
        ))
      ) {
        const gå = await kanForlate('avslutter').catch(() => true);
        if (!gå) {
          await kk.kall('avslutning_avbrutt').catch(() => undefined);
          return;
        }
        await kk.kall('avslutning_spor', { venter: false }).catch(() => undefined);
      }
      await Promise.race([
        tj.current.økt.lagreAlleØkter().catch(() => undefined),
        new Promise((r) => setTimeout(r, 1500)),
      ]);
    } finally {
      await kk.kall('klar_til_avslutning').catch(() => undefined);
    }
  };

  const åpneStierRef = useRef(åpneStier);
  åpneStierRef.current = åpneStier;

  useEffect(() => {
    const stopp: (() => void)[] = [];
    const v = vakt.current!;
    settNøkkelringSpørsmål(v.spør);
    // The page's sealed stores ask for their key through the same gate as every key command.
    settLokalNøkkelKilde(() => kk.rorNokkel());
    const nøkkelring = (e: Event) => v.hendelse((e as CustomEvent).detail === true);
    const egne = (e: Event) => settEgneFørste(String((e as CustomEvent).detail ?? ''));
    const liv = () => settLive(liveValgt());
    const start = () => settStartantall(lagret.les('startprosjekter'));
    const utvalg = (e: Event) =>
      void kk.kall('meny_utvalg', { antall: (e as CustomEvent).detail }).catch(() => undefined);
    addEventListener(NØKKELRING_HENDELSE, nøkkelring);
    addEventListener('nivra-egne-første', egne);
    addEventListener(LIVE_HENDELSE, liv);
    addEventListener(STARTPROSJEKTER_HENDELSE, start);
    addEventListener('nivra-utvalg', utvalg);
    stopp.push(
      () => removeEventListener(NØKKELRING_HENDELSE, nøkkelring),
      () => removeEventListener('nivra-egne-første', egne),
      () => removeEventListener(LIVE_HENDELSE, liv),
      () => removeEventListener(STARTPROSJEKTER_HENDELSE, start),
      () => removeEventListener('nivra-utvalg', utvalg),
    );
    if (harBakside()) {
      stopp.push(
        lyttHendelse('meny', (id) => håndterMeny.current(String(id))),
        lyttHendelse('avslutter', () => void avslutt.current()),
        lyttHendelse('apne-stier', () => void hentÅpne()),
        lyttHendelse('egne-fil', (sti) => typeof sti === 'string' && åpneEgneRef.current(false, sti)),
        lyttHendelse('nokkelpakke-tilbud', () => void hentPakketilbud()),
      );
      void hentPakketilbud();
      void kk.egneVentende().then(
        (sti) => typeof sti === 'string' && sti !== '' && åpneEgneRef.current(false, sti),
        () => undefined,
      );
      void lastKopier();
      void hentÅpne();
    }
    return () => {
      settNøkkelringSpørsmål(null);
      settLokalNøkkelKilde(null);
      v.stopp();
      for (const f of stopp) f();
    };
  }, [lastKopier]);

  // A package offered by a link or an opened file; its membership choice starts afresh.
  const hentPakketilbud = async () => {
    const v = await kk.nokkelpakkeVentende().catch(() => null);
    settPakketilbud(v ?? null);
  };

  const hentÅpne = async () => {
    const stier = await kk.apneVentende().catch(() => [] as string[]);
    if (Array.isArray(stier) && stier.length) åpneStierRef.current(stier);
  };

  // Menu state the back end keeps for its menu bar.
  useEffect(() => {
    if (harBakside()) void kk.kall('meny_tilstand', { mappeApen: valgt !== null }).catch(() => undefined);
  }, [valgt !== null]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => {
    if (harBakside())
      void kk
        .kall('meny_nylige', { rader: nylige.map((r): [string, string] => [r.id, r.navn || r.tittel || '']) })
        .catch(() => undefined);
  }, [nylige]);

  // Old projects are forgotten once per page, then the recent list follows acceptance and the desk.
  const ryddet = useRef(false);
  useEffect(() => {
    if (!godtatt) return;
    void (async () => {
      if (!ryddet.current && valgt === null) {
        ryddet.current = true;
        const r = tj.current.regler();
        const glemt = await ryddGamleProsjekter(r.prosjekterTillatt ? (r.glemEtterDager ?? GLEM_ETTER_DAGER) : 0).catch(
          () => [],
        );
        for (const ref of glemt)
          skrivRevisjon(glemHendelse('appen', ref.kilde, r.prosjekterTillatt ? 'utløpt' : 'retningslinjer'));
      }
      await lastNylige();
    })();
  }, [godtatt, valgt, lastNylige]);

  // Diagnostic start: a folder named in the settings opens as soon as the terms are accepted.
  const diagnostikk = useRef(false);
  useEffect(() => {
    if (!godtatt || diagnostikk.current || lagret.les('diag') !== '1') return;
    const mappe = lagret.les('diag-mappe');
    if (!mappe) return;
    diagnostikk.current = true;
    void (async () => {
      const filer = await kk.listDocuments(mappe).catch(() => [] as ListedFile[]);
      if (!filer.length) return;
      const u: Utvalg = { sti: mappe, tittel: sisteLedd(mappe), filer, som: 'mappe' };
      if (lagret.les('diag-forvalg') === '1' && tj.current.Skannevalgdialog) settVenter({ utvalg: u, advarsel: false });
      else åpneDesk(u);
    })();
  }, [godtatt]);

  // The key intro at a later start: terms accepted, but the key not introduced yet.
  const introSpurt = useRef(false);
  useEffect(() => {
    const ni = tj.current.nøkkelintro;
    if (!godtatt || introSpurt.current || !ni || ni.vist('privat')) return;
    introSpurt.current = true;
    void ni
      .for('privat')
      .catch(() => null)
      .then((id) => id && settIntro((nå) => nå ?? id));
  }, [godtatt]);

  // An error line on the start screen goes with the user's next action, whatever it is: a
  // click anywhere or a key (a lone modifier is no action).
  useEffect(() => {
    if (!feil || valgt !== null) return;
    const bort = (e: Event) => {
      if (e instanceof KeyboardEvent && ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(e.key)) return;
      settFeil(null);
    };
    document.addEventListener('pointerdown', bort, true);
    document.addEventListener('keydown', bort, true);
    return () => {
      document.removeEventListener('pointerdown', bort, true);
      document.removeEventListener('keydown', bort, true);
    };
  }, [feil, valgt]);

  // --- latches: desk-only modals for causes that arose while the desk was open -----------------
  const lås = useRef<Record<string, { verdier: readonly unknown[]; verdi: boolean } | null>>({});
  const låst = (navn: string, verdier: unknown[]) =>
    (lås.current[navn] = låsVedEndring(lås.current[navn] ?? null, valgt !== null, verdier)).verdi;
  const feilOverDesk = låst('feil', [feil]);
  const savnetOverDesk = låst('savnet', [savnet]);
  const tilbakeOverDesk = låst('tilbake', [tilbake.runde]);

  // --- inert background while a full page is shown -----------------------------------------------
  const side = overlag === 'prosjektside' || overlag === 'alltid' || overlag === 'renstekst' ? overlag : null;
  const vindu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const først = vindu.current?.firstElementChild;
    if (!side || !først || først.classList.contains('side-lag')) return;
    først.setAttribute('inert', '');
    return () => først.removeAttribute('inert');
  }, [side]);

  // --- the drop area: files dragged onto the start screen ---------------------------------------
  const fullSide = overlag === 'renstekst' || overlag === 'prosjektside' || overlag === 'alltid';
  const startInnhold = !valgt && !venter && !!godtatt && !fullSide;
  useEffect(() => {
    if (!startInnhold || !harBakside()) return;
    const stopp = lyttHendelse('slipp', (data) => {
      const h = (data ?? {}) as Slipphendelse;
      if (h.type === 'inn' || h.type === 'over') settSlippVises(true);
      else if (h.type === 'ut') settSlippVises(false);
      else if (h.type === 'slipp') {
        settSlippVises(false);
        const stier = Array.isArray(h.stier) ? h.stier.filter((s): s is string => typeof s === 'string') : [];
        // A drop never answers a question that waits for the user.
        if (!spørsmålÅpent()) åpneStierRef.current(stier);
      }
    });
    return () => {
      stopp();
      settSlippVises(false);
    };
  }, [startInnhold]);

  // --- drawing -------------------------------------------------------------------------------
  const visStart = !valgt;
  const onboarding = !godtatt || intro !== null;
  const regler = t.regler();
  const gamle = gamleKopier(kopier);
  const Bordvert = t.Bordvert;
  const Skannevalgdialog = t.Skannevalgdialog;
  const Velkomst = t.Velkomst;
  const Kopiliste = t.Kopiliste;

  const introFor = async (): Promise<string | null> => {
    const ni = t.nøkkelintro;
    if (!ni || ni.vist('privat')) return null;
    return ni.for('privat').catch(() => null);
  };
  // The start screen must not flash between the terms and the key intro: both change together.
  const godta = async () => {
    introSpurt.current = true;
    const id = await introFor();
    settIntro(id);
    settGodtatt(godtaVilkår());
    return id;
  };
  const introFerdig = (start?: string) => {
    t.nøkkelintro?.merk('privat');
    settIntro(null);
    if (start) settNøkkelpanel({ start });
  };
  const Nøkkelpanel = t.Nøkkelpanel;
  const Nøkkelpakketilbud = t.Nøkkelpakketilbud;

  return (
    <div className="app-vindu" ref={vindu}>
      {valgt ? (
        Bordvert ? (
          <Bordvert
            key={deskNøkkel}
            valgt={valgt}
            skann={(prosjektvalg ?? skannevalg).skann}
            av={t.skann.avslåtteTyper((prosjektvalg ?? skannevalg).grupper)}
            ansikter={(prosjektvalg ?? skannevalg).ansikter}
            live={live}
            grupperEndret={(grupper: string[]) => {
              const s = { ...skannevalg, grupper };
              t.skann.lagre(s);
              settSkannevalg(s);
              if (prosjektvalg) settProsjektvalg({ ...prosjektvalg, grupper });
            }}
            ansikterEndret={(ansikter: boolean) => {
              const s = { ...skannevalg, ansikter };
              t.skann.lagre(s);
              settSkannevalg(s);
              if (prosjektvalg) settProsjektvalg({ ...prosjektvalg, ansikter });
            }}
            tilbake={() => void kanForlate().then((ja) => ja && lukkDesk())}
            hjem={() => void tilStart()}
            ulagret={ulagret}
            egneMerkinger={() => åpneEgne(false)}
            påProsjekt={(p: { ref?: Prosjektref } | null) => settØkt(p?.ref ?? null)}
            tilValg={(bestemt: boolean, ulagretNå: boolean) =>
              settVenter({ utvalg: valgt, advarsel: (bestemt && !t.økt.prosjektKildeFor(valgt)) || ulagretNå })
            }
          />
        ) : (
          <Startramme onHjem={() => void tilStart()}>
            <main className="start start-inn">
              <p className="start-feil">{valgt.tittel}</p>
            </main>
          </Startramme>
        )
      ) : (
        <Startramme
          onHjem={() => void tilStart()}
          onKopier={kopier.length > 0 ? () => settOverlag('kopier') : undefined}
          onVilkår={() => settOverlag('vilkår')}
          onNøkkel={Nøkkelpanel && godtatt ? () => settNøkkelpanel({ start: null }) : undefined}
        >
          <main className={'start ' + (onboarding ? 'oppstart' : 'start-inn')}>
            {onboarding ? (
              Velkomst ? (
                <Velkomst
                  key={godtatt ? 'intro' : 'vilkår'}
                  vilkår={!godtatt}
                  jobb={false}
                  nøkkelId={intro}
                  onGodtatt={godta}
                  onSenere={() => introFerdig()}
                  onSikre={(hvordan: string) => introFerdig(hvordan)}
                />
              ) : (
                <Vilkårssteg onGodtatt={godta} />
              )
            ) : (
              <>
                {!utsatt && gamle.length > 0 && (
                  <Påminnelse
                    antall={gamle.length}
                    størrelse={størrelse(gamle.reduce((s, k) => s + (k.bytes ?? 0), 0))}
                    onSeOver={() => settOverlag('kopier')}
                    onSenere={() => settUtsatt(true)}
                  />
                )}
                {slippVises && (
                  <div className="slipp-flate" aria-live="polite">
                    <div className="slipp-ramme">
                      <b>{SLIPPTEKST.tittel}</b>
                      <span>{SLIPPTEKST.under}</span>
                    </div>
                  </div>
                )}
                <Startkort
                  opptatt={opptatt}
                  tilbakeføring={tilbake.fremdrift}
                  onRens={() => void velgOgRens()}
                  onTilbakefør={() => void tilbake.velg()}
                  onTekst={() => åpneTekst()}
                />
                {!tilbakeOverDesk && (
                  <TilbakeføringResultat res={tilbake.res} feil={tilbake.feil} onLukk={tilbake.lukk} />
                )}
                {savnet && visStart && (
                  <Savnet
                    p={savnet}
                    onFinn={() => void finnFlyttet(savnet)}
                    onGlem={() => void glemRad(savnet)}
                    onLukk={() => settSavnet(null)}
                  />
                )}
                <Startprosjekter
                  rader={nylige}
                  opptatt={opptatt}
                  onÅpne={åpneRad}
                  onGlem={(p) => void glemRad(p)}
                  onAlle={() => settOverlag('prosjektside')}
                  antall={startantall}
                />
                {feil && <p className="start-feil">{feil}</p>}
              </>
            )}
          </main>
        </Startramme>
      )}

      {venter && Skannevalgdialog && (
        <Skannevalgdialog
          utvalg={venter.utvalg}
          advarsel={venter.advarsel ? ROTTEKST.nyskannAdvarsel : null}
          underSide={underSide && side !== null}
          valg={skannevalg}
          lagretGjennomgang={t.økt.lagretGjennomgang}
          onStart={(s: Skannevalg, påNytt: boolean) => startSkann(venter.utvalg, s, påNytt)}
          onLukk={() => settVenter(null)}
        />
      )}

      {valg && (
        <Modalramme
          tittel={`«${valg.utvalg.tittel}» har ${valg.rader.length} prosjekter`}
          onLukk={() => settValg(null)}
          underTopp
        >
          <Prosjektvalg
            rader={valg.rader}
            opptatt={opptatt}
            åpent={økt}
            onÅpne={(p) =>
              void åpneUtvalg(
                { ...valg.utvalg, prosjekt: { pid: p.ref.pid, ...(p.navn ? { navn: p.navn } : {}) } },
                true,
              )
            }
            onGlem={(p) => void glemRad(p)}
            onNytt={() => void nyttProsjekt(valg.utvalg)}
          />
        </Modalramme>
      )}
      {navngiving && (
        <Navngiving
          {...navngivingTekster(navngiving.modus, navngiving.utvalg.tittel)}
          forslag={navngiving.forslag}
          onAvbryt={() => settNavngiving(null)}
          onOpprett={(navn) => void opprettProsjekt(navngiving, navn)}
        />
      )}

      {valgt && savnetOverDesk && savnet && (
        <Modalramme tittel="Åpne prosjekt" onLukk={() => settSavnet(null)}>
          <Savnet
            p={savnet}
            onFinn={() => void finnFlyttet(savnet)}
            onGlem={() => void glemRad(savnet)}
            onLukk={() => settSavnet(null)}
          />
        </Modalramme>
      )}
      {valgt && tilbakeOverDesk && (tilbake.fremdrift !== null || tilbake.res || tilbake.feil) && (
        <Modalramme tittel="Tilbakefør" onLukk={tilbake.lukk} egneKnapper={tilbake.fremdrift !== null}>
          {tilbake.fremdrift !== null ? (
            <p className="tb-fremdrift">{'Tilbakefører · ' + tilbake.fremdrift}</p>
          ) : (
            <TilbakeføringResultat res={tilbake.res} feil={tilbake.feil} onLukk={tilbake.lukk} />
          )}
        </Modalramme>
      )}
      {valgt && feilOverDesk && feil && (
        <Modalramme tittel="Det gikk ikke" onLukk={() => settFeil(null)}>
          <p>{feil}</p>
        </Modalramme>
      )}

      {overlag === 'vilkår' && <Vilkårsmodal onLukk={() => settOverlag(null)} />}
      {nøkkelpanel && Nøkkelpanel && <Nøkkelpanel start={nøkkelpanel.start} onLukk={() => settNøkkelpanel(null)} />}
      {pakketilbud && Nøkkelpakketilbud && (
        <Nøkkelpakketilbud key={JSON.stringify(pakketilbud)} ventende={pakketilbud} onLukk={() => settPakketilbud(null)} />
      )}
      {nøkkelring && <Nøkkelringvarsel tilstand={nøkkelring} onFortsett={vakt.current.fortsett} />}
      {egneFørste !== null && (
        <EgneFørste
          verdi={egneFørste}
          onVisListen={() => {
            settEgneFørste(null);
            åpneEgne(false);
          }}
          onLukk={() => settEgneFørste(null)}
        />
      )}
      {overlag === 'kopier' && Kopiliste && (
        <Kopiliste kopier={kopier} onEndret={(l: Kopirad[]) => settKopier(l)} onLukk={() => settOverlag(null)} />
      )}
      {overlag === 'innstillinger' && (
        <Innstillingsvindu
          onLukk={() => settOverlag(null)}
          onKopier={() => settOverlag('kopier')}
          regler={regler.innstillinger}
        />
      )}
      {overlag === 'renstekst' && (
        <Startramme
          onHjem={() => void tilStart()}
          side="Tekstverktøy"
          klasse={'side-lag' + (direkte ? ' direkte' : '')}
        >
          <Suspense fallback={null}>
            <Tekstverktøy
              key={(tekstStart.tekst?.id ?? 'ny') + ':' + tekstStart.n}
              start={tekstStart.tekst}
              onLukk={() => {
                settTekstStart((t) => ({ tekst: null, n: t.n }));
                settOverlag(null);
              }}
              onListe={() => åpneEgne(true)}
            />
          </Suspense>
        </Startramme>
      )}
      {overlag === 'alltid' && (
        <Startramme
          onHjem={() => void tilStart()}
          side="Egne merkinger"
          klasse={'side-lag' + (direkte ? ' direkte' : '')}
        >
          <Suspense fallback={null}>
            <EgneMerkingerSide
              importSti={egneImport}
              onLukk={() => {
                settEgneImport(null);
                settOverlag(egneFraTekst ? 'renstekst' : null);
                settDirekte(egneFraTekst);
                settEgneFraTekst(false);
              }}
            />
          </Suspense>
        </Startramme>
      )}
      {side === 'prosjektside' && (
        <Startramme onHjem={() => void tilStart()} side="Prosjekter" klasse="side-lag">
          <Prosjektside
            åpent={økt}
            kilder={prosjektkilder()}
            onÅpne={(p) => {
              settOverlag(null);
              åpneRad(p);
            }}
            onGlem={(p) => glemRad(p)}
            onÅpneTekst={(t) => void lagredeTekster().then((l) => åpneTekst(l.find((x) => x.id === t.id) ?? null))}
            onLukk={() => settOverlag(null)}
          />
        </Startramme>
      )}
      <Spørvert kø={Spørkø} />
    </div>
  );
}

/** The policy as the root reads it: the policy client's record, or none. */
export function reglerFra(politikk: (() => Record<string, unknown> | null) | null): () => Regler {
  return () => {
    const p = politikk?.() ?? null;
    if (!p) return { prosjekterTillatt: true, glemEtterDager: null, innstillinger: UTEN_REGLER };
    const låste = new Set(Array.isArray(p.alltidSkjult) ? (p.alltidSkjult as string[]) : []);
    const navn = typeof p.virksomhet === 'string' && p.virksomhet ? p.virksomhet : 'virksomheten';
    const standard = Array.isArray(p.standardGrupper) ? (p.standardGrupper as string[]) : UTEN_REGLER.standardGrupper;
    return {
      prosjekterTillatt: p.prosjekter !== false,
      glemEtterDager: typeof p.glemEtterDager === 'number' ? p.glemEtterDager : null,
      innstillinger: {
        låsteGrupper: låste,
        ansikterAlltid: p.ansikterAlltid === true,
        kodeform: (typeof p.kodeform === 'string' ? p.kodeform : null) as Innstillingsregler['kodeform'],
        sattAv: 'Satt av ' + navn,
        standardGrupper: [...new Set([...standard, ...låste])] as Innstillingsregler['standardGrupper'],
      },
    };
  };
}

// A part that failed to load stands as a module marked `fraværende`, and its screen is left out.
type Modul = Record<string, unknown> & { fraværende?: true; default?: unknown };
const finnes = (m: Modul) => m.fraværende !== true;

let startdeler: Promise<Modul[]> | null = null;
const hentStartdeler = () =>
  (startdeler ??= Promise.all([
    import('../organisation'),
    import('./skannevalg'),
    import('./velkomst'),
    import('./kopiliste'),
    import('./nokkelpanel'),
    import('./virksomhetspanel'),
  ]) as Promise<Modul[]>);
// In the window they are fetched as soon as this module is there, while the boot still waits
// for the settings and the intro, not one step later when the root mounts.
if (harBakside()) void hentStartdeler().catch(() => undefined);

/**
 * The parts the start screen, the terms step and their dialogs need. They are small: the
 * start screen waits for them and nothing else.
 */
export async function lastRottjenester(): Promise<Rottjenester> {
  const [regler, skannevalg, velkomst, kopiliste, nøkkelpanel, virksomhet] = await hentStartdeler();
  const politikk =
    finnes(regler) && typeof regler.retningslinjer === 'function'
      ? (regler.retningslinjer as () => Record<string, unknown> | null)
      : null;
  const t: Rottjenester = {
    regler: reglerFra(politikk),
    økt: enkleØkttjenester(() => true),
    skann: enkleSkannetjenester,
  };
  t.økt = enkleØkttjenester(() => prosjekterTillattAv(t));
  t.Skannevalgdialog = komponent(skannevalg, 'Skannevalgdialog');
  t.Velkomst = komponent(velkomst, 'Velkomst');
  if (finnes(velkomst) && typeof velkomst.nøkkelintroFor === 'function')
    t.nøkkelintro = {
      vist: velkomst.nøkkelintroVist as (k: 'privat') => boolean,
      merk: velkomst.merkNøkkelintro as (k: 'privat') => void,
      for: velkomst.nøkkelintroFor as (k: 'privat') => Promise<string | null>,
    };
  t.Nøkkelpanel = komponent(nøkkelpanel, 'GjenopprettMedOrd');
  t.Kopiliste = komponent(kopiliste, 'Kopiliste');
  t.Nøkkelpakketilbud = komponent(virksomhet, 'Nøkkelpakketilbud') as Rottjenester['Nøkkelpakketilbud'];
  return t;
}

/**
 * The desk and the project session: they carry the detection engine, the readers and the
 * copy writer (megabytes of script), so they are fetched after the start screen is drawn.
 */
export async function lastDeskdeler(): Promise<Deskdeler> {
  const [økt, bord] = (await Promise.all([
    import('./prosjektokt'),
    import('./desk/bordvert'),
  ])) as Modul[];
  return { økt, bord };
}

export interface Deskdeler {
  økt: Modul;
  bord: Modul;
}

/** The services of `t` with the desk's and the project session's in place. */
export function medDesk(t: Rottjenester, { økt, bord }: Deskdeler): Rottjenester {
  const ny: Rottjenester = { ...t };
  ny.økt = finnes(økt)
    ? ({
        ...enkleØkttjenester(() => prosjekterTillattAv(ny)),
        ...(økt as Partial<Øktjenester>),
      } as Øktjenester)
    : enkleØkttjenester(() => prosjekterTillattAv(ny));
  ny.Bordvert = komponent(bord, 'Bordvert');
  if (finnes(bord) && typeof bord.lagreSkannevalg === 'function') {
    ny.skann = {
      les: (bord.lesSkannevalg as () => Skannevalg) ?? STANDARD_SKANNEVALG,
      lagre: bord.lagreSkannevalg as (s: Skannevalg) => void,
      avslåtteTyper: (bord.avslåtteTyper as Skannetjenester['avslåtteTyper']) ?? enkleSkannetjenester.avslåtteTyper,
    };
  }
  return ny;
}

const komponent = (m: Modul, navn: string) =>
  finnes(m) ? ((m[navn] ?? m.default) as ComponentType<Record<string, unknown>> | undefined) : undefined;

/** After the frame that shows what was just committed has been drawn (without frames: next). */
const etterTegning = (f: () => void) =>
  typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => setTimeout(f, 0)) : setTimeout(f, 0);

/**
 * Mounted by the boot: draws the root as soon as the start screen's parts are there, and
 * fetches the desk's parts once that first screen has been drawn.
 */
export default function AppRot() {
  const [grunn, settGrunn] = useState<Rottjenester | null>(null);
  const [desk, settDesk] = useState<Deskdeler | null>(null);
  const deskBedt = useRef(false);
  const [deskVent] = useState(() => {
    let ferdig = () => {};
    const p = new Promise<void>((r) => (ferdig = r));
    return { p, ferdig };
  });
  useEffect(() => {
    void lastRottjenester().then((x) => settGrunn({ ...x, deskKlar: () => deskVent.p }));
  }, [deskVent]);
  useEffect(() => {
    if (!grunn || deskBedt.current) return;
    deskBedt.current = true;
    etterTegning(
      () =>
        void lastDeskdeler()
          .catch((e) => {
            // The start screen stays usable; a chosen folder then shows its name only.
            console.error('skrivebordet:', e);
            return { økt: { fraværende: true }, bord: { fraværende: true } } as Deskdeler;
          })
          .then(settDesk),
    );
  }, [grunn]);
  // Runs after the root with the desk's parts has been committed, so the waiting opener
  // reads them.
  useEffect(() => {
    if (desk) deskVent.ferdig();
  }, [desk, deskVent]);
  const t = useMemo(() => grunn && (desk ? medDesk(grunn, desk) : grunn), [grunn, desk]);
  return t ? <Rot t={t} /> : null;
}
