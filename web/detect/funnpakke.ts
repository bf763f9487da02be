// Findings packed for the way between the page and a detection worker. A long text has
// findings by the hundred thousand, and a structured clone of them keeps three sets alive at
// once in the web process: the sender's objects, the clone's serialised form and the
// receiver's objects, each a few hundred bytes a finding. Packed, they are a handful of typed
// lists and one string of every distinct text, which travel as transferables (moved, not
// copied), and the receiver makes the objects again only once the sender's heap can go.
//
// The packing is exact for the plain records findings are: every own key in its order, with
// numbers, texts, true, false, null and undefined as they were; anything else (a cell's
// coordinates, a list of spellings) goes as it is, in a small list beside the pack.
import type { Arbeidersvar, Blokksvar } from './arbeider';
import type { RåttFunn } from './kategorier';
import type { Blokkilde } from './pipeline';

/** A list of lists of plain records, packed. */
export interface Funnpakke {
  /** Each distinct key order ("shape") once. */
  former: string[][];
  /** The shape of every record, in order. */
  form: Uint16Array;
  /** How many records each of the lists holds. */
  grupper: Uint32Array;
  /** One mark per value, in the records' key order (see `MERKE`). */
  merker: Uint8Array;
  /** Whole numbers that fit 32 bits, in order. */
  heltall: Int32Array;
  /** Other numbers, in order. */
  tall: Float64Array;
  /** Each text value's number in the string table, in order. */
  ref: Uint32Array;
  /** Every distinct text, joined; `slutt` holds where each ends. */
  strenger: string;
  slutt: Uint32Array;
  /** Values of any other kind, as they are, in order. */
  andre: unknown[];
}

const MERKE = { heltall: 0, tall: 1, tekst: 2, sann: 3, usann: 4, annet: 5, udefinert: 6, null: 7 } as const;

const erHeltall = (v: number): boolean => (v | 0) === v && !Object.is(v, -0);

// A key whose values are nearly all different (a finding's id) is not looked up for repeats:
// after this many values, a key with more than nine in ten distinct stops being looked up.
const PRØVE = 1024;

/** The shape of a record among those met so far, without making a list of its keys. */
function formAv(o: object, former: string[][], sist: number): number {
  const passer = (f: string[]): boolean => {
    let i = 0;
    for (const k in o) {
      if (!Object.prototype.hasOwnProperty.call(o, k)) continue;
      if (f[i] !== k) return false;
      i++;
    }
    return i === f.length;
  };
  if (sist >= 0 && passer(former[sist])) return sist;
  for (let f = 0; f < former.length; f++) if (f !== sist && passer(former[f])) return f;
  if (former.length > 0xffff) throw new Error('for mange former å pakke');
  former.push(Object.keys(o));
  return former.length - 1;
}

/** Packs lists of records; `pakkUtLister` gives them back, equal key for key. */
export function pakkLister(lister: readonly (readonly object[])[]): Funnpakke {
  let antall = 0;
  for (const l of lister) antall += l.length;
  const former: string[][] = [];
  const form = new Uint16Array(antall);
  const grupper = new Uint32Array(lister.length);
  // First pass: every record's shape, and how many values of each kind there are.
  let verdier = 0;
  let heltall = 0;
  let tall = 0;
  let tekster = 0;
  let i = 0;
  let sist = -1;
  for (let g = 0; g < lister.length; g++) {
    grupper[g] = lister[g].length;
    for (const o of lister[g]) {
      sist = formAv(o, former, sist);
      form[i++] = sist;
      const nøkler = former[sist];
      verdier += nøkler.length;
      for (const k of nøkler) {
        const v = (o as Record<string, unknown>)[k];
        if (typeof v === 'number') {
          if (erHeltall(v)) heltall++;
          else tall++;
        } else if (typeof v === 'string') tekster++;
      }
    }
  }
  const merker = new Uint8Array(verdier);
  const hel = new Int32Array(heltall);
  const flyt = new Float64Array(tall);
  const ref = new Uint32Array(tekster);
  const slutt = new Uint32Array(tekster);
  const andre: unknown[] = [];
  // Repeated texts (categories, sources, names) are stored once, per key.
  const kjente = new Map<string, Map<string, number> | null>();
  const antallSett = new Map<string, number>();
  const deler: string[] = [];
  let lengde = 0;
  let m = 0;
  let h = 0;
  let t = 0;
  let r = 0;
  i = 0;
  for (const l of lister) {
    for (const o of l) {
      for (const k of former[form[i++]]) {
        const v = (o as Record<string, unknown>)[k];
        if (typeof v === 'number') {
          if (erHeltall(v)) {
            merker[m++] = MERKE.heltall;
            hel[h++] = v;
          } else {
            merker[m++] = MERKE.tall;
            flyt[t++] = v;
          }
        } else if (typeof v === 'string') {
          merker[m++] = MERKE.tekst;
          let kart = kjente.get(k);
          if (kart === undefined) kjente.set(k, (kart = new Map()));
          let n = kart?.get(v);
          if (n === undefined) {
            n = deler.length;
            deler.push(v);
            lengde += v.length;
            slutt[n] = lengde;
            kart?.set(v, n);
          }
          if (kart) {
            const sett = (antallSett.get(k) ?? 0) + 1;
            antallSett.set(k, sett);
            if (sett === PRØVE && kart.size > PRØVE * 0.9) kjente.set(k, null);
          }
          ref[r++] = n;
        } else if (v === true) merker[m++] = MERKE.sann;
        else if (v === false) merker[m++] = MERKE.usann;
        else if (v === undefined) merker[m++] = MERKE.udefinert;
        else if (v === null) merker[m++] = MERKE.null;
        else {
          merker[m++] = MERKE.annet;
          andre.push(v);
        }
      }
    }
  }
  return {
    former, form, grupper, merker, heltall: hel, tall: flyt, ref,
    strenger: deler.join(''), slutt: slutt.slice(0, deler.length), andre,
  };
}

export function pakk(funn: readonly object[]): Funnpakke {
  return pakkLister([funn]);
}

/** The lists of records of a pack, each record with its keys in the order it had. */
export function pakkUtLister<T = Record<string, unknown>>(p: Funnpakke): T[][] {
  const tekster: (string | undefined)[] = new Array(p.slutt.length);
  const tekst = (n: number): string => {
    let s = tekster[n];
    if (s === undefined) {
      s = p.strenger.slice(n === 0 ? 0 : p.slutt[n - 1], p.slutt[n]);
      tekster[n] = s;
    }
    return s;
  };
  const ut: T[][] = [];
  let i = 0;
  let m = 0;
  let h = 0;
  let t = 0;
  let r = 0;
  let a = 0;
  for (let g = 0; g < p.grupper.length; g++) {
    const liste: T[] = new Array(p.grupper[g]);
    for (let j = 0; j < liste.length; j++) {
      const o: Record<string, unknown> = {};
      for (const k of p.former[p.form[i]]) {
        switch (p.merker[m++]) {
          case MERKE.heltall: o[k] = p.heltall[h++]; break;
          case MERKE.tall: o[k] = p.tall[t++]; break;
          case MERKE.tekst: o[k] = tekst(p.ref[r++]); break;
          case MERKE.sann: o[k] = true; break;
          case MERKE.usann: o[k] = false; break;
          case MERKE.udefinert: o[k] = undefined; break;
          case MERKE.null: o[k] = null; break;
          default: o[k] = p.andre[a++];
        }
      }
      i++;
      liste[j] = o as T;
    }
    ut.push(liste);
  }
  return ut;
}

export function pakkUt<T = Record<string, unknown>>(p: Funnpakke): T[] {
  return pakkUtLister<T>(p)[0] ?? [];
}

/** The buffers a pack can hand over instead of copying. */
export function overførbare(p: Funnpakke): ArrayBuffer[] {
  return [p.form, p.grupper, p.merker, p.heltall, p.tall, p.ref, p.slutt].map((a) => a.buffer as ArrayBuffer);
}

export function erFunnpakke(v: unknown): v is Funnpakke {
  return !!v && typeof v === 'object' && (v as Funnpakke).merker instanceof Uint8Array && Array.isArray((v as Funnpakke).former);
}

// ---- The worker's messages -----------------------------------------------------------------

/** What the block sources found in a share's texts, packed: the sources' lists one after another. */
export interface Blokkpakke {
  kilder: string[];
  pakke: Funnpakke;
}

export function pakkBlokksvar(s: Blokksvar): Blokkpakke {
  const kilder = Object.keys(s);
  return { kilder, pakke: pakkLister(kilder.flatMap((k) => s[k as Blokkilde])) };
}

/** The block findings of the shares, in their order, as one answer. */
export function pakkUtBlokksvar(pakker: readonly Blokkpakke[]): Blokksvar {
  const ut = {} as Blokksvar;
  for (const p of pakker) {
    const lister = pakkUtLister<RåttFunn>(p.pakke);
    const per = lister.length / Math.max(1, p.kilder.length);
    p.kilder.forEach((k, i) => {
      const fra = lister.slice(i * per, (i + 1) * per);
      const navn = k as Blokkilde;
      ut[navn] = ut[navn] ? ut[navn].concat(fra) : fra;
    });
  }
  return ut;
}

/** A worker's answer with its findings packed, and the buffers to hand over with it. */
export function pakketSvar(s: Arbeidersvar): { svar: Arbeidersvar; overfør: ArrayBuffer[] } {
  if ('funn' in s) {
    const funnpakke = pakk(s.funn);
    return { svar: { nr: s.nr, funnpakke }, overfør: overførbare(funnpakke) };
  }
  if ('blokkfunn' in s) {
    const blokkpakke = pakkBlokksvar(s.blokkfunn);
    return { svar: { nr: s.nr, blokkpakke }, overfør: overførbare(blokkpakke.pakke) };
  }
  return { svar: s, overfør: [] };
}
