// The letters of the folder-wide benchmarks (krysskala.ts in Node, krysskala.sh through the
// program): each carries a person, an address and a telephone number, and every second one a
// national number with valid check digits, whose birth date the next letter writes as a date.
// Names come from the Statistics Norway lists in ../shared/data/names beside the repository
// (NIVRA_NAVNEMAPPE names another folder).
import { fileURLToPath } from "node:url";
import { navneliste } from "./lopetekst.mjs";

const navnemappe = process.env.NIVRA_NAVNEMAPPE || fileURLToPath(new URL("../../shared/data/names/", import.meta.url));

/** The mod-11 check digit over the weights; -1 when there is none (the number is skipped). */
function kontroll(sifre, vekter) {
  let sum = 0;
  for (let i = 0; i < vekter.length; i++) sum += (sifre.charCodeAt(i) - 48) * vekter[i];
  const k = 11 - (sum % 11);
  return k === 11 ? 0 : k === 10 ? -1 : k;
}

const fornavn = [...navneliste("ssb2020-fornavn_gutter.csv", navnemappe), ...navneliste("ssb2020-fornavn_jenter.csv", navnemappe)];
const etternavn = navneliste("ssb2020-etternavn.csv", navnemappe);
const gater = ["Storgata", "Kirkeveien", "Skolegata", "Parkveien", "Bjørkeveien", "Strandgata", "Fjellveien", "Sjøgata"];
const steder = [["0150", "OSLO"], ["5003", "BERGEN"], ["7010", "TRONDHEIM"], ["4006", "STAVANGER"], ["9008", "TROMSØ"], ["8006", "BODØ"]];

/** A national number of the date given, with valid check digits. */
function fødselsnummer(dag, mnd, åå, løp) {
  for (let i = løp; ; i = (i + 1) % 1000) {
    const ni = [dag, mnd, åå].map((x) => String(x).padStart(2, "0")).join("") + String(i).padStart(3, "0");
    const k1 = kontroll(ni, [3, 7, 6, 1, 8, 9, 4, 5, 2]);
    if (k1 < 0) continue;
    const k2 = kontroll(ni + k1, [5, 4, 3, 2, 7, 6, 5, 4, 3, 2]);
    if (k2 >= 0) return `${ni}${k1}${k2}`;
  }
}

export function kryssbrev(i) {
  const f = fornavn[(i * 7919) % fornavn.length];
  const e = etternavn[(i * 104729) % etternavn.length];
  const [postnr, by] = steder[i % steder.length];
  // Letter i - 1 carries the number of the birth date that the odd letter i writes as a date.
  const j = i - (i % 2);
  const dag = (j % 28) + 1;
  const mnd = (Math.floor(j / 28) % 12) + 1;
  const åå = 40 + (Math.floor(j / 336) % 60);
  const linjer = [
    `${f} ${e}`,
    `${gater[i % gater.length]} ${(i % 120) + 1}`,
    `${postnr} ${by}`,
    "",
    `Vedrørende søknaden din`,
    "",
    `Vi viser til søknaden din og til samtalen på telefon ${900 + (i % 100)} ${String(10 + (i % 90))} ${String(100 + (i % 900)).slice(0, 3)}.`,
  ];
  if (i % 2 === 0) linjer.push(`Fødselsnummer: ${fødselsnummer(dag, mnd, åå, i % 1000)}.`);
  // The birth date of the letter before, written as a date: what the pass across the files finds.
  else linjer.push(`Opplysningene om personen født ${dag}.${mnd}.19${åå} er kontrollert.`);
  linjer.push(
    "Kommunen har behandlet saken og vil gi et svar etter at alle opplysninger er kommet inn.",
    "",
    "Med hilsen",
    "Saksbehandleren",
  );
  return linjer.join("\n");
}

