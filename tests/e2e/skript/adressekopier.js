// A case file of 30 pages with 150 addresses through the desk: the folder opened and scanned,
// copies made in the dialog's default form, then black ones, each ending on the done card.
// @MAPPE@ is the folder, @BILDE@ the picture prefix.
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
const tekst = (sel) => document.querySelector(sel)?.textContent ?? null;
const bilde = (navn) => sidebildeTil(svar, navn);

const t0 = performance.now();
await slippMappe('@MAPPE@');
svar.skannet = !!(await vent(() => !document.getElementById('scanov') && document.querySelector('.desk.bord .file'), 240000));
svar.skannetS = Math.round((performance.now() - t0) / 1000);
document.querySelector('#toastRoot')?.replaceChildren();
svar.fotknapp = tekst('#pfoot [data-act="final"]');
svar.merket = tekst('#pbody h3.colh');
await bilde('skannet');

/** The dialog, in the form given (or its default), to the done card. */
const lagKopier = async (form) => {
  document.querySelector('#pfoot [data-act="final"]')?.click();
  await vent(() => document.querySelector('#modalRoot .modal-final'));
  if (form) document.querySelector(`.modal-final [data-act="k-mode"][data-mode="${form}"]`)?.click();
  const klar = await vent(
    () =>
      !document.querySelector('.modal-final .kontroll.gar') &&
      document.querySelector('.modal-final .prove-boks > *') &&
      document.querySelector('#lagKnapp:not([disabled])'),
    240000,
  );
  const ut = { modus: document.querySelector('.modal-final .mode.on')?.dataset.mode ?? null, klar: !!klar };
  ut.prove = tekst('.modal-final .prove-boks');
  document.querySelector('#lagKnapp')?.click();
  const t = performance.now();
  ut.ferdig = (await vent(() => document.querySelector('#modalRoot .done'), 280000))?.textContent ?? null;
  ut.sekunder = Math.round((performance.now() - t) / 1000);
  ut.mappe = tekst('#modalRoot .done-mappe');
  ut.feil = tekst('.modal-final .lagfeil');
  await bilde(`kopiene-${form ?? 'standard'}`);
  document.querySelector('#modalRoot [data-act="k-tilbake"]')?.click();
  await vent(() => !document.querySelector('#modalRoot .done'));
  return ut;
};
svar.standard = await lagKopier(null);
svar.svart = await lagKopier('svart');
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
