// Shape outlines as SVG paths in the shape's own box (EMU): the common preset shapes from
// their guide formulas (adjust values as the shape gives them, else the defaults), and custom
// geometry from its path list, arcs included. A preset not drawn here is shown as its box.
import { A, barnA, førsteBarnA } from './pptx-tema';

export interface Bane {
  d: string;
  /** Only a stroke (lines and open paths): never filled. */
  åpen?: boolean;
}

const f = (n: number) => Number(n.toFixed(1));
const poly = (p: [number, number][]) => 'M' + p.map(([x, y]) => `${f(x)} ${f(y)}`).join(' L') + ' Z';

/** The adjust values of a preset (a:avLst/a:gd "adj" … with "val N"). */
export function justeringer(prstGeom: Element | null): Map<string, number> {
  const ut = new Map<string, number>();
  for (const gd of barnA(førsteBarnA(prstGeom, 'avLst'), 'gd')) {
    const m = /val\s+(-?\d+)/.exec(gd.getAttribute('fmla') ?? '');
    if (m) ut.set(gd.getAttribute('name') ?? '', Number(m[1]));
  }
  return ut;
}

function ellipse(cx: number, cy: number, rx: number, ry: number): string {
  return `M${f(cx - rx)} ${f(cy)} A${f(rx)} ${f(ry)} 0 1 0 ${f(cx + rx)} ${f(cy)} A${f(rx)} ${f(ry)} 0 1 0 ${f(cx - rx)} ${f(cy)} Z`;
}

function rundRekt(w: number, h: number, r: number): string {
  r = Math.min(r, w / 2, h / 2);
  return `M${f(r)} 0 H${f(w - r)} A${f(r)} ${f(r)} 0 0 1 ${f(w)} ${f(r)} V${f(h - r)} A${f(r)} ${f(r)} 0 0 1 ${f(w - r)} ${f(h)} H${f(r)} A${f(r)} ${f(r)} 0 0 1 0 ${f(h - r)} V${f(r)} A${f(r)} ${f(r)} 0 0 1 ${f(r)} 0 Z`;
}

function stjerne(w: number, h: number, tagger: number, indre: number): string {
  const p: [number, number][] = [];
  for (let i = 0; i < tagger * 2; i++) {
    const v = -Math.PI / 2 + (i * Math.PI) / tagger;
    const r = i % 2 ? indre : 1;
    p.push([w / 2 + (w / 2) * r * Math.cos(v), h / 2 + (h / 2) * r * Math.sin(v)]);
  }
  return poly(p);
}

/** The outline of a preset shape, or null for a plain rectangle. */
export function forhåndsbane(prst: string, w: number, h: number, adj: Map<string, number>): Bane | null {
  const ss = Math.min(w, h);
  const a = (navn: string, std: number) => adj.get(navn) ?? std;
  switch (prst) {
    case 'rect':
    case 'flowChartProcess':
      return null;
    case 'line':
    case 'straightConnector1':
    case 'bentConnector1':
      return { d: `M0 0 L${f(w)} ${f(h)}`, åpen: true };
    case 'bentConnector2':
      return { d: `M0 0 L${f(w)} 0 L${f(w)} ${f(h)}`, åpen: true };
    case 'bentConnector3': {
      const x = (w * a('adj1', 50000)) / 100000;
      return { d: `M0 0 L${f(x)} 0 L${f(x)} ${f(h)} L${f(w)} ${f(h)}`, åpen: true };
    }
    case 'ellipse':
    case 'flowChartConnector':
      return { d: ellipse(w / 2, h / 2, w / 2, h / 2) };
    case 'roundRect':
      return { d: rundRekt(w, h, (ss * a('adj', 16667)) / 100000) };
    case 'flowChartAlternateProcess':
      return { d: rundRekt(w, h, ss / 6) };
    case 'flowChartTerminator':
      return { d: rundRekt(w, h, ss / 2) };
    case 'triangle': {
      const x = (w * a('adj', 50000)) / 100000;
      return {
        d: poly([
          [x, 0],
          [w, h],
          [0, h],
        ]),
      };
    }
    case 'rtTriangle':
      return {
        d: poly([
          [0, 0],
          [w, h],
          [0, h],
        ]),
      };
    case 'diamond':
    case 'flowChartDecision':
      return {
        d: poly([
          [w / 2, 0],
          [w, h / 2],
          [w / 2, h],
          [0, h / 2],
        ]),
      };
    case 'parallelogram':
    case 'flowChartInputOutput': {
      const x = prst === 'parallelogram' ? (ss * a('adj', 25000)) / 100000 : w / 5;
      return {
        d: poly([
          [x, 0],
          [w, 0],
          [w - x, h],
          [0, h],
        ]),
      };
    }
    case 'trapezoid': {
      const x = (ss * a('adj', 25000)) / 100000;
      return {
        d: poly([
          [x, 0],
          [w - x, 0],
          [w, h],
          [0, h],
        ]),
      };
    }
    case 'pentagon':
    case 'homePlate': {
      if (prst === 'pentagon')
        return {
          d: poly([
            [w / 2, 0],
            [w, h * 0.382],
            [w * 0.809, h],
            [w * 0.191, h],
            [0, h * 0.382],
          ]),
        };
      const x = w - (ss * a('adj', 50000)) / 100000;
      return {
        d: poly([
          [0, 0],
          [x, 0],
          [w, h / 2],
          [x, h],
          [0, h],
        ]),
      };
    }
    case 'chevron': {
      const x = (ss * a('adj', 50000)) / 100000;
      return {
        d: poly([
          [0, 0],
          [w - x, 0],
          [w, h / 2],
          [w - x, h],
          [0, h],
          [x, h / 2],
        ]),
      };
    }
    case 'hexagon': {
      const x = (ss * a('adj', 25000)) / 100000;
      return {
        d: poly([
          [x, 0],
          [w - x, 0],
          [w, h / 2],
          [w - x, h],
          [x, h],
          [0, h / 2],
        ]),
      };
    }
    case 'octagon': {
      const x = (ss * a('adj', 29289)) / 100000;
      return {
        d: poly([
          [x, 0],
          [w - x, 0],
          [w, x],
          [w, h - x],
          [w - x, h],
          [x, h],
          [0, h - x],
          [0, x],
        ]),
      };
    }
    case 'plus': {
      const x = (ss * a('adj', 25000)) / 100000;
      return {
        d: poly([
          [x, 0],
          [w - x, 0],
          [w - x, x],
          [w, x],
          [w, h - x],
          [w - x, h - x],
          [w - x, h],
          [x, h],
          [x, h - x],
          [0, h - x],
          [0, x],
          [x, x],
        ]),
      };
    }
    case 'rightArrow':
    case 'leftArrow': {
      const skaft = (h * a('adj1', 50000)) / 100000;
      const hode = (ss * a('adj2', 50000)) / 100000;
      const y0 = (h - skaft) / 2,
        y1 = (h + skaft) / 2;
      const p: [number, number][] = [
        [0, y0],
        [w - hode, y0],
        [w - hode, 0],
        [w, h / 2],
        [w - hode, h],
        [w - hode, y1],
        [0, y1],
      ];
      return { d: poly(prst === 'rightArrow' ? p : p.map(([x, y]) => [w - x, y])) };
    }
    case 'upArrow':
    case 'downArrow': {
      const skaft = (w * a('adj1', 50000)) / 100000;
      const hode = (ss * a('adj2', 50000)) / 100000;
      const x0 = (w - skaft) / 2,
        x1 = (w + skaft) / 2;
      const p: [number, number][] = [
        [x0, h],
        [x0, hode],
        [0, hode],
        [w / 2, 0],
        [w, hode],
        [x1, hode],
        [x1, h],
      ];
      return { d: poly(prst === 'upArrow' ? p : p.map(([x, y]) => [x, h - y])) };
    }
    case 'star4':
      return { d: stjerne(w, h, 4, a('adj', 12500) / 50000) };
    case 'star5':
      return { d: stjerne(w, h, 5, 0.382) };
    case 'star6':
      return { d: stjerne(w, h, 6, 0.577) };
    case 'snip1Rect': {
      const x = (ss * a('adj', 16667)) / 100000;
      return {
        d: poly([
          [0, 0],
          [w - x, 0],
          [w, x],
          [w, h],
          [0, h],
        ]),
      };
    }
    case 'round2SameRect': {
      const r = Math.min((ss * a('adj1', 16667)) / 100000, w / 2, h / 2);
      return {
        d: `M${f(r)} 0 H${f(w - r)} A${f(r)} ${f(r)} 0 0 1 ${f(w)} ${f(r)} V${f(h)} H0 V${f(r)} A${f(r)} ${f(r)} 0 0 1 ${f(r)} 0 Z`,
      };
    }
    case 'wedgeRectCallout':
    case 'wedgeRoundRectCallout': {
      const tx = w / 2 + (w * a('adj1', -20833)) / 100000;
      const ty = h / 2 + (h * a('adj2', 62500)) / 100000;
      return { d: `M0 0 H${f(w)} V${f(h)} H${f(w * 0.58)} L${f(tx)} ${f(ty)} L${f(w * 0.42)} ${f(h)} H0 Z` };
    }
    case 'cloud':
    case 'cloudCallout':
    case 'flowChartMagneticDisk':
    case 'can':
      return { d: ellipse(w / 2, h / 2, w / 2, h / 2) };
  }
  return null;
}

/** The text rectangle of a preset, as insets in shares of the box (left, top, right, bottom). */
export function tekstrute(prst: string): [number, number, number, number] {
  switch (prst) {
    case 'ellipse':
    case 'flowChartConnector':
      return [0.146, 0.146, 0.146, 0.146];
    case 'diamond':
    case 'flowChartDecision':
      return [0.25, 0.25, 0.25, 0.25];
    case 'triangle':
      return [0.25, 0.5, 0.25, 0];
    case 'roundRect':
      return [0.05, 0.05, 0.05, 0.05];
  }
  return [0, 0, 0, 0];
}

/** Custom geometry: each path scaled from its own size to the box; arcs by their angles. */
export function egenBane(custGeom: Element, w: number, h: number): Bane[] {
  const ut: Bane[] = [];
  for (const path of barnA(førsteBarnA(custGeom, 'pathLst'), 'path')) {
    const pw = Number(path.getAttribute('w') ?? 0) || w;
    const ph = Number(path.getAttribute('h') ?? 0) || h;
    const sx = w / pw,
      sy = h / ph;
    const pkt = (el: Element | null): [number, number] => [
      Number(el?.getAttribute('x') ?? 0) * sx,
      Number(el?.getAttribute('y') ?? 0) * sy,
    ];
    let d = '';
    let x = 0,
      y = 0;
    let lukket = false;
    for (const c of [...path.children]) {
      if (c.namespaceURI !== A) continue;
      const pt = barnA(c, 'pt');
      if (c.localName === 'moveTo' || c.localName === 'lnTo') {
        [x, y] = pkt(pt[0]);
        d += `${c.localName === 'moveTo' ? 'M' : 'L'}${f(x)} ${f(y)} `;
      } else if (c.localName === 'cubicBezTo' && pt.length === 3) {
        const p = pt.map(pkt);
        [x, y] = p[2];
        d += `C${p.map(([a, b]) => `${f(a)} ${f(b)}`).join(' ')} `;
      } else if (c.localName === 'quadBezTo' && pt.length === 2) {
        const p = pt.map(pkt);
        [x, y] = p[1];
        d += `Q${p.map(([a, b]) => `${f(a)} ${f(b)}`).join(' ')} `;
      } else if (c.localName === 'arcTo') {
        const wr = Number(c.getAttribute('wR') ?? 0) * sx;
        const hr = Number(c.getAttribute('hR') ?? 0) * sy;
        const st = (Number(c.getAttribute('stAng') ?? 0) / 60000) * (Math.PI / 180);
        const sw = (Number(c.getAttribute('swAng') ?? 0) / 60000) * (Math.PI / 180);
        // The arc starts at the current point, which lies on the ellipse at the start angle.
        const cx = x - wr * Math.cos(st),
          cy = y - hr * Math.sin(st);
        const ex = cx + wr * Math.cos(st + sw),
          ey = cy + hr * Math.sin(st + sw);
        d += `A${f(wr)} ${f(hr)} 0 ${Math.abs(sw) > Math.PI ? 1 : 0} ${sw > 0 ? 1 : 0} ${f(ex)} ${f(ey)} `;
        [x, y] = [ex, ey];
      } else if (c.localName === 'close') {
        d += 'Z ';
        lukket = true;
      }
    }
    if (d) ut.push({ d: d.trim(), åpen: !lukket || path.getAttribute('fill') === 'none' });
  }
  return ut;
}
