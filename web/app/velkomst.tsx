// The onboarding: the terms step, then a few pictured steps that explain the key (names
// become codes, only the key turns them back) and lead the user to secure it, with the 24
// words or a key file. Two kinds, "privat" (a personal key) and "jobb" (an organisation's
// common key); each kind is shown once, recorded in the setting "nokkel-intro".
import React, { useCallback, useEffect, useRef, useState } from 'react';
import { lagret } from '../boot/lagret';
import { glemPseudonymnøkkel, nøkkelIBruk } from '../projects';
import { skrivRevisjon } from '../organisation';
import { kommandoklient as kk } from './kommandoklient';
import { MIN_PASSFRASE, nøkkelSikret, Passordfelt } from './nokkelpanel';
import { KopierbarTekst, Nøkkelpakkefelt, type LimtPakke } from './virksomhetspanel';
import { Vilkårssteg } from './vilkarssteg';
import './velkomst.css';

export type Introtype = 'privat' | 'jobb';
export type Velkomststeg =
  'vilkår' | 'koder' | 'nøkkel' | 'sikre' | 'felles' | 'hvem' | 'senere' | 'kode' | 'be' | 'opprett';

export const PRIVATE_STEG: readonly Velkomststeg[] = ['koder', 'nøkkel', 'sikre'];
export const JOBB_STEG: readonly Velkomststeg[] = ['koder', 'nøkkel', 'felles', 'hvem'];
export const SKJEMASTEG: readonly Velkomststeg[] = ['kode', 'be', 'opprett'];
const INTRO = 'nokkel-intro';

export function rekkefølge(jobb: boolean): Velkomststeg[] {
  return ['vilkår', ...(jobb ? JOBB_STEG : PRIVATE_STEG), 'senere', 'kode', 'be', 'opprett', 'sikre'];
}

export function retning(jobb: boolean, nå: Velkomststeg, til: Velkomststeg): 'fram' | 'tilbake' {
  const r = rekkefølge(jobb);
  return r.indexOf(til) >= r.indexOf(nå) ? 'fram' : 'tilbake';
}

export function nøkkelintroVist(type: Introtype): boolean {
  const v = lagret.les(INTRO);
  if (!v) return false;
  return v.split(',').some((d) => d === type || (d === '1' && type === 'privat'));
}

export function merkNøkkelintro(type: Introtype): void {
  if (nøkkelintroVist(type)) return;
  const v = lagret.les(INTRO);
  lagret.skriv(INTRO, v ? `${v},${type}` : type);
}

/** The key id to introduce, or null when there is nothing to introduce. */
export async function nøkkelintroFor(type: Introtype): Promise<string | null> {
  if (type === 'privat') {
    const { id } = await nøkkelIBruk();
    return nøkkelSikret(id) ? null : id;
  }
  const s = await kk.nokkelStatus();
  if (s.rolle !== 'eier' || s.virksomhet || s.venter || s.pakke) return null;
  return (await nøkkelIBruk()).id;
}

export interface VelkomstEgenskaper {
  vilkår?: boolean;
  jobb?: boolean;
  nøkkelId?: string | null;
  onGodtatt: () => Promise<unknown>;
  onSenere: () => void;
  onSikre: (hvordan: 'ord' | 'eksport') => void;
}

type Bildenavn = 'koder' | 'nøkkel' | 'senere' | 'sikre';

export function bildeForSteg(s: Velkomststeg): Bildenavn {
  if (s === 'felles' || s === 'kode' || s === 'be' || s === 'opprett') return 'nøkkel';
  if (s === 'hvem') return 'sikre';
  return s === 'koder' || s === 'senere' || s === 'sikre' ? s : 'nøkkel';
}

// Drawn pictures of the four motifs; they follow the colour scheme through currentColor.
function VelkomstBilde({ steg }: { steg: Velkomststeg }) {
  const navn = bildeForSteg(steg);
  const liten = steg === 'opprett';
  return (
    <div className={'vk-bilde' + (liten ? ' liten' : '')} aria-hidden="true" data-bilde={navn}>
      <svg viewBox="0 0 400 190">
        {navn === 'koder' && (
          <>
            <circle cx="120" cy="62" r="24" fill="none" stroke="currentColor" strokeWidth="7" />
            <path d="M80 160c4-40 76-40 80 0" fill="none" stroke="currentColor" strokeWidth="7" />
            <path d="M185 100h40m-12-12 12 12-12 12" fill="none" stroke="currentColor" strokeWidth="6" />
            <text x="250" y="80" fontFamily="monospace" fontSize="20" fill="currentColor" opacity=".8">
              0110 1001
            </text>
            <text x="250" y="110" fontFamily="monospace" fontSize="20" fill="currentColor" opacity=".6">
              1010 0111
            </text>
            <text x="250" y="140" fontFamily="monospace" fontSize="20" fill="currentColor" opacity=".4">
              0011 1100
            </text>
          </>
        )}
        {(navn === 'nøkkel' || navn === 'senere') && (
          <>
            <circle cx="130" cy="95" r="46" fill="none" stroke="currentColor" strokeWidth="10" />
            {navn === 'nøkkel' ? (
              <path d="M130 72v46M110 84l40 22M110 106l40-22" stroke="currentColor" strokeWidth="5" />
            ) : (
              <path
                d="M114 72h32l-32 46h32z"
                fill="none"
                stroke="currentColor"
                strokeWidth="5"
                strokeLinejoin="round"
              />
            )}
            <path
              d="M176 95h170v26h-24V95M290 95v18"
              fill="none"
              stroke="currentColor"
              strokeWidth="10"
              strokeLinejoin="round"
            />
          </>
        )}
        {navn === 'sikre' && (
          <>
            <path d="M90 90h220v80H90z" fill="currentColor" opacity=".12" />
            <path
              d="M90 90h220v80H90zM90 90l30-40h160l30 40"
              fill="none"
              stroke="currentColor"
              strokeWidth="6"
              strokeLinejoin="round"
            />
            <circle cx="150" cy="128" r="20" fill="none" stroke="currentColor" strokeWidth="7" />
            <path d="M170 128h90v14h-12v-14" fill="none" stroke="currentColor" strokeWidth="7" />
          </>
        )}
      </svg>
    </div>
  );
}

function Kort({ tittel, tekst, onClick }: { tittel: string; tekst: string; onClick: () => void }) {
  return (
    <button type="button" className="vk-kort" onClick={onClick}>
      <b>{tittel}</b>
      <small>{tekst}</small>
    </button>
  );
}

const feiltekst = (e: unknown) => (e instanceof Error ? e.message : String(e));

function NøkkelkodeSteg({ ferdig }: { ferdig: () => void }) {
  const [venter, settVenter] = useState<string | null>(null);
  const [limt, settLimt] = useState<LimtPakke | null>(null);
  useEffect(() => {
    let levende = true;
    kk.nokkelStatus().then(
      (s) => levende && settVenter(s.pakke?.virksomhet ?? null),
      () => undefined,
    );
    return () => {
      levende = false;
    };
  }, []);
  const org = limt?.virksomhet ?? venter;
  return (
    <>
      <h2>{org ? `Nøkkelen til ${org}` : 'Skriv inn nøkkelen'}</h2>
      <p>
        {org ? 'Skriv inn nøkkelkoden du har fått.' : 'Lim inn lenken eller fila du har fått fra den som har ansvaret.'}
      </p>
      <Nøkkelpakkefelt
        key={org ? 'kode' : 'lenke'}
        harPakke={!!org}
        pakke={limt?.tekst ?? null}
        autoFocus
        onLimtInn={settLimt}
        onTattIBruk={() => {
          glemPseudonymnøkkel();
          ferdig();
        }}
      />
    </>
  );
}

function BeOmNøkkelSteg({ onSendt, ferdig }: { onSendt: () => void; ferdig: () => void }) {
  const [navn, settNavn] = useState('');
  const [opptatt, settOpptatt] = useState(false);
  const [feil, settFeil] = useState<string | null>(null);
  const [svar, settSvar] = useState<{ tekst: string; kontrollkode: string } | null>(null);
  const send = async () => {
    if (!navn.trim() || opptatt) return;
    settOpptatt(true);
    settFeil(null);
    try {
      settSvar(await kk.innmeldingForesporsel(navn.trim()));
      onSendt();
    } catch (e) {
      settFeil(feiltekst(e));
    } finally {
      settOpptatt(false);
    }
  };
  if (svar)
    return (
      <>
        <h2>Send forespørselen</h2>
        <p>
          Send den til den som har nøkkelen, og si kontrollkoden <b>{svar.kontrollkode}</b> til dem.
        </p>
        <KopierbarTekst tekst={svar.tekst} />
        <Nøkkelpakkefelt onTattIBruk={() => ferdig()} />
      </>
    );
  return (
    <>
      <h2>Be om nøkkelen</h2>
      <p>Nivra lager en forespørsel du sender til den som har nøkkelen.</p>
      <div className="pseudo-skjema">
        <label>
          Navnet ditt
          <input
            autoFocus
            value={navn}
            onChange={(e) => settNavn(e.target.value)}
            onKeyDown={(e) => e.key === 'Enter' && void send()}
          />
        </label>
        <button type="button" className="btn" disabled={opptatt || !navn.trim()} onClick={() => void send()}>
          Lag forespørsel
        </button>
      </div>
      {feil && <p className="feil">{feil}</p>}
    </>
  );
}

function LagVirksomhetsnøkkelSteg({ ferdig }: { ferdig: () => void }) {
  const [navn, settNavn] = useState('');
  const [pass, settPass] = useState('');
  const [pass2, settPass2] = useState('');
  const [opptatt, settOpptatt] = useState(false);
  const [feil, settFeil] = useState<string | null>(null);
  const ulike = pass !== '' && pass2 !== '' && pass !== pass2;
  const lag = async () => {
    settOpptatt(true);
    settFeil(null);
    try {
      const s = await kk.virksomhetOpprett(navn.trim(), pass);
      glemPseudonymnøkkel();
      skrivRevisjon({ hendelse: 'nøkkel', handling: 'virksomhet opprettet', virksomhet: s.virksomhet ?? navn.trim() });
      ferdig();
    } catch (e) {
      settFeil(feiltekst(e));
    } finally {
      settOpptatt(false);
    }
  };
  return (
    <>
      <h2>Lag virksomhetens nøkkel</h2>
      <p>Du blir nøkkelansvarlig og gir nøkkelen til kollegene.</p>
      <div className="pseudo-skjema">
        <label>
          Navnet på virksomheten
          <input autoFocus value={navn} onChange={(e) => settNavn(e.target.value)} />
        </label>
        <label>
          Passordfrase (minst {MIN_PASSFRASE} tegn)
          <Passordfelt value={pass} onChange={settPass} />
        </label>
        <label>
          Skriv den en gang til
          <Passordfelt value={pass2} onChange={settPass2} />
        </label>
        {ulike && <p className="feil">Passordfrasene er ikke like.</p>}
        <button
          type="button"
          className="btn"
          disabled={opptatt || !navn.trim() || pass.length < MIN_PASSFRASE || pass !== pass2}
          onClick={() => void lag()}
        >
          Lag nøkkelen
        </button>
      </div>
      {feil && <p className="feil">{feil}</p>}
    </>
  );
}

export function Velkomst({
  vilkår = false,
  jobb = false,
  nøkkelId = null,
  onGodtatt,
  onSenere,
  onSikre,
}: VelkomstEgenskaper) {
  const [steg, settSteg] = useState<Velkomststeg>(vilkår ? 'vilkår' : 'koder');
  const [dir, settDir] = useState<'fram' | 'tilbake'>('fram');
  const [sendt, settSendt] = useState(false);
  const [id, settId] = useState<string | null>(nøkkelId);
  useEffect(() => settId(nøkkelId), [nøkkelId]);
  const hoved = jobb ? JOBB_STEG : PRIVATE_STEG;

  const gå = useCallback(
    (til: Velkomststeg) => {
      settDir(retning(jobb, steg, til));
      settSteg(til);
    },
    [jobb, steg],
  );

  const plass = hoved.indexOf(steg);
  const refSteg = useRef(steg);
  refSteg.current = steg;
  useEffect(() => {
    if (plass < 0) return;
    const f = (e: KeyboardEvent) => {
      if (e.defaultPrevented) return;
      const i = hoved.indexOf(refSteg.current);
      if ((e.key === 'Enter' || e.key === 'ArrowRight') && i < hoved.length - 1) {
        e.preventDefault();
        gå(hoved[i + 1]);
      } else if (e.key === 'ArrowLeft' && i > 0) {
        e.preventDefault();
        gå(hoved[i - 1]);
      } else if (e.key === 'Enter' || e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        e.preventDefault();
      }
    };
    window.addEventListener('keydown', f);
    return () => window.removeEventListener('keydown', f);
  }, [plass, hoved, gå]);

  if (steg === 'vilkår')
    return (
      <Vilkårssteg
        onGodtatt={async () => {
          const svar = await onGodtatt();
          if (svar) {
            if (typeof svar === 'string') settId(svar);
            gå('koder');
          }
          return svar;
        }}
      />
    );

  const skjema = SKJEMASTEG.includes(steg);
  const påHvem = (s: Velkomststeg) => s === 'hvem' && (steg === 'senere' || skjema || (jobb && steg === 'sikre'));

  let innhold: React.ReactNode;
  switch (steg) {
    case 'koder':
      innhold = (
        <>
          <h2>Navn blir koder</h2>
          <div className="vk-eksempel" aria-hidden="true">
            <span className="vk-navn">Kari Nordmann</span>
            <span className="vk-pil">→</span>
            <span className="vk-kode">[Person 4829133]</span>
          </div>
          <p>Samme person får alltid samme kode.</p>
        </>
      );
      break;
    case 'nøkkel':
      innhold = (
        <>
          <h2>Nøkkelen</h2>
          <p>Bare nøkkelen kan gjøre kodene om til navn igjen.</p>
        </>
      );
      break;
    case 'sikre':
      innhold = (
        <>
          <h2>Ta vare på nøkkelen</h2>
          <p>
            Da kan kodene alltid gjøres om til navn igjen. Nøkkel-ID <code className="vk-idkode">{id}</code>
          </p>
          {jobb && (
            <p>Uten den kan ingen i virksomheten gjøre kodene om. Velger du «Senere», ligger den under «Nøkkel».</p>
          )}
          <div className="vk-valg">
            <Kort
              tittel="24 ord på papir"
              tekst="Skriv dem ned, og legg arket et trygt sted."
              onClick={() => onSikre('ord')}
            />
            <Kort
              tittel="En nøkkelfil"
              tekst="Låst med en passordfrase du velger."
              onClick={() => onSikre('eksport')}
            />
          </div>
        </>
      );
      break;
    case 'senere':
      innhold = (
        <>
          <h2>Du kan starte nå</h2>
          <p>Nivra bruker en midlertidig nøkkel på denne maskinen til du får virksomhetens.</p>
          <p>Kopiene du lager nå kan senere gjøres om til virksomhetens nøkkel.</p>
        </>
      );
      break;
    case 'felles':
      innhold = (
        <>
          <h2>Én nøkkel for hele virksomheten</h2>
          <p>Da får samme person samme kode hos alle kollegene.</p>
        </>
      );
      break;
    case 'hvem':
      innhold = (
        <>
          <h2>Hvem har nøkkelen hos dere?</h2>
          <div className="vk-valg fire">
            <Kort tittel="Jeg har fått en nøkkelkode" tekst="Fra den som har ansvaret." onClick={() => gå('kode')} />
            <Kort tittel="Noen andre har den" tekst="Be om å få den." onClick={() => gå('be')} />
            <Kort
              tittel="Jeg skal ha ansvaret"
              tekst="Du lager den og gir den til kollegene."
              onClick={() => gå('opprett')}
            />
            <Kort tittel="Ingen av disse" tekst="Start nå, og få nøkkelen senere." onClick={() => gå('senere')} />
          </div>
        </>
      );
      break;
    case 'kode':
      innhold = <NøkkelkodeSteg ferdig={onSenere} />;
      break;
    case 'be':
      innhold = <BeOmNøkkelSteg onSendt={() => settSendt(true)} ferdig={onSenere} />;
      break;
    case 'opprett':
      innhold = <LagVirksomhetsnøkkelSteg ferdig={() => gå('sikre')} />;
      break;
  }

  return (
    <section className={'velkomst' + (skjema ? ' skjema' : '')} aria-label="Nøkkelen din">
      <div className="vk-innhold midt">
        <VelkomstBilde key={'bilde-' + bildeForSteg(steg)} steg={steg} />
        <div key={'steg-' + steg} className={'vk-steg ' + dir}>
          {innhold}
        </div>
      </div>
      <div className="vk-fot">
        <span className="vk-prikker" aria-hidden="true">
          {hoved.map((h) => (
            <i key={h} className={h === steg || påHvem(h) ? 'på' : undefined} />
          ))}
        </span>
        {(steg === 'senere' || skjema) && (
          <button type="button" className="btn ghost" onClick={() => gå('hvem')}>
            Tilbake
          </button>
        )}
        {plass > 0 && (
          <button type="button" className="btn ghost" onClick={() => gå(hoved[plass - 1])}>
            Tilbake
          </button>
        )}
        {steg === 'senere' && (
          <button type="button" className="btn" autoFocus onClick={onSenere}>
            Start
          </button>
        )}
        {steg === 'be' && sendt && (
          <button type="button" className="btn" onClick={onSenere}>
            Fortsett mens du venter
          </button>
        )}
        {plass >= 0 && plass < hoved.length - 1 && (
          <button type="button" className="btn" autoFocus onClick={() => gå(hoved[plass + 1])}>
            Neste
          </button>
        )}
        {steg === 'sikre' && (
          <button type="button" className="btn ghost" onClick={onSenere}>
            Senere
          </button>
        )}
      </div>
    </section>
  );
}
