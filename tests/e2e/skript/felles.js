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
// On a fresh start: reads the terms to the end, ticks and accepts them, as a user would.
const godtaVilkårene = async () => {
  await vent(() => document.querySelector('.velkomst, .start-kort'));
  if (document.querySelector('.velkomst')) {
    const rulle = document.querySelector('.vk-rulle');
    if (rulle) {
      rulle.scrollTop = rulle.scrollHeight;
      rulle.dispatchEvent(new Event('scroll'));
    }
    (await vent(() => document.querySelector('.vk-kryss input:not([disabled])')))?.click();
    (await vent(() => [...document.querySelectorAll('.vk-fot button')].find((b) => b.textContent === 'Godta og fortsett' && !b.disabled)))?.click();
    await forbiNøkkelintro();
  } else if (!introVist()) {
    // A later start (the terms accepted, here by the command line): the start screen comes
    // first and the key intro follows once the root knows the key is not secured yet.
    await forbiNøkkelintro(true);
  }
};
// When the scan-options dialog comes before a scan, steps through it with its main button,
// keeping the choices it offers, until it closes.
const gjennomSkannevalget = async () => {
  const dialog = await vent(() => document.querySelector('.modal.forvalg') || document.querySelector('.desk.bord'), 30000);
  if (!dialog || !dialog.matches('.modal.forvalg')) return;
  for (let i = 0; i < 10 && document.querySelector('.modal.forvalg'); i++) {
    const hoved = await vent(() => document.querySelector('.modal.forvalg .modal-f .btn.stor:not(.ghost):not([disabled])'), 5000);
    hoved?.click();
    await pause(300);
  }
};
const montert = async () => {
  for (let i = 0; i < 200; i++) {
    if (document.getElementById('root')?.childElementCount) return true;
    await pause(50);
  }
  return false;
};
// After the terms, a fresh home gets the key intro; scripts that are about other screens
// end it with «Senere» (the intro is then recorded as shown). `etterStart`: the start screen
// is already up, so only the intro itself ends the wait.
const forbiNøkkelintro = async (etterStart = false) => {
  const intro = await vent(
    () => document.querySelector('.velkomst[aria-label="Nøkkelen din"]') || (!etterStart && document.querySelector('.start-kort')),
    15000,
  );
  if (!intro || !intro.matches('.velkomst')) return;
  for (let i = 0; i < 6; i++) {
    const knapper = [...document.querySelectorAll('.vk-fot button')];
    const senere = knapper.find((b) => b.textContent === 'Senere');
    if (senere) return senere.click();
    knapper.find((b) => b.textContent === 'Neste')?.click();
    await pause(100);
  }
};
// Whether this home's private key intro was recorded as shown (the setting the root reads).
const introVist = () =>
  (localStorage.getItem('nivra.editor.nokkel-intro') ?? '').split(',').some((d) => d === 'privat' || d === '1');
// Elements that carry text or take input, visible in the layer `sel`.
function layoutfeil(sel) {
  const rot = document.querySelector(sel);
  if (!rot) return ['mangler ' + sel];
  const W = innerWidth, H = innerHeight;
  const navn = (el) => el.tagName.toLowerCase() + (el.classList[0] ? '.' + el.classList[0] : '') + ' «' + (el.textContent || el.value || '').trim().slice(0, 24) + '»';
  const synlig = (el) => {
    const r = el.getBoundingClientRect();
    const s = getComputedStyle(el);
    return r.width > 0 && r.height > 0 && s.visibility !== 'hidden' && s.opacity !== '0' && !el.closest('[aria-hidden="true"]');
  };
  // What of an element is in view: its box cut by every ancestor that clips. Inside a box that
  // scrolls, being out of view is scrolling; inside one that does not, it is being cut off.
  const iSyne = (el) => {
    let r = el.getBoundingClientRect();
    r = { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    let avskåret = false;
    for (let p = el.parentElement; p && p !== document.body; p = p.parentElement) {
      const s = getComputedStyle(p);
      const o = s.overflowX + ' ' + s.overflowY;
      if (!/(auto|scroll|hidden|clip)/.test(o)) continue;
      const k = p.getBoundingClientRect();
      const ruller = /(auto|scroll)/.test(o);
      const hel = r.left >= k.left - 1 && r.top >= k.top - 1 && r.right <= k.right + 1 && r.bottom <= k.bottom + 1;
      if (!hel && !ruller && !/ellipsis/.test(getComputedStyle(el).textOverflow)) avskåret = true;
      r = { left: Math.max(r.left, k.left), top: Math.max(r.top, k.top), right: Math.min(r.right, k.right), bottom: Math.min(r.bottom, k.bottom) };
    }
    return { r, avskåret };
  };
  const ledd = [...rot.querySelectorAll('button, a, input, select, textarea, label, h1, h2, h3, p, li')].filter(synlig);
  const feil = [];
  const synligDel = new Map();
  for (const el of ledd) {
    const { r, avskåret } = iSyne(el);
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0) continue;
    if (avskåret) feil.push('avskåret: ' + navn(el));
    if (r.left < -1 || r.top < -1 || r.right > W + 1 || r.bottom > H + 1) {
      feil.push('utenfor vinduet: ' + navn(el) + ` [${Math.round(r.left)},${Math.round(r.top)},${Math.round(r.right)},${Math.round(r.bottom)}]`);
    }
    synligDel.set(el, r);
  }
  const liste = [...synligDel];
  for (let i = 0; i < liste.length; i++) {
    for (let j = i + 1; j < liste.length; j++) {
      const [a, ra] = liste[i], [b, rb] = liste[j];
      if (a.contains(b) || b.contains(a)) continue;
      const x = Math.min(ra.right, rb.right) - Math.max(ra.left, rb.left);
      const y = Math.min(ra.bottom, rb.bottom) - Math.max(ra.top, rb.top);
      if (x > 2 && y > 2) feil.push('overlapper: ' + navn(a) + ' og ' + navn(b));
    }
  }
  return feil.slice(0, 12);
}
// Drops a folder on the window as the file manager would, steps through the scan choices and
// waits until the desk has read it (its first toast); answers that toast.
const slippMappe = async (mappe) => {
  const uri = 'file://' + encodeURI(mappe);
  await kall('test_slipp', { uriliste: uri + '\r\n', slipp: false });
  await kall('test_slipp', { uriliste: uri + '\r\n', slipp: true });
  await gjennomSkannevalget();
  await vent(() => document.querySelector('.desk.bord'));
  return vent(() => !document.getElementById('scanov') && document.querySelector('#toastRoot .toast'), 60000);
};

// Closes the folder with the desk's home button and waits for the start screen.
const tilStartskjermen = async () => {
  document.querySelector('[data-act="hjem"]')?.click();
  return vent(() => document.querySelector('.start-kort'));
};

// A picture of the page once two frames have drawn, saved as @BILDE@-<navn>.png: its name goes
// into svar.bilder, a failure into svar.bildefeil.
const sidebildeTil = async (svar, navn) => {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  await pause(300);
  const r = await kall('test_sidebilde', { sti: `@BILDE@-${navn}.png` });
  if (r.feil) svar.bildefeil = r.feil;
  else svar.bilder.push(navn);
};
