// The live-scan and backup switches. Each open switch keeps its own copy of the setting and
// re-reads it on the setting's window event, so every switch that shows it agrees.
import { useEffect, useState } from 'react';
import { lagret } from '../boot/lagret';

export const LIVE_HENDELSE = 'nivra-live';
export const SIKKERHETSKOPI_HENDELSE = 'nivra-sikkerhetskopi';

export const liveValgt = () => lagret.les('live') === '1';
export const sikkerhetskopiValgt = () => lagret.les('sikkerhetskopi') !== '0';

export function settLive(på: boolean): void {
  lagret.skriv('live', på ? '1' : '0');
  lagret.skriv('live-sett', '1');
  globalThis.dispatchEvent?.(new Event(LIVE_HENDELSE));
}

export function settSikkerhetskopi(på: boolean): void {
  lagret.skriv('sikkerhetskopi', på ? '1' : '0');
  globalThis.dispatchEvent?.(new Event(SIKKERHETSKOPI_HENDELSE));
}

/** A flag that follows its window event; a hook, so its name begins with "use". */
export function useFlagg(les: () => boolean, hendelse: string): boolean {
  const [verdi, settVerdi] = useState(les);
  useEffect(() => {
    const f = () => settVerdi(les());
    globalThis.addEventListener(hendelse, f);
    f();
    return () => globalThis.removeEventListener(hendelse, f);
  }, [les, hendelse]);
  return verdi;
}

export function LiveAdvarsel() {
  return (
    <span className="live-advarsel">
      <svg width="14" height="14" viewBox="0 0 16 16" aria-hidden="true">
        <path d="M8 1.8 15 14H1L8 1.8Z" fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinejoin="round" />
        <path d="M8 6.2v3.6M8 11.6v.4" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
      </svg>
      Ikke anbefalt ved epilepsi eller lysfølsomhet
    </span>
  );
}

export function LiveBryter() {
  const på = useFlagg(liveValgt, LIVE_HENDELSE);
  return (
    <button type="button" className={'cat ' + (på ? 'on' : 'off')} aria-pressed={på} onClick={() => settLive(!på)}>
      <span className="cl">Se skanningen live</span>
      <span className="cw">Viser hvordan Nivra leser filene, med bevegelse og markeringer som dukker opp raskt.</span>
      <LiveAdvarsel />
      <span className="sw" />
    </button>
  );
}

export function SikkerhetskopiBryter({ utenSkanning = false }: { utenSkanning?: boolean }) {
  const på = useFlagg(sikkerhetskopiValgt, SIKKERHETSKOPI_HENDELSE);
  return (
    <button type="button" className={'cat ' + (på ? 'on' : 'off')} aria-pressed={på} onClick={() => settSikkerhetskopi(!på)}>
      <span className="cl">{utenSkanning ? 'Sikkerhetskopi før du begynner' : 'Sikkerhetskopi før skanningen'}</span>
      <span className="cw">Filene kopieres kryptert inn i Nivra. Kopien kan bare åpnes på denne maskinen.</span>
      <span className="sw" />
    </button>
  );
}

/** The hook under its earlier name. */
export const brukFlagg = useFlagg;
