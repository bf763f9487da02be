// Entry of the module worker "lesetraad.worker": a second copy of the engine that
// detects long texts off the page's thread.
import { behandleMelding, startArbeider, type Arbeidermelding } from './arbeider';

interface Arbeiderscope {
  onmessage: ((e: { data: Arbeidermelding }) => void) | null;
  postMessage(svar: unknown): void;
}

startArbeider();
const scope = globalThis as unknown as Arbeiderscope;
scope.onmessage = (e) => scope.postMessage(behandleMelding(e.data));
