import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import type { Bytevei } from '../scan/filtilgang';
import { SVARMERKE, SVARTEKSTGRENSE, svarUtenTekst } from './svartekst';

afterEach(() => settBro(null));

/** A page under the scheme whose posts are kept, and a back end that makes links. */
function side(svar: (bytes: Uint8Array) => string | Error = () => '{"ok":true}') {
  const poster: { url: string; bytes: Uint8Array }[] = [];
  const kall: { navn: string; args: Record<string, unknown> }[] = [];
  settBro(async (navn, args) => {
    kall.push({ navn, args });
    return '/.svar/' + 'a'.repeat(32);
  });
  const vei: Bytevei = {
    harSkjema: () => true,
    hent: () => Promise.reject(new Error('ikke brukt')),
    send: async (url, bytes) => {
      poster.push({ url, bytes: bytes.slice() });
      const s = svar(bytes);
      if (s instanceof Error) throw s;
      return { text: async () => s };
    },
  };
  return { vei, poster, kall };
}

const langTekst = ('Kari «Nordmann» bor i "Storgata 5"\\n\ttlf. 912 34 567 – blåbær 😀\u2028\u0000\n').repeat(2000);

test('a long text is posted as UTF-8 and the answer holds the mark where JSON.stringify put the text', async () => {
  const { vei, poster, kall } = side();
  assert.ok(langTekst.length >= SVARTEKSTGRENSE);
  const svar = { format: 1, ok: true, kode: 0, tekst: langTekst, byttet: 3, typer: { person: 1 } };
  const ut = await svarUtenTekst(svar, vei);
  const bytes = new TextEncoder().encode(langTekst);
  assert.deepEqual(kall, [{ navn: 'integrasjon_svarlenke', args: { lengde: bytes.byteLength } }]);
  assert.equal(poster.length, 1);
  assert.deepEqual(poster[0].bytes, bytes);
  // What the back end does with it: the text, escaped as JSON, in place of the mark.
  const merke = JSON.stringify(SVARMERKE);
  assert.equal(ut.split(merke).length, 2);
  assert.equal(ut.replace(merke, () => JSON.stringify(langTekst)), JSON.stringify(svar));
});

test('the answer goes whole when the text is short, ill-formed, or the road fails', async () => {
  const tilfeller: { navn: string; tekst: unknown; svar?: (b: Uint8Array) => string | Error; skjema?: boolean; post: boolean }[] = [
    { navn: 'short', tekst: 'Kari Nordmann', post: false },
    { navn: 'no text', tekst: undefined, post: false },
    { navn: 'a lone surrogate', tekst: langTekst + '\ud800', post: false },
    { navn: 'no scheme', tekst: langTekst, skjema: false, post: false },
    { navn: 'the back end refuses', tekst: langTekst, svar: () => '{"feil":"Svaret kom ikke fram helt."}', post: true },
    { navn: 'the post fails', tekst: langTekst, svar: () => new Error('borte'), post: true },
  ];
  for (const t of tilfeller) {
    const { vei, poster } = side(t.svar);
    if (t.skjema === false) vei.harSkjema = () => false;
    const svar = { ok: true, kode: 0, tekst: t.tekst, byttet: 0 };
    assert.equal(await svarUtenTekst(svar, vei), JSON.stringify(svar), t.navn);
    assert.equal(poster.length, t.post ? 1 : 0, t.navn);
  }
});
