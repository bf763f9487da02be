// Turning an Office copy back: the code list inside the document tells what each short
// label stands for and is taken out; every code in every XML part is opened with the keys
// of this machine and replaced by its value; the pictures that carry sealed cut-outs get the
// pixels under their covers back; the key-id property goes. What the scrub took out of the
// copy (comments, picture metadata, embedded objects) does not come back.
import type { Kodeoppslag } from '../keys/koder';
import {
  type Nøkkelobjekt,
  hentUtsnitt,
  åpneUtsnitt,
  type Bildekodek,
  type Utsnittlimer,
  kodelisteMønster,
  lesKodeliste,
  normalLapp,
} from '../keys';
import { Kontordeler, pakketype } from './kontorpakke';
import { fjernKodeliste, fjernNokkelEgenskap, lesNokkelEgenskap } from './kontorinnhold';
import { dekod, escAttr } from './kontorxml';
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

/**
 * A defined name, table or pivot table cannot hold a label's brackets and blanks: the copy wrote
 * the label in its name form, and that form gets the value back, as a name still.
 */
function navnTilbake(xml: string, former: ReadonlyMap<string, string>): { xml: string; byttet: number } {
  let byttet = 0;
  const alle = new RegExp(
    `(?<![\\p{L}\\p{N}])(?:${[...former.keys()]
      .sort((a, b) => b.length - a.length)
      .map(esc)
      .join('|')})(?![\\p{L}\\p{N}])`,
    'gu',
  );
  const ut = xml.replace(
    /(<(?:[\w.-]+:)?(?:definedName|table|sheetPr|pivotTableDefinition)\b)([^>]*)>/gu,
    (_h, start: string, attrs: string) =>
      `${start}${attrs.replace(/(\s(?:name|displayName|codeName)\s*=\s*")([^"]*)"/gu, (_a, før: string, v: string) => {
        const ny = dekod(v).replace(alle, (m) => {
          byttet++;
          return former.get(m)!.replace(/[^\p{L}\p{N}_.\\]/gu, '_');
        });
        return `${før}${escAttr(ny)}"`;
      })}>`,
  );
  return { xml: byttet ? ut : xml, byttet };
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
      return [xml, xml.replace(/<[^>]*>/gu, '\t'), dekod(xml.replace(/<[^>]*>/gu, ''))];
    }),
  );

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

  let byttet = 0;
  for (const n of deler) {
    const xml = p.tekst(n);
    if (xml === undefined) continue;
    const g = oppslag.gjørOm(xml, escAttr);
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
    if (navneformer.size) {
      const r = navnTilbake(ny, navneformer);
      ny = r.xml;
      byttet += r.byttet;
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
