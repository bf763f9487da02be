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
import { I_HELSENOTAT, KROPPSDELER, KROPPSUTLØSER, KROPPSUTSAGN, KROPP_OG_FUNKSJON } from './helseord';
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
  ...KROPP_OG_FUNKSJON,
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
const HEL_TERM = new RegExp(`^(?:${alternasjon([...KROPPSUTSAGN, ...HELSE, ...LIVSSITUASJON])})$`, 'iu');

// What a text says of a body part ("stive og vonde skuldre", "knærne er hovne"): the rules
// are long alternations of body parts, so they are tried only from the few words before a
// word they need, and a match must end where a word ends.
const KROPPSREGEL = new RegExp(`(?:${alternasjon(KROPPSUTSAGN)})(?![\\p{L}\\p{N}])`, 'iuy');
const UTLØSER = new RegExp(KROPPSUTLØSER, 'giu');
const BOKSTAV = /[\p{L}\p{N}]/u;
// The health pass asks for its document's statements up to three times: they are kept while it
// runs, and let go with the text when it returns.
let kroppIPass: { tekst: string; svar?: Array<{ index: number; 0: string }> } | undefined;
function kroppsutsagn(tekst: string): Array<{ index: number; 0: string }> {
  if (kroppIPass?.tekst !== tekst) return finnKroppsutsagn(tekst);
  return (kroppIPass.svar ??= finnKroppsutsagn(tekst));
}
function finnKroppsutsagn(tekst: string): Array<{ index: number; 0: string }> {
  const ut: Array<{ index: number; 0: string }> = [];
  let slutt = 0;
  for (const m of tekst.matchAll(UTLØSER)) {
    let p = m.index;
    while (p > 0 && BOKSTAV.test(tekst[p - 1])) p--;
    if (p < slutt || (m[2] !== undefined && p !== m.index)) continue;
    // The rule may begin up to five words before ("venstre del av ryggen er stiv").
    const starter = [p];
    for (let q = p; starter.length < 6; ) {
      let r = q;
      while (r > 0 && tekst[r - 1] === ' ') r--;
      let w = r;
      while (w > 0 && BOKSTAV.test(tekst[w - 1])) w--;
      if (r === q || w === r || w < slutt) break;
      starter.push((q = w));
    }
    for (let k = starter.length - 1; k >= 0; k--) {
      KROPPSREGEL.lastIndex = starter[k];
      const r = KROPPSREGEL.exec(tekst);
      if (r && starter[k] + r[0].length > m.index) {
        ut.push({ index: starter[k], 0: r[0] });
        slutt = starter[k] + r[0].length;
        break;
      }
    }
  }
  return ut;
}

// Two lists of matches as one, as one alternation finds them: the earlier start, and at the same
// start the longer match, wins.
function flettTreff<T extends { index: number; 0: string }>(a: readonly T[], b: readonly T[]): T[] {
  if (b.length === 0) return [...a];
  const alle = [...a, ...b].sort((x, y) => x.index - y.index || y[0].length - x[0].length);
  const ut: T[] = [];
  let slutt = -1;
  for (const m of alle) {
    if (m.index < slutt) continue;
    ut.push(m);
    slutt = m.index + m[0].length;
  }
  return ut;
}

/** The health terms of the vocabulary and what a text says of a body part, in order. */
function helsetreff(tekst: string): Array<{ index: number; 0: string }> {
  return flettTreff([...treff(TERM, tekst)], kroppsutsagn(tekst));
}

/** The text contains a health or life-situation term. */
export function harHelseuttrykk(tekst: string): boolean {
  return HAR_TERM.test(tekst) || harSærligUttrykk(tekst) || kroppsutsagn(tekst).length > 0;
}

/** The whole trimmed text is one health term. */
export function erHelseuttrykk(tekst: string): boolean {
  return HEL_TERM.test(tekst.trim());
}

// Whole words: "partiell ruptur" is no party, and "samme smerter" no Sami.
const MEDLEMSORD =
  /(?<![\p{L}])(?:fagforening\p{L}*|fagorganiser\p{L}*|\p{L}*forbund(?:et|a)?|tillitsvalgt\p{L}*|medlem\p{L}*|organisert|LO|YS|parti(?:et|er|ene|a)?|\p{L}+parti(?:et)?|Rødt|FrP|KrF|MDG|same|samar|samisk\p{L}*)(?![\p{L}])/iu;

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
  return funn.some((f) => f.type === 'health') || LIVSTERM.test(tekst) || kroppsutsagn(tekst).length > 0;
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

// No look-behind (JavaScriptCore would interpret the pattern): the letter before is tested after.
const NOTATTERM = new RegExp(`(?:${alternasjon(I_HELSENOTAT)})(?![\\p{L}\\p{N}])`, 'giu');

// The verb before a course ("ble verre") is how the note tells it, not what it tells.
const LEDEVERB = /^(?:ble|blei|vart|blitt|blir|vert|vorte)[ ]/iu;

/** The health terms of a text in order, with the words of a dense note and its compounds among them. */
function termtreff(tekst: string, tett: boolean): Array<{ index: number; 0: string }> {
  let ut: Array<{ index: number; 0: string }> = helsetreff(tekst);
  if (!tett) return ut;
  const spenn = ut.map((m) => ({ start: m.index, end: m.index + m[0].length, m }));
  const iTerm = overlappende(spenn);
  const inni = new Set<{ index: number; 0: string }>();
  for (const m of treff(NOTATTERM, tekst)) {
    if (/[\p{L}\p{N}]/u.test(tekst[m.index - 1] ?? '')) continue;
    const verb = LEDEVERB.exec(m[0]);
    const n = verb ? { index: m.index + verb[0].length, 0: m[0].slice(verb[0].length) } : m;
    const b = n.index + n[0].length;
    // A statement of a note that holds a term whole says more of it ("Smertene er verre").
    const over = iTerm(n.index, b);
    if (over.some((o) => o.start < n.index || o.end > b || o.end - o.start >= b - n.index)) continue;
    for (const o of over) inni.add(o.m);
    ut.push(n);
  }
  if (inni.size) ut = ut.filter((m) => !inni.has(m));
  for (const m of tekst.matchAll(/(?<![\p{L}\p{N}])\p{L}{7,40}(?![\p{L}\p{N}])/gu)) {
    if (iTerm(m.index, m.index + m[0].length).length === 0 && erSammensattHelseord(m[0])) ut.push({ index: m.index, 0: m[0] });
  }
  return ut.sort((a, b) => a.index - b.index);
}

// A plan names what may come ("Ny time ved forverring", "Kontakt legevakt dersom feber"):
// the condition after "ved", "dersom" or "hvis" in a sentence that opens with an appointment or
// a call is no statement about the person.
const PLANSTART = /^[\s\-•*–]*(?:ny|nytt|neste|kontakt|kontakte|ta[ ]kontakt|tek[ ]kontakt|ring|oppsøk|tilbake|kom[ ]tilbake|vurderes|revurdering)(?![\p{L}])/iu;
const VILKÅRSORD = /(?:^|[ ])(?:ved|dersom|hvis|viss)[ ](?:eventuell(?:e)?[ ]|ny[ ]|nye[ ])?$/iu;
function vilkårIPlan(tekst: string, setningsstart: number, a: number): boolean {
  return VILKÅRSORD.test(tekst.slice(Math.max(setningsstart, a - 24), a)) && PLANSTART.test(tekst.slice(setningsstart, Math.min(a, setningsstart + 40)));
}

// A record names the one person it is about under its label ("Pasient: Kari Hansen", "Bebuar:",
// "Elev:"): its sentences without a subject ("Karies på 36 og 37.") are about that person.
const JOURNALLAPP = /(?:^|\n)[ \t]*(?:pasient|pas|pasientnavn|bruker|brukar|beboer|bebuar|elev|klient)[ \t]*:[ \t]*$/iu;
function erJournal(personer: readonly Funn[], tekst: string): boolean {
  return personer.some((p) => JOURNALLAPP.test(tekst.slice(Math.max(0, p.start - 30), p.start)));
}

/** Step 8: health terms in sentences and table rows about a person. */
function helsetermer(funn: Funn[], tekst: string, fileId: string, tett: boolean, rader: Rader = [], erstattet = new Set<Funn>()): Funn[] {
  const personer = funn.filter((f) => f.type === 'person');
  const iPerson = overlappstest(personer);
  const iRaden = radgrunner(tekst, rader, iPerson);
  const iFunnene = overlappende(funn);
  const nye: Funn[] = [];
  const setningAv = setningsgrenser(tekst);
  const journal = erJournal(personer, tekst);
  // Many terms share one sentence: what the sentence says is asked once.
  const omSetning = new Map<number, { referanse: boolean; policy: boolean }>();
  for (const m of termtreff(tekst, tett)) {
    const a = m.index;
    const b = a + m[0].length;
    if (overlapper(nye, a, b)) continue;
    // A statement that says where ("ryggsmerter fra korsryggen") takes in the phrase found
    // inside it; any other finding it touches keeps its place.
    const over = iFunnene(a, b);
    if (over.length && over.some((g) => g.type !== 'health' || g.start < a || g.end > b || (g.start === a && g.end === b) || g.iRad || g.celle)) continue;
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
    if (!medPersonISetning && !rad && !referanse && !tett && !journal) continue;
    if (om.policy && !rad?.celle) continue;
    if (vilkårIPlan(tekst, ss, a) || iMerkelapplinje(tekst, a)) continue;
    const type: KategoriId = /^skilsmisse/i.test(m[0]) ? 'relasjon' : 'health';
    const flagg: Funnflagg = {
      ...(medPersonISetning || (rad && !referanse) ? { medPerson: true as const } : {}),
      ...(rad?.celle ? { iRad: true as const, celle: rad.celle } : {}),
    };
    nye.push(lagFunn({ type, text: m[0], start: a, end: b, confidence: 0.7, source: R, ...flagg }, fileId));
    for (const g of over) erstattet.add(g);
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
// A found person is named again by a part of the name ("Lars Eriksen", then "Lars forteller
// om …"): the later mention is found by the occurrence search after this pass, so a sentence
// is not widened over it.
function navneforekomster(funn: readonly Funn[], tekst: string): Array<{ start: number; end: number }> {
  const ord = new Set<string>();
  for (const f of funn) if (f.type === 'person') for (const m of f.text.matchAll(/\p{Lu}\p{Ll}+/gu)) ord.add(m[0]);
  if (ord.size === 0) return [];
  const iFunn = overlappstest(funn.filter((f) => f.type === 'person'));
  const ut: Array<{ start: number; end: number }> = [];
  for (const m of tekst.matchAll(/(?<![\p{L}\p{N}])\p{Lu}\p{Ll}+(?![\p{L}\p{N}])/gu)) {
    if (ord.has(m[0]) && !iFunn(m.index, m.index + m[0].length)) ut.push({ start: m.index, end: m.index + m[0].length });
  }
  return ut;
}

function setningsutvidelser(funn: Funn[], tekst: string, fileId: string, rader: Rader): Funn[] {
  const iFlercelle = overlappende(rader.filter((r) => r.length > 1).flat());
  const iPersoner = overlappende([...funn.filter((f) => f.type === 'person'), ...navneforekomster(funn, tekst)]);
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
    const setningsstart = s;
    s = utenInnledning(tekst, s, f.start, iHelse);
    // Nor does it reach back into the statement widened before it.
    for (s = Math.max(s, forrigeSlutt); s < f.start && /[\s,]/u.test(tekst[s]); ) s++;
    const helse = iHelse(s, e).sort((a, b) => a.start - b.start);
    if (barBindeord(tekst, s, e, helse)) continue;
    [s, e] = leddet(tekst, s, e, f, helse, iPersoner(s, e));
    if (barBindeord(tekst, s, e, helse)) continue;
    [s, e] = utenRamme(tekst, s, e, f);
    e = utenHale(tekst, s, e, f, iHelse(s, e));
    const t = tekst.slice(s, e);
    // Three words are a statement of their own only where they open the sentence, the person
    // left unsaid as a note writes ("Går uten krykker innendørs"); further in, three words are
    // mostly a verb of the note and a term ("innlagt med brystsmerter").
    const ordITreff = t.split(/\s+/).filter(Boolean).length;
    if (e - s <= f.end - f.start || s > f.start || e < f.end || ordITreff < 3 || (ordITreff === 3 && s !== setningsstart)) continue;
    nye.push(lagFunn({ type: 'health', text: t, start: s, end: e, confidence: 0.65, source: R, overTreff: true }, fileId));
    forrigeSlutt = e;
  }
  return nye;
}

// A lead-in that ends in a colon and holds no health word says who reports or what the line
// is ("Melding fra AMK: kvinne med …", "Kl. 14.10: …"), not what the person has.
function utenInnledning(tekst: string, s: number, a: number, iHelse: (a: number, b: number) => readonly Funn[]): number {
  const kolon = tekst.lastIndexOf(':', a - 1);
  if (kolon < s || !/\s/u.test(tekst[kolon + 1] ?? '') || iHelse(s, kolon).length) return s;
  s = kolon + 1;
  while (s < a && /\s/u.test(tekst[s])) s++;
  return s;
}

// After its last health word a statement goes on only with what says more of the condition:
// a value or a count ("feber opp mot 39", "i veke 28"), a place of the body ("midt i brystet"),
// a degree ("hostet mye", "stå lenge"), what brings it on ("ved anstrengelse") or, after a verb
// of ability, what the person cannot do ("greier ikkje å gå i trapper"). A phrase after that says of the statement, not in it: the
// cause, the care given or who it went to ("etter lange skift på truck", "sendt til
// vakthavende lege", "med sitt andre barn", "utan støtte").
const HALELEDD = /(?<![\p{L}])(?:med|til|etter|på|i|for|uten|utan|over|under|rundt|ved|hos|fra|frå|mot|av|om|gjennom|langs|mellom|siden|sidan|før|og|eller)(?![\p{L}])/giu;
// A place of the body, or its side ("nede til venstre", "på høgre side").
const KROPPSORD = new RegExp(`(?<![\\p{L}])(?:${KROPPSDELER}|venstre|høyre|høgre|begge|sider|sidene|sidane)(?![\\p{L}])`, 'iu');
const HALEGRAD = /(?<![\p{L}])(?:mye|mykje|lite|litt|lenge|lengre|ofte|kraftig|kraftigare|kraftigere|sterkt|verre|godt|dårlig|dårleg|å)(?![\p{L}])/iu;
const TALLORD = /(?<![\p{L}])(?:en|ett|ein|eitt|to|tre|fire|fem|seks|sju|syv|åtte|ni|ti|elleve|tolv|femten|tjue|halv|halvannen|halvanna)[ ](?:kilo|kg|liter|meter|minutter|minutt|timer|timar|grader|sekunder|uker|veker|dager|dagar|døgn)(?![\p{L}])/iu;
const MELLOM = /(?<![\p{L}])(?:med|etter|til|uten|utan|hos|siden|sidan|før)(?![\p{L}])/iu;
// The cause, the company, the aim, the manner and the time open phrases about the statement.
const UTENFOR = /^(?:etter|med|til|uten|utan|hos|siden|sidan|før|og|eller)(?![\p{L}])/iu;
// What brings the symptom on is part of it ("smerter i brystet ved anstrengelse").
const UTLØSENDE = /^[\s,]*(?:ved|når|under)[ ]\p{L}/iu;
function utenHale(tekst: string, s: number, e: number, f: Funn, helse: readonly Funn[]): number {
  let slutt = f.end;
  let sist = f;
  for (const h of [...helse].sort((x, y) => x.start - y.start)) {
    if (h.type !== 'health' || h.overTreff || h.end <= slutt || h.end > e) continue;
    // A finding after "med", "etter" or "til" is a statement of its own ("smerter midt i
    // brystet med utstråling til venstre arm"): the joining word is neither's.
    if (h.start > slutt && MELLOM.test(tekst.slice(slutt, h.start))) {
      e = h.start;
      break;
    }
    [slutt, sist] = [h.end, h];
  }
  while (slutt < e && /\s/u.test(tekst[slutt])) slutt++;
  if (slutt >= e) return e;
  const hale = tekst.slice(slutt, e);
  const grenser = [...hale.matchAll(HALELEDD)].map((m) => m.index).filter((i) => i > 0);
  const ledd = [0, ...grenser].map((a, i, alle) => hale.slice(a, alle[i + 1] ?? hale.length));
  let beholdt = 0;
  let pos = 0;
  let stengt = false;
  let etterEvne = /(?<![\p{L}])(?:å|ikke|ikkje)[ ]\p{L}+$/u.test(sist.text);
  for (const [i, l] of ledd.entries()) {
    pos += l.length;
    if (/\d/u.test(l) || TALLORD.test(l) || KROPPSORD.test(l) || HALEGRAD.test(l) || UTLØSENDE.test(l) || etterEvne) beholdt = pos;
    else if (UTENFOR.test(l)) stengt = true;
    // Another phrase says what or where ("i fengsel for narkotikabrotsverk", "utvist frå
    // skulen") while no cause, company or time has come before it.
    else if (!stengt && (i > 0 || /^(?:på|i|for|over|rundt|fra|frå|mot|av|om|gjennom|langs|mellom)(?![\p{L}])/iu.test(l))) beholdt = pos;
    etterEvne = /(?<![\p{L}])å[ ]\p{L}+[\s,]*$/u.test(l);
  }
  let b = slutt + beholdt;
  while (b > f.end && /[\s,]/u.test(tekst[b - 1])) b--;
  return b;
}

// The framing of a health statement: joining words, the person it is about, the verbs of
// having, using, getting and telling, words of time, dose and appointments, what is planned
// or expected ("må utelukkes", "ventes innen tre måneder") and the care given. A sentence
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
  kontroll kontrollen time timen ny nytt vurdering notat samtale henvist tilvist henvises fastlege fastlegen jf jfr se
  kommer kom kjem de dei fleste flere fleire hver kvar alle morgener morgonar kvelder kveldar kveldene morgenene dagene ettermiddagen ettermiddagene netter nettene helg helga helgen
  starten byrjinga begynnelsen
  jul jula julen påske påska påsken førre forrige innen innan en ett to tre fire fem seks sju syv åtte ni ti
  må skal bør aktuelt aktuell planlagt ventes ventast forventes utelukkes utelukkast vurderes vurderast undersøkes utredes avklares
  ta morgon morgonen kveldane morgonane settes setjast tek kontakt kontakter kontaktar kontaktes ringer ringde ringte
  renset rensa stelt skiftet skifta bandasjert
  eg jeg vi me meg oss denne dette disse desse ein ei eit ukene vekene månedene månadene årene åra
  kvinne kvinna kvinnen kvinner kvinnene mann mannen menn mennene dame dama damen gutt jente jenten pike piken
  tilviser tilvisar tilvise tilvisast henviser henvisar henvise henvisast sender sende sendes sendast ber ønsker ønskjer spørsmål`.split(/\s+/),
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

function leddet(tekst: string, s: number, e: number, f: Funn, funn: readonly Funn[], personer: ReadonlyArray<{ start: number }>): [number, number] {
  const iHelse = (i: number): boolean => funn.some((g) => g.type === 'health' && !g.overTreff && g.start <= i && i < g.end);
  const nyttLedd = (m: RegExpMatchArray, i: number): boolean => {
    if (m[0] !== ',') return true;
    const etter = i + m[0].length;
    if (SUBJEKT.test(tekst.slice(etter, Math.min(e, etter + 40)))) return true;
    const neste = /^[\s,]*(?:og[ ]+)?/u.exec(tekst.slice(etter, e))![0].length + etter;
    return personer.some((p) => p.start === neste);
  };
  // A part between commas that holds no health word is said of the statement, not in it
  // ("anfalla kjem utan varsel, oftast på bussen, med hjartebank"): the statement stops there.
  const medHelse = (x: number, y: number): boolean => funn.some((g) => g.type === 'health' && !g.overTreff && g !== f && g.start < y && x < g.end);
  let a = s;
  let b = e;
  let del = s;
  for (const m of tekst.slice(s, e).matchAll(LEDDGRENSE)) {
    const i = s + m.index;
    if (iHelse(i)) continue;
    if (i + m[0].length <= f.start) {
      if (nyttLedd(m, i) || !medHelse(del, i)) a = i + m[0].length;
      del = i + m[0].length;
    } else if (i >= f.end) {
      if (nyttLedd(m, i)) {
        b = i;
        break;
      }
      const neste = /,|(?<![\p{L}])(?:og|men|at|fordi|som|mens)(?![\p{L}])/iu.exec(tekst.slice(i + 1, e));
      if (!medHelse(i + 1, neste ? i + 1 + neste.index : e)) {
        b = i;
        break;
      }
    }
  }
  while (a < f.start && /\s/u.test(tekst[a])) a++;
  while (b > f.end && /[\s,]/u.test(tekst[b - 1])) b--;
  return [a, b];
}

// A plan's verb takes its particle with it ("Settes opp til operasjon").
const PLANVERB = new Set(['settes', 'setjast', 'satt', 'sett']);

/** The statement without the framing words at its ends; the finding itself is never cut. */
function utenRamme(tekst: string, s: number, e: number, f: Funn): [number, number] {
  const ORD = /[\p{L}\p{N}]+/uy;
  let forrige = '';
  for (;;) {
    ORD.lastIndex = s;
    const m = ORD.exec(tekst);
    if (!m || s + m[0].length > f.start) break;
    const ord = m[0].toLowerCase();
    if (!(erRammeord(ord) || /^\d+$/.test(ord) || (ord === 'opp' && PLANVERB.has(forrige)))) break;
    forrige = ord;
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
  lavgradig høygradig forbigående forbigåande plutselig plutseleg intens intense kortvarig kortvarige
  mye mykje noe noko svært veldig meget`.split(/\s+/),
);
const ORD_FØR = /([\p{L}]+)[ ]$/u;

// A negation belongs to the condition where it says the condition is not there ("er ikke
// bevisstløs", "Ikke kvalm"), not where it turns the verb before it ("ønskjer ikkje medisinar").
const NEKTING = new Set(['ikke', 'ikkje']);
const FØR_NEKTING = /(?:^|[.!?:;,\n(-]|(?<![\p{L}])(?:er|var|ble|blir|vart|vert|og|men|eller))[ \t]*$/iu;

/** The degree and negation words right before a span, as far back as they run. */
function medGradsord(tekst: string, a: number): number {
  for (let n = 0; n < 3; n++) {
    const m = ORD_FØR.exec(tekst.slice(Math.max(0, a - 20), a));
    if (!m || !GRADSORD.has(m[1].toLowerCase()) || /[\p{L}\p{N}]/u.test(tekst[a - m[0].length - 1] ?? '')) break;
    if (NEKTING.has(m[1].toLowerCase()) && !FØR_NEKTING.test(tekst.slice(Math.max(0, a - m[0].length - 12), a - m[0].length))) break;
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

// How much a symptom the note observes is done belongs to it ("hostet mye", "svetter
// kraftig", "blør lett"): a degree word right after a finding that ends with a symptom verb.
const SYMPTOMVERB = /(?<![\p{L}])(?:host(?:er|ar|et|a|te)|blør|blødde|svett(?:er|ar|et|a)|skjelv(?:er)?|skalv|klør|klødde|halt(?:er|ar|et|a)|spyr|spydde|gråt(?:er|ar)?|gret|gråter|kast(?:er|ar|et|a)[ ]opp|sover|søv|sov)$/iu;
const GRAD_ETTER = /^[ ](?:mye|mykje|kraftig|kraftigt|voldsomt|lett|lite|litt|dårlig|dårleg|ofte|stadig|hele[ ]tiden|heile[ ]tida)(?![\p{L}\p{N}])/iu;
function gradenEtter(tekst: string, f: Funn): number {
  if (!SYMPTOMVERB.test(f.text)) return 0;
  return GRAD_ETTER.exec(tekst.slice(f.end, f.end + 16))?.[0].length ?? 0;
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
    const b = f.end + (dosenEtter(tekst, f) || gradenEtter(tekst, f));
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
  const journal = erJournal(personer, tekst);
  const borte = new Set<Funn>();
  for (const f of fraser) {
    if (tett) break;
    const [ss, se] = setningAv(f.start, f.end);
    if (iPerson(ss, se)) continue;
    const setning = tekst.slice(ss, se);
    if (PERSONREFERANSE.test(setning) || FØRSTE_PERSON.test(setning) || journal) continue;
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

/** The span stands in a line that is only a label ("Faste medisiner:", "Medikamenter ved utskrivning:"): the form's words. */
function iMerkelapplinje(tekst: string, pos: number): boolean {
  // A label line is short: only the 60 characters around the span are looked at.
  const før = tekst.slice(Math.max(0, pos - 60), pos);
  const i = før.lastIndexOf('\n');
  if (i < 0 && pos > 60) return false;
  const etter = tekst.slice(pos, pos + 60);
  const j = etter.indexOf('\n');
  if (j < 0 && pos + 60 < tekst.length) return false;
  return MERKELAPPLINJE.test(før.slice(i + 1) + (j < 0 ? etter : etter.slice(0, j)));
}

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
  for (const m of helsetreff(tekst)) if (!iFunn(m.index, m.index + m[0].length)) n++;
  return n >= 4 && 80 * n >= ordtall(tekst);
}

// A form names its fields and itself with health words: "Sykmeldt:" over the grade and the
// dates, "Legeerklæring ved arbeidsuførhet" as its title. The label and the word that says what
// kind of record it is are the form's; the value under the label is the person's.
const FRAVÆRSLAPP = /^(?:syk(?:e)?meld|sjukemeld|egenmeld|arbeidsufør|uføre|sykefravær|sjukefråvær)\p{L}*$/iu;
const REGISTERORD = /^(?:\p{L}*(?:notat|erklæring|epikrise|attest|henvisning|tilvising|journal|kontroll|konsultasjon)|poliklinisk)$/iu;

// A form is named by what it is for ("Legeerklæring ved arbeidsuførhet", "Erklæring om
// sykefravær"): the sick-leave word after the record-kind word is the form's name as well.
const SKJEMANAVN = /^\p{L}*(?:notat|erklæring|attest|melding)[ ](?:ved|om|for)[ ]$/iu;
function skjemaord(funn: Funn[], tekst: string, fileId: string): Funn[] {
  const borte = new Set<Funn>();
  const nye: Funn[] = [];
  const ta = tekst.length - tekst.trimStart().length;
  const tnl = tekst.indexOf('\n', ta);
  const tb = tnl < 0 ? tekst.length : tnl;
  const tittel = iTittellinje(tekst, ta) && !funn.some((f) => f.type === 'person' && f.start < tb && ta < f.end);
  let iFunn: ((a: number, b: number) => Funn[]) | undefined;
  for (const f of funn) {
    if (f.type !== 'health' || f.overTreff) continue;
    if (tittel && f.start >= ta && f.end <= tb && (REGISTERORD.test(f.text) || (FRAVÆRSLAPP.test(f.text) && SKJEMANAVN.test(tekst.slice(ta, f.start))))) {
      borte.add(f);
      continue;
    }
    if (!FRAVÆRSLAPP.test(f.text)) continue;
    const la = tekst.lastIndexOf('\n', f.start - 1) + 1;
    const nl = tekst.indexOf('\n', f.end);
    if (nl < 0 || tekst.slice(la, f.start).trim() !== '' || !/^[ \t]*:[ \t]*\r?$/u.test(tekst.slice(f.end, nl))) continue;
    borte.add(f);
    const vnl = tekst.indexOf('\n', nl + 1);
    const ve = vnl < 0 ? tekst.length : vnl;
    iFunn ??= overlappende(funn);
    const andre = iFunn(nl + 1, ve).sort((x, y) => x.start - y.start);
    if (andre.some((g) => g.type === 'health')) continue;
    // The value ends where its dates begin ("100 % fra 08.01.2024 til 04.02.2024").
    const tid = /[ \t](?:fra|frå|til|f\.?o\.?m\.?|t\.?o\.?m\.?)[ \t]|\d{1,2}[./]\d{1,2}[./]\d{2,4}/iu.exec(tekst.slice(nl + 1, ve));
    const slutt = Math.min(andre.length ? andre[0].start : ve, tid ? nl + 1 + tid.index : ve);
    const [a, b] = utenRammeord(tekst, nl + 1, slutt);
    if (b <= a || PLASSHOLDER.test(tekst.slice(a, b)) || erTom(tekst.slice(a, b))) continue;
    nye.push(lagFunn({ type: 'health', text: tekst.slice(a, b), start: a, end: b, confidence: 0.7, source: R, medPerson: true }, fileId));
  }
  return borte.size || nye.length ? [...funn.filter((f) => !borte.has(f)), ...nye] : funn;
}

/** The condition of a plan ("Kontakt lege ved feber") is no finding, nor a statement widened from it. */
function utenPlanvilkår(funn: Funn[], tekst: string): Funn[] {
  if (!/(?<![\p{L}])(?:ved|dersom|hvis|viss)[ ]/iu.test(tekst)) return funn;
  const setningAv = setningsgrenser(tekst);
  const borte = new Set<Funn>();
  for (const f of funn) {
    if (f.type !== 'health' || f.overTreff || !vilkårIPlan(tekst, setningAv(f.start, f.end)[0], f.start)) continue;
    borte.add(f);
    for (const g of funn) if (g.overTreff && g.start <= f.start && f.end <= g.end) borte.add(g);
  }
  return borte.size ? funn.filter((f) => !borte.has(f)) : funn;
}

// "Resept på Penicillin 1 g x 4": the medicine says what the person takes; the prescription
// before it is framing, as "bruker" is ("bruker insulin").
const RESEPT_FØR = /^(?:e-)?resept(?:en)?[ ](?:på|for)[ ]+(?=\S)/iu;
function utenReseptord(funn: Funn[], fileId: string): Funn[] {
  let endret = false;
  const ut = funn.map((f) => {
    const m = f.type === 'health' && !f.overTreff ? RESEPT_FØR.exec(f.text) : null;
    if (!m) return f;
    endret = true;
    const { id: _id, entityKey: _nøkkel, fileId: _fil, accepted: _godtatt, ...resten } = f;
    return lagFunn({ ...resten, text: f.text.slice(m[0].length), start: f.start + m[0].length }, fileId);
  });
  return endret ? ut : funn;
}

/** The health pass over the built records of one document. */
export function helsepass(
  funn: Funn[],
  tekst: string,
  fileId: string,
  rader: Rader = [],
  celler?: (funn: Funn[], tett: boolean) => Funn[],
): Funn[] {
  kroppIPass = { tekst };
  try {
    return helsestegene(funn, tekst, fileId, rader, celler);
  } finally {
    kroppIPass = undefined;
  }
}

function helsestegene(funn: Funn[], tekst: string, fileId: string, rader: Rader, celler?: (funn: Funn[], tett: boolean) => Funn[]): Funn[] {
  const term = harTerm(funn, tekst);
  const navn = navnIHelseutsagn(funn, tekst, fileId, term);
  let ut = navn.length ? [...funn, ...navn] : funn;
  if (!ut.some((f) => f.type === 'person')) return funn;
  // Table cells under health headers, in the rows of a person (every row of a dense document).
  if (celler) ut = celler(ut, helsetett(ut, tekst));
  const forbund = forbundslinjer(ut, tekst, fileId);
  if (forbund.nye.length) ut = [...ut.filter((f) => !forbund.fjern.has(f)), ...forbund.nye];
  const tett = helsetett(ut, tekst);
  // A note dense by the terms it holds has its clinical values read as well ("Røntgen: …").
  if (tett || (term && tettMedTermer(ut, tekst))) {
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
    const inni = new Set<Funn>();
    const termer = helsetermer(ut, tekst, fileId, tett || tettMedTermer(ut, tekst), rader, inni);
    if (termer.length) ut = [...ut.filter((f) => !inni.has(f)), ...termer];
  }
  if (ut !== funn) ut = sortert(ut);
  if (helsetett(ut, tekst)) {
    const setninger = setningsutvidelser(ut, tekst, fileId, rader);
    if (setninger.length) ut = medNye(ut, setninger);
    const funnet = observasjoner(ut, tekst, fileId);
    if (funnet.length) ut = medNye(ut, funnet);
  }
  // Last, so that no step finds the form's own words again.
  return medKodeFør(utenReseptord(utenPlanvilkår(skjemaord(ut, tekst, fileId), tekst), fileId), tekst, fileId);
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
