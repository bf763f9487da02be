const brudd = [];
document.addEventListener('securitypolicyviolation', (e) => brudd.push(e.violatedDirective));
const erMontert = await montert();
const s = document.createElement('script');
s.textContent = 'window.__innebygd = 1;';
document.body.appendChild(s);
const bilde = await new Promise((r) => {
  const i = new Image();
  i.onload = () => r('lastet');
  i.onerror = () => r('feil');
  i.src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
});
let hentet;
try {
  await fetch('https://example.invalid/');
  hentet = 'hentet';
} catch (e) {
  hentet = 'stanset';
}
const hendelse = new Promise((r) => addEventListener('nivra-bakside', (e) => r(e.detail), { once: true }));
const sendt = await kall('test_hendelse', { navn: 'prøve', data: { a: [1, 'ø'] } });
const mottatt = await Promise.race([hendelse, pause(3000).then(() => 'ingen')]);
await pause(100);
return {
  href: location.href,
  tittel: document.title,
  montert: erMontert,
  innebygd: window.__innebygd === undefined ? 'stanset' : 'kjørte',
  bruddSkript: brudd.some((d) => d.startsWith('script-src')),
  stilMedNonce: getComputedStyle(document.body).marginTop,
  bilde,
  hentet,
  les: await kall('innstillinger_les'),
  ukjent: await kall('finnes_ikke'),
  storL: await kall('Innstillinger_les'),
  manglerArg: await kall('innstillinger_skriv', {}),
  sendt,
  mottatt,
};
