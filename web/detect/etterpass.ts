// Post passes that remove what only the context shows to be no personal data: the
// classified-ads site read as a first name, a car model read as a name, and a special-category
// word that stands as a heading rather than being said of anyone.
import type { Funn } from './kategorier';
import { erSærligOrd } from './saerlige';
import { utenOmIngen } from './helse';

// "lagt ut på Finn", "solgt via Finn.": a listing verb, then up to 30 characters and "på" or "via".
const OPPFØRINGSVERB =
  /(?<![\p{L}])(?:lagt ut|ligger ute|ligger|annonsen|annonser|annonsert|annonse|solgt|selger|selges|selge|kjøpt|funnet|fant|søket|søk|sjekk)(?![\p{L}])[^\n]{0,30}?(?<![\p{L}])(?:på|via)[ \u00a0]+$/iu;
const FINN_SIDE = /^(?:\.no(?![\p{L}])|[ \u00a0-]?annonse)/iu;
const BILMERKER =
  'Renault Peugeot Citroën Citroen Toyota Nissan Hyundai Kia Volkswagen VW Skoda Škoda Seat Cupra Ford Opel Volvo BMW Audi Mercedes Mercedes-Benz Tesla Mazda Honda Fiat Suzuki Subaru Mitsubishi Dacia MG BYD Polestar Jaguar Porsche Lexus Jeep Chevrolet Smart Mini';
const BILMERKE = new RegExp(`(?<![\\p{L}])(?:${BILMERKER.split(' ').join('|')})(?![\\p{L}])[^\\n]{0,20}$`, 'u');
const OVERSKRIFT_FØR = /^[ \t]*(?:[-*•#>–—]+[ \t]*|\d+(?:\.\d+)*[.)]?[ \t]+)*$/u;
const OVERSKRIFT_ETTER = /^[ \t:*]*$/u;

function linjeRundt(tekst: string, start: number, end: number): [string, string] {
  const a = tekst.lastIndexOf('\n', start - 1) + 1;
  let b = tekst.indexOf('\n', end);
  if (b < 0) b = tekst.length;
  return [tekst.slice(a, start), tekst.slice(end, b)];
}

/** A person that is the site "Finn", a car model, or a health word used as a heading: removed. */
export function erFalskPerson(f: Funn, tekst: string): boolean {
  if (f.type === 'person') {
    const ord = f.text.trim();
    const etter = tekst.slice(f.end, f.end + 12);
    if (/^finn$/iu.test(ord)) {
      if (FINN_SIDE.test(etter)) return true;
      const før = tekst.slice(Math.max(0, f.start - 40), f.start);
      if (OPPFØRINGSVERB.test(før) && /^(?:[ \u00a0]*[.,;:!?)]|[ \u00a0]*$|[ \u00a0]*\n)/u.test(etter)) return true;
    }
    if (/^(?:zoe|leon)$/iu.test(ord) && BILMERKE.test(tekst.slice(Math.max(0, f.start - 40), f.start))) return true;
    return false;
  }
  if (f.type === 'health' && erSærligOrd(f.text)) {
    const [før, etter] = linjeRundt(tekst, f.start, f.end);
    return OVERSKRIFT_FØR.test(før) && OVERSKRIFT_ETTER.test(etter);
  }
  return false;
}

/**
 * Removes the findings `erFalskPerson` names, and the special-category phrases that are said
 * of nobody (no person in their sentence, paragraph or row, now that every name is found).
 */
export function falskePersoner(funn: Funn[], tekst: string, rader: readonly (readonly { start: number; end: number }[])[] = []): Funn[] {
  const ut = utenOmIngen(funn.filter((f) => !erFalskPerson(f, tekst)), tekst, rader);
  return ut.length === funn.length ? funn : ut;
}
