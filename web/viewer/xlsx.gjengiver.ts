// The spreadsheet renderer: a grid per sheet with sheet tabs, one sheet shown at a time. The
// cells show the text the reader produced for them (numbers and dates already in their
// displayed form), so a finding maps onto exactly the digits shown. The workbook is never
// parsed again here: the sheet names come from the workbook part, the cells from the reading.
// A very large sheet shows its first rows and says so.
import { Pakke } from '../documents';
import type { Gjengiver, Visning } from './typer';

/** Rows drawn per sheet; the rest is named in a note above the grid. */
export const MAKS_RADER = 5000;
const MAKS_KOLONNER = 200;

export const XLSXTEKST = {
  ingenArk: 'Boken har ingen ark.',
  delvis: (vist: number, alle: number) => `Viser de første ${vist} radene av ${alle}. Resten vises ikke her, men er lest og søkt gjennom.`,
  skjult: 'Skjult ark: vises ikke i Excel før det tas frem.',
  veldigSkjult: 'Veldig skjult ark: vises ikke i Excel og kan bare gjøres synlig med makro.',
};

/** Column letters of a 0-based index: 0 A, 25 Z, 26 AA. */
export function kolonnenavn(k: number): string {
  let s = '';
  for (let n = k + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(65 + ((n - 1) % 26)) + s;
  return s;
}

interface Ark {
  navn: string;
  tilstand: 0 | 1 | 2;
}

async function arkAv(bytes: Uint8Array): Promise<Ark[]> {
  try {
    const p = await Pakke.åpne(bytes);
    const xml = await p.tekst('xl/workbook.xml');
    const ut: Ark[] = [];
    for (const m of xml.matchAll(/<(?:\w+:)?sheet\b([^>]*)\/?>/g)) {
      const navn = /\bname="([^"]*)"/.exec(m[1])?.[1] ?? `Ark${ut.length + 1}`;
      const st = /\bstate="(\w+)"/.exec(m[1])?.[1];
      ut.push({ navn: dekod(navn), tilstand: st === 'veryHidden' ? 2 : st === 'hidden' ? 1 : 0 });
    }
    return ut;
  } catch {
    return [];
  }
}

const dekod = (s: string) =>
  s.replace(/&(lt|gt|amp|quot|apos|#\d+|#x[0-9a-f]+);/gi, (_, e: string) =>
    e[0] === '#' ? String.fromCodePoint(e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : Number(e.slice(1))) : ({ lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" } as Record<string, string>)[e.toLowerCase()],
  );

const xlsxGjengiver: Gjengiver = {
  kan: (ext) => ['xlsx', 'xlsm', 'xltx', 'xltm'].includes(ext),
  async gjengi(bytes, fil, dok): Promise<Visning> {
    const ark = await arkAv(bytes);
    type Celle = { start: number; end: number; formel?: boolean };
    const perArk = new Map<number, Map<number, Map<number, Celle>>>();
    for (const b of (fil.blocks ?? []) as { start: number; end: number; celle?: { ark: number; rad: number; kol: number; formel?: boolean } }[]) {
      const c = b.celle;
      if (!c || c.ark < 0 || c.formel) continue;
      if (!perArk.has(c.ark)) perArk.set(c.ark, new Map());
      const rader = perArk.get(c.ark)!;
      if (!rader.has(c.rad)) rader.set(c.rad, new Map());
      rader.get(c.rad)!.set(c.kol, { start: b.start, end: b.end });
    }
    const antall = Math.max(ark.length, perArk.size ? Math.max(...perArk.keys()) + 1 : 0);
    const rot = dok.createElement('section');
    rot.className = 'xlsx';
    const faner = dok.createElement('div');
    faner.className = 'xl-faner nt';
    rot.appendChild(faner);
    const deler: Visning['deler'] = [];
    if (antall === 0) {
      const p = dok.createElement('p');
      p.className = 'xl-merk nt';
      p.textContent = XLSXTEKST.ingenArk;
      rot.appendChild(p);
    }
    for (let a = 0; a < antall; a++) {
      const info = ark[a] ?? { navn: `Ark${a + 1}`, tilstand: 0 };
      const del = dok.createElement('div');
      del.className = 'xl-ark';
      del.dataset.ark = String(a);
      if (info.tilstand) {
        const p = dok.createElement('p');
        p.className = 'xl-merk nt';
        p.textContent = info.tilstand === 2 ? XLSXTEKST.veldigSkjult : XLSXTEKST.skjult;
        del.appendChild(p);
      }
      const rader = perArk.get(a) ?? new Map<number, Map<number, Celle>>();
      const radnr = [...rader.keys()].sort((x, y) => x - y);
      let maksKol = 0;
      for (const r of rader.values()) for (const k of r.keys()) maksKol = Math.max(maksKol, k);
      maksKol = Math.min(maksKol, MAKS_KOLONNER);
      if (radnr.length > MAKS_RADER) {
        const p = dok.createElement('p');
        p.className = 'xl-merk xl-delvis nt';
        p.textContent = XLSXTEKST.delvis(MAKS_RADER, radnr.length);
        del.appendChild(p);
      }
      const tabell = dok.createElement('table');
      tabell.className = 'xl-rutenett';
      const hode = tabell.createTHead().insertRow();
      hode.className = 'nt';
      hode.appendChild(dok.createElement('th'));
      for (let k = 0; k <= maksKol; k++) {
        const th = dok.createElement('th');
        th.textContent = kolonnenavn(k);
        hode.appendChild(th);
      }
      const kropp = tabell.createTBody();
      let forrige = -1;
      for (const r of radnr.slice(0, MAKS_RADER)) {
        if (r > forrige + 1 && forrige >= 0) {
          const gap = kropp.insertRow();
          gap.className = 'xl-gap nt';
          const td = gap.insertCell();
          td.colSpan = maksKol + 2;
          td.textContent = '⋯';
          td.title = `Rad ${forrige + 2}–${r} er tomme`;
        }
        forrige = r;
        const tr = kropp.insertRow();
        const nr = dok.createElement('th');
        nr.className = 'nt';
        nr.textContent = String(r + 1);
        tr.appendChild(nr);
        const celler = rader.get(r)!;
        for (let k = 0; k <= maksKol; k++) {
          const td = tr.insertCell();
          const c = celler.get(k);
          if (!c) continue;
          const t = fil.text.slice(c.start, c.end);
          td.textContent = t;
          if (/^[-−+]?[\d\s\u00a0.,%]+( kr)?$/.test(t)) td.className = 'xl-h';
        }
      }
      del.appendChild(tabell);
      if (a > 0) del.hidden = true;
      rot.appendChild(del);
      deler.push({ id: `ark${a + 1}`, navn: info.navn, el: del });
      const fane = dok.createElement('button');
      fane.type = 'button';
      fane.className = 'xl-fane' + (a === 0 ? ' xl-aktiv' : '') + (info.tilstand ? ' xl-skjult-ark' : '');
      fane.textContent = info.navn + (info.tilstand === 2 ? ' (veldig skjult)' : info.tilstand === 1 ? ' (skjult)' : '');
      fane.addEventListener('click', () => {
        deler.forEach((d, i) => (d.el.hidden = i !== a));
        for (const f of faner.children) f.classList.toggle('xl-aktiv', f === fane);
        rot.dispatchEvent(new CustomEvent('xl-ark', { detail: { ark: a }, bubbles: true }));
      });
      faner.appendChild(fane);
    }
    return { art: 'xlsx', rot, deler, enOmGangen: true };
  },
};
export default xlsxGjengiver;
