#!/usr/bin/env python3
"""make_native_formula_workbook.py ROWS OUT.xlsx

The installation workbook of the benchmarks (bench/installation_workbook.hpp) as another
spreadsheet application would hold it: the same rows and texts, but every quantity in column E
is a native formula, so that an application that recalculates on load does the work our engine
does. A variable row computes =ROUND(3.6*k,2); an item row =ROUND(E<variable row>*0.24+n,2);
a total row =ROUND(E<item>+E<item>+...,2) over the items ticked into it. No cached results are
stored: the application has to compute them. Written with the standard library only.
"""
import sys
import zipfile
from xml.sax.saxutils import escape


def column_cells(row, cells):
    out = []
    for col, kind, value in cells:
        ref = f"{col}{row}"
        if kind == "n":
            out.append(f'<c r="{ref}"><v>{value}</v></c>')
        elif kind == "s":
            out.append(f'<c r="{ref}" t="inlineStr"><is><t>{escape(value)}</t></is></c>')
        else:
            out.append(f'<c r="{ref}"><f>{escape(value)}</f></c>')
    return f'<row r="{row}">' + "".join(out) + "</row>"


def sheet_rows(items):
    rows = []
    reference = 1
    row = 4
    block = 0
    while row < items + 4:
        variable_row = row
        k = block % 7 + 2
        rows.append(column_cells(row, [("C", "s", "轴线"), ("E", "f", f"ROUND(3.6*{k},2)"),
                                       ("F", "s", f"3.6[轴线长]*{k}"), ("O", "s", f"<V{block}>")]))
        row += 1
        taken = 2 + block % 9
        ticked = []
        n = 0
        while n < 10 and row < items + 4:
            cells = [("A", "n", row), ("C", "s", "√管道"),
                     ("E", "f", f"ROUND(E{variable_row}*0.24+{n},2)"),
                     ("F", "s", f"<V{block}>*0.24+{n}")]
            if n < taken:
                cells.append(("AA", "s", f"&{reference}"))
                ticked.append(row)
                reference += 1
            rows.append(column_cells(row, cells))
            n += 1
            row += 1
        if row >= items + 4:
            break
        total = "+".join(f"E{r}" for r in ticked)
        rows.append(column_cells(row, [("C", "s", "管道"), ("E", "f", f"ROUND({total},2)"),
                                       ("F", "s", "0"), ("G", "s", "*合计")]))
        row += 1
        block += 1
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_native_formula_workbook.py ROWS OUT.xlsx")
    items = int(sys.argv[1])
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel_ns = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    pkg = "http://schemas.openxmlformats.org/package/2006"
    doc = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    sheet = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet {ns}><sheetData>'
             + "".join(sheet_rows(items)) + "</sheetData></worksheet>")
    empty = f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet {ns}><sheetData/></worksheet>'
    parts = {
        "[Content_Types].xml":
            f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="{pkg}/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '</Types>',
        "_rels/.rels":
            f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{pkg}/relationships">'
            f'<Relationship Id="rId1" Type="{doc}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml":
            f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook {ns} {rel_ns}><sheets>'
            '<sheet name="Sheet1" sheetId="1" r:id="rId1"/><sheet name="other" sheetId="2" r:id="rId2"/>'
            '</sheets><calcPr fullCalcOnLoad="1"/></workbook>',
        "xl/_rels/workbook.xml.rels":
            f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{pkg}/relationships">'
            f'<Relationship Id="rId1" Type="{doc}/worksheet" Target="worksheets/sheet1.xml"/>'
            f'<Relationship Id="rId2" Type="{doc}/worksheet" Target="worksheets/sheet2.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": sheet,
        "xl/worksheets/sheet2.xml": empty,
    }
    with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


if __name__ == "__main__":
    main()
