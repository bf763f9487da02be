// Documents whose own renderer is not in this build (PDF, Word, spreadsheets, presentations)
// are shown from their reading: the read text, line by line, under a note that says so. The
// view claims no page layout it does not have; the marks sit on the same text the copies
// are written from.
import { tekstside } from './tekst.gjengiver';
import type { Gjengiver } from './typer';

const ENDELSER = new Set([
  'pdf', 'docx', 'docm', 'dotx', 'dotm', 'doc', 'odt', 'xlsx', 'xlsm', 'xltx', 'xltm', 'xls', 'ods',
  'pptx', 'pptm', 'ppsx', 'potx', 'odp', 'htm', 'html', 'xml',
]);

export const LESNINGSMERKNAD = 'Vist som teksten Nivra leste ut av filen. Sideoppsettet vises ikke her ennå.';

const lesningGjengiver: Gjengiver = {
  kan: (ext) => ENDELSER.has(ext),
  async gjengi(_bytes, fil, dok) {
    const rot = dok.createElement('div');
    rot.className = 'vis-lest';
    const merk = dok.createElement('p');
    merk.className = 'vis-lest-merk nt';
    merk.textContent = LESNINGSMERKNAD;
    rot.appendChild(merk);
    rot.appendChild(tekstside(dok, fil.text));
    return { art: 'tekst', rot, deler: [] };
  },
};
export default lesningGjengiver;
