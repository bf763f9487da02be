import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import type { Funn } from '../detect';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';
import { lesTekstrensbok, skrivTekstrensbok, tomTekstrensbok, type Tekstrensbok } from '../writer';
import { skriververden } from './skriververden';

const NØKKEL_A = 'A'.repeat(43) + '=';
const NØKKEL_B = 'B'.repeat(43) + '=';

/** The store folder's files as the back end keeps them, behind the commands the port sends. */
function bakside(): Map<string, string> {
  const filer = new Map<string, string>();
  settBro(async (navn, args) => {
    const a = (args ?? {}) as Record<string, string>;
    switch (navn) {
      case 'ror_mappe':
        return '/data/ror/';
      case 'write_text_file':
        filer.set(a.path, a.text);
        return null;
      case 'read_file_b64': {
        const t = filer.get(a.path);
        if (t === undefined) throw new Error(`Kunne ikke lese ${a.path}`);
        return Buffer.from(t, 'utf8').toString('base64');
      }
      case 'pdf_info':
        return {
          sider: [
            { bredde: 595, hoyde: 842 },
            { bredde: 595, hoyde: 842 },
          ],
        };
      case 'pdf_side':
        return { bredde: 595, hoyde: 842, px_bredde: 10, px_hoyde: 14, bilde: a.path, tegn: [] };
      default:
        throw new Error(`uventet ${navn}`);
    }
  });
  return filer;
}

afterEach(() => {
  settBro(null);
  settLokalNøkkelKilde(null);
});

test("the text tool's book is sealed in the store folder and read back only under the same key", async () => {
  const filer = bakside();
  settLokalNøkkelKilde(async () => NØKKEL_A);
  const bok: Tekstrensbok = {
    versjon: 1,
    nøkler: { 'person:kari nordmann': '[Person_1]' },
    lapper: { '[Person 1]': 'Kari Nordmann' },
  };
  await skrivTekstrensbok(skriververden, bok);
  assert.deepEqual([...filer.keys()], ['/data/ror/tekstrens.bok']);
  const lagret = filer.get('/data/ror/tekstrens.bok')!;
  assert.ok(lagret.startsWith('NIVRA-RAVIZ-1\n'));
  assert.ok(!lagret.includes('Kari'), 'the value is never on disk in clear');
  assert.deepEqual(await lesTekstrensbok(skriververden), bok);

  // Another machine's key, a plain file in its place and no file at all read as an empty book.
  settLokalNøkkelKilde(async () => NØKKEL_B);
  assert.deepEqual(await lesTekstrensbok(skriververden), tomTekstrensbok());
  settLokalNøkkelKilde(async () => NØKKEL_A);
  filer.set('/data/ror/tekstrens.bok', JSON.stringify(bok));
  assert.deepEqual(await lesTekstrensbok(skriververden), tomTekstrensbok());
  filer.clear();
  assert.deepEqual(await lesTekstrensbok(skriververden), tomTekstrensbok());
});

test("a recipient's log keeps keyed fingerprints, never the values, and counts the persons again next time", async () => {
  const filer = bakside();
  settLokalNøkkelKilde(async () => NØKKEL_A);
  const logg = skriververden.mottakerlogg;
  const funn: Funn[] = [
    {
      id: 'f1',
      fileId: 'doc-0',
      type: 'person',
      text: 'Kari Nordmann',
      start: 0,
      end: 13,
      confidence: 1,
      source: 'regel',
      accepted: true,
      entityKey: 'person:kari nordmann',
    },
  ];
  assert.equal(logg.harLogg('NAV Drammen'), true);
  assert.equal(logg.harLogg('Ø'), false, 'a name of one letter makes no file name');

  const første = await logg.les('NAV Drammen');
  const avtrykk = await logg.avtrykk(funn);
  assert.deepEqual(logg.tidligere(funn, første, avtrykk).kjente, 0);
  await logg.skriv(logg.oppdater(første, funn, avtrykk));
  const fil = filer.get('/data/ror/nav-drammen.bok')!;
  assert.ok(fil.startsWith('NIVRA-RAVIZ-1\n'));
  assert.ok(!fil.includes('Kari') && !fil.includes('kari'));

  const neste = await logg.les('NAV Drammen');
  assert.deepEqual(logg.tidligere(funn, neste, await logg.avtrykk(funn)), { kjente: 1, gangerMaks: 1, filer: 1 });
  assert.equal(logg.historikk(neste, avtrykk).ganger['person:kari nordmann'], 1);
});

test('PDF pages reach the writer as bare Base64 pictures, whatever prefix the page service gives', async () => {
  bakside();
  assert.equal(await skriververden.pdfSider('/x.pdf'), 2);
  for (const [bilde, png] of [
    ['data:image/png;base64,iVBORw0K', 'iVBORw0K'],
    ['data:,iVBORw0K', 'iVBORw0K'],
    ['iVBORw0K', 'iVBORw0K'],
  ]) {
    // The stand-in draws the page's path as its picture.
    const side = await skriververden.pdfSide(bilde, 0, 1, { behold: true });
    assert.equal(side.png, png, bilde);
    assert.equal(side.beholdt, undefined, bilde);
    assert.deepEqual(side.tegn, []);
  }
  // A picture the back end keeps comes as its reference, for the painter.
  const beholdt = await skriververden.pdfSide('nivra-side:4', 0, 1, { behold: true });
  assert.equal(beholdt.png, '');
  assert.equal(beholdt.beholdt, 'nivra-side:4');
});
