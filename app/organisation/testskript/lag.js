// Machine A: the key in use, the organisation made from it, and a key package.
await montert();
const id = await kall('kodenokkel_id');
const opprettet = await kall('virksomhet_opprett', { navn: ' Øst kommune ', passfrase: 'lang nok frase' });
const feilPass = await kall('nokkelpakke_lag', { passfrase: 'lang nok frasE' });
const laget = await kall('nokkelpakke_lag', { passfrase: 'lang nok frase' });
return { id, opprettet, feilPass, laget };
