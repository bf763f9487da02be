// Untrusted documents run through these patterns on the page's main thread: no input may
// make a rule backtrack for long. Time-bounded: each hostile text must finish quickly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import { regelfunn } from './regler';

function tilfeldig(frø: number): () => number {
  let x = frø >>> 0;
  return () => {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    return (x >>> 0) / 4294967296;
  };
}

const LENGDE = 40_000;
const MEGABYTE = 1 << 20;
const GRENSE_MS = 1500;

// On a busy machine every pass is slower, while a rule that runs away is slower by orders of
// magnitude: the limit grows with the whole pipeline's time on ordinary prose of the same
// length, measured once in this run.
let målt: number | null = null;
function grense(): number {
  if (målt === null) {
    const prosa = gjenta('Kari Hansen skrev til kommunen om saken i går, og fikk svar. ');
    finnFunn(prosa, 'prosa');
    const t0 = performance.now();
    finnFunn(prosa, 'prosa');
    målt = Math.max(GRENSE_MS, 10 * (performance.now() - t0));
  }
  return målt;
}

function gjenta(bit: string): string {
  return bit.repeat(Math.ceil(LENGDE / bit.length)).slice(0, LENGDE);
}

const FIENDTLIGE: Array<[string, string]> = [
  ['letters without end', gjenta('a')],
  ['dotted local parts', gjenta('a.')],
  ['at-signs', gjenta('a@')],
  ['domain without a dot', 'x@' + gjenta('a')],
  ['digits', gjenta('1')],
  ['spaced digits', gjenta('1 ')],
  ['digit groups', gjenta('12.34-')],
  ['percent escapes', gjenta('%2')],
  ['double escapes', gjenta('%25')],
  ['capitalised words', gjenta('Ola ')],
  ['hyphenated capitals', gjenta('Ola-')],
  ['capitals', gjenta('AB ')],
  ['name and comma', gjenta('Hansen, ')],
  ['mrz fill', gjenta('<')],
  ['mrz-like', gjenta('A<1')],
  ['labels without values', gjenta('fødselsnummer: ')],
  ['brackets', gjenta('(at) ')],
  ['entities', gjenta('&amp')],
  ['url credentials', 'https://' + gjenta('a:')],
  ['iban-like', gjenta('NO12 ')],
  ['slashes', gjenta('12/')],
  ['line breaks', gjenta('Ola\n')],
  ['telephone prefixes', gjenta('+47 ')],
  ['zeros and blanks', gjenta('00 ')],
  ['dots', gjenta('.')],
  ['blanks', gjenta(' ')],
  ['telephone labels', gjenta('tlf: ')],
  ['bracketed codes', gjenta('(+1) ')],
  ['password labels', gjenta('passord er ')],
  ['code labels', gjenta('koden til ')],
  ['user labels', gjenta('bruker ')],
  ['token-like', gjenta('eyJ')],
  ['key prefixes', gjenta('sk_live_')],
  ['capitals and digits', gjenta('AB12 ')],
  ['street words', gjenta('Storgata ')],
  ['postcodes', gjenta('0155 Oslo ')],
  ['health words', gjenta('brudd i ')],
  ['diagnosis labels', gjenta('Diagnose: ')],
  ['diagnosis codes', gjenta('F32.1 ')],
  ['assessment lines', gjenta('\nVurdering: A')],
  ['word endings', gjenta('betennelse')],
];

test('no rule runs away on long hostile input', () => {
  // The lexicon's index is built on the first lookup; that is not the rules' time.
  regelfunn('Ola Hansen bor her, Storgata 5, 0155 Oslo, bakken 3');
  for (const [navn, tekst] of FIENDTLIGE) {
    const t0 = performance.now();
    regelfunn(tekst);
    const ms = performance.now() - t0;
    assert.ok(ms < grense(), `${navn}: ${Math.round(ms)} ms`);
  }
});

test('random mixes of the characters patterns care about stay fast through the whole pipeline', () => {
  const alfabet = 'aA1 .-@%2<:/,\n(ØåK';
  const neste = tilfeldig(20261215);
  for (let runde = 0; runde < 6; runde++) {
    let tekst = '';
    while (tekst.length < LENGDE) tekst += alfabet[Math.floor(neste() * alfabet.length)];
    const t0 = performance.now();
    const funn = finnFunn(tekst, 'fuzz');
    const ms = performance.now() - t0;
    assert.ok(ms < grense() * 2, `round ${runde}: ${Math.round(ms)} ms`);
    for (const f of funn) assert.ok(f.end > f.start && f.end <= tekst.length);
  }
});

// The structural sources and the passes after them read lines, rows and the findings so far.
// Half the length keeps the whole pipeline's share small; a quadratic pass still shows.
const halv = (bit: string): string => gjenta(bit).slice(0, LENGDE / 2);
const STRUKTURELLE: Array<[string, string]> = [
  ['list labels', halv('Til stede: Ola, ')],
  ['list lines', halv('Til stede: Kari Nordmann,\n')],
  ['name fields', halv('Fornavn:\nKari\n')],
  ['label pairs', halv('Fødselsdato\n12.03.1985\n')],
  ['delimited rows', 'Navn;Fornavn\n' + halv('Hansen;Kari\n')],
  ['tab rows', 'Etternavn\tFornavn\n' + halv('Hansen\tKari\t\t')],
  ['header lines', halv('Fra: Kari <k@x.no>, ')],
  ['header blocks', halv('Fra: Kari Nordmann\nSendt: i dag\n')],
  ['greetings', halv('Hilsen\n\n')],
  ['turned names', halv('Hansen, Kari, ')],
  ['capitals', halv('KARI NORDMANN ')],
  ['names over lines', halv('det skrev Kari\nNordmann ')],
  ['name chains', halv('Kari Nordmann og Kari, ')],
  ['blank lines', halv('Kari\n\n')],
  ['json escapes', '{"a": "' + halv('\\nKari ') + '"}'],
];

test('the structural sources and name passes stay fast on hostile input', () => {
  finnFunn('Fornavn: Kari\nEtternavn: Hansen', 'x');
  for (const [navn, tekst] of STRUKTURELLE) {
    const t0 = performance.now();
    finnFunn(tekst, 'x');
    const ms = performance.now() - t0;
    assert.ok(ms < grense() * 2, `${navn}: ${Math.round(ms)} ms`);
  }
});

test('a megabyte without a line break stays linear in every rule', () => {
  for (const [navn, bit] of [
    ['digits', '1'],
    ['blanks', ' '],
    ['dots', '.'],
    ['letters', 'a'],
    ['digit pairs', '12 '],
    ['words', 'Ola '],
  ] as const) {
    const tekst = bit.repeat(Math.ceil(MEGABYTE / bit.length)).slice(0, MEGABYTE);
    const t0 = performance.now();
    regelfunn(tekst);
    const ms = performance.now() - t0;
    assert.ok(ms < grense() * 10, `${navn}: ${Math.round(ms)} ms`);
  }
});

test('the whole-document passes stay fast on a recognised card and a health note that never end', () => {
  const tilfeller: Array<[string, string]> = [
    ['capitals without a digit', gjenta('AB ') + 'ABc'],
    ['letter runs', gjenta('abcdefgh') + ' 1'],
    ['card words', `PASS PASSPORT NORGE\n${gjenta('AB1 CD ')}`],
    [
      'health note without a stop',
      `Kari Hansen har astma. Hun har angst, migrene og eksem. ${gjenta('hun har kvalme og hodepine og ')}`,
    ],
    ['abbreviation stops', `Kari Hansen har astma, angst, migrene og eksem. ${gjenta('ca. kl. ')}`],
  ];
  for (const [navn, tekst] of tilfeller) {
    const t0 = performance.now();
    finnFunn(tekst, 'bilde', [{ start: 0, end: tekst.length }], undefined, { maskinlest: true, foto: true });
    const ms = performance.now() - t0;
    assert.ok(ms < grense(), `${navn}: ${Math.round(ms)} ms`);
  }
});
