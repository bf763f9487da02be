// The four code forms a copy can use, in the order every chooser lists them.
export type Kodeform = 'kort' | 'full' | 'lapp' | 'svart';

export interface Kodeformvalg {
  id: Kodeform;
  lab: string;
  desc: string;
}

export const KODEFORMER: readonly Kodeformvalg[] = Object.freeze([
  { id: 'kort', lab: 'Kort kode og kodeliste', desc: 'Lett å lese. Hver kopi får en kodeliste bakerst med de fulle kodene, så den kan føres tilbake med kontorets nøkkel.' },
  { id: 'full', lab: 'Full kode i teksten', desc: 'Ingen liste. Kan føres tilbake, men er tungt å lese.' },
  { id: 'lapp', lab: 'Bare merkelapper', desc: 'Lett å lese, men kan ikke føres tilbake til originalen.' },
  { id: 'svart', lab: 'Svart sladd (PDF)', desc: 'Hver kopi blir en PDF der opplysningene er dekket med svarte felt. Det som sto der, er borte for godt.' },
]);

export function erKodeform(v: unknown): v is Kodeform {
  return v === 'kort' || v === 'full' || v === 'lapp' || v === 'svart';
}
