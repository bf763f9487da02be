// The watch folder: every entry placed in the inbox is cleaned into the outbox once it has
// come to rest, and cleaned again only when it changes. What was delivered is remembered in a
// sealed state in the project store, so a restart does not deliver the same entry twice.
import { kall } from '../boot/bro';
import type { Vaktpost } from '../boot/kommandoer';
import { prosjekterTillatt } from '../organisation';
import { forsegl, åpneForseglet, lokalNøkkel, bokId, prosjektlager, rensSti } from '../projects';
import { rensKilde } from './rens';
import {
  feilsvar,
  Jobbfeil,
  KODE,
  meldFremdrift,
  sjekkVilkår,
  svarKonvolutt,
  tilJobbfeil,
  ventPåNøkkelring,
  type Jobb,
  type Svar,
} from './svar';

export const VAKTBOK = 'vakt.bok';
export const IKKE_PROSJEKTER =
  'Virksomhetens retningslinjer: Nivra skal ikke huske mappene, og uten det vet ikke vaktmappen hva som er levert.';

export interface Vakttilstand {
  versjon: 1;
  /** The fingerprint each entry had when it was last processed, by path. */
  behandlet: Record<string, string>;
}

/** What the loop needs of the world; the run passes the real one, tests their own. */
export interface Vaktverden {
  liste: () => Promise<Vaktpost[]>;
  rens: (jobb: Jobb, via: string) => Promise<Svar>;
  linje: (svar: string) => Promise<void>;
  vent: (ms: number) => Promise<void>;
  lesBok: (id: string) => Promise<string | null>;
  skrivBok: (id: string, tekst: string) => Promise<void>;
  lås: (id: string) => Promise<string | null>;
  nå: () => number;
}

export const ekteVerden: Vaktverden = {
  liste: () => kall('vakt_liste'),
  rens: rensKilde,
  linje: async (svar) => {
    await kall('integrasjon_linje', { svar });
  },
  vent: async (ms) => {
    await kall('integrasjon_vent', { ms });
  },
  lesBok: (id) => prosjektlager.les(id, VAKTBOK),
  skrivBok: async (id, tekst) => {
    await prosjektlager.skriv(id, VAKTBOK, tekst);
  },
  lås: (id) => kall('prosjekt_laas', { id, hvem: 'vaktmappen' }),
  nå: () => Date.now(),
};

function erTilstand(v: unknown): v is Vakttilstand {
  if (typeof v !== 'object' || v === null) return false;
  const t = v as Record<string, unknown>;
  const b = t.behandlet;
  return (
    t.versjon === 1 &&
    typeof b === 'object' &&
    b !== null &&
    !Array.isArray(b) &&
    Object.values(b).every((x) => typeof x === 'string')
  );
}

async function lesTilstand(verden: Vaktverden, id: string): Promise<Vakttilstand> {
  try {
    const tekst = await verden.lesBok(id);
    if (tekst !== null) {
      const v = await åpneForseglet(await lokalNøkkel(), tekst);
      if (erTilstand(v)) return { versjon: 1, behandlet: { ...v.behandlet } };
    }
  } catch {
    // A state that cannot be read or opened is started afresh, like every sealed record.
  }
  return { versjon: 1, behandlet: {} };
}

/**
 * The watch loop. With `enGang` one pass and the final answer; otherwise it never returns
 * (the process is ended from outside, or by the job's time limit).
 */
export async function vaktløkke(jobb: Jobb, verden: Vaktverden = ekteVerden): Promise<Svar> {
  const ro = jobb.ro * 1000;
  const intervall = jobb.intervall * 1000;
  if (!prosjekterTillatt()) throw new Jobbfeil(IKKE_PROSJEKTER, KODE.retningslinjer);
  await sjekkVilkår(jobb);
  await ventPåNøkkelring();

  const innboks = jobb.kilde ?? '';
  const id = await bokId(`vakt|${rensSti(innboks)}`);
  const nei = await verden.lås(id);
  if (nei) throw new Jobbfeil(nei.replace(/^OPPTATT: /u, ''), KODE.opptatt);

  const tilstand = await lesTilstand(verden, id);
  let sett = new Map<string, string>();
  let renset = 0;
  let feilet = 0;
  await meldFremdrift(jobb.enGang ? 'går gjennom innboksen' : 'følger med på innboksen (Ctrl-C for å stoppe)');

  for (;;) {
    const liste = await verden.liste();
    const finnes = new Set(liste.map((p) => p.sti));
    for (const sti of Object.keys(tilstand.behandlet)) if (!finnes.has(sti)) delete tilstand.behandlet[sti];

    let ventende = 0;
    const denne = new Map<string, string>();
    for (const post of liste) {
      if (tilstand.behandlet[post.sti] === post.avtrykk) continue;
      // Without --en-gang an entry must look the same in two passes in a row: a file that is
      // still being written has grown in between, whatever its time says.
      const klar = post.alderMs >= ro && (jobb.enGang || sett.get(post.sti) === post.avtrykk);
      denne.set(post.sti, post.avtrykk);
      if (!klar) {
        ventende += 1;
        continue;
      }
      const start = verden.nå();
      const delJobb: Jobb = {
        ...jobb,
        kommando: 'rens',
        kilde: post.sti,
        bareEndrede: post.sti in tilstand.behandlet,
        enGang: false,
      };
      let svar: Svar;
      try {
        svar = await verden.rens(delJobb, 'vaktmappen');
      } catch (e) {
        svar = feilsvar(tilJobbfeil(e));
      }
      await verden.linje(JSON.stringify(svarKonvolutt(svar, 'vakt', start, verden.nå())));
      // A busy entry is not recorded: it is tried again in a later pass.
      if (svar.kode === KODE.opptatt) continue;
      if (svar.ok === false) feilet += 1;
      else renset += 1;
      tilstand.behandlet[post.sti] = post.avtrykk;
      try {
        await verden.skrivBok(id, await forsegl(await lokalNøkkel(), tilstand));
      } catch (e) {
        console.warn('vaktmappe:', e);
      }
    }
    sett = denne;

    if (jobb.enGang) {
      return { ok: true, kode: feilet > 0 ? KODE.feil : KODE.ok, kilde: jobb.kilde, renset, feilet, ventende };
    }
    await verden.vent(intervall);
  }
}
