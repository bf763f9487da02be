// Outlook message files (.msg): sender, recipients, subject, body and one marker line per
// attachment, as the plain message text the .eml copy is written from.
import { dekodHtmlEntiteter } from './epost';
import { Sammensattfil, type Post } from './sammensatt';

interface Egenskaper {
  strømmer: Map<string, Uint8Array>; // "IIIITTTT" (id and type in hex) to the stream's bytes
  faste: Map<number, number>; // property id to the 32-bit value kept in the properties stream
  lagre: Post[];
}

function egenskaper(f: Sammensattfil, lager: Post, hode: number): Egenskaper {
  const strømmer = new Map<string, Uint8Array>();
  const faste = new Map<number, number>();
  const lagre: Post[] = [];
  for (const b of f.barnAv(lager)) {
    const m = /^__substg1\.0_([0-9A-Fa-f]{8})$/.exec(b.navn);
    if (m && b.type === 2) strømmer.set(m[1].toUpperCase(), f.strøm(b));
    else if (b.navn === '__properties_version1.0' && b.type === 2) {
      // Fixed-size values (the recipient type, the code pages) live only here in real files.
      const s = f.strøm(b);
      const v = new DataView(s.buffer, s.byteOffset, s.byteLength);
      for (let o = hode; o + 16 <= s.length; o += 16) {
        const tagg = v.getUint32(o, true);
        const type = tagg & 0xffff;
        if (type === 0x0003 || type === 0x0002) faste.set(tagg >>> 16, v.getUint32(o + 8, true));
      }
    } else if (b.type === 1) lagre.push(b);
  }
  return { strømmer, faste, lagre };
}

const hex4 = (n: number) => n.toString(16).toUpperCase().padStart(4, '0');

// Windows code pages whose charset is not named "windows-" and the number (the ISO, Asian and
// Cyrillic sets a message from another mail system is stored in). Read as Latin-1, their letters
// would reach the reading, and the copy rebuilt from it, as other letters.
const KODESIDER: ReadonlyMap<number, string> = new Map([
  [866, 'ibm866'], [932, 'shift_jis'], [936, 'gbk'], [950, 'big5'], [10000, 'macintosh'],
  [10007, 'x-mac-cyrillic'], [20866, 'koi8-r'], [21866, 'koi8-u'], [28603, 'iso-8859-13'],
  [28605, 'iso-8859-15'], [38598, 'iso-8859-8-i'], [50220, 'iso-2022-jp'], [50221, 'iso-2022-jp'],
  [50222, 'iso-2022-jp'], [51932, 'euc-jp'], [51949, 'euc-kr'], [54936, 'gb18030'],
  ...[2, 3, 4, 5, 6, 7, 8, 9].map((n): [number, string] => [28590 + n, `iso-8859-${n}`]),
]);

/** 8-bit text in a message's code page; Latin-1 where no decoder knows the page. */
export function tekstIKodeside(kodeside: number, b: Uint8Array): string {
  const navn =
    kodeside === 65001 ? 'utf-8' : kodeside === 1252 ? 'windows-1252' : kodeside === 28591 ? 'iso-8859-1' : (KODESIDER.get(kodeside) ?? `windows-${kodeside}`);
  try {
    return new TextDecoder(navn).decode(b);
  } catch {
    return new TextDecoder('iso-8859-1').decode(b);
  }
}

class Leser {
  constructor(
    private e: Egenskaper,
    private kodeside?: number,
  ) {}

  tekst(id: number): string {
    const u = this.e.strømmer.get(hex4(id) + '001F');
    if (u && u.length) {
      const s = new TextDecoder('utf-16le').decode(u.subarray(0, u.length - (u.length % 2)));
      return s.replace(/\u0000+$/, '');
    }
    const a = this.e.strømmer.get(hex4(id) + '001E');
    if (a && a.length) {
      // 8-bit strings are in the message's code page; without one, windows-1252.
      const kp = this.kodeside && this.kodeside !== 65001 ? this.kodeside : 1252;
      return tekstIKodeside(kp, a).replace(/\u0000+$/, '');
    }
    return '';
  }

  binær(id: number): Uint8Array | undefined {
    return this.e.strømmer.get(hex4(id) + '0102');
  }

  tall(id: number): number | undefined {
    const b = this.binær(id) ?? this.e.strømmer.get(hex4(id) + '0003');
    if (b && b.length >= 4) return new DataView(b.buffer, b.byteOffset, 4).getUint32(0, true);
    return this.e.faste.get(id);
  }
}

const person = (navn: string, adresse: string) =>
  navn && adresse && navn !== adresse ? `${navn} <${adresse}>` : adresse || navn;

export function htmlTilTekst(html: string): string {
  return dekodHtmlEntiteter(html)
    .replace(/<(style|script)\b[\s\S]*?<\/\1\s*>/gi, '')
    .replace(/<br\b[^>]*>|<\/(p|div|tr|li)\s*>/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, '&')
    .replace(/\r\n?/g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

const V = 'Nivra renser ikke vedlegg inne i en e-post. Rens vedlegget som egen fil.';

export function lesMsg(bytes: Uint8Array): { tekst: string; vedlegg: string[] } {
  const f = new Sammensattfil(bytes);
  const rot = f.rot;
  if (!rot) throw new Error('tom beholder');
  const e = egenskaper(f, rot, 32);
  if (e.strømmer.size === 0 && e.faste.size === 0) throw new Error('ingen melding i beholderen (ikke en .msg)');
  const kodeside = e.faste.get(0x3fde) ?? e.faste.get(0x3ffd);
  const m = new Leser(e, e.faste.get(0x3ffd) ?? kodeside);

  const linjer: string[] = [];
  const fra = person(m.tekst(0x0c1a), m.tekst(0x5d01) || m.tekst(0x0c1f) || m.tekst(0x0065));
  if (fra) linjer.push('From: ' + fra);

  const lister: Record<'to' | 'cc' | 'bcc', string[]> = { to: [], cc: [], bcc: [] };
  const vedleggslager: Post[] = [];
  for (const l of e.lagre) {
    if (l.navn.startsWith('__recip_version1.0_')) {
      const r = new Leser(egenskaper(f, l, 8), kodeside);
      const p = person(r.tekst(0x3001), r.tekst(0x39fe) || r.tekst(0x3003));
      const type = r.tall(0x0c15) ?? 1;
      if (p) lister[type === 2 ? 'cc' : type === 3 ? 'bcc' : 'to'].push(p);
    } else if (l.navn.startsWith('__attach_version1.0_')) vedleggslager.push(l);
  }
  const to = lister.to.join(', ') || m.tekst(0x0e04);
  const cc = lister.cc.join(', ') || m.tekst(0x0e03);
  const bcc = lister.bcc.join(', ') || m.tekst(0x0e02);
  if (to) linjer.push('To: ' + to);
  if (cc) linjer.push('Cc: ' + cc);
  if (bcc) linjer.push('Bcc: ' + bcc);
  const emne = m.tekst(0x0037) || m.tekst(0x0e1d);
  if (emne) linjer.push('Subject: ' + emne);

  let kropp = m.tekst(0x1000);
  const html = m.binær(0x1013);
  if (!kropp.trim() && html) kropp = htmlTilTekst(tekstIKodeside(kodeside ?? 65001, html));

  const vedlegg: string[] = [];
  const merker: string[] = [];
  for (const l of vedleggslager) {
    const ve = egenskaper(f, l, 8);
    const a = new Leser(ve, kodeside);
    const navn = a.tekst(0x3707) || a.tekst(0x3704) || a.tekst(0x3001) || 'vedlegg';
    const innebygd = ve.lagre.some((s) => s.navn === '__substg1.0_3701000D');
    const data = a.binær(0x3701);
    if (innebygd) merker.push(`[Nivra: den innbakte meldingen «${navn}» er tatt ut av kopien. ${V}]`);
    else {
      const k = data ? ` (${Math.max(1, Math.round(data.length / 1024))} kB)` : '';
      merker.push(`[Nivra: vedlegget «${navn}»${k} er tatt ut av kopien. ${V}]`);
    }
    vedlegg.push(navn);
  }
  let tekst = linjer.join('\n') + '\n\n' + kropp.replace(/\r\n/g, '\n').trim();
  if (merker.length) tekst += '\n\n' + merker.join('\n');
  return { tekst: tekst + '\n', vedlegg };
}
