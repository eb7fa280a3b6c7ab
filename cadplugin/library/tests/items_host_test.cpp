// The library at work in the host: a drawn tube added to a copy of the shipped library, inserted
// into another drawing as a block and as entities, quick-inserted by name, the section values of
// the library refreshed, and the new item read back by the desktop's library browser.
#include "LibraryFixtures.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <arx/AcDbEntities.h>
#include <profilelib/BzFile.h>
#include <profilelib/LibrarySchema.h>
#include <pylexada/SldThumbList.h>

using namespace libfixture;

namespace {

struct Host {
  TempDir tmp;
  fs::path library;
  Host() {
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    ::setenv("LUMORA_MACHINE_CONFIG", (tmp / "machine").c_str(), 1);
    const fs::path user = tmp / "data" / "Lumora" / "Pylex";
    fs::create_directories(user);
    library = user / "Pylex.lib";
    fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", library);
  }
  // Runs the script on |drawing| (a new drawing when empty) and saves to |saved|; the transcript.
  // |status| is the host's exit status the script should end with (1: a command did not run).
  std::string Run(const std::string& script, const fs::path& drawing, const fs::path& saved, int status = 0) {
    std::ofstream(tmp / "run.scr") << script;
    std::string cmd = std::string(CADHOST);
    if (!drawing.empty()) cmd += " --open '" + drawing.string() + "'";
    cmd += std::string(" --load ") + LINEWRIGHT_MODULE + " --save '" + saved.string() + "' '" +
           (tmp / "run.scr").string() + "' > '" + (tmp / "out.txt").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == status) << rc << "\n" << ReadBytes(tmp / "out.txt");
    return ReadBytes(tmp / "out.txt");
  }
  long long Int(const std::string& sql) {
    CADOEXDatabase db;
    EXPECT_TRUE(db.Open(library.c_str()));
    CADOStatement st(db, sql);
    return st.Step() ? st.GetColumn(0).AsInteger() : -1;
  }
  double Real(const std::string& sql) {
    CADOEXDatabase db;
    EXPECT_TRUE(db.Open(library.c_str()));
    CADOStatement st(db, sql);
    return st.Step() ? st.GetColumn(0).AsReal() : -1;
  }
};

AcDbPolyline* Rectangle(double x0, double y0, double x1, double y1) {
  auto* p = new AcDbPolyline;
  p->addVertexAt(0, AcGePoint2d(x0, y0));
  p->addVertexAt(1, AcGePoint2d(x1, y0));
  p->addVertexAt(2, AcGePoint2d(x1, y1));
  p->addVertexAt(3, AcGePoint2d(x0, y1));
  p->setClosed(true);
  return p;
}

void Save(const fs::path& file, std::initializer_list<AcDbEntity*> entities) {
  AcDbDatabase db;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  for (AcDbEntity* e : entities) {
    ms->appendAcDbEntity(e);
    e->close();
  }
  ms->close();
  ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);
}

struct Saved {
  AcDbDatabase db{false};
  explicit Saved(const fs::path& file) { EXPECT_EQ(db.readDwgFile(file.c_str()), Acad::eOk); }
  std::vector<AcDbEntity*> Entities() {
    std::vector<AcDbEntity*> out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
      if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && !e->isErased()) out.push_back(e);
    return out;
  }
  std::vector<std::string> BlockNames() {
    std::vector<std::string> out;
    auto* bt = AcDbBlockTable::cast(db.peek(db.blockTableId().handle()));
    for (const auto& id : bt->recordIds())
      if (auto* r = AcDbBlockTableRecord::cast(db.peek(id.handle())); r && !r->isErased() && !r->isLayout())
        out.push_back(r->name());
    return out;
  }
  bool HasLayer(const char* name) {
    auto* lt = AcDbLayerTable::cast(db.peek(db.layerTableId().handle()));
    return lt->has(name);
  }
};

AcDbExtents Extents(AcDbEntity* e) {
  AcDbExtents x;
  e->getGeomExtents(x);
  return x;
}

}  // namespace

TEST(LibraryItemsInTheHost, AddInsertQuickInsertRefreshAndReadBack) {
  Host host;
  // A tube 60 × 100 × 3 drawn at the origin.
  const fs::path drawn = host.tmp / "drawn.dxf";
  Save(drawn, {Rectangle(0, 0, 60, 100), Rectangle(3, 3, 57, 97)});
  const long long folder = host.Int("SELECT IID FROM 图库目录表 WHERE 名称 = '明框幕墙立柱'");
  ASSERT_GT(folder, 0);

  // 增加型材: the tube picked by a window, its section confirmed, its name, T by Enter (3) and the
  // base point by Enter (the centroid 30, 50).
  std::string out = host.Run("PROEDIT\nAdd\n" + std::to_string(folder) + "\nW -5,-5 65,105\n\nY\nLZ60X100\n\n\n\n",
                             drawn, host.tmp / "drawn_after.dxf");
  const long long item = host.Int("SELECT IID FROM 图库数据表 WHERE 名称 = 'LZ60X100'");
  ASSERT_GT(item, 0) << out;
  EXPECT_EQ(host.Int("SELECT 目录ID FROM 图库数据表 WHERE IID = " + std::to_string(item)), folder);
  // Ix = (60·100³ − 54·94³)/12 = 1 262 372 mm⁴; Iy = (100·60³ − 94·54³)/12 = 566 532 mm⁴;
  // A = 6000 − 5076 = 924 mm²; W = Ix/50 mm.
  const std::string row = " FROM 型材参数表 WHERE 图形ID = " + std::to_string(item);
  EXPECT_NEAR(host.Real("SELECT IZ" + row), 126.2372, 1e-3);
  EXPECT_NEAR(host.Real("SELECT IY" + row), 56.6532, 1e-3);
  EXPECT_NEAR(host.Real("SELECT AREA" + row), 9.24, 1e-6);
  EXPECT_NEAR(host.Real("SELECT WZ1" + row), 25.2474, 1e-3);
  EXPECT_DOUBLE_EQ(host.Real("SELECT T" + row), 3);
  EXPECT_EQ(host.Int("SELECT COUNT(*)" + row + " AND 标志 = 'HL'"), 1);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(host.library.c_str()));
    CADOStatement st(db, "SELECT SLD, DWG FROM 图库数据表 WHERE IID = ?");
    st.Bind(1, static_cast<int>(item));
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.GetColumn(0).Bytes().substr(0, 13), "AutoCAD Slide");
    EXPECT_EQ(st.GetColumn(1).Bytes().substr(0, 4), "BZh1") << "the drawing is stored compressed";
  }
  // The drawing the tube was picked in is as it was.
  EXPECT_EQ(Saved(host.tmp / "drawn_after.dxf").Entities().size(), 2u);

  // Placements given up (Escape after S, Enter at the placement prompt) leave the other drawing
  // as it was: no block definition, no layer, no entity.
  const fs::path other = host.tmp / "other.dxf";
  Save(other, {new AcDbLine(AcGePoint3d(1000, 0, 0), AcGePoint3d(1100, 0, 0))});
  const std::string id = std::to_string(item);
  out = host.Run("PROEDIT\nInsert\n" + id + "\nS\n*cancel*\nInsert\n" + id + "\n\n\n", other, host.tmp / "cancelled.dxf");
  {
    Saved cancelled(host.tmp / "cancelled.dxf");
    EXPECT_EQ(cancelled.Entities().size(), 1u) << out;
    EXPECT_TRUE(cancelled.BlockNames().empty()) << out;
    EXPECT_FALSE(cancelled.HasLayer("ZQBLK"));
  }

  // Two placements as a block (one definition), one as entities, then the quick-insert command
  // as entities and, with the block mode back on, as a block.
  out = host.Run("PROEDIT\nInsert\n" + id + "\n200,100\nInsert\n" + id + "\n250,100\nBlock\nInsert\n" + id +
                     "\n400,100\n\nINSBLKCMD\nXLZ60X100\n500,100\nPROEDIT\nBlock\n\nXLZ60X100\n600,100\n",
                 other, host.tmp / "placed.dxf");
  EXPECT_NE(out.find("请使用\"X\"后加图块名的命令进行图块快捷插入"), std::string::npos) << out;
  Saved placed(host.tmp / "placed.dxf");
  EXPECT_EQ(placed.BlockNames(), std::vector<std::string>{"ZQ_LZ60X100_" + id}) << out;
  std::vector<AcDbExtents> references, loose;
  std::vector<std::string> layers;
  for (AcDbEntity* e : placed.Entities()) {
    if (auto* ref = AcDbBlockReference::cast(e)) {
      layers.push_back(ref->layer());
      references.push_back(Extents(e));
    } else if (AcDbPolyline::cast(e)) {
      loose.push_back(Extents(e));
    }
  }
  // The manager's references go on the current layer, only the quick insert's on ZQBLK.
  EXPECT_EQ(layers, (std::vector<std::string>{"0", "0", "ZQBLK"})) << out;
  // The tube's centroid lands on each point picked: 200,100 → 170..230 × 50..150.
  ASSERT_EQ(references.size(), 3u) << out;
  EXPECT_NEAR(references[0].minPoint().x, 170, 1e-6);
  EXPECT_NEAR(references[0].minPoint().y, 50, 1e-6);
  EXPECT_NEAR(references[1].maxPoint().x, 280, 1e-6);
  EXPECT_NEAR(references[2].minPoint().x, 570, 1e-6);
  ASSERT_EQ(loose.size(), 4u) << out;
  EXPECT_NEAR(loose[0].minPoint().x, 370, 1e-6);
  EXPECT_NEAR(loose[1].minPoint().x, 373, 1e-6);
  EXPECT_NEAR(loose[2].minPoint().x, 470, 1e-6);
  EXPECT_NEAR(loose[3].maxPoint().y, 147, 1e-6);

  // UPBASE in a new drawing: every profile confirmed; the tube's values come out as stored.
  std::string yes;
  for (int i = 0; i < 80; ++i) yes += "Y\n";
  const double shipped = host.Real("SELECT IZ FROM 型材参数表 WHERE 标志 = 'HL' AND 图形ID <> " + id);
  // More answers than UPBASE asks for: those left over reach the command prompt as commands the
  // host does not know, and the script ends with status 1.
  out = host.Run("UPBASE\n" + yes, "", host.tmp / "upbase.dxf", 1);
  EXPECT_NE(out.find("更新成功---LZ60X100---"), std::string::npos) << out;
  EXPECT_NE(out.find("没有错误发生"), std::string::npos) << out;
  EXPECT_NEAR(host.Real("SELECT IZ" + row), 126.2372, 1e-3);
  EXPECT_NEAR(host.Real("SELECT IZ FROM 型材参数表 WHERE 标志 = 'HL' AND 图形ID <> " + id), shipped, shipped * 1e-3);
  EXPECT_TRUE(Saved(host.tmp / "upbase.dxf").Entities().empty()) << "the drawing is left empty";

  // The desktop's library browser lists the new profile with its slide and values.
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(host.library.c_str()));
  pylex::adaptors::CSldThumbList list(&db);
  list.LoadFolder(static_cast<int>(folder));
  int index = -1;
  for (size_t i = 0; i < list.Items().size(); ++i)
    if (list.Items()[i].name == "LZ60X100") index = static_cast<int>(i);
  ASSERT_GE(index, 0);
  EXPECT_FALSE(list.Items()[index].sld.empty());
  const std::string info = list.ShowSectionInfo(index);
  EXPECT_NE(info.find("126.237"), std::string::npos) << info;
}

TEST(LibraryItemsInTheHost, ThermallyBrokenProfileAndAFolderOfDrawings) {
  Host host;
  // Two 60 × 40 aluminium boxes joined by a 40 × 20 strip (x 210..250, y 40..60).
  const fs::path drawn = host.tmp / "drawn.dxf";
  Save(drawn, {Rectangle(200, 60, 260, 100), Rectangle(200, 0, 260, 40), Rectangle(210, 40, 250, 60)});
  std::string out = host.Run("PROEDIT\nAdd\n3\n230,100\n\n230,0\n\n210,50\n\nY\nY\nY\nGR1\n2.5\n\n", drawn,
                             host.tmp / "after.dxf");
  const long long whole = host.Int("SELECT IID FROM 图库数据表 WHERE 名称 = 'GR1'");
  ASSERT_GT(whole, 0) << out;
  EXPECT_EQ(host.Int("SELECT 目录ID FROM 图库数据表 WHERE IID = " + std::to_string(whole)), 3);
  EXPECT_EQ(host.Int("SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = 0 AND 名称 IN ('GR1UP', 'GR1DOWN', 'GR1MID')"), 3);
  const std::string composite = " FROM 复合型材参数表 WHERE MAINID = " + std::to_string(whole);
  // The boxes: I = 60·40³/12 = 32 cm⁴ each, A = 24 cm², 30 mm from the centroid at y = 50:
  // Is = 2·32 + 2·24·3² = 496; ν = 432/496; λ² = 6²·80·4²·10⁴/(70000·496·ν(1−ν)) at 4 m;
  // I_ef = Is(1 − ν)/(1 − ν·λ²/(π² + λ²)) = 326.19 cm⁴ (the strip does not count).
  const double nu = 432.0 / 496, lambda2 = 36 * 80 * 16 * 1e4 / (70000 * 496 * nu * (1 - nu));
  EXPECT_NEAR(host.Real("SELECT IZ" + composite), 496 * (1 - nu) / (1 - nu * lambda2 / (M_PI * M_PI + lambda2)), 0.01);
  EXPECT_DOUBLE_EQ(host.Real("SELECT LENGTH" + composite), 4.0);
  EXPECT_DOUBLE_EQ(host.Real("SELECT T" + composite), 2.5);
  EXPECT_EQ(host.Int("SELECT COUNT(*) FROM 型材参数表 WHERE 标志 = 'SUB' AND 图形ID IN "
                     "(SELECT IID FROM 图库数据表 WHERE 名称 LIKE 'GR1%')"),
            3);

  // A disk folder with a sub-folder: each drawing file becomes an item whatever the letter case
  // of its extension; a file that is no drawing is reported and the walk goes on.
  const fs::path disk = host.tmp / "批量";
  fs::create_directories(disk / "节点");
  Save(disk / "A.DWG", {Rectangle(0, 0, 10, 40)});
  Save(disk / "节点" / "b.dxf", {new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 5)});
  std::ofstream(disk / "bad.dxf") << "not a drawing";
  std::ofstream(disk / "notes.txt") << "ignored";
  out = host.Run("PROEDIT\nBatch\n2\n" + disk.string() + "\n\n", "", host.tmp / "batch.dxf");
  EXPECT_NE(out.find("打开过程中出现错误,请检查该文件是否正确!"), std::string::npos) << out;
  EXPECT_NE(out.find("增加了 2 个图形"), std::string::npos) << out;
  EXPECT_EQ(host.Int("SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = 2 AND 名称 = 'A' AND CAST(SUBSTR(SLD, 1, 13) AS TEXT) = "
                     "'AutoCAD Slide' AND CAST(SUBSTR(DWG, 1, 3) AS TEXT) = 'BZh'"),
            1);
  EXPECT_EQ(host.Int("SELECT COUNT(*) FROM 图库数据表 D, 图库目录表 F WHERE D.目录ID = F.IID AND F.名称 = '节点' "
                     "AND F.PARENTIID = 2 AND D.名称 = 'b'"),
            1);
  EXPECT_EQ(host.Int("SELECT COUNT(*) FROM 型材参数表 WHERE 图形ID IN (SELECT IID FROM 图库数据表 WHERE 名称 IN ('A', 'b'))"),
            0);
  EXPECT_TRUE(Saved(host.tmp / "batch.dxf").Entities().empty()) << "the slides leave nothing behind";

  // Quick insert of an item that is no longer in the library in use: the message once, then the
  // command is gone (the host no longer knows it).
  ASSERT_TRUE(profilelib::WriteEmptyLibrary(host.tmp / "empty.lib"));
  out = host.Run("INSBLKCMD\nCHANGELIBPATH\n" + (host.tmp / "empty.lib").string() + "\nXA\nXA\n", "",
                 host.tmp / "quick.dxf", 1);
  const std::string gone = "Unknown command \"A\".  Press F1 for help.";
  ASSERT_NE(out.find(gone), std::string::npos) << out;
  EXPECT_EQ(out.find(gone, out.find(gone) + 1), std::string::npos) << out;
  EXPECT_NE(out.find("未知命令“XA”"), std::string::npos) << out;
}

TEST(LibraryItemsInTheHost, AStoredDrawingThatCannotBeReadIsReportedForWhatItIs) {
  Host host;
  // The stored drawings: a bzip2 stream cut short, and a complete one holding no drawing.
  const fs::path drawn = host.tmp / "tube.dxf";
  Save(drawn, {Rectangle(0, 0, 60, 100)});
  const fs::path packed = host.tmp / "tube.tmp";
  fs::copy_file(drawn, packed);
  ASSERT_EQ(profilelib::BzCompressFile(packed.string()), 1);
  const std::string whole = ReadBytes(packed);
  std::ofstream(packed, std::ios::binary | std::ios::trunc) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n";
  ASSERT_EQ(profilelib::BzCompressFile(packed.string()), 1);
  const std::string damaged = ReadBytes(packed);
  std::vector<long long> ids;
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(host.library.c_str()));
    for (const std::string& dwg : {whole.substr(0, whole.size() / 2), damaged}) {
      ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 (名称, 目录ID, SLD, DWG, CANDEL, ISDEL) VALUES (?, 2, ?, ?, 1, 0)",
                             {"坏图" + std::to_string(ids.size()), CADOValue::Blob("AutoCAD Slide", 13),
                              CADOValue::Blob(dwg.data(), dwg.size())}));
      ids.push_back(db.GetLastInsertId());
    }
  }
  const std::string out = host.Run("PROEDIT\nInsert\n" + std::to_string(ids[0]) + "\nInsert\n" +
                                       std::to_string(ids[1]) + "\n\n",
                                   "", host.tmp / "after.dxf");
  EXPECT_NE(out.find("型材的图形数据不能解压: 压缩数据不完整(被截断),不能插入"), std::string::npos) << out;
  EXPECT_NE(out.find("型材的图形数据已损坏,不能插入: "), std::string::npos) << out;
  EXPECT_EQ(out.find("文件版本比当前CAD版本高"), std::string::npos) << out;
  EXPECT_TRUE(Saved(host.tmp / "after.dxf").Entities().empty()) << out;
}

// A damaged library, or one of a later program, is refused by UPBASE with the reason before
// anything is written: the host goes on and the file keeps every byte.
TEST(LibraryItemsInTheHost, SectionRefreshRefusesADamagedLibraryUnchanged) {
  struct Case {
    const char* damage;
    const char* reason;
  };
  for (const Case& c : {Case{"DROP TABLE 版本描述表", profilelib::kNotALibrary},
                        Case{"DELETE FROM 版本描述表", profilelib::kLibraryDamaged},
                        Case{"ALTER TABLE 型材参数表 DROP COLUMN WZ1", "图库文件已损坏, 未作任何修改"},
                        Case{"UPDATE 版本描述表 SET 主版本 = 99", "比本程序支持的版本 8 新, 型材面积矩未作任何修改"}}) {
    SCOPED_TRACE(c.damage);
    Host host;
    {
      CADOEXDatabase db;
      ASSERT_TRUE(db.Open(host.library.c_str()));
      ASSERT_TRUE(db.Execute(c.damage));
    }
    const std::string before = ReadBytes(host.library);
    std::string yes;
    for (int i = 0; i < 80; ++i) yes += "Y\n";
    // The refused command leaves its answers to the command prompt, where they are unknown (status 1).
    const std::string out = host.Run("UPBASE\n" + yes + "LINE\n0,0\n10,0\n\n", "", host.tmp / "after.dxf", 1);
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    EXPECT_EQ(out.find("更新成功"), std::string::npos) << out;
    EXPECT_EQ(ReadBytes(host.library), before);
    EXPECT_EQ(Saved(host.tmp / "after.dxf").Entities().size(), 1u) << "the host went on with the script";
  }
}
