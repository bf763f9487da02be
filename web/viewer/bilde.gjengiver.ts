// The picture renderer: the picture as one page, with the faces the analysis found drawn
// over it. Without a recognition service there is no text layer to mark.
import type { Gjengiver } from './typer';

const TYPER: Record<string, string> = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', tif: 'image/tiff', tiff: 'image/tiff' };

interface Ansikt {
  x: number;
  y: number;
  b?: number;
  h?: number;
  bredde?: number;
  høyde?: number;
}

const bildeGjengiver: Gjengiver = {
  kan: (ext) => ext in TYPER,
  async gjengi(bytes, fil, dok, ekstra) {
    const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: TYPER[fil.ext] }));
    const bilde = dok.createElement('img');
    bilde.className = 'pdf-bilde';
    bilde.alt = '';
    try {
      await new Promise<void>((ok, nei) => {
        bilde.onload = () => ok();
        bilde.onerror = () => nei(new Error('Bildet lar seg ikke vise.'));
        bilde.src = url;
      });
    } catch (e) {
      URL.revokeObjectURL(url);
      throw e;
    }
    const rot = dok.createElement('section');
    rot.className = 'vis-pdf vis-bilde';
    rot.style.setProperty('--pdf-zoom', String(Math.min(1, 820 / Math.max(1, bilde.naturalWidth))));
    const side = dok.createElement('div');
    side.className = 'pdf-side';
    side.dataset.side = '1';
    side.style.setProperty('--pdf-b', String(bilde.naturalWidth));
    side.style.setProperty('--pdf-h', String(bilde.naturalHeight));
    side.appendChild(bilde);
    const ansikter = ((ekstra as { bilde?: { ansikter?: Ansikt[] } } | undefined)?.bilde?.ansikter ?? []) as Ansikt[];
    if (ansikter.length > 0) {
      const lag = dok.createElement('div');
      lag.className = 'pdf-ansikter nt';
      ansikter.forEach((a, i) => {
        const f = dok.createElement('div');
        f.className = 'ansikt';
        f.title = 'Ansikt';
        f.dataset.i = String(i);
        const b = a.b ?? a.bredde ?? 0;
        const h = a.h ?? a.høyde ?? 0;
        // Boxes are normalised with the origin at the lower left.
        f.style.cssText = `left:${a.x * 100}%;top:${(1 - a.y - h) * 100}%;width:${b * 100}%;height:${h * 100}%`;
        lag.appendChild(f);
      });
      side.appendChild(lag);
    }
    rot.appendChild(side);
    return { art: 'bilde', rot, deler: [], lukk: () => URL.revokeObjectURL(url) };
  },
};
export default bildeGjengiver;
