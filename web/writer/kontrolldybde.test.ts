import { test } from 'node:test';
import assert from 'node:assert/strict';
import { XML_DYBDE } from '../documents';
import { lagDypWord } from '../documents/testdata/dypxml';
import { erRenKopi, kontrollerKopi, type Finner } from './verifikator';

const finn: Finner = (tekst) => {
  const ut: { start: number; end: number; token: string }[] = [];
  for (let i = tekst.indexOf('Kari Nordmann'); i >= 0; i = tekst.indexOf('Kari Nordmann', i + 1))
    ut.push({ start: i, end: i + 13, token: 'person:kari' });
  return ut;
};

test('a copy whose XML is nested past the limit is left unread by the check, never passed as clean', async () => {
  const dyp = await kontrollerKopi(await lagDypWord(XML_DYBDE), 'brev.docx', finn);
  assert.ok(!erRenKopi(dyp));
  assert.deepEqual(dyp.ulest, [`brev.docx › word/document.xml: nøstet dypere enn ${XML_DYBDE} nivåer, ikke lest`]);
  // Within the limit the part is searched as before, and the value in it is found.
  const grunn = await kontrollerKopi(await lagDypWord(100), 'brev.docx', finn);
  assert.deepEqual(grunn.ulest, []);
  assert.ok(
    grunn.rester.some((r) => r.sted === 'brev.docx › word/document.xml'),
    JSON.stringify(grunn.rester),
  );
});
