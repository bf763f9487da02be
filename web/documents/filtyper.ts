// Which reader family an extension belongs to.

export type Filtype = 'docx' | 'xlsx' | 'pptx';

/** Word, spreadsheet or presentation packages; the legacy doc, xls and ppt are not among them. */
export function filtypeFor(ext: string): Filtype | undefined {
  if (/^do[ct][xm]$/.test(ext)) return 'docx';
  if (/^xl[st][xm]$/.test(ext)) return 'xlsx';
  if (/^p(?:pt|ps|ot)[xm]$/.test(ext)) return 'pptx';
  return undefined;
}

export const BILDETYPER: ReadonlySet<string> = new Set(['png', 'jpg', 'jpeg', 'tif', 'tiff']);
