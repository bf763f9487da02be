// Joining a document body with the texts of its other parts (properties, headers,
// embedded objects). The appended texts stand after a blank line and get blocks of
// their own, so detection sees them and the body's offsets stay where they were.

import { blokkerAv, Tekstbygger, type Leseresultat, type Rad, type Tekstblokk } from './leseresultat';

const SKILLE = '\n\n';
const sammenfalt = (s: string) => s.replace(/\s+/g, ' ').trim();

function medTillegg(hoved: Leseresultat, tillegg: { tekst: string; utenTelling: boolean }[]): Leseresultat {
  const b = new Tekstbygger();
  b.skriv(hoved.text + SKILLE);
  tillegg.forEach((t, i) => {
    if (i > 0) b.skriv('\n');
    b.blokk(t.tekst, t.utenTelling ? { utenTelling: true } : {});
  });
  return { ...hoved, text: b.tekst(), blocks: [...blokkerAv(hoved), ...b.blokker] };
}

/**
 * Appends the non-blank property texts (counted like the body) and then every block of
 * `andre` that is not blank and not just a property again (flagged `utenTelling`).
 */
export function leggTilEgenskaper(hoved: Leseresultat, egenskapstekster: string[], andre: Leseresultat): Leseresultat {
  const egne = egenskapstekster.filter((t) => t.trim() !== '');
  const kjente = new Set(egne.map(sammenfalt));
  const tillegg = egne.map((tekst) => ({ tekst, utenTelling: false }));
  for (const blokk of blokkerAv(andre)) {
    const tekst = andre.text.slice(blokk.start, blokk.end);
    if (tekst.trim() === '' || kjente.has(sammenfalt(tekst))) continue;
    tillegg.push({ tekst, utenTelling: true });
  }
  return tillegg.length === 0 ? hoved : medTillegg(hoved, tillegg);
}

/** Appends `andre` as it is, its blocks (and rows) moved behind the body and the blank line. */
export function leggTilDeler(hoved: Leseresultat, andre: Leseresultat): Leseresultat {
  if (andre.text === '') return hoved;
  const forskyv = hoved.text.length + SKILLE.length;
  const nye = new Map<Tekstblokk, Tekstblokk>();
  const flyttet = blokkerAv(andre).map((blokk) => {
    const ny = { ...blokk, start: blokk.start + forskyv, end: blokk.end + forskyv };
    nye.set(blokk, ny);
    return ny;
  });
  const ut: Leseresultat = { ...hoved, text: hoved.text + SKILLE + andre.text, blocks: [...blokkerAv(hoved), ...flyttet] };
  // Rows hold the very block records of `blocks`; keep that true for the moved ones.
  const andreRader = (andre.rader ?? []).map((rad) => {
    const ny: Rad = rad.map((b) => nye.get(b) ?? { ...b, start: b.start + forskyv, end: b.end + forskyv });
    if (rad.avsnitt) ny.avsnitt = true;
    return ny;
  });
  if (andreRader.length > 0) ut.rader = [...(hoved.rader ?? []), ...andreRader];
  return ut;
}

/** A list of texts as one result: exact duplicates dropped, one block per text. */
export function tekstlisteTilResultat(tekster: string[]): Leseresultat {
  const b = new Tekstbygger();
  [...new Set(tekster)].forEach((t, i) => {
    if (i > 0) b.skriv('\n');
    b.blokk(t);
  });
  return { text: b.tekst(), blocks: b.blokker };
}
