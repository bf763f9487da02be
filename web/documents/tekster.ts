// What the readers tell the user, in one place so tests and callers read the same words.

import { TILGANG_SJEKK } from './plattformtekster';

export const ADVARSEL = {
  xls:
    'Gammel .xls må bygges på nytt, og mister formatering, bilder, tekstbokser og topp- og bunntekst. ' +
    'Kopien lagres som .xlsx. Lagre originalen som .xlsx først hvis oppsettet er viktig.',
  ppt: 'Gammel .ppt (97–2003) støttes ikke. Lagre som .pptx og kjør på nytt.',
  litenPdfTekst: 'Lite eller ingen tekst i PDF-en. Skannede sider krever OCR i en senere versjon.',
  bilde: 'Bildetekst (OCR) kommer i neste versjon. Filen hoppes over i eksporten.',
} as const;

export const SKANNET_PDF_UTEN_TEKST = '[Skannet PDF uten tekstlag]';

export const NOTAT = {
  msg: 'Outlook-melding (.msg): kopien lagres som .eml med hoder og brødtekst.',
  emlx: 'Apple Mail-melding (.emlx): kopien lagres som .eml.',
  rtf: 'RTF: teksten er lest ut; kopien lagres som .txt uten formatering.',
  mbox: (n: number) => `postboks med ${n} melding(er)`,
  ombygd:
    'E-posten er bygd opp på nytt i kopien (hodene er samlet og sporingshoder tatt ut, tekstdelene er lagret som UTF-8), så også tekst utenfor funnene kan ha andre byte enn i originalen.',
  vedlegg: (navn: string[]) =>
    `${navn.length} vedlegg tatt ut av kopien (kan ikke renses inne i e-posten): ` + navn.map((n) => `«${n}»`).join(', '),
} as const;

export function kodingsnotatTekst(koding: string, avvik: number, medMerke: boolean): string | undefined {
  const m = 'kopien er lagret som UTF-8' + (medMerke ? ' med merke (BOM), så Excel leser æ, ø og å riktig' : '');
  switch (koding) {
    case 'ibm865':
      return `lest som DOS-tegnsett (IBM 865); ${m}. Et eldre system som skal lese kopien, må få den konvertert tilbake.`;
    case 'windows-1252':
      return `lest som windows-1252; ${m}.`;
    case 'blandet':
      return `UTF-8 med ${avvik} tegn i windows-1252 inni; de er lest som det, og ${m}.`;
    default:
      return undefined;
  }
}

export const LESEFEIL = {
  ingenTilgang: `ingen tilgang — ${TILGANG_SJEKK} og prøv igjen`,
  finnesIkke: 'finnes ikke lenger — flyttet eller slettet mens mappen var åpen',
  opptatt: 'åpen i et annet program — lukk den og prøv igjen',
  kunneIkkeApnes: (n: string) => `kunne ikke åpnes (${n})`,
  tom: 'tom fil (0 byte)',
  passord: 'passordbeskyttet — åpne filen, fjern passordet og kjør på nytt',
  gammeltOffice: 'er egentlig i det gamle Office-formatet (.doc/.xls/.ppt) — lagre den på nytt i nyere format',
  rtf: 'er egentlig en RTF-fil — lagre den på nytt som Word-dokument',
  skadetZip: 'skadet eller avkuttet (zipen lot seg ikke åpne)',
  ikkeOffice: 'er ikke et Office-dokument, selv om endelsen sier det',
  pdfFeil: (n: string) => `PDF-en lot seg ikke lese (${n})`,
  skadetPdf: 'skadet eller avkuttet PDF',
  ikkePdf: 'er ikke en PDF, selv om endelsen sier det',
  kunneIkkeLeses: (n: string) => `kunne ikke leses (${n})`,
} as const;

export const PDFVARSEL = {
  portefolje: (n: number) =>
    `PDF-en er en portefølje (en samling filer${n !== 0 ? `, ${n} stk.` : ''}): bare forsiden er med i kopien, og filene inni er ikke renset — rens dem som egne filer`,
  vedlegg: (n: number) =>
    `${n} vedlegg inne i PDF-en er ikke med i kopien og er ikke renset — rens ${n === 1 ? 'det' : 'dem'} som egne filer`,
  xfa: 'PDF-en er et XFA-skjema: feltverdiene ligger som XML, ikke på siden, og kan mangle i kopien — kontroller sidene, eller skriv skjemaet ut til en vanlig PDF først',
  javascript: 'PDF-en inneholder JavaScript; det er ikke med i kopien',
  ulesteFelt: (n: number) =>
    `PDF-en har ${feltAntall(n)} som ikke lot seg lese (kryptert eller skadet fil); verdiene er ikke med i kopien, og heller ikke kommentarer og stempler på sidene`,
  tapteFelt: (n: number) => `PDF-en har ${feltAntall(n)} uten et utseende som kan tegnes; ${n === 1 ? 'verdien' : 'verdiene'} er ikke med i kopien`,
} as const;

function feltAntall(n: number): string {
  return n === 1 ? '1 utfylt skjemafelt' : `${n} utfylte skjemafelt`;
}
