// Office packages are untrusted zip files. A few kilobytes can inflate to gigabytes, so every
// part is unpacked as a stream and counted; past the limits the read fails with a plain text
// instead of taking the web view down.
import JSZip from 'jszip';
import { Lesegrunn } from './lesegrunn';
import { serUtSomXml, sjekkXmlDybde } from './xmldybde';

/** Largest single part we unpack (a 100-page document's XML is a few MiB). */
export const DELGRENSE = 128 * 1024 * 1024;
/** Largest total of all unpacked parts of one package. */
export const PAKKEGRENSE = 512 * 1024 * 1024;
/** More entries than this is no Office document. */
export const MAKS_OPPFORINGER = 20000;

/** A package that opened but is larger than any real Office document. */
export class Pakkefeil extends Lesegrunn {}

// JSZip's chunked reader; public in the library, missing from its type declarations.
interface Strøm {
  on(hendelse: 'data', f: (bit: Uint8Array) => void): Strøm;
  on(hendelse: 'error', f: (e: Error) => void): Strøm;
  on(hendelse: 'end', f: () => void): Strøm;
  pause(): Strøm;
  resume(): Strøm;
}

const mib = (n: number) => Math.round(n / (1024 * 1024));

export class Pakke {
  readonly navn: string[];
  private brukt = 0;
  private tekster = new Map<string, string>();

  private constructor(private zip: JSZip) {
    this.navn = Object.keys(zip.files).filter((n) => !zip.files[n].dir);
  }

  static async åpne(bytes: Uint8Array): Promise<Pakke> {
    const zip = await JSZip.loadAsync(bytes, { checkCRC32: false });
    const p = new Pakke(zip);
    if (p.navn.length > MAKS_OPPFORINGER) throw new Pakkefeil(`pakken har over ${MAKS_OPPFORINGER} deler`);
    return p;
  }

  har(navn: string): boolean {
    return !!this.zip.files[navn] && !this.zip.files[navn].dir;
  }

  /**
   * The part's bytes, counted against both limits while it inflates (against the package's
   * only when `telles`: a part looked at before a reader reads it is counted once).
   */
  bytes(navn: string, telles = true): Promise<Uint8Array> {
    const f = this.zip.files[navn];
    if (!f || f.dir) return Promise.resolve(new Uint8Array(0));
    return new Promise((ok, feil) => {
      const biter: Uint8Array[] = [];
      let lengde = 0;
      let ferdig = false;
      // JSZip's untyped stream of one entry: the only way to stop inflating at the size limit.
      const strøm = (f as unknown as { internalStream(t: 'uint8array'): Strøm }).internalStream('uint8array');
      strøm
        .on('data', (bit: Uint8Array) => {
          if (ferdig) return;
          lengde += bit.length;
          if (telles) this.brukt += bit.length;
          if (lengde > DELGRENSE || this.brukt > PAKKEGRENSE) {
            ferdig = true;
            strøm.pause();
            const grense = lengde > DELGRENSE ? DELGRENSE : PAKKEGRENSE;
            feil(new Pakkefeil(`delen «${navn}» pakker seg ut til mer enn ${mib(grense)} MiB`));
            return;
          }
          biter.push(bit);
        })
        .on('error', (e: Error) => {
          if (!ferdig) {
            ferdig = true;
            feil(e);
          }
        })
        .on('end', () => {
          if (ferdig) return;
          ferdig = true;
          const ut = new Uint8Array(lengde);
          let i = 0;
          for (const b of biter) {
            ut.set(b, i);
            i += b.length;
          }
          ok(ut);
        })
        .resume();
    });
  }

  /** The part as UTF-8 text (XML parts of Office packages are UTF-8 or UTF-16). */
  async tekst(navn: string): Promise<string> {
    const kjent = this.tekster.get(navn);
    if (kjent !== undefined) return kjent;
    const b = await this.bytes(navn);
    let t: string;
    if (b.length >= 2 && b[0] === 0xff && b[1] === 0xfe) t = new TextDecoder('utf-16le').decode(b);
    else if (b.length >= 2 && b[0] === 0xfe && b[1] === 0xff) t = new TextDecoder('utf-16be').decode(b);
    else t = new TextDecoder('utf-8').decode(b);
    if (t.charCodeAt(0) === 0xfeff) t = t.slice(1);
    if (serUtSomXml(t)) sjekkXmlDybde(t, navn);
    this.tekster.set(navn, t);
    return t;
  }

  /** Refuses the package when an XML part is nested past the limit, before another parser reads it. */
  async sjekkDybde(): Promise<void> {
    for (const n of this.navn) {
      if (!/\.(?:xml|rels|vml)$/iu.test(n)) continue;
      const b = await this.bytes(n, false);
      if (b[0] === 0xff || b[0] === 0xfe) await this.tekst(n);
      else sjekkXmlDybde(b, n);
    }
  }
}

// The dispatch hands the same bytes to the body reader, the property reader and the
// other-parts reader; unpack them once.
const åpnede = new WeakMap<Uint8Array, Promise<Pakke>>();

export function pakkeFor(bytes: Uint8Array): Promise<Pakke> {
  let p = åpnede.get(bytes);
  if (!p) {
    p = Pakke.åpne(bytes);
    åpnede.set(bytes, p);
  }
  return p;
}

export function erZip(bytes: Uint8Array): boolean {
  return bytes.length > 4 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04;
}
