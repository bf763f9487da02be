// Running Norwegian text without repeated paragraphs, for the large-text benchmarks: every
// sentence is drawn word by word (a fixed seed, so the same text every run) from the word
// frequency list, the lemma list of the word bank and the Statistics Norway name lists in
// ../shared/data beside the repository (NIVRA_DATAMAPPE names another folder), with persons,
// numbers and capitalised words at about the rates of news text: a person every 40 words
// (first named in full, later by surname or first name), a number every 40 words (years,
// amounts, shares, dates, now and then a telephone number), a place or an institution every
// 35 words, and a capital at every sentence start.
//   node bench/lopetekst.mjs MB FILE      writes the text
//   import { lagLøpetekst } from './lopetekst.mjs'
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

// Beside the repository, from bench/ or from a bundle in web/.test-build.
const datamappe =
  process.env.NIVRA_DATAMAPPE ||
  ["../../shared/data/", "../../../shared/data/"].map((d) => fileURLToPath(new URL(d, import.meta.url))).find((d) => existsSync(d));

/** The names of one Statistics Norway list (first column), those written as one capitalised word. */
export function navneliste(fil, mappe = process.env.NIVRA_NAVNEMAPPE || `${datamappe}/names`) {
  return readFileSync(`${mappe}/${fil}`, "utf8")
    .split("\n")
    .slice(1)
    .map((l) => l.split(";")[0].trim())
    .filter((n) => /^\p{Lu}\p{Ll}{2,}$/u.test(n));
}

let ordliste;
function last() {
  if (ordliste) return ordliste;
  const les = (f) => readFileSync(`${datamappe}/${f}`, "utf8");
  const ord = [];
  const vekt = [];
  for (const l of les("frequency/no_50k.txt").split("\n")) {
    const [o, n] = l.split(" ");
    if (!/^\p{Ll}+$/u.test(o ?? "")) continue;
    ord.push(o);
    // Flattened a little: subtitles say "jeg" and "du" far oftener than a newspaper does.
    vekt.push(Math.pow(Number(n), 0.8));
  }
  const kum = new Float64Array(vekt.length);
  let s = 0;
  for (let i = 0; i < vekt.length; i++) kum[i] = s += vekt[i];
  const lemmaer = les("ordbank/lemmaer-nob-2005.txt")
    .split("\n")
    .filter((o) => /^\p{Ll}{4,14}$/u.test(o));
  const fornavn = [...navneliste("ssb2020-fornavn_gutter.csv"), ...navneliste("ssb2020-fornavn_jenter.csv")];
  const etternavn = navneliste("ssb2020-etternavn.csv");
  return (ordliste = { ord, kum, sum: s, lemmaer, fornavn, etternavn });
}

const STEDER = [
  "Oslo", "Bergen", "Trondheim", "Stavanger", "Tromsø", "Bodø", "Kristiansand", "Drammen", "Hamar",
  "Lillehammer", "Ålesund", "Molde", "Haugesund", "Alta", "Narvik", "Gjøvik", "Skien", "Arendal",
  "Finnmark", "Nordland", "Vestland", "Viken", "Innlandet", "Agder", "Sverige", "Danmark", "Europa",
];
const INSTITUSJONER = [
  "Stortinget", "Regjeringen", "Statsforvalteren", "Helsedirektoratet", "Arbeidstilsynet", "Nav",
  "Skatteetaten", "Politiet", "Høyesterett", "Lagmannsretten", "Kommunestyret", "Fylkeskommunen",
  "Universitetet", "Sykehuset", "Utdanningsdirektoratet", "Datatilsynet", "Riksrevisjonen",
];
const MÅNEDER = ["januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober", "november", "desember"];
const SKILLE = [",", ",", ",", "", "", "", "", "", "", "", "", "", "", ""];

/** About `mb` megabytes of running text (a UTF-16 character counted as a byte, as the other generators do). */
export function lagLøpetekst(mb, frø = 20261218) {
  const { ord, kum, sum, lemmaer, fornavn, etternavn } = last();
  let x = frø >>> 0;
  const tilf = () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 4294967296;
  const velg = (xs) => xs[Math.floor(tilf() * xs.length)];
  const vanlig = () => {
    const r = tilf() * sum;
    let lo = 0;
    let hi = kum.length - 1;
    while (lo < hi) {
      const m = (lo + hi) >> 1;
      if (kum[m] < r) lo = m + 1;
      else hi = m;
    }
    return ord[lo];
  };
  const tall = () => {
    const r = tilf();
    if (r < 0.25) return String(1950 + Math.floor(tilf() * 77));
    if (r < 0.45) return String(2 + Math.floor(tilf() * 400));
    if (r < 0.6) return `${Math.floor(tilf() * 90) + 1},${Math.floor(tilf() * 10)} prosent`;
    if (r < 0.75) return `${Math.floor(tilf() * 900) + 10} millioner kroner`;
    if (r < 0.92) return `${Math.floor(tilf() * 28) + 1}. ${velg(MÅNEDER)}`;
    if (r < 0.97) return `${Math.floor(tilf() * 900) + 100} ${Math.floor(tilf() * 900) + 100}`;
    return `${4 + Math.floor(tilf() * 6)}${String(Math.floor(tilf() * 1e7)).padStart(7, "0")}`;
  };
  const mål = Math.round(mb * 1024 * 1024);
  const deler = [];
  let n = 0;
  while (n < mål) {
    // An article: two or three persons, four to nine paragraphs.
    const personer = Array.from({ length: 2 + Math.floor(tilf() * 2) }, () => ({ f: velg(fornavn), e: velg(etternavn), nevnt: false }));
    const avsnitt = 4 + Math.floor(tilf() * 6);
    for (let a = 0; a < avsnitt && n < mål; a++) {
      const setninger = [];
      const antall = 2 + Math.floor(tilf() * 5);
      for (let s = 0; s < antall; s++) {
        const lengde = 8 + Math.floor(tilf() * 18);
        const w = [];
        for (let i = 0; i < lengde; i++) {
          const r = tilf();
          let o;
          if (r < 0.025) {
            const p = velg(personer);
            o = !p.nevnt ? `${p.f} ${p.e}` : tilf() < 0.7 ? p.e : p.f;
            p.nevnt = true;
          } else if (r < 0.05) o = tall();
          else if (r < 0.065) o = velg(STEDER);
          else if (r < 0.075) o = velg(INSTITUSJONER);
          else if (r < 0.085) {
            const l = velg(lemmaer);
            o = l[0].toUpperCase() + l.slice(1);
          } else if (r < 0.16) o = velg(lemmaer);
          else o = vanlig();
          w.push(o + (i < lengde - 1 ? velg(SKILLE) : ""));
        }
        w[0] = w[0][0].toUpperCase() + w[0].slice(1);
        setninger.push(`${w.join(" ")}${tilf() < 0.9 ? "." : tilf() < 0.5 ? "?" : ":"}`);
      }
      const t = setninger.join(" ");
      deler.push(t);
      n += t.length + 2;
    }
  }
  return deler.join("\n\n");
}

if (import.meta.url.endsWith("/lopetekst.mjs") && process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  writeFileSync(process.argv[3], lagLøpetekst(Number(process.argv[2])));
}
