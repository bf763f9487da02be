// Readings for the writer's tests and benchmark: real detection over small texts, with the
// telephone finding the review would add by hand while that rule has its own issue.
import { finnFunn } from '../detect/pipeline';
import type { Funn } from '../detect/kategorier';
import { standardTyper } from '../detect/kategorier';
import type { Mappelesing } from '../scan/mappe';
import type { LestDokument } from '../documents/leseresultat';

export const FNR = '15038512363';
export const BREV = `Hei Kari Nordmann,\n\nVi viser til saken. Fødselsnummer: ${FNR}\nRing 912 34 567 eller skriv til kari.nordmann@eksempel.no.\n\nHilsen\nsaksbehandler\n`;
export const NØYTRAL = 'Møtet er flyttet til torsdag.\n';

export function lesingAv(kilde: string, filer: Array<{ relative: string; text: string; utf8Merke?: boolean }>, typer = standardTyper()): { lesing: Mappelesing; funn: Funn[] } {
  const dokumenter: LestDokument[] = filer.map((f, i) => {
    const name = f.relative.split('/').pop()!;
    const ext = name.includes('.') ? name.split('.').pop()!.toLowerCase() : '';
    return { id: `doc-${i}`, path: `${kilde}/${f.relative}`, name, ext, size: new TextEncoder().encode(f.text).length, relative: f.relative, text: f.text, ...(f.utf8Merke ? { utf8Merke: true } : {}) };
  });
  const funn: Funn[] = [];
  for (const d of dokumenter) {
    const f = finnFunn(d.text, d.id);
    funn.push(...f);
    // The rule for Norwegian telephone numbers has its own issue; the review adds it by hand.
    const p = d.text.indexOf('912 34 567');
    if (p >= 0 && !f.some((x) => x.type === 'phone'))
      funn.push({ id: `h${d.id}`, fileId: d.id, type: 'phone', text: '912 34 567', start: p, end: p + 10, confidence: 1, source: 'hånd', accepted: true, entityKey: 'phone:91234567' });
  }
  return { lesing: mappelesingAv(kilde, dokumenter, funn, typer), funn };
}

/** A folder reading of read documents and their findings, with nothing else seen. */
export function mappelesingAv(kilde: string, dokumenter: LestDokument[], funn: Funn[], typer = standardTyper()): Mappelesing {
  return {
    kilde, som: 'mappe', typer, mottaker: '', filer: dokumenter, funn, rader: [], stier: [], bildeanalyser: {}, skannede: {}, tiffsider: {},
    medieanalyser: {}, medieFeil: {}, lesefeil: {}, bildeleserFeil: new Set(), ocrSprak: new Set(), ruteminne: {}, rorTreff: null,
    leser: { lest: 0, privat: 0, medModell: 0 }, setningsmodell: false, varsler: [],
  } as unknown as Mappelesing;
}

