import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnSkrivemåter, lagErstatningsliste, navnedeler, type Listefunn } from './erstatningsliste';

const funn = (type: Listefunn['type'], text: string, entityKey: string, ekstra: Partial<Listefunn> = {}): Listefunn => ({
  type, text, entityKey, accepted: true, fileId: 'd1', ...ekstra,
});
const tekster = (l: ReturnType<typeof lagErstatningsliste>, key: string) => l.filter((e) => e.entityKey === key).map((e) => e.text);

test('variants added per category', () => {
  const tilfeller: Array<[Listefunn, string[]]> = [
    [funn('fnr', '010180 12345', 'f'), ['010180 12345', '01018012345', '1018012345']],
    [funn('phone', '+47 912 34 567', 'p'), ['+47 912 34 567', '912 34 567']],
    [funn('kontonr', '1234.56.78903', 'k'), ['1234.56.78903', '12345678903']],
    [funn('idnr', '1234567', 'i'), ['001234567', '1234567']],
    [funn('idnr', '0012345', 'i'), ['0012345']],
    [funn('address', 'Storgata 12B, 0155 Oslo', 'a'), ['Storgata 12B, 0155 Oslo', 'Storgata 12B']],
    [funn('date', 'mandag 12.03.2024', 'd'), ['mandag 12.03.2024', '12.03.2024']],
  ];
  for (const [f, venter] of tilfeller) assert.deepEqual(tekster(lagErstatningsliste([f]), f.entityKey), venter, f.text);
});

test('name parts, initials and accent-free forms of a person', () => {
  const l = lagErstatningsliste([funn('person', 'Kari Berit Lund', 'kbl'), funn('person', 'Åse Ødegård', 'åø')]);
  assert.deepEqual(tekster(l, 'kbl'), ['Kari Berit Lund', 'Berit', 'Kari', 'Lund', 'KBL']);
  assert.deepEqual(l.find((e) => e.text === 'KBL')?.stor, true);
  assert.ok(tekster(l, 'åø').includes('Odegard'));
  // Initials that spell a common abbreviation are not added.
  assert.ok(!tekster(lagErstatningsliste([funn('person', 'Nye Arbeids Velferd', 'n')]), 'n').includes('NAV'));
  assert.ok(navnedeler('Ola Hansens').includes('Hansen'));
  // Ordinary words taken into a name are no parts that stand for the person elsewhere.
  assert.deepEqual(navnedeler('Ifølge Hansen'), ['Hansen']);
  const ring = lagErstatningsliste([funn('person', 'Ring Hansen', 'rh')]).find((e) => e.text === 'Ring');
  assert.equal(ring?.stor, true);
});

test('flags merge: a condition stays only when every finding asked for it', () => {
  const l = lagErstatningsliste([
    funn('person', 'Ola Hansen', 'oh', { alene: true, celle: { rad: 1, kolonne: 2 } }),
    funn('person', 'Ola Hansen', 'oh', { celle: { rad: 3, kolonne: 2 } }),
    funn('annet', 'X-42', 'x', { alene: true }),
    funn('annet', 'X-42', 'x', { alene: true, iRad: true }),
  ]);
  const oh = l.find((e) => e.text === 'Ola Hansen')!;
  assert.equal(oh.alene, undefined);
  assert.deepEqual(oh.celler, [{ rad: 1, kolonne: 2 }, { rad: 3, kolonne: 2 }]);
  const x = l.find((e) => e.text === 'X-42')!;
  assert.equal(x.alene, true);
  assert.equal(x.iRad, true);
});

test('the list is sorted longest first, stable for equal lengths', () => {
  const l = lagErstatningsliste([funn('annet', 'bbbb', 'b'), funn('annet', 'aaaa', 'a'), funn('annet', 'cccccc', 'c')]);
  assert.deepEqual(l.map((e) => e.text), ['cccccc', 'bbbb', 'aaaa']);
});

test('rejected names without an entry are kept', () => {
  const l = lagErstatningsliste([funn('person', 'Per Ås', 'p', { accepted: false }), funn('person', 'Ola Hansen', 'oh')]);
  assert.deepEqual([...(l.beholdteNavn ?? [])], ['peras']);
});

test('spellings found with spaces ignored, and whether they stand alone', () => {
  assert.deepEqual(finnSkrivemåter('til ola.hansen @eksempel.no og xola.hansen@eksempel.no', ['ola.hansen@eksempel.no']), [
    [4, 27, 'ola.hansen@eksempel.no', true],
    [32, 54, 'ola.hansen@eksempel.no', false],
  ]);
});

test('near misses of long name parts in the documents', () => {
  const docs = [{ id: 'd1', text: 'Brev til Johanessen og Hanssen, og Johannessens svar.' }];
  const l = lagErstatningsliste([funn('person', 'Kari Johannessen', 'kj'), funn('person', 'Ola Hansen', 'oh')], docs);
  assert.ok(tekster(l, 'kj').includes('Johanessen'));
  assert.equal(l.find((e) => e.text === 'Johanessen')?.stor, true);
  assert.ok(!tekster(l, 'oh').includes('Hanssen'));
  assert.ok(!tekster(l, 'kj').includes('Johannessens'));
});

test('an e-mail rejected in one document but accepted in another stays where it was rejected', () => {
  const epost = 'kari.berg@eksempel.no';
  const d1 = `Kopi til ${epost} i dag.`;
  const docs = [{ id: 'd1', text: d1 }, { id: 'd2', text: `Svar fra ${epost}.` }];
  const f1 = funn('email', epost, 'e', { accepted: false, fileId: 'd1', id: 'f1', start: d1.indexOf(epost), end: d1.indexOf(epost) + epost.length });
  const f2 = funn('email', epost, 'e', { fileId: 'd2', id: 'f2', start: 9, end: 9 + epost.length });
  const l = lagErstatningsliste([f1, f2], docs);
  assert.deepEqual([...(l.beholdt ?? [])], [['d1', [epost]]]);
  assert.deepEqual([...(l.byttesLikevel ?? [])], []);
  // With the owner's name accepted in that document, across the address, it is replaced after all.
  const navn = funn('person', 'Kari Berg', 'kb', { fileId: 'd1', id: 'f3', start: d1.indexOf('kari.berg'), end: d1.indexOf('kari.berg') + 9 });
  const l2 = lagErstatningsliste([f1, f2, navn], docs);
  assert.deepEqual([...(l2.beholdt ?? [])], []);
  assert.deepEqual([...(l2.byttesLikevel ?? [])], ['f1']);
});

test('a rejected name that another entity covers is replaced anyway', () => {
  const tekst = 'Møte med Ola Hansen. Hansen kom sent.';
  const docs = [{ id: 'd1', text: tekst }];
  const avvist = funn('person', 'Hansen', 'h', { accepted: false, id: 'r1', start: 21, end: 27 });
  const l = lagErstatningsliste([funn('person', 'Ola Hansen', 'oh', { start: 9, end: 19 }), avvist], docs);
  assert.deepEqual([...(l.byttesLikevel ?? [])], ['r1']);
});

test('documents without persons are general; values from identity documents stay in their files', () => {
  const fag = 'Denne veiledningen beskriver hvordan diabetes type 2 følges opp i kommunen. '.repeat(5);
  const docs = [{ id: 'd1', text: fag }, { id: 'd2', text: fag + ' Hun har diabetes.' }, { id: 'd3', text: 'kort' }];
  const l = lagErstatningsliste([funn('health', 'diabetes', 'h', { fileId: 'd2' }), funn('idnr', 'AB123', 'p', { idDokument: true, fileId: 'd3' })], docs);
  assert.deepEqual([...(l.generelleFiler ?? [])], ['d1']);
  assert.deepEqual(l.find((e) => e.entityKey === 'p')?.kunIFilene, ['d3']);
  assert.equal(l.find((e) => e.entityKey === 'h')?.kunIFilene, undefined);
});

test('a surname shared by two persons goes to the family, with the owner as reserve', () => {
  const l = lagErstatningsliste([
    funn('person', 'Ola Hansen', 'person:ola hansen'),
    funn('person', 'Ola Hansen', 'person:ola hansen'),
    funn('person', 'Kari Hansen', 'person:kari hansen'),
  ]);
  const hansen = l.filter((e) => e.text === 'Hansen');
  assert.equal(hansen.length, 1);
  assert.notEqual(hansen[0].entityKey, 'person:ola hansen');
  assert.equal(hansen[0].reserve, 'person:ola hansen');
});

test('a common English word of a name that is no name stands for the person only in the files it was found in', () => {
  const l = lagErstatningsliste([
    funn('person', 'Max Value', 'mv'),
    funn('person', 'Anna White', 'aw', { fileId: 'd2' }),
    funn('person', 'Anna White', 'aw', { fileId: 'd3' }),
    funn('person', 'Cell', 'c'),
    funn('person', 'Kari Berg', 'kb'),
    funn('person', 'Will Hansen', 'wh'),
  ], ['d1', 'd2', 'd3'].map((id) => ({ id, text: '' })));
  const filer = (t: string) => l.find((e) => e.text === t)?.kunIFilene;
  assert.deepEqual(filer('Value'), ['d1']);
  assert.deepEqual(filer('White'), ['d2', 'd3']);
  assert.deepEqual(filer('Cell'), ['d1']);
  // Names, and the whole names, go on being looked for in every file.
  for (const t of ['Max Value', 'Anna White', 'Anna', 'Berg', 'Kari', 'Hansen']) assert.equal(filer(t), undefined, t);
});
