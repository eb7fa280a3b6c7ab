#pragma once
// Test classes and fixtures shared by the kernel tests: two design-object classes with one
// calculation step each, a template database, the schema fixtures and a statement recorder.
#include <calccore/QUNGlobalInfos.h>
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

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

// A design object with a number and a text, prefix "TST_".
class TestItem : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(TestItem)
  QUN_DECLARE_REGISTRATION(TestItem)

 public:
  TestItem() = default;
  explicit TestItem(QUNWallCheck* check) : QUNInfoBase(check) {
    InitCalcInfo();
    Process_All();
  }
  static CbObject* CreateMyObject(CbObject* parent) {
    QUNWallCheck* c = QUNWallCheck::Cast(parent);
    return c ? new TestItem(c) : nullptr;
  }
  std::string GetPrefixText() const override { return "TST_"; }
  void InitCalcInfo() override {
    if (!GetFirstResultGenerator()) {
      new TestStep(this, 7);
      new TestStep(this, 8);
    }
  }
  std::string GetCalcTitle() const override { return "测试计算"; }
  int IsTheRuntimeClass() const override {
    return GetQUNWallCheck() && GetQUNWallCheck()->GetRuntimeFilter() == IsA();
  }
  void PreProcessInfo() override { ++preProcessed; }
  void Process_All() override {
    ProcessVariant("VALUE", value);
    ProcessVariant("LABEL", label);
  }
  void SetValue(double v) { value = v; ProcessVariant("VALUE", value); }
  void SetLabel(const std::string& v) { label = v; ProcessVariant("LABEL", label); }
  void GetResultText(QUNStringArray& t, QUNIntArray& i, int numbered, int enabled) override {
    ListStepResults(t, i, numbered, enabled);
  }
  void SetResultToView(QUNREditInnerFunc* view, int enabled) override { ShowStepResults(view, enabled); }
  void Serialize(CbArchive& ar) override {
    QUNInfoBase::Serialize(ar);
    if (calccore::SerialVersion(ar, m_nFormatVersion) >= 300) {
      calccore::Field(ar, value);
      calccore::Field(ar, label);
    }
  }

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
class KernelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_TEST_DATA_DIR) + "/SchemaData/");
    QUNWallStruct::InitRuntimeClassMap();
    ASSERT_TRUE(QUNWallStruct::LoadWallSchemas(std::string(LUMORA_TEST_DATA_DIR) + "/Support/QUNSchemaList.xml"));
    dbPath_ = std::filesystem::temp_directory_path() /
              ("kernel_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lib");
    std::filesystem::remove(dbPath_);
    auto* db = new CADOEXDatabase();
    ASSERT_TRUE(db->Create(dbPath_.c_str()));
    ASSERT_TRUE(db->Execute("CREATE TABLE 计算模板 (IID INTEGER PRIMARY KEY, SYMBOL TEXT, TITLE TEXT, CONTEXT TEXT)"));
    g_pDataBase = db;
  }
  void TearDown() override {
    g_pDataBase = nullptr;
    std::filesystem::remove(dbPath_);
    QUNWallStruct::UnInitialize();
  }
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

// Definitions of the test classes' records (included once per test program).
#define KERNEL_TEST_KIT_DEFINITIONS                                                      \
  QUN_IMPLEMENT_REGISTRATION(TestStep)                                                   \
  QUN_IMPLEMENT_RUNTIME_CREATABLE(TestItem, QUNInfoBase)                                 \
  QUN_IMPLEMENT_REGISTRATION(TestItem)                                                   \
  QUN_IMPLEMENT_RUNTIME_CREATABLE(TestItemB, QUNInfoBase)                                \
  QUN_IMPLEMENT_REGISTRATION(TestItemB)                                                  \
  int TestStep::Solve() {                                                                \
    auto* item = dynamic_cast<TestItem*>(GetInfoBase());                                 \
    return DoMySolve((item ? item->symbol : std::string("TEST_SYMBOL")) + std::to_string(GetCalcIndex())); \
  }
