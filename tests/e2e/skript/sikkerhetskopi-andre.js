// The next start in the same home: the scan options show one step, and a backup with a
// changed item is refused on restore. @MAPPE@ is the folder, @BILDE@ the screenshots' start.
holdRotenUnna('open_export_dir');
await montert();
const svar = { start: !!(await vent(() => document.querySelector('.start-kort'))) };
const liste = (await kall('sikkerhetskopi_liste')).ok ?? [];
svar.antall = liste.length;
svar.gjenopprett = await kall('sikkerhetskopi_gjenopprett', { id: liste[0]?.id ?? '' });

const uri = 'file://' + encodeURI('@MAPPE@');
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: true });
const dialog = await vent(() => document.querySelector('.modal.forvalg'));
await pause(300);
svar.prikker = document.querySelectorAll('.vk-prikker i').length;
svar.brytere = [...document.querySelectorAll('.modal.forvalg .forvalg-live .cl, .modal.forvalg .cats:not(.forvalg-grupper) .cl')].map((e) => e.textContent);
svar.knapp = document.querySelector('.modal.forvalg .modal-f .btn.stor:not(.ghost)')?.textContent ?? null;
for (const a of document.getAnimations()) if (a.effect?.getComputedTiming().endTime !== Infinity) a.finish(); // a spinner never ends
await pause(100);
svar.bilde = (await kall('test_sidebilde', { sti: '@BILDE@-skannevalg-igjen.png' })).feil ?? 'ok';
[...(dialog?.querySelectorAll('button') ?? [])].find((b) => b.textContent === 'Avbryt')?.click();
svar.lukket = !!(await vent(() => !document.querySelector('.modal.forvalg'), 3000));
return svar;
