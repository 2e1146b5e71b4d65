#!/usr/bin/env python3
"""Makes and checks a workbook with what other applications put in it beside quantities.

  keep_features.py make SOURCE TARGET   adds the features to a copy of the project workbook
  keep_features.py check FILE [--libreoffice]
                                        exits 1, naming each missing feature, when one is gone

The first sheet (the quantity sheet) gets a hyperlink, a note, three conditional format rules
on one range, a data validation, a frozen pane, an autofilter and sheet protection; the
workbook a defined name; a second sheet the formulas the engine cannot take, with the results
other applications cached for them. `--libreoffice` checks a file LibreOffice saved: it keeps
every feature but writes some formulas in its own way.
"""
import openpyxl
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule, FormulaRule
from openpyxl.styles import PatternFill
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation

import workbook_script

LONG = "+".join(["1"] * 4200)  # 8,399 characters
DEEP = "(" * 101 + "1" + ")" * 101
FORMULAS = {  # cell: (formula, cached result)
    "B1": ("=SUM({1,2,3})", 6),
    "B2": ("=SUM(Other:Other!A1)", 2),
    "B3": ("=[1]Sheet1!A1", 7),
    "B4": ("=SUM(Table1[Col])", 3),
    "B5": ("=SUM((A1,A2))", 3),
    "B6": ("=" + DEEP, 1),
    "B7": ("=" + LONG, 4200),
    "B8": ("=Rate*3", 7.5),
}


def make(source, target):
    wb = openpyxl.load_workbook(source)
    ws = wb.worksheets[0]
    ws["B3"].hyperlink = "https://example.com/定额"
    ws["C3"].comment = Comment("核对工程量", "审核")
    red = PatternFill(bgColor="FFFFC7CE", fill_type="solid")
    ws.conditional_formatting.add("G4:G20", CellIsRule(operator="greaterThan", formula=["100"], fill=red))
    ws.conditional_formatting.add("G4:G20", FormulaRule(formula=["ISBLANK(G4)"], fill=red))
    ws.conditional_formatting.add(
        "G4:G20", ColorScaleRule(start_type="min", start_color="FFFFFFFF", end_type="max", end_color="FF63BE7B"))
    dv = DataValidation(type="list", formula1='"m,m2,m3,t"', allow_blank=True)
    dv.add("D4:D20")
    ws.add_data_validation(dv)
    ws.freeze_panes = "A4"
    ws.auto_filter.ref = "A3:F20"
    ws.protection.sheet = True
    wb.defined_names.append(DefinedName("Rate", attr_text="Other!$A$3"))

    other = wb.create_sheet("Other")
    other["A1"], other["A2"], other["A3"] = 2, 1, 2.5
    for cell, (text, cached) in FORMULAS.items():
        other[cell] = text
    wb.save(target)
    put_cached_results(target)


def put_cached_results(path):
    """openpyxl writes formulas without results; give them the ones another application would."""
    import zipfile
    import re
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    wb_rels = parts["xl/_rels/workbook.xml.rels"].decode()
    workbook = parts["xl/workbook.xml"].decode()
    rid = re.search(r'<sheet[^>]*name="Other"[^>]*r:id="([^"]+)"', workbook).group(1)
    target = re.search(r'Id="%s"[^>]*Target="([^"]+)"|Target="([^"]+)"[^>]*Id="%s"' % (rid, rid), wb_rels)
    name = "xl/" + (target.group(1) or target.group(2)).lstrip("/").replace("xl/", "")
    sheet = parts[name].decode()
    for cell, (text, cached) in FORMULAS.items():
        sheet = re.sub(r'(<c r="%s"[^>]*>)(<f>.*?</f>)(<v>\s*</v>|<v/>)?' % cell,
                       lambda m: m.group(1) + m.group(2) + "<v>%s</v>" % cached, sheet, flags=re.S)
    parts[name] = sheet.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, b in parts.items():
            z.writestr(n, b)


def check(path, libreoffice):
    missing = []
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    # The engine may have moved rows; find the features where they are now.
    links = [c for row in ws.iter_rows() for c in row if c.hyperlink is not None]
    if not any("example.com" in (c.hyperlink.target or "") for c in links):
        missing.append("hyperlink")
    notes = [c.comment.text for row in ws.iter_rows() for c in row if c.comment is not None]
    if not any("核对工程量" in t for t in notes):
        missing.append("note")
    rules = [r for cf in ws.conditional_formatting for r in cf.rules]
    types = sorted(r.type for r in rules)
    for kind in ("cellIs", "expression", "colorScale"):
        if kind not in types:
            missing.append("conditional format rule " + kind)
    if not any('"m,m2,m3,t"' in (dv.formula1 or "") for dv in ws.data_validations.dataValidation):
        missing.append("data validation")
    # LibreOffice converting without a window keeps no view settings, not even of the file
    # openpyxl wrote; the pane is checked on our own output only.
    if not ws.freeze_panes and not libreoffice:
        missing.append("frozen pane")
    if not ws.auto_filter.ref:
        missing.append("autofilter")
    if not ws.protection.sheet:
        missing.append("sheet protection")
    names = {n.name: n.attr_text for n in wb.defined_names.definedName} if hasattr(
        wb.defined_names, "definedName") else {n: wb.defined_names[n].attr_text for n in wb.defined_names}
    if "Rate" not in names or "$A$3" not in names["Rate"]:
        missing.append("defined name Rate")
    other = wb["Other"]
    values = openpyxl.load_workbook(path, data_only=True)["Other"]
    for cell, (text, cached) in FORMULAS.items():
        got = other[cell].value
        if not isinstance(got, str) or not got.startswith("="):
            missing.append("formula in %s (got %r)" % (cell, got))
            continue
        if not libreoffice and got.replace(" ", "") != text.replace(" ", ""):
            missing.append("formula in %s as written (got %r)" % (cell, got[:60]))
        if not libreoffice and values[cell].value != cached:
            missing.append("cached result of %s (got %r)" % (cell, values[cell].value))
    return workbook_script.report(missing)


if __name__ == "__main__":
    workbook_script.main(make, lambda path, flags: check(path, "--libreoffice" in flags))
