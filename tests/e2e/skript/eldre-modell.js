// The older interface's «Rett» against the stand-in model server: the scan and the copies,
// then messages the program leaves to the model, whose actions are checked against the
// message (a swap one way only is refused, an action the message does not name is not
// taken), the model's search for more to remove, and the copies again.
// @MAPPE@ is the folder, @BILDE@ the beginning of the screenshots' paths.
nivraBro.postMessage = (m) => (JSON.parse(m).cmd === 'plugin:dialog|open' ? Promise.resolve(JSON.stringify('@MAPPE@')) : post(m));
await montert();
const svar = { rot: !!(await vent(() => document.querySelector('.gm-app'))) };
const tekst = (s) => document.querySelector(s)?.textContent ?? null;
const knapp = (t) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith(t) && !b.disabled);
const bilde = async (navn) => {
  for (const a of document.getAnimations()) if (a.effect?.getComputedTiming().endTime !== Infinity) a.finish();
  await pause(150);
  return (await kall('test_sidebilde', { sti: `@BILDE@-${navn}.png` })).feil ?? 'ok';
};
const skriv = (el, verdi) => {
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), 'value').set;
  setter.call(el, verdi);
  el.dispatchEvent(new Event('input', { bubbles: true }));
};
const hendelser = [];
addEventListener('nivra-bakside', (e) => e.detail.navn === 'engine' && hendelser.push(e.detail.data.phase));

await vent(() => document.querySelector('.gm-vilkar'));
const rulle = document.querySelector('.gm-rulle');
rulle.scrollTop = rulle.scrollHeight;
rulle.dispatchEvent(new Event('scroll'));
(await vent(() => document.querySelector('.gm-kryss input:not([disabled])')))?.click();
(await vent(() => knapp('Godta og fortsett')))?.click();
await vent(() => document.querySelector('.gm-start'));
knapp('Velg mappe…').click();
const sjekk = await vent(() => document.querySelector('.modal.kopisjekk'));
const bokser = [...sjekk.querySelectorAll('input[type=checkbox]')];
bokser[0].click();
if (bokser[1]?.checked) bokser[1].click();
await pause(50);
knapp('Godkjenn').click();
await vent(() => document.querySelector('.gm-forbered'));
// The content search: a word no path holds is found in the letter, with its snippet.
skriv(document.querySelector('.gm-søk'), 'tuppen');
document.querySelector('.gm-innholdsbryter input').click();
await vent(() => document.querySelector('.gm-utdrag'), 20000);
svar.innhold = [...document.querySelectorAll('.gm-filer li')].map((l) => l.textContent.trim());
svar.bildeInnhold = await bilde('innhold');
skriv(document.querySelector('.gm-søk'), '');
await pause(50);
knapp('Rens').click();
await vent(() => document.querySelector('.gm-gjennomgang') && knapp('Oppdater kopiene'), 60000);
svar.skannMotor = [...hendelser];
(await vent(() => [...document.querySelectorAll('.gm-filrad')].find((b) => b.textContent.startsWith('brev.txt'))))?.click();
await pause(100);

const rett = async (beskjed) => {
  skriv(document.querySelector('.gm-rett textarea'), beskjed);
  await pause(50);
  const før = tekst('.gm-svar');
  const n = hendelser.length;
  knapp('Rett').click();
  // Done once the button is back, after a new answer or, when the answer reads as before,
  // after the model's start ("starter", "starter", "klar").
  await vent(() => tekst('.gm-svar') && (tekst('.gm-svar') !== før || hendelser.length >= n + 3) && knapp('Rett'), 30000);
  return tekst('.gm-svar');
};
svar.rett = [];
svar.rett.push(await rett('Person 1 og Person 2 bytter plass i brev.txt'));
svar.rett.push(await rett('Person 1 og Person 2 er forbyttet i brev.txt'));
svar.rett.push(await rett('Ta også med kallenavnet i brev.txt'));
svar.treff = [...document.querySelectorAll('.gm-treffrad span')].map((s) => s.textContent);
svar.rettelser = tekst('.gm-rettelser');
svar.motor = [...hendelser];
svar.etter = (await kall('engine_status')).ok?.phase ?? null;
svar.bildet = await bilde('rett');

knapp('Oppdater kopiene').click();
await pause(200);
await vent(() => knapp('Oppdater kopiene') && !document.querySelector('.gm-fot .gm-knapp[disabled]'), 60000);
svar.sladdetEtter = tekst('.gm-dokument');
return svar;
