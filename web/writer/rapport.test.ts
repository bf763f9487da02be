import { test } from 'node:test';
import { BYGGLINJE } from './bygg';
import assert from 'node:assert/strict';
import { plassholdertegn } from './plassholdere';
import { etterkontrollLinje, lagRapport, tellFunn, type Rapportgrunnlag } from './rapport';
import { ikkeVurdert, restrisiko, somIkkeVurdert } from './restrisiko';

const grunnlag = (ekstra: Partial<Rapportgrunnlag> = {}): Rapportgrunnlag => ({
  kildelinje: 'Kilde: Saker',
  mappe: 'Saker-klar',
  mappekjøring: true,
  skrevet: 2,
  mangler: 0,
  byttet: { godtatt: 4, alle: 4 },
  metodelinjer: ['Metode: Full rens.'],
  merking: 'kort',
  nøkkel: { id: 'K7Q2', personer: 4, skrivemåter: 5 },
  godtatteTyper: ['person', 'fnr', 'phone', 'email'],
  risiko: restrisiko([]),
  perType: [['Person', 1], ['Fødselsnummer', 1], ['Telefon', 1], ['E-post', 1]],
  kontrolltekst: 'Kontrollert: ingen av verdiene står igjen i kopiene.',
  etterkontroll: etterkontrollLinje({ antall: 2, endret: 0, borte: 0 }),
  ...ekstra,
});
const ingenRens = { rens: (t: string) => t, finnerNoe: () => false, forelder: '/home/kari/Dokumenter' };

test('the report of a clean run, line by line', () => {
  const r = lagRapport(grunnlag(), ingenRens);
  assert.equal(r.holdt, false);
  assert.equal(
    r.tekst,
    [
      'Nivra — eksportrapport',
      BYGGLINJE,
      'Kilde: Saker',
      'Skrevet: Saker-klar (ved siden av kilden)',
      'Filer: 2',
      'Byttet ut: 4 av 4',
      'Metode: Full rens.',
      'Spor: Nivra.',
      'Merking: korte koder i teksten, med kodeliste bak i hver kopi. Fulle koder med nøkkel K7Q2 (AES-SIV). 4 personer og verdier, 5 skrivemåter.',
      'Motor: norske regler',
      '',
      'Funnet, delt etter hva det er (originale verdier er ikke tatt med):',
      '  Direkte identifikatorer: 4',
      '',
      'Restrisiko: Lav. Ingen person har nok indirekte opplysninger igjen til å kunne pekes ut.',
      '',
      'Merk: kopien er pseudonymisert, ikke anonymisert. Så lenge originalen',
      'finnes, kan de to kobles, og kopien er fortsatt en personopplysning.',
      'Navn og numre er det Nivra tar sikrest. Følsomme opplysninger skrevet i vanlige',
      'setninger tas når de kjennes igjen, men ikke alltid: les kopier av saker om',
      'enkeltpersoner før de deles.',
      'Hver full kode i kodelisten har teksten i seg, kryptert med AES-SIV. Med nøkkel',
      'K7Q2 gjøres den om til nøyaktig den teksten som sto der, også på en',
      'annen maskin der nøkkelen er gjenopprettet. Den som har nøkkelen, kan lese',
      'alt i kopien. Ta vare på de 24 ordene (Nivra → Pseudonymer): uten dem kan',
      'ingen gjøre kopien om om maskinen går tapt.',
      '',
      'Antall per type:',
      'Person: 1',
      'Fødselsnummer: 1',
      'Telefon: 1',
      'E-post: 1',
      '',
      'Kontrollert: ingen av verdiene står igjen i kopiene.',
      '',
      'Originalmappen er uendret. Kontrollert etterpå: 2 filer, samme størrelse.',
    ].join('\n'),
  );
});

test('a remnant gives the warning block and its list, without a missing part', () => {
  const r = lagRapport(grunnlag({ lister: { igjen: ['brev.txt — Telefon: 1 sted'] } }), ingenRens);
  assert.match(r.tekst, /\nFiler: 2\n/);
  assert.match(
    r.tekst,
    /\nADVARSEL: i noen kopier står noe igjen etter rensingen\. Kopiene er skrevet; se listen under for hva og hvor\.\n\nSkrevet, men noe står igjen \(se over det før kopien sendes\):\nbrev\.txt — Telefon: 1 sted\n\n/,
  );
  assert.doesNotMatch(r.tekst, /Kontrollert: ingen/);
});

test('a run of only unreadable files', () => {
  const r = lagRapport(
    grunnlag({ skrevet: 0, mangler: 3, byttet: { godtatt: 0, alle: 0 }, risiko: somIkkeVurdert(ikkeVurdert()), lister: { ikkeLest: ['a.doc — skadet', 'b.doc — skadet', 'c.doc — skadet'] } }),
    ingenRens,
  );
  assert.match(r.tekst, /\nFiler: 0 av 3 — 3 ligger ikke i kopimappen \(se under\)\n/);
  assert.match(r.tekst, /\nRestrisiko: Ikke vurdert: ingen kopi ble skrevet\.\n/);
  assert.match(r.tekst, /\nKunne ikke leses — ikke renset, og ligger ikke i kopimappen:\na\.doc — skadet\n/);
});

test('cleaning never touches counts, and a leaked path holds the report back', () => {
  // A cleaner that would replace any 11-digit run, as a national number would be.
  const rens = { ...ingenRens, rens: (t: string) => t.replace(/\d{11}/gu, '[FØDSELSNUMMER_1]') };
  const mange = lagRapport(grunnlag({ byttet: { godtatt: 12345678901, alle: 12345678901 } }), rens);
  assert.match(mange.tekst, /Byttet ut: 12345678901 av 12345678901/);

  const lekker = lagRapport(grunnlag({ lister: { merknader: ['/home/kari/Dokumenter/Saker/a.txt — rart'] } }), ingenRens);
  assert.equal(lekker.holdt, true);
  assert.equal(
    lekker.tekst,
    [
      'Nivra — eksportrapport',
      BYGGLINJE,
      'Kilde: Saker',
      'Skrevet: Saker-klar (ved siden av kilden)',
      'Filer: 2',
      'Byttet ut: 4 av 4',
      'Metode: Full rens.',
      '',
      'Rapporten er holdt tilbake: en linje i den inneholdt fortsatt en opplysning som skulle vært borte.',
      'Kopiene er kontrollert hver for seg før de ble skrevet.',
      'Originalmappen er uendret. Kontrollert etterpå: 2 filer, samme størrelse.',
    ].join('\n'),
  );
  assert.equal(lagRapport(grunnlag(), { ...ingenRens, finnerNoe: () => true }).holdt, true);
});

test('method lines per marking', () => {
  const linje = (g: Partial<Rapportgrunnlag>) => lagRapport(grunnlag(g), ingenRens).tekst.split('\n').filter((l) => l.startsWith('Merking') || l.startsWith('Hjemmel') || l.startsWith('La stå'));
  assert.deepEqual(linje({ merking: 'lapp', nøkkel: undefined, lappEksempel: '[Person 4]' }), ['Merking: merkelapper med faste numre («[Person 4]»). De kan ikke gjøres om.']);
  assert.deepEqual(linje({ merking: 'lapp', nøkkel: undefined, lappEksempel: '[Telefon 15038512363]' }), [
    'Merking: merkelapper med faste numre («[Telefon 15038512363]»). De kan ikke gjøres om.',
  ]);
  assert.deepEqual(linje({ merking: 'lapp', nøkkel: undefined }), ['Merking: merkelapper med faste numre («[Person 4814887]»). De kan ikke gjøres om.']);
  assert.deepEqual(linje({ merking: 'svart', nøkkel: undefined, hjemmel: true }), [
    'Merking: svart sladd. Hver kopi er en PDF, og under feltene står ingenting. Det kan ikke gjøres om.',
    'Hjemmel står på hvert felt. Hele hjemlene står i «Hjemler for sladdingen.txt».',
  ]);
  assert.deepEqual(linje({ merking: 'full', enkeltBeholdt: 1 }), [
    'Merking: pseudonymer med nøkkel K7Q2 (AES-SIV). 4 personer og verdier, 5 skrivemåter.',
    'La stå på ett sted: 1 forekomst står som i originalen.',
  ]);
});

test('after-check lines and placeholders', () => {
  assert.equal(etterkontrollLinje(undefined), 'Originalmappen kunne ikke kontrolleres etterpå.');
  assert.equal(etterkontrollLinje({ antall: 1, endret: 0, borte: 0 }), 'Originalmappen er uendret. Kontrollert etterpå: 1 fil, samme størrelse.');
  assert.equal(etterkontrollLinje({ antall: 3, endret: 1, borte: 2 }), 'ADVARSEL: originalmappen er ikke som før — 1 endret, 2 borte.');
  const p = plassholdertegn();
  const t = p.tallI('fnr 01018012345 og 7 og 7');
  assert.doesNotMatch(t, /\d/);
  assert.equal(p.settInn(t), 'fnr 01018012345 og 7 og 7');
  for (let i = 0; i < 30; i++) p.tall(i * 1000 + 1);
  assert.equal(p.settInn(p.tallI('29001')), '29001');
});

test('counts: kept findings replaced anyway count as replaced', () => {
  const t = tellFunn(
    [
      { id: 'a', type: 'person', accepted: true },
      { id: 'b', type: 'fnr', accepted: true },
      { id: 'c', type: 'person', accepted: false },
      { id: 'd', type: 'email', accepted: false, fileId: 'd1', text: 'x@y.no' },
      { id: 'e', type: 'phone', accepted: false },
    ],
    new Set(['c']),
    new Set(['d1x@y.no']),
  );
  assert.deepEqual(t.byttet, { godtatt: 4, alle: 5 });
  assert.deepEqual(t.perType, [['Fødselsnummer', 1], ['Person', 1]]);
  assert.deepEqual(t.beholdtPerType, [['Telefon', 1]]);
  assert.deepEqual(t.byttetLikevelPerType, [['E-post', 1], ['Person', 1]]);
});
