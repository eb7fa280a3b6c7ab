// Panel labels: labelling a facade grid, reading the labels back with a format, the statistics
// table's operations, writing back, and the exports (the workbook read back with openpyxl).
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>
#include <testsupport/Process.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "PanelLabel.h"
#include "PanelLabelling.h"
#include "PanelStat.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "fixtures.h"

namespace fs = std::filesystem;
using namespace linewright::checks;
using lumora::testing::ShellOutput;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }


bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file-size limit for this process, so that writes fail as on a nearly full disk.
class DiskLimit {
 public:
  explicit DiskLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit l = m_saved;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~DiskLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

 private:
  rlimit m_saved{};
};

struct Panels : ::testing::Test {
  fs::path dir = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                 ("panels_" + std::to_string(::getpid()));
  AcDbDatabase db;
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    acDocManager->adoptDatabase(&db, "");
    ArxEditor::instance().setDatabase(&db);
  }
  void TearDown() override {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    fs::remove_all(dir);
  }
  std::string textOf(const AcDbObjectId& id) {
    AcDbObjectPointer<AcDbText> t(id, AcDb::kForRead);
    return t ? t->textString() : "";
  }
};

// ---- label format ----

TEST(LabelFormat, ReadsLabelsByTheFormatsFields) {
  struct Case {
    const char* format;
    const char* text;
    bool label;
    double length, width;
    const char* number;
  };
  const Case cases[] = {
      {"长x宽(编号)", "1000x1200(LB01)", true, 1000, 1200, "LB01"},
      {"长x宽(编号)", "1000 x 1200.5 ( LB 7)", false, 0, 0, ""},  // a blank inside the number
      {"长x宽(编号)", "1000 x 1200.5 ( LB7 )", true, 1000, 1200.5, "LB7"},
      {"长x宽(编号)", "1000x1200", false, 0, 0, ""},
      {"长x宽(编号)", "A-B", false, 0, 0, ""},
      {"编号-长x宽", "A1-600x900", true, 600, 900, "A1"},
      {"长x宽", "600x900", true, 600, 900, ""},
      {"长x宽[编号]", "600x900[B2]", true, 600, 900, "B2"},
      {"长x宽[编号]", "600x900(B2)", false, 0, 0, ""},
      {"长*宽", "600*900", false, 0, 0, ""},  // "*" repeats the character before it, as the language says
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.text);
    LabelFormat f;
    f.SetLabelFormat(c.format);
    PlateInfo p;
    ASSERT_EQ(f.ParsePlateLabel(c.text, p), c.label);
    if (!c.label) continue;
    EXPECT_EQ(p.length, c.length);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.number, c.number);
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.text, c.text);
  }
  LabelFormat f;
  f.SetLabelFormat("长x宽(编号)");
  PlateInfo p;
  // A text far longer than any label is refused, not matched (the matcher's depth grows with it).
  EXPECT_FALSE(f.ParsePlateLabel("1000x1200(" + std::string(300000, 'A') + ")", p));
  ASSERT_TRUE(f.ParsePlateLabel("1000x1200(LB01)", p));
  EXPECT_DOUBLE_EQ(p.area, 1.2);  // 1000 × 1200 mm² = 1.2 m²
  EXPECT_EQ(f.tokens(), (std::vector<std::string>{"", "长", "x", "宽", "(", "编号", ")"}));
  f.SetLabelFormat("编号-长x宽");
  p.number = "A1", p.length = 600, p.width = 900;
  EXPECT_EQ(f.build(p), "A1-600x900");
  f.SetLabelFormat("长x宽(编号)");
  p.setSize(980, 1180.5), p.number = "LB07";
  EXPECT_EQ(f.build(p), "980x1180.5(LB07)");
}

TEST(LabelFormat, TheFormatDialogRefusesTheUnchangedAndRepeatedFields) {
  FormatSettingController d("长x宽(编号)");
  EXPECT_FALSE(d.canAccept());
  d.edit = "长x宽x长";
  EXPECT_FALSE(d.canAccept());
  d.edit = "宽x长";
  EXPECT_TRUE(d.canAccept());
}

TEST(PanelTable, ColumnWidthsFollowTheFontAndLeaveTheRestToTheLabel) {
  struct Case {
    int charWidth, clientWidth;
    std::vector<int> widths;
  } cases[] = {
      // 700 spread over seven columns is 100 each: the label gets 7 * 100 - 30 * 14.
      {14, 700, {56, 70, 70, 70, 70, 70, 280}},
      {8, 703, {32, 40, 40, 40, 40, 40, 460}},
      // Narrower than the number columns: the label keeps the width of one of them.
      {14, 300, {56, 70, 70, 70, 70, 70, 70}},
  };
  for (const Case& c : cases) EXPECT_EQ(panelColumnWidths(c.charWidth, c.clientWidth), c.widths) << c.clientWidth;
}

// ---- the table ----

TEST(PanelTable, NaturalOrderAndNumbering) {
  EXPECT_LT(compareNumbers("LB2", "LB10"), 0);
  EXPECT_LT(compareNumbers("LB10", "LB10A"), 0);
  EXPECT_LT(compareNumbers("abc", "abd"), 0);
  struct Case {
    const char* first;
    const char* second;
    std::vector<std::string> rest;  // the rows after the two, renumbered
  };
  const Case cases[] = {
      {"LB01", "LB02", {"LB03", "LB04", "LB05", "LB06", "LB07", "LB08"}},
      {"LB10", "LB20", {"LB30", "LB40"}},
      {"A", "A", {"A", "A"}},
      {"1-1", "1-2", {"001", "001"}},  // both runs read as 1: step 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    PanelStatController t;
    t.format.SetLabelFormat(kDefaultLabelFormat);
    for (const char* n : {c.first, c.second}) t.records.push_back(PlateInfo{1, {}, 1000, 1200, 1.2, n, "", {}, false});
    for (size_t k = 0; k < c.rest.size(); ++k) t.records.push_back(PlateInfo{1, {}, 1000, 1200, 1.2, "X", "", {}, false});
    t.selection = {1, 3, int(t.records.size()), 3};
    ASSERT_TRUE(t.canNumber());
    ASSERT_TRUE(t.ApplyNumbering());
    EXPECT_EQ(t.records[0].number, c.first);
    for (size_t k = 0; k < c.rest.size(); ++k) EXPECT_EQ(t.records[k + 2].number, c.rest[k]);
    EXPECT_EQ(t.records[2].text, "1000x1200(" + c.rest[0] + ")");
    EXPECT_TRUE(t.modified);
  }
}

TEST_F(Panels, TheFacadesLabelsMergeSplitSortAndEdit) {
  fixtures::Facade f = fixtures::facadeDrawing(db);
  PanelStatController t;
  t.open();
  EXPECT_EQ(t.format.format(), "长x宽(编号)");
  EXPECT_STREQ(t.extractCaption(), "提取");
  ASSERT_EQ(t.ExtractFromModelSpace(&db), int(f.labels.size()));
  EXPECT_STREQ(t.extractCaption(), "重新提取");
  EXPECT_EQ(t.cellText(0, 5), "面积");
  EXPECT_EQ(t.cellText(1, 5), "1.8");  // 1.2 m × 1.5 m
  // LB01 stands three times: merging gives one record of 3.
  ASSERT_TRUE(t.MergeOrSplit());
  EXPECT_STREQ(t.mergeCaption(), "拆分");
  ASSERT_EQ(t.records.size(), f.labels.size() - 2);
  EXPECT_EQ(t.records[0].number, "LB01");
  EXPECT_EQ(t.records[0].count, 3);
  EXPECT_EQ(t.records[0].merged.size(), 2u);
  EXPECT_FALSE(t.modified);
  ASSERT_TRUE(t.MergeOrSplit());
  EXPECT_EQ(t.records.size(), f.labels.size());
  for (const auto& r : t.records) EXPECT_EQ(r.count, 1);
  // Sorting by number: LB01 ×3, LB02, …, LB10.
  t.selection = {1, 3, 1, 3};
  ASSERT_TRUE(t.canSort());
  t.SortByColumn(3);
  EXPECT_EQ(t.records.back().number, "LB10");
  EXPECT_EQ(t.records[3].number, "LB02");
  // Edits: no number and 0 are refused; a number is trimmed.
  EXPECT_FALSE(t.CommitCellEdit(4, 1, "0"));
  EXPECT_FALSE(t.CommitCellEdit(4, 1, "abc"));
  EXPECT_FALSE(t.modified);
  EXPECT_TRUE(t.CommitCellEdit(4, 3, "  LB9 "));
  EXPECT_EQ(t.cellText(4, 6), "1200x1500(LB9)");
  EXPECT_TRUE(t.CommitCellEdit(4, 1, "1180"));
  EXPECT_EQ(t.cellText(4, 6), "1180x1500(LB9)");
  EXPECT_EQ(t.cellText(4, 5), "1.77");
  EXPECT_TRUE(t.canAccept());
  const AcDbObjectId edited = t.records[3].label;
  // OK writes the changed label into the drawing, in one undo step.
  db.beginUndoGroup();
  ASSERT_TRUE(t.accept(&db));
  db.endUndoGroup();
  EXPECT_EQ(textOf(edited), "1180x1500(LB9)");
  ASSERT_TRUE(db.undo());
  EXPECT_EQ(textOf(edited), "1200x1500(LB02)");
}

TEST_F(Panels, ANewFormatRewritesEveryLabel) {
  fixtures::Facade f = fixtures::facadeDrawing(db);
  PanelStatController t;
  t.open();
  t.ExtractFromModelSpace(&db);
  t.MergeOrSplit();
  t.ChangeFormat("编号:长x宽");
  EXPECT_EQ(t.cellText(1, 6), "LB01:1200x1500");
  ASSERT_TRUE(t.accept(&db));
  // Merged labels are written too.
  for (const auto& id : f.labels) EXPECT_NE(textOf(id).find(":1200x1500"), std::string::npos) << textOf(id);
  // The format is kept in the settings for the next run.
  PanelStatController again;
  again.open();
  EXPECT_EQ(again.format.format(), "编号:长x宽");
  EXPECT_EQ(again.ExtractFromModelSpace(&db), int(f.labels.size()));
}

TEST_F(Panels, TextExportIsThreeLinesPerRecordWithoutAFinalLineEnd) {
  PanelStatController t;
  t.format.SetLabelFormat(kDefaultLabelFormat);
  PlateInfo one{1, {}, 1000, 1200, 1.2, "LB01", "1000x1200(LB01)", {}, false};
  t.records = {one};
  const std::string pad(11, ' ');
  EXPECT_EQ(t.ExportText(), pad + "LB01" + pad + "1000" + pad + "1200" + std::string(14, ' ') + "1\r\n1.2\r\n1.2");
  one.count = 3;
  one.number = "甲01";  // right-aligned by characters
  t.records = {one};
  EXPECT_EQ(t.ExportText(), std::string(12, ' ') + "甲01" + pad + "1000" + pad + "1200" + std::string(14, ' ') +
                                "3\r\n1.2\r\n3.6");
  const fs::path out = dir / "板材数据.txt";
  std::string error;
  ASSERT_TRUE(t.exportTextFile(out.string(), &error)) << error;
  EXPECT_EQ(readFile(out), t.ExportText());
  PanelStatController empty;
  EXPECT_FALSE(empty.exportTextFile(out.string(), &error));
  EXPECT_EQ(error, "没有板材数据可导出");
}

TEST_F(Panels, WorkbookHoldsTheRecordsAndTheirSumAndAFailedWriteKeepsThePreviousFile) {
  PanelStatController t;
  t.records = {PlateInfo{1, {}, 1000, 1200, 1.2, "LB01", "", {}, false},
               PlateInfo{2, {}, 600, 900, 0.54, "铝板02", "", {}, false}};
  const fs::path out = dir / "板材数据.xlsx";
  std::string error;
  ASSERT_TRUE(t.ExportWorkbook(out.string(), &error)) << error;
  lumora::testing::OutsideChecks outside;
  if (outside.pythonModule("openpyxl")) {
    const auto read = lumora::testing::RunPython(
        "-c \"import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1]); ws=wb.active; "
        "print(ws.title); [print('|'.join('' if c is None else ('%g' % c if isinstance(c, float) else str(c)) for c in "
        "r)) "
        "for r in ws.iter_rows(values_only=True)]; "
        "print(wb.properties.title)\" " +
        lumora::testing::Quoted(out));
    EXPECT_TRUE(read.ok()) << read.said();
    // Summary: 1 + 2 panels; 1.2 + 2 × 0.54 = 2.28 m².
    EXPECT_EQ(read.out,
              "铝板信息表\n"
              "铝板编号|长(mm)|宽(mm)|数量|单块面积(m^2)|总面积(m^2)\n"
              "LB01|1000|1200|1|1.2|1.2\n"
              "铝板02|600|900|2|0.54|1.08\n"
              "汇总|||3||2.28\n"
              "卢摩拉幕墙工具包 板材下料单\n");
  }
  // A disk that takes no more: the previous workbook and text file stay as they were.
  writeFile(out, "previous");
  const fs::path txt = dir / "板材数据.txt";
  writeFile(txt, "previous");
  {
    DiskLimit full(10);
    EXPECT_FALSE(t.ExportWorkbook(out.string(), &error));
    EXPECT_FALSE(t.exportTextFile(txt.string(), &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(readFile(out), "previous");
  EXPECT_EQ(readFile(txt), "previous");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"板材数据.txt", "板材数据.xlsx"}));
  // A folder in the way.
  EXPECT_FALSE(t.ExportWorkbook(dir.string(), &error));
}

// Both exports as every save: a read-only file is refused with the reason, and each failing write,
// flush, rename and close keeps the previous file and leaves nothing beside it.
TEST_F(Panels, ExportsKeepThePreviousFileWhateverFailsAndRefuseAReadOnlyOne) {
  PanelStatController t;
  t.records = {PlateInfo{1, {}, 1000, 1200, 1.2, "LB01", "", {}, false}};
  const fs::path xlsx = dir / "板材数据.xlsx", txt = dir / "板材数据.txt";
  using Export = bool (PanelStatController::*)(const std::string&, std::string*) const;
  for (const auto& [file, how] : {std::pair<fs::path, Export>{xlsx, &PanelStatController::ExportWorkbook},
                                  std::pair<fs::path, Export>{txt, &PanelStatController::exportTextFile}}) {
    SCOPED_TRACE(file.filename().string());
    writeFile(file, "previous");
    testsupport::ForEverySaveFault(
        [&] {
          std::string error;
          const bool saved = (t.*how)(file.string(), &error);
          return testsupport::SaveAttempt{saved, error};
        },
        [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
          EXPECT_EQ(readFile(file) == "previous", !a.saved);
          EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
          writeFile(file, "previous");
        },
        {dir});
    fs::permissions(file, fs::perms(0444));
    std::string error;
    EXPECT_FALSE((t.*how)(file.string(), &error));
    EXPECT_NE(error.find("文件是只读的。请另存为其他文件。"), std::string::npos) << error;
    EXPECT_EQ(readFile(file), "previous");
    fs::permissions(file, fs::perms(0644));
    fs::remove(file);
  }
}

// ---- labelling ----

TEST_F(Panels, PointAndLineModesLabelTheFacadesPanels) {
  fixtures::facadeDrawing(db, false);
  PanelLabelController c;
  c.load();
  ASSERT_TRUE(c.CollectGridLines(&db));
  ASSERT_TRUE(c.canAccept());
  c.autoIncrease = true;
  c.startMode();
  // A point in the bottom-left panel: 1200 along X, 1500 along Y, in its centre.
  ASSERT_TRUE(c.labelAtPoint({100, 100, 0}));
  ASSERT_TRUE(c.labelAtPoint({1300, 100, 0}));
  EXPECT_EQ(c.postfix, "(LB03)");
  ASSERT_EQ(c.placed.size(), 2u);
  {
    AcDbObjectPointer<AcDbText> t(c.placed[0], AcDb::kForRead);
    EXPECT_STREQ(t->textString(), "1200x1500(LB01)");
    EXPECT_NEAR(t->alignmentPoint().x, 600, 1e-9);
    EXPECT_NEAR(t->alignmentPoint().y, 750, 1e-9);
    EXPECT_EQ(t->height(), 3);
    EXPECT_EQ(t->widthFactor(), 0.75);
    EXPECT_EQ(t->horizontalMode(), AcDb::kTextCenter);
  }
  EXPECT_EQ(textOf(c.placed[1]), "1200x1500(LB02)");
  // Outside the grid a ray meets nothing: no label, and the user learns why.
  ArxEditor::instance().clearTranscript();
  EXPECT_FALSE(c.labelAtPoint({-100, 100, 0}));
  EXPECT_TRUE(contains(ArxEditor::instance().transcript(), "选择点四周没有找到板块的分格线,请再次选择"));
  // Adjustments; a postfix without digits never changes.
  c.lengthAdjust = "-20", c.widthAdjust = "-20", c.postfix = "(A)";
  c.startMode();
  ASSERT_TRUE(c.labelAtPoint({100, 1600, 0}));
  EXPECT_EQ(textOf(c.placed.back()), "1180x1480(A)");
  EXPECT_EQ(c.postfix, "(A)");
  // A line dragged across the top row crosses five verticals: four panels, length along it.
  c.lengthAdjust = c.widthAdjust = "0";
  c.postfix = "(C01)";
  c.startMode();
  EXPECT_EQ(c.LabelCrossedPanels({-500, 3700, 0}, {5300, 3700, 0}), 4);
  EXPECT_EQ(textOf(c.placed.back()), "1200x1500(C04)");
  // A line within one panel crosses no two lines: nothing to label, and said.
  ArxEditor::instance().clearTranscript();
  EXPECT_EQ(c.LabelCrossedPanels({100, 100, 0}, {300, 100, 0}), 0);
  EXPECT_TRUE(contains(ArxEditor::instance().transcript(), "所画的线没有穿过两条以上的分格线"));
  c.linker = "";
  EXPECT_FALSE(c.canAccept());
}

TEST_F(Panels, IrregularPanelsAreRefusedWithTheirMessage) {
  // An L-shaped region: from (50, 50) the same line is met to the right and above.
  fixtures::line(db, {0, 0, 0}, {200, 0, 0});
  fixtures::line(db, {0, 0, 0}, {0, 200, 0});
  fixtures::line(db, {100, 0, 0}, {100, 100, 0});
  fixtures::line(db, {100, 100, 0}, {0, 300, 0});
  PanelLabelController c;
  ASSERT_TRUE(c.CollectGridLines(&db));
  c.startMode();
  ArxEditor::instance().clearTranscript();
  EXPECT_FALSE(c.labelAtPoint({40, 150, 0}));
  EXPECT_TRUE(contains(ArxEditor::instance().transcript(), "选择点不在一个规则板块内,请再次选择"))
      << ArxEditor::instance().transcript();
  // Empty drawing: no grid lines.
  AcDbDatabase empty;
  PanelLabelController none;
  EXPECT_FALSE(none.CollectGridLines(&empty));
}

TEST(Postfix, DigitRunAndTheRest) {
  std::string h, t;
  int n = 0;
  EXPECT_TRUE(ParsePostfix("(LB01)", h, n, t));
  EXPECT_EQ(h, "(LB");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(t, ")");
  EXPECT_FALSE(ParsePostfix("(A)", h, n, t));
  EXPECT_EQ(h, "(A)");
  PanelLabelController c;
  c.postfix = "(LB99)";
  c.autoIncrease = true;
  c.startMode();
  c.FormatLabel(1, 1);
  EXPECT_EQ(c.postfix, "(LB100)");
}

// ---- the commands in the host, from a script ----

TEST_F(Panels, HostScriptLabelsCountsExportsAndCleansDuplicates) {
  AcDbDatabase drawing;
  fixtures::facadeDrawing(drawing, false);
  fixtures::line(drawing, {0, 0, 0}, {4800, 0, 0});  // a duplicate of the bottom grid line
  const fs::path in = dir / "facade.dxf", saved = dir / "saved.dxf", xlsx = dir / "panels.xlsx";
  ASSERT_EQ(drawing.dxfOut(in.c_str()), Acad::eOk);
  const fs::path script = dir / "run.scr";
  writeFile(script,
            "CLRDUPENT\nALL\n\nA\n"
            "LBDIM\nincrease=1\nP\n600,750\n1800,750\n\n\n"
            "STATLBWORD\nF\nW\n" + xlsx.string() + "\nT\nQ\n");
  const std::string out = ShellOutput("cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "data").string() +
                                "' XDG_CONFIG_HOME='" + (dir / "config").string() + "' " CADHOST " --open '" +
                                in.string() + "' --load " LINEWRIGHT_MODULE " --save '" + saved.string() + "' '" +
                                script.string() + "' 2>&1; echo status=$?");
  EXPECT_TRUE(contains(out, "检查到有1处共2个重复的图形")) << out;
  EXPECT_TRUE(contains(out, "共提取 2 条板材记录。")) << out;
  EXPECT_TRUE(contains(out, "数据文件导出完成!")) << out;
  EXPECT_TRUE(contains(out, "1\t1200\t1500\tLB01\t1\t1.8\t1200x1500(LB01)")) << out;
  EXPECT_TRUE(contains(out, "2\t1200\t1500\tLB02\t1\t1.8\t1200x1500(LB02)")) << out;
  EXPECT_TRUE(contains(out, "status=0")) << out;
  lumora::testing::OutsideChecks outside;
  if (outside.pythonModule("openpyxl")) {
    const auto read = lumora::testing::RunPython(
        "-c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
        "print(ws.max_row, ws['D4'].value, ws['F4'].value)\" " +
        lumora::testing::Quoted(xlsx));
    EXPECT_TRUE(read.ok()) << read.said();
    EXPECT_EQ(read.out, "4 2 3.6\n");  // two panels of 1.8 m²
  }
  // An export the host cannot write fails the script.
  writeFile(script, "STATLBWORD\nF\nO\n" + (dir / "no" / "such" / "folder.txt").string() + "\nQ\n");
  const std::string failed = ShellOutput("cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "data").string() +
                                   "' " CADHOST " --open '" + saved.string() + "' --load " LINEWRIGHT_MODULE " '" +
                                   script.string() + "' 2>&1; echo status=$?");
  EXPECT_TRUE(contains(failed, "数据文件创建失败!请检查!")) << failed;
  EXPECT_TRUE(contains(failed, "status=1")) << failed;
}

}  // namespace
