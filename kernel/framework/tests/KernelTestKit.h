#pragma once
// Test classes and fixtures shared by the kernel tests (the calccore_testkit library): two
// design-object classes and their calculation step, a template database, the schema fixtures,
// a statement recorder and the recording window callbacks.
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNDesignObject.h>
#include <calccore/QUNInfoBase.h>
#include <calccore/QUNResultGenerator.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>

#include <exprcalc/Interpreter.h>
#include <sketchlib/ADO.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/QUNMemFile.h>

#include <gtest/gtest.h>

#include "RecordingWindow.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef LUMORA_BIN_DIR
// A database of the build opened; a failure carries the database's reason, so that a run that
// cannot open it says why.
inline ::testing::AssertionResult OpenBuildDatabase(CADOEXDatabase& db, const std::string& path) {
  if (db.Open(path.c_str())) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << ": " << db.GetLastErrorString();
}
// The shipped template and table database of the build as the kernel's database, as the program
// reads it.
inline ::testing::AssertionResult UseShippedTemplates() {
  auto* db = new CADOEXDatabase();
  g_pDataBase = db;
  return OpenBuildDatabase(*db, std::string(LUMORA_BIN_DIR) + "/PylexCommonFiles/PylexTem.lib");
}
// A copy of the shipped template database as the kernel's database, for a test that edits its
// tables: other test programs read the build's own file at the same time, and an edit of it, even
// one rolled back, holds their reads off.
inline ::testing::AssertionResult UseShippedTemplatesCopy(const std::filesystem::path& copy) {
  const std::string shipped = std::string(LUMORA_BIN_DIR) + "/PylexCommonFiles/PylexTem.lib";
  std::error_code ec;
  std::filesystem::copy_file(shipped, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return ::testing::AssertionFailure() << shipped << " -> " << copy << ": " << ec.message();
  auto* db = new CADOEXDatabase();
  g_pDataBase = db;
  return OpenBuildDatabase(*db, copy.string());
}
// The shipped profile and slide library of the build as the current drawing database.
inline ::testing::AssertionResult UseShippedLibrary() {
  auto* library = new CADOEXDatabase();
  g_pCurrentDwgDatabase = library;
  return OpenBuildDatabase(*library, std::string(LUMORA_BIN_DIR) + "/Pylex.lib");
}
#endif

// The entries of a value array, for comparisons.
inline std::vector<std::string> Items(const QUNStringArray& a) {
  std::vector<std::string> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}
inline std::vector<int> Items(const QUNIntArray& a) {
  std::vector<int> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}

// A step whose symbol is chosen by its owner's state at every solve.
class TestStep : public QUNResultGenerator {
  QUN_DECLARE_REGISTRATION(TestStep)

 public:
  TestStep() = default;
  explicit TestStep(QUNInfoBase* owner, int calcType = 7) : QUNResultGenerator(owner), m_calcType(calcType) {}
  int GetCalcIndex() const override { return m_calcType; }
  int GetMaxCalCount() const override { return 1; }
  int Solve() override;
  void Serialize(CbArchive& ar) override {
    QUNResultGenerator::Serialize(ar);
    if (calccore::SerialVersion(ar, m_nFormatVersion) >= 200) calccore::Field(ar, m_calcType);
  }

 private:
  int m_calcType = 7;
};

// A design object with a number and a text, prefix "TST_", built as every design object is:
// its fields in a field table.
class TestItem : public QUNDesignObject<TestItem> {
  QUN_DECLARE_RUNTIME(TestItem)
  QUN_DECLARE_REGISTRATION(TestItem)

 public:
  TestItem() = default;
  explicit TestItem(QUNWallCheck* check) : QUNDesignObject(check) {
    InitCalcInfo();
    Process_All();
  }
  // Takes the other's place, links and fields.
  explicit TestItem(TestItem* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent) {
    QUNWallCheck* c = QUNWallCheck::Cast(parent);
    return c ? new TestItem(c) : nullptr;
  }
  static const calccore::FieldTable<TestItem>& Fields();
  std::string GetPrefixText() const override { return "TST_"; }
  void InitCalcInfo() override {
    if (!GetFirstResultGenerator()) {
      new TestStep(this, 7);
      new TestStep(this, 8);
    }
  }
  std::string GetCalcTitle() const override { return "测试计算"; }
  void PreProcessInfo() override { ++preProcessed; }
  void SetValue(double v) { SetField(&TestItem::value, v); }
  void SetLabel(const std::string& v) { SetField(&TestItem::label, v); }
  void Process_Value() { PublishField(&TestItem::value); }

  double value = 1.5;
  std::string label = "标签";
  std::string symbol = "TEST_SYMBOL";  // rebuilt by the test, never stored
  int preProcessed = 0;
};

class TestItemB : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(TestItemB)
  QUN_DECLARE_REGISTRATION(TestItemB)

 public:
  TestItemB() = default;
  explicit TestItemB(QUNWallCheck* check) : QUNInfoBase(check) { Process_All(); }
  static CbObject* CreateMyObject(CbObject* parent) {
    QUNWallCheck* c = QUNWallCheck::Cast(parent);
    return c ? new TestItemB(c) : nullptr;
  }
  std::string GetPrefixText() const override { return "TSB_"; }
  void InitCalcInfo() override {}
  std::string GetCalcTitle() const override { return "乙计算"; }
  int IsTheRuntimeClass() const override {
    return GetQUNWallCheck() && GetQUNWallCheck()->GetRuntimeFilter() == IsA();
  }
  void Process_All() override { ProcessVariant("BASE", 4.0); }
  void SetResultToView(QUNREditInnerFunc* view, int enabled) override { ShowStepResults(view, enabled); }
};

// Records every statement run in a check point's interpreter, per interpreter.
class StatementLog {
 public:
  StatementLog() {
    QUNWallCheck::SetStatementHook([this](QZUtil::CXInterpreter* ip, const std::string& s) { log[ip].push_back(s); });
  }
  ~StatementLog() { QUNWallCheck::SetStatementHook(nullptr); }
  std::vector<std::string> Of(QUNWallCheck* c) const {
    auto it = log.find(c->GetInterpreter());
    return it == log.end() ? std::vector<std::string>{} : it->second;
  }
  std::map<QZUtil::CXInterpreter*, std::vector<std::string>> log;
};

// The kernel set up as the application does, on the test fixtures, with a template database.
// A fixture built on this one returns from its SetUp when the base's failed (HasFatalFailure):
// an ASSERT ends only the function it stands in, and the rest would run on what was never made.
class KernelFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void AddTemplate(const std::string& symbol, const std::string& title, const std::string& context) {
    ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 计算模板 (SYMBOL, TITLE, CONTEXT) VALUES (?, ?, ?)",
                                     {CADOValue(symbol), CADOValue(title), CADOValue(context)}));
  }
  static std::string Value(QUNWallCheck* c, const std::string& expression) {
    std::string v;
    c->Process(expression, v);
    return v;
  }
  // The project written to an object stream and read back as the shell does.
  static std::unique_ptr<QUNWallContext> RoundTrip(QUNWallContext& project) {
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      out << static_cast<const CbObject*>(&project);
    }
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    return std::unique_ptr<QUNWallContext>(QUNWallContext::LoadFromStream(in));
  }
  std::filesystem::path dbPath_;
};

// A project with one wall structure and one check point, for the tests of one design object.
class CheckPointFixture : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    project = std::make_unique<QUNWallContext>("工程");
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
  }
  void TearDown() override {
    project.reset();
    KernelFixture::TearDown();
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
};
