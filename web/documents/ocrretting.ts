// Two typical recognition errors in numbers, repaired before detection reads a picture's text,
// and the rows of a recognised page (lines that belong together as a table row or a column).
// Boxes are normalised with the origin at the bottom left, as the analysis gives them.
import { sjekkFødselsnummer } from '../detect';
import type { Bildeanalyse, Boks, Ordboks, TekstBoks } from './bildetekst';

type Analyse = Pick<Bildeanalyse, 'tekst'>;

const gyldigIdnummer = (sifre: string): boolean => sifre.length === 11 && sjekkFødselsnummer(sifre).ok;

/** A number (an optional "+", a digit, digits and spaces, a digit) followed by 1 to 4 letters. */
const TALL_OG_BOKSTAVER = /(?<![\p{L}\p{N}])(\+?\d[\d ]*\d)([A-Za-z\u00c0-\u024f]{1,4})(?![\p{L}\p{N}])/gu;
const AKSENT = /[\u00c0-\u024f]/u;
const DELT_TALL = /^\d{2,3} \d{2} \d{1,2}$/u;

/** What a number read with letters after it becomes, or null when it stays as it is. */
function rettTall(tall: string): string | null {
  let sifre = tall.replace(/[^\d]/gu, '');
  let landkode = false;
  if (tall.startsWith('+47')) {
    sifre = sifre.slice(2);
    landkode = true;
  } else if (sifre.startsWith('0047')) {
    sifre = sifre.slice(4);
    landkode = true;
  }
  if ((!landkode && sifre.length === 11 && gyldigIdnummer(sifre)) || sifre.length === 8) return tall;
  if (!landkode && sifre.length === 10) {
    for (let k = 0; k <= 9; k++) if (gyldigIdnummer(`${sifre}${k}`)) return `${tall}${k}`;
    return null;
  }
  if ((landkode && sifre.length === 7) || DELT_TALL.test(tall)) return `${tall}0`;
  return null;
}

/** Word offsets of a line after its text changed between `fra` and `til` by `endring` units. */
function flyttOrd(ord: readonly Ordboks[], til: number, endring: number): Ordboks[] {
  return ord.map((o) => ({
    ...o,
    start: o.start >= til ? o.start + endring : o.start,
    end: o.end >= til ? Math.max(o.start, o.end + endring) : o.end,
  }));
}

/**
 * Digits followed by a misread letter: a telephone or identity number that recognition ended
 * with an accented letter (a stroke read as "é", a box edge as "Ø") is read as the number.
 * The same object when nothing changed.
 */
export function rettSifferforveksling<T extends Analyse>(analyse: T): T {
  let endret = false;
  const tekst = analyse.tekst.map((l) => {
    if (!/\d\p{L}/u.test(l.tekst)) return l;
    let linje = l.tekst;
    let ord = l.ord;
    let forskyvning = 0;
    for (const m of l.tekst.matchAll(TALL_OG_BOKSTAVER)) {
      const [hele, tall, bokstaver] = m;
      if (!AKSENT.test(bokstaver)) continue;
      const ny = rettTall(tall);
      if (ny === null) continue;
      const start = m.index + forskyvning;
      linje = linje.slice(0, start) + ny + linje.slice(start + hele.length);
      const endring = ny.length - hele.length;
      if (ord) ord = flyttOrd(ord, start + hele.length, endring);
      forskyvning += endring;
    }
    if (linje === l.tekst) return l;
    endret = true;
    return { ...l, tekst: linje, ...(ord ? { ord } : {}) };
  });
  return endret ? { ...analyse, tekst } : analyse;
}

const midtY = (b: Boks) => b.y + b.hoyde / 2;
const sifferantall = (t: string) => t.replace(/\D/gu, '').length;

/**
 * An identity number recognition split into pieces side by side ("150765 10013") becomes one
 * line of its 11 digits, when the pieces line up and the digits form a valid number. The same
 * object when nothing changed.
 */
export function rettFødselsnummerfelt<T extends Analyse>(analyse: T): T {
  const kandidater = analyse.tekst
    .map((l, i) => ({ l, i, n: sifferantall(l.tekst) }))
    .filter((k) => /^[\d ]+$/u.test(k.l.tekst.trim()) && k.n > 0 && k.n < 11)
    .sort((a, b) => a.l.boks.x - b.l.boks.x);
  const brukt = new Set<number>();
  const erstatt = new Map<number, TekstBoks>();
  for (const start of kandidater) {
    if (brukt.has(start.i)) continue;
    const kjede = [start];
    let sifre = start.n;
    while (sifre < 11) {
      const siste = kjede[kjede.length - 1];
      const bredde = siste.l.boks.bredde / siste.n;
      const slutt = siste.l.boks.x + siste.l.boks.bredde;
      const neste = kandidater.find((k) => {
        if (brukt.has(k.i) || kjede.includes(k)) return false;
        const høyde = Math.max(k.l.boks.hoyde, siste.l.boks.hoyde);
        const kb = k.l.boks.bredde / k.n;
        const gap = k.l.boks.x - slutt;
        return (
          Math.abs(midtY(k.l.boks) - midtY(siste.l.boks)) <= 0.35 * høyde &&
          Math.abs(kb - bredde) <= 0.35 * Math.max(kb, bredde) &&
          gap >= -0.5 * bredde &&
          gap <= 3 * bredde
        );
      });
      if (!neste) break;
      kjede.push(neste);
      sifre += neste.n;
    }
    if (kjede.length < 2 || sifre !== 11) continue;
    const alle = kjede.map((k) => k.l.tekst.replace(/\D/gu, '')).join('');
    if (!gyldigIdnummer(alle)) continue;
    const x0 = Math.min(...kjede.map((k) => k.l.boks.x));
    const y0 = Math.min(...kjede.map((k) => k.l.boks.y));
    const x1 = Math.max(...kjede.map((k) => k.l.boks.x + k.l.boks.bredde));
    const y1 = Math.max(...kjede.map((k) => k.l.boks.y + k.l.boks.hoyde));
    let pos = 0;
    const ord: Ordboks[] = kjede.map((k) => {
      const n = k.n;
      const o = { start: pos, end: pos + n, boks: k.l.boks };
      pos += n;
      return o;
    });
    erstatt.set(start.i, {
      tekst: alle,
      boks: { x: x0, y: y0, bredde: x1 - x0, hoyde: y1 - y0 },
      tillit: Math.min(...kjede.map((k) => k.l.tillit)),
      ord,
      kilde: 'sifre',
    });
    for (const k of kjede) brukt.add(k.i);
  }
  if (!erstatt.size) return analyse;
  const tekst: TekstBoks[] = [];
  analyse.tekst.forEach((l, i) => {
    const ny = erstatt.get(i);
    if (ny) tekst.push(ny);
    else if (!brukt.has(i)) tekst.push(l);
  });
  return { ...analyse, tekst };
}

/** Both repairs, in the order recognition's text needs them. */
export function rettTallIAnalyse<T extends Analyse>(analyse: T): T {
  return rettFødselsnummerfelt(rettSifferforveksling(analyse));
}

/**
 * The rows of a recognised page, as block lists over the text `ocrTilTekst` makes (shifted by
 * `offset`): lines directly below each other or on one baseline side by side, two or more in a
 * run; and a column read across (lines below each other that are not consecutive in reading order).
 */
export function ocrTilRader(analyse: Analyse, offset = 0): { start: number; end: number }[][] {
  const linjer: { boks: Boks; start: number; end: number }[] = [];
  let pos = 0;
  for (const l of analyse.tekst) {
    const t = l.tekst.trim();
    if (!t) continue;
    if (linjer.length) pos += 1;
    linjer.push({ boks: l.boks, start: offset + pos, end: offset + pos + t.length });
    pos += t.length;
  }
  // Top-down coordinates: the gap from a's bottom to b's top.
  const under = (a: Boks, b: Boks): boolean => {
    const gap = a.y - (b.y + b.hoyde);
    const h = Math.max(a.hoyde, b.hoyde);
    return gap > -0.25 * h && gap < 1.2 * h && Math.abs(a.x - b.x) < 0.04;
  };
  const ved = (a: Boks, b: Boks): boolean => {
    const h = Math.max(a.hoyde, b.hoyde);
    const gap = b.x - (a.x + a.bredde);
    return Math.abs(midtY(a) - midtY(b)) < h / 2 && gap > -0.01 && gap < 0.15;
  };
  const rader: { start: number; end: number }[][] = [];
  let løp: typeof linjer = [];
  const avslutt = () => {
    if (løp.length >= 2) rader.push(løp.map(({ start, end }) => ({ start, end })));
    løp = [];
  };
  for (const l of linjer) {
    const forrige = løp[løp.length - 1];
    if (forrige && (under(forrige.boks, l.boks) || ved(forrige.boks, l.boks))) løp.push(l);
    else {
      avslutt();
      løp = [l];
    }
  }
  avslutt();
  // Columns read across: chains of lines below each other that reading order put apart.
  for (let i = 0; i < linjer.length; i++) {
    if (linjer.some((o, j) => j !== i && under(o.boks, linjer[i].boks))) continue;
    const kjede = [i];
    for (;;) {
      const siste = kjede[kjede.length - 1];
      const neste = linjer.findIndex((o, j) => !kjede.includes(j) && under(linjer[siste].boks, o.boks));
      if (neste < 0) break;
      kjede.push(neste);
    }
    if (kjede.length < 2 || kjede.every((k, n) => n === 0 || k === kjede[n - 1] + 1)) continue;
    rader.push(kjede.map((k) => ({ start: linjer[k].start, end: linjer[k].end })));
  }
  return rader;
}
