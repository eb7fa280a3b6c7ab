#pragma once
// What the thermal tests share: a small template database with the two thermal tables, and
// counts of the drawing's entities.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "sketchlib/ADO.h"

namespace thermtest {

namespace fs = std::filesystem;

// A template database with the two thermal tables: categories 金属 (1), 隔热材料 (3) and 气体
// (7, no materials); nylon has been used before (Frequency 4), so it heads its category's list.
inline void makeTemplate(const fs::path& file, CADOEXDatabase& db) {
  ASSERT_TRUE(db.Create(file.string().c_str())) << db.GetLastErrorString();
  ASSERT_TRUE(db.Execute("CREATE TABLE 材料类别表 (ID INTEGER PRIMARY KEY, 名称 TEXT, 备注 TEXT)"));
  ASSERT_TRUE(db.Execute("CREATE TABLE 材料导热系数表 (ID INTEGER PRIMARY KEY, 名称 TEXT, 导热系数 REAL, "
                         "表面发射率 REAL, 目录ID INTEGER, Frequency INTEGER NOT NULL DEFAULT 0)"));
  ASSERT_TRUE(db.Execute("INSERT INTO 材料类别表 (ID, 名称) VALUES (1, '金属'), (3, '隔热材料'), (7, '气体')"));
  ASSERT_TRUE(db.Execute("INSERT INTO 材料导热系数表 (ID, 名称, 导热系数, 目录ID, Frequency) VALUES "
                         "(1, '铝合金型材(粉末喷涂或氟碳喷涂)', 203, 1, 0), (2, '铝合金型材(阳极氧化)', 203, 1, 0), "
                         "(11, '聚酰胺66加25%玻璃纤维(PA66GF25)', 0.3, 3, 0), (12, '聚酰胺(尼龙)', 0.25, 3, 4)"));
}

inline std::vector<long long> frequencies(CADOEXDatabase& db) {
  std::vector<long long> out;
  CADOStatement q(db, "SELECT Frequency FROM 材料导热系数表 ORDER BY ID");
  while (q.Step()) out.push_back(q.GetColumn(0).AsInteger());
  return out;
}

inline int modelSpaceCount(AcDbDatabase& db, const char* type = nullptr) {
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
  AcDbBlockTableRecordIterator* it = nullptr;
  ms->newIterator(it);
  int n = 0;
  for (; !it->done(); it->step()) {
    AcDbEntity* e = nullptr;
    if (it->getEntity(e, AcDb::kForRead) != Acad::eOk) continue;
    if (!type || std::string(e->dxfTypeName()) == type) ++n;
    e->close();
  }
  delete it;
  ms->close();
  return n;
}

}  // namespace thermtest
