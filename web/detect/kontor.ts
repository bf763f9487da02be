// Office contact data: a letter's switchboard number, a firm's post box under its name, an
// office e-mail. Such findings are judged office or person per entity across every document
// of a run and marked `egenVirksomhet` when no mention anywhere is personal, so the review
// leaves them unticked; one personal mention keeps the entity personal everywhere.
import type { Funn } from './kategorier';
import { erFornavn, erVanligOrd } from './navn';
import { bareSifre } from './validering';
import { raskt } from './raskmonster';

type Dom = 'kontor' | 'person' | null;

const JUDGED = new Set(['address', 'postnr', 'phone', 'email', 'orgnr', 'kontonr', 'iban']);
const MARKED = new Set(['address', 'postnr', 'phone', 'orgnr', 'kontonr', 'iban']);

const BESKYTTET = raskt(
  /(?<![\p{L}])(?:ENK|enkeltpersonforetak|krisesenter(?:et)?|skjermet|hemmelig adresse|sperret adresse|fortrolig adresse|kode [67])(?![\p{L}\p{N}])/iu,
);
const OFFENTLIGE = 'NAV|Bufetat|HELFO|Helfo|Helsedirektoratet|Statsforvalteren|Skatteetaten|Husbanken|Lånekassen';
// The organisation and institution patterns are only asked whether a line holds one, so the
// capitalised words a match could take in before the company form or the institution word are
// left out: they change no answer, and trying them from every capital letter of a long line
// was most of this pass's time in the web view. The public bodies' names are a pattern of their
// own: led by a look-behind, which the web view's engine cannot compile in a larger pattern.
const ORG_UTEN_OFFENTLIGE =
  /(?:AS|ASA|SA|DA|ANS|HF|IKS|KF)(?![\p{L}])|\p{Lu}\p{L}+[ \u00a0](?:fylkes)?kommune(?![\p{L}])/u;
const OFFENTLIG_ORGAN = raskt(new RegExp(`(?<![\\p{L}])(?:${OFFENTLIGE})(?![\\p{L}])`, 'u'));
const ORGNAVN = { test: (s: string): boolean => ORG_UTEN_OFFENTLIGE.test(s) || OFFENTLIG_ORGAN.test(s) };
const INSTITUSJON =
  /(?:legesenter|legekontor|helsesenter|helsestasjon(?:en)?|tannklinikk|tannlegekontor|tannlegesenter|klinikk|sykehus|sykehjem|omsorgssenter|apotek|skole|barnehage|sfo|bibliotek|familievern|barneverntjeneste|regnskapsbyrå|advokatfirma|advokatkontor|eiendomsmegling|meglerkontor|kirke|menighet|borettslag|sameie|idrettslag|universitet|høgskole|museum|hotell|verksted)(?![\p{L}])|(?<![\p{L}])\p{Lu}\p{L}*(?:senter|klinikk|kontor|byrå)(?![\p{L}])/u;
const HJEMLIG = raskt(
  /(?<![\p{L}])(?:hjemmebesøk|hjemme|hjemmet|familien|familiens|fosterhjem|fosterforeldre|fosterfamilie|mor|far|moren|faren|foreldrene|foresatte|bopel)(?![\p{L}])/iu,
);
const BOORD =
  /(?<![\p{L}])(?:bor|bur|budde|bodde|bosatt|hybel(?:en)?|leilighet(?:en)?|hjemme|hjemmeadresse|bostedsadresse|flyttet|flytta|flytter|hjem hos|hjemme hos)(?![\p{L}])[^.!?]*$/iu;
const PERSONLIG_TELEFON =
  /(?:mobil|mob|direkte|dir|privat|hjemme|meg treffer dere på|min egen telefon er)\.?(?:[ \t]*(?:er|nr\.?))?[ \t]*:?[ \t]*$/iu;
const LØNN = raskt(
  /(?<![\p{L}])(?:lønn(?:a|en)?|lønnsutbetaling(?:a|en|er)?|utbetales|utbetalt|utbetaling(?:a|en|er|ar)?|feriepenger|sykepenger|trygd(?:a|en)?|stønad(?:en)?|pensjon(?:en)?|ytelse(?:n|r)?)(?![\p{L}])/iu,
);
const IKKE_LØNN = raskt(/(?<![\p{L}])(?:gebyr|klient|drift|faktura|leverandør|kreditor)/iu);
const KONTORETIKETT =
  /(?:sentralbord(?:et)?|hovednummer|(?:telefon|tlf\.?)[ \t]+(?:foretak|firma|bedrift|kontor|resepsjon|ekspedisjon)|foretak|fellespost|felles e-post|postmottak|driftskonto(?:en)?|klientkonto(?:en)?|gebyrkonto(?:en)?|adresse arbeidsgiver(?:en)?|arbeidsgivers adresse|arbeidsgiveradresse|org\.?[ \t]?nr\.?|organisasjonsnummer|virksomhetsnummer|foretaksnummer)(?:[ \t]+er)?[ \t]*[:,;\t]?[ \t]*$/iu;
const FORRETNINGSADRESSE =
  /(?:^|[,;|\t]|(?<![\p{L}])(?:vår|våre|vårt)(?:[ \t]+nye?)?[ \t]+)[ \t]*(?:besøksadresse|postadresse|forretningsadresse|kontoradresse)[ \t]*:?/iu;
const ARBEIDSGIVERADRESSE =
  /^[ \t]*(?:adresse arbeidsgiver(?:en)?|arbeidsgivers adresse|arbeidsgiveradresse)[ \t]*:?[ \t]*$/iu;
const TELEFON_ELLER_KONTO =
  /(?:telefon|tlf|tel|faks|fax|bankkonto|kontonummer|kontonr|konto|bankgiro|giro|iban)\.?(?:[ \t]*(?:er|nr\.?))?[ \t]*:?[ \t]*$/iu;
const POSTNR_STED = /(?<!\d)\d{4}[ \u00a0]+\p{Lu}/u;

const POSTKASSE = new Set(
  `post postmottak faktura fakturamottak info kontakt support kundeservice firmapost sentralbord
resepsjon ekspedisjon admin administrasjon regnskap lonn salg ordre booking noreply no-reply help hjelp service
team office kontor mail epost`.split(/\s+/),
);
const ROLLEORD = new Set(
  `styrer rektor sjef direktør direktor eier innehaver lege sykepleier advokat megler konsulent
rådgiver radgiver sekretær sekretaer assistent saksbehandler lærer laerer kontaktlærer kontaktlaerer trener kasserer
formann daglig prest`.split(/\s+/),
);
const PUBLIKUM =
  /^(?:gmail|googlemail|hotmail|outlook|live|msn|yahoo|ymail|icloud|me|mac|online|start|frisurf|broadpark|altibox|getmail|epost|mail|aol|gmx|proton|protonmail|pm|tutanota)$/;

interface Linjer {
  starter: number[];
  tekst: string;
}

function linjer(tekst: string): Linjer {
  const starter = [0];
  for (let i = tekst.indexOf('\n'); i >= 0; i = tekst.indexOf('\n', i + 1)) starter.push(i + 1);
  return { starter, tekst };
}

function linjeNr(l: Linjer, p: number): number {
  let lo = 0;
  let hi = l.starter.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (l.starter[mid] <= p) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

function linje(l: Linjer, n: number): { start: number; end: number; tekst: string } {
  const start = l.starter[n];
  const neste = n + 1 < l.starter.length ? l.starter[n + 1] - 1 : l.tekst.length;
  const end = neste > start && l.tekst[neste - 1] === '\r' ? neste - 1 : neste;
  return { start, end, tekst: l.tekst.slice(start, end) };
}

interface Dokument {
  tekst: string;
  linjer: Linjer;
  funn: Funn[];
  /** What persons and national numbers cover, and what organisation numbers cover. */
  personer: Dekning;
  orgnr: Dekning;
  /** Address and postcode findings, sorted by start. */
  adresser: Funn[];
}

/**
 * The stretches of a text that findings of the given types cover, merged and in order, as
 * starts and ends by turns. A count a character (four bytes each, twice over) cost a 50 MB
 * text 500 MB for the whole pass; the stretches cost eight bytes a finding.
 */
export interface Dekning {
  lengde: number;
  spenn: Int32Array;
}

export function dekning(lengde: number, funn: readonly Funn[], typer: ReadonlySet<string>): Dekning {
  const spenn: [number, number][] = [];
  for (const f of funn) {
    if (!typer.has(f.type)) continue;
    const a = Math.max(0, f.start);
    const b = Math.min(lengde, f.end);
    if (a < b) spenn.push([a, b]);
  }
  spenn.sort((x, y) => x[0] - y[0]);
  const ut: number[] = [];
  for (const [a, b] of spenn) {
    if (ut.length && a <= ut[ut.length - 1]) ut[ut.length - 1] = Math.max(ut[ut.length - 1], b);
    else ut.push(a, b);
  }
  return { lengde, spenn: Int32Array.from(ut) };
}

function lagDokument(tekst: string, funn: Funn[]): Dokument {
  return {
    tekst,
    linjer: linjer(tekst),
    funn,
    personer: dekning(tekst.length, funn, new Set(['person', 'fnr', 'dnr'])),
    orgnr: dekning(tekst.length, funn, new Set(['orgnr'])),
    adresser: funn.filter((f) => f.type === 'address' || f.type === 'postnr').sort((a, b) => a.start - b.start),
  };
}

/** Whether a character from `a` up to `b` (both kept within the text) is covered. */
export function iSpenn(d: Dekning, a: number, b: number): boolean {
  const fra = Math.max(0, Math.min(a, d.lengde));
  const til = Math.min(b, d.lengde);
  if (til <= fra) return false;
  // The first stretch that ends after `fra`; it is the only one that can begin before `til`.
  const antall = d.spenn.length >> 1;
  let lo = 0;
  let hi = antall;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (d.spenn[2 * mid + 1] > fra) hi = mid;
    else lo = mid + 1;
  }
  return lo < antall && d.spenn[2 * lo] < til;
}
const harPersonEllerFnr = (d: Dokument, a: number, b: number): boolean => iSpenn(d.personer, a, b);

/** The finding's line and up to three lines either side, stopping at a blank line. */
function nabolag(d: Dokument, n: number): { start: number; end: number; linjer: number[] } {
  let a = n;
  while (a > 0 && n - a < 3 && linje(d.linjer, a - 1).tekst.trim() !== '') a--;
  let b = n;
  while (b + 1 < d.linjer.starter.length && b - n < 3 && linje(d.linjer, b + 1).tekst.trim() !== '') b++;
  const nr: number[] = [];
  for (let i = a; i <= b; i++) nr.push(i);
  return { start: linje(d.linjer, a).start, end: linje(d.linjer, b).end, linjer: nr };
}

/** A line that, with its address and postcode findings blanked, is only separators or a post box. */
function adressestoff(d: Dokument, n: number): boolean {
  const l = linje(d.linjer, n);
  let s = l.tekst;
  let lo = 0;
  let hi = d.adresser.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (d.adresser[mid].start < l.start - 400) lo = mid + 1;
    else hi = mid;
  }
  for (let i = lo; i < d.adresser.length && d.adresser[i].start < l.end; i++) {
    const g = d.adresser[i];
    if (g.start < l.end && l.start < g.end) {
      const a = Math.max(0, g.start - l.start);
      const b = Math.min(s.length, g.end - l.start);
      s = s.slice(0, a) + ' '.repeat(b - a) + s.slice(b);
    }
  }
  return /^[\s,;:.\-–]*(?:(?:postboks|pb\.?)[ \t]*\d+(?:[ \t]+\p{L}+){0,2})?[\s,;:.\-–]*$/iu.test(s);
}

function epostDom(adresse: string): Dom {
  const [lokal = '', domene = ''] = adresse.toLowerCase().split('@');
  const deler = lokal.split(/[._+-]/).filter(Boolean);
  const domeneord = domene.split('.').slice(0, -1);
  const fornavn = (o: string) => o.length >= 3 && /^\p{L}+$/u.test(o) && erFornavn(o);
  if (deler.some(fornavn) || domeneord.some(fornavn)) return 'person';
  if (deler.some((o) => POSTKASSE.has(o))) return 'kontor';
  const offentligTjeneste = domeneord.some((o) => PUBLIKUM.test(o));
  if (!offentligTjeneste && deler.length > 0 && deler.every((o) => o.length >= 3 && erVanligOrd(o) && !ROLLEORD.has(o)))
    return 'kontor';
  return 'person';
}

/** Office, person or undecided for one finding, from its line and the lines around it. */
function kontorEllerPerson(f: Funn, d: Dokument): Dom {
  if (!JUDGED.has(f.type) || d.tekst.slice(f.start, f.end) !== f.text) return null;
  const n = linjeNr(d.linjer, f.start);
  const l = linje(d.linjer, n);
  const før = d.tekst.slice(Math.max(l.start, f.start - 40), f.start);
  const adresseaktig = f.type === 'address' || f.type === 'postnr';
  if (BESKYTTET.test(l.tekst)) return 'person';
  if (adresseaktig && BOORD.test(før)) return 'person';
  if (f.type === 'email') return epostDom(f.text);
  if (f.type === 'phone' && PERSONLIG_TELEFON.test(før)) return 'person';
  if (
    (f.type === 'kontonr' || f.type === 'iban') &&
    LØNN.test(l.tekst.slice(0, f.start - l.start)) &&
    !IKKE_LØNN.test(l.tekst) &&
    !ORG_UTEN_OFFENTLIGE.test(l.tekst)
  )
    return 'person';
  if (f.type === 'orgnr') return ORGNAVN.test(l.tekst) ? 'kontor' : null;
  const nab = nabolag(d, n);
  const rentNabolag = !harPersonEllerFnr(d, nab.start, nab.end) && !BESKYTTET.test(d.tekst.slice(nab.start, nab.end));
  const forrige = n > 0 ? linje(d.linjer, n - 1) : undefined;
  // Every test here is pure: the cheap ones go first, and the patterns over whole lines (in
  // the web view's engine they run without its compiler) only where the answer hangs on them.
  const etikett = (): boolean =>
    KONTORETIKETT.test(før) ||
    (!!forrige &&
      FORRETNINGSADRESSE.test(forrige.tekst) &&
      forrige.tekst.replace(FORRETNINGSADRESSE, '').trim() === '') ||
    FORRETNINGSADRESSE.test(l.tekst.slice(0, f.start - l.start));
  if (rentNabolag && etikett()) return 'kontor';
  if (
    adresseaktig &&
    forrige &&
    ARBEIDSGIVERADRESSE.test(forrige.tekst) &&
    l.tekst.slice(0, f.start - l.start).trim() === ''
  )
    return 'kontor';
  if (harPersonEllerFnr(d, l.start, l.end)) return null;
  const fast = f.type === 'phone' && /^(?:\+47|0047)?[ \u00a0]*[23567]/.test(f.text);
  if (fast || adresseaktig) {
    if (INSTITUSJON.test(l.tekst) && !HJEMLIG.test(l.tekst) && !/ny adresse/i.test(før)) return 'kontor';
    if (ORG_UTEN_OFFENTLIGE.test(l.tekst)) return 'kontor';
  }
  // An address block under an organisation heading: the firm's name, a post box, a postcode and place.
  if (adresseaktig && rentNabolag) {
    const neste = n + 1 < d.linjer.starter.length ? linje(d.linjer, n + 1) : undefined;
    const harPostnr = POSTNR_STED.test(l.tekst) || (!!neste && adressestoff(d, n + 1) && POSTNR_STED.test(neste.tekst));
    if (harPostnr) {
      for (let k = n - 1; k >= Math.max(0, n - 2); k--) {
        const over = linje(d.linjer, k);
        if (over.tekst.trim() === '') break;
        if (
          ORGNAVN.test(over.tekst) &&
          /^[ \t]*\p{Lu}/u.test(over.tekst) &&
          !/\d{1,2}\.\d{1,2}\.\d{2,4}/.test(over.tekst)
        )
          return 'kontor';
        if (!adressestoff(d, k)) break;
      }
    }
  }
  if (!rentNabolag) return null;
  const nabolinjer = nab.linjer.map((k) => linje(d.linjer, k));
  if (nabolinjer.some((x) => iSpenn(d.orgnr, x.start, x.end) && ORGNAVN.test(x.tekst))) return 'kontor';
  if (forrige && TELEFON_ELLER_KONTO.test(før) && ORGNAVN.test(forrige.tekst)) return 'kontor';
  return null;
}

/** The eleven account digits of an account or a Norwegian IBAN. */
function kontosifre(f: Funn): string | null {
  if (f.type !== 'kontonr' && f.type !== 'iban') return null;
  const s = bareSifre(f.text);
  if (f.type === 'kontonr') return s.length === 11 ? s : null;
  if (/^NO/i.test(f.text.replace(/\s+/g, ''))) return s.length === 13 ? s.slice(2) : null;
  return null;
}

/**
 * Every finding of the run whose entity was judged office somewhere and personal nowhere gets
 * `egenVirksomhet`; e-mail addresses are judged (they carry the judgement to other addresses
 * of the same domain) but never marked.
 */
export function merkEgenVirksomhet(funn: readonly Funn[], tekster: ReadonlyMap<string, string>): Funn[] {
  const perFil = new Map<string, Funn[]>();
  for (const f of funn) {
    let l = perFil.get(f.fileId);
    if (!l) perFil.set(f.fileId, (l = []));
    l.push(f);
  }
  const kontor = new Set<string>();
  const person = new Set<string>();
  const kontordomener = new Set<string>();
  for (const [fileId, liste] of perFil) {
    const tekst = tekster.get(fileId);
    if (tekst === undefined) continue;
    const d = lagDokument(tekst, liste);
    for (const f of liste) {
      const dom = kontorEllerPerson(f, d);
      if (dom === 'kontor') {
        kontor.add(f.entityKey);
        if (f.type === 'email') kontordomener.add(f.text.toLowerCase().split('@')[1] ?? '');
      } else if (dom === 'person') person.add(f.entityKey);
    }
  }
  for (const f of funn) {
    if (f.type !== 'email' || kontor.has(f.entityKey)) continue;
    const [lokal = '', domene = ''] = f.text.toLowerCase().split('@');
    if (!kontordomener.has(domene)) continue;
    const deler = lokal.split(/[._+-]/).filter(Boolean);
    if (deler.every((o) => POSTKASSE.has(o) || (erVanligOrd(o) && !ROLLEORD.has(o)))) {
      person.delete(f.entityKey);
      kontor.add(f.entityKey);
    }
  }
  const grupper = new Map<string, Set<string>>();
  for (const f of funn) {
    const s = kontosifre(f);
    if (!s) continue;
    let g = grupper.get(s);
    if (!g) grupper.set(s, (g = new Set()));
    g.add(f.entityKey);
  }
  for (const g of grupper.values()) {
    const nøkler = [...g];
    if (nøkler.some((k) => person.has(k))) for (const k of nøkler) person.add(k);
    else if (nøkler.some((k) => kontor.has(k))) for (const k of nøkler) kontor.add(k);
  }
  return funn.map((f) =>
    MARKED.has(f.type) && kontor.has(f.entityKey) && !person.has(f.entityKey) ? { ...f, egenVirksomhet: true } : f,
  );
}
