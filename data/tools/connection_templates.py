#!/usr/bin/env python3
# Writes the templates of the bolt groups (boltlink.txt), the through-bolt anchor plate
# (boltanchor.txt), the chemical and the expansion anchors (chmabolt.txt, expabolt.txt, one body
# with the variable prefix of each) and the bonded rebars (chembolt.txt). The checks that several
# families share are written once here.
# Usage: data/tools/connection_templates.py data/templates
import os
import sys

HEADER = {
    "boltlink": """# Bolt groups to GB 50017-2017 钢结构设计标准 11.4 (普通螺栓, 承压型和摩擦型高强度螺栓) and 7.1.1
# (net section of the plate); anchor-bolt groups in concrete. Forces in kN, moments in kN·m, lengths in
# mm; bolt forces in N. Bolt strengths from 螺栓材料表 and 螺栓强度表, pretension from 高强度螺栓预拉力表,
# slip coefficient from 抗滑移系数表 (Q235 faying surfaces, shot-blasted), constants from 设计常数表.
# Written by data/tools/connection_templates.py: edit that script, not this file.
""",
    "boltanchor": """# Through-bolt anchor plate (对穿锚栓) to GB 50017-2017 11.4.1: the bolts pass through the concrete member
# and carry tension and shear as ordinary bolts; their pull-out is held to half the tested pull-out force
# BOLTANR_NCT (JGJ 102-2003 5.5.7; 0 when no test value was given: that check is not made). Forces in kN (BOLTANR_Nv the vertical shear, BOLTANR_Qv the
# force normal to the plate: the mullion's reactions by the framed wall's schema formulas, the plate's own
# inputs in 独立计算条目), torque FORCET in N·mm, lengths in mm. Every check takes γ0 times the forces
# (JGJ 102-2003 5.1.6; BOLTANR_IMPORTANTCOEF, bound to the load object's γ0 where the mullion's
# reactions are, not below DC_GAMMA0MIN).
# Written by data/tools/connection_templates.py: edit that script, not this file.
""",
    "chmabolt": """# Chemical anchors (化学锚栓) to JGJ 145-2013 混凝土结构后锚固技术规程: steel failure in tension and shear,
# concrete cone, bond (combined pull-out and cone, with the group effect), concrete edge and pry-out
# failure, combined action and detailing, with the rules of JGJ 102-2003 5.5.7 for curtain-wall anchors
# (at least two anchors of at least 10 mm, no design resistance above half the characteristic one) and the
# importance factor γ0 of JGJ 145-2013 4.3.3 on the forces. CHMBOLT_Nv is the shear force, CHMBOLT_Qv the force normal to the plate (kN), FORCEGM the
# moment (kN·m), FORCET the torque (N·mm). Constants: 设计常数表 (the JGJ 145 rows, see docs/data.md),
# 锚栓强度表, 混凝土强度表 (f_cu,k), 化学锚栓类别表 (τ_Rk of the anchor's kind), 螺纹螺距表.
# Written by data/tools/connection_templates.py: edit that script, not this file.
""",
    "expabolt": """# Expansion and undercut anchors (膨胀/扩孔锚栓) to JGJ 145-2013: the checks of the chemical anchors with the
# pull-out and splitting failure of a mechanical anchor in place of the bond failure (their product values
# from 机械锚栓拔出承载力表), and the rules of JGJ 102-2003 5.5.7 for curtain-wall anchors.
# EXABOLT_Nv is the shear force, EXABOLT_Qv the force normal to the plate (kN), FORCEGM the moment (kN·m).
# Written by data/tools/connection_templates.py: edit that script, not this file.
""",
    "chembolt": """# Bonded rebars (化学植筋) to JGJ 145-2013 and GB 50367-2013: steel of the bar in tension and shear, bond
# between adhesive and concrete (hole wall) and between adhesive and bar, concrete edge failure in
# shear (JGJ 145-2013 6.2, as for the anchors), combined action and detailing (the plate's holes by
# JGJ 145-2013 表5.3.1). CHEMBOLT_Nv is the shear force, CHEMBOLT_Qv the force normal to the plate (kN), FORCEGM the moment (kN·m).
# The forces are taken γ0 times (DC_A145GAMMA0, JGJ 145-2013 4.3.3, whose γ0·S ≤ R holds for every
# post-installed connection, bonded rebars as anchors). Bond strength f_bd from 植筋粘结强度表 (to be
# checked, docs/data.md). The bar's bond is GB 50367-2013's anchorage rule (15.2.3-15.2.5): the
# depth l_d = ψ_N·ψ_ae·l_s, l_s = 0.2·α_spt·d·f_y/f_bd, the bar's design strength f_y as the clause
# writes it; each factor printed with why it takes its value (the 设计常数表 rows DC_G367…). A bar is
# plain or ribbed as its row of 钢筋强度表 says (表面形状), whatever its grade is called.
# Written by data/tools/connection_templates.py: edit that script, not this file.
""",
}

files = {k: [] for k in HEADER}


def shown(name):
    """A variable name as the book prints it: "_" in result text lowers what follows."""
    return name.replace("_", "\\_")


def row(family, symbol, title, body, mg=True):
    names = f"{symbol}, MG_{symbol}" if mg else symbol
    while "\n\n" in body:
        body = body.replace("\n\n", "\n")
    body = body.strip(chr(10))
    # A last line ending in "$" would keep it: there is no next line to join.
    if body.endswith("}$"):
        body = body[:-1]
    files[family].append(f"== {names} | {title}\n{body.strip(chr(10))}\n")


# ---------------------------------------------------------------------------------------------
# Bolt resistances (GB 50017-2017 11.4.1-11.4.3) of the bolt material P_BOLTM: Nvb, Ncb, Ntb, Nbmin
# and the kind (普通, 承压型, 摩擦型). |thick| is the expression of Σt.


def bolt_block(p, thick, nv):
    return f"""${{let MAT = {p}BOLTM; d = {p}D; d0 = {p}D0; KIND = tableValue('螺栓材料表', '连接', '名称', MAT); GR = tableValue('螺栓材料表', '性能等级', '名称', MAT); nv = {nv}; Σt = {thick}; pt = tableValue('螺纹螺距表', '螺距', '直径', d); de = d - DC_THREADK*pt; Ae = pi*de^2/4}}$
螺栓: ${{MAT}}, 公称直径 d = ${{d}} mm, 孔径 d_0 = ${{d0}} mm, 螺纹处有效直径 d_e = d - 0.9382p = ${{d}} - 0.9382×${{pt}} = ${{de#2}} mm, A_e = ${{Ae#1}} mm^2
${{if KIND == '摩擦型'}}$
${{let P = tableValue('高强度螺栓预拉力表', 'P', '等级', GR, '直径', d); μ = tableValue('抗滑移系数表', '系数', '钢材牌号', 'Q235', '处理方法', '抛丸(喷砂)'); k = tableValue('高强度螺栓孔型系数表', 'k', '孔型', '标准孔')}}$
摩擦型高强度螺栓 ${{GR}} 级: 预拉力 P = ${{P}} kN (GB 50017-2017 表11.4.2-2); 摩擦面 Q235 钢抛丸(喷砂), μ = ${{μ}} (表11.4.2-1); 标准孔, k = ${{k}}; 传力摩擦面数 n_f = ${{nv}}
抗剪承载力 N_v^b = 0.9k·n_f·μ·P = ${{DC_HSBNV}}×${{k}}×${{nv}}×${{μ}}×${{P}} = ${{Nvb = DC_HSBNV*k*nv*μ*P*1000#0}} N (式11.4.2-1)
抗拉承载力 N_t^b = 0.8P = ${{DC_HSBNT}}×${{P}} = ${{Ntb = DC_HSBNT*P*1000#0}} N (式11.4.2-2)
${{let Ncb = Nvb; Nbmin = Nvb}}$
${{else}}$
${{let BTY = tableValue('螺栓材料表', '类型', '名称', MAT); BGR = tableValue('螺栓材料表', '等级', '名称', MAT); fvb = tableValue('螺栓强度表', 'fv', '类型', BTY, '等级', BGR); fcb = tableValue('螺栓强度表', 'fc', '类型', BTY, '等级', BGR); ftb = tableValue('螺栓强度表', 'ft', '类型', BTY, '等级', BGR)}}$
${{BTY}} ${{BGR}} 级: f_v^b = ${{fvb}} N/mm^2, f_c^b = ${{fcb}} N/mm^2 (Q235 构件), f_t^b = ${{ftb}} N/mm^2 (GB 50017-2017 表4.4.6)
${{nv == 1 ? '单剪' : '双剪'}}连接, 受剪面数 n_v = ${{nv}}; 同一受力方向承压构件的较小总厚度 Σt = ${{Σt}} mm
抗剪承载力 N_v^b = n_v·πd^2/4·f_v^b = ${{nv}}×π×${{d}}^2/4×${{fvb}} = ${{Nvb = nv*pi*d^2/4*fvb#0}} N (式11.4.1-1)
承压承载力 N_c^b = d·Σt·f_c^b = ${{d}}×${{Σt}}×${{fcb}} = ${{Ncb = d*Σt*fcb#0}} N (式11.4.1-3)
抗拉承载力 N_t^b = πd_e^2/4·f_t^b = ${{Ae#1}}×${{ftb}} = ${{Ntb = Ae*ftb#0}} N (式11.4.1-5)
${{let Nbmin = min(Nvb, Ncb)}}$
单个螺栓受剪承载力设计值 N_min^b = min(N_v^b, N_c^b) = ${{Nbmin#0}} N
${{end}}$
"""


def plate_thick(p):
    return f"{p}Simple ? min({p}TT, {p}BT) : min({p}TT + {p}BT, {p}MT)"


def layout_line(p):
    return f"""${{let L = {p}Layout}}$
螺栓布置: ${{L[2][1]}} 行 × ${{L[2][2]}} 列${{L[4] ? ' (交错排列)' : ''}}, 首个螺栓距板边 (${{L[1][1]}}, ${{L[1][2]}}) mm, 行距 ${{L[3][1]}} mm, 列距 ${{L[3][2]}} mm; 连接板 ${{{p}Length}} × ${{{p}Width}} mm
"""


# A shear-type check: the most loaded bolt's shear Fv (N) against Nbmin.
def shear_verdict(flag, what):
    return f"""${{let {flag} = Fv <= Nbmin ? 1 : 0}}$
${{if {flag}}}N_v = ${{Fv#0}} N ≤ N_min^b = ${{Nbmin#0}} N, {what}满足要求.${{else}}N_v = ${{Fv#0}} N > N_min^b = ${{Nbmin#0}} N, {what}不满足要求.${{end}}
"""


# Tension and shear of one bolt, Nt and Fv (N): GB 50017-2017 11.4.1 (ordinary), 11.4.2 (slip-critical),
# 11.4.3 (bearing-type). Sets the tension flag and the shear flag.
def combined_block(tflag, vflag):
    return f"""${{if KIND == '摩擦型'}}$
N_v/N_v^b + N_t/N_t^b = ${{Fv#0}}/${{Nvb#0}} + ${{Nt#0}}/${{Ntb#0}} = ${{ρ = Fv/Nvb + Nt/Ntb#3}} (GB 50017-2017 式11.4.2-3)
${{let {tflag} = Nt <= Ntb and ρ <= 1 ? 1 : 0; {vflag} = Fv <= Nvb ? 1 : 0}}$
${{else}}$
√((N_v/N_v^b)^2 + (N_t/N_t^b)^2) = √((${{Fv#0}}/${{Nvb#0}})^2 + (${{Nt#0}}/${{Ntb#0}})^2) = ${{ρ = sqrt((Fv/Nvb)^2 + (Nt/Ntb)^2)#3}} (GB 50017-2017 式${{KIND == '承压型' ? '11.4.3-1' : '11.4.1-8'}})
${{let Nclim = KIND == '承压型' ? Ncb/DC_HSBCB : Ncb}}$
承压: N_v = ${{Fv#0}} N ${{if Fv <= Nclim}}≤${{else}}>${{end}} ${{if KIND == '承压型'}}N_c^b/1.2${{else}}N_c^b${{end}} = ${{Nclim#0}} N
${{let {tflag} = Nt <= Ntb and ρ <= 1 ? 1 : 0; {vflag} = Fv <= Nvb and Fv <= Nclim ? 1 : 0}}$
${{end}}$
受拉: N_t = ${{Nt#0}} N ${{if Nt <= Ntb}}≤${{else}}>${{end}} N_t^b = ${{Ntb#0}} N; 受剪: N_v = ${{Fv#0}} N ${{if Fv <= Nvb}}≤${{else}}>${{end}} N_v^b = ${{Nvb#0}} N
${{if {tflag}}}螺栓受拉及拉剪共同作用满足要求${{else}}螺栓受拉或拉剪共同作用不满足要求${{end}}; ${{if {vflag}}}螺栓受剪及承压满足要求.${{else}}螺栓受剪或承压不满足要求.${{end}}
"""


NO_BOLT = "螺栓布置中没有螺栓, 连接不能传力"

# ---- shear-type groups
p = "BOLTLKJLN_"
row("boltlink", "BOLTLINKJL_N", "轴力作用下剪力螺栓群的螺栓强度验算", layout_line(p) + bolt_block(p, plate_thick(p), f"{p}Simple ? 1 : 2") + f"""
轴力设计值 N = ${{{p}ForceN}} kN, 由 n = ${{n = boltCount(L)}} 个螺栓平均承担
${{if n > 0}}$
单个螺栓承受的剪力 N_v = N/n = ${{{p}ForceN}}×10^3/${{n}} = ${{Fv = abs({p}ForceN)*1000/n#0}} N
""" + shear_verdict(p + "Strength", "螺栓强度") + f"""${{else}}$
{NO_BOLT}, 螺栓强度不满足要求.
${{let {p}Strength = 0}}$
${{end}}$
""")

row("boltlink", "BOLTLINKJL_NBS", "轴力作用下剪力螺栓群连接板的强度验算", layout_line(p) + f"""
${{let N = abs({p}ForceN)*1000; W = {p}Width; d0 = {p}D0; t = {plate_thick(p)}; f = tableValue('钢材强度表', '压弯拉强度', '牌号', 'Q235'); nh = L[4] ? ceil(L[2][1]/2) : L[2][1]}}$
连接板 Q235 (t ≤ 16 mm): f = ${{f}} N/mm^2, f_u = ${{DC_FUQ235}} N/mm^2 (GB 50017-2017 表4.4.1); 计算厚度 t = ${{t}} mm
毛截面 A = W·t = ${{W}}×${{t}} = ${{A = W*t#1}} mm^2
第一列螺栓处净截面 A_n = (W - n_1·d_0)·t = (${{W}} - ${{nh}}×${{d0}})×${{t}} = ${{An = (W - nh*d0)*t#1}} mm^2
${{if An > 0 and A > 0}}$
毛截面屈服 σ = N/A = ${{N/1000}}×10^3/${{A#1}} = ${{σ1 = N/A#2}} N/mm^2 ${{if σ1 <= f}}≤${{else}}>${{end}} f = ${{f}} N/mm^2 (GB 50017-2017 式7.1.1-1)
净截面断裂 σ = N/A_n = ${{N/1000}}×10^3/${{An#1}} = ${{σ2 = N/An#2}} N/mm^2 ${{if σ2 <= DC_NETFU*DC_FUQ235}}≤${{else}}>${{end}} 0.7f_u = ${{DC_NETFU*DC_FUQ235#1}} N/mm^2 (式7.1.1-2)
${{let {p}BStrength = σ1 <= f and σ2 <= DC_NETFU*DC_FUQ235 ? 1 : 0}}$
${{else}}$
连接板的毛截面或净截面面积不大于零 (螺栓孔占满板宽), 不能传力.
${{let {p}BStrength = 0}}$
${{end}}$
${{if {p}BStrength}}连接板强度满足要求.${{else}}连接板强度不满足要求.${{end}}
""")

p = "BOLTLKJLNM_"
row("boltlink", "BOLTLINKJL_NM", "轴力、剪力和弯矩作用下剪力螺栓群的螺栓强度验算", layout_line(p) + bolt_block(p, plate_thick(p), f"{p}Simple ? 1 : 2") + f"""
荷载设计值: 轴力 N = ${{{p}ForceN}} kN (沿连接板长度 X 向), 剪力 V = ${{{p}ForceV}} kN (沿宽度 Y 向), 弯矩 M = ${{{p}ForceM}} kN·m (板平面内)
${{let n = boltCount(L)}}$
${{if n > 0 and ({p}ForceM == 0 or boltIp(L) > 0)}}$
螺栓群形心 (x_c, y_c) = (${{boltXc(L)#1}}, ${{boltYc(L)#1}}) mm, Σr^2 = Σx^2 + Σy^2 = ${{boltIy(L)#0}} + ${{boltIx(L)#0}} = ${{boltIp(L)#0}} mm^2
N/n = ${{{p}ForceN}}×10^3/${{n}} = ${{{p}ForceN*1000/n#0}} N, V/n = ${{{p}ForceV}}×10^3/${{n}} = ${{{p}ForceV*1000/n#0}} N, 弯矩对最远螺栓产生的剪力 M·r_max/Σr^2 = ${{{p}ForceM}}×10^6×${{max(boltR(L))#1}}/${{boltIp(L)#0}} = ${{{p}ForceM != 0 ? abs({p}ForceM)*1e6*max(boltR(L))/boltIp(L) : 0#0}} N
受力最大的螺栓 (第 ${{boltShearIdx(L, {p}ForceN*1000, {p}ForceV*1000, {p}ForceM*1e6)}} 个) 的合剪力
N_v = √((N/n - M·y_i/Σr^2)^2 + (V/n + M·x_i/Σr^2)^2) = ${{Fv = boltShearMax(L, {p}ForceN*1000, {p}ForceV*1000, {p}ForceM*1e6)#0}} N
""" + shear_verdict(p + "Strength", "螺栓强度") + f"""${{elif n > 0}}$
只有一个螺栓, 不能承受板平面内的弯矩 M = ${{{p}ForceM}} kN·m, 螺栓强度不满足要求.
${{let {p}Strength = 0}}$
${{else}}$
{NO_BOLT}, 螺栓强度不满足要求.
${{let {p}Strength = 0}}$
${{end}}$
""")

# The most loaded bolt in tension and the rule its figure comes from, with the sum of squares
# that rule uses: about the centroid while the outermost row on the compressed side stays in
# tension, else about that row (JGJ 145-2013 5.2.2), whose Σy'² is not the centroid's Σy².
def tension_lines(N, M, who):
    return f"""${{let LV = boltTensionLever(L, {N}*1000, {M}*1e6); Nt = boltTensionMax(L, {N}*1000, {M}*1e6)}}$
${{if {M} == 0}}$
无弯矩, 各{who}平均受拉: 最大拉力{who} N_t = N/n = ${{{N}}}×10^3/${{n}} = ${{Nt#0}} N${{if {N} <= 0}} (法向力为压力, 无受拉{who})${{end}}
${{elif LV[1]}}$
按绕形心转动计算时受压侧最外排{who}出现压力 (N/n - M·L/Σy_i^2 < 0, L = ${{LV[4]#1}} mm 为形心至该排的距离), 改为绕受压最外排{who}转动 (JGJ 145-2013 第5.2.2条): 各{who}至该排的距离平方和 Σy_i'^2 = ${{LV[2]#0}} mm^2, 最远{who}至该排 y_1' = ${{LV[3]#1}} mm
最大拉力{who} N_t = (N·L + M)·y_1'/Σy_i'^2 = (${{{N}}}×10^3×${{LV[4]#1}} + ${{abs({M})}}×10^6)×${{LV[3]#1}}/${{LV[2]#0}} = ${{Nt#0}} N
${{else}}$
受压侧最外排{who}仍受拉, 绕{who}群形心转动 (JGJ 145-2013 第5.2.2条): 至形心轴的距离平方和 Σy_i^2 = ${{LV[2]#0}} mm^2, 最远{who}至形心轴 y_1 = ${{LV[3]#1}} mm
最大拉力{who} N_t = N/n + M·y_1/Σy_i^2 = ${{{N}}}×10^3/${{n}} + ${{abs({M})}}×10^6×${{LV[3]#1}}/${{LV[2]#0}} = ${{Nt#0}} N
${{end}}$
"""


# ---- tension-type groups
for p, sym, title, moment in (("BOLTLKLLN_", "BOLTLINKLL_N", "轴力和剪力作用下拉力螺栓群的螺栓强度验算", False),
                              ("BOLTLKLLNM_", "BOLTLINKLL_NM", "轴力、剪力和弯矩作用下拉力螺栓群的螺栓强度验算", True)):
    M = f"{p}ForceM" if moment else "0"
    row("boltlink", sym, title, layout_line(p) + bolt_block(p, plate_thick(p), f"{p}Simple ? 1 : 2") + f"""
荷载设计值: 拉力 N = ${{{p}ForceN}} kN (垂直于板面), 剪力 V = ${{{p}ForceV}} kN""" + (f", 弯矩 M = ${{{p}ForceM}} kN·m (使 +Y 侧螺栓受拉)" if moment else "") + f"""
${{let n = boltCount(L)}}$
${{if n > 0 and ({M} == 0 or boltIx(L) > 0)}}$
""" + (tension_lines(f"{p}ForceN", M, "螺栓") + "每个螺栓的剪力" if moment else f"""最大拉力螺栓 N_t = ${{Nt = boltTensionMax(L, {p}ForceN*1000, {M}*1e6)#0}} N; 每个螺栓的剪力""") + f""" N_v = V/n = ${{{p}ForceV}}×10^3/${{n}} = ${{Fv = abs({p}ForceV)*1000/n#0}} N
""" + combined_block(p + "Strength", p + "VStrength") + f"""${{elif n > 0}}$
螺栓沿 Y 向只有一排, 不能承受弯矩, 螺栓强度不满足要求.
${{let {p}Strength = 0; {p}VStrength = 0}}$
${{else}}$
{NO_BOLT}, 螺栓强度不满足要求.
${{let {p}Strength = 0; {p}VStrength = 0}}$
${{end}}$
""")


# ---- anchor-bolt groups in concrete (N-M-V): bolt forces and strength, then anchorage and concrete
def nmv_bolts(p, N, V, M, tflag, vflag, label):
    return layout_line(p) + bolt_block(p, f"{p}TT", "1") + f"""
{label}荷载设计值: 拉力 N = ${{{N}}} kN (垂直于底板), 剪力 V = ${{abs({V})}} kN, 弯矩 M = ${{{M}}} kN·m
${{let n = boltCount(L)}}$
${{if n > 0 and ({M} == 0 or boltIx(L) > 0)}}$
""" + tension_lines(N, M, "锚栓") + f"""每个锚栓的剪力 N_v = V/n = ${{abs({V})}}×10^3/${{n}} = ${{Fv = abs({V})*1000/n#0}} N
""" + combined_block(tflag, vflag) + f"""${{else}}$
${{n > 0 ? '锚栓沿 Y 向只有一排, 不能承受弯矩' : '{NO_BOLT}'}}, 锚栓强度不满足要求.
${{let {tflag} = 0; {vflag} = 0}}$
${{end}}$
"""


# The anchorage of one bolt in the concrete (N_ct) is a product's tested value or the engineer's
# calculation; nobody's figure is put in its place: without it (0) the anchorage is not checked,
# the book names the value to give, and the bearing of the concrete is still checked.
def nmv_concrete(p, sets, flag):
    text = f"""${{let L = {p}Layout; fc = tableValue('混凝土强度表', 'fc', '名称', gradeName({p}CLevel)); Nct = {p}NCT; GIVEN = Nct > 0}}$
混凝土 ${{gradeName({p}CLevel)}}: f_c = ${{fc}} N/mm^2 (GB 50010-2010 表4.1.4-1); ${{if GIVEN}}单个锚栓锚固受拉承载力设计值 N_ct = ${{Nct}} kN (设计给定)${{else}}单个锚栓锚固受拉承载力设计值 N_ct 未给出 (应按所用锚栓产品的检测报告或锚固计算给出): 锚栓锚固不能验算${{end}}
${{let OK = GIVEN}}$
"""
    for label, N, M in sets:
        text += f"""${{if boltCount(L) > 0 and ({M} == 0 or boltIx(L) > 0)}}$
${{let T = boltTensions(L, {N}*1000, {M}*1e6); Nt = max(T); C = max(sum(T) - {N}*1000, 0); a = {M} >= 0 ? min(boltY(L)) : {p}Width - max(boltY(L))}}$
{label}最大锚栓拉力 N_t = ${{Nt#0}} N${{if GIVEN}} ${{if Nt <= Nct*1000}}≤${{else}}>${{end}} N_ct = ${{Nct*1000#0}} N${{end}}
{label}底板受压区合力 C = ΣN_ti - N = ${{C#0}} N, 按受压边至第一排锚栓范围均匀受压: A_c = ${{{p}Length}}×${{a}} = ${{Ac = {p}Length*a#0}} mm^2
${{if C > 0}}σ_c = C/A_c = ${{σc = Ac > 0 ? C/Ac : 1e9#2}} N/mm^2 ${{if σc <= fc}}≤${{else}}>${{end}} f_c = ${{fc}} N/mm^2${{else}}底板不受压${{let σc = 0}}${{end}}
${{let OK = OK and Nt <= Nct*1000 and σc <= fc}}$
${{else}}$
{label}锚栓布置不能承受该组荷载.
${{let OK = 0}}$
${{end}}$
"""
    text += f"""${{let {flag} = OK ? 1 : 0}}$
${{if {flag}}}锚栓锚固及混凝土承压满足要求.${{elif not GIVEN}}锚栓锚固不能验算: 缺少单个锚栓锚固受拉承载力设计值 N_ct (应按所用锚栓产品的检测报告或锚固计算给出), 不满足要求.${{else}}锚栓锚固或混凝土承压不满足要求.${{end}}
"""
    return text


p = "BOLTLKNMV_"
row("boltlink", "BOLTLINKNMV", "轴力、剪力和弯矩作用下锚栓群的锚栓强度验算",
    nmv_bolts(p, f"{p}ForceN", f"{p}ForceV", f"{p}ForceM", p + "Strength", p + "StrengthV", ""))
row("boltlink", "BOLTLINKNMV1", "锚栓群的锚固及混凝土承压验算", nmv_concrete(p, [("", f"{p}ForceN", f"{p}ForceM")], p + "ConLESS"))
p = "BOLTLKDNMV_"
row("boltlink", "BLTLNK_DBLNMVP", "第一组荷载作用下锚栓群的锚栓强度验算",
    nmv_bolts(p, f"{p}ForceN", f"{p}ForceV", f"{p}ForceM", p + "Strength", p + "StrengthV", "第一组"))
row("boltlink", "BLTLNK_DBLNMVN", "第二组荷载作用下锚栓群的锚栓强度验算",
    nmv_bolts(p, f"{p}ForceNF", f"{p}ForceVF", f"{p}ForceMF", p + "StrengthF", p + "StrengthVF", "第二组"))
row("boltlink", "BLTLNK_DBLNMV1", "两组荷载作用下锚栓群的锚固及混凝土承压验算",
    nmv_concrete(p, [("第一组: ", f"{p}ForceN", f"{p}ForceM"), ("第二组: ", f"{p}ForceNF", f"{p}ForceMF")], p + "ConLESS"))

# ---- through-bolt anchor plate
p = "BOLTANR_"
# The forces as the mullion or the plate's own inputs give them (V0, N0, M0, T0) and the ones every
# check takes: γ0 times them (JGJ 102-2003 5.1.6, γ0·S ≤ R). γ0 goes with the loads: the framed
# wall binds BOLTANR_IMPORTANTCOEF to the load object's and BOLTANR_IMPORTANTLOAD to 1; the plate's
# own loads (独立计算条目) have no load object and take DC_GAMMA0MIN.
ANR_LET = f"""${{let L = {p}Layout; G0 = max({p}IMPORTANTCOEF, DC_GAMMA0MIN); V0 = abs({p}Nv); N0 = {p}TYPE == 1 ? -abs({p}Qv) : abs({p}Qv); M0 = (V0*{p}em2 + ({p}TYPE != 0 ? abs({p}Qv)*{p}em1 : 0))/1000; T0 = {p}FORCET; V = G0*V0; N = G0*N0; M = G0*M0; T = G0*T0}}$
"""
ANR_GAMMA0 = f"""结构重要性系数 γ_0 = ${{G0}} (JGJ 102-2003 第5.1.6条: 无地震作用效应组合时承载力按 γ_0·S ≤ R 验算, γ_0 不小于 ${{DC_GAMMA0MIN#1}}; 有地震作用效应组合时为 S_E ≤ R/γ_RE, γ_RE = ${{DC_GAMMARE#1}}; 偏于安全地对两种组合均取 γ_0 倍的荷载效应)${{if not {p}IMPORTANTLOAD}}; 荷载由本条目给定, 校核点没有给出 γ_0 的荷载计算条目, 取 γ_0 = ${{DC_GAMMA0MIN#1}}${{elif {p}IMPORTANTCOEF < DC_GAMMA0MIN}}; 荷载计算给定的重要性系数 ${{{p}IMPORTANTCOEF}} 小于 ${{DC_GAMMA0MIN#1}}, 按 γ_0 = ${{DC_GAMMA0MIN#1}} 验算${{end}}
"""
# The forces come from the mullion's results through the schema's formulas: until the mullion has
# produced them they are empty texts, and the steps say what is missing instead of calculating.
ANR_READY = f"str({p}Nv) != '' and str({p}Qv) != ''"
ANR_MISSING = f"""立柱传来的荷载 {shown(p)}Nv、{shown(p)}Qv 尚未算出 (由计算方案取立柱支座反力 POLE\\_N、POLE\\_RQ), 请先完成立柱计算.
"""
# The bolts' pull-out from the concrete, against the force the site test gave (试验拉拔力, the
# ultimate pull-out force of one bolt): the design tension of the most loaded bolt may not exceed
# half of it (JGJ 102-2003 5.5.7 item 7, DC_J102ANCHORRATIO).
# A force nobody tested is no test value: without one (0) the pull-out is not checked and the book
# says which value to give.
ANR_PULL = f"""${{let Nte = {p}NCT; {p}NOTEST = Nte > 0 ? 0 : 1}}$
${{if {p}NOTEST}}$
锚栓拉拔承载力不能验算: 未给出试验拉拔力 N_test (单个锚栓的极限拉拔力, 应由现场拉拔试验或锚栓的检测报告给出, 在「试验拉拔力(kN)」中输入); 按 JGJ 102-2003 第5.5.7条, 锚栓拉力设计值 N_t = ${{Nt#0}} N 不应大于 N_test 的 ${{DC_J102ANCHORRATIO*100#0}}%, 锚栓拉拔承载力不满足要求.
${{let {p}StrengthV = 0}}$
${{else}}$
${{let Ntl = DC_J102ANCHORRATIO*Nte*1000; {p}StrengthV = Nt <= Ntl ? 1 : 0}}$
锚栓拉拔承载力: 试验拉拔力 (单个锚栓的极限拉拔力) N_test = ${{Nte}} kN, 设计值不大于其 ${{DC_J102ANCHORRATIO*100#0}}% (JGJ 102-2003 第5.5.7条): N_t,lim = ${{DC_J102ANCHORRATIO}}×${{Nte}}×10^3 = ${{Ntl#0}} N
${{if {p}StrengthV}}N_t = ${{Nt#0}} N ≤ N_t,lim = ${{Ntl#0}} N, 锚栓拉拔承载力满足要求.${{else}}N_t = ${{Nt#0}} N > N_t,lim = ${{Ntl#0}} N, 锚栓拉拔承载力不满足要求.${{end}}
${{end}}$
"""
# The concrete under the plate's compressed part takes the bolts' pull: the compressive resultant
# spread evenly from the compressed edge to the first row of bolts, against f_c of the concrete
# grade (as the anchor-bolt groups check it).
ANR_CONCRETE = f"""${{let fc = tableValue('混凝土强度表', 'fc', '名称', gradeName({p}CLevel)); TT = boltTensions(L, N*1000, M*1e6); C = max(sum(TT) - N*1000, 0); a = M >= 0 ? min(boltY(L)) : {p}Width - max(boltY(L)); σc = 0}}$
混凝土 ${{gradeName({p}CLevel)}}: f_c = ${{fc}} N/mm^2 (混凝土强度表, GB 50010-2010 表4.1.4-1); 底板受压区合力 C = ΣN_ti - N = ${{C#0}} N, 按受压边至第一排锚栓范围均匀受压: A_c = ${{{p}Length}}×${{a}} = ${{Ac = {p}Length*a#0}} mm^2
${{if C > 0}}σ_c = C/A_c = ${{σc = Ac > 0 ? C/Ac : 1e9#2}} N/mm^2 ${{if σc <= fc}}≤${{else}}>${{end}} f_c = ${{fc}} N/mm^2, 混凝土承压${{if σc <= fc}}满足${{else}}不满足${{end}}要求.${{else}}底板不受压, 不作混凝土承压验算.${{end}}
${{let {p}ConLESS = σc <= fc ? 1 : 0}}$
"""
row("boltanchor", "BOLTANCHORFORCE", "对穿锚栓的受力计算", f"${{if {ANR_READY}}}$\n" + ANR_LET + layout_line(p) + f"""
安装方式: ${{{p}TYPE == 0 ? '侧埋 (受剪力、法向拉力和弯矩)' : {p}TYPE == 1 ? '面埋 (受剪力、法向压力和弯矩)' : '底埋 (受剪力、法向拉力和弯矩)'}}
剪力设计值 V = ${{V0}} kN, 法向力设计值 N = ${{N0}} kN (拉为正), 扭矩 T = ${{T0}} N·mm
剪力作用点至混凝土表面 e_2 = ${{{p}em2}} mm, 法向力作用点至底板中心 e_1 = ${{{p}em1}} mm
弯矩 M = V·e_2${{if {p}TYPE != 0}} + |N|·e_1${{end}} = ${{V0}}×${{{p}em2}}/10^3${{if {p}TYPE != 0}} + ${{abs(N0)}}×${{{p}em1}}/10^3${{end}} = ${{M0#3}} kN·m
""" + ANR_GAMMA0 + f"""以下各项验算取 γ_0 倍的荷载效应: γ_0·V = ${{G0}}×${{V0}} = ${{V#3}} kN, γ_0·N = ${{G0}}×${{N0}} = ${{N#3}} kN, γ_0·M = ${{G0}}×${{M0#3}} = ${{M#3}} kN·m, γ_0·T = ${{G0}}×${{T0}} = ${{T#0}} N·mm
${{let n = boltCount(L)}}$
${{if n > 0 and (M == 0 or boltIx(L) > 0) and (T == 0 or boltIp(L) > 0)}}$
最大拉力锚栓 N_t = ${{boltTensionMax(L, N*1000, M*1e6)#0}} N; 最大剪力锚栓 N_v = ${{boltShearMax(L, 0, V*1000, T)#0}} N (共 ${{n}} 个锚栓)
${{else}}$
锚栓布置不能承受该组荷载 (${{n > 0 ? '只有一排或一个锚栓时不能承受弯矩或扭矩' : '没有锚栓'}}).
${{end}}$
${{else}}$
""" + ANR_MISSING + """${end}$
""")
row("boltanchor", "BOLTANCHORNMVCAL", "对穿锚栓的强度验算", f"${{if {ANR_READY}}}$\n" + ANR_LET + layout_line(p) + f"""荷载效应取 γ_0 倍 (结构重要性系数 γ_0 = ${{G0}}, JGJ 102-2003 第5.1.6条, 见对穿锚栓的受力计算): V = ${{V#3}} kN, N = ${{N#3}} kN, M = ${{M#3}} kN·m, T = ${{T#0}} N·mm
""" + bolt_block(p, f"{p}TT", "1") + f"""
${{let n = boltCount(L)}}$
${{if n > 0 and (M == 0 or boltIx(L) > 0) and (T == 0 or boltIp(L) > 0)}}$
${{let Nt = boltTensionMax(L, N*1000, M*1e6); Fv = boltShearMax(L, 0, V*1000, T)}}$
""" + combined_block(p + "BoltT", p + "BoltV") + f"""${{let {p}Strength = {p}BoltT and {p}BoltV ? 1 : 0}}$
""" + ANR_PULL + ANR_CONCRETE + f"""${{else}}$
锚栓布置不能承受该组荷载, 锚栓强度不满足要求.
${{let {p}Strength = 0; {p}StrengthV = 0; {p}ConLESS = 0}}$
${{end}}$
${{else}}$
""" + ANR_MISSING + f"""锚栓强度不满足要求.
${{let {p}Strength = 0; {p}StrengthV = 0; {p}ConLESS = 0}}$
${{end}}$
""")
# The concrete under the plate's compressed part is checked (ANR_CONCRETE); the concrete under the
# back plate (local compression, GB 50010-2010 6.6.1) needs the back plate and the member it bears
# on, which the anchor does not hold: the book names the force it carries and says the check is not
# made, and concludes on what was checked only.
row("boltanchor", "BOLTANCHORCALOK", "对穿锚栓计算结论", f"""
${{let t = {p}TT; d = {p}D}}$
底板厚度 t = ${{t}} mm ${{if t >= DC_PLATETD*d}}≥${{else}}<${{end}} 0.6d = ${{DC_PLATETD*d#1}} mm (GB 50010-2010 第9.7.1条)
锚栓强度 (受拉、受剪、承压及拉剪共同作用): ${{{p}Strength ? '满足' : '不满足'}}; 锚栓拉拔承载力: ${{if {p}StrengthV}}满足${{elif {p}NCT <= 0}}不能验算 (未给出试验拉拔力 N_test), 不满足${{else}}不满足${{end}}; 底板下混凝土承压: ${{{p}ConLESS ? '满足' : '不满足'}}
${{if {ANR_READY}}}$
""" + ANR_LET + f"""${{let n = boltCount(L); FL = n > 0 and (M == 0 or boltIx(L) > 0) ? sum(boltTensions(L, N*1000, M*1e6)) : 0}}$
背板下混凝土的局部受压 (GB 50010-2010 第6.6.1条, F_l ≤ 1.35β_c·β_l·f_c·A_ln): 背板承受的锚栓拉力 F_l = ΣN_t = ${{FL/1000#3}} kN; 本项未给出背板尺寸及其所压混凝土构件的尺寸 (局部受压面积 A_ln、计算底面积 A_b), 本计算未验算, 应另行验算.
${{end}}$
${{if {p}Strength and {p}StrengthV and {p}ConLESS and t >= DC_PLATETD*d}}对穿锚栓的锚栓、底板厚度及底板下混凝土承压满足要求; 背板下混凝土的局部受压未验算.${{elif {p}NCT <= 0}}对穿锚栓连接不满足要求: 锚栓拉拔承载力不能验算, 应给出试验拉拔力 N_test.${{else}}对穿锚栓连接不满足要求.${{end}}
""")

# ---------------------------------------------------------------------------------------------
# Post-installed anchors (JGJ 145-2013): one body for the chemical and the expansion anchor, with
# the variable prefix p of the object. The group's data and forces (N, mm), read by every step.
# The forces are the design values times the importance factor γ0 of the anchorage (JGJ 145-2013
# 4.3.3, DC_A145GAMMA0): every check of the anchors is γ0·S ≤ R.


def anchor_common(p):
    return f"""${{let L = {p}Layout; d = {p}D; hef = {p}HEF; h = {p}H; G0 = DC_A145GAMMA0; V0 = abs({p}Nv); N0 = {p}TYPE == 1 ? -abs({p}Qv) : abs({p}Qv); V = G0*V0; N = G0*N0; M = G0*({p}FORCEGM*1e6 + V0*1000*{p}em2 + ({p}TYPE != 0 ? abs({p}Qv)*1000*{p}em1 : 0)); T = G0*({p}FORCET + V0*1000*{p}EV); ST = {p}STRUCT ? 1 : 2; CR = {p}COPEN == 1; GRADE = gradeName({p}CONLEVEL); fcu = tableValue('混凝土强度表', 'fcuk', '名称', GRADE); n = boltCount(L)}}$
${{let nvy = sum(L[4]); OKL = n > 0 and nvy > 0 and (M == 0 or boltIx(L) > 0) and (T == 0 or boltIp(L) > 0); TT = OKL ? boltTensions(L, N*1000, M) : [0]; Nh = max(TT); Ng = sum(TT); eN = OKL ? boltTensionEcc(L, N*1000, M) : 0; Vh = OKL ? V*1000/nvy + (T != 0 ? boltShearMax(L, 0, 0, T) : 0) : 0; Vg = V*1000}}$
"""


def anchor_steel(p):
    return f"""${{let AL = gradeName({p}ANCHORLEVEL); fstk = tableValue('锚栓强度表', 'fut', '牌号', AL); fyk = tableValue('锚栓强度表', 'fyt', '牌号', AL); pt = tableValue('螺纹螺距表', '螺距', '直径', d); As = pi*(d - DC_THREADK*pt)^2/4}}$
锚栓钢材 ${{AL}}: f_stk = ${{fstk}} N/mm^2, f_yk = ${{fyk}} N/mm^2 (锚栓强度表, 按 GB/T 3098.1、GB/T 3098.6 的性能等级); 应力截面面积 A_s = π(d - 0.9382p)^2/4 = π×(${{d}} - 0.9382×${{pt}})^2/4 = ${{As#1}} mm^2
"""


# A design resistance of the anchors in a curtain wall: R_k/γ_R, and not more than half of the
# characteristic (ultimate) value (JGJ 102-2003 5.5.7 item 7). |name| is the printed symbol without
# its d/k index ("N_R?,s" is written name % 'd'), |rk| and |gamma| the variables of R_k and γ_R,
# |out| the variable the design value goes to.
def capped(name, rk, gamma, gname, out):
    rd, rkn = name % "d", name % "k"
    return f"""{rd} = min({rkn}/{gname}, {DC_HALF}·{rkn}) = min(${{{rk}#0}}/${{{gamma}#3}}, ${{DC_J102ANCHORRATIO}}×${{{rk}#0}}) = min(${{{rk}/{gamma}#0}}, ${{DC_J102ANCHORRATIO*{rk}#0}}) = ${{{out} = min({rk}/{gamma}, DC_J102ANCHORRATIO*{rk})#0}} N (${{if {rk}/{gamma} <= DC_J102ANCHORRATIO*{rk}}}{rkn}/{gname} 起控制${{else}}JGJ 102-2003 第5.5.7条第7款: 锚栓承载力设计值不应大于其极限承载力的 50%, 起控制${{end}})
"""


DC_HALF = "0.5"
NOLAYOUT = "锚栓布置不能承受该组荷载 (没有锚栓或没有承受剪力的锚栓, 或只有一排、一个锚栓时承受弯矩或扭矩)"


# The projected area of the concrete cone of the tensioned anchors (s_cr, c_cr given): Ac
def cone_area(p, scr, ccr, name):
    return f"""${{let BOX = OKL ? boltTensionBox(L, N*1000, M) : [0, 0, 0, 0]; X = boltX(L); Y = boltY(L); cl = {p}C1 + BOX[1] - min(X); cr = {p}C3 + max(X) - BOX[2]; cb = {p}C2 + BOX[3] - min(Y); ct = {p}C4 + max(Y) - BOX[4]; cmin = min(cl, cr, cb, ct)}}$
受拉锚栓至混凝土边缘: 左 ${{cl#0}}, 右 ${{cr#0}}, 下 ${{cb#0}}, 上 ${{ct#0}} mm; 间距 s_1 = ${{BOX[2] - BOX[1]#0}} mm, s_2 = ${{BOX[4] - BOX[3]#0}} mm
{name} = (min(c_左, c_cr) + min(s_1, s_cr) + min(c_右, c_cr))·(min(c_下, c_cr) + min(s_2, s_cr) + min(c_上, c_cr)) = ${{Ac = (min(cl, {ccr}) + min(BOX[2] - BOX[1], {scr}) + min(cr, {ccr}))*(min(cb, {ccr}) + min(BOX[4] - BOX[3], {scr}) + min(ct, {ccr}))#0}} mm^2
"""


# The anchors in tension and their mean spacing (each to its nearest neighbour in tension), for the
# group factor of the bond resistance: nt, sbar.
TENSIONED = """${let X = boltX(L); Y = boltY(L); nt = 0; ssum = 0}$
${for i, ti in TT}${if ti > 0}${let nt = nt + 1; near = 1e9}${for j, tj in TT}${if j != i and tj > 0}${let near = min(near, sqrt((X[i] - X[j])^2 + (Y[i] - Y[j])^2))}${end}${end}${let ssum = ssum + (near < 1e9 ? near : 0)}${end}${end}$
${let sbar = nt > 1 ? ssum/nt : 0}$
"""

# The product values of a mechanical anchor (机械锚栓拔出承载力表), by kind, diameter and depth.
MECH_KEYS = "'类型', KIND, '直径', d, '有效锚固深度', hef"


# Concrete edge failure in shear (JGJ 145-2013 6.2) of the group |p| (its layout L, diameter d,
# depth hef, member thickness h): the edge checked is the one the spacing s_2 runs along
# ({p}ORIENTATIONS2: 0 along the plate's length, the lower edge C2 that the shear points to; 1
# along its width, the nearer of the left and right edges C1, C3), the shear at {p}ANGLE to that
# edge's normal, the edge reinforcement {p}SIDECONTYPE. |cr| and |fcu| name the cracked flag and
# f_cu,k. Leaves V_Rk,c in VRkc.
def edge_shear(p, cr, fcu):
    return f"""
${{let S2W = {p}ORIENTATIONS2 != 0; c1 = S2W ? min({p}C1, {p}C3) : {p}C2; c2 = S2W ? min({p}C2, {p}C4) : min({p}C1, {p}C3); ca = S2W ? {p}C2 : {p}C1; cb = S2W ? {p}C4 : {p}C3; s2 = S2W ? boltSpanY(L) : boltSpanX(L); lf = min({p}LF, hef, 8*d); α = 0.1*(lf/c1)^0.5; β = 0.1*(d/c1)^0.2; kv = {cr} ? DC_A145VKCR : DC_A145VKUCR; θ = {p}ANGLE}}$
${{if S2W}}参数 s_2 沿底板宽度方向: 验算${{{p}C1 <= {p}C3 ? '左' : '右'}}边缘, c_1 = min(C1, C3) = ${{c1}} mm, 垂直方向边距 c_2 = min(C2, C4) = ${{c2}} mm${{else}}参数 s_2 沿底板长度方向: 剪力指向下边缘, c_1 = C2 = ${{c1}} mm, 垂直方向边距 c_2 = min(C1, C3) = ${{c2}} mm${{end}}; l_f = min(给定值, h_ef, 8d) = min(${{{p}LF}}, ${{hef}}, 8×${{d}}) = ${{lf}} mm; α = 0.1(l_f/c_1)^0.5 = ${{α#4}}, β = 0.1(d/c_1)^0.2 = ${{β#4}}
V_Rk,c^0 = ${{kv}}·d^α·l_f^β·√f_cu,k·c_1^1.5 = ${{kv}}×${{d}}^${{α#4}}×${{lf}}^${{β#4}}×√${{{fcu}}}×${{c1}}^1.5 = ${{V0c = kv*d^α*lf^β*sqrt({fcu})*c1^1.5#0}} N
A_c,V^0 = 4.5c_1^2 = ${{A0v = 4.5*c1^2#0}} mm^2; A_c,V = (min(${{S2W ? 'C2' : 'C1'}}, 1.5c_1) + min(s_2, 3c_1) + min(${{S2W ? 'C4' : 'C3'}}, 1.5c_1))·min(h, 1.5c_1) = (min(${{ca}}, ${{1.5*c1#1}}) + min(${{s2#1}}, ${{3*c1#1}}) + min(${{cb}}, ${{1.5*c1#1}}))×min(${{h}}, ${{1.5*c1#1}}) = ${{Acv = (min(ca, 1.5*c1) + min(s2, 3*c1) + min(cb, 1.5*c1))*min(h, 1.5*c1)#0}} mm^2
ψ_s,V = min(0.7 + 0.3c_2/(1.5c_1), 1) = ${{ψsv = min(0.7 + 0.3*c2/(1.5*c1), 1)#3}}; ψ_h,V = max((1.5c_1/h)^0.5, 1) = ${{ψhv = max((1.5*c1/h)^0.5, 1)#3}}
ψ_α,V = max(√(1/(cos^2θ + (sinθ/2.5)^2)), 1) = ${{ψav = max(sqrt(1/(cosd(θ)^2 + (sind(θ)/2.5)^2)), 1)#3}} (剪力与垂直于该边缘方向的夹角 θ = ${{θ}}°); ψ_ec,V = 1/(1 + 2e_v/(3c_1)) = ${{ψecv = 1/(1 + 2*{p}EV/(3*c1))#3}}
ψ_re,V = ${{ψrev = DC_A145PSIREV[{p}SIDECONTYPE + 1]}} (${{{p}SIDECONTYPEDESC}})
V_Rk,c = V_Rk,c^0·(A_c,V/A_c,V^0)·ψ_s,V·ψ_h,V·ψ_α,V·ψ_ec,V·ψ_re,V = ${{VRkc = V0c*Acv/A0v*ψsv*ψhv*ψav*ψecv*ψrev#0}} N """



def anchor_rows(family, p, s, chemical):
    kind = "化学锚栓" if chemical else "膨胀/扩孔锚栓"
    C = anchor_common(p)

    # Under a schema that hands the anchors a mullion's reactions, the forces stay empty texts until
    # the mullion has produced them: every step then says what is missing instead of calculating.
    def ready_row(family, symbol, title, body, mg=True):
        ready = f"${{if str({p}Nv) != '' and str({p}Qv) != ''}}$\n"
        missing = f"""${{else}}$
立柱传来的荷载 {shown(p)}Nv、{shown(p)}Qv 尚未算出 (由计算方案取立柱支座反力 POLE\\_N、POLE\\_RQ), 请先完成立柱计算, 不满足要求.
${{end}}$
"""
        row(family, symbol, title, ready + body.strip(chr(10)) + "\n" + missing, mg)
    anchor_name = f"${{{p}ANCHORTYPE}}" if chemical else f"${{{p}ANCHORTYPE == 1 ? '扩孔型锚栓' : '膨胀型锚栓'}}"
    ready_row(family, s + "DESC", f"{kind}设计参数", C + f"""
锚栓: {anchor_name}, 钢材 ${{{p}ANCHORLEVEL}}, 直径 d = ${{d}} mm, 有效锚固深度 h_ef = ${{hef}} mm, 受剪计算的锚栓有效长度 l_f = min(给定值, h_ef, 8d) = min(${{{p}LF}}, ${{hef}}, 8×${{d}}) = ${{min({p}LF, hef, 8*d)}} mm
混凝土基材: ${{GRADE}} (f_cu,k = ${{fcu}} N/mm^2, 混凝土强度表), 厚度 h = ${{h}} mm, ${{CR ? '开裂混凝土' : '不开裂混凝土'}}; 边距 C1 = ${{{p}C1}}, C2 = ${{{p}C2}}, C3 = ${{{p}C3}}, C4 = ${{{p}C4}} mm
边缘配筋: ${{{p}SIDECONTYPEDESC}}; 锚固区配筋: ${{{p}AREINTYPE == 0 ? '锚固区钢筋间距s≥150mm' : {p}AREINTYPE == 1 ? '锚固区d≤10mm,钢筋间距s≥100mm' : '其它情况'}}
底板 ${{{p}LENGTH}} × ${{{p}WIDTH}} × ${{{p}BT}} mm, 锚栓孔径 ${{{p}Df}} mm, 钻孔直径 ${{{p}DH}} mm; 共 ${{n}} 个锚栓
安装方式: ${{{p}TYPE == 0 ? '侧埋 (受剪力、法向拉力和弯矩)' : {p}TYPE == 1 ? '面埋 (受剪力、法向压力和弯矩)' : '底埋 (受剪力、法向拉力和弯矩)'}}; 被连接构件为${{ST == 1 ? '结构构件' : '非结构构件'}}
荷载设计值 S: 剪力 V = ${{V0}} kN, 法向力 N = ${{N0}} kN (拉为正), 弯矩 M = ${{{p}FORCEGM}} kN·m, 扭矩 T = ${{{p}FORCET/1e6}} kN·m; e_1 = ${{{p}em1}} mm, e_2 = ${{{p}em2}} mm, 剪心距离 e_v = ${{{p}EV}} mm
锚固连接重要性系数 γ0 = ${{G0}} (JGJ 145-2013 第4.3.3条, 锚固连接安全等级为二级): 以下各项按 γ0·S ≤ R 验算, 锚栓内力取 γ0 倍荷载设计值: V = ${{G0}}×${{V0}} = ${{V#3}} kN, N = ${{G0}}×${{N0}} = ${{N#3}} kN
幕墙锚栓 (JGJ 102-2003 第5.5.7条): 每个连接点不少于 ${{DC_J102ANCHORNMIN}} 个锚栓, 直径不小于 ${{DC_J102ANCHORDMIN}} mm, 各项承载力设计值取 R_k/γ_R 与其 ${{DC_J102ANCHORRATIO*100#0}}% 的较小者
""", mg=False)
    ready_row(family, s + "PULLCALC", f"{kind}群的受拉内力计算", C + f"""
作用于锚栓群的弯矩 M = γ0·(M_0 + V·e_2${{if {p}TYPE != 0}} + N·e_1${{end}}) = ${{M/1e6#3}} kN·m, 法向拉力 N = γ0·N_0 = ${{N#3}} kN
${{if OKL}}$
各锚栓拉力 (JGJ 145-2013 第5.2.2条, 受压侧最外排锚栓出现压力时绕其转动): ${{for k, t in TT}}N_${{k}} = ${{t#0}} N${{k < len(TT) ? ', ' : ''}}${{end}}
最大锚栓拉力 N_sd^h = ${{Nh#0}} N; 受拉锚栓拉力之和 N_sd^g = ${{Ng#0}} N; 拉力合力对受拉锚栓形心的偏心距 e_N = ${{eN#1}} mm
${{else}}$
{NOLAYOUT}.
${{end}}$
""")
    ready_row(family, s + "SHEARCALC", f"{kind}群的受剪内力计算", C + f"""
剪力 V = γ0·V_0 = ${{V#3}} kN, 扭矩 T = γ0·(T_0 + V_0·e_v) = ${{T/1e6#3}} kN·m
${{if OKL}}$
剪力由布置中标明承受 Y 向剪力的 n_v = ${{nvy}} 个锚栓平均承担, 扭矩由全部锚栓承担 (JGJ 145-2013 第5.3节)
受力最大锚栓的剪力 V_sd^h = V/n_v + T·r_max/Σr^2 = ${{V#3}}×10^3/${{nvy}} + ${{T != 0 ? boltShearMax(L, 0, 0, T) : 0#0}} = ${{Vh#0}} N
锚栓群剪力 V_sd^g = ${{Vg#0}} N
${{else}}$
{NOLAYOUT}.
${{end}}$
""")
    ready_row(family, s + "PULLCHECK", "锚栓钢材受拉破坏验算", C + anchor_steel(p) + f"""
N_Rk,s = A_s·f_stk = ${{As#1}}×${{fstk}} = ${{NRks = As*fstk#0}} N
γ_Rs,N = max(1.2f_stk/f_yk, 1.4) = max(${{DC_A145GRSN[1]}}×${{fstk}}/${{fyk}}, ${{DC_A145GRSN[2]}}) = ${{γ = max(DC_A145GRSN[1]*fstk/fyk, DC_A145GRSN[2])#3}} (JGJ 145-2013 表4.3.10)
""" + capped("N_R%s,s", "NRks", "γ", "γ_Rs,N", "NRds") + f"""${{let {p}NRDS = NRds; {p}PULLSTEEL = OKL and Nh <= NRds ? 1 : 0}}$
${{if OKL and Nh <= 0}}锚栓不受拉 (N_sd^h = 0), 不需验算钢材受拉破坏.${{elif {p}PULLSTEEL}}N_sd^h = ${{Nh#0}} N ≤ N_Rd,s = ${{NRds#0}} N, 锚栓钢材受拉承载力满足要求.${{elif OKL}}N_sd^h = ${{Nh#0}} N > N_Rd,s = ${{NRds#0}} N, 锚栓钢材受拉承载力不满足要求.${{else}}{NOLAYOUT}, 不满足要求.${{end}}
""")
    if chemical:
        extra = f"""
${{let KIND = {p}ANCHORTYPE; τu = tableValue('化学锚栓类别表', '不开裂', '名称', KIND)}}$
粘结破坏 (拔出与混凝土锥体混合破坏): τ_Rk = ${{τ = CR ? tableValue('化学锚栓类别表', '开裂', '名称', KIND) : τu#1}} N/mm^2 (化学锚栓类别表, ${{KIND}}: ${{tableValue('化学锚栓类别表', '来源', '名称', KIND)}})
N_Rk,p^0 = π·d·h_ef·τ_Rk = π×${{d}}×${{hef}}×${{τ}} = ${{N0p = pi*d*hef*τ#0}} N
s_cr,Np = min(20d·√(τ_Rk,ucr/7.5), 3h_ef) = min(${{DC_A145SCRNP[1]}}×${{d}}×√(${{τu#1}}/${{DC_A145SCRNP[2]}}), ${{DC_A145SCRN}}×${{hef}}) = ${{scrp = min(DC_A145SCRNP[1]*d*sqrt(τu/DC_A145SCRNP[2]), DC_A145SCRN*hef)#1}} mm (τ_Rk,ucr = ${{τu#1}} N/mm^2 为不开裂混凝土的粘结强度), c_cr,Np = s_cr,Np/2 = ${{ccrp = scrp/2#1}} mm, A_p,N^0 = s_cr,Np^2 = ${{A0p = scrp^2#0}} mm^2
""" + cone_area(p, "scrp", "ccrp", "A_p,N") + f"""ψ_s,Np = min(0.7 + 0.3c/c_cr,Np, 1) = min(${{DC_A145PSISN[1]}} + ${{DC_A145PSISN[2]}}×${{cmin#0}}/${{ccrp#1}}, 1) = ${{ψsp = min(DC_A145PSISN[1] + DC_A145PSISN[2]*cmin/ccrp, 1)#3}}, ψ_ec,Np = 1/(1 + 2e_N/s_cr,Np) = 1/(1 + 2×${{eN#1}}/${{scrp#1}}) = ${{ψecp = 1/(1 + 2*eN/scrp)#3}}
""" + TENSIONED + f"""${{let kg = CR ? DC_A145KGNP[1] : DC_A145KGNP[2]}}$
${{if nt > 1}}$
锚栓群效应 (受拉锚栓 n = ${{nt}} 个, 平均间距 s = ${{sbar#1}} mm): 与混凝土锥体破坏相当的粘结强度 τ_Rk,c = k·√(h_ef·f_cu,k)/(π·d) = ${{kg}}×√(${{hef}}×${{fcu}})/(π×${{d}}) = ${{τc = kg*sqrt(hef*fcu)/(pi*d)#3}} N/mm^2 (k = ${{kg}}, ${{CR ? '开裂' : '不开裂'}}混凝土)
ψ^0_g,Np = max(√n - (√n - 1)·(τ_Rk/τ_Rk,c)^1.5, 1) = max(√${{nt}} - (√${{nt}} - 1)×(${{τ}}/${{τc#3}})^1.5, 1) = ${{ψg0 = max(sqrt(nt) - (sqrt(nt) - 1)*(τ/τc)^1.5, 1)#3}}${{if ψg0 <= 1}} (粘结强度不低于 τ_Rk,c, 锚栓群按混凝土锥体破坏, 无粘结的群效应提高)${{end}}
ψ_g,Np = max(ψ^0_g,Np - (s/s_cr,Np)^0.5·(ψ^0_g,Np - 1), 1) = max(${{ψg0#3}} - (${{sbar#1}}/${{scrp#1}})^0.5×(${{ψg0#3}} - 1), 1) = ${{ψg = max(ψg0 - (min(sbar, scrp)/scrp)^0.5*(ψg0 - 1), 1)#3}}
${{else}}$
受拉锚栓少于 2 个, 无锚栓群效应: ψ_g,Np = ${{ψg = 1#3}}
${{end}}$
N_Rk,p = N_Rk,p^0·(A_p,N/A_p,N^0)·ψ_s,Np·ψ_g,Np·ψ_re,N·ψ_ec,Np = ${{N0p#0}}×${{Ac/A0p#3}}×${{ψsp#3}}×${{ψg#3}}×${{ψre#3}}×${{ψecp#3}} = ${{NRkp = N0p*Ac/A0p*ψsp*ψg*ψre*ψecp#0}} N
""" + capped("N_R%s,p", "NRkp", "DC_A145GRP[ST]", "γ_Rp", "NRdp") + f"""${{if Ng <= NRdp}}N_sd^g = ${{Ng#0}} N ≤ N_Rd,p = ${{NRdp#0}} N, 粘结破坏承载力满足要求.${{else}}N_sd^g = ${{Ng#0}} N > N_Rd,p = ${{NRdp#0}} N, 粘结破坏承载力不满足要求.${{end}}
${{let {p}BETANC = max({p}BETANC, Ng/NRdp); PULLOK = PULLOK and Ng <= NRdp}}$
"""
    else:
        extra = f"""
${{let KIND = {p}ANCHORTYPE == 1 ? '扩孔型' : '膨胀型'; HAS = tableHas('机械锚栓拔出承载力表', {MECH_KEYS})}}$
拔出破坏 (机械锚栓, JGJ 145-2013): 拔出承载力标准值 N_Rk,p 为产品认证值, 取机械锚栓拔出承载力表
${{if HAS}}$
${{let NRkp = tableValue('机械锚栓拔出承载力表', CR ? '开裂' : '不开裂', {MECH_KEYS})*1000; SRC = tableValue('机械锚栓拔出承载力表', '来源', {MECH_KEYS}); ccrsp = tableValue('机械锚栓拔出承载力表', '劈裂临界边距', {MECH_KEYS}); hmin = tableValue('机械锚栓拔出承载力表', '最小厚度', {MECH_KEYS})}}$
${{KIND}}锚栓 d = ${{d}} mm, h_ef = ${{hef}} mm, ${{CR ? '开裂' : '不开裂'}}混凝土: N_Rk,p = ${{NRkp#0}} N (机械锚栓拔出承载力表: ${{SRC}})
""" + capped("N_R%s,p", "NRkp", "DC_A145GRP[ST]", "γ_Rp", "NRdp") + f"""${{if Nh <= NRdp}}N_sd^h = ${{Nh#0}} N ≤ N_Rd,p = ${{NRdp#0}} N, 拔出破坏承载力满足要求.${{else}}N_sd^h = ${{Nh#0}} N > N_Rd,p = ${{NRdp#0}} N, 拔出破坏承载力不满足要求.${{end}}
${{let {p}BETANC = max({p}BETANC, Nh/NRdp); PULLOK = PULLOK and Nh <= NRdp}}$
${{let cmin = min({p}C1, {p}C2, {p}C3, {p}C4); kc = n > 1 ? DC_A145SPLIT[2] : DC_A145SPLIT[1]; SPOK = cmin >= kc*ccrsp and h >= hmin}}$
劈裂破坏 (JGJ 145-2013): 边距 c ≥ ${{kc}}c_cr,sp (${{n > 1 ? '锚栓群' : '单个锚栓'}}) 且基材厚度 h ≥ h_min 时可不验算劈裂破坏; c_cr,sp = ${{ccrsp}} mm, h_min = ${{hmin}} mm (产品值, 同上表)
c = min(C1, C2, C3, C4) = ${{cmin}} mm ${{if cmin >= kc*ccrsp}}≥${{else}}<${{end}} ${{kc}}×${{ccrsp}} = ${{kc*ccrsp#0}} mm; h = ${{h}} mm ${{if h >= hmin}}≥${{else}}<${{end}} h_min = ${{hmin}} mm
${{if SPOK}}满足不验算劈裂破坏的条件.${{else}}不满足不验算劈裂破坏的条件, 应按 JGJ 145-2013 计算劈裂破坏承载力或在锚固区配置限制劈裂裂缝的钢筋; 本计算未进行劈裂承载力计算, 劈裂破坏不满足要求.${{end}}
${{let PULLOK = PULLOK and SPOK}}$
${{else}}$
机械锚栓拔出承载力表中没有${{KIND}}锚栓 d = ${{d}} mm、h_ef = ${{hef}} mm 的产品值: 拔出破坏和劈裂破坏不能验算 (应按所用产品的认证报告给出 N_Rk,p、c_cr,sp 和 h_min).
${{let PULLOK = 0; {p}NOPROD = 1}}$
${{end}}$
"""
    modes_t = "混凝土锥体和粘结破坏" if chemical else "混凝土锥体、拔出和劈裂破坏"
    missing = "" if chemical else f"""${{elif {p}NOPROD}}锚栓受拉承载力不能验算: 缺少所用产品的拔出承载力标准值 N_Rk,p、劈裂临界边距 c_cr,sp 和最小基材厚度 h_min (应按产品认证报告给出), 不满足要求."""
    ready_row(family, s + "CONEPULLCHECK", "混凝土锥体受拉破坏" + ("及粘结破坏" if chemical else "、拔出破坏及劈裂破坏") + "验算", C + f"""
${{let {p}NOPROD = 0}}$
${{if OKL and Ng <= 0}}$
锚栓群中没有受拉锚栓 (N_sd^h = N_sd^g = 0): 不需验算{modes_t}.
${{let {p}BETANC = 0; {p}PULLLESS = {p}PULLSTEEL}}$
${{elif OKL}}$
${{let k = CR ? DC_A145KCR : DC_A145KUCR; scr = DC_A145SCRN*hef; ccr = DC_A145CCRN*hef}}$
N_Rk,c^0 = ${{k}}√f_cu,k·h_ef^1.5 = ${{k}}×√${{fcu}}×${{hef}}^1.5 = ${{N0 = k*sqrt(fcu)*hef^1.5#0}} N (${{CR ? '开裂' : '不开裂'}}混凝土)
s_cr,N = 3h_ef = ${{scr#0}} mm, c_cr,N = 1.5h_ef = ${{ccr#0}} mm, A_c,N^0 = s_cr,N^2 = ${{A0 = scr^2#0}} mm^2
""" + cone_area(p, "scr", "ccr", "A_c,N") + f"""ψ_s,N = min(0.7 + 0.3c/c_cr,N, 1) = min(0.7 + 0.3×${{cmin#0}}/${{ccr#0}}, 1) = ${{ψs = min(DC_A145PSISN[1] + DC_A145PSISN[2]*cmin/ccr, 1)#3}}
${{let ψre = {p}AREINTYPE <= 1 ? 1 : min(DC_A145PSIREN[1] + hef/DC_A145PSIREN[2], 1)}}$
${{if {p}AREINTYPE <= 1}}ψ_re,N = 1.0 (锚固区钢筋间距满足要求)${{else}}ψ_re,N = min(0.5 + h_ef/200, 1) = min(0.5 + ${{hef}}/200, 1) = ${{ψre#3}}${{end}}
ψ_ec,N = 1/(1 + 2e_N/s_cr,N) = 1/(1 + 2×${{eN#1}}/${{scr#0}}) = ${{ψec = 1/(1 + 2*eN/scr)#3}}
N_Rk,c = N_Rk,c^0·(A_c,N/A_c,N^0)·ψ_s,N·ψ_re,N·ψ_ec,N = ${{N0#0}}×${{Ac/A0#3}}×${{ψs#3}}×${{ψre#3}}×${{ψec#3}} = ${{NRkc = N0*Ac/A0*ψs*ψre*ψec#0}} N (${{ST == 1 ? '结构构件' : '非结构构件'}}, γ_Rc,N = ${{DC_A145GRCN[ST]}})
""" + capped("N_R%s,c", "NRkc", "DC_A145GRCN[ST]", "γ_Rc,N", "NRdc") + f"""${{if Ng <= NRdc}}N_sd^g = ${{Ng#0}} N ≤ N_Rd,c = ${{NRdc#0}} N, 混凝土锥体受拉承载力满足要求.${{else}}N_sd^g = ${{Ng#0}} N > N_Rd,c = ${{NRdc#0}} N, 混凝土锥体受拉承载力不满足要求.${{end}}
${{let {p}BETANC = Ng/NRdc; PULLOK = Ng <= NRdc}}$
{extra.strip(chr(10))}
${{let {p}PULLLESS = {p}PULLSTEEL and PULLOK ? 1 : 0}}$
${{else}}$
{NOLAYOUT}, 不满足要求.
${{let {p}PULLLESS = 0; {p}BETANC = 2}}$
${{end}}$
${{if {p}PULLLESS}}锚栓受拉承载力满足要求.{missing}${{else}}锚栓受拉承载力不满足要求.${{end}}
""")
    ready_row(family, s + "SHEARCHECK", "锚栓钢材受剪破坏验算", C + anchor_steel(p) + f"""
无杠杆臂受剪 (底板与混凝土表面紧贴): V_Rk,s = 0.5A_s·f_stk = 0.5×${{As#1}}×${{fstk}} = ${{VRks = 0.5*As*fstk#0}} N
γ_Rs,V = max(1.2f_stk/f_yk, 1.25) = ${{γv = max(DC_A145GRSV[1]*fstk/fyk, DC_A145GRSV[2])#3}} (JGJ 145-2013 表4.3.10)
""" + capped("V_R%s,s", "VRks", "γv", "γ_Rs,V", "VRds") + f"""${{let {p}VRDS = VRds; {p}SHEARSTEEL = OKL and Vh <= VRds ? 1 : 0}}$
${{if {p}SHEARSTEEL}}V_sd^h = ${{Vh#0}} N ≤ V_Rd,s = ${{VRds#0}} N, 锚栓钢材受剪承载力满足要求.${{elif OKL}}V_sd^h = ${{Vh#0}} N > V_Rd,s = ${{VRds#0}} N, 锚栓钢材受剪承载力不满足要求.${{else}}{NOLAYOUT}, 不满足要求.${{end}}
""")
    ready_row(family, s + "WEDGESHEARCHECK", "混凝土楔形体受剪破坏验算", C + edge_shear(p, "CR", "fcu") + f"""(γ_Rc,V = ${{DC_A145GRCV[ST]}})
""" + capped("V_R%s,c", "VRkc", "DC_A145GRCV[ST]", "γ_Rc,V", "VRdc") + f"""${{let {p}BETAVC = Vg/VRdc; {p}WEDGE = OKL and Vg <= VRdc ? 1 : 0}}$
${{if {p}WEDGE}}V_sd^g = ${{Vg#0}} N ≤ V_Rd,c = ${{VRdc#0}} N, 混凝土楔形体受剪承载力满足要求.${{else}}V_sd^g = ${{Vg#0}} N > V_Rd,c = ${{VRdc#0}} N, 混凝土楔形体受剪承载力不满足要求.${{end}}
""")
    ready_row(family, s + "SHEARPRYCHECK", "混凝土剪撬破坏验算", C + f"""
${{let k = CR ? DC_A145KCR : DC_A145KUCR; scr = DC_A145SCRN*hef; ccr = DC_A145CCRN*hef; X = boltX(L); Y = boltY(L); cmin = min({p}C1, {p}C2, {p}C3, {p}C4); ψre = {p}AREINTYPE <= 1 ? 1 : min(DC_A145PSIREN[1] + hef/DC_A145PSIREN[2], 1)}}$
全部锚栓的混凝土锥体: A_c,N = ${{Acp = (min({p}C1, ccr) + min(max(X) - min(X), scr) + min({p}C3, ccr))*(min({p}C2, ccr) + min(max(Y) - min(Y), scr) + min({p}C4, ccr))#0}} mm^2, A_c,N^0 = ${{scr^2#0}} mm^2
N_Rk,c = ${{k}}√f_cu,k·h_ef^1.5·(A_c,N/A_c,N^0)·ψ_s,N·ψ_re,N = ${{NRkcp = k*sqrt(fcu)*hef^1.5*Acp/scr^2*min(DC_A145PSISN[1] + DC_A145PSISN[2]*cmin/ccr, 1)*ψre#0}} N
k = ${{kcp = hef < DC_A145KCP[3] ? DC_A145KCP[1] : DC_A145KCP[2]}} (h_ef ${{hef < DC_A145KCP[3] ? '<' : '≥'}} 60 mm); V_Rk,cp = k·N_Rk,c = ${{VRkcp = kcp*NRkcp#0}} N (γ_Rcp = ${{DC_A145GRCP[ST]}})
""" + capped("V_R%s,cp", "VRkcp", "DC_A145GRCP[ST]", "γ_Rcp", "VRdcp") + f"""${{if OKL and Vg <= VRdcp}}V_sd^g = ${{Vg#0}} N ≤ V_Rd,cp = ${{VRdcp#0}} N, 混凝土剪撬承载力满足要求.${{else}}V_sd^g = ${{Vg#0}} N > V_Rd,cp = ${{VRdcp#0}} N, 混凝土剪撬承载力不满足要求.${{end}}
${{let {p}BETAVC = max({p}BETAVC, Vg/VRdcp); {p}SHEARLESS = {p}SHEARSTEEL and {p}WEDGE and OKL and Vg <= VRdcp ? 1 : 0}}$
${{if {p}SHEARLESS}}锚栓受剪承载力满足要求.${{else}}锚栓受剪承载力不满足要求.${{end}}
""")
    modes = "N_sd^g/N_Rd,c, N_sd^g/N_Rd,p" if chemical else "N_sd^g/N_Rd,c, N_sd^h/N_Rd,p"
    ready_row(family, s + "COMPCHECK", "拉剪复合受力验算", C + f"""
${{if OKL}}$
钢材破坏: (N_sd^h/N_Rd,s)^2 + (V_sd^h/V_Rd,s)^2 = (${{Nh#0}}/${{{p}NRDS#0}})^2 + (${{Vh#0}}/${{{p}VRDS#0}})^2 = ${{βs = (Nh/{p}NRDS)^DC_A145COMB[1] + (Vh/{p}VRDS)^DC_A145COMB[1]#3}} ${{if βs <= 1}}≤${{else}}>${{end}} 1
${{if {p}NOPROD}}$
混凝土破坏: 受拉利用率 β_N 含拔出破坏 N_sd^h/N_Rd,p, 所用产品的拔出承载力标准值 N_Rk,p 未给出, 混凝土破坏的拉剪复合受力不能验算.
${{let {p}COMPLESS = 0}}$
${{else}}$
${{if Ng <= 0}}混凝土破坏: 锚栓群不受拉, β_N = 0${{else}}混凝土破坏: 受拉取各破坏形态的最大利用率 β_N = max({modes}) = ${{{p}BETANC#3}}${{end}}, 受剪 β_V = max(V_sd^g/V_Rd,c, V_sd^g/V_Rd,cp) = ${{{p}BETAVC#3}}
β_N^1.5 + β_V^1.5 = ${{{p}BETANC#3}}^1.5 + ${{{p}BETAVC#3}}^1.5 = ${{βc = {p}BETANC^DC_A145COMB[2] + {p}BETAVC^DC_A145COMB[2]#3}} ${{if βc <= 1}}≤${{else}}>${{end}} 1
${{let {p}COMPLESS = βs <= 1 and βc <= 1 ? 1 : 0}}$
${{end}}$
${{else}}$
{NOLAYOUT}.
${{let {p}COMPLESS = 0}}$
${{end}}$
${{if {p}COMPLESS}}锚栓拉剪复合受力满足要求.${{elif OKL and {p}NOPROD}}锚栓拉剪复合受力不能验算: 缺少所用产品的拔出承载力标准值 N_Rk,p (应按产品认证报告给出), 不满足要求.${{else}}锚栓拉剪复合受力不满足要求.${{end}}
""")
    ready_row(family, s + "BASECHECK", "构造要求验算", C + f"""
${{let cmin = min({p}C1, {p}C2, {p}C3, {p}C4); smin = n >= 2 ? boltMinSpacing(L) : 1e9; hmin = max(DC_A145HMIN[1]*hef, DC_A145HMIN[2]); t = {p}BT}}$
混凝土基材厚度 h = ${{h}} mm ${{if h >= hmin}}≥${{else}}<${{end}} max(2h_ef, 100) = ${{hmin#0}} mm
${{if n >= 2}}锚栓最小间距 s = ${{smin#1}} mm ${{if smin >= DC_A145SMIN[1]*d}}≥${{else}}<${{end}} ${{DC_A145SMIN[1]}}d = ${{DC_A145SMIN[1]*d#0}} mm${{else}}单个锚栓, 无间距要求${{end}}
锚栓最小边距 c = ${{cmin}} mm ${{if cmin >= DC_A145SMIN[2]*d}}≥${{else}}<${{end}} ${{DC_A145SMIN[2]}}d = ${{DC_A145SMIN[2]*d#0}} mm
每个连接点的锚栓数 n = ${{n}} ${{if n >= DC_J102ANCHORNMIN}}≥${{else}}<${{end}} ${{DC_J102ANCHORNMIN}} (JGJ 102-2003 第5.5.7条第4款); 锚栓直径 d = ${{d}} mm ${{if d >= DC_J102ANCHORDMIN}}≥${{else}}<${{end}} ${{DC_J102ANCHORDMIN}} mm (第5.5.7条第5款)
底板厚度 t = ${{t}} mm ${{if t >= DC_PLATETD*d}}≥${{else}}<${{end}} 0.6d = ${{DC_PLATETD*d#1}} mm (GB 50010-2010 第9.7.1条)
${{let {p}MBTHICKLESS = t >= DC_PLATETD*d ? 1 : 0; {p}BASECHECKLESS = h >= hmin and smin >= DC_A145SMIN[1]*d and cmin >= DC_A145SMIN[2]*d and n >= DC_J102ANCHORNMIN and d >= DC_J102ANCHORDMIN ? 1 : 0}}$
${{let {p}LBFORCE = round({p}SAFERATIO*Nh/1000, 2)}}$
${{if Nh > 0}}现场拉拔试验荷载 N = ${{{p}SAFERATIO}}×N_sd^h = ${{{p}SAFERATIO}}×${{Nh/1000#2}} = ${{{p}LBFORCE}} kN${{else}}锚栓不受拉 (N_sd^h = 0): 现场拉拔试验荷载不能由锚栓拉力确定, 应按 JGJ 145-2013 锚固质量检验的规定确定${{end}}
${{if {p}BASECHECKLESS}}锚栓构造要求满足.${{else}}锚栓构造要求不满足.${{end}}
""")


anchor_rows("chmabolt", "CHMBOLT_", "CHMBOLT_", True)
anchor_rows("expabolt", "EXABOLT_", "EXPABOLT_", False)

# ---------------------------------------------------------------------------------------------
# Bonded rebars: the bars of a grid; the bars that take shear are counted by CHEMBOLT_NY (shear
# along Y, the vertical load). Under shear the concrete edge is checked as for the anchors, the
# bars' effective length CHEMBOLT_LF in place of the anchor's; the plate's holes (CHEMBOLT_Df) must
# fit the bars for them to share the shear.
p = "CHEMBOLT_"
RB = f"""${{let L = {p}Layout; d = {p}D; hef = {p}HEF; h = {p}H; G0 = DC_A145GAMMA0; V0 = abs({p}Nv); N0 = {p}TYPE == 1 ? -abs({p}Qv) : abs({p}Qv); V = G0*V0; N = G0*N0; M = G0*({p}FORCEGM*1e6 + V0*1000*{p}em2 + ({p}TYPE != 0 ? abs({p}Qv)*1000*{p}em1 : 0)); T = G0*({p}FORCET + V0*1000*{p}EV); GRADE = gradeName({p}CONLEVEL); SG = gradeName({p}STEELLEVEL); ROD = SG >= 'Q' and SG < 'R'; n = boltCount(L); nv = {p}NY; CR = {p}COPEN == 1; ST = {p}STRUCT ? 1 : 2}}$
${{let OKL = n > 0 and nv > 0 and (M == 0 or boltIx(L) > 0) and (T == 0 or boltIp(L) > 0); TT = OKL ? boltTensions(L, N*1000, M) : [0]; Nh = max(TT); Vh = OKL ? V*1000/nv + (T != 0 ? boltShearMax(L, 0, 0, T) : 0) : 0}}$
${{let As = ROD ? pi*(d - DC_THREADK*tableValue('螺纹螺距表', '螺距', '直径', d))^2/4 : pi*d^2/4; fy = ROD ? tableValue('钢材强度表', '压弯拉强度', '牌号', SG) : tableValue('钢筋强度表', 'fy', '牌号', SG); fv = ROD ? tableValue('钢材强度表', '抗剪强度', '牌号', SG) : fy/sqrt(3); fbd = tableValue('植筋粘结强度表', 'fbd', '混凝土', GRADE)}}$
"""
NORB = "植筋布置不能承受该组荷载 (没有植筋或没有承受剪力的植筋, 或只有一排、一根植筋时承受弯矩或扭矩)"
row("chembolt", p + "DESC", "化学植筋设计参数", RB + f"""
植筋: ${{{p}STEELLEVEL}}, 直径 d = ${{d}} mm, 锚固深度 h_ef = ${{hef}} mm, 钻孔直径 D = ${{{p}DH}} mm, 锚固胶 ${{{p}GLUE}}
植筋布置: ${{L[2][1]}} 行 × ${{L[2][2]}} 列, 共 ${{n}} 根; 承受 X 向剪力 ${{{p}NX}} 根, Y 向剪力 ${{{p}NY}} 根
混凝土基材: ${{GRADE}}, 厚度 h = ${{h}} mm, ${{{p}COPEN == 1 ? '开裂混凝土' : '不开裂混凝土'}}; 边距 C1 = ${{{p}C1}}, C2 = ${{{p}C2}}, C3 = ${{{p}C3}}, C4 = ${{{p}C4}} mm
底板 ${{{p}LENGTH}} × ${{{p}WIDTH}} × ${{{p}BT}} mm, 植筋孔径 d_f = ${{{p}Df}} mm; 被连接构件为${{{p}STRUCT ? '结构构件' : '非结构构件'}}
荷载设计值 S: 剪力 V = ${{V0}} kN, 法向力 N = ${{N0}} kN (拉为正), 弯矩 M = ${{{p}FORCEGM}} kN·m, e_1 = ${{{p}em1}} mm, e_2 = ${{{p}em2}} mm
锚固连接重要性系数 γ0 = ${{G0}} (JGJ 145-2013 第4.3.3条, 植筋与锚栓同为后锚固连接, 锚固连接安全等级为二级): 以下各项按 γ0·S ≤ R 验算, 植筋内力取 γ0 倍荷载设计值: V = ${{G0}}×${{V0}} = ${{V#3}} kN, N = ${{G0}}×${{N0}} = ${{N#3}} kN
""", mg=False)
row("chembolt", p + "PULLCALC", "化学植筋的受拉内力计算", RB + f"""
作用于植筋群的弯矩 M = γ0·(M_0 + V·e_2${{if {p}TYPE != 0}} + N·e_1${{end}}) = ${{M/1e6#3}} kN·m, 法向拉力 N = γ0·N_0 = ${{N#3}} kN
${{if OKL}}最大植筋拉力 N_sd^h = ${{Nh#0}} N (JGJ 145-2013 第5.2.2条)${{else}}{NORB}.${{end}}
""")
row("chembolt", p + "SHEARCALC", "化学植筋的受剪内力计算", RB + f"""
剪力 V = γ0·V_0 = ${{V#3}} kN 由 ${{nv}} 根植筋承受, 扭矩 T = γ0·(T_0 + V_0·e_v) = ${{T/1e6#3}} kN·m
${{if OKL}}受力最大植筋的剪力 V_sd^h = V/n_v + T·r_max/Σr^2 = ${{Vh#0}} N${{else}}{NORB}.${{end}}
""")
row("chembolt", p + "PULLCHECK", "化学植筋受拉承载力验算", RB + f"""
${{if OKL}}$
钢材: ${{SG}}, f_y = ${{fy}} N/mm^2 (${{ROD ? '钢材强度表，GB 50017-2017 表4.4.1' : '钢筋强度表，GB 50010-2010 表4.2.3-1'}}), A_s = ${{As#1}} mm^2; N_Rd,s = f_y·A_s = ${{NRds = fy*As#0}} N ${{if Nh <= NRds}}≥${{else}}<${{end}} N_sd^h = ${{Nh#0}} N
粘结强度设计值 f_bd = ${{fbd}} N/mm^2 (${{GRADE}}, 植筋粘结强度表)
胶与混凝土 (孔壁, 按同一 f_bd 以孔径 D 复核): N_Rd,gc = π·D·h_ef·f_bd = π×${{{p}DH}}×${{hef}}×${{fbd}} = ${{NRdgc = pi*{p}DH*hef*fbd#0}} N ${{if Nh <= NRdgc}}≥${{else}}<${{end}} N_sd^h
${{let PLAIN = ROD ? 0 : materialValue('锚筋-' + SG, '类别') == '光圆钢筋'; FCU = tableValue('混凝土强度表', 'fcuk', '名称', GRADE); DEG = DegOfEq; aspt = interp(d, DC_G367ASPTD, DC_G367ASPT); psibr = DC_G367PSIBR[3]; psiw = DC_G367PSIW[1]; psit = DC_G367PSIT; psiN = psibr*psiw*psit; psiae = FCU > DC_G367PSIAE[4] ? DC_G367PSIAE[3] : DEG <= 6 ? DC_G367PSIAE[1] : DC_G367PSIAE[2]}}$
胶与钢筋 (植筋的粘结锚固, GB 50367-2013 第15.2.3~15.2.5条):
${{if PLAIN}}$
${{SG}} 为光圆钢筋: GB 50367-2013 表15.2.4 的 f_bd 只适用于带肋钢筋和全螺纹螺杆, 不能按该规范确定锚固深度, 胶与钢筋的粘结不满足要求
${{let okd = 0}}$
${{elif d > DC_G367ASPTD[3]}}$
植筋直径 d = ${{d}} mm 大于表15.2.4-1 所列的 ${{DC_G367ASPTD[3]}} mm, 无防止劈裂的计算系数 α_spt, 不能确定锚固深度, 胶与钢筋的粘结不满足要求
${{let okd = 0}}$
${{else}}$
防止混凝土劈裂的计算系数 α_spt = ${{aspt#2}} (表15.2.4-1${{if d <= DC_G367ASPTD[1]}}: d = ${{d}} mm ≤ ${{DC_G367ASPTD[1]}} mm, 各栏均为 ${{DC_G367ASPT[1]#2}}${{else}}: 按保护层厚度 25 mm、不计箍筋的最不利一栏, 按直径线性插值${{end}})
基本锚固深度 l_s = ${{DC_G367LS}}·α_spt·d·f_y/f_bd = ${{DC_G367LS}}×${{aspt#2}}×${{d}}×${{fy}}/${{fbd}} = ${{ls = DC_G367LS*aspt*d*fy/fbd#1}} mm (第15.2.4条, f_y 为植筋的抗拉强度设计值)
ψ_br = ${{psibr#2}} (植筋锚固幕墙连接件, 不是悬挑结构构件或重要构件的接长); ψ_w = ${{psiw#2}} (孔壁干燥: 钻孔后清孔、干燥后注胶; 孔壁潮湿时应采用耐潮湿型胶粘剂, ψ_w 按产品说明书且不低于 ${{DC_G367PSIW[2]}}); ψ_T = ${{psit#2}} (使用环境温度不高于 60 °C); ψ_N = ψ_br·ψ_w·ψ_T = ${{psiN#2}} (第15.2.5条)
ψ_ae = ${{psiae#2}} (第15.2.3条: 混凝土 ${{GRADE}}, ${{FCU > DC_G367PSIAE[4] ? '高于 C' + str(DC_G367PSIAE[4]) : '不高于 C' + str(DC_G367PSIAE[4]) + (DEG <= 6 ? ', 6 度区' : DEG <= 8 ? ', 7 度区, 未给出场地类别, 按三、四类场地取' : ', 8 度及以上')}})
锚固深度设计值 l_d = ψ_N·ψ_ae·l_s = ${{psiN#2}}×${{psiae#2}}×${{ls#1}} = ${{ld = psiN*psiae*ls#1}} mm; h_ef = ${{hef}} mm ${{if hef >= ld}}≥ l_d, 满足${{else}}< l_d, 不满足${{end}}
${{let okd = hef >= ld}}$
${{end}}$
${{let {p}NRD = min(NRds, NRdgc); {p}NRDGC = NRdgc; {p}GLUECONLESS = Nh <= NRdgc ? 1 : 0; {p}GLUESTEELLESS = okd ? 1 : 0; {p}PULLLESS = Nh <= NRds and {p}GLUECONLESS and {p}GLUESTEELLESS ? 1 : 0}}$
${{else}}$
{NORB}.
${{let {p}NRD = 1; {p}NRDGC = 1; {p}GLUECONLESS = 0; {p}GLUESTEELLESS = 0; {p}PULLLESS = 0}}$
${{end}}$
${{if {p}PULLLESS}}植筋受拉承载力满足要求.${{else}}植筋受拉承载力不满足要求.${{end}}
""")
row("chembolt", p + "SHEARCHECK", "化学植筋受剪承载力验算", RB + f"""
${{if OKL}}$
f_v = ${{ROD ? '钢材抗剪强度设计值' : 'f_y/√3'}} = ${{fv#1}} N/mm^2; V_Rd,s = f_v·A_s = ${{fv#1}}×${{As#1}} = ${{VRds = fv*As#0}} N
${{let {p}VRD = VRds; STEELOK = Vh <= VRds}}$
植筋钢材: V_sd^h = ${{Vh#0}} N ${{if STEELOK}}≤${{else}}>${{end}} V_Rd,s = ${{VRds#0}} N
混凝土楔形体受剪破坏 (JGJ 145-2013 第6.2节, 全部植筋的剪力 V_sd^g = γ0·V = ${{Vg = V*1000#0}} N 作用于验算边缘):
${{let fcu = tableValue('混凝土强度表', 'fcuk', '名称', GRADE)}}$""" + edge_shear(p, "CR", "fcu") + f"""(${{CR ? '开裂' : '不开裂'}}混凝土, ${{ST == 1 ? '结构构件' : '非结构构件'}})
V_Rd,c = V_Rk,c/γ_Rc,V = ${{VRkc#0}}/${{DC_A145GRCV[ST]}} = ${{VRdc = VRkc/DC_A145GRCV[ST]#0}} N (JGJ 145-2013 表4.3.10)
${{let {p}VRDC = VRdc; {p}SHEARLESS = STEELOK and Vg <= VRdc ? 1 : 0}}$
V_sd^g = ${{Vg#0}} N ${{if Vg <= VRdc}}≤${{else}}>${{end}} V_Rd,c = ${{VRdc#0}} N, 混凝土边缘受剪承载力${{Vg <= VRdc ? '满足' : '不满足'}}要求
${{else}}$
{NORB}.
${{let {p}VRD = 1; {p}VRDC = 1; {p}SHEARLESS = 0}}$
${{end}}$
${{if {p}SHEARLESS}}植筋受剪承载力满足要求.${{else}}植筋受剪承载力不满足要求.${{end}}
""")
row("chembolt", p + "COMPCHECK", "化学植筋拉剪复合受力验算", RB + f"""
${{if OKL}}$
钢材破坏: (N_sd^h/N_Rd)^2 + (V_sd^h/V_Rd)^2 = (${{Nh#0}}/${{{p}NRD#0}})^2 + (${{Vh#0}}/${{{p}VRD#0}})^2 = ${{β = (Nh/{p}NRD)^2 + (Vh/{p}VRD)^2#3}} ${{if β <= 1}}≤${{else}}>${{end}} 1
混凝土破坏 (JGJ 145-2013 第6.3节): 受拉 β_N = N_sd^h/N_Rd,gc = ${{Nh#0}}/${{{p}NRDGC#0}} = ${{βN = max(Nh, 0)/{p}NRDGC#3}} (胶与混凝土的粘结, 孔壁), 受剪 β_V = V_sd^g/V_Rd,c = ${{V*1000#0}}/${{{p}VRDC#0}} = ${{βV = V*1000/{p}VRDC#3}} (混凝土楔形体)
β_N^1.5 + β_V^1.5 = ${{βN#3}}^1.5 + ${{βV#3}}^1.5 = ${{βc = βN^DC_A145COMB[2] + βV^DC_A145COMB[2]#3}} ${{if βc <= 1}}≤${{else}}>${{end}} 1
${{let {p}COMPLESS = β <= 1 and βc <= 1 ? 1 : 0}}$
${{else}}$
{NORB}.
${{let {p}COMPLESS = 0}}$
${{end}}$
${{if {p}COMPLESS}}植筋拉剪复合受力满足要求.${{else}}植筋拉剪复合受力不满足要求.${{end}}
""")
row("chembolt", p + "BASECHECK", "化学植筋构造要求验算", RB + f"""
${{let cmin = min({p}C1, {p}C2, {p}C3, {p}C4); smin = n >= 2 ? boltMinSpacing(L) : 1e9; hefmin = max(DC_A145REBAR[1]*d, DC_A145REBAR[2]); dfmax = 0}}$
${{for k, dk in DC_A145DFD}}${{if dk == d}}${{let dfmax = DC_A145DF[k]}}${{end}}${{end}}$
锚固深度 h_ef = ${{hef}} mm ${{if hef >= hefmin}}≥${{else}}<${{end}} max(10d, 100) = ${{hefmin#0}} mm; 基材厚度 h = ${{h}} mm ${{if h > hef}}>${{else}}≤${{end}} h_ef
${{let ks = DC_REBARBOND[1]; kc = DC_REBARBOND[2]}}$
${{if n >= 2}}植筋最小间距 s = ${{smin#1}} mm ${{if smin >= ks*d}}≥${{else}}<${{end}} ${{ks}}d = ${{ks*d#0}} mm${{else}}单根植筋, 无间距要求${{end}}; 最小边距 c = ${{cmin}} mm ${{if cmin >= kc*d}}≥${{else}}<${{end}} ${{kc}}d = ${{kc*d#1}} mm (f_bd 取值的构造条件, GB 50367-2013 表15.2.4)
${{if dfmax > 0}}底板孔径 d_f = ${{{p}Df}} mm ${{if {p}Df <= dfmax}}≤${{else}}>${{end}} [d_f] = ${{dfmax}} mm (d = ${{d}} mm, JGJ 145-2013 表5.3.1: 孔径不大于此值时剪力由各植筋共同承担${{if {p}Df > dfmax}}; 孔径过大, 植筋不能共同受剪${{end}})${{else}}底板孔径 d_f = ${{{p}Df}} mm: JGJ 145-2013 表5.3.1 没有 d = ${{d}} mm 的孔径限值, 不能确认剪力由各植筋共同承担${{end}}
${{let HOLEOK = dfmax > 0 and {p}Df <= dfmax; {p}BASECHECKLESS = hef >= hefmin and h > hef and smin >= ks*d and cmin >= kc*d and HOLEOK ? 1 : 0}}$
${{let {p}LBFORCE = round({p}SAFERATIO*Nh/1000, 2)}}$
${{if Nh > 0}}现场拉拔试验荷载 N = ${{{p}SAFERATIO}}×N_sd^h = ${{{p}LBFORCE}} kN${{else}}植筋不受拉 (N_sd^h = 0): 现场拉拔试验荷载不能由植筋拉力确定, 应按 JGJ 145-2013 锚固质量检验的规定确定${{end}}
${{if {p}BASECHECKLESS}}植筋构造要求满足.${{else}}植筋构造要求不满足.${{end}}
""")

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "templates")
    for name, rows in files.items():
        with open(os.path.join(out, name + ".txt"), "w", encoding="utf-8") as f:
            f.write(HEADER[name] + "\n" + "\n".join(rows))
