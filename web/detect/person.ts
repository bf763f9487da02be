// Person rules: names of people in running text, decided by the name and word tests, with
// streets, institutions and firms that look like names kept out by their context.
import { leggTil, type KategoriId, type RåttFunn } from './kategorier';
import { treff } from './monster';
import { raskt, Vilkårsmønster } from './raskmonster';
import {
  erEtternavn, erFornavn, erIkkeNavnOrd, erLangtFellesord, erNavnOgOrd, erReserveetternavn, erReservefornavn,
  erStedsnavn, erTittelord, erVanligEllerSted, erVanligFornavnOrd, erVanligOrd, erYrkesord, erØstasiatiskNavn,
  kanVæreKortNavn, erEnhetsord, alleVanligEllerSted, erProduktnavn, erOrdform, erIStedslista,
} from './navn';
import { erEngelskOrd } from './engelsk';

// ---- Shapes ---------------------------------------------------------------------------------

const B = '[ \\u00a0]';
const NAVNEORD = "\\p{Lu}(?:'\\p{Lu})?\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?";
const LØST_NAVNEORD = "\\p{Lu}(?:'\\p{Lu})?\\p{Ll}+(?:-\\p{Lu}?\\p{Ll}+){0,3}";
const PARTIKLER = 'van|von|der|den|de|la|di|del|della|dela|delos|du|des|af|bin|ibn|dos|das';
const PARTIKKELSETT = new Set(PARTIKLER.split('|'));
const P = `(?:(?:${PARTIKLER})${B}{1,2}){0,2}`;
const NAVNEMØNSTER = new RegExp(`(?<![\\p{L}\\p{N}])${NAVNEORD}(?:${B}{1,2}${P}${NAVNEORD}){1,3}(?![\\p{L}\\p{N}])`, 'gu');
export const FULLT_NAVN = `${LØST_NAVNEORD}(?:${B}{1,2}${P}${LØST_NAVNEORD}){0,3}`;

const lav = (s: string): string => s.toLowerCase();
const STOR = /^\p{Lu}/u;

const RETNINGSORD = new Set('nordre søndre øvre nedre store lille gamle nye vestre østre indre ytre midtre øst vest nord sør'.split(' '));
const erRetningsord = (o: string): boolean => RETNINGSORD.has(lav(o));

const PREPOSISJONER = new Set('i på til fra med hos for av om ved etter under over mot uten mellom gjennom og eller men som når da hvis kjære hei'.split(' '));
const FAMILIEORD = new Set(
  'bestemor bestefar mormor morfar farmor farfar oldemor oldefar tante onkel stemor stefar fostermor fosterfar mor far mamma pappa datter datteren dattera sønn sønnen sonen bror broren søster søsteren mannen kona konen ektefelle ektefellen ektemann ektemannen samboer samboeren sambuar sambuaren dotter dottera dotra syster systera søstera mora faren kjæraste kjærasten kjæresten bestemora mormora farmora svigermor svigermora svigerfar svigerfaren nabo naboen naboane nabokona nabokone grannen granne'.split(' '),
);

const GATEORD = 'gate|gata|gaten|vei|veien|veg|vegen|allé|plass|plassen|torg|torget|park|parken|bru|brua|brygge|brygga|kai|kaia|minde';
const INSTITUSJONSORD = 'gård|gården|gard|garden|camping|campingplass|grendehus|samfunnshus|skole|skolen|skule|skulen|barnehage|barnehagen|hall|hallen|kirke|kirken|kyrkje|kyrkja|kapell|stadion|senter|senteret|sykehus|sjukehus|sykehjem|sjukeheim|klinikk|havn|marina|stiftelse|legat|fond|gymnas|institutt|museum|bibliotek|hotell|motell|pensjonat|legekontor|legesenter|apotek';
const GATENAVN = new RegExp(
  `((?:(?:${[...RETNINGSORD].join('|')})${B})?(?:\\p{Lu}[\\p{L}'’.-]*${B}{1,2}){1,3})(?:${GATEORD}|${INSTITUSJONSORD})(?![\\p{L}])`,
  'gu',
);
const HELGENFØR = /(?:St\.|Sankt|Kong|Dronning|Prins|Prinsesse|Kronprins|Kronprinsesse|Hellige)[ \u00a0]*\S*[ \u00a0]*$/u;
const GENITIV_GATE = new RegExp(`^\\p{Lu}\\p{Ll}+s${B}(?:${GATEORD})(?![\\p{L}])`, 'u');

/** Spans of street and institution names in a block. */
function gatespenn(tekst: string): Array<[number, number]> {
  const ut: Array<[number, number]> = [];
  if (!/(?:gat|vei|veg|all|plass|torg|park|bru|brygg|kai|mind|gård|gard|camp|hus|skol|barnehag|hall|kirk|kapell|stadion|senter|sykehjem|klinikk|havn|marina|stiftelse|legat|fond|gymnas|institutt|museum|bibliotek|hotell|motell|pensjonat|legekontor|legesenter|apotek)/i.test(tekst)) return ut;
  for (const m of treff(GATENAVN, tekst)) {
    // The words of a street name begin at a capital; the street word itself is lower case.
    const ord = m[0].slice(m[1].length);
    if (STOR.test(ord)) {
      GATENAVN.lastIndex = m.index + 1;
      continue;
    }
    ut.push([m.index, m.index + m[0].length]);
  }
  return ut;
}

export interface Navnekontekst {
  tekst: string;
  gater: Array<[number, number]>;
}

export function lagNavnekontekst(tekst: string): Navnekontekst {
  return { tekst, gater: gatespenn(tekst) };
}

/** The candidate lies in a street or institution name, or after a saint's or king's title. */
export function iAdresseKontekst(k: Navnekontekst, start: number, end: number): boolean {
  if (k.gater.some(([a, b]) => a <= start && end <= b)) return true;
  if (HELGENFØR.test(k.tekst.slice(Math.max(0, start - 16), start))) return true;
  // "Hansens gate": a possessive name directly before a street word.
  return GENITIV_GATE.test(k.tekst.slice(start, end + 12));
}

/** Such a name begins inside the candidate without the candidate lying in it. */
export function institusjonInni(k: Navnekontekst, start: number, end: number): boolean {
  return k.gater.some(([a, b]) => a > start && a < end && b > end);
}

const SELSKAPSHALE = new RegExp(`^${B}(?:\\p{Lu}[\\p{L}&-]*${B}){0,3}(?:AS|ASA|ANS|DA|SA|BA|NUF|AB|ApS|Oy|Ltd|GmbH|Inc|LLC)(?![\\p{L}])`, 'u');
export const selskapshale = (tekst: string, end: number): boolean => SELSKAPSHALE.test(tekst.slice(end, end + 80));

const SIGNATURFØR = /(?:med vennlig hilsen|mvh|vennlig hilsen|hilsen|kontaktperson|saksbehandler|signert(?: av)?|underskrift|utstedt av|attesteres av|v\/|att\.:?)[\s,:.]*$/iu;
const TITTELETTER = /^[\s,–-]{0,4}(?:avdelings-?|senior|første|fung\.|konst\.)?[ ]?(?:direktør|rådgiver|saksbehandler|sjef|leder|konsulent|advokat|advokatfullmektig|lege|fastlege|psykolog|sykepleier|ingeniør|arkitekt|revisor|controller|regnskapsfører|prosjektleder|styreleder|professor|amanuensis|inspektør|sekretær|jurist|megler|tekniker|verge|fullmektig)/iu;

export function signaturkontekst(tekst: string, start: number, end: number): boolean {
  const linjestart = tekst.lastIndexOf('\n', start - 1);
  const forrigeStart = linjestart > 0 ? tekst.lastIndexOf('\n', linjestart - 1) + 1 : -1;
  if (forrigeStart >= 0 && SIGNATURFØR.test(tekst.slice(forrigeStart, linjestart))) return true;
  if (SIGNATURFØR.test(tekst.slice(Math.max(0, start - 24), start))) return true;
  return TITTELETTER.test(tekst.slice(end, end + 60));
}

// ---- Word tests of the rules ------------------------------------------------------------------

const erAnsvarsord = (o: string): boolean => /^\p{L}{2,}ansvarlig$/iu.test(o) || /^(?:rektor|revisor|regnskapsfører|partner)$/i.test(o);
const erRolleord = (o: string): boolean => erYrkesord(o) && !erFornavn(o) && !erEtternavn(o);
const erMcNavn = (o: string): boolean => /^(?:O'|Mc|Mac)\p{Lu}/u.test(o);

/** A capitalised word of three or more letters that no list explains. */
function erMuligNavn(o: string): boolean {
  return o.length >= 3 && STOR.test(o) && !erVanligOrd(o) && !erStedsnavn(o) && !erIkkeNavnOrd(o) && !ENGELSKE_STOPPORD.has(lav(o));
}
const ENGELSKE_STOPPORD = new Set('the and for with from this that your our dear hello best regards thanks about into over under'.split(' '));

const erNavneledd = (o: string): boolean =>
  erFornavn(o) || erEtternavn(o) || erReservefornavn(o) || erReserveetternavn(o) || erØstasiatiskNavn(o) || erMcNavn(o);

interface Ord {
  o: string;
  start: number;
  end: number;
}

function ordIMatch(tekst: string, start: number, end: number): Ord[] {
  const ut: Ord[] = [];
  const re = /[^\s\u00a0]+/gu;
  const bit = tekst.slice(start, end);
  let m: RegExpExecArray | null;
  while ((m = re.exec(bit)) !== null) ut.push({ o: m[0], start: start + m.index, end: start + m.index + m[0].length });
  // Particles join the following word when it is a surname, else they stand alone.
  const samlet: Ord[] = [];
  for (let i = 0; i < ut.length; i++) {
    const w = ut[i];
    if (PARTIKKELSETT.has(w.o) && i + 1 < ut.length && erEtternavn(ut[i + 1].o)) {
      samlet.push({ o: w.o + ' ' + ut[i + 1].o, start: w.start, end: ut[i + 1].end });
      i++;
    } else samlet.push(w);
  }
  return samlet;
}

const sisteLedd = (o: string): string => o.split(' ').pop()!;

/** A definite neuter or plural noun of the lexicon that is no name: "Meieriet", "Kontoret", "Husene" ("Linden" may be a surname). */
function erBestemtSubstantiv(o: string): boolean {
  const hale = /(?:et|ene)$/u.exec(o);
  return !!hale && o.length - hale[0].length >= 3 && erOrdform(o) && !erNavneledd(o) && erOrdform(o.slice(0, -hale[0].length));
}

// ---- Name span trimming -------------------------------------------------------------------

export function navnespenn(k: Navnekontekst, ord: Ord[], streng: boolean): [number, number] | undefined {
  let i = 0;
  while (i < ord.length - 1 && (erYrkesord(ord[i].o) || erTittelord(ord[i].o)) && !erFornavn(ord[i].o)) i++;
  const valgt: Ord[] = [];
  for (let j = i; j < ord.length; j++) {
    const o = ord[j].o;
    if (PARTIKKELSETT.has(o)) {
      valgt.push(ord[j]);
      continue;
    }
    const navneaktig = erNavneledd(sisteLedd(o)) || erMuligNavn(o) || kanVæreKortNavn(o);
    if (!navneaktig || erIkkeNavnOrd(o)) {
      if (streng) return undefined;
      break;
    }
    valgt.push(ord[j]);
  }
  while (valgt.length && PARTIKKELSETT.has(valgt[valgt.length - 1].o)) valgt.pop();
  if (valgt.length === 0) return undefined;
  const rene = valgt.filter((w) => !PARTIKKELSETT.has(w.o));
  if (rene.every((w) => (erVanligEllerSted(w.o) && !erFornavn(w.o) && !erEtternavn(sisteLedd(w.o))) || erStedsnavn(w.o))) return undefined;
  const start = valgt[0].start;
  const end = valgt[valgt.length - 1].end;
  if (iAdresseKontekst(k, start, end) || institusjonInni(k, start, end)) return undefined;
  if (selskapshale(k.tekst, end)) return undefined;
  return [start, end];
}

// ---- Rules of the detector ----------------------------------------------------------------

const R = 'regel' as const;
function leggNavn(funn: RåttFunn[], tekst: string, start: number, end: number, confidence: number, type: KategoriId = 'person', flagg: Partial<RåttFunn> = {}): void {
  leggTil(funn, { type, text: tekst.slice(start, end), start, end, confidence, source: R, ...flagg });
}

const FORRETNINGSORD = new Set('Transport Bygg Barnehage Rør Kafé Kafe Regnskap Eiendom Elektro Maskin Service Consult Consulting Design Frisør Data Media Invest Holding Gruppen Senter Snekker Maler Auto Bil Trafikkskole Tannklinikk Legesenter Klinikk Hotell Kiosk Bakeri Blomster'.split(' '));
const GATE_KORT = /^.{0,12}?(?:gate|gata|gaten|vei|veien|veg|vegen|plass|plassen|allé|alle|torg|torget|bakken|stien|brygge)(?![\p{L}])/iu;
const FØR_BLAD = /(?:magasinet|bladet|avisen|tidsskriftet|opp|ned|langs|forbi|oppover|nedover|bortover)[ \u00a0]+$/iu;

function bindestrekUnntak(tekst: string, start: number, end: number): boolean {
  const etter = tekst.slice(end, end + 40);
  if (SELSKAPSHALE.test(etter) || SELSKAPSHALE.test(' ' + etter.replace(/^[ \u00a0]+/, ''))) return true;
  const neste = /^[ \u00a0]+(\p{Lu}\p{Ll}+)/u.exec(etter);
  if (neste && FORRETNINGSORD.has(neste[1])) return true;
  if (GATE_KORT.test(tekst.slice(end, end + 12))) return true;
  return FØR_BLAD.test(tekst.slice(Math.max(0, start - 14), start));
}

const BINDESTREK = /(?<![\p{L}\p{N}./@-])(\p{Lu}\p{Ll}+)-(\p{Lu}\p{Ll}+)(?![\p{L}\p{N}-])/gu;
const BINDESTREK_STORE = /(?<![\p{L}\p{N}./@-])(\p{Lu}{2,})-(\p{Lu}{2,})(?![\p{L}\p{N}-])/gu;
const tittelAv = (o: string): string => o[0] + lav(o.slice(1));

/** Hyphenated first names, in title case and in capitals. */
export function bindestreksnavn(tekst: string, funn: RåttFunn[]): void {
  if (!tekst.includes('-')) return;
  const førsteOk = (o: string): boolean => erFornavn(o) || o === 'May' || o === 'Mai';
  const andreOk = (o: string): boolean => erFornavn(o) || (o.endsWith('s') && erFornavn(o.slice(0, -1)));
  for (const re of [BINDESTREK, BINDESTREK_STORE]) {
    for (const m of treff(re, tekst)) {
      const a = re === BINDESTREK ? m[1] : tittelAv(m[1]);
      const b = re === BINDESTREK ? m[2] : tittelAv(m[2]);
      if (!førsteOk(a) || !andreOk(b)) continue;
      const end = m.index + m[0].length;
      if (bindestrekUnntak(tekst, m.index, end)) continue;
      leggNavn(funn, tekst, m.index, end, 0.85);
    }
  }
}

// A capitalised institution word after the names: "Henie Onstad Kunstsenter", "Ole Bull Akademiet".
const INSTITUSJON_STOR =
  /^[ \u00a0]\p{Lu}\p{Ll}*(?:senter|senteret|sentret|museum|museet|akademi|akademiet|kulturhus|kulturhuset|skole|skule|gymnas|stadion|arena|hall|hallen|bibliotek|institutt|instituttet|stiftelse|stiftelsen|fond|fondet|forlag|teater|teatret|galleri|sykehus|sjukehus|klinikk)(?![\p{L}])/u;

function fulleNavn(k: Navnekontekst, funn: RåttFunn[]): void {
  const { tekst } = k;
  for (const m of treff(NAVNEMØNSTER, tekst)) {
    // A name as the first part of a compound names a thing: "Johan Sverdrup-feltet", "Ole Bull-statuen".
    if (/^-\p{Ll}/u.test(tekst.slice(m.index + m[0].length, m.index + m[0].length + 2))) continue;
    const institusjon = (o: string): boolean => INSTITUSJON_STOR.test(` ${o}`) && !erEtternavn(o) && !erFornavn(o);
    const etter = /^[ \u00a0](\p{Lu}\p{Ll}+)/u.exec(tekst.slice(m.index + m[0].length, m.index + m[0].length + 40));
    if ((etter && institusjon(etter[1])) || m[0].split(/[ \u00a0]+/u).slice(1).some(institusjon)) continue;
    let ord = ordIMatch(tekst, m.index, m.index + m[0].length);
    if (alleVanligEllerSted(ord.map((w) => w.o).filter((o) => !PARTIKKELSETT.has(o))) && !ord.some((w) => erFornavn(w.o) || erEtternavn(sisteLedd(w.o)))) continue;
    // From the third word on, a role or accountability word ends the sequence.
    for (let i = 2; i < ord.length; i++) {
      const o = ord[i].o;
      const enhetOgRolle = erEnhetsord(o) && /^[ \u00a0]+\p{Ll}+/u.test(tekst.slice(ord[i].end)) && erYrkesord(/^[ \u00a0]+(\p{Ll}+)/u.exec(tekst.slice(ord[i].end))![1]);
      if (erRolleord(o) || erAnsvarsord(o) || enhetOgRolle) {
        ord = ord.slice(0, i);
        break;
      }
    }
    fulleNavnIOrd(k, funn, ord);
  }
}

function fulleNavnIOrd(k: Navnekontekst, funn: RåttFunn[], ord: Ord[]): void {
  const { tekst } = k;
  for (let f = 0; f < ord.length - 1; f++) {
    const w = ord[f];
    const etter = ord.length - f - 1;
    if (PREPOSISJONER.has(lav(w.o)) || FAMILIEORD.has(lav(w.o))) continue;
    if (erIkkeNavnOrd(w.o) && !erFornavn(w.o) && etter >= 2) continue;
    const neste = ord[f + 1];
    const kjentFornavn = erFornavn(w.o);
    const sannsynlig = erMuligNavn(w.o) && ord.slice(f + 1, -1).every((x) => erFornavn(x.o)) && erEtternavn(sisteLedd(ord[ord.length - 1].o));
    const østasiatisk = erØstasiatiskNavn(w.o, neste.o);
    if (!kjentFornavn && !sannsynlig && !østasiatisk && (erFornavn(neste.o) || erØstasiatiskNavn(neste.o, ord[f + 2]?.o))) {
      if (etter === 1 && erEtternavn(w.o) && !erRetningsord(w.o) && !iAdresseKontekst(k, w.start, neste.end)) {
        leggNavn(funn, tekst, w.start, neste.end, 0.8);
        return;
      }
      continue;
    }
    const hoppeord = (erLangtFellesord(w.o) && w.o.length >= 7) || (STOR.test(w.o) && erYrkesord(w.o) && !kjentFornavn);
    if (hoppeord && etter >= 2) continue;
    for (const e of [f + 2, f + 1]) {
      if (e >= ord.length) continue;
      const kandidat = ord.slice(f, e + 1);
      const start = kandidat[0].start;
      const end = kandidat[kandidat.length - 1].end;
      const andre = kandidat[1].o;
      if (e === f + 1 && hoppeord && !erFornavn(andre) && (erEtternavn(andre) || erMcNavn(andre))) {
        const yrkesstart = erYrkesord(w.o);
        if (!selskapshale(tekst, end) && (yrkesstart || !erVanligOrd(andre)) && !iAdresseKontekst(k, kandidat[1].start, end)) {
          leggNavn(funn, tekst, kandidat[1].start, end, 0.8);
          return;
        }
        continue;
      }
      if (hoppeord) continue;
      const første = kandidat[0].o;
      const siste = sisteLedd(kandidat[kandidat.length - 1].o);
      const pålitelig = erFornavn(første) || erFornavn(andre) || erØstasiatiskNavn(første, andre) ||
        (erEtternavn(siste) && !erRetningsord(første));
      // "Tine Meieriet Jæren": after the first name, a definite noun that is no name makes a firm's name.
      if (kandidat.slice(1).some((x) => erBestemtSubstantiv(x.o))) continue;
      if (!pålitelig) {
        if (!signaturkontekst(tekst, start, end) || kandidat.some((x) => erIkkeNavnOrd(x.o))) continue;
        if (kandidat.some((x) => !erNavneledd(sisteLedd(x.o)) && !erMuligNavn(x.o))) continue;
      }
      if (iAdresseKontekst(k, start, end)) return;
      if (institusjonInni(k, start, end)) continue;
      if (selskapshale(tekst, end)) {
        if (kandidat.length === 3) continue;
        if (!(erFornavn(første) && erEtternavn(siste))) continue;
      }
      // "Lars Petter Bakke Solheim": a fourth word that is a surname belongs to the name.
      const fjerde = ord[e + 1];
      const slutt = e === f + 2 && fjerde && erEtternavn(fjerde.o) && !erIkkeNavnOrd(fjerde.o) && !selskapshale(tekst, fjerde.end) && !iAdresseKontekst(k, start, fjerde.end) ? fjerde.end : end;
      leggNavn(funn, tekst, start, slutt, pålitelig ? 0.88 : 0.8);
      return;
    }
  }
}

const STORE_BYER = new Set('Oslo Bergen Trondheim Stavanger Tromsø Kristiansand Drammen Fredrikstad Sandnes Bodø Ålesund'.split(' '));
const LINJESKIFT_NAVN = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+)[ \u00a0]*\n[ \u00a0]*(\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?)(?![\p{L}\p{N}])/gu;

function navnOverLinjeskift(k: Navnekontekst, funn: RåttFunn[]): void {
  const { tekst } = k;
  if (!tekst.includes('\n')) return;
  for (const m of treff(LINJESKIFT_NAVN, tekst)) {
    const [, a, b] = m;
    if (!erFornavn(a) || (erFornavn(b) && erVanligOrd(b))) continue;
    const helTekst = tekst.trim() === m[0].trim();
    if (!erEtternavn(b) && !(helTekst && !STORE_BYER.has(b))) continue;
    const end = m.index + m[0].length;
    if (iAdresseKontekst(k, m.index, end) || selskapshale(tekst, end)) continue;
    leggNavn(funn, tekst, m.index, end, 0.8);
    LINJESKIFT_NAVN.lastIndex = m.index + a.length;
  }
}

const SMÅORD = new Set('ny ok ja nå ut is at av på om og en et ei de du vi er år ål os to fy nr kl ca tv pc id mm cm km kg'.split(' '));
const KOMMANAVN = /(?<![\p{L}\p{N}])(\p{Lu}[\p{L}'’-]+),[ \u00a0]{1,2}(\p{Lu}[\p{L}'’-]+)(?:[ \u00a0]{1,2}(\p{Lu}[\p{L}'’-]+))?/gu;
const INITIALER_ETTERNAVN = /(?<![\p{L}\p{N}.])((?:\p{Lu}\.[ \u00a0]?){1,2})(\p{Lu}\p{Ll}+)(?![\p{L}\p{N}])/gu;
const STORE_NAVN = /(?<![\p{L}\p{N}])(\p{Lu}{2,}(?:-\p{Lu}{2,})?)([ \u00a0]{1,2})(\p{Lu}{2,})(?:[ \u00a0]{1,2}(\p{Lu}{2,}))?(?![\p{L}\p{N}])/gu;
const TO_FORNAVN_OG = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+)[ \u00a0]og[ \u00a0](\p{Lu}\p{Ll}+)[ \u00a0](\p{Lu}\p{Ll}+)(?![\p{L}\p{N}])/gu;
// The greeting before a name carries a look-behind, which JavaScriptCore only interprets: it
// is left out of the search of a text that holds none of its words.
const HILSEN_ETTER = '|(?<![\\p{L}])(?:hei|hallo|kjære|takk)[ \\u00a0]+(\\p{Lu}\\p{Ll}+)(?=[ \\u00a0]*[,!\\n])';
const HILSEN_NAVN = new Vilkårsmønster(
  `(?:(?:med vennlig hilsen|vennlig hilsen|beste hilsen|mvh|hilsen)[ \\u00a0]*[,.!]?[ \\u00a0]*\\n[ \\u00a0]*(\\p{Lu}\\p{Ll}+)[ \\u00a0]*(?=\\n|$)${HILSEN_ETTER})`,
  [[HILSEN_ETTER, /hei|hallo|kjære|takk/iu]],
  'giu',
);
const HILSEN_MULIG = /hilsen|mvh|hei|hallo|kjære|takk/iu;
const NAVNEMERKE = new RegExp(
  `(?<![\\p{L}])(?:[Nn]avn|[Ff]ullt navn|[Aa]rbeidstaker|[Aa]nsatt|[Kk]ontaktperson|[Pp]asient|[Ss]øker|[Ee]lev|[Bb]ruker|[Kk]lient|[Dd]eltaker|[Mm]ottaker|[Aa]vsender|[Vv]erge|[Pp]årørende|[Nn]ærmeste leder|[Ss]aksbehandler|[Ff]adder)[ \\u00a0]*:[ \\u00a0]*(\\p{Lu}\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?(?:[ \\u00a0]{1,2}\\p{Lu}\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?){1,3})`,
  'gu',
);
const SMÅ_NAVN = /(?<![\p{L}\p{N}])(\p{Ll}{2,})[ ._-](\p{Ll}{2,})(?![\p{L}\p{N}@])/gu;
const LINJESTART_FØR = /(?:^|[\n\t;|])[ \u00a0]*(?:[-*•·»"'“«]+[ \u00a0]*|\d{1,3}[.)][ \u00a0]*)?$/u;

function strukturerteNavn(k: Navnekontekst, funn: RåttFunn[]): void {
  const { tekst } = k;
  if (tekst.includes(',')) {
    for (const m of treff(KOMMANAVN, tekst)) {
      const [, etter, før, tredje] = m;
      // A capitalised word in the 30 characters before: a list or a sentence, not a name form.
      if (/\p{Lu}/u.test(tekst.slice(Math.max(0, m.index - 30), m.index))) continue;
      const store = etter === etter.toUpperCase() && før === før.toUpperCase();
      const linjestart = LINJESTART_FØR.test(tekst.slice(Math.max(0, m.index - 40), m.index));
      const endeAv = m.index + etter.length + 2 + før.length;
      const linjeslutt = /^["'”»]?[ \u00a0]*(?:$|[\n\t;|])/u.test(tekst.slice(m.index + m[0].length - (tredje ? tredje.length + 1 : 0)));
      let ok = (erFornavn(før) && erEtternavn(etter)) || (store && erFornavn(tittelAv(før)) && erEtternavn(tittelAv(etter)));
      if (!ok && linjestart) {
        ok = (erFornavn(før) && !erVanligFornavnOrd(før) && erReserveetternavn(etter)) ||
          (erReservefornavn(før) && erEtternavn(etter) && !erVanligFornavnOrd(etter)) ||
          (!tredje && linjeslutt && /^\p{Lu}\p{Ll}{1,2}$/u.test(før) && !erEtternavn(før) && !erVanligOrd(før) &&
            !erStedsnavn(før) && !SMÅORD.has(lav(før)) && !erIkkeNavnOrd(før) && erEtternavn(etter) && !erVanligFornavnOrd(etter));
      }
      if (!ok) continue;
      const medTredje = tredje && (erFornavn(tredje) || erEtternavn(tredje));
      const end = medTredje ? m.index + m[0].length : endeAv;
      leggNavn(funn, tekst, m.index, end, 0.84);
    }
  }
  if (tekst.includes('.')) {
    for (const m of treff(INITIALER_ETTERNAVN, tekst)) {
      if (erEtternavn(m[2]) && !erRetningsord(m[2])) leggNavn(funn, tekst, m.index, m.index + m[0].length, 0.8);
    }
  }
  for (const m of treff(STORE_NAVN, tekst)) {
    const [a, b, c] = [m[1], m[3], m[4]].map((x) => (x ? x.split('-').map(tittelAv).join('-') : x));
    const toEnde = m.index + m[1].length + m[2].length + m[3].length;
    if (!erFornavn(a)) {
      if (!c && erEtternavn(a) && erFornavn(b)) leggNavn(funn, tekst, m.index, toEnde, 0.84);
      else if (erReservefornavn(a) && erEtternavn(b) && !erFornavn(b) && !erVanligFornavnOrd(b)) leggNavn(funn, tekst, m.index, toEnde, 0.84);
      continue;
    }
    if (c && erFornavn(b) && erEtternavn(c)) leggNavn(funn, tekst, m.index, m.index + m[0].length, 0.84);
    else if (erEtternavn(b) || erFornavn(b) || (erReserveetternavn(b) && !erVanligFornavnOrd(a))) leggNavn(funn, tekst, m.index, toEnde, 0.84);
  }
  if (tekst.includes(' og ')) {
    for (const m of treff(TO_FORNAVN_OG, tekst)) {
      if (erFornavn(m[1]) && erFornavn(m[2]) && (erEtternavn(m[3]) || !erFornavn(m[3]))) {
        leggNavn(funn, tekst, m.index, m.index + m[1].length, 0.8);
      }
    }
  }
  // Every match holds a closing's "hilsen" or "mvh", or a greeting word: a text without any is not searched.
  if (HILSEN_MULIG.test(tekst)) {
    for (const m of treff(HILSEN_NAVN, tekst)) {
      const navn = m[1] ?? m[2];
      // The greeting may be in any case; the name itself must be capitalised.
      if (!STOR.test(navn) || !erFornavn(navn)) continue;
      const s = m.index + m[0].lastIndexOf(navn);
      leggNavn(funn, tekst, s, s + navn.length, 0.8);
    }
  }
  if (tekst.includes(':')) {
    for (const m of treff(NAVNEMERKE, tekst)) {
      const navn = m[1];
      const ord = navn.split(/[ \u00a0]+/);
      if (ord.every((o) => erVanligOrd(o) && !erFornavn(o) && !erEtternavn(o))) continue;
      const s = m.index + m[0].length - navn.length;
      if (selskapshale(tekst, s + navn.length)) continue;
      leggNavn(funn, tekst, s, s + navn.length, 0.82);
    }
  }
  for (const m of treff(SMÅ_NAVN, tekst)) {
    const [, a, b] = m;
    if (erFornavn(a) && erEtternavn(b) && !erNavnOgOrd(a) && !erNavnOgOrd(b) && !erVanligOrd(a) && !erVanligOrd(b)) {
      leggNavn(funn, tekst, m.index, m.index + m[0].length, 0.78);
    }
  }
}

const FAMILIE_ETTER = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}{2,})[ \u00a0]*[-–:][ \u00a0]*(?:mor|far|mamma|pappa|bestemor|bestefar|farmor|farfar|mormor|morfar|tante|onkel|søster|bror|storesøster|storebror|fostermor|fosterfar|nabo|barnevakt|foreldre)(?![\p{L}])/gu;
const FAMILIE_FØR = /(?<![\p{L}])(?:[Bb]estemor|[Bb]estefar|[Mm]ormor|[Mm]orfar|[Ff]armor|[Ff]arfar|[Oo]ldemor|[Oo]ldefar|[Tt]ante|[Oo]nkel|[Ss]temor|[Ss]tefar|[Ff]ostermor|[Ff]osterfar|[Mm]or(?:en|a)?|[Ff]ar(?:en)?|[Mm]amma|[Pp]appa|[Dd]atter(?:en)?|[Dd]attera|[Dd]otter(?:a)?|[Dd]otra|[Ss]ønn(?:en)?|[Ss]onen|[Bb]ror(?:en)?|[Ss]øster(?:en|a)?|[Ss]yster(?:a)?|[Kk]jær[ae]ste(?:n)?|[Ss]viger(?:mor|mora|far|faren)|[Mm]annen|[Kk]ona|[Kk]onen|[Ee]ktefelle(?:n)?|[Ee]ktemann(?:en)?|[Ss]amboer(?:en)?|[Ss]ambuar(?:en)?)[ \u00a0](\p{Lu}\p{Ll}{2,}(?:[ \u00a0]\p{Lu}\p{Ll}{2,}){0,2})(?![\p{L}\p{N}])/gu;
const IKKE_ETTER_FAMILIE = new Set(['Norge', 'Noreg', 'Sverige', 'Danmark', 'Natur', 'Jord']);
const BARN = /(?<![\p{L}])(?:[Bb]arn(?:a|et|en|etrygd)?)[ \u00a0]*[:(]?[ \u00a0]*((?:\p{Lu}\p{Ll}+(?:[ \u00a0]*\(\d{1,2}(?:[ \u00a0]?år)?\))?(?:[ \u00a0]*(?:,|og)[ \u00a0]*)?){1,8})/gu;
const REF = /(?<![\p{L}])(?:[Rr]ef|[Rr]eferanse)[.:]?[ \u00a0\n]{0,3}([A-Z]{2,5}(?:-[A-Z0-9]{1,10}){0,3}-\d[\d-]{3,20})(?![\p{L}\p{N}])/gu;
const KUNDENR = /(?<![\p{L}])(?:student|customer|employee|member|patient|client)[ \u00a0](?:number|no|id)\.?(?:[ \u00a0]is)?[ \u00a0]*[:#]?[ \u00a0]*([A-Z]{0,3}-?\d{4,12})(?![\p{L}\p{N}])/giu;
const INITIALER = /(?<![\p{L}\p{N}.])(?:\p{Lu}\.){2,3}(?![\p{L}\p{N}])/gu;
// What every match of a search below holds: a text without it is not searched.
const HAR_STREK_ELLER_KOLON = /[-–:]/;
const HAR_BARN = /[Bb]arn/;
const HAR_REF = /[Rr]ef/;
const HAR_KUNDENR = /student|customer|employee|member|patient|client/iu;
const HAR_HENVISNING = /[Hh]envisning/;
const IKKE_INITIALER = new Set('A.S. O.K. P.S. U.S. E.U. N.N. D.A. B.A. M.A. E.L. T.O. F.O. A.B. S.A. E.G. I.E. U.K. F.O.M. T.O.M. D.V.S. M.M. O.L. P.T. E.K. K.S.'.split(' '));
const HENVISNING = /(?<![\p{L}])[Hh]envisning[ \u00a0]*[:.]?[ \u00a0]*([A-Z]{1,4}-(?:19|20)\d{2}-\d{2,7})(?![\p{L}\p{N}])/gu;

function familieOgReferanser(tekst: string, funn: RåttFunn[], bosted: () => void): void {
  if (HAR_STREK_ELLER_KOLON.test(tekst)) {
    for (const m of treff(FAMILIE_ETTER, tekst)) {
      if (erFornavn(m[1]) || kanVæreKortNavn(m[1])) leggNavn(funn, tekst, m.index, m.index + m[1].length, 0.75);
    }
  }
  for (const m of treff(FAMILIE_FØR, tekst)) {
    const navn = m[1];
    const første = navn.split(/[ \u00a0]/)[0];
    if (IKKE_ETTER_FAMILIE.has(første) || !(erFornavn(første) || kanVæreKortNavn(første))) continue;
    const s = m.index + m[0].length - navn.length;
    leggNavn(funn, tekst, s, s + navn.length, 0.75);
  }
  if (HAR_BARN.test(tekst)) {
    for (const m of treff(BARN, tekst)) {
      const liste = m[1];
      const s0 = m.index + m[0].length - liste.length;
      const ordRe = /\p{Lu}\p{Ll}{2,}/gu;
      let o: RegExpExecArray | null;
      while ((o = ordRe.exec(liste)) !== null) {
        const w = o[0];
        if (erFornavn(w) || kanVæreKortNavn(w) || (!erVanligOrd(w) && !erStedsnavn(w))) leggNavn(funn, tekst, s0 + o.index, s0 + o.index + w.length, 0.75);
      }
    }
  }
  if (HAR_REF.test(tekst)) {
    for (const m of treff(REF, tekst)) {
      if ((m[1].match(/\d/g) ?? []).length < 5) continue;
      const s = m.index + m[0].length - m[1].length;
      leggNavn(funn, tekst, s, s + m[1].length, 0.75, 'saksnr');
    }
  }
  if (HAR_KUNDENR.test(tekst)) {
    for (const m of treff(KUNDENR, tekst)) {
      if (/\p{Ll}/u.test(m[1])) continue;
      const s = m.index + m[0].length - m[1].length;
      leggNavn(funn, tekst, s, s + m[1].length, 0.75, 'saksnr');
    }
  }
  bosted();
  if (tekst.includes('.')) {
    for (const m of treff(INITIALER, tekst)) {
      if (!IKKE_INITIALER.has(m[0])) leggNavn(funn, tekst, m.index, m.index + m[0].length, 0.7);
    }
  }
  if (HAR_HENVISNING.test(tekst)) {
    for (const m of treff(HENVISNING, tekst)) {
      const s = m.index + m[0].length - m[1].length;
      leggNavn(funn, tekst, s, s + m[1].length, 0.75, 'saksnr');
    }
  }
}

/** Person rules 3 to 14 of the rule detector. */
export function personregler(tekst: string, funn: RåttFunn[], bosted: () => void = () => {}): void {
  const k = lagNavnekontekst(tekst);
  fulleNavn(k, funn);
  navnOverLinjeskift(k, funn);
  strukturerteNavn(k, funn);
  const enkelt = tekst.trim();
  if (/^\p{Lu}\p{Ll}{2,}$/u.test(enkelt) && erFornavn(enkelt) && !erNavnOgOrd(enkelt) && !erProduktnavn(enkelt)) {
    const s = tekst.indexOf(enkelt);
    leggNavn(funn, tekst, s, s + enkelt.length, 0.7, 'person', { alene: true });
  }
  familieOgReferanser(tekst, funn, bosted);
}

// ---- Person-context rules (a source of their own) ------------------------------------------

const HILSEN = new RegExp(
  `(?<![\\p{L}])(?:[Hh]ei|[Hh]allo|[Hh]eisann|[Kk]jære|[Gg]od morgen|[Gg]od dag|[Gg]od kveld)[ \\u00a0]*,?[ \\u00a0]+(${FULLT_NAVN})(?:[ \\u00a0]+(?:og|&)[ \\u00a0]+(${FULLT_NAVN}))?(?=[ \\u00a0]*(?:[,!.:;?\\n]|$))`,
  'gu',
);
const OMSORGSORD = 'mor|moren|far|faren|mamma|pappa|bror|broren|søster|søsteren|sønn|sønnen|datter|datteren|ektefelle|ektefellen|ektemann|ektemannen|kone|kona|konen|samboer|samboeren|barnet|eleven|pasienten|klienten|kollega|kollegaen|tolk|tolken|verge|vergen|fastlege|fastlegen|lege|legen|sykepleier|sykepleieren|saksbehandler|saksbehandleren|kontaktlærer|kontaktlæreren|tannlege|tannlegen|fysioterapeut|fysioterapeuten|psykolog|psykologen|jordmor|helsesykepleier|vaktmester|vaktmesteren|trener|treneren|megler|megleren|familien';
const OMSORG = new RegExp(`(?<![\\p{L}])(${OMSORGSORD}|${capitalise(OMSORGSORD)})([ \\u00a0]*:)?[ \\u00a0]+(${FULLT_NAVN})`, 'gu');
const FAMILIEN = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?)-familien(?![\p{L}])/gu;
const FAMILIE_PARENTES = new RegExp(`(?<![\\p{L}])(?:${OMSORGSORD}|mann|mannen)[ \\u00a0]*\\((${FULLT_NAVN})\\)`, 'giu');
const RELASJON_PARENTES = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?(?:[ \u00a0]\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?)?)[ \u00a0]*\((?:\p{Lu}\p{Ll}+s[ \u00a0])?(?:datter|dotter|sønn|son|mor|far|kone|mann|samboer|sambuar|bror|søster|syster|ektefelle|pårørende|pårørande|nabo|verge|søsken|sysken|brødre|brør|søstre|systrer)\)/gu;
const SETNINGSGRENSE = /(?:^|[.!?:;\n(«"“”—–\-•>])[ \u00a0]*$/u;

function capitalise(liste: string): string {
  return liste.split('|').map((o) => o[0].toUpperCase() + o.slice(1)).join('|');
}

export function personkontekst(tekst: string): RåttFunn[] {
  const funn: RåttFunn[] = [];
  const k = lagNavnekontekst(tekst);
  const ta = (navn: string, start: number, streng: boolean, conf = 0.8): void => {
    const ord = ordIMatch(tekst, start, start + navn.length);
    const spenn = navnespenn(k, ord, streng);
    if (spenn) leggNavn(funn, tekst, spenn[0], spenn[1], conf);
  };
  for (const m of treff(HILSEN, tekst)) {
    const a = m[1];
    ta(a, m.index + m[0].indexOf(a, m[0].search(/[ \u00a0,]/)), true);
    if (m[2]) ta(m[2], m.index + m[0].lastIndexOf(m[2]), true);
  }
  for (const m of treff(OMSORG, tekst)) {
    const ord = m[1];
    const kolon = !!m[2];
    let navn = m[3];
    const stor = STOR.test(ord);
    if (stor) {
      const grense = SETNINGSGRENSE.test(tekst.slice(Math.max(0, m.index - 4), m.index)) || m.index === 0;
      const flere = navn.trim().split(/[ \u00a0]+/).length >= 2;
      const familien = lav(ord) === 'familien';
      if (!familien && !(grense && (kolon || flere))) continue;
    }
    // A street with a house number at the end of the name is cut off.
    const navnStart = m.index + m[0].length - navn.length;
    const gate = /[ \u00a0]\p{Lu}\p{Ll}+(?:gata|gate|veien|vei|vegen|veg)$/u.exec(navn);
    if (gate && /^[ \u00a0]*\d/.test(tekst.slice(navnStart + navn.length))) navn = navn.slice(0, gate.index);
    ta(navn, navnStart, false);
  }
  for (const m of treff(FAMILIEN, tekst)) leggNavn(funn, tekst, m.index, m.index + m[1].length, 0.8);
  for (const m of treff(FAMILIE_PARENTES, tekst)) {
    const navn = m[1];
    if (!STOR.test(navn) || (navn.length <= 2 && !erFornavn(navn))) continue;
    ta(navn, m.index + m[0].lastIndexOf(navn), true);
  }
  for (const m of treff(RELASJON_PARENTES, tekst)) {
    const navn = m[1];
    const ord = navn.split(/[ \u00a0]/);
    const s = m.index;
    if (ord.length === 2 && erVanligOrd(ord[0]) && !erFornavn(ord[0]) && !erEtternavn(ord[0])) {
      const s2 = s + navn.lastIndexOf(ord[1]);
      leggNavn(funn, tekst, s2, s2 + ord[1].length, 0.8);
      continue;
    }
    const rent = ord.every((o) => erFornavn(o) || erEtternavn(o)) && !iAdresseKontekst(k, s, s + navn.length);
    if (rent) {
      leggNavn(funn, tekst, s, s + navn.length, 0.8);
    } else {
      const før = funn.length;
      ta(navn, s, true);
      if (funn.length === før && ord.length === 2) ta(ord[1], s + navn.lastIndexOf(ord[1]), true);
    }
    const forut = /(\p{Lu}\p{Ll}+)[ \u00a0]og[ \u00a0]$/u.exec(tekst.slice(Math.max(0, s - 40), s));
    if (forut && erFornavn(forut[1])) {
      const s3 = s - forut[0].length;
      leggNavn(funn, tekst, s3, s3 + forut[1].length, 0.8);
    }
  }
  for (const [a, b] of talteNavn(tekst)) ta(tekst.slice(a, b), a, true);
  for (const [a, b] of kontekstnavn(k)) leggNavn(funn, tekst, a, b, 0.78);
  return funn;
}

// Names that no list knows (foreign and rare names) in running text, told by what a news text
// says around a person: a verb of saying before or after the name ("seier Zlatan Hodžić",
// "Aino Häkkinen sier"), "ifølge" before it, or the age in brackets after it ("(34)"). Every
// word must be one no list knows otherwise: no ordinary word, place, role or unit word.
// A name's part, "O'Connor" and "al-Rashid" with it; the particles of Dutch, German, Arabic
// and Romance names may stand between its parts ("Ursula von der Leyen", "Khalid bin Walid").
const NAVNEDEL = "(?:(?:al|el)-)?\\p{Lu}(?:'\\p{Lu})?\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?";
const NAVNEPARTIKKEL = '(?:(?:van|von|der|den|de|da|di|du|la|le|bin|ibn|bint|abu|el|al)[ \\u00a0]){0,2}';
const NYTT_NAVN = `(${NAVNEDEL}(?:[ \\u00a0]${NAVNEPARTIKKEL}${NAVNEDEL}){1,2})`;
const TALEVERB =
  '(?:sier|seier|sa|sei|forteller|fortel|opplyser|meiner|mener|skriver|skriv|uttaler|uttalar|understreker|understrekar|påpeker|legger til|legg til|innrømmer|innrømmar|vedgår|erkjenner|lover|lovar|forklarer|forklarar|bekrefter|stadfestar|svarer|svarar|spør|hevder|hevdar|advarer|åtvarar|konstaterer|konstaterar|fastslår|presiserer|presiserar|trur|tror|synes|synest|fortalte|fortalde|forklarte|innrømmet|innrømte|vedgjekk|bekreftet|stadfesta|uttalte|understreket|understreka|påpekte|skrev|skreiv|opplyste|svarte|lovet|lova|hevdet|hevda|advarte|åtvara|mente|meinte|trodde|trudde)';
const TALTE_NAVN = [
  raskt(new RegExp(`(?<![\\p{L}])(?:${TALEVERB}|ifølge|ifølgje|ifylgje|Ifølge|Ifølgje|Ifylgje)[ \\u00a0]+${NYTT_NAVN}(?![\\p{L}\\p{N}])`, 'gu')),
  raskt(new RegExp(`(?<![\\p{L}\\p{N}])${NYTT_NAVN}(?:[ \\u00a0]+${TALEVERB}(?![\\p{L}])|[ \\u00a0]*\\(\\d{1,3}\\))`, 'gu')),
];
// An occupation or title right before the name ("kulturminister Lubna Jaffery", "Presidenten
// Joe Biden", "Ap-politikeren Hadia Tajik"): the title says person as the age in brackets does.
const TITTEL_FØR = new RegExp(`(?<![\\p{L}])(\\p{L}[\\p{L}-]{2,30})[ \\u00a0]+${NYTT_NAVN}(?![\\p{L}\\p{N}])`, 'gu');
// At a sentence's start, a name no list knows before what a person does ("Tariq Mahmood vart
// vald", "Kenji Watanabe vant"): both words foreign to the Norwegian and the English lexicon.
const HANDLINGSVERB =
  'har|hadde|er|var|ble|blei|blir|vart|vert|kom|kjem|kommer|vant|vann|fikk|fekk|tok|tek|tar|gikk|gjekk|går|driv|driver|startet|starta|åpnet|opna|leder|leiar|leier|jobber|jobbar|bor|bur|budde|flyttet|flytta|studerer|studerer|spiller|spelar|scoret|scora|løp|sprang|tapte|tapa|slo|døde|døydde|måtte|skal|vil|kan|ønsker|ønskjer|mener|meiner|fortalte|sa|sier|seier|fra|frå';
const START_NAVN = new RegExp(
  `(?:^|[.!?:\\n]|[–—-][ \\u00a0])[ \\u00a0"«]*${NYTT_NAVN}[ \\u00a0]+(?:${HANDLINGSVERB})(?![\\p{L}])`,
  'gu',
);
const FORNAVN_INITIAL = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}+)[ \u00a0]\p{Lu}\.[ \u00a0](\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?)(?![\p{L}\p{N}])/gu;
// A results list: "1) Jakob Ingebrigtsen, Norge 3.28,32, 2) Timothy Cheruiyot, Kenya 3.29,01".
const RESULTATNAVN = new RegExp(
  `(?<![\\p{L}\\p{N}])\\d{1,2}[.)][ \\u00a0]+${NYTT_NAVN},[ \\u00a0]+\\p{Lu}[\\p{L}/.-]*(?:[ \\u00a0]\\p{Lu}[\\p{L}/.-]*)?[ \\u00a0]+\\d`,
  'gu',
);
// A lone surname with what says person around it: a verb of saying before or after ("seier
// Tveit til NRK", "Bjørlo seier"), a cleft ("Det var Haugen som avgjorde"). The surname may be
// a word or a place as well ("Strand", "Eide"): the verb or the cleft decides.
// Titles that are no occupation of the lists: heads of state and church, ranks. A royal title
// is not one of them: a first name after it names a street, a ship or a place as often as a person.
const TITTELORD_FØR = new Set(
  'president presidenten presidentkandidat statsminister statsministeren general generalen admiral pave paven kardinal sjeik emir sultan dr'.split(' '),
);
const ETTERNAVN_ORD = "\\p{Lu}(?:'\\p{Lu})?\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?";
const ENSLIG_TALT = [
  new RegExp(`(?<![\\p{L}])${TALEVERB}[ \\u00a0]+(${ETTERNAVN_ORD})(?=[ \\u00a0]*(?:[.,;:!?]|$|[ \\u00a0](?:til|etter|i|på|om|da|då|når|fra|frå|ved|og)(?![\\p{L}])))`, 'gu'),
  new RegExp(`(?:^|[.!?\\n]|[–—-][ \\u00a0])[ \\u00a0"«]*(${ETTERNAVN_ORD})[ \\u00a0]+${TALEVERB}(?![\\p{L}])`, 'gu'),
  new RegExp(`(?<![\\p{L}])(?:[Dd]et|[Dd]er)[ \\u00a0](?:var|er|blir|ble|vart)[ \\u00a0](${ETTERNAVN_ORD})[ \\u00a0]som(?![\\p{L}])`, 'gu'),
  // "Kampens beste var Bakke, som scoret to mål": a relative clause of "som" is said of a person.
  new RegExp(`(?<![\\p{L}])(?:var|er|ble|blei|vart)[ \\u00a0](${ETTERNAVN_ORD}),[ \\u00a0]som[ \\u00a0]\\p{Ll}`, 'gu'),
];
// Letters of other alphabets' names, and the endings of Slavic, Baltic, Finnish, Turkish,
// Iranian, Greek, Armenian, Georgian and Romanian surnames.
const FREMMED_BOKSTAV = /[^a-zæøåA-ZÆØÅ-]/u;
const FREMMED_ENDING = /(?:ić|ović|ević|ski|ska|cki|cka|wicz|czyk|czak|iak|enko|inen|nen|ova|eva|ovna|escu|oğlu|oglu|zadeh|poulos|idis|akis|ian|yan|dze|shvili|auskas|ienė|aitė)$/u;
const fremmedNavneform = (o: string): boolean => FREMMED_BOKSTAV.test(o) || FREMMED_ENDING.test(o.toLowerCase());

/** A word of no list and no lexicon, Norwegian or English: a name's word where the context says person. */
function ukjentOrd(o: string, engelskOk = false): boolean {
  return o
    .replace(/^(?:al|el)-/u, '')
    .split('-')
    .every(
      (d) =>
        !erOrdform(d) && !erVanligOrd(d) && !erStedsnavn(d) && !erIStedslista(d) && !erIkkeNavnOrd(d) && (engelskOk || !erEngelskOrd(d)) && !FAMILIEORD.has(lav(d)),
    );
}
// After a title an English word is a name as well ("ingeniør Rashid Khan").
const ukjentEtterTittel = (o: string): boolean => ukjentOrd(o, true);

/**
 * Names told by their context alone, taken as they stand: a lone surname beside a verb of
 * saying or in a cleft, an unknown name after a title, and one at a sentence's start before
 * what a person does.
 */
function kontekstnavn(k: Navnekontekst): Array<[number, number]> {
  const { tekst } = k;
  const ut: Array<[number, number]> = [];
  for (const mønster of ENSLIG_TALT) {
    for (const m of treff(mønster, tekst)) {
      const o = m[1];
      if (!erEtternavn(o) || erFornavn(o) || erIkkeNavnOrd(o) || erStedsnavn(o) || STORE_BYER.has(o)) continue;
      // A place speaks seldom, but wins and loses as a team: "Det var Vik som vann".
      if (mønster !== ENSLIG_TALT[0] && mønster !== ENSLIG_TALT[1] && erIStedslista(o)) continue;
      const a = mønster === ENSLIG_TALT[0] ? m.index + m[0].length - o.length : m.index + m[0].indexOf(o);
      ut.push([a, a + o.length]);
    }
  }
  if (!/\p{Lu}\p{Ll}+[ \u00a0](?:\p{Ll}{1,4}[ \u00a0]){0,2}\p{Lu}/u.test(tekst)) return ut;
  const navnOrd = (navn: string): string[] => navn.split(/[ \u00a0]/u).filter((o) => !/^\p{Ll}+$/u.test(o));
  for (const m of treff(TITTEL_FØR, tekst)) {
    const tittelord = m[1];
    if (!(erYrkesord(tittelord) || TITTELORD_FØR.has(lav(tittelord))) || erFornavn(tittelord) || erEtternavn(tittelord)) {
      TITTEL_FØR.lastIndex = m.index + tittelord.length + 1;
      continue;
    }
    const navn = m[2];
    const ord = navnOrd(navn);
    if (!ord.every((o) => ukjentEtterTittel(o) || erFornavn(o) || erEtternavn(o)) || !ord.some(ukjentEtterTittel)) continue;
    const a = m.index + m[0].length - navn.length;
    ut.push([a, a + navn.length]);
  }
  if (/\d[.)][ \u00a0]/u.test(tekst)) {
    for (const m of treff(RESULTATNAVN, tekst)) {
      const navn = m[1];
      if (!navnOrd(navn).every((o) => ukjentOrd(o) || erFornavn(o) || erEtternavn(o))) continue;
      const a = m.index + m[0].indexOf(navn);
      ut.push([a, a + navn.length]);
      RESULTATNAVN.lastIndex = a + navn.length;
    }
  }
  // "Ivar B. Prestbakmo": a known first name and an initial before a word no lexicon knows.
  if (tekst.includes('.')) {
    for (const m of treff(FORNAVN_INITIAL, tekst)) {
      if (!erFornavn(m[1]) || !(erEtternavn(m[2]) || ukjentOrd(m[2]))) continue;
      ut.push([m.index, m.index + m[0].length]);
    }
  }
  for (const m of treff(START_NAVN, tekst)) {
    const navn = m[1];
    // Without a title or a verb of saying, a club or firm opens a sentence as often ("Juventus
    // Turin har", "Cermaq Norway har"): one word must have a personal name's shape.
    const ord = navnOrd(navn);
    const partikkel = /[ \u00a0](?:van|von|der|den|de|da|di|du|la|le|bin|ibn|bint|abu|el|al)[ \u00a0]/u.test(navn);
    if (!ord.every((o) => ukjentOrd(o)) || !(partikkel || ord.some(harNavneform))) continue;
    const a = m.index + m[0].indexOf(navn);
    ut.push([a, a + navn.length]);
  }
  return ut.filter(([a, b]) => !iAdresseKontekst(k, a, b) && !institusjonInni(k, a, b) && !selskapshale(tekst, b));
}

// Letters of Polish, Turkish, Romanian and Vietnamese names; not the German and Swedish
// letters, which the names of places and clubs share ("München", "Malmö").
const NAVNEBOKSTAV = /[ąęłśćńżźğışșțăđơưẩẫậắằẳẵặếềểễệốồổỗộớờởỡợứừửữự]/u;
const ARABISK_FORLEDD = /^(?:al|el|abu|abd|abdel|abdul)-?\p{L}/iu;
/** A word with the shape of a personal name: in a name list, or with a name's letters, ending or prefix. */
const harNavneform = (o: string): boolean =>
  erFornavn(o) || erEtternavn(o) || erReservefornavn(o) || erReserveetternavn(o) || erØstasiatiskNavn(o) ||
  NAVNEBOKSTAV.test(o) || FREMMED_ENDING.test(o.toLowerCase()) || ARABISK_FORLEDD.test(o);

function talteNavn(tekst: string): Array<[number, number]> {
  if (!/\p{Lu}\p{Ll}+[ \u00a0]\p{Lu}/u.test(tekst)) return [];
  const ut: Array<[number, number]> = [];
  for (const mønster of TALTE_NAVN)
    for (const m of treff(mønster, tekst)) {
      const ord = m[1].split(/[ \u00a0]/u);
      const kjent = (o: string): boolean => o.split('-').some((d) => erVanligOrd(d) || erStedsnavn(d) || erIkkeNavnOrd(d) || erLangtFellesord(d) || FAMILIEORD.has(lav(d)));
      // A sentence's first word before the name ("Naboen Agnieszka Wróblewska sier") is no part of it.
      let a = m.index + m[0].indexOf(m[1]);
      const ordform = (o: string): boolean => !erFornavn(o) && (erOrdform(o) || (/(?:en|et|a)$/u.test(o) && erOrdform(o.replace(/(?:en|et|a)$/u, ''))));
      while (ord.length > 2 && (kjent(ord[0]) || ordform(ord[0]))) a += ord.shift()!.length + 1;
      if (ord.some(kjent)) continue;
      // Beside a verb of saying an organisation is as likely as a person ("Equinor Energy
      // skriver"): there the name must have the shape of a foreign personal name; the age in
      // brackets is said of persons only.
      if (!m[0].endsWith(')') && !ord.some(fremmedNavneform)) continue;
      ut.push([a, a + ord.join(' ').length]);
    }
  return ut;
}

// ---- Role detector (the shorter entry only) ------------------------------------------------

const YRKER = /(?<![\p{L}])(seniorrådgiver|prosjektleder|fastlege|saksbehandler|avdelingsdirektør|rådgiver|advokatfullmektig|barnevernspedagog|vernepleier|innleid konsulent|nærmeste leder)(?:,[ \u00a0]*(?:avdeling[ \u00a0]+)?[\p{L}][\p{L} \u00a0-]{1,40})?(?![\p{L}])/giu;
const RELASJONER = /(?<![\p{L}])(?:ektefellen?|samboer(?:en)?|sønnen|datteren|moren|faren|broren|søsteren|vergen?|foresatte|nærmeste leder|fastlege)(?![\p{L}])/giu;
const BYDEL = /(?<![\p{L}])bydel[ \u00a0]+\p{Lu}\p{Ll}+(?:[ \u00a0]\p{Lu}\p{Ll}+)?/gu;
const KONTOR = /(?<![\p{L}])(?:Statsforvalteren i|NAV|Fastlegehuset)[ \u00a0]+\p{Lu}\p{Ll}+(?:[ \u00a0]\p{Lu}\p{Ll}+)?/gu;
const ALDER = /(?<![\p{L}\p{N}])(?:\d{1,3}[ \u00a0]?(?:år|års|årsalder)|fylte[ \u00a0]+\d{1,3})(?![\p{L}\p{N}])/giu;
const BYER = /(?<![\p{L}])(?:Oslo|Bergen|Trondheim|Stavanger|Tromsø|Kristiansand|Drammen|Fredrikstad|Sandnes|Bodø|Ålesund)(?![\p{L}])/gu;

export function finnRoller(tekst: string, verden: 'nasjonal' | 'lite' = 'nasjonal'): RåttFunn[] {
  const funn: RåttFunn[] = [];
  const merkelapp = (s: number, e: number): boolean => /^[ \u00a0]*[:|]/.test(tekst.slice(e)) || tekst.trim() === tekst.slice(s, e).trim();
  for (const [re, type, conf] of [[YRKER, 'yrke', 0.82], [RELASJONER, 'relasjon', 0.8]] as const) {
    for (const m of treff(re, tekst)) {
      const e = m.index + m[0].length;
      if (!merkelapp(m.index, e)) leggNavn(funn, tekst, m.index, e, conf, type);
    }
  }
  for (const [re, type, conf] of [[BYDEL, 'address', 0.84], [KONTOR, 'virksomhet', 0.83], [ALDER, 'alder', 0.86]] as const) {
    for (const m of treff(re, tekst)) leggNavn(funn, tekst, m.index, m.index + m[0].length, conf, type);
  }
  if (verden === 'lite') {
    for (const m of treff(BYER, tekst)) {
      const før = tekst.slice(Math.max(0, m.index - 24), m.index);
      if (/(?:NAV|Statsforvalteren i|kommune)[ \u00a0]*$/u.test(før) || /(?:AS|ASA|kommune|universitet|sykehus)\b/u.test(før)) continue;
      leggNavn(funn, tekst, m.index, m.index + m[0].length, 0.7, 'address');
    }
  }
  return funn;
}
