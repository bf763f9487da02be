// The packed lexicon of the built program: a file of its own beside the scripts (written by
// web/scripts/ordbokfil.mjs), read once when the engine first looks a word up. As a string
// literal in the script, JavaScriptCore held the lexicon several times over for as long as an
// engine lived (the source, the literal parsed from it, the parser's buffers), some 10 MB in
// the page and again in every detection worker; read as text it is held once, at a byte a letter.
import type { Ordbokdata } from '../ordbok';

declare const NIVRA_ORDBOKFIL: string;

export function lastOrdbokdata(): Ordbokdata {
  // The engine's lookups are synchronous, in the page and in the workers alike. The bytes are
  // Latin-1 (the build refuses anything else), so the text decodes at one byte a character.
  const x = new XMLHttpRequest();
  x.open('GET', NIVRA_ORDBOKFIL, false);
  x.overrideMimeType('text/plain; charset=iso-8859-1');
  x.send();
  const deler = x.status === 200 ? x.responseText.split('\0') : [];
  if (deler.length !== 3) throw new Error(`Ordboka kunne ikke leses (${NIVRA_ORDBOKFIL}, status ${x.status}).`);
  return { regler: deler[0], klasser: deler[1], grunnformer: deler[2] };
}
