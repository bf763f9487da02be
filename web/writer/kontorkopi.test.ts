import { test } from 'node:test';
import JSZip from 'jszip';
import assert from 'node:assert/strict';
import { lesDokument } from '../documents/lesere';
import { settTolker, type Oppdrag } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../documents/regneark-kjerne';
import { XLSX } from '../documents/sheetjs';
import { KODELISTE_TITTEL } from '../keys/kodeliste';
import { skrivKopier, type Kodeform } from './kopiskriver';
import { tilbakeførFil } from './tilbakeforing';
import { testbakside } from './testbakside';
import { lesing } from './testkontorlesing';
import { deltekster, KONTORVERDIER, lagArbeidsbok, lagPresentasjon, lagWord } from './testkontor';
import { skriververden } from '../runs/skriververden';
import { lagKontorkopi } from './kontorgren';
import { lagMønstre } from './monstre';

// Node has no web worker; the workbook reader runs in-process here.
settTolker(async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));

const VERDIER = [
  KONTORVERDIER.navn,
  KONTORVERDIER.fnr,
  KONTORVERDIER.epost,
  KONTORVERDIER.telefon,
  '91234567',
  'Nordmann',
];

const TELEFON = { tekst: KONTORVERDIER.telefon, type: 'phone', nøkkel: 'phone:91234567' } as const;
// The telephone rule has its own issue; the review adds the number by hand, as in the text tests.
const kontorlesing = (kilde: string, filer: Record<string, Uint8Array>) => lesing(kilde, filer, [TELEFON]);

async function kilder(): Promise<Record<string, Uint8Array>> {
  return { 'brev.docx': await lagWord(), 'oversikt.xlsx': await lagArbeidsbok(), 'møte.pptx': await lagPresentasjon() };
}

const KODELISTEDEL: Record<string, RegExp> = {
  docx: /^word\/document\.xml$/u,
  xlsx: /^xl\/worksheets\//u,
  pptx: /^ppt\/slides\/slide\d+\.xml$/u,
};

test('Office copies in every code form hold no planted value in any part, and "kort" carries its code list inside', async () => {
  const filer = await kilder();
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Saker/${n}`, d])));
  const { lesing, funn } = await kontorlesing('/h/Saker', filer);
  const former: Kodeform[] = ['kort', 'full', 'lapp'];
  for (const [i, kodeform] of former.entries()) {
    const res = await skrivKopier(skriververden, lesing, { funn, kodeform });
    const mappe = `/h/Saker-klar${i ? ` ${i + 1}` : ''}`;
    assert.equal(res.mappe, mappe);
    assert.deepEqual(res.nektet, [], kodeform);
    assert.deepEqual(res.medMangler, [], `${kodeform}: ${JSON.stringify(res.ikkeRent)}`);
    for (const navn of Object.keys(filer)) {
      const kopi = b.filer.get(`${mappe}/${navn}`);
      assert.ok(kopi, `${kodeform}: ${navn} mangler`);
      const deler = await deltekster(kopi);
      for (const [del, tekst] of deler)
        for (const v of VERDIER) assert.ok(!tekst.includes(v), `${kodeform}: ${v} står igjen i ${navn} › ${del}`);
      assert.ok(!deler.has('docProps/thumbnail.jpeg'));
      const ext = navn.split('.').pop()!;
      const medListe = [...deler].filter(([d, t]) => KODELISTEDEL[ext].test(d) && t.includes(KODELISTE_TITTEL));
      assert.equal(medListe.length, kodeform === 'kort' ? 1 : 0, `${kodeform}: kodelisten i ${navn}`);
      if (kodeform !== 'lapp')
        assert.match(deler.get('docProps/custom.xml') ?? '', new RegExp(`<vt:lpwstr>${b.nøkkel.id}</vt:lpwstr>`, 'u'));
      else assert.ok(!deler.has('docProps/custom.xml'));
    }
    // The mail-merge source is gone, the template keeps only its file name.
    const brev = await deltekster(b.filer.get(`${mappe}/brev.docx`)!);
    assert.ok(!brev.get('word/settings.xml')!.includes('mailMerge'));
    assert.match(brev.get('docProps/app.xml')!, /<Template>Normal\.dotm<\/Template>/u);
    assert.ok(!brev.get('word/document.xml')!.includes('<!--'));
  }
});

test('"kort" and "full" Office copies revert to the text the readers read from the sources', async () => {
  const filer = await kilder();
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Saker/${n}`, d])));
  const { lesing, funn } = await kontorlesing('/h/Saker', filer);
  for (const kodeform of ['kort', 'full'] as const) {
    const res = await skrivKopier(skriververden, lesing, { funn, kodeform });
    for (const [navn, kilde] of Object.entries(filer)) {
      const ext = navn.split('.').pop()!;
      const tilbake = await tilbakeførFil(ext, b.filer.get(`${res.mappe}/${navn}`)!, [b.nøkkel]);
      assert.ok(tilbake.skrevet, `${kodeform} ${navn}: ${tilbake.grunn}`);
      assert.ok(tilbake.byttet > 0);
      assert.deepEqual(tilbake.ukjente, []);
      const før = (await lesDokument({ ext }, kilde)).text;
      const etter = (await lesDokument({ ext }, tilbake.bytes!)).text;
      assert.equal(etter, før, `${kodeform} ${navn}`);
      const deler = await deltekster(tilbake.bytes!);
      assert.ok(![...deler.values()].some((t) => t.includes(KODELISTE_TITTEL)), 'kodelisten er tatt ut');
      assert.ok(!(deler.get('docProps/custom.xml') ?? '').includes('NivraNokkel'));
    }
  }
});

test('an old Excel workbook gets a clean copy in the new format beside the others', async () => {
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(
    bok,
    XLSX.utils.aoa_to_sheet([
      ['Navn', KONTORVERDIER.navn],
      ['Fødselsnummer', KONTORVERDIER.fnr],
      ['E-post', KONTORVERDIER.epost],
    ]),
    'Ark1',
  );
  const xls = new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'biff8' }) as ArrayBuffer);
  const b = await testbakside({ '/h/Gammel/liste.xls': xls });
  const { lesing, funn } = await kontorlesing('/h/Gammel', { 'liste.xls': xls });
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.deepEqual(
    res.skrevet.map((s) => s.navn),
    ['liste.xlsx'],
  );
  assert.deepEqual(res.medMangler, []);
  const deler = await deltekster(b.filer.get('/h/Gammel-klar/liste.xlsx')!);
  assert.ok(deler.has('xl/workbook.xml'));
  for (const [del, tekst] of deler) for (const v of VERDIER) assert.ok(!tekst.includes(v), `${v} står igjen i ${del}`);
});

test('a telephone number typed over two cells of a sheet is cleaned out of both cells', async () => {
  const bok = XLSX.utils.book_new();
  const [a, b2] = ['912 34', '567'];
  XLSX.utils.book_append_sheet(
    bok,
    XLSX.utils.aoa_to_sheet([
      ['Telefon', '', 'Merknad'],
      [a, b2, 'ringer tilbake'],
    ]),
    'Ark1',
  );
  const xlsx = new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
  const brev = new TextEncoder().encode(`Ring ${KONTORVERDIER.navn} på ${KONTORVERDIER.telefon}.\n`);
  const filer = { 'brev.txt': brev, 'liste.xlsx': xlsx };
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Delt/${n}`, d])));
  const { lesing, funn } = await kontorlesing('/h/Delt', filer);
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.deepEqual(res.medMangler, []);
  const ark = (await deltekster(b.filer.get('/h/Delt-klar/liste.xlsx')!)).get('xl/worksheets/sheet1.xml')!;
  assert.ok(!ark.includes('912') && !ark.includes('567'), ark);
  assert.match(ark, /ringer tilbake/u);
});

/** A "kort" copy of a workbook written beside a letter that names the person. */
async function kortkopiAv(
  bok: ReturnType<typeof XLSX.utils.book_new>,
  mappe: string,
  kodeform: Kodeform = 'kort',
  endre: (xlsx: Uint8Array) => Promise<Uint8Array> = async (x) => x,
) {
  const xlsx = await endre(new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer));
  const brev = new TextEncoder().encode(`Brev til ${KONTORVERDIER.navn}.\n`);
  const filer = { 'brev.txt': brev, 'liste.xlsx': xlsx };
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`${mappe}/${n}`, d])));
  const { lesing, funn } = await kontorlesing(mappe, filer);
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform });
  assert.deepEqual(res.medMangler, []);
  return { b, kopi: b.filer.get(`${res.mappe}/liste.xlsx`)! };
}

test('what the pattern list replaces in an Office copy is counted, and in "kort" has its row in the code list and reverts', async () => {
  // The workbook's only value is a defined name spelled as the pattern list knows it; the name
  // itself is found in the letter beside it.
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(
    bok,
    XLSX.utils.aoa_to_sheet([
      ['Sak', 'Status'],
      ['Søknad', 'Åpen'],
    ]),
    'Ark1',
  );
  bok.Workbook = { Names: [{ Name: 'Kari_Nordmann_liste', Ref: 'Ark1!$A$1:$B$2' }] };
  const { b, kopi } = await kortkopiAv(bok, '/h/Navn');
  const deler = await deltekster(kopi);
  const navn = /<definedName name="([^"]*)"/u.exec(deler.get('xl/workbook.xml')!)?.[1] ?? '';
  assert.ok(navn && !navn.includes('Kari'), navn);
  // A replaced value: the copy names its key and carries its code list.
  assert.match(deler.get('docProps/custom.xml') ?? '', new RegExp(b.nøkkel.id, 'u'));
  assert.ok([...deler.values()].some((t) => t.includes(KODELISTE_TITTEL)));
  const tilbake = await tilbakeførFil('xlsx', kopi, [b.nøkkel]);
  assert.ok(tilbake.skrevet, tilbake.grunn);
  assert.deepEqual([...tilbake.ukjente], []);
  assert.match((await deltekster(tilbake.bytes!)).get('xl/workbook.xml')!, /<definedName name="Kari_Nordmann_liste"/u);
});

test('a copy whose only replacements come from the pattern list counts them', async () => {
  const kart = new Map([['p:kari', '[Person 1]']]);
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(bok, XLSX.utils.aoa_to_sheet([['Sak'], ['Søknad']]), 'Ark1');
  bok.Workbook = { Names: [{ Name: 'Kari_Nordmann_liste', Ref: 'Ark1!$A$1' }] };
  const k = await lagKontorkopi({
    fileId: 'f',
    kilde: new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer),
    liste: [],
    tokens: kart,
    kart,
    kodeform: 'lapp',
    resolver: null,
    nøkkelId: null,
    behold: [],
    mønstre: lagMønstre([{ type: 'person', text: KONTORVERDIER.navn, entityKey: 'p:kari' }], kart),
  });
  assert.equal(k.byttet, 1);
  assert.match((await deltekster(k.bytes)).get('xl/workbook.xml')!, /<definedName name="Person_1_liste"/u);
});

test('a sheet named after a person in a "kort" copy gets its name back, and the formulas that name it follow', async () => {
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(bok, XLSX.utils.aoa_to_sheet([['Sak'], ['Søknad']]), KONTORVERDIER.navn);
  const oversikt = XLSX.utils.aoa_to_sheet([['Antall']]);
  oversikt.A2 = { t: 'n', v: 1, f: `'${KONTORVERDIER.navn}'!A1` };
  oversikt['!ref'] = 'A1:A2';
  XLSX.utils.book_append_sheet(bok, oversikt, 'Oversikt');
  const { b, kopi } = await kortkopiAv(bok, '/h/Ark');
  assert.ok(!(await deltekster(kopi)).get('xl/workbook.xml')!.includes('Kari'));
  const tilbake = await tilbakeførFil('xlsx', kopi, [b.nøkkel]);
  assert.ok(tilbake.skrevet, tilbake.grunn);
  const deler = await deltekster(tilbake.bytes!);
  assert.match(deler.get('xl/workbook.xml')!, new RegExp(`<sheet name="${KONTORVERDIER.navn}"`, 'u'));
  const ark2 = [...deler].find(([n, t]) => /^xl\/worksheets\//u.test(n) && t.includes('<f>'))?.[1] ?? '';
  assert.match(ark2, new RegExp(`<f>(?:'|&apos;)${KONTORVERDIER.navn}(?:'|&apos;)!A1</f>`, 'u'));
});

test('a sheet and a defined name named after a person get valid names in "kort" and "full" copies, and their names back', async () => {
  // Without the list of sheet titles in the document properties, a "full" copy holds the
  // sheet's code in full nowhere but in a property of its own.
  const utenTitler = async (x: Uint8Array): Promise<Uint8Array> => {
    const z = await JSZip.loadAsync(x);
    z.file(
      'docProps/app.xml',
      '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"/>',
    );
    return z.generateAsync({ type: 'uint8array' });
  };
  for (const [kodeform, endre] of [
    ['kort', undefined],
    ['full', undefined],
    ['full', utenTitler],
  ] as const) {
    const bok = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(bok, XLSX.utils.aoa_to_sheet([['Sak'], ['Søknad']]), `Saker ${KONTORVERDIER.navn}`);
    const oversikt = XLSX.utils.aoa_to_sheet([['Antall']]);
    oversikt.A2 = { t: 'n', v: 1, f: `'Saker ${KONTORVERDIER.navn}'!A1` };
    oversikt['!ref'] = 'A1:A2';
    XLSX.utils.book_append_sheet(bok, oversikt, 'Oversikt');
    bok.Workbook = { Names: [{ Name: 'Kari_Nordmann_liste', Ref: 'Oversikt!$A$1' }] };
    const { b, kopi } = await kortkopiAv(bok, `/h/Ark ${kodeform}${endre ? ' uten titler' : ''}`, kodeform, endre);
    const bokKopi = (await deltekster(kopi)).get('xl/workbook.xml')!;
    const ark = /<sheet name="([^"]*)"/u.exec(bokKopi)?.[1] ?? '';
    // The label's form in a name: no brackets, no blanks inside it, at most 31 characters.
    assert.match(ark, /^Saker [\p{L}\p{N}_.]+$/u, `${kodeform}: ${ark}`);
    assert.ok(ark.length <= 31 && !ark.includes('Kari'), `${kodeform}: ${ark}`);
    const tilbake = await tilbakeførFil('xlsx', kopi, [b.nøkkel]);
    assert.ok(tilbake.skrevet, tilbake.grunn);
    assert.deepEqual([...tilbake.ukjente, ...tilbake.utenTekst], [], kodeform);
    const deler = await deltekster(tilbake.bytes!);
    assert.ok(!(deler.get('docProps/custom.xml') ?? '').includes('Nivra'), kodeform);
    const bokTilbake = deler.get('xl/workbook.xml')!;
    assert.match(bokTilbake, new RegExp(`<sheet name="Saker ${KONTORVERDIER.navn}"`, 'u'), kodeform);
    assert.match(bokTilbake, /<definedName name="Kari_Nordmann_liste"/u, `${kodeform}: ${bokTilbake}`);
    const ark2 = [...deler].find(([n, t]) => /^xl\/worksheets\//u.test(n) && t.includes('<f>'))?.[1] ?? '';
    assert.match(ark2, new RegExp(`<f>(?:'|&apos;)Saker ${KONTORVERDIER.navn}(?:'|&apos;)!A1</f>`, 'u'), kodeform);
  }
});

test('a code or short label that Word split over two runs reverts all the same', async () => {
  const filer = { 'brev.docx': await lagWord() };
  const b = await testbakside({ '/h/Saker/brev.docx': filer['brev.docx'] });
  const { lesing, funn } = await kontorlesing('/h/Saker', filer);
  for (const [kodeform, kode] of [
    ['kort', /\[Person \d+\]/u],
    ['full', /\[PERSON_[0-9A-Z]+-[0-9A-Z]+\]/u],
  ] as const) {
    const res = await skrivKopier(skriververden, lesing, { funn, kodeform });
    const z = await JSZip.loadAsync(b.filer.get(`${res.mappe}/brev.docx`)!);
    const dok = await z.file('word/document.xml')!.async('string');
    const m = new RegExp(`(<w:t[^>]*>[^<]*?)(${kode.source})`, 'u').exec(dok)!;
    assert.ok(m, kodeform);
    const i = m.index + m[1].length + 4;
    z.file('word/document.xml', `${dok.slice(0, i)}</w:t></w:r><w:r><w:t xml:space="preserve">${dok.slice(i)}`);
    const tilbake = await tilbakeførFil('docx', await z.generateAsync({ type: 'uint8array' }), [b.nøkkel]);
    assert.ok(tilbake.skrevet, tilbake.grunn);
    assert.equal(
      (await lesDokument({ ext: 'docx' }, tilbake.bytes!)).text,
      (await lesDokument({ ext: 'docx' }, filer['brev.docx'])).text,
      kodeform,
    );
  }
});
