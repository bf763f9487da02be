// Access to one's own data: one person stands, every other person of the folder is hidden. The
// office's own people are no one's subject here and keep whatever they had.

import { settSteder, type Opplysning, type Register } from './register';
import type { Gjennomgangstilstand } from './typer';

/** The person entities besides `e` that are not the office's own. */
export function andrePersoner(reg: Register, e: Pick<Opplysning, 'id'>): Opplysning[] {
  return Object.values(reg.opplysninger).filter((x) => x.id !== e.id && x.type === 'person' && !x.kontor);
}

/**
 * The entity's places stand; the places of every other person that is not the office's own are
 * hidden, unless hidden already. `andre` is how many other persons that concerns.
 */
export function bareDennePersonen(
  g: Gjennomgangstilstand,
  reg: Register,
  e: Pick<Opplysning, 'id'>,
): { tilstand: Gjennomgangstilstand; andre: number } {
  const andre = new Set(andrePersoner(reg, e).map((x) => x.id));
  const egne = reg.steder.filter((s) => s.ent === e.id);
  const skjules = reg.steder.filter((s) => andre.has(s.ent) && s.st !== 'bytt');
  const berørt = new Set(reg.steder.filter((s) => andre.has(s.ent)).map((s) => s.ent));
  return { tilstand: settSteder(settSteder(g, egne, 'behold', reg), skjules, 'bytt', reg), andre: berørt.size };
}
