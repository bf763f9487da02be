// The Office branch of the copy writer, without input or output: the source package and
// the run's replacement list become the copy's bytes, with its notes, the values kept in
// place and the code list rows. The writer verifies and writes what this gives back.
import { tokenSpenn, type Tokenkart, type Tokenspenn } from '../detect';
import { KODELISTE_TITTEL, kodelisteForklaring, type Kodelisterad } from '../keys/kodeliste';
import type { Kodetildeling } from '../keys/koder';
import type { Erstatningsliste } from './erstatningsliste';
import { finnForekomster } from './forekomster';
import { Kontordeler, pakketype, rensKontor } from './kontorpakke';
import { gjenopprettBeholdte, leggTilKodeliste, settNokkelEgenskap } from './kontorinnhold';
import type { Kontorfinner } from './kontorxml';
import { BEHOLD, beholdSomRettelser, beholdtMarkør, lappOversetter, type Lapprettelse } from './lapper';

export interface Kontoroppdrag {
  fileId: string;
  kilde: Uint8Array;
  liste: Erstatningsliste;
  /** The run's labels by entity key (the tokens the kept choices name). */
  tokens: Tokenkart;
  /** What the copy shows for each entity: labels, short labels or full codes. */
  kart: Tokenkart;
  kodeform: 'kort' | 'full' | 'lapp' | 'svart';
  resolver: Kodetildeling | null;
  nøkkelId: string | null;
  /** Single occurrences the user kept: the nr-th place (from 1) of the label in this file. */
  behold: readonly { token: string; nr: number }[];
  /** The user's label corrections (renames only in label copies), after the kept occurrences. */
  rettelser?: readonly Lapprettelse[];
  brutt?: Set<string>;
}

export interface Kontorkopi {
  bytes: Uint8Array;
  notater: string[];
  beholdte: string[];
  /** Values replaced in the copy. */
  byttet: number;
  rader: Kodelisterad[];
}

const PRØVE = /^\uE000(.*)\uE001$/su;

/**
 * One Office copy: text replaced in every part, the package scrubbed, the kept values put back,
 * the code list placed inside the document and the key named in its properties.
 */
export async function lagKontorkopi(o: Kontoroppdrag): Promise<Kontorkopi> {
  const type = pakketype([...(await Kontordeler.les(o.kilde)).deler.keys()]);
  // A stand-in map that names the entity of every place, so each place can be judged (kept or
  // replaced) before it gets the text the copy shows.
  const prøve: Tokenkart = new Map();
  for (const k of o.liste.flatMap((e) => [e.entityKey, e.reserve]))
    if (k !== undefined && o.kart.has(k)) prøve.set(k, `\uE000${k}\uE001`);
  const kortform = o.kodeform === 'kort' && o.resolver;

  const pass = async () => {
    const beholdte: string[] = [];
    // Each place's label goes through the corrections in the order the parts are searched,
    // the kept ones counted as their label, so the n-th place is the same n-th in every part.
    const oversett = lappOversetter(
      [...beholdSomRettelser(o.behold.map((b) => ({ ...b, fileId: o.fileId }))), ...(o.rettelser ?? [])],
      o.fileId,
    );
    const rader = new Map<string, string>();
    let byttet = 0;
    const finn: Kontorfinner = (tekst, valg) => {
      const steder = finnForekomster(tekst, o.liste, prøve, o.fileId, { ...valg, brutt: o.brutt });
      const ut: Tokenspenn[] = [];
      for (const s of steder) {
        const nøkkel = PRØVE.exec(s.token)?.[1];
        if (nøkkel === undefined) continue;
        const sted = tekst.slice(s.start, s.end);
        const egen = o.tokens.get(nøkkel);
        const rettet = egen !== undefined && oversett ? oversett(egen) : egen;
        if (rettet === BEHOLD) {
          ut.push({ start: s.start, end: s.end, token: beholdtMarkør(beholdte.length) });
          beholdte.push(sted);
          continue;
        }
        if (rettet !== egen && o.kodeform === 'lapp') {
          // A label the user named: the name stands for the whole place.
          byttet++;
          ut.push({ start: s.start, end: s.end, token: rettet! });
          continue;
        }
        const token = o.kart.get(nøkkel)!;
        const spenn = tokenSpenn(o.kart, token, sted, s.start);
        byttet++;
        if (kortform) {
          const full = o.resolver!.tokens.get(nøkkel);
          if (full !== undefined)
            for (const x of spenn)
              if (!rader.has(x.token))
                rader.set(x.token, o.resolver!.tokens.forekomst(full, tekst.slice(x.start, x.end)));
        }
        ut.push(...spenn.map(({ start, end, token: t }) => ({ start, end, token: t })));
      }
      return ut;
    };
    const notater: string[] = [];
    const personfelt =
      o.resolver && (o.kodeform === 'kort' || o.kodeform === 'full')
        ? (etikett: string, verdi: string) =>
            o.resolver!.kodeForVerdi(etikett === 'Company' ? 'virksomhet' : 'person', verdi)
        : undefined;
    const renset = await rensKontor(o.kilde, finn, notater, personfelt ? { personfelt } : {});
    return { renset, notater, beholdte, byttet, rader: [...rader] as Kodelisterad[] };
  };
  const r = o.resolver ? await o.resolver.kjør(pass) : await pass();

  const p = await Kontordeler.les(r.renset);
  gjenopprettBeholdte(p, r.beholdte);
  if (r.rader.length)
    leggTilKodeliste(p, type, {
      tittel: KODELISTE_TITTEL,
      innledning: kodelisteForklaring(o.nøkkelId),
      rader: r.rader,
    });
  if (o.nøkkelId && o.kodeform !== 'svart' && o.resolver && r.byttet > 0) settNokkelEgenskap(p, o.nøkkelId);
  return { bytes: await p.bytes(), notater: r.notater, beholdte: r.beholdte, byttet: r.byttet, rader: r.rader };
}
