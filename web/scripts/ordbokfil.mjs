// The packed lexicon as a file of the built program beside its scripts (read by
// detect/data/ordbokdata.fil.ts): the three texts of the generated module joined by NUL, one
// byte a character. The page reads it as windows-1252 text (the Encoding Standard's meaning of
// "iso-8859-1"), which keeps every byte but 0x80-0x9f, so the file may hold only ASCII and the
// letters from U+00A0 to U+00FF; the build stops on anything else.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

/** Where the page and the workers fetch the file. */
export const ORDBOKFIL = '/assets/ordbok.bin';
export const ORDBOKDELER = ['REGLER', 'KLASSER', 'GRUNNFORMER'];

/** The bytes of the file from the generated module's source. @param {string} kilde @returns {Buffer} */
export function ordbokfil(kilde) {
  const deler = ORDBOKDELER.map((navn) => {
    const m = new RegExp(`^export const ${navn} = (".*");$`, 'm').exec(kilde);
    if (!m) throw new Error(`ordboka mangler ${navn}`);
    const tekst = JSON.parse(m[1]);
    for (let i = 0; i < tekst.length; i++) {
      const c = tekst.charCodeAt(i);
      if (c === 0 || c > 0xff || (c >= 0x80 && c < 0xa0))
        throw new Error(`ordboka (${navn}) har tegnet U+${c.toString(16).padStart(4, '0')} ved ${i}, som ordbokfila ikke kan bære`);
    }
    return tekst;
  });
  return Buffer.from(deler.join('\0'), 'latin1');
}

/** @param {string} sti @returns {Buffer} */
export function ordbokfilFra(sti) {
  return ordbokfil(readFileSync(sti, 'utf8'));
}

/**
 * The esbuild plugin and definitions that put the file reader in the place of the generated
 * module for the engine's lexicon (only there: tests and benchmarks bundle the module itself).
 * @param {string} web the web folder
 */
export function ordbokfilbygg(web) {
  const lexikon = join(web, 'detect', 'ordbok.ts');
  return {
    plugin: {
      name: 'ordbokfil',
      setup(b) {
        b.onResolve({ filter: /^\.\/data\/ordbokdata$/ }, (a) =>
          a.importer === lexikon ? { path: join(web, 'detect', 'data', 'ordbokdata.fil.ts') } : undefined,
        );
      },
    },
    define: { NIVRA_ORDBOKFIL: JSON.stringify(ORDBOKFIL) },
  };
}
