import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from '../detect/pipeline';
import { ocrTilTekst, type Bildeanalyse, type TekstBoks } from '../documents/bildetekst';
import type { LestDokument } from '../documents/leseresultat';
import { egneMerker, uklarLesning } from './bildekontroll';
import { skrivKopier } from './kopiskriver';
import { medUlesteKopier, NIVÅTEKST, risikotekst, type Restrisiko } from './restrisiko';
import { testbakside } from './testbakside';
import { mappelesingAv } from './testlesing';
import { skriververden } from '../runs/skriververden';
import type { Bildeordre } from './bildegren';

const linje = (tekst: string, tillit: number, y: number): TekstBoks => ({ tekst, tillit, boks: { x: 0.05, y, bredde: 0.4, hoyde: 0.04 } });

// A name and a number on grain as recognition gives them when it cannot read them: the real
// line broken and doubted among lines of stray letters.
const KORN: Bildeanalyse = {
  tekst: [linje('NN NN NNN', 0.23, 0.95), linje('Ker 150/6510013 NN', 0.31, 0.9), linje('EN 0', 0, 0.8), linje('ee NN Ne', 0.09, 0.7)],
  ansikter: [],
  stottet: true,
  sprak: null,
  bredde: 1200,
  hoyde: 800,
};
// Grain alone: stray letters, nothing that looks like writing, nothing read for sure.
const STRØ = [KORN.tekst[0], KORN.tekst[2], KORN.tekst[3]];
const BARE_KORN: Bildeanalyse = { ...KORN, tekst: Array.from({ length: 10 }, (_, i) => ({ ...STRØ[i % 3], boks: { ...STRØ[i % 3].boks, y: 0.95 - i * 0.08 } })) };
// The copy of the picture once its line is covered: the label read for sure beside the grain.
const DEKKET: Bildeanalyse = { ...KORN, tekst: [linje('[Person 1] [Fødselsnummer 1]', 0.92, 0.9), ...BARE_KORN.tekst] };

test('a picture counts as unread when recognition doubts writing, or reads nothing for sure among many doubts', () => {
  assert.match(uklarLesning(KORN) ?? '', /^bildet ble ikke lest sikkert: maskinen tvilte på 1 linje som ser ut som skrift/u);
  assert.match(uklarLesning({ tekst: [linje('Kari 0', 0.21, 0.9)] }) ?? '', /1 linje/u);
  assert.match(uklarLesning(BARE_KORN) ?? '', /^bildet ble ikke lest sikkert: maskinen fant 10 linjer den ikke kunne lese og ingen den kunne/u);
  // Stray letters beside a line read for sure, or a photo's few stray bits (a face gives three), pass.
  assert.equal(uklarLesning(DEKKET), null);
  assert.equal(uklarLesning({ tekst: STRØ }), null);
});

test("the copy's own labels in small type, read with doubt, are no unread writing; other doubts stay", () => {
  const egne = egneMerker(['[ADRESSE_4928237]', '[Postnummer 5209678]', '[Person 4439742a]', 'PERSON_T948Q']);
  // A digit read too many or too few, and the label's word, are the label.
  for (const l of ['49282371', '[Adresse 4928237', '520967', 'Postnummer 52096781]', '[Person 4439742a]', 'Kommunen har mottatt klagen fra REE SNom vedtaket'])
    assert.equal(uklarLesning({ tekst: [linje(l, 0.2, 0.9)] }, egne), null, l);
  // A number of the source beside a label, a short run, a name: still doubts.
  for (const l of ['Postnummer 15038512363', 'Adresse 0155', 'Kari Nordmann 4928237', '4928'])
    assert.match(uklarLesning({ tekst: [linje(l, 0.2, 0.9)] }, egne) ?? '', /1 linje/u, l);
  assert.match(uklarLesning({ tekst: [linje('49282371', 0.2, 0.9)] }) ?? '', /1 linje/u);
});

async function bildekopi(analyse: Bildeanalyse) {
  await testbakside({ '/h/Bilder/bilde.jpg': new Uint8Array([0xff, 0xd8, 0xff]) }, undefined, {
    sladd_bilde: () => ({ data: Buffer.from('JPEG').toString('base64'), bredde: 1200, hoyde: 800 }),
    // The copy shows what the source showed: nothing was found to cover.
    analyser_bilde: () => analyse,
  });
  const tekst = ocrTilTekst(analyse).text;
  const dok: LestDokument = {
    id: 'doc-0', path: '/h/Bilder/bilde.jpg', name: 'bilde.jpg', ext: 'jpg', size: 3, relative: 'bilde.jpg', text: tekst, maskinlestFra: 0,
  };
  const funn = finnFunn(tekst, dok.id);
  const lesing = mappelesingAv('/h/Bilder', [dok], funn);
  lesing.bildeanalyser[dok.path] = analyse;
  return skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
}

test('a picture recognition could not read is written but not passed as checked, and the risk says so', async () => {
  const res = await bildekopi(KORN);
  assert.deepEqual(res.skrevne, ['doc-0']);
  assert.equal(res.medMangler.length, 1, JSON.stringify(res.medMangler));
  assert.equal(res.medMangler[0].grunn, 'deler kontrollen ikke kunne lese');
  assert.match(res.ikkeRent[0], /^bilde\.jpg — deler kontrollen ikke kunne lese \(bilde\.jpg: bildet ble ikke lest sikkert/u);
  assert.doesNotMatch(res.rapport, /Restrisiko: Lav/u);
  assert.match(res.rapport, /^Restrisiko: Ikke fullt vurdert: 1 kopi har deler kontrollen ikke kunne lese/mu);
  assert.doesNotMatch(res.rapport, /^Kontrollert: hver kopi ble lest/mu);
  assert.equal(res.restrisiko.nivaa, 'middels');

  // Read for sure beside the grain: the copy passes, the risk is low.
  const ren = await bildekopi(DEKKET);
  assert.deepEqual(ren.medMangler, []);
  assert.match(ren.rapport, /^Restrisiko: Lav\./mu);
});

test('unread copies raise a low risk to "middels" and keep a higher level with its text', () => {
  const lav: Restrisiko = { nivaa: 'lav', poster: [], linjer: [] };
  assert.equal(medUlesteKopier(lav, 0), lav);
  assert.equal(risikotekst(medUlesteKopier(lav, 2)), 'Ikke fullt vurdert: 2 kopier har deler kontrollen ikke kunne lese (se listen under), og det som står der, er ikke regnet med. Se over dem selv før kopiene deles.');
  const høy = medUlesteKopier({ nivaa: 'høy', poster: [], linjer: [] }, 1);
  assert.equal(høy.nivaa, 'høy');
  assert.ok(risikotekst(høy).endsWith(` ${NIVÅTEKST.høy}`));
  // No copy, no assessment: nothing to add.
  const ingen: Restrisiko = { nivaa: 'lav', poster: [], linjer: [], ikkeVurdert: true };
  assert.equal(medUlesteKopier(ingen, 1), ingen);
});

test('in a label-free copy, what recognition makes of the filled boxes is no doubt; a doubt elsewhere still is', async () => {
  const kilde: Bildeanalyse = {
    tekst: [
      linje('Til Kari Nordmann', 0.95, 0.9),
      linje('Fødselsnummer 15038512363', 0.95, 0.8),
      linje('Vi viser til søknaden', 0.95, 0.7),
    ],
    ansikter: [],
    stottet: true,
    sprak: null,
    bredde: 1200,
    hoyde: 800,
  };
  const kopi = async (utenfor: TekstBoks[]) => {
    let fyll: Bildeordre['fyll'] = [];
    await testbakside({ '/h/Brev/brev.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47]) }, undefined, {
      sladd_bilde: (a) => {
        fyll = (a as { ordre: Bildeordre }).ordre.fyll;
        return { data: Buffer.from('MALT').toString('base64'), bredde: 1200, hoyde: 800 };
      },
      // The copy read back: a dark box without a label gives recognition stray marks, doubted,
      // a dozen of them; the rest of the letter the test decides.
      analyser_bilde: () => ({
        tekst: [
          ...Array.from({ length: 12 }, (_, i) => ({ tekst: 'ee NN', tillit: 0.1, boks: fyll[i % fyll.length] })),
          ...utenfor,
        ],
        ansikter: [],
        stottet: true,
        sprak: null,
      }),
    });
    const tekst = ocrTilTekst(kilde).text;
    const dok: LestDokument = {
      id: 'doc-0',
      path: '/h/Brev/brev.png',
      name: 'brev.png',
      ext: 'png',
      size: 4,
      relative: 'brev.png',
      text: tekst,
      maskinlestFra: 0,
    };
    const funn = finnFunn(tekst, dok.id);
    const lesing = mappelesingAv('/h/Brev', [dok], funn);
    lesing.bildeanalyser[dok.path] = kilde;
    const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
    assert.ok(fyll.length >= 2 && fyll.every((f) => !f.merke), JSON.stringify(fyll));
    return res;
  };
  assert.deepEqual((await kopi([])).medMangler, []);
  // A doubted name outside every box is still unread writing.
  const tvil = await kopi([linje('Storgata Hansen', 0.2, 0.3)]);
  assert.equal(tvil.medMangler[0]?.grunn, 'deler kontrollen ikke kunne lese', JSON.stringify(tvil.medMangler));
});
