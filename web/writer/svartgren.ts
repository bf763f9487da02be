// Black redaction of text and Office copies: the cleaned copy, labels in place, is laid out
// and printed to PDF by the print window, which covers every label with a dark box. The
// writer verifies both the cleaned copy and the PDF; this module gathers what the print job
// needs and checks what comes back. The print road itself arrives as a port, so the engine
// does not reach the window.
import type { Tokenkart } from '../detect';

/** Prints a cleaned copy to a black PDF: bytes, extension, copy name, labels, box texts. */
export type Svartskriver = (
  bytes: Uint8Array,
  ext: string,
  navn: string,
  lapper: readonly string[],
  hjemler?: Record<string, string> | null,
) => Promise<Uint8Array>;

export const SVARTTEKST = {
  lagerPdf: (sti: string) => `Lager PDF av ${sti}`,
  ikkePdf: 'Utskriften ga ikke en PDF, så ingen svart kopi er skrevet.',
} as const;

/** Every label the copies can show, from each token map of the run, without repeats. */
export function svartLapper(kart: readonly Tokenkart[]): string[] {
  const ut = new Set<string>();
  for (const k of kart) for (const t of k.values()) if (t) ut.add(t);
  return [...ut];
}

/** The box text of every label that has one: the provision's short text, printed in white. */
export function svartHjemler(
  lapper: readonly string[],
  tekst: (lapp: string) => string,
): Record<string, string> | null {
  const ut: Record<string, string> = {};
  for (const l of lapper) {
    const t = tekst(l).trim();
    if (t) ut[l] = t;
  }
  return Object.keys(ut).length ? ut : null;
}

/** The output extension of a copy: what the cleaned bytes are, whatever the PDF is called. */
export function utEndelse(navn: string): string {
  const p = navn.lastIndexOf('.');
  return p > 0 && p > navn.lastIndexOf('/') ? navn.slice(p + 1).toLowerCase() : 'txt';
}

export interface Svartoppdrag {
  bytes: Uint8Array;
  /** The cleaned copy's own extension (an old workbook is printed as the xlsx it became). */
  ext: string;
  /** The PDF's file name; its title is this name without its extension. */
  navn: string;
  lapper: readonly string[];
  hjemler: Record<string, string> | null;
}

/** One black copy: the print road's PDF, refused when it is not a PDF at all. */
export async function lagSvartPdf(skriv: Svartskriver, o: Svartoppdrag): Promise<Uint8Array> {
  const pdf = await skriv(o.bytes, o.ext, o.navn || 'kopi.pdf', o.lapper, o.hjemler);
  const hode = String.fromCharCode(...pdf.subarray(0, 5));
  if (hode !== '%PDF-') throw new Error(SVARTTEKST.ikkePdf);
  return pdf;
}
