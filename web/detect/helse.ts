// Passes that look at a whole document: the health pass finds health and life-situation
// information about persons (names in health statements, union lines, diagnosis sections,
// health terms in sentences about a person, and in health-dense documents clinical values),
// the national-number pass accepts eleven-digit numbers with a plausible date beside a
// person, and the DUF pass accepts immigration case numbers where the text speaks of them.
import type { Funn, Funnflagg, KategoriId } from './kategorier';
import { HELSE } from './data/saerligeord';
import { lagFunn } from './overlapp';
import { treff } from './monster';
import { Vilkårsmønster, raskt } from './raskmonster';
import { forbokstaver } from './forbokstav';
import { etterStart, førsteFra, medNye, overlappende, overlappstest } from './spenn';
import { erEtternavn, erFornavn, erIkkeNavnOrd, erProduktnavn, erStedsnavn, erVanligOrd } from './navn';
import { iOrdbok } from './ordbok';
import { harSærligUttrykk, stårSomOverskrift } from './saerlige';
import { erKontonr, sjekkFødselsnummer } from './validering';
import { prosentvisning, tilKilde } from './prosentvisning';
import { ordtall } from './ordtall';

const alternasjon = (liste: readonly string[]): string => liste.map((p) => `(?:${p})`).join('|');

// Terms of health and life situation beyond the phrase vocabulary: care, child welfare and
// violence, origin and residence, symptoms and substances, life events and hardship.
export const LIVSSITUASJON = [
  'syk', 'syke', 'sjuk', 'sjuke', 'sykt', 'hematom\\p{L}*', 'liggesår\\p{L}*', 'hoftebrudd\\p{L}*', 'vrangforestilling\\p{L}*', 'pulpitt', 'karies(?:[ ]på[ ]\\d{2}(?:[ ]og[ ]\\d{2})?)?',
  'bruxisme', 'forsinket språkutvikling', 'språkvansker', 'barnevern\\p{L}*', 'omsorgssvikt\\p{L}*', 'overgrep\\p{L}*', 'voldtekt\\p{L}*', 'mishandling\\p{L}*',
  'er (?:somalisk|eritreisk|syrisk|afghansk|irakisk|iransk|pakistansk|polsk|litauisk|rumensk|tyrkisk|vietnamesisk|kurdisk|etiopisk|sudanesisk|palestinsk|russisk|ukrainsk)',
  'etnisitet\\p{L}*', 'oppholdstillatelse\\p{L}*', 'spiser halal', 'halal', 'kosher', 'psykolog(?:en)?', 'psykiater(?:en)?', 'fysioterapeut(?:en)?', 'kiropraktor(?:en)?', 'logoped(?:en)?', 'ergoterapeut(?:en)?',
  'politiattest\\p{L}*', 'mareritt', 'anfall\\p{L}*', 'promille', 'pengespill\\p{L}*', 'har drukket', 'langvarig sykefravær', 'samlivsbrudd\\p{L}*', 'nylig skilt', 'dødsfall\\p{L}*', 'utvist', 'suspendert',
  'dømt til', 'siktet', 'inkassokrav\\p{L}*', 'gjeldsordning\\p{L}*', 'bekymringsmelding\\p{L}*', 'spesialundervisning\\p{L}*', 'skilsmisse\\p{L}*', 'delt bosted', 'trang økonomi', 'sosialhjelp\\p{L}*',
  'tungpust\\p{L}*', 'dyspn[eé]', 'hoste(?:r|t|n)?', 'hostar', 'feber', '(?:a|sub)?febril\\p{L}*', 'frysninger', 'kvalm', 'oppkast', 'kastet opp', 'kasta opp', 'diaré', 'forstoppelse',
  'bevisstløs\\p{L}*', 'besvim\\p{L}*', 'ødem\\p{L}*', 'hovne bein', 'hovne ben', 'hovne føtter', 'ømhet', 'utslett', 'kløe', 'blødning\\p{L}*', '\\p{L}{0,20}(?<!des)infeksjon\\p{L}*', 'kognitiv(?:e)? svikt', 'slått hodet', 'slo hodet', 'hodeskade\\p{L}*',
  // Nynorsk forms of the vocabulary's Bokmål entries.
  'sjølvmord\\p{L}*', 'sjølvskad\\p{L}*', 'tankar om å ikkje leve', '\\p{L}{2,30}sjukdom(?:men|mar|mane)?', 'sjukdom(?:men|mar|mane)?', 'smertar', 'hovudpine', 'innlagd (?:på|ved) \\p{L}+',
  'smerte', 'plager', 'smerter', 'svimmel\\p{L}*', 'kvalme', 'hodepine', 'søvnproblem\\p{L}*', 'søvnvansker', 'slitenhet', 'tretthet', 'trøtthet', 'utmattet', 'utmattelse', 's[oø]ver dårlig', 'sov dårlig', 's[oø]v dårleg', 'depressiv(?:e)?[ ](?:episode|lidelse)(?:n|r|ne|ar)?',
  `vekt(?:en|a)?(?:[ ](?:er|var|på|no|nå|ned|opp))?[ ](?:1[0-4]\\d|150|[1-9]\\d?)(?:[.,]\\d{1,2})?[ ]?(?:kg|kilo)`,
  `(?:hun|han|ho|barnet|babyen|gutten|jenta|pasienten|beboeren|brukeren|eleven|sønnen|datteren|mor|far)[ ](?:veide|veier|veg|vog)[ ](?:1[0-4]\\d|150|[1-9]\\d?)(?:[.,]\\d{1,2})?[ ]?(?:kg|kilo)`,
  '(?:blodtrykk|bt)[ ]?:?[ ]?\\d{2,3}\\/\\d{2,3}',
];
const LIVSTERM = raskt(new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternasjon(LIVSSITUASJON)})(?![\\p{L}\\p{N}])`, 'iu'));
// Written by the terms' first letters (forbokstav.ts), and "desinfeksjon"'s look-behind left out
// where the text has none (raskmonster.ts): with a look-behind anywhere in it JavaScriptCore
// interprets the whole pattern.
const TERM = new Vilkårsmønster(
  forbokstaver(`(?<![\\p{L}\\p{N}])(?:${alternasjon([...HELSE, ...LIVSSITUASJON])})(?![\\p{L}\\p{N}])`, 'giu'),
  [['(?<!des)', /desinfeksjon/iu]],
  'giu',
);
const HAR_TERM = raskt(new RegExp(TERM.source, 'iu'));
const HEL_TERM = new RegExp(`^(?:${alternasjon([...HELSE, ...LIVSSITUASJON])})$`, 'iu');

/** The text contains a health or life-situation term. */
export function harHelseuttrykk(tekst: string): boolean {
  return HAR_TERM.test(tekst) || harSærligUttrykk(tekst);
}

/** The whole trimmed text is one health term. */
export function erHelseuttrykk(tekst: string): boolean {
  return HEL_TERM.test(tekst.trim());
}

const MEDLEMSORD = /(?:fagforening|fagorganisert|forbund|tillitsvalgt|medlem|organisert|\bLO\b|\bYS\b|parti|Rødt|FrP|KrF|MDG|same|samisk)/iu;

/** Health-dense: many health findings for the number of words. */
export function helsetett(funn: readonly Funn[], tekst: string): boolean {
  const n = funn.filter((f) => f.type === 'health' && !MEDLEMSORD.test(f.text)).length;
  if (n < 4) return false;
  const ord = ordtall(tekst);
  return 80 * n >= ord;
}

// ---- Shared label tests ------------------------------------------------------------------------

export function cellenorm(tekst: string): string {
  return tekst.replace(/\u00ad/g, '').replace(/(?<=\p{L})-\s*\n\s*(?=\p{L})/gu, '').replace(/\s+/g, ' ').replace(/[\s*:.]+$/, '').trim();
}

export function erTom(tekst: string): boolean {
  return /^(?:ukjent|ukj|ikke oppgitt|ikke registrert|ikke relevant|mangler|ingen|n\/a|na|tbd|x+)$/i.test(cellenorm(tekst));
}

// ---- The health pass --------------------------------------------------------------------------

const R = 'regel' as const;
const overlapper = (funn: readonly { start: number; end: number }[], a: number, b: number): boolean => funn.some((f) => f.start < b && a < f.end);

const VERB = '(?:er|var|har|hadde|ble|blir|fikk|får|kaster|hoster|sover|spiser|holdes|skal|må|tåler)';
const NAVN_VED_SETNINGSSTART = new RegExp(`(?:^|[.!?][ ]+|\\n[ \\t]*)(\\p{Lu}\\p{Ll}{1,30})(?:[ ]${VERB}(?![\\p{L}])|[ ]?:)`, 'gu');
const NAVN_ETTER_BINDEORD = new RegExp(`(?<![\\p{L}])(?:at|om|når|fordi|og|men|der|så)[ ](\\p{Lu}\\p{Ll}{1,30})[ ](?:er|var|har|hadde|ble|blir|fikk|får)(?![\\p{L}])`, 'gu');
const HODEORD = new Set('from to cc fra til kopi subject emne sendt date dato attachment attachments vedlegg importance fwd'.split(' '));
const ALLERGEN = /^[ ]*(?:nøtter|peanøtter|melk|egg|gluten|laktose|soya|fisk|skalldyr|hvete|pollen)(?![\p{L}])/iu;

function setningEtter(tekst: string, pos: number): string {
  const m = /[.!?\n]/.exec(tekst.slice(pos));
  return tekst.slice(pos, m ? pos + m.index : tekst.length);
}

/**
 * Whether a document holds a health term. The rule detector has already run the phrase
 * vocabulary over every block, so only the life-situation terms are left to look for.
 */
function harTerm(funn: readonly Funn[], tekst: string): boolean {
  return funn.some((f) => f.type === 'health') || LIVSTERM.test(tekst);
}

const NAVN_I_EMNE = new RegExp(
  `^[ \\t]*(?:>[ \\t]*)*\\*{0,2}(?:[Ss]ubject|SUBJECT|[Ee]mne|EMNE|[Ää]mne|ÄMNE|[Bb]etreff|BETREFF)\\*{0,2}[ \\t]*:[ \\t]*(?:(?:[Ff][Ww][Dd]|[Ff][Ww]|[Ss][Vv]|[Vv][Ss]|[Rr][Ee]|[Aa][Ww]|[Ww][Gg]|[Vv]ideresend|VIDERESEND)[ \\t]*:[ \\t]*)*(?:(?:[Ff]ravær(?:smelding)?|FRAVÆR(?:SMELDING)?)(?:[ ](?:for|FOR))?[ \\t]*[-–:,]?[ \\t]*)?(\\p{Lu}\\p{Ll}{1,30})(?=[ ]${VERB}(?![\\p{L}])|[ ]?:|[ ,]|$)`,
  'gmu',
);
const NAVN_I_EIEFORM = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}{1,30})s[ ](?=\p{Ll})/gu;
// "Emne: Fravær for Ola og Kari 3b - syke": the names, a class, and the word that says why.
const SYKE_I_EMNE = /^(?:(?:,[ ]?|[ ]og[ ])\p{Lu}\p{Ll}+)*(?:[ ]\d{1,2}\p{L})?[ ]*(?:[-–:][ ]*|(?:er|var|ble)[ ]+)?(syke|sjuke)(?![\p{L}])/iu;
const IKKE_NAVNEHALE = /(?:en|et|a|ene|ane|ar|er)$/u;

/**
 * A name where a sentence opens: a known first name, or a capitalised word that can be a name
 * (no ordinary word or compound of them, place, product, unit or role word, no health term, and not ending like a
 * definite noun or a plural).
 */
function navnVedStart(navn: string): boolean {
  if (erProduktnavn(navn)) return false;
  if (erFornavn(navn)) return true;
  return (
    navn.length >= 3 &&
    !IKKE_NAVNEHALE.test(navn) &&
    !erVanligOrd(navn) &&
    !erOrdsammensetning(navn) &&
    !erStedsnavn(navn) &&
    !erIkkeNavnOrd(navn) &&
    !erHelseuttrykk(navn)
  );
}

/** Step 1: names that a health statement is about, and the allergen after "Name:" or "syke" in a subject. */
function navnIHelseutsagn(funn: Funn[], tekst: string, fileId: string, term: boolean): Funn[] {
  if (!term && !/:[ ]?(?:nøtter|peanøtter|melk|egg|gluten|laktose|soya|fisk|skalldyr|hvete|pollen)/iu.test(tekst)) return [];
  const nye: Funn[] = [];
  const iFunn = overlappstest(funn);
  const prøv = (navnStart: number, navn: string, kolon: boolean, streng: boolean, emne = false): void => {
    const navnSlutt = navnStart + navn.length;
    if (streng ? !erFornavn(navn) || erVanligOrd(navn) : !navnVedStart(navn)) return;
    if (kolon && HODEORD.has(navn.toLowerCase())) return;
    if (iFunn(navnStart, navnSlutt) || overlapper(nye, navnStart, navnSlutt)) return;
    const resten = setningEtter(tekst, navnSlutt);
    let verdi: [number, number] | undefined;
    if (kolon) {
      const kolonPos = tekst.indexOf(':', navnSlutt);
      const a = ALLERGEN.exec(tekst.slice(kolonPos + 1));
      if (a) {
        const s = kolonPos + 1 + a[0].length - a[0].trimStart().length;
        verdi = [s, kolonPos + 1 + a[0].length];
      }
    }
    if (!verdi && emne) {
      const syke = SYKE_I_EMNE.exec(resten);
      if (syke) verdi = [navnSlutt + syke[0].length - syke[1].length, navnSlutt + syke[0].length];
    }
    if (!verdi && !HAR_TERM.test(resten)) return;
    nye.push(lagFunn({ type: 'person', text: navn, start: navnStart, end: navnSlutt, confidence: 0.7, source: R }, fileId));
    if (verdi && !iFunn(verdi[0], verdi[1])) {
      nye.push(lagFunn({ type: 'health', text: tekst.slice(verdi[0], verdi[1]), start: verdi[0], end: verdi[1], confidence: 0.7, source: R, medPerson: true }, fileId));
    }
  };
  for (const m of treff(NAVN_VED_SETNINGSSTART, tekst)) {
    const s = m.index + m[0].indexOf(m[1]);
    prøv(s, m[1], /:$/.test(m[0]), false);
  }
  if (/subject|emne|ämne|betreff/iu.test(tekst)) {
    for (const m of treff(NAVN_I_EMNE, tekst)) {
      const s = m.index + m[0].length - m[1].length;
      const etter = tekst.slice(s + m[1].length, s + m[1].length + 12);
      const verbEllerKolon = new RegExp(`^(?:[ ]${VERB}(?![\\p{L}])|[ ]?:)`, 'u').test(etter);
      prøv(s, m[1], /^[ ]?:/u.test(etter), !verbEllerKolon, true);
    }
  }
  for (const m of treff(NAVN_ETTER_BINDEORD, tekst)) prøv(m.index + m[0].indexOf(m[1], 2), m[1], false, true);
  for (const m of treff(NAVN_I_EIEFORM, tekst)) if (!erFornavn(m[0].trimEnd())) prøv(m.index, m[1], false, true);
  return nye;
}

const FORBUNDSLINJE = /^[ \t]*(fagforening|fagforbund|fagorganisasjon|organisert i)[ ]?:[ ]*(\p{Lu}[^\n]{0,59}?)[ \t]*$/gimu;

/** Step 4: a union line with its value. */
function forbundslinjer(funn: Funn[], tekst: string, fileId: string): { nye: Funn[]; fjern: Set<Funn> } {
  const nye: Funn[] = [];
  const fjern = new Set<Funn>();
  if (!/fagforening|fagforbund|fagorganisasjon|organisert i/i.test(tekst)) return { nye, fjern };
  for (const m of treff(FORBUNDSLINJE, tekst)) {
    const verdi = m[2];
    if (/^(?:ingen|nei|ja|ukjent|n\/a)$/i.test(verdi)) continue;
    const s = m.index + m[0].indexOf(verdi, m[1].length);
    const e = s + verdi.length;
    const over = funn.filter((f) => f.start < e && s < f.end);
    if (over.some((f) => f.type !== 'health' || f.start < s || f.end > e)) continue;
    for (const f of funn) if (f.type === 'health' && f.start >= m.index && f.end <= e) fjern.add(f);
    const linjeslutt = tekst.indexOf('\n', e);
    const celle = [tekst.slice(m.index + m[0].indexOf(m[1]) + m[1].length, s), tekst.slice(e, linjeslutt < 0 ? tekst.length : linjeslutt)] as const;
    nye.push(lagFunn({ type: 'health', text: verdi, start: s, end: e, confidence: 0.75, source: R, medPerson: true, iRad: true, celle }, fileId));
  }
  return { nye, fjern };
}

const ICD_START = /^[A-Z]\d{2}(?:\.\d{1,2})?(?![\p{L}\p{N}])/u;
const DIAGNOSELINJE = /^[ \t]*(?:hoved|bi)?diagnose(?:r|n)?[ ]?:?[ \t]*$/i;
const UNDEROVERSKRIFT = /^(?:hovedtilstand|hoveddiagnose|bitilstand|bitilstander|bidiagnose|bidiagnoser|andre tilstander|andre diagnoser|kjent fra før)[ ]?:?$/i;
const SEKSJONSORD = '(?:forløp|tiltak|behandling|plan|videre plan|vurdering|funn|anamnese|aktuelt|bakgrunn|innkomststatus|sosialt|tidligere sykdommer|supplerende undersøkelser|kontakt|kontroll|årsak|undersøkelse|undersøkelser|medikamenter|medikamenter ved utskrivning|medisiner|legemidler|videre oppfølging|oppfølging|konklusjon|prognose|sykmelding|epikrise|merknad|merknader|status|signatur|kopi til)';
const SEKSJON = new RegExp(`^${SEKSJONSORD}[ ]?:?$`, 'i');
// A section heading with its text on the same line ("Forløp: Pasienten ble innlagt …") opens
// the next section as surely as the heading alone.
const SEKSJON_MED_TEKST = new RegExp(`^${SEKSJONSORD}[ ]?:[ \\t]+\\S`, 'i');

/** Step 6: the lines of a diagnosis section. */
function diagnoseseksjoner(funn: Funn[], tekst: string, fileId: string, tett: boolean, fjern: Set<Funn>): Funn[] {
  if (!/diagnose/i.test(tekst)) return [];
  const linjer: Array<{ start: number; tekst: string }> = [];
  let pos = 0;
  for (const l of tekst.split('\n')) {
    linjer.push({ start: pos, tekst: l });
    pos += l.length + 1;
  }
  const nye: Funn[] = [];
  let iFunn: ((a: number, b: number) => Funn[]) | undefined;
  for (let i = 0; i < linjer.length; i++) {
    if (!DIAGNOSELINJE.test(linjer[i].tekst)) continue;
    let j = i + 1;
    while (j < linjer.length && (linjer[j].tekst.trim() === '' || UNDEROVERSKRIFT.test(linjer[j].tekst.trim()))) {
      if (linjer[j].tekst.trim() === '' && j > i + 1) break;
      j++;
    }
    if (j >= linjer.length) continue;
    if (!tett && !ICD_START.test(linjer[j].tekst.trim())) continue;
    let tatt = 0;
    for (let n = j; n < linjer.length && tatt < 8; n++) {
      const rå = linjer[n].tekst;
      const t = rå.trim();
      if (t === '') break;
      if (UNDEROVERSKRIFT.test(t)) continue;
      if (SEKSJON.test(t) || SEKSJON_MED_TEKST.test(t)) break;
      if (!harSærligUttrykk(t) && (/^[\p{Lu} ]{5,}:?$/u.test(t) || /^\p{Lu}[\p{L} ]{2,29}:$/u.test(t))) break;
      tatt++;
      if (/^(?:ingen|ingen andre|ingen kjente|nei|[-–—]+)$/i.test(t)) continue;
      const s = linjer[n].start + rå.indexOf(t);
      const e = s + t.length;
      iFunn ??= overlappende(funn);
      const over = [...iFunn(s, e), ...nye.filter((f) => f.start < e && s < f.end)];
      if (over.some((f) => f.type !== 'health' || f.start < s || f.end > e)) continue;
      if (over.some((f) => f.start === s && f.end === e)) continue;
      for (const f of over) fjern.add(f);
      nye.push(lagFunn({ type: 'health', text: t, start: s, end: e, confidence: 0.7, source: R }, fileId));
    }
  }
  return nye;
}

const PERSONREFERANSE = /(?<![\p{L}])(?:hun|han|ho|henne|ham|eleven|pasienten|brukeren|barnet|kunden|beboeren|kandidaten|søkeren|vikaren|medarbeideren|deltakeren|klienten|ungdommen|gutten|jenta|den ansatte|selger|kjøper|naboen|kollegaen|lederen|mannen|kona)(?![\p{L}])(?![ ]som(?![\p{L}]))/iu;
const BESTEMT_START = /[ \t]*(\p{Lu}\p{Ll}{2,}(?:en|a|et|ene|ane))(?![\p{L}])(?![ ]som)/uy;
const INSTITUSJON = new Set('bedriften skolen kommunen sykehuset avdelingen styret rutinen saken møtet dokumentet'.split(' '));
const POLICY = /(?:handlingsplan|beredskapsplan|retningslinje|rutine|kurs|fagdag|temakveld|foredrag|policy|prosedyre|nulltoleranse|ved mistanke|ved bekymring|ved dødsfall|brosjyre|generell informasjon|pasientinformasjon|er forbudt|skal varsles|skal meldes)/iu;
const TERAPEUT = /^(?:fysioterapeut|psykolog|psykiater|kiropraktor|logoped|ergoterapeut)\p{L}*$/iu;

/** The sentence bounds of a text, found once: each span's sentence is then a search in a sorted list. */
function setningsgrenser(tekst: string): (a: number, b: number) => [number, number] {
  const stopp: number[] = [];
  for (const m of tekst.matchAll(/[.!?\n]/g)) stopp.push(m.index);
  return (a, b) => {
    const i = førsteFra(stopp, a);
    const j = førsteFra(stopp, b);
    return [i > 0 ? stopp[i - 1] + 1 : 0, j < stopp.length ? stopp[j] : tekst.length];
  };
}

/**
 * The table reasons of a health term: it lies in a cell of a row that holds a person in any
 * cell (then the finding carries the text of its cell's line around it), or in a cell of a
 * paragraph row of at most ten cells with a person in that cell, the three before or the two
 * after.
 */
function radgrunner(
  tekst: string,
  rader: Rader,
  iPerson: (a: number, b: number) => boolean,
): (a: number, b: number) => { celle?: readonly [string, string] } | undefined {
  if (rader.length === 0) return () => undefined;
  const celler = rader.flatMap((r) => r.map((c, i) => ({ c, i, r })));
  const iCelle = overlappende(celler.map((x) => ({ start: x.c.start, end: x.c.end, x })));
  return (a, b) => {
    for (const { x } of iCelle(a, b)) {
      if (x.c.start > a || x.c.end < b) continue;
      const avsnitt = (x.r as { avsnitt?: boolean }).avsnitt;
      if (avsnitt) {
        if (x.r.length <= 10 && x.r.slice(Math.max(0, x.i - 3), x.i + 3).some((c) => iPerson(c.start, c.end))) return {};
        continue;
      }
      if (!x.r.some((c) => iPerson(c.start, c.end))) continue;
      const linjestart = Math.max(x.c.start, tekst.lastIndexOf('\n', a - 1) + 1);
      const nl = tekst.indexOf('\n', b);
      const linjeslutt = Math.min(x.c.end, nl < 0 ? tekst.length : nl);
      return { celle: [tekst.slice(linjestart, a), tekst.slice(b, linjeslutt)] as const };
    }
    return undefined;
  };
}

// A compound whose last part is a health term and whose first an ordinary word is a health
// word too ("tørrhoste", "eksamensangst"), as Norwegian makes them freely; it is looked for
// only in a health-dense note.
// The last parts of such compounds are the vocabulary's one-word terms, found by their stems.
let ENKLE_TERMER: ReadonlySet<string> | undefined;
const SAMMENSATT_HELSE = new Map<string, boolean>();
function erSammensattHelseord(ord: string): boolean {
  const l = ord.toLowerCase();
  let svar = SAMMENSATT_HELSE.get(l);
  if (svar !== undefined) return svar;
  ENKLE_TERMER ??= new Set(
    [...HELSE, ...LIVSSITUASJON].flatMap((t) => /^(\p{Ll}{4,})(?:\(\?:[\p{Ll}|]+\)\?|\\p\{L\}\*)?$/u.exec(t)?.[1] ?? []),
  );
  const begynnerMedTerm = (hale: string): boolean => {
    for (let n = 4; n <= hale.length; n++) if (ENKLE_TERMER!.has(hale.slice(0, n))) return true;
    return false;
  };
  svar = false;
  for (let i = 3; i <= l.length - 4 && !svar; i++) {
    const hale = l.slice(i);
    if (!begynnerMedTerm(hale) || !HEL_TERM.test(hale)) continue;
    const hode = l.slice(0, i);
    svar = iOrdbok(hode) || (/[se]$/u.test(hode) && iOrdbok(hode.slice(0, -1)));
  }
  if (SAMMENSATT_HELSE.size > 20_000) SAMMENSATT_HELSE.clear();
  SAMMENSATT_HELSE.set(l, svar);
  return svar;
}

/** The health terms of a text in order, with the compounds of a dense note among them. */
function termtreff(tekst: string, tett: boolean): Array<{ index: number; 0: string }> {
  const ut: Array<{ index: number; 0: string }> = [...treff(TERM, tekst)];
  if (!tett) return ut;
  const iTerm = overlappende(ut.map((m) => ({ start: m.index, end: m.index + m[0].length })));
  for (const m of tekst.matchAll(/(?<![\p{L}\p{N}])\p{L}{7,40}(?![\p{L}\p{N}])/gu)) {
    if (iTerm(m.index, m.index + m[0].length).length === 0 && erSammensattHelseord(m[0])) ut.push({ index: m.index, 0: m[0] });
  }
  return ut.sort((a, b) => a.index - b.index);
}

/** Step 8: health terms in sentences and table rows about a person. */
function helsetermer(funn: Funn[], tekst: string, fileId: string, tett: boolean, rader: Rader = []): Funn[] {
  const personer = funn.filter((f) => f.type === 'person');
  const iPerson = overlappstest(personer);
  const iRaden = radgrunner(tekst, rader, iPerson);
  const iFunn = overlappstest(funn);
  const nye: Funn[] = [];
  const setningAv = setningsgrenser(tekst);
  // Many terms share one sentence: what the sentence says is asked once.
  const omSetning = new Map<number, { referanse: boolean; policy: boolean }>();
  for (const m of termtreff(tekst, tett)) {
    const a = m.index;
    const b = a + m[0].length;
    if (iFunn(a, b) || overlapper(nye, a, b)) continue;
    if (/^\p{Lu}/u.test(m[0]) && /\p{Lu}\p{Ll}*[ ]+$/u.test(tekst.slice(Math.max(0, a - 30), a))) continue;
    if (TERAPEUT.test(m[0]) && /^[ ]+\p{Lu}/u.test(tekst.slice(b, b + 3))) continue;
    const [ss, se] = setningAv(a, b);
    let om = omSetning.get(ss);
    if (!om) {
      const setning = tekst.slice(ss, se);
      om = { referanse: PERSONREFERANSE.test(setning), policy: POLICY.test(setning) };
      omSetning.set(ss, om);
    }
    const medPersonISetning = iPerson(ss, se);
    const rad = iRaden(a, b);
    let referanse = false;
    if (!medPersonISetning && !rad) {
      BESTEMT_START.lastIndex = ss;
      const m = BESTEMT_START.exec(tekst);
      const best = m && m.index + m[0].length <= a ? m : null;
      referanse = om.referanse ||
        (!!best && !INSTITUSJON.has(best[1].toLowerCase()) && personer.some((p) => p.end <= ss && ss - p.end <= 1500));
    }
    if (!medPersonISetning && !rad && !referanse && !tett) continue;
    if (om.policy && !rad?.celle) continue;
    const type: KategoriId = /^skilsmisse/i.test(m[0]) ? 'relasjon' : 'health';
    const flagg: Funnflagg = {
      ...(medPersonISetning || (rad && !referanse) ? { medPerson: true as const } : {}),
      ...(rad?.celle ? { iRad: true as const, celle: rad.celle } : {}),
    };
    nye.push(lagFunn({ type, text: m[0], start: a, end: b, confidence: 0.7, source: R, ...flagg }, fileId));
  }
  return nye;
}

const LABVERDI = /(?<![\p{L}\p{N}])(?:HbA1c|Hb|TSH|CRP|INR|eGFR|ALAT|ASAT|PSA|BMI|MMSE|PHQ-9|GAD-7|AUDIT|BT|SR|LDL|HDL)[ ]?[:=]?[ ]?(?:ca\.[ ]?)?[<>]?[ ]?\d{1,4}(?:[.,/]\d{1,3})?(?:[ ]?(?:%|mmol\/mol|mmol\/l|mg\/l|g\/l|g\/dl|µmol\/l|mm\/t|mmHg))?(?:[ ]\(ned fra[ ]\d{1,4}(?:[.,]\d{1,3})?\))?/gu;
const MÅLING = /(?<![\p{L}\p{N}])(?:kreatinin|vekt|veide|puls|promille|blodtrykk|blodsukker|kolesterol|ferritin|klokketest)(?:en|et|a)?[ ]?[:=]?[ ]?(?:(?:er|var|på|ca\.?)[ ])?[<>]?[ ]?\d{1,4}(?:[.,/]\d{1,3})?[ ]?(?:%|‰|mmol\/mol|mmol\/l|mg\/l|g\/l|g\/dl|µmol\/l|mm\/t|mmHg|kg|kilo|promille|poeng|av[ ]\d{1,2}|per[ ]minutt|\/min|slag)(?![\p{L}\p{N}])/giu;
const ICD_MED_ORD = /(?<![\p{L}\p{N}])[A-Z]\d{2}(?:\.\d{1,2})?(?:[ ][\p{L}][\p{L}-]*){1,5}/gu;
const BILDEDIAGNOSTIKK = /(?<![\p{L}\p{N}])(?:CT|MR|MRI|røntgen|ultralyd|EKG|ekkokardiografi|mammografi|koloskopi|gastroskopi)(?:[ ][\p{L}-]{1,20}){0,2}[ ]?:[ ]?[^\n.]{2,80}/giu;

/**
 * Step 5: clinical values in a health-dense document: imaging results, lab values, measurements
 * with their unit and diagnosis codes with the words after them. An imaging result is the whole finding
 * ("MR: Fullruptur av supraspinatussenen"): health words inside it give way to it.
 */
function kliniskeVerdier(funn: Funn[], tekst: string, fileId: string, fjern: Set<Funn>): Funn[] {
  const nye: Funn[] = [];
  const iFunn = overlappende(funn);
  for (const re of [BILDEDIAGNOSTIKK, LABVERDI, MÅLING, ICD_MED_ORD]) {
    for (const m of treff(re, tekst)) {
      const a = m.index;
      const b = a + m[0].replace(/[\s,;]+$/u, '').length;
      const over = iFunn(a, b);
      if (overlapper(nye, a, b)) continue;
      if (over.length && (re !== BILDEDIAGNOSTIKK || over.some((f) => f.type !== 'health' || f.start < a || f.end > b || (f.start === a && f.end === b)))) continue;
      for (const f of over) fjern.add(f);
      nye.push(lagFunn({ type: 'health', text: tekst.slice(a, b), start: a, end: b, confidence: 0.7, source: R }, fileId));
    }
  }
  return nye;
}

const sortert = etterStart;

// ---- Sentence expansion and code widening ------------------------------------------------------

const FORKORTELSER = new Set('ca kl f.eks bl.a dvs mht evt ev nr dr jf jfr pga ifm tlf mob osv mg ml offl fvl bvl aml ftrl hpl pasrl pbrl tvl strl'.split(' '));
const erBokstav = (c: string | undefined): boolean => c !== undefined && /\p{L}/u.test(c);
const LENGSTE_SETNING = 400;

// A full stop ends a sentence unless it closes an abbreviation, stands inside a number or
// is followed by a lower-case word or a paragraph sign (the sentence goes on).
function erSetningsslutt(tekst: string, i: number): boolean {
  const c = tekst[i];
  if (c === '!' || c === '?' || c === '\n' || c === '\r' || c === '\t' || c === ';' || c === '|') return true;
  if (c !== '.') return false;
  let a = i;
  while (a > 0 && i - a < 6 && (erBokstav(tekst[a - 1]) || tekst[a - 1] === '.')) a--;
  if (a < i && !erBokstav(tekst[a - 1]) && FORKORTELSER.has(tekst.slice(a, i).toLowerCase())) return false;
  if (/\d/.test(tekst[i + 1] ?? '')) return false;
  return !/^[ \t]*(?:\p{Ll}|§)/u.test(tekst.slice(i + 1, i + 12));
}

const SETNINGSFORLØPER = /^\s*>*[ ]*(?:[-•*–]|\d{1,2}[.)])?[ ]*/u;
const SETNINGSMERKELAPP = /^(?:(\p{Lu}{1,4}\d{0,2})|(\p{Lu}\p{Ll}*)(?:[ ]\p{Ll}+){0,2}):[ ]/u;

// A form's field label is mostly a compound of ordinary words ("Kontaktårsak",
// "Innleggelsesgrunn"); a name is not.
function erOrdsammensetning(ord: string): boolean {
  const l = ord.toLowerCase();
  if (l.length < 7 || erFornavn(ord) || erEtternavn(ord)) return false;
  for (let i = 3; i <= l.length - 3; i++) {
    if (!iOrdbok(l.slice(i))) continue;
    const hode = l.slice(0, i);
    if (iOrdbok(hode) || (/[se]$/.test(hode) && iOrdbok(hode.slice(0, -1)))) return true;
  }
  return false;
}

/** The sentence around a span, its lead-in and an ordinary-word label cut; undefined when it runs past the longest sentence. */
function setningRundt(tekst: string, a: number, b: number): [number, number] | undefined {
  let s = a;
  while (s > 0 && !erSetningsslutt(tekst, s - 1)) if (a - --s > LENGSTE_SETNING) return undefined;
  let e = b;
  while (e < tekst.length && !erSetningsslutt(tekst, e)) if (++e - b > LENGSTE_SETNING) return undefined;
  s += SETNINGSFORLØPER.exec(tekst.slice(s, a))![0].length;
  const merkelapp = SETNINGSMERKELAPP.exec(tekst.slice(s, a));
  if (merkelapp && (merkelapp[1] || erVanligOrd(merkelapp[2]) || erOrdsammensetning(merkelapp[2]))) s += merkelapp[0].length;
  while (e > s && /\s/.test(tekst[e - 1])) e--;
  return [s, e];
}

type Rader = readonly (readonly { start: number; end: number }[])[];

// The first line of a note names the note ("Poliklinisk notat, psykisk helsevern"): a title
// without a sentence end says what kind of record it is, not what the person has.
function iTittellinje(tekst: string, pos: number): boolean {
  const a = tekst.length - tekst.trimStart().length;
  const nl = tekst.indexOf('\n', a);
  const b = nl < 0 ? tekst.length : nl;
  return pos >= a && pos < b && !/[.!?]/u.test(tekst.slice(a, b).replace(/\d[.]\d/gu, ''));
}

/** Step 2: in a health-dense document, health findings widened to the statement of their sentence (its clause without the framing), beside the finding itself. */
function setningsutvidelser(funn: Funn[], tekst: string, fileId: string, rader: Rader): Funn[] {
  const iFlercelle = overlappende(rader.filter((r) => r.length > 1).flat());
  const iPersoner = overlappende(funn.filter((f) => f.type === 'person'));
  const iHelse = overlappende(funn.filter((f) => f.type === 'health' && !f.overTreff));
  const nye: Funn[] = [];
  let forrigeSlutt = 0;
  for (const f of funn) {
    if (f.type !== 'health' || MEDLEMSORD.test(f.text) || f.start < forrigeSlutt) continue;
    if (iFlercelle(f.start, f.end).some((c) => c.start <= f.start && f.end <= c.end) || stårSomOverskrift(tekst, f.start, f.end)) continue;
    if (iTittellinje(tekst, f.start)) continue;
    const setning = setningRundt(tekst, f.start, f.end);
    if (!setning) continue;
    let [s, e] = setning;
    const ord = tekst.slice(s, e).split(/\s+/).filter(Boolean).length;
    if (ord < 4 || tekst.slice(s, e).includes('§')) continue;
    // The names in the sentence keep their own labels: it begins after the last name before
    // the finding, and a name after the finding leaves the sentence to its findings.
    const navnInni = iPersoner(s, e);
    if (navnInni.some((p) => p.end > f.start)) continue;
    for (const p of navnInni) s = Math.max(s, p.end);
    while (s < f.start && /[\s,:]/u.test(tekst[s])) s++;
    const helse = iHelse(s, e).sort((a, b) => a.start - b.start);
    if (barBindeord(tekst, s, e, helse)) continue;
    [s, e] = leddet(tekst, s, e, f, helse, iPersoner(s, e));
    if (barBindeord(tekst, s, e, helse)) continue;
    [s, e] = utenRamme(tekst, s, e, f);
    const t = tekst.slice(s, e);
    if (e - s <= f.end - f.start || s > f.start || e < f.end || t.split(/\s+/).filter(Boolean).length < 4) continue;
    nye.push(lagFunn({ type: 'health', text: t, start: s, end: e, confidence: 0.65, source: R, overTreff: true }, fileId));
    forrigeSlutt = e;
  }
  return nye;
}

// The framing of a health statement: joining words, the person it is about, the verbs of
// having, using, getting and telling, and words of time, dose and appointments. A sentence
// that holds nothing but framing beside its health words says no more than the health words,
// which stand as findings of their own ("Pasienten har hatt diabetes siden 2015 og bruker
// insulin" keeps all but the diagnosis and the medicine); one that says more is the
// statement without the framing at its ends ("Sover dårlig og har hodepine om morgenen").
const RAMMEORD = new Set(
  `og eller samt men med mot for på i av til ved hos om over under etter før fra frå siden sidan
  har hadde hatt bruker brukte brukt brukar tar tok tatt tas får fikk fått fekk gis gitt er var ble blir vart vert vært vore
  forteller fortel fortalte fortalde beskriver beskriv beskrev opplyser opplyste oppgir oppga klager klagar klaga merker kjenner
  sier seier sa sei melder meldte meldar melde uttrykker rapporterer at
  no nå også òg fortsatt fremdeles framleis dessuten
  pasienten pasient pas hun han ho henne ham honom seg brukeren brukaren beboeren bebuaren barnet eleven gutten jenta
  mor far moren mora faren dottera datteren sønnen sonen familien
  daglig dagleg ca kl behov mg g ml mcg x gang ganger gong gonger morgen morgenen kveld kvelden natt natta natten
  frokost lunsj middag kveldsmat måltid måltidet våren høsten sommeren vinteren dag dagen dager uke uka uken uker veke veka veker måned måneden måneder månad månader år året fjor siste neste samme tidligere tidlegare
  januar februar mars april mai juni juli august september oktober november desember
  mandag måndag tirsdag tysdag onsdag torsdag fredag lørdag laurdag søndag sundag
  kontroll kontrollen time timen ny nytt vurdering notat samtale henvist tilvist henvises fastlege fastlegen jf jfr se`.split(/\s+/),
);
const erRammeord = (ord: string): boolean => RAMMEORD.has(ord.toLowerCase());

// A sentence of several statements ("EKG viste forandringer, og hun ble sendt til PCI")
// widens only the statements that hold the finding: clauses part at commas and at the
// conjunctions og, men, at, fordi, som and mens outside a health finding. A clause after a
// comma that goes on without a subject of its own ("Nattlige smerter, klarer ikke å løfte
// armen") is still the same statement; one after a conjunction, or after a comma that opens
// with its subject (a pronoun, a person, "det"), is another.
const LEDDGRENSE = /,|(?<![\p{L}])(?:og|men|at|fordi|som|mens)(?![\p{L}])/giu;
const SUBJEKT =
  /^[\s,]*(?:(?:og|men)[ ]+)?(?:han|hun|ho|hen|den|det|de|dei|vi|me|eg|jeg|du|dere|dykk|pasienten|pasient|brukeren|brukaren|beboeren|bebuaren|barnet|eleven|gutten|jenta|mor|far|moren|mora|faren|dottera|datteren|sønnen|sonen|kona|mannen|familien|legen|fastlegen|sykepleier\p{L}*|sjukepleiar\p{L}*|pleiarane|personalet)(?![\p{L}])/iu;

function leddet(tekst: string, s: number, e: number, f: Funn, funn: readonly Funn[], personer: readonly Funn[]): [number, number] {
  const iHelse = (i: number): boolean => funn.some((g) => g.type === 'health' && !g.overTreff && g.start <= i && i < g.end);
  const nyttLedd = (m: RegExpMatchArray, i: number): boolean => {
    if (m[0] !== ',') return true;
    const etter = i + m[0].length;
    if (SUBJEKT.test(tekst.slice(etter, Math.min(e, etter + 40)))) return true;
    const neste = /^[\s,]*(?:og[ ]+)?/u.exec(tekst.slice(etter, e))![0].length + etter;
    return personer.some((p) => p.start === neste);
  };
  let a = s;
  let b = e;
  for (const m of tekst.slice(s, e).matchAll(LEDDGRENSE)) {
    const i = s + m.index;
    if (iHelse(i)) continue;
    if (i + m[0].length <= f.start) {
      if (nyttLedd(m, i)) a = i + m[0].length;
    } else if (i >= f.end && nyttLedd(m, i)) {
      b = i;
      break;
    }
  }
  while (a < f.start && /\s/u.test(tekst[a])) a++;
  while (b > f.end && /[\s,]/u.test(tekst[b - 1])) b--;
  return [a, b];
}

/** The statement without the framing words at its ends; the finding itself is never cut. */
function utenRamme(tekst: string, s: number, e: number, f: Funn): [number, number] {
  const ORD = /[\p{L}\p{N}]+/uy;
  for (;;) {
    ORD.lastIndex = s;
    const m = ORD.exec(tekst);
    if (!m || s + m[0].length > f.start || !(erRammeord(m[0]) || /^\d+$/.test(m[0]))) break;
    s += m[0].length;
    while (s < f.start && /[\s,.:]/u.test(tekst[s])) s++;
  }
  for (;;) {
    const m = /([\p{L}\p{N}]+)[\s,.]*$/u.exec(tekst.slice(f.end, e));
    if (!m || !erRammeord(m[1])) break;
    e = f.end + m.index;
    while (e > f.end && /[\s,]/u.test(tekst[e - 1])) e--;
  }
  return [s, e];
}

function barBindeord(tekst: string, s: number, e: number, funn: readonly Funn[]): boolean {
  let rest = '';
  let pos = s;
  for (const f of funn) {
    if (f.type !== 'health' || f.overTreff || f.end <= s || f.start >= e || f.start < pos) continue;
    rest += ' ' + tekst.slice(pos, f.start);
    pos = f.end;
  }
  rest += ' ' + tekst.slice(pos, e);
  const ord = rest.toLowerCase().split(/[^\p{L}]+/u).filter(Boolean);
  return ord.every((o) => RAMMEORD.has(o));
}

const KODE_FØR = /(?<![\p{L}\p{N}])[A-Z]\d{2}(?:\.\d{1,2})?[ ]+$/u;

// What says how strong a condition is, or that it is not there, belongs to the statement
// ("ikke bevisstløs", "moderat depresjon", "nattlige smerter"): the words of degree, course and
// negation right before a health finding, Bokmål and Nynorsk.
const GRADSORD = new Set(
  `ikke ikkje ingen uten utan lett lette litt moderat moderate middels alvorlig alvorlige alvorleg alvorlege kraftig kraftige sterk sterke sterkt
  uttalt uttalte betydelig betydelige betydeleg økt økte økende aukande auka tiltakende avtakende minkande nedsatt nedsett redusert reduserte
  kronisk kroniske akutt akutte tilbakevendende tilbakevendande nattlig nattlige nattleg nattlege hyppig hyppige vedvarende vedvarande
  langvarig langvarige mild milde tydelig tydelige tydeleg begynnende byrjande mulig mogleg mogeleg sannsynlig sannsynleg mistenkt
  lavgradig høygradig forbigående forbigåande plutselig plutseleg intens intense kortvarig kortvarige`.split(/\s+/),
);
const ORD_FØR = /([\p{L}]+)[ ]$/u;

/** The degree and negation words right before a span, as far back as they run. */
function medGradsord(tekst: string, a: number): number {
  for (let n = 0; n < 3; n++) {
    const m = ORD_FØR.exec(tekst.slice(Math.max(0, a - 20), a));
    if (!m || !GRADSORD.has(m[1].toLowerCase()) || /[\p{L}\p{N}]/u.test(tekst[a - m[0].length - 1] ?? '')) break;
    a -= m[0].length;
  }
  return a;
}

// A medicine's dose is part of what the record says of the person ("Paracet 1 g",
// "Penicillin 1 g x 4"): a dose right after a finding that ends with a medicine or another
// capitalised name goes with it.
const DOSE_ETTER = /^[ ]\d{1,4}(?:[.,]\d{1,2})?[ ]?(?:g|mg|mcg|µg|mikrog|ml|ie|IE|E)(?:[ ]?[x×][ ]?\d{1,2})?(?![\p{L}\p{N}])/u;
function dosenEtter(tekst: string, f: Funn): number {
  const d = DOSE_ETTER.exec(tekst.slice(f.end, f.end + 24));
  if (!d) return 0;
  const siste = /[\p{L}-]+$/u.exec(f.text)?.[0] ?? '';
  return /^\p{Lu}\p{Ll}{3,}/u.test(siste) || erHelseuttrykk(siste) ? d[0].length : 0;
}

/**
 * Step 3: a health finding right after an ICD-like code starts at the code; the words of
 * degree and negation before it are taken first, and a dose after a medicine goes with it.
 */
function medKodeFør(funn: Funn[], tekst: string, fileId: string): Funn[] {
  let endret = false;
  const ut = funn.map((f, i) => {
    if (f.type !== 'health') return f;
    const grad = medGradsord(tekst, f.start);
    const m = KODE_FØR.exec(tekst.slice(Math.max(0, grad - 12), grad));
    const a = grad - (m ? m[0].length : 0);
    const b = f.end + dosenEtter(tekst, f);
    if (a === f.start && b === f.end) return f;
    if (funn.some((g, j) => j !== i && ((g.start < f.start && g.end > a) || (g.start >= f.end && g.start < b)))) return f;
    endret = true;
    const { id: _id, entityKey: _nøkkel, fileId: _fil, accepted: _godtatt, ...resten } = f;
    return lagFunn({ ...resten, text: tekst.slice(a, b), start: a, end: b }, fileId);
  });
  return endret ? ut : funn;
}

/**
 * The phrase findings of the rule detector that say nothing about anyone: "kreft",
 * "blodprøver", "abortsaken" in a news text are general words. A phrase is kept when a person
 * is named in its sentence, the sentence speaks of a person ("hun", "pasienten"), a person is
 * named in the 300 characters before it within its paragraph, it lies in a table row with a
 * person, or the document is dense with health findings about a person.
 */
export function utenOmIngen(funn: Funn[], tekst: string, rader: Rader = []): Funn[] {
  const fraser = funn.filter((f) => f.type === 'health' && f.source === R && !f.medPerson && !f.iRad && !f.celle && !f.overTreff);
  if (fraser.length === 0) return funn;
  const personer = funn.filter((f) => f.type === 'person');
  const iPerson = overlappstest(personer);
  const tett = personer.length > 0 && helsetett(funn, tekst);
  const setningAv = setningsgrenser(tekst);
  const radMedPerson = rader.filter((r) => r.some((c) => iPerson(c.start, c.end)));
  const borte = new Set<Funn>();
  for (const f of fraser) {
    if (tett) break;
    const [ss, se] = setningAv(f.start, f.end);
    if (iPerson(ss, se)) continue;
    const setning = tekst.slice(ss, se);
    if (PERSONREFERANSE.test(setning) || FØRSTE_PERSON.test(setning)) continue;
    const avsnitt = Math.max(tekst.lastIndexOf('\n\n', f.start), f.start - 300, 0);
    if (personer.some((p) => p.end <= f.start && p.end >= avsnitt)) continue;
    if (radMedPerson.some((r) => r.some((c) => c.start <= f.start && f.end <= c.end))) continue;
    // A value under a form's label ("Allergier:", "Faste medisiner:") is the record's own.
    if (underMerkelapplinje(tekst, f.start)) continue;
    borte.add(f);
  }
  return borte.size ? funn.filter((f) => !borte.has(f)) : funn;
}

// The observation sections of a clinical note ("Status:", "Funn:", "Klinisk undersøkelse:",
// "Objektivt:", "Vurdering:"): what stands under them is what was found in the person, so each
// statement there is health data even without a health word ("Våken og orientert. Pupiller
// like."). The label line (with the date or time of the examination) may hold the first
// statement; the section ends at an empty line, at the next section or at a line that opens
// with a label of its own.
const OBSERVASJONSLAPP = /^[ \t]*(?:[-•*–][ ]*)?(?:status(?: presens)?|innkomststatus|klinisk status|funn|kliniske funn|klinisk undersøkelse|klinisk undersøking|klinisk us|undersøkelse|undersøking|us|objektivt|objektiv undersøkelse|obj|vurdering|klinisk vurdering|inntrykk|observasjon|observasjoner|observasjonar)(?:[ ]+(?:kl\.?[ ]?)?\d[\d.:/ -]{0,18})?[ ]?(?::[ \t]*|[ \t]*$)/iu;
const NY_MERKELAPP = /^[ \t]*(?:[-•*–][ ]*)?\p{Lu}[\p{L}\p{N} ./-]{1,40}:(?!\d)/u;
// An examination goes on system by system under its label ("Hjerte: Regelmessig rytme"):
// such a line continues the section, its label cut.
const ORGANLAPP =
  /^[ \t]*(?:[-•*–][ ]*)?(?:hjerte|hjarte|cor|lunger|lungene|lungor|pulm|pulmones|abdomen|buk|magen|nevrologisk|nevro|hud|huden|caput|collum|hals|ønh|munnhule|ekstremiteter|psykisk|psyk|rygg|ledd|bt|blodtrykk|puls|temp|temperatur|spo2|sirkulasjon|respirasjon)[ ]?:[ \t]*/iu;
const PLASSHOLDER = /^(?:ingen|nei|ja|ukjent|[-–—]+)$/iu;
const OBSERVASJONSLINJER = 8;

/** The statements of the observation sections, each without the framing at its ends. */
function observasjoner(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!/status|funn|unders|obj|vurdering|inntrykk|observasjon|\bus\b/iu.test(tekst)) return [];
  const deler: Array<[number, number]> = [];
  let pos = 0;
  const linjer = tekst.split('\n').map((l) => {
    const start = pos;
    pos += l.length + 1;
    return { start, tekst: l };
  });
  for (let i = 0; i < linjer.length; i++) {
    const lapp = OBSERVASJONSLAPP.exec(linjer[i].tekst);
    if (!lapp) continue;
    deler.push([linjer[i].start + lapp[0].length, linjer[i].start + linjer[i].tekst.length]);
    for (let n = i + 1; n < linjer.length && n <= i + OBSERVASJONSLINJER; n++) {
      const t = linjer[n].tekst.trim();
      const organ = ORGANLAPP.exec(linjer[n].tekst);
      if (t === '' || OBSERVASJONSLAPP.test(linjer[n].tekst) || (!organ && NY_MERKELAPP.test(linjer[n].tekst)) || SEKSJON.test(t)) break;
      deler.push([linjer[n].start + (organ ? organ[0].length : 0), linjer[n].start + linjer[n].tekst.length]);
      i = n;
    }
  }
  if (!deler.length) return [];
  const iFunn = overlappende(funn);
  const nye: Funn[] = [];
  const ta = (a: number, b: number): void => {
    a += SETNINGSFORLØPER.exec(tekst.slice(a, b))![0].length;
    [a, b] = utenRammeord(tekst, a, b);
    if (b <= a || PLASSHOLDER.test(tekst.slice(a, b)) || !/\p{L}{2}/u.test(tekst.slice(a, b))) return;
    const helse = iFunn(a, b).filter((f) => f.type === 'health').sort((x, y) => x.start - y.start);
    if (helse.some((f) => f.start <= a && b <= f.end) || barBindeord(tekst, a, b, helse)) return;
    nye.push(lagFunn({ type: 'health', text: tekst.slice(a, b), start: a, end: b, confidence: 0.65, source: R, overTreff: true }, fileId));
  };
  for (const [a, b] of deler) {
    let s = a;
    for (let i = a; i <= b; i++) {
      if (i < b && !erSetningsslutt(tekst, i)) continue;
      // A name, a date or a number of the record in the statement keeps its own finding; the
      // statement is taken round it.
      let d = s;
      for (const f of iFunn(s, i).filter((g) => g.type !== 'health').sort((x, y) => x.start - y.start)) {
        if (f.start > d) ta(d, f.start);
        d = Math.max(d, f.end);
      }
      if (d < i) ta(d, i);
      s = i + 1;
    }
  }
  return nye;
}

/** A span without the framing words, punctuation and blanks at its ends. */
function utenRammeord(tekst: string, a: number, b: number): [number, number] {
  for (;;) {
    while (a < b && /[\s,.:;()]/u.test(tekst[a])) a++;
    const m = /^[\p{L}\p{N}]+/u.exec(tekst.slice(a, b));
    if (!m || !erRammeord(m[0])) break;
    a += m[0].length;
  }
  for (;;) {
    while (b > a && /[\s,.:;()]/u.test(tekst[b - 1])) b--;
    const m = /[\p{L}\p{N}]+$/u.exec(tekst.slice(a, b));
    if (!m || !erRammeord(m[0])) break;
    b -= m[0].length;
  }
  return [a, b];
}

const MERKELAPPLINJE = /^[ \t]*\p{L}[\p{L} /-]{1,40}:[ \t]*\r?$/u;

/** The span begins a line of the list under a label line: the label, then up to eight value lines. */
function underMerkelapplinje(tekst: string, start: number): boolean {
  let a = tekst.lastIndexOf('\n', start - 1) + 1;
  if (tekst.slice(a, start).trim() !== '') return false;
  for (let n = 0; n < 8 && a > 0; n++) {
    const forrige = tekst.lastIndexOf('\n', a - 2) + 1;
    const linje = tekst.slice(forrige, a - 1);
    if (MERKELAPPLINJE.test(linje)) return true;
    if (linje.trim() === '' || linje.length > 90 || linje.includes(':')) return false;
    a = forrige;
  }
  return false;
}
const FØRSTE_PERSON = /(?<![\p{L}])(?:jeg|eg|meg|min|mitt|mine|sønnen|datteren|dattera|mora|moren|faren|kona|mannen|samboeren|barna)(?![\p{L}])/iu;

function tettMedTermer(funn: readonly Funn[], tekst: string): boolean {
  const iFunn = overlappstest(funn);
  let n = funn.filter((f) => f.type === 'health' && !MEDLEMSORD.test(f.text)).length;
  for (const m of treff(TERM, tekst)) if (!iFunn(m.index, m.index + m[0].length)) n++;
  return n >= 4 && 80 * n >= ordtall(tekst);
}

/** The health pass over the built records of one document. */
export function helsepass(
  funn: Funn[],
  tekst: string,
  fileId: string,
  rader: Rader = [],
  celler?: (funn: Funn[], tett: boolean) => Funn[],
): Funn[] {
  const term = harTerm(funn, tekst);
  const navn = navnIHelseutsagn(funn, tekst, fileId, term);
  let ut = navn.length ? [...funn, ...navn] : funn;
  if (!ut.some((f) => f.type === 'person')) return funn;
  // Table cells under health headers, in the rows of a person (every row of a dense document).
  if (celler) ut = celler(ut, helsetett(ut, tekst));
  const forbund = forbundslinjer(ut, tekst, fileId);
  if (forbund.nye.length) ut = [...ut.filter((f) => !forbund.fjern.has(f)), ...forbund.nye];
  const tett = helsetett(ut, tekst);
  if (tett) {
    const erstattetAvVerdi = new Set<Funn>();
    const verdier = kliniskeVerdier(ut, tekst, fileId, erstattetAvVerdi);
    if (verdier.length) ut = [...ut.filter((f) => !erstattetAvVerdi.has(f)), ...verdier];
  }
  const erstattet = new Set<Funn>();
  const diagnoser = diagnoseseksjoner(ut, tekst, fileId, tett, erstattet);
  if (diagnoser.length) ut = [...ut.filter((f) => !erstattet.has(f)), ...diagnoser];
  if (term) {
    // A note that says little but health ("Kvalm og svimmel. Slått hodet.") is dense by the
    // terms it holds, not only by the findings made before them.
    const termer = helsetermer(ut, tekst, fileId, tett || tettMedTermer(ut, tekst), rader);
    if (termer.length) ut = [...ut, ...termer];
  }
  if (ut !== funn) ut = sortert(ut);
  if (helsetett(ut, tekst)) {
    const setninger = setningsutvidelser(ut, tekst, fileId, rader);
    if (setninger.length) ut = medNye(ut, setninger);
    const funnet = observasjoner(ut, tekst, fileId);
    if (funnet.length) ut = medNye(ut, funnet);
  }
  return medKodeFør(ut, tekst, fileId);
}

// ---- National numbers with a plausible date beside a person ------------------------------------

const FNR_KANDIDAT = /(?<!\d)(?:\d{6}[ ._\-\u00a0]?\d{5}|\d{3}[ .]\d{3}[ .]\d{5}|\d{6}[ .\u00a0]\d{3}[ .\u00a0]\d{2})(?!\d)/g;

export function fødselsnummerpass(
  funn: Funn[],
  tekst: string,
  fileId: string,
  kolonne: (a: number, b: number) => readonly string[] | undefined = () => undefined,
  kolonnetest: { fnr: (t: string) => boolean; referanse: (t: readonly string[]) => boolean } = { fnr: () => false, referanse: () => false },
  rader: Rader = [],
): Funn[] {
  if (!/\d{5}/.test(tekst)) return funn;
  const harPerson = funn.some((f) => f.type === 'person');
  if (!harPerson && !/f\.?nr|fødsels|personn|p-?nr|d-?n|pid/iu.test(tekst)) return funn;
  const v = prosentvisning(tekst);
  const nye: Funn[] = [];
  const iFunn = overlappstest(funn);
  const iPerson = overlappstest(funn.filter((f) => f.type === 'person'));
  // The rows of the document that name a person in one of their cells.
  const personrader = overlappstest(
    rader.filter((r) => r.some((c) => iPerson(c.start, c.end))).map((r) => ({ start: r[0].start, end: r[r.length - 1].end })),
  );
  for (const m of treff(FNR_KANDIDAT, v.tekst)) {
    const [a, b] = tilKilde(v, m.index, m.index + m[0].length);
    if (iFunn(a, b)) continue;
    const s = m[0].replace(/\D/g, '');
    let dag = +s.slice(0, 2);
    let mnd = +s.slice(2, 4);
    const d = dag > 40;
    if (d) dag -= 40;
    if (mnd > 40) mnd -= 40;
    if (dag < 1 || dag > 31 || mnd < 1 || mnd > 12) continue;
    if (!sjekkFødselsnummer(s).ok && erKontonr(s)) continue;
    // A number's column decides first: under a reference label it is none, under a national-number
    // label (the nearest header or one stacked above it) it is one.
    const hode = kolonne(a, b);
    if (hode !== undefined && kolonnetest.referanse(hode)) continue;
    const la = tekst.lastIndexOf('\n', a - 1) + 1;
    const lb = tekst.indexOf('\n', b);
    const linjeSlutt = lb < 0 ? tekst.length : lb;
    if (!(hode !== undefined && hode.some(kolonnetest.fnr)) && !iPerson(la, linjeSlutt) && !personrader(a, b)) continue;
    nye.push(lagFunn({ type: d ? 'dnr' : 'fnr', text: m[0], start: a, end: b, confidence: 0.8, source: R }, fileId));
  }
  return nye.length ? medNye(funn, nye) : funn;
}

// ---- Immigration case numbers ------------------------------------------------------------------

const DUF_NUMMER = /(?<!\d)(?:19|20)\d{2}[ \u00a0]\d{6}[ \u00a0]\d{2}(?!\d)/g;

const DUF_ORD = raskt(/(?<![\p{L}])(?:DUF|UDI)(?![\p{L}])/u);

export function dufpass(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!DUF_ORD.test(tekst)) return funn;
  const nye: Funn[] = [];
  const iFunn = overlappstest(funn);
  for (const m of treff(DUF_NUMMER, tekst)) {
    const a = m.index;
    const b = a + m[0].length;
    if (iFunn(a, b)) continue;
    nye.push(lagFunn({ type: 'idnr', text: m[0], start: a, end: b, confidence: 0.85, source: R }, fileId));
  }
  return nye.length ? medNye(funn, nye) : funn;
}
