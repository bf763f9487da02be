// Machine D takes the answer into use: a changed answer is refused, the key id is shown
// first and must match the custodian's.
await montert();
const svar = window.__svar;
const rest = JSON.parse(atob(svar.slice('NIVRA-INNMELDING-'.length).replaceAll('-', '+').replaceAll('_', '/')));
const ct = atob(rest.ct);
rest.ct = btoa(String.fromCharCode(ct.charCodeAt(0) ^ 1) + ct.slice(1));
const annen = 'NIVRA-INNMELDING-' + btoa(JSON.stringify(rest)).replaceAll('+', '-').replaceAll('/', '_').replaceAll('=', '');
const tuklet = await kall('innmelding_ta_i_bruk', { tekst: annen, nokkelId: window.__id });
const vist = await kall('innmelding_les_svar', { tekst: svar });
const feilId = await kall('innmelding_ta_i_bruk', { tekst: svar, nokkelId: 'ABCD-EFGH' });
const tatt = await kall('innmelding_ta_i_bruk', { tekst: svar, nokkelId: window.__id });
return { tuklet, vist, feilId, tatt, etter: await kall('kodenokkel_id') };
