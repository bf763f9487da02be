// A fresh home: the key comes back from a key file (after a wrong passphrase) or from the
// words, and opens what the first home made. @FIL@, @ROT@, @VERDI@, @SLAG@ are filled in.
await montert();
const svar = {};
if ('@SLAG@' === 'fil') {
  svar.feilPass = await kall('pseudonym_importer_fil', { sti: '@FIL@', passfrase: 'feil passordfrase her' });
  svar.finnesEtterFeil = await kall('pseudonym_finnes');
  svar.importert = await kall('pseudonym_importer_fil', { sti: '@FIL@', passfrase: 'en lang nok passordfrase' });
} else if ('@SLAG@' === 'ord') {
  svar.installert = await kall('pseudonym_installer', { nokkel: '@ROT@' });
}
svar.id = await kall('kodenokkel_id');
svar.apnet = await kall('kodenokkel_dekrypter', { sporsmal: [{ token: 'PERSON', kode: 'K7Q2', chiffer: '@VERDI@' }] });
return svar;
