"""Prints what an .xlsx file holds as JSON, read by openpyxl: an independent reader for the export tests."""
import datetime
import json
import sys

import openpyxl


def cell_info(c):
    v = c.value
    if isinstance(v, datetime.datetime):
        kind, v = "d", v.isoformat(sep=" ")
    elif isinstance(v, bool):
        kind = "b"
    elif isinstance(v, (int, float)):
        kind = "n"
    elif v is None:
        kind = "e"
    else:
        kind = "s"
    sides = {c.border.left.style, c.border.right.style, c.border.top.style, c.border.bottom.style}
    return {
        "v": v,
        "t": kind,
        "bold": bool(c.font.b),
        "size": float(c.font.sz) if c.font.sz else None,
        "align": c.alignment.horizontal or "general",
        "format": c.number_format,
        "border": "thin" if sides == {"thin"} else ("none" if sides == {None} else "mixed"),
    }


def sheet_info(ws):
    return {
        "name": ws.title,
        "landscape": ws.page_setup.orientation == "landscape",
        "merges": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
        "heights": {str(k): d.height for k, d in ws.row_dimensions.items() if d.height is not None},
        "max_row": ws.max_row,
        "cells": {c.coordinate: cell_info(c) for row in ws.iter_rows() for c in row if c.has_style or c.value is not None},
    }


book = openpyxl.load_workbook(sys.argv[1])
json.dump({"sheets": [sheet_info(ws) for ws in book.worksheets]}, sys.stdout, ensure_ascii=False)
