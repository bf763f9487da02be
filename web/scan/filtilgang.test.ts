import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { lesFil, listDokumenter, settBytevei, utenGrunn } from './filtilgang';
import { lesDokument } from '../documents/lesere';
import { lesefeiltekst } from '../documents/lesefeil';
import { LESEFEIL } from '../documents/tekster';

afterEach(() => {
  settBro(null);
  settBytevei(null);
});

test('a listed file is read through the back end and decoded by the dispatch', async () => {
  const kall: [string, unknown][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (navn === 'list_documents') return [{ path: '/m/a.csv', name: 'a.csv', ext: 'csv', size: 11, relative: 'a.csv' }];
    if (navn === 'read_file_b64') return Buffer.from([0x42, 0xf8, 0x6b, 0x65, 0x72, 0x3b, 0x4f, 0x73, 0x6c, 0x6f, 0x0a]).toString('base64');
    throw new Error(`Command ${navn} not found`);
  });
  const [fil] = await listDokumenter('/m');
  const r = await lesDokument(fil, await lesFil(fil.path));
  assert.equal(r.text, 'Bøker;Oslo\n');
  assert.deepEqual(r.rader?.map((rad) => rad.map((b) => r.text.slice(b.start, b.end))), [['Bøker', 'Oslo']]);
  assert.deepEqual(kall, [['list_documents', { root: '/m' }], ['read_file_b64', { path: '/m/a.csv' }]]);
});

test('a failed read reaches the reader as the back end wrote it', async () => {
  settBro(async () => {
    throw new Error('Kunne ikke lese /m/a.pdf: Permission denied (os error 13)');
  });
  const feil = await lesFil('/m/a.pdf').then(() => null, (e: unknown) => e);
  assert.equal(lesefeiltekst(null, 'pdf', feil), LESEFEIL.ingenTilgang);
});

test('unreadable-file lines lose only their reason', () => {
  assert.equal(utenGrunn('a/b (1)/Rapport.pdf (ligger bare i iCloud, ikke lastet ned)'), 'a/b (1)/Rapport.pdf');
  assert.equal(utenGrunn('notes.bin (filtypen leses ikke)'), 'notes.bin');
});

test('under the program\'s scheme the bytes come through a one-time link, failures with the back end\'s text', async () => {
  const bytes = Uint8Array.from([0x25, 0x50, 0x44, 0x46, 0x00, 0xff, 0x0a]);
  const nektet = 'Kunne ikke lese /m/a.pdf: Permission denied (os error 13)';
  const tilfeller: Array<[string, { ok: boolean; kropp: Uint8Array | string }]> = [
    ['/m/a.bin', { ok: true, kropp: bytes }],
    ['/m/a.pdf', { ok: false, kropp: nektet }],
  ];
  for (const [sti, svar] of tilfeller) {
    const kall: [string, unknown][] = [];
    const hentet: string[] = [];
    settBro(async (navn, args) => {
      kall.push([navn, args]);
      if (navn === 'fil_lenke') return '/.fil/0123456789abcdef0123456789abcdef';
      throw new Error(`Command ${navn} not found`);
    });
    settBytevei({
      harSkjema: () => true,
      hent: async (url) => {
        hentet.push(url);
        return {
          ok: svar.ok,
          arrayBuffer: async () => (svar.kropp as Uint8Array).slice().buffer,
          text: async () => String(svar.kropp),
        };
      },
    });
    const ut = await lesFil(sti).then((b) => b, (e: unknown) => e);
    assert.deepEqual(kall, [['fil_lenke', { path: sti }]], 'never read_file_b64');
    assert.deepEqual(hentet, ['/.fil/0123456789abcdef0123456789abcdef']);
    if (svar.ok) assert.deepEqual(ut, bytes);
    else assert.equal(lesefeiltekst(null, 'pdf', ut), LESEFEIL.ingenTilgang);
  }
});
