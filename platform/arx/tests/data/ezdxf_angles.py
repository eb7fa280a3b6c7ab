# Angles between two lines as ezdxf writes and reads them.
#   write FILE: two such dimensions with their blocks, both with the arc point (5, 5) between
#       the line from (0, 0) to (10, 0) and the line along the Y axis, the second line running up
#       from (0, 0) in the first, down to it in the second.
#   read FILE: one line per such dimension of model space: its points 13, 14, 15, 10 and 16,
#       ezdxf's measurement in degrees and the texts of its block.
import sys

import ezdxf


def write(path):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    for line2 in (((0, 0), (0, 10)), ((0, 10), (0, 0))):
        msp.add_angular_dim_2l(base=(5, 5), line1=((0, 0), (10, 0)), line2=line2).render()
    doc.saveas(path)


def point(p):
    return "%g,%g" % (p.x, p.y)


def read(path):
    doc = ezdxf.readfile(path)
    for d in doc.modelspace().query("DIMENSION"):
        if d.dimtype != 2:
            continue
        x = d.dxf
        block = d.get_geometry_block()
        shown = sorted(t.plain_text() if t.dxftype() == "MTEXT" else t.dxf.text
                       for t in (block or []) if t.dxftype() in ("TEXT", "MTEXT"))
        print("13 %s 14 %s 15 %s 10 %s 16 %s measurement %g shows %s" % (
            point(x.defpoint2), point(x.defpoint3), point(x.defpoint4), point(x.defpoint), point(x.defpoint5),
            round(d.get_measurement(), 6), "|".join(shown)))


if __name__ == "__main__":
    write(sys.argv[2]) if sys.argv[1] == "write" else read(sys.argv[2])
