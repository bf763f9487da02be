// Where a relationship of an Office package points: shared by the package scrub and the
// readers of its parts (pivot sources, sheets).
/** The folder of a relationships part's owner ("word/_rels/document.xml.rels" → "word/"). */
const eiermappe = (rels: string): string => rels.replace(/_rels\/[^/]*$/u, '');

/** A relationship's target as a part path, relative targets from the owner's folder, "/" from the root. */
export function målFor(rels: string, mål: string): string {
  if (mål.startsWith('/')) return mål.slice(1);
  const deler = (eiermappe(rels) + mål).split('/');
  const ut: string[] = [];
  for (const d of deler) {
    if (d === '..') ut.pop();
    else if (d !== '.' && d !== '') ut.push(d);
  }
  return ut.join('/');
}
