// Machine B: a personal key first; then the package from a link, with a wrong code and
// then with the right one typed in lower case without hyphens.
await montert();
const før = await kall('kodenokkel_id');
const hode = await kall('nokkelpakke_les', { tekst: window.__lenke });
const feilKode = await kall('nokkelpakke_ta_i_bruk', { kode: '0000-0000-0000', pakke: window.__lenke, som: null });
const urort = await kall('kodenokkel_id');
const kode = window.__kode.replaceAll('-', '').toLowerCase();
const tatt = await kall('nokkelpakke_ta_i_bruk', { kode, pakke: window.__lenke, som: null });
const etter = await kall('kodenokkel_id');
const ut = await kall('nokkelpakke_lag', { passfrase: 'lang nok frase' });
return { for: før, hode, feilKode, urort, tatt, etter, ut };
