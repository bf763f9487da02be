// Moves and sizes the window, saves through the file dialog into a folder of its own (which
// the next start's dialogs open in), then closes it through the handshake.
await montert();
await kall('test_svar_dialog', { svar: -3 });
const lagret = await kall('plugin:dialog|save', { options: { title: 'Lagre', defaultPath: '@MAPPE@/notat.txt' } });
await kall('test_logg', { tekst: 'lagret ' + JSON.stringify(lagret) });
await kall('test_flytt', { x: 100, y: 80, b: 1000, h: 700 });
await pause(600);
const ramme = await kall('test_ramme');
await kall('test_logg', { tekst: 'ramme ' + JSON.stringify(ramme.ok) });
await kall('klar_til_avslutning');
await kall('test_lukk');
await pause(30000);
return {};
