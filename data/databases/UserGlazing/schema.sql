-- 玻璃数据库 UserGlazing.mdb: the glass build-ups the glass objects choose from, their panes
-- and coatings. Thicknesses in mm; U in W/(m²·K); optical values as fractions.

-- Monolithic panes: kind and thickness with their optical and thermal properties.
CREATE TABLE 玻璃原片表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,
  名称 TEXT NOT NULL UNIQUE,
  玻璃种类 TEXT NOT NULL,
  厚度 REAL NOT NULL CHECK (厚度 > 0),
  可见光透射比 REAL NOT NULL,
  可见光反射比 REAL NOT NULL,
  太阳光直接透射比 REAL NOT NULL,
  太阳光直接反射比 REAL NOT NULL,
  表面发射率 REAL NOT NULL,
  导热系数 REAL NOT NULL,     -- W/(m·K)
  重力密度 REAL NOT NULL,     -- kN/m³
  依据 TEXT NOT NULL
);

-- Coatings and the emissivity of the coated face.
CREATE TABLE 镀膜表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,
  名称 TEXT NOT NULL UNIQUE,
  膜系 TEXT NOT NULL,
  镀膜方式 TEXT NOT NULL,
  膜面发射率 REAL NOT NULL CHECK (膜面发射率 > 0 AND 膜面发射率 < 1),
  依据 TEXT NOT NULL
);

-- Build-ups in the terms of the glass pane object: structure 0 single, 1 insulating,
-- 2 laminated, 3 three-layer; the five thicknesses outer pane, first middle layer (cavity or
-- interlayer), middle pane, last middle layer, inner pane, 0 where the structure has no such
-- layer, and no kind or material (NULL) for a pane or layer it does not have. 镀膜ID 0: uncoated; 镀膜面 numbers the glass faces from outside, 1 to 6.
CREATE TABLE 玻璃构造表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,
  名称 TEXT NOT NULL UNIQUE,
  构造类型 INTEGER NOT NULL CHECK (构造类型 BETWEEN 0 AND 3),
  外片厚度 REAL NOT NULL,
  中间层厚度 REAL NOT NULL,
  中片厚度 REAL NOT NULL,
  末中间层厚度 REAL NOT NULL,
  内片厚度 REAL NOT NULL,
  外片种类 TEXT NOT NULL,
  中片种类 TEXT,
  内片种类 TEXT,
  中间层材料 TEXT,
  末中间层材料 TEXT,
  镀膜ID INTEGER NOT NULL,
  镀膜面 INTEGER NOT NULL,
  传热系数 REAL NOT NULL,
  可见光透射比 REAL NOT NULL,
  太阳能总透射比 REAL NOT NULL,
  遮阳系数 REAL NOT NULL,
  依据 TEXT NOT NULL
);
