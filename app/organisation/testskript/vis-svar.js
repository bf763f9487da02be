// A colleague's panel in the window: the answer pasted shows its key id, and is installed
// only once that id is confirmed.
await montert();
await godtaVilkårene();
const svar = { bilder: [] };
const knapp = (tekst) => vent(() => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === tekst));
const sett = (el, v) => {
  const s = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), 'value').set;
  s.call(el, v);
  el.dispatchEvent(new Event('input', { bubbles: true }));
};
(await knapp('Nøkkel'))?.click();
(await knapp('Bli med i en virksomhet …'))?.click();
sett(await vent(() => document.getElementById('nokkelkode')), window.__svar);
svar.id = (await vent(() => document.querySelector('.vp-svarhode b.vp-mono')))?.textContent;
svar.avslattFor = (await knapp('Ta i bruk')).disabled;
await sidebildeTil(svar, 'svar');
document.querySelector('.vp-bekreft input').click();
await pause(100);
(await knapp('Ta i bruk')).click();
svar.melding = (await vent(() => document.querySelector('.vp-melding'), 30000))?.textContent;
await sidebildeTil(svar, 'innmeldt');
return svar;
