// The menu as GTK holds it, following the page's state; shortcuts pressed in the window.
// @BILDE@ is replaced by the path of the start's screenshot.
await montert();
await pause(800);
const bilde = await kall('test_bilde', { sti: '@BILDE@.png' });
const sidebilde = await kall('test_sidebilde', { sti: '@BILDE@-side.png' });
// One text per state: "id=1|0" for each own entry, in menu order (objects would not keep
// their key order on the way out of the page).
const hent = async () => {
  const m = (await kall('test_meny')).ok;
  return m
    .filter((p) => p.id && !p.id.startsWith('std-'))
    .map((p) => `${p.id}=${p.pa ? 1 : 0}`)
    .join(' ');
};
const snarveier = async () =>
  (await kall('test_meny')).ok.map((p) => `${p.meny}/${p.etikett}:${p.snarveier.join(',')}`).join(' | ');
const etikett = async (id) => (await kall('test_meny')).ok.find((p) => p.id === id)?.etikett;
const valg = [];
addEventListener('nivra-bakside', (e) => {
  if (e.detail.navn === 'meny') valg.push(e.detail.data);
});
const start = await hent();
const taster = await snarveier();
await kall('test_snarvei', { snarvei: '<Primary>s' }); // "Lagre" is off: nothing
await kall('test_snarvei', { snarvei: '<Primary>o' });
await kall('meny_tilstand', { mappeApen: true });
const apen = await hent();
await kall('test_snarvei', { snarvei: '<Primary>s' });
await kall('test_snarvei', { snarvei: '<Primary><Shift>e' });
await kall('meny_prosjekt', { aktiv: true });
await kall('meny_utvalg', { antall: 25 });
const rader = [];
for (let i = 0; i < 12; i++) rader.push(['p' + i, 'Prosjekt ' + i]);
await kall('meny_nylige', { rader });
const fylt = await hent();
const flertall = await etikett('eksporter-fil');
await kall('test_meny_velg', { id: 'nylig:p3' });
await kall('meny_tilstand', { mappeApen: false });
await kall('meny_nylige', { rader: [] });
const lukket = await hent();
const tilbake = await etikett('eksporter-fil');
await pause(300);
// Title-strip dragging: a strip of our own with a button in it, measured and reported by
// the page itself; the native side decides from what the page reported.
const stripe = document.createElement('div');
stripe.setAttribute('data-dra-vindu', '');
stripe.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:60px;z-index:9999';
const knapp = document.createElement('button');
knapp.style.cssText = 'position:absolute;left:300px;top:10px;width:40px;height:30px';
stripe.appendChild(knapp);
document.body.appendChild(stripe);
await pause(600);
const dra = async (px, py, klikk, aktiv) =>
  (await kall('test_dra', { px, py, bredde: innerWidth, klikk, aktiv })).ok;
const trykk = [
  await dra(200, 20, 1, false),
  await dra(310, 20, 1, false),
  await dra(200, 20, 2, false),
  await dra(50, 20, 1, false),
  await dra(200, 70, 1, false),
].join(' ');
return { trykk, bilde, sidebilde, start, apen, fylt, lukket, valg, flertall, tilbake, taster };
