// Names of things that look like persons' names: the place of a health trust or a university
// ("Helse Førde", "Universitetet i Agder"), a ship after its prefix or its kind ("MS Richard
// With", "ferja Lavik"), a club, paper or firm after the word for its kind ("klubben Odd",
// "avisa Firda"), a title in quotes after the word for the work ("filmen «Max Manus»"), a
// place in a route ("Lavik–Oppedal") and a club named after a first name as the opponent in a
// match ("tapte mot Odd"). What stands in those places names the thing, not a person.
import type { Funn } from './kategorier';
import { erEtternavn, erFornavn, erOrdform } from './navn';

// An institution's head word, capitalised as the first word of its name, before its place.
const INSTITUSJON_FØR =
  /(?<![\p{L}])(?:Helse|Sykehuset|Sjukehuset|Sykehusene|Universitetet|Universitetssykehuset|Universitetssjukehuset|Høgskolen|Høgskulen|Høyskolen|Statsforvalteren|Statsforvaltaren|Fylkesmannen|Fylkeskommunen|Politiet|Tingretten|Sparebanken|Bispedømmet|Bispedømet)(?:[ \u00a0](?:i|på|for))?[ \u00a0]$/u;
// A ship's prefix (capitals, as it is written) or the word for a vessel.
const SKIPSPREFIKS = /(?<![\p{L}])(?:MS|M\/S|MF|M\/F|MT|M\/T|MV|MY|RS|DS|D\/S|KNM|KV|SS|HMS)[ \u00a0]$/u;
const SKIP_FØR =
  /(?<![\p{L}])(?:skipet|skip|ferja|ferga|ferjen|fergen|ferje|ferge|båten|redningsskøyta|redningsskøyten|fartøyet|fartøy|tråleren|\p{L}+skipet|\p{L}+-skipet)[ \u00a0]$/iu;
// The word for a club, paper, firm or band right before its one-word name.
const SLAG_FØR =
  /(?<![\p{L}])(?:klubben|klubb|laget|avisa|avis|selskap|firma|konsern|band|avisen|bladet|tidsskriftet|magasinet|selskapet|firmaet|byggefirmaet|byggfirmaet|konsernet|bedriften|verksemda|virksomheten|bandet|foreningen|foreininga|korpset|koret)[ \u00a0]$/iu;
// The word for a work before its title in quotes.
const VERK_FØR =
  /(?<![\p{L}])(?:boka|boken|bøkene|romanen|novella|novellen|diktet|filmen|serien|tv-serien|dramaserien|dokumentaren|songen|sangen|låten|albumet|plata|platen|stykket|forestillingen|forestillinga|framsyninga|operaen|musikalen|utstillingen|utstillinga|maleriet|verket|podkasten|programmet)[ \u00a0]+[«"“][^«»"“”\n]{0,60}$/iu;
const SLUTTSITAT = /^[^«»"“”\n]{0,60}[»"”]/u;
const RUTE_FØR = /\p{Lu}\p{Ll}+[–—]$/u;
const RUTE_ETTER = /^[–—]\p{Lu}\p{Ll}/u;
// A match: a score, or the words of a result or a match in the sentence.
const KAMP =
  /\d[ \u00a0]?[–-][ \u00a0]?\d|(?<![\p{L}])(?:slo|vant|vann|tapte|tapa|tapet|tap|seier|sigeren|scoret|scora|skåra|skåret|mål|kamp|kampen|møter|møtte|møtast|cupfinalen|finalen|serien|uavgjort)(?![\p{L}])/iu;
// An award named like a person: nominated to it, or with an indefinite article ("vant en
// Oscar", "fekk ein Amanda"); a person is never counted with an article before the first name.
const PRIS_FØR =
  /(?<![\p{L}])(?:nominert|nominerte|nominerast|nomineres|nominasjon|nominasjonen|nominasjoner|nominasjonar)[ \u00a0]til[ \u00a0]$|(?<![\p{L}])(?:vant|vann|fikk|fekk|får|tildelt|tildelte|mottok|mottar)[ \u00a0](?:en|ei|ein|et|eit|sin|si|sitt|sin første|sin fyrste)[ \u00a0]$/u;
const MOTSTANDER_FØR = /(?<![\p{L}])(?:mot|over|mellom[ \u00a0]\p{Lu}[\p{L}/]+[ \u00a0]og)[ \u00a0]$/u;
// "frå Berg i Senja": a place in its region.
const STAD_I_STAD = [/(?<![\p{L}])(?:frå|fra|i|på)[ \u00a0]$/u, /^[ \u00a0]i[ \u00a0]\p{Lu}\p{Ll}/u] as const;
// "Dag og Tid": a first name joined by "og" to a capitalised word that is no name makes a title.
// A family word written as a name ("Kari og Mamma") is a person beside a person.
const FAMILIENAVN = /^(?:Mor|Far|Mamma|Pappa|Bestemor|Bestefar|Besta|Onkel|Tante|Farmor|Farfar|Mormor|Morfar)$/u;
const OG_ORD = /^[ \u00a0]og[ \u00a0](\p{Lu}\p{Ll}+)(?![\p{L}])/u;

function setningRundt(tekst: string, a: number, b: number): string {
  let s = a;
  while (s > 0 && !/[.!?\n]/u.test(tekst[s - 1])) s--;
  let e = b;
  while (
    e < tekst.length &&
    !/[!?\n]/u.test(tekst[e]) &&
    !(tekst[e] === '.' && /^\.(?:\s|$)/u.test(tekst.slice(e, e + 2)))
  )
    e++;
  return tekst.slice(s, e);
}

/** The person finding names a trust, ship, club, paper, firm, work, route or team, not a person. */
export function erNavngittTing(f: Funn, tekst: string): boolean {
  const før = tekst.slice(Math.max(0, f.start - 100), f.start);
  const etter = tekst.slice(f.end, f.end + 64);
  const ettOrd = !/[\s\u00a0]/u.test(f.text.trim());
  if (INSTITUSJON_FØR.test(før) || SKIPSPREFIKS.test(før) || SKIP_FØR.test(før)) return true;
  if (VERK_FØR.test(før) && SLUTTSITAT.test(etter)) return true;
  if (!ettOrd) return false;
  if (SLAG_FØR.test(før)) return true;
  if (RUTE_FØR.test(før) || RUTE_ETTER.test(etter)) return true;
  if (STAD_I_STAD[0].test(før) && STAD_I_STAD[1].test(tekst.slice(f.end, f.end + 8))) return true;
  const og = OG_ORD.exec(tekst.slice(f.end, f.end + 30));
  if (og && erOrdform(og[1]) && !erFornavn(og[1]) && !erEtternavn(og[1]) && !FAMILIENAVN.test(og[1])) return true;
  if (PRIS_FØR.test(før) && erFornavn(f.text)) return true;
  // Teams are named after first names ("Odd"); an opponent who is a person is named by surname.
  return (
    MOTSTANDER_FØR.test(før) &&
    erFornavn(f.text) &&
    !erEtternavn(f.text) &&
    KAMP.test(setningRundt(tekst, f.start, f.end))
  );
}
