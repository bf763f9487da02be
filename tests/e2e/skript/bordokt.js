// The folder's project in the window: a folder scanned, partly reviewed and closed opens
// again with the same decisions and is listed on the start screen; while the window holds
// the folder, a command-line run of it is refused as busy (the shell runs it when told).
// @MAPPE@ is the folder, @SIGNAL@ the file the shell writes when its run has ended.
await montert();
await godtaVilkårene();
const svar = {};
const tekst = (sel) => document.querySelector(sel)?.textContent ?? null;
const åpne = slippMappe;
// The finishing dialog's chip of a value: whether it is hidden in the copies.
const brikke = async (verdi, klikk) => {
  document.querySelector('#pfoot [data-act="final"]')?.click();
  await vent(() => document.querySelector('#modalRoot .modal-final .fj'));
  const fj = [...document.querySelectorAll('.modal-final .fj')].find((b) => b.textContent.includes(verdi));
  if (klikk) fj?.click();
  const på = [...document.querySelectorAll('.modal-final .fj')].find((b) => b.textContent.includes(verdi))?.getAttribute('aria-pressed') ?? null;
  document.querySelector('.modal-final [data-act="k-tilbake"]')?.click();
  await vent(() => !document.querySelector('#modalRoot .modal-final'));
  return på;
};

await åpne('@MAPPE@');
document.querySelector('#toastRoot')?.replaceChildren();
svar.før = await brikke('Per Hansen', false);
svar.etter = await brikke('Per Hansen', true);
svar.lagret = (await vent(() => document.querySelector('#lagringTopp .lagring.ok')?.getAttribute('aria-label'), 10000)) ?? tekst('#lagringTopp');
await kall('test_sidebilde', { sti: '@BILDE@-lagret.png' });

// The shell runs the command line on the same folder now, and says when it has ended.
await kall('test_logg', { tekst: 'klar' });
for (let i = 0; i < 1200; i++) {
  const r = await kall('read_file_b64', { path: '@SIGNAL@' });
  if (r.ok) {
    svar.kommandolinjen = new TextDecoder().decode(Uint8Array.from(atob(r.ok), (c) => c.charCodeAt(0))).trim();
    break;
  }
  await pause(100);
}

// Closed and opened again: the start screen lists it, and the decision is there.
document.querySelector('[data-act="hjem"]')?.click();
await vent(() => document.querySelector('.start-kort'));
svar.nylige = (await vent(() => [...document.querySelectorAll('.nylige .nylig-tekst')].map((e) => e.textContent).filter(Boolean).join(' | '), 10000)) || null;
await kall('test_sidebilde', { sti: '@BILDE@-start.png' });
await åpne('@MAPPE@');
// The earlier review is merged in once the read has ended, with a toast of its own.
const fortsetter = () => [...document.querySelectorAll('#toastRoot .toast-t')].map((t) => t.textContent).find((t) => t.startsWith('Fortsetter'));
svar.toast = (await vent(fortsetter, 30000)) ?? tekst('#toastRoot .toast-t');
document.querySelector('#toastRoot')?.replaceChildren();
svar.igjen = await brikke('Per Hansen', false);
await kall('test_sidebilde', { sti: '@BILDE@-igjen.png' });
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
