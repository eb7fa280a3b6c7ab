"""Drawings made with ezdxf, and what ezdxf's drawing add-on makes of them, for the plot test.

    ezdxf_plots.py write <folder>
        writes one drawing per DXF version (plots_<version>.dxf) with the kinds of entities a
        drawing of another program brings: lines, arcs, circles, ellipses, splines, polylines with
        widths, line types at their scales, blocks with contents on layer 0 and by block, hatches
        (solid, patterns with islands, user-defined, gradient), texts and paragraph texts in
        Chinese, dimensions of every kind in decimal, fractional and architectural units,
        leaders, multileaders, and a paper-space layout with viewports at their scales.
    ezdxf_plots.py sheets <folder>
        writes sheets.dxf as CAD writes a drawing of four sheets: the current one ("立面") with
        its viewports numbered and stacked, the others ("剖面" on a full-bleed A2 of its own,
        "节点", and "单视口", which has no view of its own, as ezdxf makes new sheets, and one
        viewport) with every viewport's number and status 0, one of them switched off by its
        flag; and sheets_numbered.dxf, the same with every sheet numbered as ezdxf draws them
        (the one switched off with status 0).
    ezdxf_plots.py styles <folder>
        writes own_style.dxf, a sheet ("立面", A3) whose page setup names the plot style table
        facade.ctb, written beside it (colour 1 plots blue and 1 mm wide), with a viewport on
        model space's red line across it at 1:1; and elsewhere/missing_style.dxf, the same naming
        missing.ctb, which is nowhere.
    ezdxf_plots.py texts <folder>
        writes texts.dxf: single-line texts (one narrowed, one Chinese), a paragraph text, a
        paragraph text that wraps at its width, a dimension and a multileader, each text at a
        height of its own and in capitals and digits, so that their ink is as high as their
        capitals; and tabs.dxf: texts and paragraph texts with tabs (as CAD writes them, "^I",
        and as they stand) and tab stops of their own, a Chinese paragraph text that wraps
        between its characters, one whose first word is wider than its width and one whose tab
        stop lies beyond its width.
    ezdxf_plots.py kinds <folder>
        writes kinds.dxf, of what ezdxf draws too: a wipeout over a circle and a line (frames
        hidden), a gradient in true colours, a ray, a construction line and a subdivision mesh;
        and kinds_host.dxf (R2010), of what the host draws alone: a wipeout with its frame
        shown, a feature control frame, a helix, and regions whose ACIS text gives a square with
        a round hole and a circle.
    ezdxf_plots.py raster <drawing.dxf> <layout> <width> <height> <out>
        draws the layout with ezdxf's drawing add-on on a picture of that many pixels holding
        the layout's extents and 2 % around them (the larger side fitting, centred; of a sheet
        the whole paper), ink 0 on paper 255, as a binary
        PGM <out>.pgm; <out>.json gives the window drawn and the texts: their strings, their
        boxes, the start of their baselines, their widths and their capitals' heights in pixels.
"""
import io
import json
import math
import os
import re
import struct
import sys
import zlib

import ezdxf
from ezdxf import bbox
from ezdxf.addons.drawing.backend import Backend
from ezdxf.addons.drawing.config import Configuration, LinePolicy
from ezdxf.addons.drawing.frontend import Frontend
from ezdxf.addons.drawing.properties import RenderContext
from ezdxf.math import Vec2, Vec3
from ezdxf.render import mleader
from ezdxf.tools.fonts import FontMeasurements

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def write(folder):
    for version in VERSIONS:
        doc = ezdxf.new(version, setup=True)
        doc.header["$LTSCALE"] = 2.0
        msp = doc.modelspace()
        modern = version != "R12"
        # ezdxf does not read its own drawings before R2007 back with names outside ASCII.
        unicode = version >= "R2007"
        wall, dims, fill, frozen, mark = (
            ("墙体", "标注", "填充", "冻结", "标记") if unicode else ("WALL", "DIMS", "FILL", "FROZEN", "MARK"))
        doc.layers.add(wall, color=1, linetype="DASHED")
        doc.layers.add(dims, color=3)
        doc.layers.add(fill, color=4)
        doc.layers.add(frozen, color=6).freeze()

        # Curves, in their layer's colour and line type, at the drawing's and their own scale.
        msp.add_line((0, 0), (100, 0), dxfattribs={"layer": wall})
        msp.add_line((0, 5), (100, 5), dxfattribs={"linetype": "CENTER", "ltscale": 0.5})
        msp.add_circle((20, 30), 10, dxfattribs={"color": 5})
        msp.add_arc((50, 30), 10, 0, 135)
        msp.add_line((0, 60), (100, 60), dxfattribs={"layer": frozen})
        if modern:
            msp.add_ellipse((80, 30), major_axis=(12, 4), ratio=0.5)
            msp.add_spline([(0, 70), (10, 80), (20, 70), (30, 80)])
            msp.add_lwpolyline([(40, 70, 0, 0, 0), (60, 70, 2, 0, 0.5), (70, 80, 0, 0, 0)], format="xyseb")
        else:
            msp.add_polyline2d([(40, 70), (60, 70), (70, 80)])

        # A block with contents on layer 0 by layer and by block, and on a layer of their own.
        blk = doc.blocks.new(mark)
        blk.add_line((0, 0), (10, 0))
        blk.add_line((0, 0), (0, 10), dxfattribs={"color": 0})
        blk.add_circle((5, 5), 3, dxfattribs={"layer": dims})
        msp.add_blockref(mark, (110, 0), dxfattribs={"layer": wall})
        msp.add_blockref(mark, (130, 0), dxfattribs={"color": 2, "xscale": 2, "yscale": 2, "rotation": 30})
        # A block stretched one way more than the other, turned, and mirrored: its circle, arcs
        # and elliptical arc show as the ellipses the stretch makes of them.
        oval = doc.blocks.new("OVAL")
        oval.add_circle((5, 5), 3)
        oval.add_arc((0, 0), 6, 0, 90)
        if modern:
            oval.add_ellipse((5, -5), major_axis=(4, 1), ratio=0.5, start_param=0, end_param=4)
            oval.add_lwpolyline([(0, -12, 0, 0, 1), (8, -12, 0, 0, 0), (8, -8, 0, 0, 0)], format="xyseb")
        msp.add_blockref("OVAL", (215, 115), dxfattribs={"xscale": 2, "yscale": 1, "rotation": 30})
        msp.add_blockref("OVAL", (275, 115), dxfattribs={"xscale": -1.5, "yscale": 1})

        # Hatches: a solid with an island, a pattern with an island, user-defined and doubled,
        # and a gradient.
        if modern:
            h = msp.add_hatch(color=4, dxfattribs={"layer": fill})
            h.paths.add_polyline_path([(0, 100), (40, 100), (40, 140), (0, 140)], is_closed=True, flags=1)
            h.paths.add_polyline_path([(10, 110), (30, 110), (30, 130), (10, 130)], is_closed=True, flags=16)
            p = msp.add_hatch(color=1)
            p.set_pattern_fill("ANSI31", color=1, scale=2, style=0)
            p.paths.add_polyline_path([(50, 100), (90, 100), (90, 140), (50, 140)], is_closed=True, flags=1)
            p.paths.add_polyline_path([(60, 110), (80, 110), (80, 130), (60, 130)], is_closed=True, flags=16)
            u = msp.add_hatch(color=2)
            u.set_pattern_fill("_USER", color=2, angle=30, scale=1, double=1, style=0, pattern_type=0,
                               definition=[[30, (0, 0), (-2, 3.4641), []], [120, (0, 0), (-3.4641, -2), []]])
            u.paths.add_polyline_path([(100, 100), (140, 100), (140, 140), (100, 140)], is_closed=True, flags=1)
            if version not in ("R2000",):
                g = msp.add_hatch()
                g.set_gradient((200, 30, 30), (30, 30, 200))
                g.paths.add_polyline_path([(150, 100), (190, 100), (190, 140), (150, 140)], is_closed=True, flags=1)

        # Texts and paragraph texts in Chinese.
        msp.add_text("钢立柱 A1", dxfattribs={"height": 5, "layer": dims}).set_pos((0, 160))
        if modern:
            msp.add_mtext("玻璃幕墙\\P第二行", dxfattribs={"char_height": 4, "insert": (60, 170)})

        # Dimensions in decimal, fractional and architectural units.
        dec = doc.dimstyles.duplicate_entry("Standard", "小数") if "Standard" in doc.dimstyles else None
        for name, lunit in (("分数", 5), ("英制", 4)):
            s = doc.dimstyles.duplicate_entry("Standard", name)
            s.dxf.dimlunit = lunit
            s.dxf.dimdec = 4
            s.dxf.dimzin = 0
        del dec
        msp.add_linear_dim(base=(0, 190), p1=(0, 180), p2=(60, 180), dxfattribs={"layer": dims}).render()
        msp.add_linear_dim(base=(70, 190), p1=(70, 180), p2=(72.5, 180), dimstyle="分数").render()
        msp.add_linear_dim(base=(80, 190), p1=(80, 180), p2=(118.5, 180), dimstyle="英制").render()
        msp.add_aligned_dim(p1=(130, 180), p2=(160, 200), distance=5).render()
        if modern:
            msp.add_circle((200, 30), 15)
            msp.add_radius_dim(center=(200, 30), radius=15, angle=45).render()
            msp.add_circle((240, 30), 15)
            msp.add_diameter_dim(center=(240, 30), radius=15, angle=135).render()
            msp.add_angular_dim_2l(base=(220, 90), line1=((200, 70), (240, 70)), line2=((200, 70), (230, 100))).render()
            msp.add_ordinate_x_dim(feature_location=(260, 70), offset=(0, 15)).render()

        # Leaders and multileaders.
        if modern:
            msp.add_leader([(180, 160), (190, 170), (200, 170)])
            ml = msp.add_multileader_mtext("Standard")
            ml.set_content("幕墙 ML", char_height=3)
            ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(220, 150)])
            ml.build(insert=Vec2(230, 160))

        # A sheet with two viewports on model space at their scales.
        if modern:
            layout = doc.layouts.new("立面" if unicode else "SHEET")
            layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
            layout.add_line((0, 0), (400, 0))
            layout.add_text("图纸 1", dxfattribs={"height": 5}).set_pos((10, 10))
            # Viewports on a layer that does not plot, as sheets keep them.
            vports = doc.layers.add("视口" if unicode else "VPORTS")
            vports.dxf.plot = 0
            layout.add_viewport(center=(120, 150), size=(200, 200), view_center_point=(50, 70), view_height=200,
                                dxfattribs={"layer": vports.dxf.name})
            # The second one shows the circle 3.75 times its size, and leaves out a layer the
            # first one shows.
            only = doc.layers.add("仅一" if unicode else "ONLYONE", color=1)
            msp.add_line((5, 22), (35, 22), dxfattribs={"layer": only.dxf.name})
            vp = layout.add_viewport(center=(320, 150), size=(150, 150), view_center_point=(20, 30), view_height=40,
                                     dxfattribs={"layer": vports.dxf.name})
            vp.frozen_layers = [only.dxf.name]
        doc.saveas(f"{folder}/plots_{version}.dxf")


def sheets(folder):
    doc = ezdxf.new("R2013", setup=True)
    msp = doc.modelspace()
    msp.add_circle((50, 50), 40)
    msp.add_line((0, 0), (100, 100))
    msp.add_lwpolyline([(0, 0), (100, 0), (100, 100), (0, 100)], close=True, dxfattribs={"color": 1})
    msp.add_text("MODEL", dxfattribs={"height": 5}).set_pos((10, 90))
    detail = doc.layers.add("DETAIL", color=3)
    msp.add_circle((70, 30), 5, dxfattribs={"layer": detail.dxf.name})
    vports = doc.layers.add("VPORTS")
    vports.dxf.plot = 0
    on = {"layer": vports.dxf.name}

    front = doc.layouts.new("立面")
    front.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
    front.add_line((0, 0), (400, 0))
    front.add_viewport(center=(130, 140), size=(220, 220), view_center_point=(50, 50), view_height=110, dxfattribs=on)

    section = doc.layouts.new("剖面")
    section.page_setup(size=(594, 420), margins=(0, 0, 0, 0), units="mm",
                       name="ISO_full_bleed_A2_(594.00_x_420.00_MM)", device="DWG To PDF.pc3")
    section.add_lwpolyline([(10, 10), (584, 10), (584, 410), (10, 410)], close=True)
    section.add_text("SECTION", dxfattribs={"height": 8}).set_pos((450, 30))
    section.add_viewport(center=(160, 210), size=(280, 280), view_center_point=(50, 50), view_height=105, dxfattribs=on)
    section.add_viewport(center=(450, 250), size=(150, 150), view_center_point=(70, 30), view_height=15, dxfattribs=on)
    hidden = section.add_viewport(center=(450, 100), size=(100, 80), view_center_point=(50, 50), view_height=100,
                                  dxfattribs=on)
    hidden.dxf.flags = hidden.dxf.get("flags", 0) | 0x20000

    node = doc.layouts.new("节点")
    node.page_setup(size=(297, 210), margins=(5, 5, 5, 5), units="mm")
    node.add_line((0, 0), (280, 200))
    vp = node.add_viewport(center=(140, 100), size=(160, 160), view_center_point=(50, 50), view_height=100, dxfattribs=on)
    vp.frozen_layers = [detail.dxf.name]
    # A sheet without a view of its own: its only viewport, numbered 0 below, is a view of model
    # space like any other.
    single = doc.layouts.new("单视口")
    single.add_text("ONE VIEWPORT", dxfattribs={"height": 6}).set_pos((20, 20))
    single.add_viewport(center=(200, 150), size=(200, 160), view_center_point=(50, 50), view_height=110, dxfattribs=on)
    doc.layouts.set_active_layout("立面")

    # ezdxf leaves out a viewport by its status.
    hidden.dxf.status = 0
    doc.saveas(f"{folder}/sheets_numbered.dxf")
    # As CAD writes the sheets it did not leave current.
    for name in ("剖面", "节点", "单视口"):
        for v in doc.layouts.get(name).viewports():
            v.dxf.id = 0
            v.dxf.status = 0
    doc.saveas(f"{folder}/sheets.dxf")


def styles(folder):
    from ezdxf.addons import acadctb
    os.makedirs(f"{folder}/elsewhere", exist_ok=True)
    for name, table in (("own_style", "facade.ctb"), ("elsewhere/missing_style", "missing.ctb")):
        doc = ezdxf.new("R2013", setup=True)
        doc.modelspace().add_line((0, 100), (200, 100), dxfattribs={"color": 1})
        doc.layers.add("VIEWPORTS").dxf.plot = 0  # the viewport's frame does not plot
        sheet = doc.layouts.new("立面")
        sheet.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
        sheet.dxf_layout.dxf.current_style_sheet = table
        sheet.add_viewport(center=(200, 100), size=(300, 100), view_center_point=(100, 100), view_height=100)
        doc.saveas(f"{folder}/{name}.dxf")
    ctb = acadctb.new_ctb()
    ctb[1].color = (0, 0, 255)
    ctb[1].set_lineweight(1.0)
    # Written as CAD writes it: ezdxf's own save packs the three counts of the header in the
    # machine's long (8 bytes here), where the file has 4 bytes each.
    body = io.StringIO()
    ctb.write_content(body)
    body.write(chr(0))
    text = body.getvalue().encode()
    packed = zlib.compress(text)
    with open(f"{folder}/facade.ctb", "wb") as f:
        f.write(b"PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec")
        f.write(struct.pack("<III", zlib.adler32(packed), len(text), len(packed)))
        f.write(packed)


def texts(folder):
    doc = ezdxf.new("R2013", setup=True)
    msp = doc.modelspace()
    msp.add_text("HEIGHT 10", dxfattribs={"height": 10}).set_pos((0, 0))
    msp.add_text("NARROW 8", dxfattribs={"height": 8, "width": 0.7}).set_pos((0, -20))
    msp.add_text("中国幕墙", dxfattribs={"height": 8}).set_pos((80, -20))
    msp.add_mtext("PARAGRAPH 6", dxfattribs={"char_height": 6, "insert": (0, -35)})
    msp.add_mtext("THE SWIFT BROWN FOX LEAPS OVER THE LAZY DOG AND RUNS", dxfattribs={
        "char_height": 5, "insert": (80, -35), "width": 60})
    msp.add_linear_dim(base=(0, -80), p1=(0, -95), p2=(60, -95), override={"dimtxt": 5, "dimgap": 2}).render()
    ml = msp.add_multileader_mtext("Standard")
    ml.set_content("NOTE A", char_height=7)
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(90, -110)])
    ml.build(insert=Vec2(110, -95))
    msp.add_lwpolyline([(-5, 15), (150, 15), (150, -125), (-5, -125)], close=True)
    doc.saveas(f"{folder}/texts.dxf")

    doc = ezdxf.new("R2013", setup=True)
    msp = doc.modelspace()
    msp.add_text("A^IB^IC", dxfattribs={"height": 2}).set_pos((0, 0))
    msp.add_text("LONGER^IX", dxfattribs={"height": 2}).set_pos((0, -10))
    msp.add_mtext("D\tE\\P\\pxt3,7;P^IQ^IR", dxfattribs={"char_height": 2, "insert": (0, -20)})
    msp.add_mtext("玻璃幕墙立柱横梁计算", dxfattribs={"char_height": 2, "insert": (0, -40), "width": 7.5})
    # Its closing full stop where the width would put it alone on a line.
    msp.add_mtext("幕墙立。", dxfattribs={"char_height": 2, "insert": (0, -100), "width": 7.5})
    msp.add_mtext("SUPERCALIFRAGILISTIC WORD", dxfattribs={"char_height": 2, "insert": (0, -60), "width": 10})
    msp.add_mtext("F^IG", dxfattribs={"char_height": 2, "insert": (0, -80), "width": 6})
    doc.saveas(f"{folder}/tabs.dxf")


def sat_region(loops):
    """ACIS text of a planar region, in the records CAD writes: body, lump, shell, face, loops,
    coedges, edges with their vertices and curves. A loop is ("polygon", points) or ("circle",
    centre, radius)."""
    records = []

    def add(text):
        records.append(text)
        return len(records) - 1

    body = add(None)
    lump = add(None)
    shell = add(None)
    face = add(None)
    surface = add("plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #")
    loop_ids = []
    for loop in loops:
        lp = add(None)
        loop_ids.append(lp)
        if loop[0] == "polygon":
            pts = loop[1]
            n = len(pts)
        else:
            n = 1
        coedges = [add(None) for _ in range(n)]
        edges = [add(None) for _ in range(n)]
        points = [add(None) for _ in range(n)]
        vertices = [add(None) for _ in range(n)]
        for i in range(n):
            if loop[0] == "polygon":
                a, b = pts[i], pts[(i + 1) % n]
                d = ((b[0] - a[0]), (b[1] - a[1]))
                curve = add("straight-curve $-1 %g %g 0 %g %g 0 I I #" % (a[0], a[1], d[0], d[1]))
                records[points[i]] = "point $-1 %g %g 0 #" % a
            else:
                (cx, cy), r = loop[1], loop[2]
                curve = add("ellipse-curve $-1 %g %g 0 0 0 1 %g 0 0 1 I I #" % (cx, cy, r))
                records[points[i]] = "point $-1 %g %g 0 #" % (cx + r, cy)
            records[vertices[i]] = "vertex $-1 $%d $%d #" % (edges[i], points[i])
            records[edges[i]] = "edge $-1 $%d $%d $%d $%d forward #" % (
                vertices[i], vertices[(i + 1) % n], coedges[i], curve)
            records[coedges[i]] = "coedge $-1 $%d $%d $-1 $%d forward $%d $-1 #" % (
                coedges[(i + 1) % n], coedges[(i - 1) % n], edges[i], lp)
        records[lp] = "loop $-1 $%s $%d $%d #" % ("{next}", coedges[0], face)
    for i, lp in enumerate(loop_ids):
        records[lp] = records[lp].replace("{next}", str(loop_ids[i + 1]) if i + 1 < len(loop_ids) else "-1")
    records[body] = "body $-1 $%d $-1 $-1 #" % lump
    records[lump] = "lump $-1 $-1 $%d $%d #" % (shell, body)
    records[shell] = "shell $-1 $-1 $-1 $%d $-1 $%d #" % (face, lump)
    records[face] = "face $-1 $-1 $%d $%d $-1 $%d forward double out #" % (loop_ids[0], shell, surface)
    return ["700 0 1 0", "@33 Autodesk AutoCAD Version 2000 @12 ACIS 7.0 NT @24 Mon Jan 01 00:00:00 2024",
            "1 9.9999999999999995e-07 1e-10"] + records + ["End-of-ACIS-data"]


def kinds(folder):
    doc = ezdxf.new("R2013", setup=True)
    msp = doc.modelspace()
    msp.add_circle((20, 20), 15)
    msp.add_line((0, 20), (60, 20))
    msp.add_wipeout([(15, 10), (40, 10), (40, 30), (15, 30)])
    doc.set_wipeout_variables(frame=0)
    g = msp.add_hatch()
    g.set_gradient((200, 30, 30), (30, 30, 200))
    g.paths.add_polyline_path([(50, 0), (90, 0), (90, 40), (50, 40)], is_closed=True, flags=1)
    msp.add_ray((0, 50), (1, 0.1))
    msp.add_xline((100, 0), (0.2, 1))
    mesh = msp.add_mesh()
    with mesh.edit_data() as d:
        d.vertices = [(0, 60, 0), (20, 60, 0), (20, 80, 0), (0, 80, 0), (10, 70, 5)]
        d.faces = [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4)]
    # The window ezdxf draws is the extents, which the ray and the line leave out.
    msp.add_lwpolyline([(-10, -10), (120, -10), (120, 90), (-10, 90)], close=True)
    doc.saveas(f"{folder}/kinds.dxf")

    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    msp.add_line((0, 0), (40, 0))
    msp.add_wipeout([(10, -5), (20, -5), (20, 5), (10, 5)])
    doc.set_wipeout_variables(frame=1)
    msp.new_entity("TOLERANCE", dxfattribs={"dimstyle": "Standard", "insert": (0, 30),
                                            "content": "{\\Fgdt;j}%%v{\\Fgdt;n}0.5{\\Fgdt;m}%%vA%%vB"})
    msp.add_helix(radius=5, pitch=2, turns=3).translate(60, 0, 0)
    region = msp.add_region()
    region.sat = sat_region([("polygon", [(0, 50), (20, 50), (20, 70), (0, 70)]), ("circle", (10, 60), 4)])
    region = msp.add_region()
    region.sat = sat_region([("circle", (40, 60), 5)])
    doc.saveas(f"{folder}/kinds_host.dxf")


class Raster(Backend):
    """Draws lines, points and filled areas on a grid of pixels; texts are kept as boxes."""

    def __init__(self, window, width, height):
        super().__init__()
        (x0, y0), (x1, y1) = window
        self.w, self.h = width, height
        self.scale = min(width / max(x1 - x0, 1e-9), height / max(y1 - y0, 1e-9))
        self.ox = (width - (x1 - x0) * self.scale) / 2 - x0 * self.scale
        self.oy = (height + (y1 - y0) * self.scale) / 2 + y0 * self.scale
        self.pixels = bytearray([255]) * (width * height)
        self.texts = []
        self.clip = None

    def px(self, p):
        return self.ox + p.x * self.scale, self.oy - p.y * self.scale

    def put(self, x, y, ink=0):
        ix, iy = int(math.floor(x)), int(math.floor(y))
        if 0 <= ix < self.w and 0 <= iy < self.h:
            if self.clip and not (self.clip[0] <= x <= self.clip[2] and self.clip[1] <= y <= self.clip[3]):
                return
            self.pixels[iy * self.w + ix] = ink

    def set_background(self, color):
        # What is filled in it (a wipeout) is paper.
        self.background = color

    def ink(self, properties):
        return 255 if properties.color == getattr(self, "background", None) else 0

    def set_clipping_path(self, path=None, scale=1.0):
        if path is None or not len(path):
            self.clip = None
            return True
        pts = [self.px(Vec3(v)) for v in path.flattening(0.1)]
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.clip = (min(xs), min(ys), max(xs), max(ys))
        return True

    def draw_point(self, pos, properties):
        self.put(*self.px(pos))

    def draw_line(self, start, end, properties):
        (ax, ay), (bx, by) = self.px(start), self.px(end)
        # Only the part on the picture (a ray's or a construction line's is far longer).
        lo, hi = 0.0, 1.0
        for p, d, top in ((ax, bx - ax, self.w), (ay, by - ay, self.h)):
            if abs(d) < 1e-12:
                if p < -1 or p > top + 1:
                    return
                continue
            t0, t1 = (-1 - p) / d, (top + 1 - p) / d
            lo, hi = max(lo, min(t0, t1)), min(hi, max(t0, t1))
        if lo > hi:
            return
        (ax, ay), (bx, by) = (ax + (bx - ax) * lo, ay + (by - ay) * lo), (ax + (bx - ax) * hi, ay + (by - ay) * hi)
        n = int(max(abs(bx - ax), abs(by - ay)) * 2) + 1
        if n > 200000:
            return
        for i in range(n + 1):
            t = i / n
            self.put(ax + (bx - ax) * t, ay + (by - ay) * t)

    def draw_filled_polygon(self, points, properties):
        self.fill([[self.px(Vec3(p)) for p in points]], self.ink(properties))

    def draw_filled_paths(self, paths, holes, properties):
        loops = [[self.px(Vec3(v)) for v in p.flattening(0.05)] for p in list(paths) + list(holes)]
        self.fill(loops, self.ink(properties))

    def fill(self, loops, ink=0):
        # Even-odd, pixel centres.
        ys = [p[1] for loop in loops for p in loop]
        if not ys:
            return
        for iy in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            y = iy + 0.5
            xs = []
            for loop in loops:
                for i in range(len(loop)):
                    (ax, ay), (bx, by) = loop[i], loop[(i + 1) % len(loop)]
                    if (ay <= y) != (by <= y):
                        xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for ix in range(max(0, int(math.ceil(a - 0.5))), min(self.w, int(math.floor(b - 0.5)) + 1)):
                    self.put(ix + 0.5, y, ink)

    def draw_text(self, text, transform, properties, cap_height):
        if not text.strip():
            return
        # ezdxf shows the \U+XXXX escapes of drawings before R2007 as they stand.
        text = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)
        width = self.get_text_line_width(text, cap_height)
        # The box round the glyphs, a fifth of its width more on either side.
        corners = [transform.transform(Vec3(x, y)) for x, y in
                   ((-0.2 * width, -0.3 * cap_height), (1.2 * width, -0.3 * cap_height),
                    (1.2 * width, 1.3 * cap_height), (-0.2 * width, 1.3 * cap_height))]
        pts = [self.px(c) for c in corners]
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        base, up, end = (self.px(transform.transform(Vec3(x, y))) for x, y in ((0, 0), (0, cap_height), (width, 0)))
        self.texts.append({"text": text, "box": [min(xs), min(ys), max(xs), max(ys)], "baseline": list(base),
                           "width": math.dist(base, end), "cap": math.dist(base, up)})

    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(baseline=0, cap_height=cap_height, x_height=cap_height * 0.6,
                                descender_height=cap_height * 0.25)

    def get_text_line_width(self, text, cap_height, font=None):
        # Wide characters (of three bytes in UTF-8) square, the others two thirds of the height,
        # as the host measures.
        return sum(1.0 if ord(c) >= 0x800 else 2 / 3 for c in text) * cap_height

    def clear(self):
        pass


def raster(path, layout_name, width, height, out, backend_class=None):
    doc = ezdxf.readfile(path)
    layout = doc.modelspace() if layout_name == "Model" else doc.layouts.get(layout_name)
    if layout_name != "Model":
        # A sheet is plotted whole: its paper, the origin at the printable area's corner.
        lay = layout.dxf_layout.dxf
        window = ((lay.limmin[0], lay.limmin[1]), (lay.limmax[0], lay.limmax[1]))
    else:
        ext = bbox.extents(layout, fast=True)
        # A margin of 2 % keeps lines on the extents off the picture's edge.
        pad = 0.02 * max(ext.size.x, ext.size.y)
        window = ((ext.extmin.x - pad, ext.extmin.y - pad), (ext.extmax.x + pad, ext.extmax.y + pad))
    backend = (backend_class or Raster)(window, width, height)
    # Rays and construction lines run to the picture's edge, as CAD shows them.
    config = Configuration.defaults().with_changes(line_policy=LinePolicy.ACCURATE, infinite_line_length=1e7)
    frontend = Frontend(RenderContext(doc), backend, config)
    frontend.draw_layout(layout)
    with open(out + ".pgm", "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height))
        f.write(bytes(backend.pixels))
    with open(out + ".json", "w", encoding="utf-8") as f:
        json.dump({"window": window, "texts": backend.texts}, f, ensure_ascii=False)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[1] == "sheets":
        sheets(sys.argv[2])
    elif sys.argv[1] == "texts":
        texts(sys.argv[2])
    elif sys.argv[1] == "styles":
        styles(sys.argv[2])
    elif sys.argv[1] == "kinds":
        kinds(sys.argv[2])
    elif sys.argv[1] == "raster":
        raster(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6])
