// The project model end to end: building, storing to an object stream and loading back,
// older format versions, damaged streams, publishing (also of hostile texts), purging, copies.
#include "KernelTestKit.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/Statement.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Takes a small project through building, storing, loading, purging, cloning and merging, and
// compares what its check points' interpreters hold or were told. Build makes the project most
// tests start from, and Checks and ItemOf find its check points and their TestItem. Statements
// that set slide variables are dropped before two logs are compared, since a handle belongs to one
// drawing object and differs between a project and its loaded copy. The relation test needs no
// project: it reads bare structs in two ways and expects the same result.
std::vector<std::string> WithoutSlideHandles(std::vector<std::string> v) {
  std::erase_if(v, [](const std::string& s) { return s.find("DRAWSLD") != std::string::npos; });
  return v;
}

// Lists structures in project order and the check points of each in turn: 点一, 点二, 点三 for a built
// project. Tests compare two projects by position in this list. The pointers stay the project's.
std::vector<QUNWallCheck*> Checks(QUNWallContext& p) {
  std::vector<QUNWallCheck*> out;
  for (QUNWallStruct* s = p.GetFirstQUNWallStruct(); s; s = p.GetNextQUNWallStruct(s))
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) out.push_back(c);
  return out;
}

// The cast gives null for a null result as well as for an object of another class, so callers test
// the pointer before they use it.
TestItem* ItemOf(QUNWallCheck* c) { return dynamic_cast<TestItem*>(c->GetTheObject(TestItem::Desc(), "")); }

class CalccoreProject : public KernelFixture {
 protected:
  // Two structures (the second on the unlimited schema), three check points.
  void Build(QUNWallContext& p) {
    auto* s1 = new QUNWallStruct(&p, "结构一");
    auto* s2 = new QUNWallStruct(&p, "结构二");
    // Has to come before 点三 is made: the check point takes its design objects from the schema,
    // here one where the other structure's check points get two.
    s2->SetWallType("独立计算条目");
    new QUNWallCheck(s1, "点一");
    new QUNWallCheck(s1, "点二");
    new QUNWallCheck(s2, "点三");
    p.SetCity("上海市");
    p.SetBaseWindPressure(0.55);
    s1->SetMaterialVertical("钢-Q235");
    // Read before its increment for the value and after it for the label: 点一 gets 10 and 标签1, 点三
    // gets 12 and 标签3.
    int k = 0;
    for (QUNWallCheck* c : Checks(p)) {
      TestItem* item = ItemOf(c);
      ASSERT_NE(item, nullptr);
      item->SetValue(10.0 + k++);
      item->SetLabel("标签" + std::to_string(k));
      item->SetDesc("说明");
      item->SetCalcDesc("计算说明");
      new QUNGlassDrawing(item);
    }
  }
};

TEST_F(CalccoreProject, BuildsAsTheSchemaSays) {
  QUNWallContext p("工程");
  Build(p);
  ASSERT_EQ(p.GetQUNWallStructCount(), 2);
  QUNWallStruct* s1 = p.GetFirstQUNWallStruct();
  QUNWallStruct* s2 = p.GetNextQUNWallStruct(s1);
  EXPECT_EQ(s1->GetQUNSchemaBase()->IsA(), QUNSchema_MKMQ::Desc());
  EXPECT_EQ(s2->GetQUNSchemaBase()->IsA(), QUNSchema_SingleCalc::Desc());
  // TestItem is listed twice in the schema and made once; TestItemB once.
  EXPECT_EQ(s1->GetFirstQUNWallCheck()->GetQUNInfoBaseCount(), 2);
  EXPECT_EQ(s2->GetFirstQUNWallCheck()->GetQUNInfoBaseCount(), 1);
  QUNWallCheck* c = s1->GetFirstQUNWallCheck();
  EXPECT_EQ(Value(c, "CITYNAME"), "上海市");
  EXPECT_EQ(Value(c, "GLOB_MV"), "钢-Q235");
  EXPECT_EQ(Value(c, "TST_VALUE"), "10");
  EXPECT_EQ(Value(c, "GLOB_SCHEMACLASS"), "QUNSchema_MKMQ");
  // Every object of the project is in its object list.
  int objects = 0;
  // Walks the list by hand and sets it against the kept count, so an object linked but not
  // counted, or counted but not linked, shows.
  for (QUNWallContextObject* o = p.GetFirstQUNWallContextObject(); o; o = p.GetNextQUNWallContextObject(o)) ++objects;
  EXPECT_EQ(objects, p.GetQUNWallContextObjectCount());
  EXPECT_GT(objects, 20);
}

TEST_F(CalccoreProject, StoredAndLoadedProjectRepublishesIdentically) {
  QUNWallContext p("工程");
  Build(p);
  std::unique_ptr<QUNWallContext> loaded;
  // Has to be open before the load, because the statements published while loading are the ones
  // compared.
  StatementLog afterLoad;
  loaded = RoundTrip(p);
  ASSERT_TRUE(loaded);
  const auto loadedChecks = Checks(*loaded);
  std::vector<std::vector<std::string>> loadedStatements;
  for (QUNWallCheck* c : loadedChecks) loadedStatements.push_back(WithoutSlideHandles(afterLoad.Of(c)));

  // The original is made to publish anew under a log of its own. The loaded project's statements
  // were copied out above, so the two sets cannot mix.
  StatementLog original;
  p.AfterSerializeLoad();
  const auto checks = Checks(p);
  ASSERT_EQ(checks.size(), loadedChecks.size());
  for (std::size_t i = 0; i < checks.size(); ++i) {
    // Two empty lists would compare equal, so the loaded check point must have published
    // something.
    EXPECT_FALSE(loadedStatements[i].empty());
    EXPECT_EQ(loadedStatements[i], WithoutSlideHandles(original.Of(checks[i]))) << "check point " << i;
    EXPECT_EQ(loadedChecks[i]->GetName(), checks[i]->GetName());
    EXPECT_EQ(loadedChecks[i]->GetQUNInfoBaseCount(), checks[i]->GetQUNInfoBaseCount());
    TestItem* a = ItemOf(checks[i]);
    TestItem* b = ItemOf(loadedChecks[i]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value, a->value);
    EXPECT_EQ(b->label, a->label);
    EXPECT_EQ(b->GetDesc(), "说明");
    EXPECT_EQ(b->GetResultGeneratorCount(), 2);
    ASSERT_NE(b->GetDrawing1(), nullptr);
    EXPECT_EQ(b->GetDrawing1()->GetDrawDesc(), "示意图");
    EXPECT_EQ(Value(loadedChecks[i], "TST_VALUE"), Value(checks[i], "TST_VALUE"));
  }
  EXPECT_EQ(loaded->GetCity(), "上海市");
  // Reading and republishing is no edit: the loaded project does not ask to be saved.
  EXPECT_FALSE(loaded->GetModified());
  EXPECT_EQ(loaded->GetQUNWallContextObjectCount(), p.GetQUNWallContextObjectCount());
}

// What every check point of a structure holds alike is published once per structure when a project
// is read: each check point still holds its own structure's values and its schema's formulas,
// which read the check point's own values, and its objects' values stay its own.
TEST_F(CalccoreProject, ALoadedCheckPointHoldsItsStructuresValuesAndItsOwn) {
  QUNWallContext p("工程");
  Build(p);
  // Gives the second structure a material unlike the first one's, so a value carried over from one
  // structure to the next would show.
  p.GetNextQUNWallStruct(p.GetFirstQUNWallStruct())->SetMaterialVertical("铝-6063-T5");
  const std::unique_ptr<QUNWallContext> loaded = RoundTrip(p);
  ASSERT_TRUE(loaded);
  const auto checks = Checks(*loaded);
  ASSERT_EQ(checks.size(), 3u);
  const std::vector<std::string> material{"钢-Q235", "钢-Q235", "铝-6063-T5"};
  const std::vector<std::string> schema{"QUNSchema_MKMQ", "QUNSchema_MKMQ", "QUNSchema_SingleCalc"};
  for (std::size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Value(checks[i], "CITYNAME"), "上海市");
    EXPECT_EQ(Value(checks[i], "GLOB_MV"), material[i]);
    EXPECT_EQ(Value(checks[i], "GLOB_SCHEMACLASS"), schema[i]);
    EXPECT_EQ(Value(checks[i], "TST_VALUE"), std::to_string(10 + i));
  }
  // Changes an input of the second check point only. Its formula follows to 15, while the first,
  // in the same structure and with the same schema, stays at 12.
  checks[1]->Process("TSB_BASE=5", false);
  EXPECT_EQ(Value(checks[0], "TST_COMP"), "12");
  EXPECT_EQ(Value(checks[1], "TST_COMP"), "15");
  // What is published later reaches each check point on its own.
  ItemOf(checks[0])->SetValue(99);
  // A project value set after loading goes to each check point, unlike the 99 above, which reaches
  // its own check point alone and leaves the second at 11.
  loaded->SetCity("广州市");
  EXPECT_EQ(Value(checks[1], "TST_VALUE"), "11");
  for (QUNWallCheck* c : checks) EXPECT_EQ(Value(c, "CITYNAME"), "广州市");
}

TEST_F(CalccoreProject, OlderVersionsLoadWithTheDefaultsOfTheirGates) {
  struct Case {
    int version;
    void (*check)(QUNWallContext&);
  };
  // A pair of neighbouring versions marks a gate from both sides. The project is stored with level
  // 2: version 382 does not keep it and loads the default 3, version 383 returns 2. In the same
  // way 419 loads 0 for the stone code and 420 the stored 1.
  const Case cases[] = {
      {35, [](QUNWallContext& p) {
         // Not even the city is stored this early, so the defaults stand in for the 上海市 and 0.55
         // that Build set.
         EXPECT_EQ(p.GetCity(), "北京市");
         EXPECT_EQ(p.GetName(), "");
         EXPECT_EQ(p.GetBaseWindPressure(), 0.45);
       }},
      {300, [](QUNWallContext& p) {
         EXPECT_EQ(p.GetCity(), "上海市");
         EXPECT_EQ(p.GetClimateDistribution(), "ⅢB");
         EXPECT_EQ(p.GetWindYears(), 50);
       }},
      {382, [](QUNWallContext& p) { EXPECT_EQ(p.GetEarthQuakeLevel(), 3); }},
      {383, [](QUNWallContext& p) { EXPECT_EQ(p.GetEarthQuakeLevel(), 2); }},
      {40, [](QUNWallContext& p) {
         QUNWallStruct* s = p.GetFirstQUNWallStruct();
         EXPECT_EQ(s->GetName(), "结构一");
         // The names are stored at version 40 but the material is not: Build's 钢-Q235 comes back
         // as the default.
         EXPECT_EQ(s->GetMaterialVertical(), "铝-6063-T5");
         EXPECT_EQ(s->GetFirstQUNWallCheck()->GetName(), "点一");
       }},
      {37, [](QUNWallContext& p) {
         EXPECT_EQ(p.GetFirstQUNWallStruct()->GetName(), "");
         EXPECT_EQ(p.GetFirstQUNWallStruct()->GetFirstQUNWallCheck()->GetName(), "");
       }},
      {419, [](QUNWallContext& p) { EXPECT_EQ(p.GetFirstQUNWallStruct()->GetCalcLoadAccordStoneCode(), 0); }},
      {420, [](QUNWallContext& p) { EXPECT_EQ(p.GetFirstQUNWallStruct()->GetCalcLoadAccordStoneCode(), 1); }},
      {59, [](QUNWallContext& p) {
         TestItem* item = ItemOf(p.GetFirstQUNWallStruct()->GetFirstQUNWallCheck());
         ASSERT_NE(item, nullptr);
         EXPECT_EQ(item->GetDesc(), "说明");
         // The description is already stored at 59, the calculation description and the name are
         // not; the row for version 100 shows the calculation description arriving.
         EXPECT_EQ(item->GetCalcDesc(), "");
         EXPECT_EQ(item->GetName(), "");
       }},
      {100, [](QUNWallContext& p) {
         TestItem* item = ItemOf(p.GetFirstQUNWallStruct()->GetFirstQUNWallCheck());
         ASSERT_NE(item, nullptr);
         EXPECT_EQ(item->GetResultGeneratorCount(), 2);
         EXPECT_NE(item->GetDrawing1(), nullptr);
         EXPECT_EQ(item->GetCalcDesc(), "计算说明");
       }},
      {1, [](QUNWallContext& p) {
         // Without stored relations a project still loads, but as an empty one.
         EXPECT_EQ(p.GetQUNWallStructCount(), 0);
         EXPECT_EQ(p.GetQUNWallContextObjectCount(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QUNWallContext p("工程");
    Build(p);
    // These values differ from the defaults the rows expect, or a field that was read could not be
    // told from one that was skipped.
    p.SetClimateDistribution("ⅢB");
    p.SetEarthQuakeLevel(2);
    p.GetFirstQUNWallStruct()->SetCalcLoadAccordStoneCode(1);
    std::unique_ptr<QUNWallContext> loaded;
    {
      // Covers storing and loading alike; the scope closes before the checks run.
      calccore::ScopedStoreVersion forced(c.version);
      loaded = RoundTrip(p);
    }
    ASSERT_TRUE(loaded);
    c.check(*loaded);
  }
}

TEST_F(CalccoreProject, DamagedStreamsFailCleanly) {
  QUNWallContext p("工程");
  Build(p);
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    out << static_cast<const CbObject*>(&p);
  }
  const std::string bytes(mem.View());
  int failures = 0;
  // Cuts at 0, 13, 26 and so on, the empty stream included. A step of 13 moves the cut through
  // different places within the stored values while keeping the number of loads down.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 13) {
    QUNMemFile damaged(bytes.data(), cut);
    damaged.Seek(0, 0);
    CbArchive in(damaged, false);
    try {
      std::unique_ptr<QUNWallContext> loaded(QUNWallContext::LoadFromStream(in));
    } catch (const CbArchiveException&) {
      ++failures;
    }
  }
  // The number of cuts, rounded up: 100 bytes would give 0 to 91, which is 8 = 112 / 13. Each of
  // them must throw, so no shortened stream passes as a smaller project.
  EXPECT_EQ(failures, static_cast<int>((bytes.size() + 12) / 13));
  // Every relation index overwritten with a large number: a clear error, nothing linked.
  std::string hostile = bytes;
  // Four bytes of 7f read as 2139062143 in either byte order, far more than the object table
  // holds.
  for (std::size_t i = bytes.size() - 64; i + 4 <= bytes.size(); i += 4) hostile.replace(i, 4, "\x7f\x7f\x7f\x7f", 4);
  QUNMemFile bad(hostile.data(), hostile.size());
  bad.Seek(0, 0);
  CbArchive in(bad, false);
  EXPECT_THROW(std::unique_ptr<QUNWallContext>(QUNWallContext::LoadFromStream(in)), CbArchiveException);
}

// A one-to-many relation read from its stored indices: the members linked in order, and each
// refused index (0, outside the table, another class's object, a member twice, a stream that
// ends) failing with the message and position that reading the indices one at a time gives.
struct Holder;
// The link lies inside the member, so a Held can be in one Holder's list at a time, and its owner
// pointer tells whether it is.
struct Held : QUNWallContextObject {
  basekit::RelationLink<Holder, Held> link;
};
// A valid table entry of the wrong class, for the index that must be refused by type.
struct Other : QUNWallContextObject {};
struct Holder {
  basekit::RelationHead<Held> held;
};
// Tells the relation templates where the list head and the link lie. Both come back by reference,
// because linking writes to them.
struct HolderHeld {
  using Owner = Holder;
  using Member = Held;
  static basekit::RelationHead<Held>& head(Holder* h) { return h->held; }
  static basekit::RelationLink<Holder, Held>& link(Held* m) { return m->link; }
};

TEST(CalccoreRelations, MembersReadFromTheirIndicesFailWhereReadingOneAtATimeFails) {
  struct Case {
    std::vector<int> stored;  // the count, then the indices
    const char* linked;       // the members linked, by the table's letters
  };
  // Entries 1 to 3 of the table are Held objects a, b and c, entry 4 is the Other. So 2, 1, 3
  // links bac in stored order. The refused rows are a repeated 1, a 5 past the end, a 0, the 4 of
  // another class, a missing third index and a -1. What came before the refused index stays
  // linked.
  const Case cases[] = {
      {{3, 2, 1, 3}, "bac"}, {{0}, ""},        {{2, 1, 1}, "a"},  {{3, 1, 5, 2}, "a"},
      {{2, 0, 1}, ""},       {{2, 1, 4}, "a"}, {{3, 1, 2}, "ab"}, {{2, 2, -1}, "b"},
  };
  for (const Case& c : cases) {
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      for (int v : c.stored) out << v;
    }
    const std::string bytes(mem.View());
    const auto read = [&](bool oneAtATime, std::string& linked) {
      // Owns the objects for one reading; the table and the holder only point to them.
      std::vector<std::unique_ptr<QUNWallContextObject>> objects;
      // Entry 0 is null, so real objects start at index 1.
      QUNObjectTable table{nullptr};
      for (int i = 0; i < 4; ++i) {
        objects.emplace_back(i == 3 ? static_cast<QUNWallContextObject*>(new Other) : new Held);
        table.push_back(objects.back().get());
      }
      Holder holder;
      std::string failure;
      QUNMemFile in(bytes.data(), bytes.size());
      CbArchive ar(in, false);
      try {
        if (!oneAtATime) {
          calccore::ReadMembers<HolderHeld>(ar, table, &holder, "成员被列出两次");
        } else {
          // The reference: each index is read, checked and linked before the next is touched,
          // which fixes where a failure is reported and what is linked by then.
          const int count = calccore::ReadRelationCount(ar, table);
          for (int i = 0; i < count; ++i) {
            Held* m = calccore::ReadRelation<Held>(ar, table, false);
            // Tested before linking, since a member that already has an owner is in the list and
            // adding it again would break the chain.
            if (m->link.owner) ar.Fail("成员被列出两次");
            basekit::OneToMany<HolderHeld>::addLast(&holder, m);
          }
        }
      } catch (const CbArchiveException& e) {
        failure = e.what();
      }
      // Runs after a failure too, to show what was linked up to then. The position in the table
      // gives the letter: entry 2 is 'a' + 2 - 1, which is b.
      for (Held* m = holder.held.first; m; m = m->link.next)
        linked += static_cast<char>('a' + (std::find(table.begin(), table.end(), m) - table.begin()) - 1);
      return failure;
    };
    std::string linked, linkedOneAtATime;
    const std::string failure = read(false, linked);
    EXPECT_EQ(failure, read(true, linkedOneAtATime)) << bytes.size();
    EXPECT_EQ(linked, c.linked) << failure;
    EXPECT_EQ(linkedOneAtATime, c.linked);
    // A reading succeeds exactly when as many members are linked as the count announced: 3 and bac
    // pass, 3 and ab must have failed.
    EXPECT_EQ(failure.empty(), std::string(c.linked).size() == static_cast<std::size_t>(c.stored[0])) << failure;
  }
}

// An enumerated project value outside its list is refused where the stream is read, with the value
// and its range (the earthquake level once overflowed into its intensity), and publishes nothing
// while an object holds it.
TEST_F(CalccoreProject, EnumeratedValuesOutsideTheirListsAreRefusedWhereRead) {
  struct Case {
    std::function<void(QUNWallContext&)> set;
    std::string why;
  };
  const Case cases[] = {
      {[](QUNWallContext& p) { p.SetEarthQuakeLevel(std::numeric_limits<int>::max()); },
       "抗震设防烈度的取值 2147483647 超出范围 0 至 5"},
      {[](QUNWallContext& p) { p.SetEarthQuakeLevel(-1); }, "抗震设防烈度的取值 -1 超出范围 0 至 5"},
      {[](QUNWallContext& p) { p.SetBuildingArea(4); }, "地面粗糙度类别的取值 4 超出范围 0 至 3"},
      {[](QUNWallContext& p) { p.SetAntiWindLevel(7); }, "抗风压等级的取值 7 超出范围 -4 至 6"},
      {[](QUNWallContext& p) { p.SetSnowRegion(9); }, "城市雪压区域的取值 9 超出范围 0 至 3"},
      {[](QUNWallContext& p) { p.SetWindYears(30); }, "风压设计年限的取值 30 不是可取的值 (50、100)"},
      {[](QUNWallContext& p) { p.SetLoadCodeYear(2001); }, "荷载规范时间的取值 2001 不是可取的值 (2006、2012)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new project for each row, since a refused value stays in the object and would be listed
    // again beside the next one.
    QUNWallContext p("工程");
    Build(p);
    StatementLog log;
    // The setter takes the value without complaint. It is reported by RefusedInputs and stops the
    // project when its stream is read, both with the same text.
    c.set(p);
    for (const std::string& statement : log.Of(Checks(p).front()))
      EXPECT_EQ(statement.find("DegOfEq=-"), std::string::npos);
    EXPECT_EQ(p.RefusedInputs(), std::vector<std::string>{c.why});
    try {
      RoundTrip(p);
      // Reached only if the round trip returned, that is, if the value was read without being
      // refused.
      ADD_FAILURE() << "read";
    } catch (const CbArchiveException& e) {
      EXPECT_EQ(e.what(), c.why);
    }
  }
  QUNWallContext p("工程");
  Build(p);
  StatementLog log;
  p.SetEarthQuakeLevel(std::numeric_limits<int>::max());
  // DegOfEq is missing and the text is empty, because neither can be formed from such a level.
  // ValOfEq and the source are still published.
  EXPECT_EQ(log.Of(Checks(p).front()),
            (std::vector<std::string>{"ValOfEq=0.16", "GLOB_EQSRC='用户设定'", "GLOB_EQTEXT=''"}));
}

TEST_F(CalccoreProject, HostileTextsArePublishedAsTheyStand) {
  QUNWallContext p("工程");
  Build(p);
  // Written to close its own quotes and go on with an assignment. Were it pasted in as it is,
  // GLOB_S0 would turn from 0.4 into 99.
  const std::string name = "塔楼'; GLOB_S0=99; PROJECTNAME='x\" = ;";
  // The same attempt on the item's own value, which has to stay 10.
  const std::string label = "a'=1;TST_VALUE=0;'";
  p.SetName(name);
  QUNWallCheck* c = Checks(p).front();
  ItemOf(c)->SetLabel(label);
  EXPECT_EQ(Value(c, "PROJECTNAME"), name);
  EXPECT_EQ(Value(c, "TST_LABEL"), label);
  EXPECT_EQ(Value(c, "GLOB_S0"), "0.4");
  EXPECT_EQ(Value(c, "TST_VALUE"), "10");
  // Loading publishes the texts again, so they are checked a second time in the loaded project.
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(p);
  QUNWallCheck* lc = Checks(*loaded).front();
  EXPECT_EQ(loaded->GetName(), name);
  EXPECT_EQ(Value(lc, "PROJECTNAME"), name);
  EXPECT_EQ(Value(lc, "TST_LABEL"), label);
  EXPECT_EQ(Value(lc, "GLOB_S0"), "0.4");
  EXPECT_EQ(Value(lc, "TST_VALUE"), "10");
}

TEST_F(CalccoreProject, SiteStatements) {
  QUNWallContext p("工程");
  Build(p);
  QUNWallCheck* c = Checks(p).front();
  struct Case {
    int level;
    double given;
    const char* isGiven;
    double pressureAfter;
  };
  // Level 5 keeps the pressure the user gave and level 6 says none is given, both leaving 2.2 in
  // place. Levels -4 and 4 replace it with their own figure, 1.0 and 5.0.
  const Case cases[] = {{5, 2.2, "1", 2.2}, {6, 2.2, "0", 2.2}, {-4, 2.2, "1", 1.0}, {4, 2.2, "1", 5.0}};
  for (const Case& k : cases) {
    // Set again for each row, because a row may have overwritten it: the third leaves 1.0 behind.
    p.SetDesignWindPress(k.given);
    p.SetAntiWindLevel(k.level);
    EXPECT_EQ(Value(c, "ISGIVENW"), k.isGiven) << k.level;
    EXPECT_EQ(p.GetDesignWindPress(), k.pressureAfter) << k.level;
    // No pressure counts as given at level 6, so the variable is left unchecked there.
    if (k.level != 6) {
      EXPECT_EQ(Value(c, "LOAD_GIVEWK"), calccore::FormatNumber(k.pressureAfter));
    }
  }
  p.SetBuildingArea(2);
  EXPECT_EQ(Value(c, "REGION"), "C");
  // Opened this late so that it holds the statements of the one call below and nothing from the
  // rows above.
  StatementLog log;
  p.SetEarthQuakeLevel(3);
  EXPECT_EQ(p.GetEquakeAmax(), 0.16);
  EXPECT_EQ(log.Of(c), (std::vector<std::string>{"DegOfEq=9", "ValOfEq=0.16", "GLOB_EQSRC='用户设定'",
                                                 "GLOB_EQTEXT='8度(0.2g)'"}));
}

// The intensity a book rests on is one the user gave: the program's new project and the former
// site's intensity after the city changed ask for it, and every check point refuses to calculate
// until it is set; a file from before the source was kept counts its intensity as given unless it
// is the new project's 8度(0.2g) with α_max 0.16.
TEST_F(CalccoreProject, TheIntensityABookRestsOnIsTheUsers) {
  QUNWallContext p("工程");
  Build(p);
  EXPECT_TRUE(p.UngivenInputs().empty());
  // Drops the source but not the level, which is why the message still names 8度(0.2g).
  p.ForgetEarthQuakeSource();
  ASSERT_EQ(p.UngivenInputs().size(), 1u);
  // A search from position 0 that returns 0 means the text starts this way; the rest of the
  // message is left open.
  EXPECT_EQ(p.UngivenInputs().front().rfind("抗震设防烈度未经用户设定 (现为 8度(0.2g)", 0), 0u);
  // Level 0 is a choice like the others: what counts is that it was set, not its value.
  p.SetEarthQuakeLevel(0);
  EXPECT_TRUE(p.UngivenInputs().empty());
  EXPECT_EQ(p.GetEarthQuakeSource(), "用户设定");
  // Both levels are set by the user, but a version 480 stream does not say so and the reader
  // judges by the value: 3 is what a new project holds and counts as not given, 1 counts as given.
  for (int level : {3, 1}) {
    SCOPED_TRACE(level);
    p.SetEarthQuakeLevel(level);
    calccore::ScopedStoreVersion store(480);
    auto loaded = RoundTrip(p);
    EXPECT_EQ(loaded->IsEarthQuakeGiven(), level != 3);
  }
  // Outside the loop the source is stored with the project, so given and forgotten both survive a
  // round trip and nothing is judged by value.
  auto kept = RoundTrip(p);
  EXPECT_EQ(kept->GetEarthQuakeSource(), "用户设定");
  kept->ForgetEarthQuakeSource();
  EXPECT_FALSE(RoundTrip(*kept)->IsEarthQuakeGiven());
}

TEST_F(CalccoreProject, PurgeRemovesOnlyWhatTheSchemaExcludesAndOrphans) {
  RecordingWindow window;
  window.realFiles = true;
  window.Install();
  QUNWallContext p("工程");
  Build(p);
  // Cleared so that the flag tells about Purge alone: it stays off when nothing was removed and
  // goes on after the last purge below.
  p.SetModified(false);
  p.Purge();
  EXPECT_FALSE(p.GetModified());
  EXPECT_EQ(window.status.back(), "就绪");

  QUNWallStruct* s1 = p.GetFirstQUNWallStruct();
  QUNWallCheck* c = s1->GetFirstQUNWallCheck();
  // An unreadable schema file (no items) keeps every design object.
  s1->GetQUNSchemaBase()->GetClassSequence().Clear();
  p.Purge();
  EXPECT_EQ(c->GetQUNInfoBaseCount(), 2);
  // A schema that lacks TestItemB removes it; an orphaned drawing goes too.
  s1->GetQUNSchemaBase()->GetClassSequence().Append(TestItem::Desc());
  // Left to Purge to delete, so the pointer must not be used after that call.
  auto* orphan = new QUNDrawingBaseSt(ItemOf(c), "X_", "");
  (void)orphan;
  // Counted after the extra drawing was made, so that the drawing is one of the 3 objects that go.
  const int before = p.GetQUNWallContextObjectCount();
  p.Purge();
  EXPECT_EQ(c->GetQUNInfoBaseCount(), 1);
  EXPECT_NE(ItemOf(c), nullptr);
  EXPECT_EQ(p.GetQUNWallContextObjectCount(), before - 3);  // TestItemB of both check points, the drawing
  EXPECT_TRUE(p.GetModified());
  // The window is a local of this test, so the global pointer must be cleared before it goes out
  // of scope.
  QUNGlobalInfos::m_gWindowFunc = nullptr;
}

TEST_F(CalccoreProject, ClonesCopyThroughTheObjectStream) {
  QUNWallContext p("工程");
  Build(p);
  QUNWallStruct* s1 = p.GetFirstQUNWallStruct();
  // The copy goes to the end of the project and keeps the name of the structure it was made from.
  QUNWallStruct* copy = s1->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(p.GetQUNWallStructCount(), 3);
  EXPECT_EQ(p.GetLastQUNWallStruct(), copy);
  EXPECT_EQ(copy->GetName(), "结构一");
  ASSERT_EQ(copy->GetQUNWallCheckCount(), 2);
  EXPECT_EQ(Value(copy->GetLastQUNWallCheck(), "TST_VALUE"), "11");
  // A project value in the copy shows that it was published to anew and did not merely receive the
  // stored fields.
  EXPECT_EQ(Value(copy->GetLastQUNWallCheck(), "CITYNAME"), "上海市");

  QUNWallCheck* second = s1->GetLastQUNWallCheck();
  QUNWallCheck* checkCopy = second->Clone();
  ASSERT_NE(checkCopy, nullptr);
  EXPECT_EQ(s1->GetQUNWallCheckCount(), 3);
  EXPECT_EQ(s1->GetLastQUNWallCheck(), checkCopy);
  EXPECT_EQ(checkCopy->GetName(), "点二");
  EXPECT_EQ(Value(checkCopy, "TST_VALUE"), "11");
  EXPECT_TRUE(p.GetModified());
}

TEST_F(CalccoreProject, CombineProjectMergesStructuresOfAnotherFile) {
  QUNWallContext other("另一工程");
  Build(other);
  const auto path = std::filesystem::temp_directory_path() / ("combine_" + std::to_string(::getpid()) + ".cwx");
  {
    // Lays the file out as CombineProject expects it: five header bytes without the terminator,
    // two numbers, then the project object.
    QUNMemFile mem;
    const char header[] = "\x04HEAD";
    mem.Write(header, 5);
    CbArchive out(mem, true);
    out << 1 << 2L << static_cast<const CbObject*>(&other);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path, std::ios::binary).write(mem.GetBuffer(), static_cast<std::streamsize>(mem.GetLength()));
  }
  QUNWallContext p("工程");
  std::vector<QUNWallStruct*> merged;
  // A file that cannot be opened merges nothing and leaves the project as it was.
  EXPECT_EQ(p.CombineProject(path.string() + ".missing", merged), 0);
  EXPECT_EQ(p.GetQUNWallStructCount(), 0);
  EXPECT_EQ(p.CombineProject(path.string(), merged), 2);
  EXPECT_EQ(p.GetQUNWallStructCount(), 2);
  EXPECT_EQ(Value(merged[0]->GetFirstQUNWallCheck(), "TST_VALUE"), "10");
  // A merged structure keeps its own items' values but takes the name of the project it joined,
  // not 另一工程.
  EXPECT_EQ(Value(merged[0]->GetFirstQUNWallCheck(), "PROJECTNAME"), "工程");
  std::filesystem::remove(path);
}

TEST_F(CalccoreProject, IteratorSurvivesDeletionOfItsDesignObject) {
  QUNWallContext p("工程");
  Build(p);
  // The first check point is on the schema that makes two design objects, so one is left to step
  // to after the deletion.
  QUNWallCheck* c = Checks(p).front();
  QUNWallCheck::QUNInfoBaseIterator it(c);
  QUNInfoBase* first = ++it;
  // Fetched while the first object is still there to be asked for its neighbour.
  QUNInfoBase* second = c->GetNextQUNInfoBase(first);
  delete first;
  // Deleting the object the iterator stands on leaves it on nothing, not on freed memory, and the
  // next step still arrives at the neighbour without skipping it.
  EXPECT_EQ(it.Get(), nullptr);
  EXPECT_EQ(++it, second);
}

}  // namespace
