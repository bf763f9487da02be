// The replacement list: for every accepted entity, the texts it may appear under in any
// document of the run (digits without separators, names without the possessive "s",
// surnames alone, initials, accent-free spellings), each with the conditions under which
// a match counts. Built once per run; the occurrence search applies it to every text.
import type { Funn } from '../detect';
import { erEtternavn, erFornavn, erOrdform, erVanligEllerSted, erVanligFornavnOrd, erVanligOrd, erYrkesord, kanVæreFornavn } from '../detect';
import { erVanligEngelskUtenNavn, ordliste2048 } from '../detect';
import { finnForekomster } from './forekomster';
import { csvKolonne, finnSkrivemåter } from './tekststeder';
import { normalform, raskt } from '../detect';
import { entitetsnøkkel, normalFnr } from '../detect';
import { etternavnFamilier } from '../detect';

export interface Erstatning {
  text: string;
  entityKey: string;
  type: string;
  alene?: boolean;
  medPerson?: boolean;
  iRad?: boolean;
  celler?: unknown[];
  stor?: boolean;
  bakMerkelapp?: boolean;
  reserve?: string;
  iCelle?: boolean;
  kunIFilene?: string[];
  filer?: string[];
  kolonner?: Record<string, string[]>;
}

export type Erstatningsliste = Erstatning[] & {
  generelleFiler?: Set<string>;
  beholdteNavn?: Set<string>;
  beholdt?: Map<string, string[]>;
  byttesLikevel?: Set<string>;
};

export type Listefunn = Pick<Funn, 'type' | 'text' | 'entityKey' | 'accepted' | 'fileId'> &
  Partial<Pick<Funn, 'helhet' | 'alene' | 'medPerson' | 'iRad' | 'andreCeller' | 'bakMerkelapp' | 'skrivemåter' | 'id' | 'start' | 'end' | 'idDokument' | 'source'>> & {
    stor?: true;
    /** The cell the value was found in: coordinates, or the texts before and after it there. */
    celle?: unknown;
  };

const lower = (s: string): string => s.toLowerCase();

/** Compared in lower case; a three-letter word in this list is no short name part. */
const KORTE_STOPPORD = new Set(
  `den det der dem deg meg seg som men har han hun kan vil var ble fra til med for ved når nei hva alt mer mye nye nok ett tre fem seks her hos inn opp ned ute får tar gir ser bør sin sine hei kun mot alle ens uke år tid sak del sum the and but not you our its can may all any was are has had get set new use see way who why how now out off yes etc via one two six ten jan feb mar apr mai jun jul aug sep sept okt nov des dec man tir tirs ons tor tors fre lør søn mon tue wed thu fri sat sun ole ion max min tlf fax org ref nav inc ltd llc ans kto avd adr ant mva usd eur sek dkk`.split(' '),
);

/** Office, system and service names (and our own); never a part of a person's name. */
const PRODUKTNAVN = new Set(
  `microsoft office word excel powerpoint outlook teams onenote access visio windows apple pages numbers keynote safari finder preview mac macos iphone ipad google chrome docs sheets slides gmail drive android adobe acrobat reader photoshop libreoffice openoffice writer calc impress firefox linux ubuntu zoom slack notion nivra rent vision gtk webkit webkitgtk chromium edge explorer dropbox icloud onedrive`.split(' '),
);

const VANLIGE_FORKORTELSER = new Set(
  'NAV PPT BUP DPS MVA HMS IKT CEO CFO COO CTO BMI EKG ALS OCD AAP UDI UNE PDF XML CSV NOK USD EUR SEK DKK ASA ANS ENK ETA LAR LIS RUS SFO KID OCR'.split(' '),
);

export const erProduktord = (ord: string): boolean => PRODUKTNAVN.has(lower(ord));
const erKjentNavn = (ord: string): boolean => erFornavn(ord) || erEtternavn(ord);
const erKortVanligOrd = (ord: string): boolean =>
  /^\p{Lu}\p{Ll}{2,13}$/u.test(ord) && erVanligOrd(ord) && !erKjentNavn(ord);

/** Cuts a possessive ending when what is left is a known name. */
function utenEiendomsform(tekst: string): string {
  const m = /(?<!\p{L})(\p{Lu}\p{Ll}{2,})(s|'s|’s|'|’)$/u.exec(tekst);
  if (!m) return tekst;
  const medEnding = m[1] + (m[2] === 's' ? 's' : '');
  if (erKjentNavn(medEnding) && m[2] === 's') return tekst;
  const kuttet = tekst.slice(0, m.index + m[1].length);
  return erKjentNavn(m[1]) ? kuttet : tekst;
}

/** The name parts of a person text: surnames and first names that may stand alone elsewhere. */
export function navnedeler(tekst: string): string[] {
  const t = utenEiendomsform(tekst.trim());
  const ord = t.split(/[\s,;-]+/u).filter(Boolean);
  const flereOrd = ord.length > 1;
  const deler: string[] = [];
  const legg = (d: string): void => {
    if (!deler.includes(d)) deler.push(d);
  };
  // A word the lexicon knows as an ordinary word is never carried to other places on its own:
  // "Ifølge" of "Ifølge Hansen" would take "ifølge" out of every sentence.
  for (const o of ord) {
    if (o.length >= 4 && /^\p{Lu}/u.test(o) && !erProduktord(o) && !erVanligOrd(o)) legg(o);
  }
  for (const h of t.split(/[\s,;]+/u)) {
    const m = /^([\p{L}]+)-(\p{Lu}\p{Ll}{2,})$/u.exec(h);
    if (!m) continue;
    const partikkel = /^(al|el|ul|abu|abd|ben|bin|ibn|bint|ait|ou)$/iu.test(m[1]);
    if (partikkel || (/^\p{Lu}\p{Ll}{2,}$/u.test(m[1]) && !erProduktord(m[1]) && !erProduktord(m[2]))) legg(h);
  }
  for (const o of ord) {
    if (!/^\p{Lu}\p{Ll}{2}$/u.test(o) || erProduktord(o)) continue;
    const l = lower(o);
    if (KORTE_STOPPORD.has(l) && !(flereOrd && (l === 'jan' || l === 'tor' || l === 'ole'))) continue;
    if (erVanligFornavnOrd(o) ? !flereOrd : erVanligOrd(o)) continue;
    legg(o);
  }
  return deler.filter((d) => !erYrkesord(d));
}

/** Initials of a name of three or four capitalised words, unless they spell a common abbreviation. */
function initialer(tekst: string): string | undefined {
  const ord = tekst.trim().split(/\s+/u);
  if (ord.length < 3 || ord.length > 4 || !ord.every((o) => /^\p{Lu}\p{Ll}+$/u.test(o))) return undefined;
  const i = ord.map((o) => o[0]).join('');
  if (VANLIGE_FORKORTELSER.has(i) || erVanligOrd(i)) return undefined;
  return i;
}

const utenAksenter = (s: string): string =>
  s.replace(/[æÆ]/g, (c) => (c === 'æ' ? 'ae' : 'Ae')).replace(/[øØ]/g, (c) => (c === 'ø' ? 'o' : 'O')).normalize('NFD').replace(/\p{M}/gu, '').normalize('NFC');

const GATE_MED_POSTSTED = /^(.*?\d+\s?[A-Za-z]?)\s*,\s*\d{4}\s+\p{L}[\p{L} -]*$/u;
const DATO_HALE = /(\d{1,2}[./-]\d{1,2}[./-]\d{2,4}|\d{1,2}\.?\s+\p{L}+\s+\d{4}|\d{4}-\d{2}-\d{2})$/u;

export interface Listedokument {
  id: string;
  text: string;
  blocks?: ReadonlyArray<{ start: number; end: number; celle?: { ark: number; kol: number; formel?: boolean } }>;
  name?: string;
  relative?: string;
}

// Kept here under the old names for the modules that import them from this one.
export { csvKolonne, finnSkrivemåter } from './tekststeder';

export const STIDOKUMENT = '__stier__';

/** Judges a group of rejected findings in file and folder names: true replaces them anyway. */
export type Stidommer = (tekst: string, treff: Erstatning[] & { beholdteNavn?: Set<string>; helt?: Erstatningsliste }) => boolean;

const ORDLISTE = new Set(ordliste2048);


/** The column key of an offset: sheet and column of its cell, else its CSV column. */
export function kolonnenøkkel(d: Listedokument, offset: number): string | undefined {
  const celler = d.blocks?.filter((b) => b.celle) ?? [];
  if (celler.length) {
    const b = celler.find((x) => x.start <= offset && offset < x.end);
    return b?.celle && !b.celle.formel ? `${b.celle.ark}:${b.celle.kol}` : undefined;
  }
  return csvKolonne(d.text, offset);
}

/** One substitution, insertion, deletion or swap of two neighbouring letters apart. */
function ettFeilsteg(a: string, b: string): boolean {
  if (a === b || Math.abs(a.length - b.length) > 1) return false;
  if (a.length === b.length) {
    const d: number[] = [];
    for (let i = 0; i < a.length && d.length < 3; i++) if (a[i] !== b[i]) d.push(i);
    if (d.length === 1) return true;
    return d.length === 2 && d[1] === d[0] + 1 && a[d[0]] === b[d[1]] && a[d[1]] === b[d[0]];
  }
  const [kort, lang] = a.length < b.length ? [a, b] : [b, a];
  let i = 0;
  while (i < kort.length && kort[i] === lang[i]) i++;
  return kort.slice(i) === lang.slice(i + 1);
}

const PRONOMEN_OG_ROLLER = new RegExp(
  `(?<![\\p{L}\\p{N}])(?:${'han hun ho henne ham hans hennes jeg eg meg min mitt mine mor far mora faren moren mamma pappa broren søsteren sønnen datteren dattera kona mannen samboeren barnet barna gutten jenta eleven pasienten brukeren brukaren klienten beboeren kunden medarbeideren he she him her his my me'.split(' ').join('|')})(?![\\p{L}\\p{N}])`,
  'iu',
);

/** A word test that answers each text once for a list (the lexicon does not change while one is built). */
function husket<T>(test: (t: string) => T): (t: string) => T {
  const svar = new Map<string, T>();
  return (t) => {
    let v = svar.get(t);
    if (v === undefined) svar.set(t, (v = test(t)));
    return v;
  };
}

// A capitalised word of six letters or more. In the fast form: the web view's engine runs a
// look-behind in its interpreter, and this one is asked of every document of a run.
const STORT_ORD = raskt(/(?<![\p{L}\p{N}])\p{Lu}\p{Ll}{5,}(?![\p{L}\p{N}])/gu);

/** Whether a text holds at least `n` words (runs of letters and digits), counted only that far. */
function minstOrd(tekst: string, n: number): boolean {
  const ord = /[\p{L}\p{N}]+/gu;
  let antall = 0;
  while (antall < n && ord.exec(tekst) !== null) antall++;
  return antall >= n;
}

/** Builds the run's list from all its findings; longest texts first. */
export function lagErstatningsliste(funn: readonly Listefunn[], dokumenter?: readonly Listedokument[], stidommer?: Stidommer): Erstatningsliste {
  const godtatt = funn.filter((f) => f.accepted);
  const hel = (f: Listefunn): string => f.helhet ?? f.text;
  // A long text names one person thousands of times: each name's parts are found once.
  // The other word tests of a name are asked once a text as well.
  const navnedelerAv = husket(navnedeler);
  const harKjentNavn = husket((t: string): boolean => t.split(/[\s-]+/u).some((o) => o && erKjentNavn(o)));
  const storForm = husket((t: string): boolean => (/^\p{Lu}\p{Ll}{1,2}$/u.test(t) ? !erKjentNavn(t) : erKortVanligOrd(t)));
  const kortFornavnsord = husket((t: string): boolean => t.length <= 3 && erVanligFornavnOrd(t));
  const ensomtOrd = (f: Listefunn): boolean => f.type === 'person' && !!f.alene && !f.helhet && !harKjentNavn(f.text);

  const antall = new Map<string, number>();
  for (const f of godtatt) if (f.type === 'person') antall.set(f.entityKey, (antall.get(f.entityKey) ?? 0) + 1);
  const eier = new Map<string, string>();
  const eierAntall = new Map<string, number>();
  // A mention with the same key and texts as one before changes no owner: the first key with
  // the most mentions keeps a part.
  const eierSett = new Set<string>();
  for (const f of godtatt) {
    if (f.type !== 'person' || ensomtOrd(f)) continue;
    const sett = `${f.entityKey}\u0000${hel(f)}\u0000${(f.skrivemåter ?? []).join('\u0000')}`;
    if (eierSett.has(sett)) continue;
    eierSett.add(sett);
    const n = antall.get(f.entityKey) ?? 0;
    for (const d of [hel(f), ...(f.skrivemåter ?? [])].flatMap(navnedelerAv)) {
      if (!eier.has(d) || n > eierAntall.get(d)!) {
        eier.set(d, f.entityKey);
        eierAntall.set(d, n);
      }
    }
  }
  // The families read a finding's type, texts and key alone; only person findings count.
  const familier = etternavnFamilier(
    godtatt.filter((f) => f.type === 'person').map((f) => ({ type: f.type, text: f.text, entityKey: f.entityKey, accepted: true, helhet: f.helhet, start: f.start ?? 0, end: f.end ?? f.text.length })),
  );

  // What a person finding's text adds, asked once a text: the owners and families are known by now.
  const fornavnsnøkkel = husket((t: string): string | null => (t && kanVæreFornavn(t.trim()) ? lower(t.trim()) : null));
  const fornavnsnøkler = husket((t: string): string[] =>
    t
      .split(/[\s-]+/u)
      .map(fornavnsnøkkel)
      .filter((k) => k !== null),
  );
  type Ledd = [tekst: string, nøkkel: string, flagg: { stor: boolean; reserve: string | undefined }];
  const navneledd = husket((t: string): { deler: Ledd[]; ini: string | undefined; utenAksent: Ledd[] } => {
    const ord = t.trim().split(/\s+/u);
    const deler: Ledd[] = [];
    const utenAksent: Ledd[] = [];
    for (const d of navnedelerAv(t)) {
      if (!eier.has(d)) continue;
      const ownerKey = eier.get(d)!;
      const fam = familier.get(lower(d));
      // A part that is also a word of the lexicon ("Ring", "Berg") stands for the person only
      // where it is capitalised: "ring meg" and "berg" keep their meaning.
      const storDel =
        d.length <= 3 || erKortVanligOrd(d) || erOrdform(d) || (ord.length >= 3 && ord[0] === d && d.length < 7 && erVanligOrd(d));
      deler.push([d, fam ?? ownerKey, { stor: storDel, reserve: fam ? ownerKey : undefined }]);
      const a = utenAksenter(d);
      if (a !== d) utenAksent.push([a, fam ?? ownerKey, { stor: true, reserve: fam ? ownerKey : undefined }]);
    }
    return { deler, ini: initialer(t), utenAksent };
  });

  const liste: Erstatning[] = [];
  // Entries by key, then by text: a long text's findings repeat their values by the thousand.
  const finn = new Map<string, Map<string, Erstatning>>();
  const legg = (
    text: string,
    entityKey: string,
    type: string,
    flagg: { alene?: boolean; medPerson?: boolean; bakMerkelapp?: boolean; iRad?: boolean; stor?: boolean; celle?: unknown; reserve?: string; iCelle?: boolean; storEnHolder?: boolean } = {},
  ): void => {
    if (!text) return;
    let avNøkkel = finn.get(entityKey);
    if (!avNøkkel) finn.set(entityKey, (avNøkkel = new Map()));
    const e = avNøkkel.get(text);
    if (!e) {
      const ny: Erstatning = { text, entityKey, type };
      if (flagg.alene) ny.alene = true;
      if (flagg.medPerson) ny.medPerson = true;
      if (flagg.bakMerkelapp) ny.bakMerkelapp = true;
      if (flagg.iRad) ny.iRad = true;
      if (flagg.stor) ny.stor = true;
      if (flagg.reserve) ny.reserve = flagg.reserve;
      if (flagg.iCelle) ny.iCelle = true;
      if (flagg.celle !== undefined) ny.celler = [flagg.celle];
      avNøkkel.set(text, ny);
      liste.push(ny);
      return;
    }
    // A condition holds only when every contributing finding asked for it.
    if (!flagg.alene) delete e.alene;
    if (!flagg.medPerson) delete e.medPerson;
    if (!flagg.bakMerkelapp) delete e.bakMerkelapp;
    if (flagg.iRad) e.iRad = true;
    if (flagg.iCelle) e.iCelle = true;
    // A short ambiguous first name needs one finding to ask for a capital; any other text all.
    if (flagg.storEnHolder) {
      if (flagg.stor) e.stor = true;
    } else if (!flagg.stor) delete e.stor;
    if (flagg.celle !== undefined) {
      const c = JSON.stringify(flagg.celle);
      e.celler ??= [];
      if (!e.celler.some((x) => JSON.stringify(x) === c)) e.celler.push(flagg.celle);
    }
  };

  const tvetydigeFiler = new Map<string, Set<string>>();
  // The files of the names that hold a common English word that is no name ("Max Value").
  const engelskeOrdFiler = new Map<string, Set<string>>();
  const radFiler = new Map<string, Set<string>>();
  const radKolonner = new Map<string, Map<string, Set<string> | null>>();
  const dokAv = new Map((dokumenter ?? []).map((d) => [d.id, d]));
  for (const f of godtatt) {
    const helTekst = hel(f);
    if ((f.type === 'saksnr' || f.type === 'postnr') && f.iRad && f.bakMerkelapp) {
      radFiler.set(f.entityKey, (radFiler.get(f.entityKey) ?? new Set()).add(f.fileId));
      const perDok = radKolonner.get(f.entityKey) ?? new Map<string, Set<string> | null>();
      radKolonner.set(f.entityKey, perDok);
      const d = dokAv.get(f.fileId);
      const k = d && f.start !== undefined ? kolonnenøkkel(d, f.start) : undefined;
      // A document where the column cannot be told loses the column restriction.
      if (k === undefined) perDok.set(f.fileId, null);
      else if (perDok.get(f.fileId) !== null) perDok.set(f.fileId, (perDok.get(f.fileId) ?? new Set()).add(k));
    }
    if (f.type === 'person') {
      for (const o of helTekst.split(/[\s-]+/u))
        if (o && erVanligEngelskUtenNavn(o)) engelskeOrdFiler.set(o, (engelskeOrdFiler.get(o) ?? new Set()).add(f.fileId));
      for (const k of fornavnsnøkler(helTekst)) tvetydigeFiler.set(k, (tvetydigeFiler.get(k) ?? new Set()).add(f.fileId));
      const k = f.helhet ? fornavnsnøkkel(f.text) : null;
      if (k !== null) tvetydigeFiler.set(k, (tvetydigeFiler.get(k) ?? new Set()).add(f.fileId));
    }
    const person = f.type === 'person';
    const kortTvetydig = person && kortFornavnsord(helTekst);
    const stor = !!f.stor || (person && storForm(helTekst));
    const grunn = { alene: !!f.alene, medPerson: !!f.medPerson, bakMerkelapp: !!f.bakMerkelapp, iRad: !!f.iRad, stor, storEnHolder: kortTvetydig };
    legg(helTekst, f.entityKey, f.type, { ...grunn, celle: f.celle });
    // A name written surname first ("Nordmann, Ola") stands in the text as written, not as its whole name.
    if (person && f.helhet && f.text !== helTekst && /,/u.test(f.text) && entitetsnøkkel('person', f.text) === entitetsnøkkel('person', helTekst))
      legg(f.text, f.entityKey, f.type, { ...grunn, celle: f.celle });
    for (const c of f.andreCeller ?? []) legg(helTekst, f.entityKey, f.type, { ...grunn, celle: c });
    for (const s of f.skrivemåter ?? []) legg(s, f.entityKey, f.type);

    if (f.type === 'fnr' || f.type === 'dnr') {
      const n = normalFnr(helTekst);
      if (/^\d{11}$/.test(n) && n !== helTekst) {
        legg(n, f.entityKey, f.type);
        if (n.startsWith('0')) legg(n.slice(1), f.entityKey, f.type);
      }
    } else if (f.type === 'kontonr') {
      const d = helTekst.replace(/\D/g, '');
      if (d.length === 11 && d !== helTekst) legg(d, f.entityKey, f.type);
    } else if (f.type === 'phone') {
      const uten = helTekst.replace(/^\s*(?:\+47|0047)[\s.-]*/u, '');
      if (uten !== helTekst && uten.replace(/\D/g, '').length === 8) legg(uten, f.entityKey, f.type);
    } else if (f.type === 'idnr') {
      if (/^\d{6,9}$/.test(helTekst)) {
        const uten = helTekst.replace(/^0+/, '');
        if (uten.length >= 6 && uten !== helTekst) legg(uten, f.entityKey, f.type);
        if (helTekst.length < 9 && !helTekst.startsWith('0')) legg(helTekst.padStart(9, '0'), f.entityKey, f.type);
      }
      const norm = helTekst.replace(/[\s.\-/]/g, '').toUpperCase();
      if (norm !== helTekst && norm.length >= 6) legg(norm, f.entityKey, f.type);
    }
    if (f.helhet) {
      const egen = f.text.trim();
      if (egen.length >= 2) {
        const erDel = person && navnedelerAv(helTekst).includes(egen);
        const kortFornavn = person && egen.length <= 3 && erVanligFornavnOrd(egen);
        if (!erDel || kortFornavn) legg(egen, f.entityKey, f.type, { alene: true, iCelle: kortFornavn });
      }
    }
    if (f.type === 'address') {
      const m = GATE_MED_POSTSTED.exec(helTekst.trim());
      if (m && m[1].length >= 6) legg(m[1], f.entityKey, f.type);
    }
    if (person && !ensomtOrd(f)) {
      const { deler, ini, utenAksent } = navneledd(helTekst);
      for (const [d, nøkkel, flagg] of deler) legg(d, nøkkel, 'person', flagg);
      if (ini) legg(ini, f.entityKey, 'person', { stor: true });
      for (const [a, nøkkel, flagg] of utenAksent) legg(a, nøkkel, 'person', flagg);
    }
    if (f.type === 'date') {
      const m = DATO_HALE.exec(helTekst.trim());
      if (m && m[1] !== helTekst) legg(m[1], f.entityKey, f.type);
    }
  }

  // Near misses: a typo of a long owned name part in some document is the same person.
  const langeDeler = dokumenter && eier.size <= 5000 ? [...eier.keys()].filter((d) => d.length >= 7) : [];
  if (dokumenter && langeDeler.length) {
    const ord = new Set<string>();
    for (const d of dokumenter) for (const m of d.text.matchAll(STORT_ORD)) ord.add(m[0]);
    for (const o of ord) {
      if (eier.has(o) || erKjentNavn(o) || erVanligEllerSted(o) || ORDLISTE.has(lower(o))) continue;
      const del = langeDeler.find((d) => d[0] === o[0] && o !== d + 's' && ettFeilsteg(d, o));
      if (del) legg(o, eier.get(del)!, 'person', { stor: true });
    }
  }

  // Longest first; Array.prototype.sort is stable, so equal lengths keep their order.
  const ut = liste.sort((a, b) => b.text.length - a.text.length) as Erstatningsliste;

  if (dokumenter) {
    // Values from identity documents and model remarks stay in the files they came from.
    const egne = (f: Listefunn): boolean =>
      (f.type === 'idnr' && !!f.idDokument && !/\d(?:[\s.-]?\d){5,}/u.test(f.text.replace(/\d{1,2}[.:/]\d{1,2}(?:[.:/]\d{2,4})?/gu, ' '))) ||
      (f.type === 'merknad' && f.source === 'modell');
    if (godtatt.some((f) => (f.type === 'idnr' && f.idDokument) || (f.type === 'merknad' && f.source === 'modell'))) {
      const filer = new Map<string, Set<string> | null>();
      for (const f of godtatt) {
        const før = filer.get(f.entityKey);
        if (før === null) continue;
        if (!egne(f)) filer.set(f.entityKey, null);
        else filer.set(f.entityKey, (før ?? new Set()).add(f.fileId));
      }
      for (const e of ut) {
        const f = filer.get(e.entityKey);
        if (f) e.kunIFilene = [...f];
      }
    }
  }
  for (const e of ut) {
    if (e.type === 'person') {
      const f = tvetydigeFiler.get(lower(e.text.trim()));
      if (f) e.filer = [...f];
      // Such a word standing alone names the person only in the files of the run the name was
      // found in: elsewhere in the folder "Value" is the word ("#VALUE!", "Max Value" of a sheet).
      const engelsk = dokumenter && engelskeOrdFiler.get(e.text.trim());
      if (engelsk && !e.kunIFilene) e.kunIFilene = [...engelsk];
    } else if (radFiler.has(e.entityKey)) {
      e.filer = [...radFiler.get(e.entityKey)!];
      const kolonner: Record<string, string[]> = {};
      for (const [d, k] of radKolonner.get(e.entityKey) ?? []) if (k) kolonner[d] = [...k];
      if (Object.keys(kolonner).length) e.kolonner = kolonner;
    }
  }
  const harEntry = new Set(ut.map((e) => e.entityKey));
  const beholdteNavn = new Set<string>();
  for (const f of funn) {
    if (f.accepted || f.type !== 'person' || harEntry.has(f.entityKey)) continue;
    const n = normalform(f.text).replace(/[^\p{L}\p{N}]/gu, '');
    if (n) beholdteNavn.add(n);
  }
  if (beholdteNavn.size) ut.beholdteNavn = beholdteNavn;

  if (dokumenter) {
    const generelle = new Set<string>();
    const medPerson = new Set(funn.filter((f) => f.type === 'person').map((f) => f.fileId));
    const stinavn = funn.filter((f) => f.accepted && f.type === 'person' && f.fileId === STIDOKUMENT).map((f) => lower(f.text));
    for (const d of dokumenter) {
      if (d.id === STIDOKUMENT || medPerson.has(d.id)) continue;
      if (!minstOrd(d.text, 40) || PRONOMEN_OG_ROLLER.test(d.text)) continue;
      const sti = lower(d.relative ?? d.name ?? d.id);
      if (stinavn.some((n) => n && sti.includes(n))) continue;
      generelle.add(d.id);
    }
    if (generelle.size) ut.generelleFiler = generelle;
    beholdOgByttLikevel(ut, funn, dokumenter, stidommer);
  }
  return ut;
}

const tettForm = (t: string): string => normalform(t).replace(/[^\p{L}\p{N}]/gu, '');

/** Which rejected findings are replaced anyway, and which e-mail addresses stay in which documents. */
function beholdOgByttLikevel(liste: Erstatningsliste, funn: readonly Listefunn[], dokumenter: readonly Listedokument[], stidommer?: Stidommer): void {
  const beholdt = new Map<string, string[]>();
  const byttes = new Set<string>();
  const tette = liste.map((e) => tettForm(e.text)).filter((t) => t.length >= 2);
  const lokale = liste
    .filter((e) => e.type === 'email')
    .map((e) => ({ e, lokal: e.text.split('@')[0] }))
    .filter((x) => x.lokal.length >= 5 && /[._-]/u.test(x.lokal));
  const tekstAv = new Map(dokumenter.map((d) => [d.id, d.text]));
  const identitet: Map<string, string> = new Map(liste.map((e) => [e.entityKey, e.entityKey]));
  if (liste.some((e) => e.reserve)) for (const e of liste) if (e.reserve) identitet.set(e.reserve, e.reserve);
  const grupper = new Map<string, Listefunn[]>();
  for (const f of funn) {
    if (f.accepted || !f.text.trim()) continue;
    const k = `${f.fileId}\u0000${f.entityKey}\u0000${f.text.trim()}`;
    grupper.set(k, [...(grupper.get(k) ?? []), f]);
  }
  for (const gruppe of grupper.values()) {
    const f0 = gruppe[0];
    const t = f0.text.trim();
    const n = normalform(t);
    const tett = tettForm(t);
    const treff = liste.filter((e) => normalform(e.text) === n || tettForm(e.text) === tett);
    const merk = (): void => {
      for (const f of gruppe) if (f.id) byttes.add(f.id);
    };
    if (f0.fileId === STIDOKUMENT) {
      const alle = [...treff, ...lokale.filter((x) => tettForm(x.lokal) === tett).map((x) => x.e)] as Parameters<Stidommer>[1];
      alle.beholdteNavn = liste.beholdteNavn;
      alle.helt = liste;
      if (stidommer && alle.length && stidommer(t, alle)) merk();
      continue;
    }
    const epost = f0.type === 'email';
    const tekst = tekstAv.get(f0.fileId) ?? '';
    if (treff.length && (!epost || treff.some((e) => e.entityKey !== f0.entityKey) ||
      funn.some((f) => f.accepted && f.fileId === f0.fileId && (f.entityKey === f0.entityKey || f.text.trim() === t)))) {
      const entiteter = new Set(treff.map((e) => e.entityKey));
      let dekket = false;
      for (const f of gruppe) {
        if (f.start === undefined || f.end === undefined) continue;
        const a = Math.max(0, f.start - 400);
        const spenn = finnForekomster(tekst.slice(a, f.end + 400), liste, identitet, f0.fileId);
        if (spenn.some((s) => entiteter.has(s.token) && s.start + a <= f.start! && f.end! <= s.end + a)) {
          dekket = true;
          if (!epost && f.id) byttes.add(f.id);
        }
      }
      if (dekket) {
        if (epost) merk();
        continue;
      }
    }
    if (!epost) continue;
    const steder = finnSkrivemåter(tekst, [t]).filter((s) => s[3]);
    const bryter =
      tette.some((x) => tett.includes(x)) &&
      funn.some(
        (f) =>
          f.accepted && f.fileId === f0.fileId && f.start !== undefined && f.end !== undefined && tett.includes(tettForm(f.text)) &&
          steder.some(([a, b]) => a < f.end! && f.start! < b),
      );
    if (bryter) merk();
    else beholdt.set(f0.fileId, [...(beholdt.get(f0.fileId) ?? []), t]);
  }
  liste.beholdt = beholdt;
  liste.byttesLikevel = byttes;
}

