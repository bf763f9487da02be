// Names that only recognised text of a picture gives away: a screenshot of a phone (the chat
// partner above the date line, the name after "jeg heter", the first names in the messages),
// a photographed list of names with arrows ("Kari -> kjøkken"), and a case number ending a
// line. Recognised text has no layout to lean on, so the picture's own shape says it.
import type { Funn } from './kategorier';
import { lagFunn } from './overlapp';
import { erEnhetsord, erEtternavn, erFornavn, erNavnOgOrd, erOrdform, erProduktnavn, erStedsnavn, erVanligOrd, kanVæreKortNavn } from './navn';
import { fritest, medNye } from './spenn';
import { tekstlinjer } from './blokkvisning';

const KLOKKESLETT = /^[ \t]*(?:[01]?\d|2[0-3])[:.][0-5]\d[ \t]*$/u;
const MÅNED = '(?:jan|feb|mar|apr|mai|jun|jul|aug|sep|sept|okt|nov|des)\\p{L}*\\.?';
const UKEDAG_OG_DATO = new RegExp(`^[ \\t]*(?:man|tir|tirs|ons|tor|tors|fre|lør|søn)(?:\\.|dag)?[ \\t]+\\d{1,2}\\.?[ \\t]+${MÅNED}(?:[ \\t]+\\d{4})?[ \\t]*$`, 'iu');
const PROSENT = /^[ \t]*\d{1,3}[ ]?%[ \t]*$/u;
const STORE_ORD = /^[ \t]*(\p{Lu}[\p{Ll}'’-]+(?:[ ]\p{Lu}[\p{Ll}'’-]+){1,3})[ \t]*$/u;
const ETTER_FRASE = /(?<![\p{L}])(?:[Dd]et er|[Hh]er er|[Jj]eg heter|[Ee]g heiter|[Hh]ilsen|[Hh]elsing|[Mm]vh|MVH)[ ,]+(\p{Lu}[\p{Ll}'’-]+)(?![\p{L}])/gu;
const STORT_ORD = /(?<![\p{L}\p{N}@._-])\p{Lu}\p{Ll}{2,}(?![\p{L}\p{N}@_-])/gu;
const PIL_LINJE = /^[ \t]*(\p{Lu}[\p{L}'’-]*(?:(?:[ ](?:dela|del|van|de))?[ ]\p{Lu}[\p{L}'’-]*)?)[ \t]*(?:->|--|—|–|-|→)[ \t]*\S/u;
const ETTER_PIL = /(?:->|→)[ \t]*(\p{Lu}[\p{L}'’-]*(?:[ ]\p{Lu}[\p{L}'’-]*)?)/gu;
const SAK_VED_LINJESLUTT = /(?<![\p{L}])(?:sak|saksnr|saksnummer|saken)[:.]?[ \t]+((?:\p{L}{1,4}|\d)-(?:19|20)\d{2}(?:-?[\p{L}\p{N}-]{0,11}\p{N})?)[.,;:!?)]*[ \t]*\r?$/gimu;
const PARTIKKEL = new Set(['dela', 'del', 'van', 'de']);

const ingenVanlig = (ord: string): boolean => !erVanligOrd(ord) && !erStedsnavn(ord) && !erEnhetsord(ord);

/** The text-recognition extras: screenshots, photographed name lists and case numbers at line ends. */
export function skjermbildenavn(funn: Funn[], tekst: string, fileId: string, foto: boolean): Funn[] {
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  const ledig = (a: number, b: number): boolean => fri(a, b) && !nye.some((f) => f.start < b && a < f.end);
  const legg = (type: 'person' | 'saksnr', a: number, b: number): void => {
    if (b > a && ledig(a, b)) nye.push(lagFunn({ type, text: tekst.slice(a, b), start: a, end: b, confidence: 0.7, source: 'regel' }, fileId));
  };
  const alle = tekstlinjer(tekst);

  // Screenshots: the clock of the status bar and the messages, a date line or the battery.
  const klokker = alle.filter((l) => KLOKKESLETT.test(l.tekst)).length;
  const datolinje = alle.findIndex((l) => UKEDAG_OG_DATO.test(l.tekst));
  if (klokker >= 2 && (datolinje >= 0 || alle.some((l) => PROSENT.test(l.tekst)))) {
    if (datolinje > 0) {
      const l = alle[datolinje - 1];
      const m = STORE_ORD.exec(l.tekst);
      if (m && m[1].split(' ').every(ingenVanlig)) legg('person', l.start + m.index + m[0].indexOf(m[1]), l.start + m.index + m[0].indexOf(m[1]) + m[1].length);
    }
    for (const m of tekst.matchAll(ETTER_FRASE)) {
      const a = m.index + m[0].length - m[1].length;
      if (erFornavn(m[1]) || kanVæreKortNavn(m[1])) legg('person', a, a + m[1].length);
    }
    for (const m of tekst.matchAll(STORT_ORD)) {
      if (erFornavn(m[0]) && !erNavnOgOrd(m[0]) && !erOrdform(m[0])) legg('person', m.index, m.index + m[0].length);
    }
  }

  // A photographed list: at least three lines of a name, an arrow and what the name is given.
  if (foto) {
    const navnelinjer = alle.flatMap((l) => {
      const m = PIL_LINJE.exec(l.tekst);
      return m ? [{ a: l.start + m.index + m[0].indexOf(m[1]), navn: m[1] }] : [];
    });
    // A name's words: particles, or words that are no ordinary word, place or product.
    const navneord = (navn: string): boolean =>
      navn.split(' ').every((o) => PARTIKKEL.has(o) || (!erVanligOrd(o) && !erStedsnavn(o) && !erProduktnavn(o)));
    const gode = navnelinjer.filter((n) => navneord(n.navn));
    if (gode.length >= 3 && gode.some((n) => n.navn.split(' ').some((o) => erFornavn(o) || erEtternavn(o)))) {
      for (const n of gode) legg('person', n.a, n.a + n.navn.length);
      for (const m of tekst.matchAll(ETTER_PIL)) {
        // What a name is given is often a place or a task ("-> Kjøkken"): only names.
        const a = m.index + m[0].length - m[1].length;
        if (navneord(m[1])) legg('person', a, a + m[1].length);
      }
    }
  }

  // "sak 2-2024-113" at the end of a line.
  if (/sak/iu.test(tekst)) {
    for (const m of tekst.matchAll(SAK_VED_LINJESLUTT)) {
      const a = m.index + m[0].indexOf(m[1]);
      legg('saksnr', a, a + m[1].length);
    }
  }
  return nye.length ? medNye(funn, nye) : funn;
}
