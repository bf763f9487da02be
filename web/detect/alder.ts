// Ages and dates written in many ways: "34 år gammel", "en 12-åring", "fyller 40 år", "alder: 7",
// a person's "(34)"; dates with month names, ordinal words, holidays and years in words, and
// numeric dates. Both passes add only free spans (where no finding lies yet).
import type { Funn, KategoriId } from './kategorier';
import { lagFunn } from './overlapp';
import { ankret } from './ankermonster';
import { treff } from './monster';
import { Dekning, medNye, overlappstest } from './spenn';
import { erDagMåned } from './validering';

const R = 'regel' as const;

const ENERE = 'en|ett|ei|én|to|tre|fire|fem|seks|sju|syv|åtte|ni';
const TALLORD =
  `(?:(?:tjue|tretti|førti|femti|seksti|sytti|åtti|nitti)(?:${ENERE})?|ti|elleve|tolv|tretten|fjorten|femten|seksten|sytten|atten|nitten|hundre|${ENERE})`;
const N = `(?:\\d{1,3}|${TALLORD})`;
/** The longest N: "seksti" and "åtte". */
const N_LENGDE = 10;

// Each is searched near a literal every match of it holds (ankermonster.ts), at most the
// given distance from the match's start.
const ALDERSMØNSTRE: RegExp[] = [
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])${N}[ \\u00a0]år[ \\u00a0](?:gammel|gamle|gammelt|gammalt|gammal|gamal|gamalt)(?![\\p{L}])`, 'giu'), /år[ \u00a0]gam/iu, N_LENGDE + 1),
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])${N}[ -]?åring(?:en|er|ene)?(?![\\p{L}])`, 'giu'), /åring/iu, N_LENGDE + 1),
  ankret(new RegExp(
    `(?<![\\p{L}])(?:er|var|blir|ble|vert|vart|fyller|fylte|fyllte|snart|nå|alder|alderen|gutten på|jenta på|barnet på|mannen på|kvinnen på|pasienten på|eleven på|sønnen på|datteren på|en alder av)[ ](${N}[ ]år)(?![\\p{L}\\p{N}])` +
      `(?![ ](?:siden|til|senere|etter|før|tidligere|fram|frem|på rad|i strekk|med|inn|ut)(?![\\p{L}]))`,
    'giu',
  ), /[ ]år(?![\p{L}\p{N}])/iu, 'pasienten på '.length + N_LENGDE),
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])${N}[ ]års[ ]alder(?![\\p{L}])`, 'giu'), /års[ ]alder/iu, N_LENGDE + 1),
  // "fylte 50 i fjor", "fyller 40 neste år", "fylte 7 i går": the birthday named by its time.
  ankret(new RegExp(
    `(?<![\\p{L}])(?:fyller|fylte|fyllte|fyl|fylde)[ ](${N})(?=[ ](?:i[ ](?:fjor|forfjor|år|går|dag|morgon|morgen|sommar|sommer|vinter|haust|høst|vår|mai|juni|juli|august|september|oktober|november|desember|januar|februar|mars|april)|neste[ ](?:år|uke|veke|måned|månad)|til[ ](?:neste|helga|helgen|sommaren|sommeren)|på[ ](?:mandag|tirsdag|onsdag|torsdag|fredag|lørdag|søndag|måndag|tysdag|laurdag|sundag))(?![\\p{L}]))`,
    'giu',
  ), /fyl/iu, 0),
  ankret(/(?<![\p{L}])alder(?:en)?[ ]?[:=]?[ ]?(\d{1,3})(?![\p{L}\p{N}])/giu, /alder/iu, 0),
  // A full stop after the year ends the sentence; only a date goes on after it.
  ankret(/(?<![\p{L}])(?:født|fødd)[ ](?:i[ ](?:år[ ])?)?((?:19|20)\d{2})(?![\p{L}\p{N}\-/]|\.\d)/giu, /fød[td]/iu, 0),
];

/** Ages: free spans only; the age alone where a word before it only says that it is one. */
export function aldre(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!/\d|år|åring/i.test(tekst)) return funn;
  const nye: Funn[] = [];
  const iFunn = overlappstest(funn);
  const dekket = new Dekning(tekst.length);
  const legg = (a: number, b: number): void => {
    if (b <= a || iFunn(a, b) || !dekket.fri(a, b)) return;
    dekket.merk(a, b);
    nye.push(lagFunn({ type: 'alder', text: tekst.slice(a, b), start: a, end: b, confidence: 0.85, source: R }, fileId));
  };
  for (const re of ALDERSMØNSTRE) {
    for (const m of treff(re, tekst)) {
      const del = m[1] ?? m[0];
      const a = m.index + m[0].lastIndexOf(del);
      legg(a, a + del.length);
    }
  }
  // "(34)" right after a person, also written "(7 år)" as letters about children often do.
  for (const p of funn) {
    if (p.type !== 'person') continue;
    const m = /^[ ]?\(((\d{1,3})(?:[ \u00a0]år)?)\)/u.exec(tekst.slice(p.end, p.end + 11));
    if (m && +m[2] <= 120) {
      const a = p.end + m[0].indexOf(m[1]);
      legg(a, a + m[1].length);
    }
  }
  return nye.length ? medNye(funn, nye) : funn;
}

// ---- Dates written with words and numbers -----------------------------------------------------

const MÅNED =
  '(?:januar|februar|mars|april|mai|juni|juli|august|september|oktober|november|desember|jan|feb|mar|apr|jun|jul|aug|sep|sept|okt|nov|des' +
  '|january|february|march|may|june|july|october|december|oct|dec)\\.?';
const ORDENSTALL =
  '(?:første|andre|annen|tredje|fjerde|femte|sjette|sjuende|syvende|åttende|niende|tiende|ellevte|tolvte|trettende|fjortende|femtende|sekstende|syttende|attende|nittende|tjuende|tjueførste|tjueandre|tjuetredje|tjuefjerde|tjuefemte|tjuesjette|tjuesjuende|tjueåttende|tjueniende|trettiende|trettiførste' +
  '|fyrste|tredje|sjuande|åttande|niande|tiande|tjuande|trettiande)';
const UKEDAG = '(?:(?:mandag|tirsdag|onsdag|torsdag|fredag|lørdag|søndag|man|tir|tirs|ons|tor|tors|fre|lør|søn)\\.?,?[ ](?:den[ ])?)?';
const ÅRSTALL = `(?:(?:19|20)\\d{2}|'\\d{2}|(?:nitten|to[ ]tusen)[ \\p{L}]{0,30}?(?=[ ,.]|$)|i[ ]fjor|i[ ]forfjor|i[ ]år|neste[ ]år|året[ ]før|året[ ]etter)`;
const DAG = '(?:[12]\\d|3[01]|0?[1-9])(?:ste|dje|dre|de|st|nd|rd|th)?\\.?';
const HØYTID = '(?:julaften|julekvelden|nyttårsaften|nyttårsdag|første[ ]juledag|andre[ ]juledag|påskeaften|første[ ]påskedag|påskedag|skjærtorsdag|langfredag|pinseaften|sankthansaften|st\\.[ ]hansaften|halloween|valentinsdagen|morsdag|farsdag)';

// The first three letters of every month name of MÅNED, and the longest run before the month
// in the first pattern: a weekday with its stop, comma and "den", then "trettiførste".
const MÅNEDSSTART = /(?:jan|feb|ma[iry]|apr|ju[nl]|aug|sep|o[ck]t|nov|de[sc])/iu;
const FØR_MÅNED = 'tirsdag., den '.length + 'trettiførste'.length;
const DATOMØNSTRE: RegExp[] = [
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])${UKEDAG}(?:${DAG}|${ORDENSTALL})[ ](?:${MÅNED})(?:,?[ ]${ÅRSTALL})?(?![\\p{L}\\p{N}])`, 'giu'), new RegExp(`[ ]${MÅNEDSSTART.source}`, 'iu'), FØR_MÅNED),
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])(?:the[ ])?\\d{1,2}(?:st|nd|rd|th)[ ]of[ ](?:${MÅNED})(?:,?[ ](?:19|20)\\d{2})?(?![\\p{L}\\p{N}])`, 'giu'), /[ ]of[ ]/iu, 'the 31st'.length),
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])(?:${MÅNED})[ ]\\d{1,2}(?:st|nd|rd|th)?,?[ ](?:19|20)\\d{2}(?![\\p{L}\\p{N}])`, 'giu'), MÅNEDSSTART, 0),
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])(?:januar|februar|mars|april|mai|juni|juli|august|september|oktober|november|desember)[ ](?:(?:19|20)\\d{2}|i[ ]fjor|i[ ]forfjor|i[ ]år)(?![\\p{L}\\p{N}])`, 'giu'), MÅNEDSSTART, 0),
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])den[ ](?:${ORDENSTALL}[ ]i[ ]${ORDENSTALL}|\\d{1,2}\\.[ ]?i[ ]\\d{1,2}\\.)(?![\\p{L}\\p{N}])`, 'giu'), /den[ ]/iu, 0),
  // Every holiday holds one of these, after "første " at most.
  ankret(new RegExp(`(?<![\\p{L}\\p{N}])${HØYTID}[ ](?:(?:19|20)\\d{2}|i[ ]fjor|i[ ]forfjor|i[ ]år)(?![\\p{L}\\p{N}])`, 'giu'), /jul|nyttår|påske|skjærtorsdag|langfredag|pinse|hansaften|halloween|valentinsdagen|morsdag|farsdag/iu, 'første '.length),
];
// A day and month in digits: a digit before its first separator (a year before its dash).
const TALLDATO = ankret(/(?<![\p{L}\p{N}.,/-])(?:(\d{1,2})([./-])(\d{1,2})\2(\d{2}|\d{4})|(\d{1,2})\.[ ](\d{1,2})\.[ ](\d{2}|\d{4})|(\d{1,2})\/(\d{1,2})-(\d{2}|\d{4})|((?:19|20)\d{2})-(\d{2})-(\d{2}))(?![\p{N}]|[.,/-]\d)/gu, /\d[./-]/u, 3);
const DAG_MÅNED_ETTER = ankret(
  /(?<![\p{L}])(?:født|fødd|fødselsdag|bursdag|den|dato|d\.)[ ]{1,2}(\d{1,2})[./](\d{1,2})(?![\p{N}]|[./]\d)/giu,
  /\d[./]\d/iu,
  'fødselsdag  1'.length,
);

/** Dates in words and numbers, as `date` findings in free spans. */
export function datoerMedOrd(funn: Funn[], tekst: string, fileId: string): Funn[] {
  const nye: Funn[] = [];
  const iFunn = overlappstest(funn);
  const dekket = new Dekning(tekst.length);
  const legg = (a: number, b: number, type: KategoriId = 'date'): void => {
    if (b <= a || iFunn(a, b) || !dekket.fri(a, b)) return;
    dekket.merk(a, b);
    nye.push(lagFunn({ type, text: tekst.slice(a, b), start: a, end: b, confidence: 0.8, source: R }, fileId));
  };
  if (/\p{L}{3}/u.test(tekst)) {
    for (const re of DATOMØNSTRE) for (const m of treff(re, tekst)) legg(m.index, m.index + m[0].replace(/[ ,]+$/, '').length);
  }
  if (/\d[./-]\d|\d\. \d/.test(tekst)) {
    for (const m of treff(TALLDATO, tekst)) {
      const dag = +(m[1] ?? m[5] ?? m[8] ?? m[13]);
      const mnd = +(m[3] ?? m[6] ?? m[9] ?? m[12]);
      if (erDagMåned(dag, mnd)) legg(m.index, m.index + m[0].length);
    }
    for (const m of treff(DAG_MÅNED_ETTER, tekst)) {
      if (!erDagMåned(+m[1], +m[2])) continue;
      const a = m.index + m[0].length - (m[1].length + 1 + m[2].length);
      legg(a, m.index + m[0].length);
    }
  }
  return nye.length ? medNye(funn, nye) : funn;
}
