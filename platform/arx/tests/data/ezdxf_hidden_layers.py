# A title block whose parts lie on layer 0, on a layer that is on, on a layer that is off and on
# a frozen one, referenced on a layer that is on, on one that is off and on a frozen one.
#   ezdxf_hidden_layers.py FILE
import sys

import ezdxf

doc = ezdxf.new("R2010")
for name, color in (("BLUE", 5), ("GREEN", 3), ("OFF", 1), ("FROZEN", 6), ("HIDDEN", 2), ("SHUT", 4)):
    doc.layers.add(name, color=color)
doc.layers.get("OFF").off()
doc.layers.get("HIDDEN").off()
doc.layers.get("FROZEN").freeze()
doc.layers.get("SHUT").freeze()
title = doc.blocks.new("TITLE")
title.add_line((0, 0), (10, 0), dxfattribs={"layer": "0"})
title.add_line((0, 5), (10, 5), dxfattribs={"layer": "GREEN"})
# Construction lines far beyond the title block, on layers that do not show.
title.add_line((0, 0), (1000, 1000), dxfattribs={"layer": "HIDDEN"})
title.add_line((-1000, -1000), (0, 0), dxfattribs={"layer": "SHUT"})
msp = doc.modelspace()
msp.add_blockref("TITLE", (0, 0), dxfattribs={"layer": "OFF"})
msp.add_blockref("TITLE", (0, 20), dxfattribs={"layer": "FROZEN"})
msp.add_blockref("TITLE", (0, 40), dxfattribs={"layer": "BLUE"})
doc.saveas(sys.argv[1])
