import { test } from 'node:test';
import assert from 'node:assert/strict';
import { vorlePass } from './vorle';

test("the recognition pass reads texts over 20 characters, checks its hits and keeps the rules' findings", async () => {
  const lang = 'Ring meg på 98765432 i dag.';
  const dok = (id: string, relative: string, text: string) => ({ id, relative, text }) as never;
  const regel = {
    id: 'r0',
    fileId: 'doc-1',
    type: 'person',
    text: 'Ring',
    start: 0,
    end: 4,
    confidence: 0.9,
    source: 'regel',
    accepted: false,
    entityKey: 'person:ring',
  } as never;
  const sendt: string[] = [];
  const r = await vorlePass(
    {
      filer: [
        dok('doc-0', 'kort.txt', 'x'.repeat(20)),
        dok('doc-1', 'lang.txt', lang),
        dok('doc-2', 'feil.txt', 'y'.repeat(21)),
      ],
      funn: [regel],
      rader: [
        { relative: 'kort.txt', steg: 'ferdig', treff: 0, ms: 1 },
        { relative: 'lang.txt', steg: 'ferdig', treff: 1, ms: 1 },
        { relative: 'feil.txt', steg: 'ferdig', treff: 0, ms: 1 },
      ],
    },
    async (t) => {
      sendt.push(t);
      if (t.startsWith('y')) throw new Error('VORLE kjører ikke.');
      return [
        { type: 'no_phone_local', text: ' 98765432 ', score: 0.99 },
        { type: 'no_national_id', text: '12345678901', score: 0.9 },
        { type: 'email', text: 'ab', score: 0.9 },
      ];
    },
  );
  assert.deepEqual(sendt, [lang, 'y'.repeat(21)], 'a text of 20 characters is not sent');
  assert.deepEqual(
    r.funn.map((f) => [f.id, f.type, f.text, f.accepted]),
    [
      ['r0', 'person', 'Ring', false],
      [r.funn[1].id, 'phone', '98765432', true],
    ],
  );
  assert.deepEqual(
    r.rader.map((x) => x.treff),
    [0, 2, 0],
  );
  assert.deepEqual(r.tall, { brukt: true, filer: 1, treff: 1 });
});
