# Drawings that hold what CAD programs put in drawing files, written by ezdxf for the host to open
# and save, and what ezdxf reads of a drawing, for the test to compare the saved one with the
# original.
#   write VERSION FILE [bin]: a drawing in that version (R12 ... R2018), binary when asked (with
#       its ASCII twin FILE.ascii.dxf), with
#       every entity kind ezdxf writes for the version, Chinese names, fractional and architectural
#       dimension styles, paper-space layouts with viewports, extended data, extension
#       dictionaries and objects of their own.
#   dump FILE [nohandles]: one line per thing kept: each layout's and block's entities with their
#       handles, texts, dimension measurements and the texts of their blocks, the table records
#       and the objects, sorted; "nohandles" leaves the handles out.
import re
import sys

import ezdxf
import ezdxf.recover
from ezdxf.math import Vec2, Vec3

import ezdxf_as_read


# \U+XXXX as the character: ezdxf's own decoder takes lower-case hexadecimal for more digits.
def decode_dxf_unicode(s):
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)


ezdxf.recover.decode_dxf_unicode = decode_dxf_unicode


# Names other programs write although ezdxf refuses them: put in place of these in the file.
ODD_NAMES = {"ODDNAMEONE": "A<B>/C:D;E?F*G=H,I", "ODDNAMETWO": "L" * 300}


def write(version, path, binary):
    doc = ezdxf.new(version, setup=True)
    modern = version != "R12"
    doc.layers.add("墙体", color=3)
    doc.layers.add("ODDNAMEONE", color=5)
    doc.layers.add("ODDNAMETWO", color=6)
    doc.styles.add("说明", font="txt.shx")
    frac = doc.dimstyles.new("分数")
    frac.dxf.dimlunit = 5  # fractional
    frac.dxf.dimdec = 3
    frac.dxf.dimzin = 0
    arch = doc.dimstyles.new("建筑")
    arch.dxf.dimlunit = 4  # architectural
    arch.dxf.dimdec = 4
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "墙体", "thickness": 2.5})
    msp.add_line((0, 10), (100, 10), dxfattribs={"layer": "ODDNAMEONE"})
    msp.add_line((0, 20), (100, 20), dxfattribs={"layer": "ODDNAMETWO"})
    msp.add_circle((50, 50), 10)
    msp.add_circle((80, 50), 0)  # degenerate: kept as read
    msp.add_arc((0, 0), 20, 0, 90)
    msp.add_text("型材 A", dxfattribs={"height": 3.5, "style": "说明"}).set_placement((5, 5))
    msp.add_point((7, 8))
    msp.add_solid([(0, 0), (10, 0), (0, 10), (10, 10)])
    msp.add_trace([(20, 0), (30, 0), (20, 10), (30, 10)])
    msp.add_3dface([(0, 0, 0), (10, 0, 0), (10, 10, 5), (0, 10, 5)])
    msp.add_shape("BOLT", (90, 0), 2.5)
    msp.add_polyline2d([(50, 0), (60, 0), (60, 10)], close=True)
    msp.add_polyline3d([(70, 0, 0), (80, 0, 5), (80, 10, 10)])
    mesh = msp.add_polymesh((3, 3))
    for m in range(3):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), (m * 10, n * 10, (m + n) * 2))
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0)])
    blk = doc.blocks.new("标记")
    blk.add_circle((0, 0), 2)
    blk.add_attdef("编号", (0, -4), dxfattribs={"height": 1.5})
    ref = msp.add_blockref("标记", (200, 0), dxfattribs={"rotation": 90})
    ref.add_attrib("编号", "A-1", (200, -4))
    for style, base in (("Standard", 0), ("分数", 100), ("建筑", 200)):
        d = msp.add_linear_dim(base=(base, -50), p1=(base, -30), p2=(base + 65.25, -30), dimstyle=style)
        d.render()
    msp.add_aligned_dim(p1=(0, 0), p2=(30, 40), distance=5).render()
    msp.add_radius_dim(center=(50, 50), radius=10, angle=45).render()
    msp.add_diameter_dim(center=(50, 50), radius=10, angle=135).render()
    msp.add_angular_dim_3p(base=(0, 30), center=(0, 0), p1=(20, 0), p2=(0, 20)).render()
    msp.add_angular_dim_2l(base=(10, 10), line1=((0, 0), (20, 0)), line2=((0, 0), (20, 20))).render()
    msp.add_ordinate_x_dim(feature_location=(30, 40), offset=(0, 20)).render()
    if modern:
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0), (10, 10)], format="xyseb", close=True,
                           dxfattribs={"lineweight": 25})
        msp.add_mtext("第一行\\P第二行", dxfattribs={"char_height": 2.5}).set_location((0, 30))
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(0, 0), (5, 0), (5, 5), (0, 5)], is_closed=True)
        pattern = msp.add_hatch()
        pattern.set_pattern_fill("ANSI31", scale=0.5)
        pattern.paths.add_polyline_path([(20, 0), (30, 0), (30, 10)], is_closed=True)
        msp.add_ray((0, 0), (1, 1))
        msp.add_xline((0, 0), (1, 0))
        msp.add_ellipse((0, 0), (10, 0), 0.5)
        msp.add_spline([(0, 0), (10, 10), (20, 0), (30, 10)])
        msp.add_leader([(0, 0), (10, 10), (20, 10)])
        msp.add_mline([(0, 100), (100, 100), (100, 200)])
        msp.add_arc_dim_3p(base=(0, 30), center=(0, 0), p1=(20, 0), p2=(0, 20)).render()
        image_def = doc.add_image_def(filename="facade.png", size_in_pixel=(640, 480))
        msp.add_image(image_def, insert=(0, 300), size_in_units=(64, 48))
        msp.add_wipeout([(0, 0), (10, 0), (10, 10)])
        msp.add_mesh().vertices = [(0, 0, 0), (10, 0, 0), (0, 10, 0)]
        msp.new_entity("TOLERANCE", dxfattribs={"content": "{\\Fgdt;j}%%v0.1", "insert": (300, 0)})
        ml = msp.add_multileader_mtext("Standard")
        ml.set_content("引线说明")
        ml.add_leader_line(ezdxf.render.mleader.ConnectionSide.left, [Vec2(350, 30)])
        ml.build(insert=Vec2(360, 40))
        mb = msp.add_multileader_block("Standard")
        mb.set_content("标记")
        mb.add_leader_line(ezdxf.render.mleader.ConnectionSide.right, [Vec2(420, 30)])
        mb.build(insert=Vec2(400, 40))
        # Solids and surfaces with their modeller's data, a polygon, an underlay, a helix and
        # a text in columns.
        sat = ["400 0 1 0", "16 ASM-BODY 1.0 end-of-ACIS-data", "End-of-ACIS-data"]
        for add in (msp.add_3dsolid, msp.add_body, msp.add_region):
            add().sat = sat
        if version >= "R2007":
            msp.add_extruded_surface().sat = sat
        polygon = msp.add_mpolygon(color=4)
        polygon.paths.add_polyline_path([(500, 0), (510, 0), (510, 10)], is_closed=True)
        underlay = msp.add_underlay(doc.add_underlay_def("facade.pdf", fmt="pdf", name="1"), insert=(600, 0))
        underlay.scaling = 2
        msp.add_helix(radius=5, pitch=2, turns=3)
        msp.add_mtext_static_columns(["第一栏", "第二栏"], width=20, gutter_width=5, height=30,
                                     dxfattribs={"insert": (700, 0)})
    # Extended data, an extension dictionary and objects of the drawing's own.
    doc.appids.add("幕墙工具")
    line = msp.add_line((0, -100), (50, -100))
    line.set_xdata("幕墙工具", [(1000, "立柱"), (1040, 2.5), (1005, ref.dxf.handle)])
    if modern:
        xdict = line.new_extension_dict()
        xrec = xdict.add_xrecord("备注")
        xrec.reset([(1, "第一层"), (40, 3.5)])
        settings = doc.rootdict.add_new_dict("幕墙设置")
        settings.add_dict_var("版本", "7")
        doc.objects.add_xrecord(settings.dxf.handle).reset([(1, "自有数据")])
        # Sheets: two layouts with viewports and entities of their own.
        for name, scale in (("立面图", 50), ("节点详图", 10)):
            layout = doc.layouts.new(name)
            layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
            layout.add_viewport(center=(200, 150), size=(300, 200), view_center_point=(50, 50),
                                view_height=200 / scale * 10)
            layout.add_text(name, dxfattribs={"height": 5}).set_placement((20, 20))
            layout.add_line((0, 0), (400, 0))
    # What other programs leave in their files and the host writes back as read.
    ezdxf_as_read.add_content(doc, modern, sheets=False)
    # A binary drawing comes with its ASCII twin (FILE.ascii.dxf), which ezdxf's recovering
    # reader can read for the comparison.
    targets = [(path, "bin"), (path + ".ascii.dxf", "asc")] if binary else [(path, "asc")]
    for target, fmt in targets:
        doc.saveas(target, fmt=fmt)
        with open(target, "rb") as f:
            data = f.read()
        for placeholder, name in ODD_NAMES.items():
            data = data.replace(placeholder.encode(), name.encode())
        with open(target, "wb") as f:
            f.write(data)
        # Those the file's groups make (a binary file and its twin stay one drawing).
        if not binary:
            ezdxf_as_read.add_constructs(target, version, sheets=False)


def text_of(s):
    return decode_dxf_unicode(s) if isinstance(s, str) and "\\U+" in s else s


def fmt(v):
    if isinstance(v, float):
        return "%.6g" % v
    return str(v)


def dump(path, handles):
    # The recovering reader takes what the plain one refuses of R12 files with Chinese block
    # names, and reads \U+XXXX as the character it stands for, as the host does.
    doc, auditor = ezdxf.recover.readfile(path)
    out = []

    def h(e):
        return e.dxf.handle if handles else "*"

    def entity_line(where, e):
        kind = e.dxftype()
        extra = []
        if kind in ("TEXT", "ATTRIB", "ATTDEF"):
            extra.append(text_of(e.dxf.text))
        elif kind == "MTEXT":
            extra.append(text_of(e.text))
        elif kind in ("DIMENSION", "ARC_DIMENSION"):
            try:
                m = e.get_measurement()
                extra.append("measurement " + (fmt(round(m, 6)) if not isinstance(m, Vec3) else str(m.round(6))))
            except TypeError:  # ezdxf does not measure arc lengths of 2018
                extra.append("measurement " + fmt(e.dxf.get("actual_measurement", 0)))
            extra.append("text " + text_of(e.dxf.get("text", "")))
            block = e.get_geometry_block()
            if block is not None:
                # A paragraph text's alignment code, which CAD puts before a dimension's text,
                # is no part of what it shows.
                shown = sorted(text_of(t.dxf.text if t.dxftype() == "TEXT" else re.sub(r"^\\A\d;", "", t.text))
                               for t in block if t.dxftype() in ("TEXT", "MTEXT"))
                extra.append("shows " + "|".join(shown))
        elif kind == "INSERT":
            extra.append(text_of(e.dxf.name))
        elif kind == "VIEWPORT":
            extra.append("%s %s" % (fmt(e.dxf.width), fmt(e.dxf.view_height)))
        elif kind == "LINE":
            extra.append(text_of(e.dxf.layer))
        elif kind == "POLYLINE":
            extra.append("vertices %d" % len(e.vertices))
        for app in sorted(e.xdata.data.keys()) if e.xdata else []:
            extra.append("xdata " + text_of(app))
        if e.has_extension_dict:
            extra.append("xdict")
        out.append("entity %s %s %s %s" % (where, kind, h(e), " ".join(extra)))

    for layout in doc.layouts:
        for e in layout:
            entity_line("layout:" + text_of(layout.name), e)
    for block in doc.blocks:
        if block.name.upper() in ("*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE"):
            continue
        if block.name.upper().startswith("*PAPER_SPACE"):
            continue
        for e in block:
            entity_line("block:" + text_of(block.name), e)
    for table in (doc.layers, doc.linetypes, doc.styles, doc.dimstyles, doc.appids, doc.views, doc.ucs,
                  doc.viewports):
        for r in table:
            out.append("record %s %s %s" % (r.dxftype(), text_of(r.dxf.name), h(r)))
    for r in doc.block_records:
        name = r.dxf.name.upper()
        if name in ("$MODEL_SPACE", "$PAPER_SPACE"):
            name = "*" + name[1:]
        out.append("record BLOCK_RECORD %s %s" % (text_of(name if name.startswith("*") else r.dxf.name),
                                                  h(r) if doc.dxfversion > "AC1009" else "*"))
    for o in doc.objects:
        out.append("object %s %s" % (o.dxftype(), h(o)))
    for line in sorted(out):
        print(line)


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "write":
        write(path, sys.argv[3], len(sys.argv) > 4 and sys.argv[4] == "bin")
    else:
        dump(path, not (len(sys.argv) > 3 and sys.argv[3] == "nohandles"))
