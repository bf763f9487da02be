// Turning an Office copy back: the code list inside the document tells what each short
// label stands for and is taken out; every code in every XML part is opened with the keys
// of this machine and replaced by its value; the pictures that carry sealed cut-outs get the
// pixels under their covers back; the key-id property goes. What the scrub took out of the
// copy (comments, picture metadata, embedded objects) does not come back.
import type { Kodeoppslag } from '../keys/koder';
import {
  finnKodeetiketter,
  type Nøkkelobjekt,
  hentUtsnitt,
  åpneUtsnitt,
  type Bildekodek,
  type Utsnittlimer,
  kodelisteMønster,
  lesKodeliste,
  normalLapp,
} from '../keys';
import { følgArknavn, Kontordeler, pakketype } from './kontorpakke';
import { ARKKODER, fjernEgenskap, fjernKodeliste, fjernNokkelEgenskap, lesNokkelEgenskap } from './kontorinnhold';
import { dekod, escAttr, renskXml, type Kontorfinner } from './kontorxml';
import { labelerIgjenIKontor, taptIKontor } from './tilbaketap';

export interface Kontortilbakeføring {
  bytes: Uint8Array;
  byttet: number;
  ukjente: Set<string>;
  utenTekst: Set<string>;
  tvetydige: string[];
  ikkeIListen: string[];
  /** Pictures of the package put back from their cut-outs, the pieces pasted, and the lines of those that were not. */
  bilder: number;
  områder: number;
  bildefeil: string[];
  /** Pictures with cut-outs left as they were, for want of picture work here. */
  utenKodek: number;
  /** Labels still standing in the restored parts, and the parts the scrub emptied in the copy. */
  igjen: string[];
  tapt: string[];
}

/** What the pictures' cut-outs are opened with: the keys, and the picture work that pastes them. */
export interface Kontorbilder {
  nøkler: readonly Pick<Nøkkelobjekt, 'åpne'>[];
  kodek: Bildekodek | Utsnittlimer | null;
}

const TEKSTDEL = /\.(?:xml|rels|vml)$/iu;

/** The key id an Office copy names in its properties; null for none or a package that does not open. */
export async function kontorkopiensNøkkel(bytes: Uint8Array): Promise<string | null> {
  try {
    return lesNokkelEgenskap(await Kontordeler.les(bytes));
  } catch {
    return null;
  }
}

/** A short label as a name of a named element writes it: "[Person 1b]" as "Person_1b". */
const navneform = (kort: string): string => kort.replace(/^\[|\]$/gu, '').replace(/[^\p{L}\p{N}_.]/gu, '_');
const esc = (s: string): string => s.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&');

/** The name forms of the code list's short labels, as whole words; null when there are none. */
function formerMønster(former: ReadonlyMap<string, string>): RegExp | null {
  if (!former.size) return null;
  return new RegExp(
    `(?<![\\p{L}\\p{N}])(?:${[...former.keys()]
      .sort((a, b) => b.length - a.length)
      .map(esc)
      .join('|')})(?![\\p{L}\\p{N}])`,
    'gu',
  );
}

/** Names of named elements: a defined name, a table, a sheet's code name, a pivot table. */
const NAVNGITT = /(<(?:[\w.-]+:)?(?:definedName|table|sheetPr|pivotTableDefinition)\b)([^>]*)>/gu;
const NAVNEATTR = /(\s(?:name|displayName|codeName)\s*=\s*")([^"]*)"/gu;
/**
 * A full code as a name writes it: brackets gone and "-" turned into "_", so that a name may go on
 * after it ("PERSON_X3K9…_Q7…_liste"); the value stops where the code characters do.
 */
const KODE_I_NAVN =
  /(?<![\p{L}\p{N}])([A-ZÆØÅ][A-ZÆØÅ.-]*)_([A-Za-z][A-Za-z0-9]{9,15})_([A-Za-z0-9]{26,})(?![\p{L}\p{N}])/gu;
const fullKode = (stamme: string, kode: string, verdi: string): string => `[${stamme}_${kode}-${verdi}]`;

/** The full codes the names of named elements hold, written back in their bracketed form. */
function koderINavn(xml: string): string[] {
  const ut: string[] = [];
  for (const m of xml.matchAll(NAVNGITT))
    for (const a of m[2].matchAll(NAVNEATTR))
      for (const k of dekod(a[2]).matchAll(KODE_I_NAVN)) ut.push(fullKode(k[1], k[2], k[3]));
  return ut;
}

/**
 * A defined name, table or pivot table cannot hold a label's brackets and blanks: the copy wrote
 * the label, or the full code, in its name form, and that form gets the value back, as a name still.
 */
function navnTilbake(
  xml: string,
  former: ReadonlyMap<string, string>,
  oppslag: Kodeoppslag,
): { xml: string; byttet: number } {
  let byttet = 0;
  const alle = formerMønster(former);
  const somNavn = (v: string): string => v.replace(/[^\p{L}\p{N}_.\\]/gu, '_');
  const ut = xml.replace(
    NAVNGITT,
    (_h, start: string, attrs: string) =>
      `${start}${attrs.replace(NAVNEATTR, (hel, før: string, v: string) => {
        let n = 0;
        let ny = dekod(v).replace(KODE_I_NAVN, (m, stamme: string, kode: string, verdi: string) => {
          const f = oppslag.finn(fullKode(stamme, kode, verdi));
          if (f.spans.length !== 1) return m;
          n++;
          return somNavn(f.spans[0].token);
        });
        if (alle)
          ny = ny.replace(alle, (m) => {
            n++;
            return somNavn(former.get(m)!);
          });
        if (!n) return hel;
        byttet += n;
        return `${før}${escAttr(ny)}"`;
      })}>`,
  );
  return { xml: byttet ? ut : xml, byttet };
}

/**
 * A sheet's name cannot hold a label's brackets, nor a full code, which is longer than a sheet
 * name may be: the copy wrote a label in its name form ("Person_1") and a full code as its stem
 * and code only. Each gets its value back, the code through the same code written in full
 * elsewhere in the copy, and every reference to the sheet follows. A name that could not be a
 * sheet's name once restored stays as the copy had it.
 */
function arknavnTilbake(
  p: Kontordeler,
  former: ReadonlyMap<string, string>,
  oppslag: Kodeoppslag,
  fulle: ReadonlyMap<string, string>,
): number {
  const bok = p.tekst('xl/workbook.xml');
  if (bok === undefined) return 0;
  const alle = formerMønster(former);
  let byttet = 0;
  const nye = new Map<string, string>();
  const nyBok = bok.replace(/(<sheet\b[^>]*\bname=")([^"]*)(")/gu, (hel, a: string, rå: string, b: string) => {
    const gammel = dekod(rå);
    let n = 0;
    let ny = alle
      ? gammel.replace(alle, (m) => {
          n++;
          return former.get(m)!;
        })
      : gammel;
    for (const e of finnKodeetiketter(ny).reverse()) {
      const full = e.verdi !== undefined ? e.tekst : fulle.get(`${e.type}\u0000${e.kode}`);
      if (full === undefined) continue;
      const f = oppslag.finn(full);
      if (f.spans.length !== 1) continue;
      ny = ny.slice(0, e.start) + f.spans[0].token + ny.slice(e.end);
      n++;
    }
    if (!n || ny === gammel || !ny.trim() || ny.length > 31 || /[[\]:*?/\\]/u.test(ny)) return hel;
    byttet += n;
    nye.set(gammel, ny);
    return `${a}${escAttr(ny)}${b}`;
  });
  if (!nye.size) return 0;
  p.settTekst('xl/workbook.xml', nyBok);
  følgArknavn(p, nye);
  return byttet;
}

export async function tilbakeførKontor(
  bytes: Uint8Array,
  oppslag: Kodeoppslag,
  bilder: Kontorbilder = { nøkler: [], kodek: null },
): Promise<Kontortilbakeføring> {
  const p = await Kontordeler.les(bytes);
  const type = pakketype([...p.deler.keys()]);
  const deler = [...p.deler.keys()].filter((n) => TEKSTDEL.test(n));
  // Codes may stand whole in the raw part, or only once the markup between runs is gone.
  await oppslag.forbered(
    deler.flatMap((n) => {
      const xml = p.tekst(n)!;
      return [xml, xml.replace(/<[^>]*>/gu, '\t'), dekod(xml.replace(/<[^>]*>/gu, '')), koderINavn(xml).join(' ')];
    }),
  );
  // The full codes of the package by their stem and code, for a code a sheet's name had to shorten.
  const fulle = new Map<string, string>();
  for (const n of deler)
    for (const e of finnKodeetiketter(dekod(p.tekst(n)!)))
      if (e.verdi !== undefined && !fulle.has(`${e.type}\u0000${e.kode}`))
        fulle.set(`${e.type}\u0000${e.kode}`, e.tekst);
  // Read: the property that kept them goes, and its codes are not counted as restored.
  fjernEgenskap(p, ARKKODER);

  const ukjente = new Set<string>();
  const utenTekst = new Set<string>();
  const tvetydige: string[] = [];
  const ikkeIListen: string[] = [];
  const kart = new Map<string, string>();
  const navneformer = new Map<string, string>();
  const liste = fjernKodeliste(p, type);
  if (liste !== null) {
    for (const [kort, full] of lesKodeliste(liste)) {
      const f = oppslag.finn(full);
      if (f.spans.length !== 1) {
        for (const u of [...f.ukjente, ...f.utenTekst]) ukjente.add(u);
        continue;
      }
      const n = normalLapp(kort);
      navneformer.set(navneform(kort), f.spans[0].token);
      const før = kart.get(n);
      if (før === undefined) kart.set(n, f.spans[0].token);
      else if (før !== f.spans[0].token && !tvetydige.includes(kort)) tvetydige.push(kort);
    }
  }
  const mønster = kodelisteMønster([...kart.keys()]);

  let byttet = type === 'xlsx' ? arknavnTilbake(p, navneformer, oppslag, fulle) : 0;
  // A code or label the text holds across runs (Word splits runs where an edit was made, or a
  // spelling mark stands) is no string of the part: the copy's own run-aware rewriter puts its
  // value back first, in the parts where such a one stands; the rest is replaced part by part.
  const finnKode: Kontorfinner = (tekst) => {
    const spenn = oppslag.finn(tekst).spans.map(({ start, end, token }) => ({ start, end, token }));
    if (mønster)
      for (const m of tekst.matchAll(mønster)) {
        const v = kart.get(normalLapp(m[0]));
        const slutt = m.index + m[0].length;
        if (v !== undefined && !spenn.some((x) => x.start < slutt && m.index < x.end))
          spenn.push({ start: m.index, end: slutt, token: v });
      }
    return spenn.sort((a, b) => a.start - b.start);
  };
  const koderITekst = (tekst: string): number => finnKode(tekst).length;
  for (const n of deler) {
    const xml = p.tekst(n);
    if (xml === undefined) continue;
    const delt = koderITekst(dekod(xml.replace(/<[^>]*>/gu, ''))) - koderITekst(dekod(xml.replace(/<[^>]*>/gu, '\t')));
    if (delt <= 0) continue;
    const ny = renskXml(xml, finnKode, { strukturert: /^(?:word|xl|ppt|docprops)\//iu.test(n) }).xml;
    if (ny === xml) continue;
    byttet += koderITekst(dekod(xml.replace(/<[^>]*>/gu, ''))) - koderITekst(dekod(ny.replace(/<[^>]*>/gu, '')));
    p.settTekst(n, ny);
  }
  for (const n of deler) {
    const xml = p.tekst(n);
    if (xml === undefined) continue;
    // Names first: the general pass would put a value with its blanks where only a name may stand.
    const navn = navnTilbake(xml, navneformer, oppslag);
    byttet += navn.byttet;
    const g = oppslag.gjørOm(navn.xml, escAttr);
    for (const u of g.ukjente) ukjente.add(u);
    for (const u of g.utenTekst) utenTekst.add(u);
    byttet += g.byttet;
    let ny = g.tekst;
    if (mønster) {
      ny = ny.replace(mønster, (m) => {
        const v = kart.get(normalLapp(m));
        if (v === undefined) return m;
        byttet++;
        return escAttr(v);
      });
    }
    if (ny !== xml) p.settTekst(n, ny);
  }
  for (const m of liste === null
    ? []
    : [...p.deler.keys()]
        .filter((n) => TEKSTDEL.test(n))
        .flatMap((n) => [...p.tekst(n)!.matchAll(/\[[A-ZÆØÅ][\p{L}.-]* \d+[a-z]{0,2}\]/gu)])) {
    if (!ikkeIListen.includes(m[0])) ikkeIListen.push(m[0]);
  }
  let gjort = 0;
  let områder = 0;
  let utenKodek = 0;
  const bildefeil: string[] = [];
  for (const [n, d] of [...p.deler]) {
    if (TEKSTDEL.test(n) || !hentUtsnitt(d)) continue;
    if (!bilder.kodek) {
      utenKodek++;
      continue;
    }
    try {
      const r = await åpneUtsnitt(d, bilder.nøkler, bilder.kodek);
      if (!r) continue;
      p.deler.set(n, r.bytes);
      gjort++;
      områder += r.områder;
    } catch (e) {
      bildefeil.push(`${n}: ${e instanceof Error ? e.message : String(e)}`);
    }
  }
  fjernNokkelEgenskap(p);
  const igjen = labelerIgjenIKontor(p);
  const tapt = taptIKontor(p);
  return {
    igjen,
    tapt,
    bytes: await p.bytes(),
    byttet,
    ukjente,
    utenTekst,
    tvetydige,
    ikkeIListen,
    bilder: gjort,
    områder,
    bildefeil,
    utenKodek,
  };
}
