import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn, lagDetektor, PASSER } from './pipeline';
import { standardTyper } from './kategorier';
import { beholdteDirekte, identifikatorer, restrisiko, risikotekst } from '../writer/restrisiko';

const funn = (t: string): string[] => finnFunn(t, 'n').map((f) => `${f.type}:${f.text}`);

test('a value on the line after its label is found, the label stays', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Portkode:\n4711\n', ['secret:4711']],
    ['Inngangsdøra er i bakgården.\nKoden er 4711\n', ['secret:4711']],
    ['Faste medisiner:\nParacet ved behov\n', ['health:Paracet ved behov']],
    ['Allergier:\nNøtter og skalldyr\n', ['health:Nøtter og skalldyr']],
    ['Allergier:\nIngen kjente\n', []],
    // A label's list goes on line by line until an empty line or a new label.
    ['Faste medisiner:\nMetformin 500 mg x 2\nParacet ved behov\n\nPlan: kontroll om tre måneder\n', ['health:Metformin 500 mg x 2', 'health:Paracet ved behov']],
    ['Allergier:\nPeanøtter\nSkalldyr\nBehandling: ingen\n', ['health:Peanøtter', 'health:Skalldyr']],
    ['Faste medisiner:\nParacet\n\nVi snakket om været\n', ['health:Paracet']],
    // A lone two-digit value is no reference.
    ['Kundenummer:\n12\n', []],
    ['Kundenummer:\nAB-12345\n', ['saksnr:AB-12345']],
    ['Kundenummer:\n12.03.2024\n', []],
    ['Med vennlig hilsen\nKari\n', ['person:Kari']],
    ['Med vennlig hilsen\nSaksbehandler\n', []],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(funn(t).filter((f) => !f.startsWith('date')), forventet, t);
});

test('the name line of a machine-readable zone is the person, with given names and surname as the whole name', () => {
  for (const [linje, nøkkel] of [
    ['P<NORHANSEN<<KARI<MARIE<<<<<<<<<<<<<<<<<<<<<', 'person:kari marie hansen'],
    ['IDNORPEDERSEN<<OLA<<<<<<<<<<<<<<<<<<<<<<<<<<', 'person:ola pedersen'],
    ['PEDERSEN<<OLA<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<', 'person:ola pedersen'],
    ['P<KENOTIENO<<GRACE<AKINYI<<<<<<<<<<<<<<<<<<<', 'person:grace akinyi otieno'],
    ['I<ISRCOHEN<<DANA' + '<'.repeat(20), 'person:dana cohen'],
  ]) {
    const p = finnFunn(linje, 'm').filter((f) => f.type === 'person');
    assert.deepEqual(p.map((f) => [f.text, f.entityKey]), [[linje, nøkkel]], linje);
  }
});

test('name fields of a JSON record are persons that share the whole name', () => {
  const p = finnFunn('[{"fornavn": "Kari", "etternavn": "Hansen"}, {"given": "Siri", "family": "Lunde"}, {"firstName": "Ukjent"}]', 'j').filter((f) => f.type === 'person');
  assert.deepEqual(p.map((f) => [f.text, f.entityKey]), [
    ['Kari', 'person:kari hansen'], ['Hansen', 'person:kari hansen'], ['Siri', 'person:siri lunde'], ['Lunde', 'person:siri lunde'],
  ]);
});

test('a telephone number that reads like a date in a cell is a phone beside its header or label cell', () => {
  const uten = lagDetektor(PASSER.filter((p) => p.navn !== 'telefonSomDatoICeller'));
  const telefoner = (t: string, d = finnFunn): string[] => d(t, 't').filter((f) => f.type === 'phone').map((f) => f.text);
  for (const t of ['Navn;Tlf\nKari Hansen;20240115/jobb/sms\n', 'Navn\tMobil\tMerknad\nKari Hansen\t20240115/jobb/sms\tetter 16\n']) {
    assert.deepEqual(telefoner(t), ['20240115'], t);
    // Alone the digits read as a date with a path after it: the rule detector leaves them.
    assert.deepEqual(telefoner(t, uten.finnFunn), [], t);
  }
  // A date that does not exist and digits without a letter after them are no phone here.
  for (const t of ['Navn;Tlf\nKari Hansen;20240231/jobb/sms\n', 'Navn;Tlf\nKari Hansen;20240115/12/3\n'])
    assert.deepEqual(telefoner(t), [], t);
});

test('a code or health value that stays in the copy never leaves the residual risk at "Lav"', () => {
  for (const tekst of ['Portkode:\n4711\n', 'Inngangsdøra er i bakgården.\nKoden er 4711\n', 'Navn;Portkode\nKari Hansen;5281\n']) {
    const funnet = finnFunn(tekst, 'r');
    const kode = funnet.find((f) => f.type === 'secret');
    assert.ok(kode, tekst);
    const beholdt = funnet.map((f) => ({ ...f, accepted: f !== kode }));
    const r = beholdteDirekte(restrisiko(identifikatorer(beholdt)), beholdt, standardTyper());
    assert.notEqual(r.nivaa, 'lav', tekst);
    assert.doesNotMatch(risikotekst(r), /^Lav/u, tekst);
  }
});
