// The first start as a user sees it: the page's state when it has loaded, the menu from F10
// and each of its submenus, About, and the terms step. @BILDE@ is the pictures' prefix.
const ved = { intro: !!document.getElementById('intro'), vent: !!document.querySelector('#intro .vent') };
const bildet = document.getElementById('intro-bilde');
await vent(() => !bildet || bildet.complete, 5000);
ved.bilde = bildet ? bildet.naturalWidth > 0 : null;
// The cover on the empty mount point while the interface has not come.
const rot = document.getElementById('root');
ved.dekket = rot.childElementCount === 0 ? getComputedStyle(rot, '::before').content : 'montert';
// The native cover stays until the page has drawn a frame, then goes by itself.
let deksel = true;
for (let i = 0; i < 200 && deksel; i++) {
  deksel = (await kall('test_deksel')).ok;
  if (deksel) await pause(50);
}
// F10 opens the menu, as in GNOME's programs.
await pause(300);
const f10 = [(await kall('test_meny_apen')).ok];
await kall('test_snarvei', { snarvei: 'F10' });
await pause(300);
f10.push((await kall('test_meny_apen')).ok);
await kall('test_meny_vis', { apne: false });
await pause(300);
// Every title and entry of the menu, as GTK holds them.
const meny = (await kall('test_meny')).ok;
const titler = [...new Set(meny.filter((p) => p.meny && !p.meny.includes('/')).map((p) => p.meny))];
const tomme = meny.filter((p) => !p.meny).map((p) => p.etikett).filter((t) => !meny.some((q) => q.meny === t));
const etiketter = meny.filter((p) => p.meny).map((p) => `${p.meny}/${p.etikett}`);
await vent(() => document.querySelector('.velkomst, .start-kort'), 60000);
await pause(500);
const bilder = [];
for (const tittel of ['Nivra', 'Arkiv', 'Rediger', 'Vis', 'Vindu', 'Hjelp']) {
  const vist = (await kall('test_meny_vis', { tittel })).ok;
  await pause(500);
  const navn = `@BILDE@-meny-${tittel.toLowerCase()}.png`;
  if (vist && (await kall('test_bilde', { sti: navn })).ok === null) bilder.push(tittel);
}
await kall('test_meny_vis', { apne: false });
await pause(1200);
// About, as the menu entry opens it.
await kall('test_om', { vis: true });
await pause(800);
const om = (await kall('test_om')).ok;
await kall('test_bilde', { sti: '@BILDE@-om.png' });
await kall('test_om', { lukk: true });
await pause(300);
// The terms step of a fresh home: the button looks off and the hint stays until it can act.
const knapp = () => [...document.querySelectorAll('.vk-fot button')].find((b) => b.textContent === 'Godta og fortsett');
const vilkår = {};
if (knapp()) {
  const b = knapp();
  vilkår.av = b.disabled;
  vilkår.blek = Number(getComputedStyle(b).opacity) < 0.8 || getComputedStyle(b).cursor === 'not-allowed';
  vilkår.hint = document.querySelector('.vk-fot .vk-hint')?.textContent ?? null;
  vilkår.layout = layoutfeil('.velkomst');
  await kall('test_bilde', { sti: '@BILDE@-vilkar.png' });
}
// The "Vilkår" link takes the first click even when the page's last word was "over a drag
// area" (the pointer rested on the whole-window intro while it went).
const lenke = [...document.querySelectorAll('.chrome .linkbtn')].find((b) => b.textContent === 'Vilkår');
let vilkårTrykk = null;
if (lenke) {
  await pause(400);
  await kall('dra_omraade', { paa: true });
  const r = lenke.getBoundingClientRect();
  vilkårTrykk = (await kall('test_dra', { px: r.left + r.width / 2, py: r.top + r.height / 2, bredde: innerWidth, klikk: 1, aktiv: true })).ok;
  await kall('dra_omraade', { paa: false });
}
// File dialogs closed by their cancel button and by the window's cross: the page gets no
// path, and GTK writes nothing to standard error (checked by the caller).
const dialoger = [];
for (const svar of [-6, -4]) {
  await kall('test_svar_dialog', { svar });
  const r = await kall('plugin:dialog|open', { options: { title: 'Velg mappe å rense', directory: true } });
  dialoger.push('ok' in r ? r.ok : r.feil);
  await pause(200);
}
return { vilkårTrykk, dialoger, ved, deksel, f10, titler, tomme, etiketter, bilder, om, vilkår };
