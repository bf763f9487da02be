// A workbook's pivot caches keep their own copy of the source cells: numbers and dates with
// the source column's number format, in the records and in each field's shared items. A date
// of birth or an identity number there is found as it is shown and becomes a text item; the
// field's type flags are written anew and the cache is told to refresh when the file opens.
import { isoDatoKandidater, tallformatMedNummer, tallkandidater } from '../documents';
import { bytt, dekod, escAttr, type Kontorfinner } from './kontorxml';
import type { Kontordeler } from './kontorpakke';

const ITEM = /<((?:[\w.-]+:)?)([a-z])\b([^>]*?)\/>|<((?:[\w.-]+:)?)([a-z])\b([^>]*)>([\s\S]*?)<\/\4\5>/gu;
const attr = (tagg: string, navn: string): string | undefined =>
  new RegExp(`\\s${navn}\\s*=\\s*(["'])([\\s\\S]*?)\\1`, 'u').exec(tagg)?.[2];

interface Feltspor {
  endret: boolean;
  tall: number[];
  datoer: string[];
  arter: Set<string>;
}

/** Items of one list in order; a number or date item whose shown text holds a value becomes a text item. */
function rensItems(
  xml: string,
  feltFor: (k: number) => { kode: string; spor: Feltspor },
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
      const { kode, spor } = feltFor(k);
      const v = attr(attrs, 'v');
      if ((art === 'n' || art === 'd') && v !== undefined) {
        const verdi = dekod(v);
        const kandidater = art === 'd' ? isoDatoKandidater(verdi) : tallkandidater(verdi, kode, dato1904);
        for (const c of kandidater) {
          const ny = bytt(c, finn, { celle: '?' });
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
    const felt = [...xml.matchAll(/<((?:[\w.-]+:)?)cacheField\b([^>]*?)(?:\/>|>([\s\S]*?)<\/\1cacheField>)/gu)].map(
      (m) => ({
        kode: formatFor(Number(attr(m[2], 'numFmtId') ?? 0)),
        spor: { endret: false, tall: [], datoer: [], arter: new Set<string>() } as Feltspor,
      }),
    );
    const ingen = {
      kode: 'General',
      spor: { endret: false, tall: [], datoer: [], arter: new Set<string>() } as Feltspor,
    };
    const postdel = def.replace(/pivotCacheDefinition/iu, 'pivotCacheRecords');
    const poster = p.tekst(postdel);
    if (poster !== undefined) {
      const ny = poster.replace(
        /(<((?:[\w.-]+:)?)r\b[^>]*>)([\s\S]*?)(<\/\2r>)/gu,
        (_h, å: string, _p: string, indre: string, slutt: string) =>
          å + rensItems(indre, (k) => felt[k] ?? ingen, finn, dato1904) + slutt,
      );
      if (ny !== poster) p.settTekst(postdel, ny);
    }
    let i = -1;
    let nyDef = xml.replace(
      /(<((?:[\w.-]+:)?)cacheField\b[^>]*?>)([\s\S]*?)(<\/\2cacheField>)/gu,
      (hel, å: string, _p: string, indre: string, slutt: string) => {
        i++;
        const f = felt[i] ?? ingen;
        let ny = indre.replace(
          /(<((?:[\w.-]+:)?)sharedItems\b[^>]*>)([\s\S]*?)(<\/\2sharedItems>)/u,
          (_h, a: string, _q: string, items: string, b: string) => a + rensItems(items, () => f, finn, dato1904) + b,
        );
        if (!f.spor.endret) return ny === indre ? hel : å + ny + slutt;
        ny = ny.replace(/<(?:[\w.-]+:)?sharedItems\b[^>]*>/u, (t) => nyeFlagg(t, f.spor));
        // Grouping ranges of a changed field would show the old values.
        ny = ny.replace(/<(?:[\w.-]+:)?rangePr\b[^>]*>/gu, (t) =>
          t.replace(/\s(?:startDate|endDate|startNum|endNum|autoStart|autoEnd)\s*=\s*(["'])[\s\S]*?\1/gu, ''),
        );
        return å + ny + slutt;
      },
    );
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
