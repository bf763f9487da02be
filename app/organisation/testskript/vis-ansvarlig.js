// The custodian's panel in the window: the role, enrolling a colleague, sharing the key.
await montert();
await godtaVilkårene();
const svar = { bilder: [] };
const knapp = (tekst) => vent(() => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === tekst && !b.disabled));
const sett = (el, v) => {
  const s = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), 'value').set;
  s.call(el, v);
  el.dispatchEvent(new Event('input', { bubbles: true }));
};
(await knapp('Nøkkel'))?.click();
svar.rolle = (await vent(() => document.querySelector('.virksomhetspanel p b')))?.textContent;
await sidebildeTil(svar, 'ansvarlig');
(await knapp('Meld inn en kollega …'))?.click();
sett(await vent(() => document.querySelector('.vp-skjema textarea')), window.__foresporsel);
svar.lest = (await vent(() => [...document.querySelectorAll('.vp-skjema p')].find((p) => p.textContent.includes('kontrollkode'))))?.textContent;
sett(document.querySelector('.vp-skjema input[type=password]'), 'lang nok frase');
await sidebildeTil(svar, 'innmelding');
(await knapp('Del nøkkelen med kolleger …'))?.click();
// The share form's own field, once the enrolment form has gone.
const visKode = () => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Vis nøkkelkoden');
sett(await vent(() => visKode() && !document.querySelector('.vp-skjema textarea') && document.querySelector('.vp-skjema input[type=password]')), 'lang nok frase');
(await knapp('Vis nøkkelkoden'))?.click();
svar.kode = (await vent(() => document.querySelector('.vp-pakkekode'), 60000))?.textContent;
await sidebildeTil(svar, 'del');
return svar;
