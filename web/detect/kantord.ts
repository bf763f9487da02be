// The words at a person's edges that the name rules get wrong: a label taken in before its
// colon ("Kari Nordmann Telefon:"), and a first name left outside because no rule knew it
// could stand before the surname ("Lee Hansen", "Thi Lan Nguyen", "Émile Larsen").
import type { Funn } from './kategorier';
import { entitetsnøkkel } from './overlapp';
import { erFornavn, erNavnOgOrd, erOrdform, erStedsnavn, erVanligOrd, erØstasiatiskNavn, kanVæreKortNavn } from './navn';
import { etterStart, fritest } from './spenn';

const MERKELAPPORD = new Set(['fnr', 'fødselsnr', 'fødselsnummer', 'personnr', 'født', 'tlf', 'telefon', 'mob', 'mobil', 'd-nr', 'dnr', 'adresse', 'e-post', 'epost']);
// Words before a name that are never its first part: Nynorsk and English small words, titles
// and the short labels of a letterhead.
const ALDRI_FØR = new Set(
  'frå sjå dei det ein eit han ikkje for med ved til dear from hello best mrs attn prof att adr tel mob kto ref org'.split(' '),
);
const UTENLANDSK_TEGN = /[áàâäãéèêëíìîïóòôõúùûýčđŋšŧžāēīōūėăơư\u1ea0-\u1ef9]/iu;
const ORD_FØR = /(?<![\p{L}\p{N}])(\p{Lu}[\p{Ll}'’-]*)[ \u00a0]$/u;

const medTekst = (f: Funn, tekst: string, start: number, end: number): Funn => {
  const text = tekst.slice(start, end);
  return { ...f, start, end, text, entityKey: entitetsnøkkel(f.type, text) };
};

/** The word before a person is its first part. */
function tasMed(ord: string, person: string, tekst: string, a: number): boolean {
  if (ALDRI_FØR.has(ord.toLowerCase())) return false;
  const flere = /\s/u.test(person.trim());
  const neste = person.split(/\s/u)[0];
  if (ord.length === 2) return flere && erØstasiatiskNavn(ord, neste);
  if (ord.length < 3) return false;
  if (flere && (ord === 'Van' || ord === 'Thi')) return true;
  if (erØstasiatiskNavn(ord, neste) && flere) return true;
  if (UTENLANDSK_TEGN.test(ord) && ord.length <= 8 && !erVanligOrd(ord) && !erStedsnavn(ord)) return true;
  if (erOrdform(ord) || erNavnOgOrd(ord)) {
    // "Så kom Rose Hansen": a word that is also a name is one inside a sentence only.
    const iSetning = /\p{Ll}[ \u00a0]+$/u.test(tekst.slice(Math.max(0, a - 20), a));
    return iSetning && (erFornavn(ord) || erNavnOgOrd(ord));
  }
  return erFornavn(ord) || (ord.length <= 4 && /[aeiouyæøå]/iu.test(ord) && kanVæreKortNavn(ord));
}

/** A label word before a colon leaves a person; a first name before a person joins it. */
export function personkanter(funn: Funn[], tekst: string): Funn[] {
  const fri = fritest(tekst.length, funn);
  let endret = false;
  const ut = funn.map((f) => {
    if (f.type !== 'person' || f.helhet) return f;
    let g = f;
    const ord = g.text.trim().split(/\s+/u);
    if (ord.length >= 3 && /^[ \t]*:/u.test(tekst.slice(g.end, g.end + 4))) {
      const siste = ord[ord.length - 1];
      if (MERKELAPPORD.has(siste.toLowerCase()) || erVanligOrd(siste)) {
        let slutt = g.start + g.text.lastIndexOf(siste);
        while (slutt > g.start && /\s/u.test(tekst[slutt - 1])) slutt--;
        g = medTekst(g, tekst, g.start, slutt);
      }
    }
    if (g.start >= 3) {
      const m = ORD_FØR.exec(tekst.slice(Math.max(0, g.start - 40), g.start));
      const a = g.start - (m?.[0].length ?? 0);
      if (m && tasMed(m[1], g.text, tekst, a) && fri(a, g.start)) g = medTekst(g, tekst, a, g.end);
    }
    if (g !== f) endret = true;
    return g;
  });
  return endret ? etterStart(ut) : funn;
}
