// The desk's renderers, with the program's own PDF page service when the page runs in the
// program: pages drawn by the back end, concurrent requests for one page and scale shared.
import { harBakside, kall } from '../../boot/bro';
import type { PdfSide } from '../../boot/kommandoer';
import { lagGjengivere, type Sidekilde, type Sidetjeneste } from '../../viewer';

export const sidetjeneste: Sidetjeneste = async (path, utenMerknader): Promise<Sidekilde> => {
  const info = await kall('pdf_info', { path });
  const delt = new Map<string, Promise<PdfSide>>();
  const side = (i: number, skala: number) => {
    const nøkkel = `${i}|${skala}`;
    let p = delt.get(nøkkel);
    if (!p) {
      p = kall('pdf_side', { path, side: i, skala, merknader: !utenMerknader });
      delt.set(nøkkel, p);
      // Only requests in flight are shared; a picture once shown is not kept twice.
      p.then(
        () => delt.delete(nøkkel),
        () => delt.delete(nøkkel),
      );
    }
    return p;
  };
  return {
    art: 'pdfium',
    sider: async () => info.sider.map((s) => ({ bredde: s.bredde, høyde: s.hoyde })),
    bilde: async (i, skala) => (await side(i, skala)).bilde,
    tegn: async (i) => (await side(i, 1)).tegn,
    lukk: () => delt.clear(),
  };
};

export const gjengivere = lagGjengivere({ sidetjeneste: harBakside() ? sidetjeneste : null });
