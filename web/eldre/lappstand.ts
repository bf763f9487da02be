// The labels of a finding list as the label copies will carry them: which entity each label
// names, which value it hides, and where in each document it stands. When the model finds
// new text to remove, the labels are numbered afresh, and the corrections the user already
// made are carried over to the labels that now stand at the same places.
import { høyesteNummer, lesbarToken, tildelPseudonymer, TOKENTABELL, type Funn } from '../detect';
import { BEHOLD, lappOrd, lappOversetter, normaliserLapp, type Lapprettelse } from '../writer';

export interface Lappsted {
  /** The label, normalised: "PERSON_2". */
  merke: string;
  start: number;
  end: number;
}

export interface Lappstand {
  /** The internal token of each entity key, handed to the writer so the copies carry these labels. */
  tokens: Map<string, string>;
  /** The normalised label of each entity key. */
  merker: Map<string, string>;
  /** The first value each normalised label replaced. */
  verdier: Map<string, string>;
  /** The label places of each document, in text order. */
  steder: Map<string, Lappsted[]>;
}

const STAMME_FOR_LAPP = new Map(Object.values(TOKENTABELL).map((r) => [r.lapp, r.stamme]));
const escRe = (s: string): string => s.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&');
const LESBAR_NUMMER = new RegExp(`\\[(${[...STAMME_FOR_LAPP.keys()].map(escRe).join('|')}) (\\d+)[a-z]{0,2}\\]`, 'gu');

/** The labels of a finding list, numbered after the highest number already in the texts. */
export function lappstand(funn: readonly Funn[], dokumenter: readonly { id: string; text: string }[]): Lappstand {
  const medNøkkel = funn;
  const tekster = dokumenter.map((d) => d.text);
  const maks = høyesteNummer(tekster);
  // A label already standing in readable form ("[Person 3]") counts for its stem too, so a
  // new value never gets the number of one the source already shows.
  for (const t of tekster) {
    for (const m of t.matchAll(LESBAR_NUMMER)) {
      const stamme = STAMME_FOR_LAPP.get(m[1]);
      if (stamme !== undefined) maks.set(stamme, Math.max(maks.get(stamme) ?? 0, Number(m[2])));
    }
  }
  const tokens = tildelPseudonymer(medNøkkel, 'nivra', maks) as Map<string, string>;
  const merker = new Map([...tokens].map(([k, t]) => [k, normaliserLapp(lesbarToken(t))]));
  const verdier = new Map<string, string>();
  const steder = new Map<string, Lappsted[]>();
  for (const d of dokumenter) {
    const mine = medNøkkel
      .filter((f) => f.fileId === d.id && f.accepted && merker.has(f.entityKey))
      .sort((a, b) => a.start - b.start || b.end - a.end);
    const liste: Lappsted[] = [];
    let slutt = -1;
    for (const f of mine) {
      if (f.start < slutt) continue;
      const merke = merker.get(f.entityKey)!;
      liste.push({ merke, start: f.start, end: f.end });
      if (!verdier.has(merke)) verdier.set(merke, f.text);
      slutt = f.end;
    }
    steder.set(d.id, liste);
  }
  return { tokens, merker, verdier, steder };
}

/** The labels of a document's places as they enter a round: the earlier rounds applied. */
function merkerFør(steder: readonly Lappsted[], tidligere: readonly Lapprettelse[], fileId: string): string[] {
  const o = lappOversetter(tidligere, fileId);
  return steder.map((s) => {
    if (!o) return s.merke;
    const t = o(`[${s.merke}]`);
    return t === BEHOLD ? s.merke : normaliserLapp(t);
  });
}

/**
 * The corrections carried from the old labels to the new: a correction of all places gets
 * the new label of its entity; one of a numbered place is found where it stood and gets the
 * label and number of the place that stands there now, or is dropped when none does.
 */
export function oversettRettelser(
  rettelser: readonly Lapprettelse[],
  dokumenter: readonly { id: string }[],
  gammel: Lappstand,
  ny: Lappstand,
): Lapprettelse[] {
  const kart = new Map<string, string>();
  for (const [k, m] of gammel.merker) {
    const n = ny.merker.get(k);
    if (n) kart.set(m, n);
  }
  // A label the user wrote that now names another entity gets a number of its own.
  const nyeMerker = new Set(ny.merker.values());
  const høyest = new Map<string, number>();
  for (const m of [...nyeMerker, ...rettelser.flatMap((r) => [normaliserLapp(r.token), normaliserLapp(r.til)])]) {
    const t = /_(\d+)$/u.exec(m);
    if (t) høyest.set(lappOrd(m), Math.max(høyest.get(lappOrd(m)) ?? 0, Number(t[1])));
  }
  const frie = new Map<string, string>();
  const mål = (lapp: string): string => {
    const m = normaliserLapp(lapp);
    const k = kart.get(m);
    if (k) return k;
    if (/_\d+$/u.test(m) && nyeMerker.has(m) && ![...gammel.merker.values()].includes(m)) {
      let f = frie.get(m);
      if (!f) {
        const n = (høyest.get(lappOrd(m)) ?? 0) + 1;
        høyest.set(lappOrd(m), n);
        f = `${lappOrd(m)}_${n}`;
        frie.set(m, f);
      }
      return f;
    }
    return m;
  };

  const ut: Lapprettelse[] = [];
  const før: Lapprettelse[] = [];
  const grupper: Lapprettelse[][] = [];
  for (const r of rettelser) {
    const siste = grupper[grupper.length - 1];
    if (siste && r.runde !== undefined && siste[0].runde === r.runde) siste.push(r);
    else grupper.push([r]);
  }
  for (const gruppe of grupper) {
    const oversatt: Lapprettelse[] = [];
    for (const r of gruppe) {
      const til = `[${mål(r.til)}]`;
      if (r.nr === 0 || r.behold) {
        oversatt.push({ ...r, token: `[${mål(r.token)}]`, til });
        continue;
      }
      const merke = normaliserLapp(r.token);
      const mål_ = r.fileId === undefined ? dokumenter : dokumenter.filter((d) => d.id === r.fileId);
      for (const d of mål_) {
        const gamle = gammel.steder.get(d.id) ?? [];
        const gamleMerker = merkerFør(gamle, før, d.id);
        let n = 0;
        const i = gamleMerker.findIndex((m) => m === merke && ++n === r.nr);
        if (i < 0) continue;
        const sted = gamle[i];
        const nye = ny.steder.get(d.id) ?? [];
        let j = nye.findIndex((s) => s.start === sted.start && s.end === sted.end);
        if (j < 0) j = nye.findIndex((s) => s.start < sted.end && sted.start < s.end);
        if (j < 0) continue;
        const nyeMerker_ = merkerFør(nye, ut, d.id);
        const nyttMerke = nyeMerker_[j];
        const nr = nyeMerker_.slice(0, j + 1).filter((m) => m === nyttMerke).length;
        oversatt.push({ ...r, fileId: d.id, token: `[${nyttMerke}]`, nr, til });
      }
    }
    ut.push(...oversatt);
    før.push(...gruppe);
  }
  return ut;
}
