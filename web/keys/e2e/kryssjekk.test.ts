import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../../boot/bro';
import { TOKENTABELL } from '../../detect/tokens';
import { glemPseudonymnøkkel } from '../../projects/nokkelbro';
import { kodeRundtur, kryssjekk } from './kryssjekk';
import { fraBase64, lagNøkkelobjekt, tilBase64, type Nøkkelobjekt } from '../nokkelobjekt';

const typeAv = new Map(Object.entries(TOKENTABELL).map(([id, r]) => [r.stamme, id]));

/** The code-key commands answered by a twin, as the back end answers them. */
function baksideAv(n: Nøkkelobjekt) {
  settBro(async (navn, args) => {
    const sp = args.sporsmal as Record<string, string>[];
    const data = args.data as string[];
    switch (navn) {
      case 'kodenokkel_id':
        return n.id;
      case 'kodenokkel_koder':
        return n.koder(sp.map((s) => ({ type: s.type, entityKey: s.entityKey, lengde: (s.lengde as unknown as number) ?? 10 })));
      case 'kodenokkel_krypter':
        return n.krypter(sp.map((s) => ({ type: typeAv.get(s.token)!, kode: s.kode, tekst: s.tekst })));
      case 'kodenokkel_dekrypter':
        return n.dekrypter(sp.map((s) => ({ type: typeAv.get(s.token)!, kode: s.kode, chiffer: s.chiffer })));
      case 'kodenokkel_lukk':
        return (await n.lukk(data.map((d) => fraBase64(d)!))).map(tilBase64);
      case 'kodenokkel_apne':
        return (await n.åpne(data.map((d) => fraBase64(d)!))).map((d) => (d ? tilBase64(d) : null));
    }
    throw new Error(`Command ${navn} not found`);
  });
}

const ROT = tilBase64(Uint8Array.from({ length: 32 }, (_, i) => i));

test('the cross-check finds no difference when the back end holds the same root', async () => {
  glemPseudonymnøkkel();
  baksideAv(await lagNøkkelobjekt(ROT));
  assert.deepEqual(await kryssjekk(ROT), []);
  settBro(null);
  glemPseudonymnøkkel();
});

test('the cross-check names every difference with another root, without key material', async () => {
  glemPseudonymnøkkel();
  const annen = tilBase64(Uint8Array.from({ length: 32 }, (_, i) => i + 1));
  baksideAv(await lagNøkkelobjekt(annen));
  const avvik = await kryssjekk(ROT);
  assert.ok(avvik.some((a) => a.startsWith('nøkkel-ID')));
  assert.ok(avvik.some((a) => a.startsWith('kode person/10')));
  assert.ok(avvik.some((a) => a.includes('fra nettsiden åpnes ikke likt i baksiden')));
  assert.ok(avvik.some((a) => a.startsWith('utsnitt 1 fra baksiden')));
  for (const a of avvik) assert.ok(!a.includes(ROT) && !a.includes(annen));
  settBro(null);
  glemPseudonymnøkkel();
});

test('values coded through the back end come back through the back end', async () => {
  glemPseudonymnøkkel();
  baksideAv(await lagNøkkelobjekt(ROT));
  const tekst = 'Ola Nordmann (ola@eksempel.no) bor i Storgata 1.';
  const funn = [
    { type: 'person', text: 'Ola Nordmann', start: 0, end: 12, entityKey: 'person:ola nordmann' },
    { type: 'email', text: 'ola@eksempel.no', start: 14, end: 29, entityKey: 'email:ola@eksempel.no' },
    { type: 'address', text: 'Storgata 1', start: 37, end: 47, entityKey: 'address:storgata 1' },
  ];
  const { kodet, tilbake } = await kodeRundtur(funn, tekst);
  assert.match(kodet, /^\[PERSON_\w{10}-\w{26,}\] \(\[E-POST_\w{10}-\w{26,}\]\) bor i \[ADRESSE_\w{10}-\w{26,}\]\.$/);
  assert.equal(tilbake, tekst);
  settBro(null);
  glemPseudonymnøkkel();
});
