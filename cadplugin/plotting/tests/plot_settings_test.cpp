// The plot settings as the plotting commands use them: read, corrected against the host's lists,
// written back without touching what the shell keeps, and never written after a failed read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlotSettingsFile.h"
#include "arx/AcEdModule.h"

namespace fs = std::filesystem;
using linewright::CRWPlotIni;

namespace {

// The process id in the name keeps two test runs on one machine apart. Tests of one process share
// the path, so TearDown removes the file and each test writes its own contents first.
struct SettingsFile : ::testing::Test {
  fs::path file = fs::temp_directory_path() / ("linewright_plot_" + std::to_string(::getpid()) + ".ini");
  void TearDown() override { fs::remove(file); }
  // Binary mode keeps line ends as given, which the byte comparisons need. The temporary stream
  // closes at the end of the statement, so the text is on disk before the next call reads it.
  void put(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string bytes() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(SettingsFile, ReadCorrectedAndWrittenBackKeepingThePlotBlockCheck) {
  // The text leaves out the tolerance, the board format and several keys of both symbols, puts
  // blanks around the printer and leaves the second symbol unquoted: reading has to supply
  // defaults, trim, and take both spellings.
  put("[PrintInfo]\nCurrentPrinter= DWF ePlot.pc3 \n[PlotStyleTable]\nCurrentCTBFile=MONO.CTB\n"
      "[PlotBlockControl]\nCheckBlock=N\n[SymbolInfo]\nCount=2\nSymbol1=\" DRAWING NO. \"\nDist1=1.62018\n"
      "Orient1=Y\nDrawingNumber1=0.500,-1.000,6.000,1.500\nSymbol2=图号\nDist2=2\n");
  CRWPlotIni s(file.string());
  ASSERT_TRUE(s.read());
  EXPECT_EQ(s.printer, "DWF ePlot.pc3");
  EXPECT_EQ(s.epsilon, 0.00001);
  EXPECT_EQ(s.boardFormat, "长x宽(编号)");
  // Quotes preserve the outer blanks of the first symbol, whereas the blanks around the unquoted
  // printer name were trimmed.
  ASSERT_EQ(s.symbols, (std::vector<std::string>{" DRAWING NO. ", "图号"}));
  EXPECT_EQ(s.orientations, (std::vector<bool>{true, false}));
  int i = -1;
  EXPECT_TRUE(s.FindSymbol("图号", i));
  EXPECT_EQ(i, 1);
  // The probe differs from the stored symbol in case and in its outer blanks, so a search that
  // ignored both would wrongly succeed here.
  EXPECT_FALSE(s.FindSymbol("drawing no.", i));

  s.ValidatePlotDevice({"PDF file"}, {"acad.ctb", "monochrome.ctb", "mono.ctb"});
  EXPECT_EQ(s.printer, "");           // not offered by the host
  EXPECT_EQ(s.styleTable, "MONO.CTB");  // offered, in other case
  s.ValidatePlotDevice({"PDF file"}, {"acad.ctb"});
  EXPECT_EQ(s.styleTable, "acad.ctb");
  s.write();
  // The whole file is compared, so section order counts too. Keys absent from the input now appear
  // with their defaults, and both symbols are quoted, while CheckBlock=N comes through unchanged.
  EXPECT_EQ(bytes(),
            "[PrintInfo]\nCurrentPrinter=\n[PlotStyleTable]\nCurrentCTBFile=acad.ctb\n[PlotBlockControl]\n"
            "CheckBlock=N\n[PointCoinControl]\nEpsilon=1e-05\n[BoardParserControl]\nBoardFormatInfo=长x宽(编号)\n"
            "[SymbolInfo]\nCount=2\nSymbol1=\" DRAWING NO. \"\nDist1=1.62018\nOrient1=Y\nDrawingName1=\n"
            "DrawingNumber1=0.500,-1.000,6.000,1.500\nXREF1=N\nSymbol2=\"图号\"\nDist2=2\nOrient2=N\nDrawingName2=\n"
            "DrawingNumber2=\nXREF2=N\n");

  CRWPlotIni again(file.string());
  ASSERT_TRUE(again.read());
  EXPECT_EQ(again.symbols, s.symbols);
  EXPECT_EQ(again.drawingNumberKeys[0], "0.500,-1.000,6.000,1.500");
}

TEST_F(SettingsFile, AHalfReadFileIsNeverWrittenBack) {
  // Two ways to break a symbol list: the second of two symbols lacks its distance, or the one
  // symbol is empty.
  for (const char* symbols : {"Count=2\nSymbol1=A\nDist1=1\nSymbol2=B\n", "Count=1\nSymbol1=\"\"\nDist1=1\n"}) {
    const std::string text = std::string("[PrintInfo]\nCurrentPrinter=x\n[SymbolInfo]\n") + symbols;
    put(text);
    CRWPlotIni s(file.string());
    EXPECT_FALSE(s.read()) << symbols;
    // Without this change, a write that wrongly went through could leave similar text and be
    // harder to notice.
    s.printer = "changed";
    s.write();
    EXPECT_EQ(bytes(), text);
  }
  put("[SymbolInfo]\nCount=0\n");
  CRWPlotIni none(file.string());
  EXPECT_TRUE(none.read());
  EXPECT_TRUE(none.symbols.empty());

  fs::remove(file);
  std::vector<std::pair<std::string, unsigned>> boxes;
  // The hook has to be in place before the object is built, because the constructor raises the
  // box. It refers to the local vector and is cleared before the first ASSERT, which could leave
  // the test early with the hook still set.
  arxWindowHooks().messageBox = [&](const std::string& text, const std::string&, unsigned type) {
    boxes.emplace_back(text, type);
    return kArxIdOk;
  };
  CRWPlotIni missing(file.string());
  arxWindowHooks().messageBox = nullptr;
  ASSERT_EQ(boxes.size(), 1u) << "the missing file is said in a message box";
  EXPECT_EQ(boxes[0].first, "找不到设置文件!");
  EXPECT_EQ(boxes[0].second & kArxMbIconError, static_cast<unsigned>(kArxMbIconError));
  EXPECT_TRUE(missing.missing());
  EXPECT_FALSE(missing.read());
  missing.write();
  EXPECT_FALSE(fs::exists(file));
}

// Bytes this process has read and written so far, as the kernel counts them.
std::pair<long long, long long> ioCounters() {
  // rchar and wchar count bytes passed through read and write calls, including those served from
  // the page cache, so a cached file still counts. The -1 start values survive if the counters
  // cannot be read.
  std::ifstream in("/proc/self/io");
  std::string name;
  long long value = 0, read = -1, written = -1;
  while (in >> name >> value) {
    if (name == "rchar:") read = value;
    if (name == "wchar:") written = value;
  }
  return {read, written};
}

TEST_F(SettingsFile, ThousandsOfSymbolsAreReadOnceAndWrittenOnce) {
  std::string text = "[PrintInfo]\nCurrentPrinter=PDF file\n[SymbolInfo]\nCount=3000\n";
  for (int i = 1; i <= 3000; ++i) {
    const std::string n = std::to_string(i);
    text += "Symbol" + n + "=\"图号" + n + "\"\nDist" + n + "=2.5\nOrient" + n + "=Y\nDrawingName" + n +
            "=0.5,-1,6,1.5\nDrawingNumber" + n + "=0.5,-2,6,1.5\nXREF" + n + "=N\n";
  }
  put(text);
  const long long size = static_cast<long long>(text.size());
  CRWPlotIni s(file.string());
  // Taken after construction, so the measured span covers read() alone. Reopening the file for
  // each of the 3000 symbols would exceed the limit of twice its size by far.
  const auto before = ioCounters();
  ASSERT_GE(before.first, 0) << "no I/O counters";
  ASSERT_TRUE(s.read());
  const auto read = ioCounters();
  ASSERT_EQ(s.symbols.size(), 3000u);
  EXPECT_EQ(s.symbols[2999], "图号3000");
  EXPECT_EQ(s.drawingNumberKeys[1234], "0.5,-2,6,1.5");
  // The file's bytes, once (and a little of whatever else the process read meanwhile).
  EXPECT_LT(read.first - before.first, 2 * size);
  s.write();
  const auto written = ioCounters();
  EXPECT_LT(written.first - read.first, 2 * size);
  EXPECT_LT(written.second - read.second, 2 * size);
  // The input is already in the form that write() produces, so the tail must match byte for byte;
  // 120 bytes cover nearly the whole entry of symbol 3000.
  EXPECT_EQ(bytes().substr(bytes().size() - 120), text.substr(text.size() - 120));
}

TEST(Region, FourNumbersOrNothing) {
  AcGeVector3d offset, size;
  // The first pair is the offset and the second the size; an empty text and lists of three or five
  // numbers are refused.
  ASSERT_TRUE(CRWPlotIni::ParseRegion("0.500,-1.000,6.000,1.500", offset, size));
  EXPECT_EQ(offset.x, 0.5);
  EXPECT_EQ(offset.y, -1.0);
  EXPECT_EQ(size.x, 6.0);
  EXPECT_EQ(size.y, 1.5);
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5"}) EXPECT_FALSE(CRWPlotIni::ParseRegion(bad, offset, size)) << bad;
}

}  // namespace
