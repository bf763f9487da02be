// The key dialog "Nøkkel": which key is in use, whether it has been backed up, and the four
// things a user does with it: write down the 24 words, save a passphrase key file, and
// restore from either. The organisation's own panel sits below the key section.
import React, { useCallback, useEffect, useRef, useState } from 'react';
import type { Nøkkelfilhode, Nøkkelstatus } from '../boot/kommandoer';
import { glemPseudonymnøkkel, nøkkelIBruk } from '../projects';
import { installerNøkkel, nøkkelFraOrd, ordForNøkkelen, type Nøkkelkall, type Nøkkelkandidat } from '../keys';
import { retningslinjer, skrivRevisjon } from '../organisation';
import { kommandoklient as kk } from './kommandoklient';
import { Modalramme } from './modal';
import { MIN_PASSFRASE, Passordfelt } from './passordfelt';
import { Virksomhetspanel, type Skjema } from './virksomhetspanel';

export { MIN_PASSFRASE, Passordfelt };
import './nokkelpanel.css';

/** The 24-word engine's way to the key commands. */
export const nøkkelport: Nøkkelkall = {
  ord: (ansvarligPassfrase) => kk.pseudonymOrd(ansvarligPassfrase),
  finnes: () => kk.pseudonymFinnes(),
  iBruk: async () => (await nøkkelIBruk()).id,
  installer: async (nokkel) => {
    const svar = await kk.pseudonymInstaller(nokkel);
    glemPseudonymnøkkel();
    return svar;
  },
};

const ORGANISASJONSSTEG = new Set(['opprett', 'bli-med', 'del', 'legg-til', 'samarbeid']);

export const ANTALL_KONTROLLER = 3;
export const GJENOPPRETTET_MED_ORD = 'nivra-gjenopprettet-med-ord';
const SIKRET = 'nivra.nøkkel.sikret.';

export type Sikringsmåte = 'ordene bekreftet' | 'nøkkelfil' | 'ordene';
export type Steg = null | 'kopi' | 'gjen' | 'ord' | 'eksport' | 'gjenopprett' | 'import';

/** The organisation status record, as far as the key section reads it. */
export interface Organisasjonsstatus {
  rolle: 'eier' | 'ansvarlig' | 'medlem';
  virksomhet?: string | null;
  eksport?: boolean;
  pakke?: unknown;
}

export const NØKKELTEKST = {
  tittel: 'Nøkkel',
  henter: 'Henter nøkkelen…',
  idTips:
    'Nøkkel-ID-en er bare et kjennetegn, så du ser hvilken nøkkel en kopi er laget med. Den er ikke selve nøkkelen, og kan ikke gjøre om noe.',
  sikret: (post: string) => `sikret (${post})`,
  ikkeSikret: 'ikke sikret ennå',
  eksportAv: 'Virksomheten har slått av eksport av nøkkelen.',
  ansvarligFelt: 'Passordfrasen din som nøkkelansvarlig',
  ordAdvarsel:
    'Skriv ordene ned på papir, i denne rekkefølgen. Ikke ta bilde av dem, og ikke lagre dem på maskinen. Fire bokstaver av hvert ord holder når du skal skrive dem inn igjen.',
  henterOrd: 'Henter ordene…',
  kontroll: (nr: number[]) => `Kontroll: skriv ord nummer ${nr.join(', ')} slik du skrev dem ned.`,
  kontrollFeil: 'Ett eller flere av ordene stemmer ikke. Se over det du skrev ned.',
  ordBekreftet: 'Ordene er bekreftet. Oppbevar arket trygt, og ikke som bilde eller fil på maskinen.',
  passfrase: `Passordfrase (minst ${MIN_PASSFRASE} tegn)`,
  gjenta: 'Skriv den en gang til',
  filForklaring:
    'Nøkkelfilen er nøkkelen, låst med passordfrasen din, så bare den som kan passordfrasen får den ut. Oppbevar passordfrasen et annet sted enn filen. Uten den kan filen ikke åpnes, heller ikke av oss.',
  ulike: 'Passordfrasene er ikke like.',
  lagret: (sti: string) =>
    `Nøkkelfilen er lagret og kontrollert: ${sti}. Ta vare på den og passordfrasen hver for seg.`,
  ordFelt: 'De 24 ordene, i rekkefølge. Fire bokstaver av hvert holder.',
  sammeKandidat: (id: string) => `Dette er nøkkel ${id}, den som alt er i bruk.`,
  annenKandidat: (ny: string, nå: string) =>
    `Dette er nøkkel ${ny}, ikke den Nivra bruker nå (${nå}). Nøkkelen i bruk legges til side i Nivra — den slettes ikke, og kopier laget med den kan fortsatt gjøres om. Nye kopier får koder fra nøkkel ${ny}.`,
  ingentingEndret: (id: string) => `Dette er nøkkelen som alt er i bruk (${id}). Ingenting er endret.`,
  tattIBruk: (id: string) => `Nøkkel ${id} er tatt i bruk.`,
  forrigeTilSide: ' Den forrige er lagt til side i Nivra og brukes fortsatt til å gjøre om eldre kopier.',
  filSamme: (id: string) => `Nøkkelfil for nøkkel ${id}, den som alt er i bruk.`,
  filAnnen: (ny: string, nå: string) =>
    `Nøkkelfil for nøkkel ${ny}, ikke den Nivra bruker nå (${nå}). Nøkkelen i bruk legges til side, ikke slettet.`,
  filPassfrase: 'Passordfrasen til nøkkelfilen',
  importSamme: (id: string) => `Dette er nøkkelen som alt er i bruk (${id}).`,
  ansvarligIgjen: ' Du er nøkkelansvarlig igjen.',
} as const;

function lager(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** Today's UTC date as year-month-day. */
export function idag(nå: Date = new Date()): string {
  return nå.toISOString().slice(0, 10);
}

export function nøkkelSikret(id: string): string | null {
  try {
    return lager()?.getItem(SIKRET + id) ?? null;
  } catch {
    return null;
  }
}

export function merkSikret(id: string, hvordan: Sikringsmåte, nå: Date = new Date()): void {
  try {
    lager()?.setItem(SIKRET + id, `${hvordan} ${idag(nå)}`);
  } catch {
    // A refused write only means the panel asks again next time.
  }
}

/** Three different positions from 1 to 24, from the web view's cryptographic source, ascending. */
export function kontrollplasser(
  tilfeldig: () => number = () => globalThis.crypto.getRandomValues(new Uint32Array(1))[0],
): number[] {
  const valgt = new Set<number>();
  while (valgt.size < ANTALL_KONTROLLER) valgt.add(1 + (tilfeldig() % 24));
  return [...valgt].sort((a, b) => a - b);
}

/** A check passes when it is the word's first four letters or the whole word. */
export function kontrollStemmer(ord: string, skrevet: string): boolean {
  const s = skrevet.trim().toLowerCase();
  return s.length >= 4 && ord.startsWith(s) && (s.length === 4 || s === ord);
}

const feiltekst = (e: unknown) => (e instanceof Error ? e.message : String(e));

function Felt({ etikett, children }: { etikett: string; children: React.ReactNode }) {
  return (
    <label className="nk-felt">
      <span>{etikett}</span>
      {children}
    </label>
  );
}

export interface NøkkeldelEgenskaper {
  id: string | null;
  onEndret: () => void;
  start?: Steg;
  rolle?: Organisasjonsstatus | null;
  kompakt?: boolean;
}

export function Nøkkeldel({ id, onEndret, start = null, rolle = null, kompakt = false }: NøkkeldelEgenskaper) {
  const [steg, settSteg] = useState<Steg>(null);
  const [ansvarligPass, settAnsvarligPass] = useState('');
  const [ord, settOrd] = useState<string[] | null>(null);
  const [plasser, settPlasser] = useState<number[]>([]);
  const [kontroller, settKontroller] = useState<string[]>(['', '', '']);
  const [ordTekst, settOrdTekst] = useState('');
  const [pass, settPass] = useState('');
  const [pass2, settPass2] = useState('');
  const [fil, settFil] = useState<{ sti: string; hode: Nøkkelfilhode } | null>(null);
  const [kandidat, settKandidat] = useState<Nøkkelkandidat | null>(null);
  const [opptatt, settOpptatt] = useState(false);
  const [melding, settMelding] = useState<string | null>(null);
  const [feil, settFeil] = useState<string | null>(null);
  const ansvarlig = rolle?.rolle === 'ansvarlig';
  const eksportTillatt = rolle ? rolle.eksport === true : true;
  const virksomhet = rolle?.virksomhet ?? null;

  const hentOrd = useCallback(async (passfrase: string | null) => {
    try {
      settOrd(await ordForNøkkelen(nøkkelport, passfrase));
      return true;
    } catch (e) {
      settFeil(feiltekst(e));
      return false;
    }
  }, []);

  const åpne = useCallback(
    (ny: Steg) => {
      settSteg(ny);
      settOrd(null);
      settKontroller(['', '', '']);
      settOrdTekst('');
      settPass('');
      settPass2('');
      settFil(null);
      settKandidat(null);
      settMelding(null);
      settFeil(null);
      if (ny === 'ord') {
        settPlasser(kontrollplasser());
        if (!ansvarlig) void hentOrd(null);
      }
    },
    [ansvarlig, hentOrd],
  );
  const veksle = (s: Steg) => åpne(steg === s ? null : s);
  const lukk = (tekst: string) => {
    åpne(null);
    settMelding(tekst);
  };

  const startet = useRef(false);
  useEffect(() => {
    if (startet.current || !start) return;
    startet.current = true;
    åpne(start);
  }, [start, åpne]);

  const medOpptatt = async (f: () => Promise<void>) => {
    settOpptatt(true);
    settFeil(null);
    try {
      await f();
    } catch (e) {
      settFeil(feiltekst(e));
    } finally {
      settOpptatt(false);
    }
  };

  if (rolle?.rolle === 'medlem') return null;

  const sikret = id ? nøkkelSikret(id) : null;
  const ulike = pass !== '' && pass2 !== '' && pass !== pass2;

  const sjekkOrd = () => {
    if (!ord || !id) return;
    const riktig = plasser.every((p, i) => kontrollStemmer(ord[p - 1], kontroller[i]));
    if (!riktig) {
      settFeil(NØKKELTEKST.kontrollFeil);
      return;
    }
    merkSikret(id, 'ordene bekreftet');
    lukk(NØKKELTEKST.ordBekreftet);
    onEndret();
  };

  const visOrdForAnsvarlig = () =>
    medOpptatt(async () => {
      if (await hentOrd(ansvarligPass))
        skrivRevisjon({ hendelse: 'nøkkel', handling: 'ordene vist', nøkkel: id, virksomhet });
    });

  const lagreFil = () =>
    medOpptatt(async () => {
      if (!id) return;
      const sti = await kk.lagreNokkelfilSom(`Nivra-nøkkel ${id}.nivranokkel`);
      if (!sti) return;
      const skrevet = await kk.pseudonymEksporter(pass, id, idag(), sti, ansvarlig ? ansvarligPass : null);
      skrivRevisjon({ hendelse: 'nøkkel', handling: 'eksportert', nøkkel: id, virksomhet });
      merkSikret(id, 'nøkkelfil');
      lukk(NØKKELTEKST.lagret(skrevet));
      onEndret();
    });

  const kontrollerOrd = async () => {
    settFeil(null);
    try {
      settKandidat(await nøkkelFraOrd(nøkkelport, ordTekst));
    } catch (e) {
      settFeil(feiltekst(e));
    }
  };

  const byttTilKandidat = (k: Nøkkelkandidat) =>
    medOpptatt(async () => {
      const flyttet = await installerNøkkel(nøkkelport, k);
      merkSikret(k.id, 'ordene');
      window.dispatchEvent(new CustomEvent(GJENOPPRETTET_MED_ORD));
      lukk(NØKKELTEKST.tattIBruk(k.id) + (flyttet ? NØKKELTEKST.forrigeTilSide : ''));
      onEndret();
    });

  const velgFil = () =>
    medOpptatt(async () => {
      const sti = await kk.velgNokkelfil();
      if (!sti) return;
      settFil({ sti, hode: await kk.pseudonymNokkelfilHode(sti) });
    });

  const låsOpp = (valgt: { sti: string; hode: Nøkkelfilhode }) =>
    medOpptatt(async () => {
      const svar = await kk.pseudonymImporterFil(valgt.sti, pass);
      glemPseudonymnøkkel();
      merkSikret(svar.nokkelId, 'nøkkelfil');
      skrivRevisjon({
        hendelse: 'nøkkel',
        handling: 'gjenopprettet fra nøkkelfil',
        nøkkel: svar.nokkelId,
        rolle: svar.rolle,
      });
      lukk(
        (svar.samme ? NØKKELTEKST.importSamme(svar.nokkelId) : NØKKELTEKST.tattIBruk(svar.nokkelId)) +
          (svar.rolle === 'ansvarlig' ? NØKKELTEKST.ansvarligIgjen : '') +
          (svar.flyttet ? NØKKELTEKST.forrigeTilSide : ''),
      );
      onEndret();
    });

  const ansvarligFelt = ansvarlig && (steg === 'ord' || steg === 'eksport') && (
    <Felt etikett={NØKKELTEKST.ansvarligFelt}>
      <Passordfelt
        value={ansvarligPass}
        onChange={(v) => {
          settAnsvarligPass(v);
          settFeil(null);
        }}
      />
    </Felt>
  );

  return (
    <div className={'nokkeldel' + (kompakt ? ' kompakt' : '')}>
      {!kompakt && (
        <p className="nk-hode">
          {id ? (
            <>
              Nøkkel-ID{' '}
              <code className="nk-id" title={NØKKELTEKST.idTips}>
                {id}
              </code>
              {' · '}
              <span className={sikret ? 'nk-sikret' : 'nk-usikret'}>
                {sikret ? NØKKELTEKST.sikret(sikret) : NØKKELTEKST.ikkeSikret}
              </span>
            </>
          ) : (
            NØKKELTEKST.henter
          )}
        </p>
      )}
      <div className="nk-knapper">
        {kompakt ? (
          <button type="button" className="linkbtn" onClick={() => veksle('gjen')}>
            Gjenopprett fra sikkerhetskopi …
          </button>
        ) : (
          <>
            {eksportTillatt && (
              <button
                type="button"
                className={'btn ghost' + (steg === 'kopi' ? ' valgt' : '')}
                disabled={!id || opptatt}
                onClick={() => veksle('kopi')}
              >
                Sikkerhetskopi …
              </button>
            )}
            <button
              type="button"
              className={'btn ghost' + (steg === 'gjen' ? ' valgt' : '')}
              onClick={() => veksle('gjen')}
            >
              Gjenopprett …
            </button>
          </>
        )}
      </div>
      {rolle && rolle.eksport !== true && <p className="nk-liten">{NØKKELTEKST.eksportAv}</p>}
      {steg === 'kopi' && (
        <div className="nk-knapper nk-under">
          <button type="button" className="btn ghost" onClick={() => åpne('ord')}>
            De 24 ordene …
          </button>
          <button type="button" className="btn ghost" onClick={() => åpne('eksport')}>
            Nøkkelfil …
          </button>
        </div>
      )}
      {steg === 'gjen' && (
        <div className="nk-knapper nk-under">
          <button type="button" className="btn ghost" onClick={() => åpne('gjenopprett')}>
            Med de 24 ordene …
          </button>
          <button type="button" className="btn ghost" onClick={() => åpne('import')}>
            Fra nøkkelfil …
          </button>
        </div>
      )}

      {steg === 'ord' && (
        <div className="nk-skjema" aria-label="De 24 ordene">
          {ansvarligFelt}
          {ansvarlig && !ord && (
            <div className="nk-knapper">
              <button
                type="button"
                className="btn"
                disabled={!ansvarligPass || opptatt}
                onClick={() => void visOrdForAnsvarlig()}
              >
                Vis ordene
              </button>
            </div>
          )}
          {(!ansvarlig || ord) && (
            <>
              <p className="nk-advarsel">{NØKKELTEKST.ordAdvarsel}</p>
              {ord ? (
                <ol className="nk-ord">
                  {ord.map((o, i) => (
                    <li key={i}>
                      <span className="nk-nr">{i + 1}</span>
                      <span className="nk-ordet">{o}</span>
                    </li>
                  ))}
                </ol>
              ) : (
                !feil && <p className="nk-liten">{NØKKELTEKST.henterOrd}</p>
              )}
              <p className="nk-liten">{NØKKELTEKST.kontroll(plasser)}</p>
              <div className="nk-kontroller">
                {plasser.map((p, i) => (
                  <Felt key={p} etikett={`Ord ${p}`}>
                    <input
                      type="text"
                      value={kontroller[i]}
                      spellCheck={false}
                      autoComplete="off"
                      autoCapitalize="off"
                      onChange={(e) => {
                        const ny = [...kontroller];
                        ny[i] = e.target.value;
                        settKontroller(ny);
                        settFeil(null);
                      }}
                    />
                  </Felt>
                ))}
              </div>
              <div className="nk-knapper">
                <button
                  type="button"
                  className="btn"
                  disabled={!ord || kontroller.some((k) => k.trim().length < 4)}
                  onClick={sjekkOrd}
                >
                  Jeg har skrevet dem ned
                </button>
              </div>
            </>
          )}
        </div>
      )}

      {steg === 'eksport' && (
        <div className="nk-skjema" aria-label="Nøkkelfil">
          {ansvarligFelt}
          <Felt etikett={NØKKELTEKST.passfrase}>
            <Passordfelt value={pass} onChange={settPass} autoFocus />
          </Felt>
          <Felt etikett={NØKKELTEKST.gjenta}>
            <Passordfelt value={pass2} onChange={settPass2} />
          </Felt>
          <p className="nk-liten">{NØKKELTEKST.filForklaring}</p>
          {ulike && <p className="nk-feil">{NØKKELTEKST.ulike}</p>}
          <div className="nk-knapper">
            <button
              type="button"
              className="btn"
              disabled={opptatt || pass.length < MIN_PASSFRASE || pass !== pass2}
              onClick={() => void lagreFil()}
            >
              {opptatt ? 'Låser nøkkelfilen…' : 'Lagre nøkkelfil…'}
            </button>
          </div>
        </div>
      )}

      {steg === 'gjenopprett' && (
        <div className="nk-skjema" aria-label="Gjenopprett med ordene">
          <Felt etikett={NØKKELTEKST.ordFelt}>
            <textarea
              rows={4}
              value={ordTekst}
              spellCheck={false}
              autoComplete="off"
              autoCapitalize="off"
              onChange={(e) => {
                settOrdTekst(e.target.value);
                settKandidat(null);
                settFeil(null);
              }}
            />
          </Felt>
          {!kandidat && (
            <div className="nk-knapper">
              <button type="button" className="btn" disabled={!ordTekst.trim()} onClick={() => void kontrollerOrd()}>
                Kontroller ordene
              </button>
            </div>
          )}
          {kandidat &&
            (kandidat.sammeSomNå ? (
              <>
                <p>{NØKKELTEKST.sammeKandidat(kandidat.id)}</p>
                <div className="nk-knapper">
                  <button type="button" className="btn" onClick={() => lukk(NØKKELTEKST.ingentingEndret(kandidat.id))}>
                    Ferdig
                  </button>
                </div>
              </>
            ) : (
              <>
                <p className="nk-advarsel">{NØKKELTEKST.annenKandidat(kandidat.id, id ?? '')}</p>
                <div className="nk-knapper">
                  <button
                    type="button"
                    className="btn"
                    disabled={opptatt}
                    onClick={() => void byttTilKandidat(kandidat)}
                  >
                    Bytt til nøkkel {kandidat.id}
                  </button>
                </div>
              </>
            ))}
        </div>
      )}

      {steg === 'import' && (
        <div className="nk-skjema" aria-label="Fra nøkkelfil">
          {!fil ? (
            <div className="nk-knapper">
              <button type="button" className="btn" disabled={opptatt} onClick={() => void velgFil()}>
                Velg nøkkelfil…
              </button>
            </div>
          ) : (
            <>
              {fil.hode.nokkelId === id ? (
                <p>{NØKKELTEKST.filSamme(fil.hode.nokkelId)}</p>
              ) : (
                <p className="nk-advarsel">{NØKKELTEKST.filAnnen(fil.hode.nokkelId, id ?? '')}</p>
              )}
              <Felt etikett={NØKKELTEKST.filPassfrase}>
                <Passordfelt value={pass} onChange={settPass} autoFocus />
              </Felt>
              <div className="nk-knapper">
                <button type="button" className="btn" disabled={opptatt || !pass} onClick={() => void låsOpp(fil)}>
                  {opptatt
                    ? 'Låser opp…'
                    : fil.hode.nokkelId === id
                      ? 'Lås opp'
                      : `Bytt til nøkkel ${fil.hode.nokkelId}`}
                </button>
              </div>
            </>
          )}
        </div>
      )}

      {melding && <p className="nk-melding">{melding}</p>}
      {feil && <p className="nk-feil">{feil}</p>}
    </div>
  );
}

/** A key alone for an owner on their own; a key before the organisation's house otherwise.
 *  Drawn in the accent colour, so the dark appearance has its own. */
function Illustrasjon({ virksomhet }: { virksomhet: boolean }) {
  return (
    <div className={'nk-bilde' + (virksomhet ? ' virksomhet' : '')} aria-hidden="true">
      <svg viewBox="0 0 420 150" role="presentation">
        {virksomhet && (
          <path
            d="M262 128V62l58-34 58 34v66zM296 128V96h48v32M284 70h16M340 70h16"
            fill="none"
            stroke="currentColor"
            strokeWidth="8"
            strokeLinejoin="round"
            opacity=".45"
          />
        )}
        <circle cx="120" cy="75" r="46" fill="none" stroke="currentColor" strokeWidth="10" />
        <circle cx="120" cy="75" r="16" fill="currentColor" opacity=".35" />
        <path
          d={virksomhet ? 'M166 75h110v26h-26V75M230 75v20' : 'M166 75h190v26h-26V75M300 75v20'}
          fill="none"
          stroke="currentColor"
          strokeWidth="10"
          strokeLinejoin="round"
        />
      </svg>
    </div>
  );
}

/** The policy's word on export, as the status record the key section reads. */
function statusFraRetningslinjer(): Organisasjonsstatus | null {
  const r = retningslinjer() as { nokkelEksport?: boolean; virksomhet?: string | null } | null;
  if (!r) return null;
  return { rolle: 'eier', virksomhet: r.virksomhet ?? null, eksport: r.nokkelEksport !== false };
}

export function GjenopprettMedOrd({ onLukk, start }: { onLukk: () => void; start?: string | null }) {
  const [id, settId] = useState<string | null>(null);
  const [feil, settFeil] = useState<string | null>(null);
  const [status, settStatus] = useState<Nøkkelstatus | null>(null);
  // After a restore from the words the organisation panel starts afresh at the custodian's
  // way back (a new mount asks for the status the new key gives).
  const [panel, settPanel] = useState<{ n: number; start: Skjema | 'ansvarlig' | null }>(() => ({
    n: 0,
    start: ORGANISASJONSSTEG.has(start ?? '') ? (start as Skjema) : null,
  }));
  const hent = useCallback(() => {
    nøkkelIBruk()
      .then((n) => {
        settId(n.id);
        settFeil(null);
      })
      .catch((e: unknown) => settFeil(feiltekst(e)));
  }, []);
  useEffect(hent, [hent]);
  useEffect(() => {
    const gjenopprettet = () => settPanel((p) => ({ n: p.n + 1, start: 'ansvarlig' }));
    window.addEventListener(GJENOPPRETTET_MED_ORD, gjenopprettet);
    return () => window.removeEventListener(GJENOPPRETTET_MED_ORD, gjenopprettet);
  }, []);
  // The organisation panel reports every status it gets; a new role means a new key here.
  const nyStatus = useCallback(
    (s: Nøkkelstatus) => {
      settStatus((før) => {
        if (før && før.rolle !== s.rolle) glemPseudonymnøkkel();
        if (før) hent();
        return s;
      });
    },
    [hent],
  );
  const rolle: Organisasjonsstatus | null = status
    ? { rolle: status.rolle, virksomhet: status.virksomhet, eksport: status.eksport, pakke: status.pakke }
    : statusFraRetningslinjer();
  const steg: Steg = start === 'ord' || start === 'eksport' ? start : null;
  // An owner with a package waiting is here for the package: the key section steps aside.
  const kompakt = rolle?.rolle === 'eier' && !!rolle.pakke;
  const nøkkeldel = <Nøkkeldel id={id} onEndret={hent} start={steg} rolle={rolle} kompakt={kompakt} />;
  return (
    <Modalramme tittel={NØKKELTEKST.tittel} onLukk={onLukk} klasse="nokkelpanel">
      <Illustrasjon virksomhet={!(rolle?.rolle === 'eier' && !rolle.virksomhet)} />
      {feil && <p className="nk-feil">{feil}</p>}
      {!kompakt && nøkkeldel}
      <Virksomhetspanel key={panel.n} onEndret={nyStatus} start={panel.start} />
      {kompakt && nøkkeldel}
    </Modalramme>
  );
}
