// The organisation's policy, its audit trail and the terms. Light on purpose: the page's start
// loads this door before anything else.
export {
  lastRetningslinjer,
  låsteGrupper,
  låsteTyper,
  medLåste,
  prosjekterTillatt,
  retningslinjer,
  type Retningslinjer,
  sattAv,
  standardGrupper,
} from './retningslinjer';
export { skrivRevisjon } from './revisjon';
export { godtatteVilkår, godtaVilkår, VILKÅR_NØKKEL, VILKÅR_VERSJON } from './vilkar';
