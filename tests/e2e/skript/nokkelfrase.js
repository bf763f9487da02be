// The key panel through the page of a fresh home: the onboarding leads to the words, the
// check confirms them, and the panel shows the key as backed up; then a key file is
// exported and its header read. @UT@ is the key file's path, @ART@ the screenshots' folder.
// A picture of the page as it stands, once the last step has been drawn.
async function bilde(navn) {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  await pause(250);
  const r = await kall('test_sidebilde', { sti: `@ART@/${navn}-vindu.png` });
  return !r.feil;
}
const knapp = (t) => [...document.querySelectorAll('button')].find((b) => b.textContent === t && !b.disabled);
const sett = (el, v) => {
  const s = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), 'value').set;
  s.call(el, v);
  el.dispatchEvent(new Event('input', { bubbles: true }));
};
await montert();
const svar = {};
const rulle = await vent(() => document.querySelector('.vk-rulle'));
rulle.scrollTop = rulle.scrollHeight;
rulle.dispatchEvent(new Event('scroll'));
(await vent(() => document.querySelector('.vk-kryss input:not([disabled])')))?.click();
(await vent(() => knapp('Godta og fortsett')))?.click();
svar.intro = !!(await vent(() => [...document.querySelectorAll('h2')].find((h) => h.textContent === 'Navn blir koder')));
await bilde('nokkel-intro');
(await vent(() => knapp('Neste')))?.click();
await pause(100);
(await vent(() => knapp('Neste')))?.click();
svar.sikre = !!(await vent(() => document.querySelector('.vk-idkode')));
svar.id = document.querySelector('.vk-idkode')?.textContent;
await bilde('nokkel-sikre');
(await vent(() => [...document.querySelectorAll('.vk-kort')].find((k) => k.textContent.startsWith('24 ord'))))?.click();
await vent(() => document.querySelectorAll('.nk-ord li').length === 24);
const ord = [...document.querySelectorAll('.nk-ord .nk-ordet')].map((o) => o.textContent);
svar.ord = ord.length;
await bilde('nokkel-ord');
for (const f of document.querySelectorAll('.nk-kontroller input')) {
  const nr = Number(f.closest('label').textContent.replace(/\D/g, ''));
  sett(f, ord[nr - 1].slice(0, 4).toUpperCase());
}
(await vent(() => knapp('Jeg har skrevet dem ned')))?.click();
svar.bekreftet = !!(await vent(() => document.querySelector('.nk-melding')));
svar.hode = (await vent(() => document.querySelector('.nk-sikret')))?.textContent;
await bilde('nokkel-bekreftet');
// The key-file step, as far as the page goes before the save dialog.
knapp('Sikkerhetskopi …')?.click();
(await vent(() => knapp('Nøkkelfil …')))?.click();
const felt = await vent(() => document.querySelectorAll('.passordfelt input').length === 2 && document.querySelectorAll('.passordfelt input'));
sett(felt[0], 'en lang nok passordfrase');
sett(felt[1], 'en lang nok passordfrase');
svar.lagreKlar = !!(await vent(() => knapp('Lagre nøkkelfil…')));
await bilde('nokkel-fil');
// Restoring from the same words finds the key in use.
knapp('Gjenopprett …')?.click();
(await vent(() => knapp('Med de 24 ordene …')))?.click();
sett(await vent(() => document.querySelector('.nk-skjema textarea')), ord.map((o, i) => `${i + 1}. ${o}`).join('\n'));
(await vent(() => knapp('Kontroller ordene')))?.click();
svar.samme = (await vent(() => [...document.querySelectorAll('.nk-skjema p')].find((p) => p.textContent.includes('den som alt er i bruk'))))?.textContent;
await bilde('nokkel-gjenopprett');
// The key file through the commands, with the path as the save dialog would give it.
await kall('test_lagringssted', { sti: '@UT@' });
svar.eksport = await kall('pseudonym_eksporter', { passfrase: 'en lang nok passordfrase', nokkelId: svar.id, laget: '2026-12-15', sti: '@UT@', ansvarligPassfrase: null });
svar.filhode = await kall('pseudonym_nokkelfil_hode', { sti: '@UT@' });
svar.rot = await kall('pseudonym_ord', { ansvarligPassfrase: null });
svar.verdi = await kall('kodenokkel_krypter', { sporsmal: [{ token: 'PERSON', kode: 'K7Q2', tekst: 'Ola Nordmann' }] });
return svar;
