// A folder opened on the desk in a home whose command line has cleaned other folders: the
// labels its marks give, once the number book has come (until then they run 1, 2, …).
// @MAPPE@ is the folder.
await montert();
await godtaVilkårene();
await slippMappe('@MAPPE@');
const lapper = await vent(() => {
  const l = [...document.querySelectorAll('.doc .m.first')].map((m) => m.getAttribute('aria-description') ?? '');
  return l.length > 0 && l.every((d) => /\[Person \d{7}\]/u.test(d)) ? l : null;
}, 30000);
return { lapper: lapper ?? [...document.querySelectorAll('.doc .m.first')].map((m) => m.getAttribute('aria-description')) };
