# Drawings of ezdxf (as a foreign program's writer) holding what other programs' files hold and
# the host must write back as it read it, and the check of the host's save of each:
#   write CASE FILE: the drawing of the case.
#   check CASE IN OUT: ezdxf reads OUT and audits it; every record of IN is found again in OUT
#       with its handle and its groups (but for what the case changes on purpose); then the
#       case's own facts. One line per fault, and exit status 1 when there is one.
# The constructs are also put into the drawings of ezdxf_keep.py (add_constructs).
import re
import sys
from collections import Counter

import ezdxf


# ---- files as groups ----

def read_pairs(path):
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8", "surrogateescape").split("\n")
    return [[int(lines[i]), lines[i + 1].rstrip("\r")] for i in range(0, len(lines) - 1, 2)]


def write_pairs(pairs, path):
    with open(path, "wb") as f:
        f.write("".join("%3d\n%s\n" % (c, v) for c, v in pairs).encode("utf-8", "surrogateescape"))


def spans(pairs):
    starts = [i for i, (c, _) in enumerate(pairs) if c == 0]
    return list(zip(starts, starts[1:] + [len(pairs)]))


def value(rec, code, after=None):
    if after is not None:
        if [100, after] not in rec:
            return None
        rec = rec[rec.index([100, after]):]
    for c, v in rec:
        if c == code:
            return v
    return None


def find(pairs, pred):
    return [(s, e) for s, e in spans(pairs) if pred(pairs[s:e])]


def handle_of(rec):
    # The record's own handle: where later versions put it or, in R12, among the common groups.
    want = (105,) if rec[0][1].strip() == "DIMSTYLE" else (5, 105)
    for c, v in rec[1:]:
        if c == 1001:
            break
        if c in want:
            return v.strip().upper()
    return None


def unescape(s):
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)


def canonical(name):
    # R12 names the spaces with $, as the host and later versions do with *.
    return "*" + name[1:] if name.upper() in ("$MODEL_SPACE", "$PAPER_SPACE") else name


def records(path):
    """The table, block, entity and object records of a file by handle."""
    out, section = {}, None
    pairs = read_pairs(path)
    for s, e in spans(pairs):
        rec = pairs[s:e]
        if rec[0][1] == "SECTION":
            section = value(rec, 2)
            continue
        if section not in ("TABLES", "BLOCKS", "ENTITIES", "OBJECTS"):
            continue
        h = handle_of(rec)
        if h:
            out[h] = rec
    return out


# ---- the constructs ----

def attributes_deleted(pairs):
    """An INSERT whose attributes were deleted: 66 = 1 and only its SEQEND."""
    (s, e), = find(pairs, lambda r: r[0][1] == "ATTRIB" and unescape(value(r, 1)) == "已删")
    del pairs[s:e]


def arrow_block_without_handle(pairs):
    """The block record of a dimension style's arrowhead without its handle (its BLOCK names it)."""
    found = find(pairs, lambda r: r[0][1] == "BLOCK_RECORD" and value(r, 2) == "_ARCHTICK")
    s, e = found[0] if found else (0, 0)  # R12 files have no block records
    for i in range(s, e):
        if pairs[i][0] == 5:
            del pairs[i]
            return


def layout_of(pairs, name):
    (s, e), = find(pairs, lambda r: r[0][1] == "LAYOUT" and value(r, 1, "AcDbLayout") == name)
    return s, e, value(pairs[s:e], 330, "AcDbLayout")


def layout_block_record_missing(pairs):
    """A layout whose block record the table lacks (its BLOCK is there)."""
    _, _, block = layout_of(pairs, "缺块记录")
    (s, e), = find(pairs, lambda r: r[0][1] == "BLOCK_RECORD" and handle_of(r) == block)
    del pairs[s:e]


def layout_block_missing(pairs):
    """A layout whose block the file lacks altogether: record, BLOCK, ENDBLK and entities."""
    _, _, block = layout_of(pairs, "缺块")
    doomed = find(pairs, lambda r: handle_of(r) == block or (r[0][1] != "LAYOUT" and value(r, 330) == block))
    for s, e in sorted(doomed, reverse=True):
        del pairs[s:e]


def no_dimzin(pairs):
    """A dimension style that gives no DIMZIN."""
    (s, e), = find(pairs, lambda r: r[0][1] == "DIMSTYLE" and unescape(value(r, 2)) == "无零")
    pairs[s:e] = [p for p in pairs[s:e] if p[0] != 78]


def solid_data(pairs):
    """The 3D-solid data section as CAD writes it, with its version and counts."""
    i = len(pairs) - 1
    pairs[i:i] = [[0, "SECTION"], [2, "ACDSDATA"], [70, "2"], [71, "6"], [0, "ACDSSCHEMA"], [90, "0"],
                  [1, "AcDb3DSolid_ASM_Data"], [2, "AcDbDs::ID"], [280, "10"], [91, "8"], [0, "ENDSEC"]]


def r12_handles_after_markers(pairs):
    """R12 entities written with subclass markers, the handle after the layer and line type."""
    out, section = [], None
    for s, e in spans(pairs):
        rec = pairs[s:e]
        if rec[0][1] == "SECTION":
            section = value(rec, 2)
        if section == "ENTITIES" and rec[0][1] == "LINE":
            h = [p for p in rec if p[0] == 5]
            common = [p for p in rec[1:] if p[0] in (8, 6, 62)]
            rest = [p for p in rec[1:] if p[0] not in (5, 8, 6, 62)]
            rec = [rec[0], [100, "AcDbEntity"]] + common + h + [[100, "AcDbLine"]] + rest
        out += rec
    pairs[:] = out


def r12_padded_table_names(pairs):
    """R12 tables whose names end in spaces."""
    for s, e in find(pairs, lambda r: r[0][1] == "TABLE"):
        for i in range(s, e):
            if pairs[i][0] == 2:
                pairs[i][1] += "   "


def add_content(doc, modern, sheets=True):
    """What the constructs need: an insert whose attribute goes, an arrowhead style, sheets,
    dimension blocks nothing names, an empty unnamed block, a layer with extended data."""
    msp = doc.modelspace()
    if "标记" not in doc.blocks:
        blk = doc.blocks.new("标记")
        blk.add_circle((0, 0), 2)
        blk.add_attdef("编号", (0, -4))
    msp.add_blockref("标记", (300, 300)).add_attrib("编号", "已删", (300, 296))
    msp.add_blockref("标记", (320, 300)).add_attrib("编号", "A-2", (320, 296))
    msp.add_polyline2d([(400, 0), (410, 0), (410, 10)])
    lines = [msp.add_line((0, -200 - i), (10, -200 - i)) for i in range(3)]
    if not doc.appids.has_entry("幕墙工具"):
        doc.appids.add("幕墙工具")
    if not doc.layers.has_entry("墙体"):
        doc.layers.add("墙体", color=3)
    layer = doc.layers.add("外墙", color=4)
    layer.set_xdata("幕墙工具", [(1000, "外墙"), (1070, 2)])
    lines[0].dxf.layer = "外墙"
    arrows = doc.dimstyles.new("箭头")
    arrows.set_arrows(blk="ARCHTICK")
    zeros = doc.dimstyles.new("无零")
    zeros.dxf.dimdec = 3
    msp.add_linear_dim(base=(0, -300), p1=(0, -280), p2=(65.25, -280), dimstyle="箭头").render()
    msp.add_linear_dim(base=(0, -350), p1=(0, -330), p2=(0.19, -330), dimstyle="无零").render()
    unused = msp.add_linear_dim(base=(0, -400), p1=(0, -380), p2=(30, -380))
    unused.render()
    msp.delete_entity(unused.dimension)  # its block stays, named by nothing
    doc.blocks.new_anonymous_block("U")  # an empty unnamed block
    if modern:
        large = doc.blocks.new_anonymous_block("D")
        large.add_line((0, 0), (10, 10))
        msp.new_entity("LARGE_RADIAL_DIMENSION", dxfattribs={"geometry": large.name, "dimtype": 9})
        for name in ("缺块记录", "缺块") if sheets else ():
            sheet = doc.layouts.new(name)
            sheet.add_viewport(center=(200, 150), size=(300, 200), view_center_point=(50, 50), view_height=40)
            sheet.add_line((0, 0), (400, 0))


def add_constructs(path, version, sheets=True):
    """The constructs put into a file ezdxf wrote with add_content, in place; without the sheets
    that lack their blocks, which ezdxf cannot read, when ezdxf is to read the file too."""
    pairs = read_pairs(path)
    attributes_deleted(pairs)
    arrow_block_without_handle(pairs)
    no_dimzin(pairs)
    if version == "R12":
        r12_handles_after_markers(pairs)
        r12_padded_table_names(pairs)
    else:
        if sheets:
            layout_block_record_missing(pairs)
            layout_block_missing(pairs)
        solid_data(pairs)
    write_pairs(pairs, path)


CASES = {
    "modern": "R2013",
    "r12": "R12",
}


def write(case, path):
    version = CASES[case]
    doc = ezdxf.new(version, setup=True)
    add_content(doc, version != "R12")
    if version != "R12":
        doc.modelspace().add_3dsolid().sat = ["400 0 1 0", "16 ASM-BODY 1.0 end-of-ACIS-data", "End-of-ACIS-data"]
    doc.saveas(path)
    add_constructs(path, version)


# ---- the check ----

def normal(groups):
    # Handles and owners are compared apart (the host gives R12 records their owners); texts by
    # their characters.
    return Counter((c, canonical(unescape(v.strip()))) for c, v in groups if c not in (5, 105, 330))


def read_save(saved):
    """The saved drawing as ezdxf reads it, or None with why it cannot, printed as a fault."""
    try:
        return ezdxf.readfile(saved)
    except Exception as e:  # noqa: BLE001 - any refusal is the fault to report
        print("ezdxf cannot read the save: %s: %s" % (type(e).__name__, e))
        return None


def check(case, original, saved):
    faults = []
    doc = read_save(saved)
    if doc is None:
        return 1
    auditor = doc.audit()
    faults += ["ezdxf audit: %s" % e.message for e in auditor.errors]
    before, after = records(original), records(saved)
    out_pairs, in_pairs = read_pairs(saved), read_pairs(original)
    # Each handle names one record (VERTEX and SEQEND records are records of their own).
    handles = Counter(handle_of(out_pairs[s:e]) for s, e in spans(out_pairs) if out_pairs[s][1] not in ("SECTION", "ENDSEC", "EOF"))
    faults += ["handle %s given %d times" % (h, n) for h, n in handles.items() if h and n > 1]
    # The dimension the script moved is written anew, its block's pieces too.
    edited = set()
    for h, rec in before.items():
        if rec[0][1].strip() == "DIMENSION" and unescape(value(rec, 3) or "") == "无零":
            edited.add(h)
            block = value(rec, 2)
            owner = {value(r, 330) for r in before.values() if r[0][1].strip() == "BLOCK" and value(r, 2) == block}
            edited |= {k for k, r in before.items() if value(r, 330) in owner and r[0][1].strip() not in ("BLOCK", "ENDBLK")}
    block_of = {value(r, 2): h for h, r in after.items() if r[0][1].strip() == "BLOCK_RECORD"}
    # What the host puts right names the record it gave the object: the arrowhead block has a
    # new handle, and the style names that (checked below).
    for h, rec in before.items():
        kind = rec[0][1].strip()
        got = after.get(h)
        if h in edited:
            continue
        if got is None:
            if kind in ("BLOCK_RECORD", "BLOCK", "ENDBLK") or (kind == "DIMSTYLE" and value(rec, 2) == "箭头"):
                continue  # checked below by name
            faults.append("missing %s %s" % (kind, h))
            continue
        if got[0][1].strip() != kind:
            faults.append("%s %s written as %s" % (kind, h, got[0][1]))
            continue
        lacking = normal(rec) - normal(got)
        if kind == "LAYER" and unescape(value(rec, 2)) == "外墙":  # the script changed its colour
            lacking = Counter({g: n for g, n in lacking.items() if g[0] != 62})
        if kind == "TABLE":  # the count of its records as it is now
            lacking = Counter({g: n for g, n in lacking.items() if g[0] != 70})
        if kind == "DIMSTYLE":
            lacking = Counter({g: n for g, n in lacking.items() if g[0] not in (340, 341, 342, 343, 344)})
        if lacking:
            faults.append("%s %s lacks %s" % (kind, h, sorted(lacking.elements())))
    # Every block, named as it was.
    in_blocks = {canonical(unescape(value(in_pairs[s:e], 2))) for s, e in find(in_pairs, lambda r: r[0][1] == "BLOCK")}
    out_blocks = {b.name for b in doc.blocks}
    if not in_blocks <= out_blocks:
        faults.append("blocks lost: %s" % sorted(in_blocks - out_blocks))
    # The insert keeps its SEQEND, and says so.
    for s, e in find(out_pairs, lambda r: r[0][1] == "INSERT" and value(r, 66) == "1"):
        if e >= len(out_pairs) or out_pairs[e][1] not in ("ATTRIB", "SEQEND"):
            faults.append("INSERT %s: attributes follow, but %s does" % (handle_of(out_pairs[s:e]), out_pairs[e][1]))
    # The arrowhead style names its block by the block's handle in the save.
    (s, e), = find(out_pairs, lambda r: r[0][1] == "DIMSTYLE" and unescape(value(r, 2)) == "箭头")
    if case == "modern" and value(out_pairs[s:e], 342) != block_of.get("_ARCHTICK"):
        faults.append("style 箭头 names arrowhead %s, the block is %s" % (value(out_pairs[s:e], 342), block_of.get("_ARCHTICK")))
    # A layer keeps its extended data. (Names are read as CAD reads them: a save in a code page
    # without their characters writes them \U+XXXX.)
    layer = next((l for l in doc.layers if unescape(l.dxf.name) == "外墙"), None)
    if layer is None:
        faults.append("layer 外墙 lost")
        layer = doc.layers.get("0")
    apps = {unescape(app): tags for app, tags in (layer.xdata.data.items() if layer.xdata else [])}
    if [unescape(t.value) if isinstance(t.value, str) else t.value for t in apps.get("幕墙工具", []) if t.code != 1001] != ["外墙", 2]:
        faults.append("layer 外墙 lost its extended data")
    # Dimensions show their measurement as their style says: 0.190 with its zero.
    shown = []
    for d in doc.modelspace().query("DIMENSION"):
        if unescape(d.dxf.dimstyle) == "无零":
            block = d.get_geometry_block()
            shown += [t.dxf.text if t.dxftype() == "TEXT" else t.text for t in block if t.dxftype() in ("TEXT", "MTEXT")]
    if not any(re.search(r"0[.,]190", s) for s in shown):
        faults.append("dimension of style 无零 shows %s" % shown)
    if case == "modern":
        # Every sheet with its block, its viewport and line where the file had them.
        for name, entities in (("缺块记录", {"VIEWPORT", "LINE"}), ("缺块", set())):
            try:
                sheet = doc.layouts.get(name)
            except Exception:  # noqa: BLE001
                faults.append("layout %s lost" % name)
                continue
            kinds = {e.dxftype() for e in sheet}
            if not entities <= kinds:
                faults.append("layout %s shows %s" % (name, sorted(kinds)))
        (s, e), = find(out_pairs, lambda r: r[0][1] == "SECTION" and value(r, 2) == "ACDSDATA")
        if out_pairs[s:s + 4] != [[0, "SECTION"], [2, "ACDSDATA"], [70, "2"], [71, "6"]]:
            faults.append("ACDSDATA begins %s" % out_pairs[s:s + 4])
    else:
        # R12: the layers' colours, read from tables whose names end in spaces.
        colours = {unescape(l.dxf.name): l.dxf.color for l in doc.layers}
        if colours.get("墙体") != 3:
            faults.append("layer colours %s" % colours)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "write":
        write(sys.argv[2], sys.argv[3])
    else:
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4]))
