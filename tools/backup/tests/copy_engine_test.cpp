// Copying folders and drawings between two libraries whose tables list their columns in
// different orders (an old file against a new one), at the same and at different versions.
#include "LibraryFixtures.h"

#include <archivist/CopyEngine.h>
#include <profilelib/LibrarySchema.h>

#include <gtest/gtest.h>

using namespace libfixture;
using namespace archivist;

namespace {

std::string Text(CADOEXDatabase& db, const std::string& sql, const CADOParams& params = {}) {
  CADOStatement st(db, sql);
  st.BindAll(params);
  std::string out;
  while (st.Step()) {
    for (int i = 0; i < st.GetColumnCount(); ++i) out += (i ? "," : "") + st.GetColumn(i).AsText();
    out += ";";
  }
  return out;
}

// Source: the old-order fixture at version 8 with a branch below folder 10 three levels deep,
// a deleted folder and drawing inside it, and a composite profile below root 3.
struct Libraries {
  TempDir tmp;
  fs::path sourceFile = tmp / "source.lib", targetFile = tmp / "target.lib";
  CADOEXDatabase source, target;

  Libraries() {
    CreateLibraryAtVersion(sourceFile, 8);
    EXPECT_TRUE(profilelib::WriteEmptyLibrary(targetFile));
    EXPECT_TRUE(source.Open(sourceFile.c_str()));
    EXPECT_TRUE(target.Open(targetFile.c_str()));
    Exec(source,
         "INSERT INTO 图库目录表 (IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES"
         " (30, '层一', 10, 1, 0, 1), (31, '层二', 30, 1, 0, 1), (32, '层三', 31, 1, 0, 1), (33, '已删', 30, 1, 1, 1),"
         " (40, '空目录', 1, 1, 0, 1), (50, 'O''Neil', 2, 1, 0, 1);"
         "INSERT INTO 图库数据表 (IID, 名称, 目录ID, DWG, SLD, ISDEL, CANDEL, REMARK) VALUES"
         " (60, '一号', 30, x'425a6801', x'01', 0, 1, '一'), (61, '二号', 31, x'425a6802', x'02', 0, 1, ''),"
         " (62, '三号', 32, x'425a6803', NULL, 0, 1, ''), (63, '删号', 30, x'00', x'00', 1, 1, ''),"
         " (70, 'GR60', 3, x'aa', x'a0', 0, 1, '隔热'), (71, 'GR60UP', 3, x'ab', x'a1', 0, 1, ''),"
         " (72, 'GR60DOWN', 3, x'ac', x'a2', 0, 1, ''), (73, 'GR60MID', 3, x'ad', x'a3', 0, 1, '');"
         "INSERT INTO 型材参数表 (图形ID, 标志, IZ, AREA, T, CX, CY, PERIM) VALUES"
         " (60, 'HL', 101.5, 9.1, 2.0, 1, 2, 300), (60, 'HL', 999, 9, 9, 9, 9, 9), (61, 'HL', 202.5, 9.2, 2.5, 0, 0, 0),"
         " (70, 'GRXC', 410.0, 12.0, 2.0, 0, 30, 0), (71, 'SUB', 150, 5, 2, 0, 0, 0), (72, 'SUB', 140, 5, 2, 0, 0, 0),"
         " (73, 'SUB', 1, 1, 2, 0, 0, 0);"
         "INSERT INTO 复合型材参数表 (MAINID, SUBID1, SUBID2, SUBID3, LENGTH, IZ) VALUES (70, 71, 73, 72, 3.6, 410.0);");
  }
  static bool Exec(CADOEXDatabase& db, const char* sql) {
    const bool ok = db.Execute(sql);
    EXPECT_TRUE(ok) << db.GetLastErrorString();
    return ok;
  }
  // The target's folders and drawings below |top| as "folder/name" lines, with the bytes.
  std::string Branch(int top) {
    return Text(target,
                "WITH RECURSIVE b(IID, path) AS (SELECT IID, 名称 FROM 图库目录表 WHERE IID = ?"
                " UNION ALL SELECT f.IID, b.path || '/' || f.名称 FROM 图库目录表 f JOIN b ON f.PARENTIID = b.IID)"
                " SELECT b.path, d.名称, hex(d.DWG), hex(d.SLD), d.ISDEL, d.REMARK, p.IZ, p.PERIM FROM b"
                " LEFT JOIN 图库数据表 d ON d.目录ID = b.IID LEFT JOIN 型材参数表 p ON p.图形ID = d.IID ORDER BY b.path, d.名称",
                {top});
  }
};

}  // namespace

TEST(CopyEngine, FolderBranchArrivesWholeWithItsDrawingsAndSections) {
  Libraries l;
  const CopyOutcome out = CopyFolderToLibrary(l.source, l.target, 10, "明框立柱", 1);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(l.Branch(out.newId),
            "明框立柱,立柱150,425A68396477672D61,534C442D61,0,,512.3,0;"
            "明框立柱/层一,一号,425A6801,01,0,一,101.5,300;"
            "明框立柱/层一,删号,00,00,1,,,;"
            "明框立柱/层一/层二,二号,425A6802,02,0,,202.5,0;"
            "明框立柱/层一/层二/层三,三号,425A6803,,0,,,;"
            "明框立柱/层一/已删,,,,,,,;");
  // The new top folder is the tools' own; the deleted folder stays deleted.
  EXPECT_EQ(Text(l.target, "SELECT CANDEL, ISDEL, TYPE FROM 图库目录表 WHERE IID = ?", {out.newId}), "1,0,1;");
  EXPECT_EQ(Text(l.target, "SELECT ISDEL FROM 图库目录表 WHERE 名称 = '已删'"), "1;");
  // A drawing with two section rows brings the first only.
  EXPECT_EQ(Scalar(l.target, "SELECT COUNT(*) FROM 型材参数表"), 3);
  // Depth first, each folder's drawings before its subfolders, the top folder's drawings last.
  EXPECT_EQ(Text(l.target, "SELECT 名称 FROM 图库数据表 ORDER BY IID"), "一号;删号;二号;三号;立柱150;");

  // An empty folder gives the new folder alone; a name with a quote is kept as it is.
  const CopyOutcome empty = CopyFolderToLibrary(l.source, l.target, 40, "空目录", 1);
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(Scalar(l.target, "SELECT COUNT(*) FROM 图库目录表 WHERE PARENTIID = ?", {empty.newId}), 0);
  const CopyOutcome quoted = CopyFolderToLibrary(l.source, l.target, 50, "O'Neil", 2);
  ASSERT_TRUE(quoted.ok);
  EXPECT_EQ(Text(l.target, "SELECT 名称 FROM 图库目录表 WHERE IID = ?", {quoted.newId}), "O'Neil;");
}

TEST(CopyEngine, CompositeProfileTakesItsRecordAndPartsAlong) {
  Libraries l;
  const CopyOutcome one = CopyDrawing(l.source, l.target, 70, profilelib::kThermalBreakRoot);
  ASSERT_TRUE(one.ok) << one.error;
  EXPECT_EQ(Text(l.target,
                 "SELECT m.名称, a.名称, b.名称, c.名称, r.LENGTH, r.IZ FROM 复合型材参数表 r JOIN 图库数据表 m ON m.IID = r.MAINID"
                 " JOIN 图库数据表 a ON a.IID = r.SUBID1 JOIN 图库数据表 b ON b.IID = r.SUBID2 JOIN 图库数据表 c ON c.IID = r.SUBID3"
                 " WHERE r.MAINID = ?", {one.newId}),
            "GR60,GR60UP,GR60MID,GR60DOWN,3.6,410;");
  EXPECT_EQ(Text(l.target, "SELECT d.名称, p.标志 FROM 图库数据表 d JOIN 型材参数表 p ON p.图形ID = d.IID WHERE d.目录ID = 3 ORDER BY d.名称"),
            "GR60,GRXC;GR60DOWN,SUB;GR60MID,SUB;GR60UP,SUB;");

  // In a branch copy the parts are in the branch already: each is copied once.
  Libraries b;
  ASSERT_TRUE(b.Exec(b.source, "INSERT INTO 图库目录表 (IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES (80, '断桥', 3, 1, 0, 1);"
                               "UPDATE 图库数据表 SET 目录ID = 80 WHERE IID BETWEEN 70 AND 73"));
  const CopyOutcome branch = CopyFolderToLibrary(b.source, b.target, 80, "断桥", 3);
  ASSERT_TRUE(branch.ok) << branch.error;
  EXPECT_EQ(Scalar(b.target, "SELECT COUNT(*) FROM 图库数据表"), 4);
  EXPECT_EQ(Scalar(b.target, "SELECT COUNT(*) FROM 复合型材参数表 r JOIN 图库数据表 s ON s.IID = r.SUBID2 WHERE s.名称 = 'GR60MID'"), 1);
}

// Refusals and failures leave the target exactly as it was.
TEST(CopyEngine, RefusedOrFailedCopiesLeaveTheTargetUntouched) {
  Libraries l;
  ASSERT_TRUE(CopyDrawing(l.source, l.target, 60, 1).ok);
  ASSERT_TRUE(CopyFolderToLibrary(l.source, l.target, 30, "层一", 1).ok);
  // A drawing the target refuses half-way through a branch makes the whole copy fail.
  Libraries::Exec(l.target,
                  "CREATE TRIGGER refuse BEFORE INSERT ON 图库数据表 WHEN NEW.名称 = '三号' BEGIN SELECT RAISE(ABORT, 'no'); END");
  l.target.Close();
  const std::string before = ReadBytes(l.targetFile);
  ASSERT_TRUE(l.target.Open(l.targetFile.c_str()));
  CopyOutcome out = CopyFolderToLibrary(l.source, l.target, 10, "明框立柱", 1);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, std::string(kCopyFailed) + "：no") << "with the reason the database gave";
  EXPECT_EQ(out.newId, -1);

  // Name clashes.
  out = CopyDrawing(l.source, l.target, 60, 1);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "目标目录中已有同名图形“一号”，没有复制。");
  out = CopyFolderToLibrary(l.source, l.target, 30, "层一", 1);
  EXPECT_EQ(out.error, "目标目录中已有同名目录“层一”，没有复制。");

  // A source whose sections still wait for UPBASE is refused, with the reason.
  const fs::path old = l.tmp / "old.lib";
  CreateLibraryAtVersion(old, 2);
  CADOEXDatabase oldDb;
  ASSERT_TRUE(oldDb.Open(old.c_str()));
  out = CopyFolderToLibrary(oldDb, l.target, 10, "旧", 1);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "源库(版本2)的型材截面参数尚未重新计算，不能复制到目标库(版本8)。"
                       "请先在卢摩拉CAD工具中把源库设为当前图库并运行UPBASE，再复制。");
  EXPECT_FALSE(CopyDrawing(oldDb, l.target, 20, 1).ok);
  // A later program's library is not to be upgraded by anything of ours.
  const fs::path later = l.tmp / "later.lib";
  CreateLibraryAtVersion(later, 99);
  CADOEXDatabase laterDb;
  ASSERT_TRUE(laterDb.Open(later.c_str()));
  EXPECT_EQ(CopyFolderToLibrary(laterDb, l.target, 10, "新", 1).error,
            "源库(版本99)与目标库(版本8)的版本不同，不能复制。版本99比本程序支持的版本8新，请使用写出该图库的程序复制。");

  l.target.Close();
  EXPECT_TRUE(ReadBytes(l.targetFile) == before) << "the target changed";
  ASSERT_TRUE(l.target.Open(l.targetFile.c_str()));
  // A drawing that is gone copies nothing and is no error.
  out = CopyDrawing(l.source, l.target, 999, 1);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.newId, -1);
}

// Libraries of other versions exchange rows: an older source's rows take the upgraded columns'
// values on the way; an older target is upgraded first. Only sections awaiting UPBASE on one
// side are refused.
TEST(CopyEngine, CopiesBetweenLibrariesOfOtherVersions) {
  Libraries l;
  const fs::path old = l.tmp / "old.lib";
  CreateLibraryAtVersion(old, 7);
  CADOEXDatabase oldDb;
  ASSERT_TRUE(oldDb.Open(old.c_str()));
  // Version 7 into the empty library the tool writes (version 8): the drawing, its section row
  // with the columns version 7 has, and a whole folder.
  CopyOutcome out = CopyDrawing(oldDb, l.target, 20, 1);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(Text(l.target, "SELECT 名称, hex(DWG), hex(SLD), REMARK FROM 图库数据表 WHERE IID = ?", {out.newId}),
            "立柱150,425A68396477672D61,534C442D61,;");
  EXPECT_EQ(Text(l.target, "SELECT 标志, IZ, T, PERIM FROM 型材参数表 WHERE 图形ID = ?", {out.newId}), "HL,512.3,3,0;");
  out = CopyFolderToLibrary(oldDb, l.target, 10, "旧立柱", 1);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(Scalar(l.target, "SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = ?", {out.newId}), 1);
  EXPECT_EQ(Scalar(old, "SELECT 主版本 FROM 版本描述表"), 7) << "the source is only read";

  // Version 8 into a version 4 target: the target is upgraded first and takes the remarks and
  // the composite profile with its parts.
  const fs::path four = l.tmp / "four.lib";
  CreateLibraryAtVersion(four, 4);
  CADOEXDatabase fourDb;
  ASSERT_TRUE(fourDb.Open(four.c_str()));
  out = CopyDrawing(l.source, fourDb, 70, 1);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(Scalar(fourDb, "SELECT 主版本 FROM 版本描述表"), 8);
  EXPECT_EQ(Text(fourDb, "SELECT REMARK FROM 图库数据表 WHERE IID = ?", {out.newId}), "隔热;");
  EXPECT_EQ(Scalar(fourDb, "SELECT COUNT(*) FROM 复合型材参数表 WHERE MAINID = ?", {out.newId}), 1);

  // A target whose sections wait for UPBASE takes nothing of a recomputed library.
  const fs::path two = l.tmp / "two.lib";
  CreateLibraryAtVersion(two, 2);
  CADOEXDatabase twoDb;
  ASSERT_TRUE(twoDb.Open(two.c_str()));
  out = CopyDrawing(l.source, twoDb, 60, 1);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "目标库(版本2)的型材截面参数尚未重新计算，不能接收源库(版本8)的内容。"
                       "请先在卢摩拉CAD工具中把目标库设为当前图库并运行UPBASE，再复制。");
  EXPECT_EQ(Scalar(twoDb, "SELECT 主版本 FROM 版本描述表"), 2);
  // Between two libraries below 3 the older one's rows travel as its upgrade would leave them.
  const fs::path one = l.tmp / "one.lib";
  CreateLibraryAtVersion(one, 1);
  CADOEXDatabase oneDb;
  ASSERT_TRUE(oneDb.Open(one.c_str()));
  out = CopyDrawing(oneDb, twoDb, 20, 2);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(Text(twoDb, "SELECT IZ, CX FROM 型材参数表 WHERE 图形ID = ?", {out.newId}), "512.3,0;");
}

// A column only the source has is dropped only while it is empty.
TEST(CopyEngine, ColumnTheTargetLacksIsNeverLostSilently) {
  Libraries l;
  Libraries::Exec(l.source, "ALTER TABLE 图库数据表 ADD COLUMN 备注2 TEXT");
  EXPECT_TRUE(CopyDrawing(l.source, l.target, 61, 1).ok);
  Libraries::Exec(l.source, "UPDATE 图库数据表 SET 备注2 = '重要' WHERE IID = 62");
  EXPECT_FALSE(CopyDrawing(l.source, l.target, 62, 1).ok);
  EXPECT_EQ(Scalar(l.target, "SELECT COUNT(*) FROM 图库数据表 WHERE 名称 = '三号'"), 0);
}

TEST(CopyEngine, MovesWithinOneLibraryKeepTheTreeATree) {
  Libraries l;
  EXPECT_FALSE(MoveFolder(l.source, 30, 32));  // into its own branch
  EXPECT_FALSE(MoveFolder(l.source, 30, 30));
  EXPECT_TRUE(MoveFolder(l.source, 31, 40));
  EXPECT_EQ(GetTopDirectoryId(l.source, 32), 1);
  EXPECT_TRUE(IsInBranch(l.source, 32, 40));
  EXPECT_TRUE(MoveDrawingToFolder(l.source, 60, 40));
  EXPECT_EQ(Scalar(l.source, "SELECT 目录ID FROM 图库数据表 WHERE IID = 60"), 40);
  EXPECT_EQ(GetTopDirectoryId(l.source, 50), 2);
  EXPECT_EQ(GetTopDirectoryId(l.source, 999), -1);
}

TEST(CopyEngine, RenamesAndBranchDeletes) {
  Libraries l;
  EXPECT_FALSE(RenameFolder(l.source, 30, "   "));
  EXPECT_TRUE(RenameFolder(l.source, 30, "  新名  "));
  EXPECT_EQ(Text(l.source, "SELECT 名称 FROM 图库目录表 WHERE IID = 30"), "新名;");
  // Another drawing of the folder holds the name in another letter case: refused.
  std::string why;
  EXPECT_FALSE(RenameDrawing(l.source, 72, "gr60up", &why));
  EXPECT_EQ(why, "列表中有同名图形存在!");
  EXPECT_TRUE(RenameDrawing(l.source, 72, "GR60下", &why));

  // Four levels with drawings, sections and a deleted folder: nothing of the branch is left.
  Libraries::Exec(l.source, "INSERT INTO 图库目录表 (IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES (34, '层四', 32, 1, 0, 2);"
                            "INSERT INTO 图库数据表 (IID, 名称, 目录ID, ISDEL, CANDEL) VALUES (64, '四号', 34, 0, 1);"
                            "INSERT INTO 型材参数表 (图形ID, 标志) VALUES (64, 'HL')");
  EXPECT_FALSE(DeleteFolderBranch(l.source, 1));
  ASSERT_TRUE(DeleteFolderBranch(l.source, 10));
  EXPECT_EQ(Text(l.source, "SELECT IID FROM 图库目录表 ORDER BY IID"), "1;2;3;11;40;50;");
  EXPECT_EQ(Scalar(l.source, "SELECT COUNT(*) FROM 图库数据表 WHERE IID IN (20, 60, 61, 62, 63, 64)"), 0);
  EXPECT_EQ(Scalar(l.source, "SELECT COUNT(*) FROM 型材参数表 WHERE 图形ID IN (20, 60, 61, 64)"), 0);
  // A composite goes with its record.
  ASSERT_TRUE(DeleteDrawing(l.source, 70));
  EXPECT_EQ(Scalar(l.source, "SELECT COUNT(*) FROM 复合型材参数表"), 0);
  EXPECT_EQ(Scalar(l.source, "SELECT COUNT(*) FROM 型材参数表 WHERE 图形ID = 70"), 0);
}
