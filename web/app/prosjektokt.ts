// The link between one open review desk and the folder's project in the sealed store. It
// holds the source's lock while the desk is open, writes the user's decisions (as a draft
// while the folder is read, as the saved review afterwards), merges an earlier review into a
// fresh scan, remembers the copy folder, and lets go of the lock after its last write. The
// root uses the module functions below it without an open desk.
import { kall } from '../boot/bro';
import type { Gjennomgangstilstand } from '../gjennomgang';
import {
  flettTilstand,
  harGjennomgang,
  omdøpteFiler,
  tilstandFraGjennomgang,
  type Prosjekttilstand,
  type Skannefil,
  type Skannevalg,
} from '../gjennomgang';
import { prosjektIdFor, prosjektlager, STANDARD_PID, type Historikk, type Prosjektkilde, type Prosjektmeta, type Prosjektrad, type Prosjektref, type Utkast, bufferNøkkel, skannebufferFor, type Skannebuffer } from '../projects';
import { skrivRevisjon, prosjekterTillatt } from '../organisation';
import { valgteTyper } from '../scan/bord';
import { glemHendelse, type Utvalg } from './rotlogikk';
import { NIVRA_VERSJON } from '../boot/bro';
import type { Lagrestatus } from './desk/typer';
import { omdøpIHistorikk, utenEndredeFiler, type Endringspost } from '../gjennomgang';

export const ØKTTEKST = {
  ulagret: ' Det du gjør her, lagres ikke.',
  fortsetter: 'Fortsetter der du slapp.',
  énNy: ' Én fil er ny eller endret siden sist.',
  flereNye: (n: number) => ` ${n} filer er nye eller endret siden sist.`,
} as const;

const UTSETT_MS = 400;
const LAGRER_MS = 350;
const HISTORIKK_GRENSE = 500;

type Tilstand = Prosjekttilstand;
type Utkastpost = Utkast<Tilstand>;

/** What the session reads of the desk it follows; the history parts are optional. */
export interface Fulgt {
  harBestemt(): boolean;
  lesteFiler(): Skannefil[];
  lager: Gjennomgangstilstand;
  lesestatus(): { sett: string[]; åpnet: string[]; doc: string };
  fremdrift(): { ferdig: number; filer: number; [k: string]: unknown };
  gjenopprett(
    g: { lager: Gjennomgangstilstand; status?: unknown; nytt?: Record<string, 'ny' | 'endret'> },
    varsel?: string,
  ): void;
  startHistorikk(poster?: unknown[], info?: unknown): void;
  historikk?(): unknown[];
  histVersjon?: number;
}

interface Lesing {
  filer: Skannefil[];
}

export function fortsetterTekst(n: number): string {
  if (n === 0) return ØKTTEKST.fortsetter;
  return ØKTTEKST.fortsetter + (n === 1 ? ØKTTEKST.énNy : ØKTTEKST.flereNye(n));
}

// ---- merging ---------------------------------------------------------------------------------

const stedNøkkel = (fil: string, start: number, end: number) => `${fil}\u0000${start}\u0000${end}`;

/** An older review A under a newer B: what B lacks of A's unchanged files joins B. */
export function slåSammenTilstand(a: Tilstand, b: Tilstand): Tilstand {
  const aFiler = a.filer ?? {};
  const bFiler = b.filer ?? {};
  const uendret = (fil: string) => !(fil in bFiler) || bFiler[fil] === aFiler[fil];
  const par = (bp: [string, string][] = [], ap: [string, string][] = []) => {
    const har = new Set(bp.map((p) => JSON.stringify(p)));
    return [...bp, ...ap.filter((p) => uendret(p[0]) && !har.has(JSON.stringify(p)))];
  };
  const filer: Record<string, string> = {};
  for (const [k, v] of Object.entries(aFiler)) if (uendret(k)) filer[k] = v;
  Object.assign(filer, bFiler);

  const bSteder = new Set((b.steder ?? []).map(([f, s, e]) => stedNøkkel(f, s, e)));
  const steder = [
    ...(b.steder ?? []),
    ...(a.steder ?? []).filter(([f, s, e]) => uendret(f) && !bSteder.has(stedNøkkel(f, s, e))),
  ];

  let neste = Math.max(a.neste ?? 0, b.neste ?? 0);
  const bHånd = new Set((b.hånd ?? []).map((h) => stedNøkkel(h.fil, h.start, h.end)));
  const bIder = new Set((b.hånd ?? []).map((h) => h.id));
  const hånd = [...(b.hånd ?? [])];
  for (const h of a.hånd ?? []) {
    if (!uendret(h.fil) || bHånd.has(stedNøkkel(h.fil, h.start, h.end))) continue;
    hånd.push(bIder.has(h.id) ? { ...h, id: `hånd-${neste++}` } : h);
  }
  const bSlør = new Set((b.slør ?? []).map((s) => s.id));
  const slør = [
    ...(b.slør ?? []),
    ...(a.slør ?? []).filter((s) => uendret(String((s as { fil?: string }).fil ?? '')) && !bSlør.has(s.id)),
  ];

  return {
    ...b,
    filer,
    sett: par(b.sett, a.sett),
    ansiktUt: par(b.ansiktUt, a.ansiktUt),
    åpnet: [...new Set([...(b.åpnet ?? []), ...(a.åpnet ?? []).filter(uendret)])],
    doc: b.doc || a.doc,
    fjernet: [...new Set([...(a.fjernet ?? []), ...(b.fjernet ?? [])])],
    nye: { ...(a.nye ?? {}), ...(b.nye ?? {}) },
    steder,
    hånd,
    slør,
    neste,
    valg: b.valg,
    av: b.av,
  };
}

export function slåSammenHistorikk(h1: Historikk | null | undefined, h2: Historikk): Historikk {
  if (!h1) return h2;
  return {
    versjon: 1,
    filer: { ...h1.filer, ...h2.filer },
    endringer: [...h1.endringer, ...h2.endringer].slice(-HISTORIKK_GRENSE),
  };
}

export function slåSammenUtkast(d1: Utkastpost | null | undefined, d2: Utkastpost): Utkastpost {
  if (!d1) return d2;
  return {
    versjon: 1,
    tilstand: slåSammenTilstand(d1.tilstand, d2.tilstand),
    historikk: slåSammenHistorikk(d1.historikk, d2.historikk),
  };
}

// ---- the project of a selection --------------------------------------------------------------

export function prosjektKildeFor(u: Utvalg): Prosjektkilde | null {
  if (u.utvalg || u.filer.length === 0 || !prosjekterTillatt()) return null;
  return u.som === 'dokument' ? { som: 'dokument', sti: u.filer[0].path } : { som: 'mappe', sti: u.sti };
}

export async function prosjektRefFor(u: Utvalg): Promise<Prosjektref | null> {
  const k = prosjektKildeFor(u);
  return k ? { kilde: await prosjektIdFor(k), pid: u.prosjekt?.pid ?? STANDARD_PID } : null;
}

// One queue for the whole interface: a closed session's last write and its release come
// before the next lock and before every read of the store below.
let slippKø: Promise<unknown> = Promise.resolve();
const åpneØkter = new Set<() => Promise<unknown>>();
const loggFeil = (e: unknown) => console.error('prosjekt:', e instanceof Error ? e.message : e);
const feiltekst = (e: unknown) => (e instanceof Error ? e.message : String(e));

export async function prosjekterIKilden(k: Prosjektkilde | null): Promise<Prosjektrad[]> {
  if (!k) return [];
  try {
    await slippKø.catch(() => undefined);
    return await prosjektlager.iKilden(await prosjektIdFor(k));
  } catch {
    return [];
  }
}

export async function lagretGjennomgang(u: Utvalg): Promise<(Tilstand & { skannevalg: Skannevalg }) | null> {
  try {
    const ref = await prosjektRefFor(u);
    if (!ref) return null;
    await slippKø.catch(() => undefined);
    const [lagret, utkast] = await Promise.all([
      prosjektlager.tilstand<Tilstand>(ref),
      prosjektlager.utkast<Tilstand>(ref).catch(() => null),
    ]);
    const t = lagret && utkast ? slåSammenTilstand(lagret, utkast.tilstand) : (lagret ?? utkast?.tilstand ?? null);
    return t && harGjennomgang(t) ? { ...t, skannevalg: t.valg } : null;
  } catch {
    return null;
  }
}

export async function glemProsjekt(u: Utvalg): Promise<void> {
  const ref = await prosjektRefFor(u);
  if (!ref) return;
  await slippKø.catch(() => undefined);
  await prosjektlager.glem(ref);
  skrivRevisjon(glemHendelse('appen', ref.kilde, 'bruker'));
}

export async function lagreAlleØkter(): Promise<void> {
  await Promise.all([...åpneØkter].map((f) => f().catch(() => undefined)));
  await slippKø.catch(() => undefined);
}

export async function historikkInfo(): Promise<{ bruker?: unknown; nivra: string }> {
  const bruker = await kall('bruker_info').catch(() => undefined);
  return bruker === undefined ? { nivra: NIVRA_VERSJON } : { bruker, nivra: NIVRA_VERSJON };
}

// ---- the session -----------------------------------------------------------------------------

export interface Økt {
  id: string;
  ref: Prosjektref;
  buffer: Skannebuffer;
  opptatt: string | null;
  navn: string | null;
  følg(bord: Fulgt): void;
  påStatus(f: (s: Lagrestatus) => void): void;
  endret(): void;
  lagreNå(): Promise<void>;
  døp(navn: string | null): Promise<void>;
  ferdig(lesing: Lesing, bord: Fulgt): Promise<void>;
  kopimappe(svart?: boolean): Promise<string | null>;
  brukteKopimappe(mappe: string, svart?: boolean, navn?: Record<string, string>): Promise<Record<string, string>>;
  levert(ider: string[]): Promise<void>;
  lukk(): void;
}

/** Test seam: the clock the autosave waits on. */
export const tidtaker = {
  sett: (f: () => void, ms: number) => setTimeout(f, ms),
  fjern: (t: ReturnType<typeof setTimeout>) => clearTimeout(t),
};

export async function Prosjektøkt(u: Utvalg, skann: boolean, valg: () => Skannevalg): Promise<Økt | null> {
  const kilde = prosjektKildeFor(u);
  if (!kilde) return null;
  try {
    await slippKø.catch(() => undefined);
    const id = await prosjektIdFor(kilde);
    const ref: Prosjektref = { kilde: id, pid: u.prosjekt?.pid ?? STANDARD_PID };
    const svar = await kall('prosjekt_laas', { id, hvem: 'appen' });
    const opptatt = svar ? svar.replace(/^OPPTATT: /u, '') : null;
    const skrivbar = !opptatt;
    const buffer = skannebufferFor(id, await bufferNøkkel(valgteTyper(skann)), skrivbar);
    if (!skrivbar) buffer.lagre = async () => undefined;
    const meta = await prosjektlager.meta(ref).catch(() => null);
    const utkast = skrivbar ? await prosjektlager.utkast<Tilstand>(ref).catch(() => null) : null;
    return lagØkt({ u, skann, valg, kilde, ref, buffer, opptatt, meta, utkast });
  } catch (e) {
    loggFeil(e);
    return null;
  }
}

interface Åpning {
  u: Utvalg;
  skann: boolean;
  valg: () => Skannevalg;
  kilde: Prosjektkilde;
  ref: Prosjektref;
  buffer: Skannebuffer;
  opptatt: string | null;
  meta: Prosjektmeta | null;
  utkast: Utkastpost | null;
}

function lagØkt(å: Åpning): Økt {
  const { u, ref, buffer, opptatt, kilde } = å;
  const skrivbar = !opptatt;
  let lastetUtkast = å.utkast;
  let utkastFinnes = !!å.utkast;
  let ventendeNavn: string | undefined = å.meta ? undefined : u.prosjekt?.navn;
  let bord: Fulgt | null = null;
  let lesing: Lesing | null = null;
  let lest = false;
  let lukket = false;
  let kø: Promise<unknown> = Promise.resolve();
  let ventende = 0;
  let lagrerT: ReturnType<typeof setTimeout> | null = null;
  let autoT: ReturnType<typeof setTimeout> | null = null;
  let selv = false;
  let skrevetHistVersjon: number | undefined;
  const kopimapper = new Map<boolean, Promise<string | null>>();
  const lyttere = new Set<(s: Lagrestatus) => void>();
  let status: Lagrestatus = skrivbar ? { s: 'venter' } : { s: 'av', tekst: `${opptatt}${ØKTTEKST.ulagret}` };

  const sett = (s: Lagrestatus) => {
    status = s;
    if (!lukket) for (const f of lyttere) f(s);
  };
  const antallFiler = (lagret?: number) => lesing?.filer.length ?? lagret ?? u.filer.length;
  const tittelOgNavn = () => {
    const felt: Record<string, unknown> = { tittel: u.tittel };
    if (ventendeNavn !== undefined) {
      felt.navn = ventendeNavn;
      ventendeNavn = undefined;
    }
    return felt;
  };

  // Every write runs in this one chain; it never rejects, so later writes still run.
  const iKø = (arbeid: () => Promise<unknown>): Promise<unknown> => {
    ventende++;
    if (!lagrerT) lagrerT = setTimeout(() => sett({ s: 'lagrer' }), LAGRER_MS);
    kø = kø.then(arbeid).then(
      () => {
        ventende--;
        if (ventende === 0) {
          if (lagrerT) clearTimeout(lagrerT);
          lagrerT = null;
          if (lest || utkastFinnes) {
            sett({ s: 'lagret', tid: Date.now(), selv });
            selv = false;
          }
        }
      },
      (e) => {
        ventende--;
        if (ventende === 0 && lagrerT) {
          clearTimeout(lagrerT);
          lagrerT = null;
        }
        loggFeil(e);
        sett({ s: 'feil', tekst: feiltekst(e) });
      },
    );
    return kø;
  };

  const tilstandNå = (b: Fulgt, filer: Skannefil[]) =>
    tilstandFraGjennomgang(b.lager, filer, buffer.avtrykk, b.lesestatus(), å.valg());
  const historikkNå = (b: Fulgt): Historikk => ({ versjon: 1, filer: { ...buffer.avtrykk }, endringer: endringerI(b) });

  const lagre = (): Promise<unknown> | null => {
    const b = bord;
    if (!b || !skrivbar || lukket) return null;
    if (!lest) {
      if (!utkastFinnes && !b.harBestemt()) return null;
      const ny: Utkastpost = { versjon: 1, tilstand: tilstandNå(b, b.lesteFiler()), historikk: historikkNå(b) };
      const utkast = slåSammenUtkast(lastetUtkast, ny);
      const medMeta = !å.meta && !utkastFinnes;
      utkastFinnes = true;
      return iKø(async () => {
        await prosjektlager.skrivUtkast(ref, utkast as Utkast);
        if (medMeta)
          await prosjektlager.oppdaterMeta(ref, kilde, {
            ...tittelOgNavn(),
            filer: u.filer.length,
            åpnet: new Date().toISOString(),
          });
      });
    }
    const t = tilstandNå(b, lesing!.filer);
    const hist = b.histVersjon !== skrevetHistVersjon ? historikkNå(b) : null;
    const versjon = b.histVersjon;
    const slettUtkast = utkastFinnes;
    utkastFinnes = false;
    return iKø(async () => {
      await prosjektlager.skrivTilstand(ref, t);
      if (slettUtkast) await prosjektlager.glemUtkast(ref);
      if (hist) {
        await prosjektlager.skrivHistorikk(ref, hist);
        skrevetHistVersjon = versjon;
      }
      await prosjektlager.oppdaterMeta(ref, kilde, {
        ...tittelOgNavn(),
        filer: antallFiler(),
        fremdrift: b.fremdrift(),
      });
    });
  };
  const stoppAuto = () => {
    if (autoT === null) return false;
    tidtaker.fjern(autoT);
    autoT = null;
    return true;
  };
  const skyll = async () => {
    if (bord) endringerI(bord);
    if (stoppAuto()) lagre();
    await kø;
  };

  const økt: Økt = {
    id: ref.kilde,
    ref,
    buffer,
    opptatt,
    navn: (å.meta?.navn as string | undefined) ?? u.prosjekt?.navn ?? null,
    følg(b) {
      bord = b;
    },
    påStatus(f) {
      if (lukket) return;
      lyttere.add(f);
      f(status);
    },
    endret() {
      if (!skrivbar || lukket) return;
      stoppAuto();
      autoT = tidtaker.sett(() => {
        autoT = null;
        lagre();
      }, UTSETT_MS);
    },
    async lagreNå() {
      if (!skrivbar || lukket || !bord) return;
      if (!lest && !utkastFinnes && !bord.harBestemt()) return;
      endringerI(bord);
      stoppAuto();
      selv = true;
      lagre();
      await kø;
    },
    async døp(navn) {
      if (!skrivbar) return;
      ventendeNavn = undefined;
      await iKø(() =>
        prosjektlager.oppdaterMeta(ref, kilde, { tittel: u.tittel, filer: antallFiler(), navn: navn ?? undefined }),
      );
      if (status.s === 'feil') throw new Error(status.tekst);
      økt.navn = navn;
    },
    async ferdig(l, b) {
      if (stoppAuto()) lagre();
      await kø;
      lesing = l;
      bord = b;
      const lagret = await prosjektlager.tilstand<Tilstand>(ref).catch(() => null);
      const utkast = lastetUtkast;
      lastetUtkast = null;
      const tidligere = utkast ? (lagret ? slåSammenTilstand(lagret, utkast.tilstand) : utkast.tilstand) : lagret;
      if (tidligere) {
        const f = flettTilstand(tidligere, l.filer, buffer.avtrykk, b.lager);
        // With a draft, what is new is told against the saved review alone.
        const nytt = utkast ? (lagret ? flettTilstand(lagret, l.filer, buffer.avtrykk, b.lager).nytt : {}) : f.nytt;
        b.gjenopprett(
          { ...f, nytt },
          harGjennomgang(tidligere) ? fortsetterTekst(Object.keys(nytt).length) : undefined,
        );
      }
      const lagretHist = await prosjektlager.historikk(ref).catch(() => null);
      const hist = utkast ? slåSammenHistorikk(lagretHist, utkast.historikk) : lagretHist;
      const poster = hist ? historikkFor(hist, l.filer, buffer.avtrykk) : [];
      b.startHistorikk(poster, { ...(await historikkInfo()), mappe: u.sti, prosjektId: ref.kilde });
      if (!skrivbar || lukket) return;
      lest = true;
      void iKø(() =>
        prosjektlager.oppdaterMeta(ref, kilde, {
          ...tittelOgNavn(),
          filer: l.filer.length,
          åpnet: new Date().toISOString(),
        }),
      );
      lagre();
      await kø;
      if (å.skann) void prosjektlager.rydd(ref.kilde, buffer.brukte).catch(() => undefined);
    },
    kopimappe(svart = false) {
      if (!skrivbar) return Promise.resolve(null);
      let m = kopimapper.get(svart);
      if (!m) {
        m = (async () => {
          const meta = await prosjektlager.meta(ref).catch(() => null);
          const sti = svart ? meta?.kopimappeSvart : meta?.kopimappe;
          if (!sti) return null;
          return kall('gjenbruk_eksportmappe', { sti, kilde: kilde.sti, prosjekt: prosjektmerke(ref) }).catch(
            () => null,
          );
        })();
        kopimapper.set(svart, m);
      }
      return m;
    },
    async brukteKopimappe(mappe, svart = false, navn = {}) {
      if (!skrivbar) return {};
      kopimapper.set(svart, Promise.resolve(mappe));
      await kall('merk_kopimappe', { sti: mappe, prosjekt: prosjektmerke(ref) }).catch(() => undefined);
      let forrige: Record<string, string> = {};
      await iKø(async () => {
        const meta = await prosjektlager.meta(ref).catch(() => null);
        const [feltMappe, feltNavn] = svart ? ['kopimappeSvart', 'kopinavnSvart'] : ['kopimappe', 'kopinavn'];
        if (meta && meta[feltMappe] === mappe && meta[feltNavn] && typeof meta[feltNavn] === 'object')
          forrige = meta[feltNavn] as Record<string, string>;
        await prosjektlager.oppdaterMeta(ref, kilde, {
          tittel: u.tittel,
          filer: lesing?.filer.length ?? meta?.filer ?? 0,
          [feltMappe]: mappe,
          [feltNavn]: { ...forrige, ...navn },
        });
      });
      return forrige;
    },
    async levert(ider) {
      if (!lest || !skrivbar || !lesing) return;
      const rel = new Map(lesing.filer.map((f) => [f.id, f.relative]));
      const stier = ider.map((i) => rel.get(i)).filter((s): s is string => !!s);
      await iKø(async () => {
        const post = await prosjektlager.levert(ref);
        const nå = new Date().toISOString();
        for (const s of stier) if (buffer.avtrykk[s]) post.filer[s] = buffer.avtrykk[s];
        await prosjektlager.skrivLevert(ref, { ...post, sist: nå });
        await prosjektlager.oppdaterMeta(ref, kilde, { tittel: u.tittel, filer: antallFiler(), levert: nå });
      });
    },
    lukk() {
      if (lukket) return;
      const siste = skyll();
      lukket = true;
      lest = false;
      stoppAuto();
      åpneØkter.delete(skyll);
      lyttere.clear();
      slippKø = siste.then(() =>
        skrivbar ? kall('prosjekt_slipp', { id: ref.kilde }).catch(() => undefined) : undefined,
      );
    },
  };
  åpneØkter.add(skyll);
  return økt;
}

/** The desk's change history; asking for it also closes a change still being collected. */
function endringerI(b: Fulgt): unknown[] {
  return typeof b.historikk === 'function' ? (b.historikk() ?? []) : [];
}

/** The project's mark in a copy folder. */
const prosjektmerke = (ref: Prosjektref) => `${ref.kilde}:${ref.pid}`;

/**
 * History entries that still fit the files: a renamed file's steps follow it to its new name, and
 * steps on a file whose content has changed since are dropped. An entry names its files inside
 * the keys of its steps, so the stored history is read through the same helpers the desk uses.
 */
export function historikkFor(h: Historikk, filer: Skannefil[], avtrykk: Record<string, string>): Endringspost[] {
  const omdøpt = omdøpteFiler(h.filer ?? {}, filer, avtrykk);
  const gyldige = h.endringer.filter(
    (e): e is Endringspost => !!e && typeof e === 'object' && Array.isArray((e as { ops?: unknown }).ops),
  );
  const lagret = omdøpIHistorikk(
    { versjon: 1, filer: h.filer ?? {}, endringer: gyldige },
    new Map(Object.entries(omdøpt)),
  );
  return utenEndredeFiler(lagret, new Map(Object.entries(avtrykk)));
}
