// For the runs' tests and benchmarks: a policy that allows everything, a job record with every
// field at its default, and an in-memory back end for whole runs.
import { TOKENTABELL } from '../detect/tokens';
import { lagNøkkelobjekt } from '../keys/nokkelobjekt';
import { falskBakside } from '../projects/falsk-bakside';
import { glemPseudonymnøkkel } from '../projects/nokkelbro';
import { uferdigeMapper } from '../writer/testbakside';
import type { Retningslinjer } from '../organisation/retningslinjer';
import type { Jobb } from './svar';

export const åpneRetningslinjer: Retningslinjer = {
  versjon: 1, virksomhet: null, alltidSkjult: [], standardGrupper: null, kodeform: null, ansikterAlltid: false,
  utenSkanning: true, prosjekter: true, glemEtterDager: 30, kommandolinje: true, revisjonslogg: false,
  revisjonsmappe: null, rapportJson: false, nokkelEksport: true,
};

export function lagJobb(felt: Partial<Jobb>): Jobb {
  return {
    kommando: 'grupper', kilde: null, ut: null, prosjekt: null, utenProsjekt: false, navn: null, kodeform: null, hjemmel: null,
    grupper: null, ansikter: null, bareEndrede: false, prove: false, resultat: null, godtaVilkar: false, stille: false, frist: 0,
    ro: 0, intervall: 0, enGang: false, finder: false, vedSiden: false, retning: null, tekst: null, ren: false, tjeneste: false,
    ...felt,
  };
}

/** The project store stand-in with the file, export-folder and key commands beside it. */
export async function rensbakside(filer: Record<string, string>) {
  const b = falskBakside();
  const disk = new Map(Object.entries(filer).map(([k, v]) => [k, new TextEncoder().encode(v)]));
  const mapper = new Set<string>();
  const logg: string[] = [];
  const låser = new Set<string>();
  const nøkkel = await lagNøkkelobjekt(Buffer.alloc(32, 9).toString('base64'));
  glemPseudonymnøkkel();
  const e = b.ekstra;
  e.list_documents = (a) => {
    const root = String(a.root).replace(/\/+$/u, '');
    const liste = [...disk].filter(([k]) => k.startsWith(root + '/') && ![...mapper].some((m) => k.startsWith(m + '/')));
    if (liste.length === 0) throw new Error('Mappen finnes ikke.');
    return liste.map(([k, v]) => {
      const name = k.split('/').pop()!;
      return { path: k, name, ext: name.split('.').pop()!, size: v.length, relative: k.slice(root.length + 1) };
    });
  };
  e.read_file_b64 = (a) => {
    const d = disk.get(String(a.path));
    if (!d) throw new Error('finnes ikke');
    return Buffer.from(d).toString('base64');
  };
  e.lag_eksportmappe = (a) => {
    const root = String(a.root);
    for (let n = 1; ; n++) {
      const m = `${root}-${a.suffix ?? 'klar'}${n === 1 ? '' : ` ${n}`}`;
      if (!mapper.has(m)) return mapper.add(m), m;
    }
  };
  const uferdige = uferdigeMapper({
    opptatt: (m) => mapper.has(m),
    mapper: () => [...mapper],
    lag: (m) => void mapper.add(m),
    flytt: (fra, til) => {
      for (const [k, v] of [...disk]) {
        if (!k.startsWith(`${fra}/`)) continue;
        disk.delete(k);
        disk.set(til + k.slice(fra.length), v);
      }
      mapper.delete(fra);
      mapper.add(til);
    },
    slett: (m) => {
      for (const k of [...disk.keys()]) if (k.startsWith(`${m}/`)) disk.delete(k);
      mapper.delete(m);
    },
  });
  Object.assign(e, uferdige);
  e.write_text_file = (a) => {
    disk.set(String(a.path), new TextEncoder().encode(String(a.text)));
    return null;
  };
  e.write_file_b64 = (a) => {
    disk.set(String(a.path), Uint8Array.from(Buffer.from(String(a.data), 'base64')));
    return null;
  };
  e.merk_kopimappe = () => null;
  e.list_ukjente = () => [];
  e.setning_status = () => false;
  e.integrasjon_logg = (a) => {
    logg.push(String(a.linje));
    return null;
  };
  e.prosjekt_laas = (a) => (låser.has(String(a.id)) ? 'Saker er i bruk av en annen jobb.' : (låser.add(String(a.id)), null));
  e.prosjekt_slipp = (a) => {
    låser.delete(String(a.id));
    return null;
  };
  e.integrasjon_slipp_uten_prosjekt = e.prosjekt_slipp;
  e.kodenokkel_id = () => nøkkel.id;
  e.kodenokkel_koder = (a) => nøkkel.koder(a.sporsmal as never);
  const typeAv = new Map(Object.entries(TOKENTABELL).map(([type, r]) => [r.stamme, type]));
  e.kodenokkel_krypter = (a) =>
    nøkkel.krypter((a.sporsmal as { token: string; kode: string; tekst: string }[]).map((q) => ({ type: typeAv.get(q.token) ?? q.token, kode: q.kode, tekst: q.tekst })));
  // The number book of this home: its key, its file and its lock, as the back end keeps them.
  const nummerbok = { fil: '{}', låst: false, neste: 1 };
  e.kodenokkel_nummerbok = () => ({ id: nøkkel.id, nokkel: Buffer.alloc(64, 5).toString('base64') });
  e.nummerbok_les = () => nummerbok.fil;
  e.nummerbok_skriv = (a) => {
    nummerbok.fil = String(a.json);
    return null;
  };
  e.nummerbok_laas = () => {
    if (nummerbok.låst) throw new Error('OPPTATT: Nummerboken er i bruk av en annen kjøring av Nivra. Prøv igjen om litt.');
    nummerbok.låst = true;
    return nummerbok.neste++;
  };
  e.nummerbok_slipp = () => {
    nummerbok.låst = false;
    return null;
  };
  return { disk, mapper, logg, låser, nummerbok, ekstra: e, tekst: (s: string) => new TextDecoder().decode(disk.get(s)) };
}
