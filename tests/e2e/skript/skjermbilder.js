// Walks the first screens of a fresh start (the terms, the start screen, the projects page
// against the real project store, the settings), and at each one checks that nothing is cut
// off by the window or overlaps, then asks the shell script beside it for a screenshot.
const meny = (id) => window.__nivraHendelse('meny', JSON.stringify(id));

// Elements that carry text or take input, visible in the layer `sel`.
function sjekk(sel) {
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

// Tells the shell script which screen is up and waits until it has taken the picture.
async function bilde(navn) {
  // Two frames and a pause, so the picture shows the last change of the page.
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  await pause(250);
  const ramme = `${outerWidth}x${outerHeight}+${screenX}+${screenY}`;
  await kall('innstillinger_skriv', { json: JSON.stringify({ skjerm: navn, ramme }) });
  for (let i = 0; i < 600; i++) {
    const r = await kall('innstillinger_les');
    if (r.ok && r.ok.includes('"tatt":"' + navn + '"')) return true;
    await pause(50);
  }
  return false;
}

await montert();
await vent(() => !document.getElementById('intro'));
const svar = { mørk: matchMedia('(prefers-color-scheme: dark)').matches, størrelse: [innerWidth, innerHeight], feil: {}, tatt: [] };
const skjerm = async (navn, sel) => {
  svar.feil[navn] = sjekk(sel);
  if (await bilde(navn)) svar.tatt.push(navn);
};

svar.vilkårVist = !!(await vent(() => document.querySelector('.velkomst')));
await skjerm('vilkar', '.velkomst');
// Reads the terms to the end, ticks, accepts; each step waits for the page to answer the last.
const rulle = document.querySelector('.vk-rulle');
if (rulle) {
  rulle.scrollTop = rulle.scrollHeight;
  rulle.dispatchEvent(new Event('scroll'));
}
const kryss = await vent(() => document.querySelector('.vk-kryss input:not([disabled])'));
kryss?.click();
const godta = await vent(() =>
  [...document.querySelectorAll('.vk-fot button')].find((b) => b.textContent === 'Godta og fortsett' && !b.disabled),
);
godta?.click();
await forbiNøkkelintro();
svar.start = !!(await vent(() => document.querySelector('.start-kort')));
await skjerm('start', '.app-vindu > .desk');

meny('apne-prosjekt');
svar.prosjekter = !!(await vent(() => document.querySelector('.side-lag')));
await skjerm('prosjekter', '.side-lag');
document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
await vent(() => !document.querySelector('.side-lag'));

meny('innstillinger');
svar.innstillinger = !!(await vent(() => document.querySelector('.innstillinger')));
await skjerm('innstillinger', '.innstillinger');
svar.vilkårLagret = localStorage.getItem('nivra.vilkår');
return svar;
