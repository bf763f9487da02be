// A small read-only reader of compound files (the container of .msg and legacy Office files).
// Damaged files are the norm here: chains that loop, point past the end or stop early give
// shorter streams, never an error or a hang.

const SLUTT = 0xfffffffe;
const MAKS_KATALOG = 64 * 1024 * 1024;
const MAKS_DIFAT = 10_000;
const MAKS_KJEDE = 1_000_000;
const MAKS_BARN = 100_000;

export interface Post {
  indeks: number;
  navn: string;
  type: number;
  venstre: number;
  høyre: number;
  barn: number;
  start: number;
  størrelse: number;
}

export class Sammensattfil {
  readonly sektor: number;
  readonly minisektor: number;
  readonly minigrense: number;
  readonly fat: Uint32Array;
  readonly minifat: Uint32Array;
  readonly poster: Post[];
  readonly ministrøm: Uint8Array;
  private v: DataView;

  constructor(private b: Uint8Array) {
    if (b.length < 512 || b[0] !== 0xd0 || b[1] !== 0xcf || b[2] !== 0x11 || b[3] !== 0xe0) throw new Error('ikke en OLE-beholder');
    this.v = new DataView(b.buffer, b.byteOffset, b.byteLength);
    const skift = this.v.getUint16(30, true);
    this.sektor = skift < 32 ? 1 << skift : 0;
    if (this.sektor !== 512 && this.sektor !== 4096) throw new Error('ukjent sektorstørrelse');
    const miniskift = this.v.getUint16(32, true);
    this.minisektor = miniskift < 16 ? 1 << miniskift : 64;
    this.minigrense = this.v.getUint32(56, true);

    const antallFat = this.v.getUint32(44, true);
    const fatSektorer: number[] = [];
    for (let i = 0; i < 109 && fatSektorer.length < antallFat; i++) {
      const s = this.v.getUint32(76 + i * 4, true);
      if (s < SLUTT) fatSektorer.push(s);
    }
    let difat = this.v.getUint32(68, true);
    const sett = new Set<number>();
    const perSektor = this.sektor / 4;
    for (let n = 0; n < MAKS_DIFAT && difat < SLUTT && fatSektorer.length < antallFat && !sett.has(difat); n++) {
      sett.add(difat);
      const o = (difat + 1) * this.sektor;
      if (o + this.sektor > b.length) break;
      for (let i = 0; i < perSektor - 1 && fatSektorer.length < antallFat; i++) {
        const s = this.v.getUint32(o + i * 4, true);
        if (s < SLUTT) fatSektorer.push(s);
      }
      difat = this.v.getUint32(o + (perSektor - 1) * 4, true);
    }
    this.fat = new Uint32Array(fatSektorer.length * perSektor).fill(0xffffffff);
    fatSektorer.forEach((s, k) => {
      const o = (s + 1) * this.sektor;
      for (let i = 0; i < perSektor; i++) if (o + i * 4 + 4 <= b.length) this.fat[k * perSektor + i] = this.v.getUint32(o + i * 4, true);
    });

    const katalog = this.kjede(this.v.getUint32(48, true), MAKS_KATALOG);
    const dv = new DataView(katalog.buffer, katalog.byteOffset, katalog.byteLength);
    this.poster = [];
    for (let o = 0, i = 0; o + 128 <= katalog.length; o += 128, i++) {
      const lengde = Math.min(dv.getUint16(o + 64, true), 64);
      let navn = '';
      for (let k = 0; k + 1 < lengde - 1; k += 2) navn += String.fromCharCode(dv.getUint16(o + k, true));
      this.poster.push({
        indeks: i,
        navn,
        type: katalog[o + 66],
        venstre: dv.getUint32(o + 68, true),
        høyre: dv.getUint32(o + 72, true),
        barn: dv.getUint32(o + 76, true),
        start: dv.getUint32(o + 116, true),
        størrelse: dv.getUint32(o + 120, true),
      });
    }
    const rot = this.poster.find((p) => p.type === 5);
    this.ministrøm = rot ? this.kjede(rot.start, rot.størrelse) : new Uint8Array(0);
    const førsteMini = this.v.getUint32(60, true);
    if (førsteMini >= SLUTT) this.minifat = new Uint32Array(0);
    else {
      const mf = this.kjede(førsteMini, this.v.getUint32(64, true) * this.sektor);
      this.minifat = new Uint32Array(Math.floor(mf.length / 4));
      const mv = new DataView(mf.buffer, mf.byteOffset, mf.byteLength);
      for (let i = 0; i < this.minifat.length; i++) this.minifat[i] = mv.getUint32(i * 4, true);
    }
  }

  get rot(): Post | undefined {
    return this.poster.find((p) => p.type === 5);
  }

  private kjede(start: number, ønsket: number): Uint8Array {
    const biter: Uint8Array[] = [];
    let lest = 0;
    const sett = new Set<number>();
    for (let s = start, n = 0; s < SLUTT && lest < ønsket && !sett.has(s) && n < MAKS_KJEDE; n++) {
      sett.add(s);
      const o = (s + 1) * this.sektor;
      const lengde = Math.min(this.sektor, ønsket - lest, Math.max(0, this.b.length - o));
      if (lengde <= 0) break;
      biter.push(this.b.subarray(o, o + lengde));
      lest += lengde;
      s = s < this.fat.length ? this.fat[s] : SLUTT;
    }
    return samle(biter, lest);
  }

  private minikjede(start: number, ønsket: number): Uint8Array {
    const biter: Uint8Array[] = [];
    let lest = 0;
    const sett = new Set<number>();
    for (let s = start; s < SLUTT && lest < ønsket && !sett.has(s); ) {
      sett.add(s);
      const o = s * this.minisektor;
      const lengde = Math.min(this.minisektor, ønsket - lest, Math.max(0, this.ministrøm.length - o));
      if (lengde <= 0) break;
      biter.push(this.ministrøm.subarray(o, o + lengde));
      lest += lengde;
      s = s < this.minifat.length ? this.minifat[s] : SLUTT;
    }
    return samle(biter, lest);
  }

  strøm(p: Post): Uint8Array {
    if (p.type !== 2 || p.størrelse === 0) return new Uint8Array(0);
    return p.størrelse < this.minigrense ? this.minikjede(p.start, p.størrelse) : this.kjede(p.start, p.størrelse);
  }

  barnAv(p: Post): Post[] {
    const ut: Post[] = [];
    const sett = new Set<number>();
    // An explicit stack: a hostile sibling tree can be as deep as the directory is long.
    const stabel: { i: number; besøkt: boolean }[] = [{ i: p.barn, besøkt: false }];
    while (stabel.length && ut.length < MAKS_BARN) {
      const x = stabel.pop()!;
      if (x.i >= SLUTT || x.i >= this.poster.length) continue;
      const q = this.poster[x.i];
      if (x.besøkt) {
        if (q.type !== 0) ut.push(q);
        stabel.push({ i: q.høyre, besøkt: false });
        continue;
      }
      if (sett.has(x.i)) continue;
      sett.add(x.i);
      stabel.push({ i: x.i, besøkt: true });
      stabel.push({ i: q.venstre, besøkt: false });
    }
    return ut;
  }
}

function samle(biter: Uint8Array[], n: number): Uint8Array {
  if (biter.length === 1) return biter[0].slice();
  const ut = new Uint8Array(n);
  let i = 0;
  for (const b of biter) {
    ut.set(b, i);
    i += b.length;
  }
  return ut;
}
