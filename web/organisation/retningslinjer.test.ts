import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import {
  brukRetningslinjer, lastRetningslinjer, låsteTyper, medLåste, prosjekterTillatt, retningslinjer, sattAv, standardGrupper,
  type Retningslinjer,
} from './retningslinjer';

const grunn: Retningslinjer = {
  versjon: 1, virksomhet: null, alltidSkjult: [], standardGrupper: null, kodeform: null, ansikterAlltid: false,
  utenSkanning: true, prosjekter: true, glemEtterDager: 30, kommandolinje: true, revisjonslogg: false,
  revisjonsmappe: null, rapportJson: false, nokkelEksport: true,
};

afterEach(() => {
  brukRetningslinjer(null);
  settBro(null);
});

test('ukjente grupper nevnes med listen og alle 14 i tabellens rekkefølge', () => {
  assert.throws(
    () => brukRetningslinjer({ ...grunn, alltidSkjult: ['navn', 'skostørrelse'] }),
    {
      message:
        '«alltidSkjult» har ukjente grupper: skostørrelse. Gruppene er: navn, fnr, kontakt, helse, setninger, skilt, penger, hemmelig, sted, dato, jobb, alder, org, sak.',
    },
  );
  assert.equal(retningslinjer(), null, 'a refused policy is not installed');
  assert.throws(() => brukRetningslinjer({ ...grunn, standardGrupper: ['x'] }), /^Error: «standardGrupper» har ukjente grupper: x\./);
});

test('standardgruppene: policyens, ellers de merkede, og de låste alltid med', () => {
  assert.deepEqual(standardGrupper(), ['navn', 'fnr', 'kontakt', 'helse', 'setninger', 'skilt', 'penger', 'hemmelig', 'sted']);
  brukRetningslinjer({ ...grunn, standardGrupper: [], alltidSkjult: ['helse'] });
  assert.deepEqual(standardGrupper(), ['helse']);
  assert.deepEqual(medLåste(['navn', 'helse', 'dato']), ['navn', 'helse', 'dato']);
  assert.deepEqual(medLåste(['dato']), ['dato', 'helse']);
  assert.deepEqual([...låsteTyper()], ['health']);
});

test('sattAv og prosjekterTillatt', () => {
  assert.equal(sattAv(), 'Satt av virksomheten');
  brukRetningslinjer({ ...grunn, virksomhet: '   ', prosjekter: false });
  assert.equal(sattAv(), 'Satt av virksomheten');
  assert.equal(prosjekterTillatt(), false);
  brukRetningslinjer({ ...grunn, virksomhet: ' Etaten ' });
  assert.equal(sattAv(), 'Satt av Etaten');
  assert.equal(prosjekterTillatt(), true);
});

test('lastRetningslinjer spør baksiden bare i skallet, og en feil avviser', async () => {
  assert.equal(await lastRetningslinjer(), null);
  settBro(async (navn) => {
    assert.equal(navn, 'retningslinjer_les');
    return { ...grunn, virksomhet: 'Etaten' };
  });
  assert.equal((await lastRetningslinjer())?.virksomhet, 'Etaten');
  settBro(async () => {
    throw new Error('Virksomhetens retningslinjer for Nivra (/etc/nivra/retningslinjer.json) kan ikke brukes: x');
  });
  await assert.rejects(lastRetningslinjer(), /kan ikke brukes: x/);
});
