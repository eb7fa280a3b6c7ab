// Wall schemas: the schema list, schema files with items and formula overrides, the check
// points' calculation flags, and what a missing schema file leaves.
#include "KernelTestKit.h"

#include <fstream>

namespace {


using CalccoreSchemas = KernelFixture;

TEST_F(CalccoreSchemas, ListRegistersDistinctKnownDescriptors) {
  EXPECT_EQ(QUNWallStruct::m_gMapOfWallType.Extent(), 3);
  QUNStringArray list(0, 8);
  EXPECT_EQ(QUNWallStruct::GetStructList(list), 2);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"幕墙", "杂项计算"}));
  EXPECT_EQ(QUNWallStruct::GetWallTypeList("幕墙", list), 2);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"明框幕墙", "隐框幕墙"}));
  EXPECT_FALSE(QUNWallStruct::LoadWallSchemas("/nonexistent/QUNSchemaList.xml") &&
               QUNWallStruct::m_gMapOfWallType.IsEmpty());
  QUNWallStruct::UnInitialize();
  EXPECT_FALSE(QUNWallStruct::LoadWallSchemas("/nonexistent/QUNSchemaList.xml"));
  QUNWallStruct::InitRuntimeClassMap();
  QUNWallStruct::InitWallSchemasForWriteXML();
  EXPECT_EQ(QUNWallStruct::m_gMapOfWallType.Extent(), 2);
}

TEST_F(CalccoreSchemas, AListingVisitsWhatTheLookUpOfEachItemFinds) {
  // A listing within a solve pass finds a check point's listed objects at once and answers their
  // flags from the check point asked before when those are the same: what it visits must be, check
  // point by check point, what GetTheObject finds for each item and what the point's own flags say.
  QUNWallContext p("工程");
  auto* s = new QUNWallStruct(&p, "结构");
  auto* a = new QUNWallCheck(s, "甲");
  auto* b = new QUNWallCheck(s, "乙");
  auto* c = new QUNWallCheck(s, "丙");
  // b: an object of no listed name, a second of a listed class and name after the first, and the
  // listed "second" only after them; its 乙 switched off. c: its "second" switched on.
  TestItem::Desc()->CreateObject(b, "别的");
  TestItemB::Desc()->CreateObject(b, "乙");
  TestItem::Desc()->CreateObject(b, "second");
  b->GetQUNSchemaCalcInfo()->SetClassCalcInfo(TestItemB::Desc(), "乙", 0);
  c->GetQUNSchemaCalcInfo()->SetClassCalcInfo(TestItem::Desc(), "second", 1);
  const auto& classes = s->GetQUNSchemaBase()->GetClassSequence();
  const auto& names = s->GetQUNSchemaBase()->GetClassnameSequence();
  for (QUNWallCheck* check : {a, b, c, a, b}) {
    std::vector<std::pair<QUNInfoBase*, bool>> expected, listed;
    for (int i = 1; i <= classes.Length(); ++i) {
      QUNInfoBase* o = check->GetTheObject(classes.Value(i), names.Value(i));
      const int* flag =
          check->GetQUNSchemaCalcInfo()->GetCalcInfo().Seek(classes.Value(i)->GetClassName() + names.Value(i));
      if (o) expected.emplace_back(o, flag && *flag > 0);
    }
    const QUNWallCheck::SolvePass pass;
    check->VisitListedObjects([&](QUNInfoBase* o, bool calculated) {
      listed.emplace_back(o, calculated);
      return true;
    });
    EXPECT_EQ(listed, expected) << check->GetName();
  }
  std::vector<QUNInfoBase*> seen;
  const QUNWallCheck::SolvePass pass;
  b->VisitListedObjects([&](QUNInfoBase* o, bool) {
    seen.push_back(o);
    return true;
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1]->GetName(), "乙");
  EXPECT_EQ(seen[1], b->GetTheObject(TestItemB::Desc(), "乙"));  // the first of the two
  EXPECT_EQ(seen[2]->GetName(), "second");
}

TEST_F(CalccoreSchemas, FileItemsAndFormulas) {
  QUNWallContext p("工程");
  auto* s = new QUNWallStruct(&p, "结构");
  QUNSchemaBase* schema = s->GetQUNSchemaBase();
  ASSERT_NE(schema, nullptr);
  EXPECT_TRUE(schema->IsLimited());
  EXPECT_EQ(schema->GetName(), "明框幕墙");
  const auto& classes = schema->GetClassSequence();
  ASSERT_EQ(classes.Length(), 3);
  EXPECT_EQ(classes.Value(1), TestItem::Desc());
  EXPECT_EQ(classes.Value(2), TestItemB::Desc());
  EXPECT_EQ(schema->GetClassnameSequence().Value(2), "乙");
  std::vector<int> shows(schema->GetShowSequence().begin(), schema->GetShowSequence().end());
  EXPECT_EQ(shows, (std::vector<int>{1, 1, 0}));  // "true" counts, "1" does not
  EXPECT_EQ(schema->GetMapOfFormula().Find("TST_COMP"), "TSB_BASE*3");  // the later one wins
  EXPECT_FALSE(schema->GetMapOfFormula().IsBound("TST_EMPTY"));
  EXPECT_TRUE(schema->GetHasClass(TestItem::Desc(), ""));
  EXPECT_FALSE(schema->GetHasClass(TestItemB::Desc(), ""));
  EXPECT_EQ(schema->GetInternalIndex(TestItem::Desc(), "second"), 3);

  auto* c = new QUNWallCheck(s, "点");
  QUNSchemaCalcInfo* info = c->GetQUNSchemaCalcInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->GetHasClass(TestItem::Desc(), ""));
  EXPECT_TRUE(info->GetHasClass(TestItemB::Desc(), "乙"));
  EXPECT_FALSE(info->GetHasClass(TestItem::Desc(), "second"));
  EXPECT_FALSE(info->GetHasClass(TestItemB::Desc(), "丙"));
  info->SetClassCalcInfo(TestItem::Desc(), "second", 1);
  EXPECT_TRUE(info->GetHasClass(TestItem::Desc(), "second"));

  // Overrides run in the check point; one that would add a statement is refused.
  EXPECT_EQ(Value(c, "TST_COMP"), "12");
  EXPECT_EQ(Value(c, "XTST_OTHER"), "5");
  EXPECT_EQ(Value(c, "PROJECTNAME"), "工程");
  std::string missing;
  c->Process("TST_TWO", missing);
  EXPECT_EQ(missing, "");
}

TEST_F(CalccoreSchemas, CheckPointsReadWithTheSameFlagsKeepTheirOwnWhenOneIsChanged) {
  // Check points whose flags were stored alike are read sharing them: a change of one check
  // point's flags, before the save or after the read, is that check point's alone.
  QUNWallContext p("工程");
  auto* s = new QUNWallStruct(&p, "结构");
  std::vector<QUNWallCheck*> checks;
  for (const char* name : {"甲", "乙", "丙", "丁"}) checks.push_back(new QUNWallCheck(s, name));
  checks[1]->GetQUNSchemaCalcInfo()->SetClassCalcInfo(TestItem::Desc(), "second", 1);
  const auto second = [](QUNWallCheck* c) {
    return c->GetQUNSchemaCalcInfo()->GetHasClass(TestItem::Desc(), "second");
  };
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<QUNWallContext> read = RoundTrip(p);
    ASSERT_NE(read, nullptr);
    std::vector<QUNWallCheck*> got;
    for (QUNWallStruct* rs = read->GetFirstQUNWallStruct(); rs; rs = read->GetNextQUNWallStruct(rs))
      for (QUNWallCheck* c = rs->GetFirstQUNWallCheck(); c; c = rs->GetNextQUNWallCheck(c)) got.push_back(c);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ((std::vector<bool>{second(got[0]), second(got[1]), second(got[2]), second(got[3])}),
              (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(got[3]->GetQUNSchemaCalcInfo()->GetHasClass(TestItem::Desc(), ""));
    got[3]->GetQUNSchemaCalcInfo()->SetClassCalcInfo(TestItem::Desc(), "", 0);
    got[2]->GetQUNSchemaCalcInfo()->SetClassCalcInfo(TestItem::Desc(), "second", 1);
    EXPECT_FALSE(got[3]->GetQUNSchemaCalcInfo()->GetHasClass(TestItem::Desc(), ""));
    EXPECT_TRUE(got[2]->GetQUNSchemaCalcInfo()->GetHasClass(TestItem::Desc(), ""));
    EXPECT_TRUE(got[0]->GetQUNSchemaCalcInfo()->GetHasClass(TestItem::Desc(), ""));
    EXPECT_EQ((std::vector<bool>{second(got[0]), second(got[2]), second(got[3])}),
              (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(second(checks[0]));  // the project saved is left as it was
  }
}

TEST_F(CalccoreSchemas, CreationOnAParent) {
  QUNWallContext p("工程");
  auto* s = new QUNWallStruct(&p, "结构");
  auto* c = new QUNWallCheck(s, "点");
  EXPECT_EQ(QUNSchema_MKMQ::CreateMyObject(c), nullptr);
  EXPECT_EQ(QUNSchema_MKMQ::CreateMyObject(nullptr), nullptr);
  EXPECT_EQ(TestItem::CreateMyObject(s), nullptr);
  EXPECT_EQ(TestItem::CreateMyObject(&p), nullptr);
  CbObject* made = TestItem::CreateMyObject(c);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(c->GetLastQUNInfoBase(), made);
  s->LoadSchema(QUNSchema_SingleCalc::Desc());
  EXPECT_EQ(s->GetQUNSchemaBase()->IsA(), QUNSchema_SingleCalc::Desc());
  s->LoadSchema(QUNWallCheck::Desc());  // not a schema class: nothing changes
  EXPECT_EQ(s->GetQUNSchemaBase()->IsA(), QUNSchema_SingleCalc::Desc());
}

TEST_F(CalccoreSchemas, MissingFileLeavesTheSchemaEmptyUntilItCanBeRead) {
  QUNSchemaBase::SetSchemaFolder("/nonexistent/");
  QUNWallContext p("工程");
  auto* s = new QUNWallStruct(&p, "结构");
  auto* c = new QUNWallCheck(s, "点");
  EXPECT_TRUE(s->GetQUNSchemaBase()->GetClassSequence().IsEmpty());
  EXPECT_EQ(c->GetQUNInfoBaseCount(), 0);
  QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_TEST_DATA_DIR) + "/SchemaData/");
  s->GetQUNSchemaBase()->PostProcessLoad();
  EXPECT_EQ(s->GetQUNSchemaBase()->GetClassSequence().Length(), 3);
}

TEST_F(CalccoreSchemas, DamagedFileReadsAsNoItemsAndPurgeKeepsTheObjects) {
  QUNWallContext p("工程");
  auto* s = new QUNWallStruct(&p, "结构");
  auto* c = new QUNWallCheck(s, "点");
  ASSERT_EQ(c->GetQUNInfoBaseCount(), 2);
  const auto folder = std::filesystem::temp_directory_path() / ("broken_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "QUNSchema_MKMQ.xml") << "<Root><SchemaClasses><QUNInfoBase ClassName=\"TestItem\"";
  QUNSchemaBase::SetSchemaFolder(folder.string() + "/");
  s->LoadSchema(QUNSchema_MKMQ::Desc());
  EXPECT_TRUE(s->GetQUNSchemaBase()->GetClassSequence().IsEmpty());
  p.Purge();
  EXPECT_EQ(c->GetQUNInfoBaseCount(), 2);
  std::filesystem::remove_all(folder);
}

TEST_F(CalccoreSchemas, BuiltInTablesWrittenAsAFileReadBack) {
  const auto folder = std::filesystem::temp_directory_path() / ("schemas_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  QUNWallContext p("工程");
  auto* s = new QUNWallStruct(&p, "结构");
  QUNSchemaBase* schema = s->GetQUNSchemaBase();
  schema->DoConstructForXML();
  EXPECT_EQ(schema->GetMapOfFormula().Extent(), 41);
  EXPECT_EQ(schema->GetMapOfFormula().Find("GLS_COMP"), "LOAD_COMP");
  EXPECT_EQ(schema->GetMapOfFormula().Find("EXABOLT_Qv"), "POLE_RQ");
  EXPECT_EQ(schema->GetMapOfFormula().Find("STRCON_IMPORTANTCOEF"), "LOAD_IMPORTANTCOEF");
  ASSERT_TRUE(schema->WriteSchemaInfoToXML(folder.string() + "/"));
  QUNSchemaBase::SetSchemaFolder(folder.string() + "/");
  auto* s2 = new QUNWallStruct(&p, "结构二");
  EXPECT_EQ(s2->GetQUNSchemaBase()->GetMapOfFormula().Extent(), 41);
  EXPECT_EQ(s2->GetQUNSchemaBase()->GetMapOfFormula().Find("BEAMCON_th"), "BEAM_th");

  // Values holding XML's own characters are escaped, so they read back as they were; a file
  // that cannot be written leaves no partial file and the previous one in place.
  const std::string formula = "IF(GLS_T>6&&GLS_T<12,\"甲\",'乙')";
  schema->GetMapOfFormula().Bind("GLS_QUOTED", formula);
  ASSERT_TRUE(schema->WriteSchemaInfoToXML(folder.string() + "/"));
  auto* s3 = new QUNWallStruct(&p, "结构三");
  EXPECT_EQ(s3->GetQUNSchemaBase()->GetMapOfFormula().Extent(), 42);
  EXPECT_EQ(s3->GetQUNSchemaBase()->GetMapOfFormula().Find("GLS_QUOTED"), formula);
  EXPECT_FALSE(schema->WriteSchemaInfoToXML(folder.string() + "/no/such/folder/"));
  EXPECT_FALSE(std::filesystem::exists(folder / "no"));
  std::filesystem::remove_all(folder);
}

}  // namespace
