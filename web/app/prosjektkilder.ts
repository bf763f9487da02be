// The projects page's sources in the application: the project store and the back end's
// reveal command. Saved texts join when the text store is part of the build.
import { kall } from '../boot/bro';
import { alleProsjekter } from '../projects';
import type { Prosjektkilder } from './prosjekter';

export function prosjektkilder(tekster?: Pick<Prosjektkilder, 'lagredeTekster' | 'slettTekst'>): Prosjektkilder {
  return {
    alleProsjekter,
    lagredeTekster: tekster?.lagredeTekster ?? (async () => []),
    slettTekst: tekster?.slettTekst ?? (async () => undefined),
    visIFilbehandler: (sti) => kall('vis_i_finder', { sti }),
  };
}
