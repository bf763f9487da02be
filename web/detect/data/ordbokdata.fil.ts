// The packed lexicon of the built program: a file of its own beside the scripts (written by
// web/scripts/ordbokfil.mjs), read once when the engine first looks a word up. As a string
// literal in the script, JavaScriptCore held the lexicon several times over for as long as an
// engine lived (the source, the literal parsed from it, the parser's buffers), some 10 MB in
// the page and again in every detection worker; read as text it is held once, at a byte a letter.
import type { Ordbokdata } from '../ordbok';

declare const NIVRA_ORDBOKFIL: string;

/** Where the lexicon's text comes from: read ahead while the page waits, else when first asked. */
export interface Ordbokkilde {
  /**
   * Starts reading the file in the background; resolves when it is in (or failed). A page that
   * knows it will detect starts it early: the read the engine makes itself blocks its thread
   * until the back end has served 1.5 MB, on the road of the run's first text.
   */
  forutles(): Promise<void>;
  /** The three texts: those read ahead if they are in, else read now, synchronously. */
  last(): Ordbokdata;
}

const deltAv = (tekst: string): string[] => tekst.split('\0');

/** A source for the file at `sti`; `synkron` reads it at once (the engine's own road). */
export function lagOrdbokkilde(
  sti: string,
  synkron: (sti: string) => { status: number; tekst: string } = lesSynkront,
): Ordbokkilde {
  let forut: Promise<void> | null = null;
  let lest: string | null = null;
  let brukt = false;
  return {
    forutles() {
      if (forut) return forut;
      if (brukt || typeof fetch !== 'function') return (forut = Promise.resolve());
      forut = fetch(sti)
        .then(async (r) => {
          if (!r.ok) return;
          // The same decoding as the synchronous road: the Encoding Standard's "iso-8859-1".
          const tekst = new TextDecoder('iso-8859-1').decode(await r.arrayBuffer());
          // Read too late: the engine has its lexicon already, and this copy is not kept.
          if (!brukt) lest = tekst;
        })
        .catch(() => undefined);
      return forut;
    },
    last() {
      brukt = true;
      const forhånd = lest;
      lest = null;
      // A read ahead that is not in yet is not waited for: the engine's lookups are synchronous.
      let deler = forhånd !== null ? deltAv(forhånd) : [];
      let status = 200;
      if (deler.length !== 3) {
        const r = synkron(sti);
        status = r.status;
        deler = status === 200 ? deltAv(r.tekst) : [];
      }
      if (deler.length !== 3) throw new Error(`Ordboka kunne ikke leses (${sti}, status ${status}).`);
      return { regler: deler[0], klasser: deler[1], grunnformer: deler[2] };
    },
  };
}

function lesSynkront(sti: string): { status: number; tekst: string } {
  // The engine's lookups are synchronous, in the page and in the workers alike. The bytes are
  // Latin-1 (the build refuses anything else), so the text decodes at one byte a character.
  const x = new XMLHttpRequest();
  x.open('GET', sti, false);
  x.overrideMimeType('text/plain; charset=iso-8859-1');
  x.send();
  return { status: x.status, tekst: x.status === 200 ? x.responseText : '' };
}

// Only the built program names the file; tests and benchmarks bundle the generated module.
const kilde: Ordbokkilde | null = typeof NIVRA_ORDBOKFIL === 'string' ? lagOrdbokkilde(NIVRA_ORDBOKFIL) : null;

/** Starts reading the lexicon ahead of the engine's first lookup; nothing outside the program. */
export function forutlesOrdbok(): Promise<void> {
  return kilde?.forutles() ?? Promise.resolve();
}

export function lastOrdbokdata(): Ordbokdata {
  if (!kilde) throw new Error('Ordbokfila er ikke med i dette bygget.');
  return kilde.last();
}
