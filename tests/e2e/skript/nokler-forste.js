// First run: the key in use is made on first use; codes, a reversible value, a sealed
// cut-out and the number book go through the real back end.
await montert();
const sp = [
  { type: 'person', entityKey: 'person:ola nordmann', lengde: 10 },
  { type: 'person', entityKey: 'person:ola nordmann' },
  { type: 'fnr', entityKey: 'fnr:01017012345', lengde: 2 },
];
const id = await kall('kodenokkel_id');
const koder = await kall('kodenokkel_koder', { sporsmal: sp });
const verdi = await kall('kodenokkel_krypter', {
  sporsmal: [{ token: 'PERSON', kode: 'K7Q2', tekst: 'Ola Nordmann' }, { token: 'PERSON', kode: 'K7Q3', tekst: '' }],
});
const utsnitt = await kall('kodenokkel_lukk', { data: [btoa('piksler')] });
const nummerbok = await kall('kodenokkel_nummerbok');
const skrevet = await kall('nummerbok_skriv', { json: '{"versjon":1,"bøker":{}}' });
const ugyldig = await kall('nummerbok_skriv', { json: '[1]' });
return {
  id,
  koder,
  verdi,
  utsnitt,
  nummerbokId: nummerbok.ok && nummerbok.ok.id,
  nummerbokLengde: nummerbok.ok && nummerbok.ok.nokkel.length,
  skrevet,
  ugyldig,
  alle: await kall('kodenokkel_alle_id'),
  samarbeid: await kall('samarbeid_liste'),
  fjern: await kall('samarbeid_fjern', { id: '../..' }),
  sporre: await kall('nokkelring_ma_sporre'),
};
