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
// The screen as the display shows it: WebKit's own snapshot leaves the custom highlights
// (the marks of the editor with formatting) out, a grab of the display does not.
// The window reaches the display only once the web view has drawn its frame: a snapshot of
// the page first makes it draw, and the grab follows when the display has it.
const skjerm = async (navn) => {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  await kall('test_sidebilde', { sti: '@BILDE@-ramme.png' });
  await pause(400);
  return (await kall('test_bilde', { sti: `@BILDE@-${navn}.png` })).feil ?? 'ok';
};
const midtAv = (r) => {
  const b = r.getBoundingClientRect();
  return { clientX: b.left + b.width / 2, clientY: b.top + b.height / 2 };
};
// The stretch of a text inside an element, as a DOM range.
const områdeI = (rot, ord) => {
  const gå = document.createTreeWalker(rot, NodeFilter.SHOW_TEXT);
  for (let n = gå.nextNode(); n; n = gå.nextNode()) {
    const i = n.data.indexOf(ord);
    if (i < 0) continue;
    const r = document.createRange();
    r.setStart(n, i);
    r.setEnd(n, i + ord.length);
    return r;
  }
  return null;
};
// A selection made as a user makes it: the page hears of it before the next action.
const velg = async (r) => {
  getSelection().removeAllRanges();
  getSelection().addRange(r);
  await pause(60);
};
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
const esc = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;');
const epost = innTekst.match(/\S+@\S+\.no/)[0];
const [førEpost, etterEpost] = innTekst.split(epost);
// A mail program's HTML: a style the editor keeps, a link, a picture, a handler and a script it does not.
utklippet.setData(
  'text/html',
  `<p onmouseover="alert(1)"><span style="color:#c00000; position: fixed"><b>${esc(førEpost)}</b></span><a href="mailto:${epost}">${esc(epost)}</a>${esc(etterEpost)}<img src="https://ond.example/x.png"><script>alert(1)</script></p>`,
);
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
// A size typed into the bar's field, the paragraph centred, and a page break at the end.
await velg(områdeI(rik, 'Hei!'));
const størrelse = document.querySelector('.rt-størrelse');
// Pressed as a user presses it: the bar keeps the sheet's selection on that press.
størrelse.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
størrelse.focus();
skriv(størrelse, '16');
størrelse.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
await pause(100);
await velg(områdeI(rik, 'Hei!'));
document.querySelector('.rt-format [title="Midtstill"]').click();
const slutt = document.createRange();
slutt.selectNodeContents(rik);
slutt.collapse(false);
await velg(slutt);
document.querySelector('.rt-format [title="Sideskift"]').click();
await pause(200);
svar.formatert = rik.innerHTML;
svar.sider = [...document.querySelectorAll('.rt-ark.rt-sider .rt-sidefot')].map((s) => s.textContent);
await vent(() => (CSS.highlights?.get('rt-funn')?.size ?? 0) >= 5, 10000);
svar.merket = [...(CSS.highlights?.get('rt-funn') ?? [])].map((r) => r.toString());
svar.panel = [...document.querySelectorAll('.rt-panel .rt-rad')].map((r) => r.textContent);
bildet.tekst = await skjerm('tekstverktoy');
// A click on a mark: what its value becomes, and the choice to let it stand.
const kariOmråde = områdeI(rik, 'Kari');
const inne = document.createRange();
inne.setStart(kariOmråde.startContainer, kariOmråde.startOffset + 2);
inne.collapse(true);
await velg(inne);
rik.dispatchEvent(new MouseEvent('click', { bubbles: true, ...midtAv(kariOmråde) }));
const lappop = await vent(() => document.querySelector('.rt-pop'), 5000);
svar.lappop = lappop?.textContent ?? null;
bildet.lappop = await skjerm('tekstverktoy-merke');
document.querySelector('.rt-side').click();
await vent(() => !document.querySelector('.rt-pop'), 3000);
// A right click on a word Nivra left: an own marking of it is offered, one button per type.
const telefonOrd = områdeI(rik, 'telefon');
getSelection().removeAllRanges();
rik.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, ...midtAv(telefonOrd) }));
const nypop = await vent(() => document.querySelector('.rt-pop'), 5000);
svar.nypop = { navn: nypop?.getAttribute('aria-label') ?? null, typer: nypop ? nypop.querySelectorAll('button').length : 0 };
svar.valgt = [...(CSS.highlights?.get('rt-valgt') ?? [])].map((r) => r.toString());
bildet.nypop = await skjerm('tekstverktoy-egen');
dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
await vent(() => !document.querySelector('.rt-pop'), 3000);
svar.tekstFeil = layoutfeil('.rt-side');
knapp('Kopier').click();
await vent(() => tekst('.rt-melding'));
svar.kopiert = tekst('.rt-melding');
svar.utklipp = (await kall('test_utklipp')).ok ?? null;
knapp('Renset').click();
await vent(() => document.querySelector('.rt-lest'));
// The formatted result shows its blocks as lines, as the plain text the detection read.
svar.renset = document.querySelector('.rt-lest').innerText.replace(/\u200b$/, '').replace(/\n+$/, '');
svar.rensetHtml = document.querySelector('.rt-lest').innerHTML;
bildet.renset = await bilde('tekstverktoy-renset');

for (const [format, sti] of [['docx', '@HJEM@/ut/renset.docx'], ['doc', '@HJEM@/ut/renset.doc']]) {
  await kall('test_lagringssted', { sti });
  svarPå['plugin:dialog|save'] = (a) => ((svar.forslag = a.options.defaultPath), sti);
  document.querySelector('.rt-fil-knapp').click();
  await vent(() => document.querySelector('.rt-fil-meny'));
  [...document.querySelectorAll('.rt-fil-format')].find((b) => b.textContent === '.' + format).click();
  await vent(() => tekst('.rt-melding') === `Lagret som ${sti.split('/').pop()}.`, 10000);
  svar['eksport_' + format] = tekst('.rt-melding');
  await pause(200);
}

knapp('2').click();
const svarfelt = await vent(() => document.querySelector('.rt-felt'));
// An answer that carries the code list: its labels come back, and the list itself is cut off.
skriv(svarfelt, svar.utklipp ?? '');
await vent(() => document.querySelectorAll('.rt-panel .rt-rad').length > 0);
await pause(300);
knapp('Med navnene').click();
// The list is read with the keys from the back end, so it is cut off a moment after the
// answer is shown; on a busy machine that moment can be long.
await vent(() => document.querySelector('.rt-lest') && !tekst('.rt-lest').includes('Kodeliste fra Nivra'), 20000);
svar.medKodeliste = tekst('.rt-lest').replace(/\u200b$/, '').replace(/\n+$/, '');
knapp('Med merkelapper').click();
skriv(await vent(() => document.querySelector('.rt-felt')), 'Takk. ' + svar.renset + ' Hilsen [Person 9876].');
await vent(() => document.querySelectorAll('.rt-panel .rt-rad').length > 0);
svar.lapper = [...document.querySelectorAll('.rt-panel .rt-rad')].map((r) => r.textContent);
svar.merknad = tekst('.rt-merknad');
bildet.svar = await bilde('tekstverktoy-svar');
knapp('Med navnene').click();
await vent(() => document.querySelector('.rt-lest'));
svar.tilbakeført = tekst('.rt-lest').replace(/\u200b$/, '');
bildet.navnene = await bilde('tekstverktoy-navnene');

// --- A change of formatting alone is a change: «Tilbake» asks before it is dropped ---------
document.querySelector('.rt-fil-knapp').click();
await vent(() => document.querySelector('.rt-fil-meny'));
[...document.querySelectorAll('.rt-fil-meny [role="menuitem"]')].find((b) => b.textContent.startsWith('Lagre i Nivra')).click();
await vent(() => (tekst('.rt-melding') ?? '').startsWith('Lagret i Nivra som'), 10000);
svar.lagretUtenPrikk = !document.querySelector('.rt-ulagret');
document.querySelectorAll('[role="tab"]')[0].click();
// Choosing a tab shows its original.
const rikIgjen = await vent(() => document.querySelector('.rt-felt-rik'));
await velg(områdeI(rikIgjen, 'Prosjekt'));
document.querySelector('.rt-rik .rt-fk.rt-kursiv').click();
await pause(200);
svar.kursiv = !!rikIgjen.querySelector('i, em') || rikIgjen.innerHTML.includes('italic');
svar.ulagretEtterFormat = !!document.querySelector('.rt-ulagret');
document.querySelector('.rt-tilbake').click();
const spør = await vent(() => document.querySelector('.modal.spør'), 5000);
svar.spørsmål = spør ? tekst('#spør-tekst') : null;
bildet.ulagret = await skjerm('tekstverktoy-ulagret');
await pause(600); // past the guard against an answer by accident
[...document.querySelectorAll('.modal.spør button')].find((b) => b.textContent.trim() === 'Avbryt')?.click();
await vent(() => !document.querySelector('.modal.spør'), 5000);
svar.verktøyetBlir = !!document.querySelector('.rt-felt-rik') && svar.limtInn !== null;
svar.bildet = bildet;
return svar;
