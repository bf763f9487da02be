// The policy client: the machine-wide policy as the back end read it, checked against the
// group table once per page and asked by the screens and the job runner.
import { harBakside, kall } from '../boot/bro';
import { gruppetabell, type KategoriId } from '../detect/lett';

export type Kodeform = 'lapp' | 'kort' | 'full' | 'svart';

export interface Retningslinjer {
  versjon: number;
  virksomhet: string | null;
  alltidSkjult: string[];
  standardGrupper: string[] | null;
  kodeform: Kodeform | null;
  ansikterAlltid: boolean;
  utenSkanning: boolean;
  prosjekter: boolean;
  glemEtterDager: number;
  kommandolinje: boolean;
  revisjonslogg: boolean;
  revisjonsmappe: string | null;
  rapportJson: boolean;
  nokkelEksport: boolean;
}

let gjeldende: Retningslinjer | null = null;

/** Asks the back end once (inside the shell only) and installs the answer. */
export async function lastRetningslinjer(): Promise<Retningslinjer | null> {
  if (!harBakside()) return null;
  const svar = await kall('retningslinjer_les');
  brukRetningslinjer(svar ?? null);
  return gjeldende;
}

/** Checks the group ids and installs the policy. */
export function brukRetningslinjer(r: Retningslinjer | null): void {
  if (r) {
    const ider = gruppetabell.map((g) => g.id as string);
    const kjent = new Set(ider);
    for (const nøkkel of ['alltidSkjult', 'standardGrupper'] as const) {
      const ukjente = (r[nøkkel] ?? []).filter((id) => !kjent.has(id));
      if (ukjente.length > 0)
        throw new Error(`«${nøkkel}» har ukjente grupper: ${ukjente.join(', ')}. Gruppene er: ${ider.join(', ')}.`);
    }
  }
  gjeldende = r;
}

export function retningslinjer(): Retningslinjer | null {
  return gjeldende;
}

export function låsteGrupper(): Set<string> {
  return new Set(gjeldende?.alltidSkjult ?? []);
}

export function låsteTyper(): Set<KategoriId> {
  const låst = låsteGrupper();
  return new Set(gruppetabell.filter((g) => låst.has(g.id)).flatMap((g) => g.typer));
}

function utenDubletter(ider: Iterable<string>): string[] {
  return [...new Set(ider)];
}

/** The given groups followed by the locked ones, each once, in first place. */
export function medLåste(ider: readonly string[]): string[] {
  return utenDubletter([...ider, ...(gjeldende?.alltidSkjult ?? [])]);
}

/** The preselected groups: the policy's, or those marked standard; locked ones always. */
export function standardGrupper(): string[] {
  const valgt = gjeldende?.standardGrupper ?? gruppetabell.filter((g) => g.standard).map((g) => g.id);
  return medLåste(valgt);
}

export function sattAv(): string {
  const navn = gjeldende?.virksomhet?.trim();
  return `Satt av ${navn ? navn : 'virksomheten'}`;
}

export function prosjekterTillatt(): boolean {
  return gjeldende?.prosjekter !== false;
}
