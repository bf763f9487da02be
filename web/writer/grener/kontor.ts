// The Office branch: Word, Excel and PowerPoint packages (and, through the xls branch, old
// workbooks converted to the new format). The pictures are painted first, the values
// replaced inside the package, the package scrubbed whole; the copy is verified and written.
import { fraBase64, lesefeiltekst } from '../../documents';
import type { LestDokument } from '../../documents';
import { lagUtsnitt } from '../../keys';
import { lagKontorkopi, type Kontoroppdrag } from '../kontorgren';
import { MEDIETEKST } from '../kontormedier';
import { rensJpeg, rensPng } from '../bilderens';
import { sha256hex, type Kontrollkroker } from '../verifikator';
import type { Grenutfall } from './index';

/** What the Office branch needs of the run; the writer hands it in. */
export interface Kontorport {
  /** The copy's main name. */
  hoved(fil: LestDokument): string;
  /** The source's bytes, read again. */
  lesB64(sti: string): Promise<string>;
  /** The run's part of every package's copy job (list, labels, code form, key, corrections). */
  oppdrag(fil: LestDokument): Omit<Kontoroppdrag, 'kilde' | 'utsnitt' | 'tid'>;
  /** The pictures inside the package painted where they show a value, a face or an area. */
  bilder(
    fil: LestDokument,
    hoved: string,
    kilde: Uint8Array,
  ): Promise<{ bytes: Uint8Array; malt: number; konvolutter: { bilde: Uint8Array; konvolutt: Uint8Array }[] }>;
  /** The tokens the kept values may show in the copy, counted. */
  tillatt(fil: LestDokument, beholdte: readonly string[]): Map<string, number>;
  /** The verifier's hooks for this file (recognition of its pictures, the step clock). */
  kontrollkroker(fil: LestDokument): Kontrollkroker;
  /** Verifies the copy and writes it. */
  lever(
    fil: LestDokument,
    hoved: string,
    bytes: Uint8Array,
    tillatt: Map<string, number>,
    skriv: () => Promise<void>,
    kk: Kontrollkroker,
    /** SHA-256 hex of the parts attached to the copy (sealed cut-outs), known to be clean. */
    kjente?: ReadonlySet<string>,
  ): Promise<void>;
  skrivBytes(sti: string, bytes: Uint8Array): Promise<void>;
  /** The report's lists this branch adds to. */
  lister: { innebygdeBilder: string[]; dypvask: string[] };
  tid?(steg: string, ms: number): void;
}

/** One Office copy; `konverter` turns an old format into the package the writer cleans. */
export async function skrivKontorkopi(
  port: Kontorport,
  fil: LestDokument,
  konverter?: (rå: Uint8Array) => Promise<Uint8Array>,
): Promise<Grenutfall> {
  const nå = (): number => performance.now();
  const tid = port.tid;
  const hoved = port.hoved(fil);
  const tLes = nå();
  const rå = fraBase64(await port.lesB64(fil.path));
  tid?.('skriving: kontorfilen lest igjen', nå() - tLes);
  let k: Awaited<ReturnType<typeof lagKontorkopi>>;
  let malt = 0;
  let konvolutter: { bilde: Uint8Array; konvolutt: Uint8Array }[] = [];
  const vedlagt: Uint8Array[] = [];
  try {
    let kilde = konverter ? await konverter(rå) : rå;
    // The pictures are painted over before the text is replaced, so the scrub strips what the painter wrote too.
    const tBilder = nå();
    if (!konverter) ({ bytes: kilde, malt, konvolutter } = await port.bilder(fil, hoved, kilde));
    tid?.('skriving: bildene i kontorfilen', nå() - tBilder);
    const tKopi = nå();
    k = await lagKontorkopi({
      ...port.oppdrag(fil),
      kilde,
      utsnitt: konvolutter.length > 0,
      // What the reader read in the pictures follows the document's own text.
      ...(!konverter && fil.maskinlestFra !== undefined ? { maskinlest: fil.text.slice(fil.maskinlestFra) } : {}),
      ...(konverter ? { nøkkelVedKoder: true } : {}),
      ...(tid ? { tid: (steg: string, ms: number) => tid(`skriving: kontorkopien, ${steg}`, ms) } : {}),
    });
    tid?.('skriving: kontorkopien laget', nå() - tKopi);
    // The sealed cut-outs go into the painted pictures once the scrub has rewritten them.
    if (konvolutter.length) {
      const u = await lagUtsnitt(k.bytes, konvolutter, (b) => rensJpeg(rensPng(b)));
      k = { ...k, bytes: u.bytes };
      vedlagt.push(...u.deler, ...konvolutter.map((x) => x.konvolutt));
      if (u.mangler) port.lister.innebygdeBilder.push(MEDIETEKST.utenUtsnitt(hoved, u.mangler));
    }
  } catch (e) {
    // The copy could not be made: a failure of the file, listed among those not written, named
    // with the readers' own reason when the package does not open or unpacks past the limits.
    throw new Error(lesefeiltekst(rå, fil.ext.toLowerCase(), e));
  }
  for (const n of k.notater) port.lister.dypvask.push(`${hoved} — ${n}`);
  // Kept values stay in the parts they were put back into and in the pictures that show them.
  const tillatt = port.tillatt(fil, [...k.beholdte, ...k.beholdteIBilder]);
  const bytes = k.bytes;
  const kjente = new Set(await Promise.all(vedlagt.map(sha256hex)));
  await port.lever(fil, hoved, bytes, tillatt, () => port.skrivBytes(hoved, bytes), port.kontrollkroker(fil), kjente);
  // A copy whose only change is a painted picture (a face) is still a changed copy.
  return { skrevet: true, rørt: k.byttet > 0 || malt > 0, beholdt: k.beholdte.length };
}

/** Word, Excel and PowerPoint packages. */
export const kontorgren = (port: Kontorport, fil: LestDokument): Promise<Grenutfall> => skrivKontorkopi(port, fil);
