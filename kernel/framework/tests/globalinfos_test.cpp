// Global option lists, the name-and-number records and the file-name test.
#include <calccore/FileName.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMapInfo.h>

#include <exprcalc/Interpreter.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Checks small kernel services that need no project. IsValidFileName answers with one number: 0
// for a usable name, the code of the offending character, or a negative code for a reserved device
// name or a name refused as a whole. The option lists are shared static state, so their test ends
// with UnInitialize. Map values go from a file through QUNMapInfo into an interpreter.
TEST(CalccoreFileName, Codes) {
  struct Case {
    std::string name;
    int code;
  };
  // Device names count in either case and with an extension: con.txt gives -4, Nul.x gives -5.
  // Ports are numbered on from their first: COM1 is -7 and COM3 -9, LPT1 is -16 and LPT9 -24,
  // while COMX is an ordinary name. A name of dots alone returns the dot, 46, but .cfg passes.
  // Empty, overlong and null-holding names give -1.
  const Case cases[] = {{"a?b", 63},        {"...", 46},       {".cfg", 0},       {"con.txt", -4},
                        {"COM3", -9},       {"COMX", 0},       {"LPT1.doc", -16}, {"clock$", -2},
                        {std::string(300, 'a'), -1},           {"", -1},          {"幕墙计算书", 0},
                        {"aux", -3},        {"Nul.x", -5},     {"prn", -6},       {"LPT9", -24},
                        {"a|b", '|'},       {"a\\b", '\\'},    {"tab\tx", 9},     {"报告.doc", 0},
                        {std::string("a\0b", 3), -1}};
  for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.code) << c.name;
  EXPECT_EQ(IsValidFileName(static_cast<const char*>(nullptr)), -1);
  EXPECT_EQ(IsValidFileName(std::u16string_view(u"COM1")), -7);
  EXPECT_EQ(IsValidFileName(std::u16string_view(u"幕墙:1")), ':');
}

TEST(CalccoreGlobalInfos, InitializeFillsTheListsOnce) {
  QUNGlobalInfos::Initialize();
  QUNGlobalInfos::Initialize();
  const QUNStringArray& climate = QUNGlobalInfos::GetClimateDistArray();
  // Seven zones of four letters: the entry is at 4 * zone + letter, both from 0, so ⅦD is at 4 * 6
  // + 3 = 27.
  ASSERT_EQ(climate.length(), 28);
  EXPECT_EQ(climate[0], "IA");
  EXPECT_EQ(climate[3], "ID");
  EXPECT_EQ(climate[4], "ⅡA");
  EXPECT_EQ(climate[27], "ⅦD");
  EXPECT_EQ(QUNGlobalInfos::GetBoltDiameterArray().length(), 24);
  EXPECT_EQ(QUNGlobalInfos::GetBoltDiameterArray()[0], "1.6");
  EXPECT_EQ(QUNGlobalInfos::GetBoltDiameterArray()[1], "2");
  EXPECT_EQ(QUNGlobalInfos::GetPlateMaterialArray().length(), 3);
  EXPECT_EQ(QUNGlobalInfos::GetCalcModeArray().length(), 2);
  EXPECT_EQ(QUNGlobalInfos::GetLayerDesignAngleArray().length(), 6);
  EXPECT_TRUE(QUNGlobalInfos::GetFrictionBoltLevels().length() == 0);  // no bolt table here
  EXPECT_EQ(QUNGlobalInfos::IsInitialize(), 1);
  QUNGlobalInfos::UnInitialize();
  // One UnInitialize is enough after two Initialize calls: the state is a flag, not a count of
  // users.
  EXPECT_EQ(QUNGlobalInfos::IsInitialize(), 0);
  EXPECT_EQ(climate.length(), 28);  // the lists stay
  // Starting again after a shutdown lists every option once.
  QUNGlobalInfos::Initialize();
  EXPECT_EQ(climate.length(), 28);
  EXPECT_EQ(QUNGlobalInfos::GetBoltDiameterArray().length(), 24);
  EXPECT_EQ(QUNGlobalInfos::GetPlateMaterialArray().length(), 3);
  EXPECT_EQ(QUNGlobalInfos::GetCalcModeArray().length(), 2);
  EXPECT_EQ(QUNGlobalInfos::GetLayerDesignAngleArray().length(), 6);
  EXPECT_EQ(QUNGlobalInfos::GetGlassStructList().length(), 4);
  QUNGlobalInfos::UnInitialize();
}

TEST(CalccoreGlobalInfos, NameAndNumberRecords) {
  QUNLayerDesignAngleDesc wall("剪力墙", 1000);
  // The short name is followed by two spaces and the longer one below by none, so the text is more
  // than name plus ratio.
  EXPECT_EQ(wall.GetName(), "剪力墙  1/1000");
  EXPECT_DOUBLE_EQ(wall.GetRatio(), 0.001);
  QUNLayerDesignAngleDesc frame("钢筋混凝土框架", 550);
  EXPECT_EQ(frame.GetName(), "钢筋混凝土框架1/550");
  QUNPlateMaterial glass("玻璃", 0.5);
  QUNPlateMaterial copy(&glass);
  EXPECT_EQ(copy.GetName(), "玻璃");
  EXPECT_EQ(copy.GetRatioValue(), 0.5);
}

TEST(CalccoreMapInfo, FileValuesReachTheInterpreterAsWritten) {
  const auto folder = std::filesystem::temp_directory_path() / ("mapinfo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "site.zdf") << "# site\nSITE_X = 116.4074123\nSITE_NAME=北京'东\nbad name=1\n";
  std::ofstream(folder / "other.txt") << "SKIPPED=1\n";
  QUNMapInfo info;
  // Two of the three assignments count: a name with a blank in it is dropped, and other.txt does
  // not match the pattern.
  EXPECT_EQ(info.SetInfo(folder.string(), "*.zdf"), 2);
  QZUtil::CXInterpreter ip;
  info.Process(&ip);
  QZUtil::String value;
  ip.process("SITE_X", value);
  EXPECT_EQ(value.str(), "116.4074123");
  ip.process("SITE_NAME", value);
  EXPECT_EQ(value.str(), "北京'东");
  EXPECT_FALSE(ip.isDefined("SKIPPED"));
  std::filesystem::remove_all(folder);
}

}  // namespace
