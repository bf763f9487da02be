import { afterEach, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { settBro } from '../boot/bro';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';
import { glemSkjulesAlltid } from '../projects/skjulesalltid';
import { standardTyper } from '../detect/kategorier';
import { lesMappe, type Mappebuffer } from './mappe';

const ROT = '/hjem/kari/Saker';
const linje = (tekst: string) => ({ tekst, boks: { x: 0.1, y: 0.8, bredde: 0.6, hoyde: 0.06 }, tillit: 0.9 });
const SKANN = {
  tekst: [linje('Til Kari Nordmann'), linje('Fødselsnummer: 15076510013')],
  ansikter: [],
  stottet: true,
  sprak: 'nor',
  bredde: 800,
  hoyde: 400,
};

async function brev(bilder: Record<string, Uint8Array>): Promise<Uint8Array> {
  const z = new JSZip();
  z.file(
    '[Content_Types].xml',
    '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
  );
  z.file(
    '_rels/.rels',
    '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
  );
  z.file(
    'word/document.xml',
    '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Vedlagt er brevet.</w:t></w:r></w:p></w:body></w:document>',
  );
  for (const [n, b] of Object.entries(bilder)) z.file(n, b);
  return z.generateAsync({ type: 'uint8array' });
}

let analysert: string[];
function bakside(filer: Record<string, Uint8Array>) {
  settBro(async (navn, args) => {
    switch (navn) {
      case 'list_documents':
        return Object.entries(filer).map(([n, b]) => ({
          path: `${ROT}/${n}`,
          name: n,
          ext: n.split('.').pop(),
          size: b.length,
          relative: n,
        }));
      case 'list_ukjente':
        return [];
      case 'setning_status':
        return false;
      case 'ror_mappe':
        return '/ror';
      case 'read_file_b64':
        return Buffer.from(filer[String(args.path).slice(ROT.length + 1)]).toString('base64');
      case 'analyser_bilde': {
        const d = Buffer.from(String(args.data), 'base64').toString('latin1');
        analysert.push(d);
        if (d === 'ustottet') return { ...SKANN, stottet: false };
        if (d === 'skadet') throw new Error('Bildet lar seg ikke åpne: formatet er ukjent eller filen er skadet.');
        return d === 'skann' ? SKANN : { ...SKANN, tekst: [] };
      }
      default:
        throw new Error(`Command ${navn} not found`);
    }
  });
}

beforeEach(() => {
  analysert = [];
  glemSkjulesAlltid();
  settLokalNøkkelKilde(async () => Buffer.alloc(32, 7).toString('base64'));
});
afterEach(() => settBro(null));

const b = (s: string) => new TextEncoder().encode(s);

test('the folder reader reads the pictures inside a Word file: their text is found, their analyses are kept, and come back from the scan buffer', async () => {
  // A vector picture is not analysed; the scan and a photo are, in name order.
  bakside({
    'brev.docx': await brev({
      'word/media/image1.png': b('skann'),
      'word/media/image2.jpeg': b('foto'),
      'word/media/image3.emf': b('emf'),
    }),
  });
  const lager = new Map<string, unknown>();
  const buffer: Mappebuffer = { hent: async () => null, lagre: async (f, _b, v) => void lager.set(f.relative, v) };
  const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper(), buffer });
  assert.deepEqual(analysert, ['skann', 'foto']);
  const dok = res.filer[0];
  assert.ok(dok.text.endsWith('\n\nTil Kari Nordmann\nFødselsnummer: 15076510013'));
  assert.equal(dok.maskinlestFra, dok.text.indexOf('Til Kari'));
  const typer = res.funn.filter((f) => f.fileId === dok.id).map((f) => f.type);
  assert.ok(typer.includes('fnr') && typer.includes('person'), typer.join());
  assert.deepEqual(Object.keys(res.medieanalyser).sort(), [
    `${ROT}/brev.docx::word/media/image1.png`,
    `${ROT}/brev.docx::word/media/image2.jpeg`,
  ]);
  assert.equal(res.rader[0].steg, 'ferdig');
  assert.equal(res.rader[0].merknad, undefined);

  // A second scan takes the file from the buffer: no picture is analysed again, and the copy
  // still has the analyses to paint from.
  analysert = [];
  const igjen = await lesMappe(
    { sti: ROT, som: 'mappe' },
    {
      typer: standardTyper(),
      buffer: { hent: async (f) => lager.get(f.relative) ?? null, lagre: async () => undefined },
    },
  );
  assert.deepEqual(analysert, []);
  assert.deepEqual(igjen.medieanalyser, res.medieanalyser);
});

test('a picture inside a file that cannot be read is named, never called clean, and the file is not remembered as read', async () => {
  bakside({ 'brev.docx': await brev({ 'word/media/image1.png': b('skadet'), 'word/media/image2.png': b('skann') }) });
  const lager = new Map<string, unknown>();
  const res = await lesMappe(
    { sti: ROT, som: 'mappe' },
    {
      typer: standardTyper(),
      buffer: { hent: async () => null, lagre: async (f, _b, v) => void lager.set(f.relative, v) },
    },
  );
  // The other picture is still read.
  assert.ok(res.filer[0].text.includes('Til Kari Nordmann'));
  assert.equal(res.rader[0].merknad, 'bildene i filen er ikke lest');
  assert.match(
    res.medieFeil['brev.docx'],
    /^bildene i filen er ikke lest \(word\/media\/image1\.png: Bildet lar seg ikke åpne/u,
  );
  assert.deepEqual([...lager.keys()], []);
});

test('a machine without text recognition stops at the first picture and keeps the document as its reader gave it', async () => {
  bakside({ 'brev.docx': await brev({ 'word/media/image1.png': b('ustottet'), 'word/media/image2.png': b('skann') }) });
  const res = await lesMappe({ sti: ROT, som: 'mappe' }, { typer: standardTyper() });
  assert.deepEqual(analysert, ['ustottet']);
  assert.deepEqual(res.medieanalyser, {});
  assert.ok(!res.filer[0].text.includes('Kari'));
  assert.equal(res.filer[0].maskinlestFra, undefined);
});
