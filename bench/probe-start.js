// The start-up benchmark's probe for Nivra: answers once the first screen can be used, that
// is when the main button of the terms step or a start card is drawn and a click at its
// middle reaches it (no intro or cover above it).
const knapp = () => document.querySelector('.vk-fot button:last-child, .start-kort');
for (;;) {
  const k = knapp();
  if (k) {
    const r = k.getBoundingClientRect();
    const e = r.width > 0 ? document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : null;
    if (e && (e === k || k.contains(e))) return 'klar';
  }
  await new Promise((r) => setTimeout(r, 10));
}
