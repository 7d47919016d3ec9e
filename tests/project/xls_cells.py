#!/usr/bin/python3
"""Reads an .xls workbook with xlrd (a reader independent of ours and of freexl) and prints every sheet's
name, size and non-empty cells as JSON. Numbers are printed with repr(), which round-trips a double exactly,
followed by the number format xlrd finds for the cell and the text a spreadsheet shows under it (null where
General leaves that to the column's width).
Usage: xls_cells.py workbook.xls"""
import decimal
import json
import re
import sys

import xlrd

# Excel's number format codes, as far as the exports use them: one section, a literal prefix (quoted or
# escaped characters), digits with thousands separators and a fixed count of decimals, or a mantissa of one
# digit and decimals with an exponent (E+ shows the exponent's sign always, E- only when negative).
FIXED = re.compile(r'^(?P<lit>(?:"[^"]*"|\\.)*)(?P<int>[#0,]*)(?P<point>\.(?P<dec>0*))?$')
SCIENTIFIC = re.compile(r'^(?P<lit>(?:"[^"]*"|\\.)*)0(?P<point>\.(?P<dec>0*))?E(?P<sign>[+-])(?P<exp>0+)$')
decimal.getcontext().prec = 400  # every digit of a double to 30 decimals


def literal(text):
    out, i = "", 0
    while i < len(text):
        if text[i] == '"':
            end = text.index('"', i + 1)
            out += text[i + 1:end]
            i = end + 1
        else:
            out += text[i + 1]
            i += 2
    return out


def significant(value):
    # A spreadsheet shows at most 15 significant digits of a number (the double's shortest text), the rest as
    # zeros, rounding half away from zero.
    d = decimal.Decimal(repr(value))
    if d == 0:
        return d
    return d.quantize(decimal.Decimal(1).scaleb(d.adjusted() - 14), rounding=decimal.ROUND_HALF_UP)


def rounded(value, places):
    return significant(value).quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP)


def shown(value, fmt):
    if fmt == "General":
        return "%d" % value if value == int(value) and abs(value) < 1e11 else None
    sign = "-" if value < 0 else ""
    magnitude = abs(value)
    m = FIXED.match(fmt)
    if m and m.group("int") + (m.group("point") or ""):
        places = len(m.group("dec") or "")
        digits = format(rounded(magnitude, places), "f")
        whole, _, fraction = digits.partition(".")
        least = m.group("int").count("0")
        whole = whole.lstrip("0").rjust(least, "0")
        if "," in m.group("int"):
            whole = format(int(whole or "0"), ",") if whole else ""
        return sign + literal(m.group("lit")) + whole + ("." + fraction if m.group("point") else "")
    m = SCIENTIFIC.match(fmt)
    if m:
        places = len(m.group("dec") or "")
        exponent = 0
        mantissa = rounded(0.0, places)
        if magnitude != 0:
            d = significant(magnitude)
            exponent = d.adjusted()
            mantissa = d.scaleb(-exponent).quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP)
            if mantissa >= 10:
                exponent += 1
                mantissa = d.scaleb(-exponent).quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP)
        text = format(mantissa, "f")
        if m.group("point") and places == 0:
            text += "."
        exponent_sign = "-" if exponent < 0 else ("+" if m.group("sign") == "+" else "")
        return (sign + literal(m.group("lit")) + text + "E" + exponent_sign
                + str(abs(exponent)).rjust(len(m.group("exp")), "0"))
    raise ValueError("number format %r is not one the test reads" % fmt)


def main():
    # Ragged rows: each row is as long as its last cell, so a sparse sheet is not walked cell by cell.
    book = xlrd.open_workbook(sys.argv[1], ragged_rows=True, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                    cells.append([r + 1, c + 1, "number", repr(cell.value), fmt, shown(cell.value, fmt)])
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    cells.append([r + 1, c + 1, "text", cell.value])
                else:
                    cells.append([r + 1, c + 1, "type %d" % cell.ctype, str(cell.value)])
        sheets.append({"name": sheet.name, "rows": sheet.nrows, "cols": sheet.ncols, "cells": cells})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
