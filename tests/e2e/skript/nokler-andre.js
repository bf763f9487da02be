// Second run, a new process: the same key opens what the first run made. The values
// of the first run come in through window.__fra (set by the test before this script).
await montert();
const fra = window.__fra;
return {
  id: await kall('kodenokkel_id'),
  koder: await kall('kodenokkel_koder', { sporsmal: fra.sp }),
  apnet: await kall('kodenokkel_dekrypter', {
    sporsmal: [
      { token: 'PERSON', kode: 'K7Q2', chiffer: fra.verdi[0] },
      { token: 'PERSON', kode: 'K7Q3', chiffer: fra.verdi[1] },
      { token: 'FNR', kode: 'K7Q2', chiffer: fra.verdi[0] },
      { token: 'PERSON', kode: 'K7Q2', chiffer: 'U' + fra.verdi[0].slice(1) },
    ],
  }),
  utsnitt: await kall('kodenokkel_apne', { data: [fra.utsnitt[0], btoa('ikke en konvolutt')] }),
  ikkeBase64: await kall('kodenokkel_apne', { data: ['!!'] }),
  bok: await kall('nummerbok_les'),
};
