// What the copy writer adds to an Office copy and the reversal takes away again: the code
// list inside the document (a last page, a last slide, a sheet of its own), and the custom
// property that names the key the codes were made with.
import { KODELISTE_TITTEL, type Kodelisterad } from '../keys';
import { dekod, escAttr, escTekst } from './kontorxml';
import { Kontordeler, type Pakketype } from './kontorpakke';

export interface Kodelisteinnhold {
  tittel: string;
  innledning: string;
  /** The two column headings. */
  kolonner: readonly [string, string];
  rader: readonly Kodelisterad[];
}

const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const ESC = (s: string): string => s.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&');

function nyRelasjon(p: Kontordeler, rels: string, type: string, mål: string): string {
  const xml =
    p.tekst(rels) ??
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"></Relationships>`;
  let n = 1;
  while (new RegExp(`Id\\s*=\\s*["']rIdNivra${n}["']`, 'u').test(xml)) n++;
  const id = `rIdNivra${n}`;
  p.settTekst(
    rels,
    xml.replace(
      /<\/Relationships>\s*$/u,
      `<Relationship Id="${id}" Type="${type}" Target="${escAttr(mål)}"/></Relationships>`,
    ),
  );
  return id;
}

function overstyr(p: Kontordeler, del: string, type: string): void {
  const xml = p.tekst('[Content_Types].xml');
  if (xml === undefined || new RegExp(`PartName\\s*=\\s*["']/${ESC(del)}["']`, 'iu').test(xml)) return;
  p.settTekst(
    '[Content_Types].xml',
    xml.replace(/<\/Types>\s*$/u, `<Override PartName="/${del}" ContentType="${type}"/></Types>`),
  );
}

/** The prefix the root element binds to the relationships namespace, if any. */
function rotprefiks(xml: string, rot: string): string | undefined {
  const t = new RegExp(`<(?:[\\w.-]+:)?${rot}\\b[^>]*>`, 'u').exec(xml)?.[0] ?? '';
  return new RegExp(`xmlns:([\\w.-]+)\\s*=\\s*["']${ESC(REL_NS)}["']`, 'u').exec(t)?.[1];
}

function ledigDel(p: Kontordeler, mappe: string, stamme: string, ext: string): string {
  for (let n = 1; ; n++) if (!p.finn(`${mappe}${stamme}${n}.${ext}`)) return `${mappe}${stamme}${n}.${ext}`;
}

/** The part the content types name as the Word main document (document, template, macro-enabled). */
function hoveddel(typer: string): string | undefined {
  for (const m of typer.matchAll(/<(?:[\w.-]+:)?Override\b[^>]*>/gu)) {
    const type = /\sContentType\s*=\s*["']([^"']*)["']/u.exec(m[0])?.[1] ?? '';
    const del = /\sPartName\s*=\s*["']\/?([^"']+)["']/u.exec(m[0])?.[1];
    if (
      del &&
      /wordprocessingml\.(?:document|template)\.main\+xml$|ms-word\.(?:document|template)\.macroEnabled[\w.]*\+xml$/iu.test(
        type,
      )
    )
      return dekod(del);
  }
  return undefined;
}

function docx(p: Kontordeler, k: Kodelisteinnhold): void {
  const hoved = hoveddel(p.tekst('[Content_Types].xml') ?? '') ?? 'word/document.xml';
  const xml = p.tekst(hoved);
  if (xml === undefined) return;
  const kropp = /<([\w.-]+:)?body(?=[\s>])/u.exec(xml);
  if (!kropp) return;
  const w = kropp[1] ?? '';
  const run = (t: string, fet = false, stor = false) =>
    `<${w}r>${fet || stor ? `<${w}rPr>${fet ? `<${w}b/>` : ''}${stor ? `<${w}sz ${w}val="32"/>` : ''}</${w}rPr>` : ''}<${w}t xml:space="preserve">${escTekst(t)}</${w}t></${w}r>`;
  const avsnitt = (innhold: string, etter = 0) =>
    `<${w}p>${etter ? `<${w}pPr><${w}spacing ${w}after="${etter}"/></${w}pPr>` : ''}${innhold}</${w}p>`;
  const kant = ['top', 'left', 'bottom', 'right', 'insideH', 'insideV']
    .map((s) => `<${w}${s} ${w}val="single" ${w}sz="4" ${w}space="0" ${w}color="808080"/>`)
    .join('');
  const celle = (t: string, bredde: number, fet: boolean) =>
    `<${w}tc><${w}tcPr><${w}tcW ${w}w="${bredde}" ${w}type="dxa"/></${w}tcPr>${avsnitt(run(t, fet))}</${w}tc>`;
  const rad = ([a, b]: readonly [string, string], fet = false) =>
    `<${w}tr>${celle(a, 2400, fet)}${celle(b, 6600, fet)}</${w}tr>`;
  const innhold =
    `<${w}p><${w}r><${w}br ${w}type="page"/></${w}r></${w}p>` +
    avsnitt(run(k.tittel, true, true), 200) +
    avsnitt(run(k.innledning), 200) +
    `<${w}tbl><${w}tblPr><${w}tblW ${w}w="9000" ${w}type="dxa"/><${w}tblBorders>${kant}</${w}tblBorders><${w}tblLayout ${w}type="fixed"/></${w}tblPr>` +
    `<${w}tblGrid><${w}gridCol ${w}w="2400"/><${w}gridCol ${w}w="6600"/></${w}tblGrid>` +
    rad(k.kolonner, true) +
    k.rader.map((r) => rad(r)).join('') +
    `</${w}tbl>` +
    `<${w}p/>`;
  // Before the body's own section properties, so the last section's page settings apply to the list.
  const slutt = xml.lastIndexOf(`</${w}body>`);
  if (slutt < 0) return;
  // The body's section properties are the first after its last paragraph: a tracked change of
  // them (sectPrChange) holds a sectPr of its own inside them, and is no place for a table.
  const sisteP = xml.lastIndexOf(`</${w}p>`, slutt);
  const sectPr = new RegExp(`<${w}sectPr(?=[\\s>/])`, 'gu');
  sectPr.lastIndex = Math.max(0, sisteP);
  const sect = sectPr.exec(xml)?.index ?? -1;
  const inn = sect >= 0 && sect < slutt ? sect : slutt;
  p.settTekst(hoved, xml.slice(0, inn) + innhold + xml.slice(inn));
}

function pptx(p: Kontordeler, k: Kodelisteinnhold): void {
  const pres = p.tekst('ppt/presentation.xml');
  if (pres === undefined) return;
  const sz = /<p:sldSz\b[^>]*>/u.exec(pres)?.[0] ?? '';
  const b = Number(/\bcx="(\d+)"/u.exec(sz)?.[1] ?? 12192000);
  const h = Number(/\bcy="(\d+)"/u.exec(sz)?.[1] ?? 6858000);
  const presRels = p.tekst('ppt/_rels/presentation.xml.rels') ?? '';
  const ider = [...pres.matchAll(/<p:sldId\b[^>]*r:id="([^"]+)"/gu)].map((m) => m[1]);
  const sisteMål = ider.length
    ? new RegExp(
        `Id="${ESC(ider[ider.length - 1])}"[^>]*Target="([^"]+)"|Target="([^"]+)"[^>]*Id="${ESC(ider[ider.length - 1])}"`,
        'u',
      ).exec(presRels)
    : null;
  let layout: string | undefined;
  if (sisteMål) {
    const slide = `ppt/${sisteMål[1] ?? sisteMål[2]}`;
    const r = p.tekst(slide.replace(/([^/]+)$/u, '_rels/$1.rels')) ?? '';
    const m = /Target="([^"]*slideLayout[^"]*)"/u.exec(r);
    if (m) layout = m[1].replace(/^\.\.\//u, 'ppt/');
  }
  layout ??= [...p.deler.keys()].filter((n) => /^ppt\/slideLayouts\/[^/]+\.xml$/u.test(n)).sort()[0];
  const del = ledigDel(p, 'ppt/slides/', 'slide', 'xml');
  const m = Math.round(0.06 * b);
  const tb = b - 2 * m;
  const t = Math.round(0.14 * h);
  const y = Math.round(0.05 * h);
  const r = (tekst: string, str: number, fet = false) =>
    `<a:r><a:rPr lang="nb-NO" sz="${str}"${fet ? ' b="1"' : ''} dirty="0"/><a:t>${escTekst(tekst)}</a:t></a:r>`;
  const form = (
    id: number,
    navn: string,
    x: number,
    yy: number,
    bb: number,
    hh: number,
    boks: boolean,
    avsnitt: string,
  ) =>
    `<p:sp><p:nvSpPr><p:cNvPr id="${id}" name="${navn}"/><p:cNvSpPr${boks ? ' txBox="1"' : ''}/><p:nvPr/></p:nvSpPr>` +
    `<p:spPr><a:xfrm><a:off x="${x}" y="${yy}"/><a:ext cx="${bb}" cy="${hh}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:noFill/></p:spPr>` +
    `<p:txBody><a:bodyPr wrap="square" lIns="0" rIns="0"><a:normAutofit/></a:bodyPr><a:lstStyle/>${avsnitt}</p:txBody></p:sp>`;
  const linjer = [
    `<a:p>${r(k.innledning, 1200)}</a:p>`,
    '<a:p><a:endParaRPr lang="nb-NO" dirty="0"/></a:p>',
    `<a:p>${r(`${k.kolonner[0]}\t${k.kolonner[1]}`, 1200, true)}</a:p>`,
    ...k.rader.map(([a, c]) => `<a:p>${r(`${a}\t${c}`, 1200)}</a:p>`),
  ].join('');
  const xml =
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:sld xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="${REL_NS}" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">` +
    `<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>` +
    form(2, 'Tittel', m, y, tb, t, false, `<a:p>${r(k.tittel, 2800, true)}</a:p>`) +
    form(3, 'Kodeliste', m, y + t, tb, h - t - Math.round(0.1 * h), true, linjer) +
    `</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>`;
  p.settTekst(del, xml);
  if (layout) {
    p.settTekst(
      del.replace(/([^/]+)$/u, '_rels/$1.rels'),
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${REL_NS}/slideLayout" Target="../${layout.replace(/^ppt\//u, '')}"/></Relationships>`,
    );
  }
  const id = nyRelasjon(p, 'ppt/_rels/presentation.xml.rels', `${REL_NS}/slide`, del.replace(/^ppt\//u, ''));
  const nr = Math.max(255, ...[...pres.matchAll(/<p:sldId\b[^>]*\bid="(\d+)"/gu)].map((x) => Number(x[1]))) + 1;
  // The root's own prefix for relationships, else "nivrar" declared on it: "r" may mean
  // something else there, or be declared only further in.
  const rp = rotprefiks(pres, 'presentation') ?? 'nivrar';
  const ny = `<p:sldId id="${nr}" ${rp}:id="${id}"/>`;
  let nyPres: string;
  if (/<p:sldIdLst\s*\/>/u.test(pres)) nyPres = pres.replace(/<p:sldIdLst\s*\/>/u, `<p:sldIdLst>${ny}</p:sldIdLst>`);
  else if (pres.includes('</p:sldIdLst>')) nyPres = pres.replace('</p:sldIdLst>', `${ny}</p:sldIdLst>`);
  else nyPres = pres.replace(/(<\/p:sldMasterIdLst>)/u, `$1<p:sldIdLst>${ny}</p:sldIdLst>`);
  if (!rotprefiks(pres, 'presentation'))
    nyPres = nyPres.replace(/<p:presentation\b/u, `<p:presentation xmlns:${rp}="${REL_NS}"`);
  p.settTekst('ppt/presentation.xml', nyPres);
  overstyr(p, del, 'application/vnd.openxmlformats-officedocument.presentationml.slide+xml');
}

function xlsx(p: Kontordeler, k: Kodelisteinnhold): void {
  const bok = p.tekst('xl/workbook.xml');
  if (bok === undefined) return;
  // The sheet elements with whatever prefix and quotes the producer wrote them.
  const ark = [...bok.matchAll(/<(?:[\w.-]+:)?sheet\b[^>]*>/gu)].map((m) => m[0]);
  const attr = (e: string, a: string) => new RegExp(`\\s${a}\\s*=\\s*(["'])(.*?)\\1`, 'u').exec(e)?.[2];
  const navn = new Set(ark.map((e) => dekod(attr(e, 'name') ?? '').toLowerCase()));
  let arknavn = 'Kodeliste';
  for (let n = 2; navn.has(arknavn.toLowerCase()); n++) arknavn = `Kodeliste ${n}`;
  const arkId = Math.max(0, ...ark.map((e) => Number(attr(e, 'sheetId') ?? 0) || 0)) + 1;
  const del = ledigDel(p, 'xl/worksheets/', 'sheet', 'xml');
  const c = (ref: string, t: string) =>
    `<c r="${ref}" t="inlineStr"><is><t xml:space="preserve">${escTekst(t)}</t></is></c>`;
  const rader = [[k.tittel], [k.innledning], [], [k.kolonner[0], k.kolonner[1]], ...k.rader.map(([a, b]) => [a, b])];
  const data = rader
    .map((r, i) => `<row r="${i + 1}">${r.map((t, j) => c(`${'AB'[j]}${i + 1}`, t)).join('')}</row>`)
    .join('');
  p.settTekst(
    del,
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cols><col min="1" max="1" width="22" customWidth="1"/><col min="2" max="2" width="90" customWidth="1"/></cols><sheetData>${data}</sheetData></worksheet>`,
  );
  const id = nyRelasjon(p, 'xl/_rels/workbook.xml.rels', `${REL_NS}/worksheet`, del.replace(/^xl\//u, ''));
  // Only a prefix the root declares is in scope at the new sheet element; openpyxl declares
  // "r" on each sheet element of its own.
  const rp = rotprefiks(bok, 'workbook');
  const pre = rp ?? 'nivrar';
  const s = /<([\w.-]+:)?sheets(?=[\s>/])/u.exec(bok)?.[1] ?? '';
  const nytt = `<${s}sheet name="${escAttr(arknavn)}" sheetId="${arkId}" ${pre}:id="${id}"/>`;
  const tom = new RegExp(`<${ESC(s)}sheets(\\s[^>]*)?/>`, 'u');
  let ny = tom.test(bok)
    ? bok.replace(tom, (_h, a: string | undefined) => `<${s}sheets${a ?? ''}>${nytt}</${s}sheets>`)
    : bok.replace(`</${s}sheets>`, `${nytt}</${s}sheets>`);
  if (!rp) ny = ny.replace(/<((?:[\w.-]+:)?)workbook\b/u, `<$1workbook xmlns:nivrar="${REL_NS}"`);
  p.settTekst('xl/workbook.xml', ny);
  overstyr(p, del, 'application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml');
}

/** Puts the code list inside the document: a last page, a sheet of its own, a last slide. */
export function leggTilKodeliste(p: Kontordeler, type: Pakketype, k: Kodelisteinnhold): void {
  if (type === 'docx') docx(p, k);
  else if (type === 'pptx') pptx(p, k);
  else if (type === 'xlsx') xlsx(p, k);
}

/**
 * Where the code list of a Word part stands: from the paragraph holding its title (or the page
 * break paragraph right before that) to the end of the first table after it, with one empty
 * paragraph after the table. Paragraphs are known by their element whatever the prefix and
 * attributes, as Word writes them back once the copy has been opened and saved.
 */
function wordlisteOmfang(xml: string, tittel: number): { fra: number; til: number } | null {
  const w = /<([\w.-]+:)?body(?=[\s>])/u.exec(xml)?.[1] ?? '';
  const start = new RegExp(`<${ESC(w)}p(?=[\\s>/])`, 'gu');
  const starter = [...xml.slice(0, tittel).matchAll(start)].map((m) => m.index);
  let fra = starter.pop();
  const tabellSlutt = xml.indexOf(`</${w}tbl>`, tittel);
  if (fra === undefined || tabellSlutt < 0) return null;
  const forrige = starter.pop();
  if (forrige !== undefined) {
    const avsnitt = xml.slice(forrige, fra).trimEnd();
    const sideskift = new RegExp(`<${ESC(w)}br\\b[^>]*\\s${ESC(w)}type\\s*=\\s*["']page["']`, 'u');
    if (
      avsnitt.endsWith(`</${w}p>`) &&
      sideskift.test(avsnitt) &&
      !new RegExp(`<${ESC(w)}(?:t|tbl|p)(?=[\\s>/])`, 'u').test(avsnitt.slice(1))
    )
      fra = forrige;
  }
  let til = tabellSlutt + `</${w}tbl>`.length;
  const tom = new RegExp(
    `^<${ESC(w)}p(?:\\s[^>]*?)?(?:/>|>\\s*(?:<${ESC(w)}pPr\\b[^>]*?(?:/>|>[\\s\\S]*?</${ESC(w)}pPr>)\\s*)?</${ESC(w)}p>)`,
    'u',
  ).exec(xml.slice(til));
  if (tom && !tom[0].includes(`<${w}r`)) til += tom[0].length;
  return { fra, til };
}

/** Takes the code list out again; answers the text it held (tags stripped), or null when there is none. */
export function fjernKodeliste(p: Kontordeler, type: Pakketype): string | null {
  // Paragraphs, cells and rows end a line of the list, whatever prefix the producer gave them.
  const tekstAv = (xml: string) =>
    dekod(xml.replace(/<\/(?:[\w.-]+:)?(?:p|tc|c|row)>/gu, '\n').replace(/<[^>]+>/gu, '\t'));
  if (type === 'docx') {
    const n = [...p.deler.keys()]
      .filter((x) => /^word\/document\d*\.xml$/u.test(x) && p.tekst(x)!.includes(KODELISTE_TITTEL))
      .pop();
    if (!n) return null;
    const xml = p.tekst(n)!;
    const t = xml.lastIndexOf(KODELISTE_TITTEL);
    const omfang = wordlisteOmfang(xml, t);
    if (!omfang) return tekstAv(xml.slice(t));
    const liste = xml.slice(omfang.fra, omfang.til);
    p.settTekst(n, xml.slice(0, omfang.fra) + xml.slice(omfang.til));
    return tekstAv(liste);
  }
  const [mappe, relsDel, hoved, elem] =
    type === 'xlsx'
      ? ['xl/worksheets/', 'xl/_rels/workbook.xml.rels', 'xl/workbook.xml', 'sheet']
      : ['ppt/slides/', 'ppt/_rels/presentation.xml.rels', 'ppt/presentation.xml', 'p:sldId'];
  const n = [...p.deler.keys()]
    .filter((x) => x.startsWith(mappe) && x.endsWith('.xml') && p.tekst(x)!.includes(KODELISTE_TITTEL))
    .pop();
  if (!n) return null;
  const tekst = tekstAv(p.tekst(n)!);
  const rels = p.tekst(relsDel) ?? '';
  const rel = [...rels.matchAll(/<Relationship\b[^>]*\/>/gu)].find((m) =>
    new RegExp(`Target=["'](?:/?${ESC(n.replace(/^(xl|ppt)\//u, ''))}|/${ESC(n)})["']`, 'u').test(m[0]),
  );
  const id = rel && /\bId=["']([^"']+)["']/u.exec(rel[0])?.[1];
  const bok = p.tekst(hoved);
  if (id && bok) {
    const lokal = elem.replace(/^p:/u, '');
    p.settTekst(
      hoved,
      bok.replace(new RegExp(`<(?:[\\w.-]+:)?${lokal}\\b[^>]*:id=["']${ESC(id)}["'][^>]*/>`, 'u'), ''),
    );
    p.fjern(n);
    p.deler.delete(n.replace(/([^/]+)$/u, '_rels/$1.rels'));
  }
  return tekst;
}

// ---- The key-id property -------------------------------------------------------------------

const EGENDEL = 'docProps/custom.xml';
const EGEN_TYPE = 'application/vnd.openxmlformats-officedocument.custom-properties+xml';
const EGEN_REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties';
const NØKKELFORM = /^[0-9A-Z]{4}-[0-9A-Z]{4}$/u;
const egenskapsform = (navn: string): RegExp =>
  new RegExp(`<property\\b[^>]*\\bname="${navn}"[^>]*>[\\s\\S]*?<\\/property>`, 'gu');
/** The full codes a copy's sheet names could hold only shortened, for the reversal. */
export const ARKKODER = 'NivraArkkoder';

/** Names the key of the copy's codes in its custom properties; a malformed id is never written. */
export function settNokkelEgenskap(p: Kontordeler, id: string): void {
  if (!NØKKELFORM.test(id)) return;
  settEgenskap(p, 'NivraNokkel', id);
}

/** One text property of Nivra's own in the copy's custom properties (made when missing). */
export function settEgenskap(p: Kontordeler, navn: string, verdi: string): void {
  if (!p.deler.has('[Content_Types].xml') || !p.deler.has('_rels/.rels')) return;
  const egen = p.tekst(EGENDEL);
  if (egen !== undefined) {
    const uten = egen.replace(egenskapsform(navn), '');
    const pid = Math.max(1, ...[...uten.matchAll(/\bpid="(\d+)"/gu)].map((m) => Number(m[1]))) + 1;
    const slutt = uten.lastIndexOf('</Properties>');
    if (slutt < 0) return;
    p.settTekst(
      EGENDEL,
      `${uten.slice(0, slutt)}<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="${pid}" name="${navn}"><vt:lpwstr>${escTekst(verdi)}</vt:lpwstr></property>${uten.slice(slutt)}`,
    );
  } else {
    p.settTekst(
      EGENDEL,
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"><property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="${navn}"><vt:lpwstr>${escTekst(verdi)}</vt:lpwstr></property></Properties>`,
    );
  }
  overstyr(p, EGENDEL, EGEN_TYPE);
  const rels = p.tekst('_rels/.rels')!;
  if (!rels.includes(EGEN_REL)) {
    let n = 1;
    while (rels.includes(`"rIdNivraN${n}"`)) n++;
    p.settTekst(
      '_rels/.rels',
      rels.replace(
        /<\/Relationships>\s*$/u,
        `<Relationship Id="rIdNivraN${n}" Type="${EGEN_REL}" Target="docProps/custom.xml"/></Relationships>`,
      ),
    );
  }
}

export function lesNokkelEgenskap(p: Kontordeler): string | null {
  const egen = p.tekst(EGENDEL);
  const m = egen && /<property\b[^>]*\bname="NivraNokkel"[^>]*>\s*<vt:lpwstr>([^<]*)<\/vt:lpwstr>/u.exec(egen);
  return m && NØKKELFORM.test(m[1]) ? m[1] : null;
}

export function fjernNokkelEgenskap(p: Kontordeler): void {
  fjernEgenskap(p, 'NivraNokkel');
}

/** Takes one of Nivra's own properties out, and the custom properties with it when it was the last. */
export function fjernEgenskap(p: Kontordeler, navn: string): void {
  const egen = p.tekst(EGENDEL);
  if (egen === undefined || !egen.includes(`name="${navn}"`)) return;
  const uten = egen.replace(egenskapsform(navn), '');
  if (/<property\b/u.test(uten)) {
    p.settTekst(EGENDEL, uten);
    return;
  }
  p.fjern(EGENDEL);
  const rels = p.tekst('_rels/.rels');
  if (rels !== undefined)
    p.settTekst('_rels/.rels', rels.replace(new RegExp(`<Relationship\\b[^>]*${ESC(EGEN_REL)}[^>]*/>`, 'gu'), ''));
}

/** Puts the values the user kept back where their markers stand, escaped for XML. */
export function gjenopprettBeholdte(p: Kontordeler, beholdte: readonly string[]): Map<string, number> {
  const satt = new Map<string, number>();
  if (!beholdte.length) return satt;
  for (const n of [...p.deler.keys()]) {
    if (!/\.(?:xml|rels|vml)$/iu.test(n)) continue;
    const xml = p.tekst(n)!;
    if (!xml.includes('[NIVRA-BEHOLDT_')) continue;
    p.settTekst(
      n,
      xml.replace(/\[NIVRA-BEHOLDT_(\d+)\]/gu, (m, i: string) => {
        const v = beholdte[Number(i)];
        if (v === undefined) return m;
        satt.set(v, (satt.get(v) ?? 0) + 1);
        return escAttr(v);
      }),
    );
  }
  return satt;
}
