#!/usr/bin/env python3
# Writes data/templates/pole.txt and beam.txt: one body per check, repeated for the symbol
# variants (book output "MG_", brief single check "JD") that show the same calculation.
# Usage: data/tools/member_templates.py kernel/framework/src/StepCatalogueData.inc data/templates
import collections
P_LET = r"""${let L=POLE_Hvcal; B=(POLE_Bl+POLE_Br)/2; qwk=POLE_WK*B; qw=DC_PSIW*DC_GAMMAW*qwk; GAk=(POLE_GAKVL*POLE_Bl+POLE_GAKVR*POLE_Br)/2; qEk=DC_BETAE*ValOfEq*GAk; qE=DC_PSIE*DC_GAMMAE*qEk; q=qw+qE; Gk=GAk*L; N=DC_GAMMAG*Gk; A=POLE_Av*100; I=POLE_Ivz*1e4; W=min(POLE_Wvz1,POLE_Wvz2)*1000; S=POLE_Svz*1000; STEEL=POLE_MATKIND=='钢'; DEN=STEEL ? DC_DFST : DC_DFAL; G0=max(POLE_IMPORTANTCOEF, DC_GAMMA0MIN); TWO=POLE_TRUESBEAM == 0; L1=POLE_STLAYERHIGH; L2=L-L1; OK2=L1 > 0 and L2 > 0}$
"""
# A mullion in formula mode that is not single-span (是否单跨 否) is continuous over two spans: over
# its supports at both ends and one at the storey height from its end (L1 = POLE_STLAYERHIGH, the
# other span L2 = L - L1), pinned at the outer ones, under the uniform q. The support moment from the
# three-moment equation (twoSpanMB), the reactions, the span moments and the largest shear follow
# from it; each span's deflection under the support moment (twoSpanF). Without a second span
# (the storey height not within the mullion's length) the steps refuse and say why.
P_TWO = r"""${if TWO and OK2}${let MB=twoSpanMB(q, L1, L2); RA=q*L1/2-MB/L1; RC=q*L2/2-MB/L2; RB=q*L-RA-RC; M1=q > 0 and RA > 0 ? RA^2/(2*q) : 0; M2=q > 0 and RC > 0 ? RC^2/(2*q) : 0; MT=max(MB, M1, M2); VT=max(abs(RA), abs(q*L1-RA), abs(q*L2-RC), abs(RC))}${end}$
"""
P_NO2 = """是否单跨为“否”：立柱应按双跨连续梁计算，两跨为标准层高 L1 = ${L1#3} m 与 L - L1 = ${L2#3} m；${L1 <= 0 ? '标准层高不大于零' : '标准层高不小于立柱长度 L = ' + fmt(L, 3) + ' m'}，立柱没有第二跨，公式模式不能按双跨连续梁计算（请核对标准层高，或将“是否单跨”改为“是”，或以有限元模式输入计算模型）"""
def formula(single, two, flags, what):
    bad = "; ".join(f"{x}=0" for x in flags)
    # Each branch's last line end is the branch's own: joined, so that no empty line follows it.
    joined = lambda t: t.strip("\n") + ("" if t.strip("\n").endswith("$") else "$")
    return P_TWO + "${if TWO and not OK2}$\n" + P_NO2 + "，" + what + "不满足要求\n${let " + bad + "}$\n${elif TWO}$\n" + joined(two) + "\n${else}$\n" + joined(single) + "\n${end}$"
# The concentrated loads drawn in the mullion's model are characteristic values: their components
# across the mullion combine with the wind (as the transom's horizontal point forces do), those
# along it with the panel weight; every load on an element is scaled by its load factor.
P_FE = r"""${let ACT=[[DC_PSIW*DC_GAMMAW, [['q', qwk], ['model', 'T']]], [DC_PSIE*DC_GAMMAE, [['q', qEk]]], [DC_GAMMAG, [['n', -Gk/L], ['model', 'A']]]]}$
"""
# The horizontal seismic action of the mullion's tributary wall (JGJ 102-2003 5.3.4), acting with
# the wind across the wall. Its weight is the panel weight the mullion is given (GAkl, GAkr), the
# one its axial force takes too, so that the two loads of one member agree.
P_SEIS = r"""
水平地震作用标准值 qEk = βE·αmax·(GAkl·Bl + GAkr·Br)/2 = ${DC_BETAE}×${ValOfEq}×(${POLE_GAKVL}×${POLE_Bl} + ${POLE_GAKVR}×${POLE_Br})/2 = ${qEk#3} kN/m（JGJ 102-2003 第5.3.4条，Gk/A 取左、右分格面板的重力荷载标准值 GAkl、GAkr，与立柱轴力所用相同）
水平地震作用设计值 qE = ψE·γE·qEk = ${DC_PSIE}×${DC_GAMMAE}×${qEk#3} = ${qE#3} kN/m（JGJ 102-2003 第5.4.2、5.4.3条）"""
P_COMB = r"""
水平荷载组合设计值 q = ψw·γw·qwk + ψE·γE·qEk = ${qw#3} + ${qE#3} = ${q#3} kN/m（JGJ 102-2003 第5.4.1条）"""
P_DH = r"""${let ID=POLE_DIvz*1e4; WD=min(POLE_DWvz1,POLE_DWvz2)*1000; IT=I+ID}$
"""
# The library stores every section with its depth (normal to the wall) along y: IZ, WZ1/WZ2 and SZ
# (published as BEAM_Ihx, BEAM_Whxu/BEAM_Whxd, BEAM_Shz) belong to bending about the x axis, which
# lies in the wall plane, so they take the wind as they do for the mullion; IY, WY1/WY2 and SY
# (BEAM_Ihy, BEAM_Whyl/BEAM_Whyr, BEAM_Shy) take the vertical loads of the panels. In the book a
# transom's x values (Mx, Ix, Wx, Sx, Vx) are those of the vertical loads, its y values those of the
# horizontal ones (wind and the horizontal seismic action, hu/hd their design peaks); IyX is the
# auxiliary profile's stiffness against them.
B_LET = r"""${let L=BEAM_Bh; cu=min(L,BEAM_Hhu)/2; cd=min(L,BEAM_Hhd)/2; wu=BEAM_WK*cu; wd=BEAM_WK*cd; qEku=DC_BETAE*ValOfEq*BEAM_GAKHU; qEkd=DC_BETAE*ValOfEq*BEAM_GAKHD; hu=DC_PSIW*DC_GAMMAW*wu+DC_PSIE*DC_GAMMAE*qEku*cu; hd=DC_PSIW*DC_GAMMAW*wd+DC_PSIE*DC_GAMMAE*qEkd*cd; qGk=BEAM_GAKHU*BEAM_Hhu; A=BEAM_Ah*100; Ix=BEAM_Ihy*1e4; Iy=BEAM_Ihx*1e4; Wx=min(BEAM_Whyl,BEAM_Whyr)*1000; Wy=min(BEAM_Whxu,BEAM_Whxd)*1000; Sx=BEAM_Shy*1000; Sy=BEAM_Shz*1000; IyX=BEAM_XIz*1e4; STEEL=BEAM_MATKIND=='钢'; DEN=STEEL ? DC_DFST : DC_DFAL; G0=max(BEAM_IMPORTANTCOEF, DC_GAMMA0MIN)}$
"""
# Finite-element mode takes the loads of the model: its concentrated loads (force list; flag 1
# vertical, the panel weight through the setting blocks, flag 0 horizontal, combined as wind) and
# its panel-division lines for the wind. Vertical point loads replace the uniform panel weight,
# which they carry; a model without them (or with the generators' zero placeholders) keeps it.
B_FE = r"""${let PV=beamForces(BEAM_INFO, 1); PH=beamForces(BEAM_INFO, 0); GRAV=len(PV) > 0 ? [['force', 0, 1]] : [['q', qGk]]; WIND=BEAM_INFOCALTYPE ? [['edge', BEAM_WK, BEAM_Hhu, 1], ['edge', BEAM_WK, BEAM_Hhd, 0], ['force', 0, 0]] : [['trap', wu, 0, L, cu], ['trap', wd, 0, L, cd]]; SEIS=BEAM_INFOCALTYPE ? [['edge', qEku, BEAM_Hhu, 1], ['edge', qEkd, BEAM_Hhd, 0]] : [['trap', qEku*cu, 0, L, cu], ['trap', qEkd*cd, 0, L, cd]]; HACT=[[DC_PSIW*DC_GAMMAW, WIND], [DC_PSIE*DC_GAMMAE, SEIS]]}$
"""

# The mullion's support forces handed to its connectors and embedded plate (design values, kN):
# the whole panel weight reaches the support that carries it, the wind the larger reaction.
P_REACT = r"""
支座处连接承受的荷载设计值：轴力 N = ${N#3} kN，水平反力 R = %s kN
${let POLE_N=N; POLE_RQ=R}$"""

def gamma0(prefix, what):
    return (r"""
结构重要性系数 γ0 = ${G0}（JGJ 102-2003 第5.1.6条：无地震作用效应组合时承载力按 γ0·S ≤ R 验算，γ0 不小于 ${DC_GAMMA0MIN#1}；有地震作用效应组合时为 S_E ≤ R/γ_RE，γ_RE = ${DC_GAMMARE#1}，本计算偏于安全地对两种组合均按 γ0·S ≤ R 验算）${if %sIMPORTANTCOEF < DC_GAMMA0MIN}；给定的重要性系数 ${%sIMPORTANTCOEF} 小于 ${DC_GAMMA0MIN#1}，按 γ0 = ${DC_GAMMA0MIN#1} 验算${end}；%s取 γ0 倍的荷载效应""" % (prefix, prefix, what))
P_G0 = gamma0("POLE_", "立柱强度、稳定性和抗剪验算")
B_G0 = gamma0("BEAM_", "横梁强度和抗剪验算")

bodies = collections.OrderedDict()

bodies["POLEPRECALC"] = ("立柱荷载计算", P_LET + P_TWO + r"""
${if TWO and OK2}立柱按双跨连续梁计算（是否单跨：否）：立柱长度 L = ${L#3} m，支承于两端及距一端标准层高处，第一跨 L1 = 标准层高 = ${L1#3} m，第二跨 L2 = L - L1 = ${L2#3} m，两端铰支${elif TWO}""" + P_NO2 + r"""${else}立柱按简支梁计算，计算跨度 L = ${L#3} m${end}；左、右分格宽 Bl = ${POLE_Bl#3} m、Br = ${POLE_Br#3} m，受荷宽度 B = (Bl + Br)/2 = ${B#3} m
风荷载标准值 wk = ${POLE_WK#3} kN/m^2
风荷载线荷载标准值 qwk = wk·B = ${POLE_WK#3}×${B#3} = ${qwk#3} kN/m
风荷载线荷载设计值 qw = ψw·γw·qwk = ${DC_PSIW}×${DC_GAMMAW}×${qwk#3} = ${qw#3} kN/m（JGJ 102-2003 第5.4.2、5.4.3条）""" + P_SEIS + P_COMB + r"""
面板自重标准值 Gk = (GAkl·Bl + GAkr·Br)/2·L = (${POLE_GAKVL}×${POLE_Bl} + ${POLE_GAKVR}×${POLE_Br})/2×${L#3} = ${Gk#3} kN
轴力设计值 N = γG·Gk = ${DC_GAMMAG}×${Gk#3} = ${N#3} kN""" + P_G0 + r"""
${if TWO and OK2}$
中间支座弯矩 M_B = q·(L1^3 + L2^3)/(8(L1 + L2)) = ${q#3}×(${L1#3}^3 + ${L2#3}^3)/(8×${L#3}) = ${MB#3} kN·m（三弯矩方程）
支座反力 R_A = q·L1/2 - M_B/L1 = ${RA#3} kN，R_C = q·L2/2 - M_B/L2 = ${RC#3} kN，中间支座 R_B = q·L - R_A - R_C = ${q#3}×${L#3} - ${RA < 0 ? '(' + fmt(RA, 3) + ')' : fmt(RA, 3)} - ${RC < 0 ? '(' + fmt(RC, 3) + ')' : fmt(RC, 3)} = ${RB#3} kN
跨中最大弯矩 ${if M1 > 0}M_1 = R_A^2/(2q) = ${M1#3} kN·m${else}M_1 = 0（R_A ≤ 0，第一跨全跨受负弯矩）${end}，${if M2 > 0}M_2 = R_C^2/(2q) = ${M2#3} kN·m${else}M_2 = 0（R_C ≤ 0，第二跨全跨受负弯矩）${end}
弯矩设计值 M = max(M_B, M_1, M_2) = ${M=MT#3} kN·m""" + P_REACT % "max(|R_A|, |R_B|, |R_C|) = ${R=max(abs(RA), abs(RB), abs(RC))#3}" + r"""
${elif TWO}$
立柱内力未算出，不向连接传递荷载
${let POLE_N=''; POLE_RQ=''}$
${else}$
弯矩设计值 M = q·L^2/8 = ${q#3}×${L#3}^2/8 = ${M=q*L^2/8#3} kN·m""" + P_REACT % "q·L/2 = ${q#3}×${L#3}/2 = ${R=q*L/2#3}" + "\n${end}$")

MODEL_WORDS = "ENDS=['两端刚接', '始端铰接', '末端铰接', '两端铰接', '—', '始端芯套连接（不传递弯矩和轴力）']; FIX=['—', '有']; FAC=beamFactors(%s)"
# The rows of the node, element and span tables, positions along |axis|; |spans| says what the
# spans lie between and whose ends are cantilevers.
def model_rows(axis, spans):
    return r"""${for n in NODES}|${n[1]#0}|${n[2]#3}|${FIX[n[3]+1]}|${FIX[n[4]+1]}|${FIX[n[5]+1]}|
${end}$
单元${if FAC}（荷载因子：该单元上的全部荷载乘以此系数）${end}：
|单元|始节点|终节点|长度 (m)|连接|${if FAC}荷载因子|${end}
${for e in ELEMS}|${e[1]#0}|${e[2]#0}|${e[3]#0}|${e[5]#3}|${ENDS[min(e[4], 5)+1]}|${if FAC}${e[6]#2}|${end}
${end}$
跨度（%s端部伸出最外支座的部分为悬臂段）：
|区段|起点 %s (m)|终点 %s (m)|长度 (m)|
${for k, s in SPANS}|${s[4] ? '悬臂' : '跨'} ${k}|${s[1]#3}|${s[2]#3}|${s[3]#3}|""" % (spans, axis, axis)
# The finite-element model as the book states it: nodes with their restraints, elements, the
# spans between the supports across the member, and the loads the solver applies (ACT).
P_MODEL = r"""
${let NODES=beamNodes(POLE_INFO); ELEMS=beamElements(POLE_INFO); SPANS=beamSpans(POLE_INFO); PM=beamLoads(POLE_INFO); PT=0; PA=0; DIRS=['整体X方向', '整体Y方向', '局部X方向', '局部Y方向']; """ + MODEL_WORDS % "POLE_INFO" + r"""}$
计算模型（位置 y 为节点距模型原点的高度）：
|节点|位置 y (m)|水平约束|竖向约束|转动约束|
""" + model_rows("y", "水平支座之间；立柱") + r"""
${end}$
荷载（沿立柱全长 ${L#3} m 均布）：
|荷载|方向|标准值 (kN/m)|分项系数|设计值 (kN/m)|
|风荷载 qwk|水平|${qwk#3}|ψw·γw = ${DC_PSIW*DC_GAMMAW#2}|${qw#3}|
|水平地震作用 qEk|水平|${qEk#3}|ψE·γE = ${DC_PSIE*DC_GAMMAE#2}|${qE#3}|
|面板自重 gk = Gk/L|竖向（沿立柱轴向）|${Gk/L#3}|γG = ${DC_GAMMAG}|${DC_GAMMAG*Gk/L#3}|
${if len(PM) > 0}$
计算模型中的集中荷载（标准值 Pk；垂直于立柱的分量与风荷载同组合，分项系数 ψw·γw = ${DC_PSIW*DC_GAMMAW#2}，沿立柱轴向的分量与面板自重同组合，γG = ${DC_GAMMAG}；水平分量与 qwk 同向为正，轴向分量向上为正）：
|位置 y (m)|方向|Pk (kN)|水平分量 (kN)|轴向分量 (kN)|
${for p in PM}|${p[1]#3}|${DIRS[p[2]]}|${p[3]#3}|${p[4]#3}|${p[5]#3}|${let PT=PT+p[4]; PA=PA+p[5]}
${end}$
水平分量之和 ΣPk,h = ${PT#3} kN，设计值 ψw·γw·ΣPk,h = ${DC_PSIW*DC_GAMMAW*PT#3} kN；轴向分量之和 ΣPk,a = ${PA#3} kN，设计值 γG·ΣPk,a = ${DC_GAMMAG*PA#3} kN
${end}$"""

# Every support's reaction, the check that they carry the whole horizontal load (wind and earthquake), and the one the
# connection checks take: the support the user chose for them (POLE_LNKRID "n<node>") or the largest.
P_SUPPORTS = r"""
${let RALL=feBeam(POLE_INFO, POLE_E, I, A, ACT, 'Rall'); RK=feBeam(POLE_INFO, POLE_E, I, A, ACT, 'Rnode'); RPICK=0; RSUM=0; RREV=0; RNSUM=0}$
${for n in RALL}${if POLE_LNKRID == concat('n', str(n[1]))}${let RK=n[1]; RPICK=1}${end}${end}$
各支座反力设计值（水平反力以与水平荷载方向相反为正，负值为反向反力；竖向反力向上为正）：
|支座节点|位置 y (m)|水平反力 R (kN)|竖向反力 N (kN)|
${for n in RALL}|${n[1]#0}|${n[2]#3}|${abs(n[3]) < 1e-9 ? 0 : -n[3]#3}|${abs(n[4]) < 1e-9 ? 0 : n[4]#3}|${let RSUM=RSUM-n[3]; RNSUM=RNSUM+n[4]; RREV=RREV or n[3] > 1e-9}
${end}$
${if len(PM) == 0 and not FAC}校核：各支座水平反力之和 ΣR = ${RSUM#3} kN，等于立柱承受的水平荷载设计值 q·L = ${q#3}×${L#3} = ${q*L#3} kN（q = qw + qE，风荷载与水平地震作用）${else}校核：各支座水平反力之和 ΣR = ${RSUM#3} kN，等于立柱承受的水平荷载设计值 ΣQ = ${feBeam(POLE_INFO, POLE_E, I, A, ACT, 'Q')#3} kN（${if FAC}各单元上的 q = qw + qE 乘其荷载因子${else}q·L = ${q*L#3} kN${end}${if PT != 0}，加水平集中荷载设计值 ψw·γw·ΣPk,h${end}）${end}
${if RREV}$
有支座受反向反力：短跨（或悬臂段）一侧的支座把连续立柱拉回，相邻支座的反力因此大于其受荷范围内的水平荷载，各支座反力之和仍等于立柱承受的全部水平荷载
${end}$
${let R=abs(feBeam(POLE_INFO, POLE_E, I, A, ACT, 'R', RK))}$
${if RPICK}连接计算取指定支座（节点 ${RK#0}）的水平反力${else}连接计算取水平反力绝对值最大的支座（节点 ${RK#0}）${end}：R = ${R#3} kN
${if PA != 0 or FAC}${let N=RNSUM}立柱轴力取各支座竖向反力之和（含计算模型中的轴向集中荷载${if FAC}与单元荷载因子${end}）：N = ${N#3} kN
${end}$"""

bodies["FEPOLEPRECALC"] = ("立柱荷载计算（有限元）", P_LET + P_FE + r"""
立柱按计算模型（节点、支座、单元）用平面杆系有限元计算；受荷宽度 B = (Bl + Br)/2 = (${POLE_Bl#3} + ${POLE_Br#3})/2 = ${B#3} m
风荷载线荷载标准值 qwk = wk·B = ${POLE_WK#3}×${B#3} = ${qwk#3} kN/m，设计值 qw = ψw·γw·qwk = ${DC_PSIW}×${DC_GAMMAW}×${qwk#3} = ${qw#3} kN/m""" + P_SEIS + r"""
面板自重标准值 Gk = (GAkl·Bl + GAkr·Br)/2·L = ${Gk#3} kN，沿立柱均布 gk = Gk/L = ${Gk/L#3} kN/m，设计值系数 γG = ${DC_GAMMAG}""" + P_MODEL + r"""
荷载组合 S = γG·SGk + ψw·γw·Swk + ψE·γE·SEk（JGJ 102-2003 第5.4.1条），水平均布荷载设计值 q = qw + qE = ${qw#3} + ${qE#3} = ${q#3} kN/m""" + P_G0 + r"""
最大弯矩设计值 M = ${M=feBeam(POLE_INFO, POLE_E, I, A, ACT, 'M')#3} kN·m（位置 ${feBeam(POLE_INFO, POLE_E, I, A, ACT, 'Mx')#3} m）
该截面轴力设计值 N = ${NM=abs(feBeam(POLE_INFO, POLE_E, I, A, ACT, 'NM'))#3} kN；最大剪力设计值 V = ${feBeam(POLE_INFO, POLE_E, I, A, ACT, 'V')#3} kN""" + P_SUPPORTS + P_REACT % "${R#3}")

# A thermally broken section's I and W are the effective values at the member's span (the strip's
# shear connection, γ method); the section step shows how, or that without a strip constant c the
# two parts are taken apart (I1 + I2).
def composite(p, member, used):
    # One block without a line of its own: a plain section's step reads as before.
    return ("${if %(p)sINSUPRO}${let iA1=%(p)sUPArea*100; iA2=%(p)sDOWNArea*100; iI1=%(p)sUPIz*1e4; "
            "iI2=%(p)sDOWNIz*1e4; ia=abs(%(p)sUPCy-%(p)sDOWNCy); iL=%(p)sINSULENGTH*1000; ic=%(p)sINSUPARAMC; "
            "iE=%(p)sINSUPARAME; iAs=iA1*iA2/(iA1+iA2)}"
            "\n隔热型材：外侧型材 A1 = ${iA1#1} mm^2，I1 = ${iI1#0} mm^4；内侧型材 A2 = ${iA2#1} mm^2，I2 = ${iI2#0} mm^4；"
            "两部分形心距 a = ${ia#2} mm${if ic > 0}"
            "\n隔热条弹性值 c = ${ic} N/mm^2（${%(p)sINSUCSRC}），按%(m)s跨度 L = ${iL#0} mm 计算组合截面（隔热条剪切连接的 γ 法）："
            "\nγ = 1/(1 + π^2·E·A1·A2/((A1 + A2)·c·L^2)) = 1/(1 + π^2×${iE}×${iAs#1}/(${ic}×${iL#0}^2)) = "
            "${ig=1/(1+pi^2*iE*iAs/(ic*iL^2))#4}"
            "\nI_ef = I1 + I2 + γ·A1·A2·a^2/(A1 + A2) = ${iI1#0} + ${iI2#0} + ${ig#4}×${iAs#1}×${ia#2}^2 = "
            "${%(u)s#0} mm^4：上列惯性矩、抵抗矩为按此有效惯性矩的有效值${else}"
            "\n型材库未给出该隔热型材隔热条的弹性值 c 及其来源：不考虑内外侧型材的组合作用，I = I1 + I2 = ${iI1#0} + "
            "${iI2#0} = ${%(u)s#0} mm^4，上列惯性矩、抵抗矩按此取值${end}${end}") % {"p": p, "m": member, "u": used}


SEL = r"""
型材：${POLE_PRODESCV}，材料：${GLOB_MV}，E = ${POLE_E} N/mm^2，f = ${POLE_f} N/mm^2，fv = ${POLE_fv} N/mm^2（${POLE_fSRC}）
截面面积 A = ${A#1} mm^2，惯性矩 I = ${I#0} mm^4，抵抗矩 W = min(W1, W2) = ${W#0} mm^3，面积矩 S = ${S#0} mm^3，壁厚 t = ${POLE_tv} mm""" + composite("POLE_", "立柱", "I") + r"""
${let POLE_Ical=I; POLE_Wcal=W}$"""
bodies["POLESELPROFILE"] = ("立柱型材截面特性", P_LET + SEL)
bodies["POLEDHSELPROFILE"] = ("立柱组合截面特性", P_LET + P_DH + SEL + r"""
辅助型材：${POLE_DPRODESCV}，惯性矩 ID = ${ID#0} mm^4，抵抗矩 WD = ${WD#0} mm^3
${POLE_MQVSECTHEORYDESC}
组合惯性矩 I总 = I + ID = ${I#0} + ${ID#0} = ${IT#0} mm^4
${let POLE_Ical=IT}$""")

def strength(m, n, flags):
    return r"""
${if A > 0 and W > 0}$
σ = N/A + M/(γ·W) = ${%s#3}×10^3/${A#1} + ${%s#3}×10^6/(${DC_GAMMAP}×${W#0}) = ${sig=%s*1000/A+%s*1e6/(DC_GAMMAP*W)#2} N/mm^2（JGJ 102-2003 第6.3.7条）
${let gsig=G0*sig}$
${if gsig <= POLE_f}γ0·σ = ${G0}×${sig#2} = ${gsig#2} N/mm^2 ≤ f = ${POLE_f} N/mm^2（${POLE_fSRC}），立柱强度满足要求${else}γ0·σ = ${G0}×${sig#2} = ${gsig#2} N/mm^2 > f = ${POLE_f} N/mm^2（${POLE_fSRC}），立柱强度不满足要求${end}
${let %s}$
${else}$
截面面积或抵抗矩为零，无法计算应力，立柱强度不满足要求
${let %s}$
${end}""" % (n, m, n, m, "; ".join(f"{x}=gsig<=POLE_f ? 1 : 0" for x in flags), "; ".join(f"{x}=0" for x in flags))
bodies["POLESTRENGTH"] = ("立柱强度验算", P_LET + formula("${let M=q*L^2/8}$\n" + strength("M", "N", ["POLE_FLESS"]), "${let M=MT}$\n双跨连续梁的弯矩设计值 M = max(M_B, M_1, M_2) = ${M#3} kN·m（见立柱荷载计算）" + strength("M", "N", ["POLE_FLESS"]), ["POLE_FLESS"], "立柱强度"))
bodies["FEPOLESTRENGTH"] = ("立柱强度验算（有限元）", P_LET + P_FE + "${let M=feBeam(POLE_INFO, POLE_E, I, A, ACT, 'M'); NM=abs(feBeam(POLE_INFO, POLE_E, I, A, ACT, 'NM'))}$\n" + strength("M", "NM", ["POLE_FLESS"]))
bodies["POLEDHSTRENGTH"] = ("立柱组合截面强度验算", P_LET + P_FE + P_DH + "${let M=feBeam(POLE_INFO, POLE_E, IT, A, ACT, 'M')*I/IT; NM=abs(feBeam(POLE_INFO, POLE_E, IT, A, ACT, 'NM'))}$\n主型材按刚度分配的弯矩 M = M总·I/I总 = ${M#3} kN·m" + strength("M", "NM", ["POLE_FLESS", "POLE_FDLESS"]))

# `need` names what says the mullion is compressed: in formula mode its fixing mode (a standing
# mullion carries the panels' weight in compression), in finite-element mode the supports of its
# model, which the mullion reads into POLE_NEEDCALCSTAB.
# φ of the mullion's material: the column of JGJ 102-2003 表6.3.8 that 稳定系数分组表 names for it
# (组 1-5), or, for the steels that table has no column for (组 0: Q390 and up), the formula of
# GB 50017-2017 附录D (D.0.5) with the steel's own yield strength of its wall's thickness band
# (钢材强度表 fy) and the section class the row names in 栏. The JGJ 102 steel columns are the
# class-b curve, and the row keeps that class.
P_PHIGROUP = r"""${let PG=tableValue('稳定系数分组表', '组', '材料', POLE_MATNAME); PCOL=tableValue('稳定系数分组表', '栏', '材料', POLE_MATNAME); PK=PG > 0 ? 0 : PCOL == 'a类' ? 1 : PCOL == 'b类' ? 2 : PCOL == 'c类' ? 3 : PCOL == 'd类' ? 4 : 0; PFY=PG > 0 ? 0 : materialValue(POLE_MATNAME, 'fy', POLE_tv)}$
"""
def phi_of(lam, phi):
    return (r"""${if PG > 0}${let %(phi)s=interp(%(lam)s, DC_PHIL, [DC_PHIST, DC_PHIQ345, DC_PHIAL, DC_PHIAL2, DC_PHIAL3][PG])}${else}${let %(lam)sn=%(lam)s/pi*sqrt(PFY/POLE_E); %(lam)sBIG=%(lam)sn > DC_PHILN[2] and PK >= 3; %(lam)sa1=DC_ALPHA1[PK]; %(lam)sa2=%(lam)sBIG ? DC_ALPHA2L[PK] : DC_ALPHA2[PK]; %(lam)sa3=%(lam)sBIG ? DC_ALPHA3L[PK] : DC_ALPHA3[PK]; %(lam)sS=%(lam)sa2+%(lam)sa3*%(lam)sn+%(lam)sn^2; %(phi)s=%(lam)sn <= DC_PHILN[1] ? 1-%(lam)sa1*%(lam)sn^2 : (%(lam)sS-sqrt(%(lam)sS^2-4*%(lam)sn^2))/(2*%(lam)sn^2)}${end}$
""" % {"lam": lam, "phi": phi})
def phi_line(lam, phi, sym):
    n = lam + "n"
    return (r"""${if PG > 0}稳定系数 %(p)s = ${%(phi)s#3}（JGJ 102-2003 表6.3.8 ${PCOL} 一栏，按 %(sym)s 插值）${else}稳定系数 %(p)s：JGJ 102-2003 表6.3.8 没有 ${POLE_MATNAME} 的一栏，按 GB 50017-2017 附录D 计算，截面分类 ${PCOL}（表7.2.1-1，与 JGJ 102-2003 表6.3.8 钢型材栏所依的截面类别相同）；屈服强度 fy = ${PFY} N/mm^2（壁厚 t = ${POLE_tv} mm 所在厚度组，${POLE_fSRC}），正则化长细比 %(sym)sn = (%(sym)s/π)·√(fy/E) = ${%(lam)s#1}/π×√(${PFY}/${POLE_E}) = ${%(n)s#4}
${if %(n)s <= DC_PHILN[1]}%(p)s = 1 - α1·%(sym)sn^2 = 1 - ${%(lam)sa1}×${%(n)s#4}^2 = ${%(phi)s#3}（GB 50017-2017 式D.0.5-1，α1 = ${%(lam)sa1}，表D.0.5）${else}%(p)s = [(α2 + α3·%(sym)sn + %(sym)sn^2) - √((α2 + α3·%(sym)sn + %(sym)sn^2)^2 - 4%(sym)sn^2)]/(2%(sym)sn^2) = [${%(lam)sS#4} - √(${%(lam)sS#4}^2 - 4×${%(n)s#4}^2)]/(2×${%(n)s#4}^2) = ${%(phi)s#3}（GB 50017-2017 式D.0.5-2，α2 = ${%(lam)sa2}，α3 = ${%(lam)sa3}，表D.0.5）${end}${end}
""" % {"lam": lam, "phi": phi, "sym": sym, "n": n, "p": "φ" if phi == "phi" else "φy"})

# The weak axis (是否验算弱轴, POLE_CALWEAKAXISSTAB): the compressed mullion's stability out of the
# plane of its bending (GB 50017-2017 8.2.1-3, the form JGJ 102-2003 6.3 does not give), about y
# with the section's Iy, over the length the strong axis takes (its supports hold both ways; the
# transoms' and panels' bracing of the weak axis is not counted). The mullion carries no load in
# the wall's plane (none is given), so My = 0 and the moment is the strong axis's M; η, βtx and φb
# come from 设计常数表 (φb = 1.0 of a closed section, η and βtx on the safe side). Sets WOK.
WEAK = r"""
${let WOK=1}$
${if POLE_CALWEAKAXISSTAB}$
${let Iy=POLE_Ivy*1e4; iy=Iy > 0 and A > 0 ? sqrt(Iy/A) : 0}$
${if iy > 0}$
${let lamy=L0*1000/iy}$
""" + phi_of("lamy", "phiy") + r"""${let ETA=DC_WEAKETA; BTX=DC_WEAKBETATX; PHB=DC_WEAKPHIB; sty=N*1000/(phiy*A)+ETA*BTX*M*1e6/(PHB*W); gsty=G0*sty; WOK=gsty <= POLE_f and lamy <= DC_LAMBDAMAX}$
弱轴（绕 y 轴）稳定性验算（是否验算弱轴为“是”）：Iy = ${Iy#0} mm^4，回转半径 iy = √(Iy/A) = ${iy#2} mm，计算长度与强轴相同 l0y = ${L0*1000#0} mm（未计横梁和面板对弱轴的支承，偏于安全）
长细比 λy = l0y/iy = ${L0*1000#0}/${iy#2} = ${lamy#1} ${if lamy <= DC_LAMBDAMAX}≤${else}>${end} [λ] = ${DC_LAMBDAMAX}（JGJ 102-2003 第6.3.9条）
""" + phi_line("lamy", "phiy", "λy") + r"""弯矩作用平面外的稳定按 GB 50017-2017 第8.2.1条式(8.2.1-3)：M 为上式绕强轴的弯矩；立柱没有平行于幕墙平面的荷载，绕弱轴的弯矩 My = 0；截面影响系数 η = ${ETA}（闭口截面可取 0.7，偏于安全取 1.0），等效弯矩系数 βtx = ${BTX}（偏于安全），整体稳定系数 φb = ${PHB}（闭口截面；开口截面应按该标准附录C 另行计算）
N/(φy·A) + η·βtx·M/(φb·W) = ${N#3}×10^3/(${phiy#3}×${A#1}) + ${ETA}×${BTX}×${M#3}×10^6/(${PHB}×${W#0}) = ${sty#2} N/mm^2
${if WOK}γ0·(N/(φy·A) + η·βtx·M/(φb·W)) = ${G0}×${sty#2} = ${gsty#2} N/mm^2 ≤ f = ${POLE_f} N/mm^2（${POLE_fSRC}），立柱弱轴稳定性满足要求${else}γ0·(N/(φy·A) + η·βtx·M/(φb·W)) = ${G0}×${sty#2} = ${gsty#2} N/mm^2 ${gsty <= POLE_f ? '≤' : '>'} f = ${POLE_f} N/mm^2（${POLE_fSRC}），λy = ${lamy#1} ${lamy <= DC_LAMBDAMAX ? '≤' : '>'} [λ] = ${DC_LAMBDAMAX}（φy = ${phiy#3}），立柱弱轴稳定性不满足要求${end}
${else}$
是否验算弱轴为“是”，但截面绕 y 轴的惯性矩 Iy 或截面面积为零，不能验算弱轴稳定性，立柱弱轴稳定性不满足要求
${let WOK=0}$
${end}$
${end}$"""

# The weak axis is an item of the finite-element mode's pane only (weak=True there): the formula
# mode's book has none, whatever the stored choice.
def stability(mexpr, flags, I_name="I", need="POLE_NEEDCALCSTAB", intro="", l0="L", l0name="L", weak=False):
    ok = "; ".join(f"{x}=gst<=POLE_f and lam<=DC_LAMBDAMAX{' and WOK' if weak else ''} ? 1 : 0" for x in flags)
    yes = "; ".join(f"{x}=1" for x in flags)
    return (r"""
${if not %s}$
立柱为吊挂式，轴力为拉力，不需进行稳定性验算，满足
${let %s}$
${else}$%s
${let M=%s; i=sqrt(%s/A); L0=%s; lam=L0*1000/i; NE=pi^2*POLE_E*A/(DC_NEK*lam^2)/1000}$
%s回转半径 i = √(I/A) = ${i#2} mm，长细比 λ = %s/i = ${L0*1000#0}/${i#2} = ${lam#1} ${if lam <= DC_LAMBDAMAX}≤${else}>${end} [λ] = ${DC_LAMBDAMAX}（JGJ 102-2003 第6.3.9条）
%s临界轴压力 NE = π^2·E·A/(1.1·λ^2) = ${NE#2} kN（JGJ 102-2003 第6.3.8条）
N/(φ·A) + M/(γ·W·(1 - 0.8·N/NE)) = ${N#3}×10^3/(${phi#3}×${A#1}) + ${M#3}×10^6/(${DC_GAMMAP}×${W#0}×(1 - 0.8×${N#3}/${NE#2})) = ${st=N*1000/(phi*A)+M*1e6/(DC_GAMMAP*W*(1-0.8*N/NE))#2} N/mm^2
${let gst=G0*st}$
${if gst <= POLE_f and lam <= DC_LAMBDAMAX}γ0·(N/(φ·A) + M/(γ·W·(1 - 0.8·N/NE))) = ${G0}×${st#2} = ${gst#2} N/mm^2 ≤ f = ${POLE_f} N/mm^2（${POLE_fSRC}），立柱稳定性满足要求${else}γ0·(N/(φ·A) + M/(γ·W·(1 - 0.8·N/NE))) = ${G0}×${st#2} = ${gst#2} N/mm^2 ${gst <= POLE_f ? '≤' : '>'} f = ${POLE_f} N/mm^2（${POLE_fSRC}），λ = ${lam#1} ${lam <= DC_LAMBDAMAX ? '≤' : '>'} [λ] = ${DC_LAMBDAMAX}（φ = ${phi#3}），立柱稳定性不满足要求${end}""" + (WEAK if weak else "") + r"""
${let %s}$
${end}""") % (need, yes, intro, mexpr, I_name, l0, P_PHIGROUP + phi_of("lam", "phi"), l0name, phi_line("lam", "phi", "λ"), ok)
STAB_INTRO = """
立柱为座立式，面板自重使立柱受压，轴力设计值 N = ${N#3} kN，按压弯构件验算稳定性"""
bodies["POLESTABILITY"] = ("立柱稳定性验算", P_LET + formula(stability("q*L^2/8", ["POLE_FWLESS"], need="POLE_FIXEDMODEV", intro=STAB_INTRO + """
弯矩设计值 M = q·L^2/8 = ${q#3}×${L#3}^2/8 = ${q*L^2/8#3} kN·m（q 为风荷载与地震作用的组合设计值，JGJ 102-2003 第5.4.1条）"""),
    stability("MT", ["POLE_FWLESS"], need="POLE_FIXEDMODEV", intro=STAB_INTRO + """
双跨连续梁的弯矩设计值 M = max(M_B, M_1, M_2) = ${MT#3} kN·m（见立柱荷载计算）；立柱在中间支座处受侧向支承，计算长度取较长一跨 l0 = max(L1, L2) = ${max(L1, L2)#3} m，轴力偏安全地取全部面板自重""", l0="max(L1, L2)", l0name="l0"), ["POLE_FWLESS"], "立柱稳定性"))
# The drawn loads along the mullion and the element load factors change its axial force: then the
# largest axial force of the finite-element solution is the one checked.
def fe_axial(I_name):
    return r"""${if len(beamLoads(POLE_INFO)) > 0 or beamFactors(POLE_INFO)}${let N=feBeam(POLE_INFO, POLE_E, %s, A, ACT, 'N')}
轴力设计值取有限元求得的最大轴力（含计算模型中的集中荷载与单元荷载因子）：N = ${N#3} kN${end}""" % I_name
# The fixing mode sets the model's supports along the member (the mullion's SetPoleFixedMode).
# The member buckles between the supports that hold it across (its brackets), not over its whole
# length: l0 is the longest span of the model, a cantilever end twice its length (as the
# deflection check counts them; springs are no lateral restraint here).
FE_STAB_INTRO = """
${POLE_FIXEDMODEV ? '立柱为座立式（计算模型沿立柱的竖向支座在其下部），面板自重使立柱受压' : '立柱为吊挂式，计算模型中有位于竖向支座以上的立柱段，该段受压'}，按压弯构件验算稳定性
${let L0S=0; L0C=0}${for sp in beamSpans(POLE_INFO)}${if sp[3]*(sp[4] ? DC_L0CANT : 1) > L0S}${let L0S=sp[3]*(sp[4] ? DC_L0CANT : 1); L0C=sp[4]}${end}${end}$
计算长度 l0 取计算模型中立柱横向支座之间的最大跨度${if L0C}（该段为悬臂段，按其长度的 ${DC_L0CANT} 倍计）${else}（悬臂段按其长度的 ${DC_L0CANT} 倍计）${end}：l0 = ${L0S#3} m（立柱长度 L = ${L#3} m）"""
bodies["FEPOLESTABILITY"] = ("立柱稳定性验算（有限元）", P_LET + P_FE + stability("feBeam(POLE_INFO, POLE_E, I, A, ACT, 'M')", ["POLE_FWLESS"], intro=FE_STAB_INTRO + """
弯矩设计值 M 按荷载组合 S = γG·SGk + ψw·γw·Swk + ψE·γE·SEk（JGJ 102-2003 第5.4.1条）由有限元求得""" + fe_axial("I"), l0="L0S", l0name="l0", weak=True))
bodies["POLEDHSTABILITY"] = ("立柱组合截面稳定性验算", P_LET + P_FE + P_DH + stability("feBeam(POLE_INFO, POLE_E, IT, A, ACT, 'M')*I/IT", ["POLE_FWLESS", "POLE_FWDLESS"], intro=FE_STAB_INTRO + """
弯矩设计值 M 按荷载组合 S = γG·SGk + ψw·γw·Swk + ψE·γE·SEk（JGJ 102-2003 第5.4.1条）由有限元求得""" + fe_axial("IT"), l0="L0S", l0name="l0", weak=True))

def hardness(fexpr, lexpr, flags, Iname="I"):
    ok = "; ".join(f"{x}=df<=lim ? 1 : 0" for x in flags)
    return r"""
${let df=%s; Lf=%s; lim=min(Lf/DEN, DC_DFABS)}$
挠度按荷载标准值计算（JGJ 102-2003 第5.4.4条），qwk = ${qwk#3} kN/m，E·I = ${POLE_E}×${%s#0} N·mm^2
df = ${df#2} mm
限值 df,lim = min(l/${DEN}, ${DC_DFABS} mm) = min(${Lf#0}/${DEN}, ${DC_DFABS}) = ${lim#2} mm（l/${DEN}：JGJ 102-2003 第6.3.10条；${DC_DFABS} mm：GB/T 21086-2007 第5.1.1.2条 表2）
${if df <= lim}df = ${df#2} mm ≤ ${lim#2} mm，立柱挠度满足要求${else}df = ${df#2} mm > ${lim#2} mm，立柱挠度不满足要求${end}
${let %s}$""" % (fexpr, lexpr, Iname, ok)
P_PK = "${if len(beamLoads(POLE_INFO)) > 0}；挠度计入计算模型中集中荷载垂直于立柱的分量（标准值）${end}${if beamFactors(POLE_INFO)}；各单元荷载乘其荷载因子${end}"
TWO_HARD = r"""
双跨连续梁各跨的挠度按风荷载标准值 qwk 及其产生的中间支座弯矩计算（JGJ 102-2003 第5.4.4条），各跨为受 qwk 及内端支座弯矩的简支跨，取挠曲线斜率为零处的挠度：w = (qwk·x·(l^3 - 2l·x^2 + x^3)/24 - M_Bk·x·(l^2 - x^2)/(6l))/(E·I)，M_Bk = qwk·(L1^3 + L2^3)/(8(L1 + L2))
qwk = ${qwk#3} kN/m，E·I = ${POLE_E}×${I#0} N·mm^2
${let df1=twoSpanF(qwk, L1*1000, L2*1000, POLE_E, I, 1); df2=twoSpanF(qwk, L1*1000, L2*1000, POLE_E, I, 2); lim1=min(L1*1000/DEN, DC_DFABS); lim2=min(L2*1000/DEN, DC_DFABS); df=max(df1, df2); lim=df1/lim1 >= df2/lim2 ? lim1 : lim2}$
第一跨 df1 = ${df1#2} mm，限值 min(L1/${DEN}, ${DC_DFABS} mm) = min(${L1*1000#0}/${DEN}, ${DC_DFABS}) = ${lim1#2} mm；第二跨 df2 = ${df2#2} mm，限值 min(L2/${DEN}, ${DC_DFABS} mm) = min(${L2*1000#0}/${DEN}, ${DC_DFABS}) = ${lim2#2} mm（l/${DEN}：JGJ 102-2003 第6.3.10条；${DC_DFABS} mm：GB/T 21086-2007 第5.1.1.2条 表2）
${if df1 <= lim1 and df2 <= lim2}df1 = ${df1#2} mm ≤ ${lim1#2} mm，df2 = ${df2#2} mm ≤ ${lim2#2} mm，立柱挠度满足要求${else}${df1 <= lim1 ? '' : 'df1 = ' + fmt(df1, 2) + ' mm > ' + fmt(lim1, 2) + ' mm，'}${df2 <= lim2 ? '' : 'df2 = ' + fmt(df2, 2) + ' mm > ' + fmt(lim2, 2) + ' mm，'}立柱挠度不满足要求${end}
${let POLE_DFLESS=df1 <= lim1 and df2 <= lim2 ? 1 : 0}$"""
bodies["POLEHARDNESS"] = ("立柱挠度验算", P_LET + formula("\ndf = 5·qwk·L^4/(384·E·I) = 5×${qwk#3}×${L*1000#0}^4/(384×${POLE_E}×${I#0})" + hardness("5*qwk*(L*1000)^4/(384*POLE_E*I)", "L*1000", ["POLE_DFLESS"]), TWO_HARD, ["POLE_DFLESS"], "立柱挠度"))
bodies["FEPOLEHARDNESS"] = ("立柱挠度验算（有限元）", P_LET + "\n最大挠度取各跨挠度与跨度之比最大者，悬臂段按其长度的2倍计" + P_PK + hardness("feBeam(POLE_INFO, POLE_E, I, A, [['q', qwk], ['model', 'T']], 'fs')", "feBeam(POLE_INFO, POLE_E, I, A, [['q', qwk], ['model', 'T']], 'fspan')", ["POLE_DFLESS"]))
bodies["POLEDHHARDNESS"] = ("立柱组合截面挠度验算", P_LET + P_DH + "\n两型材挠度相同，按组合惯性矩 I总 计算" + P_PK + hardness("feBeam(POLE_INFO, POLE_E, IT, A, [['q', qwk], ['model', 'T']], 'fs')", "feBeam(POLE_INFO, POLE_E, IT, A, [['q', qwk], ['model', 'T']], 'fspan')", ["POLE_DFLESS", "POLE_DFDLESS"], "IT"))

# The mullion's shear stress takes the total thickness of the webs the neutral axis cuts (two for
# a box), counted on the section's outline as the transom's does; without an outline, one wall
# (on the safe side). The shear formula is the one JGJ 102-2003 6.2.5 gives for the transom.
P_WALLS = r"""
${let NW=sectionWalls(POLE_SLD, 'y', POLE_Wvz2, POLE_Wvz1); tw=max(NW, 1)*POLE_tv}$
${if NW > 0}腹板截面总厚度按型材截面图中沿中和轴截到的壁数：tw = ${NW#0}×${POLE_tv} = ${tw} mm（JGJ 102-2003 第6.2.5条的受剪公式，tw 为腹板截面总厚度）${else}型材没有截面图，无法确定腹板数，腹板截面总厚度按一道壁计（偏于安全）：tw = t = ${POLE_tv} mm${end}"""
def shear(vexpr, flags):
    ok = "; ".join(f"{x}=G0*tau<=POLE_fv ? 1 : 0" for x in flags)
    bad = "; ".join(f"{x}=0" for x in flags)
    return (r"""
${let V=%s}$
剪力设计值 V = ${V#3} kN""" + P_WALLS + r"""
${if I > 0 and POLE_tv > 0}$
τ = V·S/(I·tw) = ${V#3}×10^3×${S#0}/(${I#0}×${tw}) = ${tau=V*1000*S/(I*tw)#2} N/mm^2
${if G0*tau <= POLE_fv}γ0·τ = ${G0}×${tau#2} = ${G0*tau#2} N/mm^2 ≤ fv = ${POLE_fv} N/mm^2（${POLE_fSRC}），立柱抗剪满足要求${else}γ0·τ = ${G0}×${tau#2} = ${G0*tau#2} N/mm^2 > fv = ${POLE_fv} N/mm^2（${POLE_fSRC}），立柱抗剪不满足要求${end}
${let %s}$
${else}$
截面惯性矩或壁厚为零，无法计算剪应力，立柱抗剪不满足要求
${let %s}$
${end}""") % (vexpr, ok, bad)
bodies["POLESHEARFORCE"] = ("立柱抗剪验算", P_LET + formula("\nV = q·L/2 = ${q#3}×${L#3}/2（q = ψw·γw·qwk + ψE·γE·qEk）" + shear("q*L/2", ["POLE_TVLESS"]), "\n双跨连续梁的最大剪力 V = max(|R_A|, |q·L1 - R_A|, |q·L2 - R_C|, |R_C|)（见立柱荷载计算）" + shear("VT", ["POLE_TVLESS"]), ["POLE_TVLESS"], "立柱抗剪"))
bodies["FEPOLESHEARFORCE"] = ("立柱抗剪验算（有限元）", P_LET + P_FE + shear("feBeam(POLE_INFO, POLE_E, I, A, ACT, 'V')", ["POLE_TVLESS"]))
bodies["POLEDHSHEARFORCE"] = ("立柱组合截面抗剪验算", P_LET + P_FE + P_DH + "\n主型材按刚度分配剪力 V = V总·I/I总" + shear("feBeam(POLE_INFO, POLE_E, IT, A, ACT, 'V')*I/IT", ["POLE_TVLESS", "POLE_TDLESS"]))

# Transom.
BSEL = r"""
型材：${BEAM_PRODESCH}，材料：${GLOB_MH}，E = ${BEAM_E} N/mm^2，f = ${BEAM_f} N/mm^2，fv = ${BEAM_fv} N/mm^2（${BEAM_fSRC}）
截面特性取自型材库（库中截面的 y 向为进深，即垂直于幕墙平面；IZ、WZ、SZ 为绕沿幕墙平面的 x 轴，IY、WY、SY 为绕 y 轴）
截面面积 A = ${A#1} mm^2，壁厚 t = ${BEAM_th} mm
绕竖轴（水平荷载，垂直于幕墙平面）：Iy = IZ = ${Iy#0} mm^4，Wy = min(WZ1, WZ2) = ${Wy#0} mm^3，Sy = SZ = ${Sy#0} mm^3
绕水平轴（竖向荷载，幕墙平面内）：Ix = IY = ${Ix#0} mm^4，Wx = min(WY1, WY2) = ${Wx#0} mm^3，Sx = SY = ${Sx#0} mm^3""" + composite("BEAM_", "横梁", "Iy")
bodies["BEAMPROFILE"] = ("横梁型材截面特性", B_LET + BSEL)
bodies["BEAMPROFILECOMP"] = ("横梁组合截面特性", B_LET + BSEL + r"""
辅助型材：${BEAM_XPRODESC}，绕竖轴 Iy' = IZ' = ${IyX#0} mm^4（辅助型材只分担水平荷载）
${BEAM_SECTHEORYDESC}""")

# The loads are shown once, in the strength step; the deflection and shear steps, which follow it
# in the book, refer to them.
BLOADS = r"""
横梁跨度 L = ${L#3} m，上、下分格高 Hu = ${BEAM_Hhu#3} m、Hd = ${BEAM_Hhd#3} m，风荷载标准值 wk = ${BEAM_WK#3} kN/m^2
水平风荷载按45°线分配为梯形（或三角形）荷载，上侧峰值 wk·cu = ${wu#3} kN/m（cu = min(L, Hu)/2 = ${cu#3} m），下侧峰值 wk·cd = ${wd#3} kN/m（cd = ${cd#3} m）
水平地震作用标准值 qEk = βE·αmax·GAk（JGJ 102-2003 第5.3.4条，Gk/A 取上、下分格面板的重力荷载标准值 GAku、GAkd）：上侧 ${DC_BETAE}×${ValOfEq}×${BEAM_GAKHU} = ${qEku#3} kN/m^2，下侧 ${DC_BETAE}×${ValOfEq}×${BEAM_GAKHD} = ${qEkd#3} kN/m^2，与风荷载同样按45°线分配
水平荷载设计值峰值 h = ψw·γw·wk·c + ψE·γE·qEk·c（JGJ 102-2003 第5.4.1条）：上侧 hu = ${DC_PSIW}×${DC_GAMMAW}×${wu#3} + ${DC_PSIE}×${DC_GAMMAE}×${qEku*cu#3} = ${hu#3} kN/m，下侧 hd = ${DC_PSIW}×${DC_GAMMAW}×${wd#3} + ${DC_PSIE}×${DC_GAMMAE}×${qEkd*cd#3} = ${hd#3} kN/m
竖向荷载：上侧面板自重 qGk = GAk·Hu = ${BEAM_GAKHU}×${BEAM_Hhu#3} = ${qGk#3} kN/m（分项系数：组合 A γG = ${DC_GAMMAG}，组合 B γG = ${DC_GAMMAGD}）""" + B_G0
BLOADS_FE = r"""
横梁跨度 L = ${L#3} m，上、下分格高 Hu = ${BEAM_Hhu#3} m、Hd = ${BEAM_Hhd#3} m，风荷载标准值 wk = ${BEAM_WK#3} kN/m^2
水平风荷载按45°线分配为梯形（或三角形）荷载，上侧峰值 wk·cu = ${wu#3} kN/m（cu = min(L, Hu)/2 = ${cu#3} m），下侧峰值 wk·cd = ${wd#3} kN/m（cd = ${cd#3} m）
水平地震作用标准值 qEk = βE·αmax·GAk（JGJ 102-2003 第5.3.4条，Gk/A 取上、下分格面板的重力荷载标准值 GAku、GAkd）：上侧 ${DC_BETAE}×${ValOfEq}×${BEAM_GAKHU} = ${qEku#3} kN/m^2，下侧 ${DC_BETAE}×${ValOfEq}×${BEAM_GAKHD} = ${qEkd#3} kN/m^2，与风荷载同样作用于计算模型（系数 ψE·γE = ${DC_PSIE}×${DC_GAMMAE}）
水平荷载设计值峰值 h = ψw·γw·wk·c + ψE·γE·qEk·c（JGJ 102-2003 第5.4.1条）：上侧 hu = ${DC_PSIW}×${DC_GAMMAW}×${wu#3} + ${DC_PSIE}×${DC_GAMMAE}×${qEku*cu#3} = ${hu#3} kN/m，下侧 hd = ${DC_PSIW}×${DC_GAMMAW}×${wd#3} + ${DC_PSIE}×${DC_GAMMAE}×${qEkd*cd#3} = ${hd#3} kN/m
${if len(PV) > 0}$
竖向荷载：上侧面板自重经支承块以集中力传给横梁，取计算模型力表的竖向集中力（标准值，分项系数：组合 A γG = ${DC_GAMMAG}，组合 B γG = ${DC_GAMMAGD}）：
|位置 x (m)|竖向集中力 Pk (kN)|
${for f in PV}|${f[1]#3}|${f[2]#3}|
${end}$
${else}$
竖向荷载：上侧面板自重 qGk = GAk·Hu = ${BEAM_GAKHU}×${BEAM_Hhu#3} = ${qGk#3} kN/m（分项系数：组合 A γG = ${DC_GAMMAG}，组合 B γG = ${DC_GAMMAGD}）
${end}$
${if len(PH) > 0 and BEAM_INFOCALTYPE}$
计算模型力表的水平集中力（标准值，与风荷载同组合，ψw·γw = ${DC_PSIW}×${DC_GAMMAW}）：
|位置 x (m)|水平集中力 Pk (kN)|
${for f in PH}|${f[1]#3}|${f[2]#3}|
${end}$
${end}$
弯矩、剪力和挠度按计算模型（节点、支座、单元）用平面杆系有限元计算""" + B_G0
# The transom's finite-element model as the book states it, as for the mullion: one model carries
# both bendings (about IZ the horizontal wind and earthquake, HACT; about IY the panels' weight,
# GRAV), so a node held across the member is held horizontally and vertically.
B_MODEL = r"""
${let NODES=beamNodes(BEAM_INFO); ELEMS=beamElements(BEAM_INFO); SPANS=beamSpans(BEAM_INFO); SPV=0; SPH=0; """ + MODEL_WORDS % "BEAM_INFO" + r"""}$
${for f in PV}${let SPV=SPV+f[2]}${end}${for f in PH}${let SPH=SPH+f[2]}${end}$
计算模型（位置 x 为节点沿横梁距模型原点的距离；横向约束同时约束水平和竖向位移）：
|节点|位置 x (m)|横向约束（水平、竖向）|轴向约束|转动约束|
""" + model_rows("x", "横向支座之间；") + r"""
${end}$
荷载：
|荷载|方向|标准值|分项系数（组合 A；组合 B）|作用方式|
|风荷载 wk|水平|${BEAM_WK#3} kN/m^2|ψw·γw = ${DC_PSIW*DC_GAMMAW#2}；不参与|${BEAM_INFOCALTYPE ? '按计算模型的分格线，各分格面板按45°线分配为梯形（三角形）荷载' : '上、下分格按45°线分配为梯形（三角形）荷载，峰值 wk·c'}|
|水平地震作用 qEk（上侧、下侧）|水平|${qEku#3}、${qEkd#3} kN/m^2|ψE·γE = ${DC_PSIE*DC_GAMMAE#2}；不参与|同风荷载|
${if len(PH) > 0 and BEAM_INFOCALTYPE}|水平集中力 ΣPk|水平|${SPH#3} kN|ψw·γw = ${DC_PSIW*DC_GAMMAW#2}；不参与|计算模型力表的位置|
${end}${if len(PV) > 0}|面板自重 ΣPk|竖向|${SPV#3} kN|γG = ${DC_GAMMAG}；γG = ${DC_GAMMAGD}|支承块处的集中力（见上表）|
${else}|面板自重 qGk|竖向|${qGk#3} kN/m|γG = ${DC_GAMMAG}；γG = ${DC_GAMMAGD}|沿横梁全长均布|
${end}$"""

# Every support's horizontal and vertical reaction, the checks that they carry the whole loads
# (the totals summed from the load terms, not from the solution), and the ones the corner
# connectors take: the largest horizontal and vertical reactions (R_H, R_G of the shear step).
# %s is the stiffness the horizontal reactions are solved with (a composite's Iy + Iy').
B_SUPPORTS = r"""
${let GVR=max(DC_GAMMAG, DC_GAMMAGD); RH=feBeam(BEAM_INFO, BEAM_E, %s, A, HACT, 'Rall'); RV=feBeam(BEAM_INFO, BEAM_E, Ix, A, [[GVR, GRAV]], 'Rall'); RHN=feBeam(BEAM_INFO, BEAM_E, %s, A, HACT, 'Rnode'); RVN=feBeam(BEAM_INFO, BEAM_E, Ix, A, [[GVR, GRAV]], 'Rnode'); QH=feBeam(BEAM_INFO, BEAM_E, %s, A, HACT, 'Q'); QV=feBeam(BEAM_INFO, BEAM_E, Ix, A, [[GVR, GRAV]], 'Q'); SH=0; SV=0}$
各支座反力设计值（水平反力以与水平荷载方向相反为正，竖向反力向上为正，负值为反向反力；竖向只有面板自重，按由永久荷载效应控制的组合 γG = ${GVR}，GB 50009-2012 第3.2.3条）：
|支座节点|位置 x (m)|水平反力 R_H (kN)|竖向反力 R_G (kN)|
${for k, n in RH}|${n[1]#0}|${n[2]#3}|${abs(n[3]) < 1e-9 ? 0 : -n[3]#3}|${abs(RV[k][3]) < 1e-9 ? 0 : -RV[k][3]#3}|${let SH=SH-n[3]; SV=SV-RV[k][3]}
${end}$
${if BEAM_INFOCALTYPE}$
横梁承受的水平荷载设计值 H = 各分格梯形荷载面积 × 系数之和${if len(PH) > 0} + ψw·γw·ΣPk = ${QH-DC_PSIW*DC_GAMMAW*SPH#3} + ${DC_PSIW*DC_GAMMAW#2}×${SPH#3}${end} = ${QH#3} kN
${else}$
横梁承受的水平荷载设计值 H = Σ h·(L - c) = ${hu#3}×(${L#3} - ${cu#3}) + ${hd#3}×(${L#3} - ${cd#3}) = ${QH#3} kN
${end}$
${if len(PV) > 0}竖向荷载设计值 G = γG·ΣPk = ${GVR}×${SPV#3} = ${QV#3} kN${else}竖向荷载设计值 G = γG·qGk·L = ${GVR}×${qGk#3}×${L#3} = ${QV#3} kN${end}
校核：各支座水平反力之和 ΣR_H = ${SH#3} kN ${if abs(SH-QH) <= 1e-6*max(1, abs(QH))}= H = ${QH#3} kN${else}≠ H = ${QH#3} kN，计算模型有误，不满足要求${end}；竖向反力之和 ΣR_G = ${SV#3} kN ${if abs(SV-QV) <= 1e-6*max(1, abs(QV))}= G = ${QV#3} kN${else}≠ G = ${QV#3} kN，计算模型有误，不满足要求${end}
角码连接计算取水平反力绝对值最大的支座（节点 ${RHN#0}）R_H = ${abs(feBeam(BEAM_INFO, BEAM_E, %s, A, HACT, 'R', RHN))#3} kN，竖向反力绝对值最大的支座（节点 ${RVN#0}）R_G = ${abs(feBeam(BEAM_INFO, BEAM_E, Ix, A, [[GVR, GRAV]], 'R', RVN))#3} kN"""
def bmodel(ih):
    return BLOADS_FE + B_MODEL + B_SUPPORTS % ((ih,) * 4)

BREF = r"""
荷载取值见横梁强度验算：L = ${L#3} m，wk = ${BEAM_WK#3} kN/m^2"""
BREF_FE = BREF + "，竖向荷载及计算模型同强度验算"
BREF += "，qGk = ${qGk#3} kN/m"
# Two combinations of JGJ 102-2003 5.4.1/5.4.2 load a transom, whose panels' weight bends it on its
# own: A, governed by the variable loads (γG 1.2 with the wind and the seismic action), and B,
# governed by the permanent load (γG 1.35), in which 5.4.2 takes only vertical variable actions: the
# wind and the seismic action across the wall stay out of it, so B bends the transom about its
# horizontal axis alone. Both are printed and the larger stress is checked. |mx|, |my| are
# combination A's moments, |mxb| combination B's.
def bstrength(mx, my, mxb, flags, extra="", loads=BLOADS):
    ok = "; ".join(f"{x}=G0*sig<=BEAM_f ? 1 : 0" for x in flags)
    bad = "; ".join(f"{x}=0" for x in flags)
    return loads + extra + r"""
${let Mx=%s; My=%s; MxB=%s; MyB=0}$
组合 A（由可变荷载效应控制，JGJ 102-2003 第5.4.1、5.4.2条）：S = γG·SGk + ψw·γw·Swk + ψE·γE·SEk，γG = ${DC_GAMMAG}，ψw·γw = ${DC_PSIW*DC_GAMMAW#2}，ψE·γE = ${DC_PSIE*DC_GAMMAE#2}
竖向弯矩设计值 Mx = ${Mx#3} kN·m，水平弯矩设计值 My = ${My#3} kN·m
组合 B（由永久荷载效应控制，JGJ 102-2003 第5.4.2条：γG = ${DC_GAMMAGD}，参与组合的可变荷载效应仅限于竖向荷载效应）：S = γG·SGk；横梁的风荷载与水平地震作用垂直于幕墙平面，不是竖向荷载，不参与组合 B
竖向弯矩设计值 MxB = ${MxB#3} kN·m，水平弯矩设计值 MyB = 0
${if Wx > 0 and Wy > 0}$
组合 A：σA = Mx/(γ·Wx) + My/(γ·Wy) = ${Mx#3}×10^6/(${DC_GAMMAP}×${Wx#0}) + ${My#3}×10^6/(${DC_GAMMAP}×${Wy#0}) = ${sigA=Mx*1e6/(DC_GAMMAP*Wx)+My*1e6/(DC_GAMMAP*Wy)#2} N/mm^2
组合 B：σB = MxB/(γ·Wx) = ${MxB#3}×10^6/(${DC_GAMMAP}×${Wx#0}) = ${sigB=MxB*1e6/(DC_GAMMAP*Wx)#2} N/mm^2（JGJ 102-2003 第6.2.4条）
${let sig=max(sigA, sigB)}$
${if sigB > sigA}由永久荷载效应控制的组合 B 起控制${else}由可变荷载效应控制的组合 A 起控制${end}：σ = max(σA, σB) = max(${sigA#2}, ${sigB#2}) = ${sig#2} N/mm^2
${if G0*sig <= BEAM_f}γ0·σ = ${G0}×${sig#2} = ${G0*sig#2} N/mm^2 ≤ f = ${BEAM_f} N/mm^2（${BEAM_fSRC}），横梁强度满足要求${else}γ0·σ = ${G0}×${sig#2} = ${G0*sig#2} N/mm^2 > f = ${BEAM_f} N/mm^2（${BEAM_fSRC}），横梁强度不满足要求${end}
${let %s}$
${else}$
截面抵抗矩为零，无法计算应力，横梁强度不满足要求
${let %s}$
${end}""" % (mx, my, mxb, ok, bad)
MY_F = "(hu*(3*L^2-4*cu^2)+hd*(3*L^2-4*cd^2))/24"
bodies["BEAMSTRENGTH"] = ("横梁强度验算", B_LET + bstrength("DC_GAMMAG*qGk*L^2/8", MY_F, "DC_GAMMAGD*qGk*L^2/8", ["BEAM_FLESS"], "\nMx = γG·qGk·L^2/8；My = Σ h·(3L^2 - 4c^2)/24（组合 A）"))
bodies["BEAMSTRENGTHCOMP"] = ("横梁组合截面强度验算", B_LET + bstrength("DC_GAMMAG*qGk*L^2/8", MY_F + "*Iy/(Iy+IyX)", "DC_GAMMAGD*qGk*L^2/8", ["BEAM_FLESS", "BEAM_DHFLESS"], "\n水平弯矩按两型材绕竖轴的刚度比分配，主型材 My = My总·Iy/(Iy + Iy')（组合 A）"))
FE_MX = "feBeam(BEAM_INFO, BEAM_E, Ix, A, [[DC_GAMMAG, GRAV]], 'M')"
FE_MY = "feBeam(BEAM_INFO, BEAM_E, Iy, A, HACT, 'M')"
FE_MXB = "feBeam(BEAM_INFO, BEAM_E, Ix, A, [[DC_GAMMAGD, GRAV]], 'M')"
bodies["BEAMSTRENGTHTABLE"] = ("横梁强度验算（有限元）", B_LET + B_FE + bstrength(FE_MX, FE_MY, FE_MXB, ["BEAM_FLESS"], loads=bmodel("Iy")))
bodies["BEAMSTRENGTHTABLECOMP"] = ("横梁组合截面强度验算（有限元）", B_LET + B_FE + bstrength(FE_MX, "feBeam(BEAM_INFO, BEAM_E, Iy+IyX, A, HACT, 'M')*Iy/(Iy+IyX)", FE_MXB, ["BEAM_FLESS", "BEAM_DHFLESS"], "\n水平弯矩按两型材绕竖轴的刚度比分配，主型材 My = My总·Iy/(Iy + Iy')", loads=bmodel("Iy+IyX")))

# The transom's two deflections have their own limits: the wind's (horizontal) that of JGJ 102-2003
# 6.2.7 and GB/T 21086-2007 表2; the panels' weight (vertical) that of GB/T 21086-2007 5.1.1.2 for a
# horizontal member under its panels' own weight, span/500 and 3 mm, the panel's two ends taken as
# the transom's span.
def bhard(fy, fx, lexpr, flags, loads=BREF, extra=""):
    ok = "; ".join(f"{x}=(dfy<=lim and dfx<=limg) ? 1 : 0" for x in flags)
    return loads + extra + r"""
${let dfy=%s; dfx=%s; Lf=%s; lim=min(Lf/DEN, DC_DFABS); limg=min(Lf/DC_DFGDEN, DC_DFGABS)}$
挠度按荷载标准值计算（JGJ 102-2003 第5.4.4条），分项系数均取 1.0：水平 wk，竖向 qGk，两向挠度分别验算
水平挠度 dfy = ${dfy#2} mm（绕竖轴，E·Iy），竖向挠度 dfx = ${dfx#2} mm（绕水平轴，E·Ix）
水平挠度限值 df,lim = min(l/${DEN}, ${DC_DFABS} mm) = min(${Lf#0}/${DEN}, ${DC_DFABS}) = ${lim#2} mm（l/${DEN}：JGJ 102-2003 第6.2.7条；${DC_DFABS} mm：GB/T 21086-2007 第5.1.1.2条 表2）
竖向挠度限值 (面板自重标准值作用下的水平受力构件，面板两端跨距按横梁跨度 l 计) df,G,lim = min(l/${DC_DFGDEN}, ${DC_DFGABS} mm) = min(${Lf#0}/${DC_DFGDEN}, ${DC_DFGABS}) = ${limg#2} mm（GB/T 21086-2007 第5.1.1.2条）
${if dfy <= lim and dfx <= limg}dfy = ${dfy#2} mm ≤ ${lim#2} mm，dfx = ${dfx#2} mm ≤ ${limg#2} mm，横梁挠度满足要求${else}dfy = ${dfy#2} mm ${dfy <= lim ? '≤' : '>'} ${lim#2} mm，dfx = ${dfx#2} mm ${dfx <= limg ? '≤' : '>'} ${limg#2} mm，横梁挠度不满足要求${end}
${let %s}$""" % (fy, fx, lexpr, ok)
FY_F = "(wu*(25/8-5*(cu/L)^2+2*(cu/L)^4)+wd*(25/8-5*(cd/L)^2+2*(cd/L)^4))*(L*1000)^4/(240*BEAM_E*Iy)"
FX_F = "5*qGk*(L*1000)^4/(384*BEAM_E*Ix)"
bodies["BEAMHARDNESS"] = ("横梁挠度验算", B_LET + "\ndfy = Σ w·L^4·(25/8 - 5α^2 + 2α^4)/(240·E·Iy)，α = c/L；dfx = 5·qGk·L^4/(384·E·Ix)" + bhard(FY_F, FX_F, "L*1000", ["BEAM_DHLESS"]))
bodies["BEAMHARDNESSCOMP"] = ("横梁组合截面挠度验算", B_LET + "\n两型材水平挠度相同，按 Iy + Iy' 计算" + bhard(FY_F + "*Iy/(Iy+IyX)", FX_F, "L*1000", ["BEAM_DHLESS", "BEAM_DHDLESS"]))
# One finite-element deflection step serves the single and the composite section: a composite's
# auxiliary profile stiffens it against the wind as in the formula mode.
bodies["BEAMHARDNESSTABLE"] = ("横梁挠度验算（有限元）", B_LET + B_FE + "${let IyT=BEAM_SECT ? Iy+IyX : Iy}$" + bhard("feBeam(BEAM_INFO, BEAM_E, IyT, A, WIND, 'fs')", "feBeam(BEAM_INFO, BEAM_E, Ix, A, GRAV, 'fs')", "feBeam(BEAM_INFO, BEAM_E, IyT, A, WIND, 'fspan')", ["BEAM_DHLESS"], loads=BREF_FE, extra="\n${if BEAM_SECT}两型材水平挠度相同，按 Iy + Iy' = ${Iy#0} + ${IyX#0} = ${IyT#0} mm^4 计算\n${end}$") + "\n${if BEAM_SECT}$\n${let BEAM_DHDLESS=BEAM_DHLESS}$\n${end}$")

# The transom's end reactions handed to its corner connectors (design values, kN): the whole
# section's, before any share goes to an auxiliary profile. Both shears are checked: the
# horizontal one from the wind with the seismic action and the vertical one from the panels' weight
# (JGJ 102-2003 6.2.5), which the auxiliary profile does not share. The shear stress takes the
# total thickness of the walls the neutral axis cuts (two for a box), counted on the section's
# outline; without one, one wall (on the safe side).
# The panels' weight is the only vertical load: of the two combinations of GB 50009-2012 3.2.3 the
# one governed by the permanent load (γG = 1.35, JGJ 102-2003 5.4.2) gives the larger vertical
# shear and reaction, and the book shows both.
B_WALLS = r"""
${let NWY=sectionWalls(BEAM_SLD, 'y', BEAM_Whxd, BEAM_Whxu); NWX=sectionWalls(BEAM_SLD, 'x', BEAM_Whyl, BEAM_Whyr); twy=max(NWY, 1)*BEAM_th; twx=max(NWX, 1)*BEAM_th}$
${if NWY > 0 and NWX > 0}腹板截面总厚度按型材截面图中沿中和轴截到的壁数（JGJ 102-2003 第6.2.5条）：水平剪力 ty = ${NWY#0}×${BEAM_th} = ${twy} mm，竖向剪力 tx = ${NWX#0}×${BEAM_th} = ${twx} mm${else}型材没有截面图，无法确定腹板数，腹板截面总厚度按一道壁计（偏于安全）：ty = tx = t = ${BEAM_th} mm${end}"""
B_VCOMB = r"""
${let Va=DC_GAMMAG*VGk; Vb=DC_GAMMAGD*VGk; GV=DC_GAMMAGD >= DC_GAMMAG ? DC_GAMMAGD : DC_GAMMAG}$
竖向荷载只有面板自重（风荷载与水平地震作用垂直于幕墙平面，不产生竖向效应），竖向剪力标准值 VGk = %s = ${VGk#3} kN
竖向荷载组合（GB 50009-2012 第3.2.3条，JGJ 102-2003 第5.4.2条）：由可变荷载效应控制 γG·VGk = ${DC_GAMMAG}×${VGk#3} = ${Va#3} kN；由永久荷载效应控制 γG·VGk = ${DC_GAMMAGD}×${VGk#3} = ${Vb#3} kN
${if Vb >= Va}由永久荷载效应控制的组合起控制，γG = ${DC_GAMMAGD}${else}由可变荷载效应控制的组合起控制，γG = ${DC_GAMMAG}${end}"""
def bshear(vy, vgk, vgk_text, flags, loads=BREF, rh=None, rgk=None, how=None):
    ok = "; ".join(f"{x}=G0*max(tauy,taux)<=BEAM_fv ? 1 : 0" for x in flags)
    bad = "; ".join(f"{x}=0" for x in flags)
    rh = rh or vy
    rgk = rgk or "qGk*L/2"
    how = how or "水平 R_H = Σ h·(L - c)/2 = ${RQH#3} kN，竖向 R_G = γG·qGk·L/2 = ${GV}×${qGk#3}×${L#3}/2 = ${RQG#3} kN"
    return loads + "\n${let VGk=%s}$" % vgk + B_VCOMB % vgk_text + r"""
${let Vy=%s; Vx=GV*VGk; RQH=%s; RQG=GV*(%s)}$
端部反力设计值（传给角码，竖向按起控制的组合）：%s
${let BEAM_RQH=RQH; BEAM_RQG=RQG}$
水平剪力设计值 Vy = ${Vy#3} kN（组合 A；组合 B 只含竖向荷载，不产生水平剪力），竖向剪力设计值 Vx = γG·VGk = ${GV}×${VGk#3} = ${Vx#3} kN""" % (vy, rh, rgk, how) + B_WALLS + r"""
${if Iy > 0 and Ix > 0 and BEAM_th > 0}$
水平方向 τy = Vy·Sy/(Iy·ty) = ${Vy#3}×10^3×${Sy#0}/(${Iy#0}×${twy}) = ${tauy=Vy*1000*Sy/(Iy*twy)#2} N/mm^2
竖直方向 τx = Vx·Sx/(Ix·tx) = ${Vx#3}×10^3×${Sx#0}/(${Ix#0}×${twx}) = ${taux=Vx*1000*Sx/(Ix*twx)#2} N/mm^2（JGJ 102-2003 第6.2.5条）
${if G0*max(tauy,taux) <= BEAM_fv}γ0·max(τy, τx) = ${G0}×${max(tauy,taux)#2} = ${G0*max(tauy,taux)#2} N/mm^2 ≤ fv = ${BEAM_fv} N/mm^2（${BEAM_fSRC}），横梁抗剪满足要求${else}γ0·max(τy, τx) = ${G0}×${max(tauy,taux)#2} = ${G0*max(tauy,taux)#2} N/mm^2 > fv = ${BEAM_fv} N/mm^2（${BEAM_fSRC}），横梁抗剪不满足要求${end}
${let %s}$
${else}$
截面惯性矩或壁厚为零，无法计算剪应力，横梁抗剪不满足要求
${let %s}$
${end}""" % (ok, bad)
VY_F = "(hu*(L-cu)+hd*(L-cd))/2"
VGK_F = "qGk*L/2"
VGK_T = "qGk·L/2 = ${qGk#3}×${L#3}/2"
bodies["BEAMSHEARFORCE"] = ("横梁抗剪验算", B_LET + "\nVy = Σ h·(L - c)/2（h 见强度验算：hu = ${hu#3} kN/m，hd = ${hd#3} kN/m）；Vx = γG·qGk·L/2" + bshear(VY_F, VGK_F, VGK_T, ["BEAM_FTHLESS"]))
bodies["BEAMSHEARFORCECOMP"] = ("横梁组合截面抗剪验算", B_LET + "\n主型材 Vy = Σ h·(L - c)/2·Iy/(Iy + Iy')（h 见强度验算：hu = ${hu#3} kN/m，hd = ${hd#3} kN/m）；Vx = γG·qGk·L/2" + bshear(VY_F + "*Iy/(Iy+IyX)", VGK_F, VGK_T, ["BEAM_FTHLESS", "BEAM_DHFTHLESS"], rh=VY_F))
FE_RH = "feBeam(BEAM_INFO, BEAM_E, Iy, A, HACT, 'R')"
FE_RGK = "feBeam(BEAM_INFO, BEAM_E, Ix, A, [[1, GRAV]], 'R')"
FE_VGK = "feBeam(BEAM_INFO, BEAM_E, Ix, A, [[1, GRAV]], 'V')"
FE_VGK_T = "按计算模型的最大剪力（面板自重标准值）"
FE_HOW = "按计算模型的支座最大反力，水平 R_H = ${RQH#3} kN，竖向 R_G = ${GV}×${RQG/GV#3} = ${RQG#3} kN"
bodies["BEAMSHEARFORCETABLE"] = ("横梁抗剪验算（有限元）", B_LET + B_FE + bshear("feBeam(BEAM_INFO, BEAM_E, Iy, A, HACT, 'V')", FE_VGK, FE_VGK_T, ["BEAM_FTHLESS"], loads=BREF_FE, rh=FE_RH, rgk=FE_RGK, how=FE_HOW))
bodies["BEAMSHEARFORCETABLECOMP"] = ("横梁组合截面抗剪验算（有限元）", B_LET + B_FE + bshear("feBeam(BEAM_INFO, BEAM_E, Iy+IyX, A, HACT, 'V')*Iy/(Iy+IyX)", FE_VGK, FE_VGK_T, ["BEAM_FTHLESS", "BEAM_DHFTHLESS"], loads=BREF_FE, rh=FE_RH.replace("Iy, A", "Iy+IyX, A"), rgk=FE_RGK, how=FE_HOW))

# The width-to-thickness check is the user's choice (item "验算宽厚比"); the finite-element mode
# lists the step either way, so without the choice it says so and why.
WT = B_LET + r"""
${if BEAM_CALCWTRATIO}$
${let EDGE=BEAM_BEAMOUTTYPE == 1 ? '两边加劲' : '自由挑出'}$
${if tableHas('宽厚比限值表', '材料', BEAM_MATNAME)}$
${let r=BEAM_B0/BEAM_th; rlim=tableValue('宽厚比限值表', EDGE, '材料', BEAM_MATNAME)}$
截面${EDGE}部分宽厚比 b0/t = ${BEAM_B0}/${BEAM_th} = ${r#2} ${if r <= rlim}≤ ${rlim}，满足要求${else}> ${rlim}，不满足要求${end}（JGJ 102-2003 第6.2.1条，表6.2.1 ${tableValue('宽厚比限值表', '栏', '材料', BEAM_MATNAME)} 一栏，${EDGE}）
${let BEAM_WTRATIOLESS=r<=rlim ? 1 : 0}$
${else}$
截面板件宽厚比：JGJ 102-2003 表6.2.1 未给出 ${BEAM_MATNAME} 的宽厚比限值，本计算无法验算，宽厚比不满足要求（由设计人另行论证）
${let BEAM_WTRATIOLESS=0}$
${end}$
${else}$
截面板件宽厚比：横梁信息中未选择“验算宽厚比”，本计算不验算宽厚比（宽厚比限值见 JGJ 102-2003 表6.2.1，由设计人按型材截面核对）
${end}$
横梁主要受力部位壁厚 t = ${BEAM_th} mm ${if BEAM_th >= (STEEL ? DC_TMINST : (L > 1.2 ? DC_TMINAL2 : DC_TMINAL1))}≥ ${STEEL ? DC_TMINST : (L > 1.2 ? DC_TMINAL2 : DC_TMINAL1)} mm，满足要求${else}< ${STEEL ? DC_TMINST : (L > 1.2 ? DC_TMINAL2 : DC_TMINAL1)} mm，不满足要求${end}（JGJ 102-2003 第6.2.1条）
${let BEAM_CONSTRUCTLESS=BEAM_th >= (STEEL ? DC_TMINST : (L > 1.2 ? DC_TMINAL2 : DC_TMINAL1)) ? 1 : 0}$"""
bodies["BEAM_WTRATIO"] = ("横梁构造验算", WT)
bodies["BEAMCHECKTABLE"] = ("横梁构造验算（有限元）", WT)
bodies["BEAMCHECKTABLECOMP"] = ("横梁组合截面构造验算", WT)


# End-connected member (a cantilevered bracket fixed at its root): forces at the root section. Its
# shear stress takes the total thickness of the webs the neutral axis cuts, as the mullion's and the
# transom's do, counted on the section's outline (LINKPOLE_SLD); without one, one wall.
LP_LET = r"""${let A=LINKPOLE_Area*100; Ix=LINKPOLE_Iz*1e4; Iy=LINKPOLE_Iy*1e4; Wx=min(LINKPOLE_Wz1,LINKPOLE_Wz2)*1000; Wy=min(LINKPOLE_Wy1,LINKPOLE_Wy2)*1000; Sx=LINKPOLE_Sz*1000; Sy=LINKPOLE_Sy*1000; t=LINKPOLE_t; STEEL=LINKPOLE_MATKIND=='钢'; DEN=STEEL ? DC_DFST : DC_DFAL; Mx=LINKPOLE_MX+LINKPOLE_VY*LINKPOLE_LengthVY; My=LINKPOLE_MY+LINKPOLE_VX*LINKPOLE_LengthVX}$
"""
bodies["LINKPOLE_DESC"] = ("端接构件受力", LP_LET + r"""端接构件长度 L = ${LINKPOLE_Length} m，材料 ${LINKPOLE_MATERIAL}
端部作用（设计值，为 JGJ 102-2003 第5.4.1条的荷载组合值，含风荷载与水平地震作用）：VX = ${LINKPOLE_VX} kN（距根部 ${LINKPOLE_LengthVX} m），VY = ${LINKPOLE_VY} kN（距根部 ${LINKPOLE_LengthVY} m），MX = ${LINKPOLE_MX} kN·m，MY = ${LINKPOLE_MY} kN·m，N = ${LINKPOLE_N} kN
根部弯矩 Mx = MX + VY·aY = ${LINKPOLE_MX} + ${LINKPOLE_VY}×${LINKPOLE_LengthVY} = ${Mx#3} kN·m；My = MY + VX·aX = ${LINKPOLE_MY} + ${LINKPOLE_VX}×${LINKPOLE_LengthVX} = ${My#3} kN·m""")
bodies["LINKPOLE_PROFILE"] = ("端接构件截面特性", LP_LET + r"""截面：${LINKPOLE_PRODESC}，E = ${LINKPOLE_E} N/mm^2，f = ${LINKPOLE_f} N/mm^2，fv = ${LINKPOLE_fv} N/mm^2（${LINKPOLE_fSRC}）
A = ${A#1} mm^2，Ix = ${Ix#0} mm^4，Iy = ${Iy#0} mm^4，Wx = ${Wx#0} mm^3，Wy = ${Wy#0} mm^3，Sx = ${Sx#0} mm^3，Sy = ${Sy#0} mm^3，t = ${t} mm""")
bodies["LINKPOLE_STRENGTH"] = ("端接构件强度及挠度验算", LP_LET + r"""${if A > 0 and Wx > 0 and Wy > 0 and Ix > 0 and Iy > 0 and t > 0}$
σ = N/A + Mx/(γ·Wx) + My/(γ·Wy) = ${LINKPOLE_N}×10^3/${A#1} + ${Mx#3}×10^6/(${DC_GAMMAP}×${Wx#0}) + ${My#3}×10^6/(${DC_GAMMAP}×${Wy#0}) = ${sig=abs(LINKPOLE_N)*1000/A+abs(Mx)*1e6/(DC_GAMMAP*Wx)+abs(My)*1e6/(DC_GAMMAP*Wy)#2} N/mm^2 ${if sig <= LINKPOLE_f}≤ f = ${LINKPOLE_f} N/mm^2（${LINKPOLE_fSRC}），满足${else}> f = ${LINKPOLE_f} N/mm^2（${LINKPOLE_fSRC}），不满足${end}
${let NWY=sectionWalls(LINKPOLE_SLD, 'y', LINKPOLE_Wz2, LINKPOLE_Wz1); NWX=sectionWalls(LINKPOLE_SLD, 'x', LINKPOLE_Wy1, LINKPOLE_Wy2); twy=max(NWY, 1)*t; twx=max(NWX, 1)*t}$
${if NWY > 0 and NWX > 0}腹板截面总厚度按截面图中沿中和轴截到的壁数（JGJ 102-2003 第6.2.5条的受剪公式，t_w 为腹板截面总厚度）：VY 方向 t_wy = ${NWY#0}×${t} = ${twy} mm，VX 方向 t_wx = ${NWX#0}×${t} = ${twx} mm${else}截面没有截面图，无法确定腹板数，腹板截面总厚度按一道壁计（偏于安全）：t_wy = t_wx = t = ${t} mm${end}
τ = max(VY·Sx/(Ix·t_wy), VX·Sy/(Iy·t_wx)) = max(${abs(LINKPOLE_VY)}×10^3×${Sx#0}/(${Ix#0}×${twy}), ${abs(LINKPOLE_VX)}×10^3×${Sy#0}/(${Iy#0}×${twx})) = ${tau=max(abs(LINKPOLE_VY)*1000*Sx/(Ix*twy), abs(LINKPOLE_VX)*1000*Sy/(Iy*twx))#2} N/mm^2 ${if tau <= LINKPOLE_fv}≤ fv = ${LINKPOLE_fv} N/mm^2（${LINKPOLE_fSRC}），满足${else}> fv = ${LINKPOLE_fv} N/mm^2（${LINKPOLE_fSRC}），不满足${end}
${let LINKPOLE_StrengthOK=sig<=LINKPOLE_f and tau<=LINKPOLE_fv ? 1 : 0; L=LINKPOLE_Length*1000; aX=min(LINKPOLE_LengthVX*1000, L); aY=min(LINKPOLE_LengthVY*1000, L)}$
悬臂端挠度（按设计值偏安全）：dY = VY·a^2·(3L - a)/(6·E·Ix) = ${dY=abs(LINKPOLE_VY)*1000*aY^2*(3*L-aY)/(6*LINKPOLE_E*Ix)#2} mm，dX = ${dX=abs(LINKPOLE_VX)*1000*aX^2*(3*L-aX)/(6*LINKPOLE_E*Iy)#2} mm
限值 2L/${DEN} = ${lim=2*L/DEN#2} mm（悬臂构件按2倍长度计，JGJ 102-2003 第6.2.7条）：${if dX <= lim and dY <= lim}满足${else}不满足${end}
${let LINKPOLE_DispOK=dX<=lim and dY<=lim ? 1 : 0}$
${else}$
截面特性为零，无法验算，端接构件不满足要求
${let LINKPOLE_StrengthOK=0; LINKPOLE_DispOK=0}$
${end}""")

WD_LET = r"""${let hf=LPWELD_Hf; khe=tableValue('焊缝计算系数表', '值', '符号', 'he'); he=khe*hf; Mx=LPWELD_MX+LPWELD_VY*LPWELD_LengthVY/1000; My=LPWELD_MY+LPWELD_VX*LPWELD_LengthVX/1000}$
"""
bodies["LPWELD_DESC"] = ("端部焊缝受力", WD_LET + r"""角焊缝焊脚尺寸 hf = ${hf} mm，有效厚度 he = ${khe}hf = ${khe}×${hf} = ${he#2} mm（GB 50017-2017 第11.2.2条）
作用（设计值）：VX = ${LPWELD_VX} kN（力臂 ${LPWELD_LengthVX} mm），VY = ${LPWELD_VY} kN（力臂 ${LPWELD_LengthVY} mm），MX = ${LPWELD_MX} kN·m，MY = ${LPWELD_MY} kN·m，N = ${LPWELD_N} kN
焊缝处弯矩 Mx = MX + VY·aY = ${LPWELD_MX} + ${LPWELD_VY}×${LPWELD_LengthVY}/10^3 = ${Mx#3} kN·m，My = MY + VX·aX = ${LPWELD_MY} + ${LPWELD_VX}×${LPWELD_LengthVX}/10^3 = ${My#3} kN·m""")
# The end weld runs round the member's end: its outline is the weld section's from the library (its
# extents, I/W to either edge), width l_x and height l_y. Its section is computed from that outline
# and the weld's throat, as the transom's all-round weld is: one closed weld welded round its corners,
# its one start and stop in the middle of a vertical side, which alone loses 2h_f (GB 50017-2017
# 11.2.2), moving the centroid by x_0. The moments and the axial force stress the corner across the
# throat; each shear is taken by the two welds parallel to it (GB 50017-2017 gives no split for a
# closed weld; this is the usual practice), and the corner, which belongs to both, takes both. Each
# side is held to 8h_f and 40 mm (11.3.5), and the longest above 60h_f reduces f_f^w (11.2.6).
bodies["LPWELD_STRENGTH"] = ("端部焊缝强度验算", WD_LET + r"""焊缝截面外轮廓取自焊缝截面：${LPWELD_PRODESC}
连接钢材 Q235，E43 型焊条，手工焊：角焊缝强度设计值 ffw = ${DC_FFW} N/mm^2（GB 50017-2017 表4.4.5），正面角焊缝强度增大系数 βf = ${DC_BETAF}（GB 50017-2017 第11.2.2条，静力荷载）
${if LPWELD_Wy1 > 0 and LPWELD_Wy2 > 0 and LPWELD_Wz1 > 0 and LPWELD_Wz2 > 0 and LPWELD_Iy > 0 and LPWELD_Iz > 0 and hf > 0}$
${let lx=(LPWELD_Iy/LPWELD_Wy1+LPWELD_Iy/LPWELD_Wy2)*10; ly=(LPWELD_Iz/LPWELD_Wz1+LPWELD_Iz/LPWELD_Wz2)*10; lwx=lx; lwy1=ly-2*hf; lwy2=ly; lmin=max(DC_WELDLWHF*hf, DC_WELDLWMIN); lok=min(lwx, lwy1) >= lmin}$
周边焊缝沿焊缝截面外轮廓布置：宽 l_x = I_y/W_y1 + I_y/W_y2 = ${lx#1} mm，高 l_y = I_z/W_z1 + I_z/W_z2 = ${ly#1} mm
计算模型：四面围焊为一条闭合焊缝（转角处连续施焊），只有一个起弧点和一个落弧点，设于一条竖向焊缝的中部，计算长度只在该焊缝扣除 2hf（GB 50017-2017 第11.2.2条）；焊缝截面按外轮廓与有效厚度 he 计算；弯矩与轴力在焊缝角点产生垂直于焊缝长度方向的应力 σf，剪力 VX 由两条水平焊缝承受，VY 由两条竖向焊缝承受（GB 50017-2017 未规定闭合焊缝的剪力分配，按通常做法取与剪力平行的焊缝），角点同属两条焊缝，两向剪应力偏安全地按同一点叠加
水平焊缝 l_wx = l_x = ${lwx#1} mm（两条）；竖向焊缝 l_wy1 = l_y - 2hf = ${ly#1} - 2×${hf} = ${lwy1#1} mm（有起落弧），l_wy2 = l_y = ${lwy2#1} mm
最小计算长度 l_w,min = max(${DC_WELDLWHF}hf, ${DC_WELDLWMIN} mm) = max(${DC_WELDLWHF}×${hf}, ${DC_WELDLWMIN}) = ${lmin#1} mm（GB 50017-2017 第11.3.5条）：min(l_wx, l_wy1) = ${min(lwx, lwy1)#1} mm ${if lok}≥ ${lmin#1} mm，满足${else}< ${lmin#1} mm，不满足${end}
${let lwl=DC_WELDLONG*hf; lwm=max(lwx, lwy2); af=lwm > lwl ? max(DC_WELDAFA - lwm/(DC_WELDAFK*hf), DC_WELDAFMIN) : 1; fa=af*DC_FFW}$
${if lwm > lwl}长焊缝（GB 50017-2017 第11.2.6条）：最长焊缝的计算长度 ${lwm#1} mm > ${DC_WELDLONG}hf = ${lwl#1} mm，焊缝强度设计值乘折减系数 αf = ${DC_WELDAFA} - l_w/(${DC_WELDAFK}hf) = ${DC_WELDAFA} - ${lwm#1}/(${DC_WELDAFK}×${hf}) = ${af#3}${if af <= DC_WELDAFMIN}（不小于 ${DC_WELDAFMIN}）${end}（角点同属两条焊缝，取较小的 αf），αf·ffw = ${af#3}×${DC_FFW} = ${fa#2} N/mm^2${else}长焊缝折减（GB 50017-2017 第11.2.6条）：各焊缝计算长度 max(l_wx, l_wy2) = ${lwm#1} mm ≤ ${DC_WELDLONG}hf = ${lwl#1} mm，αf = 1.0${end}
焊缝有效截面面积 Aw = he·(2l_wx + l_wy1 + l_wy2) = ${he#2}×(2×${lwx#1} + ${lwy1#1} + ${lwy2#1}) = ${Aw=he*(2*lwx+lwy1+lwy2)#1} mm^2
起落弧处缺少的 2hf 使形心偏向完整的竖向焊缝 x_0 = he·2hf·(l_x/2)/Aw = ${he#2}×2×${hf}×${lx/2#2}/${Aw#1} = ${x0=he*2*hf*(lx/2)/Aw#2} mm
焊缝截面对水平轴的惯性矩 Iwx = 2he·l_wx·(l_y/2)^2 + he·l_wy2^3/12 + he·(l_y^3 - (2hf)^3)/12 = ${Ix=2*he*lwx*(ly/2)^2+he*lwy2^3/12+he*(ly^3-(2*hf)^3)/12#0} mm^4，Wwx = Iwx/(l_y/2) = ${Wx=Ix/(ly/2)#0} mm^3
焊缝截面对竖向轴的惯性矩 Iwy = 2he·l_wx^3/12 + he·(l_wy1 + l_wy2)·(l_x/2)^2 - Aw·x_0^2 = ${Iy=2*he*lwx^3/12+he*(lwy1+lwy2)*(lx/2)^2-Aw*x0^2#0} mm^4，Wwy = Iwy/(l_x/2 + x_0) = ${Wy=Iy/(lx/2+x0)#0} mm^3
σf = N/Aw + Mx/Wwx + My/Wwy = ${LPWELD_N}×10^3/${Aw#1} + ${Mx#3}×10^6/${Wx#0} + ${My#3}×10^6/${Wy#0} = ${sf=abs(LPWELD_N)*1000/Aw+abs(Mx)*1e6/Wx+abs(My)*1e6/Wy#2} N/mm^2
水平剪力由水平焊缝承受 τx = VX/(2he·l_wx) = ${LPWELD_VX}×10^3/(2×${he#2}×${lwx#1}) = ${tx=abs(LPWELD_VX)*1000/(2*he*lwx)#2} N/mm^2
竖向剪力由竖向焊缝承受 τy = VY/(he·(l_wy1 + l_wy2)) = ${LPWELD_VY}×10^3/(${he#2}×(${lwy1#1} + ${lwy2#1})) = ${ty=abs(LPWELD_VY)*1000/(he*(lwy1+lwy2))#2} N/mm^2
τf = √(τx^2 + τy^2) = √(${tx#2}^2 + ${ty#2}^2) = ${tf=sqrt(tx^2+ty^2)#2} N/mm^2
√((σf/βf)^2 + τf^2) = √((${sf#2}/${DC_BETAF})^2 + ${tf#2}^2) = ${r=sqrt((sf/DC_BETAF)^2+tf^2)#2} N/mm^2 ${if r <= fa}≤${else}>${end} ${if af < 1}αf·ffw = ${fa#2}${else}ffw = ${DC_FFW}${end} N/mm^2（GB 50017-2017 式11.2.2-3）
${if r <= fa and lok}焊缝强度满足要求${elif r <= fa}焊缝应力满足，但焊缝计算长度小于最小计算长度，端部焊缝不满足要求${else}焊缝强度不满足要求${end}
${let LPWELD_Strength=r<=fa and lok ? 1 : 0}$
${else}$
焊缝截面的惯性矩、抵抗矩或焊脚尺寸为零，无法确定焊缝外轮廓，焊缝强度不满足要求
${let LPWELD_Strength=0}$
${end}""")

# The stability factor of GB 50017-2017 附录D by the member's own steel: λn takes the yield strength of
# the band of its wall thickness (钢材强度表 fy, 表4.4.1) and its modulus; the a* and b* classes of
# 表7.2.1-1 are b and c for Q235 and a and b for the higher grades.
SF_LET = r"""${let A=STABFACTOR_Area*100; ix=sqrt(STABFACTOR_Iz*1e4/A); iy=sqrt(STABFACTOR_Iy*1e4/A); SEC=STABFACTOR_SEC; Q235=STABFACTOR_MATNAME=='钢-Q235'; STAR=SEC=='a*类' or SEC=='b*类'; k=SEC=='a类' ? 1 : SEC=='b类' ? 2 : SEC=='c类' ? 3 : SEC=='d类' ? 4 : SEC=='a*类' ? (Q235 ? 2 : 1) : SEC=='b*类' ? (Q235 ? 3 : 2) : 0}$
"""
bodies["STABPROFILE_PROFILE"] = ("稳定系数计算截面", r"""${if STABFACTOR_Area > 0 and STABFACTOR_Iz > 0 and STABFACTOR_Iy > 0}$
""" + SF_LET + r"""截面：${STABFACTOR_PRODESC}，截面分类 ${STABFACTOR_SEC}，构件钢材 ${STABFACTOR_MATERIAL}，壁厚 t = ${STABFACTOR_t} mm
A = ${A#1} mm^2，回转半径 ix = √(Ix/A) = ${ix#2} mm，iy = √(Iy/A) = ${iy#2} mm
${else}$
截面面积或惯性矩为零，无法计算回转半径
${end}""")
bodies["STABPROFILE_FACTOR"] = ("轴心受压构件稳定系数", r"""${if STABFACTOR_Area > 0 and STABFACTOR_Iz > 0 and STABFACTOR_Iy > 0}$
""" + SF_LET + r"""${if k == 0}$
截面分类 ${SEC} 不是 GB 50017-2017 表7.2.1 的 a、b、c、d、a*、b* 类之一，无法确定稳定系数
${let STABFACTOR_PHI=0; STABFACTOR_fai=0}$
${else}$
${let fy=materialValue(STABFACTOR_MATNAME, 'fy', STABFACTOR_t); E=STABFACTOR_E; lam=max(STABFACTOR_LX*1000/ix, STABFACTOR_LY*1000/iy); ln=lam/pi*sqrt(fy/E); big=ln > 1.05 and k >= 3; a1=DC_ALPHA1[k]; a2=big ? DC_ALPHA2L[k] : DC_ALPHA2[k]; a3=big ? DC_ALPHA3L[k] : DC_ALPHA3[k]}$
构件钢材 ${STABFACTOR_MATNAME}：屈服强度 fy = ${fy} N/mm^2（壁厚 t = ${STABFACTOR_t} mm 所在厚度组，${STABFACTOR_fSRC}），弹性模量 E = ${E} N/mm^2
${if STAR}截面分类 ${SEC}：${Q235 ? 'Q235 钢' : '非 Q235 钢'}取 ${k == 1 ? 'a' : k == 2 ? 'b' : 'c'} 类（GB 50017-2017 表7.2.1-1 注）
${end}$
长细比 λ = max(l0x/ix, l0y/iy) = max(${STABFACTOR_LX*1000#0}/${ix#2}, ${STABFACTOR_LY*1000#0}/${iy#2}) = ${lam#2}
正则化长细比 λn = (λ/π)·√(fy/E) = ${lam#2}/π×√(${fy}/${E}) = ${ln#4}（GB 50017-2017 附录D）
${if ln <= 0.215}$
φ = 1 - α1·λn^2 = 1 - ${a1}×${ln#4}^2 = ${phi=1-a1*ln^2#3}（GB 50017-2017 附录D 式D.0.5-1）
${else}$
φ = [(α2 + α3·λn + λn^2) - √((α2 + α3·λn + λn^2)^2 - 4λn^2)]/(2λn^2)，α2 = ${a2}，α3 = ${a3}
φ = ${phi=((a2+a3*ln+ln^2)-sqrt((a2+a3*ln+ln^2)^2-4*ln^2))/(2*ln^2)#3}（GB 50017-2017 附录D 式D.0.5-2）
${end}
${let STABFACTOR_PHI=phi; STABFACTOR_fai=phi}$
${end}$
${else}$
截面面积或惯性矩为零，无法计算稳定系数
${end}""")

def part(role, title):
    # A plain profile has no parts (their names are not published): the text says so.
    return ("隔热型材" + title, r"""${if INSUPROP_INSUPRO}$
%s：${INSUPROP_%sPRODESC}
A = ${INSUPROP_%sArea} cm^2，Ix = ${INSUPROP_%sIz} cm^4，Iy = ${INSUPROP_%sIy} cm^4，形心相对整体形心 (${INSUPROP_%sCx}, ${INSUPROP_%sCy}) mm
${else}$
不是隔热型材,请检查
${end}""" % ((title,) + (role,) * 6))
bodies["INSUPROP_UP"] = part("UP", "上部型材")
bodies["INSUPROP_DOWN"] = part("DOWN", "下部型材")
bodies["INSUPROP_MID"] = part("MID", "隔热条")
bodies["INSUPROP_MAIN"] = part("MAIN", "整体截面")
bodies["INSUPROP_TOTAL1"] = ("截面特性", r"""型材：${INSUPROP_PRODESC}（非隔热型材）
A = ${INSUPROP_Area} cm^2，Ix = ${INSUPROP_Iz} cm^4，Iy = ${INSUPROP_Iy} cm^4，Wx = min(${INSUPROP_Wz1}, ${INSUPROP_Wz2}) cm^3，Wy = min(${INSUPROP_Wy1}, ${INSUPROP_Wy2}) cm^3""")
# The effective section of a thermally broken profile: its two aluminium parts joined by the strip,
# whose shear connection (elastic constant c, the product's test value, held with its source by
# the library item) makes them act together in part, by the γ method at the member's span; the
# program computes the section the members take with the same formula. A profile whose item holds
# no c takes no composite action (I1 + I2). The strip's shear per unit length T = V·γ·A1·A2·a/((A1
# + A2)·I_ef) is checked against the product's longitudinal shear value, which the library does
# not hold: the step says which values it needs.
bodies["INSUPROP_TOTAL"] = ("隔热型材有效截面特性", r"""${let A1=INSUPROP_UPArea*100; A2=INSUPROP_DOWNArea*100; I1=INSUPROP_UPIz*1e4; I2=INSUPROP_DOWNIz*1e4; a=abs(INSUPROP_UPCy-INSUPROP_DOWNCy); L=INSUPROP_INSULENGTH*1000; c=INSUPROP_INSUPARAMC; E=INSUPROP_INSUPARAME}$
${if A1 > 0 and A2 > 0 and L > 0}$
外侧型材 A1 = ${A1#1} mm^2，I1 = ${I1#0} mm^4；内侧型材 A2 = ${A2#1} mm^2，I2 = ${I2#0} mm^4；两部分形心距 a = ${a#2} mm；构件跨度 L = ${L#0} mm
Is = A1·A2·a^2/(A1 + A2) = ${Is=A1*A2*a^2/(A1+A2)#0} mm^4
${if c > 0}$
隔热条弹性值 c = ${c} N/mm^2（${INSUPROP_INSUCSRC}），E = ${E} N/mm^2
组合系数 γ = 1/(1 + π^2·E·A1·A2/((A1 + A2)·c·L^2)) = 1/(1 + π^2×${E}×${A1*A2/(A1+A2)#1}/(${c}×${L#0}^2)) = ${g=1/(1+pi^2*E*A1*A2/((A1+A2)*c*L^2))#4}
有效惯性矩 Ief = I1 + I2 + γ·Is = ${I1#0} + ${I2#0} + ${g#4}×${Is#0} = ${Ief=I1+I2+g*Is#0} mm^4
${else}$
型材库未给出该隔热型材隔热条的弹性值 c 及其来源：不考虑内外侧型材的组合作用 (γ = ${g=0})
有效惯性矩 Ief = I1 + I2 = ${I1#0} + ${I2#0} = ${Ief=I1+I2#0} mm^4
${end}$
${if INSUPROP_Wz1 > 0 and INSUPROP_Wz2 > 0}$
外缘距离 y1 = I/W1 = ${y1=INSUPROP_Iz*10/INSUPROP_Wz1#2} mm，y2 = I/W2 = ${y2=INSUPROP_Iz*10/INSUPROP_Wz2#2} mm；有效抵抗矩 Wef = Ief/ymax = ${Ief/max(y1,y2)#0} mm^3
${else}$
截面抵抗矩为零，外缘距离无法确定，不能给出有效抵抗矩
${end}$
${if g > 0}$
隔热条单位长度纵向剪力 T = V·γ·A1·A2·a/((A1 + A2)·Ief) = V×${g#4}×${A1*A2/(A1+A2)#1}×${a#2}/${Ief#0} = ${g*A1*A2*a/((A1+A2)*Ief)*1000#4}·V N/mm（V 以 kN 计）
隔热条抗剪需要构件的剪力设计值 V 和隔热型材产品的纵向抗剪特征值（产品试验值，型材库未给出）：不能验算隔热条抗剪，隔热条抗剪不满足要求
${else}$
不考虑组合作用时隔热条不传递纵向剪力，不验算隔热条抗剪；组合作用需要隔热条产品试验的弹性值 c
${end}
${else}$
型材部件面积或构件跨度为零，不能计算有效截面特性
${end}""")

def variants(base):
    return [base, "MG_" + base, base + "JD", "MG_" + base + "JD"]

import re, sys
inc = open(sys.argv[1]).read()
rows = re.findall(r'\{"(QUNCalc_(?:Pole|Beam|LinkPole|Stability|InsulationProfileProp)[A-Za-z]*)", StepCase::\w+, \{([^}]*)\}\}', inc)
symbols = []
for cls, syms in rows:
    for s in re.findall(r'"([^"]*)"', syms):
        if s and s not in symbols:
            symbols.append(s)
out = {"pole": [], "beam": [], "linkpole": [], "stabfactor": [], "insuprop": []}
for s in symbols:
    base = s[3:] if s.startswith("MG_") else s
    if base.endswith("JD") and ("POLE" in base or "BEAM" in base):
        base = base[:-2]
    title, body = bodies[base]
    fam = ("linkpole" if base.startswith(("LINKPOLE", "LPWELD")) else "stabfactor" if base.startswith("STAB")
           else "insuprop" if base.startswith("INSUPROP") else "pole" if "POLE" in base else "beam")
    out[fam].append((s, title, body))
for fam, rows2 in out.items():
    with open(sys.argv[2] + f"/{fam}.txt", "w") as f:
        name = {"pole": "立柱", "beam": "横梁", "linkpole": "端接构件及端部焊缝", "stabfactor": "稳定系数",
                "insuprop": "隔热型材截面"}[fam]
        f.write(f"# {name}的计算步骤（JGJ 102-2003；强度取自材料强度表：铝合金按工程选用的规范 JGJ 102-2003 或 GB 50429-2007，钢 GB 50017-2017，行中注明）。\n")
        f.write("# 常数取自设计常数表（DC_ 开头的名称）；MG_ 为计算书输出、JD 为单项简要校核，计算内容相同。\n")
        f.write("# Written by data/tools/member_templates.py; change the script, not this file.\n")
        for s, t, b in rows2:
            f.write(f"\n== {s} | {t}\n{b.strip().replace(chr(36) + chr(10) + chr(10), chr(36) + chr(10))}\n")
print(len(symbols), "symbols")
