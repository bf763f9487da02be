// Walks the first screens of a fresh start (the terms, the start screen, the projects page
// against the real project store, the settings), and at each one checks that nothing is cut
// off by the window or overlaps, then asks the shell script beside it for a screenshot.
const meny = (id) => window.__nivraHendelse('meny', JSON.stringify(id));

// Tells the shell script which screen is up and waits until it has taken the picture.
async function bilde(navn) {
  // Two frames and a pause, so the picture shows the last change of the page.
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  await pause(250);
  const ramme = `${outerWidth}x${outerHeight}+${screenX}+${screenY}`;
  await kall('innstillinger_skriv', { json: JSON.stringify({ skjerm: navn, ramme }) });
  for (let i = 0; i < 600; i++) {
    const r = await kall('innstillinger_les');
    if (r.ok && r.ok.includes('"tatt":"' + navn + '"')) return true;
    await pause(50);
  }
  return false;
}

await montert();
await vent(() => !document.getElementById('intro'));
const svar = { mørk: matchMedia('(prefers-color-scheme: dark)').matches, størrelse: [innerWidth, innerHeight], feil: {}, tatt: [] };
const skjerm = async (navn, sel) => {
  svar.feil[navn] = layoutfeil(sel);
  if (await bilde(navn)) svar.tatt.push(navn);
};

svar.vilkårVist = !!(await vent(() => document.querySelector('.velkomst')));
await skjerm('vilkar', '.velkomst');
// Reads the terms to the end, ticks, accepts; each step waits for the page to answer the last.
const rulle = document.querySelector('.vk-rulle');
if (rulle) {
  rulle.scrollTop = rulle.scrollHeight;
  rulle.dispatchEvent(new Event('scroll'));
}
const kryss = await vent(() => document.querySelector('.vk-kryss input:not([disabled])'));
kryss?.click();
const godta = await vent(() =>
  [...document.querySelectorAll('.vk-fot button')].find((b) => b.textContent === 'Godta og fortsett' && !b.disabled),
);
godta?.click();
await forbiNøkkelintro();
svar.start = !!(await vent(() => document.querySelector('.start-kort')));
await skjerm('start', '.app-vindu > .desk');

meny('apne-prosjekt');
svar.prosjekter = !!(await vent(() => document.querySelector('.side-lag')));
await skjerm('prosjekter', '.side-lag');
document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
await vent(() => !document.querySelector('.side-lag'));

meny('innstillinger');
svar.innstillinger = !!(await vent(() => document.querySelector('.innstillinger')));
await skjerm('innstillinger', '.innstillinger');
// The file-manager section reads whether the scripts are in place (put there at this start).
[...document.querySelectorAll('.innstillinger nav button')].find((b) => b.textContent === 'Filbehandler og tjenester')?.click();
svar.tjenester = (await vent(() => document.querySelector('.innstillinger .innst-status.ok')))?.textContent ?? null;
await skjerm('tjenester', '.innstillinger');
svar.vilkårLagret = localStorage.getItem('nivra.vilkår');
return svar;
