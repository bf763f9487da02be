// Shared by the test scripts: the page's command bridge, and waiting for the boot to mount.
const kall = async (cmd, args = {}) => {
  try {
    return { ok: JSON.parse(await window.webkit.messageHandlers.nivra.postMessage(JSON.stringify({ cmd, args }))) };
  } catch (e) {
    return { feil: e.message };
  }
};
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const montert = async () => {
  for (let i = 0; i < 200; i++) {
    if (document.getElementById('root')?.childElementCount) return true;
    await pause(50);
  }
  return false;
};
