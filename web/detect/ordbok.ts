// The full-form lexicon: base forms with inflection classes, reached through suffix rules.
// The packed text is decoded into its index on the first lookup only.
import { GRUNNFORMER, KLASSER, REGLER } from './data/ordbok.generert';

const ALFABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ!"#%&\'()*+,-./:;<=>?@[]^_{|}';

export interface Ordbokdata {
  regler: string;
  klasser: string;
  grunnformer: string;
}

interface Ordbok {
  etterForm: Map<string, Array<[string, number]>>;
  lengsteForm: number;
  klasser: Array<Set<number>>;
  grunnform: Map<string, number>;
}

let ordbok: Ordbok | undefined;
let data: Ordbokdata = { regler: REGLER, klasser: KLASSER, grunnformer: GRUNNFORMER };

/** Swaps in another packed lexicon (tests of the format use small ones). */
export function brukOrdbokdata(ny: Ordbokdata): void {
  data = ny;
  ordbok = undefined;
}

const erOrdtegn = (c: string): boolean => (c >= 'a' && c <= 'z') || c.charCodeAt(0) >= 0xe0;

export function dekodGrunnformer(tekst: string): Map<string, number> {
  const ut = new Map<string, number>();
  let forrige = '';
  let i = 0;
  const kode = (c: string): number => ALFABET.indexOf(c);
  while (i < tekst.length) {
    const c = tekst[i];
    if (c < '0' || c > '9') {
      i++;
      continue;
    }
    const felles = c.charCodeAt(0) - 48;
    i++;
    let rest = '';
    while (i < tekst.length && erOrdtegn(tekst[i])) rest += tekst[i++];
    let klasse: number;
    if (tekst[i] === '~') {
      klasse = 54 + 54 * kode(tekst[i + 1]) + kode(tekst[i + 2]);
      i += 3;
    } else {
      klasse = kode(tekst[i]);
      i += 1;
    }
    const ord = forrige.slice(0, felles) + rest;
    if (klasse >= 0) ut.set(ord, klasse);
    forrige = ord;
  }
  return ut;
}

export function byggOrdbok(): Ordbok {
  if (ordbok) return ordbok;
  const etterForm = new Map<string, Array<[string, number]>>();
  let lengsteForm = 0;
  data.regler.split(' ').forEach((regel, nr) => {
    const skille = regel.indexOf('>');
    const lemma = regel.slice(0, skille);
    const form = regel.slice(skille + 1);
    lengsteForm = Math.max(lengsteForm, form.length);
    const liste = etterForm.get(form);
    if (liste) liste.push([lemma, nr]);
    else etterForm.set(form, [[lemma, nr]]);
  });
  const klasser = data.klasser.split(',').map((k) => new Set(k.split('.').map((n) => parseInt(n, 36))));
  ordbok = { etterForm, lengsteForm, klasser, grunnform: dekodGrunnformer(data.grunnformer) };
  return ordbok;
}

/** Whether a lower-case word is a form of a listed base form. */
export function iOrdbok(ord: string): boolean {
  const o = byggOrdbok();
  const maks = Math.min(ord.length, o.lengsteForm);
  for (let t = 0; t <= maks; t++) {
    const par = o.etterForm.get(ord.slice(ord.length - t));
    if (!par) continue;
    const stamme = ord.slice(0, ord.length - t);
    for (const [lemma, regel] of par) {
      const klasse = o.grunnform.get(stamme + lemma);
      if (klasse !== undefined && o.klasser[klasse]?.has(regel)) return true;
    }
  }
  return false;
}

export { ordliste2048 } from './ordliste';
