# Reads drawings with ezdxf and prints what their model space and blocks hold, one line per
# entity in a fixed form (numbers to four places), so that tests can look for the lines their
# commands should have made. Each file's lines follow a line "== <file>"; then "errors N" from
# ezdxf's audit.
import sys

import ezdxf


def n(v):
    s = "%.4f" % v
    return "0.0000" if s == "-0.0000" else s


def p(v):
    return "(%s,%s)" % (n(v[0]), n(v[1]))


def deg(a):
    a = a % 360.0
    return n(0.0 if abs(a - 360.0) < 5e-5 else a)


def entity(e):
    t = e.dxftype()
    layer = e.dxf.layer
    if t == "LINE":
        return "LINE %s %s-%s" % (layer, p(e.dxf.start), p(e.dxf.end))
    if t == "CIRCLE":
        return "CIRCLE %s c=%s r=%s" % (layer, p(e.dxf.center), n(e.dxf.radius))
    if t == "ARC":
        return "ARC %s c=%s r=%s a=(%s,%s)" % (layer, p(e.dxf.center), n(e.dxf.radius), deg(e.dxf.start_angle), deg(e.dxf.end_angle))
    if t == "LWPOLYLINE":
        pts = " ".join("(%s,%s,%s)" % (n(x), n(y), n(b)) for x, y, _s, _e, b in e.get_points("xyseb"))
        return "LWPOLYLINE %s %s %s" % (layer, "closed" if e.closed else "open", pts)
    if t in ("TEXT", "ATTRIB", "ATTDEF"):
        s = "%s %s '%s' h=%s rot=%s just=(%d,%d) ins=%s" % (t, layer, e.dxf.text, n(e.dxf.height), deg(e.dxf.rotation),
                                                            e.dxf.get("halign", 0), e.dxf.get("valign", 0), p(e.dxf.insert))
        if e.dxf.get("halign", 0) or e.dxf.get("valign", 0):
            s += " align=%s" % p(e.dxf.align_point)
        if t != "TEXT":
            s += " tag=%s" % e.dxf.tag
        return s + " style=%s" % e.dxf.style
    if t == "MTEXT":
        return "MTEXT %s '%s' ins=%s h=%s" % (layer, e.text, p(e.dxf.insert), n(e.dxf.char_height))
    if t == "INSERT":
        s = "INSERT %s %s ins=%s s=(%s,%s) rot=%s" % (layer, e.dxf.name, p(e.dxf.insert), n(e.dxf.xscale), n(e.dxf.yscale),
                                                      deg(e.dxf.rotation))
        for a in e.attribs:
            s += "\n  " + entity(a)
        return s
    if t == "DIMENSION":
        kind = e.dimtype & 7
        # Angles come in degrees.
        s = "DIMENSION %s type=%d m=%s" % (layer, kind, n(e.get_measurement()))
        for name in ("defpoint", "defpoint2", "defpoint3", "defpoint4", "defpoint5"):
            if e.dxf.hasattr(name):
                s += " %s=%s" % (name, p(e.dxf.get(name)))
        if kind in (0, 1):
            s += " angle=%s" % deg(e.dxf.get("angle", 0))
        return s + " text='%s'" % e.dxf.get("text", "")
    if t == "HATCH":
        s = "HATCH %s %s solid=%d paths=%d" % (layer, e.dxf.pattern_name, e.dxf.solid_fill, len(e.paths))
        if not e.dxf.solid_fill:
            s += " scale=%s angle=%s" % (n(e.dxf.pattern_scale), deg(e.dxf.pattern_angle))
            # Each line family of the pattern as the file holds it: angle, base, offset, dashes.
            for line in (e.pattern.lines if e.pattern else []):
                s += "\n  FAMILY %s %s %s %s" % (deg(line.angle), p(line.base_point), p(line.offset),
                                                 " ".join(n(d) for d in line.dash_length_items))
        for path in e.paths:
            if hasattr(path, "vertices"):
                s += "\n  PATH %d %s" % (path.path_type_flags, " ".join("(%s,%s,%s)" % (n(v[0]), n(v[1]), n(v[2] if len(v) > 2 else 0)) for v in path.vertices))
            else:
                s += "\n  PATH %d edges=%d" % (path.path_type_flags, len(path.edges))
        return s
    if t == "MULTILEADER":
        ctx = e.context
        if ctx.mtext is not None:
            style = doc.entitydb.get(ctx.mtext.style_handle)
            return "MULTILEADER %s '%s' h=%s style=%s" % (layer, ctx.mtext.default_content, n(ctx.char_height),
                                                         style.dxf.name if style else "?")
        return "MULTILEADER %s attribs=%s" % (layer, ",".join(a.text for a in e.block_attribs))
    if t == "LEADER":
        return "LEADER %s %s" % (layer, " ".join(p(v) for v in e.vertices))
    return t + " " + layer


for f in sys.argv[1:]:
    print("==", f)
    doc = ezdxf.readfile(f)
    for e in doc.modelspace():
        print(entity(e))
    for b in doc.blocks:
        if b.name.startswith("*"):
            continue
        print("BLOCK %s base=%s %s" % (b.name, p(b.block.dxf.base_point), " ".join(sorted(e.dxftype() for e in b))))
    print("errors", len(doc.audit().errors))
