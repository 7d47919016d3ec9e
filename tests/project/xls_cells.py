#!/usr/bin/python3
"""Reads an .xls workbook with xlrd (a reader independent of ours and of freexl) and prints every sheet's
name, size and non-empty cells as JSON. Numbers are printed with repr(), which round-trips a double exactly.
Usage: xls_cells.py workbook.xls"""
import json
import sys

import xlrd


def main():
    # Ragged rows: each row is as long as its last cell, so a sparse sheet is not walked cell by cell.
    book = xlrd.open_workbook(sys.argv[1], ragged_rows=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    cells.append([r + 1, c + 1, "number", repr(cell.value)])
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    cells.append([r + 1, c + 1, "text", cell.value])
                else:
                    cells.append([r + 1, c + 1, "type %d" % cell.ctype, str(cell.value)])
        sheets.append({"name": sheet.name, "rows": sheet.nrows, "cols": sheet.ncols, "cells": cells})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=True)


main()
