// The review of a scan, as one room: the review state and its pure operations, the register
// the desk shows, the merge of a saved review into a new scan, the translation to the copy
// writer's options and the copy call. Plain TypeScript without the DOM: the desk, the project
// session and the command-line run all come in through this door.
export * from './typer';
export * from './register';
export * from './flett';
export * from './provekjoring';
export * from './lagkopier';
// What the desk needs of the copy writer, so that the desk itself never imports it: the
// lapp example of the code-form choice and the check guard its diagnostics watch.
export { kontrollvakt, lappEksempelFra, LAPP_UTEN_EKSEMPEL } from '../writer';
// The legal bases a black copy may carry, for the copy dialog's legal-basis box.
export { finnHjemmel, hjemmelstabell, hjemmelStandard, type Hjemmelvalg } from '../writer';
// A read file as the desk holds it: what its reader gave.
export type { Leseresultat } from '../documents';

// The review's rules as plain functions over plain records: no DOM, run in Node.

// The desk's rules (bord-*): each a function from a state and an action to a new state.
export * from './bord-angre';
export * from './bord-eksport';
export * from './bord-flervalg';
export * from './bord-historikk';
export * from './bord-merking';
export * from './bord-personer';
export * from './bord-sok';
export * from './bord-tall';
export * from './bord-tur';
// End of the desk's rules.
