// Where the web side gets its key objects. The root key stays in the back end: the
// key object of the key in use is a thin client of the code-key commands, kept for
// the page's life until the key changes.
import { kall } from '../boot/bro';
import { stammeFor } from '../detect/lett';
import { nummerbokkoder, type Nummerboknøkkel, fraBase64, tilBase64, type Nøkkelobjekt } from '../keys';

/** The back end's key object around a key id; an empty list never reaches the back end. */
export function baksidensNøkkel(id: string): Nøkkelobjekt {
  return {
    id,
    async koder(sporsmal) {
      if (sporsmal.length === 0) return [];
      return kall('kodenokkel_koder', {
        sporsmal: sporsmal.map((s) => ({ type: s.type, entityKey: s.entityKey, lengde: s.lengde ?? null })),
      });
    },
    async krypter(sporsmal) {
      if (sporsmal.length === 0) return [];
      return kall('kodenokkel_krypter', {
        sporsmal: sporsmal.map((s) => ({ token: stammeFor(s.type), kode: s.kode, tekst: s.tekst })),
      });
    },
    async dekrypter(sporsmal) {
      if (sporsmal.length === 0) return [];
      return kall('kodenokkel_dekrypter', {
        sporsmal: sporsmal.map((s) => ({ token: stammeFor(s.type), kode: s.kode, chiffer: s.chiffer })),
      });
    },
    async lukk(data) {
      if (data.length === 0) return [];
      const svar = await kall('kodenokkel_lukk', { data: data.map(tilBase64) });
      return svar.map((b64) => {
        const bytes = fraBase64(b64);
        if (!bytes) throw new Error('Baksiden svarte med et utsnitt som ikke er gyldig Base64.');
        return bytes;
      });
    },
    async åpne(data) {
      if (data.length === 0) return [];
      const svar = await kall('kodenokkel_apne', { data: data.map(tilBase64) });
      return svar.map((b64) => (b64 === null ? null : fraBase64(b64)));
    },
  };
}

let iBruk: Promise<Nøkkelobjekt> | null = null;

/** The key in use. Concurrent callers share one `kodenokkel_id`; a failure is not kept. */
export function nøkkelIBruk(): Promise<Nøkkelobjekt> {
  if (!iBruk) {
    const løfte = kall('kodenokkel_id').then(baksidensNøkkel);
    iBruk = løfte;
    løfte.catch(() => {
      if (iBruk === løfte) iBruk = null;
    });
  }
  return iBruk;
}

/** Forgets the kept key object; called after every change of keys. */
export function glemPseudonymnøkkel(): void {
  iBruk = null;
}

/** Keys for reading codes: the back end itself tries current, collaboration and replaced keys. */
export async function pseudonymnøkler(): Promise<Nøkkelobjekt[]> {
  return [await nøkkelIBruk()];
}

/** The number-book key, fetched anew for every use. */
export async function nummerbokNøkkel(): Promise<Nummerboknøkkel> {
  const svar = await kall('kodenokkel_nummerbok');
  const nøkkel = fraBase64(svar.nokkel);
  if (!nøkkel) throw new Error('Nummerboknøkkelen har feil lengde.');
  return nummerbokkoder(svar.id, nøkkel);
}
