// Files dragged from outside over the start screen, played through the window's own drag
// steps: the drop area shows while they are over it, and a dropped folder is opened.
// @MAPPE@ is replaced by the folder to drop.
await montert();
await godtaVilkårene();
const svar = { start: !!(await vent(() => document.querySelector('.start-kort'))), hendelser: [] };
addEventListener('nivra-bakside', (e) => {
  if (e.detail.navn === 'slipp') svar.hendelser.push([e.detail.data.type, ...e.detail.data.stier]);
});
const uri = 'file://' + encodeURI('@MAPPE@');
// The folders the page lists: a dropped folder is opened by listing it.
svar.listet = [];
const sendTil = nivraBro.postMessage;
nivraBro.postMessage = (m) => {
  const { cmd, args } = JSON.parse(m);
  if (cmd === 'list_documents') svar.listet.push(args.root);
  return sendTil.call(nivraBro, m);
};

// A dragged web link is no file: nothing shows, and the page stays where it is.
await kall('test_slipp', { uriliste: 'https://eksempel.no/side.pdf\r\n', slipp: true });
await pause(300);
svar.lenke = svar.hendelser.length;

await kall('test_slipp', { uriliste: '# fra filbehandleren\r\n' + uri + '\r\n', slipp: false });
svar.flate = (await vent(() => document.querySelector('.slipp-flate')))?.textContent ?? null;
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: true });
svar.skjult = !!(await vent(() => !document.querySelector('.slipp-flate')));
// Opened: the folder is listed and made a selection; what follows depends on the screens of
// this build (the scan choices, the backup, the desk), so only a refusal counts against it.
await vent(() => svar.listet.length > 0, 10000);
await pause(500);
svar.tekst = (document.querySelector('.app-vindu')?.textContent ?? '').slice(0, 300);
svar.avvist = /Fant ingen dokumenter|kan ikke lese/.test(svar.tekst);
svar.href = location.href;
return svar;
