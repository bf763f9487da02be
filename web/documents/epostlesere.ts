// The e-mail family as the read dispatch sees them: eml, emlx and mbox are reduced as
// messages; the copy is written from the reduced text with the message's own line ends.
import type { Leseresultat } from './leseresultat';
import { lesEpost, linjeskiftFor, linjeskiftMed, mboxDeler } from './epost';
import { lesMsg } from './outlook';
import { NOTAT } from './tekster';
import { erUtf16, somLatin1, tekstrader } from './tekstdekoding';

function somTekst(bytes: Uint8Array): string {
  if (erUtf16(bytes)) {
    const le = !(bytes[0] === 0xfe && bytes[1] === 0xff);
    let t = new TextDecoder(le ? 'utf-16le' : 'utf-16be').decode(bytes.subarray(0, bytes.length - (bytes.length % 2)));
    if (t.charCodeAt(0) === 0xfeff) t = t.slice(1);
    return t;
  }
  return somLatin1(bytes);
}

// The copy is written from the reduced text: it has the source's bytes only when the reduction
// left the message as it was (a source read byte for byte, as Latin-1).
function ombygd(kilde: string, redusert: string, linjeskift: 'crlf' | 'lf'): boolean {
  const ut = new TextEncoder().encode(linjeskiftMed(redusert, linjeskift));
  if (ut.length !== kilde.length) return true;
  for (let i = 0; i < ut.length; i++) if (ut[i] !== kilde.charCodeAt(i)) return true;
  return false;
}

function resultat(
  tekst: string,
  linjeskift: 'crlf' | 'lf',
  leserNotat: string,
  navn: string[],
  bygdOm = false,
): Leseresultat {
  const r: Leseresultat = { text: tekst, linjeskift };
  const rader = tekstrader(tekst, false);
  if (rader.length) r.rader = rader;
  const notat = [leserNotat, bygdOm ? NOTAT.ombygd : '', navn.length ? NOTAT.vedlegg(navn) : '']
    .filter(Boolean)
    .join(' ');
  if (notat) r.notat = notat;
  return r;
}

export function lesEpostfil(bytes: Uint8Array, fil: { ext: string }): Leseresultat {
  if (fil.ext === 'msg') {
    const m = lesMsg(bytes);
    return resultat(m.tekst, 'crlf', NOTAT.msg, m.vedlegg);
  }
  let tekst = somTekst(bytes);
  const linjeskift = linjeskiftFor(tekst);
  if (fil.ext === 'emlx') {
    const nl = tekst.indexOf('\n');
    if (nl >= 0 && /^[\d \t\r]+$/.test(tekst.slice(0, nl))) tekst = tekst.slice(nl + 1);
    const x = tekst.lastIndexOf('<?xml ');
    if (x > 0) tekst = tekst.slice(0, x);
    const r = lesEpost(tekst);
    return resultat(r.tekst, linjeskift, NOTAT.emlx, r.fjernet);
  }
  if (fil.ext === 'mbox') {
    const navn: string[] = [];
    let n = 0;
    let bygdOm = false;
    const deler = mboxDeler(tekst).map((d) => {
      if (!d.fra) return d.rest;
      n++;
      const r = lesEpost(d.rest);
      navn.push(...r.fjernet);
      bygdOm ||= ombygd(d.rest.replace(/[\r\n]+$/, ''), r.tekst.replace(/[\r\n]+$/, ''), linjeskift);
      return d.fra + '\n' + r.tekst.replace(/[\r\n]+$/, '') + '\n';
    });
    return resultat(deler.join('\n'), linjeskift, NOTAT.mbox(n), navn, bygdOm);
  }
  const r = lesEpost(tekst);
  return resultat(r.tekst, linjeskift, '', r.fjernet, ombygd(tekst, r.tekst, linjeskift));
}
