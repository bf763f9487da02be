// Texts saved inside Nivra: one sealed file in the interface's store folder, so the
// originals with their personal data never lie on disk in the clear. Read once, every
// change serialised through one chain, and open screens told through a window event.
import { kall } from '../../boot/bro';
import { forsegl, åpneForseglet, lokalNøkkel } from '../../projects';
import { lesFil } from '../../scan/filtilgang';

export interface LagretTekst {
  id: string;
  navn: string;
  inn: string;
  svar: string;
  behold: string[];
  html?: string;
  laget: string;
  endret: string;
}

export const TEKSTFIL = 'tekster.nivra';
export const TEKSTER_HENDELSE = 'nivra-tekster';
export const IKKE_LÅST_OPP = 'De lagrede tekstene kunne ikke låses opp, og er ikke endret.';

let hurtig: LagretTekst[] | null = null;
let kjede: Promise<unknown> = Promise.resolve();

export function nyTekstId(): string {
  const tilfeldig = Array.from(crypto.getRandomValues(new Uint8Array(5)), (b) => (b % 36).toString(36)).join('');
  return `t-${Date.now().toString(36)}-${tilfeldig}`;
}

async function filsti(): Promise<string> {
  return `${(await kall('ror_mappe')).replace(/\/+$/, '')}/${TEKSTFIL}`;
}

/** The saved list; an empty one when there is no file yet; null when the file will not open. */
async function lesTekstfil(): Promise<LagretTekst[] | null> {
  let tekst: string;
  try {
    tekst = new TextDecoder('utf-8').decode(await lesFil(await filsti()));
  } catch {
    return [];
  }
  const v = await åpneForseglet<{ versjon?: unknown; tekster?: unknown }>(await lokalNøkkel(), tekst);
  return v && v.versjon === 1 && Array.isArray(v.tekster) ? (v.tekster as LagretTekst[]) : null;
}

export async function lagredeTekster(): Promise<LagretTekst[]> {
  if (!hurtig) {
    const l = await lesTekstfil().catch(() => null);
    if (l) hurtig = l;
  }
  return [...(hurtig ?? [])].sort((a, b) => (a.endret < b.endret ? 1 : a.endret > b.endret ? -1 : 0));
}

function endreTekster(f: (gamle: LagretTekst[]) => LagretTekst[]): Promise<void> {
  const steg = kjede
    .catch(() => undefined)
    .then(async () => {
      const gamle = hurtig ?? (await lesTekstfil());
      // A file that will not open is never replaced: it may be another machine's texts.
      if (!gamle) throw new Error(IKKE_LÅST_OPP);
      const nye = f(gamle);
      const tekst = await forsegl(await lokalNøkkel(), { versjon: 1, tekster: nye });
      await kall('write_text_file', { path: await filsti(), text: tekst });
      hurtig = nye;
      try {
        globalThis.dispatchEvent?.(new CustomEvent(TEKSTER_HENDELSE));
      } catch {
        // No window: nobody listens.
      }
    });
  kjede = steg;
  return steg;
}

export async function lagreTekst(t: Omit<LagretTekst, 'endret' | 'laget'> & { laget?: string }): Promise<LagretTekst> {
  const nå = new Date().toISOString();
  let lagret: LagretTekst | null = null;
  await endreTekster((gamle) => {
    const før = gamle.find((x) => x.id === t.id);
    lagret = { ...t, laget: t.laget || før?.laget || nå, endret: nå };
    return [...gamle.filter((x) => x.id !== t.id), lagret];
  });
  return lagret!;
}

export const slettTekst = (id: string) => endreTekster((gamle) => gamle.filter((x) => x.id !== id));

/** Tests start from a page that has read nothing. */
export function glemTekstlager(): void {
  hurtig = null;
  kjede = Promise.resolve();
}
