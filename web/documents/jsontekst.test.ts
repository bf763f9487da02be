import { test } from 'node:test';
import assert from 'node:assert/strict';
import { avkodJsonEscapes, jsonStrenger, klippTilJsonStreng, siterMerkelapper } from './jsontekst';

test('unicode escapes decode except where the JSON would change', () => {
  const tilfeller: [string, string][] = [
    ['"Bj\\u00f8rn"', '"Bjørn"'],
    ['"\\u00C6"', '"Æ"'],
    ['"\\u0022"', '"\\u0022"'],
    ['"\\\\u00e6"', '"\\\\u00e6"'],
    ['"\\\\\\u00e6"', '"\\\\æ"'],
    ['"\\ud83d\\ude00"', '"😀"'],
    ['"\\ud83d"', '"\\ud83d"'],
    ['"\\u2028\\u00e5"', '"\\u2028å"'],
    ['"\\u00e"', '"\\u00e"'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(avkodJsonEscapes(inn), ut, inn);
});

test('string spans, findings cut to their string, labels quoted outside strings', () => {
  const t = '{"navn": "Kari \\"K\\" Nordmann", "nr": 12345678901}';
  assert.deepEqual(
    jsonStrenger(t).map((s) => t.slice(s.start, s.end)),
    ['navn', 'Kari \\"K\\" Nordmann', 'nr'],
  );
  const start = t.indexOf('Nordmann');
  const funn = [
    { start, end: start + 10, text: t.slice(start, start + 10) }, // runs over the quote and comma
    { start: t.indexOf('Kari'), end: t.indexOf('Kari') + 4, text: 'Kari' },
    { start: t.indexOf('123'), end: t.indexOf('123') + 11, text: '12345678901' },
    { start: t.indexOf('",') , end: t.indexOf('",') + 2, text: '",' },
  ];
  assert.deepEqual(
    klippTilJsonStreng(funn, t).map((f) => f.text),
    ['Nordmann', 'Kari', '12345678901', '",'],
  );
  assert.equal(
    siterMerkelapper('{"a": [FNR_1], "b": "[NAVN_2]", "c": [1, 2]}'),
    '{"a": "[FNR_1]", "b": "[NAVN_2]", "c": [1, 2]}',
  );
});
