// The detection worker pool on Node's worker threads, for the benchmarks, as the tests have it.
import { settTrådfabrikk } from "../web/detect/trad";
import { nodetrådfabrikk } from "../web/detect/testtrader";

/** Puts a pool of `antall` worker threads in place of the page's web workers. */
export function brukNodetråder(antall: number): void {
  settTrådfabrikk(nodetrådfabrikk(true), antall);
}
