// Title-block frames found in drawings read back from DXF: frames drawn loose and as blocks,
// nested, scaled, rotated; each row of the table is one drawing and the windows it must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "FrameSearch.h"
#include "PlotSettingsFile.h"
#include "arx/AcDbEntities.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

// Appends e to an open block record and closes it at once. From then on the database owns the
// entity, so callers must not use or delete the pointer, and any change such as transformBy has to
// come before this call. The record stays open and must be open for write; whoever opened it
// closes it.
AcDbObjectId add(AcDbBlockTableRecord* rec, AcDbEntity* e) {
  AcDbObjectId id;
  rec->appendAcDbEntity(id, e);
  e->close();
  return id;
}

// Opens and closes model space within the one call, so calls can follow one another, or come after
// defineBlock, without finding the record still open.
AcDbObjectId addToModel(AcDbDatabase& db, AcDbEntity* e) {
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
  AcDbObjectId id = add(ms, e);
  ms->close();
  return id;
}

// The corners run counter-clockwise from the lower left. With closed false and no repeated vertex
// only the bottom, right and top are drawn and the left side is missing; repeatFirst adds a fifth
// vertex equal to the first. The caller owns the polyline until it is appended.
AcDbPolyline* rectangle(double x0, double y0, double x1, double y1, bool closed, bool repeatFirst = false) {
  auto* p = new AcDbPolyline;
  AcGePoint2d v[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (unsigned i = 0; i < (repeatFirst ? 5u : 4u); ++i) p->addVertexAt(i, v[i]);
  p->setClosed(closed);
  return p;
}

// The lines run end to end round the rectangle, each starting where the one before it ends.
std::vector<AcDbEntity*> fourLines(double x0, double y0, double x1, double y1) {
  return {new AcDbLine({x0, y0, 0}, {x1, y0, 0}), new AcDbLine({x1, y0, 0}, {x1, y1, 0}),
          new AcDbLine({x1, y1, 0}, {x0, y1, 0}), new AcDbLine({x0, y1, 0}, {x0, y0, 0})};
}

// The symbol of the settings below: 2.5 high, its bottom edge 10 below the insertion point.
AcDbText* symbol(double x, double y, double rotation = 0) {
  // The text has to match Symbol1 in the ini files this fixture writes. The rotation is in
  // radians.
  return new AcDbText({x, y, 0}, "DRAWING NO.", AcDbObjectId(), 2.5, rotation);
}

// Takes over the entities through add. The record joins the block table before they are appended,
// so it already belongs to the database when they are given their ids.
AcDbObjectId defineBlock(AcDbDatabase& db, const char* name, const std::vector<AcDbEntity*>& entities) {
  AcDbBlockTable* bt = nullptr;
  db.getBlockTable(bt, AcDb::kForWrite);
  auto* rec = new AcDbBlockTableRecord;
  rec->setName(name);
  AcDbObjectId id;
  bt->add(id, rec);
  for (AcDbEntity* e : entities) add(rec, e);
  rec->close();
  bt->close();
  return id;
}

// The reference is not yet in a database: pass it to addToModel or defineBlock, which take it
// over.
AcDbBlockReference* reference(AcDbObjectId block, AcGePoint3d at, AcGeScale3d scale = AcGeScale3d(1)) {
  auto* r = new AcDbBlockReference(at, block);
  r->setScaleFactors(scale);
  return r;
}

// Expected corners, lower left then upper right. check compares x0 with corner 1 directly, so x0
// must be the smaller x.
struct Window {
  double x0, y0, x1, y1;
};

// One drawing and what the search must return. The windows are listed in the order the search
// gives them, and an empty list means that no frame may be found.
struct Case {
  const char* what;
  std::function<void(AcDbDatabase&)> draw;
  bool checkBlock;
  std::vector<Window> windows;
};

struct Frames : ::testing::Test {
  // The process id keeps test processes running at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("linewright_frames_" + std::to_string(::getpid()));
  std::unique_ptr<CRWPlotIni> settings;
  void SetUp() override {
    fs::create_directories(dir);
    // Distance: (10 / 2.5) - 0.005 heights below the text.
    std::ofstream(dir / "linewright.ini") << "[SymbolInfo]\nCount=1\nSymbol1=\"DRAWING NO.\"\nDist1=3.995\nOrient1=Y\n";
    // The stream above is a temporary, closed at the end of its statement, so the ini is complete
    // on disk before it is read here.
    settings = std::make_unique<CRWPlotIni>((dir / "linewright.ini").string());
    ASSERT_TRUE(settings->read());
  }
  void TearDown() override { fs::remove_all(dir); }

  // Draws into one database, writes it as DXF and searches a second one read from that file. The
  // second database is gone on return, so object ids in the returned frames may only be tested for
  // null. A function returning a value cannot use ASSERT, hence the EXPECTs.
  std::vector<PlotFrameInfo> run(const Case& c) {
    AcDbDatabase source;
    c.draw(source);
    std::string file = (dir / "frames.dxf").string();
    EXPECT_EQ(source.dxfOut(file.c_str()), Acad::eOk);
    // False leaves out the default drawing contents, as a database about to be filled by dxfIn
    // requires.
    AcDbDatabase db(false);
    EXPECT_EQ(db.dxfIn(file.c_str()), Acad::eOk);
    std::vector<PlotFrameInfo> frames;
    EXPECT_TRUE(CollectPlotFrames(&db, c.checkBlock, *settings, frames));
    return frames;
  }
  // Corner 1 is the window's left corner; the window is the rectangle as drawn.
  void check(const Case& c) {
    SCOPED_TRACE(c.what);
    auto frames = run(c);
    // Guards the indexing of c.windows below. A mismatch leaves only this check, and the caller
    // goes on with the next case.
    ASSERT_EQ(frames.size(), c.windows.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      const auto& f = frames[i];
      const auto& w = c.windows[i];
      EXPECT_NEAR(f.corner1.x, w.x0, 1e-6);
      EXPECT_NEAR(f.corner2.x, w.x1, 1e-6);
      // Corner 1 may be the lower or the upper left one, so the y values are compared by minimum
      // and maximum.
      EXPECT_NEAR(std::min(f.corner1.y, f.corner2.y), w.y0, 1e-6);
      EXPECT_NEAR(std::max(f.corner1.y, f.corner2.y), w.y1, 1e-6);
      // Holds for every window listed, also the portrait one and the block at scale 2 (840 x 594),
      // so a new case needs A3 proportions or an expected paper of its own.
      EXPECT_EQ(f.paper, "A3");
      EXPECT_EQ(f.print, 1);
    }
  }
};

TEST_F(Frames, WindowsOfFramesAsDrawn) {
  const Case cases[] = {
      {"closed polyline of four vertices",
       [](AcDbDatabase& db) {
         addToModel(db, rectangle(0, 0, 420, 297, true));
         addToModel(db, symbol(350, 10));
       },
       false, {{0, 0, 420, 297}}},
      {"closed polyline repeating its first vertex",
       [](AcDbDatabase& db) {
         addToModel(db, rectangle(0, 0, 420, 297, true, true));
         addToModel(db, symbol(350, 10));
       },
       false, {{0, 0, 420, 297}}},
      {"four lines, two frames, a portrait one right of the first",
       [](AcDbDatabase& db) {
         for (auto* e : fourLines(0, 0, 420, 297)) addToModel(db, e);
         for (auto* e : fourLines(500, 0, 797, 420)) addToModel(db, e);
         addToModel(db, symbol(350, 10));
         addToModel(db, symbol(700, 10));
       },
       false, {{0, 0, 420, 297}, {500, 0, 797, 420}}},
      {"open polyline of three sides and a closing line",
       [](AcDbDatabase& db) {
         // Not closed, so the side from (0, 297) to (0, 0) is missing until the line below
         // supplies it.
         auto* p = rectangle(0, 0, 420, 297, false, false);
         addToModel(db, p);
         addToModel(db, new AcDbLine({0, 297, 0}, {0, 0, 0}));
         addToModel(db, symbol(350, 10));
       },
       false, {{0, 0, 420, 297}}},
      {"two symbols in one frame give the window twice",
       [](AcDbDatabase& db) {
         addToModel(db, rectangle(0, 0, 420, 297, true));
         addToModel(db, symbol(350, 10));
         addToModel(db, symbol(100, 10));
       },
       false, {{0, 0, 420, 297}, {0, 0, 420, 297}}},
      {"symbol turned a quarter: the probe runs to the right edge",
       [](AcDbDatabase& db) {
         addToModel(db, rectangle(0, 0, 420, 297, true));
         // Turned a quarter, "below the text" points to +x: 410 + 3.995 * 2.5 = 419.9875, just
         // short of the right edge at 420.
         addToModel(db, symbol(410, 100, M_PI / 2));
       },
       false, {{0, 0, 420, 297}}},
      {"a polyline of six vertices is no frame",
       [](AcDbDatabase& db) {
         auto* p = new AcDbPolyline;
         // The outline is the same 420 x 297 rectangle, with extra points on the bottom and left
         // sides, so only the vertex count sets it apart from the first case.
         AcGePoint2d v[] = {{0, 0}, {200, 0}, {420, 0}, {420, 297}, {0, 297}, {0, 150}};
         for (unsigned i = 0; i < 6; ++i) p->addVertexAt(i, v[i]);
         p->setClosed(true);
         addToModel(db, p);
         addToModel(db, symbol(350, 10));
       },
       false, {}},
      {"a frame turned by 30 degrees is no frame",
       [](AcDbDatabase& db) {
         auto* p = rectangle(0, 0, 420, 297, true);
         // Turning about the symbol's insertion point, with the symbol turned alike, keeps the two
         // in the same relation as in the first case; the tilt alone is what rules the frame out.
         p->transformBy(AcGeMatrix3d::rotation(M_PI / 6, AcGeVector3d::kZAxis, {350, 10, 0}));
         addToModel(db, p);
         auto* t = symbol(350, 10, M_PI / 6);
         addToModel(db, t);
       },
       false, {}},
      {"a line across the probe nearer than the edge spoils the frame",
       [](AcDbDatabase& db) {
         addToModel(db, rectangle(0, 0, 420, 297, true));
         // The probe starts at 10 - 3.995 * 2.5 = 0.0125, so a line at 0.01 is met before the edge
         // at 0. Its x range has the symbol's 350 in the middle.
         addToModel(db, new AcDbLine({340, 0.01, 0}, {360, 0.01, 0}));  // between probe start and edge
         addToModel(db, symbol(350, 10));
       },
       false, {}},
      {"the symbol outside the rectangle its probe meets",
       [](AcDbDatabase& db) {
         addToModel(db, rectangle(0, 0, 420, 297, true));
         // 307 - 9.9875 = 297.0125, so the probe starts just above the top edge and comes down on
         // it from outside.
         addToModel(db, symbol(350, 307));
       },
       false, {}},
      {"no symbol text at all",
       [](AcDbDatabase& db) { addToModel(db, rectangle(0, 0, 420, 297, true)); }, false, {}},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Frames, FramesInsideBlockReferences) {
  // Defines the block anew in the database it is given; each case draws into its own, so the name
  // does not clash.
  auto frameBlock = [](AcDbDatabase& db) {
    std::vector<AcDbEntity*> parts = {rectangle(0, 0, 420, 297, true), symbol(350, 10)};
    return defineBlock(db, "A3FRAME", parts);
  };
  const Case cases[] = {
      {"a frame block at scale 2",
       [&](AcDbDatabase& db) { addToModel(db, reference(frameBlock(db), {1000, 0, 0}, AcGeScale3d(2))); }, true,
       {{1000, 0, 1840, 594}}},
      {"a frame block not looked into without the block check",
       [&](AcDbDatabase& db) { addToModel(db, reference(frameBlock(db), {1000, 0, 0})); }, false, {}},
      {"a scale even within 0.0001 is taken as even",
       [&](AcDbDatabase& db) { addToModel(db, reference(frameBlock(db), {0, 0, 0}, AcGeScale3d(1, 1.00005, 1))); },
       true, {{0, 0, 420, 297}}},
      {"an uneven scale leaves the reference out",
       [&](AcDbDatabase& db) { addToModel(db, reference(frameBlock(db), {0, 0, 0}, AcGeScale3d(1, 2, 1))); }, true,
       {}},
      {"a frame block nested in another, moved twice",
       [&](AcDbDatabase& db) {
         AcDbObjectId inner = frameBlock(db);
         // The inner block has to exist first, as the reference needs its id. The two moves add
         // up: 100 in x here and 50 in y below give 100 to 520 and 50 to 347.
         AcDbObjectId outer = defineBlock(db, "SHEETS", {reference(inner, {100, 0, 0})});
         addToModel(db, reference(outer, {0, 50, 0}));
       },
       true, {{100, 50, 520, 347}}},
      {"lines loose in model space, the symbol in a block",
       [](AcDbDatabase& db) {
         addToModel(db, rectangle(0, 0, 420, 297, true));
         // The symbol sits at the block's origin, so the reference puts it at (350, 10), where the
         // loose symbol stands in the other cases.
         AcDbObjectId mark = defineBlock(db, "MARK", {symbol(0, 0)});
         addToModel(db, reference(mark, {350, 10, 0}));
       },
       true, {{0, 0, 420, 297}}},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Frames, NameAndNumberStandInTheSymbolsRegions) {
  // Regions in symbol heights (2.5) from the symbol's insertion point (350, 10); the keys hold
  // each other's region. Number: from (370, 11.25) 10 to the right, across the number text's
  // diagonal (370 + w, 10)-(370, 12.5). Name: from (296, 21.75) 20 to the right, across the
  // diagonal of the 3.5 high name text at (300, 20).
  struct {
    const char* what;
    // Offsets and length are in symbol heights: 350 + 8 * 2.5 = 370, 10 + 0.5 * 2.5 = 11.25, and 4
    // * 2.5 = 10 to the right.
    const char* numberRegion;  // DrawingName1
    bool nameInBlock;
    // An empty number means none may be found, and its text id must then be null too.
    const char *name, *number;
  } cases[] = {
      {"both found", "8.000,0.500,4.000,0.000", false, "立面图", "MQ-01"},
      {"three numbers are no region", "8.000,0.500,4.000", false, "立面图", ""},
      {"four zeros are a region that meets nothing", "0.000,0.000,0.000,0.000", false, "立面图", ""},
      {"a name inside a block has no source to correct", "8.000,0.500,4.000,0.000", true, "立面图", "MQ-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the stream empties the ini written by SetUp or the row before, so only this row's
    // regions count.
    std::ofstream(dir / "linewright.ini")
        << "[SymbolInfo]\nCount=1\nSymbol1=\"DRAWING NO.\"\nDist1=3.995\nOrient1=Y\n"
        << "DrawingNumber1=-21.600,4.700,8.000,0.000\nDrawingName1=" << c.numberRegion << "\n";
    // A fresh object, so nothing read for an earlier row carries over.
    settings = std::make_unique<CRWPlotIni>((dir / "linewright.ini").string());
    ASSERT_TRUE(settings->read());
    // The windows stay empty because run is called directly, not check; only the name and number
    // are compared.
    Case drawing{c.what,
                 [&](AcDbDatabase& db) {
                   addToModel(db, rectangle(0, 0, 420, 297, true));
                   addToModel(db, symbol(350, 10));
                   addToModel(db, new AcDbText({370, 10, 0}, "MQ-01", AcDbObjectId(), 2.5));
                   auto* name = new AcDbText({300, 20, 0}, "立面图", AcDbObjectId(), 3.5);
                   if (c.nameInBlock) {
                     // Placed at the origin without scaling, so the name lies over its region just
                     // as the loose text does.
                     addToModel(db, reference(defineBlock(db, "NAME", {name}), {0, 0, 0}));
                   } else {
                     addToModel(db, name);
                     // A second text over the name region, later in the drawing: the first wins.
                     addToModel(db, new AcDbText({302, 20, 0}, "另一个", AcDbObjectId(), 3.5));
                   }
                 },
                 true,
                 {}};
    auto frames = run(drawing);
    // Unlike in check, a wrong count here ends the whole test, and the remaining rows are not
    // tried.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].drawingName, c.name);
    EXPECT_EQ(frames[0].drawingNumber, c.number);
    EXPECT_EQ(frames[0].numberTextId.isNull(), std::string(c.number).empty());
    // A name from inside a block is still returned as text, but with a null id.
    EXPECT_EQ(frames[0].nameTextId.isNull(), c.nameInBlock);
  }
}

}  // namespace
