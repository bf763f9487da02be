// The Office families as the read dispatch sees them: each body reader joined with the
// property texts and the texts of the package's other parts.
import type { Leseresultat } from './leseresultat';
import type { Lesefil, Lesehjelp } from './lesere';
import { lesAndreDeler } from './andredeler';
import { extractPptx, talteIPptx } from './presentasjon';
import { extractWorkbook, xlsTilXlsx } from './regneark';
import { leggTilDeler, leggTilEgenskaper, tekstlisteTilResultat } from './sammenslaing';
import { ADVARSEL } from './tekster';
import { dokumentegenskaper, lesWord } from './word';

const nøstet = (h: Lesehjelp) => (bytes: Uint8Array, delnavn: string) => h.lesInnebygd(bytes, delnavn);

export async function lesWordfil(bytes: Uint8Array, _f: Lesefil, h: Lesehjelp): Promise<Leseresultat> {
  return leggTilEgenskaper(await lesWord(bytes), await dokumentegenskaper(bytes), await lesAndreDeler(bytes, nøstet(h)));
}

export async function lesRegnearkfil(bytes: Uint8Array, _f: Lesefil, h: Lesehjelp): Promise<Leseresultat> {
  return leggTilDeler(await extractWorkbook(bytes), await lesAndreDeler(bytes, nøstet(h)));
}

export async function lesXlsfil(bytes: Uint8Array, _f: Lesefil, h: Lesehjelp): Promise<Leseresultat> {
  const { xlsx, tillegg } = await xlsTilXlsx(bytes);
  const r = leggTilDeler(
    leggTilDeler(await extractWorkbook(xlsx), await lesAndreDeler(xlsx, nøstet(h))),
    tekstlisteTilResultat(tillegg),
  );
  return { ...r, warning: ADVARSEL.xls };
}

export async function lesPresentasjonsfil(bytes: Uint8Array, _f: Lesefil, h: Lesehjelp): Promise<Leseresultat> {
  return leggTilEgenskaper(await extractPptx(bytes), await talteIPptx(bytes), await lesAndreDeler(bytes, nøstet(h)));
}
