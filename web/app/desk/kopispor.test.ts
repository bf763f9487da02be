import assert from 'node:assert/strict';
import { test } from 'node:test';

import { settBro } from '../../boot/bro';
import { brukRetningslinjer, type Retningslinjer } from '../../organisation/retningslinjer';
import type { Register } from '../../gjennomgang';
import type { Skriveresultat } from '../../writer';
import { kopimappeRester, rapporterKopier, stiform, type Sporverden } from './kopispor';

const verden = (filer: string[], skrevet: Record<string, string> = {}, feil = false): Sporverden => ({
  skrivTekst: async (sti, tekst) => {
    if (feil) throw new Error('Ingen plass igjen på disken');
    skrevet[sti] = tekst;
  },
  listDokumenter: async () => filer.map((relative) => ({ relative })),
});

const resultat = (r: Partial<Skriveresultat> = {}) =>
  ({
    mappe: '/h/Saker-klar',
    skrevet: [{ navn: 'brev.txt', fileId: 'doc-0' }],
    skrevne: ['doc-0'],
    skrevneStier: ['brev.txt', 'rapport.txt'],
    ikkeSkrevneStier: [],
    nektet: [],
    medMangler: [],
    ikkeLest: [],
    rapportNavn: 'rapport.txt',
    rapportHoldt: false,
    ...r,
  }) as unknown as Skriveresultat;

test("a reused copy folder names its old copies and older files; a part export names only that part's copies of last time", async () => {
  const listet = [
    'brev.txt',
    'Rapport.txt',
    'rapport.json',
    '.skjult.txt',
    'notat.md',
    'under/svar.md',
    'vedtak.txt',
    'Hjemler for sladdingen.txt',
    './notat.md',
  ];
  const r = resultat({ ikkeSkrevneStier: ['vedtak.txt'] });
  assert.deepEqual(await kopimappeRester(verden(listet), r, true, [], 'Finder'), [
    'Den gamle kopien vedtak.txt ligger fortsatt i kopimappen: den nye ble ikke laget. Slett den i Finder om den ikke skal med.',
    '2 eldre filer ligger fortsatt i kopimappen og er ikke fra denne eksporten: notat.md, under/svar.md. Slett dem i Finder om de ikke skal med.',
  ]);
  // Only some files exported: an older file counts when it was one of their copies last time.
  assert.deepEqual(
    await kopimappeRester(
      verden(['brev.txt', 'notat.md', 'skjema-renset.txt']),
      resultat(),
      false,
      ['skjema.pdf'],
      'Finder',
    ),
    [
      '1 eldre fil ligger fortsatt i kopimappen og er ikke fra denne eksporten: skjema-renset.txt. Slett den i Finder om den ikke skal med.',
    ],
  );
  const mange = Array.from({ length: 7 }, (_, i) => `f${i}.txt`);
  assert.match(
    (await kopimappeRester(verden(mange), resultat(), true, [], 'Finder'))[0],
    /^7 eldre filer .*: f0\.txt, f1\.txt, f2\.txt, f3\.txt, f4\.txt og 2 til\. Slett dem/u,
  );
  // A listing that fails gives no notes.
  const feil: Sporverden = {
    ...verden([]),
    listDokumenter: async () => {
      throw new Error('borte');
    },
  };
  const varsle = console.warn;
  console.warn = () => undefined;
  try {
    assert.deepEqual(await kopimappeRester(feil, resultat(), true, []), []);
  } finally {
    console.warn = varsle;
  }
  assert.equal(stiform('.\\Under\\A\u0308.txt'), 'under/ä.txt');
});

test("the window's copies leave the JSON report the policy asks for and the same audit line as a run", async () => {
  const sendt: Record<string, unknown>[] = [];
  settBro(async (navn, args) => {
    if (navn === 'revisjon_skriv') sendt.push((args as { hendelse: Record<string, unknown> }).hendelse);
    return true;
  });
  const ut = {
    perFil: {
      'doc-0': [
        { ent: 'e1', st: 'bytt' },
        { ent: 'e1', st: 'bytt', samme: true },
        { ent: 'e2', st: 'behold' },
      ],
    },
    opplysninger: { e1: { type: 'person' }, e2: { type: 'email' } },
  } as unknown as Register;
  const lesing = {
    filer: [{ id: 'doc-0' }, { id: 'doc-1' }],
    rader: [{ steg: 'ferdig' }, { steg: 'feilet', feil: 'skadet' }],
  } as never;
  const v = { lager: { av: [] }, ut, kodeform: 'kort', ansikter: false };
  const kilde = { prosjektId: 'AbCdEfGh12345678', som: 'mappe' as const, sti: '/h/Saker' };
  try {
    brukRetningslinjer({
      versjon: 1,
      alltidSkjult: [],
      standardGrupper: null,
      revisjonslogg: true,
      rapportJson: true,
      ansikterAlltid: true,
    } as unknown as Retningslinjer);
    const skrevet: Record<string, string> = {};
    assert.equal(await rapporterKopier(verden([], skrevet), lesing, v, resultat(), kilde), 'rapport.json');
    const json = JSON.parse(skrevet['/h/Saker-klar/rapport.json']);
    assert.equal(json.format, 'nivra-rapport');
    assert.deepEqual(json.sum, { filer: 2, skrevet: 1, ikkeLevert: 1, steder: 1, skjult: { person: 1 } });
    assert.equal(json.ansikter, true, 'the policy pixelates faces always');
    assert.equal(sendt.length, 1);
    assert.deepEqual(Object.keys(sendt[0]), [
      'hendelse',
      'via',
      'kilde',
      'motor',
      'filer',
      'skrevet',
      'ikkeLevert',
      'steder',
      'skjult',
      'kodeform',
      'grupper',
      'ansikter',
    ]);
    assert.equal(sendt[0].hendelse, 'rens');
    assert.equal(sendt[0].via, 'appen');
    assert.equal(sendt[0].kilde, 'AbCdEfGh12345678');
    assert.equal(sendt[0].skrevet, 1);

    // A report that cannot be written is only logged; the audit line still goes.
    const varsle = console.warn;
    console.warn = () => undefined;
    try {
      assert.equal(await rapporterKopier(verden([], {}, true), lesing, v, resultat(), kilde), null);
    } finally {
      console.warn = varsle;
    }
    assert.equal(sendt.length, 2);

    // Without the policy's JSON report nothing is written beside the copies.
    brukRetningslinjer({
      versjon: 1,
      alltidSkjult: [],
      standardGrupper: null,
      revisjonslogg: false,
      rapportJson: false,
    } as unknown as Retningslinjer);
    const ingen: Record<string, string> = {};
    assert.equal(await rapporterKopier(verden([], ingen), lesing, v, resultat(), kilde), null);
    assert.deepEqual(ingen, {});
    assert.equal(sendt.length, 2);
  } finally {
    brukRetningslinjer(null);
  }
});
