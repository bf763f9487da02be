// Legal provisions printed in the black boxes of redacted copies, and the file that lists
// them in full beside the copies.
import { kategoritabell, erKategori } from '../detect';

export interface Hjemmel {
  full: string;
  kort: string;
  hva: string;
}

export interface Hjemmelvalg {
  /** Provision for every category without its own. */
  standard: string;
  perType?: Record<string, string>;
}

export const hjemmelstabell: readonly Hjemmel[] = Object.freeze([
  { full: 'offl. § 13 jf. fvl. § 13 første ledd nr. 1', kort: 'offl. § 13', hva: 'Taushetsplikt om personlige forhold' },
  { full: 'offl. § 26 femte ledd', kort: 'offl. § 26 (5)', hva: 'Fødselsnummer, personnummer og liknende' },
  { full: 'offl. § 13 jf. hpl. § 21', kort: 'offl. § 13', hva: 'Taushetsplikt for helsepersonell' },
  { full: 'offl. § 13 jf. fvl. § 13 første ledd nr. 2', kort: 'offl. § 13', hva: 'Forretningsforhold' },
  { full: 'GDPR art. 15 nr. 4', kort: 'GDPR art. 15 (4)', hva: 'Innsyn i egne opplysninger: andres rettigheter' },
]);

export const hjemmelStandard: Readonly<Hjemmelvalg> = Object.freeze({
  standard: hjemmelstabell[0].full,
  perType: Object.freeze({ fnr: hjemmelstabell[1].full, dnr: hjemmelstabell[1].full }),
});

export const HJEMMELFIL = 'Hjemler for sladdingen.txt';

/** The category's own provision when it has one, else the record's default. */
export function hjemmelFor(valg: Hjemmelvalg, type?: string): string {
  const egen = type !== undefined ? valg.perType?.[type]?.trim() : undefined;
  return egen ? egen : valg.standard.trim();
}

/** The short text printed in a box. */
export function finnHjemmel(tekst: string): string {
  const t = tekst.replace(/\s+/gu, ' ').trim();
  const rad = hjemmelstabell.find((r) => r.full.toLowerCase() === t.toLowerCase());
  if (rad) return rad.kort;
  const del = t.split(/\s+jf\.?(?=\s)/iu)[0];
  return del.length <= 22 ? del : del.slice(0, 21).trimEnd() + '…';
}

const MÅNEDER = ['januar', 'februar', 'mars', 'april', 'mai', 'juni', 'juli', 'august', 'september', 'oktober', 'november', 'desember'];

/** "15. desember 2026". */
export function norskDato(d: Date): string {
  return `${d.getDate()}. ${MÅNEDER[d.getMonth()]} ${d.getFullYear()}`;
}

function etikett(type: string): string {
  const l = erKategori(type) ? kategoritabell[type].label : type;
  return /^\p{Lu}\p{Ll}/u.test(l) ? l[0].toLowerCase() + l.slice(1) : l;
}

/** The text of the file listing the provisions behind the boxes. */
export function hjemmelfilTekst(valg: Hjemmelvalg, antall: ReadonlyMap<string, number>, dato: Date = new Date()): string {
  const grupper = new Map<string, { typer: string[]; sum: number }>();
  for (const [type, n] of antall) {
    if (!(n > 0)) continue;
    const h = hjemmelFor(valg, type);
    const g = grupper.get(h) ?? { typer: [], sum: 0 };
    g.typer.push(etikett(type));
    g.sum += n;
    grupper.set(h, g);
  }
  const linjer = [
    'Hjemler for sladdingen',
    `Laget av Nivra ${norskDato(dato)}. Hvert svarte felt i kopiene er merket med hjemmelen det bygger på.`,
    '',
  ];
  if (grupper.size === 0) linjer.push('Ingenting er sladdet.');
  const ordnet = [...grupper].sort((a, b) => b[1].sum - a[1].sum);
  for (const [h, g] of ordnet) {
    linjer.push(h, `  På feltene: «${finnHjemmel(h)}»`, `  Gjelder: ${g.typer.join(', ')}`, `  Sladdet: ${g.sum} ${g.sum === 1 ? 'sted' : 'steder'}`, '');
  }
  return linjer.join('\n').trimEnd() + '\n';
}
