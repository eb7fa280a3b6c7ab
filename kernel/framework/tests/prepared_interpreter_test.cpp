// Check points' interpreters start as copies of one prepared interpreter: each must still see
// the library's design constants and the map information as they are when it is made, and
// what one check point publishes stays its own.
#include "KernelTestKit.h"

#include <calccore/LibraryReads.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMapInfo.h>
#include <calccore/TableFunctions.h>

#include <filesystem>
#include <fstream>

namespace {

class PreparedInterpreter : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(g_pDataBase->Execute("CREATE TABLE 设计常数表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 数值 TEXT)"));
    ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 设计常数表 (名称, 数值) VALUES ('DC_GAMMAW', '1.4')"));
    project = std::make_unique<QUNWallContext>("工程");
    structure = new QUNWallStruct(project.get(), "幕墙");
  }
  void TearDown() override {
    project.reset();
    QUNGlobalInfos::GetMapInfo().ClearInfo();
    KernelFixture::TearDown();
  }
  QUNWallCheck* NewCheck(const std::string& name) { return new QUNWallCheck(structure, name); }
  std::unique_ptr<QUNWallContext> project;
  QUNWallStruct* structure = nullptr;
};

TEST_F(PreparedInterpreter, EachCheckPointSeesTheLibraryAndMapAsTheyAreWhenItIsMade) {
  QUNWallCheck* first = NewCheck("点1");
  QUNWallCheck* second = NewCheck("点2");
  first->Process("q=2", false);
  EXPECT_EQ(Value(first, "q*DC_GAMMAW"), "2.8");
  EXPECT_EQ(Value(second, "q"), "");  // unknown there
  EXPECT_EQ(Value(second, "sqrt(DC_GAMMAW^2)"), "1.4");

  // The library's constant edited: the next check point reads the new value, the ones made
  // before keep theirs, as when every check point read the table itself.
  ASSERT_TRUE(g_pDataBase->Execute("UPDATE 设计常数表 SET 数值 = '1.5' WHERE 名称 = 'DC_GAMMAW'"));
  QUNWallCheck* third = NewCheck("点3");
  EXPECT_EQ(Value(third, "DC_GAMMAW"), "1.5");
  EXPECT_EQ(Value(first, "DC_GAMMAW"), "1.4");

  // Map information read anew reaches the next check point.
  const auto folder = std::filesystem::temp_directory_path() / ("prepared_map_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "site.zdf") << "W0=0.55\nCITY=深圳\n";
  ASSERT_EQ(QUNGlobalInfos::GetMapInfo().SetInfo(folder.string(), "*.zdf"), 2);
  QUNWallCheck* fourth = NewCheck("点4");
  EXPECT_EQ(Value(fourth, "W0*DC_GAMMAW"), "0.825");
  EXPECT_EQ(Value(fourth, "CITY"), "深圳");
  EXPECT_EQ(Value(third, "W0"), "");
  std::filesystem::remove_all(folder);
}

// A project being read reads the constants once: its check points share what the first read,
// and the next project read (after an edit of the table) reads the table again.
TEST_F(PreparedInterpreter, AReadScopeReadsTheConstantsOnceAndTheNextReadsThemAgain) {
  for (const char* value : {"1.6", "1.7"}) {
    ASSERT_TRUE(g_pDataBase->Execute((std::string("UPDATE 设计常数表 SET 数值 = '") + value + "' WHERE 名称 = 'DC_GAMMAW'").c_str()));
    const calccore::LibraryReadScope reads;
    calccore::DesignConstantRows();  // read first by something else of the project
    QUNWallCheck* first = NewCheck(std::string("甲") + value);
    ASSERT_TRUE(g_pDataBase->Execute("UPDATE 设计常数表 SET 数值 = '9' WHERE 名称 = 'DC_GAMMAW'"));
    QUNWallCheck* second = NewCheck(std::string("乙") + value);
    EXPECT_EQ(Value(first, "DC_GAMMAW"), value);
    EXPECT_EQ(Value(second, "DC_GAMMAW"), value);
  }
  // Outside a scope each check point reads the table as it is.
  QUNWallCheck* outside = NewCheck("丙");
  EXPECT_EQ(Value(outside, "DC_GAMMAW"), "9");
}

}  // namespace
