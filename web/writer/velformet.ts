// A part of an Office package that is not well-formed XML makes Word, Excel and LibreOffice
// refuse the whole file. The scrub rewrites parts as text, so the copy's parts are read once
// more as XML would be: tags and their attributes, balanced elements, entities and one root.

const NAVN = String.raw`[A-Za-z_\u00C0-\uFFFF][\w.\-:\u00B7\u00C0-\uFFFF]*`;
const ATTRIBUTT = new RegExp(String.raw`\s+(${NAVN})\s*=\s*(?:"([^"<]*)"|'([^'<]*)')`, 'uy');
const LØS_OG = /&(?!(?:[A-Za-z_][\w.-]*|#\d+|#x[0-9A-Fa-f]+);)/u;
const STARTNAVN = new RegExp(String.raw`<(${NAVN})`, 'uy');
const SLUTTAGG = new RegExp(String.raw`</(${NAVN})\s*>`, 'uy');
const ENTITET = /&(?:[A-Za-z_][\w.-]*|#\d+|#x[0-9A-Fa-f]+);/uy;

/** Why the text is not well-formed XML, or null when it is. */
export function ikkeVelformet(xml: string): string | null {
  const stakk: string[] = [];
  let rot = false;
  let i = 0;
  const n = xml.length;
  while (i < n) {
    const lt = xml.indexOf('<', i);
    const slutt = lt < 0 ? n : lt;
    // Text between tags: every "&" starts an entity, and outside the root only blanks stand.
    for (let a = xml.indexOf('&', i); a >= 0 && a < slutt; a = xml.indexOf('&', a + 1)) {
      ENTITET.lastIndex = a;
      if (!ENTITET.test(xml)) return `ugyldig «&» ved tegn ${a}`;
    }
    if (!stakk.length && xml.slice(i, slutt).trim()) return `tekst utenfor rotelementet ved tegn ${i}`;
    if (lt < 0) break;
    i = lt;
    if (xml.startsWith('<!--', i)) {
      const e = xml.indexOf('-->', i + 4);
      if (e < 0) return 'en kommentar slutter aldri';
      i = e + 3;
    } else if (xml.startsWith('<![CDATA[', i)) {
      const e = xml.indexOf(']]>', i + 9);
      if (e < 0 || !stakk.length) return `CDATA ved tegn ${i} står feil`;
      i = e + 3;
    } else if (xml.startsWith('<?', i)) {
      const e = xml.indexOf('?>', i + 2);
      if (e < 0) return 'en prosessinstruksjon slutter aldri';
      i = e + 2;
    } else if (xml.startsWith('<!DOCTYPE', i)) {
      // An internal subset in brackets may hold ">" of its own.
      const lukk = xml.indexOf('>', i);
      const klamme = xml.indexOf('[', i);
      const e = klamme >= 0 && klamme < lukk ? xml.indexOf('>', xml.indexOf(']', klamme)) : lukk;
      if (e < 0) return 'DOCTYPE slutter aldri';
      i = e + 1;
    } else if (xml.startsWith('</', i)) {
      SLUTTAGG.lastIndex = i;
      const m = SLUTTAGG.exec(xml);
      if (!m) return `ugyldig sluttagg ved tegn ${i}`;
      const åpen = stakk.pop();
      if (åpen !== m[1]) return `</${m[1]}> ved tegn ${i} lukker ${åpen ? `<${åpen}>` : 'ingenting'}`;
      i = SLUTTAGG.lastIndex;
    } else {
      STARTNAVN.lastIndex = i;
      const m = STARTNAVN.exec(xml);
      if (!m) return `ugyldig «<» ved tegn ${i}`;
      if (!stakk.length && rot) return `et andre rotelement ved tegn ${i}`;
      let p = STARTNAVN.lastIndex;
      const sett = new Set<string>();
      for (;;) {
        ATTRIBUTT.lastIndex = p;
        const a = ATTRIBUTT.exec(xml);
        if (!a) break;
        if (sett.has(a[1])) return `attributtet ${a[1]} står to ganger i <${m[1]}> ved tegn ${i}`;
        sett.add(a[1]);
        if (LØS_OG.test(a[2] ?? a[3] ?? '')) return `ugyldig «&» i attributtet ${a[1]} ved tegn ${i}`;
        p = ATTRIBUTT.lastIndex;
      }
      while (p < n && /\s/u.test(xml[p])) p++;
      if (xml.startsWith('/>', p)) i = p + 2;
      else if (xml[p] === '>') {
        stakk.push(m[1]);
        i = p + 1;
      } else return `ugyldig tagg <${m[1]}> ved tegn ${i}`;
      rot = true;
    }
  }
  if (stakk.length) return `<${stakk[stakk.length - 1]}> lukkes aldri`;
  return rot ? null : 'ingen rotelement';
}
