"""A curtain-wall maker's detail sheet as another program writes it, for the host to open, plot,
edit and save as a draughtsman does, and the checks of what the host made of it.

    ezdxf_detail_sheet.py write <folder>
        writes detail.dxf (R2013, inches): model space with a unitized wall's elevation, a
        mullion's plan detail and a slab-edge anchor's section; four sheets of ANSI D paper
        ("A-501" to "A-504"), each with a title block whose attributes name it and viewports at
        scales of their own (one viewport with a layer frozen in it, one switched off);
        dimensions of every kind (linear, aligned, angular of two lines and of three points,
        radius, diameter, ordinate, arc length, large radial), multileaders with paragraph text
        and with a detail bubble whose attribute holds its number, hatches of patterns and
        gradients, wipeouts behind notes by the draw order, paragraph texts that wrap and hold
        format codes (one attached at its middle), block references with attributes and
        layers with extended data. The viewports of every sheet but the current one ("A-501")
        have id 0 and status 0, as CAD writes them. detail_numbered.dxf is the same drawing
        with every viewport numbered, as ezdxf's drawing add-on needs to draw them.
    ezdxf_detail_sheet.py check <original> <saved>
        ezdxf reads and audits the saved drawing; every record of the original is found again
        with its handle and groups, but the three the edit changed, each of which shows its
        change (the note, the multileader's text, the dimension 2 inches to the right with its
        text); nothing is added. One line per fault; nothing when the save is right.
    ezdxf_detail_sheet.py raster <drawing.dxf> <layout> <width> <height> <out>
        as ezdxf_plots.py raster, with only the texts that show on the sheet (in a viewport,
        those that start inside it).
    ezdxf_detail_sheet.py sheets <original> <saved>
        the check of a save after each sheet was edited on its own paper: its note erased, the
        last row of its bill of materials and its multileader's text changed; every other
        record, model space's among them, found again as the original holds it, nothing added.
    ezdxf_detail_sheet.py edited <original> <out>
        writes the original with the edit made by ezdxf: the note's and the multileader's
        texts as the host is to save them, the dimension moved (for LibreCAD to draw the host's
        save against).
"""
import math
import os
import sys
from collections import Counter

import ezdxf
from ezdxf.math import Vec2, Vec3
from ezdxf.render import mleader

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ezdxf_as_read  # noqa: E402
import ezdxf_plots  # noqa: E402

MAKER = "CWMAKER"
SHEETS = ("A-501", "A-502", "A-503", "A-504")
# The note DDEDIT changes, the multileader whose text is changed and the dimension moved, by
# what they read before and after.
NOTE = "\\A1;{\\fArial|b1;SEALANT:} 1/2\" \\LSILICONE\\l JOINT, {\\C1;VERIFY} IN FIELD"
NOTE_EDITED = "SEALANT: 3/4\" SILICONE JOINT, VERIFY IN FIELD"
NOTE_SAVED = "\\A1;{\\fArial|b1;SEALANT:} 3/4\" \\LSILICONE\\l JOINT, {\\C1;VERIFY} IN FIELD"
LEADER = "{\\H1.25x;3/8\"} ALUM. ANCHOR CLIP"
LEADER_EDITED = "1/2\" ALUM. ANCHOR CLIP"
LEADER_SAVED = "{\\H1.25x;1/2\"} ALUM. ANCHOR CLIP"
# The mullion's depth, from (400, 0) to (400, 6) dimensioned 4 inches to its left, moved 2 right.
MOVED_DIM = ((400.0, 0.0), (400.0, 6.0))
MOVED_BY = 2.0
# What each sheet holds on its own paper, by the sheet's name: a note, its bill of materials (a
# text a row) with the row the edit changes, and a multileader calling out a viewport; each
# where the title block's column leaves room, and read by what it says after the edit.
SHEET_NOTE = "SHEET NOTE: SEE %s FOR ANCHOR LAYOUT"
BOM_ROWS = ("ITEM  DESCRIPTION  QTY", "1  MULLION 2-1/2 x 6  %d", "2  ANCHOR CLIP AC-1  %d")
BOM_EDITED = "2  ANCHOR CLIP AC-1  %d (REV)"
CALLOUT = "TYPICAL AT %s"
CALLOUT_EDITED = "TYPICAL AT %s, VERIFY"
NOTE_AT, BOM_AT, CALLOUT_AT = (30.75, 11.5), (30.75, 9.0), (31.0, 14.0)


def layers(doc):
    doc.appids.add(MAKER)
    for name, color, role in (("A-GLAZ", 4, "GLASS"), ("A-MULL", 7, "FRAME"), ("A-ANNO", 2, "NOTES"),
                              ("A-DIMS", 3, "DIMENSIONS"), ("A-HATCH", 8, "FILLS"), ("S-CONC", 9, "STRUCTURE"),
                              ("A-DETL", 6, "DETAIL"), ("G-TTLB", 7, "TITLE"), ("G-VPRT", 7, "VIEWPORTS")):
        layer = doc.layers.add(name, color=color)
        layer.set_xdata(MAKER, [(1000, role), (1070, color), (1040, 0.25)])
    doc.layers.get("G-VPRT").dxf.plot = 0


def blocks(doc):
    bubble = doc.blocks.new("DETAIL_BUBBLE")
    bubble.add_circle((0, 0), 0.375, dxfattribs={"layer": "0"})
    bubble.add_line((-0.375, 0), (0.375, 0))
    bubble.add_attdef("DETNO", (0, 0.1), dxfattribs={"height": 0.15, "halign": 1, "valign": 0,
                                                       "align_point": (0, 0.1)})
    bubble.add_attdef("SHEET", (0, -0.25), dxfattribs={"height": 0.12, "halign": 1, "valign": 0,
                                                        "align_point": (0, -0.25)})
    tag = doc.blocks.new("ANCHOR_TAG")
    tag.add_lwpolyline([(-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5)], close=True)
    tag.add_attdef("TYPE", (-0.8, -0.15), dxfattribs={"height": 0.3})
    title = doc.blocks.new("TITLE_D")
    title.add_lwpolyline([(0.5, 0.5), (35.5, 0.5), (35.5, 23.5), (0.5, 23.5)], close=True,
                         dxfattribs={"const_width": 0.03})
    title.add_lwpolyline([(30.5, 0.5), (30.5, 23.5)])
    for y in (2.0, 3.5, 5.0):
        title.add_line((30.5, y), (35.5, y))
    title.add_text("NORTHWALL FACADES", dxfattribs={"height": 0.3}).set_placement((30.75, 22.5))
    for tag_name, y, h in (("SHEETNO", 0.9, 0.5), ("TITLE", 2.5, 0.2), ("SCALE", 4.0, 0.15), ("DRAWN", 5.5, 0.15)):
        title.add_attdef(tag_name, (30.75, y), dxfattribs={"height": h})


def elevation(msp):
    """A unitized wall of four panels 60 inches wide over two floors of 144 inches."""
    for i in range(5):
        msp.add_lwpolyline([(i * 60 - 1.25, 0), (i * 60 + 1.25, 0), (i * 60 + 1.25, 288), (i * 60 - 1.25, 288)],
                           close=True, dxfattribs={"layer": "A-MULL"})
    for j in range(3):
        msp.add_line((-1.25, j * 144), (241.25, j * 144), dxfattribs={"layer": "A-MULL"})
    for i in range(4):
        for j in range(2):
            x0, y0 = i * 60 + 1.25, j * 144 + 30
            glass = msp.add_hatch(dxfattribs={"layer": "A-GLAZ"})
            glass.set_gradient((170, 210, 240), (250, 250, 255), rotation=45)
            glass.paths.add_polyline_path([(x0, y0), (x0 + 57.5, y0), (x0 + 57.5, y0 + 114), (x0, y0 + 114)],
                                          is_closed=True)
            spandrel = msp.add_hatch(color=8, dxfattribs={"layer": "A-HATCH"})
            spandrel.set_pattern_fill("ANSI37", scale=12)
            spandrel.paths.add_polyline_path([(x0, j * 144), (x0 + 57.5, j * 144), (x0 + 57.5, y0), (x0, y0)],
                                             is_closed=True)
            msp.add_line((x0, y0), (x0 + 57.5, y0), dxfattribs={"layer": "A-MULL"})
    # Dimensions of the grid, an elevation mark and the detail bubbles that call the details.
    msp.add_multi_point_linear_dim(base=(0, 300), points=[(0, 288), (60, 288), (120, 288), (180, 288), (240, 288)],
                                   dimstyle="CW-ELEV", dxfattribs={"layer": "A-DIMS"})
    msp.add_linear_dim(base=(-20, 0), p1=(-1.25, 0), p2=(-1.25, 144), angle=90, dimstyle="CW-ELEV",
                       dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_ordinate_y_dim(feature_location=(241.25, 144), offset=(20, 0), origin=(0, 0), dimstyle="CW-ELEV",
                           dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_ordinate_y_dim(feature_location=(241.25, 288), offset=(20, 0), origin=(0, 0), dimstyle="CW-ELEV",
                           dxfattribs={"layer": "A-DIMS"}).render()
    for at, number, sheet in (((60, 200), "1", "A-502"), ((120, 144), "2", "A-503")):
        ml = msp.add_multileader_block("CW-NOTE", dxfattribs={"layer": "A-ANNO"})
        ml.set_content(name="DETAIL_BUBBLE", scale=24, alignment=mleader.BlockAlignment.center_extents)
        ml.set_attribute("DETNO", number)
        ml.set_attribute("SHEET", sheet)
        ml.set_arrow_properties(size=0.09375 * 24)
        ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(at)])
        ml.build(insert=Vec2(at[0] + 36, at[1] + 30))


def plan_detail(msp):
    """The mullion in plan at (400, 0): a tube 2.5 by 6 with its glass and gaskets."""
    ox = 400
    tube = msp.add_hatch(color=7, dxfattribs={"layer": "A-HATCH"})
    tube.set_pattern_fill("ANSI31", scale=0.25)
    tube.paths.add_polyline_path([(ox, 0), (ox + 2.5, 0), (ox + 2.5, 6), (ox, 6)], is_closed=True, flags=1)
    tube.paths.add_polyline_path([(ox + 0.125, 0.125), (ox + 2.375, 0.125), (ox + 2.375, 5.875), (ox + 0.125, 5.875)],
                                 is_closed=True, flags=0)
    for path in ([(ox, 0), (ox + 2.5, 0), (ox + 2.5, 6), (ox, 6)],
                 [(ox + 0.125, 0.125), (ox + 2.375, 0.125), (ox + 2.375, 5.875), (ox + 0.125, 5.875)]):
        msp.add_lwpolyline(path, close=True, dxfattribs={"layer": "A-MULL"})
    # The glass, 1 inch insulating units either side, and their gaskets in solid black.
    for side in (-1, 1):
        x = ox + 1.25 + side * 1.25
        edge = x + side * 0.75
        msp.add_lwpolyline([(edge, 6.25), (edge + side * 8, 6.25), (edge + side * 8, 7.25), (edge, 7.25)],
                           close=True, dxfattribs={"layer": "A-GLAZ"})
        gasket = msp.add_hatch(color=7, dxfattribs={"layer": "A-HATCH"})
        gasket.paths.add_polyline_path([(x, 6), (edge, 6), (edge, 6.25), (x, 6.25)], is_closed=True)
        gasket = msp.add_hatch(color=7, dxfattribs={"layer": "A-HATCH"})
        gasket.paths.add_polyline_path([(x, 7.25), (edge, 7.25), (edge, 7.5), (x, 7.5)], is_closed=True)
    # The pressure plate's rounded cover: a large radius, dimensioned as a large radial.
    cover = msp.add_arc((ox + 1.25, -20), 27.6, 85, 95, dxfattribs={"layer": "A-MULL"})
    # Its dimensions: the tube's depth (moved by the edit), width aligned along a sloped face,
    # the glass bite, a radius and diameter of the screw spline.
    msp.add_linear_dim(base=(ox - 4, 0), p1=(ox, 0), p2=(ox, 6), angle=90, dimstyle="CW-DETAIL",
                       dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_linear_dim(base=(ox, -3), p1=(ox, 0), p2=(ox + 2.5, 0), dimstyle="CW-DETAIL",
                       dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_aligned_dim(p1=(ox + 2.5, 6), p2=(ox + 3.25, 6.25), distance=1.5, dimstyle="CW-DETAIL",
                        dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_circle((ox + 1.25, 3), 0.2, dxfattribs={"layer": "A-MULL"})
    msp.add_circle((ox + 1.25, 1.5), 0.15, dxfattribs={"layer": "A-MULL"})
    msp.add_radius_dim(center=(ox + 1.25, 3), radius=0.2, angle=45, dimstyle="CW-DETAIL",
                       dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_diameter_dim(center=(ox + 1.25, 1.5), radius=0.15, angle=30, dimstyle="CW-DETAIL",
                         dxfattribs={"layer": "A-DIMS"}).render()
    large = msp.doc.blocks.new_anonymous_block("D")
    jog = [(ox + 1.25 + 27.6 * math.cos(math.radians(88)), -20 + 27.6 * math.sin(math.radians(88))),
           (ox + 2.0, 4.0), (ox + 1.6, 3.4), (ox + 1.8, 2.0)]
    large.add_lwpolyline(jog, dxfattribs={"layer": "0"})
    large.add_mtext("R2'-3 5/8\"", dxfattribs={"char_height": 0.125, "insert": (ox + 2.1, 4.1)})
    msp.new_entity("LARGE_RADIAL_DIMENSION", dxfattribs={
        "geometry": large.name, "dimstyle": "CW-DETAIL", "dimtype": 9, "defpoint": (ox + 1.25, -20),
        "layer": "A-DIMS"})
    _ = cover
    # The notes: a paragraph text that wraps at 3 inches with its codes and the note the edit
    # changes, in front of a wipeout that the draw order puts behind it, over the hatch.
    msp.add_mtext("{\\H0.09;GLAZING NOTES:}\\P1. ALL GLASS TO BE 1\" INSULATING UNITS, \\C5;LOW-E\\C256; ON "
                  "SURFACE #2.\\P2. \\LSTRUCTURAL SILICONE\\l BITE 3/8\" MIN.\\P3. SETTING BLOCKS AT "
                  "QUARTER POINTS^IU.N.O.", dxfattribs={"char_height": 0.1, "insert": (ox + 12, 12),
                                                       "width": 3.0, "layer": "A-ANNO"})
    note = msp.add_mtext(NOTE, dxfattribs={"char_height": 0.1, "insert": (ox + 1.25, 3.6), "width": 2.0,
                                          "layer": "A-ANNO", "attachment_point": 5})
    mask = msp.add_wipeout([(ox + 0.2, 3.35), (ox + 2.3, 3.35), (ox + 2.3, 3.85), (ox + 0.2, 3.85)],
                           dxfattribs={"layer": "A-ANNO"})
    msp.set_redraw_order({mask.dxf.handle: "A0", note.dxf.handle: "A1"})
    ml = msp.add_multileader_mtext("CW-NOTE", dxfattribs={"layer": "A-ANNO"})
    ml.set_content("STRUCTURAL SILICONE\\PBY OTHERS", char_height=0.1)
    ml.set_arrow_properties(size=0.09375)
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(ox + 3.25, 6.5)])
    ml.build(insert=Vec2(ox + 5, 9))


def section_detail(msp):
    """The slab edge at (400, -40) with the anchor clip, its slotted holes and the sloped sill."""
    ox, oy = 400, -40
    slab = msp.add_hatch(color=9, dxfattribs={"layer": "S-CONC"})
    slab.set_pattern_fill("AR-CONC", scale=0.05)
    slab.paths.add_polyline_path([(ox - 12, oy), (ox, oy), (ox, oy + 8), (ox - 12, oy + 8)], is_closed=True)
    msp.add_lwpolyline([(ox - 12, oy), (ox, oy), (ox, oy + 8), (ox - 12, oy + 8)], dxfattribs={"layer": "S-CONC"})
    clip = [(ox - 6, oy + 8), (ox + 4, oy + 8), (ox + 4, oy + 3), (ox + 3.625, oy + 3), (ox + 3.625, oy + 7.625),
            (ox - 6, oy + 7.625)]
    msp.add_lwpolyline(clip, close=True, dxfattribs={"layer": "A-MULL"})
    steel = msp.add_hatch(color=5, dxfattribs={"layer": "A-HATCH"})
    steel.set_pattern_fill("ANSI32", scale=0.125, angle=0)
    steel.paths.add_polyline_path(clip, is_closed=True)
    # The slot: two arcs about the bolt, its length along the arc dimensioned.
    msp.add_arc((ox - 3, oy + 7.8), 1.0, 30, 150, dxfattribs={"layer": "A-MULL"})
    msp.add_arc_dim_3p(base=(ox - 3, oy + 9.3), center=(ox - 3, oy + 7.8),
                       p1=(ox - 3 + math.cos(math.radians(30)), oy + 7.8 + 0.5),
                       p2=(ox - 3 + math.cos(math.radians(150)), oy + 7.8 + 0.5), dimstyle="CW-DETAIL",
                       dxfattribs={"layer": "A-DIMS"}).render()
    # The sloped sill and the angle it makes with the slab's top, two ways.
    msp.add_line((ox + 4, oy + 8), (ox + 10, oy + 9.6), dxfattribs={"layer": "A-MULL"})
    msp.add_angular_dim_2l(base=(ox + 7.5, oy + 8.4), line1=((ox + 4, oy + 8), (ox + 12, oy + 8)),
                           line2=((ox + 4, oy + 8), (ox + 10, oy + 9.6)), dimstyle="CW-DETAIL",
                           dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_angular_dim_3p(base=(ox + 4, oy + 11), center=(ox + 4, oy + 8), p1=(ox + 10, oy + 9.6),
                           p2=(ox + 4, oy + 12), dimstyle="CW-DETAIL", dxfattribs={"layer": "A-DIMS"}).render()
    # Ordinates of the clip's holes from the slab edge.
    for x in (ox - 4.5, ox - 1.5):
        msp.add_circle((x, oy + 7.8), 0.3125, dxfattribs={"layer": "A-MULL"})
        msp.add_ordinate_x_dim(feature_location=(x, oy + 8), offset=(0, 3), origin=(ox, oy + 8),
                               dimstyle="CW-DETAIL", dxfattribs={"layer": "A-DIMS"}).render()
    msp.add_blockref("ANCHOR_TAG", (ox - 8, oy + 14), dxfattribs={"layer": "A-ANNO"}).add_auto_attribs(
        {"TYPE": "AC-1"})
    ml = msp.add_multileader_mtext("CW-NOTE", dxfattribs={"layer": "A-ANNO"})
    ml.set_content(LEADER, char_height=0.1)
    ml.set_arrow_properties(size=0.09375)
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(ox + 3.8, oy + 5)])
    ml.build(insert=Vec2(ox + 6, oy + 4))
    # A width of its own, as CAD gives a multileader's text (ezdxf's drawing add-on wraps a text
    # of no width with format codes after its first words, where CAD keeps it on one line).
    ml.context.mtext.width = 3.0
    ml = msp.add_multileader_block("CW-NOTE", dxfattribs={"layer": "A-ANNO"})
    ml.set_content(name="DETAIL_BUBBLE", scale=2, alignment=mleader.BlockAlignment.center_extents)
    ml.set_attribute("DETNO", "4")
    ml.set_attribute("SHEET", "A-504")
    ml.set_arrow_properties(size=0.09375)
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(ox - 3, oy + 7.2)])
    ml.build(insert=Vec2(ox - 7, oy + 3))


def leader_style(doc):
    """The maker's multileader style, in inches: 3/32 arrows and text, a 1/4 landing."""
    style = doc.mleader_styles.duplicate_entry("Standard", "CW-NOTE")
    for name, value in (("arrow_head_size", 0.09375), ("char_height", 0.09375), ("landing_gap_size", 0.0625),
                        ("dogleg_length", 0.25), ("break_gap_size", 0.09375)):
        style.dxf.set(name, value)


def dimstyles(doc):
    for name, scale in (("CW-DETAIL", 1.0), ("CW-ELEV", 32.0)):
        style = doc.dimstyles.new(name)
        style.dxf.dimscale = scale
        style.dxf.dimtxt = 0.09375
        style.dxf.dimasz = 0.09375
        style.dxf.dimexe = 0.0625
        style.dxf.dimexo = 0.0625
        style.dxf.dimgap = 0.03125
        style.dxf.dimdec = 3 if name == "CW-DETAIL" else 1
        style.dxf.dimzin = 0
        style.dxf.dimtad = 1
        style.dxf.dimblk = ""
        style.dxf.dimtsz = 0
        style.dxf.dimdsep = ord(".")


def sheet(doc, name, title, scale_text, viewports, extra=None):
    layout = doc.layouts.new(name)
    layout.page_setup(size=(36, 24), margins=(0, 0, 0, 0), units="inch", name="ARCH_full_bleed_D",
                      device="DWG To PDF.pc3")
    ref = layout.add_blockref("TITLE_D", (0, 0), dxfattribs={"layer": "G-TTLB"})
    ref.add_auto_attribs({"SHEETNO": name, "TITLE": title, "SCALE": scale_text, "DRAWN": "J.M."})
    made = []
    for center, size, view_center, scale in viewports:
        vp = layout.add_viewport(center=center, size=size, view_center_point=view_center,
                                 view_height=size[1] / scale, dxfattribs={"layer": "G-VPRT"})
        made.append(vp)
        layout.add_text(name_of_scale(scale), dxfattribs={"height": 0.125, "layer": "A-ANNO"}).set_placement(
            (center[0] - size[0] / 2, center[1] - size[1] / 2 - 0.3))
    if extra:
        extra(layout, made)
    sheet_items(layout, SHEETS.index(name) + 1)
    return layout


def sheet_items(layout, number):
    """A sheet's own note, bill of materials and multileader (see SHEET_NOTE)."""
    name = layout.name
    layout.add_mtext(SHEET_NOTE % name, dxfattribs={"char_height": 0.125, "insert": NOTE_AT, "width": 4.5,
                                                   "layer": "A-ANNO"})
    x, y = BOM_AT
    layout.add_lwpolyline([(x - 0.15, y + 0.3), (x + 4.6, y + 0.3), (x + 4.6, y - 0.75), (x - 0.15, y - 0.75)],
                          close=True, dxfattribs={"layer": "A-ANNO"})
    for i, row in enumerate(BOM_ROWS):
        text = row % (number * (i + 3)) if "%d" in row else row
        layout.add_text(text, dxfattribs={"height": 0.125, "layer": "A-ANNO"}).set_placement((x, y - 0.3 * i))
    ml = layout.add_multileader_mtext("CW-NOTE", dxfattribs={"layer": "A-ANNO"})
    ml.set_content(CALLOUT % name, char_height=0.125)
    ml.set_arrow_properties(size=0.09375)
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(29.6, 12)])
    ml.build(insert=Vec2(CALLOUT_AT))
    ml.context.mtext.width = 4.0


def name_of_scale(scale):
    inches = 12 * scale
    return "SCALE: %s\" = 1'-0\"" % ("%g" % inches if inches >= 1 else {0.375: "3/8", 0.25: "1/4", 0.125: "1/8"}[inches])


def write(folder):
    doc = ezdxf.new("R2013", setup=True)
    doc.header["$INSUNITS"] = 1
    doc.header["$MEASUREMENT"] = 0
    doc.header["$LUNITS"] = 4
    layers(doc)
    dimstyles(doc)
    leader_style(doc)
    blocks(doc)
    msp = doc.modelspace()
    elevation(msp)
    plan_detail(msp)
    section_detail(msp)

    def general_notes(layout, vps):
        # A paragraph text on the sheet that wraps at 4.5 inches, and one dimension on paper.
        layout.add_mtext("\\LGENERAL NOTES\\l\\P1. DO NOT SCALE DRAWINGS. {\\H0.8x;DIMENSIONS GOVERN.}\\P"
                         "2. VERIFY ALL OPENINGS IN FIELD BEFORE FABRICATION OF ANY CURTAIN WALL UNIT.\\P"
                         "3. FINISH: {\\C1;CLASS I CLEAR ANODIZED} U.N.O.",
                         dxfattribs={"char_height": 0.125, "insert": (30.75, 21.5), "width": 4.5, "layer": "A-ANNO"})

    def frozen_and_off(layout, vps):
        vps[1].frozen_layers = ["A-HATCH"]
        hidden = layout.add_viewport(center=(24, 6), size=(6, 4), view_center_point=(400, 3), view_height=8,
                                     dxfattribs={"layer": "G-VPRT"})
        hidden.dxf.flags = hidden.dxf.get("flags", 0) | 0x20000
        layout.add_linear_dim(base=(2, 1.5), p1=(2, 2), p2=(14, 2), dimstyle="CW-DETAIL",
                              dxfattribs={"layer": "A-DIMS"}).render()

    sheet(doc, "A-501", "ELEVATION", "AS NOTED",
          [((12, 12), (10, 11), (120, 144), 1 / 32), ((25, 16), (6, 5), (120, 144), 1 / 96)], general_notes)
    sheet(doc, "A-502", "PLAN DETAILS", "AS NOTED",
          [((9, 12), (14, 18), (403, 5), 0.5), ((24, 12), (10, 14), (403, 5), 0.25)])
    sheet(doc, "A-503", "SECTION AT SLAB", "AS NOTED",
          [((10, 12), (16, 18), (398, -34), 1.0), ((25, 12), (8, 10), (398, -34), 0.5)])
    sheet(doc, "A-504", "ANCHOR DETAILS", "AS NOTED",
          [((8, 14), (12, 16), (397, -32), 1.0), ((20, 14), (8, 16), (403, 4), 1.0)], frozen_and_off)
    doc.layouts.set_active_layout("A-501")
    for name in SHEETS:
        doc.layouts.get(name).page_setup  # noqa: B018 - only to be sure every sheet is there
    # ezdxf's drawing add-on draws a viewport by its number and status; the one switched off has
    # status 0 for it.
    hidden = [v for v in doc.layouts.get("A-504").viewports() if v.dxf.flags & 0x20000]
    hidden[0].dxf.status = 0
    doc.saveas(os.path.join(folder, "detail_numbered.dxf"))
    # As CAD writes the sheets it did not leave current.
    for name in SHEETS[1:]:
        for v in doc.layouts.get(name).viewports():
            v.dxf.id = 0
            v.dxf.status = 0
    doc.saveas(os.path.join(folder, "detail.dxf"))


def edited(original, out):
    """The original with the edit the host is asked for made by ezdxf: the note's and the
    multileader's texts changed, the dimension moved with its text (its block stays: LibreCAD
    draws a dimension from its points)."""
    doc = ezdxf.readfile(original)
    msp = doc.modelspace()
    for m in msp.query("MTEXT"):
        if m.text == NOTE:
            m.text = NOTE_SAVED
    for ml in msp.query("MULTILEADER"):
        if ml.context.mtext is not None and ml.context.mtext.default_content == LEADER:
            ml.context.mtext.default_content = LEADER_SAVED
    for d in msp.query("DIMENSION"):
        p2, p3 = d.dxf.get("defpoint2"), d.dxf.get("defpoint3")
        if p2 is not None and p3 is not None and (p2.x, p2.y) == MOVED_DIM[0] and (p3.x, p3.y) == MOVED_DIM[1]:
            for name in ("defpoint", "defpoint2", "defpoint3", "text_midpoint"):
                if d.dxf.hasattr(name):
                    d.dxf.set(name, d.dxf.get(name) + (MOVED_BY, 0, 0))
    doc.saveas(out)


class SheetRaster(ezdxf_plots.Raster):
    """ezdxf_plots' picture of a sheet, with only the texts that show on it: those whose
    baseline starts on the paper and, in a viewport, inside it."""

    def draw_text(self, text, transform, properties, cap_height):
        x, y = self.px(transform.transform(Vec3(0, 0)))
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        if self.clip and not (self.clip[0] <= x <= self.clip[2] and self.clip[1] <= y <= self.clip[3]):
            return
        super().draw_text(text, transform, properties, cap_height)


# ---- the check ----

def mtext_of(rec):
    """A paragraph text's contents, of its 3 and 1 groups in order."""
    return "".join(v for c, v in rec if c == 3) + "".join(v for c, v in rec if c == 1)


def dim_points(rec):
    """A dimension's two points of extension lines."""
    v = lambda c: float(ezdxf_as_read.value(rec, c) or "nan")  # noqa: E731
    return ((v(13), v(23)), (v(14), v(24)))


def unchanged(before, after, skip, edited=()):
    """Every record of the original but those in `skip` found again with its groups (those in
    `edited` as of their kind only)."""
    faults = []
    for h, rec in before.items():
        if h in skip:
            continue
        got = after.get(h)
        if got is None:
            faults.append("missing %s %s" % (rec[0][1], h))
            continue
        if got[0][1] != rec[0][1]:
            faults.append("%s %s written as %s" % (rec[0][1], h, got[0][1]))
            continue
        if h in edited:
            continue
        lacking = ezdxf_as_read.normal(rec) - ezdxf_as_read.normal(got)
        added = ezdxf_as_read.normal(got) - ezdxf_as_read.normal(rec)
        if rec[0][1] == "TABLE":  # the count of its records as it is now
            lacking = Counter({g: n for g, n in lacking.items() if g[0] != 70})
            added = Counter({g: n for g, n in added.items() if g[0] != 70})
        if lacking:
            faults.append("%s %s lacks %s" % (rec[0][1], h, sorted(lacking.elements())))
        if added:
            faults.append("%s %s gained %s" % (rec[0][1], h, sorted(added.elements())))
    return faults


def sheets(original, saved):
    doc = ezdxf_as_read.read_save(saved)
    if doc is None:
        return 1
    faults = ["ezdxf audit: %s" % e.message for e in doc.audit().errors]
    before, after = ezdxf_as_read.records(original), ezdxf_as_read.records(saved)
    edited = set()
    for number, name in enumerate(SHEETS, start=1):
        note = [h for h, r in before.items() if r[0][1] == "MTEXT" and mtext_of(r) == SHEET_NOTE % name]
        row = BOM_ROWS[2] % (number * 5)
        bom = [h for h, r in before.items() if r[0][1] == "TEXT" and ezdxf_as_read.value(r, 1) == row]
        call = [h for h, r in before.items() if r[0][1] == "MULTILEADER" and ezdxf_as_read.value(r, 304) == CALLOUT % name]
        for what, found in (("note", note), ("bill of materials row", bom), ("multileader", call)):
            if len(found) != 1:
                faults.append("%s: the original holds %d %s" % (name, len(found), what))
        edited |= set(note + bom + call)
        faults += ["%s: the note %s is still there" % (name, h) for h in note if h in after]
        for h in bom:
            if h in after and ezdxf_as_read.value(after[h], 1) != BOM_EDITED % (number * 5):
                faults.append("%s: the row reads %r" % (name, ezdxf_as_read.value(after[h], 1)))
        for h in call:
            if h in after and ezdxf_as_read.value(after[h], 304) != CALLOUT_EDITED % name:
                faults.append("%s: the multileader reads %r" % (name, ezdxf_as_read.value(after[h], 304)))
        # What ezdxf finds on the sheet as the edit leaves it.
        texts = [e.dxf.text for e in doc.layouts.get(name).query("TEXT")]
        if BOM_EDITED % (number * 5) not in texts:
            faults.append("%s: ezdxf finds no edited row on the sheet" % name)
    # Each sheet keeps the page setup it was plotted with (monochrome.ctb), as CAD keeps it; the
    # rest of its LAYOUT as it was.
    for name in SHEETS:
        for h, r in before.items():
            if r[0][1] != "LAYOUT" or ezdxf_as_read.value(r, 1, "AcDbLayout") != name:
                continue
            got = after.get(h)
            if got is None or ezdxf_as_read.value(got, 7) != "monochrome.ctb":
                faults.append("%s: the layout %s does not keep its page setup" % (name, h))
                continue
            lacking = ezdxf_as_read.normal(r) - ezdxf_as_read.normal(got)
            lacking = Counter({g: n for g, n in lacking.items() if g[0] not in (7, 70)})
            # Its flags as the plot set them (centred, 1:1, plot styles), the others as they were.
            was, now = (int(ezdxf_as_read.value(x, 70, "AcDbPlotSettings")) for x in (r, got))
            if was & ~now & ~(4 | 8 | 16 | 32):
                faults.append("LAYOUT %s lost the flags %d" % (h, was & ~now & ~(4 | 8 | 16 | 32)))
            if lacking:
                faults.append("LAYOUT %s lacks %s" % (h, sorted(lacking.elements())))
            edited.add(h)
    faults += unchanged(before, after, edited)
    named = undefined_layers(before)
    faults += ["added %s %s" % (after[h][0][1], h) for h in sorted(set(after) - set(before))
               if not (after[h][0][1] == "LAYER" and ezdxf_as_read.value(after[h], 2) in named)]
    for f in faults:
        print(f)
    return 1 if faults else 0


def undefined_layers(records):
    """The layers the entities name that no LAYER defines: a save makes them, as CAD makes them
    (ezdxf puts the sheets' own viewports on "VIEWPORTS")."""
    defined = {ezdxf_as_read.value(r, 2) for r in records.values() if r[0][1] == "LAYER"}
    return {ezdxf_as_read.value(r, 8) for r in records.values()} - defined


def check(original, saved):
    faults = []
    doc = ezdxf_as_read.read_save(saved)
    if doc is None:
        return 1
    faults += ["ezdxf audit: %s" % e.message for e in doc.audit().errors]
    before, after = ezdxf_as_read.records(original), ezdxf_as_read.records(saved)
    # What the edit changed: the note, the multileader and the dimension with its block.
    note = [h for h, r in before.items() if r[0][1] == "MTEXT" and mtext_of(r) == NOTE]
    leader = [h for h, r in before.items() if r[0][1] == "MULTILEADER" and ezdxf_as_read.value(r, 304) == LEADER]
    dims = [h for h, r in before.items() if r[0][1] == "DIMENSION" and dim_points(r) == MOVED_DIM]
    for what, found in (("note", note), ("multileader", leader), ("moved dimension", dims)):
        if len(found) != 1:
            faults.append("the original holds %d %s" % (len(found), what))
    edited = set(note + leader + dims)
    # The pieces of the moved dimension's block, made anew.
    pieces = set()
    for h in dims:
        block = ezdxf_as_read.value(before[h], 2)
        owner = {ezdxf_as_read.handle_of(r) for r in before.values() if r[0][1] == "BLOCK_RECORD" and ezdxf_as_read.value(r, 2) == block}
        pieces |= {k for k, r in before.items() if ezdxf_as_read.value(r, 330) in owner and r[0][1] not in ("BLOCK", "ENDBLK")}
    faults += unchanged(before, after, pieces, edited)
    new = sorted(set(after) - set(before))
    # The moved dimension's block takes new pieces, and nothing else is new.
    moved_blocks = {ezdxf_as_read.value(after[h], 2) for h in dims if h in after}
    owners = {ezdxf_as_read.handle_of(r) for r in after.values() if r[0][1] == "BLOCK_RECORD" and ezdxf_as_read.value(r, 2) in moved_blocks}
    named = undefined_layers(before)
    stray = [h for h in new if (ezdxf_as_read.value(after[h], 330) not in owners or after[h][0][1] in ("BLOCK", "ENDBLK"))
             and not (after[h][0][1] == "LAYER" and ezdxf_as_read.value(after[h], 2) in named)]
    faults += ["added %s %s" % (after[h][0][1], h) for h in stray]
    # Each edit shows.
    for h in note:
        if h in after and mtext_of(after[h]) != NOTE_SAVED:
            faults.append("the note reads %r" % mtext_of(after[h]))
    for h in leader:
        if h in after and ezdxf_as_read.value(after[h], 304) != LEADER_SAVED:
            faults.append("the multileader reads %r" % ezdxf_as_read.value(after[h], 304))
    for h in dims:
        e = doc.entitydb.get(h)
        if e is None:
            continue
        (x2, y2), (x3, y3) = MOVED_DIM
        want = ((x2 + MOVED_BY, y2), (x3 + MOVED_BY, y3))
        if any(abs(a - b) > 1e-9 for p, q in zip(dim_points(after[h]), want) for a, b in zip(p, q)):
            faults.append("the moved dimension stands at %s" % (dim_points(after[h]),))
        shown = [t.dxf.text if t.dxftype() == "TEXT" else t.text for t in e.get_geometry_block() or []
                 if t.dxftype() in ("TEXT", "MTEXT")]
        if not any("6.000" in s for s in shown):
            faults.append("the moved dimension shows %s" % shown)
        # Its block as CAD writes it: the measured value beside the points, the definition points
        # as POINTs on Defpoints, the text aligned on its middle, the style's filled arrowheads
        # as SOLIDs.
        if e.dxf.get("actual_measurement") != 6.0:
            faults.append("the moved dimension's measured value is %s" % e.dxf.get("actual_measurement"))
        block = e.get_geometry_block() or []
        points = sorted((round(p.dxf.location.x, 9), round(p.dxf.location.y, 9)) for p in block
                        if p.dxftype() == "POINT" and p.dxf.layer.upper() == "DEFPOINTS")
        want_points = sorted([(x2 + MOVED_BY - 4, y2), (x2 + MOVED_BY, y2), (x3 + MOVED_BY, y3)])
        if points != want_points:
            faults.append("the moved dimension's definition points are %s, not %s" % (points, want_points))
        if [t.text[:4] for t in block if t.dxftype() == "MTEXT"] != ["\\A1;"]:
            faults.append("the moved dimension's text is %s" % [t.text for t in block if t.dxftype() == "MTEXT"])
        if sum(1 for s in block if s.dxftype() == "SOLID") != 2:
            faults.append("the moved dimension's arrowheads are %s" % sorted(s.dxftype() for s in block))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[1] == "edited":
        edited(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    elif sys.argv[1] == "sheets":
        sys.exit(sheets(sys.argv[2], sys.argv[3]))
    elif sys.argv[1] == "raster":
        ezdxf_plots.raster(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6], SheetRaster)
