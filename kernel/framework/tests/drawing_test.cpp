// Slide drawings: what they publish, the handle table behind the slide variable, reading
// pictures from the profile library, and their stored fields by format version.
#include "KernelTestKit.h"

#include <calccore/QUNDrawingBase.h>

namespace {

// Gives each drawing test a one-row picture library beside the kernel database and a project with
// one structure, one check point and the item its schema made. The tests hang drawings on that
// item. A drawing publishes to the item's check point and reads its picture through
// g_pCurrentDwgDatabase, so results are checked in the statement log, in the interpreter and on
// the drawing itself. The library has to be in place before a picture is asked for, and the
// project goes before the library pointer is cleared.
class CalccoreDrawings : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so without this test the
    // rest would run on a half-made fixture.
    if (HasFatalFailure()) return;
    libPath_ = dbPath_.string() + ".dwg";
    std::filesystem::remove(libPath_);
    auto* lib = new CADOEXDatabase();
    ASSERT_TRUE(lib->Create(libPath_.c_str()));
    ASSERT_TRUE(lib->Execute("CREATE TABLE 图库数据表 (IID INTEGER PRIMARY KEY, 名称 TEXT, SLD BLOB)"));
    // The blob is 21 bytes, its terminator left out: above the 10 bytes up to which ModifySlide
    // reads a slide again.
    ASSERT_TRUE(lib->Execute("INSERT INTO 图库数据表 (IID, 名称, SLD) VALUES (5, '立柱截面', ?)",
                             {CADOValue::Blob("SLIDE-DATA-0123456789", 21)}));
    g_pCurrentDwgDatabase = lib;
    project = std::make_unique<QUNWallContext>("工程");
    auto* s = new QUNWallStruct(project.get(), "结构");
    // Set before the check point is made, which takes its design objects from the schema this type
    // selects.
    s->SetWallType("独立计算条目");
    check = new QUNWallCheck(s, "点");
    item = dynamic_cast<TestItem*>(check->GetFirstQUNInfoBase());
    ASSERT_NE(item, nullptr);
  }
  void TearDown() override {
    project.reset();
    g_pCurrentDwgDatabase = nullptr;
    std::filesystem::remove(libPath_);
    KernelFixture::TearDown();
  }
  std::string libPath_;
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
  TestItem* item = nullptr;
};

TEST_F(CalccoreDrawings, NewDrawingPublishesIdDescriptionAndSlideHandle) {
  // Opened before the drawing is made, because the constructor itself publishes the three
  // statements compared below.
  StatementLog log;
  auto* d = new QUNGlassDrawing(item);
  EXPECT_EQ(item->GetDrawing1(), d);
  EXPECT_EQ(d->GetInfo1(), item);
  const std::string handle = std::to_string(d->GetSlideHandle());
  EXPECT_EQ(log.Of(check), (std::vector<std::string>{"GLS_DRAWID=0", "GLS_DRAWDESC='示意图'", "TST_DRAWSLD=" + handle}));
  EXPECT_EQ(QUNDrawingBase::FindSlide(d->GetSlideHandle()), d->GetSld());
  // Copied out first, since the deleted drawing can no longer be asked for its handle.
  const auto h = d->GetSlideHandle();
  delete d;
  EXPECT_EQ(item->GetDrawing1(), nullptr);
  EXPECT_EQ(QUNDrawingBase::FindSlide(h), nullptr);

  auto* beam = new QUNBeamInfoDrawing(item);
  auto* second = new QUNBeamDHInfoDrawing(item);
  EXPECT_EQ(item->GetDrawing1(), beam);
  EXPECT_EQ(item->GetDrawing2(), second);
  EXPECT_EQ(Value(check, "BEAM_INFODRAWSLD"), std::to_string(beam->GetSlideHandle()));
  EXPECT_EQ(Value(check, "BEAM_ALLDPROID"), "0");

  // Prefix and suffix go around the variable's name: P_ and _X turn DRAWDESC into P_DRAWDESC_X.
  auto* custom = new QUNDrawingOfCustom3(item, "P_", "_X");
  EXPECT_EQ(item->GetDrawing3(), custom);
  EXPECT_EQ(Value(check, "P_DRAWDESC_X"), "示意图");
  custom->SetDrawDesc("it's \"drawn\"; X=1");
  EXPECT_EQ(Value(check, "P_DRAWDESC_X"), "it's \"drawn\"; X=1");
}

TEST_F(CalccoreDrawings, ClassRecordsAndRegistrations) {
  auto* d = new QUNDrawingOfCustom1(item, "P_", "");
  // A result generator serves as the object that is no QUNInfoBase, so that IsKindOf and Cast are
  // seen to refuse as well as accept.
  QUNResultGenerator* step = item->GetFirstResultGenerator();
  EXPECT_TRUE(item->IsKindOf(QUNInfoBase::Desc()));
  EXPECT_FALSE(step->IsKindOf(QUNInfoBase::Desc()));
  EXPECT_FALSE(d->IsKindOf(QUNInfoBase::Desc()));
  EXPECT_EQ(d->IsA(), QUNDrawingBase::Desc());  // no record of its own: its nearest base's
  EXPECT_TRUE(d->IsDrawingBase());
  EXPECT_TRUE(d->IsXDrawingBase());
  EXPECT_FALSE(item->IsXDrawingBase());
  EXPECT_EQ(QUNInfoBase::Cast(step), nullptr);
  EXPECT_EQ(TestItem::Cast(item), item);
  EXPECT_EQ(QUNWallCheck::Cast(nullptr), nullptr);
  for (const char* name : {"QUNWallContext", "QUNWallContextObject", "QUNWallStruct", "QUNWallCheck",
                           "QUNSchemaCalcInfo", "QUNSchema_MKMQ", "QUNSchema_SingleCalc", "QUNGlassDrawing",
                           "QUNDrawingOfCustom2", "QUNCPoleDProfileDrawing", "QUNFixedBlockDrawing"})
    EXPECT_NE(CbClassRegistration::Find(name), nullptr) << name;
  // QUNInfoBase and QUNDrawingBase have class records, used above, yet no registration: a Desc()
  // alone does not make a class findable by name.
  for (const char* name : {"QUNInfoBase", "QUNDrawingBase", "QUNResultGenerator", "QUNSchemaBase", "QUNProfileBase"})
    EXPECT_EQ(CbClassRegistration::Find(name), nullptr) << name;
  EXPECT_TRUE(QUNSchema_MKMQ::Desc()->CanCreateOnParent());
  EXPECT_FALSE(QUNWallCheck::Desc()->CanCreateOnParent());
}

TEST_F(CalccoreDrawings, LibraryPicturesAndSlideRepair) {
  auto* d = new QUNGlassDrawing(item);
  d->SetID(5);
  EXPECT_EQ(d->GetID(), 5);
  EXPECT_EQ(d->GetDrawDesc(), "立柱截面");
  EXPECT_EQ(d->GetSld()->GetLength(), 21u);
  EXPECT_EQ(Value(check, "GLS_DRAWID"), "5");
  EXPECT_FALSE(d->ModifySlide());  // more than 10 bytes: kept
  // Exactly 10 bytes is the longest slide that is replaced; it is read again by the drawing's id 5
  // and is back at 21 bytes.
  d->GetSld()->SetLength(10);
  EXPECT_TRUE(d->ModifySlide());
  EXPECT_EQ(d->GetSld()->GetLength(), 21u);
  d->SetID(99);  // no row: the default description, an empty slide, the id kept
  EXPECT_EQ(d->GetID(), 99);
  EXPECT_EQ(d->GetDrawDesc(), "示意图");
  EXPECT_EQ(d->GetSld()->GetLength(), 0u);
  g_pCurrentDwgDatabase = nullptr;
  EXPECT_EQ(d->GetDrawingData(5), 0);
}

TEST_F(CalccoreDrawings, StoredFieldsFollowTheVersion) {
  auto* d = new QUNDrawingOfCustom1(item, "P_", "_X");
  d->SetID(5);
  struct Case {
    int version;
    std::string desc;
    std::size_t slide;
    std::string prefix;
  };
  // Each version adds one stored field: the description is there at 390, the slide at 454, the
  // prefix at 455. A field not yet stored comes back empty, although the drawing held it.
  const Case cases[] = {{19, "", 0, ""}, {390, "立柱截面", 0, ""}, {454, "立柱截面", 21, ""}, {455, "立柱截面", 21, "P_"}};
  for (const Case& c : cases) {
    std::unique_ptr<QUNWallContext> loaded;
    {
      // RoundTrip both stores and loads inside this scope, so writer and reader work at the same
      // version.
      calccore::ScopedStoreVersion forced(c.version);
      loaded = RoundTrip(*project);
    }
    QUNWallCheck* lc = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    QUNInfoBase* li = lc->GetFirstQUNInfoBase();
    ASSERT_NE(li, nullptr);
    if (c.version < 20) {
      EXPECT_EQ(li->GetDrawing1(), nullptr);  // drawings are linked from version 20 on
      continue;
    }
    auto* ld = dynamic_cast<QUNDrawingBaseSt*>(li->GetDrawing1());
    ASSERT_NE(ld, nullptr) << c.version;
    EXPECT_EQ(ld->GetDrawDesc(), c.desc) << c.version;
    EXPECT_EQ(ld->GetSld()->GetLength(), c.slide) << c.version;
    EXPECT_EQ(ld->GetPrefix(), c.prefix) << c.version;
  }
}

}  // namespace
