// The projects' stores over the back end: project records and their sealing, the scan buffer,
// the recipient book, the key bridges and the copy list's help. The always-hidden list is a door
// of its own (skjulesalltid.ts): it works with the engine's own-marking rules, and the start
// screen, which reaches this door, must not load the engine.
export { forsegl, åpneForseglet } from './forsegling';
export {
  DAG_MS,
  gamleKopier,
  harPlass,
  KOPI_DAGER,
  PLASS_MARGIN,
  kopitid,
  type Plass,
  type Sikkerhetskopi,
  størrelse,
} from './kopiliste-hjelp';
export { lokalNøkkel, settLokalNøkkelKilde } from './lokalnokkel';
export {
  avtrykkPerEntitet,
  lesMottakerlogg,
  mappeslug,
  merkTidligere,
  type Mottakerbok,
  mottakerHistorikk,
  nyMottakerbok,
  oppdaterMottakerbok,
  skrivMottakerlogg,
  tidligereUtlevert,
} from './mottakerbok';
export { glemPseudonymnøkkel, nummerbokNøkkel, nøkkelIBruk, pseudonymnøkler } from './nokkelbro';
export { nummerbokkall } from './nummerbokbro';
export {
  alleProsjekter,
  bokId,
  GLEM_ETTER_DAGER,
  type Historikk,
  type Levert,
  nyPid,
  prosjektIdFor,
  type Prosjektkilde,
  prosjektlager,
  type Prosjektmeta,
  type Prosjektrad,
  type Prosjektref,
  rensSti,
  ryddGamleProsjekter,
  type Som,
  STANDARD_PID,
  type Utkast,
} from './prosjektlager';
export { bufferNøkkel, LÆRTE_NAVN_NØKKEL, MOTOR, type Skannebuffer, skannebufferFor } from './skannebuffer';
