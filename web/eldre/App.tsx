// The older interface: a whole cleaning interface of its own, mounted by the boot instead of
// the current one when the user has chosen it. Start screen, folder preparation, scan, the
// review with «Rett», the copies and the done screen.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { kall, lyttHendelse } from '../boot/bro';
import {
  alleTyper,
  gruppetabell,
  INGEN_GRUPPER,
  kategoritabell,
  standardTyper,
  type Funn,
  type KategoriId,
} from '../detect';
import { BILDETYPER, lesDokument, type ListedFile } from '../documents';
import type { VorleStatus } from '../models';
import { lesFil, lesMappe, type Filrad, type Mappelesing } from '../scan';
import { normaliserLapp } from '../writer';
import { gamleKopier, KopiSjekk, Kopiliste, størrelse as kopistørrelse } from '../app/kopiliste';
import { kommandoklient as kk } from '../app/kommandoklient';
import { GjenopprettMedOrd } from '../app/nokkelpanel';
import { godtaVilkår, godtatteVilkår, Vilkårstekst } from '../app/vilkar';
import { nøkkelIBruk, type Plass, type Sikkerhetskopi } from '../projects';
import { tildelKoder } from '../keys/koder';
import { lagInnhold, søkTreff, type Innhold } from './filsok';
import { lappstand } from './lappstand';
import { modellport } from './tjenester';
import { vorlePass } from './vorle';
import { Bildevisning } from './bildevisning';
import { rett, type Rettelse } from './rett';
import { ferdigtekster, forekomsterUnder, skrivEldre, type Eldreskriving, type Merking } from './skriving';
import { useEldreStil } from './stil';

type Steg = 'velkommen' | 'skanner' | 'skriver' | 'gjennomgang' | 'ferdig';
type Metode = 'full' | 'egen';

const MERKING_NØKKEL = 'nivra.gammel.merking';
const BACKUP_FEIL = 'Sikkerhetskopien ble ikke laget, så skanningen er ikke startet: ';
const INGEN_DOKUMENTER = 'Fant ingen dokumenter vi kan lese i den mappen.';
const IRO = 'I ro. Ingenting kjører.';
const KODER_FEIL = 'Pseudonymene kunne ikke regnes ut: ';

const feiltekst = (e: unknown): string => (e instanceof Error ? e.message : String(e));
const flertall = (n: number, en: string, flere: string) => `${n} ${n === 1 ? en : flere}`;
const treff = (n: number) => (n === 1 ? '1 treff' : `${n} treff`);
const størrelse = (b: number) =>
  b < 1000 ? `${b} B` : b < 1_000_000 ? `${Math.round(b / 1000)} kB` : `${(b / 1_000_000).toFixed(1)} MB`;
const tid = (ms: number) => {
  const s = Math.round(ms / 1000);
  if (s < 60) return `${s} s`;
  const m = Math.floor(s / 60);
  return s % 60 && m < 60 ? `${m} min ${s % 60} s` : `${m} min`;
};

function radtekst(r: Filrad): string {
  switch (r.steg) {
    case 'venter':
      return 'I kø';
    case 'leser':
      return 'Leser filen';
    case 'regler':
      return 'Sjekker mot norske regler';
    case 'ferdig':
      return `Ferdig · ${treff(r.treff)}${r.merknad ? ` · ${r.merknad}` : ''}`;
    case 'hoppet':
      return r.grunn || 'Hoppet over';
    case 'feilet':
      return r.feil ? `Kunne ikke lese: ${r.feil}` : 'Kunne ikke lese';
  }
}

const BARE_ALLE_HINT =
  'Står bare i forfatter, alt-tekst, lenke eller et innebygd dokument. Det byttes under ett, så skriv det uten nummer.';
const LIKEVEL_HINT = 'Samme verdi skal byttes et annet sted i filen, eller den er en del av en verdi som byttes.';

/** A kept finding whose value is replaced all the same: elsewhere in the file, or inside a replaced value. */
function byttesLikevel(f: Funn, filens: readonly Funn[]): boolean {
  return filens.some(
    (g) => g.accepted && g.id !== f.id && (g.text === f.text || (g.start <= f.start && f.end <= g.end)),
  );
}

const sisteDel = (sti: string) => sti.replace(/\/+$/u, '').split('/').pop() || sti;

function lagretMerking(): Merking {
  try {
    return localStorage.getItem(MERKING_NØKKEL) === 'pseudonymer' ? 'pseudonymer' : 'merkelapper';
  } catch {
    return 'merkelapper';
  }
}

/** The intro film; its file is not part of this build, so the error takes it away at once. */
export const INTROFILM = '/lasting.mp4';

/** The intro: the film with the product mark; a click or the film's end fades it out. */
function Intro({ onBorte }: { onBorte: () => void }) {
  const [går, settGår] = useState(false);
  const steg = useRef<'vises' | 'går' | 'borte'>('vises');
  const borte = useRef(onBorte);
  borte.current = onBorte;
  const ferdig = useCallback(() => {
    if (steg.current === 'borte') return;
    steg.current = 'borte';
    borte.current();
  }, []);
  const fade = useCallback(() => {
    if (steg.current !== 'vises') return;
    steg.current = 'går';
    settGår(true);
    setTimeout(ferdig, 600);
  }, [ferdig]);
  useEffect(() => {
    // A film the page never gets to play is no wall in front of the interface.
    const t = setTimeout(fade, 8000);
    return () => clearTimeout(t);
  }, [fade]);
  return (
    <div className={`gm-intro${går ? ' gm-borte' : ''}`} onClick={fade}>
      <video src={INTROFILM} muted playsInline autoPlay onEnded={fade} onError={ferdig} />
      <b className="gm-merke">Nivra</b>
    </div>
  );
}

/** The terms before the first use: read to the end, ticked, accepted. */
function Vilkårsdialog({ onGodtatt }: { onGodtatt: () => void }) {
  const [lest, settLest] = useState(false);
  const [kryss, settKryss] = useState(false);
  const [går, settGår] = useState(false);
  const rulle = useRef<HTMLDivElement>(null);
  const sjekk = () => {
    const r = rulle.current;
    if (r && r.scrollTop + r.clientHeight >= r.scrollHeight - 24) settLest(true);
  };
  useEffect(sjekk, []);
  return (
    <div className={`gm-slor${går ? ' gm-borte' : ''}`}>
      <div className="gm-vilkar" role="dialog" aria-modal="true">
        <h2>Før du begynner</h2>
        <p className="gm-under">Vilkår og ansvarsfraskrivelse for Nivra</p>
        <div className="gm-rulle" ref={rulle} onScroll={sjekk}>
          <Vilkårstekst />
        </div>
        <label className={`gm-kryss${lest ? '' : ' gm-av'}`}>
          <input type="checkbox" disabled={!lest} checked={kryss} onChange={(e) => settKryss(e.target.checked)} /> Jeg
          har lest og forstått vilkårene. Jeg vet at Nivra kan overse personopplysninger, og at jeg selv må kontrollere
          resultatet før dokumentene brukes.
        </label>
        {!lest && <p className="gm-hint">Rull gjennom hele teksten for å fortsette.</p>}
        <div className="gm-knapper">
          <button className="gm-knapp gm-stille" onClick={() => window.close()}>
            Avslutt
          </button>
          <button
            className="gm-knapp"
            disabled={!kryss}
            onClick={() => {
              settGår(true);
              setTimeout(() => {
                godtaVilkår();
                onGodtatt();
              }, 450);
            }}
          >
            Godta og fortsett
          </button>
        </div>
      </div>
    </div>
  );
}

/** The terms again from the header, with the day they were accepted. */
function Vilkårsvisning({ onLukk }: { onLukk: () => void }) {
  useEffect(() => {
    const esc = (e: KeyboardEvent) => e.key === 'Escape' && onLukk();
    window.addEventListener('keydown', esc);
    return () => window.removeEventListener('keydown', esc);
  }, [onLukk]);
  const dato = godtatteVilkår();
  return (
    <div className="gm-slor" onClick={(e) => e.target === e.currentTarget && onLukk()}>
      <div className="gm-vilkar" role="dialog" aria-modal="true">
        <h2>Vilkår</h2>
        <div className="gm-rulle">
          <Vilkårstekst />
        </div>
        <div className="gm-knapper">
          {dato && <span className="gm-hint">Godtatt {new Date(dato).toLocaleDateString('nb-NO')}</span>}
          <button className="gm-knapp" onClick={onLukk}>
            Lukk
          </button>
        </div>
      </div>
    </div>
  );
}

interface Sjekkspørsmål {
  navn: string;
  som: 'mappe' | 'dokument';
  plass: Plass | null;
  videre: (lag: boolean | null) => void;
}

export default function GammelAppRot() {
  useEldreStil();
  const [godtatt, settGodtatt] = useState(() => godtatteVilkår() !== null);
  const [intro, settIntro] = useState(true);
  const [velkommen, settVelkommen] = useState(false);
  const [steg, settSteg] = useState<Steg>('velkommen');
  const [understeg, settUndersteg] = useState<'start' | 'forbered'>('start');
  const [feil, settFeil] = useState<string | null>(null);
  const [opptatt, settOpptatt] = useState<string | null>(null);
  const [kopier, settKopier] = useState<Sikkerhetskopi[]>([]);
  const [visKopier, settVisKopier] = useState(false);
  const [visOrd, settVisOrd] = useState(false);
  const [visVilkår, settVisVilkår] = useState(false);
  const [koder, settKoder] = useState<ReadonlyMap<string, string> | null>(null);
  const [sjekk, settSjekk] = useState<Sjekkspørsmål | null>(null);
  const [vorle, settVorle] = useState<VorleStatus>({ available: false, label: null, detalj: '' });
  const [motor, settMotor] = useState<{ fase: string; detalj: string }>({ fase: 'av', detalj: IRO });
  // The chosen folder and its files.
  const [mappe, settMappe] = useState<string | null>(null);
  const [filer, settFiler] = useState<ListedFile[]>([]);
  const [valgt, settValgt] = useState<Set<string>>(new Set());
  const [søk, settSøk] = useState('');
  const [metode, settMetode] = useState<Metode>('full');
  const [typer, settTyper] = useState<Set<string>>(() => alleTyper());
  const [merking, settMerking] = useState<Merking>(lagretMerking);
  const [backup, settBackup] = useState(true);
  const [ansikter, settAnsikter] = useState(true);
  // The scan and the review.
  const [kilde, settKilde] = useState<'mappe' | 'dokument'>('mappe');
  const [rader, settRader] = useState<Filrad[]>([]);
  const [startet, settStartet] = useState(0);
  const [nå, settNå] = useState(Date.now());
  const [lesing, settLesing] = useState<Mappelesing | null>(null);
  const [funn, settFunn] = useState<Funn[]>([]);
  const [åpen, settÅpen] = useState<string | null>(null);
  const [sladdet, settSladdet] = useState(true);
  const [rettelser, settRettelser] = useState<Rettelse[]>([]);
  const [beskjed, settBeskjed] = useState('');
  const [rettSvar, settRettSvar] = useState('');
  const [rettStatus, settRettStatus] = useState<string | null>(null);
  const [skrevet, settSkrevet] = useState<Eldreskriving | null>(null);
  const skriverNå = useRef(false);

  useEffect(() => {
    void (async () => {
      await kall('sikkerhetskopi_liste')
        .then(settKopier)
        .catch(() => undefined);
      await kall('engine_status')
        .then((m) => settMotor({ fase: m.phase, detalj: m.detail }))
        .catch(() => undefined);
      await kall('finn_rent_modell').catch(() => undefined);
      await kall('vorle_status')
        .then(settVorle)
        .catch(() => undefined);
    })();
    const av = lyttHendelse('engine', (p) => {
      const s = p as { phase?: string; detail?: string } | null;
      if (s) settMotor({ fase: s.phase ?? 'av', detalj: s.detail ?? IRO });
    });
    return av;
  }, []);

  useEffect(() => {
    if (steg !== 'skanner') return;
    const t = setInterval(() => settNå(Date.now()), 1000);
    return () => clearInterval(t);
  }, [steg]);

  // In pseudonym mode every finding's code comes from the key in use, afresh when the findings change.
  useEffect(() => {
    if (merking !== 'pseudonymer' || !funn.length) {
      settKoder(null);
      return;
    }
    let forlatt = false;
    void (async () => {
      try {
        const k = await tildelKoder(
          funn.filter((f) => f.accepted),
          await nøkkelIBruk(),
        );
        if (!forlatt) settKoder(new Map(k.tokens));
      } catch (e) {
        if (!forlatt) settFeil(`${KODER_FEIL}${feiltekst(e)}`);
      }
    })();
    return () => {
      forlatt = true;
    };
  }, [funn, merking]);

  const gamle = gamleKopier(kopier);

  const spørOmKopi = async (
    navn: string,
    som: 'mappe' | 'dokument',
    root: string,
    rel: string[],
  ): Promise<boolean | null> => {
    const plass = await kall('sikkerhetskopi_plass', { root, filer: rel }).catch(() => null);
    return new Promise((svar) => settSjekk({ navn, som, plass, videre: (lag) => svar(lag) }));
  };

  const velgMappe = async () => {
    settFeil(null);
    settOpptatt('Åpner…');
    try {
      const sti = await kk.pickFolder();
      if (!sti) return;
      const liste = await kall('list_documents', { root: sti });
      if (!liste.length) {
        settFeil(INGEN_DOKUMENTER);
        return;
      }
      const lag = await spørOmKopi(
        sisteDel(sti),
        'mappe',
        sti,
        liste.map((f) => f.relative),
      );
      if (lag === null) return;
      settMappe(sti);
      settFiler(liste);
      settValgt(new Set(liste.map((f) => f.path)));
      settMetode('full');
      settTyper(alleTyper());
      settRettelser([]);
      settRettSvar('');
      settBackup(lag);
      settUndersteg('forbered');
    } catch (e) {
      settFeil(feiltekst(e));
    } finally {
      settOpptatt(null);
    }
  };

  const velgDokument = async () => {
    settFeil(null);
    try {
      const sti = await kk.pickFile();
      if (!sti) return;
      const rot = sti.slice(0, sti.lastIndexOf('/')) || '/';
      const lag = await spørOmKopi(sisteDel(sti), 'dokument', rot, [sisteDel(sti)]);
      if (lag === null) return;
      const liste = await kall('list_documents', { root: rot });
      const fil = liste.find((f) => f.path === sti);
      if (!fil) throw new Error(INGEN_DOKUMENTER);
      if (lag) await lagKopi(rot, [fil.relative]);
      settMetode('full');
      settTyper(alleTyper());
      await skann(rot, 'dokument', [fil], alleTyper());
    } catch (e) {
      settFeil(feiltekst(e));
    }
  };

  const lagKopi = async (root: string, rel: string[]) => {
    try {
      const k = await kall('sikkerhetskopi_lag', { root, filer: rel });
      settKopier((l) => [k, ...l]);
    } catch (e) {
      throw new Error(BACKUP_FEIL + feiltekst(e));
    }
  };

  const skriv = useCallback(
    async (l: Mappelesing, f: Funn[], r: Rettelse[]) => {
      if (skriverNå.current) return;
      skriverNå.current = true;
      settOpptatt('Skriver…');
      settFeil(null);
      try {
        const stand = merking === 'merkelapper' ? lappstand(f, l.filer) : undefined;
        const s = await skrivEldre(l, { funn: f, merking, rettelser: r, ansikter, stand }, (t) => settOpptatt(t));
        settSkrevet(s);
      } catch (e) {
        settFeil(feiltekst(e));
      } finally {
        skriverNå.current = false;
        settOpptatt(null);
        settSteg('gjennomgang');
      }
    },
    [merking, ansikter],
  );

  const skann = async (sti: string, som: 'mappe' | 'dokument', valgte: ListedFile[], t: Set<string>) => {
    settFeil(null);
    settSkrevet(null);
    settRettelser([]);
    settRettSvar('');
    settSladdet(som === 'mappe');
    settKilde(som);
    settRader(valgte.map((f) => ({ relative: f.relative, steg: 'venter', treff: 0, ms: 0 })));
    settStartet(Date.now());
    settSteg('skanner');
    // Without the recognition child its pass is left out; it is stopped all the same.
    let vs = await kall('vorle_status').catch(() => vorle);
    if (vs.available) {
      try {
        vs = await kall('vorle_start');
      } catch (e) {
        console.error('VORLE:', e);
        vs = { ...vs, available: false, detalj: 'VORLE startet ikke.' };
      }
    }
    settVorle(vs);
    try {
      const lest = await lesMappe(
        { sti, som, filer: valgte },
        { typer: t },
        { fil: (i, _n, rad) => settRader((r) => r.map((x, j) => (j === i ? rad : x))) },
      );
      const l = vs.available ? { ...lest, ...(await vorlePass(lest, (text) => kall('vorle_finn', { text }))) } : lest;
      await kall('vorle_stop').catch(() => undefined);
      await kall('engine_stop').catch(() => undefined);
      settMotor({ fase: 'av', detalj: IRO });
      const f = l.funn.map((x) => ({ ...x, accepted: t.has(x.type) && x.accepted !== false }));
      settLesing(l);
      settFunn(f);
      settRader(l.rader);
      settÅpen(l.filer[0]?.id ?? null);
      if (som === 'mappe') {
        settSteg('skriver');
        await skriv(l, f, []);
      } else settSteg('gjennomgang');
    } catch (e) {
      await kall('vorle_stop').catch(() => undefined);
      await kall('engine_stop').catch(() => undefined);
      settFeil(feiltekst(e));
      settSteg('velkommen');
      settUndersteg('start');
    }
  };

  const start = async () => {
    if (!mappe) return;
    const valgte = filer.filter((f) => valgt.has(f.path));
    try {
      if (backup) {
        settOpptatt('Lager sikkerhetskopi…');
        await lagKopi(
          mappe,
          valgte.map((f) => f.relative),
        );
      }
      settOpptatt(null);
      await skann(mappe, 'mappe', valgte, typer);
    } catch (e) {
      settOpptatt(null);
      settFeil(feiltekst(e));
    }
  };

  const trykkRett = async () => {
    if (!lesing || opptatt) return;
    settOpptatt('Jobber…');
    settFeil(null);
    try {
      const r = await rett(
        beskjed,
        {
          dokumenter: lesing.filer.map((d) => ({ id: d.id, relative: d.relative, ext: d.ext })),
          åpen,
          forekomster: skrevet && merking === 'merkelapper' ? forekomsterUnder(skrevet, rettelser) : [],
          rettelser,
          funn,
          lest: lesing.filer,
          stand: (f) => lappstand(f, lesing.filer),
        },
        modellport(),
        settRettStatus,
      );
      settRettelser(r.rettelser);
      settRettSvar(r.svar);
      if (r.funn) settFunn(r.funn);
    } catch (e) {
      settFeil(feiltekst(e));
      settRettSvar('');
    } finally {
      settRettStatus(null);
      settOpptatt(null);
    }
  };

  const statusprikk =
    steg === 'skanner' ? (
      <span className="gm-prikk gm-lys">Regler</span>
    ) : motor.fase === 'starter' || motor.fase === 'feil' ? (
      <span className={`gm-prikk${motor.fase === 'feil' ? ' gm-feil' : ''}`} title={motor.detalj}>
        {motor.fase === 'starter' ? motor.detalj : ''}
      </span>
    ) : null;

  return (
    <div className="gm-app">
      <header className="gm-topp">
        <b className="gm-merke">Nivra</b>
        {statusprikk}
        {godtatt && (
          <nav>
            <button className="gm-lenke" onClick={() => settVisKopier(true)}>
              Sikkerhetskopier
            </button>
            <button className="gm-lenke" onClick={() => settVisOrd(true)}>
              Pseudonymer
            </button>
            <button className="gm-lenke" onClick={() => settVisVilkår(true)}>
              Vilkår
            </button>
          </nav>
        )}
      </header>
      {intro && <Intro onBorte={() => settIntro(false)} />}
      {!intro && !godtatt && (
        <Vilkårsdialog
          onGodtatt={() => {
            settGodtatt(true);
            settVelkommen(true);
            setTimeout(() => settVelkommen(false), 1800);
          }}
        />
      )}
      {velkommen && (
        <div className="gm-velkommen" aria-live="polite">
          <b className="gm-merke">Nivra</b>
        </div>
      )}
      {godtatt && (
        <main className="gm-scene">
          {steg === 'velkommen' && understeg === 'start' && (
            <Start
              gamle={gamle.length}
              bytes={gamle.reduce((s, k) => s + k.bytes, 0)}
              opptatt={opptatt}
              onMappe={velgMappe}
              onDokument={velgDokument}
              onSeOver={() => settVisKopier(true)}
            />
          )}
          {steg === 'velkommen' && understeg === 'forbered' && mappe && (
            <Forbered
              mappe={mappe}
              filer={filer}
              valgt={valgt}
              settValgt={settValgt}
              søk={søk}
              settSøk={settSøk}
              metode={metode}
              settMetode={(m) => {
                settMetode(m);
                settTyper(m === 'full' ? alleTyper() : new Set(standardTyper()));
              }}
              typer={typer}
              settTyper={settTyper}
              merking={merking}
              settMerking={(m) => {
                settMerking(m);
                try {
                  localStorage.setItem(MERKING_NØKKEL, m);
                } catch {
                  // Kept for this page only.
                }
              }}
              backup={backup}
              settBackup={settBackup}
              ansikter={ansikter}
              settAnsikter={settAnsikter}
              opptatt={opptatt}
              onStart={start}
              onBytt={velgMappe}
              onTilbake={() => settUndersteg('start')}
            />
          )}
          {(steg === 'skanner' || steg === 'skriver') && (
            <Skanning kilde={kilde} rader={rader} brukt={nå - startet} steg={steg} status={opptatt} />
          )}
          {steg === 'gjennomgang' && lesing && (
            <Gjennomgang
              lesing={lesing}
              funn={funn}
              settFunn={settFunn}
              åpen={åpen}
              settÅpen={settÅpen}
              sladdet={sladdet}
              settSladdet={settSladdet}
              skrevet={skrevet}
              rettelser={rettelser}
              beskjed={beskjed}
              settBeskjed={settBeskjed}
              rettSvar={rettSvar}
              rettStatus={rettStatus}
              koder={koder}
              ansikter={ansikter}
              typer={typer}
              onGruppe={(gt) => {
                const på = !gt.some((x) => typer.has(x));
                const ny = new Set(typer);
                for (const x of gt) {
                  if (på) ny.add(x);
                  else ny.delete(x);
                }
                settTyper(ny);
                settLesing({ ...lesing, typer: ny as Mappelesing['typer'] });
                // The organisation's own contact data stays kept when its group is turned on.
                settFunn(funn.map((f) => (gt.includes(f.type) ? { ...f, accepted: på && !f.egenVirksomhet } : f)));
              }}
              opptatt={opptatt}
              merking={merking}
              feil={feil}
              onRett={trykkRett}
              onSkriv={() => void skriv(lesing, funn, rettelser)}
              onTilbake={() => {
                settSteg('velkommen');
                settUndersteg('start');
              }}
              onFerdig={() => settSteg('ferdig')}
            />
          )}
          {steg === 'ferdig' && skrevet && (
            <Ferdig
              skrevet={skrevet}
              onÅpne={() =>
                void kall('open_export_dir', { path: skrevet.resultat.mappe }).catch((e) => settFeil(feiltekst(e)))
              }
              onRett={() => settSteg('gjennomgang')}
              onNy={() => {
                settSteg('velkommen');
                settUndersteg('start');
              }}
            />
          )}
          {feil && steg !== 'gjennomgang' && <p className="gm-feiltekst">{feil}</p>}
        </main>
      )}
      {sjekk && (
        <KopiSjekk
          navn={sjekk.navn}
          som={sjekk.som}
          plass={sjekk.plass}
          onAvbryt={() => {
            settSjekk(null);
            sjekk.videre(null);
          }}
          onGodkjenn={(lag) => {
            settSjekk(null);
            sjekk.videre(lag);
          }}
        />
      )}
      {visOrd && <GjenopprettMedOrd onLukk={() => settVisOrd(false)} />}
      {visVilkår && <Vilkårsvisning onLukk={() => settVisVilkår(false)} />}
      {visKopier && <Kopiliste kopier={kopier} onEndret={settKopier} onLukk={() => settVisKopier(false)} />}
    </div>
  );
}

function Start(p: {
  gamle: number;
  bytes: number;
  opptatt: string | null;
  onMappe: () => void;
  onDokument: () => void;
  onSeOver: () => void;
}) {
  const [skjult, settSkjult] = useState(false);
  return (
    <section className="gm-start">
      {p.gamle > 0 && !skjult && (
        <p className="gm-varsel">
          <b>{p.gamle === 1 ? '1 sikkerhetskopi er' : `${p.gamle} sikkerhetskopier er`} eldre enn 30 dager</b> (
          {kopistørrelse(p.bytes)}). De inneholder originalene med personopplysninger. Slett dem du ikke trenger.{' '}
          <button className="gm-lenke" onClick={p.onSeOver}>
            Se over
          </button>{' '}
          <button className="gm-lenke" onClick={() => settSkjult(true)}>
            Senere
          </button>
        </p>
      )}
      <div className="gm-vinger">
        <div className="gm-vinge">
          <h2>Mappe</h2>
          <p>Rens mange dokumenter på en gang. Du ser filene og velger metode før noe blir lest.</p>
          <button className="gm-knapp" disabled={!!p.opptatt} onClick={p.onMappe}>
            {p.opptatt === 'Åpner…' ? 'Åpner…' : 'Velg mappe…'}
          </button>
        </div>
        <div className="gm-vinge">
          <h2>Dokument</h2>
          <p>Åpne ett dokument, se gjennom treffene og bestem selv før det skrives.</p>
          <button className="gm-knapp" disabled={!!p.opptatt} onClick={p.onDokument}>
            Velg dokument…
          </button>
        </div>
      </div>
    </section>
  );
}

interface Forberedegenskaper {
  mappe: string;
  filer: ListedFile[];
  valgt: Set<string>;
  settValgt: (s: Set<string>) => void;
  søk: string;
  settSøk: (s: string) => void;
  metode: Metode;
  settMetode: (m: Metode) => void;
  typer: Set<string>;
  settTyper: (t: Set<string>) => void;
  merking: Merking;
  settMerking: (m: Merking) => void;
  backup: boolean;
  settBackup: (b: boolean) => void;
  ansikter: boolean;
  settAnsikter: (b: boolean) => void;
  opptatt: string | null;
  onStart: () => void;
  onBytt: () => void;
  onTilbake: () => void;
}

/** The documents' texts for the content search, read one by one in the background. */
function useInnhold(filer: readonly ListedFile[], på: boolean) {
  const [innhold, settInnhold] = useState<ReadonlyMap<string, Innhold>>(new Map());
  const [lest, settLest] = useState(0);
  const aktuelle = useMemo(() => filer.filter((f) => !BILDETYPER.has(f.ext)), [filer]);
  useEffect(() => {
    if (!på) return;
    let stopp = false;
    void (async () => {
      let n = 0;
      for (const f of aktuelle) {
        if (stopp) return;
        n++;
        if (innhold.has(f.path)) {
          settLest(n);
          continue;
        }
        try {
          const r = await lesDokument({ ext: f.ext }, await lesFil(f.path));
          if (stopp) return;
          const i = lagInnhold(r.text ?? '');
          settInnhold((m) => new Map(m).set(f.path, i));
        } catch {
          // A file that cannot be read is searched by its name alone.
        }
        settLest(n);
      }
    })();
    return () => {
      stopp = true;
    };
    // Only a new list or the switch starts the reading again; what is read stays.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [på, aktuelle]);
  return { innhold, lest, totalt: aktuelle.length };
}

export const LESER_INNHOLD = (n: number, totalt: number) =>
  `Leser dokumentene … ${n} av ${totalt}. Treffene kommer etter hvert.`;

function Forbered(p: Forberedegenskaper) {
  const [iInnholdet, settIInnholdet] = useState(false);
  const { innhold, lest, totalt } = useInnhold(p.filer, iInnholdet);
  const vist = useMemo(
    () =>
      søkTreff(
        p.søk,
        p.filer.map((f) => f.relative),
        iInnholdet ? p.filer.map((f) => innhold.get(f.path)) : [],
      ).map((t) => ({ fil: p.filer[t.i], utdrag: t.utdrag })),
    [p.søk, p.filer, iInnholdet, innhold],
  );
  const n = p.filer.filter((f) => p.valgt.has(f.path)).length;
  const ingenTyper = p.typer.size === 0;
  const merk = (filer: readonly ListedFile[], på: boolean) => {
    const s = new Set(p.valgt);
    for (const f of filer) {
      if (på) s.add(f.path);
      else s.delete(f.path);
    }
    p.settValgt(s);
  };
  // Dragging over the list sets every row it passes to what the first row became;
  // shift-click selects everything between the last row clicked and this one.
  const dra = useRef<{ fra: number; på: boolean; før: Set<string> } | null>(null);
  const anker = useRef<number | null>(null);
  const liste = useRef<HTMLUListElement>(null);
  const rull = useRef<number | null>(null);
  useEffect(() => {
    const slipp = () => {
      dra.current = null;
      if (rull.current !== null) cancelAnimationFrame(rull.current);
      rull.current = null;
    };
    window.addEventListener('mouseup', slipp);
    return () => window.removeEventListener('mouseup', slipp);
  }, []);
  const spenn = (a: number, b: number) => vist.slice(Math.min(a, b), Math.max(a, b) + 1).map((v) => v.fil);
  const ned = (e: React.MouseEvent, i: number) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const f = vist[i].fil;
    if (e.shiftKey && anker.current !== null) {
      merk(spenn(anker.current, i), true);
      return;
    }
    const på = !p.valgt.has(f.path);
    dra.current = { fra: i, på, før: new Set(p.valgt) };
    anker.current = i;
    merk([f], på);
  };
  const over = (i: number) => {
    const d = dra.current;
    if (!d) return;
    const s = new Set(d.før);
    for (const f of spenn(d.fra, i)) {
      if (d.på) s.add(f.path);
      else s.delete(f.path);
    }
    p.settValgt(s);
  };
  const kant = (e: React.MouseEvent) => {
    const l = liste.current;
    if (!dra.current || !l) return;
    const r = l.getBoundingClientRect();
    const fart = e.clientY < r.top + 28 ? -8 : e.clientY > r.bottom - 28 ? 8 : 0;
    if (rull.current !== null) cancelAnimationFrame(rull.current);
    rull.current = null;
    if (!fart) return;
    const steg = () => {
      if (!dra.current) return;
      l.scrollTop += fart;
      rull.current = requestAnimationFrame(steg);
    };
    rull.current = requestAnimationFrame(steg);
  };
  const tast = (e: React.KeyboardEvent, i: number) => {
    if (e.key !== ' ' && e.key !== 'Enter') return;
    e.preventDefault();
    anker.current = i;
    merk([vist[i].fil], !p.valgt.has(vist[i].fil.path));
  };
  return (
    <section className="gm-forbered">
      <div className="gm-mappehode">
        <h2>{sisteDel(p.mappe)}</h2>
        <small>{p.mappe}</small>
        <button className="gm-lenke" onClick={p.onBytt}>
          Bytt mappe
        </button>
        <button className="gm-lenke" onClick={p.onTilbake}>
          Tilbake
        </button>
      </div>
      <div className="gm-filvelger">
        <div className="gm-filhode">
          <b>Filer</b>{' '}
          <span className="gm-antall">
            {n} av {p.filer.length} valgt{p.søk.trim() ? ` · viser ${vist.length}` : ''}
          </span>
          <button
            className="gm-lenke"
            onClick={() =>
              merk(
                vist.map((v) => v.fil),
                true,
              )
            }
          >
            Alle
          </button>
          <button
            className="gm-lenke"
            onClick={() =>
              merk(
                vist.map((v) => v.fil),
                false,
              )
            }
          >
            Ingen
          </button>
        </div>
        <input
          className="gm-søk"
          placeholder="Søk i filene"
          value={p.søk}
          onChange={(e) => p.settSøk(e.target.value)}
          onKeyDown={(e) => e.key === 'Escape' && p.settSøk('')}
        />
        <label className="gm-bryter gm-innholdsbryter">
          <input type="checkbox" checked={iInnholdet} onChange={(e) => settIInnholdet(e.target.checked)} /> Søk i
          innholdet
        </label>
        {iInnholdet && lest < totalt && <p className="gm-hint gm-leser">{LESER_INNHOLD(lest, totalt)}</p>}
        {p.søk.trim() && !vist.length && (
          <p className="gm-hint">
            Ingen filer passer «{p.søk.trim()}»
            {iInnholdet ? '.' : '. Prøv «Søk i innholdet» for å lete inne i dokumentene.'}
          </p>
        )}
        <ul className="gm-filer" ref={liste} onMouseMove={kant}>
          {vist.map(({ fil: f, utdrag }, i) => (
            <li
              key={f.path}
              className={`gm-filvalg${p.valgt.has(f.path) ? ' gm-på' : ''}`}
              role="checkbox"
              aria-checked={p.valgt.has(f.path)}
              tabIndex={0}
              onMouseDown={(e) => ned(e, i)}
              onMouseEnter={() => over(i)}
              onKeyDown={(e) => tast(e, i)}
            >
              <input type="checkbox" tabIndex={-1} readOnly checked={p.valgt.has(f.path)} /> {f.relative}
              {utdrag && <small className="gm-utdrag">{utdrag}</small>}
            </li>
          ))}
        </ul>
        <p className="gm-hint">Dra over filene for å krysse av flere. Shift-klikk velger alt imellom.</p>
      </div>
      <div className="gm-valg">
        <Valg
          på={p.metode === 'full'}
          tittel="Full rens"
          tekst="Alt appen kjenner igjen blir fjernet."
          onVelg={() => p.settMetode('full')}
        />
        <Valg
          på={p.metode === 'egen'}
          tittel="Egendefinert"
          tekst="Velg selv hva som skal vekk."
          onVelg={() => p.settMetode('egen')}
        />
      </div>
      {p.metode === 'egen' && (
        <div className="gm-grupper">
          {gruppetabell.map((g) => {
            const på = g.typer.some((t) => p.typer.has(t));
            return (
              <button
                key={g.id}
                className={`gm-gruppe${på ? ' gm-på' : ''}`}
                title={g.hint}
                onClick={() => {
                  const s = new Set(p.typer);
                  for (const t of g.typer) {
                    if (på) s.delete(t);
                    else s.add(t);
                  }
                  p.settTyper(s);
                }}
              >
                {g.label}
              </button>
            );
          })}
        </div>
      )}
      <div className="gm-valg">
        <Valg
          på={p.merking === 'merkelapper'}
          tittel="Merkelapper"
          tekst="[PERSON_1]. Nummereres på nytt hver gang og kan ikke gjøres om."
          onVelg={() => p.settMerking('merkelapper')}
        />
        <Valg
          på={p.merking === 'pseudonymer'}
          tittel="Pseudonymer"
          tekst="[PERSON_VBTF60YD0E-…]. Teksten kryptert i koden; nøkkelen din gjør den om nøyaktig."
          onVelg={() => p.settMerking('pseudonymer')}
        />
      </div>
      <label className="gm-bryter">
        <input type="checkbox" checked={p.backup} onChange={(e) => p.settBackup(e.target.checked)} /> Sikkerhetskopi i
        Nivra før skanningen
      </label>
      <label className="gm-bryter">
        <input type="checkbox" checked={p.ansikter} onChange={(e) => p.settAnsikter(e.target.checked)} /> Pikseler
        ansikter i bilder
      </label>
      {ingenTyper && <p className="gm-feiltekst">{INGEN_GRUPPER}</p>}
      <button className="gm-knapp gm-stor" disabled={!!p.opptatt || n === 0 || ingenTyper} onClick={p.onStart}>
        {p.opptatt === 'Lager sikkerhetskopi…'
          ? p.opptatt
          : p.opptatt
            ? 'Starter…'
            : `Rens ${flertall(n, 'fil', 'filer')}`}
      </button>
    </section>
  );
}

function Valg(p: { på: boolean; tittel: string; tekst: string; onVelg: () => void }) {
  return (
    <button className={`gm-valgkort${p.på ? ' gm-på' : ''}`} onClick={p.onVelg} aria-pressed={p.på}>
      <b>{p.tittel}</b>
      <span>{p.tekst}</span>
    </button>
  );
}

function Skanning(p: {
  kilde: 'mappe' | 'dokument';
  rader: Filrad[];
  brukt: number;
  steg: Steg;
  status: string | null;
}) {
  const ferdige = p.rader.filter((r) => r.steg !== 'venter' && r.steg !== 'leser' && r.steg !== 'regler');
  const nå = p.rader.find((r) => r.steg === 'leser' || r.steg === 'regler');
  const snitt = ferdige.length ? p.brukt / ferdige.length : 0;
  const igjen = p.rader.length - ferdige.length;
  return (
    <section className="gm-skann">
      <h2>{p.kilde === 'mappe' ? 'Går gjennom mappen' : 'Leser dokumentet'}</h2>
      <p>Hver fil sjekkes mot norske regler, og setningene leses for det som er privat.</p>
      <div className="gm-tavle">
        <div>
          <b>
            {ferdige.length} / {p.rader.length}
          </b>{' '}
          filer sjekket
        </div>
        <div>
          <b>{p.rader.reduce((s, r) => s + r.treff, 0)}</b> treff så langt
        </div>
        <div>
          <b>{tid(p.brukt)}</b> brukt
        </div>
        <div>
          <b>{ferdige.length ? `ca. ${tid(snitt * igjen)}` : 'Regner ut …'}</b> igjen av steg 1
        </div>
      </div>
      <div className="gm-bar">
        <i style={{ width: `${p.rader.length ? (100 * ferdige.length) / p.rader.length : 0}%` }} />
      </div>
      {p.steg === 'skriver' && p.status && <p className="gm-status">{p.status}</p>}
      {nå && (
        <p className="gm-status">
          Nå: {nå.relative} — {radtekst(nå).toLowerCase()}
        </p>
      )}
      <ul className="gm-rader">
        {p.rader.map((r) => (
          <li key={r.relative}>
            <span>{r.relative}</span> <small>{radtekst(r)}</small>
          </li>
        ))}
      </ul>
    </section>
  );
}

interface Gjennomgangsegenskaper {
  lesing: Mappelesing;
  funn: Funn[];
  settFunn: (f: Funn[]) => void;
  åpen: string | null;
  settÅpen: (id: string) => void;
  sladdet: boolean;
  settSladdet: (b: boolean) => void;
  skrevet: Eldreskriving | null;
  rettelser: Rettelse[];
  beskjed: string;
  settBeskjed: (s: string) => void;
  rettSvar: string;
  rettStatus: string | null;
  koder: ReadonlyMap<string, string> | null;
  ansikter: boolean;
  typer: ReadonlySet<string>;
  onGruppe: (typer: readonly string[]) => void;
  opptatt: string | null;
  merking: Merking;
  feil: string | null;
  onRett: () => void;
  onSkriv: () => void;
  onTilbake: () => void;
  onFerdig: () => void;
}

function Gjennomgang(p: Gjennomgangsegenskaper) {
  const dok = p.lesing.filer.find((f) => f.id === p.åpen) ?? p.lesing.filer[0];
  const mine = p.funn.filter((f) => f.fileId === dok?.id).sort((a, b) => a.start - b.start);
  const byttes = p.funn.filter((f) => f.accepted).length;
  // The open file's labels with their counts; one that stands only where it cannot be counted
  // (author, alt text, link, embedded document) is changed only as a whole.
  const lapper = new Map<string, { n: number; talt: boolean }>();
  for (const f of p.skrevet && p.merking === 'merkelapper' ? forekomsterUnder(p.skrevet, p.rettelser) : []) {
    if (f.fileId !== dok?.id) continue;
    const l = lapper.get(f.token) ?? { n: 0, talt: false };
    lapper.set(f.token, { n: l.n + 1, talt: l.talt || !f.utenTelling });
  }
  const stifunn = p.funn.filter((f) => f.fileId === '__stier__');
  const r = p.skrevet?.resultat;
  const veksle = (f: Funn) => p.settFunn(p.funn.map((x) => (x.id === f.id ? { ...x, accepted: !x.accepted } : x)));
  const original = () => {
    if (!dok) return null;
    const deler: (string | JSX.Element)[] = [];
    let pos = 0;
    for (const f of mine) {
      if (f.start < pos) continue;
      deler.push(dok.text.slice(pos, f.start));
      deler.push(
        <mark
          key={f.id}
          className={f.accepted ? `gm-tone-${kategoritabell[f.type as KategoriId]?.tone ?? 'ink'}` : 'gm-off'}
          onClick={() => veksle(f)}
        >
          {dok.text.slice(f.start, f.end)}
        </mark>,
      );
      pos = f.end;
    }
    deler.push(dok.text.slice(pos));
    return deler;
  };
  const kopi = dok ? p.skrevet?.kopitekst[dok.id] : undefined;
  const stand = useMemo(() => lappstand(p.funn, p.lesing.filer), [p.funn, p.lesing.filer]);
  // The label the finding gets in the copies, its code in pseudonym mode.
  const merkeFor = (f: Funn): string => {
    if (p.merking === 'pseudonymer') return p.koder?.get(f.entityKey) ?? '…';
    const m = stand.merker.get(f.entityKey);
    return m ? `[${m}]` : normaliserLapp(kategoritabell[f.type as KategoriId]?.token ?? f.type);
  };
  return (
    <section className="gm-gjennomgang">
      {p.lesing.filer.length > 1 && (
        <aside className="gm-filkolonne">
          <h3>Filer</h3>
          {p.lesing.filer.map((f) => (
            <button
              key={f.id}
              className={`gm-filrad${f.id === dok?.id ? ' gm-på' : ''}`}
              onClick={() => p.settÅpen(f.id)}
            >
              <span>{f.relative}</span>
              <small>
                {treff(p.funn.filter((x) => x.fileId === f.id).length)} · {størrelse(f.size)}
              </small>
            </button>
          ))}
        </aside>
      )}
      <article className="gm-ark">
        {dok?.warning && <p className="gm-hint">{dok.warning}</p>}
        <div className="gm-arkhode">
          <h3>{dok?.relative}</h3>
          <button className="gm-lenke" onClick={() => p.settSladdet(!p.sladdet)}>
            {p.sladdet ? 'Vis original' : 'Vis sladdet'}
          </button>
        </div>
        {dok && BILDETYPER.has(dok.ext) && p.lesing.bildeanalyser[dok.path] !== undefined && (
          <Bildevisning
            fil={dok}
            analyse={p.lesing.bildeanalyser[dok.path]}
            funn={mine.filter((f) => f.accepted)}
            merke={merkeFor}
            sladdet={p.sladdet}
            ansikter={p.ansikter}
          />
        )}
        <pre className="gm-dokument">
          {!dok?.text
            ? '— tom fil —'
            : p.sladdet
              ? (kopi ?? 'Kopien av denne filen er ikke skrevet ennå.')
              : original()}
        </pre>
      </article>
      <aside className="gm-rett">
        <h3>Rett</h3>
        <textarea
          rows={4}
          placeholder="Tredje Person 2 er By"
          value={p.beskjed}
          onChange={(e) => p.settBeskjed(e.target.value)}
        />
        <button className="gm-knapp" disabled={!!p.opptatt || !p.beskjed.trim()} onClick={p.onRett}>
          {p.opptatt === 'Jobber…' ? 'Jobber…' : 'Rett'}
        </button>
        {p.rettStatus && <p className="gm-hint gm-rettstatus">{p.rettStatus}</p>}
        {p.rettSvar && <p className="gm-svar">{p.rettSvar}</p>}
        <div className="gm-hva">
          <h4>Hva som tas vekk</h4>
          <div className="gm-grupper">
            {gruppetabell.map((g) => (
              <button
                key={g.id}
                className={`gm-gruppe${g.typer.some((t) => p.typer.has(t)) ? ' gm-på' : ''}`}
                title={g.hint}
                aria-pressed={g.typer.some((t) => p.typer.has(t))}
                onClick={() => p.onGruppe(g.typer)}
              >
                {g.label}
              </button>
            ))}
          </div>
        </div>
        {lapper.size > 0 && (
          <ul className="gm-lapper">
            {[...lapper].map(([t, { n, talt }]) => (
              <li key={t} title={talt ? undefined : BARE_ALLE_HINT}>
                <code>{t}</code> {n} {n === 1 ? 'gang' : 'ganger'}
                {talt ? '' : ' · bare alle'}
              </li>
            ))}
          </ul>
        )}
        {p.rettelser.length > 0 && (
          <p className="gm-rettelser">
            {p.rettelser.length} {p.rettelser.length === 1 ? 'rettelse' : 'rettelser'} — oppdater kopiene
          </p>
        )}
        {stifunn.length > 0 && (
          <details>
            <summary>Mappe- og filnavn ({stifunn.length})</summary>
            {stifunn.map((f) => (
              <div key={f.id}>{f.text}</div>
            ))}
          </details>
        )}
        <details className="gm-treff">
          <summary>Treff</summary>
          {mine.map((f) => {
            const likevel = !f.accepted && byttesLikevel(f, mine);
            return (
              <button key={f.id} className="gm-treffrad" onClick={() => veksle(f)}>
                <span>{f.text}</span> <code>{merkeFor(f)}</code>{' '}
                <small title={likevel ? LIKEVEL_HINT : undefined}>
                  {f.accepted ? 'Byttes' : likevel ? 'Byttes likevel' : 'Beholdes'}
                </small>
              </button>
            );
          })}
        </details>
      </aside>
      <footer className="gm-fot">
        <span>
          {p.lesing.filer.length} filer · {byttes} av {p.funn.length} byttes ut
          {p.rettelser.length ? ` · ${p.rettelser.length} ${p.rettelser.length === 1 ? 'rettelse' : 'rettelser'}` : ''}
          {p.merking === 'pseudonymer' ? ' · pseudonymer' : ''}
        </span>
        {byttes === 0 && <span className="gm-feiltekst">{INGEN_GRUPPER}</span>}
        {p.feil && <span className="gm-feiltekst">{p.feil}</span>}
        {r && r.skrevne.length === 0 && (
          <span className="gm-feiltekst">
            Ingen kopi ble skrevet.{' '}
            {r.rapportHoldt ? 'Grunnen for hver fil står under «Ferdig».' : `Grunnen står i ${r.rapportNavn}.`}
          </span>
        )}
        {r && r.urørt && <span className="gm-hint">Kopien er skrevet, men ingenting i den ble byttet ut.</span>}
        <span className="gm-knapper">
          <button className="gm-knapp gm-stille" onClick={p.onTilbake}>
            Tilbake
          </button>
          {r && (
            <button className="gm-knapp gm-stille" onClick={p.onFerdig}>
              Ferdig
            </button>
          )}
          <button className="gm-knapp" disabled={!!p.opptatt || byttes === 0} onClick={p.onSkriv}>
            {p.opptatt && p.opptatt !== 'Jobber…' ? 'Skriver…' : r ? 'Oppdater kopiene' : 'Lag rensede kopier nå'}
          </button>
        </span>
      </footer>
    </section>
  );
}

function Ferdig(p: { skrevet: Eldreskriving; onÅpne: () => void; onRett: () => void; onNy: () => void }) {
  const tekster = ferdigtekster(p.skrevet.resultat);
  return (
    <section className="gm-ferdig">
      <h2>Ferdig</h2>
      {tekster.map((t, i) => (
        <div key={i} className="gm-avsnitt">
          <p>{t.tekst}</p>
          {t.liste && (
            <ul>
              {t.liste.map((l) => (
                <li key={l}>{l}</li>
              ))}
            </ul>
          )}
        </div>
      ))}
      <p className="gm-sti">{p.skrevet.resultat.mappe}</p>
      <div className="gm-knapper">
        <button className="gm-knapp" onClick={p.onÅpne}>
          Åpne mappe
        </button>
        <button className="gm-knapp gm-stille" onClick={p.onRett}>
          Rett
        </button>
        <button className="gm-knapp gm-stille" onClick={p.onNy}>
          Ny mappe
        </button>
      </div>
    </section>
  );
}
