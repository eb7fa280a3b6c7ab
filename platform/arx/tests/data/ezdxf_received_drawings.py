# Writes, with ezdxf as another program's writer, the drawings a draughtsman receives and edits
# in the host's editing tests, one file each into the folder given:
#   notes.dxf   the notes of a maker's sheet: a text multileader with format codes, a block
#               multileader with an attribute, a paragraph text with codes;
#   trim.dxf    a line crossing three edges, overshooting the outer two;
#   corner.dxf  a chamfered corner: two lines that do not meet and the chamfer between them;
#   hatch.dxf   a closed outline to hatch;
#   grips.dxf   one of each kind the window shows grips of.
import os
import sys

import ezdxf
from ezdxf.math import Vec2
from ezdxf.render import mleader

out = sys.argv[1]


def notes():
    doc = ezdxf.new("R2013")
    doc.styles.add("说明", font="txt.shx")
    msp = doc.modelspace()
    text = msp.add_multileader_mtext("Standard")
    text.set_content('\\A1;DETAIL "B"', char_height=2.5)
    text.add_leader_line(mleader.ConnectionSide.left, [Vec2(0, 0)])
    text.build(insert=Vec2(20, 10))
    blk = doc.blocks.new("详图号")
    blk.add_circle((0, 0), 5)
    blk.add_attdef("NO", (0, 0), dxfattribs={"height": 2.5})
    mark = msp.add_multileader_block("Standard")
    mark.set_content(name="详图号", alignment=mleader.BlockAlignment.center_extents)
    mark.set_attribute("NO", "3")
    mark.add_leader_line(mleader.ConnectionSide.left, [Vec2(0, 100)])
    mark.build(insert=Vec2(40, 120))
    msp.add_mtext("{\\H1.5x;立柱} 间距 \\L1200\\l", dxfattribs={"char_height": 2.5}).set_location((0, 60))
    doc.saveas(os.path.join(out, "notes.dxf"))


def trim():
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0))
    for x in (10, 50, 90):
        msp.add_line((x, -10), (x, 10))
    doc.saveas(os.path.join(out, "trim.dxf"))


def corner():
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0))
    msp.add_line((110, 10), (110, 100))
    msp.add_line((100, 0), (110, 10))
    doc.saveas(os.path.join(out, "corner.dxf"))


def hatch():
    doc = ezdxf.new("R2010")
    doc.modelspace().add_lwpolyline([(0, 0), (100, 0), (100, 50), (0, 50)], close=True)
    doc.saveas(os.path.join(out, "hatch.dxf"))


def grips():
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0))
    msp.add_arc((200, 0), 50, 0, 90)
    msp.add_circle((400, 0), 40)
    msp.add_lwpolyline([(0, 200), (100, 200), (100, 300)])
    msp.add_text("立柱", dxfattribs={"height": 10}).set_placement((200, 200))
    blk = doc.blocks.new("标记")
    blk.add_circle((0, 0), 10)
    msp.add_blockref("标记", (400, 200))
    msp.add_linear_dim(base=(50, -50), p1=(0, -100), p2=(100, -100)).render()
    doc.saveas(os.path.join(out, "grips.dxf"))


for make in (notes, trim, corner, hatch, grips):
    make()
