// Names that an e-mail address of the form first.last gives away: the display name before
// it, the lone first name or surname near it, and the name written out elsewhere in the text.
import type { Funn } from './kategorier';
import { erEtternavn, erFornavn, erIkkeNavnOrd, erVanligEllerSted, erVanligOrd, tittel } from './navn';
import { entitetsnøkkel, lagFunn } from './overlapp';
import { etterStart, fritest } from './spenn';
import { hodenavnFor } from './struktur';
import { iOrdbok } from './ordbok';
import type { Kjerneinndata } from './pipeline';

const POSTKASSEORD = new Set(
  `post postmottak mottak firmapost faktura fakturamottak invoice invoices noreply no reply donotreply do not ikke svar ikkesvar
info kontakt kundeservice kunde support hjelp help salg sales admin hr notification notifications varsel varsling varsler
reminder alert alerts mailer daemon bounce bounces service booking order ordre web webmaster team office kontor`.split(/\s+/),
);

/** Lower case with Norwegian letters folded and accents removed, as names are compared. */
export function foldNavn(tekst: string): string {
  return tekst
    .toLowerCase()
    .replace(/æ/gu, 'ae')
    .replace(/ø/gu, 'o')
    .replace(/å/gu, 'a')
    .normalize('NFD')
    .replace(/\p{M}/gu, '');
}

const LOKALDEL = /^(\p{L}{2,})[._-](\p{L}{2,})@/u;

interface Par {
  fornavn: string;
  etternavn: string;
  start: number;
  /** A word of the pair is a known name; otherwise only the name written out is taken. */
  kjent: boolean;
}

const nameWord = (o: string): boolean => !POSTKASSEORD.has(o) && !erIkkeNavnOrd(o) && (erFornavn(tittel(o)) || erEtternavn(tittel(o)) || !erVanligEllerSted(o));

/** A capitalised word that is no common word stands right before or after the span, on its line. */
function navneordVed(tekst: string, a: number, b: number): boolean {
  const etter = /^[ \u00a0]+(\p{Lu}[\p{Ll}'’-]+)/u.exec(tekst.slice(b, b + 40));
  const før = /(\p{Lu}[\p{Ll}'’-]+)[ \u00a0]+$/u.exec(tekst.slice(Math.max(0, a - 40), a));
  return [etter?.[1], før?.[1]].some((o) => o !== undefined && !erVanligOrd(o));
}

/** The pass after record building: persons and whole names from the pairs of first.last addresses. */
export function navnFraEpostadresser(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!tekst.includes('@')) return funn;
  const par: Par[] = [];
  for (const f of funn) {
    if (f.type !== 'email' || /[\p{L}\p{N}]/u.test(tekst[f.start - 1] ?? '')) continue;
    const m = LOKALDEL.exec(f.text.toLowerCase());
    if (!m || !nameWord(m[1]) || !nameWord(m[2])) continue;
    par.push({ fornavn: m[1], etternavn: m[2], start: f.start, kjent: erFornavn(tittel(m[1])) || erEtternavn(tittel(m[2])) });
  }
  if (par.length === 0) return funn;
  const antall = new Map<string, number>();
  for (const p of par) for (const o of [p.fornavn, p.etternavn]) antall.set(o, (antall.get(o) ?? 0) + 1);
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  const ledig = (a: number, b: number): boolean => fri(a, b) && !nye.some((f) => f.start < b && a < f.end);
  let ut = funn;
  let endret = false;
  for (const p of par) {
    const hel = `${tittel(p.fornavn)} ${tittel(p.etternavn)}`;
    const nøkkel = entitetsnøkkel('person', hel);
    if (ut.some((f) => f.type === 'person' && f.entityKey === nøkkel)) continue;
    // 1. "Ola Nordmann <ola.nordmann@…>", "Nordmann, Ola <…>".
    const før = tekst.slice(Math.max(0, p.start - 80), p.start);
    // The capitalised words right before "<", also after the words of a quotation header
    // ("… skrev Ola Nordmann <ola.nordmann@…>:").
    const vis = /(?<![\p{L}\p{N}'-])"?((?:\p{Lu}[\p{Ll}'-]+,?[ ]){1,2}\p{Lu}[\p{Ll}'-]+)"?[ \t]*<$/u.exec(før);
    if (vis) {
      const ord = vis[1].split(/[ ,]+/u).filter(Boolean);
      if (ord.map(foldNavn).includes(foldNavn(p.fornavn)) && ord.map(foldNavn).includes(foldNavn(p.etternavn))) {
        const a = p.start - før.length + vis.index + vis[0].indexOf(vis[1]);
        const b = a + vis[1].length;
        if (ledig(a, b)) {
          const f = lagFunn({ type: 'person', text: vis[1], start: a, end: b, confidence: 0.75, source: 'regel' }, fileId);
          nye.push(vis[1].includes(',') ? { ...f, helhet: hel, entityKey: nøkkel } : f);
          continue;
        }
      }
    }
    // 2. A lone first name or surname near the address takes the whole name.
    ut = ut.map((f) => {
      if (f.type !== 'person' || f.helhet || /\s/u.test(f.text.trim()) || Math.abs(f.start - p.start) > 1500) return f;
      const o = foldNavn(f.text.trim());
      if ((o !== foldNavn(p.fornavn) && o !== foldNavn(p.etternavn)) || (antall.get(o) ?? 0) > 1) return f;
      endret = true;
      return { ...f, helhet: hel, entityKey: nøkkel };
    });
    // 3. The name written out, either way round.
    const fn = tittel(p.fornavn);
    const en = tittel(p.etternavn);
    for (const [re, snudd] of [
      [new RegExp(`(?<![\\p{L}])${fn}[ \\u00a0]+${en}(?![\\p{L}])`, 'gu'), false],
      [new RegExp(`(?<![\\p{L}])${en},?[ \\u00a0]+${fn}(?![\\p{L}])`, 'gu'), true],
    ] as const) {
      for (const m of tekst.matchAll(re)) {
        const [a, b] = [m.index, m.index + m[0].length];
        if (!ledig(a, b)) continue;
        const f = lagFunn({ type: 'person', text: m[0], start: a, end: b, confidence: 0.75, source: 'regel' }, fileId);
        nye.push(snudd ? { ...f, helhet: hel, entityKey: nøkkel } : f);
      }
    }
    // 4. A word of the pair that no other pair shares, written alone near the address: a
    // capitalised name word beside it would make it part of someone else's name ("Kari
    // Olsen" is not kari.hansen@…), so only the word standing alone takes the whole name.
    const fra = Math.max(0, p.start - 1500);
    const omkring = tekst.slice(fra, p.start + 1500);
    for (const o of [p.fornavn, p.etternavn]) {
      if (o.length < 4 || (antall.get(o) ?? 0) > 1) continue;
      const vanlig = iOrdbok(o) || erVanligEllerSted(o);
      // A pair of words no name list knows gives a lone word only when it is no word at all.
      if (!p.kjent && vanlig) continue;
      for (const m of omkring.matchAll(/(?<![\p{L}\p{N}@._-])\p{Lu}\p{Ll}{3,}(?![\p{L}\p{N}@_-])/gu)) {
        if (foldNavn(m[0]) !== foldNavn(o)) continue;
        const a = fra + m.index;
        const b = a + m[0].length;
        if (!ledig(a, b) || navneordVed(tekst, a, b)) continue;
        if (vanlig && /(?:^|[.!?:\n])$/u.test(tekst.slice(Math.max(0, a - 40), a).replace(/[ \t\u00a0]+$/u, ''))) continue;
        nye.push({ ...lagFunn({ type: 'person', text: m[0], start: a, end: b, confidence: 0.75, source: 'regel' }, fileId), helhet: hel, entityKey: nøkkel });
      }
    }
  }
  if (nye.length === 0 && !endret) return funn;
  return etterStart([...ut, ...nye]);
}

const ADRESSEHODE_ELLER_SITAT = /^[ \t>*]*(?:from|to|cc|bcc|reply-to|sender|fra|frå|til|kopi|blindkopi|svar til|från|till|kopia|von|an)\**[ \t]*:|(?<![\p{L}])(?:skrev|skreiv|wrote)(?![\p{L}])/imu;

/**
 * A lone first name or surname in a mail ("Hei Kari,") takes the whole name of the header
 * line it belongs to, when that name is the only one of the header names that holds the word
 * and is written within 1,500 characters of it.
 */
export function navnFraEposthoder(funn: Funn[], inn: Kjerneinndata): Funn[] {
  const enkle = funn.filter((f) => f.type === 'person' && !f.helhet && /^\p{Lu}[\p{L}'’-]*$/u.test(f.text.trim()));
  if (enkle.length === 0 || !ADRESSEHODE_ELLER_SITAT.test(inn.tekst)) return funn;
  const hode = hodenavnFor(inn).filter((r) => r.type === 'person');
  const navn = new Map<string, { navn: string; steder: number[] }>();
  for (const r of hode) {
    const hel = (r.helhet ?? r.text).trim().replace(/\s+/gu, ' ');
    if (hel.split(' ').length < 2) continue;
    const nøkkel = entitetsnøkkel('person', hel);
    const kjent = navn.get(nøkkel) ?? { navn: hel, steder: [] };
    kjent.steder.push(r.start);
    navn.set(nøkkel, kjent);
  }
  if (navn.size === 0) return funn;
  const etterOrd = new Map<string, string[]>();
  for (const [nøkkel, n] of navn) for (const o of new Set(n.navn.toLowerCase().split(/[ ,]+/u).filter(Boolean))) etterOrd.set(o, [...(etterOrd.get(o) ?? []), nøkkel]);
  let endret = false;
  const ut = funn.map((f) => {
    if (!enkle.includes(f)) return f;
    const treff = etterOrd.get(f.text.trim().toLowerCase());
    if (!treff || treff.length !== 1) return f;
    const n = navn.get(treff[0])!;
    if (!n.steder.some((p) => Math.abs(p - f.start) <= 1500)) return f;
    endret = true;
    return { ...f, helhet: n.navn, entityKey: treff[0] };
  });
  return endret ? ut : funn;
}
