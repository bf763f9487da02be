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

// ---- the desk's rules: (tilstand, handling) -> tilstand, one file each (bord-*.ts) ----
// ---- end of the desk's rules ----
