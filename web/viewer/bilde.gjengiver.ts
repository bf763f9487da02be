// The picture renderer: the picture as one page, as a PDF page is built, with its recognised
// lines as a transparent text layer for the marks and the faces the analysis found over it.
import { ansiktslag, byggSide, lagMål, ocrlag, rettStrekk, type Visningsekstra } from './pdf.gjengiver';
import type { Gjengiver } from './typer';

const TYPER: Record<string, string> = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', tif: 'image/tiff', tiff: 'image/tiff' };

const bildeGjengiver: Gjengiver = {
  kan: (ext) => ext in TYPER,
  async gjengi(bytes, fil, dok, ekstra) {
    const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: TYPER[fil.ext] }));
    const lasting = dok.createElement('img');
    try {
      await new Promise<void>((ok, nei) => {
        lasting.onload = () => ok();
        lasting.onerror = () => nei(new Error('Bildet lar seg ikke vise.'));
        lasting.src = url;
      });
    } catch (e) {
      URL.revokeObjectURL(url);
      throw e;
    }
    const str = { bredde: Math.max(1, lasting.naturalWidth), høyde: Math.max(1, lasting.naturalHeight) };
    const x = ekstra as Visningsekstra | undefined;
    // A TIFF of several pages is analysed page by page; the first page is the one a browser shows.
    const analyse = x?.bilde ?? x?.sider?.[0] ?? null;
    const rot = dok.createElement('section');
    rot.className = 'vis-pdf vis-bilde';
    rot.style.setProperty('--pdf-zoom', String(Math.min(1, 820 / str.bredde)));
    const side = byggSide(dok, 1, str, ocrlag(dok, analyse, str, lagMål(dok)));
    side.querySelector<HTMLImageElement>('.pdf-bilde')!.src = url;
    if (analyse?.ansikter?.length) side.appendChild(ansiktslag(dok, analyse.ansikter));
    rot.appendChild(side);
    // The layer is fitted again to the picture as drawn once the desk has laid it out and zoomed.
    const vindu = dok.defaultView;
    const tilpass = () => {
      if (!dok.body?.classList.contains('copy') && side.isConnected) rettStrekk(side);
    };
    vindu?.addEventListener('nivra-zoom', tilpass);
    vindu?.addEventListener('resize', tilpass);
    void dok.fonts?.ready.then(tilpass);
    return {
      art: 'bilde',
      rot,
      deler: [],
      lukk() {
        vindu?.removeEventListener('nivra-zoom', tilpass);
        vindu?.removeEventListener('resize', tilpass);
        URL.revokeObjectURL(url);
      },
    };
  },
};
export default bildeGjengiver;
