// The custodian reads the request and answers it.
await montert();
const tekst = 'Hei, her er forespørselen min:\n' + window.__foresporsel + '\n';
const lest = await kall('innmelding_les', { tekst });
const feilPass = await kall('innmelding_godkjenn', { tekst, passfrase: 'feil frase her' });
const svar = await kall('innmelding_godkjenn', { tekst, passfrase: 'lang nok frase' });
return { lest, feilPass, svar };
