#!/usr/bin/python3
"""Makes assets/termins.xml, the term table, from tools/termins.txt.

The file is an XML spreadsheet (Workbook, Worksheet, Table, one Row per term: the key in the
first Cell, the text in the second), the form a spreadsheet program saves and the game reads.
Run it from anywhere:

    /usr/bin/python3 tools/make_termins.py          # writes the file
    /usr/bin/python3 tools/make_termins.py --check  # fails when the file is out of date
"""

import os
import sys
from xml.sax.saxutils import escape

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE = os.path.join(ROOT, "tools", "termins.txt")
OUT = os.path.join(ROOT, "assets", "termins.xml")


def cell(text):
    return '<Cell><Data ss:Type="String">%s</Data></Cell>' % escape(text)


def formatted_cell(runs):
    fonts = "".join("<Font>%s</Font>" % escape(run) for run in runs)
    return '<Cell><Data ss:Type="String"></Data><ss:Data ss:Type="String">%s</ss:Data></Cell>' % fonts


def build():
    rows = []
    with open(SOURCE, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            columns = line.split("\t")
            if len(columns) < 2 or not columns[0]:
                sys.exit("%s:%d: expected key TAB text" % (SOURCE, number))
            key, text = columns[0], columns[1]
            if len(columns) > 2 and columns[2] == "runs":
                rows.append("   <Row>%s%s</Row>" % (cell(key), formatted_cell(text.split("|"))))
            else:
                rows.append("   <Row>%s%s</Row>" % (cell(key), cell(text)))
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<Workbook>",
        ' <Worksheet ss:Name="Terms">',
        "  <Table>",
        *rows,
        "  </Table>",
        " </Worksheet>",
        "</Workbook>",
        "",
    ])


def main():
    text = build()
    if "--check" in sys.argv[1:]:
        with open(OUT, encoding="utf-8") as current:
            if current.read() != text:
                sys.exit("assets/termins.xml is out of date: run tools/make_termins.py")
        return
    with open(OUT, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()
