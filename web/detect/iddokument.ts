// The identity-document pass: text recognised from a photographed passport, driving licence
// or ID card has no sentences to judge, only short lines of names, numbers and dates. When
// the signals say the picture is such a card, every line that is not a printed label becomes
// a finding: names as persons, the rest as identity values.
import type { Funn, RåttFunn } from './kategorier';
import { lagFunn } from './overlapp';
import { treff } from './monster';
import { medNye, overlappstest } from './spenn';

interface Linje {
  start: number;
  end: number;
  tekst: string;
}

export interface Bildefakta {
  maskinlest?: boolean;
  ansikter?: number;
  foto?: boolean;
}

const utenAksenter = (t: string): string => t.normalize('NFD').replace(/\p{M}/gu, '').normalize('NFC');

// ---- Driving-licence titles --------------------------------------------------------------------

const FØRERKORTTITLER = [
  'driving licence',
  'permis de conduire',
  'fuhrerschein',
  'korkort',
  'ajokortti',
  'korekort',
  'okuskirteini',
  'carta de conducao',
  'adeia odigisis',
  'prawo jazdy',
  'ridicsky prukaz',
  'vaditaja aplieciba',
  'patente di guida',
  'vodicsky preukaz',
  'ceadunas tiomana',
  'licenzja tas-sewqan',
  'rijbewijs',
  'juhiluba',
  'vozniska dovoljenje',
  'vozniško dovoljenje',
  'permis de conducere',
  'vezetoi engedely',
  'vairuotojo pazymejimas',
  'permiso de conduccion',
  'vozacka dozvola',
];

function avstand(a: string, b: string, grense: number): number {
  if (Math.abs(a.length - b.length) > grense) return grense + 1;
  let forrige = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i++) {
    const rad = [i];
    let minst = i;
    for (let j = 1; j <= b.length; j++) {
      rad[j] = Math.min(forrige[j] + 1, rad[j - 1] + 1, forrige[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
      minst = Math.min(minst, rad[j]);
    }
    if (minst > grense) return grense + 1;
    forrige = rad;
  }
  return forrige[b.length];
}

/** The text is, within a few misread letters, the title "driving licence" in a European language. */
export function erFørerkortTittel(tekst: string): boolean {
  const t = utenAksenter(tekst.replace(/ł/g, 'l').replace(/Ł/g, 'L'))
    .toLowerCase()
    .replace(/[^\p{L} -]/gu, '')
    .trim();
  if (t.length < 6 || t.length > 40) return false;
  return FØRERKORTTITLER.some((tittel) => {
    const grense = Math.floor(tittel.length / 4);
    return avstand(t, utenAksenter(tittel), grense) <= grense;
  });
}

// ---- Signals -----------------------------------------------------------------------------------

const NØKKELORD = [
  'PASS',
  'PASSPORT',
  'PÁSSA',
  'FØRERKORT',
  'DRIVING LICENCE',
  'PERMIS DE CONDUIRE',
  'FÜHRERSCHEIN',
  'IDENTITY CARD',
  'ID-KORT',
  'NASJONALT ID',
  'PASSNUMMER',
  'PASSPORT NUMBER',
  'UTSTEDENDE MYNDIGHET',
  'ISSUING AUTHORITY',
  'STATENS VEGVESEN',
  'EØS-MODELL',
  'FØRERKORTKLASSER',
  'FØRERKORTNUMMER',
  'REFERANSENUMMER',
  'DATE OF BIRTH',
  'DATE OF ISSUE',
  'DATE OF EXPIRY',
  'PLACE OF BIRTH',
  'FØDESTED',
  'NORGE NOREG',
  'NORGA NORWAY',
  'KONGERIKET NORGE',
  'FØRERRETT FRA',
  'FØRERRETT TIL',
].map(
  (o) =>
    new RegExp(
      `(?<![\\p{L}\\p{N}])${o.replace(/Ø/g, '[ØO]').replace(/Á/g, '[ÁA]').replace(/Ü/g, '[ÜU]').replace(/ /g, '[ ]+')}(?![\\p{L}\\p{N}])`,
      'iu',
    ),
);

const KORTORD = new Set(
  [
    'PASS',
    'PÁSSA',
    'PASSA',
    'PASSPORT',
    'NORGE',
    'NOREG',
    'NORGA',
    'NORWAY',
    'NOR',
    'NORSK',
    'NORWEGIAN',
    'CAN',
    'FØRERKORT',
    'FORERKORT',
    'DRIVING',
    'LICENCE',
    'LICENSE',
    'NORG',
    'EØS',
    'EOS',
    'ID',
    'KORT',
    'CARD',
    'IDENTITY',
    'KONGERIKET',
    'TYPE',
    'LEGITIMASJONSKORT',
    'ADGANGSKORT',
    'ELEVKORT',
    'STUDENTKORT',
    'NAVN',
    'NAME',
    'FORNAVN',
    'ETTERNAVN',
    'SURNAME',
    'GIVEN',
    'NAMES',
    'FØDSELSNUMMER',
    'FODSELSNUMMER',
    'PERSONNUMMER',
    'FØDSELSDATO',
    'FODSELSDATO',
    'ANSATTNUMMER',
    'ANSATTNR',
    'ANSATT',
    'MEDLEMSNUMMER',
    'MEDLEM',
    'KORTNUMMER',
    'KUNDENUMMER',
    'TELEFON',
    'MOBIL',
    'MOBILNUMMER',
    'PHONE',
    'POST',
    'EPOST',
    'EMAIL',
    'MAIL',
    'ADRESSE',
    'ADDRESS',
    'POSTNUMMER',
    'POSTSTED',
    'STILLING',
    'TITTEL',
    'AVDELING',
    'ARBEIDSGIVER',
    'FIRMA',
    'COMPANY',
    'EMPLOYEE',
    'GYLDIG',
    'VALID',
    'UTLØPER',
    'UTLOPER',
    'UTLØPSDATO',
    'UTSTEDT',
    'KJØNN',
    'KJONN',
    'NASJONALITET',
    'NATIONALITY',
    'SIGNATUR',
    'UNDERSKRIFT',
    'SIGNATURE',
    'BESØKENDE',
    'GJEST',
  ].flatMap((o) => [o, utenAksenter(o)]),
);
const erKortord = (ord: string): boolean =>
  KORTORD.has(ord.toUpperCase()) || KORTORD.has(utenAksenter(ord.toUpperCase()));
const bareKortord = (t: string): boolean => {
  const ord = t.split(/[^\p{L}]+/u).filter(Boolean);
  return ord.length > 0 && ord.every(erKortord);
};

const FAKTURAORD =
  /(?<![\p{L}])(?:faktura|kvittering|kid|forfall|beløp|betale|sum|mva|kontonr|innkalling|ordre|tilbud)(?![\p{L}])/iu;
const MASKINLINJE = /^[A-Z0-9<]{25,}$/;
const DATOLINJE = /\d{4}-\d{2}-\d{2}|(?<!\d)\d{1,2}[./]\d{1,2}[./](?:\d{4}|\d{2})(?!\d)|(?<!\d)\d{2} [A-Z]{3} ?\//u;
const DATO_ELLER_TID =
  /\d{4}-\d{2}-\d{2}|(?<!\d)\d{1,2}[./]\d{1,2}[./](?:\d{4}|\d{2})(?!\d)|(?<!\d)\d{1,2}:\d{2}(?::\d{2})?(?!\d)/gu;
const sifferløp = (t: string, n: number): boolean =>
  new RegExp(`\\d(?:[ .\\-/]?\\d){${n - 1}}`).test(t.replace(DATO_ELLER_TID, ' '));
// Each word ends where it must, so a long run of capitals is read once, never re-tried.
const STORT_ORD = "\\p{Lu}[\\p{Lu}'-]+(?![\\p{L}\\p{N}])";
const STORE_ORD = new RegExp(`(?<![\\p{L}\\p{N}])${STORT_ORD}(?:[ ]+${STORT_ORD})+`, 'gu');
const FIRMA = /(?<![\p{L}])(?:AS|ASA|ANS|BA|SA|DA|NUF|KF|IKS|HF)$/u;
const erFirmanavn = (t: string): boolean => !/\d/.test(t) && FIRMA.test(t.trim());
const småord = (t: string): number => t.split(/\s+/).filter((o) => /^\p{L}\p{Ll}{2,}/u.test(o)).length;
const erProsa = (t: string): boolean => t.split(/\s+/).filter((o) => /^\p{L}{3,}/u.test(o)).length >= 5;

function harStortNavn(t: string): boolean {
  for (const m of treff(STORE_ORD, t)) if (!bareKortord(m[0]) && !erFirmanavn(m[0])) return true;
  return false;
}

/** Whether the recognised text reads like an identity document. */
function erIdDokument(tekst: string, linjer: readonly Linje[], bilde: Bildefakta): boolean {
  const nøkler = NØKKELORD.filter((re) => re.test(tekst)).length;
  if (nøkler >= 3) return true;
  if (linjer.some((l) => MASKINLINJE.test(l.tekst) && (l.tekst.match(/</g) ?? []).length >= 4)) return true;
  const prosa = linjer.filter((l) => erProsa(l.tekst)).length;
  const kortlik = !FAKTURAORD.test(tekst) && (nøkler >= 1 ? prosa < 4 : linjer.length <= 16 && prosa < 2);
  if (!kortlik) return false;
  const dato = linjer.some((l) => DATOLINJE.test(l.tekst));
  const siffer = linjer.some((l) => sifferløp(l.tekst, 8));
  const ansikter = bilde.ansikter ?? 0;
  if (
    dato &&
    siffer &&
    (ansikter === 1 || ansikter === 2 || (!!bilde.foto && linjer.some((l) => harStortNavn(l.tekst))))
  )
    return true;
  return !!bilde.foto && nøkler >= 1 && linjer.some((l) => sifferløp(l.tekst, 10));
}

// ---- Findings ----------------------------------------------------------------------------------

const FELT = /^([1-5])([a-d])?[.,]?[ ]+/;
const NAVNEETIKETT = new Set([
  'surname',
  'etternavn',
  'etternamn',
  'sohkanamma',
  'first and middle',
  'given name',
  'given names',
  'mellomnavn',
  'mellomnamn',
  'gaskanamma',
]);
const erNavneetikett = (t: string): boolean => {
  const deler = t
    .toLowerCase()
    .split(/[/,:()]+/)
    .map((d) => d.trim().replace(/\s+/g, ' '))
    .filter(Boolean);
  return (
    deler.length > 0 &&
    deler.some((d) => NAVNEETIKETT.has(d)) &&
    deler.every((d) => NAVNEETIKETT.has(d) || d === 'fornavn' || d === 'navn' || d === 'name')
  );
};
const BARE_STORE = /^[\p{Lu}' -]+$/u;
const KORTDATO = /(?<!\d)\d{1,2}[ ]?\p{Lu}{3}(?:[ ]?[/(][ ]?\p{Lu}{3}\)?)?[ ]?\d{2,4}(?!\d)/gu;
const KODE = /(?<![\p{L}\p{N}-])(?:[OoIl|]{1,3}[ ])?[\p{L}\p{N}-]*\d[\p{L}\p{N}-]*/gu;
const STORE_ORDLØP = new RegExp(`(?<![\\p{L}\\p{N}])${STORT_ORD}(?:[ ]+${STORT_ORD})*`, 'gu');

const tegn = (t: string): number => (t.match(/[\p{L}\p{N}]/gu) ?? []).length;
// A card's field number ("12. EU") is no digit of the value it numbers.
const holdbarId = (t: string): boolean =>
  /\d.*\d/u.test(t.replace(/^\d{1,2}[a-d]?[.,]?[ ]+/u, '')) ||
  t.split(/[^\p{L}]+/u).some((o) => o.length >= 4 && /^\p{Lu}+$/u.test(o) && !erKortord(o));

function trimmet(tekst: string, { start, end }: { start: number; end: number }): Linje {
  const rå = tekst.slice(start, end);
  const a = start + rå.length - rå.trimStart().length;
  const t = rå.trim();
  return { start: a, end: a + t.length, tekst: t };
}

/** The identity-document pass over text recognised from a picture. */
export function idDokumentpass(
  funn: Funn[],
  tekst: string,
  fileId: string,
  blokklinjer: readonly { start: number; end: number }[],
  bilde: Bildefakta,
): Funn[] {
  const linjer = blokklinjer.map((l) => trimmet(tekst, l)).filter((l) => l.tekst !== '');
  if (linjer.length === 0 || !erIdDokument(tekst, linjer, bilde)) return funn;
  const førerkort =
    linjer.filter((l) => FELT.test(l.tekst)).length >= 3 && linjer.some((l) => /^4[a-d][.,]?[ ]/.test(l.tekst));
  const rå: RåttFunn[] = [];
  const legg = (type: 'person' | 'idnr', a: number, b: number): void => {
    const t = tekst.slice(a, b).trim();
    a += tekst.slice(a, b).length - tekst.slice(a, b).trimStart().length;
    if (tegn(t) < (type === 'person' ? 2 : 4) || (type === 'idnr' && !holdbarId(t))) return;
    rå.push({ type, text: t, start: a, end: a + t.length, confidence: 0.8, source: 'regel', idDokument: true });
  };
  let forrige = '';
  for (const l of linjer) {
    let { start, tekst: t } = l;
    const felt = førerkort ? FELT.exec(t) : null;
    if (felt) {
      start += felt[0].length;
      t = t.slice(felt[0].length);
    }
    const navnefelt = (felt && (felt[1] === '1' || felt[1] === '2') && !felt[2]) || erNavneetikett(forrige);
    forrige = t;
    if (navnefelt && BARE_STORE.test(t) && !bareKortord(t)) {
      legg('person', start, start + t.length);
      continue;
    }
    if (erFirmanavn(t)) continue;
    const mange = småord(t) >= 2;
    if ((t.length <= 40 || t.includes('<')) && !mange) {
      legg('idnr', start, start + t.length);
      continue;
    }
    const tatt: Array<[number, number]> = [];
    const ta = (a: number, b: number): void => {
      if (tatt.some(([x, y]) => x < b && a < y)) return;
      tatt.push([a, b]);
      legg('idnr', start + a, start + b);
    };
    if (!mange) for (const m of treff(KORTDATO, t)) ta(m.index, m.index + m[0].length);
    for (const m of treff(KODE, t)) ta(m.index, m.index + m[0].length);
    for (const m of treff(STORE_ORDLØP, t)) ta(m.index, m.index + m[0].length);
  }
  const iFunn = overlappstest(funn);
  const nye: Funn[] = [];
  // A value another pass found first (the licence's numbered fields give its name with the
  // whole name) stays as it was found, and is marked as the card's too: the copy's report
  // names the picture as an identity document by that mark.
  const kortets = new Set<Funn>();
  for (const r of rå) {
    if (!iFunn(r.start, r.end)) {
      nye.push(lagFunn(r, fileId));
      continue;
    }
    const over = funn.filter((f) => f.start < r.end && r.start < f.end);
    for (const f of over) if (!f.idDokument) kortets.add(f);
    // What the other finding leaves of the card's line ("01.02.1990 OSLO" beside the birth
    // date) is the card's still, when it holds as a value of its own.
    if (r.type !== 'idnr' || over.some((f) => f.start < r.start || f.end > r.end)) continue;
    let a = r.start;
    for (const f of [...over.sort((x, y) => x.start - y.start), { start: r.end, end: r.end }]) {
      const del = tekst.slice(a, f.start).replace(/^[\s,.;:/-]+|[\s,.;:/-]+$/gu, '');
      const s0 = a + tekst.slice(a, f.start).indexOf(del);
      if (del && tegn(del) >= 4 && holdbarId(del) && !iFunn(s0, s0 + del.length))
        nye.push(lagFunn({ ...r, text: del, start: s0, end: s0 + del.length }, fileId));
      a = Math.max(a, f.end);
    }
  }
  const merket = kortets.size ? funn.map((f) => (kortets.has(f) ? { ...f, idDokument: true as const } : f)) : funn;
  return nye.length ? medNye(merket, nye) : merket;
}
