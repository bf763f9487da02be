// Token formats and token assignment: every accepted finding's entity gets one token
// for the whole run, numbered per stem, shown to the user in a readable form.

/** Stem and readable label per category id, in category-table order. */
export const TOKENTABELL: Readonly<Record<string, { stamme: string; lapp: string }>> = {
  fnr: { stamme: 'FØDSELSNUMMER', lapp: 'Fødselsnummer' },
  dnr: { stamme: 'D-NUMMER', lapp: 'D-nummer' },
  idnr: { stamme: 'ID-NUMMER', lapp: 'ID-nummer' },
  kjennemerke: { stamme: 'KJENNEMERKE', lapp: 'Kjennemerke' },
  kontonr: { stamme: 'KONTONR', lapp: 'Kontonummer' },
  iban: { stamme: 'IBAN', lapp: 'IBAN' },
  email: { stamme: 'E-POST', lapp: 'E-post' },
  phone: { stamme: 'TELEFON', lapp: 'Telefon' },
  orgnr: { stamme: 'ORG.NR', lapp: 'Org.nr' },
  person: { stamme: 'PERSON', lapp: 'Person' },
  address: { stamme: 'ADRESSE', lapp: 'Adresse' },
  postnr: { stamme: 'POSTNR', lapp: 'Postnummer' },
  saksnr: { stamme: 'SAKSNR', lapp: 'Saksnummer' },
  health: { stamme: 'HELSE', lapp: 'Sensitiv' },
  merknad: { stamme: 'MERKNAD', lapp: 'Merknad' },
  date: { stamme: 'DATO', lapp: 'Dato' },
  secret: { stamme: 'HEMMELIGHET', lapp: 'Hemmelighet' },
  yrke: { stamme: 'YRKE', lapp: 'Yrke' },
  relasjon: { stamme: 'RELASJON', lapp: 'Relasjon' },
  alder: { stamme: 'ALDER', lapp: 'Alder' },
  virksomhet: { stamme: 'VIRKSOMHET', lapp: 'Virksomhet' },
  annet: { stamme: 'ANNET', lapp: 'Annet' },
};

/** The token stem of a category id; an id outside the table is refused. */
export function stammeFor(type: string): string {
  const rad = TOKENTABELL[type];
  if (!rad) throw new Error(`Ukjent kategori «${type}».`);
  return rad.stamme;
}
