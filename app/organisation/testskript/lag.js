// Machine A: the key in use, the organisation made from it, and a key package.
await montert();
const id = await kall('kodenokkel_id');
const opprettet = await kall('virksomhet_opprett', { navn: ' Øst kommune ', passfrase: 'lang nok frase' });
const feilPass = await kall('nokkelpakke_lag', { passfrase: 'lang nok frasE' });
const laget = await kall('nokkelpakke_lag', { passfrase: 'lang nok frase' });
// The file for IT: only where the save dialog chose, never over a file, and named for it.
const fil = window.__hjem + '/nokkel.nivrapakke';
const pakke = laget.ok && laget.ok.pakke;
const ikkeValgt = await kall('nokkelpakke_lagre_fil', { sti: fil, pakke });
await kall('test_lagringssted', { sti: fil });
const lagret = await kall('nokkelpakke_lagre_fil', { sti: fil, pakke: 'Her er den: ' + pakke + '.' });
const igjen = await kall('nokkelpakke_lagre_fil', { sti: fil, pakke });
const store = await kall('nokkelpakke_lagre_fil', { sti: window.__hjem + '/nokkel.NIVRAPAKKE', pakke });
const relativ = await kall('nokkelpakke_lagre_fil', { sti: 'nokkel.nivrapakke', pakke });
return { id, opprettet, feilPass, laget, ikkeValgt, lagret, igjen, store, relativ };
