#!/usr/bin/env python3
"""Writes zodedev_golden.dtw, the working file of a sample invoice, from the file layout alone.

Little-endian; texts as an int32 byte count and their code page 1250 bytes; of the nine sums only
the low four bytes of each double. The sums are those the recapitulation gives for the items at
21 % basic, 15 % reduced and 0 % zero rate, prices without VAT, total rounded to whole units.

Run: python3 make_zodedev_golden.py  (writes the file beside this script)
"""
import os
import struct


def i32(v):
    return struct.pack("<i", v)


def f64(v):
    return struct.pack("<d", v)


def text(s):
    b = s.encode("cp1250")
    return i32(len(b)) + b


def low4(v):
    return struct.pack("<d", v)[:4]


SELECTED, FOUND, MOVED = 1, 2, 4

# (row number 1-351, name, unit price, quantity, flags, unit, VAT code byte)
ROWS = [
    (1, "Šroubovák křížový", 50.0, 2.0, SELECTED, "ks", b"Z"),
    (2, "Montáž a oživení", 100.0, 1.0, SELECTED | FOUND, "hod", b"Z"),
    (3, "Přenesená dodávka", 80.0, 1.0, SELECTED | MOVED, "ks", b"p"),
    (4, "Vývoz mimo EU", 10.0, 1.0, SELECTED, "ks", b"0"),
    (5, "Správní poplatek", 12.34, 1.0, SELECTED, "", b"N"),
    (6, "Neoznačený řádek", 999.0, 1.0, 0, "ks", b"Z"),
    (7, "Řádek bez kódu", 5.0, 1.0, SELECTED, "ks", b"\x00"),
    (8, "Malé n", 7.0, 1.0, SELECTED, "ks", b"n"),
    (311, "Záloha č. 12", -100.0, 1.0, SELECTED | FOUND | MOVED, "", b"Z"),
]

# Recapitulation: basic 50*2 + 100 - 100 = 100 (VAT 21), reduced = reverse charge 80 (VAT 0),
# zero 10, outside VAT 12.34; total 121 + 80 + 10 + 12.34 = 223.34, rounded 223.
base_zero, base_reduced, base_basic = 10.0, 80.0, 100.0
vat_reduced, vat_basic = 0.0, 21.0
outside_vat = 0.0 + 12.34
gross_reduced, gross_basic = 80.0, 121.0
total = 223.0

out = bytearray()
out += text("FA")                # series code
out += i32(2024017)              # number
out += i32(20240115)             # VAT date
out += i32(20240129)             # due date
out += i32(20240115)             # issue date
out += text("0308")              # constant symbol
out += text("CZK")               # currency
out += text("Obj. č. 45/2024")   # order number
out += text("Žluťoučký kůň s.r.o. - Třebíč")
for s in (base_zero, base_reduced, base_basic, total, vat_reduced, vat_basic, outside_vat,
          gross_reduced, gross_basic):
    out += low4(s)
out += text("Sklad Příbram - Příbram")                   # recipient
out += text("Děkujeme za Vaši objednávku.")              # TEXT 2
out += text("Text osm")                                  # text 8
out += text("")                                          # text 9
out += text("Fakturujeme Vám za dodané zboží:\r\nřádek 2")  # TEXT 1
out += text("Převodem")                                  # payment method
out += i32(1)                                            # total rounding
out += i32(3)                                            # VAT rounding
out += i32(0)                                            # prices include VAT

rows = {r[0]: r for r in ROWS}
for n in range(1, 352):
    if n in rows:
        _, name, price, qty, flags, unit, code = rows[n]
    else:
        name, price, qty, flags, unit, code = "", 0.0, 0.0, 0, "", b"\x00"
    out += f64(price * qty) + code + f64(price) + text(unit) + f64(qty) + text(name) + i32(flags)

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zodedev_golden.dtw")
with open(path, "wb") as f:
    f.write(out)
print(path, len(out))
