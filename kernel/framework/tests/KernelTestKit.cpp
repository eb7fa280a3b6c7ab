/*
 * Registers the test objects and their step with the kernel and prepares what each fixture test
 * runs on: schemas, then a new database holding an empty template table. Tests fill that table
 * through AddTemplate. A step builds its template symbol when solved, so changing its owner's
 * symbol takes effect at the next solve.
 */
#include "KernelTestKit.h"

QUN_IMPLEMENT_REGISTRATION(TestStep)
QUN_IMPLEMENT_RUNTIME_CREATABLE(TestItem, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(TestItem)
QUN_IMPLEMENT_RUNTIME_CREATABLE(TestItemB, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(TestItemB)

int TestStep::Solve() {
  auto* item = dynamic_cast<TestItem*>(GetInfoBase());
  // An owner with symbol "TRUST" and index 8 gives "TRUST8"; an owner that is not a TestItem gives
  // "TEST_SYMBOL8".
  return DoMySolve((item ? item->symbol : std::string("TEST_SYMBOL")) + std::to_string(GetCalcIndex()));
}

const calccore::FieldTable<TestItem>& TestItem::Fields() {
  static const calccore::FieldTable<TestItem> table{
      calccore::Field("Value", &TestItem::value).Since(300).Publish("VALUE"),
      calccore::Field("Label", &TestItem::label).Since(300).Publish("LABEL"),
  };
  return table;
}

void KernelFixture::SetUp() {
  QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_TEST_DATA_DIR) + "/SchemaData/");
  QUNWallStruct::InitRuntimeClassMap();
  ASSERT_TRUE(QUNWallStruct::LoadWallSchemas(std::string(LUMORA_TEST_DATA_DIR) + "/Support/QUNSchemaList.xml"));
  // Process id and test name keep test programs running at once off each other's database.
  dbPath_ = std::filesystem::temp_directory_path() /
            ("kernel_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lib");
  std::filesystem::remove(dbPath_);
  auto* db = new CADOEXDatabase();
  ASSERT_TRUE(db->Create(dbPath_.c_str()));
  ASSERT_TRUE(db->Execute("CREATE TABLE 计算模板 (IID INTEGER PRIMARY KEY, SYMBOL TEXT, TITLE TEXT, CONTEXT TEXT)"));
  g_pDataBase = db;
}

void KernelFixture::TearDown() {
  g_pDataBase = nullptr;
  std::filesystem::remove(dbPath_);
  QUNWallStruct::UnInitialize();
}
