#pragma once
// A library file with the items the remark tests look at.
#include <gtest/gtest.h>

#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>

#include "LibraryFixtures.h"

// A library with a profile (7, with section values), a thermal-break profile (8, with a row in
// both property tables), an item without properties (9) and one without a remark (10).
struct RemarkLibrary {
  libfixture::TempDir dir;
  CADOEXDatabase db;
  RemarkLibrary() {
    const auto file = dir / "Pylex.lib";
    EXPECT_TRUE(profilelib::WriteEmptyLibrary(file));
    EXPECT_TRUE(db.Open(file.c_str()));
    EXPECT_TRUE(db.Execute(
        "INSERT INTO 图库数据表 (IID, 名称, 目录ID, ISDEL, CANDEL, REMARK) VALUES"
        " (7, 'GR-60', 1, 0, 1, '60立柱  '), (8, 'GRXC-1', 3, 0, 1, '隔热立柱'),"
        " (9, 'plain', 2, 0, 1, 'no values'), (10, 'bare', 1, 0, 1, NULL);"
        "INSERT INTO 型材参数表 (图形ID, 标志, IZ, IY, WZ1, WZ2, WY1, WY2, SZ, SY, AREA, T, CX, CY, PERIM) VALUES"
        " (7, 'HL', 120.5, 45.25, 30.1, 28.9, 15.2, 15.3, 18.75, 9.5, 8.125, 2.5, 30, 40.5, 1234.5),"
        " (8, 'GRXC', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);"
        "INSERT INTO 复合型材参数表 (MAINID, SUBID1, SUBID2, SUBID3, LENGTH, IZ, IY, WZ1, WZ2, WY1, WY2, SZ, SY, AREA, T, CX, CY, PERIM) VALUES"
        " (8, 11, 12, 13, 4.5, 300, 100, 50, 49, 20, 21, 33, 12, 15, 3, 35, 45, 2000)"))
        << db.GetLastErrorString();
  }
};
