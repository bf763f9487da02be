// What a reversal cannot give back, said per file. The copy writer's scrub replaces what it
// cannot clean (embedded objects become an empty compound file, unreadable pictures a blank
// pixel, audio or video with a value nothing, imported HTML a note) and takes attachments out
// of e-mail; none of it is inside the copy any more. And a label that stood in the copy without
// a code behind it (a label no code list explains) stays as it stood. A restored file that
// says nothing of either would pass for the original.
import { merkelappMønster } from '../detect';
import { KODE_MØNSTER } from '../keys';
import type { Kontordeler } from './kontorpakke';
import { tomCfb, tomPng } from './bilderens';

const TOM_BEHOLDER = tomCfb();
// Copies written before the blank became a transparent pixel of 68 bytes hold this one of 70.
const TOMME_BILDER = [
  tomPng(),
  Uint8Array.from(
    atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=='),
    (c) => c.charCodeAt(0),
  ),
];
const like = (a: Uint8Array, b: Uint8Array): boolean => a.length === b.length && a.every((x, i) => x === b[i]);
const IMPORTERT_MERKE = '[Nivra: importert innhold er tatt ut av kopien.]';
const utf8 = new TextDecoder('utf-8', { fatal: false });
const TEKSTDEL = /\.(?:xml|rels|vml)$/iu;

export const TAPT = {
  objekt: (del: string) => `${del}: innbakt objekt (tømt i kopien)`,
  bilde: (del: string) => `${del}: bilde (erstattet med et tomt bilde i kopien)`,
  tom: (del: string) => `${del}: innholdet (tømt i kopien)`,
  importert: (del: string) => `${del}: importert innhold (altChunk, tatt ut av kopien)`,
  vedlegg: (navn: string) => `vedlegget «${navn}» (tatt ut av kopien)`,
} as const;

/** The parts of an Office copy the scrub emptied or replaced, in part order. */
export function taptIKontor(p: Kontordeler): string[] {
  const ut: string[] = [];
  for (const [n, d] of [...p.deler].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
    if (TEKSTDEL.test(n) || n === '[Content_Types].xml') continue;
    if (d.length === 0) ut.push(TAPT.tom(n));
    else if (like(d, TOM_BEHOLDER)) ut.push(TAPT.objekt(n));
    else if (TOMME_BILDER.some((t) => like(d, t))) ut.push(TAPT.bilde(n));
    else if (d.length < 200 && utf8.decode(d).includes(IMPORTERT_MERKE)) ut.push(TAPT.importert(n));
  }
  return ut;
}

const VEDLEGG_MERKE = /\[Nivra: vedlegget «([^»\r\n]{1,300})»[^\]\r\n]*? er tatt ut av kopien\./gu;

/** Attachments the copy writer took out of an e-mail copy, by the marker it left in their place. */
export function taptIEpost(tekst: string): string[] {
  return [...new Set([...tekst.matchAll(VEDLEGG_MERKE)].map((m) => m[1]))].map(TAPT.vedlegg);
}

const LAPP = new RegExp(merkelappMønster, 'gu');

/**
 * Labels of the shape a copy writes ("[Person 10]", "[Person 4814887]") still standing in a
 * restored text: nothing opened them, so they stand as they stood.
 */
export function labelerIgjen(tekst: string): string[] {
  const ut = new Set<string>();
  for (const m of tekst.matchAll(LAPP)) ut.add(m[0]);
  for (const m of tekst.matchAll(KODE_MØNSTER)) if (m[0].startsWith('[') && m[0].endsWith(']')) ut.add(m[0]);
  return [...ut].sort();
}

/** The same over every text part of a restored Office package (values decoded as the XML holds them). */
export function labelerIgjenIKontor(p: Kontordeler): string[] {
  const ut = new Set<string>();
  for (const n of p.deler.keys()) {
    if (!TEKSTDEL.test(n)) continue;
    for (const l of labelerIgjen(p.tekst(n) ?? '')) ut.add(l);
  }
  return [...ut].sort();
}

const RAPPORTTITTEL = 'Nivra — eksportrapport';
const DYPVASK = 'Dypvask av Office-filene (deler utenom teksten):';
const MERKNADER = 'Merknader:';
const SAMME_NAVN = 'Samme navn i kopimappen:';
/** Key under which the report's renaming lines map a copy's name to its source's. */
export const SKREVET_SOM = '\u0000skrevet som ';
const TAPTORD = /fjernet|tatt ut|tømt|erstattet|kortet/u;

/**
 * What the copy report says the scrub took out of each copy (the report names the copy, then
 * the part and what was done): a thumbnail or macros leave no trace in the copy itself. E-mail
 * copies rebuilt from their reading lose their original header lines and encoding.
 */
export function taptFraRapport(rapport: string): Map<string, string[]> {
  const ut = new Map<string, string[]>();
  if (!rapport.startsWith(RAPPORTTITTEL)) return ut;
  const legg = (navn: string, hva: string) => {
    const l = ut.get(navn) ?? [];
    if (!l.includes(hva)) l.push(hva);
    ut.set(navn, l);
  };
  let del: string | null = null;
  for (const linje of rapport.split(/\r?\n/u)) {
    if (linje === DYPVASK || linje === MERKNADER || linje === SAMME_NAVN) {
      del = linje;
      continue;
    }
    if (!linje.trim()) {
      del = null;
      continue;
    }
    const skille = linje.indexOf(' — ');
    if (del === null || skille < 0) continue;
    const navn = linje.slice(0, skille);
    const rest = linje.slice(skille + 3);
    const som = /^skrevet som (.+?): /u.exec(rest);
    if (del === SAMME_NAVN && som) ut.set(SKREVET_SOM + som[1], [navn]);
    else if (del === DYPVASK && TAPTORD.test(rest)) legg(navn, rest);
    else if (del === MERKNADER && /bygd opp på nytt i kopien/u.test(rest))
      legg(navn, 'hodene og tegnkodingen slik de sto (e-posten ble bygd opp på nytt i kopien)');
    else if (del === MERKNADER && /kopien lagres som \.eml/u.test(rest))
      legg(navn, 'alt i meldingen utenom hodene, teksten og vedleggsnavnene (kopien ble lagret som .eml)');
  }
  return ut;
}

/**
 * The report's lines for a copy: under its own name, under the source the report says it was
 * written from when it got another name, or, for an e-mail copy the report says nothing of
 * under its name, under its source's (.msg, .emlx).
 */
export function taptForKopi(
  kart: ReadonlyMap<string, readonly string[]>,
  relativ: string,
  funnet: readonly string[],
): string[] {
  const navn = [relativ];
  const kilde = kart.get(SKREVET_SOM + relativ)?.[0];
  if (kilde) navn.push(kilde);
  else if (!kart.has(relativ) && /\.eml$/iu.test(relativ))
    navn.push(relativ.replace(/\.eml$/iu, '.msg'), relativ.replace(/\.eml$/iu, '.emlx'));
  const fra = navn.flatMap((n) => kart.get(n) ?? []);
  // A part the copy itself shows as emptied is named once, as the copy shows it.
  const deler = new Set(funnet.map((t) => t.slice(0, t.indexOf(': '))));
  return [...funnet, ...fra.filter((t) => !(t.includes(': ') && deler.has(t.slice(0, t.indexOf(': ')))))];
}
