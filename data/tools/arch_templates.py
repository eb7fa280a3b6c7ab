#!/usr/bin/env python3
# Writes data/templates/archpole.txt: the steps of the arched and sloped mullions. The three
# arches and the two slopes share their checks; each symbol gets the body of its member and
# work condition. Usage: data/tools/arch_templates.py data/templates/archpole.txt
import sys

# The material of the bent and sloped profiles: 6063-T5 from 铝材强度表, the JGJ 102-2003 row
# (表5.2.2), which is cross-checked and matches the stability factors of 表6.3.8; the GB 50429-2007
# 6063 rows are not (docs/data.md).
MAT = "tableValue('铝材强度表', '{c}', 'CODEID', 1, '牌号', '铝-6063', '状态', 'T5')"

# The structure importance coefficient γ0 (JGJ 102-2003 5.1.6): the check point's load object gives
# it (P_IMPORTANTLOAD 1, P_IMPORTANTCOEF its γ0), else 1.0; the strength and the in-plane stability
# take γ0 times the load effects, the deflection none.
GAMMA0 = r"""结构重要性系数 γ0 = ${G0}（JGJ 102-2003 第5.1.6条：无地震作用效应组合时承载力按 γ0·S ≤ R 验算，γ0 不小于 ${DC_GAMMA0MIN#1}；有地震作用效应组合时为 S_E ≤ R/γ_RE，γ_RE = ${DC_GAMMARE#1}，本计算偏于安全地对两种组合均按 γ0·S ≤ R 验算）${if not P_IMPORTANTLOAD}；校核点没有给出 γ0 的荷载计算条目，取 γ0 = ${DC_GAMMA0MIN#1}${elif P_IMPORTANTCOEF < DC_GAMMA0MIN}；荷载计算给定的重要性系数 ${P_IMPORTANTCOEF} 小于 ${DC_GAMMA0MIN#1}，按 γ0 = ${DC_GAMMA0MIN#1} 验算${else}，取自校核点的荷载计算${end}；构件强度和平面内稳定验算取 γ0 倍的荷载效应，挠度验算不乘 γ0"""

# Per member: prefix, name, the shape for feArch, the support type, the geometry lines, the wind
# zones (part of the member, load key index, name) and the wind work conditions.
ARCH_HINGE = "${let HG=P_TYPE; OKT=HG==0 or HG==1 or HG==2}$\n"
ARCH_HINGE_TEXT = "${HG==0 ? '两铰拱（两拱脚固定铰支座）' : HG==1 ? '三铰拱（两拱脚固定铰支座，拱顶设铰）' : HG==2 ? '无铰拱（两拱脚固定）' : '铰接类型 ' + HG + ' 无定义'}"
ARCH_ZONES = [("0", "0.25", 1, "迎风区（拱轴前 1/4）"), ("0.25", "0.75", 2, "拱顶区（拱轴中部 1/2）"), ("0.75", "1", 3, "背风区（拱轴后 1/4）")]

MEMBERS = {
    "ARCHCIRC_": dict(
        pieces=True,
        name="圆弧拱", desc="ARCARCHDESCRIPTION", wcs=["ARCARCHWORKCONDITION1", "ARCARCHWORKCONDITION2"],
        shape="['circle', P_RADIUS, P_ANGLE]", hinge=ARCH_HINGE, hingeText=ARCH_HINGE_TEXT,
        geometry=r"""拱轴为圆弧，半径 R = ${P_RADIUS#3} m，拱脚角 θ0 = ${P_ANGLE}°（拱脚与圆心连线和水平线的夹角）
跨度 l = 2R·cosθ0 = 2×${P_RADIUS#3}×cos${P_ANGLE}° = ${2*P_RADIUS*cosd(P_ANGLE)#3} m
矢高 f = R·(1 - sinθ0) = ${P_RADIUS#3}×(1 - sin${P_ANGLE}°) = ${P_RADIUS*(1-sind(P_ANGLE))#3} m
拱轴长度 S = R·(π - 2θ0) = ${P_RADIUS*(pi-2*rad(P_ANGLE))#3} m""",
        zones=ARCH_ZONES, winds=[None]),
    "ARCHELLIPS_": dict(
        pieces=True,
        name="椭圆拱", desc="ELLIPARCHDESCRIPTION", wcs=["ELLIPARCHWORKCONDITION1", "ELLIPARCHWORKCONDITION2"],
        shape="['ellipse', P_LONGR, P_SHORTR, P_ANGLE, P_LONGAH]", hinge=ARCH_HINGE, hingeText=ARCH_HINGE_TEXT,
        geometry=r"""拱轴为椭圆弧，长半轴 a = ${P_LONGR#3} m，短半轴 b = ${P_SHORTR#3} m，长轴${P_LONGAH ? '水平' : '竖直'}
拱脚离心角 θ0 = ${P_ANGLE}°（x = ${P_LONGAH ? 'a' : 'b'}·cosθ，y = ${P_LONGAH ? 'b' : 'a'}·sinθ，拱轴取 θ0 ≤ θ ≤ 180° - θ0）
跨度 l = ${feArch(SH, 1, 1, 1, 0, [], 'span')#3} m，矢高 f = ${feArch(SH, 1, 1, 1, 0, [], 'rise')#3} m，拱轴长度 S = ${feArch(SH, 1, 1, 1, 0, [], 'arc')#3} m""",
        zones=ARCH_ZONES, winds=[None]),
    "ARCHPARA_": dict(
        pieces=True,
        name="抛物线拱", desc="PARAARCHDESCRIPTION", wcs=["PARAARCHWORKCONDITION1", "PARAARCHWORKCONDITION2"],
        shape="['parabola', P_PARAMA, P_PARAMC]", hinge=ARCH_HINGE, hingeText=ARCH_HINGE_TEXT,
        geometry=r"""拱轴为抛物线 y = c·(1 - x^2/a^2)，半跨 a = ${P_PARAMA#3} m，矢高 c = ${P_PARAMC#3} m
跨度 l = 2a = ${2*P_PARAMA#3} m，矢跨比 c/l = ${P_PARAMC/(2*P_PARAMA)#3}，拱轴长度 S = ${feArch(SH, 1, 1, 1, 0, [], 'arc')#3} m""",
        zones=ARCH_ZONES, winds=[None]),
    "DUALSLOPE_": dict(
        pieces=False,
        name="双坡面构件", desc="DUALSLOPEARCHDESCRIPTION", wcs=["DUALSLOPEARCHWORKCONDITION1", "DUALSLOPEARCHWORKCONDITION2"],
        shape="['gable', P_LENGTH, P_ANGLE]", hinge="${let HG=0; OKT=1}$\n",
        hingeText="两坡在屋脊处刚接，两端为固定铰支座",
        geometry=r"""每坡构件长度 L = ${P_LENGTH#3} m，坡度角 α = ${P_ANGLE}°
跨度 l = 2L·cosα = ${2*P_LENGTH*cosd(P_ANGLE)#3} m，脊高 h = L·sinα = ${P_LENGTH*sind(P_ANGLE)#3} m""",
        zones=[("0", "0.5", 1, "左坡（迎风坡）"), ("0.5", "1", 2, "右坡（背风坡）")], winds=[None]),
    "SINGLESLOPE_": dict(
        pieces=False,
        name="单坡面构件", desc="SINGLESLOPEARCHDESCRIPTION",
        wcs=["SINGLESLOPEARCHWORKCONDITION1", "SINGLESLOPEARCHWORKCONDITION2", "SINGLESLOPEARCHWORKCONDITION3"],
        shape="['slope', P_LENGTH, P_ANGLE]", hinge="${let HG=3; OKT=1}$\n",
        hingeText="简支：下端固定铰支座，上端沿构件轴向可滑动的铰支座",
        geometry=r"""构件长度 L = ${P_LENGTH#3} m，坡度角 α = ${P_ANGLE}°，水平投影长度 L·cosα = ${P_LENGTH*cosd(P_ANGLE)#3} m""",
        zones=[("0", "1", 1, "风压（第一组）"), ("0", "1", 2, "风吸（第二组）")], winds=[1, 2]),
}

# The forces at the ends of the member's equal pieces (the arches' Pieces).
PIECES = r"""${if P_PIECENUM >= 1 and P_PIECENUM <= 1000}$
${let MS=feArch(SH, E, I, A, HG, ACT, 'Mlist', P_PIECENUM); NS=feArch(SH, E, I, A, HG, ACT, 'Nlist', P_PIECENUM)}$
拱轴等分为 ${P_PIECENUM} 段，各分段点截面内力（自左拱脚起，轴力拉为正）：
|分段点|距左拱脚弧长 (m)|N (kN)|M (kN·m)|
${for k, mk in MS}|${k-1}|${(k-1)*S/P_PIECENUM#3}|${NS[k]#3}|${mk#3}|
${end}$
${end}$
"""

def common(p):
    m = MEMBERS[p]
    return (r"""${let B=(P_LEFTW+P_RIGHTW)/2; fa=""" + MAT.format(c="f") + "; E=" + MAT.format(c="E") +
            r"""; A=P_Area*100; I=P_Iz*1e4; W=min(P_Wz1,P_Wz2)*1000; γ=DC_GAMMAP; SH=""" + m["shape"] +
            r"""; LD=P_LOADS; Gk=LD[1][1]; G=LD[1][2]; Gsk=LD[2][1]; Gs=LD[2][2]; G0=max(P_IMPORTANTCOEF, DC_GAMMA0MIN)}$
""" + m["hinge"]).replace("P_", p)

def description(p):
    m = MEMBERS[p]
    nz = len(m["zones"]) if m["winds"] == [None] else 2
    wind = "，".join("Wk%d = ${LD[1][3][%d]} / W%d = ${LD[1][4][%d]}" % (k, k, k, k) for k in range(1, nz + 1))
    text = common(p) + m["geometry"] + r"""
支承：""" + m["hingeText"] + r"""
${if OKT}$
左、右分格宽 Bl = ${P_LEFTW#3} m、Br = ${P_RIGHTW#3} m，受荷宽度 B = (Bl + Br)/2 = ${B#3} m
型材：${P_PRODESC}，铝合金 6063-T5，f = ${fa} N/mm^2，E = ${E} N/mm^2（JGJ 102-2003 表5.2.2、表5.2.8）
截面面积 A = ${A#1} mm^2，惯性矩 I = ${I#0} mm^4，抵抗矩 W = min(W1, W2) = ${W#0} mm^3，回转半径 i = √(I/A) = ${sqrt(I/A)#2} mm
荷载（kN/m^2，标准值/设计值）：恒荷载 Gk = ${Gk} / G = ${G}；风荷载 """ + wind + r"""；竖向荷载 Gsk = ${Gsk} / Gs = ${Gs}
风荷载以垂直于构件表面、指向构件为正（压力），背离为负（吸力）；恒荷载、竖向荷载竖直向下，沿构件长度均布。
内力与变形按平面曲杆有限元计算（构件沿轴线分为 64 个直线单元，计入轴向变形）。
""" + GAMMA0 + r"""
${end}$
${let P_FLESS=0; P_DFLESS=0}$"""
    return text.replace("P_", p).removesuffix("$")

def work_condition(p, k):
    m = MEMBERS[p]
    last = k == len(m["wcs"])
    wind = m["winds"][0] is None and k == 1 or m["winds"][0] is not None and k <= 2
    if wind:
        zones = m["zones"] if m["winds"][0] is None else [z for z in m["zones"] if z[2] == k]
        title = "工况%s：恒荷载 + 风荷载" % "一二三"[k - 1]
        lines = []
        act, actk = ["['g', g]"], ["['g', gk]"]
        for a, b, idx, zname in zones:
            lines.append("%s：wk%d = Wk%d·B = ${LD[1][3][%d]}×${B#3} = ${LD[1][3][%d]*B#3} kN/m，w%d = W%d·B = ${LD[1][4][%d]}×${B#3} = ${LD[1][4][%d]*B#3} kN/m"
                         % (zname, idx, idx, idx, idx, idx, idx, idx, idx))
            act.append("['w', LD[1][4][%d]*B, %s, %s]" % (idx, a, b))
            actk.append("['w', LD[1][3][%d]*B, %s, %s]" % (idx, a, b))
        # The horizontal seismic action of the member's panels (JGJ 102-2003 5.3.4), in the
        # member's plane from the windward (left) support towards the other, as the wind on the
        # windward part pushes; the characteristic loads of the deflection leave it out (5.4.4).
        act.append("[DC_PSIE*DC_GAMMAE, [['h', qEk]]]")
        loads = r"""恒荷载线荷载（竖直向下）：gk = Gk·B = ${Gk}×${B#3} = ${gk=Gk*B#3} kN/m，g = G·B = ${G}×${B#3} = ${g=G*B#3} kN/m
风荷载线荷载（垂直于构件）：""" + "\n".join(lines) + r"""
水平地震作用（JGJ 102-2003 第5.3.4条，Gk/A 取构件输入的恒荷载标准值 Gk）：qEk = βE·αmax·Gk·B = ${DC_BETAE}×${ValOfEq}×${Gk}×${B#3} = ${qEk=DC_BETAE*ValOfEq*Gk*B#3} kN/m，设计值 ψE·γE·qEk = ${DC_PSIE}×${DC_GAMMAE}×${qEk#3} = ${DC_PSIE*DC_GAMMAE*qEk#3} kN/m，水平作用于构件平面内，自左支座指向右支座（与迎风侧风荷载的水平分量同向）
"""
    else:
        title = "工况%s：竖向荷载" % "一二三"[k - 1]
        act, actk = ["['g', gs]"], ["['g', gsk]"]
        loads = r"""竖向荷载线荷载（竖直向下）：gsk = Gsk·B = ${Gsk}×${B#3} = ${gsk=Gsk*B#3} kN/m，gs = Gs·B = ${Gs}×${B#3} = ${gs=Gs*B#3} kN/m
"""
    flags = "".join(r"P_FLESS%d and " % j for j in range(1, k))
    dflags = "".join(r"P_DFLESS%d and " % j for j in range(1, k))
    body = common(p) + r"""${if OKT}$
""" + loads + r"""${let ACT=[""" + ", ".join(act) + r"""]; ACTK=[""" + ", ".join(actk) + r"""]; l=feArch(SH, E, I, A, HG, ACT, 'span'); S=feArch(SH, E, I, A, HG, ACT, 'arc')}$
荷载效应按设计值计算（JGJ 102-2003 第5.4.1、5.4.2条""" + ("，S = γG·SGk + ψw·γw·Swk + ψE·γE·SEk" if wind else "") + r"""），构件跨度 l = ${l#3} m，构件长度 S = ${S#3} m
支座水平反力 H = ${feArch(SH, E, I, A, HG, ACT, 'H')#3} kN，竖向反力 RA = ${feArch(SH, E, I, A, HG, ACT, 'RA')#3} kN、RB = ${feArch(SH, E, I, A, HG, ACT, 'RB')#3} kN
最大弯矩 M = ${Mmax=feArch(SH, E, I, A, HG, ACT, 'M')#3} kN·m（距左支座 ${feArch(SH, E, I, A, HG, ACT, 'Ms')*S#3} m），该截面轴力 N = ${feArch(SH, E, I, A, HG, ACT, 'NM')#3} kN（拉为正）
最大轴压力 Nc = ${Nc=feArch(SH, E, I, A, HG, ACT, 'Nc')#3} kN
""" + (PIECES if m["pieces"] else "") + r"""(1) 强度验算
${let SN=feArch(SH, E, I, A, HG, ACT, 'SN', γ*W); SM=feArch(SH, E, I, A, HG, ACT, 'SM', γ*W)}$
控制截面（距左支座 ${feArch(SH, E, I, A, HG, ACT, 'Ss', γ*W)*S#3} m）：N = ${SN#3} kN，M = ${SM#3} kN·m
σ = N/A + M/(γ·W) = ${abs(SN)#3}×10^3/${A#1} + ${abs(SM)#3}×10^6/(${γ}×${W#0}) = ${σ=abs(SN)*1000/A+abs(SM)*1e6/(γ*W)#2} N/mm^2（JGJ 102-2003 第6.3.7条）
${let gσ=G0*σ}$
${if gσ<=fa}γ0·σ = ${G0}×${σ#2} = ${gσ#2} N/mm^2 ≤ f = ${fa} N/mm^2，强度满足要求${else}γ0·σ = ${G0}×${σ#2} = ${gσ#2} N/mm^2 > f = ${fa} N/mm^2，强度不满足要求${end}
(2) 平面内稳定验算
${if Nc > 0}$
${let λcr=feArch(SH, E, I, A, HG, ACT, 'lcr'); Ncr=λcr*Nc; i=sqrt(I/A); l0=λcr > 0 ? pi*sqrt(E*I/(Ncr*1000)) : S*1000; λ=l0/i; φ=interp(λ, DC_PHIL, DC_PHIAL); NE=pi^2*E*A/(DC_NEK*λ^2)/1000}$
${if λcr > 0}$
平面内弹性屈曲分析：屈曲荷载系数 λcr = ${λcr#2}，最大轴压力处的临界轴力 Ncr = λcr·Nc = ${λcr#2}×${Nc#3} = ${Ncr#2} kN
计算长度 l0 = π·√(E·I/Ncr) = π×√(${E}×${I#0}/(${Ncr#2}×10^3)) = ${l0#0} mm，$
${else}$
平面内弹性屈曲分析在本工况荷载下未得到屈曲荷载系数，计算长度偏于安全取构件长度 l0 = S = ${l0#0} mm，$
${end}$
长细比 λ = l0/i = ${l0#0}/${i#2} = ${λ#1} ${if λ <= DC_LAMBDAMAX}≤${else}>${end} [λ] = ${DC_LAMBDAMAX}（JGJ 102-2003 第6.3.9条）
稳定系数 φ = ${φ#3}（JGJ 102-2003 表6.3.8 6063-T5、6061-T4 一栏，按 λ 插值），NE = π^2·E·A/(1.1·λ^2) = ${NE#2} kN（JGJ 102-2003 第6.3.8条）
N 取最大轴压力 Nc，M 取最大弯矩（两者不在同一截面时偏于安全）
N/(φ·A) + M/(γ·W·(1 - 0.8·N/NE)) = ${Nc#3}×10^3/(${φ#3}×${A#1}) + ${Mmax#3}×10^6/(${γ}×${W#0}×(1 - 0.8×${Nc#3}/${NE#2})) = ${st=Nc < NE ? Nc*1000/(φ*A)+Mmax*1e6/(γ*W*(1-0.8*Nc/NE)) : inf#2} N/mm^2（GB 50017-2017 第8.2.1条）
${let gst=G0*st; STOK=gst <= fa and λ <= DC_LAMBDAMAX}$
${if STOK}γ0·(N/(φ·A) + M/(γ·W·(1 - 0.8·N/NE))) = ${G0}×${st#2} = ${gst#2} N/mm^2 ≤ f = ${fa} N/mm^2，平面内稳定满足要求${else}γ0·(N/(φ·A) + M/(γ·W·(1 - 0.8·N/NE))) = ${G0}×${st#2} = ${gst#2} N/mm^2 ${gst <= fa ? '≤' : '>'} f = ${fa} N/mm^2，λ = ${λ#1} ${λ <= DC_LAMBDAMAX ? '≤' : '>'} [λ] = ${DC_LAMBDAMAX}（φ = ${φ#3}），平面内稳定不满足要求${end}
${else}$
${let STOK=1}$
构件无轴向压力，不需进行平面内稳定验算，满足要求
${end}$
(3) 挠度验算（荷载标准值，JGJ 102-2003 第5.4.4条）
${let df=feArch(SH, E, I, A, HG, ACTK, 'f'); lim=min(l*1000/DC_DFAL, DC_DFABS)}$
垂直于构件轴线的最大位移 df = ${df#2} mm
限值 df,lim = min(l/${DC_DFAL}, ${DC_DFABS}) = min(${l*1000#0}/${DC_DFAL}, ${DC_DFABS}) = ${lim#2} mm（l/${DC_DFAL}：JGJ 102-2003 第6.3.10条；${DC_DFABS} mm：GB/T 21086-2007 第5.1.1.2条 表2）
${if df <= lim}df = ${df#2} mm ≤ ${lim#2} mm，挠度满足要求${else}df = ${df#2} mm > ${lim#2} mm，挠度不满足要求${end}
${let P_FLESS""" + str(k) + r"""=gσ <= fa and STOK ? 1 : 0; P_DFLESS""" + str(k) + r"""=df <= lim ? 1 : 0}$
${else}$
构件支承类型无定义，无法计算，强度与挠度不满足要求
${let P_FLESS""" + str(k) + r"""=0; P_DFLESS""" + str(k) + r"""=0}$
${end}$
""" + (r"""${let P_FLESS=""" + flags + r"""P_FLESS""" + str(k) + r""" ? 1 : 0; P_DFLESS=""" + dflags + r"""P_DFLESS""" + str(k) + r""" ? 1 : 0}$
${if P_FLESS}""" + m["name"] + r"""强度与稳定满足要求${else}""" + m["name"] + r"""强度或稳定不满足要求${end}；${if P_DFLESS}挠度满足要求${else}挠度不满足要求${end}""" if last else "")
    return title, body.replace("P_", p).rstrip("\n").removesuffix("$")

def main(out):
    rows = ["# 拱形与坡面构件（圆弧拱、椭圆拱、抛物线拱、双坡面、单坡面）的计算步骤：JGJ 102-2003、",
            "# GB 50429-2007、GB 50017-2017。常数取自设计常数表与铝材强度表；内力、变形与屈曲系数由 feArch 计算。",
            "# Written by data/tools/arch_templates.py; change the script, not this file.", ""]
    for p, m in MEMBERS.items():
        rows.append("== %s | %s计算说明" % (m["desc"], m["name"]))
        rows.append(description(p))
        rows.append("")
        for k, sym in enumerate(m["wcs"], 1):
            title, body = work_condition(p, k)
            rows.append("== %s | %s%s" % (sym, m["name"], title))
            rows.append(body)
            rows.append("")
    open(out, "w", encoding="utf-8").write("\n".join(rows))

if __name__ == "__main__":
    main(sys.argv[1])
