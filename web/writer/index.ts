// The pure core of the copy writer, shared by the page and the command-line engine.
export * from './lapper';
export * from './erstatningsliste';
export * from './forekomster';
export * from './monstre';
export * from './navneplan';
export * from './hjemler';
export * from './restrisiko';
export * from './plassholdere';
export * from './rapport';
export * from './verifikator';
export * from './kopiskriver';
export * from './lappeksempel';
export * from './tilbakeforing';
export * from './tilbaketekster';
export * from './forberedelse';
export * from './tekstrens';
export * from './tekstrenslaas';
export { bildeordre, samleSpenn, type Bildespenn } from './bildegren';
// The types the command map names for the writer's own commands.
export type { Bildeordre } from './bildegren';
export type { UferdigMappe } from './skriveplass';
// What the review's copy call writes a dry run's finished plan with.
export { medEkteMappenavn, skrivPlan } from './skriveplass';
// What the writer needs of the world, handed in by its callers.
export type {
  Filer,
  Lagre,
  Maltbilde,
  Mapper,
  Mottakerbok,
  Mottakerlogg,
  Nøkler,
  Skriververden,
  Tegning,
} from './verden';
