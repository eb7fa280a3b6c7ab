-- Main data database PylexTem.lib: the tables the kernel reads and the table editors maintain.
-- Columns and their meaning: docs/data.md. Rows: one <table>.csv per table beside this file.

-- The schema's version: raised with every table or column added, so that the program brings a
-- user's copy of an earlier version to this one and refuses one of a later version. What the
-- program's copy has beyond the first schema (kept in app/shell/src/MainDataUpgrade.cpp) is what
-- an upgrade may add; a table or column is never taken out.
PRAGMA user_version = 3;

-- Strength tables (docs/strength-tables.md). Strengths in N/mm², E and G in N/mm², midu/density
-- in kN/m³, a in 1/°C, thicknesses in mm; a row applies to 最小厚度 < t <= 最大厚度.
-- 来源: empty for the code's values as shipped; the table editor writes "用户修改" into a row whose
-- values the user changed and "用户添加" into a row the user added, so a book never cites a code
-- for a value the user gave.
-- fy: the yield strength of the band (GB 50017-2017 表4.4.1), which the stability factor reads by
-- materialValue; the table editor leaves it as it is.
CREATE TABLE 钢材强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, 最小厚度 REAL, 最大厚度 REAL,
  压弯拉强度 REAL, 抗剪强度 REAL, 端面承压 REAL, E REAL, G REAL, midu REAL, v REAL, a REAL, 来源 TEXT, fy REAL);
CREATE TABLE 铝材强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, 状态 TEXT, 最小厚度 REAL, 最大厚度 REAL,
  f REAL, fv REAL, fce REAL, E REAL, G REAL, midu REAL, v REAL, a REAL, CODEID INTEGER, 来源 TEXT);
-- fcuk: the standard value of the cube compressive strength f_cu,k that names the grade.
CREATE TABLE 混凝土强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, fc REAL, ft REAL, E REAL, G REAL,
  midu REAL, v REAL, a REAL, fcuk REAL);
CREATE TABLE 花岗石板强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, ft REAL, fv REAL, E REAL,
  density REAL, v REAL, a REAL);
CREATE TABLE 木材强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, fls REAL, flh REAL, fy REAL, fv REAL,
  E REAL, midu REAL, v REAL, a REAL, G REAL);
CREATE TABLE 塑料强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, f REAL, fv REAL, fce REAL, E REAL,
  midu REAL, v REAL, a REAL, G REAL);
CREATE TABLE 玻璃强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, CODEID INTEGER, 最小厚度 REAL,
  最大厚度 REAL, fg REAL, fe REAL, E REAL, midu REAL, v REAL, a REAL);
-- 表面形状: 光圆 or 带肋, the bar's surface, which the anchorage checks read (GB 50010-2010 表4.2.2-1).
CREATE TABLE 钢筋强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, fy REAL, fyc REAL, E REAL, 表面形状 TEXT);
-- Nominal thicknesses (mm) of each glass kind, the glass pane's thickness choices.
CREATE TABLE 玻璃参数 (IID INTEGER PRIMARY KEY, 名称 TEXT, 厚度 REAL);
CREATE TABLE 结构胶强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, f1 REAL, f2 REAL);
CREATE TABLE 锚栓强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, fut REAL, fyt REAL, fud REAL);
CREATE TABLE 后切底锚栓强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, fut REAL, fyt REAL, fud REAL);
-- Rivets by steel grade: design strengths in tension (head pull-off) and in shear, for class I and
-- class II holes (N/mm²).
CREATE TABLE 铆钉强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, ft REAL, fv1 REAL, fv2 REAL);
-- Kinds of chemical anchors by the characteristic bond strength they are calculated with, in
-- cracked and uncracked concrete (N/mm²); 来源 says where the values come from.
CREATE TABLE 化学锚栓类别表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 开裂 REAL, 不开裂 REAL, 来源 TEXT);
-- Product values of mechanical (expansion and undercut) anchors, by kind, diameter and effective
-- depth (mm): the characteristic pull-out resistance in cracked and uncracked concrete (kN), the
-- critical edge distance of splitting and the smallest member thickness (mm); 来源 names where the
-- row's values come from (a product's approval, or a typical value to be checked against it).
CREATE TABLE 机械锚栓拔出承载力表 (IID INTEGER PRIMARY KEY, 类型 TEXT, 直径 REAL, 有效锚固深度 REAL,
  开裂 REAL, 不开裂 REAL, 劈裂临界边距 REAL, 最小厚度 REAL, 来源 TEXT);
CREATE TABLE 不锈钢螺栓强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, ft REAL, fv REAL, fc REAL);
CREATE TABLE 螺栓强度表 (IID INTEGER PRIMARY KEY, 类型 TEXT, 等级 TEXT, ft REAL, fv REAL, fc REAL);
CREATE TABLE 高强度螺栓预拉力表 (IID INTEGER PRIMARY KEY, 等级 TEXT, 直径 REAL, P REAL);
CREATE TABLE 抗滑移系数表 (IID INTEGER PRIMARY KEY, 钢材牌号 TEXT, 处理方法 TEXT, 系数 REAL);
-- Bolt connection rules of GB 50017-2017: the hole-type factor k of slip-critical bolts, and the
-- limits of bolt spacing and edge distance as multiples of the hole diameter d0 and of the
-- thickness t of the thinner outer plate (the maximum is the smaller of 最大d0·d0 and 最大t·t).
CREATE TABLE 高强度螺栓孔型系数表 (IID INTEGER PRIMARY KEY, 孔型 TEXT, k REAL);
CREATE TABLE 螺栓孔距边距表 (IID INTEGER PRIMARY KEY, 项目 TEXT, 方向 TEXT, 条件 TEXT,
  最小d0 REAL, 最大d0 REAL, 最大t REAL);
-- Bolt materials by the name a bolt group stores ("种类-等级"), with the keys of their strength rows;
-- thread pitches for the stressed section A_e of bolts and anchors; the bond strength of bonded
-- rebars by concrete grade.
CREATE TABLE 螺栓材料表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 类型 TEXT, 等级 TEXT, 性能等级 TEXT, 连接 TEXT);
CREATE TABLE 螺纹螺距表 (IID INTEGER PRIMARY KEY, 直径 REAL, 螺距 REAL);
-- Clearance holes of bolts and screws by nominal diameter (the hole a clamp's section loses).
CREATE TABLE 螺栓孔径表 (IID INTEGER PRIMARY KEY, 直径 REAL, 孔径 REAL);
CREATE TABLE 植筋粘结强度表 (IID INTEGER PRIMARY KEY, 混凝土 TEXT, fbd REAL);

-- The building climate zones (GB 50178) of the tropical-storm and typhoon regions, in which the
-- water tightness of a curtain wall's fixed part takes the full value of GB/T 21086-2007 5.1.2.
CREATE TABLE 水密性能地区表 (IID INTEGER PRIMARY KEY, 气候区 TEXT, 地区 TEXT, 规范 TEXT, 条文 TEXT);
-- The provinces part of which lies in those zones: where a project's zone is not the city's own
-- (风压数据.气候分布), a site in one of them takes the typhoon region's value.
CREATE TABLE 台风地区省份表 (IID INTEGER PRIMARY KEY, 省名 TEXT, 气候区 TEXT, 规范 TEXT, 条文 TEXT);

-- Site data: provinces and the cities of GB 50009-2012 附录E (风压数据.SID = 省表.IID). Pressures in
-- kN/m², temperatures in °C, 海拔 in m; 雪荷载分区 1-3 (Ⅰ-Ⅲ), NULL where the code gives none.
CREATE TABLE 省表 (IID INTEGER PRIMARY KEY, 省名 TEXT);
CREATE TABLE 风压数据 (IID INTEGER PRIMARY KEY, SID INTEGER, 城市 TEXT, 海拔 REAL,
  十年风压 REAL, 基本风压 REAL, 百年风压 REAL, 十年雪压 REAL, 雪荷载 REAL, 百年雪压 REAL,
  最低气温 REAL, 最高气温 REAL, 年温差 REAL, 雪荷载分区 INTEGER, 气候分布 TEXT);

-- Design codes: 规范表 lists the codes a project may choose for its aluminium and glass strengths
-- (the strength tables' CODEID); 标准规范表 the codes the calculation books cite, with OPERWORD bit k
-- set when the code applies to facade kind k (0 框式幕墙 … 11 热工).
CREATE TABLE 规范表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 标准号 TEXT, ALUM INTEGER, GLASS INTEGER);
CREATE TABLE 标准规范表 (IID INTEGER PRIMARY KEY, CODENAME TEXT, CODENUMBER TEXT, CODEYEAR INTEGER,
  OPERWORD INTEGER, REMARK TEXT);

-- Gas properties of glazing cavities: 密度 kg/m³, 动态黏度 10⁻⁵ Pa·s, 热导率 10⁻² W/(m·K),
-- 比热 kJ/(kg·K), at 温度 °C.
CREATE TABLE 气体特性表 (IID INTEGER PRIMARY KEY, 气体 TEXT, 温度 REAL, 密度 REAL, 动态黏度 REAL,
  热导率 REAL, 比热 REAL);

-- Thermal materials: 导热系数 W/(m·K), 表面发射率 (hemispherical, 0-1), 目录ID = 材料类别表.ID.
-- Frequency: how much the material has been used lately in thermal models (the thermal node
-- dialog lists the most used first); a shipped database has used none, so the rows leave it 0.
CREATE TABLE 材料类别表 (ID INTEGER PRIMARY KEY, 名称 TEXT, 备注 TEXT);
CREATE TABLE 材料导热系数表 (ID INTEGER PRIMARY KEY, 名称 TEXT, 导热系数 REAL, 表面发射率 REAL,
  目录ID INTEGER, Frequency INTEGER NOT NULL DEFAULT 0);

-- Plate materials of the panel analysis: E N/mm², RHO kN/m³, ALPHA 10⁻⁵/°C.
CREATE TABLE 板材分析数据表 (ID INTEGER PRIMARY KEY, NAME TEXT, E REAL, NU REAL, RHO REAL, ALPHA REAL);

-- Structural sealant movement capability (fractions): under temperature and under earthquake.
CREATE TABLE 结构胶参数 (IID INTEGER PRIMARY KEY, 名称 TEXT, 温差变位 REAL, 地震变位 REAL);

-- Stainless tie rods: N/mm² and 1/°C; 安全系数 divides the yield strength.
CREATE TABLE 拉杆参数表 (IID INTEGER PRIMARY KEY, 名称 TEXT, GBNUM TEXT, ASTM TEXT, 弹性模量 REAL,
  膨胀系数 REAL, 泊松比 REAL, 屈服强度 REAL, 抗拉强度 REAL, 抗剪强度 REAL, 安全系数 REAL);

-- Cables: 弹性模量 N/mm², 金属面积 mm², diameters mm, 破断拉力 kN; 安全系数 divides the breaking force.
CREATE TABLE 拉索参数表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 弹性模量 REAL, 膨胀系数 REAL, 泊松比 REAL,
  安全系数 REAL, 金属面积 REAL, 钢丝直径 REAL, 绞线直径 REAL, 破断拉力 REAL);

-- Welds: design strengths of welds by steel, electrode and thickness band (N/mm²), and the
-- coefficients of fillet-weld calculations, each with its clause.
CREATE TABLE 焊缝强度表 (IID INTEGER PRIMARY KEY, 钢材牌号 TEXT, 焊条型号 TEXT, 最小厚度 REAL,
  最大厚度 REAL, fcw REAL, ftw REAL, ftw3 REAL, fvw REAL, ffw REAL);
CREATE TABLE 焊缝计算系数表 (IID INTEGER PRIMARY KEY, 符号 TEXT, 名称 TEXT, 值 REAL, 出处 TEXT);
-- Design constants of the member checks: 名称 is the interpreter name each check point defines,
-- 数值 a literal of the calculation language (a number or a list), with its code and clause.
CREATE TABLE 设计常数表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 数值 TEXT, 单位 TEXT, 规范 TEXT,
  条文 TEXT, 说明 TEXT);

-- Which column of the axial-compression stability table a member's material reads: 组 indexes the
-- φ rows of 设计常数表 (1 DC_PHIST, 2 DC_PHIQ345, 3 DC_PHIAL, 4 DC_PHIAL2, 5 DC_PHIAL3); a material
-- without a row has no φ, and the stability check says so instead of borrowing another's.
CREATE TABLE 稳定系数分组表 (IID INTEGER PRIMARY KEY, 材料 TEXT, 组 INTEGER, 栏 TEXT, 规范 TEXT, 条文 TEXT);

-- The width-to-thickness limits of a transom's section plates by member material: one column per
-- edge condition (free outstand, stiffened along both edges); a material without a row has none.
CREATE TABLE 宽厚比限值表 (IID INTEGER PRIMARY KEY, 材料 TEXT, 自由挑出 REAL, 两边加劲 REAL, 栏 TEXT, 规范 TEXT,
  条文 TEXT);

-- Calculation templates: one row per step symbol, loaded from data/templates/*.txt.
CREATE TABLE 计算模板 (IID INTEGER PRIMARY KEY, SYMBOL TEXT, TITLE TEXT, CONTEXT TEXT);
-- Every step of every check point finds its template by symbol; without the index each look-up
-- reads the whole table with all the template texts.
CREATE INDEX 计算模板_SYMBOL ON 计算模板 (SYMBOL);
