// A first scan of a folder with backups on: the scan options with their first-run steps,
// the backup before the scan, the backups screen and a restore. @MAPPE@ is the folder,
// @BILDE@ the beginning of the screenshots' paths.
holdRotenUnna('open_export_dir');
await montert();
await vent(() => document.querySelector('.velkomst, .start-kort, .vilkår-steg, .vk-kryss'));
if (!document.querySelector('.start-kort')) {
  const rulle = document.querySelector('.vk-rulle');
  if (rulle) {
    rulle.scrollTop = rulle.scrollHeight;
    rulle.dispatchEvent(new Event('scroll'));
  }
  (await vent(() => document.querySelector('.vk-kryss input:not([disabled])')))?.click();
  (await vent(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Godta og fortsett' && !b.disabled)))?.click();
  await forbiNøkkelintro();
}
const svar = { start: !!(await vent(() => document.querySelector('.start-kort'))) };
const tekst = (s) => document.querySelector(s)?.textContent ?? null;
const knapp = (t) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith(t));
const hoved = () => document.querySelector('.modal.forvalg .modal-f .btn.stor:not(.ghost)');
// The dialogs pop in with a short animation; the picture is of where it ends.
const bilde = async (navn) => {
  for (const a of document.getAnimations()) if (a.effect?.getComputedTiming().endTime !== Infinity) a.finish(); // a spinner never ends
  await pause(100);
  return (await kall('test_sidebilde', { sti: `@BILDE@-${navn}.png` })).feil ?? 'ok';
};
const bildet = {};

const uri = 'file://' + encodeURI('@MAPPE@');
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: false });
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: true });
svar.dialog = !!(await vent(() => document.querySelector('.modal.forvalg')));
await vent(() => document.querySelector('.forvalg-ukjente'), 5000);
svar.steg0 = { h: tekst('.forvalg-steg-h'), prikker: document.querySelectorAll('.vk-prikker i').length, ukjente: tekst('.forvalg-ukjente') };
await pause(300);
bildet.valg = await bilde('skannevalg-1');

// Every group off: the scan cannot start, and the footer says why.
document.querySelector('.forvalg-sammen').click();
await pause(50);
for (const b of document.querySelectorAll('.forvalg-grupper button.cat.on')) if (!b.textContent.startsWith('Ansikter')) b.click();
await pause(100);
svar.tom = { sperret: hoved().disabled, bunn: tekst('.modal-f .sp'), åpen: document.querySelector('.forvalg-fold').classList.contains('åpen') };
bildet.tom = await bilde('skannevalg-tom');
knapp('Navn').click();
knapp('Fødselsnummer').click();
await pause(50);

hoved().click();
await vent(() => tekst('.forvalg-steg h3') === 'Sikkerhetskopi før skanningen');
svar.steg1 = tekst('.forvalg-steg h3');
bildet.kopi = await bilde('skannevalg-2');
hoved().click();
await vent(() => tekst('.forvalg-steg h3') === 'Se skanningen mens den skjer?');
svar.steg2 = tekst('.forvalg-steg h3');
svar.knapp = hoved().textContent;
hoved().click();

// The backup comes first; then the scan goes on (to the desk, or its stand-in in this build).
svar.videre = !!(await vent(() => !document.querySelector('.modal.forvalg')));
await pause(300);
svar.etter = (document.querySelector('.app-vindu')?.textContent ?? '').slice(0, 200);
svar.stanset = /Sikkerhetskopien ble ikke laget/.test(svar.etter);
svar.liste = (await kall('sikkerhetskopi_liste')).ok;

document.querySelector('.brand').click();
(await vent(() => [...document.querySelectorAll('.chrome .linkbtn')].find((b) => b.textContent === 'Sikkerhetskopier')))?.click();
await vent(() => document.querySelector('.modal.kopiliste .kopi-rad'));
svar.kopiliste = { antall: tekst('.kopi-antall'), rad: tekst('.kopi-rad b'), linje: tekst('.kopi-rad small') };
bildet.liste = await bilde('sikkerhetskopier');
knapp('Gjenopprett').click();
svar.melding = (await vent(() => tekst('.kopi-melding') || tekst('.kopi-feil')));
bildet.gjenopprettet = await bilde('sikkerhetskopier-gjenopprettet');
svar.bildet = bildet;
return svar;
