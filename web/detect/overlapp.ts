// Overlap resolution, entity keys and record building: which of the raw findings survive,
// and the key that makes every mention of one entity share one code and one decision.
import { nyFunnId, rangAv, type Funn, type Funnflagg, type KategoriId, type RåttFunn } from './kategorier';
import { bareSifre, erSvenskPersonnummer, rettEttTegn } from './validering';

const lavNorsk = (s: string): string => s.toLowerCase();

/** The normal digits of a national number. */
export function normalFnr(tekst: string): string {
  let s = /\p{L}/u.test(tekst) ? (rettEttTegn(tekst) ?? bareSifre(tekst)) : bareSifre(tekst);
  if (s.length === 13 && (s.slice(4, 6) === '19' || s.slice(4, 6) === '20')) s = s.slice(0, 4) + s.slice(6);
  return s;
}

const OMVENDT_NAVN = /^([\p{L}'’-]+), ([\p{L}\s'’-]+)$/u;

function personform(tekst: string): string {
  let s = lavNorsk(tekst.replace(/\s+/g, ' ').trim());
  const m = OMVENDT_NAVN.exec(s);
  if (m) s = m[2].trim() + ' ' + m[1];
  // A genitive after a word of three or more letters at the end goes, then a last apostrophe.
  s = s.replace(/(\p{L}{3,})(?:'s|’s|s)$/u, '$1');
  s = s.replace(/['’]$/, '');
  return s;
}

// A long text repeats its values by the thousand, and a key made anew for each finding is
// strings of its own (the normal form and the joined key) in the worker until its findings are
// packed: in a text of ten million characters some 170,000 of them at the detection's peak.
// The key is a function of the type and the text alone, so each is made once. The texts are
// often slices of a document, which keep the whole document alive: the table is emptied after
// each detection (`glemEntitetsnøkler`), and when it holds this many keys.
const KJENTE_NØKLER = 100_000;
const kjenteNøkler = new Map<string, Map<string, string>>();
let antallKjente = 0;

export function entitetsnøkkel(type: string, tekst: string): string {
  if (antallKjente >= KJENTE_NØKLER) glemEntitetsnøkler();
  let perType = kjenteNøkler.get(type);
  if (perType === undefined) kjenteNøkler.set(type, (perType = new Map()));
  let nøkkel = perType.get(tekst);
  if (nøkkel === undefined) {
    nøkkel = lagEntitetsnøkkel(type, tekst);
    perType.set(tekst, nøkkel);
    antallKjente++;
  }
  return nøkkel;
}

/** Empties the table of keys made, so it holds no text of a document it has done with. */
export function glemEntitetsnøkler(): void {
  kjenteNøkler.clear();
  antallKjente = 0;
}

function lagEntitetsnøkkel(type: string, tekst: string): string {
  let form: string;
  switch (type) {
    case 'fnr':
    case 'dnr':
      form = normalFnr(tekst);
      break;
    case 'idnr': {
      form = tekst.replace(/[^\p{L}\p{N}]/gu, '').toUpperCase();
      if (/^(19|20)\d{10}$/.test(form) && erSvenskPersonnummer(form)) form = form.slice(2);
      break;
    }
    case 'kjennemerke':
      form = tekst.replace(/[^\p{L}\p{N}]/gu, '').toUpperCase();
      break;
    case 'orgnr':
    case 'kontonr':
      form = bareSifre(tekst);
      break;
    case 'phone': {
      form = bareSifre(tekst);
      if (form.startsWith('0047') && form.length === 12) form = form.slice(4);
      else if (form.startsWith('47') && form.length === 10) form = form.slice(2);
      break;
    }
    case 'email':
      form = lavNorsk(tekst.replace(/\s+/g, ''));
      break;
    case 'iban':
      form = lavNorsk(tekst.replace(/\s+/g, '').replace(/^[nN]0/, 'NO'));
      break;
    case 'person':
      form = personform(tekst);
      break;
    default:
      form = lavNorsk(tekst.replace(/\s+/g, ' ').trim());
  }
  return type + ':' + form;
}

// ---- Overlap resolution --------------------------------------------------------------------

/** Matches a street address at the very start of a text; supplied by the address rules. */
export type Gateadressetest = (tekst: string) => { lengde: number } | undefined;
let gateadresseVedStart: Gateadressetest | undefined;
export function settGateadressetest(test: Gateadressetest | undefined): void {
  gateadresseVedStart = test;
}

const BØTTE = 256;

class Register {
  private bøtter = new Map<number, RåttFunn[]>();
  private alle: RåttFunn[] = [];
  constructor(private readonly indeksert: boolean) {}

  legg(f: RåttFunn): void {
    this.alle.push(f);
    if (!this.indeksert) return;
    const fra = Math.floor(f.start / BØTTE);
    const til = Math.floor((f.end - 1) / BØTTE);
    for (let b = fra; b <= til; b++) {
      const l = this.bøtter.get(b);
      if (l) l.push(f);
      else this.bøtter.set(b, [f]);
    }
  }

  overlapper(start: number, end: number): RåttFunn[] {
    const treff = (k: RåttFunn): boolean => k.start < end && start < k.end;
    if (!this.indeksert) return this.alle.filter(treff);
    const fra = Math.floor(start / BØTTE);
    const til = Math.floor((Math.max(start + 1, end) - 1) / BØTTE);
    // Most findings lie in one bucket, which holds each kept finding once: no set is needed.
    if (fra === til) return this.bøtter.get(fra)?.filter(treff) ?? [];
    const ut = new Set<RåttFunn>();
    for (let b = fra; b <= til; b++) for (const k of this.bøtter.get(b) ?? []) if (treff(k)) ut.add(k);
    return [...ut];
  }
}

/** The numbers 0 to n - 1 in a typed list, to sort findings by without a record each. */
function indekser(n: number): Uint32Array {
  const ut = new Uint32Array(n);
  for (let i = 0; i < n; i++) ut[i] = i;
  return ut;
}

export function løsOverlapp(funn: readonly RåttFunn[]): RåttFunn[] {
  // The order is sorted as positions in the list, so a long text's findings get no wrapper each.
  const rekke = indekser(funn.length).sort((i, j) => {
    const a = funn[i];
    const b = funn[j];
    return (
      rangAv(b.type) - rangAv(a.type) ||
      (b.end - b.start) - (a.end - a.start) ||
      b.confidence - a.confidence ||
      i - j
    );
  });
  const indeksert = funn.every((f) => Number.isFinite(f.start) && Number.isFinite(f.end) && f.start <= f.end);
  const beholdt = new Register(indeksert);
  const helhet = new Map<RåttFunn, string>();
  const flagg = new Map<RåttFunn, Funnflagg>();
  const ut: RåttFunn[] = [];
  for (const i of rekke) {
    const f = funn[i];
    const over = beholdt.overlapper(f.start, f.end);
    if (over.length === 0) {
      beholdt.legg(f);
      ut.push(f);
      continue;
    }
    if (f.type === 'address' && gateadresseVedStart) {
      const kutt = Math.max(...over.map((k) => k.end));
      if (kutt > f.start && kutt < f.end) {
        const relativ = kutt - f.start;
        const rest = f.text.slice(relativ);
        // White space and the comma that ends the name before the street are skipped.
        const hopp = /^[\s,;]*/.exec(rest)![0].length;
        const m = gateadresseVedStart(rest.slice(hopp));
        if (m && m.lengde > 0) {
          const start = kutt + hopp;
          const end = start + m.lengde;
          if (beholdt.overlapper(start, end).length === 0) {
            const trimmet = { ...f, text: f.text.slice(relativ + hopp, relativ + hopp + m.lengde), start, end };
            beholdt.legg(trimmet);
            ut.push(trimmet);
          }
        }
      }
      continue;
    }
    // A label source that found the same value says more about it than the plain rule did.
    for (const k of over) {
      if (k.type === f.type && k.start === f.start && k.end === f.end) {
        if (f.fødselsdato && !k.fødselsdato) flagg.set(k, { ...flagg.get(k), fødselsdato: true });
        if (f.bakMerkelapp && !k.bakMerkelapp) flagg.set(k, { ...flagg.get(k), bakMerkelapp: true });
      }
    }
    if (f.type === 'person' && f.helhet) {
      for (const k of over) {
        if (k.type === 'person' && k.start === f.start && k.end === f.end && !k.helhet && !k.alene && !helhet.has(k)) {
          helhet.set(k, f.helhet);
        }
      }
    }
  }
  const resultat = ut.map((f) => {
    const g = helhet.has(f) ? { ...f, helhet: helhet.get(f)! } : f;
    return flagg.has(f) ? { ...g, ...flagg.get(f) } : g;
  });
  const etterStart = indekser(resultat.length).sort((i, j) => resultat[i].start - resultat[j].start || i - j);
  const sortert: RåttFunn[] = new Array(resultat.length);
  for (let k = 0; k < etterStart.length; k++) sortert[k] = resultat[etterStart[k]];
  return sortert;
}

// ---- Record building ------------------------------------------------------------------------

const SELSKAPSFORM_SLUTT = /(?:^|[\s,])(?:AS|ASA|ANS|BA|SA|DA|NUF|KF|IKS|HF)\.?\s*$/;
const HJEMMETJENESTE = /(?:^|[^\p{L}])(?:heimetenesta|heimetenesten|heimetjenesta|heimetjenesten|heimesjukepleia|heimesjukepleie|heimesjukepleien|hjemmetjenesten|hjemmetjenester|hjemmetjeneste|hjemmesykepleien|hjemmesykepleie|omsorgssenter|omsorgssenteret|sjukeheim|sjukeheimen|sykehjem|sykehjemmet|helsestasjon|helsestasjonen)(?![\p{L}])/iu;
const ORGANISASJONSORD = /(?:^|[^\p{L}])(?:kommune|fylkeskommune|sykehus|helseforetak|legekontor|legesenter|fastlegehuset|nav|statsforvalteren|direktorat|departement|etat|tingrett|lagmannsrett|politi|skole|barnehage|universitet|høgskole|høyskole|advokatfirmaet|advokatkontor|forening|forbund|stiftelse|menighet)(?![\p{L}])/iu;

function virksomhetstype(f: RåttFunn): KategoriId {
  if (f.type === 'address' && (SELSKAPSFORM_SLUTT.test(f.text) || ORGANISASJONSORD.test(f.text) || HJEMMETJENESTE.test(f.text))) {
    return 'virksomhet';
  }
  if (f.type === 'health' && SELSKAPSFORM_SLUTT.test(f.text.trim())) return 'virksomhet';
  if (f.type === 'person' && HJEMMETJENESTE.test(f.text)) return 'virksomhet';
  return f.type;
}

const KOPIERTE_FLAGG = ['helhet', 'alene', 'medPerson', 'iRad', 'celle', 'bakMerkelapp', 'idDokument', 'fødselsdato', 'personreferanse', 'overTreff'] as const;

export function lagFunn(f: RåttFunn, fileId: string, type: KategoriId = f.type): Funn {
  const ut: Funn = {
    id: nyFunnId(),
    fileId,
    type,
    text: f.text,
    start: f.start,
    end: f.end,
    confidence: f.confidence,
    source: f.source,
    accepted: true,
    entityKey: entitetsnøkkel(type, f.helhet ?? f.text),
  };
  // The flags are copied by name from one list; the finding type has no index to write them through.
  const mål = ut as unknown as Record<string, unknown>;
  for (const k of KOPIERTE_FLAGG) {
    const v = f[k];
    if (v !== undefined && (v as unknown) !== false && v !== '') mål[k] = v;
  }
  return ut;
}

export function byggFunn(funn: readonly RåttFunn[], fileId: string): Funn[] {
  return løsOverlapp(funn).map((f) => lagFunn(f, fileId, virksomhetstype(f)));
}
