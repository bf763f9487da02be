import { test } from 'node:test';
import assert from 'node:assert/strict';
import { feilart, feiltekst, kall, Kommandofeil, settBro, UKJENT_KOMMANDO, type Feilart } from './bro';

test('kall sender navn og argumenter og gir svaret tilbake', async () => {
  const sett: unknown[] = [];
  settBro(async (navn, args) => {
    sett.push([navn, args]);
    return { ok: true };
  });
  assert.deepEqual(await kall('list_documents', { root: '/a' }), { ok: true });
  assert.deepEqual(sett, [['list_documents', { root: '/a' }]]);
  settBro(null);
  await assert.rejects(kall('engine_stop'), /skrivebordsprogrammet/);
});

test("a failure carries its kind as a field and keeps the back end's text whole", async () => {
  const tilfeller: Array<[string, Feilart, string]> = [
    ['Command engine_stop not found', 'ukjent', UKJENT_KOMMANDO],
    ['OPPTATT: Mappen er åpen i Nivra.', 'opptatt', 'Mappen er åpen i Nivra.'],
    ['Filen finnes ikke.', 'feil', 'Filen finnes ikke.'],
  ];
  for (const [melding, art, tekst] of tilfeller) {
    settBro(async () => {
      throw new Error(melding);
    });
    const e = await kall('engine_stop').catch((x: unknown) => x);
    assert.ok(e instanceof Kommandofeil);
    assert.equal(e.message, melding);
    assert.equal(e.art, art);
    assert.equal(feilart(e), art);
    assert.equal(feiltekst(e), tekst);
    assert.equal(e.kommando, 'engine_stop');
  }
  assert.equal(feilart(new Error('OPPTATT: annet sted')), 'feil', 'only failures through the door have a kind');
  // The table's English text is never a user's text, also when it comes as a plain error.
  assert.equal(feiltekst(new Error('Command pdf_info not found')), UKJENT_KOMMANDO);
  assert.equal(feiltekst(new Error('Command not found here, said the disk')), 'Command not found here, said the disk');
  settBro(null);
});
