// Machine D asks to join.
await montert();
await kall('kodenokkel_id');
const utsendt = await kall('innmelding_foresporsel', { navn: 'Kari Nordmann' });
return { utsendt, status: await kall('nokkel_status') };
