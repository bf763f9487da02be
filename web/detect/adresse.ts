// Addresses and postcodes: Norwegian street addresses with house numbers, streets before a
// postcode, post boxes behind an address label, apartment numbers, English and Polish-style
// foreign addresses, farm and holding numbers with a street, postcodes with their place, and
// where somebody lives. A business's address (after the firm's name and company form on the
// same line) is not personal data and is left alone.
import { leggTil, type Funn, type KategoriId } from './kategorier';
import type { Regelkontekst } from './regler';
import { treff } from './monster';
import { Vilkårsmønster } from './raskmonster';
import { erFornavn, erLangtFellesord, erStedsnavn, erVanligOrd } from './navn';
import { entitetsnøkkel, lagFunn } from './overlapp';

const R = 'regel' as const;

function legg(k: Regelkontekst, type: KategoriId, start: number, end: number, confidence: number): void {
  leggTil(k.funn, { type, text: k.tekst.slice(start, end), start, end, confidence, source: R });
}

const IKKE_FØR = '(?<![\\p{L}\\p{N}])';
const IKKE_ETTER = '(?![\\p{L}\\p{N}])';

// ---- Building blocks -------------------------------------------------------------------------

const HUSNUMMER = '\\d{1,4}(?:[A-Ha-h](?![\\p{L}\\p{N}])|[ ][A-H](?![\\p{L}\\p{N}]))?';
const LEILIGHET = '(?:,[ ]{0,3}[HULK]\\d{4})?';
const KONTAKTMERKE = '(?:Tlf|Tel|Telefon|Telefax|Mob|Mobil|Faks|Fax|Org|Epost|Email|Fnr|Fødselsnummer)(?!\\p{L})';
const STED = `\\p{Lu}[\\p{Ll}\\p{Lu}'-]{1,30}(?:[ ](?!${KONTAKTMERKE})\\p{Lu}[\\p{Ll}\\p{Lu}'-]{1,30})?`;
const POSTHALE = `(?:,?[ ]{1,3}\\d{4}[ ]{1,3}${STED})?`;
const PREFIKSORD = '(?:(?:Gamle|Nedre|Øvre|Søndre|Nordre|Vestre|Østre|Store|Lille|Nye|Indre|Ytre)[ ])?';
/** Word endings that may also stand as the whole (capitalised) word. */
const hale = (ord: string): string =>
  ord.split('|').map((o) => (/^\p{Ll}/u.test(o) ? `[${o[0]}${o[0].toUpperCase()}]${o.slice(1)}` : o)).join('|');
const ORDHALE = 'veien|vegen|gata|gate|gaten|gutua|gutu|alleen|alléen|allé|vn\\.?|(?<!sten)gt\\.?';
const BAKKEHALE = 'torget|bakken|kaien|brygga|bryggen|stien|svingen|tunet|stredet|løkka|ringen|kroken|jordet|vollen|tråkket|smauet';
const GATEORD = '(?:[Gg]ate|[Gg]ata|[Vv]ei|[Vv]eg|[Aa]llé|[Aa]lle|[Pp]lass|[Tt]org|[Tt]errasse|[Vv]egen|[Vv]eien)';
const NAVNEORD = "(?:St\\.|Sankt|\\p{Lu}[\\p{L}'.-]{0,30})";

const LIHALE = 'lia|lien|haugen|åsen|dalen|lunden|veg|vei';

const GATENAVN =
  `(?:(?<hale>[\\p{L}-]{1,30}(?:${ORDHALE}))` +
  `|(?<bakke>[\\p{L}-]{0,30}(?:${hale(BAKKEHALE)}))` +
  `|(?<plass>\\p{Lu}[\\p{L}-]{0,30}plass(?:en)?)` +
  `|(?<småplass>\\p{Ll}[\\p{L}-]{0,30}plass(?:en)?)` +
  `|(?<li>[\\p{L}-]{0,30}(?:${hale(LIHALE)}))` +
  `|(?<flere>(?:${NAVNEORD}[ ]{1,2}){1,3}${GATEORD}))`;

// The look-behind before "gt" matters only where "stengt" stands; elsewhere it is left out,
// so JavaScriptCore compiles the pattern instead of interpreting it.
const GATEADRESSE = new Vilkårsmønster(
  `${IKKE_FØR}(?<gate>${PREFIKSORD}${GATENAVN})[ ]{1,3}${HUSNUMMER}${LEILIGHET}(?<post>${POSTHALE})${IKKE_ETTER}`,
  [['(?<!sten)', /stengt/]],
  'gu',
);

const SELSKAPSFORM = '(?:AS|ASA|ANS|DA|SA|BA|NUF|KF|IKS|HF)\\.?';
const FIRMALINJE = new RegExp(
  `^[ \\t]*(?:(?:\\p{Lu}[\\p{L}&'.-]*|\\d+)[ ]){1,5}${SELSKAPSFORM}[ ]*[,·•|–—-][ ]*` +
    `(?:\\p{Lu}[\\p{L}.'-]*(?:[ ][\\p{L}.'-]+){0,3}[ ]\\d{1,4}[A-Ha-h]?,[ ]*)?$`,
  'u',
);

/** The line before the address names a firm with its company form: a business address. */
export function etterFirmalinje(tekst: string, start: number): boolean {
  const a = tekst.lastIndexOf('\n', start - 1) + 1;
  if (start - a > 400) return false;
  return FIRMALINJE.test(tekst.slice(a, start));
}

function iSetningMedStorForbokstav(tekst: string, start: number): boolean {
  // Capitalised inside a sentence: a lower-case word and a blank stand right before it.
  return /\p{Ll}[,]?[ ]+$/u.test(tekst.slice(Math.max(0, start - 20), start));
}

// ---- Rule families ---------------------------------------------------------------------------

function gateadresser(k: Regelkontekst): void {
  const t = k.tekst;
  for (const m of treff(GATEADRESSE, t)) {
    const g = m.groups!;
    const harPost = g.post !== '';
    if (g.småplass && !(harPost && g.post.startsWith(','))) continue;
    // "gt" and "vn" end many ordinary words (innlagt, sagt, navn): only a street name abbreviates.
    if (g.hale && /(?:gt|vn)\.?$/i.test(g.hale) && erVanligOrd(g.hale.replace(/\.$/, ''))) continue;
    if (g.bakke && !harPost) {
      const ord = g.gate.trim();
      if (/^\p{Ll}/u.test(ord)) continue;
      if (erVanligOrd(ord) && !iSetningMedStorForbokstav(t, m.index)) continue;
    }
    // A pronoun is no street name: "Ho veg 70 kg" is the Nynorsk verb of weighing.
    if (g.flere && /^(?:han|hun|ho|hen|eg|jeg|me|vi|de|dei|du|den|det)[ ]{1,2}\p{L}+$/iu.test(g.gate.trim())) continue;
    if (etterFirmalinje(t, m.index)) continue;
    legg(k, 'address', m.index, m.index + m[0].length, 0.9);
  }
}

const GATE_FØR_POST = new RegExp(
  `${IKKE_FØR}((?:\\p{Lu}[\\p{L}'.-]{0,30}[ ]{1,2}){1,3})(${HUSNUMMER}),[ ]{0,3}\\d{4}[ ]{1,3}\\p{Lu}`,
  'gu',
);

function gaterFørPostnummer(k: Regelkontekst): void {
  const t = k.tekst;
  for (const m of treff(GATE_FØR_POST, t)) {
    const ord = m[1].trim().split(/[ ]+/);
    if (ord.every((o) => erLangtFellesord(o) || erVanligOrd(o))) continue;
    if (/^rema$/i.test(ord[ord.length - 1]) && /^1000/.test(m[2])) continue;
    if (etterFirmalinje(t, m.index)) continue;
    const end = m.index + m[1].length + m[2].length;
    legg(k, 'address', m.index, end, 0.82);
  }
}

const POSTBOKS_MERKE = new RegExp(
  `${IKKE_FØR}(?:[Pp]ostadresse|[Nn]y (?:post)?adresse|[Mm]in nye (?:post)?adresse|[Mm]i nye (?:post)?adresse)` +
    `(?:[ ]{0,3}(?:er|:|fra[^\\n:]{0,20}:))[ ]{0,3}((?:Postboks|postboks|POSTBOKS)[ ]{1,3}\\d{1,5}(?:[ ](?!${KONTAKTMERKE})\\p{Lu}[\\p{Ll}-]{1,30})?)`,
  'gu',
);
const ORGANISASJONSSUBJEKT = /(?:^|[ ])(?:\S+[ ])*?(\S+)[ ]+(?:har|får)[ ](?:nå[ ])?(?:fått[ ])?(?:en[ ])?(?:ny[ ])?(?:post)?adresse/iu;
const ORGANISASJON = /(?<![\p{L}])(?:AS|ASA|ANS|DA|SA|NUF|NAV)(?![\p{L}])|(?:etat|kommune|kontor|klinikk|senter|sykehus|firma|bedrift)(?![\p{L}])|(?<![\p{L}])advokat/iu;

function postbokserEtterMerkelapp(k: Regelkontekst): void {
  const t = k.tekst;
  for (const m of treff(POSTBOKS_MERKE, t)) {
    if (etterFirmalinje(t, m.index)) continue;
    const linje = t.slice(t.lastIndexOf('\n', m.index - 1) + 1, m.index + m[0].length);
    const s = ORGANISASJONSSUBJEKT.exec(linje);
    if (s && ORGANISASJON.test(linje.slice(0, s.index + s[0].length)) && !/(?:[ ]i[ ]|krisesenter|incestsenter|skjermet|sperret|hemmelig|fortrolig)/i.test(linje)) continue;
    const start = m.index + m[0].length - m[1].length;
    legg(k, 'address', start, start + m[1].length, 0.82);
  }
}

const LEILIGHETSNUMMER = /(?<![\p{L}\p{N}])(?:[Ll]eilighet|[Ll]eil\.?|[Bb]olig|[Bb]olignr|[Bb]olignummer)[ ]{0,3}:?[ ]{0,3}([HULK]\d{4})(?![\p{L}\p{N}])/gu;

function leilighetsnumre(k: Regelkontekst): void {
  for (const m of treff(LEILIGHETSNUMMER, k.tekst)) {
    const s = m.index + m[0].length - m[1].length;
    legg(k, 'address', s, s + m[1].length, 0.85);
  }
}

const ENGELSK = new RegExp(
  `${IKKE_FØR}\\d{1,4}[A-Za-z]?[ ](?:\\p{Lu}[\\p{L}'-]{0,30}[ ]){1,3}(?:Street|Road|Avenue|Lane|Drive|Crescent|Close|Court|Place|Terrace|Gardens|Square|Boulevard|Way|Grove)` +
    `(?:,[ ]{0,2}\\p{Lu}[\\p{L}-]{1,30})?,?[ ]{1,2}(?:[A-Z]{1,2}\\d[A-Z\\d]?[ ]?\\d[A-Z]{2}|[A-Z]{2}[ ]\\d{5})${IKKE_ETTER}`,
  'gu',
);
const POLSK = new RegExp(
  `${IKKE_FØR}(?:ul\\.[ ]?)?(?:\\p{Lu}[\\p{L}'-]{0,30}[ ]){1,3}\\d{1,4}[A-Za-z]?(?:\\/\\d{1,4})?,[ ]{1,2}(?:\\d{5}|\\d{2}-\\d{3}|\\d{3}[ ]\\d{2})[ ]\\p{Lu}[\\p{L}-]{1,30}`,
  'gu',
);

function utenlandskeAdresser(k: Regelkontekst): void {
  for (const m of treff(ENGELSK, k.tekst)) legg(k, 'address', m.index, m.index + m[0].length, 0.82);
  for (const m of treff(POLSK, k.tekst)) legg(k, 'address', m.index, m.index + m[0].length, 0.82);
}

export const GÅRDSNUMMER = /(?<![\p{L}\p{N}])(?:(?:Gnr|G\.nr|g\.[ ]?nr|gnr|GNR|Gårdsnr|Gårdsnummer)\.?[ ]{0,2}\d{1,4}(?:[ ]{0,2}[,/][ ]{0,2}|[ ]{1,2})(?:Bnr|B\.nr|bnr|BNR|Bruksnr|Bruksnummer)\.?[ ]{0,2}\d{1,5}|(?:Gnr|gnr|GNR)\/(?:Bnr|bnr|BNR)[ ]{0,2}\d{1,4}\/\d{1,5})(?:[ ]{0,2}(?:(?:Fnr|Snr|Festenr|Seksjonsnr)\.?[ ]{0,2}\d{1,5}|\/\d{1,5}))?/gu;
const GÅRD_GATE = /^[ ]{0,2}[–,-][ ]{0,2}((?:\p{Lu}[\p{L}'.-]{0,30})(?:[ ](?:\p{Lu}[\p{L}'.-]{0,30}|vei|veg|gate|gata|plass|i|på|ved|de|von|nedre|øvre)){0,3})[ ](\d{1,3}[A-Za-z]?)(?![\p{L}\p{N}])/u;
const STATUSORD = new Set(
  'ukjent flyttet utflyttet sluttet utvandret død avdød ikke mangler se sperret hemmelig skjermet adressesperre uke år versjon side del sak punkt kap kapittel paragraf bilag vedlegg vedtak fase trinn rom etasje nr nummer tomt tomten felt område hus bygg bygning blokk seksjon bolig leilighet parsell mål ark tegning alternativ januar februar mars april mai juni juli august september oktober november desember'.split(' '),
);

/** Farm and holding numbers followed by the street they lie on: the street part. */
function gårdsadresser(k: Regelkontekst): void {
  const t = k.tekst;
  if (!/gnr/i.test(t)) return;
  for (const m of treff(GÅRDSNUMMER, t)) {
    const etter = t.slice(m.index + m[0].length, m.index + m[0].length + 140);
    const g = GÅRD_GATE.exec(etter);
    if (!g) continue;
    const ord = g[1].split(' ');
    const første = ord[0].toLowerCase();
    if (STATUSORD.has(første) || erLangtFellesord(ord[0])) continue;
    if (ord.every((o) => erLangtFellesord(o) || erStedsnavn(o) || /^\p{Ll}/u.test(o))) continue;
    const start = m.index + m[0].length + g[0].indexOf(g[1]);
    legg(k, 'address', start, start + g[1].length + 1 + g[2].length, 0.8);
  }
}

const LANDKODE = new Set('N NO NOR S SE SWE DK DEN FI FIN SF IS ISL FO GL D DE A AT B BE CH F FR L LU NL GB UK PL CZ SK H HU SI'.split(' '));
const STORBYER = new Set('oslo bergen trondheim stavanger tromsø tromso kristiansand drammen fredrikstad sandnes bodø bodo ålesund alesund norge norway'.split(' '));
const POSTNUMMER = new RegExp(`${IKKE_FØR}(\\d{4})[ ]{1,3}([A-ZÆØÅ][\\p{Ll}\\p{Lu}'-]{1,30}(?:[ ](?!${KONTAKTMERKE})\\p{Lu}[\\p{Ll}\\p{Lu}'-]{1,30})?)${IKKE_ETTER}`, 'gu');

const POSTNUMMER_LITEN = new RegExp(`${IKKE_FØR}(\\d{4})[ ]{1,3}(\\p{Ll}[\\p{Ll}'-]{1,30})(?![\\p{L}\\p{N}])`, 'gu');

function postnumre(k: Regelkontekst): void {
  const t = k.tekst;
  for (const m of treff(POSTNUMMER, t)) {
    if (m[1] === '0000') continue;
    const før = t.slice(Math.max(0, m.index - 12), m.index);
    if (/\d[./-]$/.test(før)) continue;
    if (/postboks/i.test(før)) continue;
    if (/(?:19|20)\d{2}[ ]?[-–][ ]?$/.test(før)) continue;
    const prefiks = /(?<![\p{L}])(\p{Lu}{1,4})-$/u.exec(før);
    if (prefiks && !LANDKODE.has(prefiks[1])) continue;
    if (m[1] === '1000' && /rema[ ]*$/i.test(før)) continue;
    const sted = m[2].split(' ')[0].toLowerCase();
    const etter = t.slice(m.index + m[0].length, m.index + m[0].length + 30);
    const navn = /^[^,\n]{0,20},[ ]{0,3}(\p{Lu}\p{Ll}+)/u.exec(etter);
    if (navn && erFornavn(navn[1]) && !STORBYER.has(sted) && !/\d{1,4}[A-Za-z]?,[ ]{0,3}$/.test(før)) continue;
    if (etterFirmalinje(t, m.index)) continue;
    legg(k, 'postnr', m.index, m.index + m[0].length, 0.84);
  }
  // "storgata 5, 0150 oslo": written in lower case, a postcode and place right after a street
  // address found on the line still belong to it.
  if (/\d{4}[ ]{1,3}\p{Ll}/u.test(t)) {
    for (const m of treff(POSTNUMMER_LITEN, t)) {
      const før = t.slice(Math.max(0, m.index - 4), m.index);
      const komma = /,[ ]{0,3}$/u.exec(før);
      if (!komma) continue;
      const gateSlutt = m.index - komma[0].length;
      if (!k.funn.some((f) => f.type === 'address' && f.end === gateSlutt)) continue;
      legg(k, 'postnr', m.index, m.index + m[0].length, 0.84);
    }
  }
}

/** The address family of the rule detector, in its order. */
export function adresser(k: Regelkontekst): void {
  if (!/\d/.test(k.tekst)) return;
  gateadresser(k);
  gaterFørPostnummer(k);
  postbokserEtterMerkelapp(k);
  leilighetsnumre(k);
  utenlandskeAdresser(k);
  gårdsadresser(k);
  postnumre(k);
}

const BOR_PÅ = /(?<![\p{L}\p{N}])[Bb]or[ ](?:(?:fortsatt|fremdeles|nå|ennå|også)[ ])?på[ ](\p{Lu}\p{Ll}{3,30})(?![\p{L}\p{N}])/gu;

/** Where somebody lives: the place after "bor på". */
export function bosted(k: Regelkontekst): void {
  if (!/bor på|bor (?:fortsatt|fremdeles|nå|ennå|også) på/i.test(k.tekst)) return;
  for (const m of treff(BOR_PÅ, k.tekst)) {
    if (erVanligOrd(m[1])) continue;
    const s = m.index + m[0].length - m[1].length;
    legg(k, 'address', s, s + m[1].length, 0.7);
  }
}

const GATE_VED_START = new RegExp(`^${PREFIKSORD}${GATENAVN}[ ]{1,3}${HUSNUMMER}`, 'u');

/** A street address at the very start of a text (overlap resolution trims addresses with it). */
export function gateadresseVedStart(tekst: string): { lengde: number } | undefined {
  const m = GATE_VED_START.exec(tekst);
  return m ? { lengde: m[0].length } : undefined;
}

// ---- Post boxes after a person (a closing pass over the built records) ----------------------

const POSTBOKS_KANDIDAT = /(?<![\p{L}\p{N}])(?:(?:post)?adresse:[ ]{0,3})?[Pp][Oo][Ss][Tt][Bb][Oo][Kk][Ss][ ]{1,3}\d{1,5}(?:[ ]\p{Lu}[\p{L}-]{1,30})?,[ ]{0,3}\d{4}[ ]{1,3}\p{Lu}[\p{L}-]{1,30}/gu;
const SETNINGSBRUDD = /[.!?](?:\n|[ ]+\p{Lu})|\n[ \t]*\n/u;
const ORGANISASJONSORD = /(?<![\p{L}])(?:AS|ASA|ANS|DA|SA|NUF|KF|IKS|HF|NAV)(?![\p{L}])|\p{L}*(?:etat|kommune|kontor|klinikk|senter)(?![\p{L}])|(?<![\p{L}])(?:advokat\p{L}*|sykehus|firma|bedrift)(?![\p{L}])/u;
const YRKESTITTEL = /(?:advokat|advokatfullmektig|lege|fastlege|tannlege|psykolog|revisor|regnskapsfører|megler|eiendomsmegler|bostyrer)[ ]+$/iu;

/** Post-box addresses that follow a person closely, with no sentence or firm between. */
export function postbokserEtterPerson(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!/postboks/i.test(tekst) || !funn.some((f) => f.type === 'person')) return funn;
  const personer = funn.filter((f) => f.type === 'person');
  const nye: Funn[] = [];
  for (const m of treff(POSTBOKS_KANDIDAT, tekst)) {
    const start = m.index;
    const end = start + m[0].length;
    if (funn.some((f) => f.start < end && start < f.end && f.type !== 'postnr')) continue;
    const p = personer.filter((f) => f.end <= start).pop();
    if (!p || start - p.end > 80) continue;
    const mellom = tekst.slice(p.end, start);
    if (SETNINGSBRUDD.test(mellom) || ORGANISASJONSORD.test(mellom)) continue;
    const linjeFør = tekst.slice(tekst.lastIndexOf('\n', p.start - 1) + 1, p.start);
    if (YRKESTITTEL.test(linjeFør)) continue;
    nye.push(lagFunn({ type: 'address', text: m[0], start, end, confidence: 0.82, source: R }, fileId));
  }
  if (nye.length === 0) return funn;
  const ut = funn.filter((f) => !(f.type === 'postnr' && nye.some((n) => n.start < f.end && f.start < n.end)));
  return [...ut, ...nye].sort((a, b) => a.start - b.start);
}

// ---- A street whose house number a wrapped line put on the next line ----------------------------

// The rule detector reads a text line by line, so "… til Kirkegata" / "5, 7010 Trondheim" gives it
// a street without a number and a postcode alone, and the street would stay in the copy.
const LINJESKIFT_FØR_NUMMER = /[\p{L}.][ ]{0,2}\r?\n[ ]{0,2}\d/gu;
const GATE_OVER_LINJER = new RegExp(
  `${IKKE_FØR}(?<gate>${PREFIKSORD}${GATENAVN})[ ]{0,2}\\r?\\n[ ]{0,2}${HUSNUMMER}${LEILIGHET}(?<post>${POSTHALE})${IKKE_ETTER}`,
  'gu',
);
const GATEORD_VED_SLUTT = new RegExp(
  `(?:(?:${ORDHALE})|(?:${hale(BAKKEHALE)})|plass(?:en)?|(?:${hale(LIHALE)})|${GATEORD})[ ]{0,2}\\r?$`,
  'u',
);
const ADRESSEDELER = new Set<string>(['address', 'postnr']);

/** Street addresses over a line break: one address in a finding on each line, in place of their parts. */
export function adresserOverToLinjer(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!tekst.includes('\n')) return funn;
  const nye: Funn[] = [];
  for (const k of tekst.matchAll(LINJESKIFT_FØR_NUMMER)) {
    const brudd = tekst.indexOf('\n', k.index);
    // Most lines ending in a word before a line starting with a digit are no street: the
    // street pattern runs only where the last word could end a street name.
    if (!GATEORD_VED_SLUTT.test(tekst.slice(Math.max(0, brudd - 40), brudd))) continue;
    const linjestart = tekst.lastIndexOf('\n', brudd - 1) + 1;
    const fra = Math.max(linjestart, brudd - 300);
    const neste = tekst.indexOf('\n', brudd + 1);
    const vindu = tekst.slice(fra, neste < 0 ? tekst.length : neste);
    for (const m of vindu.matchAll(GATE_OVER_LINJER)) {
      const g = m.groups!;
      const start = fra + m.index;
      const end = start + m[0].length;
      if (start > brudd || end <= brudd) continue;
      // The same guards as on one line, and a street word alone needs its postcode after it.
      if (g.småplass && !g.post.startsWith(',')) continue;
      if (g.hale && /(?:gt|vn)\.?$/i.test(g.hale) && erVanligOrd(g.hale.replace(/\.$/, ''))) continue;
      if ((g.bakke || g.li) && g.post === '') continue;
      if (etterFirmalinje(tekst, start)) continue;
      // One address, one finding a line, as a name over two lines is: the copy keeps its lines.
      const hel = tekst.slice(start, end).replace(/\s+/gu, ' ');
      const førSlutt = start + tekst.slice(start, brudd).trimEnd().length;
      const etterStart = brudd + 1 + (tekst.slice(brudd + 1, end).length - tekst.slice(brudd + 1, end).trimStart().length);
      for (const [a, b] of [
        [start, førSlutt],
        [etterStart, end],
      ]) {
        const f = lagFunn({ type: 'address', text: tekst.slice(a, b), start: a, end: b, confidence: 0.9, source: 'regel' }, fileId);
        f.helhet = hel;
        f.entityKey = entitetsnøkkel('address', hel);
        nye.push(f);
      }
    }
  }
  if (nye.length === 0) return funn;
  const beholdt = nye.filter((n) => !funn.some((f) => f.start < n.end && n.start < f.end && !ADRESSEDELER.has(f.type)));
  if (beholdt.length === 0) return funn;
  const ut = funn.filter((f) => !beholdt.some((n) => f.start < n.end && n.start < f.end));
  return [...ut, ...beholdt].sort((a, b) => a.start - b.start || a.end - b.end);
}
