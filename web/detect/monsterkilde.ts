// Reading a pattern's source: where a class or a group ends, a group's top-level alternatives,
// and whether it captures. Shared by the forms that rewrite the engine's long vocabularies.

/** The index just past the class that opens at i (`[^]`, `[]…]` and escapes read as the engines read them). */
export function klasseslutt(kilde: string, i: number): number {
  let j = i + 1;
  if (kilde[j] === '^') j++;
  if (kilde[j] === ']') j++;
  for (; j < kilde.length && kilde[j] !== ']'; j++) if (kilde[j] === '\\') j++;
  return j + 1;
}

/** The index just past the group that opens at i, and its top-level alternatives. */
export function gruppe(kilde: string, i: number): { slutt: number; alternativer: string[] } | null {
  const alternativer: string[] = [];
  let dybde = 0;
  let fra = i + (kilde.startsWith('(?:', i) ? 3 : 1);
  for (let j = i; j < kilde.length; j++) {
    const c = kilde[j];
    if (c === '\\') j++;
    else if (c === '[') j = klasseslutt(kilde, j) - 1;
    else if (c === '(') dybde++;
    else if (c === ')') {
      dybde--;
      if (dybde === 0) {
        alternativer.push(kilde.slice(fra, j));
        return { slutt: j + 1, alternativer };
      }
    } else if (c === '|' && dybde === 1) {
      alternativer.push(kilde.slice(fra, j));
      fra = j + 1;
    }
  }
  return null;
}

/** A capture or a back-reference anywhere: leaving out terms would renumber them. */
export function fanger(kilde: string): boolean {
  for (let i = 0; i < kilde.length; i++) {
    const c = kilde[i];
    if (c === '\\') {
      if (/[1-9k]/.test(kilde[i + 1] ?? '')) return true;
      i++;
    } else if (c === '[') i = klasseslutt(kilde, i) - 1;
    else if (
      c === '(' &&
      (kilde[i + 1] !== '?' || (kilde[i + 2] === '<' && kilde[i + 3] !== '=' && kilde[i + 3] !== '!'))
    )
      return true;
  }
  return false;
}
