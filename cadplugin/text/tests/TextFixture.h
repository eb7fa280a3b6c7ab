// The drawing the text tools' tests search: texts, an attribute definition, a paragraph text,
// a dimension, a block placed three times with attributes, and curves; written to a DXF file
// and read back as the host's current drawing.
#pragma once
#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "TextSearch.h"
#include "TextTool.h"
#include "ZoomText.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"

namespace texttest {

namespace fs = std::filesystem;
using namespace linewright::text;
using lumora::testing::ShellOutput;

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


struct TextDrawing : ::testing::Test {
  fs::path dir = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                 ("texttools_" + std::to_string(::getpid()));
  AcDbDatabase source;
  AcDbDatabase db{false};
  AcDbObjectId mixed, abc, ab, modelAttdef, mtext, dim, blockText, line, reversed, circle;

  static void SetUpTestSuite() {
    acedRegCmds()->addCommand("TEXT_TEST", "PARATEXT", "PARATEXT", 0, linewright::CTextTool::ParallelText);
    acedRegCmds()->addCommand("TEXT_TEST", "SAMEHEIGHT", "SAMEHEIGHT", 0, linewright::CTextTool::SameHeight);
    acedRegCmds()->addCommand("TEXT_TEST", "TEXTZOOM", "TEXTZOOM", 0, linewright::cmdTextZoom);
  }
  static void TearDownTestSuite() { acedRegCmds()->removeGroup("TEXT_TEST"); }

  AcDbObjectId add(AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, source.modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    ms->appendAcDbEntity(id, e);
    e->close();
    ms->close();
    return id;
  }
  AcDbObjectId blockRecord(const char* name, const std::vector<AcDbEntity*>& entities) {
    AcDbBlockTable* bt = nullptr;
    source.getBlockTable(bt, AcDb::kForWrite);
    auto* rec = new AcDbBlockTableRecord;
    rec->setName(name);
    AcDbObjectId id;
    bt->add(id, rec);
    for (AcDbEntity* e : entities) {
      rec->appendAcDbEntity(e);
      e->close();
    }
    rec->close();
    bt->close();
    return id;
  }
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    rememberedHeight() = 0;  // as after loading the module
    AcDbObjectId style = source.textstyle();
    // In model space: texts, an attribute definition, a paragraph text with format codes and a
    // dimension with its own text; a block holding a text and an attribute definition, placed
    // three times with an attribute each; curves to turn texts along.
    add(new AcDbText({0, 0, 0}, "abcABC", style, 2.5));
    add(new AcDbText({0, 10, 0}, "Abc", style, 2.5000001));
    add(new AcDbText({0, 20, 0}, "AB", style, 5));
    auto* def = new AcDbAttributeDefinition;
    def->setTag("ABC");
    def->setPosition({0, 30, 0});
    add(def);
    auto* m = new AcDbMText;
    m->setContents("\\A1;ABC");
    m->setLocation({0, 40, 0});
    m->setTextHeight(2.5);
    add(m);
    add(new AcDbRotatedDimension(0, {0, 60, 0}, {100, 60, 0}, {50, 70, 0}, "ABC"));

    auto* innerDef = new AcDbAttributeDefinition;
    innerDef->setTag("ABC");
    AcDbObjectId blk = blockRecord("TAG", {new AcDbText({0, 0, 0}, "ABC", style, 2.5), innerDef});
    for (int i = 0; i < 3; ++i) {
      auto* ref = new AcDbBlockReference({200.0 + 50 * i, 0, 0}, blk);
      auto* att = new AcDbAttribute;
      att->setTag("ABC");
      att->setTextString("abc");
      att->setPosition({200.0 + 50 * i, -5, 0});
      AcDbObjectId refId = add(ref);
      acdbOpenObject(ref, refId, AcDb::kForWrite);
      ref->appendAttribute(att);
      att->close();
      ref->close();
    }
    add(new AcDbLine({500, 0, 0}, {510, 10, 0}));
    add(new AcDbLine({500, 100, 0}, {490, 90, 0}));
    add(new AcDbCircle({600, 0, 0}, AcGeVector3d::kZAxis, 10));
  }
  // The drawing as a file holds it, made the host's current drawing; ids in the same order.
  void load() {
    fs::path file = dir / "fixture.dxf";
    ASSERT_EQ(source.dxfOut(file.c_str()), Acad::eOk);
    ASSERT_EQ(db.dxfIn(file.c_str()), Acad::eOk);
    acDocManager->adoptDatabase(&db, file.string());
    ArxEditor::instance().setDatabase(&db);
  }
  void open() {
    load();
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    const auto& ids = ms->entityIds();
    ASSERT_EQ(ids.size(), 12u);
    mixed = ids[0], abc = ids[1], ab = ids[2], modelAttdef = ids[3], mtext = ids[4], dim = ids[5];
    line = ids[9], reversed = ids[10], circle = ids[11];
    ms->close();
    run({"ZOOM", "E"});
  }
  void TearDown() override {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    fs::remove_all(dir);
  }
  std::string run(const std::vector<std::string>& lines) {
    ArxEditor& ed = ArxEditor::instance();
    ed.clearTranscript();
    ed.queueAnswers(lines);
    ed.runScript();
    return ed.transcript();
  }
  std::string textOf(const AcDbObjectId& id) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return "<unopened>";
    std::string s;
    candidateText(e, s);
    e->close();
    return s;
  }
  // A pick inside the entity's extents: for a text, inside its box.
  std::string centreOf(const AcDbObjectId& id) {
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    AcDbExtents x;
    e->getGeomExtents(x);
    e->close();
    AcGePoint3d c = x.minPoint() + (x.maxPoint() - x.minPoint()) / 2;
    return std::to_string(c.x) + "," + std::to_string(c.y);
  }
  template <class T>
  T value(const AcDbObjectId& id, T (AcDbText::*get)() const) {
    AcDbText* t = nullptr;
    acdbOpenObject(t, id, AcDb::kForRead);
    T v = (t->*get)();
    t->close();
    return v;
  }
  FindCriteria criteria(unsigned options, const char* find, const char* replace = "") {
    FindCriteria c;
    c.options = kFindText | kFindMText | options;
    c.setTexts(find, replace);
    return c;
  }
};

}  // namespace texttest
