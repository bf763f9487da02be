// Helpers around the pipeline: personal data in file and folder names, chunks and replies
// of a language model, the label-word tests many passes share, and duplicates across the
// readings of a document with tracked changes.
import { erKategori, nyFunnId, type Funn, type RåttFunn } from './kategorier';
import { byggFunn, entitetsnøkkel, løsOverlapp } from './overlapp';
import { erEtternavn, erFornavn, erProduktnavn, settMerkelappord, tittel } from './navn';
import { finnFunn, type Blokk } from './pipeline';
import { ordliste2048 } from './ordbok';

export { byttITekstdeler, type Delspenn } from './tekstdeler';

/** The pseudo document of file and folder names. */
export const STIDOKUMENT = '__stier__';

const KJENTE_ENDELSER = new Set(`pdf doc docx docm dot dotx dotm odt ott rtf txt text md csv tsv xls xlsx xlsm xlsb xltx
xltm ods ppt pptx pptm pps ppsx ppsm pot potx potm odp key pages numbers msg eml emlx mbox vcf ics html htm xml json png
jpg jpeg jpe gif bmp tif tiff heic heif webp svg avif ico psd zip rar 7z gz tgz tar bz2 xz mp3 mp4 m4a m4v mov avi wav aac
flac ogg wmv mkv webm log ini cfg dat bak tmp lnk url webloc icloud epub mobi ps eps ai indd dwg dxf sql db sqlite js mjs
ts css py sh bat exe dmg pkg app iso p7s p7m sig asice bdoc sosi gpx kml`.split(/\s+/));

/** Known only in all lower or all upper case, as file managers show them. */
export function erKjentEndelse(ext: string): boolean {
  return (ext === ext.toLowerCase() || ext === ext.toUpperCase()) && KJENTE_ENDELSER.has(ext.toLowerCase());
}

const MÅNEDER = 'januar februar mars april juni juli august september oktober november desember'.split(' ');
const UKEDAGER = 'mandag tirsdag onsdag torsdag fredag lørdag søndag'.split(' ');

const MERKELAPPORD = new Set([
  ...`navn fornavn etternavn dato født fødselsdato fødselsnummer stilling adresse telefon mobil epost sak saksnummer
journal vedlegg vedtak internt fortrolig gradering forfatter mottaker avsender tittel emne hilsen vennlig ansvarlig leder
avdeling seksjon enhet kontor sammendrag bakgrunn vurdering konklusjon tiltak oppfølging merknad kommentar formål omfang
innhold referanse kilde side kapittel punkt paragraf dokument rapport notat brev melding svar frist status prioritet
kategori beskrivelse beløp faktura kunde klient pasient bruker ansatt arbeidsgiver arbeidstaker selskap firma foretak
avtale kontrakt søknad klage krav tilbud kvittering konto oslo bergen trondheim stavanger tromsø kristiansand drammen
fredrikstad sandnes bodø ålesund norge norway`.split(/\s+/),
  ...MÅNEDER, ...UKEDAGER,
]);

const LANGE_MERKELAPPER = new Set(`fødselsnummer personnummer telefonnummer kontonummer saksnummer postnummer kundenummer
ordrenummer fakturanummer organisasjonsnummer referansenummer innstillinger fakturering dokumenter rapporter synkronisert
brukernavn innlogging søkeresultat søkeresultater e-postadresse epostadresse beskrivelse kommentarer saksbehandler
saksbehandling etternavn mellomnavn arbeidsgiver arbeidssted leveringsdato forfallsdato fakturadato startdato sluttdato
kjønn sivilstand statsborgerskap nasjonalitet fødested fødeland bosted poststed kommune underskrift signatur
morsmål`.split(/\s+/));

const SMÅORD = new Set(`vår sommer høst vinter mellom mot med fra til hos ved under over etter før uten langs rundt bak
foran innen blant gjennom om på av for jeg meg han ham hun henne vi oss de dem dere hans hennes deres sin sitt sine og
eller samt`.split(/\s+/));

const LANGE_HALER = [...MERKELAPPORD, ...LANGE_MERKELAPPER].filter((o) => o.length >= 5);

// What forms write where a value is missing or withheld.
const PLASSHOLDERE = new Set(`ukjent ikke oppgitt ingen mangler samme tom blank påkrevd obligatorisk valgfritt fylles ut nn
ja nei skjermet sperret anonym anonymisert slettet fiktiv test dummy kommer intern endres tbd hentes automatisk hemmelig
privat eksempel skriv her`.split(/\s+/));

// Special-category terms (health, union, faith, politics) label a value rather than being one.
// The vocabulary lives with the special-category phrases; until it is wired, nothing matches.
let særkategoriord: (ord: string) => boolean = () => false;
export function settSærkategoriord(test: (ord: string) => boolean): void {
  særkategoriord = test;
}

/** A word that labels or heads a value rather than being one. Names are never label words. */
export function erMerkelappord(ord: string): boolean {
  if (!ord) return false;
  const t = tittel(ord);
  if (erFornavn(t) || erEtternavn(t)) return false;
  const l = ord.toLowerCase();
  if (MERKELAPPORD.has(l) || LANGE_MERKELAPPER.has(l) || SMÅORD.has(l) || PLASSHOLDERE.has(l) || l === 'mai') return true;
  if (erProduktnavn(ord) || særkategoriord(ord)) return true;
  // Compounds such as "kundeansvarlig": a long label word after at least three more letters.
  return LANGE_HALER.some((h) => l.length >= h.length + 3 && l.endsWith(h));
}

settMerkelappord(erMerkelappord);

const ORDLISTE_2048 = new Set(ordliste2048);

/** A word of the 2048-word list that is not also a known name. */
export function er2048ord(ord: string): boolean {
  if (!ORDLISTE_2048.has(ord.toLowerCase())) return false;
  const t = tittel(ord);
  return !erFornavn(t) && !erEtternavn(t);
}

/** A label word, or an ordinary word of the 2048-word list: neither is a value by itself. */
export function erMerkelappEllerNøkkelord(ord: string): boolean {
  return erMerkelappord(ord) || er2048ord(ord);
}

// ---- Findings in paths ------------------------------------------------------------------

const PARTIKLER = new Set('van von der den de la di del della dela delos du des af bin ibn dos das'.split(' '));

function kjerneAv(token: string): { tekst: string; start: number } {
  const m = /[\p{L}\p{N}](?:.*[\p{L}\p{N}])?/u.exec(token);
  return m ? { tekst: m[0], start: m.index } : { tekst: '', start: 0 };
}

const stor = (s: string) => /^\p{Lu}/u.test(s);

/** Splits a person finding into its runs of name tokens; unchanged when every token is a name. */
function navneløp(f: Funn): Funn[] {
  const tokens: Array<{ tekst: string; start: number; end: number }> = [];
  for (const m of f.text.matchAll(/[^\s._]+/gu)) {
    const k = kjerneAv(m[0]);
    if (k.tekst) tokens.push({ tekst: k.tekst, start: m.index! + k.start, end: m.index! + k.start + k.tekst.length });
  }
  const navn = tokens.map(() => false);
  for (let i = 0; i < tokens.length; i++) {
    const t = tokens[i].tekst;
    const tt = tittel(t);
    const forrige = i > 0 ? tokens[i - 1].tekst : '';
    const neste = tokens[i + 1]?.tekst ?? '';
    const etterKomma = f.text.slice(tokens[i].end, tokens[i + 1]?.start ?? tokens[i].end).includes(',');
    if (erFornavn(tt) || erEtternavn(tt) || /^(?:O'|Mc|Mac)\p{Lu}/u.test(t)) navn[i] = true;
    else if (forrige && erFornavn(tittel(forrige)) && !erMerkelappord(t)) navn[i] = true;
    else if (etterKomma && erFornavn(tittel(neste)) && stor(t) && !/\d/.test(t) && !erMerkelappord(t)) navn[i] = true;
    else if (i > 0 && navn[i - 1] && stor(t) && t.length <= 3 && !erMerkelappord(t)) navn[i] = true;
  }
  for (let i = 1; i < tokens.length - 1; i++) {
    if (navn[i] || !PARTIKLER.has(tokens[i].tekst.toLowerCase())) continue;
    let j = i;
    while (j < tokens.length && !navn[j] && PARTIKLER.has(tokens[j].tekst.toLowerCase())) j++;
    if (navn[i - 1] && navn[j]) for (let k = i; k < j; k++) navn[k] = true;
  }
  if (navn.every(Boolean)) return [f];
  const ut: Funn[] = [];
  for (let i = 0; i < tokens.length; i++) {
    if (!navn[i]) continue;
    let j = i;
    while (j + 1 < tokens.length && navn[j + 1]) j++;
    const text = f.text.slice(tokens[i].start, tokens[j].end);
    const { helhet: _, ...rest } = f;
    ut.push({ ...rest, id: nyFunnId(), text, start: 0, end: text.length, entityKey: entitetsnøkkel('person', text) });
    i = j;
  }
  return ut;
}

const normal = (s: string) => s.replace(/[\s._-]+/gu, ' ').trim().toLowerCase();
const somHeleOrd = (liten: string, stor: string) =>
  new RegExp(`(?:^| )${liten.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}(?: |$)`, 'u').test(stor);

// A date written as YYYYMMDD in a file name reads as a telephone number to the rules.
const erDatosifre = (s: string) => {
  const d = s.replace(/\D/g, '');
  return /^(?:19|20)\d\d(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])$/.test(d);
};

const HELSEOVERSKRIFTER = new Set(['helse', 'diagnose', 'diagnoser', 'sykdom', 'sykdommer', 'legeerklæring', 'helseopplysninger']);

/** Findings in the names of files and folders; every entity at most once over all paths. */
export function stifunn(stier: readonly string[], dokumentId = STIDOKUMENT): Funn[] {
  const ut: Funn[] = [];
  const nøkler = new Set<string>();
  for (const sti of stier) {
    const komponenter = sti.split(/[/\\]+/).filter(Boolean);
    const bareMappe = komponenter.length === 1 && /[/\\]$/.test(sti);
    komponenter.forEach((komp, ki) => {
      const siste = ki === komponenter.length - 1 && !/[/\\]$/.test(sti);
      const forsøk: Array<{ tekst: string; hel: boolean }> = [];
      const m = siste ? /^(.*)\.([\p{L}\p{N}]{1,5})$/u.exec(komp) : null;
      if (m && m[1]) {
        forsøk.push({ tekst: m[1], hel: bareMappe });
        if (!erKjentEndelse(m[2])) forsøk.push({ tekst: komp, hel: true });
      } else forsøk.push({ tekst: komp, hel: bareMappe });
      const kandidater: Array<{ f: Funn; fraVariant: boolean }> = [];
      for (const { tekst, hel } of forsøk) {
        const varianter: Array<[string, boolean]> = [[tekst, hel]];
        if (/[._]/.test(tekst)) varianter.push([tekst.replace(/[._]+/g, ' '), true]);
        for (const [v, splitt] of varianter) {
          for (const f of finnFunn(v, dokumentId)) {
            if (f.type === 'phone' && erDatosifre(f.text)) continue;
            const deler = f.type === 'person' && (splitt || f.text.split(/\s+/).length > 2) ? navneløp(f) : [f];
            for (const d of deler) kandidater.push({ f: d, fraVariant: v !== tekst });
          }
        }
      }
      const sett = new Set<string>();
      for (const { f } of kandidater) {
        const n = normal(f.text);
        if (sett.has(n)) continue;
        if (f.type === 'person' && kandidater.some((k) => k.f.type === 'person' && normal(k.f.text) !== n && somHeleOrd(n, normal(k.f.text)))) continue;
        sett.add(n);
        if (f.type === 'health' && HELSEOVERSKRIFTER.has(n)) continue;
        if (nøkler.has(f.entityKey)) continue;
        nøkler.add(f.entityKey);
        ut.push({ ...f, fileId: dokumentId, start: 0, end: f.text.length });
      }
    });
  }
  return ut;
}

// ---- Language-model chunks and replies --------------------------------------------------

/** Chunks of whole blocks (or lines) for a model, none longer than `maks` unless one block is. */
export function delForModell(tekst: string, blokker?: readonly Blokk[], maks = 1800): string[] {
  const deler = blokker && blokker.length > 0 ? blokker.map((b) => tekst.slice(b.start, b.end)) : tekst.split('\n');
  const ut: string[] = [];
  let nå: string[] = [];
  let lengde = 0;
  for (const d of deler) {
    if (d.trim() === '') continue;
    if (nå.length > 0 && lengde + d.length + 1 > maks) {
      ut.push(nå.join('\n'));
      nå = [];
      lengde = 0;
    }
    nå.push(d);
    lengde += d.length + 1;
  }
  if (nå.length > 0) ut.push(nå.join('\n'));
  return ut;
}

/** The top-level JSON objects of a model's reply; objects that do not parse are left out. */
export function lesModellsvar(svar: string): unknown[] {
  const fra = Math.max(0, svar.indexOf('['));
  const ut: unknown[] = [];
  let dybde = 0;
  let start = -1;
  let iStreng = false;
  for (let i = fra; i < svar.length; i++) {
    const c = svar[i];
    if (iStreng) {
      if (c === '\\') i++;
      else if (c === '"') iStreng = false;
      continue;
    }
    if (c === '"') iStreng = dybde > 0;
    else if (c === '{') {
      if (dybde === 0) start = i;
      dybde++;
    } else if (c === '}' && dybde > 0) {
      dybde--;
      if (dybde === 0) {
        try {
          ut.push(JSON.parse(svar.slice(start, i + 1)));
        } catch {
          // A broken object is skipped; the others still count.
        }
      }
    }
  }
  return ut;
}

export interface Modellvalg {
  rent?: boolean;
  verden?: 'nasjonal' | 'lite';
}

const STORE_STEDER = new Set(['oslo', 'bergen', 'trondheim', 'stavanger', 'tromsø', 'kristiansand', 'drammen', 'fredrikstad', 'sandnes', 'bodø', 'ålesund', 'norge', 'norway']);
const STATUSORD = new Set(['aktiv', 'inaktiv', 'passiv', 'pause', 'ferie', 'sluttet', 'ansatt', 'status', 'ukjent', 'ja', 'nei']);
const SELSKAPSFORMER = /(?:^|\s)(?:AS|ASA|ANS|BA|SA|DA|NUF|KF|IKS|HF)$/u;
const MEDISINSK = /sykdom|sjukdom|syk|itt(?:en|er)?\b|ose[nr]?\b|emi(?:en)?\b|pati|algi|terapi|medisin|diagnos|behandl|operasjon|operert|skade|smerte|allergi|infeksjon|infisert|syndrom|lidelse|forstyrr|hemm|funksjon|betennelse|svulst|kreft|tumor|virus|bakterie|psyk|nevro|kardio|ortoped|revma|dement|epilep|diabet|astma|migrene|depres|angst|traume|rehabilit|sykmeld|sykehus|lege|klinikk|resept|vaksine|symptom|anfall|brudd|ruptur|protese|implantat|transplant|dialyse|insulin|hormon|gravid|abort|rus|alkohol|narkotik|uføre|rullestol|hjelpemid|blind|døv/iu;
const GATE_MED_NUMMER = /\p{L}{2,}.*\s\d+\s?\p{L}?(?:,|$|\s)/u;
const STEDSNAVN = /^[\p{L} .'-]+$/u;
const MÅNED = new RegExp(`\\b(?:${[...MÅNEDER, 'mai'].join('|')})\\b`, 'iu');
const UKEDAG = new RegExp(`\\b(?:${UKEDAGER.join('|')})\\b`, 'iu');

// Norwegian numbers: eight digits from 2 to 9 at the start, with +47 or 0047 in front at most.
function erNorskNummer(s: string): boolean {
  const d = s.replace(/[\s().-]/g, '').replace(/^(?:\+47|0047)/, '');
  return /^[2-9]\d{7}$/.test(d);
}

/** Whether a model's value can be what it says it is. */
export function erPlausibel(type: string, verdi: string, valg: Modellvalg = {}): boolean {
  if (verdi.length < 3) return false;
  switch (type) {
    case 'person': {
      if (erProduktnavn(verdi) || /[·:;|/\\]/.test(verdi)) return false;
      const ord = verdi.split(/[\s-]+/).filter(Boolean);
      if (ord.length < 1 || ord.length > 4 || !ord.every((o) => /^\p{Lu}\p{Ll}*$/u.test(o))) return false;
      return ord.length > 1 || (erFornavn(ord[0]) && !MERKELAPPORD.has(ord[0].toLowerCase()));
    }
    case 'address': {
      if (valg.rent) {
        if (verdi.length > 60) return false;
        if (STORE_STEDER.has(verdi.toLowerCase()) && valg.verden !== 'lite') return false;
        return GATE_MED_NUMMER.test(verdi) || STEDSNAVN.test(verdi);
      }
      const ord = verdi.split(/\s+/);
      if (ord.some((o) => /^\d{1,2}[./]\d{1,2}(?:[./]\d{2,4})?$/.test(o))) return false;
      if (!/\p{L}{2}/u.test(verdi) || (MÅNED.test(verdi) && UKEDAG.test(verdi)) || /\s[-–—]\s/.test(verdi)) return false;
      return /\d/.test(verdi);
    }
    case 'date':
      return /\d/.test(verdi);
    case 'phone':
      return erNorskNummer(verdi);
    case 'secret':
      return verdi.length >= 8 && (!/\s/.test(verdi) || /\d/.test(verdi) || /[=:/@_#!$%&*]/.test(verdi));
    case 'health': {
      const l = verdi.toLowerCase();
      if (STATUSORD.has(l) || l.startsWith('sykefravær') || verdi.includes('|')) return false;
      if (SELSKAPSFORMER.test(verdi)) return true;
      return verdi.split(/\s+/).some((o) => o.length >= 9 && !erMerkelappord(o) && MEDISINSK.test(o));
    }
    case 'yrke':
      return verdi.length >= 5 && verdi.length <= 80 && !/[·:;|/\\]/.test(verdi);
    case 'relasjon':
      return verdi.length >= 4 && verdi.length <= 40;
    case 'alder':
      return /\d/.test(verdi) && verdi.length <= 24;
    default:
      return true;
  }
}

const HEMMELIG_MERKELAPP = /^(?:passord|api[-_]nøkkel|api[-_]key)\s*[:=]\s*/iu;
const HEMMELIG_SAMMENHENG = /passord|password|api|token|nøkkel|key|secret|pin/iu;

/** A model's JSON reply as findings at every place of each plausible value in the text. */
export function modellsvarTilFunn(
  tekst: string, dokumentId: string, svar: string, områder?: ReadonlyArray<{ start: number; end: number }>, valg: Modellvalg = {},
): Funn[] {
  const rå: RåttFunn[] = [];
  for (const o of lesModellsvar(svar) as Array<{ text?: unknown; type?: unknown }>) {
    if (typeof o?.text !== 'string' || typeof o.type !== 'string' || !erKategori(o.type)) continue;
    const type = o.type;
    if ((type === 'yrke' || type === 'relasjon' || type === 'alder') && !valg.rent) continue;
    let verdi = o.text.trim();
    let kortet = false;
    if (type === 'secret' && HEMMELIG_MERKELAPP.test(verdi)) {
      verdi = verdi.replace(HEMMELIG_MERKELAPP, '');
      kortet = true;
    }
    if (!erPlausibel(type, verdi, valg)) continue;
    const kortOrd = kortet && !/\s/.test(verdi) && verdi.length < 12;
    for (let i = tekst.indexOf(verdi); i >= 0; i = tekst.indexOf(verdi, i + verdi.length)) {
      const end = i + verdi.length;
      if (områder && !områder.some((r) => r.start <= i && end <= r.end)) continue;
      if (kortOrd && !HEMMELIG_SAMMENHENG.test(tekst.slice(Math.max(0, i - 40), i))) continue;
      rå.push({ type, text: verdi, start: i, end, confidence: 0.74, source: 'modell', ...(kortet ? { bakMerkelapp: true as const } : {}) });
    }
  }
  return byggFunn(rå, dokumentId);
}

const FLETTEFLAGG = ['helhet', 'alene', 'medPerson', 'iRad', 'celle', 'andreCeller', 'bakMerkelapp', 'idDokument', 'fødselsdato', 'personreferanse'] as const;

/** Rule and model findings as one list: overlaps resolved, spellings gathered, keys kept where fixed. */
export function flettFunn(regel: readonly Funn[], modell: readonly Funn[]): Funn[] {
  const tilside = [...regel, ...modell].filter((f) => f.overTreff);
  const datoer = regel.filter((f) => f.type === 'date' && !f.overTreff);
  const rest = [
    ...regel.filter((f) => !f.overTreff),
    ...modell.filter((f) => !f.overTreff && !datoer.some((d) => d.start <= f.start && f.end <= d.end)),
  ];
  // The fixed key rides on the reduced record, so it survives the copies overlap resolution makes.
  type MedNøkkel = RåttFunn & { fastKey?: string };
  const redusert = rest.map((f) => {
    const r: MedNøkkel = { type: f.type, text: f.text, start: f.start, end: f.end, confidence: f.confidence, source: f.source };
    // The flags are copied by name from one list; the record type has no index to write them through.
    for (const k of FLETTEFLAGG) if (f[k] !== undefined) (r as unknown as Record<string, unknown>)[k] = f[k];
    if (f.fastNøkkel) r.fastKey = f.entityKey;
    return r;
  });
  const skrivemåter = new Map<string, Set<string>>();
  for (const f of [...regel, ...modell]) {
    if (!f.skrivemåter) continue;
    for (const k of [f.entityKey, entitetsnøkkel(f.type, f.helhet ?? f.text)]) {
      const s = skrivemåter.get(k) ?? new Set<string>();
      for (const m of f.skrivemåter) s.add(m);
      skrivemåter.set(k, s);
    }
  }
  const fileId = regel[0]?.fileId ?? modell[0]?.fileId ?? '';
  // A part of a name ("Kari" of "Kari Hansen") keeps the key of the whole, as the record builder gave it.
  const ut: Funn[] = (løsOverlapp(redusert) as MedNøkkel[]).map(({ fastKey: fast, ...r }) => {
    const entityKey = fast ?? entitetsnøkkel(r.type, r.helhet ?? r.text);
    const f: Funn = { ...r, id: nyFunnId(), fileId, accepted: true, entityKey };
    if (fast) f.fastNøkkel = true;
    const s = skrivemåter.get(entityKey);
    if (s && s.size > 0) f.skrivemåter = [...s];
    return f;
  });
  const sett = new Set<string>();
  for (const f of tilside) {
    const k = `${f.start}:${f.end}:${f.type}`;
    if (sett.has(k)) continue;
    sett.add(k);
    ut.push(f);
  }
  return ut.map((f, i) => ({ f, i })).sort((a, b) => a.f.start - b.f.start || a.i - b.i).map((x) => x.f);
}

// ---- Duplicates across tracked-change readings ------------------------------------------

interface Område {
  start: number;
  end: number;
}

interface Sporingsledd {
  andre: Område[];
  synlig: Område[];
}

const lesenøkkel = (f: Funn) => f.type + f.text.replace(/\s+/g, ' ').trim().toLowerCase();
const inni = (f: Funn, områder: readonly Område[]) => områder.some((o) => o.start <= f.start && f.end <= o.end);

function flett(beholdt: Funn, borte: Funn): Funn {
  const ny: Funn = { ...beholdt };
  for (const k of ['alene', 'medPerson', 'bakMerkelapp'] as const) if (!(beholdt[k] && borte[k])) delete ny[k];
  if (beholdt.iRad || borte.iRad) ny.iRad = true;
  const andre = [...(beholdt.andreCeller ?? [])];
  const har = (c: unknown) => JSON.stringify(c) === JSON.stringify(beholdt.celle) || andre.some((a) => JSON.stringify(a) === JSON.stringify(c));
  for (const c of [borte.celle, ...(borte.andreCeller ?? [])]) if (c !== undefined && !har(c)) andre.push(c);
  if (andre.length > 0) ny.andreCeller = andre;
  return ny;
}

/** One finding per value across the readings of a tracked-change paragraph, the visible one kept. */
export function fjernLesningsdubletter(
  funn: readonly Funn[], dokumenter: ReadonlyArray<{ id: string; sporet?: readonly Sporingsledd[] }>,
): Funn[] {
  const borte = new Set<Funn>();
  const erstatt = new Map<Funn, Funn>();
  // Each document's findings taken once, not sought among the whole run's for every document.
  const perFil = new Map<string, Funn[]>();
  for (const f of funn) {
    const l = perFil.get(f.fileId);
    if (l) l.push(f);
    else perFil.set(f.fileId, [f]);
  }
  for (const d of dokumenter) {
    if (!d.sporet || d.sporet.length === 0) continue;
    const egne = (perFil.get(d.id) ?? []).sort((a, b) => a.start - b.start);
    for (const lesning of d.sporet) {
      const synlige = new Map<string, Funn>();
      for (const f of egne) if (inni(f, lesning.synlig) && !synlige.has(lesenøkkel(f))) synlige.set(lesenøkkel(f), f);
      for (const f of egne) {
        if (!inni(f, lesning.andre) || borte.has(f)) continue;
        const k = lesenøkkel(f);
        const beholdt = synlige.get(k);
        if (!beholdt) {
          synlige.set(k, f);
          continue;
        }
        borte.add(f);
        erstatt.set(beholdt, flett(erstatt.get(beholdt) ?? beholdt, f));
      }
    }
  }
  return funn.filter((f) => !borte.has(f)).map((f) => erstatt.get(f) ?? f);
}

