// Where values stand in a text: the CSV column of an offset and the written forms of values.
// Shared by the replacement list and the occurrence search, which import it and not each other.
import { normaliserMedPosisjoner, normalform } from '../detect';

const lower = (s: string): string => s.toLowerCase();

/** The field separator of a CSV text: the most frequent of ";", tab and "," on its first line. */
function csvSkille(tekst: string): string {
  const første = tekst.slice(0, tekst.search(/\r?\n|$/u));
  return [';', '\t', ','].map((c) => [c, første.split(c).length] as const).sort((a, b) => b[1] - a[1])[0][0];
}

/** "csv:" and the lower-cased header of the column the offset lies in, when it can be told. */
export function csvKolonne(tekst: string, offset: number): string | undefined {
  const skille = csvSkille(tekst);
  const linjeStart = tekst.lastIndexOf('\n', offset - 1) + 1;
  if (linjeStart === 0) return undefined;
  let kol = 0;
  let sitat = false;
  for (let i = linjeStart; i < offset; i++) {
    if (tekst[i] === '"') sitat = !sitat;
    else if (!sitat && tekst[i] === skille) kol++;
  }
  const hode = tekst.slice(0, tekst.search(/\r?\n|$/u)).split(skille);
  if (hode.length < 2 || kol >= hode.length) return undefined;
  return 'csv:' + lower(hode[kol].replace(/^\s*"?|"?\s*$/gu, ''));
}

/**
 * Every place where one of the values occurs, compared in normal form with all spaces
 * removed: [start, end, value, standalone].
 */
export function finnSkrivemåter(tekst: string, verdier: readonly string[]): Array<[number, number, string, boolean]> {
  const n = normaliserMedPosisjoner(tekst);
  let flat = '';
  const kart: number[] = [];
  const kartSlutt: number[] = [];
  for (let i = 0; i < n.flat.length; i++) {
    if (n.flat[i] === ' ') continue;
    flat += n.flat[i];
    kart.push(n.kart[i]);
    kartSlutt.push(n.kartSlutt[i]);
  }
  const ut: Array<[number, number, string, boolean]> = [];
  const art = (c: string | undefined): number =>
    c === undefined ? 0 : /\p{L}/u.test(c) ? 1 : /\p{N}/u.test(c) ? 2 : 0;
  for (const v of verdier) {
    const nål = normalform(v).replace(/ /g, '');
    if (!nål) continue;
    for (let i = flat.indexOf(nål); i >= 0; i = flat.indexOf(nål, i + 1)) {
      const start = kart[i];
      const end = kartSlutt[i + nål.length - 1];
      const før = tekst[start - 1];
      const førFør = tekst[start - 2];
      const etter = tekst[end];
      const første = tekst[start];
      const siste = tekst[end - 1];
      const alene =
        !(før !== undefined && '._+-'.includes(før) && art(førFør) !== 0) &&
        !(art(før) !== 0 && art(før) === art(første)) &&
        !(art(etter) !== 0 && art(etter) === art(siste));
      ut.push([start, end, v, alene]);
    }
  }
  return ut;
}
