import { afterEach, beforeEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { settBro } from '../boot/bro';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';
import { glemSkjulesAlltid, leggTilSkjulesAlltid } from '../projects/skjulesalltid';
import { ikkeSøktLinje, standardTyper } from '../detect/kategorier';
import { lokalNøkkel } from '../projects/lokalnokkel';
import { avtrykkPerEntitet, nyMottakerbok, oppdaterMottakerbok, skrivMottakerlogg } from '../projects/mottakerbok';
import type { Funn as Prosjektfunn } from '../detect';
import { avvistFør, LESEGRENSETEKST, lesMappe, MAPPETEKST, type Filrad, type Mappebuffer } from './mappe';
import type { ListedFile } from '../documents/leseresultat';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { lagTiff, tiffside } from '../documents/testdata/lagtiff';
import { tiffSideantall } from '../documents/tiff';
import { settTolker } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../documents/regneark-kjerne';
import { behandleMelding, startArbeider } from '../detect/arbeider';
import { settIdPrefiks } from '../detect/kategorier';
import { POOLGRENSE, settTrådfabrikk, type Tråd } from '../detect/trad';

// The workbook parser runs in a worker in the page; here it runs in-line.
settTolker(async (o) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));

const ROT = '/hjem/kari/Saker';
const tekst = (s: string) => new TextEncoder().encode(s);
const fil = (sti: string) => new Uint8Array(readFileSync(sti));

// A small folder of every kind the readers know; the Office, PDF and e-mail files are the
// readers' own generated fixtures.
function mappe(): Map<string, Uint8Array> {
  return new Map<string, Uint8Array>([
    ['notat.txt', tekst('Saksbehandler Per Olsen, telefon 912 34 567.\nSaken gjelder prosjekt Blåbær.\n')],
    ['liste.csv', tekst('navn;epost\nLise Berg;lise.berg@example.no\n')],
    ['Ola Hansen - søknad.docx', fil('documents/testdata/spor.docx')],
    ['ark.xlsx', fil('documents/testdata/ark.xlsx')],
    ['notater.pptx', fil('documents/testdata/notater.pptx')],
    ['innhold.pdf', fil('documents/fixtures/innhold.pdf')],
    ['vedlegg.eml', fil('documents/testdata/vedlegg.eml')],
    ['skadet.docx', tekst('dette er ingen zip')],
    ['bilde.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47])],
  ]);
}

/**
 * A worker factory whose workers run the real detection worker's answer on this thread, each
 * answer after `vent()` milliseconds: a wait that falls as more are sent answers later texts first.
 */
function trådIEgenTakt(vent: () => number): () => Tråd {
  return () => {
    const t: Tråd = {
      onmessage: null,
      onerror: null,
      terminate() {},
      postMessage(m) {
        const kopi = structuredClone(m);
        setTimeout(() => {
          startArbeider();
          const svar = behandleMelding(kopi);
          settIdPrefiks('');
          t.onmessage?.({ data: structuredClone(svar) });
        }, vent());
      },
    };
    return t;
  };
}

function listing(filer: Map<string, Uint8Array>): ListedFile[] {
  return [...filer.keys()].map((n) => ({
    path: `${ROT}/${n}`,
    name: n,
    ext: n.slice(n.lastIndexOf('.') + 1).toLowerCase(),
    size: filer.get(n)!.length,
    relative: n,
  }));
}

let lagret: Map<string, string>;
function fakeBakside(
  filer: Map<string, Uint8Array>,
  ekstra: Record<string, (a: Record<string, unknown>) => unknown> = {},
) {
  settBro(async (navn, args) => {
    if (ekstra[navn]) return ekstra[navn](args);
    switch (navn) {
      case 'list_documents':
        return listing(filer);
      case 'list_ukjente':
        return [];
      case 'setning_status':
        return false;
      case 'ror_mappe':
        return '/ror';
      case 'read_file_b64': {
        const p = String(args.path);
        if (lagret.has(p)) return Buffer.from(lagret.get(p)!).toString('base64');
        const b = filer.get(p.slice(ROT.length + 1));
        if (!b) throw new Error(`Kunne ikke lese ${p}: No such file or directory (os error 2)`);
        return Buffer.from(b).toString('base64');
      }
      case 'write_text_file':
        lagret.set(String(args.path), String(args.text));
        return null;
      default:
        throw new Error(`Command ${navn} not found`);
    }
  });
}

beforeEach(() => {
  lagret = new Map();
  glemSkjulesAlltid();
  settLokalNøkkelKilde(async () => Buffer.alloc(32, 7).toString('base64'));
});
afterEach(() => settBro(null));


/** A one-page PDF with a line of text above an 8-pixel JPEG picture. */
async function pdfMedBilde(tekst: string, størrelse: number) {
  const JPEG = Buffer.from(
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AQH//2Q==',
    'base64',
  );
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const side = doc.addPage([400, 400]);
  side.drawText(tekst, { x: 20, y: 360, size: størrelse, font });
  side.drawImage(await doc.embedJpg(new Uint8Array(JPEG)), { x: 20, y: 20, width: 100, height: 100 });
  return { doc, font };
}
describe('lesMappe', () => {
  it('refuses a file too large to clean, and one whose name cannot be opened, at once and with the reason', async () => {
    const filer = new Map<string, Uint8Array>([
      ['a.txt', tekst('Hei.\n')],
      ['stor.log', tekst('x')],
      ['bl\uFFFD.txt', tekst('y')],
    ]);
    fakeBakside(filer, {
      list_documents: () => listing(filer).map((f) => (f.name === 'stor.log' ? { ...f, size: 300 * 1048576 } : f)),
    });
    const lest: string[] = [];
    const res = await lesMappe(
      { sti: ROT, som: 'mappe' },
      { typer: standardTyper() },
      { filLeses: (i) => lest.push(String(i)) },
    );
    assert.deepEqual(lest, ['0'], 'neither is read');
    assert.equal(res.lesefeil['stor.log'], LESEGRENSETEKST.forStor(300, 64));
    assert.match(res.lesefeil['stor.log'], /^Filen er for stor til å renses her \(300 MB; grensen er 64 MB\)/u);
    assert.equal(res.lesefeil['bl\uFFFD.txt'], LESEGRENSETEKST.ugyldigNavn);
    assert.deepEqual(
      res.rader.map((r) => r.steg),
      ['ferdig', 'feilet', 'feilet'],
    );
    assert.equal(
      avvistFør({ ext: 'pdf', size: 100 * 1048576, path: '/a.pdf' }),
      null,
      'packages and PDFs have room for their compression',
    );
  });

  it("asks for the next small files while one is read, at most eight ahead, each failure its own file's", async () => {
    const filer = new Map<string, Uint8Array>();
    for (let i = 0; i < 20; i++)
      filer.set(`brev-${String(i).padStart(2, '0')}.txt`, tekst(`Brev ${i} fra Per Olsen.\n`));
    const navn = [...filer.keys()];
    // Listed but gone before its turn: the back end's own text, on its own row.
    const borte = navn[5];
    const stor = navn[12];
    let underveis = 0;
    let flest = 0;
    const lest: string[] = [];
    fakeBakside(new Map([...filer].filter(([n]) => n !== borte)), {
      list_documents: () => listing(filer).map((f) => (f.name === stor ? { ...f, size: 2 * 1048576 } : f)),
      read_file_b64: async (a) => {
        const n = String(a.path).slice(ROT.length + 1);
        lest.push(n);
        flest = Math.max(flest, ++underveis);
        await new Promise((r) => setTimeout(r, 2));
        underveis--;
        if (n === borte) throw new Error(`Kunne ikke lese ${a.path}: No such file or directory (os error 2)`);
        return Buffer.from(filer.get(n)!).toString('base64');
      },
    });
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    assert.ok(flest > 1 && flest <= 9, `reads under way at once: ${flest}`);
    assert.equal(lest.filter((n) => n === stor).length, 1, 'a large file is read once, in its turn');
    assert.deepEqual(
      res.rader.map((r) => r.relative),
      navn,
    );
    assert.deepEqual(
      res.rader.map((r) => r.steg),
      navn.map((n) => (n === borte ? 'feilet' : 'ferdig')),
    );
    assert.match(res.lesefeil[borte], /No such file or directory|finnes ikke|Kunne ikke lese/u);
    assert.deepEqual(
      res.filer.map((d) => d.relative),
      navn.filter((n) => n !== borte),
    );
    assert.ok(res.funn.filter((f) => f.type === 'person').length >= 19);
  });

  it('reads private remarks with the shipped word reader, and the report names none of them as not searched', async () => {
    fakeBakside(
      new Map([
        [
          'samtale.txt',
          tekst(
            'Samtale med Kari Nordmann 4. mars\n\nHun har slitt med alkohol siden skilsmissen, og hun har vært sykmeldt siden januar.\nVi avtalte et nytt møte 18. mars klokken 10.\n',
          ),
        ],
        ['brev.txt', tekst('Til Per Olsen\n\nVi viser til søknaden din om parkeringstillatelse, mottatt 3. mars. Søknaden er innvilget.\n')],
      ]),
    );
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    const merknader = res.funn.filter((f) => f.type === 'merknad');
    assert.deepEqual(
      merknader.map((f) => [f.fileId, f.text]),
      [['doc-0', 'Hun har slitt med alkohol siden skilsmissen, og hun har vært sykmeldt siden januar.']],
    );
    assert.ok(res.leser.lest >= 2 && res.leser.privat === 1, JSON.stringify(res.leser));
    assert.equal(ikkeSøktLinje(new Set(['merknad'])), undefined);
  });

  it('keeps every finding of a file with more findings than a call may take arguments', async () => {
    // 140,000 addresses in one file: handing them on as one call's arguments overflowed the stack.
    const n = 140_000;
    const linjer: string[] = [];
    for (let i = 0; i < n; i++) linjer.push(`skriv til p${i}@eksempel.no`);
    fakeBakside(new Map([['adresser.txt', tekst(linjer.join('\n'))]]));
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    assert.equal(res.rader[0]?.steg, 'ferdig');
    assert.equal(res.funn.filter((f) => f.type === 'email').length, n);
  });

  it('reads every file in order with one row each, marks the broken one and goes on', async () => {
    const filer = mappe();
    fakeBakside(filer);
    const faser: string[] = [];
    const steg = new Map<number, string[]>();
    const ferdig: number[] = [];
    const res = await lesMappe(
      { sti: ROT, som: 'mappe' },
      { typer: standardTyper() },
      {
        fase: (t) => faser.push(t),
        fil: (i, antall, rad: Filrad) => {
          assert.equal(antall, filer.size);
          steg.set(i, [...(steg.get(i) ?? []), rad.steg]);
        },
        filFerdig: (i) => ferdig.push(i),
      },
    );
    assert.deepEqual(faser, [MAPPETEKST.faseLeser, MAPPETEKST.faseHele]);
    const navn = [...filer.keys()];
    assert.deepEqual(
      res.rader.map((r) => r.relative),
      navn,
    );
    const utfall = Object.fromEntries(res.rader.map((r) => [r.relative, r.steg]));
    assert.equal(utfall['skadet.docx'], 'feilet');
    assert.match(res.rader[navn.indexOf('skadet.docx')].feil ?? '', /Office/);
    assert.equal(res.lesefeil['skadet.docx'], res.rader[navn.indexOf('skadet.docx')].feil);
    // No image reader on this machine: the picture is skipped with the reason, never guessed at.
    assert.equal(utfall['bilde.png'], 'hoppet');
    assert.match(res.rader[navn.indexOf('bilde.png')].grunn ?? '', /tekstgjenkjenning/);
    for (const n of navn.filter((n) => n !== 'skadet.docx' && n !== 'bilde.png'))
      assert.equal(utfall[n], 'ferdig', n + ': ' + res.rader[navn.indexOf(n)].feil);
    assert.deepEqual(steg.get(0), ['leser', 'regler', 'ferdig']);
    assert.deepEqual(steg.get(navn.indexOf('skadet.docx')), ['leser', 'feilet']);
    // One read document per file that was read, ids by listing index, in listing order.
    assert.deepEqual(
      res.filer.map((d) => d.relative),
      navn.filter((n) => n !== 'skadet.docx'),
    );
    assert.deepEqual(
      res.filer.map((d) => d.id),
      res.filer.map((d) => `doc-${navn.indexOf(d.relative)}`),
    );
    assert.deepEqual(
      ferdig,
      res.filer.map((d) => navn.indexOf(d.relative)),
    );
    const txt = res.funn.filter((f) => f.fileId === 'doc-0').map((f) => [f.type, f.text]);
    assert.ok(
      txt.some(([t, v]) => t === 'person' && v === 'Per Olsen'),
      JSON.stringify(txt),
    );
    assert.ok(res.funn.some((f) => f.fileId === 'doc-1' && f.type === 'email'));
    // The path pass: the person in the file name, once, with no place in any text.
    const sti = res.funn.filter((f) => f.fileId === '__stier__');
    assert.deepEqual(
      sti.filter((f) => f.type === 'person').map((f) => f.text),
      ['Ola Hansen'],
    );
    assert.equal(res.stier[0], 'Saker/');
    assert.equal(res.kildenavn, 'Saker/');
  });

  it('tells detection of the faces in a picture, so a card with a photo is read as an identity document', async () => {
    const boks = (y: number) => ({ x: 0.4, y, bredde: 0.4, hoyde: 0.05 });
    const kort = {
      tekst: ['NORGE', 'NORDMANN KARI', '15.07.1965', '10013 7654321'].map((tekst, i) => ({ tekst, boks: boks(0.8 - 0.1 * i), tillit: 0.9 })),
      stottet: true,
      sprak: 'nor',
    };
    const merket = async (ansikter: unknown[]) => {
      fakeBakside(new Map([['kort.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1])]]), {
        analyser_bilde: () => ({ ...kort, ansikter }),
      });
      const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
      return { id: res.funn.some((f) => f.idDokument), språk: [...res.ocrSprak] };
    };
    const medAnsikt = await merket([{ x: 0.05, y: 0.4, bredde: 0.3, hoyde: 0.5 }]);
    assert.deepEqual(medAnsikt, { id: true, språk: ['nor'] });
    assert.equal((await merket([])).id, false);
  });

  it('reads a scanned table by its rows and columns, so a code under its header is found', async () => {
    // Two rows of two cells side by side, as recognition reads a small table: the header row
    // first, then the values, each cell its own line.
    const celle = (tekst: string, x: number, y: number) => ({ tekst, boks: { x, y, bredde: 0.12, hoyde: 0.03 }, tillit: 0.9 });
    const tabell = {
      tekst: [celle('Navn', 0.1, 0.8), celle('Portkode', 0.25, 0.8), celle('Kari Hansen', 0.1, 0.75), celle('5281', 0.25, 0.75)],
      ansikter: [],
      stottet: true,
      sprak: 'nor',
    };
    fakeBakside(new Map([['tabell.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1])]]), { analyser_bilde: () => tabell });
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    const dok = res.filer[0];
    assert.equal(dok.text, 'Navn\nPortkode\nKari Hansen\n5281');
    const celler = (dok.rader ?? []).map((r) => r.map((b) => dok.text.slice(b.start, b.end)));
    assert.deepEqual(celler.slice(0, 2), [['Navn', 'Portkode'], ['Kari Hansen', '5281']]);
    assert.ok(res.funn.some((f) => f.type === 'secret' && f.text === '5281'), res.funn.map((f) => `${f.type}:${f.text}`).join());
  });

  it('reads a picture by recognition, finds its values and lists a failed picture as unread', async () => {
    const filer = new Map([
      ['brev.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1])],
      ['ansikt.jpg', new Uint8Array([0xff, 0xd8, 2])],
      ['skadet.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 3])],
    ]);
    const boks = { x: 0.1, y: 0.8, bredde: 0.5, hoyde: 0.05 };
    const analyser: Record<number, unknown> = {
      1: {
        tekst: [
          { tekst: 'Til Kari Nordmann', boks, tillit: 0.9 },
          { tekst: 'Fødselsnummer: 15076510013', boks, tillit: 0.9 },
        ],
        ansikter: [],
        stottet: true,
        sprak: null,
      },
      2: { tekst: [], ansikter: [boks, boks], stottet: true, sprak: null },
    };
    let kall = 0;
    fakeBakside(filer, {
      analyser_bilde: (a) => {
        kall++;
        const siste = Buffer.from(String(a.data), 'base64').at(-1)!;
        if (analyser[siste]) return analyser[siste];
        throw new Error('Bildet lar seg ikke åpne: formatet er ukjent eller filen er skadet.');
      },
    });
    const lager = new Map<string, unknown>();
    const buffer: Mappebuffer = { hent: async () => null, lagre: async (f, _b, v) => void lager.set(f.relative, v) };
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper(), buffer });
    assert.equal(kall, 3, 'a picture that cannot be opened is not tried again');
    const rad = Object.fromEntries(res.rader.map((r) => [r.relative, r]));
    assert.equal(rad['brev.png'].steg, 'ferdig');
    const brev = res.filer.find((f) => f.relative === 'brev.png')!;
    assert.equal(brev.text, 'Til Kari Nordmann\nFødselsnummer: 15076510013');
    assert.equal(brev.maskinlestFra, 0);
    const typer = res.funn.filter((f) => f.fileId === brev.id).map((f) => f.type);
    assert.ok(typer.includes('fnr') && typer.includes('person'), typer.join());
    assert.deepEqual(Object.keys(res.bildeanalyser).sort(), [`${ROT}/ansikt.jpg`, `${ROT}/brev.png`]);
    // A photo with faces and no text is skipped for text, with its faces named.
    assert.equal(rad['ansikt.jpg'].steg, 'hoppet');
    assert.equal(rad['ansikt.jpg'].grunn, 'Bilde · 2 ansikter pikseleres');
    // The broken picture is never called clean, and is not remembered as read.
    assert.equal(rad['skadet.png'].steg, 'hoppet');
    assert.equal(rad['skadet.png'].grunn, 'Bilde · kunne ikke leses');
    assert.deepEqual([...lager.keys()].sort(), ['ansikt.jpg', 'brev.png']);

    // From the scan buffer the analyses come back with the texts, so the copies can be painted;
    // an entry kept without them is read again.
    const før = kall;
    const fraBuffer: Mappebuffer = {
      hent: async (f) =>
        f.relative === 'brev.png'
          ? { ...(lager.get(f.relative) as object), bilder: undefined }
          : (lager.get(f.relative) ?? null),
      lagre: async () => undefined,
    };
    const igjen = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper(), buffer: fraBuffer });
    assert.deepEqual(igjen.bildeanalyser[`${ROT}/ansikt.jpg`], analyser[2]);
    assert.deepEqual(igjen.bildeanalyser[`${ROT}/brev.png`], analyser[1]);
    assert.equal(kall - før, 2, 'the letter without its analysis and the broken picture are read again');
  });

  // A back end that keeps the page's picture answers its reference, and reads it by that; one that
  // sends the picture is read the old way.
  for (const beholder of [false, true])
    it(`reads a TIFF page by page, and the pictures on the pages of a PDF with a text layer beside it${beholder ? ', the page kept in the back end' : ''}`, async () => {
      const { doc, font } = await pdfMedBilde('Vedtak om tilskudd til barnehageplass', 12);
      doc.addPage([400, 400]).drawText('Ingen bilder her.', { x: 20, y: 360, size: 12, font });
      const filer = new Map([
        ['vedtak.pdf', await doc.save()],
        ['skann.tif', lagTiff([tiffside(4, 4, 0), tiffside(4, 4, 9)])],
      ]);
      const boks = { x: 0.1, y: 0.8, bredde: 0.5, hoyde: 0.05 };
      const linjer = (...t: string[]) => ({
        tekst: t.map((tekst) => ({ tekst, boks, tillit: 0.9 })),
        ansikter: [],
        stottet: true,
        sprak: null,
      });
      const sider: number[] = [];
      const lest: string[] = [];
      fakeBakside(filer, {
        pdf_side: (a) => {
          sider.push(Number(a.side));
          // Only the picture is wanted, never the characters.
          assert.equal(a.behold, true);
          assert.equal(a.tegn, false);
          return { bilde: beholder ? `nivra-side:${a.side}` : 'data:image/png;base64,UEFHRQ==' };
        },
        analyser_bilde: (a) => {
          if (beholder && a.side !== undefined) {
            assert.equal(a.data, undefined);
            if (a.side === 'nivra-side:0')
              return linjer('Vedtak om tilskudd til barnehageplass', 'Underskrift: Kari Nordmann');
          }
          const b = Buffer.from(String(a.data), 'base64');
          if (b.toString() === 'PAGE')
            return linjer('Vedtak om tilskudd til barnehageplass', 'Underskrift: Kari Nordmann');
          // Each TIFF page comes as a TIFF of its own.
          assert.equal(tiffSideantall(b), 1);
          lest.push('tiff');
          return lest.length === 1 ? linjer('Side én') : linjer('Fødselsnummer: 15076510013');
        },
      });
      const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
      assert.deepEqual(sider, [0], 'only the page with a picture is pictured');
      const vedtak = res.filer.find((f) => f.relative === 'vedtak.pdf')!;
      assert.match(vedtak.text, /Vedtak om tilskudd[^]*\n\nUnderskrift: Kari Nordmann$/u);
      assert.equal(vedtak.text.slice(vedtak.maskinlestFra), 'Underskrift: Kari Nordmann');
      assert.equal(res.skannede[`${ROT}/vedtak.pdf`].length, 2);
      assert.equal(res.skannede[`${ROT}/vedtak.pdf`][1], null);
      assert.ok(res.funn.some((f) => f.fileId === vedtak.id && f.type === 'person' && f.text.includes('Nordmann')));

      const skann = res.filer.find((f) => f.relative === 'skann.tif')!;
      assert.equal(skann.text, 'Side én\n\nFødselsnummer: 15076510013');
      assert.equal(res.tiffsider[`${ROT}/skann.tif`].length, 2);
      assert.ok(res.funn.some((f) => f.fileId === skann.id && f.type === 'fnr'));
    });

  it('keeps the way recognition wrote a name in a picture on the finding of the text layer', async () => {
    const { doc } = await pdfMedBilde('Vedtaket sendes til Kari Nordmann i Tromsø', 10);
    const boks = { x: 0.1, y: 0.8, bredde: 0.5, hoyde: 0.05 };
    fakeBakside(new Map([['vedtak.pdf', await doc.save()]]), {
      pdf_side: () => ({ bilde: 'data:image/png;base64,UEFHRQ==' }),
      // The scanned copy of the same line, "m" read as "rn".
      analyser_bilde: () => ({ tekst: [{ tekst: 'Vedtaket sendes til Kari Nordrnann i Tromsø', boks, tillit: 0.8 }], ansikter: [], stottet: true, sprak: 'nor' }),
    });
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    const kari = res.funn.find((f) => f.type === 'person' && f.text === 'Kari Nordmann');
    assert.ok(kari, JSON.stringify(res.funn.map((f) => f.text)));
    assert.deepEqual(kari.skrivemåter, ['Kari Nordrnann']);
  });

  it('says a PDF has no pages only when its text layer has none either', async () => {
    // Almost no text layer, so the pages are pictured; the page service, as on a damaged file
    // whose page tree it cannot follow, finds no page to draw.
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    doc.addPage([200, 200]).drawText('foobar', { x: 20, y: 100, size: 12, font });
    const tom = await PDFDocument.create();
    tom.addPage([200, 200]);
    fakeBakside(new Map([['skadet.pdf', await doc.save()], ['tom.pdf', await tom.save()]]), {
      pdf_info: () => ({ sider: [] }),
      analyser_bilde: () => assert.fail('no page to analyse'),
    });
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    const rad = Object.fromEntries(res.rader.map((r) => [r.relative, r]));
    const varsel = (navn: string) => res.filer.find((f) => f.relative === navn)?.warning ?? '';
    assert.equal(rad['skadet.pdf'].steg, 'hoppet');
    assert.equal(rad['skadet.pdf'].grunn, 'Skannet PDF · kunne ikke leses');
    assert.match(varsel('skadet.pdf'), /^Den skannede siden kunne ikke leses: sidene lot seg ikke tegne/);
    assert.equal(rad['tom.pdf'].steg, 'hoppet');
    assert.equal(varsel('tom.pdf'), 'PDF-en har ingen sider. Det er ingenting å lese.');
  });

  it('fails on an empty folder after the first phase and before any file event', async () => {
    fakeBakside(new Map());
    const hendt: string[] = [];
    await assert.rejects(
      lesMappe(
        { sti: ROT, som: 'mappe' },
        { typer: standardTyper() },
        { fase: (t) => hendt.push(t), fil: () => hendt.push('fil') },
      ),
      { message: MAPPETEKST.ingenDokumenter },
    );
    assert.deepEqual(hendt, [MAPPETEKST.faseLeser]);
  });

  it('finds a value on the always-hide list in every document, also where no rule would', async () => {
    const filer = new Map([
      ['a.txt', tekst('Prosjekt BLÅBÆR   7 er i gang.')],
      ['b.csv', tekst('kode;navn\nblåbær 7;x\n')],
      ['c.txt', tekst('Ingenting her.')],
    ]);
    fakeBakside(filer);
    await leggTilSkjulesAlltid('«Blåbær 7».', 'annet', 'liste');
    glemSkjulesAlltid(); // the scan must load the sealed file itself
    const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    const liste = res.funn.filter((f) => f.source === 'liste');
    assert.deepEqual(
      liste.map((f) => [f.fileId, f.text, f.accepted, f.confidence]),
      [
        ['doc-0', 'BLÅBÆR   7', true, 1],
        ['doc-1', 'blåbær 7', true, 1],
      ],
    );
    assert.deepEqual(res.varsler, []);
  });

  it('says so when the always-hide list will not open, and still reads the folder', async () => {
    const filer = new Map([['a.txt', tekst('Hei.')]]);
    fakeBakside(filer);
    lagret.set('/ror/skjules-alltid.liste', 'NIVRA-RAVIZ-1\nAAAA\nAAAA\n');
    const varsler: string[] = [];
    const res = await lesMappe(
      { sti: ROT, som: 'mappe' },
      { typer: standardTyper() },
      { varsel: (v) => varsler.push(v) },
    );
    assert.equal(varsler.length, 1);
    assert.match(varsler[0], /Skjules alltid.*kunne ikke låses opp/);
    assert.deepEqual(res.varsler, varsler);
    assert.equal(res.rader[0].steg, 'ferdig');
  });

  it('takes an unchanged file from the scan buffer without reading it again', async () => {
    const filer = new Map([['a.txt', tekst('Ring Per Olsen på 912 34 567.')]]);
    fakeBakside(filer);
    const lager = new Map<string, unknown>();
    const buffer: Mappebuffer = {
      hent: async (f, b) => lager.get(f.relative + Buffer.from(b).toString('hex')) ?? null,
      lagre: async (f, b, v) => void lager.set(f.relative + Buffer.from(b).toString('hex'), structuredClone(v)),
    };
    const først = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper(), buffer });
    const leses: number[] = [];
    const andre = await lesMappe(
      { sti: ROT, som: 'mappe' },
      { typer: standardTyper(), buffer },
      { filLeses: (i) => leses.push(i) },
    );
    assert.deepEqual(leses, []);
    assert.equal(andre.rader[0].fraBuffer, true);
    assert.equal(andre.rader[0].steg, 'ferdig');
    const bort = (f: { id: string }) => ({ ...f, id: '' });
    assert.deepEqual(andre.funn.map(bort), først.funn.map(bort));
    assert.ok(andre.funn.filter((f) => f.fileId === 'doc-0').every((f) => f.id.startsWith('b0-')));
  });

  it('gives the same scan with its files detected side by side in a pool of workers', async () => {
    // Letters long enough to go to a worker, among the short and broken files of the fixture.
    const filer = mappe();
    for (let i = 0; i < 5; i++) {
      const avsnitt = `Saksbehandler Per Olsen ringte Kari Nordmann${i} på 912 34 56${i} om sak ${i}. Ellers intet nytt.`;
      filer.set(
        `brev-${i}.txt`,
        tekst(
          Array(Math.ceil(POOLGRENSE / avsnitt.length) + i)
            .fill(avsnitt)
            .join('\n\n'),
        ),
      );
    }
    fakeBakside(filer);
    const kjør = async () => {
      const ferdig: number[] = [];
      const r = await lesMappe(
        { sti: ROT, som: 'mappe' },
        { typer: standardTyper() },
        { filFerdig: (i) => ferdig.push(i) },
      );
      return { r, ferdig };
    };
    const her = await kjør();
    let sendt = 0;
    // Answered out of turn, later texts first, as busy workers would.
    settTrådfabrikk(
      trådIEgenTakt(() => 40 - Math.min(39, ++sendt * 7)),
      3,
    );
    try {
      const pool = await kjør();
      assert.equal(sendt, 5);
      const bort = (f: { id: string }) => ({ ...f, id: '' });
      assert.deepEqual(pool.r.funn.map(bort), her.r.funn.map(bort));
      assert.deepEqual(
        pool.r.filer.map((d) => d.id),
        her.r.filer.map((d) => d.id),
      );
      assert.deepEqual(
        pool.r.rader.map((r) => [r.relative, r.steg, r.treff]),
        her.r.rader.map((r) => [r.relative, r.steg, r.treff]),
      );
      assert.deepEqual(pool.ferdig, her.ferdig);
      assert.deepEqual(pool.r.lesefeil, her.r.lesefeil);
    } finally {
      settTrådfabrikk(null);
    }
  });

  it('gives the same scan with its pictures recognised side by side while the next files are read', async () => {
    const boks = { x: 0.1, y: 0.8, bredde: 0.5, hoyde: 0.05 };
    const filer = new Map<string, Uint8Array>([['notat.txt', tekst('Saksbehandler Per Olsen ringte.\n')]]);
    for (let i = 0; i < 6; i++) filer.set(`skann-${i}.png`, new Uint8Array([0x89, 0x50, 0x4e, 0x47, i]));
    filer.set('brev.docx', fil('documents/testdata/spor.docx'));
    let iGang = 0;
    let flest = 0;
    fakeBakside(filer, {
      analyser_bilde: async (a) => {
        const i = Buffer.from(String(a.data), 'base64').at(-1)!;
        flest = Math.max(flest, ++iGang);
        // The later pictures answer first, as a busy back end would.
        await new Promise((ok) => setTimeout(ok, 30 - 4 * i));
        iGang--;
        if (i === 2) throw new Error('Bildet lar seg ikke åpne: formatet er ukjent eller filen er skadet.');
        return {
          tekst: [{ tekst: `Til Kari Nordmann${i}, fnr 15076510013`, boks, tillit: 0.9 }],
          ansikter: [],
          stottet: true,
          sprak: null,
        };
      },
    });
    const kjør = async () => {
      const ferdig: number[] = [];
      const r = await lesMappe(
        { sti: ROT, som: 'mappe' },
        { typer: standardTyper() },
        { filFerdig: (i) => ferdig.push(i) },
      );
      return { r, ferdig };
    };
    const her = await kjør();
    assert.equal(flest, 1, 'one at a time without a pool');
    settTrådfabrikk(
      trådIEgenTakt(() => 1),
      3,
    );
    try {
      flest = 0;
      const pool = await kjør();
      assert.ok(flest > 1 && flest <= 3, `pictures recognised at once: ${flest}`);
      const bort = (f: { id: string }) => ({ ...f, id: '' });
      assert.deepEqual(pool.r.funn.map(bort), her.r.funn.map(bort));
      assert.deepEqual(
        pool.r.filer.map((d) => [d.id, d.text]),
        her.r.filer.map((d) => [d.id, d.text]),
      );
      assert.deepEqual(
        pool.r.rader.map((r) => [r.relative, r.steg, r.treff, r.grunn]),
        her.r.rader.map((r) => [r.relative, r.steg, r.treff, r.grunn]),
      );
      assert.deepEqual(pool.ferdig, her.ferdig);
      assert.deepEqual(
        Object.keys(pool.r.bildeanalyser),
        Object.keys(her.r.bildeanalyser),
        'the analyses in the folder’s order',
      );
      assert.deepEqual(pool.r.bildeanalyser, her.r.bildeanalyser);
      assert.deepEqual(pool.r.medieanalyser, her.r.medieanalyser);
      assert.deepEqual([...pool.r.bildeleserFeil], [...her.r.bildeleserFeil]);
      assert.deepEqual(pool.r.lesefeil, her.r.lesefeil);
      assert.equal(
        her.r.rader.find((r) => r.relative === 'skann-2.png')?.steg,
        'hoppet',
        'the failed picture is not taken for read',
      );
    } finally {
      settTrådfabrikk(null);
    }
  });

  it('stops before the next file when aborted, with no last pass', async () => {
    const filer = new Map([
      ['a.txt', tekst('a')],
      ['b.txt', tekst('b')],
      ['c.txt', tekst('c')],
    ]);
    fakeBakside(filer);
    const ac = new AbortController();
    const faser: string[] = [];
    const lest: number[] = [];
    await assert.rejects(
      lesMappe(
        { sti: ROT, som: 'mappe' },
        { typer: standardTyper() },
        {
          fase: (t) => faser.push(t),
          filLeses: (i) => {
            lest.push(i);
            if (i === 1) ac.abort();
          },
        },
        ac.signal,
      ),
    );
    assert.deepEqual(lest, [0, 1]);
    assert.deepEqual(faser, [MAPPETEKST.faseLeser]);
  });

  it('tells which persons went to the same recipient before', async () => {
    const filer = new Map([
      ['a.txt', tekst('Saksbehandler Per Olsen ringte.')],
      ['b.txt', tekst('Saksbehandler Kari Nordmann ringte.')],
    ]);
    fakeBakside(filer);
    const først = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
    const per = først.funn.filter((f) => f.text === 'Per Olsen') as unknown as Prosjektfunn[];
    assert.equal(per.length, 1);
    const kart = await avtrykkPerEntitet(await lokalNøkkel(), per);
    await skrivMottakerlogg(oppdaterMottakerbok(nyMottakerbok('NAV Oslo'), per, kart));
    const igjen = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper(), mottaker: 'NAV Oslo' });
    assert.deepEqual(igjen.rorTreff, { kjente: 1, gangerMaks: 1, filer: 1 });
    assert.equal(igjen.mottaker, 'NAV Oslo');
    assert.equal(først.rorTreff, null);
  });
});
