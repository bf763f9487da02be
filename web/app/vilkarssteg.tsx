// The terms step the root shows before anything else while the onboarding itself is not part
// of the build: the user goes on only after reading the terms to the end and ticking that
// they are understood.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Vilkårstekst } from './vilkar';

export const LEST_MARGIN_PX = 24;

export const VILKÅRSHINT = {
  rull: 'Rull gjennom hele teksten for å fortsette.',
  kryss: 'Kryss av for at du har lest og forstått vilkårene.',
};

export function Vilkårssteg({ onGodtatt }: { onGodtatt: () => Promise<unknown> }) {
  const rulle = useRef<HTMLDivElement>(null);
  const [lest, settLest] = useState(false);
  const [kryss, settKryss] = useState(false);
  const [godtar, settGodtar] = useState(false);

  const sjekk = useCallback(() => {
    const r = rulle.current;
    if (r && r.scrollTop + r.clientHeight >= r.scrollHeight - LEST_MARGIN_PX) settLest(true);
  }, []);
  useEffect(sjekk, [sjekk]);

  const godta = async () => {
    settGodtar(true);
    try {
      await onGodtatt();
    } finally {
      settGodtar(false);
    }
  };

  const hint = !lest ? VILKÅRSHINT.rull : !kryss ? VILKÅRSHINT.kryss : null;

  return (
    <section className="velkomst" aria-label="Før du begynner">
      <div className="vk-innhold">
        <h2>Før du begynner</h2>
        <p className="vk-under">Vilkår og ansvarsfraskrivelse for Nivra</p>
        <div className="vilkår-rulle vk-rulle" ref={rulle} onScroll={sjekk} tabIndex={0}>
          <Vilkårstekst />
        </div>
        <label className={'vk-kryss' + (lest ? '' : ' låst')}>
          <input type="checkbox" disabled={!lest} checked={kryss} onChange={(e) => settKryss(e.target.checked)} />
          Jeg har lest og forstått vilkårene. Jeg vet at Nivra kan overse personopplysninger, og at jeg selv må kontrollere
          resultatet før dokumentene brukes.
        </label>
      </div>
      <div className="vk-fot">
        {/* The hint stays as long as the main button cannot act, saying what is still missing. */}
        {hint && <span className="vk-hint">{hint}</span>}
        <button type="button" className="btn ghost" onClick={() => window.close()}>
          Avslutt
        </button>
        <button type="button" className="btn" disabled={!lest || !kryss || godtar} onClick={() => void godta()}>
          Godta og fortsett
        </button>
      </div>
    </section>
  );
}
