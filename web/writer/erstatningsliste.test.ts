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
