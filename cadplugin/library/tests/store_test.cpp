// Storing new library items: a drawing, a profile with its section row, and a thermally broken
// profile with its parts and its effective properties; names free in a folder; the stored drawing
// written out for insertion.
#include "LibraryFixtures.h"

#include <LibraryStore.h>
#include <profilelib/LibraryEdit.h>
#include <profilelib/LibrarySchema.h>

#include <bzlib.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace libfixture;
using namespace profilelib;

namespace {

struct Library {
  TempDir dir;
  CADOEXDatabase db;
  std::vector<std::string> printed;
  StorePrint print = [this](const std::string& t) { printed.push_back(t); };
  int folder = 0;
  Library() {
    EXPECT_TRUE(WriteEmptyLibrary(dir / "Pylex.lib"));
    EXPECT_TRUE(db.Open((dir / "Pylex.lib").c_str()));
    folder = AddNamedDirectory(db, 1, "铝型材");
  }
  ItemFiles Files(const std::string& tag, ProfileParams record) {
    ItemFiles f{dir / (tag + ".sld"), dir / (tag + ".dwg"), std::move(record)};
    std::ofstream(f.slide, std::ios::binary) << "AutoCAD Slide\r\n\x1a" << tag;
    std::ofstream(f.drawing, std::ios::binary) << "BZh1" << tag;
    return f;
  }
  double Value(const std::string& sql, int id) {
    CADOStatement st(db, sql);
    st.Bind(1, id);
    return st.Step() ? st.GetColumn(0).AsReal() : -1;
  }
  long long Count(const std::string& sql) {
    CADOStatement st(db, sql);
    return st.Step() ? st.GetColumn(0).AsInteger() : -1;
  }
};

ProfileParams Record(const std::string& name, const std::string& flag) {
  ProfileParams p;
  p.name = name;
  p.flag = flag;
  p.ix = 104.167, p.iy = 416.667, p.wxTop = p.wxBottom = 41.667, p.wyLeft = p.wyRight = 83.333;
  p.sx = 31.25, p.sy = 62.5, p.area = 50, p.perimeter = 300, p.thickness = 3, p.cx = 50, p.cy = 25;
  return p;
}

}  // namespace

TEST(LibraryStore, AddsDrawingsAndProfilesWithTheirFilesAndSectionRows) {
  Library lib;
  struct Case {
    std::string name, flag;
    long long sectionRows;
  };
  for (const Case& c : {Case{"立柱A", "HL", 1}, Case{"图块B", "NONE", 0}}) {
    const ItemFiles f = lib.Files(c.name, Record(c.name, c.flag));
    const int id = AddProfile(lib.db, lib.folder, f, lib.print);
    ASSERT_GT(id, 0) << c.name;
    CADOStatement st(lib.db, "SELECT 名称, 目录ID, SLD, DWG, CANDEL, ISDEL FROM 图库数据表 WHERE IID = ?");
    st.Bind(1, id);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.GetColumn(0).AsText(), c.name);
    EXPECT_EQ(st.GetColumn(1).AsInteger(), lib.folder);
    EXPECT_EQ(st.GetColumn(2).Bytes(), ReadBytes(f.slide));
    EXPECT_EQ(st.GetColumn(3).Bytes(), ReadBytes(f.drawing));
    EXPECT_EQ(st.GetColumn(4).AsInteger(), 1);
    EXPECT_EQ(st.GetColumn(5).AsInteger(), 0);
    EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 型材参数表 WHERE 图形ID = " + std::to_string(id)), c.sectionRows);
    if (c.sectionRows) {
      EXPECT_DOUBLE_EQ(lib.Value("SELECT IZ FROM 型材参数表 WHERE 图形ID = ?", id), 104.167);
      EXPECT_DOUBLE_EQ(lib.Value("SELECT PERIM FROM 型材参数表 WHERE 图形ID = ?", id), 300);
      EXPECT_DOUBLE_EQ(lib.Value("SELECT T FROM 型材参数表 WHERE 图形ID = ?", id), 3);
    }
  }
  EXPECT_TRUE(lib.printed.empty());
  // Names are compared without regard to letter case, within the folder only.
  EXPECT_FALSE(NameIsFree(lib.db, lib.folder, "立柱a"));
  EXPECT_TRUE(NameIsFree(lib.db, 1, "立柱A"));
  EXPECT_TRUE(NameIsFree(lib.db, lib.folder, "立柱C"));
}

TEST(LibraryStore, AFailedStoreLeavesTheLibraryAsItWas) {
  Library lib;
  ItemFiles noSlide = lib.Files("甲", Record("甲", "HL"));
  std::filesystem::remove(noSlide.slide);
  EXPECT_EQ(AddProfile(lib.db, lib.folder, noSlide, lib.print), 0);
  ASSERT_FALSE(lib.printed.empty());
  EXPECT_EQ(lib.printed.back(), "\n执行插入记录完成!!!未知错误!!!所有动作被撤销!!!");

  // The section row cannot be written: the item row goes too.
  ASSERT_TRUE(lib.db.Execute("ALTER TABLE 型材参数表 RENAME TO 旧参数表"));
  EXPECT_EQ(AddProfile(lib.db, lib.folder, lib.Files("乙", Record("乙", "HL")), lib.print), 0);
  EXPECT_EQ(lib.printed.back(), "\n型材参数写入错误!!!所有动作被撤销!!!");
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 图库数据表"), 0);
  EXPECT_FALSE(lib.db.InTransaction());
}

TEST(LibraryStore, ThermallyBrokenProfileWithItsPartsAndEffectiveInertia) {
  Library lib;
  // Two aluminium parts of I = 20 cm⁴, A = 4 cm², 30 mm above and below the whole's centroid
  // (a = 3 cm), on the same vertical axis; the whole's fibres lie 4 cm and 5 cm from its axes.
  auto part = [](const char* name, double cy) {
    ProfileParams p;
    p.name = name, p.flag = "SUB", p.ix = 20, p.iy = 7, p.area = 4, p.cx = 10, p.cy = cy;
    return p;
  };
  ProfileParams whole = part("隔热甲", 0);
  whole.flag = "GRXC", whole.ix = 112, whole.iy = 15, whole.wxTop = 28, whole.wxBottom = 28, whole.wyLeft = 3,
  whole.wyRight = 3, whole.area = 9, whole.sx = 12, whole.thickness = 2;
  ProfileParams mid = part("隔热甲MID", 0);
  mid.ix = 0.5, mid.area = 1;
  const int row = AddComposite(lib.db, lib.folder, lib.Files("w", whole), lib.Files("u", part("隔热甲UP", 30)),
                               lib.Files("d", part("隔热甲DOWN", -30)), lib.Files("m", mid), lib.print);
  ASSERT_GT(row, 0);
  EXPECT_TRUE(lib.printed.empty());
  // Only the whole is listed in the folder; the parts belong to no folder.
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = " + std::to_string(lib.folder)), 1);
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = 0"), 3);
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 型材参数表"), 4);
  CADOStatement st(lib.db,
                   "SELECT M.名称, U.名称, D.名称, B.名称, C.LENGTH, C.IZ, C.IY, C.WZ1, C.WZ2, C.WY1, C.SZ, C.T "
                   "FROM 复合型材参数表 C, 图库数据表 M, 图库数据表 U, 图库数据表 B, 图库数据表 D "
                   "WHERE C.IID = ? AND M.IID = C.MAINID AND U.IID = C.SUBID1 AND B.IID = C.SUBID2 AND D.IID = C.SUBID3");
  st.Bind(1, row);
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.GetColumn(0).AsText(), "隔热甲");
  EXPECT_EQ(st.GetColumn(1).AsText(), "隔热甲UP");
  EXPECT_EQ(st.GetColumn(2).AsText(), "隔热甲DOWN");
  EXPECT_EQ(st.GetColumn(3).AsText(), "隔热甲MID") << "SUBID2 is the strip";
  EXPECT_DOUBLE_EQ(st.GetColumn(4).AsReal(), 4.0);
  // Is = 20 + 20 + 4·3² + 4·3² = 112; ν = 72/112; λ² = 6²·80·4²·10⁴ / (70000·112·ν(1−ν)) = 256;
  // C = 256/(π² + 256) = 0.96288; I_ef = 112(1 − ν)/(1 − νC) = 40/0.38101 = 104.985 cm⁴.
  EXPECT_NEAR(st.GetColumn(5).AsReal(), 104.985, 0.001);
  // About the vertical axis the parts have no lever arm: I = 7 + 7.
  EXPECT_NEAR(st.GetColumn(6).AsReal(), 14, 1e-9);
  EXPECT_NEAR(st.GetColumn(7).AsReal(), 104.985 / 4, 0.001) << "fibre 112/28 = 4 cm";
  EXPECT_NEAR(st.GetColumn(8).AsReal(), 104.985 / 4, 0.001);
  EXPECT_NEAR(st.GetColumn(9).AsReal(), 14.0 / 5, 1e-9) << "fibre 15/3 = 5 cm";
  EXPECT_DOUBLE_EQ(st.GetColumn(10).AsReal(), 12);
  EXPECT_DOUBLE_EQ(st.GetColumn(11).AsReal(), 2);

  // A new length rewrites the composite row only: at 8 m λ² = 1024, I_ef = 110.108 cm⁴.
  const int main = static_cast<int>(lib.Value("SELECT MAINID FROM 复合型材参数表 WHERE IID = ?", row));
  UpdateComposite(lib.db, main, 8.0, lib.print);
  EXPECT_NEAR(lib.Value("SELECT IZ FROM 复合型材参数表 WHERE IID = ?", row), 110.108, 0.001);
  EXPECT_DOUBLE_EQ(lib.Value("SELECT LENGTH FROM 复合型材参数表 WHERE IID = ?", row), 8.0);
  EXPECT_DOUBLE_EQ(lib.Value("SELECT IZ FROM 型材参数表 WHERE 图形ID = ?", main), 112);
  UpdateComposite(lib.db, main + 100, 8.0, lib.print);
  ASSERT_FALSE(lib.printed.empty());
  EXPECT_EQ(lib.printed.back(), "\n更新隔热型材截面参数错误!");

  // Deleting the whole takes its record, its three parts and all four section rows with it; a
  // plain profile beside it stays.
  ASSERT_GT(AddProfile(lib.db, lib.folder, lib.Files("p", Record("立柱", "HL")), lib.print), 0);
  ASSERT_TRUE(DeleteDrawing(lib.db, main));
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 复合型材参数表"), 0);
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 图库数据表 WHERE 名称 = '立柱'"), 1);
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 图库数据表"), 1);
  EXPECT_EQ(lib.Count("SELECT COUNT(*) FROM 型材参数表"), 1);
}

TEST(LibraryStore, ExportsTheStoredDrawingWithItsBlockName) {
  Library lib;
  const ItemFiles f = lib.Files("A", Record("A", "NONE"));
  const int id = AddProfile(lib.db, lib.folder, f, lib.print);
  std::string block;
  ASSERT_TRUE(ExportItemDwg(lib.db, id, lib.dir / "out.tmp", block));
  EXPECT_EQ(block, "ZQ_A_" + std::to_string(id));
  EXPECT_EQ(ReadBytes(lib.dir / "out.tmp"), ReadBytes(f.drawing));
  EXPECT_FALSE(ExportItemDwg(lib.db, id + 1, lib.dir / "none.tmp", block));
}

TEST(LibraryStore, AStoredDrawingExpandsNoFurtherThanTheLibraryCouldHold) {
  Library lib;
  // A library whose fields hold at most 2 MB, and an item whose compressed drawing (a few
  // hundred bytes) would expand to 5 MB.
  sqlite3_limit(lib.db.GetHandle(), SQLITE_LIMIT_LENGTH, 2000000);
  EXPECT_EQ(LargestStoredDrawing(lib.db), 2000000u);
  std::string zeros(1000000, '\0'), packed(1000, '\0');
  unsigned int n = static_cast<unsigned int>(packed.size());
  ASSERT_EQ(BZ2_bzBuffToBuffCompress(packed.data(), &n, zeros.data(), 1000000, 1, 0, 30), BZ_OK);
  packed.resize(n);
  ItemFiles f = lib.Files("B", Record("B", "NONE"));
  std::ofstream(f.drawing, std::ios::binary | std::ios::trunc) << packed << packed << packed << packed << packed;
  const int id = AddProfile(lib.db, lib.folder, f, lib.print);
  ASSERT_GT(id, 0);
  std::string block, why;
  EXPECT_FALSE(UnpackItemDrawing(lib.db, id, lib.dir / "big.tmp", block, why));
  EXPECT_EQ(why, "解压后超过 2000000 字节,大于图库能存放的最大图形");
  EXPECT_EQ(ReadBytes(lib.dir / "big.tmp"), ReadBytes(f.drawing)) << "left as stored";

  // Two megabytes are a drawing the library could hold.
  std::ofstream(f.drawing, std::ios::binary | std::ios::trunc) << packed << packed;
  const int fits = AddProfile(lib.db, lib.folder, f, lib.print);
  EXPECT_TRUE(UnpackItemDrawing(lib.db, fits, lib.dir / "fits.tmp", block, why)) << why;
  EXPECT_EQ(ReadBytes(lib.dir / "fits.tmp"), zeros + zeros);
  // No live item: nothing to say.
  EXPECT_FALSE(UnpackItemDrawing(lib.db, fits + 100, lib.dir / "none.tmp", block, why));
  EXPECT_TRUE(why.empty());
}
