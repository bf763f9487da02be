import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { inflate, ungzip } from 'pako';
import { settTolker, type Oppdrag } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../documents/regneark-kjerne';
import { XLSX } from '../documents/sheetjs';
import { skrivKopier, type Kodeform } from './kopiskriver';
import { delart } from './kontorpakke';
import { testbakside } from './testbakside';
import {
  KONTORVERDIER,
  deltekster,
  impressFlat,
  lagArbeidsbokMedGjemmesteder,
  lagPresentasjon,
  lagWordMedGjemmesteder,
} from './testkontor';
import { lesing, medLibreOffice } from './testkontorlesing';
import { skriververden } from '../runs/skriververden';

settTolker(async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));

const { navn, fnr } = KONTORVERDIER;
const VERDIER = [navn, fnr, fnr.slice(1), 'Nordmann'];
const latin = (d: Uint8Array): string => new TextDecoder('latin1').decode(d);

/** Every text a part can be read as: itself, unpacked, its Base64 payloads decoded, nested packages opened. */
async function alleTekster(d: Uint8Array, sted: string, ut: Map<string, string>): Promise<void> {
  const art = delart(d);
  if (art === 'zip') {
    const z = await JSZip.loadAsync(d);
    for (const n of Object.keys(z.files))
      if (!z.files[n].dir) await alleTekster(await z.files[n].async('uint8array'), `${sted} › ${n}`, ut);
    return;
  }
  if (art === 'gzip' || art === 'zlib')
    return alleTekster(art === 'gzip' ? ungzip(d) : inflate(d), `${sted} (utpakket)`, ut);
  const t = latin(d);
  ut.set(sted, t);
  const utf8 = new TextDecoder().decode(d);
  for (const m of utf8.matchAll(/[A-Za-z0-9+/]{16,}={0,2}/gu)) {
    try {
      ut.set(
        `${sted} (base64 ${m.index})`,
        new TextDecoder().decode(Uint8Array.from(atob(m[0]), (c) => c.charCodeAt(0))),
      );
    } catch {
      /* not Base64 after all */
    }
  }
}

/** The sources: hand-written XML, SheetJS, and LibreOffice's conversions when it is installed. */
async function kilder(): Promise<Record<string, Uint8Array>> {
  const filer: Record<string, Uint8Array> = {
    'brev.docx': await lagWordMedGjemmesteder(),
    'oversikt.xlsx': await lagArbeidsbokMedGjemmesteder(),
    'møte.pptx': await lagPresentasjon(),
  };
  const ark = XLSX.utils.aoa_to_sheet([
    ['Navn', 'Fødselsnummer', 'Merknad'],
    [navn, Number(fnr.slice(1)), `Ring ${navn}`],
  ]);
  ark.B2.z = '00000000000';
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(bok, ark, 'Liste');
  filer['sheetjs.xlsx'] = new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
  const html = `<html><body><p>Notat om ${navn}.</p><table><tr><td>Fødselsnummer</td><td>${fnr}</td></tr></table><p>Hilsen saksbehandler</p></body></html>`;
  const lo = medLibreOffice({ 'lo-notat.html': new TextEncoder().encode(html) }, 'docx:MS Word 2007 XML');
  const notat = lo?.get('lo-notat');
  if (notat) filer['lo-notat.docx'] = notat;
  const tabell = medLibreOffice(
    { 'lo-tabell.csv': new TextEncoder().encode(`Navn;Fødselsnummer\n${navn};${fnr}\n`) },
    'xlsx',
  );
  const t = tabell?.get('lo-tabell');
  if (t) filer['lo-tabell.xlsx'] = t;
  return filer;
}

test('Office files of three producers: in every code form no planted value is left in any part, decoded, and LibreOffice opens every copy', async () => {
  const filer = await kilder();
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Saker/${n}`, d])));
  const { lesing: l, funn } = await lesing('/h/Saker', filer, [navn, fnr, KONTORVERDIER.telefon]);
  const former: Kodeform[] = ['lapp', 'kort', 'full'];
  for (const [i, kodeform] of former.entries()) {
    const res = await skrivKopier(skriververden, l, { funn, kodeform });
    assert.deepEqual(res.nektet, [], kodeform);
    const mappe = `/h/Saker-klar${i ? ` ${i + 1}` : ''}`;
    const kopier: Record<string, Uint8Array> = {};
    for (const navnet of Object.keys(filer)) {
      const kopi = b.filer.get(`${mappe}/${navnet}`);
      assert.ok(kopi, `${kodeform}: ${navnet} mangler`);
      kopier[navnet] = kopi;
      const tekster = new Map<string, string>();
      await alleTekster(kopi, navnet, tekster);
      for (const [sted, t] of tekster)
        for (const v of VERDIER) assert.ok(!t.includes(v), `${kodeform}: ${v} står igjen i ${sted}`);
    }
    const z = await JSZip.loadAsync(kopier['brev.docx']);
    assert.equal(
      latin((await z.file('word/media/image1.gif')!.async('uint8array')).subarray(0, 4)),
      'GIF8',
      'the GIF stays a GIF',
    );
    assert.equal(delart(await z.file('word/media/image2.emf')!.async('uint8array')), 'emf');
    const åpnet = medLibreOffice(kopier);
    if (åpnet) for (const [n, pdf] of åpnet) assert.ok(pdf, `${kodeform}: LibreOffice åpner ikke ${n}`);
  }
});

test('a PowerPoint file LibreOffice wrote: notes, comments, chart cache and footer hold no value in any code form, and every copy opens', async (t) => {
  const lo = medLibreOffice(
    { 'lo-møte.fodp': new TextEncoder().encode(impressFlat()) },
    'pptx:Impress MS PowerPoint 2007 XML',
  );
  const møte = lo?.get('lo-møte');
  if (!møte) return t.skip('LibreOffice er ikke installert');
  // The producer put the values where they are meant to be found.
  const deler = await deltekster(møte);
  const iDel = (mønster: RegExp, verdi: string) =>
    assert.ok(
      [...deler].some(([n, x]) => mønster.test(n) && x.includes(verdi)),
      `${verdi} i ${mønster}`,
    );
  iDel(/^ppt\/notesSlides\//u, KONTORVERDIER.telefon);
  iDel(/^ppt\/comments\//u, fnr);
  iDel(/^ppt\/commentAuthors\.xml$/u, navn);
  iDel(/^ppt\/charts\//u, fnr);
  iDel(/^ppt\/charts\//u, navn);
  iDel(/^ppt\/slides\/slide1\.xml$/u, `Saksbehandler for ${navn}`);
  const filer = { 'lo-møte.pptx': møte };
  const b = await testbakside({ '/h/Møter/lo-møte.pptx': møte });
  const { lesing: l, funn } = await lesing('/h/Møter', filer, [navn, fnr, KONTORVERDIER.telefon]);
  const kopier: Record<string, Uint8Array> = {};
  for (const [i, kodeform] of (['lapp', 'kort', 'full'] as const).entries()) {
    const res = await skrivKopier(skriververden, l, { funn, kodeform });
    assert.deepEqual(res.nektet, [], kodeform);
    assert.deepEqual(res.medMangler, [], kodeform);
    const kopi = b.filer.get(`/h/Møter-klar${i ? ` ${i + 1}` : ''}/lo-møte.pptx`);
    assert.ok(kopi, kodeform);
    kopier[`${kodeform}.pptx`] = kopi;
    const tekster = new Map<string, string>();
    await alleTekster(kopi, kodeform, tekster);
    for (const [sted, x] of tekster)
      for (const v of [...VERDIER, KONTORVERDIER.telefon])
        assert.ok(!x.includes(v), `${kodeform}: ${v} står igjen i ${sted}`);
  }
  const åpnet = medLibreOffice(kopier);
  for (const [n, pdf] of åpnet ?? []) assert.ok(pdf, `LibreOffice åpner ikke ${n}`);
});
