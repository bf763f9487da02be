// Names in lists, chats and enumerations: where the names around a word are found, the shape of
// the list says that the word beside them is a name too, also when no name list knows it
// ("Ngozi Okafor" between two found persons, the third speaker of a chat).
import type { Funn } from './kategorier';
import { entitetsnøkkel, lagFunn } from './overlapp';
import {
  erEnhetsord,
  erFornavn,
  erIkkeNavnOrd,
  erNavnOgOrd,
  erProduktnavn,
  erStedsnavn,
  erVanligOrd,
  kanVæreKortNavn,
} from './navn';
import { fritest, medNye } from './spenn';
import { tekstlinjer } from './blokkvisning';
import { erEngelskOrd } from './engelsk';

const ORD = "\\p{Lu}[\\p{Ll}'’]+(?:-\\p{Lu}[\\p{Ll}'’]+)?";
const LINJE_AV_NAVN = new RegExp(`^[ \\t]*(${ORD}(?:[ ]${ORD}){1,2})[ \\t]*$`, 'u');
const ETTERNAVN_KOMMA = new RegExp(`^[ \\t]*(${ORD}), (${ORD}(?:[ ]${ORD}){0,2})[ \\t]*$`, 'u');
const CHATLINJE = new RegExp(`^[ \\t]*(${ORD}(?:[ ]${ORD})?)(?:[ \\t]+\\([^()\\n]{1,20}\\))?[ \\t]*:[ \\t]*\\S`, 'u');
const OPPRAMSING = new RegExp(`(?<![\\p{L}\\p{N}])${ORD}(?:, ${ORD}){1,}(?:,)? og ${ORD}(?![\\p{L}\\p{N}])`, 'gu');
const SIGNATUR = /[.!?][ \t]*(?:[-–—/])[ \t]*(\p{Lu}[\p{Ll}'’]+)[ \t]*\r?$/gmu;
const ETTER_PERSON = new RegExp(`^(?:, | og )(${ORD}(?:[ ]${ORD})?)(?=[.,;:!?)]|[ \\t]*\\r?$|[ \\t]*\\n| og )`, 'u');
const MOTPART = new RegExp(
  `^[ ](?:og|mot|møtte|møtest|møttest|slo|tapte mot|tapa mot|vant over|vann over|spilte mot|spelte mot)[ ](${ORD}(?:[ ]${ORD}){1,2})(?=[.,;:!?)]|[ ]\\p{Ll})`,
  'u',
);
// The last word of a firm, an office or a unit: "Bygg AS", "Oslo kommune".
const ORGANISASJON =
  /(?:^|[ ])(?:AS|ASA|ANS|DA|SA|BA|NUF|HF|IKS|KF|\p{L}*(?:kommune|senter|skole|barnehage|klinikk|etat|forening|lag|klubb))$/u;

// Short labels of forms and letterheads that stand before a colon as a speaker would.
const LAPPEORD = new Set(
  'mob mobil tlf tel telefon faks fax fnr dnr pnr personnr fødselsnr epost e-post adr adresse org orgnr ref vår deres att attn vedr ang obs nb kto konto saksnr jnr arkiv dato tid sted emne kopi'.split(
    ' ',
  ),
);

const utenAksenter = (ord: string): string => ord.normalize('NFD').replace(/\p{M}/gu, '');
const kjentFornavn = (ord: string): boolean => erFornavn(ord) || erFornavn(utenAksenter(ord));
/** No ordinary word, place, product or unit: a word a list can hold as a name. */
const kanVæreNavn = (ord: string): boolean =>
  !erVanligOrd(ord) && !erStedsnavn(ord) && !erProduktnavn(ord) && !erEnhetsord(ord);
const alleKanVæreNavn = (navn: string): boolean => navn.split(/[ ]/u).every(kanVæreNavn);

/** Names in lists, chats and enumerations, beside names already found; only free spans. */
export function navnelister(funn: Funn[], tekst: string, fileId: string): Funn[] {
  const personer = funn.filter((f) => f.type === 'person');
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  const ledig = (a: number, b: number): boolean => fri(a, b) && !nye.some((f) => f.start < b && a < f.end);
  const legg = (a: number, b: number, helhet?: string): Funn | undefined => {
    if (b <= a || !ledig(a, b)) return undefined;
    const f = lagFunn(
      { type: 'person', text: tekst.slice(a, b), start: a, end: b, confidence: 0.7, source: 'regel' },
      fileId,
    );
    if (helhet && helhet !== f.text) {
      f.helhet = helhet;
      f.entityKey = entitetsnøkkel('person', helhet);
    }
    nye.push(f);
    return f;
  };
  const alle = tekstlinjer(tekst);
  const medPerson = (i: number): boolean => {
    const l = alle[i];
    return !!l && personer.some((f) => f.start < l.end && l.start < f.end);
  };

  // A line of two or three capitalised words among lines of found persons.
  if (personer.length >= 2) {
    alle.forEach((l, i) => {
      const m = LINJE_AV_NAVN.exec(l.tekst);
      if (!m || medPerson(i)) return;
      const nabo =
        (medPerson(i + 1) && medPerson(i + 2)) ||
        (medPerson(i - 1) && medPerson(i - 2)) ||
        (medPerson(i - 1) && medPerson(i + 1));
      if (!nabo || ORGANISASJON.test(m[1]) || !alleKanVæreNavn(m[1])) return;
      const a = l.start + m.index + m[0].indexOf(m[1]);
      legg(a, a + m[1].length);
    });
  }

  // "Hansen, Kari Marie" lines: three or more, two of them found.
  const snudde = alle.flatMap((l) => {
    const m = ETTERNAVN_KOMMA.exec(l.tekst);
    return m ? [{ l, m, funnet: personer.some((f) => f.start < l.end && l.start < f.end) }] : [];
  });
  if (snudde.length >= 3 && snudde.filter((s) => s.funnet).length >= 2) {
    for (const { l, m, funnet } of snudde) {
      if (funnet || !alleKanVæreNavn(`${m[1]} ${m[2]}`)) continue;
      const a = l.start + m.index + m[0].indexOf(m[1]);
      legg(a, a + m[0].trimEnd().length - m[0].indexOf(m[1]), `${m[2]} ${m[1]}`);
    }
  }

  // A chat: two or more speakers named by known first names make every speaker a name.
  if (tekst.includes(':')) {
    const talere = alle.flatMap((l) => {
      const m = CHATLINJE.exec(l.tekst);
      return m ? [{ a: l.start + m.index + m[0].indexOf(m[1]), navn: m[1] }] : [];
    });
    const kjente = new Set(
      talere
        .filter((t) => {
          const første = t.navn.split(' ')[0];
          return kjentFornavn(første) && !erNavnOgOrd(første);
        })
        .map((t) => t.navn),
    );
    if (kjente.size >= 2) {
      // A label line ("Telefon: …", "Merknad: …") is no speaker: its word is an ordinary one.
      const lapp = (navn: string): boolean =>
        navn.split(' ').some((o) => LAPPEORD.has(o.toLowerCase()) || erIkkeNavnOrd(o));
      for (const t of talere)
        if (kjente.has(t.navn) || (alleKanVæreNavn(t.navn) && !lapp(t.navn))) legg(t.a, t.a + t.navn.length);
    }
  }

  // "Kari, Ola og Siv": an enumeration of names, two of them known first names.
  if (tekst.includes(' og ')) {
    for (const m of tekst.matchAll(OPPRAMSING)) {
      const ord = [...m[0].matchAll(new RegExp(ORD, 'gu'))];
      if (ord.length < 3) continue;
      const godt = ord.every((o) => kjentFornavn(o[0]) || erNavnOgOrd(o[0]) || kanVæreKortNavn(o[0]));
      if (!godt || ord.filter((o) => kjentFornavn(o[0]) && !erNavnOgOrd(o[0])).length < 2) continue;
      for (const o of ord) legg(m.index + o.index!, m.index + o.index! + o[0].length);
    }
  }

  // A signature after a sentence: "Ses i morgen! -Tuva".
  for (const m of tekst.matchAll(SIGNATUR)) {
    if (!kjentFornavn(m[1]) && !kanVæreKortNavn(m[1])) continue;
    const a = m.index + m[0].lastIndexOf(m[1]);
    legg(a, a + m[1].length);
  }

  // A chain of found persons goes on: "Kari Hansen, Ola Dahl og Ngozi Okafor."
  const sortert = [...personer].sort((x, y) => x.start - y.start);
  for (let i = 1; i < sortert.length; i++) {
    const mellom = tekst.slice(sortert[i - 1].end, sortert[i].start);
    if (!/^(?:, | og |,[ ]og )$/u.test(mellom)) continue;
    let slutt = sortert[i].end;
    for (;;) {
      const m = ETTER_PERSON.exec(tekst.slice(slutt, slutt + 80));
      if (!m || !alleKanVæreNavn(m[1]) || ORGANISASJON.test(m[1])) break;
      const a = slutt + m[0].length - m[1].length;
      if (!legg(a, a + m[1].length)) break;
      slutt = a + m[1].length;
    }
  }
  // A found person's opponent or partner of two or three words no list knows: "Magnus Carlsen
  // møtte Fabiano Caruana", "Kari Hansen og Ngozi Okafor kom".
  for (const f of personer) {
    if (!/\s/u.test(f.text.trim())) continue;
    const m = MOTPART.exec(tekst.slice(f.end, f.end + 90));
    if (
      !m ||
      ORGANISASJON.test(m[1]) ||
      !m[1].split(' ').every((o) => kanVæreNavn(o) && !erEngelskOrd(o) && !erIkkeNavnOrd(o))
    )
      continue;
    const a = f.end + m[0].length - m[1].length;
    legg(a, a + m[1].length);
  }
  return nye.length ? medNye(funn, nye) : funn;
}
