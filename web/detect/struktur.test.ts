import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn, lagDetektor, PASSER } from './pipeline';
import { lesCsv, overskriftRolle } from './tabeller';
import { lesNavnecelle } from './struktur';

type Rad = { start: number; end: number };

/** Persons as "text" or "text=whole name" when they carry a whole name. */
const personer = (tekst: string, rader?: Rad[][]): string[] =>
  finnFunn(tekst, 't', undefined, rader)
    .filter((f) => f.type === 'person')
    .map((f) => (f.helhet ? `${f.text}=${f.helhet}` : f.text));

/** The rows a CSV reader hands over: one row of fields per line. */
function csvRader(tekst: string, skille = ';'): Rad[][] {
  const ut: Rad[][] = [];
  let start = 0;
  for (const linje of tekst.split('\n')) {
    if (linje.trim() !== '') {
      const rad: Rad[] = [];
      let a = start;
      for (const felt of linje.split(skille)) {
        rad.push({ start: a, end: a + felt.length });
        a += felt.length + 1;
      }
      ut.push(rad);
    }
    start += linje.length + 1;
  }
  return ut;
}

test('a form with name fields gives the parts one whole name', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Søknad\n\nFornavn: Kari\nEtternavn: Nordmann\nAdresse: kommer', ['Kari=Kari Nordmann', 'Nordmann=Kari Nordmann']],
    ['Etternavn\nHANSEN\nFornavn\nOLA', ['HANSEN=Ola Hansen', 'OLA=Ola Hansen']],
    [
      'Fornavn og mellomnavn: Per Kristian\nEtternavn: Berg',
      ['Per Kristian=Per Kristian Berg', 'Berg=Per Kristian Berg'],
    ],
    // Placeholders and instructions in the value place are no names.
    ['Fornavn: Ukjent\nEtternavn: Ikke oppgitt', []],
    // Labels further on in a line, and the French surname label.
    ['Fornavn: Kari   Etternavn: Nordmann', ['Kari=Kari Nordmann', 'Nordmann=Kari Nordmann']],
    ['Nom: DUPONT\tPrénom: Marie', ['DUPONT=Marie Dupont', 'Marie=Marie Dupont']],
    // An ordinary word behind a name label is a name only beside a known name.
    ['Fornavn: Tekst', []],
    ['Fornavn: (fylles ut av søker)', []],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(personer(tekst), ventet, tekst);
});

test('a label above or beside its value marks the value for what the label says', () => {
  const tilfeller: Array<[string, string, string]> = [
    ['Fødselsdato:\n12.03.1985', 'date', '12.03.1985'],
    ['Født\t12.03.1985\tOslo', 'date', '12.03.1985'],
    ['Mobil\n412 34 567', 'phone', '412 34 567'],
    // Up to two words after the label, and the document labels.
    ['Passord til ruteren:\nSommer2024x', 'secret', 'Sommer2024x'],
    ['Oppholdskort nr.\nAB1234567', 'idnr', 'AB1234567'],
  ];
  for (const [tekst, type, verdi] of tilfeller) {
    const f = finnFunn(tekst, 't').find((x) => x.text === verdi);
    assert.equal(f?.type, type, tekst);
    if (type === 'date') assert.equal(f?.fødselsdato, true, tekst);
  }
  // A password label closing its row is a column header, not the label of the next row's first cell.
  const tabell = 'Bruker\tPassord\nhytta\tSommer2024';
  assert.ok(!finnFunn(tabell, 't').some((f) => f.text === 'hytta' && f.type === 'secret'));
});

test('name columns of a CSV table and of a tab-separated sheet give persons, parts sharing one key', () => {
  const csv = 'Navn;Fødselsnummer;Telefon\nKari Nordmann;15058512181;41234567\nHansen, Ola;01010112345;92345678\n';
  assert.deepEqual(personer(csv, csvRader(csv)), ['Kari Nordmann', 'Hansen, Ola=Ola Hansen']);
  // Without the reader's rows (text from the clipboard) the delimited table is read from the text.
  assert.deepEqual(personer(csv), ['Kari Nordmann', 'Hansen, Ola=Ola Hansen']);
  const deler = 'Etternavn;Fornavn;Klasse\nNordmann;Kari;3B\nBerg;Per;3B\n';
  const f = finnFunn(deler, 't', undefined, csvRader(deler)).filter((x) => x.type === 'person');
  assert.deepEqual(
    f.map((x) => x.text),
    ['Nordmann', 'Kari', 'Berg', 'Per'],
  );
  assert.equal(f[0].entityKey, 'person:kari nordmann');
  assert.equal(f[1].entityKey, f[0].entityKey);
  const ark = 'Elev\tKlasse\tFravær\nKari Nordmann\t3B\t2\nOla Hansen\t3B\t0\n';
  assert.deepEqual(personer(ark), ['Kari Nordmann', 'Ola Hansen']);
});

test('a list of one column under a name header is that column', () => {
  assert.deepEqual(personer('Etternavn\nHansen\nBerg\nNordmann\n'), ['Hansen', 'Berg', 'Nordmann']);
  assert.deepEqual(personer('"Navn"\n"Kari Hansen"\n"Ola Berg"\n"Per"\n'), ['Kari Hansen', 'Ola Berg']);
  assert.deepEqual(personer('navn\nHansen, Kari\n\nSkrevet av noen.\n'), ['Hansen, Kari=Kari Hansen']);
  // A form or a letter that opens with a name label is no list.
  assert.deepEqual(personer('Navn\nBerg\nSkrevet: i dag\n'), []);
  assert.deepEqual(personer('Navn\nBord\nStol\nLampe\n'), []);
});

test('a general name column of single common words, and product tables, give nothing', () => {
  for (const tekst of [
    'Navn;Pris;Antall\nBord;1200;2\nStol;300;4\nLampe;250;1\n',
    'Navn\tType\tStørrelse\nRapport\tpdf\t20\nBudsjett\txlsx\t12\n',
    'Kunde;Beløp\nNordmann Bygg AS;1200\nHansen Rør AS;300\n',
    'Navn\tPris (kr)\nKaffe Arabica\t49\nTe Earl Grey\t39\n',
    'Navn\tAreal\tEtasje\nStore Ask\t40\t2\nLille Bjørk\t12\t3\n',
    'Navn;Org nummer\nBerg Elektro;912345678\n',
  ])
    assert.deepEqual(personer(tekst, csvRader(tekst, tekst.includes('\t') ? '\t' : ';')), [], tekst);
  const betalere = 'Navn;Beløp (kr)\nHansen, Kari;200\nBerg, Ola;300\n';
  assert.deepEqual(personer(betalere, csvRader(betalere)), ['Hansen, Kari=Kari Hansen', 'Berg, Ola=Ola Berg']);
  // One word that the domain of the row's address holds is the firm; a known name stays a person.
  for (const [tekst, forventet] of [
    ['Kontaktperson;E-post\nFjellsport;post@fjellsport.no\nKari Hansen;kari@hansen.no\n', ['Kari Hansen']],
    ['Kontaktperson;Nettside\nTrollbygg;www.trollbygg.no\nOla Berg;www.ola.no\n', ['Ola Berg']],
    ['Kontaktperson;E-post\nHansen;post@hansen.no\n', ['Hansen']],
  ] as const)
    assert.deepEqual(personer(tekst, csvRader(tekst)), forventet, tekst);
});

test('a surname cell beside a first-name cell, and a birth date beside five digits, are one entity', () => {
  const rad = 'Hansen\tKari\t150585\t12181';
  const f = finnFunn(rad, 't');
  const p = f.filter((x) => x.type === 'person');
  assert.deepEqual(
    p.map((x) => x.entityKey),
    ['person:kari hansen', 'person:kari hansen'],
  );
  const n = f.filter((x) => x.type === 'fnr');
  assert.equal(n.length, 2, JSON.stringify(f));
  assert.equal(n[0].entityKey, n[1].entityKey);
});

test('signatures, meeting lists and class lists give their names', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Takk for i dag.\n\nMed vennlig hilsen\nTrine Solberg\nRådgiver', ['Trine Solberg']],
    ['Takk for i dag.\n\nMvh\n\nKnut', ['Knut']],
    ['Vennlig hilsen Ingrid Bakke', ['Ingrid Bakke']],
    ['Til stede: Kari Nordmann, Ola Hansen og Per\n\nSak 1', ['Kari Nordmann', 'Ola Hansen', 'Per']],
    ['Til stede: Kari Nordmann,\nOla Hansen og\nK. Berg\nSak 1: budsjett', ['Kari Nordmann', 'Ola Hansen', 'K. Berg']],
    ['Referent: Lise Haugen (sekretær)', ['Lise Haugen']],
    ['Klasseliste 3B\n1. Nordmann, Kari\n2. Hansen, Ola\n', ['Nordmann, Kari=Kari Nordmann', 'Hansen, Ola=Ola Hansen']],
    ['Berg, Per (f. 2011)', ['Berg, Per=Per Berg']],
    // A list label with no names after it, and a greeting before an ordinary line.
    ['Til stede: alle styremedlemmer.', []],
    ['Med vennlig hilsen\nOslo kommune', []],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(personer(tekst), ventet, tekst);
});

test('display names in an e-mail header block are persons unless they name the sender firm', () => {
  const hode =
    'Fra: Hansen, Lise <lise.hansen@gmail.com>\nSendt: 3. mars 2024 10:12\nTil: Ola Hansen <ola@firma.no>\nKopi: Regnskap <post@firma.no>\nEmne: Møtet';
  assert.deepEqual(personer(hode), ['Hansen, Lise=Lise Hansen', 'Ola Hansen']);
  const firma = 'Fra: Solberg Regnskap <post@solberg.no>\nEmne: Faktura';
  assert.deepEqual(personer(firma), []);
});

test('the delimited table reader finds the separator and refuses prose', () => {
  const t = lesCsv('sep=,\nnavn,alder\n"Nordmann, Kari",40\n');
  assert.equal(t?.skille, ',');
  assert.equal(t?.hode, 1);
  assert.equal(t?.poster[2].felt.length, 2);
  assert.equal(lesCsv('Hei, dette er en setning.\nOg en til, med komma.\n'), null);
  assert.equal(lesCsv('Hva heter du?;Svar\nKari;ja\n'), null);
});

test('header roles and the cell name parser', () => {
  const roller: Array<[string, string | null]> = [
    ['Etternavn', 'etternavn'],
    ['Fornavn (alle)', 'fornavn'],
    ['Navn', 'generell'],
    ['Elevens navn', null],
    ['Elevs navn', 'hel'],
    ['Navn på barnet', 'hel'],
    ['Kunde', 'svak'],
    ['Produktnavn', null],
  ];
  for (const [h, r] of roller) assert.equal(overskriftRolle(h), r, h);
  const celle = (s: string, del = false) => {
    const n = lesNavnecelle(s, 0, s.length, del);
    return n ? s.slice(n.start, n.end) + (n.snudd ? '=' + n.snudd : '') : null;
  };
  assert.equal(celle('Dr. Kari Nordmann (lege)'), 'Kari Nordmann');
  assert.equal(celle('Nordmann, Kari 41234567'), 'Nordmann, Kari=Kari Nordmann');
  assert.equal(celle('Kari nordmann'), null);
  assert.equal(celle('Nordmann Bygg AS'), null);
  assert.equal(celle('Stol'), null);
  assert.equal(celle('Stol', true), 'Stol');
  assert.equal(celle('kari@firma.no'), null);
});

test('a name right after a JSON escape is found whole at its place in the raw text', () => {
  const json = '{"a": "Hei\\n\\nPer Hansen kom.\\tOla Nordmann"}';
  const f = finnFunn(json, 't').filter((x) => x.type === 'person');
  assert.deepEqual(
    f.map((x) => json.slice(x.start, x.end)),
    ['Per Hansen', 'Ola Nordmann'],
  );
  // Outside JSON a backslash stays a backslash: a Windows path is no escape.
  const sti = 'Lagret i C:\\temp\\nina';
  assert.ok(!finnFunn(sti, 't').some((x) => x.text === 'ina'));
});

test('a lone first name in a mail takes the whole name of its header line', () => {
  const post =
    'Fra: Kari Hansen <kari.hansen@gmail.com>\nSendt: 3. mars 2025 10:12\nTil: Per Olsen <per@firma.no>\nEmne: Møtet\n\nHei Per,\n\nTakk for sist.\n';
  const per = (d = finnFunn): string[] =>
    d(post, 'e')
      .filter((f) => f.type === 'person' && f.text === 'Per')
      .map((f) => f.entityKey);
  assert.deepEqual(per(), ['person:per olsen']);
  assert.deepEqual(per(lagDetektor(PASSER.filter((p) => p.navn !== 'navnFraEposthoder')).finnFunn), ['person:per']);
  // Two header names that share the word leave it alone; so does a text without a header block.
  assert.deepEqual(
    per((t, id) =>
      finnFunn(
        t.replace('Til: Per Olsen <per@firma.no>', 'Til: Per Olsen <per@firma.no>, Per Berg <per.berg@gmail.com>'),
        id,
      ),
    ),
    ['person:per'],
  );
  assert.ok(finnFunn('Hei Per,\n\nTakk for sist.\n', 'e').every((f) => f.entityKey !== 'person:per olsen'));
});

test('a row read as one line gives a name or a national number written across its cells, one finding a cell', () => {
  const funn = (tekst: string): string[] =>
    finnFunn(tekst, 't')
      .filter((f) => f.type === 'person' || f.type === 'fnr')
      .map((f) => `${f.text}=${f.helhet ?? ''}`);
  const tilfeller: Array<[string, string[]]> = [
    ['Kari\tNordmann\t41234567', ['Kari=Kari Nordmann', 'Nordmann=Kari Nordmann']],
    ['Per\tOla\tBerg', ['Per=Per Ola Berg', 'Ola=Per Ola Berg', 'Berg=Per Ola Berg']],
    // One digit split off into a cell of its own is read back into the number.
    ['Ola Hansen\t150585 1218\t1', ['Ola Hansen=', '150585 1218=150585 12181', '1=150585 12181']],
    // Two runs of digits that make eleven together.
    ['Ola Hansen\t1505851\t2181', ['Ola Hansen=', '1505851=15058512181', '2181=15058512181']],
    // A place after a first name is no part of the name; a name in two cells of its own stays two.
    ['Kari\tOslo\tkommune', ['Kari=']],
    ['Kari Hansen\tKari Hansen', ['Kari Hansen=', 'Kari Hansen=']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(funn(tekst), ventet, tekst);
});

test('pipe tables are rows of cells in a text without layout, with or without a separator line', () => {
  const tilfeller: Array<[string, string, string]> = [
    ['| Passord | Sommer2024 |\n| Portkode | 4711 |', 'Sommer2024', 'secret'],
    ['Felt | Verdi\n---|---\nFødselsdato | 12.03.1985', '12.03.1985', 'date'],
  ];
  for (const [tekst, verdi, type] of tilfeller)
    assert.equal(finnFunn(tekst, 't').find((f) => f.text === verdi)?.type, type, tekst);
  // A line with a pipe in running text is no table row.
  assert.deepEqual(
    finnFunn('Passord | se vedlegg', 't').filter((f) => f.type === 'secret'),
    [],
  );
});

test('names no list knows, where a mail or a list says they are names', () => {
  const navn = (tekst: string): string[] =>
    finnFunn(tekst, 'm')
      .filter((f) => f.type === 'person')
      .map((f) => (f.helhet ? `${f.text}{${f.helhet}}` : f.text));
  const hode = 'From: Kari Hansen <kari@firma.no>\nSent: 1 March 2024\nSubject: Plan\n\n';
  const tabell: Array<[string, string[]]> = [
    // Quotation headers: the name is the address's, or the line holds a date and a time.
    ['Den 1. mars 2024 kl. 10:15 skrev Zbigwe Trantor <zt@firma.no>:\n> hei', ['Zbigwe Trantor']],
    ['On Mon, Mar 1, 2024 at 10:15 AM Zbigwe Trantor <zbigwe@gmail.com> wrote:\n> hi', ['Zbigwe Trantor']],
    ['Den 3. mai skrev Acme Support <support@acme.com>:\n> hei', []],
    // A first.last address names its display name, and a comma form is turned.
    ['Skriv til "Trantor, Zbigwe" <zbigwe.trantor@firma.no>', ['Trantor, Zbigwe{Zbigwe Trantor}']],
    // Closings after a header block; a mailbox's name is none.
    [`${hode}Hi,\nthanks.\n\nBest regards\nZbigwe Trantor | Acme`, ['Kari Hansen', 'Zbigwe Trantor']],
    [`${hode}Hello Team,\nok.\n\nThanks\nCustomer Service`, ['Kari Hansen']],
    // Inverted names under a list heading, or with a birth-year bracket.
    [
      'Klasseliste 5B\nTrantor, Zbigwe\nOkafor, Ngozi Ada\n',
      ['Trantor, Zbigwe{Zbigwe Trantor}', 'Okafor, Ngozi Ada{Ngozi Ada Okafor}'],
    ],
    ['Okafor, Ngozi (f. 2012)\n', ['Okafor, Ngozi{Ngozi Okafor}']],
    // A form's first-name and surname fields are one name.
    ['Fornavn: Zbigwe\nEtternavn: Trantor\nTelefon: 22334455\n', ['Zbigwe{Zbigwe Trantor}', 'Trantor{Zbigwe Trantor}']],
    ['Klasseliste\nBudsjett, Regnskap\n', []],
    // Initials and a surname in a meeting list.
    ['Deltakere: Kari Hansen; K. Okafor; A.B. Trantor; R. Budsjett\n', ['Kari Hansen', 'K. Okafor', 'A.B. Trantor']],
  ];
  for (const [tekst, venter] of tabell) assert.deepEqual(navn(tekst), venter, tekst);
});
