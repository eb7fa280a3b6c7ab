#!/usr/bin/env python3
"""Draws the tool bar pictures of the toolkit's menu file: one 24x24 PNG per button, named as
the menu file names its picture (IDB_SETUP.png ...). Each is a simple sign of what the button
does, in one colour on a transparent ground. Run it in this folder to make them again."""
import math
import struct
import zlib

SIZE = 24


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(sum(row, ())) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def dot(c, x, y, rgb):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        c[y][x] = rgb + (255,)


def line(c, x0, y0, x1, y1, rgb, w=2):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n)
        y = round(y0 + (y1 - y0) * i / n)
        for dx in range(w):
            for dy in range(w):
                dot(c, x + dx, y + dy, rgb)


def rect(c, x0, y0, x1, y1, rgb, fill=False):
    if fill:
        for y in range(y0, y1 + 1):
            line(c, x0, y, x1, y, rgb, 1)
    else:
        for a, b, p, q in ((x0, y0, x1, y0), (x1, y0, x1, y1), (x1, y1, x0, y1), (x0, y1, x0, y0)):
            line(c, a, b, p, q, rgb)


def circle(c, cx, cy, r, rgb):
    for i in range(120):
        a = 2 * math.pi * i / 120
        dot(c, round(cx + r * math.cos(a)), round(cy + r * math.sin(a)), rgb)
        dot(c, round(cx + (r - 1) * math.cos(a)), round(cy + (r - 1) * math.sin(a)), rgb)


BLUE, RED, GREEN, ORANGE, GREY, PURPLE = (30, 90, 200), (200, 40, 40), (30, 150, 60), (230, 130, 20), (90, 90, 90), (130, 60, 170)


def setup(c):  # a gear: ring and teeth
    circle(c, 12, 12, 7, GREY)
    for x0, y0, x1, y1 in ((12, 1, 12, 5), (12, 19, 12, 22), (1, 12, 5, 12), (19, 12, 22, 12)):
        line(c, x0, y0, x1, y1, GREY, 3)


def mredit(c):  # lines of text
    for y in (5, 10, 15, 20):
        line(c, 3, y, 20 if y != 20 else 13, y, BLUE)


def jsgxj(c):  # an I section
    rect(c, 4, 3, 19, 5, RED, True)
    rect(c, 4, 18, 19, 20, RED, True)
    rect(c, 11, 5, 12, 18, RED, True)


def doprn(c):  # a printer
    rect(c, 3, 9, 20, 17, GREY)
    rect(c, 7, 3, 16, 9, BLUE)
    rect(c, 7, 15, 16, 21, BLUE)


def proedit(c):  # a profile and a pencil
    rect(c, 3, 3, 14, 14, BLUE)
    line(c, 12, 20, 20, 12, ORANGE, 3)


def procheck(c):  # a profile and a tick
    rect(c, 3, 3, 14, 14, BLUE)
    line(c, 11, 16, 14, 20, GREEN, 3)
    line(c, 14, 20, 21, 10, GREEN, 3)


def dtitle(c):  # a title block
    rect(c, 2, 6, 21, 18, PURPLE)
    line(c, 2, 12, 21, 12, PURPLE)
    line(c, 10, 12, 10, 18, PURPLE)


def delev(c):  # an elevation mark
    line(c, 4, 8, 12, 16, RED)
    line(c, 12, 16, 20, 8, RED)
    line(c, 4, 8, 21, 8, RED)
    line(c, 12, 16, 12, 22, RED)


def dfhm(c):  # fire-proof wool: a zigzag in a band
    for i in range(5):
        line(c, 2 + 4 * i, 6 if i % 2 == 0 else 18, 6 + 4 * i, 18 if i % 2 == 0 else 6, ORANGE)


def dweld(c):  # a weld: a filled triangle on a line
    line(c, 2, 18, 21, 18, GREY)
    for y in range(8, 18):
        line(c, 12 - (y - 8), y, 12 + (y - 8) // 2, y, RED, 1)


def dcush(c):  # a setting block: a filled rectangle under a line
    line(c, 2, 8, 21, 8, GREY)
    rect(c, 6, 11, 17, 17, GREEN, True)


def dltext(c):  # a leader with text
    line(c, 3, 20, 10, 10, BLUE)
    line(c, 10, 10, 21, 10, BLUE)
    line(c, 12, 5, 20, 5, GREY)


def stattext(c):  # text and a sum sign
    line(c, 3, 4, 12, 4, BLUE)
    line(c, 3, 9, 12, 9, BLUE)
    line(c, 14, 12, 21, 12, RED)
    line(c, 14, 12, 18, 16, RED)
    line(c, 18, 16, 14, 20, RED)
    line(c, 14, 20, 21, 20, RED)


def statline(c):  # a line with dimension ticks
    line(c, 2, 12, 21, 12, GREEN)
    line(c, 2, 7, 2, 17, GREEN)
    line(c, 20, 7, 20, 17, GREEN)


for name, draw in (("IDB_SETUP", setup), ("IDB_MREDIT", mredit), ("IDB_JSGXJ", jsgxj), ("IDB_DOPRN", doprn),
                   ("IDB_PROEDIT", proedit), ("IDB_PROCHECK", procheck), ("IDB_DTITLE", dtitle),
                   ("IDB_DELEV", delev), ("IDB_DFHM", dfhm), ("IDB_DWELD", dweld), ("IDB_DCUSH", dcush),
                   ("IDB_DLTEXT", dltext), ("IDB_STATTEXT", stattext), ("IDB_STATLINE", statline)):
    c = canvas()
    draw(c)
    png(name + ".png", c)
