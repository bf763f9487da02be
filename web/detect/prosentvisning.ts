// The percent-decoded view of a block: links and paths carry names and numbers as
// percent escapes. Findings made on the view are mapped back to the source characters.

export interface Visning {
  tekst: string;
  /** Source start of each view character, and one more entry for the end. */
  start: number[];
  /** Source end of each view character. */
  slutt: number[];
  /** The view is the block itself. */
  lik: boolean;
}

const erHex = (c: string | undefined): boolean => c !== undefined && /^[0-9A-Fa-f]$/.test(c);

function sekvenslengde(b: number): number {
  if (b >= 0xf8) return 1;
  if (b >= 0xf0) return 4;
  if (b >= 0xe0) return 3;
  if (b >= 0xc0) return 2;
  return 1;
}

const streng = new TextDecoder('utf-8', { fatal: true });

function tegnAvByte(b: number): string {
  if (b < 0x20 && b !== 0x09 && b !== 0x0a && b !== 0x0d) return ' ';
  return String.fromCharCode(b);
}

export function prosentvisning(tekst: string): Visning {
  if (!tekst.includes('%')) {
    return { tekst, start: [], slutt: [], lik: true };
  }
  let ut = '';
  const start: number[] = [];
  const slutt: number[] = [];
  const skriv = (s: string, fra: number, til: number): void => {
    for (let k = 0; k < s.length; k++) {
      ut += s[k];
      start.push(fra);
      slutt.push(til);
    }
  };
  let i = 0;
  while (i < tekst.length) {
    if (tekst[i] === '%') {
      // A run of escapes; "%25" before two hex digits is a doubly escaped byte.
      const bytes: Array<{ b: number; fra: number; til: number }> = [];
      let j = i;
      while (tekst[j] === '%') {
        let k = j + 1;
        while (tekst.startsWith('25', k) && erHex(tekst[k + 2]) && erHex(tekst[k + 3])) k += 2;
        if (!erHex(tekst[k]) || !erHex(tekst[k + 1])) break;
        bytes.push({ b: parseInt(tekst.slice(k, k + 2), 16), fra: j, til: k + 2 });
        j = k + 2;
      }
      if (bytes.length === 0) {
        skriv('%', i, i + 1);
        i++;
        continue;
      }
      let n = 0;
      while (n < bytes.length) {
        const lengde = sekvenslengde(bytes[n].b);
        let tegn: string | undefined;
        if (lengde > 1 && n + lengde <= bytes.length) {
          try {
            tegn = streng.decode(new Uint8Array(bytes.slice(n, n + lengde).map((x) => x.b)));
          } catch {
            tegn = undefined;
          }
        }
        if (tegn !== undefined) {
          skriv(tegn, bytes[n].fra, bytes[n + lengde - 1].til);
          n += lengde;
        } else {
          skriv(tegnAvByte(bytes[n].b), bytes[n].fra, bytes[n].til);
          n += 1;
        }
      }
      i = j;
      continue;
    }
    skriv(tekst[i], i, i + 1);
    i++;
  }
  start.push(tekst.length);
  slutt.push(tekst.length);
  return { tekst: ut, start, slutt, lik: false };
}

/** Source range of the view range [a, b). */
export function tilKilde(v: Visning, a: number, b: number): [number, number] {
  if (v.lik) return [a, b];
  if (b <= a) return [v.start[a], v.start[a]];
  return [v.start[a], v.slutt[b - 1]];
}
