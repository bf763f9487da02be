// The File menu's export entries and the desk's discreet-mode key, used in the window as a user
// would: Ctrl+E, Ctrl+Shift+E and the menu entry open the copies dialog on all files, the open
// one, or the files chosen in the list (also from the selection bar's "Eksporter"); Ctrl+Shift+D
// hides the values in the documents, the register and the change history, and says so.
// @MAPPE@ is the folder, @BILDE@ the picture prefix.
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
const tekst = (sel) => document.querySelector(sel)?.textContent ?? null;
const bilde = (navn) => sidebildeTil(svar, navn);
const trykk = async (snarvei) => {
  const r = await kall('test_snarvei', { snarvei });
  await pause(300);
  return r.ok ?? r.feil;
};
// The scope the open dialog shows pressed, or null when none is open.
const omfang = () =>
  document.querySelector('#modalRoot .modal-final')
    ? document.querySelector('.modal-final .eks-valg.on')?.dataset.eksport ?? '?'
    : null;
const åpnet = () => vent(() => document.querySelector('#modalRoot .modal-final'), 5000);
const lukk = async () => {
  document.querySelector('.modal-final [data-act="k-tilbake"]')?.click();
  await vent(() => !document.querySelector('#modalRoot .modal-final'), 5000);
};
const etikett = async (id) => (await kall('test_meny')).ok.find((p) => p.id === id)?.etikett ?? null;

await slippMappe('@MAPPE@');
document.querySelector('#toastRoot')?.replaceChildren();
svar.filer = document.querySelectorAll('#files [data-file]').length;

// Opens the dialog the way `åpne` does, reads its scope and what `les` asks, pictures it
// when named, and closes it again.
const iDialogen = async (åpne, les = () => ({}), navn = null) => {
  await åpne();
  await åpnet();
  const r = { omfang: omfang(), ...les() };
  if (navn) await bilde(navn);
  await lukk();
  return r;
};
const sum = () => ({ sum: tekst('.modal-final .fj-sum') });
svar.ctrlE = await iDialogen(() => trykk('<Primary>e'), () => ({ knapp: tekst('#lagKnapp') }), 'ctrl-e');
svar.ctrlShiftE = await iDialogen(() => trykk('<Primary><Shift>e'), sum, 'ctrl-shift-e');
svar.meny = (await iDialogen(() => kall('test_meny_velg', { id: 'eksporter' }))).omfang;
svar.lukket = omfang();

// Two files chosen with Ctrl-click: the selection bar, the menu's label and both keys.
const andre = [...document.querySelectorAll('#files [data-file]')].find((f) => f.getAttribute('aria-pressed') !== 'true' && !f.classList.contains('on'));
andre?.dispatchEvent(new MouseEvent('click', { ctrlKey: true, bubbles: true }));
await vent(() => document.querySelector('.utvalg-bar'), 5000);
svar.utvalg = tekst('.utvalg-bar');
svar.menyetikett = await etikett('eksporter-fil');
svar.utvalgKnapp = await iDialogen(async () => document.querySelector('.utvalg-bar [data-act="eksporter-valgte"]')?.click(), sum, 'valgte');
svar.ctrlEValgt = (await iDialogen(() => trykk('<Primary>e'))).omfang;
svar.ctrlShiftEValgt = (await iDialogen(() => trykk('<Primary><Shift>e'))).omfang;
document.querySelector('.utvalg-bar [data-act="utvalg-tom"]')?.click();
await pause(300);

// A decision by the keys, so the change history has an entry, then the history opened.
await trykk('j');
await trykk('b');
await pause(1200);
svar.histKnapp = !document.querySelector('#histKnapp')?.hidden;
if (!document.querySelector('#hist .hist-rad .hist-tekst[data-hist]')) await trykk('<Primary><Alt>z');
await vent(() => document.querySelector('#hist .hist-rad .hist-tekst[data-hist]'), 5000);
svar.historie = tekst('#hist .hist-rad .hist-tekst[data-hist]');

const filter = (sel) => {
  const el = document.querySelector(sel);
  return el ? getComputedStyle(el).filter : null;
};
const merke = () => {
  const m = document.querySelector('.doc .m:not(.avdekt)');
  return m ? getComputedStyle(m).color : null;
};
svar.førDiskret = { klasse: document.documentElement.classList.contains('diskret'), historie: filter('#hist .hist-tekst[data-hist]'), merke: merke() };
await trykk('<Primary><Shift>d');
svar.diskret = {
  klasse: document.documentElement.classList.contains('diskret'),
  toast: tekst('#toastRoot .toast-t'),
  toastÅpen: !!document.querySelector('#toastRoot .toast.åpen'),
  toastFilter: filter('#toastRoot .toast'),
  historie: filter('#hist .hist-tekst[data-hist]'),
  register: filter('.er .er-t'),
  merke: merke(),
};
await bilde('diskret');
await trykk('<Primary><Shift>d');
svar.avDiskret = { klasse: document.documentElement.classList.contains('diskret'), toast: tekst('#toastRoot .toast-t'), historie: filter('#hist .hist-tekst[data-hist]') };
const innst = await kall('innstillinger_les');
svar.lagret = (typeof innst.ok === 'string' ? JSON.parse(innst.ok) : innst.ok ?? {}).diskret ?? null;
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
