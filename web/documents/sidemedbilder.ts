// Which pages of a PDF hold a picture: only those can carry text that the text layer lacks
// (a scanned signature, a pasted scan), so only those are recognised beside the text layer.
import { PDFDict, PDFDocument, PDFName, PDFRawStream, PDFRef, type PDFObject } from 'pdf-lib';

/** Forms inside forms are followed this deep; a loop of forms ends there. */
const DYBDE = 4;

function harBilde(doc: PDFDocument, ressurser: PDFDict | undefined, dybde: number, sett: Set<PDFObject>): boolean {
  if (!ressurser || dybde > DYBDE) return false;
  const x = ressurser.lookupMaybe(PDFName.of('XObject'), PDFDict);
  if (!x) return false;
  for (const [, verdi] of x.entries()) {
    const obj = verdi instanceof PDFRef ? doc.context.lookup(verdi) : verdi;
    if (!(obj instanceof PDFRawStream) || sett.has(obj)) continue;
    sett.add(obj);
    const type = obj.dict.get(PDFName.of('Subtype'));
    if (type === PDFName.of('Image')) return true;
    if (
      type === PDFName.of('Form') &&
      harBilde(doc, obj.dict.lookupMaybe(PDFName.of('Resources'), PDFDict), dybde + 1, sett)
    )
      return true;
  }
  return false;
}

/** Per page whether it draws a picture, or null when pdf-lib cannot open the file. */
export async function siderMedBilder(bytes: Uint8Array): Promise<boolean[] | null> {
  let doc: PDFDocument;
  try {
    doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false, throwOnInvalidObject: false });
  } catch {
    return null;
  }
  try {
    return doc.getPages().map((p) => harBilde(doc, p.node.Resources(), 0, new Set()));
  } catch {
    return null;
  }
}
