// The older interface through a folder: the terms, the start screen, the backup question,
// the preparation with a search, the scan, the copies written at once, «Rett» with the
// program's own reading, the copies again with the corrections, and the done screen.
// @MAPPE@ is the folder, @BILDE@ the beginning of the screenshots' paths.
// The folder dialog is answered as a user would choose the fixture folder.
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
const bildet = {};

// The terms: read to the end, ticked, accepted.
await vent(() => document.querySelector('.gm-vilkar'));
svar.vilkår = tekst('.gm-vilkar h2');
bildet.vilkår = await bilde('vilkar');
const rulle = document.querySelector('.gm-rulle');
rulle.scrollTop = rulle.scrollHeight;
rulle.dispatchEvent(new Event('scroll'));
(await vent(() => document.querySelector('.gm-kryss input:not([disabled])')))?.click();
(await vent(() => knapp('Godta og fortsett')))?.click();
svar.start = !!(await vent(() => document.querySelector('.gm-start')));
bildet.start = await bilde('start');

// The folder and the question about a copy of it.
knapp('Velg mappe…').click();
const sjekk = await vent(() => document.querySelector('.modal.kopisjekk'));
svar.sjekk = sjekk?.querySelector('h2')?.textContent ?? null;
bildet.sjekk = await bilde('kopisjekk');
const bokser = [...sjekk.querySelectorAll('input[type=checkbox]')];
bokser[0].click();
if (bokser[1]?.checked) bokser[1].click();
await pause(50);
knapp('Godkjenn').click();
await vent(() => document.querySelector('.gm-forbered'));
svar.forbered = { antall: tekst('.gm-antall'), knapp: knapp('Rens')?.textContent ?? null };
skriv(document.querySelector('.gm-søk'), 'brve');
await pause(100);
svar.søk = { antall: tekst('.gm-antall'), filer: [...document.querySelectorAll('.gm-filer li')].map((l) => l.textContent.trim()) };
bildet.forbered = await bilde('forbered');
skriv(document.querySelector('.gm-søk'), '');
await pause(50);

// The scan writes the copies at once and opens the review.
knapp('Rens').click();
svar.skann = !!(await vent(() => document.querySelector('.gm-skann'), 5000));
await vent(() => document.querySelector('.gm-gjennomgang') && knapp('Oppdater kopiene'), 60000);
svar.fot = tekst('.gm-fot span');
// The open file is the first one, the letter: its copy with the labels.
(await vent(() => [...document.querySelectorAll('.gm-filrad')].find((b) => b.textContent.startsWith('brev.txt'))))?.click();
await pause(100);
svar.sladdet = tekst('.gm-dokument');
svar.lapper = [...document.querySelectorAll('.gm-lapper li')].map((l) => l.textContent);
bildet.gjennomgang = await bilde('gjennomgang');

// «Rett»: the program's own reading of three messages.
const rett = async (beskjed) => {
  skriv(document.querySelector('.gm-rett textarea'), beskjed);
  await pause(50);
  const før = tekst('.gm-svar');
  knapp('Rett').click();
  await vent(() => tekst('.gm-svar') && tekst('.gm-svar') !== før, 10000);
  return tekst('.gm-svar');
};
svar.rett = [];
svar.rett.push(await rett('Alle Person 1 unntatt den tredje er By'));
svar.rett.push(await rett('Person 1 er ikke By'));
svar.rett.push(await rett('Tredje Person 1 er By'));
svar.rett.push(await rett('Person 1 og Person 2 bytter plass'));
svar.rettelser = tekst('.gm-rettelser');
bildet.rett = await bilde('rett');

// The copies again, with the corrections.
knapp('Oppdater kopiene').click();
await pause(200);
await vent(() => knapp('Oppdater kopiene') && !document.querySelector('.gm-fot .gm-knapp[disabled]'), 60000);
svar.sladdetEtter = tekst('.gm-dokument');
knapp('Ferdig').click();
await vent(() => document.querySelector('.gm-ferdig'));
svar.ferdig = [...document.querySelectorAll('.gm-ferdig p')].map((p) => p.textContent);
bildet.ferdig = await bilde('ferdig');
svar.bildet = bildet;
return svar;
