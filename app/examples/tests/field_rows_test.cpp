// What adding an input takes is one field row: for every design object class and every row of its
// tables (its bases' included), the row is published when a project opens, its pane item is shown
// (a row that has one), it is stored and read back, and a project description sets it by its name.
#include "../../shell/tests/ShellTestKit.h"
#include "PaneWalk.h"

#include <pylexada/Adaptors.h>
#include <pylexexamples/ExampleProject.h>

#include <calccore/ClassRegistry.h>
#include <calccore/QUNInfoBase.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/QUNMemFile.h>

#include <dlfcn.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace pylex::adaptors;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

// Every class a check point can hold: each record of a design object that can be made on a parent,
// the kernel's and the arched members' (their library opened as a caller opens it, and kept).
std::vector<const CXRuntimeClass*> DesignClasses() {
  static void* const arched = dlopen((kBin / "libbowframe.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
  EXPECT_NE(arched, nullptr) << dlerror();
  std::vector<const CXRuntimeClass*> out;
  for (const CXRuntimeClass* c = g_lpRuntimeClassListHead; c; c = c->GetNextClass())
    if (c->CanCreateOnParent() && c->IsDeriveFrom(QUNInfoBase::Desc())) out.push_back(c);
  return out;
}

// The names a row's publishing gives a value, and those values as the check point reads them.
std::map<std::string, std::string> Published(QUNWallCheck& check, QUNInfoBase& object, const calccore::RowEntry& row) {
  std::vector<std::string> statements;
  QUNWallCheck::SetStatementHook([&](QZUtil::CXInterpreter*, const std::string& s) { statements.push_back(s); });
  object.PublishEntry(row);
  QUNWallCheck::SetStatementHook(nullptr);
  std::map<std::string, std::string> out;
  for (const std::string& s : statements) {
    std::string name = s.rfind("#define ", 0) == 0 ? s.substr(8, s.find(' ', 8) - 8) : s.substr(0, s.find('='));
    std::string value;
    check.Process(name, value);
    out[name] = value;
  }
  return out;
}

std::string Bytes(QUNInfoBase& object, const calccore::RowEntry& row) {
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    row.serialize(object, row.row, out, calccore::StoreVersion());
  }
  return std::string(mem.View());
}

QUNWallCheck* OnlyCheck(QUNWallContext& project) { return project.GetFirstQUNWallStruct()->GetFirstQUNWallCheck(); }

QUNInfoBase* ObjectOf(QUNWallCheck& check, const CXRuntimeClass* cls) {
  for (QUNInfoBase* o = check.GetFirstQUNInfoBase(); o; o = check.GetNextQUNInfoBase(o))
    if (o->IsA() == cls) return o;
  return nullptr;
}

class FieldRows : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAdaptors(); }
  void TearDown() override {
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  pylex::examples::KernelSession kernel{kBin};
  QUNWPropListEx list;
};

TEST_F(FieldRows, EveryRowIsPublishedShownStoredAndSetByItsName) {
  const auto classes = DesignClasses();
  ASSERT_NE(calccore::FindRuntimeClass("QUNArchInfo"), nullptr) << "the arched members are there";
  int rows = 0;
  for (const CXRuntimeClass* cls : classes) {
    SCOPED_TRACE(cls->GetClassName());
    // On a structure whose schema is not limited, so that the forces and loads an object publishes
    // before a calculation are its own.
    const std::string head = "[project]\nName = 工程\n[structure 结构]\nWallType = 独立计算条目\n[check 点]\n";
    std::unique_ptr<QUNWallContext> project = pylex::examples::BuildProject(
        pylex::examples::ReadDescription(head + "[" + cls->GetClassName() + "]\n", "例.txt"));
    QUNWallCheck* check = OnlyCheck(*project);
    QUNInfoBase* object = ObjectOf(*check, cls);
    ASSERT_NE(object, nullptr);

    std::unique_ptr<QUNWallContext> loaded;
    std::unique_ptr<CXOptimDoc> optim;
    std::string error;
    ASSERT_TRUE(pylex::LoadProjectFile(pylex::StoreProjectFile(*project, nullptr), loaded, optim, &error)) << error;
    QUNWallCheck* loadedCheck = OnlyCheck(*loaded);
    QUNInfoBase* reread = ObjectOf(*loadedCheck, cls);
    ASSERT_NE(reread, nullptr);
    ShowInPane(list, reread);

    std::string settings;
    for (const calccore::RowEntry& row : object->FieldRows()) {
      SCOPED_TRACE(*row.name);
      ++rows;
      if (row.since != calccore::kNotStored) {
        EXPECT_EQ(Bytes(*reread, row), Bytes(*object, row)) << "stored and read back";
      }
      if (row.published && row.when != calccore::Publishing::BySetterOnly)
        for (const auto& [name, value] : Published(*check, *object, row)) {
          std::string opened;
          loadedCheck->Process(name, opened);
          EXPECT_EQ(opened, value) << name << " published when the project opens";
        }
      if (row.pane && row.shownFor(*reread, row.row)) {
        EXPECT_NE(list.FindItemByData(row.paneId), nullptr) << "the row's item " << row.paneId << " is shown";
      }
      // A value its pane item would refuse is a "not given" marker (a test value nobody gave is 0):
      // a description leaves it out.
      if (row.settable && object->SetRow(*row.name, row.text(*object, row.row)).empty())
        settings += *row.name + " = " + row.text(*object, row.row) + "\n";
    }
    // A description that gives every row its value by the row's name builds the same object.
    std::unique_ptr<QUNWallContext> described = pylex::examples::BuildProject(
        pylex::examples::ReadDescription(head + "[" + cls->GetClassName() + "]\n" + settings, "例.txt"));
    QUNInfoBase* set = ObjectOf(*OnlyCheck(*described), cls);
    ASSERT_NE(set, nullptr);
    for (const calccore::RowEntry& row : object->FieldRows())
      if (row.settable) {
        EXPECT_EQ(row.text(*set, row.row), row.text(*object, row.row)) << *row.name << " set by name";
      }
  }
  EXPECT_GT(rows, 500);
}

}  // namespace
