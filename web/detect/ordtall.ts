// The number of words of a text, as `tekst.split(/\s+/).filter(Boolean).length` counts them
// (runs of characters that are not white space as `\s` reads it), without making the words:
// over a long text that list is megabytes of strings left for the collector at every call.

// `\s`: the white space and line terminators of JavaScript, all in the basic plane.
function erBlank(k: number): boolean {
  if (k <= 0x20) return k === 0x20 || (k >= 0x09 && k <= 0x0d);
  if (k < 0xa0) return false;
  return k === 0xa0 || k === 0x1680 || (k >= 0x2000 && k <= 0x200a) || k === 0x2028 || k === 0x2029 ||
    k === 0x202f || k === 0x205f || k === 0x3000 || k === 0xfeff;
}

export function ordtall(tekst: string): number {
  let n = 0;
  let iOrd = false;
  for (let i = 0; i < tekst.length; i++) {
    const blank = erBlank(tekst.charCodeAt(i));
    if (!blank && !iOrd) n++;
    iOrd = !blank;
  }
  return n;
}
