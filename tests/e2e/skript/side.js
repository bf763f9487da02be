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
// The engine reads its lexicon from a file of the page scheme on its first lookup, in the
// detection worker as on the page: a worker that could not read it answers with an error.
const arbeider = await new Promise((ok) => {
  const w = new Worker('/assets/lesetraad.worker.js', { type: 'module', name: 'lesetraad' });
  // The worker answers with its findings packed: one shape number per record.
  w.onmessage = (e) => ok(e.data.funnpakke?.form?.length > 0 ? 'funn' : `feil: ${e.data.feil}`);
  w.onerror = (e) => ok(`feil: ${e.message}`);
  const tekst = 'Kari Nordmann bor i Storgata 5, 0155 Oslo. Kari ringte i går.\n\nPer kom hjem. Stein lå i veien, og Rose sto i vasen.';
  w.postMessage({ nr: 1, text: tekst, fileId: 'a' });
  setTimeout(() => ok('ingen svar'), 20000);
});
const x = new XMLHttpRequest();
x.open('GET', '/assets/ordbok.bin', false);
x.overrideMimeType('text/plain; charset=iso-8859-1');
x.send();
const ordbok = `${x.status} ${x.responseText.split('\0').length} ${/[^\x00-\xff]/.test(x.responseText) ? 'bred' : 'latin1'}`;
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
  arbeider,
  ordbok,
};
