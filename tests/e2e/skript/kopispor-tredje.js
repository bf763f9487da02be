// The copies' trail, third start: @MAPPE@ without one of its sources copied into its copy
// folder again (the done card names the copy left there); @FYLT@, whose copy folder has a
// folder where its copy goes, fails, and its done card offers nothing as made; @INNSYN@ made
// as black copies with a legal basis; then @ANNET@ opens with the plain form again.
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
const bilde = (navn) => sidebildeTil(svar, navn);
const åpneDialogen = async () => {
  document.querySelector('#pfoot [data-act="final"]')?.click();
  return vent(() => document.querySelector('#modalRoot .modal-final #lagKnapp:not([disabled])') && !document.querySelector('.modal-final .kontroll.gar') && document.querySelector('#modalRoot .modal-final'), 60000);
};
const lag = async () => {
  document.querySelector('#lagKnapp')?.click();
  return vent(() => document.querySelector('#modalRoot .done'), 120000);
};

await slippMappe('@MAPPE@');
document.querySelector('#toastRoot')?.replaceChildren();
await åpneDialogen();
const igjen = await lag();
svar.igjen = igjen?.textContent ?? null;
svar.igjenNotater = [...document.querySelectorAll('#modalRoot .done-notat')].map((p) => p.textContent);
await bilde('rester');
document.querySelector('#modalRoot [data-act="k-tilbake"]')?.click();
await tilStartskjermen();

await slippMappe('@FYLT@');
const t0 = Date.now();
await åpneDialogen();
svar.feiletFør = [document.querySelector('.modal-final .prove-boks')?.textContent ?? null, document.querySelector('#lagKnapp')?.textContent ?? null, Date.now() - t0];
const feilet = await lag();
svar.feiletMs = Date.now() - t0;
svar.feilet = feilet?.textContent ?? null;
svar.feiletTittel = feilet?.getAttribute('aria-label') ?? null;
svar.feiletÅpne = !!document.querySelector('#modalRoot [data-act="open-copies"]');
svar.feiletKnapper = [...document.querySelectorAll('#modalRoot .done button')].map((b) => b.textContent);
await bilde('feilet');
document.querySelector('#modalRoot [data-act="k-tilbake"]')?.click();
await tilStartskjermen();

await slippMappe('@INNSYN@');
document.querySelector('#toastRoot')?.replaceChildren();
await åpneDialogen();
document.querySelector('.modal-final [data-mode="svart"]')?.click();
const bryter = await vent(() => document.querySelector('.modal-final [data-hjemmel-pa]'));
svar.hjemmelAv = !!document.querySelector('.modal-final .hjemmel:not(.on)');
bryter.checked = true;
bryter.dispatchEvent(new Event('change', { bubbles: true }));
svar.hjemmelFelt = (await vent(() => document.querySelector('.modal-final .hj-felt[data-hjemmel="standard"]')))?.value ?? null;
document.querySelector('.modal-final [data-act="hjemmel-typer"]')?.click();
svar.hjemmelTyper = [...document.querySelectorAll('.modal-final .hj-typer .hj-rad > span')].map((s) => s.textContent);
svar.feil.hjemmel = layoutfeil('.modal-final');
await vent(() => !document.querySelector('.modal-final .kontroll.gar') && document.querySelector('#lagKnapp:not([disabled])'), 90000);
await bilde('hjemmel');
const svart = await lag();
svar.svart = svart?.textContent ?? null;
svar.svartMappe = document.querySelector('#modalRoot [data-act="open-copies"]')?.dataset.path ?? null;
await bilde('svart-laget');
document.querySelector('#modalRoot [data-act="k-tilbake"]')?.click();
await tilStartskjermen();

// Another folder: the black form chosen for the last one does not come with it.
await slippMappe('@ANNET@');
document.querySelector('#toastRoot')?.replaceChildren();
document.querySelector('#pfoot [data-act="final"]')?.click();
await vent(() => document.querySelector('#modalRoot .modal-final'));
svar.annetForm = document.querySelector('.modal-final .mode.on')?.dataset.mode ?? null;
await bilde('annet');
document.querySelector('.modal-final [data-act="k-tilbake"]')?.click();
await tilStartskjermen();
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
