// For the runs' tests: a policy that allows everything, and a job record with every field at
// its default.
import type { Retningslinjer } from '../organisation/retningslinjer';
import type { Jobb } from './svar';

export const åpneRetningslinjer: Retningslinjer = {
  versjon: 1, virksomhet: null, alltidSkjult: [], standardGrupper: null, kodeform: null, ansikterAlltid: false,
  utenSkanning: true, prosjekter: true, glemEtterDager: 30, kommandolinje: true, revisjonslogg: false,
  revisjonsmappe: null, rapportJson: false, nokkelEksport: true,
};

export function lagJobb(felt: Partial<Jobb>): Jobb {
  return {
    kommando: 'grupper', kilde: null, ut: null, prosjekt: null, utenProsjekt: false, navn: null, kodeform: null, hjemmel: null,
    grupper: null, ansikter: null, bareEndrede: false, prove: false, resultat: null, godtaVilkar: false, stille: false, frist: 0,
    ro: 0, intervall: 0, enGang: false, finder: false, vedSiden: false, retning: null, tekst: null, ren: false, tjeneste: false,
    ...felt,
  };
}
