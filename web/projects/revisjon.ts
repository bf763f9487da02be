// The audit writer: every web module that records an event calls skrivRevisjon. It
// sends nothing unless the policy in force asks for an audit trail, and never throws,
// so no user action waits on or fails through the trail.

import { kall } from '../boot/bro';

export interface Revisjonsgrunnlag {
  revisjonslogg?: boolean;
}

// The policy client puts its current policy here once it has loaded it; until then
// there is no policy, and so no trail.
let gjeldende: () => Revisjonsgrunnlag | null = () => null;

export function settRevisjonsgrunnlag(kilde: (() => Revisjonsgrunnlag | null) | null): void {
  gjeldende = kilde ?? (() => null);
}

export function skrivRevisjon(hendelse: Record<string, unknown>): void {
  try {
    if (gjeldende()?.revisjonslogg !== true) return;
    kall('revisjon_skriv', { hendelse }).catch((e: unknown) => console.warn('revisjonslogg:', e));
  } catch (e) {
    console.warn('revisjonslogg:', e);
  }
}
