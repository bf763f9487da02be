// The copies' trail, first start: copies of @MAPPE@ made from the window under a policy that
// asks for the JSON report and the audit trail, the report read on the done card, the change
// log saved; copies of @FYLT@ made to be spoiled before the third start.
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
const bilde = (navn) => sidebildeTil(svar, navn);
const lagKopier = async () => {
  document.querySelector('#pfoot [data-act="final"]')?.click();
  await vent(() => document.querySelector('#modalRoot .modal-final #lagKnapp:not([disabled])') && !document.querySelector('.modal-final .kontroll.gar'), 60000);
  document.querySelector('#lagKnapp')?.click();
  return vent(() => document.querySelector('#modalRoot .done'), 90000);
};

await slippMappe('@MAPPE@');
document.querySelector('#toastRoot')?.replaceChildren();
// One decision, so the change history has something to save: Per Hansen stands.
document.querySelector('#pfoot [data-act="final"]')?.click();
await vent(() => document.querySelector('#modalRoot .modal-final .fj'));
[...document.querySelectorAll('.modal-final .fj')].find((b) => b.textContent.includes('Per Hansen'))?.click();
document.querySelector('.modal-final [data-act="k-tilbake"]')?.click();
const ferdig = await lagKopier();
svar.ferdig = ferdig?.textContent ?? null;
await bilde('laget');
document.querySelector('#modalRoot [data-act="k-rapport"]')?.click();
svar.rapport = (await vent(() => document.querySelector('#modalRoot .modal-rapport pre')))?.textContent ?? null;
svar.feil.rapport = layoutfeil('.modal-rapport');
await bilde('rapport');
document.querySelector('#modalRoot [data-act="k-rapport-tilbake"]')?.click();
svar.tilbakeTilKortet = !!(await vent(() => document.querySelector('#modalRoot .done')));
document.querySelector('#modalRoot [data-act="k-tilbake"]')?.click();

// The change log saved where the save dialog offers it.
document.getElementById('histKnapp')?.click();
(await vent(() => document.querySelector('#hist [data-act="hist-eksport"]')))?.click();
// The save dialog opens where the user last was, and is answered with «Lagre».
// An answer given while the dialog is still being set up can be lost, so it is given again
// until the page says the log was saved.
await kall('test_husk_mappe', { mappe: '@LOGGER@' });
(await vent(() => document.querySelector('#hist [data-act="logg"][data-art="delbar"][data-type="csv"]')))?.click();
const lagretLogg = () => [...document.querySelectorAll('#toastRoot .toast-t')].map((t) => t.textContent).find((t) => t.startsWith('Lagret') || t.startsWith('Endringsloggen'));
for (let i = 0; i < 6 && !lagretLogg(); i++) {
  await pause(500);
  await kall('test_svar_dialog', { svar: -3 });
  await vent(lagretLogg, 4000);
}
svar.logg = lagretLogg() ?? null;
await bilde('logg');
await tilStartskjermen();

await slippMappe('@FYLT@');
svar.fylt = (await lagKopier())?.textContent ?? null;
document.querySelector('#modalRoot [data-act="k-tilbake"]')?.click();
await tilStartskjermen();
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
