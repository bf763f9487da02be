// The copies' trail, second start: the project of @MAPPE@ opened again and the copies dialog
// opened, its trial run done, and closed without making copies: nothing may touch the copy
// folder of last time (the shell compares its checksums).
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
await slippMappe('@MAPPE@');
document.querySelector('#toastRoot')?.replaceChildren();
document.querySelector('#pfoot [data-act="final"]')?.click();
await vent(() => document.querySelector('#modalRoot .modal-final .prove-boks > *') && !document.querySelector('.modal-final .kontroll.gar'), 60000);
// Only the open file: its trial run is of one copy, unlike the folder of last time.
(await vent(() => document.querySelector('.modal-final [data-eksport="denne"]:not([disabled])')))?.click();
await pause(100);
await vent(() => document.querySelector('#modalRoot .modal-final .prove-boks > *') && !document.querySelector('.modal-final .kontroll.gar'), 60000);
svar.prove = document.querySelector('.modal-final .prove-boks')?.textContent ?? null;
svar.lagknapp = document.querySelector('#lagKnapp')?.textContent ?? null;
svar.start = !!document.querySelector('.start-kort');
svar.dialogSynlig = !!document.querySelector('#modalRoot .modal-final')?.getClientRects().length;
await sidebildeTil(svar, 'apnet-igjen');
document.querySelector('.modal-final [data-act="k-tilbake"]')?.click();
svar.lukket = !!(await vent(() => !document.querySelector("#modalRoot .modal-final"), 5000));
document.querySelector('[data-act="hjem"]')?.click();
await vent(() => document.querySelector('.start-kort'));
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
