// Names in a mail's subject line: a subject in capitals is re-cased where a word is a name
// ("SYKMELDING - PER" is Per's absence, "KLAGE PÅ STEIN I VEIEN" is about a stone), and a
// first name that ends a subject after an absence label or "gjelder" is a person.
import type { Funn } from './kategorier';
import { entitetsnøkkel, lagFunn } from './overlapp';
import { erEtternavn, erFornavn, erOrdform, erVanligOrd, tittel } from './navn';
import { erHelseuttrykk } from './helse';
import { fritest, medNye } from './spenn';

export const EMNELINJE =
  /^[ \t]*(?:>[ \t]*)*\*{0,2}(?:[Ss]ubject|SUBJECT|[Ee]mne|EMNE|[Ää]mne|ÄMNE|[Bb]etreff|BETREFF)\*{0,2}[ \t]*:[^\n]*$/gmu;

/** The value of every subject line: from after its colon to the line's end. */
export function emneverdier(tekst: string): Array<[number, number]> {
  if (!/subject|emne|ämne|betreff/iu.test(tekst)) return [];
  const ut: Array<[number, number]> = [];
  for (const m of tekst.matchAll(EMNELINJE)) {
    const a = m.index + m[0].indexOf(':') + 1;
    ut.push([a, m.index + m[0].replace(/\r$/u, '').length]);
  }
  return ut;
}

const VIDERESENDING = /^(?:[ \t]*(?:FWD|FW|SV|VS|RE|AW|WG|VIDERESEND)[ \t]*:)+/u;
const FRAVÆR_FØR = /(?<![\p{L}])(?:fravær|fraværsmelding|sykmelding|sykemelding)(?:[ \t]+for)?[ \t]*[-–:]?[ \t]*$/iu;
const KORT_NUMMER = /^[ \t]+\d{1,2}\p{L}(?![\p{L}\p{N}])/u;
// A firm's form stays in capitals: "HANSEN OG BERG AS" names a firm.
const SELSKAPSFORM = /^(?:AS|ASA|ANS|DA|SA|BA|NUF|KS|HF|IKS|KF)$/u;
const ORD = /\p{L}[\p{L}'’]*(?:-\p{L}[\p{L}'’]*)*/gu;

/** The word after a name says it is one: a health word, "syke", a surname no lexicon knows. */
function navnEtter(etter: string, fravær: boolean): boolean {
  if (KORT_NUMMER.test(etter)) return true;
  const neste = /^[ \t]+(\p{L}[\p{L}'’-]*)/u.exec(etter)?.[1];
  if (neste && (erHelseuttrykk(neste) || /^(?:syke|sjuke)$/iu.test(neste))) return true;
  if (!fravær) return false;
  if (/^[ \t]*[.!]?[ \t]*$/u.test(etter)) return true;
  return !!neste && erEtternavn(tittel(neste)) && !erOrdform(tittel(neste));
}

export interface Omskrevet {
  /** The text with its subjects re-cased. */
  tekst: string;
  /** The re-cased subject values. */
  spenn: Array<[number, number]>;
  /** Runs of name words, in positions of the text. */
  navn: Array<[number, number]>;
}

/**
 * Subjects that hold two capitals in a row, re-cased: a word in capitals that is a known
 * first name (a lexicon form only where the context says name) or a surname (after a name
 * word, or no lexicon form) becomes a name; in a subject without lower-case letters every
 * other word is lower-cased, the first keeping its capital. Undefined when nothing changed.
 */
export function emneVersaler(tekst: string): Omskrevet | undefined {
  let ny = tekst;
  const spenn: Array<[number, number]> = [];
  const navn: Array<[number, number]> = [];
  for (const [a, b] of emneverdier(tekst)) {
    const verdi = tekst.slice(a, b);
    if (!/\p{Lu}{2}/u.test(verdi)) continue;
    const utenSmå = !/\p{Ll}/u.test(verdi);
    const prefiks = VIDERESENDING.exec(verdi)?.[0].length ?? 0;
    const ord = [...verdi.slice(prefiks).matchAll(ORD)].map((m) => ({ a: prefiks + m.index, t: m[0] }));
    let omskrevet = verdi.slice(0, prefiks);
    let pos = prefiks;
    let forrigeNavn = -1;
    let funnet = false;
    ord.forEach((o, i) => {
      const e = o.a + o.t.length;
      const t = tittel(o.t);
      const iCaps = o.t.length >= 2 && o.t === o.t.toUpperCase();
      const etterNavn = i > 0 && forrigeNavn === i - 1 && verdi.slice(ord[i - 1].a + ord[i - 1].t.length, o.a) === ' ';
      let erNavn = false;
      if (iCaps && t.length === o.t.length && !SELSKAPSFORM.test(o.t)) {
        const før = verdi.slice(prefiks, o.a);
        const etter = verdi.slice(e);
        const kontekst =
          (FRAVÆR_FØR.test(før) && navnEtter(etter, true)) || (prefiks > 0 && før.trim() === '' && navnEtter(etter, false));
        if (erFornavn(t)) erNavn = !erOrdform(t) || etterNavn || kontekst;
        if (!erNavn && erEtternavn(t)) erNavn = etterNavn || !erOrdform(t);
      }
      let ut = o.t;
      if (erNavn) {
        ut = t;
        forrigeNavn = i;
        funnet = true;
        const sist = navn[navn.length - 1];
        if (etterNavn && sist) sist[1] = a + e;
        else navn.push([a + o.a, a + e]);
      } else if (utenSmå && !SELSKAPSFORM.test(o.t)) {
        const l = i === 0 ? t : o.t.toLowerCase();
        if (l.length === o.t.length) ut = l;
      }
      omskrevet += verdi.slice(pos, o.a) + ut;
      pos = e;
    });
    omskrevet += verdi.slice(pos);
    if (!funnet || omskrevet === verdi) continue;
    ny = ny.slice(0, a) + omskrevet + ny.slice(b);
    spenn.push([a, b]);
  }
  return spenn.length ? { tekst: ny, spenn, navn } : undefined;
}

/** The name words of re-cased subjects that no finding covers, as persons. */
export function emnepersoner(funn: Funn[], tekst: string, navn: ReadonlyArray<[number, number]>, fileId: string): Funn[] {
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  for (const [a, b] of navn) {
    if (!fri(a, b)) continue;
    const f = lagFunn({ type: 'person', text: tekst.slice(a, b), start: a, end: b, confidence: 0.8, source: 'regel' }, fileId);
    const hel = f.text.split(' ').map(tittel).join(' ');
    if (hel !== f.text) {
      f.helhet = hel;
      f.entityKey = entitetsnøkkel('person', hel);
    }
    nye.push(f);
  }
  return nye.length ? medNye(funn, nye) : funn;
}

const ETTER_LEDD = /(?:(?<![\p{L}])(?:fravær|fraværsmelding|sykmelding|sykemelding)[ \t]*[-–:]|(?<![\p{L}])(?:ang\.|angående|vedr\.|vedrørende|gjelder)[ \t]*:?|[ \t][-–])[ \t]*$/iu;
const SLUTT = /^(?:[ \t]*[.!])?(?:[ \t]+\d{1,2}\p{L})?[ \t]*\r?$/u;

/** A first name ending a subject after an absence label, "gjelder" or a dash: "Fravær - Mona 3a". */
export function emnenavn(funn: Funn[], tekst: string, fileId: string): Funn[] {
  const verdier = emneverdier(tekst);
  if (verdier.length === 0) return funn;
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  for (const [a, b] of verdier) {
    const verdi = tekst.slice(a, b);
    for (const m of verdi.matchAll(/(?<![\p{L}\p{N}])\p{Lu}\p{Ll}{2,}(?![\p{L}\p{N}])/gu)) {
      const ord = m[0];
      if (!SLUTT.test(verdi.slice(m.index + ord.length)) || !ETTER_LEDD.test(verdi.slice(0, m.index))) continue;
      if (!erFornavn(ord) || erVanligOrd(ord) || erOrdform(ord)) continue;
      const s = a + m.index;
      if (fri(s, s + ord.length) && !nye.some((f) => f.start === s))
        nye.push(lagFunn({ type: 'person', text: ord, start: s, end: s + ord.length, confidence: 0.7, source: 'regel' }, fileId));
    }
  }
  return nye.length ? medNye(funn, nye) : funn;
}
