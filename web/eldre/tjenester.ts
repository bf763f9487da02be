// The model services the older interface calls when this build carries them. The language
// model's client and its answer readers plug in here; until they do, «Rett» takes its path
// for a model that is not there, and the scan runs without the recognition child's pass.
import type { Modellport } from './rett';

let port: Modellport | null = null;

export function settModellport(p: Modellport | null): void {
  port = p;
}

export const modellport = (): Modellport | null => port;
