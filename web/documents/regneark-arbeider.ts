// Worker entry of the spreadsheet reader: one workbook at a time; the page ends the worker when a
// read fails or runs out of time, and keeps it for the next workbook when it answered.
import { lesArbeidsbok, xlsTilXlsx } from './regneark-kjerne';

type Oppdrag = { slag: 'les' | 'xls'; bytes: Uint8Array };

// The project's lib types are the page's, not a worker's: name the worker scope's few members here.
const mål = self as unknown as { onmessage: ((e: MessageEvent<Oppdrag>) => void) | null; postMessage(m: unknown): void };

mål.onmessage = (e) => {
  try {
    const { slag, bytes } = e.data;
    mål.postMessage({ ok: slag === 'xls' ? xlsTilXlsx(bytes) : lesArbeidsbok(bytes) });
  } catch (feil) {
    mål.postMessage({ feil: feil instanceof Error ? feil.message : String(feil) });
  }
};
