// The entity-recognition child's pass over a scan: every read text longer than 20 characters
// is sent to the child, its hits become findings checked as the rules check them, and they
// are merged into the scan's findings without touching the ones already there.
import type { Funn } from '../detect';
import { flettModelltreff, vorleTilFunn, type Filtreff, type VorleRatreff } from '../models';
import type { Filrad, Mappelesing } from '../scan';

export interface Vorletall {
  brukt: boolean;
  filer: number;
  treff: number;
}

/** The shortest text worth the child's time, in characters, plus one. */
export const VORLE_MINST = 21;

export async function vorlePass(
  lesing: Pick<Mappelesing, 'filer' | 'funn' | 'rader'>,
  finn: (tekst: string) => Promise<VorleRatreff[]>,
): Promise<{ funn: Funn[]; rader: Filrad[]; tall: Vorletall }> {
  const tall: Vorletall = { brukt: true, filer: 0, treff: 0 };
  const treff: Filtreff[] = [];
  for (const d of lesing.filer) {
    if (d.text.length < VORLE_MINST) continue;
    try {
      const hits = vorleTilFunn(d.text, d.id, await finn(d.text));
      tall.filer++;
      tall.treff += hits.length;
      if (hits.length) treff.push({ fileId: d.id, treff: hits });
    } catch (e) {
      // The file goes on with the rules' findings alone.
      console.error(`VORLE: ${d.relative}:`, e);
    }
  }
  if (!treff.length) return { funn: [...lesing.funn], rader: [...lesing.rader], tall };
  const { funn } = flettModelltreff(lesing.funn, lesing.filer, treff);
  const antall = new Map<string, number>();
  for (const f of funn) antall.set(f.fileId, (antall.get(f.fileId) ?? 0) + 1);
  const rader = lesing.rader.map((r) => {
    const d = lesing.filer.find((x) => x.relative === r.relative);
    return d && treff.some((t) => t.fileId === d.id) ? { ...r, treff: antall.get(d.id) ?? r.treff } : r;
  });
  return { funn, rader, tall };
}
