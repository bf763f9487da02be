// Personal data that sits in a document's structure rather than in its sentences: a form's
// label and the value beside or under it, name fields, name columns of a table, signatures,
// meeting and class lists and the display names of an e-mail's header block. Each source
// reads the lines and rows of one document and gives raw findings to the core.
import type { KategoriId, RåttFunn } from './kategorier';
import { erEtternavn, erFornavn, erIkkeNavnOrd, erOrdform, erStedsnavn, erVanligOrd, tittel } from './navn';
import type { Kjerneinndata } from './pipeline';
import { ordliste2048 } from './ordbok';
import { regelfunn } from './regler';
import {
  celle,
  erNavnehode,
  overskriftRolle,
  tabellrader,
  type Celle,
  type Navnerolle,
  type Tabellrad,
} from './tabeller';
import { lagCelleindeks, type Cellested } from './kolonner';
import { sjekkFødselsnummer } from './validering';

const lav = (s: string): string => s.toLowerCase();
const I_ORDLISTEN = new Set(ordliste2048);

interface Linje {
  start: number;
  end: number;
  tekst: string;
}

/** Every line of the text, blank ones included (they end lists and pairs). */
function alleLinjer(tekst: string): Linje[] {
  const ut: Linje[] = [];
  let start = 0;
  for (;;) {
    const brudd = tekst.indexOf('\n', start);
    let e = brudd < 0 ? tekst.length : brudd;
    if (e > start && tekst[e - 1] === '\r') e--;
    ut.push({ start, end: e, tekst: tekst.slice(start, e) });
    if (brudd < 0) break;
    start = brudd + 1;
  }
  return ut;
}

const linjeMinne = new WeakMap<Kjerneinndata, Linje[]>();
function linjer(inn: Kjerneinndata): Linje[] {
  let l = linjeMinne.get(inn);
  if (!l) linjeMinne.set(inn, (l = alleLinjer(inn.tekst)));
  return l;
}

const person = (tekst: string, start: number, end: number, confidence: number, helhet?: string): RåttFunn => {
  const f: RåttFunn = { type: 'person', text: tekst.slice(start, end), start, end, confidence, source: 'regel' };
  if (helhet && helhet !== f.text) f.helhet = helhet;
  return f;
};

// ---- Name words ---------------------------------------------------------------------------------

const PLASSHOLDERE = new Set(
  `ukjent ikke oppgitt ingen mangler samme tom blank påkrevd obligatorisk valgfritt fylles ut nn
ja nei skjermet sperret anonym anonymisert slettet fiktiv test dummy kommer intern endres tbd hentes automatisk hemmelig
privat eksempel skriv her`.split(/\s+/),
);
const PARTIKLER = new Set('van von der den de la di del della dela du des af bin ibn dos das'.split(' '));
const SELSKAPSFORM = /^(?:AS|ASA|ANS|DA|SA|BA|KS|NUF|SE|HF|IKS|KF)$/;

const kjentNavn = (o: string): boolean => erFornavn(o) || erEtternavn(o);

/**
 * A name word in a name place: capitalised or in capitals, no placeholder, no unit or role
 * word, and either a known name or no ordinary word or place.
 */
function navneord(o: string, streng: boolean): boolean {
  if (!/^\p{Lu}/u.test(o) || o.length < 2) return false;
  const l = lav(o);
  if (PLASSHOLDERE.has(l) || erIkkeNavnOrd(o)) return false;
  const t = /^\p{Lu}+$/u.test(o) ? tittel(o) : o;
  if (kjentNavn(t)) return true;
  if (streng) return false;
  return !erVanligOrd(t) && !erStedsnavn(t);
}

export interface Navnecelle {
  start: number;
  end: number;
  ord: number;
  /** The name turned into its natural order, for "Surname, First names". */
  snudd?: string;
}

/**
 * A name in a cell or list item: one to five words of one case class, an optional comma form
 * "surname, first names"; titles, a trailing bracket and a trailing telephone are set aside.
 * `del` means a part column (first name, surname), where common words are allowed.
 */
export function lesNavnecelle(tekst: string, start: number, end: number, del = false): Navnecelle | null {
  let s = tekst.slice(start, end);
  let a = start;
  const hode = /^["'«\s]*(?:(?:Dr|Fru|Herr|Frk|Prof)\.?\s+)?/.exec(s)![0];
  a += hode.length;
  s = s.slice(hode.length);
  s = s
    .replace(/\s*\([^)]*\)\s*$/, '')
    .replace(/[\s,;-]*(?:\+47\s*)?\d{8}\s*$/, '')
    .replace(/["'»\s.]+$/, '');
  if (s === '' || /[\d@/\\:;!?()[\]{}|*#=+_\n]/.test(s)) return null;
  const deler = s.split(',');
  if (deler.length > 2) return null;
  if (deler.length === 2 && (deler[0].trim() === '' || deler[1].trim() === '')) return null;
  const ord = s.replace(',', ' ').split(/\s+/).filter(Boolean);
  if (ord.length === 0 || ord.length > 5) return null;
  const ekte = ord.filter((o) => !PARTIKLER.has(lav(o)) && !/^\p{Lu}\.$/u.test(o));
  if (ekte.length === 0) return null;
  const klasse = (o: string) => (/^\p{Lu}[\p{Lu}'’-]*$/u.test(o) ? 'store' : /^\p{Lu}/u.test(o) ? 'tittel' : 'små');
  const k = klasse(ekte[0]);
  if (ekte.some((o) => klasse(o) !== k || SELSKAPSFORM.test(o))) return null;
  const form = (o: string) => (k === 'tittel' ? o : tittel(o));
  if (ekte.some((o) => PLASSHOLDERE.has(lav(o)) || erIkkeNavnOrd(o))) return null;
  if (ekte.length === 1) {
    const o = ekte[0];
    if (o.length <= 2 || (k === 'store' && o.length <= 3)) return null;
    if (!del && !kjentNavn(form(o)) && (erVanligOrd(form(o)) || erStedsnavn(form(o)))) return null;
  } else if (!del && ekte.every((o) => !kjentNavn(form(o)) && (erVanligOrd(form(o)) || erStedsnavn(form(o))))) {
    return null;
  }
  const svar: Navnecelle = { start: a, end: a + s.length, ord: ord.length };
  if (deler.length === 2) svar.snudd = `${deler[1].trim()} ${deler[0].trim()}`.replace(/\s+/g, ' ');
  return svar;
}

/** Words of a lower-case or capitals value capitalised, as the whole name is written. */
const somNavn = (s: string): string =>
  /\p{Ll}/u.test(s) && /\p{Lu}/u.test(s) ? s : s.replace(/\p{L}[\p{L}'’]*/gu, (o) => tittel(o));

// ---- Labels and values ------------------------------------------------------------------------------

const FØDSELSETIKETT = /^(?:født|fødd|fødselsdato|fodselsdato|fødselsdag|f\.\s?dato|dob|date of birth|birth date)$/;
const TELEFONETIKETT = /^(?:telefon(?:nummer)?|tlf|tel|mobil(?:nummer)?|mob|phone|cell|mobile)$/;
const HEMMELIGETIKETT =
  /^(?:passord(?:et)?|password|kodeord|wifi[- ]?passord|pin|pin-?kode|(?:port|dør|alarm|garasje|inngangs|adgangs|nøkkel|nøkkelboks)-?kode|nøkkelboks|kodelås|kode|brukernavn|brukarnamn|username|user name|login|pålogging|innlogging)$/;
const REFETIKETT = /^(?:(?:vår|var|deres) ref(?:eranse)?|saksref(?:eranse)?)$/;
const NUMMERORD = '(?:[ -]?(?:nummer|nr\\.?|no\\.?))?';
const IDETIKETT = new RegExp(
  `^(?:pass(?:nummer|nr)?|passets nummer|passport(?: no| number)?|(?:oppholdskort|identitetskort|id-kort|id kort|id card)${NUMMERORD}|reisedokument${NUMMERORD}|reisebevis${NUMMERORD}|utlendingspass${NUMMERORD}|dokumentnummer|dokumentnr|document (?:no|number)|legitimasjon(?:snummer|snr)?|visum(?:nummer|nr)?|understellsnummer|understellsnr|chassisnummer|chassisnr|vin|duf(?:-?(?:nummer|nr))?|førerkort(?:nummer|nr|[ -]no)?|forerkort(?:nummer|nr|[ -]no)?)$`,
);

interface Etikett {
  art: 'født' | 'telefon' | 'hemmelig' | 'ref' | 'id';
  tekst: string;
}

const ETIKETTER: Array<[Etikett['art'], RegExp]> = [
  ['født', FØDSELSETIKETT],
  ['telefon', TELEFONETIKETT],
  ['hemmelig', HEMMELIGETIKETT],
  ['ref', REFETIKETT],
  ['id', IDETIKETT],
];

/**
 * A label standing alone: optional "*", a final ":", "." or "#", a bracketed note and up to
 * two words after the label allowed ("Passord til ruteren:", "Fødselsdato barn").
 */
function etikettAlene(tekst: string): Etikett | null {
  const s = lav(
    tekst
      .trim()
      .replace(/^\*\s*/, '')
      .replace(/\s*\([^)]{0,30}\)/, '')
      .replace(/\s*[:.#]\s*$/, '')
      .trim(),
  );
  if (s === '' || s.length > 40) return null;
  const ord = s.split(/\s+/);
  // The longest label at the start wins; what is left may be two words at most.
  for (let n = ord.length; n >= Math.max(1, ord.length - 2); n--) {
    const lapp = ord.slice(0, n).join(' ');
    for (const [art, m] of ETIKETTER) if (m.test(lapp)) return { art, tekst: lapp };
  }
  return null;
}

const VENTET: Record<Etikett['art'], readonly KategoriId[]> = {
  født: ['date', 'idnr'],
  telefon: ['phone'],
  hemmelig: ['secret', 'idnr'],
  ref: ['saksnr'],
  id: ['idnr', 'date'],
};

/**
 * A label in one line or cell and its value in the next: the rule detector reads the two as
 * "label: value" and its finding over exactly the value is moved onto the value.
 */
export function merkelappOgVerdi(inn: Kjerneinndata): RåttFunn[] {
  // Pairs within one row only: a label closing its row is a column header, never the label
  // of the first cell of the next row.
  const par: Array<[Celle, Celle]> = [];
  const ls = linjer(inn);
  for (let i = 0; i + 1 < ls.length; i++) {
    if (ls[i].tekst.trim() === '' || ls[i + 1].tekst.trim() === '') continue;
    par.push([{ start: ls[i].start, end: ls[i].end, tekst: ls[i].tekst.trim() }, celleAv(ls[i + 1])]);
  }
  for (const rad of tabellrader(inn)) {
    const fulle = rad.filter((c) => c.tekst !== '');
    for (let i = 0; i + 1 < fulle.length; i++) par.push([fulle[i], fulle[i + 1]]);
  }
  const ut: RåttFunn[] = [];
  const tatt = new Set<number>();
  for (const [a, b] of par) {
    if (b.tekst.length < 1 || b.tekst.length > 40 || tatt.has(b.start)) continue;
    const e = etikettAlene(a.tekst);
    if (!e) continue;
    const prøve = `${e.tekst}: ${b.tekst}`;
    const fra = e.tekst.length + 2;
    const f = regelfunn(prøve).find((r) => r.start === fra && r.end === prøve.length && VENTET[e.art].includes(r.type));
    if (!f) continue;
    tatt.add(b.start);
    const ny: RåttFunn = { ...f, text: b.tekst, start: b.start, end: b.end };
    if (e.art === 'født' && f.type === 'date') ny.fødselsdato = true;
    ut.push(ny);
  }
  return ut;
}

const celleAv = (l: Linje): Celle => {
  const lead = l.tekst.length - l.tekst.trimStart().length;
  const t = l.tekst.trim();
  return { start: l.start + lead, end: l.start + lead + t.length, tekst: t };
};

// ---- Name fields --------------------------------------------------------------------------------------

const FELTORD =
  'etternavn|etternamn|slektsnavn|surname|family name|nom|mellomnavn|mellomnamn|middle names?|fornavn og mellomnavn|fornavn|førenamn|given names?|first names?|prénoms?|vorname[n]?';
const NAVNEFELT = new RegExp(
  `^[ \\t]*(?:\\d{1,2}[.)][ \\t]*)?(${FELTORD})((?:[ \\t]*\\/[ \\t]*[\\p{L} ]{2,30}?)*)[ \\t]*(:?)[ \\t]*(.*)$`,
  'iu',
);
// A label further on in a line ("Fornavn: Kari   Etternavn: Nordmann"), after a tab, a pipe,
// a semicolon, a comma or a wide gap, with its colon.
const FELT_I_LINJE = new RegExp(
  `(?<=\\t|\\||;|,[ ]|[ ]{2})[ ]*(${FELTORD})((?:[ \\t]*\\/[ \\t]*[\\p{L} ]{2,30}?)*)[ \\t]*:`,
  'giu',
);

function rolleAvFelt(ord: string): Navnerolle {
  const l = lav(ord);
  if (/^(?:mellom|middle)/.test(l)) return 'mellomnavn';
  if (/^(?:etter|slekt|surname|family|nom$)/.test(l)) return 'etternavn';
  return 'fornavn';
}

interface Feltverdi {
  rolle: Navnerolle;
  start: number;
  end: number;
  linje: number;
  svak: boolean;
  /** Taken behind its label only as part of a name whose other fields hold a known name. */
  medHjelp: boolean;
}

// Behind a name label with ":", any capitalised word that is no placeholder, unit or role word
// is taken: "Etternavn: Nordmann" is a surname even though "nordmann" is an ordinary word.
const ordBakEtikett = (o: string): boolean =>
  /^\p{Lu}/u.test(o) && o.length >= 2 && !PLASSHOLDERE.has(lav(o)) && !erIkkeNavnOrd(o);

function feltverdi(
  tekst: string,
  start: number,
  end: number,
  strengOrd: boolean,
  bakKolon = false,
): { start: number; end: number; medHjelp?: boolean } | null {
  const rå = tekst.slice(start, end);
  const kutt = /[ \t]{2,}|\t|[.,;|]|$/u.exec(rå)!;
  const v = rå.slice(0, kutt.index).trim();
  if (v === '') return null;
  const ord = v.split(/\s+/);
  if (ord.length > 3) return null;
  const a = start + rå.indexOf(v);
  if (ord.every((o) => /^\p{Ll}+$/u.test(o))) {
    return ord.length <= 2 && ord.every((o) => !erVanligOrd(o) && !PLASSHOLDERE.has(o))
      ? { start: a, end: a + v.length }
      : null;
  }
  if (!ord.every((o) => (bakKolon ? ordBakEtikett : (x: string) => navneord(x, false))(o.replace(/-$/, ''))))
    return null;
  if (strengOrd && !ord.some((o) => kjentNavn(/^\p{Lu}+$/u.test(o) ? tittel(o) : o))) return null;
  // Behind a colon the value must look like a name by itself (a known name, capitals, or no
  // ordinary word); an ordinary word ("Nordmann", "Tekst") counts only beside a known name.
  const navnelik =
    /^[\p{Lu}\s'’-]+$/u.test(v) || ord.some((o) => kjentNavn(o)) || ord.every((o) => !erVanligOrd(o.replace(/-$/, '')));
  return { start: a, end: a + v.length, ...(bakKolon && !navnelik ? { medHjelp: true } : {}) };
}

/**
 * Name fields of a form: "Fornavn: Kari", "Etternavn" alone with the value on the next line.
 * Values of different roles within four lines are one name and share its whole form.
 */
export function navnefelt(inn: Kjerneinndata): RåttFunn[] {
  const { tekst } = inn;
  if (!/navn|namn|name|prénom|vorname|(?<!\p{L})nom(?!\p{L})/iu.test(tekst)) return [];
  const ls = linjer(inn);
  const verdier: Feltverdi[] = [];
  const legg = (rolle: Navnerolle, v: { start: number; end: number; medHjelp?: boolean }, linje: number): void => {
    if (verdier.some((x) => x.start === v.start)) return;
    const verdi = tekst.slice(v.start, v.end);
    const svak = !/^[\p{Lu}\s'’-]+$/u.test(verdi) && !verdi.split(/\s+/).some((o) => kjentNavn(o));
    verdier.push({ rolle, start: v.start, end: v.end, linje, svak, medHjelp: !!v.medHjelp });
  };
  for (let i = 0; i < ls.length; i++) {
    const l = ls[i];
    // Labels further on in the line end the value before them.
    const videre = [...l.tekst.matchAll(FELT_I_LINJE)];
    const grense = (fra: number): number => {
      const neste = videre.find((x) => x.index >= fra);
      return neste ? l.start + neste.index : l.end;
    };
    for (const x of videre) {
      const fra = x.index + x[0].length;
      const v = feltverdi(tekst, l.start + fra, grense(fra), false, true);
      if (v) legg(rolleAvFelt(x[1]), v, i);
    }
    const m = NAVNEFELT.exec(l.tekst);
    if (!m) continue;
    const rolle = rolleAvFelt(m[1]);
    const restStart = l.start + l.tekst.length - m[4].length;
    if (m[4].trim() !== '') {
      if (!m[3]) continue;
      const v = feltverdi(tekst, restStart, grense(restStart - l.start), false, true);
      if (v) legg(rolle, v, i);
    } else if (i + 1 < ls.length && !NAVNEFELT.test(ls[i + 1].tekst)) {
      const v = feltverdi(tekst, ls[i + 1].start, ls[i + 1].end, !m[3] && !m[2]);
      if (v) legg(rolle, v, i + 1);
    }
  }
  verdier.sort((a, b) => a.start - b.start);
  const ut: RåttFunn[] = [];
  let i = 0;
  while (i < verdier.length) {
    let j = i + 1;
    const roller = new Set([verdier[i].rolle]);
    while (j < verdier.length && verdier[j].linje - verdier[j - 1].linje <= 4 && !roller.has(verdier[j].rolle))
      roller.add(verdier[j++].rolle);
    const kjent = verdier.slice(i, j).some((v) => !v.svak && !v.medHjelp);
    const gruppe = verdier.slice(i, j).filter((v) => kjent || !v.medHjelp);
    const sterke = gruppe.filter((v) => !v.svak);
    const orden: Navnerolle[] = ['fornavn', 'mellomnavn', 'etternavn'];
    // The labels say what each value is, so one known name in the group is enough; a first
    // name and a surname field together say it without one ("Fornavn: Zbigwe", "Etternavn: Trantor").
    const delene = roller.has('fornavn') && roller.has('etternavn');
    const hel =
      (sterke.length >= 1 || delene) && gruppe.length >= 2
        ? orden
            .map((r) => gruppe.find((v) => v.rolle === r))
            .filter((v): v is Feltverdi => !!v)
            .map((v) => somNavn(tekst.slice(v.start, v.end)))
            .join(' ')
        : undefined;
    for (const v of gruppe) {
      const f = person(tekst, v.start, v.end, 0.84, hel);
      if (v.svak && sterke.length === 0) f.alene = true;
      ut.push(f);
    }
    i = j;
  }
  return ut;
}

// ---- Name columns -----------------------------------------------------------------------------------

const DELROLLER = new Set<Navnerolle>(['fornavn', 'mellomnavn', 'etternavn']);
const ORGVERDI = /(?:^|\s)(?:AS|ASA|ANS|DA|SA|HF|IKS|KF)$|kommune$|senter$|skole$|barnehage$|avdeling$/u;
const PERSONHODE = /fødselsnummer|personnummer|fnr|telefon|tlf|mobil|adresse|e-?post|stilling|fødselsdato/i;
// The headers of a price, product, file or room list: a name column beside them names things.
const VAREHODE = new RegExp(
  '^(?:pris|enhetspris|beløp|sum|totalt?|antall|mengde|kr|nok|mva|varenr|varenummer|vare|artikkel\\S*|produkt\\S*|kategori|enhet|lager|beholdning|kostnad|budsjett|konto|kontonr|størrelse|endret|sist endret|filtype|type|versjon|format|kapasitet|plasser|areal|etasje|rom|lokale|modell|serienr|leverandør|produsent' +
    '|price|unit price|amount|total|quantity|qty|item|product\\S*|category|unit|stock|inventory|cost|budget|account|size|modified|last modified|changed|file type|version|capacity|seats|area|floor|room|venue|model|serial number|serial no|supplier|vendor|manufacturer)$',
  'iu',
);
const ORGNR_HODE = /organisasjonsnummer|organisasjonsnr|foretaksnummer|org\.?\s?nr|org\.?\s?nummer/iu;
/** A header as written in a table, compared bare: "Beløp (kr):" is "beløp". */
const hodeord = (h: string): string =>
  h
    .replace(/\s+/gu, ' ')
    .trim()
    .replace(/[ ]*\([^()]*\)$/u, '')
    .replace(/[ ]*[:*.]+$/u, '')
    .trim()
    .toLowerCase();
const HODESTAMMER =
  /navn|namn|name|barn|elev|pasient|klient|ansatt|tilsett|medarbeid|brukar|arbeidstaker|saksbehandler|kontakt|foresatt|forelder|foreldre|mor|far|pårørende|pårørande|søker|søkjar|leietaker|deltaker|deltakar|deltager|lege|behandler|lærer|leder|ektefelle|samboer|sambuar|verge|kunde|mottaker|avsender|eier|ansvarlig|selger|kjøper|medlem|employee|patient|student|child|customer|owner|contact|recipient|sender/i;

interface Tabell {
  hode: Tabellrad;
  rader: Tabellrad[];
}

/** Rows grouped under the header row above them; a row of another width ends a table. */
function navnetabeller(rader: Tabellrad[]): Tabell[] {
  const ut: Tabell[] = [];
  let nå: Tabell | null = null;
  for (const rad of rader) {
    if (erNavnehode(rad)) {
      // A header repeated further down (a printed table's page break) keeps the table open.
      if (!nå || !rad.every((c, i) => c.tekst === nå!.hode[i]?.tekst)) {
        nå = { hode: rad, rader: [] };
        ut.push(nå);
      }
      continue;
    }
    if (nå && rad.length === nå.hode.length) nå.rader.push(rad);
    else nå = null;
  }
  return ut;
}

/**
 * The name tables of a workbook, row by row of each sheet: a header row opens a table unless
 * it directly follows a row of several cells that shares no cell text with the current
 * header (then it is a row of that table); a row directly below belongs to the table, its
 * cells under the header by column; a gap ends it. A sheet of one column ("Etternavn" over
 * the names) is a table like any other.
 */
function arktabeller(inn: Kjerneinndata): Tabell[] | undefined {
  const indeks = lagCelleindeks(inn.tekst, inn.blokker);
  if (!indeks) return undefined;
  const ark = new Map<unknown, Map<number, Array<{ kol: number; celle: Celle }>>>();
  for (const b of indeks.celler) {
    const c = b.celle as Cellested;
    if (c.formel || typeof c.rad !== 'number' || typeof c.kol !== 'number') continue;
    const rader = ark.get(c.ark) ?? new Map<number, Array<{ kol: number; celle: Celle }>>();
    ark.set(c.ark, rader);
    const rad = rader.get(c.rad) ?? [];
    rader.set(c.rad, rad);
    rad.push({ kol: c.kol, celle: celle(inn.tekst, b.start, b.end) });
  }
  const ut: Tabell[] = [];
  for (const rader of ark.values()) {
    let nå: { tabell: Tabell; første: number } | null = null;
    let forrige: { rad: number; antall: number } | null = null;
    for (const nr of [...rader.keys()].sort((a, b) => a - b)) {
      const celler = rader.get(nr)!.sort((a, b) => a.kol - b.kol);
      const rett = forrige !== null && nr === forrige.rad + 1;
      const hode = erNavnehode(celler.map((c) => c.celle));
      const delerTekst =
        nå !== null &&
        celler.some((c) => c.celle.tekst !== '' && nå!.tabell.hode.some((h) => h.tekst === c.celle.tekst));
      if (hode && (!rett || forrige!.antall <= 1 || delerTekst)) {
        if (!(delerTekst && rett)) {
          const første = celler[0].kol;
          const bredde = celler[celler.length - 1].kol - første + 1;
          const hoderad: Tabellrad = Array.from({ length: bredde }, () => ({
            start: celler[0].celle.start,
            end: celler[0].celle.start,
            tekst: '',
          }));
          for (const c of celler) hoderad[c.kol - første] = c.celle;
          nå = { tabell: { hode: hoderad, rader: [] }, første };
          ut.push(nå.tabell);
        }
      } else if (nå && rett) {
        const rad: Tabellrad = new Array(nå.tabell.hode.length);
        for (const c of celler)
          if (c.kol >= nå.første && c.kol - nå.første < rad.length) rad[c.kol - nå.første] = c.celle;
        nå.tabell.rader.push(rad);
      } else nå = null;
      forrige = { rad: nr, antall: celler.length };
    }
  }
  return ut;
}

/**
 * A list of one column: a text without layout whose first line is a name header alone
 * ("Etternavn", "\"Navn\""), one value a line under it until the first blank line. The
 * delimited-table reader needs two fields a record, so an exported one-column list would
 * otherwise never be read as the column it is.
 */
function enkolonnetabell(inn: Kjerneinndata): Tabell[] {
  if (inn.harLayout) return [];
  const { tekst } = inn;
  const a = tekst.length - tekst.trimStart().length;
  const linjer: Celle[] = [];
  let pos = a;
  while (pos < tekst.length) {
    const nl = tekst.indexOf('\n', pos);
    const e = nl < 0 ? tekst.length : nl;
    const c = celle(tekst, pos, e);
    if (c.tekst === '') break;
    // A separator outside quotes makes the line a record of several fields; a label or a
    // sentence makes the text a form or a letter.
    if (/[;\t|:]/u.test(c.tekst.replace(/"[^"]*"/gu, '')) || c.tekst.length > 60 || /[.!?]$/u.test(c.tekst)) return [];
    linjer.push(c);
    pos = e + 1;
  }
  if (linjer.length < 2 || !erNavnehode([linjer[0]])) return [];
  return [{ hode: [linjer[0]], rader: linjer.slice(1).map((c) => [c]) }];
}

/** The cells of one column that are kept, judged on the whole column. */
function kolonneGodkjent(t: Tabell, kol: number, rolle: Navnerolle): { bareSnudde: boolean } | null {
  const verdier = t.rader.map((r) => r[kol]).filter((c) => c && c.tekst !== '');
  if (verdier.length === 0) return null;
  if (verdier.some((c) => overskriftRolle(c.tekst))) return null;
  const snudde = verdier.filter((c) => /^[^,]+,[^,]+$/.test(c.tekst)).length;
  const flere = verdier.filter((c) => c.tekst.trim().split(/\s+/).length >= 2 || c.tekst.includes(',')).length;
  const svak = rolle === 'generell' || rolle === 'svak';
  const org = verdier.filter((c) => ORGVERDI.test(c.tekst)).length;
  if (org * 3 >= verdier.length && snudde === 0) return null;
  const andre = t.hode.filter((_, i) => i !== kol).map((c) => c.tekst);
  const vare = andre.some((h) => VAREHODE.test(hodeord(h)) || ORGNR_HODE.test(h));
  if (vare && svak && !(snudde * 3 >= verdier.length * 2 && snudde >= 2))
    return vare && snudde > 0 ? { bareSnudde: true } : null;
  if (svak && !andre.some((h) => PERSONHODE.test(h)) && flere * 3 < verdier.length * 2) return null;
  return { bareSnudde: false };
}

const ADRESSEDOMENE = /@([\p{L}\d.-]+)|(?:https?:\/\/|www\.)([\p{L}\d.-]+)/giu;

/** One word that is no known name and that the domain of an address beside it holds: a firm ("Fjellsport", post@fjellsport.no). */
function navngirDomene(ord: string, rad: Tabellrad, egen: Celle): boolean {
  if (erFornavn(ord) || erEtternavn(ord)) return false;
  const f = fold(ord);
  if (f.length < 3) return false;
  return rad.some((c) => {
    if (!c || c === egen) return false;
    for (const m of c.tekst.matchAll(ADRESSEDOMENE)) if (fold(m[1] ?? m[2]).includes(f)) return true;
    return false;
  });
}

/**
 * Tables with name columns ("Navn", "Etternavn", "Fornavn", "Elev"): each value under such a
 * header is a person, and the parts of one row share the whole name of the row.
 */
export function navnekolonner(inn: Kjerneinndata): RåttFunn[] {
  const { tekst } = inn;
  if (!HODESTAMMER.test(tekst)) return [];
  const ut: RåttFunn[] = [];
  for (const t of arktabeller(inn) ?? [...navnetabeller(tabellrader(inn)), ...enkolonnetabell(inn)]) {
    const kolonner: Array<{ kol: number; rolle: Navnerolle; bareSnudde: boolean; repeterende: boolean }> = [];
    t.hode.forEach((c, kol) => {
      const rolle = c.tekst ? overskriftRolle(c.tekst) : null;
      if (!rolle) return;
      const g = kolonneGodkjent(t, kol, rolle);
      if (!g) return;
      const verdier = t.rader.map((r) => r[kol]?.tekst).filter(Boolean);
      const repeterende = rolle === 'hel' && verdier.length >= 5 && new Set(verdier).size * 10 < verdier.length * 3;
      kolonner.push({ kol, rolle, ...g, repeterende });
    });
    if (kolonner.length === 0) continue;
    const harFornavn = kolonner.some((k) => k.rolle === 'fornavn');
    for (const rad of t.rader) {
      const celler: Array<{ rolle: Navnerolle; n: Navnecelle }> = [];
      for (const k of kolonner) {
        const c = rad[k.kol];
        if (!c || c.tekst === '') continue;
        const n = lesNavnecelle(tekst, c.start, c.end, DELROLLER.has(k.rolle));
        if (!n) continue;
        const svakKol = k.rolle === 'generell' || k.rolle === 'svak' || k.repeterende;
        if (n.ord === 1 && !n.snudd && svakKol) continue;
        if (k.bareSnudde && !n.snudd) continue;
        if (k.rolle === 'kallenavn' && !harFornavn) continue;
        if (
          n.ord === 1 &&
          !DELROLLER.has(k.rolle) &&
          k.rolle !== 'kallenavn' &&
          navngirDomene(tekst.slice(n.start, n.end), rad, c)
        )
          continue;
        celler.push({ rolle: k.rolle, n });
      }
      const del = (r: Navnerolle) => celler.find((c) => c.rolle === r);
      const deler = (['fornavn', 'mellomnavn', 'etternavn'] as const)
        .map(del)
        .filter((c): c is { rolle: Navnerolle; n: Navnecelle } => !!c);
      const hel = deler.length >= 2 ? deler.map((c) => somNavn(tekst.slice(c.n.start, c.n.end))).join(' ') : undefined;
      for (const { rolle, n } of celler) {
        const verdi = tekst.slice(n.start, n.end);
        let helhet: string | undefined;
        if (DELROLLER.has(rolle) || rolle === 'kallenavn') helhet = hel;
        else helhet = n.snudd ?? (/^[\p{Ll}\s'’-]+$/u.test(verdi) ? somNavn(verdi) : undefined);
        if (rolle === 'kallenavn' && !helhet) continue;
        ut.push(person(tekst, n.start, n.end, 0.82, helhet));
      }
    }
  }
  return ut;
}

// ---- Signatures and lists -------------------------------------------------------------------------

const HILSEN =
  /^(?:[Mm]ed vennlig hilsen|[Vv]ennlig hilsen|[Bb]este hilsen|[Mm]ed hilsen|[Mm]vh|[Hh]ilsen|MVH|Med Vennlig Hilsen|Vennlig Hilsen|Beste Hilsen|[Mm]ed venleg helsing|[Vv]enleg helsing|[Bb]este helsing|[Hh]elsing)[.,]?/;
const FULLT =
  /^\p{Lu}[\p{L}'’-]*(?:[ \u00a0]+(?:(?:van|von|de|der|den|da|di|la|le)[ \u00a0]+)*(?:\p{Lu}\.|\p{Lu}[\p{L}'’-]*)){0,3}/u;

/** A full name at the start of s, cut before the first word that cannot belong to it. */
function fulltNavn(s: string, streng: boolean, ettOrd: boolean, iListe = false): number {
  const m = FULLT.exec(s);
  if (!m) return 0;
  const ord = m[0].split(/[ \u00a0]+/);
  let n = 0;
  let lengde = 0;
  let kjent = false;
  for (let i = 0; i < ord.length; i++) {
    const o = ord[i];
    const ok = /^\p{Lu}\.$/u.test(o) || PARTIKLER.has(lav(o)) || navneord(o, false);
    if (!ok) break;
    if (kjentNavn(/^\p{Lu}+$/u.test(o) ? tittel(o) : o)) kjent = true;
    n++;
    lengde = s.indexOf(o, lengde) + o.length;
  }
  if (n === 0 || /^\p{Lu}\.$/u.test(ord[n - 1])) return 0;
  if (n === 1 && (!ettOrd || !kjentNavn(ord[0]) || (erOrdform(ord[0]) && !iListe))) return 0;
  if (streng && !kjent) return 0;
  if (!kjent && ord.slice(0, n).every((o) => erVanligOrd(o) || erStedsnavn(o))) return 0;
  return lengde;
}

const LISTEETIKETT =
  /^[ \t]*(?:[-•*·][ \t]*)?(til stede|tilstede|til stades|deltakere|deltagere|møtedeltakere|møtedeltagere|fraværende|forfall|meldt forfall|referent|møteleder|kopi til|sendt til|ansvarlig)[ \t]*:[ \t]*/i;
const LISTEOVERSKRIFT =
  /^[ \t]*(?:elever|elevliste|klasseliste|deltakere|deltagere|deltakerliste|ansatte|ansattliste|beboere|pasienter|klienter|brukere|medlemmer|medlemsliste|foresatte|navneliste|påmeldte|søkere|kandidater|personer)\b.{0,40}$/i;
const SNUDD_LINJE =
  /^([ \t]*(?:[-•*·]|\d{1,3}[.)])?[ \t]*)(\p{Lu}[\p{L}'’-]+(?: \p{Lu}[\p{L}'’-]+)?), (\p{Lu}[\p{L}'’-]+(?: \p{Lu}[\p{L}'’-]+){0,2})[ \t]*(\((?:f\.|født)?[ \t]*(?:\d{1,2}\.\d{1,2}\.)?(?:19|20)\d\d\)|[-–] .*)?[ \t]*$/u;

/** The items of one list line, each as a name span or nothing. */
function listeledd(tekst: string, fra: number, til: number, streng: boolean): RåttFunn[] {
  const ut: RåttFunn[] = [];
  let rest = tekst.slice(fra, til);
  const punkt = /(?<![ .]\p{Lu})\.(?:\s|$)/u.exec(rest);
  if (punkt) rest = rest.slice(0, punkt.index);
  const skille = rest.includes(';') ? /;|\s+(?:og|&)\s+/g : /[,/]|\s+(?:og|&)\s+/g;
  let a = 0;
  const ledd: Array<[number, number]> = [];
  let dybde = 0;
  for (let i = 0; i <= rest.length; i++) {
    if (rest[i] === '(') dybde++;
    else if (rest[i] === ')') dybde = Math.max(0, dybde - 1);
  }
  skille.lastIndex = 0;
  let m: RegExpExecArray | null;
  while ((m = skille.exec(rest)) !== null) {
    if (dybde === 0 || !/\([^)]*$/.test(rest.slice(0, m.index))) {
      ledd.push([a, m.index]);
      a = m.index + m[0].length;
    }
  }
  ledd.push([a, rest.length]);
  for (const [x, y] of ledd) {
    let s = rest
      .slice(x, y)
      .replace(/\s*\([^)]*\)\s*$/, '')
      .replace(/\s+[-–]\s.*$/, '');
    const lead = s.length - s.trimStart().length;
    s = s.trim();
    if (s === '') continue;
    const start = fra + x + lead;
    const initialer = /^(?:\p{Lu}\.[ ]?){1,3}(?=\p{Lu}\p{Ll})/u.exec(s);
    if (initialer) {
      const navn = s.slice(initialer[0].length);
      // The initials say it is a name: "K. Okafor" needs no list to know the surname.
      const n = fulltNavn(navn, false, true);
      const navneordene = navn.split(' ').every((o) => navneord(o, false));
      if ((n === navn.length || navneordene) && !erVanligOrd(navn))
        ut.push(person(tekst, start, start + s.length, 0.8));
      continue;
    }
    const n = fulltNavn(s, streng, true, true);
    if (n > 0 && n === s.length) ut.push(person(tekst, start, start + n, 0.8));
  }
  return ut;
}

/** Signatures after a closing greeting, meeting and copy lists, and inverted names under a list heading. */
export function signaturerOgLister(inn: Kjerneinndata): RåttFunn[] {
  const { tekst } = inn;
  const ls = linjer(inn);
  const ut: RåttFunn[] = [];
  let listeÅpen = false;
  let blanke = 0;
  for (let i = 0; i < ls.length; i++) {
    const l = ls[i];
    const t = l.tekst;
    const trimmet = t.trim();
    if (trimmet === '') {
      if (++blanke > 1) listeÅpen = false;
      continue;
    }
    blanke = 0;
    const innrykk = t.length - t.trimStart().length;
    // A greeting and a name on one line, or a greeting alone and the name on the next line.
    const h = HILSEN.exec(trimmet);
    if (h) {
      const etter = trimmet.slice(h[0].length);
      if (etter.trim() === '') {
        let j = i + 1;
        if (j < ls.length && ls[j].tekst.trim() === '') j++;
        if (j < ls.length) {
          const n = ls[j].tekst.trim();
          const lead = ls[j].tekst.length - ls[j].tekst.trimStart().length;
          const lengde = fulltNavn(n, false, true);
          if (lengde > 0 && n.slice(lengde).replace(/[\s.,]/g, '') === '')
            ut.push(person(tekst, ls[j].start + lead, ls[j].start + lead + lengde, 0.8));
        }
      } else if (/^[ \t]/.test(etter)) {
        const n = etter.trimStart();
        const lengde = fulltNavn(n, false, false);
        if (lengde > 0 && n.slice(lengde).replace(/[\s.]/g, '') === '') {
          const a = l.start + innrykk + h[0].length + (etter.length - n.length);
          ut.push(person(tekst, a, a + lengde, 0.8));
        }
      }
      continue;
    }
    // Meeting and copy lists, continued on the next lines while a line ends with "," or "og".
    const e = LISTEETIKETT.exec(t);
    if (e) {
      const streng = /^(?:kopi til|sendt til|ansvarlig)$/i.test(e[1]);
      let fra = l.start + e[0].length;
      let j = i;
      for (let k = 0; k < 40; k++) {
        const rest = tekst.slice(fra, ls[j].end);
        const navn = rest.trim() === '' ? [] : listeledd(tekst, fra, ls[j].end, streng);
        ut.push(...navn);
        const fortsett = rest.trim() === '' || /(?:,|\sog)\s*$/.test(rest);
        if (!fortsett || j + 1 >= ls.length || ls[j + 1].tekst.trim() === '' || LISTEETIKETT.test(ls[j + 1].tekst))
          break;
        if (rest.trim() !== '' && navn.length === 0) break;
        j++;
        fra = ls[j].start;
      }
      i = j;
      continue;
    }
    if (LISTEOVERSKRIFT.test(t) && !SNUDD_LINJE.test(t)) {
      listeÅpen = true;
      continue;
    }
    const s = SNUDD_LINJE.exec(t);
    if (s && (listeÅpen || (s[4] && s[4].startsWith('(')))) {
      const [etter, før] = [s[2], s[3]];
      // A name no list knows, where the list says it is a name: a capitalised word that is no
      // ordinary word, place or lexicon form ("Trantor, Zbigwe" under "Klasseliste").
      const ukjent = (del: string): boolean =>
        del.split(' ').every((o) => /^\p{Lu}\p{Ll}{2,}$/u.test(o) && navneord(o, false) && !erOrdform(o));
      // Under a list heading a capitalised surname before a known first name is taken even
      // when it is also an ordinary word ("Nordmann, Kari").
      const bestått =
        fulltNavn(etter, false, true, true) === etter.length ||
        erEtternavn(etter) ||
        (listeÅpen && etter.split(' ').every(ordBakEtikett) && erFornavn(før.split(' ')[0])) ||
        ukjent(etter);
      const fornavnOk = fulltNavn(før, false, true, true) === før.length || ukjent(før);
      if (bestått && fornavnOk && !(I_ORDLISTEN.has(lav(etter)) && I_ORDLISTEN.has(lav(før)))) {
        const a = l.start + s[1].length;
        const b = a + s[2].length + 2 + s[3].length;
        ut.push(person(tekst, a, b, 0.8, `${før} ${etter}`));
      }
      continue;
    }
    listeÅpen = false;
  }
  return ut;
}

// ---- E-mail header blocks -----------------------------------------------------------------------------

const ADRESSEHODE =
  /^[ \t]*(?:>[ \t]*)*\**(from|to|cc|bcc|reply-to|sender|fra|frå|til|kopi|blindkopi|svar til|från|till|kopia|von|an)\**[ \t]*:\**[ \t]*(.*)$/i;
const ANNETHODE =
  /^[ \t]*(?:>[ \t]*)*\**(subject|sent|date|emne|sendt|dato|ämne|skickat|betreff|gesendet|message-id|mime-version|in-reply-to)\**[ \t]*:/i;
const HODELINJE = /^[ \t]*(?:>[ \t]*)*\**[\p{L}-]+(?: [\p{L}-]+){0,2}\**[ \t]*:/u;

// The header names of the last call, for the pass that completes single names in the same
// detection: one entry, keyed on the text and the blocks, cleared when read.
let sisteHodenavn: { tekst: string; blokker: Kjerneinndata['blokker']; navn: RåttFunn[] } | null = null;

/** The names the header source found in this text, from its cache when it just ran. */
export function hodenavnFor(inn: Kjerneinndata): RåttFunn[] {
  const s = sisteHodenavn;
  sisteHodenavn = null;
  if (s && s.tekst === inn.tekst && s.blokker === inn.blokker) return s.navn;
  return finnHodenavn(inn);
}

/** The display names of the address lines of an e-mail header block ("Fra:", "Til:", "Kopi:"). */
export function epostHodenavn(inn: Kjerneinndata): RåttFunn[] {
  const navn = finnHodenavn(inn);
  sisteHodenavn = { tekst: inn.tekst, blokker: inn.blokker, navn };
  return navn;
}

function finnHodenavn(inn: Kjerneinndata): RåttFunn[] {
  const { tekst } = inn;
  const sitert = sitathoder(tekst);
  if (!/^[ \t>*]*(?:from|to|cc|fra|frå|til|kopi|från|till|von|an)\**[ \t]*:/im.test(tekst)) return sitert;
  const ls = linjer(inn);
  const ut: RåttFunn[] = [];
  let tellet = false;
  let i = 0;
  while (i < ls.length) {
    if (!HODELINJE.test(ls[i].tekst)) {
      i++;
      continue;
    }
    let j = i;
    const adresser: Linje[] = [];
    let annet = false;
    while (j < ls.length && HODELINJE.test(ls[j].tekst)) {
      if (ADRESSEHODE.test(ls[j].tekst)) adresser.push(ls[j]);
      else if (ANNETHODE.test(ls[j].tekst)) annet = true;
      j++;
    }
    if (annet && adresser.length > 0) {
      tellet = true;
      for (const l of adresser) ut.push(...hodenavn(tekst, l));
    }
    i = j;
  }
  return tellet ? [...sitert, ...ut, ...hilsener(tekst)] : [...sitert, ...ut];
}

// ---- Greetings and closings of a mail ----------------------------------------------------------------

const AVSLUTNING =
  '(?:[Bb]est regards|[Kk]ind regards|[Ww]arm regards|[Ww]armest regards|[Rr]egards|[Bb]est wishes|[Aa]ll the best|[Yy]ours sincerely|[Ss]incerely|[Yy]ours faithfully|[Mm]any thanks|[Tt]hank you|[Tt]hanks|[Cc]heers|[Tt]usen takk|[Tt]akk for meg|[Tt]akk|[Mm]ed venleg helsing|[Vv]enleg helsing|[Bb]este helsing|[Hh]elsing|[Mm]ed vänliga hälsningar|[Vv]änliga hälsningar|[Hh]älsningar|[Mm]ed venlig hilsen|[Vv]enlig hilsen|[Vv]h)';
const NORSK_AVSLUTNING =
  '(?:[Mm]ed vennlig hilsen|[Vv]ennlig hilsen|[Bb]este hilsen|[Mm]ed hilsen|[Mm]vh|MVH|[Hh]ilsen)';
const HILSENORD = '(?:[Hh]i|[Hh]ello|[Hh]ey|[Dd]ear|[Hh]ej|[Hh]ei hei|[Hh]eia|[Hh]alla|[Mm]orn|[Gg]od ettermiddag)';
const NAVNEORD = "\\p{Lu}[\\p{L}'’-]+";
const HILSENLINJE = new RegExp(
  `^[ \\t>]*${HILSENORD}(?:[ ]+(?:Mr|Ms|Mrs|Miss|Dr)\\.?)?[ ]+(${NAVNEORD}(?:[ ]${NAVNEORD})?)[ \\t]*[,!.:]?[ \\t]*\\r?$`,
  'gmud',
);
const AVSLUTNING_OG_NAVN = new RegExp(
  `^[ \\t>]*${AVSLUTNING}[,.!]?[ ]+(${NAVNEORD}(?:[ ]${NAVNEORD}){0,2})[ \\t.]*\\r?$`,
  'gmud',
);
const AVSLUTNINGSLINJE = new RegExp(
  `^[ \\t>]*(?:${AVSLUTNING}|${NORSK_AVSLUTNING}|--)[ \\t]*[,.!]?[ \\t]*\\r?\\n(?:[ \\t>]*\\r?\\n)?[ \\t>]*(${NAVNEORD}(?:[ ]${NAVNEORD}){0,2})[ \\t]*(?:[,|–]|[ ]-|\\r?$)`,
  'gmud',
);

/** Greetings and closings of a mail whose header block counted: "Hi Ola,", "Best regards⏎Kari Hansen". */
function hilsener(tekst: string): RåttFunn[] {
  const ut: RåttFunn[] = [];
  for (const re of [HILSENLINJE, AVSLUTNING_OG_NAVN, AVSLUTNINGSLINJE]) {
    for (const m of tekst.matchAll(re)) {
      const navn = m[1];
      const a = m.indices![1]![0];
      if (navn.split(' ').some((o) => POSTKASSEORD.has(lav(o)))) continue;
      if (fulltNavn(navn, false, true) !== navn.length) continue;
      ut.push(person(tekst, a, a + navn.length, 0.8));
    }
  }
  return ut;
}

// ---- Quotation headers ------------------------------------------------------------------------------

const SITATNAVN = "((?!(?:AM|PM)[ ])\\p{Lu}[\\p{L}'’-]+(?:,?[ ]\\p{Lu}[\\p{L}'’-]*\\.?){0,3})";
const SITATADRESSE = '(?:[ \\t]*(?:<([^<>\\s]+@[^<>\\s]+)>|\\[mailto:([^\\]\\s]+)\\]))?';
// "Den 1. mars 2024 kl. 10:15 skrev Kari Hansen <kari@…>:"
const SKREV_NAVN = new RegExp(
  `(?<![\\p{L}])(?:skrev|skreiv)[ \\t]+${SITATNAVN}${SITATADRESSE}[ \\t]*:[ \\t]*\\r?$`,
  'gmu',
);
// "On Mon, Mar 1, 2024 at 10:15 AM Kari Hansen <kari@…> wrote:", the name perhaps a line above.
const NAVN_SKREV = new RegExp(
  `(?<![\\p{L}])${SITATNAVN}${SITATADRESSE}[ \\t]*(?:\\r?\\n[ \\t>]*)?(?:wrote|skrev|skreiv)(?:[ ]følgende)?[ \\t]*:[ \\t]*\\r?$`,
  'gmu',
);
const KLOKKE = /(?<!\d)\d{1,2}[:.]\d{2}(?!\d)/u;
const OFFENTLIG_POST =
  /^(?:gmail|googlemail|hotmail|outlook|live|msn|yahoo|ymail|icloud|me|mac|aol|gmx|protonmail|proton|pm|mail|online|broadpark|getmail|frisurf|start|c2i|chello|altibox|lyse|yandex|zoho|tutanota|fastmail)\.[a-z]{2,3}(?:\.[a-z]{2})?$/u;

/** The strict address check: the name is the mailbox's, not its firm's. */
function adressesjekkStreng(ord: readonly string[], adresse: string): boolean {
  if (!adressesjekk(ord, adresse)) return false;
  const [lokal = '', domene = ''] = adresse.toLowerCase().split('@');
  const l = fold(lokal);
  const navn = ord.filter((o) => !/^\p{Lu}\.?$/u.test(o)).map(fold);
  if (navn.length === 1) return l.includes(navn[0]);
  if (navn.some((o) => o.length >= 2 && l.includes(o)) || OFFENTLIG_POST.test(domene)) return true;
  const [første, siste] = [navn[0][0], navn[navn.length - 1][0]];
  return (l.startsWith(første) && l.slice(1).includes(siste)) || (l.startsWith(siste) && l.slice(1).includes(første));
}

/** The name of a quotation header, parsed as an address book writes it. */
function sitatperson(tekst: string, a: number, navn: string, adresse: string | undefined): RåttFunn | undefined {
  const komma = navn.indexOf(',');
  const ord = navn.replace(/,/gu, '').split(' ');
  if (ord.some((o) => POSTKASSEORD.has(lav(o)))) return undefined;
  const deler =
    komma > 0 ? [navn.slice(0, komma).trim(), navn.slice(komma + 1).trim()] : [navn.replace(/[ ]\p{Lu}\.?$/u, '')];
  if (deler.some((d) => fulltNavn(d, false, !!adresse || komma > 0) !== d.length)) return undefined;
  if (adresse ? !adressesjekkStreng(ord, adresse) : ord.length < 2) return undefined;
  return person(tekst, a, a + navn.length, 0.85, komma > 0 ? `${deler[1]} ${deler[0]}` : undefined);
}

/** The names of the lines that introduce a quoted mail ("… skrev Kari Hansen:", "… wrote:"). */
function sitathoder(tekst: string): RåttFunn[] {
  if (!/skrev|skreiv|wrote/u.test(tekst)) return [];
  const ut: RåttFunn[] = [];
  for (const m of tekst.matchAll(SKREV_NAVN)) {
    const a = m.index + m[0].indexOf(m[1], m[0].search(/[ \t]/u));
    const adresse = m[2] ?? m[3];
    const linje = tekst.slice(tekst.lastIndexOf('\n', m.index - 1) + 1, m.index);
    if (linje.length > 120 || !/\d/u.test(linje) || !(adresse || KLOKKE.test(linje))) continue;
    const f = sitatperson(tekst, a, m[1], adresse);
    if (f) ut.push(f);
  }
  for (const m of tekst.matchAll(NAVN_SKREV)) {
    const adresse = m[2] ?? m[3];
    const før = tekst.slice(tekst.lastIndexOf('\n', m.index - 1) + 1, m.index);
    const datolinje = /\d/u.test(før) && /(?:\d|,|[ap]\.?m\.?)[ \t]*$/iu.test(før) && (!!adresse || KLOKKE.test(før));
    if (før.length > 120 || !(datolinje || (!!adresse && /^[ \t>]*$/u.test(før)))) continue;
    const f = sitatperson(tekst, m.index, m[1], adresse);
    if (f) ut.push(f);
  }
  return ut;
}

const POSTKASSEORD = new Set(
  `the and of for from your our my via team support service services customer care help helpdesk info
news newsletter digest weekly daily monthly update updates alert alerts notification notifications notice reminder reminders
security account accounts billing invoice invoices payment payments order orders receipt receipts delivery shipping booking
bookings reservation reservations calendar meeting meetings event events store shop shopping sale sales deals offers offer
club member members rewards community online digital global international group systems solutions management operations
payroll recruitment finance post postmottak faktura kontakt kundeservice`.split(/\s+/),
);

function hodenavn(tekst: string, l: Linje): RåttFunn[] {
  const m = ADRESSEHODE.exec(l.tekst)!;
  const verdiStart = l.start + l.tekst.length - m[2].length;
  const ut: RåttFunn[] = [];
  // Items split at "," and ";" outside quotes and angle brackets.
  const ledd: Array<[number, number]> = [];
  let fra = verdiStart;
  let sitert = false;
  let vinkel = 0;
  for (let i = verdiStart; i <= l.end; i++) {
    const c = tekst[i];
    if (i === l.end || (!sitert && vinkel === 0 && (c === ',' || c === ';'))) {
      ledd.push([fra, i]);
      fra = i + 1;
    } else if (c === '"') sitert = !sitert;
    else if (c === '<' || c === '[') vinkel++;
    else if (c === '>' || c === ']') vinkel = Math.max(0, vinkel - 1);
  }
  const deler = ledd.map(([a, b]) => {
    const s = tekst.slice(a, b);
    const adr = /<([^>\s]+@[^>\s]+)>|\[mailto:([^\]\s]+)\]/.exec(s);
    const navnDel = adr ? s.slice(0, adr.index) : s;
    return { a, navn: navnDel, adresse: adr ? (adr[1] ?? adr[2]) : undefined };
  });
  for (let k = 0; k < deler.length; k++) {
    const d = deler[k];
    if (d.navn.includes('@')) continue;
    // "Hansen, Lise <lise@…>" arrives as two items: a lone surname and a first name with the address.
    const neste = deler[k + 1];
    const rå = d.navn.replace(/["']/g, ' ');
    const kjerne = rå
      .trim()
      .replace(/^(?:Dr|Fru|Herr|Frk|Prof|Mr|Ms|Mrs|Miss)\.?\s+/, '')
      .replace(/\s*\([^)]*\)\s*$/, '')
      .replace(/\s+(?:via|på vegne av|on behalf of)\s.*$|\s[|–/-]\s.*$/i, '')
      .trim();
    if (kjerne === '') continue;
    const a = d.a + d.navn.indexOf(kjerne);
    const ord = kjerne.split(/\s+/);
    if (ord.some((o) => POSTKASSEORD.has(lav(o)))) continue;
    if (!d.adresse && ord.length === 1 && neste && !neste.navn.includes('@')) {
      const fn = neste.navn.replace(/["']/g, ' ').trim();
      if (erEtternavn(kjerne) && /^\p{Lu}\p{Ll}+$/u.test(fn) && erFornavn(fn)) {
        const b = neste.a + neste.navn.indexOf(fn) + fn.length;
        ut.push(person(tekst, a, b, 0.85, `${fn} ${kjerne}`));
        k++;
        continue;
      }
    }
    if (fulltNavn(kjerne, false, !!d.adresse) !== kjerne.length) continue;
    if (!d.adresse && ord.length < 2) continue;
    if (d.adresse && !adressesjekk(ord, d.adresse)) continue;
    ut.push(person(tekst, a, a + kjerne.length, 0.85));
  }
  return ut;
}

const fold = (s: string): string =>
  lav(s)
    .replace(/æ/g, 'ae')
    .replace(/ø/g, 'o')
    .replace(/å/g, 'a')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '');

/** A display name is no person's when it names the firm of its own address's domain. */
function adressesjekk(ord: readonly string[], adresse: string): boolean {
  const [, domene = ''] = adresse.split('@');
  const deler = domene.split('.').slice(0, -1).map(fold);
  for (const o of ord) {
    const f = fold(o);
    if (f.length >= 3 && deler.some((d) => d.startsWith(f))) return false;
    if (f.length >= 5 && deler.some((d) => d.includes(f))) return false;
  }
  return true;
}

// ---- Table rows ------------------------------------------------------------------------------------

const RADTYPER = new Set<KategoriId>(['person', 'fnr', 'dnr', 'kontonr']);
const ordAv = (s: string): string[] => s.match(/\p{L}[\p{L}'’-]*/gu) ?? [];
// The rule detector has judged the name; a cell of it needs only a word that can stand in a
// name: capitalised, no placeholder, unit or role word, and a known name or no place.
const harNavneord = (s: string): boolean =>
  ordAv(s).some(
    (o) =>
      ordBakEtikett(o) && !overskriftRolle(o) && (kjentNavn(/^\p{Lu}+$/u.test(o) ? tittel(o) : o) || !erStedsnavn(o)),
  );

const TALLCELLE = /^\d[\d ]*$/;

/** A row's filled cells joined as one line, with where each cell begins in it. */
function radlinje(fulle: readonly Celle[]): { linje: string; fra: number[] } {
  let linje = '';
  const fra: number[] = [];
  fulle.forEach((c, i) => {
    // A number split with one digit in a cell of its own is one number again.
    if (i > 0)
      linje +=
        TALLCELLE.test(fulle[i - 1].tekst) &&
        TALLCELLE.test(c.tekst) &&
        (fulle[i - 1].tekst.length === 1 || c.tekst.length === 1)
          ? ''
          : ' ';
    fra.push(linje.length);
    linje += c.tekst;
  });
  return { linje, fra };
}

/**
 * What the rule detector finds in a row read as one line, for the cells it covers: a name or
 * a national or account number written across cells becomes one finding in each cell, all
 * sharing the whole value.
 */
function radlinjefunn(tekst: string, fulle: readonly Celle[]): RåttFunn[] {
  // Only a value that runs over a cell border is new here; the cells themselves are read alone.
  const grense = fulle.some(
    (c, i) =>
      i > 0 &&
      ((/\p{L}$/u.test(fulle[i - 1].tekst) && /^\p{L}/u.test(c.tekst)) ||
        (/\d$/.test(fulle[i - 1].tekst) && /^\d/.test(c.tekst))),
  );
  if (!grense) return [];
  const { linje, fra } = radlinje(fulle);
  const ut: RåttFunn[] = [];
  for (const f of regelfunn(linje)) {
    if (!RADTYPER.has(f.type)) continue;
    let dekket = fulle
      .map((c, i) => ({
        c,
        a: Math.max(f.start, fra[i]) - fra[i],
        b: Math.min(f.end, fra[i] + c.tekst.length) - fra[i],
      }))
      .filter((d) => d.a < d.b);
    if (f.type === 'person') {
      // A leading cell the name only touches, or that follows "Surname," in its cell, is no part of it.
      const løs = (d: (typeof dekket)[number]): boolean =>
        (!(d.a === 0 && d.b === d.c.tekst.length) && !harNavneord(d.c.tekst.slice(d.a, d.b))) ||
        /\p{Lu}\p{L}*,\s*$/u.test(d.c.tekst.slice(0, d.a));
      while (dekket.length && løs(dekket[0])) dekket = dekket.slice(1);
      const sett: string[] = [];
      let n = 0;
      for (; n < dekket.length; n++) {
        const del = dekket[n].c.tekst.slice(dekket[n].a, dekket[n].b);
        const ord = ordAv(del);
        if (n > 0) {
          if (!sett.every((o) => erFornavn(o)) || !harNavneord(del) || ord.some((o) => sett.includes(o))) break;
        }
        sett.push(...ord);
        const etter = dekket[n].c.tekst.slice(dekket[n].b) + ' ' + (fulle[fulle.indexOf(dekket[n].c) + 1]?.tekst ?? '');
        const komma = /^\s*,\s*(\p{Lu}\p{Ll}+)/u.exec(etter);
        if (komma && erFornavn(komma[1])) {
          n++;
          break;
        }
      }
      dekket = dekket.slice(0, n);
    }
    if (dekket.length === 1) {
      const d = dekket[0];
      if (f.type !== 'person' && d.a === 0 && d.b === d.c.tekst.length)
        ut.push({ ...f, text: d.c.tekst, start: d.c.start, end: d.c.end, helhet: d.c.tekst });
      continue;
    }
    if (dekket.length < 2) continue;
    const første = dekket[0];
    const siste = dekket[dekket.length - 1];
    const helhet = linje.slice(fra[fulle.indexOf(første.c)] + første.a, fra[fulle.indexOf(siste.c)] + siste.b);
    for (const d of dekket) {
      const start = d.c.start + d.a;
      const end = d.c.start + d.b;
      ut.push({ ...f, text: tekst.slice(start, end), start, end, helhet });
    }
  }
  return ut;
}

/**
 * Table rows read as one line (`radfunn`): what the rule detector finds across a row's cells,
 * and pairs of cells in one row: a surname and a first name side by side, a birth date and
 * five digits, or two runs of digits, that together are a valid national number.
 */
export function radfunn(inn: Kjerneinndata): RåttFunn[] {
  const { tekst } = inn;
  const ut: RåttFunn[] = [];
  for (const rad of tabellrader(inn)) {
    const fulle = rad.filter((c) => c.tekst !== '');
    if (fulle.length < 2) continue;
    for (const f of radlinjefunn(tekst, fulle)) ut.push(f);
    for (let i = 0; i + 1 < fulle.length; i++) {
      const [a, b] = [fulle[i], fulle[i + 1]];
      if (
        /^\p{Lu}[\p{L}-]+$/u.test(a.tekst) &&
        /^\p{Lu}[\p{L}-]+$/u.test(b.tekst) &&
        erEtternavn(a.tekst) &&
        !erFornavn(a.tekst) &&
        erFornavn(b.tekst)
      ) {
        const hel = `${b.tekst} ${a.tekst}`;
        ut.push(person(tekst, a.start, a.end, 0.8, hel), person(tekst, b.start, b.end, 0.8, hel));
      }
      const dato = /^(\d{2})[.\-/ ]?(\d{2})[.\-/ ]?(?:19|20)?(\d{2})$/.exec(a.tekst);
      const elleve =
        dato && /^\d{5}$/.test(b.tekst)
          ? dato[1] + dato[2] + dato[3] + b.tekst
          : /^\d+$/.test(a.tekst) && /^\d+$/.test(b.tekst) && a.tekst.length + b.tekst.length === 11
            ? a.tekst + b.tekst
            : undefined;
      if (!elleve) continue;
      const s = sjekkFødselsnummer(elleve);
      if (!s.ok) continue;
      const type: KategoriId = s.dnummer ? 'dnr' : 'fnr';
      for (const c of [a, b])
        ut.push({
          type,
          text: c.tekst,
          start: c.start,
          end: c.end,
          confidence: 0.9,
          source: 'regel',
          helhet: elleve,
          iRad: true,
        });
    }
  }
  return ut;
}
