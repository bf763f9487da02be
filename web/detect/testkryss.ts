// The folder-wide pass as it was before it scanned each document once: one date pattern for
// every national number of the run, run over every document. Kept only as the reference the
// one-scan pass is held to, finding for finding, in kryss.test.ts.
import type { Funn } from './kategorier';
import { lagFunn, normalFnr } from './overlapp';
import { fødselsdatomønster } from './regler';
import { STIDOKUMENT as STIDOKUMENT_ID } from './stier';
import type { Kryssdokument } from './kryss';

const DATOFORMÅL =
  /(?<![\p{L}])(?:levering|leverings|faktura|forfall|forfalls|ordre|bestilling|bestillings|stiftet|stiftelses|etablert|etablerings|grunnlagt|kontrakt|kontrakts|avtale|møte|frist|betalings|utløps|gyldig|kjøps|salgs|bokførings|periode|åpnet|bygget|levert|fakturert|betalt|signert|inngått)(?:dato|dag)?(?:[ \t]+(?:den|per|fra|til))?[ \t]*[:.]?[ \t]*$/iu;

const SAKSNUMMER = /^(\p{Lu}{1,4})-((?:19|20)\d\d)-(\d{3,7})$/u;

const overlapper = (liste: readonly Funn[], a: number, b: number): boolean =>
  liste.some((f) => f.start < b && a < f.end);

function perDokument(funn: readonly Funn[]): Map<string, Funn[]> {
  const m = new Map<string, Funn[]>();
  for (const f of funn) {
    let l = m.get(f.fileId);
    if (!l) m.set(f.fileId, (l = []));
    l.push(f);
  }
  return m;
}

/** Birth dates of the run's national numbers, written as dates in any document. */
function fødselsdatoer(dokumenter: readonly Kryssdokument[], funn: readonly Funn[], per: Map<string, Funn[]>): Funn[] {
  const numre = new Set<string>();
  for (const f of funn) if (f.type === 'fnr' || f.type === 'dnr') numre.add(normalFnr(f.helhet ?? f.text));
  const mønstre = [...numre].map(fødselsdatomønster).filter((m): m is RegExp => !!m);
  if (mønstre.length === 0) return [];
  const ut: Funn[] = [];
  for (const d of dokumenter) {
    const egne = per.get(d.id) ?? [];
    const nye: Funn[] = [];
    for (const mønster of mønstre) {
      mønster.lastIndex = 0;
      for (const m of d.text.matchAll(mønster)) {
        const [a, b] = [m.index, m.index + m[0].length];
        if (DATOFORMÅL.test(d.text.slice(Math.max(0, a - 40), a))) continue;
        const eksisterende = egne.filter((f) => f.start < b && a < f.end);
        // A date the document already has is the same finding, now known as a birth date.
        for (const f of eksisterende) if (f.type === 'date' && !f.fødselsdato) ut.push({ ...f, fødselsdato: true });
        if (eksisterende.length > 0 || overlapper(nye, a, b)) continue;
        const f = lagFunn(
          { type: 'date', text: m[0], start: a, end: b, confidence: 0.9, source: 'regel', fødselsdato: true },
          d.id,
        );
        nye.push(f);
      }
    }
    for (const f of nye) ut.push(f);
  }
  return ut;
}

/** Case numbers of the numbering schemes found with their labels, anywhere in the run. */
function saksfamilier(dokumenter: readonly Kryssdokument[], per: Map<string, Funn[]>, ekstra: readonly Funn[]): Funn[] {
  const familier = new Set<string>();
  for (const [id, liste] of per) {
    if (id === STIDOKUMENT_ID) continue;
    for (const f of liste) {
      if (f.type !== 'saksnr' || f.source !== 'regel') continue;
      const m = SAKSNUMMER.exec(f.text.trim());
      if (!m) continue;
      const [, prefiks, , tall] = m;
      const sifre = prefiks.length >= 2 && tall.length <= 5 ? '\\d{3,5}' : `\\d{${tall.length}}`;
      familier.add(`${prefiks}-(?:19|20)\\d\\d-${sifre}`);
    }
  }
  if (familier.size === 0) return [];
  const mønster = new RegExp(
    `(?<![\\p{L}\\p{N}-])(?:${[...familier].join('|')})(?![\\p{L}\\p{N}]|-[\\p{L}\\p{N}])`,
    'gu',
  );
  const ut: Funn[] = [];
  for (const d of dokumenter) {
    const egne = [...(per.get(d.id) ?? []), ...ekstra.filter((f) => f.fileId === d.id)];
    const nye: Funn[] = [];
    for (const m of d.text.matchAll(mønster)) {
      const [a, b] = [m.index, m.index + m[0].length];
      if (overlapper(egne, a, b) || overlapper(nye, a, b)) continue;
      nye.push(lagFunn({ type: 'saksnr', text: m[0], start: a, end: b, confidence: 0.8, source: 'regel' }, d.id));
    }
    for (const f of nye) ut.push(f);
  }
  return ut;
}

/**
 * The extra findings of a run after every document was detected: birth dates of the found
 * national numbers, and case numbers of the found numbering schemes (in the file and folder
 * names too, under the id "__stier__"). A date already found comes back with its birth-date
 * mark, under its own id, for the caller to put in its place.
 */
export function finnStifunnEnEtterEn(
  dokumenter: readonly Kryssdokument[],
  funn: readonly Funn[],
  stier: readonly string[] = [],
): Funn[] {
  const per = perDokument(funn);
  const datoer = fødselsdatoer(dokumenter, funn, per);
  const alle = stier.length > 0 ? [...dokumenter, { id: STIDOKUMENT_ID, text: stier.join('\n') }] : dokumenter;
  return [...datoer, ...saksfamilier(alle, per, datoer)];
}

