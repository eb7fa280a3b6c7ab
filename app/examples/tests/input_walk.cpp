// Every input a pane offers counts. Over fresh check points of both schemas with every calculation
// item switched on, and over two shipped examples (the members in their finite-element mode), each
// item of each object's pane that takes an edit (a number, a choice, a flag, a text; not the
// dialogs its buttons open) is changed to other values it takes: the book of what the item belongs
// to (its check point; every check point of the structure or project for theirs) is no longer the
// same in at least one of the states walked. An item its object's steps never read is shown
// read-only with the reason. The inputs still found changing no book are listed, each with what is
// known of it, so that none is added unseen and each mended one leaves the list.
#include "../../shell/tests/ShellTestKit.h"
#include "PaneWalk.h"

#include <pylexexamples/ExampleProject.h>
#include <pylexada/Adaptors.h>
#include <pylexada/KernelAdaptors.h>
#include <pylexada/PlugIns.h>

#include <calccore/Book.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <exprcalc/PluginManager.h>
#include <sketchlib/XPlot.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

using namespace pylex::adaptors;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

// What the book prints of a check point: each calculated object's title, its drawing with its
// caption, its steps' captions and texts, in the schema's order.
std::string CheckPointBook(QUNWallCheck& c) {
  struct BookMode {
    BookMode() { XPlot::g_bEmfOut = true; }
    ~BookMode() { XPlot::g_bEmfOut = false; }
  } mode;
  std::string book;
  QUNWallCheck::SolvePass pass;
  const CXRuntimeClass* filter = c.GetRuntimeFilter();
  c.VisitListedObjects([&](QUNInfoBase* o, bool calculated) {
    if (!calculated) return true;
    book += o->GetCalcTitle() + "\n";
    std::string caption;
    book += calccore::BookPicture(*o, caption);
    book += caption + "\n";
    QUNStringArray texts(0, 8);
    QUNIntArray indices(0, 8);
    o->GetResultTextEX(texts, indices, 0, 1);
    for (int i = 0; i < texts.length(); ++i) book += texts[i] + "\n";
    return true;
  });
  c.SetRuntimeFilter(filter);
  return book;
}

// What the book prints of one object: its title, drawing, steps' captions and texts.
std::string ObjectBook(QUNInfoBase& o) {
  struct BookMode {
    BookMode() { XPlot::g_bEmfOut = true; }
    ~BookMode() { XPlot::g_bEmfOut = false; }
  } mode;
  QUNWallCheck::SolvePass pass;
  std::string caption;
  std::string book = o.GetCalcTitle() + "\n" + calccore::BookPicture(o, caption) + caption + "\n";
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  o.GetResultTextEX(texts, indices, 0, 1);
  for (int i = 0; i < texts.length(); ++i) book += texts[i] + "\n";
  return book;
}

// The books an item of |o|'s pane can reach: its check point's, or every check point's below a
// structure or the project.
std::string BookOf(CbObject* o) {
  std::vector<QUNWallCheck*> checks;
  if (auto* info = dynamic_cast<QUNInfoBase*>(o)) checks.push_back(info->GetQUNWallCheck());
  else if (auto* c = dynamic_cast<QUNWallCheck*>(o)) checks.push_back(c);
  else if (auto* s = dynamic_cast<QUNWallStruct*>(o))
    for (QUNWallCheck* c2 = s->GetFirstQUNWallCheck(); c2; c2 = s->GetNextQUNWallCheck(c2)) checks.push_back(c2);
  else if (auto* p = dynamic_cast<QUNWallContext*>(o))
    for (QUNWallStruct* s2 = p->GetFirstQUNWallStruct(); s2; s2 = p->GetNextQUNWallStruct(s2))
      for (QUNWallCheck* c2 = s2->GetFirstQUNWallCheck(); c2; c2 = s2->GetNextQUNWallCheck(c2)) checks.push_back(c2);
  // Each book's frame too: the project, the structure (the book's wall description) and the
  // check point it names on its title page and in its file name.
  std::string all;
  for (QUNWallCheck* c : checks) {
    if (!c) continue;
    const QUNWallStruct* s = c->GetQUNWallStruct();
    const QUNWallContext* p = s ? s->GetQUNWallContext() : nullptr;
    all += (p ? p->GetName() : "") + "\n" + (s ? s->GetName() : "") + "\n" + c->GetName() + "\n" + CheckPointBook(*c);
  }
  return all;
}

// The other values an item takes, the likeliest first.
std::vector<std::string> OtherValues(const CQUNPProp& item) {
  std::vector<std::string> out;
  const std::string now = item.GetValueText();
  if (!item.GetOptions().empty()) {
    for (const std::string& o : item.GetOptions())
      if (o != now) out.push_back(o);
    return out;
  }
  if (item.GetKind() == CQUNPProp::kNumber) {
    const double n = item.GetNumber();
    for (double v : {n * 1.25, n + 1, n * 0.8, n * 2, n - 1, n / 2, n + 10})
      if (v != n && std::isfinite(v)) out.push_back(CQUNPProp::FormatDouble(v));
    return out;
  }
  if (item.GetKind() == CQUNPProp::kText) out.push_back(now + "改");
  return out;
}

bool IsInput(const CQUNPProp& item) {
  if (item.IsGroup() || !item.IsEnabled() || item.HasButton()) return false;
  return item.GetKind() == CQUNPProp::kNumber || item.GetKind() == CQUNPProp::kChoice ||
         item.GetKind() == CQUNPProp::kText;
}

// Inputs the walk finds taken and changing no book in any state it walks, with what is known of
// each: still to be made to count, or shown read-only where they are not read. None is left; one
// added here must say why it is still read nowhere.
const std::map<std::string, const char*> kNotYetRead = {};

class InputWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAdaptors();
    QUNGlobalInfos::GetAdapPluginManager().SetInfo((kBin / "Support").string() + "/", "*.zda", "AdaptorFunctionEntry");
    ASSERT_TRUE(CallAdaptorPlugIns().empty());
  }
  void TearDown() override {
    list.RemoveAll();
    list.ClearAdapDataMap();
  }

  // Every input of every object's pane: changed, the book compared, put back.
  void Walk(QUNWallContext& project, const std::string& where) {
    // An edit may replace objects (a structure's wall type, a check point's items): each is found
    // again by its place before every use.
    const auto objectAt = [&](std::size_t at) -> CbObject* {
      const std::vector<CbObject*> all = PaneObjects(project);
      return at < all.size() ? all[at] : nullptr;
    };
    // The item at |i| of the pane of the object at |at|, shown afresh, while it is still |label|.
    const auto itemAt = [&](std::size_t at, std::size_t i, const std::string& label) -> CQUNPProp* {
      CbObject* o = objectAt(at);
      if (!o) return nullptr;
      ShowInPane(list, o);
      const auto items = list.GetDisplayItems();
      return i < items.size() && (label.empty() || items[i]->GetName() == label) ? items[i] : nullptr;
    };
    const auto ownBook = [&](std::size_t at) {
      auto* own = dynamic_cast<QUNInfoBase*>(objectAt(at));
      return own ? ObjectBook(*own) : std::string();
    };
    for (std::size_t at = 0; objectAt(at); ++at) {
      CbObject* o = objectAt(at);
      ShowInPane(list, o);
      if (!list.GetCurrentInfoAdaptor()) continue;
      const std::string cls = o->IsA()->GetClassName();
      const std::size_t count = list.GetDisplayItems().size();
      // The books as they stand, the whole one worked out only when an item leaves the object's
      // own text the same; both again whenever putting a value back does not give them back.
      std::string own = ownBook(at), whole;
      bool wholeKnown = false;
      for (std::size_t i = 0; i < count; ++i) {
        o = objectAt(at);
        if (!o || o->IsA()->GetClassName() != cls) break;
        CQUNPProp* item = itemAt(at, i, {});
        if (!item) break;
        if (!IsInput(*item)) continue;
        const std::string label = item->GetName();
        const std::string before = item->GetValueText();
        bool taken = false, changed = false;
        int tries = 0;
        for (const std::string& v : OtherValues(*item)) {
          CQUNPProp* again = itemAt(at, i, label);
          if (!again) break;
          if (!list.EditValue(*again, v)) continue;
          taken = true;
          changed = ownBook(at) != own;
          if (!changed) {
            if (!wholeKnown) {
              // The whole book before the edit: put back, worked out, edited again.
              if (CQUNPProp* back = itemAt(at, i, label)) list.EditValue(*back, before);
              whole = BookOf(objectAt(at));
              wholeKnown = true;
              if (CQUNPProp* edit = itemAt(at, i, label)) list.EditValue(*edit, v);
            }
            changed = BookOf(objectAt(at)) != whole;
          }
          if (CQUNPProp* back = itemAt(at, i, label)) list.EditValue(*back, before);
          if (ownBook(at) != own) {
            own = ownBook(at);
            wholeKnown = false;
          }
          if (changed || ++tries == 3) break;
        }
        ++walked;
        const std::string input = cls + " 「" + label + "」";
        if (changed) read.insert(input);
        else if (taken) unread[input].insert(where);
      }
    }
  }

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

  pylex::examples::KernelSession kernel{kBin};
  QUNWPropListEx list;
  int walked = 0;
  // The inputs that changed a book somewhere; those taken that changed none, with where.
  std::set<std::string> read;
  std::map<std::string, std::set<std::string>> unread;
};

// What the fresh check points and the examples leave at values an input does not show on: a
// standing mullion in the finite-element mode with its weak axis checked (the Y values count
// there), and the members whose sections turn (型材翻转, 截面翻转) with sections and lengths whose two
// axes differ (the steel RHS 120×60×4 of the library, an end weld round a 120 × 70.6 mm outline).
const char* const kUnsymmetric = R"([project]
Name = 弱轴与非对称截面
Province = 北京
City = 北京市
BaseWindPressure = 0.45
WindYears = 50
BuildingArea = 2
EarthQuakeLevel = 3
EquakeAmax = 0.16

[structure 明框]
StructType = 幕墙
WallType = 明框幕墙

[check 座立式立柱]
calculate = QUNLoadInfoPHB QUNPole

[QUNLoadInfoPHB]
Elevation = 30

[QUNPole]
Profile = 6
CalcMode = 1
CalcLength = 4.2
HighOfStandLayer = 4.2
PoleDivInfo = <<END
version 16
symmetry 1
poledirect 1
nodelist
0 0 0 1 1 0
1 0 4.2 1 0 0
elementlist
0 0 1 0
forcetype 0
#End of file
END
PoleFixedMode = 1
CalWeakAxisStab = 1

[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 非对称截面]
calculate = QUNStabilityFactor QUNLinkPole QUNLinkPoleWeld

[QUNStabilityFactor]
Profile = 22
Lx = 3
Ly = 2

[QUNLinkPole]
Profile = 22
)";

// The walk goes in parts, each a test of its own that CTest runs beside the others (the walk is
// the longest of the suite); each part keeps what it found in a file of the build, and the last
// test judges the whole: an input counts when it changes a book in any part.
const fs::path kResults = LUMORA_INPUT_WALK_RESULTS;

class InputWalkPart : public InputWalk {
 protected:
  // What the part found, kept for the judgement (the file goes first: a part that fails leaves none).
  void Keep(const std::string& part) {
    fs::create_directories(kResults);
    std::ofstream out(kResults / (part + ".txt"), std::ios::binary | std::ios::trunc);
    out << "walked " << walked << "\n";
    for (const std::string& input : read) out << "read\t" << input << "\n";
    for (const auto& [input, where] : unread)
      for (const std::string& w : where) out << "unread\t" << input << "\t" << w << "\n";
  }
  void Start(const std::string& part) {
    std::error_code ec;
    fs::remove(kResults / (part + ".txt"), ec);
  }
  void WalkFresh(const char* wall) {
    auto project = std::make_unique<QUNWallContext>("新工程");
    FreshCheckPoint(*project, wall);
    Walk(*project, wall);
  }
  // A member in its finite-element mode, as a shipped example holds it (a fresh member is in the
  // formula mode, where the model's items are not shown).
  void WalkExample(const std::string& example) {
    for (const auto& [name, project] : ShippedExamples(kBin))
      if (name == example) Walk(*project, name);
  }
  void WalkUnsymmetric() {
    auto project = pylex::examples::BuildProject(pylex::examples::ReadDescription(kUnsymmetric, "非对称截面"));
    QUNLinkPoleWeld* weld = nullptr;
    for (CbObject* o : PaneObjects(*project))
      if (!weld) weld = dynamic_cast<QUNLinkPoleWeld*>(o);
    ASSERT_NE(weld, nullptr);
    ASSERT_NE(weld->GetProfileBase(), nullptr);
    QUNProfileBase* section = weld->GetProfileBase();
    section->SetIz(300);
    section->SetWz1(50);
    section->SetWz2(50);
    Walk(*project, "非对称截面");
  }
};

// The parts, by their cases' names.
const char* const kParts[] = {"Independent", "Framed", "Mullion", "Transom", "Unsymmetric"};

TEST_F(InputWalkPart, Independent) {
  Start("Independent");
  WalkFresh("独立计算条目");
  Keep("Independent");
}
TEST_F(InputWalkPart, Framed) {
  Start("Framed");
  WalkFresh("明框幕墙");
  Keep("Framed");
}
TEST_F(InputWalkPart, Mullion) {
  Start("Mullion");
  WalkExample("立柱计算示例3");
  Keep("Mullion");
}
TEST_F(InputWalkPart, Transom) {
  Start("Transom");
  WalkExample("横梁集中力");
  Keep("Transom");
}
TEST_F(InputWalkPart, Unsymmetric) {
  Start("Unsymmetric");
  WalkUnsymmetric();
  if (!HasFatalFailure()) Keep("Unsymmetric");
}

TEST(InputWalk, EveryInputOfEveryPaneChangesTheBook) {
  int walked = 0;
  std::set<std::string> read;
  std::map<std::string, std::set<std::string>> unread;
  for (const std::string part : kParts) {
    std::ifstream in(kResults / (part + ".txt"), std::ios::binary);
    ASSERT_TRUE(in) << "the part " << part << " of the walk has not run (InputWalkPart." << part << ")";
    for (std::string line; std::getline(in, line);) {
      const std::size_t tab = line.find('\t'), second = line.find('\t', tab + 1);
      if (line.rfind("walked ", 0) == 0) walked += std::atoi(line.c_str() + 7);
      else if (line.rfind("read\t", 0) == 0) read.insert(line.substr(tab + 1));
      else if (second != std::string::npos)
        unread[line.substr(tab + 1, second - tab - 1)].insert(line.substr(second + 1));
    }
  }
  EXPECT_GT(walked, 300);
  // What the walk still finds taken and read nowhere, each with what is known of it; an input
  // that now changes a book is taken off, a new one fails.
  for (const auto& [input, where] : unread) {
    if (read.count(input) || kNotYetRead.count(input)) continue;
    std::string places;
    for (const std::string& w : where) places += " " + w;
    ADD_FAILURE() << input << " changes no book (" << places << " )";
  }
  for (const auto& [input, why] : kNotYetRead)
    EXPECT_TRUE(unread.count(input) && !read.count(input)) << input << " now changes the book: take it off the list";
}

}  // namespace
