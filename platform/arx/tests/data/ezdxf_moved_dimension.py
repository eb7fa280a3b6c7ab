# A linear dimension of an imperial sheet whose text is a stacked fraction in a text style of its
# own, and what ezdxf reads of a drawing's dimensions.
#   write FILE: the drawing, its dimension on layer A-DIMS drawn by ezdxf, its text where CAD
#       places it.
#   read FILE: per dimension a line "DIM x,y x,y x,y x,y" of its points 10, 11, 13 and 14, then a
#       line "PART TYPE LAYER" for each entity of its block.
import sys

import ezdxf

if sys.argv[1] == "write":
    doc = ezdxf.new("R2010", setup=True)
    doc.header["$INSUNITS"] = 1
    doc.layers.add("A-DIMS", color=2)
    doc.styles.add("FRAC", font="romans.shx")
    style = doc.dimstyles.new("IMP")
    style.dxf.dimtxsty = "FRAC"
    style.dxf.dimtxt = 0.125
    style.dxf.dimgap = 0.09
    style.dxf.dimtad = 1
    style.dxf.dimasz = 0.125
    style.dxf.dimexo = 0.0625
    style.dxf.dimexe = 0.125
    dim = doc.modelspace().add_linear_dim(base=(0, 1), p1=(0, 0), p2=(2.5, 0), text='2\\S1#2;"', dimstyle="IMP",
                                          dxfattribs={"layer": "A-DIMS"})
    dim.render()
    # Where CAD puts the text, at its default place: a stacked fraction stands taller than a
    # line of text, so its middle is 0.25 above the dimension line.
    d = dim.dimension
    d.dxf.text_midpoint = (1.25, 1.25)
    for e in d.get_geometry_block():
        if e.dxftype() == "MTEXT":
            e.dxf.insert = (1.25, 1.25)
    doc.saveas(sys.argv[2])
else:
    doc = ezdxf.readfile(sys.argv[2])
    for d in doc.modelspace().query("DIMENSION"):
        pts = [d.dxf.get(n) for n in ("defpoint", "text_midpoint", "defpoint2", "defpoint3")]
        print("DIM " + " ".join("%.6f,%.6f" % (p[0], p[1]) for p in pts))
        for e in d.get_geometry_block():
            print("PART %s %s" % (e.dxftype(), e.dxf.layer))
