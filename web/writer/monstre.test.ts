import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Tokenkart } from '../detect/tokens';
import {
  byttMedMønstre, foreldermappe, hjemmeStier, holdtTilbakeNavn, kildelinje, lagMønstre, medBeholdt, ordstarter, rensFilnavn, sifferløp, rensNavn, rensSti,
  type Mønsterfunn,
} from './monstre';

const f = (type: string, text: string, entityKey: string, ekstra: Partial<Mønsterfunn> = {}): Mønsterfunn => ({ type, text, entityKey, ...ekstra });
const tokens: Tokenkart = new Map([
  ['p:ola', '[PERSON_1]'],
  ['p:ola-alene', '[PERSON_2]'],
  ['s:12345', '[SAKSNR_1]'],
  ['f:1', '[FØDSELSNUMMER_1]'],
  ['e:1', '[E-POST_1]'],
]);
const mønstre = lagMønstre(
  [
    f('person', 'Ola', 'p:ola-alene'),
    f('person', 'Ola Nordmann', 'p:ola'),
    f('saksnr', '12345', 's:12345', { bakMerkelapp: true }),
    f('fnr', '01018012345', 'f:1'),
    f('email', 'ola.nordmann@eksempel.no', 'e:1'),
  ],
  tokens,
);

test('replacement in running text', () => {
  const tilfeller: Array<[string, string]> = [
    ['Brev fra OLA NORDMANN og Ola.', 'Brev fra [PERSON_1] og [PERSON_2].'],
    ['Ola-Nordmann', '[PERSON_1]'],
    ['fnr 010180 12345 og 9010180123456', 'fnr [FØDSELSNUMMER_1] og 9010180123456'],
    ['Saksnr: 12345, men 12345 ellers', 'Saksnr: [SAKSNR_1], men 12345 ellers'],
    ['Vår ref. 12345', 'Vår ref. [SAKSNR_1]'],
    // The longer finding's pattern comes first, so the bare local part reads as the name.
    ['skriv til ola.nordmann@eksempel.no eller ola.nordmann', 'skriv til [E-POST_1] eller [PERSON_1]'],
    ['[PERSON_1] og [BY] blir stående', '[PERSON_1] og [BY] blir stående'],
    // A name over a line break keeps the break; over a blank line it is no one name.
    ['skrevet av Ola\nNordmann i dag', 'skrevet av [PERSON_1]\n i dag'],
    ['a;Ola\r\nNordmann;b', 'a;[PERSON_1]\r\n;b'],
    ['hilsen Ola\n\nNordmann kom', 'hilsen [PERSON_2]\n\nNordmann kom'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttMedMønstre(inn, mønstre), ut, inn);
  const uendret = 'ingenting her';
  assert.equal(byttMedMønstre(uendret, mønstre), uendret);
  // A long text is first searched without its maps: the same replacements, far into it too.
  const fyll = 'Møtet i rådet tok opp saken om skolen. '.repeat(2000);
  for (const [inn, ut] of tilfeller) assert.equal(byttMedMønstre(fyll + inn, mønstre), fyll + ut, inn);
  assert.equal(byttMedMønstre(fyll + uendret, mønstre), fyll + uendret);
});

test('a five-digit number found without a label gives no pattern', () => {
  const l = lagMønstre([f('annet', '12345', 's:12345')], tokens);
  assert.equal(l.length, 0);
  assert.equal(byttMedMønstre('nr 12345', l), 'nr 12345');
  const merket = lagMønstre([f('saksnr', '4711', 's:12345')], tokens);
  assert.equal(byttMedMønstre('saksnr 4711 og 4711 kr og 4711', merket), 'saksnr [SAKSNR_1] og 4711 kr og [SAKSNR_1]');
});

test('a value found again and again adds the patterns it adds once, each with the first finding\'s token', () => {
  const én = [
    f('person', 'Ola Nordmann', 'p:ola'),
    f('saksnr', '12345', 's:12345', { bakMerkelapp: true }),
    f('saksnr', '4711', 's:12345'),
    f('saksnr', '21/2678', 's:12345'),
    f('saksnr', '21/2678', 'f:1', { bakMerkelapp: true }),
    f('email', 'ola.nordmann@eksempel.no', 'e:1'),
  ];
  // The same texts again, under other entities, a found label or not, and in another order.
  const igjen = [
    ...én,
    f('saksnr', '4711', 'f:1'),
    f('saksnr', '12345', 'f:1', { bakMerkelapp: true }),
    f('email', 'ola.nordmann@eksempel.no', 'p:ola-alene'),
    ...[...én].reverse(),
    f('person', 'Ola Nordmann', 'p:ola-alene'),
  ];
  const form = (l: ReturnType<typeof lagMønstre>) => l.map(([re, token]) => [re.source, re.flags, token]);
  assert.deepEqual(form(lagMønstre(igjen, tokens)), form(lagMønstre(én, tokens)));
  const tekst = 'Saksnr: 12345, sak 4711 og 4711 kr, ref. 21/2678, e-post ola.nordmann@eksempel.no';
  assert.equal(byttMedMønstre(tekst, lagMønstre(igjen, tokens)), byttMedMønstre(tekst, lagMønstre(én, tokens)));
  // A text met again with its label, or as another type, is no repeat: it adds what that adds.
  const sak = f('saksnr', '21/2678', 's:12345');
  assert.equal(lagMønstre([sak, { ...sak, bakMerkelapp: true }], tokens).length, 2);
  const somSak = lagMønstre([f('saksnr', '4711', 's:12345')], tokens).length;
  assert.ok(somSak > 0);
  assert.equal(lagMønstre([f('annet', '4711', 's:12345'), f('saksnr', '4711', 's:12345')], tokens).length, somSak);
});

test('kept values are never replaced', () => {
  const l = medBeholdt(mønstre, ['ola.nordmann@eksempel.no']);
  assert.equal(byttMedMønstre('til ola.nordmann@eksempel.no', l), 'til ola.nordmann@eksempel.no');
  assert.equal(medBeholdt(mønstre, []), mønstre);
});

test('file and folder names', () => {
  const tilfeller: Array<[string, boolean, string]> = [
    ['Ola_Nordmann.docx', false, '[PERSON_1].docx'],
    ['Ola Nordmann.pdf', false, '[PERSON_1].pdf'],
    ['Ola Nordmann.Ola Nordmann', false, '[PERSON_1].[PERSON_1]'], // a blank after the dot: no extension
    ['Ola Nordmann.d', true, '[PERSON_1].d'],
  ];
  for (const [inn, mappe, ut] of tilfeller) assert.equal(rensNavn(inn, mønstre, mappe), ut, inn);
  const bare = lagMønstre([f('person', 'Ola Nordmann', 'p:ola')], new Map([['p:ola', '-']]));
  assert.equal(rensNavn('Ola Nordmann.txt', bare), 'fil.txt');
  assert.equal(rensSti('Ola Nordmann/notat Ola Nordmann.md', mønstre), '[PERSON_1]/notat [PERSON_1].md');
});

test('the export folder name and its source line', () => {
  const r = rensFilnavn('Saker Ola Nordmann', mønstre, () => false);
  assert.deepEqual(r, { navn: 'Saker [PERSON_1]', holdtTilbake: false, renset: true });
  assert.equal(kildelinje(r), 'Kilde: Saker [PERSON_1]');
  const tilfeller: Array<[string, () => boolean, string]> = [
    ['Saker', () => true, 'Kilde: (navnet er holdt tilbake: det inneholdt en opplysning)'],
    ['..', () => false, 'Kilde: (navnet er holdt tilbake: det kunne ikke brukes som mappenavn)'],
    ['a/b', () => false, 'Kilde: (navnet er holdt tilbake: det kunne ikke brukes som mappenavn)'],
    ['æ'.repeat(116), () => false, 'Kilde: (navnet er holdt tilbake: det ble for langt for en mappe)'],
  ];
  for (const [inn, harFunn, linje] of tilfeller) {
    const h = rensFilnavn(inn, mønstre, harFunn);
    assert.equal(h.navn, 'kopi', inn);
    assert.equal(kildelinje(h), linje, inn);
  }
  assert.equal(rensFilnavn('æ'.repeat(115), mønstre, () => false).holdtTilbake, false);
});

test('paths in messages', () => {
  assert.equal(hjemmeStier('Kunne ikke lese /Users/kari/Saker/brev.txt', []), 'Kunne ikke lese ~/Saker/brev.txt');
  assert.equal(hjemmeStier('feil i /home/ola/a og C:\\Users\\Per\\b', []), 'feil i ~/a og ~\\b');
  assert.equal(hjemmeStier('mappen Hemmelig sak', ['Hemmelig', 'ab']), 'mappen … sak');
  assert.equal(foreldermappe('/a/b/c'), '/a/b');
  assert.equal(foreldermappe('/a'), '/');
});

test('short case numbers are not cut out of longer numbers or dates', () => {
  const l = lagMønstre([f('saksnr', '4711', 's:12345')], tokens);
  const tilfeller: Array<[string, string]> = [
    ['sak 4711 ferdig', 'sak [SAKSNR_1] ferdig'],
    ['tlf 22.4711.30', 'tlf 22.4711.30'],
    ['nr 12-4711', 'nr 12-4711'],
    ['4711/2024', '4711/2024'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttMedMønstre(inn, l), ut, inn);
});

test('a case number written as month and year is left in a full date', () => {
  const l = lagMønstre([f('saksnr', '03/2024', 's:12345')], tokens);
  assert.equal(byttMedMønstre('sak 03/2024, møte 12.03/2024', l), 'sak [SAKSNR_1], møte 12.03/2024');
});

test('whether a value shows in a file or folder name of the run', () => {
  const funnliste = [f('person', 'Ola Nordmann', 'p:ola')];
  const ingenStier = holdtTilbakeNavn([], 'Saker');
  assert.equal(ingenStier('Ola Nordmann', funnliste), true);
  assert.equal(ingenStier('Kari', funnliste), false);
  const test = holdtTilbakeNavn(['Saker/Ola_Nordmann/brev.txt', 'Saker/annet.txt'], 'Saker');
  assert.equal(test('Ola Nordmann', funnliste), true);
  assert.equal(holdtTilbakeNavn(['Saker/annet.txt'], 'Saker')('Ola Nordmann', funnliste), false);
});

test('names in street names and short names before a number stay', () => {
  const l = lagMønstre([f('person', 'Hansen', 'p:ola'), f('person', 'Mai', 'p:ola-alene', { stor: true })], tokens);
  assert.equal(byttMedMønstre('Hansen bor i Hansens gate 4.', l), '[PERSON_1] bor i Hansens gate 4.');
  assert.equal(byttMedMønstre('Frist 1. Mai 2024, og Mai 3 år', l), 'Frist 1. Mai 2024, og [PERSON_2] 3 år');
});

test('patterns are tried by the word starts the text holds: names that begin alike, names run together, names with an apostrophe', () => {
  const k: Tokenkart = new Map();
  const verdier: Mønsterfunn[] = [];
  const navn = ['Kari Nordmann', 'Karianne Berg', 'Karl Olsen', 'Kar Lie', "Sean O'Neil", 'Per Hansen', 'Per-Olav Dahl', "O'Brien"];
  navn.forEach((n, i) => {
    verdier.push(f('person', n, `p${i}`));
    k.set(`p${i}`, `[PERSON_${i + 1}]`);
  });
  // Many values of one beginning, as a folder's list holds them.
  for (let i = 0; i < 300; i++) {
    verdier.push(f('email', `kari.nordmann${i}@eksempel.no`, `e${i}`), f('saksnr', `2024/${1000 + i}`, `s${i}`, { bakMerkelapp: true }));
    k.set(`e${i}`, `[E-POST_${i + 1}]`).set(`s${i}`, `[SAKSNR_${i + 1}]`);
  }
  const l = lagMønstre(verdier, k);
  const tilfeller: Array<[string, string]> = [
    ['Kari Nordmann og Karianne Berg møtte Karl Olsen og Kar Lie.', '[PERSON_1] og [PERSON_2] møtte [PERSON_3] og [PERSON_4].'],
    ['karinordmann-notat', '[PERSON_1]-notat'],
    ["Sean O'Neil kom", '[PERSON_5] kom'],
    ['Per-Olav Dahl og Per Hansen', '[PERSON_7] og [PERSON_6]'],
    // An apostrophe within the first word's first letters: the word start is the letters before it.
    ["Brev fra O'Brien i dag", 'Brev fra [PERSON_8] i dag'],
    ['til kari.nordmann17@eksempel.no, saksnr 2024/1017', 'til [E-POST_18], saksnr [SAKSNR_18]'],
    ['Karianne', 'Karianne'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttMedMønstre(inn, l), ut, inn);
});

test('ordstartene og sifferløpene leses tegn for tegn som mønstrene ville funnet dem: ord, tall, par utenfor BMP, løse halvdeler', () => {
  // What the word starts stand for: every prefix of the first six letters and digits after no letter or digit.
  const fasit = (t: string): Set<string> => {
    const ut = new Set<string>();
    for (const m of t.matchAll(/(?<![\p{L}\p{N}])[\p{L}\p{N}]{1,6}/gu)) for (let i = 1; i <= m[0].length; i++) ut.add(m[0].slice(0, i));
    return ut;
  };
  let frø = 7;
  const neste = (n: number): number => (frø = (frø * 1103515245 + 12345) >>> 0) % n;
  const biter = ['kari', 'nordmann', 'ø', 'åse', '12', '150385', ' ', '.', '-', '\n', '𝐀', '𝐀b', '\ud835', '\udc00', 'e\u0301', '²', 'ا', 'Ω', '٣'];
  for (let runde = 0; runde < 300; runde++) {
    let t = '';
    for (let i = neste(40); i > 0; i--) t += biter[neste(biter.length)];
    assert.deepEqual([...ordstarter(t)].sort(), [...fasit(t)].sort(), JSON.stringify(t));
    assert.deepEqual([...sifferløp(t)].sort(), [...new Set(t.match(/\d+/gu))].sort(), JSON.stringify(t));
  }
  // Runs as long but different, and one at the text's end, are each their own.
  assert.deepEqual([...sifferløp('1234 1235 x1234 99')].sort(), ['1234', '1235', '99']);
  // A run seen again is taken from the first sighting; one as long but different is its own.
  assert.deepEqual([...ordstarter('abcdefgh abcdefxy abcdeg')].sort(), [...fasit('abcdefgh abcdefxy abcdeg')].sort());
});

test('a value is tried where it can start: repeated, touching, behind a label and in a long text', () => {
  const liste = lagMønstre(
    [
      f('person', 'Ola Nordmann', 'p:ola'),
      f('saksnr', '12345', 's:12345', { bakMerkelapp: true }),
      f('fnr', '01018012345', 'f:1'),
    ],
    tokens,
  );
  const tilfeller: Array<[string, string]> = [
    // Side by side, at the start and at the end; a sign outside the basic plane ends a name, a letter there does not.
    ['Ola Nordmann Ola Nordmann😀 Ola Nordmann𝔸 Ola Nordmann', '[PERSON_1] [PERSON_1]😀 Ola Nordmann𝔸 [PERSON_1]'],
    ['xOla Nordmann, Ola Nordmannsen', 'xOla Nordmann, Ola Nordmannsen'],
    // A number repeated inside a longer run of digits, and one whose digits touch the next.
    ['0101801234501018012345 og 01018012345', '0101801234501018012345 og [FØDSELSNUMMER_1]'],
    ['saksnr 12345 saksnr 123456 saksnr12345', 'saksnr [SAKSNR_1] saksnr 123456 saksnr[SAKSNR_1]'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(byttMedMønstre(inn, liste), ut, inn);
  // Long enough that the text is first searched for any match before its maps are made.
  const fyll = 'Kommunen har behandlet saken. '.repeat(3000);
  assert.equal(byttMedMønstre(`${fyll}Ola Nordmann, saksnr 12345.`, liste), `${fyll}[PERSON_1], saksnr [SAKSNR_1].`);
  assert.equal(byttMedMønstre(`${fyll}Ola Nordmannsen.`, liste), `${fyll}Ola Nordmannsen.`);
});

test('a person of one common English word gives no pattern: in other files and names it is the word', () => {
  const l = lagMønstre([f('person', 'Cell', 'p:ola'), f('person', 'Berg', 'p:ola-alene')], tokens);
  assert.equal(rensNavn('tbl-cell-access.docx', l), 'tbl-cell-access.docx');
  assert.equal(byttMedMønstre('=CELL("width") gir #VALUE! hos Berg', l), '=CELL("width") gir #VALUE! hos [PERSON_2]');
});
