// One of a run's own labels, in the readable form the copies hold ("[Person 4814887]"), for the
// texts that show the user what the copies look like: the report, the finishing dialog and
// the reversal's refusal of a copy that only has labels.

import { lesbarToken, TOKENTABELL } from '../detect';

/**
 * Stands where a run has no label of its own to show: a label of the form the copies hold,
 * whose numbers come from the number book and have seven digits.
 */
export const LAPP_UTEN_EKSEMPEL = '[Person 4814887]';

/** A label the copies hold: a person's when there is one, else the first accepted finding's. */
export function lappEksempel(
  godtatte: readonly { type: string; entityKey: string }[],
  lapper: ReadonlyMap<string, string>,
): string | undefined {
  const med = godtatte.filter((f) => lapper.has(f.entityKey));
  const f = med.find((x) => x.type === 'person') ?? med[0];
  return f ? lapper.get(f.entityKey) : undefined;
}

/** The same from a review's register: its accepted findings and the labels it gave them. */
export function lappEksempelFra(ut: {
  funn: readonly { type: string; entityKey: string; accepted?: boolean }[];
  tokens: Readonly<Record<string, string>>;
}): string | undefined {
  const lesbare = new Map(Object.entries(ut.tokens).map(([k, t]) => [k, lesbarToken(t)]));
  return lappEksempel(
    ut.funn.filter((f) => f.accepted !== false),
    lesbare,
  );
}

const LAPPER = [...new Set(Object.values(TOKENTABELL).map((r) => r.lapp))]
  .sort((a, b) => b.length - a.length)
  .map((l) => l.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&'));
const LESBAR_LAPP = new RegExp(`\\[(?:${LAPPER.join('|')}) \\d+[a-z]{0,2}\\]`, 'u');

/** The first readable label standing in a copy's text, a person's when there is one. */
export function lappITekst(tekster: Iterable<string>): string | undefined {
  let første: string | undefined;
  const person = TOKENTABELL.person?.lapp;
  for (const t of tekster) {
    const alle = new RegExp(LESBAR_LAPP.source, 'gu');
    for (const m of t.matchAll(alle)) {
      if (person && m[0].startsWith(`[${person} `)) return m[0];
      første ??= m[0];
    }
  }
  return første;
}
