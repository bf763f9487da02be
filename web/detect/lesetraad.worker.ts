// Entry of the module worker "lesetraad.worker": a second copy of the engine that
// detects long texts off the page's thread.
import { behandleMelding, startArbeider, type Arbeidermelding } from './arbeider';
import { pakketSvar } from './funnpakke';

interface Arbeiderscope {
  onmessage: ((e: { data: Arbeidermelding }) => void) | null;
  postMessage(svar: unknown, overfør?: Transferable[]): void;
}

startArbeider();
// The project's lib types are the page's, not a worker's: name the worker scope's few members here.
const scope = globalThis as unknown as Arbeiderscope;
// Findings go back packed, their buffers handed over (./funnpakke).
scope.onmessage = (e) => {
  const { svar, overfør } = pakketSvar(behandleMelding(e.data));
  scope.postMessage(svar, overfør);
};
