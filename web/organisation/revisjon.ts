// The audit writer: every web module that records an event calls skrivRevisjon. It
// sends nothing unless the policy in force asks for an audit trail, and never throws,
// so no user action waits on or fails through the trail.

import { kall } from '../boot/bro';
import { retningslinjer } from './retningslinjer';

// Until the policy client has loaded a policy there is none, and so no trail.
export function skrivRevisjon(hendelse: Record<string, unknown>): void {
  try {
    if (retningslinjer()?.revisjonslogg !== true) return;
    kall('revisjon_skriv', { hendelse }).catch((e: unknown) => console.warn('revisjonslogg:', e));
  } catch (e) {
    console.warn('revisjonslogg:', e);
  }
}
