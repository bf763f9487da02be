// The detection engine's light door: the category and group tables, the token table and the
// key phrase's word list, for the screens and stores that name categories, groups and tokens
// but detect nothing. It imports no name list and no lexicon, so a bundle that only needs
// these tables stays small; everything else of the engine is behind detect/index.ts.
export * from './kategorier';
export * from './tokentabell';
export { ordliste2048 } from './ordliste';
// Read ahead by a page that knows it will detect, before the engine's script has even loaded.
export { forutlesOrdbok } from './data/ordbokdata.fil';
