// Small uncompressed grey TIFF files for tests, with the metadata a scanner or a fax program
// leaves in them (Software, DateTime, Artist) and, when asked, a reduced-resolution preview.

export interface Tiffside {
  bredde: number;
  hoyde: number;
  /** One grey byte per pixel. */
  piksler: Uint8Array;
  /** A reduced-resolution image (tag 254 bit 0). */
  forhandsvisning?: boolean;
  /** Strips of this many rows (the last one shorter), so a page has several blocks. */
  raderPerStripe?: number;
}

/** The TIFF bytes; `loop` makes the last directory point back at the first. */
export function lagTiff(sider: Tiffside[], o: { le?: boolean; loop?: boolean } = {}): Uint8Array {
  const le = o.le ?? true;
  const deler: number[] = [];
  const u16 = (n: number) => (le ? [n & 255, n >> 8] : [n >> 8, n & 255]);
  const u32 = (n: number) => {
    const b = [n & 255, (n >> 8) & 255, (n >> 16) & 255, (n >>> 24) & 255];
    return le ? b : b.reverse();
  };
  const set = (pos: number, b: number[]) => b.forEach((x, i) => (deler[pos + i] = x));
  deler.push(...(le ? [0x49, 0x49] : [0x4d, 0x4d]), ...u16(42), ...u32(0));
  const katalogPos: number[] = [];
  const nesteFelt: number[] = [];
  for (const s of sider) {
    const rps = s.raderPerStripe ?? s.hoyde;
    const striper: Uint8Array[] = [];
    for (let r = 0; r < s.hoyde; r += rps)
      striper.push(s.piksler.slice(r * s.bredde, Math.min(s.hoyde, r + rps) * s.bredde));
    const tekst = (t: string) => [...new TextEncoder().encode(t), 0];
    const programvare = tekst('Skanner 3000');
    const dato = tekst('2024:01:02 03:04:05');
    const kunstner = tekst('Kari Nordmann');
    // Out-of-line values first, then the strips, then the directory.
    const ut = (b: number[]) => {
      if (deler.length % 2) deler.push(0);
      const p = deler.length;
      deler.push(...b);
      return p;
    };
    const pProg = ut(programvare);
    const pDato = ut(dato);
    const pKunst = ut(kunstner);
    const pStriper = striper.map((d) => ut([...d]));
    const pOff = striper.length > 1 ? ut(pStriper.flatMap(u32)) : -1;
    const pLen = striper.length > 1 ? ut(striper.flatMap((d) => u32(d.length))) : -1;
    const felter: [number, number, number, number[]][] = [
      [254, 4, 1, u32(s.forhandsvisning ? 1 : 0)],
      [256, 3, 1, [...u16(s.bredde), 0, 0]],
      [257, 3, 1, [...u16(s.hoyde), 0, 0]],
      [258, 3, 1, [...u16(8), 0, 0]],
      [259, 3, 1, [...u16(1), 0, 0]],
      [262, 3, 1, [...u16(1), 0, 0]],
      [273, 4, striper.length, striper.length > 1 ? u32(pOff) : u32(pStriper[0])],
      [277, 3, 1, [...u16(1), 0, 0]],
      [278, 3, 1, [...u16(rps), 0, 0]],
      [279, 4, striper.length, striper.length > 1 ? u32(pLen) : u32(striper[0].length)],
      [305, 2, programvare.length, u32(pProg)],
      [306, 2, dato.length, u32(pDato)],
      [315, 2, kunstner.length, u32(pKunst)],
    ];
    if (deler.length % 2) deler.push(0);
    katalogPos.push(deler.length);
    deler.push(...u16(felter.length));
    for (const [tag, type, n, v] of felter) deler.push(...u16(tag), ...u16(type), ...u32(n), ...v);
    nesteFelt.push(deler.length);
    deler.push(...u32(0));
  }
  set(4, u32(katalogPos[0]));
  for (let i = 0; i + 1 < katalogPos.length; i++) set(nesteFelt[i], u32(katalogPos[i + 1]));
  if (o.loop) set(nesteFelt[nesteFelt.length - 1], u32(katalogPos[0]));
  return Uint8Array.from(deler);
}

/** A page of the given size whose pixels count up from `fra`, so pages can be told apart. */
export function tiffside(bredde: number, hoyde: number, fra = 0, ekstra: Partial<Tiffside> = {}): Tiffside {
  return { bredde, hoyde, piksler: Uint8Array.from({ length: bredde * hoyde }, (_, i) => (fra + i) & 255), ...ekstra };
}
