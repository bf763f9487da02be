// A workbook's pivot caches keep their own copy of the source cells: numbers and dates with
// the source column's number format, in the records and in each field's shared items. A date
// of birth or an identity number there is found as it is shown and becomes a text item; the
// field's type flags are written anew and the cache is told to refresh when the file opens.
import { isoDatoKandidater, tallformatMedNummer, tallkandidater } from '../documents';
import { strengtekst } from './kontorceller';
import { bytt, dekod, escAttr, type Kontorfinner } from './kontorxml';
import type { Kontordeler } from './kontorpakke';
import { målFor } from './kontorrelasjon';

const ITEM = /<((?:[\w.-]+:)?)([a-z])\b([^>]*?)\/>|<((?:[\w.-]+:)?)([a-z])\b([^>]*)>([\s\S]*?)<\/\4\5>/gu;
const attr = (tagg: string, navn: string): string | undefined =>
  new RegExp(`\\s${navn}\\s*=\\s*(["'])([\\s\\S]*?)\\1`, 'u').exec(tagg)?.[2];

interface Feltspor {
  endret: boolean;
  tall: number[];
  datoer: string[];
  arter: Set<string>;
}

/** The workbook's sheets in order, with the part each one is. */
function arkene(p: Kontordeler): { navn: string; sti: string }[] {
  const relsSti = 'xl/_rels/workbook.xml.rels';
  const mål = new Map<string, string>();
  for (const m of (p.tekst(relsSti) ?? '').matchAll(/<Relationship\b[^>]*>/gu)) {
    const id = attr(m[0], 'Id');
    const t = attr(m[0], 'Target');
    if (id && t) mål.set(id, målFor(relsSti, dekod(t)));
  }
  return [...(p.tekst('xl/workbook.xml') ?? '').matchAll(/<(?:[\w.-]+:)?sheet\b[^>]*>/gu)].map((m) => ({
    navn: dekod(attr(m[0], 'name') ?? ''),
    sti: mål.get(/\s[\w.-]+:id\s*=\s*["']([^"']*)["']/u.exec(m[0])?.[1] ?? '') ?? '',
  }));
}

const kolonne = (bokstaver: string): number => [...bokstaver].reduce((n, c) => n * 26 + c.charCodeAt(0) - 64, 0) - 1;
/** A range "A1:C10" (with or without "$"): its first and last column and its first row. */
function område(ref: string): { fra: number; til: number; rad: number } | null {
  const m = /^\$?([A-Z]{1,3})\$?(\d+):\$?([A-Z]{1,3})\$?\d+$/u.exec(ref.trim().toUpperCase());
  return m ? { fra: kolonne(m[1]), til: kolonne(m[3]), rad: Number(m[2]) } : null;
}
const likNavn = (a: string, b: string): boolean => {
  const n = (s: string) => s.normalize('NFC').replace(/\s+/gu, ' ').trim().toLowerCase();
  return n(a) === n(b);
};
const utenAnførsel = (navn: string): string =>
  navn
    .trim()
    .replace(/^'([\s\S]*)'$/u, '$1')
    .replace(/''/gu, "'");

/** The texts of a sheet's row, by column index. */
function radtekster(p: Kontordeler, sti: string, rad: number): Map<number, string> {
  const xml = p.tekst(sti) ?? '';
  const delte = [...(p.tekst('xl/sharedStrings.xml') ?? '').matchAll(/<si\b[^>]*?(?:\/>|>([\s\S]*?)<\/si>)/gu)].map(
    (m) => strengtekst(m[1] ?? ''),
  );
  const ut = new Map<number, string>();
  for (const m of xml.matchAll(/<c\b([^>]*?)(?:\/>|>([\s\S]*?)<\/c>)/gu)) {
    const ref = /^([A-Z]{1,3})(\d+)$/u.exec(attr(m[1], 'r') ?? '');
    if (!ref || Number(ref[2]) !== rad) continue;
    const innhold = m[2] ?? '';
    const type = attr(m[1], 't');
    const v = /<v\b[^>]*>([\s\S]*?)<\/v>/u.exec(innhold)?.[1];
    const is = /<is\b[^>]*>([\s\S]*?)<\/is>/u.exec(innhold)?.[1];
    ut.set(
      kolonne(ref[1]),
      type === 's' ? (delte[Number(v ?? -1)] ?? '') : is !== undefined ? strengtekst(is) : dekod(v ?? ''),
    );
  }
  return ut;
}

/**
 * The cell key of each cache field, when the cache's source is a range of this workbook whose
 * header row names the fields one for one; otherwise none, and every field is some cell ("?").
 */
export function pivotkolonner(p: Kontordeler, def: string): (string | undefined)[] {
  const kilde = /<(?:[\w.-]+:)?worksheetSource\b[^>]*>/u.exec(def)?.[0];
  // A source in another workbook (through a relationship) is not this workbook's columns.
  if (!kilde || /\s[\w.-]+:id\s*=/u.test(kilde)) return [];
  const ark = arkene(p);
  let rom: ReturnType<typeof område> = null;
  let sti = '';
  const ref = attr(kilde, 'ref');
  const navn = attr(kilde, 'name');
  if (ref !== undefined && attr(kilde, 'sheet') !== undefined) {
    const arknavn = utenAnførsel(dekod(attr(kilde, 'sheet')!));
    sti = ark.find((a) => a.navn.toLowerCase() === arknavn.toLowerCase())?.sti ?? '';
    rom = område(dekod(ref));
  } else if (navn !== undefined) {
    const ønsket = dekod(navn);
    const tabell = [...p.deler.keys()].find((n) => {
      if (!/^xl\/tables\/[^/]+\.xml$/iu.test(n)) return false;
      const t = /<(?:[\w.-]+:)?table\b[^>]*>/u.exec(p.tekst(n) ?? '')?.[0] ?? '';
      return [attr(t, 'name'), attr(t, 'displayName')].some((x) => x !== undefined && dekod(x) === ønsket);
    });
    if (tabell) {
      const t = /<(?:[\w.-]+:)?table\b[^>]*>/u.exec(p.tekst(tabell) ?? '')?.[0] ?? '';
      rom = område(dekod(attr(t, 'ref') ?? ''));
      const eier = [...p.deler.keys()].find((n) => {
        const m = /^(xl\/worksheets\/)_rels\/([^/]+)\.rels$/iu.exec(n);
        if (!m) return false;
        return [...(p.tekst(n) ?? '').matchAll(/<Relationship\b[^>]*>/gu)].some(
          (r) => målFor(n, dekod(attr(r[0], 'Target') ?? '')) === tabell,
        );
      });
      sti = eier ? eier.replace(/_rels\/([^/]+)\.rels$/u, '$1') : '';
    } else {
      const bok = p.tekst('xl/workbook.xml') ?? '';
      for (const m of bok.matchAll(/<(?:[\w.-]+:)?definedName\b([^>]*)>([\s\S]*?)<\/(?:[\w.-]+:)?definedName>/gu)) {
        if (attr(m[1], 'localSheetId') !== undefined || dekod(attr(m[1], 'name') ?? '') !== ønsket) continue;
        const d = /^(.+)!([$A-Za-z0-9:]+)$/u.exec(dekod(m[2]).trim());
        if (!d) break;
        const arknavn = utenAnførsel(d[1]);
        sti = ark.find((a) => a.navn.toLowerCase() === arknavn.toLowerCase())?.sti ?? '';
        rom = område(d[2]);
        break;
      }
    }
  }
  const indeks = ark.findIndex((a) => a.sti === sti);
  if (!rom || !sti || indeks < 0 || rom.til < rom.fra) return [];
  const felt = [...def.matchAll(/<(?:[\w.-]+:)?cacheField\b[^>]*>/gu)].map((m) => m[0]);
  const fraKilden = felt.flatMap((f, i) => (/\sdatabaseField\s*=\s*["'](?:0|false)["']/u.test(f) ? [] : [i]));
  if (fraKilden.length !== rom.til - rom.fra + 1) return [];
  const topp = radtekster(p, sti, rom.rad);
  if (!fraKilden.every((i, k) => likNavn(dekod(attr(felt[i], 'name') ?? ''), topp.get(rom!.fra + k) ?? ''))) return [];
  const ut: (string | undefined)[] = [];
  fraKilden.forEach((i, k) => {
    ut[i] = `${indeks}:${rom!.fra + k}`;
  });
  return ut;
}

/** Items of one list in order; a number or date item whose shown text holds a value becomes a text item. */
function rensItems(
  xml: string,
  feltFor: (k: number) => { kode: string; celle: string; spor: Feltspor },
  finn: Kontorfinner,
  dato1904: boolean,
): string {
  let k = -1;
  return xml.replace(
    ITEM,
    (
      hel,
      p1: string | undefined,
      a1: string | undefined,
      at1: string | undefined,
      p2: string,
      a2: string,
      at2: string,
    ) => {
      k++;
      const pre = p1 ?? p2 ?? '';
      const art = a1 ?? a2;
      const attrs = at1 ?? at2 ?? '';
      const { kode, celle, spor } = feltFor(k);
      const v = attr(attrs, 'v');
      if ((art === 'n' || art === 'd') && v !== undefined) {
        const verdi = dekod(v);
        const kandidater = art === 'd' ? isoDatoKandidater(verdi) : tallkandidater(verdi, kode, dato1904);
        for (const c of kandidater) {
          const ny = bytt(c, finn, { celle });
          if (ny === c) continue;
          spor.endret = true;
          spor.arter.add('s');
          return `<${pre}s v="${escAttr(ny)}"/>`;
        }
        spor.arter.add(art);
        if (art === 'n' && Number.isFinite(Number(verdi))) spor.tall.push(Number(verdi));
        if (art === 'd') spor.datoer.push(verdi);
        return hel;
      }
      spor.arter.add(art);
      return hel;
    },
  );
}

/** The shared items' flags, written anew for a field whose items changed kind. */
function nyeFlagg(tagg: string, spor: Feltspor): string {
  const uten = tagg.replace(/\s(?:minDate|maxDate|minValue|maxValue|contains\w+)\s*=\s*(["'])[\s\S]*?\1/gu, '');
  const arter = new Set([...spor.arter].filter((a) => a === 'n' || a === 'd' || a === 's'));
  const f: string[] = ['containsSemiMixedTypes="1"', 'containsNonDate="1"'];
  if (spor.datoer.length) f.push('containsDate="1"');
  f.push('containsString="1"');
  if (arter.size > 1) f.push('containsMixedTypes="1"');
  if (spor.tall.length) {
    f.push('containsNumber="1"');
    if (spor.tall.every(Number.isInteger)) f.push('containsInteger="1"');
    f.push(`minValue="${Math.min(...spor.tall)}"`, `maxValue="${Math.max(...spor.tall)}"`);
  }
  if (spor.datoer.length) {
    const d = [...spor.datoer].sort();
    f.push(`minDate="${escAttr(d[0])}"`, `maxDate="${escAttr(d[d.length - 1])}"`);
  }
  return uten.replace(/^<([\w.:-]+)/u, `<$1 ${f.join(' ')}`);
}

/** Each cache field's content, in order, given to `endre` with the field's index (an empty field counts). */
function overFelt(xml: string, endre: (i: number, indre: string) => string): string {
  let i = -1;
  return xml.replace(
    /(<((?:[\w.-]+:)?)cacheField\b[^>]*?)(\/>|>([\s\S]*?)(<\/\2cacheField>))/gu,
    (hel, å: string, _p: string, _r: string, indre: string | undefined, slutt: string | undefined) => {
      i++;
      if (indre === undefined) return hel;
      const ny = endre(i, indre);
      return ny === indre ? hel : `${å}>${ny}${slutt}`;
    },
  );
}

/**
 * The records part of a cache definition: the one its relationships name, else the part named
 * as the definition with "pivotCacheRecords" for "pivotCacheDefinition" (any case).
 */
function postdelFor(p: Kontordeler, def: string): string | undefined {
  const rels = def.replace(/([^/]+)$/u, '_rels/$1.rels');
  const finnes = (navn: string): string | undefined => {
    const l = navn.toLowerCase();
    return p.deler.has(navn) ? navn : [...p.deler.keys()].find((n) => n.toLowerCase() === l);
  };
  for (const m of (p.tekst(finnes(rels) ?? rels) ?? '').matchAll(/<(?:[\w.-]+:)?Relationship\b[^>]*>/gu)) {
    const type = attr(m[0], 'Type') ?? '';
    const mål = attr(m[0], 'Target');
    if (!/\/pivotCacheRecords$/iu.test(type) || mål === undefined) continue;
    if (/\sTargetMode\s*=\s*["']External["']/iu.test(m[0])) continue;
    const sti = finnes(målFor(rels, dekod(mål)));
    if (sti !== undefined) return sti;
  }
  return finnes(def.replace(/pivotcachedefinition/iu, 'pivotCacheRecords'));
}

/** Whether a start or end of the field's grouping ranges shows a value the field's finder replaces. */
function rammeViserVerdi(
  indre: string,
  f: { kode: string; celle: string },
  finn: Kontorfinner,
  dato1904: boolean,
): boolean {
  for (const m of indre.matchAll(/<(?:[\w.-]+:)?rangePr\b[^>]*>/gu))
    for (const navn of ['startDate', 'endDate', 'startNum', 'endNum']) {
      const v = attr(m[0], navn);
      if (v === undefined) continue;
      const verdi = dekod(v);
      const kandidater = navn.endsWith('Date') ? isoDatoKandidater(verdi) : tallkandidater(verdi, f.kode, dato1904);
      if (kandidater.some((c) => bytt(c, finn, { celle: f.celle }) !== c)) return true;
    }
  return false;
}

/** Grouping ranges without their ends (they are found again on refresh) and open-ended labels cut to "<" or ">". */
function utenRammer(indre: string): string {
  return indre
    .replace(/<(?:[\w.-]+:)?rangePr\b[^>]*>/gu, (t) =>
      t.replace(/\s(?:startDate|endDate|startNum|endNum|autoStart|autoEnd)\s*=\s*(["'])[\s\S]*?\1/gu, ''),
    )
    .replace(
      /(<((?:[\w.-]+:)?)groupItems\b[^>]*>)([\s\S]*?)(<\/\2groupItems>)/gu,
      (_h, a: string, _p: string, items: string, b: string) =>
        a +
        items.replace(
          /(<(?:[\w.-]+:)?s\b[^>]*?\sv\s*=\s*)(["'])([\s\S]*?)\2/gu,
          (hel, før: string, _q: string, v: string) => {
            const tekst = dekod(v);
            return /^[<>]/u.test(tekst) && tekst.length > 1 ? `${før}"${escAttr(tekst[0])}"` : hel;
          },
        ) +
        b,
    );
}

const settOppfrisk = (xml: string): string =>
  xml.replace(/<((?:[\w.-]+:)?)pivotCacheDefinition\b[^>]*>/u, (t) =>
    /\srefreshOnLoad\s*=/u.test(t)
      ? t.replace(/\srefreshOnLoad\s*=\s*(["'])[^"']*\1/u, ' refreshOnLoad="1"')
      : t.replace(/^<([\w.:-]+)/u, '<$1 refreshOnLoad="1"'),
  );

/** Cleans every pivot cache of the workbook; answers the number of items changed. */
export function rensPivotbuffere(p: Kontordeler, finn: Kontorfinner, dato1904: boolean): number {
  const formatFor = tallformatMedNummer(p.tekst('xl/styles.xml') ?? '');
  let endret = 0;
  for (const def of [...p.deler.keys()].filter((n) => /^xl\/pivotCache\/pivotCacheDefinition[^/]*\.xml$/iu.test(n))) {
    const xml = p.tekst(def);
    if (xml === undefined) continue;
    // A field that comes from a column of this workbook is searched as a cell of that column.
    const kolonner = pivotkolonner(p, xml);
    const felt = [...xml.matchAll(/<((?:[\w.-]+:)?)cacheField\b([^>]*?)(?:\/>|>([\s\S]*?)<\/\1cacheField>)/gu)].map(
      (m, i) => ({
        kode: formatFor(Number(attr(m[2], 'numFmtId') ?? 0)),
        celle: kolonner[i] ?? '?',
        spor: { endret: false, tall: [], datoer: [], arter: new Set<string>() } as Feltspor,
      }),
    );
    const ingen = {
      kode: 'General',
      celle: '?',
      spor: { endret: false, tall: [], datoer: [], arter: new Set<string>() } as Feltspor,
    };
    const postdel = postdelFor(p, def);
    const poster = postdel === undefined ? undefined : p.tekst(postdel);
    if (postdel !== undefined && poster !== undefined) {
      const ny = poster.replace(
        /(<((?:[\w.-]+:)?)r\b[^>]*>)([\s\S]*?)(<\/\2r>)/gu,
        (_h, å: string, _p: string, indre: string, slutt: string) =>
          å + rensItems(indre, (k) => felt[k] ?? ingen, finn, dato1904) + slutt,
      );
      if (ny !== poster) p.settTekst(postdel, ny);
    }
    let nyDef = overFelt(xml, (i, indre) => {
      const f = felt[i] ?? ingen;
      const ny = indre.replace(
        /(<((?:[\w.-]+:)?)sharedItems\b[^>]*>)([\s\S]*?)(<\/\2sharedItems>)/u,
        (_h, a: string, _q: string, items: string, b: string) => a + rensItems(items, () => f, finn, dato1904) + b,
      );
      return f.spor.endret ? ny.replace(/<(?:[\w.-]+:)?sharedItems\b[^>]*>/u, (t) => nyeFlagg(t, f.spor)) : ny;
    });
    // Grouping keeps the ends of its ranges and labels such as "<15.03.1985": a field grouped
    // on a changed field, a changed field itself, or one whose range ends show a value loses them.
    nyDef = overFelt(nyDef, (i, indre) => {
      const f = felt[i] ?? ingen;
      const gruppe = /<(?:[\w.-]+:)?fieldGroup\b[^>]*>/u.exec(indre)?.[0];
      if (gruppe === undefined) return indre;
      const base = attr(gruppe, 'base');
      const grunnEndret = base !== undefined && felt[Number(base)]?.spor.endret === true;
      return f.spor.endret || grunnEndret || rammeViserVerdi(indre, f, finn, dato1904) ? utenRammer(indre) : indre;
    });
    const n = felt.filter((f) => f.spor.endret).length;
    if (n) {
      nyDef = settOppfrisk(nyDef);
      endret += n;
    }
    if (nyDef !== xml) p.settTekst(def, nyDef);
  }
  return endret;
}

/** After the general scrub: number items that became a token are text items, and the cache refreshes. */
export function etterPivot(navn: string, xml: string): string {
  let endret = false;
  let ny = xml.replace(
    /<((?:[\w.-]+:)?)n\b([^>]*?)\sv\s*=\s*(["'])(\[[^"']*)\3([^>]*?)\/>/gu,
    (_h, p: string, a: string, _q: string, v: string, b: string) => {
      endret = true;
      return `<${p}s${a} v="${v}"${b}/>`;
    },
  );
  if (/pivotCacheDefinition/iu.test(navn)) {
    ny = ny.replace(/\s(?:minValue|maxValue)\s*=\s*(["'])\[[^"']*\1/gu, () => {
      endret = true;
      return '';
    });
    if (endret) ny = settOppfrisk(ny);
  }
  return ny;
}

/** Stands in for a pivot item's number while the general scrub runs. */
const PIVOTTALL = 'nivra-tall';
const TALLITEM = /(<(?:[\w.-]+:)?n\b[^>]*?\sv\s*=\s*)(["'])([^"']*)\2/gu;

/**
 * A pivot cache's numbers were judged in their own fields, with their columns' decisions: the
 * general scrub searches attribute values with no column, and would take a kept number for a
 * value. Each number item of the records (the whole part) and of a definition's sharedItems
 * is swapped for a stand-in while it runs, and put back after.
 */
export function beskyttPivottall(navn: string, xml: string): { xml: string; tilbake: (xml: string) => string } {
  const tall: string[] = [];
  const vekk = (s: string): string =>
    s.replace(TALLITEM, (_h, a: string, q: string, v: string) => {
      tall.push(v);
      return `${a}${q}${PIVOTTALL}${q}`;
    });
  const ut = /pivotCacheRecords/iu.test(navn)
    ? vekk(xml)
    : /pivotCacheDefinition/iu.test(navn)
      ? xml.replace(/<((?:[\w.-]+:)?)sharedItems\b(?:\s[^>]*)?(?<!\/)>[\s\S]*?<\/\1sharedItems>/gu, vekk)
      : xml;
  return {
    xml: ut,
    tilbake: (renset) => {
      let i = 0;
      return renset.replace(
        new RegExp(`(<(?:[\\w.-]+:)?n\\b[^>]*?\\sv\\s*=\\s*)(["'])${PIVOTTALL}\\2`, 'gu'),
        (h, a: string, q: string) => (i < tall.length ? `${a}${q}${tall[i++]}${q}` : h),
      );
    },
  };
}
