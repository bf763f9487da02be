// The detection engine's light door: the category and group tables, the token table and the
// key phrase's word list, for the screens and stores that name categories, groups and tokens
// but detect nothing. It imports no name list and no lexicon, so a bundle that only needs
// these tables stays small; everything else of the engine is behind detect/index.ts.
export * from './kategorier';
export * from './tokentabell';
export { ordliste2048 } from './ordliste';
// Read ahead by a run that will detect, before the engine's first lookup needs it.
export { forutlesOrdbok } from './data/ordbokdata.fil';
