// The plain-text renderer: a CSV file with rows becomes a table of its cells, any other text
// one paragraph per line. Long texts are cut into pieces that get their words only when they
// come near the view. Every value is set as text, never as markup.
import type { Gjengiver, Visfil, Visning } from './typer';

/** From this many rows or lines on, the content is cut into pieces. */
export const BITER_FRA = 2000;
export const LINJER_PER_BIT = 200;

const ENDELSER = new Set(['txt', 'md', 'csv', 'json', 'rtf', 'log']);

function iBiter(dok: Document, foreldre: HTMLElement, rader: HTMLElement[], lagBeholder: () => HTMLElement): void {
  if (rader.length <= BITER_FRA) {
    const b = lagBeholder();
    for (const r of rader) b.appendChild(r);
    foreldre.appendChild(b);
    return;
  }
  for (let i = 0; i < rader.length; i += LINJER_PER_BIT) {
    const bit = dok.createElement('div');
    bit.className = 'vis-bit';
    const b = lagBeholder();
    for (const r of rader.slice(i, i + LINJER_PER_BIT)) b.appendChild(r);
    bit.appendChild(b);
    foreldre.appendChild(bit);
  }
}

/** One paragraph per line of the text; an empty line keeps its height with a line break. */
export function tekstside(dok: Document, tekst: string): HTMLElement {
  const rot = dok.createElement('div');
  rot.className = 'vis-tekst';
  const linjer = tekst.split('\n').map((l) => {
    const p = dok.createElement('p');
    const ren = l.endsWith('\r') ? l.slice(0, -1) : l;
    if (ren === '') p.appendChild(dok.createElement('br'));
    else p.textContent = ren;
    return p;
  });
  iBiter(dok, rot, linjer, () => {
    const d = dok.createElement('div');
    d.className = 'vis-linjer';
    return d;
  });
  return rot;
}

function csvside(dok: Document, fil: Visfil): HTMLElement {
  const ark = dok.createElement('div');
  ark.className = 'vis-ark';
  const rader = (fil.rader ?? []).map((rad) => {
    const tr = dok.createElement('tr');
    for (const c of rad) {
      const td = dok.createElement('td');
      td.textContent = fil.text.slice(c.start, c.end);
      tr.appendChild(td);
    }
    return tr;
  });
  iBiter(dok, ark, rader, () => {
    const t = dok.createElement('table');
    t.className = 'vis-csv';
    return t;
  });
  return ark;
}

export function tekstvisning(dok: Document, fil: Visfil): Visning {
  const rot = fil.ext === 'csv' && fil.rader && fil.rader.length > 0 ? csvside(dok, fil) : tekstside(dok, fil.text);
  return { art: 'tekst', rot, deler: [] };
}

const tekstGjengiver: Gjengiver = {
  kan: (ext) => ENDELSER.has(ext),
  gjengi: async (_bytes, fil, dok) => tekstvisning(dok, fil),
};
export default tekstGjengiver;
