// A running Nivra: a second start's paths arrive as "apne-stier" and wait in the store.
holdRotenUnna('apne_ventende');
await montert();
const fikk = [];
addEventListener('nivra-bakside', (e) => {
  if (e.detail.navn === 'apne-stier') fikk.push(e.detail.data);
});
await kall('test_logg', { tekst: 'klar' });
for (let i = 0; i < 1200 && fikk.length === 0; i++) await pause(50);
const ventende = await kall('apne_ventende');
return { hendelser: fikk, ventende: ventende.ok };
