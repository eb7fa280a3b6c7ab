#!/usr/bin/env python3
"""Generates the shipped profile library's rows from the profiles' geometry.

Each profile is drawn here from its nominal dimensions as closed contours (the outer contour
counter-clockwise, holes clockwise) in millimetres, with the section's depth (the direction
normal to the wall) along y and its width along x. From the contours this script computes the
section properties that the library stores, draws the slide (an AutoCAD slide file, as MSLIDE
writes it) and the drawing (a DXF drawing, bzip2-compressed as the library stores drawings).

Section properties (what the library's columns mean):
  AREA  cm²   area
  CX,CY mm    centroid, in the drawing's coordinates
  IZ,IY cm⁴   second moments about the horizontal (x) and vertical (y) centroidal axes
  WZ1/WZ2 cm³ IZ over the distance from the centroid to the top / bottom fibre
  WY1/WY2 cm³ IY over the distance from the centroid to the left / right fibre
  SZ,SY cm³   first moment about the centroidal x (y) axis of the part of the section above
              (left of) that axis: the S of the shear stress τ = V·S/(I·t)
  PERIM mm    length of all contours (outer and holes)
  T     mm    nominal wall thickness

A thermally broken profile is stored as four items: the whole (kind "GRXC", the union of the
three parts), its upper and lower aluminium parts and its insulating strip (kind "SUB", named
after the whole with "UP", "DOWN" and "MID", in folder 0); its composite row holds the whole's
values, with IZ, IY and the moduli replaced by the effective values of the two aluminium parts
joined by the strip (shear constant c = 80, E = 70000, length 4.0 m). The program computes them
again at each member's own span from the parts and the row's C (the strip's elastic constant, with
its source CSOURCE): the shipped items' 80 is the library's example value, no product's test.

Run from the repository root: python3 data/tools/profiles.py data/databases/Pylex
"""
import bz2
import csv
import math
import os
import struct
import sys

# ---------------------------------------------------------------- geometry


def rect(x0, y0, x1, y1):
    """A counter-clockwise rectangle."""
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def hole(contour):
    return list(reversed(contour))


def rounded_rect(x0, y0, x1, y1, r, n=8):
    """A counter-clockwise rectangle with corner radius r (each quarter in n chords)."""
    if r <= 0:
        return rect(x0, y0, x1, y1)
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for k in range(n + 1):
            a = math.radians(a0 + 90.0 * k / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def box_with_nose(b, h, t, nose=True, web=False, ledge=0.0, y0=0.0):
    """A closed aluminium box b × h with walls t; optionally a screw-port nose on the outer
    (top) face, a middle web and a glass-support ledge continuing the top flange to the right."""
    x0, x1, y1 = 0.0, b, y0 + h
    outer = [(x0, y0), (x1, y0)]
    if ledge > 0:
        outer += [(x1, y1 - t), (x1 + ledge, y1 - t), (x1 + ledge, y1)]
    else:
        outer += [(x1, y1)]
    if nose:
        # Screw port: 14 wide, 16 high, with a 5.2 wide, 12 deep slot for the pressure-plate screws.
        c = b / 2
        outer += [(c + 7, y1), (c + 7, y1 + 16), (c + 2.6, y1 + 16), (c + 2.6, y1 + 4),
                  (c - 2.6, y1 + 4), (c - 2.6, y1 + 16), (c - 7, y1 + 16), (c - 7, y1)]
    outer += [(x0, y1)]
    holes = []
    if web:
        mid = y0 + h / 2
        holes.append(hole(rect(x0 + t, y0 + t, x1 - t, mid - t / 2)))
        holes.append(hole(rect(x0 + t, mid + t / 2, x1 - t, y1 - t)))
    else:
        holes.append(hole(rect(x0 + t, y0 + t, x1 - t, y1 - t)))
    return [outer] + holes


def steel_tube(b, h, t):
    """A cold-formed rectangular hollow section, outer corner radius 2t, inner t."""
    return [rounded_rect(0, 0, b, h, 2 * t), hole(rounded_rect(t, t, b - t, h - t, t))]


# ---------------------------------------------------------------- section properties


def contour_integrals(c):
    a = sx = sy = ixx = iyy = 0.0
    n = len(c)
    for i in range(n):
        x0, y0 = c[i]
        x1, y1 = c[(i + 1) % n]
        cr = x0 * y1 - x1 * y0
        a += cr / 2
        sx += (y0 + y1) * cr / 6
        sy += (x0 + x1) * cr / 6
        ixx += (y0 * y0 + y0 * y1 + y1 * y1) * cr / 12
        iyy += (x0 * x0 + x0 * x1 + x1 * x1) * cr / 12
    return a, sx, sy, ixx, iyy


def clip(c, keep):
    """Sutherland-Hodgman clipping of one contour by a half-plane: keep(p) -> signed distance,
    kept where >= 0. The pieces stay joined along the clip line, which adds no area."""
    out = []
    n = len(c)
    for i in range(n):
        p, q = c[i], c[(i + 1) % n]
        dp, dq = keep(p), keep(q)
        if dp >= 0:
            out.append(p)
        if (dp >= 0) != (dq >= 0):
            s = dp / (dp - dq)
            out.append((p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1])))
    return out


def region_integrals(region):
    tot = [0.0] * 5
    for c in region:
        if len(c) >= 3:
            for k, v in enumerate(contour_integrals(c)):
                tot[k] += v
    return tot


def section(region, t):
    a, sx, sy, ixx, iyy = region_integrals(region)
    cx, cy = sy / a, sx / a
    iz = ixx - a * cy * cy
    iy = iyy - a * cx * cx
    xs = [p[0] for c in region for p in c]
    ys = [p[1] for c in region for p in c]
    # First moments of the part above the x axis and left of the y axis through the centroid.
    up = region_integrals([clip(c, lambda p: p[1] - cy) for c in region])
    left = region_integrals([clip(c, lambda p: cx - p[0]) for c in region])
    sz = up[1] - cy * up[0]
    sy_ = cx * left[0] - left[2]
    perim = sum(math.dist(c[i], c[(i + 1) % len(c)]) for c in region for i in range(len(c)))
    return {
        "IZ": iz / 1e4, "IY": iy / 1e4,
        "WZ1": iz / (max(ys) - cy) / 1e3, "WZ2": iz / (cy - min(ys)) / 1e3,
        "WY1": iy / (cx - min(xs)) / 1e3, "WY2": iy / (max(xs) - cx) / 1e3,
        "SZ": sz / 1e3, "SY": sy_ / 1e3, "AREA": a / 1e2, "T": t, "CX": cx, "CY": cy, "PERIM": perim,
    }


def effective_inertia(i1, i2, a1, a2, d1, d2, c=80.0, e=70000.0, length=4.0):
    """Second moment of two parts joined by an elastic strip (cm⁴; d in mm, length in m)."""
    d1, d2, l = 0.1 * d1, 0.1 * d2, 100.0 * length
    s = a1 * d1 * d1 + a2 * d2 * d2
    i_s = i1 + i2 + s
    nu = s / i_s
    if nu == 0:
        return i_s
    a = d1 + d2
    lam2 = c * a * a * l * l / (e * i_s * nu * (1 - nu))
    return i_s * (1 - nu) / (1 - nu * lam2 / (math.pi ** 2 + lam2))


# ---------------------------------------------------------------- slide and drawing files

SLD_W, SLD_H = 1000, 900  # the thumbnails are 100 × 90


def slide_of_lines(parts):
    """parts: list of (colour, polylines). An AutoCAD slide (level 2, little-endian) of the
    polylines, scaled to fill the screen with a margin."""
    xs = [p[0] for _, lines in parts for c in lines for p in c]
    ys = [p[1] for _, lines in parts for c in lines for p in c]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    scale = 0.9 * min((SLD_W - 1) / w, (SLD_H - 1) / h)
    ox = (SLD_W - 1 - scale * w) / 2 - scale * min(xs)
    oy = (SLD_H - 1 - scale * h) / 2 - scale * min(ys)
    out = bytearray(b"AutoCAD Slide\r\n\x1a\x00")
    out += struct.pack("<BBHHIHH", 0x56, 2, SLD_W - 1, SLD_H - 1, round(SLD_W / SLD_H * 1e7), 0, 0x1234)
    for colour, lines in parts:
        out += struct.pack("<H", 0xFF00 | colour)
        for c in lines:
            pts = [(round(ox + scale * x), round(oy + scale * y)) for x, y in c]
            for i in range(len(pts) - 1):
                out += struct.pack("<HHHH", *pts[i], *pts[i + 1])
    out += struct.pack("<H", 0xFC00)
    return bytes(out)


def slide(parts):
    """parts: list of (colour, region): the closed contours of the regions."""
    return slide_of_lines([(colour, [c + c[:1] for c in region]) for colour, region in parts])


def drawing(parts, base):
    """A DXF drawing of closed polylines, insertion base at the centroid, bzip2-compressed with
    100 000-byte blocks."""
    lines = ["0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009",
             "9", "$INSBASE", "10", f"{base[0]:.6f}", "20", f"{base[1]:.6f}", "30", "0.0",
             "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for colour, region in parts:
        layer = "隔热条" if colour == 3 else "型材"
        for c in region:
            lines += ["0", "POLYLINE", "8", layer, "62", str(colour), "66", "1", "70", "1"]
            for x, y in c:
                lines += ["0", "VERTEX", "8", layer, "10", f"{x:.6f}", "20", f"{y:.6f}", "30", "0.0"]
            lines += ["0", "SEQEND", "8", layer]
    lines += ["0", "ENDSEC", "0", "EOF"]
    return bz2.compress(("\r\n".join(lines) + "\r\n").encode("utf-8"), compresslevel=1)


# ---------------------------------------------------------------- the library's content

FOLDERS = [  # IID, name, parent, CANDEL
    (1, "型材目录", 0, 0),
    (2, "图形目录", 0, 0),
    (3, "隔热型材", 0, 0),
    (4, "明框幕墙立柱", 1, 1),
    (5, "明框幕墙横梁", 1, 1),
    (6, "钢立柱", 1, 1),
    (7, "计算简图", 2, 1),
]

ALU, STRIP = 7, 3  # slide colours: white aluminium and steel, green polyamide strip


def plain_profiles():
    """(folder, name, wall thickness, remark, region)"""
    out = []
    for b, h, t, web in ((60, 100, 2.5, False), (60, 120, 3.0, False), (60, 140, 3.0, False),
                         (60, 150, 3.0, False), (60, 160, 3.5, False), (60, 180, 3.5, True),
                         (65, 200, 4.0, True), (70, 220, 4.0, True), (70, 250, 4.5, True),
                         (80, 300, 5.0, True)):
        out.append((4, f"明框立柱 {b}×{h}×{t:.1f}", t,
                    f"6063-T5/T6 铝合金闭口立柱, 箱形 {b}×{h}, 壁厚 {t} mm" + (", 中腹板" if web else "") +
                    ", 外侧压板螺钉槽",
                    box_with_nose(b, h, t, web=web)))
    for b, h, t, ledge in ((60, 50, 2.0, 0), (60, 60, 2.5, 0), (60, 70, 2.5, 0), (60, 80, 2.5, 0),
                           (60, 90, 3.0, 0), (60, 100, 3.0, 0), (65, 80, 3.0, 0), (70, 120, 3.0, 0),
                           (60, 70, 2.5, 12), (60, 90, 3.0, 12)):
        name = f"明框横梁 {b}×{h}×{t:.1f}" + (" 带托板" if ledge else "")
        out.append((5, name, t,
                    f"6063-T5/T6 铝合金闭口横梁, 箱形 {b}×{h}, 壁厚 {t} mm, 外侧压板螺钉槽" +
                    (f", 玻璃托板外伸 {ledge} mm" if ledge else ""),
                    box_with_nose(b, h, t, ledge=ledge)))
    for h, b, t in ((100, 50, 4), (120, 60, 4), (120, 80, 4), (150, 100, 5), (160, 80, 5),
                    (200, 100, 6), (200, 150, 6)):
        out.append((6, f"钢矩形管 {h}×{b}×{t}", float(t),
                    f"Q235B/Q355B 冷弯矩形空心型钢 (GB/T 6728), {h}×{b}×{t}, 外圆角 2t, 内圆角 t",
                    steel_tube(b, h, t)))
    return out


def thermal_break(b, h_up, gap, h_low, t, strip_t=2.0, strip_x=10.0):
    """Lower (inner) box, two polyamide strips across the gap, upper (outer) box with the nose."""
    low = box_with_nose(b, h_low, t, nose=False)
    strips = [rect(strip_x, h_low, strip_x + strip_t, h_low + gap),
              rect(b - strip_x - strip_t, h_low, b - strip_x, h_low + gap)]
    up = box_with_nose(b, h_up, t, y0=h_low + gap)
    return up, strips, low


def composite_profiles():
    """(name, wall thickness, remark, upper, strip, lower)"""
    out = []
    for b, hu, gap, hl, t, kind in ((60, 30, 14.8, 105.2, 3.0, "立柱"), (60, 30, 14.8, 135.2, 3.0, "立柱"),
                                    (65, 35, 24.0, 141.0, 3.5, "立柱"), (60, 25, 14.8, 40.2, 2.5, "横梁")):
        total = hu + gap + hl
        up, strips, low = thermal_break(b, hu, gap, hl, t)
        out.append((f"隔热{kind} {b}×{total:g}×{t:.1f}", t,
                    f"6063-T6 铝合金隔热{kind}, 总深 {total:g} (外侧 {hu} + 隔热条 {gap} + 内侧 {hl}), "
                    f"PA66GF25 隔热条两道, 壁厚 {t} mm", up, strips, low))
    return out


def sketches():
    """Plain drawings (no section properties) for the calculation books: (name, remark, lines)."""
    def beam(spans):
        lines, x = [], 0.0
        total = sum(spans)
        lines.append([(0, 0), (total, 0)])
        for s in [0.0] + spans:
            x += s
            lines.append([(x, 0), (x - 0.06, -0.12), (x + 0.06, -0.12), (x, 0)])
        for k in range(11):
            xx = total * k / 10
            lines.append([(xx, 0.45), (xx, 0.08)])
        lines.append([(0, 0.45), (total, 0.45)])
        return lines

    panel = [[(0, 0), (1.2, 0), (1.2, 1.8), (0, 1.8), (0, 0)]]
    for x in (0.0, 1.2):
        for k in range(7):
            y = 0.15 + k * 0.25
            panel.append([(x, y), (x + (-0.08 if x == 0 else 0.08), y - 0.08)])
    for y in (0.0, 1.8):
        for k in range(5):
            x = 0.1 + k * 0.25
            panel.append([(x, y), (x - 0.08, y + (-0.08 if y == 0 else 0.08))])
    igu = [[(0, 0), (0.6, 0), (0.6, 3), (0, 3), (0, 0)], [(1.8, 0), (2.4, 0), (2.4, 3), (1.8, 3), (1.8, 0)],
           [(0.6, 0.05), (1.8, 0.05), (1.8, 0.35), (0.6, 0.35), (0.6, 0.05)],
           [(0.6, 2.65), (1.8, 2.65), (1.8, 2.95), (0.6, 2.95), (0.6, 2.65)]]
    return [
        ("立柱简支梁计算简图", "单跨简支梁受均布荷载 (JGJ 102-2003 6.3)", beam([3.6])),
        ("立柱双跨梁计算简图", "双跨连续梁受均布荷载 (JGJ 102-2003 6.3)", beam([3.0, 1.0])),
        ("玻璃四边简支计算简图", "四边简支矩形玻璃板受均布荷载 (JGJ 102-2003 6.1.2)", panel),
        ("中空玻璃构造示意", "中空玻璃: 外片、间隔条与空气层、内片", igu),
    ]


def sketch_drawing(lines):
    ents = ["0", "SECTION", "2", "ENTITIES"]
    for c in lines:
        for (x0, y0), (x1, y1) in zip(c, c[1:]):
            ents += ["0", "LINE", "8", "0", "10", f"{x0:.6f}", "20", f"{y0:.6f}", "30", "0.0",
                     "11", f"{x1:.6f}", "21", f"{y1:.6f}", "31", "0.0"]
    ents += ["0", "ENDSEC", "0", "EOF"]
    return bz2.compress(("\r\n".join(ents) + "\r\n").encode("utf-8"), compresslevel=1)


# The strip's elastic constant c of the shipped thermally broken items (N/mm², the shear stiffness of
# the strip's connection per unit length and slip) and where it comes from.
STRIP_C = 80.0
STRIP_C_SOURCE = ("型材库示例值, 未经产品试验; 工程应取所用隔热型材产品按 GB/T 28289-2012 纵向剪切试验测得的弹性值")

PROP_COLUMNS = ["IZ", "IY", "WZ1", "WZ2", "WY1", "WY2", "SZ", "SY", "AREA", "T", "CX", "CY", "PERIM"]


def fmt(v):
    return f"{v:.6f}"


def build():
    items, props, composites, blobs = [], [], [], []

    def add_item(name, folder, remark, sld, dwg):
        iid = len(items) + 1
        items.append([iid, name, folder, 1, 0, remark])
        blobs.append((iid, sld, dwg))
        return iid

    def add_props(iid, kind, p):
        props.append([len(props) + 1, iid, kind] + [fmt(p[c]) for c in PROP_COLUMNS])

    for folder, name, t, remark, region in plain_profiles():
        p = section(region, t)
        iid = add_item(name, folder, remark, slide([(ALU, region)]), drawing([(ALU, region)], (p["CX"], p["CY"])))
        add_props(iid, "HL", p)

    for name, t, remark, up, strips, low in composite_profiles():
        whole = up + strips + low
        pw, pu, pl, pm = section(whole, t), section(up, t), section(low, t), section(strips, 2.0)
        parts = [(ALU, up), (STRIP, strips), (ALU, low)]
        main = add_item(name, 3, remark, slide(parts), drawing(parts, (pw["CX"], pw["CY"])))
        ids = {}
        for suffix, region, p, colour in (("UP", up, pu, ALU), ("DOWN", low, pl, ALU), ("MID", strips, pm, STRIP)):
            part = {"UP": "外侧铝型材", "DOWN": "内侧铝型材", "MID": "隔热条"}[suffix]
            ids[suffix] = add_item(name + suffix, 0, f"{name} 的{part}", slide([(colour, region)]),
                                   drawing([(colour, region)], (p["CX"], p["CY"])))
        add_props(main, "GRXC", pw)
        add_props(ids["UP"], "SUB", pu)
        add_props(ids["DOWN"], "SUB", pl)
        add_props(ids["MID"], "SUB", pm)
        length = 4.0
        iz = effective_inertia(pu["IZ"], pl["IZ"], pu["AREA"], pl["AREA"],
                               abs(pu["CY"] - pw["CY"]), abs(pl["CY"] - pw["CY"]), length=length)
        iy = effective_inertia(pu["IY"], pl["IY"], pu["AREA"], pl["AREA"],
                               abs(pu["CX"] - pw["CX"]), abs(pl["CX"] - pw["CX"]), length=length)
        eff = dict(pw)
        eff.update({"IZ": iz, "IY": iy,
                    "WZ1": iz / (pw["IZ"] / pw["WZ1"]), "WZ2": iz / (pw["IZ"] / pw["WZ2"]),
                    "WY1": iy / (pw["IY"] / pw["WY1"]), "WY2": iy / (pw["IY"] / pw["WY2"])})
        composites.append([len(composites) + 1, main, ids["UP"], ids["MID"], ids["DOWN"], f"{length:g}"] +
                          [fmt(eff[c]) for c in PROP_COLUMNS] + [f"{STRIP_C:g}", STRIP_C_SOURCE])

    for name, remark, lines in sketches():
        add_item(name, 7, remark, slide_of_lines([(7, lines)]), sketch_drawing(lines))
    return items, props, composites, blobs


def write_csv(path, comments, header, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        for c in comments:
            f.write(c + "\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


GENERATED = "# Written by data/tools/profiles.py from the profiles' geometry; change the script, not this file."


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "data/databases/Pylex"
    items, props, composites, blobs = build()
    write_csv(os.path.join(out, "图库目录表.csv"),
              ["# Folders of the library tree: the three roots and the folders of the shipped profiles.",
               GENERATED, "#! key: IID"],
              ["IID", "名称", "PARENTIID", "CANDEL", "ISDEL", "TYPE"],
              [[i, n, p, c, 0, 1] for i, n, p, c in FOLDERS])
    for sub in ("sld", "dwg"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
        for old in os.listdir(os.path.join(out, sub)):
            os.remove(os.path.join(out, sub, old))
    rows = []
    for (iid, name, folder, candel, isdel, remark), (_, sld, dwg) in zip(items, blobs):
        sld_name, dwg_name = f"sld/{iid:03d}.sld", f"dwg/{iid:03d}.dxf.bz2"
        with open(os.path.join(out, sld_name), "wb") as f:
            f.write(sld)
        with open(os.path.join(out, dwg_name), "wb") as f:
            f.write(dwg)
        rows.append([iid, name, folder, candel, isdel, remark, sld_name, dwg_name])
    write_csv(os.path.join(out, "图库数据表.csv"),
              ["# Library items: the slide (AutoCAD slide file) and the drawing (DXF, bzip2) of each are",
               "# files of this folder. Profile dimensions: nominal, mm.", GENERATED,
               "#! key: 目录ID, 名称"],
              ["IID", "名称", "目录ID", "CANDEL", "ISDEL", "REMARK", "SLD", "DWG"], rows)
    write_csv(os.path.join(out, "型材参数表.csv"),
              ["# Section properties computed from the geometry: IZ, IY cm4; WZ1, WZ2, WY1, WY2, SZ, SY cm3;",
               "# AREA cm2; T, CX, CY, PERIM mm.", GENERATED, "#! key: 图形ID"],
              ["IID", "图形ID", "标志"] + PROP_COLUMNS, props)
    write_csv(os.path.join(out, "复合型材参数表.csv"),
              ["# Thermally broken profiles: the whole section's values, with IZ, IY and the moduli the",
               "# effective values of the two aluminium parts joined by the strip (c = 80, E = 70000, LENGTH m).",
               "# C: the strip's elastic constant c, N/mm², with its source CSOURCE.",
               GENERATED, "#! key: MAINID"],
              ["IID", "MAINID", "SUBID1", "SUBID2", "SUBID3", "LENGTH"] + PROP_COLUMNS + ["C", "CSOURCE"], composites)


if __name__ == "__main__":
    main()
