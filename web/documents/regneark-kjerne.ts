// The part of the spreadsheet reader that touches SheetJS. It runs inside a worker of its own
// (see regneark.ts): the library has published prototype-pollution and slow-pattern faults,
// so a hostile workbook may at worst spoil and stall a worker that is thrown away.
// What leaves here is plain data: strings, numbers and index lists.
import { XLSX } from './sheetjs';
import { arkreferanser, formelliteraler } from './formel';
import { gjenopprettFormattabell, tallkandidater } from './tall';

export interface Arbeidsboksvar {
  text: string;
  blocks: { start: number; end: number; ark: number; rad: number; kol: number; formel?: boolean }[];
  rader: number[][];
}

interface Celle {
  t?: string;
  v?: unknown;
  w?: string;
  z?: unknown;
  f?: string;
}

function visningstekst(c: Celle, dato1904: boolean): string {
  if (c.t === 'n' && typeof c.v === 'number') {
    const første = tallkandidater(String(c.v), typeof c.z === 'string' ? c.z : undefined, dato1904)[0];
    return første ?? (typeof c.w === 'string' ? c.w : String(c.v));
  }
  if (typeof c.w === 'string') return c.w;
  if (c.v === undefined || c.v === null) return '';
  return String(c.v);
}

export function lesArbeidsbok(bytes: Uint8Array): Arbeidsboksvar {
  gjenopprettFormattabell();
  const bok = XLSX.read(bytes, { type: 'array', cellFormula: true, cellNF: true, cellDates: false, cellText: true, dense: false });
  const props = bok.Workbook?.WBProps as { date1904?: boolean } | undefined;
  const dato1904 = !!props?.date1904;
  const arknavn = new Set(bok.SheetNames);
  const eksterne: string[] = [];
  let text = '';
  const blocks: Arbeidsboksvar['blocks'] = [];
  const rader: number[][] = [];
  const blokk = (s: string, sted: { ark: number; rad: number; kol: number; formel?: boolean }) => {
    blocks.push({ start: text.length, end: text.length + s.length, ...sted });
    text += s;
    return blocks.length - 1;
  };

  bok.SheetNames.forEach((navn, ark) => {
    const ws = bok.Sheets[navn] as Record<string, Celle> | undefined;
    if (!ws) return;
    const adresser = Object.keys(ws)
      .filter((k) => !k.startsWith('!'))
      .map((k) => ({ k, ...XLSX.utils.decode_cell(k) }))
      .filter((a) => a.r >= 0 && a.c >= 0)
      .sort((a, b) => a.r - b.r || a.c - b.c);
    if (!adresser.length) return;
    const ref = (ws as { '!ref'?: string })['!ref'];
    let førsteKol = ref ? XLSX.utils.decode_range(ref).s.c : adresser[0].c;
    for (const a of adresser) førsteKol = Math.min(førsteKol, a.c);

    if (text) text += '\n';
    text += '# ' + navn + '\n';
    let i = 0;
    while (i < adresser.length) {
      const rad = adresser[i].r;
      const radblokker: number[] = [];
      let pos = førsteKol;
      let skrevet = false;
      for (; i < adresser.length && adresser[i].r === rad; i++) {
        const a = adresser[i];
        const c = ws[a.k];
        while (pos < a.c) {
          if (skrevet) text += ', ';
          skrevet = true;
          pos++;
        }
        if (skrevet) text += ', ';
        skrevet = true;
        pos = a.c + 1;
        const vis = visningstekst(c, dato1904);
        if (vis) radblokker.push(blokk(vis, { ark, rad, kol: a.c }));
        if (typeof c.f === 'string') {
          const lit = formelliteraler(c.f);
          if (lit) {
            text += ', ';
            radblokker.push(blokk(lit, { ark, rad, kol: a.c, formel: true }));
          }
          for (const n of arkreferanser(c.f)) if (!arknavn.has(n) && !eksterne.includes(n)) eksterne.push(n);
        }
      }
      if (radblokker.length >= 2) rader.push(radblokker);
      text += '\n';
    }
  });
  if (eksterne.length) {
    text += '\n';
    for (const n of eksterne) {
      blocks.push({ start: text.length, end: text.length + n.length, ark: -1, rad: -1, kol: -1 });
      text += n + '\n';
    }
  }
  return { text, blocks, rader };
}

const TATT_BORT = new Set(
  'Application AppVersion Template DocSecurity ScaleCrop LinksUpToDate SharedDoc HyperlinksChanged SystemIdentifier CodePage FMTID RevNumber Worksheets SheetNames EditTime TotalTime LastPrinted CreatedDate ModifiedDate PresentationFormat ContentType Language Version DocVersion Thumbnail DigSig HeadingPairs TitlesOfParts PageCount WordCount CharCount CharacterCount ByteCount LineCount ParagraphCount SlideCount NoteCount HiddenCount MultimediaClipCount'.split(
    ' ',
  ),
);
const ALENE = new Set(
  'Title Subject Author Keywords Comments LastAuthor Category Manager Company ContentStatus Identifier'.split(' '),
);

/** Converts a legacy .xls workbook; the property texts the conversion drops are returned. */
export function xlsTilXlsx(bytes: Uint8Array): { xlsx: Uint8Array; tillegg: string[] } {
  gjenopprettFormattabell();
  try {
    const bok = XLSX.read(bytes, { type: 'array', cellNF: true, cellFormula: true, cellStyles: false });
    const tillegg: string[] = [];
    for (const sett of [bok.Props, bok.Custprops] as (Record<string, unknown> | undefined)[]) {
      for (const [k, v] of Object.entries(sett ?? {})) {
        if (TATT_BORT.has(k) || typeof v !== 'string') continue;
        const t = v.replace(/\s+/g, ' ').trim();
        if (t.length < 2 || /^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}/.test(t)) continue;
        const tekst = ALENE.has(k) ? t : `${k}: ${t}`;
        if (!tillegg.includes(tekst)) tillegg.push(tekst);
      }
    }
    bok.Props = {};
    bok.Custprops = {};
    for (const n of bok.SheetNames) {
      const ws = bok.Sheets[n];
      const adr = Object.keys(ws)
        .filter((k) => !k.startsWith('!'))
        .map((k) => XLSX.utils.decode_cell(k));
      if (adr.length) {
        const s = { r: Infinity, c: Infinity };
        const e = { r: 0, c: 0 };
        for (const a of adr) {
          s.r = Math.min(s.r, a.r);
          s.c = Math.min(s.c, a.c);
          e.r = Math.max(e.r, a.r);
          e.c = Math.max(e.c, a.c);
        }
        ws['!ref'] = XLSX.utils.encode_range({ s, e });
      }
    }
    const ut = XLSX.write(bok, { type: 'array', bookType: 'xlsx', compression: true }) as ArrayBuffer;
    return { xlsx: new Uint8Array(ut), tillegg };
  } finally {
    gjenopprettFormattabell();
  }
}
