// Numbers and dates as a spreadsheet program shows them under their number format, in
// Norwegian conventions (no-break space between groups of three, decimal comma, Norwegian
// month and day names), and the alignment of that shown text with the text the reader made
// of the cell, so that a finding in the reader's text lands on the digits the grid shows.

/** Built-in number formats by id, as a Norwegian installation shows them. */
export const INNEBYGDE_FORMATER: Readonly<Record<number, string>> = {
  0: 'General',
  1: '0',
  2: '0.00',
  3: '#,##0',
  4: '#,##0.00',
  5: '#,##0 "kr";-#,##0 "kr"',
  6: '#,##0 "kr";[Red]-#,##0 "kr"',
  7: '#,##0.00 "kr";-#,##0.00 "kr"',
  8: '#,##0.00 "kr";[Red]-#,##0.00 "kr"',
  9: '0%',
  10: '0.00%',
  11: '0.00E+00',
  12: '# ?/?',
  13: '# ??/??',
  14: 'dd.mm.yyyy',
  15: 'dd.mmm.yy',
  16: 'dd.mmm',
  17: 'mmm.yy',
  18: 'h:mm AM/PM',
  19: 'h:mm:ss AM/PM',
  20: 'hh:mm',
  21: 'hh:mm:ss',
  22: 'dd.mm.yyyy hh:mm',
  37: '#,##0 ;-#,##0 ',
  38: '#,##0 ;[Red]-#,##0 ',
  39: '#,##0.00;-#,##0.00',
  40: '#,##0.00;[Red]-#,##0.00',
  41: '_-* #,##0_-;-* #,##0_-;_-* "-"_-;_-@_-',
  42: '_-* #,##0 "kr"_-;-* #,##0 "kr"_-;_-* "-" "kr"_-;_-@_-',
  43: '_-* #,##0.00_-;-* #,##0.00_-;_-* "-"??_-;_-@_-',
  44: '_-* #,##0.00 "kr"_-;-* #,##0.00 "kr"_-;_-* "-"?? "kr"_-;_-@_-',
  45: 'mm:ss',
  46: '[h]:mm:ss',
  47: 'mm:ss.0',
  48: '##0.0E+0',
  49: '@',
};

/** The format code of a built-in id; the date ids the table leaves to the locale read as dates. */
export function innebygdFormat(id: number): string {
  const k = INNEBYGDE_FORMATER[id];
  if (k !== undefined) return k;
  if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return 'dd.mm.yyyy';
  return 'General';
}

export const MÅNEDSNAVN = ['januar', 'februar', 'mars', 'april', 'mai', 'juni', 'juli', 'august', 'september', 'oktober', 'november', 'desember'];
export const DAGNAVN = ['søndag', 'mandag', 'tirsdag', 'onsdag', 'torsdag', 'fredag', 'lørdag'];

const NBSP = '\u00a0';
const FARGER: Record<string, string> = {
  black: '#000000', white: '#ffffff', red: '#ff0000', green: '#00ff00', blue: '#0000ff', yellow: '#ffff00', magenta: '#ff00ff', cyan: '#00ffff',
};
/** Excel itself refuses longer codes; a longer one is read as General. */
const MAKS_KODE = 255;
const SIST_SERIE = 2958465.99999;

type Token =
  | { k: 'lit'; t: string }
  | { k: 'dato'; t: string }
  | { k: 'medgått'; t: string }
  | { k: 'ampm'; t: string }
  | { k: 'siffer'; t: string }
  | { k: 'punkt' }
  | { k: 'komma' }
  | { k: 'prosent' }
  | { k: 'eksp'; pluss: boolean }
  | { k: 'brøk' }
  | { k: 'tekst' }
  | { k: 'generell' };

interface Seksjon {
  tokens: Token[];
  vilkår?: { op: string; tall: number };
  farge?: string;
}

/** Splits a code at ";" outside quotes, escapes and brackets. */
function delSeksjoner(kode: string): string[] {
  const ut: string[] = [];
  let cur = '';
  for (let i = 0; i < kode.length; i++) {
    const c = kode[i];
    if (c === '"') {
      const slutt = kode.indexOf('"', i + 1);
      const e = slutt < 0 ? kode.length : slutt + 1;
      cur += kode.slice(i, e);
      i = e - 1;
    } else if (c === '\\' || c === '_' || c === '*') {
      cur += kode.slice(i, i + 2);
      i++;
    } else if (c === '[') {
      const slutt = kode.indexOf(']', i);
      const e = slutt < 0 ? kode.length : slutt + 1;
      cur += kode.slice(i, e);
      i = e - 1;
    } else if (c === ';') {
      ut.push(cur);
      cur = '';
    } else cur += c;
  }
  ut.push(cur);
  return ut;
}

function lesSeksjon(s: string): Seksjon {
  const tokens: Token[] = [];
  const sek: Seksjon = { tokens };
  const lit = (t: string) => {
    const siste = tokens[tokens.length - 1];
    if (siste?.k === 'lit') siste.t += t;
    else tokens.push({ k: 'lit', t });
  };
  for (let i = 0; i < s.length; ) {
    const c = s[i];
    const rest = s.slice(i);
    if (c === '"') {
      const slutt = s.indexOf('"', i + 1);
      lit(s.slice(i + 1, slutt < 0 ? s.length : slutt));
      i = slutt < 0 ? s.length : slutt + 1;
    } else if (c === '\\') {
      lit(s[i + 1] ?? '');
      i += 2;
    } else if (c === '_') {
      lit(' ');
      i += 2;
    } else if (c === '*') {
      i += 2;
    } else if (c === '[') {
      const slutt = s.indexOf(']', i);
      const innhold = s.slice(i + 1, slutt < 0 ? s.length : slutt);
      i = slutt < 0 ? s.length : slutt + 1;
      const v = /^(<=|>=|<>|<|>|=)\s*(-?[\d.]+(?:[eE][+-]?\d+)?)$/.exec(innhold.trim());
      if (v) sek.vilkår = { op: v[1], tall: Number(v[2]) };
      else if (/^(h+|m+|s+)$/i.test(innhold)) tokens.push({ k: 'medgått', t: innhold.toLowerCase() });
      else if (innhold.startsWith('$')) {
        const symbol = innhold.slice(1).split('-')[0];
        if (symbol) lit(symbol);
      } else if (FARGER[innhold.toLowerCase()]) sek.farge = FARGER[innhold.toLowerCase()];
    } else if (/^general/i.test(rest)) {
      tokens.push({ k: 'generell' });
      i += 7;
    } else if (/^am\/pm/i.test(rest)) {
      tokens.push({ k: 'ampm', t: 'AM/PM' });
      i += 5;
    } else if (/^a\/p/i.test(rest)) {
      tokens.push({ k: 'ampm', t: 'A/P' });
      i += 3;
    } else if (/^[yYdDhHsSmM]/.test(c)) {
      let j = i;
      while (j < s.length && s[j].toLowerCase() === c.toLowerCase()) j++;
      tokens.push({ k: 'dato', t: s.slice(i, j).toLowerCase() });
      i = j;
    } else if (c === 'e' || c === 'E') {
      if (s[i + 1] === '+' || s[i + 1] === '-') {
        tokens.push({ k: 'eksp', pluss: s[i + 1] === '+' });
        i += 2;
      } else {
        // A lone "e" is the year in some locales.
        let j = i;
        while (j < s.length && (s[j] === 'e' || s[j] === 'E')) j++;
        tokens.push({ k: 'dato', t: 'yyyy' });
        i = j;
      }
    } else if (c === 'g' || c === 'G' || c === 'b' || c === 'B') {
      i++;
    } else if (c === '0' || c === '#' || c === '?') {
      let j = i;
      while (j < s.length && (s[j] === '0' || s[j] === '#' || s[j] === '?')) j++;
      tokens.push({ k: 'siffer', t: s.slice(i, j) });
      i = j;
    } else if (/[1-9]/.test(c) && tokens[tokens.length - 1]?.k === 'brøk') {
      // A written denominator.
      let j = i;
      while (j < s.length && /\d/.test(s[j])) j++;
      tokens.push({ k: 'siffer', t: s.slice(i, j) });
      i = j;
    } else if (c === '.') {
      tokens.push({ k: 'punkt' });
      i++;
    } else if (c === ',') {
      tokens.push({ k: 'komma' });
      i++;
    } else if (c === '%') {
      tokens.push({ k: 'prosent' });
      i++;
    } else if (c === '/') {
      tokens.push({ k: 'brøk' });
      i++;
    } else if (c === '@') {
      tokens.push({ k: 'tekst' });
      i++;
    } else {
      lit(c);
      i++;
    }
  }
  return sek;
}

const seksjonslager = new Map<string, Seksjon[]>();
function seksjoner(kode: string): Seksjon[] {
  let s = seksjonslager.get(kode);
  if (!s) {
    s = delSeksjoner(kode).map(lesSeksjon);
    if (seksjonslager.size > 2000) seksjonslager.clear();
    seksjonslager.set(kode, s);
  }
  return s;
}

const erDatoseksjon = (s: Seksjon) => s.tokens.some((t) => t.k === 'dato' || t.k === 'medgått' || t.k === 'ampm');

function oppfylt(v: { op: string; tall: number }, n: number): boolean {
  switch (v.op) {
    case '<': return n < v.tall;
    case '>': return n > v.tall;
    case '<=': return n <= v.tall;
    case '>=': return n >= v.tall;
    case '=': return n === v.tall;
    default: return n !== v.tall;
  }
}

/** Whether the code's section for positive numbers shows a date or a time. */
export function erDatokode(kode: string): boolean {
  const s = seksjoner(kode.length > MAKS_KODE ? 'General' : kode)[0];
  return !!s && erDatoseksjon(s) && !s.tokens.some((t) => t.k === 'siffer' && !/^0+$/.test(t.t));
}

/** Whether the code has a section for text (an "@" or a fourth section). */
export function tekstseksjon(kode: string): string | null {
  const s = seksjoner(kode.length > MAKS_KODE ? 'General' : kode);
  const med = s.find((x) => x.tokens.some((t) => t.k === 'tekst'));
  const sek = med ?? (s.length >= 4 ? s[3] : null);
  return sek ? sek.tokens.map((t) => (t.k === 'lit' ? t.t : t.k === 'tekst' ? '@' : '')).join('') : null;
}

/** A number in General form: as it is below 10^11, else six significant digits in scientific form. */
export function generelt(n: number): string {
  if (!Number.isFinite(n)) return String(n);
  const a = Math.abs(n);
  if (Number.isInteger(n) && a < 1e11) return String(n);
  if (a >= 1e11 || (a !== 0 && a < 1e-9)) {
    const [m, e] = n.toExponential(5).split('e');
    const mantisse = m.includes('.') ? m.replace(/0+$/, '').replace(/\.$/, '') : m;
    const eks = Number(e);
    return `${mantisse.replace('.', ',')}E${eks < 0 ? '-' : '+'}${String(Math.abs(eks)).padStart(2, '0')}`;
  }
  let t = Number(n.toPrecision(10)).toString();
  if (/e/i.test(t)) t = n.toFixed(Math.min(20, Math.max(0, 10 - Math.floor(Math.log10(a)) - 1)));
  if (t.includes('.')) t = t.replace(/0+$/, '').replace(/\.$/, '');
  return t.replace('.', ',');
}

interface Dag {
  y: number;
  m: number;
  d: number;
  ukedag: number;
}

/** A serial day number as a calendar day; the 1900 system has its 29 February 1900 and day 0. */
function serieTilDag(serie: number, d1904: boolean): Dag {
  const hel = Math.floor(serie);
  if (!d1904) {
    if (hel === 0) return { y: 1900, m: 1, d: 0, ukedag: 6 };
    if (hel === 60) return { y: 1900, m: 2, d: 29, ukedag: 3 };
  }
  const basis = d1904 ? Date.UTC(1904, 0, 1) : hel < 60 ? Date.UTC(1899, 11, 31) : Date.UTC(1899, 11, 30);
  const dt = new Date(basis + hel * 86400000);
  return { y: dt.getUTCFullYear(), m: dt.getUTCMonth() + 1, d: dt.getUTCDate(), ukedag: dt.getUTCDay() };
}

const to = (n: number, bredde = 2) => String(n).padStart(bredde, '0');

function formaterDato(n: number, sek: Seksjon, d1904: boolean): string {
  if (n < 0 || n > SIST_SERIE) return '########';
  const t = sek.tokens;
  // Fractional seconds: the digits after "ss." in the code.
  let desimaler = 0;
  for (let i = 0; i + 2 < t.length + 1; i++) {
    const a = t[i];
    if (a?.k === 'dato' && a.t[0] === 's' && t[i + 1]?.k === 'punkt' && t[i + 2]?.k === 'siffer') desimaler = Math.max(desimaler, (t[i + 2] as { t: string }).t.length);
  }
  const skala = 86400 * 10 ** desimaler;
  let enheter = Math.round(n * skala);
  let dager = Math.floor(enheter / skala);
  enheter -= dager * skala;
  if (!(dager >= 0)) dager = 0;
  const dag = serieTilDag(dager, d1904);
  const sekunderHele = Math.floor(enheter / 10 ** desimaler);
  const brøkdel = enheter - sekunderHele * 10 ** desimaler;
  const time = Math.floor(sekunderHele / 3600);
  const minutt = Math.floor((sekunderHele % 3600) / 60);
  const sekund = sekunderHele % 60;
  const totalSek = dager * 86400 + sekunderHele;
  const ampm = t.some((x) => x.k === 'ampm');
  // "m" right after hours, or right before seconds, is minutes.
  const minuttPlass = new Set<number>();
  for (let i = 0; i < t.length; i++) {
    const x = t[i];
    if (x.k !== 'dato' || x.t[0] !== 'm') continue;
    let f = i - 1;
    while (f >= 0 && t[f].k === 'lit') f--;
    let e = i + 1;
    while (e < t.length && (t[e].k === 'lit' || t[e].k === 'punkt')) e++;
    const før = t[f];
    const etter = t[e];
    if ((før && ((før.k === 'dato' && før.t[0] === 'h') || (før.k === 'medgått' && før.t[0] === 'h'))) || (etter && ((etter.k === 'dato' && etter.t[0] === 's') || (etter.k === 'medgått' && etter.t[0] === 's')))) minuttPlass.add(i);
  }
  let ut = '';
  for (let i = 0; i < t.length; i++) {
    const x = t[i];
    if (x.k === 'lit') ut += x.t;
    else if (x.k === 'punkt') ut += desimaler && t[i - 1]?.k === 'dato' && (t[i - 1] as { t: string }).t[0] === 's' ? ',' : '.';
    else if (x.k === 'siffer') {
      const f = t[i - 1]?.k === 'punkt' && t[i - 2]?.k === 'dato' && (t[i - 2] as { t: string }).t[0] === 's';
      ut += f ? to(brøkdel, desimaler).slice(0, x.t.length) : x.t;
    } else if (x.k === 'komma') ut += ',';
    else if (x.k === 'ampm') ut += x.t === 'A/P' ? (time < 12 ? 'A' : 'P') : time < 12 ? 'AM' : 'PM';
    else if (x.k === 'medgått') {
      const v = x.t[0] === 'h' ? Math.floor(totalSek / 3600) : x.t[0] === 'm' ? Math.floor(totalSek / 60) : totalSek;
      ut += to(v, x.t.length);
    } else if (x.k === 'dato') {
      const l = x.t.length;
      switch (x.t[0]) {
        case 'y':
          ut += l <= 2 ? to(dag.y % 100) : String(dag.y);
          break;
        case 'd':
          ut += l === 1 ? String(dag.d) : l === 2 ? to(dag.d) : l === 3 ? DAGNAVN[dag.ukedag].slice(0, 3) : DAGNAVN[dag.ukedag];
          break;
        case 'h': {
          const h = ampm ? time % 12 || 12 : time;
          ut += l === 1 ? String(h) : to(h);
          break;
        }
        case 's':
          ut += l === 1 ? String(sekund) : to(sekund);
          break;
        case 'm':
          if (minuttPlass.has(i)) ut += l === 1 ? String(minutt) : to(minutt);
          else ut += l === 1 ? String(dag.m) : l === 2 ? to(dag.m) : l === 3 ? MÅNEDSNAVN[dag.m - 1].slice(0, 3) : l === 5 ? MÅNEDSNAVN[dag.m - 1][0] : MÅNEDSNAVN[dag.m - 1];
          break;
      }
    } else if (x.k === 'generell') ut += generelt(n);
    else if (x.k === 'prosent') ut += '%';
  }
  return ut;
}

const gruppér = (siffer: string) => siffer.replace(/\B(?=(\d{3})+(?!\d))/g, NBSP);

/**
 * The integer digits placed into the integer part's tokens (placeholders and literals), one
 * output text per token: digits right-aligned into the placeholders, digits beyond them before
 * the first; grouped by three when the code groups.
 */
function heltall(siffer: string, plasser: Token[], gruppe: boolean): string[] {
  const mal = plasser.map((p) => (p.k === 'siffer' ? p.t : '')).join('');
  let d = siffer.replace(/^0+/, '');
  const ekstra = d.length > mal.length ? d.slice(0, d.length - mal.length) : '';
  d = d.slice(ekstra.length);
  const start = mal.length - d.length;
  const posisjon = (k: number): string => (k >= start ? d[k - start] : mal[k] === '0' ? '0' : mal[k] === '?' ? ' ' : '');
  const deler = plasser.map((p) => (p.k === 'lit' ? p.t : ''));
  const første = plasser.findIndex((p) => p.k === 'siffer');
  if (første < 0) return deler;
  if (gruppe) {
    let alt = ekstra;
    for (let k = 0; k < mal.length; k++) alt += posisjon(k);
    const mellomrom = /^ */.exec(alt)![0];
    deler[første] = mellomrom + gruppér(alt.slice(mellomrom.length));
    plasser.forEach((p, i) => {
      if (p.k === 'siffer' && i !== første) deler[i] = '';
    });
    return deler;
  }
  let k = 0;
  plasser.forEach((p, i) => {
    if (p.k !== 'siffer') return;
    let t = i === første ? ekstra : '';
    for (let n = 0; n < p.t.length; n++) t += posisjon(k++);
    deler[i] = t;
  });
  return deler;
}

/** The best fraction for x with a denominator of at most maks (Stern–Brocot by continued fractions). */
function besteBrøk(x: number, maks: number): [number, number] {
  let [p0, q0, p1, q1] = [0, 1, 1, 0];
  let v = x;
  for (let i = 0; i < 64; i++) {
    const a = Math.floor(v);
    const p2 = a * p1 + p0;
    const q2 = a * q1 + q0;
    if (q2 > maks) break;
    [p0, q0, p1, q1] = [p1, q1, p2, q2];
    if (Math.abs(v - a) < 1e-12) break;
    v = 1 / (v - a);
  }
  if (q1 === 0) return [Math.round(x), 1];
  // The semiconvergent below the limit may be closer.
  const k = Math.floor((maks - q0) / q1);
  const ps = p0 + k * p1;
  const qs = q0 + k * q1;
  return Math.abs(x - ps / qs) < Math.abs(x - p1 / q1) ? [ps, qs] : [p1, q1];
}

function plassér(tall: number, mal: string, venstre: boolean): string {
  const s = String(tall);
  if (s.length >= mal.length) return s;
  const fyll = mal.slice(0, mal.length - s.length).replace(/#/g, '').replace(/[0]/g, '0').replace(/\?/g, ' ');
  const f = venstre ? fyll.replace(/0/g, '0') : fyll;
  return venstre ? f + s : s + f.replace(/0/g, ' ');
}

function formaterBrøk(n: number, t: Token[]): string {
  const b = t.findIndex((x) => x.k === 'brøk');
  // The placeholders before "/": the numerator is the last run, a whole part the run before it.
  const før = t.slice(0, b);
  const etter = t.slice(b + 1);
  const sifferFør = før.map((x, i) => [x, i] as const).filter(([x]) => x.k === 'siffer');
  const tellerI = sifferFør.length ? sifferFør[sifferFør.length - 1][1] : -1;
  const helI = sifferFør.length > 1 ? sifferFør[0][1] : -1;
  const nevnerI = etter.findIndex((x) => x.k === 'siffer');
  const nevnerMal = nevnerI >= 0 ? (etter[nevnerI] as { t: string }).t : '?';
  const a = Math.abs(n);
  const hel = helI >= 0 ? Math.floor(a) : 0;
  const rest = a - hel;
  let teller: number;
  let nevner: number;
  if (/^\d+$/.test(nevnerMal) && !/^0+$/.test(nevnerMal)) {
    nevner = Number(nevnerMal);
    teller = Math.round(rest * nevner);
  } else {
    [teller, nevner] = besteBrøk(rest, 10 ** nevnerMal.length - 1);
  }
  let helTall = hel;
  if (teller === nevner && helI >= 0) {
    helTall++;
    teller = 0;
  }
  let ut = '';
  const tellerMal = tellerI >= 0 ? (før[tellerI] as { t: string }).t : '?';
  const utenBrøk = teller === 0 && helI >= 0;
  for (let i = 0; i < før.length; i++) {
    const x = før[i];
    if (i === helI) ut += helTall === 0 && /^#+$/.test((x as { t: string }).t) ? '' : String(helTall);
    else if (i === tellerI) ut += utenBrøk ? ' '.repeat(Math.max(1, tellerMal.length)) : plassér(teller, tellerMal, true);
    else if (x.k === 'lit') ut += helI >= 0 && i > helI && i < tellerI && helTall === 0 && !utenBrøk && /^#+$/.test((før[helI] as { t: string }).t) ? '' : x.t;
    else if (x.k === 'siffer') ut += x.t;
  }
  ut += utenBrøk ? ' ' : '/';
  for (let i = 0; i < etter.length; i++) {
    const x = etter[i];
    if (i === nevnerI) ut += utenBrøk ? ' '.repeat(nevnerMal.length) : /^\d+$/.test(nevnerMal) && !/^0+$/.test(nevnerMal) ? nevnerMal : plassér(nevner, nevnerMal, false);
    else if (x.k === 'lit') ut += x.t;
  }
  return ut;
}

function formaterSifre(n: number, t: Token[]): string {
  if (t.some((x) => x.k === 'brøk')) return formaterBrøk(n, t);
  const e = t.findIndex((x) => x.k === 'eksp');
  const delAv = e >= 0 ? t.slice(0, e) : t;
  const p = delAv.findIndex((x) => x.k === 'punkt');
  const heltallsdel = p >= 0 ? delAv.slice(0, p) : delAv;
  const desimaldel = p >= 0 ? delAv.slice(p + 1) : [];
  let verdi = Math.abs(n);
  for (const x of t) if (x.k === 'prosent') verdi *= 100;
  // Commas after the last integer placeholder divide by a thousand each; between placeholders they group.
  const sisteSiffer = heltallsdel.map((x) => x.k).lastIndexOf('siffer');
  let gruppe = false;
  heltallsdel.forEach((x, i) => {
    if (x.k !== 'komma') return;
    const etter = heltallsdel.slice(i + 1).some((y) => y.k === 'siffer');
    if (etter && i > heltallsdel.findIndex((y) => y.k === 'siffer')) gruppe = true;
    else if (i > sisteSiffer || !etter) verdi /= 1000;
  });
  const heltallsmaler = heltallsdel.filter((x) => x.k === 'siffer' || x.k === 'lit');
  const desimalmal = desimaldel.filter((x) => x.k === 'siffer').map((x) => (x as { t: string }).t).join('');
  let eksponent = 0;
  let eksp: { pluss: boolean; mal: string } | null = null;
  if (e >= 0) {
    const steg = Math.max(1, heltallsmaler.filter((x) => x.k === 'siffer').map((x) => (x as { t: string }).t).join('').length);
    if (verdi !== 0) {
      eksponent = Math.floor(Math.log10(verdi));
      eksponent = Math.floor(eksponent / steg) * steg;
      if (steg === 1 && heltallsmaler.length === 0) eksponent++;
      verdi /= 10 ** eksponent;
    }
    const m = t[e] as { pluss: boolean };
    const mal = t.slice(e + 1).filter((x) => x.k === 'siffer').map((x) => (x as { t: string }).t).join('');
    eksp = { pluss: m.pluss, mal };
  }
  const avrundet = verdi.toFixed(Math.min(20, desimalmal.length));
  const [heltallsiffer, desimalsiffer = ''] = avrundet.split('.');
  const hs = heltallsiffer;
  const deler = heltallsmaler.length ? heltall(hs, heltallsmaler, gruppe) : [];
  let ut = '';
  let hi = 0;
  let di = 0;
  const desimaltekst = (() => {
    // "0" keeps its zero, "#" drops trailing zeros, "?" shows them as spaces.
    const s = desimalsiffer.split('');
    for (let i = s.length - 1; i >= 0; i--) {
      if (s[i] !== '0') break;
      if (desimalmal[i] === '#') s[i] = '';
      else if (desimalmal[i] === '?') s[i] = ' ';
      else break;
    }
    return s;
  })();
  for (let i = 0; i < t.length; i++) {
    const x = t[i];
    if (i < (p >= 0 ? p : e >= 0 ? e : t.length)) {
      if (x.k === 'siffer' || x.k === 'lit') ut += deler[hi++] ?? '';
      else if (x.k === 'prosent') ut += '%';
      continue;
    }
    if (i === p) {
      ut += ',';
      continue;
    }
    if (p >= 0 && i > p && (e < 0 || i < e)) {
      if (x.k === 'siffer') {
        for (let k = 0; k < x.t.length; k++) ut += desimaltekst[di++] ?? '';
      } else if (x.k === 'lit') ut += x.t;
      else if (x.k === 'prosent') ut += '%';
      continue;
    }
    if (i === e && eksp) {
      const tegn = eksponent < 0 ? '-' : eksp.pluss ? '+' : '';
      ut += 'E' + tegn + String(Math.abs(eksponent)).padStart(eksp.mal.replace(/#/g, '').length || 1, '0');
      continue;
    }
    if (i > e && e >= 0) {
      if (x.k === 'lit') ut += x.t;
      else if (x.k === 'prosent') ut += '%';
    }
  }
  return ut;
}

export interface Visningstall {
  tekst: string;
  farge?: string;
}

/** A number under a format code as a spreadsheet program shows it, and the code's colour. */
export function formaterTall(n: number, kode: string, d1904 = false): Visningstall {
  const alle = seksjoner(!kode || kode.length > MAKS_KODE ? 'General' : kode);
  let valgt: Seksjon | undefined;
  let medFortegn = false;
  let tall = n;
  const tallseksjoner = alle.slice(0, 3).filter((s, i) => i < 3 && !(alle.length >= 4 && i === 3));
  if (tallseksjoner.slice(0, 2).some((s) => s.vilkår)) {
    for (const s of tallseksjoner.slice(0, 2)) if (s.vilkår && oppfylt(s.vilkår, n)) { valgt = s; break; }
    if (!valgt) valgt = tallseksjoner.find((s) => !s.vilkår);
    if (!valgt) return { tekst: '#'.repeat(10) };
    medFortegn = valgt === alle[0] && n < 0 && !valgt.vilkår;
    if (valgt !== alle[0] && n < 0) tall = Math.abs(n);
  } else if (n < 0 && tallseksjoner.length >= 2) {
    valgt = tallseksjoner[1];
    tall = -n;
  } else if (n === 0 && tallseksjoner.length >= 3) {
    valgt = tallseksjoner[2];
  } else {
    valgt = tallseksjoner[0];
    medFortegn = n < 0;
  }
  const sek = valgt ?? { tokens: [{ k: 'generell' as const }] };
  let tekst: string;
  if (!sek.tokens.length) tekst = '';
  else if (sek.tokens.length === 1 && sek.tokens[0].k === 'generell') tekst = generelt(medFortegn ? n : tall);
  else if (erDatoseksjon(sek)) tekst = formaterDato(n, sek, d1904);
  else if (sek.tokens.some((x) => x.k === 'generell')) {
    tekst = sek.tokens.map((x) => (x.k === 'lit' ? x.t : x.k === 'generell' ? generelt(Math.abs(tall)) : '')).join('');
    if (medFortegn) tekst = '-' + tekst;
  } else {
    tekst = formaterSifre(tall, sek.tokens);
    if (medFortegn) tekst = '-' + tekst;
  }
  // A negative number that shows no non-zero digit loses its minus.
  if (n < 0 && !/[1-9]/.test(tekst)) tekst = tekst.replace('-', '');
  return sek.farge ? { tekst, farge: sek.farge } : { tekst };
}

// ---- The shown text against the reader's text --------------------------------------------

/** A piece of a cell's shown text: text the reader has too, or decoration the grid adds. */
export interface Visningsbit {
  t: string;
  pynt: boolean;
}

const SKILLETEGN = new Set([NBSP, ' ', ',', '.', '\u202f']);
const MAKS_PAR = 40000;

/**
 * Aligns the text a cell shows with the text the reader made of it: characters both have are
 * text, separators only the shown text has are decoration; when that walk fails, a longest
 * common subsequence marks the unmatched characters, and matched non-digits standing alone,
 * as decoration.
 */
export function justerMotLest(vist: string, lest: string): Visningsbit[] {
  const bits: Visningsbit[] = [];
  const legg = (c: string, pynt: boolean) => {
    const s = bits[bits.length - 1];
    if (s && s.pynt === pynt) s.t += c;
    else bits.push({ t: c, pynt });
  };
  if (vist === lest) return vist ? [{ t: vist, pynt: false }] : [];
  let i = 0;
  let j = 0;
  let gikk = true;
  while (i < vist.length) {
    if (j < lest.length && vist[i] === lest[j]) {
      legg(vist[i], false);
      i++;
      j++;
    } else if (SKILLETEGN.has(vist[i])) {
      legg(vist[i], true);
      i++;
    } else {
      gikk = false;
      break;
    }
  }
  if (gikk && j === lest.length) return bits;
  bits.length = 0;
  if (vist.length * lest.length > MAKS_PAR) return [{ t: vist, pynt: true }];
  const n = vist.length;
  const m = lest.length;
  const L: Uint16Array[] = Array.from({ length: n + 1 }, () => new Uint16Array(m + 1));
  for (let a = n - 1; a >= 0; a--) for (let b = m - 1; b >= 0; b--) L[a][b] = vist[a] === lest[b] ? L[a + 1][b + 1] + 1 : Math.max(L[a + 1][b], L[a][b + 1]);
  const treff = new Array<boolean>(n).fill(false);
  for (let a = 0, b = 0; a < n && b < m; ) {
    if (vist[a] === lest[b]) {
      treff[a] = true;
      a++;
      b++;
    } else if (L[a + 1][b] >= L[a][b + 1]) a++;
    else b++;
  }
  for (let a = 0; a < n; a++) {
    const ensom = treff[a] && !/\d/.test(vist[a]) && !(treff[a - 1] ?? false) && !(treff[a + 1] ?? false);
    legg(vist[a], !treff[a] || ensom);
  }
  return bits;
}
