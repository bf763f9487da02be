// The packed lexicon as the engine reads it, from the generated module. The built program puts
// `ordbokdata.fil.ts` in this module's place (web/scripts/build.mjs), which reads the same three
// texts from a file beside the scripts.
import type { Ordbokdata } from '../ordbok';
import { GRUNNFORMER, KLASSER, REGLER } from './ordbok.generert';

export function lastOrdbokdata(): Ordbokdata {
  return { regler: REGLER, klasser: KLASSER, grunnformer: GRUNNFORMER };
}
