#!/usr/bin/env python3
"""Fixtures for bench/kontorvisning.sh: a 100-page Word document and a 2,000-row workbook.

Usage: python3 bench/lag-kontorvisning.py FOLDER [PAGES] [ROWS]   (0 leaves that file out)
Each Word page: a heading, three paragraphs with a name and a telephone number, a small table,
and a page break. Each workbook row: a name, a telephone number, an e-mail address, a street
address, a date and an amount, under a header row, with shared strings as Excel writes them.
"""
import sys
import zipfile
from xml.sax.saxutils import escape

mappe = sys.argv[1]
sider = int(sys.argv[2]) if len(sys.argv) > 2 else 100
rader = int(sys.argv[3]) if len(sys.argv) > 3 else 2000

NAVN = ['Kari Nordmann', 'Ola Hansen', 'Ingrid Berg', 'Per Johansen', 'Anne Larsen', 'Lars Andersen', 'Marit Olsen']
GATER = ['Storgata', 'Kirkeveien', 'Parkveien', 'Skolegata', 'Strandveien']
STEDER = ['0150 Oslo', '5003 Bergen', '7011 Trondheim', '4006 Stavanger', '9008 Tromsø']
CT = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>{}</Types>')
REL = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{}</Relationships>')
OD = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def word(ut):
    w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'

    def p(t, brudd=False):
        br = '<w:r><w:br w:type="page"/></w:r>' if brudd else ''
        return f'<w:p>{br}<w:r><w:t xml:space="preserve">{escape(t)}</w:t></w:r></w:p>'

    def c(t):
        return f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p(t)}</w:tc>'

    kropp = []
    for i in range(sider):
        nv = NAVN[i % len(NAVN)]
        kropp.append(p(f'Sak {i + 1}: oppfølging', brudd=i > 0))
        for j in range(3):
            kropp.append(p(f'{nv} ringte på telefon 912 34 {i % 100:02d}{j} om saken. Vi avtalte et nytt møte i neste uke, '
                           'og saksbehandleren sender et skriftlig svar med vedlegg så snart det er klart.'))
        kropp.append('<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
                     f'<w:tr>{c("Navn")}{c("Rolle")}</w:tr><w:tr>{c(nv)}{c("Innbygger")}</w:tr></w:tbl>')
    dok = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {w}><w:body>{"".join(kropp)}'
           '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr></w:body></w:document>')
    with zipfile.ZipFile(ut, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CT.format('<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'))
        z.writestr('_rels/.rels', REL.format(f'<Relationship Id="rId1" Type="{OD}/officeDocument" Target="word/document.xml"/>'))
        z.writestr('word/document.xml', dok)


def arbeidsbok(ut):
    strenger, indeks = [], {}

    def s(t):
        if t not in indeks:
            indeks[t] = len(strenger)
            strenger.append(t)
        return indeks[t]

    def kol(i):
        return 'ABCDEFGHIJ'[i]

    rad_xml = []
    hode = ['Navn', 'Telefon', 'E-post', 'Adresse', 'Dato', 'Beløp']
    rad_xml.append('<row r="1">' + ''.join(f'<c r="{kol(i)}1" t="s" s="1"><v>{s(h)}</v></c>' for i, h in enumerate(hode)) + '</row>')
    for r in range(2, rader + 2):
        n = r - 2
        nv = NAVN[n % len(NAVN)]
        e = nv.lower().replace(' ', '.').replace('ø', 'o') + f'{n}@example.no'
        adr = f'{GATER[n % len(GATER)]} {n % 90 + 1}, {STEDER[n % len(STEDER)]}'
        tel = f'9{n % 10}{(n // 10) % 10} {n % 100:02d} {(n * 7) % 1000:03d}'
        celler = [f'<c r="A{r}" t="s"><v>{s(nv)}</v></c>', f'<c r="B{r}" t="s"><v>{s(tel)}</v></c>',
                  f'<c r="C{r}" t="s"><v>{s(e)}</v></c>', f'<c r="D{r}" t="s"><v>{s(adr)}</v></c>',
                  f'<c r="E{r}" s="2"><v>{45000 + n % 700}</v></c>', f'<c r="F{r}" s="3"><v>{(n * 137) % 100000 + 0.5}</v></c>']
        rad_xml.append(f'<row r="{r}">' + ''.join(celler) + '</row>')
    ark = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
           f'<dimension ref="A1:F{rader + 1}"/><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>'
           '<cols><col min="1" max="1" width="20" customWidth="1"/><col min="2" max="2" width="14" customWidth="1"/><col min="3" max="4" width="32" customWidth="1"/><col min="5" max="6" width="12" customWidth="1"/></cols>'
           f'<sheetData>{"".join(rad_xml)}</sheetData></worksheet>')
    sst = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="{len(strenger)}" uniqueCount="{len(strenger)}">'
           + ''.join(f'<si><t>{escape(t)}</t></si>' for t in strenger) + '</sst>')
    stiler = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>'
              '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
              '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
              '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
              '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
              '</styleSheet>')
    bok = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
           f'xmlns:r="{OD}"><sheets><sheet name="Kontakter" sheetId="1" r:id="rId1"/></sheets></workbook>')
    with zipfile.ZipFile(ut, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CT.format(
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
            '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'))
        z.writestr('_rels/.rels', REL.format(f'<Relationship Id="rId1" Type="{OD}/officeDocument" Target="xl/workbook.xml"/>'))
        z.writestr('xl/workbook.xml', bok)
        z.writestr('xl/_rels/workbook.xml.rels', REL.format(
            f'<Relationship Id="rId1" Type="{OD}/worksheet" Target="worksheets/sheet1.xml"/>'
            f'<Relationship Id="rId2" Type="{OD}/sharedStrings" Target="sharedStrings.xml"/>'
            f'<Relationship Id="rId3" Type="{OD}/styles" Target="styles.xml"/>'))
        z.writestr('xl/worksheets/sheet1.xml', ark)
        z.writestr('xl/sharedStrings.xml', sst)
        z.writestr('xl/styles.xml', stiler)


if sider > 0:
    word(f'{mappe}/lang.docx')
if rader > 0:
    arbeidsbok(f'{mappe}/stor.xlsx')
