import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { flettModelltreff, vorleTilFunn, vorleType } from './index';
import type { Funn } from '../detect';

describe('vorleType', () => {
  it('keeps only hits that pass the rules’ own checks', () => {
    const tilfeller: Array<[string, string, string | null]> = [
      ['no_national_id', ' 15038523462 ', 'fnr'],
      ['no_national_id', '55038510184', 'dnr'],
      ['no_national_id', '15038523463', null],
      ['no_bank_account', '8601 11 17947', 'kontonr'],
      ['no_bank_account', '8601 11 17948', null],
      ['no_org_number', '974 760 673', 'orgnr'],
      ['no_org_number', '974 760 674', null],
      ['phone_e164', '+47 912 34 567', 'phone'],
      ['phone_e164', '+47 112 34 567', null],
      ['no_phone_local', '22 33 44 55', 'phone'],
      ['no_phone_local', '912 34 5678', null],
      ['email', 'kari@eksempel.no', 'email'],
      ['email', 'kari @eksempel.no', null],
      ['person', 'Kari Nordmann', null],
      ['email', 'a@', null],
    ];
    for (const [etikett, tekst, ventet] of tilfeller)
      assert.equal(vorleType(etikett, tekst), ventet, `${etikett} ${tekst}`);
  });
});

describe('vorleTilFunn', () => {
  it('finds every occurrence, clamps the confidence and names the finding by place', () => {
    const tekst = 'Ring +47 912 34 567 eller +47 912 34 567. Fnr 15038523462, D 55038510184, feil 15038523463.';
    const funn = vorleTilFunn(tekst, 'f1', [
      { type: 'phone_e164', text: ' +47 912 34 567 ', score: 0.99 },
      { type: 'no_national_id', text: '15038523462', score: null },
      { type: 'no_national_id', text: '55038510184', score: 0.1 },
      { type: 'no_national_id', text: '15038523463', score: 0.9 },
    ]);
    const kort = funn
      .map((f) => [f.id, f.type, f.text, f.start, f.confidence, f.source, f.accepted, f.fileId] as const)
      .sort((a, b) => a[3] - b[3]);
    assert.deepEqual(kort, [
      ['vorle-5-phone', 'phone', '+47 912 34 567', 5, 0.92, 'vorle', true, 'f1'],
      ['vorle-26-phone', 'phone', '+47 912 34 567', 26, 0.92, 'vorle', true, 'f1'],
      ['vorle-46-fnr', 'fnr', '15038523462', 46, 0.8, 'vorle', true, 'f1'],
      ['vorle-61-dnr', 'dnr', '55038510184', 61, 0.6, 'vorle', true, 'f1'],
    ]);
    for (const f of funn) assert.equal(tekst.slice(f.start, f.end), f.text);
    assert.ok(funn.every((f) => f.entityKey.length > 0));
  });
});

describe('flettModelltreff', () => {
  const funn = (id: string, fileId: string, start: number, text: string, accepted = true): Funn => ({
    id,
    fileId,
    type: 'person',
    text,
    start,
    end: start + text.length,
    confidence: 0.9,
    source: 'regel',
    accepted,
    entityKey: `person:${text.toLowerCase()}`,
  });

  it('keeps the user’s decisions, inserts new findings after the file’s last and counts them', () => {
    const før = [funn('a1', 'a', 0, 'Kari', false), funn('b1', 'b', 0, 'Ola'), funn('a2', 'a', 20, 'Per')];
    const modell = { ...funn('m1', 'a', 40, 'Lise'), source: 'modell' as const, confidence: 0.74 };
    const igjen = { ...funn('m2', 'a', 0, 'Kari'), source: 'modell' as const, confidence: 0.74 };
    const c = { ...funn('m3', 'c', 5, 'Nils'), source: 'modell' as const };
    const r = flettModelltreff(
      før,
      [{ id: 'a' }, { id: 'b' }, { id: 'c' }],
      [
        { fileId: 'a', treff: [modell, igjen] },
        { fileId: 'b', treff: [] },
        { fileId: 'c', treff: [c] },
      ],
    );
    assert.deepEqual(
      r.funn.map((f) => [f.id, f.fileId, f.text, f.accepted]),
      [
        ['a1', 'a', 'Kari', false],
        ['b1', 'b', 'Ola', true],
        ['a2', 'a', 'Per', true],
        [r.funn[3].id, 'a', 'Lise', true],
        [r.funn[4].id, 'c', 'Nils', true],
      ],
    );
    assert.equal(r.nye, 2);
  });
});
