// Veils on the desk: drawn with the mouse over a PDF page and a picture, moved, resized, made
// solid, listed under «Sløret»; then black copies are made of the folder.
// @MAPPE@ is the folder, @BILDE@ the picture prefix.
await montert();
await godtaVilkårene();
const svar = { bilder: [], feil: {} };
const tekst = (sel) => document.querySelector(sel)?.textContent ?? null;
const bilde = (navn) => sidebildeTil(svar, navn);
const fil = (navn) => [...document.querySelectorAll('.file')].find((f) => f.querySelector('.fn').textContent === navn);
const vis = async (navn) => {
  fil(navn)?.click();
  return !!(await vent(() => tekst('#dn') === navn && document.querySelector('#scroller .doc .pdf-side img.pdf-bilde'), 20000));
};
// The shown page, once it has its size on screen.
const flate = () => vent(() => {
  const s = [...document.querySelectorAll('#scroller .doc .pdf-side')].find((x) => x.offsetParent && x.getBoundingClientRect().height > 50);
  return s ?? null;
}, 20000);
const mus = (type, mål, x, y, alt = false) =>
  mål.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons: type === 'mouseup' ? 0 : 1, altKey: alt }));
// A drag from one point to another, given as fractions of the surface, in steps as a hand makes it.
const dra = async (s, [fx, fy], [tx, ty], start) => {
  const r = s.getBoundingClientRect();
  const p = (a, b) => [r.left + a * r.width, r.top + b * r.height];
  const [x0, y0] = p(fx, fy);
  mus('mousedown', start ?? document.elementFromPoint(x0, y0), x0, y0);
  for (let i = 1; i <= 5; i++) {
    const [x, y] = p(fx + ((tx - fx) * i) / 5, fy + ((ty - fy) * i) / 5);
    mus('mousemove', document, x, y);
    await pause(16);
  }
  const [x1, y1] = p(tx, ty);
  mus('mouseup', document, x1, y1);
  await pause(50);
};
const boks = (el) => ['left', 'top', 'width', 'height'].map((k) => Math.round(parseFloat(el.style[k]) * 10) / 10);

await slippMappe('@MAPPE@');
document.querySelector('#toastRoot')?.replaceChildren();

// The PDF page: veil mode on, a rectangle drawn, moved right, then made larger by its handle.
svar.visPdf = await vis('vedtak.pdf');
const side = await flate();
document.getElementById('slorBtn')?.click();
await pause(50);
svar.knapp = tekst('#slorBtn');
svar.former = [...document.querySelectorAll('#slorFormer:not([hidden]) [data-form]')].map((k) => `${k.dataset.form}${k.classList.contains('on') ? '*' : ''}`);
await dra(side, [0.08, 0.08], [0.4, 0.16]);
svar.tegnetToast = tekst('#toastRoot .toast-t');
const v1 = () => side.querySelector('[data-slor-id]');
svar.pdfTegnet = v1() ? boks(v1()) : null;
await dra(side, [0.2, 0.12], [0.3, 0.12], v1());
svar.pdfFlyttet = v1() ? boks(v1()) : null;
const r1 = v1().getBoundingClientRect(), rs = side.getBoundingClientRect();
const hx = (r1.right - 1 - rs.left) / rs.width, hy = (r1.bottom - 1 - rs.top) / rs.height;
await dra(side, [hx, hy], [hx + 0.05, hy + 0.04], v1().querySelector('.slor-h'));
svar.pdfStørre = v1() ? boks(v1()) : null;
await pause(20);
v1()?.querySelector('[data-act="slor-stil"]')?.click();
await pause(50);

// The picture: an oval, drawn with the shape chooser, made solid.
svar.visBilde = await vis('skilt.png');
const foto = await flate();
document.querySelector('#slorFormer [data-form="oval"]')?.click();
await dra(foto, [0.2, 0.3], [0.8, 0.7]);
const v2 = () => foto.querySelector('[data-slor-id]');
svar.bildeTegnet = v2() ? boks(v2()) : null;
svar.bildeForm = v2()?.classList.contains('form-oval') ?? false;
await pause(20);
v2()?.querySelector('[data-act="slor-stil"]')?.click();
await pause(50);
svar.stil = v2()?.querySelector('.slor-stil')?.textContent ?? null;
svar.sløret = [...document.querySelectorAll('#pbody .slor-rad')].map((r) => r.textContent);
svar.sløretTittel = [...document.querySelectorAll('#pbody h3.colh')].map((h) => h.textContent).find((t) => t.startsWith('Sløret')) ?? null;
svar.feil.bord = layoutfeil('.docket');
await bilde('tegnet');
// At the window's smallest size the shapes and buttons of the document line stay clear of the
// register beside it.
const ramme = (await kall('test_ramme')).ok;
await kall('test_flytt', { x: ramme.x, y: ramme.y, b: 900, h: 600 });
await vent(() => innerWidth <= 900, 5000);
await pause(300);
document.querySelector('#toastRoot')?.replaceChildren();
svar.feil.smal = layoutfeil('.app-vindu > .bordvert');
await bilde('tegnet-smal');
await kall('test_flytt', { x: ramme.x, y: ramme.y, b: ramme.b, h: ramme.h });
await vent(() => innerWidth > 900, 5000);
await pause(300);
document.getElementById('slorBtn')?.click();
await pause(50);
svar.formerSkjult = document.getElementById('slorFormer')?.hidden ?? null;

// A black copy of the folder.
document.querySelector('#pfoot [data-act="final"]')?.click();
await vent(() => document.querySelector('#modalRoot .modal-final'));
document.querySelector('.modal-final [data-act="k-mode"][data-mode="svart"]')?.click();
await vent(() => !document.querySelector('.modal-final .kontroll.gar') && document.querySelector('.modal-final .prove-boks > *') && document.querySelector('#lagKnapp:not([disabled])'), 60000);
svar.modus = document.querySelector('.modal-final .mode.on')?.dataset.mode ?? null;
document.querySelector('#lagKnapp')?.click();
svar.ferdig = (await vent(() => document.querySelector('#modalRoot .done'), 60000))?.textContent ?? null;
await bilde('kopiene');
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, ' '));
