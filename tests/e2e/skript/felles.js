// Shared by the test scripts: the page's command bridge, and waiting for the boot to mount.
const nivraBro = window.webkit.messageHandlers.nivra;
const post = nivraBro.postMessage.bind(nivraBro);
const kall = async (cmd, args = {}) => {
  try {
    return { ok: JSON.parse(await post(JSON.stringify({ cmd, args }))) };
  } catch (e) {
    return { feil: e.message };
  }
};
// The interface's root answers some commands and events of its own accord; a script that
// plays the page's side itself keeps the root's calls of these commands from the shell.
const holdRotenUnna = (...navn) => {
  nivraBro.postMessage = (m) => (navn.includes(JSON.parse(m).cmd) ? Promise.resolve('null') : post(m));
};
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// Waits until f() gives something, at most ms milliseconds; null when it never did.
const vent = async (f, ms = 30000) => {
  for (let i = 0; i < ms / 50; i++) {
    const v = f();
    if (v) return v;
    await pause(50);
  }
  return null;
};
const montert = async () => {
  for (let i = 0; i < 200; i++) {
    if (document.getElementById('root')?.childElementCount) return true;
    await pause(50);
  }
  return false;
};
// After the terms, a fresh home gets the key intro; scripts that are about other screens
// end it with «Senere» (the intro is then recorded as shown).
const forbiNøkkelintro = async () => {
  const intro = await vent(() => document.querySelector('.velkomst[aria-label="Nøkkelen din"]') || document.querySelector('.start-kort'), 15000);
  if (!intro || !intro.matches('.velkomst')) return;
  for (let i = 0; i < 6; i++) {
    const knapper = [...document.querySelectorAll('.vk-fot button')];
    const senere = knapper.find((b) => b.textContent === 'Senere');
    if (senere) return senere.click();
    knapper.find((b) => b.textContent === 'Neste')?.click();
    await pause(100);
  }
};
