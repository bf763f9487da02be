// The start-up benchmark's probe for a user who clicks the intro away as soon as it plays:
// the click releases the interface at once and the intro leaves within 0.4 s. Answers, as
// probe-start.js does, once the first screen's main button is drawn and a click reaches it.
const knapp = () => document.querySelector('.vk-fot button:last-child, .start-kort');
let klikket = false;
for (;;) {
  const intro = document.getElementById('intro');
  if (intro && !klikket && intro.classList.contains('spill')) {
    intro.click();
    klikket = true;
  }
  const k = knapp();
  if (k) {
    const r = k.getBoundingClientRect();
    const e = r.width > 0 ? document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : null;
    if (e && (e === k || k.contains(e))) return 'klar';
  }
  await new Promise((r) => setTimeout(r, 10));
}
