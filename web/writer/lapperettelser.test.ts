import { test } from 'node:test';
import assert from 'node:assert/strict';
import { skrivKopier } from './kopiskriver';
import { testbakside } from './testbakside';
import { BREV, lesingAv, NØYTRAL } from './testlesing';
import { skriververden } from '../runs/skriververden';

const MD = '---\ntittel: Kari Nordmann\nkopi: Kari Nordmann\n---\n\nKari Nordmann skrev. Hilsen Kari Nordmann.\n';

test('label corrections rename the labels of the text copies, and the front matter reads the new names as text', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'brev.txt', text: BREV },
    { relative: 'notat.md', text: MD },
  ]);
  const res = await skrivKopier(skriververden, lesing, {
    funn,
    kodeform: 'lapp',
    rettelser: [
      { token: '[PERSON_1]', til: 'klient', nr: 0, fileId: 'doc-1' },
      { token: '[PERSON_1]', til: 'By', nr: 3, fileId: 'doc-1' },
    ],
  });
  assert.deepEqual(res.nektet, []);
  // The letter is another file: its label stays.
  assert.match(b.tekst('/h/Saker-klar/brev.txt')!, /Hei \[Person 1\],/u);
  const md = b.tekst('/h/Saker-klar/notat.md')!;
  assert.ok(!md.includes('Kari'), md);
  // Every place became the user's word; the YAML values that now begin with "[" are quoted
  // as strings, since a bare "[KLIENT]" would read as a list.
  assert.match(
    md,
    /^---\ntittel: !!str "\[KLIENT\]"\nkopi: !!str "\[KLIENT\]"\n---\n\n\[KLIENT\] skrev\. Hilsen \[KLIENT\]\.\n$/u,
  );
  assert.ok(!md.includes('[BY]'), 'the third place had already been renamed in the same round');
});

test('a correction of the n-th place changes that place alone', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'notat.txt', text: 'Kari Nordmann skrev. Hilsen Kari Nordmann. Kari Nordmann.\n' },
  ]);
  await skrivKopier(skriververden, lesing, {
    funn,
    kodeform: 'lapp',
    rettelser: [{ token: '[PERSON_1]', til: 'By', nr: 2 }],
  });
  assert.equal(b.tekst('/h/Saker-klar/notat.txt'), '[Person 1] skrev. Hilsen [BY]. [Person 1].\n');
});

test('with remnants refused, a copy the verifier finds a value in is never written and the report says so', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'brev.txt', text: BREV },
    { relative: 'annet.txt', text: NØYTRAL },
  ]);
  // The address also stands quoted-printable encoded, where the replacement cannot reach it.
  lesing.filer[0].text = `${BREV}Kopi: =6Bari.nordmann=40eksempel.no\n`;
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp', nektRester: true });
  assert.deepEqual(res.skrevne, ['doc-1']);
  assert.equal(b.tekst('/h/Saker-klar/brev.txt'), undefined);
  assert.equal(b.tekst('/h/Saker-klar/annet.txt'), NØYTRAL);
  assert.deepEqual(res.medMangler, []);
  assert.match(res.ikkeRene[0], /^brev\.txt — ikke skrevet: E-post står igjen \(brev\.txt \(quoted-printable\)\)$/u);
  assert.match(res.rapport, /Filer: 1 av 2 — 1 ligger ikke i kopimappen/u);
  assert.match(
    res.rapport,
    /ADVARSEL: noen kopier ble IKKE skrevet, fordi noe sto igjen etter rensing\. Se listen under\./u,
  );
  assert.match(res.rapport, /\nIkke skrevet \(noe sto igjen\):\nbrev\.txt — ikke skrevet: E-post/u);
  assert.ok(!res.rapport.includes('kari.nordmann'));
});
