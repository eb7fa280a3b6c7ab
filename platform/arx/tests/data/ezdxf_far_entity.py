# A drawing of ezdxf with what no sheet can hold: a line at x = 1e276 and a reference to a block
# that holds one, beside a red line (0,20.25)-(100,20.25) and a text. Prints the handles of the
# far line and of the reference.
import sys

import ezdxf

doc = ezdxf.new("R2013")
msp = doc.modelspace()
msp.add_text("立面", dxfattribs={"height": 5}).set_placement((10, 30))
far = msp.add_line((1e276, 0), (1e276, 10))
block = doc.blocks.new("远")
block.add_line((0, 0), (1e276, 0))
ref = msp.add_blockref("远", (0, 0))
msp.add_line((0, 20.25), (100, 20.25), dxfattribs={"color": 1})
doc.saveas(sys.argv[1])
print(far.dxf.handle, ref.dxf.handle)
