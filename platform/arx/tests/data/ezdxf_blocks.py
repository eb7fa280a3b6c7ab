"""A drawing of many blocks as ezdxf writes it, for the host's memory and time at size against
ezdxf's own read of it.

    ezdxf_blocks.py <count> <out.dxf>
        writes an R2010 drawing of <count> blocks of a line each, inserted once each in model
        space, every record with its handle, owner and subclass markers as ezdxf writes them
        (300,000 blocks: about 165 MB).
"""
import sys

import ezdxf


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for i in range(count):
        name = f"块{i}"
        block = doc.blocks.new(name=name)
        block.add_line((0, 0), (1, 1))
        msp.add_blockref(name, (i % 1000, i // 1000))
    doc.saveas(out)


if __name__ == "__main__":
    main()
