// Moves and sizes the window, chooses a folder as a file dialog would (the next start's dialogs
// open there), then closes it through the handshake.
await montert();
await kall('test_husk_mappe', { mappe: '@MAPPE@' });
await kall('test_flytt', { x: 100, y: 80, b: 1000, h: 700 });
await pause(600);
const ramme = await kall('test_ramme');
await kall('test_logg', { tekst: 'ramme ' + JSON.stringify(ramme.ok) });
await kall('klar_til_avslutning');
await kall('test_lukk');
await pause(30000);
return {};
