// The start screen's reversal and text tool and the own-markings screen, driven as a user
// would. @HJEM@ is the private home with the copy folders and the markings file, @BILDE@
// the beginning of the screenshots' paths, @TEKST@ the text pasted into the tool.
await montert();
await godtaVilkårene();
const svar = { start: !!(await vent(() => document.querySelector('.start-kort'))) };
const tekst = (s) => document.querySelector(s)?.textContent ?? null;
const knapp = (t, i = document) => [...i.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith(t));
const bilde = async (navn) => {
  for (const a of document.getAnimations()) if (a.effect?.getComputedTiming().endTime !== Infinity) a.finish(); // a spinner never ends
  await pause(150);
  return (await kall('test_sidebilde', { sti: `@BILDE@-${navn}.png` })).feil ?? 'ok';
};
const bildet = {};
// The file dialogs answer what the script says; everything else goes to the shell.
const svarPå = {};
const sendTil = nivraBro.postMessage;
nivraBro.postMessage = (m) => {
  const { cmd, args } = JSON.parse(m);
  return svarPå[cmd] ? Promise.resolve(JSON.stringify(svarPå[cmd](args))) : sendTil.call(nivraBro, m);
};
// React sees a typed value only through the element's own setter and an input event.
const skriv = (felt, verdi) => {
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(felt), 'value').set.call(felt, verdi);
  felt.dispatchEvent(new Event('input', { bubbles: true }));
};

// --- Tilbakefør: a copy folder with codes, then one with labels only ---------------------------
svarPå.velg_mappe_eller_dokumenter = () => ['@HJEM@/Saker-klar'];
knapp('Tilbakefør').click();
await vent(() => document.querySelector('.tb-resultat'));
svar.tilbake = { h: tekst('.tb-resultat-h b'), kort: tekst('.tb-kort-liste li b'), linje: tekst('.tb-kort-liste li span'), advarsel: tekst('.tb-advarsel') };
bildet.tilbake = await bilde('tilbakefort');
document.querySelector('.tb-lukk').click();
svarPå.velg_mappe_eller_dokumenter = () => ['@HJEM@/Lapp-klar'];
knapp('Tilbakefør').click();
await vent(() => document.querySelector('.tb-feil'));
svar.lapp = { h: tekst('.tb-resultat-h b'), feil: tekst('.tb-feil') };
bildet.lapp = await bilde('tilbakefort-lapp');
document.querySelector('.tb-lukk').click();

// --- Own markings: a file opened from the desktop, an entry added and one removed ----------
await kall('test_hendelse', { navn: 'egne-fil', data: '@HJEM@/Fra kollega.nivraord' });
await vent(() => document.querySelector('.sa-import'));
svar.import = { h: tekst('.sa-import-h'), rader: [...document.querySelectorAll('.sa-import-liste li')].map((l) => l.textContent) };
bildet.import = await bilde('egne-import');
knapp('Legg til').click();
await vent(() => tekst('.sa-melding'));
svar.importert = tekst('.sa-melding');
skriv(document.querySelector('.sa-ny input'), 'Prosjekt Måke');
await pause(50);
knapp('Legg til', document.querySelector('.sa-ny')).click();
await vent(() => [...document.querySelectorAll('.sa-liste b')].some((b) => b.textContent === 'Prosjekt Måke'));
// The first own marking ever is announced once; the user takes note of it.
(await vent(() => knapp('Den er grei'), 3000))?.click();
document.querySelector('[aria-label="Ta bort Gammel sak"]').click();
await vent(() => ![...document.querySelectorAll('.sa-liste b')].some((b) => b.textContent === 'Gammel sak'));
svar.egne = [...document.querySelectorAll('.sa-liste b')].map((b) => b.textContent).sort();
bildet.egne = await bilde('egne');
svar.egneFeil = layoutfeil('.sa-side');
document.querySelector('.rt-tilbake').click();
await vent(() => document.querySelector('.start-kort'));

// --- The text tool: pasted text marked, copied clean, exported, and an answer turned back ---
knapp('Tekstverktøy').click();
// A new text opens the sheet with formatting; the paste brings a page's markup, a picture and
// a link beside its text, and only the text may come in.
const rik = await vent(() => document.querySelector('.rt-felt-rik'));
rik.focus();
const innTekst = @TEKST@;
const utklippet = new DataTransfer();
utklippet.setData('text/html', `<p style="color:red"><b>${innTekst.replace(/&/g, '&amp;').replace(/</g, '&lt;')}</b><img src="https://ond.example/x.png"><a href="https://ond.example/">lenke</a></p>`);
utklippet.setData('text/plain', innTekst);
rik.dispatchEvent(new ClipboardEvent('paste', { clipboardData: utklippet, bubbles: true, cancelable: true }));
await pause(100);
svar.limtInn = rik.textContent;
svar.rikHtml = rik.innerHTML;
// The first word made bold through the formatting bar, so the Word export has formatting to keep.
const førsteOrd = document.createRange();
const førsteNode = document.createTreeWalker(rik, NodeFilter.SHOW_TEXT).nextNode();
if (førsteNode) {
  førsteOrd.setStart(førsteNode, 0);
  førsteOrd.setEnd(førsteNode, Math.min(4, førsteNode.length));
  getSelection().removeAllRanges();
  getSelection().addRange(førsteOrd);
  document.querySelector('.rt-rik .rt-fk.rt-fet')?.click();
}
svar.fet = rik.innerHTML.includes('font-weight') || !!rik.querySelector('b');
svar.formatlinje = !!document.querySelector('.rt-rik .rt-format[role="toolbar"]');
await vent(() => (CSS.highlights?.get('rt-funn')?.size ?? 0) >= 5, 10000);
svar.merket = [...(CSS.highlights?.get('rt-funn') ?? [])].map((r) => r.toString());
svar.panel = [...document.querySelectorAll('.rt-panel .rt-rad')].map((r) => r.textContent);
bildet.tekst = await bilde('tekstverktoy');
svar.tekstFeil = layoutfeil('.rt-side');
knapp('Kopier').click();
await vent(() => tekst('.rt-melding'));
svar.kopiert = tekst('.rt-melding');
svar.utklipp = (await kall('test_utklipp')).ok ?? null;
knapp('Renset').click();
await vent(() => document.querySelector('.rt-lest'));
svar.renset = tekst('.rt-lest').replace(/\u200b$/, '').replace(/\n+$/, '');
bildet.renset = await bilde('tekstverktoy-renset');

for (const [format, sti] of [['docx', '@HJEM@/ut/renset.docx'], ['doc', '@HJEM@/ut/renset.doc']]) {
  await kall('test_lagringssted', { sti });
  svarPå['plugin:dialog|save'] = (a) => ((svar.forslag = a.options.defaultPath), sti);
  document.querySelector('.rt-fil-knapp').click();
  await vent(() => document.querySelector('.rt-fil-meny'));
  knapp('.' + format).click();
  await vent(() => tekst('.rt-melding') === `Lagret som ${sti.split('/').pop()}.`, 10000);
  svar['eksport_' + format] = tekst('.rt-melding');
  await pause(200);
}

knapp('2').click();
const svarfelt = await vent(() => document.querySelector('.rt-felt'));
skriv(svarfelt, 'Takk. ' + svar.renset + ' Hilsen [Person 9876].');
await vent(() => document.querySelectorAll('.rt-panel .rt-rad').length > 0);
svar.lapper = [...document.querySelectorAll('.rt-panel .rt-rad')].map((r) => r.textContent);
svar.merknad = tekst('.rt-merknad');
bildet.svar = await bilde('tekstverktoy-svar');
knapp('Med navnene').click();
await vent(() => document.querySelector('.rt-lest'));
svar.tilbakeført = tekst('.rt-lest').replace(/\u200b$/, '');
bildet.navnene = await bilde('tekstverktoy-navnene');
svar.bildet = bildet;
return svar;
