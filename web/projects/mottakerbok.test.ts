import assert from 'node:assert/strict';
import { test } from 'node:test';

import { falskBakside } from './falsk-bakside';
import { forsegl } from './forsegling';
import { lokalNøkkel } from './lokalnokkel';
import {
  avtrykkPerEntitet,
  lesMottakerlogg,
  mappeslug,
  merkTidligere,
  mottakerHistorikk,
  nyMottakerbok,
  oppdaterMottakerbok,
  skrivMottakerlogg,
  tidligereUtlevert,
} from './mottakerbok';
import type { Funn, KategoriId } from '../detect';

function funn(fileId: string, type: KategoriId, text: string, accepted = true): Funn {
  return { id: `${fileId}-${text}`, fileId, type, text, start: 0, end: text.length, confidence: 1, source: 'regel', accepted, entityKey: `${type}:${text.toLowerCase()}` };
}

test('recipient names become safe slugs or no log at all', () => {
  const tilfeller: [string, string | null][] = [
    ['Åse Berg', 'ase-berg'],
    ['  NAV Øst / Vest  ', 'nav-st-vest'],
    ['../../etc/passwd', 'etc-passwd'],
    ['A', null],
    ['æøæ', null],
    ['Ærlig', 'rlig'],
    ['x'.repeat(60), 'x'.repeat(40)],
  ];
  for (const [navn, slug] of tilfeller) assert.equal(mappeslug(navn), slug, navn);
});

test('one delivery counts a person once however many files mention them', async () => {
  falskBakside();
  const n = await lokalNøkkel();
  const leveranse = [
    funn('f1', 'person', 'Kari Nordmann'),
    funn('f1', 'address', 'Storgata 1'),
    funn('f2', 'person', 'Kari Nordmann'),
    funn('f2', 'health', 'diabetes'),
    funn('f3', 'person', 'Kari Nordmann'),
    funn('f3', 'date', '1. mai'),
    funn('f3', 'person', 'Ola', false),
  ];
  const kart = await avtrykkPerEntitet(n, leveranse);
  assert.deepEqual([...kart.keys()], ['person:kari nordmann'], 'only accepted tracked types');
  assert.doesNotMatch(JSON.stringify([...kart.values()]), /kari/i);
  const tom = nyMottakerbok(' Åse Berg ');
  assert.deepEqual(tidligereUtlevert(leveranse, tom, kart), { kjente: 0, gangerMaks: 0, filer: 0 });
  let kjørt = 0;
  const motor = { finnFunnRent: () => (kjørt++, []), flettFunn: (a: Funn[]) => a };
  assert.equal(await merkTidligere([{ id: 'f1', text: 'x' }], leveranse, tom, kart, motor), leveranse);
  assert.equal(kjørt, 0, 'no harder scan for a recipient who knows nobody here');

  const etter = oppdaterMottakerbok(tom, leveranse, kart, new Date('2026-01-02T03:04:05.006Z'));
  assert.equal(etter.mottaker, 'Åse Berg');
  assert.equal(etter.poster.length, 1);
  assert.equal(etter.poster[0].ganger, 1);
  assert.deepEqual(etter.poster[0].typer, ['person', 'address', 'health', 'date']);
  assert.equal(etter.poster[0].sist, '2026-01-02T03:04:05.006Z');
  const igjen = oppdaterMottakerbok(etter, [funn('g1', 'person', 'Kari Nordmann'), funn('g1', 'yrke', 'lege')], kart);
  assert.equal(igjen.poster[0].ganger, 2);
  assert.deepEqual(igjen.poster[0].typer, ['person', 'address', 'health', 'date', 'yrke']);

  assert.deepEqual(tidligereUtlevert(leveranse, igjen, kart), { kjente: 1, gangerMaks: 2, filer: 3 });
  assert.deepEqual(mottakerHistorikk(igjen, kart), {
    tidligereKvasi: { 'person:kari nordmann': ['address', 'date', 'yrke'] },
    ganger: { 'person:kari nordmann': 2 },
  });
  const strengere = await merkTidligere(
    [{ id: 'f2', text: 'tekst to' }, { id: 'f9', text: 'uberørt' }, { id: 'f1', text: 'tekst en' }],
    leveranse,
    igjen,
    kart,
    { finnFunnRent: (t, id, _b, verden) => (kjørt++, [funn(id, 'yrke', `${verden}:${t}`)]), flettFunn: (a, b) => [...a, ...b] },
  );
  assert.deepEqual(strengere.slice(leveranse.length).map((f) => f.text), ['lite:tekst to', 'lite:tekst en']);
});

test('the log file is sealed in the key folder under its slug; a damaged one reads empty', async () => {
  const b = falskBakside();
  const filer = new Map<string, string>();
  b.ekstra = {
    ror_mappe: () => '/data/ror/',
    read_file_b64: ({ path }) => {
      const t = filer.get(path as string);
      if (t === undefined) throw new Error(`Kunne ikke lese ${path}: No such file or directory (os error 2)`);
      return Buffer.from(t).toString('base64');
    },
    write_text_file: ({ path, text }) => void filer.set(path as string, text as string),
  };
  assert.deepEqual(await lesMottakerlogg('Åse Berg'), nyMottakerbok('Åse Berg'), 'no file yet');
  const bok = { ...nyMottakerbok('Åse Berg'), poster: [{ avtrykk: 'AAAA', ganger: 3, typer: ['person'], sist: 'x' }] };
  await skrivMottakerlogg(bok);
  assert.deepEqual([...filer.keys()], ['/data/ror/ase-berg.bok']);
  assert.ok(filer.get('/data/ror/ase-berg.bok')!.startsWith('NIVRA-RAVIZ-1\n'));
  assert.doesNotMatch(filer.get('/data/ror/ase-berg.bok')!, /Åse|AAAA/);
  assert.deepEqual(await lesMottakerlogg('Åse Berg'), bok);

  filer.set('/data/ror/ase-berg.bok', await forsegl(await lokalNøkkel(), { versjon: 1, poster: [] }));
  assert.deepEqual(await lesMottakerlogg('Åse Berg'), nyMottakerbok('Åse Berg'), 'another version');
  await skrivMottakerlogg(nyMottakerbok('Å'));
  assert.equal(filer.size, 1, 'a name without a slug writes nothing');
});
