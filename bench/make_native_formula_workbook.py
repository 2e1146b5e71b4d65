#!/usr/bin/env python3
"""make_native_formula_workbook.py ROWS OUT.xlsx [--from BOOK.xlsx]

The installation workbook of the benchmarks (bench/installation_workbook.hpp) as another
spreadsheet application would hold it: every quantity in column E is a native formula, so that
an application that recalculates on load does the work our engine does. A variable row
computes =ROUND(3.6*k,2); an item row =ROUND(E<variable row>*0.24+n,2); a total row
=ROUND(E<item>+E<item>+...,2) over the items ticked into it. No cached results are stored:
the application has to compute them.

With --from, BOOK is the installation workbook as our engine saved it (make_installation_workbook
ROWS BOOK.xlsx) and OUT is that very file with its quantities turned into these formulas:
every other part stays as it is, so the other application reads and writes what
`quvero recalc` reads and writes (the shared strings with their phonetic guides and font runs,
styles, row heights, conditional formats, the totals' lists). Without it, OUT is a lean
workbook written from scratch: the same rows, texts as inline strings, and nothing else.
Written with the standard library only.
"""
import re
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


def layout(items):
    """Each row of the sheet in order: (row, its cells but the quantity, the quantity's formula)."""
    reference = 1
    row = 4
    block = 0
    while row < items + 4:
        variable_row = row
        k = block % 7 + 2
        yield row, [("C", "s", "轴线"), ("F", "s", f"3.6[轴线长]*{k}"),
                    ("O", "s", f"<V{block}>")], f"ROUND(3.6*{k},2)"
        row += 1
        taken = 2 + block % 9
        ticked = []
        n = 0
        while n < 10 and row < items + 4:
            cells = [("A", "n", row), ("C", "s", "√管道"), ("F", "s", f"<V{block}>*0.24+{n}")]
            if n < taken:
                cells.append(("AA", "s", f"&{reference}"))
                ticked.append(row)
                reference += 1
            yield row, cells, f"ROUND(E{variable_row}*0.24+{n},2)"
            n += 1
            row += 1
        if row >= items + 4:
            break
        total = "+".join(f"E{r}" for r in ticked)
        yield row, [("C", "s", "管道"), ("F", "s", "0"), ("G", "s", "*合计")], f"ROUND({total},2)"
        row += 1
        block += 1


def column_number(letters):
    number = 0
    for letter in letters:
        number = number * 26 + ord(letter) - ord("A") + 1
    return number


def sheet_rows(items):
    rows = []
    for row, cells, formula in layout(items):
        cells = sorted(cells + [("E", "f", formula)], key=lambda cell: column_number(cell[0]))
        rows.append(column_cells(row, cells))
    return rows


SHEET_PART = "xl/worksheets/sheet1.xml"
WORKBOOK_PART = "xl/workbook.xml"
# A quantity cell as our writer saves it: its reference, its attributes (a style), a value or none.
QUANTITY_CELL = re.compile(r'<c r="E(\d+)"((?: [a-z]+="[^"]*")*)(?:/>|>(?:<v>[^<]*</v>)?</c>)')


def with_native_quantities(sheet, formulas):
    """The sheet's text with each quantity cell of a formula row holding that formula only."""
    replaced = 0
    left = 0  # quantities of rows the layout does not know

    def replace(match):
        nonlocal replaced, left
        formula = formulas.get(int(match.group(1)))
        if formula is None:
            left += int(match.group(1)) >= 4 and "<v>" in match.group(0)
            return match.group(0)
        replaced += 1
        attributes = re.sub(r' t="[^"]*"', "", match.group(2))
        return f'<c r="E{match.group(1)}"{attributes}><f>{escape(formula)}</f></c>'

    sheet = QUANTITY_CELL.sub(replace, sheet)
    if replaced != len(formulas) or left:
        sys.exit(f"make_native_formula_workbook.py: quantity cells found for {replaced} of the "
                 f"{len(formulas)} formula rows, and {left} quantities outside them: was the "
                 "book made with as many rows?")
    return sheet


def recalculating_on_load(workbook):
    """The workbook part asking for a full recalculation when it is opened."""
    calc = '<calcPr fullCalcOnLoad="1"/>'
    if "<calcPr" in workbook:
        return re.sub(r"<calcPr\b[^>]*?/>|<calcPr\b.*?</calcPr>", calc, workbook, count=1,
                      flags=re.S)
    # calcPr follows the sheets and the defined names.
    after = "</definedNames>" if "</definedNames>" in workbook else "</sheets>"
    return workbook.replace(after, after + calc, 1)


def convert_book(items, book, out):
    formulas = {row: formula for row, _, formula in layout(items)}
    with zipfile.ZipFile(book) as source, zipfile.ZipFile(out, "w") as target:
        names = source.namelist()
        for part in (SHEET_PART, WORKBOOK_PART):
            if part not in names:
                sys.exit(f"make_native_formula_workbook.py: {book} has no {part}")
        for info in source.infolist():
            data = source.read(info)
            if info.filename == SHEET_PART:
                data = with_native_quantities(data.decode("utf-8"), formulas).encode("utf-8")
            elif info.filename == WORKBOOK_PART:
                data = recalculating_on_load(data.decode("utf-8")).encode("utf-8")
            target.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED)


def main():
    args = sys.argv[1:]
    book = None
    if len(args) == 4 and args[2] == "--from":
        book = args[3]
        args = args[:2]
    if len(args) != 2:
        sys.exit("usage: make_native_formula_workbook.py ROWS OUT.xlsx [--from BOOK.xlsx]")
    items = int(args[0])
    if book is not None:
        convert_book(items, book, args[1])
        return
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
    with zipfile.ZipFile(args[1], "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


if __name__ == "__main__":
    main()
