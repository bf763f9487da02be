// The read dispatch: picks the reader for a file by its extension and turns the file's
// bytes into one read result. Each reader module plugs in with one line in `LESERE`
// below; the dispatch itself knows only the plain formats and the files it skips.

import type { Leseresultat } from './leseresultat';
import { avkodJsonEscapes } from './jsontekst';
import { dekodTekstfil, kodingsnotat, tekstrader } from './tekstdekoding';
import { BILDETYPER } from './filtyper';
import { ADVARSEL, NOTAT } from './tekster';
import { rtfTilTekst } from './epost';
import { medAvkuttingsnotat, TEKSTLIKE, utf8UtenAvkuttetHale } from './avkutting';

const latin1 = new TextDecoder('latin1');
const MAKS_GRENSESØK = 64 * 1024 * 1024;
import { lesPdf } from './pdfleser';
import { lesEpostfil } from './epostlesere';
import { lesPresentasjonsfil, lesRegnearkfil, lesWordfil, lesXlsfil } from './kontorlesere';

/** What a reader needs to know of the file beyond its bytes. */
export interface Lesefil {
  /** Lower-case extension without the dot. */
  ext: string;
}

export interface Lesehjelp {
  /**
   * Reads an embedded object (a package inside a package) with the reader its part
   * name's extension picks. Callers bound the depth themselves.
   */
  lesInnebygd(bytes: Uint8Array, delnavn: string): Promise<Leseresultat>;
}

/**
 * A reader gives the whole read result for its extensions, notes and warnings
 * included, or throws; the folder reader turns the error into a read-error text.
 */
export type Leser = (bytes: Uint8Array, fil: Lesefil, hjelp: Lesehjelp) => Leseresultat | Promise<Leseresultat>;

// Reader modules, one line each: [extensions, reader].
const LESERE: ReadonlyArray<readonly [readonly string[], Leser]> = [
  [['json'], lesJson],
  [['txt', 'md', 'csv'], lesRentekst],
  [['pdf'], lesPdf],
  [['ppt'], () => ({ text: '', warning: ADVARSEL.ppt })],
  [['eml', 'emlx', 'mbox', 'msg'], lesEpostfil],
  [['rtf'], lesRtf],
  [['docx', 'docm', 'dotx', 'dotm'], lesWordfil],
  [['xlsx', 'xlsm', 'xltx', 'xltm'], lesRegnearkfil],
  [['xls'], lesXlsfil],
  [['pptx', 'pptm', 'ppsx', 'ppsm', 'potx', 'potm'], lesPresentasjonsfil],
  [[...BILDETYPER], () => ({ text: '', warning: ADVARSEL.bilde })],
];

/** Extensions that have a reader of their own and must not fall through to plain text. */
const EGNE_LESERE = [
  'eml', 'emlx', 'mbox', 'msg', 'rtf', 'xls', 'pdf',
  'docx', 'docm', 'dotx', 'dotm',
  'xlsx', 'xlsm', 'xltx', 'xltm',
  'pptx', 'pptm', 'ppsx', 'ppsm', 'potx', 'potm',
];

const tabell = new Map<string, Leser>();
for (const [endelser, leser] of LESERE) {
  for (const ext of endelser) {
    if (tabell.has(ext)) throw new Error(`To lesere for .${ext}`);
    tabell.set(ext, leser);
  }
}

/** Whether the dispatch has a reader for this extension (tests and the desk ask). */
export function harLeser(ext: string): boolean {
  return tabell.has(ext) || !EGNE_LESERE.includes(ext);
}

const hjelp: Lesehjelp = {
  lesInnebygd(bytes, delnavn) {
    const punkt = delnavn.lastIndexOf('.');
    const ext = punkt >= 0 ? delnavn.slice(punkt + 1).toLowerCase() : '';
    return lesDokument({ ext }, bytes);
  },
};

/** Reads one whole file into its read result; fails with the reader's error. */
export async function lesDokument(fil: Lesefil, bytes: Uint8Array): Promise<Leseresultat> {
  const leser = tabell.get(fil.ext);
  if (leser && TEKSTLIKE.has(fil.ext)) {
    const r = await leser(bytes, fil, hjelp);
    // The text the format is judged by: the source as read for JSON and CSV, the bytes one
    // to a character for a message's boundaries (a very large mailbox is not held twice).
    const e = fil.ext;
    const rå = e === 'json' ? (r.kildetekst ?? r.text) : e === 'csv' ? r.text
      : (e === 'eml' || e === 'mbox' || e === 'emlx') && bytes.length <= MAKS_GRENSESØK ? latin1.decode(bytes) : '';
    return medAvkuttingsnotat(e, bytes, r, rå, e !== 'msg' && utf8UtenAvkuttetHale(bytes) !== null);
  }
  if (leser) return await leser(bytes, fil, hjelp);
  if (EGNE_LESERE.includes(fil.ext)) throw new Error(`ingen leser for .${fil.ext} i denne versjonen`);
  return { text: dekodTekstfil(bytes).tekst };
}

// Detection reads the decoded text; the source as written goes along when it differs, so the
// copy is patched where the values stand and every other escape keeps its bytes.
function lesJson(bytes: Uint8Array): Leseresultat {
  const d = dekodTekstfil(bytes);
  const text = avkodJsonEscapes(d.tekst);
  const r: Leseresultat = { text };
  if (text !== d.tekst) r.kildetekst = d.tekst;
  if (d.bom) r.utf8Merke = true;
  return r;
}

// RTF escapes every letter past ASCII itself (code-page bytes and \u), so the file is taken
// one character a byte and the control words decide the letters. The copy is the plain text:
// the formatting cannot be kept, and the note says so.
function lesRtf(bytes: Uint8Array): Leseresultat {
  let rå = '';
  for (let i = 0; i < bytes.length; i += 8192) rå += String.fromCharCode(...bytes.subarray(i, i + 8192));
  const text = rtfTilTekst(rå);
  const r: Leseresultat = { text, notat: NOTAT.rtf };
  const rader = tekstrader(text, false);
  if (rader.length > 0) r.rader = rader;
  return r;
}

const harIkkeAscii = (s: string) => /[^\u0000-\u007f]/.test(s);

function lesRentekst(bytes: Uint8Array, fil: Lesefil): Leseresultat {
  const d = dekodTekstfil(bytes);
  const csv = fil.ext === 'csv';
  const ikkeAscii = harIkkeAscii(d.tekst);
  const r: Leseresultat = { text: d.tekst };
  const rader = tekstrader(d.tekst, csv);
  if (rader.length > 0) r.rader = rader;
  // Excel reads a CSV without a mark as the local code page, so a copy that must carry
  // æ, ø and å gets one even when the original had none.
  const merke = d.bom === true || (csv && d.koding !== 'utf-8' && ikkeAscii);
  if (merke) r.utf8Merke = true;
  if (ikkeAscii) {
    const notat = kodingsnotat(d.koding, d.avvik, merke && !d.bom);
    if (notat) r.notat = notat;
  }
  return r;
}
