import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import { dekning, iSpenn, merkEgenVirksomhet } from './kontor';
import { finnStifunn, flettStifunn } from './kryss';
import type { Funn } from './kategorier';

/** The texts of a run's findings of the contact categories, "kontor:" before those marked office. */
function kontakter(filer: Record<string, string>): string[] {
  const alle: Funn[] = [];
  for (const [id, tekst] of Object.entries(filer)) alle.push(...finnFunn(tekst, id));
  const merket = merkEgenVirksomhet(alle, new Map(Object.entries(filer)));
  return merket
    .filter((f) => ['address', 'postnr', 'phone', 'email', 'kontonr', 'iban', 'orgnr'].includes(f.type))
    .map((f) => `${f.egenVirksomhet ? 'kontor:' : ''}${f.text}`);
}

test("a letter keeps the firm's address in its header and removes the private one in its body", () => {
  const brev = [
    'Solberg Regnskap AS',
    'Postboks 123 Sentrum',
    '0102 Oslo',
    'Sentralbord: 22 33 44 55',
    '',
    'Kari Hansen',
    'Storgata 5',
    '0155 Oslo',
    '',
    'Vi viser til samtalen. Du kan nå meg på mobil: 412 34 567.',
  ].join('\n');
  const k = kontakter({ brev });
  for (const v of ['0102 Oslo', '22 33 44 55'])
    assert.ok(
      k.some((x) => x.startsWith('kontor:') && x.includes(v)),
      `${v}: ${k}`,
    );
  for (const v of ['Storgata 5', '412 34 567'])
    assert.ok(
      k.some((x) => !x.startsWith('kontor:') && x.includes(v)),
      `${v}: ${k}`,
    );
});

test('office rules: labels, living words, protected words and e-mail', () => {
  const tilfeller: Array<[string, string, boolean]> = [
    ['Sentralbord: 22 33 44 55', '22 33 44 55', true],
    ['Ring meg på mobil: 22 33 44 55', '22 33 44 55', false],
    ['Hun bor i Storgata 5, 0155 Oslo.', 'Storgata 5', false],
    ['Skjermet adresse: Storgata 5', 'Storgata 5', false],
    ['Oslo legesenter, Storgata 5', 'Storgata 5', true],
  ];
  for (const [tekst, verdi, kontor] of tilfeller) {
    const k = kontakter({ a: tekst });
    assert.ok(
      k.some((x) => x.includes(verdi)),
      `${tekst}: ${k}`,
    );
    assert.equal(
      k.some((x) => x.startsWith('kontor:') && x.includes(verdi)),
      kontor,
      `${tekst}: ${k}`,
    );
  }
  // E-mail is judged but never marked.
  assert.deepEqual(kontakter({ a: 'Skriv til post@solberg.no' }), ['post@solberg.no']);
});

test('one personal mention keeps an entity personal in every document of the run', () => {
  const k = kontakter({
    a: 'Sentralbord: 22 33 44 55',
    b: 'Kari Hansen, tlf 22 33 44 55',
    c: 'Telefon privat: 22 33 44 55',
  });
  assert.ok(
    k.every((x) => !x.startsWith('kontor:')),
    k.join('|'),
  );
});

test('a case number in one file finds the same scheme in every other file and in the file names', () => {
  const filer = {
    a: 'Saksnummer: AB-2024-12345 gjelder tilsynet.',
    b: 'Viser til AB-2023-4711 og til AB-2024-12345.',
    c: 'Ingen sak her, bare AB-2024-12 og XAB-2024-4711.',
  };
  const alle: Funn[] = Object.entries(filer).flatMap(([id, t]) => finnFunn(t, id));
  const dokumenter = Object.entries(filer).map(([id, text]) => ({ id, text }));
  const ekstra = finnStifunn(dokumenter, alle, ['Saker/AB-2022-555 brev.txt']);
  const saker = ekstra.filter((f) => f.type === 'saksnr').map((f) => `${f.fileId}:${f.text}`);
  assert.deepEqual(saker.sort(), ['__stier__:AB-2022-555', 'b:AB-2023-4711', 'b:AB-2024-12345'].sort());
});

test('the birth date inside a national number found in one file is a birth date in another', () => {
  const filer = { a: 'Fødselsnummer 15058512181.', b: 'Født 15.05.1985 i Bergen. Fakturadato: 15.05.1985' };
  const alle: Funn[] = Object.entries(filer).flatMap(([id, t]) => finnFunn(t, id));
  const dokumenter = Object.entries(filer).map(([id, text]) => ({ id, text }));
  const samlet = flettStifunn(alle, finnStifunn(dokumenter, alle));
  const datoer = samlet
    .filter((f) => f.fileId === 'b' && f.type === 'date')
    .map((f) => `${f.start}:${f.fødselsdato ? 'født' : 'dato'}`);
  assert.deepEqual(datoer.sort(), ['5:født', `${filer.b.lastIndexOf('15.05')}:dato`].sort());
  assert.equal(new Set(samlet.map((f) => f.id)).size, samlet.length);
});

test('what findings cover is answered from their merged stretches as from a count a character', () => {
  // Seeded, so a failure repeats: overlapping, touching, empty findings and findings past the
  // text's end, and ranges before, across and past its ends.
  let frø = 7;
  const tall = (n: number): number => {
    frø = (frø * 1103515245 + 12345) % 2147483648;
    return frø % n;
  };
  for (let runde = 0; runde < 300; runde++) {
    const lengde = tall(60);
    const funn = Array.from({ length: tall(8) }, () => {
      const start = tall(lengde + 5);
      return { type: tall(3) === 0 ? 'email' : 'person', start, end: start + tall(12) } as Funn;
    });
    const merke = new Uint8Array(lengde + 1);
    for (const f of funn) if (f.type === 'person') merke.fill(1, Math.max(0, f.start), Math.min(lengde, f.end));
    const p = new Int32Array(lengde + 1);
    for (let i = 0; i < lengde; i++) p[i + 1] = p[i] + merke[i];
    const d = dekning(lengde, funn, new Set(['person']));
    for (let a = -3; a <= lengde + 3; a++)
      for (let b = a - 2; b <= lengde + 3; b++) {
        const ventet = p[Math.min(b, p.length - 1)] - p[Math.max(0, Math.min(a, p.length - 1))] > 0;
        assert.equal(iSpenn(d, a, b), ventet, JSON.stringify({ lengde, funn, a, b }));
      }
  }
});
