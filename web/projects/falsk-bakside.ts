// A small in-memory stand-in for the back end's project store, for tests of the web
// side without a process. It keeps the store's rules that the client relies on.

import { settBro } from '../boot/bro';
import { settLokalNøkkelKilde } from './lokalnokkel';

export interface FalskBakside {
  mapper: Map<string, Map<string, { tekst: string; tid: number }>>;
  kall: { navn: string; args: Record<string, unknown> }[];
  klokke: number;
  /** Extra commands a test answers itself. */
  ekstra: Record<string, (args: Record<string, unknown>) => unknown>;
}

export function lokalNøkkelFra(fyll: number): string {
  return Buffer.from(new Uint8Array(32).fill(fyll)).toString('base64');
}

export function falskBakside(nøkkel = lokalNøkkelFra(7)): FalskBakside {
  const b: FalskBakside = { mapper: new Map(), kall: [], klokke: 1_000, ekstra: {} };
  settLokalNøkkelKilde(async () => nøkkel);
  settBro(async (navn, args) => {
    b.kall.push({ navn, args });
    const id = args.id as string;
    const mappe = () => {
      if (!b.mapper.has(id)) b.mapper.set(id, new Map());
      return b.mapper.get(id)!;
    };
    switch (navn) {
      case 'prosjekt_les':
        return b.mapper.get(id)?.get(args.navn as string)?.tekst ?? null;
      case 'prosjekt_skriv':
        mappe().set(args.navn as string, { tekst: args.tekst as string, tid: b.klokke });
        return null;
      case 'prosjekt_liste':
        return [...b.mapper.keys()].sort();
      case 'prosjekt_filer':
        return [...(b.mapper.get(id)?.keys() ?? [])].sort();
      case 'prosjekt_sist_skrevet': {
        const tider = [...(b.mapper.get(id)?.values() ?? [])].map((f) => f.tid);
        return tider.length ? Math.max(...tider) : null;
      }
      case 'prosjekt_slett':
        b.mapper.delete(id);
        return null;
      case 'prosjekt_slett_fil':
        b.mapper.get(id)?.delete(args.navn as string);
        return null;
      case 'prosjekt_rydd': {
        let n = 0;
        for (const navn of [...(b.mapper.get(id)?.keys() ?? [])])
          if (navn.startsWith('s-') && navn.endsWith('.bok') && !(args.behold as string[]).includes(navn)) {
            b.mapper.get(id)!.delete(navn);
            n++;
          }
        return n;
      }
      default:
        if (b.ekstra[navn]) return b.ekstra[navn](args);
        throw new Error(`Command ${navn} not found`);
    }
  });
  return b;
}
