/*
 * Checks how an optimisation document is stored and read back, and how bar and glass items keep
 * their results from one run to the next. Documents go through a writing archive into a memory
 * file, which readBack rewinds and turns into a new document. Fixture puts hand-written bodies
 * under real class names, so older and damaged records reach the real classes' own reading code.
 * The tests that call DoSolve set up a Reproducible first, and it must outlive their runs. Items
 * and results are created with plain new and belong to the document they are attached to, so the
 * tests delete them only where removal is the point.
 */
#include <gtest/gtest.h>

#include <cutplan/OptimDoc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "TestSupport.h"

namespace {

using cutplan::DoubleRows;

using cutplan::test::records;

// Writes a hand-made record under the class name of a real class: the stored form of older
// format versions.
class Fixture : public CbObject {
 public:
  // The registration supplies the name the archive stores and the function supplies the body. On
  // reading, the archive therefore creates the real class and lets it read what the function
  // wrote.
  Fixture(const CbClassRegistration* reg, std::function<void(CbArchive&)> write)
      : reg_(reg), write_(std::move(write)) {}
  const CbClassRegistration* GetClassRegistration() const override { return reg_; }
  // Runs the writing function whatever the archive's direction, so a Fixture is only ever stored
  // here, never read into.
  void Serialize(CbArchive& ar) override { write_(ar); }

 private:
  const CbClassRegistration* reg_;
  // Often captures other fixtures by reference, so those must live until the archive has written
  // this one.
  std::function<void(CbArchive&)> write_;
};

const CbClassRegistration* registrationOf(const char* name) { return CbClassRegistration::Find(name); }

// Writing leaves the file's position behind the data, hence the rewind. The caller owns the
// returned document. A refused record leaves by CbArchiveException, so no pointer comes back in
// that case.
CXOptimDoc* readBack(QUNMemFile& file) {
  file.Seek(0);
  CbArchive in(file, false);
  CXOptimDoc* doc = nullptr;
  in >> doc;
  return doc;
}

TEST(OptimDoc, EmptyDocumentStream) {
  CXOptimDoc doc;
  QUNMemFile file;
  {
    // The inner block ends the writing archive before the file is rewound and a second archive
    // starts reading it.
    CbArchive out(file, true);
    doc.Serialize(out);
  }
  file.Seek(0);
  CbArchive in(file, false);
  // The version comes first, then the number of stored objects and the lengths of three lists: all
  // objects, bar items and glass items. With nothing stored the last four are 0, and nothing may
  // follow them.
  int v[5];
  for (int& x : v) in >> x;
  EXPECT_EQ(v[0], 43);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(v[i], 0);
  EXPECT_EQ(in.Remaining(), 0u);

  QUNMemFile whole;
  {
    // Storing through the pointer also writes the class name, which readBack needs to create the
    // object. The direct Serialize call above writes the body alone.
    CbArchive out(whole, true);
    out << &doc;
  }
  std::unique_ptr<CXOptimDoc> back(readBack(whole));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetXOptimDocObjectCount(), 0);
  EXPECT_EQ(back->GetXLinearOptimCount(), 0);
  EXPECT_EQ(back->GetXGlassOptimCount(), 0);
}

// A bar item run twice and a glass item run once.
void fill(CXOptimDoc& doc) {
  auto* bar = new CXLinearOptim(&doc);
  bar->SetDesc("幕墙立柱");
  bar->m_problem.SetOriData({{6000, -1, 12.5}});
  bar->m_problem.SetElementData({{2150, 4}, {1730, 5}, {860, 6}});
  bar->DoSolve(nullptr);
  // The second run turns the first run's plan into the historical best. Without it the next line
  // would have no best result to set the flag on. The bar item then has two results and the glass
  // item one, five objects in all.
  bar->DoSolve(nullptr);
  bar->GetOptimLinBestResult()->SetCanSave(false);
  auto* glass = new CXGlassOptim(&doc);
  glass->SetDesc("玻璃");
  glass->m_problem.SetGapData(6);
  glass->m_problem.SetCalDeep(1);
  glass->m_problem.SetHasOrient(true);
  glass->m_problem.SetOriData(records({{2440, 3660, -1, 85}}));
  glass->m_problem.SetElementData(records({{900, 1500, 5, 0}, {600, 800, 7, 0}}));
  glass->DoSolve(nullptr);
}

TEST(OptimDoc, RoundTripAtTheCurrentVersion) {
  cutplan::test::Reproducible fixed;
  CXOptimDoc doc;
  fill(doc);
  QUNMemFile file;
  {
    CbArchive out(file, true);
    out << &doc;
  }
  // Moves the clock between saving and reading. A result that restored its saved time would lag
  // behind the clock, and the tick count check below would fail.
  fixed.clock.seconds += 100;
  std::unique_ptr<CXOptimDoc> back(readBack(file));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetXOptimDocObjectCount(), doc.GetXOptimDocObjectCount());
  ASSERT_EQ(back->GetXLinearOptimCount(), 1);
  ASSERT_EQ(back->GetXGlassOptimCount(), 1);

  CXLinearOptim* a = doc.GetFirstXLinearOptim();
  CXLinearOptim* b = back->GetFirstXLinearOptim();
  EXPECT_EQ(b->GetDesc(), "幕墙立柱");
  EXPECT_EQ(b->GetHandle(), a->GetHandle());
  DoubleRows pa, pb;
  a->m_problem.GetElementData(pa);
  b->m_problem.GetElementData(pb);
  EXPECT_EQ(pa, pb);
  ASSERT_TRUE(b->GetOptimLinCurResult() && b->GetOptimLinBestResult());
  // The result must point to the item that was read, not to the one in the source document.
  EXPECT_EQ(b->GetOptimLinCurResult()->GetXLinearOptim(), b);
  EXPECT_EQ(b->GetOptimLinCurResult()->GetResult(), a->GetOptimLinCurResult()->GetResult());
  EXPECT_EQ(b->GetOptimLinBestResult()->GetDesc(), "历史最优");
  EXPECT_FALSE(b->GetOptimLinBestResult()->GetCanSave());
  EXPECT_DOUBLE_EQ(b->GetOptimLinCurResult()->GetPrice(), a->GetOptimLinCurResult()->GetPrice());
  EXPECT_EQ(b->GetOptimLinCurResult()->GetTickCount(), fixed.clock.seconds);  // time of reading

  CXGlassOptim* g = back->GetFirstXGlassOptim();
  CXGlassOptim* ga = doc.GetFirstXGlassOptim();
  EXPECT_EQ(g->GetDesc(), "玻璃");
  EXPECT_EQ(g->m_problem.GetGapData(), 6);
  EXPECT_EQ(g->m_problem.GetCalDeep(), 1);
  EXPECT_TRUE(g->m_problem.GetHasOrient());
  EXPECT_TRUE(g->m_problem.Pieces() == ga->m_problem.Pieces());
  ASSERT_TRUE(g->GetOptimGlassCurResult());
  EXPECT_FALSE(g->GetOptimGlassBestResult());
  const auto& ra = ga->GetOptimGlassCurResult()->GetResult();
  const auto& rb = g->GetOptimGlassCurResult()->GetResult();
  EXPECT_EQ(rb.GetTotalCount(), ra.GetTotalCount());
  EXPECT_DOUBLE_EQ(rb.GetFitness(), ra.GetFitness());
  ASSERT_EQ(rb.GetResult().size(), ra.GetResult().size());
  for (std::size_t i = 0; i < ra.GetResult().size(); ++i)
    EXPECT_EQ(rb.GetResult()[i].m_layouts, ra.GetResult()[i].m_layouts);

  // Reading back the same data does not throw the results away at the next run.
  b->DoSolve(nullptr);
  // A run leaves a historical best only if the results before it belong to the same data. Had the
  // item taken its data as changed on reading, this run would leave a new current result and no
  // best.
  EXPECT_TRUE(b->GetOptimLinBestResult());
}

TEST(OptimDoc, OlderVersionsLoad) {
  const auto* docReg = registrationOf("CXOptimDoc");
  const auto* barReg = registrationOf("CXLinearOptim");
  ASSERT_TRUE(docReg && barReg);
  auto barRecord = [](int version) {
    return [version](CbArchive& ar) {
      // The 30 comes back as the pass count and the 4.0 as the kerf. The literals' types matter as
      // much as their order, since each type selects its own form in the archive.
      ar << version << 30L << 4.0 << 1.0 << 0;
      ar << cutplan::ToArray({{6000, -1, 10}}) << cutplan::ToArray({{1000, 2}});
      // The description enters the record with version 7. The version 6 item has none stored and
      // must come up with the default text.
      if (version >= 7) ar << std::string("旧项目");
    };
  };
  Fixture bar6(barReg, barRecord(6)), bar7(barReg, barRecord(7));
  // Version 12: object list and bar list only.
  Fixture doc12(docReg, [&](CbArchive& ar) {
    // Stored objects are numbered from 1 in the order written, so bar6 is 1 and bar7 is 2. The
    // next line holds the object list and then the bar list, each as a count of 2 followed by the
    // numbers 1 and 2.
    ar << 12 << 2 << &bar6 << &bar7;
    ar << 2 << 1 << 2 << 2 << 1 << 2;
    ar << 0 << 0 << 0 << 0;  // the two items' relation blocks: no results
  });
  QUNMemFile file;
  {
    CbArchive out(file, true);
    out << &doc12;
  }
  std::unique_ptr<CXOptimDoc> doc(readBack(file));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetXLinearOptimCount(), 2);
  EXPECT_EQ(doc->GetXGlassOptimCount(), 0);
  CXLinearOptim* first = doc->GetFirstXLinearOptim();
  CXLinearOptim* second = doc->GetNextXLinearOptim(first);
  EXPECT_EQ(first->GetDesc(), "[优化项目]");
  EXPECT_EQ(first->GetHandle(), 1);
  EXPECT_EQ(second->GetDesc(), "旧项目");
  // Both items come up with handle 1, so a handle does not tell items of such old files apart.
  EXPECT_EQ(second->GetHandle(), 1);
  EXPECT_EQ(first->m_problem.GetPassCount(), 30);
  EXPECT_EQ(first->m_problem.GetKerf(), 4.0);

  // A glass item of version 11 keeps an empty description, an empty problem and no results.
  Fixture glass11(registrationOf("CXGlassOptim"), [](CbArchive& ar) { ar << 11; });
  // One object, an object list naming it, an empty bar list, and a glass list naming it. No
  // relation block follows for a glass item of version 11.
  Fixture doc13(docReg, [&](CbArchive& ar) { ar << 13 << 1 << &glass11 << 1 << 1 << 0 << 1 << 1; });
  QUNMemFile file13;
  {
    CbArchive out(file13, true);
    out << &doc13;
  }
  std::unique_ptr<CXOptimDoc> withGlass(readBack(file13));
  ASSERT_TRUE(withGlass);
  ASSERT_EQ(withGlass->GetXGlassOptimCount(), 1);
  CXGlassOptim* g = withGlass->GetFirstXGlassOptim();
  EXPECT_EQ(g->GetDesc(), "");
  EXPECT_FALSE(g->m_problem.CanRunProblem());
  EXPECT_FALSE(g->GetOptimGlassCurResult());

  // The oldest form is just the version and an object count of 0. A reader that expected the lists
  // here would run past the end of the data.
  Fixture doc0(docReg, [](CbArchive& ar) { ar << 0 << 0; });
  QUNMemFile file0;
  {
    CbArchive out(file0, true);
    out << &doc0;
  }
  std::unique_ptr<CXOptimDoc> empty(readBack(file0));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetXOptimDocObjectCount(), 0);
}

TEST(OptimDoc, DamagedRelationsAreRejected) {
  cutplan::test::Reproducible fixed;
  const auto* docReg = registrationOf("CXOptimDoc");
  CXOptimDoc source;
  auto* item = new CXLinearOptim(&source);
  item->m_problem.SetOriData({{6000, -1, 10}});
  item->m_problem.SetElementData({{1000, 3}});
  item->DoSolve(nullptr);
  COptimLinCurResult* result = item->GetOptimLinCurResult();
  // The fixture below writes these two objects itself, so they get by hand the numbers that match
  // their order there: the item 1, the result 2.
  item->SetObjectIndex(1);
  result->SetObjectIndex(2);
  // Each case writes only what follows the two objects, beginning with the object list as a count
  // and its numbers. Valid numbers are 1 and 2, so a list of one member numbered 0 or 3 must fail,
  // as must a list that announces two members and gives one. The third case has a good object
  // list, 2 1 2, and then a bar list whose one member is number 2, the result.
  struct Case {
    const char* what;
    std::function<void(CbArchive&)> relations;
  } cases[] = {
      {"index 0", [](CbArchive& ar) { ar << 1 << 0 << 0 << 0; }},
      {"index above N", [](CbArchive& ar) { ar << 1 << 3 << 0 << 0; }},
      {"bar list names a result", [](CbArchive& ar) { ar << 2 << 1 << 2 << 1 << 2 << 0; }},
      {"result index of the wrong class", [](CbArchive& ar) { ar << 2 << 1 << 2 << 1 << 1 << 0 << 0 << 1 << 0; }},
      {"truncated", [](CbArchive& ar) { ar << 2 << 1; }},
  };
  for (auto& c : cases) {
    Fixture doc(docReg, [&](CbArchive& ar) {
      ar << 43 << 2 << item << result;
      c.relations(ar);
    });
    QUNMemFile file;
    {
      CbArchive out(file, true);
      out << &doc;
    }
    EXPECT_THROW(readBack(file), CbArchiveException) << c.what;
  }
}

// A document stored as an item of another holds, by back-reference, an item the outer one has
// already read; it ends before its lists. Read in full it would free that item, and the outer
// document would free it again: it must be refused before it is read.
TEST(OptimDoc, NestedDocumentIsRefusedUnread) {
  // The macro must expand to a string literal, since it is joined to the path at compile time.
  // Binary mode keeps the bytes free of newline translation.
  std::ifstream in(LUMORA_SOURCE_DIR "/optimiser/tests/fuzz/corpus/optimdoc_fuzz/nested_document", std::ios::binary);
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QUNMemFile file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  try {
    std::unique_ptr<CXOptimDoc> doc(readBack(file));
    FAIL() << "a nested document was read";
  } catch (const CbArchiveException& e) {
    // The exception type alone would prove little, because the record also ends early and reading
    // it in full could fail with the same type. The message must say that the object found is of
    // class CXOptimDoc, which shows that the class check refused it.
    EXPECT_NE(std::string(e.what()).find("却是类 “CXOptimDoc” 的对象"), std::string::npos) << e.what();
  }
}

// An item that refers back to one read before is not the document's own to delete.
TEST(OptimDoc, BackReferenceAsItemIsRefused) {
  const auto* docReg = registrationOf("CXOptimDoc");
  CXOptimDoc source;
  auto* item = new CXLinearOptim(&source);
  // The archive stores the second mention of item as a reference to the first. The record thus
  // claims two objects but holds one body, followed by three empty lists.
  Fixture doc(docReg, [&](CbArchive& ar) { ar << 43 << 2 << item << item << 0 << 0 << 0; });
  QUNMemFile file;
  {
    CbArchive out(file, true);
    out << &doc;
  }
  EXPECT_THROW(readBack(file), CbArchiveException);
}

TEST(OptimDoc, IteratorsSurviveRemovalAndFilter) {
  CXOptimDoc doc;
  auto* a = new CXLinearOptim(&doc);
  auto* b = new CXLinearOptim(&doc);
  auto* c = new CXLinearOptim(&doc);
  CXOptimDoc::XLinearOptimIterator it(doc);
  EXPECT_EQ(++it, a);
  EXPECT_EQ(++it, b);
  delete b;  // the current member goes
  // With its current member deleted the iterator has nothing to return, but it keeps its place:
  // the next step gives c and does not start again at a.
  EXPECT_EQ(it.Get(), nullptr);
  EXPECT_EQ(++it, c);
  EXPECT_EQ(++it, nullptr);
  EXPECT_EQ(++it, a);  // past the end it starts again
  EXPECT_EQ(doc.GetXLinearOptimCount(), 2);
  EXPECT_EQ(doc.GetXOptimDocObjectCount(), 2);

  a->SetDesc("3");
  c->SetDesc("1");
  auto* d = new CXLinearOptim(&doc);
  d->SetDesc("2");
  // The comparison returns a negative, zero or positive number, as string compare does. The
  // descriptions 1, 2 and 3 belong to c, d and a, so the list a, c, d becomes c, d, a.
  doc.SortXLinearOptim([](const CXLinearOptim* x, const CXLinearOptim* y) { return x->GetDesc().compare(y->GetDesc()); });
  EXPECT_EQ(doc.GetFirstXLinearOptim(), c);
  EXPECT_EQ(doc.GetNextXLinearOptim(c), d);
  // Moving the member that is already first must neither lose it nor enter it twice, hence the
  // count of 3 afterwards.
  doc.MoveXLinearOptimFirst(c);
  EXPECT_EQ(doc.GetFirstXLinearOptim(), c);
  EXPECT_EQ(doc.GetXLinearOptimCount(), 3);
}

TEST(BarItem, HistoricalBestFollowsTheRuns) {
  cutplan::test::Reproducible fixed;
  CXOptimDoc doc;
  auto* item = new CXLinearOptim(&doc);
  item->m_problem.SetOriData({{6000, -1, 10}});
  item->m_problem.SetElementData({{2500, 4}, {1200, 3}});
  item->DoSolve(nullptr);
  ASSERT_TRUE(item->GetOptimLinCurResult());
  EXPECT_FALSE(item->GetOptimLinBestResult());
  // Taken as a copy, because the next run puts a new plan in the current result.
  const DoubleRows first = item->GetOptimLinCurResult()->GetResult();
  item->DoSolve(nullptr);
  ASSERT_TRUE(item->GetOptimLinBestResult());
  EXPECT_EQ(item->GetOptimLinBestResult()->GetResult(), first);

  // A worse current result does not replace the historical best.
  item->GetOptimLinCurResult()->SetDFitness(0.1);
  const double bestFitness = item->GetOptimLinBestResult()->GetDFitness();
  // The run weighs the outgoing current result, now marked 0.1, against the historical best before
  // the new plan takes its place.
  item->DoSolve(nullptr);
  EXPECT_DOUBLE_EQ(item->GetOptimLinBestResult()->GetDFitness(), bestFitness);

  // A stopped run changes nothing.
  cutplan::test::FakeStep stop;
  stop.cancel = 1;
  const DoubleRows before = item->GetOptimLinCurResult()->GetResult();
  EXPECT_THROW(item->DoSolve(&stop), cutplan::RunStopped);
  EXPECT_EQ(item->GetOptimLinCurResult()->GetResult(), before);

  // New data: the old results belong to other pieces and go.
  COptimLinBestResult* oldBest = item->GetOptimLinBestResult();
  (void)oldBest;
  item->m_problem.SetElementData({{2500, 2}});
  item->DoSolve(nullptr);
  EXPECT_FALSE(item->GetOptimLinBestResult());
  // A row starts with the stock length, followed by its pieces. Two pieces of 2500 take 5000 of
  // the 6000 bar, so one bar is enough.
  EXPECT_EQ(item->GetOptimLinCurResult()->GetResult(), (DoubleRows{{6000, 2500, 2500}}));
  // The item and its current result remain. The old historical best is gone from the document as
  // an object, not just emptied.
  EXPECT_EQ(doc.GetXOptimDocObjectCount(), 2);
}

// A result of data changed since its run says so, in the item's summary and in its report, and
// the next run drops it rather than keep it as the historical best; a project saved after such a
// change and read again is no different. Rows in another order are the same data.
TEST(OptimResults, AResultOfOtherDataSaysSoAndTheNextRunDropsIt) {
  cutplan::test::Reproducible fixed;
  const std::string mark = "（下料数据已修改，请重新优化）";
  const std::string note = "注意：本结果求得之后下料数据已修改，本结果不是按当前数据求得的，请重新优化！";
  auto summary = [](const auto* item) {
    QUNStringArray lines;
    QUNIntArray styles;
    item->GetResultText(lines, styles, 0, 1);
    // Entry 1 exists only if the length is at least 2, so a shorter answer gives an empty string
    // instead of a read past the end.
    return lines.length() > 1 ? lines[1] : std::string();
  };
  auto report = [](const auto* result) {
    QUNStringArray lines;
    QUNIntArray styles;
    result->GetResultText(lines, styles, 1, 1);
    return lines.length() > 1 ? lines[1] : std::string();
  };
  CXOptimDoc doc;
  fill(doc);
  CXLinearOptim* bar = doc.GetFirstXLinearOptim();
  CXGlassOptim* glass = doc.GetFirstXGlassOptim();
  bar->m_problem.SetElementData({{860, 6}, {2150, 4}, {1730, 5}});
  // The casts give both pointers the same type, which a braced list in a range-based for needs.
  for (const COptimLinResult* r : {static_cast<COptimLinResult*>(bar->GetOptimLinCurResult()),
                                   static_cast<COptimLinResult*>(bar->GetOptimLinBestResult())}) {
    EXPECT_TRUE(r->IsFromCurrentData());
    EXPECT_EQ(report(r).find(note), std::string::npos);
  }
  EXPECT_TRUE(glass->GetOptimGlassCurResult()->IsFromCurrentData());
  EXPECT_EQ(summary(bar).find(mark), std::string::npos);

  // Only counts change, 1730 from 5 to 9 pieces here and 900 by 1500 from 5 to 9 below. That is
  // enough to make the results count as belonging to other data.
  bar->m_problem.SetElementData({{2150, 4}, {1730, 9}, {860, 6}});
  glass->m_problem.SetElementData(records({{900, 1500, 9, 0}, {600, 800, 7, 0}}));
  EXPECT_FALSE(bar->GetOptimLinCurResult()->IsFromCurrentData());
  EXPECT_FALSE(bar->GetOptimLinBestResult()->IsFromCurrentData());
  EXPECT_FALSE(glass->GetOptimGlassCurResult()->IsFromCurrentData());
  const std::string barSummary = summary(bar);
  EXPECT_NE(barSummary.find("利用率"), std::string::npos);
  // Two line breaks make three lines. The two checks below show that each result has its own mark:
  // one stands right before the line of the historical best, the other ends the text.
  EXPECT_EQ(std::count(barSummary.begin(), barSummary.end(), '\n'), 2);
  EXPECT_NE(barSummary.find(mark + "\r\n  历史最优"), std::string::npos) << barSummary;
  EXPECT_EQ(barSummary.substr(barSummary.size() - mark.size()), mark);
  EXPECT_EQ(summary(glass).substr(summary(glass).size() - mark.size()), mark);
  EXPECT_NE(report(bar->GetOptimLinBestResult()).find("优化方案名称:幕墙立柱--历史最优\r\n  " + note), std::string::npos);
  EXPECT_NE(report(glass->GetOptimGlassCurResult()).find(note), std::string::npos);

  // Saved so and read again: the results still belong to the old data.
  QUNMemFile file;
  {
    CbArchive out(file, true);
    out << &doc;
  }
  std::unique_ptr<CXOptimDoc> back(readBack(file));
  ASSERT_TRUE(back);
  CXLinearOptim* reread = back->GetFirstXLinearOptim();
  CXGlassOptim* rereadGlass = back->GetFirstXGlassOptim();
  EXPECT_FALSE(reread->GetOptimLinCurResult()->IsFromCurrentData());
  EXPECT_FALSE(reread->GetOptimLinBestResult()->IsFromCurrentData());
  EXPECT_FALSE(rereadGlass->GetOptimGlassCurResult()->IsFromCurrentData());

  // The next run keeps no plan of the old data, neither as current nor as historical best.
  for (CXLinearOptim* item : {bar, reread}) {
    item->DoSolve(nullptr);
    ASSERT_TRUE(item->GetOptimLinCurResult());
    EXPECT_TRUE(item->GetOptimLinCurResult()->IsFromCurrentData());
    // fill set this item's best result to CanSave false, yet it goes too: the flag does not hold
    // on to a plan of other data. The second run then has a current result of the new data to
    // promote.
    EXPECT_FALSE(item->GetOptimLinBestResult());
    item->DoSolve(nullptr);
    ASSERT_TRUE(item->GetOptimLinBestResult());
    EXPECT_TRUE(item->GetOptimLinBestResult()->IsFromCurrentData());
    EXPECT_EQ(summary(item).find(mark), std::string::npos);
  }
  for (CXGlassOptim* item : {glass, rereadGlass}) {
    item->DoSolve(nullptr);
    ASSERT_TRUE(item->GetOptimGlassCurResult());
    EXPECT_TRUE(item->GetOptimGlassCurResult()->IsFromCurrentData());
    EXPECT_FALSE(item->GetOptimGlassBestResult());
  }
}

TEST(BarItem, SeveralStocksCompareByPriceAndSaveFlag) {
  cutplan::test::Reproducible fixed;
  CXOptimDoc doc;
  auto* item = new CXLinearOptim(&doc);
  item->m_problem.SetOriData({{6000, -1, 10}, {4000, -1, 8}});
  item->m_problem.SetElementData({{1900, 5}});
  item->DoSolve(nullptr);
  item->DoSolve(nullptr);
  auto* best = item->GetOptimLinBestResult();
  auto* cur = item->GetOptimLinCurResult();
  // Equal price: the newer plan replaces the historical best at the next run.
  best->SetPrice(cur->GetPrice());
  // 0.01 is a marker. With prices equal, the replacement shows as this value being overwritten, in
  // the same best object that the pointer already refers to.
  best->SetDFitness(0.01);
  item->DoSolve(nullptr);
  EXPECT_NE(best->GetDFitness(), 0.01);
  best->SetCanSave(false);
  // At this price any real plan would be cheaper, so only the cleared save flag can keep the old
  // best in place.
  best->SetPrice(1e9);
  item->DoSolve(nullptr);
  EXPECT_EQ(best->GetPrice(), 1e9);
}

TEST(OptimResults, PlanRowsPatternsAndOwnership) {
  CXOptimDoc doc;
  auto* item = new CXLinearOptim(&doc);
  auto* cur = new COptimLinCurResult(item);
  cur->SetResult({{1200, 6000, 2500}});
  // Each row is sorted in descending order, which also brings the stock length to the front, as it
  // is no shorter than any piece cut from it.
  EXPECT_EQ(cur->GetResult(), (DoubleRows{{6000, 2500, 1200}}));
  cur->SetResult({{6000, 2500, 2500}, {6000, 3000}, {6000, 2500, 2500}, {6000, 3000}});
  DoubleRows patterns;
  QUNIntArray counts;
  // Equal rows are merged even when they are not neighbours: rows 1 and 3 become the first
  // pattern, rows 2 and 4 the second, each with a count of 2.
  cur->GetRealResult(patterns, counts);
  EXPECT_EQ(patterns, (DoubleRows{{6000, 2500, 2500}, {6000, 3000}}));
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 2);

  auto* best = new COptimLinBestResult(item);
  best->SetCanSave(false);
  // Copies the plan but neither the description nor the save flag, which belong to the role of the
  // receiving result.
  best->CopyFrom(cur);
  EXPECT_EQ(best->GetDesc(), "历史最优");
  EXPECT_FALSE(best->GetCanSave());
  EXPECT_EQ(best->GetResult(), cur->GetResult());

  delete best;  // through the document's object list or directly: the item forgets it
  EXPECT_FALSE(item->GetOptimLinBestResult());
  delete item;  // and the item takes its results with it
  EXPECT_EQ(doc.GetXOptimDocObjectCount(), 0);
}

}  // namespace
