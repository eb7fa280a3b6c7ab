#!/usr/bin/python3
"""Draws the editor's symbol font "小符号": seven glyphs at "!" to "'" stand for the
reinforcing-bar grades I-IV, plus-minus, degree and diameter, as the texts' percent codes
%%130-%%133, %%p, %%d and %%c show them. Usage: make_symbol_font.py OUTPUT.ttf"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM, ASCENT, DESCENT, ADVANCE = 1000, 880, -120, 800


def ring(pen, cx, cy, r, w):
    """A circle of stroke width w: outer contour clockwise, inner anticlockwise."""
    for radius, clockwise in ((r + w / 2, True), (r - w / 2, False)):
        steps = range(8, 0, -1) if clockwise else range(0, 8)
        pts = []
        for k in steps:
            a0 = k * math.pi / 4
            a1 = (k - 1 if clockwise else k + 1) * math.pi / 4
            mid = (a0 + a1) / 2
            ro = radius / math.cos(math.pi / 8)
            pts.append(((cx + ro * math.cos(mid)), (cy + ro * math.sin(mid))))
        start = (cx + radius, cy)
        pen.moveTo(round_pt(start))
        for k, off in enumerate(pts):
            a1 = ((8 - k - 1) if clockwise else (k + 1)) * math.pi / 4
            pen.qCurveTo(round_pt(off), round_pt((cx + radius * math.cos(a1), cy + radius * math.sin(a1))))
        pen.closePath()


def round_pt(p):
    return (int(round(p[0])), int(round(p[1])))


def bar(pen, x0, y0, x1, y1):
    """A filled rectangle, clockwise."""
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def slash(pen, x0, y0, x1, y1, w):
    """A stroke of width w from (x0,y0) to (x1,y1), clockwise."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ox, oy = -dy / n * w / 2, dx / n * w / 2
    pts = [(x0 - ox, y0 - oy), (x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy)]
    pen.moveTo(round_pt(pts[0]))
    for p in pts[1:]:
        pen.lineTo(round_pt(p))
    pen.closePath()


CX, CY, R, W = 400, 380, 300, 60


def grade(strokes, foot, top):
    def draw(pen):
        ring(pen, CX, CY, R, W)
        xs = [CX] if strokes == 1 else [CX - 70, CX + 70]
        for x in xs:
            bar(pen, x - W // 2, CY - R - W // 2, x + W // 2, CY + R + W // 2)
        if foot:
            bar(pen, CX - 160, CY - R - W // 2 - 10, CX + 160, CY - R + W // 2 - 10)
        if top:
            bar(pen, CX - 160, CY + R - W // 2 + 10, CX + 160, CY + R + W // 2 + 10)
    return draw


def plus_minus(pen):
    bar(pen, 150, 420, 650, 480)
    bar(pen, 370, 200, 430, 700)
    bar(pen, 150, 60, 650, 120)


def degree(pen):
    ring(pen, 250, 600, 110, 50)


def diameter(pen):
    ring(pen, CX, CY, R, W)
    slash(pen, CX - R - 40, CY - R - 40, CX + R + 40, CY + R + 40, W)


GLYPHS = {
    "!": ("gradeI", grade(1, False, False)),
    '"': ("gradeII", grade(1, True, False)),
    "#": ("gradeIII", grade(2, True, False)),
    "$": ("gradeIV", grade(2, True, True)),
    "%": ("plusminus", plus_minus),
    "&": ("degree", degree),
    "'": ("diameter", diameter),
}


def main(out):
    order = [".notdef", "space"] + [name for name, _ in GLYPHS.values()]
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(order)
    cmap = {32: "space"}
    cmap.update({ord(ch): name for ch, (name, _) in GLYPHS.items()})
    fb.setupCharacterMap(cmap)
    glyphs = {}
    for name in (".notdef", "space"):
        glyphs[name] = TTGlyphPen(None).glyph()
    for name, draw in GLYPHS.values():
        pen = TTGlyphPen(None)
        draw(pen)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    metrics = {}
    glyf = fb.font["glyf"]
    for name in order:
        g = glyf[name]
        metrics[name] = (ADVANCE, getattr(g, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    fb.setupNameTable({"familyName": "小符号", "styleName": "Regular",
                       "uniqueFontIdentifier": "Lumora:小符号", "fullName": "小符号",
                       "psName": "LumoraSymbols-Regular", "version": "Version 1.0"})
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main(sys.argv[1])
