import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Funn } from '../detect';
import { lagNøkkelobjekt, tilBase64 } from '../keys/nokkelobjekt';
import {
  lesKodelisteFraTekst,
  medKodeliste,
  rensTekst,
  tekstMedKoder,
  tilbakeførTekst,
  tomTekstrensbok,
} from './tekstrens';

test('et navn blir en merkelapp, og tilbakeføringen gir originalen', () => {
  const r = rensTekst('Kari Nordmann ringte.', tomTekstrensbok());
  assert.equal(r.tekst, '[Person 1] ringte.');
  assert.deepEqual(r.perType, { person: 1 });
  assert.deepEqual(r.steder, [{ start: 0, end: 10, lapp: '[Person 1]' }]);
  assert.equal(tilbakeførTekst(r.tekst, r.bok).tekst, 'Kari Nordmann ringte.');
});

test('samme person får samme merkelapp neste gang, en ny person neste nummer', () => {
  const første = rensTekst('Kari Nordmann ringte.', tomTekstrensbok());
  const andre = rensTekst('Ola Hansen og Kari Nordmann kom.', første.bok);
  assert.match(andre.tekst, /\[Person 2\] og \[Person 1\] kom\./);
  const tilbake = tilbakeførTekst('Svar til [person 1] og [Person 2].', andre.bok);
  assert.equal(tilbake.tekst, 'Svar til Kari Nordmann og Ola Hansen.');
});

test('ukjente merkelapper telles og blir stående', () => {
  const r = tilbakeførTekst('Hei [Person 7] og [PERSON_3], se [vedlegg].', tomTekstrensbok());
  assert.equal(r.tekst, 'Hei [Person 7] og [PERSON_3], se [vedlegg].');
  assert.deepEqual(r.ukjente, ['[Person 7]', '[PERSON_3]']);
});

test('en blank tekst gir boken uendret tilbake', () => {
  const bok = tomTekstrensbok();
  const r = rensTekst('   \n', bok);
  assert.equal(r.bok, bok);
  assert.equal(r.steder.length, 0);
});

test('en opplysning som står, blir i teksten og listes; de andre skjules og telles per merkelapp', () => {
  const tekst = 'Kari Nordmann ringte. Kari Nordmann har e-post kari@eksempel.no.';
  const første = rensTekst(tekst, tomTekstrensbok());
  const kari = første.opplysninger.find((o) => o.type === 'person')!;
  assert.equal(kari.antall, 2);
  assert.equal(kari.verdi, 'Kari Nordmann');
  const r = rensTekst(tekst, første.bok, undefined, new Set(kari.nøkler));
  assert.match(r.tekst, /^Kari Nordmann ringte\. Kari Nordmann har e-post \[E-post 1\]\.$/);
  const stående = r.iOriginalen.filter((o) => o.står);
  assert.equal(stående.length, 2, 'alle forekomstene av den som står');
  assert.deepEqual(
    r.iOriginalen.map((o) => tekst.slice(o.start, o.end)),
    ['Kari Nordmann', 'Kari Nordmann', 'kari@eksempel.no'],
  );
  assert.equal(r.opplysninger.find((o) => o.lapp === kari.lapp)?.står, true);
});

test('egne merkinger skjules og merkes som egne', () => {
  const egne = [{ verdi: 'Prosjekt Måke', type: 'annet', lagt: '2026-01-02', fra: 'liste' }];
  const r = rensTekst('Møte om prosjekt måke i dag.', tomTekstrensbok(), undefined, new Set(), egne);
  assert.equal(r.steder.length, 1);
  assert.doesNotMatch(r.tekst, /måke/i);
  assert.equal(r.opplysninger[0].egen, true);
  assert.equal(r.opplysninger[0].verdi, 'prosjekt måke');
});

test('faste numre: et nummer som boken alt har gitt en annen, gir neste forsøk', () => {
  const bok = {
    ...tomTekstrensbok(),
    nøkler: { 'person:annen': '[PERSON_4829133]' },
    lapper: { '[Person 4829133]': 'Ola Hansen' },
  };
  const forsøk: number[] = [];
  const nummer = (_t: string, _k: readonly string[], i: number) => (forsøk.push(i), i === 0 ? 4829133 : 5550001);
  const r = rensTekst('Kari Nordmann ringte.', bok, undefined, new Set(), [], null, nummer);
  assert.equal(r.tekst, '[Person 5550001] ringte.');
  assert.deepEqual(forsøk, [0, 1]);
});

test('tilbakeføring: kjente merkelapper i alle skrivemåter, ukjente listes i rekkefølge og står', () => {
  const første = rensTekst('Kari Nordmann ringte.', tomTekstrensbok());
  const svar = 'Hei [person 1] og [Person 9]. Ring Person 4829133, se [vedlegg].';
  const r = tilbakeførTekst(svar, første.bok);
  assert.equal(r.tekst, 'Hei Kari Nordmann og [Person 9]. Ring Person 4829133, se [vedlegg].');
  assert.deepEqual(r.ukjente, ['[Person 9]', 'Person 4829133']);
  assert.deepEqual(
    r.iSvaret.map((s) => [s.lapp, s.til ?? null]),
    [
      ['[person 1]', 'Kari Nordmann'],
      ['[Person 9]', null],
      ['Person 4829133', null],
    ],
  );
});

test('kodeliste: en renset tekst føres tilbake med nøkkelen uten boken, en annen nøkkel gir bare ukjente', async () => {
  const nøkkel = await lagNøkkelobjekt(tilBase64(Uint8Array.from({ length: 32 }, (_, i) => 5 * i + 2)));
  const annen = await lagNøkkelobjekt(tilBase64(Uint8Array.from({ length: 32 }, (_, i) => 250 - i)));
  const inn = 'Kari Nordmann ringte fra 412 34 567. Kari Nordmann kommer i morgen.';
  const r = rensTekst(inn, tomTekstrensbok());
  const rader = await tekstMedKoder(inn, r, nøkkel);
  // One row per label written, in text order, each a full code of its own.
  assert.deepEqual(
    rader.map(([lapp]) => lapp),
    ['[Person 1]', '[Telefon 1]'],
  );
  assert.ok(
    rader.every(([, full]) => /^\[[A-ZÆØÅ.-]+_[0-9A-Z]+-[0-9A-Z]+\]$/u.test(full)),
    String(rader),
  );
  const ut = medKodeliste(r.tekst + '  \n', rader, nøkkel.id);
  assert.ok(ut.startsWith(`${r.tekst}\n\nKodeliste fra Nivra\n`), ut);
  assert.doesNotMatch(ut, /Kari|412 34/u);
  assert.equal(medKodeliste(r.tekst, [], nøkkel.id), r.tekst);

  const svar = `Takk! ${ut}`;
  const lest = (await lesKodelisteFraTekst(svar, [nøkkel]))!;
  assert.equal(lest.kropp, `Takk! ${r.tekst}`);
  assert.deepEqual(lest.kart, { '[Person 1]': 'Kari Nordmann', '[Telefon 1]': '412 34 567' });
  assert.equal(lest.ukjente, 0);
  assert.equal(tilbakeførTekst(lest.kropp, tomTekstrensbok(), lest.kart).tekst, `Takk! ${inn}`);

  const fremmed = (await lesKodelisteFraTekst(svar, [annen]))!;
  assert.deepEqual([fremmed.kart, fremmed.ukjente], [{}, 2]);
  assert.equal(await lesKodelisteFraTekst(r.tekst, [nøkkel]), null);
  // Nothing hidden: no rows, and the text stands without a list.
  assert.deepEqual(await tekstMedKoder('Ingenting her.', rensTekst('Ingenting her.', tomTekstrensbok()), nøkkel), []);
});

test('flere ulike verdier enn et kall tar argumenter, renses', () => {
  // 140,000 distinct telephone numbers read ahead (as from a long register), too many tokens
  // to spread into one call; the text here holds the first hundred of them.
  const linjer: string[] = [];
  const funn: Funn[] = [];
  let pos = 0;
  for (let i = 0; i < 140_000; i++) {
    const nummer = String(90_000_000 + i * 7);
    const linje = `Ring ${nummer}.`;
    funn.push({
      id: `f${i}`,
      fileId: 'utklipp',
      type: 'phone',
      text: nummer,
      start: pos + 5,
      end: pos + 5 + nummer.length,
      confidence: 0.9,
      source: 'regel',
      entityKey: `phone:${nummer}`,
      accepted: true,
    } as Funn);
    if (i < 100) linjer.push(linje);
    pos += linje.length + 1;
  }
  const tekst = linjer.join('\n');
  const r = rensTekst(tekst, tomTekstrensbok(), undefined, undefined, undefined, { tekst, funn });
  assert.equal(r.steder.length, 100);
  assert.equal(r.tekst.split('\n')[99], `Ring ${r.steder[99].lapp}.`);
  assert.ok(!/\d{8}/u.test(r.tekst));
});

test('a name over a line break keeps the lines, and the reversal gives the text back', () => {
  const tekst = 'Vi snakket med Aksel Lund Svindal i går. Etterpå kom Aksel\nLund Svindal tilbake.\nSlutt.\n';
  const r = rensTekst(tekst, tomTekstrensbok());
  assert.equal(r.tekst.split('\n').length, tekst.split('\n').length);
  assert.ok(!r.tekst.includes('Aksel') && !r.tekst.includes('Svindal'), r.tekst);
  assert.equal(tilbakeførTekst(r.tekst, r.bok).tekst, tekst);
});

test('a value found under a column header or in a JSON field is replaced where it was found', () => {
  const csv = 'navn;adresse;postnr;poststed\nKari Hansen;Storgata 5;2750;Gran\n';
  assert.ok(!rensTekst(csv, tomTekstrensbok()).tekst.includes('2750'));
  const json = '{"firstName": "Ola", "lastName": "Nordmann"}\n';
  assert.ok(!rensTekst(json, tomTekstrensbok()).tekst.includes('Nordmann'));
});
