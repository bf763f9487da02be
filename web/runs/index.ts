// What the interface takes of the command-line runs: the job and the reversal's event. Three
// doors of their own are loaded only where they are needed: the writer's world as the runs put
// it together (skriververden.ts) and the job runner (jobb.ts), which carry the writer and the
// engine, and the light job check the page's start asks first (jobbsjekk.ts).
export { type Jobb, type Rapportsum, rensHendelse, tilbakeHendelse } from './svar';
