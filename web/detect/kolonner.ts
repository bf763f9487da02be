// Values under column headers: a table's header row gives each column a kind ("Portkode",
// "Adresse", "Kundenr", "Postnr", "Allergier"), and the cells under it become findings of
// that kind. Also the shared header tests: header-like text, field names and reference
// labels, which the national-number pass asks of a number's column.
import type { Funn, KategoriId } from './kategorier';
import { cellenorm, erTom } from './helse';
import { harDørord, svakKode } from './hemmelig';
import { gateadresseVedStart } from './adresse';
import { entitetsnøkkel, lagFunn } from './overlapp';
import { tabellrader, type Celle, type Tabellrad } from './tabeller';
import { erKontonr, mod11Kontroll, sjekkFødselsnummer } from './validering';
import { etterStart } from './spenn';
import { erEngelskOrd } from './engelsk';
import { erEtternavn, erFornavn, erIStedslista, erOrdform, erVanligOrd } from './navn';
import type { Kjerneinndata } from './pipeline';

// A value that fills its cell: the replacement finds it where it fills a field alone.
const FYLT_CELLE: readonly [string, string] = Object.freeze(['', '']) as readonly [string, string];
const norm = (t: string): string => cellenorm(t).replace(/\s*\([^)]*\)$/u, '').toLowerCase();

/** A header: a letter, no digit unless an ICPC-2 or ICD-10 code label, and no placeholder. */
export function erOverskriftlik(tekst: string): boolean {
  const t = cellenorm(tekst);
  if (!/\p{L}/u.test(t) || erTom(t)) return false;
  return !/\d/u.test(t) || /^(?:icpc-?2|icd-?10)(?:[ -]?kode)?$/iu.test(t);
}

const FØDSEL_ELLER_FNR = /^(?:født|fødd|fødselsdato|fodselsdato|fødselsdag|f\.dato|dob|date of birth|birth date|fnr|f\.nr|fødselsnr|fødselsnummer|personnr|personnummer|d-nr|dnr)$/u;

/** A field name: ends with "dato", "nr", "nummer" or "navn", or is a birth-date, national-number or reference label. */
export function erFeltnavn(tekst: string): boolean {
  const t = norm(tekst);
  return /(?:dato|nr|nummer|navn)$/u.test(t) || FØDSEL_ELLER_FNR.test(t) || erReferanseetikett(t);
}

const REFERANSE_FØRST =
  /^(?:referanse|ref|vår ref|deres ref|faktura|ordre|bestilling|kunde|medlem|ansatt|avtale|vare|artikkel|bilag|prosjekt|kontrakt|sak|saks|journal|kid|id|nr|plombe|segl|container|beløp|sum|antall|pris|totalt)(?:[ .-]?(?:nr|nummer|no|id))?\.?$/u;

/** A reference label: the first label of a header chain names a reference or an amount, and none names a phone or an account. */
export function erReferanseetikett(tekst: string | readonly string[]): boolean {
  const kjede = (typeof tekst === 'string' ? [tekst] : tekst).map(norm);
  if (kjede.length === 0 || !REFERANSE_FØRST.test(kjede[0])) return false;
  return !kjede.slice(1).some((t) => /telefon|mobil|tlf|konto/u.test(t));
}

// ---- Header kinds -----------------------------------------------------------------------------

type Art =
  | 'kid' | 'vin' | 'kode' | 'passord' | 'telefon' | 'brukerid' | 'brukerbar' | 'nummer' | 'sak' | 'ref' | 'adresse' | 'postnr'
  | 'poststed' | 'id' | 'bruker' | 'fritekst' | 'konto';

const PERSONNUMMER =
  /^(?:ansatt|kunde|klient|medlem|pasient|bruker|elev|student|deltaker|beboer|leietaker|abonnent|forsikring|polise|kort|lån|søker|mottaker)s?[ -]?(?:nr|nummer|id)\.?$|^polise$/u;
const ANDRE_NUMMER = /^(?:låne|avtale|kontrakt|arbeidstaker|ressurs|målepunkt|måler|anlegg|kandidat|andel|skade|anmeldelse|oppdrag)s?[ -]?(?:nr|nummer|id)\.?$/u;

function overskriftsart(tekst: string): Art | null {
  const t = norm(tekst);
  if (!t || t.length > 40) return null;
  if (/^(?:kid|kid[ .-]?(?:nr|no|nummer)\.?|kidnr|kidnummer|kundeidentifikasjon|betalingsreferanse)$/u.test(t)) return 'kid';
  if (/^(?:vin|vin[ .-]?(?:nr|no|nummer)\.?|vinnr|vinnummer|understellsnummer|understellsnr|chassisnummer|chassisnr)$/u.test(t)) return 'vin';
  if (/^(?:passord|password|wifi-passord|wi-fi passord|kodeord|nettverksnøkkel|passord\/pin|pin\/passord|pin|pin-kode|pinkode)$/u.test(t)) return 'passord';
  if (/^(?:nøkkelboks|nøkkelbokskode|nøkkelkode|kodelås|portkode|dørkode|alarmkode|garasjekode|inngangskode|adgangskode|kode|koder|door code|gate code|alarm code|entry code|access code|key box|keybox code|lock box|lockbox code)$/u.test(t)) return 'kode';
  if (/^(?:telefon|telefonnummer|tlf|tel|mobil|mobilnummer|mob|phone|cell|mobile)$/u.test(t)) return 'telefon';
  if (/^(?:bruker-id|brukerid|brukar-id|user id|user-id|userid)$/u.test(t)) return 'brukerid';
  if (/^(?:bruker|brukar|user)$/u.test(t)) return 'brukerbar';
  if (/^(?:konto|kontonr|kontonummer|bankkonto|bankkontonr|bankkontonummer|kontonr\.|account|account no)$/u.test(t)) return 'konto';
  if (/^(?:feide|feide-bruker|feide-brukernavn|feidenavn|feide-id|brukernavn|brukernavn feide|brukarnamn|user name|username|login|login-navn|pålogging|innlogging|e-post\/brukernavn|brukernavn\/e-post)$/u.test(t)) return 'bruker';
  if (/^(?:pass|passnr|passnummer|passport|passport no|oppholdskort|id-kort|identitetskort|reisedokument|førerkort|førerkortnr|dokumentnr|dokumentnummer|duf|duf-nr|duf-nummer|legitimasjon)(?:[ .-]?(?:nr|no|nummer))?\.?$/u.test(t)) return 'id';
  if (PERSONNUMMER.test(t) || ANDRE_NUMMER.test(t)) return 'nummer';
  if (/^(?:sak|saksnr|saks nr|saksnummer|saksreferanse|saksref|arkivsak|arkivsaksnr|arkivsaksnummer|journal|journalnr|journalnummer|journalpost|journalpostnummer|oppdrag)$/u.test(t)) return 'sak';
  if (/^(?:vår ref|vår referanse|deres ref|deres referanse|referanse)$/u.test(t)) return 'ref';
  if (/^(?:merknad|merknader|anmerkning|anmerkninger|notat|notater|kommentar|kommentarer|fritekst|hva gjelder det|vedtak gjelder)$/u.test(t)) return 'fritekst';
  if (/^(?:adresse|adresse 1|adresse 2|adresselinje 1|adresselinje 2|gateadresse|postadresse|bostedsadresse|hjemmeadresse|privatadresse|boligadresse|folkeregistrert adresse|address|street address|home address)$/u.test(t)) return 'adresse';
  if (/^(?:postnr|post nr|post-nr|postnummer|postkode|zip|zip code|postal code|postcode|post code)$/u.test(t)) return 'postnr';
  if (/^(?:poststed|sted|bosted|by|city|town|postnr og sted|postnr\/sted|postnummer og sted)$/u.test(t)) return 'poststed';
  return null;
}

/** A header of a column kind exists for the text. */
export function erKolonneoverskrift(tekst: string): boolean {
  return overskriftsart(tekst) !== null;
}

const HELSEOVERSKRIFT =
  /^(?:årsak|fraværsårsak|fraværsgrunn|grunn|diagnose|diagnoser|diagnosen|diagnosekode|diagnosekoder|icpc|icpc-2|icpc2-kode|icd|icd-10|henvist for|henvisningsårsak|helse|helseopplysninger|helsetilstand|allergi|allergier|allergier\/hensyn|helse\/allergi|hensyn|medisin|medisiner|medisinering|medikament|medikamenter|legemiddel|legemidler|faste medisiner|sykdom|sykdommer|sykehistorie|tilstand|tilrettelegging|særskilte behov|spesielle behov|fagforening|fagforbund|fagorganisasjon|organisert i|henvisning|siste prøve|prøvesvar)$/u;
const DIAGNOSEOVERSKRIFT = /^(?:diagnose|diagnoser|diagnosen|diagnosekode|diagnosekoder|icpc|icpc-2|icpc2-kode|icd|icd-10)$/u;
const FORSIKRING = /skade|polise|forsikring|krav|utbetal|beløp|erstatning|egenandel|reg\.nr|kjennemerke|takst|faktura|klage|bestilling|ordre|utmeld|medlem/u;
const INGEN_VERDI = /^(?:-|–|ingen|nei|ja|ok|n\/a|ukjent|\d+)$/iu;

// ---- Tables -----------------------------------------------------------------------------------

interface Tabell {
  hode: Tabellrad;
  rader: Tabellrad[];
}

// ---- The header of a text row ------------------------------------------------------------------

// Between two rows of one table stand only blank lines and separator lines ("---", "|--|--|", "===").
const SKILLELINJE = /^[-=+|:_ \t\u00a0\r]*$/u;
const NAVNEORD = /\p{Lu}\p{Ll}+/gu;

/**
 * A header cell: header-like text and no capitalised word that reads as a name: a known name
 * that is no word ("Kari Hansen"), or a longer word of no language ("Warsame"); a short one is
 * an abbreviation ("Adr", "Avd").
 */
function erHodecelle(tekst: string): boolean {
  if (!erOverskriftlik(tekst)) return false;
  if (overskriftsart(tekst) || erFeltnavn(tekst) || HELSEOVERSKRIFT.test(norm(tekst))) return true;
  for (const [o] of tekst.matchAll(NAVNEORD)) {
    const ord = erOrdform(o) || erEngelskOrd(o);
    if ((erFornavn(o) || erEtternavn(o)) && !ord) return false;
    if (!ord && o.length > 4 && !erVanligOrd(o)) return false;
  }
  return true;
}

const radslutt = (r: Tabellrad): number => r[r.length - 1].end;

/**
 * The tables of the text rows, each under its header, walking the rows in order. A row of header cells
 * becomes the header when it starts a table (nothing but blank or separator lines joins it
 * to the row before), stands right under the header (a header of two lines), or is at least
 * as long as the header or as the row under it (a new header inside the table); any other
 * text between two rows ends the header. A row of the header's length is read under it, a
 * row of another length is passed over without ending the table.
 */
export function radtabeller(tekst: string, rader: readonly Tabellrad[]): Tabell[] {
  const ut: Tabell[] = [];
  // What follows the last cell on its line belongs to that row; the lines after it, up to the
  // next row's first cell, are what stands between.
  const sammen = (a: Tabellrad, b: Tabellrad): boolean => {
    const mellom = tekst.slice(radslutt(a), b[0].start);
    const nl = mellom.indexOf('\n');
    return nl < 0 || mellom.slice(nl + 1).split('\n').every((l) => SKILLELINJE.test(l));
  };
  let nå: Tabell | null = null;
  let rettUnder = false;
  rader.forEach((r, i) => {
    const forrige = rader[i - 1];
    if (!forrige || !sammen(forrige, r)) {
      nå = null;
      rettUnder = false;
    }
    const neste = rader[i + 1];
    const fulle = r.filter((c) => c.tekst !== '');
    const hodelik = fulle.length > 0 && fulle.every((c) => erHodecelle(c.tekst));
    if (
      hodelik &&
      (nå === null || rettUnder || r.length >= nå.hode.length || (neste !== undefined && sammen(r, neste) && r.length === neste.length))
    ) {
      nå = { hode: r, rader: [] };
      ut.push(nå);
      rettUnder = true;
      return;
    }
    rettUnder = false;
    if (nå && r.length === nå.hode.length) nå.rader.push(r);
  });
  return ut;
}

/** The header cell over each cell of the text rows (`radtabeller`). */
export function radOverskrifter(tekst: string, rader: readonly Tabellrad[]): Map<Celle, Celle> {
  const ut = new Map<Celle, Celle>();
  for (const t of radtabeller(tekst, rader)) for (const r of t.rader) r.forEach((c, k) => ut.set(c, t.hode[k]));
  return ut;
}

interface Kandidat {
  type: KategoriId;
  start: number;
  end: number;
  kort: boolean;
  personreferanse: boolean;
}

const ÅR = /^(?:19|20)\d\d$/u;
const DATOFORM = /^\d{1,2}[./-]\d{1,2}[./-]\d{2,4}$|^\d{4}-\d{2}-\d{2}$/u;
const KORT_TALL = /^\d{1,4}\p{L}?$/u;

const STATUSORD = /^(?:aktiv|inaktiv|avsluttet|ferdig|utført|sendt|betalt|fakturert|mottatt|godkjent|venter|ok|ja|nei|ingen|ukjent|n\/a)$/iu;
const UTENLANDSK_TELEFON =
  /^(?:\+1[ .-]?\(?\d{3}\)?[ .-]?\d{3}[ .-]?\d{4}|\(\d{3}\)[ ]\d{3}-\d{4}|\d{3}-\d{3}-\d{4}|0\d{1,3}-\d{2,4}(?:[ -]\d{2,4}){1,3}|07[02369]\d{7}|07[02369][ -]?\d{3}[ -]?\d{2}[ -]?\d{2})$/u;
const BRUKERNAVN = /^\p{L}[\p{L}\d._-]{2,40}$/u;

/** A user name: a letter, then letters, digits, dots, underscores and hyphens; no ordinary word. */
const erBrukernavn = (t: string): boolean => BRUKERNAVN.test(t) && (/[\d._]/u.test(t) || !erVanligOrd(t.toLowerCase()));

function verdi(kind: Art, c: Celle): { start: number; end: number; kort: boolean } | null {
  const t = c.tekst;
  if (kind === 'fritekst') {
    // A remark in its own words: a status word or a number says nothing of the person.
    return t.length <= 2000 && /\p{L}{3}/u.test(t) && !STATUSORD.test(t) && !erTom(t) ? { start: c.start, end: c.end, kort: false } : null;
  }
  if (!t || t.length > 60 || /[\n\t]/u.test(t) || erTom(t)) return null;
  const hel = { start: c.start, end: c.end };
  switch (kind) {
    case 'kode': {
      const m = /^(\d{3,8})#?$/u.exec(t);
      return m ? { start: c.start, end: c.start + m[1].length, kort: svakKode(m[1]) } : null;
    }
    case 'passord':
      if (/\s/u.test(t) || t.length < 3 || t.length > 40 || /^(?:ukjent|glemt|endret|sendt|sendes|mangler|nei|ja|ingen|samme|se|n\/a|tbd|tba|[-–—]+|[?x*•.]+)$/iu.test(t)) return null;
      return { ...hel, kort: /^\d+$/u.test(t) ? svakKode(t) : /^\p{L}{1,6}$/u.test(t) };
    case 'postnr':
      return /^\d{4}$/u.test(t) ? { ...hel, kort: true } : null;
    case 'poststed': {
      const m = /^(?:(\d{4})[ ]+)?(\p{Lu}[\p{L}'-]{1,30}(?:[ ]\p{Lu}[\p{L}'-]{1,30}){0,2})$/u.exec(t);
      // A place, not a room or a word: "Oslo", "Vestre Toten", never "Kontor" or "Hjemme".
      const sted = !!m && (erIStedslista(m[2]) || m[2].split(' ').every((o) => erIStedslista(o) || !erVanligOrd(o)));
      return sted ? { ...hel, kort: false } : null;
    }
    case 'bruker':
      return erBrukernavn(t) ? { ...hel, kort: false } : null;
    case 'brukerid':
      if (/^\d{3,12}$/u.test(t)) return { ...hel, kort: KORT_TALL.test(t) };
      return erBrukernavn(t) ? { ...hel, kort: false } : null;
    case 'brukerbar':
      return /[\d._]/u.test(t) && erBrukernavn(t) ? { ...hel, kort: false } : null;
    case 'telefon':
      // The Norwegian forms are the rules' own; under the header only the foreign ones are added.
      return UTENLANDSK_TELEFON.test(t) ? { ...hel, kort: false } : null;
    case 'vin': {
      const s = t.replace(/[ -]/gu, '');
      if (/[ -]{2}/u.test(t) || !/^[A-HJ-NPR-Z\d]{17}$/u.test(s)) return null;
      return (s.match(/\d/gu) ?? []).length >= 2 && (s.match(/[A-Z]/gu) ?? []).length >= 2 ? { ...hel, kort: false } : null;
    }
    case 'kid':
      return /^\d[\d ]{1,31}$/u.test(t) && t.length <= 32 ? { ...hel, kort: false } : null;
    case 'id': {
      const m = /(?<![\p{L}\p{N}])(?:(?:19|20)\d{2}[ ]?\d{6}[ ]?\d{2}|\p{Lu}{1,3}\d{6,9}|\d{7,12})(?![\p{L}\p{N}])/u.exec(t);
      if (!m || /^(?:19|20)\d{6}$/u.test(m[0])) return null;
      return { start: c.start + m.index, end: c.start + m.index + m[0].length, kort: false };
    }
    case 'nummer':
    case 'sak':
    case 'ref':
      if (DATOFORM.test(t) || ÅR.test(t) || !/\d/u.test(t) || /\s{2}/u.test(t)) return null;
      if (kind === 'nummer' && !/^(?:\p{L}{1,4}[- ]?)?\d[\p{L}\d/-]*(?:[ ][\p{L}\d/-]+)*$/u.test(t)) return null;
      if (kind !== 'nummer' && !/^(?:\p{L}{1,4}-)?\d{1,7}(?:[/-]\d{1,7}){0,3}(?:-\p{L}{1,4})?$/u.test(t)) return null;
      return { ...hel, kort: KORT_TALL.test(t) };
    case 'adresse': {
      if (/^(?:ukjent|flyttet|utflyttet|sluttet|utvandret|død|avdød|ikke|mangler|se|sperret|hemmelig|skjermet|adressesperre)(?![\p{L}])/iu.test(t)) return null;
      const postboks = /^postboks[ ]\d{1,5}/iu.exec(t);
      if (postboks) return { start: c.start, end: c.start + postboks[0].length, kort: false };
      const g = gateadresseVedStart(t);
      return g ? { start: c.start, end: c.start + g.lengde, kort: false } : null;
    }
    case 'konto':
      return null;
  }
}

const TYPE: Record<Exclude<Art, 'konto' | 'kid'>, KategoriId> = {
  vin: 'idnr', telefon: 'phone', brukerid: 'idnr', brukerbar: 'idnr', fritekst: 'merknad', kode: 'secret', passord: 'secret', nummer: 'saksnr', sak: 'saksnr', ref: 'saksnr', adresse: 'address', postnr: 'postnr', poststed: 'address', id: 'idnr', bruker: 'idnr',
};

/** The account check digit alone, whatever else the digits pass. */
function kontoKontroll(tekst: string): boolean {
  const s = tekst.replace(/\D/gu, '');
  if (s.length !== 11) return false;
  const k = mod11Kontroll(s, [5, 4, 3, 2, 7, 6, 5, 4, 3, 2]);
  return k >= 0 && k === s.charCodeAt(10) - 48;
}

const ANSVARLIG_HODE =
  /^(?:ansv|ansvarlig|ansvarshavende|saksbehandler|saksb|behandler|fastlege|lege|leder|nærmeste leder|kontaktlærer|lærer|kontaktperson|utført av|utfører|registrert av|opprettet av|godkjent av|signert|signatur|attestert|hvem ringer)\.?$/u;
const ORGNR_HODE = /^(?:org\.?[ ]?nr|orgnr|org nummer|organisasjonsnummer|organisasjonsnr|foretaksnummer)$/u;

/**
 * The column pass: values under recognised headers become findings (a finding of a weaker
 * kind under them gives way), and a national number under an account header that is a valid
 * account number is an account.
 */
export function kolonnepass(funn: Funn[], inn: Kjerneinndata): Funn[] {
  const t = inn.tekst;
  if (!/nr|nummer|id|adresse|address|sak|journal|oppdrag|post|ref|nøkkel|kode|merkn|anmerkn|notat|komment|fritekst|gjelder|feide|bruk|login|pålogg|innlogg|user|pass|duf|reisedok|oppholdskort|førerkort|legitimasjon|visum|kid|betalingsref|vin|understell|chassis|telefon|tlf|mobil|phone|konto|account|pin|zip/iu.test(t)) return funn;
  const alle = radtabeller(t, tabellrader(inn)).filter((tab) => tab.hode.some((c) => overskriftsart(c.tekst) !== null));
  if (alle.length === 0) return funn;
  const kandidater: Kandidat[] = [];
  const kontoceller: Celle[] = [];
  const kidceller: Celle[] = [];
  for (const tab of alle) {
    const arter = tab.hode.map((c) => overskriftsart(c.tekst));
    const harOrgnr = tab.hode.some((c) => ORGNR_HODE.test(norm(c.tekst)));
    // A postcode and a place in their own columns beside a person are where the person lives.
    const harAdresse = arter.includes('adresse') || arter.includes('poststed');
    // The person a row is about, not the one who handled it.
    const personkolonne = tab.hode.map((c) => !ANSVARLIG_HODE.test(norm(c.tekst)));
    for (const rad of tab.rader) {
      const medPerson = rad.some((c, i) => personkolonne[i] && funn.some((f) => f.type === 'person' && f.start >= c.start && f.end <= c.end));
      rad.forEach((c, i) => {
        const art = arter[i];
        if (!art) return;
        if (art === 'kid') {
          if (verdi(art, c)) kidceller.push(c);
          return;
        }
        if (art === 'fritekst' && !medPerson) return;
        if (art === 'konto') {
          kontoceller.push(c);
          return;
        }
        if (art === 'adresse' && harOrgnr) return;
        if ((art === 'postnr' || art === 'poststed') && (!harAdresse || !medPerson)) return;
        if (art === 'kode' && /^koder?$/u.test(norm(tab.hode[i].tekst)) && !rad.some((d, j) => j !== i && d.tekst.length <= 30 && harDørord(d.tekst))) return;
        const v = verdi(art, c);
        if (!v) return;
        kandidater.push({
          type: TYPE[art], start: v.start, end: v.end, kort: v.kort,
          personreferanse: art === 'nummer' && PERSONNUMMER.test(norm(tab.hode[i].tekst)),
        });
      });
    }
  }
  let ut = funn;
  // Account and phone numbers in a KID column are the payment's reference.
  if (kidceller.length) {
    const før = ut.length;
    ut = ut.filter((f) => !((f.type === 'kontonr' || (f.type === 'phone' && !/\s/u.test(f.text))) && kidceller.some((c) => c.start <= f.start && f.end <= c.end)));
    if (ut.length === før) ut = funn;
  }
  // An account column's eleven digits are an account even where they also pass as a national number.
  if (kontoceller.length) {
    ut = ut.map((f) => {
      if ((f.type !== 'fnr' && f.type !== 'dnr') || !kontoceller.some((c) => c.start <= f.start && f.end <= c.end)) return f;
      if (!kontoKontroll(f.text)) return f;
      return { ...f, type: 'kontonr' as const, entityKey: entitetsnøkkel('kontonr', f.text) };
    });
  }
  if (kandidater.length === 0) return ut === funn ? funn : etterStart(ut);
  kandidater.sort((a, b) => a.start - b.start);
  const SVAKE = new Set<KategoriId>(['phone', 'orgnr', 'kontonr', 'date', 'postnr', 'saksnr', 'idnr', 'secret']);
  let forrigeSlutt = -1;
  const fjern = new Set<Funn>();
  const nye: Funn[] = [];
  for (const k of kandidater) {
    if (k.start < forrigeSlutt) continue;
    if (k.type === 'merknad') {
      // A remark is taken whole, over whatever was found inside it; the findings inside stay.
      nye.push(lagFunn({ type: 'merknad', text: t.slice(k.start, k.end), start: k.start, end: k.end, confidence: 0.7, source: 'regel', overTreff: true, medPerson: true, iRad: true, celle: FYLT_CELLE }, inn.fileId));
      forrigeSlutt = k.end;
      continue;
    }
    const over = ut.filter((f) => f.start < k.end && k.start < f.end && !fjern.has(f));
    if (over.some((f) => !SVAKE.has(f.type) || (f.type === k.type && f.start === k.start && f.end === k.end))) {
      const lik = over.find((f) => f.type === 'saksnr' && f.start === k.start && f.end === k.end);
      if (lik && k.personreferanse && !lik.personreferanse) lik.personreferanse = true;
      continue;
    }
    // A national number or an account that validates stays what it is.
    if (over.some((f) => (f.type === 'kontonr' && erKontonr(f.text)) || ((f.type === 'fnr' || f.type === 'dnr') && sjekkFødselsnummer(f.text).ok))) continue;
    for (const f of over) fjern.add(f);
    nye.push(
      lagFunn(
        {
          type: k.type, text: t.slice(k.start, k.end), start: k.start, end: k.end, confidence: 0.8, source: 'regel',
          ...(k.kort ? { bakMerkelapp: true as const, iRad: true as const } : {}),
          ...(k.personreferanse ? { personreferanse: true as const } : {}),
        },
        inn.fileId,
      ),
    );
    forrigeSlutt = k.end;
  }
  if (nye.length === 0 && fjern.size === 0) return ut === funn ? funn : etterStart(ut);
  return etterStart([...ut.filter((f) => !fjern.has(f)), ...nye]);
}

/**
 * Health values in table rows: a cell under a health header in a row that names a person (or,
 * in a health-dense document, under a diagnosis header in any row) is health information about
 * that person.
 */
export function helseceller(funn: Funn[], inn: Kjerneinndata, tett = false): Funn[] {
  if (!/allergi|medisin|medikament|legemid|diagnose|sykdom|helse|hensyn|årsak|grunn|tilstand|icpc|icd|behov|tilrettelegging|fagforen|fagforb|fagorg|organisert|henvis|prøve/iu.test(inn.tekst)) return funn;
  const rader = tabellrader(inn);
  const hodeAv = radOverskrifter(inn.tekst, rader);
  const nye: Funn[] = [];
  const fjern = new Set<Funn>();
  for (const rad of rader) {
    if (!hodeAv.has(rad[0])) continue;
    const hoder = rad.map((c) => norm(hodeAv.get(c)?.tekst ?? ''));
    const forsikring = hoder.some((h) => FORSIKRING.test(h));
    const medPerson = rad.some((c) => funn.some((f) => f.type === 'person' && f.start >= c.start && f.end <= c.end));
    if (!medPerson && !tett) continue;
    rad.forEach((c, i) => {
      const h = hoder[i];
      if (!HELSEOVERSKRIFT.test(h) || !(medPerson || DIAGNOSEOVERSKRIFT.test(h))) return;
      if (forsikring && /^(?:årsak|grunn)$/u.test(h)) return;
      if (!c.tekst || INGEN_VERDI.test(c.tekst) || erTom(c.tekst)) return;
      const over = funn.filter((f) => f.start < c.end && c.start < f.end);
      if (over.some((f) => f.type !== 'health' || f.start < c.start || f.end > c.end || (f.start === c.start && f.end === c.end))) return;
      for (const f of over) fjern.add(f);
      nye.push(
        lagFunn(
          { type: 'health', text: c.tekst, start: c.start, end: c.end, confidence: 0.75, source: 'regel', medPerson: true, iRad: true, celle: FYLT_CELLE },
          inn.fileId,
        ),
      );
    });
  }
  return nye.length ? etterStart([...funn.filter((f) => !fjern.has(f)), ...nye]) : funn;
}

const FNR_HODE = /^(?:f\.nr|fnr|fødselsnr|fødselsnummer|fød\.nr|personnr|personnummer|p-nr|pnr|d-nr|dnr|d-nummer|pid|fødselsnummer \(11 siffer\))$/u;

/** The header of the table column an offset lies in, when the table has a header row. */
export function kolonneoverskrifter(inn: Kjerneinndata): (a: number, b: number) => string | undefined {
  const plass = kolonneplass(inn);
  return (a, b) => plass(a, b)?.hode.tekst;
}

/** The cell of a table row holding a range, with the header cell of its column. */
function kolonneplass(inn: Kjerneinndata): (a: number, b: number) => { celle: Celle; hode: Celle } | undefined {
  let celler: Array<{ celle: Celle; hode: Celle }> | undefined;
  return (a, b) => {
    if (!celler) {
      celler = [];
      for (const [c, hode] of radOverskrifter(inn.tekst, tabellrader(inn))) celler.push({ celle: c, hode });
    }
    return celler.find(({ celle: c }) => c.start <= a && b <= c.end);
  };
}

/** The header names a national number. */
export const erFnrOverskrift = (tekst: string): boolean => FNR_HODE.test(norm(tekst));

// ---- False positives in reference columns, birth dates under their header ----------------------

// ---- The cell index: every cell block in order, and for each column the header chain in force
// at each of its rows. A header may stand over other headers ("Pasient" over "Fødselsnummer"),
// so a column's chain holds the header nearest the value first and up to three headers stacked
// above it; a header-like text right below a value is a remark in the column, not a new header.

export interface Cellested {
  ark?: unknown;
  kol?: number;
  rad?: number;
  formel?: unknown;
}

export interface Celleblokk {
  start: number;
  end: number;
  celle?: unknown;
}

export interface Kolonne {
  /** The row numbers of the column's cells, in increasing order. */
  rader: number[];
  /** For each of those rows the header chain in force, nearest header first. */
  nærmeste: Array<readonly string[] | undefined>;
  /** For each of those rows the cell's own text when it is header-like (a header or a remark). */
  hodelik: Array<string | undefined>;
}

export interface Celleindeks {
  tekst: string;
  celler: Celleblokk[];
  kolonner: Map<string, Kolonne>;
}

const LENGSTE_KJEDE = 4;
const stedAv = (b: Celleblokk): Cellested | undefined => (b.celle && typeof b.celle === 'object' ? (b.celle as Cellested) : undefined);
const nøkkel = (c: Cellested): string => `${String(c.ark)}:${c.kol}`;

const hurtig = new WeakMap<readonly Celleblokk[], Celleindeks | null>();

/** The cell index of a document's blocks; undefined when no block is a spreadsheet cell. */
export function lagCelleindeks(tekst: string, blokker: readonly Celleblokk[]): Celleindeks | undefined {
  const kjent = hurtig.get(blokker);
  if (kjent !== undefined && (kjent === null || kjent.tekst === tekst)) return kjent ?? undefined;
  const celler = blokker.filter((b) => stedAv(b) !== undefined).sort((a, b) => a.start - b.start);
  if (celler.length === 0) {
    hurtig.set(blokker, null);
    return undefined;
  }
  const perKolonne = new Map<string, Array<{ rad: number; tekst: string }>>();
  for (const b of celler) {
    const c = stedAv(b)!;
    if (c.formel || typeof c.kol !== 'number' || typeof c.rad !== 'number') continue;
    const k = nøkkel(c);
    const liste = perKolonne.get(k) ?? [];
    liste.push({ rad: c.rad, tekst: cellenorm(tekst.slice(b.start, b.end)) });
    perKolonne.set(k, liste);
  }
  const kolonner = new Map<string, Kolonne>();
  for (const [k, liste] of perKolonne) {
    liste.sort((a, b) => a.rad - b.rad);
    const rader: number[] = [];
    const nærmeste: Array<readonly string[] | undefined> = [];
    const hodelik: Array<string | undefined> = [];
    const art: Array<'hode' | 'merknad' | 'verdi'> = [];
    let kjede: readonly string[] | undefined;
    for (let i = 0; i < liste.length; i++) {
      const { rad, tekst: t } = liste[i];
      const rettOver = i > 0 && liste[i - 1].rad === rad - 1 ? i - 1 : -1;
      let a: 'hode' | 'merknad' | 'verdi' = erOverskriftlik(t) ? 'hode' : 'verdi';
      if (a === 'hode' && rettOver >= 0 && art[rettOver] !== 'hode' && !erFeltnavn(t)) a = 'merknad';
      if (a === 'hode') {
        const ny = [t];
        for (let j = i - 1; j >= 0 && ny.length < LENGSTE_KJEDE && art[j] === 'hode' && liste[j].rad === liste[j + 1].rad - 1; j--) ny.push(liste[j].tekst);
        kjede = ny;
      }
      art.push(a);
      rader.push(rad);
      nærmeste.push(kjede);
      hodelik.push(a === 'verdi' ? undefined : t);
    }
    kolonner.set(k, { rader, nærmeste, hodelik });
  }
  const indeks: Celleindeks = { tekst, celler, kolonner };
  hurtig.set(blokker, indeks);
  return indeks;
}

/** The cell block holding an offset. */
export function cellePå(indeks: Celleindeks, p: number): Celleblokk | undefined {
  const c = indeks.celler;
  let lo = 0;
  let hi = c.length - 1;
  while (lo <= hi) {
    const m = (lo + hi) >> 1;
    if (c[m].end <= p) lo = m + 1;
    else if (c[m].start > p) hi = m - 1;
    else return c[m];
  }
  return undefined;
}

/** The header chain of the cell at an offset, as of the nearest row above it. */
export function overskrifterFor(indeks: Celleindeks, p: number): readonly string[] | undefined {
  const b = cellePå(indeks, p);
  const c = b && stedAv(b);
  if (!c || c.formel || typeof c.rad !== 'number') return undefined;
  const k = indeks.kolonner.get(nøkkel(c));
  if (!k) return undefined;
  let lo = 0;
  let hi = k.rader.length - 1;
  let funnet = -1;
  while (lo <= hi) {
    const m = (lo + hi) >> 1;
    if (k.rader[m] < c.rad) {
      funnet = m;
      lo = m + 1;
    } else hi = m - 1;
  }
  return funnet < 0 ? undefined : k.nærmeste[funnet];
}

/** The nearest header-like cell above the cell at an offset, through an unbroken column. */
export function hodeRettOver(indeks: Celleindeks, p: number): string | undefined {
  const b = cellePå(indeks, p);
  const c = b && stedAv(b);
  if (!c || c.formel || typeof c.rad !== 'number') return undefined;
  const k = indeks.kolonner.get(nøkkel(c));
  const i = k ? k.rader.indexOf(c.rad) : -1;
  if (!k || i < 0) return undefined;
  for (let j = i - 1; j >= 0 && k.rader[j] === k.rader[j + 1] - 1; j--) if (k.hodelik[j] !== undefined) return k.hodelik[j];
  return undefined;
}

/** The cell at start holds the range, and its trimmed text is the range's text. */
export function fyllerCellen(tekst: string, indeks: Celleindeks, start: number, end: number): boolean {
  const b = cellePå(indeks, start);
  return !!b && end <= b.end && tekst.slice(b.start, b.end).trim() === tekst.slice(start, end);
}

/** The header chain over a spreadsheet cell that holds the range, nearest header first. */
export function arkoverskrifter(inn: Kjerneinndata, a: number, b: number): readonly string[] | undefined {
  const indeks = lagCelleindeks(inn.tekst, inn.blokker);
  if (!indeks) return undefined;
  const celle = cellePå(indeks, a);
  return celle && b <= celle.end ? overskrifterFor(indeks, a) : undefined;
}

/** The headers over an offset's column: a spreadsheet's header chain, else the table's header row. */
export function kolonnehoder(inn: Kjerneinndata): (a: number, b: number) => readonly string[] | undefined {
  const kolonne = kolonneoverskrifter(inn);
  return (a, b) => {
    const kjede = arkoverskrifter(inn, a, b);
    if (kjede) return kjede;
    const h = kolonne(a, b);
    return h === undefined ? undefined : [h];
  };
}

const REFERANSELINJE = /^(?:faktura|ordre|bestilling|bilag|avtale|kontrakt|sak|journal|prosjekt|dokument)(?:[ .-]?(?:nr|nummer)|-id)?\.?[ ]*[:.#]?$/iu;

/** The runs of three or more findings whose values each are one more than the one before. */
function løpAv(funn: readonly Funn[], verdi: (f: Funn) => bigint): Funn[][] {
  const sortert = [...funn].sort((a, b) => { const [x, y] = [verdi(a), verdi(b)]; return x < y ? -1 : x > y ? 1 : 0; });
  const ut: Funn[][] = [];
  for (let i = 0; i < sortert.length; ) {
    let j = i;
    let n = 1;
    // Equal values (one number written twice) belong to the run without lengthening it.
    while (j + 1 < sortert.length && (verdi(sortert[j + 1]) === verdi(sortert[j]) + 1n || verdi(sortert[j + 1]) === verdi(sortert[j]))) {
      if (verdi(sortert[j + 1]) !== verdi(sortert[j])) n++;
      j++;
    }
    if (n >= 3) ut.push(sortert.slice(i, j + 1));
    i = j + 1;
  }
  return ut;
}

interface Htmlrad {
  start: number;
  celler: string[];
}

const htmlMinne = new Map<string, Htmlrad[]>();
const CELLE = /<t([dh])\b[^>]*>([\s\S]*?)(?=<t[dh]\b|<\/tr|<tr\b|<\/table|$)/giu;

/** The cells of the row that starts at `start`: their kinds and tag-stripped texts. */
function htmlceller(tekst: string, start: number): Array<{ th: boolean; tekst: string }> {
  const slutt = /<\/tr|<tr\b|<\/table/iu.exec(tekst.slice(start + 3));
  const rad = tekst.slice(start, slutt ? start + 3 + slutt.index : tekst.length);
  return [...rad.matchAll(CELLE)].map((m) => ({ th: m[1].toLowerCase() === 'h', tekst: cellenorm(m[2].replace(/<[^>]*>/gu, ' ')) }));
}

/** The rows of "<th>" cells of an HTML text, read once per text. */
function htmlHoderader(tekst: string): Htmlrad[] {
  let rader = htmlMinne.get(tekst);
  if (!rader) {
    rader = [];
    for (const m of tekst.matchAll(/<tr\b/giu)) {
      const celler = htmlceller(tekst, m.index);
      if (celler.length && celler.some((c) => c.th)) rader.push({ start: m.index, celler: celler.map((c) => c.tekst) });
    }
    if (htmlMinne.size > 8) htmlMinne.clear();
    htmlMinne.set(tekst, rader);
  }
  return rader;
}

/** The header of the HTML table column an offset right after "<td ...>" lies in. */
export function htmlOverskrift(tekst: string, p: number): string | undefined {
  if (!/<td\b[^>]*>\s*$/iu.test(tekst.slice(Math.max(0, p - 300), p))) return undefined;
  const før = tekst.slice(Math.max(0, p - 2000), p);
  const tr = før.search(/<tr\b(?![\s\S]*<tr\b)/iu);
  if (tr < 0) return undefined;
  const radstart = p - før.length + tr;
  const kolonne = (tekst.slice(radstart, p).match(/<t[dh]\b/giu) ?? []).length - 1;
  const hode = htmlHoderader(tekst).filter((r) => r.start < radstart).at(-1);
  if (!hode || /<\/?table\b/iu.test(tekst.slice(hode.start, radstart))) return undefined;
  const celler = htmlceller(tekst, radstart);
  return celler.length === hode.celler.length ? hode.celler[kolonne] : undefined;
}

type Telefonklasse = 'telefon' | 'annet' | 'person' | null;

const TELEFONORD = '(?:tlf|tel|telefon|telefonnummer|telefonnr|mobil|mobilnummer|mobilnr|mobile|mob|phone|m(?=[ ]*:)|ring(?:[ ](?:meg|oss|deg))?)';
const TELEFON_SLUTT = new RegExp(`(?<![\\p{L}])${TELEFONORD}(?:[ ]på)?[ .:#\\d-]{0,6}$`, 'iu');
const TELEFON_KOLON = new RegExp(`(?<![\\p{L}])${TELEFONORD}(?![\\p{L}])[^:\\n]{0,24}:`, 'iu');
const TELEFONLAPP =
  /(?<![\p{L}])(?:\p{L}*(?:telefon|tlf|mobil|direkte)\p{L}*|mob|tel|dir|t|d|m|arbeid|jobb|privat|hjem|hjemme|kontor|sentralbord|faks|fax|vakt)[ .]?(?:nr|nummer)?\.?[ ]*(?:\([^)\n]*\))?[ ]*:[ ]*$/iu;
const TELEFONSTAMME = /telefon|mobil|tlf|phone|direkte/iu;
const IDLAPP = /(?:nr|nummer|referanse)\.?$|^id$|[-_]id$/iu;

/** What a phone finding's place says it is: a phone, some other number, a person's number, or nothing. */
function telefonklasse(f: Funn, funn: readonly Funn[], inn: Kjerneinndata, kolonne: (a: number, b: number) => string | undefined, dybde = 0): Telefonklasse {
  const t = inn.tekst;
  const linjestart = t.lastIndexOf('\n', f.start - 1) + 1;
  const linjeslutt = (() => { const e = t.indexOf('\n', f.end); return e < 0 ? t.length : e; })();
  const før = t.slice(Math.max(linjestart, f.start - 48), f.start);
  const ordFør = /(\S+)\s*$/u.exec(t.slice(linjestart, f.start))?.[1] ?? '';
  if (
    TELEFON_SLUTT.test(før) || (TELEFON_KOLON.test(før) && !/født|fødsel|dob|birth/iu.test(før)) || TELEFONLAPP.test(før) ||
    /(?:^|\n)[ \t]*TEL[;:]/u.test(t.slice(Math.max(linjestart, f.start - 100), f.start)) ||
    /^(?:\+47|0047)/u.test(f.text) || /\+47\)?[ ]?$/u.test(før) || TELEFONSTAMME.test(ordFør)
  ) return 'telefon';
  const rad = tabellrader(inn).find((r) => r[0].start <= f.start && f.end <= r[r.length - 1].end);
  const i = rad ? rad.findIndex((c) => c.start <= f.start && f.end <= c.end) : -1;
  if (rad && i > 0 && rad[i - 1].tekst.length <= 30 && TELEFONSTAMME.test(rad[i - 1].tekst)) return 'telefon';
  // HTML: the cell before in the same row names a phone.
  const html = /<td[^>]*>([^<]*)<\/td>\s*<td[^>]*>\s*$/iu.exec(t.slice(Math.max(0, f.start - 300), f.start));
  if (html && TELEFONSTAMME.test(html[1])) return 'telefon';
  // A phone joined to the one before it by a separator reads as that one does.
  if (dybde < 8) {
    const forrige = funn.filter((g) => g.type === 'phone' && g.end <= f.start).at(-1);
    if (forrige && /^[ ]*(?:[,;/&–-]|og|eller)[ ]*$/u.test(t.slice(forrige.end, f.start)) && telefonklasse(forrige, funn, inn, kolonne, dybde + 1) === 'telefon') return 'telefon';
  }
  if (dybde > 0) return null;
  const hode = arkoverskrifter(inn, f.start, f.end)?.[0] ?? (t.includes('<t') ? htmlOverskrift(t, f.start) : undefined) ?? kolonne(f.start, f.end);
  if (hode !== undefined && TELEFONSTAMME.test(hode)) return 'telefon';
  const idlapp = (l: string): boolean => !TELEFONSTAMME.test(l) && !/^kontakt[ ]?nr\.?$/iu.test(l) && (IDLAPP.test(l.replace(/:$/u, '')) || erReferanseetikett(l.replace(/:$/u, '')));
  if ((hode !== undefined && idlapp(hode)) || (ordFør && !/[,;|)–-]$/u.test(ordFør) && !/\t/u.test(/\s*$/u.exec(t.slice(linjestart, f.start))![0]) && idlapp(ordFør))) return 'annet';
  const iRad = (g: Funn): boolean => (rad ? g.start >= rad[0].start && g.end <= rad[rad.length - 1].end : g.start >= linjestart && g.end <= linjeslutt);
  if (funn.some((g) => g.type === 'person' && (iRad(g) || (g.start >= linjestart && g.end <= linjeslutt)))) return 'person';
  return null;
}

const KID_FØR = /(?<![\p{L}])(?:KID|\(KID\)|KID-nr\.?|KID[ ]nummer|kundeidentifikasjon|betalingsreferanse(?:[ ]\(KID\))?|referanse[ ]\(KID\))(?:[ ]\([^)\n]{0,25}\))?(?:[ ](?:er|is))?[ ]*[:.]?[ ]*$/u;
const KID_MANGLER = /(?:uten|ingen|mangler|glemte)[ ]KID|konto\/KID|KID[ ]og[ ]konto|spørsmål[ ]om[ ]KID/iu;

/**
 * Numbers that only look like personal data: a phone, organisation or account number under a
 * reference or KID column or right after a KID label, and organisation and account numbers
 * that run one after another (a numbering, not a person's).
 */
export function falskePositiver(funn: Funn[], inn: Kjerneinndata): Funn[] {
  const t = inn.tekst;
  const kandidater = funn.filter((f) => f.type === 'phone' || f.type === 'orgnr' || f.type === 'kontonr');
  if (kandidater.length === 0 && !funn.some((f) => f.type === 'postnr')) return funn;
  const kolonne = kolonneoverskrifter(inn);
  const hoder = kolonnehoder(inn);
  const borte = new Set<Funn>();
  for (const f of kandidater) {
    const hode = hoder(f.start, f.end);
    if (hode !== undefined && (erReferanseetikett(hode) || /^(?:kid|kid-nr|kidnummer|kid no|kundeidentifikasjon|betalingsreferanse)$/u.test(norm(hode[0])))) {
      borte.add(f);
      continue;
    }
    if (f.type === 'orgnr') continue;
    const linjestart = t.lastIndexOf('\n', f.start - 1) + 1;
    // "Fakturanr:" on its own line and the number first on the next.
    if (f.type === 'phone' && !/\s|^\+|^00/u.test(f.text) && linjestart > 0 && t.slice(linjestart, f.start).trim() === '') {
      const forrige = t.slice(t.lastIndexOf('\n', linjestart - 2) + 1, linjestart - 1);
      if (REFERANSELINJE.test(forrige.trim())) {
        borte.add(f);
        continue;
      }
    }
    const før = t.slice(Math.max(linjestart, f.start - 48), f.start);
    if (KID_FØR.test(før) && !KID_MANGLER.test(t.slice(linjestart, f.end + 20))) {
      const unntak = (f.type === 'kontonr' && /^\d{4}\.\d{2}\.\d{5}$/u.test(f.text)) || (f.type === 'phone' && /\s|^\+|^00/u.test(f.text));
      if (!unntak) borte.add(f);
    }
  }
  // Running numbers: three or more values each one more than the one before.
  const verdi = (f: Funn): bigint => BigInt(f.text.replace(/\D/gu, '') || '0');
  for (const type of ['orgnr', 'kontonr'] as const) for (const løp of løpAv(kandidater.filter((f) => f.type === type), verdi)) for (const f of løp) borte.add(f);
  // Phones in a run are a numbering unless their place says phone; a run is kept where it names people.
  const svar = new Map<Funn, Telefonklasse>();
  const klasse = (f: Funn): Telefonklasse => {
    let k = svar.get(f);
    if (k === undefined) svar.set(f, (k = telefonklasse(f, funn, inn, kolonne)));
    return k;
  };
  for (const løp of løpAv(kandidater.filter((f) => f.type === 'phone' && !borte.has(f)), verdi)) {
    for (const rest of løpAv(løp.filter((f) => klasse(f) !== 'telefon'), verdi)) {
      if (rest.some((f) => klasse(f) === 'annet')) for (const f of rest) borte.add(f);
      else for (const r of løpAv(rest.filter((f) => klasse(f) !== 'person'), verdi)) for (const f of r) borte.add(f);
    }
  }
  // Postcodes in a spreadsheet of nothing personal are a register of places.
  const personlig = new Set<string>(['person', 'fnr', 'dnr', 'idnr', 'email', 'phone', 'address', 'kontonr', 'iban', 'secret']);
  if (inn.blokker.some((b) => b.celle) && !funn.some((f) => !borte.has(f) && personlig.has(f.type))) {
    for (const f of funn) if (f.type === 'postnr' && arkoverskrifter(inn, f.start, f.end) !== undefined) borte.add(f);
  }
  return borte.size ? funn.filter((f) => !borte.has(f)) : funn;
}

const FØDSELSDATOHODE = /^(?:fødselsdato|fodselsdato|fødselsdag|født|fødd|f\.dato|f dato|dob|d\.o\.b|date of birth|birth date|birthdate)$/u;
const DATOKANDIDAT =
  /(?<![\p{L}\p{N}])(?:\d{1,2}[./-]\d{1,2}[./-](?:\d{4}|\d{2})|\d{4}-\d{2}-\d{2}|\d{1,2}\.?[ ](?:jan|feb|mar|apr|mai|jun|jul|aug|sep|okt|nov|des)\p{L}*\.?[ ]\d{4}|\d{8}|\d{6})(?![\p{L}\p{N}])/giu;

function ekteDato(d: number, m: number, å: number): boolean {
  if (m < 1 || m > 12 || d < 1) return false;
  return d <= new Date(Date.UTC(å, m, 0)).getUTCDate();
}

function sifferdato(s: string): boolean {
  if (s.length === 6) {
    const [d, m, å] = [+s.slice(0, 2), +s.slice(2, 4), +s.slice(4)];
    return ekteDato(d, m, 2000 + å) || ekteDato(d, m, 1900 + å);
  }
  const [d, m, å] = [+s.slice(0, 2), +s.slice(2, 4), +s.slice(4)];
  if (å >= 1900 && å <= 2099 && ekteDato(d, m, å)) return true;
  const [å2, m2, d2] = [+s.slice(0, 4), +s.slice(4, 6), +s.slice(6)];
  return å2 >= 1900 && å2 <= 2099 && ekteDato(d2, m2, å2);
}

/** Dates under a date-of-birth column are birth dates. */
export function fødselsdatopass(funn: Funn[], inn: Kjerneinndata): Funn[] {
  const t = inn.tekst;
  if (!/fød|fod|f\.dato|fdato|dob|birth/iu.test(t)) return funn;
  const kolonne = kolonnehoder(inn);
  const indeks = lagCelleindeks(t, inn.blokker);
  const plass = kolonneplass(inn);
  // A digit run is a date only as the whole value of its cell; and it takes a phone number's
  // place only right under the birth-date header (a header between them heads it instead).
  const fyller = (a: number, b: number): boolean => {
    if (indeks && cellePå(indeks, a)) return fyllerCellen(t, indeks, a, b);
    const p = plass(a, b);
    return !!p && p.celle.start === a && p.celle.end === b;
  };
  const rettOver = (a: number, b: number): string | undefined => {
    if (indeks && cellePå(indeks, a)) return hodeRettOver(indeks, a);
    const p = plass(a, b);
    return p && !/\n[ \t\r]*\n/u.test(t.slice(p.hode.end, p.celle.start)) ? p.hode.tekst : undefined;
  };
  const nye: Funn[] = [];
  const borte = new Set<Funn>();
  for (const m of t.matchAll(DATOKANDIDAT)) {
    const [a, b] = [m.index, m.index + m[0].length];
    const siffer = /^\d+$/u.test(m[0]);
    if (siffer && (!sifferdato(m[0]) || !fyller(a, b))) continue;
    const hode = kolonne(a, b);
    if (hode === undefined || !hode.some((h) => FØDSELSDATOHODE.test(norm(h)))) continue;
    const over = funn.filter((f) => f.start < b && a < f.end);
    const lik = over.find((f) => f.type === 'date' && f.start === a && f.end === b);
    if (lik) {
      if (!lik.fødselsdato) {
        borte.add(lik);
        nye.push({ ...lik, fødselsdato: true });
      }
      continue;
    }
    if (over.some((f) => !(siffer && f.type === 'phone' && f.start === a && f.end === b))) continue;
    if (over.length && !FØDSELSDATOHODE.test(norm(rettOver(a, b) ?? ''))) continue;
    for (const f of over) borte.add(f);
    nye.push(lagFunn({ type: 'date', text: m[0], start: a, end: b, confidence: 0.85, source: 'regel', fødselsdato: true }, inn.fileId));
  }
  return nye.length ? etterStart([...funn.filter((f) => !borte.has(f)), ...nye]) : funn;
}
