// Builds a read text piece by piece and records each block's range at the moment it is
// appended, so blocks, rows and tracked-change links always agree with the text.
import type { Leseresultat, Tekstblokk } from './leseresultat';

export class Tekstbygger {
  tekst = '';
  blokker: Tekstblokk[] = [];
  rader: Tekstblokk[][] = [];

  /** Appends raw text without a block. */
  legg(s: string): void {
    this.tekst += s;
  }

  /** Appends a block; `skille` goes before it unless the text is still empty. */
  blokk(s: string, ekstra: Partial<Tekstblokk> = {}, skille = '\n'): Tekstblokk {
    if (this.tekst.length > 0) this.tekst += skille;
    const b: Tekstblokk = { start: this.tekst.length, end: this.tekst.length + s.length, ...ekstra };
    this.tekst += s;
    this.blokker.push(b);
    return b;
  }

  rad(blokker: Tekstblokk[]): void {
    if (blokker.length >= 2) this.rader.push(blokker);
  }

  resultat(): Leseresultat {
    const r: Leseresultat = { text: this.tekst, blocks: this.blokker };
    if (this.rader.length) r.rader = this.rader;
    return r;
  }
}
