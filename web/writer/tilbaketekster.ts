// What the reversal says to the user: its refusals, the lines of its report and the
// summary under each restored item. Kept together so tests read them from here.

import { BYGGLINJE } from './bygg';
import { LAPP_UTEN_EKSEMPEL } from './lappeksempel';

export const TILBAKE_RAPPORT = 'Nivra — tilbakeført.txt';
export const HJEMMELFIL_NAVN = 'Hjemler for sladdingen.txt';

export const TILBAKE_FREMDRIFT = {
  dokument: 'Leser dokumentet …',
  mappe: 'Leser mappen …',
  skriver: 'Skriver …',
} as const;

export type Tilbakeføringsfeilart = 'svart' | 'nøkkel' | 'mappe' | 'dokument' | 'uferdig';

/** `lapp`: a label that stands in what was chosen, to show what a copy with labels only looks like. */
export function tilbakeføringsfeiltekst(art: Tilbakeføringsfeilart, nøkler: readonly string[], mappe: boolean, lapp?: string): string {
  const eksempel = lapp ?? LAPP_UTEN_EKSEMPEL;
  switch (art) {
    case 'uferdig':
      return 'Denne kopimappen ble ikke ferdig da den ble laget: noen kopier, rapporten eller merket kan mangle, så den tilbakeføres ikke. Lag kopiene på nytt fra originalene.';
    case 'svart':
      return 'Dette er en kopimappe med svart sladd. Under de svarte feltene står ingenting, så den kan ikke tilbakeføres. Originalene ligger der de lå.';
    case 'nøkkel':
      if (nøkler.length === 0) {
        return 'Kopiene har koder fra Nivra, men denne maskinen har ikke nøkkelen de ble laget med (eller kodene er endret). Hent nøkkelen under «Nøkkel», og prøv igjen.';
      }
      return (
        `${mappe ? 'Kopiene' : 'Kopien'} er laget med ` +
        `${nøkler.length === 1 ? `nøkkel ${nøkler[0]}` : `nøklene ${nøkler.join(', ')}`}, som denne maskinen ikke har. ` +
        'Er den fra en virksomhet dere samarbeider med, legg til nøkkelen deres under «Nøkkel» › Samarbeid, og prøv igjen.'
      );
    case 'mappe':
      return `Fant ingen koder Nivra kan tilbakeføre i mappen. Velg kopimappen Nivra laget (den som slutter på «-klar»), ikke originalen. En kopi med bare merkelapper («${eksempel}») eller svart sladd har ikke det som sto der i seg, og kan ikke tilbakeføres.`;
    case 'dokument':
      return `Fant ingen koder Nivra kan tilbakeføre i dokumentet. Velg kopien Nivra laget, ikke originalen. En kopi med bare merkelapper («${eksempel}») eller svart sladd har ikke det som sto der i seg, og kan ikke tilbakeføres.`;
  }
}

// Reasons a single file is not restored.
export const GRUNN_FILTYPE = 'filtypen kan ikke gjøres om';
export const grunnIngenBildebehandling = (subjekt: string): string => `${subjekt} kan ikke gjøres om her: ingen bildebehandling`;
export const grunnUtsnittfeil = (subjekt: string, feil: string): string => `${subjekt} kan ikke gjøres om: ${feil}`;
export const grunnIngenUtsnitt = (subjekt: string): string =>
  `${subjekt} har ingen utsnitt å gjøre om med (laget med merkelapper eller med en eldre versjon av Nivra)` +
  (subjekt === 'PDF-en' ? '. Teksten ligger i «-renset.txt» ved siden av.' : '');
export const linjeUkjentFiltype = (navn: string): string => `${navn} — filtypen kan ikke tilbakeføres`;

// Notes on the code list of a text copy.
export const notatTvetydige = (etiketter: readonly string[]): string =>
  `${etiketter.join(', ')} sto for mer enn én verdi; den første er brukt`;
export const notatIkkeIListen = (etiketter: readonly string[]): string =>
  `${etiketter.join(', ')} står ikke i kodelisten og er ikke ført tilbake`;
export const notatBilderGjortOm = (n: number): string => `${n} bilde(r) i dokumentet gjort om`;
export const notatBilderIkkeGjortOm = (n: number, utenBildebehandling: boolean): string =>
  `${n} bilde(r) i dokumentet kunne ikke gjøres om${utenBildebehandling ? ' (ingen bildebehandling)' : ''}`;

// Lines about names in the folder's report.
export const linjeMappenavn = (navn: string): string => `${navn} (mappen)`;
export const linjeUnøyaktigNavn = (navn: string): string => `${navn} — en kode i navnet kan ikke gjøres om nøyaktig, og står`;
export const linjeSammeNavn = (navn: string, lagret: string): string => `${navn} — samme navn som en annen fil, lagret som «${lagret}»`;

const antall = (n: number, en: string, flere: string): string => `${n} ${n === 1 ? en : flere}`;

/** "{name} — 3 koder, 2 sladdede områder lagt tilbake (notes)". */
export function fillinje(navn: string, koder: number, områder: number, notater: readonly string[]): string {
  const deler: string[] = [];
  if (koder > 0 || områder === 0) deler.push(antall(koder, 'kode', 'koder'));
  if (områder > 0) deler.push(`${antall(områder, 'sladdet område', 'sladdede områder')} lagt tilbake`);
  return `${navn} — ${deler.join(', ')}${notater.length > 0 ? ` (${notater.join('; ')})` : ''}`;
}

export const FORKLARING = [
  'Hver kode er dekryptert til nøyaktig den teksten som sto der. En kode som ikke kan',
  'gjøres om, står som den sto og er listet under — Nivra gjetter aldri. I PDF-er og',
  'bilder limes det som sto under feltene og ansiktene, tilbake fra de krypterte',
  'utsnittene i kopien; en PDF får tilbake originalens tekstlag og egenskaper, men sidene',
  'er bilder, som i kopien. Det dypvasken tok ut av kopiene (kommentarer, metadata i',
  'bilder, innbakte filer), kommer ikke tilbake.',
] as const;

export const RAPPORT = {
  tittel: 'Nivra — tilbakeført',
  bygg: BYGGLINJE,
  kopien: (sti: string) => `Kopien: ${sti}`,
  skrevet: (sti: string) => `Skrevet: ${sti}`,
  lagetMed: (ider: readonly string[]) => `Kopiene er laget med: ${ider.map((id) => `nøkkel ${id}`).join(', ')}`,
  iBruk: (id: string, prøvd: number) =>
    `Nøkkel i bruk på denne maskinen: ${id}${prøvd > 1 ? ` (Nivra prøvde også ${prøvd - 1} til: samarbeidsnøkler og tidligere nøkler)` : ''}`,
  filer: (n: number, ikke: number) => `Filer: ${n} tilbakeført${ikke > 0 ? `, ${ikke} ikke` : ''}`,
  koder: (n: number) => `Koder byttet tilbake: ${n}`,
  områder: (n: number) => `Sladdede områder lagt tilbake (PDF og bilder): ${n}`,
  bildelister: (n: number) => `Kodelister for bilder, som ikke trengs lenger: ${n} (ikke tatt med)`,
  igjen: 'Denne mappen inneholder personopplysningene igjen. Behandle den som originalene.',
  ikke: 'Ikke tilbakeført — ligger ikke i denne mappen:',
  manglerNøkler: (ider: readonly string[]) =>
    `Noen kopier er laget med ${ider.length === 1 ? 'en nøkkel' : 'nøkler'} denne maskinen ikke har: ${ider.join(', ')}.`,
  ukjente: 'Koder som er endret, eller laget med en nøkkel Nivra ikke har (står som de sto):',
  utenTekst: 'Koder der den krypterte delen er borte (står som de sto):',
  navn: 'Fil- og mappenavn som ikke ble som før:',
  lapperIgjen: 'Merkelapper uten kode bak seg, som ingen kodeliste forklarer (står som de sto):',
  tapt: 'Kom ikke tilbake — kopiene hadde det ikke lenger (dypvasken tok det ut):',
} as const;

// What the copies no longer held: per file in the report, and in the summary.
export const linjeTapt = (navn: string, hva: string): string => `${navn} — ${hva}`;
export const notatLapperIgjen = (lapper: readonly string[]): string =>
  `${lapper.length === 1 ? 'merkelappen' : 'merkelappene'} ${lapper.join(', ')} står igjen`;
export const notatTapt = (n: number): string => `${n} ${n === 1 ? 'del' : 'deler'} kom ikke tilbake, se under`;
export function tapttekst(som: 'dokument' | 'mappe', tapt: readonly string[]): string {
  if (tapt.length === 0) return '';
  if (som === 'dokument') return ` Dette kom ikke tilbake, fordi kopien ikke hadde det lenger: ${tapt.map((t) => t.slice(t.indexOf(' — ') + 3)).join('; ')}.`;
  const filer = new Set(tapt.map((t) => t.slice(0, t.indexOf(' — ')))).size;
  return ` I ${filer} ${filer === 1 ? 'fil' : 'filer'} kom ikke alt tilbake, fordi kopiene ikke hadde det lenger (se «${TILBAKE_RAPPORT}»).`;
}

/** The count word of the summary: "1 kode", "3 koder", then the areas when there are any. */
function byttetTekst(koder: number, områder: number): string {
  const t = antall(koder, 'kode', 'koder');
  return områder > 0 ? `${t} og ${antall(områder, 'sladdet område', 'sladdede områder')}` : t;
}

export function oppsummering(som: 'dokument' | 'mappe', filer: number, koder: number, områder: number, ikke: number, ukjente: number): string {
  let ut = `${byttetTekst(koder, områder)} byttet tilbake.`;
  if (som === 'mappe') {
    ut = `${antall(filer, 'fil', 'filer')} tilbakeført, ${ut}`;
    if (ikke > 0) ut += ` ${antall(ikke, 'fil', 'filer')} kunne ikke tilbakeføres (grunnen står i «${TILBAKE_RAPPORT}»).`;
  }
  if (ukjente > 0) ut += ` ${antall(ukjente, 'kode', 'koder')} kunne ikke gjøres om, og står som før.`;
  return ut;
}
