#!/usr/bin/env python3
"""Writes the build-up rows of the glass database with their centre-of-glass U-values.

U is computed by the steady-state method of EN 673 (the method GB/T 22476-2008 adopts):
winter conditions, ΔT = 15 K across the unit, mean temperature 283 K, h_e = 25 W/(m²·K),
h_i = 3.6 + 4.1·ε/0.837, gas properties at 10 °C (ISO 15099 coefficients), convection in vertical cavities by
Nu = 0.035·(Gr·Pr)^0.38 (at least 1), radiation between the cavity faces with their emissivities.
Optical values (visible transmittance, total solar energy transmittance g) are typical catalogue
values of the build-up, not computed; SC = g / 0.87.

Run from the repository root: python3 data/tools/glazing_u.py > data/databases/UserGlazing/玻璃构造表.csv
"""
import csv
import math
import sys

SIGMA = 5.67e-8
TM = 283.0
DT = 15.0
HE = 25.0
EPS_GLASS = 0.837
LAMBDA_GLASS = 1.0
LAMBDA_PVB = 0.20
# Gas properties at 10 °C by the ISO 15099 coefficients (as JGJ/T 151-2008 uses them; the table
# gas_properties_by_temperature.csv of the shared engineering data): density kg/m³, viscosity
# kg/(m·s), conductivity W/(m·K), specific heat J/(kg·K).
GAS = {
    "空气": (1.2469, 1.7711e-5, 0.02485, 1006.23),
    "氩气": (1.7193, 2.1645e-5, 0.01686, 521.93),
}
# 90 % argon, 10 % air by volume: properties mixed linearly by volume fraction (EN 673, 4.2).
GAS["90%氩气"] = tuple(0.9 * a + 0.1 * b for a, b in zip(GAS["氩气"], GAS["空气"]))

# Coatings: id -> emissivity of the coated face (镀膜表).
COATINGS = {1: 0.10, 2: 0.04, 3: 0.02, 4: 0.16, 5: 0.45}


def cavity_h(s_mm, gas, e1, e2):
    rho, mu, lam, c = GAS[gas]
    s = s_mm / 1000.0
    gr = 9.81 * s ** 3 * DT * rho ** 2 / (TM * mu ** 2)
    pr = mu * c / lam
    nu = max(1.0, 0.035 * (gr * pr) ** 0.38)
    hg = nu * lam / s
    hr = 4 * SIGMA * TM ** 3 / (1 / e1 + 1 / e2 - 1)
    return hg + hr


def u_value(layers, coated_face, coating):
    """layers: ('g', t) glass, ('p', t) PVB, ('c', t, gas) cavity, from outside to inside.
    Faces are numbered 1, 2, ... on the glass panes from outside (a laminated pane counts as one)."""
    # The emissivity of every glass face, by face number.
    panes = []
    for layer in layers:
        if layer[0] == "c":
            panes.append("|")
        elif not panes or panes[-1] == "|":
            panes.append("g")
    n_faces = 2 * panes.count("g")
    eps = {f: EPS_GLASS for f in range(1, n_faces + 1)}
    if coating:
        eps[coated_face] = COATINGS[coating]
    r = 1 / HE + 1 / (3.6 + 4.1 * eps[n_faces] / 0.837)
    face = 2  # the inner face of the first pane
    for layer in layers:
        if layer[0] == "g":
            r += layer[1] / 1000.0 / LAMBDA_GLASS
        elif layer[0] == "p":
            r += layer[1] / 1000.0 / LAMBDA_PVB
        else:
            r += 1 / cavity_h(layer[1], layer[2], eps[face], eps[face + 1])
            face += 2
    return 1 / r


# name, structure (0 single, 1 insulating, 2 laminated, 3 three-layer), outer t, first middle
# layer t, middle glass t, last middle layer t, inner t, outer/middle/inner kind, first and last
# middle layer material, coating id, coated face, VT, g
BUILDUPS = [
    ("6 透明钢化", 0, 6, 0, 0, 0, 0, "钢化玻璃", "", "", "", "", 0, 0, 0.88, 0.82),
    ("8 透明钢化", 0, 8, 0, 0, 0, 0, "钢化玻璃", "", "", "", "", 0, 0, 0.87, 0.79),
    ("10 透明钢化", 0, 10, 0, 0, 0, 0, "钢化玻璃", "", "", "", "", 0, 0, 0.86, 0.77),
    ("12 透明钢化", 0, 12, 0, 0, 0, 0, "钢化玻璃", "", "", "", "", 0, 0, 0.84, 0.74),
    ("6 热反射镀膜钢化", 0, 6, 0, 0, 0, 0, "钢化玻璃", "", "", "", "", 5, 1, 0.35, 0.40),
    ("6+12A+6 透明中空", 1, 6, 12, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "空气", "", 0, 0, 0.80, 0.70),
    ("6+9A+6 透明中空", 1, 6, 9, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "空气", "", 0, 0, 0.80, 0.70),
    ("8+12A+8 透明中空", 1, 8, 12, 0, 0, 8, "钢化玻璃", "", "钢化玻璃", "空气", "", 0, 0, 0.78, 0.66),
    ("6Low-E+12A+6 单银中空", 1, 6, 12, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "空气", "", 1, 2, 0.70, 0.45),
    ("6Low-E+12Ar+6 单银充氩中空", 1, 6, 12, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "90%氩气", "", 1, 2, 0.70, 0.45),
    ("6Low-E+12A+6 双银中空", 1, 6, 12, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "空气", "", 2, 2, 0.64, 0.38),
    ("6Low-E+12Ar+6 双银充氩中空", 1, 6, 12, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "90%氩气", "", 2, 2, 0.64, 0.38),
    ("8Low-E+12A+8 双银中空", 1, 8, 12, 0, 0, 8, "钢化玻璃", "", "钢化玻璃", "空气", "", 2, 2, 0.62, 0.36),
    ("6Low-E+12A+6 三银中空", 1, 6, 12, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "空气", "", 3, 2, 0.58, 0.29),
    ("6Low-E+12A+6 在线低辐射中空", 1, 6, 12, 0, 0, 6, "钢化玻璃", "", "钢化玻璃", "空气", "", 4, 2, 0.72, 0.60),
    ("6+0.76PVB+6 透明夹胶", 2, 6, 0.76, 0, 0, 6, "半钢化玻璃", "", "半钢化玻璃", "PVB", "", 0, 0, 0.86, 0.72),
    ("8+1.52PVB+8 透明夹胶", 2, 8, 1.52, 0, 0, 8, "半钢化玻璃", "", "半钢化玻璃", "PVB", "", 0, 0, 0.84, 0.67),
    ("6+12A+6+12A+6 透明三玻中空", 3, 6, 12, 6, 12, 6, "钢化玻璃", "钢化玻璃", "钢化玻璃", "空气", "空气", 0, 0, 0.72, 0.62),
    ("6Low-E+12Ar+6+12Ar+6 双银三玻中空", 3, 6, 12, 6, 12, 6, "钢化玻璃", "钢化玻璃", "钢化玻璃", "90%氩气", "90%氩气", 2, 2, 0.57, 0.34),
    ("6Low-E+12A+6+1.52PVB+6 双银中空夹胶", 3, 6, 12, 6, 1.52, 6, "钢化玻璃", "半钢化玻璃", "半钢化玻璃", "空气", "PVB", 2, 2, 0.62, 0.36),
]


def layers_of(b):
    _, st, to, tm, tmg, tml, ti, *_rest = b
    gas1, gas2 = b[10], b[11]

    def mid(t, material):
        return ("p", t) if material == "PVB" else ("c", t, material)

    if st == 0:
        return [("g", to)]
    if st in (1, 2):
        return [("g", to), mid(tm, gas1), ("g", ti)]
    return [("g", to), mid(tm, gas1), ("g", tmg), mid(tml, gas2), ("g", ti)]


def main():
    print("# Glass build-ups. U: EN 673 (GB/T 22476-2008) winter conditions; optical values: catalogue.")
    print("# Written by data/tools/glazing_u.py; change the script, not this file.")
    print("#! key: 名称")
    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["IID", "名称", "构造类型", "外片厚度", "中间层厚度", "中片厚度", "末中间层厚度", "内片厚度",
                "外片种类", "中片种类", "内片种类", "中间层材料", "末中间层材料", "镀膜ID", "镀膜面",
                "传热系数", "可见光透射比", "太阳能总透射比", "遮阳系数", "依据"])
    for i, b in enumerate(BUILDUPS, 1):
        u = u_value(layers_of(b), b[13], b[12])
        w.writerow([i, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                    f"{u:.2f}", f"{b[14]:.2f}", f"{b[15]:.2f}", f"{b[15] / 0.87:.2f}",
                    "U: 按 EN 673 (GB/T 22476-2008) 冬季标准条件计算, 气体物性取 ISO 15099 (JGJ/T 151-2008) 10°C 值; 光学值: 典型产品样本值"])


if __name__ == "__main__":
    main()
