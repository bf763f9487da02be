import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { PDFVARSEL } from '../documents/tekster';
import { INGEN_GRUPPER } from '../detect/kategorier';
import { fjernKodelisteTekst, KODELISTE_TITTEL } from '../keys/kodeliste';
import { kodeoppslag } from '../keys/koder';
import { skrivKopier, SKRIVETEKST, type Skrivevalg } from './kopiskriver';
import { lesDokument } from '../documents/lesere';
import { testbakside } from './testbakside';
import { BREV, FNR, lesingAv, NØYTRAL } from './testlesing';
import { skriververden } from '../runs/skriververden';

const VERDIER = ['Kari Nordmann', FNR, '912 34 567', 'kari.nordmann@eksempel.no'];

function saker() {
  return lesingAv('/h/Saker', [
    { relative: 'brev.txt', text: BREV },
    { relative: 'rapport.txt', text: NØYTRAL },
  ]);
}

test('a "kort" run writes clean copies, the code list and the report through the guarded writes', async () => {
  const b = await testbakside();
  const { lesing, funn } = saker();
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  assert.equal(res.mappe, '/h/Saker-klar');
  assert.deepEqual(res.skrevne, ['doc-0', 'doc-1']);
  assert.deepEqual(res.nektet, []);
  assert.deepEqual(res.medMangler, []);
  const kopi = b.tekst('/h/Saker-klar/brev.txt')!;
  for (const v of VERDIER) assert.ok(!kopi.includes(v), `${v} står igjen`);
  assert.match(kopi, /\[Person 1\]/u);
  assert.ok(kopi.includes(`\n\n${KODELISTE_TITTEL}\n\n`));
  assert.ok(kopi.includes(`Nøkkel: ${b.nøkkel.id}.`));
  assert.ok(kopi.endsWith('\n') && !kopi.endsWith('\n\n'));
  // The second file holds nothing and keeps its bytes; its name pushes the report aside.
  assert.equal(b.tekst('/h/Saker-klar/rapport.txt'), NØYTRAL);
  assert.equal(res.rapportNavn, 'rapport fra Nivra.txt');
  const rapport = b.tekst('/h/Saker-klar/rapport fra Nivra.txt')!;
  assert.match(rapport, /^Nivra — eksportrapport\n/u);
  assert.match(rapport, /Skrevet: Saker-klar \(ved siden av kilden\)/u);
  assert.match(rapport, /Filer: 2\n/u);
  for (const v of VERDIER) assert.ok(!rapport.includes(v));
  assert.equal(res.rapport, rapport);
  assert.deepEqual(res.skrevneStier, ['brev.txt', 'rapport.txt', 'rapport fra Nivra.txt']);
  assert.equal(res.pseudo?.id, b.nøkkel.id);

  // The copy goes back to the letter with the same key: the code list and the full codes.
  const uten = fjernKodelisteTekst(kopi);
  const oppslag = kodeoppslag([b.nøkkel]);
  await oppslag.forbered([uten.tekst]);
  assert.equal(oppslag.gjørOm(uten.tekst).tekst, BREV);

  // A second run gets a numbered folder and never touches the first one.
  const igjen = await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  assert.equal(igjen.mappe, '/h/Saker-klar 2');
  assert.equal(b.tekst('/h/Saker-klar/brev.txt'), kopi);
});

test('"lapp", "full" and a BOM: labels or codes in place, the byte-order mark kept, no code list without codes', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'brev.txt', text: BREV, utf8Merke: true }]);
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  const lapp = b.tekst('/h/Saker-klar/brev.txt')!;
  assert.ok(lapp.startsWith('\ufeffHei [Person 1],'));
  assert.ok(!lapp.includes(KODELISTE_TITTEL));
  // The report's example label is one the copy really holds.
  const eksempel = /Merking: merkelapper med faste numre \(«(\[[^\]]+\])»\)/u.exec(
    b.tekst('/h/Saker-klar/rapport.txt')!,
  )?.[1];
  assert.equal(eksempel, '[Person 1]');
  assert.ok(lapp.includes(eksempel));
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'full' });
  const full = b.tekst('/h/Saker-klar 2/brev.txt')!;
  assert.match(full, /^\ufeffHei \[PERSON_[0-9A-Z]{10}-[0-9A-Z]{26,}\],/u);
  for (const v of VERDIER) assert.ok(!full.includes(v));
});

test('the dry run plans the same files and calls no command that writes', async () => {
  // The planned folder is the plain name even when a folder of that name exists.
  const b = await testbakside({ '/h/Saker-klar/gammel.txt': 'fra før' });
  const { lesing, funn } = saker();
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort', prøve: true });
  assert.equal(res.mappe, '/h/Saker-klar');
  assert.deepEqual(
    b.kall.filter((k) => /^(?:write_|lag_eksportmappe)/u.test(k.navn)),
    [],
  );
  assert.deepEqual([...b.filer.keys()], ['/h/Saker-klar/gammel.txt']);
  assert.deepEqual(
    res.plan?.filer.map((f) => f.sti),
    ['brev.txt', 'rapport.txt', 'rapport fra Nivra.txt'],
  );
  assert.equal(res.plan?.kopimappe, 'Saker-klar');
  assert.equal(res.plan?.endelse, 'klar');
});

test('nothing chosen and nothing accepted stops before any folder is made', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'brev.txt', text: BREV }], new Set());
  await assert.rejects(
    skrivKopier(skriververden, lesing, { funn: funn.map((f) => ({ ...f, accepted: false })), kodeform: 'lapp' }),
    { message: INGEN_GRUPPER },
  );
  assert.equal(b.mapper.size, 0);
});

test('a remnant is written, listed with its value for the user and only its label in the report', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'brev.txt', text: BREV }]);
  // The e-mail address also stands quoted-printable encoded, which the replacement cannot reach.
  const tekst = `${BREV}Kopi: =6Bari.nordmann=40eksempel.no\n`;
  lesing.filer[0].text = tekst;
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.deepEqual(res.skrevne, ['doc-0']);
  assert.equal(res.medMangler.length, 1);
  assert.equal(res.medMangler[0].grunn, 'E-post står igjen');
  assert.deepEqual(res.medMangler[0].funn, [{ verdi: 'kari.nordmann@eksempel.no', type: 'E-post', sted: 'i teksten' }]);
  assert.match(res.ikkeRent[0], /^brev\.txt — E-post står igjen \(brev\.txt \(quoted-printable\)\)$/u);
  assert.match(res.rapport, /ADVARSEL: i noen kopier står noe igjen/u);
  assert.match(res.rapport, /Skrevet, men noe står igjen/u);
  assert.match(res.rapport, /Restrisiko: /u);
  assert.ok(!res.rapport.includes('kari.nordmann@eksempel.no'));
  assert.ok(b.tekst('/h/Saker-klar/brev.txt'));
});

test('a new copy folder is written whole or not at all: a copy that cannot be written is named, and no folder stays', async () => {
  const b = await testbakside();
  const { lesing, funn } = saker();
  b.feilVed.add('/h/Saker-klar (ikke ferdig)/brev.txt');
  await assert.rejects(skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' }), {
    message:
      'Kopien «brev.txt» kunne ikke skrives: Kunne ikke skrive brev.txt: No space left on device (os error 28). Det ble ikke laget noen kopimappe.',
  });
  assert.deepEqual(
    [...b.filer.keys()].filter((k) => k.startsWith('/h/Saker-klar')),
    [],
  );
  assert.deepEqual([...b.mapper], []);
  // Until it is finished the folder's name says so; the final name comes last.
  b.feilVed.clear();
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.equal(res.mappe, '/h/Saker-klar');
  const navn = b.kall.map((k) => k.navn);
  assert.equal(navn.filter((n) => n === 'fullfor_eksportmappe').length, 1);
  assert.ok(navn.lastIndexOf('write_text_file') < navn.lastIndexOf('fullfor_eksportmappe'));
  assert.ok(
    b.kall
      .filter((k) => k.navn === 'write_text_file')
      .every((k) => String(k.args.path).startsWith('/h/Saker-klar (ikke ferdig)/')),
  );
  assert.match(b.tekst(`/h/Saker-klar/${res.rapportNavn}`) ?? '', /Skrevet: Saker-klar \(ved siden av kilden\)/u);
});

test('a folder left unfinished by an earlier run is named in the next one', async () => {
  const b = await testbakside();
  b.mapper.add('/h/Saker-klar (ikke ferdig)');
  const { lesing, funn } = saker();
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.equal(res.mappe, '/h/Saker-klar');
  assert.deepEqual(res.uferdigeFør, [
    '«Saker-klar (ikke ferdig)» ble ikke ferdig i en tidligere kjøring og er ikke en hel kopimappe. Den kan slettes.',
  ]);
  assert.ok(res.notater.includes(res.uferdigeFør![0]));
});

test('a refused write into an existing copy folder is not listed as written and leaves no notes; other files go on', async () => {
  const b = await testbakside();
  const { lesing, funn } = saker();
  b.mapper.add('/h/Saker-klar');
  b.feilVed.add('/h/Saker-klar/brev.txt');
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp', mappe: '/h/Saker-klar' });
  assert.deepEqual(res.skrevne, ['doc-1']);
  assert.equal(res.nektet.length, 1);
  assert.equal(res.nektet[0].fileId, 'doc-0');
  assert.match(res.nektet[0].grunn, /^Kunne ikke skrive brev\.txt: /u);
  assert.ok(!res.skrevneStier.includes('brev.txt'));
  assert.ok(res.ikkeSkrevneStier.includes('brev.txt'));
  assert.match(res.rapport, /Kunne ikke skrives — disse mangler i kopimappen:\nbrev\.txt — Kunne ikke skrive/u);
  assert.ok(!res.rapport.includes('Merknader:'));
});

test('files of kinds not written yet, and Office files that do not open, are refused with a reason, never given a fake copy', async () => {
  const b = await testbakside({ '/h/Saker/avtale.docx': 'PK\u0003\u0004ikke en zip' });
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'brev.txt', text: BREV },
    { relative: 'avtale.docx', text: 'Kari Nordmann signerer.' },
    { relative: 'skann.tif', text: 'Kari Nordmann' },
    { relative: '../utenfor.txt', text: 'Kari Nordmann' },
  ]);
  const res = await skrivKopier(skriververden, lesing, {
    funn,
    kodeform: 'kort',
    filer: ['doc-0', 'doc-1', 'doc-2', 'doc-3'],
  });
  assert.deepEqual(res.skrevne, ['doc-0']);
  assert.deepEqual(
    res.nektet.map((n) => [n.navn, n.grunn]),
    [
      ['avtale.docx', 'skadet eller avkuttet (zipen lot seg ikke åpne)'],
      // A picture without its analysis has nothing the copy could be painted from.
      ['skann.tif', SKRIVETEKST.ikkeEnnå],
      ['../utenfor.txt', SKRIVETEKST.ugyldigNavn],
    ],
  );
  assert.ok(![...b.filer.keys()].some((k) => k.startsWith('/h/Saker-klar') && /docx|tif|png|utenfor/u.test(k)));
  assert.match(res.rapport, /Filer: 1 av 4 — 3 ligger ikke i kopimappen/u);
});

test('a kept single occurrence stays, the other places of the same value go', async () => {
  const b = await testbakside();
  const tekst = 'Kari Nordmann ringte. Senere skrev Kari Nordmann igjen.\n';
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'notat.txt', text: tekst }]);
  const tokens = { 'person:kari nordmann': '[PERSON_1]' };
  const res = await skrivKopier(skriververden, lesing, {
    funn,
    tokens,
    kodeform: 'lapp',
    behold: [{ fileId: 'doc-0', token: '[PERSON_1]', nr: 2 }],
  } as Skrivevalg);
  assert.equal(b.tekst('/h/Saker-klar/notat.txt'), '[Person 1] ringte. Senere skrev Kari Nordmann igjen.\n');
  assert.deepEqual(res.medMangler, []);
  assert.match(res.rapport, /La stå på ett sted: 1 forekomst står som i originalen\./u);
});

test('JSON gets quoted codes and no code list; CSV with commas gets a comma-separated list', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'data.json', text: '{"navn": "Kari Nordmann", "epost": "kari.nordmann@eksempel.no"}\n' },
    { relative: 'liste.csv', text: 'navn,epost,merknad\nKari Nordmann,kari.nordmann@eksempel.no,ingen\n' },
  ]);
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  const json = b.tekst('/h/Saker-klar/data.json')!;
  assert.ok(!json.includes(KODELISTE_TITTEL));
  assert.match(JSON.parse(json).navn, /^\[PERSON_[0-9A-Z]{10}-[0-9A-Z]+\]$/u);
  const csv = b.tekst('/h/Saker-klar/liste.csv')!;
  assert.ok(csv.includes(`\n\n${KODELISTE_TITTEL}\n`));
  assert.match(csv, /\nI teksten,Full kode\n/u);
  assert.ok(!csv.includes('Kari Nordmann'));
});

test('a JSON copy is patched in its source: escapes outside the findings keep their bytes, and the reversal gives the source back', async () => {
  const b = await testbakside();
  const kilde =
    '{"navn": "Bj\\u00f8rn Nordmann", "by": "Troms\\u00f8", "notat": "Bj\\u00f8rn Nordmann ringte fra 912 34 567", "\\u00e6": "ok"}\n';
  const lest = await lesDokument({ ext: 'json' }, new TextEncoder().encode(kilde));
  assert.ok(lest.kildetekst === kilde && lest.text.includes('Bjørn Nordmann'));
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'data.json', text: lest.text }]);
  lesing.filer[0].kildetekst = lest.kildetekst;
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  const kopi = b.tekst('/h/Saker-klar/data.json')!;
  assert.ok(!/Bj(?:ø|\\u00f8)rn|Nordmann|912 34 567/u.test(kopi), kopi);
  assert.ok(kopi.includes('"by": "Troms\\u00f8"') && kopi.includes('"\\u00e6": "ok"'), kopi);
  assert.match(JSON.parse(kopi).navn, /^\[PERSON_[0-9A-Z]{10}-[0-9A-Z]+\]$/u);
  const oppslag = kodeoppslag([b.nøkkel]);
  await oppslag.forbered([kopi]);
  assert.equal(oppslag.gjørOm(kopi).tekst, kilde);
});

test('an e-mail keeps its line ends and gets attachment names cleaned and the code list after the text', async () => {
  const b = await testbakside();
  const melding =
    'From: Kari Nordmann <kari.nordmann@eksempel.no>\r\nSubject: Saken\r\n\r\nHei, se vedlegget.\r\n[Nivra: vedlegget «Kari Nordmann CV.pdf» er tatt ut]\r\n';
  const { lesing, funn } = lesingAv('/h/Post', [{ relative: 'melding.eml', text: melding }]);
  lesing.filer[0].linjeskift = 'crlf';
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  assert.deepEqual(res.skrevne, ['doc-0']);
  const kopi = b.tekst('/h/Post-klar/melding.eml')!;
  assert.ok(!kopi.includes('Kari Nordmann') && !kopi.includes('kari.nordmann@'));
  assert.ok(!/[^\r]\n/u.test(kopi), 'only CRLF line ends');
  assert.ok(kopi.includes(`\r\n\r\n${KODELISTE_TITTEL}\r\n`));
});

test('a multipart message gets the code list in its text and HTML parts, and goes back to its source', async () => {
  const b = await testbakside();
  const melding = [
    'From: Kari Nordmann <kari.nordmann@eksempel.no>',
    'Subject: Saken',
    'MIME-Version: 1.0',
    'Content-Type: multipart/alternative; boundary="g"',
    '',
    '--g',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Hei, Kari Nordmann ringte.',
    '--g',
    'Content-Type: text/html; charset=utf-8',
    '',
    '<html><body><p>Hei, Kari Nordmann ringte.</p></body></html>',
    '--g--',
    '',
  ].join('\n');
  const { lesing, funn } = lesingAv('/h/Post', [{ relative: 'melding.eml', text: melding }]);
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  const kopi = b.tekst('/h/Post-klar/melding.eml')!;
  assert.ok(!kopi.includes('Kari Nordmann'));
  assert.ok(kopi.indexOf(KODELISTE_TITTEL) < kopi.indexOf('Content-Type: text/html'), 'in the text part');
  assert.match(kopi, /<pre class="nivra-kodeliste">Kodeliste fra Nivra[\s\S]*<\/pre>\n<\/body>/u);
  assert.ok(kopi.trimEnd().endsWith('--g--'), 'nothing after the message');
  const uten = fjernKodelisteTekst(kopi);
  const oppslag = kodeoppslag([b.nøkkel]);
  await oppslag.forbered([uten.tekst]);
  assert.equal(oppslag.gjørOm(uten.tekst).tekst, melding);
});

test('"kort" copies of text, Markdown and CSV go back to their sources with the key', async () => {
  const b = await testbakside();
  const kilder: Record<string, string> = {
    'brev.txt': BREV,
    'notat.md': `# Notat\n\nSamtale med Kari Nordmann (${FNR}).\n\n- Kari ringer igjen.\n`,
    'liste.csv': `navn;epost\nKari Nordmann;kari.nordmann@eksempel.no\n`,
  };
  const { lesing, funn } = lesingAv(
    '/h/Saker',
    Object.entries(kilder).map(([relative, text]) => ({ relative, text })),
  );
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  for (const [navn, kilde] of Object.entries(kilder)) {
    const kopi = b.tekst(`/h/Saker-klar/${navn}`)!;
    assert.ok(!kopi.includes('Kari Nordmann'), navn);
    const uten = fjernKodelisteTekst(kopi);
    assert.deepEqual(uten.tvetydige, [], navn);
    const oppslag = kodeoppslag([b.nøkkel]);
    await oppslag.forbered([uten.tekst]);
    assert.equal(oppslag.gjørOm(uten.tekst).tekst, kilde, navn);
  }
});

test('a named recipient: the first run says so and is logged, the next weighs what went before; a dry run logs nothing', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'brev.txt', text: BREV }]);
  lesing.mottaker = 'Etaten';
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp', prøve: true });
  assert.ok(![...b.filer.keys()].some((k) => k.startsWith('/data/ror/')));
  const første = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.match(første.rapport, /\nRør: Etaten\nFørste utlevering til «Etaten»\. Neste runde/u);
  assert.ok(b.filer.get('/data/ror/etaten.bok'));
  const andre = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.match(
    andre.rapport,
    /\nRør: Etaten\n3 identitet\(er\) var kjent fra tidligere utleveringer til «Etaten»\. Quasi i 1 fil\(er\) ble tatt hardere\./u,
  );
});

test('with one file of three selected only that one is written; the others keep their would-be names', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'a.txt', text: BREV },
    { relative: 'Kari Nordmann.txt', text: NØYTRAL },
    { relative: 'c.md', text: NØYTRAL },
  ]);
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp', filer: ['doc-0'] });
  assert.deepEqual(res.skrevne, ['doc-0']);
  assert.deepEqual(res.ikkeSkrevneStier, ['[Person 1].txt', 'c.md']);
  const alle = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp', filer: ['doc-2'] });
  assert.deepEqual(alle.skrevneStier, ['c.md', 'rapport.txt']);
  assert.ok([...b.filer.keys()].includes('/h/Saker-klar 2/c.md'));
});

test('labels already standing in a text are never given to a new value', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'brev.txt', text: 'Fra [Person 1] og [PERSON_2]: Kari Nordmann ringte.\n' },
  ]);
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.equal(b.tekst('/h/Saker-klar/brev.txt'), 'Fra [Person 1] og [PERSON_2]: [Person 3] ringte.\n');
});

// The same with a back end that keeps each page's picture for its painter: the page then gets
// only the reference, and the painter the picture it kept.
for (const beholder of [false, true])
  test(`PDF copies made ahead and recognised side by side: each copy is read back once, as its own page, and judged as alone${beholder ? ' (the pages kept in the back end)' : ''}`, async () => {
    const NAVN = 'Kari Nordmann';
    const JPEG = Buffer.from(
      '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AQH//2Q==',
      'base64',
    );
    const linje = `Til ${NAVN}`;
    const tegn = [...linje].map((t, k) => ({
      t,
      x0: 50 + 6 * k,
      y0: 90,
      x1: 56 + 6 * k,
      y1: 100,
      gx: 50 + 6 * k,
      gy: 100,
      str: 12,
    }));
    const filer = ['a.pdf', 'b.pdf', 'c.pdf', 'd.pdf'];
    let iGang = 0;
    let flest = 0;
    const lest: string[] = [];
    const b = await testbakside(Object.fromEntries(filer.map((f) => [`/h/Saker/${f}`, 'PDF'])), undefined, {
      pdf_info: () => ({ sider: [{ bredde: 600, hoyde: 800 }] }),
      // Each file's page picture names its file, through the painting and into the copy.
      pdf_side: (a) => ({
        bredde: 600,
        hoyde: 800,
        px_bredde: 1667,
        px_hoyde: 2222,
        bilde:
          beholder && a.behold
            ? `nivra-side:${a.path}`
            : `data:image/png;base64,${Buffer.from(String(a.path)).toString('base64')}`,
        tegn,
      }),
      sladd_bilde: (a) => {
        assert.equal(a.side === undefined, !beholder);
        const side =
          a.side !== undefined
            ? Buffer.from(String(a.side).replace(/^nivra-side:/u, ''))
            : Buffer.from(String(a.data), 'base64');
        return { data: Buffer.concat([JPEG, side]).toString('base64') };
      },
      analyser_bilde: async (a) => {
        const fil = Buffer.from(String(a.data), 'base64').subarray(JPEG.length).toString().split('/').pop()!;
        lest.push(fil);
        flest = Math.max(flest, ++iGang);
        // The later files answer first.
        await new Promise((ok) => setTimeout(ok, 60 - 15 * filer.indexOf(fil)));
        iGang--;
        // The painting missed the name on b's page only.
        const tekst = fil === 'b.pdf' ? linje : 'Til [Person 1]';
        return {
          tekst: [{ tekst, boks: { x: 0.08, y: 0.87, bredde: 0.2, hoyde: 0.02 }, tillit: 0.9 }],
          ansikter: [],
          stottet: true,
          sprak: null,
        };
      },
    });
    const { lesing, funn } = lesingAv(
      '/h/Saker',
      filer.map((relative) => ({ relative, text: linje })),
    );
    const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
    assert.deepEqual(res.skrevne, ['doc-0', 'doc-1', 'doc-2', 'doc-3']);
    assert.deepEqual(
      res.medMangler.map((m) => m.navn),
      ['b.pdf'],
      'the remnant is found in the copy it stands in',
    );
    assert.deepEqual([...lest].sort(), filer, 'every page picture recognised once');
    assert.ok(flest >= 2 && flest <= 3, `recognitions in flight at once: ${flest}`);
    assert.ok(b.filer.has('/h/Saker-klar/d.pdf'));
  });

test('a PDF copy names what its pages cannot carry over: the source attachment and its script', async () => {
  const tegn = [...'Til Kari Nordmann'].map((t, k) => ({ t, x0: 50 + 6 * k, y0: 90, x1: 56 + 6 * k, y1: 100, gx: 50 + 6 * k, gy: 100, str: 12 }));
  const b = await testbakside({ '/h/Saker/a.pdf': new Uint8Array(readFileSync('documents/fixtures/innhold.pdf')) }, undefined, {
    pdf_info: () => ({ sider: [{ bredde: 600, hoyde: 800 }] }),
    pdf_side: () => ({ bredde: 600, hoyde: 800, px_bredde: 1667, px_hoyde: 2222, bilde: `data:image/png;base64,${Buffer.from('side').toString('base64')}`, tegn }),
    sladd_bilde: () => ({
      data: '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AQH//2Q==',
    }),
    analyser_bilde: () => ({ tekst: [{ tekst: 'Til [Person 1]', boks: { x: 0.08, y: 0.87, bredde: 0.2, hoyde: 0.02 }, tillit: 0.9 }], ansikter: [], stottet: true, sprak: null }),
  });
  const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'a.pdf', text: 'Til Kari Nordmann' }]);
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.deepEqual(res.skrevne, ['doc-0'], JSON.stringify(res.nektet));
  for (const v of [PDFVARSEL.vedlegg(1), PDFVARSEL.javascript]) assert.ok(res.notater.includes(`a.pdf — ${v}`), `${v}: ${res.notater.join(' | ')}`);
  assert.ok(b.filer.has('/h/Saker-klar/a.pdf'));
});
