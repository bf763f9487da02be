import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Funn } from './kategorier';
import { finnFunn, finnFunnRent, lagDetektor, medForhåndsfunn, PASSER, rettMaskinlest, type Pass } from './pipeline';

const BREV = `Hei Kari,
Ola Hansen (fødselsnummer 15038523462) har konto 8601 11 17947 og e-post ola.hansen@eksempel.no.
Bilen hans har kjennemerke EL 12345. Saksnummer: 21/12345.
Med vennlig hilsen
Per Johansen`;

test('finnFunn finds each kind in a Norwegian letter with offsets that slice back to the text', () => {
  const funn = finnFunn(BREV, 'doc-1');
  const forventet: Array<[string, string]> = [
    ['person', 'Kari'], ['person', 'Ola Hansen'], ['fnr', '15038523462'], ['kontonr', '8601 11 17947'],
    ['email', 'ola.hansen@eksempel.no'], ['kjennemerke', 'EL 12345'], ['saksnr', '21/12345'], ['person', 'Per Johansen'],
  ];
  assert.deepEqual(funn.map((f) => [f.type, f.text]), forventet);
  for (const f of funn) {
    assert.equal(BREV.slice(f.start, f.end), f.text);
    assert.equal(f.fileId, 'doc-1');
    assert.ok(f.accepted);
  }
  assert.deepEqual(funn.map((f) => f.start), [...funn.map((f) => f.start)].sort((a, b) => a - b));
});

test('a text without layout behaves as if every non-empty line were a block', () => {
  const linjer: Array<{ start: number; end: number }> = [];
  let p = 0;
  for (const l of BREV.split('\n')) {
    if (l.trim()) linjer.push({ start: p, end: p + l.length });
    p += l.length + 1;
  }
  const uten = finnFunn(BREV, 'a').map((f) => [f.type, f.start, f.end]);
  const med = finnFunn(BREV, 'a', linjer).map((f) => [f.type, f.start, f.end]);
  assert.deepEqual(uten, med);
});

test('decoded entities are found and mapped back over the source characters', () => {
  const tekst = 'Kontakt Ola&nbsp;Hansen p&aring; ola&#64;eksempel.no';
  const funn = finnFunn(tekst, 'html');
  const person = funn.find((f) => f.type === 'person')!;
  assert.equal(tekst.slice(person.start, person.end), 'Ola&nbsp;Hansen');
  assert.equal(person.text, 'Ola\u00a0Hansen');
  const epost = funn.find((f) => f.type === 'email')!;
  assert.equal(tekst.slice(epost.start, epost.end), 'ola&#64;eksempel.no');
  assert.equal(epost.entityKey, 'email:ola@eksempel.no');
});

test('recognised text is repaired for matching and keeps its own characters in the findings', () => {
  assert.equal(rettMaskinlest('Han$en $ol $-5 Karl* Berg'), 'Hansen Sol S-5 Karll Berg');
  const tekst = 'Skannet: Kari Han$en kom';
  const funn = finnFunn(tekst, 'bilde', undefined, undefined, { maskinlest: true });
  assert.deepEqual(funn.map((f) => [f.type, f.text]), [['person', 'Kari Han$en']]);
  assert.ok(!finnFunn(tekst, 'tekst').some((f) => f.text.includes('$')), 'without the flag nothing is repaired');
});

test('a subject line in capitals yields the name in capitals', () => {
  const tekst = 'Emne: SVAR TIL KARI HANSEN OM SAKEN\n\nHei.';
  const funn = finnFunn(tekst, 'epost');
  const p = funn.find((f) => f.type === 'person');
  assert.equal(p?.text, 'KARI HANSEN');
  assert.equal(p?.entityKey, 'person:kari hansen');
});

test('passes run in their group and chain, in list order; text-recognition passes only on such text', () => {
  const kall: string[] = [];
  const merk = (navn: string) => (funn: Funn[]) => {
    kall.push(navn);
    return funn;
  };
  const ekstra: Pass[] = [
    { navn: 'tabellrader', gruppe: 'kilde', kjede: 'begge', kjør: () => [{ type: 'annet', text: 'Hei', start: 0, end: 3, confidence: 0.6, source: 'regel' }] },
    { navn: 'persontrimming', gruppe: 'etterpass', kjede: 'begge', kjør: merk('persontrimming') },
    { navn: 'maskinlestEkstra', gruppe: 'etterpass', kjede: 'begge', bareMaskinlest: true, kjør: merk('maskinlestEkstra') },
    { navn: 'aldre', gruppe: 'etterpass', kjede: 'full', kjør: merk('aldre') },
    { navn: 'emnenavn', gruppe: 'emnenavn', kjede: 'begge', kjør: merk('emnenavn') },
  ];
  const d = lagDetektor([...PASSER, ...ekstra]);
  const funn = d.finnFunn('Hei der', 'x');
  assert.deepEqual(kall, ['persontrimming', 'aldre', 'emnenavn']);
  assert.ok(funn.some((f) => f.type === 'annet'));
  kall.length = 0;
  d.finnFunnRent('Hei der', 'x');
  assert.deepEqual(kall, ['persontrimming', 'emnenavn'], 'the shorter chain skips the full-chain post passes');
  kall.length = 0;
  d.finnFunn('Hei der', 'x', undefined, undefined, { maskinlest: true });
  assert.deepEqual(kall, ['persontrimming', 'maskinlestEkstra', 'aldre', 'emnenavn']);
  assert.ok(!finnFunn('Hei der', 'x').some((f) => f.type === 'annet'), 'the engine\'s own list is left as it was');
});

test('the engine lists only passes that exist, each name once', () => {
  const navn = PASSER.map((p) => p.navn);
  assert.equal(new Set(navn).size, navn.length);
  for (const p of PASSER) assert.equal(typeof p.kjør, 'function', p.navn);
});

test('the shorter entry adds roles and, for a small world, city names', () => {
  const funn = finnFunnRent('Saksbehandler Kari Hansen i Bergen, 42 år', 'x', undefined, 'lite');
  assert.deepEqual(funn.map((f) => [f.type, f.text]), [['yrke', 'Saksbehandler'], ['person', 'Kari Hansen'], ['address', 'Bergen'], ['alder', '42 år']]);
  assert.ok(!finnFunn('Saksbehandler Kari Hansen i Bergen, 42 år', 'x').some((f) => f.type === 'yrke'));
});

test('a plus sign and invisible characters in the source: addresses keep their "+", names lose the soft hyphen', () => {
  const tekst = 'Skriv til ola+nav@firma.com eller Kari Han\u00adsen';
  const funn = finnFunn(tekst, 'x');
  assert.deepEqual(funn.map((f) => [f.type, tekst.slice(f.start, f.end)]), [['email', 'ola+nav@firma.com'], ['person', 'Kari Han\u00adsen']]);
  assert.equal(funn[1].text, 'Kari Hansen');
});

test('block views: lines of blocks, and neighbour pairs that keep tracked readings apart', async () => {
  const { blokklinjer, naboPar } = await import('./pipeline');
  const tekst = 'a\n\nb\nc';
  assert.deepEqual(blokklinjer(tekst, [{ start: 0, end: 6 }]), [{ start: 0, end: 1 }, { start: 3, end: 4 }, { start: 5, end: 6 }]);
  const b = (navn: string, avsnitt?: number, lesning?: number) =>
    ({ start: 0, end: 0, navn, ...(avsnitt === undefined ? {} : { sporet: { avsnitt, lesning } }) });
  const blokker = [b('før'), b('slettet', 1, 0), b('satt inn', 1, 1), b('etter')];
  const par = naboPar(blokker).map(([x, y]) => `${x.navn}>${y.navn}`);
  assert.deepEqual(par, ['før>slettet', 'før>satt inn', 'slettet>etter', 'satt inn>etter']);
  assert.ok(!par.includes('slettet>satt inn'));
  assert.deepEqual(naboPar([b('x'), b('y'), b('z')]).map(([x, y]) => x.navn + y.navn), ['xy', 'yz']);
});

test('a block text that comes back is searched once and gives the same findings at every place', () => {
  // Repeated letters, a repeated signature line and a line that differs by one digit: each
  // repetition's findings must be its own spans, not the first copy's.
  const brev = `${BREV}\n\n${BREV.replace('15038523462', '15038523463')}\n\n${BREV}\n\nPer Johansen\nPer Johansen`;
  const tomt = { regelfunn: new Map(), personkontekst: new Map() };
  // With the pool's (here empty) lookup every block is searched on its own: the plain road.
  const hverBlokk = medForhåndsfunn(tomt, () => finnFunn(brev, 'doc-1'));
  const funn = finnFunn(brev, 'doc-1');
  const utenId = (l: readonly Funn[]) => l.map(({ id: _id, ...f }) => f);
  assert.deepEqual(utenId(funn), utenId(hverBlokk));
  for (const f of funn) assert.equal(brev.slice(f.start, f.end), f.text);
  assert.equal(funn.filter((f) => f.text === 'Ola Hansen').length, 3);
  assert.equal(funn.filter((f) => f.text === 'Per Johansen').length, 5);
  assert.deepEqual(
    funn.filter((f) => f.type === 'fnr').map((f) => [f.text, f.confidence]),
    [['15038523462', 0.99], ['15038523463', 0.8], ['15038523462', 0.99]],
  );
  // Nothing of one call is kept for the next.
  assert.deepEqual(utenId(finnFunn(brev, 'doc-1')), utenId(funn));
});

test('a known first name that ends a mail subject after an absence word, a word of concern or a dash is a person', () => {
  const uten = lagDetektor(PASSER.filter((p) => p.navn !== 'emnenavn'));
  const navn = (t: string, d = finnFunnRent): string[] => d(t, 't').filter((f) => f.type === 'person').map((f) => f.text);
  const tilfeller: Array<[string, string[]]> = [
    ['Emne: Sykmelding – Kari\n\nSe vedlegg.', ['Kari']],
    ['Emne: Fravær for Ola 3b', ['Ola']],
    ['Subject: Vedrørende Ingrid', ['Ingrid']],
    // Not at the subject's end, and a first name that is an ordinary word, give nothing.
    ['Emne: Sykmelding – Kari kommer i morgen', []],
    ['Emne: Fravær - Finn', []],
  ];
  for (const [t, ventet] of tilfeller) {
    assert.deepEqual(navn(t), ventet, t);
    assert.deepEqual(navn(t, uten.finnFunnRent), [], t);
  }
});
