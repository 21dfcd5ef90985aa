#!/usr/bin/env python3
"""Reads a table's CSV, HTML and XML exports back with Python's own readers and compares every
column name and value with the expected ones.

usage: ReadBackExports.py EXPECTED CSV HTM XML

EXPECTED holds one line of column names, then one line per record: each value as the hex digits
of its code page 1250 bytes ("-" for an empty value), separated by blanks. Prints each difference
and ends with 1 when there is one.
"""
import csv
import re
import sys
import xml.etree.ElementTree as ElementTree
from html.parser import HTMLParser


def read_expected(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f.read().splitlines():
            rows.append(["" if v == "-" else bytes.fromhex(v).decode("cp1250") for v in line.split(" ")])
    return rows[0], rows[1:]


def read_csv(path):
    # newline="" hands line breaks inside quoted values to the reader as they are in the file.
    with open(path, encoding="cp1250", newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


class TableReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
            self.cell = None
        elif tag in ("td", "th") and self.rows:
            self.rows[-1].append("")
            self.cell = len(self.rows[-1]) - 1

    def handle_endtag(self, tag):
        if tag in ("tr", "td", "th"):
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.rows[-1][self.cell] += data


def read_html(path):
    with open(path, "rb") as f:
        raw = f.read()
    # As a browser does: the character set a meta element declares in the file's head.
    found = re.search(rb"<meta[^>]*charset=[\"']?([A-Za-z0-9_-]+)", raw[:1024], re.IGNORECASE)
    if not found:
        raise ValueError("no character set declared in a meta element")
    reader = TableReader()
    reader.feed(raw.decode(found.group(1).decode("ascii")))
    reader.close()
    return reader.rows[0], reader.rows[1:]


def read_xml(path):
    root = ElementTree.parse(path).getroot()
    names, rows = [], []
    for record in root:
        names = [child.tag for child in record]
        rows.append([child.text or "" for child in record])
    return names, rows


def main():
    expected_names, expected_rows = read_expected(sys.argv[1])
    faults = []
    for kind, reader, path in (("CSV", read_csv, sys.argv[2]), ("HTML", read_html, sys.argv[3]),
                               ("XML", read_xml, sys.argv[4])):
        try:
            names, rows = reader(path)
        except Exception as error:  # a file a reader refuses is a fault of its own
            faults.append(f"{kind}: not read: {error}")
            continue
        if names != expected_names:
            faults.append(f"{kind}: columns {names!r}, expected {expected_names!r}")
        if len(rows) != len(expected_rows):
            faults.append(f"{kind}: {len(rows)} records, expected {len(expected_rows)}")
        for number, (row, expected) in enumerate(zip(rows, expected_rows)):
            if row != expected:
                faults.append(f"{kind}: record {number}: {row!r}, expected {expected!r}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
