// The presentation renderer on small generated packages: inheritance along the placeholder
// chain, groups, pictures, tables, charts, bullets and colours, and the side strip.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { lagSide } from '../boot/testdom';
import { lesDokument } from '../documents/lesere';
import pptx, { MAKS_FORMER, MAKS_GRUPPEDYBDE, autonummer, punkttegn } from './pptx.gjengiver';
import { Fargetolk, cssFarge } from './pptx-tema';
import { egenBane, forhåndsbane } from './pptx-geometri';
import { tekstposisjoner } from './posisjoner';
import type { Visfil } from './typer';

const side = lagSide();
const dok = side.window.document;

const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';
const P = 'http://schemas.openxmlformats.org/presentationml/2006/main';
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const RT = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const NS = `xmlns:a="${A}" xmlns:r="${R}" xmlns:p="${P}"`;
const DEKL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const rels = (r: [string, string, string][]) =>
  `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
  r
    .map(([id, t, m]) => `<Relationship Id="${id}" Type="${t.startsWith('http') ? t : `${RT}/${t}`}" Target="${m}"/>`)
    .join('') +
  '</Relationships>';
const tre = (innhold: string) =>
  `<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${innhold}</p:spTree></p:cSld>`;
const xfrm = (x: number, y: number, b: number, h: number) =>
  `<a:xfrm><a:off x="${x}" y="${y}"/><a:ext cx="${b}" cy="${h}"/></a:xfrm>`;
const run = (t: string, rPr = '') => `<a:r><a:rPr lang="nb-NO"${rPr}/><a:t>${t}</a:t></a:r>`;
const form = (id: number, navn: string, spPr: string, tekst: string, nvPr = '<p:nvPr/>', cNv = '') =>
  `<p:sp><p:nvSpPr><p:cNvPr id="${id}" name="${navn}"${cNv}/><p:cNvSpPr/>${nvPr}</p:nvSpPr><p:spPr>${spPr}</p:spPr>` +
  `<p:txBody><a:bodyPr/><a:lstStyle/>${tekst}</p:txBody></p:sp>`;
// A 2 x 2 pixel PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==',
  'base64',
);

interface Valg {
  lysbilder?: string[];
  lysbilderels?: [string, string, string][][];
  skjult?: boolean[];
  notater?: (string | null)[];
  ekstra?: Record<string, string | Uint8Array>;
  presentasjonsrels?: [string, string, string][];
}

const MASTER =
  `${DEKL}<p:sldMaster ${NS}><p:cSld><p:bg><p:bgPr><a:solidFill><a:schemeClr val="bg2"/></a:solidFill><a:effectLst/></p:bgPr></p:bg>` +
  `<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>` +
  form(
    2,
    'Tittel',
    xfrm(100000, 200000, 8000000, 1000000),
    '<a:p><a:r><a:rPr lang="nb-NO"/><a:t>Mastertittel</a:t></a:r></a:p>',
    '<p:nvPr><p:ph type="title"/></p:nvPr>',
  ) +
  `</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>` +
  `<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>` +
  `<p:txStyles><p:titleStyle><a:lvl1pPr algn="ctr"><a:defRPr sz="4000" b="1"><a:solidFill><a:schemeClr val="accent2"/></a:solidFill><a:latin typeface="+mj-lt"/></a:defRPr></a:lvl1pPr></p:titleStyle>` +
  `<p:bodyStyle><a:lvl1pPr marL="228600" indent="-228600"><a:buFont typeface="Arial"/><a:buChar char="•"/><a:defRPr sz="2400"/></a:lvl1pPr></p:bodyStyle><p:otherStyle><a:lvl1pPr><a:defRPr sz="1800"/></a:lvl1pPr></p:otherStyle></p:txStyles></p:sldMaster>`;
const LAYOUT =
  `${DEKL}<p:sldLayout ${NS}><p:cSld name="Tittel og innhold"><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>` +
  form(
    2,
    'Tittel',
    xfrm(457200, 274638, 8229600, 1143000),
    '<a:p><a:endParaRPr lang="nb-NO"/></a:p>',
    '<p:nvPr><p:ph type="title"/></p:nvPr>',
  ) +
  form(
    3,
    'Innhold',
    xfrm(457200, 1600200, 8229600, 4525963),
    '<a:p><a:r><a:rPr lang="nb-NO"/><a:t>Klikk for å skrive</a:t></a:r></a:p>',
    '<p:nvPr><p:ph idx="1"/></p:nvPr>',
  ) +
  `</p:spTree></p:cSld></p:sldLayout>`;
const TEMA =
  `${DEKL}<a:theme xmlns:a="${A}" name="T"><a:themeElements><a:clrScheme name="T"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>` +
  `<a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>` +
  `<a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4><a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6>` +
  `<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme>` +
  `<a:fontScheme name="T"><a:majorFont><a:latin typeface="Cambria"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme>` +
  `<a:fmtScheme name="T"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst><a:lnStyleLst><a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst><a:effectStyleLst/><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>`;

async function pakke(v: Valg): Promise<Uint8Array> {
  const z = new JSZip();
  const lysbilder = v.lysbilder ?? [];
  const n = lysbilder.length;
  z.file(
    '[Content_Types].xml',
    `${DEKL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="png" ContentType="image/png"/>` +
      `<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>` +
      lysbilder
        .map(
          (_, i) =>
            `<Override PartName="/ppt/slides/slide${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>`,
        )
        .join('') +
      `<Override PartName="/ppt/notesSlides/notesSlide1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml"/></Types>`,
  );
  z.file(
    '_rels/.rels',
    rels([
      ['rId1', 'officeDocument', 'ppt/presentation.xml'],
      [
        'rId2',
        'http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties',
        'docProps/core.xml',
      ],
    ]),
  );
  z.file(
    'ppt/presentation.xml',
    `${DEKL}<p:presentation ${NS}><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>` +
      lysbilder.map((_, i) => `<p:sldId id="${256 + i}" r:id="rId${i + 10}"/>`).join('') +
      `</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>`,
  );
  z.file(
    'ppt/_rels/presentation.xml.rels',
    rels([
      ['rId1', 'slideMaster', 'slideMasters/slideMaster1.xml'],
      ['rId2', 'theme', 'theme/theme1.xml'],
      ...lysbilder.map((_, i) => [`rId${i + 10}`, 'slide', `slides/slide${i + 1}.xml`] as [string, string, string]),
      ...(v.presentasjonsrels ?? []),
    ]),
  );
  z.file('ppt/slideMasters/slideMaster1.xml', MASTER);
  z.file(
    'ppt/slideMasters/_rels/slideMaster1.xml.rels',
    rels([
      ['rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml'],
      ['rId2', 'theme', '../theme/theme1.xml'],
    ]),
  );
  z.file('ppt/slideLayouts/slideLayout1.xml', LAYOUT);
  z.file(
    'ppt/slideLayouts/_rels/slideLayout1.xml.rels',
    rels([['rId1', 'slideMaster', '../slideMasters/slideMaster1.xml']]),
  );
  z.file('ppt/theme/theme1.xml', TEMA);
  for (let i = 0; i < n; i++) {
    z.file(
      `ppt/slides/slide${i + 1}.xml`,
      `${DEKL}<p:sld ${NS}${v.skjult?.[i] ? ' show="0"' : ''}>${tre(lysbilder[i])}</p:sld>`,
    );
    const notat = v.notater?.[i];
    z.file(
      `ppt/slides/_rels/slide${i + 1}.xml.rels`,
      rels([
        ['rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml'],
        ...(notat ? [['rIdN', 'notesSlide', `../notesSlides/notesSlide${i + 1}.xml`] as [string, string, string]] : []),
        ...(v.lysbilderels?.[i] ?? []),
      ]),
    );
    if (notat)
      z.file(
        `ppt/notesSlides/notesSlide${i + 1}.xml`,
        `${DEKL}<p:notes ${NS}>${tre(form(2, 'Bilde', '', '<a:p><a:r><a:t>Lysbildebilde</a:t></a:r></a:p>', '<p:nvPr><p:ph type="sldImg"/></p:nvPr>') + form(3, 'Notat', '', `<a:p>${run(notat)}</a:p>`, '<p:nvPr><p:ph type="body" idx="1"/></p:nvPr>'))}</p:notes>`,
      );
  }
  z.file(
    'docProps/core.xml',
    `${DEKL}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Møte med Kari Nordmann</dc:title><dc:creator>Per Hansen</dc:creator><cp:lastModifiedBy>Per Hansen</cp:lastModifiedBy></cp:coreProperties>`,
  );
  for (const [k, innhold] of Object.entries(v.ekstra ?? {})) z.file(k, innhold);
  return z.generateAsync({ type: 'uint8array' });
}

async function vis(v: Valg, ekstra?: unknown) {
  const bytes = await pakke(v);
  const lest = await lesDokument({ ext: 'pptx' }, bytes);
  const fil: Visfil = { ext: 'pptx', ...lest };
  const visning = await pptx.gjengi(bytes, fil, dok, ekstra);
  return { visning, fil };
}
const stil = (el: Element | null | undefined) => (el as HTMLElement | null)?.style;
const tekstAv = (el: Element) => {
  const ut: string[] = [];
  const gå = dok.createTreeWalker(el, 4);
  for (let n = gå.nextNode(); n; n = gå.nextNode()) if (!n.parentElement?.closest('.nt')) ut.push((n as Text).data);
  return ut.join('');
};

test("a title placeholder without a position takes the layout's box and the master's title style; the theme colours it", async () => {
  const { visning } = await vis({
    lysbilder: [
      form(2, 'Tittel 1', '', `<a:p>${run('Møte med Kari Nordmann')}</a:p>`, '<p:nvPr><p:ph type="title"/></p:nvPr>') +
        form(
          3,
          'Innhold',
          '',
          `<a:p>${run('Første punkt')}</a:p><a:p>${run('Andre punkt')}</a:p>`,
          '<p:nvPr><p:ph idx="1"/></p:nvPr>',
        ),
    ],
  });
  const [tittel, innhold] = [...visning.rot.querySelectorAll('.pptx-lag-egne > .pptx-form')];
  // 457200 / 9144000 of the width is 5 cqw.
  assert.deepEqual(
    [stil(tittel)!.left, stil(tittel)!.top, stil(tittel)!.width],
    ['calc(5cqw)', 'calc(3.0035cqw)', 'calc(90cqw)'],
  );
  const p = tittel.querySelector('p')!;
  // 40 pt of a 720 pt wide slide.
  assert.equal(p.style.fontSize, `calc(${Number((((40 * 12700) / 9144000) * 100).toFixed(4))}cqw)`);
  assert.equal(p.style.textAlign, 'center');
  const span = tittel.querySelector('p > span:not(.nt)') as HTMLElement;
  assert.equal(span.style.fontWeight, '700');
  assert.equal(p.style.color, 'rgb(192, 80, 77)');
  assert.match(p.style.fontFamily, /Cambria/);
  // The body placeholder (same index) inherits the master's bullets; bullets are decoration.
  assert.deepEqual(
    [...innhold.querySelectorAll('.pptx-punkt.nt')].map((b) => b.textContent),
    ['•', '•'],
  );
  assert.equal(tekstAv(innhold), 'Første punktAndre punkt');
  // The master's background colour (bg2 → lt2) shows behind the slide.
  assert.equal(stil(visning.rot.querySelector('.pptx-lysbilde'))!.background, 'rgb(238, 236, 225)');
  // The master's own placeholder is not drawn over the slide.
  assert.ok(!visning.rot.textContent!.includes('Mastertittel'));
});

test('shapes in groups land where the group maps its child space; rotation, hidden shapes and descriptions carry over', async () => {
  const gruppe =
    `<p:grpSp><p:nvGrpSpPr><p:cNvPr id="5" name="Gruppe"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="914400" y="914400"/><a:ext cx="1828800" cy="914400"/><a:chOff x="0" y="0"/><a:chExt cx="3657600" cy="1828800"/></a:xfrm></p:grpSpPr>` +
    form(
      6,
      'Inni',
      `<a:xfrm rot="5400000"><a:off x="1828800" y="0"/><a:ext cx="1828800" cy="1828800"/></a:xfrm><a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>`,
      `<a:p>${run('Per Hansen')}</a:p>`,
      '<p:nvPr/>',
      ' descr="Sirkel om Per" hidden="1"',
    ) +
    '</p:grpSp>';
  const { visning } = await vis({ lysbilder: [gruppe] });
  const f = visning.rot.querySelector('.pptx-lag-egne .pptx-form') as HTMLElement;
  // Child (1828800, 0, 1828800²) in a child space twice the group's size: (1828800, 914400, 914400²).
  assert.deepEqual(
    [f.style.left, f.style.top, f.style.width, f.style.height],
    ['calc(20cqw)', 'calc(10cqw)', 'calc(10cqw)', 'calc(10cqw)'],
  );
  assert.equal(f.style.transform, 'rotate(90deg)');
  assert.ok(f.classList.contains('pptx-skjult-form'));
  assert.equal(f.title, 'Sirkel om Per');
  const bane = f.querySelector('svg.pptx-omriss.nt path');
  assert.match(bane?.getAttribute('d') ?? '', /A/);
  assert.equal(bane?.getAttribute('fill'), '#ff0000');
});

test('a hidden slide is drawn with its marker and is a part with skjult; notes stand in the strip without the slide picture', async () => {
  const { visning } = await vis({
    lysbilder: [
      form(2, 'T', xfrm(0, 0, 100, 100), `<a:p>${run('En')}</a:p>`),
      form(2, 'T', xfrm(0, 0, 100, 100), `<a:p>${run('To')}</a:p>`),
    ],
    skjult: [false, true],
    notater: ['Ring Kari Nordmann på 912 34 567'],
  });
  assert.deepEqual(
    visning.deler.map((d) => [d.id, d.navn, !!d.skjult]),
    [
      ['lysbilde-1', 'Lysbilde 1', false],
      ['lysbilde-2', 'Lysbilde 2', true],
    ],
  );
  assert.ok(visning.deler[1].el.classList.contains('pptx-skjult'));
  assert.match(visning.deler[1].el.querySelector('.pptx-hode.nt')!.textContent!, /Skjult lysbilde/);
  const notater = visning.stripe!.querySelector('.pptx-stripedel')!;
  assert.equal(notater.querySelector('h4')!.textContent, 'Notater');
  assert.equal(notater.querySelector('.pptx-notat b.nt')!.textContent, 'Lysbilde 1');
  assert.deepEqual(
    [...notater.querySelectorAll('.pptx-notat p')].map((p) => p.textContent),
    ['Ring Kari Nordmann på 912 34 567'],
  );
});

test('a picture cropped 10 % on each side fills its frame with the middle 80 %; the face layer carries the part', async () => {
  const bilde =
    `<p:pic><p:nvPicPr><p:cNvPr id="4" name="Bilde"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rIdB"><a:alphaModFix amt="50000"/></a:blip><a:srcRect l="10000" t="10000" r="10000" b="10000"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>` +
    `<p:spPr>${xfrm(0, 0, 914400, 914400)}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic>` +
    `<p:pic><p:nvPicPr><p:cNvPr id="5" name="Borte"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rIdX"/></p:blipFill><p:spPr>${xfrm(0, 0, 10, 10)}</p:spPr></p:pic>`;
  const { visning } = await vis(
    {
      lysbilder: [bilde],
      lysbilderels: [[['rIdB', 'image', '../media/image1.png']]],
      ekstra: { 'ppt/media/image1.png': new Uint8Array(PNG) },
    },
    { medier: { 'ppt/media/image1.png': { ansikter: [{ x: 0.1, y: 0.2, b: 0.3, h: 0.4 }] } } },
  );
  const img = visning.rot.querySelector('.pptx-bilde img') as HTMLImageElement;
  assert.deepEqual(
    [img.style.width, img.style.height, img.style.left, img.style.top, img.style.opacity],
    ['125%', '125%', '-12.5%', '-12.5%', '0.5'],
  );
  assert.match(img.src, /^blob:/);
  const flate = visning.rot.querySelector('.pptx-ansiktsflate.nt') as HTMLElement;
  assert.equal(flate.dataset.slorMedie, 'ppt/media/image1.png');
  const ansikt = flate.querySelector('.ansikt') as HTMLElement;
  assert.deepEqual([ansikt.style.left, ansikt.style.top], ['10%', '40%']);
  // A picture whose relationship is missing says so.
  assert.deepEqual(
    [...visning.rot.querySelectorAll('.pptx-uten-bilde.nt')].map((e) => e.textContent),
    ['Bilde'],
  );
  visning.lukk?.();
});

test('tables keep their grid and their table style: a built-in accent style, the thin-border style, or none', async () => {
  const tc = (t: string) => `<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p>${run(t)}</a:p></a:txBody><a:tcPr/></a:tc>`;
  const tabell = (stil: string) =>
    `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="Tabell"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="2743200" cy="1000000"/></p:xfrm>` +
    `<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl><a:tblPr firstRow="1" bandRow="1">${stil}</a:tblPr><a:tblGrid><a:gridCol w="914400"/><a:gridCol w="1828800"/></a:tblGrid>` +
    `<a:tr h="370840">${tc('Navn')}${tc('Telefon')}</a:tr><a:tr h="370840">${tc('Kari Nordmann')}${tc('912 34 567')}</a:tr><a:tr h="370840">${tc('Per Hansen')}${tc('934 56 789')}</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>`;
  const { visning } = await vis({
    lysbilder: [
      tabell('<a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId>'),
      tabell('<a:tableStyleId>{5940675A-B579-460E-94D1-54222C63F5DA}</a:tableStyleId>'),
      tabell('<a:tableStyleId>{2D5ABB26-0587-4C30-8999-92F81FD0307C}</a:tableStyleId>'),
    ],
  });
  const [aksent, tynn, ingen] = [...visning.rot.querySelectorAll('table.pptx-tabell')] as HTMLTableElement[];
  assert.deepEqual(
    [...aksent.querySelectorAll('col')].map((c) => (c as HTMLElement).style.width),
    ['calc(10cqw)', 'calc(20cqw)'],
  );
  const celle = (t: HTMLTableElement, r: number) => t.rows[r].cells[0].style;
  // First row: the full accent colour, white bold text, a 3 pt white line below.
  assert.deepEqual(
    [celle(aksent, 0).background, celle(aksent, 0).color, celle(aksent, 0).fontWeight],
    ['rgb(79, 129, 189)', 'rgb(255, 255, 255)', '700'],
  );
  assert.match(celle(aksent, 0).borderBottom, /^calc\(0\.4167cqw\) solid/);
  // Banded rows alternate between tint 40 % and tint 20 % of the accent.
  assert.notEqual(celle(aksent, 1).background, celle(aksent, 2).background);
  assert.match(celle(tynn, 1).border, /^calc\(0\.1389cqw\) solid/);
  assert.equal(celle(ingen, 1).background, '');
  assert.equal(celle(ingen, 1).border, '');
  assert.equal(aksent.rows[1].cells[0].textContent, 'Kari Nordmann');
});

test('a chart shows its title and series, and its data stands in the strip', async () => {
  const C = 'http://schemas.openxmlformats.org/drawingml/2006/chart';
  const diagram =
    `<c:chartSpace xmlns:c="${C}" xmlns:a="${A}"><c:chart><c:title><c:tx><c:rich><a:p><a:r><a:t>Saker per saksbehandler</a:t></a:r></a:p></c:rich></c:tx></c:title><c:plotArea><c:barChart><c:ser><c:tx><c:strRef><c:strCache><c:pt idx="0"><c:v>Kari Nordmann</c:v></c:pt></c:strCache></c:strRef></c:tx>` +
    `<c:cat><c:strRef><c:strCache><c:pt idx="0"><c:v>Januar</c:v></c:pt><c:pt idx="1"><c:v>Februar</c:v></c:pt></c:strCache></c:strRef></c:cat><c:val><c:numRef><c:numCache><c:pt idx="0"><c:v>3</c:v></c:pt><c:pt idx="1"><c:v>5</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser></c:barChart><c:valAx><c:axId val="1"/><c:title><c:tx><c:rich><a:p><a:r><a:t>Saker hos Per Hansen</a:t></a:r></a:p></c:rich></c:tx></c:title></c:valAx></c:plotArea></c:chart></c:chartSpace>`;
  const ramme =
    `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="Diagram"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="4572000" cy="3429000"/></p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart xmlns:c="${C}" r:id="rIdC"/></a:graphicData></a:graphic></p:graphicFrame>` +
    `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="5" name="Smart"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="10" cy="10"/></p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/diagram"><dgm:relIds xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" r:dm="rIdD"/></a:graphicData></a:graphic></p:graphicFrame>`;
  const { visning } = await vis({
    lysbilder: [ramme],
    lysbilderels: [[['rIdC', 'chart', '../charts/chart1.xml']]],
    ekstra: { 'ppt/charts/chart1.xml': diagram },
  });
  const d = visning.rot.querySelector('.pptx-diagram')!;
  assert.equal(d.querySelector('.pptx-diagramtittel')!.textContent, 'Saker per saksbehandler');
  assert.equal(d.querySelectorAll('.pptx-soyler i').length, 2);
  assert.equal(d.querySelector('.pptx-aksetitler')!.textContent, 'Saker hos Per Hansen');
  assert.deepEqual(
    [...d.querySelectorAll('.pptx-forklaring span')].map((s) => s.textContent),
    ['Kari Nordmann'],
  );
  assert.equal(visning.rot.querySelector('.pptx-objekt.nt')!.textContent, 'SmartArt');
  const data = [...visning.stripe!.querySelectorAll('.pptx-stripedel')].find(
    (s) => s.querySelector('h4')?.textContent === 'Diagramdata',
  )!;
  assert.deepEqual(
    [...data.querySelectorAll('p')].map((p) => p.textContent),
    ['Kari Nordmann', 'Januar: 3', 'Februar: 5'],
  );
});

test('properties, layout text and text no slide shows stand in the strip in their order; a repeated value is decoration', async () => {
  const bilde = `<p:pic><p:nvPicPr><p:cNvPr id="4" name="Bilde" descr="Bilde av Alt Alternativsen"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rIdX"/></p:blipFill><p:spPr>${xfrm(0, 0, 10, 10)}</p:spPr></p:pic>`;
  const { visning, fil } = await vis({
    lysbilder: [form(2, 'T', xfrm(0, 0, 100, 100), `<a:p>${run('Møte om saken')}</a:p>`) + bilde],
  });
  const titler = [...visning.stripe!.querySelectorAll('.pptx-stripedel')].map(
    (s) => s.querySelector('h4, summary')!.textContent,
  );
  assert.deepEqual(titler, ['Tekst i oppsett og maler', 'Dokumentegenskaper', 'Annen tekst i filen']);
  const [maler, egenskaper, annen] = [...visning.stripe!.querySelectorAll('.pptx-stripedel')];
  assert.equal(maler.tagName, 'DETAILS');
  assert.ok(!(maler as HTMLDetailsElement).open);
  assert.match(maler.textContent!, /Tittel og innholdKlikk for å skrive/);
  assert.deepEqual(
    [...egenskaper.querySelectorAll('p')].map((p) => p.textContent),
    ['Tittel: Møte med Kari Nordmann', 'Forfatter: Per Hansen', 'Sist endret av: Per Hansen'],
  );
  assert.deepEqual(
    [...egenskaper.querySelectorAll('p > span:last-child')].map((s) => s.classList.contains('nt')),
    [false, false, true],
  );
  assert.equal(annen.tagName, 'DETAILS');
  assert.match(tekstAv(annen), /Bilde av Alt Alternativsen/);
  assert.ok(!tekstAv(annen).includes('Møte om saken'), 'text the slide shows is not repeated');
  // Everything the reader found is now in the view: the map finds each piece.
  const biter: string[] = [];
  const gå = dok.createTreeWalker(dok.createElement('div').appendChild(visning.rot.cloneNode(true)).parentNode!, 4);
  for (let n = gå.nextNode(); n; n = gå.nextNode()) if (!n.parentElement?.closest('.nt')) biter.push((n as Text).data);
  assert.ok(tekstposisjoner(biter, fil.text).dekning > 0.9);
});

test('a package without slides shows its layouts; one without a presentation says so', async () => {
  const { visning } = await vis({ lysbilder: [] });
  assert.deepEqual(
    visning.deler.map((d) => d.navn),
    ['Oppsett 1: Tittel og innhold'],
  );
  const z = new JSZip();
  z.file('ppt/slides/slide1.xml', '<p:sld/>');
  const tom = await pptx.gjengi(await z.generateAsync({ type: 'uint8array' }), { ext: 'pptx', text: '' }, dok);
  assert.equal(tom.rot.textContent, 'Fant ikke presentasjonen i filen.');
  assert.deepEqual(tom.deler, []);
});

test('numbered paragraphs count on within their level, start again after an unnumbered one, and honour startAt', async () => {
  const num = (t: string, lvl = 0, start = '') =>
    `<a:p><a:pPr lvl="${lvl}"><a:buFont typeface="+mj-lt"/><a:buAutoNum type="${lvl ? 'alphaLcParenR' : 'arabicPeriod'}"${start}/></a:pPr>${run(t)}</a:p>`;
  const tekst =
    num('En') +
    num('To') +
    num('Under', 1) +
    num('Tre') +
    `<a:p><a:pPr><a:buNone/></a:pPr>${run('Pause')}</a:p>` +
    num('Fem', 0, ' startAt="5"') +
    num('Seks');
  const { visning } = await vis({ lysbilder: [form(2, 'Liste', xfrm(0, 0, 100, 100), tekst)] });
  const punkter = [...visning.rot.querySelectorAll('.pptx-lag-egne p')].map(
    (p) => p.querySelector('.pptx-punkt')?.textContent ?? '',
  );
  assert.deepEqual(punkter, ['1.', '2.', 'a)', '3.', '', '5.', '6.']);
});

test('groups nested past the depth bound and shapes past the count bound are left out, and the slide says so', async () => {
  let dyp = form(9, 'Innerst', xfrm(0, 0, 100, 100), `<a:p>${run('Innerst')}</a:p>`);
  for (let i = 0; i < MAKS_GRUPPEDYBDE + 5; i++)
    dyp = `<p:grpSp><p:nvGrpSpPr><p:cNvPr id="${100 + i}" name="G"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${dyp}</p:grpSp>`;
  const mange = Array.from({ length: MAKS_FORMER + 3 }, (_, i) =>
    form(i + 2, 'F', xfrm(0, 0, 10, 10), `<a:p>${run('x')}</a:p>`),
  ).join('');
  const { visning } = await vis({
    lysbilder: [dyp + form(3, 'Synlig', xfrm(0, 0, 100, 100), `<a:p>${run('Synlig')}</a:p>`), mange],
  });
  const [en, to] = visning.deler.map((d) => d.el);
  assert.ok(!en.textContent!.includes('Innerst'));
  assert.ok(en.textContent!.includes('Synlig'));
  assert.match(en.querySelector('.pptx-hode')!.textContent!, /Bare de første 4000 figurene er tegnet/);
  assert.equal(to.querySelectorAll('.pptx-lag-egne > .pptx-form').length, MAKS_FORMER);
});

test('automatic numbers, symbol-font bullets and colour transforms', () => {
  const tabell: [string, number, string][] = [
    ['arabicPeriod', 3, '3.'],
    ['alphaLcParenR', 2, 'b)'],
    ['alphaUcPeriod', 28, 'AB.'],
    ['romanUcPeriod', 14, 'XIV.'],
    ['romanLcParenBoth', 4, '(iv)'],
    ['arabicPlain', 7, '7'],
    ['circleNumDbPlain', 2, '②'],
  ];
  for (const [s, n, ut] of tabell) assert.equal(autonummer(s, n), ut, s);
  assert.equal(punkttegn('\uf0a7', 'Wingdings'), '▪');
  assert.equal(punkttegn('Ø', 'Wingdings'), '➢');
  assert.equal(punkttegn('q', null), '❑');
  assert.equal(punkttegn('·', 'Symbol'), '·');
  assert.equal(punkttegn('–', 'Arial'), '–');
  assert.equal(punkttegn('\uf0ff', 'Wingdings'), '•');
  const x = (xml: string) =>
    new side.window.DOMParser().parseFromString(`<a:solidFill xmlns:a="${A}">${xml}</a:solidFill>`, 'application/xml')
      .documentElement;
  const t = new Fargetolk();
  const farge = (xml: string) => cssFarge(t.under(x(xml))!);
  assert.equal(farge('<a:schemeClr val="tx1"/>'), '#000000');
  assert.equal(farge('<a:schemeClr val="accent1"><a:lumMod val="50000"/></a:schemeClr>'), '#203864');
  assert.equal(farge('<a:srgbClr val="000000"><a:tint val="40000"/></a:srgbClr>'), '#999999');
  assert.equal(farge('<a:srgbClr val="FFFFFF"><a:shade val="50000"/></a:srgbClr>'), '#808080');
  assert.equal(farge('<a:srgbClr val="FF0000"><a:alpha val="50000"/></a:srgbClr>'), 'rgba(255, 0, 0, 0.5)');
  assert.equal(farge('<a:sysClr val="window" lastClr="FEFEFE"/>'), '#fefefe');
});

test('preset and custom outlines: an ellipse by arcs, a right arrow by its adjust values, a custom arc ending where its angles say', () => {
  assert.equal(forhåndsbane('rect', 100, 50, new Map()), null);
  assert.match(forhåndsbane('ellipse', 100, 50, new Map())!.d, /^M0 25 A50 25/);
  assert.equal(
    forhåndsbane(
      'rightArrow',
      100,
      50,
      new Map([
        ['adj1', 50000],
        ['adj2', 50000],
      ]),
    )!.d,
    'M0 12.5 L75 12.5 L75 0 L100 25 L75 50 L75 37.5 L0 37.5 Z',
  );
  assert.ok(forhåndsbane('straightConnector1', 100, 0, new Map())!.åpen);
  const cust = new side.window.DOMParser().parseFromString(
    `<a:custGeom xmlns:a="${A}"><a:pathLst><a:path w="200" h="200"><a:moveTo><a:pt x="200" y="100"/></a:moveTo><a:arcTo wR="100" hR="100" stAng="0" swAng="5400000"/><a:close/></a:path></a:pathLst></a:custGeom>`,
    'application/xml',
  ).documentElement;
  // In a 100 x 100 box the quarter circle from (100, 50) around (50, 50) ends at (50, 100).
  assert.deepEqual(egenBane(cust, 100, 100), [{ d: 'M100 50 A50 50 0 0 1 50 100 Z', åpen: false }]);
});

/** The view's text nodes as the desk's word layer takes them, with its kinds, and the offsets they cover. */
function dekket(visning: { rot: HTMLElement; stripe?: HTMLElement }, fil: Visfil): Uint8Array {
  const noder: string[] = [];
  const arter: ('bilde' | boolean)[] = [];
  for (const omr of [visning.rot, visning.stripe].filter((x): x is HTMLElement => !!x)) {
    const gå = dok.createTreeWalker(omr, 4);
    for (let n = gå.nextNode(); n; n = gå.nextNode()) {
      const e = n.parentElement;
      if (!(n as Text).data || e?.closest('.nt')) continue;
      noder.push((n as Text).data);
      arter.push(e?.closest('.word-bildetekst, .pdf-ocr') ? 'bilde' : !!e?.closest('[data-del]'));
    }
  }
  const ut = new Uint8Array(fil.text.length);
  for (const k of tekstposisjoner(noder, fil.text, arter, fil.maskinlestFra).kart)
    for (const o of k) if (o >= 0) ut[o] = 1;
  return ut;
}
const forekomster = (tekst: string, t: string) => {
  const ut: number[] = [];
  for (let i = tekst.indexOf(t); i >= 0; i = tekst.indexOf(t, i + 1)) ut.push(i);
  return ut;
};

test('text repeated in the layout and the master stands in the strip once per copy, each copy within reach of marks', async () => {
  const felles = 'Saksbehandler Kari Nordmann';
  const { visning, fil } = await vis({
    lysbilder: [form(2, 'T', xfrm(0, 0, 100, 100), `<a:p>${run('Møte om saken')}</a:p>`)],
    ekstra: {
      'ppt/slideLayouts/slideLayout1.xml': LAYOUT.replace('Klikk for å skrive', felles),
      'ppt/slideMasters/slideMaster1.xml': MASTER.replace('Mastertittel', felles),
    },
  });
  const steder = forekomster(fil.text, felles);
  assert.equal(steder.length, 2);
  const d = dekket(visning, fil);
  assert.deepEqual(
    steder.map((i) => d[i] === 1 && d[i + felles.length - 1] === 1),
    [true, true],
  );
  const annen = visning.stripe!.querySelector('[data-innhold="annen"]');
  assert.ok(!annen?.textContent?.includes(felles), 'no copy is left to the other text');
});

test('an equation on a slide shows its text in the reader’s order; the signs it adds are decoration', async () => {
  const M = 'http://schemas.openxmlformats.org/officeDocument/2006/math';
  const likning =
    `<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main"><mc:Choice Requires="a14">` +
    form(
      2,
      'Likning',
      xfrm(0, 0, 2000000, 600000),
      `<a:p><a14:m><m:oMathPara xmlns:m="${M}"><m:oMath><m:rad><m:radPr><m:degHide m:val="on"/></m:radPr><m:deg/><m:e><m:r><a:rPr lang="nb-NO" sz="3600" i="1"/><m:t>𝑥</m:t></m:r><m:r><m:t>+1</m:t></m:r></m:e></m:rad><m:r><m:t>−</m:t></m:r><m:r><m:t>𝑦</m:t></m:r></m:oMath></m:oMathPara></a14:m></a:p>` +
        `<a:p>${run('Kari Nordmann')}<mc:AlternateContent><mc:Choice Requires="a14"><a14:m><m:oMath xmlns:m="${M}"><m:r><m:t>𝑧=2</m:t></m:r></m:oMath></a14:m></mc:Choice><mc:Fallback>${run('z=2')}</mc:Fallback></mc:AlternateContent></a:p>`,
    ) +
    `</mc:Choice><mc:Fallback>${form(2, 'Likning', xfrm(0, 0, 10, 10), `<a:p>${run('Reserve')}</a:p>`)}</mc:Fallback></mc:AlternateContent>`;
  const { visning, fil } = await vis({ lysbilder: [likning] });
  const f = visning.rot.querySelector('.pptx-lag-egne .pptx-form')!;
  assert.deepEqual(
    [...f.querySelectorAll('p')].map((p) => tekstAv(p)),
    ['𝑥+1−𝑦', 'Kari Nordmann𝑧=2'],
  );
  assert.equal(f.querySelector('.pptx-formel .nt')!.textContent, '√');
  assert.equal((f.querySelector('.pptx-formel') as HTMLElement).style.fontStyle, 'italic');
  assert.ok(!visning.rot.textContent!.includes('Reserve'));
  const d = dekket(visning, fil);
  const i = fil.text.indexOf('𝑥+1−𝑦');
  assert.ok(i >= 0 && d[i] === 1 && d[i + '𝑥+1−𝑦'.length - 1] === 1);
});

test('a picture with recognised text carries it as a text layer over the whole picture, cropped part and all', async () => {
  const bilde =
    `<p:pic><p:nvPicPr><p:cNvPr id="4" name="Skjema"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rIdB"/><a:srcRect l="10000" t="10000" r="10000" b="10000"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>` +
    `<p:spPr>${xfrm(914400, 0, 1828800, 914400)}</p:spPr></p:pic>`;
  const analyse = {
    tekst: [{ tekst: 'Kari Nordmann 912 34 567', boks: { x: 0.1, y: 0.8, bredde: 0.5, hoyde: 0.1 } }],
    ansikter: [],
  };
  const { visning } = await vis(
    {
      lysbilder: [bilde],
      lysbilderels: [[['rIdB', 'image', '../media/image1.png']]],
      ekstra: { 'ppt/media/image1.png': new Uint8Array(PNG) },
    },
    { medier: { 'ppt/media/image1.png': analyse } },
  );
  const lag = visning.rot.querySelector('.pptx-bilde .pdf-ocr.word-bildetekst') as HTMLElement;
  assert.equal(lag.dataset.del, 'bilde');
  // Placed like the picture, which the crop makes 125 % of the frame.
  assert.deepEqual([lag.style.width, lag.style.left], ['125%', '-12.5%']);
  // One point is 12700 / 9144000 of the slide's width.
  assert.equal(lag.style.getPropertyValue('--pdf-e'), 'calc(0.1389cqw)');
  const span = lag.querySelector('span') as HTMLElement;
  assert.equal(span.textContent, 'Kari Nordmann 912 34 567');
  // The frame is 144 x 72 pt, the whole picture 180 x 90 pt: the line starts 18 pt in, 9 pt high.
  assert.equal(span.style.left, 'calc(18.00 * var(--pdf-e))');
  assert.equal(span.style.fontSize, 'calc(9.00 * var(--pdf-e))');
  visning.lukk?.();
});

test('a diagram without its drawing shows its points’ text under the SmartArt mark; a newer chart shows its title and series', async () => {
  const DGM = 'http://schemas.openxmlformats.org/drawingml/2006/diagram';
  const CX = 'http://schemas.microsoft.com/office/drawing/2014/chartex';
  const pt = (id: string, t: string, type = '') =>
    `<dgm:pt modelId="${id}"${type ? ` type="${type}"` : ''}><dgm:prSet/><dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p>${run(t)}</a:p></dgm:t></dgm:pt>`;
  const data = `${DEKL}<dgm:dataModel xmlns:dgm="${DGM}" xmlns:a="${A}"><dgm:ptLst>${pt('0', 'Dokument', 'doc').replace(/<dgm:t>.*<\/dgm:t>/, '<dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang="nb-NO"/></a:p></dgm:t>')}${pt('1', 'Kari Nordmann')}${pt('2', 'overgang', 'sibTrans')}${pt('3', 'Per Hansen')}</dgm:ptLst></dgm:dataModel>`;
  const cx =
    `${DEKL}<cx:chartSpace xmlns:cx="${CX}" xmlns:a="${A}"><cx:chartData><cx:data id="0"><cx:strDim type="cat"><cx:f>Ark1!$A$2:$A$3</cx:f><cx:lvl ptCount="2"><cx:pt idx="0">Oslo</cx:pt><cx:pt idx="1">Bergen</cx:pt></cx:lvl></cx:strDim>` +
    `<cx:numDim type="val"><cx:lvl ptCount="2"><cx:pt idx="0">12</cx:pt><cx:pt idx="1">7</cx:pt></cx:lvl></cx:numDim></cx:data></cx:chartData><cx:chart><cx:title><cx:tx><cx:txData><cx:v>Saker per by</cx:v></cx:txData></cx:tx></cx:title>` +
    `<cx:plotArea><cx:plotAreaRegion><cx:series layoutId="waterfall"><cx:tx><cx:txData><cx:v>Ola Nordmann</cx:v></cx:txData></cx:tx><cx:dataId val="0"/></cx:series></cx:plotAreaRegion></cx:plotArea></cx:chart></cx:chartSpace>`;
  const ramme = (id: number, uri: string, innhold: string) =>
    `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="${id}" name="R${id}"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="4572000" cy="3429000"/></p:xfrm><a:graphic><a:graphicData uri="${uri}">${innhold}</a:graphicData></a:graphic></p:graphicFrame>`;
  const lysbilde =
    ramme(
      4,
      'http://schemas.openxmlformats.org/drawingml/2006/diagram',
      `<dgm:relIds xmlns:dgm="${DGM}" r:dm="rIdD"/>`,
    ) +
    `<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice xmlns:cx1="http://schemas.microsoft.com/office/drawing/2015/9/8/chartex" Requires="cx1">` +
    ramme(5, CX, `<cx:chart xmlns:cx="${CX}" r:id="rIdX"/>`) +
    `</mc:Choice><mc:Fallback>${form(5, 'R5', xfrm(0, 0, 10, 10), `<a:p>${run('Diagrammet kan ikke vises')}</a:p>`)}</mc:Fallback></mc:AlternateContent>`;
  const { visning, fil } = await vis({
    lysbilder: [lysbilde],
    lysbilderels: [
      [
        ['rIdD', 'diagramData', '../diagrams/data1.xml'],
        ['rIdX', 'http://schemas.microsoft.com/office/2014/relationships/chartEx', '../charts/chartEx1.xml'],
      ],
    ],
    ekstra: { 'ppt/diagrams/data1.xml': data, 'ppt/charts/chartEx1.xml': cx },
  });
  const smart = visning.rot.querySelector('.pptx-smartart')!;
  assert.equal(smart.querySelector('.pptx-objekt.nt')!.textContent, 'SmartArt');
  assert.deepEqual(
    [...smart.querySelectorAll('.pptx-tekst')].map((t) => tekstAv(t)),
    ['Kari Nordmann', 'Per Hansen'],
  );
  const d = visning.rot.querySelector('.pptx-diagram')!;
  assert.equal(d.querySelector('.pptx-diagramtittel')!.textContent, 'Saker per by');
  assert.deepEqual(
    [...d.querySelectorAll('.pptx-forklaring span, .pptx-kategorier span')].map((s) => s.textContent).sort(),
    ['Bergen', 'Ola Nordmann', 'Oslo'],
  );
  const strip = visning.stripe!.querySelector('[data-innhold="diagramdata"]')!;
  assert.deepEqual(
    [...strip.querySelectorAll('p')].map((p) => p.textContent),
    ['Ola Nordmann', 'Oslo: 12', 'Bergen: 7'],
  );
  // Category and value are the file's texts, each on its own; the colon is ours.
  assert.deepEqual(
    [...strip.querySelectorAll('p')].map((p) => tekstAv(p)),
    ['Ola Nordmann', 'Oslo12', 'Bergen7'],
  );
  const dk = dekket(visning, fil);
  for (const t of ['Kari Nordmann', 'Per Hansen']) {
    const i = fil.text.indexOf(t);
    assert.ok(i >= 0 && dk[i] === 1, t);
  }
});

test('a shape filled with a picture shows it under its text, with its faces, clipped to its ellipse', async () => {
  const fylt = form(
    2,
    'Portrett',
    `${xfrm(0, 0, 914400, 914400)}<a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom><a:blipFill><a:blip r:embed="rIdB"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>`,
    `<a:p>${run('Kari Nordmann')}</a:p>`,
  );
  const { visning } = await vis(
    {
      lysbilder: [fylt],
      lysbilderels: [[['rIdB', 'image', '../media/image1.png']]],
      ekstra: { 'ppt/media/image1.png': new Uint8Array(PNG) },
    },
    { medier: { 'ppt/media/image1.png': { ansikter: [{ x: 0.2, y: 0.2, b: 0.5, h: 0.5 }] } } },
  );
  const f = visning.rot.querySelector('.pptx-lag-egne .pptx-form')!;
  const bilde = f.firstElementChild as HTMLElement;
  assert.ok(bilde.classList.contains('pptx-bilde'));
  assert.equal(bilde.style.borderRadius, '50%');
  assert.match(bilde.querySelector('img')!.src, /^blob:/);
  assert.equal(bilde.querySelectorAll('.pptx-ansiktsflate .ansikt').length, 1);
  assert.equal(tekstAv(f.querySelector('.pptx-tekst')!), 'Kari Nordmann');
  visning.lukk?.();
});
