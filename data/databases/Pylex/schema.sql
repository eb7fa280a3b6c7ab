-- 型材图库 Pylex.lib at schema version 8: the folder tree, the library items (a drawing and its
-- slide), the section properties of the profiles, the thermally broken (composite) profiles, the
-- materials' unit weights and the schema version. Column order is that of every library file:
-- the library tools copy rows between two libraries column by column by position.

CREATE TABLE 图库目录表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,
  名称 TEXT,            -- at most 100 characters
  PARENTIID INTEGER,    -- 0 for a root folder
  CANDEL INTEGER,
  ISDEL INTEGER,
  TYPE INTEGER
);
CREATE INDEX 图库目录表_PARENTIID ON 图库目录表 (PARENTIID);

CREATE TABLE 图库数据表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,
  名称 TEXT,            -- at most 250 characters
  目录ID INTEGER,
  SLD BLOB,             -- slide file, as the slide command writes it
  DWG BLOB,             -- drawing file, bzip2-compressed
  BREP BLOB,
  CANDEL INTEGER,
  ISDEL INTEGER,
  REMARK TEXT DEFAULT ''
);
CREATE INDEX 图库数据表_目录ID ON 图库数据表 (目录ID);

CREATE TABLE 型材参数表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,
  图形ID INTEGER,
  标志 TEXT,            -- "HL" profile, "GRXC" composite, "SUB" part of a composite
  IZ REAL, IY REAL,     -- cm⁴
  WZ1 REAL, WZ2 REAL, WY1 REAL, WY2 REAL, SZ REAL, SY REAL,  -- cm³
  AREA REAL,            -- cm²
  T REAL,               -- mm
  CX REAL DEFAULT 0.0, CY REAL DEFAULT 0.0, PERIM REAL DEFAULT 0.0  -- mm
);
CREATE INDEX 型材参数表_图形ID ON 型材参数表 (图形ID);

CREATE TABLE 版本描述表 (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  主版本 INTEGER,
  版本字串 TEXT,
  版本描述 TEXT
);

CREATE TABLE 复合型材参数表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,  -- 编号信息
  MAINID INTEGER NOT NULL,                -- 主编号信息
  SUBID1 INTEGER NOT NULL,                -- TOP
  SUBID2 INTEGER NOT NULL,                -- MID
  SUBID3 INTEGER NOT NULL,                -- BOT
  LENGTH REAL NOT NULL DEFAULT 4.0,       -- Calc Length, m
  IZ REAL, IY REAL, WZ1 REAL, WZ2 REAL, WY1 REAL, WY2 REAL, SZ REAL, SY REAL,
  AREA REAL, T REAL, CX REAL, CY REAL, PERIM REAL,
  REMARK TEXT DEFAULT '',                 -- 增加图形的备注信息
  C REAL,                                 -- 隔热条弹性值 c, N/mm² (纵向剪切试验); NULL: 不考虑组合作用
  CSOURCE TEXT DEFAULT ''                 -- c 的来源 (产品试验报告等)
);

CREATE TABLE 材料特性表 (
  IID INTEGER PRIMARY KEY AUTOINCREMENT,  -- 编号信息
  NAME TEXT NOT NULL CHECK (NAME <> ''),  -- 材料名称, at most 128 characters
  DENSITY REAL DEFAULT 28.0,              -- 密度, kN/m³
  REMARK TEXT DEFAULT ''                  -- 备注信息
);
