// A picture in the review: the original as it is, or drawn with the redaction applied as the
// copy will be, its boxes laid over the recognised text of the findings that are replaced.
import { useEffect, useState } from 'react';
import { kall } from '../boot/bro';
import type { Funn } from '../detect';
import { erBildeanalyse } from '../documents';
import { bildeordre, samleSpenn } from '../writer';

export const TEGNER = 'Tegner bildet …';

const MIME: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  bmp: 'image/bmp',
  tif: 'image/tiff',
  tiff: 'image/tiff',
};

export interface Bildeegenskaper {
  fil: { path: string; ext: string; relative: string };
  analyse: unknown;
  /** The file's findings that are replaced. */
  funn: readonly Funn[];
  /** The label or code each finding's place shows. */
  merke: (f: Funn) => string;
  sladdet: boolean;
  ansikter: boolean;
}

export function Bildevisning(p: Bildeegenskaper) {
  const [bilde, settBilde] = useState<string | null>(null);
  const [feil, settFeil] = useState<string | null>(null);
  const nøkkel = p.funn.map((f) => `${f.start}:${f.end}:${p.merke(f)}`).join('|');
  useEffect(() => {
    let forlatt = false;
    settBilde(null);
    settFeil(null);
    void (async () => {
      try {
        const data = await kall('read_file_b64', { path: p.fil.path });
        const a = p.analyse;
        if (!p.sladdet || !erBildeanalyse(a) || !a.bredde || !a.hoyde) {
          if (!forlatt) settBilde(`data:${MIME[p.fil.ext] ?? 'image/png'};base64,${data}`);
          return;
        }
        const spenn = samleSpenn(p.funn.map((f) => ({ start: f.start, end: f.end, token: p.merke(f) })));
        const ordre = bildeordre(a, spenn, { format: 'png', bredde: a.bredde, hoyde: a.hoyde });
        if (!p.ansikter) ordre.pikseler = [];
        const ut = await kall('sladd_bilde', { data, ordre });
        if (!forlatt) settBilde(`data:image/png;base64,${ut.data}`);
      } catch (e) {
        if (!forlatt) settFeil(e instanceof Error ? e.message : String(e));
      }
    })();
    return () => {
      forlatt = true;
    };
    // The findings are compared by what they draw, not by identity.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [p.fil.path, p.analyse, p.sladdet, p.ansikter, nøkkel]);
  if (feil) return <p className="gm-feiltekst">{feil}</p>;
  if (!bilde) return <p className="gm-hint">{TEGNER}</p>;
  return <img className="gm-bilde" src={bilde} alt={p.fil.relative} />;
}
