import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { Kommandofeil, feiltekst, settBro } from '../boot/bro';
import { SKRIVEBIT, SKRIVEVEITEKST, lesFil, listDokumenter, settBytevei, skrivFil, skrivTekstfil, utenGrunn } from './filtilgang';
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
    if (navn === 'list_documents')
      return [{ path: '/m/a.csv', name: 'a.csv', ext: 'csv', size: 11, relative: 'a.csv' }];
    if (navn === 'read_file_b64')
      return Buffer.from([0x42, 0xf8, 0x6b, 0x65, 0x72, 0x3b, 0x4f, 0x73, 0x6c, 0x6f, 0x0a]).toString('base64');
    throw new Error(`Command ${navn} not found`);
  });
  const [fil] = await listDokumenter('/m');
  const r = await lesDokument(fil, await lesFil(fil.path));
  assert.equal(r.text, 'Bøker;Oslo\n');
  assert.deepEqual(
    r.rader?.map((rad) => rad.map((b) => r.text.slice(b.start, b.end))),
    [['Bøker', 'Oslo']],
  );
  assert.deepEqual(kall, [
    ['list_documents', { root: '/m' }],
    ['read_file_b64', { path: '/m/a.csv' }],
  ]);
});

test('a failed read reaches the reader as the back end wrote it', async () => {
  settBro(async () => {
    throw new Error('Kunne ikke lese /m/a.pdf: Permission denied (os error 13)');
  });
  const feil = await lesFil('/m/a.pdf').then(
    () => null,
    (e: unknown) => e,
  );
  assert.equal(lesefeiltekst(null, 'pdf', feil), LESEFEIL.ingenTilgang);
});

test('unreadable-file lines lose only their reason', () => {
  assert.equal(utenGrunn('a/b (1)/Rapport.pdf (ligger bare i iCloud, ikke lastet ned)'), 'a/b (1)/Rapport.pdf');
  assert.equal(utenGrunn('notes.bin (filtypen leses ikke)'), 'notes.bin');
});

test("under the program's scheme the bytes come through a one-time link, failures with the back end's text", async () => {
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
    const ut = await lesFil(sti).then(
      (b) => b,
      (e: unknown) => e,
    );
    assert.deepEqual(kall, [['fil_lenke', { path: sti }]], 'never read_file_b64');
    assert.deepEqual(hentet, ['/.fil/0123456789abcdef0123456789abcdef']);
    if (svar.ok) assert.deepEqual(ut, bytes);
    else assert.equal(lesefeiltekst(null, 'pdf', ut), LESEFEIL.ingenTilgang);
  }
});

test("under the scheme a copy is posted whole to a write link; the guard's refusal comes back as its text", async () => {
  const LENKE = '/.skriv/0123456789abcdef0123456789abcdef';
  const endret = 'brev.txt ligger alt i kopimappen og er endret etter at Nivra laget den, så den er ikke byttet ut';
  const utenfor = 'Nivra skriver bare i sin egen eksportmappe, ikke til /h/x.';
  // [what the post answers (or throws), the failure's text or null]
  const tilfeller: Array<[string | Error, string | RegExp | null]> = [
    ['{"ok":true}', null],
    [JSON.stringify({ feil: endret }), endret],
    [new TypeError('Load failed'), SKRIVEVEITEKST.ikkeFram('/h/k/a.bin', 'Load failed')],
    ['ikke json', /^Kopien \/h\/k\/a\.bin kom ikke fram til Nivra \(.*JSON.*\), og ingenting er skrevet\.$/u],
  ];
  const bytes = Uint8Array.from([0, 1, 0xff, 0x0a]);
  for (const [svar, ventet] of tilfeller) {
    const kall: [string, unknown][] = [];
    const sendt: [string, Uint8Array][] = [];
    settBro(async (navn, args) => {
      kall.push([navn, args]);
      if (navn === 'fil_skrivelenke') return LENKE;
      throw new Error(`Command ${navn} not found`);
    });
    settBytevei({
      harSkjema: () => true,
      hent: async () => assert.fail('no read'),
      send: async (url, kropp) => {
        sendt.push([url, kropp]);
        if (svar instanceof Error) throw svar;
        return { text: async () => svar };
      },
    });
    const ut = await skrivFil('/h/k/a.bin', bytes).then(
      () => null,
      (e: unknown) => e,
    );
    assert.deepEqual(kall, [['fil_skrivelenke', { path: '/h/k/a.bin', size: 4, del: SKRIVEBIT }]], 'never write_file_b64');
    assert.deepEqual(sendt, [[LENKE, bytes]]);
    if (ventet === null) assert.equal(ut, null);
    else {
      assert.ok(ut instanceof Kommandofeil);
      if (ventet instanceof RegExp) assert.match(feiltekst(ut), ventet);
      else assert.equal(feiltekst(ut), ventet);
    }
  }

  // A refusal when the link is asked for is the command's own failure; nothing is posted.
  settBro(async () => {
    throw new Error(utenfor);
  });
  let postet = false;
  settBytevei({
    harSkjema: () => true,
    hent: async () => assert.fail('no read'),
    send: async () => ((postet = true), { text: async () => '{}' }),
  });
  await assert.rejects(skrivTekstfil('/h/x', 'y'), (e: unknown) => feiltekst(e) === utenfor);
  assert.equal(postet, false);
});

test('a text goes the same road as UTF-8; without the scheme both go through the commands', async () => {
  const kall: [string, unknown][] = [];
  let sendt: Uint8Array | null = null;
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    return navn === 'fil_skrivelenke' ? '/.skriv/0123456789abcdef0123456789abcdef' : null;
  });
  settBytevei({
    harSkjema: () => true,
    hent: async () => assert.fail('no read'),
    send: async (_u, k) => ((sendt = k), { text: async () => '{"ok":true}' }),
  });
  await skrivTekstfil('/h/k/ø.txt', 'Bø\u{1F600}\n');
  assert.deepEqual(kall, [['fil_skrivelenke', { path: '/h/k/ø.txt', size: 8, del: SKRIVEBIT }]]);
  assert.deepEqual(Buffer.from(sendt!), Buffer.from('Bø\u{1F600}\n', 'utf8'));

  kall.length = 0;
  settBytevei({
    harSkjema: () => false,
    hent: async () => assert.fail('no read'),
    send: async () => assert.fail('no post'),
  });
  await skrivFil('/h/k/a.bin', Uint8Array.from([0xff]));
  await skrivTekstfil('/h/k/a.txt', 'æ');
  assert.deepEqual(kall, [
    ['write_file_b64', { path: '/h/k/a.bin', data: '/w==' }],
    ['write_text_file', { path: '/h/k/a.txt', text: 'æ' }],
  ]);
});

test('a long copy is posted in pieces in order, and a piece the back end did not take stops the write', async () => {
  const bytes = new Uint8Array(2 * SKRIVEBIT + 5);
  for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31) & 0xff;
  settBro(async (navn) => (navn === 'fil_skrivelenke' ? '/.skriv/0123456789abcdef0123456789abcdef' : null));
  // The back end as it answers: the bytes so far after a piece before the last.
  const bakside = (svarPå: (mottatt: number, sist: boolean) => string) => {
    const deler: Uint8Array[] = [];
    settBytevei({
      harSkjema: () => true,
      hent: async () => assert.fail('no read'),
      send: async (_u, kropp) => {
        deler.push(kropp.slice());
        const mottatt = deler.reduce((n, d) => n + d.length, 0);
        return { text: async () => svarPå(mottatt, mottatt === bytes.length) };
      },
    });
    return deler;
  };
  const rett = (mottatt: number, sist: boolean) => (sist ? '{"ok":true}' : JSON.stringify({ mottatt }));
  const deler = bakside(rett);
  await skrivFil('/h/k/stor.bin', bytes);
  assert.deepEqual(deler.map((d) => d.length), [SKRIVEBIT, SKRIVEBIT, 5]);
  assert.ok(Buffer.concat(deler).equals(Buffer.from(bytes)));

  const tilfeller: Array<[string, (mottatt: number, sist: boolean) => string, number, string]> = [
    ['another count', (m, sist) => (sist ? '{"ok":true}' : JSON.stringify({ mottatt: m - 1 })), 1, '{"mottatt":4194303}'],
    ['done too early', () => '{"ok":true}', 1, '{"ok":true}'],
    ['the last only counted', (m) => JSON.stringify({ mottatt: m }), 3, `{"mottatt":${bytes.length}}`],
    ['refused halfway', (m, sist) => (m > SKRIVEBIT ? JSON.stringify({ feil: 'Vernet nektet.' }) : rett(m, sist)), 2, 'Vernet nektet.'],
  ];
  for (const [navn, svarPå, poster, grunn] of tilfeller) {
    const d = bakside(svarPå);
    const e = await skrivFil('/h/k/stor.bin', bytes).then(() => null, (x: unknown) => x);
    assert.ok(e instanceof Kommandofeil, navn);
    assert.equal(feiltekst(e), grunn.startsWith('{') ? SKRIVEVEITEKST.ikkeFram('/h/k/stor.bin', grunn) : grunn, navn);
    assert.equal(d.length, poster, navn);
  }
});
