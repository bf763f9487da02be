// The page's side of the quit handshake, played by the script. @MODUS@ is replaced by the
// case: "lagret" (nothing unsaved), "spor" (asks the user for 3 s, then leaves), "bli"
// (the user stays). The quit is asked for by @HVORDAN@: "lukk" (the window's close) or
// "snarvei" (Ctrl+Q).
holdRotenUnna('klar_til_avslutning', 'avslutning_spor', 'avslutning_avbrutt');
await montert();
// Let the root finish what it does at mount (settings, projects, menu state) first: on a busy
// machine the page would otherwise still be at it when the 2 s of the handshake run out.
await pause(1500);
const modus = '@MODUS@';
let antall = 0;
addEventListener('nivra-bakside', async (e) => {
  if (e.detail.navn !== 'avslutter') return;
  antall++;
  // The answer goes out with the log line, not a round trip after it: on a busy machine that
  // round trip alone could eat the 2 s the back end waits for the page.
  const logget = kall('test_logg', { tekst: 'avslutter ' + antall });
  if (modus !== 'lagret') await kall('avslutning_spor', { venter: true });
  await logget;
  if (modus === 'lagret') {
    await kall('klar_til_avslutning');
  } else if (modus === 'spor') {
    await pause(3000);
    await kall('test_logg', { tekst: 'svarte' });
    await kall('avslutning_spor', { venter: false });
    await pause(200);
    await kall('klar_til_avslutning');
  } else {
    await pause(300);
    await kall('avslutning_avbrutt');
  }
});
const be = () => ('@HVORDAN@' === 'snarvei' ? kall('test_snarvei', { snarvei: '<Primary>q' }) : kall('test_lukk'));
await kall('test_logg', { tekst: 'lukker ' + Date.now() });
await be();
if (modus !== 'bli') {
  await pause(30000);
  return { levde: true };
}
// The user stayed: the window lives past the limit, and the next close asks again.
await pause(2600);
await be();
for (let i = 0; i < 40 && antall < 2; i++) await pause(50);
return { levde: true, antall };
