// Entry of the module worker "lesetraad.worker": a second copy of the engine that
// detects long texts off the page's thread.
import { behandleMelding, startArbeider, type Arbeidermelding } from './arbeider';

interface Arbeiderscope {
  onmessage: ((e: { data: Arbeidermelding }) => void) | null;
  postMessage(svar: unknown): void;
}

startArbeider();
// The project's lib types are the page's, not a worker's: name the worker scope's few members here.
const scope = globalThis as unknown as Arbeiderscope;
scope.onmessage = (e) => scope.postMessage(behandleMelding(e.data));
