// The organisation section: the panel "Virksomhet" in the key dialog, from which a user
// creates an organisation, shares its key as a package or enrols colleagues, joins one, and
// keeps the keys of organisations they work with; and the small widgets the start screens
// and the root's key-package offer use too. All work is done by the back end; nothing here
// holds key material.
import React, { useEffect, useRef, useState } from 'react';
import type { Forespørselen, Laget, Nøkkelstatus, Pakkehode, Utsendt, Ventende } from '../boot/kommandoer';
import { glemPseudonymnøkkel } from '../projects';
import { skrivRevisjon } from '../organisation';
import { kommandoklient as kk } from './kommandoklient';
import { Modalramme } from './modal';
import { MIN_PASSFRASE, Passordfelt } from './passordfelt';
import './virksomhetspanel.css';

export { MIN_PASSFRASE };
export type Som = 'medlem' | 'samarbeid';
export type Skjema = 'opprett' | 'bli-med' | 'del' | 'legg-til' | 'samarbeid';
export interface LimtPakke {
  tekst: string;
  virksomhet: string;
  nokkelId: string;
}

export const feiltekst = (e: unknown): string =>
  e && typeof e === 'object' && 'message' in e && typeof e.message === 'string' ? e.message : String(e);

const PAKKE = /NIVRA-N(Ø|%C3%98)KKELPAKKE-1\./i;
const SVAR = 'NIVRA-INNMELDING-';
const FORESPØRSEL = 'NIVRA-FORESPØRSEL-';
export const inneholderPakke = (t: string) => PAKKE.test(t);
export const lenkeFor = (pakke: string) => 'nivra://aktiver?nokkel=' + encodeURIComponent(pakke);

function nøkkelhendelse(handling: string, ekstra: Record<string, unknown>) {
  skrivRevisjon({ hendelse: 'nøkkel', handling, ...ekstra });
}

/** Shows "Kopiert" on a button for a moment after it copied. */
function useMerke(): [string | null, (hva: string) => void] {
  const [merke, settMerke] = useState<string | null>(null);
  const tid = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (tid.current && clearTimeout(tid.current)), []);
  return [
    merke,
    (hva) => {
      settMerke(hva);
      if (tid.current) clearTimeout(tid.current);
      tid.current = setTimeout(() => settMerke(null), 1600);
    },
  ];
}

export function KopierbarTekst({ tekst }: { tekst: string }) {
  const [merke, merk] = useMerke();
  return (
    <div className="vp-kopier">
      <textarea className="vp-tekst" readOnly rows={3} value={tekst} onFocus={(e) => e.currentTarget.select()} />
      <button
        type="button"
        className="btn ghost"
        onClick={() => void navigator.clipboard?.writeText(tekst).then(() => merk('tekst'))}
      >
        {merke ? 'Kopiert' : 'Kopier'}
      </button>
    </div>
  );
}

export function Medlemsvalg({
  virksomhet,
  valgt,
  onValg,
}: {
  virksomhet: string;
  valgt: Som | null;
  onValg: (s: Som) => void;
}) {
  const kort = (som: Som, tittel: string, tekst: string) => (
    <button
      type="button"
      role="radio"
      aria-checked={valgt === som}
      className={'vp-valg' + (valgt === som ? ' valgt' : '')}
      onClick={() => onValg(som)}
    >
      <b>{tittel}</b>
      <small>{tekst}</small>
    </button>
  );
  return (
    <div className="vp-valgene" role="radiogroup" aria-label={`Hva er ${virksomhet} for dere?`}>
      {kort(
        'medlem',
        `Jeg hører til ${virksomhet}`,
        'Nøkkelen her byttes med virksomhetens. Kopier du har laget før, kan fortsatt gjøres om.',
      )}
      {kort(
        'samarbeid',
        `Vi samarbeider med ${virksomhet}`,
        'Nøkkelen din står, og kopiene dine får den. Med deres nøkkel gjør Nivra om kopiene de lager.',
      )}
    </div>
  );
}

export interface NøkkelpakkefeltEgenskaper {
  harPakke?: boolean;
  pakke?: string | null;
  som?: Som | null;
  mangler?: boolean;
  onLimtInn?: (p: LimtPakke) => void;
  onTattIBruk?: (s: Nøkkelstatus) => void;
  autoFocus?: boolean;
  ekstra?: React.ReactNode;
}

export function Nøkkelpakkefelt({
  harPakke = false,
  pakke = null,
  som = null,
  mangler = false,
  onLimtInn,
  onTattIBruk,
  autoFocus,
  ekstra,
}: NøkkelpakkefeltEgenskaper) {
  const [tekst, settTekst] = useState('');
  const [opptatt, settOpptatt] = useState(false);
  const [feil, settFeil] = useState<string | null>(null);
  // An enrolment answer is opened first and shows whose key it holds; it is installed only
  // once the user has confirmed that key id against the custodian's.
  const [svarhode, settSvarhode] = useState<Pakkehode | null>(null);
  const [bekreftet, settBekreftet] = useState(false);
  const erSvar = tekst.includes(SVAR);
  const kan = !opptatt && tekst.trim() !== '' && (erSvar ? svarhode !== null && bekreftet : harPakke && !mangler);

  const endre = (t: string) => {
    settFeil(null);
    settTekst(t);
    settSvarhode(null);
    settBekreftet(false);
    if (t.includes(SVAR)) {
      kk.innmeldingLesSvar(t).then(
        (h) => settSvarhode(h),
        (e: unknown) => settFeil(feiltekst(e)),
      );
      return;
    }
    if (onLimtInn && inneholderPakke(t)) {
      kk.nokkelpakkeLes(t).then(
        (h) => {
          settTekst('');
          onLimtInn({ tekst: t, virksomhet: h.virksomhet, nokkelId: h.nokkelId });
        },
        (e: unknown) => settFeil(feiltekst(e)),
      );
    }
  };

  const taIBruk = async () => {
    if (!kan) return;
    settOpptatt(true);
    settFeil(null);
    try {
      const s =
        erSvar && svarhode
          ? await kk.innmeldingTaIBruk(tekst, svarhode.nokkelId)
          : await kk.nokkelpakkeTaIBruk(tekst, pakke ?? null, som ?? null);
      glemPseudonymnøkkel();
      settTekst('');
      settSvarhode(null);
      nøkkelhendelse(
        erSvar ? 'innmeldt' : som === 'samarbeid' ? 'samarbeidsnøkkel lagt til' : 'nøkkelpakke tatt i bruk',
        {
          virksomhet: s.virksomhet,
        },
      );
      onTattIBruk?.(s);
    } catch (e) {
      settFeil(feiltekst(e));
    } finally {
      settOpptatt(false);
    }
  };

  const etikett = harPakke
    ? 'Nøkkelkode'
    : som === 'samarbeid'
      ? 'Lenken fra den andre virksomheten'
      : 'Det du har fått fra den nøkkelansvarlige';
  const plass = harPakke
    ? 'XXXX-XXXX-XXXX'
    : som === 'samarbeid'
      ? 'Lenke eller nøkkelpakke'
      : 'Lenke, nøkkelkode eller innmelding';
  return (
    <div className="vp-pakkefelt">
      <label htmlFor="nokkelkode">{etikett}</label>
      <div className="vp-rad">
        <input
          id="nokkelkode"
          value={tekst}
          placeholder={plass}
          autoFocus={autoFocus}
          spellCheck={false}
          autoComplete="off"
          autoCapitalize="off"
          autoCorrect="off"
          className={harPakke && !erSvar ? 'vp-kode' : undefined}
          onChange={(e) => endre(e.target.value)}
          onKeyDown={(e) => e.key === 'Enter' && void taIBruk()}
        />
        <button type="button" className="btn" disabled={!kan} onClick={() => void taIBruk()}>
          {opptatt ? 'Åpner …' : 'Ta i bruk'}
        </button>
      </div>
      {erSvar && svarhode && (
        <div className="vp-svarhode">
          <p>
            Innmeldingen har nøkkelen til <b>{svarhode.virksomhet || 'virksomheten'}</b> · nøkkel-ID{' '}
            <b className="vp-mono">{svarhode.nokkelId}</b>
          </p>
          <label className="vp-bekreft">
            <input type="checkbox" checked={bekreftet} onChange={(e) => settBekreftet(e.target.checked)} />
            Den nøkkelansvarlige ser den samme nøkkel-ID-en
          </label>
        </div>
      )}
      {ekstra}
      {feil && <p className="vp-feil">{feil}</p>}
    </div>
  );
}

export function Delingsskjema({ pakke, kode }: { pakke: string; kode: string }) {
  const [merke, merk] = useMerke();
  const [lagret, settLagret] = useState(false);
  const [feil, settFeil] = useState<string | null>(null);
  const kopier = (tekst: string, hva: string) =>
    void navigator.clipboard?.writeText(tekst).then(
      () => merk(hva),
      (e: unknown) => settFeil(feiltekst(e)),
    );
  const lagre = async () => {
    settFeil(null);
    try {
      if (await kk.nokkelpakkeLagreFil(pakke)) settLagret(true);
    } catch (e) {
      settFeil(feiltekst(e));
    }
  };
  return (
    <div className="vp-del">
      <div className="vp-rad">
        <span className="vp-pakkekode">{kode}</span>
        <button type="button" className="btn ghost" onClick={() => kopier(kode, 'kode')}>
          {merke === 'kode' ? 'Kopiert' : 'Kopier'}
        </button>
      </div>
      <div className="vp-knapper">
        <button type="button" className="btn ghost" onClick={() => kopier(lenkeFor(pakke), 'lenke')}>
          {merke === 'lenke' ? 'Lenken er kopiert' : 'Kopier lenke'}
        </button>
        <button type="button" className="btn ghost" onClick={() => void lagre()}>
          {lagret ? 'Fila er lagret' : 'Lagre fil til IT …'}
        </button>
      </div>
      <p className="vp-liten">Send koden en annen vei enn lenken.</p>
      {feil && <p className="vp-feil">{feil}</p>}
    </div>
  );
}

/** The colleague's name and machine of a read request, as the custodian checks it. */
function forespørselslinje(f: Forespørselen) {
  return (f.navn || 'Uten navn') + (f.maskin ? ' · ' + f.maskin : '');
}

export interface VirksomhetspanelEgenskaper {
  onEndret?: (s: Nøkkelstatus) => void;
  /** A form to open first; "ansvarlig" is the custodian's way back after a restore from the
   *  words (which carry the key but not the role): the form that makes this key the
   *  organisation's again, for an owner. */
  start?: Skjema | 'ansvarlig' | null;
}

export function Virksomhetspanel({ onEndret, start = null }: VirksomhetspanelEgenskaper) {
  const [status, settStatusen] = useState<Nøkkelstatus | null>(null);
  const [skjema, settSkjema] = useState<Skjema | null>(null);
  const [limt, settLimt] = useState<LimtPakke | null>(null);
  const [valg, settValg] = useState<Som | null>(null);
  const [limtSamarbeid, settLimtSamarbeid] = useState<LimtPakke | null>(null);
  const [fjernes, settFjernes] = useState<string | null>(null);
  const [laget, settLaget] = useState<Laget | null>(null);
  const [navn, settNavn] = useState('');
  const [pass, settPass] = useState('');
  const [pass2, settPass2] = useState('');
  const [utsendt, settUtsendt] = useState<Utsendt | null>(null);
  const [forespørsel, settForespørsel] = useState('');
  const [lest, settLest] = useState<Forespørselen | null>(null);
  const [svar, settSvar] = useState<string | null>(null);
  const [egenId, settEgenId] = useState<string | null>(null);
  const [opptatt, settOpptatt] = useState(false);
  const [feil, settFeil] = useState<string | null>(null);
  const [melding, settMelding] = useState<string | null>(null);
  const onEndretRef = useRef(onEndret);
  onEndretRef.current = onEndret;

  const settStatus = (s: Nøkkelstatus) => {
    settStatusen(s);
    onEndretRef.current?.(s);
  };

  useEffect(() => {
    let levende = true;
    kk.nokkelStatus().then(
      (s) => levende && settStatus(s),
      (e: unknown) => levende && settFeil(feiltekst(e)),
    );
    return () => {
      levende = false;
    };
  }, []);

  const tøm = () => {
    settPass('');
    settPass2('');
    settForespørsel('');
    settLest(null);
    settSvar(null);
    settLaget(null);
    settLimtSamarbeid(null);
    settFjernes(null);
    settFeil(null);
    settMelding(null);
  };
  const åpne = (s: Skjema | null) => {
    tøm();
    settSkjema(s);
  };
  const veksle = (s: Skjema) => åpne(skjema === s ? null : s);

  const startet = useRef(false);
  useEffect(() => {
    if (!status || startet.current) return;
    startet.current = true;
    if (start === 'ansvarlig') {
      if (status.rolle !== 'eier') return;
      åpne('opprett');
      if (status.virksomhet) settNavn(status.virksomhet);
    } else if (start) åpne(start);
    // Once per mount, when the first status is there; the form helpers are fresh each render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [status, start]);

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

  if (!status) return null;

  const ventende = limt ?? status.pakke;
  const tilbudt = status.rolle === 'eier' && ventende ? ventende.virksomhet : null;
  const valgTrengs = !!ventende && !(limt === null && status.pakke?.fra === 'it');
  const ulike = pass !== '' && pass2 !== '' && pass !== pass2;
  const eier = status.rolle === 'eier';
  const v = status.virksomhet ?? '';

  const limtInn = (p: LimtPakke) => {
    settValg(null);
    settLimt(p);
    åpne(null);
  };
  const tattIBruk = (s: Nøkkelstatus) => {
    const valgt = valg;
    const org = ventende?.virksomhet ?? '';
    settLimt(null);
    settValg(null);
    settUtsendt(null);
    settStatus(s);
    åpne(null);
    if (valgt === 'samarbeid')
      settMelding(`Nøkkelen til ${org} er lagt til under «Samarbeid». Kopiene du lager, får fortsatt nøkkelen din.`);
    else if (s.rolle === 'medlem') settMelding(`Du er med i ${s.virksomhet ?? ''}.`);
  };

  const opprett = () =>
    medOpptatt(async () => {
      const s = await kk.virksomhetOpprett(navn, pass);
      nøkkelhendelse('virksomhet opprettet', { virksomhet: s.virksomhet });
      settStatus(s);
      åpne(null);
      settMelding(`${s.virksomhet ?? ''} er opprettet. Gi kollegene nøkkelen med «Del nøkkelen med kolleger».`);
    });
  const lagPakke = () =>
    medOpptatt(async () => {
      const l = await kk.nokkelpakkeLag(pass);
      settLaget(l);
      nøkkelhendelse('nøkkelpakke laget', { virksomhet: status.virksomhet });
      settPass('');
    });
  const lagForespørsel = () =>
    medOpptatt(async () => {
      settUtsendt(await kk.innmeldingForesporsel(navn));
    });
  const lesForespørsel = (t: string) => {
    settForespørsel(t);
    settLest(null);
    settFeil(null);
    if (t.includes(FORESPØRSEL))
      kk.innmeldingLes(t).then(
        (f) => settLest(f),
        (e: unknown) => settFeil(feiltekst(e)),
      );
  };
  const godkjenn = () =>
    medOpptatt(async () => {
      if (!lest) return;
      const tekst = await kk.innmeldingGodkjenn(forespørsel, pass);
      settSvar(tekst);
      nøkkelhendelse('innmelding godkjent', { virksomhet: status.virksomhet, til: lest.navn, maskin: lest.maskin });
      settPass('');
      // The colleague confirms the answer against this key id before it is installed.
      settEgenId(await kk.kodenokkelId().catch(() => null));
    });
  const fjern = (id: string, navnet: string) =>
    medOpptatt(async () => {
      const liste = await kk.samarbeidFjern(id);
      glemPseudonymnøkkel();
      nøkkelhendelse('samarbeidsnøkkel tatt bort', { virksomhet: navnet });
      settStatus({ ...status, samarbeid: Array.isArray(liste) ? liste : status.samarbeid.filter((s) => s.id !== id) });
      settFjernes(null);
      settMelding(
        `Nøkkelen til ${navnet || 'virksomheten'} er tatt bort. Kopiene deres kan ikke lenger gjøres om her.`,
      );
    });
  const limtSamarbeidInn = async (p: LimtPakke) => {
    settFeil(null);
    if (status.samarbeid.some((s) => s.id === p.nokkelId)) {
      settFeil(`Nøkkelen til ${p.virksomhet} er alt lagt til her.`);
      return;
    }
    const egne = await kk.kodenokkelAlleId().catch(() => [] as string[]);
    if (egne.includes(p.nokkelId)) {
      settFeil('Det er en nøkkel denne maskinen alt har.');
      return;
    }
    settLimtSamarbeid(p);
  };

  return (
    <section className="virksomhetspanel" aria-label="Virksomhet">
      <h3>Virksomhet</h3>

      {tilbudt !== null && (
        <div className="vp-tilbud">
          <p>
            Nøkkelen til <b>{tilbudt}</b> er klar · skriv inn koden
          </p>
          {valgTrengs && <Medlemsvalg virksomhet={tilbudt} valgt={valg} onValg={settValg} />}
          <Nøkkelpakkefelt
            key={limt?.tekst ?? 'status'}
            harPakke
            pakke={limt?.tekst ?? null}
            som={valg}
            mangler={valgTrengs && !valg}
            onTattIBruk={tattIBruk}
            autoFocus
            ekstra={
              <div className="vp-knapper">
                {limt && (
                  <button
                    type="button"
                    className="btn ghost"
                    onClick={() => {
                      settLimt(null);
                      settValg(null);
                    }}
                  >
                    Avbryt
                  </button>
                )}
                <button
                  type="button"
                  className="linkbtn"
                  onClick={() => {
                    veksle('opprett');
                    settNavn(tilbudt);
                  }}
                >
                  Jeg er nøkkelansvarlig
                </button>
              </div>
            }
          />
        </div>
      )}

      {eier && tilbudt === null && (
        <div className="vp-knapper">
          <button type="button" className="btn ghost" onClick={() => veksle('opprett')}>
            Opprett en virksomhet …
          </button>
          <button type="button" className="btn ghost" onClick={() => veksle('bli-med')}>
            Bli med i en virksomhet …
          </button>
        </div>
      )}

      {status.rolle === 'ansvarlig' && (
        <>
          <p>
            <b>{v}</b> · du er nøkkelansvarlig
          </p>
          <div className="vp-knapper">
            {status.eksport && (
              <button type="button" className="btn" onClick={() => veksle('del')}>
                Del nøkkelen med kolleger …
              </button>
            )}
            <button type="button" className="btn ghost" onClick={() => veksle('legg-til')}>
              Meld inn en kollega …
            </button>
          </div>
        </>
      )}

      {skjema === 'del' && (
        <div className="vp-skjema">
          {laget ? (
            <Delingsskjema pakke={laget.pakke} kode={laget.kode} />
          ) : (
            <>
              <label className="vp-felt">
                <span>Passordfrasen din som nøkkelansvarlig</span>
                <Passordfelt value={pass} onChange={settPass} autoFocus />
              </label>
              <div className="vp-knapper">
                <button type="button" className="btn" disabled={opptatt || !pass} onClick={() => void lagPakke()}>
                  {opptatt ? 'Lager …' : 'Vis nøkkelkoden'}
                </button>
              </div>
            </>
          )}
        </div>
      )}

      {status.rolle === 'medlem' && (
        <p>
          <b>{v}</b> · nøkkelen er virksomhetens
        </p>
      )}

      {skjema === 'opprett' && (
        <div className="vp-skjema">
          <p className="vp-liten">
            Nøkkelen på denne maskinen blir virksomhetens, og du blir nøkkelansvarlig. Kolleger meldes inn herfra.
            Passordfrasen trengs for å melde inn og for å ta ut nøkkelen.
          </p>
          <label className="vp-felt">
            <span>Navnet på virksomheten</span>
            <input autoFocus value={navn} onChange={(e) => settNavn(e.target.value)} />
          </label>
          <label className="vp-felt">
            <span>Passordfrase for den nøkkelansvarlige (minst {MIN_PASSFRASE} tegn)</span>
            <Passordfelt value={pass} onChange={settPass} />
          </label>
          <label className="vp-felt">
            <span>Skriv den en gang til</span>
            <Passordfelt value={pass2} onChange={settPass2} />
          </label>
          {ulike && <p className="vp-feil">Passordfrasene er ikke like.</p>}
          <div className="vp-knapper">
            <button
              type="button"
              className="btn"
              disabled={opptatt || !navn.trim() || pass.length < MIN_PASSFRASE || pass !== pass2}
              onClick={() => void opprett()}
            >
              Opprett
            </button>
          </div>
        </div>
      )}

      {skjema === 'bli-med' && (
        <div className="vp-skjema">
          <ol className="vp-steg">
            <li>Lag en forespørsel og send den til den nøkkelansvarlige. Den er ikke hemmelig.</li>
            <li>Si kontrollkoden til den ansvarlige, så de vet at forespørselen er din.</li>
            <li>
              Lim inn innmeldingen du får tilbake{tilbudt !== null ? ' i feltet over' : ''}. Den virker bare på denne
              maskinen.
            </li>
          </ol>
          {utsendt ? (
            <>
              <KopierbarTekst tekst={utsendt.tekst} />
              <p>
                Kontrollkode <b className="vp-mono">{utsendt.kontrollkode}</b>
              </p>
            </>
          ) : (
            <>
              <label className="vp-felt">
                <span>Navnet ditt</span>
                <input autoFocus value={navn} onChange={(e) => settNavn(e.target.value)} />
              </label>
              <div className="vp-knapper">
                <button
                  type="button"
                  className="btn ghost"
                  disabled={opptatt || !navn.trim()}
                  onClick={() => void lagForespørsel()}
                >
                  Lag forespørsel
                </button>
              </div>
            </>
          )}
          {tilbudt === null && <Nøkkelpakkefelt onLimtInn={limtInn} onTattIBruk={tattIBruk} />}
        </div>
      )}

      {skjema === 'legg-til' && (
        <div className="vp-skjema">
          {svar ? (
            <>
              <p>Send denne innmeldingen til {lest?.navn || 'kollegaen'}. Den virker bare på maskinen som ba om den.</p>
              <KopierbarTekst tekst={svar} />
              {egenId && (
                <p>
                  Si nøkkel-ID-en <b className="vp-mono">{egenId}</b> til {lest?.navn || 'kollegaen'}: den tar
                  innmeldingen i bruk bare når den stemmer.
                </p>
              )}
              <div className="vp-knapper">
                <button type="button" className="btn ghost" onClick={() => åpne('legg-til')}>
                  Meld inn en til
                </button>
              </div>
            </>
          ) : (
            <>
              <label className="vp-felt">
                <span>Forespørselen fra kollegaen</span>
                <textarea
                  className="vp-tekst"
                  autoFocus
                  rows={3}
                  spellCheck={false}
                  placeholder="NIVRA-FORESPØRSEL-…"
                  value={forespørsel}
                  onChange={(e) => lesForespørsel(e.target.value)}
                />
              </label>
              {lest && (
                <>
                  <p>
                    {forespørselslinje(lest)} · kontrollkode <b className="vp-mono">{lest.kontrollkode}</b>
                  </p>
                  <p className="vp-advarsel">
                    Spør kollegaen om de ser den samme kontrollkoden. Er den ulik, er forespørselen ikke fra dem: ikke
                    godkjenn.
                  </p>
                  <label className="vp-felt">
                    <span>Passordfrasen din som nøkkelansvarlig</span>
                    <Passordfelt value={pass} onChange={settPass} />
                  </label>
                  <div className="vp-knapper">
                    <button type="button" className="btn" disabled={opptatt || !pass} onClick={() => void godkjenn()}>
                      Kontrollkoden stemmer: godkjenn
                    </button>
                  </div>
                </>
              )}
            </>
          )}
        </div>
      )}

      {tilbudt === null && (
        <div className="vp-samarbeid">
          <h4>Samarbeid</h4>
          <p className="vp-liten">
            {'Nøkler fra virksomheter ' +
              (eier ? 'du samarbeider' : 'dere samarbeider') +
              ' med. ' +
              (eier
                ? 'Kopiene du lager, får alltid nøkkelen din'
                : `Kopiene dere lager, får alltid nøkkelen til ${v}`) +
              '; med nøklene her gjør Nivra om kopiene de andre har laget. Har de ' +
              (eier ? 'nøkkelen din' : 'nøkkelen deres') +
              ', kan de gjøre om ' +
              (eier ? 'dine' : 'deres') +
              '.'}
          </p>
          {status.samarbeid.map((s) => (
            <div key={s.id} className="vp-nokkelrad">
              {fjernes === s.id ? (
                <>
                  <span>
                    Kopier {s.virksomhet || 'de'} har laget, kan da ikke lenger gjøres om her. Nøkkelen kan legges til
                    igjen med lenken og koden fra dem.
                  </span>
                  <span className="vp-knapper">
                    <button type="button" className="btn ghost" autoFocus onClick={() => settFjernes(null)}>
                      Avbryt
                    </button>
                    <button
                      type="button"
                      className="btn fare"
                      disabled={opptatt}
                      onClick={() => void fjern(s.id, s.virksomhet)}
                    >
                      Ta bort nøkkelen
                    </button>
                  </span>
                </>
              ) : (
                <>
                  <span>
                    <b>{s.virksomhet || 'Uten navn'}</b> · nøkkel <span className="vp-mono">{s.id}</span>
                  </span>
                  <button
                    type="button"
                    className="linkbtn"
                    disabled={opptatt}
                    onClick={() => {
                      settFjernes(s.id);
                      settMelding(null);
                    }}
                  >
                    Ta bort …
                  </button>
                </>
              )}
            </div>
          ))}
          {skjema === 'samarbeid' ? (
            <div className="vp-skjema">
              {limtSamarbeid && (
                <p>
                  Nøkkelen til <b>{limtSamarbeid.virksomhet}</b> · skriv inn koden
                </p>
              )}
              <Nøkkelpakkefelt
                key={limtSamarbeid?.tekst ?? 'lenke'}
                autoFocus
                som="samarbeid"
                harPakke={!!limtSamarbeid}
                pakke={limtSamarbeid?.tekst ?? null}
                onLimtInn={(p) => void limtSamarbeidInn(p)}
                onTattIBruk={(s) => {
                  const org = limtSamarbeid?.virksomhet;
                  settStatus(s);
                  åpne(null);
                  if (org) settMelding(`Nøkkelen til ${org} er lagt til. Nivra gjør nå om kopiene deres her.`);
                }}
              />
            </div>
          ) : (
            <div className="vp-knapper">
              <button type="button" className="btn ghost" onClick={() => åpne('samarbeid')}>
                Legg til en annen virksomhets nøkkel …
              </button>
            </div>
          )}
        </div>
      )}

      {melding && <p className="vp-melding">{melding}</p>}
      {feil && <p className="vp-feil">{feil}</p>}
    </section>
  );
}

/** The root's offer of a key package that came by link or file. */
export function Nøkkelpakketilbud({
  ventende,
  onLukk,
  onTattIBruk,
}: {
  ventende: Ventende;
  onLukk: () => void;
  onTattIBruk?: (s: Nøkkelstatus) => void;
}) {
  const [valg, settValg] = useState<Som | null>(null);
  const org = ventende.virksomhet;
  const fraLenke = ventende.fra === 'lenke' && !ventende.samarbeid;
  return (
    <Modalramme
      tittel={ventende.samarbeid ? 'Samarbeidsnøkkel fra ' + org : 'Nøkkelen til ' + org}
      onLukk={onLukk}
      egneKnapper
      klasse="nokkelpakketilbud"
    >
      {ventende.samarbeid && (
        <p>
          {'Kopiene dere lager, får fortsatt deres egen nøkkel. Med denne gjør Nivra om kopiene ' + org + ' lager.'}
        </p>
      )}
      {fraLenke && <Medlemsvalg virksomhet={org} valgt={valg} onValg={settValg} />}
      <Nøkkelpakkefelt
        harPakke
        autoFocus
        som={ventende.samarbeid ? 'samarbeid' : fraLenke ? valg : null}
        mangler={fraLenke && !valg}
        onTattIBruk={(s) => {
          glemPseudonymnøkkel();
          onTattIBruk?.(s);
          onLukk();
        }}
        ekstra={
          <div className="vp-knapper">
            <button type="button" className="btn ghost" onClick={onLukk}>
              Senere
            </button>
          </div>
        }
      />
    </Modalramme>
  );
}
