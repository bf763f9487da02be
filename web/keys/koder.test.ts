import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FEIL_INGEN_LEDIG_KODE, kodeoppslag, tildelKoder, type Kodefunn } from './koder';
import { lagNøkkelobjekt, tilBase64, type Nøkkelobjekt } from './nokkelobjekt';

const ROT = tilBase64(Uint8Array.from({ length: 32 }, (_, i) => 3 * i + 1));
const ANNEN_ROT = tilBase64(Uint8Array.from({ length: 32 }, (_, i) => 200 - i));

/** A key object that counts its batches and can force codes of length 10 to collide. */
function teller(n: Nøkkelobjekt, kolliderer: (entityKey: string, lengde: number) => string | undefined = () => undefined) {
  const kall: { navn: string; antall: number }[] = [];
  const obj: Nøkkelobjekt = {
    ...n,
    async koder(s) {
      kall.push({ navn: 'koder', antall: s.length });
      const ekte = await n.koder(s);
      return s.map((x, i) => kolliderer(x.entityKey, x.lengde ?? 10) ?? ekte[i]);
    },
    async krypter(s) {
      kall.push({ navn: 'krypter', antall: s.length });
      return n.krypter(s);
    },
    async dekrypter(s) {
      kall.push({ navn: 'dekrypter', antall: s.length });
      return n.dekrypter(s);
    },
  };
  return { obj, kall };
}

function funn(type: string, text: string, start: number, ekstra: Partial<Kodefunn> = {}): Kodefunn {
  const nøkkel = `${type}:${(ekstra.helhet ?? text).replace(/\s+/g, ' ').trim().toLowerCase()}`;
  return { type, text, start, end: start + text.length, entityKey: nøkkel, accepted: true, ...ekstra };
}

test('codes of length 10 that collide are lengthened for the later entity only', async () => {
  const tvilling = await lagNøkkelobjekt(ROT);
  const { obj, kall } = teller(tvilling, (k, l) => (l === 10 ? 'KAAAAAAAAA' : l === 12 && k === 'person:kari' ? 'KAAAAAAAAABC' : undefined));
  const t = await tildelKoder([funn('person', 'Kari', 20), funn('person', 'Ola', 0)], obj);
  assert.equal(t.tokens.get('person:ola'), '[PERSON_KAAAAAAAAA]');
  assert.equal(t.tokens.get('person:kari'), '[PERSON_KAAAAAAAAABC]');
  assert.deepEqual(kall.map((k) => `${k.navn}:${k.antall}`), ['koder:2', 'koder:1', 'krypter:2']);
});

test('a code still taken at length 16 ends the assignment', async () => {
  const tvilling = await lagNøkkelobjekt(ROT);
  // Five entities with one digest: the first four take lengths 10, 12, 14 and 16.
  const { obj } = teller(tvilling, (_k, l) => 'K'.repeat(l));
  const fire = ['Ola', 'Kari', 'Per', 'Pål'].map((n, i) => funn('person', n, i * 5));
  const t = await tildelKoder(fire, obj);
  assert.deepEqual(fire.map((f) => t.tokens.get(f.entityKey)!.length), [19, 21, 23, 25]);
  await assert.rejects(tildelKoder([...fire, funn('person', 'Siv', 30)], obj), { message: FEIL_INGEN_LEDIG_KODE });
});

test('a short form and the full name share one code label; generic tokens ask for no code', async () => {
  const { obj, kall } = teller(await lagNøkkelobjekt(ROT));
  const t = await tildelKoder([funn('person', 'Ola Hansen', 0), funn('person', 'Ola H.', 20)], obj);
  assert.match(t.tokens.get('person:ola hansen')!, /^\[PERSON_[A-Z][0-9A-Z]{9}\]$/);
  assert.equal(t.tokens.get('person:ola h.'), t.tokens.get('person:ola hansen'));
  assert.equal(kall[0].antall, 1, 'one code for the two entities');

  const generisk = teller(await lagNøkkelobjekt(ROT));
  const g = await tildelKoder([funn('alder', '42 år', 0), funn('address', 'Bergen', 10)], generisk.obj, 'rent');
  assert.deepEqual([...g.tokens], [['alder:42 år', '[ALDER]'], ['address:bergen', '[BY]']]);
  assert.equal(g.tokens.forekomst('[ALDER]', '42 år'), '[ALDER]');
  assert.deepEqual(generisk.kall, []);
});

test('values are ready for the whole text, each of its lines and regardless of thin spaces by blanks', async () => {
  const { obj, kall } = teller(await lagNøkkelobjekt(ROT));
  const f = [funn('person', 'Ola\nHansen', 0), funn('phone', '22 \u200922 22 22', 20)];
  const t = await tildelKoder(f, obj);
  const ola = t.tokens.get(f[0].entityKey)!;
  const tlf = t.tokens.get(f[1].entityKey)!;
  for (const [etikett, tekst] of [[ola, 'Ola\nHansen'], [ola, 'Ola'], [ola, 'Hansen'], [tlf, '22 22 22 22'], [tlf, '22\u2009 22 22 22']]) {
    assert.match(t.tokens.forekomst(etikett, tekst), /^\[[A-Z]+_[0-9A-Z]{10}-[0-9A-Z]{26,}\]$/, tekst);
  }
  assert.equal(t.tokens.forekomst(tlf, '22 22 22 22'), t.tokens.forekomst(tlf, '22\u2009 22 22 22'));
  assert.equal(t.tekster, 4);
  assert.equal(t.koder.size, 2);
  assert.deepEqual(kall.map((k) => k.navn), ['koder', 'krypter']);
  assert.equal(t.tokens.forekomst(ola, 'Ola H'), ola, 'an unknown text outside a pass stays plain');
  assert.equal(t.utenTekst, 1);
});

test('a value first met in a writing pass is plain in the first pass and full in the second', async () => {
  const { obj, kall } = teller(await lagNøkkelobjekt(ROT));
  const t = await tildelKoder([funn('person', 'Ola Hansen', 0)], obj);
  const ola = t.tokens.get('person:ola hansen')!;
  const sett: string[] = [];
  const ut = await t.kjør(() => {
    const a = t.tokens.forekomst(ola, 'OLA HANSEN');
    const b = t.kodeForVerdi('email', 'ola@eksempel.no');
    sett.push(`${a} ${b}`);
    return a;
  });
  assert.equal(sett.length, 2);
  assert.equal(sett[0], `${ola} [E-POST]`);
  assert.match(ut, /-[0-9A-Z]{26,}\]$/);
  assert.match(sett[1], /^\[PERSON_\w+-\w+\] \[E-POST_\w+-\w+\]$/);
  assert.equal(t.utenTekst, 0);
  assert.deepEqual(kall.map((k) => k.navn), ['koder', 'krypter', 'koder', 'krypter']);
});

test('a value outside the findings finds its entity through the entity key of detection', async () => {
  const f = funn('phone', '22 22 22 22', 0);
  f.entityKey = 'phone:22222222';
  const t = await tildelKoder([f], await lagNøkkelobjekt(ROT));
  const etikett = t.tokens.get('phone:22222222')!;
  const svar = await t.kjør(() => t.kodeForVerdi('phone', '+47 22 22 22 22'));
  assert.match(svar, new RegExp(`^${etikett.slice(0, -1).replace(/[[\]]/g, '\\$&')}-[0-9A-Z]{26,}\\]$`));
});

test('a value still missing after four passes stays plain and is counted', async () => {
  const t = await tildelKoder([funn('person', 'Ola Hansen', 0)], await lagNøkkelobjekt(ROT));
  const ola = t.tokens.get('person:ola hansen')!;
  let runder = 0;
  const ut = await t.kjør(() => t.tokens.forekomst(ola, `Ola ${++runder}`));
  assert.equal(runder, 4);
  assert.equal(ut, ola);
  assert.equal(t.utenTekst, 1);
  assert.equal(t.kodeForVerdi('person', 'Per Olsen'), '[PERSON]', 'unknown entity outside a pass');
  assert.equal(t.utenTekst, 2);
});

test('codes made on the web side resolve back to their values, with the key that made them', async () => {
  const min = await lagNøkkelobjekt(ROT);
  const annen = await lagNøkkelobjekt(ANNEN_ROT);
  const f = [funn('person', 'Ola Hansen', 0), funn('email', 'ola@eksempel.no', 20)];
  const t = await tildelKoder(f, annen);
  const tekst = `Til ${t.tokens.forekomst(t.tokens.get(f[0].entityKey)!, 'Ola Hansen')} <${t.tokens.forekomst(t.tokens.get(f[1].entityKey)!, 'ola@eksempel.no')}>, ${t.tokens.get(f[0].entityKey)}`;

  const { obj: førsteNøkkel, kall } = teller(min);
  const oppslag = kodeoppslag([førsteNøkkel, annen]);
  await oppslag.forbered([tekst]);
  const r = oppslag.gjørOm(tekst, (s) => s.toUpperCase());
  assert.equal(r.tekst, `Til OLA HANSEN <OLA@EKSEMPEL.NO>, ${t.tokens.get(f[0].entityKey)}`);
  assert.equal(r.byttet, 2);
  assert.deepEqual(r.ukjente, []);
  assert.deepEqual(r.utenTekst, [t.tokens.get(f[0].entityKey)]);
  assert.deepEqual(kall, [{ navn: 'dekrypter', antall: 2 }], 'one batch for the first key');

  const bareMin = kodeoppslag([min]);
  await bareMin.forbered([tekst]);
  const ingen = bareMin.gjørOm(tekst);
  assert.equal(ingen.tekst, tekst, 'values no key opens stay in the text');
  assert.equal(ingen.byttet, 0);
  assert.equal(ingen.ukjente.length, 2);
});

test('the resolver asks for values it meets in a pass and runs the pass again', async () => {
  const n = await lagNøkkelobjekt(ROT);
  const t = await tildelKoder([funn('person', 'Kari Nordmann', 0)], n);
  const full = t.tokens.forekomst(t.tokens.get('person:kari nordmann')!, 'Kari Nordmann');
  const oppslag = kodeoppslag([n]);
  const sett: number[] = [];
  const ut = await oppslag.kjør(() => {
    const r = oppslag.gjørOm(`Hei ${full}!`);
    sett.push(r.byttet);
    return r.tekst;
  });
  assert.deepEqual(sett, [0, 1]);
  assert.equal(ut, 'Hei Kari Nordmann!');
  assert.equal(oppslag.finn(full.replace(/-(\w)/, '-U')).ukjente.length, 1, 'a tampered value is unknown, never guessed');
});
