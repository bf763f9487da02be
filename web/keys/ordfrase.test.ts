import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kall as broKall, settBro } from '../boot/bro';
import { glemPseudonymnøkkel, nøkkelIBruk } from '../projects/nokkelbro';
import { lagNøkkelobjekt, tilBase64 } from './nokkelobjekt';
import {
  ORDLISTE,
  ORDTEKST,
  avstand,
  installerNøkkel,
  nøkkelFraOrd,
  nøkkelTilOrd,
  ordForNøkkelen,
  ordTilNøkkel,
} from './ordfrase';

const nøkkel = Uint8Array.from({ length: 32 }, (_, i) => (i * 73 + 11) & 0xff);
const feil = (f: () => unknown) => {
  try {
    f();
  } catch (e) {
    return (e as Error).message;
  }
  return 'ingen feil';
};

test('the list is the frozen alphabet: 2048 sorted words whose first four letters differ', () => {
  assert.equal(ORDLISTE.length, 2048);
  assert.deepEqual([...ORDLISTE].sort(), ORDLISTE);
  assert.equal(new Set(ORDLISTE.map((o) => o.slice(0, 4))).size, 2048);
  assert.ok(ORDLISTE.every((o) => /^[a-z]{4,8}$/.test(o)));
});

test('words round trip, and the last word carries the checksum', () => {
  const ord = nøkkelTilOrd(nøkkel);
  assert.equal(ord.length, 24);
  assert.deepEqual(ordTilNøkkel(ord), nøkkel);
  const annen = Uint8Array.from(nøkkel);
  annen[31] ^= 1;
  assert.notEqual(nøkkelTilOrd(annen)[23], ord[23]);
  // Bit order: the first word is the first 11 bits.
  assert.equal(ORDLISTE.indexOf(ord[0]), (nøkkel[0] << 3) | (nøkkel[1] >> 5));
  assert.throws(() => nøkkelTilOrd(new Uint8Array(31)), { message: 'Pseudonymnøkkelen har feil lengde.' });
});

test('typing is forgiving: case, numbering, commas, lines and four letters', () => {
  const ord = nøkkelTilOrd(nøkkel);
  const former = [
    ord.join(' ').toUpperCase(),
    ord.map((o, i) => `${i + 1}. ${o}`).join('\n'),
    ord.join(', '),
    ord.map((o) => o.slice(0, 4)).join(' '),
    `(1) ${ord.slice(0, 12).join(';')}\n\n${ord.slice(12).join(':')}`,
  ];
  for (const f of former) assert.deepEqual(ordTilNøkkel(f), nøkkel, f);
  assert.deepEqual(ordTilNøkkel(ord.map((o) => ` ${o.toUpperCase()} `).concat(['', '  '])), nøkkel);
});

test('a mistyped word is named with its place and, when there is one, the suggestion', () => {
  const ord = nøkkelTilOrd(nøkkel);
  const lang = ord.findIndex((o) => o.length >= 6);
  const feilstavet = [...ord];
  const o = ord[lang];
  feilstavet[lang] = o.slice(0, 4) + (o[4] === 'q' ? 'x' : 'q') + o.slice(5);
  const melding = feil(() => ordTilNøkkel(feilstavet));
  assert.match(melding, new RegExp(`^Ord nr. ${lang + 1}, «${feilstavet[lang]}», står ikke på lista.`));
  assert.ok(melding.endsWith(` Mente du «${o}»?`), melding);
  // The suggestion, taken, gives the key back.
  feilstavet[lang] = /«([a-z]+)»\?$/.exec(melding)![1];
  assert.deepEqual(ordTilNøkkel(feilstavet), nøkkel);
  assert.equal(
    feil(() => ordTilNøkkel([...ord.slice(0, 23), 'zzzzzz'])),
    ORDTEKST.ukjent(24, 'zzzzzz', null),
  );
  assert.equal(avstand('abcd', 'acbd'), 1);
});

test('the count and the checksum are checked', () => {
  const ord = nøkkelTilOrd(nøkkel);
  assert.equal(
    feil(() => ordTilNøkkel(ord.slice(0, 23))),
    'Det skal være 24 ord, men det er 23.',
  );
  assert.equal(
    feil(() => ordTilNøkkel([...ord, ord[0]])),
    'Det skal være 24 ord, men det er 25.',
  );
  const byttet = [...ord];
  // Swapping two different words (the checksum could match once in 256; these do not).
  let i = 0;
  while (byttet[i] === byttet[i + 1]) i++;
  [byttet[i], byttet[i + 1]] = [byttet[i + 1], byttet[i]];
  const melding = feil(() => ordTilNøkkel(byttet));
  assert.notEqual(melding, 'ingen feil');
  assert.ok(melding.includes(`${i + 1}`) && melding.includes(`${i + 2}`), melding);
});

test('a word misread for another word on the list is named by its number', () => {
  // Over many keys: one word replaced by a neighbour one letter off (or its four letters
  // one off), as a misread handwriting gives; the message must name that word's place.
  let tilfeldig = 0x9e3779b9;
  const neste = () => {
    tilfeldig ^= tilfeldig << 13;
    tilfeldig ^= tilfeldig >>> 17;
    tilfeldig ^= tilfeldig << 5;
    return tilfeldig >>> 0;
  };
  const naboAv = (w: string) =>
    ORDLISTE.find((o) => Math.abs(o.length - w.length) <= 1 && o !== w && avstand(o, w) === 1);
  let navngitt = 0;
  let alene = 0;
  let forsøk = 0;
  while (forsøk < 60) {
    const k = Uint8Array.from({ length: 32 }, () => neste() & 0xff);
    const ord = nøkkelTilOrd(k);
    const i = [...Array(24).keys()].map((j) => (forsøk + j) % 24).find((j) => naboAv(ord[j]));
    if (i === undefined) continue;
    const nabo = naboAv(ord[i])!;
    forsøk++;
    const feilet = [...ord];
    feilet[i] = nabo;
    const melding = feil(() => ordTilNøkkel(feilet));
    if (melding === 'ingen feil') continue; // one in 256 adds up by chance
    const nr = [...melding.matchAll(/\d+/g)].map((m) => Number(m[0]));
    if (nr.includes(i + 1)) navngitt++;
    if (melding === ORDTEKST.feilOrd(i + 1, nabo, ord[i])) alene++;
    // A lone suggestion is the word that was there.
    const forslag = /Mente du «([a-zæøå]+)»\?$/.exec(melding);
    if (forslag) assert.equal(forslag[1], ord[i], melding);
  }
  assert.ok(navngitt >= 57, `${navngitt} av 60 navngitt`);
  assert.ok(alene >= 40, `${alene} av 60 alene`);
  // Four letters one off name the word too.
  const ord = nøkkelTilOrd(nøkkel);
  const fire = ord.map((o) => o.slice(0, 4));
  const j = fire.findIndex((f) => ORDLISTE.some((o) => o.slice(0, 4) !== f && avstand(o.slice(0, 4), f) === 1));
  fire[j] = ORDLISTE.find((o) => o.slice(0, 4) !== fire[j] && avstand(o.slice(0, 4), fire[j]) === 1)!.slice(0, 4);
  const melding = feil(() => ordTilNøkkel(fire));
  assert.match(melding, new RegExp(`\\b${j + 1}\\b`));
});

test('the words of the key in use, its candidate, and installing another', async () => {
  const b64 = tilBase64(nøkkel);
  const { id } = await lagNøkkelobjekt(b64);
  const kall: string[] = [];
  let finnes = true;
  settBro(async (navn, args) => {
    kall.push(navn);
    if (navn === 'pseudonym_ord') return b64;
    if (navn === 'pseudonym_finnes') return finnes;
    if (navn === 'kodenokkel_id') return id;
    if (navn === 'pseudonym_installer') return (args as { nokkel: string }).nokkel === b64 ? null : '/x/erstattet-1';
    throw new Error(navn);
  });
  const port = {
    ord: (ansvarligPassfrase: string | null) => broKall('pseudonym_ord', { ansvarligPassfrase }),
    finnes: () => broKall('pseudonym_finnes'),
    iBruk: async () => (await nøkkelIBruk()).id,
    installer: async (nokkel: string) => {
      const svar = await broKall('pseudonym_installer', { nokkel });
      glemPseudonymnøkkel();
      return svar;
    },
  };
  glemPseudonymnøkkel();
  const ord = await ordForNøkkelen(port);
  assert.deepEqual(ord, nøkkelTilOrd(nøkkel));
  assert.deepEqual(await nøkkelFraOrd(port, ord.join(' ')), { nokkel: b64, id, sammeSomNå: true });
  finnes = false;
  glemPseudonymnøkkel();
  assert.equal((await nøkkelFraOrd(port, ord)).sammeSomNå, false);
  const annen = await nøkkelFraOrd(port, nøkkelTilOrd(new Uint8Array(32)));
  assert.equal(await installerNøkkel(port, annen), '/x/erstattet-1');
  assert.ok(!kall.slice(0, -1).includes('pseudonym_installer'), 'nothing is installed before it is asked for');
  settBro(null);
  glemPseudonymnøkkel();
});
