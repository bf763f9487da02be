// A link opened with the program: the root offers the package, the membership is chosen
// and the code typed.
await montert();
await godtaVilkårene();
const svar = { bilder: [] };
const sett = (el, v) => {
  const s = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), 'value').set;
  s.call(el, v);
  el.dispatchEvent(new Event('input', { bubbles: true }));
};
const modal = await vent(() => document.querySelector('.modal.nokkelpakketilbud'), 30000);
svar.tittel = modal?.querySelector('h2')?.textContent;
sett(modal.querySelector('#nokkelkode'), window.__kode);
const taIBruk = () => [...modal.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Ta i bruk');
svar.utenValg = taIBruk().disabled;
modal.querySelector('.vp-valg').click();
await pause(100);
await sidebildeTil(svar, 'tilbud');
taIBruk().click();
svar.lukket = !!(await vent(() => !document.querySelector('.modal.nokkelpakketilbud'), 60000));
svar.id = await kall('kodenokkel_id');
return svar;
