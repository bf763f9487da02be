import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ALLE_UNNTATT_ETT,
  avvisningsgrunn,
  handlingstekst,
  lesBeskjed,
  nektetMerkelapp,
  omfangstekst,
  regnearkNekt,
  sjekkHandling,
  sjekkSvar,
  tilRettelse,
  tolkBeskjed,
} from './rett';

const FINNES = new Set(['PERSON_1', 'PERSON_2', 'PERSON_3', 'BY_1']);
const finnes = (m: string) => FINNES.has(m);
const STIER = ['brev.txt', 'mappe/notat.docx', 'tall.xlsx'];
const DOK = [
  { id: 'doc-0', relative: 'brev.txt', ext: 'txt' },
  { id: 'doc-1', relative: 'mappe/notat.docx', ext: 'docx' },
  { id: 'doc-2', relative: 'tall.xlsx', ext: 'xlsx' },
];

test('a message is parsed into its labels, number, file and scope', () => {
  const tilfeller: Array<[string, Partial<ReturnType<typeof tolkBeskjed>>]> = [
    ['Tredje Person 2 er By', { nummererte: ['PERSON_2'], løse: ['BY'], nr: 3, filHint: null, nekter: false }],
    ['[PERSON_2] nr 4 er [BY]', { nummererte: ['PERSON_2'], løse: ['BY'], nr: 4 }],
    [
      'Person 1 er bynavn i notat.docx',
      { nummererte: ['PERSON_1'], løse: ['BY'], filHint: 'notat.docx', filer: ['notat.docx'] },
    ],
    ['Person 2 i pdf-en er sted', { løse: ['BY'], filHint: 'pdf' }],
    ['Alle Person 2 er By i alle filene', { nr: 0, heleMappen: true }],
    ['Person 2 er By, ikke i hele mappen', { heleMappen: false, nekter: true }],
    ['Person 2 på side 4 er 2. gang By', { nr: 2, nummererte: ['PERSON_2'] }],
    ['Person 2 er ikke By', { løse: [], nekter: true }],
    ['Person 3 og person 1 bytter plass', { nummererte: ['PERSON_3', 'PERSON_1'], løse: [] }],
  ];
  for (const [melding, ventet] of tilfeller) {
    const p = tolkBeskjed(melding, STIER);
    for (const [k, v] of Object.entries(ventet)) assert.deepEqual(p[k as keyof typeof p], v, `${melding}: ${k}`);
  }
});

test('the program reads the plain corrections itself and leaves the doubtful ones', () => {
  const tilfeller: Array<[string, string | null]> = [
    ['Tredje Person 2 er By', '3. [PERSON_2] → [BY]'],
    ['Person 1 er egentlig Person 3', 'alle [PERSON_1] → [PERSON_3]'],
    ['Person 1 og Person 2 bytter plass', 'alle [PERSON_1] → [PERSON_2], alle [PERSON_2] → [PERSON_1]'],
    ['[Person 1] og [Person 2] byttes om', 'alle [PERSON_1] → [PERSON_2], alle [PERSON_2] → [PERSON_1]'],
    // A file named: the model reads it.
    ['Person 1 og Person 2 bytter plass i brev.txt', null],
    // A label that is neither canonical nor in the files.
    ['Person 1 er Klient 4', null],
    ['Alle Person 2 unntatt den tredje er By', null],
    ['Person 2 er By og Person 3 er Adresse', null],
    ['Person 2 er ikke By', null],
    ['Hvem er dette?', null],
    ['', null],
  ];
  for (const [melding, ventet] of tilfeller) {
    const h = lesBeskjed(melding, finnes, STIER);
    assert.equal(h ? handlingstekst(h, 'regel').replace('Lest av programmet: ', '') : null, ventet, melding);
  }
});

test('"all but one" is refused, and a "not" names the label to keep instead', () => {
  assert.equal(avvisningsgrunn('Alle Person 2 unntatt den tredje er By', finnes), ALLE_UNNTATT_ETT);
  assert.equal(avvisningsgrunn('Alle Person 2 bortsett fra nr 2 er By', finnes), ALLE_UNNTATT_ETT);
  assert.equal(avvisningsgrunn('Tredje Person 2 er By', finnes), null);
  assert.equal(nektetMerkelapp('Person 2 er ikke By'), 'PERSON_2');
  assert.equal(nektetMerkelapp('Person 1 og Person 2 bytter ikke plass'), null);
  assert.equal(nektetMerkelapp('Ikke Person 2, men Person 3 er By'), null);
});

test('a correction targets the open file, a named file, the files of an ending or every file', () => {
  const h = { merke: 'PERSON_2', til: 'BY', nr: 3 };
  const tilfeller: Array<[object, string | null, string | undefined]> = [
    [{}, 'doc-0', 'doc-0'],
    [{ heleMappen: true }, 'doc-0', undefined],
    [{ filHint: 'notat.docx' }, 'doc-0', 'doc-1'],
    [{ filHint: 'xlsx' }, 'doc-0', 'doc-2'],
    [{ filHint: 'txt' }, 'doc-0', 'doc-0'],
  ];
  for (const [ekstra, åpen, fil] of tilfeller) {
    const r = tilRettelse({ ...h, ...ekstra }, DOK, åpen);
    assert.deepEqual(
      r,
      { token: '[PERSON_2]', til: '[BY]', nr: 3, ...(fil ? { fileId: fil } : {}) },
      JSON.stringify(ekstra),
    );
  }
  assert.equal(
    omfangstekst(
      [
        { token: '[PERSON_2]', til: '[BY]', nr: 0, fileId: 'doc-0' },
        { token: '[PERSON_1]', til: '[BY]', nr: 0, fileId: 'doc-1' },
      ],
      DOK,
    ),
    'brev.txt og mappe/notat.docx',
  );
  assert.equal(omfangstekst([{ token: '[PERSON_2]', til: '[BY]', nr: 0 }], DOK), 'hele mappen');
  assert.match(
    regnearkNekt({ token: '[PERSON_2]', til: '[BY]', nr: 2, fileId: 'doc-2' }, DOK)!,
    /^«Rett» kan ikke bytte bare én forekomst i et regneark: .*«\[PERSON_2\] er \[BY\]»/u,
  );
  assert.equal(regnearkNekt({ token: '[PERSON_2]', til: '[BY]', nr: 0, fileId: 'doc-2' }, DOK), null);
  assert.equal(regnearkNekt({ token: '[PERSON_2]', til: '[BY]', nr: 2, fileId: 'doc-0' }, DOK), null);
});

test('model actions are checked against the message', () => {
  assert.deepEqual(sjekkHandling({ merke: 'Person 2', til: 'by', nr: 1 }, 'Tredje Person 2 er By', finnes), {
    merke: 'PERSON_2',
    til: 'BY',
    nr: 3,
    filHint: null,
    heleMappen: false,
  });
  // A label the message does not name, a target it does not name, a label not in the files.
  assert.equal(sjekkHandling({ merke: 'PERSON_1', til: 'BY', nr: 0 }, 'Tredje Person 2 er By', finnes), null);
  assert.equal(sjekkHandling({ merke: 'PERSON_2', til: 'ADRESSE', nr: 0 }, 'Tredje Person 2 er By', finnes), null);
  assert.equal(sjekkHandling({ merke: 'PERSON_9', til: 'BY', nr: 0 }, 'Person 9 er By', finnes), null);
  const bytte = 'Person 1 og Person 2 bytter plass i brev.txt';
  const a = { merke: 'PERSON_1', til: 'PERSON_2', nr: 0 };
  const b = { merke: 'PERSON_2', til: 'PERSON_1', nr: 0 };
  assert.equal(sjekkSvar([a], [a], bytte, finnes, STIER), 'byttet må gå begge veier');
  assert.equal(sjekkSvar([a, b], [a, b], bytte, finnes, STIER), null);
  assert.equal(
    sjekkSvar([a, b], [a], 'Person 1 er Person 2, Person 2 er Person 3', finnes),
    'ikke alle byttene stemmer med filene eller beskjeden',
  );
});

test('the «Rett» button: direct corrections, refusals and answers, the model only where the program cannot read', async () => {
  const { rett, RETTTEKST } = await import('./rett');
  const { lappeforekomster } = await import('../writer');
  const forekomster = [
    ...lappeforekomster('[Person 1] [Person 2] [Person 2] [Person 2] [Person 1]', 'doc-0', 'brev.txt'),
    ...lappeforekomster('[Person 2] [Person 2]', 'doc-2', 'tall.xlsx'),
  ];
  const s = { dokumenter: DOK, åpen: 'doc-0', forekomster, rettelser: [] };
  let spurt = 0;
  const enVei = {
    start: async () => undefined,
    spør: async () => {
      spurt++;
      return '{"handlinger":[{"merke":"PERSON_1","nr":0,"til":"PERSON_2"}]}';
    },
    stopp: async () => undefined,
  };
  const tilfeller: Array<[string, typeof s, object[], RegExp | string]> = [
    [
      'Tredje Person 2 er By',
      s,
      [{ token: '[PERSON_2]', til: '[BY]', nr: 3, fileId: 'doc-0' }],
      'Lest av programmet: 3. [PERSON_2] → [BY] i brev.txt — trykk «Oppdater kopiene».',
    ],
    [
      'Person 1 og Person 2 bytter plass',
      s,
      [
        { token: '[PERSON_1]', til: '[PERSON_2]', nr: 0, fileId: 'doc-0', runde: 1 },
        { token: '[PERSON_2]', til: '[PERSON_1]', nr: 0, fileId: 'doc-0', runde: 1 },
      ],
      /^Lest av programmet: alle \[PERSON_1\] → \[PERSON_2\], alle \[PERSON_2\] → \[PERSON_1\] i brev\.txt/u,
    ],
    ['Alle Person 2 unntatt den tredje er By', s, [], RETTTEKST.unntatt],
    [
      'Person 2 er ikke By',
      s,
      [],
      /«Rett» bytter én merkelapp mot en annen .*Skal \[PERSON_2\] ikke byttes ut, åpne «Treff» og sett funnet til «Beholdes»\.$/u,
    ],
    [
      'Femte Person 2 er By',
      s,
      [],
      'Lest av programmet: 5. [PERSON_2] → [BY] — men den merkelappen står ikke i denne filen. Nummeret står i lista til høyre.',
    ],
    ['Andre Person 2 er By', { ...s, åpen: 'doc-2' }, [], /— «Rett» kan ikke bytte bare én forekomst i et regneark/u],
    [
      'Person 2 er By',
      { ...s, åpen: 'doc-2' },
      [{ token: '[PERSON_2]', til: '[BY]', nr: 0, fileId: 'doc-2' }],
      /i tall\.xlsx/u,
    ],
    // No model in this build: the model's path answers as a model that did not answer.
    [
      'Person 1 og Person 2 bytter plass i brev.txt',
      s,
      [],
      `Modellen svarte ikke: ${RETTTEKST.ingenModell} ${RETTTEKST.ingenting} ${RETTTEKST.bareÅpen}`,
    ],
  ];
  for (const [melding, sit, nye, svar] of tilfeller) {
    const r = await rett(melding, sit, null);
    assert.deepEqual(r.rettelser, nye, melding);
    if (typeof svar === 'string') assert.equal(r.svar, svar, melding);
    else assert.match(r.svar, svar, melding);
  }
  // A later message's corrections get the next round.
  const først = await rett('Person 1 og Person 2 bytter plass', s, null);
  const så = await rett('[Person 1] og [Person 2] byttes om', { ...s, rettelser: først.rettelser }, null);
  assert.deepEqual(
    så.rettelser.map((r) => r.runde),
    [1, 1, 2, 2],
  );
  // A model that swaps one way only is refused whole.
  const m = await rett('Person 1 og Person 2 bytter plass i brev.txt', s, enVei);
  assert.equal(spurt, 1);
  assert.deepEqual(m.rettelser, []);
  assert.equal(
    m.svar,
    'Modellen: alle [PERSON_1] → [PERSON_2] — men byttet må gå begge veier, så ingen av byttene er gjort.',
  );
});

/** A model server that answers each prompt in turn and records what it was asked. */
function lagModell(svar: string[]) {
  const logg: string[] = [];
  const spurt: { ledetekst: string; form: string | null }[] = [];
  return {
    logg,
    spurt,
    port: {
      start: async () => void logg.push('start'),
      spør: async (ledetekst: string, form: 'handling' | null) => {
        logg.push('spør');
        spurt.push({ ledetekst, form });
        const s = svar.shift();
        if (s === undefined) throw new Error('Motoren svarer ikke: tidsavbrudd');
        return s;
      },
      stopp: async () => void logg.push('stopp'),
    },
  };
}

test("the model is asked only for what the program cannot read, with the open file's labels, and its actions are checked", async () => {
  const { rett } = await import('./rett');
  const { ledetekstMerkelapper } = await import('../models');
  const { lappeforekomster } = await import('../writer');
  const forekomster = [
    ...lappeforekomster('[Person 1] [Person 2] [Person 2]', 'doc-0', 'brev.txt').map((f, i) => ({
      ...f,
      text: ['Kari  Nordmann', 'Per', 'Per'][i],
    })),
    ...lappeforekomster('[Person 3]', 'doc-1', 'mappe/notat.docx'),
  ];
  const s = { dokumenter: DOK, åpen: 'doc-0', forekomster, rettelser: [] };
  const melding = 'Person 1 og Person 2 bytter plass i brev.txt';
  const begge = lagModell([
    'Her er svaret: {"handlinger":[{"merke":"PERSON_1","nr":0,"til":"PERSON_2"},{"merke":"Person 2","nr":"0","til":"[PERSON_1]"}]}',
  ]);
  const r = await rett(melding, { ...s, rettelser: [{ token: '[BY_1]', til: '[BY]', nr: 0, runde: 4 }] }, begge.port);
  assert.deepEqual(begge.logg, ['start', 'spør', 'stopp']);
  const liste =
    'Fil: brev.txt\n  [Person 1] nr 1 = «Kari Nordmann»\n  [Person 2] nr 1 = «Per»\n  [Person 2] nr 2 = «Per»';
  assert.deepEqual(begge.spurt, [{ ledetekst: ledetekstMerkelapper(melding, liste), form: 'handling' }]);
  assert.deepEqual(r.rettelser.slice(1), [
    { token: '[PERSON_1]', til: '[PERSON_2]', nr: 0, fileId: 'doc-0', runde: 5 },
    { token: '[PERSON_2]', til: '[PERSON_1]', nr: 0, fileId: 'doc-0', runde: 5 },
  ]);
  assert.equal(
    r.svar,
    'Modellen: alle [PERSON_1] → [PERSON_2] Modellen: alle [PERSON_2] → [PERSON_1] Gjelder brev.txt. Trykk «Oppdater kopiene».',
  );

  // A label the message does not name is refused, the rest told; nothing is taken.
  const fremmed = lagModell(['{"handlinger":[{"merke":"PERSON_3","nr":0,"til":"BY"}]}']);
  const f = await rett(melding, s, fremmed.port);
  assert.deepEqual(f.rettelser, []);
  assert.equal(
    f.svar,
    'Modellen: alle [PERSON_3] → [BY] — stemmer ikke med filene eller beskjeden, så det ble ikke gjort.',
  );
  assert.deepEqual(fremmed.logg, ['start', 'spør', 'stopp']);

  // A server that does not answer: told, the finder tried, and the server stopped all the same.
  const stum = lagModell([]);
  const st = await rett(melding, s, stum.port);
  assert.equal(
    st.svar,
    'Modellen svarte ikke: Motoren svarer ikke: tidsavbrudd Ingen merkelapp å bytte, og ingen nye treff. Leste bare den åpne filen — skriv «i alle filene» for hele mappen.',
  );
  assert.equal(stum.logg.at(-1), 'stopp');
  // A server that does not start is a model that did not answer, and is stopped too.
  let stoppet = false;
  const død = {
    start: async () => {
      throw new Error('Motoren mangler i installasjonen.');
    },
    spør: async () => '',
    stopp: async () => void (stoppet = true),
  };
  assert.match((await rett(melding, s, død)).svar, /^Modellen svarte ikke: Motoren mangler i installasjonen\. /u);
  assert.ok(stoppet);
});

test('with no label to change, the model finds more to remove in the open file and the corrections follow the new labels', async () => {
  const { rett } = await import('./rett');
  const { lappstand } = await import('./lappstand');
  const { ledetekstBeskjed } = await import('../models');
  const { entitetsnøkkel } = await import('../detect');
  const tekst = 'Per Hansen møtte Kari Nordmann. Kari Nordmann smilte.';
  const lest = [
    { id: 'doc-0', relative: 'brev.txt', ext: 'txt', text: tekst },
    { id: 'doc-1', relative: 'notat.txt', ext: 'txt', text: 'Ingen her.' },
  ];
  const kari = (start: number, n: number) => ({
    id: `r${n}`,
    fileId: 'doc-0',
    type: 'person' as const,
    text: 'Kari Nordmann',
    start,
    end: start + 13,
    confidence: 0.9,
    source: 'regel' as const,
    accepted: true,
    entityKey: entitetsnøkkel('person', 'Kari Nordmann'),
  });
  const funn = [kari(17, 0), kari(32, 1)];
  const stand = (f: Parameters<typeof lappstand>[0]) => lappstand(f, lest);
  assert.deepEqual(
    stand(funn)
      .steder.get('doc-0')
      ?.map((s) => s.merke),
    ['PERSON_1', 'PERSON_1'],
  );
  const melding = 'Ta med Per Hansen også';
  const m = lagModell(['{"handlinger":[]}', '{"funn":[{"type":"person","text":"Per Hansen"}]}']);
  const notater: string[] = [];
  const r = await rett(
    melding,
    {
      dokumenter: lest,
      åpen: 'doc-0',
      forekomster: [],
      rettelser: [{ token: '[PERSON_1]', nr: 2, til: '[BY]', fileId: 'doc-0' }],
      funn,
      lest,
      stand,
    },
    m.port,
    (t) => notater.push(t),
  );
  assert.deepEqual(m.spurt[1], { ledetekst: ledetekstBeskjed(tekst, melding), form: null });
  assert.equal(m.spurt.length, 2, 'only the open file is read');
  assert.deepEqual(notater, ['Snakker med den lokale modellen…', 'Leser brev.txt (1 av 1)…']);
  assert.equal(
    r.svar,
    'Fant 1 nye treff i teksten. Leste bare den åpne filen — skriv «i alle filene» for hele mappen.',
  );
  assert.deepEqual(
    r.funn?.map((f) => [f.id, f.text, f.start]),
    [
      ['r0', 'Kari Nordmann', 17],
      ['r1', 'Kari Nordmann', 32],
      [r.funn?.[2].id, 'Per Hansen', 0],
    ],
  );
  // Kari's second place keeps its correction under the label and number it has now.
  assert.deepEqual(
    stand(r.funn!)
      .steder.get('doc-0')
      ?.map((s) => s.merke),
    ['PERSON_1', 'PERSON_2', 'PERSON_2'],
  );
  assert.deepEqual(r.rettelser, [{ token: '[PERSON_2]', nr: 2, til: '[BY]', fileId: 'doc-0' }]);
  assert.deepEqual(m.logg.at(-1), 'stopp');
});
