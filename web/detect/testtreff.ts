// What a pattern's search gives, for tests that hold one form of a pattern to another.

/** Every match of a global search, stepping over empty matches as the string methods do. */
export function alleTreff(re: RegExp, tekst: string, fra = 0): unknown[] {
  const ut: unknown[] = [];
  re.lastIndex = fra;
  for (let n = 0; n < 10_000; n++) {
    const m = re.exec(tekst);
    ut.push(m === null ? null : [m.index, ...m, m.groups && { ...m.groups }, re.lastIndex]);
    if (m === null) break;
    if (m[0] === '') re.lastIndex++;
  }
  return ut;
}

/** What one exec gives and leaves behind from a place, for comparing one form with another. */
export function steg(re: RegExp, tekst: string, fra: number): unknown {
  re.lastIndex = fra;
  const m = re.exec(tekst);
  return m === null
    ? { m: null, lastIndex: re.lastIndex }
    : { m: [...m], index: m.index, groups: m.groups && { ...m.groups }, lastIndex: re.lastIndex };
}
