// A generated Norwegian corpus with a fixed seed, apart from the bundling so that bundled
// TypeScript benchmarks can import it too.
// A fixed seed: the same corpus every run.
let x = 20261215;
const tilf = () => ((x = (x * 1103515245 + 12345) >>> 0) / 4294967296);
const velg = (xs) => xs[Math.floor(tilf() * xs.length)];
const fornavn = ['Kari', 'Ola', 'Ingrid', 'Per', 'Anne-Lise', 'Bjørn', 'Sigrid', 'Jonas', 'Nora', 'Emil'];
const etternavn = ['Hansen', 'Johansen', 'Olsen', 'Larsen', 'Berg', 'Haugen', 'Bakken', 'Pedersen'];
// The sentences that hold no personal data: a text of them alone is the reference that shows
// what the findings of a text, not its length, cost a run.
const rene = [
  () => `Kommunen har behandlet søknaden og vil gi et svar etter at alle opplysninger er kommet inn.`,
  () => `Møtet ble holdt på rådhuset, og referatet sendes ut til alle deltakerne i løpet av uken.`,
];
const setninger = [
  () => `${velg(fornavn)} ${velg(etternavn)} møtte til samtale om saken i dag.`,
  () => `Fødselsnummer: 150385 23462. Kontonummer 8601 11 17947.`,
  () => `Send svar til ${velg(fornavn).toLowerCase()}.${velg(etternavn).toLowerCase()}@eksempel.no innen fredag.`,
  () => `Bilen med kjennemerke EL ${10000 + Math.floor(tilf() * 89999)} ble sett ved torget.`,
  () => `Saksnummer: 21/${1000 + Math.floor(tilf() * 8999)}. Vår ref: 2021/${Math.floor(tilf() * 9999)}-2.`,
  ...rene,
  () => `Hei ${velg(fornavn)}, takk for sist! Vi snakkes neste uke.`,
  () => `Org.nr. 923 112 251 er registrert i Brønnøysund.`,
  () => `Med vennlig hilsen\n${velg(fornavn)} ${velg(etternavn)}\nRådgiver`,
];

/**
 * Paragraphs of `setningerPerAvsnitt` generated sentences, until they hold `mb` megabytes;
 * `utenPersonopplysninger` takes only the sentences that hold none.
 */
export function lagAvsnitt(mb, setningerPerAvsnitt, utenPersonopplysninger = false) {
  const mål = Math.round(mb * 1024 * 1024);
  const kilde = utenPersonopplysninger ? rene : setninger;
  const avsnitt = [];
  for (let n = 0; n < mål; ) {
    const a = Array.from({ length: setningerPerAvsnitt }, () => velg(kilde)()).join(' ');
    avsnitt.push(a);
    n += a.length;
  }
  return avsnitt;
}
