// What the project lists show of a project: day texts, progress, the row's subtitle, the path
// that tells two like-named projects apart, and the projects page's filter and order.

export interface Prosjektfremdrift {
  filer: number;
  ferdig: number;
}

/** The fields of a project row that the lists read (the project store's row carries more). */
export interface Prosjektvisning {
  id: string;
  ref: { kilde: string; pid: string };
  navn?: string;
  tittel?: string;
  kilde: string;
  som: 'mappe' | 'dokument';
  filer?: number;
  fremdrift?: Prosjektfremdrift;
  brukt: string;
  åpnet?: string;
  levert?: string;
}

export interface Tekstrad {
  id: string;
  navn: string;
  inn: string;
  endret: string;
}

export type Sideelement = { slag: 'prosjekt'; p: Prosjektvisning } | { slag: 'tekst'; t: Tekstrad };

export const visningsnavn = (p: Pick<Prosjektvisning, 'navn' | 'tittel'>): string => p.navn || p.tittel || '';

function dagnummer(d: Date): number {
  return Math.floor(Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / 86_400_000);
}

/** "i dag", "i går", or the day and short month ("3. nov"). */
export function dagTekst(moment: string, idag: Date = new Date()): string {
  const d = new Date(moment);
  if (Number.isNaN(d.getTime())) return '';
  const dager = dagnummer(idag) - dagnummer(d);
  if (dager <= 0) return 'i dag';
  if (dager === 1) return 'i går';
  return d.toLocaleDateString('nb-NO', { day: 'numeric', month: 'short' }).replace(/\.$/, '');
}

/** The change date of a saved text: day, short month and year. */
export function endretDato(moment: string): string {
  const d = new Date(moment);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('nb-NO', { day: 'numeric', month: 'short', year: 'numeric' });
}

export function fremdriftTekst(p: Pick<Prosjektvisning, 'fremdrift' | 'som'>): string | null {
  const f = p.fremdrift;
  if (!f || !(f.filer > 0) || !(f.ferdig > 0)) return null;
  if (f.ferdig >= f.filer) return p.som === 'dokument' ? 'gjennomgått' : 'alle gjennomgått';
  return `${f.ferdig} av ${f.filer} gjennomgått`;
}

const delvis = (p: Pick<Prosjektvisning, 'fremdrift'>) =>
  !!p.fremdrift && p.fremdrift.ferdig > 0 && p.fremdrift.ferdig < p.fremdrift.filer;

export function undertekst(p: Prosjektvisning, idag: Date = new Date()): string {
  const fremdrift = fremdriftTekst(p);
  let fildel: string;
  if (fremdrift && delvis(p)) fildel = fremdrift;
  else {
    const antall = p.filer ?? p.fremdrift?.filer;
    const filer = antall === undefined ? '' : `${antall} ${antall === 1 ? 'fil' : 'filer'}`;
    fildel = [filer, fremdrift].filter(Boolean).join(' · ');
  }
  let når: string;
  if (p.levert && (!p.åpnet || p.levert >= p.åpnet)) når = 'levert ' + dagTekst(p.levert, idag);
  else if (p.åpnet) når = 'åpnet ' + dagTekst(p.åpnet, idag);
  else når = 'skannet på forhånd ' + dagTekst(p.brukt, idag);
  const tittel = p.navn && p.tittel && p.navn !== p.tittel ? p.tittel + ' · ' : '';
  if (p.som === 'dokument') return tittel + [fremdrift, når].filter(Boolean).join(' · ');
  return tittel + [fildel, når].filter(Boolean).join(' · ');
}

const SYSTEMMAPPER: Record<string, string> = { Desktop: 'Skrivebord', Documents: 'Dokumenter', Downloads: 'Nedlastinger' };

function foreldre(kilde: string): string[] {
  const deler = kilde.split(/[/\\]+/).filter(Boolean);
  return deler.slice(0, -1);
}

/**
 * The shortest tail of the source's parent folders that no other row of the same name shares;
 * empty when the name is used by this source alone.
 */
export function kildenavn(navn: string, kilde: string, rader: readonly { navn: string; kilde: string }[]): string {
  const andre = rader.filter((r) => r.navn === navn && r.kilde !== kilde).map((r) => foreldre(r.kilde));
  if (andre.length === 0) return '';
  const egne = foreldre(kilde);
  const vis = (deler: string[]) => deler.map((d) => SYSTEMMAPPER[d] ?? d).join('/');
  for (let n = 1; n <= egne.length; n++) {
    const hale = egne.slice(-n).join('/');
    if (!andre.some((a) => a.slice(-n).join('/') === hale)) return vis(egne.slice(-n));
  }
  return egne.length ? vis(egne) : '/';
}

/** Distinguishing paths of every row of one list, by row id. */
export function skillestier(rader: readonly Prosjektvisning[]): Map<string, string> {
  const alle = rader.map((r) => ({ navn: visningsnavn(r), kilde: r.kilde }));
  return new Map(rader.map((r) => [r.id, kildenavn(visningsnavn(r), r.kilde, alle)]));
}

/** How many projects the start screen lists. */
export function startantall(verdi: string | null): number {
  return verdi === '0' || verdi === '3' || verdi === '5' || verdi === '8' ? Number(verdi) : 3;
}

export function ordtelling(tekst: string): number {
  const t = tekst.trim();
  return t === '' ? 0 : t.split(/\s+/).length;
}

const sistBrukt = (e: Sideelement) => (e.slag === 'prosjekt' ? e.p.brukt : e.t.endret);
const elementnavn = (e: Sideelement) => (e.slag === 'prosjekt' ? visningsnavn(e.p) : e.t.navn);

/** One list of projects and saved texts, newest use first. */
export function sideelementer(prosjekter: readonly Prosjektvisning[], tekster: readonly Tekstrad[]): Sideelement[] {
  const alle: Sideelement[] = [
    ...prosjekter.map((p) => ({ slag: 'prosjekt' as const, p })),
    ...tekster.map((t) => ({ slag: 'tekst' as const, t })),
  ];
  return alle.sort((a, b) => (sistBrukt(a) < sistBrukt(b) ? 1 : sistBrukt(a) > sistBrukt(b) ? -1 : 0));
}

export type Sortering = 'brukt' | 'navn';
const norsk = new Intl.Collator('nb');

export function filtrer(elementer: readonly Sideelement[], søk: string, sortering: Sortering): Sideelement[] {
  const q = søk.trim().toLowerCase();
  const treff = q === ''
    ? [...elementer]
    : elementer.filter((e) =>
        e.slag === 'prosjekt'
          ? [visningsnavn(e.p), e.p.tittel ?? '', e.p.kilde].some((s) => s.toLowerCase().includes(q))
          : e.t.navn.toLowerCase().includes(q) || e.t.inn.slice(0, 2000).toLowerCase().includes(q),
      );
  if (sortering === 'navn') treff.sort((a, b) => norsk.compare(elementnavn(a), elementnavn(b)));
  return treff;
}
