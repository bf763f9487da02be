// An in-memory stand-in for the back end's file, export-folder and code-key commands, for
// tests and benchmarks of the copy writer without a process. It keeps the rules the writer
// relies on: export folders are made new with " 2", " 3" … when the name is taken, writes
// go only into folders made here, and a file is created new unless this stand-in wrote it.
import { settBro } from '../boot/bro';
import { TOKENTABELL } from '../detect/tokens';
import { glemPseudonymnøkkel } from '../projects/nokkelbro';
import { lagNøkkelobjekt, type Tvillingnøkkel } from '../keys/nokkelobjekt';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';

export interface Testbakside {
  filer: Map<string, Uint8Array>;
  mapper: Set<string>;
  kall: { navn: string; args: Record<string, unknown> }[];
  /** Paths whose write fails, as a full disk would make it fail. */
  feilVed: Set<string>;
  nøkkel: Tvillingnøkkel;
  tekst(sti: string): string | undefined;
}

const ROR = '/data/ror';
const STAMME_TIL_TYPE = new Map(Object.entries(TOKENTABELL).map(([type, r]) => [r.stamme, type]));
const forelder = (sti: string): string => sti.slice(0, Math.max(0, sti.lastIndexOf('/')));
const sist = (sti: string): string => sti.split('/').pop() ?? '';

function fraB64(s: string): Uint8Array {
  return Uint8Array.from(Buffer.from(s, 'base64'));
}

/** What a stand-in keeps of its folders, for the commands of unfinished copy folders. */
export interface Mappelager {
  opptatt(mappe: string): boolean;
  mapper(): string[];
  lag(mappe: string): void;
  flytt(fra: string, til: string): void;
  slett(mappe: string): void;
}

/** The unfinished-folder commands as the guard answers them, over a stand-in's folders. */
export function uferdigeMapper(l: Mappelager): Record<string, (args: Record<string, unknown>) => unknown> {
  const UFERDIG = / \(ikke ferdig(?: \d+)?\)$/u;
  const grunnAv = new Map<string, string>();
  return {
    lag_uferdig_eksportmappe(args) {
      const root = String(args.root).replace(/\/+$/u, '');
      const suffix = typeof args.suffix === 'string' && /^[A-Za-z0-9]+$/u.test(args.suffix) ? args.suffix : 'klar';
      const navnet = typeof args.navn === 'string' && args.navn && !/[/\\]/u.test(args.navn) && args.navn !== '..' ? args.navn : sist(root) || 'mappe';
      const grunn = `${navnet}-${suffix}`;
      const f = forelder(root);
      const uferdige = l.mapper().filter((m) => forelder(m) === f && sist(m).startsWith(grunn) && UFERDIG.test(m)).map(sist).sort();
      for (let n = 1; n < 1000; n++) {
        const ferdig = n === 1 ? grunn : `${grunn} ${n}`;
        if (l.opptatt(`${f}/${ferdig}`)) continue;
        for (let m = 1; m < 1000; m++) {
          const sti = `${f}/${ferdig} (ikke ferdig${m === 1 ? '' : ` ${m}`})`;
          if (l.opptatt(sti)) continue;
          l.lag(sti);
          grunnAv.set(sti, grunn);
          return { sti, navn: ferdig, uferdige };
        }
      }
      throw new Error(`Fant ikke et ledig navn for ${grunn}.`);
    },
    fullfor_eksportmappe(args) {
      const sti = String(args.sti);
      const grunn = grunnAv.get(sti);
      if (grunn === undefined) throw new Error('Ikke en kopimappe Nivra har laget nå.');
      const f = forelder(sti);
      const planlagt = sist(sti).replace(UFERDIG, '');
      const navn = [planlagt, grunn, ...Array.from({ length: 998 }, (_, i) => `${grunn} ${i + 2}`)].find((n) => !l.opptatt(`${f}/${n}`));
      if (!navn) throw new Error(`Fant ikke et ledig navn for ${grunn}.`);
      l.flytt(sti, `${f}/${navn}`);
      grunnAv.delete(sti);
      return `${f}/${navn}`;
    },
    forkast_eksportmappe(args) {
      const sti = String(args.sti);
      if (!grunnAv.delete(sti)) throw new Error('Ikke en kopimappe Nivra har laget nå.');
      l.slett(sti);
      return null;
    },
    kopimappe_uferdig: (args) => grunnAv.has(String(args.sti)),
  };
}

export async function testbakside(
  filer: Record<string, string | Uint8Array> = {},
  rot = Buffer.alloc(32, 9).toString('base64'),
  ekstra: Record<string, (args: Record<string, unknown>) => unknown> = {},
): Promise<Testbakside> {
  const nøkkel = await lagNøkkelobjekt(rot);
  const b: Testbakside = {
    filer: new Map(Object.entries(filer).map(([k, v]) => [k, typeof v === 'string' ? new TextEncoder().encode(v) : v])),
    mapper: new Set(),
    kall: [],
    feilVed: new Set(),
    nøkkel,
    tekst: (sti) => {
      const d = b.filer.get(sti);
      return d && new TextDecoder('utf-8', { ignoreBOM: true }).decode(d);
    },
  };
  const egne = new Set<string>();
  const opptatt = (m: string) => b.mapper.has(m) || [...b.filer.keys()].some((k) => k.startsWith(m + '/'));
  const uferdige = uferdigeMapper({
    opptatt,
    mapper: () => [...b.mapper],
    lag: (m) => void b.mapper.add(m),
    flytt: (fra, til) => {
      for (const [k, v] of [...b.filer]) {
        if (!k.startsWith(`${fra}/`)) continue;
        b.filer.delete(k);
        b.filer.set(til + k.slice(fra.length), v);
        if (egne.delete(k)) egne.add(til + k.slice(fra.length));
      }
      b.mapper.delete(fra);
      b.mapper.add(til);
    },
    slett: (m) => {
      for (const k of [...b.filer.keys()]) if (k.startsWith(`${m}/`)) b.filer.delete(k);
      b.mapper.delete(m);
    },
  });
  const skriv = (sti: string, data: Uint8Array): null => {
    // The store folder of the page is written in place, as the guard allows it.
    if (sti.startsWith(`${ROR}/`) && !sti.slice(ROR.length).split('/').includes('..')) {
      b.filer.set(sti, data);
      return null;
    }
    const mappe = [...b.mapper].find((m) => sti.startsWith(m + '/') && !sti.slice(m.length).split('/').includes('..'));
    if (!mappe) throw new Error(`Nivra skriver bare i sin egen eksportmappe, ikke til ${sti}.`);
    if (sist(sti) === '.nivra') throw new Error('Det navnet er Nivras eget.');
    if (b.filer.has(sti) && !egne.has(sti)) throw new Error(`${sist(sti)} finnes alt i kopimappen; to kopier fikk samme navn, og den første er beholdt`);
    if (b.feilVed.has(sti)) throw new Error(`Kunne ikke skrive ${sist(sti)}: No space left on device (os error 28)`);
    b.filer.set(sti, data);
    egne.add(sti);
    return null;
  };
  glemPseudonymnøkkel();
  settLokalNøkkelKilde(async () => Buffer.alloc(32, 5).toString('base64'));
  settBro(async (navn, args) => {
    b.kall.push({ navn, args });
    if (Object.hasOwn(ekstra, navn)) return ekstra[navn](args);
    switch (navn) {
      case 'lag_eksportmappe': {
        const root = String(args.root).replace(/\/+$/u, '');
        const suffix = typeof args.suffix === 'string' && /^[A-Za-z0-9]+$/u.test(args.suffix) ? args.suffix : 'klar';
        const navnet = typeof args.navn === 'string' && args.navn && !/[/\\]/u.test(args.navn) && args.navn !== '..' ? args.navn : sist(root) || 'mappe';
        const grunn = `${forelder(root)}/${navnet}-${suffix}`;
        for (let n = 1; n < 1000; n++) {
          const m = n === 1 ? grunn : `${grunn} ${n}`;
          if (!opptatt(m)) {
            b.mapper.add(m);
            return m;
          }
        }
        throw new Error(`Fant ikke et ledig navn for ${navnet}.`);
      }
      case 'lag_uferdig_eksportmappe':
      case 'fullfor_eksportmappe':
      case 'forkast_eksportmappe':
      case 'kopimappe_uferdig':
        return uferdige[navn](args);
      case 'write_text_file':
        return skriv(String(args.path), new TextEncoder().encode(String(args.text)));
      case 'write_file_b64':
        return skriv(String(args.path), fraB64(String(args.data)));
      case 'read_file_b64': {
        const d = b.filer.get(String(args.path));
        if (!d) throw new Error(`Kunne ikke lese ${args.path}: No such file or directory (os error 2)`);
        return Buffer.from(d).toString('base64');
      }
      case 'list_documents': {
        const root = String(args.root).replace(/\/+$/u, '');
        return [...b.filer]
          .filter(([k]) => k.startsWith(root + '/'))
          .map(([k, v]) => {
            const name = sist(k);
            const p = name.lastIndexOf('.');
            return { path: k, name, ext: p > 0 ? name.slice(p + 1).toLowerCase() : '', size: v.length, relative: k.slice(root.length + 1) };
          });
      }
      case 'ror_mappe':
        return ROR;
      case 'list_ukjente':
        return [];
      case 'kodenokkel_id':
        return nøkkel.id;
      case 'kodenokkel_koder':
        return nøkkel.koder(args.sporsmal as { type: string; entityKey: string; lengde?: number }[]);
      case 'kodenokkel_krypter':
        return nøkkel.krypter(
          (args.sporsmal as { token: string; kode: string; tekst: string }[]).map((s) => ({ type: STAMME_TIL_TYPE.get(s.token) ?? s.token, kode: s.kode, tekst: s.tekst })),
        );
      case 'kodenokkel_dekrypter':
        return nøkkel.dekrypter(
          (args.sporsmal as { token: string; kode: string; chiffer: string }[]).map((s) => ({ type: STAMME_TIL_TYPE.get(s.token) ?? s.token, kode: s.kode, chiffer: s.chiffer })),
        );
      case 'kodenokkel_lukk':
        return (await nøkkel.lukk((args.data as string[]).map((d) => fraB64(d)))).map((b) => Buffer.from(b).toString('base64'));
      case 'kodenokkel_apne':
        return (await nøkkel.åpne((args.data as string[]).map((d) => fraB64(d)))).map((b) => (b ? Buffer.from(b).toString('base64') : null));
      default:
        throw new Error(`Command ${navn} not found`);
    }
  });
  return b;
}
