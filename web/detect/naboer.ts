// Sources that read a value in the block or line after its label: a reference number under
// its label, a health value under "Allergier:" or "Faste medisiner:", a code in the line after
// a door or lock line, and a first name alone after a closing greeting.
import type { RåttFunn } from './kategorier';
import { finnKoder, harDørord } from './hemmelig';
import { erFornavn } from './navn';
import { blokklinjer, naboPar } from './blokkvisning';
import type { Kjerneinndata } from './pipeline';
import { lagKontekst } from './regler';
import { overskriftRolle, tabellrader } from './tabeller';
import { erNorskTelefon } from './telefon';
import { kolonneoverskrifter } from './kolonner';

type Spenn = { start: number; end: number };

const PERSONLAPPER = 'ansatt personal kunde klient medlem pasient bruker elev student deltaker beboer leietaker abonnent forsikring';
const ANDRE_LAPPER = 'adgangskort kort låne lån avtale kontrakt søker arbeidstaker mottaker ressurs målepunkt måler anlegg kandidat andel skade anmeldelse journal oppdrag';
const LAPPORD = `(?:${[...PERSONLAPPER.split(' '), ...ANDRE_LAPPER.split(' ')].join('|')})s?[ -]?(?:nr|nummer|id)\\.?`;
const REFERANSELAPP = new RegExp(`^[ \\t]*(${LAPPORD}|polise|nøkkelboks(?:kode)?|nøkkelkode|kodelås|portkode|dørkode|alarmkode|pinkode|pin-kode)[ \\t]*[:.]?[ \\t]*$`, 'iu');
const PERSONLAPP = new RegExp(`^(?:${PERSONLAPPER.split(' ').join('|')}|polise)`, 'iu');
const REFERANSEVERDI = /^[ \t]*(\d{2,}(?:[ ]\d{1,4}){1,4}|\p{Lu}{0,4}[- ]?\d[\p{Lu}\d/-]{2,})[ \t]*$/u;
const DATO = /^\d{1,2}[./-]\d{1,2}[./-]\d{2,4}$|^\d{4}-\d{2}-\d{2}$/u;

const HELSELAPP = /^[ \t]*(?:allergi|allergier|medisiner|faste medisiner|legemidler|diagnose|diagnoser)[ \t]*:[ \t]*$/iu;
const LINJEMERKELAPP = /^\p{Lu}[\p{L} /-]{1,40}:/u;
const HILSEN = /^[ \t]*(?:med vennlig hilsen|vennlig hilsen|beste hilsen|mvh|hilsen)[ \t]*[.,]?[ \t]*$/iu;
const ETT_ORD = /^[ \t]*(\p{Lu}\p{Ll}+)[ \t]*$/u;

const erHelseverdi = (vt: string): boolean =>
  vt.length >= 2 && vt.length <= 90 && !vt.endsWith(':') && !/^(?:ingen|nei|ja)(?![\p{L}])|^[-–]/iu.test(vt);

function trimmet(tekst: string, s: Spenn): Spenn {
  const t = tekst.slice(s.start, s.end);
  const a = t.length - t.trimStart().length;
  return { start: s.start + a, end: s.start + t.trimEnd().length };
}

/** Values on the line or block after their label, for the detection core. */
export function verdierUnderMerkelapp(inn: Kjerneinndata): RåttFunn[] {
  const t = inn.tekst;
  if (!/kode|code|nr|nummer|id|allergi|medisin|legemid|diagnose|hilsen|mvh|polise/iu.test(t)) return [];
  const ut: RåttFunn[] = [];
  const helselister: number[] = [];
  // Neighbouring blocks (the lines of a text without layout): a label alone in one, its value in the next.
  for (const [a, b] of naboPar(inn.blokker.filter((x) => inn.tekst.slice(x.start, x.end).trim() !== ''))) {
    const første = t.slice(a.start, a.end);
    const verdi = trimmet(t, b);
    const vt = t.slice(verdi.start, verdi.end);
    if (!vt) continue;
    const lapp = REFERANSELAPP.exec(første);
    if (lapp && REFERANSEVERDI.test(vt) && !DATO.test(vt)) {
      // A door, alarm or key-box code under its label is a secret; the others are references.
      const kode = /kode|kodelås|nøkkelboks/iu.test(lapp[1]);
      ut.push({
        type: kode ? 'secret' : 'saksnr', text: vt, start: verdi.start, end: verdi.end, confidence: 0.75, source: 'regel',
        ...(PERSONLAPP.test(lapp[1]) ? { personreferanse: true as const } : {}),
      });
      continue;
    }
    if (HELSELAPP.test(første) && erHelseverdi(vt)) {
      ut.push({ type: 'health', text: vt, start: verdi.start, end: verdi.end, confidence: 0.75, source: 'regel' });
      helselister.push(verdi.end);
      continue;
    }
    if (HILSEN.test(første)) {
      const m = ETT_ORD.exec(vt);
      if (m && erFornavn(m[1])) ut.push({ type: 'person', text: m[1], start: verdi.start, end: verdi.end, confidence: 0.8, source: 'regel' });
    }
  }
  const linjer = blokklinjer(t, inn.blokker);
  // A health label's list goes on over the lines right below its first value ("Faste
  // medisiner:", then one medicine a line) until an empty line, a new label or the eighth line.
  for (const slutt of helselister) {
    let i = linjer.findIndex((l) => l.start < slutt && slutt <= l.end);
    for (let n = 0; n < 7 && i >= 0 && i + 1 < linjer.length; n++, i++) {
      if (!/^\r?\n$/u.test(t.slice(linjer[i].end, linjer[i + 1].start))) break;
      const verdi = trimmet(t, linjer[i + 1]);
      const vt = t.slice(verdi.start, verdi.end);
      if (LINJEMERKELAPP.test(vt) || !erHelseverdi(vt)) break;
      ut.push({ type: 'health', text: vt, start: verdi.start, end: verdi.end, confidence: 0.75, source: 'regel' });
    }
  }
  // A code in the line after a door or lock line, within a block or across blocks.
  for (let i = 1; i < linjer.length; i++) {
    const verdi = trimmet(t, linjer[i]);
    const vt = t.slice(verdi.start, verdi.end);
    if (!/kode|code/iu.test(vt) || !harDørord(t.slice(linjer[i - 1].start, linjer[i - 1].end))) continue;
    const k = lagKontekst(vt);
    finnKoder(k, { generiskOk: true });
    for (const f of k.funn) ut.push({ ...f, start: f.start + verdi.start, end: f.end + verdi.start });
  }
  return ut;
}

// The document code of five characters: its kind (P, I, A, C, V), a filler and any issuing
// state ("P<KEN"), or a second letter and a state from the list ("IDNOR", "PNSWE"). A line
// without a code begins with the surname, which a letter after the kind cannot be told from
// unless the state is known: "PEDERSEN<<OLA" has none.
const LAND = 'NOR|SWE|DNK|FIN|ISL|DEU|D<<|GBR|USA|CAN|POL|LTU|LVA|EST|NLD|BEL|FRA|ESP|PRT|ITA|CHE|AUT|SOM|ERI|ETH|SYR|AFG|IRQ|IRN|PAK|UKR|RUS|ROU|BGR|TUR|VNM|PHL|THA|LKA|IND|CHN|BIH|SRB|XKX|ALB|HRV|MAR|TUN|SDN';
const MASKINLEST_NAVN = new RegExp(
  `^(?:[PIACV]<[A-Z<]{3}|[PIACV][A-Z](?:${LAND}))?([A-Z]+(?:<[A-Z]+)*)<<([A-Z]+(?:<[A-Z]+)*)<*$`,
  'u',
);

/** The name line of a passport or an identity card's machine-readable zone: the whole line is the person. */
export function maskinlesteNavnelinjer(inn: Kjerneinndata): RåttFunn[] {
  const t = inn.tekst;
  // Also in a card's recognised text: the identity-document pass leaves a line found here to it.
  if (!t.includes('<<') && !/[«‹€]{2}/u.test(t)) return [];
  const ut: RåttFunn[] = [];
  for (const l of blokklinjer(t, inn.blokker)) {
    const s = trimmet(t, l);
    const linje = t.slice(s.start, s.end);
    if (linje.length < 30) continue;
    const m = MASKINLEST_NAVN.exec(linje.replace(/[«‹€]/gu, '<'));
    if (!m) continue;
    const helhet = `${m[2].replace(/</gu, ' ')} ${m[1].replace(/</gu, ' ')}`;
    ut.push({ type: 'person', text: linje, start: s.start, end: s.end, confidence: 0.86, source: 'regel', helhet });
  }
  return ut;
}

const JSONFELT = /"([A-Za-z_ æøåÆØÅ-]{2,40})"[ \t]*:[ \t]*"((?:\p{Lu}[\p{Ll}'-]+)(?:[ -]\p{Lu}[\p{Ll}'-]+){0,2})"/gu;
const PLASSHOLDER = /^(?:ukjent|ikke|ingen|test|dummy|eksempel|anonym|slettet|skjermet|sperret|null|none|unknown|string|name|navn)$/iu;

/** A JSON key as words: "lastName", "family_name" and "Etternavn" alike. */
function nøkkelord(nøkkel: string): string {
  return nøkkel
    .replace(/([a-zæøå])([A-ZÆØÅ])/gu, '$1 $2')
    .replace(/[_-]+/gu, ' ')
    .toLowerCase()
    .trim()
    .replace(/^family$/u, 'family name')
    .replace(/^given$/u, 'given name');
}

/**
 * Name fields of a JSON record ("fornavn": "Kari", "family": "Lunde"): each value is a person,
 * and a first name and a surname of one record share the whole name.
 */
export function jsonNavnefelt(inn: Kjerneinndata): RåttFunn[] {
  const t = inn.tekst;
  if (!/"\s*:/u.test(t) || !/navn|namn|name|family|given|surname/iu.test(t)) return [];
  const felt: Array<{ rolle: 'fornavn' | 'mellomnavn' | 'etternavn'; start: number; end: number; tekst: string }> = [];
  for (const m of t.matchAll(JSONFELT)) {
    const rolle = overskriftRolle(nøkkelord(m[1]));
    if (rolle !== 'fornavn' && rolle !== 'mellomnavn' && rolle !== 'etternavn') continue;
    if (PLASSHOLDER.test(m[2])) continue;
    const start = m.index + m[0].length - m[2].length - 1;
    felt.push({ rolle, start, end: start + m[2].length, tekst: m[2] });
  }
  const ut: RåttFunn[] = [];
  for (const f of felt) {
    // The record: the braces around the field.
    const a = t.lastIndexOf('{', f.start);
    const b = t.indexOf('}', f.end);
    const samme = felt.filter((g) => g.start > a && (b < 0 || g.end < b) && !t.slice(Math.min(g.end, f.end), Math.max(g.start, f.start)).includes('{'));
    const del = (r: string): string | undefined => samme.find((g) => g.rolle === r)?.tekst;
    const [fn, mn, en] = [del('fornavn'), del('mellomnavn'), del('etternavn')];
    const helhet = fn && en ? [fn, mn, en].filter(Boolean).join(' ') : undefined;
    ut.push({ type: 'person', text: f.tekst, start: f.start, end: f.end, confidence: 0.84, source: 'regel', ...(helhet ? { helhet } : { alene: true as const }) });
  }
  return ut;
}

/** Eight digits of a real date written year, month, day. */
function erÅrMånedDagTall(s: string): boolean {
  const [å, m, d] = [+s.slice(0, 4), +s.slice(4, 6), +s.slice(6)];
  return å >= 1900 && å <= 2099 && m >= 1 && m <= 12 && d >= 1 && d <= new Date(Date.UTC(å, m, 0)).getUTCDate();
}

/**
 * A telephone number that reads like a date in a table cell ("20240115/privat" under "Tlf"):
 * alone the eight digits pass for a date, so the number is tested with what stands beside it
 * in the table, the cell before it or the column's header.
 */
export function telefonSomDatoICeller(inn: Kjerneinndata): RåttFunn[] {
  const t = inn.tekst;
  if (!/(?:19|20)\d{6}[/-]/u.test(t)) return [];
  const hode = kolonneoverskrifter(inn);
  const ut: RåttFunn[] = [];
  for (const rad of tabellrader(inn)) {
    rad.forEach((c, i) => {
      const m = /^((?:19|20)\d{6})[/-]\p{L}/u.exec(c.tekst);
      if (!m || !erÅrMånedDagTall(m[1])) return;
      const h = hode(c.start, c.start + 8);
      const foran = [rad[i - 1]?.tekst ? `${rad[i - 1].tekst}\t` : null, h ? `${h}:\t` : null];
      if (!foran.some((f) => f !== null && erNorskTelefon(f + m[1], f.length, f.length + 8))) return;
      ut.push({ type: 'phone', text: m[1], start: c.start, end: c.start + 8, confidence: 0.86, source: 'regel' });
    });
  }
  return ut;
}
