// Passes over the built findings that trim, extend and complete person names with what only
// the whole text shows: names over a line break, names in capitals or turned round, ordinary
// words taken into a name at a sentence start, lone first names and surnames of a name found
// elsewhere in the document, and birth dates in table lines.
import type { Funn, KategoriId } from './kategorier';
import {
  erEnhetsord,
  erEtternavn,
  erFornavn,
  erIkkeNavnOrd,
  erOrdform,
  erStedsnavn,
  erVanligOrd,
  erIStedslista,
  erVanligFornavnOrd,
  kanVæreFornavn,
  NYNORSKE_ORD,
  tittel,
} from './navn';
import * as navn from './navn';
import { erEngelskOrd } from './engelsk';
import { entitetsnøkkel, lagFunn } from './overlapp';
import { raskt } from './raskmonster';
import { ankret, løpFør } from './ankermonster';
import { etterStart, fritest, medNye, overlappende } from './spenn';
import type { Kjerneinndata } from './pipeline';

// In order of start, equal starts in their order. A pass's findings are in order already, so
// neither this nor `medNye` copies and sorts a long document's findings again.
const sortert = etterStart;

const ny = (
  tekst: string,
  fileId: string,
  type: KategoriId,
  start: number,
  end: number,
  confidence: number,
  helhet?: string,
): Funn => {
  const f = lagFunn({ type, text: tekst.slice(start, end), start, end, confidence, source: 'regel' }, fileId);
  if (helhet && helhet !== f.text) {
    f.helhet = helhet;
    f.entityKey = entitetsnøkkel(type, helhet);
  }
  return f;
};

const medTekst = (f: Funn, tekst: string, start: number, end: number): Funn => {
  const { helhet: _h, ...rest } = f;
  const text = tekst.slice(start, end);
  return { ...rest, start, end, text, entityKey: entitetsnøkkel(f.type, text) };
};

// A surname the lists do not hold still has a surname's shape: Nordmann, Solbakken, Haugland.
const ETTERNAVNSHALE =
  /(?:sen|son|ssen|mann|stad|rud|heim|dal|dahl|vik|land|berg|bakken|haug|lie|li|nes|moen|ås|aas|strand|seth|sæter|seter|gård|gaard|bø|vold|voll|toft|holm|lund|kvist|ström|strøm|by|skog|aker|ø|øy)$/;
const likerEtternavn = (o: string): boolean =>
  erEtternavn(o) || (o.length >= 5 && ETTERNAVNSHALE.test(o.toLowerCase()));

/** A word in capitals that no list or lexicon knows, title-cased: a name where a heading names someone. */
const ukjentVersalord = (o: string): boolean =>
  o.length >= 3 &&
  !erOrdform(o) &&
  !erVanligOrd(o) &&
  !erStedsnavn(o) &&
  !erIStedslista(o) &&
  !erIkkeNavnOrd(o) &&
  !erEngelskOrd(o);

// ---- Blank lines ------------------------------------------------------------------------------------

const BLANK_LINJE = /\n[ \t\r\u00a0]*\n/g;

/** No finding reaches over a blank line: one that does is split into the parts between. */
export function utenBlankeLinjer(funn: Funn[], tekst: string): Funn[] {
  if (!funn.some((f) => /\n[ \t\r\u00a0]*\n/.test(f.text))) return funn;
  const ut: Funn[] = [];
  for (const f of funn) {
    if (!/\n[ \t\r\u00a0]*\n/.test(f.text)) {
      ut.push(f);
      continue;
    }
    let a = f.start;
    const deler: Array<[number, number]> = [];
    BLANK_LINJE.lastIndex = 0;
    let m: RegExpExecArray | null;
    while ((m = BLANK_LINJE.exec(f.text)) !== null) {
      deler.push([a, f.start + m.index]);
      a = f.start + m.index + m[0].length;
    }
    deler.push([a, f.end]);
    deler.forEach(([x, y], i) => {
      while (x < y && /\s/.test(tekst[x])) x++;
      while (y > x && /\s/.test(tekst[y - 1])) y--;
      if (y > x) ut.push({ ...medTekst(f, tekst, x, y), id: i === 0 ? f.id : `${f.id}-${i}` });
    });
  }
  return sortert(ut);
}

// ---- Names over a line break --------------------------------------------------------------------------

const ordFør = løpFør('-');
// Searched near its line break (ankermonster.ts): before it stand blanks and one word.
const TO_LINJER = ankret(
  /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+)[ \t]*\r?\n[ \t]*(\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?(?:[ ]\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?)?)(?![\p{L}\p{N}])/gu,
  /\n/u,
  (tekst, q) => {
    let p = q;
    while (p > 0 && ' \t\r'.includes(tekst[p - 1])) p--;
    return ordFør(tekst, p);
  },
);

/**
 * A first name ending one line and a surname (or two: "Aksel⏎Lund Svindal") beginning the next are one
 * name: two findings, one whole name.
 */
export function navnOverToLinjer(funn: Funn[], tekst: string, inn: Kjerneinndata): Funn[] {
  if (!tekst.includes('\n')) return funn;
  const fjern = new Set<Funn>();
  const nye: Funn[] = [];
  const påStart = new Map<number, Funn>();
  for (const f of funn) påStart.set(f.start, f);
  const overlapper = overlappende(funn);
  TO_LINJER.lastIndex = 0;
  let m: RegExpExecArray | null;
  while ((m = TO_LINJER.exec(tekst)) !== null) {
    const [, første] = m;
    let andre = m[2];
    const a = m.index;
    const b = m.index + m[0].length - andre.length;
    TO_LINJER.lastIndex = b;
    // A second capitalised word is the family name's second part only when it too looks like one.
    const deler = andre.split(' ');
    if (
      deler.length > 1 &&
      (!(erEtternavn(deler[1]) || (likerEtternavn(deler[1]) && !erIStedslista(deler[1]))) ||
        erStedsnavn(deler[1]) ||
        erIkkeNavnOrd(deler[1]) ||
        erVanligOrd(deler[1]))
    )
      andre = deler[0];
    const linjestart = tekst.lastIndexOf('\n', a - 1) + 1;
    if (a - linjestart < 10) continue;
    const neste = tekst.indexOf('\n', b);
    const linje2 = tekst.slice(b, neste < 0 ? tekst.length : neste);
    if (linje2.includes('\t') || (linje2.match(/;/g)?.length ?? 0) >= 2) continue;
    const førsteDel = andre.split(' ')[0];
    if (!erFornavn(første) || !likerEtternavn(førsteDel) || erIkkeNavnOrd(første) || erIkkeNavnOrd(førsteDel)) continue;
    if (erVanligOrd(første) && !erFornavn(første)) continue;
    const ae = a + første.length;
    const be = b + andre.length;
    const over = overlapper(a, be);
    if (!over.every((f) => f.type === 'person' && ((f.start === a && f.end === ae) || (f.start >= b && f.end <= be))))
      continue;
    for (const f of over) fjern.add(f);
    const hel = `${første} ${andre}`;
    const gammel = påStart.get(a) ?? påStart.get(b);
    const konf = Math.max(0.8, gammel?.confidence ?? 0);
    nye.push(ny(tekst, inn.fileId, 'person', a, ae, konf, hel), ny(tekst, inn.fileId, 'person', b, be, konf, hel));
  }
  if (nye.length === 0) return funn;
  return medNye(
    funn.filter((f) => !fjern.has(f)),
    nye,
  );
}

// ---- Person edges -------------------------------------------------------------------------------------

const VERKSEMDORD =
  /^(?:hotell|hotel|motell|pensjonat|camping|gård|gard|kafé|kafe|café|restaurant|bar|pub|butikk|bakeri|kiosk|galleri|teater|kino|hytte|fjellstue|turisthytte|seter|sæter|stall|marina|verft|bryggeri)$/iu;

/** The position opens a text, a line or a sentence (after ".", "!", "?", a colon or a bullet). */
function vedSetningsstart(tekst: string, a: number): boolean {
  return /(?:^|[\n.!?:•*–-])[ \t\u00a0"«(]*$/u.test(tekst.slice(Math.max(0, a - 12), a));
}

/** A capitalised word the lexicon knows, or a unit word, that is no name: "Ifølge", "Både", "Ring", "Bydel". */
const erIkkeNavnFørst = (o: string): boolean =>
  !erFornavn(o) &&
  !erEtternavn(o) &&
  !kanVæreFornavn(o) &&
  (erVanligOrd(o) || erEnhetsord(o) || erIkkeNavnOrd(o) || NYNORSKE_ORD.has(o.toLowerCase()));

/**
 * Edges of person findings: an ordinary word taken in at the front goes (and a name that is
 * then only a place or an ordinary word goes with it); a first name before a middle initial
 * is taken in.
 */
export function personkant(funn: Funn[], tekst: string): Funn[] {
  let endret = false;
  const ut: Funn[] = [];
  const fri = fritest(tekst.length, funn);
  for (const f of funn) {
    if (f.type !== 'person' || f.helhet || f.source !== 'regel') {
      ut.push(f);
      continue;
    }
    const første = /^(\p{Lu}\p{Ll}+)[ \u00a0]+(?=\p{Lu})/u.exec(f.text);
    // At a sentence's start an imperative or other word of the lexicon is capitalised anyway:
    // "Ring Hansen i morgen" is a call, whatever surname "Ring" may also be.
    const startOrd =
      første &&
      vedSetningsstart(tekst, f.start) &&
      erOrdform(første[1]) &&
      !erFornavn(første[1]) &&
      !erEtternavn(første[1]);
    if (første && (startOrd || erIkkeNavnFørst(første[1]))) {
      endret = true;
      const rest = f.text.slice(første[0].length);
      // "Bydel Frogner", "Avdeling Nord": a unit word in front names a place or a unit; "Hotell
      // Mundal", "Camping Lunde": a business word a business.
      if (erEnhetsord(første[1]) || VERKSEMDORD.test(første[1])) continue;
      if (
        !/\s/.test(rest.trim()) &&
        (erStedsnavn(rest) || (erVanligOrd(rest) && !erEtternavn(rest)) || erIkkeNavnOrd(rest))
      )
        continue;
      ut.push(medTekst(f, tekst, f.start + første[0].length, f.end));
      continue;
    }
    // "Carl I. Hagen": the initial alone was taken, the first name before it was left.
    if (/^\p{Lu}\.[ \u00a0]/u.test(f.text)) {
      const før = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+)[ \u00a0]$/u.exec(tekst.slice(Math.max(0, f.start - 30), f.start));
      if (før && erFornavn(før[1]) && fri(f.start - før[0].length, f.start)) {
        endret = true;
        ut.push(medTekst(f, tekst, f.start - før[0].length, f.end));
        continue;
      }
    }
    ut.push(f);
  }
  return endret ? sortert(ut) : funn;
}

// ---- Names in capitals and turned names -------------------------------------------------------------------

const VERSALNAVN = raskt(
  /(?<![\p{L}\p{N}])(\p{Lu}{2,}(?:-\p{Lu}{2,})?)((?:[ \u00a0]\p{Lu}{2,}(?:-\p{Lu}{2,})?){1,12})(?![\p{L}\p{N}])/gu,
);
// Searched near its comma (ankermonster.ts): before it stands one word.
const SNUDD = ankret(
  /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?), (\p{Lu}\p{Ll}+)(?: (\p{Lu}\p{Ll}+))?(?![\p{L}\p{N}])/gu,
  /, \p{Lu}/u,
  ordFør,
);

/** "KARI NORDMANN" and "Nordmann, Ola": a known first name and a surname in these forms are a person. */
export function navneformer(funn: Funn[], tekst: string, inn: Kjerneinndata): Funn[] {
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  if (/\p{Lu}{2,}[ \u00a0]\p{Lu}{2,}/u.test(tekst)) {
    VERSALNAVN.lastIndex = 0;
    let v: RegExpExecArray | null;
    while ((v = VERSALNAVN.exec(tekst)) !== null) {
      // A name inside a heading in capitals ("KLAGE FRA KARI HANSEN PÅ VEDTAK"): every run of
      // two or three of its words that begins with a first name and ends with a surname.
      const biter = [...v[0].matchAll(/\p{Lu}{2,}(?:-\p{Lu}{2,})?/gu)];
      let neste = 0;
      for (let i = 0; i < biter.length; i++) {
        if (biter[i].index! < neste) continue;
        for (const n of [3, 2]) {
          const del = biter.slice(i, i + n);
          if (del.length !== n) continue;
          const ord = del.map((d) => tittel(d[0]));
          const [første, siste] = [ord[0], ord[ord.length - 1]];
          // A heading names people no list knows as well ("PORTRETT AV AGNES RAVATN"): after a
          // first name that is no word, a word of no lexicon, Norwegian or English, ends it.
          const ukjent = (o: string): boolean => !erVanligFornavnOrd(første) && ukjentVersalord(o);
          if (!erFornavn(første) || !(likerEtternavn(siste) || ukjent(siste)) || ord.some((o) => erIkkeNavnOrd(o)))
            continue;
          if (ord.every((o) => erOrdform(o) && !erFornavn(o))) continue;
          if (n === 3 && !erFornavn(ord[1]) && !likerEtternavn(ord[1]) && !ukjent(ord[1])) continue;
          const a = v.index + del[0].index!;
          const b = v.index + del[n - 1].index! + del[n - 1][0].length;
          if (!fri(a, b)) continue;
          nye.push(ny(tekst, inn.fileId, 'person', a, b, 0.8, ord.join(' ')));
          neste = del[n - 1].index! + del[n - 1][0].length;
          break;
        }
      }
    }
  }
  const erstattes = new Set<Funn>();
  if (tekst.includes(', ')) {
    SNUDD.lastIndex = 0;
    let s: RegExpExecArray | null;
    while ((s = SNUDD.exec(tekst)) !== null) {
      const [hel, etter, fornavn, mellom] = s;
      if (
        !likerEtternavn(etter) ||
        erFornavn(etter) ||
        !erFornavn(fornavn) ||
        (erOrdform(fornavn) && !erFornavn(fornavn))
      )
        continue;
      if (erIkkeNavnOrd(etter) || erStedsnavn(etter)) continue;
      const fornavnene = mellom && erFornavn(mellom) ? `${fornavn} ${mellom}` : fornavn;
      const b = s.index + hel.length - (mellom && !erFornavn(mellom) ? mellom.length + 1 : 0);
      if (!fri(s.index, b)) {
        // "Bakkevold, Tone Merete": the first names (and the surname) were found alone; the
        // surname before the comma belongs to them, so the names found inside give way to the
        // whole. So it is at the start of a line, a cell or a label's value ("Søker: Hansen,
        // Kari"), and anywhere with two first names after the comma, which no enumeration has.
        const inni = funn.filter((f) => f.start < b && s!.index < f.end);
        const før = tekst.slice(Math.max(0, s.index - 40), s.index);
        if (
          !inni.every((f) => f.type === 'person' && !f.helhet && f.start >= s!.index && f.end <= b) ||
          !(/(?:^|[\n;|\t]|\p{L}:)[ \t]*$/u.test(før) || fornavnene !== fornavn)
        )
          continue;
        for (const f of inni) erstattes.add(f);
      }
      nye.push(ny(tekst, inn.fileId, 'person', s.index, b, 0.8, `${fornavnene} ${etter}`));
    }
  }
  if (erstattes.size)
    return medNye(
      funn.filter((f) => !erstattes.has(f)),
      nye,
    );
  return nye.length ? medNye(funn, nye) : funn;
}

// ---- Birth dates in table lines --------------------------------------------------------------------------

const DATO = /(?<![\d.\/])(\d{1,2})([./])(\d{1,2})\2(\d{4}|\d{2})(?![\d]|[./]\d)/g;
// A whole word: "Linden" or "Sætime" before a birth date ends in no purpose word.
const FORMÅL =
  /(?<![\p{L}\p{N}])(?:start|slutt|ansatt|medlem|siden|dato|fra|til|utstedt|gyldig|betalt|forfall|møte|time|avtale|frist|sist|neste|kurs|dag|den|oppdatert|endret|signert|levert|sendt|mottatt)[:.]?\s*$/iu;

/** Dates in a table line that holds a whole person are that person's birth date when the age fits. */
export function fødselsdatoerITabellinjer(
  funn: Funn[],
  tekst: string,
  inn: Kjerneinndata,
  iår = new Date().getFullYear(),
): Funn[] {
  if (!/\d{1,2}[./]\d{1,2}[./]\d{2}/.test(tekst) || !funn.some((f) => f.type === 'person')) return funn;
  if (/^(?=.*dato)(?!.*\d).*$/im.test(tekst)) return funn;
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  const personer = funn.filter((f) => f.type === 'person');
  let p = 0;
  let start = 0;
  while (start <= tekst.length) {
    let slutt = tekst.indexOf('\n', start);
    if (slutt < 0) slutt = tekst.length;
    const linje = tekst.slice(start, slutt);
    while (p < personer.length && personer[p].end <= start) p++;
    // Any person wholly on the line: the first one reaching it may have begun on the line above.
    const påLinja: Funn[] = [];
    for (let q = p; q < personer.length && personer[q].start < slutt; q++)
      if (personer[q].start >= start && personer[q].end <= slutt) påLinja.push(personer[q]);
    if (påLinja.length > 0 && (linje.match(/\t|;|\||[ ]{2,}/g)?.length ?? 0) >= 2) {
      DATO.lastIndex = 0;
      let d: RegExpExecArray | null;
      while ((d = DATO.exec(linje)) !== null) {
        const [dag, måned] = [Number(d[1]), Number(d[3])];
        let år = Number(d[4]);
        if (d[4].length === 2) år += år <= iår % 100 ? 2000 : 1900;
        const alder = iår - år;
        if (dag < 1 || dag > 31 || måned < 1 || måned > 12 || alder < 16 || alder > 110) continue;
        // A purpose word that is part of the person ("Hansen, Dag") is the name, not the date's purpose.
        const formål = FORMÅL.exec(linje.slice(Math.max(0, d.index - 24), d.index));
        const ordPå = formål ? start + Math.max(0, d.index - 24) + formål.index : -1;
        if (formål && !påLinja.some((f) => f.start <= ordPå && ordPå < f.end)) continue;
        const [a, b] = [start + d.index, start + d.index + d[0].length];
        if (!fri(a, b)) continue;
        const f = ny(tekst, inn.fileId, 'date', a, b, 0.75);
        f.medPerson = true;
        f.fødselsdato = true;
        nye.push(f);
      }
    }
    start = slutt + 1;
  }
  return nye.length ? medNye(funn, nye) : funn;
}

// ---- Name chains and lone first names -------------------------------------------------------------------

/** A word test that answers each word once (the lexicon and the name lists do not change within a pass). */
function husket(test: (ord: string) => boolean): (ord: string) => boolean {
  const svar = new Map<string, boolean>();
  return (ord) => {
    let v = svar.get(ord);
    if (v === undefined) svar.set(ord, (v = test(ord)));
    return v;
  };
}

const ORD = raskt(/(?<![\p{L}\p{N}@._-])\p{Lu}\p{Ll}{2,}(?![\p{L}\p{N}@_-])/gu);
const KONGELIG_STED =
  /(?:kong|kongen|dronning|dronningen|prins|prinsesse|kronprins|kronprinsesse|hurtigruten|ms|mf|st\.|sankt|saint|san|santa|new|los|las|fort|port|mount|nordre|søndre|østre|vestre|øvre|nedre|indre|ytre|store|lille|gamle|nye)[ \u00a0]$/i;
const GATE_ETTER =
  /^s?[ \u00a0]?(?:gate|gata|gt|vei|veg|veien|vegen|plass|plassen|allé|alléen|alleen|kirke|kyrkje|skole|skule|sykehus|sjukehus|senter|hospital|hus|stiftelse|fond)(?![\p{L}])|^[ \u00a0](?:AS|ASA|ANS|DA|SA|BA|KS|NUF|SE)(?![\p{L}])/u;

const KALENDERORD =
  /^(?:jan|januar|feb|februar|mar|mars|apr|april|mai|jun|juni|jul|juli|aug|august|sep|sept|september|okt|oktober|nov|november|des|desember|may|june|july|march|man|mandag|tir|tirsdag|ons|onsdag|tor|tors|torsdag|fre|fredag|lør|lørdag|søn|søndag|mån|måndag|tys|tysdag|laur|laurdag|sun|sundag)$/iu;
const TELEFON_ELLER_ALDER =
  /^,?[ \u00a0](?:(?:\+47[ \u00a0]?)?\d{2,3}(?:[ \u00a0]?\d{2,3}){2,3}(?![\d])|\d{1,3}[ \u00a0]år(?![\p{L}]))/u;
const PERSONVERB_ETTER =
  /^[ \u00a0](?:ringte|ringer|ringde|ringjer|skrev|skreiv|skriver|skriv|sa|sier|seier|svarte|svarer|svarar|spurte|spør|fortalte|forteller|fortel|mente|mener|meiner|kom|kjem|gikk|gjekk|døde|døydde|smilte|lo|gråt|sov|tenkte|tenker|tenkjer|husker|hugsar|vet|veit|føler|kjenner|lurte|ble født|vart fødd)(?![\p{L}])/u;
// "Kari H.": one initial after the first name belongs to the name.
const INITIAL_ETTER = /^[ \u00a0]\p{Lu}\.(?![\p{L}\p{N}-])/u;

// "Nordby ungdomsskole", "Haukeland universitetssykehus", "Hauge samfunnshus": a name before a
// lower-case institution word, whole or as the end of a compound, names the institution.
const INSTITUSJON_ETTER =
  /^[ \u00a0]\p{Ll}{0,24}(?:skole|skolen|skule|skulen|sykehus|sykehuset|sjukehus|sjukehuset|barnehage|barnehagen|kirke|kirka|kirken|kyrkje|kyrkja|kapell|hus|huset|klinikk|klinikken|sykehjem|sjukeheim|legesenter|legekontor|museum|museet|bibliotek|biblioteket|stadion|hall|hallen|gymnas|institutt|hotell|apotek)(?![\p{L}])|^[ \u00a0](?:senter(?:et)?|gård|gården|gard|garden|sentrum)(?![\p{L}])/u;

const STEDSPREPOSISJON =
  /(?<![\p{L}])(?:i|på|frå|fra|til|ved|nær|mot|utanfor|utenfor|innanfor|innenfor|rundt|gjennom|via|over|kring)[ \u00a0]$/iu;
// The prepositions that place a lone surname rather than address a person ("bur i Hella",
// "kom frå Øystese"; "sa til Hansen" and "tapte mot Berge" are people).
const STADPREPOSISJON =
  /(?<![\p{L}])(?:i|på|frå|fra|ved|nær|utanfor|utenfor|innanfor|innenfor|rundt|kring)[ \u00a0]$/iu;
const TIL_STAD =
  /(?<![\p{L}])(?:kjører|køyrer|køyrde|kjørte|reiser|reiste|flytta|flyttet|flytter|flyttar|drar|dro|kom|kjem|kommer|fløy|flyr|ned|opp|inn|heim|hjem|vegen|veien|turen|ferja|ferga|bussen|toget)[ \u00a0]til[ \u00a0]$/iu;

/**
 * The word stands beside a place it is listed with: "mellom Voss og Myrdal", "Lavik–Oppedal"
 * (a ferry route), "Oppedal–Lavik".
 */
function stadRundt(tekst: string, a: number, b: number): boolean {
  const før = /(?<![\p{L}])(\p{Lu}\p{Ll}+)(?:[ \u00a0](?:og|eller)[ \u00a0]|,[ \u00a0]|[–—/-])$/u.exec(
    tekst.slice(Math.max(0, a - 30), a),
  );
  if (før && erIStedslista(før[1])) return true;
  const etter = /^(?:[ \u00a0](?:og|eller)[ \u00a0]|,[ \u00a0]|[–—/-])(\p{Lu}\p{Ll}+)/u.exec(tekst.slice(b, b + 30));
  if (etter && erIStedslista(etter[1])) return true;
  // "køyrde til Oppedal", "flytta til Moen": a journey's end is a place ("prisen gjekk til
  // Hovland" is a person's).
  if (TIL_STAD.test(tekst.slice(Math.max(0, a - 30), a))) return true;
  // A route between two capitalised words without blanks is between places whatever their names.
  return (
    /\p{Lu}\p{Ll}+[–—]$/u.test(tekst.slice(Math.max(0, a - 30), a)) || /^[–—]\p{Lu}\p{Ll}/u.test(tekst.slice(b, b + 3))
  );
}

/** Whether the word stands capitalised inside a sentence (a lower-case word before it). */
function iSetning(tekst: string, a: number): boolean {
  return /\p{Ll}[\p{L},]*[ \u00a0]$/u.test(tekst.slice(Math.max(0, a - 30), a));
}

/**
 * Words of a name found elsewhere in the document, and known first names standing alone:
 * "Kari Nordmann … Kari sa …" gives the lone "Kari" the key of the whole name when exactly
 * one found name holds it. A word the lexicon knows is only taken capitalised inside a
 * sentence, never at a sentence start where any word is capitalised.
 */
export function ensligeFornavn(funn: Funn[], tekst: string, inn: Kjerneinndata): Funn[] {
  // A long document repeats its words: each word is looked up in the lexicon once for the pass.
  const erFornavn = husket(navn.erFornavn);
  const erEtternavn = husket(navn.erEtternavn);
  const erOrdform = husket(navn.erOrdform);
  const erStedsnavn = husket(navn.erStedsnavn);
  const erIkkeNavnOrd = husket(navn.erIkkeNavnOrd);
  const erVanligOrd = husket(navn.erVanligOrd);
  const fri = fritest(tekst.length, funn);
  const delAv = new Map<string, Set<string>>();
  for (const f of funn) {
    if (f.type !== 'person') continue;
    const navn = f.helhet ?? f.text;
    const ord = navn.split(/[\s,]+/).filter((o) => /^\p{Lu}\p{Ll}{2,}$/u.test(o));
    if (ord.length < 2) continue;
    for (const o of ord) {
      let s = delAv.get(o);
      if (!s) delAv.set(o, (s = new Set()));
      s.add(entitetsnøkkel('person', navn));
    }
  }
  const helNavn = new Map<string, string>();
  for (const f of funn)
    if (f.type === 'person') helNavn.set(entitetsnøkkel('person', f.helhet ?? f.text), f.helhet ?? f.text);
  const personslutt = new Set(funn.filter((f) => f.type === 'person').map((f) => f.end));
  const nye: Funn[] = [];
  ORD.lastIndex = 0;
  let o: RegExpExecArray | null;
  while ((o = ORD.exec(tekst)) !== null) {
    let ord = o[0];
    const [a, b] = [o.index, o.index + ord.length];
    if (!fri(a, b)) continue;
    const etter = tekst.slice(b, b + 12);
    // The 16 characters before the word; what ends them ends the last four too.
    const før = tekst.slice(Math.max(0, a - 16), a);
    // "May 3rd", "3. Mai", "Tor 12.3.": a month or weekday beside a day number is a date. A
    // number after any other word is a model or a count ("Nova 5", "Max 2 stk") unless it is
    // a phone number or an age, which say the word is the person's name.
    if (
      KALENDERORD.test(ord)
        ? /^,?[ \u00a0]\d/u.test(etter) || /\d\.?[ \u00a0]$/u.test(før)
        : /^,?[ \u00a0]\d/u.test(etter) && !TELEFON_ELLER_ALDER.test(tekst.slice(b, b + 24))
    )
      continue;
    if (/^\.\p{L}/u.test(etter) || /^[ \u00a0]\p{Lu}\p{Ll}/u.test(etter) || GATE_ETTER.test(etter)) continue;
    if (INSTITUSJON_ETTER.test(tekst.slice(b, b + 40))) continue;
    if (KONGELIG_STED.test(før)) continue;
    const forrigeOrd = /(\p{Lu}\p{Ll}+)[ \u00a0]$/u.exec(før);
    if (forrigeOrd && !erOrdform(forrigeOrd[1])) continue;
    // "Fjord Line", "Helse Førde": a capitalised word before it inside a sentence makes the
    // two one proper name, a firm's or a place's, as a capitalised word after it does.
    if (forrigeOrd && iSetning(tekst, a - forrigeOrd[0].length) && !(delAv.get(ord)?.size === 1)) continue;
    // "Hansen og Berg", "Ola, Kari og Per": a known name right after a found person and "og" or ",".
    const kjede = (personslutt.has(a - 4) && før.endsWith(' og ')) || (personslutt.has(a - 2) && før.endsWith(', '));
    if (kjede && (erFornavn(ord) || erEtternavn(ord)) && !erIkkeNavnOrd(ord)) {
      const f = ny(tekst, inn.fileId, 'person', a, b, 0.7, helNavn.get([...(delAv.get(ord) ?? [])][0] ?? ''));
      nye.push(f);
      personslutt.add(b);
      continue;
    }
    const inne = iSetning(tekst, a);
    // A genitive of a first name that is no word of its own: "Karis".
    if (
      ord.length > 4 &&
      ord.endsWith('s') &&
      !erFornavn(ord) &&
      erFornavn(ord.slice(0, -1)) &&
      !erOrdform(ord.slice(0, -1))
    )
      ord = ord.slice(0, -1);
    if (erOrdform(ord) && !inne) continue;
    if (erStedsnavn(ord) || erIkkeNavnOrd(ord)) continue;
    // "bor i Førde", "frå Lena": a place name after a preposition of place names the place.
    if (erIStedslista(ord) && STEDSPREPOSISJON.test(før)) continue;
    const nøkler = delAv.get(ord);
    if (nøkler && nøkler.size === 1) {
      const hel = helNavn.get([...nøkler][0]);
      nye.push(ny(tekst, inn.fileId, 'person', a, a + o[0].length, 0.7, hel));
      personslutt.add(b);
      continue;
    }
    // "… skrevet av Ola.\n\nHansen kom sent.": a known surname that is no word or place of its
    // own is a person standing alone, at a sentence start too; after a capitalised word
    // ("Bydel Frogner") it names the thing that word begins.
    // At a sentence's start a firm is as likely ("Kværner har sikret seg"): there another person
    // in the document, or a verb only a person does ("Johansen ringte"), must say that the text
    // is about people. An acronym after the word makes it a firm's name ("Aker BP").
    if (
      !forrigeOrd &&
      (inne || personslutt.size > 0 || PERSONVERB_ETTER.test(etter)) &&
      !/^[ \u00a0]\p{Lu}{2,}(?![\p{L}])/u.test(etter) &&
      !erFornavn(ord) &&
      erEtternavn(ord) &&
      !erOrdform(ord) &&
      !erIStedslista(ord) &&
      !STADPREPOSISJON.test(før) &&
      !stadRundt(tekst, a, b) &&
      ord === o[0]
    ) {
      nye.push(ny(tekst, inn.fileId, 'person', a, b, 0.6));
      personslutt.add(b);
      continue;
    }
    if (!erFornavn(ord) || (erVanligOrd(ord) && !inne)) continue;
    const initial = INITIAL_ETTER.exec(etter);
    const slutt = a + o[0].length + (initial && fri(a, b + initial[0].length) ? initial[0].length : 0);
    const f = ny(tekst, inn.fileId, 'person', a, slutt, 0.7);
    if (ord !== f.text) f.entityKey = entitetsnøkkel('person', ord);
    nye.push(f);
    personslutt.add(b);
  }
  return nye.length ? medNye(funn, nye) : funn;
}
