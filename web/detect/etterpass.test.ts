import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const personer = (t: string): string[] =>
  finnFunn(t, 'd')
    .filter((f) => f.type === 'person')
    .map((f) => f.text);

test('context shows a capitalised word to be no person: the ads site, a car, a place, a verb opening a sentence', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Sykkelen ble lagt ut på Finn.', []],
    ['Jeg fant den på Finn.no i går.', []],
    ['I går kom Finn hjem.', ['Finn']],
    ['Hun kjørte en Renault Zoe til Bergen.', []],
    ['Han bur i Førde no.', []],
    ['Ring Hansen i morgen.', ['Hansen']],
    ['Ring meg i morgen, Per.', ['Per']],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(personer(t), forventet, t);
});

test('occupations, relations, offices and care services are found; a label alone is none', () => {
  const funn = (t: string): string[] => finnFunn(t, 'd').map((f) => `${f.type}:${f.text}`);
  const tilfeller: Array<[string, string[]]> = [
    [
      'Kari Hansen jobber som sykepleier ved NAV Lillehammer.',
      ['person:Kari Hansen', 'yrke:sykepleier', 'virksomhet:NAV Lillehammer'],
    ],
    ['Stilling: seniorrådgiver', ['yrke:seniorrådgiver']],
    ['Stilling:', []],
    [
      'Saken gikk til Statsforvalteren i Oslo og Viken og Fastlegehuset Sentrum.',
      ['virksomhet:Statsforvalteren i Oslo og Viken', 'virksomhet:Fastlegehuset Sentrum'],
    ],
    ['Hjemmetjenesten Nord besøker henne daglig.', ['virksomhet:Hjemmetjenesten Nord']],
    ['Ho er gift med ein fiskar, og hennar søster bur i Oslo.', ['relasjon:gift med', 'relasjon:hennar søster']],
    ['Han er utdannet elektriker.', ['yrke:elektriker']],
    ['Ho er fastlege i Voss.', ['yrke:fastlege']],
    ['Reglane er vanlege, og det er arbeider på vegen.', []],
  ];
  for (const [t, forventet] of tilfeller)
    assert.deepEqual(
      funn(t).filter((f) => !f.startsWith('address')),
      forventet,
      t,
    );
});

test('a street glued to a name is an address, a suffix joins the name, a nickname between its parts is the person', () => {
  const funn = (t: string) => finnFunn(t, 'd');
  const gate = funn('Kari Hansen Storgata 5 er adressen.').map((f) => `${f.type}:${f.text}`);
  assert.deepEqual(gate, ['person:Kari Hansen', 'address:Storgata 5']);
  assert.deepEqual(
    funn('Peter Olsen jr. kom.').map((f) => f.text),
    ['Peter Olsen jr.'],
  );
  assert.deepEqual(
    funn('Jeg heter Kari A.-Hansen.').map((f) => f.text),
    ['Kari A.-Hansen'],
  );
  const kalle = funn('Jon «Pelle» Hansen kom. Senere sa Pelle Hansen nei.').filter((f) => f.type === 'person');
  assert.equal(kalle[0].text, 'Jon «Pelle» Hansen');
  assert.ok(
    kalle.every((f) => f.entityKey === 'person:jon hansen'),
    kalle.map((f) => `${f.text}=${f.entityKey}`).join(', '),
  );
});

test('ages by the time of the birthday, Nynorsk secrets, farm numbers by a person, names from e-mail addresses, names in a heading', () => {
  const funn = (t: string): string[] => finnFunn(t, 'd').map((f) => `${f.type}:${f.text}`);
  const tilfeller: Array<[string, string[]]> = [
    ['Hun fylte 50 i fjor.', ['alder:50']],
    ['Passordet hennar er Sol2024!', ['secret:Sol2024!']],
    ['Ola Nordmann eier gnr. 12 bnr. 34 i Lier.', ['person:Ola Nordmann', 'address:gnr. 12 bnr. 34']],
    ['Reguleringsplan for gnr. 12 bnr. 34 er vedtatt.', []],
    ['Fra: Ola Nordmann <ola.nordmann@firma.no>', ['person:Ola Nordmann', 'email:ola.nordmann@firma.no']],
    [
      'Kontakt ola.nordmann@firma.no. Nordmann, Ola er ansvarlig.',
      ['email:ola.nordmann@firma.no', 'person:Nordmann, Ola'],
    ],
    ['Skriv til faktura.mottak@firma.no', ['email:faktura.mottak@firma.no']],
    ['KLAGE FRA KARI HANSEN PÅ VEDTAK', ['person:KARI HANSEN']],
    ['Ho bur i storgata 5, 0150 oslo.', ['address:storgata 5', 'postnr:0150 oslo']],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(funn(t), forventet, t);
});

test('a word of a first.last address alone near it takes the whole name; beside another name word it is someone else', () => {
  const tekst = 'Fra: trond.eikeland@firma.no\n\nSom Eikeland sa i møtet, kommer rapporten. Anne Eikeland og Trond Berg deltok.\nTrond Sagen kom sent.';
  const f = finnFunn(tekst, 'd').filter((x) => x.type === 'person');
  assert.deepEqual(
    f.map((x) => `${x.text}=${x.entityKey}`),
    ['Eikeland=person:trond eikeland', 'Anne Eikeland=person:anne eikeland', 'Trond Berg=person:trond berg', 'Trond Sagen=person:trond sagen'],
  );
  // A surname that is also an ordinary word is taken inside a sentence, not where a sentence opens.
  const berg = finnFunn('Til: kari.berg@firma.no\n\nBerg og dal er fint. Vi ringte Berg i går.', 'd').filter((x) => x.type === 'person');
  assert.deepEqual(berg.map((x) => `${x.text}=${x.helhet}`), ['Berg=Kari Berg']);
  assert.equal(berg[0].start, 'Til: kari.berg@firma.no\n\nBerg og dal er fint. Vi ringte '.length);
});

test('a medicine with a dose beside a person is health information; a word of the language is no medicine', () => {
  const helse = (t: string): string[] =>
    finnFunn(t, 'd')
      .filter((f) => f.type === 'health')
      .map((f) => f.text);
  assert.ok(helse('Kari Hansen bruker Paracet ved behov.').includes('Paracet'));
  assert.ok(!helse('Kari Hansen tok Vitaminer 2 tabletter.').includes('Vitaminer'));
  assert.deepEqual(helse('Kari Hansen møtes 12/5.'), []);
});

test('a surname before a comma joins the first names found after it', () => {
  const p = finnFunn('Bakkevold, Tone Merete\nLunde, Siri\n', 'd').filter((f) => f.type === 'person');
  assert.deepEqual(
    p.map((f) => f.text),
    ['Bakkevold, Tone Merete', 'Lunde, Siri'],
  );
  assert.equal(p[0].entityKey, 'person:tone merete bakkevold');
  // After a label, and in running text with two first names, the surname found alone joins too.
  for (const [t, nøkkel] of [
    ['Deltaker: Berg, Ola Johan\n', 'person:ola johan berg'],
    ['Vi har fått klage fra Nilsen, Anne Lise om vedtaket.', 'person:anne lise nilsen'],
  ]) {
    assert.deepEqual(finnFunn(t, 'd').filter((f) => f.type === 'person').map((f) => f.entityKey), [nøkkel], t);
  }
});

test('a nickname given after a person with "kalt" is the same person', () => {
  for (const t of ['Per Hansen (kalt Pelle) kom i går.', 'Per Hansen, som blir kalt «Pelle», ringte.']) {
    const p = finnFunn(t, 'd').filter((f) => f.type === 'person');
    assert.deepEqual(
      p.map((f) => [f.text, f.entityKey]),
      [
        ['Per Hansen', 'person:per hansen'],
        ['Pelle', 'person:per hansen'],
      ],
      t,
    );
  }
});

test('a first name ending a line and a double surname beginning the next are one name', () => {
  const p = (t: string) =>
    finnFunn(t, 'd')
      .filter((f) => f.type === 'person')
      .map((f) => [f.text, f.entityKey]);
  assert.deepEqual(p('Vinneren var Aksel\nLund Svindal i går.'), [
    ['Aksel', 'person:aksel lund svindal'],
    ['Lund Svindal', 'person:aksel lund svindal'],
  ]);
  assert.deepEqual(p('Vi ringte Kari\nNilsen Tromsø i dag.'), [
    ['Kari', 'person:kari nilsen'],
    ['Nilsen', 'person:kari nilsen'],
  ]);
});

test('in a sheet, the organisation number of a row that names a sole proprietorship is an identity number', () => {
  const celler: Array<[string, number, number]> = [
    ['Leverandør', 0, 0], ['Org.nr', 1, 0], ['Form', 2, 0],
    ['Hansen Snekkeri', 0, 1], ['987654325', 1, 1], ['ENK', 2, 1],
    ['Bygg', 0, 2], ['923609016', 1, 2], ['AS', 2, 2],
  ];
  let tekst = '';
  const blokker = celler.map(([v, kol, rad]) => {
    const start = tekst.length;
    tekst += `${v}\n`;
    return { start, end: start + v.length, celle: { ark: 'A', kol, rad } };
  });
  const f = finnFunn(tekst, 'd', blokker).filter((x) => x.type === 'idnr' || x.type === 'orgnr');
  assert.deepEqual(f.map((x) => `${x.type}:${x.text}:${x.entityKey}`), ['idnr:987654325:idnr:987654325', 'orgnr:923609016:orgnr:923609016']);
  // A delimited record, with the form written out; a municipality's row keeps its number.
  const csv = 'Leverandør;Org.nr;Form\nHansen Snekkeri;987654325;Enkeltpersonforetak\nSkien kommune;923609016;Enkeltpersonforetak\n';
  const g = finnFunn(csv, 'c').filter((x) => x.type === 'idnr' || x.type === 'orgnr');
  assert.deepEqual(g.map((x) => `${x.type}:${x.text}`), ['idnr:987654325', 'orgnr:923609016']);
});

test('a special-category word that heads a title, a title column, the column names or a short list is about nobody', () => {
  const helse = (tekst: string): string[] => finnFunn(tekst, 't').filter((f) => f.type === 'health').map((f) => f.text);
  const tabell: Array<[string, string[]]> = [
    ['Emne: Epikrise – Kari Hansen\nKari Hansen fikk epikrise.', ['epikrise']],
    ['Tittel;Ansvarlig\nEpikrise;Kari Hansen\n', []],
    ['Allergier;Diagnose;Navn\nja;nei;Kari Hansen\n', []],
    ['# Tema\nEpikrise, Allergi, Legevakt\nKari Hansen var på legevakt.', []],
    // Said of the person in the row, or in a column that is no title: kept.
    ['Navn;Merknad\nKari Hansen;Allergier\n', ['Allergier']],
    ['Kari Hansen har diagnose;ja\n', ['diagnose']],
  ];
  for (const [tekst, venter] of tabell) assert.deepEqual(helse(tekst), venter, tekst);
});

test('a birth date in a table line: a purpose word before it must be a word of its own and not the person', () => {
  const datoer = (t: string): string[] =>
    finnFunn(t, 'd')
      .filter((f) => f.type === 'date')
      .map((f) => `${f.text}${f.fødselsdato ? '*' : ''}`);
  const tilfeller: Array<[string, string[]]> = [
    ['Peter Linden\t12.03.1980\tOslo\nKari Hansen\t01.02.1975\tBergen', ['12.03.1980*', '01.02.1975*']],
    ['Hansen, Dag\t12.03.1980\tOslo', ['12.03.1980*']],
    ['Kari Hansen;møte: 12.03.1980;Oslo', ['12.03.1980']],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(datoer(t), forventet, t);
});

test('a lone first name: a phone number after it leaves it a name, a count or a date does not, an initial joins it', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Ring Kari 90 12 34 56 i morgen.', ['Kari']],
    ['Han kjøpte en Nova 5 i fjor.', []],
    ['Vi møtte Kari H. i går.', ['Kari H.']],
    ['Vi sees Tor 12.3. kl 10.', []],
    ['Kari kom i Mai 2024.', ['Kari']],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(personer(t), forventet, t);
  const [kari] = finnFunn('Vi møtte Kari H. i går.', 'd').filter((f) => f.type === 'person');
  assert.equal(kari.entityKey, 'person:kari');
});
