import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lesDokument } from './lesere';
import { lesefeiltekst } from './lesefeil';
import { settTolker } from './regneark';
import { nodeTolker } from './testdata/arbeidertraad';
import { lagDypArbeidsbok, lagDypWord } from './testdata/dypxml';
import { XML_DYBDE, xmlDybde } from './xmldybde';

test('the nesting depth counts start tags only, past comments, sections and instructions', () => {
  const tilfeller: Array<[string, string, number]> = [
    ['flat', '<a><b/><c>x</c></a>', 2],
    ['tom tagg teller ikke', '<a><b/><b/><b/></a>', 1],
    ['kommentar med tagger', '<a><!-- <b><c><d> --></a>', 1],
    ['CDATA med tagger', '<a><![CDATA[<b><c>]]></a>', 1],
    ['instruksjon og erklæring', '<?xml version="1.0"?><!DOCTYPE a><a><?pi <b>?></a>', 1],
    ['sluttagg uten start', '</x></y><a><b></b></a>', 2],
    ['kommentar som aldri slutter', '<a><b><!-- <c><d><e>', 2],
    ['tagg som aldri slutter', '<a><b', 1],
    ['ingen tagger', 'bare tekst', 0],
  ];
  for (const [navn, xml, dybde] of tilfeller) {
    assert.equal(xmlDybde(xml), dybde, navn);
    assert.equal(xmlDybde(new TextEncoder().encode(xml)), dybde, `${navn} (byte)`);
  }
  // The count stops just past the limit: a deep part costs no more than a shallow one.
  const dyp = '<a>'.repeat(5000);
  assert.equal(xmlDybde(dyp, 10), 11);
});

test(
  'a Word file and a workbook nested a million levels deep are refused at once with the reason',
  { timeout: 60_000 },
  async () => {
    settTolker(await nodeTolker(20_000));
    try {
      const tilfeller: Array<[string, Uint8Array, string]> = [
        ['docx', await lagDypWord(1_000_000), 'word/document.xml'],
        ['xlsx', await lagDypArbeidsbok(1_000_000), 'xl/sharedStrings.xml'],
      ];
      for (const [ext, bytes, del] of tilfeller) {
        assert.ok(bytes.length < 150_000, `${ext}: ${bytes.length} byte`);
        const t0 = Date.now();
        const feil = await lesDokument({ ext }, bytes).then(
          () => null,
          (e: unknown) => e,
        );
        assert.ok(feil, `${ext} ble lest`);
        assert.equal(
          lesefeiltekst(bytes, ext, feil),
          `kunne ikke leses (delen «${del}» er nøstet dypere enn ${XML_DYBDE} nivåer)`,
        );
        assert.ok(Date.now() - t0 < 5_000, `${ext}: ${Date.now() - t0} ms`);
      }
      // At the limit the files are read as any other: the workbook's string lies at depth
      // `runs` + 3 (sst, si, the runs, t), the Word file's innermost text at 2 × `controls` + 5.
      const word = await lesDokument({ ext: 'docx' }, await lagDypWord((XML_DYBDE - 5) >> 1));
      assert.match(word.text, /Kari Nordmann[\s\S]*Innerst/u);
      const bok = await lesDokument({ ext: 'xlsx' }, await lagDypArbeidsbok(XML_DYBDE - 3));
      assert.match(bok.text, /Kari Nordmann/u);
      await assert.rejects(lesDokument({ ext: 'xlsx' }, await lagDypArbeidsbok(XML_DYBDE - 2)), /nøstet dypere enn/u);
    } finally {
      settTolker(null);
    }
  },
);
