// The property pane says what the book says. Over the shipped example projects and fresh check
// points with every calculation item on, each object shown in the pane, in any order and after the
// edits an engineer makes upstream of it, reports what the check point's book calculates for it:
// the same result text, and for every pass flag the book's steps decide, a verdict item with the
// book's answer. No verdict of the pane is one the book does not decide.
#include "../../shell/tests/ShellTestKit.h"
#include "PaneWalk.h"

#include <pylexexamples/ExampleProject.h>
#include <pylex/ProjectDocument.h>
#include <pylexada/Adaptors.h>
#include <pylexada/KernelAdaptors.h>
#include <pylexada/PlugIns.h>

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNLoadInfo.h>
#include <exprcalc/PluginManager.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNResultGenerator.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <calccore/StepCatalogue.h>
#include <calccore/Steps.h>
#include <cutplan/OptimDoc.h>
#include <exprcalc/Interpreter.h>
#include <sketchlib/ADO.h>
#include <sketchlib/XPlot.h>

#include <functional>
#include <map>
#include <regex>
#include <set>

using namespace pylex::adaptors;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

// A property list that keeps what the adaptors hand to the report view.
class ReportList : public QUNWPropListEx {
 public:
  int StartViewRefresh(const std::vector<std::string>& texts) override {
    report = texts;
    return 1;
  }
  std::vector<std::string> report;
};

// The text of a template row.
std::string TemplateText(const std::string& symbol) {
  CADOStatement st(*g_pDataBase, "SELECT CONTEXT FROM 计算模板 WHERE SYMBOL = ?");
  st.BindAll({CADOValue(symbol)});
  return st.Step() ? st.GetColumn(0).AsText() : std::string();
}

// The pass flags a template decides for an object of that prefix: the names its statements give a
// value that end as the kernel's flags end (…LESS, …OK, …Strength…).
std::set<std::string> FlagsOf(const std::string& text, const std::string& prefix) {
  std::set<std::string> flags;
  static const std::regex marker(R"(\$\{let ([^}]*)\})");
  const std::regex assigned("(?:^|[;\\s])(" + prefix + R"([A-Za-z0-9_]*(?:LESS[0-9]*|OK|Strength[A-Z]*))\s*=(?!=))");
  for (std::sregex_iterator m(text.begin(), text.end(), marker), end; m != end; ++m) {
    const std::string body = (*m)[1].str();
    for (std::sregex_iterator a(body.begin(), body.end(), assigned); a != end; ++a) flags.insert((*a)[1].str());
  }
  return flags;
}

// What the book calculated for one object.
struct BookEntry {
  std::string text;                          // the steps' result lines, in order
  bool failed = false;                       // a step failed; the later ones were not calculated
  std::map<std::string, std::string> flags;  // each flag its steps decided, and its verdict
};

// The result lines of a listing (captions left out), as one text.
std::string Bodies(const QUNStringArray& texts, const QUNIntArray& indices) {
  std::string all;
  for (int i = 0; i < texts.length(); ++i)
    if (i >= indices.length() || indices[i] >= 0) all += texts[i];
  return all;
}
std::string Bodies(const std::vector<std::string>& pairs) {
  std::string all;
  for (std::size_t i = 1; i < pairs.size(); i += 2) all += pairs[i];
  return all;
}

// The flags the templates of a step can decide in its present situation.
std::set<std::string> StepFlags(QUNInfoBase& o, QUNResultGenerator& step) {
  const CbClassRegistration* r = step.GetClassRegistration();
  if (!r) return {};
  const auto symbol = calccore::StepSymbol(r->GetClassName(), calccore::StepSituationOf(step));
  return symbol ? FlagsOf(TemplateText(*symbol), o.GetPrefixText()) : std::set<std::string>{};
}

bool Defined(QUNWallCheck& c, const std::string& name) {
  try {
    c.Evaluate(name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The check point's book as the book writer calculates it: the objects the schema lists, in its
// order, each calculated one solved once, with the book's templates. A flag counts as decided when
// a step the listing took gave it a value: every flag the object's templates name is cleared
// before, so that none left from an earlier calculation counts.
// The objects the check point's book calculates, in the schema's order.
std::vector<QUNInfoBase*> Calculated(QUNWallCheck& c) {
  std::vector<QUNInfoBase*> out;
  QUNSchemaBase* schema = c.GetQUNWallStruct()->GetQUNSchemaBase();
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  for (int i = 1; i <= classes.Length(); ++i) {
    const std::string name = i <= names.Length() ? names.Value(i) : std::string();
    QUNInfoBase* o = c.GetTheObject(classes.Value(i), name);
    if (o && c.GetQUNSchemaCalcInfo()->GetHasClass(classes.Value(i), name)) out.push_back(o);
  }
  return out;
}

std::map<QUNInfoBase*, BookEntry> Book(QUNWallCheck& c) {
  std::map<QUNInfoBase*, BookEntry> book;
  struct BookMode {
    BookMode() { XPlot::g_bEmfOut = true; }
    ~BookMode() { XPlot::g_bEmfOut = false; }
  } mode;
  QUNWallCheck::SolvePass pass;
  for (QUNInfoBase* o : Calculated(c)) {
    {
      QUNInfoBase::ResultGeneratorIterator it(o);
      while (QUNResultGenerator* step = ++it)
        for (const std::string& flag : StepFlags(*o, *step)) c.GetInterpreter()->undefine(flag);
    }
    QUNStringArray texts(0, 8);
    QUNIntArray indices(0, 8);
    o->GetResultTextEX(texts, indices, 0, 1);
    BookEntry& e = book[o];
    e.text = Bodies(texts, indices);
    e.failed = o->GetCalcFailed();
    // The steps the listing took are those whose captions it holds, in order.
    std::vector<std::string> captions;
    for (int k = 0; k < texts.length() && k < indices.length(); ++k)
      if (indices[k] < 0) captions.push_back(texts[k]);
    std::size_t next = 0;
    QUNInfoBase::ResultGeneratorIterator it(o);
    while (QUNResultGenerator* step = ++it) {
      if (next >= captions.size() || step->GetCaption() != captions[next]) continue;
      ++next;
      for (const std::string& flag : StepFlags(*o, *step))
        if (Defined(c, flag)) e.flags[flag] = o->GetCheckResult(flag);
    }
  }
  return book;
}

// The book's templates are the screen's in their book variants (MG_…): an error names the one it ran.
std::string Plain(const std::string& text) { return std::regex_replace(text, std::regex("模板 MG\\\\_"), "模板 "); }

bool IsVerdictText(const std::string& v) { return v == "满足" || v == "不满足" || v == "计算出错"; }

class PaneBook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAdaptors();
    // The program's adaptor plug-ins too (the insulating glass sealant's pane), as it loads them.
    QUNGlobalInfos::GetAdapPluginManager().SetInfo((kBin / "Support").string() + "/", "*.zda", "AdaptorFunctionEntry");
    ASSERT_TRUE(CallAdaptorPlugIns().empty());
  }
  void TearDown() override {
    list.RemoveAll();
    list.ClearAdapDataMap();
  }

  // Shows every calculated object of the check point in the pane, the last listed first, each
  // straight after the other as an engineer picks them, and then compares each with its book.
  void Compare(QUNWallCheck& c, const std::string& where) {
    struct Shown {
      std::string report;
      std::map<std::string, std::string> verdicts;
    };
    std::vector<QUNInfoBase*> order = Calculated(c);
    std::reverse(order.begin(), order.end());
    std::map<QUNInfoBase*, Shown> pane;
    for (QUNInfoBase* o : order) {
      ShowInPane(list, o);
      if (!list.GetCurrentInfoAdaptor()) continue;
      SCOPED_TRACE(where + " " + c.GetName() + " " + o->IsA()->GetClassName());
      Shown& shown = pane[o];
      shown.report = Bodies(list.report);
      for (CQUNPProp* item : list.GetDisplayItems()) {
        if (auto* v = dynamic_cast<CVerdictProp*>(item)) {
          shown.verdicts[v->Flag()] = v->GetValueText();
          ++verdicts;
        } else {
          EXPECT_FALSE(!item->IsEnabled() && IsVerdictText(item->GetValueText()))
              << item->GetName() << " shows a verdict of no flag";
        }
      }
    }
    const std::map<QUNInfoBase*, BookEntry> book = Book(c);
    for (const auto& [o, shown] : pane) {
      ++objects;
      SCOPED_TRACE(where + " " + c.GetName() + " " + o->IsA()->GetClassName());
      const BookEntry& e = book.at(o);
      EXPECT_EQ(Plain(shown.report), Plain(e.text)) << "the pane's report is the book's";
      if (e.failed) {
        // A failed step is what the book shows; every verdict of the pane says the calculation failed.
        for (const auto& [flag, value] : shown.verdicts) EXPECT_EQ(value, "计算出错") << flag;
        ++failed;
        continue;
      }
      for (const auto& [flag, value] : e.flags) {
        const auto at = shown.verdicts.find(flag);
        if (at == shown.verdicts.end()) {
          ADD_FAILURE() << "the book decides " << flag << " (" << value << "), the pane shows no verdict of it";
          continue;
        }
        EXPECT_EQ(at->second, value) << flag;
      }
      for (const auto& [flag, value] : shown.verdicts)
        EXPECT_TRUE(e.flags.count(flag)) << "the pane shows " << flag << " = " << value << ", which the book does not decide";
    }
  }

  // Types |factor| times the number shown into the item of that label of the object's pane.
  bool Scale(CbObject* o, const std::string& label, double factor) {
    ShowInPane(list, o);
    CQUNPProp* item = list.FindItemByName(label);
    return item && item->IsEnabled() && list.EditValue(*item, CQUNPProp::FormatDouble(item->GetNumber() * factor));
  }

  // Each calculated object's own first number that takes a new value, typed into its pane: the
  // report right after the edit is the book of the check point as it now stands.
  void EditEach(QUNWallCheck& c, const std::string& where) {
    for (QUNInfoBase* o : Calculated(c)) {
      ShowInPane(list, o);
      if (!list.GetCurrentInfoAdaptor()) continue;
      std::string edited;
      for (CQUNPProp* item : list.GetDisplayItems()) {
        if (item->GetKind() != CQUNPProp::kNumber || !item->IsEnabled() || item->HasButton() || item->GetNumber() <= 0 ||
            !item->GetOptions().empty())
          continue;
        const std::string label = item->GetName();
        if (list.EditValue(*item, CQUNPProp::FormatDouble(item->GetNumber() * 1.25))) {
          edited = label;
          break;
        }
      }
      if (edited.empty()) continue;
      SCOPED_TRACE(where + " " + c.GetName() + " " + o->IsA()->GetClassName() + " after " + edited);
      const std::vector<std::string> report = list.report;
      const std::map<QUNInfoBase*, BookEntry> book = Book(c);
      ++edits;
      EXPECT_EQ(Plain(Bodies(report)), Plain(book.at(o).text)) << "the report right after the edit is the book's";
    }
  }

  // As shipped; after the site's wind and the checked height grew, typed into the panes; after
  // each object's own edit.
  void CompareProject(QUNWallContext& project, const std::string& where) {
    const auto checks = [&] {
      std::vector<QUNWallCheck*> v;
      for (QUNWallStruct* s = project.GetFirstQUNWallStruct(); s; s = project.GetNextQUNWallStruct(s))
        for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) v.push_back(c);
      return v;
    };
    for (QUNWallCheck* c : checks()) Compare(*c, where);
    EXPECT_TRUE(Scale(&project, "城市基本风压", 3));
    for (QUNWallCheck* c : checks())
      for (QUNInfoBase* o = c->GetFirstQUNInfoBase(); o; o = c->GetNextQUNInfoBase(o))
        if (dynamic_cast<QUNLoadInfo*>(o)) {
          EXPECT_TRUE(Scale(o, "标高(m)", 1.5));
        }
    for (QUNWallCheck* c : checks()) Compare(*c, where + " (风压 ×3, 标高 ×1.5)");
    for (QUNWallCheck* c : checks()) EditEach(*c, where);
  }

  // A new check point of the wall type with every calculation item on, as the user switches
  // them on in the check point's pane.
  QUNWallCheck* FreshCheckPoint(QUNWallContext& project, const char* wall) {
    auto* s = new QUNWallStruct(&project, "新结构");
    if (std::string(wall) == "独立计算条目") s->SetStructType("杂项计算");
    s->SetWallType(wall);
    auto* c = new QUNWallCheck(s, "新计算点");
    ShowInPane(list, c);
    for (CQUNPProp* item : list.GetDisplayItems())
      if (item->GetData() > CWCheckPointAdaptor::kFirstItem) {
        EXPECT_TRUE(list.EditValue(*item, "计算"));
      }
    return c;
  }

  // The items the engineer types a number into: enabled, free numbers (no list, no dialog).
  static bool TypedNumber(const CQUNPProp& item) {
    return item.GetKind() == CQUNPProp::kNumber && item.IsEnabled() && !item.HasButton() && item.GetOptions().empty();
  }

  // Types a new number into every free number item of every object of the check point, then
  // takes every number item's own value again (the edits an engineer makes going through the panes);
  // every typed number is still what its item shows, unless the item now shows it is derived.
  void TypedValuesStay(QUNWallCheck& c, const std::string& where) {
    std::vector<CbObject*> objects{&c};
    for (QUNInfoBase* o = c.GetFirstQUNInfoBase(); o; o = c.GetNextQUNInfoBase(o)) objects.push_back(o);
    std::map<std::pair<CbObject*, std::string>, std::string> typed;
    const auto eachItem = [&](CbObject* o, bool listsToo, const std::function<void(CQUNPProp&)>& f) {
      ShowInPane(list, o);
      if (!list.GetCurrentInfoAdaptor()) return;
      const int count = static_cast<int>(list.GetDisplayItems().size());
      for (int i = 0; i < count; ++i) {
        ShowInPane(list, o);
        const auto items = list.GetDisplayItems();
        if (i >= static_cast<int>(items.size())) break;
        CQUNPProp& item = *items[static_cast<std::size_t>(i)];
        if (TypedNumber(item) || (listsToo && item.GetKind() == CQUNPProp::kNumber && item.IsEnabled() && !item.HasButton()))
          f(item);
      }
    };
    for (CbObject* o : objects)
      eachItem(o, false, [&](CQUNPProp& item) {
        if (item.GetNumber() <= 0) return;
        const std::string label = item.GetName();
        if (!list.EditValue(item, CQUNPProp::FormatDouble(item.GetNumber() * 1.1))) return;
        ShowInPane(list, o);
        if (CQUNPProp* after = list.FindItemByName(label)) typed[{o, label}] = after->GetValueText();
      });
    // The numbers chosen from a list (a glass thickness) are taken again too.
    for (CbObject* o : objects) eachItem(o, true, [&](CQUNPProp& item) { list.EditValue(item, item.GetValueText()); });
    for (const auto& [key, value] : typed) {
      ShowInPane(list, key.first);
      CQUNPProp* item = list.FindItemByName(key.second);
      if (!item || !TypedNumber(*item)) continue;  // shown as derived now
      ++kept;
      EXPECT_EQ(item->GetValueText(), value) << where << " " << key.first->IsA()->GetClassName() << " " << key.second
                                             << ": the value typed was replaced";
    }
  }

  pylex::examples::KernelSession kernel{kBin};
  ReportList list;
  int objects = 0, verdicts = 0, failed = 0, edits = 0, kept = 0;
};

TEST_F(PaneBook, EveryObjectOfTheExamplesAndOfFreshCheckPointsReportsItsBook) {
  int examples = 0;
  for (const auto& [name, project] : ShippedExamples(kBin)) {
    ++examples;
    CompareProject(*project, name);
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  EXPECT_GE(examples, 7);
  for (const char* wall : {"明框幕墙", "独立计算条目"}) {
    auto project = std::make_unique<QUNWallContext>("新工程");
    FreshCheckPoint(*project, wall);
    // What a new project starts with is calculated with: every grade, class and product its
    // objects hold is a row of its table (a new unit's sealant was a product code no list held).
    EXPECT_EQ(project->DescribeRefusedInputs(), std::vector<std::string>{}) << wall;
    CompareProject(*project, wall);
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  EXPECT_GT(objects, 80);
  EXPECT_GT(edits, 30);
  EXPECT_GT(verdicts, 100);
}

// What the engineer typed stays: a subordinate area or a panel weight typed into the load object
// is not replaced by the one the transom's or the glass's next edit derives (横梁从属面积 1.125
// became L·(Hu+Hd)/2 = 3.15 after a transom height was edited, 面板自重 0.5 became γg·t = 0.4096).
TEST_F(PaneBook, AValueTypedIntoThePaneStaysUntilTheUserChangesIt) {
  for (const auto& [name, project] : ShippedExamples(kBin)) {
    for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s; s = project->GetNextQUNWallStruct(s))
      for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) TypedValuesStay(*c, name);
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  for (const char* wall : {"明框幕墙", "独立计算条目"}) {
    auto project = std::make_unique<QUNWallContext>("新工程");
    TypedValuesStay(*FreshCheckPoint(*project, wall), wall);
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  EXPECT_GT(kept, 200);
}

}  // namespace
