// The full-form lexicon: base forms with inflection classes, reached through suffix rules.
// The packed text is decoded into its index on the first lookup only. Every detection
// worker holds one lexicon, so the index is a few typed arrays rather than a quarter of a
// million strings in a Map: the base forms' characters side by side, their starts, their
// classes, an open-addressing hash table over them, and each class's rules as a bit set.
// The packed texts themselves are fetched on that first lookup too (`lastOrdbokdata`).
import { lastOrdbokdata } from './data/ordbokdata';

const ALFABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ!"#%&\'()*+,-./:;<=>?@[]^_{|}';

export interface Ordbokdata {
  regler: string;
  klasser: string;
  grunnformer: string;
}

/** The decoded base forms: every listed form with its class, found by hashing. */
export interface Grunnformer {
  readonly antall: number;
  /** The class of a base form, or -1 when it is not listed. */
  klasse(ord: string): number;
  /** Every base form with its class, in the order of the packed text. */
  alle(): Iterable<[string, number]>;
}

interface Ordbok {
  etterForm: Map<string, Array<[string, number]>>;
  lengsteForm: number;
  /** Each class's rules as a bit set of `ordPerKlasse` 32-bit words. */
  regelsett: Uint32Array;
  ordPerKlasse: number;
  antallKlasser: number;
  grunnform: Grunnformer;
}

let ordbok: Ordbok | undefined;
let data: Ordbokdata | undefined;

/** Swaps in another packed lexicon (tests of the format use small ones). */
export function brukOrdbokdata(ny: Ordbokdata): void {
  data = ny;
  ordbok = undefined;
}

const KODE = new Int8Array(128).fill(-1);
for (let i = 0; i < ALFABET.length; i++) KODE[ALFABET.charCodeAt(i)] = i;
const kode = (c: number): number => (c < 128 ? KODE[c] : -1);
const erOrdtegn = (c: number): boolean => (c >= 97 && c <= 122) || c >= 0xe0;

function hashTekst(ord: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < ord.length; i++) h = Math.imul(h ^ ord.charCodeAt(i), 0x01000193);
  return h ^ (h >>> 15);
}

interface Blokk {
  klasse(ord: string): number;
  alle(): Iterable<[string, number]>;
}

/**
 * Decodes the entries of tekst[fra, til): a form listed twice in it keeps its last class.
 * A block that begins inside a letter's forms starts from that letter (`forbokstav`).
 */
function dekodBlokk(tekst: string, fra: number, til: number, forbokstav: number): Blokk {
  // Entries and shared characters are counted first, so that every array is made once.
  let maksForm = 0;
  let maksTegn = til - fra + 1;
  for (let i = fra; i < til; i++) {
    const c = tekst.charCodeAt(i);
    if (c >= 48 && c <= 57) {
      maksForm++;
      maksTegn += c - 48;
    }
  }
  // Latin-1 letters fit a byte each; a lexicon with other letters takes two.
  let bred = forbokstav > 0xff;
  for (let i = fra; i < til && !bred; i++) bred = tekst.charCodeAt(i) > 0xff;
  const tegn = bred ? new Uint16Array(maksTegn) : new Uint8Array(maksTegn);
  const start = new Uint32Array(maksForm + 1);
  const klasser = new Uint16Array(maksForm);
  let plasser = 16;
  while (plasser < maksForm * 2) plasser *= 2;
  const maske = plasser - 1;
  // One number a place: the entry's number + 1 in the low bits (0 for an empty place) and the
  // high bits of its hash above them, so that a probe rarely reads the entry's characters.
  const nrBiter = 32 - Math.clz32(maksForm);
  const nrMaske = nrBiter >= 32 ? -1 : (1 << nrBiter) - 1;
  const tabell = new Int32Array(plasser);

  let antall = 0;
  let fyll = 0;
  let forrige = 0;
  let forrigeLengde = 0;
  // The hash after each of the entry's first characters: the shared part's is the entry before's.
  const delhash = new Int32Array(64).fill(0x811c9dc5);
  if (forbokstav >= 0) {
    tegn[0] = forbokstav;
    forrigeLengde = 1;
    delhash[1] = Math.imul(delhash[0] ^ forbokstav, 0x01000193);
  }
  let i = fra;
  while (i < til) {
    const c = tekst.charCodeAt(i);
    if (c < 48 || c > 57) {
      i++;
      continue;
    }
    const felles = Math.min(c - 48, forrigeLengde);
    i++;
    // The shared part first: when the entry before was not kept it lies at this very place.
    if (forrige !== fyll) for (let j = 0; j < felles; j++) tegn[fyll + j] = tegn[forrige + j];
    let lengde = felles;
    let h = delhash[felles];
    for (let t = tekst.charCodeAt(i); i < til && erOrdtegn(t); t = tekst.charCodeAt(++i)) {
      tegn[fyll + lengde] = t;
      h = Math.imul(h ^ t, 0x01000193);
      if (lengde < 63) delhash[lengde + 1] = h;
      lengde++;
    }
    let klasse: number;
    if (tekst.charCodeAt(i) === 126) {
      klasse = 54 + 54 * kode(tekst.charCodeAt(i + 1)) + kode(tekst.charCodeAt(i + 2));
      i += 3;
    } else {
      klasse = i < til ? kode(tekst.charCodeAt(i)) : -1;
      i += 1;
    }
    forrige = fyll;
    forrigeLengde = lengde;
    if (klasse < 0) continue;
    h ^= h >>> 15;
    let p = h & maske;
    let funnet = -1;
    for (let e = tabell[p]; e !== 0; p = (p + 1) & maske, e = tabell[p]) {
      if ((e & ~nrMaske) !== (h & ~nrMaske)) continue;
      const nr = (e & nrMaske) - 1;
      const s = start[nr];
      if (start[nr + 1] - s !== lengde) continue;
      let j = 0;
      while (j < lengde && tegn[s + j] === tegn[fyll + j]) j++;
      if (j === lengde) {
        funnet = nr;
        break;
      }
    }
    if (funnet >= 0) {
      klasser[funnet] = klasse;
      continue;
    }
    tabell[p] = (h & ~nrMaske) | (antall + 1);
    start[antall] = fyll;
    start[antall + 1] = fyll + lengde;
    klasser[antall] = klasse;
    antall++;
    fyll += lengde;
  }
  const stringAv = (nr: number): string => {
    let s = '';
    for (let j = start[nr]; j < start[nr + 1]; j++) s += String.fromCharCode(tegn[j]);
    return s;
  };
  return {
    klasse(ord: string): number {
      const n = ord.length;
      const h = hashTekst(ord);
      for (let p = h & maske, e = tabell[p]; e !== 0; p = (p + 1) & maske, e = tabell[p]) {
        if ((e & ~nrMaske) !== (h & ~nrMaske)) continue;
        const nr = (e & nrMaske) - 1;
        const s = start[nr];
        if (start[nr + 1] - s !== n) continue;
        let j = 0;
        while (j < n && tegn[s + j] === ord.charCodeAt(j)) j++;
        if (j === n) return klasser[nr];
      }
      return -1;
    },
    *alle(): Iterable<[string, number]> {
      for (let nr = 0; nr < antall; nr++) yield [stringAv(nr), klasser[nr]];
    },
  };
}

/**
 * Decodes the packed base forms. Each entry is the number of characters it shares with the
 * entry before it (one digit), the rest of its letters, and its class code: one character of
 * the alphabet, or '~' and two. A form listed twice keeps its last class; an entry whose code
 * is not in the alphabet is no base form, but the next entry still builds on it.
 *
 * Sorted forms share nothing with the entry before only where the first letter changes, and
 * one letter only where the second changes, so every '0' and '1' begins a block of forms with
 * the same first two letters (a block whose first form is shorter may hold more: it is found
 * for every word that begins with the letters it has). A block is decoded on the first lookup
 * of a word that may be in it: a page of text needs a tenth of the lexicon, not all of it.
 */
export function dekodGrunnformer(tekst: string): Grunnformer {
  const blokker: Array<{ fra: number; forbokstav: number; nøkkel: string; til: number; blokk?: Blokk }> = [];
  const førsteSiffer = (i: number): number => {
    while (i < tekst.length && (tekst.charCodeAt(i) < 48 || tekst.charCodeAt(i) > 57)) i++;
    return i;
  };
  // The letters an entry at the digit d begins with, after the letters it shares (at most two).
  const nøkkelVed = (d: number, delt: string): string => {
    let n = delt;
    for (let j = d + 1; n.length < 2 && j < tekst.length && erOrdtegn(tekst.charCodeAt(j)); j++) n += tekst[j];
    return n;
  };
  const null0 = førsteSiffer(0);
  if (null0 < tekst.length) {
    // The letter of the current '0' block, or '' while its first form is empty (then its
    // '1' entries may follow any letter and stay in it).
    let bokstav = nøkkelVed(null0, '').slice(0, 1);
    blokker.push({ fra: 0, forbokstav: -1, nøkkel: nøkkelVed(null0, ''), til: tekst.length });
    let i0 = tekst.indexOf('0', null0 + 1);
    let i1 = tekst.indexOf('1', null0 + 1);
    while (i0 >= 0 || i1 >= 0) {
      const nullen = i0 >= 0 && (i1 < 0 || i0 < i1);
      const d = nullen ? i0 : i1;
      if (nullen) {
        bokstav = nøkkelVed(d, '').slice(0, 1);
        blokker[blokker.length - 1].til = d;
        blokker.push({ fra: d, forbokstav: -1, nøkkel: nøkkelVed(d, ''), til: tekst.length });
        i0 = tekst.indexOf('0', d + 1);
      } else {
        if (bokstav) {
          blokker[blokker.length - 1].til = d;
          blokker.push({ fra: d, forbokstav: bokstav.charCodeAt(0), nøkkel: nøkkelVed(d, bokstav), til: tekst.length });
        }
        i1 = tekst.indexOf('1', d + 1);
      }
    }
  }
  const etterNøkkel = new Map<string, number[]>();
  blokker.forEach((b, nr) => {
    const liste = etterNøkkel.get(b.nøkkel);
    if (liste) liste.push(nr);
    else etterNøkkel.set(b.nøkkel, [nr]);
  });
  const dekodet = (nr: number): Blokk => {
    const b = blokker[nr];
    b.blokk ??= dekodBlokk(tekst, b.fra, b.til, b.forbokstav);
    return b.blokk;
  };
  // The blocks a word may be in, in the text's order: those whose letters begin the word.
  const kandidater = new Map<string, number[]>();
  const blokkerFor = (ord: string): number[] => {
    const start = ord.slice(0, 2);
    let liste = kandidater.get(start);
    if (!liste) {
      const nøkler = new Set(['', start.slice(0, 1), start]);
      liste = [...nøkler].flatMap((n) => etterNøkkel.get(n) ?? []).sort((x, y) => x - y);
      kandidater.set(start, liste);
    }
    return liste;
  };
  const alle = (): Map<string, number> => {
    const m = new Map<string, number>();
    for (let nr = 0; nr < blokker.length; nr++) for (const [ord, k] of dekodet(nr).alle()) m.set(ord, k);
    return m;
  };
  return {
    get antall(): number {
      return alle().size;
    },
    klasse(ord: string): number {
      const liste = blokkerFor(ord);
      // A later block's listing of the same form is the one that counts.
      for (let j = liste.length - 1; j >= 0; j--) {
        const k = dekodet(liste[j]).klasse(ord);
        if (k >= 0) return k;
      }
      return -1;
    },
    alle,
  };
}

export function byggOrdbok(): Ordbok {
  if (ordbok) return ordbok;
  data ??= lastOrdbokdata();
  const etterForm = new Map<string, Array<[string, number]>>();
  let lengsteForm = 0;
  const regler = data.regler.split(' ');
  regler.forEach((regel, nr) => {
    const skille = regel.indexOf('>');
    const lemma = regel.slice(0, skille);
    const form = regel.slice(skille + 1);
    lengsteForm = Math.max(lengsteForm, form.length);
    const liste = etterForm.get(form);
    if (liste) liste.push([lemma, nr]);
    else etterForm.set(form, [[lemma, nr]]);
  });
  const klasser = data.klasser.split(',');
  const ordPerKlasse = (regler.length + 31) >>> 5;
  const regelsett = new Uint32Array(klasser.length * ordPerKlasse);
  klasser.forEach((k, nr) => {
    for (const del of k.split('.')) {
      const r = parseInt(del, 36);
      if (r >= 0 && r < regler.length) regelsett[nr * ordPerKlasse + (r >>> 5)] |= 1 << (r & 31);
    }
  });
  ordbok = {
    etterForm,
    lengsteForm,
    regelsett,
    ordPerKlasse,
    antallKlasser: klasser.length,
    grunnform: dekodGrunnformer(data.grunnformer),
  };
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
      const klasse = o.grunnform.klasse(stamme + lemma);
      if (klasse < 0 || klasse >= o.antallKlasser) continue;
      if (o.regelsett[klasse * o.ordPerKlasse + (regel >>> 5)] & (1 << (regel & 31))) return true;
    }
  }
  return false;
}

export { ordliste2048 } from './ordliste';
