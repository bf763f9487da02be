// The desk's change history. It never stores the review state itself: each entry holds the
// difference between two flat pictures of it (key -> value), with file paths in place of the
// desk's file ids, so that one old entry can be taken out of whatever the state is now, and a
// stored history stays valid when the folder is opened again.

import type { Gjennomgangstilstand, Slør } from './typer';
import type { Funn } from '../detect';
import type { Egenmerking } from '../detect';
import { typenavn, type Register } from './register';
import { antall } from './bord-tall';

export type Tilstandsbilde = Map<string, string>;

export interface Operasjon {
  k: string;
  f?: string;
  e?: string;
}

export interface Bruker {
  navn: string;
  bruker: string;
  maskin: string;
}

export interface Endringspost {
  id: string;
  tid: string;
  tekst: string;
  ops: Operasjon[];
  art?: string;
  av?: Bruker;
  sammendrag: { handlinger: string[]; typer: string[]; antall: number; filer: string[] };
}

export interface Lagrethistorikk {
  versjon: 1;
  filer: Record<string, string>;
  endringer: Endringspost[];
}

export const HIST_MAKS = 500;
export const HIST_VENT_MS = 700;

/** JSON with object keys sorted, so equal records give equal text. */
export function kanoniskJson(v: unknown): string {
  if (Array.isArray(v)) return `[${v.map(kanoniskJson).join(',')}]`;
  if (v && typeof v === 'object') {
    const o = v as Record<string, unknown>;
    return `{${Object.keys(o)
      .filter((k) => o[k] !== undefined)
      .sort()
      .map((k) => `${JSON.stringify(k)}:${kanoniskJson(o[k])}`)
      .join(',')}}`;
  }
  return JSON.stringify(v) ?? 'null';
}

const utenFelt = <T extends object>(o: T, felt: string): Record<string, unknown> => {
  const kopi = { ...o } as Record<string, unknown>;
  delete kopi[felt];
  return kopi;
};

/** The picture of a review state over the read files (file id -> relative path). */
export function bildeAvTilstand(g: Gjennomgangstilstand, stier: Map<string, string>): Tilstandsbilde {
  const b: Tilstandsbilde = new Map();
  for (const [nøkkel, v] of Object.entries(g.steder)) {
    const deler = nøkkel.split(':');
    if (deler.length !== 3) continue;
    const sti = stier.get(deler[0]);
    if (sti !== undefined) b.set(`s|${sti}|${deler[1]}|${deler[2]}`, v.st);
  }
  for (const k of g.fjernet) b.set(`f|${k}`, '1');
  for (const [k, v] of Object.entries(g.nye)) b.set(`n|${k}`, kanoniskJson(v));
  for (const t of g.av) b.set(`a|${t}`, '1');
  for (const f of g.funn) {
    const sti = stier.get(f.fileId);
    if (f.source === 'hånd' && sti !== undefined) b.set(`h|${sti}|${f.id}`, kanoniskJson(utenFelt(f, 'fileId')));
  }
  for (const v of g.slør ?? []) {
    const sti = stier.get(v.fil);
    if (sti !== undefined) b.set(`l|${sti}|${v.id}`, kanoniskJson(utenFelt(v, 'fil')));
  }
  for (const a of g.ansiktUt ?? []) {
    const i = a.indexOf(':');
    const sti = stier.get(a.slice(0, i));
    if (i > 0 && sti !== undefined) b.set(`u|${sti}|${a.slice(i + 1)}`, '1');
  }
  return b;
}

/** The own-markings list's part of the picture, entries that apply to this folder only. */
export function bildeAvEgne(
  liste: readonly Egenmerking[],
  gjelder: (e: Egenmerking) => boolean = () => true,
): Tilstandsbilde {
  const b: Tilstandsbilde = new Map();
  for (const e of liste) {
    if (!gjelder(e)) continue;
    b.set(`e|${e.verdi.toLowerCase()}`, kanoniskJson({ verdi: e.verdi, type: e.type, fra: e.fra, kilder: e.kilder }));
  }
  return b;
}

/** The file path of a key of kinds s, h, l and u; the path itself may hold "|". */
export function filAvNøkkel(k: string): string | null {
  const art = k[0];
  if (!'shlu'.includes(art) || k[1] !== '|') return null;
  const deler = k.slice(2).split('|');
  const bak = art === 's' ? 2 : 1;
  if (deler.length <= bak) return null;
  return deler.slice(0, deler.length - bak).join('|');
}

const hale = (k: string) => {
  const sti = filAvNøkkel(k) ?? '';
  return k.slice(2 + sti.length + 1);
};

/** A review state made equal to a picture: every field the picture has replaced, the rest kept. */
export function tilstandAvBilde(
  b: Tilstandsbilde,
  g: Gjennomgangstilstand,
  ider: Map<string, string>,
): Gjennomgangstilstand {
  const steder: Gjennomgangstilstand['steder'] = {};
  const fjernet: string[] = [];
  const nye: Gjennomgangstilstand['nye'] = {};
  const av: string[] = [];
  const hånd: Funn[] = [];
  const slør: Slør[] = [];
  const ansiktUt: string[] = [];
  for (const [k, v] of b) {
    const art = k[0];
    const rest = k.slice(2);
    if (art === 'f') fjernet.push(rest);
    else if (art === 'n') nye[rest] = JSON.parse(v);
    else if (art === 'a') av.push(rest);
    else if ('shlu'.includes(art)) {
      const sti = filAvNøkkel(k);
      const id = sti === null ? undefined : ider.get(sti);
      if (id === undefined) continue;
      const h = hale(k);
      if (art === 's') steder[`${id}:${h.replace('|', ':')}`] = { st: v as 'bytt' | 'behold' | 'sjekk' };
      else if (art === 'h') hånd.push({ ...JSON.parse(v), fileId: id });
      else if (art === 'l') slør.push({ ...JSON.parse(v), fil: id });
      else ansiktUt.push(`${id}:${h}`);
    }
  }
  return {
    ...g,
    funn: [...g.funn.filter((f) => f.source !== 'hånd'), ...hånd],
    steder,
    fjernet,
    nye,
    av,
    slør,
    ansiktUt,
  };
}

/** What changed from one picture to the other, in the before-picture's order, then the new keys. */
export function bildeforskjell(før: Tilstandsbilde, etter: Tilstandsbilde): Operasjon[] {
  const ops: Operasjon[] = [];
  for (const [k, f] of før) {
    if (!etter.has(k)) ops.push({ k, f });
    else if (etter.get(k) !== f) ops.push({ k, f, e: etter.get(k) });
  }
  for (const [k, e] of etter) if (!før.has(k)) ops.push({ k, e });
  return ops;
}

/** One entry taken out of a picture; the operations changed again later count as conflicts. */
export function taUtEndring(
  nå: Tilstandsbilde,
  post: Pick<Endringspost, 'ops'>,
): { bilde: Tilstandsbilde; konflikter: number } {
  const bilde = new Map(nå);
  let konflikter = 0;
  for (const op of post.ops) {
    if (bilde.get(op.k) !== op.e) {
      konflikter++;
      continue;
    }
    if (op.f === undefined) bilde.delete(op.k);
    else bilde.set(op.k, op.f);
  }
  return { bilde, konflikter };
}

/** The picture as it was right after entry `indeks` (−1: before them all). */
export function bildeFør(
  nå: Tilstandsbilde,
  poster: readonly Pick<Endringspost, 'ops'>[],
  indeks: number,
): Tilstandsbilde {
  const bilde = new Map(nå);
  for (let i = poster.length - 1; i > indeks; i--) {
    for (const op of [...poster[i].ops].reverse()) {
      if (op.f === undefined) bilde.delete(op.k);
      else bilde.set(op.k, op.f);
    }
  }
  return bilde;
}

/** A stored history with renamed files under their new names. */
export function omdøpIHistorikk(h: Lagrethistorikk, nye: Map<string, string>): Lagrethistorikk {
  if (nye.size === 0) return h;
  const nyNøkkel = (k: string) => {
    const sti = filAvNøkkel(k);
    const til = sti === null ? undefined : nye.get(sti);
    return til === undefined ? k : `${k[0]}|${til}|${hale(k)}`;
  };
  const filer: Record<string, string> = {};
  for (const [sti, avtrykk] of Object.entries(h.filer)) filer[nye.get(sti) ?? sti] = avtrykk;
  return {
    ...h,
    filer,
    endringer: h.endringer.map((p) => ({ ...p, ops: p.ops.map((o) => ({ ...o, k: nyNøkkel(o.k) })) })),
  };
}

/** A stored history without what it did to files whose content has changed since. */
export function utenEndredeFiler(h: Lagrethistorikk, nå: Map<string, string>): Endringspost[] {
  const endret = (k: string) => {
    const sti = filAvNøkkel(k);
    return sti !== null && h.filer[sti] !== undefined && nå.get(sti) !== h.filer[sti];
  };
  return h.endringer.map((p) => ({ ...p, ops: p.ops.filter((o) => !endret(o.k)) })).filter((p) => p.ops.length > 0);
}

/** What the desk knows for the texts: the register now, and the file of a path. */
export interface Beskrivelsesgrunn {
  ut: Register;
  idAv: (sti: string) => string | undefined;
  navnAv: (sti: string) => string;
}

const førsteType = (ek: string) => ek.slice(0, ek.indexOf(':') < 0 ? ek.length : ek.indexOf(':'));

function stedEnt(g: Beskrivelsesgrunn, k: string): { verdi?: string; tekst?: string; type?: string } {
  const sti = filAvNøkkel(k);
  const id = sti === null ? undefined : g.idAv(sti);
  if (id === undefined) return {};
  const s = g.ut.steder.find((x) => x.nøkkel === `${id}:${hale(k).replace('|', ':')}`);
  if (!s) return {};
  const e = g.ut.opplysninger[s.ent];
  return { verdi: e?.verdi, tekst: s.tekst, type: e?.type };
}

const tre = <T>(op: Operasjon, ny: T, endret: T, borte: T): T =>
  op.e === undefined ? borte : op.f === undefined ? ny : endret;
const parse = (v?: string): Record<string, unknown> | null => {
  if (v === undefined) return null;
  try {
    return JSON.parse(v);
  } catch {
    return null;
  }
};

/** The summary of an entry: actions, types and paths in order of first appearance. */
export function sammendragAv(ops: readonly Operasjon[], g: Beskrivelsesgrunn): Endringspost['sammendrag'] {
  const handlinger: string[] = [];
  const typer: string[] = [];
  const filer: string[] = [];
  const legg = (l: string[], v: string | undefined) => {
    if (v && !l.includes(v)) l.push(v);
  };
  for (const op of ops) {
    const art = op.k[0];
    const rest = op.k.slice(2);
    const sti = filAvNøkkel(op.k);
    let h = '';
    let t: string | undefined;
    if (art === 's') {
      h =
        op.e === 'behold'
          ? 'La stå'
          : op.e === 'bytt'
            ? 'Skjul'
            : op.e === 'sjekk'
              ? 'Satt som uavklart'
              : 'Tilbake til forslaget';
      const ty = stedEnt(g, op.k).type;
      t = ty ? typenavn(ty) : undefined;
    } else if (art === 'f') {
      h = op.e !== undefined ? 'Fjernet merking' : 'Merket igjen';
      t = typenavn(førsteType(rest));
    } else if (art === 'h') {
      h = tre(op, 'Merket for hånd', 'Endret merke', 'Tok bort merke');
      const ty = (parse(op.e) ?? parse(op.f))?.type;
      t = typeof ty === 'string' ? typenavn(ty) : undefined;
    } else if (art === 'a') {
      h = op.e !== undefined ? 'Slo av type' : 'Slo på type';
      t = typenavn(rest);
    } else if (art === 'l') {
      h = tre(op, 'Sløret område', 'Endret sløring', 'Tok bort sløring');
      t = 'Område (sløring)';
    } else if (art === 'u') {
      h = op.e !== undefined ? 'Ansikt får stå' : 'Ansikt pikseleres';
      t = 'Ansikt';
    } else if (art === 'e') {
      h = tre(op, 'Merket selv', 'Endret egen merking', 'Tok bort egen merking');
      const ty = (parse(op.e) ?? parse(op.f))?.type;
      t = typeof ty === 'string' ? typenavn(ty) : undefined;
    } else if (art === 'n') h = 'Gikk gjennom nye';
    legg(handlinger, h);
    legg(typer, t);
    if (sti !== null) legg(filer, sti);
  }
  return { handlinger, typer, antall: ops.filter((o) => o.k[0] !== 'n').length, filer };
}

/** One line of Norwegian saying what the operations did; `snudd` reads them backwards (undo). */
export function beskriv(ops0: readonly Operasjon[], g: Beskrivelsesgrunn, snudd = false): string {
  const ops = snudd ? ops0.map((o) => ({ k: o.k, f: o.e, e: o.f })) : ops0;
  const grupper = new Map<string, Map<string, number>>();
  const enkle: string[] = [];
  let nye = false;
  const gruppe = (verb: string, verdi: string) => {
    const m = grupper.get(verb) ?? new Map<string, number>();
    m.set(verdi, (m.get(verdi) ?? 0) + 1);
    grupper.set(verb, m);
  };
  for (const op of ops) {
    const art = op.k[0];
    const rest = op.k.slice(2);
    if (art === 's') {
      const verb =
        op.e === 'behold'
          ? 'La stå'
          : op.e === 'bytt'
            ? 'Skjul'
            : op.e === 'sjekk'
              ? 'Satte som uavklart'
              : 'Tilbake til forslaget for';
      const s = stedEnt(g, op.k);
      gruppe(verb, s.verdi ?? s.tekst ?? 'et sted');
    } else if (art === 'f') {
      const e = Object.values(g.ut.opplysninger).find((x) => x.nøkler.includes(rest));
      gruppe(
        op.e !== undefined ? 'Fjernet merkingen av' : 'Merket igjen',
        e?.verdi ?? rest.slice(rest.indexOf(':') + 1),
      );
    } else if (art === 'h') {
      const tekst = (parse(op.e) ?? parse(op.f))?.text;
      gruppe(
        tre(op, 'Merket for hånd', 'Endret merket', 'Tok bort merket'),
        typeof tekst === 'string' ? tekst : 'et ord',
      );
    } else if (art === 'e') {
      const verdi = (parse(op.e) ?? parse(op.f))?.verdi;
      gruppe(
        tre(op, 'Merket', 'Endret merkingen av', 'Tok ut av egne merkinger'),
        typeof verdi === 'string' ? verdi : rest,
      );
    } else if (art === 'a') enkle.push(`${op.e !== undefined ? 'Slo av ' : 'Slo på '}${typenavn(rest).toLowerCase()}`);
    else if (art === 'l' || art === 'u') {
      const sti = filAvNøkkel(op.k) ?? '';
      const frase =
        art === 'l'
          ? tre(op, 'Sløret et område', 'Endret en sløring', 'Tok bort en sløring')
          : op.e !== undefined
            ? 'Lot et ansikt stå'
            : 'Pikselerer et ansikt';
      enkle.push(`${frase} i ${g.navnAv(sti)}`);
    } else if (art === 'n') nye = true;
  }
  const fraser: string[] = [];
  for (const [verb, verdier] of grupper) {
    const alle = [...verdier];
    const sum = alle.reduce((n, [, c]) => n + c, 0);
    if (alle.length === 1) fraser.push(`${verb} «${alle[0][0]}»${sum > 1 ? ` (${sum} steder)` : ''}`);
    else
      fraser.push(
        `${verb} «${alle[0][0]}» og ${alle.length - 1} ${alle.length === 2 ? 'annen' : 'andre'} (${sum} steder)`,
      );
  }
  fraser.push(...enkle);
  if (fraser.length === 0) return nye ? 'Gikk gjennom nye opplysninger' : 'Endring';
  return fraser.slice(0, 2).join(' · ') + (fraser.length > 2 ? ` · og ${fraser.length - 2} til` : '');
}

export function nyPostId(nå = Date.now()): string {
  let tilfeldig = '';
  for (let i = 0; i < 4; i++) tilfeldig += Math.floor(Math.random() * 36).toString(36);
  return nå.toString(36) + tilfeldig;
}

const to = (n: number) => String(n).padStart(2, '0');

/** Local time as "YYYY-MM-DD HH:MM:SS". */
export function lokalTid(d: Date | string): string {
  const t = typeof d === 'string' ? new Date(d) : d;
  return `${t.getFullYear()}-${to(t.getMonth() + 1)}-${to(t.getDate())} ${to(t.getHours())}:${to(t.getMinutes())}:${to(t.getSeconds())}`;
}

export const ARTNAVN: Record<string, string> = {
  angret: 'Angret',
  'gjort om': 'Gjort om',
  'tatt ut': 'Tatt ut',
  tilbake: 'Tilbake til et tidligere punkt',
};

export type Loggrad = Record<
  'tid' | 'hvem' | 'bruker' | 'maskin' | 'handling' | 'typer' | 'antall' | 'art' | 'hva' | 'filer',
  string
>;

export function loggrader(poster: readonly Endringspost[], sensitiv: boolean): Partial<Loggrad>[] {
  return poster.map((p) => {
    const rad: Partial<Loggrad> = {
      tid: lokalTid(p.tid),
      hvem: p.av?.navn || 'ukjent',
      bruker: p.av?.bruker ?? '',
      maskin: p.av?.maskin ?? '',
      handling: p.sammendrag.handlinger.join(', ') || 'Endring',
      typer: p.sammendrag.typer.join(', '),
      antall: String(p.sammendrag.antall || p.ops.length),
      art: p.art ? (ARTNAVN[p.art] ?? p.art) : '',
    };
    if (sensitiv) {
      rad.hva = p.tekst;
      rad.filer = p.sammendrag.filer.join(', ');
    }
    return rad;
  });
}

export function loggkolonner(sensitiv: boolean): [string, keyof Loggrad, number][] {
  return sensitiv
    ? [
        ['Tid', 'tid', 92],
        ['Hvem', 'hvem', 92],
        ['Handling', 'handling', 100],
        ['Hva', 'hva', 215],
        ['Typer', 'typer', 90],
        ['Antall', 'antall', 38],
        ['Filer', 'filer', 98],
        ['Art', 'art', 45],
      ]
    : [
        ['Tid', 'tid', 96],
        ['Hvem', 'hvem', 120],
        ['Brukernavn', 'bruker', 80],
        ['Maskin', 'maskin', 100],
        ['Handling', 'handling', 140],
        ['Typer', 'typer', 140],
        ['Antall', 'antall', 40],
        ['Art', 'art', 54],
      ];
}

export interface Loggkontekst {
  prosjekt: string;
  mappe?: string;
  prosjektId?: string;
  nivra: string;
  eksportert: Date;
  av: Bruker;
}

export function logghode(sensitiv: boolean, k: Loggkontekst): string[] {
  const l = [
    sensitiv
      ? 'Endringslogg fra Nivra (sensitiv: inneholder personopplysninger)'
      : 'Endringslogg fra Nivra (delbar: uten opplysningene og filnavnene)',
    sensitiv
      ? `Prosjekt: ${k.prosjekt}`
      : `Prosjekt (nøklet avtrykk, som i revisjonsloggen): ${k.prosjektId || 'ukjent'}`,
  ];
  if (sensitiv && k.mappe) l.push(`Mappe: ${k.mappe}`);
  l.push(`Eksportert ${lokalTid(k.eksportert)} av ${k.av.navn} (${k.av.bruker}@${k.av.maskin}) · Nivra ${k.nivra}`);
  return l;
}

/** One CSV field; a value a spreadsheet would run as a formula gets a leading apostrophe. */
export function csvFelt(v: unknown): string {
  if (v === null || v === undefined) return '';
  let s = String(v);
  if (/^[=+\-@\t\r]/.test(s)) s = `'${s}`;
  if (/[;"\n\r]/.test(s) || /^\s|\s$/.test(s)) s = `"${s.replace(/"/g, '""')}"`;
  return s;
}

export function loggSomCsv(poster: readonly Endringspost[], sensitiv: boolean, k: Loggkontekst): string {
  const kol = loggkolonner(sensitiv);
  const linjer = [
    ...logghode(sensitiv, k).map((l) => csvFelt(`# ${l}`)),
    kol.map(([t]) => csvFelt(t)).join(';'),
    ...loggrader(poster, sensitiv).map((r) => kol.map(([, f]) => csvFelt(r[f])).join(';')),
  ];
  return `\uFEFF${linjer.join('\r\n')}\r\n`;
}

const WIN1252 = new Set('€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ');

/** Text the standard PDF fonts can draw: anything outside Windows-1252's printable set becomes "?". */
export function winAnsi(t: string): string {
  let ut = '';
  for (const c of t) {
    const n = c.codePointAt(0)!;
    ut += (n >= 32 && n <= 126) || (n >= 160 && n <= 255) || WIN1252.has(c) ? c : '?';
  }
  return ut;
}

export interface Målefont {
  widthOfTextAtSize(t: string, size: number): number;
}

/** A text wrapped to a width; a word wider than the width is cut where it fits. */
export function brytLinjer(tekst: string, font: Målefont, size: number, bredde: number): string[] {
  const ord = winAnsi(tekst).split(/\s+/).filter(Boolean);
  const linjer: string[] = [];
  let linje = '';
  const mål = (s: string) => font.widthOfTextAtSize(s, size);
  for (let w of ord) {
    if (linje && mål(`${linje} ${w}`) <= bredde) {
      linje += ` ${w}`;
      continue;
    }
    if (!linje && mål(w) <= bredde) {
      linje = w;
      continue;
    }
    if (linje) linjer.push(linje);
    linje = '';
    while (mål(w) > bredde && w.length > 1) {
      let n = w.length - 1;
      while (n > 1 && mål(w.slice(0, n)) > bredde) n--;
      linjer.push(w.slice(0, n));
      w = w.slice(n);
    }
    linje = w;
  }
  if (linje || linjer.length === 0) linjer.push(linje);
  return linjer;
}

/** The change log as an A4 landscape PDF table. */
export async function loggSomPdf(
  poster: readonly Endringspost[],
  sensitiv: boolean,
  k: Loggkontekst,
): Promise<Uint8Array> {
  const { PDFDocument, StandardFonts, rgb } = await import('pdf-lib');
  const doc = await PDFDocument.create();
  doc.setTitle(sensitiv ? 'Endringslogg (sensitiv)' : 'Endringslogg (delbar)');
  doc.setProducer(`Nivra ${k.nivra}`);
  doc.setCreator('Nivra');
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const fet = await doc.embedFont(StandardFonts.HelveticaBold);
  const [B, H, M] = [841.89, 595.28, 36];
  const grå = rgb(0.4, 0.44, 0.48);
  const lys = rgb(0.85, 0.87, 0.89);
  const kol = loggkolonner(sensitiv);
  let side = doc.addPage([B, H]);
  let y = H - M;
  const hode = logghode(sensitiv, k);
  side.drawText(winAnsi(hode[0]), {
    x: M,
    y: y - 4,
    size: 13,
    font: fet,
    color: sensitiv ? rgb(0.62, 0.16, 0.12) : rgb(0.1, 0.12, 0.15),
  });
  y -= 22;
  for (const l of hode.slice(1)) {
    for (const del of brytLinjer(l, font, 8.5, B - 2 * M)) {
      side.drawText(del, { x: M, y, size: 8.5, font, color: grå });
      y -= 11.5;
    }
  }
  y -= 10;
  const kolonnehode = () => {
    let x = M;
    for (const [t, , w] of kol) {
      side.drawText(t, { x, y, size: 8, font: fet });
      x += w;
    }
    y -= 5;
    side.drawLine({ start: { x: M, y }, end: { x: B - M, y }, thickness: 0.6, color: grå });
    y -= 11.5;
  };
  kolonnehode();
  const rader = loggrader(poster, sensitiv);
  if (rader.length === 0) side.drawText('Ingen endringer.', { x: M, y, size: 8, font, color: grå });
  for (const r of rader) {
    const celler = kol.map(([, f, w]) => brytLinjer(r[f] ?? '', font, 8, w - 6));
    const høyde = Math.max(...celler.map((c) => c.length)) * 10.5;
    if (y - høyde < M + 18) {
      side = doc.addPage([B, H]);
      y = H - M;
      kolonnehode();
    }
    let x = M;
    celler.forEach((c, i) => {
      c.forEach((linje, j) => side.drawText(linje, { x, y: y - j * 10.5, size: 8, font }));
      x += kol[i][2];
    });
    y -= høyde - 10.5 + 4;
    side.drawLine({ start: { x: M, y }, end: { x: B - M, y }, thickness: 0.4, color: lys });
    y -= 11.5;
  }
  const sider = doc.getPages();
  sider.forEach((s, i) =>
    s.drawText(
      `Side ${i + 1} av ${sider.length} · ${sensitiv ? 'Sensitiv: inneholder personopplysninger' : 'Delbar'} · Nivra`,
      { x: M, y: 20, size: 7, font, color: grå },
    ),
  );
  return doc.save();
}

export const tilbakeTekst = (tid: string, n: number) =>
  `Tilbake til kl. ${new Date(tid).toLocaleTimeString('nb-NO', { hour: '2-digit', minute: '2-digit' })} (${antall(n, 'endring', 'endringer')} tatt ut)`;
