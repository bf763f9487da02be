import type { Plugin } from 'esbuild';

/** Where the page and the workers fetch the lexicon file. */
export const ORDBOKFIL: string;
export const ORDBOKDELER: string[];
/** The lexicon file's bytes from the generated module's source. */
export function ordbokfil(kilde: string): Buffer;
export function ordbokfilFra(sti: string): Buffer;
/** The plugin and definitions that make the engine read its lexicon from the file. */
export function ordbokfilbygg(web: string): { plugin: Plugin; define: Record<string, string> };
