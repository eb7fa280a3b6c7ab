# Dimension style overrides as a CAD program writes and reads them (XDATA "ACAD" DSTYLE).
#   write FILE: a drawing with text style HZ and a linear dimension whose DIMTXT is 5 and
#               DIMTXSTY is HZ, overridden on the dimension.
#   read FILE:  one line per dimension: "dimtxt V dimtxsty NAME" of its overrides ("-" when none).
import sys
import ezdxf

mode, path = sys.argv[1], sys.argv[2]
if mode == "write":
    doc = ezdxf.new("R2010")
    doc.styles.new("HZ", dxfattribs={"font": "simplex.shx"})
    msp = doc.modelspace()
    dim = msp.add_linear_dim(base=(50, -10), p1=(0, 0), p2=(100, 0), dimstyle="Standard",
                             override={"dimtxt": 5, "dimtxsty": "HZ"})
    dim.render()
    doc.saveas(path)
else:
    doc = ezdxf.readfile(path)
    for d in doc.modelspace().query("DIMENSION"):
        o = d.get_acad_dstyle(doc.dimstyles.get(d.dxf.dimstyle))
        txt = o.get("dimtxt", "-")
        sty = o.get("dimtxsty", "-")
        handle = o.get("dimtxsty_handle")
        if handle is not None:
            sty = doc.entitydb[handle].dxf.name
        print("dimtxt", txt, "dimtxsty", sty)
