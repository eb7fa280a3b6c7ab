// Settings files: typed values read back as written, defaults where nothing is stored, and the
// files of the older programs (GBK, CRLF) read and kept in their line form.
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "toolbase/Encoding.h"
#include "winapi/Ini.h"
#include "winapi/StoreNotice.h"

namespace {

struct IniFile : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("winapi_ini_" + std::to_string(::getpid()));
  std::filesystem::path file = dir / "sub" / "linewright.ini";
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void put(const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::string bytes() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(IniFile, WrittenValuesReadBackAndMissingOnesGiveTheDefault) {
  winapi::CIni ini(file);
  EXPECT_EQ(ini.GetDouble("PointCoinControl", "Epsilon", 0.001), 0.001);  // no file yet
  ASSERT_TRUE(ini.WriteString("PrintInfo", "CurrentPrinter", "PDF 文件"));
  ASSERT_TRUE(ini.WriteInt("SymbolInfo", "Count", 3));
  ASSERT_TRUE(ini.WriteDouble("PointCoinControl", "Epsilon", 0.1));
  ASSERT_TRUE(ini.WriteBool("PlotBlockControl", "CheckBlock", true));
  ASSERT_TRUE(ini.WriteInt("symbolinfo", "COUNT", 4));  // names without case: replaces
  EXPECT_EQ(ini.GetString("PrintInfo", "CurrentPrinter", ""), "PDF 文件");
  EXPECT_EQ(ini.GetInt("SymbolInfo", "Count", 0), 4);
  EXPECT_EQ(ini.GetDouble("PointCoinControl", "Epsilon", 0), 0.1);
  EXPECT_TRUE(ini.GetBool("PlotBlockControl", "CheckBlock", false));
  EXPECT_EQ(ini.GetString("PrintInfo", "Missing", "默认"), "默认");
  EXPECT_EQ(bytes(),
            "[PrintInfo]\nCurrentPrinter=PDF 文件\n[SymbolInfo]\nCOUNT=4\n[PointCoinControl]\nEpsilon=0.1\n"
            "[PlotBlockControl]\nCheckBlock=Y\n");

  ASSERT_TRUE(ini.DeleteSection("SymbolInfo"));
  ASSERT_TRUE(ini.DeleteSection("NoSuchSection"));
  EXPECT_EQ(ini.GetInt("SymbolInfo", "Count", 7), 7);
  EXPECT_EQ(ini.GetString("PrintInfo", "CurrentPrinter", ""), "PDF 文件");
}

// Without a file the class answers its fixed codes, so that a caller tells "no settings file" from
// a value or a failed write.
TEST_F(IniFile, WithoutAPathReadsAndWritesGiveTheirFixedAnswers) {
  winapi::CIni none;
  EXPECT_EQ(none.SetPathName(""), winapi::CIni::kEmptyPath);
  EXPECT_EQ(winapi::CIni::kEmptyPath, -100);
  EXPECT_EQ(winapi::CIni::kNoPath, -16);
  EXPECT_EQ(none.GetString("A", "b", "默认"), "");
  EXPECT_EQ(none.GetInt("A", "b", 5), 0);
  EXPECT_EQ(none.GetDouble("A", "b", 0.5), 0.0);
  EXPECT_TRUE(none.GetBool("A", "b", true));
  for (int result : {none.WriteString("A", "b", "c"), none.WriteInt("A", "b", 1), none.WriteDouble("A", "b", 1.0),
                     none.WriteBool("A", "b", true), none.DeleteSection("A")})
    EXPECT_EQ(result, winapi::CIni::kNoPath);
  EXPECT_EQ(none.SetPathName(file), 0);
  EXPECT_EQ(none.WriteInt("A", "b", 7), 1);
  EXPECT_EQ(none.GetInt("A", "b", 0), 7);
  // A file that cannot be written answers 0, not a code that reads as success.
  std::ofstream(dir / "plain") << "a file, not a folder";
  winapi::CIni beneathAFile(dir / "plain" / "linewright.ini");
  EXPECT_EQ(beneathAFile.WriteString("A", "b", "c"), 0);
}

TEST_F(IniFile, TextIsConvertedAsTheRuntimeConversionsDo) {
  put("[S]\nyes=yes\non=On\none=1\ntrue=true\nno=N\nempty=\nnum=12abc\nword=abc\nreal= 2.5e-3x \n");
  winapi::CIni ini(file);
  struct Case {
    const char* key;
    bool value;
  };
  for (const Case& c : {Case{"yes", true}, {"on", true}, {"one", true}, {"true", false}, {"no", false}})
    EXPECT_EQ(ini.GetBool("S", c.key, !c.value), c.value) << c.key;
  EXPECT_TRUE(ini.GetBool("S", "empty", true));
  EXPECT_EQ(ini.GetInt("S", "empty", 9), 9);
  EXPECT_EQ(ini.GetInt("S", "num", 0), 12);
  EXPECT_EQ(ini.GetInt("S", "word", 5), 0);
  EXPECT_DOUBLE_EQ(ini.GetDouble("S", "real", 0), 2.5e-3);
}

TEST_F(IniFile, AnOlderGbkFileWithCrlfIsReadAndAKeyAddedInItsSection) {
  const std::string text = "[PrintInfo]\r\nCurrentPrinter=打印机\r\n\r\n[PlotBlockControl]\r\nCheckBlock=N\r\n";
  put(*toolbase::utf8ToGbk(text));
  winapi::CIni ini(file);
  EXPECT_EQ(ini.GetString("PrintInfo", "CurrentPrinter", ""), "打印机");
  ASSERT_TRUE(ini.WriteString("PrintInfo", "Paper", "A3"));
  EXPECT_EQ(bytes(),
            "[PrintInfo]\r\nCurrentPrinter=打印机\r\nPaper=A3\r\n\r\n[PlotBlockControl]\r\nCheckBlock=N\r\n");
}

// A settings file that cannot be read (not text, or no file the program may open) is not
// overwritten by the first write: it is kept aside under a name the user is told.
TEST_F(IniFile, AnUnreadableFileIsKeptAsideBeforeANewOneIsWritten) {
  std::vector<std::string> told;
  winapi::setStoreNotice([&](const std::string& t) { told.push_back(t); });
  const std::string garbage("[PrintInfo]\nCurrentPrinter=\0\xff\xfe\x01", 31);
  put(garbage);
  winapi::CIni ini(file);
  EXPECT_EQ(ini.GetString("PrintInfo", "CurrentPrinter", "默认"), "默认");
  ASSERT_TRUE(ini.WriteBool("PlotBlockControl", "CheckBlock", true));
  EXPECT_EQ(bytes(), "[PlotBlockControl]\nCheckBlock=Y\n");
  std::vector<std::filesystem::path> aside;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
    if (e.path().filename().string().rfind("linewright.ini.unreadable-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0], std::ios::binary);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), garbage);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(aside[0].string()), std::string::npos) << told[0];
  winapi::setStoreNotice(nullptr);
}

// A document read once and changed in memory keeps every other line as it was: lines before
// the first section, comments that look like keys, the first of two keys or sections of one
// name; removing a section lets the next of its name answer.
TEST(IniDocument, ChangesTouchOnlyTheirOwnLines) {
  winapi::IniDocument doc(
      "lost=0\n[A]\n;k=comment\nk=1\nK=2\n\n[b]\nx = 3 \n[A]\nk=4\nnew=5\n");
  EXPECT_FALSE(doc.find("", "lost"));
  EXPECT_EQ(doc.getInt("a", "K", 0), 1);
  EXPECT_EQ(doc.getString("B", "X", ""), "3");
  EXPECT_FALSE(doc.find("A", "new"));
  doc.set("A", "k", "9");
  doc.set("A", "added", "7");
  doc.set("C", "c", "8");
  EXPECT_EQ(doc.text(), "lost=0\n[A]\n;k=comment\nk=9\nK=2\nadded=7\n\n[b]\nx = 3 \n[A]\nk=4\nnew=5\n[C]\nc=8\n");
  EXPECT_TRUE(doc.removeSection("a"));
  EXPECT_EQ(doc.getString("A", "new", ""), "5");
  doc.set("A", "k", "6");
  EXPECT_EQ(doc.text(), "lost=0\n[b]\nx = 3 \n[A]\nk=6\nnew=5\n[C]\nc=8\n");
  EXPECT_TRUE(doc.removeSection("A"));
  EXPECT_FALSE(doc.removeSection("A"));
  EXPECT_EQ(winapi::IniDocument(doc.text()).text(), doc.text());
}

}  // namespace

// An INI file saved as every save: each failing call keeps the previous file, leaves nothing beside
// it and says why.
TEST(IniDocument, EveryFailingCallOfASaveKeepsThePreviousFile) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("ini-faults-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "linewright.ini";
  winapi::IniDocument doc("[PointCoinControl]\nEpsilon=0.001\n");
  testsupport::ForEverySaveFaultOf(file,
                                   [&] {
                                     std::string why;
                                     const bool saved = doc.save(file, &why);
                                     return testsupport::SaveAttempt{saved, why};
                                   },
                                   {dir});
  std::filesystem::remove_all(dir);
}
