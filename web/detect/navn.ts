// Name lists and the tests built on them: known first names and surnames, weaker evidence,
// East-Asian names, names that are words, places and the ordinary-word test.
import * as L from './data/navnelister.generert';
import { iOrdbok, ordliste2048 } from './ordbok';

const delOrd = (s: string): string[] => s.split(/\s+/).filter(Boolean);

/** First letter upper-case, the rest lower-case, each hyphen part on its own. */
export function tittel(ord: string): string {
  // Most words have no hyphen: one word, without the arrays of a split (every name test asks this).
  if (!ord.includes('-')) return ord ? ord[0].toUpperCase() + ord.slice(1).toLowerCase() : ord;
  return ord
    .split('-')
    .map((d) => (d ? d[0].toUpperCase() + d.slice(1).toLowerCase() : d))
    .join('-');
}

const lower = (s: string): string => s.toLowerCase();

// "Bjørn" is also known as "Bjorn" and "Bjoern". A character map rather than a chain of
// replacements: every worker builds these sets at load, and each replacement is a new string.
const ASCII_KORT: Record<string, string> = { æ: 'ae', Æ: 'Ae', ø: 'o', Ø: 'O', å: 'a', Å: 'A' };
const ASCII_LANG: Record<string, string> = { æ: 'ae', Æ: 'Ae', ø: 'oe', Ø: 'Oe', å: 'aa', Å: 'Aa' };
const HAR_ÆØÅ = /[æøåÆØÅ]/;
function asciiFormer(...lister: Array<Set<string>>): Set<string> {
  const ut = new Set<string>();
  for (const liste of lister) {
    for (const o of liste) {
      if (!HAR_ÆØÅ.test(o)) continue;
      let kort = '';
      let lang = '';
      for (const c of o) {
        kort += ASCII_KORT[c] ?? c;
        lang += ASCII_LANG[c] ?? c;
      }
      ut.add(kort);
      ut.add(lang);
    }
  }
  return ut;
}

// The generated lists are single-space separated: a plain split, not a regular expression's,
// which in the web view's engine costs several times the memory at load.
const liste = (s: string): Set<string> => new Set(s ? s.split(' ') : []);

const hovedFornavn = liste(L.hovedFornavn);
const vanligeFornavn = liste(L.vanligeFornavn);
const asciiFornavn = asciiFormer(hovedFornavn, vanligeFornavn);
const reserveFornavn = liste(L.reserveFornavn);
const hovedEtternavn = liste(L.hovedEtternavn);
const vanligeEtternavn = liste(L.vanligeEtternavn);
const asciiEtternavn = asciiFormer(hovedEtternavn, vanligeEtternavn);
const reserveEtternavn = liste(L.reserveEtternavn);
const navneord = liste(L.navneord);
const ordnavn = liste(L.ordnavn);
const tvetydige = liste(L.tvetydige);
const steder = liste(L.steder);

const østasiatiske = new Set(
  'Nguyen Tran Le Pham Hoang Huynh Phan Vu Vo Dang Bui Ngo Duong Ly Wang Li Zhang Liu Chen Yang Huang Zhao Wu Zhou Kim Lee Park Choi Jung'.split(' '),
);
const østasiatiskeMellomnavn = new Set('Thi Van Duc Quang Huu Ngoc Xuan Minh Thanh Hoang Tuan'.split(' '));

// ---- Learned names ----------------------------------------------------------------------

export interface Navnelager {
  les(): { fornavn?: unknown; etternavn?: unknown } | null | undefined;
  skriv?(v: { fornavn: string[]; etternavn: string[] }): void;
}

const lærteFornavn = new Set<string>();
const lærteEtternavn = new Set<string>();
const LÆRT_NAVN = /^\p{L}[\p{L}'-]{1,39}$/u;

export function lastLærteNavn(lager: Navnelager): void {
  lærteFornavn.clear();
  lærteEtternavn.clear();
  vanligOrdCache.clear();
  let v: ReturnType<Navnelager['les']>;
  try {
    v = lager.les();
  } catch {
    v = undefined;
  }
  const fyll = (mål: Set<string>, liste: unknown): void => {
    if (!Array.isArray(liste)) return;
    for (const n of liste) if (typeof n === 'string' && LÆRT_NAVN.test(n)) mål.add(tittel(n));
  };
  fyll(lærteFornavn, v?.fornavn);
  fyll(lærteEtternavn, v?.etternavn);
}

export function lærteNavn(): { fornavn: string[]; etternavn: string[] } {
  const c = new Intl.Collator('nb');
  return { fornavn: [...lærteFornavn].sort(c.compare), etternavn: [...lærteEtternavn].sort(c.compare) };
}

// ---- Tests --------------------------------------------------------------------------------

const BARE_ASCII_ÆØÅ = /^[\x00-\x7fæøåÆØÅ]*$/;

// Words of North Sami that open the names of its institutions and events ("Sámi Teáhter",
// "Sámi allaskuvla", "Sámi Grand Prix"): written with their own letters they are Sami words,
// not a name spelt with accents ("Sámi" is not the first name Sami).
const SAMISKE_ORD = new Set(
  'sámi sámiid sámis sámit sápmi sámediggi sámedikki teáhter allaskuvla giellagáldu ráđđi searvi guovddáš musea vuođđoskuvla joatkkaskuvla girjerádju dáiddaguovddáš álbmotallaskuvla'.split(' '),
);

function translitterert(ord: string): string | undefined {
  if (BARE_ASCII_ÆØÅ.test(ord) || SAMISKE_ORD.has(ord.toLowerCase())) return undefined;
  const t = ord
    .replace(/đ/g, 'd').replace(/Đ/g, 'D').replace(/ı/g, 'i')
    // Keep æ, ø, å: decompose everything else and drop the marks.
    .replace(/[^æøåÆØÅ]/g, (c) => c.normalize('NFD').replace(/[\u0300-\u036f]/g, ''));
  return t !== ord && BARE_ASCII_ÆØÅ.test(t) ? t : undefined;
}

function fornavnUtenOmskriving(ord: string): boolean {
  if (ord.includes('-')) {
    const t = tittel(ord);
    if (hovedFornavn.has(t)) return true;
    const deler = t.split('-').filter(Boolean);
    return deler.length >= 2 && deler.every((d) => vanligeFornavn.has(d) || hovedFornavn.has(d) || lærteFornavn.has(d));
  }
  const t = tittel(ord);
  return vanligeFornavn.has(t) || asciiFornavn.has(t) || hovedFornavn.has(t) || lærteFornavn.has(t);
}

export function erFornavn(ord: string): boolean {
  if (!ord) return false;
  const t = translitterert(ord);
  if (t !== undefined && fornavnUtenOmskriving(t)) return true;
  return fornavnUtenOmskriving(ord);
}

function etternavnUtenOmskriving(ord: string): boolean {
  if (ord.includes('-')) {
    const t = tittel(ord);
    if (hovedEtternavn.has(t)) return true;
    const deler = t.split('-').filter(Boolean);
    return deler.length >= 2 && deler.some((d) => d.length >= 3 && (vanligeEtternavn.has(d) || hovedEtternavn.has(d) || lærteEtternavn.has(d)));
  }
  const t = tittel(ord);
  return vanligeEtternavn.has(t) || asciiEtternavn.has(t) || hovedEtternavn.has(t) || lærteEtternavn.has(t);
}

const BLANK = /\s/;
// A word without a blank is its own last word: no split for the common case.
const sisteOrd = (tekst: string): string => {
  if (!BLANK.test(tekst)) return tekst;
  const d = delOrd(tekst);
  return d[d.length - 1] ?? '';
};

export function erEtternavn(tekst: string): boolean {
  const ord = sisteOrd(tekst);
  if (!ord) return false;
  const t = translitterert(ord);
  if (t !== undefined && etternavnUtenOmskriving(t)) return true;
  return etternavnUtenOmskriving(ord);
}

export function erReservefornavn(ord: string): boolean {
  return !erFornavn(ord) && reserveFornavn.has(tittel(ord));
}

export function erReserveetternavn(tekst: string): boolean {
  const ord = sisteOrd(tekst);
  return !erEtternavn(ord) && reserveEtternavn.has(tittel(ord));
}

export function erØstasiatiskNavn(ord: string, neste?: string): boolean {
  const t = tittel(translitterert(ord) ?? ord);
  if (østasiatiske.has(t)) return true;
  if (t === 'Do' || t === 'Ho') {
    if (translitterert(ord) !== undefined) return true;
    return neste !== undefined && østasiatiskeMellomnavn.has(tittel(neste));
  }
  return false;
}

const ettOrd = (s: string): boolean => /^\S+$/.test(s);

export function erVanligFornavnOrd(ord: string): boolean {
  return ettOrd(ord) && navneord.has(tittel(ord));
}

export function kanVæreFornavn(ord: string): boolean {
  if (erVanligFornavnOrd(ord)) return true;
  if (!ettOrd(ord)) return false;
  const t = tittel(ord);
  return tvetydige.has(t) || reserveFornavn.has(t) || reserveEtternavn.has(t);
}

export function erNavnOgOrd(ord: string): boolean {
  const t = tittel(ord);
  return ordnavn.has(t) && (navneord.has(t) || tvetydige.has(t));
}

export function erStedsnavn(ord: string): boolean {
  const l = lower(ord);
  return steder.has(l) && !erFornavn(ord) && !erEtternavn(ord) && !reserveFornavn.has(tittel(ord));
}

/** The word is in the list of Norwegian places, whether or not it is also a name ("Førde", "Lena"). */
export function erIStedslista(ord: string): boolean {
  return steder.has(lower(ord));
}

const BARE_BOKSTAVER = /^\p{L}+$/u;

export function erOrdform(ord: string): boolean {
  return ord.length >= 3 && ord.length <= 14 && BARE_BOKSTAVER.test(ord) && iOrdbok(lower(ord));
}

// Nynorsk words the lexicon (Bokmål) does not know: they open sentences, and written in lower
// case some of them look like names ("anna", "inga").
export const NYNORSKE_ORD: ReadonlySet<string> = new Set(
  `ifylgje ifølgje etter både difor dessutan kanskje likevel sidan medan fordi dersom då når
no her der kvar korleis kvifor kven kva ein eit dei det den eg ho han me dykk berre òg ikkje aldri alltid ofte somme
nokre nokon ingen alle blir vert vart vore hadde har skal vil kan må bør seier meiner trur fekk kom gjekk ville frå
mellom utan saman heile heilt sjølv sjølve eigentleg ifrå attåt mot anna inga noko mykje eiga eigne nokså elles
heime framleis enno kvarandre sjå gje gjer gjera vere vera sa kunne skulle`.split(/\s+/),
);

/**
 * A word written in lower case that is an ordinary word of its own ("store", "anna", "odd",
 * "ring"): never a spelling of a name found capitalised elsewhere, nor a name it looks like
 * once its accents are folded. Every word of the text must be one.
 */
export function erLitenVanligOrdform(tekst: string): boolean {
  const t = tekst.trim();
  if (!/^\p{Ll}/u.test(t)) return false;
  const ord = t.split(/[^\p{L}]+/u).filter(Boolean);
  return ord.length > 0 && ord.every((o) => /^\p{Ll}+$/u.test(o) && (NYNORSKE_ORD.has(o) || (o.length <= 14 && iOrdbok(o))));
}

const SAMMENSATT_SLUTT = [
  'ere', 'ører', 'ærer', 'orer', 'ister', 'enter', 'anter', 'euter', 'akter', 'eger', 'oger', 'elever',
  'ansatte', 'foreldre', 'medlemmer', 'avdelingen', 'tjenesten', 'kontoret', 'torget', 'sentralen',
  'utvalget', 'opplæringen', 'komiteen', 'klubben', 'ordningen', 'administrasjonen', 'møtet', 'gruppen',
  'gruppa', 'teamet', 'seksjonen', 'enheten', 'etaten', 'rådet', 'styret', 'laget', 'foreningen',
  'senteret', 'skolen', 'barnehagen',
];

export function erSammensatt(ord: string): boolean {
  const l = lower(ord);
  if (l.length < 9 || !SAMMENSATT_SLUTT.some((s) => l.endsWith(s))) return false;
  for (let i = 3; i <= l.length - 5; i++) {
    const hode = l.slice(0, i);
    const hale = l.slice(i);
    if (hale.length > 14 || !iOrdbok(hale)) continue;
    if (iOrdbok(hode)) return true;
    if (hode.length >= 4 && (hode.endsWith('s') || hode.endsWith('e')) && iOrdbok(hode.slice(0, -1))) return true;
  }
  return false;
}

const vanligOrdCache = new Map<string, boolean>();
export const VANLIG_ORD_CACHE_GRENSE = 50_000;

function beregnVanligOrd(tekst: string): boolean {
  if (erFornavn(tekst) || erEtternavn(tekst)) return false;
  if (tekst.includes('-')) {
    const deler = tekst.split('-').filter(Boolean);
    if (deler.length > 0 && deler.length <= 3) return deler.every((d) => erVanligOrd(d));
  }
  if (tekst.length < 3 || tekst.length > 30 || !BARE_BOKSTAVER.test(tekst)) return false;
  if (reserveFornavn.has(tittel(tekst)) || reserveEtternavn.has(tittel(tekst)) || erVanligFornavnOrd(tekst)) return false;
  const l = lower(tekst);
  return (l.length <= 14 && iOrdbok(l)) || erSammensatt(l) || erNynorskForm(l);
}

// Nynorsk forms of words the lexicon holds in their Bokmål form: the agent nouns in -ar
// ("ordføraren", "leiar", "sjukepleiarane") and the adjectives in -leg ("vanleg").
const NYNORSKE_ENDINGER: ReadonlyArray<readonly [string, string]> = [
  ['arane', 'erne'], ['arar', 'ere'], ['aren', 'eren'], ['ar', 'er'], ['lege', 'lige'], ['leg', 'lig'],
];
function erNynorskForm(l: string): boolean {
  if (l.length < 6) return false;
  for (const [nn, nb] of NYNORSKE_ENDINGER) {
    if (!l.endsWith(nn)) continue;
    const bokmål = l.slice(0, -nn.length) + nb;
    return (bokmål.length <= 14 && iOrdbok(bokmål)) || erSammensatt(bokmål) || (bokmål.startsWith('sjuk') && iOrdbok(`syk${bokmål.slice(4)}`));
  }
  return false;
}

export function erVanligOrd(tekst: string): boolean {
  const t = tekst.trim();
  const kjent = vanligOrdCache.get(t);
  if (kjent !== undefined) return kjent;
  if (vanligOrdCache.size > VANLIG_ORD_CACHE_GRENSE) vanligOrdCache.clear();
  const svar = beregnVanligOrd(t);
  vanligOrdCache.set(t, svar);
  return svar;
}

/** Size of the ordinary-word cache (tests of its bound read it). */
export function vanligOrdCacheStørrelse(): number {
  return vanligOrdCache.size;
}

// ---- Role and non-name words --------------------------------------------------------------

const YRKER = new Set(`leder sjef direktør rådgiver konsulent saksbehandler behandler sekretær assistent
koordinator ansvarlig medarbeider lærer lektor pedagog sykepleier lege psykolog terapeut advokat
ingeniør tekniker arkitekt revisor økonom controller regnskapsfører analytiker forsker professor
dosent stipendiat student elev rektor inspektør vaktmester renholder kokk servitør sjåfør
mekaniker elektriker snekker rørlegger maler murer tømrer frisør fysioterapeut ergoterapeut
jordmor tannlege farmasøyt apoteker veterinær dommer jurist megler agent selger kasserer
betjent politi konstabel førstebetjent lensmann prest prost biskop kapellan tolk oversetter
journalist redaktør fotograf designer utvikler programmerer operatør montør arbeider
fagarbeider lærling praktikant vikar miljøarbeider vernepleier barnevernspedagog
helsefagarbeider helsesekretær helsesykepleier ordfører rådmann kommunedirektør sekretariat
tillitsvalgt verneombud observatør medlem diakon kantor pastor
trener spiller utøver løper representant politiker minister statsråd president formann forkvinne
talsperson talsmann talskvinne forfatter musiker artist regissør kommentator ekspert etterforsker
politimester statsadvokat aktor forsvarer sorenskriver imam rabbiner adjunkt dekan kunstner gründer
investor pilot kaptein soldat offiser brannmann portør meteorolog historiker
leiar spelar songar sangar skodespelar skuespiller lærar forskar forfattar ordførar dommar målar fiskar
arbeidar tenar rådgjevar saksbehandlar statsforvaltar statsforvalter sjukepleiar sjukepleier bonde
bondekone fiskar jeger songarinne sangerinne skribent dirigent komponist biskop kyrkjeverje kirkeverge
kunstnar utøvar løpar skiløpar skiskyttar skiskytter syklist bokser boksar keeper målvakt trenar musikar
politimeister forsvarar keepar etterforskar programleiar programleder vakthavende vakthavande mester meister fullmektig`.split(/\s+/));

export function erYrkesord(ord: string): boolean {
  const former = [lower(ord)];
  const l = former[0];
  if (l.endsWith('en') && l.length > 4) former.push(l.slice(0, -2));
  if (l.endsWith('a') && l.length > 3) former.push(l.slice(0, -1));
  return former.some((f) => {
    for (let i = 0; i <= Math.max(0, f.length - 4); i++) {
      if (i > 0 && i < 3) continue; // whole word, or an ending from the fourth letter on
      if (YRKER.has(f.slice(i))) return true;
    }
    return false;
  });
}

const ENHETER = new Set(`avdeling avdelingen kontor kontoret senter senteret sentret tjeneste tjenesten
tjenester seksjon seksjonen gruppen teamet etat etaten klinikk klinikken sykehus sykehuset sykehjem
skole skolen barnehage barnehagen enhet enheten direktorat direktoratet departement departementet
utvalg utvalget komiteen komitéen stadion kulturhus kulturhuset kantine kantina kantinen bydel
bydelen post legekontor legekontoret legesenter legesenteret`.split(/\s+/));

export function erEnhetsord(ord: string): boolean {
  const l = lower(ord);
  for (let i = 0; i <= Math.max(0, l.length - 3); i++) {
    if (i === 1) continue;
    if (ENHETER.has(l.slice(i))) return true;
  }
  return false;
}

const STORE_BYER = new Set('oslo bergen trondheim stavanger tromsø kristiansand drammen fredrikstad sandnes bodø ålesund'.split(' '));

const IKKE_NAVN = new Set(`alle allesammen igjen dere deg du dykk sammen oss meg vi team teamet gjengen gruppa
gruppen klassen trinnet kundeservice kundesenter kundesenteret support helpdesk servicedesk service
avdelingen ledelsen styret sentralbord resepsjon postmottak totalt sum saldo snitt gjennomsnitt antall
beløp pris mva moms netto brutto rest restbeløp
norge noreg sverige danmark finland island europa nord sør øst vest nordre søndre østre vestre midt
indre ytre innlandet vestland viken agder rogaland nordland troms finnmark trøndelag vestfold telemark
østfold akershus buskerud hedmark oppland hordaland møre romsdal sogn fjordane østlandet vestlandet
sørlandet nord-norge midt-norge
arabisk somali somalisk tigrinja tigrinya dari pashto farsi persisk kurdisk sorani kurmanji urdu polsk
litauisk russisk ukrainsk thai vietnamesisk tyrkisk engelsk norsk fransk spansk tysk swahili amharisk
tamil punjabi hindi kinesisk mandarin tagalog rumensk bosnisk serbisk kroatisk albansk`.split(/\s+/));

// Labels, placeholders and stop words belong to the path pass; the seam takes them when it lands.
let merkelappord: (ord: string) => boolean = () => false;
export function settMerkelappord(test: (ord: string) => boolean): void {
  merkelappord = test;
}

export function erIkkeNavnOrd(ord: string): boolean {
  const l = lower(ord);
  return IKKE_NAVN.has(l) || STORE_BYER.has(l) || erEnhetsord(ord) || erYrkesord(ord) || merkelappord(ord);
}

const ordliste = new Set(ordliste2048);

export function erVanligEllerSted(ord: string): boolean {
  const l = lower(ord);
  if (ordliste.has(l) && !erFornavn(ord) && !erEtternavn(ord)) return true;
  return erVanligOrd(ord) || erStedsnavn(ord);
}

export function alleVanligEllerSted(ord: readonly string[]): boolean {
  return ord.length > 0 && ord.every(erVanligEllerSted);
}

const STOR_FØRST = /^\p{Lu}/u;
const MAPPEORD = /^\p{Lu}\p{L}*mapp(?:e|en|er|ene)$/u;

export function erLangtFellesord(ord: string): boolean {
  if (!STOR_FØRST.test(ord)) return false;
  if (!(erVanligOrd(ord) || MAPPEORD.test(ord))) return false;
  return !erIkkeNavnOrd(ord) && !erFornavn(ord) && !erEtternavn(ord);
}

export const TITTELORD = new Set(`rektor prest prost biskop dommer dekan doktor major konsul pastor imam kantor
kjære diakon dosent oberst fenrik menig kadett soldat munk nonne pater fogd notar vitne fadder kokk
frisør maler fisker murer pilot agent trener vakt vekter kurer kusk røkter gjeter jeger tømrer matros
stuert fører kelner megler banker danser poet dikter vert datter sønn barn fetter kusine nevø niese
svoger stefar stemor enke gutt jente pike dame herre gjest eier leier ansvar turnus`.split(/\s+/));

export function erTittelord(ord: string): boolean {
  return (erLangtFellesord(ord) && ord.length >= 7) || TITTELORD.has(lower(ord));
}

// Product names belong to the path pass as well; the seam is the same.
let produktnavn: (ord: string) => boolean = () => false;
export function settProduktnavn(test: (ord: string) => boolean): void {
  produktnavn = test;
}
export function erProduktnavn(ord: string): boolean {
  return produktnavn(ord);
}

export function kanVæreKortNavn(ord: string): boolean {
  return ord.length <= 7 && !erVanligOrd(ord) && !erStedsnavn(ord) && !produktnavn(ord);
}
