# A facade drawing as another program writes it, for the host to open, plot and save.
#   write FILE: an R2010 drawing: Chinese texts, a text centred on (1000,500) both ways, texts with
#               control codes, and a 650 long dimension whose DIMLFAC 0.1 and DIMSCALE 40 are
#               overridden on it, in a style with DIMDEC 2 and DIMZIN 8.
#   read FILE:  the version, then one line per dimension with its overrides, sorted by name.
import sys
import ezdxf
from ezdxf.enums import TextEntityAlignment

mode, path = sys.argv[1], sys.argv[2]
if mode == "write":
    doc = ezdxf.new("R2010")
    std = doc.dimstyles.get("Standard")
    std.dxf.dimdec = 2
    std.dxf.dimzin = 8
    msp = doc.modelspace()
    msp.add_text("钢立柱 幕墙", dxfattribs={"height": 50}).set_placement((0, 0))
    msp.add_text("A1", dxfattribs={"height": 100}).set_placement((1000, 500), align=TextEntityAlignment.MIDDLE_CENTER)
    msp.add_text("%%c20钢立柱", dxfattribs={"height": 50}).set_placement((0, -300))
    msp.add_text("%%p0.000", dxfattribs={"height": 50}).set_placement((0, -400))
    d = msp.add_linear_dim(base=(0, -1000), p1=(0, -800), p2=(650, -800), dimstyle="Standard",
                           override={"dimlfac": 0.1, "dimscale": 40})
    d.render()
    doc.saveas(path)
else:
    doc = ezdxf.readfile(path)
    print("version", doc.dxfversion)
    for d in doc.modelspace().query("DIMENSION"):
        o = d.get_acad_dstyle(doc.dimstyles.get(d.dxf.dimstyle))
        print("dimension", " ".join("%s %g" % (k, v) for k, v in sorted(o.items()) if isinstance(v, (int, float))))
