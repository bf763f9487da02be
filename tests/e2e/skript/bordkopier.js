// From the desk to the copies: the foot's make button opens the dialog before the copies,
// with the code forms and their samples and the trial run's report; making them ends on the
// done card. A folder with nothing to hide has its make button disabled.
// @MAPPE@ is the folder, @TOM@ a folder with nothing to hide, @BILDE@ the picture prefix.
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
const tekst = (sel) => document.querySelector(sel)?.textContent ?? null;
const bilde = (navn) => sidebildeTil(svar, navn);
const åpne = async (mappe) => {
  await slippMappe(mappe);
  document.querySelector('#toastRoot')?.replaceChildren();
};

await åpne('@MAPPE@');
const lag = document.querySelector('#pfoot [data-act="final"]');
svar.fotknapp = lag?.textContent ?? null;
lag?.click();
const dialog = await vent(() => document.querySelector('#modalRoot .modal-final'));
svar.tittel = dialog?.getAttribute('aria-label') ?? null;
svar.former = [...document.querySelectorAll('.modal-final .mode')].map((m) => `${m.dataset.mode}: ${m.querySelector('.mode-prove')?.textContent ?? ''}`);
svar.svartProve = !!document.querySelector('.modal-final .mode code.svart-prove[aria-label="svart felt"]');
await vent(() => !document.querySelector('.modal-final .kontroll.gar') && document.querySelector('.modal-final .prove-boks > *'), 60000);
svar.prove = tekst('.modal-final .prove-boks');
svar.fjernes = tekst('.modal-final .fj-sum');
svar.lagknapp = tekst('#lagKnapp');
svar.feil.dialog = layoutfeil('.modal-final');
await bilde('for-kopiene');
document.querySelector('#lagKnapp')?.click();
const ferdig = await vent(() => document.querySelector('#modalRoot .done'), 60000);
svar.ferdig = ferdig?.textContent ?? null;
svar.ferdigMappe = tekst('#modalRoot .done-mappe');
svar.åpneKopier = document.querySelector('#modalRoot [data-act="open-copies"]')?.dataset.path ?? null;
await bilde('kopiene-laget');
document.querySelector('#modalRoot [data-act="k-tilbake"]')?.click();
svar.lukket = !document.querySelector('#modalRoot .done');

// A folder with nothing to hide: the foot's button cannot make copies.
document.querySelector('[data-act="hjem"]')?.click();
await vent(() => document.querySelector('.start-kort'));
await åpne('@TOM@');
const tom = document.querySelector('#pfoot [data-act="final"]');
svar.tomKnapp = tom?.textContent ?? null;
svar.tomAv = tom?.disabled ?? null;
svar.tomTekst = tekst('.desk .empty');
await bilde('ingenting-merket');

// A folder on a disk that can only be read: the dialog says why, and nothing is written.
if ('@LAAST@') {
  document.querySelector('[data-act="hjem"]')?.click();
  await vent(() => document.querySelector('.start-kort'));
  await åpne('@LAAST@');
  document.querySelector('#pfoot [data-act="final"]')?.click();
  await vent(() => document.querySelector('#modalRoot .modal-final #lagKnapp:not([disabled])'), 60000);
  document.querySelector('#lagKnapp')?.click();
  svar.laast = (await vent(() => document.querySelector('.modal-final .lagfeil'), 60000))?.textContent ?? null;
  await bilde('bare-lesbar');
}
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
