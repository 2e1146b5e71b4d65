#!/usr/bin/env python3
"""Makes and checks a project workbook whose second sheet uses the grid's last row and column.

  full_grid.py make SOURCE TARGET   a copy of the project workbook with a sheet "价格表" holding
                                    XFD1, A1048576 and a formula reading both
  full_grid.py check FILE           exits 1, naming what is missing, when a cell is gone or the
                                    quantity sheet was not computed

A supplier's price list pasted beside the quantities reaches the last row and column of the
format; `quvero recalc` must open, compute and save such a workbook with nothing lost.
"""
import openpyxl

import workbook_script

EDGE = {"XFD1": "最右列", "A1048576": 12.5}


def make(source, target):
    wb = openpyxl.load_workbook(source)
    prices = wb.create_sheet("价格表")
    prices["A1"] = "镀锌钢管DN25"
    for cell, value in EDGE.items():
        prices[cell] = value
    prices["B1"] = "=A1048576*2"
    wb.save(target)


def check(path, _flags=()):
    missing = []
    wb = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    if "价格表" not in wb.sheetnames:
        print("missing: sheet 价格表")
        return 1
    prices = wb["价格表"]
    for cell, value in EDGE.items():
        if prices[cell].value != value:
            missing.append("%s (got %r)" % (cell, prices[cell].value))
    if prices.max_row != 1048576 or prices.max_column != 16384:
        missing.append("extent A1:XFD1048576 (got %s)" % prices.dimensions)
    if str(prices["B1"].value).replace(" ", "") != "=A1048576*2":
        missing.append("formula in B1 (got %r)" % prices["B1"].value)
    if values["价格表"]["B1"].value != 25:
        missing.append("result of B1 (got %r)" % values["价格表"]["B1"].value)
    quantity = values.worksheets[0]
    if quantity["E7"].value is None:
        missing.append("computed quantity in E7 of " + quantity.title)
    return workbook_script.report(missing)


if __name__ == "__main__":
    workbook_script.main(make, check)
