// The generated case folders of the folder benchmarks: letters of a few paragraphs, each with
// its own people, so that the replacement list grows with the folder as it does in real case
// folders. `medKontakt` adds a second person, a meeting and, in every tenth letter, an
// identity number and a name with an apostrophe (the copy writer's benchmark).
const fornavn = ['Kari', 'Ola', 'Ingrid', 'Per', 'Anne', 'Lars', 'Nora', 'Jonas', 'Sara', 'Emil'];
fornavn.push('Sigrid', 'Bjørn', 'Marit', 'Knut', 'Hilde', 'Terje', 'Randi', 'Geir', 'Tone', 'Arne');
const etternavn = ['Nordmann', 'Hansen', 'Johansen', 'Olsen', 'Larsen', 'Berg', 'Haugen', 'Bakken', 'Dahl', 'Lie'];
etternavn.push('Moen', 'Strand', 'Solberg', 'Eide', 'Lunde', 'Holm', 'Aas', 'Vik', 'Nilsen', 'Kristiansen');

/** Letter number `i` of a generated folder. */
export function brev(i, { medKontakt = false } = {}) {
  const f = fornavn[i % 20];
  const e = etternavn[Math.floor(i / 20) % 20];
  const første =
    `${f} ${e} ringte ${(i % 28) + 1}. mars om saken og ba om svar på telefon 41${String(i).padStart(6, '0')}. ` +
    `Hun skrev også til ${f.toLowerCase()}.${e.toLowerCase()}${i}@eksempel.no og viste til saksnummer 2024/${1000 + i}.`;
  const svar = 'Kommunen har behandlet søknaden og vil gi et svar etter at alle opplysninger er kommet inn.';
  if (!medKontakt) return [`Brev ${i}`, første, svar, `Med hilsen\nSaksbehandleren`].join('\n\n');
  const f2 = fornavn[(i * 7 + 3) % 20];
  const e2 = etternavn[(i * 11 + 5) % 20];
  return [
    `Brev ${i}`,
    første,
    `${svar} ${f2} ${e2} er kontaktperson.`,
    `Møtet ble holdt på rådhuset, og referatet sendes ut til alle deltakerne i løpet av uken.`,
    i % 10 === 0 ? `Fødselsnummer: 150385 23462. Sean O'Neil var til stede.` : `Ingen andre var til stede.`,
    `Med hilsen\nSaksbehandleren`,
  ].join('\n\n');
}
