// The name a mail's subject ends with: "Sykmelding – Kari", "Fravær for Ola 3b", "Vedr. Per".
// A known first name closing the subject after an absence word, a word of concern or a dash is
// the person the mail is about, even where nothing else in the mail names him.
import type { Funn } from './kategorier';
import { erFornavn, erOrdform, erVanligOrd } from './navn';
import { lagFunn } from './overlapp';
import { etterStart, overlappstest } from './spenn';

const EMNE = /^[ \t]*(?:>[ \t]*)*\*{0,2}(?:subject|emne|ämne|betreff)\*{0,2}[ \t]*:([^\n]*)$/gimu;

// What may stand before the name: an absence word with a dash or colon (or "for"), a word of
// concern with an optional colon, or a dash between blanks.
const FORAN =
  /(?:(?<![\p{L}])(?:fravær|fraværsmelding|sykmelding|sykemelding)(?:[ \t]*[-–:][ \t]*|[ ]for[ \t]*[-–:]?[ \t]*)|(?<![\p{L}])(?:ang\.|angående|vedr\.|vedrørende|gjelder)[ \t]*:?[ \t]*|[ \t][-–][ \t]+)$/iu;
// The name ends the subject: only ".", "!" or a short class or room number may follow.
const NAVN_TIL_SLUTT = /(?<![\p{L}\p{N}])(\p{Lu}\p{Ll}{2,30})[ \t]*(?:[.!]|[ ]\d{1,2}\p{L})?[ \t]*\**[ \t]*$/u;

/** Subject names (`emnenavn`): the known first name that ends a subject after such a word. */
export function emnenavn(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!/subject|emne|ämne|betreff/iu.test(tekst)) return funn;
  const iFunn = overlappstest(funn);
  const nye: Funn[] = [];
  for (const m of tekst.matchAll(EMNE)) {
    const emne = m[1];
    const n = NAVN_TIL_SLUTT.exec(emne);
    if (!n) continue;
    const navn = n[1];
    if (!FORAN.test(emne.slice(0, n.index))) continue;
    if (!erFornavn(navn) || erVanligOrd(navn) || erOrdform(navn)) continue;
    const start = m.index + m[0].length - emne.length + n.index;
    if (iFunn(start, start + navn.length)) continue;
    nye.push(
      lagFunn(
        { type: 'person', text: navn, start, end: start + navn.length, confidence: 0.7, source: 'regel' },
        fileId,
      ),
    );
  }
  return nye.length ? etterStart([...funn, ...nye]) : funn;
}
