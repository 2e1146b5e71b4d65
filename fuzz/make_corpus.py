#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/*). The seeds are committed; run
this again after changing it. Regression inputs that the fuzzers found are kept beside the
seeds under names starting with "found-" and are not touched here."""
import io
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml"

PARTS = [
    ("[Content_Types].xml",
     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
     '<Default Extension="xml" ContentType="application/xml"/>'
     f'<Override PartName="/xl/workbook.xml" ContentType="{CT}.sheet.main+xml"/>'
     f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="{CT}.worksheet+xml"/>'
     f'<Override PartName="/xl/sharedStrings.xml" ContentType="{CT}.sharedStrings+xml"/>'
     f'<Override PartName="/xl/styles.xml" ContentType="{CT}.styles+xml"/></Types>'),
    ("_rels/.rels",
     f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" '
     f'Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
    ("xl/workbook.xml",
     f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
     '<sheet name="工程量" sheetId="1" r:id="rId1"/></sheets><definedNames>'
     '<definedName name="Rate">\'工程量\'!$B$1</definedName></definedNames></workbook>'),
    ("xl/_rels/workbook.xml.rels",
     f'<Relationships xmlns="{PKG}">'
     f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
     f'<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
     f'<Relationship Id="rId3" Type="{REL}/styles" Target="styles.xml"/></Relationships>'),
    ("xl/sharedStrings.xml",
     f'<sst xmlns="{MAIN}" count="2" uniqueCount="2"><si><t>管道安装</t></si>'
     '<si><r><rPr><b/></rPr><t xml:space="preserve">m &amp; _x0009_</t></r></si></sst>'),
    ("xl/styles.xml",
     f'<styleSheet xmlns="{MAIN}"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/>'
     '</numFmts><fonts count="1"><font><sz val="11"/><name val="宋体"/></font></fonts>'
     '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
     '<borders count="1"><border/></borders><cellXfs count="2"><xf numFmtId="0"/>'
     '<xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>'),
    ("xl/worksheets/sheet1.xml",
     f'<worksheet xmlns="{MAIN}"><sheetViews><sheetView workbookViewId="0">'
     '<pane ySplit="1" topLeftCell="A2" state="frozen"/></sheetView></sheetViews>'
     '<cols><col min="1" max="2" width="12" customWidth="1"/></cols><sheetData>'
     '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>3.6</v></c>'
     '<c r="C1" t="inlineStr"><is><t>内联</t></is></c></row>'
     '<row r="2"><c r="A2"><f>SUM(B1:B1)*Rate+1%</f><v>12.96</v></c>'
     '<c r="B2"><f t="shared" ref="B2:B3" si="0">B1*2</f><v>7.2</v></c>'
     '<c r="C2" t="s"><v>1</v></c><c r="D2" t="b"><v>1</v></c><c r="E2" t="e"><v>#N/A</v></c></row>'
     '<row r="3"><c r="B3"><f t="shared" si="0"/><v>0</v></c>'
     '<c r="C3"><f>SUM({1,2,3})</f><v>6</v></c></row></sheetData>'
     '<mergeCells count="1"><mergeCell ref="D3:E3"/></mergeCells>'
     '<conditionalFormatting sqref="B1:B3"><cfRule type="cellIs" priority="1" operator="greaterThan">'
     '<formula>5</formula></cfRule></conditionalFormatting>'
     '<hyperlinks><hyperlink ref="A1" location="\'工程量\'!B2"/></hyperlinks>'
     '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
     '<extLst><ext uri="{00000000-0000-0000-0000-000000000000}"><x/></ext></extLst></worksheet>'),
]

FORMULAS = [
    "0=SUM(A1:B5)*$C$3+Sheet2!A1", "0=ROUND(2.675,2)-1E+3%", '0=IF(A1>=0,"a""b",#N/A)',
    "1=R[-1]C*2+RC[2]", "1='My sheet'!R1C1:R2C2", "0=-2^2&TRUE<>FALSE",
    "0=MOD(-3,2)/CEILING(.5,1)", "1=SUM(C1,R2:R3,R,C)", "0=AND(A:A,1:2,OR(0,,1))",
    "0=LOG(8,2)+PI()+Foo(1)+bar", "0=A1:A3", "0=VLOOKUP(2,A1:B3,2,FALSE)&TEXT(1.5,\"0.00\")",
    "0=SUMIF(A1:A7,\">1\",A1:A7)+COUNTIF(A:A,\"<>\")", "1=IF(RC[-1]>0,R1C1,-R2C2%)",
    "0=((1+2)*(3-4))/-(5)", "0=2" + "%" * 40, "0=" + "(" * 20 + "1" + ")" * 20,
    "0=IFERROR(1/0,\"零\")", "0=C?", "1=R?+1", "0=A1?",
]


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def zipped(parts, method):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 2, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, text.encode())
    return out.getvalue()


def main():
    corpus = os.path.join(HERE, "corpus")
    for i, text in enumerate(FORMULAS):
        write(os.path.join(corpus, "formula"), f"seed-{i:02}", text.encode())
    records = "".join(f"=== {name}\n{text}\n" for name, text in PARTS)
    write(os.path.join(corpus, "xlsx_parts"), "seed-workbook", records.encode())
    without_strings = [p for p in PARTS if "sharedStrings" not in p[0]]
    write(os.path.join(corpus, "xlsx_parts"), "seed-no-strings",
          "".join(f"=== {n}\n{t}\n" for n, t in without_strings).encode())
    package = os.path.join(corpus, "xlsx_package")
    write(package, "seed-stored.xlsx", zipped(PARTS, zipfile.ZIP_STORED))
    write(package, "seed-deflated.xlsx", zipped(PARTS, zipfile.ZIP_DEFLATED))


if __name__ == "__main__":
    main()
