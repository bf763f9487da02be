// Marking by hand on the review desk of a scanned folder: a click hides a word's value in the
// whole folder and Ctrl+Z takes it back; a search lists a name in every file; the review walk
// steps through every undecided place; the change history lists the steps and takes one out;
// the keys switch files and the key dialog lists them; Ctrl-chosen words open their popover;
// the project's name is edited in place and the colour lab opens. Pictures land beside the others.
// @MAPPE@ is the folder, @BILDE@ the path and name prefix of the pictures.
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
const tekst = (sel) => document.querySelector(sel)?.textContent ?? null;
const toast = () => tekst('#toastRoot .toast-t');
const bilde = (navn) => sidebildeTil(svar, navn);
const tast = (key, m = {}) =>
  document.activeElement.dispatchEvent(
    new KeyboardEvent('keydown', { key, code: m.code, ctrlKey: !!m.ctrl, shiftKey: !!m.shift, altKey: !!m.alt, bubbles: true, cancelable: true }),
  );
const venstre = (el, type) => el.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1 }));
const fil = (navn) => [...document.querySelectorAll('.file')].find((f) => f.querySelector('.fn').textContent === navn);
const vis = async (navn) => {
  fil(navn)?.click();
  return !!(await vent(() => tekst('#dn') === navn && document.querySelector('#scroller .doc')));
};
const ord = (t) => [...document.querySelectorAll('#scroller .w')].find((w) => w.textContent === t);

const uri = 'file://' + encodeURI('@MAPPE@');
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: false });
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: true });
await gjennomSkannevalget();
await vent(() => document.querySelector('.desk.bord'));
await vent(() => !document.getElementById('scanov') && document.querySelector('#toastRoot .toast'), 60000);
document.querySelector('#toastRoot')?.replaceChildren();
await vis('brev.txt');

// A click on an unmarked word hides its value everywhere; Ctrl+Z takes it back.
const saken = ord('saken');
venstre(saken, 'mousedown');
venstre(saken, 'mouseup');
await vent(() => toast());
svar.klikk = toast();
svar.angreKnapp = tekst('#toastRoot [data-act="undo"]');
svar.skjult = saken?.classList.contains('bytt') ?? false;
// The first own marking is announced once; the dialog holds the keys until it is closed.
const første = await vent(
  () => [...document.querySelectorAll('[role="dialog"]')].find((d) => d.querySelector('h2')?.textContent === 'Lagt til i egne merkinger'),
  10000,
);
svar.førsteDialog = !!første;
await bilde('merking-klikk');
[...(første?.querySelectorAll('button') ?? [])].find((k) => k.textContent === 'Den er grei')?.click();
await vent(() => !document.querySelector('[role="dialog"][aria-modal="true"]'), 5000);
document.body.focus();
tast('z', { ctrl: true });
await pause(50);
svar.angret = toast();
// The value also leaves the always-hide list, which the back end writes a moment later.
svar.skjultEtterAngre = !(await vent(() => !ord('saken')?.classList.contains('bytt'), 5000));

// Ctrl+F goes to the search field; a name is found in every file that has it.
tast('f', { ctrl: true });
svar.søkFokus = document.activeElement?.id ?? null;
const felt = document.getElementById('sokFelt');
felt.value = 'Per Hansen';
felt.dispatchEvent(new Event('input', { bubbles: true }));
await pause(250);
tast('Enter');
await vent(() => tekst('#sokTall')?.includes(' av '));
svar.søkTall = tekst('#sokTall');
svar.søkFiler = [...document.querySelectorAll('#sokListe .sok-filnavn')].map((e) => e.textContent);
svar.søkVist = tekst('#dn');
await bilde('merking-sok');
tast('Escape');
tast('Escape');
felt.blur();
await pause(50);

// "Senere" on a new value leaves its places unresolved; G walks through every one of them.
await vis('brev.txt');
const viser = ord('viser');
viser.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
await vent(() => document.querySelector('#popRoot .pop.ny'));
svar.nyPop = tekst('#popRoot .pop-tall');
await bilde('merking-ny');
document.querySelector('#popRoot [data-act="c-senere"]').click();
await pause(50);
svar.senere = toast();
const uavklart = [...document.querySelectorAll('#pfoot [data-act="allcheck"]')].map((e) => e.textContent)[0] ?? null;
svar.uavklart = uavklart;
document.body.focus();
tast('Escape');
tast('g');
await vent(() => document.querySelector('#det'));
svar.tur = [];
for (let i = 0; i < 20 && document.querySelector('#det'); i++) {
  await vent(() => document.querySelector('#det [data-act="d-bytt"]:not([disabled])') && tekst('#det .det-spm')?.includes('·') && !tekst('#det .det-spm').startsWith('✓'), 5000);
  if (!document.querySelector('#det')) break;
  svar.tur.push(`${tekst('#det .det-nr')} ${tekst('#dn')}`);
  if (i === 0) await bilde('merking-tur');
  tast('Enter');
  await pause(400);
}
await vent(() => !document.querySelector('#det'));
svar.turSlutt = toast();

// The change history lists the steps; one of them is taken out.
document.getElementById('histKnapp')?.click();
await vent(() => document.querySelector('#hist:not([hidden]) .hist-rad'));
svar.historikk = [...document.querySelectorAll('#hist .hist-rad .hist-tekst')].map((e) => e.textContent);
await bilde('merking-historikk');
document.querySelector('#hist [data-act="hist-ut"]')?.click();
await pause(100);
svar.tattUt = toast();
svar.historikkEtter = [...document.querySelectorAll('#hist .hist-rad .hist-tekst')].map((e) => e.textContent)[0] ?? null;
tast('Escape');
await pause(50);
svar.historikkLukket = document.getElementById('hist')?.hidden ?? null;

// Taking out a click in the history takes out the always-hide entry it added as well: the
// value is not hidden again when the list comes back.
await vis('notat.md');
const møte = ord('Møtenotat');
venstre(møte, 'mousedown');
venstre(møte, 'mouseup');
await vent(() => toast()?.startsWith('«Møtenotat»'));
svar.møteSkjult = ord('Møtenotat')?.classList.contains('bytt') ?? false;
await pause(1500);
document.getElementById('histKnapp')?.click();
await vent(() => document.querySelector('#hist:not([hidden]) .hist-rad'));
const møtepost = [...document.querySelectorAll('#hist .hist-rad .hist-tekst')].find((e) => e.textContent.includes('«Møtenotat»'));
svar.møtePost = møtepost?.textContent ?? null;
møtepost?.closest('.hist-rad')?.querySelector('[data-act="hist-ut"]')?.click();
await pause(100);
svar.møteTattUt = toast();
await pause(2000);
svar.møteSkjultEtter = ord('Møtenotat')?.classList.contains('bytt') ?? null;
await bilde('merking-tattut');
tast('Escape');
await pause(50);

// Keys: a digit shows that file, J steps to the next mark; ? lists the keys.
document.body.focus();
tast('3');
await vent(() => tekst('#dn') === document.querySelectorAll('.file .fn')[2]?.textContent);
svar.fil3 = tekst('#dn');
tast('1');
await vent(() => tekst('#dn') === document.querySelectorAll('.file .fn')[0]?.textContent);
svar.fil1 = tekst('#dn');
tast('j');
svar.neste = !!(await vent(() => document.querySelector('#scroller .m.fokus'), 5000));
tast('?');
await vent(() => document.querySelector('#modalRoot .tastedialog'));
svar.taster = [...document.querySelectorAll('#modalRoot dt')].map((e) => e.textContent);
await bilde('merking-taster');
tast('Escape');
await pause(50);
svar.tasterLukket = !document.querySelector('#modalRoot .tastedialog');
// The wheel pushed on past the end of a document moves to the next file, past the top back again.
const navn = [...document.querySelectorAll('.file .fn')].map((e) => e.textContent);
await vis(navn[0]);
const sc = document.getElementById('scroller');
const hjul = async (dy, n) => {
  for (let i = 0; i < n; i++) {
    sc.dispatchEvent(new WheelEvent('wheel', { deltaY: dy, bubbles: true, cancelable: true }));
    await pause(60);
  }
};
sc.scrollTop = sc.scrollHeight;
await pause(400);
await hjul(120, 2);
await pause(350);
await hjul(120, 2);
svar.forbiHint = tekst('#neste-fil');
// The picture takes longer than the pause that forgets a push: a touch of the wheel now and
// then keeps the hint up while it is taken.
const hold = setInterval(() => sc.dispatchEvent(new WheelEvent('wheel', { deltaY: 1, bubbles: true, cancelable: true })), 200);
await bilde('merking-forbi');
clearInterval(hold);
await hjul(120, 4);
await vent(() => tekst('#dn') === navn[1], 5000);
svar.forbiNed = tekst('#dn');
await pause(400);
await hjul(-120, 1);
await pause(350);
await hjul(-120, 4);
await vent(() => tekst('#dn') === navn[0], 5000);
svar.forbiOpp = tekst('#dn');
svar.forbiVenteliste = [navn[0], navn[1]];

// Ctrl-chosen words: a right-click on one of them opens their popover; Escape lets them go.
await vis('brev.txt');
const ctrl = (w) => {
  for (const type of ['mousedown', 'mouseup']) w?.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1, ctrlKey: true }));
};
ctrl(ord('Hilsen'));
ctrl(ord('saksbehandler'));
await vent(() => document.querySelector('#multi'));
svar.flervalgLinje = tekst('#multi b');
ord('saksbehandler')?.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
await vent(() => document.querySelector('#popRoot .multi-pop'));
svar.flervalgPop = document.querySelector('#popRoot .multi-pop')?.getAttribute('aria-label') ?? null;
svar.flervalgVerdier = tekst('#popRoot .multi-pop .multi-v');
await bilde('merking-flervalg');
document.body.focus();
tast('Escape');
await pause(50);
svar.flervalgTom = !document.querySelector('#multi') && !document.querySelector('#popRoot .pop');
// For access to one's own data: one person stands, every other person of the folder is hidden;
// the toast's undo puts them back.
const merke = (w) => (w?.classList.contains('bytt') ? 'bytt' : w?.classList.contains('behold') ? 'behold' : w?.classList.contains('sjekk') ? 'sjekk' : null);
await vis('notat.md');
svar.bareFør = merke(ord('Hansen'));
await vis('brev.txt');
ord('Kari')?.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
const bare = await vent(() => document.querySelector('#popRoot .pop.occ [data-act="o-barehenne"]'), 5000);
svar.bareLenke = bare ? `${bare.textContent} | ${bare.title}` : null;
await bilde('merking-barehenne');
bare?.click();
await vent(() => toast()?.includes(' står, og '), 5000);
svar.bareToast = toast();
svar.bareKari = merke(ord('Kari'));
await vis('notat.md');
svar.bareAndre = merke(ord('Hansen'));
await bilde('merking-barehenne-etter');
document.querySelector('#toastRoot [data-act="undo"]')?.click();
await pause(100);
svar.bareAngret = merke(ord('Hansen'));
document.querySelector('#toastRoot')?.replaceChildren();
// The project's name is edited in place in the file list; Ctrl+Shift+K opens the colour lab.
document.querySelector('#files .navnknapp')?.click();
const navnfelt = await vent(() => document.querySelector('#files input.navnfelt'), 5000);
svar.navnFokus = document.activeElement === navnfelt;
if (navnfelt) {
  navnfelt.value = 'Tilsyn  2026';
  navnfelt.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
}
await vent(() => document.querySelector('#files .navnknapp'), 5000);
svar.navn = tekst('#files .mappenavn');
document.body.focus();
tast('K', { ctrl: true, shift: true, code: 'KeyK' });
await vent(() => document.querySelector('body > .fargelab'), 5000);
svar.fargelab = tekst('.fargelab .fl-hode b');
svar.fargelabCss = tekst('.fargelab .fl-css');
await bilde('merking-fargelab');
tast('K', { ctrl: true, shift: true, code: 'KeyK' });
await pause(50);
svar.fargelabLukket = !document.querySelector('.fargelab');
svar.feil.merking = layoutfeil('.app-vindu > .bordvert');
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
