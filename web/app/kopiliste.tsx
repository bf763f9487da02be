// The screen "Sikkerhetskopier": every backup with restore and a two-press delete, and the
// question before an older-interface scan whether the user has a copy of their own. The
// list belongs to the caller; a deletion hands it the new one.
import { useRef, useState } from 'react';
import { kildenavn } from './prosjektvisning';
import { kommandoklient as kk } from './kommandoklient';
import { useEscLukker } from './modal';
import { KOPI_DAGER, gamleKopier, harPlass, kopitid, størrelse, type Plass, type Sikkerhetskopi } from '../projects';

export { DAG_MS, KOPI_DAGER, PLASS_MARGIN, gamleKopier, harPlass, kopitid, størrelse, type Plass, type Sikkerhetskopi } from '../projects';

export const KOPITEKST = {
  tittel: 'Sikkerhetskopier',
  ingen: 'Ingen ennå',
  om: 'Kopiene er kryptert og kan bare åpnes i Nivra på denne maskinen. Gjenopprett legger filene i en ny mappe og skriver aldri over noe.',
  gjenopprett: 'Gjenopprett',
  kopierer: 'Kopierer…',
  slett: 'Slett',
  slettForGodt: 'Slett for godt',
  gjenopprettetTil: 'Gjenopprettet til ',
  lukk: 'Lukk',
} as const;

const feiltekst = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** "3 kopier · 1,2 GB", or "Ingen ennå". */
export function kopioppsummering(kopier: readonly Pick<Sikkerhetskopi, 'bytes'>[]): string {
  if (kopier.length === 0) return KOPITEKST.ingen;
  const sum = kopier.reduce((s, k) => s + (k.bytes ?? 0), 0);
  return `${kopier.length} ${kopier.length === 1 ? 'kopi' : 'kopier'} · ${størrelse(sum)}`;
}

export interface Kopilisteegenskaper {
  kopier: readonly Sikkerhetskopi[];
  onEndret: (kopier: Sikkerhetskopi[]) => void;
  onLukk: () => void;
}

export function Kopiliste({ kopier, onEndret, onLukk }: Kopilisteegenskaper) {
  const [væpnet, settVæpnet] = useState<string | null>(null);
  const [opptatt, settOpptatt] = useState<string | null>(null);
  const [melding, settMelding] = useState<string | null>(null);
  const [feil, settFeil] = useState<string | null>(null);
  const lag = useRef<HTMLDivElement>(null);
  const opptattNå = useRef(false);
  useEscLukker(lag, () => {
    if (!opptattNå.current) onLukk();
  });

  const arbeid = async (id: string, f: () => Promise<void>) => {
    if (opptattNå.current) return;
    opptattNå.current = true;
    settOpptatt(id);
    try {
      await f();
    } finally {
      opptattNå.current = false;
      settOpptatt(null);
    }
  };

  const gjenopprett = (k: Sikkerhetskopi) =>
    arbeid(k.id, async () => {
      settMelding(null);
      settFeil(null);
      try {
        const sti = await kk.sikkerhetskopiGjenopprett(k.id);
        settMelding(KOPITEKST.gjenopprettetTil + sti);
        await kk.openFolder(sti).catch(() => undefined);
      } catch (e) {
        settFeil(feiltekst(e));
      }
    });

  const slett = (k: Sikkerhetskopi) => {
    if (væpnet !== k.id) {
      settVæpnet(k.id);
      return;
    }
    return arbeid(k.id, async () => {
      settFeil(null);
      try {
        const liste = await kk.sikkerhetskopiSlett(k.id);
        onEndret(Array.isArray(liste) ? liste : []);
        settVæpnet(null);
      } catch (e) {
        settFeil(feiltekst(e));
      }
    });
  };

  const gamle = new Set(gamleKopier(kopier).map((k) => k.id));
  const alle = kopier.map((k) => ({ navn: k.navn, kilde: k.kilde }));

  return (
    <div className="slor" ref={lag} onClick={onLukk}>
      <div className="modal kopiliste" role="dialog" aria-modal="true" aria-label={KOPITEKST.tittel} onClick={(e) => e.stopPropagation()}>
        <div className="modal-h">
          <h2>{KOPITEKST.tittel}</h2>
          <p className="kopi-antall">{kopioppsummering(kopier)}</p>
        </div>
        <div className="modal-b">
          <p className="pnote">{KOPITEKST.om}</p>
          {kopier.length > 0 && (
            <ul className="kopi-rader">
              {kopier.map((k) => {
                const sted = kildenavn(k.navn, k.kilde, alle);
                const gammel = gamle.has(k.id);
                return (
                  <li key={k.id} className="kopi-rad">
                    <div className="kopi-tekst">
                      <b>
                        {k.navn}
                        {sted && <span className="kopi-sted"> · {sted}</span>}
                      </b>
                      <small className={gammel ? 'kopi-gammel' : undefined}>
                        {kopitid(k.laget)} · {k.filer} {k.filer === 1 ? 'fil' : 'filer'} · {størrelse(k.bytes)}
                        {gammel ? ` · eldre enn ${KOPI_DAGER} dager` : ''}
                      </small>
                    </div>
                    <button type="button" className="btn ghost" disabled={opptatt !== null} onClick={() => void gjenopprett(k)}>
                      {opptatt === k.id && væpnet !== k.id ? KOPITEKST.kopierer : KOPITEKST.gjenopprett}
                    </button>
                    <button
                      type="button"
                      className={'btn ghost' + (væpnet === k.id ? ' fare' : '')}
                      disabled={opptatt !== null}
                      onClick={() => void slett(k)}
                    >
                      {væpnet === k.id ? KOPITEKST.slettForGodt : KOPITEKST.slett}
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
          {melding && <p className="kopi-melding">{melding}</p>}
          {feil && <p className="kopi-feil">{feil}</p>}
        </div>
        <div className="modal-f">
          <button type="button" className="btn stor" autoFocus onClick={onLukk}>
            {KOPITEKST.lukk}
          </button>
        </div>
      </div>
    </div>
  );
}

export interface KopiSjekkegenskaper {
  navn: string;
  /** "mappe" for a folder; anything else is a document. */
  som: string;
  plass: Plass | null;
  onAvbryt: () => void;
  onGodkjenn: (lagKopi: boolean) => void;
}

/** Before the older interface opens a folder or a document: does the user have a copy? */
export function KopiSjekk({ navn, som, plass, onAvbryt, onGodkjenn }: KopiSjekkegenskaper) {
  const [egen, settEgen] = useState(false);
  const [lag, settLag] = useState(true);
  const ramme = useRef<HTMLDivElement>(null);
  useEscLukker(ramme, onAvbryt);
  const hva = som === 'mappe' ? 'mappen' : 'dokumentet';
  const plassNok = harPlass(plass);
  return (
    <div className="slor" ref={ramme} onClick={onAvbryt}>
      <div className="modal kopisjekk" role="dialog" aria-modal="true" aria-label={`Har du en kopi av ${hva}?`} onClick={(e) => e.stopPropagation()}>
        <div className="modal-h">
          <h2>Har du en kopi av {hva}?</h2>
          <p>Før Nivra åpner «{navn}»</p>
        </div>
        <div className="modal-b">
          <p>
            Nivra leser bare originalene. Programmet endrer, flytter eller sletter aldri noe i {hva}, og de rensede filene havner i en ny
            mappe ved siden av.
          </p>
          <div className="warnbox">
            <span>
              <b>Ta likevel en egen kopi før du starter,</b> for eksempel på en annen disk. Den rensede kopien mangler opplysninger med
              vilje, så originalen skal alltid tas vare på.
            </span>
          </div>
          <label className="kopisjekk-egen">
            <input type="checkbox" checked={egen} onChange={(e) => settEgen(e.target.checked)} /> Jeg har en egen kopi av «{navn}»
          </label>
          <label className={'kopisjekk-lag' + (plassNok ? '' : ' dempet')}>
            <input type="checkbox" checked={plassNok && lag} disabled={!plassNok} onChange={(e) => settLag(e.target.checked)} /> Lag også en
            sikkerhetskopi inne i Nivra{plass ? ` (inntil ${størrelse(plass.bytes)})` : ''}
          </label>
          <p className="pnote">
            {plassNok
              ? 'Filene du velger, kopieres inn i Nivras egen mappe før skanningen. Der ligger de til du sletter dem under «Sikkerhetskopier» øverst.'
              : `Ikke nok plass på disken: kopien trenger ${størrelse(plass!.bytes)}, og det er ${størrelse(plass!.ledig ?? 0)} ledig.`}
          </p>
        </div>
        <div className="modal-f">
          <button type="button" className="btn ghost stor" onClick={onAvbryt}>
            Avbryt
          </button>
          <button type="button" className="btn stor" disabled={!egen} onClick={() => onGodkjenn(lag && plassNok)}>
            Godkjenn
          </button>
        </div>
      </div>
    </div>
  );
}

export default Kopiliste;
